#pragma once

// Expense claims of the development backend: one record of "reimbursement_claims" per claim.
// The lists are views of it (the user's own claims, the approval queue, the whole record); the
// writes move a claim along its road (draft, with the manager, with the admin, approved for
// payout, paid; sent back, refused or withdrawn), and the figures the screens show (the claim's
// amount, what is still payable) are worked out from its lines:
//   amount      = the sum of the lines (a fuel line: km × rate, to the paisa);
//   net_payable = (the approved amount, else the amount) − the advance, never below 0.
// Other people's claims answer the signed-in person's reimbursement rights: approving at every
// stage, paying out and reading the whole record come from their sign-in's permissions (a super
// user holds them all); a manager gets their reports' claims at the manager stage. Only the
// claimant edits, submits or withdraws a claim (someone else's draft answers 404, any other of
// theirs 403), and nobody decides, re-prices or pays out their own claim (403). Every step of
// the road is an entry of the claim's "events", naming who and when.

#include "store_views.h"

namespace norvane::devserver::reimbursement {

stub::Response mine(const ViewContext &c);
stub::Response queue(const ViewContext &c);
stub::Response all(const ViewContext &c);
stub::Response create(const ViewContext &c);
stub::Response edit(const ViewContext &c);
stub::Response submit(const ViewContext &c);
stub::Response cancel(const ViewContext &c);
stub::Response decide(const ViewContext &c);
stub::Response amount(const ViewContext &c);
stub::Response markPaid(const ViewContext &c);
stub::Response markPaidBulk(const ViewContext &c);
stub::Response savePolicy(const ViewContext &c);

// The claim's figures from its lines (exposed for the story test).
QJsonObject withFigures(QJsonObject claim);

} // namespace norvane::devserver::reimbursement
