/*
 * Stacks a header, the rows, an empty note and a footer in one scroll area, and adds helpers that
 * load a further page or export them all. The rows appear either in a painted list or as widgets
 * made by m_makeRow; the model's reset and insert signals keep both up to date, and fit() decides
 * which is visible. The pane never fetches: it emits nearEnd() and loadMoreRequested(), and
 * loadNextPage() drives the footer around the pager's work. The helpers are coroutines, so after
 * each wait they check that their widget still exists.
 */
#include "features/attendance/widgets/report_list_pane.h"

#include "core/app_error.h"
#include "core/session/live_state.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/loaded_state.h"

#include "core/widgets/spinner.h"
#include "features/attendance/models/json_rows_model.h"
#include "features/attendance/models/report_pager.h"
#include "features/attendance/widgets/report_card_delegate.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"

#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

// The list view does not take over the model or the delegate, and the pane keeps plain pointers to
// both, so they must outlive it.
ReportListPane::ReportListPane(JsonRowsModel *model, ReportCardDelegate *delegate,
                               const QString &emptyText, QWidget *parent)
    : QWidget(parent), m_model(model), m_delegate(delegate)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("reportScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(m_scroll);

    auto *page = new QWidget;
    auto *col = new QVBoxLayout(page);
    col->setContentsMargins(16, 12, 16, 16);
    col->setSpacing(10);
    m_headerSlot = new QVBoxLayout;
    m_headerSlot->setContentsMargins(0, 0, 0, 0);
    col->addLayout(m_headerSlot);

    m_list = new QListView;
    m_list->setObjectName(QStringLiteral("reportRows"));
    m_list->setModel(model);
    m_list->setItemDelegate(delegate);
    // Every row has the same height, which fit() also relies on when it multiplies the row count
    // by rowHeight().
    m_list->setUniformItemSizes(true);
    m_list->setFrameShape(QFrame::NoFrame);
    // The list is made as tall as its rows, so the outer scroll area does the scrolling and the
    // list needs no bars of its own.
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setStyleSheet(QStringLiteral("QListView{background:transparent;}"));
    col->addWidget(m_list);
    m_cards = new QWidget;
    m_cards->setObjectName(QStringLiteral("reportRowWidgets"));
    auto *cards = new QVBoxLayout(m_cards);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(10);
    m_cards->hide();
    col->addWidget(m_cards);

    m_empty = hr_look::label(emptyText, 13, hr_look::slate);
    m_empty->setObjectName(QStringLiteral("reportEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setContentsMargins(0, 40, 0, 40);
    col->addWidget(m_empty);

    m_spinner = new Spinner(20, 2.5, hr_look::color(hr_look::brandBlue));
    m_spinner->setObjectName(QStringLiteral("moreSpinner"));
    col->addWidget(m_spinner, 0, Qt::AlignHCenter);
    m_moreError = hr_look::label(QString(), 12.5, hr_look::danger);
    m_moreError->setObjectName(QStringLiteral("moreError"));
    m_moreError->setWordWrap(true);
    m_moreError->setAlignment(Qt::AlignCenter);
    col->addWidget(m_moreError);
    m_loadMore = new QPushButton(QStringLiteral("Load more"));
    m_loadMore->setObjectName(QStringLiteral("loadMore"));
    workforce_ui::wfSecondaryButton(m_loadMore);
    col->addWidget(m_loadMore, 0, Qt::AlignHCenter);
    // Takes up the spare height, so a short report stays at the top.
    col->addStretch();
    m_scroll->setWidget(page);

    connect(m_loadMore, &QPushButton::clicked, this, &ReportListPane::loadMoreRequested);
    connect(m_list, &QListView::clicked, this,
            [this](const QModelIndex &index) { emit rowActivated(index.row()); });
    // With a maximum of 2000 this fires from 1600 on. It fires for each scroll step inside that
    // zone, so a listener gets it many times.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value >= m_scroll->verticalScrollBar()->maximum() - kNearEnd)
            emit nearEnd();
    });
    // Cards are rebuilt before fit() runs, so the area that becomes visible already holds the new
    // rows.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        rebuildCards();
        fit();
    });
    // New cards go to the end of the layout, so rows must be inserted at the end of the model for
    // the two orders to match.
    connect(model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) {
                appendCards(first, last);
                fit();
            });
    setFooter(false, {});
    fit();
}

