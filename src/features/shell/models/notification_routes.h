#pragma once

// Names of the routes that notifications open, and the argument keys those routes take. The
// screens belong to other areas; each area registers its route under the name given here
// (Navigator::registerRoute) and reads the arguments with these keys. An argument that is not
// given keeps the screen's default.

#include <QString>

namespace notification_routes {

// ---- CRM desk
inline const QString buyShareList = QStringLiteral("/buy-list");
// SaleShareListScreen as the sales ledger (margin-report flag off; no argument).
inline const QString saleShareList = QStringLiteral("/crm/sales-list");
// SaleDetailScreen: argSaleId.
inline const QString saleDetail = QStringLiteral("/crm/sale-detail");
inline const QString pendingReceivables = QStringLiteral("/crm/my-due-payments");
inline const QString transferSharesToClient = QStringLiteral("/transfer-shares");
inline const QString paymentApprovalList = QStringLiteral("/crm/payment-approval");
inline const QString allocationList = QStringLiteral("/crm/stock/allocations");
inline const QString journalEntries = QStringLiteral("/crm/journal-entries");
// PendingPayableDetailScreen with no vendor chosen (no argument).
inline const QString pendingPayableDetail = QStringLiteral("/crm/reports/pending-payable-detail");
// OnboardingApprovalScreen with no onboarding type chosen (no argument).
inline const QString onboardingApproval = QStringLiteral("/crm/client-approval");
// EditApprovalScreen: optional argEditRequestId.
inline const QString editApproval = QStringLiteral("/crm/edit-approval");
// OnboardingHubScreen: argDirectOnboarding and argEditCustomer (both false here).
inline const QString onboardingHub = QStringLiteral("/crm/onboarding");
inline const QString customerList = QStringLiteral("/crm/customer-list");

// ---- Recovery desks
inline const QString physicalShareSaleApproval = QStringLiteral("/crm/recovery/sale-approval");
// PhysicalShareSaleScreen: optional argDealId (the agreement sheet of that deal).
inline const QString physicalShareSale = QStringLiteral("/crm/recovery/physical-share-sale");
// PhysicalShareSaleDetailScreen: argDealId; optional argCaseId (the case to focus on) and
// argAttachmentId (the documents record under decision).
inline const QString physicalShareSaleDetail = QStringLiteral("/crm/recovery/sale-detail");
// AttachDocumentsScreen: optional argDealId (the deal to start on) with optional argDealCode
// (its deal code), or argAttachmentId (the documents record to open).
inline const QString attachDocuments = QStringLiteral("/crm/recovery/attach-documents");
inline const QString signUpList = QStringLiteral("/crm/recovery/sign-up-list");
// PhysicalShareStatusUpdateScreen: argDealId (the deal to start on); optional argDealCode (its
// deal code) and argCaseStatus (the case status to preset).
inline const QString physicalShareStatusUpdate = QStringLiteral("/crm/recovery/status-update");
// The case and payment sheet: optional argDealId (the deal to start on).
inline const QString physicalShareCasePayment = QStringLiteral("/crm/recovery/case-payment");
inline const QString physicalShareSaleReport = QStringLiteral("/crm/recovery/sale-report");
inline const QString courierEntry = QStringLiteral("/crm/recovery/courier-entry");

// ---- Leads and WhatsApp
// LeadListScreen: optional argLeadId (the lead to open).
inline const QString leadList = QStringLiteral("/lms/leads");
// WhatsAppInboxScreen: optional argPhone (the chat to open).
inline const QString whatsAppInbox = QStringLiteral("/lms/whatsapp-inbox");

// ---- HRMS
inline const QString hrmsHome = QStringLiteral("/hrms/home");
inline const QString leave = QStringLiteral("/hrms/leave");
inline const QString leaveApproval = QStringLiteral("/hrms/leave-approvals");
inline const QString reimbursement = QStringLiteral("/hrms/reimbursements");
inline const QString myKra = QStringLiteral("/hrms/my-kra");
inline const QString myPip = QStringLiteral("/hrms/my-pip");
// PipDetailScreen: argPlanId.
inline const QString pipDetail = QStringLiteral("/hrms/pip-detail");
inline const QString trainingCalendar = QStringLiteral("/hrms/training-calendar");
// TrainingProgramScreen: argProgramId.
inline const QString trainingProgram = QStringLiteral("/hrms/training-program");
// InterviewListScreen: argScorecardDue true starts on the scorecard-due filter.
inline const QString interviewList = QStringLiteral("/hrms/interviews");
// FormsHubScreen: argInitialTab (2 To Approve, 0 Forms).
inline const QString formsHub = QStringLiteral("/hrms/forms");
inline const QString assetRequestQueue = QStringLiteral("/hrms/asset-requests");
inline const QString myAssets = QStringLiteral("/hrms/my-assets");

// ---- Shared by the portals: argPortal ("crm", "lms", "hrms").
inline const QString tasks = QStringLiteral("/tasks");
inline const QString support = QStringLiteral("/support");

// ---- Argument keys (values: whole numbers as qint64, flags as bool, texts as QString)
inline const QString argSaleId = QStringLiteral("saleId");
inline const QString argDealId = QStringLiteral("dealId");
inline const QString argCaseId = QStringLiteral("caseId");
inline const QString argAttachmentId = QStringLiteral("attachmentId");
inline const QString argDealCode = QStringLiteral("dealCode");
inline const QString argCaseStatus = QStringLiteral("caseStatus");
inline const QString argEditRequestId = QStringLiteral("editRequestId");
inline const QString argLeadId = QStringLiteral("leadId");
inline const QString argPlanId = QStringLiteral("planId");
inline const QString argProgramId = QStringLiteral("programId");
inline const QString argPhone = QStringLiteral("phone");
inline const QString argPortal = QStringLiteral("portal");
inline const QString argInitialTab = QStringLiteral("initialTab");
inline const QString argScorecardDue = QStringLiteral("scorecardDue");
inline const QString argDirectOnboarding = QStringLiteral("directOnboarding");
inline const QString argEditCustomer = QStringLiteral("editCustomer");

} // namespace notification_routes
