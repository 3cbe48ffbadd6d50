/*
 * Runs the role management screen in a real window against a fake backend and checks what it shows
 * and what it asks for. A test sets its answers for the roles and catalogue paths first, then has
 * the fixture sign in and push the screen, then clicks, types or reloads and reads the visible
 * cards, pills and failure blocks. The answers must be in place before the screen opens, because
 * its first requests go out as it opens. The permission editor is replaced by a blank page that
 * records its arguments, so popping it with or without a result plays a save or a plain return.
 * Held requests let a test look at the screen while a load is still under way.
 */
#include "support/loaded_state_phases.h"
#include "support/norvane_test.h"
#include "support/newest_load.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "users_test_support.h"

#include "core/async.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/loaded_state.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "features/shell/models/crm_desk_routes.h"
#include "features/users/screens/role_management_screen.h"
#include "features/users/users_routes.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>

using norvane::test::child;
using norvane::test::findChildWidget;
using norvane::test::waitUntil;

namespace {

const QString kRoles = QStringLiteral("/api/auth/roles/");
const QString kCatalogue = QStringLiteral("/api/auth/permissions/");

// The sample covers the odd shapes a role can take: ids and names out of order, a name padded with
// spaces, an empty name, a user count sent as text, a missing permission list and a role with a
// portal of its own. Several tests lean on its details: Admin's four permissions give the coverage
// figure, and Manager is the one role without any permissions.
QJsonArray fourRoles()
{
    return QJsonArray{
        QJsonObject{
            {"id", 4}, {"name", "Officer"}, {"permissions", QJsonArray{"a"}}, {"users_count", 1}},
        QJsonObject{
            {"id", 1}, {"name", " Admin "}, {"permissions", QJsonArray{"a", "b", "c", "d"}}},
        QJsonObject{{"id", 3}, {"name", "Manager"}, {"users_count", "3"}},
        QJsonObject{
            {"id", 9}, {"name", ""}, {"permissions", QJsonArray{"a", "b"}}, {"portal", "CRM"}},
    };
}

// Only the number of entries matters. The codes p0, p1 and so on match none of the permissions in
// fourRoles(), so a coverage worked out from this list has to come from counts: 4 held out of 8
// gives 0.5.
QJsonArray catalogue(int n)
{
    QJsonArray out;
    for (int i = 0; i < n; ++i)
        out.append(QJsonObject{{"code", QString("p%1").arg(i)}});
    return out;
}

// Holds what a test needs for one window. The backend is declared before the window, so it is
// destroyed after it and the screen never outlives the backend it talks to.
struct RolesFixture
{
    std::unique_ptr<FakeBackend> backend = norvane::test::signedInBackend();
    norvane::test::WindowFixture win;
    // The arguments of the latest opening of the editor; each opening overwrites them, so check
    // them before opening the next one.
    QVariantMap permissionArgs;
    int permissionOpens = 0;
    bool saveOnClose = false;

    // Signs in, opens the window, pushes the screen for the given portal and waits until it is the
    // page on show. It gives nullptr when the window does not open, so callers verify the pointer
    // before using it. Return does not mean the roles have arrived; tests wait for that
    // themselves.
    RoleManagementScreen *open(const QString &portal = QStringLiteral("HRMS"))
    {
        users_test::signIn("root", QStringLiteral("ADMIN"), true);
        if (!win.open(QSize(1200, 800), [this](Navigator &n) {
                registerRoleManagementRoutes(n);
                // Stands in for the permission editor: it keeps the arguments and counts the
                // opening, so a test can tell a second visit from the first without any editor
                // code running.
                n.registerRoute(crm_desk_routes::rolePermissions, [this](const QVariantMap &args) {
                    permissionArgs = args;
                    ++permissionOpens;
                    return new QWidget;
                });
                win.addBlankRoute(crm_desk_routes::dataScopes);
            }))
            return nullptr;
        // The push is left to run on its own instead of being awaited here; the wait for the page
        // below tells when the screen is there.
        detach(win.nav->push(users_routes::roleManagement(),
                             {{QString::fromLatin1(users_routes::argPortal), portal}}));
        return win.waitForPage<RoleManagementScreen>();
    }

