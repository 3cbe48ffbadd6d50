/*
 * Drives the reimbursement page: one load asks for the user's claims, the approval queue and the
 * whole record together, and rebuild() redraws the page from the members they are stored in. Three
 * state views live as long as the screen; a rebuild empties their holders, and buildView() refills
 * the one behind the selected tab. Rights arrive separately through resolvePermission(), so the
 * tabs are worked out again at each redraw from rights, lists and load errors. Code that changes a
 * member shown on the page must follow it with rebuild(), or with rebuildLater() from inside a
 * state view's signal.
 */
#include "features/reimbursement/screens/reimbursement_screen.h"

#include "core/send/told.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/retire_widget.h"

#include "core/async.h"
#include "core/register/parallel.h"
#include "core/navigator.h"
#include "core/screen_openers.h"
#include "core/send/send_guard.h"
#include "core/theme/icons.h"
#include "core/widgets/header_icon_button.h"
#include "core/utils/date_utils.h"
#include "core/widgets/snack_bar.h"
#include "features/hrms_client/models/hrms_permissions.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/state_holder.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "features/reimbursement/models/claim_rules.h"
#include "features/reimbursement/screens/claim_form_screen.h"
#include "features/reimbursement/widgets/claim_detail.h"
#include "features/reimbursement/widgets/claim_list.h"
#include "features/reimbursement/models/claim_lists.h"
#include "features/reimbursement/widgets/reimb_view_parts.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <qcoro/qcorofuture.h>

using reimb::str;
using namespace reimb_view_parts;
using namespace claim_lists;

