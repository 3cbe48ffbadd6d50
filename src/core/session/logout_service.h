#pragma once

#include <functional>
#include <qcoro/qcorotask.h>

// The manual sign-out clean-up. It shows nothing and does not navigate: the caller then opens
// the login route as the only route. Saved logins and the machine identifier stay.
class LogoutService
{
public:
    using Step = std::function<QCoro::Task<>()>;

    // Clears the in-memory session stores, the CRM shell flag, the session store, the
    // published profile photo and then every registered sign-out step, in that order. Every
    // part runs even when an earlier one fails; the first failure is then rethrown.
    static QCoro::Task<> logout();

    // Clean-up of an area that core does not know (the cached product catalogue); run last,
    // in order of registration.
    static void addSignOutStep(Step step);
    // Run first, while the session is still stored (telling the server what ends with it);
    // a failure of one is ignored.
    static void addFirstStep(Step step);
};
