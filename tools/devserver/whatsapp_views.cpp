/*
 * Answers the WhatsApp inbox calls of the development backend from the record store, with no state
 * of its own between requests. Chats are records in kThreads and messages are separate records in
 * kMessages, tied to a chat by the same phone text. The read handlers inbox() and thread() join
 * these with the lead, people and label records at request time, so a chat holds ids and the names
 * are looked up afresh. Most write handlers find the chat by phone, refuse bad input before
 * touching the store, change a copy of one nested field and write that field back through
 * updated().
 */
#include "whatsapp_views.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>
#include <algorithm>

namespace norvane::devserver::whatsapp {

namespace {

// One record per chat. A record with an empty phone is not a chat but the starting shape thread()
// answers for a number without one.
const QString kThreads = QStringLiteral("wa_threads");
const QString kMessages = QStringLiteral("wa_threads_messages");
// Only the first record is read; inbox() uses it as the base of its answer.
const QString kMeta = QStringLiteral("wa_inbox_meta");
const QString kLabels = QStringLiteral("wa_labels"); // kept by the bots area's label tools

// A chat's labels as the label records read now (a renamed one renamed, a deleted one gone).
QJsonArray labelsOf(const RecordStore &store, const QJsonArray &held)
{
    // An entry may be a bare id or an object with an id, so both forms resolve to the same label
    // record. With [3, {"id": 5}] and label 5 deleted, only the record of label 3 comes back.
    QJsonArray out;
    for (const QJsonValue &h : held) {
        const qint64 id = h.isObject() ? h.toObject().value(QLatin1String("id")).toInteger() : h.toInteger();
        if (const std::optional<QJsonObject> label = store.find(kLabels, id))
            out.append(*label);
    }
    return out;
}

// The key differs by caller ("error", "detail" or "error_text"), so a new refusal should use the
// key its handler's other refusals use.
stub::Response refuse(int status, const QString &key, const QString &text)
{
    return stub::Response::json(status, QJsonObject{{key, text}});
}

// UTC text, the same form utc() produces, so stored times compare with converted ones.
QString nowText()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}

std::optional<QJsonObject> threadOf(const RecordStore &store, const QString &phone)
{
    // Without this check an empty phone would match the new-chat record, and a write handler would
    // then change that shared starting shape.
    if (phone.isEmpty())
        return std::nullopt;
    for (const QJsonValue &v : store.all(kThreads))
        if (v.toObject().value(QLatin1String("phone")).toString() == phone)
            return v.toObject();
    return std::nullopt;
}

// Gives 0 when the id is missing or not a number, which the next-id loops rely on: such an entry
// never raises the maximum.
qint64 idOf(const QJsonObject &o)
{
    return o.value(QLatin1String("id")).toInteger();
}

// An empty object means no such person; callers test for that or let the missing fields fall back.
QJsonObject personNamed(const RecordStore &store, const QString &username)
{
    for (const QJsonValue &v : store.all(QStringLiteral("people")))
        if (v.toObject().value(QLatin1String("username")).toString() == username)
            return v.toObject();
    return {};
}

QString nameOfId(const RecordStore &store, const QJsonValue &id)
{
    // An unassigned chat holds null or nothing here, which gives an empty name instead of a lookup
    // of id 0.
    if (!id.isDouble())
        return QString();
    const std::optional<QJsonObject> p = store.find(QStringLiteral("people"), id.toInteger());
    return p ? p->value(QLatin1String("full_name")).toString() : QString();
}

// The lead a chat names, as the lead records read now.
std::optional<QJsonObject> leadOf(const RecordStore &store, const QJsonObject &thread)
{
    // The chat keeps just the id. A null id or one whose lead record is gone both count as "no
    // lead", which is also what lets convert() run again for such a chat.
    const QJsonValue id = thread.value(QLatin1String("lead_id"));
    return id.isDouble() ? store.find(QStringLiteral("leads"), id.toInteger()) : std::nullopt;
}

// The key picks which person field of the lead to read, "assigned_to" or "assigned_tl"; both hold
// an object with a username. A username without a person record is shown as it stands.
QString ownerName(const RecordStore &store, const QJsonObject &lead, const char *key)
{
    const QString username = lead.value(QLatin1String(key)).toObject().value(QLatin1String("username")).toString();
    const QJsonObject p = personNamed(store, username);
    return p.isEmpty() ? username : p.value(QLatin1String("full_name")).toString();
}

// The order matters to inbox(), which takes the last entry as the chat's newest message.
QList<QJsonObject> messagesOf(const RecordStore &store, const QString &phone)
{
    QList<QJsonObject> out;
    for (const QJsonValue &v : store.all(kMessages))
        if (v.toObject().value(QLatin1String("phone")).toString() == phone)
            out.append(v.toObject());
    return out; // in the order they were written
}

// Brings stored times to one UTC form. Text without an offset is parsed as local time, so it is
// read again at a fixed offset of 19800 seconds (+05:30), whatever zone the server runs in:
// 10:00:00 becomes 04:30:00Z. Text with an offset keeps its own, and text that does not parse
// comes back unchanged.
QString utc(const QString &ts)
{
    QDateTime t = QDateTime::fromString(ts, Qt::ISODate);
    if (t.isValid() && t.timeSpec() == Qt::LocalTime)
        t = QDateTime(t.date(), t.time(), QTimeZone(19800));
    return t.isValid() ? t.toUTC().toString(Qt::ISODate) : ts;
}

// Ends a successful chat write. Callers pass only the top-level fields they changed, and a nested
// field such as "team" must be passed whole, built from the copy they read.
stub::Response updated(const ViewContext &c, const QJsonObject &thread, const QJsonObject &changes,
                       const QJsonValue &answer)
{
    c.store.update(kThreads, idOf(thread), changes);
    return stub::Response::json(c.status, answer);
}

} // namespace

