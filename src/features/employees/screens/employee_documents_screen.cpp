/*
 * Shows document files kept for employees: one screen with tabs for the user's own file, the
 * roster and the correction requests, and a second screen for a single employee. The first screen
 * resolves the user's rights, then loads the own file, and after that the roster and the queue
 * where the rights allow. Loads follow one path: begin a run on a LoadedStateView, await the
 * service, drop the answer if the screen is gone or the run is no longer current, store the
 * result, settle the view and render. The view's phase and the stored data must move together,
 * because render() takes its figures from both.
 */
#include "features/employees/screens/employee_documents_screen.h"

#include "features/employees/vault/correction_queue.h"
#include "features/employees/vault/roster_tab.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/net/record_path.h"
#include "core/screen_openers.h"
#include "core/session/live_state.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/loaded_state.h"
#include "features/employees/models/document_vault.h"
#include "features/employees/widgets/document_board.h"
#include "features/employees/widgets/employee_ui.h"
#include "features/hrms_client/models/hrms_permissions.h"
#include "features/hrms_client/models/person_name.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_ui.h"

#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

using namespace employee_ui;
namespace vault = document_vault;

namespace {

constexpr QRgb kVaultWarnTint = 0xFFFFD9A8;

// Gets the status out of a caught exception by throwing it again. Only an AppError carries one;
// anything else gives 0, so a comparison with 404 can't match by accident.
int statusOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AppError &e) {
        return e.status();
    } catch (...) {
        return 0;
    }
}

// Counts documents, not requests: a document adds 1 when its pending_correction is an object, and
// nothing when the key is missing or null. Three documents with one such object give 1.
int withOpenCorrection(const QJsonObject &payload)
{
    int n = 0;
    for (const QJsonObject &doc : vault::objects(payload, QStringLiteral("documents")))
        n += doc.value(QStringLiteral("pending_correction")).isObject() ? 1 : 0;
    return n;
}

// Wraps a page in a view that handles loading, failure and empty answers. The view comes back
// hidden, so the caller has to show it once it is placed in a layout.
LoadedStateView *stateFor(QWidget *content, const char *name, QWidget *loading, QWidget *owner)
{
    auto *state = new LoadedStateView(content, owner);
    state->setObjectName(QLatin1String(name));
    state->setLoadingWidget(loading);
    // A reload over a shown answer keeps it until the new one comes; its failure keeps it
    // under the not-current notice.
    state->setKeepsRowsWhileLoading(true);
    // Not in any layout yet; without this it could appear loose on its parent when the parent is
    // shown.
    state->hide();
    return state;
}

} // namespace

// ---- The vault

