/*
 * Lets an employee pick a day, give the hours worked and a reason, send that claim to HR, and see
 * or withdraw earlier requests. load() fills the days, the requests and the calendar limits from
 * one answer, while the selection, the two times and the reason field hold the claim being
 * written. render() rebuilds the whole page from those fields, so handlers change the state first
 * and render afterwards. Sending and withdrawing each run through their own SendGuard and reload
 * the lists after a success. The screen's coroutines test a QPointer after a wait, because the
 * screen may be destroyed meanwhile.
 */
#include "features/attendance/screens/attendance_regularize_screen.h"

#include "core/app_error.h"
#include "core/net/record_path.h"
#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/date_pick_dialog.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/retire_widget.h"
#include "core/widgets/time_picker_dialog.h"
#include "features/attendance/models/attendance_claims.h"
#include "features/attendance/services/attendance_checks.h"
#include "features/attendance/widgets/claim_widgets.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/state_holder.h"
#include "features/hrms_client/widgets/state_page.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

namespace claims = attendance_claims;

// From this width on, the form and the requests stand side by side; at 959 they are stacked, at
// 960 they are not.
constexpr int kRegularizeWideWidth = 960;
// Bounds the reason field and is the right-hand number of its counter. Both count UTF-16 units, so
// an emoji outside the basic plane takes two of the 255.
constexpr int kReasonMax = 255;
constexpr QRgb kRegularizeGreen = 0xFF0E9F6E;
constexpr QRgb kRegularizeRed = 0xFFDC2626;
constexpr QRgb kAwaitingTint = 0xFFFFE0A3;

// The text before the first "T" read as a date; invalid when absent or unreadable.
QDate dateBeforeT(const QJsonValue &value)
{
    // A text without a "T" is one single section and is read whole, so a bare ISO date parses just
    // like a date followed by T00:00:00.
    return QDate::fromString(value.toString().section(QLatin1Char('T'), 0, 0), Qt::ISODate);
}

// The C locale keeps the AM/PM marks in English whatever the system language: 17:05 gives "5:05
// PM".
QString clock12(const QTime &time)
{
    return QLocale::c().toString(time, QStringLiteral("h:mm AP"));
}

// Makes a whole row clickable by laying its content inside a flat button. The layout's parent is
// the button, so the button owns the content from here on.
QPushButton *flatRowButton(QWidget *content)
{
    auto *button = new QPushButton;
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    auto *l = new QHBoxLayout(button);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(content);
    // A push button takes its size hint from its text and icon, not from a layout inside it, so
    // the height is set by hand: content 40 pixels high gives at least 48. Without it the row
    // would be squeezed to the height of an empty button.
    button->setMinimumHeight(content->sizeHint().height() + 8);
    return button;
}

} // namespace

AttendanceRegularizeScreen::AttendanceRegularizeScreen(QWidget *parent)
    : QWidget(parent), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("attendanceRegularizeScreen"));
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(0, 0, 0, 0);
    m_body = state_holder::make(QStringLiteral("regularizeBody"));
    m_state = state_page::view(this, m_body, QStringLiteral("regularizeState"));
    m_reason = new QLineEdit(this);
    m_reason->setObjectName(QStringLiteral("reasonField"));
    m_reason->setPlaceholderText(QStringLiteral("e.g. Phone died, was at a client site…"));
    m_reason->setMaxLength(kReasonMax);
    m_reason->hide();
    // The counter changes only on textChanged, which has not fired yet, so its first text is
    // spelled out and must be kept equal to kReasonMax.
    m_reasonCounter = hr_look::label(QStringLiteral("0/255"), 11, hr_look::muted);
    m_reasonCounter->setParent(this);
    m_reasonCounter->hide();
    connect(m_reason, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_reasonCounter->setText(QStringLiteral("%1/%2").arg(text.size()).arg(kReasonMax));
    });
    // Shared by both guards; a message that arrives while the screen is not live is dropped.
    const auto snack = [this](const QString &text, send::SendGuard::Tone tone) {
        if (m_live->isLive())
            workforce_ui::wfSnack(this, text, send::toldAsFailure(tone));
    };
    m_send = new send::SendGuard(this, {QStringLiteral("the request"), QStringLiteral("sent")});
    // A failed send is written into the form through m_error by submit(), so the guard is told not
    // to show it as well. The withdraw guard has no such place in the form and keeps its default.
    m_send->setShowsErrors(false);
    m_send->setNotifier(snack);
    m_withdraw =
        new send::SendGuard(this, {QStringLiteral("the request"), QStringLiteral("withdrawn")});
    m_withdraw->setNotifier(snack);
    // Buttons and fields get their enabled state when they are built, so a guard turning busy or
    // idle needs a freshly built page.
    for (send::SendGuard *guard : {m_send, m_withdraw})
        connect(guard, &send::SendGuard::busyChanged, this, [this] {
            if (m_live->isLive() && !isLoading())
                render();
        });
    // The reason is typed; the day and the times are picked (marked below).
    m_leave = new LeaveGuard(this);
    // Only the reason is watched by itself; picked times are no edits of a watched field, so
    // pickArrival() and pickDeparture() mark the form dirty on their own.
    m_leave->watch(m_reason);
    m_wide = width() >= kRegularizeWideWidth;
    // Every end of a load (its answer, or the view's time limit) shows through here.
    const auto onPhase = [this](LoadedStateView::Phase phase) {
        if (phase == LoadedStateView::Phase::Failed) {
            // Never the days of an earlier answer behind the failure.
            m_days.clear();
            m_requests.clear();
        }
        // A selected day that the new answer no longer lists takes the whole form with it, reason
        // included. Loading is left out because m_days still holds the earlier answer then. After
        // a failure the list was just emptied, so the selection is dropped in that case too.
        if (phase != LoadedStateView::Phase::Loading && m_selected && !selectedRecord())
            resetForm();
    };
    state_page::wire(
        this, m_live, m_state,
        {[this] { load(); }, [this] { render(); }, [this] { emit loadFinished(); }, onPhase});
}

void AttendanceRegularizeScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool wide = width() >= kRegularizeWideWidth;
    // Only crossing the limit rebuilds the page; other resizes are left to the layouts. During a
    // load just m_wide is stored, and the next render() uses it.
    if (wide != m_wide) {
        m_wide = wide;
        if (!isLoading())
            render();
    }
}

bool AttendanceRegularizeScreen::isLoading() const
{
    return state_holder::loading(m_state);
}

std::optional<QString> AttendanceRegularizeScreen::loadError() const
{
    return state_holder::failure(m_state);
}

// Fetches both lists and replaces the fields in one go. Everything is gathered in locals first, so
// a failed or outdated load leaves the members as they were at the point where it returns.
QCoro::Task<> AttendanceRegularizeScreen::load()
{
    QPointer<AttendanceRegularizeScreen> self(this);
    // The screen shows one list of days and requests: a load over them is a reload, whose
    // failure keeps them on show, not current.
    const int stateLoad = m_state->beginReload();
    std::optional<QString> failure;
    QJsonObject answer;
    QList<QJsonObject> days;
    QList<QJsonObject> requests;
    int skipped = 0;
    try {
        const QJsonObject got = co_await HrmsService::fetchAttendanceRegularization();
        const QJsonValue dayList = got.value(QStringLiteral("days"));
        const QJsonValue requestList = got.value(QStringLiteral("requests"));
        // A missing or null list counts as empty, since toArray() then gives an empty array. Any
        // other type, such as an object or a text, fails the load instead of passing for "nothing
        // to fix".
        const auto listOrAbsent = [](const QJsonValue &v) {
            return v.isUndefined() || v.isNull() || v.isArray();
        };
        if (!listOrAbsent(dayList) || !listOrAbsent(requestList)) {
            failure = QStringLiteral("Unexpected answer from the server: no list of days");
        } else {
            answer = got;
            for (const QJsonValue &v : dayList.toArray()) {
                // Prepending reverses the server's order: days A, B, C are kept as C, B, A.
                // fallbackDay() takes the first entry as its default and calendarFirst() the last
                // one as the earliest day, so both depend on this order.
                if (v.isObject())
                    days.prepend(v.toObject());
                else
                    ++skipped;
            }
            // A request without an id cannot be withdrawn.
            requests = net::objectsWithIds(requestList.toArray(), &skipped);
            date_utils::sortNewestFirst(requests, {QStringLiteral("applied_on")});
        }
    } catch (const std::exception &e) {
        failure = app_messages::failureText(e);
    }
    // self is tested first because the remaining arguments already read members of the screen.
    if (!self || !claim_widgets::loadLands(this, m_state, stateLoad, m_live, failure))
        co_return;
    // The fields are stored before succeed() ends the load, because the phase handler looks up the
    // selected day in m_days and must find the new list there.
    m_days = days;
    m_requests = requests;
    const QJsonValue maxAge = answer.value(QStringLiteral("max_age_days"));
    // An answer without a number falls back to 31 days here and to 8 hours below. A fraction is
    // cut off, so 30.9 becomes 30.
    m_maxAge = maxAge.isDouble() ? int(maxAge.toDouble()) : 31;
    const QJsonValue standard = answer.value(QStringLiteral("standard_hours"));
    m_standardHours = standard.isDouble() ? standard.toDouble() : 8;
    m_earliest = dateBeforeT(answer.value(QStringLiteral("earliest_date")));
    m_latest = dateBeforeT(answer.value(QStringLiteral("latest_date")));
    // The form shows even without days.
    m_state->succeed(stateLoad, 1, skipped);
}

// Finds the selected day by comparing date texts exactly. The pointer leads into m_days and dies
// when that list is replaced or cleared, so it must not be kept across a co_await. Null means that
// nothing is selected or that the day is not listed.
const QJsonObject *AttendanceRegularizeScreen::selectedRecord() const
{
    if (!m_selected)
        return nullptr;
    for (const QJsonObject &day : m_days)
        if (day.value(QStringLiteral("date")).toString() == *m_selected)
            return &day;
    return nullptr;
}