// Builds the parts that last (state views, body, first scaffold), draws once, then starts the
// rights check and the load without waiting for either. The state views must exist before the
// first rebuild(), which hides all three and clears their holders.
ReimbursementScreen::ReimbursementScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("reimbursementScreen"));
    // The card lists' fonts and glyphs are loaded while the lists are still loading, once the
    // screen has been shown (about 20 ms, once per process).
    QTimer::singleShot(0, this, [this] { ClaimRowDelegate::warmUp(font()); });
    // Taken once at opening: a page left open into the next quarter keeps the year and quarter it
    // started with until setFy() changes them.
    const QDate today = date_utils::todayIst();
    m_fyStart = reimb::currentFyStart(today);
    m_fyQuarter = reimb::currentQuarter(today);
    m_send = new send::SendGuard(this, {QStringLiteral("the claim"), QStringLiteral("updated")});
    m_send->setNotifier([this](const QString &t, send::SendGuard::Tone tone) {
        msg(t, send::toldAsFailure(tone));
    });

    auto *body = new QWidget;
    m_body = new QVBoxLayout(body);
    m_body->setContentsMargins(16, 12, 16, 12);
    m_body->setSpacing(10);
    // The user's claims, the approval queue (To Approve, Approved) and the whole record each
    // load through one view that outlives the rebuilds.
    const auto makeState = [this](const QString &name, QWidget *&rows, QWidget *&empty) {
        // The references fill the screen's own members, which rebuild() clears and buildView()
        // refills. With the name "mine" the three widgets are called "mineRows", "mineState" and
        // "mineEmptyHolder".
        rows = state_holder::make(name + QStringLiteral("Rows"));
        auto *state = new LoadedStateView(rows, this);
        state->setObjectName(name + QStringLiteral("State"));
        state->hide();
        empty = state_holder::make(name + QStringLiteral("EmptyHolder"));
        state->setEmptyWidget(empty);
        state->setLoadingWidget(new WfSkeletonList(4, 88));
        // A reload over shown claims keeps them until its answer; when it fails they stay, not
        // current. A failed first load shows the failure alone.
        state->setKeepsRowsWhileLoading(true);
        // Retry on one view loads all three lists again, since load() has no way to fetch a single
        // one.
        connect(state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
        return state;
    };
    m_mineState = makeState(QStringLiteral("mine"), m_mineRows, m_mineEmpty);
    m_queueState = makeState(QStringLiteral("queue"), m_queueRows, m_queueEmpty);
    m_allState = makeState(QStringLiteral("records"), m_allRows, m_allEmpty);
    // A load that fails (its answer, or the views' time limit) shows there. Claims kept not
    // current stay; a failure with none on show drops the earlier list too.
    connect(m_mineState, &LoadedStateView::phaseChanged, this, [this](LoadedStateView::Phase p) {
        // Own claims need no stored error text, unlike the two lists below: viewKeys() lists kMine
        // whatever happened, so its tab can't drop out after a failure.
        if (p != LoadedStateView::Phase::Failed)
            return;
        m_mine.clear();
        m_mineYears.clear();
        // Queued, not called directly: rebuild() hides and empties the very view that is sending
        // this signal.
        rebuildLater();
    });
    // The error text is kept in both failure phases because viewKeys() reads it to hold the
    // queue's tabs. Stale leaves m_queue as it was; Failed empties it together with the people
    // offered by the picker.
    connect(m_queueState, &LoadedStateView::phaseChanged, this, [this](LoadedStateView::Phase p) {
        if (p == LoadedStateView::Phase::Stale)
            m_queueError = m_queueState->message();
        if (p != LoadedStateView::Phase::Failed)
            return;
        m_queue.clear();
        m_queuePeople.clear();
        m_queueError = m_queueState->message();
        rebuildLater();
    });
    connect(m_allState, &LoadedStateView::phaseChanged, this, [this](LoadedStateView::Phase p) {
        if (p == LoadedStateView::Phase::Stale)
            m_allError = m_allState->message();
        if (p != LoadedStateView::Phase::Failed)
            return;
        m_all.clear();
        m_allPeople.clear();
        m_allYears.clear();
        m_allFyStarts.clear();
        m_allError = m_allState->message();
        rebuildLater();
    });
    WorkforceScaffold::Options o;
    o.title = QStringLiteral("Reimbursements");
    o.subtitle = subtitle();
    o.body = new WfContent(body, false);
    m_scaffold = new WorkforceScaffold(o, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);
    // m_scaffoldKey is still empty here, so this first draw replaces the scaffold made above with
    // one that has its actions. The one above is still needed: it holds the body and gives
    // rebuildScaffold() something to swap out.
    rebuild();
    // These two may finish in either order. Each ends in rebuild(), so the tabs settle once both
    // have answered, and until then missing rights just mean fewer tabs.
    detach(resolvePermission());
    detach(load());

    // What the screen walk opens, as a user would.
    const auto clickNamed = [this](const QString &name) {
        if (auto *b = findChild<QAbstractButton *>(name); b && b->isVisible() && b->isEnabled())
            b->click();
    };
    for (const QString &key : {kApprove, kApproved, kRecords})
        screen_openers::declare(this, key + QStringLiteral(" view"), [this, key] {
            // Checked here because selectView() stores whatever key it is given, even one the user
            // has no tab for.
            if (viewKeys().contains(key))
                selectView(key);
        });
    // A rebuilt view shows on the next turn of the loop; its buttons are pressed after that.
    screen_openers::declare(this, QStringLiteral("approve prompt"), [this, clickNamed] {
        if (viewKeys().contains(kApprove)) {
            selectView(kApprove);
            QTimer::singleShot(30, this, [clickNamed] { clickNamed(QStringLiteral("approveButton")); });
        }
    });
    screen_openers::declare(this, QStringLiteral("pay dialog"), [this, clickNamed] {
        if (viewKeys().contains(kApproved)) {
            selectView(kApproved);
            QTimer::singleShot(30, this, [clickNamed] { clickNamed(QStringLiteral("markPaidButton")); });
        }
    });
    screen_openers::declare(this, QStringLiteral("rate policy"),
                            [clickNamed] { clickNamed(QStringLiteral("policyButton")); });
}

ReimbursementScreen::~ReimbursementScreen() = default;

