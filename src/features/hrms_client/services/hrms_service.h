#pragma once

// The one client of the HRMS part of the backend: static operations, one per endpoint, no
// instances and no state. JSON calls go to "<base>/api/hrms" + path with the session's bearer
// and JSON headers, through the network layer (its time limits, and one token refresh and
// resend after a 401). Any 2xx answer is success. A failure throws AppError with the user text
// of errorMessage(); a 409 on a POST or PUT that lists "clashes" throws InterviewClash.
// Multipart uploads send the bearer header alone and are never resent after a 401.
//
// Conventions of the arguments: a record id must be a whole number above 0, else the call
// throws net::InvalidIdError before anything is sent; dates, times and months are texts the
// caller has formatted and are sent unchanged; an empty text counts as not given wherever a
// part or key is sent "when given". Every query value is percent-encoded.

#include "core/app_error.h"
#include "core/net/query.h"
#include "platform/file_selector.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

struct PunchLocation;
class QWidget;

namespace net {
struct Response;
}

// The server refused to schedule an interview because of clashes (409 with a "clashes" list).
class InterviewClash : public AppError
{
public:
    // message(): the answer's "error" (empty when absent).
    InterviewClash(const QString &message, const QList<QJsonObject> &clashes);

    // The clashes in the server's order.
    const QList<QJsonObject> &clashes() const { return m_clashes; }

private:
    QList<QJsonObject> m_clashes;
};

// A downloaded file: its bytes and the bare file name to save it under.
struct HrmsDownload
{
    QByteArray bytes;
    QString fileName;
};

class HrmsService
{
public:
    HrmsService() = delete;

    using Fields = QList<QPair<QString, QString>>; // multipart text fields, in order
    using File = platform::PickedFile;             // read from its path; sent under its name

    // ---- Frame helpers that callers use

    // The user text of a refused answer: 401 gives "Session expired. Please log in again.";
    // else the body's "error", "detail", "message" (first not blank), else its first entry
    // with a non-blank text as "key: text", else a list's first item, else
    // "Request failed (<status>)".
    static QString errorMessage(const net::Response &response);
    // The file name in a "content-disposition" header reduced to a bare name, else fallback.
    static QString attachmentName(const QByteArray &contentDisposition, const QString &fallback);
    // Saves a download into Downloads under its bare name (never replacing a file: a taken
    // name gets " (1)", ...); returns the path written. Throws AppError when it cannot.
    static QCoro::Task<QString> saveDownload(QWidget *context, HrmsDownload download);

    // ---- Home
    static QCoro::Task<QJsonObject> fetchDashboard(QString date);
    static QCoro::Task<QJsonObject> fetchDashboardBreakdown(QString date, QString metric);
    static QCoro::Task<QJsonArray> fetchTodos(QString date);
    static QCoro::Task<QJsonObject> createTodo(QString date, QString text, QString key = {});
    static QCoro::Task<> updateTodo(qint64 id, bool done);
    static QCoro::Task<> deleteTodo(qint64 id);
    static QCoro::Task<QJsonObject> fetchCelebrationComments(QString employeeCode, QString kind);
    static QCoro::Task<QJsonObject> addCelebrationComment(QString employeeCode, QString kind,
                                                          QString text, QString key = {});
    static QCoro::Task<QJsonObject> reactToCelebration(QString employeeCode, QString kind,
                                                       QString emoji);
    static QCoro::Task<QJsonObject> fetchMyProfile();

    // ---- Punches, breaks and own attendance
    // The creates here take the send guard's idempotency key (sent when not empty).
    static QCoro::Task<QJsonObject> checkIn(PunchLocation location, QString key = {});
    static QCoro::Task<QJsonObject> checkOut(PunchLocation location, QString key = {});
    // "note" is JSON null when absent.
    static QCoro::Task<QJsonObject> startBreak(QString breakType, std::optional<QString> note,
                                               QString key = {});
    static QCoro::Task<QJsonObject> endBreak(QString key = {});
    static QCoro::Task<QJsonArray> fetchMyAttendance(int month, int year);
    static QCoro::Task<QJsonObject> fetchAttendanceRegularization();
    static QCoro::Task<QJsonObject> submitAttendanceRegularization(QString date, QString checkIn,
                                                                   QString checkOut, QString reason,
                                                                   QString key = {});
    static QCoro::Task<QJsonObject> fetchMyMissedCheckouts();
    static QCoro::Task<QJsonObject> explainMissedCheckout(QString date, QString checkOut,
                                                          QString reason, QString key = {});
    static QCoro::Task<> cancelMissedCheckout(qint64 id);
    static QCoro::Task<QJsonArray> fetchMissedCheckoutQueue();
    static QCoro::Task<QJsonObject> decideMissedCheckout(qint64 id, bool approve, QString remarks);

