#include "features/stock/models/stock_rows.h"

#include "core/register/parallel.h"
#include "core/register/string_pool.h"
#include "core/utils/currency_format.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>

QJsonObject StockRecord::map() const
{
    return QJsonDocument::fromJson(json).object();
}

namespace stock_rows {

StockRecord readRecord(const QJsonObject &map, register_core::StringPool &pool)
{
    const StockBatch b(map);
    StockRecord r;
    r.json = QJsonDocument(map).toJson(QJsonDocument::Compact);
    r.product = pool.intern(b.product());
    r.longName = pool.intern(b.productLongName());
    r.isin = b.isin();
    r.batchNumber = b.batchNumber();
    r.dealCode = b.dealCode();
    r.entity = pool.intern(b.entity());
    r.landingText =
        pool.intern(currency_format::formatInrSymbol(map.value(QStringLiteral("landing_rate"))));
    const QJsonArray users = map.value(QStringLiteral("users")).toArray();
    r.userNames.reserve(users.size());
    for (const QJsonValue &u : users)
        r.userNames.append(pool.intern(StockUserAllocation(u.toObject()).userName()));
    r.batchId = b.batchId();
    r.total = b.totalStock();
    r.available = b.availableForSale();
    r.allocated = b.allocatedQty();
    r.sold = b.soldQty();
    r.landingRate = b.landingRate();
    r.usage = b.usage();
    return r;
}

QString haystackOf(const StockRecord &r)
{
    const QStringList parts{r.product,     r.longName, r.isin,
                            r.batchNumber, r.dealCode, r.userNames.join(u' ')};
    return parts.join(u' ').toLower();
}

bool passesFilters(const StockRecord &r, const stock_models::StockFilter &filter)
{
    if (filter.userFilter && !r.userNames.contains(*filter.userFilter))
        return false;
    if (!filter.canManageAll && !filter.showSoldOut && r.available < 1)
        return false;
    const QString &key = filter.filter;
    if (key == u"allocated")
        return r.allocated > 0;
    if (key == u"not_allocated")
        return r.allocated == 0;
    if (key == u"stock_zero_pending")
        return r.available == 0;
    if (key == u"stock_not_zero_pending")
        return r.available != 0;
    if (key == u"fully_sold")
        return r.allocated > 0 && r.sold >= r.allocated;
    if (key == u"pending_sale")
        return r.allocated > r.sold;
    return true;
}

QList<QByteArray> searchTokens(const QString &query)
{
    const QString text = query.toLower().trimmed();
    if (text.isEmpty())
        return {};
    return {text.toUtf8()};
}

QList<QJsonObject> mapsOf(const QList<QByteArray> &texts)
{
    const int n = int(texts.size());
    QList<QJsonObject> maps(n);
    register_core::forEachChunk(n, register_core::chunkFor(n, 512), [&](int begin, int end) {
        for (int i = begin; i < end; ++i)
            maps[i] = QJsonDocument::fromJson(texts.at(i)).object();
    });
    return maps;
}

} // namespace stock_rows
