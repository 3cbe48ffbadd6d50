/*
 * Loads a report page by page into a row model and guards against late answers. A caller takes a
 * generation with begin() or beginReload(), fetches the first page itself and hands it to
 * setFirstPage(); loadMore() then fetches each further page. The shape check, the row filter and
 * the test for a next page are shared by the static helpers and pageRows().
 */
#include "features/attendance/models/report_pager.h"

#include "core/app_error.h"
#include "core/widgets/app_messages.h"
#include "features/attendance/models/json_rows_model.h"

#include <QJsonArray>

namespace {

// The object entries of a page's "results"; the others counted in skipped.
QList<QJsonObject> pageRows(const QJsonObject &answer, int &skipped)
{
    QList<QJsonObject> rows;
    for (const QJsonValue &v : answer.value(QStringLiteral("results")).toArray()) {
        if (v.isObject())
            rows << v.toObject();
        else
            ++skipped;
    }
    return rows;
}

} // namespace

#include <QPointer>

ReportPager::ReportPager(QObject *parent) : QObject(parent), m_rows(new JsonRowsModel(this)) {}

int ReportPager::begin()
{
    m_generation = m_loads.begin();
    m_page = 1;
    m_loadingMore = false;
    m_moreError.clear();
    return m_generation;
}

int ReportPager::beginReload()
{
    m_generation = m_loads.begin();
    m_loadingMore = false;
    return m_generation;
}

void ReportPager::setFirstPage(const QJsonObject &answer)
{
    m_page = 1;
    m_moreError.clear();
    // Set to zero first, because pageRows() adds to the count it is given.
    m_skipped = 0;
    m_rows->reset(pageRows(answer, m_skipped));
    m_hasMore = hasNext(answer);
}

bool ReportPager::wellShaped(const QJsonObject &answer)
{
    const QJsonValue results = answer.value(QStringLiteral("results"));
    return results.isUndefined() || results.isNull() || results.isArray();
}

QString ReportPager::wrongShapeText()
{
    return QStringLiteral("Unexpected answer from the server: no list of results");
}

bool ReportPager::hasNext(const QJsonObject &answer)
{
    const QJsonValue next = answer.value(QStringLiteral("next"));
    // Only the presence of "next" matters; its content is not used, as pages are asked for by
    // number.
    return !next.isNull() && !next.isUndefined();
}

QCoro::Task<bool> ReportPager::loadMore(report_pages::FetchPage fetch)
{
    if (m_loadingMore || !m_hasMore)
        co_return false;
    // The pager may be destroyed while the fetch is awaited, so the pointer and the generation are
    // kept as locals of the coroutine.
    QPointer<ReportPager> self(this);
    const int generation = m_generation;
    m_loadingMore = true;
    m_moreError.clear();
    QString error;
    QList<QJsonObject> rows;
    int skipped = 0;
    bool more = false;
    // Failures are only noted as text here, so that they pass the same generation check below as a
    // good answer does.
    try {
        const QJsonObject answer = co_await fetch(m_page + 1);
        if (!wellShaped(answer)) {
            error = wrongShapeText();
        } else {
            rows = pageRows(answer, skipped);
            more = hasNext(answer);
        }
    } catch (const AppError &e) {
        error = AppError::userText(e.message());
    } catch (const std::exception &e) {
        error = app_messages::describeApiError(e);
    }
    // self is tested first, since members cannot be read once the pager is gone. For an outdated
    // generation m_loadingMore is left alone: the newer load has cleared it, and a newer
    // loadMore() may have set it again.
    if (!self || !m_loads.isCurrent(generation))
        co_return false;
    m_loadingMore = false;
    if (!error.isEmpty()) {
        m_moreError = error;
        co_return true;
    }
    // The page number rises only on success: if page 3 fails, m_page stays 2 and the next call
    // asks for 3 again.
    m_page += 1;
    m_skipped += skipped;
    m_rows->append(rows);
    m_hasMore = more;
    co_return true;
}
