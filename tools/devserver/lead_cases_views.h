#pragma once

// The lead case forms of the development backend: a lead's recovery case (intake answers,
// valuation sheet, documents, quotation letter, document e-mail) and its unlisted-share case
// form, kept in the "recovery_cases", "recovery_documents" and "unlisted_cases" records. The
// lead is the number after "/recovery/" or "/unlisted-case/" in the path. Every write needs the
// LMS leads edit right and a lead the person sees (leads::writeRefusal: else 403 or 404).

#include "store_views.h"

namespace norvane::devserver::lead_cases {

stub::Response recoveryCase(const ViewContext &c);
stub::Response recoverySave(const ViewContext &c);
stub::Response recoveryUpload(const ViewContext &c);
// Removes a document only when it belongs to the path's lead.
stub::Response recoveryDelete(const ViewContext &c);
stub::Response recoveryEmail(const ViewContext &c);
stub::Response recoveryQuotation(const ViewContext &c);
stub::Response recoveryQuotationTemplate(const ViewContext &c);
stub::Response unlistedCase(const ViewContext &c);
stub::Response unlistedSave(const ViewContext &c);
// A change of the path's lead, and its Engaged status for a product and detail (the latter for a
// holder of the LMS leads edit right who sees the lead, leads::writeRefusal).
stub::Response leadPatch(const ViewContext &c);
stub::Response leadEngaged(const ViewContext &c);

} // namespace norvane::devserver::lead_cases
