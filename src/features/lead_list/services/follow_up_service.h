#pragma once

// Writing a lead's follow-up. The earlier follow-ups are read through
// LeadsService::fetchFollowUps.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QTime;

// The follow-up dashboard: the backend's four counts (0 when omitted), the leads with their
// follow-ups and meetings, and the team leaders with their users.
struct FollowUpDashboard
{
    int today = 0;
    int overdue = 0;
    int upcoming = 0;
    int total = 0;
    QList<QJsonObject> leads;
    QList<QJsonObject> teams;
};

class FollowUpService
{
public:
    FollowUpService() = delete;

    // POST "/api/lead-followups/<lead>/" {"note", "follow_up_date"} and "follow_up_time" only
    // when a time is given, with idempotencyKey (when not empty) as its Idempotency-Key. An id
    // that is not above 0 throws before anything is sent. Any 2xx answer is success. Refused: the answer's "error" (else its
    // "detail"), else "Failed to add follow-up".
    static QCoro::Task<> addFollowUp(QString followUpDate, qint64 leadId, QString note,
                                     std::optional<QString> time = std::nullopt,
                                     QString idempotencyKey = {});
    // The body addFollowUp sends.
    static QJsonObject followUpBody(const QString &date, const QString &note,
                                    const std::optional<QString> &time);

    // "HH:mm", both parts two digits.
    static QString timeParam(const QTime &time);

    // GET "/api/followups/dashboard/", with "lead=<id>" only for a lead. Refused: the answer's
    // message, else "Failed to load follow-up dashboard (<status>)". A lead or team that is not
    // an object fails the call.
    static QCoro::Task<FollowUpDashboard> fetchDetailedFollowUps(std::optional<qint64> leadId =
                                                                     std::nullopt);
    // GET "/api/followups/reminders/": today's due follow-ups. A reminder that is no object or
    // has no readable "lead_id" is left out and counted in *skipped when given.
    static QCoro::Task<QList<QJsonObject>> fetchFollowUpReminders(int *skipped = nullptr);
};
