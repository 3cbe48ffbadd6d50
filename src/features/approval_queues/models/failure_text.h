#pragma once

#include <QString>
#include <QVariantMap>

#include <qcorotask.h>

#include <optional>

namespace failure_text {

// What a record's load brought: the record, or the failure's text and HTTP status (0 when
// none came).
struct Fetched
{
    std::optional<QVariantMap> record;
    QString failure;
    int status = 0;
};

// Awaits asking and keeps its failure in place of throwing it.
QCoro::Task<Fetched> fetched(QCoro::Task<QVariantMap> asking);

// A service's failure text made fit to show: "Exception: " dropped, a JSON body reduced to its
// "error", "detail" or "message", an HTML body replaced by the status alone.
QString readable(const QString &text);
} // namespace failure_text
