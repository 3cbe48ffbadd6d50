/*
 * Shows leave and short-leave requests waiting for a decision and, to super users, unpaid
 * emergency days to pay or reject. load() stores the fetched lists, then settles two
 * LoadedStateViews, whose phaseChanged signal makes render() rebuild the body from those fields. A
 * card's button starts a coroutine that asks what it must, then hands a send step, a check step
 * and a success text to act(), which allows one request per entry and reloads unless the answer
 * was a refusal or failure. start() settles the permissions before the first load, since the
 * fetches and the pay buttons depend on them.
 */
#include "features/leave/screens/leave_approval_screen.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/json.h"
#include "core/net/record_path.h"
#include "core/session/live_state.h"
#include "core/session/token_storage.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/wrapped_label.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/reject_reason_dialog.h"
#include "features/hrms_client/widgets/state_holder.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "features/leave/models/leave_approval_rules.h"
#include "features/leave/models/leave_calendar.h"
#include "features/leave/models/leave_request.h"
#include "features/leave/models/leave_visuals.h"
#include "features/leave/widgets/leave_approval_paid_days_dialog.h"
#include "features/leave/widgets/leave_override_form.h"
#include "features/leave/widgets/leave_screen_kit.h"
#include "features/leave/widgets/workforce_send.h"

#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

namespace rules = leave_approval;

// Compared with the screen's width less 32, the 16 px margins cardColumn() puts on either side.
// Two columns therefore start at a width of 1132, and 1131 still gives one.
constexpr int kTwoColumnWidth = 1100;
// Used both between the rows of a card column and between the cells of one row, so the grid is
// evenly spaced.
constexpr int kGap = 12;
// The not-current notice stands as far in as the cards under it.
const QMargins kListMargins(16, 12, 16, 0);
// Alpha comes first (0xAARRGGBB) and is FF here; QColor::fromRgba keeps the alpha, so a value
// written without it would come out transparent.
constexpr QRgb kViolet = 0xFF7C3AED;
constexpr QRgb kAmber = 0xFFF59E0B;

// The order of the tests decides the colour when several apply: a short leave is violet whatever
// else holds, then come the amber cases that need a closer look, and only a plain request gets the
// colour of its leave type.
QColor accentOf(const QJsonObject &entry)
{
    if (rules::isShort(entry))
        return QColor::fromRgba(kViolet);
    if (rules::isBackdated(entry) || rules::waitingOnPayDecision(entry) ||
        rules::splitsOnApproval(entry))
        return QColor::fromRgba(kAmber);
    return leave_visuals::leaveAccentFor(rules::ask(entry).title);
}

// "Nothing to do" in the success colour.
QWidget *doneEmpty(const QString &name, const QString &icon, const QString &title,
                   const QString &text)
{
    auto *empty = new WfEmpty(icon, title, text, nullptr, QColor::fromRgba(hr_look::success));
    empty->setObjectName(name);
    return empty;
}

// A frameless scrolling column of cards: fill adds them, a stretch closes the column.
QScrollArea *cardColumn(const QString &name, const std::function<void(QVBoxLayout *)> &fill)
{
    // The caller gets the scroll area without a parent and must place it in a layout, which then
    // owns it. fill runs before this function returns, so it may capture locals of its caller.
    auto *scroll = new QScrollArea;
    scroll->setObjectName(name);
    // Lets the inner widget follow the width of the viewport, so cards stretch and labels wrap;
    // without it the column would keep its own size hint.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *inner = new QWidget;
    auto *rows = new QVBoxLayout(inner);
    rows->setContentsMargins(16, 12, 16, 16);
    rows->setSpacing(kGap);
    fill(rows);
    rows->addStretch();
    scroll->setWidget(inner);
    return scroll;
}

QWidget *amberNote(const QString &text)
{
    return new WfNote(text, WfTone::Warn, QStringLiteral("info"));
}

// Takes the label first and the object name second, the reverse of wfButton(). Both are strings,
// so a swap at a call would compile and show the object name to the user.
QPushButton *button(const QString &label, const QString &name, const QColor &color, bool filled)
{
    return workforce_ui::wfButton(name, label, color, filled);
}

// The tinted block with the icon, title, subtitle and figure of an entry.
QWidget *askBlock(const QString &icon, const rules::Ask &a, const QColor &accent)
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("askBlock"));
    auto *row = new QHBoxLayout(w);
    row->addWidget(leave_visuals::leaveIconChip(icon, accent));
    auto *texts = new QVBoxLayout;
    texts->addWidget(
        wrappedLabel(a.title, QStringLiteral("font-weight:700;"), QStringLiteral("askTitle")));
    texts->addWidget(
        wrappedLabel(a.subtitle, QStringLiteral("color:grey;"), QStringLiteral("askSubtitle")));
    // The stretch gives spare width to the texts, which keeps the icon at the left edge and the
    // figure at the right.
    row->addLayout(texts, 1);
    // accent.name() yields the #rrggbb form that a style sheet takes, without the alpha: kViolet
    // becomes #7c3aed.
    row->addWidget(wrappedLabel(a.figure,
                                QStringLiteral("color:%1;font-weight:700;").arg(accent.name()),
                                QStringLiteral("askFigure")));
    return w;
}

} // namespace

