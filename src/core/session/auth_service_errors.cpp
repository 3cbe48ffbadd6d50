// The one rule by which the sign-in and the account calls turn a refused answer into a
// message.

#include "core/session/auth_service.h"

QString AuthService::errorFrom(const net::Response &response)
{
    static const QStringList keys{QStringLiteral("error"), QStringLiteral("detail"),
                                  QStringLiteral("non_field_errors")};
    return net::errorText(response, {}, keys);
}
