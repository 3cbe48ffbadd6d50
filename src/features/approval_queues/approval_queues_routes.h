#pragma once

// The navigator routes of the client-product queues and their review.

#include <QString>

class Navigator;

namespace approval_queues_routes {
inline const QString pending = QStringLiteral("/pending-clients");
inline const QString approved = QStringLiteral("/approved-clients");
inline const QString rejected = QStringLiteral("/rejected-clients");
// The review: "client_id" (integer), "product", "status".
inline const QString review = QStringLiteral("/crm/client-product-review");
inline const QString argClientId = QStringLiteral("client_id");
inline const QString argProduct = QStringLiteral("product");
inline const QString argStatus = QStringLiteral("status");
// Every onboarded associate's document status (the CRM home's quick action).
inline const QString baDocumentStatus = QStringLiteral("/crm/ba-document-status");
// The customer desk (search, status, exports).
inline const QString customerSearch = QStringLiteral("/customers");
// The customer directory and one customer's full record: "id" (integer), "type".
inline const QString customerList = QStringLiteral("/crm/customer-list");
inline const QString customerDetail = QStringLiteral("/crm/customer-full-detail");
inline const QString argId = QStringLiteral("id");
inline const QString argType = QStringLiteral("type");
} // namespace approval_queues_routes

void registerApprovalQueuesRoutes(Navigator &navigator);
// Other names of the pending and approved queues (the LMS menus' routes).
void registerApprovalQueuesAliases(Navigator &navigator, const QString &pendingAlias,
                                   const QString &approvedAlias);
// The team leader's associate code search and onboarded associates (LMS routes).
void registerTeamLeaderAssociateRoutes(Navigator &navigator, const QString &search, const QString &onboarded);
