#include "features/auth/services/login_controller.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/navigator.h"
#include "core/send/send_guard.h"
#include "core/session/account_level.h"
#include "core/session/api_client.h"
#include "core/session/auth_service.h"
#include "core/session/live_state.h"
#include "core/utils/profile_photo_service.h"
#include "core/widgets/snack_bar.h"
#include "features/auth/account_routes.h"
#include "features/auth/auth_routes.h"
#include "features/auth/widgets/auth_dialogs.h"
#include "features/auth/widgets/email_link_dialog.h"
#include "features/auth/widgets/text_controller.h"
#include "features/auth/widgets/update_required_dialog.h"

#include <QDialog>
#include <QJsonArray>
#include <QWidget>
#include <exception>
#include <memory>

namespace {

const QString kInvalidCredentials = QStringLiteral("Invalid credentials");

// The login screen still exists and is in the tree (its LiveState, when it has one, is on).
bool isShown(const QPointer<QWidget> &screen)
{
    if (!screen)
        return false;
    const auto *live = screen->findChild<LiveState *>(QString(), Qt::FindDirectChildrenOnly);
    return !live || live->isLive();
}

void showInfo(const QPointer<QWidget> &screen, const QString &text)
{
    if (isShown(screen))
        SnackBar::show(screen, text, SnackBar::Kind::Info);
}

void showError(const QPointer<QWidget> &screen, const QString &text)
{
    if (isShown(screen))
        SnackBar::show(screen, text, SnackBar::Kind::Error);
}

// The text of a failure as the sign-in shows it: every "Exception: " removed.
QString failureText(const std::exception_ptr &failure)
{
    QString text;
    try {
        std::rethrow_exception(failure);
    } catch (const AppError &e) {
        text = e.message();
    } catch (const std::exception &e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
        text = QStringLiteral("Something went wrong. Please try again.");
    }
    return text.replace(QStringLiteral("Exception: "), QString());
}

} // namespace

LoginController::LoginController(QObject *parent)
    : QObject(parent), m_username(new TextController(this)), m_password(new TextController(this))
{
    m_send = new send::SendGuard(this, {QStringLiteral("the sign-in"), QStringLiteral("sent")});
    m_send->setShowsErrors(false); // the login words its own failures
    m_send->setNotifier([](const QString &, send::SendGuard::Tone) {});
    // A password filled in from a saved login stays hidden until the field has been emptied.
    connect(m_password, &TextController::textChanged, this, [this](const QString &text) {
        if (text.isEmpty() && m_fromSavedLogin) {
            m_fromSavedLogin = false;
            update();
        }
    });
}

LoginController::~LoginController() = default;

void LoginController::resetForNewLogin()
{
    m_loads.invalidate();
    m_username->clear();
    m_password->clear();
    m_showSuggestions = false;
    m_filteredUsers = m_savedUsers;
    m_isLoading = false;
    m_obscureText = true;
    m_fromSavedLogin = false;
    update();
    detach(loadSavedUsers());
}

QCoro::Task<> LoginController::loadSavedUsers()
{
    QPointer<LoginController> self(this);
    QList<SavedLogin> users;
    try {
        users = co_await TokenStorage::getSavedUsers();
    } catch (const std::exception &) {
        // A damaged list offers no suggestions; the sign-in itself still works.
        users.clear();
    }
    if (!self)
        co_return;
    m_savedUsers = users;
    m_filteredUsers = users;
    update();
}

void LoginController::setPortal(const QString &portal)
{
    if (portal == m_selectedPortal)
        return;
    m_selectedPortal = portal;
    m_showSuggestions = false;
    update();
}

void LoginController::filterUsers(const QString &text)
{
    if (text.isEmpty()) {
        m_filteredUsers = m_savedUsers;
    } else {
        const QString needle = text.toLower();
        m_filteredUsers.clear();
        for (const SavedLogin &u : std::as_const(m_savedUsers)) {
            if (u.username.toLower().contains(needle))
                m_filteredUsers.append(u);
        }
    }
    m_showSuggestions = true;
    update();
}

void LoginController::selectUser(const SavedLogin &login)
{
    // Marked first, so that nothing sees the saved password as one of the user's own.
    m_fromSavedLogin = true;
    m_obscureText = true;
    m_username->setText(login.username);
    m_password->setText(login.password);
    m_fromSavedLogin = !login.password.isEmpty();
    m_showSuggestions = false;
    update();
}

void LoginController::toggleObscureText()
{
    if (m_fromSavedLogin)
        return;
    m_obscureText = !m_obscureText;
    update();
}

void LoginController::setLoading(bool loading)
{
    m_isLoading = loading;
    update();
}

