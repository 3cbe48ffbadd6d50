#pragma once

// One deal of the pending stamp report and the rules the stamp-duty desk applies to it: its
// key, its class (nil, settled, pending), the view and filter tests, the payer texts, the
// settle item sent for it and its line of the Excel export. Amounts are paise, read from JSON
// numbers or from text with grouping ("1,500").

#include "features/payments/models/settlement_view.h"

#include <QDate>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace stamp_desk {

struct PayerOption
{
    QString value; // the payer code sent when settling
    QString label;
    QString name; // the party behind the option, possibly empty
};

using settlement_view::View;

struct StampRow
{
    QString dealType;
    QJsonValue dealId; // as received; sent back when settling
    QString dealCode;
    QString dealDate; // ISO text as received
    QString partyLabel;
    QString partyName;
    QString baName;
    QString product;
    QJsonValue quantity; // as received
    double stampPercent = 0;
    qint64 stampValue = 0; // paise
    bool hasStampValue = false;
    qint64 paidStamp = 0;
    qint64 pendingStamp = 0;
    bool settled = false;
    QString settledDate;
    QString suggestedPayer;
    QString bearerName;
    QList<PayerOption> payerOptions;

    // Lenient: missing texts are empty, missing or unreadable amounts 0.
    static StampRow fromJson(const QJsonObject &object);

    // deal_type + ":" + deal_id ("BUY:42").
    QString key() const;
    // stamp_value missing, 0 or below, whatever settled says.
    bool isNil() const;
    bool isSettled() const { return !isNil() && settled; }
    bool isPending() const { return !isNil() && !settled; }
    bool isBuy() const { return dealType == QLatin1String("BUY"); }
    // The quantity as a number (0 when missing or unreadable).
    double quantityValue() const;
    // The deal date as a calendar date (India day of a date-time); invalid when unreadable.
    QDate dealDay() const;
};

// The pending stamp report: its rows in the server's order and the server's open total.
struct StampReport
{
    QList<StampRow> rows;
    qint64 totalPending = 0;
    int skipped = 0; // entries of results that were not objects
};
StampReport readReport(const QJsonObject &answer);

// The view and filters other than the search.
struct Filters
{
    View view = View::Pending;
    QString type = QStringLiteral("ALL"); // "ALL", "BUY" or "SALE"
    QDate from;                           // invalid: no bound
    QDate to;

    bool operator==(const Filters &) const = default;
};
bool passesFilters(const StampRow &row, const Filters &filters);
// The fields the search looks in, lower-cased: deal_code, party_name, ba_name, product,
// deal_type, bearer_name.
QStringList searchFields(const StampRow &row);
// Whether one of those fields contains the trimmed, lower-cased query (blank matches all).
bool matchesQuery(const StampRow &row, const QString &query);

// viewName gives the export names; chip names use viewChipName.
using settlement_view::viewName;
QString viewChipName(View view);

// An ISO date or date-time as "dd MMM yyyy"; "" when unreadable.
QString formatDay(const QString &iso);
QString formatDay(const QDate &day);
// "dd MMM" of a filter bound.
QString formatBound(const QDate &day);

// Payer texts of a row.
QString payerLabel(const StampRow &row, const QString &code);
QString payerName(const StampRow &row, const QString &code);
QString optionCaption(const PayerOption &option);
// The chosen payer's label, with " · " and its name when that is not empty.
QString payerText(const StampRow &row, const QString &chosen);
// The label of suggested_payer, with " · " and bearer_name when that is not empty.
QString bearerText(const StampRow &row);

// {"deal_type", "deal_id", "deal_code", "paid_by"} for a settle request.
QJsonObject settleItem(const StampRow &row, const QString &paidBy);

// The Excel export's 14 headings, a row's line and the report name of a view.
QStringList exportHeaders();
QVariantList exportLine(const StampRow &row);
QString exportName(View view);

// "s" unless n is 1.
QString plural(qint64 n);

} // namespace stamp_desk
