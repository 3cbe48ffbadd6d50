#pragma once

// The lead meetings that the lead detail pane shows and runs: the meeting record of the
// meetings dashboard endpoints and the calls that start, complete and cancel one meeting.

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

// One meeting as the dashboard endpoints send it. Reading never fails: a missing or null
// value gives its default; a flag is true only for the JSON value true.
struct DashboardMeeting
{
    qint64 id = 0;
    QString title;
    QString meetingType; // "ONLINE" or "OFFLINE"
    QString bucket;      // "upcoming", "in_progress", "missed", "completed", "cancelled"
    QString scheduledDatetime;
    QString location;
    QString meetingLink;
    QString startAddress;
    QString notes;
    bool canStart = false;
    bool canComplete = false;
    bool canCancel = false;

    static DashboardMeeting fromJson(const QJsonObject &o);

    bool isOnline() const { return meetingType == QLatin1String("ONLINE"); }
    // The scheduled moment in India time (offset +05:30); none when it does not read.
    std::optional<QDateTime> scheduledIst() const;
};

class MeetingService
{
public:
    MeetingService() = delete;

    // GET "/api/lms/meetings-dashboard/lead/<id>/", resent once with a refreshed token after a
    // 401. The lead's meetings in the answer's order (entries that are not objects are left
    // out). Refused: "Failed to load meetings".
    static QCoro::Task<QList<DashboardMeeting>> fetchForLead(qint64 leadId);

    // POST "/api/meetings/<id>/start/" {latitude, longitude (null without a position), address
    // only when not empty}. Anything but 200 throws "Failed to start meeting (<status>) <body>".
    static QCoro::Task<> startMeeting(qint64 meetingId, std::optional<double> latitude,
                                      std::optional<double> longitude, QString address);
    // POST "/api/meetings/<id>/complete/" {notes, and latitude and longitude when both are
    // known}. Anything but 200 throws "Failed to complete meeting (<status>) <body>".
    static QCoro::Task<> completeMeeting(qint64 meetingId, QString notes,
                                         std::optional<double> latitude,
                                         std::optional<double> longitude);
    // PUT "/api/meetings/<id>/status/" {"status": "CANCELLED", "reason"}. Anything but 200
    // throws "Failed to cancel meeting (<status>) <body>".
    static QCoro::Task<> cancelMeeting(qint64 meetingId, QString reason);
    // GET "/api/meetings/address/?latitude=..&longitude=.." within 12 s: the answer's trimmed
    // "address"; none on any failure.
    static QCoro::Task<std::optional<QString>> lookupAddress(double latitude, double longitude);

    // The request bodies, as sent.
    static QJsonObject startBody(std::optional<double> latitude, std::optional<double> longitude,
                                 const QString &address);
    static QJsonObject completeBody(const QString &notes, std::optional<double> latitude,
                                    std::optional<double> longitude);
    // A coordinate as the address look-up sends it: the shortest form that reads back the
    // same, with at least one digit after the point (77 gives "77.0").
    static QString coordinateText(double value);
};
