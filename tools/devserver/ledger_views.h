#pragma once

// The party books of the development backend, worked out from one collection of approved
// vouchers (party type and id, date, time, voucher, debit, credit):
//   ledger     every party's lines in date order, each with its running balance
//              (the sum of debits less credits so far: positive is Dr);
//   parties    the parties of a type that have vouchers;
//   statement  one party (or the stamp duty or TDS account) for a period: the opening is the
//              balance before the period, each line carries the running balance with its
//              side, the sub total sums the lines, the current total adds the opening and
//              the closing is the current total's balance, so the opening plus the movements
//              is the closing and an open period closes on the ledger's last balance.

#include "store_views.h"

namespace norvane::devserver::ledger {

stub::Response partyLedger(const ViewContext &c);
stub::Response statementParties(const ViewContext &c);
stub::Response partyStatement(const ViewContext &c);

} // namespace norvane::devserver::ledger
