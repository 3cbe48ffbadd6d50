#include "features/recovery/screens/physical_share_case_payment_parts.h"
#include "features/recovery/screens/physical_share_case_payment_screen.h"

#include "core/json.h"
#include "core/navigator.h"
#include "core/send/send_guard.h"
#include "core/session/live_state.h"
#include "core/session/token_storage.h"
#include "core/utils/date_utils.h"
#include "core/widgets/app_loader.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/searchable_dropdown.h"
#include "core/widgets/spinner.h"
#include "features/recovery/models/recovery_approval_rules.h"
#include "features/recovery/services/physical_share_sale_service.h"
#include "features/recovery/services/recovery_send.h"
#include "features/recovery/widgets/recovery_live_price.h"
#include "features/recovery/widgets/recovery_sheet_dialogs.h"
#include "features/recovery/widgets/recovery_sheet_page.h"
#include "features/sheet_kit/recovery_look.h"
#include "features/sheet_kit/widgets/recovery_approval_widgets.h"
#include "features/sheet_kit/widgets/recovery_dialog_support.h"
#include "features/sheet_kit/widgets/recovery_field.h"
#include "features/sheet_kit/widgets/recovery_form_widgets.h"
#include "features/sheet_kit/widgets/recovery_grid.h"
#include "features/sheet_kit/widgets/recovery_panel.h"
#include "features/sheet_kit/widgets/recovery_rejection_note.h"
#include "features/sheet_kit/widgets/recovery_sheet_layout.h"
#include "features/sheet_kit/widgets/recovery_side_panel.h"
#include "features/sheet_kit/widgets/recovery_table_widgets.h"
#include "features/sheet_kit/widgets/recovery_toggle.h"
#include "core/widgets/retire_widget.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>

using namespace case_payment_parts;

QCoro::Task<std::optional<RecoveryApprovalPick>> PhysicalShareCasePaymentScreen::askApprovers()
{
    QPointer<PhysicalShareCasePaymentScreen> self(this);
    if (!m_approvalOptions) {
        QCoro::Task<std::optional<QJsonObject>> fetching = fetchApprovalOptions();
        std::optional<QJsonObject> options = co_await std::move(fetching);
        if (!options || !self)
            co_return std::nullopt;
        m_approvalOptions = std::move(options);
    }
    if (!self || !m_live->isLive())
        co_return std::nullopt;
    QCoro::Task<std::optional<RecoveryApprovalPick>> picking = pickApprovers(*m_approvalOptions);
    co_return co_await std::move(picking);
}

QCoro::Task<bool> PhysicalShareCasePaymentScreen::confirmSaveOver()
{
    QString label = valueText(m_sheet.deal->value(QStringLiteral("status_label"))).trimmed();
    if (label.isEmpty())
        label = valueText(m_sheet.deal->value(QStringLiteral("status")));
    auto *dialog = new recovery_sheet_dialogs::ModalDialog(this);
    dialog->setObjectName(QStringLiteral("confirmSaveDecided"));
    const auto frame =
        recovery_dialogs::buildFrame(dialog, QStringLiteral("Save changes to this deal?"));
    frame.content->addWidget(recovery_sheet_dialogs::plainLabel(
        QStringLiteral(
            "This deal is %1. Its Case and Payment Details are saved on it as they stand.")
            .arg(label),
        dialog));
    frame.actions->addWidget(recovery_sheet_dialogs::button(
        dialog, QStringLiteral("confirmCancel"), QStringLiteral("Cancel"), QDialog::Rejected));
    frame.actions->addWidget(recovery_sheet_dialogs::button(
        dialog, QStringLiteral("confirmSave"), QStringLiteral("Save changes"), QDialog::Accepted));
    const int code = co_await recovery_sheet_dialogs::run(dialog);
    co_return code == QDialog::Accepted;
}

