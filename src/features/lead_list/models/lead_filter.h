#pragma once

// The filters of the "My Leads" list as one value, and the test of one lead against them. The
// list opens on New leads with every other filter off; an empty list, an empty set or an
// empty text leaves its filter off.

#include "features/leads/models/status_filter.h"

#include <QByteArray>
#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

struct Lead;
struct LeadRowKeys;

// Where a loaded lead comes from: an open lead that the list shows, an open lead held back
// from the list (onboarding or converted), or a lost lead (administrators only).
enum class LeadOrigin { Listable, Held, Lost };

struct LeadFilter
{
    static const QString kTodayFollowUp; // "today_followup"
    static const QString kTodayMeeting;  // "today_meeting"

    StatusFilter status{{QStringLiteral("NEW")}, {}};
    bool numberCheckOnly = false;
    std::optional<qint64> campaignId;
    QSet<QString> pickedUsers; // assignee names; "Unassigned" for leads without one
    QString tl;                // team-leader user name
    QString user;              // assigned user name
    QString search;
    QStringList clientTypes;
    QStringList products;
    QStringList categories;
    QStringList sources;
    QStringList stars;
    QStringList labels;
    QDate from; // created on or after this India calendar day
    QDate to;   // created on or before this India calendar day
    QString quickFilter;

    // Picked client types, products, categories, stars, sources and labels, plus one each for
    // the team leader, the user and the created range (either end set).
    int activeCount() const;
    // Exactly one status picked, and it is "LOST".
    bool onlyLostSelected() const;
    // The status filter lets lost leads in (no status or "LOST" picked); they come only for
    // administrators.
    bool wantsLost() const;
    // Every field above but search is the same as other's (a field added above belongs here).
    bool sameButSearch(const LeadFilter &other) const;
};

// One filter prepared for testing many leads: the search split once, the day of "today"
// fixed. Safe to use from several threads at once.
class LeadFilterTest
{
public:
    LeadFilterTest(const LeadFilter &filter, bool seesLost, const QDate &today);

    // The status step alone (or the number-check view): the list's source leads.
    bool passesSource(const LeadRowKeys &keys, LeadOrigin origin) const;
    // The chosen campaign and the picked users.
    bool inCampaign(const LeadRowKeys &keys) const;
    // Every step but the "today" quick filter.
    bool passesBase(const LeadRowKeys &keys, LeadOrigin origin) const;
    bool passes(const LeadRowKeys &keys, LeadOrigin origin) const;
    // Follow-up, or meeting, due on the India day taken as today.
    bool dueToday(const LeadRowKeys &keys) const;
    bool meetingToday(const LeadRowKeys &keys) const;

private:
    LeadFilter m_filter;
    bool m_needsLost = false;
    QByteArray m_query;  // trimmed, lower-cased, UTF-8 (as the keys hold contacts)
    QByteArray m_digits; // the query without blanks, "-" and "+"
    QDate m_today;
};
