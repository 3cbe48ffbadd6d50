#pragma once

// POST leads/import-excel/ (multipart, one "file"): the leads of an uploaded .xlsx sheet, read
// row by row under its heading row (name, phone, email, source, products, city, state,
// remarks, as the import template has them). Each good row becomes a new lead of the caller's
// (listed in their leads afterwards); a row without a name, with a phone of fewer than ten
// digits, or whose phone is an open lead's or an earlier row's, is skipped and reported with
// its row number. An .xls file is refused: only the .xlsx form is read.
// POST leads/campaigns/{id}/import-excel/ puts the rows in that campaign's pool, unassigned,
// and answers the pool's size as "in_pool".

#include "store_views.h"

namespace norvane::devserver::lead_import {

stub::Response importExcel(const ViewContext &c);

} // namespace norvane::devserver::lead_import
