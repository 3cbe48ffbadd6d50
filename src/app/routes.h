#pragma once

#include <QString>

// Route names of the application's top level.
namespace routes {
inline const QString splash = QStringLiteral("/");
inline const QString login = QStringLiteral("/login");
inline const QString crmHome = QStringLiteral("/crm/home");
inline const QString hrmsHome = QStringLiteral("/hrms/home");
inline const QString lmsHome = QStringLiteral("/lms/home");
} // namespace routes
