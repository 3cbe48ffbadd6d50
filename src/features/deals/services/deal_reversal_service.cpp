/*
 * Turns the server's preview of a reversal into typed values and sends the reversal itself.
 * preview() and reverse() turn down a bad id before anything else, then take the address from the
 * deal's kind. A preview answer runs through the small readers at the top, which give a missing
 * field its default but throw on a wrongly typed flag, list, map or count. A refusal becomes a
 * ReversalException with the server's text and status, while an unreadable preview field is an
 * AppError that names it. postReversal() does the sending for reverse() and takes a finished url,
 * so its caller must have checked the id.
 */
#include "features/deals/services/deal_reversal_service.h"

#include "core/api_config.h"
#include "core/json.h"
#include "core/net/net.h"
#include "core/net/record_path.h"
#include "core/utils/money.h"
#include "features/crm_client/services/crm_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

namespace {

// Has to throw on every path: flag() and count() dereference their optional right after calling
// it, and would read an empty one if it returned.
[[noreturn]] void unreadable(const QString &key)
{
    throw AppError(QStringLiteral("Unreadable reversal preview (field \"%1\").").arg(key));
}

// A missing key reads as undefined and a key sent as null reads as null. Both mean that no value
// was given, so the readers fall back instead of throwing.
bool isAbsent(const QJsonValue &v)
{
    return v.isUndefined() || v.isNull();
}

QString text(const QJsonObject &o, const QString &key, const QString &fallback = {})
{
    return json::text(o, key, fallback);
}

// An absent flag is false, so a preview without can_reverse reads as not reversible. A value that
// is present but cannot be read throws rather than passing for a no.
bool flag(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (isAbsent(v))
        return false;
    const auto b = json::optBoolean(v);
    if (!b)
        unreadable(key);
    return *b;
}

QJsonArray list(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (isAbsent(v))
        return {};
    if (!v.isArray())
        unreadable(key);
    return v.toArray();
}

// Absent gives an empty object, and a card read from that takes its defaults, for example quantity
// 0 and kind "SALE".
QJsonObject map(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (isAbsent(v))
        return {};
    if (!v.isObject())
        unreadable(key);
    return v.toObject();
}

// Every item must be a map: a warning or voucher left out would understate the reversal.
QList<QJsonObject> maps(const QJsonObject &o, const QString &key)
{
    QList<QJsonObject> items;
    for (const QJsonValue &v : list(o, key)) {
        if (!v.isObject())
            unreadable(key);
        items.append(v.toObject());
    }
    return items;
}

// A count: absent gives fallback; present it must be a whole number.
qint64 count(const QJsonObject &o, const QString &key, qint64 fallback)
{
    const QJsonValue v = o.value(key);
    if (isAbsent(v))
        return fallback;
    const auto n = json::optInteger(v);
    if (!n)
        unreadable(key);
    return *n;
}

// A quantity: anything that is not a whole number reads as 0.
qint64 wholeQuantity(const QJsonObject &o)
{
    return json::optInteger(o.value(QStringLiteral("quantity"))).value_or(0);
}

// An amount: unreadable reads as 0; one beyond any real deal makes the preview unreadable.
qint64 paise(const QJsonObject &o, const QString &key)
{
    // The size check runs on the rupee value, before the conversion to whole paise: 1250.50 passes
    // and becomes 125050. Text that is no number gives no value here, so it skips the check and
    // ends as 0.
    const std::optional<double> rupees = json::optDecimal(o.value(key));
    if (rupees && !money::isDealAmount(*rupees))
        unreadable(key);
    return money::paiseFromJson(o.value(key)).value_or(0);
}

QString address(qint64 id, const QString &kind, const QString &action)
{
    return net::recordPath(DealReversalService::base(kind), id, action);
}

} // namespace

double deal_reversal_service::toDouble(const QJsonValue &value)
{
    return json::optDecimal(value).value_or(0.0);
}

