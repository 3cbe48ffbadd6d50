#pragma once

// The arithmetic behind the auto-assign dialog: which leads are in play, how many go out now,
// how they divide among the picked people, the share texts, the checks and the request.

#include "features/leads/models/campaign_people.h"
#include "features/leads/models/lead.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

// Whole lead counts for the percentages: floors first, then one spare lead each by the largest
// fractional part (equal parts: the earlier position first).
QList<qint64> splitByPercent(qint64 total, const QList<double> &percents);

class AutoAssignSplit
{
public:
    enum class Mode { Equal, Percent, Number };

    QList<Lead> waitingLeads;  // oldest first
    QList<Lead> assignedLeads; // oldest first
    QString source = QStringLiteral("waiting"); // "waiting", "assigned" or "both"
    Mode mode = Mode::Equal;
    QList<CampaignPerson> picked;  // in tick order, each person once
    QHash<qint64, QString> shares; // person id -> typed share
    QString countText;             // "How many now"

    QList<Lead> leadsFor(const QString &source) const;
    QList<Lead> sourceLeads() const { return leadsFor(source); }
    qint64 available() const;
    std::optional<qint64> typedCount() const;
    QList<double> amounts() const;
    double amountTotal() const;
    qint64 count() const;
    QList<double> percents() const;
    QList<qint64> counts() const;
    // The first share text of a person ticked on their own (taken before they are added).
    QString leftOver() const;
    void evenOut();
    // The first check that fails, empty when the request may go.
    QString problem() const;

    // Ticks or unticks a person; a person ticked alone gets leftOver() as their share.
    void pick(const CampaignPerson &person);
    void unpick(qint64 personId);

    // The request: shares (id -> count when by number, else percent), lead ids, count.
    bool byNumber() const { return mode == Mode::Number; }
    QList<QPair<qint64, double>> requestShares() const;
    QList<qint64> requestLeadIds() const;
    std::optional<qint64> requestCount() const;

    static QString fmt(double x);
    static QString leads(qint64 n);
};
