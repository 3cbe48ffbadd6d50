#pragma once

// What the hierarchy screen works out from the loaded levels, people and chart.

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

namespace hierarchy_logic {

// "title", else "name", else empty.
QString levelLabel(const QJsonObject &level);
// "name", else "username", else empty.
QString personName(const QJsonObject &person);
// Up to two upper-case initials; "?" for none.
QString initials(const QString &text);

// The rank of the loaded level with id: its rank (0 when absent), none for no id or no level.
std::optional<int> rankOfLevel(const QJsonArray &levels, std::optional<qint64> levelId);
// The people on a level, in list order.
QList<QJsonObject> peopleOnLevel(const QJsonArray &people, qint64 levelId);
// The people passing the level filter and the search term (name, login or level label).
QList<QJsonObject> filteredPeople(const QJsonArray &people, std::optional<qint64> levelFilter,
                                  const QString &search);
// People with neither a level nor a manager.
QList<QJsonObject> notSetUp(const QJsonArray &people);

// The ids of everyone who reports to personId, directly or further down, by the people's
// reports_to_id; the person is not among them.
QSet<qint64> reportsUnder(const QJsonArray &people, qint64 personId);

// The manager options a person on the chosen level may report to: with no rank every option;
// otherwise options of no rank or a rank not below it. Never the person, nor anyone under
// them (that would close a loop).
QList<QJsonObject> eligibleManagers(const QJsonArray &options, std::optional<int> chosenRank,
                                    qint64 personId, const QSet<qint64> &under);

struct ChartRow
{
    QJsonObject node;
    int depth = 0;
};
// The chart's nodes depth first, leaving out the children of folded nodes.
QList<ChartRow> flattenChart(const QJsonArray &roots, const QSet<qint64> &collapsed);

// "Everyone (n)" or "1 match" / "3 matches".
QString peopleHeader(qsizetype count, bool narrowed);

} // namespace hierarchy_logic
