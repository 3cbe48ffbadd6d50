#pragma once

// The client of the lead insights endpoint (GET /api/leads/insights/).

#include "core/net/net.h"
#include "core/net/query.h"
#include "features/lead_insights/models/lead_insights.h"

#include <QDate>
#include <QStringList>
#include <qcoro/qcorotask.h>

struct InsightsQuery
{
    QString range = QStringLiteral("MONTH");
    qint64 page = 1;
    QDate from; // invalid: none
    QDate to;
    QStringList sources;
    QStringList statuses;
    QStringList stages;
    QStringList users;
    QString focus;
    QString sort = QStringLiteral("NEWEST");

    bool operator==(const InsightsQuery &) const = default;
};

class LeadInsightsService
{
public:
    // The query parameters in their order, each only under its condition.
    static net::QueryParts queryParts(const InsightsQuery &query);
    static net::Headers headers(const QString &token);
    // The answer of 200, read whole. Any other status fails with "Failed to load lead insights
    // (<status>)"; a 401 has already been refreshed once by the network wrapper and is never
    // resent here. Transport and parse errors propagate.
    static QCoro::Task<LeadInsights> fetch(InsightsQuery query);
};