// Builds the parts that live as long as the screen: two state blocks with their row and empty
// holders, the reload button and the page. Cards and tabs are left to render(), which makes them
// anew on each call.
LeaveApprovalScreen::LeaveApprovalScreen(QWidget *parent)
    : QWidget(parent), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("leaveApprovalScreen"));
    m_rows = state_holder::make(QStringLiteral("queueRows"));
    m_state = new LoadedStateView(m_rows, this);
    m_state->setObjectName(QStringLiteral("queueState"));
    m_state->setNoticeMargins(kListMargins);
    // The block is a child of the screen but in no layout yet, so it stays hidden until render()
    // puts it into the body.
    m_state->hide();
    m_empty = state_holder::make(QStringLiteral("queueEmptyHolder"));
    m_state->setEmptyWidget(m_empty);
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    // Every end of a load (its answer, or the view's time limit) shows through here.
    connect(m_state, &LoadedStateView::phaseChanged, this, [this](LoadedStateView::Phase phase) {
        // Must come before render(), which counts and draws whatever m_queue holds.
        if (phase == LoadedStateView::Phase::Failed)
            m_queue.clear(); // never the entries of an earlier answer
        render();
        if (phase != LoadedStateView::Phase::Loading)
            emit loadFinished();
    });
    // The unpaid emergencies are a list of their own, with their own failure.
    m_unpaidRows = state_holder::make(QStringLiteral("unpaidRows"));
    // Kept apart from m_state so that a failure here leaves the request queue usable, and the
    // other way round. Its phases redraw the screen but do not emit loadFinished, which follows
    // m_state alone.
    m_unpaidState = new LoadedStateView(m_unpaidRows, this);
    m_unpaidState->setObjectName(QStringLiteral("unpaidState"));
    m_unpaidState->setNoticeMargins(kListMargins);
    m_unpaidState->setLoadingWidget(new WfSkeletonList(4, 168));
    m_unpaidState->hide();
    m_unpaidEmpty = state_holder::make(QStringLiteral("unpaidEmptyHolder"));
    m_unpaidState->setEmptyWidget(m_unpaidEmpty);
    // Retrying from either block runs the full load(), so both lists are fetched again and not
    // just the one that failed.
    connect(m_unpaidState, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    connect(m_unpaidState, &LoadedStateView::phaseChanged, this,
            [this](LoadedStateView::Phase phase) {
                if (phase == LoadedStateView::Phase::Failed)
                    m_unpaid.clear();
                render();
            });
    m_reload = leave_kit::reloadButton();
    m_reload->setToolTip(QStringLiteral("Reload"));
    connect(m_reload, &QToolButton::clicked, this, [this] { detach(load()); });
    auto *page = new QWidget;
    m_bodyLayout = new QVBoxLayout(page);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_scaffold = leave_kit::fillScreen(
        this, QStringLiteral("Leave Approvals"),
        QStringLiteral("Requests waiting on your decision, oldest first"), page, {m_reload});
    render();
    // Runs from the event loop once the constructor has returned, so whoever created the screen
    // can connect to its signals before the first load starts. The live check covers a session
    // that ended in between.
    QTimer::singleShot(0, this, [this] {
        if (m_live->isLive())
            detach(start());
    });
}

// Looks up the rights once, then loads. A super user may approve without the permission being
// asked for; for others hrms_leave_approve decides. Only a super user gets the unpaid tab, while
// m_mayPay also opens the paid choices on queue cards to holders of the permission.
QCoro::Task<> LeaveApprovalScreen::start()
{
    QPointer<LeaveApprovalScreen> self(this);
    const bool super = co_await TokenStorage::isSuperUser();
    bool approve = super;
    if (!approve) {
        auto holding = TokenStorage::hasPermission(QStringLiteral("hrms_leave_approve"));
        approve = co_await std::move(holding);
    }
    // The screen may have been destroyed during the waits above. QPointer turns null then, and
    // touching a member would be a use after free, so the test comes before the first assignment.
    if (!self)
        co_return;
    m_superUser = super;
    m_mayPay = approve;
    co_await load();
}

// Worked out from the current width on each call; queueList() keeps the value it drew with in
// m_renderedColumns so that resizeEvent() can tell when the layout must change.
int LeaveApprovalScreen::columns() const
{
    return width() - 32 >= kTwoColumnWidth ? 2 : 1;
}

// Only redraws, with no fetch, because load() has already filled both lists. Tab 1 is the unpaid
// list and any other value shows the queue; render() also ignores tab 1 for users who are not
// super users.
void LeaveApprovalScreen::selectTab(int tab)
{
    m_tab = tab;
    render();
}

// Speaks for the request queue only, as error() does; the unpaid list's loading and failure are
// read from m_unpaidState where they are needed.
bool LeaveApprovalScreen::isLoading() const
{
    return state_holder::loading(m_state);
}

std::optional<QString> LeaveApprovalScreen::error() const
{
    return state_holder::failure(m_state);
}

void LeaveApprovalScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Rebuilding all cards on each pixel of a drag would be costly, so the column count is
    // compared first. While loading nothing is redrawn here, as the phase change that ends the
    // load calls render() with the new width anyway.
    if (!isLoading() && columns() != m_renderedColumns)
        render();
}

