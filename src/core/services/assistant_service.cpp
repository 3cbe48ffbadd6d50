/*
 * Talks to the assistant's endpoints and turns their JSON into the Ai* types, reporting most
 * failures as AssistantError with a text for the user. Plain calls go through getObject() or
 * postObject(), which add the login headers, apply the limits in g_limits and check the status.
 * askStream() posts a question and reads the answer line by line; signal handlers fill a shared
 * StreamState, and the coroutine judges it once the reply has finished. It turns to ask() when the
 * streaming address answers 401, 404 or 405. A pass over the raw text keeps the key order of
 * action bodies, which QJsonObject would lose.
 */
#include "core/services/assistant_service.h"
#include "core/utils/date_utils.h"

#include "core/api_config.h"
#include "core/net/net.h"
#include "core/net/record_path.h"
#include "core/session/auth_service.h"
#include "core/session/token_storage.h"

#include "core/export/bytes_file_saver.h"
#include "core/net/multipart_request.h"
#include "core/preferences.h"
#include "core/utils/media_auth.h"

#include <QFileInfo>

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <qcoro/qcorosignal.h>

namespace {

const QString kNetworkProblem =
    QStringLiteral("Network problem. Please check your connection and try again.");
const QString kReadProblem = QStringLiteral("Network problem. Please try again.");
// A write that got no answer may still have run on the server, so it has words of its own that do
// not invite a blind repeat.
const QString kWriteProblem =
    QStringLiteral("Network problem. The action may not have run -- check the activity log.");
const QString kDropped =
    QStringLiteral("The connection dropped before the answer finished. Please try again.");
const QString kTooSlow =
    QStringLiteral("The assistant took too long to respond. Please try again.");
const QString kUnreadable =
    QStringLiteral("The assistant's answer could not be read. Please try again.");
const QString kLanguageKey = QStringLiteral("ai_reply_language");

// Process-wide and read when a request or timer starts: a change reaches later requests, and a
// running stream from its next line on.
AssistantService::Limits g_limits;

// The fallback stands in for a missing or null value only; an empty string stays empty. A number 5
// becomes "5", and a list or object becomes its compact JSON, such as "[1,2]", so unexpected types
// still show something.
QString textOf(const QJsonValue &v, const QString &fallback = {})
{
    if (v.isUndefined() || v.isNull())
        return fallback;
    if (const std::optional<QString> scalar = aiScalarText(v))
        return *scalar;
    return QString::fromUtf8(QJsonDocument(v.isArray() ? QJsonDocument(v.toArray())
                                                       : QJsonDocument(v.toObject()))
                                 .toJson(QJsonDocument::Compact));
}

// Takes JSON numbers only: 3.9 is cut to 3, while the string "12" gives the fallback.
qint64 intOf(const QJsonValue &v, qint64 fallback = 0)
{
    return v.isDouble() ? qint64(v.toDouble()) : fallback;
}

template <typename T, typename Read>
QList<T> listOf(const QJsonValue &v, Read read)
{
    // Lenient, unlike recordsOf(): a value that is no list gives an empty list, and elements that
    // are not objects are dropped without being counted.
    QList<T> out;
    if (!v.isArray())
        return out;
    for (const QJsonValue &e : v.toArray()) {
        if (e.isObject())
            out.append(read(e.toObject()));
    }
    return out;
}

// The text's members of an object keep the order they were sent in only here: QJsonObject
// sorts its keys. Every object whose "body" is an object gets the body's keys, as the text
// orders them, under kBodyKeys.
const QString kBodyKeys = QStringLiteral("_body_keys");

// Moves the caller's p, as the other walkers do, and stops at end.
void skipSpace(const char *&p, const char *end)
{
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
        ++p;
}

// Expects p on the opening quote and leaves it just past the closing one. A backslash takes the
// next character with it, so an escaped quote does not end the string.
QString readKey(const char *&p, const char *end)
{
    const char *start = p++;
    bool escaped = false;
    while (p < end && *p != '"') {
        if (*p == '\\') {
            escaped = true;
            ++p;
        }
        ++p;
    }
    // The token keeps both quotes, so the text "id" is 4 bytes long and mid(1, 2) below takes the
    // 2 between them.
    const QByteArray token(start, qsizetype(std::min(p + 1, end) - start));
    ++p;
    if (!escaped)
        return QString::fromUtf8(token.mid(1, token.size() - 2));
    // Escapes are left to Qt's parser, which wants a whole document, so the token is wrapped as a
    // list of one element.
    return QJsonDocument::fromJson('[' + token + ']').array().at(0).toString();
}

// Walks the text of v (already parsed from it); keys gets an object's keys in the text's order.
// Nothing inside a body is marked: a body goes back to the server as it is.
QJsonValue withBodyOrder(const char *&p, const char *end, const QJsonValue &v, bool mark,
                         QStringList *keys = nullptr)
{
    // Reads one value's text per call and leaves p just after it, while v is the same value
    // already parsed. The recursion depends on the two staying in step: the caller goes on at the
    // comma or bracket that follows.
    skipSpace(p, end);
    if (p >= end)
        return v;
    if (*p == '{') {
        ++p;
        QJsonObject o = v.toObject();
        QStringList order;
        QStringList bodyOrder;
        bool hasBody = false;
        while (p < end) {
            skipSpace(p, end);
            if (p < end && *p == ',')
                ++p;
            skipSpace(p, end);
            // Anything but a quote here ends the object, normally its closing brace, which is
            // stepped over after the loop.
            if (p >= end || *p != '"')
                break;
            const QString key = readKey(p, end);
            skipSpace(p, end);
            if (p < end && *p == ':')
                ++p;
            QStringList inner;
            const bool isBody = key == QLatin1String("body");
            // Marking is switched off inside a body, but its keys are still gathered in inner. For
            // {"body":{"b":1,"a":2}} the parsed body lists a, b; inner comes back as b, a and is
            // stored beside the body under kBodyKeys.
            const QJsonValue member = withBodyOrder(p, end, o.value(key), mark && !isBody, &inner);
            // A member is written back only when a marker was added somewhere inside it.
            if (member != o.value(key))
                o.insert(key, member);
            order.append(key);
            if (isBody && member.isObject()) {
                hasBody = true;
                bodyOrder = inner;
            }
        }
        ++p;
        if (hasBody && mark) {
            // A key written twice in the text exists once in the parsed object, so a, b, a becomes
            // a, b.
            bodyOrder.removeDuplicates();
            o.insert(kBodyKeys, QJsonArray::fromStringList(bodyOrder));
        }
        if (keys)
            *keys = order;
        return o;
    }
    if (*p == '[') {
        ++p;
        QJsonArray a = v.toArray();
        for (qsizetype i = 0; p < end; ++i) {
            skipSpace(p, end);
            if (p < end && *p == ',')
                ++p;
            skipSpace(p, end);
            if (p >= end || *p == ']' || *p == '}')
                break;
            const char *before = p;
            const QJsonValue element = withBodyOrder(p, end, a.at(i), mark);
            // An element that took no text would be met again at the same place for ever, so the
            // walk of this list ends.
            if (p == before)
                break;
            // The text is walked by position, so the index is checked against the parsed list
            // before an element is replaced.
            if (i < a.size() && element != a.at(i))
                a.replace(i, element);
        }
        ++p;
        return a;
    }
    // readKey() serves here just to get past the string, so that a brace or comma inside it is not
    // taken for structure.
    if (*p == '"') {
        (void)readKey(p, end);
        return v;
    }
    // Numbers, true, false and null hold nothing to mark; they end at the next delimiter, which is
    // left for the caller.
    while (p < end && *p != ',' && *p != '}' && *p != ']' && *p != ' ' && *p != '\n' &&
           *p != '\r' && *p != '\t')
        ++p;
    return v;
}

QJsonObject withBodyOrder(const QByteArray &text, const QJsonObject &parsed)
{
    const char *p = text.constData();
    return withBodyOrder(p, p + text.size(), parsed, true).toObject();
}

// Gives nullopt for invalid UTF-8, broken JSON or a top level that is not an object. The encoding
// is tested first because decoding would otherwise put replacement characters into the texts.
std::optional<QJsonObject> decodeBody(const QByteArray &body)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(body);
    if (utf8.hasError())
        return std::nullopt;
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return withBodyOrder(body, doc.object());
}