// Builds one row per chat from its record, its last message and its lead, sorts the rows newest
// first and adds them to the inbox's meta record.
stub::Response inbox(const ViewContext &c)
{
    QList<QJsonObject> conversations;
    for (const QJsonValue &v : c.store.all(kThreads)) {
        const QJsonObject t = v.toObject();
        const QString phone = t.value(QLatin1String("phone")).toString();
        // Leaves out the new-chat record.
        if (phone.isEmpty())
            continue;
        const QList<QJsonObject> messages = messagesOf(c.store, phone);
        // A chat without messages gets an empty object, so its text, status and time below come
        // out empty and it is not awaiting a reply.
        const QJsonObject last = messages.isEmpty() ? QJsonObject() : messages.last();
        const QJsonObject team = t.value(QLatin1String("team")).toObject();
        // A media message without a caption would show a blank line, so its type stands in for the
        // text: "IMAGE" shows as "image".
        QString text = last.value(QLatin1String("message")).toString();
        if (text.isEmpty() && !last.value(QLatin1String("media_type")).toString().isEmpty())
            text = last.value(QLatin1String("media_type")).toString().toLower();
        // Awaiting a reply is worked out from the last message's direction, not stored, so any
        // outgoing message clears it. Labels and the assignee's name are resolved from ids here as
        // well; a chat without a team object gives empty values.
        QJsonObject row{{QStringLiteral("phone"), phone},
                        {QStringLiteral("display_name"), t.value(QLatin1String("display_name")).toString()},
                        {QStringLiteral("profile_name"), t.value(QLatin1String("profile_name")).toString()},
                        {QStringLiteral("last_message"), text},
                        {QStringLiteral("last_direction"), last.value(QLatin1String("direction")).toString()},
                        {QStringLiteral("last_status"), last.value(QLatin1String("status")).toString()},
                        {QStringLiteral("last_by_bot"), last.value(QLatin1String("by_bot")).toBool()},
                        {QStringLiteral("last_time"), utc(last.value(QLatin1String("ts")).toString())},
                        {QStringLiteral("last_ts"), utc(last.value(QLatin1String("ts")).toString())},
                        {QStringLiteral("unread"), t.value(QLatin1String("unread")).toInt()},
                        {QStringLiteral("awaiting_reply"), last.value(QLatin1String("direction")) == QJsonValue("IN")},
                        {QStringLiteral("opted_out"), t.value(QLatin1String("opt_out")).toObject().value(QLatin1String("opted_out")).toBool()},
                        {QStringLiteral("labels"), labelsOf(c.store, team.value(QLatin1String("labels")).toArray())},
                        {QStringLiteral("assigned_to"), team.value(QLatin1String("assigned_to"))},
                        {QStringLiteral("assigned_to_name"), nameOfId(c.store, team.value(QLatin1String("assigned_to")))},
                        {QStringLiteral("status"), team.value(QLatin1String("status")).toString()}};
        // The owner keys are present only on rows with a lead; the other rows carry is_lead false
        // and null name and status.
        if (const std::optional<QJsonObject> lead = leadOf(c.store, t)) {
            row.insert(QStringLiteral("is_lead"), true);
            row.insert(QStringLiteral("lead_name"), lead->value(QLatin1String("name")));
            row.insert(QStringLiteral("lead_status"), lead->value(QLatin1String("status")));
            row.insert(QStringLiteral("lead_owner"), ownerName(c.store, *lead, "assigned_to"));
            row.insert(QStringLiteral("lead_owner_id"), lead->value(QLatin1String("assigned_to")).toObject().value(QLatin1String("id")));
        } else {
            row.insert(QStringLiteral("is_lead"), false);
            row.insert(QStringLiteral("lead_name"), QJsonValue::Null);
            row.insert(QStringLiteral("lead_status"), QJsonValue::Null);
        }
        // Bot and ad details are copied only when the chat has them, so a missing key tells the
        // client there are none.
        if (t.contains(QLatin1String("bot")))
            row.insert(QStringLiteral("bot"), t.value(QLatin1String("bot")));
        if (t.contains(QLatin1String("ad_source")))
            row.insert(QStringLiteral("ad"), t.value(QLatin1String("ad_source")));
        conversations.append(row);
    }
    // Comparing text works because utc() gave the times one fixed-width UTC form, in which later
    // times are also greater as text. Chats without messages have an empty time and fall to the
    // end, and the stable sort keeps store order for equal times.
    std::stable_sort(conversations.begin(), conversations.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value(QLatin1String("last_ts")).toString() > b.value(QLatin1String("last_ts")).toString();
    });
    const QJsonArray metas = c.store.all(kMeta);
    QJsonObject answer = metas.isEmpty() ? QJsonObject() : metas.first().toObject();
    // The record's id belongs to the store, not to the answer. The managers list is likewise taken
    // out below while it is being checked, so it is not sent to the client.
    answer.remove(QStringLiteral("id"));
    // The inbox's managers (the bots, automation, insights and ads tools are theirs) get
    // every tool; anyone else the inbox's own rights.
    if (answer.take(QStringLiteral("managers")).toArray().contains(QJsonValue(c.creator)))
        for (const char *right : {"can_manage_bot", "can_automate", "can_insights", "can_ads", "can_assign"})
            answer.insert(QLatin1String(right), true);
    // Every label on record, for choosing from, whereas a row's labels are just those on that
    // chat.
    answer.insert(QStringLiteral("labels"), c.store.all(kLabels));
    QJsonArray rows;
    for (const QJsonObject &r : conversations)
        rows.append(r);
    answer.insert(QStringLiteral("conversations"), rows);
    // The id of the person making the request, which the client can compare with a row's
    // assigned_to. The key is left out when there is no person record, since inserting an
    // undefined value adds nothing.
    answer.insert(QStringLiteral("me"), personNamed(c.store, c.creator).value(QLatin1String("id")));
    return stub::Response::json(c.status, answer);
}