// Empties the claim without drawing; callers render afterwards where the page has to follow.
void AttendanceRegularizeScreen::resetForm()
{
    m_selected.reset();
    m_arrival.reset();
    m_departure.reset();
    m_reason->clear();
    m_error.reset();
    // Comes last, after clear() has changed the watched field, so that the emptied form ends up
    // clean.
    m_leave->markClean();
}

// Either guard counts, so the form is also locked while a withdrawal is under way.
bool AttendanceRegularizeScreen::isSending() const
{
    return m_send->isBusy() || m_withdraw->isBusy();
}

// Opens the form for a day and fills in the times the clock recorded. Times picked for another day
// are overwritten, while a reason already typed stays. The form is not marked dirty, as the
// filled-in times are not the user's input.
void AttendanceRegularizeScreen::select(const QString &date)
{
    // Set before the lookup, because selectedRecord() reads it. A date that is not listed leaves
    // both times empty.
    m_selected = date;
    const QJsonObject *day = selectedRecord();
    m_arrival = day ? claims::istTimeOf(day->value(QStringLiteral("check_in"))) : std::nullopt;
    m_departure = day ? claims::istTimeOf(day->value(QStringLiteral("check_out"))) : std::nullopt;
    m_error.reset();
    render();
}

// The first day in list order that needs a fix, or else the first day of all. With C fine, B
// needing a fix and A needing a fix, the result is B; with none needing one it is C. An empty list
// gives an invalid date.
QDate AttendanceRegularizeScreen::fallbackDay() const
{
    for (const QJsonObject &day : m_days)
        if (day.value(QStringLiteral("needs_fix")).toBool())
            return QDate::fromString(day.value(QStringLiteral("date")).toString(), Qt::ISODate);
    if (m_days.isEmpty())
        return {};
    return QDate::fromString(m_days.first().value(QStringLiteral("date")).toString(), Qt::ISODate);
}

// The server's limit wins; without one, the last entry of the list bounds the calendar.
QDate AttendanceRegularizeScreen::calendarFirst() const
{
    if (m_earliest.isValid())
        return m_earliest;
    if (m_days.isEmpty())
        return {};
    return QDate::fromString(m_days.last().value(QStringLiteral("date")).toString(), Qt::ISODate);
}

QDate AttendanceRegularizeScreen::calendarLast() const
{
    return m_latest.isValid() ? m_latest : fallbackDay();
}

// Gives the day on which the calendar opens: the selected one if it is listed, otherwise
// fallbackDay(), then moved into the calendar's range. With a range from the 3rd to the 20th, an
// opening on the 25th becomes the 20th and one on the 1st becomes the 3rd.
QDate AttendanceRegularizeScreen::calendarOpening() const
{
    QDate opening = fallbackDay();
    if (selectedRecord())
        opening = QDate::fromString(*m_selected, Qt::ISODate);
    const QDate first = calendarFirst();
    // Keeps the range from running backwards. An invalid QDate compares below every valid one, so
    // an unknown last day becomes the first day.
    const QDate last = std::max(first, calendarLast());
    // Runs before the upper bound is applied, so that an invalid opening has already become a real
    // day by then.
    if (first.isValid() && (!opening.isValid() || opening < first))
        opening = first;
    if (last.isValid() && opening.isValid() && opening > last)
        opening = last;
    return opening;
}

// Gathers what the departure picker's starting time is worked out from: the time already picked,
// the day's suggestion, the arrival and the standard hours. Without a selected record the
// suggestion is a JSON null.
QTime AttendanceRegularizeScreen::departureSeed() const
{
    const QJsonObject *day = selectedRecord();
    return claims::departureSeed(
        m_departure, day ? day->value(QStringLiteral("suggested_check_out")) : QJsonValue(),
        m_arrival, m_standardHours);
}

// Lets the user choose among the listed days only; cancelling leaves the form as it is.
QCoro::Task<> AttendanceRegularizeScreen::pickDay()
{
    if (m_days.isEmpty())
        co_return;
    QPointer<AttendanceRegularizeScreen> self(this);
    // The calendar gets its own copy of the dates, so a reload that replaces m_days while the
    // dialog is open does not touch the set being asked.
    QSet<QString> listed;
    for (const QJsonObject &day : m_days)
        listed.insert(day.value(QStringLiteral("date")).toString());
    DatePickOptions options;
    options.helpText = QStringLiteral("Pick the day to regularise");
    options.allowed = [listed](const QDate &d) {
        // Days are matched as text, so a record's date must be written exactly as yyyy-MM-dd. The
        // same form is handed to select(), which compares it with the records again.
        return listed.contains(d.toString(QStringLiteral("yyyy-MM-dd")));
    };
    auto picking = date_pick::pickDate(this, calendarOpening(), calendarFirst(), calendarLast(),
                                       std::move(options));
    const std::optional<QDate> picked = co_await std::move(picking);
    if (!self || !picked || !m_live->isLive())
        co_return;
    select(picked->toString(QStringLiteral("yyyy-MM-dd")));
}

