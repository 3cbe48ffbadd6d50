/*
 * Builds the JSON that the hub tests feed in as server answers, so a test names only the values it
 * cares about. The small builders nest: party rows go into sections, and three sections make a
 * dashboard; directory rows go into a page. Fixed values such as the owner or the times are shared
 * by all rows from the same builder.
 */
#pragma once

// Shared pieces of the meetings hub tests: rows as the server sends them.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace hub_test {

inline QJsonObject party(const QString &type, int id, const QString &name, const QJsonValue &mood = QJsonValue::Null)
{
    return QJsonObject{{"party_type", type}, {"party_id", id}, {"party_name", name}, {"followup_count", 1},
                       {"meeting_count", 0}, {"can_work", true}, {"mood", mood}, {"owner", "Ravi"}};
}

// The count is taken from the array, so it cannot drift from the rows.
inline QJsonObject section(const QJsonArray &parties)
{
    return QJsonObject{{"parties", parties}, {"count", parties.size()}};
}

// Sections left out are still sent, as an empty list with count 0, so the three keys are present
// in any answer.
inline QJsonObject dashboard(const QJsonArray &overdue, const QJsonArray &today = {}, const QJsonArray &upcoming = {})
{
    return QJsonObject{{"overdue", section(overdue)}, {"today", section(today)}, {"upcoming", section(upcoming)}};
}

inline QJsonObject directoryRow(int id, const QString &name, const QJsonObject &extra = {})
{
    QJsonObject o{{"id", id}, {"name", name}, {"code", QStringLiteral("C%1").arg(id)}, {"can_work", true}};
    // Inserting an existing key replaces its value, so extra can override a default as well as add
    // fields: id 7 with can_work false keeps code C7 but is not workable.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

// The counts stay 40 and 3 whatever rows are passed; they are not the length of the page.
inline QJsonObject directoryPage(const QJsonArray &rows, bool more = false)
{
    return QJsonObject{{"results", rows}, {"has_more", more}, {"counts", QJsonObject{{"client", 40}, {"associate", 3}}}};
}

inline QJsonObject meeting(int id, const QString &status, const QString &title = QStringLiteral("Review"))
{
    return QJsonObject{{"id", id},           {"client", 42},         {"client_name", "Asha Rao"},
                       {"title", title},     {"meeting_type", "ONLINE"}, {"scheduled_datetime", "2026-03-05T05:00:00Z"},
                       {"status", status},   {"can_manage", true},   {"created_at", "2026-01-10T09:00:00Z"}};
}

// Removes the tagged controllers when the test leaves, also on a failed check.
struct TagGuard
{
    QStringList tags;
    ~TagGuard();
};

const QString kDashboard = QStringLiteral("/api/crm/meetings-followups/dashboard/");
const QString kGaps = QStringLiteral("/api/crm/meetings-followups/gaps/");
const QString kMoods = QStringLiteral("/api/crm/meetings-followups/ai-moods/");
const QString kDirectory = QStringLiteral("/api/crm/meetings-followups/directory/");
const QString kEmployees = QStringLiteral("/api/crm/meetings/employee-options/");
const QString kMeetings = QStringLiteral("/api/crm/meetings/");
const QString kCampaigns = QStringLiteral("/api/crm/meeting-campaigns/");

} // namespace hub_test