// The header's default for err is false, so a call that reports a failure has to pass true or it
// shows in green.
void ReimbursementScreen::msg(const QString &t, bool err)
{
    SnackBar::Options o;
    o.kind = err ? SnackBar::Kind::Error : SnackBar::Kind::Success;
    o.background = err ? QColor(0xFFFF5252) : QColor(0xFF00B853);
    o.foreground = Qt::white;
    SnackBar::show(this, t, o);
}

// Asks three questions one after the other and stores the answers together at the end, so no
// redraw sees half of the rights. No scope, or one other than "all" or "team", leaves both approve
// flags false.
QCoro::Task<> ReimbursementScreen::resolvePermission()
{
    QPointer<ReimbursementScreen> self(this);
    auto scopeTask = Hrms::approveScope();
    const std::optional<QString> scope = co_await std::move(scopeTask);
    auto holdsTask = Hrms::holds();
    const bool holds = co_await std::move(holdsTask);
    auto editTask = Hrms::canEdit(QStringLiteral("reimbursements"));
    const bool edit = co_await std::move(editTask);
    // The screen can be closed during any of the waits. One check is enough here because no member
    // is touched before this point.
    if (!self)
        co_return;
    m_approveAll = scope && *scope == u"all";
    m_approveTeam = scope && *scope == u"team";
    m_viewAll = holds;
    m_edit = edit;
    rebuild();
}

