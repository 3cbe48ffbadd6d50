#pragma once

// What the org chart says, counted on the device from the loaded people: a headline and the
// findings (people on no team, no employee record, teams, no level, HRMS without a role,
// admins).

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

struct OrgSignal
{
    QString kind, tone, title, detail;
};

struct OrgInsights
{
    QString headline;
    QList<OrgSignal> findings; // in their fixed order
    int teamCount = 0;
    int offTeamCount = 0;
    QJsonArray offTeam; // the off-team people, sorted by name
    bool isEmpty() const { return findings.isEmpty(); }
};

namespace org_insights {
OrgInsights buildOrgInsights(const QList<QJsonObject> &people, int unplacedCount);
}

class AuroraBand;

class OrgInsightCard : public QWidget
{
    Q_OBJECT
public:
    OrgInsightCard(const OrgInsights &insights, bool expanded, std::function<void()> onToggle,
                   std::function<void(OrgSignal)> onSignalTap, QWidget *parent = nullptr);
};
