#pragma once

// A sale's invoice, worked out from its record in "share_sales": only an approved sale has one
// (INV-<year of the sale>-<id in four digits>, its PDF under /media/invoices/). The addresses are
// the sale's "client_email" and "ba_email"; when a sale has none, one is made from the name.
// POST send_invoice/ {to: CLIENT | BA | BOTH} notes when and where it went on the sale; a target
// without an address or an associate is answered not sent.

#include "store_views.h"

namespace norvane::devserver::sale_invoices {

stub::Response invoice(const ViewContext &c);
stub::Response send(const ViewContext &c);

} // namespace norvane::devserver::sale_invoices
