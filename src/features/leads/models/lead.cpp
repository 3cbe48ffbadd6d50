/*
 * Converts leads between the server's JSON and the Lead struct, makes changed copies of them and
 * answers questions about their state. Reading goes through LeadReader, which lets absent and null
 * values fall back but throws AppError with the field's key when a text, number or nested object
 * has the wrong type. Writing produces the same keys, with null for unset optionals, and equality
 * is defined on that output. Edits go through copyWith, which also keeps each stage's item map in
 * step with its product, and the held views build a one-entry map for leads that carry a product
 * but no items.
 */
#include "features/leads/models/lead.h"

#include "core/utils/date_utils.h"

#include "core/app_error.h"
#include "core/json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <cmath>
#include <limits>

namespace {

// Marked noreturn because callers carry on after the check as if the value were good, with no
// return of their own.
[[noreturn]] void leadMalformed(const QString &key)
{
    throw AppError(QStringLiteral("Unreadable lead record (field \"%1\").").arg(key));
}

bool leadAbsent(const QJsonValue &v)
{
    return v.isNull() || v.isUndefined();
}

// A JSON number without a fraction (12 and 12.0 alike).
std::optional<qint64> leadWholeNumber(const QJsonValue &v)
{
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    // 9.0e15 lies just under 2^53 (about 9.007e15), up to which a double holds each whole number
    // exactly, so the cast below loses nothing and fits a qint64. 12.5 fails the trunc test; 12.0
    // passes it.
    if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) > 9.0e15)
        return std::nullopt;
    // The cast value is only the default that toInteger returns when it has no integer of its own
    // to give.
    return v.toInteger(static_cast<qint64>(d));
}

// Any scalar in the text form the server meant: numbers without ".0", flags as true/false.
QString leadValueText(const QJsonValue &v)
{
    // Accepts any kind and does not throw, unlike LeadReader::optText. Objects and arrays are kept
    // as compact JSON text, and null or undefined fall through to an empty string.
    if (v.isString())
        return v.toString();
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (v.isDouble())
        return json::text(v);
    if (v.isObject())
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    if (v.isArray())
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    return {};
}

// Typed reads of one lead object.
class LeadReader
{
public:
    explicit LeadReader(const QJsonObject &o) : m_o(o) {}

    std::optional<QString> optText(const QString &key) const { return optText(m_o, key); }
    // The fallback stands in for absent and null only. A present "" is returned as it is, so a
    // "client_type" of "" does not become "CLIENT".
    QString text(const QString &key, const QString &fallback = {}) const
    {
        return optText(key).value_or(fallback);
    }
    std::optional<qint64> optInteger(const QString &key) const { return optInteger(m_o, key); }
    qint64 integer(const QString &key, qint64 fallback = 0) const
    {
        return optInteger(key).value_or(fallback);
    }
    // Only the JSON literal true.
    bool flag(const QString &key) const
    {
        // Does not throw on a wrong type: 1, "true" and a missing key all read as false.
        const QJsonValue v = m_o.value(key);
        return v.isBool() && v.toBool();
    }
    // An object or null (empty object); anything else fails.
    QJsonObject nested(const QString &key) const
    {
        // The empty object lets callers read on without a special case: each key looked up in it
        // is absent and gives nullopt.
        const QJsonValue v = m_o.value(key);
        if (leadAbsent(v))
            return {};
        if (!v.isObject())
            leadMalformed(key);
        return v.toObject();
    }

    // The static forms take the object as an argument, so Lead::fromJson can read inside nested
    // objects such as "associate" with the same rules. An error there names the inner key, for
    // example "id" and not "associate".
    static std::optional<QString> optText(const QJsonObject &o, const QString &key)
    {
        const QJsonValue v = o.value(key);
        if (leadAbsent(v))
            return std::nullopt;
        // A number in a text field is refused, not converted: "phone": 9876543210 throws, while
        // "phone": "9876543210" is read.
        if (!v.isString())
            leadMalformed(key);
        return v.toString();
    }
    static std::optional<qint64> optInteger(const QJsonObject &o, const QString &key)
    {
        const QJsonValue v = o.value(key);
        if (leadAbsent(v))
            return std::nullopt;
        const std::optional<qint64> n = leadWholeNumber(v);
        if (!n)
            leadMalformed(key);
        return n;
    }

private:
    // A reference, not a copy, so the object must outlive the reader. In Lead::fromJson it is the
    // function's own parameter, which does.
    const QJsonObject &m_o;
};