namespace {

// A list answer, or the failure that came instead; never thrown, so that every fetch of a load
// is awaited.
struct Fetched
{
    // Stays empty when failure is set, so a reader must test failure first: an empty list alone
    // can also mean a good answer with no entries, or that no call was made.
    QJsonArray items;
    std::optional<QString> failure;
    int status = 0;
};

using ListCall = QCoro::Task<QJsonArray> (*)();

// No call: nothing is fetched.
QCoro::Task<Fetched> fetchList(ListCall call)
{
    // A QCoro task begins running when it is called, so the request is under way before the caller
    // awaits the result. That is what lets load() have its lists fetched side by side.
    Fetched out;
    if (!call)
        co_return out;
    try {
        out.items = co_await call();
    } catch (const std::exception &e) {
        out.failure = leave_override_form::failureText(e);
        out.status = LoadedStateView::statusOf(e);
    }
    co_return out;
}

// The objects with a readable id: an entry without one can be neither decided nor paid.
QList<QJsonObject> readable(const QJsonArray &list, int *skipped)
{
    // Adds to *skipped and never resets it, so one counter can run over several lists. With 5
    // requests of which 1 has no id, and 2 short leaves of which 1 has none, 4 and 1 entries are
    // kept and the counter ends at 2. The caller must start it at 0.
    QList<QJsonObject> out;
    for (const QJsonValue &v : list) {
        if (v.isObject() && net::readRecordId(v.toObject().value(QStringLiteral("id"))))
            out << v.toObject();
        else
            ++*skipped;
    }
    return out;
}

// Turns the filtered objects back into an array, the form in which mergeQueue() takes its two
// lists.
QJsonArray arrayOf(const QList<QJsonObject> &objects)
{
    QJsonArray out;
    for (const QJsonObject &o : objects)
        out.append(o);
    return out;
}

} // namespace

// Fetches the lists and settles each state block with the number that beginReload() gave it. That
// number tells this load apart from a newer one, so several loads may overlap and only the latest
// changes what is shown.
QCoro::Task<> LeaveApprovalScreen::load()
{
    QPointer<LeaveApprovalScreen> self(this);
    // Each list is one view: every load is a reload, and its failure keeps the entries on
    // show, not current (or shows the failure, when there were none).
    const int stateLoad = m_state->beginReload();
    // Read once, so that the decision to begin the unpaid reload, to fetch the list and to settle
    // it stays the same across the waits. When false, unpaidLoad is a plain 0 that is never used.
    const bool withUnpaid = m_superUser;
    const int unpaidLoad = withUnpaid ? m_unpaidState->beginReload() : 0;
    // The three tasks are created before the first is awaited, so the requests overlap and the
    // wait is about as long as the slowest. Awaiting each one where it is created would put them
    // in a row.
    auto leaves = fetchList(&HrmsService::fetchLeaveApprovalQueue);
    auto shorts = fetchList(&HrmsService::fetchShortLeaveApprovalQueue);
    auto unpaidFetch = fetchList(withUnpaid ? &HrmsService::fetchUnpaidEmergencyLeave : nullptr);
    const Fetched requests = co_await std::move(leaves);
    const Fetched shortLeaves = co_await std::move(shorts);
    const Fetched unpaid = co_await std::move(unpaidFetch);
    // self has to be tested first: m_live is a member, and reading it from a destroyed screen
    // would crash. A session that has ended drops the answers without settling either block.
    if (!self || !m_live->isLive())
        co_return;
    // The newest load wins; a late answer after the time limit is dropped.
    if (withUnpaid && m_unpaidState->isCurrent(unpaidLoad)) {
        // Settled before the request queue because settling m_state emits loadFinished, and by
        // then the unpaid list should be in place too. A failure here shows in its own block,
        // without the message that a failed queue brings up.
        if (unpaid.failure) {
            m_unpaidState->fail(unpaidLoad, *unpaid.failure, unpaid.status);
        } else {
            int skipped = 0;
            // Stored before succeed(), whose phase change makes render() read m_unpaid; the other
            // way round the previous entries would be drawn.
            m_unpaid = readable(unpaid.items, &skipped);
            m_unpaidState->succeed(unpaidLoad, m_unpaid.size(), skipped);
        }
    }
    if (!m_state->isCurrent(stateLoad))
        co_return;
    // Picks the failed answer, the leave requests first. If neither failed this refers to
    // shortLeaves, whose failure is empty, and the test below falls through. One failed list fails
    // the whole queue, so half a queue is never presented as complete.
    const Fetched &failed = requests.failure ? requests : shortLeaves;
    if (failed.failure) {
        workforce_ui::wfSnack(this, *failed.failure, true);
        m_state->fail(stateLoad, *failed.failure, failed.status);
        co_return;
    }
    // One counter for both lists, as they end up in one queue with one notice.
    int skipped = 0;
    const QJsonArray leaveItems = arrayOf(readable(requests.items, &skipped));
    const QJsonArray shortItems = arrayOf(readable(shortLeaves.items, &skipped));
    m_queue = rules::mergeQueue(leaveItems, shortItems);
    m_state->succeed(stateLoad, m_queue.size(), skipped);
}