// Answers one chat with its messages, lead and team, and marks it read. All edits go to the copy
// t; the only thing written to the store is the unread count.
stub::Response thread(const ViewContext &c)
{
    const QString phone = c.request.query.queryItemValue(QStringLiteral("phone"));
    QJsonObject t;
    // An unknown or empty phone is not refused: the answer is then built on the new-chat record,
    // so the client can open a chat that does not exist yet.
    if (const std::optional<QJsonObject> found = threadOf(c.store, phone))
        t = *found;
    else
        for (const QJsonValue &v : c.store.all(kThreads))
            if (v.toObject().value(QLatin1String("phone")).toString().isEmpty())
                t = v.toObject(); // a new chat
    // Has to run before lead_id and lead_since are removed from t further down. "since" is the
    // chat's own lead_since when that is text; convert() sets it to null, so a converted chat
    // shows the lead's creation time instead.
    if (const std::optional<QJsonObject> lead = leadOf(c.store, t))
        t.insert(QStringLiteral("lead"),
                 QJsonObject{{QStringLiteral("id"), lead->value(QLatin1String("id"))},
                             {QStringLiteral("name"), lead->value(QLatin1String("name"))},
                             {QStringLiteral("status"), lead->value(QLatin1String("status"))},
                             {QStringLiteral("products"), lead->value(QLatin1String("products"))},
                             {QStringLiteral("owner"), ownerName(c.store, *lead, "assigned_to")},
                             {QStringLiteral("tl"), ownerName(c.store, *lead, "assigned_tl")},
                             {QStringLiteral("since"), t.value(QLatin1String("lead_since")).isString()
                                                           ? t.value(QLatin1String("lead_since"))
                                                           : lead->value(QLatin1String("created_at"))}});
    QJsonObject team = t.value(QLatin1String("team")).toObject();
    // A chat without team data stays without it, rather than getting an object with nothing but an
    // empty name and label list.
    if (!team.isEmpty()) {
        team.insert(QStringLiteral("assigned_to_name"), nameOfId(c.store, team.value(QLatin1String("assigned_to"))));
        team.insert(QStringLiteral("labels"), labelsOf(c.store, team.value(QLatin1String("labels")).toArray()));
        t.insert(QStringLiteral("team"), team);
    }
    // Lets the client fetch only what is new: after_id=12 returns messages 13 and up. A missing or
    // non-numeric value reads as 0, which returns them all.
    const qint64 after = c.request.query.queryItemValue(QStringLiteral("after_id")).toLongLong();
    QJsonArray messages;
    for (QJsonObject m : messagesOf(c.store, phone)) {
        if (after > 0 && idOf(m) <= after)
            continue;
        // The phone is the link to the chat and the same on every message here, so it is not
        // repeated.
        m.remove(QStringLiteral("phone"));
        messages.append(m);
    }
    // Store keys and list-only fields, which are dropped last because the steps above still read
    // lead_id and lead_since.
    for (const char *key : {"id", "phone", "lead_id", "lead_since", "unread", "display_name"})
        t.remove(QLatin1String(key));
    t.insert(QStringLiteral("messages"), messages);
    t.insert(QStringLiteral("labels"), c.store.all(kLabels)); // the labels a chat may take
    // The chat is looked up again because t may be the new-chat record, which must not be written,
    // and has lost its id by now. Writing only when the count is above 0 spares a store write on
    // repeated fetches.
    if (const std::optional<QJsonObject> found = threadOf(c.store, phone); found && found->value(QLatin1String("unread")).toInt() > 0)
        c.store.update(kThreads, idOf(*found), QJsonObject{{QStringLiteral("unread"), 0}});
    return stub::Response::json(c.status, t);
}

