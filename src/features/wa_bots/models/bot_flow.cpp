/*
 * Maps the bot flow records between JSON and plain structs. Reading goes top down:
 * BotFlow::fromJson hands its nested arrays to BotProduct and BotStep, and each step hands its
 * options to BotOption. Writing goes the same way back, but trims free text and leaves out what
 * does not belong to a step's type, so a read followed by a write need not give the same JSON.
 * BotMeta keeps its sample records as raw arrays and parses them only on request. The structs hold
 * no links to each other beyond containment, and the functions here share only the constants
 * below.
 */
#include "features/wa_bots/models/bot_flow.h"

#include "features/whatsapp/models/wa_json.h"

using wa_json::anyText;

namespace {

// The type names are compared exactly, case included. A step with some other type is still read
// and written, but gets only key, type, message, message_en and save_as in the output.
const QString kButtons = QStringLiteral("BUTTONS");
const QString kList = QStringLiteral("LIST");
const QString kText = QStringLiteral("TEXT");
const QString kEnd = QStringLiteral("END");

// On unless the JSON value false.
bool onUnlessFalse(const QJsonObject &o, const QString &key)
{
    // A missing key gives an undefined value, which differs from false, so the flag stays on. The
    // same goes for null, 0 and the text "false", since values of different JSON kinds are never
    // equal.
    return o.value(key) != QJsonValue(false);
}

// An integer or null/missing; anything else fails the read.
std::optional<qint64> strictId(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    // The check has to come before toInteger(), which would quietly give 0 for a text or a
    // fraction and so turn a bad value into a real-looking id.
    if (!wa_json::isWhole(v))
        wa_json::fail(key);
    return v.toInteger();
}

// Keeps the key in the written object when no id is set, as an explicit null instead of a missing
// key.
QJsonValue idOrNull(const std::optional<qint64> &id)
{
    return id ? QJsonValue(*id) : QJsonValue(QJsonValue::Null);
}

// More lenient than bot_json::recordList: any kind other than an array, a missing key included,
// gives an empty array and no failure. The items are kept unparsed.
QJsonArray rawList(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    return v.isArray() ? v.toArray() : QJsonArray();
}

} // namespace

namespace bot_json {

// Order is kept but positions can shift: of [{a}, 3, {b}] the result has two entries, with b at
// index 1 instead of 2.
QList<QJsonObject> objectsOf(const QJsonArray &items)
{
    QList<QJsonObject> out;
    for (const QJsonValue &v : items)
        if (v.isObject())
            out.append(v.toObject());
    return out;
}

// Two levels of strictness meet here: a wrong container fails in wa_json::list, while a wrong item
// inside a proper list is merely dropped by objectsOf.
QList<QJsonObject> recordList(const QJsonObject &o, const QString &key)
{
    return objectsOf(wa_json::list(o, key));
}

} // namespace bot_json

// ---- options ----

QString BotOption::labelIn(const QString &language) const
{
    // Only the exact code "en" selects English; "EN" or an empty language gets the main label.
    // There is no fallback the other way, so an empty label is returned as it is even when labelEn
    // has text.
    if (language == u"en" && !labelEn.trimmed().isEmpty())
        return labelEn;
    return label;
}

BotOption BotOption::fromJson(const QJsonObject &o)
{
    BotOption b;
    b.id = anyText(o, QStringLiteral("id"));
    b.label = anyText(o, QStringLiteral("label"));
    b.labelEn = anyText(o, QStringLiteral("label_en"));
    b.value = anyText(o, QStringLiteral("value"));
    b.next = anyText(o, QStringLiteral("next"));
    // A score may come as a number or as text. A whole number is taken directly, otherwise its
    // text is parsed: "12" gives 12, while "12.5" or "abc" gives 0 because toLongLong reports
    // failure.
    const QJsonValue score = o.value(QStringLiteral("score"));
    if (wa_json::isWhole(score)) {
        b.score = score.toInteger();
    } else {
        bool ok = false;
        const qint64 parsed = anyText(score).toLongLong(&ok);
        b.score = ok ? parsed : 0;
    }
    return b;
}

