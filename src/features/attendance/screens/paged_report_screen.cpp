/*
 * Runs the load, paging, retry and export flow of a report page and leaves the drawing and the
 * report's own data to a subclass. The subclass has to call holdState() and setFrame() itself; a
 * zero timer then starts boot(), which awaits the staff lists, prepare() and the first page in
 * that order. Filter changes, Refresh and Retry lead to load(), scrolling leads to loadMore(). The
 * pager and the load state each number their loads, and load() uses an answer only while both
 * numbers are current.
 */
#include "features/attendance/screens/paged_report_screen.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/session/live_state.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/spinner.h"
#include "features/attendance/models/json_rows_model.h"
#include "features/attendance/models/report_pager.h"
#include "features/attendance/widgets/report_filter_bar.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/state_holder.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"

#include <QJsonArray>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

// Leaves m_state null, so holdState() must run before the first load(), which uses it unchecked.
// Nothing here may call refresh() or another pure virtual, because the subclass part does not
// exist yet.
PagedReportScreen::PagedReportScreen(const QString &objectName, ReportCardDelegate::Describe card,
                                     int cardLines, ReportPeriod::Kind period,
                                     const QString &emptyText, QWidget *parent)
    : QWidget(parent), m_live(new LiveState(this, this)), m_pager(new ReportPager(this)),
      m_delegate(new ReportCardDelegate(std::move(card), cardLines, this))
{
    setObjectName(objectName);
    m_export =
        report_list_pane::headerAction(QStringLiteral("exportAction"), QStringLiteral("table_view"),
                                       QStringLiteral("Export to Excel"));
    m_reload = report_list_pane::headerAction(QStringLiteral("reloadAction"),
                                              QStringLiteral("refresh"), QStringLiteral("Refresh"));
    connect(m_export, &QAbstractButton::clicked, this, [this] { exportReport(); });
    connect(m_reload, &QAbstractButton::clicked, this, [this] { load(); });
    m_filters = new ReportFilterBar(period);
    connect(m_filters, &ReportFilterBar::changed, this, [this] { load(); });
    connect(m_filters, &ReportFilterBar::peopleRetryRequested, this,
            &PagedReportScreen::retryPeople);
    m_pane = new ReportListPane(m_pager->rows(), m_delegate, emptyText);
    // Scrolling near the end stops asking once a further page has failed; after that only the
    // pane's own loadMoreRequested tries again, so a failing server is not asked on each scroll.
    connect(m_pane, &ReportListPane::nearEnd, this, [this] {
        if (m_pager->moreError().isEmpty())
            loadMore();
    });
    connect(m_pane, &ReportListPane::loadMoreRequested, this, [this] { loadMore(); });
}

LoadedStateView *PagedReportScreen::holdState(QWidget *content, const QString &objectName)
{
    m_state = new LoadedStateView(content);
    m_state->setObjectName(objectName);
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { load(); });
    // Every end of a load (its answer, or the view's time limit) shows through here.
    connect(m_state, &LoadedStateView::phaseChanged, this, [this](LoadedStateView::Phase phase) {
        // begin() starts a new pager generation, so a page still on its way no longer counts as
        // current when it arrives.
        if (phase == LoadedStateView::Phase::Failed) {
            // A failure never keeps the rows or figures of an earlier answer, nor a late page.
            m_pager->begin();
            m_pager->setFirstPage({});
            m_summary = {};
            dropAnswer();
        }
        // The page is redrawn before loadFinished goes out, so listeners find the widgets already
        // in the new phase.
        refresh();
        if (phase != LoadedStateView::Phase::Loading)
            emit loadFinished();
    });
    return m_state;
}

// Calls the pure virtual refresh(), so it belongs in the subclass constructor, once the widgets
// that refresh() touches exist.
void PagedReportScreen::setFrame(const QString &title, const QList<QWidget *> &actions,
                                 QWidget *body)
{
    WorkforceScaffold::Options options;
    options.title = title;
    options.actions = actions;
    options.body = body;
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(new WorkforceScaffold(options));
    refresh();
    // Waiting for the event loop lets the subclass constructor finish, so boot() reaches the
    // overrides of prepare() and pageFetcher(). With this as context, the timer does nothing if
    // the screen is deleted first.
    QTimer::singleShot(0, this, [this] {
        if (m_live->isLive())
            boot();
    });
}

void PagedReportScreen::showBusy()
{
    // Testing iconWidget() makes repeated calls harmless: redraws during one export keep the same
    // spinner instead of building a new one.
    if (m_exporting && !m_export->iconWidget())
        m_export->setIconWidget(new Spinner(16, 2, Qt::white));
    else if (!m_exporting && m_export->iconWidget())
        m_export->setIconWidget(nullptr);
    m_reload->setEnabled(!isLoading());
}

bool PagedReportScreen::isLoading() const
{
    return state_holder::loading(m_state);
}

bool PagedReportScreen::isLoadingMore() const
{
    return m_pager->isLoadingMore();
}

bool PagedReportScreen::hasMore() const
{
    return m_pager->hasMore();
}

int PagedReportScreen::page() const
{
    return m_pager->page();
}

JsonRowsModel *PagedReportScreen::rows() const
{
    return m_pager->rows();
}

