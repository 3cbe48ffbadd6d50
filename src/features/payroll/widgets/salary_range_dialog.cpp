#include "features/payroll/widgets/salary_range_dialog.h"

#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using namespace hr_look;

QDateEdit *rangeDateField(const QString &objectName, QDate first, QDate last, QDate value)
{
    auto *field = new QDateEdit;
    field->setObjectName(objectName);
    field->setCalendarPopup(true);
    field->setDisplayFormat(QStringLiteral("dd MMM yyyy"));
    field->setDateRange(first, last);
    field->setDate(std::clamp(value, first, last));
    field->setStyleSheet(fieldSheet(QStringLiteral("QDateEdit")));
    return field;
}

} // namespace

SalaryRangeDialog::SalaryRangeDialog(QDate first, QDate last, salary_calc::DateRange initial,
                                     const QString &helpText, const QString &confirmText,
                                     QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("salaryRangeDialog"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QDialog#salaryRangeDialog { background: white;"
                                 " border-radius: 16px; }"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 14);
    column->setSpacing(12);
    column->addWidget(label(helpText, 15, ink, theme::weightBold));

    m_start = rangeDateField(QStringLiteral("rangeStart"), first, last, initial.start);
    m_end = rangeDateField(QStringLiteral("rangeEnd"), first, last, initial.end);
    // The end never comes before the start.
    m_end->setMinimumDate(m_start->date());
    connect(m_start, &QDateEdit::dateChanged, this,
            [this](QDate start) { m_end->setMinimumDate(start); });
    auto *fields = new QHBoxLayout;
    fields->setSpacing(10);
    auto *from = new QVBoxLayout;
    from->addWidget(label(QStringLiteral("From"), 12.5, slate, theme::weightSemiBold));
    from->addWidget(m_start);
    auto *to = new QVBoxLayout;
    to->addWidget(label(QStringLiteral("To"), 12.5, slate, theme::weightSemiBold));
    to->addWidget(m_end);
    fields->addLayout(from);
    fields->addLayout(to);
    column->addLayout(fields);

    auto *actions = new QHBoxLayout;
    actions->addStretch();
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("rangeCancel"));
    cancel->setStyleSheet(textButtonSheet(color(brandBlue)));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *confirm = new QPushButton(confirmText);
    confirm->setObjectName(QStringLiteral("rangeConfirm"));
    workforce_ui::wfPrimaryButton(confirm, color(brandBlue));
    confirm->setDefault(true);
    connect(confirm, &QPushButton::clicked, this, &QDialog::accept);
    actions->addWidget(cancel);
    actions->addWidget(confirm);
    column->addLayout(actions);
}

salary_calc::DateRange SalaryRangeDialog::range() const
{
    return salary_calc::DateRange{m_start->date(), m_end->date()};
}

QCoro::Task<std::optional<salary_calc::DateRange>>
SalaryRangeDialog::ask(QWidget *context, QDate first, QDate last, salary_calc::DateRange initial)
{
    QPointer<SalaryRangeDialog> dialog =
        new SalaryRangeDialog(first, last, initial, QStringLiteral("Salary between two dates"),
                              QStringLiteral("Calculate"), context);
    const int result = co_await workforce_ui::wfShowDialog(dialog, context);
    if (!dialog)
        co_return std::nullopt;
    const salary_calc::DateRange picked = dialog->range();
    dialog->deleteLater();
    if (result != QDialog::Accepted)
        co_return std::nullopt;
    co_return picked;
}
