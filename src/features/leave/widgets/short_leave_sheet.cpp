/*
 * Runs the short-leave form: kind, date, length and reason are held as state, and refresh() copies
 * that state to the widgets. Clicks go through the setters, which mark the form dirty, change a
 * field and refresh. load() brings in the days off while the form is already usable, and a picked
 * date asks for the holidays of its own year. submit() waits for those holidays, checks the input,
 * then sends through the base class's guard with a lookup that can tell after a time-out whether
 * the request arrived. Coroutines that touch the sheet after a wait first make sure it still
 * exists.
 */
#include "features/leave/widgets/short_leave_sheet.h"

#include "core/async.h"
#include "core/send/send_guard.h"
#include "core/widgets/date_pick_dialog.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/leave_guard.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/leave/models/leave_calendar.h"
#include "features/leave/models/leave_visuals.h"
#include "features/leave/widgets/leave_sheet_parts.h"
#include "features/leave/widgets/workforce_send.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using leave_sheet::Tone;

namespace {

// These codes are sent as the kind and also form the button names. The initial m_kind in the
// header must spell the first one identically, or no kind would be checked at the start.
const QString kShortLate = QStringLiteral("LATE_ARRIVAL");
const QString kShortEarly = QStringLiteral("EARLY_DEPARTURE");
// With today at 10 March, the picker starts at 3 March.
constexpr int kEarliestDaysBackShort = 7;
const QDate kLatestShortPick(2100, 1, 1);

} // namespace

// The same list makes the chips and limits setMinutes(). The initial 60 has to stay in it for a
// chip to be checked at the start, and its largest value, 120, is what the fixed "Up to 2 hr
// allowed." text tells.
const QList<int> &ShortLeaveSheet::lengths()
{
    static const QList<int> all{15, 30, 45, 60, 90, 120};
    return all;
}

ShortLeaveSheet::ShortLeaveSheet(QWidget *parent)
    : LeaveRequestSheet(QStringLiteral("shortLeaveSheet"), parent)
{
    QVBoxLayout *column = leave_sheet::frame(this, QStringLiteral("Short Leave"));
    auto *intro = leave_sheet::note(QStringLiteral("shortLeaveIntro"), Tone::Plain);
    intro->setText(QStringLiteral("Emergency use only. Doesn't touch your leave balance."));
    intro->show();
    column->addWidget(intro);

    auto *kinds = new QHBoxLayout;
    kinds->setSpacing(6);
    // A button group is exclusive by default, which refresh() relies on to clear the previous
    // choice.
    m_kinds = new QButtonGroup(this);
    for (const auto &[code, text] :
         QList<std::pair<QString, QString>>{{kShortLate, QStringLiteral("Arrive late")},
                                            {kShortEarly, QStringLiteral("Leave early")}}) {
        // refresh() finds the button of the current kind by this name, for example
        // kind_LATE_ARRIVAL.
        QPushButton *b = leave_sheet::choiceButton(QStringLiteral("kind_") + code, text);
        m_kinds->addButton(b);
        kinds->addWidget(b, 1);
        connect(b, &QPushButton::clicked, this, [this, code] { setKind(code); });
    }
    column->addLayout(kinds);

    column->addWidget(leave_sheet::caption(QStringLiteral("Date")));
    m_dateField = leave_sheet::dateField(QStringLiteral("shortLeaveDate"));
    connect(m_dateField, &QPushButton::clicked, this, [this] { detach(choose()); });
    column->addWidget(m_dateField);
    m_dayOffLine = leave_sheet::note(QStringLiteral("dayOffLine"), Tone::Red);
    m_dayOffLine->setText(QStringLiteral("That date is a weekly off or holiday."));
    column->addWidget(m_dayOffLine);
    // Holidays that failed to load: the failure and Retry, never a date passed as no holiday.
    m_holidaysFailure = new ErrorRetryBlock(ErrorRetryBlock::Style::Compact, QString(), this);
    m_holidaysFailure->setObjectName(QStringLiteral("shortHolidaysFailure"));
    m_holidaysFailure->hide();
    connect(m_holidaysFailure, &ErrorRetryBlock::retryRequested, this,
            [this] { detach(ensureHolidays()); });
    column->addWidget(m_holidaysFailure);
    m_weekOffFailureLine = new ErrorRetryBlock(ErrorRetryBlock::Style::Compact, QString(), this);
    m_weekOffFailureLine->setObjectName(QStringLiteral("shortWeekOffFailure"));
    m_weekOffFailureLine->hide();
    connect(m_weekOffFailureLine, &ErrorRetryBlock::retryRequested, this, [this] {
        // A click while the weekly off is already loading is ignored, so two loads do not overlap.
        if (!m_weekOffLoading)
            detach(loadWeekOff());
    });
    column->addWidget(m_weekOffFailureLine);

    m_lengthCaption = leave_sheet::caption({});
    m_lengthCaption->setObjectName(QStringLiteral("lengthCaption"));
    column->addWidget(m_lengthCaption);
    auto *chips = new QHBoxLayout;
    chips->setSpacing(6);
    m_lengths = new QButtonGroup(this);
    for (int length : lengths()) {
        QPushButton *b = leave_sheet::choiceButton(QStringLiteral("length_%1").arg(length),
                                                   leave_visuals::shortLeaveLength(length));
        // The length doubles as the button's id, so the 90 minute chip has id 90 and refresh() can
        // compare it with m_minutes.
        m_lengths->addButton(b, length);
        chips->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, length] { setMinutes(length); });
    }
    chips->addStretch();
    column->addLayout(chips);
    auto *allowed = leave_sheet::note(QStringLiteral("lengthLimit"), Tone::Plain);
    allowed->setText(QStringLiteral("Up to 2 hr allowed."));
    allowed->show();
    column->addWidget(allowed);

    column->addWidget(leave_sheet::caption(QStringLiteral("Reason")));
    m_reason = leave_sheet::reasonField(QStringLiteral("shortLeaveReason"),
                                        QStringLiteral("What's the emergency?"));
    column->addWidget(m_reason);
    addSubmitRow(column, QStringLiteral("shortLeaveError"));
    // The guard's messages land in the sheet's own error line, where the next submit() replaces or
    // clears them.
    guardSends(QStringLiteral("the short leave request"),
               [this](const QString &text, send::SendGuard::Tone) {
                   m_error = text;
                   refresh();
               });
    // Comes last because it writes to widgets made in the steps above, the error line and submit
    // button included.
    refresh();
}

