#pragma once

// What the whole bank book shares: the period presets, the date and money texts, the status
// labels and the export file name. Amounts read leniently (book_format::num); money shows
// Indian grouping with two decimals.

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

class QJsonValue;

namespace bank_book {

enum class Preset { Today, ThisWeek, ThisMonth, LastMonth, ThisQuarter, Fy, Custom };

// Every preset in chip order, Custom last.
QList<Preset> presets();
QString presetLabel(Preset preset);
// The preset's (from, to) on the day today; Custom gives from and to unchanged.
QPair<QDate, QDate> presetRange(Preset preset, const QDate &today, const QDate &from = {},
                                const QDate &to = {});
// Takes preset as the chosen one: current becomes preset, from..to its range on today.
void choosePreset(Preset preset, const QDate &today, Preset &current, QDate &from, QDate &to);
// The first preset (Custom left out) whose range on today is from..to; Custom when none is.
Preset presetFor(const QDate &from, const QDate &to, const QDate &today);

// The approval statuses of the book's "Status" choice, in order, with their labels.
QList<QPair<QString, QString>> statuses();
// The label of a status; an unknown value comes back as it is.
QString statusLabel(const QString &status);

// "yyyy-MM-dd".
QString apiDate(const QDate &date);
// "dd-MM-yyyy" of the period bar's date fields.
QString fieldDate(const QDate &date);
// "dd-MMM-yy" with English month names.
QString ledgerDate(const QDate &date);
// "Ledger Account : <from> To <to>", both as ledgerDate.
QString periodLine(const QDate &from, const QDate &to);

// "₹" + money of the value read leniently (the sign kept).
QString rupees(const QJsonValue &value);
// "₹" + money of the absolute value, then " <side>" when side (trimmed) is not empty.
QString balanceText(double value, const QString &side);
QString balanceText(const QJsonValue &value, const QString &side);
// Money (no symbol) of a non-zero amount; empty for 0.
QString amountText(double value);

// "bank_book_<bank>_<account>_<yyyyMMdd>_to_<yyyyMMdd>", every character other than letters,
// digits, "_" and "-" made "_".
QString fileBase(const QString &bankName, const QString &accountNumber, const QDate &from,
                 const QDate &to);

// A headline with every "Rs. " shown as "₹".
QString headlineText(const QString &headline);

} // namespace bank_book