// Label and value lose their outer spaces here and not on reading, so a stored " Yes " is shown
// untrimmed until the option has been written once. The id and next are written untouched.
QJsonObject BotOption::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("id"), id);
    o.insert(QStringLiteral("label"), label.trimmed());
    // A blank English label is left out entirely, whereas a blank main label is still written as
    // an empty text.
    if (!labelEn.trimmed().isEmpty())
        o.insert(QStringLiteral("label_en"), labelEn.trimmed());
    o.insert(QStringLiteral("value"), value.trimmed());
    o.insert(QStringLiteral("next"), next);
    o.insert(QStringLiteral("score"), score);
    return o;
}

// ---- steps ----

bool BotStep::hasOptions() const
{
    // Decides whether toJson() writes the options. fromJson() does not ask it, so a step of
    // another type can hold options in memory that are not written out.
    return type == kButtons || type == kList;
}

QString BotStep::messageIn(const QString &language) const
{
    if (language == u"en" && !messageEn.trimmed().isEmpty())
        return messageEn;
    return message;
}

BotStep BotStep::fromJson(const QJsonObject &o)
{
    BotStep s;
    s.key = anyText(o, QStringLiteral("key"));
    s.type = anyText(o, QStringLiteral("type"), kText);
    s.message = anyText(o, QStringLiteral("message"));
    s.messageEn = anyText(o, QStringLiteral("message_en"));
    s.saveAs = anyText(o, QStringLiteral("save_as"));
    s.buttonText = anyText(o, QStringLiteral("button_text"), QStringLiteral("Choose"));
    s.next = anyText(o, QStringLiteral("next"));
    s.outcome = anyText(o, QStringLiteral("outcome"));
    // A failure in the options list, such as a text in place of the array, ends the read of the
    // whole step and of the flow around it.
    for (const QJsonObject &opt : bot_json::recordList(o, QStringLiteral("options")))
        s.options.append(BotOption::fromJson(opt));
    return s;
}

// The type decides which keys go out, so changing a step's type and writing it drops what only the
// former type used. A LIST step that still holds a next from its time as TEXT is written without
// it; its options carry their own next instead.
QJsonObject BotStep::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("key"), key);
    o.insert(QStringLiteral("type"), type);
    o.insert(QStringLiteral("message"), message.trimmed());
    if (!messageEn.trimmed().isEmpty())
        o.insert(QStringLiteral("message_en"), messageEn.trimmed());
    // Every type but END keeps save_as, and it is written even when empty.
    if (type != kEnd)
        o.insert(QStringLiteral("save_as"), saveAs);
    if (type == kList)
        o.insert(QStringLiteral("button_text"), buttonText.trimmed());
    if (type == kText)
        o.insert(QStringLiteral("next"), next);
    if (type == kEnd)
        o.insert(QStringLiteral("outcome"), outcome);
    // For BUTTONS and LIST the key is present even without any options, as an empty array.
    if (hasOptions()) {
        QJsonArray list;
        for (const BotOption &opt : options)
            list.append(opt.toJson());
        o.insert(QStringLiteral("options"), list);
    }
    return o;
}

// ---- products ----

BotProduct BotProduct::fromJson(const QJsonObject &o)
{
    BotProduct p;
    p.product = anyText(o, QStringLiteral("product"));
    p.keywords = anyText(o, QStringLiteral("keywords"));
    p.details = anyText(o, QStringLiteral("details"));
    p.detailsEn = anyText(o, QStringLiteral("details_en"));
    // Uses the lenient reader, unlike the ids of BotFlow, so one odd id in a product does not make
    // the whole flow unreadable.
    p.assignTo = wa_json::optId(o, QStringLiteral("assign_to"));
    p.assignTl = wa_json::optId(o, QStringLiteral("assign_tl"));
    p.assignToName = anyText(o, QStringLiteral("assign_to_name"));
    p.assignTlName = anyText(o, QStringLiteral("assign_tl_name"));
    return p;
}

// The two assignee names are for reading only and are not sent back; the ids alone carry the
// assignment. Unlike an option's label_en, a blank details_en is written as an empty text.
QJsonObject BotProduct::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("product"), product);
    o.insert(QStringLiteral("keywords"), keywords.trimmed());
    o.insert(QStringLiteral("details"), details.trimmed());
    o.insert(QStringLiteral("details_en"), detailsEn.trimmed());
    o.insert(QStringLiteral("assign_to"), idOrNull(assignTo));
    o.insert(QStringLiteral("assign_tl"), idOrNull(assignTl));
    return o;
}