    // ---- Attendance register, corrections and reports. The period parts: "employee" when
    // given, then "from_date" and "to_date" only when both are given. Pages above 1 only.
    static QCoro::Task<QJsonObject> fetchAllAttendance(std::optional<qint64> employeeId,
                                                       QString from, QString to, QString status,
                                                       bool late, int page,
                                                       std::optional<int> pageSize = {},
                                                       bool registerView = false);
    static QCoro::Task<QJsonObject> fetchAttendanceByEmployee(std::optional<qint64> employeeId,
                                                              QString from, QString to,
                                                              QString status, bool late);
    static QCoro::Task<QJsonObject> updateAttendance(qint64 id, QJsonObject fields);
    static QCoro::Task<QJsonObject> overrideAttendanceDays(QJsonArray days, QString status,
                                                           QString remarks, QString reason = {});
    static QCoro::Task<QJsonObject> createManualAttendance(qint64 employeeId, QString date,
                                                           QString checkIn, QString checkOut,
                                                           QString reason, QString status,
                                                           QString remarks, QString key = {});
    static QCoro::Task<QJsonObject> fetchAttendanceLocationReport(QString from, QString to,
                                                                  std::optional<qint64> employeeId,
                                                                  QString department, QString flag,
                                                                  QString source, int page = 1,
                                                                  std::optional<int> pageSize = {});
    static QCoro::Task<QJsonObject> fetchBiometricReport(QString from, QString to,
                                                         std::optional<qint64> employeeId,
                                                         QString department, int page = 1,
                                                         std::optional<int> pageSize = {});
    static QCoro::Task<QJsonObject> fetchBiometricUnmatched(QString from, QString to);
    static QCoro::Task<QJsonObject> setBiometricMapping(QString biometricUserId, qint64 employeeId);

    // ---- Leave requests and short leaves. Decisions send "APPROVED" or "REJECTED".
    static QCoro::Task<QJsonArray> fetchLeaveTypes();
    static QCoro::Task<QJsonArray> fetchMyLeaveBalances(std::optional<int> year = {});
    static QCoro::Task<QJsonObject> applyLeave(qint64 leaveTypeId, QString from, QString to,
                                               QString reason, QString dayPortion);
    static QCoro::Task<QJsonArray> fetchMyLeaveRequests();
    static QCoro::Task<> cancelLeaveRequest(qint64 id);
    static QCoro::Task<QJsonArray> fetchLeaveApprovalQueue();
    static QCoro::Task<QJsonObject> decideLeaveRequest(qint64 id, bool approve, QString remarks,
                                                       bool pay = false,
                                                       std::optional<double> paidDays = {});
    static QCoro::Task<QJsonObject> makeLeaveRequestPaid(qint64 id);
    static QCoro::Task<QJsonObject> overrideLeaveRequest(qint64 id, QString status,
                                                         QString remarks);
    // "remarks" is always sent (JSON null when absent).
    static QCoro::Task<QJsonObject> reviseLeaveRequest(qint64 id, QString from, QString to,
                                                       QString dayPortion, QString days,
                                                       std::optional<QString> remarks);
    static QCoro::Task<QJsonArray> fetchUnpaidEmergencyLeave();
    static QCoro::Task<QJsonObject> applyShortLeave(QString date, QString kind, int minutes,
                                                    QString reason);
    static QCoro::Task<QJsonArray> fetchMyShortLeaves();
    static QCoro::Task<> cancelShortLeave(qint64 id);
    static QCoro::Task<QJsonArray> fetchShortLeaveApprovalQueue();
    static QCoro::Task<> decideShortLeave(qint64 id, bool approve, QString remarks);
    static QCoro::Task<QJsonObject> overrideShortLeave(qint64 id, QString status, QString remarks);
    static QCoro::Task<QJsonObject> reviseShortLeave(qint64 id, QString date, QString kind,
                                                     std::optional<int> minutes,
                                                     std::optional<QString> remarks);

