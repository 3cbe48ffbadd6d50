/*
 * Reads the inbox answer into conversations with their labels, team state, bot summary and ad
 * source, and derives the titles, colors and status words shown for them. WaInbox::fromJson is the
 * entry point: it reads the rows through json::readList, and WaConversation::fromJson passes parts
 * of its object on to the smaller types. Optional parts that are absent become none or defaults,
 * while a conversation without a phone is refused through fail().
 */
#include "features/whatsapp/models/wa_conversation.h"

#include "core/json.h"
#include "features/whatsapp/models/wa_json.h"
#include "features/whatsapp/widgets/whatsapp_look.h"

#include <QJsonArray>

using namespace wa_json;

QColor WaLabel::qColor() const
{
    return waColorFromHex(color);
}

WaLabel WaLabel::fromJson(const QJsonObject &o)
{
    WaLabel l;
    // The qualifier is needed: inside this struct a plain id means the member, which hides the
    // function from wa_json. The same holds in WaAssignee.
    l.id = wa_json::id(o, QStringLiteral("id"));
    l.name = anyText(o, QStringLiteral("name"));
    l.color = anyText(o, QStringLiteral("color"), QStringLiteral("#25D366"));
    return l;
}

// Missing or null means no labels, and another kind than an array fails under the name "labels".
// Items that are not objects are skipped, so one odd item does not cost the rest. The team part
// and the inbox both read their labels here.
QList<WaLabel> WaLabel::listFrom(const QJsonValue &v)
{
    if (v.isUndefined() || v.isNull())
        return {};
    if (!v.isArray())
        fail(QStringLiteral("labels"));
    QList<WaLabel> out;
    for (const QJsonValue &item : v.toArray()) {
        if (item.isObject())
            out.append(fromJson(item.toObject()));
    }
    return out;
}

// Without an object the struct's own defaults are returned. With one, a missing status falls back
// to "OPEN".
WaTeamMeta WaTeamMeta::fromJson(const std::optional<QJsonObject> &o)
{
    WaTeamMeta t;
    if (!o)
        return t;
    t.labels = WaLabel::listFrom(o->value(QStringLiteral("labels")));
    t.assignedTo = optId(*o, QStringLiteral("assigned_to"));
    t.assignedToName = anyText(*o, QStringLiteral("assigned_to_name"));
    t.status = anyText(*o, QStringLiteral("status"), QStringLiteral("OPEN"));
    return t;
}

// Both parts are needed: a reason left over on a chat that is no longer in HANDOFF does not count.
bool WaBotBrief::askedForPerson() const
{
    return status == QLatin1String("HANDOFF") && handoffReason == QLatin1String("ASKED_PERSON");
}

// Status decides first; outcome matters only for COMPLETED and handoffReason only for HANDOFF. An
// unlisted outcome or reason falls back to the general text of its status: HANDOFF with an
// unlisted reason reads "Handed to team". An unlisted status is shown as the server sent it.
QString WaBotBrief::statusLabel() const
{
    if (status == QLatin1String("ACTIVE"))
        return QStringLiteral("Bot is chatting");
    if (status == QLatin1String("COMPLETED")) {
        if (outcome == QLatin1String("QUALIFIED"))
            return QStringLiteral("Qualified");
        if (outcome == QLatin1String("NOT_QUALIFIED"))
            return QStringLiteral("Not qualified");
        return QStringLiteral("Bot finished");
    }
    if (status == QLatin1String("HANDOFF")) {
        if (handoffReason == QLatin1String("ASKED_PERSON"))
            return QStringLiteral("Asked for a person");
        if (handoffReason == QLatin1String("UNCLEAR"))
            return QStringLiteral("Bot couldn't understand");
        if (handoffReason == QLatin1String("STOPPED"))
            return QStringLiteral("Replied STOP");
        return QStringLiteral("Handed to team");
    }
    if (status == QLatin1String("EXPIRED"))
        return QStringLiteral("Bot expired");
    return status;
}

// Anything but an object, including a missing key, means the chat has no bot summary. An empty
// object still gives one, with its fields at their fallbacks.
std::optional<WaBotBrief> WaBotBrief::fromJson(const QJsonValue &v)
{
    if (!v.isObject())
        return std::nullopt;
    const QJsonObject o = v.toObject();
    WaBotBrief b;
    b.status = anyText(o, QStringLiteral("status"));
    b.outcome = anyText(o, QStringLiteral("outcome"));
    b.flowName = anyText(o, QStringLiteral("flow_name"));
    b.score = count(o, QStringLiteral("score"));
    b.handoffReason = anyText(o, QStringLiteral("handoff_reason"));
    for (const QJsonValue &item : list(o, QStringLiteral("answers"))) {
        if (!item.isObject())
            continue;
        const QJsonObject a = item.toObject();
        // Filled by position: label first, then value. Both are strings, so swapping them would
        // still compile.
        b.answers.append(
            {anyText(a, QStringLiteral("label")), anyText(a, QStringLiteral("value"))});
    }
    return b;
}

QColor WaAdSource::color() const
{
    if (isMeta())
        return QColor(wa_style::adMeta);
    if (isGoogle())
        return QColor(wa_style::adGoogle);
    return QColor(wa_style::adOther);
}

