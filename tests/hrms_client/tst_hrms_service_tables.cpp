/*
 * Table-driven checks of the requests HrmsService sends. Seven builder functions return lists of
 * Call rows, each pairing an expected HTTP method, path, query and body with a canned reply and a
 * lambda that makes the client call. For each family, a _data slot registers the rows through
 * addRows, and the slot of the same name rebuilds the list, picks one row by index and hands it to
 * check with the backend. The backend is made anew in init before each row and dropped in cleanup,
 * so rows share no backend object. One extra slot compares a URL built by the client without using
 * a table.
 */
#include "hrms_endpoint_table.h"

#include "support/norvane_test.h"

#include "features/hrms_client/models/punch_location.h"

#include <memory>

using namespace hrms_test;
using H = HrmsService;

namespace {

// Builds an expected body from key and value pairs. QJsonObject is keyed by name, so the order in
// which a row lists its pairs has no effect on the comparison, and rows can follow whatever order
// reads best. Values go through QJsonValue, which keeps the JSON type: the text "12.5" and the
// number 12.5 are different values, and rows below depend on that difference.
QJsonObject obj(std::initializer_list<QPair<QString, QJsonValue>> entries)
{
    QJsonObject o;
    // insert replaces the value when the key is already there, so a key listed twice in one row
    // keeps its last value without any complaint. An empty list gives an object with no keys.
    for (const auto &e : entries)
        o.insert(e.first, e.second);
    return o;
}

// An explicit JSON null, which is not the same as a missing key. The client sends some absent
// optionals as null and leaves others out, so a row that should carry the key has to name it with
// this value. Removing the pair from a row changes what is expected.
const QJsonValue null = QJsonValue(QJsonValue::Null);
// An object with no keys, used as the expected body of POST actions that carry no fields, such as
// endBreak or submitReview. It is kept apart from kNoBody, which the GET rows use: here a body is
// expected and it is {}, not nothing.
const QJsonObject empty;

// Rows for the dashboard, to-dos, celebrations, own profile, punches, breaks and attendance. Blank
// filters vanish from the query instead of being sent empty: fetchDashboard("2026-12-18") expects
// date=2026-12-18, while fetchDashboard("") expects no query. Body fields are less uniform, so
// check each row: startBreak turns a missing note into null, whereas overrideAttendanceDays with
// blank remarks expects no remarks key.
QList<Call> homeCalls()
{
    // One location serves both the checkIn and checkOut rows. Their lambdas capture it by value
    // because they run after this function has returned; capturing by reference would leave them
    // reading a dead local.
    PunchLocation at;
    at.lat = 19.07;
    at.lng = 72.87;
    at.accuracy = 12.4;
    at.source = "gps";
    // The expected body for both punches, matching the values set on the location just above, so
    // the two must be changed together. The location gets four values here but the body has six
    // keys: device and location_note are expected as null, not left out.
    const QJsonObject punch{{"lat", 19.07},    {"lng", 72.87},   {"accuracy", 12.4},
                            {"source", "gps"}, {"device", null}, {"location_note", null}};
    // The columns run in a fixed order: case name, HTTP method, path, expected query, expected
    // body, canned reply, and the lambda that makes the call. Building the list sends nothing,
    // since the client calls sit inside lambdas. The position of a row is its identity at run
    // time, so the list must come out the same on each call. Where an operation has several cases,
    // the name carries a suffix such as "page 2" to tell them apart.
    return {
        {"fetchDashboard", "GET", "/dashboard/", "date=2026-12-18", kNoBody, object(),
         [] { await(H::fetchDashboard("2026-12-18")); }},
        {"fetchDashboard no date", "GET", "/dashboard/", "", kNoBody, object(),
         [] { await(H::fetchDashboard("")); }},
        {"fetchDashboardBreakdown", "GET", "/dashboard/breakdown/", "metric=late&date=2026-12-18",
         kNoBody, object(), [] { await(H::fetchDashboardBreakdown("2026-12-18", "late")); }},
        {"fetchTodos", "GET", "/todos/", "date=2026-12-18", kNoBody, list(),
         [] { await(H::fetchTodos("2026-12-18")); }},
        {"createTodo", "POST", "/todos/", "", obj({{"text", "Call Ravi"}, {"date", "2026-12-18"}}),
         object(), [] { await(H::createTodo("2026-12-18", "Call Ravi")); }},
        {"updateTodo", "PATCH", "/todos/4/", "", obj({{"is_done", false}}), nothing(),
         [] { await(H::updateTodo(4, false)); }},
        {"deleteTodo", "DELETE", "/todos/4/", "", kNoBody, nothing(),
         [] { await(H::deleteTodo(4)); }},
        {"fetchCelebrationComments", "GET", "/celebrations/comments/",
         "employee_code=E01&kind=birthday", kNoBody, object(),
         [] { await(H::fetchCelebrationComments("E01", "birthday")); }},
        {"addCelebrationComment", "POST", "/celebrations/comments/", "",
         obj({{"employee_code", "E01"}, {"kind", "birthday"}, {"text", "Happy birthday"}}),
         object(), [] { await(H::addCelebrationComment("E01", "birthday", "Happy birthday")); }},
        {"reactToCelebration", "POST", "/celebrations/react/", "",
         obj({{"employee_code", "E01"}, {"kind", "work_anniversary"}, {"emoji", "🎉"}}), object(),
         [] { await(H::reactToCelebration("E01", "work_anniversary", "🎉")); }},
        {"fetchMyProfile", "GET", "/employees/me/", "", kNoBody, object(),
         [] { await(H::fetchMyProfile()); }},
        {"checkIn", "POST", "/attendance/check-in/", "", punch, object(),
         [at] { await(H::checkIn(at)); }},
        {"checkOut", "POST", "/attendance/check-out/", "", punch, object(),
         [at] { await(H::checkOut(at)); }},
        {"startBreak", "POST", "/attendance/break/start/", "",
         obj({{"break_type", "LUNCH"}, {"note", null}}), object(),
         [] { await(H::startBreak("LUNCH", std::nullopt)); }},
        {"endBreak", "POST", "/attendance/break/end/", "", empty, object(),
         [] { await(H::endBreak()); }},
        {"fetchMyAttendance", "GET", "/attendance/me/", "month=12&year=2026", kNoBody, list(),
         [] { await(H::fetchMyAttendance(12, 2026)); }},
        {"fetchAttendanceRegularization", "GET", "/attendance-regularizations/", "", kNoBody,
         object(), [] { await(H::fetchAttendanceRegularization()); }},
        {"submitAttendanceRegularization", "POST", "/attendance-regularizations/", "",
         obj({{"date", "2026-12-17"},
              {"check_in", "09:30"},
              {"check_out", "18:30"},
              {"reason", "Forgot"}}),
         object(),
         [] {
             // The four arguments are all text, so the compiler cannot notice two that are
             // swapped. The distinct sample values do that job: 09:30 has to land under check_in
             // and 18:30 under check_out. Keep sample values different when editing a row like
             // this.
             await(H::submitAttendanceRegularization("2026-12-17", "09:30", "18:30", "Forgot"));
         }},
        {"fetchMyMissedCheckouts", "GET", "/missed-checkouts/", "", kNoBody, object(),
         [] { await(H::fetchMyMissedCheckouts()); }},
        {"explainMissedCheckout", "POST", "/missed-checkouts/", "",
         obj({{"date", "2026-12-17"}, {"check_out", "19:00"}, {"reason", "Client call"}}), object(),
         [] { await(H::explainMissedCheckout("2026-12-17", "19:00", "Client call")); }},
        {"cancelMissedCheckout", "POST", "/missed-checkouts/8/cancel/", "", empty, object(),
         [] { await(H::cancelMissedCheckout(8)); }},
        {"fetchMissedCheckoutQueue", "GET", "/missed-checkouts/approval-queue/", "", kNoBody,
         list(), [] { await(H::fetchMissedCheckoutQueue()); }},
        {"decideMissedCheckout rejected", "POST", "/missed-checkouts/8/decide/", "",
         obj({{"decision", "REJECTED"}, {"remarks", "No proof"}}), object(),
         [] { await(H::decideMissedCheckout(8, false, "No proof")); }},
        {"fetchAllAttendance page 1 no filters", "GET", "/attendance/", "", kNoBody, object(),
         [] { await(H::fetchAllAttendance(std::nullopt, "", "", "", false, 1)); }},
        {"fetchAllAttendance page 2", "GET", "/attendance/",
         "employee=5&from_date=2026-12-01&to_date=2026-12-31&status=ABSENT&late=true&register=1&"
         "page=2&page_size=500",
         kNoBody, object(),
         [] {
             // With each filter set, each one must show up in the query: the late flag as
             // late=true, but the final flag as register=1. Page 2 with size 500 gives
             // page=2&page_size=500. The row before it passes page 1, false and blanks and expects
             // an empty query, so the first page is implied and not sent. The half-period row that
             // follows gives a start date but no end date and expects employee=5 alone: one end of
             // a period without the other is dropped.
             await(H::fetchAllAttendance(5, "2026-12-01", "2026-12-31", "ABSENT", true, 2, 500,
                                         true));
         }},
        {"fetchAttendanceByEmployee half period", "GET", "/attendance/by-employee/", "employee=5",
         kNoBody, object(),
         [] { await(H::fetchAttendanceByEmployee(5, "2026-12-01", "", "", false)); }},
        {"updateAttendance", "PATCH", "/attendance/9/", "", obj({{"status", "PRESENT"}}), object(),
         [] {
             // The caller's object is expected as the body unchanged. With PATCH and a single
             // status key, the row also pins that the client adds no other fields to a partial
             // update.
             await(H::updateAttendance(9, QJsonObject{{"status", "PRESENT"}}));
         }},
        {"overrideAttendanceDays bare", "POST", "/attendance/override/", "",
         obj({{"days", QJsonArray{3}}, {"status", "LEAVE"}}), object(),
         [] { await(H::overrideAttendanceDays(QJsonArray{3}, "LEAVE", "")); }},
        {"overrideAttendanceDays full", "POST", "/attendance/override/", "",
         obj({{"days", QJsonArray{3}}, {"status", "LEAVE"}, {"remarks", "ok"}, {"reason", "r"}}),
         object(), [] { await(H::overrideAttendanceDays(QJsonArray{3}, "LEAVE", "ok", "r")); }},
        {"createManualAttendance", "POST", "/attendance/manual/", "",
         obj({{"employee", 5},
              {"date", "2026-12-17"},
              {"check_in", "09:00"},
              {"reason", "Card"},
              {"status", "PRESENT"}}),
         object(),
         [] {
             // Two of the arguments are blank, the one after 09:00 and the last. The expected body
             // has five keys and nothing for either blank, so these optional texts are left out
             // and not sent as "" or null.
             await(H::createManualAttendance(5, "2026-12-17", "09:00", "", "Card", "PRESENT", ""));
         }},
        {"fetchAttendanceLocationReport", "GET", "/attendance/location-report/",
         "from_date=2026-12-01&to_date=2026-12-31&department=Sales&flag=FAR&source=gps&page=3",
         kNoBody, object(),
         [] {
             // The third argument is std::nullopt, and the query has no employee parameter as a
             // result. Page 3 is sent because it is past the first page. The biometric report row
             // below shows the two paging values are independent: page 1 with size 500 expects
             // page_size=500 and no page parameter.
             await(H::fetchAttendanceLocationReport("2026-12-01", "2026-12-31", std::nullopt,
                                                    "Sales", "FAR", "gps", 3));
         }},
        {"fetchBiometricReport", "GET", "/attendance/biometric-report/",
         "employee=5&department=Ops&page_size=500", kNoBody, object(),
         [] { await(H::fetchBiometricReport("", "", 5, "Ops", 1, 500)); }},
        {"fetchBiometricUnmatched", "GET", "/attendance/biometric-unmatched/",
         "from_date=2026-12-01&to_date=2026-12-31", kNoBody, object(),
         [] { await(H::fetchBiometricUnmatched("2026-12-01", "2026-12-31")); }},
        {"setBiometricMapping", "POST", "/attendance/biometric-mapping/", "",
         obj({{"employee", 5}, {"biometric_user_id", "B-77"}}), object(),
         [] { await(H::setBiometricMapping("B-77", 5)); }},
    };
}

// Rows for leave types, balances, leave requests, short leaves, the leave register, holidays and
// loss-of-pay days. Approve or reject is a bool in the call but a word on the wire:
// decideLeaveRequest(6, false, "Busy week") expects decision REJECTED. Passing true with the two
// further arguments true and 1.5 expects APPROVED plus pay and paid_days. The reject row has
// neither of those keys. Remarks stay in the body even when blank.
QList<Call> leaveCalls()
{
    // The revise rows mix two treatments of absent values. In reviseLeaveRequest, blank texts drop
    // their keys, but remarks given as std::nullopt is expected as null. For the leave record, a
    // day counts only along with a month: year 2026 with no month and day 14 expects year=2026,
    // while month 12 and day 14 expects year=2026&month=12&day=14. The allocation row expects
    // "12.5" as text, not as a number.
    return {
        {"fetchLeaveTypes", "GET", "/leave-types/", "", kNoBody, list(),
         [] { await(H::fetchLeaveTypes()); }},
        {"fetchMyLeaveBalances", "GET", "/leave-balances/me/", "year=2026", kNoBody, list(),
         [] { await(H::fetchMyLeaveBalances(2026)); }},
        {"applyLeave", "POST", "/leave-requests/", "",
         obj({{"leave_type", 2},
              {"from_date", "2026-12-21"},
              {"to_date", "2026-12-22"},
              {"reason", "Trip"},
              {"day_portion", "FULL"}}),
         object(), [] { await(H::applyLeave(2, "2026-12-21", "2026-12-22", "Trip", "FULL")); }},
        {"fetchMyLeaveRequests", "GET", "/leave-requests/", "", kNoBody, list(),
         [] { await(H::fetchMyLeaveRequests()); }},
        {"cancelLeaveRequest", "POST", "/leave-requests/6/cancel/", "", empty, object(),
         [] { await(H::cancelLeaveRequest(6)); }},
        {"fetchLeaveApprovalQueue", "GET", "/leave-requests/approval-queue/", "", kNoBody, list(),
         [] { await(H::fetchLeaveApprovalQueue()); }},
        {"decideLeaveRequest reject", "POST", "/leave-requests/6/decide/", "",
         obj({{"decision", "REJECTED"}, {"remarks", "Busy week"}}), object(),
         [] { await(H::decideLeaveRequest(6, false, "Busy week")); }},
        {"decideLeaveRequest paid", "POST", "/leave-requests/6/decide/", "",
         obj({{"decision", "APPROVED"}, {"remarks", ""}, {"pay", true}, {"paid_days", 1.5}}),
         object(), [] { await(H::decideLeaveRequest(6, true, "", true, 1.5)); }},
        {"makeLeaveRequestPaid", "POST", "/leave-requests/6/make-paid/", "", empty, object(),
         [] { await(H::makeLeaveRequestPaid(6)); }},
        {"overrideLeaveRequest", "POST", "/leave-requests/6/override/", "",
         obj({{"status", "CANCELLED"}, {"remarks", "HR"}}), object(),
         [] { await(H::overrideLeaveRequest(6, "CANCELLED", "HR")); }},
        {"reviseLeaveRequest dates only", "POST", "/leave-requests/6/revise/", "",
         obj({{"from_date", "2026-12-21"}, {"to_date", "2026-12-23"}, {"remarks", null}}), object(),
         [] { await(H::reviseLeaveRequest(6, "2026-12-21", "2026-12-23", "", "", std::nullopt)); }},
        {"fetchUnpaidEmergencyLeave", "GET", "/leave-requests/unpaid-emergency/", "", kNoBody,
         list(), [] { await(H::fetchUnpaidEmergencyLeave()); }},
        {"applyShortLeave", "POST", "/short-leaves/", "",
         obj({{"date", "2026-12-18"}, {"kind", "LATE_IN"}, {"minutes", 60}, {"reason", "Doctor"}}),
         object(), [] { await(H::applyShortLeave("2026-12-18", "LATE_IN", 60, "Doctor")); }},
        {"fetchMyShortLeaves", "GET", "/short-leaves/", "", kNoBody, list(),
         [] { await(H::fetchMyShortLeaves()); }},
        {"cancelShortLeave", "POST", "/short-leaves/3/cancel/", "", empty, object(),
         [] { await(H::cancelShortLeave(3)); }},
        {"fetchShortLeaveApprovalQueue", "GET", "/short-leaves/approval-queue/", "", kNoBody,
         list(), [] { await(H::fetchShortLeaveApprovalQueue()); }},
        {"decideShortLeave", "POST", "/short-leaves/3/decide/", "",
         obj({{"decision", "APPROVED"}, {"remarks", "ok"}}), object(),
         [] { await(H::decideShortLeave(3, true, "ok")); }},
        {"overrideShortLeave", "POST", "/short-leaves/3/override/", "",
         obj({{"status", "APPROVED"}, {"remarks", "HR"}}), object(),
         [] { await(H::overrideShortLeave(3, "APPROVED", "HR")); }},
        {"reviseShortLeave", "POST", "/short-leaves/3/revise/", "",
         obj({{"minutes", 30}, {"remarks", "shorter"}}), object(),
         [] { await(H::reviseShortLeave(3, "", "", 30, QString("shorter"))); }},
        {"fetchLeaveRegister", "GET", "/leave-register/",
         "employee=5&from_date=2026-12-01&to_date=2026-12-31&status=APPROVED", kNoBody, object(),
         [] { await(H::fetchLeaveRegister(5, "2026-12-01", "2026-12-31", "APPROVED")); }},
        {"fetchEmployeeLeaveRecord day without month", "GET", "/employees/5/leave-record/",
         "year=2026", kNoBody, object(),
         [] { await(H::fetchEmployeeLeaveRecord(5, 2026, std::nullopt, 14)); }},
        {"fetchEmployeeLeaveRecord day", "GET", "/employees/5/leave-record/",
         "year=2026&month=12&day=14", kNoBody, object(),
         [] { await(H::fetchEmployeeLeaveRecord(5, 2026, 12, 14)); }},
        {"setEmployeeLeaveAllocation", "POST", "/employees/5/leave-allocation/", "",
         obj({{"leave_type", 2}, {"year", 2026}, {"allocated", "12.5"}, {"remarks", ""}}), object(),
         [] { await(H::setEmployeeLeaveAllocation(5, 2, 2026, "12.5", "")); }},
        {"fetchHolidays", "GET", "/holidays/", "", kNoBody, list(),
         [] { await(H::fetchHolidays()); }},
        {"createHoliday", "POST", "/holidays/", "",
         obj({{"name", "Diwali"}, {"date", "2026-11-08"}, {"description", ""}}), object(),
         [] { await(H::createHoliday("Diwali", "2026-11-08", "")); }},
        {"updateHoliday", "PUT", "/holidays/9/", "",
         obj({{"name", "Diwali"}, {"date", "2026-11-09"}, {"description", "moved"}}), object(),
         [] { await(H::updateHoliday(9, "Diwali", "2026-11-09", "moved")); }},
        {"deleteHoliday", "DELETE", "/holidays/9/", "", kNoBody, nothing(),
         [] { await(H::deleteHoliday(9)); }},
        {"bulkSaveHolidays", "POST", "/holidays/bulk/", "",
         obj({{"year", 2026},
              {"holidays", QJsonArray{QJsonObject{{"name", "Holi"}}}},
              {"delete_ids", QJsonArray{4, 9}}}),
         object(),
         [] {
             // The holidays array is expected to pass through as given, and the plain list {4, 9}
             // to become the JSON array delete_ids. Saves and deletions therefore travel in one
             // request, together with the year.
             await(H::bulkSaveHolidays(2026, QJsonArray{QJsonObject{{"name", "Holi"}}}, {4, 9}));
         }},
        {"fetchLopDays", "GET", "/payroll/lop-days/", "month=12&year=2026&employee=5", kNoBody,
         object(), [] { await(H::fetchLopDays(12, 2026, 5)); }},
    };
}

// Rows for job postings, candidates, interviews, onboarding and offboarding. Several PUT rows
// carry just the changed fields: updateJobPostingStatus and setCandidateStage each expect a body
// with status alone, so a client change that adds further keys departs from these rows.
// offboardEmployee with no start date expects notice_start_date as null.
QList<Call> recruitmentCalls()
{
    // The search text is trimmed before it is tested for blankness. Three spaces give no q
    // parameter, leaving job_posting=7, and " Rao & Sons " becomes q=Rao & Sons. That expected
    // query is written in readable form, with the space and ampersand as plain characters.
    // fetchInterviews has two rows to cover both ends: no arguments expects no query, and all five
    // arguments expect five parameters, with true flags written as 1.
    return {
        {"fetchJobPostings", "GET", "/job-postings/", "status=OPEN", kNoBody, list(),
         [] { await(H::fetchJobPostings("OPEN")); }},
        {"createJobPosting", "POST", "/job-postings/", "",
         obj({{"title", "Analyst"},
              {"department", 3},
              {"description", "d"},
              {"requirements", "r"},
              {"openings", 2}}),
         object(), [] { await(H::createJobPosting("Analyst", 3, "d", "r", 2)); }},
        {"updateJobPostingStatus", "PUT", "/job-postings/7/", "", obj({{"status", "CLOSED"}}),
         object(), [] { await(H::updateJobPostingStatus(7, "CLOSED")); }},
        {"deleteJobPosting", "DELETE", "/job-postings/7/", "", kNoBody, nothing(),
         [] { await(H::deleteJobPosting(7)); }},
        {"fetchCandidates blank search", "GET", "/candidates/", "job_posting=7", kNoBody, list(),
         [] { await(H::fetchCandidates(7, "   ", "")); }},
        {"fetchCandidates", "GET", "/candidates/", "status=SCREENING&q=Rao & Sons", kNoBody, list(),
         [] { await(H::fetchCandidates(std::nullopt, " Rao & Sons ", "SCREENING")); }},
        {"fetchCandidate", "GET", "/candidates/11/", "", kNoBody, object(),
         [] { await(H::fetchCandidate(11)); }},
        {"createCandidate", "POST", "/candidates/", "",
         obj({{"job_posting", 7},
              {"name", "Mira"},
              {"email", "m@x.in"},
              {"phone", "+91 98765"},
              {"referred_by", ""}}),
         object(), [] { await(H::createCandidate(7, "Mira", "m@x.in", "+91 98765", "")); }},
        {"updateCandidate", "PUT", "/candidates/11/", "",
         obj({{"status", "HIRED"}, {"notes", "n"}, {"referred_by", "Asha"}}), object(),
         [] { await(H::updateCandidate(11, "HIRED", "n", "Asha")); }},
        {"setCandidateStage", "PUT", "/candidates/11/", "", obj({{"status", "INTERVIEW"}}),
         object(), [] { await(H::setCandidateStage(11, "INTERVIEW")); }},
        {"fetchCandidateTimeline", "GET", "/candidates/11/timeline/", "", kNoBody, list(),
         [] { await(H::fetchCandidateTimeline(11)); }},
        {"fetchRecruitmentReport", "GET", "/recruitment/reports/", "from=2026-12-01&posting=7",
         kNoBody, object(), [] { await(H::fetchRecruitmentReport("2026-12-01", "", 7)); }},
        {"fetchInterviews none", "GET", "/interviews/", "", kNoBody, list(),
         [] { await(H::fetchInterviews()); }},
        {"fetchInterviews all", "GET", "/interviews/",
         "candidate=11&status=SCHEDULED&upcoming=1&pending=panel&scorecard_due=1", kNoBody, list(),
         [] { await(H::fetchInterviews(11, "panel", true, "SCHEDULED", true)); }},
        {"fetchInterviewPending", "GET", "/interviews/pending/", "", kNoBody, object(),
         [] { await(H::fetchInterviewPending()); }},
        {"scheduleInterview allow clash", "POST", "/interviews/", "",
         obj({{"candidate", 11},
              {"scheduled_at", "2026-12-20T10:00"},
              {"duration_minutes", 45},
              {"round_type", "HR"},
              {"mode", "ONLINE"},
              {"meeting_link", "https://meet/x"},
              {"venue", ""},
              {"panel", QJsonArray{2, 3}},
              {"lead", null},
              {"allow_clash", true}}),
         object(),
         [] {
             // The final true is what puts allow_clash in the body. An online interview still
             // sends venue as "", and a missing lead is sent as null, so blank and absent values
             // keep their keys here, unlike in the query rows.
             await(H::scheduleInterview(11, "2026-12-20T10:00", 45, "HR", "ONLINE",
                                        "https://meet/x", "", QJsonArray{2, 3}, std::nullopt,
                                        true));
         }},
        {"updateInterview cancel", "PUT", "/interviews/12/", "",
         obj({{"status", "CANCELLED"}, {"cancel_reason", "Candidate away"}}), object(),
         [] { await(H::updateInterview(12, "CANCELLED", false, "Candidate away")); }},
        {"setInterviewPanel", "PUT", "/interviews/12/", "",
         obj({{"panel", QJsonArray{2}},
              {"lead", 2},
              {"mode", "IN_PERSON"},
              {"meeting_link", ""},
              {"venue", "Room 4"},
              {"round_type", "TECH"},
              {"duration_minutes", 60}}),
         object(),
         [] {
             // Ten arguments, seven expected keys: the first 12 goes into the path, two are flags
             // or ids that are easy to misplace, and the last false adds no key to the body.
             // Compare the scheduling row above, where true produces allow_clash. The blank fifth
             // argument is still sent, as meeting_link "".
             await(H::setInterviewPanel(12, QJsonArray{2}, 2, "IN_PERSON", "", "Room 4", "TECH", 60,
                                        false));
         }},
        {"submitInterviewScorecard", "PUT", "/interviews/12/scorecard/", "",
         obj({{"skills", 4}, {"recommendation", "HIRE"}, {"strengths", "s"}, {"concerns", "c"}}),
         object(),
         [] {
             // The object passed in already holds recommendation "old", while the separate
             // argument says HIRE. The expected body has HIRE, so the explicit arguments must be
             // written over the scores object. If the client merged them the other way round, the
             // stale value would win. The skills entry shows that other keys of the object survive
             // the merge.
             await(H::submitInterviewScorecard(
                 12, QJsonObject{{"skills", 4}, {"recommendation", "old"}}, "HIRE", "s", "c"));
         }},
        {"submitOnboarding empty password", "POST", "/employees/me/onboarding/", "",
         obj({{"phone", "98765"}}), object(),
         [] {
             // An empty password must not reach the wire. The expected body has phone alone, with
             // no password key, not even a blank one, so the server is not handed "" as a value to
             // store.
             await(H::submitOnboarding(QJsonObject{{"phone", "98765"}}, ""));
         }},
        {"fetchPendingOnboarding", "GET", "/employees/onboarding/pending/", "", kNoBody, list(),
         [] { await(H::fetchPendingOnboarding()); }},
        {"approveOnboarding", "POST", "/employees/5/onboarding/approve/", "", empty, object(),
         [] { await(H::approveOnboarding(5)); }},
        {"rejectOnboarding", "POST", "/employees/5/onboarding/reject/", "",
         obj({{"note", "PAN missing"}}), object(),
         [] { await(H::rejectOnboarding(5, "PAN missing")); }},
        {"fetchOffboarding", "GET", "/offboarding/", "", kNoBody, object(),
         [] { await(H::fetchOffboarding()); }},
        {"offboardEmployee", "POST", "/employees/5/offboard/", "",
         obj({{"status", "RESIGNED"},
              {"reason", "r"},
              {"notice_period_days", 30},
              {"notice_start_date", null}}),
         object(), [] { await(H::offboardEmployee(5, "RESIGNED", "r", 30, std::nullopt)); }},
        {"fetchExit", "GET", "/employees/5/exit/", "", kNoBody, object(),
         [] { await(H::fetchExit(5)); }},
        {"reviseExit", "POST", "/employees/5/exit/", "",
         obj({{"last_working_day", "2027-01-15"}, {"revision_type", "EXTEND"}, {"reason", "r"}}),
         object(), [] { await(H::reviseExit(5, "2027-01-15", "EXTEND", "r")); }},
    };
}

// Rows for salary structures, payroll runs, payslips and organisations. Three client calls share
// the path /payroll/preview/ and differ just in the query: month and year, the same plus employee,
// or employee with from and to. The organisation rows spell out /api/auth/ in full, while the
// payroll rows use short paths. deleteOrganisation is a DELETE that does carry a body, with
// reassign_to null when no target is given.
QList<Call> payrollCalls()
{
    // Flags and zeros need care in this list. generatePayroll with false expects just month and
    // year, and true, true adds regenerate and allow_incomplete_month. An incentive of 0 with a
    // blank label is still sent. In the breakup query, false is written out as
    // esi_applicable=false, and 20000 carries no decimal part while 8000.5 keeps its own. The
    // users row replies with users null and expects an empty list, so null has to be read as no
    // users.
    return {
        {"fetchSalaryStructures", "GET", "/salary-structures/", "employee=5", kNoBody, list(),
         [] { await(H::fetchSalaryStructures(5)); }},
        {"createSalaryStructure", "POST", "/salary-structures/", "",
         obj({{"employee", 5},
              {"basic", 20000},
              {"hra", 8000},
              {"dearness_allowance", null},
              {"conveyance_allowance", null},
              {"medical_allowance", null},
              {"lta", null},
              {"special_allowance", 1500.5},
              {"other_allowance", null},
              {"professional_tax", 200},
              {"income_tax", null},
              {"standard_pct", QJsonObject{{"hra", 40}}},
              {"extra_earnings", QJsonArray{}},
              {"extra_deductions", QJsonArray{}},
              {"effective_from", "2026-12-01"},
              {"pf_applicable", true},
              {"esi_applicable", false},
              {"payslip_format", "B"}}),
         object(),
         [] {
             // Fields left unset here are as much a part of the case as those set. Six amounts
             // with no value, among them lta and income_tax, are expected as null, so the key is
             // still present. The two extra lists default to empty arrays and esiApplicable to
             // false. A new default in this struct would alter the body even though the lambda
             // stays the same.
             H::SalaryStructureInput in;
             in.employeeId = 5;
             in.basic = 20000;
             in.hra = 8000;
             in.specialAllowance = 1500.5;
             in.professionalTax = 200;
             // This 40 sits inside the standard_pct object and is separate from the hra amount of
             // 8000 set above, although both use the key hra. The expected body has both, one
             // nested and one at the top level.
             in.standardPct = QJsonObject{{"hra", 40}};
             in.effectiveFrom = "2026-12-01";
             in.pfApplicable = true;
             in.payslipFormat = "B";
             await(H::createSalaryStructure(in));
         }},
        {"salaryBreakup", "GET", "/salary-structures/breakup/",
         "basic=20000&hra=8000.5&gross=40000&pf_applicable=true&esi_applicable=false", kNoBody,
         object(), [] { await(H::salaryBreakup(20000, 8000.5, 40000, true, false)); }},
        {"fetchPayrollPreview", "GET", "/payroll/preview/", "month=12&year=2026", kNoBody, object(),
         [] { await(H::fetchPayrollPreview(12, 2026)); }},
        {"fetchEmployeePayrollPreview", "GET", "/payroll/preview/", "month=12&year=2026&employee=5",
         kNoBody, object(), [] { await(H::fetchEmployeePayrollPreview(5, 12, 2026)); }},
        {"fetchSalaryForRange", "GET", "/payroll/preview/",
         "employee=5&from=2026-12-01&to=2026-12-15", kNoBody, object(),
         [] { await(H::fetchSalaryForRange(5, "2026-12-01", "2026-12-15")); }},
        {"generatePayroll normal", "POST", "/payroll/generate/", "",
         obj({{"month", 12}, {"year", 2026}}), object(),
         [] { await(H::generatePayroll(12, 2026, false)); }},
        {"generatePayroll again", "POST", "/payroll/generate/", "",
         obj({{"month", 12},
              {"year", 2026},
              {"regenerate", true},
              {"allow_incomplete_month", true}}),
         object(), [] { await(H::generatePayroll(12, 2026, true, true)); }},
        {"fetchPayslips", "GET", "/payslips/", "month=12&year=2026", kNoBody, list(),
         [] { await(H::fetchPayslips(12, 2026)); }},
        {"fetchMyPayslips", "GET", "/payslips/me/", "", kNoBody, list(),
         [] { await(H::fetchMyPayslips()); }},
        {"fetchPayslip", "GET", "/payslips/31/", "", kNoBody, object(),
         [] { await(H::fetchPayslip(31)); }},
        {"finalizePayslip", "POST", "/payslips/31/finalize/", "", empty, object(),
         [] { await(H::finalizePayslip(31)); }},
        {"bulkFinalizePayslips ids", "POST", "/payslips/bulk-finalize/", "",
         obj({{"ids", QJsonArray{31, 32}}}), object(),
         [] {
             // Ids win over the period: month 12 and year 2026 are passed as well, but the
             // expected body holds ids alone. The next row covers the other branch, where an empty
             // id list falls back to the period, and with no period given both month and year go
             // out as null.
             await(H::bulkFinalizePayslips({31, 32}, 12, 2026));
         }},
        {"bulkFinalizePayslips month", "POST", "/payslips/bulk-finalize/", "",
         obj({{"month", null}, {"year", null}}), object(),
         [] { await(H::bulkFinalizePayslips({})); }},
        {"setPayslipAdjustments", "POST", "/payslips/31/adjustments/", "",
         obj({{"arrear", 500}, {"arrear_label", "Nov"}, {"incentive", 0}, {"incentive_label", ""}}),
         object(), [] { await(H::setPayslipAdjustments(31, 500, "Nov", 0, "")); }},
        {"addPayslipDeduction", "POST", "/payslips/31/deductions/", "",
         obj({{"label", "Advance"}, {"amount", 1000}}), object(),
         [] { await(H::addPayslipDeduction(31, "Advance", 1000)); }},
        {"updatePayslipDeduction", "PATCH", "/payslips/31/deductions/4/", "",
         obj({{"label", "Advance"}, {"amount", 800}}), object(),
         [] { await(H::updatePayslipDeduction(31, 4, "Advance", 800)); }},
        {"deletePayslipDeduction", "DELETE", "/payslips/31/deductions/4/", "", kNoBody, nothing(),
         [] { await(H::deletePayslipDeduction(31, 4)); }},
        {"fetchOrganisations", "GET", "/api/auth/organisations/", "", kNoBody, list(),
         [] { await(H::fetchOrganisations()); }},
        {"createOrganisation", "POST", "/api/auth/organisations/", "", obj({{"name", "Norvane"}}),
         FakeBackend::json(201, QJsonObject{{"id", 2}}),
         [] { await(H::createOrganisation("Norvane")); }},
        {"updateOrganisation", "PATCH", "/api/auth/organisations/2/", "", obj({{"name", "N2"}}),
         object(), [] { await(H::updateOrganisation(2, "N2")); }},
        {"deleteOrganisation", "DELETE", "/api/auth/organisations/2/", "",
         obj({{"reassign_to", null}}), nothing(),
         [] { await(H::deleteOrganisation(2, std::nullopt)); }},
        {"fetchOrganisationUsers", "GET", "/api/auth/organisations/2/", "", kNoBody,
         FakeBackend::json(200, QJsonObject{{"users", null}}),
         [] { QVERIFY(await(H::fetchOrganisationUsers(2)).isEmpty()); }},
        {"setUserOrganisation", "PATCH", "/api/auth/users/8/organisation/", "",
         obj({{"organisation", 2}}), object(), [] { await(H::setUserOrganisation(8, 2)); }},
    };
}

// Rows for employees, the organisation chart, departments, designations, sub-roles and documents.
// The corrections list breaks the usual rule for blank filters: fetchDocumentCorrections("")
// expects status= in the query, so the parameter is sent empty and must not be dropped as
// fetchDashboard drops its date.
QList<Call> employeeCalls()
{
    // Decision words differ between families, so they cannot be shared blindly.
    // decideDocumentCorrection with false expects action "reject" in lower case along with a note,
    // whereas the leave rows expect decision "REJECTED" with remarks. Clearing a manager is
    // expressed as reporting_manager null; leaving the key out would not say the same thing.
    // createDepartment gets a 201 reply with an id instead of the plain object() reply.
    return {
        {"fetchEmployees", "GET", "/employees/", "", kNoBody, list(),
         [] { await(H::fetchEmployees()); }},
        {"fetchEmployee", "GET", "/employees/5/", "", kNoBody, object(),
         [] { await(H::fetchEmployee(5)); }},
        {"updateEmployee", "PUT", "/employees/5/", "", obj({{"phone", "98765"}}), object(),
         [] {
             // As with updateAttendance, the object goes out as given, but by PUT. One key in
             // means one key out, so the row fixes that the client does not fill in the rest of
             // the employee.
             await(H::updateEmployee(5, QJsonObject{{"phone", "98765"}}));
         }},
        {"fetchTeamMembers", "GET", "/employees/team/", "", kNoBody, list(),
         [] { await(H::fetchTeamMembers()); }},
        {"fetchOrgChart", "GET", "/org-chart/", "", kNoBody, object(),
         [] { await(H::fetchOrgChart()); }},
        {"fetchHrmsRoles", "GET", "/org-chart/hrms-roles/", "", kNoBody, list(),
         [] { await(H::fetchHrmsRoles()); }},
        {"setHrmsRole", "POST", "/org-chart/set-hrms-role/", "", obj({{"user", 8}, {"role", "HR"}}),
         object(), [] { await(H::setHrmsRole(8, QString("HR"))); }},
        {"setReportingManager none", "POST", "/org-chart/set-manager/", "",
         obj({{"employee", 5}, {"reporting_manager", null}}), object(),
         [] { await(H::setReportingManager(5, std::nullopt)); }},
        {"fetchDepartments", "GET", "/departments/", "", kNoBody, list(),
         [] { await(H::fetchDepartments()); }},
        {"createDepartment", "POST", "/departments/", "", obj({{"name", "Sales"}, {"code", "SAL"}}),
         FakeBackend::json(201, QJsonObject{{"id", 3}}),
         [] { await(H::createDepartment("Sales", "SAL")); }},
        {"deleteDepartment", "DELETE", "/departments/3/", "", kNoBody, nothing(),
         [] { await(H::deleteDepartment(3)); }},
        {"fetchDesignations", "GET", "/designations/", "", kNoBody, list(),
         [] { await(H::fetchDesignations()); }},
        {"createDesignation", "POST", "/designations/", "",
         obj({{"name", "Lead"}, {"department", 3}}), object(),
         [] { await(H::createDesignation("Lead", 3)); }},
        {"deleteDesignation", "DELETE", "/designations/4/", "", kNoBody, nothing(),
         [] { await(H::deleteDesignation(4)); }},
        {"fetchSubRoles", "GET", "/sub-roles/", "", kNoBody, list(),
         [] { await(H::fetchSubRoles()); }},
        {"createSubRole", "POST", "/sub-roles/", "", obj({{"name", "Recruiter"}}), object(),
         [] { await(H::createSubRole("Recruiter")); }},
        {"fetchMyDocuments", "GET", "/employee-documents/mine/", "", kNoBody, object(),
         [] { await(H::fetchMyDocuments()); }},
        {"fetchDocumentRoster", "GET", "/employee-documents/employees/", "", kNoBody, object(),
         [] { await(H::fetchDocumentRoster()); }},
        {"fetchEmployeeDocuments", "GET", "/employee-documents/employees/5/", "", kNoBody, object(),
         [] { await(H::fetchEmployeeDocuments(5)); }},
        {"deleteEmployeeDocument", "DELETE", "/employee-documents/21/", "", kNoBody, nothing(),
         [] { await(H::deleteEmployeeDocument(21)); }},
        {"fetchDocumentCorrections empty status", "GET", "/employee-documents/corrections/",
         "status=", kNoBody, list(), [] { await(H::fetchDocumentCorrections("")); }},
        {"decideDocumentCorrection", "POST", "/employee-documents/corrections/6/decide/", "",
         obj({{"action", "reject"}, {"note", "blurred"}}), object(),
         [] { await(H::decideDocumentCorrection(6, false, "blurred")); }},
        {"cancelDocumentCorrection", "POST", "/employee-documents/corrections/6/cancel/", "", empty,
         object(), [] { await(H::cancelDocumentCorrection(6)); }},
        {"fetchCompanyDocuments", "GET", "/documents/", "", kNoBody, list(),
         [] { await(H::fetchCompanyDocuments()); }},
        {"deleteCompanyDocument", "DELETE", "/documents/2/", "", kNoBody, nothing(),
         [] { await(H::deleteCompanyDocument(2)); }},
    };
}

// Rows for review cycles, KRA templates and assignments, goals, reviews and PIPs. An optional
// cycle that is not given leaves the query empty, as for fetchMyKra and fetchMyGoals.
// deleteKraAssignment names its target by employee and cycle in the query, because its path has no
// id. Setting a self rating and setting a manager rating go to the same goal address and differ
// just in the single key of the body.
QList<Call> performanceCalls()
{
    // Empty arrays are sent, not dropped: saveKraAssignment, addPipCheckIn with its items argument
    // left out, and closePip each expect the key with []. Blank texts stay too, such as remark ""
    // in updateKpiActual. The KPI value is text, so "92%" travels with its percent sign.
    return {
        {"fetchPerformanceCycles", "GET", "/performance-cycles/", "", kNoBody, list(),
         [] { await(H::fetchPerformanceCycles()); }},
        {"createPerformanceCycle", "POST", "/performance-cycles/", "",
         obj({{"name", "H2"}, {"start_date", "2026-07-01"}, {"end_date", "2026-12-31"}}), object(),
         [] { await(H::createPerformanceCycle("H2", "2026-07-01", "2026-12-31")); }},
        {"fetchKraTemplates", "GET", "/kra-templates/", "", kNoBody, list(),
         [] { await(H::fetchKraTemplates()); }},
        {"saveKraTemplate new", "POST", "/kra-templates/", "",
         obj({{"scope", "ORG"},
              {"department", null},
              {"designation", null},
              {"name", "Base"},
              {"kras", QJsonArray{}}}),
         object(),
         [] {
             // The first argument decides between create and update. Without an id the client must
             // POST to /kra-templates/; the next row passes 7 and expects PUT to /kra-templates/7/
             // with the same set of keys. Department and designation are null when absent, so both
             // requests always name the scope in full.
             await(H::saveKraTemplate(std::nullopt, "ORG", std::nullopt, std::nullopt, "Base",
                                      QJsonArray{}));
         }},
        {"saveKraTemplate existing", "PUT", "/kra-templates/7/", "",
         obj({{"scope", "DEPT"},
              {"department", 3},
              {"designation", null},
              {"name", "Base"},
              {"kras", QJsonArray{}}}),
         object(),
         [] { await(H::saveKraTemplate(7, "DEPT", 3, std::nullopt, "Base", QJsonArray{})); }},
        {"deleteKraTemplate", "DELETE", "/kra-templates/7/", "", kNoBody, nothing(),
         [] { await(H::deleteKraTemplate(7)); }},
        {"fetchKraAssignStatus", "GET", "/kra/assign/status/", "cycle=2&department=3", kNoBody,
         object(), [] { await(H::fetchKraAssignStatus(2, 3)); }},
        {"fetchKraAssignment", "GET", "/kra/assign/", "employee=5&cycle=2&template=7", kNoBody,
         object(), [] { await(H::fetchKraAssignment(5, 2, 7)); }},
        {"saveKraAssignment", "POST", "/kra/assign/", "",
         obj({{"employee", 5}, {"cycle", 2}, {"kras", QJsonArray{}}}), object(),
         [] { await(H::saveKraAssignment(5, 2, QJsonArray{})); }},
        {"deleteKraAssignment", "DELETE", "/kra/assign/", "employee=5&cycle=2", kNoBody, nothing(),
         [] { await(H::deleteKraAssignment(5, 2)); }},
        {"fetchMyKra no cycle", "GET", "/kra/me/", "", kNoBody, object(),
         [] { await(H::fetchMyKra()); }},
        {"updateKpiActual", "PUT", "/kra/kpi/14/", "", obj({{"actual", "92%"}, {"remark", ""}}),
         object(), [] { await(H::updateKpiActual(14, "92%", "")); }},
        {"fetchMyGoals no cycle", "GET", "/goals/me/", "", kNoBody, list(),
         [] { await(H::fetchMyGoals()); }},
        {"createGoal", "POST", "/goals/me/", "",
         obj({{"cycle", 2}, {"title", "Ship"}, {"description", ""}, {"weight", 30}}), object(),
         [] { await(H::createGoal(2, "Ship", "", 30)); }},
        {"fetchTeamGoals", "GET", "/goals/team/", "employee=5&cycle=2", kNoBody, list(),
         [] { await(H::fetchTeamGoals(5, 2)); }},
        {"createTeamGoal", "POST", "/goals/team/", "",
         obj({{"employee", 5}, {"cycle", 2}, {"title", "T"}, {"description", "d"}, {"weight", 20}}),
         object(), [] { await(H::createTeamGoal(5, 2, "T", "d", 20)); }},
        {"setSelfRating", "PUT", "/goals/9/", "", obj({{"self_rating", 4}}), object(),
         [] { await(H::setSelfRating(9, 4)); }},
        {"setManagerRating", "PUT", "/goals/9/", "", obj({{"manager_rating", 3}}), object(),
         [] { await(H::setManagerRating(9, 3)); }},
        {"fetchMyReviews", "GET", "/performance-reviews/me/", "", kNoBody, list(),
         [] { await(H::fetchMyReviews()); }},
        {"fetchReviewsFor", "GET", "/performance-reviews/", "employee=5", kNoBody, list(),
         [] { await(H::fetchReviewsFor(5)); }},
        {"createReview", "POST", "/performance-reviews/", "", obj({{"employee", 5}, {"cycle", 2}}),
         object(), [] { await(H::createReview(5, 2)); }},
        {"updateReview", "PUT", "/performance-reviews/4/", "",
         obj({{"overall_rating", 4}, {"strengths", "s"}, {"improvement_areas", "i"}}), object(),
         [] { await(H::updateReview(4, 4, "s", "i")); }},
        {"submitReview", "POST", "/performance-reviews/4/submit/", "", empty, object(),
         [] { await(H::submitReview(4)); }},
        {"acknowledgeReview", "POST", "/performance-reviews/4/acknowledge/", "", empty, object(),
         [] { await(H::acknowledgeReview(4)); }},
        {"fetchPips", "GET", "/pips/", "", kNoBody, object(), [] { await(H::fetchPips()); }},
        {"fetchMyPips", "GET", "/pips/me/", "", kNoBody, object(), [] { await(H::fetchMyPips()); }},
        {"fetchPip", "GET", "/pips/3/", "", kNoBody, object(), [] { await(H::fetchPip(3)); }},
        {"createPip", "POST", "/pips/", "", obj({{"employee", 5}}), object(),
         [] {
             // The PIP fields come from the caller as a ready object and are expected untouched.
             // The same holds for updatePip below, which differs in the method and in having the
             // id 3 in its path.
             await(H::createPip(QJsonObject{{"employee", 5}}));
         }},
        {"updatePip", "PUT", "/pips/3/", "", obj({{"goal", "g"}}), object(),
         [] {
             await(H::updatePip(3, QJsonObject{{"goal", "g"}}));
         }},
        {"issuePip", "POST", "/pips/3/issue/", "", empty, object(), [] { await(H::issuePip(3)); }},
        {"addPipCheckIn no items", "POST", "/pips/3/check-ins/", "",
         obj({{"note", "week 1"}, {"items", QJsonArray{}}}), object(),
         [] { await(H::addPipCheckIn(3, "week 1")); }},
        {"acknowledgePip", "POST", "/pips/3/acknowledge/", "", obj({{"comment", "ok"}}), object(),
         [] { await(H::acknowledgePip(3, "ok")); }},
        {"extendPip", "POST", "/pips/3/extend/", "",
         obj({{"end_date", "2027-01-31"}, {"reason", "r"}}), object(),
         [] { await(H::extendPip(3, "2027-01-31", "r")); }},
        {"closePip", "POST", "/pips/3/close/", "",
         obj({{"outcome", "PASSED"}, {"remarks", ""}, {"items", QJsonArray{}}}), object(),
         [] { await(H::closePip(3, "PASSED", "", QJsonArray{})); }},
        {"deletePip", "DELETE", "/pips/3/", "", kNoBody, nothing(), [] { await(H::deletePip(3)); }},
    };
}

// Rows for reimbursements, assets, incidents, asset requests and asset policies. An approved
// amount counts only with an approval: decideReimbursement is given 900 in both of its rows, but
// the rejected one expects no approved_amount. Here the decision is passed as a word, not a bool.
// markReimbursementPaid with a blank last argument expects no key for it.
QList<Call> claimAndAssetCalls()
{
    // Asset requests treat an absent asset differently from most optionals in this file:
    // createAssetRequest with std::nullopt expects no asset key instead of null.
    // decideAssetRequest keeps blank remarks but drops its three trailing blank texts, leaving
    // decision, remarks and asset 4.
    return {
        {"fetchMyReimbursements", "GET", "/reimbursements/", "", kNoBody, list(),
         [] { await(H::fetchMyReimbursements()); }},
        {"fetchAllReimbursements", "GET", "/reimbursements/all/", "", kNoBody, list(),
         [] { await(H::fetchAllReimbursements()); }},
        {"fetchReimbursementApprovalQueue", "GET", "/reimbursements/approval-queue/", "", kNoBody,
         list(), [] { await(H::fetchReimbursementApprovalQueue()); }},
        {"fetchReimbursementMeetings", "GET", "/reimbursements/meetings/", "", kNoBody, list(),
         [] { await(H::fetchReimbursementMeetings()); }},
        {"fetchReimbursementPolicy", "GET", "/reimbursements/policy/", "", kNoBody, list(),
         [] { await(H::fetchReimbursementPolicy()); }},
        {"saveReimbursementPolicy", "PUT", "/reimbursements/policy/", "",
         obj({{"policies", QJsonArray{QJsonObject{{"category", "TRAVEL"}}}}}), list(),
         [] {
             // The client wraps the bare array under the key policies before sending it. The reply
             // in this row is a list although the request is a PUT, so the call has to accept an
             // array in answer to a save.
             await(H::saveReimbursementPolicy(QJsonArray{QJsonObject{{"category", "TRAVEL"}}}));
         }},
        {"submitReimbursement", "POST", "/reimbursements/5/submit/", "", empty, object(),
         [] { await(H::submitReimbursement(5)); }},
        {"cancelReimbursement", "POST", "/reimbursements/5/cancel/", "", empty, object(),
         [] { await(H::cancelReimbursement(5)); }},
        {"decideReimbursement rejected with amount", "POST", "/reimbursements/5/decide/", "",
         obj({{"decision", "REJECTED"}, {"remarks", "no bill"}}), object(),
         [] { await(H::decideReimbursement(5, "REJECTED", "no bill", 900)); }},
        {"decideReimbursement approved", "POST", "/reimbursements/5/decide/", "",
         obj({{"decision", "APPROVED"}, {"approved_amount", 900}, {"remarks", ""}}), object(),
         [] { await(H::decideReimbursement(5, "APPROVED", "", 900)); }},
        {"updateReimbursementAmount", "POST", "/reimbursements/5/amount/", "",
         obj({{"approved_amount", 750.5}, {"remarks", "cap"}}), object(),
         [] { await(H::updateReimbursementAmount(5, 750.5, "cap")); }},
        {"markReimbursementPaid", "POST", "/reimbursements/5/mark-paid/", "",
         obj({{"payment_reference", "UTR1"}, {"payment_date", "2026-12-18"}}), object(),
         [] { await(H::markReimbursementPaid(5, "UTR1", "2026-12-18", "")); }},
        {"markReimbursementsPaid", "POST", "/reimbursements/mark-paid-bulk/", "",
         obj({{"claims", QJsonArray{5, 6}}, {"payment_date", "2026-12-18"}}), object(),
         [] {
             // The claim ids travel in one request under claims. The two arguments map to two
             // keys, and no payment_reference is expected, unlike in the single-claim row above.
             await(H::markReimbursementsPaid(QJsonArray{5, 6}, "2026-12-18"));
         }},
        {"fetchAssets", "GET", "/assets/", "status=IN_STOCK", kNoBody, list(),
         [] { await(H::fetchAssets("IN_STOCK")); }},
        {"fetchAsset", "GET", "/assets/4/", "", kNoBody, object(), [] { await(H::fetchAsset(4)); }},
        {"createAsset without photos", "POST", "/assets/", "", obj({{"name", "Laptop"}}), object(),
         [] {
             // The empty second argument is the photo list. With no photos the expected body is
             // the JSON object as given, with no key to mark their absence.
             await(H::createAsset(QJsonObject{{"name", "Laptop"}}, {}));
         }},
        {"updateAsset removing photos", "PUT", "/assets/4/", "",
         obj({{"name", "Laptop"}, {"remove_photos", QJsonArray{4, 9}}}), object(),
         [] {
             // Ids of photos to remove are folded into the asset fields: the list {4, 9} becomes
             // remove_photos beside name. The first 4 is the asset's own id and goes into the
             // path, so the two uses of 4 here are unrelated.
             await(H::updateAsset(4, QJsonObject{{"name", "Laptop"}}, {}, {4, 9}));
         }},
        {"deleteAsset", "DELETE", "/assets/4/", "", kNoBody, nothing(),
         [] { await(H::deleteAsset(4)); }},
        {"routeReturnedAsset blank vendor", "POST", "/assets/4/route/", "",
         obj({{"status", "IN_STOCK"}, {"condition", "GOOD"}, {"notes", "fine"}}), object(),
         [] { await(H::routeReturnedAsset(4, "IN_STOCK", "GOOD", " fine ", "  ", "98765", "")); }},
        {"routeReturnedAsset repair", "POST", "/assets/4/route/", "",
         obj({{"status", "IN_REPAIR"},
              {"condition", "DAMAGED"},
              {"repair_vendor", "FixIt"},
              {"repair_contact", ""},
              {"repair_expected_return", "2027-01-05"}}),
         object(),
         [] {
             // The vendor decides whether repair details are sent. " FixIt " is trimmed to FixIt,
             // and then the contact goes out even though it is a null QString, as "", together
             // with the return date. In the row above, the vendor is two spaces, which trims to
             // nothing, so the contact 98765 is dropped with it. Notes are trimmed as well: " fine
             // " becomes fine, and blank notes give no key.
             await(H::routeReturnedAsset(4, "IN_REPAIR", "DAMAGED", "", " FixIt ", QString(),
                                         "2027-01-05"));
         }},
        {"createAssetIncident", "POST", "/asset-incidents/", "", obj({{"asset", 4}}), object(),
         [] {
             await(H::createAssetIncident(QJsonObject{{"asset", 4}}));
         }},
        {"deleteAssetIncident", "DELETE", "/asset-incidents/2/", "", kNoBody, nothing(),
         [] { await(H::deleteAssetIncident(2)); }},
        {"fetchMyAssetRequests", "GET", "/asset-requests/", "", kNoBody, object(),
         [] { await(H::fetchMyAssetRequests()); }},
        {"createAssetRequest", "POST", "/asset-requests/", "",
         obj({{"request_type", "NEW"}, {"category", "LAPTOP"}, {"reason", "joining"}}), object(),
         [] { await(H::createAssetRequest("NEW", "LAPTOP", std::nullopt, "joining")); }},
        {"cancelAssetRequest", "POST", "/asset-requests/3/cancel/", "", empty, object(),
         [] { await(H::cancelAssetRequest(3)); }},
        {"fetchAssetRequestQueue", "GET", "/asset-requests/queue/", "status=PENDING", kNoBody,
         list(), [] { await(H::fetchAssetRequestQueue("PENDING")); }},
        {"decideAssetRequest", "POST", "/asset-requests/3/decide/", "",
         obj({{"decision", "APPROVED"}, {"remarks", ""}, {"asset", 4}}), object(),
         [] { await(H::decideAssetRequest(3, true, "", 4, "", "", "")); }},
        {"fetchEmployeeAssetRecord", "GET", "/employees/5/asset-record/", "", kNoBody, object(),
         [] { await(H::fetchEmployeeAssetRecord(5)); }},
        {"fetchAssetPolicies", "GET", "/asset-policies/", "", kNoBody, list(),
         [] { await(H::fetchAssetPolicies()); }},
        {"deleteAssetPolicy", "DELETE", "/asset-policies/2/", "", kNoBody, nothing(),
         [] { await(H::deleteAssetPolicy(2)); }},
    };
}

// Rows for training programs, training reports and learning material. Absent values again go two
// ways: markTrainingAttendance without a day expects marks alone, while sendTrainingFeedback
// without a trainer rating expects trainer_rating as null.
QList<Call> trainingCalls()
{
    // In the learning material row, the program is passed as the number 3 but expected as the text
    // "3". Changing it to a JSON number would change the request. Its blank description is still
    // sent, and the empty last argument adds no key.
    return {
        {"fetchTrainingPrograms", "GET", "/training/programs/", "", kNoBody, object(),
         [] { await(H::fetchTrainingPrograms()); }},
        {"fetchTrainingProgram", "GET", "/training/programs/3/", "", kNoBody, object(),
         [] { await(H::fetchTrainingProgram(3)); }},
        {"createTrainingProgram", "POST", "/training/programs/", "", obj({{"title", "Safety"}}),
         object(),
         [] {
             await(H::createTrainingProgram(QJsonObject{{"title", "Safety"}}));
         }},
        {"updateTrainingProgram", "PUT", "/training/programs/3/", "", obj({{"title", "S2"}}),
         object(),
         [] {
             await(H::updateTrainingProgram(3, QJsonObject{{"title", "S2"}}));
         }},
        {"deleteTrainingProgram", "DELETE", "/training/programs/3/", "", kNoBody, nothing(),
         [] { await(H::deleteTrainingProgram(3)); }},
        {"cancelTrainingProgram", "POST", "/training/programs/3/cancel/", "",
         obj({{"reason", "Trainer ill"}}), object(),
         [] { await(H::cancelTrainingProgram(3, "Trainer ill")); }},
        {"rescheduleTrainingProgram", "POST", "/training/programs/3/reschedule/", "",
         obj({{"start_at", "2026-12-21T10:00"},
              {"end_at", "2026-12-21T12:00"},
              {"day_times", QJsonArray{}},
              {"reason", "r"}}),
         object(),
         [] {
             // The empty array for day_times is still expected in the body as []. The two
             // timestamps go out as the text given, with no seconds or time zone added.
             await(H::rescheduleTrainingProgram(3, "2026-12-21T10:00", "2026-12-21T12:00",
                                                QJsonArray{}, "r"));
         }},
        {"markTrainingAttendance no day", "POST", "/training/programs/3/attendance/", "",
         obj({{"marks", QJsonArray{}}}), object(),
         [] { await(H::markTrainingAttendance(3, QJsonArray{})); }},
        {"checkInTraining", "POST", "/training/programs/3/check-in/", "", empty, object(),
         [] { await(H::checkInTraining(3)); }},
        {"sendTrainingFeedback no trainer rating", "POST", "/training/programs/3/feedback/", "",
         obj({{"rating", 5}, {"trainer_rating", null}, {"comments", "good"}}), object(),
         [] { await(H::sendTrainingFeedback(3, 5, std::nullopt, "good")); }},
        {"fetchTrainingReports", "GET", "/training/reports/", "", kNoBody, object(),
         [] { await(H::fetchTrainingReports()); }},
        {"deleteTrainingReport", "DELETE", "/training/reports/6/", "", kNoBody, nothing(),
         [] { await(H::deleteTrainingReport(6)); }},
        {"fetchLearningMaterial", "GET", "/learning-material/", "", kNoBody, object(),
         [] { await(H::fetchLearningMaterial()); }},
        {"addLearningMaterial link only", "POST", "/learning-material/", "",
         obj({{"title", "Guide"},
              {"description", ""},
              {"category", "HR"},
              {"link", "https://x.in/g"},
              {"program", "3"}}),
         object(),
         [] { await(H::addLearningMaterial("Guide", "", "HR", "https://x.in/g", 3, {})); }},
        {"deleteLearningMaterial", "DELETE", "/learning-material/8/", "", kNoBody, nothing(),
         [] { await(H::deleteLearningMaterial(8)); }},
    };
}

} // namespace

