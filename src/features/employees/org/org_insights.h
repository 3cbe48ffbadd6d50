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
#include <optional>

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
    // What the card showed before this rebuild, so that only a change animates: a new headline
    // types itself out under a passing sheen; a change of expanded turns the arrow and grows or
    // shrinks the findings.
    struct Before
    {
        QString headline;                 // null: nothing shown yet
        std::optional<bool> expanded;     // none: nothing shown yet
    };
    static constexpr int kSheenMs = 2400;
    static constexpr int kTypingMs = 900;
    static constexpr int kArrowMs = 200;
    static constexpr int kSizeMs = 220;

    OrgInsightCard(const OrgInsights &insights, bool expanded, std::function<void()> onToggle,
                   std::function<void(OrgSignal)> onSignalTap, const Before &before = {},
                   QWidget *parent = nullptr);
};
