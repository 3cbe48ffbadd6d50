#include "features/lead_followups/widgets/mail_compose_sheet.h"

#include "core/async.h"
#include "core/send/send_guard.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/spinner.h"
#include "features/lead_followups/services/mail_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QString kFieldLook = QStringLiteral(
    "background:#EEF3F9;border:none;border-radius:10px;padding:8px 10px;color:#0F172A;");

QLabel *composeLabel(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("color:#64748B;font-size:11px;font-weight:700;"));
    return l;
}

} // namespace

MailComposeSheet::MailComposeSheet(const QString &portal, std::optional<QString> to,
                                   std::optional<QString> subject, QWidget *parent)
    : QWidget(parent), m_portal(portal)
{
    setObjectName(QStringLiteral("mailComposeSheet"));
    setMinimumWidth(420);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(18, 12, 18, 16);
    root->setSpacing(8);
    auto *header = new QHBoxLayout;
    auto *badge = new QLabel(QStringLiteral("✎"), this);
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(34, 34);
    badge->setStyleSheet(
        QStringLiteral("background:#E0ECF8;color:#004B93;border-radius:17px;font-size:15px;"));
    header->addWidget(badge);
    m_title = new QLabel(subject ? QStringLiteral("Reply") : QStringLiteral("New Mail"), this);
    m_title->setObjectName(QStringLiteral("mailComposeTitle"));
    m_title->setStyleSheet(QStringLiteral("font-weight:700;font-size:16px;"));
    header->addWidget(m_title, 1);
    m_close = new QPushButton(QStringLiteral("✕"), this);
    m_close->setObjectName(QStringLiteral("mailComposeClose"));
    m_close->setToolTip(QStringLiteral("Close"));
    m_close->setFlat(true);
    m_close->setFixedSize(32, 32);
    connect(m_close, &QPushButton::clicked, this, [this] { close(false); });
    header->addWidget(m_close);
    root->addLayout(header);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color:#E2E8F0;"));
    root->addWidget(divider);

    auto *form = new QWidget;
    form->setObjectName(QStringLiteral("mailComposeForm"));
    form->setStyleSheet(QStringLiteral("QWidget#mailComposeForm{background:white;}"));
    auto *fv = new QVBoxLayout(form);
    fv->setContentsMargins(0, 4, 0, 4);
    fv->setSpacing(6);
    fv->addWidget(composeLabel(QStringLiteral("TO"), form));
    m_to = new QLineEdit(to.value_or(QString()), form);
    m_to->setObjectName(QStringLiteral("mailTo"));
    m_to->setPlaceholderText(QStringLiteral("name@example.com"));
    m_to->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    m_to->setStyleSheet(QStringLiteral("QLineEdit{") + kFieldLook + QLatin1Char('}'));
    fv->addWidget(m_to);
    fv->addWidget(composeLabel(QStringLiteral("SUBJECT"), form));
    m_subject = new QLineEdit(subject.value_or(QString()), form);
    m_subject->setObjectName(QStringLiteral("mailSubject"));
    m_subject->setPlaceholderText(QStringLiteral("Subject line..."));
    m_subject->setStyleSheet(QStringLiteral("QLineEdit{") + kFieldLook + QLatin1Char('}'));
    fv->addWidget(m_subject);
    fv->addWidget(composeLabel(QStringLiteral("MESSAGE"), form));
    m_message = new QPlainTextEdit(form);
    m_message->setObjectName(QStringLiteral("mailMessage"));
    m_message->setPlaceholderText(QStringLiteral("Message to send..."));
    m_message->setStyleSheet(QStringLiteral("QPlainTextEdit{") + kFieldLook + QLatin1Char('}'));
    m_message->setFixedHeight(m_message->fontMetrics().lineSpacing() * 8 + 20);
    fv->addWidget(m_message);
    m_error = new QLabel(form);
    m_error->setObjectName(QStringLiteral("mailComposeError"));
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color:#DC2626;font-size:12px;"));
    m_error->hide();
    fv->addWidget(m_error);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:white;}"));
    scroll->setWidget(form);
    root->addWidget(scroll, 1);

    m_send = new QPushButton(QStringLiteral("➤  Send"), this);
    m_send->setObjectName(QStringLiteral("mailSend"));
    m_send->setMinimumHeight(46);
    m_send->setStyleSheet(QStringLiteral(
        "QPushButton{background:#004B93;color:white;border:none;border-radius:10px;font-weight:700;}"
        "QPushButton:disabled{background:#7FA5C9;}"));
    auto *sendRow = new QHBoxLayout(m_send);
    sendRow->setContentsMargins(14, 0, 14, 0);
    m_spinner = new Spinner(18, 2.0, Qt::white, m_send);
    m_spinner->hide();
    sendRow->addWidget(m_spinner, 0, Qt::AlignLeft | Qt::AlignVCenter);
    sendRow->addStretch(1);
    connect(m_send, &QPushButton::clicked, this, [this] { detach(send()); });
    root->addWidget(m_send);
    m_guard = new send::SendGuard(this, {QStringLiteral("the mail"), QStringLiteral("sent")});
    m_guard->setShowsErrors(false);
    m_guard->addControl(m_send);
}

