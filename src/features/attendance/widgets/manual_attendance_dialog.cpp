/*
 * Lets a user enter one attendance day for an employee through a modal form and sends it to the
 * server. showManualAttendanceDialog() opens the form and awaits its answer; the dropdowns,
 * pickers and setters write into the dialog's members, and refreshFields() redraws the tap fields
 * from them. save() checks those members, freezes them into plain values and runs the request
 * through a SendGuard, whose busy state also blocks closing. The pickers and save() are coroutines
 * on a dialog that may be destroyed while they wait, so each holds a QPointer and tests it before
 * touching members again.
 */
#include "features/attendance/widgets/manual_attendance_dialog.h"
#include "core/utils/date_utils.h"

#include "core/app_error.h"
#include "core/send/send_guard.h"
#include "core/widgets/date_pick_dialog.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/searchable_dropdown.h"
#include "core/widgets/time_picker_dialog.h"
#include "features/attendance/models/attendance_period.h"
#include "features/attendance/models/attendance_status.h"
#include "features/attendance/services/attendance_checks.h"
#include "features/hrms_client/models/hrms_permissions.h"
#include "features/hrms_client/models/person_name.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Shared by the reason and the remarks, and counted in QString units on the text as typed, before
// save() trims it.
constexpr int kManualMaxText = 255;

// The caption goes in first and the still open layout is returned, so the caller's control lands
// right under it. addLayout() hands ownership of the box to the column's layout.
QVBoxLayout *manualFieldBox(QVBoxLayout *column, const QString &caption)
{
    auto *box = new QVBoxLayout;
    box->setSpacing(4);
    box->addWidget(hr_look::label(caption, 12.5, hr_look::slate, 600));
    column->addLayout(box);
    return box;
}

QPushButton *manualTapField(const QString &objectName)
{
    auto *button = new QPushButton;
    button->setObjectName(objectName);
    button->setStyleSheet(hr_look::fieldSheet(QStringLiteral("QPushButton")) +
                          QStringLiteral("QPushButton { text-align: left; padding: 8px 12px; }"));
    return button;
}

// For display only: it follows the default locale, so the same time may read 18:30 or 6:30 PM.
// What is sent comes from stamp(), whose format is fixed.
QString manualTimeText(const QTime &time)
{
    return QLocale().toString(time, QLocale::ShortFormat);
}

} // namespace

QCoro::Task<bool> canEnterAttendanceManually()
{
    co_return co_await Hrms::canEdit(QStringLiteral("attendance"));
}

QCoro::Task<bool> showManualAttendanceDialog(QWidget *context, QList<QJsonObject> employees,
                                             std::optional<qint64> employeeId)
{
    // The dialog is a child of context, so it can be deleted along with it while the await below
    // is pending. The QPointer then turns null and deleteLater() is skipped.
    QPointer<ManualAttendanceDialog> dialog =
        new ManualAttendanceDialog(employees, employeeId, context);
    const int answer = co_await workforce_ui::wfShowDialog(dialog, context);
    if (dialog)
        dialog->deleteLater();
    // Taken from the dialog's result, not from the dialog, which may be gone by now. save() calls
    // accept() only after an outcome that is ok, so a cancelled form gives false.
    co_return answer == QDialog::Accepted;
}

