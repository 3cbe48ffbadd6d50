/*
 * Asks the employee about forgotten check-outs and sends each answer through HrmsService.
 * promptIfAny fetches the days and hands them to askAll, which shows one dialog per day and goes
 * on only while each one closes with Sent. Inside a dialog, pickTime fills m_chosen, and submit
 * validates the input, builds the check-out stamp and runs the request through m_guard. The Later
 * button and reject both close by way of m_leave. A dialog or its context can be destroyed while a
 * coroutine is suspended, so QPointers are tested after the waits.
 */
#include "features/attendance/widgets/missed_checkout_dialog.h"

#include "core/send/send_guard.h"
#include "core/utils/date_utils.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/time_picker_dialog.h"
#include "features/attendance/services/attendance_checks.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

namespace {

// Compared with QString::size, which counts UTF-16 units, so an emoji outside the basic plane uses
// two of the 255.
constexpr int kMissedReasonMax = 255;
constexpr int kMissedDialogWidth = 440;
constexpr QRgb kMissedSendGreen = 0xFF00B853;

} // namespace

MissedCheckoutDialog::MissedCheckoutDialog(const QJsonObject &day, QWidget *parent)
    : QDialog(parent), m_day(day)
{
    setObjectName(QStringLiteral("missedCheckoutDialog"));
    setFixedWidth(kMissedDialogWidth);
    // Only hour and minute are kept below: a suggestion of 18:42:37 becomes 18:42. An invalid
    // value leaves m_suggestion empty.
    const QDateTime suggested = date_utils::toIst(
        date_utils::reportDateValue(day.value(QStringLiteral("suggested_check_out"))));
    if (suggested.isValid())
        m_suggestion = QTime(suggested.time().hour(), suggested.time().minute());

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 22, 24, 16);
    column->setSpacing(12);
    column->addWidget(hr_look::label(QStringLiteral("You didn't check out"), 17, hr_look::ink,
                                     theme::weightBold));
    // date() reads m_day, which the initialiser list has already filled. The English locale is
    // fixed so that the day name matches the English sentence around it on any system.
    const QString dayText =
        QLocale(QLocale::English).toString(date(), QStringLiteral("dddd, d MMM"));
    auto *line =
        hr_look::label(QStringLiteral("On ") + dayText + QStringLiteral(" you checked in at ") +
                           date_utils::formatIst(day.value(QStringLiteral("check_in")),
                                                 QStringLiteral("hh:mm a")) +
                           QStringLiteral(" but never checked out."),
                       13.5, hr_look::ink);
    line->setObjectName(QStringLiteral("missedCheckoutLine"));
    line->setWordWrap(true);
    column->addWidget(line);
    auto *note = hr_look::label(QStringLiteral("Tell us when you left. HR has to approve it before "
                                               "it goes on your attendance."),
                                12.5, hr_look::slate);
    note->setWordWrap(true);
    column->addWidget(note);

    m_timeButton = new QPushButton;
    m_timeButton->setObjectName(QStringLiteral("missedTimeButton"));
    workforce_ui::wfSecondaryButton(m_timeButton, hr_look::color(hr_look::brandBlue));
    // A QCoro task starts running at once and goes on after its Task object is destroyed, so
    // dropping t when the lambda ends does not cancel the picker.
    connect(m_timeButton, &QPushButton::clicked, this, [this] { QCoro::Task<> t = pickTime(); });
    column->addWidget(m_timeButton);

    column->addWidget(hr_look::label(QStringLiteral("Why didn't you check out?"), 12.5,
                                     hr_look::slate, theme::weightSemiBold));
    m_reason = new QPlainTextEdit;
    m_reason->setObjectName(QStringLiteral("missedReason"));
    m_reason->setPlaceholderText(QStringLiteral("e.g. Phone died, was at a client site…"));
    m_reason->setStyleSheet(hr_look::fieldSheet(QStringLiteral("QPlainTextEdit")));
    m_reason->setFixedHeight(64);
    m_reason->setTabChangesFocus(true);
    // Cutting the text with setPlainText emits textChanged again, so the nested call updates the
    // counter and the outer one returns. Pasting 300 characters leaves 255 and shows "255/255".
    // m_counter is created after this connect, so nothing may change the text in between.
    connect(m_reason, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = m_reason->toPlainText();
        if (text.size() > kMissedReasonMax) {
            m_reason->setPlainText(text.left(kMissedReasonMax));
            // setPlainText puts the cursor at the start; without this move, further typing would
            // land before the existing text.
            m_reason->moveCursor(QTextCursor::End);
            return;
        }
        m_counter->setText(QStringLiteral("%1/%2").arg(text.size()).arg(kMissedReasonMax));
    });
    column->addWidget(m_reason);
    m_counter = hr_look::label(QStringLiteral("0/%1").arg(kMissedReasonMax), 11, hr_look::muted);
    m_counter->setAlignment(Qt::AlignRight);
    column->addWidget(m_counter);

    m_error = hr_look::label(QString(), 12.5, hr_look::danger);
    m_error->setObjectName(QStringLiteral("missedError"));
    m_error->setWordWrap(true);
    m_error->hide();
    column->addWidget(m_error);

    auto *actions = new QHBoxLayout;
    actions->addStretch();
    m_later = new QPushButton(QStringLiteral("Later"));
    m_later->setObjectName(QStringLiteral("missedLater"));
    m_later->setStyleSheet(hr_look::textButtonSheet(hr_look::color(hr_look::slate)));
    // m_leave is assigned at the end of the constructor, which works because the lambda reads the
    // member only on a click.
    connect(m_later, &QPushButton::clicked, this,
            [this] { m_leave->leave([this] { done(Later); }); });
    actions->addWidget(m_later);
    m_send = new QPushButton;
    m_send->setObjectName(QStringLiteral("missedSend"));
    workforce_ui::wfPrimaryButton(m_send, QColor::fromRgba(kMissedSendGreen));
    connect(m_send, &QPushButton::clicked, this, [this] { QCoro::Task<> t = submit(); });
    actions->addWidget(m_send);
    column->addLayout(actions);

    // Built after the controls, because addControls takes their pointers. The guard's own error
    // display is turned off and its messages go to setError, so they appear in the same label as
    // the validation errors.
    m_guard =
        new send::SendGuard(this, {QStringLiteral("the explanation"), QStringLiteral("sent")});
    m_guard->addControls({m_timeButton, m_reason, m_later, m_send});
    m_guard->setShowsErrors(false);
    m_guard->setNotifier([this](const QString &text, send::SendGuard::Tone) { setError(text); });
    connect(m_guard, &send::SendGuard::busyChanged, this, [this] { refresh(); });
    m_leave = new LeaveGuard(this);
    // Gives m_timeButton and m_send their first texts; both were created without one.
    refresh();
}

