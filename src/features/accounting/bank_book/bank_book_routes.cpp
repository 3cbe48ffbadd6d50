#include "features/accounting/accounting_routes.h"

#include "core/navigator.h"
#include "features/accounting/bank_book/bank_book_detail_screen.h"
#include "features/accounting/bank_book/bank_book_routes_ids.h"
#include "features/accounting/bank_book/bank_book_screen.h"

#include <QJsonObject>

void registerBankBookRoutes(Navigator &navigator)
{
    // The firm's bank accounts for a period and status.
    navigator.registerRoute(
        accounting_routes::bankBook(),
        [](const QVariantMap &) -> QWidget * { return new BankBookScreen; },
        Navigator::RouteKind::Page);

    // One account's book, opened from the overview with the account, the period and status.
    navigator.registerRoute(
        bank_book_routes::detail(),
        [](const QVariantMap &args) -> QWidget * {
            return new BankBookDetailScreen(
                QJsonObject::fromVariantMap(args.value(bank_book_routes::argBank()).toMap()),
                args.value(bank_book_routes::argFrom()).toDate(),
                args.value(bank_book_routes::argTo()).toDate(),
                args.value(bank_book_routes::argStatus()).toString());
        },
        Navigator::RouteKind::Page);
}