// Builds the form from top to bottom, then attaches the guards. The starting date is today in
// Indian time, not the machine's own date, so it agrees with the bound used by setDate() and
// pickDate().
ManualAttendanceDialog::ManualAttendanceDialog(const QList<QJsonObject> &employees,
                                               std::optional<qint64> employeeId, QWidget *parent)
    : QDialog(parent), m_employeeId(employeeId), m_date(date_utils::todayIst())
{
    setObjectName(QStringLiteral("manualAttendanceDialog"));
    setMaximumSize(460, 660);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 12);
    outer->setSpacing(0);

    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("manualHeader"));
    header->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the blue on the header alone; a bare background rule would also reach
    // the labels inside it.
    header->setStyleSheet(QStringLiteral("#manualHeader { background: %1; }")
                              .arg(hr_look::color(hr_look::brandBlue).name()));
    auto *headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(20, 16, 20, 14);
    headerColumn->addWidget(
        hr_look::label(QStringLiteral("Enter attendance by hand"), 16, hr_look::white, 700));
    auto *sub = hr_look::label(
        QStringLiteral("For a device that cannot capture a location. Signed with your name and "
                       "shown as an exception in the location report."),
        12, hr_look::at(hr_look::white, 0.85));
    sub->setWordWrap(true);
    headerColumn->addWidget(sub);
    outer->addWidget(header);

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(20, 14, 20, 8);
    column->setSpacing(12);

    m_employee = new SearchableDropdown;
    m_employee->setObjectName(QStringLiteral("manualEmployee"));
    m_employee->setLabel(QStringLiteral("Employee"));
    QList<DropdownItem> people;
    for (const QJsonObject &e : employees) {
        // The id is what gets sent, so an employee whose id is not a JSON number cannot be offered
        // and is left out of the list.
        const QJsonValue id = e.value(QStringLiteral("id"));
        if (!id.isDouble())
            continue;
        QString shown = person_name::str(e.value(QStringLiteral("full_name")));
        if (shown.isEmpty())
            shown = person_name::str(e.value(QStringLiteral("username")));
        people.append({qint64(id.toDouble()), shown, {}, {}});
    }
    m_employee->setItems(people);
    // Set before the signal is connected, as m_employeeId already holds this value and needs no
    // write back.
    if (m_employeeId)
        m_employee->setValue(*m_employeeId);
    connect(m_employee, &SearchableDropdown::changed, this, [this](const QVariant &value) {
        if (value.isValid())
            m_employeeId = value.toLongLong();
    });
    manualFieldBox(column, QStringLiteral("Employee"))->addWidget(m_employee);

    m_dateField = manualTapField(QStringLiteral("manualDate"));
    connect(m_dateField, &QPushButton::clicked, this, [this] {
        // A QCoro task starts running at once and carries on after its Task object is destroyed,
        // so the slot can drop it. The same holds for the time pickers and save() below.
        QCoro::Task<> task = pickDate();
        Q_UNUSED(task);
    });
    manualFieldBox(column, QStringLiteral("Date"))->addWidget(m_dateField);

    auto *times = new QHBoxLayout;
    times->setSpacing(10);
    auto *inColumn = new QVBoxLayout;
    auto *outColumn = new QVBoxLayout;
    times->addLayout(inColumn);
    times->addLayout(outColumn);
    column->addLayout(times);
    m_inField = manualTapField(QStringLiteral("manualClockIn"));
    connect(m_inField, &QPushButton::clicked, this, [this] {
        QCoro::Task<> task = pickTime(false);
        Q_UNUSED(task);
    });
    manualFieldBox(inColumn, QStringLiteral("Clock in"))->addWidget(m_inField);
    m_outField = manualTapField(QStringLiteral("manualClockOut"));
    connect(m_outField, &QPushButton::clicked, this, [this] {
        QCoro::Task<> task = pickTime(true);
        Q_UNUSED(task);
    });
    m_clearOut = new QToolButton;
    m_clearOut->setObjectName(QStringLiteral("manualClearOut"));
    m_clearOut->setText(QStringLiteral("×"));
    m_clearOut->setToolTip(QStringLiteral("Leave the day open"));
    // An unset clock-out is a valid entry: validate() skips the order check and save() sends an
    // empty check-out.
    connect(m_clearOut, &QToolButton::clicked, this, [this] { setClockOut(std::nullopt); });
    auto *outRow = new QHBoxLayout;
    outRow->addWidget(m_outField, 1);
    outRow->addWidget(m_clearOut);
    manualFieldBox(outColumn, QStringLiteral("Clock out"))->addLayout(outRow);

    m_status = new SearchableDropdown;
    m_status->setObjectName(QStringLiteral("manualStatus"));
    m_status->setLabel(QStringLiteral("Status"));
    // The first choice carries an empty code, which matches the initial m_chosenStatus. Leaving
    // the dropdown alone and picking this entry therefore send the same empty status.
    QList<DropdownItem> statuses{{QString(), QStringLiteral("Work it out from the hours"), {}, {}}};
    for (const QString &code : attendance_status::codes())
        statuses.append({code, attendanceStatusOf(code).label, {}, {}});
    m_status->setItems(statuses);
    m_status->setValue(QString());
    connect(m_status, &SearchableDropdown::changed, this,
            [this](const QVariant &value) { m_chosenStatus = value.toString(); });
    manualFieldBox(column, QStringLiteral("Status"))->addWidget(m_status);

    m_reason = new QPlainTextEdit;
    m_reason->setObjectName(QStringLiteral("manualReason"));
    m_reason->setPlaceholderText(QStringLiteral("e.g. phone GPS failed, replacement on order"));
    m_reason->setFixedHeight(60);
    m_reason->setStyleSheet(hr_look::fieldSheet(QStringLiteral("QPlainTextEdit")));
    // QPlainTextEdit has no length limit of its own, so the text is cut here. Pasting 300
    // characters sets the first 255, which fires this slot again; 255 is not above the limit, so
    // it stops there. setPlainText() puts the cursor at the start, hence the move to the end.
    connect(m_reason, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = m_reason->toPlainText();
        if (text.size() > kManualMaxText) {
            m_reason->setPlainText(text.left(kManualMaxText));
            m_reason->moveCursor(QTextCursor::End);
        }
    });
    manualFieldBox(column, QStringLiteral("Why is this being entered by hand?"))
        ->addWidget(m_reason);

    m_remarks = new QLineEdit;
    m_remarks->setObjectName(QStringLiteral("manualRemarks"));
    m_remarks->setMaxLength(kManualMaxText);
    m_remarks->setStyleSheet(hr_look::fieldSheet(QStringLiteral("QLineEdit")));
    manualFieldBox(column, QStringLiteral("Remarks (optional)"))->addWidget(m_remarks);

    m_errorBox = hr_look::label({}, 12.5, hr_look::danger);
    m_errorBox->setObjectName(QStringLiteral("manualError"));
    m_errorBox->setWordWrap(true);
    m_errorBox->setStyleSheet(hr_look::boxSheet(QStringLiteral("QLabel"),
                                                hr_look::at(hr_look::danger, 0.08),
                                                hr_look::at(hr_look::danger, 0.25), 1, 10) +
                              QStringLiteral("QLabel { padding: 8px; }"));
    m_errorBox->hide();
    column->addWidget(m_errorBox);
    column->addStretch();
    scroll->setWidget(body);
    // Only the fields scroll. The header and the buttons sit outside the scroll area and stay in
    // view when the form is taller than the dialog.
    outer->addWidget(scroll, 1);

    auto *actions = new QHBoxLayout;
    // The box above names each field; the buttons keep apart and off the card's edge.
    actions->setContentsMargins(20, 8, 20, 16);
    actions->setSpacing(10);
    actions->addStretch();
    m_cancel = new QPushButton(QStringLiteral("Cancel"));
    m_cancel->setObjectName(QStringLiteral("manualCancel"));
    connect(m_cancel, &QPushButton::clicked, this, &ManualAttendanceDialog::reject);
    m_submit = new QPushButton(QStringLiteral("Enter day"));
    m_submit->setObjectName(QStringLiteral("manualSubmit"));
    workforce_ui::wfPrimaryButton(m_submit);
    connect(m_submit, &QPushButton::clicked, this, [this] {
        QCoro::Task<> task = save();
        Q_UNUSED(task);
    });
    actions->addWidget(m_cancel);
    actions->addWidget(m_submit);
    outer->addLayout(actions);
    // Has to come after the date, clock-in, clock-out and clear widgets exist, since it writes to
    // all four.
    refreshFields();

    m_send = new send::SendGuard(this, {QStringLiteral("the day"), QStringLiteral("entered")});
    m_send->addControls({m_cancel, m_submit});
    // The guard's texts go to the form's own error box through the notifier, whatever their tone,
    // and save() puts a failed outcome's message there too.
    m_send->setShowsErrors(false);
    m_send->setNotifier([this](const QString &text, send::SendGuard::Tone) { setError(text); });
    connect(m_send, &send::SendGuard::busyChanged, this, [this] { showSaving(); });
    m_leave = new LeaveGuard(this);
}