QCoro::Task<> LoginController::removeSavedUser(QWidget *context, SavedLogin login)
{
    QPointer<LoginController> self(this);
    QPointer<QWidget> screen(context);
    QDialog *dialog = auth_dialogs::confirmDialog(
        QStringLiteral("removeSavedLoginDialog"), QStringLiteral("Remove saved login?"),
        login.username +
            QStringLiteral(
                " will no longer be suggested on this device. The account itself is not affected."),
        QStringLiteral("Cancel"), QStringLiteral("Remove"));
    const int code = co_await auth_dialogs::run(context, dialog);
    if (code != QDialog::Accepted || !self)
        co_return;
    std::exception_ptr failure;
    try {
        co_await TokenStorage::removeSavedUser(login.username);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        showError(screen, failureText(failure));
        co_return;
    }
    co_await loadSavedUsers();
    if (!self)
        co_return;
    filterUsers(m_username->text());
    showInfo(screen, QStringLiteral("Saved login removed"));
}

QCoro::Task<> LoginController::login(QWidget *context)
{
    if (m_isLoading)
        co_return;
    QPointer<LoginController> self(this);
    QPointer<QWidget> screen(context);
    const QString typedName = m_username->text();
    const QString password = m_password->text();
    if (typedName.isEmpty() || password.isEmpty()) {
        showError(screen, QStringLiteral("Fields cannot be empty"));
        co_return;
    }
    const int generation = m_loads.begin();
    const QString portal = m_selectedPortal;
    setLoading(true);

    // A sign-in that got no answer in time stored nothing: it is a failure like any other.
    auto answer = std::make_shared<QJsonObject>();
    auto refused = std::make_shared<std::exception_ptr>();
    const QString name = typedName.trimmed().toLower();
    send::SendStep step = [answer, refused, name, password,
                           portal](QString) -> QCoro::Task<send::Outcome> {
        try {
            QCoro::Task<QJsonObject> signingIn = AuthService::login(name, password, portal);
            *answer = co_await std::move(signingIn);
        } catch (...) {
            *refused = std::current_exception();
        }
        if (*refused) {
            send::Outcome failed = send::Outcome::fromError(*refused);
            failed.kind = send::Outcome::Kind::Failed;
            failed.timedOut = false;
            co_return failed;
        }
        co_return send::Outcome::done();
    };
    QCoro::Task<send::Outcome> sending =
        m_send->run(send::fingerprint(QJsonObject{{QStringLiteral("username"), name},
                                                  {QStringLiteral("portal"), portal}}),
                    std::move(step));
    const send::Outcome sent = co_await std::move(sending);
    if (!self)
        co_return;
    if (sent.kind == send::Outcome::Kind::Ignored) {
        if (m_loads.isCurrent(generation))
            setLoading(false);
        co_return;
    }

    std::exception_ptr failure = *refused;
    if (!failure && sent.ok()) {
        try {
            if (isShown(screen) && self)
                co_await completeLogin(screen, *answer, portal, typedName, password);
        } catch (...) {
            failure = std::current_exception();
        }
    }

    if (failure) {
        std::optional<UpdateRequiredException> outdated;
        try {
            std::rethrow_exception(failure);
        } catch (const UpdateRequiredException &e) {
            outdated = e;
        } catch (...) {
        }
        if (outdated) {
            if (isShown(screen))
                co_await showUpdateRequiredDialog(screen, *outdated);
        } else {
            QString message = failureText(failure);
            bool handled = false;
            if (isShown(screen) && self) {
                std::exception_ptr forgetFailure;
                try {
                    handled =
                        co_await offerToForgetRejectedLogin(screen, message, typedName, password);
                } catch (...) {
                    forgetFailure = std::current_exception();
                }
                if (forgetFailure)
                    message = failureText(forgetFailure);
            }
            if (!handled)
                showError(screen, message);
        }
    }
    // A new visit of the login screen has reset the form meanwhile: leave its state alone.
    if (self && m_loads.isCurrent(generation))
        setLoading(false);
}

namespace {
LoginController::SignInHooks &signInHooks()
{
    static LoginController::SignInHooks hooks;
    return hooks;
}
} // namespace

void LoginController::setSignInHooks(SignInHooks hooks)
{
    signInHooks() = std::move(hooks);
}

