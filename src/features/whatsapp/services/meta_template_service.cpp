/*
 * Talks to the server about message templates: it lists, creates, deletes and syncs them, asks for
 * an AI draft, and sends a template or a media file to a phone number. Each call builds a path and
 * a body, awaits one request and turns the answer into a record or an error text. Failures reach
 * the caller in different ways: the two send methods return them in a WaSendResult, create()
 * returns the server's refusal as text, and the others throw. The two placeholder functions work
 * on plain text and need no server.
 */
#include "features/whatsapp/services/meta_template_service.h"

#include "core/net/multipart_request.h"
#include "core/net/query.h"
#include "core/net/record_path.h"
#include "features/whatsapp/models/wa_json.h"
#include "features/whatsapp/services/wa_request.h"
#include "features/whatsapp/services/wa_tool_error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>

namespace {

// A needs count: missing or null is 0, a whole number itself, anything else fails the answer.
qint64 tplNeedCount(const QJsonObject &needs, const QString &key)
{
    const QJsonValue v = needs.value(key);
    if (v.isUndefined() || v.isNull())
        return 0;
    // The prefix makes the error name "needs.body", which sets it apart from the template's own
    // "body".
    if (!wa_json::isWhole(v))
        wa_json::fail(QStringLiteral("needs.") + key);
    return v.toInteger();
}

// The server's reason in a refused answer: its "error" (its "detail" when "error" is missing
// or null) when that is a non-empty text.
std::optional<QString> tplReason(const net::Response &response)
{
    if (const auto o = wa_request::objectOf(response)) {
        QJsonValue v = o->value(QStringLiteral("error"));
        // Only a missing or null "error" leads on to "detail". An "error" that is empty or of
        // another kind, such as an object, gives no reason, and the caller's fallback is used.
        if (v.isUndefined() || v.isNull())
            v = o->value(QStringLiteral("detail"));
        if (v.isString() && !v.toString().isEmpty())
            return v.toString();
    }
    return std::nullopt;
}

// The reason, else the fallback with the status in brackets.
QString tplRefusal(const net::Response &response, const QString &fallback)
{
    // With no reason from the server, "Sync failed" and status 500 give "Sync failed (500)".
    return tplReason(response).value_or(
        QStringLiteral("%1 (%2)").arg(fallback).arg(response.status));
}

bool tplSent(const net::Response &response)
{
    const auto o = wa_request::objectOf(response);
    // A success status alone is not enough: the body must be an object whose "success" is the JSON
    // value true, so 1 or "true" counts as not sent.
    return response.isSuccess() && o && o->value(QStringLiteral("success")) == QJsonValue(true);
}

QString tplJsonText(const QJsonValue &v)
{
    // Meant for lists and objects; a value of any other kind comes out as {}.
    const QJsonDocument doc =
        v.isArray() ? QJsonDocument(v.toArray()) : QJsonDocument(v.toObject());
    return QString::fromUtf8(doc.toJson(QJsonDocument::Compact));
}

MultipartFile tplFilePart(const QString &field, const platform::PickedFile &file)
{
    // Bytes already in memory win over the path. With neither, the part is sent empty and does not
    // fail here.
    if (!file.data.isEmpty() || file.path.isEmpty())
        return MultipartFile::fromBytes(field, file.data, file.name);
    return MultipartFile::fromPath(field, file.path, file.name);
}

// Sends a template now or schedules it, depending on whether sendAt is set. The request is taken
// by value so that the coroutine owns it for as long as it is suspended in co_await.
QCoro::Task<WaSendResult> tplPost(MetaTemplateSend r)
{
    const bool later = r.sendAt.has_value();
    const QString path = later ? QStringLiteral("scheduled/") : QStringLiteral("send-template/");
    QJsonObject buttons;
    for (auto it = r.buttonParams.cbegin(); it != r.buttonParams.cend(); ++it)
        buttons.insert(it.key(), it.value());
    const QJsonArray body = QJsonArray::fromStringList(r.bodyParams);
    // The time is sent in UTC with milliseconds, so 10:00 at an offset of +05:30 goes out ending
    // in 04:30:00.000Z.
    const QString sendAt = later ? r.sendAt->toUTC().toString(Qt::ISODateWithMs) : QString();

    net::Response response;
    // A header file forces a multipart request, otherwise the body is JSON. Both branches carry
    // the same fields, so a field added to one is needed in the other.
    if (r.headerFile) {
        // Multipart fields are text, so the lists are written out as JSON, for example ["A","5"],
        // while the JSON branch below nests them as real values.
        QList<QPair<QString, QString>> fields{
            {QStringLiteral("phone"), r.phone},
            {QStringLiteral("template_id"), QString::number(r.tpl.id)},
            {QStringLiteral("body_params"), tplJsonText(body)},
            {QStringLiteral("header_param"), r.headerParam},
            {QStringLiteral("button_params"), tplJsonText(buttons)}};
        // These two fields go only to the scheduling path; an immediate send carries neither.
        if (later) {
            fields.append({QStringLiteral("kind"), QStringLiteral("TEMPLATE")});
            fields.append({QStringLiteral("send_at"), sendAt});
        }
        const QList<MultipartFile> files{tplFilePart(QStringLiteral("header_file"), *r.headerFile)};
        response = co_await wa_request::sendMultipart(path, fields, files, r.idempotencyKey);
    } else {
        QJsonObject o{{QStringLiteral("phone"), r.phone},
                      {QStringLiteral("template_id"), r.tpl.id},
                      {QStringLiteral("body_params"), body},
                      {QStringLiteral("header_param"), r.headerParam},
                      {QStringLiteral("button_params"), buttons}};
        if (later) {
            o.insert(QStringLiteral("kind"), QStringLiteral("TEMPLATE"));
            o.insert(QStringLiteral("send_at"), sendAt);
        }
        const QByteArray payload = wa_request::body(o);
        // The key goes along in both branches, so a caller that repeats a request can repeat its
        // key as well.
        response =
            co_await wa_request::sendKeyed(wa_request::kPost, path, payload, r.idempotencyKey);
    }
    WaSendResult result;
    result.status = response.status;
    // Scheduling is judged by the status alone, while an immediate send also needs "success": true
    // in the body.
    result.ok = later ? response.isSuccess() : tplSent(response);
    if (!result.ok)
        result.error = tplRefusal(response, later ? QStringLiteral("Couldn't schedule")
                                                  : QStringLiteral("Couldn't send"));
    co_return result;
}

} // namespace

