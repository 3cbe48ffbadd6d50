#pragma once

// WhatsApp broadcasts ("/api/whatsapp/broadcasts/"): one approved template sent to a list of
// numbers, each with its own values, at a chosen speed. The records and one call per endpoint.
// Kept apart from the in-app announcements, which use the same class names.

#include "core/app_error.h"
#include "features/whatsapp/services/meta_template_service.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace wa_broadcast {

struct FailureReason
{
    qint64 count = 0;
    QString reason;
};

struct BroadcastCounts
{
    qint64 total = 0, queued = 0, sent = 0, delivered = 0, read = 0, replied = 0, failed = 0,
           skipped = 0, progress = 0;
    std::optional<qint64> etaSeconds;
    QList<FailureReason> failureReasons;

    // Missing or null: all 0. A count that is not a whole number fails the answer.
    static BroadcastCounts fromJson(const QJsonValue &v);
};

struct Broadcast
{
    qint64 id = 0;
    QString name;
    QString status;
    QString statusLabel;
    QString templateName;
    qint64 ratePerMinute = 30;
    QString scheduledAt;
    QString startedAt;
    QString lastError;
    QString createdBy;
    BroadcastCounts summary;
    std::optional<MetaTemplate> tpl;
    QJsonObject params;
    QString headerFile;
    BroadcastCounts report;
    QStringList columns;
    bool canEdit = false;
    QString startError;

    // Sending or waiting for its start time: the screens poll it.
    bool isLive() const;
    // Throws AppError for a missing id or a value of the wrong kind.
    static Broadcast fromJson(const QJsonObject &o);
};

using Option = QPair<QString, QString>; // code, label

struct BroadcastOptions
{
    QList<Option> sources;
    QList<qint64> rates{30};
    QList<Option> campaigns, statuses, leadSources, products, owners;
    int skipped = 0; // malformed entries left out

    // raw: the answer's text, which gives the order of the sources.
    static BroadcastOptions fromJson(const QJsonObject &o, const QByteArray &raw = {});
};

struct RecipientRow
{
    QString phone, name, status, delivery, error, sentAt;
    bool replied = false;

    // Throws AppError for a row without a whole-number id.
    static RecipientRow fromJson(const QJsonObject &o);
};

struct RecipientPage
{
    QList<RecipientRow> rows;
    qint64 total = 0;
    int skipped = 0; // malformed rows left out
};

// The feature is switched off for this user (403).
class BroadcastsDisabled : public AppError
{
public:
    explicit BroadcastsDisabled(const QString &message) : AppError(message, 403) {}
};

class BroadcastService
{
public:
    // A broadcast that cannot be read (no object, no readable "id") is left out and counted in
    // *skipped when given.
    static QCoro::Task<QList<Broadcast>> list(int *skipped = nullptr);
    // idempotencyKey goes as the "Idempotency-Key" header when not empty.
    static QCoro::Task<Broadcast> create(QString name, qint64 templateId, QJsonObject params,
                                         QString idempotencyKey = {});
    static QCoro::Task<Broadcast> get(qint64 id);
    static QCoro::Task<Broadcast> update(qint64 id, QJsonObject payload,
                                         std::optional<platform::PickedFile> headerFile);
    // "start", "pause", "resume" or "cancel"; with scheduledAt the start is scheduled.
    static QCoro::Task<Broadcast> action(qint64 id, QString action,
                                         std::optional<QDateTime> scheduledAt = std::nullopt);
    static QCoro::Task<RecipientPage> recipients(qint64 id, QString bucket, qint64 offset,
                                                 QString search);
    // None when sent, else the text that says why not.
    static QCoro::Task<std::optional<QString>> testSend(qint64 id, QString phone);
    static QCoro::Task<QJsonObject> addPasted(qint64 id, QString text);
    static QCoro::Task<QJsonObject> addFile(qint64 id, platform::PickedFile file);
    static QCoro::Task<QJsonObject> addLeads(qint64 id, QJsonObject filters);
    static QCoro::Task<qint64> previewLeads(qint64 id, QJsonObject filters);
    static QCoro::Task<QJsonObject> clearUnsent(qint64 id);
    static QCoro::Task<> remove(qint64 id);
    // Saves the server's workbook in Downloads; the path written, empty when context went.
    static QCoro::Task<QString> exportReport(QWidget *context, Broadcast broadcast);
    static QCoro::Task<BroadcastOptions> options();

    // "Diwali offer 2025!" -> "Diwali_offer_2025__report.xlsx".
    static QString reportFileName(const QString &name);
    // The moment in UTC, ISO 8601 with milliseconds ("2026-03-05T09:30:00.000Z").
    static QString utcIso(const QDateTime &moment);
};

} // namespace wa_broadcast
