/*
 * Passes field access on to MailFields and runs one send through the guard, turning its outcome
 * into the button's state and the error text. m_fields must be set and makeSendButton called
 * before sendMail.
 */
#include "features/lead_followups/widgets/mail_sheet_parts.h"

#include "features/lead_followups/widgets/mail_fields.h"

#include <QPointer>

QLineEdit *MailSheetParts::toField() const
{
    return m_fields->toField();
}

QLineEdit *MailSheetParts::subjectField() const
{
    return m_fields->subjectField();
}

QPlainTextEdit *MailSheetParts::messageField() const
{
    return m_fields->messageField();
}

QPushButton *MailSheetParts::sendButton() const
{
    return m_send;
}

QString MailSheetParts::errorText() const
{
    return m_fields->errorText();
}

void MailSheetParts::makeSendButton(QWidget *sheet, const QString &objectName,
                                    const send::Texts &texts)
{
    m_send = new MailSendButton(sheet);
    m_send->setObjectName(objectName);
    m_guard = new send::SendGuard(sheet, texts);
    m_guard->setShowsErrors(false);
    m_guard->addControl(m_send);
}

QCoro::Task<bool> MailSheetParts::sendMail(QObject *sheet, QJsonObject what, send::SendStep step)
{
    // Watches the sheet during the wait; once it has gone, no member is touched.
    QPointer<QObject> alive(sheet);
    m_send->setSending(true);
    auto running = m_guard->run(send::fingerprint(what), step);
    const send::Outcome outcome = co_await std::move(running);
    if (!alive)
        co_return false;
    // An ignored call sent nothing. If the guard is still busy, an earlier send is running and the
    // spinner belongs to it, so it is stopped only when the guard is idle.
    if (outcome.kind == send::Outcome::Kind::Ignored) {
        if (!m_guard->isBusy())
            m_send->setSending(false);
        co_return false;
    }
    if (outcome.ok()) {
        // The button stays locked until the sheet has gone.
        m_send->setEnabled(false);
        co_return true;
    }
    m_send->setSending(false);
    m_fields->showFailure(outcome.message);
    co_return false;
}
