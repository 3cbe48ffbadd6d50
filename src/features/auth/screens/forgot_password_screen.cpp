/*
 * Runs a two-page password reset: the first page asks the account service for a code, the second
 * sends the code with a new password. Button presses start detached coroutines that check the
 * input, send through the shared SendGuard and then touch the screen only if it still exists and
 * is live. The static send functions turn service errors into outcomes, while notices reach the
 * user through the guard's notifier or showError. Both pages stay alive in the stack, so the
 * identifier typed on the first is still readable when the second is sent. m_closed marks a screen
 * that is on its way out and stops late results from acting on it.
 */
#include "features/auth/screens/forgot_password_screen.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/navigator.h"
#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/session/auth_service.h"
#include "core/theme/core_tokens.h"
#include "core/theme/icons.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/spinner.h"
#include "features/auth/account_look.h"
#include "features/auth/services/account_service.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kColumnMaxWidth = 420;
constexpr int kColumnMarginH = 24;
constexpr int kColumnMarginV = 32;
constexpr int kButtonSpinnerDiameter = 20;
constexpr qreal kButtonSpinnerStroke = 2.0;
// Keeps a button's label in a dynamic property, because setBusy blanks the text while the spinner
// shows and needs the words again afterwards.
const char *const kButtonLabelProp = "norvaneButtonLabel";

// Prefers the message of an AppError and falls back to what() for other exceptions. The marker is
// cut out wherever it occurs, so "Exception: Code expired" becomes "Code expired".
QString failureText(const std::exception &e)
{
    const auto *app = dynamic_cast<const AppError *>(&e);
    QString text = app ? app->message() : QString::fromUtf8(e.what());
    return text.remove(QStringLiteral("Exception: "));
}

// A step's column: its large icon and its centred title, then what the step adds.
QVBoxLayout *stepColumn(QWidget *step, const QString &objectName, const QString &icon,
                        const QString &title)
{
    step->setObjectName(objectName);
    auto *layout = new QVBoxLayout(step);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(theme::fieldPadding);

    layout->addWidget(account_look::largeIcon(icon, step));
    auto *titleLabel = new QLabel(title, step);
    titleLabel->setAlignment(Qt::AlignCenter);
    account_look::applyText(titleLabel, account_look::Text::LargeTitle);
    layout->addWidget(titleLabel);
    return layout;
}

// A centred small note of a step, wrapping.
QLabel *addNote(QVBoxLayout *layout, QWidget *step, const QString &text = {})
{
    auto *note = new QLabel(text, step);
    note->setAlignment(Qt::AlignCenter);
    note->setWordWrap(true);
    account_look::applyText(note, account_look::Text::Small);
    layout->addWidget(note);
    return note;
}

// A text field of a step with its label and icon.
QLineEdit *addField(QVBoxLayout *layout, QWidget *step, const QString &objectName,
                    Qt::InputMethodHints hints, const QString &label, const QString &icon)
{
    auto *field = new QLineEdit(step);
    field->setObjectName(objectName);
    field->setInputMethodHints(hints);
    account_look::decorateField(field, label, icon);
    layout->addWidget(field);
    return field;
}

} // namespace