// upload() passes false, since its body is a multipart form and not JSON.
QCoro::Task<net::Headers> jsonHeaders(bool json = true)
{
    auto auth = AuthService::requireAuthHeaders();
    net::Headers h = co_await std::move(auth);
    if (json)
        h.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    co_return h;
}

QString path(const QString &p)
{
    return ApiConfig::api(p);
}

// prefix + id + suffix under the API; an id that is not a whole number above 0 sends nothing.
QString recordUrl(const QString &prefix, qint64 id, const QString &suffix)
{
    // Rewraps the id error with its own text, so callers meet the same error type as for a failed
    // request.
    try {
        return path(net::recordPath(prefix, id, suffix));
    } catch (const net::InvalidIdError &e) {
        throw AssistantError(e.message());
    }
}

// The items of a list answer under key: objects whose "id" is a record id; each other item
// adds one to *skipped. A missing list or one of another type is an unreadable answer.
template <typename T, typename Read>
QList<T> recordsOf(const QJsonObject &o, const QString &key, Read read, int *skipped)
{
    const QJsonValue v = o.value(key);
    if (!v.isArray())
        throw AssistantError(kUnreadable);
    // objectsWithIds() counts the items it leaves out in a local, because skipped may be null.
    // When the list itself is unreadable the throw comes first and *skipped keeps its old value.
    int left = 0;
    QList<T> out;
    for (const QJsonObject &item : net::objectsWithIds(v.toArray(), &left))
        out.append(read(item));
    if (skipped)
        *skipped = left;
    return out;
}

QJsonArray fileIds(const QList<AiAttachment> &files)
{
    QJsonArray ids;
    for (const AiAttachment &a : files)
        ids.append(a.fileId);
    return ids;
}

// GET under the read limit: the answer object of a 200 answer.
QCoro::Task<QJsonObject> getObject(QString url)
{
    // Declared outside the try so that the status and body are judged after it. Inside, the errors
    // thrown for them would be caught by catch (...) and replaced by the network text.
    net::Response r;
    try {
        // The tasks are named before they are awaited, for the GCC 12 reason given in
        // send_guard.h.
        auto headerTask = jsonHeaders();
        const net::Headers headers = co_await std::move(headerTask);
        auto sending = net::get(url, headers, std::chrono::milliseconds(g_limits.readMs));
        net::Response answer = co_await std::move(sending);
        r = std::move(answer);
    } catch (...) {
        throw AssistantError(kReadProblem);
    }
    // Stricter than isSuccess(): another 2xx, such as a 204 with no body, is a refusal here
    // because the callers need an object.
    if (r.status != 200)
        throw AssistantError(AssistantService::refusalText(r.status, r.body), r.status);
    const std::optional<QJsonObject> o = decodeBody(r.body);
    if (!o)
        throw AssistantError(kUnreadable);
    co_return *o;
}

// POST under the write limit; with allowConflict a 409 carrying an action counts as success.
QCoro::Task<QJsonObject> postObject(QString url, QJsonObject body, bool allowConflict)
{
    net::Response r;
    try {
        auto headerTask = jsonHeaders();
        const net::Headers headers = co_await std::move(headerTask);
        auto sending = net::post(url, headers, QJsonDocument(body).toJson(QJsonDocument::Compact),
                                 std::chrono::milliseconds(g_limits.writeMs));
        net::Response answer = co_await std::move(sending);
        r = std::move(answer);
    } catch (const AppError &e) {
        throw AssistantError(kWriteProblem, 0, e.kind()); // a time-out stays one
    } catch (...) {
        throw AssistantError(kWriteProblem);
    }
    // Decoded before the status is judged, because a 409 may carry the action. With allowConflict
    // a 409 holding {"action":{...}} is returned to the caller, while one with a missing or null
    // action is thrown as a refusal.
    const std::optional<QJsonObject> o = decodeBody(r.body);
    const bool conflictWithAction = allowConflict && r.status == 409 && o &&
                                    o->contains(QStringLiteral("action")) &&
                                    !o->value(QStringLiteral("action")).isNull();
    if (!r.isSuccess() && !conflictWithAction)
        throw AssistantError(AssistantService::refusalText(r.status, r.body), r.status);
    // A success whose body is no JSON object gives an empty object. feedback() does not look at
    // it; confirmAction() and cancelAction() test for "action" themselves.
    co_return o.value_or(QJsonObject());
}

} // namespace

// Gives nullopt for null, missing, list and object values, which lets textOf() tell them from an
// empty string.
std::optional<QString> aiScalarText(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble()) {
        const double d = v.toDouble();
        // Whole numbers go through qint64 because QString::number(double) keeps six digits and
        // would write 1500000 as 1.5e+06. A value like 2.5 stays "2.5".
        return d == qint64(d) ? QString::number(qint64(d)) : QString::number(d);
    }
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return std::nullopt;
}

AiAttachment AiAttachment::fromJson(const QJsonObject &o)
{
    AiAttachment a;
    a.fileId = textOf(o.value(QStringLiteral("file_id")));
    // A missing or null name falls back to the file id, and to "file" when there is no id either.
    // A name sent as an empty string is kept.
    const QJsonValue name = o.value(QStringLiteral("name"));
    const QJsonValue id = o.value(QStringLiteral("file_id"));
    if (!name.isUndefined() && !name.isNull())
        a.name = textOf(name);
    else
        a.name = (id.isUndefined() || id.isNull()) ? QStringLiteral("file") : a.fileId;
    a.size = intOf(o.value(QStringLiteral("size")));
    a.ext = textOf(o.value(QStringLiteral("ext")));
    a.url = textOf(o.value(QStringLiteral("url")));
    return a;
}

