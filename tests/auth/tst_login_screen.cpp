/*
 * Drives the login screen through its widgets and checks what reaches the fake backend, the secure
 * store, the navigator and the snack bar. Before every test init() builds a new backend and window
 * and opens the login route; a test that needs saved logins writes them to the store and calls
 * openLogin() again so that the screen loads them. A test then sets up the backend's answers,
 * fills the form with enter(), clicks sign in and waits for a condition instead of a fixed time.
 * Widgets are looked up anew through the current page, so the accessors work while the login
 * screen is on top. The cached access token and the registered controller live outside the window,
 * hence the resets between tests.
 */
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_platform.h"
#include "support/fake_secure_store.h"
#include "support/fake_url_launcher.h"
#include "support/jwt_fixture.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "app/session_hooks.h"
#include "core/api_config.h"
#include "core/async.h"
#include "core/machine_id/machine_id.h"
#include "core/navigator.h"
#include "core/preferences.h"
#include "core/service_locator.h"
#include "core/session/api_client.h"
#include "core/session/auth_service.h"
#include "core/session/lms_access.h"
#include "core/session/token_storage.h"
#include "core/utils/profile_photo_service.h"
#include "core/widgets/snack_bar.h"
#include "features/auth/account_routes.h"
#include "features/auth/auth_routes.h"
#include "features/auth/screens/login_screen.h"
#include "features/auth/screens/role_selection_screen.h"
#include "features/auth/services/login_controller.h"
#include "features/auth/widgets/saved_login_list.h"
#include "features/leads/services/product_catalog_service.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QSignalSpy>
#include <QTest>

using norvane::test::child;
using norvane::test::click;
using norvane::test::typeText;

namespace {

const QString kLogin = QStringLiteral("/api/auth/login/");
const QString kEmailRequest = QStringLiteral("/api/auth/email/request/");
// savedLoginsShowUserNamesOnly() searches the visible texts for the prefix "S3cret". That prefix
// survives the deletion of the last character and the typing of another, so a leak would still be
// found after those edits.
const QString kSecret = QStringLiteral("S3cret-pass");

// A sign-in answer; user holds the fields that differ from a plain CRM administrator.
QJsonObject answer(const QJsonObject &user, const QJsonObject &top = {})
{
    // The defaults let a CRM sign-in through without a refusal, a role choice or an email
    // question. What may still appear is the offer to save the login, when the store does not hold
    // it yet.
    QJsonObject u{{QStringLiteral("username"), QStringLiteral("asha")},
                  {QStringLiteral("display_name"), QStringLiteral("Asha Rao")},
                  {QStringLiteral("crm_role"), QStringLiteral("ADMIN")},
                  {QStringLiteral("allowed_portals"), QJsonArray{QStringLiteral("CRM")}},
                  {QStringLiteral("permissions"), QJsonArray{QStringLiteral("crm.view")}},
                  {QStringLiteral("email_linked"), true},
                  {QStringLiteral("level"), QStringLiteral("ADMIN")},
                  {QStringLiteral("designation"), QStringLiteral("Head")}};
    // insert() replaces the value of a key that exists. An override of QJsonValue::Null therefore
    // leaves crm_role present but null, and an array such as allowed_portals replaces the default
    // array instead of being merged with it.
    for (auto it = user.begin(); it != user.end(); ++it)
        u.insert(it.key(), it.value());
    QJsonObject a{
        {QStringLiteral("access"), norvane::test::makeJwt(3600, QStringLiteral("asha"))},
        {QStringLiteral("refresh"), norvane::test::makeJwt(86400, QStringLiteral("asha"))},
        {QStringLiteral("user"), u}};
    // These fields land beside "user", not inside it, which is where multiple_roles and
    // available_roles are expected. A "user" key given here would replace the whole object built
    // above.
    for (auto it = top.begin(); it != top.end(); ++it)
        a.insert(it.key(), it.value());
    return a;
}

// Gives the text of the saved list in the form the tests compare byte for byte. QJsonObject keeps
// its keys sorted, so the pair x and 1 becomes [{"password":"1","username":"x"}] whatever the
// order of insertion, and an empty list becomes [].
QString savedUsersJson(const QList<QPair<QString, QString>> &users)
{
    QJsonArray a;
    for (const auto &[name, password] : users)
        a.append(QJsonObject{{QStringLiteral("username"), name},
                             {QStringLiteral("password"), password}});
    return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
}

} // namespace

