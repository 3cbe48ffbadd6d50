/*
 * Turns support-desk calls into HTTP requests and the JSON answers into value types. A call builds
 * its address with url(), waits for the session's headers, sends, and hands the answer to a
 * fromJson reader. GETs and JSON posts accept status 200 alone, while multipart sends accept any
 * 2xx. A failure leaves as an exception through the awaited task, so a caller gets a complete
 * value or a throw, not a half-read one. The field readers in the unnamed namespace set the
 * tolerance: absent or null takes a default, and a wrong type throws in whole() and list() but is
 * passed over in flag() and texts().
 */
#include "features/assistant/support/support_service.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/json.h"
#include "core/net/multipart_request.h"
#include "core/net/net.h"
#include "core/net/query.h"
#include "core/net/record_path.h"
#include "core/send/send_guard.h"
#include "core/services/assistant_service.h"
#include "core/session/auth_service.h"
#include "core/utils/date_utils.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSysInfo>
#include <QTimeZone>
#include <algorithm>

#ifndef NORVANE_APP_VERSION
// Lets appBuild() compile when the build defines no version. A definition from the build must be a
// string literal, because it is pasted into QStringLiteral.
#define NORVANE_APP_VERSION ""
#endif

namespace {

// A value of the wrong type fails the whole read.
class ParseError : public AppError
{
public:
    using AppError::AppError;
};

// Reads a field as text without rejecting it for its type, so a server that switches a code from
// string to number doesn't fail the whole read.
QString text(const QJsonObject &o, const char *key, const QString &fallback = {})
{
    const QJsonValue v = o.value(QLatin1String(key));
    // The fallback covers an absent key and an explicit null. An empty string from the server does
    // not take this path.
    if (v.isUndefined() || v.isNull())
        return fallback;
    if (const std::optional<QString> scalar = aiScalarText(v))
        return *scalar;
    // Reached when aiScalarText yields nothing: an object is kept as compact JSON, so { "a": 1 }
    // is stored as {"a":1}.
    return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
}

// Strict counterpart of text(), used for ids and counts: a quoted number such as "12" throws
// instead of turning into 0, which could pass for a real id or count.
qint64 whole(const QJsonObject &o, const char *key, qint64 fallback = 0)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return fallback;
    if (!v.isDouble())
        throw ParseError(QStringLiteral("%1 is not a number").arg(QLatin1String(key)));
    // The value passes through a double, which is exact for integers up to 2^53, and the cast cuts
    // towards zero: 3.7 becomes 3.
    return qint64(v.toDouble());
}

// Only a JSON true counts. Absent, null, 1 and "true" all give false, and nothing throws.
bool flag(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isBool() && v.toBool();
}

// Server text as a moment: with "Z" or an offset as written; a wall-clock time without one, or a
// date alone (its midnight), is India time. Invalid for blank or unreadable text.

// The moment in India time; none when blank or unreadable.
std::optional<QDateTime> time(const QJsonObject &o, const char *key)
{
    // An absent field arrives here as blank text, so it ends as nullopt like an unreadable one,
    // and a bad time doesn't fail the read of its ticket.
    const QDateTime at = date_utils::parseMoment(text(o, key));
    if (!at.isValid())
        return std::nullopt;
    return date_utils::toIst(at);
}

// Builds a list by running read on each object in the array, keeping the server's order. T can't
// be deduced from the arguments, so callers name it. If read throws for one element, the whole
// list is lost with it.
template <typename T, typename Read>
QList<T> list(const QJsonObject &o, const char *key, Read read)
{
    const QJsonValue v = o.value(QLatin1String(key));
    QList<T> out;
    if (v.isUndefined() || v.isNull())
        return out;
    // Absent and null have already returned an empty list, so what throws here is a value that is
    // present but of another type.
    if (!v.isArray())
        throw ParseError(QStringLiteral("%1 is not a list").arg(QLatin1String(key)));
    for (const QJsonValue &e : v.toArray()) {
        // Elements that aren't objects are skipped, so the result can be shorter than the array:
        // [{...}, null, {...}] gives two entries.
        if (e.isObject())
            out.append(read(e.toObject()));
    }
    return out;
}