    // ---- Leave register, records, allocation, holidays and loss of pay
    // The path always carries "?", even with no parts.
    static QCoro::Task<QJsonObject> fetchLeaveRegister(std::optional<qint64> employeeId,
                                                       QString from, QString to,
                                                       QString status = {});
    static QCoro::Task<QJsonObject> fetchEmployeeLeaveRecord(qint64 employeeId, int year,
                                                             std::optional<int> month = {},
                                                             std::optional<int> day = {});
    static QCoro::Task<QJsonObject> setEmployeeLeaveAllocation(qint64 employeeId,
                                                               qint64 leaveTypeId, int year,
                                                               QString allocated, QString remarks);
    static QCoro::Task<QJsonArray> fetchHolidays(std::optional<int> year = {});
    static QCoro::Task<QJsonObject> createHoliday(QString name, QString date, QString description);
    static QCoro::Task<> updateHoliday(qint64 id, QString name, QString date, QString description);
    static QCoro::Task<> deleteHoliday(qint64 id);
    static QCoro::Task<QJsonObject> bulkSaveHolidays(int year, QJsonArray holidays,
                                                     QList<qint64> deleteIds);
    static QCoro::Task<QJsonObject> fetchLopDays(int month, int year,
                                                 std::optional<qint64> employeeId = {});

    // ---- Job postings, candidates and interviews
    static QCoro::Task<QJsonArray> fetchJobPostings(QString status = {});
    static QCoro::Task<QJsonObject> createJobPosting(QString title,
                                                     std::optional<qint64> department,
                                                     QString description, QString requirements,
                                                     int openings);
    static QCoro::Task<> updateJobPostingStatus(qint64 id, QString status);
    static QCoro::Task<> deleteJobPosting(qint64 id);
    // "q" is the trimmed search text, left out when blank.
    static QCoro::Task<QJsonArray> fetchCandidates(std::optional<qint64> jobPostingId,
                                                   QString q = {}, QString status = {});
    static QCoro::Task<QJsonObject> fetchCandidate(qint64 id);
    static QCoro::Task<QJsonObject> createCandidate(std::optional<qint64> jobPostingId,
                                                    QString name, QString email, QString phone,
                                                    QString referredBy);
    static QCoro::Task<> updateCandidate(qint64 id, QString status, QString notes,
                                         QString referredBy);
    static QCoro::Task<> setCandidateStage(qint64 id, QString stage);
    // updateCandidate with the referrer as an employee id (null for none).
    static QCoro::Task<> updateCandidateRecord(qint64 id, QString status, QString notes,
                                               std::optional<qint64> referredBy);
    static QCoro::Task<QJsonObject> uploadCandidateResume(qint64 id, File file);
    static QCoro::Task<QJsonArray> fetchCandidateTimeline(qint64 id);
    static QCoro::Task<QJsonObject> fetchRecruitmentReport(QString from, QString to,
                                                           std::optional<qint64> postingId);
    static QCoro::Task<QJsonArray> fetchInterviews(std::optional<qint64> candidateId = {},
                                                   QString pending = {}, bool scorecardDue = false,
                                                   QString status = {}, bool upcoming = false);
    static QCoro::Task<QJsonObject> fetchInterviewPending();
    // The three scheduling calls may throw InterviewClash; the caller asks the user and sends
    // the same call again with allowClash.
    static QCoro::Task<QJsonObject> scheduleInterview(qint64 candidateId, QString scheduledAt,
                                                      int durationMinutes, QString roundType,
                                                      QString mode, QString meetingLink,
                                                      QString venue, QJsonArray panel,
                                                      std::optional<qint64> lead, bool allowClash,
                                                      QString idempotencyKey = {});
    static QCoro::Task<QJsonObject>
    updateInterview(qint64 id, QString status, bool allowClash = false, QString cancelReason = {},
                    QString feedback = {}, QString scheduledAt = {});
    static QCoro::Task<QJsonObject> setInterviewPanel(qint64 id, QJsonArray panel,
                                                      std::optional<qint64> lead, QString mode,
                                                      QString meetingLink, QString venue,
                                                      QString roundType, int durationMinutes,
                                                      bool allowClash);
    static QCoro::Task<QJsonObject> submitInterviewScorecard(qint64 id, QJsonObject scores,
                                                             QString recommendation,
                                                             QString strengths, QString concerns);

    // ---- Onboarding and exit
    static QCoro::Task<QJsonObject> submitOnboarding(QJsonObject formData,
                                                     QString newPassword = {});
    static QCoro::Task<QJsonArray> fetchPendingOnboarding();
    static QCoro::Task<> approveOnboarding(qint64 employeeId);
    static QCoro::Task<> rejectOnboarding(qint64 employeeId, QString note);
    static QCoro::Task<QJsonObject> fetchOffboarding();
    static QCoro::Task<QJsonObject> offboardEmployee(qint64 employeeId, QString status,
                                                     QString reason, int noticePeriodDays,
                                                     std::optional<QString> noticeStartDate);
    static QCoro::Task<QJsonObject> fetchExit(qint64 employeeId);
    static QCoro::Task<QJsonObject> reviseExit(qint64 employeeId, QString lastWorkingDay,
                                               QString revisionType, QString reason);

