#pragma once

// The org chart as the org screens read it: the payload (levels, the reporting forest, its
// drawn form and the people on no level), one occurrence per person in each tree, the people
// indexes, and the view, search and filter rules with the flattening into list rows.

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace org_chart {

enum class View { Chart, Teams, Levels };

struct Payload
{
    bool canManage = false;
    qint64 headcount = 0;
    QJsonArray levels;
    QJsonArray teams;     // reduced: one occurrence per person
    QJsonArray hierarchy; // reduced "hierarchy", or the reduced teams
    QJsonArray unplaced;
};

// Reads the payload; a present key of the wrong type throws AppError.
Payload readPayload(const QJsonObject &answer);

// "e<employee_id>", else "u<user_id>".
QString personKey(const QJsonObject &person);
// Depth first, each person before their reports; a person met again is dropped with the
// subtree under them. Every kept node carries a "reports" list.
QJsonArray drawOnce(const QJsonArray &list, QSet<QString> &seen);
QJsonArray drawOnce(const QJsonArray &list);

struct Indexes
{
    QList<qint64> userOrder; // the first visit's order
    QHash<qint64, QJsonObject> byUser;
    QHash<qint64, QJsonObject> byEmployee;
};
// Teams, hierarchy, levels' people, unplaced; a later visit replaces the record.
Indexes indexPeople(const Payload &payload);

struct Filters
{
    View view = View::Chart;
    QString search; // as typed
    std::optional<QString> portal;
    bool offTeam = false;
    QSet<QString> collapsed;     // row keys folded away
    QSet<QString> chartExpanded; // person keys open in the chart

    bool searching() const { return !search.trimmed().isEmpty(); }
};

bool matchesQuery(const QJsonObject &person, const Filters &f);
bool matchesPortal(const QJsonObject &person, const Filters &f);
bool shown(const QJsonObject &person, const Filters &f);
QJsonArray filterTeams(const QJsonArray &list, const Filters &f);
QJsonArray filterLevels(const QJsonArray &list, const Filters &f);
QJsonArray offTeamRoots(const QJsonArray &teams, const Filters &f);
// The filtered forest of the current view.
QJsonArray source(const Payload &payload, const Filters &f);

struct Row
{
    QJsonObject node;
    QList<bool> guides;
    bool last = false;
    bool hasChildren = false;
    bool folded = false;
    int depth() const { return int(guides.size()); }
};
// "L<id>" in Levels view, else "T<employee_id>".
QString rowKey(const QJsonObject &node, View view);
QList<Row> flatten(const QJsonArray &forest, const Filters &f);
QSet<QString> collectKeys(const QJsonArray &forest, View view);
int chartVisibleCount(const QJsonArray &forest, const Filters &f);
int countLevels(const QJsonArray &levels);
// "Nothing to show", else "N person shown" / "N people shown" ("level"/"levels" in Levels).
QString countLabel(int count, View view);
// Initials of a "name": "?" for none.
QString initials(const QJsonObject &person);
// People shown on the team row's colour rule.
bool onNoTeam(const QJsonObject &node, int depth);

} // namespace org_chart