// Fetches the three lists, prepares them on the background pool, then stores them and redraws.
// Results stay in local variables until the last check has passed, so a load that is overtaken or
// outlives the screen changes none of the lists.
QCoro::Task<> ReimbursementScreen::load()
{
    QPointer<ReimbursementScreen> self(this);
    // Marks this load as the newest. If a second load starts while the first waits, the counter
    // goes from 1 to 2, and the first, still holding 1, stops at the comparison below without
    // writing its lists.
    const int generation = ++m_loadGeneration;
    // Every load asks for the same lists (the filters work on what came): claims on show stay
    // while it runs, and a failure keeps them not current.
    const int mineLoad = m_mineState->beginReload();
    const int queueLoad = m_queueState->beginReload();
    const int allLoad = m_allState->beginReload();
    m_loading = true;
    rebuild();
    QList<QJsonObject> mine, queue, all;
    QString queueError, allError, mineError;
    bool mineOk = false;
    // The three lists are asked for together, so a backend that does not answer fails the
    // load after one time limit, not after one for each list in turn.
    auto mineTask = HrmsService::fetchMyReimbursements();
    auto queueTask = HrmsService::fetchReimbursementApprovalQueue();
    auto allTask = HrmsService::fetchAllReimbursements();
    // Each wait has its own try, so a failure in one list doesn't lose the others. The order of
    // the waits doesn't matter for time, as the requests are already running.
    try {
        const QJsonArray a = co_await std::move(queueTask);
        queue = objects(a);
    } catch (...) {
        queueError = errorText(std::current_exception());
    }
    // After a wait the screen may be gone, so this comes before anything else. The generation can
    // wait until all three answers are in, because only local variables have been written so far.
    if (!self)
        co_return;
    try {
        const QJsonArray a = co_await std::move(allTask);
        all = objects(a);
    } catch (...) {
        allError = errorText(std::current_exception());
    }
    if (!self)
        co_return;
    try {
        const QJsonArray a = co_await std::move(mineTask);
        mine = objects(a);
        mineOk = true;
    } catch (...) {
        mineError = errorText(std::current_exception());
    }
    // An overtaken load leaves m_loading alone too: the newer load set it and will clear it.
    if (!self || generation != m_loadGeneration)
        co_return;
    // The user's own claims decide whether the load counts at all. Without them the other two
    // lists are dropped even if they arrived.
    if (!mineOk) {
        // The load failed as a whole: every view shows it, over its claims kept not current
        // or, with none on show, alone.
        m_loading = false;
        m_mineState->fail(mineLoad, mineError);
        // The queue's own error wins. If the queue did arrive, its view reports the error of the
        // user's claims, as its answer is not used.
        m_queueState->fail(queueLoad, queueError.isEmpty() ? mineError : queueError);
        m_allState->fail(allLoad, allError.isEmpty() ? mineError : allError);
        rebuild();
        co_return;
    }
    // Sorting and what the pickers offer are worked out on the background pool: a large
    // record would hold the UI thread.
    struct Prepared
    {
        QList<QJsonObject> mine, queue, all;
        QList<EmployeePicker::Entry> queuePeople, allPeople;
        QList<int> allYears, allFyStarts, mineYears;
    };
    // The lists are captured by value and no member is read, so closing the screen while this runs
    // does no harm to the worker.
    std::function<Prepared()> prepare = [mine, queue, all] {
        register_core::enterBackgroundThread();
        // Sorting changes the copies in p, because the captured lists are const inside the lambda.
        // The queue comes out with the earliest applied_on first, the other two with the latest
        // first.
        Prepared p{mine, queue, all, {}, {}, {}, {}, {}};
        date_utils::sortOldestFirst(p.queue, {QStringLiteral("applied_on")});
        date_utils::sortNewestFirst(p.mine, {QStringLiteral("applied_on")});
        date_utils::sortNewestFirst(p.all, {QStringLiteral("applied_on")});
        p.queuePeople = EmployeePicker::entriesFrom(p.queue);
        p.allPeople = EmployeePicker::entriesFrom(p.all);
        p.allYears = claimYears(p.all);
        p.allFyStarts = claimFyStarts(p.all);
        p.mineYears = claimYears(p.mine);
        return p;
    };
    QFuture<Prepared> preparing = QtConcurrent::run(register_core::backgroundPool(), std::move(prepare));
    const Prepared prepared = co_await preparing;
    // The background work was one more wait, in which the screen may have closed or a newer load
    // begun, so both are checked again before the members are written.
    if (!self || generation != m_loadGeneration)
        co_return;
    // Each list is stored before its state view is told, so whatever reacts to the phase change
    // finds the new claims.
    m_mine = prepared.mine;
    m_mineState->succeed(mineLoad, m_mine.size());
    m_queueError = queueError;
    m_allError = allError;
    if (queueError.isEmpty()) {
        m_queue = prepared.queue;
        m_queuePeople = prepared.queuePeople;
        m_queueState->succeed(queueLoad, m_queue.size());
    } else {
        // m_queue is not touched here: the earlier claims stay under a Stale phase, and the
        // phaseChanged handler empties them if the phase is Failed.
        m_queueState->fail(queueLoad, queueError);
    }
    if (allError.isEmpty()) {
        m_all = prepared.all;
        m_allPeople = prepared.allPeople;
        m_allYears = prepared.allYears;
        m_allFyStarts = prepared.allFyStarts;
        m_allState->succeed(allLoad, m_all.size());
    } else {
        m_allState->fail(allLoad, allError);
    }
    m_mineYears = prepared.mineYears;
    m_loading = false;
    // From here on, picked filters that the lists no longer contain are dropped, as they would
    // leave a view with nothing in it. If employee 12 was picked and the new record has no claim
    // of theirs, the pick is reset. After a failed reload the check runs against the claims that
    // were kept, so the pick can survive.
    const auto hasEmployee = [](const QList<QJsonObject> &list, qint64 id) {
        return std::any_of(list.begin(), list.end(), [id](const QJsonObject &c) {
            return reimb::idOf(c.value(QStringLiteral("employee"))) == id;
        });
    };
    if (m_recordEmployee && !hasEmployee(m_all, *m_recordEmployee))
        m_recordEmployee.reset();
    if (m_queueEmployee && !hasEmployee(m_queue, *m_queueEmployee))
        m_queueEmployee.reset();
    if (m_recordYear && !m_allYears.contains(*m_recordYear))
        m_recordYear.reset();
    if (m_recordMonth && std::none_of(m_all.begin(), m_all.end(), [this](const QJsonObject &c) {
            return reimb::monthKey(c) == *m_recordMonth;
        }))
        m_recordMonth.reset();
    rebuild();
}

