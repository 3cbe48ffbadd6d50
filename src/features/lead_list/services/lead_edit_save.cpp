/*
 * Carries a lead through the edit form and back: the lead fills the form values, the phones are
 * checked, the values are compared with the same lead, and the differences go to the server. The
 * comparison and the updated copy read the two phone controls through the same pair of helpers, so
 * the number stored as "phone" stays the same one whichever control shows it. send() does not work
 * out the differences itself; its caller passes the map from changes(), made from the same lead
 * and values. User lists are raw JSON maps, whose ids are read in one place, idOf().
 */
#include "features/lead_list/services/lead_edit_save.h"

#include "core/json.h"
#include "features/lead_list/services/case_form_service.h"
#include "features/leads/models/product_options.h"
#include "features/leads/services/leads_service.h"
#include "features/leads/services/recovery_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace {

// Reads an id sent as a number or as text: 12, 12.0 and " 12 " give 12, while 12.5, "", "abc" and
// null give none.
std::optional<qint64> idOf(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double d = value.toDouble();
        if (d == std::floor(d))
            return static_cast<qint64>(d);
        return std::nullopt;
    }
    if (value.isString()) {
        bool ok = false;
        const qint64 id = value.toString().trimmed().toLongLong(&ok);
        if (ok)
            return id;
    }
    return std::nullopt;
}

// The first match wins. A map without a readable id never matches, because an empty optional is
// not equal to any number.
std::optional<QJsonObject> userWithId(const QList<QJsonObject> &users, qint64 id)
{
    for (const QJsonObject &user : users) {
        if (idOf(user.value(QStringLiteral("id"))) == id)
            return user;
    }
    return std::nullopt;
}

