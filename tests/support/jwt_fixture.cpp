/*
 * Builds a token from two JSON objects encoded alike and a constant third part.
 */
#include "support/jwt_fixture.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace norvane::test {

QString makeJwt(qint64 secondsFromNow, const QString &subject)
{
    const auto enc = [](const QJsonObject &o) {
        // Token parts use the URL alphabet without padding, hence both options.
        return QJsonDocument(o)
            .toJson(QJsonDocument::Compact)
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    };
    // With secondsFromNow at -60 the token expired a minute ago.
    const qint64 exp = QDateTime::currentSecsSinceEpoch() + secondsFromNow;
    const QByteArray header = enc({{QStringLiteral("alg"), QStringLiteral("HS256")},
                                   {QStringLiteral("typ"), QStringLiteral("JWT")}});
    const QByteArray payload =
        enc({{QStringLiteral("exp"), exp}, {QStringLiteral("sub"), subject}});
    return QString::fromLatin1(header + '.' + payload + ".c2lnbmF0dXJl");
}

} // namespace norvane::test