namespace {

// Gives both kinds of entry one key space for m_guards, since a leave and a short leave can have
// the same id. Id 5 stays 5 for a leave and becomes -6 for a short leave. The extra -1 keeps id 0
// apart as well: 0 against -1.
qint64 keyOf(const QJsonObject &entry)
{
    const qint64 id = json::integer(entry, QStringLiteral("id"));
    return rules::isShort(entry) ? -id - 1 : id;
}

// The decisions: each id is checked before anything leaves.
QCoro::Task<send::Outcome> laDecideShort(qint64 id, bool approve, QString remarks)
{
    net::requireId(id, QStringLiteral("the short leave"));
    // The call's answer is not kept, so the outcome carries no reply; the success text for a short
    // leave in decide() therefore does not read one.
    co_await HrmsService::decideShortLeave(id, approve, remarks);
    const send::Outcome outcome = send::Outcome::done();
    co_return outcome;
}

// pay and paidDays are two separate ways to settle pay: approveAsPaid() sets the flag and gives no
// number, while choosePaidDays() gives a number and leaves the flag false.
QCoro::Task<send::Outcome> laDecideLeave(qint64 id, bool approve, QString remarks, bool pay,
                                         std::optional<double> paidDays)
{
    net::requireId(id, QStringLiteral("the leave request"));
    const QJsonObject answer =
        co_await HrmsService::decideLeaveRequest(id, approve, remarks, pay, paidDays);
    const send::Outcome outcome = send::Outcome::done(answer);
    co_return outcome;
}

QCoro::Task<send::Outcome> laMakePaid(qint64 id)
{
    net::requireId(id, QStringLiteral("the leave request"));
    const QJsonObject answer = co_await HrmsService::makeLeaveRequestPaid(id);
    const send::Outcome outcome = send::Outcome::done(answer);
    co_return outcome;
}

// Goes through the override call and not decideLeaveRequest(), because the days in the unpaid list
// have already been approved.
QCoro::Task<send::Outcome> laRejectUnpaid(qint64 id, QString remarks)
{
    net::requireId(id, QStringLiteral("the leave request"));
    const QJsonObject answer =
        co_await HrmsService::overrideLeaveRequest(id, QStringLiteral("REJECTED"), remarks);
    const send::Outcome outcome = send::Outcome::done(answer);
    co_return outcome;
}

// After a time-out: decided once the entry has left its queue.
QCoro::Task<send::CheckResult> laLeftQueue(qint64 id, bool isShort)
{
    // The kind chooses which queue is read. The match looks at the id alone, so searching the
    // wrong queue could find another entry that shares the number.
    const workforce_send::Match match = workforce_send::idIs(id);
    QJsonArray queue;
    if (isShort)
        queue = co_await HrmsService::fetchShortLeaveApprovalQueue();
    else
        queue = co_await HrmsService::fetchLeaveApprovalQueue();
    const send::CheckResult verdict = workforce_send::goneFrom(queue, match);
    co_return verdict;
}

// Serves both makePaid() and rejectUnpaid(), as either one takes the entry out of the unpaid list.
QCoro::Task<send::CheckResult> laLeftUnpaid(qint64 id)
{
    const workforce_send::Match match = workforce_send::idIs(id);
    const QJsonArray answer = co_await HrmsService::fetchUnpaidEmergencyLeave();
    const send::CheckResult verdict = workforce_send::goneFrom(answer, match);
    co_return verdict;
}

} // namespace

// False for an entry that was never acted on, since value() gives a null pointer for a missing
// key. The cards use this to disable their buttons.
bool LeaveApprovalScreen::isSending(qint64 key) const
{
    const send::SendGuard *guard = m_guards.value(key);
    return guard && guard->isBusy();
}

// The common end of all decisions. body serves only as the fingerprint of the request; what is
// really sent is what step has captured. A new request value must therefore go into both, or two
// different requests would look alike to the guard.
QCoro::Task<> LeaveApprovalScreen::act(qint64 key, QJsonObject body, send::SendStep step,
                                       send::CheckStep check,
                                       std::function<QString(const QJsonObject &)> success)
{
    QPointer<LeaveApprovalScreen> self(this);
    // One request per entry: a second click while the first is on its way sends nothing.
    send::SendGuard *guard = m_guards.value(key);
    // The guard is made at the first action on an entry and kept in m_guards, so later clicks,
    // even from a card drawn anew, meet the same one.
    if (!guard) {
        guard = workforce_send::makeGuard(this, QStringLiteral("the decision"),
                                          QStringLiteral("saved"));
        m_guards.insert(key, guard);
    }
    // run() starts at once and makes the guard busy, so the render() that follows draws this
    // entry's buttons disabled. Rendering first, or awaiting in the same line, would leave them
    // enabled while the request is on its way.
    QCoro::Task<send::Outcome> running = guard->run(send::fingerprint(body), step, check);
    render();
    const send::Outcome outcome = co_await std::move(running);
    // Ignored means this call sent nothing, as another request for the entry holds the guard. It
    // leaves without a message, a reload or actionFinished; the call that did send takes care of
    // those.
    if (!self || outcome.kind == send::Outcome::Kind::Ignored)
        co_return;
    if (outcome.ok() && m_live->isLive())
        workforce_ui::wfSnack(this, success(outcome.reply));
    // After a refusal or failure the entries on show still hold, so a redraw that enables the
    // buttons again is enough. Other outcomes may have changed the queue and fetch it anew.
    const bool settled =
        outcome.kind == send::Outcome::Kind::Refused || outcome.kind == send::Outcome::Kind::Failed;
    if (!settled && m_live->isLive()) {
        // load() is awaited so that actionFinished comes after the new lists are in. The screen
        // can go away meanwhile, hence the second test of self.
        co_await load();
        if (!self)
            co_return;
    } else if (m_live->isLive()) {
        render();
    }
    emit actionFinished();
}