// An address that starts with http is used as it is; another is put under the API, so "/files/7"
// and "files/7" both end in "/api/files/7". An empty one stays empty, which saveAndOpen() reports
// as a file no longer available.
QString AiAttachment::downloadUrl() const
{
    if (url.isEmpty())
        return {};
    if (url.startsWith(QLatin1String("http")))
        return url;
    return ApiConfig::baseUrl() + QStringLiteral("/api") +
           (url.startsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + url;
}

// Sizes below 1 count as unknown and give no label. 512 gives "512 B", 1536 is 1.5 and rounds to
// "2 KB", and 1572864 gives "1.5 MB".
QString AiAttachment::sizeLabel() const
{
    if (size < 1)
        return {};
    if (size < 1024)
        return QStringLiteral("%1 B").arg(size);
    if (size >= 1048576)
        return QStringLiteral("%1 MB").arg(double(size) / 1048576.0, 0, 'f', 1);
    return QStringLiteral("%1 KB").arg(qRound64(double(size) / 1024.0));
}

AiAction AiAction::fromJson(const QJsonObject &o)
{
    AiAction a;
    // An unusable id becomes 0, which recordUrl() refuses, so such an action can be shown but
    // neither confirmed nor cancelled.
    a.id = net::readRecordId(o.value(QStringLiteral("id"))).value_or(0);
    a.title = textOf(o.value(QStringLiteral("title")));
    a.summary = textOf(o.value(QStringLiteral("summary")));
    // An action that does not state its risk is treated as one that writes.
    a.risk = textOf(o.value(QStringLiteral("risk")), QStringLiteral("write"));
    a.method = textOf(o.value(QStringLiteral("method")), QStringLiteral("POST"));
    a.path = textOf(o.value(QStringLiteral("path")));
    a.body = o.value(QStringLiteral("body")).toObject();
    // The keys in the order the server sent them; any the text did not order come after.
    for (const QJsonValue &k : o.value(kBodyKeys).toArray())
        if (a.body.contains(k.toString()) && !a.bodyKeys.contains(k.toString()))
            a.bodyKeys.append(k.toString());
    // With the marker holding b, a and a body of a, b, c the result is b, a, c: each body key
    // once. Without a marker this loop alone fills the list, in sorted order.
    for (const QString &k : a.body.keys())
        if (!a.bodyKeys.contains(k))
            a.bodyKeys.append(k);
    a.status = textOf(o.value(QStringLiteral("status")), QStringLiteral("PENDING"));
    a.resultMessage = textOf(o.value(QStringLiteral("result_message")));
    return a;
}

AiStep AiStep::fromJson(const QJsonObject &o)
{
    // A step counts as ok unless the server sent a real false; a missing or non-boolean value is
    // ok.
    return {textOf(o.value(QStringLiteral("kind"))), textOf(o.value(QStringLiteral("label"))),
            !(o.value(QStringLiteral("ok")).isBool() && !o.value(QStringLiteral("ok")).toBool())};
}

AiDraft AiDraft::fromJson(const QJsonObject &o)
{
    AiDraft d;
    d.channel = textOf(o.value(QStringLiteral("channel")), QStringLiteral("whatsapp"));
    d.toName = textOf(o.value(QStringLiteral("to_name")));
    d.text = textOf(o.value(QStringLiteral("text")));
    d.phone = textOf(o.value(QStringLiteral("phone")));
    d.email = textOf(o.value(QStringLiteral("email")));
    d.subject = textOf(o.value(QStringLiteral("subject")));
    d.openUrl = textOf(o.value(QStringLiteral("open_url")));
    return d;
}

AiChart AiChart::fromJson(const QJsonObject &o)
{
    AiChart c;
    c.type = textOf(o.value(QStringLiteral("type")), QStringLiteral("bar"));
    c.title = textOf(o.value(QStringLiteral("title")));
    for (const QJsonValue &l : o.value(QStringLiteral("labels")).toArray())
        c.labels.append(textOf(l));
    c.series = listOf<AiChartSeries>(o.value(QStringLiteral("series")), [](const QJsonObject &s) {
        AiChartSeries series;
        series.name = textOf(s.value(QStringLiteral("name")));
        // Each value keeps its place, since values are matched to labels by position. Text that
        // reads as a number is taken, so "12.5" gives 12.5; null or other text becomes 0 and is
        // not dropped.
        for (const QJsonValue &v : s.value(QStringLiteral("values")).toArray()) {
            bool ok = false;
            const double d = v.isDouble() ? v.toDouble() : textOf(v).toDouble(&ok);
            series.values.append(v.isDouble() ? d : (ok ? d : 0.0));
        }
        return series;
    });
    return c;
}

AiProfile AiProfile::fromJson(const QJsonObject &o)
{
    AiProfile p;
    const QJsonObject profile = o.value(QStringLiteral("profile")).toObject();
    p.name = textOf(profile.value(QStringLiteral("name")));
    // Only a JSON true counts; 1 or "true" does not make the user root. The same holds for
    // is_admin.
    p.isRoot = profile.value(QStringLiteral("is_root")).toBool(false) &&
               profile.value(QStringLiteral("is_root")).isBool();
    p.isAdmin = profile.value(QStringLiteral("is_admin")).toBool(false) &&
                profile.value(QStringLiteral("is_admin")).isBool();
    QStringList roles;
    // Roles keep this order, and a repeated one is named once: manager, manager, staff gives
    // "manager / staff".
    for (const char *key : {"crm_role", "lms_role", "hrms_role"}) {
        const QJsonValue v = profile.value(QLatin1String(key));
        if (v.isString() && !v.toString().isEmpty() && !roles.contains(v.toString()))
            roles.append(v.toString());
    }
    // Root is tested first, so a user who is both root and admin gets the root label, which leaves
    // the roles out.
    if (p.isRoot)
        p.accessLabel = QStringLiteral("Root · full access");
    else if (p.isAdmin)
        p.accessLabel = QStringLiteral("Admin · ") + roles.join(QStringLiteral(" / "));
    else
        p.accessLabel = roles.join(QStringLiteral(" / "));
    p.permissionCount = int(intOf(o.value(QStringLiteral("permission_count"))));
    p.pendingActions = int(intOf(o.value(QStringLiteral("pending_actions"))));
    p.suggestions = listOf<AiSuggestion>(o.value(QStringLiteral("suggestions")),
                                         [](const QJsonObject &s) {
                                             return AiSuggestion{
                                                 textOf(s.value(QStringLiteral("text"))),
                                                 textOf(s.value(QStringLiteral("icon"))),
                                                 textOf(s.value(QStringLiteral("group")))};
                                         });
    return p;
}

AiConversationSummary AiConversationSummary::fromJson(const QJsonObject &o)
{
    AiConversationSummary c;
    c.id = net::readRecordId(o.value(QStringLiteral("id"))).value_or(0);
    c.title = textOf(o.value(QStringLiteral("title")), QStringLiteral("Chat"));
    c.portal = textOf(o.value(QStringLiteral("portal")));
    c.pinned = o.value(QStringLiteral("pinned")).isBool() &&
               o.value(QStringLiteral("pinned")).toBool();
    const QDateTime at = date_utils::parseMoment(textOf(o.value(QStringLiteral("updated_at"))));
    // A missing or unreadable time leaves updatedAt at its default and does not store an invalid
    // date.
    if (at.isValid())
        c.updatedAt = at;
    c.preview = textOf(o.value(QStringLiteral("preview")));
    return c;
}

ChatMessage ChatMessage::fromJson(const QJsonObject &o)
{
    ChatMessage m;
    m.role = textOf(o.value(QStringLiteral("role")), QStringLiteral("assistant"));
    m.content = textOf(o.value(QStringLiteral("content")));
    m.attachments = listOf<AiAttachment>(o.value(QStringLiteral("attachments")), AiAttachment::fromJson);
    m.actions = listOf<AiAction>(o.value(QStringLiteral("actions")), AiAction::fromJson);
    m.steps = listOf<AiStep>(o.value(QStringLiteral("steps")), AiStep::fromJson);
    m.drafts = listOf<AiDraft>(o.value(QStringLiteral("drafts")), AiDraft::fromJson);
    m.charts = listOf<AiChart>(o.value(QStringLiteral("charts")), AiChart::fromJson);
    m.feedback = textOf(o.value(QStringLiteral("feedback")));
    return m;
}

// Attachments, actions and the other extras stay behind; just the role and the text are sent.
QJsonObject ChatMessage::toApi() const
{
    return {{QStringLiteral("role"), role}, {QStringLiteral("content"), content}};
}

// Held through a shared pointer, so the copy given to askStream() and the one the screen keeps see
// the same flag and hook.
struct AssistantCancel::State
{
    bool stopped = false;
    std::function<void()> hook;
};

AssistantCancel::AssistantCancel() : d(std::make_shared<State>()) {}

void AssistantCancel::cancel() const
{
    // The first call alone has an effect, so the hook runs at most once per object.
    if (d->stopped)
        return;
    // Set before the hook runs, because the hook can end a wait whose code then asks isStopped().
    d->stopped = true;
    if (d->hook) {
        // Called through a copy: a hook that aborts the reply can lead to clearHook() or setHook()
        // while it is still running, which would destroy the stored function under it.
        const auto hook = d->hook;
        hook();
    }
}

bool AssistantCancel::isStopped() const
{
    return d->stopped;
}

// Replaces the earlier hook. One set after cancel() is not called, so the caller must look at
// isStopped() first, as askStream() does.
void AssistantCancel::setHook(std::function<void()> hook) const
{
    d->hook = std::move(hook);
}

void AssistantCancel::clearHook() const
{
    d->hook = nullptr;
}

AssistantReply AssistantReply::fromJson(const QJsonObject &o)
{
    AssistantReply r;
    r.raw = o;
    // Trimmed, so an answer of nothing but spaces counts as empty in isEmpty() and replyFrom().
    r.text = o.value(QStringLiteral("reply")).toString().trimmed();
    r.attachments = o.value(QStringLiteral("attachments")).toArray();
    r.actions = o.value(QStringLiteral("actions")).toArray();
    r.drafts = o.value(QStringLiteral("drafts")).toArray();
    r.charts = o.value(QStringLiteral("charts")).toArray();
    r.files = listOf<AiAttachment>(r.attachments, AiAttachment::fromJson);
    r.pendingActions =
        listOf<AiAction>(o.value(QStringLiteral("pending_actions")), AiAction::fromJson);
    r.steps = listOf<AiStep>(o.value(QStringLiteral("steps")), AiStep::fromJson);
    r.draftList = listOf<AiDraft>(r.drafts, AiDraft::fromJson);
    r.chartList = listOf<AiChart>(r.charts, AiChart::fromJson);
    // Set only from a JSON number, so a missing id stays distinct from an id of 0.
    if (o.value(QStringLiteral("conversation_id")).isDouble())
        r.conversationId = intOf(o.value(QStringLiteral("conversation_id")));
    r.title = textOf(o.value(QStringLiteral("title")));
    return r;
}

// Steps, title and conversation id do not count, since they are no answer by themselves. The lists
// are tested as received, before items that are not objects are dropped.
bool AssistantReply::isEmpty() const
{
    return text.isEmpty() && attachments.isEmpty() && actions.isEmpty() && drafts.isEmpty() &&
           charts.isEmpty() && pendingActions.isEmpty();
}

QJsonObject AssistantService::requestBody(const QString &message,
                                          const QList<AssistantMessage> &history, bool standalone,
                                          const AssistantOptions &options, const QString &portal)
{
    QJsonArray wire;
    for (const AssistantMessage &m : history)
        wire.append(QJsonObject{{QStringLiteral("role"), m.role},
                                {QStringLiteral("content"), m.content}});
    // A null portal string is sent as JSON null, while an empty one would be sent as "". Without a
    // language in options the stored preference is used.
    QJsonObject body{{QStringLiteral("message"), message},
                     {QStringLiteral("portal"), portal.isNull() ? QJsonValue() : QJsonValue(portal)},
                     {QStringLiteral("language"), options.language.value_or(language())},
                     {QStringLiteral("attachments"), options.attachments},
                     {QStringLiteral("history"), wire}};
    if (options.conversationId) {
        // An id that reads as a whole number is sent as a number, so "42" becomes 42; other text
        // goes as a string.
        bool whole = false;
        const qint64 id = options.conversationId->toLongLong(&whole);
        body.insert(QStringLiteral("conversation_id"),
                    whole ? QJsonValue(id) : QJsonValue(*options.conversationId));
    }
    // The two flags below are left out when not wanted; false is not sent.
    if (standalone)
        body.insert(QStringLiteral("ephemeral"), true);
    if (options.regenerate)
        body.insert(QStringLiteral("regenerate"), true);
    return body;
}

QString AssistantService::refusalText(int status, const QByteArray &body)
{
    // The server's own detail wins over the fixed texts. A body that is empty or no JSON gives no
    // detail, so a caller can pass {} to get the fixed text for the status.
    const QJsonValue detail = QJsonDocument::fromJson(body).object().value(QStringLiteral("detail"));
    if (detail.isString() && !detail.toString().trimmed().isEmpty())
        return detail.toString().trimmed();
    switch (status) {
    case 401: return QStringLiteral("Your session has expired. Please log in again.");
    case 403: return QStringLiteral("Your role isn't allowed to do that.");
    case 404: return QStringLiteral("That item no longer exists.");
    case 413: return QStringLiteral("That file is too large. Please try a smaller one.");
    case 429: return QStringLiteral("You're sending messages very fast. Please wait a minute.");
    case 503:
        return QStringLiteral("The assistant is temporarily unavailable. Please try again shortly.");
    default: break;
    }
    // A status without a text of its own is named, as in "Something went wrong (code 500). Please
    // try again."
    return QStringLiteral("Something went wrong (code %1). Please try again.").arg(status);
}

QCoro::Task<AssistantReply> AssistantService::ask(QString message, QList<AssistantMessage> history,
                                                  bool standalone, AssistantOptions options)
{
    auto portalRead = TokenStorage::getCurrentPortal();
    const std::optional<QString> portal = co_await std::move(portalRead);
    const QByteArray body =
        QJsonDocument(requestBody(message, history, standalone, options, portal.value_or(QString())))
            .toJson(QJsonDocument::Compact);
    net::Response r;
    try {
        net::Headers headers = co_await AuthService::requireAuthHeaders();
        headers.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
        auto sending = net::post(ApiConfig::api(QStringLiteral("/ai/assistant/")), headers, body,
                                 std::chrono::milliseconds(g_limits.askMs));
        net::Response answer = co_await std::move(sending);
        r = std::move(answer);
    } catch (const AppError &e) {
        // A 401 raised while the headers or the answer are fetched means the login is over, so it
        // gets the session text and keeps its status. Other errors become the network text.
        if (e.status() == 401)
            throw AssistantError(refusalText(401, {}), 401);
        throw AssistantError(kNetworkProblem);
    } catch (...) {
        throw AssistantError(kNetworkProblem);
    }
    if (!r.isSuccess())
        throw AssistantError(refusalText(r.status, r.body), r.status);
    QJsonParseError parsed;
    // Text that did not parse gives an empty object and so ends in the empty-answer error below.
    // The key order is read only from text that parsed, as the walk relies on valid JSON.
    const QJsonObject answer = QJsonDocument::fromJson(r.body, &parsed).object();
    const AssistantReply reply = AssistantReply::fromJson(
        parsed.error == QJsonParseError::NoError ? withBodyOrder(r.body, answer) : answer);
    if (reply.isEmpty())
        throw AssistantError(
            QStringLiteral("The assistant returned an empty answer. Please try again."));
    co_return reply;
}

AssistantService::Limits AssistantService::limits()
{
    // Hands back a copy; changes take effect only through setLimits().
    return g_limits;
}

void AssistantService::setLimits(const Limits &limits)
{
    g_limits = limits;
}

QList<QPair<QString, QString>> AssistantService::languages()
{
    return {{QStringLiteral("auto"), QStringLiteral("Auto (jaise aap likhein)")},
            {QStringLiteral("hinglish"), QStringLiteral("Hinglish")},
            {QStringLiteral("hi"), QStringLiteral("हिंदी")},
            {QStringLiteral("en"), QStringLiteral("English")}};
}

QString AssistantService::language()
{
    // The stored value is looked up in languages(), so an entry that is missing or no longer
    // offered gives "auto".
    const QString stored = Preferences::instance().getString(kLanguageKey);
    for (const auto &[key, label] : languages()) {
        if (key == stored)
            return key;
    }
    return QStringLiteral("auto");
}

void AssistantService::setLanguage(const QString &key)
{
    // A key that is not offered is ignored and the stored choice stays.
    for (const auto &[k, label] : languages()) {
        if (k == key) {
            Preferences::instance().setString(kLanguageKey, key);
            return;
        }
    }
}

QList<AssistantMessage> AssistantService::historyOf(const QList<ChatMessage> &messages)
{
    QList<AssistantMessage> out;
    for (const ChatMessage &m : messages) {
        // Messages flagged as errors are shown in the chat but are not part of the conversation
        // sent to the assistant.
        if (!m.error)
            out.append({m.role, m.content});
    }
    return out;
}

QString AssistantService::toolStatus(const QString &tool)
{
    const QString creating = QStringLiteral("Creating your file…");
    const QString working = QStringLiteral("Working on the file…");
    // The order of the tests matters: "create_pdf" also contains "pdf" but must be announced as
    // creating. Loose matches come before the exact names in the table, and an unknown tool ends
    // at the general text.
    if (tool.startsWith(QLatin1String("create_")) || tool == QLatin1String("csv_to_excel"))
        return creating;
    if (tool.contains(QLatin1String("pdf")) || tool.contains(QLatin1String("image")) ||
        tool.contains(QLatin1String("zip")) || tool == QLatin1String("spreadsheet_to_csv"))
        return working;
    static const QList<QPair<QStringList, QString>> named{
        {{QStringLiteral("extract_text")}, QStringLiteral("Reading the file…")},
        {{QStringLiteral("find_actions")}, QStringLiteral("Finding the right screen…")},
        {{QStringLiteral("read_data"), QStringLiteral("my_lead_stats"),
          QStringLiteral("my_followups"), QStringLiteral("my_hot_leads")},
         QStringLiteral("Reading the data…")},
        {{QStringLiteral("my_day")}, QStringLiteral("Getting your day together…")},
        {{QStringLiteral("my_client_connect")},
         QStringLiteral("Checking your meetings and clients…")},
        {{QStringLiteral("draft_message")}, QStringLiteral("Writing the message…")},
        {{QStringLiteral("propose_action")}, QStringLiteral("Preparing the change…")},
        {{QStringLiteral("whoami")}, QStringLiteral("Checking your access…")},
        {{QStringLiteral("action_history")}, QStringLiteral("Checking earlier changes…")},
    };
    for (const auto &[names, text] : named) {
        if (names.contains(tool))
            return text;
    }
    return QStringLiteral("Working on it…");
}

AssistantReply AssistantService::replyFrom(const QJsonObject &o)
{
    AssistantReply reply = AssistantReply::fromJson(o);
    // Looks at the parsed lists, unlike isEmpty(): a list with no usable item counts as empty
    // here, and so does an answer whose only content is in "actions".
    if (reply.text.isEmpty() && reply.files.isEmpty() && reply.pendingActions.isEmpty() &&
        reply.draftList.isEmpty() && reply.chartList.isEmpty())
        throw AssistantError(
            QStringLiteral("The assistant returned an empty answer. Please try again."));
    return reply;
}

namespace {

// What one streamed exchange came to; filled by the reply's signals.
struct StreamState
{
    // 0 means that no answer head has come. The handlers and the checks after the wait both rely
    // on this.
    int status = 0;
    bool headTimedOut = false;
    // Needed because abort() also sets an error on the reply; without the flag a slow answer would
    // look like a dropped connection.
    bool lineTimedOut = false;
    // The user stopped during the reading, so the error set by abort() is expected.
    bool stoppedReading = false;
    // A line was not valid UTF-8.
    bool readFailed = false;
    QByteArray pending; // an unfinished line, or the whole body of a refusal
    // The whole text so far. onText gets all of it, not the newest piece.
    QString buffer;
    // The closing event, which carries the full answer in the same fields as a reply of ask().
    std::optional<QJsonObject> done;
    std::optional<QString> errorDetail;

    // Any 2xx answer is a stream to read.
    bool streaming() const
    {
        // Borrows net::Response so that the stream uses the same rule for success as the other
        // calls.
        net::Response answer;
        answer.status = status;
        return answer.isSuccess();
    }
};

} // namespace

QCoro::Task<AssistantReply> AssistantService::askStream(
    QString message, QList<ChatMessage> history, QList<AiAttachment> attachments,
    std::optional<qint64> conversationId, std::optional<QString> language, bool regenerate,
    AssistantCancel cancel, StatusFn onStatus, TextFn onText)
{
    AssistantOptions options;
    options.attachments = fileIds(attachments);
    if (conversationId)
        options.conversationId = QString::number(*conversationId);
    options.language = language;
    options.regenerate = regenerate;
    // Kept for the second use further down, where ask() repeats the question with the same
    // history.
    const QList<AssistantMessage> wire = historyOf(history);

    auto portalRead = TokenStorage::getCurrentPortal();
    const std::optional<QString> portal = co_await std::move(portalRead);
    const QByteArray body =
        QJsonDocument(requestBody(message, wire, false, options, portal.value_or(QString())))
            .toJson(QJsonDocument::Compact);

    net::Headers headers;
    try {
        auto headerTask = jsonHeaders();
        const net::Headers h = co_await std::move(headerTask);
        headers = h;
    } catch (...) {
        throw AssistantError(kNetworkProblem);
    }
    // The user may have stopped during the awaits above; nothing has been posted yet, and there is
    // no partial text to hand back.
    if (cancel.isStopped())
        throw AssistantStopped(QString());

    QNetworkRequest request{QUrl(path(QStringLiteral("/ai/assistant/stream/")))};
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
    QNetworkReply *reply = net::client().post(request, body);
    // Shared by the handlers and this coroutine, so it lives as long as the last of them needs it.
    auto state = std::make_shared<StreamState>();
    // The cancel hooks hold this guard and not the bare pointer, since the cancel object can
    // outlive the reply.
    QPointer<QNetworkReply> guard(reply);

    // Two limits follow each other: headTimer runs until the status is known, lineTimer from then
    // on. Both are children of the reply and go with it.
    auto *headTimer = new QTimer(reply);
    headTimer->setSingleShot(true);
    auto *lineTimer = new QTimer(reply);
    lineTimer->setSingleShot(true);
    QObject::connect(headTimer, &QTimer::timeout, reply, [state, reply] {
        state->headTimedOut = true;
        reply->abort();
    });
    QObject::connect(lineTimer, &QTimer::timeout, reply, [state, reply] {
        // The flag is set before abort(), which makes the reply finish at once and can wake the
        // waiting code.
        state->lineTimedOut = true;
        reply->abort();
    });
    // Waiting for the head: stopping ends the wait and drops what comes later.
    cancel.setHook([guard] {
        if (guard)
            guard->abort();
    });

    // Returns false only for a line that is not valid UTF-8, which ends the stream. Blank lines,
    // text that is no JSON object and unknown event types are passed over.
    const auto handleLine = [state, onStatus, onText](const QByteArray &raw) {
        // A new decoder per line is enough: line ends do not occur inside a multi-byte UTF-8
        // character, so a complete line holds whole characters.
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString line = utf8(raw);
        if (utf8.hasError()) {
            state->readFailed = true;
            return false;
        }
        if (line.trimmed().isEmpty())
            return true;
        const QJsonDocument doc = QJsonDocument::fromJson(line.toUtf8());
        if (!doc.isObject())
            return true;
        // Done here because the "done" event carries the actions whose bodies need their key
        // order.
        const QJsonObject event = withBodyOrder(line.toUtf8(), doc.object());
        const QString type = event.value(QStringLiteral("type")).toString();
        if (type == QLatin1String("delta")) {
            // The pieces "Hel" and "lo" reach onText as "Hel" and then "Hello", so the view
            // replaces its text and does not append.
            state->buffer += textOf(event.value(QStringLiteral("text")));
            if (onText)
                onText(state->buffer);
        } else if (type == QLatin1String("reset")) {
            // The text sent so far is void; the empty text tells the view to clear it before new
            // pieces come.
            state->buffer.clear();
            if (onText)
                onText(QString());
        } else if (type == QLatin1String("tool")) {
            if (onStatus)
                onStatus(toolStatus(textOf(event.value(QStringLiteral("name")))));
        } else if (type == QLatin1String("step")) {
            const QString label = textOf(event.value(QStringLiteral("label")));
            if (!label.isEmpty() && onStatus)
                onStatus(label + QStringLiteral("…"));
        } else if (type == QLatin1String("done")) {
            // Noted but not acted on: the reading goes on until the reply ends, and the result is
            // judged after the wait.
            state->done = event;
        } else if (type == QLatin1String("error")) {
            // Used only if no "done" event came as well.
            state->errorDetail = textOf(event.value(QStringLiteral("detail")));
        }
        return true;
    };
    // Complete lines end with a line feed, a carriage return or both.
    const auto drainLines = [state, handleLine, lineTimer, reply](bool atEnd) {
        while (true) {
            qsizetype cut = -1;
            for (qsizetype i = 0; i < state->pending.size(); ++i) {
                const char c = state->pending.at(i);
                if (c == '\n' || c == '\r') {
                    cut = i;
                    break;
                }
            }
            if (cut < 0)
                break;
            // For "ab\r\ncd" the cut is at 2 and next becomes 4, leaving "cd" for the next round.
            // If the line feed arrives in a later chunk it makes an empty line, which handleLine()
            // passes over.
            const QByteArray line = state->pending.left(cut);
            qsizetype next = cut + 1;
            if (state->pending.at(cut) == '\r' && next < state->pending.size() &&
                state->pending.at(next) == '\n')
                ++next;
            state->pending.remove(0, next);
            if (!handleLine(line)) {
                reply->abort();
                return;
            }
            // Restarted by each complete line, blank ones included, so the limit is on the silence
            // between lines and not on the length of the whole answer.
            lineTimer->start(g_limits.lineMs);
        }
        // A last line without a line end is handled once no more can come; before that it may be
        // half a line.
        if (atEnd && !state->pending.isEmpty()) {
            const QByteArray last = state->pending;
            state->pending.clear();
            handleLine(last);
        }
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply,
                     [state, reply, headTimer, lineTimer, cancel, guard] {
                         const QVariant code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
                         // The signal can come without a status or more than once; the first valid
                         // status is taken, so the hook and timers are switched one time.
                         if (!code.isValid() || state->status != 0)
                             return;
                         headTimer->stop();
                         state->status = code.toInt();
                         // Other statuses: the body is read to its end (a 401, 404 or 405
                         // then asks again without streaming).
                         if (!state->streaming())
                             return;
                         // Reading: stopping ends the reading normally.
                         cancel.setHook([state, guard] {
                             // Set before abort() so that the checks after the wait do not take
                             // the stop for a lost connection.
                             state->stoppedReading = true;
                             if (guard)
                                 guard->abort();
                         });
                         lineTimer->start(g_limits.lineMs);
                     });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [state, reply, drainLines] {
        // Until the status is known the bytes stay in the reply; a later readAll() picks them up
        // together.
        if (state->status == 0)
            return;
        state->pending += reply->readAll();
        // The body of a refusal is only gathered, since refusalText() needs it whole.
        if (state->streaming())
            drainLines(false);
    });
    headTimer->start(g_limits.headMs);

    // A reply that has already finished will not send the signal again, and waiting for it would
    // not end.
    if (!reply->isFinished()) {
        auto finishing = qCoro(reply, &QNetworkReply::finished);
        co_await std::move(finishing);
    }
    // From here cancel() just sets its flag; the reply is on its way out and must not be aborted.
    cancel.clearHook();
    headTimer->stop();
    lineTimer->stop();
    // An error status sets an error too; only a 2xx stream can break.
    const bool failed = reply->error() != QNetworkReply::NoError;
    // Takes what readyRead left behind: the rest of a refusal, or of a stream that ended normally.
    // A broken stream is left alone, as its last line may be cut off.
    if (state->status != 0 && (!state->streaming() || !failed)) {
        state->pending += reply->readAll();
        if (state->streaming())
            drainLines(true);
    }
    // Deleted later because this code may be running from the reply's own signal. What is needed
    // further on is already in state.
    reply->deleteLater();

    // No head came: the user stopped, the head timer ran out or the connection failed. The stop is
    // tested first because abort() looks like a network failure.
    if (state->status == 0) {
        if (cancel.isStopped())
            throw AssistantStopped(QString());
        throw AssistantError(kNetworkProblem);
    }
    // The question is asked again as a plain request with the same text, history and options.
    // ask() fetches its headers anew, and its answer or error is then the result.
    if (state->status == 401 || state->status == 404 || state->status == 405) {
        AssistantOptions plain = options;
        auto asking = ask(message, wire, false, plain);
        AssistantReply answer = co_await std::move(asking);
        co_return answer;
    }
    if (!state->streaming()) {
        if (cancel.isStopped())
            throw AssistantStopped(QString());
        // For a status that is not 2xx, pending holds the whole body, so the server's detail can
        // be found in it.
        throw AssistantError(refusalText(state->status, state->pending), state->status);
    }
    // Tested before the dropped connection, because the timer's abort() sets failed as well.
    if (state->lineTimedOut)
        throw AssistantError(kTooSlow);
    if ((failed && !state->stoppedReading) || state->readFailed)
        throw AssistantError(kDropped);
    // A stop before the answer was complete hands back the partial text with the exception. If
    // "done" had already come, the full answer is returned in spite of the stop.
    if (cancel.isStopped() && !state->done)
        throw AssistantStopped(state->buffer);
    if (state->done)
        co_return replyFrom(*state->done);
    // The stream ended normally but without "done": the server's own error text is shown, or else
    // the text for a dropped connection.
    const QString detail = state->errorDetail.value_or(QString());
    throw AssistantError(detail.isEmpty() ? kDropped : detail);
}