QCoro::Task<> AttendanceRegularizeScreen::pickArrival()
{
    QPointer<AttendanceRegularizeScreen> self(this);
    const std::optional<QTime> picked = co_await time_picker::pickTime(
        this, m_arrival.value_or(QTime(9, 30)), QStringLiteral("What time did you arrive?"), false);
    if (!self || !picked)
        co_return;
    m_arrival = *picked;
    m_leave->markDirty();
    render();
}

QCoro::Task<> AttendanceRegularizeScreen::pickDeparture()
{
    QPointer<AttendanceRegularizeScreen> self(this);
    // Unlike the arrival, the starting time depends on the day and on the other field, so it is
    // worked out afresh at each opening.
    const std::optional<QTime> picked = co_await time_picker::pickTime(
        this, departureSeed(), QStringLiteral("What time did you leave?"), false);
    if (!self || !picked)
        co_return;
    m_departure = *picked;
    m_leave->markDirty();
    render();
}

namespace {

// The texts are taken by value so that the coroutine's frame owns them while the request is
// awaited. References could outlive the caller's strings. An exception from the service passes
// through to whoever awaits the task.
QCoro::Task<send::Outcome> sendClaim(QString date, QString checkIn, QString checkOut,
                                     QString reason, QString key)
{
    const QJsonObject reply =
        co_await HrmsService::submitAttendanceRegularization(date, checkIn, checkOut, reason, key);
    co_return send::Outcome::done(reply);
}

// Reports a plain success once the service call returns without throwing; the call's answer is not
// used.
QCoro::Task<send::Outcome> withdrawClaim(qint64 id)
{
    co_await HrmsService::cancelMissedCheckout(id);
    co_return send::Outcome::done();
}

} // namespace

// Checks the form, asks about a departure after midnight, then sends and reloads. submitFinished
// is emitted when that question is declined and when a send has ended; a call refused at the start
// or stopped by the form check ends without it.
QCoro::Task<> AttendanceRegularizeScreen::submit()
{
    // While the midnight question is open the guard is not busy yet, so m_askingNextDay is what
    // keeps a second click from starting another claim.
    if (isSending() || m_askingNextDay)
        co_return;
    QPointer<AttendanceRegularizeScreen> self(this);
    const QString problem = claims::regularizeError(m_selected.has_value(), m_arrival.has_value(),
                                                    m_departure.has_value(), m_reason->text());
    // An empty text means that the form is complete; the day and the two times are dereferenced
    // below on the strength of it.
    if (!problem.isEmpty()) {
        m_error = problem;
        render();
        co_return;
    }
    m_error.reset();
    // Copied now, because the waits below let other handlers run that may change the selection.
    const QString date = *m_selected;
    // A departure before the arrival is read as after midnight: the user says so first.
    if (*m_departure < *m_arrival) {
        const QLocale english(QLocale::English);
        // Used for the wording of the question only; the stamps that are sent are made by
        // claimStamps() from the claim's own day.
        const QDate next = QDate::fromString(date, Qt::ISODate).addDays(1);
        workforce_ui::ConfirmOptions ask;
        ask.title = QStringLiteral("Left after midnight?");
        ask.message = QStringLiteral("You left at %1, before you arrived at %2. The claim will "
                                     "show you leaving on %3, the next day.")
                          .arg(english.toString(*m_departure, QStringLiteral("h:mm AP")),
                               english.toString(*m_arrival, QStringLiteral("h:mm AP")),
                               english.toString(next, QStringLiteral("ddd d MMM")));
        ask.confirmLabel = QStringLiteral("Send as next day");
        ask.icon = QStringLiteral("schedule");
        m_askingNextDay = true;
        const bool nextDay = co_await workforce_ui::wfConfirm(this, ask);
        // The flag is a member, so the screen has to be known alive before it is put back.
        if (!self)
            co_return;
        m_askingNextDay = false;
        if (!nextDay) {
            emit submitFinished();
            co_return;
        }
    }
    const claims::ClaimStamps stamps =
        claims::claimStamps(QDate::fromString(date, Qt::ISODate), *m_arrival, *m_departure);
    // Trimmed before it enters both the fingerprint and the request, so a stray blank at the end
    // does not make a different claim.
    const QString reason = m_reason->text().trimmed();
    const QString checkIn = stamps.checkIn;
    const QString checkOut = stamps.checkOut;
    // This object is not what goes out; it only feeds the fingerprint. It has to carry the same
    // four values as the request below, so that claims differing in any of them get different
    // input.
    const QJsonObject body{{QStringLiteral("date"), date},
                           {QStringLiteral("check_in"), checkIn},
                           {QStringLiteral("check_out"), checkOut},
                           {QStringLiteral("reason"), reason}};
    // The step owns copies of the values. Each time the guard runs it, the same claim goes out
    // under the key the guard passes in, even if the form has changed by then.
    send::SendStep step = [date, checkIn, checkOut, reason](QString key) {
        return sendClaim(date, checkIn, checkOut, reason, key);
    };
    // Gives the guard a way to look up a claim for this date on the server, apart from sending
    // one.
    send::CheckStep check = [date]() { return attendance_checks::findRegularization(date); };
    const QByteArray bodyPrint = send::fingerprint(body);
    QCoro::Task<send::Outcome> running = m_send->run(bodyPrint, step, check);
    const send::Outcome outcome = co_await running;
    if (!self)
        co_return;
    if (outcome.ok()) {
        if (m_live->isLive()) {
            resetForm();
            render(); // the form empties now; the days stay on show while they reload
            workforce_ui::wfSnack(this, QStringLiteral("Sent for approval"));
            // Awaited before the signal below, so whoever waits for submitFinished finds the
            // reload already ended.
            co_await load();
            if (!self)
                co_return;
        }
    } else if (outcome.kind != send::Outcome::Kind::Ignored) {
        // Only the message is set: the day, the times and the reason stay, so the user can send
        // again without filling the form anew. An ignored run changes nothing, not even an earlier
        // message.
        m_error = outcome.message;
    }
    if (m_live->isLive())
        render();
    emit submitFinished();
}

