#pragma once

// What the lead list's filters compare, worked out once per lead when the leads arrive, so
// that a filter change or a keystroke only compares ready values.

#include <QByteArray>
#include <algorithm>
#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringList>
#include <limits>
#include <optional>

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

// A list of texts that many leads hold alike (their products, their sub-statuses), kept as its
// one copy in a table of the process, so that a key costs a pointer whatever its texts. The
// table only grows (by the distinct lists seen); reading a list is safe on any thread.
class LeadKeyList
{
public:
    LeadKeyList() = default;
    explicit LeadKeyList(const QStringList &list) : m_list(copyOf(list)) {}

    const QStringList &list() const { return m_list ? *m_list : empty(); }
    operator const QStringList &() const { return list(); }
    bool isEmpty() const { return !m_list; }
    qsizetype size() const { return list().size(); }
    // The same for equal lists of one process.
    const QString *constData() const { return list().constData(); }
    QStringList::const_iterator begin() const { return list().cbegin(); }
    QStringList::const_iterator end() const { return list().cend(); }
    QStringList::const_iterator cbegin() const { return list().cbegin(); }
    QStringList::const_iterator cend() const { return list().cend(); }
    friend bool operator==(LeadKeyList a, LeadKeyList b) { return a.m_list == b.m_list; }

    // The one copy of list in the table (none for the empty list).
    static const QStringList *copyOf(const QStringList &list);
    static LeadKeyList fromCopy(const QStringList *copy)
    {
        LeadKeyList l;
        l.m_list = copy;
        return l;
    }

private:
    static const QStringList &empty();
    const QStringList *m_list = nullptr;
};

// A calendar day in 4 bytes (its Julian day number), read as a QDate; invalid when none.
class LeadDay
{
public:
    LeadDay() = default;
    explicit LeadDay(QDate day);

    QDate date() const { return isValid() ? QDate::fromJulianDay(m_day) : QDate(); }
    operator QDate() const { return date(); }
    bool isValid() const { return m_day != kNone; }
    friend bool operator==(LeadDay a, LeadDay b) { return a.m_day == b.m_day; }

private:
    static constexpr qint32 kNone = std::numeric_limits<qint32>::min();
    qint32 m_day = kNone;
};

// The texts and text lists that keys share among many leads, met so far (so that a part of a
// large read seldom goes to the process's tables).
struct LeadKeyPool
{
    QHash<QStringList, const QStringList *> lists;
    QHash<QString, quint32> keyTexts;

    LeadKeyText keyText(const QString &text);
    LeadKeyList keyList(const QStringList &list);
};

struct LeadRowKeys
{
    // The lower-cased name, the phone without blanks, "-" and "+", and the lower-cased e-mail
    // ("" when absent), one after the other with a blank between (one text for the three), in
    // UTF-8: half the bytes of UTF-16 for the usual names, and a search of its bytes finds what
    // a search of the characters would. Held by the keys' record with the other records of its
    // part (see LeadRecord): the keys point at them.
    const char *contactData = nullptr;
    quint32 contactSize = 0; // bytes
    quint32 nameSize = 0;    // bytes
    QByteArrayView contact() const
    {
        return contactData ? QByteArrayView(contactData, contactSize) : QByteArrayView();
    }
    QByteArrayView name() const { return part(0, nameSize); }
    QByteArrayView phone() const { return part(nameSize + 1, phoneSize); }
    QByteArrayView email() const { return part(nameSize + phoneSize + 2, contactSize); }
    qint64 id = 0;
    qint64 createdMs = 0;   // the instant of created_at; only with createdDay valid
    qint64 campaignId = 0;  // with hasCampaign
    LeadKeyList products;   // canonical codes, empty ones left out
    LeadKeyList subKeys;    // StatusFilter::subKeysOf the lead
    quint32 phoneSize = 0;  // bytes
    LeadDay createdDay;     // India calendar day of created_at; invalid when unreadable
    LeadDay followUpDay;    // India calendar day of next_follow_up; invalid when none
    LeadDay meetingDay;     // the same of next_meeting_at
    LeadKeyText category;   // "" when absent
    LeadKeyText source;     // "" when absent
    LeadKeyText star;       // lead_star as text, "" when absent
    LeadKeyText label;      // label_color, "" when absent
    LeadKeyText clientType;
    LeadKeyText assignee;   // the assignee name ("Unassigned" when none)
    LeadKeyText tl;         // assigned_tl user name as sent, "" when absent
    LeadKeyText user;       // assigned_to user name as sent, "" when absent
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
        const QByteArrayView all = contact();
        at = std::min(at, all.size());
        return all.sliced(at, std::min(size, all.size() - at));
    }

    // The keys of lead, whose contact text is appended to contacts (the keys are then pointed
    // at it by whoever holds contacts); pool (when given) keeps the texts met so far.
    static LeadRowKeys of(const Lead &lead, QByteArray &contacts, LeadKeyPool *pool = nullptr);

    // The India calendar day of an ISO 8601 date or date-time: a date as written; a moment with
    // a zone or offset on India's clock; one without a zone as India wall-clock time (business
    // times are India time whatever the machine's zone). Invalid when empty or unreadable.
    static QDate istDay(const QString &text);
    // text without blanks, "-" and "+" (how phones and their searches compare).
    static QString phoneSearchText(const QString &text);
};