EmployeeDocumentsScreen::EmployeeDocumentsScreen(QWidget *parent)
    : QWidget(parent), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("employeeDocumentsScreen"));
    auto *body = new QWidget;
    m_body = new QVBoxLayout(body);
    m_body->setContentsMargins(0, 0, 0, 0);
    auto *reload = WorkforceScaffold::reloadButton(QStringLiteral("documentsReload"), this,
                                                   [this] { detach(this->reload()); });
    WorkforceScaffold::Options o;
    o.title = QStringLiteral("Employee Documents");
    o.subtitle = QStringLiteral("Marksheets, degrees, PAN, Aadhaar — kept on file with HR");
    o.body = body;
    o.actions = {reload};
    m_scaffold = WorkforceScaffold::fill(this, o);
    // The board receives the load as a task it can await, so a change made there can be followed
    // by a fresh read of the file.
    m_board = new DocumentBoard(true, false, [this]() { return loadMine(); });
    m_mineState = stateFor(m_board, "mineState", new WfSkeletonList(4, 110), body);
    // Stands in for the board when the user has no employee record. It stays empty until
    // showNoRecord() fills it, since the text depends on the server's answer.
    auto *noRecord = new QWidget;
    m_noRecordBox = new QVBoxLayout(noRecord);
    m_noRecordBox->setContentsMargins(0, 0, 0, 0);
    m_mineState->setEmptyWidget(noRecord);
    m_mineState->begin(); // the rights are asked first
    connect(m_mineState, &LoadedStateView::retryRequested, this, [this] { detach(loadMine()); });
    // The roster and the queue are built for every user; the rights decide later whether they get
    // a tab and a load.
    m_rosterTab = new RosterTab;
    m_rosterState = stateFor(m_rosterTab, "rosterState", new WfSkeletonList(5, 84), body);
    m_rosterState->setEmptyText(QStringLiteral("No employee has a file yet."));
    connect(m_rosterState, &LoadedStateView::retryRequested, this, [this] { detach(loadRoster()); });
    m_queueTab = new CorrectionQueue(body);
    m_queueTab->hide();
    // A load that outlives its view's time limit has failed there.
    connect(m_mineState, &LoadedStateView::phaseChanged, this, [this](LoadedStateView::Phase p) {
        // The loading flag tells the two kinds of failure apart. loadMine() clears it before
        // calling fail(), so a failure it reports itself is skipped here, and only one raised by
        // the view while the load still runs is taken over. The roster and queue handlers below
        // rely on the same order in loadList().
        if ((p == LoadedStateView::Phase::Failed || p == LoadedStateView::Phase::Stale) && m_mineLoading) {
            m_mineLoading = false;
            m_mineError = m_mineState->message();
            render();
        }
    });
    connect(m_rosterState, &LoadedStateView::phaseChanged, this, [this](LoadedStateView::Phase p) {
        if ((p == LoadedStateView::Phase::Failed || p == LoadedStateView::Phase::Stale) && m_rosterLoading) {
            m_rosterLoading = false;
            m_rosterError = m_rosterState->message();
            render();
        }
    });
    connect(m_queueTab->state(), &LoadedStateView::phaseChanged, this, [this](LoadedStateView::Phase p) {
        if ((p == LoadedStateView::Phase::Failed || p == LoadedStateView::Phase::Stale) && m_queueLoading) {
            m_queueLoading = false;
            m_queueError = m_queueTab->state()->message();
            render();
        }
    });
    render();
    // Adding needs a file that has been read: without a payload in m_mine the opener does nothing.
    screen_openers::declare(this, QStringLiteral("add document"), [this] {
        if (m_mine)
            detach(m_board->add());
    });
    // The first load waits for the event loop, so the constructor has returned and its caller can
    // connect to loaded() before anything is emitted.
    QTimer::singleShot(0, this, [this] {
        if (m_live->isLive())
            detach(start());
    });
}

// With the filter on PENDING every row held counts, whatever its own status field says. Under
// another filter the rows are checked one by one: five rows of which two are PENDING give 2.
int EmployeeDocumentsScreen::pendingInQueue() const
{
    if (m_queueStatus == u"PENDING")
        return int(m_queue.size());
    int n = 0;
    for (const QJsonObject &c : m_queue)
        n += c.value(QStringLiteral("status")).toString() == u"PENDING" ? 1 : 0;
    return n;
}

// The key is not checked here; render() treats one it doesn't know as the user's own documents.
void EmployeeDocumentsScreen::setTab(const QString &tab)
{
    m_tab = tab;
    render();
}

// Runs once from the constructor's timer. The own file is awaited first because a 404 there may
// change the tab. loaded() is emitted once that file has settled, while the roster and the queue
// may still be loading.
QCoro::Task<> EmployeeDocumentsScreen::start()
{
    QPointer<EmployeeDocumentsScreen> self(this);
    QCoro::Task<QMap<QString, bool>> asking = Hrms::resolve(
        {QStringLiteral("employee_documents.view"), QStringLiteral("employee_documents.edit"),
         QStringLiteral("employee_documents.approve")});
    const QMap<QString, bool> rights = co_await std::move(asking);
    // The screen may have been destroyed during the await, so the guarded pointer is tested before
    // any member is touched.
    if (!self || !m_live->isLive())
        co_return;
    // A right absent from the answer reads as false, the default of QMap::value().
    m_view = rights.value(QStringLiteral("employee_documents.view"));
    m_edit = rights.value(QStringLiteral("employee_documents.edit"));
    m_approve = rights.value(QStringLiteral("employee_documents.approve"));
    m_rightsKnown = true;
    render();
    QCoro::Task<> mine = loadMine();
    co_await std::move(mine);
    if (!self)
        co_return;
    if (m_approve)
        detach(loadQueue());
    if (m_view)
        detach(loadRoster());
    emit loaded();
}

