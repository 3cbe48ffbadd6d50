/*
 * Runs the hierarchy screen in a test window against a fake backend and checks both what it shows
 * and the requests it sends. A test sets up the fixture, registers the answers for the ladder,
 * people and chart, adds any answer for a change, and only then opens the screen, because opening
 * already loads. It then acts through widgets found by object name, so those names are a contract
 * between the screen and these tests. The fixture and the list of permission hand-offs are shared
 * by the test methods, and the cleanup slot tears the fixture down after each one.
 */
#include "support/loaded_state_phases.h"
#include "support/newest_load.h"
#include "support/norvane_test.h"
#include "tst_org_support.h"

#include "core/async.h"
#include "core/widgets/backdrop_blur.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/pill.h"
#include "core/widgets/sheet_host.h"
#include "features/org/hierarchy/hierarchy_screen.h"
#include "features/org/hierarchy/person_sheet.h"
#include "features/org/org_routes.h"
#include "features/shell/models/crm_desk_routes.h"

#include "core/widgets/error_retry_block.h"
#include <QLabel>
#include <QPushButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <QScopeGuard>

#ifdef __GLIBC__
#include <malloc.h>
#endif

using namespace org_test;

namespace {

// A ladder row with plain defaults: not built in, no full access, no role. Values in extra are
// inserted last and so win over them; passing is_system true turns the same row into a built-in
// level.
QJsonObject level(qint64 id, int rank, const QString &name, QJsonValue portal, QJsonObject extra = {})
{
    QJsonObject l{{"id", id}, {"rank", rank}, {"name", name}, {"title", name}, {"portal", portal},
                  {"is_system", false}, {"is_admin_tier", false}, {"role_id", QJsonValue::Null}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        l.insert(it.key(), *it);
    return l;
}

// The level text is a mere "L" whenever a level id is given and null otherwise; the id is what
// ties a person to a ladder row. The username is the name in lower case, which ownLineLocked
// relies on to match the signed-in user.
QJsonObject person(qint64 id, const QString &name, QJsonValue levelId, QJsonValue bossId = QJsonValue::Null,
                   QJsonValue bossName = QJsonValue::Null)
{
    return QJsonObject{{"id", id}, {"name", name}, {"username", name.toLower()},
                       {"level", levelId.isNull() ? QJsonValue::Null : QJsonValue("L")},
                       {"level_id", levelId}, {"reports_to_id", bossId}, {"reports_to_name", bossName}};
}

// Keeps the menu's own order, so comparing the result checks the order of the items as well as
// which ones exist. The row must carry a levelMenu button with a menu.
QStringList actionNames(QWidget *row)
{
    QStringList out;
    for (QAction *a : row->findChild<QToolButton *>("levelMenu")->menu()->actions())
        out << a->objectName();
    return out;
}

// Gives null when the menu has no such item. The tests trigger the result directly, so the name
// has to be one the level really offers, for example "perms" only on a level with a role.
QAction *action(QWidget *row, const QString &name)
{
    for (QAction *a : row->findChild<QToolButton *>("levelMenu")->menu()->actions())
        if (a->objectName() == name)
            return a;
    return nullptr;
}

} // namespace

// The hierarchy screen against the fake backend: the ladder and its people, the level dialogs,
// the permission hand-off, the person sheet, refusals and the right on entry.
class TstOrgHierarchyScreen : public QObject
{
    Q_OBJECT

    OrgFixture fx;
    // One entry for each time the stub permission route is built, holding the arguments it was
    // given. An empty list therefore means the editor was not opened.
    QList<QVariantMap> permissionOpens;

    // Registers the three reads that make up one load. A chart object without keys is replaced by
    // an empty but well-formed chart, so tests about levels or people need not pass one. Call it
    // after setUp and before openScreen.
    void answer(const QJsonArray &levels, const QJsonArray &people, const QJsonObject &chart = {})
    {
        fx.backend->on("GET", kLadder, FakeBackend::json(200, QJsonObject{{"levels", levels}}));
        fx.backend->on("GET", kPeople, FakeBackend::json(200, people));
        fx.backend->on("GET", kChart, FakeBackend::json(200, chart.isEmpty() ? QJsonObject{{"chart", QJsonArray{}}, {"unassigned", QJsonArray{}}} : chart));
    }

