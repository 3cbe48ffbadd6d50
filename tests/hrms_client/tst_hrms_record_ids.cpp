/*
 * Runs client calls that take a record id with the ids 0 and -1 and requires each to fail with
 * net::InvalidIdError before a request goes out. idCalls() builds a list of named functions that
 * take the id under test, and drop() gives them one common return type. The data function makes
 * two rows for each entry and stores the entry's position, which the test uses to find the call
 * again in a newly built list, so the order of the list must not vary between calls. A fresh
 * backend that answers every request with success stands behind each row, so a call without the
 * check cannot pass by failing for some other reason.
 */
#include "hrms_endpoint_table.h"

#include "support/norvane_test.h"

#include "core/net/record_path.h"

#include <functional>
#include <memory>

using namespace hrms_test;
using H = HrmsService;

namespace {

using IdCall = std::function<QCoro::Task<>(qint64 id)>;

// Awaits a call and throws its result away, so that calls with different result types all fit
// IdCall. The task is taken by value and lives in this coroutine's frame until the call has ended.
template <typename T> QCoro::Task<> drop(QCoro::Task<T> task)
{
    // An exception from the call is rethrown here and passes on to whoever awaits drop(), so the
    // id error still reaches the test.
    co_await task;
}

// Wraps a plain function that returns a string at once, so that it can stand in the same list as
// the calls that return tasks. An exception thrown in the body is kept in the task and comes out
// when the test awaits it.
QCoro::Task<> letterAddress(qint64 id)
{
    const QString address = H::pipLetterUrl(id);
    Q_UNUSED(address);
    co_return;
}

// Gives a file description whose path does not exist. The upload rows must still end in the id
// error, so the id has to be refused before the file is read; reading first would bring up a
// different failure.
H::File missingFile()
{
    return H::File{QStringLiteral("scan.pdf"), QStringLiteral("/nonexistent/scan.pdf"), 10, {}};
}

// Every call that names a record by id, with the id under test in one position and valid ids
// (7) in the others.
QList<QPair<QString, IdCall>> idCalls()
{
    // Neutral values for the arguments that are not under test. The lambdas below capture them by
    // copy, because these locals are gone by the time a call from the returned list is run.
    const QJsonObject none;
    const QJsonArray noList;
    const QList<H::File> noFiles;
    const QList<qint64> noIds;
    const QJsonValue zero(0);
    // The first part of each entry becomes the name of its test rows. A call tested in two id
    // positions has one entry for each, with the position added to the name: "deleteKraAssignment
    // employee" passes (id, 7) and "deleteKraAssignment cycle" passes (7, id). When a new call
    // takes two ids, give it two entries as well, or a check on just one of them would go
    // unnoticed.
    return {
        // Home and attendance
        {"updateTodo", [](qint64 id) { return drop(H::updateTodo(id, true)); }},
        {"deleteTodo", [](qint64 id) { return drop(H::deleteTodo(id)); }},
        {"cancelMissedCheckout", [](qint64 id) { return drop(H::cancelMissedCheckout(id)); }},
        {"decideMissedCheckout",
         [](qint64 id) { return drop(H::decideMissedCheckout(id, true, "")); }},
        {"updateAttendance", [none](qint64 id) { return drop(H::updateAttendance(id, none)); }},
        {"createManualAttendance",
         [](qint64 id) {
             // The date and the two times are well formed and in order, which leaves the id as the
             // argument to be refused.
             return drop(
                 H::createManualAttendance(id, "2026-12-18", "09:30", "18:30", "r", "PRESENT", ""));
         }},
        {"setBiometricMapping", [](qint64 id) { return drop(H::setBiometricMapping("B7", id)); }},
        // Leave
        {"applyLeave",
         [](qint64 id) {
             // Start and end are the same date, a leave of one day, so the range itself gives no
             // cause for failure.
             return drop(H::applyLeave(id, "2026-12-18", "2026-12-18", "r", "FULL"));
         }},
        {"cancelLeaveRequest", [](qint64 id) { return drop(H::cancelLeaveRequest(id)); }},
        {"decideLeaveRequest", [](qint64 id) { return drop(H::decideLeaveRequest(id, true, "")); }},
        {"makeLeaveRequestPaid", [](qint64 id) { return drop(H::makeLeaveRequestPaid(id)); }},
        {"overrideLeaveRequest",
         [](qint64 id) { return drop(H::overrideLeaveRequest(id, "APPROVED", "")); }},
        {"reviseLeaveRequest",
         [](qint64 id) {
             // The last argument is left unset; the id must be refused whether or not the optional
             // values are there.
             return drop(
                 H::reviseLeaveRequest(id, "2026-12-18", "2026-12-18", "FULL", "1", std::nullopt));
         }},
        {"cancelShortLeave", [](qint64 id) { return drop(H::cancelShortLeave(id)); }},
        {"decideShortLeave", [](qint64 id) { return drop(H::decideShortLeave(id, false, "no")); }},
        {"overrideShortLeave",
         [](qint64 id) { return drop(H::overrideShortLeave(id, "APPROVED", "")); }},
        {"reviseShortLeave",
         [](qint64 id) {
             return drop(H::reviseShortLeave(id, "2026-12-18", "LATE", 30, std::nullopt));
         }},
        {"fetchEmployeeLeaveRecord",
         [](qint64 id) { return drop(H::fetchEmployeeLeaveRecord(id, 2026)); }},
        {"setEmployeeLeaveAllocation employee",
         [](qint64 id) { return drop(H::setEmployeeLeaveAllocation(id, 7, 2026, "12", "")); }},
        {"setEmployeeLeaveAllocation leave type",
         [](qint64 id) { return drop(H::setEmployeeLeaveAllocation(7, id, 2026, "12", "")); }},
        {"updateHoliday",
         [](qint64 id) { return drop(H::updateHoliday(id, "Diwali", "2026-11-08", "")); }},
        {"deleteHoliday", [](qint64 id) { return drop(H::deleteHoliday(id)); }},
        // Recruitment, onboarding and exit
        {"updateJobPostingStatus",
         [](qint64 id) { return drop(H::updateJobPostingStatus(id, "CLOSED")); }},
        {"deleteJobPosting", [](qint64 id) { return drop(H::deleteJobPosting(id)); }},
        {"fetchCandidate", [](qint64 id) { return drop(H::fetchCandidate(id)); }},
        {"updateCandidate", [](qint64 id) { return drop(H::updateCandidate(id, "NEW", "", "")); }},
        {"setCandidateStage",
         [](qint64 id) { return drop(H::setCandidateStage(id, "SCREENING")); }},
        {"uploadCandidateResume",
         [](qint64 id) { return drop(H::uploadCandidateResume(id, missingFile())); }},
        {"fetchCandidateTimeline", [](qint64 id) { return drop(H::fetchCandidateTimeline(id)); }},
        {"scheduleInterview",
         [noList](qint64 id) {
             // The empty list and the unset value must not be what stops this call. The id is
             // expected to be checked whatever the other arguments hold.
             return drop(H::scheduleInterview(id, "2026-12-20T10:00", 30, "HR", "ONLINE", "", "",
                                              noList, std::nullopt, false));
         }},
        {"updateInterview", [](qint64 id) { return drop(H::updateInterview(id, "DONE")); }},
        {"setInterviewPanel",
         [noList](qint64 id) {
             return drop(
                 H::setInterviewPanel(id, noList, std::nullopt, "ONLINE", "", "", "HR", 30, false));
         }},
        {"submitInterviewScorecard",
         [none](qint64 id) { return drop(H::submitInterviewScorecard(id, none, "HIRE", "", "")); }},
        {"approveOnboarding", [](qint64 id) { return drop(H::approveOnboarding(id)); }},
        {"rejectOnboarding",
         [](qint64 id) { return drop(H::rejectOnboarding(id, "missing pages")); }},
        {"offboardEmployee",
         [](qint64 id) { return drop(H::offboardEmployee(id, "RESIGNED", "", 30, std::nullopt)); }},
        {"fetchExit", [](qint64 id) { return drop(H::fetchExit(id)); }},
        {"reviseExit",
         [](qint64 id) { return drop(H::reviseExit(id, "2026-12-31", "EXTEND", "")); }},
        // Salary, payroll and payslips
        {"fetchSalaryStructures", [](qint64 id) { return drop(H::fetchSalaryStructures(id)); }},
        {"createSalaryStructure",
         [](qint64 id) {
             // The id travels inside a struct here, not as an argument of its own, so the check
             // has to look at the field. The other fields keep their default values.
             H::SalaryStructureInput input;
             input.employeeId = id;
             return drop(H::createSalaryStructure(input));
         }},
        {"fetchEmployeePayrollPreview",
         [](qint64 id) { return drop(H::fetchEmployeePayrollPreview(id, 12, 2026)); }},
        {"fetchSalaryForRange",
         [](qint64 id) { return drop(H::fetchSalaryForRange(id, "2026-12-01", "2026-12-31")); }},
        {"fetchPayslip", [](qint64 id) { return drop(H::fetchPayslip(id)); }},
        {"finalizePayslip", [](qint64 id) { return drop(H::finalizePayslip(id)); }},
        {"setPayslipAdjustments",
         [zero](qint64 id) { return drop(H::setPayslipAdjustments(id, zero, "", zero, "")); }},
        {"addPayslipDeduction",
         [zero](qint64 id) { return drop(H::addPayslipDeduction(id, "Loan", zero)); }},
        {"updatePayslipDeduction payslip",
         [zero](qint64 id) { return drop(H::updatePayslipDeduction(id, 7, "Loan", zero)); }},
        {"updatePayslipDeduction deduction",
         [zero](qint64 id) { return drop(H::updatePayslipDeduction(7, id, "Loan", zero)); }},
        {"deletePayslipDeduction payslip",
         [](qint64 id) { return drop(H::deletePayslipDeduction(id, 7)); }},
        {"deletePayslipDeduction deduction",
         [](qint64 id) { return drop(H::deletePayslipDeduction(7, id)); }},
        {"updateOrganisation",
         [](qint64 id) { return drop(H::updateOrganisation(id, "Norvane")); }},
        {"deleteOrganisation",
         [](qint64 id) { return drop(H::deleteOrganisation(id, std::nullopt)); }},
        {"fetchOrganisationUsers", [](qint64 id) { return drop(H::fetchOrganisationUsers(id)); }},
        {"setUserOrganisation", [](qint64 id) { return drop(H::setUserOrganisation(id, 7)); }},
        // Employees, departments and documents
        {"fetchEmployee", [](qint64 id) { return drop(H::fetchEmployee(id)); }},
        {"updateEmployee", [none](qint64 id) { return drop(H::updateEmployee(id, none)); }},
        {"setHrmsRole", [](qint64 id) { return drop(H::setHrmsRole(id, std::nullopt)); }},
        {"setReportingManager", [](qint64 id) { return drop(H::setReportingManager(id, 7)); }},
        {"deleteDepartment", [](qint64 id) { return drop(H::deleteDepartment(id)); }},
        {"deleteDesignation", [](qint64 id) { return drop(H::deleteDesignation(id)); }},
        {"fetchEmployeeDocuments", [](qint64 id) { return drop(H::fetchEmployeeDocuments(id)); }},
        {"addEmployeeDocument",
         [](qint64 id) {
             // Two things are wrong in this call, the id and the file, and the id error has to
             // win.
             return drop(H::addEmployeeDocument(id, "PAN", "PAN card", missingFile()));
         }},
        {"replaceEmployeeDocument",
         [](qint64 id) { return drop(H::replaceEmployeeDocument(id, missingFile())); }},
        {"deleteEmployeeDocument", [](qint64 id) { return drop(H::deleteEmployeeDocument(id)); }},
        {"requestDocumentCorrection",
         [](qint64 id) {
             // As with the other uploads, the unreadable file must not be reported in place of the
             // bad id.
             return drop(H::requestDocumentCorrection(id, "blurred", missingFile()));
         }},
        {"decideDocumentCorrection",
         [](qint64 id) { return drop(H::decideDocumentCorrection(id, true, "")); }},
        {"cancelDocumentCorrection",
         [](qint64 id) { return drop(H::cancelDocumentCorrection(id)); }},
        {"deleteCompanyDocument", [](qint64 id) { return drop(H::deleteCompanyDocument(id)); }},
        // Performance
        {"saveKraTemplate",
         [noList](qint64 id) {
             // An id of 0 is an error here. It is not accepted as a way of saying that the
             // template has no id yet.
             return drop(
                 H::saveKraTemplate(id, "ALL", std::nullopt, std::nullopt, "Sales", noList));
         }},
        {"deleteKraTemplate", [](qint64 id) { return drop(H::deleteKraTemplate(id)); }},
        {"fetchKraAssignStatus",
         [](qint64 id) { return drop(H::fetchKraAssignStatus(id, std::nullopt)); }},
        {"fetchKraAssignment employee",
         [](qint64 id) { return drop(H::fetchKraAssignment(id, 7, std::nullopt)); }},
        {"fetchKraAssignment cycle",
         [](qint64 id) { return drop(H::fetchKraAssignment(7, id, std::nullopt)); }},
        {"saveKraAssignment employee",
         [noList](qint64 id) { return drop(H::saveKraAssignment(id, 7, noList)); }},
        {"saveKraAssignment cycle",
         [noList](qint64 id) { return drop(H::saveKraAssignment(7, id, noList)); }},
        {"deleteKraAssignment employee",
         [](qint64 id) { return drop(H::deleteKraAssignment(id, 7)); }},
        {"deleteKraAssignment cycle",
         [](qint64 id) { return drop(H::deleteKraAssignment(7, id)); }},
        {"updateKpiActual", [](qint64 id) { return drop(H::updateKpiActual(id, "10", "")); }},
        {"createGoal", [](qint64 id) { return drop(H::createGoal(id, "Close Q4", "", 20)); }},
        {"fetchTeamGoals", [](qint64 id) { return drop(H::fetchTeamGoals(id)); }},
        {"createTeamGoal employee",
         [](qint64 id) { return drop(H::createTeamGoal(id, 7, "Q4", "", 20)); }},
        {"createTeamGoal cycle",
         [](qint64 id) { return drop(H::createTeamGoal(7, id, "Q4", "", 20)); }},
        {"setSelfRating", [](qint64 id) { return drop(H::setSelfRating(id, 4)); }},
        {"setManagerRating", [](qint64 id) { return drop(H::setManagerRating(id, 4)); }},
        {"fetchReviewsFor", [](qint64 id) { return drop(H::fetchReviewsFor(id)); }},
        {"createReview employee", [](qint64 id) { return drop(H::createReview(id, 7)); }},
        {"createReview cycle", [](qint64 id) { return drop(H::createReview(7, id)); }},
        {"updateReview", [](qint64 id) { return drop(H::updateReview(id, 4, "", "")); }},
        {"submitReview", [](qint64 id) { return drop(H::submitReview(id)); }},
        {"acknowledgeReview", [](qint64 id) { return drop(H::acknowledgeReview(id)); }},
        {"fetchPip", [](qint64 id) { return drop(H::fetchPip(id)); }},
        {"updatePip", [none](qint64 id) { return drop(H::updatePip(id, none)); }},
        {"issuePip", [](qint64 id) { return drop(H::issuePip(id)); }},
        {"addPipCheckIn", [](qint64 id) { return drop(H::addPipCheckIn(id, "On track")); }},
        {"acknowledgePip", [](qint64 id) { return drop(H::acknowledgePip(id, "")); }},
        {"extendPip", [](qint64 id) { return drop(H::extendPip(id, "2027-01-31", "more time")); }},
        {"closePip", [noList](qint64 id) { return drop(H::closePip(id, "PASSED", "", noList)); }},
        {"deletePip", [](qint64 id) { return drop(H::deletePip(id)); }},
        {"pipLetterUrl", [](qint64 id) { return letterAddress(id); }},
        // Reimbursement
        {"saveReimbursement",
         [noList, noFiles, noIds](qint64 id) {
             // The first argument is left empty and the id under test goes second. Once an id is
             // given it must be valid, so 0 does not count as "no id".
             return drop(H::saveReimbursement({}, id, noList, noFiles, noIds, false));
         }},
        {"submitReimbursement", [](qint64 id) { return drop(H::submitReimbursement(id)); }},
        {"cancelReimbursement", [](qint64 id) { return drop(H::cancelReimbursement(id)); }},
        {"decideReimbursement",
         [](qint64 id) { return drop(H::decideReimbursement(id, "REJECTED", "no")); }},
        {"updateReimbursementAmount",
         [](qint64 id) { return drop(H::updateReimbursementAmount(id, 100.0, "")); }},
        {"markReimbursementPaid",
         [](qint64 id) {
             // The reference, date and method are filled in, so an empty field cannot be the
             // reason for the failure.
             return drop(H::markReimbursementPaid(id, "UTR1", "2026-12-18", "NEFT"));
         }},
        // Assets
        {"fetchAsset", [](qint64 id) { return drop(H::fetchAsset(id)); }},
        {"updateAsset", [none, noFiles, noIds](
                            qint64 id) { return drop(H::updateAsset(id, none, noFiles, noIds)); }},
        {"deleteAsset", [](qint64 id) { return drop(H::deleteAsset(id)); }},
        {"routeReturnedAsset",
         [](qint64 id) {
             return drop(H::routeReturnedAsset(id, "AVAILABLE", "GOOD", "", "", "", ""));
         }},
        {"deleteAssetIncident", [](qint64 id) { return drop(H::deleteAssetIncident(id)); }},
        {"cancelAssetRequest", [](qint64 id) { return drop(H::cancelAssetRequest(id)); }},
        {"decideAssetRequest",
         [](qint64 id) {
             // A refusal with its optional value unset: the id has to be checked on this path as
             // well as for an approval.
             return drop(H::decideAssetRequest(id, false, "no", std::nullopt, "", "", ""));
         }},
        {"fetchEmployeeAssetRecord",
         [](qint64 id) { return drop(H::fetchEmployeeAssetRecord(id)); }},
        {"deleteAssetPolicy", [](qint64 id) { return drop(H::deleteAssetPolicy(id)); }},
        // Training and learning material
        {"fetchTrainingProgram", [](qint64 id) { return drop(H::fetchTrainingProgram(id)); }},
        {"updateTrainingProgram",
         [none](qint64 id) { return drop(H::updateTrainingProgram(id, none)); }},
        {"deleteTrainingProgram", [](qint64 id) { return drop(H::deleteTrainingProgram(id)); }},
        {"cancelTrainingProgram",
         [](qint64 id) { return drop(H::cancelTrainingProgram(id, "trainer ill")); }},
        {"rescheduleTrainingProgram",
         [noList](qint64 id) {
             // The new time runs forward, from 10:00 to 12:00 on one day, so the id remains the
             // one bad argument.
             return drop(H::rescheduleTrainingProgram(id, "2026-12-20T10:00", "2026-12-20T12:00",
                                                      noList, ""));
         }},
        {"markTrainingAttendance",
         [noList](qint64 id) { return drop(H::markTrainingAttendance(id, noList)); }},
        {"checkInTraining", [](qint64 id) { return drop(H::checkInTraining(id)); }},
        {"sendTrainingFeedback",
         [](qint64 id) { return drop(H::sendTrainingFeedback(id, 5, std::nullopt, "")); }},
        {"deleteTrainingReport", [](qint64 id) { return drop(H::deleteTrainingReport(id)); }},
        {"deleteLearningMaterial", [](qint64 id) { return drop(H::deleteLearningMaterial(id)); }},
    };
}

} // namespace

