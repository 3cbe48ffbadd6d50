/*
 * Builds the frame pieces for a screen: newPage makes the column, addPeriodCard and addState
 * append to it in call order, and answerWanted is asked after an awaited load, before its answer
 * is used.
 */
#include "features/accounting/bank_book/bank_book_page.h"

#include "core/session/live_state.h"
#include "core/widgets/loaded_state.h"
#include "features/accounting/bank_book/bank_book_look.h"
#include "features/accounting/bank_book/bank_book_period_bar.h"

#include <QFrame>
#include <QVBoxLayout>

namespace bank_book_page {

QVBoxLayout *newPage(const QString &objectName, int spacing)
{
    // Created without a parent, so the caller must place it in one; the column reaches it through
    // parentWidget().
    auto *page = new QWidget;
    page->setObjectName(objectName);
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(32, 18, 32, 24);
    pageLayout->setSpacing(spacing);
    return pageLayout;
}

BankBookPeriodBar *addPeriodCard(QWidget *page, QVBoxLayout *pageLayout,
                                 const QList<QWidget *> &extras)
{
    auto *periodCard = bank_book_look::card(page, 14);
    auto *periodLayout = new QVBoxLayout(periodCard);
    periodLayout->setContentsMargins(0, 0, 0, 0);
    auto *periodBar = new BankBookPeriodBar(extras, periodCard);
    periodLayout->addWidget(periodBar);
    pageLayout->addWidget(periodCard);
    return periodBar;
}

LoadedStateView *addState(QWidget *screen, QWidget *content, QWidget *page, QVBoxLayout *pageLayout,
                          const QString &failureTitle, const QString &objectName, QWidget *empty,
                          const std::function<void()> &reload)
{
    auto *state = new LoadedStateView(content, page);
    state->setFailureTitle(failureTitle);
    state->setObjectName(objectName);
    state->setEmptyWidget(empty);
    // With screen as the connection's context, Qt drops the connection when the screen is
    // destroyed, so reload can capture it.
    QObject::connect(state, &LoadedStateView::retryRequested, screen, reload);
    pageLayout->addWidget(state, 1);
    return state;
}

bool answerWanted(const LoadedStateView *state, int loadNo, const LiveState *live, bool &loading)
{
    // This test comes first and leaves loading alone, because the flag then belongs to the newer
    // load.
    if (!state->isCurrent(loadNo))
        return false;
    if (!live->isLive()) {
        loading = false;
        return false;
    }
    return true;
}

} // namespace bank_book_page
