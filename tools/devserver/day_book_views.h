#pragma once

// The day book of the development backend, worked out from the vouchers of
// "day_book_vouchers" for the request's filters: the rows of the period in date order, and the
// totals, insights and filter options of exactly those rows. Reversed vouchers that the status
// lets through are listed but counted only in reversed_count and reversed_amount, so the sum of
// the day headers a client draws (reversed ones out) is the grand total.

#include "store_views.h"

namespace norvane::devserver::day_book {

stub::Response dayBook(const ViewContext &c);

// The answer for the vouchers and the query (exposed for the story test's arithmetic).
QJsonObject answerOf(const QJsonArray &vouchers, const QUrlQuery &query);

} // namespace norvane::devserver::day_book