namespace {

// Parameters are taken by value so that the coroutine's frame owns them while the request is under
// way.
QCoro::Task<send::Outcome> slApply(QString date, QString kind, int minutes, QString reason)
{
    const QJsonObject answer = co_await HrmsService::applyShortLeave(date, kind, minutes, reason);
    const send::Outcome outcome = send::Outcome::done(answer);
    co_return outcome;
}

// After a time-out: whether the own short leaves now hold one of that date and kind.
QCoro::Task<send::CheckResult> slFindApplied(QString date, QString kind)
{
    // A standing short leave of 30 minutes on the same date and of the same kind also counts as
    // found when 60 were asked for.
    const workforce_send::Match match = leave_sheet::isOwnShortLeave(date, kind);
    const QJsonArray mine = co_await HrmsService::fetchMyShortLeaves();
    const send::CheckResult verdict = workforce_send::findIn(mine, match);
    co_return verdict;
}

} // namespace

// No date is not a day off. The answer rests on what has loaded so far, which is why submit()
// awaits the holidays before asking.
bool ShortLeaveSheet::isDayOff() const
{
    return m_date.isValid() && (leave_calendar::isWeekOff(m_date, m_weekOffDay) ||
                                m_holidays->keys().contains(leave_calendar::dayKey(m_date)));
}

// Safe to repeat at any time: setChecked() does not emit clicked, so the setters are not called
// back from here.
void ShortLeaveSheet::refresh()
{
    for (QAbstractButton *b : m_kinds->buttons())
        b->setChecked(b->objectName() == QStringLiteral("kind_") + m_kind);
    for (QAbstractButton *b : m_lengths->buttons())
        b->setChecked(m_lengths->id(b) == m_minutes);
    m_dateField->setText(leave_sheet::dateFieldText(m_date));
    m_dayOffLine->setVisible(isDayOff());
    const QString holidays = m_holidays->failure();
    // The message is replaced only when there is one; without a failure the block is just hidden.
    if (!holidays.isEmpty())
        m_holidaysFailure->setMessage(QStringLiteral("Holidays could not be loaded: ") + holidays);
    m_holidaysFailure->setVisible(!holidays.isEmpty());
    if (!m_weekOffFailure.isEmpty())
        m_weekOffFailureLine->setMessage(QStringLiteral("Weekly off could not be loaded: ") +
                                         m_weekOffFailure);
    m_weekOffFailureLine->setVisible(!m_weekOffFailure.isEmpty());
    m_lengthCaption->setText(m_kind == kShortLate ? QStringLiteral("Arriving late by")
                                                  : QStringLiteral("Leaving early by"));
    m_errorLine->setVisible(!m_error.isEmpty());
    m_errorLine->setText(m_error);
    leave_sheet::setSubmitting(m_submit, isSubmitting());
}

