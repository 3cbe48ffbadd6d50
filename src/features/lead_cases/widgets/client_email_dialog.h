#pragma once

// "Client's email needed": asks for the e-mail address of a lead that has none and saves it on
// the lead before a quotation is generated.

#include "features/leads/models/lead.h"

#include <QDialog>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QPushButton;
namespace send {
class SendGuard;
struct Outcome;
}

class ClientEmailDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ClientEmailDialog(const Lead &lead, QWidget *parent = nullptr);

    QString savedAddress() const { return m_saved; }
    // Whether text is an e-mail address: one "@", a dot after it, no blanks.
    static bool isEmail(const QString &text);
    // The failure's message; from a JSON object, its first value (a list's first item).
    static QString reason(const QString &message);
    // The PATCH of the address, its refusal in the field's words.
    static QCoro::Task<send::Outcome> saveEmail(qint64 leadId, QString address);

private:
    QCoro::Task<> save();

    Lead m_lead;
    QLineEdit *m_field = nullptr;
    QLabel *m_error = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_ok = nullptr;
    bool m_saving = false;
    send::SendGuard *m_send = nullptr;
    QString m_saved;
};

namespace lead_cases {
// The address saved, or none when the dialog was cancelled.
QCoro::Task<std::optional<QString>> askClientEmail(QWidget *context, Lead lead);
} // namespace lead_cases