// Takes back a request by its id. withdrawFinished follows a failed run as well as a good one, but
// only a success on a live screen shows the message and reloads.
QCoro::Task<> AttendanceRegularizeScreen::withdraw(qint64 id)
{
    QPointer<AttendanceRegularizeScreen> self(this);
    const QJsonObject body{{QStringLiteral("withdraw"), id}};
    // The guard's key is left unused, because the cancelling call takes nothing but the id.
    send::SendStep step = [id](QString) { return withdrawClaim(id); };
    send::CheckStep check = [id]() { return attendance_checks::findWithdrawn(id); };
    const QByteArray bodyPrint = send::fingerprint(body);
    QCoro::Task<send::Outcome> running = m_withdraw->run(bodyPrint, step, check);
    const send::Outcome outcome = co_await running;
    if (!self)
        co_return;
    if (outcome.ok() && m_live->isLive()) {
        workforce_ui::wfSnack(this, QStringLiteral("Request withdrawn"));
        co_await load();
        if (!self)
            co_return;
    }
    emit withdrawFinished();
}

// Takes the old page apart and builds a new one. The widgets that are kept must leave the old page
// before it is retired, or they would be deleted along with it as its children.
void AttendanceRegularizeScreen::render()
{
    // The reason field and its counter outlive the page they sit in.
    m_reason->setParent(this);
    // Both stay hidden on a page without a selected day; formCard() shows them again once a day is
    // open.
    m_reason->hide();
    m_reasonCounter->setParent(this);
    m_reasonCounter->hide();
    // The state block outlives the page it sits in.
    m_state->setParent(nullptr);
    state_holder::clear(m_body);
    retireWidget(m_page); // out of the tree now, deleted once its handlers ran

    QList<WfStat> stats;
    // Figures and lists appear only when the state block has content drawn; otherwise the page has
    // no counts and only the state block to show.
    if (state_holder::drawn(m_state)) {
        int needFix = 0;
        for (const QJsonObject &day : m_days)
            needFix += day.value(QStringLiteral("needs_fix")).toBool() ? 1 : 0;
        int pending = 0;
        for (const QJsonObject &r : m_requests)
            pending += r.value(QStringLiteral("status")).toString() == QLatin1String("PENDING");
        // The first figure is shown even at zero, the other two only above it. Three days of which
        // two need a fix, and four requests of which one is PENDING, give 2, 1 and 4.
        stats << WfStat{QString::number(needFix), QStringLiteral("need a fix"), {}};
        if (pending > 0)
            stats << WfStat{QString::number(pending), QStringLiteral("awaiting HR"),
                            QColor::fromRgba(kAwaitingTint)};
        if (!m_requests.isEmpty())
            stats << WfStat{QString::number(m_requests.size()), QStringLiteral("raised"), {}};
    }

    QWidget *body = nullptr;
    if (state_holder::drawn(m_state)) {
        auto *page = new QWidget;
        auto *outer = new QVBoxLayout(page);
        outer->setContentsMargins(16, 12, 16, 16);
        QWidget *form = formCard();
        QWidget *list = history();
        if (m_wide) {
            auto *row = new QHBoxLayout;
            row->setSpacing(16);
            // The form gets six parts of the width and the requests five. Aligning to the top
            // keeps the shorter column from being stretched to the height of the other.
            row->addWidget(form, 6, Qt::AlignTop);
            row->addWidget(list, 5, Qt::AlignTop);
            outer->addLayout(row);
        } else {
            outer->setSpacing(16);
            outer->addWidget(form);
            outer->addWidget(list);
        }
        outer->addStretch();
        body = state_page::scrolled(page);
        m_body->layout()->addWidget(body);
    }

    // Kept in m_page so that the next render() can retire it.
    m_page = claim_widgets::showPage(m_root, QStringLiteral("Regularize Attendance"),
                                     QStringLiteral("Tell HR the hours the clock did not record"), stats,
                                     m_state, !isLoading(), this, [this] { load(); });
}

