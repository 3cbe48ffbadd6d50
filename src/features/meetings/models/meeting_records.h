#pragma once

// Records of the meetings client: a meeting with its attendees, one entry of a party's
// timeline, one page of the meetings list and the answer to a new follow-up. Built by fromJson;
// a missing required member or a value of the wrong type throws AppError.

#include "core/utils/date_utils.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <optional>

class QJsonObject;

struct CrmMeetingAttendee
{
    qint64 id = 0;
    QString name;

    static CrmMeetingAttendee fromJson(const QJsonObject &o);
    bool operator==(const CrmMeetingAttendee &other) const = default;
};

struct CrmMeeting
{
    qint64 id = 0;
    std::optional<qint64> client;
    std::optional<qint64> associate;
    std::optional<QString> clientName;
    std::optional<QString> associateName;
    QString title;
    QString meetingType = QStringLiteral("ONLINE");
    QDateTime scheduledDatetime;
    QString status = QStringLiteral("SCHEDULED");
    QString meetingLink;
    QString location;
    QString notes;
    QString agenda;
    QList<CrmMeetingAttendee> attendeeDetails;
    QString externalAttendees;
    QString cancelReason;
    std::optional<QDateTime> cancelledAt;
    std::optional<QString> createdByName;
    std::optional<QString> ownerName;
    // Only an explicit true from the server lets this user act on the meeting.
    bool canManage = false;
    QString inviteSentTo;
    std::optional<QDateTime> inviteSentAt;
    QStringList inviteQueuedTo;
    std::optional<QDateTime> startedAt;
    std::optional<QDateTime> endedAt;
    std::optional<double> startLatitude;
    std::optional<double> startLongitude;
    QString startLocation;
    std::optional<double> endLatitude;
    std::optional<double> endLongitude;
    QString endLocation;
    QDateTime createdAt;
    std::optional<qint64> campaign;
    std::optional<QString> campaignName;
    std::optional<QString> campaignPriority;

    static CrmMeeting fromJson(const QJsonObject &o);

    bool isOnline() const { return meetingType == QLatin1String("ONLINE"); }
    bool isOpen() const;
    // Local time of the device; now defaults to the clock.
    bool isScheduledToday(const QDateTime &now = date_utils::nowUtc()) const;
    // Still scheduled and its local day has passed (earlier today is not overdue).
    bool isOverdue(const QDateTime &now = date_utils::nowUtc()) const;
    // Seconds from start to end when both are known.
    std::optional<qint64> durationSecs() const;
    // client_name, else associate_name, else "Unknown".
    QString partyName() const;
};

struct CrmTimelineEntry
{
    qint64 id = 0;
    QString eventType = QStringLiteral("SYSTEM");
    QString title;
    QString description;
    std::optional<qint64> referenceId;
    std::optional<QString> createdByName;
    QDateTime createdAt;
    bool canEdit = false;

    static CrmTimelineEntry fromJson(const QJsonObject &o);
};

struct CrmMeetingPage
{
    QList<CrmMeeting> meetings;
    int count = 0;
    bool hasMore = false;
    QMap<QString, int> counts;
    int skipped = 0; // meetings of the page that could not be read

    static CrmMeetingPage fromJson(const QJsonObject &o);
};

struct CrmFollowUp
{
    qint64 id = 0;
    std::optional<qint64> client;
    std::optional<qint64> associate;
    std::optional<QString> clientName;
    std::optional<QString> associateName;
    QString channel = QStringLiteral("OTHER");
    QString note;
    std::optional<QDate> nextFollowupDate;
    QDateTime createdAt;

    static CrmFollowUp fromJson(const QJsonObject &o);
};

Q_DECLARE_METATYPE(CrmMeeting)

// The follow-up channels in the order the forms offer them.
QStringList crmFollowUpChannels();
