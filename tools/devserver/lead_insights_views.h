#pragma once

// The lead insights of the development backend, worked out from the lead records that the
// signed-in user's lead list and lost leads show (the route's "where", then lead_scope.h): summary, counts by source, status and
// owner, the source-by-status matrix, attention counts, the trend by day (by month for all
// time) and one page of leads. Labels, ranges, focuses, sorts, the idle threshold and the page
// size come from the "lead_insights_settings" record.

#include "store_views.h"

#include <QDate>

namespace norvane::devserver::lead_insights {

stub::Response insights(const ViewContext &c);

// The answer for the leads, the settings record and the query (for the story test).
QJsonObject answerOf(const QJsonArray &leads, const QJsonArray &events, const QJsonObject &settings,
                     const QUrlQuery &query, QDate today);

} // namespace norvane::devserver::lead_insights