// Reads the user's own file. There are three outcomes: a payload, a 404 meaning no employee
// record, and any other failure. Runs may overlap, as the reload button, the board, retry and a
// decision in the queue can all start one; the run number lets only the current one write its
// result.
QCoro::Task<> EmployeeDocumentsScreen::loadMine()
{
    QPointer<EmployeeDocumentsScreen> self(this);
    const int run = m_mineState->beginReload();
    m_mineLoading = true;
    render();
    std::optional<QJsonObject> answer;
    std::optional<QString> failure;
    int status = 0;
    try {
        auto fetching = HrmsService::fetchMyDocuments();
        QJsonObject payload = co_await std::move(fetching);
        answer = std::move(payload);
    } catch (...) {
        // The exception is turned into text and status inside the handler, because
        // std::current_exception() has nothing to return once the handler is left.
        failure = failureText(std::current_exception());
        status = statusOf(std::current_exception());
    }
    // An outdated run leaves without clearing m_mineLoading, since the flag now belongs to the
    // newer run. The self test must come first: m_mineState is gone with the screen.
    if (!self || !m_mineState->isCurrent(run))
        co_return;
    m_mineLoading = false;
    if (answer) {
        m_mine = answer;
        m_mineError.reset();
        m_noRecord = false;
        m_board->setPayload(*answer);
        // The file counts as one item however many documents it holds, so an empty file still
        // shows the board and not the no-record page.
        m_mineState->succeed(run, 1);
    } else if (status == 404) {
        // Only the server's 404 means the user has no employee record.
        m_mine.reset();
        m_mineError = failure;
        m_noRecord = true;
        // Must follow the assignment of m_mineError, whose text it builds into the page.
        showNoRecord();
        // Zero items turns the 404 into an empty answer rather than a failure, which brings up the
        // no-record page without the failure text of the view.
        m_mineState->succeed(run, 0);
        // A user who may see the roster is moved there, as the own tab has nothing to offer.
        // Someone already on another tab stays on it.
        if (m_view && m_tab == u"mine")
            m_tab = QStringLiteral("all");
    } else {
        // A reload's failure keeps the file under the not-current notice; a first load's
        // shows the failure alone.
        m_mineError = failure;
        m_noRecord = false;
        m_mineState->fail(run, *failure);
    }
    // The result is stored even when the screen is not live; only the rebuild is skipped.
    if (m_live->isLive())
        render();
}

// Rebuilds the page from scratch on each 404, so repeated reloads don't stack messages.
void EmployeeDocumentsScreen::showNoRecord()
{
    clearLayout(m_noRecordBox, LayoutClear::Retire);
    auto *empty = new WfEmpty(QStringLiteral("person_off"), QStringLiteral("No employee record"),
                              m_mineError.value_or(QString()) +
                                  QStringLiteral(" Ask HR to set up your employee record — documents are kept "
                                                 "against it."),
                              nullptr, QColor::fromRgba(kAmber));
    empty->setObjectName(QStringLiteral("documentsNoRecord"));
    m_noRecordBox->addWidget(empty, 1);
}

QCoro::Task<> EmployeeDocumentsScreen::loadRoster()
{
    const int run = m_rosterState->beginReload();
    // This lambda is itself a coroutine and captures nothing, so its body doesn't depend on the
    // closure staying alive across the await.
    std::function<QCoro::Task<QJsonArray>()> fetch = []() -> QCoro::Task<QJsonArray> {
        auto fetching = HrmsService::fetchDocumentRoster();
        const QJsonObject answer = co_await std::move(fetching);
        const QJsonValue list = answer.value(QStringLiteral("employees"));
        // An answer without its list is unreadable, never "no employees".
        if (!list.isArray())
            throw AppError(QStringLiteral("The list of employees could not be read."));
        co_return list.toArray();
    };
    QCoro::Task<> loading = loadList(m_rosterState, run, m_rosterLoading, m_rosterError, m_roster, fetch);
    co_await std::move(loading);
}

