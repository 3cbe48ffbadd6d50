#pragma once

// The journal desk of the development backend. Its records: "journal_users" (who may raise
// and who may approve), "journal_settings" (the reasons, the reasons that need a narration and
// the balance buckets), "journal_balances" (each deal's due and settled amount for one party)
// and "journal_entries". What the desk reads is worked out from them:
//   open balance  = |due − settled|: a balance due when less is settled, an excess when more;
//   an approved entry moves the settled amount by its amount (up for a balance due, down for
//   an excess), so a settled balance leaves the list;
//   a balance with a pending entry is blocked, naming the entry;
//   the summaries count and sum the rows they stand for.
// A decision by the entry's maker, without the right, or on an entry that is not pending is
// refused, as the server must; the same Idempotency-Key on a create answers the first entry.

#include "store_views.h"

namespace norvane::devserver::journal {

stub::Response meta(const ViewContext &c);
stub::Response entries(const ViewContext &c);
stub::Response openBalances(const ViewContext &c);
stub::Response preview(const ViewContext &c);
stub::Response create(const ViewContext &c);
stub::Response approve(const ViewContext &c);
stub::Response reject(const ViewContext &c);

} // namespace norvane::devserver::journal