QCoro::Task<> PagedReportScreen::loadPeople()
{
    QPointer<PagedReportScreen> self(this);
    m_peopleLoading = true;
    refresh();
    try {
        // Both requests are created before either is awaited, so the departments need not wait for
        // the employees' answer.
        auto employees = HrmsService::fetchEmployees();
        auto departments = HrmsService::fetchDepartments();
        const QJsonArray e = co_await employees;
        const QJsonArray d = co_await departments;
        // The members are gone if the screen was deleted during the wait, so this test comes
        // before any of them is touched.
        if (!self)
            co_return;
        m_employees = jsonObjects(e);
        m_peopleFailure.clear();
        m_filters->setPeople(m_employees, jsonObjects(d));
    } catch (const AppError &e) {
        // Never pickers that offer only "All" as if there were nobody to pick.
        if (!self)
            co_return;
        m_peopleFailure = e.message();
        m_filters->setPeopleFailed(e.message());
    }
    // Reached after success and after a caught failure alike; peopleReady() tells the two apart by
    // m_peopleFailure.
    m_peopleLoading = false;
    // What picks from the lists follows them.
    refresh();
}

void PagedReportScreen::retryPeople()
{
    // The flag starts out true, so a retry asked for before the first load has ended does nothing.
    if (!m_peopleLoading)
        detach(loadPeople());
}

QCoro::Task<> PagedReportScreen::boot()
{
    QPointer<PagedReportScreen> self(this);
    // An AppError from the staff lists is handled inside loadPeople(), so the report still loads
    // when the pickers could not be filled.
    co_await loadPeople();
    if (!self)
        co_return;
    auto rights = prepare();
    co_await std::move(rights);
    if (!self)
        co_return;
    emit bootFinished();
    co_await load();
}

QCoro::Task<QJsonObject> PagedReportScreen::fetchFirst()
{
    // The local keeps the fetcher, with whatever it captured, alive while its coroutine is
    // suspended. The empty argument sets no page size of its own, unlike the export.
    const report_pages::FetchPage fetch = pageFetcher({});
    const QJsonObject got = co_await fetch(1);
    co_return got;
}

QString PagedReportScreen::viewKey() const
{
    // Unset parts keep their place between the bars, so an employee cannot be mistaken for a
    // department. Dates 2026-12-01 and 2026-12-31 with employee 7 and no department give
    // "2026-12-01|2026-12-31|7|".
    const ReportFilterBar::Query q = m_filters->query();
    return QStringList{q.from, q.to, q.employee ? QString::number(*q.employee) : QString(),
                       q.department}
        .join(QLatin1Char('|'));
}

std::optional<QString> PagedReportScreen::faultOf(const QJsonObject &answer) const
{
    if (!ReportPager::wellShaped(answer))
        return ReportPager::wrongShapeText();
    return std::nullopt;
}

QCoro::Task<> PagedReportScreen::load()
{
    QPointer<PagedReportScreen> self(this);
    // The filters on show again are a reload: its failure keeps the rows, the pages loaded
    // and whether more exist, not current.
    const int stateLoad = m_state->beginView(viewKey());
    // showsRows() is asked after beginView() has seen the key, since that decides between
    // reloading the rows on show and starting over.
    const int gen = m_state->showsRows() ? m_pager->beginReload() : m_pager->begin();
    QJsonObject answer;
    // Thrown errors and a wrongly shaped answer both end up here, so they share the staleness test
    // below, and an outdated load that failed shows no message.
    std::optional<QString> failure;
    try {
        auto fetching = fetchFirst();
        const QJsonObject got = co_await std::move(fetching);
        answer = got;
        failure = faultOf(answer);
    } catch (const AppError &e) {
        failure = AppError::userText(e.message());
    } catch (const std::exception &e) {
        failure = app_messages::describeApiError(e);
    }
    // The newest load wins; a late answer after the time limit is dropped.
    if (!self || !m_pager->isCurrent(gen) || !m_state->isCurrent(stateLoad) || !m_live->isLive())
        co_return;
    if (failure) {
        workforce_ui::wfSnack(this, *failure, true);
        m_state->fail(stateLoad, *failure);
        co_return;
    }
    // apply() must store the answer before succeed(), because the phase change that follows
    // redraws the page from what was stored.
    const int skipped = apply(answer);
    // The report's cards show even without rows; the pane holds its own empty note.
    m_state->succeed(stateLoad, 1, skipped);
}

QCoro::Task<> PagedReportScreen::loadMore()
{
    // nearEnd can fire again while a page is on its way, so a running page load blocks a second
    // one. A running first load blocks it too, as its answer will replace the rows.
    if (isLoading() || !pagesIn() || m_pager->isLoadingMore() || !m_pager->hasMore())
        co_return;
    auto loading =
        report_list_pane::loadNextPage(m_pane, m_pager, m_state, m_live, pageFetcher({}));
    // False means no page was taken over, and then no signal is sent.
    if (co_await std::move(loading))
        emit loadMoreFinished();
}

QCoro::Task<> PagedReportScreen::exportReport()
{
    if (m_exporting)
        co_return;
    QPointer<PagedReportScreen> self(this);
    m_exporting = true;
    refresh();
    // The fetcher and the writer are both built before the first wait, at the moment the export
    // starts.
    auto exporting = report_list_pane::exportEveryPage(
        this, m_live, pageFetcher(report_pages::kExportPageSize), exportWriter());
    co_await std::move(exporting);
    if (!self)
        co_return;
    // Cleared even when the session is no longer live, or the guard at the top would refuse later
    // exports; only the redraw is skipped then.
    m_exporting = false;
    if (m_live->isLive())
        refresh();
    emit exportFinished();
}