// The status names the view and also goes into the request, so m_queueStatus must be set before
// the call. QCoro tasks start at once, so the fetch reads the same status that beginView() was
// given.
QCoro::Task<> EmployeeDocumentsScreen::loadQueue()
{
    LoadedStateView *state = m_queueTab->state();
    // Another status is another view: its failure never shows the earlier status's rows.
    const int run = state->beginView(m_queueStatus);
    std::function<QCoro::Task<QJsonArray>()> fetch = [this]() {
        return HrmsService::fetchDocumentCorrections(m_queueStatus);
    };
    QCoro::Task<> loading = loadList(state, run, m_queueLoading, m_queueError, m_queue, fetch);
    co_await std::move(loading);
}

// The shared load of the roster and the queue. The caller begins the run, because the two begin it
// differently, and passes references to its own members; those live only as long as the screen, so
// after the await they are touched only once self has been tested. An exception from fetch,
// including an unreadable answer, ends up as the failure text.
QCoro::Task<> EmployeeDocumentsScreen::loadList(LoadedStateView *state, int run, bool &loading,
                                                std::optional<QString> &error, QList<QJsonObject> &rows,
                                                std::function<QCoro::Task<QJsonArray>()> fetch)
{
    QPointer<EmployeeDocumentsScreen> self(this);
    loading = true;
    render();
    std::optional<QString> failure;
    QList<QJsonObject> read;
    int skipped = 0;
    try {
        auto fetching = fetch();
        const QJsonArray answer = co_await std::move(fetching);
        read = net::objectsWithIds(answer, &skipped);
    } catch (...) {
        failure = failureText(std::current_exception());
    }
    if (!self || !state->isCurrent(run))
        co_return;
    loading = false;
    // A failure leaves rows as they were, so the view can keep showing them as not current. They
    // are replaced only by a complete answer.
    if (failure) {
        error = failure;
        state->fail(run, *failure);
    } else {
        rows = read;
        error.reset();
        state->succeed(run, rows.size(), skipped);
    }
    if (m_live->isLive())
        render();
}

// Starts all permitted loads together, unlike start(): the own file's task is already running when
// the others are detached. The returned task ends with the own file and doesn't wait for the
// lists.
QCoro::Task<> EmployeeDocumentsScreen::reload()
{
    QCoro::Task<> mine = loadMine();
    if (m_view)
        detach(loadRoster());
    if (m_approve)
        detach(loadQueue());
    co_await std::move(mine);
}