// Adds an entry to the chat's own "scheduled" list. It writes no message record, so the entry does
// not show among the chat's messages.
stub::Response schedule(const ViewContext &c)
{
    const QJsonObject body = c.request.json().toObject();
    const std::optional<QJsonObject> t = threadOf(c.store, body.value(QLatin1String("phone")).toString());
    const QString text = body.value(QLatin1String("text")).toString().trimmed();
    const QDateTime at = QDateTime::fromString(body.value(QLatin1String("send_at")).toString(), Qt::ISODateWithMs);
    if (!t)
        return refuse(404, QStringLiteral("error"), QStringLiteral("No chat with that number"));
    // Text of blanks only was trimmed to nothing and is refused too. The comparison is between
    // instants, so send_at may carry any offset; a time equal to now is already too late.
    if (text.isEmpty() || !at.isValid() || at <= QDateTime::currentDateTimeUtc())
        return refuse(400, QStringLiteral("error"), QStringLiteral("Pick a message and a time in the future"));
    // Ids must be unique across all chats, since cancelScheduled() gets an id and no phone. With
    // entries 3 and 7 in different chats the next is 8; with none it is 1.
    qint64 next = 1;
    for (const QJsonValue &v : c.store.all(kThreads))
        for (const QJsonValue &s : v.toObject().value(QLatin1String("scheduled")).toArray())
            next = std::max(next, idOf(s.toObject()) + 1);
    QJsonArray scheduled = t->value(QLatin1String("scheduled")).toArray();
    // The preview keeps the first 36 characters of the trimmed text, and the time is stored in
    // UTC.
    scheduled.append(QJsonObject{{QStringLiteral("id"), next},
                                 {QStringLiteral("preview"), text.left(36)},
                                 {QStringLiteral("send_at"), at.toUTC().toString(Qt::ISODate)}});
    return updated(c, *t, QJsonObject{{QStringLiteral("scheduled"), scheduled}}, QJsonObject{{QStringLiteral("id"), next}});
}

// The request names no chat, so every chat's list is searched and the first entry with the id is
// removed.
stub::Response cancelScheduled(const ViewContext &c)
{
    const qint64 id = c.ids.value(0);
    for (const QJsonValue &v : c.store.all(kThreads)) {
        const QJsonObject t = v.toObject();
        QJsonArray scheduled = t.value(QLatin1String("scheduled")).toArray();
        for (qsizetype i = 0; i < scheduled.size(); ++i) {
            if (idOf(scheduled.at(i).toObject()) != id)
                continue;
            // Removal shifts the later entries down, which does no harm because the method returns
            // at once instead of going on with i.
            scheduled.removeAt(i);
            return updated(c, t, QJsonObject{{QStringLiteral("scheduled"), scheduled}}, QJsonObject{{QStringLiteral("ok"), true}});
        }
    }
    return refuse(404, QStringLiteral("error"), QStringLiteral("Nothing scheduled with that id"));
}