    // Opens a home page first and pushes the hierarchy on top, with the permission editor replaced
    // by a stub that records its arguments. It returns once the load has left the Loading phase,
    // which includes a failed load, so failedLoad can use it too. The result is null if the page
    // does not appear, hence the check after each call.
    HierarchyScreen *openScreen()
    {
        permissionOpens.clear();
        fx.open(QSize(1200, 900), [this](Navigator &n) {
            n.registerRoute(QStringLiteral("/home"), [](const QVariantMap &) { return new QWidget; });
            n.registerRoute(crm_desk_routes::rolePermissions, [this](const QVariantMap &args) {
                permissionOpens << args;
                auto *w = new QWidget;
                w->setObjectName("rolePermissionStub");
                return w;
            });
            registerOrgRoutes(n);
        }, QStringLiteral("/home"));
        fx.pushRoute(org_routes::hierarchy());
        auto *screen = fx.waitForPage<HierarchyScreen>();
        if (screen) {
            auto *state = screen->findChild<LoadedStateView *>("hierarchyState");
            (void)QTest::qWaitFor([&] { return state->phase() != LoadedStateView::Phase::Loading; });
        }
        return screen;
    }

    // Finds a level's row by its levelId property, not by position, and gives null when there is
    // none. Tests call it again for each use instead of keeping the pointer, as a reload may
    // replace the rows.
    QWidget *row(HierarchyScreen *s, qint64 id)
    {
        for (QWidget *w : s->findChildren<QWidget *>("levelRow"))
            if (w->property("levelId").toLongLong() == id)
                return w;
        return nullptr;
    }

    // Being found is not enough: the dialog must also be visible, as the tests go on to click and
    // type in it.
    QDialog *waitDialog()
    {
        QDialog *d = nullptr;
        (void)QTest::qWaitFor([&] {
            d = fx.window.get()->findChild<QDialog *>("levelDialog");
            return d && d->isVisible();
        });
        return d;
    }

private slots:
    // Qt Test calls this after each test method, also when a check has failed and returned early.
    // The fold test tears down by itself in each round, so tearDown has to bear being called twice
    // in a row.
    void cleanup() { fx.tearDown(); }

    // A fold button rebuilds the chart from its own click; with freed memory overwritten
    // (glibc's perturbation), a card deleted under that click crashed here.
    void foldRebuildsFromItsOwnClick()
    {
#ifdef __GLIBC__
        // The setting holds for the whole process, so the guard puts it back to 0 on every way
        // out; a failing QVERIFY returns from the method at once and would otherwise leave it on
        // for the tests that follow.
        mallopt(M_PERTURB, 0xbe);
        const auto restore = qScopeGuard([] { mallopt(M_PERTURB, 0); });
#endif
        // Four managers under one boss, each with a single leaf: nine people on three tiers, so
        // there are folds both at the top and one tier down.
        QJsonArray kids;
        for (int i = 0; i < 4; ++i)
            kids.append(QJsonObject{{"id", 10 + i}, {"name", QString("Kid %1").arg(i)}, {"level", "Manager"},
                                    {"direct_reports", 1},
                                    {"children", QJsonArray{QJsonObject{{"id", 100 + i}, {"name", "Leaf"}}}}});
        const QJsonObject chart{{"chart", QJsonArray{QJsonObject{{"id", 1}, {"name", "Boss"}, {"level", "Admin"},
                                                               {"direct_reports", 4}, {"children", kids}}}},
                                {"unassigned", QJsonArray{}}};
        // Each round starts from a new fixture and screen, so the presses are repeated on a chart
        // that has not been folded yet.
        for (int round = 0; round < 3; ++round) {
            fx.setUp();
            answer({level(1, 1, "Admin", "CRM")}, {person(1, "Boss", 1)}, chart);
            auto *s = openScreen();
            QVERIFY(s);
            s->setTab(2);
            // The button is looked up again for each press, since the press before rebuilt the
            // chart and may have deleted the old one. The loop does not stop at the first match,
            // so the last enabled and visible fold is the one pressed.
            for (int press = 0; press < 6; ++press) {
                QToolButton *fold = nullptr;
                for (QToolButton *f : s->findChildren<QToolButton *>("chartFold"))
                    if (f->isEnabled() && f->isVisible())
                        fold = f;
                QVERIFY(fold);
                // A changed number of cards shows that the click really folded or unfolded
                // something; without that check a click with no effect would pass as not crashing.
                const int before = s->findChildren<QFrame *>("chartCard").size();
                QTest::mouseClick(fold, Qt::LeftButton);
                // Lets the event loop run, so that deferred deletions are carried out before the
                // cards are counted.
                QTest::qWait(1);
                QVERIFY(s->findChildren<QFrame *>("chartCard").size() != before);
            }
            fx.tearDown();
        }
    }

