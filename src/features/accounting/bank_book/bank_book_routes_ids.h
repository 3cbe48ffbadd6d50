#pragma once

// The bank book's own page: one account's book, opened from the overview's cards.

#include <QString>

namespace bank_book_routes {

inline QString detail()
{
    return QStringLiteral("/reports/bank-book/account");
}
// Arguments of the detail: the bank's map as received, the period and the status.
inline QString argBank()
{
    return QStringLiteral("bank");
}
inline QString argFrom()
{
    return QStringLiteral("from");
}
inline QString argTo()
{
    return QStringLiteral("to");
}
inline QString argStatus()
{
    return QStringLiteral("status");
}

} // namespace bank_book_routes
