#pragma once

// The day book's records and rules, without widgets: the answer read off the UI thread, the
// voucher kinds, the status and party-type lists, the period presets, the filters and the
// request they make (amounts read by the money helper), the day groups, the smart read and the
// workbook and export rows.

#include "core/export/xl_sheet.h"
#include "features/crm_client/services/crm_service.h"

#include <QDate>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>
#include <vector>

namespace day_book {

// ---- Voucher kinds

struct Kind
{
    QString code;
    QString label;
    QRgb colour;
    QString icon;
};

// SALES, PURCHASE, RECEIPT, PAYMENT, in that order.
const QList<Kind> &kinds();
// The kind of no match: empty label, slate.
const Kind &fallbackKind();
// The position in kinds() of a vch_type (its label or code, ignoring case); -1 for none.
int kindIndex(const QString &vchType);
const Kind &kindAt(int index);

// ---- Choice lists

struct Choice
{
    QString value;
    QString label;
};

// BOOKED "Approved + reversed", APPROVED, PENDING, REJECTED, REVERSED, ALL.
const QList<Choice> &statuses();
// The label of a status value; an unknown value as it is.
QString statusLabel(const QString &value);
// CLIENT "Clients", VENDOR "Vendors", BA "Associates", TDS, STAMP_DUTY "Stamp Duty".
const QList<Choice> &partyTypes();

// ---- Period

enum class Preset { Today, ThisWeek, ThisMonth, LastMonth, ThisQuarter, Fy, Custom };

struct Period
{
    QDate from;
    QDate to;
    bool operator==(const Period &) const = default;
};

// The six presets with a chip, in chip order.
const QList<Preset> &chipPresets();
QString presetLabel(Preset preset);
// The period of a preset on the day today; Custom keeps current.
Period presetPeriod(Preset preset, const QDate &today, const Period &current = {});
// "01 Apr 25  to  16 Apr 25".
QString periodLabel(const Period &period);

// ---- Filters and the request

struct Filters
{
    QStringList kinds; // codes in the order chosen
    QString status = QStringLiteral("BOOKED");
    std::optional<QString> productId;
    std::optional<QString> bankId;
    std::optional<QString> partyType;
    std::optional<QString> party; // the party's option key
    QString partyLabel;           // kept while the party drops out of the options
    std::optional<QString> person;
    std::optional<QString> mode;
    QString search;
    QString minAmount;
    QString maxAmount;
    Period period;
    Preset preset = Preset::ThisMonth;
};

// True when any filter or the preset differs from its starting value.
bool filtersDirty(const Filters &filters);
// The filters cleared, for the period of this month on today.
Filters clearedFilters(const QDate &today);
// Stores a party type: a party whose key does not begin with "<type>:" is dropped.
void choosePartyType(Filters &filters, const std::optional<QString> &type);

struct Request
{
    bool ok = false;
    QString error; // why the filters were refused
    CRMService::DayBookFilters query;
};
// The query of the filters. Min and max amounts are read by the money helper: a text that is
// not an amount, or a min above the max, refuses the request.
Request buildRequest(const Filters &filters);

// ---- The answer

struct Voucher
{
    QJsonValue srNo; // as sent; undefined when absent
    QString date;    // as sent (the day group's key)
    QString partyName;
    QString partyCode;
    QString baName;
    QString vchType;
    QString vchNo;
    QString particulars;
    QString narration;
    double debit = 0;
    double credit = 0;
    QJsonValue inwardsQty; // as sent
    QJsonValue outwardsQty;
    double inwards = 0;
    double outwards = 0;
    QString product;
    QString mode;
    QString bank;
    QString status;
    QString createdBy;
    QString time;
    int kind = -1; // in kinds(); -1 for the fallback

    // Listed but counted in no figure.
    bool isReversed() const { return status == QLatin1String("REVERSED"); }
};

struct Answer
{
    QList<Voucher> rows;
    QJsonObject totals;
    QJsonObject insights;
    QJsonObject options;
    int skipped = 0; // rows that were not objects
};

struct ReadAnswer
{
    bool ok = false;
    QString error;
    Answer answer;
};

// Reads a day book answer (runs on any thread). An answer that is not an object, or whose
// rows, totals, insights or options have the wrong type, fails.
ReadAnswer readAnswer(const QByteArray &body);
Voucher readVoucher(const QJsonObject &row);

// The text of a record's value: a number as its shortest text, empty for none.
QString valueText(const QJsonValue &value);

// ---- Day groups

struct DayGroup
{
    QString key;      // the rows' date as sent
    QList<int> rows;  // indexes into the rows, in the order given
    int counted = 0;  // vouchers that count (reversed ones out)
    double debit = 0; // over the counted vouchers
    double credit = 0;
};

// Groups the rows in order by their date key, oldest key first (the empty key first of all).
QList<DayGroup> dayGroups(const QList<Voucher> &rows, const std::vector<int> &order);
// "Wednesday, 16 Apr 2025"; a key that is not a date as it is.
QString dayTitle(const QString &key);

// ---- Insights

// The plain-language sentences of the smart read.
QStringList smartRead(const QJsonObject &totals, const QJsonObject &insights);
// The by_type entries as {kind code: (count, amount)} for the kind chips.
struct KindFigure
{
    qint64 count = 0;
    double amount = 0;
};
QList<KindFigure> kindFigures(const QJsonObject &insights);

// ---- Exports

QStringList exportHeaders();
// One row of nineteen plain values per voucher, in order.
QList<QVariantList> exportRows(const QList<Voucher> &rows, const std::vector<int> &order);
// "Day Book" and "Summary".
QList<XlSheet> workbook(const QList<Voucher> &rows, const std::vector<int> &order,
                        const Answer &answer, const Filters &filters);
// "Day_Book_01Apr25to16Apr25"
QString pdfTitle(const Period &period);

// Quantity format "#,##0".
QString quantity(double value);

} // namespace day_book