QCoro::Task<AiProfile> AssistantService::profile()
{
    auto portalRead = TokenStorage::getCurrentPortal();
    const std::optional<QString> portal = co_await std::move(portalRead);
    // Without a stored portal the parameter is sent empty.
    const QString query = QString::fromUtf8(QUrl::toPercentEncoding(portal.value_or(QString()).toLower()));
    auto reading = getObject(path(QStringLiteral("/ai/profile/?portal=")) + query);
    const QJsonObject o = co_await std::move(reading);
    // Without this test a missing profile would read as a user with no name, roles or rights.
    if (!o.value(QStringLiteral("profile")).isObject())
        throw AssistantError(kUnreadable);
    co_return AiProfile::fromJson(o);
}

QCoro::Task<QList<AiConversationSummary>> AssistantService::conversations(QString search,
                                                                         int *skipped)
{
    QString url = path(QStringLiteral("/ai/conversations/"));
    // Encoded so that a space or "&" in the search stays part of the term: "a b" is sent as
    // "a%20b".
    if (!search.isEmpty())
        url += QStringLiteral("?q=") + QString::fromUtf8(QUrl::toPercentEncoding(search));
    auto reading = getObject(url);
    const QJsonObject o = co_await std::move(reading);
    co_return recordsOf<AiConversationSummary>(o, QStringLiteral("conversations"),
                                               AiConversationSummary::fromJson, skipped);
}

