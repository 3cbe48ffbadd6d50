/*
 * Edits the status and remarks of one day and sends them through a SendGuard. The constructor
 * fills the form from the record and keeps the opening values, which save() compares with the
 * current ones to skip a request that would change nothing. save() then picks one of two requests:
 * a correction by id for a stored record, or a mark by employee and date for a day without one.
 * While a send runs, reject() does nothing, and a failed send leaves the dialog open with what was
 * entered. edit() wraps this for callers as one awaited bool.
 */
#include "features/attendance/widgets/edit_status_dialog.h"

#include "core/app_error.h"
#include "core/net/record_path.h"
#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/searchable_dropdown.h"
#include "features/attendance/models/attendance_day_look.h"
#include "features/attendance/models/attendance_status.h"
#include "features/attendance/services/attendance_checks.h"
#include "features/hrms_client/models/person_name.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/hr_look.h"

#include <QJsonArray>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

EditStatusDialog::EditStatusDialog(const QJsonObject &record, QWidget *parent)
    : WfFormDialog(Options{QStringLiteral("Override the day"),
                           QStringLiteral("edit_calendar"),
                           new QWidget,
                           QStringLiteral("Save changes"),
                           {},
                           {},
                           380},
                   parent),
      m_record(record)
{
    setObjectName(QStringLiteral("editStatusDialog"));
    m_noRecord = !attendance_look::hasRecord(record);
    // An unknown code opens as itself: nothing is turned into a full day unasked.
    const QJsonValue given = record.value(QStringLiteral("status"));
    m_status = person_name::text(given);
    // A day without a status opens as PRESENT. This also becomes the opening status, so leaving it
    // alone does not count as a change.
    if (m_status.isEmpty())
        m_status = QStringLiteral("PRESENT");
    m_initialStatus = m_status;
    m_initialRemarks = person_name::text(record.value(QStringLiteral("remarks")));

    // The fields go into the widget shown by the form's scroll area. The name must match the one
    // the base class gives that area, as the result is used at once.
    auto *content = findChild<QScrollArea *>(QStringLiteral("wfFormBody"))->widget();
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    const QString who = person_name::personName(record);
    auto *subtitle = hr_look::label(
        who.isEmpty() ? person_name::text(record.value(QStringLiteral("date"))) : who, 13,
        hr_look::slate);
    subtitle->setObjectName(QStringLiteral("editStatusWho"));
    column->addWidget(subtitle);

    if (m_noRecord) {
        auto *notice = hr_look::label(
            QStringLiteral("Nobody clocked in on this day, so there is no record to correct. "
                           "Saving records the day as you mark it — no check-in or check-out "
                           "times are invented, and it is signed with your name."),
            12.5, hr_look::warning);
        notice->setObjectName(QStringLiteral("editStatusNotice"));
        notice->setWordWrap(true);
        notice->setStyleSheet(hr_look::boxSheet(QStringLiteral("QLabel"),
                                                hr_look::at(hr_look::warning, 0.08),
                                                hr_look::at(hr_look::warning, 0.3), 1, 10) +
                              QStringLiteral("QLabel { padding: 10px; }"));
        column->addWidget(notice);
    }

    m_statusField = new SearchableDropdown;
    m_statusField->setObjectName(QStringLiteral("editStatusField"));
    m_statusField->setCaption(QStringLiteral("Status"));
    m_statusField->setLabel(QStringLiteral("Status"));
    QList<DropdownItem> items;
    const QStringList codes = attendance_status::codes();
    for (const QString &code : codes)
        items.append({code, attendanceStatusOf(code).label, {}, QStringLiteral("flag")});
    // A code outside the list gets an item of its own; without it the field would have no entry
    // for the day's present status.
    if (!codes.contains(m_status))
        items.append({m_status, attendanceStatusOf(m_status).label, {}, QStringLiteral("flag")});
    m_statusField->setItems(items);
    m_statusField->setValue(m_status);
    // Connected after setValue(), so filling the form does not run it; setStatus() is called once
    // below instead. An invalid value leaves the last status in force.
    connect(m_statusField, &SearchableDropdown::changed, this, [this](const QVariant &value) {
        if (value.isValid())
            setStatus(value.toString());
    });
    column->addWidget(m_statusField);

    column->addWidget(hr_look::label(QStringLiteral("Remarks"), 12.5, hr_look::slate));
    m_remarks = new QPlainTextEdit(m_initialRemarks);
    m_remarks->setObjectName(QStringLiteral("editStatusRemarks"));
    m_remarks->setPlaceholderText(QStringLiteral("Why the day was changed (optional)"));
    m_remarks->setFixedHeight(64);
    m_remarks->setStyleSheet(hr_look::fieldSheet(QStringLiteral("QPlainTextEdit")));
    column->addWidget(m_remarks);
    column->addStretch();

    // A QCoro task runs on after its handle is dropped, so the click handler need not wait for the
    // save.
    setSubmit(QStringLiteral("Save changes"), [this] {
        QCoro::Task<> task = save();
        Q_UNUSED(task);
    });
    setStatus(m_status);

    m_send =
        new send::SendGuard(this, {QStringLiteral("the day's status"), QStringLiteral("saved")});
    m_send->addControls({m_statusField, submitButton()});
    if (auto *cancel = findChild<QPushButton *>(QStringLiteral("wfCancel")))
        m_send->addControl(cancel);
    m_send->setNotifier([this](const QString &text, send::SendGuard::Tone tone) {
        workforce_ui::wfSnack(this, text, send::toldAsFailure(tone));
    });
    connect(m_send, &send::SendGuard::busyChanged, this, [this] { showSaving(); });
    m_leave = new LeaveGuard(this);
}