// The login screen driven as a user would, against the fake backend and the fake secure store.
class TstLoginScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    // Declared after m_backend and so destroyed before it; cleanup() keeps the same order by hand.
    norvane::test::WindowFixture m_fx;

    // Hands out the fake store's own map by reference, so a test can plant or read raw values
    // without going through TokenStorage. It does not touch TokenStorage::cachedAccessToken, which
    // is held apart from the map.
    QMap<QString, QString> &store() { return norvane::test::fakeSecureStore().values; }

    // Null when another kind of page is on top. openLogin() and waitForIdle() rely on that, while
    // the field accessors below need a login screen to search in.
    LoginScreen *screen() const { return qobject_cast<LoginScreen *>(m_fx.nav->currentPage()); }
    QLineEdit *emailField() { return child<QLineEdit>(screen(), QStringLiteral("emailField")); }
    QLineEdit *passwordField()
    {
        return child<QLineEdit>(screen(), QStringLiteral("passwordField"));
    }
    QAction *showPassword()
    {
        return child<QAction>(screen(), QStringLiteral("showPasswordAction"));
    }
    SavedLoginList *savedList()
    {
        return child<SavedLoginList>(screen(), QStringLiteral("savedLogins"));
    }
    QPushButton *signInButton()
    {
        return child<QPushButton>(screen(), QStringLiteral("signInButton"));
    }

    // Opens a fresh login screen, as a logout would, and waits for the saved logins.
    void openLogin()
    {
        // The navigation is started without being awaited; the wait below looks for its visible
        // result, the login page.
        detach(m_fx.nav->pushAndRemoveAll(auth_routes::login()));
        QVERIFY(QTest::qWaitFor([this] { return screen() != nullptr; }));
        int saved = 0; // a damaged list offers none
        try {
            // The expected count comes from TokenStorage itself and not from the raw text, so it
            // follows that reader's view of the list. When it throws on a damaged list, the count
            // stays 0 and the wait below expects an empty controller.
            saved = int(norvane::test::await(TokenStorage::getSavedUsers()).size());
        } catch (const std::exception &) {
        }
        // The page can be up before the controller holds the saved logins. Typing at that moment
        // would find no suggestions, and a sign-in could be treated as one with nothing saved.
        QVERIFY(QTest::qWaitFor(
            [this, saved] { return screen()->controller()->savedUsers().size() == saved; }));
    }

    // Fills the form without submitting it. The portal is appended to a button name, so "HRMS"
    // clicks "portalHRMS"; it has to match the screen's object names exactly.
    void enter(const QString &name, const QString &password,
               const QString &portal = QStringLiteral("CRM"))
    {
        click(screen(), QStringLiteral("portal") + portal);
        typeText(emailField(), name);
        typeText(passwordField(), password);
    }

    // The member hides the function of the same name inside this class, so the call has to stay
    // qualified; without the namespace it would call itself.
    QDialog *waitForDialog(const QString &name) { return norvane::test::waitForDialog(name); }

    QString snackText() const { return m_fx.snackText(); }

    // Compares the whole page stack from bottom to top, not just the page on top. {login,
    // forgotPassword} means that the login page is still there underneath.
    bool waitForRoutes(const QStringList &routes)
    {
        return QTest::qWaitFor([&] { return m_fx.nav->pageRoutes() == routes; });
    }

    // A missing login screen counts as not idle. This suits sign-ins that end on the login page,
    // such as refusals; after a successful one the page is gone and the wait would time out, so
    // those tests use waitForRoutes().
    bool waitForIdle()
    {
        return QTest::qWaitFor([this] { return screen() && !screen()->controller()->isLoading(); });
    }

    void loginAnswers(const QJsonObject &body, int status = 200)
    {
        m_backend->on("POST", kLogin, FakeBackend::json(status, body));
    }

    // The session left in the secure store.
    bool hasSession()
    {
        // One trace is enough to count as a session. The in-memory token is looked at too, because
        // a store that has been emptied says nothing about it. kSavedUsers is left out, since
        // saved logins are kept apart from the session.
        return TokenStorage::cachedAccessToken || store().contains(TokenStorage::kAccessToken) ||
               store().contains(TokenStorage::kRefreshToken) ||
               store().contains(TokenStorage::kCurrentPortal) ||
               store().contains(TokenStorage::kUsername);
    }