QList<SupportOption> options(const QJsonObject &o, const char *key)
{
    return list<SupportOption>(o, key, [](const QJsonObject &e) {
        return SupportOption{text(e, "value"), text(e, "label")};
    });
}

// More lenient than list(): toArray() gives an empty array for any other type, so a malformed
// field reads as no entries. Numbers are turned into text, 5 becoming "5".
QStringList texts(const QJsonObject &o, const char *key)
{
    QStringList out;
    for (const QJsonValue &v : o.value(QLatin1String(key)).toArray())
        out.append(v.isString() ? v.toString() : QString::number(v.toDouble()));
    return out;
}

// The path is appended as it stands, so it must come without a leading slash and with its own
// trailing one, as in "tickets/".
QString url(const QString &path)
{
    return ApiConfig::api(QStringLiteral("/support/") + path);
}

// Multipart senders pass false, because their content type has to name the boundary and a JSON
// type here would contradict the body.
QCoro::Task<net::Headers> bearer(bool json)
{
    auto auth = AuthService::requireAuthHeaders();
    net::Headers h = co_await std::move(auth);
    if (json)
        h.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    co_return h;
}

// Guards the step after a good status: an empty body, broken JSON or a top-level array throws, so
// the fromJson readers always start from a real object.
QJsonObject objectOf(const QByteArray &body)
{
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        throw AppError(QStringLiteral("The server's answer could not be read."));
    return doc.object();
}

// Address and action are taken by value because the coroutine uses them after suspending, when a
// caller's temporaries may be gone.
QCoro::Task<QJsonObject> getJson(QString address, QString action)
{
    auto headerTask = bearer(false);
    const net::Headers headers = co_await std::move(headerTask);
    auto sending = net::get(address, headers);
    const net::Response r = co_await std::move(sending);
    // The status travels in the exception beside the text, so a caller can tell a 404 from a 500
    // without parsing words.
    if (r.status != 200)
        throw AppError(SupportService::failText(r.status, r.body, action), r.status);
    co_return objectOf(r.body);
}

// An absent body and an empty object are different requests: nullopt sends neither a body nor a
// JSON content type, while {} sends both.
QCoro::Task<QJsonObject> postJson(QString address, std::optional<QJsonObject> body, QString action)
{
    // Tests whether a body was given, not whether it has any fields.
    auto headerTask = bearer(bool(body));
    const net::Headers headers = co_await std::move(headerTask);
    std::optional<QByteArray> bytes;
    if (body)
        bytes = QJsonDocument(*body).toJson(QJsonDocument::Compact);
    auto sending = net::post(address, headers, bytes);
    const net::Response r = co_await std::move(sending);
    if (r.status != 200)
        throw AppError(SupportService::failText(r.status, r.body, action), r.status);
    co_return objectOf(r.body);
}

// A write whose answer is the ticket as it now stands.
QCoro::Task<SupportTicket> postTicket(QString address, std::optional<QJsonObject> body, QString action)
{
    auto posting = postJson(std::move(address), std::move(body), std::move(action));
    const QJsonObject o = co_await std::move(posting);
    co_return SupportTicket::fromJson(o);
}

