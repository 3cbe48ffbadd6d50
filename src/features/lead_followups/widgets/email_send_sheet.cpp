/*
 * Writes and sends one e-mail to a lead from a dialog. The constructor puts the template row, the
 * mail fields and the send button under each other, then starts load(), which fills m_templates. A
 * picked chip goes through pickChip() to selectTemplate(), which merges the template with m_values
 * into the fields. send() reads the fields back, so edits made after the merge are what goes out,
 * and closes the sheet on success.
 */
#include "features/lead_followups/widgets/email_send_sheet.h"

#include "core/async.h"
#include "core/send/send_guard.h"
#include "features/lead_followups/widgets/mail_fields.h"
#include "features/whatsapp/services/whatsapp_template_service.h"

#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

EmailSendSheet::EmailSendSheet(qint64 leadId, const QString &name, const QString &email,
                               const QHash<QString, QString> &mergeValues, QWidget *parent)
    : LeadSendSheet({.title = QStringLiteral("✉  Send Email"),
                     .chipSpacing = 8,
                     .selectedChipStyle = QStringLiteral("QPushButton{background:#004B93;color:white;"
                                                         "border-radius:13px;padding:4px 12px;border:none;}"),
                     .chipStyle = QStringLiteral("QPushButton{background:#F1F5F9;color:#0F172A;"
                                                 "border-radius:13px;padding:4px 12px;border:none;}"),
                     .templatesRoute = QStringLiteral("/lms/email-templates")},
                    name, parent),
      m_leadId(leadId), m_name(name), m_values(mergeValues)
{
    setObjectName(QStringLiteral("emailSendSheet"));
    setWindowTitle(QStringLiteral("Send Email"));
    setMinimumWidth(520);
    QVBoxLayout *root = rootLayout();
    addTemplateRow(MailFields::caption(QStringLiteral("TEMPLATE"), this));
    MailFields::Options rows;
    rows.to = email;
    rows.message = greeting();
    rows.messageLines = 6;
    rows.names = QStringLiteral("email");
    rows.errorName = QStringLiteral("emailError");
    m_fields = new MailFields(rows, this);
    m_fields->addBelowMessage(manageButton(m_fields));
    root->addWidget(m_fields);
    makeSendButton(this, QStringLiteral("emailSend"),
                   {QStringLiteral("the e-mail"), QStringLiteral("sent")});
    connect(m_send, &QPushButton::clicked, this, [this] { detach(send()); });
    root->addWidget(m_send);
    // m_templates is still empty here; the templates come with load(), which runs detached because
    // a constructor cannot await.
    rebuildChips();
    detach(load());
}

QString EmailSendSheet::greeting() const
{
    return QStringLiteral("Hello ") + m_name + QStringLiteral(",\n\n");
}

QList<LeadSendSheet::Chip> EmailSendSheet::chips() const
{
    return chipsOf(m_templates);
}

void EmailSendSheet::pickChip(int index)
{
    selectTemplate(templateAt(m_templates, index));
}

// Overwrites both fields, including text typed by hand. With none the subject is emptied and the
// message goes back to the greeting, so for the name "Asha" it reads "Hello Asha," and a blank
// line.
void EmailSendSheet::selectTemplate(std::optional<EmailTemplate> tpl)
{
    m_selected = tpl ? std::optional<qint64>(tpl->id) : std::nullopt;
    subjectField()->setText(tpl ? WhatsAppMergeFields::render(tpl->subject, m_values) : QString());
    messageField()->setPlainText(tpl ? WhatsAppMergeFields::render(tpl->content, m_values) : greeting());
    rebuildChips();
}

QCoro::Task<> EmailSendSheet::load()
{
    auto loading = fetchTemplates(m_templates, [] { return EmailTemplateService::fetch(); });
    co_await std::move(loading);
}

QCoro::Task<> EmailSendSheet::send()
{
    // The sheet can be closed and destroyed while the request runs, so it is looked at again
    // through this pointer after the await.
    QPointer<EmailSendSheet> self(this);
    const std::optional<MailFields::Texts> texts = m_fields->read();
    // Without readable texts nothing is sent, and clearError() below is not reached.
    if (!texts)
        co_return;
    m_fields->clearError();
    const qint64 leadId = m_leadId;
    const QString to = texts->to;
    const QString subject = texts->subject;
    const QString message = texts->message;
    // The step holds its own copies and no pointer to the sheet, so it can still run when the
    // sheet is gone.
    send::SendStep step = [leadId, to, subject, message](QString) {
        return send::outcomeOf(EmailService::sendLeadEmail(leadId, to, subject, message));
    };
    auto sending =
        sendMail(this, QJsonObject{{"to", to}, {"subject", subject}, {"message", message}}, step);
    const bool sent = co_await std::move(sending);
    if (self && sent)
        accept();
}