private slots:
    // The application's sign-in hooks: the catalogue is emptied and warmed for a new session.
    void initTestCase() { installSessionHooks(); }

    // Qt Test calls this before each test function and again for each data row, so rows do not
    // share a backend or a window.
    void init()
    {
        norvane::test::installFakePlatform();
        m_backend = std::make_unique<FakeBackend>();
        // The address comes from the backend just built, so this has to follow its construction
        // and be repeated for each test, before the screen can send a request.
        ApiConfig::setBaseUrl(m_backend->baseUrl());
        // waitFor() runs an event loop until the lookup has ended, so the id is settled before the
        // first sign-in.
        QCoro::waitFor(MachineId::resolve());
        // This static value is not part of the store's map. Left over from an earlier test, it
        // would make hasSession() true before anything was signed in.
        TokenStorage::cachedAccessToken.reset();
        ServiceLocator::remove<LoginController>();

        // The routes are registered in the callback because openLogin() navigates to one of them
        // right afterwards. The width of 1100 is above the 900 limit that wideLayoutAbove900()
        // checks, so the other tests run in the wide layout.
        QVERIFY(m_fx.open(QSize(1100, 900), [this](Navigator &nav) {
            // Blank pages stand for the three homes. The tests look at the route that was reached,
            // not at what the page shows.
            for (const QString &home :
                 {auth_routes::crmHome(), auth_routes::hrmsHome(), auth_routes::lmsHome()})
                m_fx.addBlankRoute(home);
            registerAuthRoutes(nav);
            registerAccountRoutes(nav);
        }));
        openLogin();
    }

    // The window is closed first so that no page is left open on a backend that is already gone.
    // The controller is dropped last, after the screen that used it.
    void cleanup()
    {
        m_fx.close();
        m_backend.reset();
        ServiceLocator::remove<LoginController>();
    }

    void sendsTrimmedLowerCasedNameAndPasswordAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("sentName");
        // The blanks around the name go and its case is lowered, "  Asha.Rao " becoming
        // "asha.rao", while the password " p w " must arrive with its blanks.
        QTest::newRow("mixed case with blanks")
            << QStringLiteral("  Asha.Rao ") << QStringLiteral(" p w ")
            << QStringLiteral("asha.rao");
        // Three blanks are not an empty field: the request is still sent, with an empty name.
        // emptyFieldsSendNothing() covers the field that holds no text at all.
        QTest::newRow("blanks only") << QStringLiteral("   ") << QStringLiteral("x") << QString();
    }

    void sendsTrimmedLowerCasedNameAndPasswordAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, password);
        QFETCH(QString, sentName);
        // A refused sign-in keeps the login page open, so the message and the button can be
        // examined once the screen is idle.
        loginAnswers(QJsonObject{{QStringLiteral("error"), QStringLiteral("Invalid credentials")}},
                     400);
        enter(typed, password, QStringLiteral("HRMS"));
        click(signInButton());
        // Waiting for the request first ties the idle state below to this sign-in, not to the
        // quiet before it.
        QVERIFY(m_backend->waitForRequests("POST", kLogin, 1));
        QVERIFY(waitForIdle());

        const QJsonObject body = m_backend->requests("POST", kLogin).first().json().toObject();
        QCOMPARE(body.value(QStringLiteral("username")).toString(), sentName);
        QCOMPARE(body.value(QStringLiteral("password")).toString(), password);
        QCOMPARE(body.value(QStringLiteral("portal")).toString(), QStringLiteral("HRMS"));
        QCOMPARE(body.value(QStringLiteral("app_build")).toInt(), 42);
        QCOMPARE(body.value(QStringLiteral("device_type")).toString(), QStringLiteral("DESKTOP"));
        QCOMPARE(snackText(), QStringLiteral("Invalid credentials"));
        QVERIFY(signInButton()->isEnabled());
    }

    void emptyFieldsSendNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::newRow("no user name") << QString() << QStringLiteral("pw");
        QTest::newRow("no password") << QStringLiteral("asha") << QString();
    }

    void emptyFieldsSendNothing()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        enter(name, password);
        click(signInButton());
        // No wait is needed: the check on empty fields gives its message within the click, before
        // any request could start.
        QCOMPARE(snackText(), QStringLiteral("Fields cannot be empty"));
        QCOMPARE(m_backend->pendingReplies("POST", kLogin), 0);
        QCOMPARE(m_backend->requests("POST", kLogin).size(), 0);
    }

    void eachPortalLandsOnItsHome_data()
    {
        QTest::addColumn<QString>("portal");
        QTest::addColumn<QJsonObject>("user");
        QTest::addColumn<QString>("home");
        QTest::newRow("CRM") << QStringLiteral("CRM") << QJsonObject{} << auth_routes::crmHome();
        // A null crm_role alone is refused with "No CRM role", as
        // refusalAfterTheTokensLeavesNoSession() shows. Here is_superuser makes up for it.
        QTest::newRow("CRM super user without a CRM role")
            << QStringLiteral("CRM")
            << QJsonObject{{QStringLiteral("crm_role"), QJsonValue::Null},
                           {QStringLiteral("is_superuser"), true}}
            << auth_routes::crmHome();
        // HRMS needs both its role and its place among the allowed portals; neither is in the
        // defaults of answer().
        QTest::newRow("HRMS")
            << QStringLiteral("HRMS")
            << QJsonObject{{QStringLiteral("hrms_role"), QStringLiteral("EMPLOYEE")},
                           {QStringLiteral("allowed_portals"),
                            QJsonArray{QStringLiteral("CRM"), QStringLiteral("HRMS")}}}
            << auth_routes::hrmsHome();
        // For LMS the allowed portal is enough. The user has no lms_role, a gap that CRM and HRMS
        // would refuse for their own roles.
        QTest::newRow("LMS without an LMS role")
            << QStringLiteral("LMS")
            << QJsonObject{{QStringLiteral("allowed_portals"), QJsonArray{QStringLiteral("LMS")}}}
            << auth_routes::lmsHome();
    }

    void eachPortalLandsOnItsHome()
    {
        QFETCH(QString, portal);
        QFETCH(QJsonObject, user);
        QFETCH(QString, home);
        // Saved already with this password: nothing to ask.
        store().insert(TokenStorage::kSavedUsers,
                       savedUsersJson({{QStringLiteral("asha"), QStringLiteral("pw")}}));
        // Leftovers of an earlier account on this machine.
        store().insert(TokenStorage::kLmsRole, QStringLiteral("OLD_ROLE"));
        store().insert(TokenStorage::kImpersonating, QStringLiteral("true"));
        // The screen opened by init() has not seen the list just written. Unless it is loaded
        // again, the sign-in would stop at the offer to save the login and not reach the home
        // route.
        openLogin();
        loginAnswers(answer(user));
        // The earlier account's catalogue and in-memory notification stores.
        Preferences::instance().setString(ProductCatalogService::kPayloadKey, QStringLiteral("{}"));
        // Static because the clearer registered below stays in place after this call returns, and
        // it needs a counter that lives as long.
        static int storesCleared = 0;
        // This function runs once for each of the four rows, but the static initializer runs just
        // the first time. Registering in each row would add up, and by the fourth a single sign-in
        // would raise the counter by 4.
        static const bool counting = [] {
            ApiClient::addSessionClearer([] { ++storesCleared; });
            return true;
        }();
        Q_UNUSED(counting);
        // The counter carries on from the rows before, so the check is on the difference and not
        // on the total.
        const int clearedBefore = storesCleared;

        enter(QStringLiteral("asha"), QStringLiteral("pw"), portal);
        click(signInButton());
        QVERIFY(waitForRoutes({home}));
        QCOMPARE(storesCleared, clearedBefore + 1);
        // No catalogue answer is set up in this test, so the missing key shows the emptying of the
        // old catalogue, and the request on the next line shows the warming of the new one.
        QVERIFY(!Preferences::instance().contains(ProductCatalogService::kPayloadKey));
        QVERIFY(m_backend->waitForRequests("GET", QStringLiteral("/api/product-catalog/"), 1));

        QCOMPARE(store().value(TokenStorage::kCurrentPortal), portal);
        QVERIFY(store().contains(TokenStorage::kAccessToken));
        // In the rows without an hrms_role both sides are empty strings, since value() gives an
        // empty string for a key that is missing.
        QCOMPARE(store().value(TokenStorage::kHrmsRole),
                 user.value(QStringLiteral("hrms_role")).toString());
        // No row sends an lms_role, so the planted OLD_ROLE can disappear only if the sign-in
        // removes it.
        QVERIFY(!store().contains(TokenStorage::kLmsRole));
        QVERIFY(!store().contains(TokenStorage::kImpersonating));
    }

    void refusalAfterTheTokensLeavesNoSession_data()
    {
        QTest::addColumn<QString>("portal");
        QTest::addColumn<QJsonObject>("user");
        QTest::addColumn<QString>("message");
        // The LMS role is supplied so that the refusal can come only from the list of allowed
        // portals.
        QTest::newRow("portal not allowed")
            << QStringLiteral("LMS")
            << QJsonObject{{QStringLiteral("lms_role"), QStringLiteral("RO")},
                           {QStringLiteral("allowed_portals"), QJsonArray{QStringLiteral("CRM")}}}
            << QStringLiteral("No access to LMS");
        QTest::newRow("no CRM role")
            << QStringLiteral("CRM") << QJsonObject{{QStringLiteral("crm_role"), QJsonValue::Null}}
            << QStringLiteral("No CRM role");
        // The portal is allowed here and the role is what is lacking, the reverse of the first
        // row.
        QTest::newRow("no HRMS role")
            << QStringLiteral("HRMS")
            << QJsonObject{{QStringLiteral("allowed_portals"), QJsonArray{QStringLiteral("HRMS")}}}
            << QStringLiteral("No HRMS role");
    }

    // The backend answers 200 with both tokens; it is the client that refuses, judging by the user
    // object. Whatever the answer has already set in motion, including the catalogue request, must
    // leave nothing behind.
    void refusalAfterTheTokensLeavesNoSession()
    {
        QFETCH(QString, portal);
        QFETCH(QJsonObject, user);
        QFETCH(QString, message);
        // Gives AccountPhoto a picture it could have kept, so that the check for an empty url
        // further down has something to catch.
        user.insert(QStringLiteral("profile_photo"), QStringLiteral("/media/asha.jpg"));
        loginAnswers(answer(user));
        const QString catalogue = QStringLiteral("/api/product-catalog/");
        m_backend->on(
            "GET", catalogue,
            FakeBackend::json(200, QJsonObject{{QStringLiteral("categories"), QJsonArray{}}}));
        // Holds back the catalogue answer until the refusal is complete, which creates the late
        // arrival tested at the end.
        m_backend->hold("GET", catalogue);
        enter(QStringLiteral("asha"), QStringLiteral("pw"), portal);
        click(signInButton());
        QVERIFY(m_backend->waitForRequests("POST", kLogin, 1));
        QVERIFY(waitForIdle());

        QCOMPARE(snackText(), message);
        QCOMPARE(m_fx.nav->pageRoutes(), QStringList{auth_routes::login()});
        QVERIFY(!hasSession());
        // Asks through TokenStorage as well, because that is the way other code gets its token;
        // hasSession() looks at the raw places.
        QVERIFY(!QCoro::waitFor(TokenStorage::getAccessToken()));
        // Nothing is saved in this test, so an accepted sign-in would have brought up this offer.
        QVERIFY(!m_fx.window->findChild<QDialog *>(QStringLiteral("saveLoginDialog")));
        QVERIFY(!AccountPhoto::url());
        // The refused account's catalogue answer arrives now and is dropped.
        QVERIFY(m_backend->waitForHeld("GET", catalogue, 1));
        m_backend->release("GET", catalogue);
        // Without this wait the last check could pass merely because the answer had not gone out
        // yet.
        QVERIFY(m_backend->waitForReplies("GET", catalogue, 1));
        QVERIFY(!Preferences::instance().contains(ProductCatalogService::kPayloadKey));
    }

    void updateRequiredShowsTheDialogAndStoresNothing()
    {
        store().insert(TokenStorage::kSavedUsers,
                       savedUsersJson({{QStringLiteral("other"), QStringLiteral("x")}}));
        // Together with the saved login this makes the store non-empty, so the comparison at the
        // end notices values removed or changed as well as values added.
        store().insert(TokenStorage::kUsername, QStringLiteral("earlier"));
        // auto drops the reference, so this is a copy of the map. With auto& the final comparison
        // would set the store against itself and could not fail.
        const auto before = store();
        m_backend->on(
            "POST", kLogin,
            FakeBackend::json(
                426, QJsonObject{
                         {QStringLiteral("error"), QStringLiteral("Build 42 is retired")},
                         {QStringLiteral("win_url"), QStringLiteral("https://d.example/w.exe")}}));
        enter(QStringLiteral("asha"), QStringLiteral("pw"));
        click(signInButton());

        QDialog *dialog = waitForDialog(QStringLiteral("updateRequiredDialog"));
        QVERIFY(dialog);
        QCOMPARE(child<QLabel>(dialog, QStringLiteral("updateMessage"))->text(),
                 QStringLiteral("Build 42 is retired"));
        // The answer carries just win_url. The Windows button opens that address, while the
        // Android button opens the one from AuthService::mobileDownloadUrl().
        click(dialog, QStringLiteral("downloadWindowsButton"));
        click(dialog, QStringLiteral("downloadAndroidButton"));
        QCOMPARE(norvane::test::fakeUrlLauncher().opened,
                 (QList<QUrl>{QUrl(QStringLiteral("https://d.example/w.exe")),
                              QUrl(AuthService::mobileDownloadUrl())}));
        QVERIFY(screen()->controller()->isLoading()); // the sign-in waits for the dialog
        click(dialog, QStringLiteral("closeButton"));
        QVERIFY(waitForIdle());

        QCOMPARE(m_fx.nav->pageRoutes(), QStringList{auth_routes::login()});
        QCOMPARE(store(), before);
        // The dialog is the whole message; closing it must not add a snack bar text.
        QCOMPARE(snackText(), QString());
    }

    void severalRolesLeadThroughTheRoleChooser()
    {
        store().insert(TokenStorage::kSavedUsers,
                       savedUsersJson({{QStringLiteral("asha"), QStringLiteral("pw")}}));
        openLogin();
        const QJsonArray roles{
            QJsonObject{{QStringLiteral("id"), 1},
                        {QStringLiteral("name"), QStringLiteral("ADMIN")}},
            QJsonObject{{QStringLiteral("id"), 2},
                        {QStringLiteral("name"), QStringLiteral("SALES_MANAGER")}}};
        // The user object still says ADMIN, so the SALES_MANAGER found in the store at the end
        // must come from the choice made in the chooser.
        loginAnswers(answer({}, {{QStringLiteral("multiple_roles"), true},
                                 {QStringLiteral("available_roles"), roles}}));
        m_backend->on(
            "POST", QStringLiteral("/api/auth/set-active-role/"),
            FakeBackend::json(
                200, QJsonObject{{QStringLiteral("crm_role"), QStringLiteral("SALES_MANAGER")},
                                 {QStringLiteral("permissions"),
                                  QJsonArray{QStringLiteral("leads.view")}}}));
        enter(QStringLiteral("asha"), QStringLiteral("pw"));
        click(signInButton());

        RoleSelectionScreen *chooser = nullptr;
        // The chooser can exist before it is shown, and a click needs it visible, so both are
        // awaited. The capture by reference leaves the pointer set for the lines after the wait.
        QVERIFY(QTest::qWaitFor([&] {
            chooser = m_fx.window->findChild<RoleSelectionScreen *>();
            return chooser && chooser->isVisible();
        }));
        // Several roles have to end in a choice, so the chooser offers no way round it.
        QVERIFY(!chooser->isDismissible());
        QCOMPARE(m_fx.nav->currentRoute(),
                 auth_routes::login()); // not home before a role is picked
        QCOMPARE(store().value(TokenStorage::kAvailableCrmRoles),
                 QString::fromUtf8(QJsonDocument(roles).toJson(QJsonDocument::Compact)));
        // The tile's name ends in the role's id, so this picks id 2, SALES_MANAGER.
        click(chooser, QStringLiteral("roleTile_2"));

        QVERIFY(waitForRoutes({auth_routes::crmHome()}));
        QCOMPARE(store().value(TokenStorage::kCrmRole), QStringLiteral("SALES_MANAGER"));
    }

    void savedLoginsShowUserNamesOnly()
    {
        store().insert(TokenStorage::kSavedUsers,
                       savedUsersJson({{QStringLiteral("alice.admin"), kSecret},
                                       {QStringLiteral("bob"), QStringLiteral("hunter2")}}));
        openLogin();
        QVERIFY(!savedList()->isVisible()); // not before the first edit

        // The filter ignores case and also matches inside a name: "ADM" finds alice.admin through
        // its second half and leaves out bob.
        typeText(emailField(), QStringLiteral("ADM"));
        QVERIFY(savedList()->isVisible());
        QCOMPARE(savedList()->savedLogins()->usernames(),
                 QStringList{QStringLiteral("alice.admin")});
        // Typing a letter and deleting it again leaves the field empty after a real edit. An empty
        // filter then lists every saved name.
        typeText(emailField(), QString());
        QTest::keyClick(emailField(), Qt::Key_A);
        QTest::keyClick(emailField(), Qt::Key_Backspace);
        QCOMPARE(savedList()->savedLogins()->usernames(),
                 (QStringList{QStringLiteral("alice.admin"), QStringLiteral("bob")}));

        // Pick the first row.
        QTest::mouseClick(savedList()->viewport(), Qt::LeftButton, {},
                          savedList()->visualRect(savedList()->model()->index(0, 0)).center());
        QCOMPARE(emailField()->text(), QStringLiteral("alice.admin"));
        QCOMPARE(passwordField()->echoMode(), QLineEdit::Password);
        QVERIFY(!savedList()->isVisible());
        QVERIFY(!showPassword()->isVisible());

        // The saved password is never shown, whatever the user does short of emptying the field.
        showPassword()->trigger();
        // Editing a picked password keeps the field masked, since most of the secret is still in
        // it: one character is deleted and another typed, but the beginning remains.
        QTest::keyClick(passwordField(), Qt::Key_End);
        QTest::keyClick(passwordField(), Qt::Key_Backspace);
        QTest::keyClick(passwordField(), Qt::Key_X);
        QCOMPARE(passwordField()->echoMode(), QLineEdit::Password);
        QVERIFY(!showPassword()->isVisible());
        for (const QString &text : norvane::test::visibleTexts(m_fx.window.get()))
            QVERIFY2(!text.contains(QStringLiteral("S3cret")), qPrintable(text));

        // Emptied: a password of the user's own can be revealed again.
        typeText(passwordField(), QString());
        // Emptying the field ends the protection, because nothing of the saved password is left to
        // reveal.
        QVERIFY(showPassword()->isVisible());
        QTest::keyClicks(passwordField(), QStringLiteral("mine"));
        showPassword()->trigger();
        QCOMPARE(passwordField()->echoMode(), QLineEdit::Normal);
    }

    void choosingAnotherPortalClosesTheSuggestions()
    {
        store().insert(TokenStorage::kSavedUsers,
                       savedUsersJson({{QStringLiteral("alice"), QStringLiteral("a")}}));
        openLogin();
        // Selects CRM explicitly, so the next click on it is a repeat whatever portal the screen
        // starts with.
        click(screen(), QStringLiteral("portalCRM"));
        typeText(emailField(), QStringLiteral("al"));
        click(screen(), QStringLiteral("portalCRM")); // already selected: nothing changes
        QVERIFY(savedList()->isVisible());
        click(screen(), QStringLiteral("portalLMS"));
        QVERIFY(!savedList()->isVisible());
        QCOMPARE(screen()->controller()->selectedPortal(), QStringLiteral("LMS"));
        // Both buttons are read, because CRM left checked beside LMS would go unnoticed if only
        // the new one were looked at.
        QVERIFY(child<QPushButton>(screen(), QStringLiteral("portalLMS"))->isChecked());
        QVERIFY(!child<QPushButton>(screen(), QStringLiteral("portalCRM"))->isChecked());
    }

    void removingASavedLoginAsksFirst()
    {
        store().insert(TokenStorage::kSavedUsers,
                       savedUsersJson({{QStringLiteral("alice.admin"), QStringLiteral("a")},
                                       {QStringLiteral("carla"), QStringLiteral("c")}}));
        openLogin();
        // "a" occurs in both alice.admin and carla, so one suggestion is left after the removal
        // and the list has a reason to stay open.
        typeText(emailField(), QStringLiteral("a"));
        // The click lands on the remove button of row 0, not on its name. It must ask about that
        // entry without picking it, which the unchanged "a" in the email field confirms at the
        // end.
        QTest::mouseClick(savedList()->viewport(), Qt::LeftButton, {},
                          savedList()->removeButtonRect(0).center());

        QDialog *dialog = waitForDialog(QStringLiteral("removeSavedLoginDialog"));
        QVERIFY(dialog);
        QCOMPARE(child<QLabel>(dialog, QStringLiteral("dialogText"))->text(),
                 QStringLiteral("alice.admin will no longer be suggested on this device. The "
                                "account itself is not affected."));
        click(dialog, QStringLiteral("acceptButton"));

        // The removal goes on after the dialog has closed. Its message is awaited before the store
        // and the list are read.
        QVERIFY(QTest::qWaitFor(
            [this] { return snackText() == QStringLiteral("Saved login removed"); }));
        QCOMPARE(store().value(TokenStorage::kSavedUsers),
                 savedUsersJson({{QStringLiteral("carla"), QStringLiteral("c")}}));
        QVERIFY(savedList()->isVisible());
        QCOMPARE(savedList()->savedLogins()->usernames(), QStringList{QStringLiteral("carla")});
        QCOMPARE(emailField()->text(), QStringLiteral("a"));
    }

    void rememberingTheLogin_data()
    {
        QTest::addColumn<QString>("savedBefore");
        QTest::addColumn<QString>("dialogButton"); // empty: no dialog expected
        QTest::addColumn<QString>("savedAfter");
        const QString none = savedUsersJson({});
        // The name is saved trimmed but with its case kept: " Asha " becomes "Asha", although the
        // sign-in request lowers it.
        QTest::newRow("new, Yes") << none << QStringLiteral("acceptButton")
                                  << savedUsersJson(
                                         {{QStringLiteral("Asha"), QStringLiteral("pw")}});
        QTest::newRow("new, No") << none << QStringLiteral("rejectButton") << none;
        // A login that is already saved gets the new password without a question. The entry keeps
        // its place after x, and x is untouched.
        QTest::newRow("saved with another password")
            << savedUsersJson({{QStringLiteral("x"), QStringLiteral("1")},
                               {QStringLiteral("Asha"), QStringLiteral("old")}})
            << QString()
            << savedUsersJson({{QStringLiteral("x"), QStringLiteral("1")},
                               {QStringLiteral("Asha"), QStringLiteral("pw")}});
        // A damaged list is left alone and the sign-in goes on.
        QTest::newRow("damaged list") << QStringLiteral("[{\"username\": \"x\"") << QString()
                                      << QStringLiteral("[{\"username\": \"x\"");
        // The 7 is not an object. It is dropped when the list is written again, while the valid
        // entry for x is kept and the new login is added after it.
        QTest::newRow("malformed entry skipped")
            << QStringLiteral("[7, {\"username\": \"x\", \"password\": \"1\"}]")
            << QStringLiteral("acceptButton")
            << savedUsersJson({{QStringLiteral("x"), QStringLiteral("1")},
                               {QStringLiteral("Asha"), QStringLiteral("pw")}});
    }

    void rememberingTheLogin()
    {
        QFETCH(QString, savedBefore);
        QFETCH(QString, dialogButton);
        QFETCH(QString, savedAfter);
        store().insert(TokenStorage::kSavedUsers, savedBefore);
        openLogin();
        loginAnswers(answer({}));
        enter(QStringLiteral(" Asha "), QStringLiteral("pw"));
        click(signInButton());
        // Rows without a button need no check of their own for an unexpected dialog: the sign-in
        // would wait for its answer and the home route below would not be reached.
        if (!dialogButton.isEmpty()) {
            QDialog *dialog = waitForDialog(QStringLiteral("saveLoginDialog"));
            QVERIFY(dialog);
            QCOMPARE(
                child<QLabel>(dialog, QStringLiteral("dialogText"))->text(),
                QStringLiteral("Do you want to save your username and password for next time?"));
            QCOMPARE(m_fx.nav->currentRoute(), auth_routes::login());
            click(dialog, dialogButton);
        }
        QVERIFY(waitForRoutes({auth_routes::crmHome()}));
        // Read without a further wait, so the list has to be written before the home page appears.
        QCOMPARE(store().value(TokenStorage::kSavedUsers), savedAfter);
    }

    // After a pick both fields are filled and the focus is where Enter signs in.
    void pickedSavedLoginSignsInWithEnter()
    {
        store().insert(TokenStorage::kSavedUsers,
                       savedUsersJson({{QStringLiteral("asha"), QStringLiteral("pw")}}));
        openLogin();
        loginAnswers(answer({}));
        // A widget has the keyboard focus only in an active window; without activation the
        // hasFocus() checks would fail whatever the screen does.
        m_fx.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_fx.window.get()));
        emailField()->setFocus(Qt::MouseFocusReason);
        typeText(emailField(), QStringLiteral("as"));
        QVERIFY(emailField()->hasFocus());
        QTest::mouseClick(savedList()->viewport(), Qt::LeftButton, {},
                          savedList()->visualRect(savedList()->model()->index(0, 0)).center());
        QVERIFY(passwordField()->hasFocus());
        // The key goes to whichever widget holds the focus and not to a named field, so it shows
        // that a user can press Enter straight after the pick.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(m_backend->waitForRequests("POST", kLogin, 1));
        QCOMPARE(m_backend->requests("POST", kLogin).first().json()[QStringLiteral("password")],
                 QJsonValue(QStringLiteral("pw")));
        QVERIFY(waitForRoutes({auth_routes::crmHome()}));
    }

    // The LMS codes of the user signed in before do not outlive a new sign-in.
    void newSignInDropsTheEarlierLmsCodes()
    {
        LoginRecord earlier;
        earlier.accessToken = QStringLiteral("a");
        earlier.refreshToken = QStringLiteral("r");
        earlier.username = QStringLiteral("ravi");
        earlier.lmsRole = QStringLiteral("ADMIN");
        earlier.allowedPortals = {QStringLiteral("LMS")};
        // The earlier user is stored before the codes are loaded, so that the codes in memory
        // belong to ravi and his ADMIN role.
        QCoro::waitFor(TokenStorage::saveLogin(earlier));
        QCoro::waitFor(LmsAccess::load());
        // Shows that the right is really there at first; otherwise its absence after the new
        // sign-in would prove nothing.
        QVERIFY(LmsAccess::can(QStringLiteral("roles"), QStringLiteral("edit")));

        loginAnswers(answer({}));
        enter(QStringLiteral("asha"), QStringLiteral("pw"));
        click(signInButton());
        QDialog *dialog = waitForDialog(QStringLiteral("saveLoginDialog"));
        QVERIFY(dialog);
        // No login is saved in this test, so the offer appears and has to be answered before the
        // sign-in can go on.
        click(dialog, QStringLiteral("rejectButton"));
        QVERIFY(waitForRoutes({auth_routes::crmHome()}));
        QVERIFY(!LmsAccess::isLoaded());
        QVERIFY(!LmsAccess::can(QStringLiteral("roles"), QStringLiteral("edit")));
    }

    void rejectedSavedPasswordCanBeForgotten_data()
    {
        QTest::addColumn<QString>("typedPassword");
        QTest::addColumn<bool>("offered");
        QTest::newRow("the saved password") << QStringLiteral("old-pw") << true;
        // A mistyped password says nothing about the saved one, so the usual message is shown and
        // no removal is offered.
        QTest::newRow("another password") << QStringLiteral("typo") << false;
    }

    void rejectedSavedPasswordCanBeForgotten()
    {
        QFETCH(QString, typedPassword);
        QFETCH(bool, offered);
        store().insert(TokenStorage::kSavedUsers,
                       savedUsersJson({{QStringLiteral("Asha"), QStringLiteral("old-pw")}}));
        openLogin();
        loginAnswers(QJsonObject{{QStringLiteral("error"), QStringLiteral("Invalid credentials")}},
                     400);
        // "asha " still matches the saved "Asha": blanks and case do not count when the entry is
        // looked up. The dialog below shows the name as it was saved, not as typed.
        enter(QStringLiteral("asha "), typedPassword);
        click(signInButton());

        if (!offered) {
            QVERIFY(waitForIdle());
            QCOMPARE(snackText(), QStringLiteral("Invalid credentials"));
            QVERIFY(!m_fx.window->findChild<QDialog *>(QStringLiteral("forgetSavedLoginDialog")));
            return;
        }
        QDialog *dialog = waitForDialog(QStringLiteral("forgetSavedLoginDialog"));
        QVERIFY(dialog);
        QCOMPARE(child<QLabel>(dialog, QStringLiteral("dialogText"))->text(),
                 QStringLiteral("The password saved for Asha was not accepted -- it may have been "
                                "changed. Remove this "
                                "saved login from this device?"));
        click(dialog, QStringLiteral("acceptButton"));

        QVERIFY(QTest::qWaitFor([this] {
            return snackText() ==
                   QStringLiteral("Saved login removed. Enter your current password.");
        }));
        // Removing the last entry leaves an empty list, [], under the key instead of removing the
        // key.
        QCOMPARE(store().value(TokenStorage::kSavedUsers), savedUsersJson({}));
        QCOMPARE(passwordField()->text(), QString());
        // The controller keeps its own copy of the list, which must follow the store, or the
        // removed login would still be suggested.
        QVERIFY(screen()->controller()->savedUsers().isEmpty());
        QVERIFY(waitForIdle());
    }

    void accountWithoutLinkedEmailIsAskedToLinkOne()
    {
        store().insert(TokenStorage::kSavedUsers,
                       savedUsersJson({{QStringLiteral("asha"), QStringLiteral("pw")}}));
        openLogin();
        loginAnswers(answer({{QStringLiteral("email_linked"), false}}));
        m_backend->on("POST", kEmailRequest, FakeBackend::json(201, QJsonObject{}));
        // Keeps the email request open long enough to see that "not now" is disabled while it
        // runs.
        m_backend->hold("POST", kEmailRequest);
        enter(QStringLiteral("asha"), QStringLiteral("pw"));
        click(signInButton());

        QDialog *dialog = waitForDialog(QStringLiteral("emailLinkDialog"));
        QVERIFY(dialog);
        dialog->reject(); // Escape does not close it
        QVERIFY(dialog->isVisible());

        // An address the dialog does not accept is turned down before anything is sent, and the
        // dialog stays open for another try.
        typeText(dialog, QStringLiteral("linkEmailField"), QStringLiteral("me@host"));
        click(dialog, QStringLiteral("submitButton"));
        QCOMPARE(snackText(), QStringLiteral("Enter a valid email address"));
        QVERIFY(dialog->isVisible());
        QCOMPARE(m_backend->requests("POST", kEmailRequest).size(), 0);

        typeText(dialog, QStringLiteral("linkEmailField"), QStringLiteral(" ME@Example.COM "));
        click(dialog, QStringLiteral("submitButton"));
        QVERIFY(!child<QPushButton>(dialog, QStringLiteral("notNowButton"))->isEnabled());
        QVERIFY(m_backend->waitForHeld("POST", kEmailRequest, 1));
        m_backend->release("POST", kEmailRequest);
        QVERIFY(waitForRoutes({auth_routes::crmHome()}));
        const auto sent = m_backend->requests("POST", kEmailRequest);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].json().toObject(),
                 (QJsonObject{{QStringLiteral("email"), QStringLiteral("me@example.com")}}));
        QCOMPARE(
            snackText(),
            QStringLiteral("Email sent to Root for approval. It will be linked once approved."));
    }

    void pendingEmailLinkIsOnlyMentioned()
    {
        store().insert(TokenStorage::kSavedUsers,
                       savedUsersJson({{QStringLiteral("asha"), QStringLiteral("pw")}}));
        openLogin();
        // The email is just as unlinked as in the test above. The PENDING status alone turns the
        // question into a message and lets the sign-in go on.
        loginAnswers(answer({{QStringLiteral("email_linked"), false},
                             {QStringLiteral("email_request_status"), QStringLiteral("PENDING")}}));
        enter(QStringLiteral("asha"), QStringLiteral("pw"));
        click(signInButton());
        QVERIFY(waitForRoutes({auth_routes::crmHome()}));
        QCOMPARE(snackText(), QStringLiteral("Your email is pending approval with Root."));
        QVERIFY(!m_fx.window->findChild<QDialog *>(QStringLiteral("emailLinkDialog")));
    }

    void enterTwiceStartsOneSignIn()
    {
        m_backend->on("POST", kLogin,
                      FakeBackend::json(400, QJsonObject{{QStringLiteral("error"),
                                                          QStringLiteral("Invalid credentials")}}));
        // With the answer held back, the second Enter and the click arrive while the first sign-in
        // is still running, which is the moment that matters here.
        m_backend->hold("POST", kLogin);
        enter(QStringLiteral("asha"), QStringLiteral("pw"));
        QTest::keyClick(passwordField(), Qt::Key_Return);
        QTest::keyClick(passwordField(), Qt::Key_Return);
        click(signInButton()); // disabled while the sign-in runs
        QVERIFY(!signInButton()->isEnabled());
        QVERIFY(m_backend->waitForHeld("POST", kLogin, 1));
        m_backend->release("POST", kLogin);
        QVERIFY(waitForIdle());
        QCOMPARE(m_backend->pendingReplies("POST", kLogin), 0);
        // Counted after the screen is idle again, so a second request started by the extra Enter
        // or the click would be included.
        QCOMPARE(m_backend->requests("POST", kLogin).size(), 1);
    }

    void forgotPasswordReturnsToTheScreenAsItWas()
    {
        typeText(emailField(), QStringLiteral("asha"));
        click(screen(), QStringLiteral("forgotPasswordButton"));
        QVERIFY(waitForRoutes({auth_routes::login(), auth_routes::forgotPassword()}));
        // The page was pushed on top of the login page and not in its place, so going back shows
        // the same screen with the typed name still in it.
        QVERIFY(m_fx.nav->pop());
        QVERIFY(waitForRoutes({auth_routes::login()}));
        QCOMPARE(emailField()->text(), QStringLiteral("asha"));
    }

    void wideLayoutAbove900()
    {
        m_fx.window->resize(900, 800);
        // The new size reaches the screen through the event loop, so the width is awaited before
        // the layout is read. The limit is exclusive: 900 is still narrow and 901 is wide.
        QVERIFY(QTest::qWaitFor([this] { return screen()->width() == 900; }));
        QVERIFY(!screen()->isWideLayout());
        m_fx.window->resize(901, 800);
        QVERIFY(QTest::qWaitFor([this] { return screen()->width() == 901; }));
        QVERIFY(screen()->isWideLayout());
        QVERIFY(emailField()->isVisible());
        QVERIFY(child<QWidget>(screen(), QStringLiteral("brandingSection"))->isVisible());
    }
};

NORVANE_TEST(TstLoginScreen)

#include "tst_login_screen.moc"
