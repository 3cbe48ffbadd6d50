/*
 * Turns one approval request, a JSON object from the server, into the texts, meta entries and
 * route of its inbox row. resultItems first reduces an answer to the objects that have a readable
 * id, and readResults adds the text to show when that fails. The other functions read a single
 * item and keep no state between calls. The "kind" code steers the detail line and the route, and
 * a kind without a branch of its own falls through to a default. The raw "status" decides whether
 * waiting or decision details appear.
 */
#include "features/approvals/models/approvals_inbox_item.h"

#include "core/json.h"
#include "core/net/record_path.h"
#include "core/utils/currency_format.h"
#include "core/utils/date_utils.h"
#include "features/approvals/models/approvals_inbox_query.h"
#include "features/crm_client/services/crm_result.h"
#include "features/deals/purchase_list_routes.h"
#include "features/leads/models/onboarding_type_options.h"
#include "features/leads/models/product_options.h"
#include "features/payments/payments_routes.h"
#include "features/sales/sales_routes.h"
#include "features/shell/models/crm_desk_routes.h"

#include <QJsonArray>

namespace approvals_inbox {

namespace {

const QString kInboxDash = QStringLiteral("—");
// Divides the parts of a line. onboardingLine ties a product to its type with a narrower " · ", so
// the two read as one part.
const QString kInboxJoin = QStringLiteral("  ·  ");

QString kindOf(const QJsonObject &item)
{
    return json::text(item, QStringLiteral("kind"));
}

QString statusOf(const QJsonObject &item)
{
    return json::text(item, QStringLiteral("status"));
}

// An absent key and an explicit null both count as missing; 0, false and an empty string count as
// present.
bool present(const QJsonObject &item, const QString &key)
{
    const QJsonValue v = item.value(key);
    return !v.isUndefined() && !v.isNull();
}

// A number or numeric text as it came: 12 stays "12", 12.5 "12.5".
QString asItComes(const QJsonValue &v)
{
    return json::text(v);
}

// A missing amount becomes 0 here, so a caller that must tell missing from zero tests present()
// first, as amountText does.
double amountOf(const QJsonObject &item, const QString &key)
{
    return json::decimal(item, key, 0.0);
}

QString money(double value)
{
    return currency_format::formatInrSymbol(value);
}

// Empty when nothing is left after trimming, so callers can skip the part instead of showing a
// bare "PAN ".
QString panPart(const QJsonObject &item)
{
    const QString pan = json::text(item, QStringLiteral("pan_no")).trimmed();
    return pan.isEmpty() ? QString() : QStringLiteral("PAN ") + pan;
}

// The first match wins, so the order is the precedence: an item with type INTRODUCER and
// is_associate_client true gives INTRODUCER, and a filled onboard_as overrules every other key.
QString onboardingCode(const QJsonObject &item)
{
    const QString onboardAs = json::text(item, QStringLiteral("onboard_as"));
    if (!onboardAs.isEmpty())
        return onboardAs;
    if (json::text(item, QStringLiteral("type")) == QLatin1String("INTRODUCER"))
        return QStringLiteral("INTRODUCER");
    if (json::text(item, QStringLiteral("onboarding_type")) == QLatin1String("ASSOCIATE"))
        return QStringLiteral("ASSOCIATE");
    // toBool accepts only a JSON boolean; a 1 or the text "true" gives the default false, and the
    // item ends as CLIENT.
    if (item.value(QStringLiteral("is_associate_client")).toBool(false))
        return QStringLiteral("ASSOCIATE_CLIENT");
    return QStringLiteral("CLIENT");
}

} // namespace

ResultItems resultItems(const QJsonObject &answer)
{
    ResultItems read;
    const QJsonValue results = answer.value(QStringLiteral("results"));
    // Leaving before ok is set separates a malformed answer from an empty queue: a missing
    // "results" gives ok false, an empty list gives ok true with no items.
    if (!results.isArray())
        return read;
    read.ok = true;
    for (const QJsonValue &v : results.toArray()) {
        // Of three entries, one a plain string and one without an id, one lands in items and
        // skipped ends at 2.
        if (v.isObject() && net::readRecordId(v.toObject().value(QStringLiteral("id"))))
            read.items.append(v.toObject());
        else
            ++read.skipped;
    }
    return read;
}

ResultItems readResults(const CrmReply<QJsonObject> &reply, std::optional<QString> &failure)
{
    // A failed reply becomes a default ResultItems, whose ok is false, so both kinds of failure
    // meet in the one test below.
    const ResultItems read = reply.ok ? resultItems(reply.value) : ResultItems{};
    // failure is written only here. After a successful read it keeps whatever it held before, so a
    // caller that reuses the variable has to reset it first.
    if (!read.ok)
        failure = failureText(reply.ok ? wrongShapeText() : reply.error);
    return read;
}

QString wrongShapeText()
{
    return QStringLiteral("Unexpected answer from the server: the requests are not a list.");
}

QString orDash(const QString &text)
{
    // Trimming serves the test only; a text that passes comes back with its outer spaces.
    return text.trimmed().isEmpty() ? kInboxDash : text;
}

QString amountText(const QJsonObject &item, const QString &key)
{
    // Without this test a missing amount would come out of amountOf as 0 and read as a real zero
    // sum.
    if (!present(item, key))
        return kInboxDash;
    return money(amountOf(item, key));
}

QString rowKindLabel(const QJsonObject &item)
{
    const QString kind = kindOf(item);
    // Any settlement_source other than CLIENT, a missing one included, reads as "Company TDS".
    if (kind == QLatin1String("TDS"))
        return json::text(item, QStringLiteral("settlement_source")) == QLatin1String("CLIENT")
                   ? QStringLiteral("Client TDS")
                   : QStringLiteral("Company TDS");
    return kindLabel(kind);
}

QString shownStatus(const QJsonObject &item)
{
    const QString label = json::text(item, QStringLiteral("status_label"));
    return label.isEmpty() ? statusOf(item) : label;
}

QString codeCopyLabel(const QJsonObject &item)
{
    const QString kind = kindOf(item);
    if (kind == QLatin1String("SALE"))
        return QStringLiteral("Sale code");
    if (kind == QLatin1String("ONBOARDING") || kind == QLatin1String("PROFILE_EDIT"))
        return QStringLiteral("Party code");
    // The remaining kinds go by their deal: a TDS item with deal_type SALE gives "Sale code", one
    // with BUY or no deal_type "Deal code".
    return json::text(item, QStringLiteral("deal_type")) == QLatin1String("SALE")
               ? QStringLiteral("Sale code")
               : QStringLiteral("Deal code");
}

bool isSettlement(const QJsonObject &item)
{
    const QString kind = kindOf(item);
    return kind == QLatin1String("STAMP_DUTY") || kind == QLatin1String("TDS");
}

QString settlementLine(const QJsonObject &item)
{
    QStringList parts;
    parts << money(amountOf(item, QStringLiteral("amount")));
    parts << (json::text(item, QStringLiteral("deal_type")) == QLatin1String("BUY")
                  ? QStringLiteral("Buy deal")
                  : QStringLiteral("Sale deal"));
    // Only a partly settled item gets the open part. With amount 1000, settled_amount 400 and
    // pending_amount 600 the line ends in "₹600.00 still open"; that figure is read from the item,
    // not computed from the other two.
    if (statusOf(item) == QLatin1String("PENDING") &&
        amountOf(item, QStringLiteral("settled_amount")) > 0)
        parts << money(amountOf(item, QStringLiteral("pending_amount"))) +
                     QStringLiteral(" still open");
    return parts.join(kInboxJoin);
}

QString onboardingLine(const QJsonObject &item)
{
    QString first = OnboardingTypeOptions::label(onboardingCode(item));
    const QString product = ProductOptions::fullLabel(json::text(item, QStringLiteral("product")));
    // Compared in upper case so that a product labelled "Associate" or "Introducer" is left off
    // however it is written, and the type label stands alone.
    const QString upper = product.toUpper();
    if (!product.isEmpty() && upper != QLatin1String("ASSOCIATE") &&
        upper != QLatin1String("INTRODUCER"))
        first += QStringLiteral(" · ") + product;
    QStringList parts{first};
    const QString pan = panPart(item);
    if (!pan.isEmpty())
        parts << pan;
    return parts.join(kInboxJoin);
}

QString editLine(const QJsonObject &item)
{
    QStringList fields;
    // A missing key or a value that is no list gives an empty array, and the line then goes
    // without its field list.
    const QJsonArray changed = item.value(QStringLiteral("changed_fields")).toArray();
    for (const QJsonValue &v : changed)
        fields << (v.isString() ? v.toString() : json::text(v));
    QString who = json::text(item, QStringLiteral("party_type_label"));
    if (who.isEmpty())
        who = QStringLiteral("Client");
    QStringList parts{who + QStringLiteral(" edit")};
    if (!fields.isEmpty()) {
        // At most four names are shown: six changed fields give the first four followed by " +2
        // more".
        QString list = fields.mid(0, 4).join(QStringLiteral(", "));
        if (fields.size() > 4)
            list += QStringLiteral(" +") + QString::number(fields.size() - 4) +
                    QStringLiteral(" more");
        parts << list;
    }
    const QString pan = panPart(item);
    if (!pan.isEmpty())
        parts << pan;
    return parts.join(kInboxJoin);
}

// Sales, purchases, payments and unknown kinds end at the plain amount, where a missing one shows
// the dash; a settlement goes through settlementLine, where it shows as zero rupees.
QString detailLine(const QJsonObject &item)
{
    const QString kind = kindOf(item);
    if (kind == QLatin1String("PROFILE_EDIT"))
        return editLine(item);
    if (kind == QLatin1String("ONBOARDING"))
        return onboardingLine(item);
    if (isSettlement(item))
        return settlementLine(item);
    return amountText(item, QStringLiteral("amount"));
}

QList<InboxMeta> metaItems(const QJsonObject &item)
{
    const bool settlement = isSettlement(item);
    const bool pending = statusOf(item) == QLatin1String("PENDING");
    const auto at = [&](const QString &key) {
        return orDash(date_utils::formatIst(item.value(key)));
    };
    QList<InboxMeta> metas;
    // The braces fill InboxMeta by position: icon, label, value, highlight. The first three are
    // all QString, so reordering the struct's fields would swap texts without a compile error.
    metas.append({QStringLiteral("person_outline"),
                  settlement ? QStringLiteral("Deal by") : QStringLiteral("Requested by"),
                  orDash(json::text(item, QStringLiteral("requested_by")))});
    metas.append({QStringLiteral("schedule"),
                  settlement ? QStringLiteral("Deal approved") : QStringLiteral("Requested at"),
                  at(QStringLiteral("requested_at"))});
    if (pending) {
        // Kept optional so that an item without an age gets no "Waiting" entry, rather than one
        // that says "today".
        const std::optional<double> age = json::optDecimal(item, QStringLiteral("age_days"));
        if (age) {
            const QString n = QString::number(*age);
            // 0 gives "today", 1 gives "1 day", 1.5 gives "1.5 days"; from 4 on the entry is also
            // highlighted.
            const QString value = *age == 0 ? QStringLiteral("today")
                                            : n + (*age == 1 ? QStringLiteral(" day")
                                                             : QStringLiteral(" days"));
            metas.append({QStringLiteral("hourglass_empty"), QStringLiteral("Waiting"), value,
                          *age >= 4});
        }
        // A pending item ends here. Any other status, an empty one too, goes on to the decision
        // entries, which show dashes where the item has no values.
        return metas;
    }
    metas.append({QStringLiteral("how_to_reg"),
                  settlement ? QStringLiteral("Settled by") : QStringLiteral("Decided by"),
                  orDash(json::text(item, QStringLiteral("decided_by")))});
    metas.append({QStringLiteral("event_available"),
                  settlement ? QStringLiteral("Settled at") : QStringLiteral("Decided at"),
                  at(QStringLiteral("decided_at"))});
    if (present(item, QStringLiteral("turnaround_hours")))
        metas.append({QStringLiteral("timer"), QStringLiteral("TAT"),
                      asItComes(item.value(QStringLiteral("turnaround_hours"))) +
                          QStringLiteral(" h")});
    return metas;
}

QString shownReason(const QJsonObject &item)
{
    // A reason that comes with any other status stays hidden.
    if (statusOf(item) != QLatin1String("REJECTED"))
        return {};
    return json::text(item, QStringLiteral("reason")).trimmed();
}

InboxOpening openingFor(const QJsonObject &item)
{
    const QString kind = kindOf(item);
    if (kind == QLatin1String("PAYMENT")) {
        const QString type = json::text(item, QStringLiteral("payment_type"));
        // The group route below is addressed by code, type and status; without a type the general
        // payment approval route opens with no arguments.
        if (type.isEmpty())
            return {payments_routes::paymentApproval(), {}};
        return {payments_routes::paymentGroupApproval(),
                {{payments_routes::argGroupCode(), json::text(item, QStringLiteral("code"))},
                 {payments_routes::argPaymentType(), type},
                 {payments_routes::argStatus(), statusOf(item)}}};
    }
    if (kind == QLatin1String("ONBOARDING")) {
        QVariantMap args;
        const QString type = json::text(item, QStringLiteral("onboarding_type"));
        // The argument is left out, not passed as an empty text, when the item names no type.
        if (!type.isEmpty())
            args.insert(crm_desk_routes::argOnboardingType, type);
        return {notification_routes::onboardingApproval, args};
    }
    if (kind == QLatin1String("PROFILE_EDIT")) {
        QVariantMap args;
        // Stored in the variant as a qint64. When no id can be read, the route still opens,
        // without the argument.
        if (const std::optional<qint64> id = json::optInteger(item, QStringLiteral("id")))
            args.insert(notification_routes::argEditRequestId, *id);
        return {notification_routes::editApproval, args};
    }
    if (kind == QLatin1String("STAMP_DUTY"))
        return {payments_routes::stampSettlement(), {}};
    if (kind == QLatin1String("TDS"))
        return {payments_routes::tdsSettlement(), {}};
    if (kind == QLatin1String("SALE"))
        return {sales_routes::saleApproval(), {}};
    // PURCHASE has no branch of its own and ends here together with any unknown kind, so a new
    // kind needs a branch above or it opens the purchase queue.
    return {purchase_list_routes::approvalQueue(), {}};
}

} // namespace approvals_inbox