MetaTplButton MetaTplButton::fromJson(const QJsonObject &o)
{
    MetaTplButton b;
    b.type = wa_json::anyText(o, QStringLiteral("type"));
    b.text = wa_json::anyText(o, QStringLiteral("text"));
    b.url = wa_json::anyText(o, QStringLiteral("url"));
    b.phoneNumber = wa_json::anyText(o, QStringLiteral("phone_number"));
    return b;
}

MetaTemplate MetaTemplate::fromJson(const QJsonObject &o)
{
    MetaTemplate t;
    // The one field a template cannot do without: a missing, null or non-whole id throws, while
    // the text fields below fall back.
    t.id = wa_json::id(o, QStringLiteral("id"));
    t.name = wa_json::anyText(o, QStringLiteral("name"));
    t.language = wa_json::anyText(o, QStringLiteral("language"));
    // The language code stands in for a missing label, so t.language has to be read before this
    // line.
    t.languageLabel = wa_json::anyText(o, QStringLiteral("language_label"), t.language);
    t.category = wa_json::anyText(o, QStringLiteral("category"));
    t.status = wa_json::anyText(o, QStringLiteral("status"));
    t.reason = wa_json::anyText(o, QStringLiteral("reason"));
    t.headerFormat = wa_json::anyText(o, QStringLiteral("header_format"), QStringLiteral("NONE"));
    t.headerText = wa_json::anyText(o, QStringLiteral("header_text"));
    t.body = wa_json::anyText(o, QStringLiteral("body"));
    t.footer = wa_json::anyText(o, QStringLiteral("footer"));
    // A button that is no object is still added, with empty fields, so the later buttons keep
    // their positions.
    for (const QJsonValue &b : wa_json::list(o, QStringLiteral("buttons")))
        t.buttons.append(MetaTplButton::fromJson(b.toObject()));
    // A missing "needs" becomes an empty object, so the reads below give 0, none and an empty list
    // without a special case.
    const QJsonObject needs =
        wa_json::strictObject(o, QStringLiteral("needs")).value_or(QJsonObject());
    t.needsHeaderText = tplNeedCount(needs, QStringLiteral("header_text"));
    t.needsBody = tplNeedCount(needs, QStringLiteral("body"));
    t.needsHeaderMedia = wa_json::optText(needs, QStringLiteral("header_media"));
    // Stricter than textList(): one entry that is not a whole number fails the template and is not
    // skipped.
    for (const QJsonValue &p : wa_json::list(needs, QStringLiteral("url_buttons"))) {
        if (!wa_json::isWhole(p))
            wa_json::fail(QStringLiteral("needs.url_buttons"));
        t.needsUrlButtons.append(int(p.toInteger()));
    }
    t.sendable = wa_json::flag(o, QStringLiteral("sendable"));
    t.createdBy = wa_json::anyText(o, QStringLiteral("created_by"));
    return t;
}