// Sets the flag inbox() shows as opted_out, and leaves the other fields of the opt_out object
// alone.
stub::Response optOut(const ViewContext &c)
{
    const QJsonObject body = c.request.json().toObject();
    const std::optional<QJsonObject> t = threadOf(c.store, body.value(QLatin1String("phone")).toString());
    const QString action = body.value(QLatin1String("action")).toString();
    if (!t)
        return refuse(404, QStringLiteral("error"), QStringLiteral("No chat with that number"));
    // Anything but the two exact words is refused; otherwise a misspelt action would count as "in"
    // below and opt the chat back in.
    if (action != QLatin1String("out") && action != QLatin1String("in"))
        return refuse(400, QStringLiteral("error"), QStringLiteral("The action is out or in"));
    QJsonObject opt = t->value(QLatin1String("opt_out")).toObject();
    opt.insert(QStringLiteral("opted_out"), action == QLatin1String("out"));
    return updated(c, *t, QJsonObject{{QStringLiteral("opt_out"), opt}}, QJsonObject{{QStringLiteral("ok"), true}});
}

// Overwrites the status and keeps the rest of the bot object, which inbox() passes on as it is.
stub::Response stopBot(const ViewContext &c)
{
    const std::optional<QJsonObject> t =
        threadOf(c.store, c.request.json().toObject().value(QLatin1String("phone")).toString());
    if (!t)
        return refuse(404, QStringLiteral("error"), QStringLiteral("No chat with that number"));
    QJsonObject bot = t->value(QLatin1String("bot")).toObject();
    bot.insert(QStringLiteral("status"), QStringLiteral("STOPPED"));
    return updated(c, *t, QJsonObject{{QStringLiteral("bot"), bot}}, QJsonObject{{QStringLiteral("ok"), true}});
}

// Creates a lead from a chat, then points the chat at it. The lead comes first because its id is
// what the chat stores.
stub::Response convert(const ViewContext &c)
{
    const QJsonObject body = c.request.json().toObject();
    const QString phone = body.value(QLatin1String("phone")).toString();
    const std::optional<QJsonObject> t = threadOf(c.store, phone);
    if (!t)
        return refuse(404, QStringLiteral("detail"), QStringLiteral("No chat with that number"));
    // Checks the live lead record, not just the id on the chat, so a chat whose lead was deleted
    // can be converted again.
    if (leadOf(c.store, *t))
        return refuse(400, QStringLiteral("detail"), QStringLiteral("This number already belongs to a lead."));
    const QString name = body.value(QLatin1String("name")).toString().trimmed();
    if (name.isEmpty())
        return refuse(400, QStringLiteral("detail"), QStringLiteral("Give the lead a name."));
    // Turns a person id from the body into the id and username pair that ownerName() and inbox()
    // read from a lead. A missing, non-numeric or unknown id gives null, leaving the lead
    // unassigned rather than refusing the request.
    const auto person = [&](const char *key) -> QJsonValue {
        const QJsonValue id = body.value(QLatin1String(key));
        const std::optional<QJsonObject> p = id.isDouble() ? c.store.find(QStringLiteral("people"), id.toInteger()) : std::nullopt;
        if (!p)
            return QJsonValue::Null;
        return QJsonObject{{QStringLiteral("id"), id.toInteger()}, {QStringLiteral("username"), p->value(QLatin1String("username"))}};
    };
    const QString key = QStringLiteral("wa-convert:") + phone;
    const QJsonObject lead = c.store.create(
        QStringLiteral("leads"),
        QJsonObject{{QStringLiteral("name"), name},
                    {QStringLiteral("phone"), phone},
                    {QStringLiteral("status"), QStringLiteral("NEW")},
                    {QStringLiteral("score"), 0},
                    {QStringLiteral("source"), QStringLiteral("WHATSAPP")},
                    {QStringLiteral("client_type"), QStringLiteral("CLIENT")},
                    {QStringLiteral("products"), QJsonArray()},
                    {QStringLiteral("is_new"), true},
                    {QStringLiteral("lead_star"), 0},
                    {QStringLiteral("created_at"), nowText()},
                    {QStringLiteral("assigned_to"), person("assigned_to")},
                    {QStringLiteral("assigned_tl"), person("assigned_tl")},
                    {QStringLiteral("list_owner"), c.creator}},
        c.request.header("Idempotency-Key"));
    // The null lead_since replaces any earlier start time, so thread() falls back to the new
    // lead's created_at.
    return updated(c, *t, QJsonObject{{QStringLiteral("lead_id"), idOf(lead)}, {QStringLiteral("lead_since"), QJsonValue::Null}},
                   QJsonObject{{QStringLiteral("lead_id"), idOf(lead)}});
}

