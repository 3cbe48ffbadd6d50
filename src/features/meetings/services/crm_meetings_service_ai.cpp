/*
 * Sends the AI requests of the meetings client and decodes their answers into model objects.
 * Parsing, asking, drafting a message, summing up and a fresh party reading are posts through
 * postChecked, since each needs an object in the answer; the briefing and the stored party reading
 * are GETs. The fresh and the stored reading share one path and differ by verb alone. Arguments
 * are taken by value so that the coroutine frame owns them while a request is pending. A failed
 * request throws at the await, before any decoding.
 */
#include "features/meetings/services/crm_meetings_service.h"

#include "core/app_error.h"
#include "core/net/record_path.h"
#include "features/meetings/services/crm_meetings_service_frame.h"

using namespace crm_meetings_frame;

QCoro::Task<CrmAiDraft> CrmMeetingsService::aiParse(QString text, std::optional<QString> kind,
                                                    std::optional<qint64> partyId,
                                                    std::optional<QString> partyName,
                                                    std::optional<QString> partyType)
{
    const QString path = QStringLiteral("/crm/meetings-followups/ai-parse/");
    QJsonObject body{{QStringLiteral("text"), text}};
    // An absent hint leaves its key out of the body instead of sending null, and the four are
    // independent of each other. With only partyId 7 given, the body is "text" plus "party_id": 7.
    if (kind)
        body.insert(QStringLiteral("kind"), *kind);
    if (partyType)
        body.insert(QStringLiteral("party_type"), *partyType);
    if (partyId)
        body.insert(QStringLiteral("party_id"), *partyId);
    if (partyName)
        body.insert(QStringLiteral("party_name"), *partyName);
    const std::optional<QJsonObject> sent = body;
    const QJsonObject o = co_await postChecked(path, sent);
    co_return CrmAiDraft::fromJson(o);
}

QCoro::Task<CrmBriefing> CrmMeetingsService::fetchBriefing(bool refresh)
{
    const QString path = QStringLiteral("/crm/meetings-followups/ai-briefing/");
    Query q;
    // Without refresh the query stays empty; no "refresh=0" is sent.
    if (refresh)
        q.append({QStringLiteral("refresh"), QStringLiteral("1")});
    const QJsonObject o = co_await getObject(path, q);
    co_return CrmBriefing::fromJson(o);
}

QCoro::Task<CrmAskResult> CrmMeetingsService::ask(QString question)
{
    const QString path = QStringLiteral("/crm/meetings-followups/ai-ask/");
    const std::optional<QJsonObject> body = QJsonObject{{QStringLiteral("question"), question}};
    const QJsonObject o = co_await postChecked(path, body);
    // The question was copied into the body, not moved, because the result is built from it as
    // well as from the answer.
    co_return CrmAskResult::fromJson(question, o);
}

QCoro::Task<CrmPartyInsight> CrmMeetingsService::readPartyInsight(QString partyType, qint64 partyId)
{
    const QString path = partyPath(partyType, partyId, QStringLiteral("ai-insight/"));
    const std::optional<QJsonObject> noBody;
    const QJsonObject o = co_await postChecked(path, noBody);
    const QJsonValue insight = o.value(QStringLiteral("insight"));
    // This post asked for a reading, so an answer whose "insight" is missing or null is a failure.
    // fetchPartyInsight takes the same shape as "none yet". badShape does not return, so the line
    // below sees an object.
    if (!insight.isObject())
        badShape(QStringLiteral("no insight"));
    co_return CrmPartyInsight::fromJson(insight.toObject());
}

QCoro::Task<std::optional<CrmPartyInsight>> CrmMeetingsService::fetchPartyInsight(QString partyType,
                                                                                  qint64 partyId)
{
    const QString path = partyPath(partyType, partyId, QStringLiteral("ai-insight/"));
    const Query none;
    const QJsonValue v = co_await getJson(path, none);
    const QJsonValue insight = v.toObject().value(QStringLiteral("insight"));
    // A failed request has already thrown in getJson, so none here means the answer came but held
    // no "insight" object. toObject() gives an empty object for a list or null answer, which ends
    // here too.
    if (!insight.isObject())
        co_return std::nullopt;
    co_return CrmPartyInsight::fromJson(insight.toObject());
}

QCoro::Task<CrmAiMessage> CrmMeetingsService::aiMessage(CrmAiMessageRequest request)
{
    const QString path = QStringLiteral("/crm/meetings-followups/ai-message/");
    QJsonObject body;
    // The meeting takes precedence over the party: with meetingId 12 and partyId 7 only
    // "meeting_id": 12 goes out, and the party members of the request are ignored.
    if (request.meetingId) {
        body.insert(QStringLiteral("meeting_id"), *request.meetingId);
    } else {
        body.insert(QStringLiteral("party_type"), request.partyType);
        body.insert(QStringLiteral("party_id"), request.partyId);
    }
    body.insert(QStringLiteral("channel"), request.channel);
    body.insert(QStringLiteral("language"), request.language);
    body.insert(QStringLiteral("purpose"), request.purpose);
    const std::optional<QJsonObject> sent = body;
    const QJsonObject o = co_await postChecked(path, sent);
    co_return CrmAiMessage::fromJson(o);
}

QCoro::Task<CrmAiSummary> CrmMeetingsService::aiSummary(qint64 meetingId, QString notes)
{
    // The id is checked before it becomes part of a path, ahead of any traffic.
    net::requireId(meetingId, QStringLiteral("the meeting"));
    const QString path = net::recordPath(QStringLiteral("/crm/meetings/"), meetingId,
                                         QStringLiteral("/ai-summary/"));
    const std::optional<QJsonObject> body = QJsonObject{{QStringLiteral("notes"), notes}};
    const QJsonObject o = co_await postChecked(path, body);
    co_return CrmAiSummary::fromJson(o);
}
