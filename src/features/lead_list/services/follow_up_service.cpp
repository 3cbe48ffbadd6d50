/*
 * Adds a follow-up to a lead and reads the follow-up dashboard and today's reminders, each as one
 * authenticated request. Calls that are refused or whose answer cannot be read end in an AppError,
 * so a normal return means the request succeeded. The two reads differ in strictness: the
 * dashboard fails as a whole on one malformed entry, while the reminders leave such an entry out
 * and count it.
 */
#include "features/lead_list/services/follow_up_service.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/net/error_text.h"
#include "core/net/net.h"
#include "core/net/query.h"
#include "core/net/record_path.h"
#include "core/send/send_guard.h"
#include "core/session/auth_service.h"

#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>
#include <QTime>

namespace {


QString followUpRefusal(const QByteArray &body)
{
    const QString message =
        net::answerMessage(body, {QStringLiteral("error"), QStringLiteral("detail")});
    return message.isEmpty() ? QStringLiteral("Failed to add follow-up") : message;
}

} // namespace

// Without a time the key is left out rather than sent as null. A time that is present but empty is
// still sent, so callers pass none to mean no time.
QJsonObject FollowUpService::followUpBody(const QString &date, const QString &note,
                                          const std::optional<QString> &time)
{
    QJsonObject o;
    o.insert(QStringLiteral("note"), note);
    o.insert(QStringLiteral("follow_up_date"), date);
    if (time)
        o.insert(QStringLiteral("follow_up_time"), *time);
    return o;
}

QCoro::Task<> FollowUpService::addFollowUp(QString followUpDate, qint64 leadId, QString note,
                                           std::optional<QString> time, QString idempotencyKey)
{
    // The body and the address are made before the first suspension, so a bad lead id throws
    // before the session is asked for headers.
    const QByteArray body =
        QJsonDocument(followUpBody(followUpDate, note, time)).toJson(QJsonDocument::Compact);
    const QString url = ApiConfig::api(
        net::recordPath(QStringLiteral("/lead-followups/"), leadId, QStringLiteral("/")));
    net::Headers headers = co_await AuthService::requireAuthHeaders();
    headers.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    // A caller that repeats a send has to pass the same key again for the server to recognise the
    // repeat; an empty key adds no header.
    if (!idempotencyKey.isEmpty())
        headers.insert(QString::fromLatin1(send::kKeyHeader), idempotencyKey);
    const net::Response r = co_await net::post(url, headers, body);
    if (!r.isSuccess())
        throw AppError(followUpRefusal(r.body), r.status);
}

// Pads each part to two digits, so 9:05 gives "09:05"; seconds are dropped. The time has to be
// valid, because an invalid QTime reports -1 for both parts.
QString FollowUpService::timeParam(const QTime &time)
{
    return QStringLiteral("%1:%2")
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'));
}

namespace {

// A missing or null list reads as empty, but any other non-array value throws, and so does a
// single item that is not an object. The name in what goes into the message to tell which list
// failed.
QList<QJsonObject> objectList(const QJsonValue &v, const QString &what)
{
    QList<QJsonObject> out;
    if (v.isNull() || v.isUndefined())
        return out;
    if (!v.isArray())
        throw AppError(QStringLiteral("The answer's %1 could not be read").arg(what));
    for (const QJsonValue &item : v.toArray()) {
        if (!item.isObject())
            throw AppError(QStringLiteral("The answer's %1 could not be read").arg(what));
        out.append(item.toObject());
    }
    return out;
}

int countOf(const QJsonObject &o, const QString &key)
{
    return static_cast<int>(o.value(key).toDouble());
}

// The status is added only to the fallback, as in "Failed to load follow-up dashboard (503)"; a
// message from the server is shown as it came.
QString refusal(const net::Response &r, const QString &fallback)
{
    const QString message = net::answerMessage(r.body);
    return message.isEmpty() ? QStringLiteral("%1 (%2)").arg(fallback).arg(r.status) : message;
}

} // namespace

QCoro::Task<FollowUpDashboard> FollowUpService::fetchDetailedFollowUps(std::optional<qint64> leadId)
{
    QString path = QStringLiteral("/followups/dashboard/");
    if (leadId)
        path = net::withQuery(path, {{QStringLiteral("lead"), QString::number(*leadId)}});
    net::Headers headers = co_await AuthService::requireAuthHeaders();
    headers.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    const net::Response r = co_await net::get(ApiConfig::api(path), headers);
    if (!r.isSuccess())
        throw AppError(refusal(r, QStringLiteral("Failed to load follow-up dashboard")), r.status);
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(r.body, &err);
    // The status was a success here, so the error is thrown without one and its text tells it
    // apart from a refusal.
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        throw AppError(QStringLiteral("Failed to load follow-up dashboard (unreadable answer)"));
    const QJsonObject o = doc.object();
    FollowUpDashboard d;
    d.today = countOf(o, QStringLiteral("today"));
    d.overdue = countOf(o, QStringLiteral("overdue"));
    d.upcoming = countOf(o, QStringLiteral("upcoming"));
    d.total = countOf(o, QStringLiteral("total"));
    d.leads = objectList(o.value(QStringLiteral("leads")), QStringLiteral("leads"));
    d.teams = objectList(o.value(QStringLiteral("teams")), QStringLiteral("teams"));
    co_return d;
}

// The skipped pointer is written after the request has been awaited, so what it points to must
// outlive the task.
QCoro::Task<QList<QJsonObject>> FollowUpService::fetchFollowUpReminders(int *skipped)
{
    net::Headers headers = co_await AuthService::requireAuthHeaders();
    headers.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    const net::Response r =
        co_await net::get(ApiConfig::api(QStringLiteral("/followups/reminders/")), headers);
    if (!r.isSuccess())
        throw AppError(refusal(r, QStringLiteral("Failed to load today's follow-ups")), r.status);
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(r.body, &err);
    if (err.error != QJsonParseError::NoError || !doc.isArray())
        throw AppError(QStringLiteral("Failed to load today's follow-ups (unreadable answer)"));
    QList<QJsonObject> reminders;
    int unread = 0;
    for (const QJsonValue &item : doc.array()) {
        // The readable id is required here so that each returned reminder can be tied to a lead;
        // the object itself is passed on unchanged.
        if (item.isObject() && net::readRecordId(item.toObject().value(QStringLiteral("lead_id"))))
            reminders.append(item.toObject());
        else
            ++unread;
    }
    // Reached only on success: when the call throws, the caller's variable keeps its earlier
    // value. An empty array gives no reminders and a count of 0.
    if (skipped)
        *skipped = unread;
    co_return reminders;
}