// Unset is written as null and not left out. The reader takes null as absent, so an unset optional
// survives writing and reading back, and stays distinct from "".
QJsonValue leadOptValue(const std::optional<QString> &v)
{
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}

QJsonValue leadOptValue(const std::optional<qint64> &v)
{
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}

QJsonObject leadItemsJson(const LeadItems &items)
{
    QJsonObject o;
    for (auto it = items.cbegin(); it != items.cend(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

// The item map wins over the single product and detail. With no items, product "A" and detail "x"
// give {"A": "x"}, and an empty detail still gives an entry for "A". With neither items nor
// product the result is empty, meaning nothing is held at that stage.
LeadItems leadHeld(const LeadItems &items, const QString &product, const QString &detail)
{
    if (!items.isEmpty())
        return items;
    if (!product.isEmpty())
        return LeadItems{{product, detail}};
    return {};
}

// For plain fields. An optional field cannot match this form, since T would have to be both the
// optional and its content, so it goes to the overload below.
template <typename T> void leadApply(T &field, const std::optional<T> &change)
{
    if (change)
        field = *change;
}

// An unset change means "keep", so this can set an optional field but not empty it; copyWith has
// separate clear flags for that.
template <typename T> void leadApply(std::optional<T> &field, const std::optional<T> &change)
{
    if (change)
        field = change;
}

} // namespace

Lead Lead::fromJson(const QJsonObject &o)
{
    const LeadReader r(o);
    Lead lead;
    // Read without r.optInteger, which would let an absent or null id pass as unset. A lead has to
    // have an id, so those cases fail here too.
    const QJsonValue id = o.value(QStringLiteral("id"));
    const std::optional<qint64> idNumber = leadWholeNumber(id);
    if (!idNumber)
        leadMalformed(QStringLiteral("id"));
    lead.id = *idNumber;
    lead.name = r.text(QStringLiteral("name"));
    lead.phone = r.text(QStringLiteral("phone"));
    lead.alternatePhone = r.text(QStringLiteral("alternate_phone"));
    lead.alternateIsPrimary = r.flag(QStringLiteral("alternate_is_primary"));
    lead.status = r.text(QStringLiteral("status"));
    lead.score = r.integer(QStringLiteral("score"));
    lead.createdAt = r.text(QStringLiteral("created_at"));
    lead.email = r.optText(QStringLiteral("email"));
    lead.clientType = r.text(QStringLiteral("client_type"), QStringLiteral("CLIENT"));
    // The id and code come from the nested object, but the associate's name is a key of the lead
    // itself.
    const QJsonObject associate = r.nested(QStringLiteral("associate"));
    lead.associateId = LeadReader::optInteger(associate, QStringLiteral("id"));
    lead.associateBaCode = LeadReader::optText(associate, QStringLiteral("ba_code"));
    lead.associateName = r.optText(QStringLiteral("associate_name"));
    lead.occupation = r.optText(QStringLiteral("occupation"));
    lead.companyName = r.optText(QStringLiteral("company_name"));
    lead.address = r.optText(QStringLiteral("address"));
    lead.city = r.optText(QStringLiteral("city"));
    lead.state = r.optText(QStringLiteral("state"));
    lead.pincode = r.optText(QStringLiteral("pincode"));
    lead.remarks = r.optText(QStringLiteral("remarks"));
    lead.leadCategory = r.optText(QStringLiteral("lead_category"));
    lead.leadStar = r.optInteger(QStringLiteral("lead_star"));
    lead.source = r.optText(QStringLiteral("source"));

    const QJsonValue products = o.value(QStringLiteral("products"));
    if (!leadAbsent(products)) {
        if (!products.isArray())
            leadMalformed(QStringLiteral("products"));
        // Null entries are dropped and the rest turned into text: ["A", null, 7] gives "A" and
        // "7".
        for (const QJsonValue &p : products.toArray()) {
            if (!leadAbsent(p))
                lead.products.append(leadValueText(p));
        }
    }

    lead.clientId = r.optInteger(QStringLiteral("client_id"));
    const QJsonObject tl = r.nested(QStringLiteral("assigned_tl"));
    lead.assignedTlId = LeadReader::optInteger(tl, QStringLiteral("id"));
    lead.assignedTlName = LeadReader::optText(tl, QStringLiteral("username"));
    const QJsonObject user = r.nested(QStringLiteral("assigned_to"));
    lead.assignedUserId = LeadReader::optInteger(user, QStringLiteral("id"));
    lead.assignedUserName = LeadReader::optText(user, QStringLiteral("username"));
    lead.closedByName = r.optText(QStringLiteral("closed_by_name"));
    lead.nextFollowUp = r.optText(QStringLiteral("next_follow_up"));
    lead.nextMeetingAt = r.optText(QStringLiteral("next_meeting_at"));
    lead.labelColor = r.optText(QStringLiteral("label_color"));
    lead.campaign = r.optInteger(QStringLiteral("campaign"));
    lead.campaignName = r.optText(QStringLiteral("campaign_name"));
    lead.contactOutcome = r.text(QStringLiteral("contact_outcome"));
    lead.contactAttempts = r.integer(QStringLiteral("contact_attempts"));
    lead.nextAttemptAt = r.optText(QStringLiteral("next_attempt_at"));
    lead.isNurture = r.flag(QStringLiteral("is_nurture"));
    lead.numberCheckPending = r.flag(QStringLiteral("number_check_pending"));
    lead.isNew = r.flag(QStringLiteral("is_new"));
    lead.engagedProduct = r.text(QStringLiteral("engaged_product"));
    lead.engagedDetail = r.text(QStringLiteral("engaged_detail"));
    lead.engagedItems =
        itemsFrom(o.value(QStringLiteral("engaged_items")), QStringLiteral("engaged_items"));
    lead.prospectProduct = r.text(QStringLiteral("prospect_product"));
    lead.prospectDetail = r.text(QStringLiteral("prospect_detail"));
    lead.prospectItems =
        itemsFrom(o.value(QStringLiteral("prospect_items")), QStringLiteral("prospect_items"));
    lead.lostProduct = r.text(QStringLiteral("lost_product"));
    lead.lostDetail = r.text(QStringLiteral("lost_detail"));
    lead.lostNote = r.text(QStringLiteral("lost_note"));
    lead.lostItems = itemsFrom(o.value(QStringLiteral("lost_items")), QStringLiteral("lost_items"));
    lead.lostNotes = itemsFrom(o.value(QStringLiteral("lost_notes")), QStringLiteral("lost_notes"));
    return lead;
}

// Has to cover each field that fromJson reads: a field left out here would be lost on writing and
// reading back, and operator== would not notice a difference in it.
QJsonObject Lead::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("id"), id);
    o.insert(QStringLiteral("name"), name);
    o.insert(QStringLiteral("phone"), phone);
    o.insert(QStringLiteral("alternate_phone"), alternatePhone);
    o.insert(QStringLiteral("alternate_is_primary"), alternateIsPrimary);
    o.insert(QStringLiteral("status"), status);
    o.insert(QStringLiteral("score"), score);
    o.insert(QStringLiteral("created_at"), createdAt);
    o.insert(QStringLiteral("email"), leadOptValue(email));
    o.insert(QStringLiteral("client_type"), clientType);
    // One known part is enough to write the object, with null for the other. An object whose parts
    // are both null reads back the same as a null associate, so collapsing it loses nothing.
    if (associateId || associateBaCode)
        o.insert(QStringLiteral("associate"),
                 QJsonObject{{QStringLiteral("id"), leadOptValue(associateId)},
                             {QStringLiteral("ba_code"), leadOptValue(associateBaCode)}});
    else
        o.insert(QStringLiteral("associate"), QJsonValue::Null);
    o.insert(QStringLiteral("associate_name"), leadOptValue(associateName));
    o.insert(QStringLiteral("occupation"), leadOptValue(occupation));
    o.insert(QStringLiteral("company_name"), leadOptValue(companyName));
    o.insert(QStringLiteral("address"), leadOptValue(address));
    o.insert(QStringLiteral("city"), leadOptValue(city));
    o.insert(QStringLiteral("state"), leadOptValue(state));
    o.insert(QStringLiteral("pincode"), leadOptValue(pincode));
    o.insert(QStringLiteral("remarks"), leadOptValue(remarks));
    o.insert(QStringLiteral("lead_category"), leadOptValue(leadCategory));
    o.insert(QStringLiteral("lead_star"), leadOptValue(leadStar));
    o.insert(QStringLiteral("source"), leadOptValue(source));
    o.insert(QStringLiteral("products"), QJsonArray::fromStringList(products));
    o.insert(QStringLiteral("client_id"), leadOptValue(clientId));
    // The same rule for the team leader and the user: null when nothing is known, otherwise an
    // object in which the unknown half is null.
    const auto person = [](const std::optional<qint64> &personId,
                           const std::optional<QString> &username) -> QJsonValue {
        if (!personId && !username)
            return QJsonValue::Null;
        return QJsonObject{{QStringLiteral("id"), leadOptValue(personId)},
                           {QStringLiteral("username"), leadOptValue(username)}};
    };
    o.insert(QStringLiteral("assigned_tl"), person(assignedTlId, assignedTlName));
    o.insert(QStringLiteral("assigned_to"), person(assignedUserId, assignedUserName));
    o.insert(QStringLiteral("closed_by_name"), leadOptValue(closedByName));
    o.insert(QStringLiteral("next_follow_up"), leadOptValue(nextFollowUp));
    o.insert(QStringLiteral("next_meeting_at"), leadOptValue(nextMeetingAt));
    o.insert(QStringLiteral("label_color"), leadOptValue(labelColor));
    o.insert(QStringLiteral("campaign"), leadOptValue(campaign));
    o.insert(QStringLiteral("campaign_name"), leadOptValue(campaignName));
    o.insert(QStringLiteral("contact_outcome"), contactOutcome);
    o.insert(QStringLiteral("contact_attempts"), contactAttempts);
    o.insert(QStringLiteral("next_attempt_at"), leadOptValue(nextAttemptAt));
    o.insert(QStringLiteral("is_nurture"), isNurture);
    o.insert(QStringLiteral("number_check_pending"), numberCheckPending);
    o.insert(QStringLiteral("is_new"), isNew);
    o.insert(QStringLiteral("engaged_product"), engagedProduct);
    o.insert(QStringLiteral("engaged_detail"), engagedDetail);
    o.insert(QStringLiteral("engaged_items"), leadItemsJson(engagedItems));
    o.insert(QStringLiteral("prospect_product"), prospectProduct);
    o.insert(QStringLiteral("prospect_detail"), prospectDetail);
    o.insert(QStringLiteral("prospect_items"), leadItemsJson(prospectItems));
    o.insert(QStringLiteral("lost_product"), lostProduct);
    o.insert(QStringLiteral("lost_detail"), lostDetail);
    o.insert(QStringLiteral("lost_note"), lostNote);
    o.insert(QStringLiteral("lost_items"), leadItemsJson(lostItems));
    o.insert(QStringLiteral("lost_notes"), leadItemsJson(lostNotes));
    return o;
}

