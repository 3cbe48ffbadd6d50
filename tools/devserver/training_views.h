#pragma once

// Training programmes, their roll, feedback, reports and the learning library of the
// development backend. A programme's phase, days, counts and the caller's own fields are worked
// out from the records and the clock; HR ("training_rights".hr) sees and changes every
// programme, anyone else only the programmes they are named on.

#include "store_views.h"

namespace norvane::devserver::training {

stub::Response programList(const ViewContext &c);
stub::Response programDetail(const ViewContext &c);
stub::Response programSave(const ViewContext &c);
stub::Response programDelete(const ViewContext &c);
stub::Response programReschedule(const ViewContext &c);
stub::Response programCancel(const ViewContext &c);
stub::Response programAttendance(const ViewContext &c);
stub::Response programCheckIn(const ViewContext &c);
stub::Response programFeedback(const ViewContext &c);
stub::Response reportList(const ViewContext &c);
stub::Response reportCreate(const ViewContext &c);
stub::Response materialList(const ViewContext &c);
stub::Response materialCreate(const ViewContext &c);
// DELETE training/reports/{id}/ and learning-material/{id}/ (the route's collection): HR's alone.
stub::Response fileDelete(const ViewContext &c);

} // namespace norvane::devserver::training
