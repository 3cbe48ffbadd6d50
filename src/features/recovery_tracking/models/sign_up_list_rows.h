#pragma once

// The sign-up list's rules over single rows (fields, key, date, search text), paging and the
// export table; SignUpListIndex applies the filters, search, counts and options to all rows.
// Rows are the server's JSON objects, kept in its order.

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

struct SignUpFilters
{
    std::optional<qint64> clientId;
    std::optional<QString> company;
    std::optional<QString> caseStatus;
    std::optional<QDate> from;
    std::optional<QDate> to;

    bool operator==(const SignUpFilters &) const = default;
};

struct SignUpClientOption
{
    qint64 id = 0;
    QString name;
    QString code;
};

struct SignUpCaseStatus
{
    QString value;
    QString label;
};

namespace sign_up_rows {

// The text of row's field key; empty when it is null or missing.
QString fieldText(const QJsonObject &row, const char *key);
// "<id>/<deal_code>".
QString rowKey(const QJsonObject &row);
// The contract date, when it reads as an ISO date or date and time.
std::optional<QDate> contractDate(const QJsonObject &row);

// What the list search looks in, lower-cased: deal_code, agreement_code, client_name,
// client_code, company and folio_no, one per line.
QString searchText(const QJsonObject &row);
// Pages of pageSize over total rows (1 when none); the page shown for a stored page.
int pageCount(int total, int pageSize);
int shownPage(int page, int total, int pageSize);
// "Showing 21–25 of 25 sign-ups", "Showing 1–1 of 1 sign-up", "No sign-ups to show".
QString pagerText(int page, int total, int pageSize);

// The label of a case status value among statuses; the value itself when none has it.
QString statusLabel(const QList<SignUpCaseStatus> &statuses, const QString &value);
// The label a row shows: its case_status_label, else the status list's label.
QString rowStatusLabel(const QJsonObject &row, const QList<SignUpCaseStatus> &statuses);

// The export's headers and rows (typed cells: codes, folio numbers and client codes as text).
QStringList exportHeaders(bool sawAll);
QList<QVariantList> exportRows(const QList<QJsonObject> &rows,
                               const QList<SignUpCaseStatus> &statuses, bool sawAll);

} // namespace sign_up_rows