QCoro::Task<QPair<QString, QList<ChatMessage>>> AssistantService::conversation(qint64 id)
{
    auto reading = getObject(recordUrl(QStringLiteral("/ai/conversations/"), id, QStringLiteral("/")));
    const QJsonObject o = co_await std::move(reading);
    // An empty list is a chat without messages; a missing one is an unreadable answer and must not
    // look the same.
    if (!o.value(QStringLiteral("messages")).isArray())
        throw AssistantError(kUnreadable);
    co_return qMakePair(textOf(o.value(QStringLiteral("title"))),
                        listOf<ChatMessage>(o.value(QStringLiteral("messages")), ChatMessage::fromJson));
}

QCoro::Task<> AssistantService::deleteConversation(qint64 id)
{
    // Built before the try, so that the error for a bad id keeps its own text and is not replaced
    // by the network one.
    const QString url = recordUrl(QStringLiteral("/ai/conversations/"), id, QStringLiteral("/"));
    net::Response r;
    try {
        auto headerTask = jsonHeaders();
        const net::Headers headers = co_await std::move(headerTask);
        auto sending = net::del(url, headers,
                                std::nullopt, std::chrono::milliseconds(g_limits.readMs));
        net::Response answer = co_await std::move(sending);
        r = std::move(answer);
    } catch (...) {
        throw AssistantError(kReadProblem);
    }
    // Any 2xx will do, since no answer object is needed. The body is not passed on, so the fixed
    // text for the status is shown.
    if (!r.isSuccess())
        throw AssistantError(refusalText(r.status, {}), r.status);
}