stub::Response addNote(const ViewContext &c)
{
    const QJsonObject body = c.request.json().toObject();
    const std::optional<QJsonObject> t = threadOf(c.store, body.value(QLatin1String("phone")).toString());
    const QString text = body.value(QLatin1String("text")).toString().trimmed();
    if (!t)
        return refuse(404, QStringLiteral("error"), QStringLiteral("No chat with that number"));
    if (text.isEmpty())
        return refuse(400, QStringLiteral("error"), QStringLiteral("Write a note"));
    // Counted over all chats, as for scheduled messages, because deleteNote() finds a note by its
    // id alone.
    qint64 next = 1;
    for (const QJsonValue &v : c.store.all(kThreads))
        for (const QJsonValue &n : v.toObject().value(QLatin1String("notes")).toArray())
            next = std::max(next, idOf(n.toObject()) + 1);
    const QJsonObject me = personNamed(c.store, c.creator);
    // The author's name is stored in the note as text, so later renames do not reach it. The
    // username is used when there is no person record with a full name.
    const QJsonObject note{{QStringLiteral("id"), next},
                           {QStringLiteral("text"), text},
                           {QStringLiteral("author"), me.value(QLatin1String("full_name")).toString(c.creator)},
                           {QStringLiteral("at"), nowText()},
                           {QStringLiteral("can_delete"), true}};
    QJsonArray notes = t->value(QLatin1String("notes")).toArray();
    notes.append(note);
    // The finished note is the answer, giving the client the new id it needs to delete it.
    return updated(c, *t, QJsonObject{{QStringLiteral("notes"), notes}}, note);
}

stub::Response deleteNote(const ViewContext &c)
{
    const qint64 id = c.ids.value(0);
    for (const QJsonValue &v : c.store.all(kThreads)) {
        const QJsonObject t = v.toObject();
        QJsonArray notes = t.value(QLatin1String("notes")).toArray();
        for (qsizetype i = 0; i < notes.size(); ++i) {
            if (idOf(notes.at(i).toObject()) != id)
                continue;
            notes.removeAt(i);
            c.store.update(kThreads, idOf(t), QJsonObject{{QStringLiteral("notes"), notes}});
            // Status 204 carries no body, which is why this does not end in updated(), whose
            // answer is JSON.
            return stub::Response::bytes(204, {}, "application/json");
        }
    }
    return refuse(404, QStringLiteral("error"), QStringLiteral("No note with that id"));
}

// Changes only the team fields present in the body, so a client can send a status alone. Each
// check returns before the single write at the end: good labels sent with an unknown status change
// nothing.
stub::Response setChat(const ViewContext &c)
{
    const QJsonObject body = c.request.json().toObject();
    const std::optional<QJsonObject> t = threadOf(c.store, body.value(QLatin1String("phone")).toString());
    if (!t)
        return refuse(404, QStringLiteral("error"), QStringLiteral("No chat with that number"));
    QJsonObject team = t->value(QLatin1String("team")).toObject();
    if (body.contains(QLatin1String("labels"))) {
        QJsonArray ids;
        // Passing the sent labels through labelsOf() drops ids without a label record, and storing
        // bare ids keeps later renames visible. An empty list clears the labels.
        for (const QJsonValue &l : labelsOf(c.store, body.value(QLatin1String("labels")).toArray()))
            ids.append(idOf(l.toObject()));
        team.insert(QStringLiteral("labels"), ids);
    }
    if (body.contains(QLatin1String("assigned_to"))) {
        const QJsonValue who = body.value(QLatin1String("assigned_to"));
        // A number must belong to a person on record. Null passes through and clears the
        // assignment.
        if (who.isDouble() && !c.store.find(QStringLiteral("people"), who.toInteger()))
            return refuse(400, QStringLiteral("error"), QStringLiteral("No such user"));
        team.insert(QStringLiteral("assigned_to"), who);
    }
    if (body.contains(QLatin1String("status"))) {
        const QString status = body.value(QLatin1String("status")).toString();
        if (status != QLatin1String("OPEN") && status != QLatin1String("PENDING") && status != QLatin1String("RESOLVED"))
            return refuse(400, QStringLiteral("error"), QStringLiteral("Unknown status"));
        team.insert(QStringLiteral("status"), status);
    }
    // Recomputed even when the assignee was not sent, so the answer always has a name matching the
    // stored id; an unassigned chat gets an empty one.
    team.insert(QStringLiteral("assigned_to_name"), nameOfId(c.store, team.value(QLatin1String("assigned_to"))));
    // The answer carries full label records while the stored team keeps ids, so the two must stay
    // separate copies.
    QJsonObject answer = team;
    answer.insert(QStringLiteral("labels"), labelsOf(c.store, team.value(QLatin1String("labels")).toArray()));
    return updated(c, *t, QJsonObject{{QStringLiteral("team"), team}}, answer);
}