    // ---- Salary structures, payroll and payslips
    struct SalaryStructureInput
    {
        qint64 employeeId = 0;
        QJsonValue basic, hra, dearnessAllowance, conveyanceAllowance, medicalAllowance, lta,
            specialAllowance, otherAllowance, professionalTax, incomeTax;
        QJsonObject standardPct;
        QJsonArray extraEarnings, extraDeductions;
        QString effectiveFrom;
        bool pfApplicable = false;
        bool esiApplicable = false;
        QString payslipFormat; // sent only when not empty
    };
    static QCoro::Task<QJsonArray> fetchSalaryStructures(qint64 employeeId);
    // The body a new structure is sent with (absent amounts as null).
    static QJsonObject salaryStructureBody(const SalaryStructureInput &input);
    static QCoro::Task<QJsonObject> createSalaryStructure(SalaryStructureInput input);
    static QCoro::Task<QJsonObject> salaryBreakup(double basic, double hra, double gross,
                                                  bool pfApplicable, bool esiApplicable);
    static QCoro::Task<QJsonObject> fetchPayrollPreview(int month, int year);
    static QCoro::Task<QJsonObject> fetchEmployeePayrollPreview(qint64 employeeId, int month,
                                                                int year);
    static QCoro::Task<QJsonObject> fetchSalaryForRange(qint64 employeeId, QString from,
                                                        QString to);
    static QCoro::Task<QJsonObject> generatePayroll(int month, int year, bool allowIncompleteMonth,
                                                    bool regenerate = false);
    static QCoro::Task<QJsonArray> fetchPayslips(int month, int year);
    static QCoro::Task<QJsonArray> fetchMyPayslips();
    static QCoro::Task<QJsonObject> fetchPayslip(qint64 id);
    static QCoro::Task<QJsonObject> finalizePayslip(qint64 id);
    // "ids" when there are any; otherwise "month" and "year" (JSON null when absent).
    static QCoro::Task<QJsonObject> bulkFinalizePayslips(QList<qint64> ids,
                                                         std::optional<int> month = {},
                                                         std::optional<int> year = {});
    static QCoro::Task<QJsonObject> setPayslipAdjustments(qint64 id, QJsonValue arrear,
                                                          QString arrearLabel, QJsonValue incentive,
                                                          QString incentiveLabel);
    static QCoro::Task<QJsonObject> addPayslipDeduction(qint64 id, QString label,
                                                        QJsonValue amount);
    static QCoro::Task<QJsonObject> updatePayslipDeduction(qint64 payslipId, qint64 deductionId,
                                                           QString label, QJsonValue amount);
    static QCoro::Task<> deletePayslipDeduction(qint64 payslipId, qint64 deductionId);

    // ---- Organisations ("/api/auth/..."): the answer's "error", else a fixed text per call.
    static QCoro::Task<QJsonArray> fetchOrganisations();
    static QCoro::Task<QJsonObject> createOrganisation(QString name, QString key = {});
    static QCoro::Task<QJsonObject> updateOrganisation(qint64 id, QString name);
    static QCoro::Task<> deleteOrganisation(qint64 id, std::optional<qint64> reassignTo);
    static QCoro::Task<QJsonArray> fetchOrganisationUsers(qint64 id);
    static QCoro::Task<QJsonObject> setUserOrganisation(qint64 userId,
                                                        std::optional<qint64> organisationId);

    // ---- Employees, org chart, departments, designations and sub-roles
    static QCoro::Task<QJsonArray> fetchEmployees();
    static QCoro::Task<QJsonObject> fetchEmployee(qint64 id);
    static QCoro::Task<> updateEmployee(qint64 id, QJsonObject fields);
    static QCoro::Task<QJsonArray> fetchTeamMembers();
    static QCoro::Task<QJsonObject> fetchOrgChart();
    static QCoro::Task<QJsonArray> fetchHrmsRoles();
    static QCoro::Task<QJsonObject> setHrmsRole(qint64 userId, std::optional<QString> role);
    static QCoro::Task<QJsonObject> setReportingManager(qint64 employeeId,
                                                        std::optional<qint64> managerId);
    // The role by its id (null takes the HRMS role away).
    static QCoro::Task<QJsonObject> setHrmsRoleId(qint64 userId, std::optional<qint64> roleId);
    static QCoro::Task<QJsonArray> fetchDepartments();
    // A non-empty key goes as the Idempotency-Key header (both creates).
    static QCoro::Task<> createDepartment(QString name, QString code, QString idempotencyKey = {});
    static QCoro::Task<> deleteDepartment(qint64 id);
    static QCoro::Task<QJsonArray> fetchDesignations();
    static QCoro::Task<> createDesignation(QString name, std::optional<qint64> departmentId,
                                           QString idempotencyKey = {});
    static QCoro::Task<> deleteDesignation(qint64 id);
    static QCoro::Task<QJsonArray> fetchSubRoles();
    static QCoro::Task<QJsonObject> createSubRole(QString name);

