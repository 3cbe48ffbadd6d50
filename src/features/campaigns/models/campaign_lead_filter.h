#pragma once

// The campaign detail's filter over its loaded leads. Closed leads (converted, lost) stay hidden
// until a status choice asks for them; "Added between" compares India calendar days.

#include "features/leads/models/lead.h"

#include <QDate>
#include <QSet>
#include <QString>

struct CampaignLeadFilter
{
    QSet<QString> statuses;
    QSet<QString> categories;
    QSet<qint64> stars;
    QSet<QString> products; // canonical codes
    QSet<QString> labels;
    QSet<QString> sources;
    QSet<QString> clientTypes;
    QSet<qint64> holders; // assignee user ids
    QDate from;           // first India day of "Added between", none when null
    QDate to;             // last India day, none when null

    int activeCount() const;
    bool isEmpty() const { return activeCount() == 0; }
    bool wantsClosed() const;
    bool matches(const Lead &lead) const;
};