ReversalDealCard ReversalDealCard::fromJson(const QJsonObject &o)
{
    ReversalDealCard card;
    card.code = text(o, QStringLiteral("code"));
    card.kind = text(o, QStringLiteral("kind"), QStringLiteral("SALE"));
    card.party = text(o, QStringLiteral("party"));
    card.product = text(o, QStringLiteral("product"));
    card.quantity = wholeQuantity(o);
    // The rate stays a double, and an unreadable one reads as 0 without failing the preview. The
    // amount below is whole paise and can throw.
    card.rate = deal_reversal_service::toDouble(o.value(QStringLiteral("rate")));
    card.amount = paise(o, QStringLiteral("amount"));
    card.date = text(o, QStringLiteral("date"));
    card.createdBy = text(o, QStringLiteral("created_by"));
    card.approvedBy = text(o, QStringLiteral("approved_by"));
    card.associate = text(o, QStringLiteral("associate"));
    return card;
}

ReversalStock ReversalStock::fromJson(const QJsonObject &o)
{
    ReversalStock stock;
    stock.action = text(o, QStringLiteral("action"), QStringLiteral("NONE"));
    stock.quantity = wholeQuantity(o);
    stock.batch = text(o, QStringLiteral("batch"));
    stock.note = text(o, QStringLiteral("note"));
    return stock;
}

// Compares with the one value that means no movement, so an action unknown to this client counts
// as moving shares. The match is exact and case-sensitive.
bool ReversalStock::moves() const
{
    return action != QLatin1String("NONE");
}

ReversalBlock ReversalBlock::fromJson(const QJsonObject &o)
{
    ReversalBlock block;
    block.label = text(o, QStringLiteral("label"));
    block.refType = text(o, QStringLiteral("ref_type"));
    block.amount = paise(o, QStringLiteral("amount"));
    for (const QJsonObject &line : maps(o, QStringLiteral("ledger")))
        block.ledger.append(ReversalLedgerLine::fromJson(line));
    return block;
}

// Fills the impact field by field. The first unreadable field throws and the half-filled object is
// lost with it, so the order of reading decides only which field the message names.
DealReversalImpact DealReversalImpact::fromJson(const QJsonObject &o)
{
    DealReversalImpact impact;
    const QJsonObject payments = map(o, QStringLiteral("payments"));
    impact.kind = text(o, QStringLiteral("kind"), QStringLiteral("SALE"));
    impact.dealCode = text(o, QStringLiteral("deal_code"));
    impact.canReverse = flag(o, QStringLiteral("can_reverse"));
    for (const QJsonValue &v : list(o, QStringLiteral("blockers"))) {
        // Blockers are plain texts, not objects like the warnings. One that is blank after
        // trimming is dropped, so no empty line stands among the reasons.
        const QString blocker = json::text(v).trimmed();
        if (!blocker.isEmpty())
            impact.blockers.append(blocker);
    }
    for (const QJsonObject &w : maps(o, QStringLiteral("warnings")))
        impact.warnings.append(ReversalWarning::fromJson(w));
    impact.riskLevel = text(o, QStringLiteral("risk_level"), QStringLiteral("LOW"));
    impact.requiresConfirmation = flag(o, QStringLiteral("requires_confirmation"));
    for (const QJsonObject &leg : maps(o, QStringLiteral("legs")))
        impact.legs.append(ReversalBlock::fromJson(leg));
    impact.totalAmount = paise(o, QStringLiteral("total_amount"));
    impact.deal = ReversalDealCard::fromJson(map(o, QStringLiteral("deal")));
    impact.stock = ReversalStock::fromJson(map(o, QStringLiteral("stock")));
    impact.approvedPaymentCount = count(payments, QStringLiteral("approved_count"), 0);
    impact.approvedPaymentAmount = paise(payments, QStringLiteral("approved_amount"));
    impact.pendingPaymentCount = count(payments, QStringLiteral("pending_count"), 0);
    impact.postingDate = text(o, QStringLiteral("posting_date"));
    // The fallback of 6 repeats the default of minReasonLength in the struct, so the two have to
    // change together.
    impact.minReasonLength = static_cast<int>(count(o, QStringLiteral("min_reason_length"), 6));
    return impact;
}

