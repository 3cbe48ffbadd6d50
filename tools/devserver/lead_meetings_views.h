#pragma once

// The lead meetings of the development backend, worked out from the "lead_meetings" records
// and the LMS people of the people table who may look at them (their LMS roles and team
// leaders): the month's dashboard (buckets, counts,
// days, people, the viewer's actions), one lead's meetings in both shapes, and the writes
// (create, edit, start, complete, cancel) that change the records. The writes need the LMS
// meetings right (lms_meetings_edit; an LMS role's defaults include it; else 403), and a change
// a meeting whose attendee the person sees on the dashboard (else 404).

#include "store_views.h"

#include <QDate>
#include <QDateTime>

namespace norvane::devserver::lead_meetings {

stub::Response dashboard(const ViewContext &c);
stub::Response forLead(const ViewContext &c);
stub::Response leadList(const ViewContext &c);
stub::Response create(const ViewContext &c);
stub::Response edit(const ViewContext &c);
stub::Response start(const ViewContext &c);
stub::Response complete(const ViewContext &c);
stub::Response cancel(const ViewContext &c);
stub::Response address(const ViewContext &c);

// The dashboard answer for the records, people, viewer and query at now (for the story test).
QJsonObject dashboardOf(const QJsonArray &meetings, const QJsonArray &people, const QString &viewer,
                        const QUrlQuery &query, const QDateTime &now);

} // namespace norvane::devserver::lead_meetings