// Records an uploaded file as an outgoing message. The chat record is not touched: inbox() picks
// the message up as the chat's last one.
stub::Response sendMedia(const ViewContext &c)
{
    const QJsonObject fields = sentTextFields(c.request);
    const QString phone = fields.value(QLatin1String("phone")).toString();
    const stub::Part *file = c.request.part(QStringLiteral("file"));
    if (!threadOf(c.store, phone))
        return refuse(404, QStringLiteral("error_text"), QStringLiteral("No chat with that number"));
    if (!file || file->data.isEmpty())
        return stub::Response::json(400, QJsonObject{{QStringLiteral("success"), false},
                                                     {QStringLiteral("error_text"), QStringLiteral("Attach a file")}});
    // Drops any folder part the client sent with the name. The lowered suffix then decides the
    // type: "photo.JPG" is an IMAGE, "report.pdf" a DOCUMENT.
    const QString name = QFileInfo(file->filename).fileName();
    const QString suffix = QFileInfo(name).suffix().toLower();
    const QString type = QStringList{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png")}.contains(suffix)
                             ? QStringLiteral("IMAGE")
                             : QStringLiteral("DOCUMENT");
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // "ts" and "time" are UTC, but "date" is the calendar day at +05:30, so a file sent at 20:00
    // UTC is dated the next day.
    const QJsonObject message = c.store.create(
        kMessages,
        QJsonObject{{QStringLiteral("phone"), phone},
                    {QStringLiteral("direction"), QStringLiteral("OUT")},
                    {QStringLiteral("message"), fields.value(QLatin1String("caption")).toString()},
                    {QStringLiteral("status"), QStringLiteral("SENT")},
                    {QStringLiteral("time"), now.toString(Qt::ISODate)},
                    {QStringLiteral("ts"), now.toString(Qt::ISODate)},
                    {QStringLiteral("date"), now.toTimeZone(QTimeZone(19800)).date().toString(Qt::ISODate)},
                    {QStringLiteral("media_type"), type},
                    {QStringLiteral("media_url"), QStringLiteral("/media/whatsapp/sent_%1").arg(name)}},
        c.request.header("Idempotency-Key"));
    return stub::Response::json(200, QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("id"), idOf(message)}});
}

// A template's text with its {{n}} placeholders filled from the params (one-based).
QString filled(QString text, const QJsonArray &params)
{
    // Param i sits at index i - 1. "Hi {{1}}, see {{2}}" with ["there", "page 3"] gives "Hi there,
    // see page 3"; placeholders beyond the last param stay in the text.
    for (qsizetype i = params.size(); i >= 1; --i)
        text.replace(QStringLiteral("{{%1}}").arg(i), params.at(i - 1).toString());
    return text;
}

