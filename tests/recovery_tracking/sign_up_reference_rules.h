#pragma once

// The sign-up list's rules written the plain way, row by row over the JSON: what
// SignUpListIndex must give over the same rows.

#include "features/recovery_tracking/models/sign_up_list_rows.h"
#include "features/sheet_kit/widgets/recovery_approval_widgets.h"

#include <QJsonArray>
#include <QSet>
#include <algorithm>

namespace sign_up_reference {

inline bool passes(const QJsonObject &row, const SignUpFilters &filters)
{
    using recovery_approval_widgets::integerId;
    if (filters.clientId && integerId(row.value(QStringLiteral("client_id"))) != filters.clientId)
        return false;
    if (filters.company) {
        const QJsonValue list = row.value(QStringLiteral("companies"));
        if (!list.isArray() || !list.toArray().contains(QJsonValue(*filters.company)))
            return false;
    }
    if (filters.caseStatus && sign_up_rows::fieldText(row, "case_status") != *filters.caseStatus)
        return false;
    if (filters.from || filters.to) {
        const std::optional<QDate> d = sign_up_rows::contractDate(row);
        if (!d || (filters.from && *d < *filters.from) || (filters.to && *d > *filters.to))
            return false;
    }
    return true;
}

// The rows that pass the filters and the search text, in order.
inline QList<QJsonObject> visible(const QList<QJsonObject> &rows, const SignUpFilters &filters,
                                  const QString &search)
{
    const QString q = search.trimmed().toLower();
    const bool filtered = filters != SignUpFilters{};
    QList<QJsonObject> out;
    for (const QJsonObject &row : rows) {
        if (!q.isEmpty() && !sign_up_rows::searchText(row).contains(q))
            continue;
        if (filtered && !passes(row, filters))
            continue;
        out.append(row);
    }
    return out;
}

inline QMap<QString, int> counts(const QList<QJsonObject> &rows,
                                 const QList<SignUpCaseStatus> &statuses)
{
    QMap<QString, int> out;
    for (const SignUpCaseStatus &s : statuses)
        out.insert(s.value, 0);
    for (const QJsonObject &row : rows)
        out[sign_up_rows::fieldText(row, "case_status")] += 1;
    return out;
}

inline QList<SignUpClientOption> clients(const QList<QJsonObject> &rows)
{
    QList<SignUpClientOption> out;
    QSet<qint64> seen;
    for (const QJsonObject &row : rows) {
        const std::optional<qint64> id =
            recovery_approval_widgets::integerId(row.value(QStringLiteral("client_id")));
        if (!id || seen.contains(*id))
            continue;
        seen.insert(*id);
        out.append({*id, sign_up_rows::fieldText(row, "client_name"),
                    sign_up_rows::fieldText(row, "client_code")});
    }
    std::stable_sort(out.begin(), out.end(), [](const auto &a, const auto &b) {
        return a.name.toLower() < b.name.toLower();
    });
    return out;
}

inline QStringList companies(const QList<QJsonObject> &rows)
{
    QStringList out;
    for (const QJsonObject &row : rows) {
        for (const QJsonValue &v : row.value(QStringLiteral("companies")).toArray()) {
            if (v.isString() && !v.toString().isEmpty() && !out.contains(v.toString()))
                out.append(v.toString());
        }
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const QString &a, const QString &b) { return a.toLower() < b.toLower(); });
    return out;
}

} // namespace sign_up_reference