// A queue with claims in it is enough by itself, so the tabs appear even when the scope is none or
// not yet known. m_edit is left out on purpose of meaning: viewKeys() gives that right the
// Approved view without To Approve.
bool ReimbursementScreen::canApprove() const
{
    return m_approveAll || m_approveTeam || !m_queue.isEmpty();
}

bool ReimbursementScreen::canSeeEveryone() const
{
    return m_approveAll || m_approveTeam || m_viewAll || m_edit || !m_all.isEmpty();
}

// Picks the wording of the record's tab. Someone who sees the record through team scope, or just
// because claims came back, gets "My Team" instead of "Everyone".
bool ReimbursementScreen::everyoneScope() const
{
    return m_approveAll || m_viewAll || m_edit;
}

// The order of the tests matters: edit without approve-all is caught first, even when m_viewAll is
// set as well. A user with no rights but a filled queue falls through to the last text. The result
// is part of the scaffold key, so a change here renews the header.
QString ReimbursementScreen::subtitle() const
{
    if (m_edit && !m_approveAll)
        return QStringLiteral("Your claims, the approved claims to pay, and the whole record");
    if (m_approveAll || m_viewAll)
        return QStringLiteral("Your claims, the approval queues and the whole record");
    if (!m_approveTeam && m_queue.isEmpty())
        return QStringLiteral("What you have claimed, and what has been reimbursed to you");
    return QStringLiteral("Your claims and your team's, from raised to reimbursed");
}

// Works out the tabs in display order. A user holding just the edit right gets mine, approved and
// records, without approve.
QStringList ReimbursementScreen::viewKeys() const
{
    QStringList keys{kMine};
    // A view whose list failed to load stays, showing the failure.
    const bool queueKept = !m_queueError.isEmpty();
    const bool allKept = !m_allError.isEmpty();
    // For a user who got these tabs from a filled queue alone, a failed load that empties it would
    // also take away the tab showing the error. m_shownViews, the tabs last drawn, prevents that
    // without giving tabs to someone who had none.
    if (canApprove() || (queueKept && m_shownViews.contains(kApprove)))
        keys << kApprove;
    if (canApprove() || m_edit || (queueKept && m_shownViews.contains(kApproved)))
        keys << kApproved;
    if (canSeeEveryone() || (allKept && m_shownViews.contains(kRecords)))
        keys << kRecords;
    return keys;
}

void ReimbursementScreen::selectView(const QString &key)
{
    m_view = key;
    rebuild();
}

// Makes a new scaffold around the existing body. Policy is offered to those who approve for
// everyone, and both it and reload are absent while a load runs.
void ReimbursementScreen::rebuildScaffold()
{
    QList<QWidget *> actions;
    if (!m_loading && m_approveAll) {
        auto *policy = new HeaderIconButton(QStringLiteral("tune"), Qt::white);
        policy->setObjectName(QStringLiteral("policyButton"));
        policy->setToolTip(QStringLiteral("Reimbursement policy -- default per-km rates"));
        connect(policy, &HeaderIconButton::clicked, this, [this] { detach(editPolicy()); });
        actions << policy;
    }
    if (!m_loading) {
        auto *reload = WorkforceScaffold::reloadButton(QStringLiteral("reloadButton"), this,
                                                       [this] { detach(load()); });
        actions << reload;
    }
    auto *claim = new QPushButton(width() < 560 ? QStringLiteral("Claim") : QStringLiteral("New claim"));
    claim->setObjectName(QStringLiteral("newClaimButton"));
    claim->setIcon(icons::icon(QStringLiteral("add"), Qt::white));
    workforce_ui::wfPrimaryButton(claim, QColor(0xFF00B853));
    connect(claim, &QPushButton::clicked, this, [this] { detach(openForm(std::nullopt)); });
    actions << claim;

    // The scaffold is rebuilt with the new actions; the body widget is kept.
    QWidget *content = m_scaffold->body();
    WorkforceScaffold::Options o;
    o.title = QStringLiteral("Reimbursements");
    o.subtitle = subtitle();
    o.body = content;
    o.actions = actions;
    // The body must leave the old scaffold before that one is deleted, because a Qt parent deletes
    // its children.
    content->setParent(nullptr);
    auto *scaffold = new WorkforceScaffold(o, this);
    layout()->replaceWidget(m_scaffold, scaffold);
    // Deleted later, not now: a press on the reload button runs load() and rebuild() up to here
    // while that button, inside the old scaffold, is still handling its click.
    m_scaffold->deleteLater();
    m_scaffold = scaffold;
}