// Sends a form with files and reads the answer as a ticket. An empty idempotencyKey means that no
// key header is sent.
QCoro::Task<SupportTicket> sendMultipart(QString address, QList<QPair<QString, QString>> fields,
                                         QList<SupportFile> files, QString idempotencyKey = {})
{
    auto headerTask = bearer(false);
    const net::Headers headers = co_await std::move(headerTask);
    MultipartRequest request("POST", QUrl(address));
    // This assigns the whole header set, so it has to come before the key is inserted; the other
    // way round the key would be wiped.
    request.headers() = headers;
    if (!idempotencyKey.isEmpty())
        request.headers().insert(QString::fromLatin1(send::kKeyHeader), idempotencyKey);
    for (const auto &[name, value] : fields)
        request.addField(name, value);
    // All files share one field name, whatever their type, and the server receives them as
    // repeated parts. A file without a name takes the last part of its path: "/tmp/a.png" is sent
    // as "a.png".
    for (const SupportFile &f : files)
        request.addFile(MultipartFile::fromPath(QStringLiteral("screenshots"), f.path,
                                                f.name.isEmpty() ? QFileInfo(f.path).fileName() : f.name));
    auto sending = request.send();
    const net::Response r = co_await std::move(sending);
    // Wider than the check in postJson(), so a 201 for a newly created ticket also counts as
    // success.
    if (r.status < 200 || r.status >= 300)
        throw AppError(SupportService::failText(r.status, r.body, QStringLiteral("Sending")), r.status);
    co_return SupportTicket::fromJson(objectOf(r.body));
}

} // namespace

SupportAttachment SupportAttachment::fromJson(const QJsonObject &o)
{
    SupportAttachment a;
    a.originalName = text(o, "original_name");
    a.size = whole(o, "size");
    a.url = text(o, "url");
    a.kind = text(o, "kind", QStringLiteral("other"));
    a.isImage = flag(o, "is_image");
    return a;
}

// Sizes use steps of 1024. Bytes are shown exactly, kilobytes rounded to whole numbers, megabytes
// with one decimal: 1000 gives "1000 B", 1536 gives "2 KB" and 2621440 gives "2.5 MB".
QString SupportAttachment::prettySize() const
{
    if (size >= 1048576)
        return QStringLiteral("%1 MB").arg(double(size) / 1048576.0, 0, 'f', 1);
    if (size < 1024)
        return QStringLiteral("%1 B").arg(size);
    return QStringLiteral("%1 KB").arg(qRound64(double(size) / 1024.0));
}

// Attachments and reactions are read strictly through list() and whole(), so one malformed count
// fails this message and the ticket that holds it.
SupportMessage SupportMessage::fromJson(const QJsonObject &o)
{
    SupportMessage m;
    m.id = whole(o, "id");
    m.authorName = text(o, "author_name");
    m.isSupportReply = flag(o, "is_support_reply");
    m.body = text(o, "body");
    m.createdAt = time(o, "created_at");
    m.attachments = list<SupportAttachment>(o, "attachments", SupportAttachment::fromJson);
    m.reactions = list<MessageReaction>(o, "reactions", [](const QJsonObject &e) {
        return MessageReaction{text(e, "emoji"), int(whole(e, "count")), flag(e, "mine")};
    });
    m.isNew = flag(o, "is_new");
    return m;
}

// One reader serves list rows, the detail view, the answers to writes and the similar tickets of a
// triage. A field that an answer leaves out takes its default, so an empty messages list may mean
// only that the answer carried none.
SupportTicket SupportTicket::fromJson(const QJsonObject &o)
{
    SupportTicket t;
    t.id = whole(o, "id");
    t.code = text(o, "code");
    t.subject = text(o, "subject");
    t.category = text(o, "category");
    t.categoryDisplay = text(o, "category_display");
    t.status = text(o, "status");
    t.statusDisplay = text(o, "status_display");
    // Absent or null priority becomes "normal", so code comparing priorities has a value to work
    // with.
    t.priority = text(o, "priority", QStringLiteral("normal"));
    t.priorityDisplay = text(o, "priority_display");
    t.isOverdue = flag(o, "is_overdue");
    t.platformDisplay = text(o, "platform_display");
    t.appBuild = text(o, "app_build");
    t.raisedByName = text(o, "raised_by_name");
    t.createdAt = time(o, "created_at");
    t.lastActivityAt = time(o, "last_activity_at");
    t.messageCount = int(whole(o, "message_count"));
    t.lastMessage = text(o, "last_message");
    t.resolvedByName = text(o, "resolved_by_name");
    t.unreadCount = int(whole(o, "unread_count"));
    // Here 0 stands for absent as well, and so it does for the rating below.
    t.firstUnreadId = whole(o, "first_unread_id");
    t.rating = int(whole(o, "rating"));
    t.messages = list<SupportMessage>(o, "messages", SupportMessage::fromJson);
    return t;
}