QCoro::Task<> PhysicalShareCasePaymentScreen::showSubmitted(QJsonObject info, bool correcting)
{
    QStringList codes;
    for (const QJsonValue &c : info.value(QStringLiteral("deal_codes")).toArray())
        codes.append(valueText(c));
    if (codes.isEmpty()) {
        const QString code = valueText(info.value(QStringLiteral("deal_code")));
        if (!code.isEmpty())
            codes.append(code);
    }
    auto *dialog = new recovery_sheet_dialogs::ModalDialog(this);
    dialog->setObjectName(QStringLiteral("caseSubmitted"));
    auto *icon = recovery_look::iconLabel(
        QStringLiteral("check_circle"), recovery_look::color(recovery_look::sentGreen), 40, dialog);
    const auto frame =
        recovery_dialogs::buildFrame(dialog,
                                     correcting ? QStringLiteral("Sent for approval again")
                                                : QStringLiteral("Submitted for approval"),
                                     icon, 340);
    auto codeRow = [&](const QString &label, const QString &code) {
        QLabel *name =
            recovery_sheet_dialogs::plainLabel(label, dialog, QStringLiteral("submittedLabel"));
        name->setFixedWidth(120);
        recovery_sheet_page::tint(name, recovery_look::slate);
        frame.content->addLayout(recovery_sheet_page::codeRow(
            dialog, name, code, QStringLiteral("submittedCode"), QStringLiteral("submittedCopy")));
    };
    for (qsizetype i = 0; i < codes.size(); ++i)
        codeRow(codes.size() == 1 ? QStringLiteral("Deal Code")
                                  : QStringLiteral("Case %1").arg(i + 1),
                codes[i]);
    codeRow(QStringLiteral("Agreement Code"),
            valueText(info.value(QStringLiteral("agreement_code"))));
    const QString approvers = recovery_approval_widgets::recoveryApproversLabel(info);
    QLabel *waits = recovery_sheet_dialogs::plainLabel(
        approvers.isEmpty()
            ? QStringLiteral(
                  "It waits in Recovery of Shares Sale Approval until it is approved or rejected.")
            : QString(
                  QStringLiteral("It waits for ") + approvers +
                  QStringLiteral(
                      " in Recovery of Shares Sale Approval until it is approved or rejected.")),
        dialog, QStringLiteral("submittedWaits"));
    waits->setAlignment(Qt::AlignCenter);
    recovery_sheet_page::tint(waits, recovery_look::slate);
    frame.content->addWidget(waits);
    frame.actions->addWidget(recovery_sheet_dialogs::button(
        dialog, QStringLiteral("caseSubmittedOk"), QStringLiteral("OK"), QDialog::Accepted));
    co_await recovery_sheet_dialogs::run(dialog);
}

// ---- other payments and the associate's commission

QCoro::Task<> PhysicalShareCasePaymentScreen::pickOtherPayments(std::shared_ptr<CaseForm> form)
{
    QPointer<PhysicalShareCasePaymentScreen> self(this);
    if (m_saving)
        co_return;
    RecoveryChecklistOptions options;
    for (const QString &name : std::as_const(m_sheet.otherPaymentOptions))
        options.append({name, name});
    const QStringList ticked = form ? form->otherPayments : m_sheet.otherPayments;
    const QString title = QStringLiteral("Other Payment");
    const auto picked =
        co_await recovery_form_widgets::showRecoveryChecklist(this, options, ticked, title);
    if (!picked || !self || !m_live->isLive())
        co_return;
    if (form)
        form->otherPayments = *picked;
    else
        m_sheet.otherPayments = *picked;
    rebuild();
}

