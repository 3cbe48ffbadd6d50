#pragma once

// The documents record of a deal code, its options, its save with files, the documents the lead
// already holds in the LMS and the attachment report, under
// "/api/crm/physical-share-attachments/". A refused answer throws AttachDocumentsException
// with the message to show.

#include "core/app_error.h"
#include "features/recovery_tracking/services/tracking_http.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

struct OrderedJson;

class AttachDocumentsException : public AppError
{
public:
    explicit AttachDocumentsException(const QString &message, int status = 0)
        : AppError(message, status)
    {}
};

class AttachDocumentsService
{
public:
    AttachDocumentsService() = delete;

    static QCoro::Task<QJsonObject> fetchOptions();
    static QCoro::Task<QJsonObject> fetch(qint64 id);
    // "lms-documents/?sale=<id>", with "deal_code" when given and not empty. The answer's
    // "lms" object; nothing when there is none.
    static QCoro::Task<std::optional<QJsonObject>>
    fetchLmsDocuments(qint64 saleId, std::optional<QString> dealCode = {});
    static QCoro::Task<QList<QJsonObject>> fetchReport(int *skipped = nullptr);
    // A new set without an id (POST, carrying idempotencyKey), a change with one (PUT). One
    // part per single file under its key, in order; then every file of each list under the
    // list's key.
    static QCoro::Task<QJsonObject> save(TrackingFiles singleFiles, std::optional<qint64> id,
                                         TrackingFileLists fileLists, QJsonObject payload,
                                         QString idempotencyKey = {});

    // "error", else "detail", else one line per message with where it sits in the form
    // ("Holder Detail 1 - Name: T"); else "Request failed (<status>).".
    static QString errorText(const QByteArray &body, int status);
    // The documents form's label of a field key; the key itself when it has none.
    static QString fieldLabel(const QString &key);
    // Adds to lines one line per message found in value, under path.
    static void collect(const OrderedJson &value, const QString &path, QStringList &lines);
};
