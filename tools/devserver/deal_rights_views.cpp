/*
 * Each write on a sale or purchase passes a check of the caller's right, then of the stored
 * record, before a generic store view does the writing. Approvals and rejections share decide,
 * while restore and purge share binWrite, so those public views supply only their rights, wording
 * and target view. A refusal returns before the store view is called. Because the right is tested
 * before the lookup, a caller without it gets 403 even for an id that does not exist.
 */
#include "deal_rights_views.h"

#include "payment_views.h"

#include <QDateTime>
#include <QJsonArray>
#include <QTimeZone>

namespace norvane::devserver::deal_rights {

namespace {

const QString kApproveSales = QStringLiteral("approve_sales_team");
const QString kDeleteDeal = QStringLiteral("delete_deal");

// The text goes under both keys, so a client reading either one finds it.
stub::Response answer(int status, const QString &text)
{
    return stub::Response::json(
        status, QJsonObject{{QStringLiteral("error"), text}, {QStringLiteral("detail"), text}});
}

stub::Response notPermitted()
{
    return answer(403, QStringLiteral("You do not have permission to perform this action."));
}

// A route without ids yields nullopt just like a failed lookup, so callers answer 404 for both.
std::optional<QJsonObject> recordOf(const ViewContext &c)
{
    return c.ids.isEmpty() ? std::nullopt : c.store.find(c.collection, c.ids.first());
}

// A record without the flag counts as outside the bin, since toBool falls back to false.
bool inBin(const QJsonObject &record)
{
    return record.value(QLatin1String("is_deleted")).toBool();
}

// Scans the people for the username in c.creator and gives a null value when nobody matches;
// holdsAllocation relies on that null to refuse.
QJsonValue signedInId(const ViewContext &c)
{
    for (const QJsonValue &v : c.store.all(QStringLiteral("people")))
        if (v.toObject().value(QLatin1String("username")).toString() == c.creator)
            return v.toObject().value(QLatin1String("id"));
    return QJsonValue();
}

QString indiaNow()
{
    // The offset is 19800 seconds, +05:30, so 20:00 UTC becomes 01:30 on the next day.
    return QDateTime::currentDateTimeUtc()
        .toTimeZone(QTimeZone(5 * 3600 + 1800))
        .toString(Qt::ISODate);
}

// A refusal the server keeps for this record ({"status", "error"}, e.g. stock that has gone).
std::optional<stub::Response> refusalOf(const QJsonObject &record, const char *field)
{
    const QJsonObject refusal = record.value(QLatin1String(field)).toObject();
    // A missing field, or one that is not an object, reads as an empty object and means no
    // refusal.
    if (refusal.isEmpty())
        return std::nullopt;
    return stub::Response::json(
        refusal.value(QLatin1String("status")).toInt(400),
        QJsonObject{{QStringLiteral("error"), refusal.value(QLatin1String("error"))}});
}

// An empty rights list names no code, so holding one cannot qualify the caller.
stub::Response decide(const ViewContext &c, const QStringList &rights, const QString &what)
{
    if (!payments::holdsCrmRight(c, rights))
        return notPermitted();
    const std::optional<QJsonObject> record = recordOf(c);
    if (!record || inBin(*record))
        return answer(404, QStringLiteral("Not found."));
    // A record with no status reads as an empty string and is refused here too.
    if (record->value(QLatin1String("status")).toString() != u"PENDING")
        return answer(400,
                      QStringLiteral("Only a pending %1 can be approved or rejected.").arg(what));
    ViewContext decided = c;
    // The route's set tells the decision: any status other than APPROVED is handled as a rejection
    // and looks up rejection_refusal.
    const bool approving = c.set.value(QLatin1String("status")).toString() == u"APPROVED";
    if (const std::optional<stub::Response> kept =
            refusalOf(*record, approving ? "approval_refusal" : "rejection_refusal"))
        return *kept;
    if (approving) {
        decided.set.insert(QStringLiteral("approved_by"), signedInId(c));
        decided.set.insert(QStringLiteral("approved_by_name"), signedInName(c.store, c.creator));
        // A time already given in the route's set is kept; the clock only fills the gap.
        if (!decided.set.contains(QLatin1String("approved_at")))
            decided.set.insert(QStringLiteral("approved_at"), indiaNow());
    }
    // The record's state is settled above, so the update runs without the route's own where.
    decided.where = {};
    return (*storeView(QStringLiteral("update")))(decided);
}

// Whether an allocation the sale form sends (a holding's allocation_id, batch id * 100 + its
// place + 1, or a stock batch's id from the stock desk) is one the signed-in person holds.
bool holdsAllocation(const ViewContext &c, const QJsonValue &sent)
{
    bool ok = sent.isDouble();
    // The id may arrive as a number or as text; a fractional number becomes 0 and is refused
    // below.
    const qint64 allocation = ok ? sent.toInteger() : sent.toString().toLongLong(&ok);
    const QJsonValue me = signedInId(c);
    if (!ok || allocation <= 0 || !me.isDouble())
        return false;
    // A negative place accepts the person anywhere in the batch's users; otherwise only the entry
    // at that index counts.
    const auto heldBy = [&](qint64 batchId, qsizetype place) {
        const std::optional<QJsonObject> batch = c.store.find(QStringLiteral("stock_batches"), batchId);
        if (!batch)
            return false;
        const QJsonArray users = batch->value(QLatin1String("users")).toArray();
        for (qsizetype i = 0; i < users.size(); ++i)
            if ((place < 0 || i == place) &&
                users.at(i).toObject().value(QLatin1String("user_id")).toInteger() == me.toInteger())
                return true;
        return false;
    };
    // Both readings of the id are tried: 1203 is first batch 12 at index 2, its third user, then
    // batch 1203 itself with any of its users.
    return heldBy(allocation / 100, allocation % 100 - 1) || heldBy(allocation, -1);
}

} // namespace

stub::Response guarded(const ViewContext &c)
{
    // One code, or a list of which any one will do (a write that two screens offer).
    const QJsonValue named = c.extra.value(QLatin1String("crm_right"));
    QStringList rights;
    if (named.isArray()) {
        for (const QJsonValue &v : named.toArray())
            rights << v.toString();
    } else if (!named.toString().isEmpty()) {
        rights << named.toString();
    }
    const StoreView *then = storeView(c.extra.value(QLatin1String("then")).toString());
    // A missing right, a blank or non-text entry in the list, or an unknown view stops the request
    // with 500 before the right is checked.
    if (rights.isEmpty() || rights.contains(QString()) || !then)
        return answer(500, QStringLiteral("A guarded route names its right and its view."));
    if (!payments::holdsCrmRight(c, rights))
        return notPermitted();
    return (*then)(c);
}

stub::Response emergencyNoteRights(const ViewContext &c)
{
    return stub::Response::json(200,
                                QJsonObject{{QStringLiteral("can_generate"), payments::inCrm(c)}});
}

stub::Response saleCreate(const ViewContext &c)
{
    // The body is examined only when the caller lacks the wider right; a body without an
    // allocation then ends in 403.
    if (!payments::holdsCrmRight(c, {}) &&
        !holdsAllocation(c, c.request.json().toObject().value(QLatin1String("allocation"))))
        return answer(403, QStringLiteral("You can only sell from your own stock allocation."));
    return (*storeView(QStringLiteral("create")))(c);
}

bool mayDelete(const ViewContext &c)
{
    return payments::holdsCrmRight(c, {kDeleteDeal});
}

stub::Response saleDecide(const ViewContext &c)
{
    return decide(c, {kApproveSales}, QStringLiteral("sale"));
}

stub::Response purchaseDecide(const ViewContext &c)
{
    return decide(c, {}, QStringLiteral("purchase"));
}

// Nothing here adds is_deleted, so the route's set has to carry it. The sale or purchase status
// plays no part.
stub::Response toBin(const ViewContext &c)
{
    if (!mayDelete(c))
        return notPermitted();
    const std::optional<QJsonObject> record = recordOf(c);
    if (!record)
        return answer(404, QStringLiteral("Not found."));
    if (inBin(*record))
        return answer(400, QStringLiteral("This record is already deleted."));
    return (*storeView(QStringLiteral("update")))(c);
}

namespace {

// A write on what lies in the recycle bin (restore, delete for good): a CRM administrator's,
// on a record in the bin only; a record's own refusal (refusalKey) is answered after that.
stub::Response binWrite(const ViewContext &c, const QString &outsideBin, const char *refusalKey,
                        const QString &view)
{
    if (!payments::holdsCrmRight(c, {}))
        return notPermitted();
    const std::optional<QJsonObject> record = recordOf(c);
    if (!record)
        return answer(404, QStringLiteral("Not found."));
    if (!inBin(*record))
        return answer(400, outsideBin);
    if (refusalKey)
        if (const std::optional<stub::Response> kept = refusalOf(*record, refusalKey))
            return *kept;
    // The view must be a name storeView knows, as its result is dereferenced at once.
    return (*storeView(view))(c);
}

} // namespace

stub::Response restore(const ViewContext &c)
{
    return binWrite(c, QStringLiteral("Only a record in the recycle bin can be restored."),
                    "restore_refusal", QStringLiteral("update"));
}

// Passing no refusal key means a restore_refusal kept on the record does not stop its removal.
stub::Response purge(const ViewContext &c)
{
    return binWrite(c, QStringLiteral("Only a record in the recycle bin can be deleted for good."),
                    nullptr, QStringLiteral("delete"));
}

} // namespace norvane::devserver::deal_rights