    // ---- Employee and company documents
    static QCoro::Task<QJsonObject> fetchMyDocuments();
    static QCoro::Task<QJsonObject> fetchDocumentRoster();
    static QCoro::Task<QJsonObject> fetchEmployeeDocuments(qint64 employeeId);
    static QCoro::Task<QJsonValue> addMyDocument(QString docType, QString title, File file);
    static QCoro::Task<QJsonValue> addEmployeeDocument(qint64 employeeId, QString docType,
                                                       QString title, File file);
    static QCoro::Task<QJsonValue> replaceEmployeeDocument(qint64 id, File file);
    static QCoro::Task<> deleteEmployeeDocument(qint64 id);
    static QCoro::Task<QJsonValue> requestDocumentCorrection(qint64 id, QString reason, File file);
    // "status" is always sent, even empty.
    static QCoro::Task<QJsonArray> fetchDocumentCorrections(QString status);
    // "action" is "approve" or "reject".
    static QCoro::Task<QJsonValue> decideDocumentCorrection(qint64 id, bool approve, QString note);
    static QCoro::Task<QJsonValue> cancelDocumentCorrection(qint64 id);
    // The archive and its bare file name ("employee_documents.zip" when the answer names none).
    static QCoro::Task<HrmsDownload> downloadDocumentsZip(QList<qint64> employeeIds,
                                                          QList<qint64> documentIds);
    static QCoro::Task<QJsonArray> fetchCompanyDocuments();
    // A refusal reads "Upload failed (<status>)" with the server's message after ": ".
    static QCoro::Task<> uploadCompanyDocument(QString title, QString category, QString description,
                                               std::optional<File> file);
    static QCoro::Task<> deleteCompanyDocument(qint64 id);

    // ---- Performance cycles and KRAs
    static QCoro::Task<QJsonArray> fetchPerformanceCycles();
    // The creates carry idempotencyKey, when not empty, as their "Idempotency-Key" header.
    static QCoro::Task<> createPerformanceCycle(QString name, QString startDate, QString endDate,
                                                QString idempotencyKey = {});
    static QCoro::Task<QJsonArray> fetchKraTemplates();
    // POST for a new template (no id), PUT to its own path otherwise.
    static QCoro::Task<QJsonObject> saveKraTemplate(std::optional<qint64> templateId, QString scope,
                                                    std::optional<qint64> departmentId,
                                                    std::optional<qint64> designationId,
                                                    QString name, QJsonArray kras,
                                                    QString idempotencyKey = {}); // a new one
    static QCoro::Task<> deleteKraTemplate(qint64 id);
    static QCoro::Task<QJsonObject> fetchKraAssignStatus(qint64 cycleId,
                                                         std::optional<qint64> departmentId);
    static QCoro::Task<QJsonObject> fetchKraAssignment(qint64 employeeId, qint64 cycleId,
                                                       std::optional<qint64> templateId);
    static QCoro::Task<QJsonObject> saveKraAssignment(qint64 employeeId, qint64 cycleId,
                                                      QJsonArray kras);
    static QCoro::Task<> deleteKraAssignment(qint64 employeeId, qint64 cycleId);
    static QCoro::Task<QJsonObject> fetchMyKra(std::optional<qint64> cycleId = {});
    static QCoro::Task<> updateKpiActual(qint64 kpiId, QString actual, QString remark);

    // ---- Goals and reviews
    static QCoro::Task<QJsonArray> fetchMyGoals(std::optional<qint64> cycleId = {});
    static QCoro::Task<QJsonObject> createGoal(qint64 cycleId, QString title, QString description,
                                               int weight);
    static QCoro::Task<QJsonArray> fetchTeamGoals(qint64 employeeId,
                                                  std::optional<qint64> cycleId = {});
    static QCoro::Task<QJsonObject> createTeamGoal(qint64 employeeId, qint64 cycleId, QString title,
                                                   QString description, int weight,
                                                   QString idempotencyKey = {});
    static QCoro::Task<> setSelfRating(qint64 goalId, int rating);
    static QCoro::Task<> setManagerRating(qint64 goalId, int rating);
    static QCoro::Task<QJsonArray> fetchMyReviews();
    static QCoro::Task<QJsonArray> fetchReviewsFor(qint64 employeeId);
    static QCoro::Task<QJsonObject> createReview(qint64 employeeId, qint64 cycleId,
                                                 QString idempotencyKey = {});
    static QCoro::Task<> updateReview(qint64 id, int overallRating, QString strengths,
                                      QString improvementAreas);
    static QCoro::Task<> submitReview(qint64 id);
    static QCoro::Task<> acknowledgeReview(qint64 id);

