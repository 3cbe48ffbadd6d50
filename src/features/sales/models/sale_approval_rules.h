#pragma once

// The rules of the sale approval queue over the sale objects as the server sends them: the
// age of a sale date in India calendar days, the BACKDATED rule, the texts of the sale date and
// the request time, the status kinds, and the rows of a list answer.

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

class QJsonValue;

namespace sale_approval {

// Older than this many days is backdated.
inline constexpr int kAutoApproveDays = 3;

enum class StatusKind { Pending, Rejected, Other };

// The calendar day of a sale date: a plain date is that day; a time with a zone counts on the
// India calendar, one without a zone on its written date. None when blank or unreadable.
std::optional<QDate> saleDay(const QJsonValue &saleDate);
// Calendar days from the sale date to today (India); negative for a future date.
std::optional<int> saleDateAgeDays(const QJsonObject &row, const QDate &today);
std::optional<int> saleDateAgeDays(const QJsonObject &row);
bool isBackdated(const QJsonObject &row, const QDate &today);
bool isBackdated(const QJsonObject &row);

// "5 Mar 2025"; the trimmed text when unreadable; "—" when blank.
QString saleDateText(const QJsonObject &row);
// created_at in India time + " IST"; "—" when blank or unreadable.
QString submittedIst(const QJsonObject &row);
// "BACKDATED · 5D OLD", or "BACKDATED" without an age.
QString backdatedText(std::optional<int> ageDays);

// The status upper-cased and its kind.
QString statusText(const QJsonObject &row);
StatusKind statusKind(const QString &status);

// The rows of a sale list answer: a list, or an object's "results", else its "data"; any other
// answer gives none. Entries that are not objects are left out and counted in skipped.
QList<QJsonObject> rowsOf(const QJsonValue &answer, int *skipped = nullptr);

} // namespace sale_approval
