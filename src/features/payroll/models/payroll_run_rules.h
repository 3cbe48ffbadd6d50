#pragma once

// The rules of the payroll run screen that hold no widget: the month rules and stepping of its
// period control, drafts and the release selection, the search and organisation filters of its
// two views, and the texts that report runs, recomputes and releases.

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QJsonArray;
class QJsonValue;
struct SearchSuggestion;

namespace payroll_run {

// "March 2025".
QString periodLabel(int month, int year);
// The month's first day is not after today.
bool monthStarted(int month, int year, const QDate &today);
// The month's last day is before today (the current month closes the day after its last day).
bool monthClosed(int month, int year, const QDate &today);
// The years of the year drop-down: today's year minus 2 up to plus 2, rising.
QList<int> yearOptions(const QDate &today);
// The first day of the month step months away, or none when its year is outside yearOptions.
std::optional<QDate> stepTarget(int month, int year, int step, const QDate &today);

// The objects of a list answer; other items are skipped.
QList<QJsonObject> objects(const QJsonArray &array);
// The trimmed, non-empty "name" of each organisation, in the order received.
QStringList organisationNames(const QJsonArray &organisations);

bool isDraft(const QJsonObject &payslip);
QList<qint64> draftIds(const QList<QJsonObject> &payslips);
int draftCount(const QList<QJsonObject> &payslips);
// "status" is exactly "DRAFT" (a missing status does not count): what a recompute rewrites.
int strictDraftCount(const QList<QJsonObject> &payslips);
// "FINALIZED" or "PAID".
bool isReleased(const QJsonObject &payslip);
int releasedCount(const QList<QJsonObject> &payslips);
double totalNet(const QList<QJsonObject> &payslips);
// The ids of selected that are drafts of payslips, in the order of selected.
QList<qint64> prunedSelection(const QList<qint64> &selected, const QList<QJsonObject> &payslips);

// Organisation filter: none for all organisations, the empty text for rows without one.
using OrgFilter = std::optional<QString>;
// "organisation_name" trimmed.
QString orgOf(const QJsonObject &row);
bool inOrg(const QJsonObject &row, const OrgFilter &filter);
// personHaystack, a space and the designation, lower-cased.
QString haystack(const QJsonObject &row);
// Rows of the organisation holding the trimmed, lower-cased query as one piece, in order.
QList<QJsonObject> shown(const QList<QJsonObject> &rows, const QString &query,
                         const OrgFilter &filter);
// Known names and the rows' organisations, sorted case-insensitively, without repeats; the
// empty text last when some row has no organisation.
QStringList orgOptions(const QStringList &names, const QList<QJsonObject> &rows);
// One suggestion per distinct display name among the rows of the organisation.
QList<SearchSuggestion> suggestions(const QList<QJsonObject> &rows, const OrgFilter &filter);

// Day and short month ("5 Mar") of a date or date-time text; the text as it came otherwise.
QString shortDate(const QJsonValue &value);
// The length of a list in the answer; 0 when missing.
int listCount(const QJsonObject &answer, const QString &key);
// A count of the answer read as a number and cut to a whole number.
int countOf(const QJsonObject &answer, const QString &key);

QString generatedText(const QJsonObject &answer);
QString recomputedText(const QJsonObject &answer);
QString recomputeQuestion(int drafts, int month, int year);
QString finalizedText(const QJsonObject &answer);
// The release question: all drafts of the month when selectedIds is false.
QString finalizeQuestion(int count, bool selectedIds, int month, int year);
QString notStartedText(int month, int year);

} // namespace payroll_run