// Takes the entry by value: render() discards the card and the button whose handler started this
// coroutine while it is still waiting, so a reference into either would dangle.
QCoro::Task<> LeaveApprovalScreen::decide(QJsonObject entry, bool approve, bool pay,
                                          std::optional<double> paidDays)
{
    QPointer<LeaveApprovalScreen> self(this);
    const bool isShort = rules::isShort(entry);
    // Stops before the reason dialog opens for an entry already on its way. The guard in act()
    // still decides in the end, as another request could start while the dialog is open.
    if (isSending(keyOf(entry)))
        co_return;
    QString remarks;
    if (!approve) {
        const QString title =
            isShort ? QStringLiteral("Reject short leave") : QStringLiteral("Reject leave");
        const QString subtitle;
        const std::optional<QString> reason =
            co_await reject_reason_dialog::showRejectReasonDialog(this, title, subtitle);
        // Nothing was chosen, so nothing is sent. An approval skips the dialog and goes out with
        // empty remarks.
        if (!reason)
            co_return;
        remarks = *reason;
    }
    if (!self || !m_live->isLive())
        co_return;
    const qint64 id = json::integer(entry, QStringLiteral("id"));
    // The id is not part of the body, because the guard already belongs to one entry. Choosing 1.5
    // paid days gives approve true, empty remarks, pay false and paid_days 1.5; without a choice
    // the paid_days key is left out, which keeps it distinct from a choice of 0.
    QJsonObject body{{QStringLiteral("approve"), approve},
                     {QStringLiteral("remarks"), remarks},
                     {QStringLiteral("pay"), pay}};
    if (paidDays)
        body.insert(QStringLiteral("paid_days"), *paidDays);
    send::SendStep step;
    // The steps capture plain values and not the screen, so they can finish even if it is closed
    // while the request is on its way.
    if (isShort)
        step = [id, approve, remarks](QString) { return workforce_send::caught(laDecideShort(id, approve, remarks)); };
    else
        step = [id, approve, remarks, pay, paidDays](QString) {
            return workforce_send::caught(laDecideLeave(id, approve, remarks, pay, paidDays));
        };
    const send::CheckStep check = [id, isShort]() { return workforce_send::caught(laLeftQueue(id, isShort)); };
    const std::function<QString(const QJsonObject &)> success =
        [isShort, approve, pay, paidDays](const QJsonObject &answer) {
            if (isShort)
                return rules::decisionText(true, approve, false, std::nullopt, {});
            return rules::decisionText(false, approve, pay, paidDays,
                                       json::text(answer, QStringLiteral("message")));
        };
    co_await act(keyOf(entry), body, step, check, success);
}

QCoro::Task<> LeaveApprovalScreen::approveAsPaid(QJsonObject entry)
{
    QPointer<LeaveApprovalScreen> self(this);
    workforce_ui::ConfirmOptions o{QStringLiteral("Approve these days as paid?"),
                                   rules::approveAsPaidMessage(entry),
                                   QStringLiteral("Approve as paid"), QStringLiteral("payments"),
                                   QColor::fromRgba(hr_look::success)};
    const bool yes = co_await workforce_ui::wfConfirm(this, o);
    if (!self || !yes)
        co_return;
    co_await decide(entry, true, true);
}

// Offered where an approval would split the days into paid and unpaid ones. The dialog returns no
// value when it is cancelled, which differs from a choice of 0 days, and then nothing is sent.
QCoro::Task<> LeaveApprovalScreen::choosePaidDays(QJsonObject entry)
{
    QPointer<LeaveApprovalScreen> self(this);
    const std::optional<double> paid = co_await LeaveApprovalPaidDaysDialog::ask(this, entry);
    if (!self || !paid)
        co_return;
    co_await decide(entry, true, false, paid);
}

QCoro::Task<> LeaveApprovalScreen::makePaid(QJsonObject entry)
{
    QPointer<LeaveApprovalScreen> self(this);
    workforce_ui::ConfirmOptions o{QStringLiteral("Pay for these days?"),
                                   rules::makePaidMessage(entry), QStringLiteral("Pay for them"),
                                   QStringLiteral("payments"), QColor::fromRgba(hr_look::success)};
    const bool yes = co_await workforce_ui::wfConfirm(this, o);
    if (!self || !yes)
        co_return;
    const qint64 id = json::integer(entry, QStringLiteral("id"));
    // The key name tells this request from a rejection of the same days, whose body starts with
    // reject. Both share one guard, because keyOf() gives the entry the same key in either case.
    const QJsonObject body{{QStringLiteral("make_paid"), id}};
    const send::SendStep step = [id](QString) { return workforce_send::caught(laMakePaid(id)); };
    const send::CheckStep check = [id]() { return workforce_send::caught(laLeftUnpaid(id)); };
    const std::function<QString(const QJsonObject &)> success = [](const QJsonObject &answer) {
        const QString message = json::text(answer, QStringLiteral("message"));
        // The server's message is added only if there is one, so the text does not end in a stray
        // full stop and space.
        return QStringLiteral("Those days are paid now") +
               (message.isEmpty() ? QString() : QStringLiteral(". ") + message);
    };
    co_await act(keyOf(entry), body, step, check, success);
}

