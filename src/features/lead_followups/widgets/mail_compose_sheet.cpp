/*
 * Builds the compose form and carries it from opening to an answer. The header and the Send button
 * sit outside the scroll area, so they stay in place while the fields scroll. open() waits on the
 * host's result; send() reads the fields, awaits the sending and finishes the host with true,
 * while ✕ finishes it with an empty value. The fields, the button and the guard are members
 * inherited from MailSheetParts.
 */
#include "features/lead_followups/widgets/mail_compose_sheet.h"

#include "core/async.h"
#include "core/send/send_guard.h"
#include "core/widgets/sheet_host.h"
#include "features/lead_followups/services/mail_service.h"
#include "features/lead_followups/widgets/mail_fields.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>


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
    // The presence of a subject decides, not its text: an empty string still gives "Reply", and
    // only nullopt gives "New Mail".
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

    // Made without a parent because setWidget() below hands it to the scroll area, which then owns
    // it.
    auto *form = new QWidget;
    form->setObjectName(QStringLiteral("mailComposeForm"));
    // The selector names this one widget, so the white background does not cascade into the fields
    // inside it.
    form->setStyleSheet(QStringLiteral("QWidget#mailComposeForm{background:white;}"));
    auto *fv = new QVBoxLayout(form);
    fv->setContentsMargins(0, 4, 0, 4);
    MailFields::Options rows;
    rows.to = to.value_or(QString());
    rows.names = QStringLiteral("mail");
    rows.errorName = QStringLiteral("mailComposeError");
    m_fields = new MailFields(rows, form);
    m_fields->subjectField()->setText(subject.value_or(QString()));
    fv->addWidget(m_fields);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:white;}"));
    scroll->setWidget(form);
    root->addWidget(scroll, 1);

    // Comes before the connect, which needs m_send to be set.
    makeSendButton(this, QStringLiteral("mailSend"),
                   {QStringLiteral("the mail"), QStringLiteral("sent")});
    connect(m_send, &QPushButton::clicked, this, [this] { detach(send()); });
    root->addWidget(m_send);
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
    // An invalid QVariant converts to false, so closing with ✕ and a mail not sent look the same
    // to the caller. context is not used after the wait and may be gone by now.
    co_return result.toBool();
}

QString MailComposeSheet::title() const
{
    return m_title->text();
}

bool MailComposeSheet::isSending() const
{
    return m_guard->isBusy();
}

void MailComposeSheet::close(bool wasSent)
{
    // Outside a host there is nothing to finish, and the call does nothing.
    if (SheetHost *host = SheetHost::of(this))
        host->done(wasSent ? QVariant(true) : QVariant());
}

QCoro::Task<> MailComposeSheet::send()
{
    QPointer<MailComposeSheet> self(this);
    // read() shows its own message when a field is empty, so returning here is enough.
    const std::optional<MailFields::Texts> texts = m_fields->read();
    if (!texts)
        co_return;
    // Removes the message of an earlier attempt before the new one starts.
    m_fields->clearError();
    const QString to = texts->to;
    const QString subject = texts->subject;
    const QString message = texts->message;
    const QString portal = m_portal;
    // Captures copies of the texts and not the sheet, so the step does not depend on the sheet
    // still existing.
    send::SendStep step = [to, subject, message, portal](QString) {
        return send::outcomeOf(MailService::sendMail(to, subject, message, portal));
    };
    // The object holds the same four values that the step sends; a field added to one has to be
    // added to the other.
    auto sending = sendMail(
        this,
        QJsonObject{
            {"to_email", to}, {"subject", subject}, {"message", message}, {"portal", portal}},
        step);
    const bool wasSent = co_await std::move(sending);
    // The sheet may have been destroyed during the wait. If the mail was not sent, it stays open
    // with the typed texts in place.
    if (!self || !wasSent)
        co_return;
    // Emitted before closing, so directly connected listeners run before the host is told to
    // finish.
    emit sent();
    close(true);
}