// A call that names a record by an id below 1 fails before anything is sent: it never reaches
// the server, and never reads as a success.
class TstHrmsRecordIds : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;

private slots:
    void init()
    {
        // The backend comes first because the session is started against it. Qt Test runs init()
        // before every data row, so each row begins with an empty list of recorded requests.
        m_backend = std::make_unique<FakeBackend>();
        startSession(*m_backend);
        // Whatever would be sent succeeds, so only the id check can fail a call.
        m_backend->onRegex("GET", QRegularExpression(".*"),
                           FakeBackend::json(200, QJsonObject{{"id", 7}}));
        // With GET above, these cover the five verbs for any path. A call that skipped its check
        // would get a 200 with an id in it and would then either succeed or fail in another way,
        // and both outcomes fail the test.
        for (const QByteArray method : {"POST", "PUT", "PATCH", "DELETE"})
            m_backend->onRegex(method, QRegularExpression(".*"),
                               FakeBackend::json(200, QJsonObject{{"id", 7}}));
    }
    // Dropping the backend after each row keeps a late request of one row out of the count of the
    // next.
    void cleanup() { m_backend.reset(); }

    void invalidIdSendsNothing_data()
    {
        // A row carries the position of the call in idCalls(), not the call itself, and the test
        // looks the call up again.
        QTest::addColumn<int>("index");
        QTest::addColumn<qint64>("id");
        const auto calls = idCalls();
        for (int i = 0; i < calls.size(); ++i) {
            // 0 is the value just below the lowest valid id and -1 stands for the negative ones.
            // For the entry at position 1 this gives the rows "deleteTodo id 0" and "deleteTodo id
            // -1", both with index 1.
            for (const qint64 id : {qint64(0), qint64(-1)})
                QTest::newRow(qPrintable(QStringLiteral("%1 id %2").arg(calls.at(i).first).arg(id)))
                    << i << id;
        }
    }
    void invalidIdSendsNothing()
    {
        QFETCH(int, index);
        QFETCH(qint64, id);
        // The call is copied out because the list returned by idCalls() is a temporary that ends
        // with this statement. The copy also keeps the captured arguments alive until the await
        // below is over.
        const IdCall call = idCalls().at(index).second;
        // Set in one place only, the handler for the id error. A call that returns normally leaves
        // it false and is caught by the check after the try block.
        bool refused = false;
        try {
            await(call(id));
        } catch (const net::InvalidIdError &) {
            // This handler stands before the general one so that the expected error is not
            // reported as "another failure".
            refused = true;
        } catch (const std::exception &e) {
            // Some other exception means that the call got past the point where the id should have
            // stopped it. The text is put into the failure message to show how far it went.
            QFAIL(qPrintable(QStringLiteral("another failure: ") + QString::fromUtf8(e.what())));
        }
        QVERIFY2(refused, "the call did not fail with an invalid-id error");
        // Runs the event loop for a short while, so that a request started without being awaited
        // has time to reach the backend before the count is taken.
        QTest::qWait(20);
        // Raising the error is not enough: a call that sent its request first and complained
        // afterwards would fail here.
        QCOMPARE(m_backend->requests().size(), 0);
    }
};

NORVANE_TEST(TstHrmsRecordIds)

#include "tst_hrms_record_ids.moc"