QCoro::Task<> LeaveApprovalScreen::rejectUnpaid(QJsonObject entry)
{
    QPointer<LeaveApprovalScreen> self(this);
    const QString title = QStringLiteral("Reject these days");
    const QString subtitle;
    const std::optional<QString> reason =
        co_await reject_reason_dialog::showRejectReasonDialog(this, title, subtitle);
    if (!self || !reason || !m_live->isLive())
        co_return;
    const qint64 id = json::integer(entry, QStringLiteral("id"));
    const QString remarks = *reason;
    const QJsonObject body{{QStringLiteral("reject"), id}, {QStringLiteral("remarks"), remarks}};
    const send::SendStep step = [id, remarks](QString) { return workforce_send::caught(laRejectUnpaid(id, remarks)); };
    const send::CheckStep check = [id]() { return workforce_send::caught(laLeftUnpaid(id)); };
    const std::function<QString(const QJsonObject &)> success = [](const QJsonObject &) {
        return QStringLiteral("Those days are rejected");
    };
    co_await act(keyOf(entry), body, step, check, success);
}

// ---- Drawing

void LeaveApprovalScreen::render()
{
    // The state blocks outlive the body they sit in.
    for (LoadedStateView *state : {m_state, m_unpaidState}) {
        // Taken out of the old body first, since deleting a widget deletes its children and both
        // blocks must survive for the next drawing.
        state->hide();
        state->setParent(this);
    }
    // The old lists sit in holders inside the state blocks, so they do not go away with the body
    // and would pile up with each redraw if they were not cleared here.
    state_holder::clear(m_rows);
    state_holder::clear(m_empty);
    state_holder::clear(m_unpaidRows);
    state_holder::clear(m_unpaidEmpty);
    // When the list was loading with nothing to show, the body was a state block itself, which
    // must not be deleted. Otherwise deleteLater() is needed and not delete: render() can be
    // running inside the click handler of a tab or button within this very body.
    if (m_body && m_body != m_state && m_body != m_unpaidState) {
        m_body->hide();
        m_body->setParent(nullptr);
        m_body->deleteLater();
    }
    m_body = nullptr;
    // Off while either list loads. The unpaid block counts only for super users, as load() never
    // starts it for anyone else.
    m_reload->setEnabled(!isLoading() && !(m_superUser && state_holder::loading(m_unpaidState)));
    // The entries on show: the last answer, or an earlier one while a reload runs or after it
    // failed (not current).
    const bool shown = state_holder::answered(m_state) || m_state->showsRows();
    const bool unpaidShown =
        m_superUser && (state_holder::answered(m_unpaidState) || m_unpaidState->showsRows());
    QList<WfStat> stats;
    if (shown) {
        int shorts = 0, backdated = 0;
        for (const QJsonObject &e : std::as_const(m_queue)) {
            shorts += rules::isShort(e) ? 1 : 0;
            backdated += rules::isBackdated(e) ? 1 : 0;
        }
        // The first figure is the whole queue and the others count parts of it, so they do not add
        // up: 7 entries with 2 short and 3 backdated read 7, 2 and 3. Groups of 0 are left out.
        stats << WfStat{QString::number(m_queue.size()), QStringLiteral("to decide"), {}};
        if (shorts > 0)
            stats << WfStat{QString::number(shorts), QStringLiteral("short leave"), {}};
        if (backdated > 0)
            stats << WfStat{QString::number(backdated), QStringLiteral("backdated"),
                            QColor::fromRgba(kAmber)};
        if (unpaidShown && !m_unpaid.isEmpty())
            stats << WfStat{QString::number(m_unpaid.size()), QStringLiteral("unpaid emergencies"),
                            QColor::fromRgba(kAmber)};
    }
    // Also called with an empty list, which removes the figures of an earlier drawing when there
    // is nothing to count.
    m_scaffold->setStats(stats);

    const bool unpaidTab = m_superUser && m_tab == 1;
    LoadedStateView *state = unpaidTab ? m_unpaidState : m_state;
    // Nothing of the chosen list drawn yet: its state block alone, loading.
    const bool bare = state_holder::loading(state) && !(unpaidTab ? unpaidShown : shown);
    if (bare) {
        m_body = state;
    } else {
        auto *w = new QWidget;
        auto *col = new QVBoxLayout(w);
        col->setContentsMargins(0, 0, 0, 0);
        if (m_superUser) {
            // A count only for a list on show: a failed list has no size to tell.
            const auto count = [](bool drawn, qsizetype size) {
                return drawn ? std::optional<int>(int(size)) : std::nullopt;
            };
            auto *tabs = new WfTabs(
                {WfTab{QStringLiteral("decide"),
                       QStringLiteral("To decide"),
                       {},
                       {},
                       count(shown, m_queue.size())},
                 WfTab{QStringLiteral("unpaid"),
                       QStringLiteral("Unpaid emergencies"),
                       {},
                       {},
                       count(unpaidShown, m_unpaid.size())}},
                unpaidTab ? QStringLiteral("unpaid") : QStringLiteral("decide"),
                [this](const QString &key) { selectTab(key == QLatin1String("unpaid") ? 1 : 0); });
            tabs->setObjectName(QStringLiteral("approvalTabs"));
            auto *switcher = new QHBoxLayout;
            switcher->setContentsMargins(16, 12, 16, 0);
            switcher->addWidget(tabs);
            switcher->addStretch();
            col->addLayout(switcher);
        }
        // The list goes into the holder that matches its size, the empty one for 0 entries. If the
        // chosen list is not on show, nothing is added and the state block shows its failure
        // alone.
        if (unpaidTab) {
            if (unpaidShown)
                (m_unpaid.isEmpty() ? m_unpaidEmpty : m_unpaidRows)
                    ->layout()
                    ->addWidget(unpaidList());
        } else if (shown) {
            (m_queue.isEmpty() ? m_empty : m_rows)->layout()->addWidget(queueList());
        }
        col->addWidget(state, 1);
        m_body = w;
    }
    m_bodyLayout->addWidget(m_body);
    // Changing a widget's parent hides it in Qt, and the state block was also hidden at the top,
    // so both need show() after they are placed. The other block stays hidden under the screen.
    state->show();
    m_body->show();
}

