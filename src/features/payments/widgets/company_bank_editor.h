#pragma once

// The editor of one company bank account: adds one (no account given) or changes one. Save
// sends it, reloads the form's list and, for a new account, makes it the form's chosen bank;
// a refusal stays in the editor, in red, with what was typed.

#include <QDate>
#include <QDialog>
#include <QJsonObject>
#include <QPointer>
#include <optional>
#include <qcoro/qcorotask.h>

class PaymentFormController;
class LeaveGuard;
class QLabel;
namespace send {
class SendGuard;
}
class QLineEdit;
class QPushButton;
class QToolButton;

class CompanyBankEditor : public QDialog
{
    Q_OBJECT
public:
    CompanyBankEditor(PaymentFormController *controller, std::optional<QJsonObject> bank,
                      QWidget *parent = nullptr);

    // Opens the editor over context and finishes when it is closed.
    static QCoro::Task<> edit(QWidget *context, PaymentFormController *controller,
                              std::optional<QJsonObject> bank);

    std::optional<QDate> openingDate() const { return m_date; }
    bool isSaving() const { return m_saving; }

public slots:
    void reject() override; // refused while saving

private:
    void addCaption(const QString &text);
    QLineEdit *addField(const QString &label, const QString &name, const QString &text);
    void setDate(std::optional<QDate> date);
    void setError(const QString &text);
    void setSaving(bool saving);
    QCoro::Task<> pickDate();
    QCoro::Task<> save();

    QPointer<PaymentFormController> m_controller;
    std::optional<QJsonObject> m_bank;
    std::optional<QDate> m_date;
    bool m_saving = false;
    send::SendGuard *m_send = nullptr;
    LeaveGuard *m_leave = nullptr;

    QWidget *m_fields = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_account = nullptr;
    QLineEdit *m_ifsc = nullptr;
    QLineEdit *m_branch = nullptr;
    QLineEdit *m_balance = nullptr;
    QPushButton *m_dateText = nullptr;
    QToolButton *m_dateButton = nullptr;
    QLabel *m_error = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_save = nullptr;
};