QCoro::Task<> ShortLeaveSheet::load()
{
    QCoro::Task<bool> loading = loadDaysOff();
    const bool alive = co_await std::move(loading);
    // False means the sheet was destroyed during the wait, so no member may be touched from here
    // on.
    if (!alive)
        co_return;
    refresh();
    // Emitted after the refresh, so listeners find the form already showing the loaded state.
    emit loaded();
}

QCoro::Task<> ShortLeaveSheet::ensureHolidays()
{
    // This year's holidays, and those of the chosen date's year.
    QList<int> years{leave_sheet::today().year()};
    if (m_date.isValid())
        years.append(m_date.year());
    co_await m_holidays->ensure(years);
}

QCoro::Task<> ShortLeaveSheet::choose()
{
    // The sheet can go away while the picker is open; self tells that afterwards.
    QPointer<ShortLeaveSheet> self(this);
    const QDate today = leave_sheet::today();
    const QDate initial = m_date.isValid() ? m_date : today;
    const QDate first = today.addDays(-kEarliestDaysBackShort);
    const QString help = QStringLiteral("Date");
    auto picking = date_pick::pickDate(this, initial, first, kLatestShortPick, {help, {}});
    const std::optional<QDate> picked = co_await std::move(picking);
    // A cancelled picker returns no date, which leaves the earlier one and the dirty mark as they
    // were.
    if (self && picked)
        pickDate(*picked);
}

// Shows the new date at once and fetches its year's holidays in the background. The earliest and
// latest limits belong to the picker in choose(), not to this method.
void ShortLeaveSheet::pickDate(const QDate &date)
{
    m_leave->markDirty();
    m_date = date;
    refresh();
    detach(ensureHolidays());
}

void ShortLeaveSheet::setKind(const QString &kind)
{
    m_leave->markDirty();
    // An unknown code keeps the current kind, and the refresh below puts the buttons back in line
    // with it.
    if (kind == kShortLate || kind == kShortEarly)
        m_kind = kind;
    refresh();
}

void ShortLeaveSheet::setMinutes(int minutes)
{
    m_leave->markDirty();
    // setMinutes(50) leaves a current 60 in place, because 50 is not offered.
    if (lengths().contains(minutes))
        m_minutes = minutes;
    refresh();
}

// Each wait is followed by a check before the form is read or changed again.
QCoro::Task<> ShortLeaveSheet::submit()
{
    if (isSubmitting())
        co_return;
    QPointer<ShortLeaveSheet> self(this);
    co_await ensureHolidays();
    // Asked again because a second click during the holiday load passes the first check as well;
    // whichever call resumes after a send has begun stops here.
    if (!self || isSubmitting())
        co_return;
    // The first unmet condition gives the message, in the order date, day off, reason; a reason of
    // blanks counts as empty.
    if (!m_date.isValid())
        m_error = QStringLiteral("Pick the date.");
    else if (isDayOff())
        m_error = QStringLiteral("That date is a weekly off or holiday.");
    else if (m_reason->toPlainText().trimmed().isEmpty())
        m_error = QStringLiteral("Short leave is for emergencies — give a reason.");
    else
        m_error.clear();
    if (!m_error.isEmpty()) {
        refresh();
        co_return;
    }
    // Copies of the form's values, so that the body, the send and the check after a time-out agree
    // even if the form changes meanwhile.
    const QString date = leave_calendar::dayKey(m_date);
    const QString kind = m_kind;
    const int minutes = m_minutes;
    const QString reason = m_reason->toPlainText().trimmed();
    const QJsonObject body{{QStringLiteral("date"), date},
                           {QStringLiteral("kind"), kind},
                           {QStringLiteral("minutes"), minutes},
                           {QStringLiteral("reason"), reason}};
    const send::SendStep step = [date, kind, minutes, reason](QString) {
        return workforce_send::caught(slApply(date, kind, minutes, reason));
    };
    const send::CheckStep check = [date, kind]() { return workforce_send::caught(slFindApplied(date, kind)); };
    QCoro::Task<bool> sending = sendRequest(body, step, check);
    const bool sent = co_await std::move(sending);
    // Covers a failed send, whose message is already in m_error, and a sheet that is gone, so
    // nothing is touched here.
    if (!sent)
        co_return;
    m_error.clear();
    // Closes the host with true, which open() returns to whoever showed the sheet.
    finishSent();
}

namespace apply_short_leave_sheet {

QCoro::Task<bool> showApplyShortLeaveSheet(QWidget *context)
{
    // Created without a parent because open() takes it over, or deletes it when context is null.
    auto *sheet = new ShortLeaveSheet;
    const std::function<QCoro::Task<>()> load = [sheet] { return sheet->load(); };
    co_return co_await leave_sheet::open(context, sheet, load);
}

} // namespace apply_short_leave_sheet
