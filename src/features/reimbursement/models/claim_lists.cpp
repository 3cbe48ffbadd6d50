/*
 * Turns JSON arrays into lists of claim objects and reduces such lists to counts, sums, years and
 * names. The functions keep no state between calls. The years and financial years both start from
 * reimb::monthKey, so a claim whose expense date is too short for a month key adds to neither.
 * Both year lists are read out of a QSet, so their order is unspecified and a caller that needs
 * one must sort.
 */
#include "features/reimbursement/models/claim_lists.h"

#include "features/reimbursement/models/claim_rules.h"

#include <QSet>
#include <algorithm>

using reimb::str;

namespace claim_lists {

QList<QJsonObject> objects(const QJsonArray &array)
{
    QList<QJsonObject> out;
    out.reserve(array.size());
    for (const QJsonValue &v : array)
        if (v.isObject())
            out.append(v.toObject());
    return out;
}

int countStatus(const QList<QJsonObject> &claims, const QString &status)
{
    // The match is exact: neither the status of the claim nor the one asked for is trimmed or
    // changed in case.
    const QLatin1StringView statusKey("status");
    return int(std::count_if(claims.begin(), claims.end(), [&](const QJsonObject &c) {
        return c.value(statusKey).toString() == status;
    }));
}

double sumOf(const QList<QJsonObject> &claims, const QStringList &statuses, const char *key)
{
    const QLatin1StringView statusKey("status"), amountKey(key);
    double total = 0;
    for (const QJsonObject &c : claims) {
        if (!statuses.contains(str(c.value(statusKey))))
            continue;
        const QJsonValue v = c.value(amountKey);
        if (!v.isNull() && !v.isUndefined())
            total += reimb::amount(v);
    }
    return total;
}

QString shortMonth(int month)
{
    static const QStringList names{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return names.value(std::clamp(month, 1, 12) - 1);
}

QString recordMonthLabel(const QString &key)
{
    // "2025-03" splits into "2025" and "03" and gives "Mar 2025"; a month that is not a number is
    // shown as January.
    const QStringList parts = key.split(u'-');
    bool ok = false;
    const int m = parts.value(1).toInt(&ok);
    return shortMonth(ok ? m : 1) + u' ' + parts.value(0);
}

std::optional<int> yearOfKey(const QString &key)
{
    bool ok = false;
    const int y = key.section(u'-', 0, 0).toInt(&ok);
    if (!ok || key.isEmpty())
        return std::nullopt;
    return y;
}

QList<int> claimYears(const QList<QJsonObject> &claims)
{
    QSet<int> seen;
    for (const QJsonObject &c : claims)
        if (const auto y = yearOfKey(reimb::monthKey(c)))
            seen.insert(*y);
    return QList<int>(seen.begin(), seen.end());
}

QList<int> claimFyStarts(const QList<QJsonObject> &claims)
{
    QSet<int> seen;
    for (const QJsonObject &c : claims) {
        const QString key = reimb::monthKey(c);
        bool y = false, m = false;
        const int year = key.section(u'-', 0, 0).toInt(&y);
        const int month = key.section(u'-', 1, 1).toInt(&m);
        // The financial year starts in April: "2025-03" gives 2024 and "2025-04" gives 2025.
        if (y && m)
            seen.insert(month >= 4 ? year : year - 1);
    }
    return QList<int>(seen.begin(), seen.end());
}

QString nameInList(const QList<QJsonObject> &claims, qint64 id)
{
    // An employee value that does not read is an empty optional, which equals no id, so such a
    // claim is passed over.
    for (const QJsonObject &c : claims)
        if (reimb::idOf(c.value(QStringLiteral("employee"))) == id)
            return reimb::claimant(c);
    return {};
}

} // namespace claim_lists
