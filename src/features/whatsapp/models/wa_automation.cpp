/*
 * Turns the server's automation JSON into typed values, and a rule back into a request body.
 * WaAutomation::fromJson walks the whole answer and hands the objects under "rules" to
 * AutoReplyRule::fromJson; toJson goes the other way with fewer keys, and editableCopy chains the
 * two into a round trip. The field readers come from wa_json, while the local helpers settle how
 * missing, null and wrongly typed values are treated.
 */
#include "features/whatsapp/models/wa_automation.h"

#include "features/whatsapp/models/wa_json.h"

#include <QJsonArray>
#include <QRegularExpression>

using namespace wa_json;

namespace {

// Integer or none: an integer or null; anything else fails.
std::optional<qint64> integerOrNone(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    // Checked before the conversion because toInteger() answers 0 for a text or a fraction, which
    // would then pass for a real id.
    if (!isWhole(v))
        fail(key);
    return v.toInteger();
}

// An unset id becomes an explicit null, so its key is still present in the body.
QJsonValue idOrNull(const std::optional<qint64> &id)
{
    return id ? QJsonValue(*id) : QJsonValue(QJsonValue::Null);
}

// Missing or null gives an empty object; another kind than an object fails.
QJsonObject objectOrEmpty(const QJsonObject &o, const QString &key)
{
    return strictObject(o, key).value_or(QJsonObject());
}

// Objects of a list; other items are skipped.
QList<QJsonObject> objectsOf(const QJsonObject &o, const QString &key)
{
    QList<QJsonObject> out;
    for (const QJsonValue &v : list(o, key)) {
        if (v.isObject())
            out.append(v.toObject());
    }
    return out;
}

} // namespace

// Blank pieces can remain after the split, so each is trimmed before the empty test: "fee,
// ;price\n" splits into "fee", " ", "price" and "", and gives "fee" and "price".
QStringList AutoReplyRule::keywordList() const
{
    static const QRegularExpression separators(QStringLiteral("[,;\\n]+"));
    QStringList out;
    for (const QString &piece : keywords.split(separators)) {
        const QString word = piece.trimmed();
        if (!word.isEmpty())
            out.append(word);
    }
    return out;
}

AutoReplyRule AutoReplyRule::fromJson(const QJsonObject &o)
{
    AutoReplyRule r;
    r.id = integerOrNone(o, QStringLiteral("id"));
    r.name = anyText(o, QStringLiteral("name"));
    // Only a literal false switches the rule off; a missing key, null or another kind of value
    // leaves it active.
    r.isActive = o.value(QStringLiteral("is_active")) != QJsonValue(false);
    r.priority = count(o, QStringLiteral("priority"), 100);
    r.keywords = anyText(o, QStringLiteral("keywords"));
    r.matchType = anyText(o, QStringLiteral("match_type"), QStringLiteral("CONTAINS"));
    r.replyText = anyText(o, QStringLiteral("reply_text"));
    r.replyTextEn = anyText(o, QStringLiteral("reply_text_en"));
    r.startFlow = integerOrNone(o, QStringLiteral("start_flow"));
    r.startFlowName = anyText(o, QStringLiteral("start_flow_name"));
    r.addLabel = integerOrNone(o, QStringLiteral("add_label"));
    r.assignTo = integerOrNone(o, QStringLiteral("assign_to"));
    r.assignToName = anyText(o, QStringLiteral("assign_to_name"));
    r.notifyTeam = flag(o, QStringLiteral("notify_team"));
    r.cooldownMinutes = count(o, QStringLiteral("cooldown_minutes"), 60);
    r.hits = count(o, QStringLiteral("hits"), 0);
    r.lastHitAt = anyText(o, QStringLiteral("last_hit_at"));
    return r;
}

