#pragma once

// What the lead list's filters compare, worked out once per lead when the leads arrive, so
// that a filter change or a keystroke only compares ready values.

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/register/string_pool.h"

#include <QSet>

struct Lead;

// The texts and text lists that keys share among many leads.
struct LeadKeyPool
{
    register_core::StringPool texts;
    QSet<QStringList> lists;
};

struct LeadRowKeys
{
    QString name;         // lower-cased
    QString phone;        // without blanks, "-" and "+"
    QString email;        // lower-cased, "" when absent
    QStringList products; // canonical codes, empty ones left out
    QString category;     // "" when absent
    QString source;       // "" when absent
    QString star;         // lead_star as text, "" when absent
    QString label;        // label_color, "" when absent
    QString clientType;
    QString assignee;    // the assignee name ("Unassigned" when none)
    QString tl;          // assigned_tl user name as sent, "" when absent
    QString user;        // assigned_to user name as sent, "" when absent
    QDate createdDay;    // India calendar day of created_at; invalid when unreadable
    qint64 createdMs = 0; // the instant of created_at; only with createdDay valid
    QDate followUpDay;   // India calendar day of next_follow_up; invalid when none
    QDate meetingDay;    // the same of next_meeting_at
    qint64 id = 0;
    QString status;
    QStringList subKeys; // StatusFilter::subKeysOf the lead
    std::optional<qint64> campaign;
    bool numberCheckPending = false;
    bool isNew = false;

    static LeadRowKeys of(const Lead &lead);
    // Makes the repeated texts (statuses, names, options) one copy each among the keys put
    // through pool.
    void share(LeadKeyPool &pool);

    // The India calendar day of an ISO 8601 date or date-time: a date as written; a moment with
    // a zone or offset on India's clock; one without a zone as India wall-clock time (business
    // times are India time whatever the machine's zone). Invalid when empty or unreadable.
    static QDate istDay(const QString &text);
    // text without blanks, "-" and "+" (how phones and their searches compare).
    static QString phoneSearchText(const QString &text);
};