// The call is dropped if the screen is destroyed first. Three views failing together queue three
// redraws, which is harmless because each draws from the members as they then stand.
void ReimbursementScreen::rebuildLater()
{
    QMetaObject::invokeMethod(this, &ReimbursementScreen::rebuild, Qt::QueuedConnection);
}

// Redraws everything below the header from the members: clear, work out the tabs, then build the
// one selected view. During a load it can run several times, so it must not depend on what the
// previous run left behind.
void ReimbursementScreen::rebuild()
{
    // The scaffold (its bar's subtitle and actions) is built again only when what it shows
    // changed: moving the body to a new one restyles every widget in it.
    const QString scaffoldKey = QStringLiteral("%1|%2|%3|%4")
                                    .arg(m_loading)
                                    .arg(m_approveAll)
                                    .arg(width() < 560)
                                    .arg(subtitle());
    // The new key is stored in the same step that compares the old one. When a load ends, the
    // leading 1 becomes 0, the keys differ and the header gains its reload button.
    if (scaffoldKey != std::exchange(m_scaffoldKey, scaffoldKey))
        rebuildScaffold();

    // The state views stay where they are, hidden until shown again (moving them would restyle
    // them); what they show is built again.
    for (LoadedStateView *state : {m_mineState, m_queueState, m_allState})
        state->hide();
    // The views' contents sit in these holders, not directly in m_body, so clearing the layout
    // below with the state views exempt would leave old cards in place.
    for (QWidget *holder :
         {m_mineRows, m_mineEmpty, m_queueRows, m_queueEmpty, m_allRows, m_allEmpty})
        state_holder::clear(holder);
    // The old views stay on this screen until deleted: their cards call back into it.
    clearLayout(m_body, LayoutClear::RetirePage, {m_mineState, m_queueState, m_allState});
    m_current = nullptr;
    // The skeleton is for a load with nothing to show; a reload over earlier claims goes on and
    // draws those. Returning here also leaves m_shownViews as it was, so tabs held after a failure
    // are remembered through a retry.
    if (m_loading && m_mine.isEmpty() && m_queue.isEmpty() && m_all.isEmpty()) {
        auto *loading = new WfSkeletonList(4, 88);
        loading->setObjectName(QStringLiteral("loadingClaims"));
        m_body->addWidget(loading, 1);
        return;
    }
    const QStringList keys = viewKeys();
    m_shownViews = keys;
    // m_view keeps the user's choice when its tab is missing and only the drawing falls back to
    // their own claims. Once the tab returns, that choice is shown again.
    const QString shown = keys.contains(m_view) ? m_view : kMine;
    if (keys.size() > 1) {
        auto *strip = new QWidget;
        strip->setObjectName(QStringLiteral("viewSwitcher"));
        auto *row = new QHBoxLayout(strip);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        for (const QString &key : keys) {
            QString label;
            int count = 0;
            QColor color(0xFF004B93);
            if (key == kMine) {
                label = QStringLiteral("My Claims");
                count = int(m_mine.size());
            } else if (key == kApprove) {
                label = QStringLiteral("To Approve");
                // To Approve and Approved share one list and differ by status. With 3 pending and
                // 2 approved claims in m_queue the tabs read "To Approve  3" and "Approved  2",
                // whichever employee is picked.
                count = countStatus(m_queue, QStringLiteral("PENDING"));
                color = QColor(0xFFFF9800);
            } else if (key == kApproved) {
                label = QStringLiteral("Approved");
                count = countStatus(m_queue, QStringLiteral("APPROVED"));
                color = QColor(0xFF00B853);
            } else {
                label = everyoneScope() ? QStringLiteral("Everyone") : QStringLiteral("My Team");
                count = int(m_all.size());
            }
            // A count only from claims on show (kept under the notice after a failed reload);
            // a view still loading or whose load failed reads its name alone, never 0.
            const LoadedStateView *state = key == kMine ? m_mineState
                                           : key == kApprove || key == kApproved ? m_queueState
                                                                                 : m_allState;
            const bool answered =
                state->showsAnswer();
            auto *tab = new QPushButton(answered ? label + QStringLiteral("  ") + QString::number(count)
                                                 : label);
            tab->setObjectName(QStringLiteral("viewTab_") + key);
            tab->setCheckable(true);
            tab->setChecked(key == shown);
            tab->setStyleSheet(
                key == shown
                    ? QStringLiteral("QPushButton{background:white;color:%1;font-weight:600;border:1px solid #E3E9F2;border-radius:10px;padding:6px 14px;}")
                          .arg(color.name())
                    : QStringLiteral("QPushButton{background:transparent;color:#64748B;border:none;padding:6px 14px;}"));
            connect(tab, &QPushButton::clicked, this, [this, key] { selectView(key); });
            row->addWidget(tab);
        }
        row->addStretch(1);
        m_body->addWidget(strip);
    }
    m_current = buildView(shown);
    m_body->addWidget(m_current, 1);
}

