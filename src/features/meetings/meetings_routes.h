#pragma once

// Route names of the CRM meetings screens and their registration.

#include <QString>

class Navigator;

namespace meetings_routes {

// Overview with the list (KPI tiles, filters, grouped rows).
inline QString overview() { return QStringLiteral("/crm/meetings"); }
// One meeting: argMeetingId.
inline QString detail() { return QStringLiteral("/crm/meetings/detail"); }
// The meetings and follow-ups report sheet.
inline QString report() { return QStringLiteral("/crm/meetings/report"); }

inline const char *const argMeetingId = "meetingId";

} // namespace meetings_routes

void registerMeetingsRoutes(Navigator &navigator);
// Overview and list.
void registerMeetingsListRoutes(Navigator &navigator);
// Detail, forms and report sheet.
void registerMeetingsDetailRoutes(Navigator &navigator);