QCoro::Task<> AssistantService::updateConversation(qint64 id, std::optional<QString> title,
                                                   std::optional<bool> pinned)
{
    const QString url = recordUrl(QStringLiteral("/ai/conversations/"), id, QStringLiteral("/"));
    // Only the fields given go into the request: an empty title or pinned = false is a change,
    // nullopt is not.
    QJsonObject body;
    if (title)
        body.insert(QStringLiteral("title"), *title);
    if (pinned)
        body.insert(QStringLiteral("pinned"), *pinned);
    net::Response r;
    try {
        auto headerTask = jsonHeaders();
        const net::Headers headers = co_await std::move(headerTask);
        auto sending = net::patch(url,
                                  QJsonDocument(body).toJson(QJsonDocument::Compact), headers,
                                  std::chrono::milliseconds(g_limits.readMs));
        net::Response answer = co_await std::move(sending);
        r = std::move(answer);
    } catch (...) {
        throw AssistantError(kReadProblem);
    }
    if (!r.isSuccess())
        throw AssistantError(refusalText(r.status, {}), r.status);
}

QCoro::Task<> AssistantService::feedback(qint64 conversationId, int messageIndex, QString rating)
{
    // An empty rating is sent as null and not as an empty string.
    QJsonObject body{{QStringLiteral("message_index"), messageIndex},
                     {QStringLiteral("rating"), rating.isEmpty() ? QJsonValue() : QJsonValue(rating)}};
    auto posting = postObject(recordUrl(QStringLiteral("/ai/conversations/"), conversationId,
                                        QStringLiteral("/feedback/")),
                              body, false);
    co_await std::move(posting);
}