SupportMeta SupportMeta::fromJson(const QJsonObject &o)
{
    SupportMeta m;
    m.canManage = flag(o, "can_manage");
    m.categories = options(o, "categories");
    m.statuses = options(o, "statuses");
    m.priorities = options(o, "priorities");
    m.portals = options(o, "portals");
    m.platforms = options(o, "platforms");
    // The keys are the server's own and aren't checked against the statuses list. Anything but an
    // object leaves the map empty.
    const QJsonObject counts = o.value(QStringLiteral("counts")).toObject();
    // Each value goes back through whole(), so null counts as 0 and a quoted number fails the
    // entire meta read.
    for (auto it = counts.begin(); it != counts.end(); ++it)
        m.counts.insert(it.key(), int(whole(counts, it.key().toUtf8().constData())));
    m.unreadTickets = int(whole(o, "unread_tickets"));
    m.reactions = texts(o, "reactions");
    m.quickReplies = texts(o, "quick_replies");
    m.aiEnabled = flag(o, "ai_enabled");
    // The limits 10 and 25 apply only when the server sends none; an explicit 0 stays 0.
    m.maxFiles = int(whole(o, "max_files", 10));
    m.maxFileMb = int(whole(o, "max_file_mb", 25));
    return m;
}

// Returns a changed copy and leaves this object as it was; everything except canManage is carried
// over.
SupportMeta SupportMeta::copyWith(bool manage) const
{
    SupportMeta m = *this;
    m.canManage = manage;
    return m;
}

// The server's set wins whenever it has entries. An absent list and an empty one look the same
// here, and both give the built-in set.
QStringList SupportMeta::reactionSet() const
{
    if (!reactions.isEmpty())
        return reactions;
    // The heart is U+2764 followed by U+FE0F, the selector that asks for the emoji form; without
    // it many fonts draw a plain text glyph. Both code points must stay together as one entry.
    return {QStringLiteral("👍"), QStringLiteral("🙏"), QStringLiteral("🎉"), QStringLiteral("🔥"),
            QString(QChar(0x2764)) + QChar(0xFE0F), QStringLiteral("😂"), QStringLiteral("😮"),
            QStringLiteral("😢"), QStringLiteral("👀"), QStringLiteral("✅")};
}

// Trimming selfHelp makes a whitespace-only answer empty, so a plain isEmpty() tells whether there
// is advice to show.
SupportTriage SupportTriage::fromJson(const QJsonObject &o)
{
    SupportTriage t;
    t.category = text(o, "category");
    t.selfHelp = text(o, "self_help").trimmed();
    t.confidence = int(whole(o, "confidence"));
    t.similar = list<SupportTicket>(o, "similar", SupportTicket::fromJson);
    return t;
}

