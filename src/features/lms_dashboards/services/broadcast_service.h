#pragma once

// Company-wide in-app announcements: the record, and the backend client under
// /api/crm/broadcast/ (send, list, pull back, the user's active one and its dismissal).

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

class QJsonObject;

struct Broadcast
{
    qint64 id = 0;
    QString title;
    QString message;
    QString priority = QStringLiteral("MEDIUM");
    QDateTime createdAt; // invalid when missing or unreadable
    qint64 recipients = 0;
    qint64 readCount = 0;

    // Throws AppError when id, recipients or read_count is present and not a number.
    static Broadcast fromJson(const QJsonObject &o);

    // "LOW", "MEDIUM", "HIGH".
    static QStringList priorities();
    // "Low", "Medium", "High".
    static QString priorityCaption(const QString &code);
};

class BroadcastService
{
public:
    BroadcastService() = delete;

    // GET: the sent broadcasts in the server's order; refused: "Failed to load broadcasts". A
    // broadcast that cannot be read (no object, no readable "id") is left out and counted in
    // *skipped when given.
    static QCoro::Task<QList<Broadcast>> list(int *skipped = nullptr);
    // POST {title, message, priority}; any 2xx answers the new record. Refused: the answer's
    // "error", else "Failed to send broadcast".
    static QCoro::Task<Broadcast> send(QString title, QString message, QString priority,
                                       QString idempotencyKey = {});
    // DELETE <id>/; refused: "Failed to delete broadcast".
    static QCoro::Task<> remove(qint64 id);
    // GET active/: the user's active announcement, none for anything else. Never throws.
    static QCoro::Task<std::optional<Broadcast>> active();
    // POST /api/crm/notifications/<id>/read/; any 2xx marks it read. Refused: the answer's
    // message, else "Could not dismiss the announcement (<status>)".
    static QCoro::Task<> dismiss(qint64 id);
};