QWidget *LeaveApprovalScreen::queueList()
{
    if (m_queue.isEmpty())
        return doneEmpty(
            QStringLiteral("queueEmpty"), QStringLiteral("task_alt"),
            QStringLiteral("Nothing waiting on you"),
            QStringLiteral("Every leave and short leave you can decide has been decided. New "
                           "requests land here the moment they are raised."));
    const int perRow = columns();
    // Set only when cards are really laid out, and compared with columns() in resizeEvent().
    m_renderedColumns = perRow;
    return cardColumn(QStringLiteral("queueList"), [this, perRow](QVBoxLayout *rows) {
        for (int start = 0; start < m_queue.size(); start += perRow) {
            QList<QWidget *> cells;
            // Fills a short last row with null cells, so its card keeps the width of one column.
            // Five entries in two columns give rows starting at 0, 2 and 4, the last with entry 4
            // and an empty cell.
            for (int i = start; i < start + perRow; ++i)
                cells << (i < m_queue.size() ? queueCard(m_queue.at(i)) : nullptr);
            rows->addWidget(new WfLine(cells, kGap));
        }
    });
}

QWidget *LeaveApprovalScreen::unpaidList()
{
    if (m_unpaid.isEmpty())
        return doneEmpty(
            QStringLiteral("unpaidEmpty"), QStringLiteral("payments"),
            QStringLiteral("Nothing left to pay for"),
            QStringLiteral("Emergency days approved as unpaid collect here, so they can still be "
                           "paid for after the fact."));
    return cardColumn(QStringLiteral("unpaidList"), [this](QVBoxLayout *rows) {
        for (const QJsonObject &e : std::as_const(m_unpaid))
            rows->addWidget(unpaidCard(e));
    });
}

