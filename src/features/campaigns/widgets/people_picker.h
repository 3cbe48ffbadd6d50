#pragma once

// The people below the signed-in user as a searchable tree, and the dialog that picks who gets
// a batch of campaign leads (or sends them back to the pool).

#include "features/leads/models/campaign_people.h"

#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QLineEdit;
class QVBoxLayout;
class QLabel;

struct PeopleRow
{
    CampaignPerson person;
    int depth = 0;
};

// Depth first in the server's order: a parent stands just above its children.
QList<PeopleRow> flattenPeople(const QList<CampaignPerson> &people, int depth = 0);

// The rows a search keeps: name or login contains the trimmed query (any case), all at depth 0;
// a blank query keeps the whole tree.
QList<PeopleRow> searchPeople(const QList<CampaignPerson> &people, const QString &query);

// The level pill beside a name: the server's level label in the level's colour, at opacity
// (a person who cannot be picked).
QWidget *makeLevelBadge(const CampaignPerson &person, QWidget *parent = nullptr,
                        qreal opacity = 1.0);

class CampaignPeopleTree : public QWidget
{
    Q_OBJECT
public:
    using Trailing = std::function<QWidget *(const CampaignPerson &, bool pickable)>;
    using CanPick = std::function<bool(const CampaignPerson &)>;

    CampaignPeopleTree(QList<CampaignPerson> people, Trailing trailing, CanPick canPick,
                       QWidget *parent = nullptr);

    void rebuild();

signals:
    void picked(const CampaignPerson &person);

private:
    QList<CampaignPerson> m_people;
    Trailing m_trailing;
    CanPick m_canPick;
    QLineEdit *m_search = nullptr;
    QVBoxLayout *m_rows = nullptr;
};

struct AssigneeChoice
{
    bool backToPool = false;
    CampaignPerson person; // unless backToPool
};

// "Assign N lead(s) to": a pickable person (in assignable_ids), "Back to pool" (is_admin only)
// or nothing.
QCoro::Task<std::optional<AssigneeChoice>> pickAssignee(QWidget *context, int leadCount,
                                                        CampaignPeople people);
