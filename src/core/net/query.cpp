/*
 * Joins key and value pairs into query text and hangs it on a path; both halves of a pair pass
 * through the same percent-encoding helper.
 */
#include "core/net/query.h"

#include <QUrl>

namespace net {

namespace {
QString queryComponent(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}
} // namespace

QString encodeQuery(const QueryParts &parts)
{
    QString out;
    for (const auto &part : parts) {
        if (!out.isEmpty())
            out += QLatin1Char('&');
        out += queryComponent(part.first) + QLatin1Char('=') + queryComponent(part.second);
    }
    return out;
}

QString withQuery(const QString &path, const QueryParts &parts)
{
    // Without this check, a path with no parts would end in a bare "?".
    if (parts.isEmpty())
        return path;
    return path + QLatin1Char('?') + encodeQuery(parts);
}

} // namespace net
