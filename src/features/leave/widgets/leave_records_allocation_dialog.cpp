#include "features/leave/widgets/leave_records_allocation_dialog.h"

#include "core/json.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/leave/models/leave_calendar.h"
#include "features/leave/widgets/leave_override_form.h"
#include "features/leave/models/leave_request.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString titleOf(const QJsonObject &row, int year)
{
    return json::text(row, QStringLiteral("leave_type_name"), QStringLiteral("Leave"))
           + QStringLiteral(" allocation, ") + QString::number(year);
}

} // namespace

LeaveRecordsAllocationDialog::LeaveRecordsAllocationDialog(const QJsonObject &row, int year,
                                                           QWidget *parent)
    : GuardedDialog<WfFormDialog>(WfFormDialog::Options{titleOf(row, year), QStringLiteral("edit_calendar"), new QWidget,
                    QStringLiteral("Save"), {}, {}, 420},
                   parent)
{
    setObjectName(QStringLiteral("allocationDialog"));
    m_change.current = leave_record::number(row.value(QStringLiteral("allocated")));
    m_change.used = leave_record::number(row.value(QStringLiteral("used")));

    auto *content = findChild<QScrollArea *>(QStringLiteral("wfFormBody"))->widget();
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    auto *now = new QLabel(leave_calendar::formatDays(m_change.current)
                           + QStringLiteral(" allocated now, ")
                           + leave_calendar::formatDays(m_change.used)
                           + QStringLiteral(" already taken."));
    now->setWordWrap(true);
    col->addWidget(now);

    auto *stepRow = new QHBoxLayout;
    auto *minus = new QToolButton;
    minus->setObjectName(QStringLiteral("allocationMinus"));
    minus->setText(QStringLiteral("−"));
    minus->setToolTip(QStringLiteral("Half a day less"));
    m_days = new QLineEdit(leave_calendar::formatDays(m_change.current));
    m_days->setObjectName(QStringLiteral("allocationDays"));
    m_days->setPlaceholderText(QStringLiteral("Days the year allocates"));
    m_days->setAlignment(Qt::AlignCenter);
    auto *plus = new QToolButton;
    plus->setObjectName(QStringLiteral("allocationPlus"));
    plus->setText(QStringLiteral("+"));
    plus->setToolTip(QStringLiteral("Half a day more"));
    stepRow->addWidget(minus);
    stepRow->addWidget(m_days, 1);
    stepRow->addWidget(plus);
    col->addLayout(stepRow);

    m_outcome = new QLabel;
    m_outcome->setObjectName(QStringLiteral("allocationOutcome"));
    m_outcome->setWordWrap(true);
    col->addWidget(m_outcome);

    m_remarks = leave_override_form::addReasonField(col, QStringLiteral("allocationReason"));
    m_error = leave_override_form::addErrorLine(col, QStringLiteral("allocationError"));

    connect(minus, &QToolButton::clicked, this, [this] { step(-0.5); });
    connect(plus, &QToolButton::clicked, this, [this] { step(0.5); });
    connect(m_days, &QLineEdit::textEdited, this, [this] {
        setError({});
        refreshOutcome();
    });
    setSubmit(QStringLiteral("Save"), [this] { save(); });
    refreshOutcome();
    guardInputs();
}

QString LeaveRecordsAllocationDialog::errorText() const
{
    return leave_override_form::errorOf(m_error);
}

QString LeaveRecordsAllocationDialog::outcomeText() const
{
    return m_outcome->text();
}

void LeaveRecordsAllocationDialog::step(double delta)
{
    const std::optional<QString> next = leave_records::stepAllocation(m_days->text(), delta);
    if (!next)
        return;
    m_days->setText(*next);
    setError({});
    refreshOutcome();
}

void LeaveRecordsAllocationDialog::save()
{
    const leave_records::AllocationResult r =
        leave_records::checkAllocation(m_change, m_days->text(), m_remarks->toPlainText());
    if (!r.error.isEmpty()) {
        setError(r.error);
        return;
    }
    m_result = r;
    leave_override_form::submit(this, m_error);
}

void LeaveRecordsAllocationDialog::refreshOutcome()
{
    const leave_records::Outcome o = leave_records::allocationOutcome(m_change, m_days->text());
    m_outcome->setText(o.text);
    m_outcome->setStyleSheet(
        QStringLiteral("color:%1;")
            .arg(QColor::fromRgba(o.isError ? hr_look::danger : hr_look::slate).name()));
}

void LeaveRecordsAllocationDialog::setError(const QString &error)
{
    leave_override_form::setError(m_error, error);
}

QCoro::Task<std::optional<leave_records::AllocationResult>>
LeaveRecordsAllocationDialog::ask(QWidget *context, QJsonObject balanceRow, int year,
                                  leave_override_form::Sender<leave_records::AllocationResult> send)
{
    auto *dialog = new LeaveRecordsAllocationDialog(balanceRow, year, context);
    co_return co_await leave_override_form::ask(dialog, context, std::move(send));
}
