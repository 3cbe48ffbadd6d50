#pragma once

// Names of the CRM desk routes that one area opens in another, their argument keys, and the
// review hooks an approver's desk hands to a master onboarding form. Routes that notifications
// also open are named in notification_routes.h.

#include "features/shell/models/notification_routes.h"

#include <QJsonArray>
#include <QMetaType>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <qcoro/qcorotask.h>

namespace crm_desk_routes {

// ---- Stock desk
inline const QString stockDesk = QStringLiteral("/stock");
inline const QString availableStockReport = QStringLiteral("/crm/stock/available-report");

// ---- Approvals
inline const QString approvalsInbox = QStringLiteral("/approvals");
// ApprovalReportScreen: argReportQuery (a QStringList of the query's keys and values,
// alternating, in the order they are sent) and argReportScope (text).
inline const QString approvalReport = QStringLiteral("/crm/approvals/report");
inline const QString argReportQuery = QStringLiteral("reportQuery");
inline const QString argReportScope = QStringLiteral("reportScope");

// ---- Access control
inline const QString associateCredentials = QStringLiteral("/associate-creditial");
// Permission editor of one role: argRoleId (qint64), argRoleName, argPermissions (QStringList),
// notification_routes::argPortal ("CRM", "LMS" or "HRMS"). Closes with true after a save.
inline const QString rolePermissions = QStringLiteral("/crm/role-permissions");
// Data scopes. Role mode: argRoleId and argSubjectName. Person mode: argSubjectName and
// argScopeHooks (DataScopeHooks); nothing is sent to the server. Closes with true after a save.
inline const QString dataScopes = QStringLiteral("/crm/data-scopes");
// The IEPF upload centre that associate credentials lead to.
inline const QString iepfUploadCentre = QStringLiteral("/crm/iepf/upload");
inline const QString argRoleId = QStringLiteral("roleId");
inline const QString argRoleName = QStringLiteral("roleName");
inline const QString argPermissions = QStringLiteral("permissions");
inline const QString argSubjectName = QStringLiteral("subjectName");
inline const QString argScopeHooks = QStringLiteral("scopeHooks");

// ---- Master onboarding forms: argLeadId (qint64), argProduct (client form), argReviewMode,
// argReviewHooks (review mode only). The form closes with true after a save out of review.
inline const QString clientOnboardingForm = QStringLiteral("/crm/onboarding/client-form");
inline const QString associateOnboardingForm = QStringLiteral("/crm/onboarding/associate-form");
inline const QString introducerOnboardingForm = QStringLiteral("/crm/onboarding/introducer-form");
// Direct onboarding: argMode ("CREATE" or "EDIT"), argCustomerType, optional argCustomerId.
inline const QString directOnboarding = QStringLiteral("/crm/onboarding/direct");

// ---- Argument keys (whole numbers as qint64, flags as bool, texts as QString)
inline const QString argProduct = QStringLiteral("product");
inline const QString argReviewMode = QStringLiteral("reviewMode");
inline const QString argReviewHooks = QStringLiteral("reviewHooks");
inline const QString argOnboardingType = QStringLiteral("onboardingType");
inline const QString argMode = QStringLiteral("mode");
inline const QString argCustomerType = QStringLiteral("customerType");
inline const QString argCustomerId = QStringLiteral("customerId");

} // namespace crm_desk_routes

// What a master onboarding form in review mode calls once it has saved itself: approve with
// the document-status map (empty for the client and introducer forms), or reject with the
// trimmed reason. The form stays busy until the returned task ends.
struct OnboardingReviewHooks
{
    std::function<QCoro::Task<void>(QVariantMap documentStatus)> approve;
    std::function<QCoro::Task<void>(QString reason)> reject;
};
Q_DECLARE_METATYPE(OnboardingReviewHooks)

// Person mode of the data scope page: load gives the person's current scopes, save takes the
// edited list ({"model_key", "context", "scope_type", "field_path"} objects).
struct DataScopeHooks
{
    std::function<QJsonArray()> load;
    std::function<void(QJsonArray scopes)> save;
};
Q_DECLARE_METATYPE(DataScopeHooks)
