#pragma once

// One employee's leave record on the development backend, worked out from the leave requests,
// the short leaves and the employee's allocations, and the allocation change HR sends; the
// approval queues and the writes on a leave request or short leave, by the person's standing.

#include "store_views.h"

namespace norvane::devserver::leave_record {

// GET employees/{id}/leave-record/?year=: the employee's header, the years with requests, the
// year's requests and short leaves, the year's balances (yearBalances; this year when none is
// asked) and the summary counted from them. The collection holds one record per employee.
stub::Response record(const ViewContext &c);
// One employee's balances of a year, as their own leave page, HR's record and the register
// show them: HR's allocation of each kind (else the person's stored balance of the year, else
// the leave type's), plus what they carried forward, less the days taken that year of the kind
// and of the kinds it funds; empty for an id that is no employee.
QJsonArray yearBalances(const RecordStore &store, qint64 employee, int year);
// POST employees/{id}/leave-allocation/ {"leave_type", "year", "allocated", "remarks"}: sets
// the type's allocation and notes the change among its adjustments; 403 without
// "hrms_leave_edit" or for one's own allocation, 400 for a type without a quota or an
// allocation that is not a number of days of zero or more.
stub::Response allocate(const ViewContext &c);

// GET leave-register/?employee=&from_date=&to_date=&status=: the leave requests and short
// leaves inside the period (of one employee and one status when sent) and every allocation
// with its approved days and balance of the period's year (yearBalances); the collection
// holds the allocations.
stub::Response leaveRegister(const ViewContext &c);

// The employee master's naming of a request by username (employee, full_name, username,
// employee_code, employee_phone); empty for someone the master does not know.
QJsonObject employeeFields(const RecordStore &store, const QString &username);
// POST short-leaves/ {"date", "kind", "minutes", "reason"}: a request of the signed-in person's,
// named as the employee master names them, over the route's "defaults".
stub::Response applyShortLeave(const ViewContext &c);

// Who decides a leave request or short leave (the route's collection): a super user or a holder
// of "hrms_leave_approve" anyone's, a reporting manager their reports'; nobody their own. The
// corrections (override, revise) are HR's ("hrms_leave_edit"), never on one's own leave either;
// only the requester cancels. The sign-in files are the route's "data", keyed by username.

// GET .../approval-queue/: the route's "where" rows that the person may decide.
stub::Response queue(const ViewContext &c);
// GET leave-requests/unpaid-emergency/: the route's "where" rows for a holder of
// "hrms_leave_approve", their own left out; nobody else has any to decide.
stub::Response unpaidQueue(const ViewContext &c);
// POST leave-requests/{id}/make-paid/: 403 without "hrms_leave_approve" or on one's own leave,
// 404 without the record, then the route's update.
stub::Response makePaid(const ViewContext &c);
// POST .../{id}/decide/ {"decision", "remarks", "pay"?, "paid_days"?}: 404 without the record,
// 403 for one's own or one the person may not decide (and for paying without
// "hrms_leave_approve"), then the route's update (its "where", "set" and body).
stub::Response decide(const ViewContext &c);
// POST .../{id}/override/ and revise/: 403 without "hrms_leave_edit" or on one's own leave, then
// the route's update.
stub::Response correct(const ViewContext &c);
// POST .../{id}/cancel/: the requester's own (anyone else's answers 404), then the route's update.
stub::Response cancel(const ViewContext &c);

} // namespace norvane::devserver::leave_record
