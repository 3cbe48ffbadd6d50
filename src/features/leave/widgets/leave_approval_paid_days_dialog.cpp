/*
 * Lets the approver step the paid days of one request up and down and returns the choice to the
 * caller. All figures and limits come from m_chooser: each step changes it, and refresh() then
 * copies its texts and limits to the labels and buttons. ask() wraps the dialog's whole life, from
 * creation to deletion, for a caller that only wants the number.
 */
#include "features/leave/widgets/leave_approval_paid_days_dialog.h"

#include "features/hrms_client/widgets/hr_look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

LeaveApprovalPaidDaysDialog::LeaveApprovalPaidDaysDialog(const QJsonObject &entry, QWidget *parent)
    : GuardedDialog<WfFormDialog>(WfFormDialog::Options{QStringLiteral("How many days are paid?"), QStringLiteral("payments"),
                    new QWidget, QStringLiteral("Approve"), {}, QColor::fromRgba(hr_look::success),
                    420},
                   parent),
      m_chooser(leave_approval::paidDaysFor(entry))
{
    setObjectName(QStringLiteral("paidDaysDialog"));
    // The base class has put the empty widget passed in the options into its scroll area; it is
    // fetched back here to receive the layout.
    auto *content = findChild<QScrollArea *>(QStringLiteral("wfFormBody"))->widget();
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    auto *about = new QLabel(leave_approval::paidDaysText(entry, m_chooser));
    about->setWordWrap(true);
    about->setTextFormat(Qt::PlainText);
    col->addWidget(about);
    auto *stepper = new QHBoxLayout;
    stepper->addStretch();
    m_minus = new QToolButton;
    m_minus->setObjectName(QStringLiteral("paidMinus"));
    m_minus->setText(QStringLiteral("−"));
    m_value = new QLabel;
    m_value->setObjectName(QStringLiteral("paid-days-value"));
    m_value->setFixedWidth(90);
    m_value->setAlignment(Qt::AlignCenter);
    m_value->setStyleSheet(QStringLiteral("font-weight:700;"));
    m_plus = new QToolButton;
    m_plus->setObjectName(QStringLiteral("paidPlus"));
    m_plus->setText(QStringLiteral("+"));
    stepper->addWidget(m_minus);
    stepper->addWidget(m_value);
    stepper->addWidget(m_plus);
    stepper->addStretch();
    col->addLayout(stepper);
    m_unpaid = new QLabel;
    m_unpaid->setObjectName(QStringLiteral("unpaidValue"));
    m_unpaid->setAlignment(Qt::AlignCenter);
    m_unpaid->setStyleSheet(
        QStringLiteral("color:%1;").arg(QColor::fromRgba(hr_look::slate).name()));
    col->addWidget(m_unpaid);
    connect(m_minus, &QToolButton::clicked, this, [this] { stepDown(); });
    connect(m_plus, &QToolButton::clicked, this, [this] { stepUp(); });
    setSubmit(QStringLiteral("Approve"), [this] { accept(); });
    // Must follow the creation of both labels and both buttons, since refresh() uses them without
    // a null check.
    refresh();
    guardInputs();
}

// No limit is checked here. The disabled button stops clicks at the end of the range, but a direct
// call relies on the chooser's own lower().
void LeaveApprovalPaidDaysDialog::stepDown()
{
    m_chooser.lower();
    refresh();
}

void LeaveApprovalPaidDaysDialog::stepUp()
{
    m_chooser.raise();
    refresh();
}

void LeaveApprovalPaidDaysDialog::refresh()
{
    m_value->setText(m_chooser.paidText());
    m_unpaid->setText(m_chooser.unpaidText());
    m_minus->setEnabled(m_chooser.canLower());
    m_plus->setEnabled(m_chooser.canRaise());
}

QCoro::Task<std::optional<double>> LeaveApprovalPaidDaysDialog::ask(QWidget *context,
                                                                   QJsonObject entry)
{
    // The dialog is a child of context and can be deleted with it during the wait, hence the
    // guarded pointer. In that case the result is none, the same as for a cancelled dialog.
    QPointer<LeaveApprovalPaidDaysDialog> dialog = new LeaveApprovalPaidDaysDialog(entry, context);
    const int answer = co_await workforce_ui::wfShowDialog(dialog, context);
    std::optional<double> paid;
    if (dialog) {
        if (answer == QDialog::Accepted)
            paid = dialog->chooser().paid;
        dialog->deleteLater();
    }
    co_return paid;
}
