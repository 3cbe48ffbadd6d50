#include "features/accounting/bank_book/bank_book_page.h"

#include "core/widgets/loaded_state.h"
#include "features/accounting/bank_book/bank_book_look.h"
#include "features/accounting/bank_book/bank_book_period_bar.h"

#include <QFrame>
#include <QVBoxLayout>

namespace bank_book_page {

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
    QObject::connect(state, &LoadedStateView::retryRequested, screen, reload);
    pageLayout->addWidget(state, 1);
    return state;
}

} // namespace bank_book_page
