/*
 * Asks for a client's email address, stores it on the lead and hands it back to the caller.
 * askClientEmail runs the dialog; save checks the typed text, then sends it through the send guard
 * with saveEmail as the step. A refusal comes back as a message that stays under the field with
 * the dialog open, while a success records the address first and then accepts. The caller gets an
 * address only after that accept.
 */
#include "features/lead_cases/widgets/client_email_dialog.h"

#include "core/async.h"
#include "core/send/send_guard.h"
#include "core/theme/icons.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/dialog_run.h"
#include "features/lead_cases/models/case_rules.h"
#include "features/lead_cases/widgets/lead_cases_look.h"
#include "features/leads/services/leads_service.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

ClientEmailDialog::ClientEmailDialog(const Lead &lead, QWidget *parent)
    : QDialog(parent), m_lead(lead)
{
    setObjectName(QStringLiteral("clientEmailDialog"));
    // Its failures are shown under the field.
    m_send = new send::SendGuard(this, {QStringLiteral("the email address"), QStringLiteral("saved")});
    // With the guard's own errors off and a notifier that does nothing, save is the one place that
    // shows a failure.
    m_send->setShowsErrors(false);
    m_send->setNotifier([](const QString &, send::SendGuard::Tone) {});
    setWindowTitle(QStringLiteral("Client's email needed"));
    setFixedWidth(380);
    auto *v = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("Client's email needed"));
    QFont f = title->font();
    f.setBold(true);
    f.setPixelSize(16);
    title->setFont(f);
    v->addWidget(title);
    const QString name = lead.name.trimmed();
    auto *text = new QLabel(QStringLiteral("The quotation goes to ") +
                            (name.isEmpty() ? QStringLiteral("the client") : name) +
                            QStringLiteral(" by email. Add it to generate the quotation."));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    v->addWidget(text);
    m_field = new QLineEdit;
    m_field->setObjectName(QStringLiteral("clientEmailField"));
    m_field->setPlaceholderText(QStringLiteral("Client email"));
    m_field->addAction(icons::icon(QStringLiteral("mail"), case_look::color(case_look::muted), 16),
                       QLineEdit::LeadingPosition);
    m_field->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    connect(m_field, &QLineEdit::returnPressed, this, [this] { detach(save()); });
    v->addWidget(m_field);
    m_error = new QLabel;
    m_error->setObjectName(QStringLiteral("clientEmailError"));
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->setStyleSheet(
        QStringLiteral("color:%1;").arg(case_look::color(case_look::danger).name()));
    m_error->hide();
    v->addWidget(m_error);
    auto *row = new QHBoxLayout;
    row->addStretch();
    m_cancel = new QPushButton(QStringLiteral("Cancel"));
    m_cancel->setProperty(theme::variantProperty, theme::variantOutlined);
    m_cancel->setObjectName(QStringLiteral("clientEmailCancel"));
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_ok = new QPushButton(icons::icon(QStringLiteral("check"), Qt::white, 16),
                           QStringLiteral("Save & continue"));
    m_ok->setObjectName(QStringLiteral("clientEmailSave"));
    m_ok->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, [this] { detach(save()); });
    row->addWidget(m_cancel);
    row->addWidget(m_ok);
    v->addLayout(row);
    m_field->setFocus();
}

// Static and given its arguments by value, so the request touches no member and can finish after
// the dialog is gone.
QCoro::Task<send::Outcome> ClientEmailDialog::saveEmail(qint64 leadId, QString address)
{
    try {
        auto updating =
            LeadsService::updateLead(QJsonObject{{QStringLiteral("email"), address}}, leadId);
        co_await std::move(updating);
    } catch (const std::exception &e) {
        // The outcome made from the exception is kept and only its message is replaced, so save
        // can still read timedOut from it.
        send::Outcome failed = send::Outcome::fromError(std::current_exception());
        failed.message = reason(case_rules::errorText(e));
        if (failed.message.isEmpty())
            failed.message = QStringLiteral("Failed to save the email address");
        co_return failed;
    }
    co_return send::Outcome::done();
}

bool ClientEmailDialog::isEmail(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    return pattern.match(text).hasMatch();
}

QString ClientEmailDialog::reason(const QString &message)
{
    // For Exception: {"email":["Already used."]} the prefix goes, the object's first value is the
    // list, and its first item gives "Already used.".
    const QString cleaned = QString(message).remove(QStringLiteral("Exception: "));
    const QJsonDocument doc = QJsonDocument::fromJson(cleaned.toUtf8());
    if (doc.isObject() && !doc.object().isEmpty()) {
        // QJsonObject keeps its keys sorted, so with several refused fields the first by name is
        // told, not the first the server wrote.
        QJsonValue first = doc.object().begin().value();
        if (first.isArray() && !first.toArray().isEmpty())
            first = first.toArray().first();
        const QString text = case_rules::valueText(first);
        if (!text.isEmpty())
            return text;
    }
    // Text that is no JSON object, or whose first value has no text, comes back with just the
    // prefix removed.
    return cleaned;
}

QCoro::Task<> ClientEmailDialog::save()
{
    // Return in the field and a click on the button both lead here; a second one during a send
    // does nothing.
    if (m_saving)
        co_return;
    const QString address = m_field->text().trimmed();
    if (!isEmail(address)) {
        m_error->setText(QStringLiteral("Enter a valid email address"));
        m_error->show();
        co_return;
    }
    // The dialog can be destroyed while the send is awaited, so members are used afterwards only
    // if self is still set.
    QPointer<ClientEmailDialog> self(this);
    m_saving = true;
    m_error->hide();
    for (QWidget *w : {static_cast<QWidget *>(m_field), static_cast<QWidget *>(m_cancel),
                       static_cast<QWidget *>(m_ok)})
        w->setEnabled(false);
    // The step holds copies of the id and address, not the dialog.
    send::SendStep step = [id = m_lead.id, address](QString) { return saveEmail(id, address); };
    auto sending = m_send->run(send::fingerprint(address.toUtf8()), step);
    const send::Outcome sent = co_await std::move(sending);
    if (!self || sent.kind == send::Outcome::Kind::Ignored)
        co_return;
    if (sent.ok()) {
        // Set before accept, because askClientEmail reads it once the dialog has closed.
        m_saved = address;
        accept();
        co_return;
    }
    // Not confirmed after a time-out: saving again sends the same address.
    const QString failure = sent.timedOut ? m_send->timeoutText(false) : sent.message;
    m_saving = false;
    for (QWidget *w : {static_cast<QWidget *>(m_field), static_cast<QWidget *>(m_cancel),
                       static_cast<QWidget *>(m_ok)})
        w->setEnabled(true);
    // Cut so that a long answer cannot stretch the dialog without end, as its width is fixed at
    // 380 pixels.
    m_error->setText(failure.left(300));
    m_error->show();
}

namespace lead_cases {

QCoro::Task<std::optional<QString>> askClientEmail(QWidget *context, Lead lead)
{
    if (!context)
        co_return std::nullopt;
    auto *dialog = new ClientEmailDialog(lead, context->window());
    QPointer<ClientEmailDialog> guard(dialog);
    auto running = dialog_run::run(dialog, context);
    const int code = co_await std::move(running);
    std::optional<QString> saved;
    // A cancel, a dialog destroyed early and an empty address all give none.
    if (guard && code == QDialog::Accepted && !guard->savedAddress().isEmpty())
        saved = guard->savedAddress();
    if (guard)
        guard->deleteLater();
    co_return saved;
}

} // namespace lead_cases
