#pragma once

// What a sheet that writes one mail through MailFields shares: its fields, the Send button
// and the guard that locks it, and the send of the read mail.

#include "core/send/send_guard.h"

#include <QJsonObject>
#include <QString>
#include <qcoro/qcorotask.h>

class MailFields;
class MailSendButton;
class QLineEdit;
class QObject;
class QPlainTextEdit;
class QPushButton;
class QWidget;

class MailSheetParts
{
public:
    QLineEdit *toField() const;
    QLineEdit *subjectField() const;
    QPlainTextEdit *messageField() const;
    QPushButton *sendButton() const;
    QString errorText() const;

protected:
    // m_send under sheet, named objectName, and m_guard over it with texts; the guard leaves
    // failures to the fields.
    void makeSendButton(QWidget *sheet, const QString &objectName, const send::Texts &texts);
    // Sends through m_guard with the spinner on; a failure is shown under the fields. True once
    // sent, the button then locked until the sheet has gone; false too when sheet went.
    QCoro::Task<bool> sendMail(QObject *sheet, QJsonObject what, send::SendStep step);

    MailFields *m_fields = nullptr;
    MailSendButton *m_send = nullptr;
    send::SendGuard *m_guard = nullptr;
};
