/*
 * Turns the server's JSON preview of a reversal into typed structs. ReversalImpact::fromJson is
 * the entry point: it reads the top-level fields and hands the nested maps to the leg, deal,
 * ledger and warning readers. The helpers in the anonymous namespace choose between a default and
 * an AppError: an absent value takes a default, while a flag, list or count of the wrong type
 * throws. Nothing here catches that error, so one bad nested field abandons the whole impact.
 */
#include "features/payments/models/reversal_impact.h"

#include "core/json.h"
#include "core/utils/money.h"

#include <QJsonArray>
#include <QJsonValue>

namespace {

// Never returns, which lets impactFlag dereference its optional right after the check.
[[noreturn]] void impactUnreadable(const QString &key)
{
    throw AppError(QStringLiteral("Unreadable reversal preview (field \"%1\").").arg(key));
}

bool impactIsAbsent(const QJsonValue &v)
{
    return v.isUndefined() || v.isNull();
}

// The fallback covers a missing or null key only; a value that optBoolean cannot read throws
// instead of passing for the fallback.
bool impactFlag(const QJsonObject &o, const QString &key, bool fallback)
{
    const QJsonValue v = o.value(key);
    if (impactIsAbsent(v))
        return fallback;
    const std::optional<bool> b = json::optBoolean(v);
    if (!b)
        impactUnreadable(key);
    return *b;
}

QJsonArray impactList(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    // A missing or null list is an empty one, so the loops over it simply do not run.
    if (impactIsAbsent(v))
        return {};
    if (!v.isArray())
        impactUnreadable(key);
    return v.toArray();
}

// Every item must be a map: a leg or warning left out would understate the reversal.
QList<QJsonObject> impactMaps(const QJsonObject &o, const QString &key)
{
    QList<QJsonObject> items;
    for (const QJsonValue &v : impactList(o, key)) {
        if (!v.isObject())
            impactUnreadable(key);
        items.append(v.toObject());
    }
    return items;
}

// An amount: unreadable reads as 0; one beyond any real deal makes the preview unreadable.
qint64 impactPaise(const QJsonObject &o, const QString &key)
{
    // The range is checked in rupees, before the conversion to paise. A value that optDecimal
    // cannot read skips this check.
    const std::optional<double> rupees = json::optDecimal(o.value(key));
    if (rupees && !money::isDealAmount(*rupees))
        impactUnreadable(key);
    return money::paiseFromJson(o.value(key)).value_or(0);
}

} // namespace

ReversalDeal ReversalDeal::fromJson(const QJsonObject &o)
{
    ReversalDeal deal;
    deal.kind = json::text(o, QStringLiteral("kind"));
    deal.code = json::text(o, QStringLiteral("code"));
    deal.remainingBefore = impactPaise(o, QStringLiteral("remaining_before"));
    deal.remainingAfter = impactPaise(o, QStringLiteral("remaining_after"));
    return deal;
}

ReversalLeg ReversalLeg::fromJson(const QJsonObject &o)
{
    ReversalLeg leg;
    leg.label = json::text(o, QStringLiteral("label"), QStringLiteral("Payment"));
    leg.party = json::text(o, QStringLiteral("party"));
    leg.dealCode = json::text(o, QStringLiteral("deal_code"));
    leg.amount = impactPaise(o, QStringLiteral("amount"));
    leg.paymentDate = json::text(o, QStringLiteral("payment_date"));
    leg.paymentMode = json::text(o, QStringLiteral("payment_mode"));
    leg.bank = json::text(o, QStringLiteral("bank"));
    leg.utrNo = json::text(o, QStringLiteral("utr_no"));
    leg.approvedBy = json::text(o, QStringLiteral("approved_by"));
    // A leg without the key counts as moving cash.
    leg.movesCash = impactFlag(o, QStringLiteral("moves_cash"), true);
    for (const QJsonObject &line : impactMaps(o, QStringLiteral("ledger")))
        leg.ledger.append(ReversalLedgerLine::fromJson(line));
    return leg;
}

ReversalImpact ReversalImpact::fromJson(const QJsonObject &o)
{
    ReversalImpact impact;
    // Without the key the payment counts as not reversible.
    impact.canReverse = impactFlag(o, QStringLiteral("can_reverse"), false);
    // Blockers are plain texts, so they come from impactList without the map check that impactMaps
    // makes.
    for (const QJsonValue &v : impactList(o, QStringLiteral("blockers")))
        impact.blockers.append(json::text(v));
    for (const QJsonObject &w : impactMaps(o, QStringLiteral("warnings")))
        impact.warnings.append(ReversalWarning::fromJson(w));
    impact.requiresConfirmation = impactFlag(o, QStringLiteral("requires_confirmation"), false);
    for (const QJsonObject &leg : impactMaps(o, QStringLiteral("legs")))
        impact.legs.append(ReversalLeg::fromJson(leg));
    // Taken as sent, not added up from the legs.
    impact.totalAmount = impactPaise(o, QStringLiteral("total_amount"));
    for (const QJsonObject &deal : impactMaps(o, QStringLiteral("deals")))
        impact.deals.append(ReversalDeal::fromJson(deal));
    impact.postingDate = json::text(o, QStringLiteral("posting_date"));
    // An absent minimum keeps the struct's default of 6. The bounds are inclusive: 0 and 10000
    // pass, 10001 throws. They also keep the cast to int lossless.
    const QJsonValue minimum = o.value(QStringLiteral("min_reason_length"));
    if (!impactIsAbsent(minimum)) {
        const std::optional<qint64> n = json::optInteger(minimum);
        if (!n || *n < 0 || *n > 10000)
            impactUnreadable(QStringLiteral("min_reason_length"));
        impact.minReasonLength = static_cast<int>(*n);
    }
    return impact;
}
