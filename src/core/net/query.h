#pragma once

// The one builder of query strings. Every key and value is percent-encoded, "+" included (a
// server reads a bare "+" as a space), so "&", "=", "+" and spaces stay inside their value.

#include <QList>
#include <QPair>
#include <QString>

namespace net {

using QueryParts = QList<QPair<QString, QString>>;

// "k1=v1&k2=v2" in the given order; an empty value is sent as "k=". Empty for no parts.
QString encodeQuery(const QueryParts &parts);

// path, then "?" and encodeQuery(parts) when there are parts.
QString withQuery(const QString &path, const QueryParts &parts);

} // namespace net