QCoro::Task<QPair<AiAction, QList<AiAttachment>>>
AssistantService::confirmAction(qint64 actionId, std::optional<QJsonObject> body)
{
    // Without a body the payload is {}; a body the caller passes is sent with the confirmation.
    QJsonObject payload;
    if (body)
        payload.insert(QStringLiteral("body"), *body);
    // Conflicts are allowed, so a 409 that carries the action comes back as that action, with its
    // status for the screen to show.
    auto posting = postObject(recordUrl(QStringLiteral("/ai/actions/"), actionId, QStringLiteral("/confirm/")), payload,
                              true);
    const QJsonObject o = co_await std::move(posting);
    // The request was accepted, so the action may have run even though the answer is unusable;
    // hence the hint at the activity log.
    if (!o.value(QStringLiteral("action")).isObject())
        throw AssistantError(QStringLiteral("The assistant's answer was not understood. Please check the activity log."));
    co_return qMakePair(AiAction::fromJson(o.value(QStringLiteral("action")).toObject()),
                        listOf<AiAttachment>(o.value(QStringLiteral("attachments")), AiAttachment::fromJson));
}

QCoro::Task<AiAction> AssistantService::cancelAction(qint64 actionId)
{
    // As in confirmAction(), a 409 with the action is an answer and not an error.
    auto posting = postObject(recordUrl(QStringLiteral("/ai/actions/"), actionId, QStringLiteral("/cancel/")),
                              QJsonObject(), true);
    const QJsonObject o = co_await std::move(posting);
    if (!o.value(QStringLiteral("action")).isObject())
        throw AssistantError(QStringLiteral("The assistant's answer was not understood. Please check the activity log."));
    co_return AiAction::fromJson(o.value(QStringLiteral("action")).toObject());
}

