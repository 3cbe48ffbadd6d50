#pragma once

// Route names of the performance screens and their registration.

#include <QString>

class Navigator;

namespace performance_routes {

inline QString teamPerformance() { return QStringLiteral("/hrms/team-performance"); }
inline QString myReviews() { return QStringLiteral("/hrms/my-reviews"); }

} // namespace performance_routes

void registerPerformanceRoutes(Navigator &navigator);
