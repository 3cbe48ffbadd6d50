#include "features/leave/widgets/leave_override_status_dialog.h"

#include "core/json.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/leave/models/leave_records_rules.h"
#include "features/leave/widgets/leave_override_form.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QStringList kStatuses{QStringLiteral("APPROVED"), QStringLiteral("REJECTED"),
                            QStringLiteral("CANCELLED"), QStringLiteral("PENDING")};

QString titleCase(const QString &code)
{
    return code.isEmpty() ? code : code.left(1).toUpper() + code.mid(1).toLower();
}

} // namespace

LeaveOverrideStatusDialog::LeaveOverrideStatusDialog(const QJsonObject &record, bool isShort,
                                                     QWidget *parent)
    : GuardedDialog<WfFormDialog>(WfFormDialog::Options{QStringLiteral("Change status"), QStringLiteral("swap_horiz"), new QWidget,
                    QStringLiteral("Save"), {}, {}, 420},
                   parent),
      m_current(json::text(record, QStringLiteral("status"))), m_status(m_current),
      m_isShort(isShort)
{
    setObjectName(QStringLiteral("statusDialog"));
    auto *content = findChild<QScrollArea *>(QStringLiteral("wfFormBody"))->widget();
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    m_group = new QButtonGroup(this);
    for (const QString &code : kStatuses) {
        QString title = titleCase(code);
        if (code == m_current)
            title += QStringLiteral("  (now)");
        auto *radio = new QRadioButton(title);
        radio->setObjectName(QStringLiteral("status_") + code);
        radio->setChecked(code == m_status);
        m_group->addButton(radio);
        connect(radio, &QRadioButton::toggled, this, [this, code](bool on) {
            if (on)
                choose(code);
        });
        col->addWidget(radio);
        auto *line = new QLabel(leave_records::statusOptionLine(code, isShort));
        line->setWordWrap(true);
        line->setContentsMargins(24, 0, 0, 4);
        line->setStyleSheet(
            QStringLiteral("color:%1;").arg(QColor::fromRgba(hr_look::slate).name()));
        col->addWidget(line);
    }
    m_remarks = leave_override_form::addReasonField(col, QStringLiteral("statusReason"));
    m_error = leave_override_form::addErrorLine(col, QStringLiteral("statusError"));
    setSubmit(QStringLiteral("Save"), [this] { save(); });
    guardInputs();
}

void LeaveOverrideStatusDialog::choose(const QString &status)
{
    m_status = status;
    leave_override_form::setError(m_error, {});
    if (auto *radio = findChild<QRadioButton *>(QStringLiteral("status_") + status))
        radio->setChecked(true);
}

QString LeaveOverrideStatusDialog::errorText() const
{
    return leave_override_form::errorOf(m_error);
}

void LeaveOverrideStatusDialog::save()
{
    QString error;
    const QString reason = m_remarks->toPlainText().trimmed();
    if (m_status == m_current)
        error = QStringLiteral("Pick a different status.");
    else if (reason.isEmpty())
        error = m_isShort ? QStringLiteral("Say why this short leave is changing.")
                          : QStringLiteral("Say why this leave is changing.");
    leave_override_form::setError(m_error, error);
    if (!error.isEmpty())
        return;
    m_result = Result{m_status, reason};
    leave_override_form::submit(this, m_error);
}

QCoro::Task<std::optional<LeaveOverrideStatusDialog::Result>>
LeaveOverrideStatusDialog::ask(QWidget *context, QJsonObject record, bool isShort,
                               leave_override_form::Sender<Result> send)
{
    auto *dialog = new LeaveOverrideStatusDialog(record, isShort, context);
    co_return co_await leave_override_form::ask(dialog, context, std::move(send));
}
