#pragma once

// Route names of the screens the CRM home opens that no area registers under a shared name:
// the menu's own route texts for the masters, reports and desks (the screen's area registers
// its page under the same text), and the quick actions of the super user. A name that no area
// has registered yet gives the notice that the application needs an update.

#include <QString>

namespace crm_home_routes {

inline const QString vendorForm = QStringLiteral("/create-vendors");
inline const QString vendorList = QStringLiteral("/vendors");
inline const QString customerSearch = QStringLiteral("/customers");
inline const QString pendingReceivableSummary = QStringLiteral("/reports/pending-receivable");
inline const QString pendingPayableSummary = QStringLiteral("/reports/pending-payable");

inline const QString productMaster = QStringLiteral("/crm/product-master");
inline const QString baDocumentStatus = QStringLiteral("/crm/ba-document-status");
inline const QString broadcast = QStringLiteral("/crm/broadcast");
inline const QString impersonation = QStringLiteral("/crm/login-as-user");
inline const QString activityMonitor = QStringLiteral("/crm/activity-monitor");
inline const QString aiAssistant = QStringLiteral("/ai-assistant");

} // namespace crm_home_routes
