#pragma once

// State of the login form and the sign-in itself. One instance lives for the whole process
// (registered in the ServiceLocator by the login screen); every visit of the login screen
// starts with resetForNewLogin(). Every change of state is announced with changed().

#include "core/load_guard.h"
#include "core/session/token_storage.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

class QWidget;
class TextController;

namespace send {
class SendGuard;
}

class LoginController : public QObject
{
    Q_OBJECT
public:
    explicit LoginController(QObject *parent = nullptr);
    ~LoginController() override;

    // The user-name field (labelled "Email"; sent as "username") and the password field.
    TextController *usernameController() const { return m_username; }
    TextController *passwordController() const { return m_password; }

    // Saved logins of this device, and those matching the typed user name. The screen shows
    // their user names only.
    const QList<SavedLogin> &savedUsers() const { return m_savedUsers; }
    const QList<SavedLogin> &filteredUsers() const { return m_filteredUsers; }
    bool showSuggestions() const { return m_showSuggestions; }
    // "CRM", "LMS" or "HRMS".
    QString selectedPortal() const { return m_selectedPortal; }
    bool isLoading() const { return m_isLoading; }
    bool obscureText() const { return m_obscureText; }
    // The password field holds a password filled in from a saved login (never to be shown).
    bool fromSavedLogin() const { return m_fromSavedLogin; }

    void resetForNewLogin();
    QCoro::Task<> loadSavedUsers();
    void setPortal(const QString &portal);
    // Called on every edit of the user-name field.
    void filterUsers(const QString &text);
    void selectUser(const SavedLogin &login);
    void toggleObscureText();
    // Asks first; context is the login screen.
    QCoro::Task<> removeSavedUser(QWidget *context, SavedLogin login);
    // The sign-in; context is the login screen. Does nothing while one is running.
    QCoro::Task<> login(QWidget *context);
    // The guard the sign-in request goes through; the screen adds its sign-in control.
    send::SendGuard *sendGuard() const { return m_send; }

    // What other areas do for a sign-in (the application sets them when it starts): once the
    // new session's tokens are stored, and when the sign-in is refused after that.
    struct SignInHooks
    {
        std::function<QCoro::Task<>()> sessionStored;
        std::function<QCoro::Task<>()> signInRefused;
    };
    static void setSignInHooks(SignInHooks hooks);

signals:
    void changed();

private:
    void update() { emit changed(); }
    void setLoading(bool loading);
    // Stores the session and opens the portal's home. Throws when the sign-in fails or is
    // refused ("No access to ...", "No CRM role"); the session is cleared first.
    QCoro::Task<> completeLogin(QPointer<QWidget> screen, QJsonObject answer, QString portal,
                                QString typedName, QString password);
    QCoro::Task<bool> offerToForgetRejectedLogin(QPointer<QWidget> screen, QString message,
                                                 QString typedName, QString password);
    QCoro::Task<> promptLinkEmail(QPointer<QWidget> screen);
    // Saves or updates the login on this device (asking first for a new one). Never throws.
    QCoro::Task<> rememberLogin(QPointer<QWidget> screen, QString typedName, QString password);

    TextController *m_username = nullptr;
    TextController *m_password = nullptr;
    QList<SavedLogin> m_savedUsers;
    QList<SavedLogin> m_filteredUsers;
    bool m_showSuggestions = false;
    QString m_selectedPortal = QStringLiteral("CRM");
    bool m_isLoading = false;
    bool m_obscureText = true;
    bool m_fromSavedLogin = false;
    LoadGuard m_loads;
    send::SendGuard *m_send = nullptr;
};
