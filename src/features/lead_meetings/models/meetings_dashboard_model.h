#pragma once

// The records of the meetings dashboard endpoints. Reading never fails: a missing, null or
// wrongly typed value takes its default; a flag is true only for the JSON value true.

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// The lead of a dashboard meeting (display texts).
struct MeetingLead
{
    qint64 id = 0;
    QString name;
    QString companyName;
    QString phone;
    QString email;
    QString address;
    QString statusLabel;
    QString clientTypeLabel;
    QString category;
    QString assignedTo;
    QString assignedTl;

    static MeetingLead fromJson(const QJsonObject &o);
};

struct DashboardMeeting
{
    qint64 id = 0;
    QString title;
    QString meetingType;
    QString bucket; // "upcoming", "in_progress", "missed", "completed", "cancelled"
    QString scheduledDatetime;
    QString startedAt;
    QString endedAt;
    std::optional<int> durationMinutes;
    QString location;
    QString meetingLink;
    QString startAddress;
    QString startMapUrl;
    QString endAddress;
    QString endMapUrl;
    std::optional<double> startLatitude;
    std::optional<double> startLongitude;
    std::optional<double> endLatitude;
    std::optional<double> endLongitude;
    QString notes;
    QString cancelReason;
    QString cancelledAt;
    QString cancelledBy;
    bool canStart = false;
    bool canComplete = false;
    bool canCancel = false;
    QString attendeeName;
    QString scheduledBy;
    MeetingLead lead;

    static DashboardMeeting fromJson(const QJsonObject &o);

    bool isOnline() const { return meetingType == QLatin1String("ONLINE"); }
    // The scheduled moment as India wall-clock time (offset +05:30); none when unreadable.
    std::optional<QDateTime> scheduledIst() const;
    // Its India calendar day.
    std::optional<QDate> scheduledDayIst() const;
    bool hasStarted() const { return !startedAt.isEmpty(); }
    bool hasEnded() const { return !endedAt.isEmpty(); }
    // The dashboard's free-text search over title, lead, attendee, places, notes and reason.
    bool matches(const QString &query) const;
};

struct MeetingsSummary
{
    int total = 0;
    int upcoming = 0;
    int inProgress = 0;
    int missed = 0;
    int completed = 0;
    int cancelled = 0;
    int today = 0;
    int online = 0;
    int offline = 0;
    std::optional<int> completionRate;
    std::optional<int> avgDurationMinutes;

    static MeetingsSummary fromJson(const QJsonObject &o);
};

struct MeetingDayCount
{
    QString date;
    int count = 0;

    static MeetingDayCount fromJson(const QJsonObject &o);
    // The date's own year, month and day; none when it does not read.
    std::optional<QDate> day() const;
};

struct MeetingUserStat
{
    qint64 id = 0;
    QString name;
    int total = 0;
    int upcoming = 0;
    int inProgress = 0;
    int missed = 0;
    int completed = 0;
    int cancelled = 0;

    static MeetingUserStat fromJson(const QJsonObject &o);
};

struct MeetingMember
{
    qint64 id = 0;
    QString name;
    bool isSelf = false;
    QString role;
    std::optional<qint64> teamLeader;

    static MeetingMember fromJson(const QJsonObject &o);
};

struct MeetingsDashboard
{
    bool canFilterUsers = false;
    std::optional<qint64> selectedUser;
    bool canFilterTl = false;
    QList<MeetingMember> leaders;
    QList<MeetingMember> members;
    MeetingsSummary summary;
    QList<MeetingUserStat> byUser;
    QList<MeetingDayCount> byDay;
    QList<DashboardMeeting> upcoming;
    QList<DashboardMeeting> previous;

    static MeetingsDashboard fromJson(const QJsonObject &o);
};

namespace meetings_json {
// The lenient readers of these records.
QString str(const QJsonValue &v);
std::optional<qint64> intOrNull(const QJsonValue &v);
qint64 integer(const QJsonValue &v);
std::optional<double> doubleOrNull(const QJsonValue &v);
QList<QJsonObject> maps(const QJsonValue &v);
} // namespace meetings_json
