#pragma once

// What the lead list's filters compare, worked out once per lead when the leads arrive, so
// that a filter change or a keystroke only compares ready values.

#include <QByteArray>
#include <algorithm>
#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/register/string_pool.h"

#include <QSet>

#include <QHash>

struct Lead;

// A text that many leads hold alike (a status, an option, a user's name), kept as the number of
// its one copy in a table of the process, so that a key costs 4 bytes whatever its text. The
// table only grows (by the distinct values seen); reading a text is safe on any thread.
class LeadKeyText
{
public:
    LeadKeyText() = default;
    explicit LeadKeyText(const QString &text) : m_id(idOf(text)) {}
    LeadKeyText &operator=(const QString &text)
    {
        m_id = idOf(text);
        return *this;
    }

    const QString &text() const;
    operator const QString &() const { return text(); }
    bool isEmpty() const { return m_id == 0; }
    quint32 id() const { return m_id; }
    friend bool operator==(LeadKeyText a, LeadKeyText b) { return a.m_id == b.m_id; }

    // The number of text in the table, added when new (0 for the empty text).
    static quint32 idOf(const QString &text);
    // How many numbers the table has given so far (every id is below it).
    static quint32 tableSize();
    static LeadKeyText fromId(quint32 id)
    {
        LeadKeyText t;
        t.m_id = id;
        return t;
    }

private:
    quint32 m_id = 0;
};

// The texts and text lists that keys share among many leads, with the key texts met so far
// (so that a part of a large read seldom goes to the process's table).
struct LeadKeyPool
{
    register_core::StringPool texts;
    QSet<QStringList> lists;
    QHash<QString, quint32> keyTexts;

    LeadKeyText keyText(const QString &text);
};

struct LeadRowKeys
{
    // The lower-cased name, the phone without blanks, "-" and "+", and the lower-cased e-mail
    // ("" when absent), one after the other with a blank between (one text for the three), in
    // UTF-8: half the bytes of UTF-16 for the usual names, and a search of its bytes finds what
    // a search of the characters would.
    QByteArray contact;
    quint32 nameSize = 0;  // bytes
    quint32 phoneSize = 0; // bytes
    QByteArrayView name() const { return part(0, nameSize); }
    QByteArrayView phone() const { return part(nameSize + 1, phoneSize); }
    QByteArrayView email() const { return part(nameSize + phoneSize + 2, contact.size()); }
    QStringList products; // canonical codes, empty ones left out
    LeadKeyText category; // "" when absent
    LeadKeyText source;   // "" when absent
    LeadKeyText star;     // lead_star as text, "" when absent
    LeadKeyText label;    // label_color, "" when absent
    LeadKeyText clientType;
    LeadKeyText assignee; // the assignee name ("Unassigned" when none)
    LeadKeyText tl;       // assigned_tl user name as sent, "" when absent
    LeadKeyText user;     // assigned_to user name as sent, "" when absent
    QDate createdDay;    // India calendar day of created_at; invalid when unreadable
    qint64 createdMs = 0; // the instant of created_at; only with createdDay valid
    QDate followUpDay;   // India calendar day of next_follow_up; invalid when none
    QDate meetingDay;    // the same of next_meeting_at
    qint64 id = 0;
    QStringList subKeys; // StatusFilter::subKeysOf the lead
    qint64 campaignId = 0; // with hasCampaign
    // Kept together, so that a large book's keys hold no padding between them.
    LeadKeyText status;
    bool hasCampaign = false;
    bool numberCheckPending = false;
    bool isNew = false;

    std::optional<qint64> campaign() const
    {
        return hasCampaign ? std::optional<qint64>(campaignId) : std::nullopt;
    }

    // [at, at + size) of contact, cut to what it holds.
    QByteArrayView part(qsizetype at, qsizetype size) const
    {
        at = std::min(at, contact.size());
        return QByteArrayView(contact).sliced(at, std::min(size, contact.size() - at));
    }

    // The keys of lead; pool (when given) keeps the texts met so far.
    static LeadRowKeys of(const Lead &lead, LeadKeyPool *pool = nullptr);
    // Makes the repeated text lists (products, sub-statuses) one copy each among the keys put
    // through pool.
    void share(LeadKeyPool &pool);

    // The India calendar day of an ISO 8601 date or date-time: a date as written; a moment with
    // a zone or offset on India's clock; one without a zone as India wall-clock time (business
    // times are India time whatever the machine's zone). Invalid when empty or unreadable.
    static QDate istDay(const QString &text);
    // text without blanks, "-" and "+" (how phones and their searches compare).
    static QString phoneSearchText(const QString &text);
};