    // The titles of the role cards on show.
    QStringList titles(RoleManagementScreen *s) const
    {
        QStringList out;
        // Hidden cards are passed over, so the result follows the search filter and is empty while
        // a failure covers the list.
        for (QLabel *l : s->findChildren<QLabel *>("roleCardTitle"))
            if (l->isVisible())
                out << l->text();
        return out;
    }
};

} // namespace

// The roles' loaded-state block on show, when it shows a failure.
static bool failedBlock(QWidget *s)
{
    // Looks at all blocks of this name instead of the first one found, so a hidden block cannot
    // mask the one on show.
    for (auto *state : s->findChildren<LoadedStateView *>("roleState"))
        if (state->isVisible() && state->phase() == LoadedStateView::Phase::Failed)
            return true;
    return false;
}

// The stat strip's pills on show, each as its value and caption.
static QStringList statTexts(QWidget *s)
{
    // A pill with value "4" and caption "ROLES" becomes "4 ROLES". The pills keep the order in
    // which they are found, and some tests compare the whole list, so the order of the strip
    // counts too.
    QStringList out;
    for (WfStatPill *p : s->findChildren<WfStatPill *>())
        if (p->isVisible())
            out << p->value() + QLatin1Char(' ') + p->caption();
    return out;
}

// Apart from the subtitle rows, each test builds its own RolesFixture, so no window, recorded
// request or counter carries over to the next.
class TstRoleManagementScreen : public QObject
{
    Q_OBJECT
private slots:
    void subtitles_data()
    {
        // A total of -1 in a row means that no total is known; subtitles() turns it into an empty
        // optional.
        QTest::addColumn<QJsonObject>("role");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("text");
        // With a total the text reads "10 of 40"; the role has no user count, so no part about
        // users follows.
        QTest::newRow("of total") << QJsonObject{{"permissions", catalogue(10)}} << 40
                                  << "10 of 40 permissions";
        // Without a total just the held count is told, and a count of one takes the singular for
        // both permissions and users.
        QTest::newRow("no total, one")
            << QJsonObject{{"permissions", QJsonArray{"a"}}, {"users_count", 1}} << -1
            << "1 permission · 1 user";
        // Text where a list belongs counts as no permissions, even though it holds a comma. The
        // known total of 5 is then not mentioned: the wording is not "0 of 5".
        QTest::newRow("not a list") << QJsonObject{{"permissions", "a,b"}, {"users_count", 2}} << 5
                                    << "No permissions granted · 2 users";
        // A user count sent as text is not read as a number, so the part about users is left out
        // altogether.
        QTest::newRow("users as text")
            << QJsonObject{{"permissions", QJsonArray{"a", "b"}}, {"users_count", "3"}} << -1
            << "2 permissions";
    }

    void subtitles()
    {
        QFETCH(QJsonObject, role);
        QFETCH(int, total);
        QTEST(RoleManagementScreen::subtitleOf(role, total < 0 ? std::nullopt
                                                               : std::optional<int>(total)),
              "text");
    }

