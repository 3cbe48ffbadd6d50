#include "features/stock/models/stock_rows.h"

#include "core/register/json_items.h"
#include "core/register/parallel.h"
#include "features/stock/models/stock_models.h"

#include <atomic>
#include <vector>

namespace stock_rows {

QList<QString> haystacksOf(const QList<QJsonObject> &batches)
{
    const int n = int(batches.size());
    QList<QString> out(n);
    register_core::forEachChunk(n, register_core::chunkFor(n, 2048), [&](int begin, int end) {
        for (int i = begin; i < end; ++i)
            out[i] = StockBatch(batches.at(i)).searchHaystack();
    });
    return out;
}

StockRows read(const QByteArray &body)
{
    StockRows rows;
    if (register_core::isBlank(body)) {
        rows.ok = true;
        return rows;
    }
    const auto items = register_core::jsonArrayItems(body);
    if (!items) {
        rows.error = QStringLiteral("Unexpected answer: the stock list is not a list.");
        return rows;
    }
    const int n = int(items->size());
    std::vector<std::optional<QJsonObject>> parsed(static_cast<std::size_t>(n));
    std::atomic<int> skipped{0};
    register_core::forEachChunk(n, register_core::chunkFor(n, 1024), [&](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            const register_core::JsonSpan span = items->at(std::size_t(i));
            bool ok = false;
            auto object = register_core::parseJsonItem(
                QByteArrayView(body.constData() + span.offset, span.length), &ok);
            if (!ok || !object)
                ++skipped;
            parsed[std::size_t(i)] = std::move(object);
        }
    });
    rows.batches.reserve(n);
    for (auto &object : parsed)
        if (object)
            rows.batches.append(std::move(*object));
    rows.haystacks = haystacksOf(rows.batches);
    rows.skipped = skipped.load();
    rows.ok = true;
    return rows;
}

} // namespace stock_rows