// Prefers the server's own "detail" over a generic line. A body of {"detail":"Ticket is closed"}
// gives "Ticket is closed", while an HTML error page with status 502 gives "Loading ticket failed
// (502)". It doesn't throw on an unreadable body.
QString SupportService::failText(int status, const QByteArray &body, const QString &action)
{
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &err);
    if (err.error == QJsonParseError::NoError && doc.isObject()) {
        const QJsonValue d = doc.object().value(QStringLiteral("detail"));
        QString detail;
        if (d.isString())
            detail = d.toString();
        else if (d.isDouble() || d.isBool() || d.isArray() || d.isObject())
            detail = d.isDouble() ? QString::number(d.toDouble())
                     : d.isBool() ? (d.toBool() ? QStringLiteral("true") : QStringLiteral("false"))
                                  : QString::fromUtf8(d.isArray() ? QJsonDocument(d.toArray()).toJson(QJsonDocument::Compact)
                                                                  : QJsonDocument(d.toObject()).toJson(QJsonDocument::Compact));
        // A null, missing or empty detail falls through to the generic line, so the message isn't
        // blank.
        if (!detail.isEmpty())
            return detail;
    }
    return QStringLiteral("%1 failed (%2)").arg(action).arg(status);
}

// Filters that are off are left out rather than sent empty. With status "unresolved", mineOnly set
// and search " wifi ", the query holds status=unresolved, mine=1 and q=wifi, in that order.
QString SupportService::listPath(const QString &status, const QString &category,
                                 const QString &priority, bool mineOnly, const QString &search)
{
    net::QueryParts q;
    if (!status.isEmpty())
        q.append({QStringLiteral("status"), status});
    if (!category.isEmpty())
        q.append({QStringLiteral("category"), category});
    if (!priority.isEmpty())
        q.append({QStringLiteral("priority"), priority});
    if (mineOnly)
        q.append({QStringLiteral("mine"), QStringLiteral("1")});
    // Trimmed for the test and for the value, so a search of spaces alone doesn't filter.
    if (!search.trimmed().isEmpty())
        q.append({QStringLiteral("q"), search.trimmed()});
    return net::withQuery(url(QStringLiteral("tickets/")), q);
}

QString SupportService::platformName()
{
    const QString type = QSysInfo::productType();
    return type.isEmpty() ? QSysInfo::kernelType() : type;
}

// The version set on the running application wins; the compiled-in macro serves only when none was
// set.
QString SupportService::appBuild()
{
    const QString v = QCoreApplication::applicationVersion();
    return v.isEmpty() ? QStringLiteral(NORVANE_APP_VERSION) : v;
}

QCoro::Task<SupportList> SupportService::list(QString status, QString category, QString priority,
                                              bool mineOnly, QString search)
{
    auto loading = getJson(listPath(status, category, priority, mineOnly, search),
                           QStringLiteral("Loading tickets"));
    const QJsonObject o = co_await std::move(loading);
    SupportList out;
    out.canManage = flag(o, "can_manage");
    // The leading :: is needed: inside this class, plain list would find SupportService::list and
    // hide the template helper.
    out.tickets = ::list<SupportTicket>(o, "results", SupportTicket::fromJson);
    co_return out;
}

QCoro::Task<SupportMeta> SupportService::meta()
{
    auto loading = getJson(url(QStringLiteral("meta/")), QStringLiteral("Loading support info"));
    const QJsonObject o = co_await std::move(loading);
    co_return SupportMeta::fromJson(o);
}

// The peek query is added after the finished path, so it must stay last in the address.
QCoro::Task<SupportTicket> SupportService::detail(qint64 id, bool peek)
{
    auto loading = getJson(url(net::recordPath(QStringLiteral("tickets/"), id, QStringLiteral("/"))) +
                               (peek ? QStringLiteral("?peek=1") : QString()),
                           QStringLiteral("Loading ticket"));
    const QJsonObject o = co_await std::move(loading);
    co_return SupportTicket::fromJson(o);
}

// Platform and build are filled in here, so callers supply only what the user entered plus the
// portal.
QCoro::Task<SupportTicket> SupportService::create(QString subject, QString body, QString category,
                                                  QString portal, QList<SupportFile> files)
{
    auto sending = sendMultipart(url(QStringLiteral("tickets/")),
                                 {{QStringLiteral("subject"), subject},
                                  {QStringLiteral("body"), body},
                                  {QStringLiteral("category"), category},
                                  {QStringLiteral("portal"), portal},
                                  {QStringLiteral("platform"), platformName()},
                                  {QStringLiteral("app_build"), appBuild()}},
                                 files);
    SupportTicket t = co_await std::move(sending);
    co_return t;
}