QCoro::Task<MetaTemplateList> MetaTemplateService::list(bool sendable)
{
    net::QueryParts query;
    // The parameter is left out altogether when false, so the plain list is asked for without a
    // query.
    if (sendable)
        query.append({QStringLiteral("sendable"), QStringLiteral("1")});
    const QString path = net::withQuery(QStringLiteral("meta-templates/"), query);
    const net::Response response = co_await wa_request::send(wa_request::kGet, path);
    // Must come before the general status check, which would otherwise turn a 403 into a plain
    // AppError and hide from callers that templates are not enabled for the user.
    if (response.status == 403)
        throw MetaTemplatesDisabled(
            tplRefusal(response, QStringLiteral("WhatsApp templates are not enabled for you")));
    if (response.status != 200)
        throw AppError(tplRefusal(response, QStringLiteral("Could not load templates")),
                       response.status);
    // A 200 whose body is no JSON object is a failure too; returning an empty result would look
    // like an account without templates.
    const auto o = wa_request::objectOf(response);
    if (!o)
        throw AppError(QStringLiteral("Could not load templates (%1)").arg(response.status),
                       response.status);
    MetaTemplateList result;
    // No item is skipped here: one that is no object is read as an empty one, has no id, and so
    // fails the whole list.
    for (const QJsonValue &t : wa_json::list(*o, QStringLiteral("templates")))
        result.templates.append(MetaTemplate::fromJson(t.toObject()));
    result.canManage = wa_json::flag(*o, QStringLiteral("can_manage"));
    result.canSend = wa_json::flag(*o, QStringLiteral("can_send"));
    result.lastSync = wa_json::anyText(*o, QStringLiteral("last_sync"));
    const QJsonObject languages =
        wa_json::strictObject(*o, QStringLiteral("languages")).value_or(QJsonObject());
    // The parsed object has its keys sorted, so the raw body of the same answer is needed to show
    // the languages in the server's order.
    for (const QString &code :
         wa_json::keysInOrder(languages, response.body, QStringLiteral("languages")))
        result.languages.append({code, wa_json::anyText(languages.value(code))});
    co_return result;
}

QCoro::Task<WaSendResult> MetaTemplateService::sendTemplate(MetaTemplateSend request)
{
    try {
        // The co_await has to stand inside the try block: an exception from tplPost surfaces at
        // this point and becomes a failed result, so callers read the error from the result.
        co_return co_await tplPost(std::move(request));
    } catch (const std::exception &e) {
        co_return WaSendResult::failed(e, waFailureText(e));
    }
}

QCoro::Task<WaSendResult> MetaTemplateService::sendMedia(QString phone, platform::PickedFile file,
                                                         QString caption)
{
    try {
        const QString path = QStringLiteral("send-media/");
        const QList<QPair<QString, QString>> fields{{QStringLiteral("phone"), phone},
                                                    {QStringLiteral("caption"), caption}};
        const QList<MultipartFile> files{tplFilePart(QStringLiteral("file"), file)};
        const net::Response response = co_await wa_request::sendMultipart(path, fields, files);
        WaSendResult result;
        result.status = response.status;
        // Uses the same test as an immediate template send, so a success status without "success":
        // true is reported as an error.
        result.ok = tplSent(response);
        // The file dialog says only "Couldn't send" when the server gives no reason.
        if (!result.ok)
            result.error = tplReason(response).value_or(QStringLiteral("Couldn't send"));
        co_return result;
    } catch (const std::exception &e) {
        co_return WaSendResult::failed(e, waFailureText(e));
    }
}