    // ---- Improvement plans
    static QCoro::Task<QJsonObject> fetchPips();
    static QCoro::Task<QJsonObject> fetchMyPips();
    static QCoro::Task<QJsonObject> fetchPip(qint64 id);
    static QCoro::Task<QJsonObject> createPip(QJsonObject fields);
    static QCoro::Task<QJsonObject> updatePip(qint64 id, QJsonObject fields);
    static QCoro::Task<QJsonObject> issuePip(qint64 id);
    static QCoro::Task<QJsonObject> addPipCheckIn(qint64 id, QString note, QJsonArray items = {},
                                                  std::optional<double> progress = {});
    static QCoro::Task<QJsonObject> acknowledgePip(qint64 id, QString comment);
    static QCoro::Task<QJsonObject> extendPip(qint64 id, QString endDate, QString reason);
    static QCoro::Task<QJsonObject> closePip(qint64 id, QString outcome, QString remarks,
                                             QJsonArray items);
    static QCoro::Task<> deletePip(qint64 id);
    // The letter's address (sends nothing); open it with media_auth::openRemoteDocument.
    static QString pipLetterUrl(qint64 id);
    // createPip sent with idempotencyKey as its Idempotency-Key (a resend makes no second plan).
    static QCoro::Task<QJsonObject> createPipOnce(QJsonObject fields, QString idempotencyKey);

    // ---- Reimbursement
    static QCoro::Task<QJsonArray> fetchMyReimbursements();
    static QCoro::Task<QJsonArray> fetchAllReimbursements();
    static QCoro::Task<QJsonArray> fetchReimbursementApprovalQueue();
    static QCoro::Task<QJsonArray> fetchReimbursementMeetings();
    static QCoro::Task<QJsonArray> fetchReimbursementPolicy();
    static QCoro::Task<QJsonArray> saveReimbursementPolicy(QJsonArray policies);
    // Multipart POST (new claim) or PATCH (claimId): the claim fields, "items" as JSON text,
    // "submit", "remove_receipts" as JSON text when not empty; each receipt as "receipts".
    // idempotencyKey, when given, goes as the "Idempotency-Key" header.
    static QCoro::Task<QJsonObject> saveReimbursement(Fields claimFields,
                                                      std::optional<qint64> claimId,
                                                      QJsonArray items, QList<File> receipts,
                                                      QList<qint64> removeReceipts, bool submit,
                                                      QString idempotencyKey = {});
    static QCoro::Task<> submitReimbursement(qint64 id);
    static QCoro::Task<> cancelReimbursement(qint64 id);
    // "approved_amount" only for "APPROVED" with an amount.
    static QCoro::Task<> decideReimbursement(qint64 id, QString decision, QString remarks,
                                             std::optional<double> approvedAmount = {});
    static QCoro::Task<> updateReimbursementAmount(qint64 id, double approvedAmount,
                                                   QString remarks);
    static QCoro::Task<> markReimbursementPaid(qint64 id, QString paymentReference,
                                               QString paymentDate, QString paymentMode);
    static QCoro::Task<> markReimbursementsPaid(QJsonArray claims, QString paymentDate);

