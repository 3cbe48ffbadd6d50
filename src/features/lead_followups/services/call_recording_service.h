#pragma once

// Recorded calls of the LMS ("/api/call-recordings/") and the lead the server creates from one.

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

struct CallRecording
{
    qint64 id = 0;
    QString phoneNumber;
    QString callType;
    QDateTime callDateTime;
    QString callDateText; // as sent
    qint64 durationSeconds = 0;
    QString audioUrl;
    QString status;
    std::optional<QString> leadName;

    // Throws when a required member is missing or of the wrong type.
    static CallRecording fromJson(const QJsonObject &o);
    // "05 Mar 2025, 02:07 PM": a text without a zone as written, one with a zone in UTC.
    QString dateText() const;
};

class CallRecordingService
{
public:
    CallRecordingService() = delete;
    // Refused: "Failed to load recordings (<status>)"; one bad item fails the list.
    static QCoro::Task<QList<CallRecording>> fetchRecordings();
    // POST "/api/call-recordings/<id>/create-lead/" {name}; any 2xx is success. Refused: the
    // server's reason, else "Lead creation failed (<status>)". A non-empty key goes as the
    // Idempotency-Key header.
    static QCoro::Task<> createLeadFromRecording(qint64 id, QString name,
                                                 QString idempotencyKey = {});
    // Whether the address names an audio file this screen may open (mp3, wav, m4a, ...).
    static bool isPlayableAudio(const QString &address);
};