// As with the bot summary, anything but an object gives none, which keeps "no ad" apart from an ad
// with blank fields.
std::optional<WaAdSource> WaAdSource::fromJson(const QJsonValue &v)
{
    if (!v.isObject())
        return std::nullopt;
    const QJsonObject o = v.toObject();
    WaAdSource a;
    a.channel = anyText(o, QStringLiteral("channel"));
    a.channelLabel = anyText(o, QStringLiteral("channel_label"));
    a.via = anyText(o, QStringLiteral("via"));
    a.campaign = anyText(o, QStringLiteral("campaign"));
    a.adset = anyText(o, QStringLiteral("adset"));
    a.adName = anyText(o, QStringLiteral("ad_name"));
    a.adId = anyText(o, QStringLiteral("ad_id"));
    a.headline = anyText(o, QStringLiteral("headline"));
    a.body = anyText(o, QStringLiteral("body"));
    a.url = anyText(o, QStringLiteral("url"));
    a.image = anyText(o, QStringLiteral("image"));
    a.code = anyText(o, QStringLiteral("code"));
    a.label = anyText(o, QStringLiteral("label"));
    a.summary = anyText(o, QStringLiteral("summary"));
    return a;
}

QString WaConversation::title() const
{
    if (!displayName.isEmpty())
        return displayName;
    // A lead's name is used only while the chat is marked as a lead; a name without that mark is
    // passed over and the phone is shown.
    if (isLead && leadName && !leadName->isEmpty())
        return *leadName;
    return phone;
}

QString WaConversation::lastTimeText() const
{
    return formatWaTime(lastTime, true);
}

WaConversation WaConversation::fromJson(const QJsonObject &o)
{
    WaConversation c;
    c.phone = text(o, QStringLiteral("phone"));
    // Blanks alone count as missing, but the phone is kept untrimmed, exactly as it was sent.
    if (c.phone.trimmed().isEmpty())
        fail(QStringLiteral("phone")); // the chat's id: a chat without one cannot be opened
    c.displayName = text(o, QStringLiteral("display_name"));
    c.profileName = text(o, QStringLiteral("profile_name"));
    c.lastMessage = text(o, QStringLiteral("last_message"));
    c.lastDirection = text(o, QStringLiteral("last_direction"), QStringLiteral("IN"));
    c.lastStatus = text(o, QStringLiteral("last_status"));
    c.lastByBot = flag(o, QStringLiteral("last_by_bot"));
    c.lastTime = text(o, QStringLiteral("last_time"));
    c.lastTs = text(o, QStringLiteral("last_ts"));
    c.unread = count(o, QStringLiteral("unread"));
    c.awaitingReply = flag(o, QStringLiteral("awaiting_reply"));
    c.leadName = optText(o, QStringLiteral("lead_name"));
    c.leadStatus = optText(o, QStringLiteral("lead_status"));
    const QJsonValue isLead = o.value(QStringLiteral("is_lead"));
    // Checked by hand because toBool() would quietly turn a text or a number into false; only a
    // missing or null value may mean "not a lead".
    if (!isLead.isUndefined() && !isLead.isNull() && !isLead.isBool())
        fail(QStringLiteral("is_lead"));
    c.isLead = isLead.toBool(false);
    const QJsonValue owner = o.value(QStringLiteral("lead_owner"));
    // The owner may come as another kind than text, so the value goes through anyText; when
    // missing or null, leadOwner keeps its default.
    if (!owner.isUndefined() && !owner.isNull())
        c.leadOwner = anyText(owner);
    c.leadOwnerId = optId(o, QStringLiteral("lead_owner_id"));
    c.bot = WaBotBrief::fromJson(o.value(QStringLiteral("bot")));
    c.optedOut = flag(o, QStringLiteral("opted_out"));
    // The team fields lie in the conversation object itself, not in a nested one, so the same
    // object is passed on.
    c.team = WaTeamMeta::fromJson(o);
    c.ad = WaAdSource::fromJson(o.value(QStringLiteral("ad")));
    return c;
}

// One shared instance, made on the first call and kept until the program ends, so the returned
// reference stays valid. It is const because every caller gets the same object.
const WaInbox &WaInbox::empty()
{
    static const WaInbox none;
    return none;
}

WaInbox WaInbox::fromJson(const QJsonObject &o)
{
    WaInbox in;
    // The reader returns the parsed chats together with what it skipped; both are kept, so a
    // shortened list can be told from a complete one.
    const auto rows = json::readList<WaConversation>(list(o, QStringLiteral("conversations")));
    in.conversations = rows.items;
    in.skipped = rows.skipped;
    in.canManageBot = flag(o, QStringLiteral("can_manage_bot"));
    in.labels = WaLabel::listFrom(o.value(QStringLiteral("labels")));
    in.me = optId(o, QStringLiteral("me"));
    in.canAssign = flag(o, QStringLiteral("can_assign"));
    in.canStatus = flag(o, QStringLiteral("can_status"));
    in.canAutomate = flag(o, QStringLiteral("can_automate"));
    in.canLink = flag(o, QStringLiteral("can_link"));
    in.canInsights = flag(o, QStringLiteral("can_insights"));
    in.canAds = flag(o, QStringLiteral("can_ads"));
    return in;
}

WaAssignee WaAssignee::fromJson(const QJsonObject &o)
{
    WaAssignee a;
    a.id = wa_json::id(o, QStringLiteral("id"));
    a.username = anyText(o, QStringLiteral("username"));
    a.name = anyText(o, QStringLiteral("name"));
    // The role stays optional, so a missing one can be told apart from a text.
    a.role = optText(o, QStringLiteral("role"));
    return a;
}