// Builds one card from the entry and the guard's present state. Nothing in it is updated later; a
// change shows because render() builds a new card.
QWidget *LeaveApprovalScreen::queueCard(const QJsonObject &entry)
{
    const bool isShort = rules::isShort(entry);
    const QColor accent = accentOf(entry);
    const rules::Ask a = rules::ask(entry);
    const bool busy = isSending(keyOf(entry));
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    auto *head = new QHBoxLayout;
    head->addWidget(new WfAvatar(entry, 40));
    head->addWidget(new WfIdentity(entry, 14), 1);
    // One pill at most, and short leave comes first, the same order that accentOf() uses for the
    // card's colour.
    if (isShort)
        head->addWidget(new WfPill(QStringLiteral("Short leave"), QColor::fromRgba(kViolet),
                                   QStringLiteral("timelapse"), true));
    else if (rules::isBackdated(entry))
        head->addWidget(new WfPill(QStringLiteral("Backdated"), QColor::fromRgba(kAmber),
                                   QStringLiteral("history"), true));
    col->addLayout(head);
    col->addWidget(askBlock(
        isShort ? QStringLiteral("timelapse") : leave_visuals::leaveIconFor(a.title), a, accent));
    const QString reason = leave_record::trimmed(entry, QStringLiteral("reason"));
    if (!reason.isEmpty())
        col->addWidget(wrappedLabel(reason));
    auto *chips = new QHBoxLayout;
    chips->addWidget(new WfMetaChip(rules::appliedLabel(entry), QStringLiteral("schedule")));
    if (const auto waiting = rules::waitingLabel(entry, QDateTime::currentDateTimeUtc()))
        chips->addWidget(
            new WfMetaChip(*waiting, QStringLiteral("hourglass_empty"), QColor::fromRgba(kAmber)));
    const QString code = json::text(entry, QStringLiteral("employee_code"));
    if (!code.isEmpty())
        chips->addWidget(new WfMetaChip(code, QStringLiteral("badge")));
    chips->addStretch();
    col->addLayout(chips);
    const bool waitsOnPay = rules::waitingOnPayDecision(entry);
    const bool splits = rules::splitsOnApproval(entry);
    // The notes are tested one by one and not as alternatives, so an entry that meets several
    // conditions explains each of them.
    if (rules::isBackdated(entry))
        col->addWidget(amberNote(QStringLiteral(
            "Applied for after the fact. Approving turns those days from absent into leave; "
            "rejecting leaves them as they are.")));
    if (waitsOnPay)
        col->addWidget(amberNote(json::text(entry, QStringLiteral("unpaid_overflow_of_name")) +
                                 QStringLiteral(" past the days the policy pays outright. "
                                                "Approving leaves them unpaid unless they're "
                                                "approved as paid instead.")));
    if (splits)
        col->addWidget(
            amberNote(leave_calendar::unpaidOnApprovalNote(entry, false).value_or(QString())));
    auto *buttons = new QHBoxLayout;
    auto *reject = button(QStringLiteral("Reject"), QStringLiteral("rejectButton"),
                          QColor::fromRgba(hr_look::redAccent), false);
    auto *approve =
        button(waitsOnPay ? QStringLiteral("Approve as unpaid") : QStringLiteral("Approve"),
               QStringLiteral("approveButton"), QColor::fromRgba(hr_look::success), true);
    reject->setEnabled(!busy);
    approve->setEnabled(!busy);
    // The handlers copy the entry, as the reference points into m_queue, which a later load
    // replaces.
    connect(reject, &QPushButton::clicked, this, [this, entry] { detach(decide(entry, false)); });
    connect(approve, &QPushButton::clicked, this, [this, entry] { detach(decide(entry, true)); });
    buttons->addWidget(reject, 1);
    buttons->addWidget(approve, 1);
    col->addLayout(buttons);
    // Only for users who may pay, and only when the approval leaves a question of pay open. If
    // both conditions hold, splits wins; the label and the click handler test the same flag and
    // must stay in step, or the button would do something other than it says.
    if (m_mayPay && (waitsOnPay || splits)) {
        auto *pay =
            button(splits ? QStringLiteral("Choose paid days") : QStringLiteral("Approve as paid"),
                   QStringLiteral("payButton"), QColor::fromRgba(hr_look::success), false);
        pay->setEnabled(!busy);
        connect(pay, &QPushButton::clicked, this, [this, entry, splits] {
            detach(splits ? choosePaidDays(entry) : approveAsPaid(entry));
        });
        col->addWidget(pay);
    }
    WfCard::Options o;
    o.accent = accent;
    auto *card = new WfCard(content, o);
    card->setObjectName(QStringLiteral("queueCard"));
    return card;
}

// Has no test of m_mayPay: this list is drawn for super users only, and start() gives them the
// right to pay as well.
QWidget *LeaveApprovalScreen::unpaidCard(const QJsonObject &entry)
{
    const QColor amber = QColor::fromRgba(kAmber);
    const bool busy = isSending(keyOf(entry));
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    auto *head = new QHBoxLayout;
    head->addWidget(new WfAvatar(entry, 40));
    head->addWidget(new WfIdentity(entry, 14, json::text(entry, QStringLiteral("employee_code"))),
                    1);
    head->addWidget(new WfPill(QStringLiteral("Unpaid"), amber, QStringLiteral("money_off"), true));
    col->addLayout(head);
    const QString title = json::text(entry, QStringLiteral("unpaid_overflow_of_name"),
                                     QStringLiteral("Emergency leave"));
    // Put together by hand in the order title, dates, number of days, and not through rules::ask()
    // as on a queue card. The title falls back to Emergency leave when the entry names no type,
    // and it also picks the icon.
    const rules::Ask a{title,
                       leave_visuals::leaveDateRangeLabel(entry.value(QStringLiteral("from_date")),
                                                          entry.value(QStringLiteral("to_date"))),
                       leave_calendar::daysText(leave_record::days(entry))};
    col->addWidget(askBlock(leave_visuals::leaveIconFor(title), a, amber));
    const QString reason = leave_record::trimmed(entry, QStringLiteral("reason"));
    if (!reason.isEmpty())
        col->addWidget(wrappedLabel(reason));
    col->addWidget(new WfNote(QStringLiteral("Past the days paid outright — approved unpaid, so "
                                             "docked from pay unless you pay for them."),
                              WfTone::Info, QStringLiteral("info")));
    auto *buttons = new QHBoxLayout;
    auto *reject = button(QStringLiteral("Reject"), QStringLiteral("rejectButton"),
                          QColor::fromRgba(hr_look::redAccent), false);
    auto *pay = button(QStringLiteral("Pay for these days"), QStringLiteral("payButton"),
                       QColor::fromRgba(hr_look::success), true);
    reject->setEnabled(!busy);
    pay->setEnabled(!busy);
    connect(reject, &QPushButton::clicked, this, [this, entry] { detach(rejectUnpaid(entry)); });
    connect(pay, &QPushButton::clicked, this, [this, entry] { detach(makePaid(entry)); });
    buttons->addWidget(reject, 1);
    buttons->addWidget(pay, 1);
    col->addLayout(buttons);
    WfCard::Options o;
    o.accent = amber;
    auto *card = new WfCard(content, o);
    card->setObjectName(QStringLiteral("unpaidCard"));
    return card;
}
