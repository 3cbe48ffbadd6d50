#pragma once

// The CRM portal's client of the backend: one static operation per endpoint, never
// instantiated, no state. Every request goes through the network layer (one token refresh and
// resend after a 401) with the bearer and JSON headers; paths are relative to the API root
// ("<base>/api") and end with "/" before any query. Any 2xx answer is success. Operations
// return the records of crm_result.h, so a refusal or a dropped connection never looks like
// an empty answer; only the ones documented as throwing raise AppError.

#include "core/net/net.h"
#include "features/crm/services/crm_result.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <chrono>
#include <optional>
#include <qcoro/qcorotask.h>

class CRMService
{
public:
    CRMService() = delete;

    // Query pairs in the order they are sent.
    using QueryValues = QList<QPair<QString, QVariant>>;
    using QueryTexts = QList<QPair<QString, QString>>;

    // ---- Notifications (portal codes "CRM", "LMS", "HRMS")

    // GET "/crm/notifications/" with "?portal=<code>" (no query for an empty code). The
    // notification objects in the server's order; entries that are not objects are skipped.
    static QCoro::Task<CrmList> fetchNotifications(QString portal);
    // POST "/crm/notifications/<id>/read/" without a body.
    static QCoro::Task<CrmOutcome> markNotificationRead(qint64 id);
    // POST "/crm/notifications/mark-all-read/" with {"type", "ids", "portal"}, each only when
    // not empty (an empty object when none).
    static QCoro::Task<CrmOutcome> markAllNotificationsRead(QString portal, QString type = {},
                                                            QList<qint64> ids = {});
    // GET "/crm/notifications/briefing/?portal=<code>" (also for an empty code), with
    // "&refresh=1" when the server is to compute it afresh. Keys read: "text", "engine",
    // "unread_count".
    static QCoro::Task<CrmObject> fetchNotificationBriefing(QString portal, bool refresh = false);
    // GET "/crm/notification-settings/": objects with "notification_type", "role_ids",
    // "user_ids".
    static QCoro::Task<CrmList> fetchNotificationSettings();
    // POST "/crm/notification-settings/" with {"notification_type", "role_ids", "user_ids"}.
    static QCoro::Task<CrmOutcome>
    saveNotificationSetting(QString notificationType, QList<qint64> roleIds, QList<qint64> userIds);
    // GET "/crm/roles/": objects with "id" and "name".
    static QCoro::Task<CrmList> fetchRoles();
    // GET "/crm/users/": objects with "id" and "name". Throws AppError with the answer's body
    // as its message (and the status) for any answer but 2xx; transport errors and an answer
    // that is not a list pass through as AppError too.
    static QCoro::Task<QList<QJsonObject>> fetchCRMUsers();

    // Fixed texts of the frame.
    static QString timeoutMessage();

private:
    friend class TstCrmServiceFrame;

    // Time limits of the two outcome posts; every other request has none.
    static constexpr net::Timeout kResultTimeout = std::chrono::seconds(30);
    static constexpr net::Timeout kJsonTimeout = std::chrono::seconds(60);

    // "Authorization": "Bearer <token>" (the word null when no token is stored, so that a 401
    // still goes through the refresh rule) and "Content-Type": "application/json".
    static QCoro::Task<net::Headers> headers();
    // The API root followed by path.
    static QString url(const QString &path);
    // prefix + id + suffix: the id as a whole number in decimal, inserted unchanged.
    static QString idPath(const QString &prefix, qint64 id, const QString &suffix);

    // One request with the frame's headers; network errors pass through.
    static QCoro::Task<net::Response> send(QByteArray method, QString path,
                                           std::optional<QByteArray> body,
                                           net::Timeout timeout = net::noTimeout);
    // Decoded reply: a 2xx answer decoded (an empty body gives null); any other status throws
    // AppError whose message is the body text unchanged; network and decoding errors pass
    // through.
    static QCoro::Task<QJsonValue> get(QString path);
    // A read that never throws: a 2xx list (or object) answer, an empty body counting as an
    // empty one, or the reason it failed.
    static QCoro::Task<CrmList> getList(QString path);
    static QCoro::Task<CrmObject> getObject(QString path);
    // Outcome of any request; never throws. A time-out gives timeoutMessage() and status 0,
    // any other failure without an answer "Network error: " and its text.
    static QCoro::Task<CrmOutcome> sendOutcome(QByteArray method, QString path,
                                               std::optional<QByteArray> body, net::Timeout timeout,
                                               bool keepReply);
    // POST of body, waiting at most 30 s; the outcome without the reply's fields.
    static QCoro::Task<CrmOutcome> postResult(QString path, QJsonObject body,
                                              net::Timeout timeout = kResultTimeout);
    // The same waiting at most 60 s and keeping the reply's own fields.
    static QCoro::Task<CrmOutcome> postJson(QString path, QJsonObject body,
                                            net::Timeout timeout = kJsonTimeout);

    // path + "?" + the pairs whose value is not null and whose text is not empty; path alone
    // when none is left.
    static QString withQuery(const QString &path, const QueryValues &values);
    // "?" + the pairs whose value is not blank (sent untrimmed); empty when none is left.
    static QString query(const QueryTexts &values);
    // "?portal=<code>", empty for an empty code.
    static QString portalQuery(const QString &portal);
    // Pairs form-encoded (space as "+", everything but letters, digits and "-._~"
    // percent-encoded) and joined with "&".
    static QString encodePairs(const QueryTexts &pairs);

    // The message of an answer: its "message", else "error", else "detail" (the first present
    // and not null, lists and numbers as text); empty when the body is not a JSON object.
    static QString outcomeMessage(const QByteArray &body);
    // The text shown for a failed read: the answer's message, else "Request failed (<status>)".
    static QString failureText(const net::Response &response);
};