// The field name serves only the error text; an empty one is reported as "items".
LeadItems Lead::itemsFrom(const QJsonValue &value, const QString &field)
{
    if (leadAbsent(value))
        return {};
    if (!value.isObject())
        leadMalformed(field.isEmpty() ? QStringLiteral("items") : field);
    LeadItems items;
    const QJsonObject o = value.toObject();
    // Unlike in the products list, a null value keeps its key: {"A": null, "B": 5} becomes "A"
    // with an empty text and "B" with "5".
    for (auto it = o.constBegin(); it != o.constEnd(); ++it)
        items.insert(it.key(), leadValueText(it.value()));
    return items;
}

// Works in three steps whose order matters: plain changes, then the item maps that depend on a
// changed product, then the clear flags. The lead itself is left untouched.
Lead Lead::copyWith(const Changes &c) const
{
    Lead copy = *this;
    leadApply(copy.alternateIsPrimary, c.alternateIsPrimary);
    leadApply(copy.alternatePhone, c.alternatePhone);
    leadApply(copy.assignedTlId, c.assignedTlId);
    leadApply(copy.assignedTlName, c.assignedTlName);
    leadApply(copy.assignedUserId, c.assignedUserId);
    leadApply(copy.assignedUserName, c.assignedUserName);
    leadApply(copy.associateId, c.associateId);
    leadApply(copy.associateName, c.associateName);
    leadApply(copy.city, c.city);
    leadApply(copy.clientType, c.clientType);
    leadApply(copy.companyName, c.companyName);
    leadApply(copy.contactAttempts, c.contactAttempts);
    leadApply(copy.contactOutcome, c.contactOutcome);
    leadApply(copy.email, c.email);
    leadApply(copy.engagedDetail, c.engagedDetail);
    leadApply(copy.engagedProduct, c.engagedProduct);
    leadApply(copy.isNurture, c.isNurture);
    leadApply(copy.labelColor, c.labelColor);
    leadApply(copy.leadCategory, c.leadCategory);
    leadApply(copy.leadStar, c.leadStar);
    leadApply(copy.lostDetail, c.lostDetail);
    leadApply(copy.lostNote, c.lostNote);
    leadApply(copy.lostProduct, c.lostProduct);
    leadApply(copy.name, c.name);
    leadApply(copy.nextAttemptAt, c.nextAttemptAt);
    leadApply(copy.numberCheckPending, c.numberCheckPending);
    leadApply(copy.occupation, c.occupation);
    leadApply(copy.phone, c.phone);
    leadApply(copy.pincode, c.pincode);
    leadApply(copy.products, c.products);
    leadApply(copy.prospectDetail, c.prospectDetail);
    leadApply(copy.prospectProduct, c.prospectProduct);
    leadApply(copy.remarks, c.remarks);
    leadApply(copy.source, c.source);
    leadApply(copy.state, c.state);
    leadApply(copy.status, c.status);

    // A stage's items follow its product when they are not given.
    if (c.engagedItems)
        copy.engagedItems = *c.engagedItems;
    else if (c.engagedProduct && c.engagedProduct->isEmpty())
        copy.engagedItems.clear();
    // Only a product given as "" empties the map; an unset product or a new non-empty one leaves
    // it alone. Without this, old items would outlive the product, and prospectHeld, which prefers
    // items, would still report the stage as held.
    if (c.prospectItems)
        copy.prospectItems = *c.prospectItems;
    else if (c.prospectProduct && c.prospectProduct->isEmpty())
        copy.prospectItems.clear();
    // Shared by items and notes, because both maps belong to the lost products. With lostProduct
    // "" and neither map given, both are emptied; a map that is given is taken even then.
    const bool lostCleared = c.lostProduct && c.lostProduct->isEmpty();
    if (c.lostItems)
        copy.lostItems = *c.lostItems;
    else if (lostCleared)
        copy.lostItems.clear();
    if (c.lostNotes)
        copy.lostNotes = *c.lostNotes;
    else if (lostCleared)
        copy.lostNotes.clear();

    // Runs last, so a clear flag wins over a new value in the same Changes.
    if (c.clearLabelColor)
        copy.labelColor.reset();
    if (c.clearNextAttemptAt)
        copy.nextAttemptAt.reset();
    return copy;
}

