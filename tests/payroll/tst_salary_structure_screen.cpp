/*
 * Opens the salary structure screen in a test window against a fake backend and checks the texts
 * it shows, the requests it sends and the route it opens. init() sets default replies for
 * employees, organisations and histories; a test then stores its grants, replaces replies where it
 * needs others, and calls open(). From there it acts through pick(), clicks or emitted drop-down
 * signals, and waits for a condition before it asserts, because replies arrive through the event
 * loop. The tests share the fake backend, the window fixture and the fake secure store, so grants
 * go in before the screen is opened.
 */
#include "core/widgets/error_retry_block.h"
#include "core/net/net.h"
#include "core/widgets/loaded_state.h"
#include "support/fake_backend.h"
#include "support/fake_secure_store.h"
#include "support/loaded_state_phases.h"
#include "support/norvane_test.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "core/session/token_storage.h"
#include "core/widgets/searchable_dropdown.h"
#include "features/payroll/payroll_routes.h"
#include "features/payroll/screens/salary_structure_screen.h"

#include <QJsonArray>
#include <QScopeGuard>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace norvane::test;

namespace {

// These paths serve both to register a reply and to count the recorded requests, so a changed
// endpoint has to be changed here for both uses to stay in step.
const QString kEmployees = QStringLiteral("/api/hrms/employees/");
const QString kMe = QStringLiteral("/api/hrms/employees/me/");
const QString kOrgs = QStringLiteral("/api/auth/organisations/");
const QString kStructures = QStringLiteral("/api/hrms/salary-structures/");

QJsonObject screenEmployee(qint64 id, const QString &name, const QJsonValue &org,
                           const QString &orgName, const QJsonValue &user,
                           const QString &format = {})
{
    return QJsonObject{{"id", id},
                       {"full_name", name},
                       {"username", name.section(' ', 0, 0).toLower() + "@firm.in"},
                       {"employee_code", QStringLiteral("E%1").arg(id)},
                       {"designation_name", "Analyst"},
                       {"organisation", org},
                       {"organisation_name", orgName},
                       {"payslip_format", format},
                       {"user", user}};
}

// One salary version whose figures agree with each other: gross less deductions is the net. A net
// of 45000 gives basic 22500, gross 47000, deductions 2000 and an annual figure of 540000. Tests
// compare whole objects built here, so equal arguments must give equal objects.
QJsonObject screenVersion(const QString &from, double net)
{
    return QJsonObject{{"effective_from", from}, {"basic", net / 2},   {"net_pay", net},
                       {"gross", net + 2000},    {"total_deductions", 2000},
                       {"annual_ctc", net * 12}};
}

// The order matters: a test replaces index 0 (Asha) to show her moved, and index 1 (Ravi) is the
// answer for the signed-in person's own profile. The user ids 511 and 512 reappear in the PATCH
// paths. Omar has neither organisation nor login, and the default history reply for him is empty.
const QJsonArray kScreenEmployees{
    screenEmployee(11, "Asha Rao", 1, "Brevanta Capital Pvt Ltd", 511, "BREVANTA"),
    screenEmployee(12, "Ravi Menon", 2, "Quellmar Consultancy", 512, "QUELLMAR"),
    screenEmployee(13, "Omar Shah", QJsonValue::Null, "", QJsonValue::Null)};

} // namespace

