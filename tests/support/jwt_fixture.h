#pragma once

#include <QDateTime>
#include <QString>

namespace norvane::test {
// A JSON Web Token (base64url header.payload.signature) whose "exp" lies secondsFromNow ahead
// (negative: in the past). The signature is not real; the client never checks it.
QString makeJwt(qint64 secondsFromNow, const QString &subject = QStringLiteral("user"));
} // namespace norvane::test
