#pragma once

// One stock batch as the desk's register holds it: the values the table shows, filters and
// sorts by, read once from the batch's map (off the UI thread for a large answer), and where
// the batch's own JSON text lies (in the answer, which the records share), from which the
// whole map is read again when a screen needs it. A register of a hundred thousand batches so
// holds about twice its answer, not the maps.

#include "features/stock/models/stock_models.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace register_core {
class StringPool;
}

// Where one batch's JSON lies in a text that is shared (the answer), so that a list of them
// holds no copy of the JSON.
struct StockJsonSpan
{
    QByteArray text;
    qsizetype offset = 0;
    qsizetype length = 0;

    // The batch's map, read from its JSON.
    QJsonObject map() const;
};

struct StockRecord
{
    QByteArray text;      // the answer (shared) or the batch's own JSON
    qsizetype offset = 0; // where the batch's JSON lies in text
    qsizetype length = 0;
    QString product;
    QString longName;
    QString isin;
    QString batchNumber;
    QString dealCode;
    QString entity;
    QString landingText;   // the landing rate as its cell shows it
    QStringList userNames; // one per allocation, in order
    std::optional<qint64> batchId;
    qint64 total = 0;
    qint64 available = 0;
    qint64 allocated = 0;
    qint64 sold = 0;
    double landingRate = 0;
    double usage = 0;

    // The batch's JSON text and its map, read from it.
    QByteArray json() const;
    QJsonObject map() const;
    StockJsonSpan span() const { return {text, offset, length}; }
    StockBatch batch() const { return StockBatch(map()); }
};

namespace stock_rows {

// The record of a batch map (holding the map's compact JSON); pool shares repeated texts.
// Safe on worker threads.
StockRecord readRecord(const QJsonObject &map, register_core::StringPool &pool);
// The same without the JSON text, for records that then take their text from the answer.
StockRecord readFields(const QJsonObject &map, register_core::StringPool &pool);
// Points the records read from body (its object items, in order) at their texts in body.
// False, leaving them as they are, when body's objects do not match the records.
bool shareTexts(QList<StockRecord> &records, const QByteArray &body);
// shareTexts on the thread pool; resumes on the calling thread.
QCoro::Task<bool> shareTextsInBackground(QList<StockRecord> &records, QByteArray body);
// The record's search index: StockBatch::searchHaystack of its batch.
QString haystackOf(const StockRecord &record);
// Whether the record passes the desk's filters other than the search (as stock_models::passes).
bool passesFilters(const StockRecord &record, const stock_models::StockFilter &filter);
// The search as the desk matches it: the lower-cased, trimmed query as one piece of text.
QList<QByteArray> searchTokens(const QString &query);

// The maps of records (parsed on the thread pool when many).
QList<QJsonObject> mapsOf(const QList<QByteArray> &texts);

} // namespace stock_rows
