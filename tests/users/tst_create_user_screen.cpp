/*
 * Drives CreateUserScreen against a fake backend and checks both what its widgets show and what
 * its controller holds. Every test and data row starts from fresh default answers; a test replaces
 * the ones it cares about before it builds the screen, since the lists load as the screen opens.
 * Many tests go through open, which waits for those first loads, while the tests that watch a role
 * or picker list fail build the screen by hand. To check recovery, a test swaps the answer again
 * and then triggers a retry.
 */
#include "support/fake_platform.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "users_test_support.h"

#include "core/async.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/searchable_dropdown.h"
#include "features/users/models/create_user_controller.h"
#include "features/users/screens/create_user_screen.h"
#include "features/users/widgets/create_user_bits.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace norvane::test;

namespace {

// The default answers, whose details the tests lean on: the signed-in user is id 10, exactly two
// roles exist because open waits for that count, and the second organisation has a blank code so
// that its label can be checked without one. Registering the same method and path again later
// replaces the answer given here.
void createScreenRoutes(FakeBackend &backend)
{
    backend.on(
        "GET", "/api/auth/create-user/",
        FakeBackend::json(200, QJsonObject{{"me", 10},
                                           {"people", users_test::managers()},
                                           {"can_edit_permissions", QJsonObject{{"HRMS", true}}}}));
    backend.on("GET", "/api/auth/organisations/",
               FakeBackend::json(
                   200, QJsonArray{QJsonObject{{"id", 3}, {"name", "Head Office"}, {"code", "HO"}},
                                   QJsonObject{{"id", 4}, {"name", "Pune"}, {"code", ""}}}));
    backend.on("GET", "/api/auth/roles/",
               FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 33}, {"name", "Officer"}},
                                                 QJsonObject{{"id", 34}, {"name", "Executive"}}}));
    // An empty array is a successful load with nothing in it. That is why access lines read "0 of
    // 0 on" once this catalogue has loaded, and why a test that needs a sub-role on show must
    // replace the sub-roles answer.
    backend.on("GET", "/api/auth/permissions/", FakeBackend::json(200, QJsonArray{}));
    backend.on("GET", "/api/hrms/departments/", FakeBackend::json(200, QJsonArray{}));
    backend.on("GET", "/api/hrms/designations/", FakeBackend::json(200, QJsonArray{}));
    backend.on("GET", "/api/hrms/sub-roles/", FakeBackend::json(200, QJsonArray{}));
}

// Searches from the top-level window, not from the screen itself. While no snack bar exists the
// result is an empty string rather than a failure, so callers can poll it with QTRY_COMPARE until
// the message appears.
QString createScreenSnack(QWidget *root)
{
    auto *label = findChildWidget<QLabel>(root->window(), QStringLiteral("snackBarText"));
    return label ? label->text() : QString();
}

} // namespace

// The create-user page as a user sees it.
class TstCreateUserScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    // Declared after the backend, so it is also destroyed before it.
    std::unique_ptr<CreateUserScreen> m_screen;

    // Signs in, builds the screen at the given width and returns it once its first lists have
    // settled. Answers a test wants for the first load must be registered before this call. The
    // test class keeps ownership; the pointer is good until cleanup.
    CreateUserScreen *open(int width, const QString &level = QStringLiteral("ADMIN"))
    {
        users_test::signIn("me", level, false);
        m_screen =
            std::make_unique<CreateUserScreen>(QStringList{"ADMIN", "TL", "OFFICER", "USER"});
        m_screen->resize(width, 900);
        m_screen->show();
        // QVERIFY returns without a value when it fails, which does not compile in a function
        // returning a pointer, hence the lambda. A failed check leaves only the lambda: the
        // failure is recorded and open goes on.
        [&] { QVERIFY(QTest::qWaitForWindowExposed(m_screen.get())); }();
        CreateUserController *c = m_screen->controller();
        [&] {
            // The wait covers the user's own data, people, organisations, permission catalogues
            // and roles. A failed catalogue also ends it, as loading is then over, but roles must
            // really arrive, and exactly two of them. The HR masters are not waited for, so a test
            // that reads departments has to wait for them itself.
            QTRY_VERIFY(c->selfLoaded() && !c->peopleLoading() && !c->organisationsLoading() &&
                        c->catalogLoading().isEmpty() && c->crmRoles().size() == 2);
        }();
        return m_screen.get();
    }

