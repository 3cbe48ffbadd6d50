#pragma once

#include <memory>

// The WhatsApp inbox's client of the backend, one static operation per endpoint under
// "/api/whatsapp/". Every call carries the bearer and JSON headers, built afresh; the network
// layer refreshes the token once on a 401 and reports time-outs and broken connections as
// their own errors, which pass through unchanged. Any 2xx answer is success. Loads throw
// AppError with fixed texts; sending, scheduling and opt-out return their error text instead.
// A success answer of the wrong shape throws AppError.

#include "features/whatsapp/models/wa_conversation.h"
#include "features/whatsapp/models/wa_thread.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

#include "features/whatsapp/services/wa_send_result.h"

struct WaReplySuggestions
{
    QString engine;
    QStringList replies;
    int skipped = 0; // entries that were no text
};

struct WaAssignable
{
    QList<WaAssignee> tls;
    QList<WaAssignee> users;
    int tlsSkipped = 0; // entries that could not be read
    int usersSkipped = 0;
};

// Whether the signed-in user holds a WhatsApp feature. A failed check is neither answer.
enum class WaFeatureState { enabled, notEnabled, failed };

struct WaFeatureKeys
{
    QSet<QString> keys;
    bool failed = false; // the check itself failed: nothing is known about any key
    QString error;       // why it failed

    WaFeatureState state(const QString &key) const;
};

class WhatsAppInboxService
{
public:
    // Throws "Failed to load inbox".
    static QCoro::Task<WaInbox> fetchInboxFull();
    // GET "thread/?phone=…[&after_id=…]"; throws "Failed to load chat".
    static QCoro::Task<WaThread> fetchThreadFull(QString phone,
                                                 std::optional<qint64> afterId = std::nullopt);
    // ok only on 2xx with "success" true; otherwise the answer's "error_text" (may be empty).
    static QCoro::Task<WaSendResult> sendReplyResult(QString phone, QString text);
    // None when scheduled, else the error text ("Could not schedule").
    static QCoro::Task<std::optional<QString>> scheduleText(QString phone, QString text,
                                                            QDateTime moment);
    // The same with the answer's status; a non-empty idempotencyKey goes as the
    // "Idempotency-Key" header.
    static QCoro::Task<WaSendResult> scheduleTextResult(QString phone, QString text,
                                                        QDateTime moment, QString idempotencyKey);
    static QCoro::Task<bool> cancelScheduled(qint64 id);
    // None when changed, else the error text ("Could not change it").
    static QCoro::Task<std::optional<QString>> setOptOut(QString phone, bool optOut);
    static QCoro::Task<bool> stopBot(QString phone);
    // The new lead's id; throws the answer's "detail" or "Convert failed". One conversion per
    // chat runs at a time: a second call for the same phone meanwhile shares the first's
    // outcome. After an outcome that is not known (time-out, broken connection, unreadable
    // success answer) the next call first asks the thread whether the chat is a lead now, and
    // gives that lead's id instead of creating another.
    static QCoro::Task<qint64> convertToLead(QString phone, QString name, qint64 teamLeaderId,
                                             qint64 userId);
    // Throws "Failed to load users".
    static QCoro::Task<WaAssignable> fetchAssignable();
    // Throws "Failed to load team users". Entries that could not be read are added to
    // *skipped when given.
    static QCoro::Task<QList<WaAssignee>> fetchUsersUnderTl(qint64 teamLeaderId,
                                                            std::shared_ptr<int> skipped = {});
    // Throw the answer's "error", else "detail", else "AI failed".
    static QCoro::Task<WaReplySuggestions> suggestReplies(QString phone);
    static QCoro::Task<QJsonObject> summary(QString phone);
    // Never throws: a refused or failed check gives failed, never "not enabled".
    static QCoro::Task<WaFeatureKeys> myFeatureKeys();
};