LeadItems Lead::engagedHeld() const
{
    return leadHeld(engagedItems, engagedProduct, engagedDetail);
}

LeadItems Lead::prospectHeld() const
{
    return leadHeld(prospectItems, prospectProduct, prospectDetail);
}

// Pairs the lost product with its detail; the free note is handled by lostNotesHeld.
LeadItems Lead::lostHeld() const
{
    return leadHeld(lostItems, lostProduct, lostDetail);
}

// Stricter than leadHeld: the single pair counts only when the note has text too. Product "A" with
// an empty note gives no entry, while lostHeld would still list "A".
LeadItems Lead::lostNotesHeld() const
{
    if (!lostNotes.isEmpty())
        return lostNotes;
    if (!lostProduct.isEmpty() && !lostNote.isEmpty())
        return LeadItems{{lostProduct, lostNote}};
    return {};
}

QString Lead::primaryPhone() const
{
    // A blank alternate number falls back to the main phone even with the flag on. Trimming serves
    // the test only; the number is returned as stored.
    return alternateIsPrimary && !alternatePhone.trimmed().isEmpty() ? alternatePhone : phone;
}

bool Lead::isEditable() const
{
    // A list of locked statuses, compared exactly and with case. Any other text, an empty or
    // unknown status included, leaves the lead editable, so a new locked status has to be added
    // here.
    return status != u"PENDING_ONBOARDING" && status != u"PENDING_APPROVAL" &&
           status != u"LMS_ONBOARDING" && status != u"CONVERTED";
}