// Puts a newly built view into a holder of its lasting state view and returns that state view, so
// the caller must not delete the result. A Failed state gets no content, leaving the failure alone
// on show.
QWidget *ReimbursementScreen::buildView(const QString &key)
{
    const bool mine = key == kMine;
    const bool queue = key == kApprove || key == kApproved;
    LoadedStateView *state = mine ? m_mineState : queue ? m_queueState : m_allState;
    if (state->phase() != LoadedStateView::Phase::Failed) {
        QWidget *rows = mine ? m_mineRows : queue ? m_queueRows : m_allRows;
        QWidget *empty = mine ? m_mineEmpty : queue ? m_queueEmpty : m_allEmpty;
        // Phases other than Empty use the rows holder, including a reload in progress, which keeps
        // its claims visible. To Approve and Approved can share the queue's holders because one
        // view is built per redraw.
        QWidget *target = state->phase() == LoadedStateView::Phase::Empty ? empty : rows;
        target->layout()->addWidget(mine               ? myClaimsView()
                                    : key == kApprove  ? approveView()
                                    : key == kApproved ? approvedView()
                                                       : recordsView());
    }
    state->show();
    return state;
}

// ---- The cards

QWidget *ReimbursementScreen::receiptsAction(const QJsonObject &claim, bool claimantWords)
{
    // Returns null for a claim with no receipts, so callers must accept that. For 3 receipts the
    // claimant reads "Receipts (3)" and the approver "View 3 receipts"; for one, no number is
    // given.
    const int receipts = int(reimb::claimReceipts(claim).size());
    if (receipts == 0)
        return nullptr;
    const QString label = claimantWords
                              ? (receipts == 1 ? QStringLiteral("Receipt")
                                               : QStringLiteral("Receipts (%1)").arg(receipts))
                              : (receipts == 1 ? QStringLiteral("View receipt")
                                               : QStringLiteral("View %1 receipts").arg(receipts));
    auto *b = claim_detail::cardAction(QStringLiteral("receipt_long"), label, QColor(0xFF004B93));
    b->setObjectName(QStringLiteral("receiptsButton"));
    connect(b, &QPushButton::clicked, this, [this, claim] { detach(openReceipts(claim)); });
    return b;
}