    // Counts, chips (9 people show 6 and "+3 more", 6 show no more chip) and the menu's items.
    void showsTheLadder()
    {
        // Ids 101 to 109 sit on level 2 and 201 to 206 on level 3, while level 1 stays empty. That
        // gives 15 people in all, one level over the limit of six chips, one exactly on it and one
        // with nobody.
        fx.setUp();
        QJsonArray people;
        for (int i = 1; i <= 9; ++i)
            people << person(100 + i, QString("Nine%1").arg(i), 2);
        for (int i = 1; i <= 6; ++i)
            people << person(200 + i, QString("Six%1").arg(i), 3);
        answer({level(1, 1, "Admin", QJsonValue::Null, {{"is_system", true}, {"role_id", 5}, {"role_name", "ADMIN"}}),
                level(2, 2, "Manager", "CRM"), level(3, 3, "Executive", "HRMS")},
               people);
        auto *s = openScreen();
        QVERIFY(s);
        // The people are asked for with the active filter; the fake backend does not filter, so
        // only the recorded query can show this.
        QCOMPARE(fx.backend->requests("GET", kPeople).first().query.toString(), QStringLiteral("active_only=1"));
        auto *tabs = s->findChild<QTabBar *>("hierarchyTabs");
        QCOMPARE(tabs->tabText(0), QStringLiteral("Levels (3)"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("People (15)"));
        QCOMPARE(row(s, 2)->findChildren<PillLabel *>("levelPersonChip").size(), 6);
        QCOMPARE(row(s, 2)->findChild<QPushButton *>("levelMoreChip")->text(), QStringLiteral("+3 more"));
        QCOMPARE(row(s, 3)->findChildren<PillLabel *>("levelPersonChip").size(), 6);
        QVERIFY(!row(s, 3)->findChild<QPushButton *>("levelMoreChip"));
        QVERIFY(row(s, 1)->findChild<QPushButton *>("levelNobody"));
        // The two menus differ in their last item: the built-in level with a role offers its
        // permissions and no delete, the ordinary level without a role offers delete and no
        // permissions.
        QCOMPARE(actionNames(row(s, 1)), (QStringList{"people", "add", "edit", "perms"}));
        QCOMPARE(actionNames(row(s, 2)), (QStringList{"people", "add", "edit", "delete"}));
        // The accented chip opens People on that level.
        row(s, 2)->findChild<QPushButton *>("levelMoreChip")->click();
        QCOMPARE(s->currentTab(), int(HierarchyScreen::PeopleTab));
        // Level 2 is now the filter, so the cards below are its nine people and not all 15.
        QCOMPARE(s->levelFilter(), std::optional<qint64>(2));
        QCOMPARE(s->explainerText(), HierarchyScreen::explainerFor(HierarchyScreen::PeopleTab));
        QCOMPARE(s->findChildren<QFrame *>("personCard").size(), 9);
    }

    // Adding below an HRMS level sends its portal; a blank name sends nothing; a built-in
    // level's edit cannot change full access and sends no is_admin_tier.
    void levelDialogs()
    {
        fx.setUp();
        answer({level(1, 1, "Admin", QJsonValue::Null, {{"is_system", true}, {"is_admin_tier", true}}),
                level(3, 3, "Executive", "HRMS")},
               {});
        fx.backend->on("POST", kPositions, FakeBackend::json(201, QJsonObject{{"id", 9}}));
        fx.backend->on("PATCH", kPositions + "1/", FakeBackend::json(200, QJsonObject{{"id", 1}}));
        auto *s = openScreen();
        QVERIFY(s);

        action(row(s, 3), "add")->trigger();
        QDialog *d = waitDialog();
        QVERIFY(d);
        // No portal can be chosen here, so the HRMS in the request below must come from the parent
        // level.
        QVERIFY(!d->findChild<QComboBox *>("levelPortal"));
        d->findChild<QPushButton *>("levelConfirm")->click(); // blank name
        // Time for a wrong request to leave or the dialog to close. The later check reads the
        // first recorded POST, so a request sent for the blank name would show up there too.
        QTest::qWait(50);
        QVERIFY(d->isVisible());
        QTest::keyClicks(d->findChild<QLineEdit *>("levelName"), "  Trainee ");
        d->findChild<QPushButton *>("levelConfirm")->click();
        QVERIFY(fx.backend->waitForRequests("POST", kPositions, 1));
        // Compared byte for byte, so the order of the keys counts as well as their values. The
        // spaces typed around the name are gone, and the parent is sent as the id of the level
        // whose menu was used.
        QCOMPARE(fx.backend->requests("POST", kPositions).first().body,
                 QByteArray(R"({"name":"Trainee","parent_id":3,"designation":"","portal":"HRMS","is_admin_tier":false})"));
        QVERIFY(fx.waitForSnack("Level created"));

        // The level list may still be busy after the snack has appeared; the next menu action
        // waits until the change has ended.
        QTRY_VERIFY(!s->isBusy());
        action(row(s, 1), "edit")->trigger();
        d = waitDialog();
        QVERIFY(d);
        auto *full = d->findChild<QCheckBox *>("levelFullAccess");
        QVERIFY(full->isChecked());
        QVERIFY(!full->isEnabled());
        QCOMPARE(d->findChild<QLineEdit *>("levelName")->text(), QStringLiteral("Admin"));
        d->findChild<QPushButton *>("levelConfirm")->click();
        QVERIFY(fx.backend->waitForRequests("PATCH", kPositions + "1/", 1));
        // The unchanged name is still sent, while is_admin_tier is left out altogether, not sent
        // as true.
        QCOMPARE(fx.backend->requests("PATCH", kPositions + "1/").first().body,
                 QByteArray(R"({"name":"Admin","designation":""})"));
    }

    // Full access changed by someone the server refuses: its text shows, nothing reloads.
    void refusedFullAccess()
    {
        fx.setUp();
        answer({level(2, 2, "Manager", "CRM")}, {});
        fx.backend->on("PATCH", kPositions + "2/",
                       FakeBackend::json(403, QJsonObject{{"detail", "Only an administrator can change levels."}}));
        auto *s = openScreen();
        QVERIFY(s);
        // Counted after opening, so the check at the end compares against the loads made so far
        // and does not depend on how many opening needs.
        const int loads = fx.backend->requests("GET", kLadder).size();
        action(row(s, 2), "edit")->trigger();
        QDialog *d = waitDialog();
        QVERIFY(d);
        auto *full = d->findChild<QCheckBox *>("levelFullAccess");
        // The same box that is locked for a built-in level is free here, since level() leaves
        // is_system false.
        QVERIFY(full->isEnabled());
        full->setChecked(true);
        d->findChild<QPushButton *>("levelConfirm")->click();
        QVERIFY(fx.backend->waitForRequests("PATCH", kPositions + "2/", 1));
        // Here the flag is part of the request, unlike in the edit of the built-in level.
        QCOMPARE(fx.backend->requests("PATCH", kPositions + "2/").first().body,
                 QByteArray(R"({"name":"Manager","designation":"","is_admin_tier":true})"));
        QVERIFY(fx.waitForSnack("Only an administrator can change levels."));
        // The count is read only after the change has ended, so a reload made within it would be
        // seen.
        QTRY_VERIFY(!s->isBusy());
        QCOMPARE(fx.backend->requests("GET", kLadder).size(), loads);
    }

    // A 204 delete is done and reloads; a refusal shows the server's text and keeps the list.
    void deletes()
    {
        fx.setUp();
        answer({level(2, 2, "Manager", "CRM"), level(3, 3, "Executive", "CRM")}, {});
        // An answer without any body: success has to be taken from the status, as there is no JSON
        // to read.
        fx.backend->on("DELETE", kPositions + "2/", FakeBackend::empty(204));
        fx.backend->on("DELETE", kPositions + "3/",
                       FakeBackend::json(403, QJsonObject{{"detail", "Only an admin can change levels."}}));
        auto *s = openScreen();
        QVERIFY(s);
        const int loads = fx.backend->requests("GET", kLadder).size();
        action(row(s, 2), "delete")->trigger();
        QPushButton *ok = nullptr;
        // The lambda both stores the button and tests it, so ok points at the visible confirm
        // button once the wait succeeds.
        QVERIFY(QTest::qWaitFor([&] { return (ok = fx.window.get()->findChild<QPushButton *>("confirmOk")) && ok->isVisible(); }));
        ok->click();
        QVERIFY(fx.waitForSnack("Level deleted"));
        // Exactly one more read of the ladder: the delete reloads once.
        QCOMPARE(fx.backend->requests("GET", kLadder).size(), loads + 1);

        QTRY_VERIFY(!s->isBusy());
        // The first confirm dialog must be gone before the next delete, or the search by name
        // could return its old button and the click would go to the wrong dialog.
        QTRY_VERIFY(!fx.window.get()->findChild<QPushButton *>("confirmOk"));
        action(row(s, 3), "delete")->trigger();
        QVERIFY(QTest::qWaitFor([&] { return (ok = fx.window.get()->findChild<QPushButton *>("confirmOk")) && ok->isVisible(); }));
        ok->click();
        QVERIFY(fx.waitForSnack("Only an admin can change levels."));
        QCOMPARE(fx.backend->requests("GET", kLadder).size(), loads + 1);
        // The ladder answer is never changed, so the reload after the first delete brought both
        // levels back. The size of 2 shows that the refused delete did not take level 3 out of the
        // list.
        QCOMPARE(s->levels().size(), 2);
    }

    // While a change runs the veil covers the body: the content under it blurred beneath a
    // 25 % white layer, its spinner in the middle; it goes when the change ends.
    void busyVeilBlursTheContent()
    {
        fx.setUp();
        answer({level(2, 2, "Manager", "CRM"), level(3, 3, "Executive", "CRM")}, {});
        fx.backend->on("DELETE", kPositions + "2/", FakeBackend::empty(204));
        auto *s = openScreen();
        QVERIFY(s);
        auto *veil = qobject_cast<BackdropBlur *>(s->findChild<QWidget *>("hierarchyVeil"));
        QVERIFY(veil);
        QVERIFY(!veil->isVisible());
        // Holding the answer keeps the change running for as long as the checks need. It has to be
        // set before the delete is confirmed, or the answer could come back before the veil is
        // looked at.
        fx.backend->hold("DELETE", kPositions + "2/");
        action(row(s, 2), "delete")->trigger();
        QPushButton *ok = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (ok = fx.window.get()->findChild<QPushButton *>("confirmOk")) && ok->isVisible(); }));
        ok->click();
        QVERIFY(fx.backend->waitForHeld("DELETE", kPositions + "2/", 1));
        QTRY_VERIFY(veil->isVisible());
        QCOMPARE(veil->blurRadius(), 4.0);
        // An alpha of 64 out of 255 is the quarter of white, about 25.1 %.
        QCOMPARE(veil->tint(), QColor(255, 255, 255, 64));
        QWidget *body = s->findChild<QWidget *>("hierarchyState")->parentWidget();
        QCOMPARE(veil->geometry(), body->geometry());
        // The picture can come later than the veil itself, so it is waited for on its own.
        QTRY_VERIFY(!veil->backdrop().isNull());
        // The picture is the body softened: fewer sharp steps between neighbours than the body.
        const auto steps = [](const QImage &image) {
            int n = 0;
            for (int y = 0; y < image.height(); y += 3)
                for (int x = 1; x < image.width(); ++x)
                    if (qAbs(qGray(image.pixel(x, y)) - qGray(image.pixel(x - 1, y))) > 60)
                        ++n;
            return n;
        };
        const QImage sharp = body->grab().toImage();
        // Makes sure there are edges to lose; on an almost plain body the zero below would prove
        // nothing.
        QVERIFY(steps(sharp) > 20);
        QCOMPARE(steps(veil->backdrop()), 0);
        QVERIFY(veil->findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
        // Lets the held delete finish, which is what takes the veil away.
        fx.backend->release("DELETE", kPositions + "2/");
        QTRY_VERIFY(!veil->isVisible());
    }