bool MissedCheckoutDialog::isSending() const
{
    return m_guard && m_guard->isBusy();
}

void MissedCheckoutDialog::reject()
{
    // Escape and the window's close button both arrive here through QDialog. Ignoring them while
    // sending keeps the dialog open to show the outcome.
    if (isSending())
        return;
    // The callback names the base class; a plain reject() would enter this override again and
    // never close.
    m_leave->leave([this] { QDialog::reject(); });
}

QDate MissedCheckoutDialog::date() const
{
    // The first ten characters are the date part, so "2024-03-05T00:00:00" is read as 2024-03-05.
    // Absent or malformed text gives an invalid QDate.
    return QDate::fromString(m_day.value(QStringLiteral("date")).toString().left(10), Qt::ISODate);
}

QString MissedCheckoutDialog::errorText() const
{
    // isHidden reports the label's own hidden flag. isVisible would also be false whenever the
    // dialog itself is not shown, and the error would be lost.
    return m_error->isHidden() ? QString() : m_error->text();
}

void MissedCheckoutDialog::setError(const QString &error)
{
    m_error->setText(error);
    m_error->setVisible(!error.isEmpty());
}

void MissedCheckoutDialog::refresh()
{
    m_timeButton->setText(
        m_chosen ? QStringLiteral("Left at ") +
                       QLocale(QLocale::English).toString(*m_chosen, QStringLiteral("h:mm AP"))
                 : QStringLiteral("Pick the time you left"));
    m_send->setText(isSending() ? QStringLiteral("Sending…") : QStringLiteral("Send to HR"));
}

QString MissedCheckoutDialog::checkOutStamp(const QJsonObject &day, const QTime &time)
{
    // Repeats the parsing of date() because this method is static and has no m_day.
    const QDate date =
        QDate::fromString(day.value(QStringLiteral("date")).toString().left(10), Qt::ISODate);
    const QString sameDay = date_utils::istIsoAt(date, time.hour(), time.minute());
    const QDateTime in = date_utils::reportDateValue(day.value(QStringLiteral("check_in")));
    const QDateTime out = date_utils::parseMoment(sameDay);
    // With a check-in on 5 March at 22:00 and a time of 01:30, the same-day stamp lies before the
    // check-in, so the result is 6 March at 01:30. A time equal to the check-in stays on the same
    // day. If either moment is invalid, the comparison is skipped and the day's own date is used.
    if (in.isValid() && out.isValid() && out < in)
        return date_utils::istIsoAt(date.addDays(1), time.hour(), time.minute());
    return sameDay;
}

