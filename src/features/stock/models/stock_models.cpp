/*
 * Reads stock batches and their per-user allocations out of raw server JSON, and filters, sums and
 * searches them. The getters look their key up anew on each call and lean on small converters,
 * which turn missing or ill-formed values into zero, empty or none rather than failing. Filtering
 * runs from filterBatches, which builds a batch and its search text, through passes, where search
 * text, holder and availability are tested, to passesStockFilter for the chosen key.
 */
#include "features/stock/models/stock_models.h"

#include "core/json.h"
#include "core/utils/date_utils.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>
#include <algorithm>
#include <cmath>

namespace {

const QString kBatchId = QStringLiteral("batch_id");
const QString kUsers = QStringLiteral("users");
const QString kAvailable = QStringLiteral("qty_available_for_sale");
const QString kAllocated = QStringLiteral("allocated_qty");
const QString kSold = QStringLiteral("sold_qty");

} // namespace

namespace stock_models {

QString textOf(const QJsonValue &value)
{
    return json::text(value);
}

// Accepts JSON numbers without a fraction: 12 gives 12, while 12.5 and the string "12" give 0.
// decimalOf differs in that it also tries to parse strings.
qint64 wholeOf(const QJsonValue &value)
{
    if (!value.isDouble())
        return 0;
    const double d = value.toDouble();
    // Infinity equals its own trunc, so the fraction test alone would let it through to the
    // integer cast, which is undefined for it.
    if (!std::isfinite(d) || d != std::trunc(d))
        return 0;
    return qint64(d);
}

double decimalOf(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toDouble();
    if (value.isString())
        return json::parseNumber(value.toString()).value_or(0.0);
    return 0.0;
}

TypedRate readTypedRate(const QString &text)
{
    TypedRate rate;
    const QString trimmed = text.trimmed();
    // Blank input returns before invalid is set, which keeps "nothing typed" apart from text that
    // could not be parsed.
    if (trimmed.isEmpty())
        return rate;
    rate.value = json::parseNumber(trimmed);
    rate.invalid = !rate.value.has_value();
    return rate;
}

qint64 readTypedQuantity(const QString &text)
{
    bool ok = false;
    // The whole trimmed text must be an integer: " 25 " gives 25, while "2.5" and "1,000" give 0.
    // A typed 0 and unreadable text look the same to the caller, and negative numbers are passed
    // on.
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

QDateTime parseStockDateText(const QString &raw)
{
    const QString text = raw.trimmed();
    if (text.isEmpty())
        return {};
    return date_utils::toIst(date_utils::parseMoment(text));
}

QDateTime parseStockDate(const QJsonValue &value)
{
    if (value.isNull() || value.isUndefined())
        return {};
    return parseStockDateText(textOf(value));
}

QList<QPair<QString, QString>> filterOptions()
{
    return {
        {QStringLiteral("allocated"), QStringLiteral("Allocated")},
        {QStringLiteral("not_allocated"), QStringLiteral("Not Allocated")},
        {QStringLiteral("stock_zero_pending"), QStringLiteral("Stock 0 Pending")},
        {QStringLiteral("stock_not_zero_pending"), QStringLiteral("Stock Not 0 Pending")},
        {QStringLiteral("fully_sold"), QStringLiteral("Fully Sold")},
        {QStringLiteral("pending_sale"), QStringLiteral("Pending Sale")},
    };
}

// The keys must match those in filterOptions; an unknown or empty key lets the batch through. The
// groups overlap: 10 allocated with 4 sold passes both "allocated" and "pending_sale".
bool passesStockFilter(const StockBatch &batch, const QString &key)
{
    const qint64 allocated = batch.allocatedQty();
    if (key == u"allocated")
        return allocated > 0;
    if (key == u"not_allocated")
        return allocated == 0;
    if (key == u"stock_zero_pending")
        return batch.availableForSale() == 0;
    if (key == u"stock_not_zero_pending")
        return batch.availableForSale() != 0;
    // Without the first test a batch with nothing allocated and nothing sold would count as fully
    // sold, since 0 >= 0.
    if (key == u"fully_sold")
        return allocated > 0 && batch.soldQty() >= allocated;
    if (key == u"pending_sale")
        return allocated > batch.soldQty();
    return true;
}

// The haystack has to be in lower case already, as searchHaystack returns it, because just the
// query is lowered here.
bool passes(const StockBatch &batch, const StockFilter &filter, const QString &haystack)
{
    const QString query = filter.query.toLower().trimmed();
    if (!query.isEmpty() && !haystack.contains(query))
        return false;
    if (filter.userFilter) {
        // One allocation with this name is enough, but the name must match exactly, case included,
        // unlike the search text.
        const QList<StockUserAllocation> users = batch.users();
        const bool held = std::any_of(users.begin(), users.end(), [&](const auto &u) {
            return u.userName() == *filter.userFilter;
        });
        if (!held)
            return false;
    }
    // This applies on top of the chosen key: without canManageAll and showSoldOut, a batch with 0
    // available is hidden even under "stock_zero_pending".
    if (!filter.canManageAll && !filter.showSoldOut && batch.availableForSale() < 1)
        return false;
    return passesStockFilter(batch, filter.filter);
}

QList<StockBatch> filterBatches(const QList<QJsonObject> &batches, const StockFilter &filter)
{
    QList<StockBatch> shown;
    for (const QJsonObject &map : batches) {
        const StockBatch batch(map);
        if (passes(batch, filter, batch.searchHaystack()))
            shown.append(batch);
    }
    return shown;
}

qint64 totalAllocated(const QList<QJsonObject> &batches)
{
    qint64 sum = 0;
    for (const QJsonObject &b : batches)
        sum += wholeOf(b.value(kAllocated));
    return sum;
}

qint64 totalAvailable(const QList<QJsonObject> &batches)
{
    qint64 sum = 0;
    for (const QJsonObject &b : batches)
        sum += wholeOf(b.value(kAvailable));
    return sum;
}

QString readableError(const QString &failure)
{
    QString text = failure;
    const qsizetype at = text.indexOf(QStringLiteral("Exception: "));
    // The marker is 11 characters long, counting the space. Only its first occurrence goes, and
    // text before it stays.
    if (at >= 0)
        text.remove(at, 11);
    text = text.trimmed();
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    // Text that is not JSON gives a null document and is returned as it stands, and so is an
    // object without an error text. With error "Denied" and permission "view", the result begins:
    // Denied — this screen needs "view".
    if (doc.isObject()) {
        const QJsonObject o = doc.object();
        const QString error = textOf(o.value(QStringLiteral("error"))).trimmed();
        const QString permission = textOf(o.value(QStringLiteral("permission"))).trimmed();
        const QString role = textOf(o.value(QStringLiteral("role"))).trimmed();
        if (!error.isEmpty() && permission.isEmpty())
            return error;
        if (!error.isEmpty() && !permission.isEmpty()) {
            QString out = error + QStringLiteral(" — this screen needs \"") + permission +
                          QStringLiteral("\".");
            if (!role.isEmpty())
                out += QStringLiteral(" Your active role \"") + role +
                       QStringLiteral("\" does not have it.");
            out += QStringLiteral(" Your stock is safe — switch to a role that can view stock, "
                                  "or ask an admin to grant it.");
            return out;
        }
    }
    return text.isEmpty() ? QStringLiteral("Could not load stock.") : text;
}

QStringList userOptions(const QList<QJsonObject> &users)
{
    QStringList names;
    for (const QJsonObject &u : users) {
        const QString name = textOf(u.value(QStringLiteral("name"))).trimmed();
        if (!name.isEmpty() && !names.contains(name))
            names.append(name);
    }
    // The duplicate check above respects case, so "Anna" and "anna" both stay. They compare equal
    // here, and the stable sort keeps them in input order.
    std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return a.toLower() < b.toLower();
    });
    return names;
}

