#pragma once

// The deal reports of the development backend, worked out from the share sales: the net
// margin of every approved sale is its sale amount less its buy amount at the sale's buy rate.

#include "store_views.h"

namespace norvane::devserver::deal_reports {

// GET /api/crm/reports/net-margin/ with product_id, ba_status, date_from, date_to.
stub::Response netMargin(const ViewContext &c);

// GET /api/crm/reports/detailed-margin/: the delivered approved sales with their deal margin
// (quantity × (client rate − buy rate)), the same filters.
stub::Response detailedMargin(const ViewContext &c);

// GET /api/crm/reports/sale-transfer-share-list/: the approved sales whose shares are being
// transferred, with what the client paid (total less due) and the balance due; search,
// product_id, date_from, date_to.
stub::Response saleTransferList(const ViewContext &c);

// GET /api/crm/reports/management-margin/: {"rows": every approved sale with its buy price,
// the firm's cost (the buy price: no allocation rate is kept here) and the margin of the net
// margin report}.
stub::Response managementMargin(const ViewContext &c);

// GET on a transaction desk's batches: status, search (codes, names, transaction id),
// date_from and date_to over the batch's date.
stub::Response transactionList(const ViewContext &c);
// POST {"batch", "transaction_id", "remarks"}: records (or, blank, clears) the batch's ID;
// an ID makes the batch MATCHED, a blank PENDING.
stub::Response transactionSave(const ViewContext &c);

// GET /api/crm/reports/team/?metric=&user_id=&from=&to=: the figure rolled up the reporting
// lines of the people (directory.reports_to_id): own figures from the approved sales of
// each person (rm_name), team figures the own plus everyone's below. A user_id outside the
// caller's own subtree is refused with 403.
stub::Response teamReport(const ViewContext &c);

// GET /api/crm/reports/buy-received-share-list/: one row per received purchase (the receipt
// batches) with the sales delivered from it (the delivery batches of its buy code).
stub::Response buyReceivedList(const ViewContext &c);

// The net margin row of one approved sale (exposed for the story test's arithmetic).
QJsonObject netMarginRow(const QJsonObject &sale, int serial);

} // namespace norvane::devserver::deal_reports
