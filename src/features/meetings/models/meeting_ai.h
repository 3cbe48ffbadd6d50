#pragma once

// What the server's AI reads and drafts: a meeting or follow-up drafted from a sentence, the
// day's briefing, an answer to a question, a party's insight, the summary of meeting notes and
// a drafted message; and the look and order of a party's mood.

#include "features/meetings/models/meeting_records.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

class QJsonObject;
class QJsonValue;

struct CrmAiParty
{
    QString type = QStringLiteral("client");
    qint64 id = 0;
    QString name;
    QString code;

    static CrmAiParty fromJson(const QJsonObject &o);
    CrmAiParty withName(const QString &newName) const;
};

struct CrmAiClash
{
    QString title;
    QString scheduledDatetime; // as the server wrote it

    static CrmAiClash fromJson(const QJsonObject &o);
};

struct CrmAiDraft
{
    QString kind = QStringLiteral("meeting");
    std::optional<CrmAiParty> party;
    QString partyQuery;
    QList<CrmAiParty> partyCandidates;
    QStringList warnings;
    QList<CrmAiClash> clashes;
    // The meeting part.
    QString title;
    std::optional<QString> meetingType;
    std::optional<QDate> date;
    std::optional<int> hour;
    std::optional<int> minute;
    QString meetingLink;
    QString location;
    QString agenda;
    QList<CrmMeetingAttendee> attendees;
    QString externalAttendees;
    std::optional<qint64> campaignId;
    // The follow-up part.
    QString channel = QStringLiteral("CALL");
    QString note;
    std::optional<QDate> nextFollowupDate;

    static CrmAiDraft fromJson(const QJsonObject &o);

    bool isMeeting() const { return kind == QLatin1String("meeting"); }
    // The drafted date at its hour and minute (each 0 when missing), local time; none
    // without a date.
    std::optional<QDateTime> scheduledDatetime() const;
    // A value's text; null gives "".
    static QString s(const QJsonValue &v);
    // "y-m-d" of three integers naming a real day; an impossible day (30 February) gives none.
    static std::optional<QDate> day(const QJsonValue &v);
};

struct CrmBriefingMeeting
{
    qint64 id = 0;
    QString title;
    QString scheduledDatetime;
    QString status;
    QString meetingType;
    QString partyName;

    static CrmBriefingMeeting fromJson(const QJsonObject &o);
};

struct CrmBriefingFollowUp
{
    QString partyType;
    qint64 partyId = 0;
    QString partyName;
    qint64 daysOverdue = 0;
    QString lastNote;

    static CrmBriefingFollowUp fromJson(const QJsonObject &o);
};

struct CrmBriefing
{
    QString headline;
    bool fromAi = false;
    QList<CrmBriefingMeeting> todayMeetings;
    QList<CrmBriefingMeeting> overdueMeetings;
    QList<CrmBriefingFollowUp> followupsToday;
    QList<CrmBriefingFollowUp> followupsOverdue;

    static CrmBriefing fromJson(const QJsonObject &o);
    bool isEmpty() const;
};

struct CrmAskRow
{
    QString kind;
    std::optional<qint64> meetingId;
    QString title;
    QString subtitle;
    QString partyType;
    qint64 partyId = 0;
    QString partyName;

    static CrmAskRow fromJson(const QJsonObject &o);
};

struct CrmAskResult
{
    QString question;
    QString answer;
    bool fromAi = false;
    qint64 total = 0;
    QList<QPair<QString, int>> groups;
    QList<CrmAskRow> rows;
    QStringList notes;

    static CrmAskResult fromJson(const QString &question, const QJsonObject &o);
};

struct CrmPartyInsight
{
    QString mood;
    QString moodReason;
    QString summary;
    QString nextStep;
    QString actionKind = QStringLiteral("none");
    std::optional<QString> actionChannel;
    std::optional<QDate> actionDate;
    bool stale = false;
    QString updatedAt;

    static CrmPartyInsight fromJson(const QJsonObject &o);
};

struct CrmMoodStyle
{
    QString mood;
    QString label;
    quint32 color = 0; // ARGB
    QString icon;      // Material icon name
    int rank = 5;
};

// The style of a mood written exactly as the server sends it; none for anything else.
std::optional<CrmMoodStyle> crmMoodStyle(const QString &mood);
// Unhappy parties first; 5 for no mood or an unknown one.
int crmMoodRank(const std::optional<QString> &mood);

// The AI summary of rough meeting notes.
struct CrmAiSummary
{
    QString summary;
    QStringList actionItems;
    std::optional<QDate> nextFollowupDate;
    QString channel = QStringLiteral("CALL");
    QString reason;

    static CrmAiSummary fromJson(const QJsonObject &o);
    // The summary, then a blank line and "Action items:" with one "• " line per item.
    QString notesText() const;
};

// A message drafted by the AI for WhatsApp or e-mail.
struct CrmAiMessage
{
    QString subject;
    QString message;
    QString phone;
    QString email;

    static CrmAiMessage fromJson(const QJsonObject &o);
};