std::optional<QJsonObject> userById(const QList<QJsonObject> &users, qint64 id)
{
    // The first match wins. An entry whose id cannot be read yields no value, which never equals
    // the id sought.
    for (const QJsonObject &u : users)
        if (json::optInteger(u.value(QStringLiteral("id"))) == id)
            return u;
    return std::nullopt;
}

QList<qint64> candidateIds(const QList<QJsonObject> &users, std::optional<qint64> excludeId)
{
    QList<qint64> ids;
    for (const QJsonObject &u : users) {
        // Only an explicit false excludes a user; a missing or null flag leaves them in.
        if (u.value(QStringLiteral("is_active")) == QJsonValue(false) ||
            u.value(QStringLiteral("can_hold_stock")) == QJsonValue(false))
            continue;
        const std::optional<qint64> id = json::optInteger(u.value(QStringLiteral("id")));
        // Entries without a readable positive id are dropped, along with the excluded one.
        // Duplicate ids are not removed.
        if (!id || *id <= 0 || (excludeId && *id == *excludeId))
            continue;
        ids.append(*id);
    }
    return ids;
}

QList<qint64> matchCandidates(const QList<QJsonObject> &users, const QList<qint64> &ids,
                              const QString &search)
{
    const QString needle = search.trimmed().toLower();
    if (needle.isEmpty())
        return ids;
    QList<qint64> kept;
    for (qint64 id : ids) {
        const auto user = userById(users, id);
        const QString name = user ? textOf(user->value(QStringLiteral("name"))) : QString();
        // The digits may match anywhere in the id: "12" keeps 12, 112 and 125. An id with no user
        // entry has an empty name and can still be found by its number.
        if (QString::number(id).contains(needle) || name.toLower().contains(needle))
            kept.append(id);
    }
    return kept;
}

QString shortDecimal(double value)
{
    // Fifteen significant digits hide binary rounding, so 0.1 + 0.2 reads "0.3". Whole numbers get
    // a decimal part, 12 becoming "12.0", while exponent forms such as "1e+20" stay as they are.
    QString text = QString::number(value, 'g', 15);
    if (!text.contains(u'.') && !text.contains(u'e'))
        text += QStringLiteral(".0");
    return text;
}