// Rebuilds the tab strip and the figures and puts the page of the current tab back. It is called
// at the start and end of loads, so it has to work in every phase.
void EmployeeDocumentsScreen::render()
{
    // The three pages outlive each rebuild. They are taken out before clearLayout(), which would
    // otherwise retire them along with the old tab strip.
    for (QWidget *page : {static_cast<QWidget *>(m_mineState), static_cast<QWidget *>(m_rosterState),
                          static_cast<QWidget *>(m_queueTab)}) {
        m_body->removeWidget(page);
        page->hide();
    }
    clearLayout(m_body, LayoutClear::Retire);
    // A list's figures are those of the answer on show (not current included): none while a
    // first load runs or a failure shows.
    const auto answered = [](const LoadedStateView *state) {
        return state->phase() == LoadedStateView::Phase::Rows || state->phase() == LoadedStateView::Phase::Empty ||
               state->phase() == LoadedStateView::Phase::Stale;
    };
    // Tabs.
    QList<WfTab> tabs{WfTab{QStringLiteral("mine"), QStringLiteral("My documents"),
                            QStringLiteral("folder_shared"), {}, std::nullopt}};
    // An empty roster gets no number on its tab, whereas the corrections tab does show 0 once its
    // answer is there.
    if (m_view)
        tabs << WfTab{QStringLiteral("all"), QStringLiteral("All employees"), QStringLiteral("groups"), {},
                      !answered(m_rosterState) || m_roster.isEmpty() ? std::nullopt
                                                                     : std::optional<int>(int(m_roster.size()))};
    if (m_approve)
        tabs << WfTab{QStringLiteral("corrections"), QStringLiteral("Corrections"), QStringLiteral("fact_check"), {},
                      answered(m_queueTab->state()) ? std::optional<int>(pendingInQueue()) : std::nullopt};
    // With the own tab alone there is nothing to switch between, so a user without the view and
    // approve rights sees no strip.
    if (tabs.size() >= 2) {
        auto *strip = new WfTabs(tabs, m_tab, [this](const QString &key) {
            // Switching rebuilds the layout and retires this very strip, so it waits until the
            // strip's own handler has returned.
            QTimer::singleShot(0, this, [this, key] { setTab(key); });
        });
        m_body->addWidget(new WfToolbar(strip, 16, 8));
    }
    // Stats by tab.
    QList<WfStat> stats;
    if (m_tab == u"all" && answered(m_rosterState)) {
        int with = 0;
        for (const QJsonObject &r : m_roster)
            with += vault::idOf(r.value(QStringLiteral("doc_count"))) > 0 ? 1 : 0;
        stats << WfStat{QString::number(m_roster.size()), QStringLiteral("employees"), {}}
              << WfStat{QString::number(with), QStringLiteral("with documents"), {}};
        // Shown only when somebody lacks documents. Of 12 employees with 9 having a doc_count
        // above zero, the figures are 12, 9 and 3; with all 12 covered the third is left out.
        if (m_roster.size() - with > 0)
            stats << WfStat{QString::number(m_roster.size() - with), QStringLiteral("none yet"),
                            QColor::fromRgba(kVaultWarnTint)};
    } else if (m_tab == u"corrections" && answered(m_queueTab->state())) {
        const int waiting = pendingInQueue();
        stats << WfStat{QString::number(waiting), QStringLiteral("waiting"),
                        waiting >= 1 ? std::optional<QColor>(QColor::fromRgba(kVaultWarnTint)) : std::nullopt};
    } else if (m_tab == u"mine" && m_mine && answered(m_mineState)) {
        stats << WfStat{QString::number(vault::objects(*m_mine, QStringLiteral("documents")).size()),
                        QStringLiteral("on file"), {}};
        if (const int open = withOpenCorrection(*m_mine); open > 0)
            stats << WfStat{QString::number(open), QStringLiteral("awaiting HR"), QColor::fromRgba(kVaultWarnTint)};
    }
    m_scaffold->setStats(stats);

    if (m_tab == u"all") {
        // The callbacks handed to the tab hold a guarded pointer, so one that fires after the
        // screen is gone does nothing.
        QPointer<EmployeeDocumentsScreen> self(this);
        RosterTab::Inputs in;
        in.rows = m_roster;
        in.canEdit = m_edit;
        in.refresh = [self] {
            if (self)
                detach(self->loadRoster());
        };
        m_body->addWidget(m_rosterState, 1);
        m_rosterState->show();
        m_rosterTab->setInputs(std::move(in));
        return;
    }
    if (m_tab == u"corrections") {
        QPointer<EmployeeDocumentsScreen> self(this);
        CorrectionQueue::Inputs in;
        in.requests = m_queue;
        in.status = m_queueStatus;
        in.onStatus = [self](QString status) {
            if (!self)
                return;
            // Set before the load, which reads the status from this member; the other way round
            // would fetch the previous filter again.
            self->m_queueStatus = status;
            detach(self->loadQueue());
        };
        in.afterDecision = [self] {
            if (!self)
                return;
            // A decision can alter what all three pages show, the own file included, since its
            // documents carry pending_correction. The roster is read again only with the right to
            // view it.
            detach(self->loadQueue());
            if (self->m_view)
                detach(self->loadRoster());
            detach(self->loadMine());
        };
        m_body->addWidget(m_queueTab, 1);
        m_queueTab->show();
        m_queueTab->setInputs(std::move(in));
        return;
    }
    // Reached for the own tab and for any key not handled above.
    m_body->addWidget(m_mineState, 1);
    m_mineState->show();
}

// ---- One employee's file