// Only the exact text "SALE" selects the sales; "sale" or an empty kind goes to the purchases. The
// result ends in a slash, and address() joins the id and action to it through recordPath().
QString DealReversalService::base(const QString &kind)
{
    const QString family = kind == QLatin1String("SALE") ? QStringLiteral("share-sales")
                                                         : QStringLiteral("share-purchases");
    return ApiConfig::api(QStringLiteral("/crm/") + family + QLatin1Char('/'));
}

QString DealReversalService::errorFrom(const QByteArray &body, const QString &fallback)
{
    const QStringList keys{QStringLiteral("error"), QStringLiteral("detail")};
    const QString message = CRMService::replyMessage(body, keys).trimmed();
    // A message of spaces alone is empty after the trim and gives way to the fallback, so a
    // refusal still has text to show.
    return message.isEmpty() ? fallback : message;
}

// kind is taken by value because the coroutine then keeps its own copy. A reference could outlive
// the caller's string while the headers are awaited, and the address is built after that wait.
QCoro::Task<DealReversalImpact> DealReversalService::preview(qint64 id, QString kind)
{
    if (CRMService::isBadId(id))
        throw ReversalException(CRMService::badIdText(id));
    const net::Headers headers = co_await CRMService::headers();
    const QString url = address(id, kind, QStringLiteral("/reverse/preview/"));
    const net::Response r = co_await net::get(url, headers);
    if (!r.isSuccess()) {
        const QString fallback = QStringLiteral("Could not work out what this reversal does");
        throw ReversalException(errorFrom(r.body, fallback), {}, r.status);
    }
    co_return DealReversalImpact::fromJson(json::parseObject(r.body));
}

QCoro::Task<QJsonObject> DealReversalService::reverse(qint64 id, QString kind, QString reason,
                                                      bool confirm)
{
    if (CRMService::isBadId(id))
        throw ReversalException(CRMService::badIdText(id));
    co_return co_await postReversal(address(id, kind, QStringLiteral("/reverse/")), reason,
                                    confirm);
}

QCoro::Task<QJsonObject> DealReversalService::postReversal(QString url, QString reason,
                                                           bool confirm)
{
    QJsonObject request;
    request.insert(QStringLiteral("reason"), reason);
    // confirm goes out exactly as passed; nothing on this path turns it to true for the user.
    request.insert(QStringLiteral("confirm"), confirm);
    const QByteArray body = QJsonDocument(request).toJson(QJsonDocument::Compact);
    const net::Headers headers = co_await CRMService::headers();
    const net::Response r = co_await net::post(url, headers, body);

    // QJsonDocument gives a null document for a body that is not JSON, where an exception would
    // hide the outcome of the post. reply is then empty, which is a valid result after success and
    // simply holds no warnings after a refusal.
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    const QJsonObject reply = doc.isObject() ? doc.object() : QJsonObject();
    // Accepted: the reversal is posted even when its answer cannot be read.
    if (r.isSuccess())
        co_return reply;

    QList<ReversalWarning> warnings;
    // Read more leniently than maps() does: toArray() gives an empty array for a missing or
    // wrongly typed field, and items that are not objects are skipped. A badly shaped list
    // therefore does not replace the server's refusal with a reading error.
    for (const QJsonValue &v : reply.value(QStringLiteral("warnings")).toArray()) {
        if (v.isObject())
            warnings.append(ReversalWarning::fromJson(v.toObject()));
    }
    const QString fallback = QStringLiteral("The reversal was not accepted");
    throw ReversalException(errorFrom(r.body, fallback), warnings, r.status);
}
