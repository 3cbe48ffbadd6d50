#pragma once

// Leads as the backend sends them, for the lead list tests.

#include "features/leads/models/lead.h"
#include "support/machine_zone.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <ctime>

namespace lead_list_test {

// A lead's JSON: id, status, created_at and any further keys.
inline QJsonObject leadJson(qint64 id, const QString &status, const QString &createdAt,
                            const QJsonObject &extra = {})
{
    QJsonObject o{{"id", id},
                  {"name", QStringLiteral("Lead %1").arg(id)},
                  {"phone", QStringLiteral("90000%1").arg(id, 5, 10, QLatin1Char('0'))},
                  {"status", status},
                  {"created_at", createdAt}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

inline Lead lead(qint64 id, const QString &status, const QString &createdAt,
                 const QJsonObject &extra = {})
{
    return Lead::fromJson(leadJson(id, status, createdAt, extra));
}

inline QJsonObject person(const QString &name)
{
    return QJsonObject{{"id", 1}, {"username", name}};
}

inline QList<qint64> idsOf(const QList<Lead> &leads)
{
    QList<qint64> ids;
    for (const Lead &l : leads)
        ids << l.id;
    return ids;
}

using MachineZone = norvane::test::MachineZone;

} // namespace lead_list_test