EmployeeDocumentsDetailScreen::EmployeeDocumentsDetailScreen(qint64 employeeId, const QString &name,
                                                             bool canEdit, QWidget *parent)
    : QWidget(parent), m_id(employeeId), m_name(name), m_canEdit(canEdit),
      m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("employeeDocumentsDetailScreen"));
    auto *body = new QWidget;
    m_body = new QVBoxLayout(body);
    m_body->setContentsMargins(0, 0, 0, 0);
    // The button is ignored while a load runs. Retry and the board call load() directly, so runs
    // can still overlap there.
    auto *reload = WorkforceScaffold::reloadButton(QStringLiteral("documentsReload"), this, [this] {
        if (!m_loading)
            detach(load());
    });
    WorkforceScaffold::Options o;
    o.title = name;
    o.subtitle = QStringLiteral("Employee Documents");
    o.body = body;
    o.actions = {reload};
    m_scaffold = WorkforceScaffold::fill(this, o);
    m_board = new DocumentBoard(false, canEdit, [this]() { return load(); });
    m_state = stateFor(m_board, "documentsDetailState", new WfSkeletonList(4, 110), body);
    // This screen has a single page, so it is placed and shown once and render() never touches the
    // layout.
    m_state->show();
    m_body->addWidget(m_state, 1);
    m_state->begin();
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    connect(m_state, &LoadedStateView::phaseChanged, this, [this](LoadedStateView::Phase p) {
        // Acts only when the view ends a load that is still running, since load() clears the flag
        // before it reports its own failure. loaded() is emitted here too, so a listener also
        // hears of a load that ended this way.
        if ((p == LoadedStateView::Phase::Failed || p == LoadedStateView::Phase::Stale) && m_loading) {
            m_loading = false;
            m_error = m_state->message();
            render();
            emit loaded();
        }
    });
    render();
    QTimer::singleShot(0, this, [this] {
        if (m_live->isLive())
            detach(load());
    });
}

// Works like loadMine() but without a case for 404: any failure, that one included, goes to the
// view as text. loaded() follows success and failure alike, while an outdated run returns without
// it.
QCoro::Task<> EmployeeDocumentsDetailScreen::load()
{
    QPointer<EmployeeDocumentsDetailScreen> self(this);
    const int run = m_state->beginReload();
    m_loading = true;
    render();
    std::optional<QJsonObject> answer;
    std::optional<QString> failure;
    try {
        auto fetching = HrmsService::fetchEmployeeDocuments(m_id);
        QJsonObject payload = co_await std::move(fetching);
        answer = std::move(payload);
    } catch (...) {
        failure = failureText(std::current_exception());
    }
    if (!self || !m_state->isCurrent(run))
        co_return;
    m_loading = false;
    if (answer) {
        m_payload = answer;
        m_error.reset();
        m_board->setPayload(*answer);
        m_state->succeed(run, 1);
    } else {
        // A reload's failure keeps the file under the not-current notice; a first load's
        // shows the failure alone.
        m_error = failure;
        m_state->fail(run, *failure);
    }
    if (m_live->isLive())
        render();
    emit loaded();
}

// Refreshes only the header; the board gets its payload in load(). During a first load or after
// its failure the figures are cleared, and the subtitle keeps its last text.
void EmployeeDocumentsDetailScreen::render()
{
    QList<WfStat> stats;
    if (m_payload && (m_state->phase() == LoadedStateView::Phase::Rows ||
                      m_state->phase() == LoadedStateView::Phase::Stale)) {
        const QJsonObject employee = m_payload->value(QStringLiteral("employee")).toObject();
        QStringList sub;
        // Blank parts are dropped before joining: code E12 and department Sales give "E12 · Sales
        // · Employee Documents", and with neither only the last part remains.
        for (const char *key : {"employee_code", "department"})
            if (const QString v = person_name::text(employee.value(QLatin1String(key))); !v.isEmpty())
                sub << v;
        sub << QStringLiteral("Employee Documents");
        if (QLabel *s = m_scaffold->subtitleLabel())
            s->setText(sub.join(QStringLiteral(" · ")));
        stats << WfStat{QString::number(vault::objects(*m_payload, QStringLiteral("documents")).size()),
                        QStringLiteral("on file"), {}};
        if (const int open = withOpenCorrection(*m_payload); open > 0)
            stats << WfStat{QString::number(open), QStringLiteral("correction pending"),
                            QColor::fromRgba(kVaultWarnTint)};
    }
    m_scaffold->setStats(stats);
}
