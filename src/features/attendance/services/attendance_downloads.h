#pragma once

// Fetching what the register's downloads write: every day record of a month, page by page,
// and the texts that tell the user what was written.

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <qcoro/qcorotask.h>

namespace attendance_downloads {

inline constexpr int kPageSize = 500;
inline constexpr int kPageCap = 60;

// The register's filters as the queries send them.
struct Filters
{
    std::optional<qint64> employee;
    QString status; // a status code, never the late-arrivals value
    bool late = false;
};

struct Days
{
    QList<QJsonObject> rows;
    bool capped = false; // the last page allowed still announced a next page
};

// Pages of 500 with the register flag until the server's "next" is null, a page comes back
// empty, or pageCap pages were read.
QCoro::Task<Days> fetchAllDays(QString from, QString to, Filters filters, int pageCap = kPageCap);

// The number of distinct employees among leave balances ("employee", else "username").
int balanceEmployeeCount(const QList<QJsonObject> &balances);

// "Exported n rows for label.", or the capped warning.
QString exportedText(qsizetype rows, const QString &label, bool capped);

// The JSON list under key as objects; anything else is an empty list.
QList<QJsonObject> objectsOf(const QJsonObject &answer, const QString &key);

} // namespace attendance_downloads