bool Lead::isConverted() const
{
    return status == u"CONVERTED";
}

QDateTime Lead::createdAtTime() const
{
    // The parsed time is kept with the text it came from, so a later change of createdAt is
    // noticed and parsed again. The separate m_parsed flag is needed because createdAt may equal
    // the initial m_parsedFrom before anything was parsed. An invalid result is kept as well and
    // not retried for the same text.
    if (!m_parsed || m_parsedFrom != createdAt) {
        m_parsedFrom = createdAt;
        m_parsed = true;
        m_createdAtTime = date_utils::toIst(date_utils::parseMoment(createdAt));
    }
    return m_createdAtTime;
}

// A three-way result, not a sort predicate: a caller that needs a bool has to test for < 0. With a
// created at 10:00 and b at 09:00 on the same day it returns -1, which puts a first.
int Lead::newestFirst(const Lead &a, const Lead &b)
{
    const QDateTime ta = a.createdAtTime();
    const QDateTime tb = b.createdAtTime();
    // A time that cannot be read gives no order, so such a pair counts as equal.
    if (!ta.isValid() || !tb.isValid() || ta == tb)
        return 0;
    return ta > tb ? -1 : 1;
}

// Compares what toJson writes, so the cached creation time plays no part, and an unset email
// (null) differs from an empty one (""). Each call builds two full JSON objects, which adds up in
// long lists.
bool Lead::operator==(const Lead &other) const
{
    return toJson() == other.toJson();
}