// ---- flows ----

bool BotFlow::hasEnglish() const
{
    // Looks at step messages alone. English option labels, product details or an English thank-you
    // text do not count, and a flow without steps gives false.
    for (const BotStep &s : steps)
        if (!s.messageEn.trimmed().isEmpty())
            return true;
    return false;
}

BotFlow BotFlow::fromJson(const QJsonObject &o)
{
    BotFlow f;
    // The three ids of a flow are read strictly. A bad one throws out of this function, so a
    // caller never sees a half-filled flow.
    f.id = strictId(o, QStringLiteral("id"));
    f.name = anyText(o, QStringLiteral("name"));
    f.description = anyText(o, QStringLiteral("description"));
    f.isActive = wa_json::flag(o, QStringLiteral("is_active"));
    // The flags read this way match the struct members that start as true. is_active above goes
    // through wa_json::flag instead, in line with its false default.
    f.useAi = onUnlessFalse(o, QStringLiteral("use_ai"));
    f.assignTo = strictId(o, QStringLiteral("assign_to"));
    f.assignTl = strictId(o, QStringLiteral("assign_tl"));
    f.assignToName = anyText(o, QStringLiteral("assign_to_name"));
    f.assignTlName = anyText(o, QStringLiteral("assign_tl_name"));
    f.askLanguage = onUnlessFalse(o, QStringLiteral("ask_language"));
    for (const QJsonObject &p : bot_json::recordList(o, QStringLiteral("products")))
        f.products.append(BotProduct::fromJson(p));
    f.productNext = anyText(o, QStringLiteral("product_next"));
    f.sendLogo = onUnlessFalse(o, QStringLiteral("send_logo"));
    f.thankYou = anyText(o, QStringLiteral("thank_you"));
    f.thankYouEn = anyText(o, QStringLiteral("thank_you_en"));
    f.shareOwner = onUnlessFalse(o, QStringLiteral("share_owner"));
    f.knowledge = anyText(o, QStringLiteral("knowledge"));
    f.aiAnswers = onUnlessFalse(o, QStringLiteral("ai_answers"));
    for (const QJsonObject &s : bot_json::recordList(o, QStringLiteral("steps")))
        f.steps.append(BotStep::fromJson(s));
    // Taken from the server's figure and not from the steps just read, so the two can differ:
    // step_count 5 without a steps key gives stepCount 5 and an empty list.
    f.stepCount = wa_json::count(o, QStringLiteral("step_count"), 0);
    const QJsonValue stats = o.value(QStringLiteral("stats"));
    // Without a stats object both figures keep the struct's 0.
    if (stats.isObject()) {
        f.started = wa_json::count(stats.toObject(), QStringLiteral("started"), 0);
        f.qualified = wa_json::count(stats.toObject(), QStringLiteral("qualified"), 0);
    }
    return f;
}

// The id travels in the request path, which BotFlowService::save builds, and the assignee names
// and figures are left out as read-only. A field added to the struct has to be added both here and
// in fromJson(), or it is lost on saving.
QJsonObject BotFlow::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("name"), name.trimmed());
    o.insert(QStringLiteral("description"), description.trimmed());
    o.insert(QStringLiteral("is_active"), isActive);
    o.insert(QStringLiteral("use_ai"), useAi);
    o.insert(QStringLiteral("assign_to"), idOrNull(assignTo));
    o.insert(QStringLiteral("assign_tl"), idOrNull(assignTl));
    o.insert(QStringLiteral("ask_language"), askLanguage);
    QJsonArray productList;
    for (const BotProduct &p : products)
        productList.append(p.toJson());
    o.insert(QStringLiteral("products"), productList);
    o.insert(QStringLiteral("product_next"), productNext);
    o.insert(QStringLiteral("send_logo"), sendLogo);
    o.insert(QStringLiteral("thank_you"), thankYou.trimmed());
    o.insert(QStringLiteral("thank_you_en"), thankYouEn.trimmed());
    o.insert(QStringLiteral("share_owner"), shareOwner);
    o.insert(QStringLiteral("knowledge"), knowledge.trimmed());
    o.insert(QStringLiteral("ai_answers"), aiAnswers);
    // The order of the list is the order written. Each step applies its own rules for which keys
    // it emits, and no steps at all still gives an empty array.
    QJsonArray stepList;
    for (const BotStep &s : steps)
        stepList.append(s.toJson());
    o.insert(QStringLiteral("steps"), stepList);
    return o;
}