QCoro::Task<> LoginController::completeLogin(QPointer<QWidget> screen, QJsonObject answer,
                                             QString portal, QString typedName, QString password)
{
    // Anything that goes wrong from here on leaves no session behind: the user stays on the
    // login screen signed out.
    std::exception_ptr failure;
    try {
        // A fresh sign-in is never an impersonated one, and nothing of an earlier account
        // stays in memory.
        co_await TokenStorage::clearImpersonation();
        ApiClient::runSessionClearers();

        const LoginRecord record = AuthService::loginRecordFrom(answer);
        co_await TokenStorage::saveLogin(record);

        if (signInHooks().sessionStored)
            co_await signInHooks().sessionStored();

        co_await AccountPhoto::load();
        co_await AccountLevel::load();

        if (!record.allowedPortals.contains(portal))
            throw AppError(QStringLiteral("No access to ") + portal);
        co_await TokenStorage::saveCurrentPortal(portal);

        QString home;
        if (portal == QLatin1String("CRM")) {
            if (!record.crmRole && !record.isSuperUser)
                throw AppError(QStringLiteral("No CRM role"));
            home = auth_routes::crmHome();
        } else if (portal == QLatin1String("HRMS")) {
            if (!record.hrmsRole && !record.isSuperUser)
                throw AppError(QStringLiteral("No HRMS role"));
            home = auth_routes::hrmsHome();
        } else {
            home = auth_routes::lmsHome();
        }

        if (!isShown(screen))
            co_return;
        co_await rememberLogin(screen, typedName, password);

        if (isShown(screen) && answer.value(QStringLiteral("multiple_roles")).toBool(false)) {
            co_await openRoleSelection(screen, false, record.crmRole, record.availableRoles);
        }

        if (isShown(screen) && !record.emailLinked) {
            const QJsonObject user = answer.value(QStringLiteral("user")).toObject();
            if (user.value(QStringLiteral("email_request_status")).toString() ==
                QLatin1String("PENDING"))
                showInfo(screen, QStringLiteral("Your email is pending approval with Root."));
            else
                co_await promptLinkEmail(screen);
        }

        if (isShown(screen)) {
            if (Navigator *nav = Navigator::of(screen))
                detach(nav->pushAndRemoveAll(home));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        co_await TokenStorage::clear();
        // Also what was loaded for the refused account: a load still running for it is
        // dropped, and its photo is no longer published.
        if (signInHooks().signInRefused)
            co_await signInHooks().signInRefused();
        AccountPhoto::setUrl(std::nullopt);
        std::rethrow_exception(failure);
    }
}

QCoro::Task<> LoginController::rememberLogin(QPointer<QWidget> screen, QString typedName,
                                             QString password)
{
    // Saved logins are a convenience of this device: a damaged list, or one that cannot be read
    // or written, is left as it is and never undoes the sign-in.
    try {
        const QString name = typedName.trimmed();
        std::optional<SavedLogin> saved;
        const QList<SavedLogin> users = co_await TokenStorage::getSavedUsers();
        for (const SavedLogin &u : users) {
            if (u.username == name) {
                saved = u;
                break;
            }
        }
        if (saved) {
            if (saved->password != password)
                co_await TokenStorage::upsertSavedCredentials(name, password);
            co_return;
        }
        if (!isShown(screen))
            co_return;
        QDialog *dialog = auth_dialogs::confirmDialog(
            QStringLiteral("saveLoginDialog"), QStringLiteral("Save Login Details?"),
            QStringLiteral("Do you want to save your username and password for next time?"),
            QStringLiteral("No"), QStringLiteral("Yes"));
        auto answering = auth_dialogs::run(screen, dialog);
        if (co_await std::move(answering) == QDialog::Accepted)
            co_await TokenStorage::saveCredentialsIfNew(name, password);
    } catch (const std::exception &) {
    }
}

QCoro::Task<bool> LoginController::offerToForgetRejectedLogin(QPointer<QWidget> screen,
                                                              QString message, QString typedName,
                                                              QString password)
{
    if (message != kInvalidCredentials)
        co_return false;
    QPointer<LoginController> self(this);
    const QString wanted = typedName.trimmed().toLower();
    std::optional<SavedLogin> saved;
    for (const SavedLogin &u : std::as_const(m_savedUsers)) {
        if (u.username.toLower() == wanted) {
            saved = u;
            break;
        }
    }
    if (!saved || saved->password != password || !isShown(screen))
        co_return false;

    setLoading(false);
    QDialog *dialog = auth_dialogs::confirmDialog(
        QStringLiteral("forgetSavedLoginDialog"), QStringLiteral("Saved password didn't work"),
        QStringLiteral("The password saved for ") + saved->username +
            QStringLiteral(" was not accepted -- it may have been changed. Remove this saved login "
                           "from this device?"),
        QStringLiteral("Keep"), QStringLiteral("Remove"));
    auto answering = auth_dialogs::run(screen, dialog);
    if (co_await std::move(answering) != QDialog::Accepted || !self)
        co_return false;

    co_await TokenStorage::removeSavedUser(saved->username);
    if (!self)
        co_return true;
    co_await loadSavedUsers();
    if (!self)
        co_return true;
    m_password->clear();
    update();
    showInfo(screen, QStringLiteral("Saved login removed. Enter your current password."));
    co_return true;
}

QCoro::Task<> LoginController::promptLinkEmail(QPointer<QWidget> screen)
{
    auto *dialog = new EmailLinkDialog(screen);
    co_await auth_dialogs::run(screen, dialog);
}
