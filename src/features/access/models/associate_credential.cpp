/*
 * Turns one JSON record into a typed login entry and tests it against a search text. Parsing is
 * strict about types but lenient about missing keys.
 */
#include "features/access/models/associate_credential.h"

#include "core/app_error.h"

#include <QJsonValue>
#include <cmath>

namespace {

// Keeps a missing or null key (nullopt) apart from an empty text; another type, such as a number,
// throws.
std::optional<QString> credentialText(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isString())
        throw AppError(QStringLiteral("Associate \"%1\" is not text").arg(key));
    return v.toString();
}

} // namespace

AssociateCredential AssociateCredential::fromJson(const QJsonObject &o)
{
    const QJsonValue id = o.value(QStringLiteral("id"));
    const double number = id.toDouble(std::nan(""));
    // The string "7" fails isDouble() and 12.5 fails the trunc() comparison (12 is not 12.5),
    // while 7.0 passes as 7.
    if (!id.isDouble() || std::trunc(number) != number)
        throw AppError(QStringLiteral("Associate \"id\" is not a whole number"));
    AssociateCredential c;
    c.id = qint64(number);
    c.baCode = credentialText(o, QStringLiteral("ba_code")).value_or(QString());
    c.name = credentialText(o, QStringLiteral("name")).value_or(QString());
    c.email = credentialText(o, QStringLiteral("email"));
    c.mobile = credentialText(o, QStringLiteral("mobile"));
    c.loginId = credentialText(o, QStringLiteral("login_id"));
    return c;
}

bool AssociateCredential::matches(const QString &query) const
{
    const QString q = query.trimmed().toLower();
    if (q.isEmpty())
        return true;
    // Each field is searched alone and the query is not split into words, so text spanning two
    // fields finds nothing.
    for (const QString &value : {baCode, name, email.value_or(QString()),
                                 mobile.value_or(QString()), loginId.value_or(QString())})
        if (value.toLower().contains(q))
            return true;
    return false;
}