// Builds one of three forms: a note when there are no days, the list of open days when none is
// selected, or the full claim fields for the selected day.
QWidget *AttendanceRegularizeScreen::formCard()
{
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    auto *heading = new QHBoxLayout;
    heading->addWidget(
        hr_look::iconLabel(QStringLiteral("fact_check"), 20, QColor::fromRgba(kRegularizeGreen)));
    heading->addWidget(hr_look::label(QStringLiteral("Fix a day the clock missed"), 15,
                                      hr_look::ink, theme::weightBold),
                       1);
    col->addLayout(heading);

    const QString maxAge = QString::number(m_maxAge);
    if (m_days.isEmpty()) {
        QLabel *nothing = hr_look::label(
            QStringLiteral("Nothing to regularise — every day in the last ") + maxAge +
                QStringLiteral(" days is either already fixed or waiting on HR."),
            13, hr_look::slate);
        nothing->setObjectName(QStringLiteral("formIntro"));
        nothing->setWordWrap(true);
        col->addWidget(nothing);
    } else {
        QLabel *intro = hr_look::label(
            QStringLiteral("Pick any day in the last ") + maxAge +
                QStringLiteral(" days — one you forgot to clock in or out on, or one the clock "
                               "got wrong — and tell us the times you actually worked. It goes "
                               "to HR for approval before it changes your attendance."),
            13, hr_look::slate);
        intro->setObjectName(QStringLiteral("formIntro"));
        intro->setWordWrap(true);
        col->addWidget(intro);

        const QJsonObject *day = selectedRecord();
        auto *calendar = new QPushButton(
            icons::icon(QStringLiteral("calendar_month"), hr_look::color(hr_look::brandBlue), 18),
            day ? claims::dayLabel(day->value(QStringLiteral("date")))
                : QStringLiteral("Pick a date from the calendar"));
        calendar->setObjectName(QStringLiteral("calendarButton"));
        workforce_ui::wfSecondaryButton(calendar, hr_look::color(hr_look::brandBlue));
        // Locked during a send, so the day shown in the form stays the one being claimed.
        calendar->setEnabled(!isSending());
        connect(calendar, &QPushButton::clicked, this, [this] { pickDay(); });
        col->addWidget(calendar);

        if (!day) {
            col->addWidget(openDaysList());
        } else {
            col->addWidget(whatIsMissing(*day));
            auto *times = new QHBoxLayout;
            times->setSpacing(10);
            times->addWidget(timeField(QStringLiteral("Clock in"), m_arrival,
                                       QStringLiteral("Pick the time you arrived"),
                                       QStringLiteral("arrivalField"), true));
            times->addWidget(timeField(QStringLiteral("Clock out"), m_departure,
                                       QStringLiteral("Pick the time you left"),
                                       QStringLiteral("departureField"), false));
            col->addLayout(times);
            col->addWidget(
                hr_look::label(QStringLiteral("Reason"), 12, hr_look::slate, theme::weightMedium));
            m_reason->setEnabled(!isSending());
            // render() hid the field explicitly, and a widget hidden that way stays hidden when
            // its parent is shown. The same holds for the counter.
            m_reason->show();
            col->addWidget(m_reason);
            m_reasonCounter->show();
            col->addWidget(m_reasonCounter, 0, Qt::AlignRight);
            if (m_error) {
                QWidget *err = claim_widgets::iconLine(QStringLiteral("error_outline"), *m_error,
                                                       QColor::fromRgba(kRegularizeRed));
                err->setObjectName(QStringLiteral("formError"));
                col->addWidget(err);
            }
            // A day recorded at both ends is worded as a correction. Only the label differs; both
            // wordings lead to submit().
            auto *send = new QPushButton(icons::icon(QStringLiteral("send"), Qt::white, 18),
                                         day->value(QStringLiteral("is_complete")).toBool()
                                             ? QStringLiteral("Send correction")
                                             : QStringLiteral("Send for approval"));
            send->setObjectName(QStringLiteral("sendButton"));
            workforce_ui::wfPrimaryButton(send);
            send->setEnabled(!isSending());
            if (isSending())
                claim_widgets::showBusy(send, Qt::white);
            connect(send, &QPushButton::clicked, this, [this] { submit(); });
            col->addWidget(send);
        }
    }
    // Errors of the form checks also show while no day is chosen.
    if (m_error && !selectedRecord()) {
        // With a selected day the message was already placed above the send button, so the page
        // holds one formError at most.
        QWidget *err = claim_widgets::iconLine(QStringLiteral("error_outline"), *m_error,
                                               QColor::fromRgba(kRegularizeRed));
        err->setObjectName(QStringLiteral("formError"));
        col->addWidget(err);
    }
    WfCard::Options options;
    options.accent = QColor::fromRgba(kRegularizeGreen);
    auto *card = new WfCard(content, options);
    card->setObjectName(QStringLiteral("formCard"));
    return card;
}