QCoro::Task<> MissedCheckoutDialog::pickTime()
{
    QPointer<MissedCheckoutDialog> self(this);
    // An earlier pick wins over the suggestion, and 18:00 is used when there is neither.
    const QTime initial = m_chosen.value_or(m_suggestion.value_or(QTime(18, 0)));
    const std::optional<QTime> picked = co_await time_picker::pickTime(
        this, initial, QStringLiteral("What time did you leave?"), false);
    // self is tested first because the members below belong to a dialog that may be gone. A
    // cancelled picker keeps the earlier m_chosen.
    if (!self || !picked)
        co_return;
    m_chosen = *picked;
    m_leave->markDirty();
    refresh();
}

namespace {

// The parameters are taken by value so that they live in the coroutine frame; references could
// dangle once the call is suspended. An exception from the service is not caught here and passes
// to the awaiting code.
QCoro::Task<send::Outcome> explain(QString date, QString checkOut, QString reason, QString key)
{
    const QJsonObject reply =
        co_await HrmsService::explainMissedCheckout(date, checkOut, reason, key);
    co_return send::Outcome::done(reply);
}

} // namespace

QCoro::Task<> MissedCheckoutDialog::submit()
{
    if (isSending())
        co_return;
    if (!m_chosen) {
        setError(QStringLiteral("Pick the time you left."));
        co_return;
    }
    // Trimming makes a reason of blanks or line breaks count as empty.
    const QString reason = m_reason->toPlainText().trimmed();
    if (reason.isEmpty()) {
        setError(QStringLiteral("Tell us why you didn't check out."));
        co_return;
    }
    // Clears the message of an earlier attempt before the new one starts.
    setError(QString());
    QPointer<MissedCheckoutDialog> self(this);
    const QString dateText = m_day.value(QStringLiteral("date")).toString();
    const QString checkOut = checkOutStamp(m_day, *m_chosen);
    // Serves only as input for the fingerprint. explain passes the same three values to the
    // service, so a value added to the request belongs here too.
    const QJsonObject body{{QStringLiteral("date"), dateText},
                           {QStringLiteral("check_out"), checkOut},
                           {QStringLiteral("reason"), reason}};
    // The lambdas copy their strings and do not capture this, so they stay usable if the dialog is
    // destroyed during the run.
    send::SendStep step = [dateText, checkOut, reason](QString key) {
        return explain(dateText, checkOut, reason, key);
    };
    send::CheckStep check = [dateText]() { return attendance_checks::findExplainedDay(dateText); };
    const QByteArray bodyPrint = send::fingerprint(body);
    QCoro::Task<send::Outcome> running = m_guard->run(bodyPrint, step, check);
    const send::Outcome outcome = co_await running;
    if (!self)
        co_return;
    if (outcome.ok()) {
        // The input counts as saved before the dialog closes. A dialog that is already hidden is
        // not closed again, so it emits no second finished signal.
        m_leave->markClean();
        if (isVisible())
            done(Sent);
        co_return;
    }
    // An Ignored outcome shows nothing, and the label stays as cleared above.
    if (outcome.kind != send::Outcome::Kind::Ignored)
        setError(outcome.message);
}

QCoro::Task<bool> MissedCheckoutDialog::promptIfAny(QWidget *context)
{
    QPointer<QWidget> ctx(context);
    QJsonArray days;
    try {
        const QJsonObject answer = co_await HrmsService::fetchMyMissedCheckouts();
        days = answer.value(QStringLiteral("days")).toArray();
    } catch (...) {
        co_return false;
    }
    // The fetch may have taken a while, so the context is tested only now: it can have been
    // destroyed or hidden in the meantime.
    if (days.isEmpty() || !ctx || !ctx->isVisible())
        co_return false;
    co_return co_await askAll(ctx, days);
}

// days is a copy because the loop is suspended at each dialog, when a caller's array might no
// longer exist.
QCoro::Task<bool> MissedCheckoutDialog::askAll(QWidget *context, QJsonArray days)
{
    QPointer<QWidget> ctx(context);
    bool anySent = false;
    for (const QJsonValue &value : days) {
        if (!ctx || !ctx->isVisible())
            break;
        // The context is the parent, so destroying it deletes the dialog too; the QPointer then
        // turns null and deleteLater is skipped.
        QPointer<MissedCheckoutDialog> dialog = new MissedCheckoutDialog(value.toObject(), ctx);
        const int outcome = co_await workforce_ui::wfShowDialog(dialog, ctx);
        if (dialog)
            dialog->deleteLater();
        // With three days answered Sent and then Later, the third is not asked and the result is
        // still true, because the first claim went out.
        if (outcome != Sent)
            break;
        anySent = true;
    }
    co_return anySent;
}