// Placeholder numbers start at 1: "Hi {{1}}, code {{2}}" with the values "Asha" and "" gives "Hi
// Asha, code {{2}}". A placeholder without a usable value stays visible as it was written.
QString fillTemplate(const QString &text, const QStringList &values)
{
    static const QRegularExpression placeholder(QStringLiteral("\\{\\{\\s*(\\d+)\\s*\\}\\}"));
    QString out;
    qsizetype last = 0;
    auto it = placeholder.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        bool fits = false;
        // A number too long for 64 bits leaves fits false, and the placeholder is then kept.
        const qlonglong n = m.captured(1).toLongLong(&fits);
        // Copies the text between the previous placeholder and this one. Values go straight to out
        // and are not searched again, so a value that itself contains {{1}} is not expanded.
        out += text.mid(last, m.capturedStart() - last);
        // Trimming serves only the test for a blank value; a value that passes goes in with its
        // own spaces.
        if (fits && n >= 1 && n <= values.size() && !values.at(n - 1).trimmed().isEmpty())
            out += values.at(n - 1);
        else
            out += m.captured(0);
        last = m.capturedEnd();
    }
    // Adds what follows the last placeholder, or the whole text when there was none.
    out += text.mid(last);
    return out;
}

// ---- Template management

QList<qint64> templateVars(const QString &text)
{
    static const QRegularExpression placeholder(QStringLiteral("\\{\\{\\s*(\\d+)\\s*\\}\\}"));
    // Holds each number once, in the order of first use: "{{2}} {{1}} {{ 2 }}" gives 2, 1. Numbers
    // that do not fit in 64 bits are left out.
    QList<qint64> out;
    auto it = placeholder.globalMatch(text);
    while (it.hasNext()) {
        bool fits = false;
        const qint64 n = it.next().captured(1).toLongLong(&fits);
        if (fits && !out.contains(n))
            out.append(n);
    }
    return out;
}

QCoro::Task<> MetaTemplateService::remove(qint64 id)
{
    const QString path = net::recordPath(QStringLiteral("meta-templates/"), id, QStringLiteral("/"));
    const net::Response response = co_await wa_request::send(wa_request::kDelete, path);
    // Any success status will do and the body is not read, so an empty answer to a delete is fine.
    if (!response.isSuccess())
        throw AppError(tplRefusal(response, QStringLiteral("Delete failed")), response.status);
}

QCoro::Task<QString> MetaTemplateService::sync()
{
    const QString path = QStringLiteral("meta-templates/sync/");
    const net::Response response = co_await wa_request::send(wa_request::kPost, path);
    if (!response.isSuccess())
        throw AppError(tplRefusal(response, QStringLiteral("Sync failed")), response.status);
    // The sync has already succeeded at this point, so an answer without a JSON object is no error
    // and shows every count as 0.
    const QJsonObject o = wa_request::objectOf(response).value_or(QJsonObject());
    auto count = [&o](const char *key) {
        return wa_json::anyText(o, QString::fromLatin1(key), QStringLiteral("0"));
    };
    // All four texts go into one arg() call, which fills the markers in a single pass, so a %
    // sequence inside a server value is not taken for a marker.
    co_return QStringLiteral("Synced %1 templates: %2 new, %3 updated, %4 removed")
        .arg(count("total"), count("added"), count("updated"), count("removed"));
}

