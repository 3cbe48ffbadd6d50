#pragma once

#include <qcoro/qcorotask.h>

// The server side of the CRM home's sign-out.
class CrmSessionService
{
public:
    // POST "/auth/logout/" {"refresh": the stored refresh token} with the bearer headers, so
    // the server revokes the session's tokens. Waits at most 10 s; never throws (the local
    // sign-out follows whatever the answer). Nothing is sent without a stored session.
    static QCoro::Task<> revokeSession();
};
