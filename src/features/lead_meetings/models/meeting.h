#pragma once

// One meeting of a lead as the lead meeting endpoints send it. Times are held in India time
// (offset +05:30), whatever the machine's zone; fromJson throws AppError on a missing or
// wrongly typed required key, so a list call fails whole.

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

struct Meeting
{
    qint64 id = 0;
    QString title;
    QString meetingType; // "ONLINE" or "OFFLINE"
    QString status;      // "SCHEDULED", "IN_PROGRESS", "COMPLETED", "CANCELLED"
    std::optional<QString> createdBy;
    QDateTime scheduledDatetime;
    std::optional<QDateTime> startedAt;
    std::optional<QDateTime> endedAt;
    std::optional<QString> startAddress;
    std::optional<QString> startMapUrl;
    std::optional<QString> endAddress;
    std::optional<QString> endMapUrl;
    std::optional<QString> meetingLink;
    std::optional<QString> location;
    std::optional<QString> notes;
    std::optional<QString> cancelReason;

    static Meeting fromJson(const QJsonObject &o);

    // "completed", "cancelled", "in_progress" by status; else "missed" once the scheduled
    // moment has passed, otherwise "upcoming".
    QString bucket() const;
    QString bucketAt(const QDateTime &now) const;
};