// No value means the server accepted the template; a text is its refusal, ready to show.
// Exceptions from the request are not caught here, unlike in sendTemplate, and reach the caller.
QCoro::Task<std::optional<QString>>
MetaTemplateService::create(QJsonObject form, std::optional<platform::PickedFile> headerFile)
{
    const QString path = QStringLiteral("meta-templates/");
    net::Response response;
    if (headerFile) {
        QList<QPair<QString, QString>> fields;
        // Each form value is flattened to text: a string goes in without quotes, a list or object
        // as compact JSON, and true or 5 as "true" or "5". Null has its own branch because
        // anyText() would turn it into an empty text.
        for (auto it = form.constBegin(); it != form.constEnd(); ++it) {
            const QJsonValue v = it.value();
            if (v.isString())
                fields.append({it.key(), v.toString()});
            else if (v.isArray() || v.isObject())
                fields.append({it.key(), tplJsonText(v)});
            else if (v.isNull())
                fields.append({it.key(), QStringLiteral("null")});
            else
                fields.append({it.key(), wa_json::anyText(v)});
        }
        const QList<MultipartFile> files{tplFilePart(QStringLiteral("header_file"), *headerFile)};
        response = co_await wa_request::sendMultipart(path, fields, files);
    } else {
        // Without a file the form goes out unchanged as JSON and its values keep their kinds.
        const QByteArray payload = wa_request::body(form);
        response = co_await wa_request::send(wa_request::kPost, path, payload);
    }
    if (response.isSuccess())
        co_return std::nullopt;
    co_return tplRefusal(response, QStringLiteral("Could not submit the template"));
}

QCoro::Task<MetaTemplateService::AiDraft>
MetaTemplateService::aiDraft(QString prompt, QString category, QString language)
{
    const QString path = QStringLiteral("ai/draft-template/");
    const QByteArray payload = wa_request::body(QJsonObject{{QStringLiteral("prompt"), prompt},
                                                            {QStringLiteral("category"), category},
                                                            {QStringLiteral("language"), language}});
    const net::Response response = co_await wa_request::send(wa_request::kPost, path, payload);
    if (response.status != 200)
        throw AppError(tplRefusal(response, QStringLiteral("AI could not write it")),
                       response.status);
    const auto o = wa_request::objectOf(response);
    // A 200 without a draft object counts as a failure, so a returned AiDraft holds an object the
    // server really sent.
    if (!o || !o->value(QStringLiteral("draft")).isObject())
        throw AppError(QStringLiteral("AI could not write it (%1)").arg(response.status),
                       response.status);
    AiDraft d;
    // The draft is handed over as raw JSON; none of its fields is checked here.
    d.draft = o->value(QStringLiteral("draft")).toObject();
    d.engine = wa_json::anyText(*o, QStringLiteral("engine"));
    // A missing or null "warnings" gives none, but another kind than a list throws even though the
    // draft was read.
    for (const QJsonValue &w : wa_json::list(*o, QStringLiteral("warnings")))
        d.warnings.append(wa_json::anyText(w));
    co_return d;
}

QCoro::Task<MetaTemplateService::Flags> MetaTemplateService::myFlags()
{
    const QString path = QStringLiteral("features/mine/");
    const net::Response response = co_await wa_request::send(wa_request::kGet, path);
    Flags flags;
    // A 403 is the server's answer that none of these may be used; any other refusal is a
    // failure, never read as "not enabled".
    if (response.status == 403)
        co_return flags;
    // Stands after the 403 case, so an expired session or a server error throws and is not
    // mistaken for switched-off features.
    if (response.status != 200)
        throw AppError(net::errorText(response, QStringLiteral("Could not check your features")),
                       response.status);
    const std::optional<QJsonObject> answer = wa_request::objectOf(response);
    // Reading on with an empty object would report every feature as off, so an unreadable answer
    // has to throw.
    if (!answer)
        throw AppError(QStringLiteral("Unexpected answer from the server: no JSON object"),
                       response.status);
    const QJsonObject &o = *answer;
    QSet<QString> keys;
    // Read leniently: a "features" that is no list gives no keys, and an item without a key adds
    // an empty text that matches none of the names below.
    for (const QJsonValue &f : o.value(QStringLiteral("features")).toArray())
        keys.insert(wa_json::anyText(f.toObject(), QStringLiteral("key")));
    flags.templateSend = keys.contains(QStringLiteral("core_template_send"));
    flags.media = keys.contains(QStringLiteral("core_media_send"));
    flags.manage = keys.contains(QStringLiteral("core_template_manager"));
    flags.schedule = keys.contains(QStringLiteral("core_message_scheduling"));
    co_return flags;
}
