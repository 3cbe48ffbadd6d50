#pragma once

// What tells the six report screens apart: texts, columns with their cells and sort keys, the
// cards, the export columns and the request. The frame (ReportScreen) does the rest.

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace party_reports {

enum class ReportKind {
    ReceivableSummary,
    ReceivableDetail,
    PayableSummary,
    PayableDetail,
    AssociateSummary,
    AssociateDetail,
};

enum class CellStyle {
    Plain,
    Balance, // bold, accent colour; an unreadable amount is marked
    Money,   // formatted amount, plain weight
    Days,    // semi-bold, dark red above 7
    Code,    // with a copy button
};

struct Column
{
    QString header;
    std::function<QString(const QJsonObject &)> text;
    // A double (sorted by value) or a text (by character codes).
    std::function<QVariant(const QJsonObject &)> key;
    CellStyle style = CellStyle::Plain;
    QString copyLabel;   // Code cells
    int maxWidth = 0;    // starting width when set
    bool serial = false; // "#": sr_no, else the shown position
};

struct ExportColumn
{
    QString header;
    std::function<QVariant(const QJsonObject &)> value;
};

// The lines of one narrow card.
struct Card
{
    QString title;
    QString code;
    QString codeLabel; // the copy label of the code
    QStringList lines;
    QString amount;                         // summary cards: at the right, with a chevron
    QList<QPair<QString, QString>> figures; // detail cards: caption over value
};

struct ReportSpec
{
    ReportKind kind;
    bool detail = false;
    bool associate = false; // sales person and delivery status filters
    QString title;
    QString searchHint;
    QString countWord; // " Client", " Sale", ...
    QString emptyText; // summaries
    QString tableId;
    QString exportTitle;
    QString icon;
    QColor accent;
    QString partyIdKey;   // summaries: the key passed to the detail
    QString partyNameKey; // summaries
    QString partyWord;    // summaries: "client", "vendor", "associate" (a row without an id)
    ReportKind detailKind = ReportKind::ReceivableDetail;
    QList<Column> columns;
    QList<ExportColumn> exports;
    std::function<Card(const QJsonObject &)> card;
    int cardLines = 2;         // the most lines a card has (cards are of one height)
    bool cardFigures = false;  // detail cards: the figures row
    bool tapOpensDeal = false; // associate detail
};

const ReportSpec &specFor(ReportKind kind);

// The summary's balance total and how many balances could not be read (left out of it).
struct BalanceTotal
{
    double total = 0;
    int unreadable = 0;
};

} // namespace party_reports