    // A reload answered after a newer one changes nothing.
    void newestLoadWins()
    {
        RolesFixture fx;
        fx.backend->on("GET", kRoles, FakeBackend::json(200, fourRoles()));
        fx.backend->on("GET", kCatalogue, FakeBackend::json(200, catalogue(8)));
        RoleManagementScreen *s = fx.open();
        QVERIFY(s);
        // The first load has to be over before the two competing reloads start, or its own answer
        // could be mixed up with theirs.
        QTRY_VERIFY(!s->isLoading());
        // The first answer given here belongs to the older reload and the second to the newer one.
        // The last function says when the newer answer is on show.
        const QString failure = norvane::test::olderAnswerLoses(
            *fx.backend,
            {"GET", kRoles, FakeBackend::json(200, fourRoles()),
             FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 21}, {"name", "Newer"}}}),
             [s] { detach(s->loadRoles()); },
             [s] {
                 // Id 21 appears only in the newer answer, and fourRoles() has four entries, so
                 // this cannot hold by accident with the older roles on show.
                 return !s->isLoading() && s->roles().size() == 1 &&
                        s->roles().first().value("id").toInt() == 21;
             }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void showsRolesWithCoverageAndOpensTheirEditors()
    {
        RolesFixture fx;
        fx.backend->on("GET", kRoles, FakeBackend::json(200, fourRoles()));
        fx.backend->on("GET", kCatalogue, FakeBackend::json(200, catalogue(8)));
        RoleManagementScreen *s = fx.open();
        QVERIFY(s);
        // The portal goes to the server as a query item, so the roles come back already limited to
        // it.
        QCOMPARE(fx.backend->requests("GET", kRoles).first().query.queryItemValue("portal"),
                 QStringLiteral("HRMS"));
        // The cards are sorted by name, not by id or by the order of the answer, and " Admin " is
        // shown trimmed. The role with the empty name gets a substitute title and comes first,
        // although "Unnamed role" would sort last by its letters.
        QCOMPARE(fx.titles(s), (QStringList{"Unnamed role", "Admin", "Manager", "Officer"}));
        QCOMPARE(s->permissionTotal(), std::optional<int>(8));
        QVERIFY(!findChildWidget<QLineEdit>(s, "roleSearch")->isVisible()); // 4 roles
        // The card's object name is built from the trimmed role name; the nameless role's card is
        // roleCard_unnamed.
        auto *admin = child<QWidget>(s, "roleCard_Admin");
        // Admin holds 4 permissions and the catalogue has 8, so the bar is filled to 4 / 8 = 0.5.
        QCOMPARE(admin->findChild<QWidget *>("roleCoverage")->property("fraction").toReal(), 0.5);
        // Manager came without a permissions key, which reads the same as having none. Its user
        // count "3" is text and is not shown.
        QCOMPARE(
            child<QWidget>(s, "roleCard_Manager")->findChild<QLabel *>("roleCardSubtitle")->text(),
            QStringLiteral("No permissions granted"));
        QVERIFY(waitUntil([&] { return norvane::test::showsText(s, "WITH NO PERMISSIONS"); }));
        // Its figure is amber, and light enough on the blue strip to read as its white
        // neighbours do.
        QMap<QString, QColor> figures;
        // Keyed by caption, so each figure's colour can be looked up whatever the order of the
        // pills.
        for (WfStatPill *p : s->findChildren<WfStatPill *>())
            if (p->isVisible())
                figures.insert(p->caption(), p->valueColor());
        // QMap gives its keys in sorted order, so this list is alphabetical and differs from the
        // order on the strip.
        QCOMPARE(figures.keys(),
                 (QStringList{"PERMISSIONS AVAILABLE", "ROLES", "WITH NO PERMISSIONS"}));
        QCOMPARE(figures.value("ROLES"), QColor(Qt::white));
        QCOMPARE(figures.value("PERMISSIONS AVAILABLE"), QColor(Qt::white));
        const QColor amber = figures.value("WITH NO PERMISSIONS");
        // The hue range also turns away white and greys, since QColor gives a hue of -1 for a
        // colour without one. The lightness bound turns away a dark amber that would be hard to
        // read on the strip.
        QVERIFY2(amber.hslHue() >= 30 && amber.hslHue() <= 50 && amber.lightnessF() > 0.55,
                 qPrintable(amber.name()));

        // Back from the editor without a save: no reload; after a save: a reload.
        norvane::test::click(admin->findChild<QWidget *>("rolePermissions"));
        QVERIFY(waitUntil([&] { return fx.permissionOpens == 1; }));
        QCOMPARE(fx.permissionArgs.value(crm_desk_routes::argRoleId).toLongLong(), 1);
        QCOMPARE(fx.permissionArgs.value(crm_desk_routes::argRoleName).toString(),
                 QStringLiteral("Admin"));
        // All four permissions travel with the route, so the editor is handed the role's present
        // state along with its id.
        QCOMPARE(fx.permissionArgs.value(crm_desk_routes::argPermissions).toStringList(),
                 (QStringList{"a", "b", "c", "d"}));
        QCOMPARE(fx.permissionArgs.value(notification_routes::argPortal).toString(),
                 QStringLiteral("HRMS"));
        fx.win.nav->pop();
        QVERIFY(fx.win.waitForPage<RoleManagementScreen>());
        // Gives an unwanted reload time to go out; without the pause the count below could be read
        // before such a request was made.
        QTest::qWait(20);
        // Still the one request of the first load.
        QCOMPARE(fx.backend->requests("GET", kRoles).size(), 1);
        norvane::test::click(
            child<QWidget>(s, "roleCard_unnamed")->findChild<QWidget *>("rolePermissions"));
        QVERIFY(waitUntil([&] { return fx.permissionOpens == 2; }));
        QCOMPARE(fx.permissionArgs.value(notification_routes::argPortal).toString(),
                 QStringLiteral("CRM")); // the role's own portal
        // The true result is what marks a save; the plain pop above carried none and caused no
        // request.
        fx.win.nav->pop(true);
        QVERIFY(fx.backend->waitForRequests("GET", kRoles, 2));
    }

    void portalSwitchAndSearch()
    {
        RolesFixture fx;
        // The two portals sit on either side of the point where the search field appears: 8 roles
        // leave it hidden, 9 bring it up.
        fx.backend->onHandler("GET", kRoles, [](const RecordedRequest &r) {
            QJsonArray roles;
            const int n = r.query.queryItemValue("portal") == "LMS" ? 9 : 8;
            for (int i = 0; i < n; ++i)
                roles.append(QJsonObject{{"id", i + 1}, {"name", QString("Role %1").arg(i)}});
            return FakeBackend::json(200, roles);
        });
        // With the catalogue failing there is no total, so this test also covers the cards and the
        // strip without one.
        fx.backend->on("GET", kCatalogue, FakeBackend::json(500, QJsonObject{}));
        RoleManagementScreen *s = fx.open();
        QVERIFY(s);
        QVERIFY(findChildWidget<QWidget>(s, "roleDataScope"));
        QVERIFY(!child<QLineEdit>(s, "roleSearch")->isVisible());
        QVERIFY(findChildWidget<QWidget>(s, "roleDivider")); // no total: no coverage bar
        QVERIFY(statTexts(s).contains("— PERMISSIONS AVAILABLE"));
        norvane::test::click(s, "rolePortal_LMS");
        // Both parts are needed: the new portal may be set while its roles are still on their way,
        // and the checks below need the loaded list.
        QVERIFY(waitUntil([&] { return s->portal() == "LMS" && !s->isLoading(); }));
        // The data scope entry was there for HRMS and has to go for LMS.
        QVERIFY(!findChildWidget<QWidget>(s, "roleDataScope"));
        QLineEdit *search = child<QLineEdit>(s, "roleSearch");
        QVERIFY(search->isVisible());
        norvane::test::typeText(search, "zzz");
        QVERIFY(norvane::test::showsText(s, "No LMS role is called \"zzz\"."));
        // The names run from "Role 0" to "Role 8", so one of them fits, and the lower-case input
        // shows that the search ignores case.
        norvane::test::typeText(search, "role 8");
        QCOMPARE(fx.titles(s), QStringList{"Role 8"});
    }

    // The strip's figures belong to an answer on show: a failed first load shows none (not
    // even after a resize lays the cards out again), a failed catalogue reads "—" for its
    // total, and another portal's failure drops the figures of the one before.
    void figuresNeverZeroOrMissingUnderAFailure()
    {
        RolesFixture fx;
        // LMS always fails and HRMS always answers, so switching portals is enough to move between
        // the two states.
        fx.backend->onHandler("GET", kRoles, [](const RecordedRequest &r) {
            if (r.query.queryItemValue("portal") == "LMS")
                return FakeBackend::json(500, QJsonObject{{"detail", "Roles are down"}});
            return FakeBackend::json(200, fourRoles());
        });
        fx.backend->on("GET", kCatalogue, FakeBackend::json(500, QJsonObject{}));
        RoleManagementScreen *s = fx.open("LMS");
        QVERIFY(s);
        QVERIFY(waitUntil([&] { return failedBlock(s); }));
        s->window()->resize(600, 800); // one column: the cards are laid out again
        // The resize takes effect through the event loop, so the narrow width is awaited before
        // the strip is read.
        QVERIFY(waitUntil([&] { return s->width() < 660; }));
        QCOMPARE(statTexts(s), QStringList{});

        norvane::test::click(s, "rolePortal_HRMS");
        QVERIFY(waitUntil([&] { return fx.titles(s).size() == 4 && !s->isLoading(); }));
        // The roles did arrive, so their count is a real figure, while the catalogue failed and
        // its total stays a dash. The 1 is Manager.
        QCOMPARE(statTexts(s), (QStringList{"4 ROLES", "— PERMISSIONS AVAILABLE",
                                            "1 WITH NO PERMISSIONS"}));

        // While another portal's roles load, the last portal's figures are gone.
        const auto lms = [](const RecordedRequest &r) {
            return r.query.queryItemValue("portal") == "LMS";
        };
        // Only LMS requests are held. The switch then stays in its loading state until the
        // release, and the strip can be read in between.
        fx.backend->hold("GET", kRoles, lms);
        norvane::test::click(s, "rolePortal_LMS");
        QVERIFY(fx.backend->waitForHeld("GET", kRoles, 1));
        // The four HRMS roles were on show a moment ago; their figures must not stand under the
        // LMS chip while its answer is pending.
        QCOMPARE(statTexts(s), QStringList{});
        fx.backend->release("GET", kRoles);
        QVERIFY(waitUntil([&] { return failedBlock(s); }));
        QCOMPARE(statTexts(s), QStringList{});
    }

    // A catalogue that fails is told over the cards with Retry (its total "—", never 0);
    // Retry, off while it asks, loads the catalogue alone and brings the total and bars.
    void failedCatalogueIsToldWithRetry()
    {
        RolesFixture fx;
        fx.backend->on("GET", kRoles, FakeBackend::json(200, fourRoles()));
        fx.backend->on("GET", kCatalogue,
                       FakeBackend::json(500, QJsonObject{{"detail", "Catalogue is away"}}));
        RoleManagementScreen *s = fx.open();
        QVERIFY(s);
        QVERIFY(waitUntil([&] { return fx.titles(s).size() == 4 && !s->isLoading(); }));
        // The failure line belongs to the catalogue alone: the four cards are already on show
        // beneath it.
        auto *line = findChildWidget<ErrorRetryBlock>(s, "rolePermissionsFailure");
        QVERIFY(line);
        QVERIFY(waitUntil([&] { return line->isVisible(); }));
        QVERIFY(line->message().contains("Permissions could not be loaded"));
        QVERIFY(line->message().contains("Catalogue is away"));
        QVERIFY(waitUntil([&] { return statTexts(s).contains("— PERMISSIONS AVAILABLE"); }));
        QVERIFY(!findChildWidget<QWidget>(s, "roleCoverage"));

        // The good answer and the hold are both set before the click, so Retry meets them. The
        // hold keeps the request open long enough to see the button switched off.
        fx.backend->on("GET", kCatalogue, FakeBackend::json(200, catalogue(8)));
        fx.backend->hold("GET", kCatalogue);
        norvane::test::click(line, "errorRetryButton");
        QVERIFY(fx.backend->waitForHeld("GET", kCatalogue, 1));
        QVERIFY(!child<QWidget>(line, "errorRetryButton")->isEnabled());
        fx.backend->release("GET", kCatalogue);
        QVERIFY(waitUntil([&] { return s->permissionTotal() == std::optional<int>(8); }));
        QVERIFY(!line->isVisible());
        QVERIFY(waitUntil([&] { return statTexts(s).contains("8 PERMISSIONS AVAILABLE"); }));
        // The card is looked up afresh, and its bar appears without the roles being read again: 4
        // of 8 once more.
        QCOMPARE(child<QWidget>(s, "roleCard_Admin")
                     ->findChild<QWidget *>("roleCoverage")
                     ->property("fraction")
                     .toReal(),
                 0.5);
        // One roles request in all, so Retry asked for the catalogue only.
        QCOMPARE(fx.backend->requests("GET", kRoles).size(), 1);
    }

    void failedLoadShowsTheErrorWithRetry()
    {
        RolesFixture fx;
        // The first request is refused and the second, sent by Retry, gets an empty list. That
        // leads from the failure to the empty state without changing the answers midway.
        fx.backend->onSequence("GET", kRoles,
                               {FakeBackend::json(403, QJsonObject{{"detail", " Not allowed "}}),
                                FakeBackend::json(200, QJsonArray{})});
        fx.backend->on("GET", kCatalogue, FakeBackend::json(200, catalogue(1)));
        RoleManagementScreen *s = fx.open();
        QVERIFY(s);
        QVERIFY(waitUntil([&] { return failedBlock(s); }));
        QVERIFY(norvane::test::showsText(s, "Not allowed"));
        QVERIFY(!child<QWidget>(s, "roleList")->isVisible());
        norvane::test::click(s, "errorRetryButton");
        QVERIFY(waitUntil([&] {
            // The empty state may not exist until the second answer arrives, so it is searched for
            // on each try and checked for null.
            auto *empty = findChildWidget<QWidget>(s, "roleEmpty");
            return empty && empty->isVisible();
        }));
        QVERIFY(norvane::test::showsText(s, "No HRMS roles"));
    }

    // A failed reload (another portal's) shows its failure, never the roles read before;
    // roles that cannot be read are left out and counted aloud.
    void failedReloadHidesEarlierRolesAndUnreadableOnesAreCounted()
    {
        RolesFixture fx;
        fx.backend->onHandler("GET", kRoles, [](const RecordedRequest &r) {
            if (r.query.queryItemValue("portal") == "LMS")
                return FakeBackend::json(500, QJsonObject{{"detail", "Roles are down"}});
            // Two entries are added that cannot be read as roles: one whose id is not a number and
            // one that is not an object. The four good ones still show and the notice counts 2.
            QJsonArray roles = fourRoles();
            roles.append(QJsonObject{{"id", "abc"}, {"name", "Broken"}});
            roles.append(42);
            return FakeBackend::json(200, roles);
        });
        fx.backend->on("GET", kCatalogue, FakeBackend::json(200, catalogue(4)));
        RoleManagementScreen *s = fx.open();
        QVERIFY(s);
        QVERIFY(waitUntil([&] { return !s->isLoading(); }));
        QCOMPARE(fx.titles(s).size(), 4);
        QVERIFY(norvane::test::showsText(s, LoadedStateView::skippedText(2)));
        norvane::test::click(s, "rolePortal_LMS");
        QVERIFY(waitUntil([&] { return failedBlock(s); }));
        QVERIFY(norvane::test::showsText(s, "Roles are down"));
        QVERIFY(fx.titles(s).isEmpty());
        // The portal chips stay within reach above the failure.
        QVERIFY(waitUntil([&] {
            // Searched for on each try, since the chips may be built again when the failure takes
            // the place of the cards.
            auto *chip = findChildWidget<QWidget>(s, "rolePortal_HRMS");
            return chip && chip->isVisible();
        }));
        norvane::test::click(s, "rolePortal_HRMS");
        QVERIFY(waitUntil([&] { return fx.titles(s).size() == 4; }));
    }

    // A reload of the portal on show (after a save in the editor) that fails keeps its roles
    // under the not-current notice, their editors closed until Try again brings them back;
    // the search field being typed in survives the reloads.
    void failedReloadKeepsRolesNotCurrent()
    {
        RolesFixture fx;
        // Four roles and six extras make ten, enough for the search field to appear; fourRoles()
        // alone would leave it hidden.
        QJsonArray roles = fourRoles();
        for (int i = 0; i < 6; ++i)
            roles.append(QJsonObject{{"id", 20 + i}, {"name", QString("Extra %1").arg(i)}});
        fx.backend->on("GET", kRoles, FakeBackend::json(200, roles));
        fx.backend->on("GET", kCatalogue, FakeBackend::json(200, catalogue(8)));
        RoleManagementScreen *s = fx.open();
        QVERIFY(s);
        QVERIFY(waitUntil([&] { return fx.titles(s).size() == 10; }));
        // These two pointers are kept through the reloads on purpose. If the screen built the
        // search field anew, the typed text and the pointer would both be lost.
        auto *state = child<LoadedStateView>(s, "roleState");
        auto *search = child<QLineEdit>(s, "roleSearch");
        // "ad" occurs in Admin and in no other name of the ten.
        norvane::test::typeText(search, "ad");
        QCOMPARE(fx.titles(s), QStringList{"Admin"});
        // Plays a save: opens Admin's editor, waits for it and closes it with a true result, which
        // starts the reload. The counter goes back to zero so that a later call waits for its own
        // opening and not for an earlier one.
        const auto saveInEditor = [&] {
            norvane::test::click(
                child<QWidget>(s, "roleCard_Admin")->findChild<QWidget *>("rolePermissions"));
            QVERIFY(waitUntil([&] { return fx.permissionOpens > 0; }));
            fx.permissionOpens = 0;
            fx.win.nav->pop(true);
        };
        // The reload is first answered with the failure and then with the good roles. The card is
        // passed as a lookup and not as a pointer, because it may be replaced along the way. The
        // last function runs while the old roles stand under the notice.
        norvane::test::heldReloadKeepsRows(
            *fx.backend, "GET", kRoles, state,
            [&]() -> QWidget * { return findChildWidget<QWidget>(s, "roleCard_Admin"); },
            FakeBackend::json(500, QJsonObject{{"detail", "Roles are down"}}),
            FakeBackend::json(200, roles), saveInEditor, [&] {
                QCOMPARE(fx.titles(s), QStringList{"Admin"});
                QWidget *perms =
                    child<QWidget>(s, "roleCard_Admin")->findChild<QWidget *>("rolePermissions");
                // The roles on show may be out of date, so an editor opened from them could start
                // from old permissions.
                QVERIFY(!perms->isEnabled());
                QCOMPARE(search->text(), QStringLiteral("ad"));
            });
        // After the good answer the editor can be opened again, and the filter still narrows the
        // list to Admin.
        QVERIFY(child<QWidget>(s, "roleCard_Admin")
                    ->findChild<QWidget *>("rolePermissions")
                    ->isEnabled());
        QCOMPARE(fx.titles(s), QStringList{"Admin"});
    }
};
NORVANE_TEST(TstRoleManagementScreen)

#include "tst_role_management_screen.moc"
