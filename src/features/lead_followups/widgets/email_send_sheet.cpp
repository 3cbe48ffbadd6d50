#include "features/lead_followups/widgets/email_send_sheet.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/send/send_guard.h"
#include "core/widgets/flow_layout.h"
#include "features/lead_followups/widgets/mail_fields.h"
#include "features/whatsapp/services/whatsapp_template_service.h"

#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kEmailTemplatesRoute = QStringLiteral("/lms/email-templates");

} // namespace

EmailSendSheet::EmailSendSheet(qint64 leadId, const QString &name, const QString &email,
                               const QHash<QString, QString> &mergeValues, QWidget *parent)
    : QDialog(parent), m_leadId(leadId), m_name(name), m_values(mergeValues)
{
    setObjectName(QStringLiteral("emailSendSheet"));
    setWindowTitle(QStringLiteral("Send Email"));
    setMinimumWidth(520);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(18, 12, 18, 16);
    auto *header = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    auto *title = new QLabel(QStringLiteral("✉  Send Email"), this);
    title->setStyleSheet(QStringLiteral("font-weight:700;font-size:15px;"));
    auto *who = new QLabel(name, this);
    who->setStyleSheet(QStringLiteral("color:#64748B;font-size:12px;"));
    titles->addWidget(title);
    titles->addWidget(who);
    header->addLayout(titles, 1);
    auto *close = new QToolButton(this);
    close->setText(QStringLiteral("✕"));
    close->setToolTip(QStringLiteral("Close"));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    header->addWidget(close);
    root->addLayout(header);
    root->addWidget(MailFields::caption(QStringLiteral("TEMPLATE"), this));
    m_chips = new QWidget(this);
    m_chipFlow = new FlowLayout(m_chips, 8, 8);
    m_chipFlow->setContentsMargins(0, 0, 0, 0);
    root->addWidget(m_chips);
    MailFields::Options rows;
    rows.to = email;
    rows.message = greeting();
    rows.messageLines = 6;
    rows.names = QStringLiteral("email");
    rows.errorName = QStringLiteral("emailError");
    m_fields = new MailFields(rows, this);
    auto *manage = new QPushButton(QStringLiteral("⚙ Manage templates"), m_fields);
    manage->setFlat(true);
    manage->setStyleSheet(QStringLiteral("QPushButton{color:#004B93;border:none;text-align:left;}"));
    connect(manage, &QPushButton::clicked, this, [this] { detach(manageTemplates()); });
    m_fields->addBelowMessage(manage);
    root->addWidget(m_fields);
    m_send = new MailSendButton(this);
    m_send->setObjectName(QStringLiteral("emailSend"));
    connect(m_send, &QPushButton::clicked, this, [this] { detach(send()); });
    root->addWidget(m_send);
    m_guard = new send::SendGuard(this, {QStringLiteral("the e-mail"), QStringLiteral("sent")});
    m_guard->setShowsErrors(false);
    m_guard->addControl(m_send);
    rebuildChips();
    detach(load());
}

QString EmailSendSheet::greeting() const
{
    return QStringLiteral("Hello ") + m_name + QStringLiteral(",\n\n");
}

QString EmailSendSheet::errorText() const
{
    return m_fields->errorText();
}

QLineEdit *EmailSendSheet::toField() const
{
    return m_fields->toField();
}

QLineEdit *EmailSendSheet::subjectField() const
{
    return m_fields->subjectField();
}

QPlainTextEdit *EmailSendSheet::messageField() const
{
    return m_fields->messageField();
}

QPushButton *EmailSendSheet::sendButton() const
{
    return m_send;
}

void EmailSendSheet::rebuildChips()
{
    while (QLayoutItem *item = m_chipFlow->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    if (m_loading) {
        m_chipFlow->addWidget(new QLabel(QStringLiteral("⏳"), m_chips));
        return;
    }
    auto chip = [this](const QString &label, bool selected, std::optional<EmailTemplate> tpl) {
        auto *b = new QPushButton(label, m_chips);
        b->setStyleSheet(selected ? QStringLiteral("QPushButton{background:#004B93;color:white;"
                                                   "border-radius:13px;padding:4px 12px;border:none;}")
                                  : QStringLiteral("QPushButton{background:#F1F5F9;color:#0F172A;"
                                                   "border-radius:13px;padding:4px 12px;border:none;}"));
        connect(b, &QPushButton::clicked, this, [this, tpl] { selectTemplate(tpl); });
        m_chipFlow->addWidget(b);
        b->show();
    };
    chip(QStringLiteral("No template"), !m_selected, std::nullopt);
    for (const EmailTemplate &t : std::as_const(m_templates))
        chip(t.name, m_selected == t.id, t);
}

void EmailSendSheet::selectTemplate(std::optional<EmailTemplate> tpl)
{
    m_selected = tpl ? std::optional<qint64>(tpl->id) : std::nullopt;
    subjectField()->setText(tpl ? WhatsAppMergeFields::render(tpl->subject, m_values) : QString());
    messageField()->setPlainText(tpl ? WhatsAppMergeFields::render(tpl->content, m_values) : greeting());
    rebuildChips();
}

QCoro::Task<> EmailSendSheet::load()
{
    QPointer<EmailSendSheet> self(this);
    m_loading = true;
    rebuildChips();
    try {
        auto fetching = EmailTemplateService::fetch();
        QList<EmailTemplate> list = co_await std::move(fetching);
        if (!self)
            co_return;
        m_templates = std::move(list);
    } catch (...) {
        if (!self)
            co_return;
    }
    m_loading = false;
    rebuildChips();
}

QCoro::Task<> EmailSendSheet::manageTemplates()
{
    QPointer<EmailSendSheet> self(this);
    Navigator *nav = Navigator::of(parentWidget() ? parentWidget() : this);
    if (!nav || !nav->hasRoute(kEmailTemplatesRoute))
        co_return;
    auto pushing = nav->push(kEmailTemplatesRoute);
    co_await std::move(pushing);
    if (self)
        co_await load();
}

QCoro::Task<> EmailSendSheet::send()
{
    QPointer<EmailSendSheet> self(this);
    const std::optional<MailFields::Texts> texts = m_fields->read();
    if (!texts)
        co_return;
    m_fields->clearError();
    const qint64 leadId = m_leadId;
    const QString to = texts->to;
    const QString subject = texts->subject;
    const QString message = texts->message;
    send::SendStep step = [leadId, to, subject, message](QString) {
        return send::outcomeOf(EmailService::sendLeadEmail(leadId, to, subject, message));
    };
    m_send->setSending(true);
    auto running = m_guard->run(
        send::fingerprint(QJsonObject{{"to", to}, {"subject", subject}, {"message", message}}), step);
    const send::Outcome outcome = co_await std::move(running);
    if (!self)
        co_return;
    if (outcome.kind == send::Outcome::Kind::Ignored) {
        if (!m_guard->isBusy())
            m_send->setSending(false);
        co_return;
    }
    if (outcome.ok()) {
        m_send->setEnabled(false);
        accept();
        co_return;
    }
    m_send->setSending(false);
    m_fields->showFailure(outcome.message);
}
