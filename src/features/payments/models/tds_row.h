#pragma once

// One row of the TDS settlement desk: the TDS of one approved deal, company TDS (deposited by
// the firm against a challan) or client TDS (deposited by the client; only its reference is
// recorded). Amounts are held in paise. Also what the desk derives from rows: the row key,
// its state, the settler chosen for it, the filters and the export cells.

#include "features/payments/models/settlement_view.h"

#include <QDate>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

struct TdsSettlerOption
{
    QString value; // sent to the server
    QString label; // shown
    QString name;  // shown as the settler's name
};

struct TdsRow
{
    enum class State { Pending, Settled, Nil };

    qint64 dealId = 0;
    QString dealType; // "BUY" or "SALE"
    QString dealCode;
    QString dealDateText; // as sent; the sort key
    QDate dealDate;       // the India calendar day; invalid when it does not read
    QString tdsKind;      // "CLIENT" for client TDS
    QString partyName;
    QString baName;
    QString product;
    qint64 vendorTds = 0;
    qint64 baTds = 0;
    qint64 clientTds = 0;
    qint64 totalTds = 0;
    qint64 paidTds = 0;
    qint64 pendingTds = 0;
    bool settled = false; // only the JSON value true counts
    QString settledByName;
    QString ref;
    QDate settledDate;
    QString suggestedSettler;
    QList<TdsSettlerOption> settlerOptions;

    // Reads one row of either report. Missing amounts are 0; amounts may come as text
    // ("1,500"). A row without a whole-number deal id, or with an amount that does not read,
    // throws AppError so that the list skips it.
    static TdsRow fromJson(const QJsonObject &object);

    // tds_kind, deal_type and deal_id joined by ":".
    QString key() const;
    bool isClient() const { return tdsKind == QLatin1String("CLIENT"); }
    // No TDS at all: a total of 0 or less (a missing total counts as 0).
    bool isNil() const { return totalTds <= 0; }
    State state() const;
    bool isPending() const { return state() == State::Pending; }
};

namespace tds {

using settlement_view::View;
using settlement_view::viewName;

// The settler value chosen per row key.
using SettlerChoices = QHash<QString, QString>;

// The stored choice for the row, else its suggested settler (empty when none).
QString pickedSettler(const TdsRow &row, const SettlerChoices &choices);
// The label of the first option with that value (the value when it has no label); the value
// itself when no option has it.
QString settlerLabel(const TdsRow &row, const QString &value);
// A settled row's settled_by_name when not empty; else the name of the first option with that
// value; empty when none.
QString settlerName(const TdsRow &row, const QString &value);
// The picked settler's label, then " · " and its name when there is one.
QString settlerText(const TdsRow &row, const SettlerChoices &choices);

// "dd MMM yyyy"; empty for an invalid date.
QString formatDate(const QDate &date);
// The day of an ISO date or date-time text (a date-time's India calendar day); invalid when
// empty or unreadable.
QDate dayOf(const QString &text);
// "₹1,23,456.00": the desk's money format.
QString formatMoney(qint64 paise);

// Rows of both reports merged: newest deal date first (plain text order of deal_date, so
// undated rows come last).
void sortNewestFirst(QList<TdsRow> &rows);

struct Filter
{
    View view = View::Pending;
    QString type = QStringLiteral("ALL"); // "ALL", "BUY" or "SALE"
    QDate from;
    QDate to;
    QString query;

    bool accepts(const TdsRow &row) const;
};

struct Counts
{
    int pending = 0;
    int settled = 0;
    int all = 0;
    int nil = 0;
};
Counts countRows(const QList<TdsRow> &rows);

// Why the amount typed into the settle dialog cannot be sent, or none when it can: empty,
// not a number, 0 or less gives "Enter an amount"; more than one paisa above pending gives
// "Cannot exceed pending ₹<pending with two decimals>".
std::optional<QString> amountError(const QString &typed, qint64 pendingPaise);
// The typed amount in paise (0 when it does not read).
qint64 typedPaise(const QString &typed);

// The workbook's 18 column titles and one row of cells per desk row (amounts as text with two
// decimals, which the export writes as numbers).
QStringList exportHeaders();
QVariantList exportCells(const TdsRow &row, const SettlerChoices &choices);

} // namespace tds
