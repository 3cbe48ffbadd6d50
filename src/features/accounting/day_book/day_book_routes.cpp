/*
 * Registers the day book's route as a page; the route's parameters are ignored and each visit
 * builds a new screen.
 */
#include "features/accounting/accounting_routes.h"

#include "core/navigator.h"
#include "features/accounting/day_book/day_book_screen.h"

void registerDayBookRoutes(Navigator &navigator)
{
    navigator.registerRoute(
        accounting_routes::dayBook(),
        [](const QVariantMap &) -> QWidget * { return new DayBookScreen; },
        Navigator::RouteKind::Page);
}