// For a repeated send to be recognised as the same reply, the caller must pass the same key again;
// a fresh key makes it a new one.
QCoro::Task<SupportTicket> SupportService::reply(qint64 id, QString body, QList<SupportFile> files,
                                                 QString idempotencyKey)
{
    auto sending = sendMultipart(url(net::recordPath(QStringLiteral("tickets/"), id, QStringLiteral("/reply/"))),
                                 {{QStringLiteral("body"), body}}, files, idempotencyKey);
    SupportTicket t = co_await std::move(sending);
    co_return t;
}

QCoro::Task<SupportTriage> SupportService::triage(QString subject, QString body, QString portal)
{
    auto posting = postJson(url(QStringLiteral("triage/")),
                            QJsonObject{{QStringLiteral("subject"), subject},
                                        {QStringLiteral("body"), body},
                                        {QStringLiteral("portal"), portal}},
                            QStringLiteral("Asking the assistant"));
    const QJsonObject o = co_await std::move(posting);
    co_return SupportTriage::fromJson(o);
}

// The kind becomes a segment of the path, so it must be a name the server has a route for.
QCoro::Task<QString> SupportService::ticketAi(qint64 id, QString kind)
{
    auto posting = postJson(url(net::recordPath(QStringLiteral("tickets/"), id, QStringLiteral("/ai/%1/").arg(kind))),
                            QJsonObject{{QStringLiteral("hint"), QString()}},
                            QStringLiteral("Asking the assistant"));
    const QJsonObject o = co_await std::move(posting);
    // An answer without "text" gives an empty string, not an error, so callers need to handle an
    // empty result.
    co_return text(o, "text").trimmed();
}

QCoro::Task<SupportTicket> SupportService::rate(qint64 id, int stars, QString comment)
{
    auto posting = postTicket(url(net::recordPath(QStringLiteral("tickets/"), id, QStringLiteral("/rate/"))),
                              QJsonObject{{QStringLiteral("rating"), stars},
                                          {QStringLiteral("comment"), comment}},
                              QStringLiteral("Saving"));
    SupportTicket t = co_await std::move(posting);
    co_return t;
}

// Addressed by the message's id, not the ticket's, yet the answer is read as the whole ticket.
QCoro::Task<SupportTicket> SupportService::react(qint64 messageId, QString emoji)
{
    auto posting = postTicket(url(net::recordPath(QStringLiteral("messages/"), messageId, QStringLiteral("/react/"))),
                              QJsonObject{{QStringLiteral("emoji"), emoji}}, QStringLiteral("Saving"));
    SupportTicket t = co_await std::move(posting);
    co_return t;
}

QCoro::Task<SupportTicket> SupportService::setPriority(qint64 id, QString priority)
{
    auto posting = postTicket(url(net::recordPath(QStringLiteral("tickets/"), id, QStringLiteral("/priority/"))),
                              QJsonObject{{QStringLiteral("priority"), priority}},
                              QStringLiteral("Saving"));
    SupportTicket t = co_await std::move(posting);
    co_return t;
}

// The path alone carries the choice, /resolve/ for true and /reopen/ for false, which is why no
// body is sent.
QCoro::Task<SupportTicket> SupportService::setStatus(qint64 id, bool resolved)
{
    auto posting = postTicket(url(net::recordPath(QStringLiteral("tickets/"), id,
                                                  resolved ? QStringLiteral("/resolve/")
                                                           : QStringLiteral("/reopen/"))),
                              std::nullopt, QStringLiteral("Saving"));
    SupportTicket t = co_await std::move(posting);
    co_return t;
}