// Turns a view into a single list of rows, each holding either a claim or a ready-made widget. It
// takes over head, the captions and empty: each is placed in a row or deleted here, so callers
// must not use them afterwards. The empty widget must not be null when no section has a claim.
QWidget *ReimbursementScreen::claimsPane(const QString &key, QWidget *head,
                                         const QList<CardSection> &sections, QWidget *empty,
                                         bool approverLook, bool showStatus,
                                         std::function<QWidget *(const QJsonObject &)> actionsFor)
{
    QList<ClaimListModel::Row> rows;
    rows.append(ClaimListModel::Row{{}, false, head});
    qsizetype cards = 0;
    for (const CardSection &section : sections) {
        if (section.claims.isEmpty()) {
            // This caption gets no row and so no other owner. With sections of 2 and 0 claims, the
            // second caption goes and cards ends at 2.
            delete section.caption;
            continue;
        }
        if (section.caption)
            rows.append(ClaimListModel::Row{{}, false, section.caption});
        for (const QJsonObject &c : section.claims)
            rows.append(ClaimListModel::Row{c, section.actionable, nullptr});
        cards += section.claims.size();
    }
    if (cards == 0) {
        // The empty panel's text reads on a few lines, not a narrow column.
        if (auto *words = empty->findChild<QLabel *>(QStringLiteral("wfEmptyText")))
            words->setMinimumWidth(320);
        rows.append(ClaimListModel::Row{{}, false, empty});
    }
    else
        delete empty;
    auto *model = new ClaimListModel;
    ClaimListModel::Look look;
    look.showName = approverLook;
    look.showStatus = showStatus;
    look.showFlagged = approverLook;
    look.approvedFromStatus = !approverLook;
    model->setLook(look);
    model->setRows(rows);
    auto *list = new ClaimListView(model);
    // Tied to the list so that the model goes when a rebuild retires the view.
    model->setParent(list);
    list->setObjectName(QStringLiteral("claimList_") + key);
    const bool withActions = bool(actionsFor);
    // Asked of every row as the list lays out: the status is read only where it counts.
    ClaimListView::StartsOpen startsOpen = [approverLook, withActions](const QJsonObject &c, bool actionable) {
        // For an approver, a card starts open if it has buttons and is pending; for the claimant,
        // if it is a draft or was returned. An APPROVED claim starts closed in both looks.
        if (approverLook && !(withActions && actionable))
            return false;
        const QString status = str(c.value(QLatin1StringView("status")));
        if (approverLook)
            return status == u"PENDING";
        return status == u"DRAFT" || status == u"RETURNED";
    };
    ClaimListView::BodyFactory body = [this, approverLook, actionsFor](const QJsonObject &c, bool open,
                                                                        bool actionable) -> QWidget * {
        // The approver's buttons stand at the card's foot, open or closed.
        QWidget *foot = approverLook && actionable && actionsFor ? actionsFor(c) : nullptr;
        // A closed claimant card gets null here, as its buttons belong to the open pane; a closed
        // approver card still gets its buttons.
        if (!open)
            return foot;
        claim_detail::Options o;
        o.approverCard = approverLook;
        o.rowActions = approverLook ? receiptsAction(c, false)
                                    : (actionsFor ? actionsFor(c) : nullptr);
        o.actions = foot;
        return new ClaimDetailPane(c, o);
    };
    // Closed cards have a foot just when an approver has actions; in the other cases the factory
    // above returns null for them, hence 0.
    list->setClosedFootGuess(approverLook && withActions ? 48 : 0);
    // The open or closed marks belong to the screen and are shared with the list. Each rebuild
    // makes a new list, and this is how cards the user opened stay open across it.
    std::shared_ptr<QHash<qint64, bool>> &open = m_openCards[key];
    if (!open)
        open = std::make_shared<QHash<qint64, bool>>();
    list->setCards(open, std::move(startsOpen), std::move(body));
    return list;
}

void registerReimbursementRoutes(Navigator &navigator)
{
    navigator.registerRoute(reimbursement_routes::screen(),
                            [](const QVariantMap &) -> QWidget * { return new ReimbursementScreen; });
    navigator.registerRoute(reimbursement_routes::claimForm(), [](const QVariantMap &args) -> QWidget * {
        const QVariant claim = args.value(QLatin1String(reimbursement_routes::argClaim));
        std::optional<QJsonObject> c;
        // With no claim argument the form gets nullopt, the same value the New claim button passes
        // to openForm().
        if (claim.isValid())
            c = claim.toJsonObject();
        return new ClaimFormScreen(c);
    });
}
