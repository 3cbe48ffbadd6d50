#pragma once

// Account calls of the sign-in area: the forgotten-password pair (no session) and the e-mail
// link administration (bearer). A refused answer becomes an AppError carrying
// AuthService::errorFrom's text and the status; transport failures pass through unchanged.

#include "core/json.h"

#include <QJsonObject>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class AccountService
{
public:
    // Sends the reset code; returns the masked address it went to, or none when the account
    // has no linked e-mail. No bearer token.
    static QCoro::Task<std::optional<QString>> forgotPasswordRequest(QString identifier);
    static QCoro::Task<> forgotPasswordVerify(QString identifier, QString code,
                                              QString newPassword);

    // Bearer calls. The two lists hand the server's objects on unchanged, in order; an entry
    // that is not an object is skipped and counted.
    static QCoro::Task<json::ListResult<QJsonObject>> listEmailRequests();
    static QCoro::Task<json::ListResult<QJsonObject>> listEmailManage();
    static QCoro::Task<> approveEmailRequest(qint64 requestId);
    static QCoro::Task<> rejectEmailRequest(qint64 requestId);
    static QCoro::Task<> removeEmailForUser(qint64 userId);
    static QCoro::Task<> setEmailForUser(qint64 userId, QString email);
};
