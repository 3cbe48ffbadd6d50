/*
 * Builds the records of a thread answer and merges newer messages into those already held.
 * WaThread::fromJson drives the other readers: messages, scheduled texts and notes go through
 * json::readList and add to one skipped count, while a wrong kind under one of the thread's own
 * list or object keys throws out of the whole read. Merging rests on the message id: above 0 it
 * belongs to the server, below 1 the message is local.
 */
#include "features/whatsapp/models/wa_thread.h"

#include "core/json.h"
#include "features/whatsapp/models/wa_json.h"
#include "features/whatsapp/widgets/whatsapp_look.h"

#include <QJsonArray>
#include <algorithm>

using namespace wa_json;

QString WaMessage::timeText() const
{
    return formatWaTime(time);
}

bool WaMessage::isImage() const
{
    return mediaType == QLatin1String("image") || mediaType == QLatin1String("sticker");
}

WaMessage WaMessage::pending(const QString &text)
{
    WaMessage m;
    // An id below 1 makes mergeById keep the message as a local one. All pending messages share
    // -1, so the id cannot tell two of them apart.
    m.id = -1;
    m.direction = QStringLiteral("OUT");
    m.message = text;
    m.status = QStringLiteral("PENDING");
    return m;
}

WaMessage WaMessage::fromJson(const QJsonObject &o)
{
    WaMessage m;
    const QJsonValue idValue = o.value(QStringLiteral("id"));
    // A missing or null id leaves 0, which mergeById does not match, but an id of another kind,
    // such as the text "7", still throws. The wa_json:: prefix is needed because a bare id names
    // the field here.
    if (!idValue.isUndefined() && !idValue.isNull())
        m.id = wa_json::id(o, QStringLiteral("id"));
    m.direction = text(o, QStringLiteral("direction"), QStringLiteral("IN"));
    m.message = text(o, QStringLiteral("message"));
    m.status = text(o, QStringLiteral("status"));
    m.time = text(o, QStringLiteral("time"));
    m.ts = text(o, QStringLiteral("ts"));
    m.date = text(o, QStringLiteral("date"));
    m.mediaType = text(o, QStringLiteral("media_type"));
    m.mediaUrl = optText(o, QStringLiteral("media_url"));
    m.sentByBot = flag(o, QStringLiteral("sent_by_bot"));
    m.sentBy = text(o, QStringLiteral("sent_by"));
    const QJsonValue interactive = o.value(QStringLiteral("interactive"));
    // Anything but an object leaves the three interactive fields empty. Inside the object the
    // options must be a list or be missing or null, or the message fails.
    if (interactive.isObject()) {
        const QJsonObject i = interactive.toObject();
        m.type = anyText(i, QStringLiteral("type"));
        m.options = textList(i, QStringLiteral("options"));
        m.button = anyText(i, QStringLiteral("button"));
    }
    m.ad = WaAdSource::fromJson(o.value(QStringLiteral("ad")));
    return m;
}

int WaMessage::deliveryRank(const QString &status)
{
    if (status == QLatin1String("READ"))
        return 3;
    if (status == QLatin1String("DELIVERED"))
        return 2;
    if (status == QLatin1String("SENT") || status == QLatin1String("FAILED"))
        return 1;
    // PENDING ends up here, and so does any status this function does not know, so such a status
    // never outranks a known one.
    return 0;
}

QList<WaMessage> WaMessage::mergeById(const QList<WaMessage> &current,
                                      const QList<WaMessage> &incoming)
{
    QList<WaMessage> server;
    QList<WaMessage> local;
    // Local messages are set aside first, so that they are neither matched nor sorted and can be
    // put back at the end in their order.
    for (const WaMessage &m : current)
        (m.id > 0 ? server : local).append(m);
    for (const WaMessage &m : incoming) {
        if (m.id <= 0)
            continue; // nothing to match it by; a whole reload shows it
        // The search also sees messages added earlier in this loop, so an id that comes twice in
        // one answer gives one message with the later content.
        const auto same = std::find_if(server.begin(), server.end(),
                                       [&](const WaMessage &s) { return s.id == m.id; });
        if (same == server.end()) {
            server.append(m);
            continue;
        }
        // The old status has to be saved before the whole message is overwritten. With READ held
        // and SENT arriving, 3 > 1 puts READ back while all other fields are the new ones; on
        // equal ranks the new status stays, so FAILED can replace SENT.
        const QString kept = same->status;
        *same = m;
        if (deliveryRank(kept) > deliveryRank(m.status))
            same->status = kept;
    }
    // New messages were appended at the end, whatever their id: holding 5 and 7 and receiving 6
    // gives 5, 7, 6 until this sort.
    std::stable_sort(server.begin(), server.end(),
                     [](const WaMessage &a, const WaMessage &b) { return a.id < b.id; });
    return server + local;
}