    // ---- Assets
    static QCoro::Task<QJsonArray> fetchAssets(QString status = {});
    static QCoro::Task<QJsonObject> fetchAsset(qint64 id);
    // With photos a multipart request (every field as text, absent ones empty); without, JSON.
    static QCoro::Task<QJsonObject> createAsset(QJsonObject fields, QList<File> photos);
    static QCoro::Task<QJsonObject> updateAsset(qint64 id, QJsonObject fields, QList<File> photos,
                                                QList<qint64> removePhotoIds);
    static QCoro::Task<> deleteAsset(qint64 id);
    // The repair keys go only with a vendor that is not blank.
    static QCoro::Task<QJsonObject> routeReturnedAsset(qint64 id, QString status, QString condition,
                                                       QString notes, QString repairVendor,
                                                       QString repairContact,
                                                       QString repairExpectedReturn);
    static QCoro::Task<QJsonObject> createAssetIncident(QJsonObject fields);
    static QCoro::Task<> deleteAssetIncident(qint64 id);
    static QCoro::Task<QJsonObject> fetchMyAssetRequests();
    static QCoro::Task<QJsonObject> createAssetRequest(QString requestType, QString category,
                                                       std::optional<qint64> assetId,
                                                       QString reason);
    static QCoro::Task<> cancelAssetRequest(qint64 id);
    static QCoro::Task<QJsonArray> fetchAssetRequestQueue(QString status);
    static QCoro::Task<QJsonObject> decideAssetRequest(qint64 id, bool approve, QString remarks,
                                                       std::optional<qint64> assetId,
                                                       QString repairVendor, QString repairContact,
                                                       QString repairExpectedReturn);
    static QCoro::Task<QJsonObject> fetchEmployeeAssetRecord(qint64 employeeId);
    static QCoro::Task<QJsonArray> fetchAssetPolicies();
    // A refusal reads "Upload failed (<status>)" with the server's message after ": ".
    static QCoro::Task<> uploadAssetPolicy(QString title, QString description, QString version,
                                           QString effectiveDate, std::optional<File> file);
    static QCoro::Task<> deleteAssetPolicy(qint64 id);
    static QCoro::Task<QJsonObject> importAssets(File file, QString idempotencyKey = {});
    static QCoro::Task<QJsonObject> assignAssetsFromSheet(File file, QString idempotencyKey = {});
    static QCoro::Task<QByteArray> downloadAssetImportTemplate();
    static QCoro::Task<QByteArray> downloadAssetAssignTemplate();

    // ---- Training programmes and reports
    static QCoro::Task<QJsonObject> fetchTrainingPrograms();
    static QCoro::Task<QJsonObject> fetchTrainingProgram(qint64 id);
    static QCoro::Task<QJsonObject> createTrainingProgram(QJsonObject fields);
    static QCoro::Task<QJsonObject> updateTrainingProgram(qint64 id, QJsonObject fields);
    static QCoro::Task<> deleteTrainingProgram(qint64 id);
    static QCoro::Task<QJsonObject> cancelTrainingProgram(qint64 id, QString reason);
    static QCoro::Task<QJsonObject> rescheduleTrainingProgram(qint64 id, QString startAt,
                                                              QString endAt, QJsonArray dayTimes,
                                                              QString reason);
    static QCoro::Task<QJsonObject> markTrainingAttendance(qint64 id, QJsonArray marks,
                                                           QString day = {});
    static QCoro::Task<QJsonObject> checkInTraining(qint64 id);
    // "trainer_rating" is JSON null when absent.
    static QCoro::Task<QJsonObject>
    sendTrainingFeedback(qint64 id, int rating, std::optional<int> trainerRating, QString comments);
    static QCoro::Task<QJsonObject> fetchTrainingReports();
    static QCoro::Task<QJsonValue> uploadTrainingReport(QString title, QString description,
                                                        std::optional<qint64> programId,
                                                        QList<File> files);
    static QCoro::Task<> deleteTrainingReport(qint64 id);

    // ---- Learning material. With files a multipart request, else JSON with the same fields
    // ("program" as text either way).
    static QCoro::Task<QJsonObject> fetchLearningMaterial();
    static QCoro::Task<QJsonValue> addLearningMaterial(QString title, QString description,
                                                       QString category, QString link,
                                                       std::optional<qint64> programId,
                                                       QList<File> files);
    static QCoro::Task<> deleteLearningMaterial(qint64 id);
    // The same creates carrying an idempotency key. A multipart upload refused with 401
    // refreshes the token (when it can) before throwing, so sending again goes with a fresh one.
    static QCoro::Task<QJsonObject> createTrainingProgramKeyed(QJsonObject fields, QString key);
    static QCoro::Task<QJsonValue> uploadTrainingReportKeyed(QString title, QString description,
                                                             std::optional<qint64> programId,
                                                             QList<File> files, QString key);
    static QCoro::Task<QJsonValue> addLearningMaterialKeyed(QString title, QString description,
                                                            QString category, QString link,
                                                            std::optional<qint64> programId,
                                                            QList<File> files, QString key);

    // ---- Employee record update whose body is JSON text written by the caller (its keys in
    // the caller's order); a 2xx answer is success.
    static QCoro::Task<> updateEmployeeJson(qint64 id, QByteArray body);

    // ---- Document uploads to an employee's file carrying an idempotency key (the header
    // when not empty); a 401 refreshes the token before the throw.
    static QCoro::Task<QJsonValue> addMyDocumentKeyed(QString docType, QString title, File file,
                                                      QString key);
    static QCoro::Task<QJsonValue> addEmployeeDocumentKeyed(qint64 employeeId, QString docType,
                                                            QString title, File file, QString key);