// Texts are trimmed here and not in fromJson, so a rule just read still holds the server's blanks.
// The names of the flow and the agent, the hit figures and the id are left out.
QJsonObject AutoReplyRule::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("name"), name.trimmed());
    o.insert(QStringLiteral("is_active"), isActive);
    o.insert(QStringLiteral("priority"), priority);
    o.insert(QStringLiteral("keywords"), keywords.trimmed());
    o.insert(QStringLiteral("match_type"), matchType);
    o.insert(QStringLiteral("reply_text"), replyText.trimmed());
    o.insert(QStringLiteral("reply_text_en"), replyTextEn.trimmed());
    o.insert(QStringLiteral("start_flow"), idOrNull(startFlow));
    o.insert(QStringLiteral("add_label"), idOrNull(addLabel));
    o.insert(QStringLiteral("assign_to"), idOrNull(assignTo));
    o.insert(QStringLiteral("notify_team"), notifyTeam);
    o.insert(QStringLiteral("cooldown_minutes"), cooldownMinutes);
    return o;
}

// Goes through toJson for the trimming, then puts back the five members toJson leaves out; without
// that they would return to their defaults, and the copy of a saved rule would look like a new one
// without an id. A member added to the struct must be written in toJson or here, or the copy loses
// it.
AutoReplyRule AutoReplyRule::editableCopy() const
{
    QJsonObject o = toJson();
    o.insert(QStringLiteral("id"), idOrNull(id));
    o.insert(QStringLiteral("start_flow_name"), startFlowName);
    o.insert(QStringLiteral("assign_to_name"), assignToName);
    o.insert(QStringLiteral("hits"), hits);
    o.insert(QStringLiteral("last_hit_at"), lastHitAt);
    return fromJson(o);
}

WaAutomation WaAutomation::fromJson(const QJsonObject &o)
{
    WaAutomation a;
    a.settings = objectOrEmpty(o, QStringLiteral("settings"));
    const QJsonObject switches = objectOrEmpty(o, QStringLiteral("switches"));
    // The opposite default to a rule's is_active: only a literal true counts as on, so null, 1 or
    // "true" reads as off.
    for (auto it = switches.begin(); it != switches.end(); ++it)
        a.switches.insert(it.key(), it.value() == QJsonValue(true));
    for (const QJsonObject &r : objectsOf(o, QStringLiteral("rules")))
        a.rules.append(AutoReplyRule::fromJson(r));
    a.labels = WaLabel::listFrom(o.value(QStringLiteral("labels")));
    // The braces fill Flow by position (id, isActive, name), so the order here must follow the
    // order of its members. The agents and match types below depend on their structs in the same
    // way; the two strings of MatchType could be swapped without a compile error.
    for (const QJsonObject &f : objectsOf(o, QStringLiteral("flows")))
        a.flows.append({wa_json::id(f, QStringLiteral("id")), flag(f, QStringLiteral("is_active")),
                        anyText(f, QStringLiteral("name"))});
    for (const QJsonObject &g : objectsOf(o, QStringLiteral("agents")))
        a.agents.append({wa_json::id(g, QStringLiteral("id")), anyText(g, QStringLiteral("name"))});
    a.openNow = flag(o, QStringLiteral("open_now"));
    const QJsonObject nextOpen = objectOrEmpty(o, QStringLiteral("next_open"));
    // A null is kept as the word "null" so that its key stays in the map with a text of its own.
    for (auto it = nextOpen.begin(); it != nextOpen.end(); ++it)
        a.nextOpen.insert(it.key(),
                          it.value().isNull() ? QStringLiteral("null") : anyText(it.value()));
    a.aiAvailable = flag(o, QStringLiteral("ai_available"));
    const QJsonObject stats = objectOrEmpty(o, QStringLiteral("stats_7d"));
    // A figure that is not a whole number counts as 0 instead of failing the whole answer.
    for (auto it = stats.begin(); it != stats.end(); ++it)
        a.stats7d.insert(it.key(), isWhole(it.value()) ? it.value().toInteger() : 0);
    for (const QJsonObject &m : objectsOf(o, QStringLiteral("match_types")))
        a.matchTypes.append(
            {anyText(m, QStringLiteral("key")), anyText(m, QStringLiteral("label"))});
    return a;
}
