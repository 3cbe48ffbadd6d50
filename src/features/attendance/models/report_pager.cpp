#include "features/attendance/models/report_pager.h"

#include "core/app_error.h"
#include "features/attendance/models/json_rows_model.h"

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

void ReportPager::setFirstPage(const QJsonObject &answer)
{
    m_rows->reset(jsonObjects(answer.value(QStringLiteral("results"))));
    m_hasMore = hasNext(answer);
}

bool ReportPager::hasNext(const QJsonObject &answer)
{
    const QJsonValue next = answer.value(QStringLiteral("next"));
    return !next.isNull() && !next.isUndefined();
}

QCoro::Task<bool> ReportPager::loadMore(report_pages::FetchPage fetch)
{
    if (m_loadingMore || !m_hasMore)
        co_return false;
    QPointer<ReportPager> self(this);
    const int generation = m_generation;
    m_loadingMore = true;
    m_moreError.clear();
    QString error;
    QJsonObject answer;
    try {
        answer = co_await fetch(m_page + 1);
    } catch (const AppError &e) {
        error = AppError::userText(e.message());
    }
    if (!self || !m_loads.isCurrent(generation))
        co_return false;
    m_loadingMore = false;
    if (!error.isEmpty()) {
        m_moreError = error;
        co_return true;
    }
    m_page += 1;
    m_rows->append(jsonObjects(answer.value(QStringLiteral("results"))));
    m_hasMore = hasNext(answer);
    co_return true;
}