QString twoDecimals(double value)
{
    return QString::number(value, 'f', 2);
}

} // namespace stock_models

using namespace stock_models;

std::optional<qint64> StockUserAllocation::userId() const
{
    return json::optInteger(m_raw.value(QStringLiteral("user_id")));
}

QString StockUserAllocation::userName() const
{
    return textOf(m_raw.value(QStringLiteral("user_name")));
}

qint64 StockUserAllocation::assignedQty() const
{
    return wholeOf(m_raw.value(QStringLiteral("assigned_qty")));
}

qint64 StockUserAllocation::soldQty() const
{
    return wholeOf(m_raw.value(kSold));
}

qint64 StockUserAllocation::currentStock() const
{
    return wholeOf(m_raw.value(QStringLiteral("current_stock")));
}

double StockUserAllocation::allocatedRate() const
{
    const QJsonValue allocated = m_raw.value(QStringLiteral("allocated_rate"));
    // The fallback to "rate" is for an absent or null value; an allocated rate of 0 stands.
    if (!allocated.isNull() && !allocated.isUndefined())
        return decimalOf(allocated);
    return decimalOf(m_raw.value(QStringLiteral("rate")));
}

QDateTime StockUserAllocation::allocatedOn() const
{
    return parseStockDate(m_raw.value(QStringLiteral("allocated_on")));
}

double StockUserAllocation::progress() const
{
    const qint64 assigned = assignedQty();
    // Selling 2 of 8 gives 0.25. The test avoids a division by zero, and the result is not capped:
    // 10 sold of 8 gives 1.25.
    return assigned < 1 ? 0.0 : double(soldQty()) / double(assigned);
}

std::optional<qint64> StockBatch::batchId() const
{
    const QJsonValue v = m_raw.value(kBatchId);
    // An unusable id becomes no value rather than the 0 wholeOf would give, so it cannot be
    // mistaken for a batch numbered 0.
    if (!v.isDouble() || v.toDouble() != std::trunc(v.toDouble()))
        return std::nullopt;
    return qint64(v.toDouble());
}

QString StockBatch::product() const
{
    return textOf(m_raw.value(QStringLiteral("product")));
}

QString StockBatch::productLongName() const
{
    return textOf(m_raw.value(QStringLiteral("product_long_name")));
}

QString StockBatch::isin() const
{
    return textOf(m_raw.value(QStringLiteral("isin")));
}

QString StockBatch::batchNumber() const
{
    return textOf(m_raw.value(QStringLiteral("batch_number")));
}

QString StockBatch::dealCode() const
{
    const QJsonValue deal = m_raw.value(QStringLiteral("deal_code"));
    // An empty string counts as present, so "buy_code" is used just when the deal code is null or
    // missing.
    if (!deal.isNull() && !deal.isUndefined())
        return textOf(deal);
    return textOf(m_raw.value(QStringLiteral("buy_code")));
}

QString StockBatch::entity() const
{
    return textOf(m_raw.value(QStringLiteral("entity")));
}

double StockBatch::landingRate() const
{
    return decimalOf(m_raw.value(QStringLiteral("landing_rate")));
}

double StockBatch::costToBrevanta() const
{
    return decimalOf(m_raw.value(QStringLiteral("cost_to_brevanta")));
}

qint64 StockBatch::totalStock() const
{
    return wholeOf(m_raw.value(QStringLiteral("batch_qty")));
}

qint64 StockBatch::allocatedQty() const
{
    return wholeOf(m_raw.value(kAllocated));
}

qint64 StockBatch::soldQty() const
{
    return wholeOf(m_raw.value(kSold));
}

qint64 StockBatch::availableForSale() const
{
    return wholeOf(m_raw.value(kAvailable));
}

double StockBatch::usage() const
{
    // The server value is a percentage and the result a fraction: 45 becomes 0.45.
    return decimalOf(m_raw.value(QStringLiteral("usage_percent"))) / 100.0;
}

QDateTime StockBatch::batchDate() const
{
    return parseStockDate(m_raw.value(QStringLiteral("batch_date")));
}

QList<StockUserAllocation> StockBatch::users() const
{
    QList<StockUserAllocation> out;
    // A missing or non-array value gives an empty list. An element that is not an object becomes
    // an allocation with empty fields, so the list keeps the array's length.
    const QJsonArray users = m_raw.value(kUsers).toArray();
    out.reserve(users.size());
    for (const QJsonValue &u : users)
        out.append(StockUserAllocation(u.toObject()));
    return out;
}

QString StockBatch::searchHaystack() const
{
    QStringList names;
    const QJsonArray users = m_raw.value(kUsers).toArray();
    for (const QJsonValue &u : users)
        names.append(textOf(u.toObject().value(QStringLiteral("user_name"))));
    // The deal code comes from its getter, so a batch that has just a buy code is found by that.
    // The entity is not searched here, though the allocation list does search it.
    const QStringList parts{product(), productLongName(), isin(), batchNumber(), dealCode(),
                            names.join(u' ')};
    return parts.join(u' ').toLower();
}