// The explicit null keeps the key in the map, which tells the server to empty the field; an
// undefined value would drop the key from a QJsonObject.
QJsonValue orNull(const std::optional<QString> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QJsonValue orNull(const std::optional<qint64> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

// The control that holds the stored "phone" and the other one.
const QString &phoneHolder(const Lead &lead, const LeadEditValues &v)
{
    return lead.alternateIsPrimary ? v.alternatePhone : v.phone;
}

const QString &alternateHolder(const Lead &lead, const LeadEditValues &v)
{
    return lead.alternateIsPrimary ? v.phone : v.alternatePhone;
}

} // namespace

// The recovery case and the user lists are not part of this and start empty; an empty recovery
// means "unknown" to send(), not "no case".
LeadEditValues LeadEditValues::fromLead(const Lead &lead)
{
    LeadEditValues v;
    v.name = lead.name;
    // With alternateIsPrimary, a stored phone 111 and alternate 222 show as "Phone" 222 and
    // "Alternate phone" 111. phoneHolder() and alternateHolder() undo this swap on saving, so the
    // three must change together.
    v.phone = lead.alternateIsPrimary ? lead.alternatePhone : lead.phone;
    v.alternatePhone = lead.alternateIsPrimary ? lead.phone : lead.alternatePhone;
    v.email = lead.email.value_or(QString());
    v.companyName = lead.companyName.value_or(QString());
    v.city = lead.city.value_or(QString());
    v.state = lead.state.value_or(QString());
    v.pincode = lead.pincode.value_or(QString());
    v.remarks = lead.remarks.value_or(QString());
    v.clientType = lead.clientType;
    v.occupation = lead.occupation;
    // changes() compares with the stored text, so a category stored as "hot" becomes "HOT" here
    // and is sent even when nobody touched it.
    if (lead.leadCategory)
        v.leadCategory = lead.leadCategory->toUpper();
    v.rating = lead.leadStar;
    v.source = lead.source;
    v.status = lead.status;
    v.products = ProductOptions::canonicalList(lead.products);
    v.associateId = lead.associateId;
    v.associateName = lead.associateName;
    v.assignedTlId = lead.assignedTlId;
    v.assignedUserId = lead.assignedUserId;
    return v;
}

void LeadEditValues::pickAssignee(qint64 userId)
{
    assignedUserId = userId;
    // A user missing from the assignees gives an empty object, with no team leader id to read.
    const QJsonObject user = userWithId(assignees, userId).value_or(QJsonObject());
    std::optional<qint64> tl = idOf(user.value(QStringLiteral("team_leader_id")));
    const QString role = json::text(user, QStringLiteral("lms_role"));
    // A team leader id on the user wins over the role. Without one, a TL or administrator leads
    // themselves: user 7 with role "TL" gives TL 7.
    if (!tl && (role == QLatin1String("TL") || role == QLatin1String("ADMIN")))
        tl = userId;
    if (!tl)
        return;
    // The TL is assigned only once the TL list has an entry for it. One found in neither list
    // leaves the assigned TL as it was, though the user is already set.
    if (!userWithId(tls, *tl)) {
        const std::optional<QJsonObject> fromAssignees = userWithId(assignees, *tl);
        if (!fromAssignees)
            return;
        tls.append(*fromAssignees);
    }
    assignedTlId = tl;
}

namespace lead_edit_save {

// The order of the users is kept and the first of two equal ids wins: ids 3, 3, 5 with current id
// 9 and no name give 3, 5 and then 9 as "Unknown".
QList<LeadIdItem> idItems(const QList<QJsonObject> &users, std::optional<qint64> currentId,
                          const std::optional<QString> &currentName)
{
    QList<LeadIdItem> items;
    QSet<qint64> seen;
    for (const QJsonObject &user : users) {
        const std::optional<qint64> id = idOf(user.value(QStringLiteral("id")));
        if (!id || seen.contains(*id))
            continue;
        seen.insert(*id);
        items.append({*id, json::text(user, QStringLiteral("username"))});
    }
    if (currentId && !seen.contains(*currentId))
        items.append({*currentId, currentName && !currentName->isEmpty()
                                      ? *currentName
                                      : QStringLiteral("Unknown")});
    return items;
}

PhoneErrors phoneErrors(const Lead &lead, const LeadEditValues &values)
{
    if (lead.isConverted())
        return {};
    // A number is required only in the control that holds the stored "phone", and not at all when
    // the products hold UL_PRE_IPO. With alternateIsPrimary, that control is "Alternate phone".
    const bool required = !values.holds(kPreIpo);
    const bool phoneHoldsStored = !lead.alternateIsPrimary;
    PhoneErrors errors;
    errors.phone = lead_model::phoneError(values.phone, required && phoneHoldsStored);
    errors.alternate = lead_model::phoneError(values.alternatePhone, required && !phoneHoldsStored);
    return errors;
}

// Taken by value because both lists are sorted here. Repeats count: A, A, B differs from A, B, B.
bool listEquals(QStringList a, QStringList b)
{
    if (a.size() != b.size())
        return false;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

QJsonObject changes(const Lead &lead, const LeadEditValues &v)
{
    QJsonObject map;
    // Only the form's side is trimmed before comparing. A cleared text goes out as an empty
    // string, unlike the optional fields below, which go out as null.
    auto text = [&map](const QString &key, const QString &value, const QString &stored) {
        if (value.trimmed() != stored)
            map.insert(key, value.trimmed());
    };
    text(QStringLiteral("name"), v.name, lead.name);
    const QString phone = phoneHolder(lead, v).trimmed();
    if (phone != lead.phone)
        map.insert(QStringLiteral("phone"), phone);
    // updatedLead() applies the same phoneDigits() step, so the local copy holds the number that
    // was sent.
    const QString alternate = lead_model::phoneDigits(alternateHolder(lead, v));
    if (alternate != lead.alternatePhone)
        map.insert(QStringLiteral("alternate_phone"), alternate);
    text(QStringLiteral("email"), v.email, lead.email.value_or(QString()));
    if (v.clientType != lead.clientType)
        map.insert(QStringLiteral("client_type"), v.clientType);
    // A different order alone is not a change.
    if (!listEquals(v.products, lead.products))
        map.insert(QStringLiteral("products"), QJsonArray::fromStringList(v.products));
    if (v.status != lead.status)
        map.insert(QStringLiteral("status"), v.status);
    if (v.occupation != lead.occupation)
        map.insert(QStringLiteral("occupation"), orNull(v.occupation));
    text(QStringLiteral("company_name"), v.companyName, lead.companyName.value_or(QString()));
    text(QStringLiteral("city"), v.city, lead.city.value_or(QString()));
    text(QStringLiteral("state"), v.state, lead.state.value_or(QString()));
    text(QStringLiteral("pincode"), v.pincode, lead.pincode.value_or(QString()));
    text(QStringLiteral("remarks"), v.remarks, lead.remarks.value_or(QString()));
    if (v.leadCategory != lead.leadCategory)
        map.insert(QStringLiteral("lead_category"), orNull(v.leadCategory));
    if (v.rating != lead.leadStar)
        map.insert(QStringLiteral("lead_star"), orNull(v.rating));
    if (v.source != lead.source)
        map.insert(QStringLiteral("source"), orNull(v.source));
    // For other client types a differing associate id stays out of the map.
    if (v.clientType == QLatin1String("ASSOCIATE_CLIENT") && v.associateId != lead.associateId)
        map.insert(QStringLiteral("associate_id_write"), orNull(v.associateId));
    // A new user always takes the TL along: TL 4 with user 7 changed to 8 sends both 4 and 8. A
    // change of the TL alone sends only the TL.
    if (v.assignedTlId != lead.assignedTlId || v.assignedUserId != lead.assignedUserId)
        map.insert(QStringLiteral("assigned_tl_id_write"), orNull(v.assignedTlId));
    if (v.assignedUserId != lead.assignedUserId)
        map.insert(QStringLiteral("assigned_user_id_write"), orNull(v.assignedUserId));
    return map;
}

Lead updatedLead(const Lead &lead, const LeadEditValues &v)
{
    auto nameIn = [&v](std::optional<qint64> id, const std::optional<QString> &present) {
        if (id) {
            for (const QList<QJsonObject> *list : {&v.tls, &v.assignees}) {
                // Wrapped explicitly, since both returns of the lambda must deduce the same type.
                if (const std::optional<QJsonObject> user = userWithId(*list, *id))
                    return std::optional<QString>(json::text(*user, QStringLiteral("username")));
            }
        }
        return present;
    };
    const QString alternate = lead_model::phoneDigits(alternateHolder(lead, v));
    Lead::Changes c;
    c.name = v.name.trimmed();
    c.phone = phoneHolder(lead, v).trimmed();
    c.alternatePhone = alternate;
    // With no alternate number left, none can be primary; clearing the flag makes fromLead() show
    // the stored phone under "Phone" again.
    if (alternate.isEmpty())
        c.alternateIsPrimary = false;
    c.email = v.email.trimmed();
    c.status = v.status;
    c.clientType = v.clientType;
    c.associateId = v.associateId;
    c.associateName = v.associateName;
    c.products = v.products;
    c.assignedTlId = v.assignedTlId;
    c.assignedUserId = v.assignedUserId;
    c.assignedTlName = nameIn(v.assignedTlId, lead.assignedTlName);
    c.assignedUserName = nameIn(v.assignedUserId, lead.assignedUserName);
    c.companyName = v.companyName.trimmed();
    c.city = v.city.trimmed();
    c.state = v.state.trimmed();
    c.pincode = v.pincode.trimmed();
    c.remarks = v.remarks.trimmed();
    // Contact progress and the engaged and prospect details are reset only when the status
    // changes.
    if (v.status != lead.status) {
        c.contactOutcome = QString();
        c.contactAttempts = 0;
        c.isNurture = false;
        c.numberCheckPending = false;
        c.clearNextAttemptAt = true;
        c.engagedProduct = QString();
        c.engagedDetail = QString();
        c.prospectProduct = QString();
        c.prospectDetail = QString();
    }
    Lead copy = lead.copyWith(c);
    // What was sent as null is empty on the server too.
    copy.occupation = v.occupation;
    copy.leadCategory = v.leadCategory;
    copy.leadStar = v.rating;
    copy.source = v.source;
    return copy;
}

QString serverMessage(const QString &errorText)
{
    const QString text = QString(errorText).remove(QStringLiteral("Exception: "));
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    // Plain text, a JSON array and an empty object are shown as they came, less the prefix.
    if (!doc.isObject() || doc.object().isEmpty())
        return text;
    // QJsonObject sorts its keys; the first key as sent is read from the text itself.
    const QJsonObject object = doc.object();
    // {"phone":["Already used"],"name":["Too long"]} sorts to name, phone; the search below finds
    // phone earlier in the text, so "Already used" is shown. This sorted first key remains only
    // when no key is found.
    QString firstKey = object.keys().first();
    qsizetype firstAt = -1;
    for (const QString &key : object.keys()) {
        // Written by the JSON writer so that quotes and backslashes in the key are escaped as in
        // JSON; mid() then strips the array's brackets.
        const QByteArray quoted = QJsonDocument(QJsonArray{key}).toJson(QJsonDocument::Compact);
        // The colon keeps a value that equals a key from matching, and escape() keeps special
        // characters in the key literal.
        const QRegularExpression keyAt(
            QRegularExpression::escape(QString::fromUtf8(quoted.mid(1, quoted.size() - 2))) +
            QStringLiteral("\\s*:"));
        const qsizetype at = text.indexOf(keyAt);
        if (at >= 0 && (firstAt < 0 || at < firstAt)) {
            firstAt = at;
            firstKey = key;
        }
    }
    QJsonValue value = object.value(firstKey);
    // An empty list stays a list and is shown as "[]".
    if (value.isArray() && !value.toArray().isEmpty())
        value = value.toArray().first();
    if (value.isString())
        return value.toString();
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isNull())
        return QStringLiteral("null");
    return json::text(value);
}

QString serverMessage(const std::exception &error)
{
    return serverMessage(QString::fromUtf8(error.what()));
}

// The arguments are taken by value because the coroutine still uses them after it suspends, when
// the caller's own may be gone.
QCoro::Task<Outcome> send(Lead lead, LeadEditValues values, QJsonObject changes)
{
    Outcome outcome;
    auto failed = [&outcome](const std::exception &e) {
        outcome.error = QStringLiteral("Save failed: ") + serverMessage(e);
        // Other exceptions leave status 0 and ErrorKind::Other.
        if (const auto *app = dynamic_cast<const AppError *>(&e)) {
            outcome.status = app->status();
            outcome.kind = app->kind();
        }
    };
    const bool recovery = values.holds(kRecovery);
    // An unknown case is read first, so that a stored stage is never replaced by defaults.
    if (recovery && !values.recovery) {
        try {
            const std::optional<RecoveryCase> stored =
                co_await RecoveryService::fetchCase(lead.id);
            // A successful answer without a case counts as known: the defaults are then posted
            // below.
            values.recovery = stored
                                  ? LeadRecoveryState{stored->followUpStage, stored->sendToBackend}
                                  : LeadRecoveryState{};
        } catch (const std::exception &) {
            // Left unknown: the case is not posted.
        }
    }
    if (!changes.isEmpty()) {
        try {
            co_await LeadsService::updateLead(changes, lead.id);
        } catch (const std::exception &e) {
            // Returns with patched false, so the recovery case is not posted for a lead whose
            // changes were refused.
            failed(e);
            co_return outcome;
        }
    }
    // Set before the case is posted: if that post fails, the outcome has patched true, the updated
    // lead and an error together, so callers must look at both.
    outcome.patched = true;
    outcome.lead = updatedLead(lead, values);
    if (recovery && values.recovery) {
        try {
            co_await RecoveryService::saveCase(lead.id, values.recovery->stage,
                                               values.recovery->sendToBackend);
        } catch (const std::exception &e) {
            failed(e);
        }
    }
    co_return outcome;
}

} // namespace lead_edit_save