ForgotPasswordScreen::ForgotPasswordScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("forgotPasswordScreen"));
    setWindowTitle(QStringLiteral("Forgot Password"));

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(account_look::topBar(QStringLiteral("Forgot Password"),
                                         QStringLiteral("forgotPasswordBack"), &m_back, this));
    // m_leave is still null when this is connected; the lambda reads the member at click time,
    // after the constructor has set it. Closing is handed over as a callback, so the leave guard
    // decides whether it runs.
    connect(m_back, &QToolButton::clicked, this,
            [this] { m_leave->leave([this] { closeScreen(); }); });

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    root->addWidget(scroll, 1);

    auto *page = new QWidget(scroll);
    auto *pageLayout = new QHBoxLayout(page);
    pageLayout->setContentsMargins(kColumnMarginH, kColumnMarginV, kColumnMarginH, kColumnMarginV);
    m_steps = new QStackedWidget(page);
    m_steps->setObjectName(QStringLiteral("forgotPasswordSteps"));
    m_steps->setMaximumWidth(kColumnMaxWidth);
    // The order of adding gives the stack indexes 0 and 1, which must match RequestStep and
    // VerifyStep because setStep uses the step as an index.
    m_steps->addWidget(buildRequestStep());
    m_steps->addWidget(buildVerifyStep());
    // What either step holds typed (the name, the code, the new password) is what a slip of Back
    // would lose.
    m_leave = new LeaveGuard(m_steps);
    // Must come after both build calls, since the controls handed over below are created there and
    // would otherwise be null.
    m_send = new send::SendGuard(this, {QStringLiteral("the request"), QStringLiteral("done")});
    m_send->addControls({m_sendCode, m_resetPassword, m_changeIdentifier});
    // Notices other than unconfirmed ones go through showError, which remembers the snack bar so
    // that clearError can dismiss it later. An unconfirmed notice gets the look that belongs to
    // its tone and is not remembered.
    m_send->setNotifier([this](const QString &text, send::SendGuard::Tone tone) {
        if (!send::toldUnconfirmed(tone))
            showError(text);
        else if (isLive())
            SnackBar::show(this, text, send::snackKind(tone));
    });
    connect(m_send, &send::SendGuard::busyChanged, this, &ForgotPasswordScreen::setBusy);
    // As wide as the page allows up to the column's width, centred by the stretches around it.
    pageLayout->addStretch();
    pageLayout->addWidget(m_steps, 1, Qt::AlignTop);
    pageLayout->addStretch();
    scroll->setWidget(page);

    // Sets the page, the stored step and the note together, so they agree from the start.
    setStep(RequestStep);
}

ForgotPasswordScreen::~ForgotPasswordScreen()
{
    // From here isLive answers false, through the same flag that closeScreen raises for a screen
    // that has left but is not yet deleted.
    m_closed = true;
}

QWidget *ForgotPasswordScreen::buildRequestStep()
{
    // Created without a parent; the stacked widget takes ownership when the constructor adds the
    // page.
    auto *step = new QWidget;
    QVBoxLayout *layout =
        stepColumn(step, QStringLiteral("requestStep"), QStringLiteral("lock_reset"),
                   QStringLiteral("Reset your password"));
    addNote(layout, step,
            QStringLiteral("Enter your username or linked email. A 6-digit code will be sent to "
                           "your registered email."));

    m_identifier = addField(layout, step, QStringLiteral("identifierField"),
                            Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase,
                            QStringLiteral("Username or Email"), QStringLiteral("person"));

    m_sendCode = primaryButton(QStringLiteral("Send Code"), QStringLiteral("sendCodeButton"), step);
    connect(m_sendCode, &QPushButton::clicked, this, [this] { detach(requestOtp()); });
    // Enter sends just like the button. The field is not among the controls given to the send
    // guard, so Enter can still arrive during a request, and requestOtp has to check for that
    // itself.
    connect(m_identifier, &QLineEdit::returnPressed, this, [this] { detach(requestOtp()); });
    layout->addWidget(m_sendCode);
    layout->addStretch();
    return step;
}

