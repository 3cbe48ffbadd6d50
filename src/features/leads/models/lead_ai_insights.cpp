/*
 * Reads the pipeline briefing from the server's answer, top down: LeadAiInsights::fromJson takes
 * the texts itself and hands each list to one template, which calls the fromJson of the entry
 * type. A list key of the wrong type throws out of the whole read, so no half-filled briefing is
 * returned.
 */
#include "features/leads/models/lead_ai_insights.h"

#include "core/json.h"
#include "features/leads/models/lead_ai_read.h"

namespace {

// T needs a static fromJson taking a QJsonObject. The order of the answer is kept, and an object
// without the expected keys still yields an entry.
template <typename T> QList<T> aiInsightObjects(const QJsonObject &o, const QString &key)
{
    QList<T> out;
    for (const QJsonValue &v : lead_ai_read::list(o, key))
        if (v.isObject())
            out.append(T::fromJson(v.toObject()));
    return out;
}

} // namespace

LeadAiSignal LeadAiSignal::fromJson(const QJsonObject &o)
{
    LeadAiSignal s;
    // The field's own initial value serves as the fallback, so the default tone is written down
    // just once, in the struct.
    s.tone = json::text(o, QStringLiteral("tone"), s.tone);
    s.title = json::text(o, QStringLiteral("title"));
    s.detail = json::text(o, QStringLiteral("detail"));
    return s;
}

LeadAiFocus LeadAiFocus::fromJson(const QJsonObject &o)
{
    LeadAiFocus f;
    f.leadId = lead_ai_read::number(o, QStringLiteral("lead_id"));
    f.name = json::text(o, QStringLiteral("name"));
    f.reason = json::text(o, QStringLiteral("reason"));
    f.owner = json::text(o, QStringLiteral("owner"));
    f.score = lead_ai_read::number(o, QStringLiteral("score"));
    return f;
}

LeadAiTeamRow LeadAiTeamRow::fromJson(const QJsonObject &o)
{
    LeadAiTeamRow r;
    r.name = json::text(o, QStringLiteral("name"));
    r.open = lead_ai_read::number(o, QStringLiteral("open"));
    r.overdue = lead_ai_read::number(o, QStringLiteral("overdue"));
    r.wonThisMonth = lead_ai_read::number(o, QStringLiteral("won_this_month"));
    return r;
}

LeadAiInsights LeadAiInsights::fromJson(const QJsonObject &o)
{
    LeadAiInsights i;
    i.scope = json::text(o, QStringLiteral("scope"));
    i.engine = json::text(o, QStringLiteral("engine"), i.engine);
    i.headline = json::text(o, QStringLiteral("headline"));
    i.signalItems = aiInsightObjects<LeadAiSignal>(o, QStringLiteral("signals"));
    i.focus = aiInsightObjects<LeadAiFocus>(o, QStringLiteral("focus"));
    i.team = aiInsightObjects<LeadAiTeamRow>(o, QStringLiteral("team"));
    return i;
}
