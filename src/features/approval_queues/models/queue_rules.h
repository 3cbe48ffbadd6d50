#pragma once

// Row rules shared by the pending, approved and rejected client-product queues: the row type,
// the order, the filters and the search.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace queue_rules {

enum class Queue { Pending, Approved, Rejected };

inline const QString kAll = QStringLiteral("ALL");

// "associate-client" when associate_id is present and not null, "associate" when is_ba is the
// boolean true, else "client".
QString resolveType(const QJsonObject &row);
QStringList rowTypes(); // "client", "associate", "associate-client"

QString status(Queue queue);
QString failurePrefix(Queue queue);
// Stable: pending oldest first by requested_at; approved newest first by approved_at, then
// requested_at; rejected newest first by requested_at. Undated rows last.
void sort(Queue queue, QList<QJsonObject> &rows);
// The moment sort orders by: the first of keys holding a readable date, as milliseconds since
// the epoch (date_utils::timestampOf's moment); none when no key has one.
std::optional<qint64> momentMs(const QJsonObject &row, const QStringList &keys);

// The search hint's fields, a substring in any case: name and client code everywhere, the
// product label (and code) where the hint names the product.
bool searchMatches(Queue queue, const QJsonObject &row, const QString &query);
QString searchHint(Queue queue);

struct Filters
{
    QString search;
    QString category = kAll;
    QString type; // empty: no type filter
    bool any() const { return !search.isEmpty() || category != kAll || !type.isEmpty(); }
};
bool passes(Queue queue, const QJsonObject &row, const Filters &filters);
// The rows that pass, in their order (each product's label looked up once).
QList<QJsonObject> filtered(Queue queue, const QList<QJsonObject> &rows, const Filters &filters);

// The product's catalogue label; "N/A" when it has none.
QString productLabel(const QJsonObject &row);

} // namespace queue_rules
