#pragma once

// The employee area of the development backend: the employee master records of
// data/employees.json (the directory, one record and its update), the document vault (own
// file, each employee's file, the roster, corrections, the zip), the org chart built from the
// records' reporting lines and levels, and the login access policy of the accounts. HR is a
// user named in the "hr_rights" record; the owner of a record may change only the personal
// keys; a manager who reports up to the person is refused.

#include "store_views.h"

namespace norvane::devserver::employees {

// The person fields of one employee master record (name, sign-in, code, designation,
// department, company, joining day): every other area names its people from these.
// Empty when there is no record with that id.
QJsonObject personFields(const RecordStore &store, qint64 id);

stub::Response directory(const ViewContext &c);
// The signed-in user's own record ("employees/me/"), its manager named.
stub::Response me(const ViewContext &c);
// POST auth/profile-photo/ (multipart "photo"): the signed-in person's photo kept on their
// record (the own profile and the sign-in read it); DELETE: the photo taken off.
stub::Response profilePhoto(const ViewContext &c);
stub::Response update(const ViewContext &c);
stub::Response documentsMine(const ViewContext &c);
stub::Response documentsOf(const ViewContext &c);
stub::Response documentsRoster(const ViewContext &c);
stub::Response documentsAdd(const ViewContext &c);
stub::Response documentsZip(const ViewContext &c);
stub::Response correctionRequest(const ViewContext &c);
stub::Response correctionCancel(const ViewContext &c);
stub::Response orgChart(const ViewContext &c);
stub::Response loginAccessList(const ViewContext &c);
stub::Response loginAccessInsights(const ViewContext &c);
stub::Response loginAccessSave(const ViewContext &c);

} // namespace norvane::devserver::employees