QCoro::Task<> PhysicalShareCasePaymentScreen::editBaCommission()
{
    QPointer<PhysicalShareCasePaymentScreen> self(this);
    if (m_saving || !m_sheet.dealHasAssociate())
        co_return;
    const qint64 caseValue = m_sheet.caseValue();
    const qint64 charges = m_sheet.charges();
    const bool wasSet = !m_sheet.baCommissionPercent.trimmed().isEmpty();
    std::optional<double> chargesPct;
    if (m_sheet.cases.size() == 1)
        chargesPct = case_money::number(m_sheet.cases.first()->chargesPercent);

    auto *dialog = new recovery_sheet_dialogs::GuardedDialog(this);
    dialog->setObjectName(QStringLiteral("baCommissionDialog"));
    const auto frame =
        recovery_dialogs::buildFrame(dialog, QStringLiteral("BA Commission"), nullptr, 380);
    frame.content->addWidget(recovery_sheet_dialogs::plainLabel(
        QStringLiteral("The associate's share of the Charges -- the Charges being the "
                       "Charges % of the Case Value, plus any fixed fee."),
        dialog));
    auto figure = [&](const QString &label, const QString &value, bool strong,
                      const QString &objectName) {
        auto *row = new QHBoxLayout;
        QLabel *name =
            recovery_sheet_dialogs::plainLabel(label, dialog, objectName + QStringLiteral("Label"));
        QLabel *amount = recovery_sheet_dialogs::plainLabel(value, dialog, objectName);
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (strong) {
            QFont f = amount->font();
            f.setBold(true);
            amount->setFont(f);
            name->setFont(f);
            recovery_sheet_page::tint(amount, recovery_look::brandBlue);
        }
        row->addWidget(name, 1);
        row->addWidget(amount);
        frame.content->addLayout(row);
        return std::make_pair(name, amount);
    };
    figure(QStringLiteral("Case Value"), cpsRupees(caseValue), false,
           QStringLiteral("baCaseValue"));
    figure(chargesPct ? QString(QStringLiteral("Charges (") + case_money::percentText(*chargesPct) +
                                QStringLiteral("%)"))
                      : QStringLiteral("Charges"),
           cpsRupees(charges), false, QStringLiteral("baCharges"));
    auto *editor = new QLineEdit(dialog);
    editor->setObjectName(QStringLiteral("baCommissionEditor"));
    editor->setText(m_sheet.baCommissionPercent);
    editor->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\d*\\.?\\d{0,2}")), editor));
    RecoveryInputArgs look;
    look.hint = QStringLiteral("Enter BA Commission %");
    recovery_form_widgets::recoveryInput(look).apply(editor);
    RecoveryFieldOptions fieldOptions;
    fieldOptions.required = true;
    auto *field =
        new RecoveryField(QStringLiteral("BA Commission %"), editor, fieldOptions, dialog);
    frame.content->addWidget(field);
    QLabel *error =
        recovery_sheet_dialogs::plainLabel(QString(), dialog, QStringLiteral("baCommissionError"));
    recovery_sheet_page::tint(error, recovery_look::errorRed);
    frame.content->addWidget(error);
    const auto result = figure(QStringLiteral("BA Commission"), cpsRupees(0), true,
                               QStringLiteral("baCommissionResult"));
    if (wasSet)
        frame.actions->addWidget(recovery_sheet_dialogs::button(dialog, QStringLiteral("baRemove"),
                                                                QStringLiteral("Remove"), 2));
    frame.actions->addWidget(recovery_sheet_dialogs::button(
        dialog, QStringLiteral("baCancel"), QStringLiteral("Cancel"), QDialog::Rejected));
    QPushButton *apply = recovery_sheet_dialogs::button(dialog, QStringLiteral("baApply"),
                                                        QStringLiteral("Apply"), QDialog::Accepted);
    frame.actions->addWidget(apply);

    auto valid = [editor] {
        const auto n = case_money::number(editor->text());
        return n && *n <= 100;
    };
    auto update = [editor, error, result, apply, valid, charges] {
        const QString t = editor->text().trimmed();
        const auto n = case_money::number(t);
        error->setText(t.isEmpty() ? QString()
                       : !n        ? QStringLiteral("Enter a number")
                       : *n > 100  ? QStringLiteral("Cannot be over 100")
                                   : QString());
        error->setVisible(!error->text().isEmpty());
        apply->setEnabled(valid());
        if (valid()) {
            result.first->setText(QStringLiteral("BA Commission (") + case_money::percentText(*n) +
                                  QStringLiteral("% of Charges)"));
            result.second->setText(cpsRupees(case_money::percentOf(charges, t)));
        } else {
            result.first->setText(QStringLiteral("BA Commission"));
            result.second->setText(cpsRupees(0));
        }
    };
    QObject::connect(editor, &QLineEdit::textChanged, dialog, update);
    QObject::connect(editor, &QLineEdit::returnPressed, dialog, [dialog, valid] {
        if (valid())
            dialog->accept();
    });
    auto typed = std::make_shared<QString>(editor->text());
    QObject::connect(editor, &QLineEdit::textChanged, dialog,
                     [typed](const QString &t) { *typed = t; });
    update();
    editor->setFocus();
    const int code = co_await recovery_sheet_dialogs::run(dialog);
    if (!self || !m_live->isLive())
        co_return;
    if (code == QDialog::Accepted)
        m_sheet.baCommissionPercent = typed->trimmed();
    else if (code == 2)
        m_sheet.baCommissionPercent.clear(); // Due To Associate keeps its amount, typed from now on
    else
        co_return;
    m_sheet.applyBaCommission();
    rebuild();
}