bool EditStatusDialog::isSaving() const
{
    return m_send->isBusy();
}

void EditStatusDialog::reject()
{
    if (m_send->isBusy())
        return;
    // The base class's reject() is the step to take once leaving is agreed; calling this override
    // there would ask again.
    m_leave->leave([this] { QDialog::reject(); });
}

void EditStatusDialog::setStatus(const QString &code)
{
    m_status = code;
    const QColor color = attendanceStatusOf(code).color;
    submitButton()->setProperty("statusColor", color);
    // The title's icon takes the colour of the status chosen.
    setTitleTint(color);
}

void EditStatusDialog::showSaving()
{
    submitButton()->setText(m_send->isBusy() ? QStringLiteral("Saving…")
                                             : QStringLiteral("Save changes"));
}

namespace {

// Takes its arguments by value: the coroutine keeps them in its own frame across the wait, when
// the caller's may be gone.
QCoro::Task<send::Outcome> correctDay(qint64 id, QJsonObject body)
{
    const QJsonObject reply = co_await HrmsService::updateAttendance(id, body);
    co_return send::Outcome::done(reply);
}

// A day with no record is marked; a day the server skips is refused with its reason.
QCoro::Task<send::Outcome> markDay(QJsonArray days, QString status, QString remarks)
{
    const QJsonObject answer = co_await HrmsService::overrideAttendanceDays(days, status, remarks);
    const QJsonArray skipped = answer.value(QStringLiteral("skipped")).toArray();
    if (skipped.isEmpty())
        co_return send::Outcome::done(answer);
    // The request carries one day, so the first skipped entry is that day.
    const QString error =
        person_name::str(skipped.first().toObject().value(QStringLiteral("error")));
    send::Outcome refused;
    refused.kind = send::Outcome::Kind::Refused;
    // The call itself succeeded and only the day was turned down, hence a refusal with status 200.
    refused.status = 200;
    refused.message = error.isEmpty() ? QStringLiteral("That day can't be marked.") : error;
    co_return refused;
}

} // namespace

QCoro::Task<> EditStatusDialog::save()
{
    if (m_send->isBusy())
        co_return;
    const QString remarks = m_remarks->toPlainText().trimmed();
    // A stored day saved untouched changes nothing.
    if (!m_noRecord && m_status == m_initialStatus && remarks == m_initialRemarks.trimmed()) {
        // Closes through the base class, past the question in reject(). The dialog ends as
        // rejected, so edit() returns false and the caller has nothing to reload. A day with no
        // record does not come here even when untouched: saving it as PRESENT is what marks it.
        m_leave->markClean();
        QDialog::reject();
        co_return;
    }
    QPointer<EditStatusDialog> self(this);
    const QString status = m_status;
    const QJsonValue employee = m_record.value(QStringLiteral("employee"));
    const QString date = person_name::text(m_record.value(QStringLiteral("date")));
    // body serves only for the fingerprint; what is sent is built in the step. It gains the id, or
    // the employee and date, below, so that the same status for two different days gives different
    // content.
    QJsonObject body{{QStringLiteral("status"), status}, {QStringLiteral("remarks"), remarks}};
    send::SendStep step;
    if (!m_noRecord) {
        const qint64 id = net::readRecordId(m_record.value(QStringLiteral("id"))).value_or(0);
        body.insert(QStringLiteral("id"), id);
        step = [id, status, remarks](QString) {
            const QJsonObject fields{{QStringLiteral("status"), status},
                                     {QStringLiteral("remarks"), remarks}};
            return correctDay(id, fields);
        };
    } else {
        const QJsonArray days{
            QJsonObject{{QStringLiteral("employee"), employee}, {QStringLiteral("date"), date}}};
        body.insert(QStringLiteral("days"), days);
        step = [days, status, remarks](QString) { return markDay(days, status, remarks); };
    }
    // Uses employee and date rather than the id, so one check fits both steps.
    send::CheckStep check = [employee, date, status]() {
        return attendance_checks::findDayStatus(employee, date, status);
    };
    const QByteArray bodyPrint = send::fingerprint(body);
    QCoro::Task<send::Outcome> running = m_send->run(bodyPrint, step, check);
    const send::Outcome outcome = co_await running;
    // The dialog may have been destroyed during the wait, so self is tested before a member is
    // touched.
    if (!self || !outcome.ok())
        co_return;
    m_leave->markClean();
    accept();
}

QCoro::Task<bool> EditStatusDialog::edit(QWidget *context, QJsonObject record)
{
    QPointer<EditStatusDialog> dialog = new EditStatusDialog(record, context);
    const int answer = co_await workforce_ui::wfShowDialog(dialog, context);
    // Tested again after the wait: a context that is destroyed takes its child dialog with it.
    if (dialog)
        dialog->deleteLater();
    co_return answer == QDialog::Accepted;
}
