#pragma once

#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

// The one forced-logout path (single flight): clears the notification stores, the CRM shell
// flag and the session store and opens the login route, with "Session expired" when a session
// existed.
class ApiClient
{
public:
    static QCoro::Task<> forceLogout();

    // In-memory stores that a sign-out must empty (the notification stores) register here;
    // core knows nothing of them otherwise. Running them also ends the network layer's
    // session generation (net::sessionEnded).
    static void addSessionClearer(std::function<void()> clearer);
    static void runSessionClearers();
};

// Process-wide flag: set while the CRM home shell shows.
extern bool crmShellActive;

// Opens the login route as the only route, with an optional message.
class NavigationService
{
public:
    static void goToLogin(const QString &message = {});
};
