#pragma once

// Reads a list answer into records off the UI thread: the JSON array is split into its items,
// which are parsed, turned into records and given their search index on the thread pool. An
// item that is not an object, or whose reader throws, is left out and counted. The newest read
// wins: a read started later, or the reader's end, makes an earlier one stale; it stops early
// and its result comes back marked stale, to be dropped.
//
//     RowReader<Deal> reader(readDeal, dealIndex);
//     ReadRows<Deal> rows = co_await reader.read(std::move(body));
//     if (!self || rows.stale)
//         co_return;

#include "core/register/json_items.h"
#include "core/register/parallel.h"
#include "core/register/row_set.h"
#include "core/register/search_index_store.h"
#include "core/register/sort_keys.h"
#include "core/register/string_pool.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

namespace register_core {

template <typename Record> struct ReadRows
{
    bool ok = false;
    // A newer read began (or the reader ended) before this one finished: drop it.
    bool stale = false;
    // Why the answer could not be read (not ok).
    QString error;
    QList<Record> records;
    // The search index of each record, in the same order.
    SearchIndexStore indexes;
    // Items left out: not objects, or unreadable as records.
    int skipped = 0;
    // The records that the reader's accept test let through (every one when it has none), so
    // that the list's filters need not run over them again on the UI thread.
    RowSet accepted;
    // The keys of the column the list was sorted by when the read began (-1: none), so that
    // the new rows show sorted without working out keys on the UI thread.
    int sortColumn = -1;
    SortKeys sortKeys;
};

// The text a failed read gives: the answer was not a JSON list.
QString unreadableAnswerText();

template <typename Record> class RowReader
{
public:
    // Turns one item into a record (throwing for a malformed one); pool shares the record's
    // repeated texts. Runs on worker threads.
    using Read = std::function<Record(const QJsonObject &item, StringPool &pool)>;
    // The search index text of a record; runs on worker threads.
    using Index = std::function<QString(const Record &record)>;
    // Whether a record passes the list's filters (other than the search); runs on worker
    // threads.
    using Accept = std::function<bool(const Record &record)>;
    // The sort key of a record's cell in column (as RegisterModel::sortKey); runs on worker
    // threads.
    using SortKey = std::function<QVariant(const Record &record, int column)>;
    // Turns one item into a record and its search index at once, told where the item lies in
    // the answer (for records that keep their place in it rather than their texts). Throws for
    // a malformed item; runs on worker threads.
    using ReadIndexed = std::function<std::pair<Record, QString>(const QJsonObject &item,
                                                                 StringPool &pool, JsonSpan span)>;

    RowReader(Read read, Index index) : RowReader(indexed(std::move(read), std::move(index))) {}
    explicit RowReader(ReadIndexed read)
        : m_state(std::make_shared<State>()), m_read(std::move(read))
    {}
    ~RowReader() { cancel(); }
    RowReader(const RowReader &) = delete;
    RowReader &operator=(const RowReader &) = delete;

    // Reads body on the thread pool and resumes on the calling thread.
    QCoro::Task<ReadRows<Record>> read(QByteArray body)
    {
        const std::shared_ptr<State> state = m_state;
        const int generation = ++state->generation;
        const auto stale = [state, generation] { return state->generation.load() != generation; };
        auto out = std::make_shared<ReadRows<Record>>();
        QFuture<void> done = QtConcurrent::run(
            backgroundPool(), [out, stale, read = m_read, accept = m_accept,
                               column = m_sortColumn, key = m_sortKey, body = std::move(body),
                               release = std::exchange(m_release, {})]() mutable {
                enterBackgroundThread();
                release.reset();
                *out = readAllIndexed(std::move(body), read, stale, backgroundPool(), accept);
                if (out->ok && column >= 0 && key && !stale()) {
                    const QList<Record> &records = out->records;
                    out->sortColumn = column;
                    out->sortKeys = SortKeys::build(
                        int(records.size()), [&](int row) { return key(records.at(row), column); },
                        backgroundPool());
                }
            });
        co_await done;
        if (stale()) {
            releaseInBackground(std::move(*out));
            ReadRows<Record> dropped;
            dropped.stale = true;
            co_return dropped;
        }
        co_return std::move(*out);
    }

    // Makes every running read stale.
    void cancel() { ++m_state->generation; }
    // What the next read lets go on its thread before it reads (the rows it replaces), so that
    // the old and the new rows are never held at once.
    void releaseBeforeNextRead(std::shared_ptr<void> held) { m_release = std::move(held); }
    // The test that later reads fill ReadRows::accepted with (none: every record passes).
    void setAccept(Accept accept) { m_accept = std::move(accept); }
    // The column whose keys later reads work out (-1: none).
    void setSortKey(int column, SortKey key)
    {
        m_sortColumn = column;
        m_sortKey = std::move(key);
    }

    // The work of read() on the calling thread, in parts on pool (the global one when null);
    // exposed for tests and benchmarks.
    static ReadRows<Record> readAll(QByteArray body, const Read &read, const Index &index,
                                    const std::function<bool()> &stale = {},
                                    QThreadPool *pool = nullptr, const Accept &accept = {})
    {
        return readAllIndexed(std::move(body), indexed(read, index), stale, pool, accept);
    }
    static ReadRows<Record> readAllIndexed(QByteArray body, const ReadIndexed &read,
                                           const std::function<bool()> &stale = {},
                                           QThreadPool *pool = nullptr, const Accept &accept = {})
    {
        ReadRows<Record> result;
        if (isBlank(body)) {
            result.ok = true;
            return result;
        }
        const auto spans = jsonArrayItems(body);
        if (!spans) {
            result.error = unreadableAnswerText();
            return result;
        }
        const int count = int(spans->size());
        result.records.resize(count);
        Record *records = result.records.data();
        std::vector<bool> kept(std::size_t(count), false);
        std::vector<bool> passed(std::size_t(count), false);
        std::atomic<bool> broken{false};
        std::atomic<bool> stopped{false};
        std::mutex merge;
        QList<std::pair<int, SearchIndexStore>> stores;

        const auto readChunk = [&](int begin, int end) {
            StringPool pool;
            SearchIndexStore store;
            std::vector<bool> mine(std::size_t(end - begin), false);
            std::vector<bool> myPassed(std::size_t(end - begin), false);
            for (int i = begin; i < end; ++i) {
                if (broken.load(std::memory_order_relaxed))
                    return;
                if (stale && (i - begin) % 256 == 0 && stale()) {
                    stopped = true;
                    return;
                }
                const JsonSpan span = (*spans)[std::size_t(i)];
                bool wellFormed = false;
                const auto item = parseJsonItem(
                    QByteArrayView(body.constData() + span.offset, span.length), &wellFormed);
                if (!wellFormed) {
                    broken = true;
                    return;
                }
                store.resize(store.size() + 1);
                if (!item)
                    continue;
                try {
                    auto [record, text] = read(*item, pool, span);
                    records[i] = std::move(record);
                    store.set(store.size() - 1, text);
                    mine[std::size_t(i - begin)] = true;
                    myPassed[std::size_t(i - begin)] = !accept || accept(records[i]);
                } catch (const std::exception &) {
                }
            }
            const std::lock_guard lock(merge);
            for (int i = begin; i < end; ++i) {
                kept[std::size_t(i)] = mine[std::size_t(i - begin)];
                passed[std::size_t(i)] = myPassed[std::size_t(i - begin)];
            }
            stores.append({begin, std::move(store)});
        };
        forEachChunk(count, chunkFor(count, 512), readChunk, pool);
        body = QByteArray();
        if (stopped || (stale && stale())) {
            ReadRows<Record> dropped;
            dropped.stale = true;
            return dropped;
        }
        if (broken) {
            result.records.clear();
            result.error = unreadableAnswerText();
            return result;
        }
        std::sort(stores.begin(), stores.end(),
                  [](const auto &a, const auto &b) { return a.first < b.first; });
        for (auto &part : stores)
            result.indexes.append(std::move(part.second));
        result.indexes.keepRows(kept);
        // Unreadable items leave gaps; the records close up in place.
        int out = 0;
        for (int i = 0; i < count; ++i) {
            if (!kept[std::size_t(i)]) {
                ++result.skipped;
                continue;
            }
            if (out != i)
                records[out] = std::move(records[i]);
            passed[std::size_t(out)] = passed[std::size_t(i)];
            ++out;
        }
        result.records.resize(out);
        result.accepted = RowSet(out);
        for (int i = 0; i < out; ++i)
            result.accepted.set(i, passed[std::size_t(i)]);
        result.ok = true;
        return result;
    }

private:
    struct State
    {
        std::atomic<int> generation{0};
    };

    static ReadIndexed indexed(Read read, Index index)
    {
        return [read = std::move(read), index = std::move(index)](
                   const QJsonObject &item, StringPool &pool, JsonSpan) {
            Record record = read(item, pool);
            QString text = index(record);
            return std::pair<Record, QString>(std::move(record), std::move(text));
        };
    }

    std::shared_ptr<State> m_state;
    ReadIndexed m_read;
    Accept m_accept;
    int m_sortColumn = -1;
    SortKey m_sortKey;
    std::shared_ptr<void> m_release;
};

} // namespace register_core