QString lead_model::phoneDigits(const QString &text)
{
    QString digits;
    digits.reserve(text.size());
    for (const QChar ch : text) {
        // Plain 0 to 9 only; QChar::isDigit would also accept digits of other scripts.
        if (ch >= u'0' && ch <= u'9')
            digits.append(ch);
    }
    // Keeping the last ten drops a dial code or leading zero: "+91 98765 43210" has twelve digits
    // and gives "9876543210". Shorter input is returned whole, so the caller can tell that it is
    // incomplete.
    return digits.size() > 10 ? digits.right(10) : digits;
}

// Returns nullopt when the number is acceptable. Too many digits cannot be an error here, since
// phoneDigits has already cut them to ten.
std::optional<QString> lead_model::phoneError(const QString &text, bool required)
{
    const QString digits = phoneDigits(text);
    // A partial number is an error even when the phone is optional: "12345" fails either way. Text
    // without digits, such as "abc", counts as empty and fails only when required.
    if (!digits.isEmpty() && digits.size() < 10)
        return QStringLiteral("Enter a valid 10-digit mobile number");
    if (digits.isEmpty() && required)
        return QStringLiteral("Mobile number is required");
    return std::nullopt;
}

// Lenient by way of leadValueText: a numeric pincode 560001 becomes "560001", and a missing key
// gives an empty text that applyTo then passes over.
LeadPlace LeadPlace::fromJson(const QJsonObject &o)
{
    LeadPlace place;
    place.city = leadValueText(o.value(QStringLiteral("city")));
    place.state = leadValueText(o.value(QStringLiteral("state")));
    place.pincode = leadValueText(o.value(QStringLiteral("pincode")));
    return place;
}

// Empty parts must stay unset in the changes, or copyWith would write "" over what the lead
// already has. A place with only the city "Pune" changes the city and keeps the lead's state and
// pincode.
Lead LeadPlace::applyTo(const Lead &lead) const
{
    Lead::Changes changes;
    if (!city.isEmpty())
        changes.city = city;
    if (!state.isEmpty())
        changes.state = state;
    if (!pincode.isEmpty())
        changes.pincode = pincode;
    return lead.copyWith(changes);
}