private slots:
    void init()
    {
        // Runs before each test function and each data row, so an answer replaced in one never
        // reaches the next.
        m_backend = signedInBackend();
        createScreenRoutes(*m_backend);
    }
    void cleanup()
    {
        // The screen goes first so that it never outlives the backend that answers its requests.
        m_screen.reset();
        m_backend.reset();
    }

    // The role lists load into the role cards' state: a failure there is shown with Retry,
    // never an empty choice of roles; a role without a readable id is counted, not offered.
    void failedRolesShowTheFailure()
    {
        m_backend->on("GET", "/api/auth/roles/",
                      FakeBackend::json(500, QJsonObject{{"detail", "Roles are down"}}));
        // The screen is built by hand because open waits for two roles, and with a 500 on this
        // route none arrive.
        users_test::signIn("me", QStringLiteral("ADMIN"), false);
        m_screen =
            std::make_unique<CreateUserScreen>(QStringList{"ADMIN", "TL", "OFFICER", "USER"});
        m_screen->resize(1400, 900);
        m_screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
        auto *state = child<LoadedStateView>(m_screen.get(), "createRolesState");
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Failed);
        QVERIFY2(state->message().contains("Roles are down"), qPrintable(state->message()));
        QVERIFY(m_screen->controller()->crmRoles().isEmpty());

        // The retry asks the same path, so the new answer has to be in place before the click. Of
        // its three entries, ids 33 and 34 are readable and "x" is not, which leaves the two roles
        // expected below.
        m_backend->on("GET", "/api/auth/roles/",
                      FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 33}, {"name", "Officer"}},
                                                        QJsonObject{{"id", "x"}, {"name", "Bad"}},
                                                        QJsonObject{{"id", 34}, {"name", "Executive"}}}));
        click(state, QStringLiteral("errorRetryButton"));
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QCOMPARE(m_screen->controller()->crmRoles().size(), 2);
        // One unreadable role in each portal's list.
        QCOMPARE(state->skipped(), 2);
        QVERIFY(showsText(m_screen.get(), LoadedStateView::skippedText(2)));
    }

    // The organisation, reporting-line and sub-role lists each load into their own state: a
    // failure shows with Retry (never an empty choice), an entry without a readable id is
    // counted, not offered.
    void pickerListsShowTheirLoad_data()
    {
        // The answer column is what the retry receives. Each row holds one good entry and one that
        // cannot be used: an id of "x", a person with no id, or a bare 42 that is not an object.
        // That is why the test expects exactly one skipped entry in every row.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("stateName");
        QTest::addColumn<QJsonValue>("answer");
        QTest::newRow("organisations")
            << "/api/auth/organisations/" << "createOrganisationsState"
            << QJsonValue(QJsonArray{QJsonObject{{"id", 3}, {"name", "Head Office"}},
                                     QJsonObject{{"id", "x"}, {"name", "Bad"}}});
        QTest::newRow("people")
            << "/api/auth/create-user/" << "createPeopleState"
            << QJsonValue(QJsonObject{{"me", 10},
                                      {"people", QJsonArray{QJsonObject{{"id", 11}, {"username", "a"}},
                                                            QJsonObject{{"username", "no id"}}}}});
        QTest::newRow("sub-roles") << "/api/hrms/sub-roles/" << "createSubRolesState"
                                   << QJsonValue(QJsonArray{QJsonObject{{"id", 5}, {"name", "Lead"}},
                                                            42});
    }
    void pickerListsShowTheirLoad()
    {
        QFETCH(QString, path);
        QFETCH(QString, stateName);
        QFETCH(QJsonValue, answer);
        // Only the list under test is refused; the others keep their default answers, so the
        // failure has to show in that list's own state.
        m_backend->on("GET", path, FakeBackend::json(500, QJsonObject{{"detail", "Lists are down"}}));
        users_test::signIn("me", QStringLiteral("ADMIN"), false);
        m_screen =
            std::make_unique<CreateUserScreen>(QStringList{"ADMIN", "TL", "OFFICER", "USER"});
        m_screen->resize(1400, 900);
        m_screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
        auto *state = child<LoadedStateView>(m_screen.get(), stateName);
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(!state->message().isEmpty());

        m_backend->on("GET", path, FakeBackend::json(200, answer));
        // The signal is raised directly, so this checks the reload behind it and not the button.
        state->retryRequested();
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QCOMPARE(state->skipped(), 1);
    }

    // Try again over a list on show is the same list again (none has a filter): a failure keeps
    // its entries under the not-current notice, never the failure alone nor an empty choice;
    // Try again brings them back current.
    void failedReloadKeepsTheLists_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("stateName");
        QTest::newRow("organisations") << "/api/auth/organisations/"
                                       << "createOrganisationsState";
        QTest::newRow("people") << "/api/auth/create-user/"
                                << "createPeopleState";
        QTest::newRow("roles") << "/api/auth/roles/"
                               << "createRolesState";
        QTest::newRow("sub-roles") << "/api/hrms/sub-roles/"
                                   << "createSubRolesState";
    }
    void failedReloadKeepsTheLists()
    {
        QFETCH(QString, path);
        QFETCH(QString, stateName);
        // Restores every default and then replaces the sub-roles, in that order, because the
        // defaults leave that list empty and the test needs something on show to keep. It runs
        // once before the screen opens and again before the last retry, where it also undoes the
        // 500.
        const auto answerAll = [this] {
            createScreenRoutes(*m_backend);
            m_backend->on(
                "GET", "/api/hrms/sub-roles/",
                FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 5}, {"name", "Lead"}}}));
        };
        answerAll();
        CreateUserScreen *screen = open(1400);
        QVERIFY(screen);
        const CreateUserController *c = screen->controller();
        // Reads how many entries the controller holds for the list under test. Sub-roles are the
        // fall-through case, so a new data row needs its own branch here or it would count the
        // wrong list.
        const auto held = [c, stateName] {
            if (stateName == u"createOrganisationsState")
                return c->organisations().size();
            if (stateName == u"createPeopleState")
                return c->people().size();
            if (stateName == u"createRolesState")
                return c->crmRoles().size();
            return c->subRoles().size();
        };
        auto *state = child<LoadedStateView>(screen, stateName);
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        // Without at least one entry, the later comparisons with this count could pass as 0 == 0
        // and prove nothing.
        QTRY_VERIFY(held() > 0);
        const qsizetype shown = held();

        m_backend->on("GET", path,
                      FakeBackend::json(500, QJsonObject{{"detail", "Lists are down"}}));
        emit state->retryRequested();
        // Stale differs from Failed in what stays on screen: the content and the notice are
        // visible, the error block is hidden, and the controller still holds as many entries as
        // before.
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Stale);
        QVERIFY(state->content()->isVisible());
        auto *notice = child<QWidget>(state, "loadedStateStale");
        QVERIFY(notice->isVisible());
        QVERIFY(!child<QWidget>(state, "loadedStateError")->isVisible());
        QCOMPARE(held(), shown);

        answerAll();
        click(notice, QStringLiteral("loadedStateStaleRetry"));
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QVERIFY(!notice->isVisible());
        QCOMPARE(held(), shown);
    }

    // The first two pieces give one letter each, so the "k" of the first row is not used. A single
    // word gives its first two letters, a single letter stands alone, and a name of blanks gives
    // "+".
    void initials_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        QTest::newRow("three pieces") << "nivan_rastogi.k"
                                      << "NR";
        QTest::newRow("one letter") << "a"
                                    << "A";
        QTest::newRow("one word") << "ram"
                                  << "RA";
        QTest::newRow("empty") << "  "
                               << "+";
    }
    void initials()
    {
        QFETCH(QString, name);
        QTEST(CreateUserScreen::initials(name), "initials");
    }

    // The arguments act as least tile width, available width and most columns. 700 / 260 is 2.7,
    // so 2 columns fit; 1200 / 260 is 4.6, so 4; a width of 100 still gives 1; 1200 / 200 would be
    // 6 but is held to 3.
    void gridColumns()
    {
        QCOMPARE(create_user_bits::gridColumns(260, 700, 4), 2);
        QCOMPARE(create_user_bits::gridColumns(260, 1200, 4), 4);
        QCOMPARE(create_user_bits::gridColumns(260, 100, 4), 1);
        QCOMPARE(create_user_bits::gridColumns(200, 1200, 3), 3);
    }

    // Checks both sides of the boundary on one screen: 1179 shows the bottom bar and 1180 the
    // summary, never both. Resizing the open screen also proves that the layout switches live and
    // not only when it is built.
    void summaryFromTheWidthOf1180()
    {
        CreateUserScreen *s = open(1179);
        QVERIFY(child<QWidget>(s, "createUserBottomBar")->isVisible());
        QVERIFY(!child<QWidget>(s, "createUserSummary")->isVisible());
        s->resize(1180, 900);
        QTRY_VERIFY(child<QWidget>(s, "createUserSummary")->isVisible());
        QVERIFY(!child<QWidget>(s, "createUserBottomBar")->isVisible());
    }

    void stillNeededNamesTheManager()
    {
        // With no "me" in the answer there is nobody to propose as manager, so the Manager entry
        // stays open after all the others are filled in.
        m_backend->on("GET", "/api/auth/create-user/",
                      FakeBackend::json(200, QJsonObject{{"me", QJsonValue()},
                                                         {"people", users_test::managers()}}));
        CreateUserScreen *s = open(900);
        typeText(s, "createFullName", "nivan rastogi");
        typeText(s, "createEmail", "nivan@firm.in");
        typeText(s, "createUsername", "nivan");
        typeText(s, "createPassword", "12345678");
        CreateUserController *c = s->controller();
        QCOMPARE(c->fullName(), QStringLiteral("Nivan Rastogi"));
        c->setOrganisation(3);
        click(s, "createLevel_Executive");
        QTRY_COMPARE(child<QLabel>(s, "createStillNeeded")->text(),
                     QStringLiteral("Still needed: Manager"));
        QCOMPARE(s->checklist().size(), 6);
        auto *create = child<QPushButton>(s, "createUserCompact");
        // The button stays enabled while something is missing, and only its "ready" property tells
        // the difference. A click can then name the missing entry in the snack bar, and no request
        // is sent.
        QVERIFY(create->isEnabled());
        QCOMPARE(create->property("ready").toBool(), false);
        click(create);
        QTRY_COMPARE(createScreenSnack(s), QStringLiteral("Select the Manager they report to"));
        QCOMPARE(m_backend->requests("POST", "/api/auth/create-user/").size(), 0);
        // A seven-character password is refused even with everything else filled in.
        c->setReportingLine(10, std::nullopt);
        QTRY_COMPARE(child<QLabel>(s, "createStillNeeded")->text(),
                     QStringLiteral("Everything needed is filled in."));
        // One character under the limit of 8; the "12345678" typed earlier is exactly on it.
        child<QLineEdit>(s, "createPassword")->setText("1234567");
        click(create);
        QTRY_COMPARE(createScreenSnack(s),
                     QStringLiteral("Password must be at least 8 characters"));
        QCOMPARE(m_backend->requests("POST", "/api/auth/create-user/").size(), 0);
    }

    // A signed-in Manager is offered Manager and Officer but not ADMIN: the own level is still
    // allowed, a higher one is not.
    void levelsNeverAboveOwn()
    {
        CreateUserScreen *s = open(1300, QStringLiteral("Manager"));
        QTRY_VERIFY(findChildWidget<QPushButton>(s, "createLevel_Officer"));
        QVERIFY(!findChildWidget<QPushButton>(s, "createLevel_ADMIN"));
        QVERIFY(findChildWidget<QPushButton>(s, "createLevel_Manager"));
        // A signed-in Manager creating an Officer is proposed as its manager.
        click(s, "createLevel_Officer");
        // 10 is the "me" of the default answer, and the name shown in the summary is looked up in
        // the people list.
        QCOMPARE(s->controller()->managerId(), std::optional<qint64>(10));
        QTRY_COMPARE(child<QLabel>(s, "summary_Reportsto")->text(),
                     QStringLiteral("Meera Manager"));
        QCOMPARE(child<QLabel>(s, "summary_Role")->text(), QStringLiteral("Officer"));
    }

    void productPickerOnlyForProductManager()
    {
        // The categories are set on the class, not on one screen, so they would carry over into
        // later tests; the last line of this test clears them.
        CreateUserScreen::setProductCategories([] {
            return QList<QPair<QString, QString>>{{"UNLISTED", "Unlisted shares"}};
        });
        CreateUserScreen *s = open(1300);
        click(s, "createLevel_ProductManager");
        QTRY_VERIFY(child<QWidget>(s, "createProduct")->isVisible());
        QCOMPARE(child<SearchableDropdown>(s, "createProduct")->items().size(), 1);
        // A product is chosen first so that leaving the level has something to clear. Switching to
        // Manager must hide the picker and also empty the value, or a hidden choice would remain
        // in the controller.
        s->controller()->setManagedProduct("UNLISTED");
        click(s, "createLevel_Manager");
        QTRY_VERIFY(!child<QWidget>(s, "createProduct")->isVisible());
        QCOMPARE(s->controller()->managedProduct(), std::nullopt);
        CreateUserScreen::setProductCategories({});
    }

    // Clicking the HRMS tile does not take HRMS out of the selection, while clicking LMS adds it.
    void portalTilesKeepHrms()
    {
        CreateUserScreen *s = open(1300);
        click(s, "createPortal_HRMS");
        click(s, "createPortal_LMS");
        QCOMPARE(s->controller()->selectedPortals(), (QStringList{"HRMS", "LMS"}));
        click(s, "createLevel_ADMIN");
        QTRY_VERIFY(findChildWidget<QLabel>(s, "summaryAccess_LMS") &&
                    findChildWidget<QLabel>(s, "summaryAccess_LMS")->text() == u"0 of 0 on");
    }

    // The summary's access line for a portal whose list failed tells so (it read "Follows
    // the role"), and reads the figures once Retry brings the list.
    void summaryAccessTellsAFailedCatalogue()
    {
        m_backend->on("GET", "/api/auth/permissions/",
                      FakeBackend::json(500, QJsonObject{{"detail", "Permissions are down"}}));
        CreateUserScreen *s = open(1300);
        // open returns although the catalogue failed, because its wait asks only that no catalogue
        // is still loading. The error is kept per portal, under the portal's key.
        QVERIFY(s->controller()->catalogErrors().contains("HRMS"));
        click(s, "createLevel_ADMIN");
        QTRY_VERIFY(findChildWidget<QLabel>(s, "summaryAccess_HRMS"));
        QTRY_COMPARE(findChildWidget<QLabel>(s, "summaryAccess_HRMS")->text(),
                     QStringLiteral("Not loaded"));

        m_backend->on("GET", "/api/auth/permissions/", FakeBackend::json(200, QJsonArray{}));
        // Starts the load without waiting for it; the retrying comparison below runs the event
        // loop until the answer is in. The empty array then reads as "0 of 0 on", which is
        // distinct from "Not loaded".
        detach(s->controller()->loadPermissionCatalog(QStringLiteral("HRMS")));
        QTRY_COMPARE(findChildWidget<QLabel>(s, "summaryAccess_HRMS")->text(),
                     QStringLiteral("0 of 0 on"));
    }

    void organisationPickerActions()
    {
        m_backend->on("POST", "/api/auth/organisations/",
                      FakeBackend::json(201, QJsonObject{{"id", 9}, {"name", "Goa"}}));
        CreateUserScreen *s = open(1300);
        auto *dropdown = child<SearchableDropdown>(s, "orgDropdown");
        // The code follows the name in brackets after two spaces. With a blank code the brackets
        // are left out as well.
        QCOMPARE(dropdown->items().at(0).text, QStringLiteral("Head Office  (HO)"));
        QCOMPARE(dropdown->items().at(1).text, QStringLiteral("Pune"));
        // Rename and Delete need a chosen organisation from the list, New does not.
        QVERIFY(!child<QToolButton>(s, "orgRename")->isEnabled());
        QVERIFY(!child<QToolButton>(s, "orgDelete")->isEnabled());
        QVERIFY(child<QToolButton>(s, "orgNew")->isEnabled());
        s->controller()->setOrganisation(77); // no longer in the list
        // Lets pending updates run first. Rename was already disabled, so without this turn of the
        // event loop the check below could pass on the old state.
        QTest::qWait(0);
        QTRY_VERIFY(!child<QToolButton>(s, "orgRename")->isEnabled());

        // New organisation through its name dialog.
        norvane::test::click(child<QToolButton>(s, "orgNew"));
        QDialog *dialog = nullptr;
        // The assignment is the condition: it is tried again until the dialog exists, and the
        // pointer is then ready for use. The inner brackets mark the assignment as intended.
        QTRY_VERIFY((dialog = findChildWidget<QDialog>(s->window(), "organisationNameDialog")));
        typeText(child<QLineEdit>(dialog, "nameEntryField"), QStringLiteral("goa"));
        norvane::test::click(child<QPushButton>(dialog, "nameEntryMain"));
        QTRY_VERIFY(!findChildWidget<QDialog>(s->window(), "organisationNameDialog"));
        QCOMPARE(m_backend->requests("POST", "/api/auth/organisations/").size(), 1);
        // The default GET answer lists only ids 3 and 4, so a reload alone could not supply the
        // new entry. An enabled Rename and the name in the summary show that the created
        // organisation was added and selected.
        QTRY_VERIFY(child<QToolButton>(s, "orgRename")->isEnabled());
        QTRY_COMPARE(child<QLabel>(s, "summary_Organisation")->text(), QStringLiteral("Goa"));
    }

    // The placement lists: a failed or misshapen answer shows the failure with Retry, never
    // empty pickers; departments and designations without a readable id are left out and
    // counted.
    void placementListsLoadOrFail_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("departments");
        QTest::addColumn<int>("skipped"); // -1: the load fails
        QTest::newRow("refused") << 500 << QByteArray(R"({"detail":"HR is down"})") << -1;
        QTest::newRow("object, not a list") << 200 << QByteArray(R"({"id":1})") << -1;
        // Three of the four entries are dropped: the id "abc", the entry with no id, and 42, which
        // is not an object. Only id 7 remains, so one department is held and 3 are counted.
        QTest::newRow("unreadable ids")
            << 200
            << QByteArray(R"([{"id":7,"name":"Sales"},{"id":"abc","name":"Bad"},{"name":"None"},42])")
            << 3;
    }
    void placementListsLoadOrFail()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, departments);
        QFETCH(int, skipped);
        m_backend->on("GET", "/api/hrms/departments/",
                      FakeBackend::bytes(status, departments, "application/json"));
        CreateUserScreen *s = open(1300);
        CreateUserController *c = s->controller();
        // open does not wait for the HR masters, so the departments may still be on their way
        // here.
        QTRY_VERIFY(!c->hrMastersLoading());
        auto *state = child<LoadedStateView>(s, "createPlacementState");
        QTRY_VERIFY(state->phase() != LoadedStateView::Phase::Loading);
        if (skipped < 0) {
            QCOMPARE(state->phase(), LoadedStateView::Phase::Failed);
            QVERIFY(c->departments().isEmpty());
            // The pickers are hidden, not just empty, so a failed load cannot be taken for a firm
            // without departments.
            QVERIFY(!child<SearchableDropdown>(s, "createDepartment")->isVisible());
            m_backend->on("GET", "/api/hrms/departments/",
                          FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 7}, {"name", "Sales"}}}));
            emit child<ErrorRetryBlock>(state, "loadedStateError")->retryRequested();
            QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
            QCOMPARE(c->departments().size(), 1);
            QVERIFY(child<SearchableDropdown>(s, "createDepartment")->isVisible());
            return;
        }
        QCOMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QCOMPARE(c->departments().size(), 1);
        QCOMPARE(state->skipped(), skipped);
        QVERIFY(showsText(s, LoadedStateView::skippedText(skipped)));
    }

    // A typed organisation name is not dropped without asking: Cancel asks, Keep stays,
    // Discard closes without sending.
    void typedOrganisationNameAsksBeforeItGoes()
    {
        CreateUserScreen *s = open(1300);
        norvane::test::click(child<QToolButton>(s, "orgNew"));
        QDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = findChildWidget<QDialog>(s->window(), "organisationNameDialog")));
        typeText(child<QLineEdit>(dialog, "nameEntryField"), QStringLiteral("goa"));
        // The question runs modally: answered from the event loop.
        const auto answer = [](const char *button, bool *asked) {
            // Must be armed before the click that raises the question, since that click does not
            // return until the question is answered. The flag is set only if a modal widget with
            // the named button was found, so a question that never appeared fails the test.
            QTimer::singleShot(50, [button, asked] {
                if (QWidget *modal = QApplication::activeModalWidget())
                    if (auto *b = modal->findChild<QPushButton *>(QLatin1String(button))) {
                        *asked = true;
                        b->click();
                    }
            });
        };
        bool asked = false;
        answer("leaveGuardKeep", &asked);
        norvane::test::click(child<QPushButton>(dialog, "nameEntryCancel"));
        QTRY_VERIFY(asked);
        // Gives the name dialog time to close if Keep wrongly let it; checking at once could pass
        // too early.
        QTest::qWait(50);
        QVERIFY(findChildWidget<QDialog>(s->window(), "organisationNameDialog"));
        // Reset so that the second wait sees the second question and not the answer to the first.
        asked = false;
        answer("leaveGuardDiscard", &asked);
        norvane::test::click(child<QPushButton>(dialog, "nameEntryCancel"));
        QTRY_VERIFY(asked);
        QTRY_VERIFY(!findChildWidget<QDialog>(s->window(), "organisationNameDialog"));
        QCOMPARE(m_backend->requests("POST", "/api/auth/organisations/").size(), 0);
    }
};
NORVANE_TEST(TstCreateUserScreen)

#include "tst_create_user_screen.moc"