    // The editor opens with the codes read; a failed read opens nothing and says why.
    void permissionHandOff()
    {
        fx.setUp();
        answer({level(4, 2, "Manager", "LMS", {{"role_id", 7}, {"role_name", "TL"}}),
                level(5, 3, "Executive", QJsonValue::Null, {{"role_id", 8}})},
               {});
        // The answer depends on the portal in the query. Level 4 asks for LMS and gets its role;
        // level 5 has no portal and is expected to ask for CRM, which fails. The snack below
        // appears only if that fallback is used.
        fx.backend->on("GET", kRoles, [](const RecordedRequest &r) {
            if (r.query.queryItemValue("portal") == "CRM")
                return FakeBackend::json(500, QJsonObject{{"detail", "Roles are down"}});
            return FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 7}, {"permissions", QJsonArray{"view_leads"}}}});
        });
        auto *s = openScreen();
        QVERIFY(s);
        action(row(s, 5), "perms")->trigger();
        QVERIFY(fx.waitForSnack("Roles are down"));
        // Gives a wrongly opened editor time to appear. The failing level comes first, so the list
        // is still empty here and holds exactly one entry after the second hand-off.
        QTest::qWait(50);
        QVERIFY(permissionOpens.isEmpty());
        QCOMPARE(fx.nav->currentRoute(), org_routes::hierarchy());

        action(row(s, 4), "perms")->trigger();
        QVERIFY(fx.waitForRoute(crm_desk_routes::rolePermissions));
        QCOMPARE(permissionOpens.size(), 1);
        const QVariantMap args = permissionOpens.first();
        QCOMPARE(args.value(crm_desk_routes::argRoleId).toLongLong(), 7);
        QCOMPARE(args.value(crm_desk_routes::argRoleName).toString(), QStringLiteral("TL"));
        // The codes come from the roles answer, as the ladder row carries only the id and name of
        // the role.
        QCOMPARE(args.value(crm_desk_routes::argPermissions).toStringList(), QStringList{"view_leads"});
        QCOMPARE(args.value(notification_routes::argPortal).toString(), QStringLiteral("LMS"));
    }

    // The sheet: an ineligible present manager is named as removed and saving clears him;
    // someone under the person is never offered; a 403 on save is shown.
    void personSheet()
    {
        fx.setUp();
        // Kiran (rank 3) reports to Neha, who is on rank 4; Sam reports to Kiran.
        answer({level(2, 2, "Manager", "CRM"), level(3, 3, "Lead", "CRM"), level(4, 4, "Executive", "CRM")},
               {person(1, "Asha", 2), person(5, "Neha", 4), person(7, "Kiran", 3, 5, "Neha"),
                person(9, "Sam", 4, 7, "Kiran")});
        // Sam is given rank 1 here on purpose of the check: by rank alone he could manage Kiran,
        // so only the reporting line keeps him out. Neha's rank 4 is below Kiran's 3, which leaves
        // Asha with rank 2.
        fx.backend->on("GET", kPeople + "7/manager-options/",
                       FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 1}, {"name", "Asha"}, {"rank", 2}},
                                                         QJsonObject{{"id", 5}, {"name", "Neha"}, {"rank", 4}},
                                                         QJsonObject{{"id", 9}, {"name", "Sam"}, {"rank", 1}}}));
        fx.backend->on("PATCH", kPeople + "7/",
                       FakeBackend::json(403, QJsonObject{{"detail", "You can't change this reporting line."}}));
        auto *s = openScreen();
        QVERIFY(s);
        // Detached, because the sheet stays open while the test goes on; index 2 is Kiran in the
        // list passed above.
        detach(s->editPerson(s->people()[2].toObject()));
        PersonSheet *sheet = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (sheet = fx.window.get()->findChild<PersonSheet *>()) != nullptr; }));
        QCOMPARE(sheet->chosenLevel(), std::optional<qint64>(3));
        QCOMPARE(sheet->eligibleIds(), (QList<qint64>{1})); // Neha is below, Sam under Kiran
        QCOMPARE(sheet->chosenManager(), std::nullopt);
        QVERIFY(sheet->removalNote().startsWith("Neha "));
        QVERIFY(sheet->canSave());
        // With no level chosen there is no rank to compare with, so Neha becomes eligible again;
        // Sam stays out, as he still reports to Kiran.
        sheet->chooseLevel(std::nullopt);
        QCOMPARE(sheet->eligibleIds(), (QList<qint64>{1, 5}));
        sheet->chooseManager(5);
        QVERIFY(sheet->removalNote().isEmpty());
        // Going back to rank 3 makes the manager just chosen ineligible once more, so the choice
        // is dropped and the request below carries null instead of 5.
        sheet->chooseLevel(3);
        sheet->findChild<QPushButton *>("personSave")->click();
        QVERIFY(fx.backend->waitForRequests("PATCH", kPeople + "7/", 1));
        QCOMPARE(fx.backend->requests("PATCH", kPeople + "7/").first().body,
                 QByteArray(R"({"position_id":3,"reports_to_id":null})"));
        QVERIFY(fx.waitForSnack("You can't change this reporting line."));
    }

    // No options read: the failure shows and nothing can be saved.
    void sheetWithoutOptions()
    {
        fx.setUp();
        answer({level(2, 2, "Manager", "CRM")}, {person(7, "Kiran", 2, 1, "Asha")});
        fx.backend->on("GET", kPeople + "7/manager-options/",
                       FakeBackend::json(500, QJsonObject{{"error", "Managers unavailable"}}));
        auto *s = openScreen();
        QVERIFY(s);
        detach(s->editPerson(s->people()[0].toObject()));
        PersonSheet *sheet = nullptr;
        // The sheet is expected to open even though its options cannot be read, so the failure can
        // be shown inside it.
        QVERIFY(QTest::qWaitFor([&] { return (sheet = fx.window.get()->findChild<PersonSheet *>()) != nullptr; }));
        QVERIFY(!sheet->canSave());
        QVERIFY(!sheet->findChild<QPushButton *>("personSave")->isEnabled());
        QVERIFY(sheet->findChild<QLabel *>("personOptionsFailure")->text().startsWith("Managers unavailable"));
        // A click on a disabled button does nothing in Qt, and the request count after the wait
        // confirms that no save left.
        sheet->findChild<QPushButton *>("personSave")->click();
        QTest::qWait(50);
        QCOMPARE(fx.backend->requests("PATCH", kPeople + "7/").size(), 0);
    }

    // One's own line is not offered.
    void ownLineLocked()
    {
        // The signed-in user name equals the username that person() derives from "Kiran", which
        // makes id 7 the user's own line.
        fx.setUp(true, QStringLiteral("kiran"));
        answer({level(2, 2, "Manager", "CRM")}, {person(7, "Kiran", 2), person(8, "Ravi", 2)});
        auto *s = openScreen();
        QVERIFY(s);
        s->setTab(HierarchyScreen::PeopleTab);
        QPushButton *own = nullptr, *other = nullptr;
        // The lambda is called anew on each try and looks the cards up again, so both pointers
        // come from the latest pass, even if the cards were rebuilt in between.
        QTRY_VERIFY([&] {
            for (QFrame *c : s->findChildren<QFrame *>("personCard")) {
                auto *b = c->findChild<QPushButton *>("personSet");
                (c->property("personId").toLongLong() == 7 ? own : other) = b;
            }
            return own && other && !own->isEnabled();
        }());
        QVERIFY(other->isEnabled());
        // Calls the edit directly, past the disabled button: the screen itself must refuse, before
        // it asks for any manager options.
        detach(s->editPerson(s->people()[0].toObject()));
        QTest::qWait(50);
        QVERIFY(!fx.window.get()->findChild<PersonSheet *>());
        QCOMPARE(fx.backend->requests("GET", kPeople + "7/manager-options/").size(), 0);
        // Another person's card opens the sheet when clicked.
        QTest::mouseClick(other->parentWidget(), Qt::LeftButton, {}, QPoint(40, 10));
        // The id in the path shows that the click reached the card of person 8.
        QVERIFY(fx.backend->waitForRequests("GET", kPeople + "8/manager-options/", 1));
        QTRY_VERIFY(fx.window.get()->findChild<PersonSheet *>());
    }

    // A failed request of the three shows its text; the counts stay.
    // A first load that fails shows the error view, never the ladder, and the tabs their names
    // without a count; a refresh that fails keeps the ladder and the counts under the
    // not-current notice.
    void failedLoad()
    {
        fx.setUp();
        answer({level(2, 2, "Manager", "CRM")}, {person(7, "Kiran", 2)});
        // Only the chart fails while levels and people answer well, so one failed read is enough
        // to fail the whole load. The answer is kept in a variable for the failing refresh further
        // down.
        const auto chartDown = FakeBackend::json(503, QJsonObject{{"detail", "Chart down"}});
        fx.backend->on("GET", kChart, chartDown);
        auto *s = openScreen();
        QVERIFY(s);
        auto *state = s->findChild<LoadedStateView *>("hierarchyState");
        QCOMPARE(state->phase(), LoadedStateView::Phase::Failed);
        QCOMPARE(state->message(), QStringLiteral("Chart down"));
        // Either outcome will do: the row was not built, or it exists but is hidden behind the
        // error view.
        QVERIFY(!row(s, 2) || !row(s, 2)->isVisible());
        auto *tabs = s->findChild<QTabBar *>("hierarchyTabs");
        QCOMPARE(tabs->tabText(0), QStringLiteral("Levels"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("People"));
        // The error view: a cloud-off icon over the text and "Try again", which loads again.
        auto *block = state->findChild<ErrorRetryBlock *>("loadedStateError");
        QVERIFY(block && block->isVisible());
        QCOMPARE(block->iconName(), QStringLiteral("cloud_off"));
        QVERIFY(block->findChild<QLabel *>("errorRetryIcon")->isVisible());
        auto *again = block->findChild<QPushButton *>("errorRetryButton");
        QCOMPARE(again->text(), QStringLiteral("Try again"));
        QVERIFY(!again->icon().isNull());
        const QJsonObject chart{{"chart", QJsonArray{}}, {"unassigned", QJsonArray{}}};
        // Replaces the failing chart answer before the retry is clicked, so the second load can
        // succeed.
        fx.backend->on("GET", kChart, FakeBackend::json(200, chart));
        QTest::mouseClick(again, Qt::LeftButton);
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QCOMPARE(tabs->tabText(0), QStringLiteral("Levels (1)"));

        // The shared check gets the row through a callable, so it can look it up afresh, then the
        // failing and the good answer and the click that refreshes. The last callback adds what is
        // special to this screen: the tab still counts one person while the message is that of the
        // failed chart.
        norvane::test::heldReloadKeepsRows(
            *fx.backend, "GET", kChart, state, [&] { return row(s, 2); }, chartDown,
            FakeBackend::json(200, chart),
            [s] { norvane::test::click(s, QStringLiteral("appBarRefresh")); },
            [&] {
                QCOMPARE(s->findChild<QTabBar *>("hierarchyTabs")->tabText(1),
                         QStringLiteral("People (1)"));
                QCOMPARE(state->message(), QStringLiteral("Chart down"));
            });
    }

    // The route is for admins: anyone else gets the refusal and no request leaves.
    void rightOnEntry()
    {
        // The fixture is set up without admin rights here, and the window is opened by hand, since
        // openScreen would wait for a hierarchy page that must not come.
        fx.setUp(false);
        answer({}, {});
        fx.open(QSize(1000, 800), [](Navigator &n) {
            n.registerRoute(QStringLiteral("/home"), [](const QVariantMap &) { return new QWidget; });
            registerOrgRoutes(n);
        }, QStringLiteral("/home"));
        QCOMPARE(fx.nav->routeRight(org_routes::hierarchy()), AccessRight::adminOnly());
        fx.pushRoute(org_routes::hierarchy());
        QVERIFY(fx.waitForSnack(AccessRight::refusalMessage()));
        QCOMPARE(fx.nav->currentRoute(), QStringLiteral("/home"));
        // No read of the ladder at all: the refusal comes before the screen loads anything.
        QCOMPARE(fx.backend->requests("GET", kLadder).size(), 0);
    }

    // An older load whose people answer last leaves the newer levels and people.
    void newestLoadWins()
    {
        fx.setUp();
        answer({level(1, 1, "Director", "CRM")}, {person(1, "Asha", 1)});
        auto *screen = openScreen();
        QVERIFY(screen);
        // Reads the names from the screen's current data at each call, so the condition below sees
        // the state after the latest answer.
        const auto names = [screen] {
            QStringList out;
            for (const QJsonValue &v : screen->people())
                out << v.toObject().value("name").toString();
            return out;
        };
        auto *state = screen->findChild<LoadedStateView *>("hierarchyState");
        // The helper returns a text that is empty on success, which is why it is checked with
        // QVERIFY2 and shown as the message. It gets the older and the newer people answer, the
        // call that starts a load, and the end state: loading is over and "Newer" is the only
        // name. Had the late answer been taken, the list would read "Older".
        const QString failure = norvane::test::olderAnswerLoses(
            *fx.backend,
            {"GET", kPeople, FakeBackend::json(200, QJsonArray{person(2, "Older", 1)}),
             FakeBackend::json(200, QJsonArray{person(3, "Newer", 1)}),
             [&] { detach(screen->load()); },
             [&] {
                 return state->phase() != LoadedStateView::Phase::Loading
                        && names() == QStringList{"Newer"};
             }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the generated moc
// code has to be included after it.
NORVANE_TEST(TstOrgHierarchyScreen)

#include "tst_org_hierarchy_screen.moc"
