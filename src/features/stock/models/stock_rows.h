#pragma once

// The stock batches of one answer, read off the UI thread: each item parsed on its own (an
// item that is not an object is skipped and counted) and given its search haystack.

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

struct StockRows
{
    bool ok = false;
    QString error; // when the answer is not a JSON array
    QList<QJsonObject> batches;
    QList<QString> haystacks; // StockBatch::searchHaystack of each batch
    int skipped = 0;
};

namespace stock_rows {

// Synchronous; runs its chunks on the thread pool.
StockRows read(const QByteArray &body);
// The haystacks of the batches.
QList<QString> haystacksOf(const QList<QJsonObject> &batches);

} // namespace stock_rows
