#pragma once

// The stock desk's records: thin views over a batch's JSON map and over one user allocation
// in it, read on demand; the desk's filters, totals and texts.

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One user's allocation within a batch.
class StockUserAllocation
{
public:
    StockUserAllocation() = default;
    explicit StockUserAllocation(QJsonObject raw) : m_raw(std::move(raw)) {}

    const QJsonObject &raw() const { return m_raw; }
    std::optional<qint64> userId() const;
    QString userName() const;
    qint64 assignedQty() const;
    qint64 soldQty() const;
    qint64 currentStock() const;
    // "allocated_rate", else "rate"; 0 when missing or unreadable.
    double allocatedRate() const;
    QDateTime allocatedOn() const;
    // Sold over assigned (may exceed 1); 0 when nothing was assigned.
    double progress() const;

private:
    QJsonObject m_raw;
};

// One stock batch as the server sent it.
class StockBatch
{
public:
    StockBatch() = default;
    explicit StockBatch(QJsonObject raw) : m_raw(std::move(raw)) {}

    const QJsonObject &raw() const { return m_raw; }
    // "batch_id"; none when missing or not a whole number.
    std::optional<qint64> batchId() const;
    QString product() const;
    QString productLongName() const;
    QString isin() const;
    QString batchNumber() const;
    // "deal_code" when present and not null, else "buy_code".
    QString dealCode() const;
    QString entity() const;
    double landingRate() const;
    double costToBrevanta() const;
    qint64 totalStock() const;
    qint64 allocatedQty() const;
    qint64 soldQty() const;
    qint64 availableForSale() const;
    // "usage_percent" as a fraction (45.5 gives 0.455).
    double usage() const;
    QDateTime batchDate() const;
    QList<StockUserAllocation> users() const;
    // Lower-cased product, long name, ISIN, batch number, deal code and user names.
    QString searchHaystack() const;

private:
    QJsonObject m_raw;
};

namespace stock_models {

// A server date as its India wall-clock reading (UTC spec, shifted by 5 h 30 min); invalid for
// null, blank or non-ISO text. Text without an offset is the machine's local time.
QDateTime parseStockDate(const QJsonValue &value);
// The same reading of a text.
QDateTime parseStockDateText(const QString &text);

// Readers shared by the stock screens: text form (empty for null), whole number (0 for null,
// missing or a value that is no whole number), decimal of the text form (0 when unreadable).
QString textOf(const QJsonValue &value);
qint64 wholeOf(const QJsonValue &value);
double decimalOf(const QJsonValue &value);
// A rate typed by the user: none for blank text; an error when it is not a number.
struct TypedRate
{
    std::optional<double> value;
    bool invalid = false;
};
TypedRate readTypedRate(const QString &text);
// A quantity typed by the user; 0 when it is not a whole number.
qint64 readTypedQuantity(const QString &text);

// The desk's filters.
inline constexpr auto kFilterAll = "all";
struct StockFilter
{
    QString query; // as typed
    QString filter = QString::fromLatin1(kFilterAll);
    std::optional<QString> userFilter;
    bool showSoldOut = false;
    bool canManageAll = false;
};

// The keys and labels of the stock filter, in the bar's order (without "all").
QList<QPair<QString, QString>> filterOptions();
// Whether batch passes the stock filter key alone.
bool passesStockFilter(const StockBatch &batch, const QString &key);
// Whether batch passes every filter; haystack: its searchHaystack() (given when cached).
bool passes(const StockBatch &batch, const StockFilter &filter, const QString &haystack);
QList<StockBatch> filterBatches(const QList<QJsonObject> &batches, const StockFilter &filter);

qint64 totalAllocated(const QList<QJsonObject> &batches);
qint64 totalAvailable(const QList<QJsonObject> &batches);

// The error view's text for a failed load.
QString readableError(const QString &failure);
// The trimmed, distinct, non-empty names of the users, sorted by their lower-cased form.
QStringList userOptions(const QList<QJsonObject> &users);
// The user whose "id" equals id.
std::optional<QJsonObject> userById(const QList<QJsonObject> &users, qint64 id);

// The user ids a sheet offers: active users who can hold stock, in list order, leaving out the
// source user (by id) when given.
QList<qint64> candidateIds(const QList<QJsonObject> &users,
                           std::optional<qint64> excludeId = std::nullopt);
// The candidates whose id or shown name contains the search text (case ignored).
QList<qint64> matchCandidates(const QList<QJsonObject> &users, const QList<qint64> &ids,
                              const QString &search);

// 120 gives "120.0", 99.75 "99.75": the shortest form with at least one decimal.
QString shortDecimal(double value);
// value with exactly two decimals and no grouping.
QString twoDecimals(double value);

} // namespace stock_models
