#pragma once

// The expense claim as the server sends it (a JSON object kept as received) and the rules every
// reimbursement screen shares: category and status vocabulary, the approval road, money text,
// the payable amount, periods and financial years. All pure functions.

#include <QColor>
#include <QDate>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace reimb {

using Claim = QJsonObject;

// ---- Reading values
// The trimmed text form; null and absent give "".
QString str(const QJsonValue &value);
// A JSON number or numeric text (grouping allowed), rounded once to paise; none otherwise.
std::optional<double> amountOf(const QJsonValue &value);
// amountOf, 0 when it does not read.
double amount(const QJsonValue &value);
// A typed number box (km, rate per km; grouping allowed, "1,000"): blank is 0; none when it
// does not read or is below 0.
std::optional<double> typedFigure(const QString &text);
// A typed money box: blank is 0; otherwise amountOf, and none below 0.
std::optional<double> typedAmount(const QString &text);
// typedFigure, 0 when it gives none.
double typed(const QString &text);
// A whole number without decimals ("12"), any other number in its shortest form ("12.5").
QString plain(double value);
// A whole number above 0 ("id", "employee"), else none.
std::optional<qint64> idOf(const QJsonValue &value);

// ---- Vocabulary
struct Category
{
    QString code;
    QString label;
};
// TRAVEL to OTHER, in order.
const QList<Category> &claimCategories();
// The claim form's line categories: the claim categories with CLIENT_MEETING after TRAVEL.
const QList<Category> &lineCategories();
QString categoryLabel(const QJsonValue &code);
QString categoryIcon(const QJsonValue &code);
QColor statusColor(const QString &status);
QString statusIcon(const QString &status);
QString statusLabel(const Claim &claim);
bool isFirstApproved(const Claim &claim);
// "MANAGER" or "ADMIN" when own_stage holds exactly that, else "".
QString ownStage(const Claim &claim);
QString paymentModeLabel(const QString &code);
QString vehicleLabel(const QString &code);

// ---- Approval road: "Submitted", "Manager", "Admin", "Finance", "Paid".
const QStringList &roadSteps();
struct RoadPosition
{
    int position = 1; // 1 to 5
    bool stopped = false;
};
RoadPosition roadPosition(const Claim &claim);

// ---- Money
// The one display formatter with the rupee sign.
QString money(double value);
QString moneyOf(const QJsonValue &value);
// What is still to be paid: the first of net_payable, approved_amount, amount that reads as an
// amount (a blank or unreadable one falls through); 0 when none does.
double payable(const Claim &claim);
// approved_amount when it reads, else none.
std::optional<double> approvedOf(const Claim &claim);
// The claimant's name: full_name, else username, else fallback.
QString claimant(const Claim &claim, const QString &fallback = {});

// ---- Dates and periods (the expense date decides every period)
// "5 Mar 2025" from a date or date-time text; other text unchanged; empty stays empty.
QString spentOn(const QJsonValue &value);
// The first seven characters of the trimmed expense_date; "" when shorter.
QString monthKey(const Claim &claim);
// The date part (yyyy-MM-dd) of the trimmed expense_date; "" when it has fewer than ten.
QString expenseDay(const Claim &claim);
// "Mar 2025" for "2025-03"; the key unchanged when it does not read.
QString monthLabel(const QString &key);
QString submittedLabel(const Claim &claim);
int currentFyStart(const QDate &today);
int currentQuarter(const QDate &today);
int quarterOfMonth(int month);
QString fyLabel(int startYear);
QString iso(int year, int month, int day);
// Runs of anything but A-Z, a-z and 0-9 become one "-", none at the ends.
QString fileName(const QString &text);

// ---- Receipts
struct ReceiptEntry
{
    QString path;
    QString name;
};
QList<ReceiptEntry> claimReceipts(const Claim &claim);

// The mark drawn before a file's name (an icon name and its colour).
struct FileMark
{
    QString icon;
    QColor color;
};
// A stored receipt: a PDF in red, a sheet (xlsx, xls, csv) in green, else an image.
FileMark receiptIcon(const QString &name);
// A file of the claim form's list: a PDF in red, an image, else a plain file.
FileMark fileRowIcon(const QString &name);

// ---- Lines and flags
QList<QJsonObject> itemsOf(const Claim &claim);
bool sameMeeting(const QJsonValue &a, const QJsonValue &b);
bool breakdownShows(const Claim &claim);
QString detailsSummary(const Claim &claim);
int flaggedCount(const Claim &claim);
QString flagText(const QJsonObject &flag);

} // namespace reimb