bool ManualAttendanceDialog::isSaving() const
{
    return m_send->isBusy();
}

// While a send is running the request to close is dropped, so the form stays until the outcome is
// known. Otherwise the leave guard decides whether the callback runs. The callback names
// QDialog::reject() because a plain reject() would enter this override again.
void ManualAttendanceDialog::reject()
{
    if (m_send->isBusy())
        return;
    m_leave->leave([this] { QDialog::reject(); });
}

// Works on its arguments alone and stops at the first failure, so one message shows at a time.
// save() relies on the employee check before it reads the optional.
QString ManualAttendanceDialog::validate(std::optional<qint64> employeeId, const QString &reason,
                                         const QTime &clockIn, const std::optional<QTime> &clockOut)
{
    if (!employeeId)
        return QStringLiteral("Pick an employee.");
    if (reason.trimmed().isEmpty())
        return QStringLiteral("Say why this day is being entered by hand.");
    if (clockOut) {
        // Compared in whole minutes, because stamp() drops the seconds: 18:30:10 to 18:30:50
        // counts as equal and is refused. Both times belong to the same date, so 22:00 to 06:00
        // gives 1320 and 360 and is refused as well.
        const int in = clockIn.hour() * 60 + clockIn.minute();
        const int out = clockOut->hour() * 60 + clockOut->minute();
        if (out <= in)
            return QStringLiteral("The clock-out has to be after the clock-in.");
    }
    return {};
}