// The salary structure screen against the fake backend: grants, employee choice, history,
// the form route and the organisation moves.
class TstSalaryStructureScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    // Declared after the backend, so member destruction also takes the window down first, in the
    // order cleanup() uses.
    std::unique_ptr<WindowFixture> m_fx;

    // Writes the grants as stored text: the superuser flag as "true" or "false", the codes as a
    // compact JSON list. Each test calls this before open(), so the screen starts with the grants
    // already in place.
    void grant(bool superUser, const QStringList &codes)
    {
        // A reference, so that the writes land in the shared fake store and not in a local copy.
        auto &values = fakeSecureStore().values;
        values[TokenStorage::kIsSuperuser] = superUser ? "true" : "false";
        values[TokenStorage::kPermissions] = QString::fromUtf8(
            QJsonDocument(QJsonArray::fromStringList(codes)).toJson(QJsonDocument::Compact));
    }

    // Returns null when the window does not open, the screen is not pushed or its lists do not
    // finish loading in time; callers check the pointer with QVERIFY before using it.
    SalaryStructureScreen *open()
    {
        m_fx = std::make_unique<WindowFixture>();
        if (!m_fx->open({1200, 900}, [](Navigator &n) { registerSalaryStructureRoutes(n); }))
            return nullptr;
        // The form's route leads to a blank page here: the tests look at the route reached and the
        // arguments handed over, not at the form itself.
        m_fx->addBlankRoute(payroll_routes::salaryStructureForm());
        auto *screen = m_fx->push<SalaryStructureScreen>(payroll_routes::salaryStructure());
        if (!screen)
            return nullptr;
        // Waits for loading to end, not for it to succeed, so a test with a failing organisation
        // list still gets its screen. The organisation flag is left out for a user who cannot view
        // others, whose screen shows just the own history.
        const bool ready = waitUntil([screen] {
            return !screen->isLoadingEmployees() &&
                   (!screen->canView() || !screen->isLoadingOrganisations());
        });
        return ready ? screen : nullptr;
    }

    void pick(SalaryStructureScreen *screen, qint64 id)
    {
        // Emits the drop-down's signal directly instead of working its popup. It does not wait for
        // the history, so the caller has to wait for the state it expects, or hold the reply to
        // look at the time in between.
        emit child<SearchableDropdown>(screen, "structureEmployeeField")->changed(QVariant(id));
    }

    // One button serves both cases and its text tells them apart: "Revise" when the employee has a
    // history, "Add" when the loaded history is empty. A missing or hidden button counts as not
    // offered, which makes this fit for polling with waitUntil.
    static bool addOffered(SalaryStructureScreen *screen, const QString &text)
    {
        auto *add = findChildWidget<QPushButton>(screen, "structureAdd");
        return add && add->isVisible() && add->text() == text;
    }