// Fills a template and records the result as an outgoing message. Refusals answer with status 200
// and success false, so the client must read the flag. The number needs no existing chat, and
// thread() lists the message for it all the same.
stub::Response sendTemplate(const ViewContext &c)
{
    const QJsonObject fields = sentTextFields(c.request);
    const QString phone = fields.value(QLatin1String("phone")).toString();
    const QJsonValue templateId = fields.value(QLatin1String("template_id"));
    // A form send has the id as text and a JSON send as a number. Text that is not a number
    // becomes 0.
    const qint64 id =
        templateId.isString() ? templateId.toString().toLongLong() : templateId.toInteger();
    const std::optional<QJsonObject> tpl = c.store.find(QStringLiteral("wa_meta_templates"), id);
    if (phone.isEmpty() || !tpl)
        return stub::Response::json(200,
                                    QJsonObject{{QStringLiteral("success"), false},
                                                {QStringLiteral("error"),
                                                 QStringLiteral("Pick a template and a number.")}});
    if (!tpl->value(QLatin1String("sendable")).toBool())
        return stub::Response::json(
            200, QJsonObject{{QStringLiteral("success"), false},
                             {QStringLiteral("error"),
                              QStringLiteral("This template cannot be sent yet.")}});
    // Multipart sends carry the params as JSON text.
    const QJsonValue rawBody = fields.value(QLatin1String("body_params"));
    // Text that is not a JSON array gives an empty list, and the body's placeholders then stay
    // unfilled.
    const QJsonArray bodyParams = rawBody.isString()
                                      ? QJsonDocument::fromJson(rawBody.toString().toUtf8()).array()
                                      : rawBody.toArray();
    QString text = filled(tpl->value(QLatin1String("body")).toString(), bodyParams);
    // A text header goes on its own line above the body and takes a single param of its own.
    // Header "Order {{1}}" with "42" and body "Ready" give "Order 42", a line break, then "Ready".
    if (tpl->value(QLatin1String("header_format")).toString() == u"TEXT" &&
        !tpl->value(QLatin1String("header_text")).toString().isEmpty())
        text = filled(tpl->value(QLatin1String("header_text")).toString(),
                      QJsonArray{fields.value(QLatin1String("header_param")).toString()}) +
               QLatin1Char('\n') + text;
    // Without a header file the type stays empty and the URL null, so the record reads as a plain
    // text message.
    QString mediaType;
    QJsonValue mediaUrl = QJsonValue::Null;
    if (const stub::Part *file = c.request.part(QStringLiteral("header_file"));
        file && !file->filename.isEmpty()) {
        const QString name = QFileInfo(file->filename).fileName();
        // The type follows the template's header format, not the file's suffix as in sendMedia().
        mediaType = tpl->value(QLatin1String("header_format")).toString() == u"IMAGE"
                        ? QStringLiteral("IMAGE")
                        : QStringLiteral("DOCUMENT");
        mediaUrl = QStringLiteral("/media/whatsapp/sent_%1").arg(name);
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QJsonObject message =
        c.store.create(kMessages,
                       QJsonObject{{QStringLiteral("phone"), phone},
                                   {QStringLiteral("direction"), QStringLiteral("OUT")},
                                   {QStringLiteral("message"), text},
                                   {QStringLiteral("status"), QStringLiteral("SENT")},
                                   {QStringLiteral("time"), now.toString(Qt::ISODate)},
                                   {QStringLiteral("ts"), now.toString(Qt::ISODate)},
                                   {QStringLiteral("date"),
                                    now.toTimeZone(QTimeZone(19800)).date().toString(Qt::ISODate)},
                                   {QStringLiteral("media_type"), mediaType},
                                   {QStringLiteral("media_url"), mediaUrl},
                                   {QStringLiteral("sent_by"), signedInName(c.store, c.creator)}},
                       c.request.header("Idempotency-Key"));
    return stub::Response::json(
        200, QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("id"), idOf(message)}});
}

// Lists the people a chat or lead may be given to. Without team_of it answers team leaders and all
// other users; with it, only the users under that leader.
stub::Response assignable(const ViewContext &c)
{
    const QString teamOf = c.request.query.queryItemValue(QStringLiteral("team_of"));
    // People name their leader by username while team_of is an id, so this maps one to the other.
    // It is filled in a pass of its own because a leader may come after their members in the
    // store.
    QHash<QString, qint64> ids;
    const QJsonArray people = c.store.all(QStringLiteral("people"));
    for (const QJsonValue &v : people)
        ids.insert(v.toObject().value(QLatin1String("username")).toString(), idOf(v.toObject()));
    QJsonArray tls, users;
    for (const QJsonValue &v : people) {
        const QJsonObject p = v.toObject();
        // Someone is skipped for having no role, the ADMIN role, no LMS portal, or for being
        // inactive; a record without is_active counts as active.
        const QString role = p.value(QLatin1String("directory")).toObject().value(QLatin1String("lms_role")).toString();
        if (role.isEmpty() || role == QLatin1String("ADMIN") || !p.value(QLatin1String("is_active")).toBool(true) ||
            !p.value(QLatin1String("portals")).toArray().contains(QJsonValue(QStringLiteral("LMS"))))
            continue;
        const QJsonObject row{{QStringLiteral("id"), idOf(p)},
                              {QStringLiteral("username"), p.value(QLatin1String("username"))},
                              {QStringLiteral("name"), p.value(QLatin1String("full_name"))},
                              {QStringLiteral("role"), role}};
        // A TL goes to the leaders' list even when team_of is set, so leaders never appear among
        // the users. With team_of=5, a user is kept when their leader's username maps to id 5.
        if (role == QLatin1String("TL"))
            tls.append(row);
        else if (teamOf.isEmpty() || ids.value(p.value(QLatin1String("lms_team_leader")).toString()) == teamOf.toLongLong())
            users.append(row);
    }
    if (!teamOf.isEmpty())
        return stub::Response::json(200, QJsonObject{{QStringLiteral("users"), users}});
    return stub::Response::json(200, QJsonObject{{QStringLiteral("tls"), tls}, {QStringLiteral("users"), users}});
}

} // namespace norvane::devserver::whatsapp
