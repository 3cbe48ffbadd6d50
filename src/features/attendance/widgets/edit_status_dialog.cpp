#include "features/attendance/widgets/edit_status_dialog.h"

#include "core/app_error.h"
#include "core/widgets/searchable_dropdown.h"
#include "features/attendance/models/attendance_day_look.h"
#include "features/attendance/models/attendance_status.h"
#include "features/hr/models/person_name.h"
#include "features/hr/services/hrms_service.h"
#include "features/hr/widgets/hr_look.h"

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
    if (m_status.isEmpty())
        m_status = QStringLiteral("PRESENT");
    m_initialStatus = m_status;
    m_initialRemarks = person_name::text(record.value(QStringLiteral("remarks")));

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
    if (!codes.contains(m_status))
        items.append({m_status, attendanceStatusOf(m_status).label, {}, QStringLiteral("flag")});
    m_statusField->setItems(items);
    m_statusField->setValue(m_status);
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

    setSubmit(QStringLiteral("Save changes"), [this] {
        QCoro::Task<> task = save();
        Q_UNUSED(task);
    });
    setStatus(m_status);
}

void EditStatusDialog::setStatus(const QString &code)
{
    m_status = code;
    const QColor color = attendanceStatusOf(code).color;
    submitButton()->setProperty("statusColor", color);
}

void EditStatusDialog::setSaving(bool saving)
{
    m_saving = saving;
    m_statusField->setEnabled(!saving);
    submitButton()->setEnabled(!saving);
    submitButton()->setText(saving ? QStringLiteral("Saving…") : QStringLiteral("Save changes"));
    if (auto *cancel = findChild<QPushButton *>(QStringLiteral("wfCancel")))
        cancel->setEnabled(!saving);
}

QCoro::Task<> EditStatusDialog::save()
{
    if (m_saving)
        co_return;
    const QString remarks = m_remarks->toPlainText().trimmed();
    // A stored day saved untouched changes nothing.
    if (!m_noRecord && m_status == m_initialStatus && remarks == m_initialRemarks.trimmed()) {
        reject();
        co_return;
    }
    QPointer<EditStatusDialog> self(this);
    setSaving(true);
    try {
        if (!m_noRecord) {
            const qint64 id = qint64(m_record.value(QStringLiteral("id")).toDouble());
            QJsonObject body{{QStringLiteral("status"), m_status},
                             {QStringLiteral("remarks"), remarks}};
            co_await HrmsService::updateAttendance(id, body);
        } else {
            QJsonArray days{QJsonObject{
                {QStringLiteral("employee"), m_record.value(QStringLiteral("employee"))},
                {QStringLiteral("date"),
                 person_name::text(m_record.value(QStringLiteral("date")))}}};
            const QJsonObject answer =
                co_await HrmsService::overrideAttendanceDays(days, m_status, remarks);
            const QJsonArray skipped = answer.value(QStringLiteral("skipped")).toArray();
            if (!skipped.isEmpty()) {
                const QString error =
                    person_name::str(skipped.first().toObject().value(QStringLiteral("error")));
                throw AppError(error.isEmpty() ? QStringLiteral("That day can't be marked.")
                                               : error);
            }
        }
        if (!self)
            co_return;
        accept();
    } catch (const AppError &e) {
        if (!self)
            co_return;
        setSaving(false);
        workforce_ui::wfSnack(this, AppError::userText(e.message()), true);
    }
}

QCoro::Task<bool> EditStatusDialog::edit(QWidget *context, QJsonObject record)
{
    QPointer<EditStatusDialog> dialog = new EditStatusDialog(record, context);
    const int answer = co_await workforce_ui::wfShowDialog(dialog, context);
    if (dialog)
        dialog->deleteLater();
    co_return answer == QDialog::Accepted;
}
