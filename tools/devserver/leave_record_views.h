#pragma once

// One employee's leave record on the development backend, worked out from the leave requests,
// the short leaves and the employee's allocations, and the allocation change HR sends.

#include "store_views.h"

namespace norvane::devserver::leave_record {

// GET employees/{id}/leave-record/?year=: the employee's header, the years with requests, the
// year's requests and short leaves, each balance (allocated less the approved days of its
// type) and the summary counted from them. The collection holds one record per employee.
stub::Response record(const ViewContext &c);
// POST employees/{id}/leave-allocation/ {"leave_type", "year", "allocated", "remarks"}: sets
// the type's allocation and notes the change among its adjustments; 400 for a type without a
// quota or an allocation that is not a number of days of zero or more.
stub::Response allocate(const ViewContext &c);

// GET leave-register/?employee=&from_date=&to_date=&status=: the leave requests and short
// leaves inside the period (of one employee and one status when sent) and every allocation
// with its approved days of the period's year; the collection holds the allocations.
stub::Response leaveRegister(const ViewContext &c);

} // namespace norvane::devserver::leave_record