// Lists only the days that need a fix, in the order of m_days. When there are none, a note points
// to the calendar, which still offers the complete days.
QWidget *AttendanceRegularizeScreen::openDaysList()
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("openDays"));
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, 4, 0, 0);
    QList<QJsonObject> open;
    for (const QJsonObject &day : m_days)
        if (day.value(QStringLiteral("needs_fix")).toBool())
            open << day;
    col->addWidget(open.isEmpty() ? new WfSectionLabel(QStringLiteral("Nothing looks wrong"))
                                  : new WfSectionLabel(QStringLiteral("Days waiting on you"),
                                                       QString::number(open.size())));
    for (const QJsonObject &day : open)
        col->addWidget(openDayRow(day));
    if (open.isEmpty()) {
        QLabel *note = hr_look::label(
            QStringLiteral("Every day in the window is punched at both ends. You can still pick "
                           "one from the calendar if the recorded times are wrong."),
            12.5, hr_look::slate);
        note->setObjectName(QStringLiteral("openDaysNote"));
        note->setWordWrap(true);
        col->addWidget(note);
    }
    return box;
}

QWidget *AttendanceRegularizeScreen::openDayRow(const QJsonObject &day)
{
    const claims::DayKind kind = claims::dayKind(day);
    const QColor color = claims::dayKindColor(kind);
    const QString in = claims::istClock(day.value(QStringLiteral("check_in")));
    QString line;
    // The three kinds are named without a default, so a new DayKind would leave the text empty
    // both here and in whatIsMissing().
    switch (kind) {
    case claims::DayKind::NothingRecorded:
        line = QStringLiteral("No clock-in or clock-out recorded");
        break;
    case claims::DayKind::Correction:
        line = in + QStringLiteral(" → ") +
               claims::istClock(day.value(QStringLiteral("check_out"))) +
               QStringLiteral(" — change if wrong");
        break;
    case claims::DayKind::ClockOutMissing:
        line = QStringLiteral("Clocked in at ") + in + QStringLiteral(" — no clock-out");
        break;
    }
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(6, 4, 6, 4);
    row->addWidget(hr_look::iconLabel(claims::dayKindIcon(kind), 20, color));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(hr_look::label(claims::dayLabel(day.value(QStringLiteral("date"))), 13,
                                    hr_look::ink, theme::weightSemiBold));
    texts->addWidget(hr_look::label(line, 12, color));
    row->addLayout(texts, 1);
    // Lets clicks pass through the labels to the button that holds them.
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPushButton *button = flatRowButton(content);
    button->setObjectName(QStringLiteral("openDayRow"));
    button->setProperty("date", day.value(QStringLiteral("date")).toString());
    button->setEnabled(!isSending());
    // The click handler keeps its own copy of the date, because the record belongs to a list that
    // is gone once openDaysList() returns.
    const QString date = day.value(QStringLiteral("date")).toString();
    connect(button, &QPushButton::clicked, this, [this, date] { select(date); });
    return button;
}

// Explains above the time fields what the clock has for the day. A day-off label takes precedence
// over the kind of day: a complete day labelled Sunday reads "Sunday — recorded …", an incomplete
// one asks to send only if work was done.
QWidget *AttendanceRegularizeScreen::whatIsMissing(const QJsonObject &day)
{
    const claims::DayKind kind = claims::dayKind(day);
    const QString in = claims::istClock(day.value(QStringLiteral("check_in")));
    const QString out = claims::istClock(day.value(QStringLiteral("check_out")));
    const QString dayOff = day.value(QStringLiteral("day_off_label")).toString();
    QWidget *box = nullptr;
    if (!dayOff.isEmpty()) {
        const QString text =
            day.value(QStringLiteral("is_complete")).toBool()
                ? dayOff + QStringLiteral(" — recorded ") + in + QStringLiteral(" → ") + out +
                      QStringLiteral(". Change the times that are wrong.")
                : dayOff + QStringLiteral(". Only send this if you actually worked — enter the "
                                          "hours and HR will decide.");
        box = claim_widgets::tintedBox(QStringLiteral("weekend"), text,
                                       hr_look::color(hr_look::slate));
    } else {
        QString text;
        switch (kind) {
        case claims::DayKind::NothingRecorded:
            text = QStringLiteral("Nothing was recorded for this day — enter both times.");
            break;
        case claims::DayKind::Correction:
            text = QStringLiteral("Recorded ") + in + QStringLiteral(" → ") + out +
                   QStringLiteral(". Change the times that are wrong.");
            break;
        case claims::DayKind::ClockOutMissing:
            text = QStringLiteral("Clocked in at ") + in +
                   QStringLiteral(". Only the clock-out is missing.");
            break;
        }
        box = claim_widgets::tintedBox(claims::dayKindIcon(kind), text, claims::dayKindColor(kind));
    }
    box->setObjectName(QStringLiteral("whatIsMissing"));
    return box;
}

