/*
 * Asks for an email address and sends a request to link it to the account. Both the button and the
 * Return key lead to submit(), which checks the input and runs emailLinkSend() through the
 * SendGuard. The guard's busy state drives the spinner and blocks a second submission or leaving
 * by "Not now". Messages appear on the screen behind the dialog, and only a successful send closes
 * it as accepted.
 */
#include "features/auth/widgets/email_link_dialog.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/session/auth_service.h"
#include "core/theme/icons.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/spinner.h"
#include "features/auth/auth_look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

bool isEmailAddress(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^[^@\s]+@[^@\s]+\.[^@\s]+$)"));
    return pattern.match(text).hasMatch();
}

} // namespace

EmailLinkDialog::EmailLinkDialog(QWidget *screen) : m_screen(screen)
{
    setObjectName(QStringLiteral("emailLinkDialog"));
    setWindowTitle(QStringLiteral("Link your email"));
    // CustomizeWindowHint switches off the default title bar buttons, leaving a title without a
    // close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setProperty("authDialog", true);
    setStyleSheet(auth_look::styleSheet());
    setMinimumWidth(auth_look::dialogWidth);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(theme::buttonPaddingH, theme::buttonPaddingH, theme::buttonPaddingH,
                               theme::fieldPadding);
    layout->setSpacing(theme::fieldPadding);

    auto *title = new QLabel(QStringLiteral("Link your email"), this);
    title->setObjectName(QStringLiteral("dialogTitle"));
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPixelSize(theme::titleLargeSize);
    title->setFont(bold);
    layout->addWidget(title);

    auto *text = new QLabel(
        QStringLiteral("Link your email to enable password reset. Once Root approves, it will be "
                       "tied to your account and you can also log in using your email."),
        this);
    text->setObjectName(QStringLiteral("dialogText"));
    text->setWordWrap(true);
    layout->addWidget(text);

    m_email = new QLineEdit(this);
    m_email->setObjectName(QStringLiteral("linkEmailField"));
    m_email->setPlaceholderText(QStringLiteral("Email"));
    m_email->setProperty("authField", true);
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    m_email->addAction(icons::icon(QStringLiteral("email"), theme::color(theme::textSecondary),
                                   auth_look::fieldIconSize),
                       QLineEdit::LeadingPosition);
    layout->addWidget(m_email);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_notNow = new QPushButton(QStringLiteral("Not now"), this);
    m_notNow->setObjectName(QStringLiteral("notNowButton"));
    m_notNow->setProperty(theme::variantProperty, theme::variantText);
    m_submit = new QPushButton(QStringLiteral("Submit"), this);
    m_submit->setObjectName(QStringLiteral("submitButton"));
    m_submit->setDefault(true);
    // A layout inside the button centres the spinner on it, in the place of the label that
    // setSubmitting() blanks.
    auto *submitLayout = new QHBoxLayout(m_submit);
    submitLayout->setContentsMargins(0, 0, 0, 0);
    m_spinner = new Spinner(auth_look::buttonSpinner, tokens::spinnerStroke,
                            theme::color(theme::onPrimary), m_submit);
    m_spinner->setObjectName(QStringLiteral("submitSpinner"));
    m_spinner->hide();
    submitLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    // Fixed while the label still reads "Submit", so the button does not shrink when the label is
    // emptied.
    m_submit->setMinimumWidth(m_submit->sizeHint().width());
    buttons->addWidget(m_notNow);
    buttons->addWidget(m_submit);
    layout->addLayout(buttons);

    m_send = new send::SendGuard(this, {QStringLiteral("the email"), QStringLiteral("sent")});
    m_send->addControls({m_notNow, m_submit});
    // The guard's messages go to the screen, and are dropped if there is none.
    m_send->setNotifier([this](const QString &text, send::SendGuard::Tone tone) {
        if (m_screen)
            SnackBar::show(m_screen, text, send::snackKind(tone));
    });
    connect(m_send, &send::SendGuard::busyChanged, this, &EmailLinkDialog::setSubmitting);
    connect(m_notNow, &QPushButton::clicked, this, [this] {
        if (!m_send->isBusy())
            done(QDialog::Rejected);
    });
    connect(m_submit, &QPushButton::clicked, this, [this] { detach(submit()); });
    connect(m_email, &QLineEdit::returnPressed, this, [this] { detach(submit()); });
}

void EmailLinkDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Done at each show, so typing can begin without a click into the field.
    m_email->setFocus();
}

namespace {

// A refusal in the dialog's words; a time-out goes on to the guard.
QCoro::Task<send::Outcome> emailLinkSend(QString email)
{
    // These defaults stand for an exception that is not an AppError: it carries only a text, so
    // status 0 and ErrorKind::Other are reported with it.
    QString text;
    int status = 0;
    ErrorKind kind = ErrorKind::Other;
    try {
        co_await AuthService::requestEmailLink(email);
        co_return send::Outcome::done();
    } catch (const AppError &e) {
        if (e.isTimeout())
            throw;
        text = e.message();
        status = e.status();
        kind = e.kind();
    } catch (const std::exception &e) {
        text = QString::fromUtf8(e.what());
    }
    // Removes the technical prefix wherever it occurs: "Exception: Not allowed" becomes "Not
    // allowed".
    co_return send::Outcome::fromStatus(
        status, text.replace(QStringLiteral("Exception: "), QString()), kind);
}

} // namespace

bool EmailLinkDialog::isSubmitting() const
{
    return m_send->isBusy();
}

void EmailLinkDialog::setSubmitting(bool submitting)
{
    m_submit->setText(submitting ? QString() : QStringLiteral("Submit"));
    m_spinner->setVisible(submitting);
}

// Leaves the dialog open with its input after an invalid address or an unsuccessful send, so the
// user can correct it and try again.
QCoro::Task<> EmailLinkDialog::submit()
{
    if (m_send->isBusy())
        co_return;
    // Normalised before the check and the fingerprint, so the same address typed with capitals or
    // outer spaces counts as the same request.
    const QString email = m_email->text().trimmed().toLower();
    if (!isEmailAddress(email)) {
        if (m_screen)
            SnackBar::show(m_screen, QStringLiteral("Enter a valid email address"),
                           SnackBar::Kind::Error);
        co_return;
    }
    // Both pointers are local because the dialog may be destroyed during the wait, after which
    // m_screen could no longer be read.
    QPointer<EmailLinkDialog> self(this);
    QPointer<QWidget> screen = m_screen;
    // Captures the address by value, so the step does not depend on the field or the dialog.
    const send::SendStep step = [email](QString) { return emailLinkSend(email); };
    const send::Outcome outcome = co_await m_send->run(send::fingerprint(email.toUtf8()), step);
    if (!outcome.ok())
        co_return;
    if (self)
        done(QDialog::Accepted);
    // Tested separately from self: the confirmation is shown even if the dialog has gone in the
    // meantime.
    if (screen)
        SnackBar::show(
            screen,
            QStringLiteral("Email sent to Root for approval. It will be linked once approved."),
            SnackBar::Kind::Info);
}
