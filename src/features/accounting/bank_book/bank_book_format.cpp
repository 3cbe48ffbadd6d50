/*
 * Turns dates, statuses and amounts into the ranges and texts the bank book shows and puts in file
 * names. The functions keep no state: today's date comes in from the caller, so a range depends on
 * nothing but the arguments. presetRange holds the date arithmetic; choosePreset writes its result
 * into the caller's variables, and presetFor works backwards by trying the presets in turn. The
 * money texts take digits from book_format and add symbol, sign or side here.
 */
#include "features/accounting/bank_book/bank_book_format.h"

#include "features/accounting/common/book_format.h"

#include <QJsonValue>
#include <QLocale>
#include <cmath>

namespace bank_book {

QList<Preset> presets()
{
    return {Preset::Today,       Preset::ThisWeek, Preset::ThisMonth, Preset::LastMonth,
            Preset::ThisQuarter, Preset::Fy,       Preset::Custom};
}

QString presetLabel(Preset preset)
{
    switch (preset) {
    case Preset::Today:
        return QStringLiteral("Today");
    case Preset::ThisWeek:
        return QStringLiteral("This week");
    case Preset::ThisMonth:
        return QStringLiteral("This month");
    case Preset::LastMonth:
        return QStringLiteral("Last month");
    case Preset::ThisQuarter:
        return QStringLiteral("This quarter");
    case Preset::Fy:
        return QStringLiteral("This FY");
    case Preset::Custom:
        break;
    }
    return QStringLiteral("Custom");
}

QPair<QDate, QDate> presetRange(Preset preset, const QDate &today, const QDate &from,
                                const QDate &to)
{
    switch (preset) {
    case Preset::Today:
        return {today, today};
    // dayOfWeek() counts Monday as 1, so a Wednesday (3) goes back 2 days to Monday and a Monday
    // stays where it is.
    case Preset::ThisWeek:
        return {today.addDays(1 - today.dayOfWeek()), today};
    case Preset::ThisMonth:
        return {QDate(today.year(), today.month(), 1), today};
    case Preset::LastMonth: {
        // Both ends are counted from the first of this month, which copes with month lengths: 15
        // March 2024 gives 1 to 29 February.
        const QDate first(today.year(), today.month(), 1);
        return {first.addMonths(-1), first.addDays(-1)};
    }
    case Preset::ThisQuarter:
        // Integer division finds the quarter's first month: August gives (8 - 1) / 3 * 3 + 1 = 7,
        // so 1 July.
        return {QDate(today.year(), (today.month() - 1) / 3 * 3 + 1, 1), today};
    case Preset::Fy:
        // January to March belong to the year that began the previous April: 10 February 2025
        // gives 1 April 2024.
        return {QDate(today.month() >= 4 ? today.year() : today.year() - 1, 4, 1), today};
    case Preset::Custom:
        break;
    }
    return {from, to};
}

void choosePreset(Preset preset, const QDate &today, Preset &current, QDate &from, QDate &to)
{
    const auto range = presetRange(preset, today, from, to);
    current = preset;
    from = range.first;
    to = range.second;
}

// Where ranges coincide, the order of presets() decides: on a Monday both Today and ThisWeek run
// from today to today, and Today wins.
Preset presetFor(const QDate &from, const QDate &to, const QDate &today)
{
    for (Preset preset : presets()) {
        if (preset == Preset::Custom)
            continue;
        const auto range = presetRange(preset, today);
        if (range.first == from && range.second == to)
            return preset;
    }
    return Preset::Custom;
}

QList<QPair<QString, QString>> statuses()
{
    return {{QStringLiteral("APPROVED"), QStringLiteral("Approved only")},
            {QStringLiteral("PENDING"), QStringLiteral("Pending only")},
            {QStringLiteral("REJECTED"), QStringLiteral("Rejected only")},
            {QStringLiteral("ALL"), QStringLiteral("All statuses")}};
}

QString statusLabel(const QString &status)
{
    for (const auto &[value, label] : statuses())
        if (value == status)
            return label;
    return status;
}

QString apiDate(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString fieldDate(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd-MM-yyyy")) : QString();
}

QString ledgerDate(const QDate &date)
{
    // The C locale keeps the month names English whatever the system language: 5 March 2024 gives
    // "05-Mar-24".
    return date.isValid() ? QLocale::c().toString(date, QStringLiteral("dd-MMM-yy")) : QString();
}

QString periodLine(const QDate &from, const QDate &to)
{
    return QStringLiteral("Ledger Account : ") + ledgerDate(from) + QStringLiteral(" To ") +
           ledgerDate(to);
}

QString rupees(const QJsonValue &value)
{
    const double amount = book_format::num(value);
    return book_format::compact(amount);
}

QString balanceText(double value, const QString &side)
{
    // The sign is dropped because the side tells the direction: -1500 with " Cr " ends in "Cr" and
    // shows no minus.
    QString text = QStringLiteral("₹") + book_format::money(std::fabs(value));
    const QString trimmed = side.trimmed();
    if (!trimmed.isEmpty())
        text += QLatin1Char(' ') + trimmed;
    return text;
}

QString balanceText(const QJsonValue &value, const QString &side)
{
    return balanceText(book_format::num(value), side);
}

QString amountText(double value)
{
    if (value == 0 || !std::isfinite(value))
        return {};
    return value < 0 ? QStringLiteral("-") + book_format::money(value) : book_format::money(value);
}

QString fileBase(const QString &bankName, const QString &accountNumber, const QDate &from,
                 const QDate &to)
{
    QString text = (bankName.isEmpty() ? QStringLiteral("bank") : bankName) + QLatin1Char('_') +
                   accountNumber + QLatin1Char('_') + from.toString(QStringLiteral("yyyyMMdd")) +
                   QStringLiteral("_to_") + to.toString(QStringLiteral("yyyyMMdd"));
    // Only ASCII letters and digits pass, so accented or Indian letters become "_" too. "My Bank"
    // with account "12/3" starts "bank_book_My_Bank_12_3_".
    for (QChar &ch : text) {
        const ushort u = ch.unicode();
        const bool keep = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
                          (u >= '0' && u <= '9') || u == '_' || u == '-';
        if (!keep)
            ch = QLatin1Char('_');
    }
    return QStringLiteral("bank_book_") + text;
}

QString headlineText(const QString &headline)
{
    QString text = headline;
    text.replace(QStringLiteral("Rs. "), QStringLiteral("₹"));
    return text;
}

} // namespace bank_book