QWidget *ForgotPasswordScreen::buildVerifyStep()
{
    auto *step = new QWidget;
    QVBoxLayout *layout =
        stepColumn(step, QStringLiteral("verifyStep"), QStringLiteral("mark_email_read"),
                   QStringLiteral("Enter the code"));
    m_sentTo = addNote(layout, step);
    m_sentTo->setObjectName(QStringLiteral("codeSentTo"));
    // The address shown here comes from the service's reply, so it is displayed literally and
    // never interpreted as rich text.
    m_sentTo->setTextFormat(Qt::PlainText);

    m_code = addField(layout, step, QStringLiteral("codeField"), Qt::ImhDigitsOnly,
                      QStringLiteral("6-digit Code"), QStringLiteral("pin"));

    const Qt::InputMethodHints secret = Qt::ImhSensitiveData | Qt::ImhNoPredictiveText;
    m_newPassword = addField(layout, step, QStringLiteral("newPasswordField"), secret,
                             QStringLiteral("New Password"), QStringLiteral("lock"));
    // Starts with an empty icon; applyObscured supplies the icon and the tooltip at the end of
    // this method.
    m_eye = m_newPassword->addAction(QIcon(), QLineEdit::TrailingPosition);
    m_eye->setObjectName(QStringLiteral("togglePasswordVisibility"));
    connect(m_eye, &QAction::triggered, this, &ForgotPasswordScreen::toggleObscured);

    m_confirmPassword = addField(layout, step, QStringLiteral("confirmPasswordField"), secret,
                                 QStringLiteral("Confirm Password"), QStringLiteral("lock"));

    m_resetPassword = primaryButton(QStringLiteral("Reset Password"),
                                    QStringLiteral("resetPasswordButton"), step);
    connect(m_resetPassword, &QPushButton::clicked, this, [this] { detach(resetPassword()); });
    layout->addWidget(m_resetPassword);

    m_changeIdentifier = new QPushButton(QStringLiteral("Change username/email"), step);
    m_changeIdentifier->setObjectName(QStringLiteral("changeIdentifierButton"));
    m_changeIdentifier->setProperty(theme::variantProperty, QLatin1String(theme::variantText));
    connect(m_changeIdentifier, &QPushButton::clicked, this,
            &ForgotPasswordScreen::changeIdentifier);
    layout->addWidget(m_changeIdentifier, 0, Qt::AlignHCenter);
    layout->addStretch();

    // Has to follow the creation of both password fields and the eye action, since it writes to
    // all three.
    applyObscured();
    return step;
}

// Builds a button with a hidden spinner centred on top of it. setBusy later finds the spinner as a
// child and swaps it with the label, so a button made any other way would lack both the stored
// text and the spinner.
QPushButton *ForgotPasswordScreen::primaryButton(const QString &text, const QString &objectName,
                                                 QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setProperty(kButtonLabelProp, text);
    button->setCursor(Qt::PointingHandCursor);
    auto *layout = new QHBoxLayout(button);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *spinner = new Spinner(kButtonSpinnerDiameter, kButtonSpinnerStroke,
                                theme::color(theme::onPrimary), button);
    spinner->setObjectName(objectName + QStringLiteral("Spinner"));
    // The spinner covers part of the button, so mouse events must pass through it to reach the
    // button beneath.
    spinner->setAttribute(Qt::WA_TransparentForMouseEvents);
    spinner->hide();
    layout->addWidget(spinner, 0, Qt::AlignCenter);
    return button;
}

void ForgotPasswordScreen::setStep(int step)
{
    m_step = step;
    m_steps->setCurrentIndex(step);
    // The note is rewritten at each step change, so m_maskedEmail must be set before the verify
    // step is opened. On the request step the text may end without an address, but that page is
    // not on view.
    m_sentTo->setText(QStringLiteral("Code sent to: ") + m_maskedEmail);
}

bool ForgotPasswordScreen::isBusy() const
{
    return m_send->isBusy();
}

void ForgotPasswordScreen::setBusy(bool busy)
{
    // Both buttons change together although only one page is visible, so neither is left with a
    // stale label or spinner when the step changes.
    for (QPushButton *button : {m_sendCode, m_resetPassword}) {
        button->setText(busy ? QString() : button->property(kButtonLabelProp).toString());
        if (auto *spinner = button->findChild<Spinner *>())
            spinner->setVisible(busy);
    }
}

