#pragma once

// Every page of a report for an export: pages of the caller's size until the server's "next"
// is null, an empty page, or the page cap (a failure, so that a cut-off list is never saved as
// the whole period).

#include <QJsonObject>
#include <QList>

#include <functional>
#include <qcoro/qcorotask.h>

namespace report_pages {

inline constexpr int kExportPageSize = 500;
inline constexpr int kExportPageCap = 200;

struct AllPages
{
    QList<QJsonObject> rows;
    QJsonObject first; // the answer of page 1
};

using FetchPage = std::function<QCoro::Task<QJsonObject>(int page)>;

QCoro::Task<AllPages> fetchAll(FetchPage fetchPage, int pageCap = kExportPageCap);

} // namespace report_pages