    // ---- Recruitment creates sent once per send guard key ("Idempotency-Key" when not
    // empty). "referred_by" is the employee's id, JSON null without a referrer.
    static QCoro::Task<QJsonObject> createCandidateOnce(qint64 jobPostingId, QString name,
                                                        QString email, QString phone,
                                                        std::optional<qint64> referredBy,
                                                        QString idempotencyKey = {});
    static QCoro::Task<QJsonObject> createJobPostingOnce(QString title,
                                                         std::optional<qint64> department,
                                                         QString description,
                                                         QString requirements, int openings,
                                                         QString idempotencyKey = {});
    // The new joiner's onboarding as JSON text written by the caller (its keys in the caller's
    // order, "new_password" among them only when set).
    static QCoro::Task<QJsonObject> submitOnboardingJson(QByteArray body, QString idempotencyKey = {});

private:
    // The frame. Paths are relative to "/api/hrms", start and end with "/" before any query.
    static QString url(const QString &path);
    static QString idPath(const QString &prefix, qint64 id, const QString &suffix = {});
    // Sends with the session headers through the network layer (its 401 rule); the answer.
    static QCoro::Task<net::Response> send(QByteArray method, QString address,
                                           std::optional<QByteArray> body, QString key = {});
    // One JSON exchange: the body written as JSON text (none for GET and DELETE); a 2xx
    // answer decoded, else the failure.
    static QCoro::Task<QJsonValue> exchange(QByteArray method, QString path,
                                            std::optional<QJsonObject> body, QString key = {});
    // The verb routines: a 2xx answer decoded (an empty body reads as JSON null), else the
    // failure. post and put raise InterviewClash first.
    static QCoro::Task<QJsonValue> get(QString path);
    static QCoro::Task<QJsonValue> post(QString path, QJsonObject body);
    static QCoro::Task<QJsonValue> post(QString path); // an empty JSON object
    static QCoro::Task<QJsonValue> put(QString path, QJsonObject body);
    static QCoro::Task<QJsonValue> patch(QString path, QJsonObject body);
    static QCoro::Task<> del(QString path);
    static QCoro::Task<QJsonObject> getObject(QString path);
    static QCoro::Task<QJsonArray> getList(QString path);
    static QCoro::Task<QJsonObject> postObject(QString path, QJsonObject body);
    static QCoro::Task<QJsonObject> postObject(QString path);
    // A create with the send guard's key as the Idempotency-Key header (none when empty).
    static QCoro::Task<QJsonObject> postKeyed(QString path, QJsonObject body, QString key);
    static QCoro::Task<QJsonObject> putObject(QString path, QJsonObject body);
    static QCoro::Task<QJsonObject> patchObject(QString path, QJsonObject body);
    // Multipart: the bearer header alone, no refresh after a 401.
    static QCoro::Task<net::Response> sendMultipart(QByteArray method, QString path, Fields fields,
                                                    QString fileField, QList<File> files,
                                                    QString idempotencyKey = {});
    static QCoro::Task<QJsonValue> postFiles(QString path, QList<File> files, Fields fields,
                                             QString field);
    static QCoro::Task<QJsonValue> postFiles(QString path, QList<File> files, Fields fields);
    // postFiles with an idempotency key; a 401 refreshes the token before the throw.
    static QCoro::Task<QJsonValue> postFilesKeyed(QString path, QList<File> files, Fields fields,
                                                  QString key);
    static QCoro::Task<QJsonValue> postFile(QString path, File file, Fields fields);
    static QCoro::Task<QJsonValue> postFile(QString path, File file);
    static QCoro::Task<QJsonValue> postDocumentKeyed(QString path, QString docType, QString title,
                                                     File file, QString key);
    static QCoro::Task<> upload(QString path, Fields fields, std::optional<File> file);
    static QCoro::Task<QByteArray> downloadBytes(QString path);
    static QCoro::Task<QJsonObject> saveAsset(QByteArray method, QString path, QJsonObject fields,
                                              QList<File> photos, QList<qint64> removeIds);

    static QJsonValue decoded(const net::Response &response);
    // decoded(), on the thread pool for a large answer (the UI thread keeps drawing).
    static QCoro::Task<QJsonValue> decodedAside(net::Response response);
    static QJsonObject objectOf(const QJsonValue &value);
    static QJsonArray listOf(const QJsonValue &value);
    static void throwClash(const net::Response &response);
    static QString orgError(const net::Response &response, const QString &fallback);
    static QCoro::Task<net::Response> sendOrg(QByteArray method, QString path,
                                              std::optional<QJsonObject> body, QString key = {});
    static net::QueryParts attendancePeriodParams(const QString &from, const QString &to,
                                                  std::optional<qint64> employeeId);
};