void ForgotPasswordScreen::showError(const QString &message)
{
    // The result is held in a QPointer, so a snack bar that has already been deleted reads as null
    // in clearError and is not dismissed twice.
    if (isLive())
        m_error = SnackBar::show(this, message, SnackBar::Kind::Error);
}

void ForgotPasswordScreen::clearError()
{
    if (m_error)
        m_error->dismiss();
}

bool ForgotPasswordScreen::isLive() const
{
    // isVisible is also false when an ancestor is hidden, so an answer that arrives while another
    // page covers this one is not acted on.
    return !m_closed && isVisible();
}

// A refusal in the screen's words; a time-out goes on to the guard.
QCoro::Task<send::Outcome> ForgotPasswordScreen::sendRequest(QString identifier)
{
    // The function is static and takes its argument by value, so the request can run to its end
    // even if the screen is deleted meanwhile.
    try {
        const std::optional<QString> masked =
            co_await AccountService::forgotPasswordRequest(identifier);
        // A missing address becomes an empty string. The send itself still counts as done, and
        // requestOtp tells the user that no linked e-mail was found.
        const QJsonObject reply{{QStringLiteral("masked_email"), masked.value_or(QString())}};
        co_return send::Outcome::done(reply);
    } catch (const AppError &e) {
        // Rethrown out of the coroutine to whoever awaits it, because after a time-out it is
        // unknown whether the service handled the request.
        if (e.isTimeout())
            throw;
        co_return send::Outcome::fromStatus(e.status(), failureText(e), e.kind());
    }
}

QCoro::Task<send::Outcome> ForgotPasswordScreen::sendVerify(QString identifier, QString code,
                                                            QString password)
{
    try {
        // Completing without an exception is the whole success signal; the outcome carries no
        // reply, and resetPassword reads none.
        co_await AccountService::forgotPasswordVerify(identifier, code, password);
        co_return send::Outcome::done();
    } catch (const AppError &e) {
        if (e.isTimeout())
            throw;
        co_return send::Outcome::fromStatus(e.status(), failureText(e), e.kind());
    }
}

// Checks the input, sends it, and opens the verify page only when the reply names a masked
// address. An empty field is reported without starting a send.
QCoro::Task<> ForgotPasswordScreen::requestOtp()
{
    if (m_send->isBusy())
        co_return;
    const QString identifier = m_identifier->text().trimmed();
    if (identifier.isEmpty()) {
        showError(QStringLiteral("Enter your username or email"));
        co_return;
    }
    // Taken before the await because the user may leave and the screen be deleted while the
    // request is under way.
    QPointer<ForgotPasswordScreen> self(this);
    // The step owns a copy of the identifier and does not capture the screen. Its QString argument
    // is not used.
    const send::SendStep step = [identifier](QString) { return sendRequest(identifier); };
    const send::Outcome outcome =
        co_await m_send->run(send::fingerprint(identifier.toUtf8()), step);
    // The pointer is tested first, since calling isLive on a deleted screen would be invalid. A
    // failed outcome just ends here; its message is left to the guard's notifier.
    if (!self || !self->isLive() || !outcome.ok())
        co_return;
    const QString masked = outcome.reply.value(QStringLiteral("masked_email")).toString();
    if (masked.isEmpty()) {
        showError(QStringLiteral("No linked email found for this username/email, so a code can't "
                                 "be sent. Check the spelling, or ask your admin to reset your "
                                 "password."));
        co_return;
    }
    // Stored before setStep, which copies it into the note. An error left over from an earlier try
    // is dismissed first, so it does not hang over the new page.
    m_maskedEmail = masked;
    clearError();
    setStep(VerifyStep);
}