QCoro::Task<QList<AiAction>> AssistantService::actionLog(int *skipped)
{
    auto reading = getObject(path(QStringLiteral("/ai/actions/")));
    const QJsonObject o = co_await std::move(reading);
    co_return recordsOf<AiAction>(o, QStringLiteral("actions"), AiAction::fromJson, skipped);
}

QCoro::Task<QString> AssistantService::saveAndOpen(QWidget *context, AiAttachment file)
{
    const QString address = file.downloadUrl();
    if (address.isEmpty())
        throw AssistantError(QStringLiteral("That file is no longer available."));
    // The widget may be closed during the download; the saver then gets null in place of a
    // dangling pointer.
    QPointer<QWidget> anchor(context);
    net::Response r;
    try {
        // The bearer goes to the own backend only.
        const net::Headers headers = media_auth::mediaAuthHeaders(address);
        auto sending = net::get(address, headers, std::chrono::milliseconds(g_limits.writeMs));
        net::Response answer = co_await std::move(sending);
        r = std::move(answer);
    } catch (...) {
        throw AssistantError(QStringLiteral("Couldn't download the file. Please check your connection."));
    }
    if (r.status != 200)
        throw AssistantError(
            QStringLiteral("That file is no longer on the server. Ask me to make it again."));
    // A bare name, never replacing a file; only documents and images are opened.
    QString name = QFileInfo(file.name).fileName().trimmed();
    // fileName() has already cut off folders, so "../a/report.pdf" is "report.pdf". A name that is
    // still not bare is replaced whole.
    if (!IOBytesFileSaver::isBareFileName(name))
        name = QStringLiteral("file");
    auto saver = bytes_file_saver_io::getBytesFileSaver();
    QString saved;
    // The saver's own error text is kept, as it concerns the local file and not the download.
    try {
        auto saving = saver->save(anchor.data(), r.body, name);
        const QString written = co_await std::move(saving);
        saved = written;
    } catch (const AppError &e) {
        throw AssistantError(e.message());
    }
    co_return saved;
}

QCoro::Task<QList<AiAttachment>> AssistantService::upload(QStringList paths)
{
    // An empty choice sends no request and gives an empty list.
    if (paths.isEmpty())
        co_return {};
    net::Response r;
    try {
        auto headerTask = jsonHeaders(false);
        const net::Headers headers = co_await std::move(headerTask);
        MultipartRequest request("POST", QUrl(path(QStringLiteral("/ai/upload/"))));
        request.headers() = headers;
        // The files go in one request, each under the same field name "file" and with its folder
        // removed from the name.
        for (const QString &p : paths)
            request.addFile(MultipartFile::fromPath(QStringLiteral("file"), p, QFileInfo(p).fileName()));
        auto sending = request.send(std::chrono::milliseconds(g_limits.writeMs));
        net::Response answer = co_await std::move(sending);
        r = std::move(answer);
    } catch (const AppError &e) {
        // The kind is kept so that the caller can tell a time-out, after which the upload may have
        // arrived, from other failures.
        throw AssistantError(
            QStringLiteral("Couldn't upload the file. Please check your connection and try again."), 0, e.kind());
    } catch (...) {
        throw AssistantError(
            QStringLiteral("Couldn't upload the file. Please check your connection and try again."));
    }
    const std::optional<QJsonObject> o = decodeBody(r.body);
    if (!r.isSuccess()) {
        // This endpoint's refusals are read from "error" and not from "detail"; without a text
        // there, the fixed one for the status is used.
        const QJsonValue error = o ? o->value(QStringLiteral("error")) : QJsonValue();
        if (error.isString() && !error.toString().isEmpty())
            throw AssistantError(error.toString(), r.status);
        throw AssistantError(refusalText(r.status, {}), r.status);
    }
    // A success whose body has no readable "files" list gives an empty list, not an error.
    co_return listOf<AiAttachment>(o.value_or(QJsonObject()).value(QStringLiteral("files")),
                                   AiAttachment::fromJson);
}