private slots:
    void init()
    {
        // The backend is made anew for each test, so replaced replies, held requests and request
        // counts do not carry over. Tests may call on() again for the same method and path to put
        // another reply in place of a default set here.
        m_backend = signedInBackend();
        m_backend->on("GET", kEmployees, FakeBackend::json(200, kScreenEmployees));
        m_backend->on("GET", kOrgs,
                      FakeBackend::json(200, QJsonArray{
                                                 QJsonObject{{"id", 1}, {"name", "Brevanta Capital Pvt Ltd"}},
                                                 QJsonObject{{"id", 2}, {"name", "Quellmar Consultancy"}}}));
        // The reply depends on the employee in the query. Asha gets two versions with the newest
        // first, and the revise test expects that first one as the prefill; Ravi gets one.
        m_backend->on("GET", kStructures, [](const RecordedRequest &r) {
            const QString who = r.query.queryItemValue("employee");
            if (who == QLatin1String("11"))
                return FakeBackend::json(200, QJsonArray{screenVersion("2025-04-01", 45000),
                                                         screenVersion("2024-04-01", 40000)});
            if (who == QLatin1String("12"))
                return FakeBackend::json(200, QJsonArray{screenVersion("2025-01-01", 30000)});
            // Anyone else gets a successful empty list, which the screen must read as "no salary
            // yet" and not as a failure.
            return FakeBackend::json(200, QJsonArray{});
        });
    }
    void cleanup()
    {
        // The window goes before the backend, so no screen is left running after the backend it
        // talks to is gone.
        m_fx.reset();
        m_backend.reset();
    }

    // Changing the employee must drop the old rows at once, not when the new reply comes. Holding
    // the second reply keeps the screen in that middle state long enough to check it.
    void anotherEmployeeClearsTheHistoryAndReviseWaitsForIt()
    {
        grant(false, {"hrms_salary_structure_edit"});
        auto *screen = open();
        QVERIFY(screen);
        QVERIFY(showsText(screen, "Pick an employee"));
        pick(screen, 11);
        QVERIFY(waitUntil([&] { return addOffered(screen, "Revise"); }));
        QCOMPARE(screen->structures().size(), 2);
        QVERIFY(showsText(screen, "REVISION", TextMatch::Exact));
        QVERIFY(showsText(screen, "₹45,000", TextMatch::Exact));

        // Ravi's history is held back: Asha's is gone at once and nothing can be revised.
        auto forRavi = [](const RecordedRequest &r) {
            return r.query.queryItemValue("employee") == QLatin1String("12");
        };
        // Set after Asha's history has arrived, and limited to employee 12, so that just Ravi's
        // request stays open.
        m_backend->hold("GET", kStructures, forRavi);
        pick(screen, 12);
        // Makes sure the request is under way, so the checks below see the loading state.
        QVERIFY(m_backend->waitForHeld("GET", kStructures, 1));
        QVERIFY(screen->structures().isEmpty());
        QVERIFY(!screen->historyReady());
        QVERIFY(!child<QPushButton>(screen, "structureAdd")->isVisible());
        QVERIFY(!findChildWidget<QPushButton>(screen, "structureAddFirst"));
        // Calls the form directly, past the hidden button, to show that the method itself refuses
        // while no history is ready. The events are processed first so that a navigation still
        // waiting in the queue would show in the route check.
        screen->openForm();
        QCoreApplication::processEvents();
        QCOMPARE(m_fx->nav->currentRoute(), payroll_routes::salaryStructure());
        m_backend->release("GET", kStructures);
        QVERIFY(waitUntil([&] { return addOffered(screen, "Revise"); }));
        QCOMPARE(screen->structures().size(), 1);
        // The amount proves the row is Ravi's: Asha's versions have 45000 and 40000.
        QCOMPARE(screen->structures().first().value("net_pay").toDouble(), 30000.0);
    }

    // Two requests answered out of order: Asha's is held, Omar's empty history arrives, then
    // Asha's two versions come in late. The screen must go by the current choice and not by the
    // last reply to arrive.
    void aLateAnswerForAnEarlierChoiceIsDropped()
    {
        grant(false, {"hrms_salary_structure_edit"});
        auto *screen = open();
        QVERIFY(screen);
        auto forAsha = [](const RecordedRequest &r) {
            return r.query.queryItemValue("employee") == QLatin1String("11");
        };
        m_backend->hold("GET", kStructures, forAsha);
        pick(screen, 11);
        QVERIFY(m_backend->waitForHeld("GET", kStructures, 1));
        pick(screen, 13);
        QVERIFY(waitUntil([&] { return addOffered(screen, "Add"); }));
        m_backend->release("GET", kStructures);
        // The second reply is the late one. Without this wait and the event processing after it,
        // the checks could pass merely because the late answer had not been handled yet.
        QVERIFY(m_backend->waitForReplies("GET", kStructures, 2));
        QCoreApplication::processEvents();
        QCOMPARE(screen->employeeId(), std::optional<qint64>(13));
        QVERIFY(screen->structures().isEmpty());
        QVERIFY(showsText(screen, "No salary set up yet"));
        QVERIFY(addOffered(screen, "Add"));
    }

    // The form gets everything it needs through route arguments, and its result comes back through
    // the pop.
    void reviseOpensTheFormWithTheVersionInForce()
    {
        grant(false, {"hrms_salary_structure_edit"});
        auto *screen = open();
        QVERIFY(screen);
        pick(screen, 11);
        QVERIFY(waitUntil([&] { return addOffered(screen, "Revise"); }));
        click(screen, "structureAdd");
        QVERIFY(m_fx->waitForRoute(payroll_routes::salaryStructureForm()));
        const QVariantMap args = Navigator::arguments(m_fx->nav->currentPage());
        QCOMPARE(args.value(payroll_routes::argEmployeeId).toLongLong(), 11);
        QCOMPARE(args.value(payroll_routes::argEmployeeName).toString(),
                 QStringLiteral("Asha Rao (E11)"));
        // The prefill is the whole first version of the history, from 2025-04-01, and not the
        // older one from 2024-04-01.
        QCOMPARE(args.value(payroll_routes::argPrefill).toJsonObject(),
                 screenVersion("2025-04-01", 45000));
        QCOMPARE(args.value(payroll_routes::argRecordedFormat).toString(),
                 QStringLiteral("BREVANTA"));
        QCOMPARE(args.value(payroll_routes::argOrgName).toString(),
                 QStringLiteral("Brevanta Capital Pvt Ltd"));
        // Counted before the pop, so that the check below asks for one further request whatever
        // was loaded earlier.
        const int before = m_backend->requests("GET", kStructures).size();
        // A result of true stands for a saved form: the screen must then announce the revision and
        // load the history again.
        m_fx->nav->pop(true);
        QVERIFY(m_fx->waitForSnack("Salary revised — the earlier structure stays on record"));
        QVERIFY(m_backend->waitForRequests("GET", kStructures, before + 1));
    }

    // With the approval grant the screen shows other employees' histories, but the controls that
    // change something stay hidden or are not built at all.
    void viewGrantCannotManageOrMove()
    {
        grant(false, {"hrms_salary_structure_approve_team"});
        auto *screen = open();
        QVERIFY(screen);
        QVERIFY(screen->canView());
        QVERIFY(!child<QPushButton>(screen, "structureManageOrgs")->isVisible());
        pick(screen, 12);
        QVERIFY(waitUntil([&] { return screen->historyReady(); }));
        QVERIFY(!findChildWidget<QPushButton>(screen, "structureOrgChange"));
        QVERIFY(!child<QPushButton>(screen, "structureAdd")->isVisible());

        // Reached some other way, both are refused before anything opens or is sent.
        screen->openManageOrganisations();
        QVERIFY(m_fx->waitForSnack("Managing organisations needs the salary-structure edit grant."));
        QVERIFY(!openDialog("manageOrganisationsDialog"));
        screen->openChangeEmployeeOrganisation();
        QVERIFY(m_fx->waitForSnack("Moving an employee needs the salary-structure edit grant."));
        QVERIFY(!openDialog("wfFormDialog"));
        // 512 is the login of Ravi, the employee picked above, so this is the path a move would
        // have used.
        QCOMPARE(m_backend->requests("PATCH", "/api/auth/users/512/organisation/").size(), 0);
    }

    // With the filter on organisation 1, moving Asha to no organisation takes her out of the
    // filtered list, so the screen must not keep her selected.
    void movingOutOfTheFilteredOrganisationClearsTheChoice()
    {
        grant(false, {"hrms_salary_structure_edit"});
        m_backend->on("PATCH", "/api/auth/users/511/organisation/",
                      FakeBackend::json(200, QJsonObject{}));
        auto *screen = open();
        QVERIFY(screen);
        emit child<SearchableDropdown>(screen, "structureOrgField")->changed(QVariant(qint64(1)));
        // Of the three employees, Asha alone belongs to organisation 1.
        QCOMPARE(screen->visibleEmployees().size(), 1);
        pick(screen, 11);
        QVERIFY(waitUntil([&] { return screen->historyReady(); }));
        click(screen, "structureOrgChange");
        QDialog *ask = waitForDialog("wfFormDialog");
        QVERIFY(ask);
        QCOMPARE(child<SearchableDropdown>(ask, "employeeOrgField")->currentValue().toLongLong(), 1);
        // In the drop-down -1 means no organisation; the request body checked below must carry
        // null for it, not the number.
        emit child<SearchableDropdown>(ask, "employeeOrgField")->changed(QVariant(qint64(-1)));
        click(ask, "wfSubmit");
        QVERIFY(m_backend->waitForRequests("PATCH", "/api/auth/users/511/organisation/", 1));
        QCOMPARE(m_backend->requests("PATCH", "/api/auth/users/511/organisation/")
                     .first()
                     .json()
                     .toObject(),
                 (QJsonObject{{"organisation", QJsonValue::Null}}));
        QVERIFY(m_fx->waitForSnack("Organisation updated"));
        // The fake employee list still places Asha in organisation 1, so the cleared choice has to
        // follow from the move itself and not from a fresh list.
        QVERIFY(waitUntil([&] { return !screen->employeeId().has_value(); }));
        QVERIFY(screen->structures().isEmpty());
        QVERIFY(waitForText(screen, "Pick an employee"));
    }

    // A move that times out is settled by the employee list: the login found in the new
    // organisation is a success with one PATCH; still in the old one, the move is offered again.
    void timedOutMoveIsCheckedInTheEmployeeList_data()
    {
        QTest::addColumn<bool>("landed");
        QTest::newRow("landed") << true;
        QTest::newRow("lost") << false;
    }

    void timedOutMoveIsCheckedInTheEmployeeList()
    {
        QFETCH(bool, landed);
        grant(false, {"hrms_salary_structure_edit"});
        const QString patch = QStringLiteral("/api/auth/users/511/organisation/");
        m_backend->on("PATCH", patch, FakeBackend::json(200, QJsonObject{}));
        auto *screen = open();
        QVERIFY(screen);
        pick(screen, 11);
        QVERIFY(waitUntil([&] { return screen->historyReady(); }));
        QJsonArray after = kScreenEmployees;
        // Index 0 is Asha. In the "lost" row the list stays as it was, with her still in
        // organisation 1.
        if (landed)
            after[0] = screenEmployee(11, "Asha Rao", 2, "Quellmar Consultancy", 511, "QUELLMAR");
        // Replaced after the screen has loaded, so it starts from the old organisation and meets
        // the new answer when it checks the outcome.
        m_backend->on("GET", kEmployees, FakeBackend::json(200, after));
        m_backend->hold("PATCH", patch);
        // A failing QVERIFY returns from the test at once, so the cleanup sits in a scope guard:
        // the idle limit is not tied to this test's objects and would otherwise stay short for the
        // tests that follow, and the held PATCH would stay open.
        const auto restore = qScopeGuard([this] {
            net::setIdleLimit(net::defaultTimeout);
            m_backend->releaseAll();
        });
        click(screen, "structureOrgChange");
        QDialog *ask = waitForDialog("wfFormDialog");
        QVERIFY(ask);
        emit child<SearchableDropdown>(ask, "employeeOrgField")->changed(QVariant(qint64(2)));
        // Shortened just before the submit, so that the earlier loads run under the normal limit
        // and the held PATCH is what runs into the 200 ms.
        net::setIdleLimit(std::chrono::milliseconds(200));
        click(ask, "wfSubmit");
        if (landed)
            QVERIFY(m_fx->waitForSnack("Organisation updated", 10000));
        else
            QVERIFY(m_fx->waitForSnack("was not saved", 10000));
        net::setIdleLimit(net::defaultTimeout);
        // Holds for both rows: the screen does not send the move a second time by itself,
        // whichever way the check turns out.
        QCOMPARE(m_backend->requests("PATCH", patch).size(), 1);
    }

    // The filter and the chosen employee both hang on organisation 2. Once a reload no longer
    // finds it, the filter returns to the first entry and the choice is cleared, although the
    // employee list still contains Ravi.
    void aFilterOnADeletedOrganisationFallsBackToAll()
    {
        grant(false, {"hrms_salary_structure_edit"});
        auto *screen = open();
        QVERIFY(screen);
        emit child<SearchableDropdown>(screen, "structureOrgField")->changed(QVariant(qint64(2)));
        pick(screen, 12);
        QVERIFY(waitUntil([&] { return screen->historyReady(); }));
        // The baseline for the reload that closing the dialog must start.
        const int rosterLoads = m_backend->requests("GET", kEmployees).size();

        click(screen, "structureManageOrgs");
        QDialog *manage = waitForDialog("manageOrganisationsDialog");
        QVERIFY(manage);
        // Meanwhile the organisation was deleted.
        m_backend->on("GET", kOrgs,
                      FakeBackend::json(200, QJsonArray{QJsonObject{
                                                 {"id", 1}, {"name", "Brevanta Capital Pvt Ltd"}}}));
        click(manage, "orgsDone");
        QVERIFY(m_backend->waitForRequests("GET", kEmployees, rosterLoads + 1));
        QVERIFY(waitUntil([&] { return !screen->employeeId().has_value(); }));
        QVERIFY(!screen->safeOrgId().has_value());
        QVERIFY(screen->structures().isEmpty());
        // Index 0 is the entry for all organisations, ahead of the real ones.
        QCOMPARE(child<SearchableDropdown>(screen, "structureOrgField")->selectedIndex(), 0);
        QVERIFY(waitForText(screen, "Pick an employee"));
    }

    void employeeWithoutLoginCannotBeMoved()
    {
        // A superuser with no codes at all: the flag alone is enough to reach the move, so the
        // refusal below comes from the missing login and not from a missing grant.
        grant(true, {});
        auto *screen = open();
        QVERIFY(screen);
        pick(screen, 13);
        QVERIFY(waitUntil([&] { return screen->historyReady(); }));
        QVERIFY(showsText(screen, "No organisation"));
        QVERIFY(showsText(screen, "Letterhead asked with their first salary"));
        click(screen, "structureOrgChange");
        QVERIFY(m_fx->waitForSnack("This employee has no login to move"));
        QVERIFY(!openDialog("wfFormDialog"));
    }

    void withoutGrantsTheOwnHistoryShows_data()
    {
        QTest::addColumn<bool>("profileFails");
        QTest::newRow("own record") << false;
        QTest::newRow("no record") << true;
    }
    // A user without a salary-structure grant gets the own history, found through the own profile:
    // the profile gives the employee, whose id the history request then needs. The replies are set
    // before open() because the profile is asked for while the screen opens.
    void withoutGrantsTheOwnHistoryShows()
    {
        QFETCH(bool, profileFails);
        grant(false, {"hrms_payroll_view"});
        if (profileFails)
            m_backend->on("GET", kMe, FakeBackend::json(404, QJsonObject{{"detail", "Not found"}}));
        else
            m_backend->on("GET", kMe, FakeBackend::json(200, kScreenEmployees.at(1)));
        auto *screen = open();
        QVERIFY(screen);
        QVERIFY(waitForText(screen, "My Salary Structure"));
        QVERIFY(!child<QWidget>(screen, "structureToolbar")->isVisible());
        if (profileFails) {
            QVERIFY(waitForText(screen, "No employee record"));
            // With no employee record there is no id to ask a history for, so no such request may
            // go out.
            QCOMPARE(m_backend->requests("GET", kStructures).size(), 0);
            return;
        }
        QVERIFY(waitUntil([&] { return screen->historyReady(); }));
        QCOMPARE(screen->structures().size(), 1);
        QVERIFY(showsText(screen, "Quellmar Consultancy letterhead"));
        QVERIFY(!findChildWidget<QPushButton>(screen, "structureOrgChange"));
        QVERIFY(!child<QPushButton>(screen, "structureAdd")->isVisible());
    }

    // A profile that fails to load (other than the 404 of no record) is the failure with Retry,
    // never "No employee record"; Retry brings the own history.
    void withoutGrantsAFailedProfileIsNoMissingRecord()
    {
        // This grant does not let the user view others, so the screen takes the way through the
        // own profile.
        grant(false, {"hrms_payroll_view"});
        m_backend->on("GET", kMe, FakeBackend::json(500, QJsonObject{{"detail", "Profiles down"}}));
        auto *screen = open();
        QVERIFY(screen);
        QVERIFY(waitForText(screen, "Profiles down"));
        QVERIFY(!showsText(screen, "No employee record"));
        QCOMPARE(screen->structureState()->phase(), LoadedStateView::Phase::Failed);
        QCOMPARE(m_backend->requests("GET", kStructures).size(), 0);

        // The good reply has to be in place before Retry is clicked. Retry then has to go all the
        // way: load the profile, then the history of employee 12.
        m_backend->on("GET", kMe, FakeBackend::json(200, kScreenEmployees.at(1)));
        auto *retry = findChildWidget<QPushButton>(screen, "errorRetryButton");
        QVERIFY(retry && retry->isVisible());
        QTest::mouseClick(retry, Qt::LeftButton);
        QVERIFY(waitUntil([&] { return screen->historyReady(); }));
        QCOMPARE(screen->structures().size(), 1);
        QVERIFY(!showsText(screen, "Profiles down"));
    }

    // A 500 must not look like the successful empty list, which offers "Add": the employee may
    // well have a structure that merely could not be read.
    void aFailedHistoryIsNotAnEmptyOne()
    {
        grant(false, {"hrms_salary_structure_edit"});
        m_backend->on("GET", kStructures,
                      FakeBackend::json(500, QJsonObject{{"detail", "Database down"}}));
        auto *screen = open();
        QVERIFY(screen);
        pick(screen, 12);
        QVERIFY(m_fx->waitForSnack("Database down"));
        QTRY_COMPARE(screen->structureState()->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(screen->structureState()->isVisible());
        QVERIFY(!showsText(screen, "No salary set up yet"));
        QVERIFY(!child<QPushButton>(screen, "structureAdd")->isVisible());
    }

    // A list of the toolbar that fails is told under it with one Retry and its drop-down is
    // off (the organisations read "All organisations" alone with only a passing snack);
    // Retry asks again for the lists that failed.
    void failedToolbarListsAreTold()
    {
        grant(false, {"hrms_salary_structure_edit"});
        m_backend->on("GET", kOrgs, FakeBackend::json(500, QJsonObject{{"detail", "Orgs are down"}}));
        auto *screen = open();
        QVERIFY(screen);
        ErrorRetryBlock *line = nullptr;
        // The lookup is inside the retried expression, so each attempt searches again and the
        // pointer found last stays in "line" for the checks below.
        QTRY_VERIFY((line = screen->findChild<ErrorRetryBlock *>("structureListsFailure")) &&
                    line->isVisible());
        QVERIFY2(line->message().startsWith(QStringLiteral("Organisations could not be loaded: ")),
                 qPrintable(line->message()));
        QVERIFY(!line->message().contains(QStringLiteral("Employees")));
        // Within the toolbar's side margins, not edge to edge.
        auto *org = child<SearchableDropdown>(screen, "structureOrgField");
        // Both points are mapped to the screen's coordinates; the two widgets may have different
        // parents, so their own positions could not be compared.
        QVERIFY(line->mapTo(screen, line->contentsRect().topLeft()).x() >=
                org->mapTo(screen, QPoint()).x());
        QVERIFY(!child<SearchableDropdown>(screen, "structureOrgField")->isEnabled());
        QVERIFY(child<SearchableDropdown>(screen, "structureEmployeeField")->isEnabled());
        QVERIFY(m_fx->snackText().isEmpty());
        // The employee list loaded well, so its count must be unchanged after Retry: just the
        // failed list is asked for again.
        const qsizetype rosterLoads = m_backend->requests("GET", kEmployees).size();

        m_backend->on("GET", kOrgs,
                      FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 1}, {"name", "Brevanta Capital Pvt Ltd"}}}));
        click(line, "errorRetryButton");
        QTRY_VERIFY(!line->isVisible());
        QVERIFY(child<SearchableDropdown>(screen, "structureOrgField")->isEnabled());
        // Two entries for one organisation, because the entry for all organisations comes first.
        QTRY_COMPARE(child<SearchableDropdown>(screen, "structureOrgField")->items().size(), 2);
        QCOMPARE(m_backend->requests("GET", kEmployees).size(), rosterLoads);
    }

    // A reload of the same employee's history keeps it on show while it runs; when it fails,
    // or answers in the wrong shape, the history and its figures stay under the not-current
    // notice with the count of unreadable entries, and "Revise" waits for a current history;
    // Try again brings it back.
    void aFailedReloadKeepsTheHistoryNotCurrent_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonValue>("answer");
        QTest::newRow("server error") << 500 << QJsonValue(QJsonObject{{"detail", "Down"}});
        // The status is 200, so a check of the status alone would take this for a good answer; the
        // test demands that the wrong shape be treated like the server error.
        QTest::newRow("an object, not a list")
            << 200 << QJsonValue(QJsonObject{{"results", QJsonArray{}}});
    }
    void aFailedReloadKeepsTheHistoryNotCurrent()
    {
        QFETCH(int, status);
        QFETCH(QJsonValue, answer);
        grant(false, {"hrms_salary_structure_edit"});
        // The bare number 3 is not an object and cannot be a version, so this list gives one
        // readable row and a skipped count of 1.
        const QJsonArray history{screenVersion("2025-04-01", 45000), QJsonValue(3)};
        m_backend->on("GET", kStructures, FakeBackend::json(200, history));
        auto *screen = open();
        QVERIFY(screen);
        pick(screen, 12);
        QVERIFY(waitUntil([&] { return addOffered(screen, "Revise"); }));
        QCOMPARE(screen->structures().size(), 1);
        QCOMPARE(screen->structureState()->skipped(), 1);
        QTRY_VERIFY(showsText(screen, LoadedStateView::skippedText(1)));
        QVERIFY(showsText(screen, "₹45,000"));
        // The failing reply comes first and the good one second, with the same history in it. The
        // last function holds the checks for the not-current state: rows, figures and skipped
        // count are still there, while historyReady() is false and the button is hidden, so that
        // nobody revises from figures that may be out of date.
        heldReloadKeepsRows(
            *m_backend, "GET", kStructures, screen->structureState(),
            [screen] { return findChildWidget(screen, "structureHistory"); },
            FakeBackend::json(status, answer), FakeBackend::json(200, history),
            [screen] { click(screen, "structureReload"); },
            [&] {
                QCOMPARE(screen->structures().size(), 1);
                QVERIFY(showsText(screen, "₹45,000"));
                QVERIFY(showsText(screen, LoadedStateView::skippedText(1)));
                QVERIFY(!screen->historyReady());
                QVERIFY(!child<QPushButton>(screen, "structureAdd")->isVisible());
            });
        QVERIFY(waitUntil([&] { return addOffered(screen, "Revise"); }));
        QVERIFY(screen->historyReady());
    }

    // Another employee's history that fails shows none of the one shown before.
    void anotherEmployeesFailedHistoryShowsNoneOfTheLast()
    {
        grant(false, {"hrms_salary_structure_edit"});
        auto *screen = open();
        QVERIFY(screen);
        pick(screen, 11);
        QVERIFY(waitUntil([&] { return addOffered(screen, "Revise"); }));
        QVERIFY(showsText(screen, "₹45,000"));
        // Replaced once Asha's history is on show, so that there is something the failure could
        // wrongly leave behind.
        m_backend->on("GET", kStructures,
                      FakeBackend::json(500, QJsonObject{{"detail", "Database down"}}));
        pick(screen, 12);
        QTRY_COMPARE(screen->structureState()->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(screen->structures().isEmpty());
        // The history widget itself must be gone, not merely emptied or covered by the error.
        QVERIFY(!findChildWidget(screen, "structureHistory"));
        QVERIFY(!showsText(screen, "₹45,000"));
        QVERIFY(!child<QPushButton>(screen, "structureAdd")->isVisible());
    }
};
// The Q_OBJECT class is defined in a .cpp file, so the moc file for it has to be included after
// the class, as done below.
NORVANE_TEST(TstSalaryStructureScreen)
#include "tst_salary_structure_screen.moc"