QCoro::Task<bool> MailComposeSheet::open(QWidget *context, QString portal, std::optional<QString> to,
                                         std::optional<QString> subject)
{
    if (!context)
        co_return false;
    auto *sheet = new MailComposeSheet(portal, std::move(to), std::move(subject));
    SheetHost::Options options;
    options.maxHeightFactor = 0.9;
    SheetHost *host = SheetHost::open(context->window(), sheet, options);
    auto waiting = host->result();
    const QVariant result = co_await std::move(waiting);
    co_return result.toBool();
}

QString MailComposeSheet::title() const
{
    return m_title->text();
}

QString MailComposeSheet::errorText() const
{
    return m_error->isHidden() ? QString() : m_error->text();
}

bool MailComposeSheet::isSending() const
{
    return m_guard->isBusy();
}

void MailComposeSheet::close(bool wasSent)
{
    if (SheetHost *host = SheetHost::of(this))
        host->done(wasSent ? QVariant(true) : QVariant());
}

QCoro::Task<> MailComposeSheet::send()
{
    QPointer<MailComposeSheet> self(this);
    const QString to = m_to->text().trimmed();
    const QString subject = m_subject->text().trimmed();
    const QString message = m_message->toPlainText().trimmed();
    if (to.isEmpty() || subject.isEmpty() || message.isEmpty()) {
        m_error->setText(QStringLiteral("To, subject and message are all required"));
        m_error->show();
        co_return;
    }
    m_error->hide();
    const QString portal = m_portal;
    send::SendStep step = [to, subject, message, portal](QString) {
        return send::outcomeOf(MailService::sendMail(to, subject, message, portal));
    };
    // While it sends, a spinner stands in for the icon.
    m_spinner->show();
    m_send->setText(QStringLiteral("Send"));
    auto running = m_guard->run(send::fingerprint(QJsonObject{{"to_email", to},
                                                              {"subject", subject},
                                                              {"message", message},
                                                              {"portal", portal}}),
                                step);
    const send::Outcome outcome = co_await std::move(running);
    if (!self || outcome.kind == send::Outcome::Kind::Ignored)
        co_return;
    if (outcome.ok()) {
        // The button stays locked until the sheet has gone.
        m_send->setEnabled(false);
        emit sent();
        close(true);
        co_return;
    }
    m_spinner->hide();
    m_send->setText(QStringLiteral("➤  Send"));
    QString text = outcome.message;
    text.remove(QStringLiteral("Exception: "));
    m_error->setText(text.trimmed());
    m_error->show();
}