// An empty function brings the painted list back: the old cards are cleared, none are made, and
// fit() shows the list.
void ReportListPane::setRowWidgets(RowWidget make)
{
    m_makeRow = std::move(make);
    rebuildCards();
    fit();
}

void ReportListPane::rebuildCards()
{
    QLayout *l = m_cards->layout();
    clearLayout(l, LayoutClear::Retire);
    // For an empty model last is -1 and the loop in appendCards() does not run.
    appendCards(0, m_model->rowCount() - 1);
}

// Both ends are included: 20 and 39 add twenty rows. The function may return null for a row, which
// is then left out.
void ReportListPane::appendCards(int first, int last)
{
    if (!m_makeRow)
        return;
    for (int row = first; row <= last; ++row)
        if (QWidget *w = m_makeRow(m_model->rowAt(row), row))
            m_cards->layout()->addWidget(w);
}

// The old header is deleted through the event loop, so a header may be replaced from a handler of
// its own signal. Null leaves the slot empty.
void ReportListPane::setHeader(QWidget *header)
{
    if (m_header) {
        m_header->hide();
        m_header->setParent(nullptr);
        m_header->deleteLater();
    }
    m_header = header;
    if (header)
        m_headerSlot->addWidget(header);
}

// Loading wins over an error: the spinner shows alone, the error and the button show together once
// loading has ended, and with neither the footer is empty.
void ReportListPane::setFooter(bool loadingMore, const QString &moreError)
{
    m_spinner->setVisible(loadingMore);
    m_moreError->setText(moreError);
    m_moreError->setVisible(!loadingMore && !moreError.isEmpty());
    m_loadMore->setVisible(!loadingMore && !moreError.isEmpty());
}

// Must run after each change of the rows or of m_makeRow. With 12 rows and a row height of 80 the
// list becomes 960 pixels tall; in widget mode it shrinks to 0 and is hidden.
void ReportListPane::fit()
{
    const int rows = m_model->rowCount();
    m_list->setFixedHeight(m_makeRow ? 0 : rows * m_delegate->rowHeight());
    m_list->setVisible(!m_makeRow && rows > 0);
    m_cards->setVisible(m_makeRow && rows > 0);
    m_empty->setVisible(rows == 0);
}

namespace report_list_pane {

HeaderIconButton *headerAction(const QString &objectName, const QString &icon,
                               const QString &tooltip)
{
    auto *button = new HeaderIconButton(icon, Qt::white);
    button->setObjectName(objectName);
    button->setToolTip(tooltip);
    return button;
}

void showPageOutcome(ReportListPane *pane, const QString &error)
{
    if (!error.isEmpty())
        workforce_ui::wfSnack(pane, error, true);
    pane->setFooter(false, error);
}

// The pager, state and live objects are used after the wait with only the pane checked, so they
// must live at least as long as the pane.
QCoro::Task<bool> loadNextPage(ReportListPane *pane, ReportPager *pager, LoadedStateView *state,
                               LiveState *live, report_pages::FetchPage fetch)
{
    QPointer<ReportListPane> alive(pane);
    pane->setFooter(true, {});
    auto loading = pager->loadMore(std::move(fetch));
    const bool changed = co_await std::move(loading);
    // The pane may have been destroyed during the wait, so this is tested before anything else is
    // touched.
    if (!alive || !changed)
        co_return false;
    if (live->isLive()) {
        showPageOutcome(pane, pager->moreError());
        state->setSkipped(pager->skipped());
    }
    co_return true;
}

// The try block covers fetching and writing, so an AppError from either ends in the same message.
// Other exceptions pass on to the awaiting caller.
QCoro::Task<> exportEveryPage(QWidget *screen, LiveState *live, report_pages::FetchPage fetch,
                              WritePages write)
{
    QPointer<QWidget> self(screen);
    try {
        auto fetching = report_pages::fetchAll(std::move(fetch));
        const report_pages::AllPages all = co_await std::move(fetching);
        if (!self)
            co_return;
        if (all.rows.isEmpty()) {
            if (live->isLive())
                workforce_ui::wfSnack(screen, QStringLiteral("Nothing to export for this period"),
                                      true);
        } else {
            // Writing goes ahead even when the screen is not live; only the messages depend on
            // that.
            auto writing = write(all);
            co_await std::move(writing);
        }
    } catch (const AppError &e) {
        // Checked again, because the screen may have gone during either wait; live is read only if
        // it still exists.
        if (self && live->isLive())
            workforce_ui::wfSnack(screen, AppError::userText(e.message()), true);
    }
}

} // namespace report_list_pane