// One labelled time button. An empty time shows the placeholder in grey, a set one the clock text
// in ink; the last argument decides which picker a click opens.
QWidget *AttendanceRegularizeScreen::timeField(const QString &label,
                                               const std::optional<QTime> &time,
                                               const QString &placeholder, const QString &name,
                                               bool arrival)
{
    auto *box = new QWidget;
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    col->addWidget(hr_look::label(label, 12, hr_look::slate, theme::weightMedium));
    auto *button = new QPushButton(time ? clock12(*time) : placeholder);
    button->setObjectName(name);
    // The numbers follow the order of the arguments, not their place in the text: %1 is the
    // border, %2 the text colour and %3 the background.
    button->setStyleSheet(QStringLiteral("QPushButton{text-align:left;padding:8px 10px;"
                                         "background:%3;border:1px solid %1;border-radius:10px;"
                                         "color:%2;font-weight:400;}")
                              .arg(hr_look::color(hr_look::line).name(),
                                   hr_look::color(time ? hr_look::ink : hr_look::greyText).name(),
                                   hr_look::color(hr_look::page).name()));
    button->setEnabled(!isSending());
    connect(button, &QPushButton::clicked, this, [this, arrival] {
        if (arrival)
            pickArrival();
        else
            pickDeparture();
    });
    col->addWidget(button);
    return box;
}

// Shows the requests in the order load() sorted them; the number in the heading counts all of
// them, whatever their status.
QWidget *AttendanceRegularizeScreen::history()
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("requestList"));
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    col->addWidget(
        new WfSectionLabel(QStringLiteral("My requests"), QString::number(m_requests.size())));
    if (m_requests.isEmpty()) {
        auto *content = new QWidget;
        auto *row = new QHBoxLayout(content);
        row->addWidget(
            hr_look::iconLabel(QStringLiteral("inbox"), 22, hr_look::color(hr_look::muted)));
        QLabel *text = hr_look::label(
            QStringLiteral("Nothing raised yet. Anything you send from here shows up in this list "
                           "until HR decides on it."),
            12.5, hr_look::slate);
        text->setWordWrap(true);
        row->addWidget(text, 1);
        auto *card = new WfCard(content, WfCard::Options{});
        card->setObjectName(QStringLiteral("noRequests"));
        col->addWidget(card);
    }
    for (const QJsonObject &request : m_requests)
        col->addWidget(requestCard(request));
    return box;
}

QWidget *AttendanceRegularizeScreen::requestCard(const QJsonObject &request)
{
    const QString status = request.value(QStringLiteral("status")).toString();
    // Used for the pill and for the card's accent, so the two agree.
    const QColor color = claims::statusColor(status);
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    auto *head = new QHBoxLayout;
    head->addWidget(hr_look::label(claims::dayLabel(request.value(QStringLiteral("date"))), 13.5,
                                   hr_look::ink, theme::weightSemiBold),
                    1);
    head->addWidget(new WfPill(claims::statusLabel(status), color, {}, true));
    col->addLayout(head);
    QWidget *line = claim_widgets::iconLine(
        request.value(QStringLiteral("is_full_day_claim")).toBool() ? QStringLiteral("event_busy")
                                                                    : QStringLiteral("logout"),
        claims::claimLine(request), hr_look::color(hr_look::slateDark));
    line->setObjectName(QStringLiteral("requestLine"));
    col->addWidget(line);
    const QString reason = request.value(QStringLiteral("reason")).toString();
    if (!reason.isEmpty()) {
        QLabel *r = hr_look::label(reason, 12.5, hr_look::slate);
        r->setWordWrap(true);
        col->addWidget(r);
    }
    // Only an approved request tells what was applied; the decision note below depends on its own
    // presence instead and can go with another status.
    if (status == QLatin1String("APPROVED")) {
        QWidget *outcome =
            claim_widgets::iconLine(QStringLiteral("check_circle"), claims::appliedOutcome(request),
                                    QColor::fromRgba(kRegularizeGreen));
        outcome->setObjectName(QStringLiteral("requestOutcome"));
        col->addWidget(outcome);
    }
    if (const auto note = claims::decisionNote(request)) {
        QLabel *n = hr_look::label(*note, 12, hr_look::slateDark);
        n->setWordWrap(true);
        col->addWidget(n);
    }
    // Withdrawing is offered only while a request is pending.
    if (status == QLatin1String("PENDING")) {
        auto *withdrawButton = new QPushButton(
            icons::icon(QStringLiteral("undo"), hr_look::color(hr_look::brandBlue), 16),
            QStringLiteral("Withdraw"));
        withdrawButton->setObjectName(QStringLiteral("withdrawButton"));
        withdrawButton->setFlat(true);
        // toInteger() gives 0 for a value that is no whole number; load() keeps only requests that
        // carry an id. The number is copied into the handler, so the click does not depend on the
        // record.
        const qint64 id = request.value(QStringLiteral("id")).toInteger();
        connect(withdrawButton, &QPushButton::clicked, this, [this, id] { withdraw(id); });
        col->addWidget(withdrawButton, 0, Qt::AlignLeft);
    }
    WfCard::Options options;
    options.accent = color;
    auto *card = new WfCard(content, options);
    card->setObjectName(QStringLiteral("requestCard"));
    return card;
}
