/*
 * Builds the JSON that the fake backend returns for the lead insights request, so that tests state
 * only what differs from a usual answer. answer() puts the whole reply together from optionList
 * and from rows made with leadRow, and a test can insert or replace keys in the returned object
 * before it registers it.
 */
#pragma once

// The lead insights tests' backend and the answers it gives.

#include "support/signed_in_backend.h"

#include <QJsonArray>
#include <QJsonObject>

namespace insights_test {

inline const QString kInsightsApi = QStringLiteral("/api/leads/insights/");

using norvane::test::signedInBackend;

// Keeps the order of the items, as a JSON array does. Values are strings throughout, user ids
// included.
inline QJsonArray optionList(std::initializer_list<std::pair<const char *, const char *>> items)
{
    QJsonArray out;
    for (const auto &[v, l] : items)
        out.append(QJsonObject{{"value", v}, {"label", l}});
    return out;
}

// Has no phone, follow-up or activity, so a test that needs one inserts it into the returned row.
inline QJsonObject leadRow(qint64 id, const QString &name, const QString &status = "NEW")
{
    return {{"id", id}, {"name", name}, {"status", status}, {"source", "WEBSITE"},
            {"created_at", "2024-03-01T10:00:00+05:30"}};
}

// An answer with two sources, two statuses, two users and the given leads.
inline QJsonObject answer(const QJsonArray &leads = {}, qint64 total = 8, qint64 page = 1,
                          qint64 pageCount = 1)
{
    // The counts agree with the default total: 5 + 3 by source and 1 + 7 by status both make 8.
    // leads_total takes the earlier pages as full: 3 leads on one page give 3, and 20 leads with
    // three pages give 20 + 2 * 50 = 120. That holds for the last page; for an earlier one the
    // caller has to replace it. OVERDUE has no attention entry on purpose of a zero count.
    return {
        {"options",
         QJsonObject{{"sources", optionList({{"WEBSITE", "Website"}, {"REFERRAL", "Referral"}})},
                     {"statuses", optionList({{"NEW", "New"}, {"LOST", "Lost"}})},
                     {"stages", optionList({{"PENDING_ONBOARDING", "Pending onboarding"}})},
                     {"ranges", optionList({{"TODAY", "Today"}, {"MONTH", "This Month"},
                                            {"CUSTOM", "Custom Range"}})},
                     {"focuses", optionList({{"DUE_TODAY", "Due today"}, {"OVERDUE", "Overdue"}})},
                     {"sorts", optionList({{"NEWEST", "Newest"}, {"OLDEST", "Oldest"}})},
                     {"users", optionList({{"5", "Asha"}, {"6", "Ravi"}})}}},
        {"range", QJsonObject{{"key", "MONTH"}, {"label", "This Month"}}},
        {"summary", QJsonObject{{"total", total}, {"open", 1}, {"converted", 2}, {"lost", 3},
                                {"conversion_rate", 25.0}}},
        {"by_source", QJsonArray{QJsonObject{{"value", "WEBSITE"}, {"label", "Website"}, {"count", 5}},
                                 QJsonObject{{"value", "REFERRAL"}, {"label", "Referral"}, {"count", 3}}}},
        {"by_status", QJsonArray{QJsonObject{{"value", "NEW"}, {"label", "New"}, {"count", 1}},
                                 QJsonObject{{"value", "LOST"}, {"label", "Lost"}, {"count", 7}}}},
        {"attention", QJsonObject{{"DUE_TODAY", 2}}},
        {"leads", leads},
        {"leads_total", qint64(leads.size()) + (pageCount - 1) * 50},
        {"page", page},
        {"page_size", 50},
        {"page_count", pageCount},
    };
}

} // namespace insights_test
