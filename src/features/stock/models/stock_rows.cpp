/*
 * Turns batch maps into StockRecord values, points them at their JSON inside a shared answer, and
 * filters and searches on the fields already read. readRecord gives a record its own compact JSON,
 * while readFields leaves the text out so that shareTexts can later set it to a slice of the
 * answer. In both cases json() and map() rely on text, offset and length agreeing, so the three
 * must be changed together. Matching a record with its slice depends on both lists keeping the
 * answer's order.
 */
#include "features/stock/models/stock_rows.h"

#include "core/app_error.h"
#include "core/net/record_path.h"
#include "core/register/json_items.h"
#include "core/register/parallel.h"
#include "core/register/string_pool.h"
#include "core/utils/currency_format.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <memory>
#include <qcoro/qcorofuture.h>

// A record whose range covers its whole text hands that text back, which shares the bytes. A
// record inside a larger answer gets a copy of its slice, so the result stays valid without the
// answer.
QByteArray StockRecord::json() const
{
    if (offset == 0 && length == text.size())
        return text;
    return QByteArray(text.constData() + offset, length);
}

QJsonObject StockRecord::map() const
{
    return QJsonDocument::fromJson(json()).object();
}

QJsonObject StockJsonSpan::map() const
{
    // The span is read in place: text stays alive meanwhile.
    return QJsonDocument::fromJson(QByteArray::fromRawData(text.constData() + offset, length))
        .object();
}

namespace stock_rows {

StockRecord readRecord(const QJsonObject &map, register_core::StringPool &pool)
{
    StockRecord r = readFields(map, pool);
    r.text = QJsonDocument(map).toJson(QJsonDocument::Compact);
    // offset stays 0, so length has to be the full size: left at 0, json() would cut out an empty
    // slice.
    r.length = r.text.size();
    return r;
}

bool shareTexts(QList<StockRecord> &records, const QByteArray &body)
{
    const auto spans = register_core::jsonArrayItems(body);
    if (!spans)
        return false;
    // The objects among the items are the records, in order (other values were left out).
    std::vector<register_core::JsonSpan> objects;
    objects.reserve(spans->size());
    for (const register_core::JsonSpan &span : *spans) {
        // The length test comes first, so that at() is not asked for the first byte of an empty
        // span.
        if (span.length > 0 && body.at(span.offset) == '{')
            objects.push_back(span);
    }
    if (qsizetype(objects.size()) != records.size()) {
        // Some objects were left out as unreadable: pair the records with the objects of their
        // batch ids, in order.
        std::vector<register_core::JsonSpan> kept;
        // One forward pass pairs the two lists. With objects 7, one without an id, and 9 against
        // records 7 and 9, the first matches, the second differs from 9 and is passed over, and
        // the third matches.
        qsizetype next = 0;
        for (const register_core::JsonSpan &span : objects) {
            if (next == records.size())
                break;
            const QJsonObject o = QJsonDocument::fromJson(body.mid(span.offset, span.length)).object();
            if (StockBatch(o).batchId() == records.at(next).batchId) {
                kept.push_back(span);
                ++next;
            }
        }
        // The pairing is settled before any record is touched, which is how a false result leaves
        // the list unchanged.
        if (next != records.size())
            return false;
        objects = std::move(kept);
    }
    // Assigning body shares its bytes between the records; the offsets count from the start of
    // body, not from the record's own JSON.
    for (qsizetype i = 0; i < records.size(); ++i) {
        StockRecord &r = records[i];
        r.text = body;
        r.offset = objects[std::size_t(i)].offset;
        r.length = objects[std::size_t(i)].length;
    }
    return true;
}

// records is a reference used again after the wait, so the caller's list must outlive the task and
// must not be read or changed until it resumes.
QCoro::Task<bool> shareTextsInBackground(QList<StockRecord> &records, QByteArray body)
{
    // The records travel to the worker and back, so that nothing it touches can go meanwhile.
    auto held = std::make_shared<QList<StockRecord>>(std::move(records));
    auto shared = std::make_shared<bool>(false);
    // The worker holds its own references to the list, the result and the body, and uses nothing
    // from the coroutine's frame.
    QFuture<void> done = QtConcurrent::run(register_core::backgroundPool(), [held, shared, body] {
        register_core::enterBackgroundThread();
        *shared = shareTexts(*held, body);
    });
    co_await done;
    // The list goes back whatever the result, since a false answer still leaves usable records.
    records = std::move(*held);
    co_return *shared;
}

StockRecord readFields(const QJsonObject &map, register_core::StringPool &pool)
{
    const StockBatch b(map);
    // A batch without a readable id cannot be selected nor moved: it is left out and counted.
    const std::optional<qint64> id = b.batchId();
    // Throwing here means that a record built by this function has a batchId, which shareTexts
    // compares when it pairs records with objects.
    if (!id || !net::isRecordId(*id))
        throw AppError(QStringLiteral("A stock batch has no readable id."));
    StockRecord r;
    r.product = pool.intern(b.product());
    r.longName = pool.intern(b.productLongName());
    r.isin = b.isin();
    r.batchNumber = b.batchNumber();
    r.dealCode = b.dealCode();
    r.entity = pool.intern(b.entity());
    r.landingText =
        pool.intern(currency_format::formatInrSymbol(map.value(QStringLiteral("landing_rate"))));
    // A missing or non-array value gives no names. An entry that is no object still adds one, so
    // the number of names equals the number of entries.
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

// The parts are joined with single spaces, so a query containing a space can match across two
// neighbouring fields. Lower case here has to go with the lower case in searchTokens.
QString haystackOf(const StockRecord &r)
{
    const QStringList parts{r.product,     r.longName, r.isin,
                            r.batchNumber, r.dealCode, r.userNames.join(u' ')};
    return parts.join(u' ').toLower();
}

// The user and sold-out tests run before the key, so no key brings back a row they refused. A key
// not named below, "all" included, lets the rest through.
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
    // The first test keeps a batch with nothing allocated and nothing sold from counting as fully
    // sold. With 50 allocated, 50 sold passes here, and 20 sold passes "pending_sale" instead.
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
    // The list gets its full size first, so each chunk writes its own slots and the order follows
    // texts. Text that is not a JSON object leaves an empty map in its place.
    QList<QJsonObject> maps(n);
    register_core::forEachChunk(n, register_core::chunkFor(n, 512), [&](int begin, int end) {
        for (int i = begin; i < end; ++i)
            maps[i] = QJsonDocument::fromJson(texts.at(i)).object();
    });
    return maps;
}

} // namespace stock_rows