WaNote WaNote::fromJson(const QJsonObject &o)
{
    WaNote n;
    // Unlike a message, a note cannot do without its id: missing or null throws here too.
    n.id = wa_json::id(o, QStringLiteral("id"));
    n.text = anyText(o, QStringLiteral("text"));
    n.author = anyText(o, QStringLiteral("author"));
    n.at = anyText(o, QStringLiteral("at"));
    n.canDelete = flag(o, QStringLiteral("can_delete"));
    return n;
}

WaScheduled WaScheduled::fromJson(const QJsonObject &o)
{
    WaScheduled s;
    s.id = wa_json::id(o, QStringLiteral("id"));
    s.preview = anyText(o, QStringLiteral("preview"));
    s.sendAt = anyText(o, QStringLiteral("send_at"));
    return s;
}

WaOptOut WaOptOut::fromJson(const std::optional<QJsonObject> &o)
{
    WaOptOut out;
    // Without an opt-out object the contact counts as not opted out.
    if (!o)
        return out;
    out.optedOut = flag(*o, QStringLiteral("opted_out"));
    out.at = anyText(*o, QStringLiteral("at"));
    out.source = anyText(*o, QStringLiteral("source"));
    out.by = anyText(*o, QStringLiteral("by"));
    return out;
}

std::optional<WaLeadBrief> WaLeadBrief::fromJson(const QJsonValue &v)
{
    if (!v.isObject())
        return std::nullopt;
    const QJsonObject o = v.toObject();
    const QJsonValue idValue = o.value(QStringLiteral("id"));
    // A lead without an id is taken as no linked lead, but an id of the wrong kind throws, and
    // since no readList stands around this call, it fails the whole thread.
    if (idValue.isUndefined() || idValue.isNull())
        return std::nullopt;
    WaLeadBrief l;
    l.id = wa_json::id(o, QStringLiteral("id"));
    l.name = anyText(o, QStringLiteral("name"));
    l.status = anyText(o, QStringLiteral("status"));
    l.products = textList(o, QStringLiteral("products"));
    l.owner = anyText(o, QStringLiteral("owner"));
    l.tl = anyText(o, QStringLiteral("tl"));
    l.since = anyText(o, QStringLiteral("since"));
    return l;
}

WaThread WaThread::fromJson(const QJsonObject &o)
{
    WaThread t;
    const auto messages = json::readList<WaMessage>(list(o, QStringLiteral("messages")));
    t.messages = messages.items;
    t.profileName = anyText(o, QStringLiteral("profile_name"));
    t.bot = WaBotBrief::fromJson(o.value(QStringLiteral("bot")));
    t.lead = WaLeadBrief::fromJson(o.value(QStringLiteral("lead")));
    t.adSource = WaAdSource::fromJson(o.value(QStringLiteral("ad_source")));
    // Only the JSON value false closes the window. Without a window object, or with "open"
    // missing, null or 0, it stays open.
    if (const auto window = strictObject(o, QStringLiteral("window")))
        t.windowOpen = window->value(QStringLiteral("open")) != QJsonValue(false);
    t.canSendTemplate = flag(o, QStringLiteral("can_send_template"));
    t.canSendMedia = flag(o, QStringLiteral("can_send_media"));
    t.canSchedule = flag(o, QStringLiteral("can_schedule"));
    t.canAiReply = flag(o, QStringLiteral("can_ai_reply"));
    t.canAiSummary = flag(o, QStringLiteral("can_ai_summary"));
    t.optOut = WaOptOut::fromJson(strictObject(o, QStringLiteral("opt_out")));
    const auto scheduled = json::readList<WaScheduled>(list(o, QStringLiteral("scheduled")));
    t.scheduled = scheduled.items;
    t.team = WaTeamMeta::fromJson(strictObject(o, QStringLiteral("team")));
    const auto notes = json::readList<WaNote>(list(o, QStringLiteral("notes")));
    t.notes = notes.items;
    t.labels = WaLabel::listFrom(o.value(QStringLiteral("labels")));
    t.canLabel = flag(o, QStringLiteral("can_label"));
    t.canAssign = flag(o, QStringLiteral("can_assign"));
    t.canStatus = flag(o, QStringLiteral("can_status"));
    t.canNote = flag(o, QStringLiteral("can_note"));
    // Labels that WaLabel::listFrom leaves out are not part of this sum.
    t.skipped = messages.skipped + scheduled.skipped + notes.skipped;
    return t;
}
