#pragma once

// The payment register of the development backend: payments are records of "payments",
// grouped by "group_code". A reversal's preview and its posting are worked out from the
// payment's group: one leg per approved payment of the group, each with the contra lines it
// posts; posting marks the group's payments REVERSED, so the register no longer lists them.

#include "store_views.h"

#include <optional>

namespace norvane::devserver::payments {

// Whether the signed-in person holds one of codes as the CRM checks it: a super user and the
// CRM role ADMIN (the people table) hold every CRM right (with codes empty, only they do);
// anyone else holds the permissions of their sign-in file (the route's data file named by
// their username).
bool holdsCrmRight(const ViewContext &c, const QStringList &codes);
// The right an onboarding (or its edit) of kind is decided under: a client's (CLIENT,
// ASSOCIATE_CLIENT) the client onboarding approval, any other party's the associate one.
QString onboardingApprovalRight(const QString &kind);
// 403 unless the signed-in person holds right (as holdsCrmRight checks it).
std::optional<stub::Response> refusedWithout(const ViewContext &c, const QString &right);
// Whether the signed-in person works in the CRM: an active person of the people table with the
// CRM portal, or a super user.
bool inCrm(const ViewContext &c);

stub::Response reversalPreview(const ViewContext &c);
stub::Response reverse(const ViewContext &c);

// POST payments/create/ (multipart: payment_amount, payment_type, payment_date, payment_mode,
// utr_no, bank, remarks, group_code, purchase, sale, pay_to_category, ba, vendor, client, ...):
// a PENDING payment of the register, named from its purchase or sale; the same
// Idempotency-Key answers the first payment again. 400 without an amount above 0.
stub::Response create(const ViewContext &c);

// GET share-sales/?payable=1&client_id=N (or &ba_id=N): the party's approved and pending sales
// with what is still open on them; a receipt (or, for an associate, a payout) waiting for
// approval counts as pending, an approved one as received.
stub::Response payableSales(const ViewContext &c);

// GET payments/?status=APPROVED: the register, for a person holding a CRM payments right
// (view_payments_menu, view_payments, create_payment, payment_approval or reverse_payment; a
// super user and the CRM role ADMIN hold them all); anyone else gets 403.
stub::Response registerList(const ViewContext &c);
// GET payments/?status=PENDING (or REJECTED): the approval queue, for a person holding
// payment_approval; anyone else gets 403.
stub::Response approvalList(const ViewContext &c);
// POST payments/{id}/approve/ and reject/: the generic update, for a person holding
// payment_approval; anyone else gets 403 and nothing changes.
stub::Response decide(const ViewContext &c);

// One approvals inbox request per pending group and payment type (a client's stamp duty
// counts with the receipt it came with).
QJsonArray pendingGroupRequests(const RecordStore &store, const QString &collection);

} // namespace norvane::devserver::payments
