#pragma once

// The IEPF investor records of the development backend: the server-paged list, the workbook
// of the whole filtered result, the upload and its import progress.

#include "store_views.h"

namespace norvane::devserver::iepf {

// GET list/: page, page_size, company, investor, fh_name, address, pincode, folio (contains,
// case ignored), value_op (eq, gt, lt, between) over value / value_min / value_max, sort_by
// and sort_order. A user who is not a superuser gets the ten open fields of each record only.
stub::Response list(const ViewContext &c);
// GET export/: the same filters and order, every matching record, as an .xlsx workbook;
// superusers only (403 otherwise).
stub::Response exportWorkbook(const ViewContext &c);
// POST upload/ with the part "file" (.xlsx or .xls): a new import, {"session_id": id}, for a super
// user or a CRM ADMIN (else 403).
stub::Response upload(const ViewContext &c);
// GET upload-progress/{id}/: "processing" for the first poll, then "completed" (the import's
// record joins the list once); a file whose name holds "fail" ends "failed" with an error.
stub::Response progress(const ViewContext &c);

// The fields a non-root user is not sent.
QStringList restrictedFields();

} // namespace norvane::devserver::iepf