// ---- meta ----

QMap<QString, QString> BotMeta::builtInThankYou()
{
    // Keyed by the language codes "hi" and "en". The escape spells the closing emoji by code
    // point, so the text does not depend on the source file's encoding.
    return {{QStringLiteral("hi"),
             QStringLiteral("Brevanta Capital ko chunne ke liye dhanyavaad! \U0001F64F")},
            {QStringLiteral("en"),
             QStringLiteral("Thank you for choosing Brevanta Capital! \U0001F64F")}};
}

BotMeta BotMeta::defaults()
{
    BotMeta m;
    // The first choice has an empty key, which is also the initial saveAs of a step, so a new step
    // starts on this entry. The limits and flags are not set here; they come from the member
    // initialisers.
    m.saveAsOptions = {
        {QString(), QStringLiteral("Don't save")},
        {QStringLiteral("name"), QStringLiteral("Name")},
        {QStringLiteral("products"), QStringLiteral("Product (sets the lead's product)")},
        {QStringLiteral("city"), QStringLiteral("City")},
        {QStringLiteral("email"), QStringLiteral("Email")},
        {QStringLiteral("budget"), QStringLiteral("Investment amount")},
        {QStringLiteral("requirement"), QStringLiteral("Requirement / notes")}};
    m.defaultThankYou = builtInThankYou();
    return m;
}

BotMeta BotMeta::fromJson(const QJsonObject &o)
{
    // Starts from a bare BotMeta and not from defaults(), so an object without save_as_options
    // gives an empty choice list and not the built-in one.
    BotMeta m;
    m.featureEnabled = wa_json::flag(o, QStringLiteral("feature_enabled"));
    m.aiAvailable = wa_json::flag(o, QStringLiteral("ai_available"));
    m.aiChatbotLive = wa_json::flag(o, QStringLiteral("ai_chatbot_live"));
    for (const QJsonObject &s : bot_json::recordList(o, QStringLiteral("save_as_options")))
        m.saveAsOptions.append(
            {anyText(s, QStringLiteral("key")), anyText(s, QStringLiteral("label"))});
    // The fallbacks 3, 10 and 40 repeat the member initialisers in the struct. Change both
    // together, or the limits will depend on whether the server sent a meta object.
    m.maxButtons = wa_json::count(o, QStringLiteral("max_buttons"), 3);
    m.maxListRows = wa_json::count(o, QStringLiteral("max_list_rows"), 10);
    m.sampleSteps = rawList(o, QStringLiteral("sample_steps"));
    m.sampleProducts = rawList(o, QStringLiteral("sample_products"));
    m.sampleProductNext = anyText(o, QStringLiteral("sample_product_next"));
    m.maxProducts = wa_json::count(o, QStringLiteral("max_products"), 40);
    const QJsonValue thanks = o.value(QStringLiteral("default_thank_you"));
    // An object replaces the built-in texts as a whole and is not merged with them: {"en":
    // "Thanks"} gives a map without "hi", and an empty object gives an empty map.
    if (thanks.isObject()) {
        const QJsonObject t = thanks.toObject();
        for (auto it = t.begin(); it != t.end(); ++it)
            m.defaultThankYou.insert(it.key(), anyText(it.value()));
    } else {
        m.defaultThankYou = builtInThankYou();
    }
    m.templates = rawList(o, QStringLiteral("templates"));
    return m;
}

// Parses anew on each call, so a caller may freely edit the steps it gets. The price is that a
// malformed sample, such as options that are not a list, throws here and not when the meta is
// loaded.
QList<BotStep> BotMeta::sample() const
{
    QList<BotStep> out;
    for (const QJsonObject &s : bot_json::objectsOf(sampleSteps))
        out.append(BotStep::fromJson(s));
    return out;
}

// Works like sample(), for the products: items that are not objects are skipped, and the raw array
// stays unchanged.
QList<BotProduct> BotMeta::sampleProductList() const
{
    QList<BotProduct> out;
    for (const QJsonObject &p : bot_json::objectsOf(sampleProducts))
        out.append(BotProduct::fromJson(p));
    return out;
}
