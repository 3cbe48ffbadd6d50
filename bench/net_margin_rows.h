/*
 * Builds deal report rows from nothing but a row count, so equal counts give equal data. The
 * varying fields follow from the row's index, mostly through remainders, and the amounts are
 * computed from the same quantity and rates, so they agree within a row. A count of zero gives an
 * empty list.
 */
#pragma once

// Net margin rows as the server writes them, for the deal reports' benchmarks.

#include <QJsonObject>
#include <QList>
#include <QString>

namespace bench {

// count rows over four people and products; one in five associates has no name, and one sale
// in four is sold below its buying rate.
inline QList<QJsonObject> netMarginRows(int count)
{
    const char *const people[] = {"Asha Rao", "Neha Gupta", "Rahul Verma", "Priya Manager"};
    const char *const products[] = {"ORBIT", "TATACAP", "HDB", "NSE"};
    QList<QJsonObject> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Quantities run from 10 to 509 and buying rates from 100 to 1223.75 before they repeat.
        const double qty = 10 + i % 500;
        const double buy = 100 + (i % 900) * 1.25;
        // Row 3 buys 13 units at 103.75 and sells them at 97.525, a profit_or_loss of -80.925.
        // Remainder 3 also picks the last person and product, so the losses all fall on that pair.
        const double sell = buy * (i % 4 == 3 ? 0.94 : 1.12);
        // Days stop at 28 so that they exist in every month. Since 300 is a multiple of 5, an
        // associate code has a name in all its rows or in none.
        out << QJsonObject{{"sr_no", i + 1},
                           {"sale_code", QStringLiteral("SL-2026-%1").arg(i, 6, 10, QLatin1Char('0'))},
                           {"sale_date", QStringLiteral("2026-%1-%2")
                                             .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                                             .arg(1 + i % 28, 2, 10, QLatin1Char('0'))},
                           {"sale_time", "10:30"},
                           {"sale_person", people[i % 4]},
                           {"client_name", QStringLiteral("Client %1").arg(i % 2000)},
                           {"ba_code", QStringLiteral("BA-%1").arg(i % 300)},
                           {"ba_name", i % 5 ? QStringLiteral("Associate %1").arg(i % 300) : QString()},
                           {"product_code", QStringLiteral("PRD-0%1").arg(i % 4)},
                           {"product_long_name", QStringLiteral("%1 Limited").arg(products[i % 4])},
                           {"product_short_name", products[i % 4]},
                           {"batch_number", QStringLiteral("B-%1").arg(i % 97)},
                           {"ba_status", i % 3 ? "B2B" : "B2C"},
                           {"total_buy_quantity", qty},
                           {"total_sale_quantity", qty},
                           {"buy_rate", buy},
                           {"selling_rate", sell},
                           {"total_buy_amt", qty * buy},
                           {"total_sale_amt", qty * sell},
                           {"profit_or_loss", qty * (sell - buy)}};
    }
    return out;
}

} // namespace bench
