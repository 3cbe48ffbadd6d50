#pragma once

// The client of the login access policy under "/api/auth/login-access/": the list of accounts,
// the advisor's assessment and the save of one account. A refused answer throws AppError with
// the body's "error", else its "detail", else "Request failed (<status>)".

#include "features/employees/models/login_access.h"

#include <qcoro/qcorotask.h>

namespace net {
struct Response;
}

class LoginAccessService
{
public:
    LoginAccessService() = delete;

    static QCoro::Task<LoginAccessData> fetch();
    // "?summary=0" when summary is false.
    static QCoro::Task<AccessInsights> insights(bool summary = true);
    // Sends only the parts given.
    static QCoro::Task<SaveResult> save(qint64 id, std::optional<QList<MacRule>> rules,
                                        std::optional<bool> canLogin = std::nullopt,
                                        std::optional<QList<QPair<QString, QStringList>>> access = std::nullopt,
                                        std::optional<QString> note = std::nullopt);

    static QString errorText(const net::Response &response);
};
