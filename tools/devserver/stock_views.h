#pragma once

// The stock desk of the development backend: each batch ("stock_batches") keeps its size,
// what was sold and who holds how much ("users": user_id, assigned_qty, sold_qty); the
// figures are worked out from them, the holders named by the people table:
//   allocated_qty = the holders' assigned_qty; current_stock = assigned − sold;
//   entity_available = batch_qty − allocated_qty (left to allocate);
//   qty_available_for_sale = batch_qty − sold_qty; usage_percent = allocated ÷ batch_qty.
// Allocating, transferring and returning move quantities between the batch and its holders.

#include "store_views.h"

namespace norvane::devserver::stock {

// The batch record with its worked-out figures.
QJsonObject batchWithFigures(const RecordStore &store, QJsonObject batch);

stub::Response batches(const ViewContext &c);
stub::Response allocations(const ViewContext &c);
// GET stock/batches/sale/?product_id=N: what the caller may sell of that sale product (by its
// short name, "report_products"), one row per allocation of theirs with stock left:
// {allocation_id (batch id × 100 + holder), batch_number, selling_rate (the allocation's
// rate), qty_available_for_sale (assigned − sold)}.
stub::Response saleBatches(const ViewContext &c);
// POST stock/allocate/ {batch, user, quantity, rate}, stock-transfer/ {batch, from_user,
// to_user, quantity, rate}, stock-return/ {batch, user_id, quantity}; "extra" {"move":
// "allocate" | "transfer" | "return"}. Allocating needs manage_all_stock (a super user and a CRM
// ADMIN hold it; the sign-in files of the route's "data"); without it a person transfers or
// returns only their own stock; else 403.
stub::Response move(const ViewContext &c);

} // namespace norvane::devserver::stock