// Rebuilds the time from hour and minute, so 09:30:45 on 4 March 2025 becomes
// 2025-03-04T09:30:00.000.
QString ManualAttendanceDialog::stamp(const QDate &date, const QTime &time)
{
    return date_utils::istMoment(date, QTime(time.hour(), time.minute()))
        .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

// Counts calendar years, not days: any day in 2025 gives 1 January 2023.
QDate ManualAttendanceDialog::firstPickable(const QDate &today)
{
    return QDate(today.year() - 2, 1, 1);
}

void ManualAttendanceDialog::setDate(const QDate &date)
{
    const QDate today = date_utils::todayIst();
    // Out-of-range dates are moved to the nearest bound, not refused. With today at 4 March 2025,
    // 10 March becomes 4 March and 31 December 2022 becomes 1 January 2023.
    m_date = date > today ? today : (date < firstPickable(today) ? firstPickable(today) : date);
    refreshFields();
}

void ManualAttendanceDialog::setClockIn(const QTime &time)
{
    m_clockIn = time;
    refreshFields();
}

void ManualAttendanceDialog::setClockOut(const std::optional<QTime> &time)
{
    m_clockOut = time;
    refreshFields();
}

// Every setter ends here, so the texts follow the members. The clear button shows only while there
// is a clock-out to clear.
void ManualAttendanceDialog::refreshFields()
{
    m_dateField->setText(attendance_period::english(m_date, QStringLiteral("ddd, d MMM yyyy")));
    m_inField->setText(manualTimeText(m_clockIn));
    m_outField->setText(m_clockOut ? manualTimeText(*m_clockOut) : QStringLiteral("Not set"));
    m_clearOut->setVisible(m_clockOut.has_value());
}

QCoro::Task<> ManualAttendanceDialog::pickDate()
{
    QPointer<ManualAttendanceDialog> self(this);
    const QDate today = date_utils::todayIst();
    // The form may stay open while the day changes or the clock is set back, so the start is held
    // to the same today that bounds the picker.
    const QDate initial = m_date > today ? today : m_date;
    const QDate first = firstPickable(today);
    auto picking = date_pick::pickDate(this, initial, first, today, {QStringLiteral("Date"), {}});
    const std::optional<QDate> picked = co_await std::move(picking);
    if (self && picked) {
        setDate(*picked);
        m_leave->markDirty();
    }
}

QCoro::Task<> ManualAttendanceDialog::pickTime(bool clockOut)
{
    QPointer<ManualAttendanceDialog> self(this);
    // With the clock-out cleared there is no time to start from, so the picker opens at 18:30, the
    // form's own default.
    const QTime initial = clockOut ? m_clockOut.value_or(QTime(18, 30)) : m_clockIn;
    const std::optional<QTime> picked = co_await time_picker::pickTime(this, initial);
    // A cancelled picker changes nothing and does not mark the form dirty.
    if (!self || !picked)
        co_return;
    if (clockOut)
        setClockOut(*picked);
    else
        setClockIn(*picked);
    m_leave->markDirty();
}

// An empty text clears and hides the box; save() uses that to remove an old message before a new
// attempt.
void ManualAttendanceDialog::setError(const QString &error)
{
    m_error = error;
    m_errorBox->setText(error);
    m_errorBox->setVisible(!error.isEmpty());
}

void ManualAttendanceDialog::showSaving()
{
    m_submit->setText(m_send->isBusy() ? QStringLiteral("Entering…") : QStringLiteral("Enter day"));
}

namespace {

// The strings are taken by value so that they live in this coroutine's frame across the await;
// references could dangle once the caller's copies are gone. Nothing is caught here, so an
// exception from the service passes to whoever awaits the task.
QCoro::Task<send::Outcome> enterDay(qint64 employeeId, QString date, QString checkIn,
                                    QString checkOut, QString reason, QString status,
                                    QString remarks, QString key)
{
    const QJsonObject reply = co_await HrmsService::createManualAttendance(
        employeeId, date, checkIn, checkOut, reason, status, remarks, key);
    co_return send::Outcome::done(reply);
}

} // namespace

// Validates, copies the form, sends it, then either closes or shows the message. The copies are
// taken before the await, so the request does not depend on the widgets afterwards.
QCoro::Task<> ManualAttendanceDialog::save()
{
    if (m_send->isBusy())
        co_return;
    const QString reason = m_reason->toPlainText().trimmed();
    const QString invalid = validate(m_employeeId, reason, m_clockIn, m_clockOut);
    if (!invalid.isEmpty()) {
        setError(invalid);
        co_return;
    }
    setError({});
    QPointer<ManualAttendanceDialog> self(this);
    const qint64 employee = *m_employeeId;
    const QString date = attendance_period::iso(m_date);
    const QString checkIn = stamp(m_date, m_clockIn);
    const QString checkOut = m_clockOut ? stamp(m_date, *m_clockOut) : QString();
    const QString status = m_chosenStatus;
    const QString remarks = m_remarks->text().trimmed();
    // Used only for the fingerprint; the request itself is made from the same seven values in
    // enterDay(). A field added to one has to be added to the other, or two different entries
    // would get the same print.
    const QJsonObject body{
        {QStringLiteral("employee"), employee}, {QStringLiteral("date"), date},
        {QStringLiteral("check_in"), checkIn},  {QStringLiteral("check_out"), checkOut},
        {QStringLiteral("reason"), reason},     {QStringLiteral("status"), status},
        {QStringLiteral("remarks"), remarks}};
    // A plain lambda that calls a coroutine, not a coroutine itself: its captures are copied into
    // enterDay()'s parameters and need not outlive the call. The key comes from the guard at the
    // time of the call.
    send::SendStep step = [employee, date, checkIn, checkOut, reason, status,
                           remarks](QString key) {
        return enterDay(employee, date, checkIn, checkOut, reason, status, remarks, key);
    };
    // Looks the day up by employee and date alone; times, status and texts play no part in it.
    send::CheckStep check = [employee, date]() {
        return attendance_checks::findEnteredDay(employee, date);
    };
    const QByteArray bodyPrint = send::fingerprint(body);
    QCoro::Task<send::Outcome> running = m_send->run(bodyPrint, step, check);
    const send::Outcome outcome = co_await running;
    // The dialog may have been destroyed during the send, and m_leave and the error box with it.
    if (!self)
        co_return;
    if (outcome.ok()) {
        m_leave->markClean();
        accept();
        co_return;
    }
    // An ignored outcome leaves the box as it is. Any other failure shows its message, and the
    // form stays open with its values for another try.
    if (outcome.kind != send::Outcome::Kind::Ignored)
        setError(outcome.message);
}