// Checks the code, the password length and the repeated password in that order, and reports only
// the first problem. The fingerprint joins the three values with line breaks, so code 12 with
// password 3456789 differs from code 123 with password 456789.
QCoro::Task<> ForgotPasswordScreen::resetPassword()
{
    if (m_send->isBusy())
        co_return;
    const QString code = m_code->text().trimmed();
    // Unlike the code, the password is not trimmed, so leading and trailing spaces are part of it.
    const QString password = m_newPassword->text();
    if (code.isEmpty()) {
        showError(QStringLiteral("Enter the OTP code"));
        co_return;
    }
    // A password of 5 characters, "abc12", is refused, and "abc123" passes. The count is in UTF-16
    // units, so a character outside the basic plane counts as two.
    if (password.size() < 6) {
        showError(QStringLiteral("Password must be at least 6 characters"));
        co_return;
    }
    if (m_confirmPassword->text() != password) {
        showError(QStringLiteral("Passwords do not match"));
        co_return;
    }
    QPointer<ForgotPasswordScreen> self(this);
    // Read from the request page, which is hidden now but still holds its text, and trimmed the
    // same way as when the code was asked for.
    const QString identifier = m_identifier->text().trimmed();
    const send::SendStep step = [identifier, code, password](QString) {
        return sendVerify(identifier, code, password);
    };
    // Only the digest is kept: whether the body changed is all the guard needs.
    const QByteArray print =
        send::fingerprint(identifier.toUtf8() + '\n' + code.toUtf8() + '\n' + password.toUtf8());
    const send::Outcome outcome = co_await m_send->run(print, step);
    if (!self || !self->isLive() || !outcome.ok())
        co_return;
    // The fields still contain the code and the password, so the input is marked as dealt with
    // before the screen closes.
    m_leave->markClean();
    SnackBar::show(this, QStringLiteral("Password reset successfully. Please log in."),
                   SnackBar::Kind::Success, tokens::snackDefaultMs);
    closeScreen();
}

void ForgotPasswordScreen::changeIdentifier()
{
    // Going back during a send would let the identifier change while a request with the old one is
    // still open. What was typed on the verify page is not cleared.
    if (m_send->isBusy())
        return;
    setStep(RequestStep);
}

void ForgotPasswordScreen::toggleObscured()
{
    m_obscured = !m_obscured;
    applyObscured();
}

void ForgotPasswordScreen::applyObscured()
{
    // Both password fields share one mode, so the eye in the first field also reveals the
    // confirmation.
    const QLineEdit::EchoMode mode = m_obscured ? QLineEdit::Password : QLineEdit::Normal;
    m_newPassword->setEchoMode(mode);
    m_confirmPassword->setEchoMode(mode);
    // The icon shows the present state while the tooltip names what a click will do: hidden text
    // has the crossed-out eye and the words "Show password".
    m_eye->setIcon(
        icons::icon(m_obscured ? QStringLiteral("visibility_off") : QStringLiteral("visibility")));
    m_eye->setToolTip(m_obscured ? QStringLiteral("Show password")
                                 : QStringLiteral("Hide password"));
    m_eye->setProperty("obscured", m_obscured);
}

// Leaves by the first way that fits: pop this page, replace the whole stack with the login page,
// or close as a plain window. m_closed is raised before each of these, since they can hide or
// delete the screen, and a second call then does nothing.
void ForgotPasswordScreen::closeScreen()
{
    if (m_closed)
        return;
    Navigator *nav = Navigator::of(this);
    QWidget *page = nav ? nav->currentPage() : nullptr;
    // The current page may be this screen or a wrapper around it. If it is neither, a pop would
    // remove somebody else's page, and if nothing lies below, there is nothing to return to.
    if (page && (page == this || page->isAncestorOf(this)) && nav->canPop()) {
        m_closed = true;
        nav->pop();
    } else if (nav && nav->hasRoute(QStringLiteral("/login"))) {
        m_closed = true;
        nav->pushAndRemoveAll(QStringLiteral("/login"));
    } else {
        m_closed = true;
        QWidget::close();
    }
}
