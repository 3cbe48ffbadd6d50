#pragma once

// The backend calls of one lead's meetings: list, create, edit, start, complete, cancel, and
// the street address of a position. Every call carries the bearer token; a 401 is renewed
// once by the network layer. Any 2xx answer is success; any other throws AppError with
// "<what> (<status>) <body>" so that the server's own message can be brought out (a body that
// is not a JSON object is left out).

#include "features/lead_meetings/models/meeting.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class MeetingService
{
public:
    MeetingService() = delete;

    // GET "/api/lead-meetings/<leadId>/": the lead's meetings in the server's order.
    static QCoro::Task<QList<Meeting>> fetchMeetings(qint64 leadId);

    // POST "/api/lead-meetings/<leadId>/" with all six keys; idempotencyKey, when given, goes
    // in the "Idempotency-Key" header.
    static QCoro::Task<> createMeeting(qint64 leadId, QString title, QString meetingType,
                                       QDateTime scheduled, std::optional<QString> meetingLink,
                                       std::optional<QString> location, QString notes,
                                       QString idempotencyKey = {});
    // PUT "/api/meetings/<id>/": the same six keys; the link only for an online meeting.
    static QCoro::Task<> editMeeting(qint64 meetingId, QString title, QString meetingType,
                                     QDateTime scheduled, std::optional<QString> meetingLink,
                                     std::optional<QString> location, QString notes);
    static QCoro::Task<> startMeeting(qint64 meetingId, std::optional<double> latitude,
                                      std::optional<double> longitude, QString address);
    static QCoro::Task<> completeMeeting(qint64 meetingId, QString notes,
                                         std::optional<double> latitude,
                                         std::optional<double> longitude);
    static QCoro::Task<> cancelMeeting(qint64 meetingId, QString reason);
    // GET "/api/meetings/address/?latitude=..&longitude=.." within 12 s; none on any failure.
    static QCoro::Task<std::optional<QString>> lookupAddress(double latitude, double longitude);

    // The bodies as sent.
    static QJsonObject createBody(const QString &title, const QString &meetingType,
                                  const QDateTime &scheduled,
                                  const std::optional<QString> &meetingLink,
                                  const std::optional<QString> &location, const QString &notes);
    static QJsonObject editBody(const QString &title, const QString &meetingType,
                                const QDateTime &scheduled,
                                const std::optional<QString> &meetingLink,
                                const std::optional<QString> &location, const QString &notes);
    static QJsonObject startBody(std::optional<double> latitude, std::optional<double> longitude,
                                 const QString &address);
    static QJsonObject completeBody(const QString &notes, std::optional<double> latitude,
                                    std::optional<double> longitude);
    // UTC "yyyy-MM-ddTHH:mm:ss.zzzZ".
    static QString utcText(const QDateTime &moment);
    // The shortest text that reads back as the same number, with a digit after the point.
    static QString coordinateText(double value);
};
