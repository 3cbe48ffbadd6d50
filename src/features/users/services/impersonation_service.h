#pragma once

// "Login as User": the impersonation endpoints and the session swap. Nothing of the
// administrator's session is kept on the machine; the way back is the server's.

#include "core/app_error.h"
#include "features/users/models/impersonation_records.h"

#include <qcoro/qcorotask.h>

// A failed "Back to root". A transient failure (no connection, time-out, a server fault) keeps
// the impersonated session for another try; any other ends the session: the caller logs out.
class ImpersonationStopError : public AppError
{
public:
    ImpersonationStopError(const QString &message, int status, bool endsSession,
                           ErrorKind kind = ErrorKind::Other)
        : AppError(message, status, kind), m_endsSession(endsSession)
    {}
    bool endsSession() const { return m_endsSession; }

private:
    bool m_endsSession;
};

class ImpersonationService
{
public:
    ImpersonationService() = delete;

    static QCoro::Task<ImpersonationDirectory> fetchUsers();
    static QCoro::Task<QList<ImpersonationEntry>> history();

    // Opens the person's account in portal with the reason given. Refused on the client when the
    // signed-in user is no super user or already impersonates, the server does not allow the
    // person, the person is oneself, or portal or reason is blank. The answer is checked in full
    // before anything is written; then the badge (holding the administrator's user name) and the
    // person's whole session replace the stored one. A write that fails puts the administrator's
    // own login back, then takes the badge away, and tells the server the impersonation ends.
    // Returns the new session's portal.
    static QCoro::Task<QString> start(ImpersonationUser person, QString portal, QString reason);

    // Ends the impersonation. Only an answer whose user is the administrator in the badge is
    // taken; the restored session's portal is returned. Throws ImpersonationStopError.
    static QCoro::Task<QString> stop();

    // A sign-out while working as another person: tells the server the impersonation ends.
    // The answer is not used; the whole session is cleared after it.
    static QCoro::Task<> endForSignOut();

    // The home route of a portal name (any case): CRM, HRMS, else the LMS home.
    static QString homeFor(const QString &portal);
};