// What every JSON operation of the HRMS client puts on the wire, family by family.
class TstHrmsServiceTables : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;

    // Runs a single row, not the whole list. It is called once for each registered row, with a
    // freshly built list from which one entry is used.
    void run(const QList<Call> &calls)
    {
        // Reads the column named index, of type int, for the current row, so addRows has to
        // register a column with that name and type. The number refers to a list built earlier by
        // the _data slot. It fits this one because both come from the same builder with the same
        // order and length.
        QFETCH(int, index);
        // Dereferences the backend, which is valid here because init has run before the row. at()
        // requires an index inside the list, which holds as long as both slots of a pair use the
        // same builder.
        check(*m_backend, calls.at(index));
    }

private slots:
    // Qt Test calls this before each data row, not once per slot, so each row gets its own backend
    // and session. The _data slots run before it, at a time when m_backend is null. Builders must
    // therefore not depend on a live backend, and the canned replies they use come from free or
    // static functions.
    void init()
    {
        m_backend = std::make_unique<FakeBackend>();
        // Needs the backend made on the line above. The calls in the tables are static and take no
        // backend argument, so nothing in a row can set up the session for itself.
        startSession(*m_backend);
    }
    // Runs after each row, including one that failed, so the old backend is destroyed before init
    // makes the next one and two never exist side by side.
    void cleanup() { m_backend.reset(); }

    // Qt Test pairs the slots by name: X_data supplies the rows for X and is not run as a test
    // itself. Both halves must name the same builder, or the indexes would point into a different
    // list. To add a family, write a builder and such a pair; to add a case, a new row in a
    // builder is enough.
    void homeAndAttendance_data() { addRows(homeCalls()); }
    void homeAndAttendance() { run(homeCalls()); }
    void leave_data() { addRows(leaveCalls()); }
    void leave() { run(leaveCalls()); }
    void recruitment_data() { addRows(recruitmentCalls()); }
    void recruitment() { run(recruitmentCalls()); }
    void payroll_data() { addRows(payrollCalls()); }
    void payroll() { run(payrollCalls()); }
    void employeesAndDocuments_data() { addRows(employeeCalls()); }
    void employeesAndDocuments() { run(employeeCalls()); }
    void performance_data() { addRows(performanceCalls()); }
    void performance() { run(performanceCalls()); }
    void claimsAndAssets_data() { addRows(claimAndAssetCalls()); }
    void claimsAndAssets() { run(claimAndAssetCalls()); }
    void training_data() { addRows(trainingCalls()); }
    void training() { run(trainingCalls()); }

    // Covers an address that the client hands out instead of requesting, so there is no Call row
    // and no _data slot for it. init still runs first, which gives the session and the base
    // address used below.
    void pipLetterAddress()
    {
        // The expected address is absolute: the base address of this row's backend, then the full
        // /api/hrms/ prefix, the id and the file name. Comparing with baseUrl() ties the result to
        // the current session's server, so a fixed host in the client would fail here.
        QCOMPARE(HrmsService::pipLetterUrl(3),
                 m_backend->baseUrl() + QStringLiteral("/api/hrms/pips/3/letter.pdf"));
    }
};

// Registers the class with the test harness and has to follow its definition. Since the Q_OBJECT
// class is defined in a .cpp file, the generated .moc file is included at the very end, where the
// full class is already known; without it the meta-object code for the slots would not be linked
// in.
NORVANE_TEST(TstHrmsServiceTables)

#include "tst_hrms_service_tables.moc"
