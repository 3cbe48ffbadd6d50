/*
 * Gathers a paged report into one list by awaiting the caller's page function for page 1, 2 and so
 * on, one after the other, until a page ends the run.
 */
#include "features/attendance/models/report_pages.h"

#include "core/app_error.h"
#include "features/attendance/models/json_rows_model.h"

namespace report_pages {

QCoro::Task<AllPages> fetchAll(FetchPage fetchPage, int pageCap)
{
    AllPages all;
    for (int page = 1;; ++page) {
        // With a cap of 200, page 200 is still fetched; only the need for page 201 throws, and the
        // rows gathered so far go with it.
        if (page > pageCap)
            throw AppError(QStringLiteral("The export stopped after %1 pages. Pick a shorter "
                                          "period or narrow the filters.")
                               .arg(pageCap));
        const QJsonObject answer = co_await fetchPage(page);
        if (page == 1)
            all.first = answer;
        const QList<QJsonObject> rows = jsonObjects(answer.value(QStringLiteral("results")));
        all.rows += rows;
        const QJsonValue next = answer.value(QStringLiteral("next"));
        if (rows.isEmpty() || next.isNull() || next.isUndefined())
            break;
    }
    co_return all;
}

} // namespace report_pages
