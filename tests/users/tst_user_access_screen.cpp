/*
 * Tests the user access screen, its table and its display rules. ScreenFixture signs an editor in,
 * answers the directory request from a fake backend and shows the screen in a window; tests then
 * call the screen or click its widgets and read back labels, snack bar text and the recorded
 * requests. Three classes split the work: loading and filtering, changing users with the hand-over
 * of their clients, and the display rules, which need no backend. The expected values repeat the
 * ids of the five users in directory(), so a change to one row shifts results across the classes.
 */
#include "support/loaded_state_phases.h"
#include "support/newest_load.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "users_test_support.h"

#include "core/async.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/smart_search_field.h"
#include "core/widgets/snack_bar.h"
#include "features/users/models/user_admin_rights.h"
#include "features/users/screens/user_access_management_screen.h"
#include "features/users/widgets/transfer_clients_dialog.h"
#include "features/users/widgets/user_table_model.h"
#include "features/users/widgets/user_table_widget.h"
#include "features/users/widgets/user_ui.h"

#include <QAbstractItemModelTester>
#include <QHelpEvent>
#include <QTableView>
#include <QToolTip>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using norvane::test::child;
using norvane::test::showsText;
using norvane::test::waitForText;
using norvane::test::waitUntil;

namespace {

const QString kList = QStringLiteral("/api/auth/users-management/");

// Each row covers a case: 1 is the one super user, 2 is on LMS only, 3 has no name, portal or
// role, 4 has a manager and two portals, 5 is inactive. The screen leaves out user 2, so four are
// listed.
QJsonArray directory()
{
    QJsonObject managed =
        users_test::row(4, "meera.m", "Meera Manager", {"LMS", "HRMS"}, "Manager");
    managed.insert("manager_name", "Asha Admin");
    return QJsonArray{
        users_test::row(1, "root", "Root User", {"HRMS"}, "ADMIN", true, true),
        users_test::row(2, "lms.only", "Lalit", {"LMS"}, "Officer"),
        users_test::row(3, "no.portal", "", {}, QJsonValue()),
        managed,
        users_test::row(5, "crm.gone", "Chetan Crm", {"CRM", "HRMS"}, "Executive", false),
    };
}

struct ScreenFixture
{
    // Members are destroyed in reverse order, so the window goes before the backend its screen
    // talks to. Keep the backend declared first.
    std::unique_ptr<FakeBackend> backend = norvane::test::signedInBackend();
    std::unique_ptr<QWidget> window;
    UserAccessManagementScreen *screen = nullptr;

    // Returns true once the window is exposed and the first load has ended, so a test can use the
    // list at once; a timeout shows up as false. Sign-in and the list answer come before the
    // screen is made, because the screen loads without being asked.
    bool open(QSize size = {1200, 800}, const QString &me = "root", bool superUser = true,
              const QJsonArray &users = directory())
    {
        users_test::signIn(me, QStringLiteral("ADMIN"), superUser);
        backend->on("GET", kList, FakeBackend::json(200, users));
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        // Without margins the screen is as wide as the window, which the test at 699 and 700
        // pixels relies on.
        layout->setContentsMargins(0, 0, 0, 0);
        screen = new UserAccessManagementScreen;
        layout->addWidget(screen);
        window->resize(size);
        window->show();
        return QTest::qWaitForWindowExposed(window.get()) &&
               waitUntil([this] { return !screen->isLoading(); });
    }

    QString snack() const
    {
        SnackBar *bar = SnackBar::current(window.get());
        return bar ? bar->text() : QString();
    }

    // Looks through the loaded directory, not the filtered rows. An id that is not loaded, such as
    // 2, gives a default-built model rather than a failure.
    UserManagementModel user(qint64 id) const
    {
        for (const UserManagementModel &u : screen->allUsers())
            if (u.id == id)
                return u;
        return {};
    }

    int listLoads() const { return int(backend->requests("GET", kList).size()); }
};

// Keeps the order of the input, so comparing with a literal list checks sorting as well as
// membership.
QList<qint64> userIds(const QList<UserManagementModel> &users)
{
    QList<qint64> out;
    for (const auto &u : users)
        out << u.id;
    return out;
}

} // namespace

// Loading, the portal rule, the filters and the counts.
class TstUserDirectory : public QObject
{
    Q_OBJECT
private slots:
    void listsHrmsUsersAndUsersWithoutPortal()
    {
        ScreenFixture fx;
        QVERIFY(fx.open());
        // User 3 is listed although it has no portal; user 2 is not, because LMS is its sole
        // portal. User 4 is on LMS too but stays through HRMS.
        QCOMPARE(userIds(fx.screen->allUsers()), (QList<qint64>{1, 3, 4, 5}));
        QCOMPARE(child<QLabel>(fx.screen, "userCountTotal")->text(), QStringLiteral("4 Total"));
        QCOMPARE(child<QLabel>(fx.screen, "userCountInactive")->text(),
                 QStringLiteral("1 Inactive"));
        QCOMPARE(child<QLabel>(fx.screen, "userShowing")->text(), QStringLiteral("4 users"));
        QVERIFY(!fx.screen->showsCards());

        // Filters add up: user 5 is the one both on CRM and inactive. The Total label stays at 4,
        // as it counts the directory and not the shown rows.
        fx.screen->setPortalFilter("CRM");
        fx.screen->setStatusFilter("Inactive");
        QCOMPARE(userIds(fx.screen->shownUsers()), QList<qint64>{5});
        QCOMPARE(child<QLabel>(fx.screen, "userShowing")->text(), QStringLiteral("Showing 1 of 4"));
        QCOMPARE(child<QLabel>(fx.screen, "userCountTotal")->text(), QStringLiteral("4 Total"));

        // Inactive is still set, and user 4, the one listed LMS user, is active, so nothing
        // remains.
        fx.screen->setPortalFilter("LMS");
        QVERIFY(fx.screen->shownUsers().isEmpty());
        QVERIFY(showsText(fx.screen, "No users match these filters"));
        norvane::test::typeText(child<SmartSearchField>(fx.screen, "userSearch")->lineEdit(),
                                "meera");
        // One click has to reset portal, status and the typed search together; a leftover of any
        // of them would keep the count below 4.
        norvane::test::click(fx.screen, "usersEmptyClear");
        QCOMPARE(fx.screen->shownUsers().size(), 4);
        QVERIFY(!fx.screen->hasActiveFilters());
        QVERIFY(child<SmartSearchField>(fx.screen, "userSearch")->lineEdit()->text().isEmpty());
    }

    void searchMatchesAsTyped_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QList<qint64>>("shown");
        QTest::addColumn<bool>("active");
        QTest::newRow("username") << "MEERA." << QList<qint64>{4} << true;
        QTest::newRow("leading space needs the full name's space")
            << " manager" << QList<qint64>{4} << true;
        // Trimming the text would find Root User here; as typed, no space comes before "root", so
        // there is no match.
        QTest::newRow("leading space misses a username start")
            << " root" << QList<qint64>{} << true;
        // Blank text counts as no filter, so the list is whole and hasActiveFilters() stays false.
        QTest::newRow("spaces only is no search") << "   " << QList<qint64>{1, 3, 4, 5} << false;
    }

    void searchMatchesAsTyped()
    {
        QFETCH(QString, search);
        ScreenFixture fx;
        QVERIFY(fx.open());
        fx.screen->setSearch(search);
        QTEST(userIds(fx.screen->shownUsers()), "shown");
        QTEST(fx.screen->hasActiveFilters(), "active");
    }

    // 700 is the first width with the table, 699 still shows cards. The switch has to follow a
    // live resize, not just the width at opening.
    void narrowWindowShowsCards()
    {
        ScreenFixture fx;
        QVERIFY(fx.open({699, 800}));
        QVERIFY(fx.screen->showsCards());
        QVERIFY(child<QWidget>(fx.screen, "userCards")->isVisible());
        QVERIFY(!child<QLabel>(fx.screen, "userShowing")->isVisible());
        fx.window->resize(700, 800);
        QVERIFY(waitUntil([&] { return !fx.screen->showsCards(); }));
        QVERIFY(child<QWidget>(fx.screen, "userTable")->isVisible());
    }

    // Builds the window by hand, because open() registers its own 200 for the list; here the first
    // answer must be the 403 and the second the directory.
    void firstLoadFailureOffersRetry()
    {
        ScreenFixture fx;
        fx.backend->onSequence("GET", kList,
                               {FakeBackend::json(403, QJsonObject{{"detail", "Admins only"}}),
                                FakeBackend::json(200, directory())});
        users_test::signIn("root", QStringLiteral("ADMIN"), true);
        fx.window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(fx.window.get());
        fx.screen = new UserAccessManagementScreen;
        layout->addWidget(fx.screen);
        fx.window->resize(1200, 800);
        fx.window->show();
        QVERIFY(waitForText(fx.screen, "Error fetching users: Admins only"));
        QVERIFY(!showsText(fx.screen, "No users yet"));
        norvane::test::click(
            child<ErrorRetryBlock>(fx.screen, "loadedStateError")->findChild<QPushButton *>());
        QVERIFY(waitUntil([&] { return fx.screen->allUsers().size() == 4; }));
    }

    // A refresh that fails keeps the directory under the not-current notice; Try again
    // brings it back current.
    void failedRefreshKeepsTheUsersNotCurrent()
    {
        ScreenFixture fx;
        QVERIFY(fx.open());
        // The 500 plays the failed refresh, the 200 the later Try again. The table is passed as a
        // callback, so it is looked up afresh at each use. The last callback adds the checks that
        // belong to this screen: the four ids and the server's detail in the message.
        norvane::test::heldReloadKeepsRows(
            *fx.backend, "GET", kList, child<LoadedStateView>(fx.screen, "loadedState"),
            [&] { return child<QWidget>(fx.screen, "userTable"); },
            FakeBackend::json(500, QJsonObject{{"detail", "Down"}}),
            FakeBackend::json(200, directory()), [&] { click(fx.screen, "crmPlainRefresh"); },
            [&] {
                QCOMPARE(userIds(fx.screen->allUsers()), (QList<qint64>{1, 3, 4, 5}));
                QVERIFY(
                    child<LoadedStateView>(fx.screen, "loadedState")->message().contains("Down"));
            });
    }

    void unreadableUsersAreCounted()
    {
        ScreenFixture fx;
        QJsonArray users = directory();
        // 7 entries arrive: the 2 that are no objects are counted as skipped, user 2 is dropped by
        // the portal rule without being counted, and 4 are listed.
        users.append(42);
        users.append(QStringLiteral("not a user"));
        QVERIFY(fx.open({1200, 800}, "root", true, users));
        auto *state = child<LoadedStateView>(fx.screen, "loadedState");
        QCOMPARE(state->skipped(), 2);
        QVERIFY(showsText(fx.screen, "2 items could not be read and are not shown."));
    }

    // An older load answering after a newer one leaves the newer directory.
    void newestLoadWins()
    {
        ScreenFixture fx;
        QVERIFY(fx.open());
        // The answers differ in id, 6 for the older and 7 for the newer, so the final list tells
        // which one won. The helper returns a description of what went wrong, empty on success,
        // hence QVERIFY2.
        const QString failure = norvane::test::olderAnswerLoses(
            *fx.backend,
            {"GET", kList,
             FakeBackend::json(200, QJsonArray{users_test::row(6, "older", "Older", {"HRMS"}, "Officer")}),
             FakeBackend::json(200, QJsonArray{users_test::row(7, "newer", "Newer", {"HRMS"}, "Officer")}),
             [&] { detach(fx.screen->loadUsers()); },
             [&] {
                 return !fx.screen->isLoading()
                        && userIds(fx.screen->allUsers()) == QList<qint64>{7};
             }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
};
NORVANE_TEST(TstUserDirectory)

// Deactivation, the hand-over and its undo, and who may be changed.
class TstUserActions : public QObject
{
    Q_OBJECT
private slots:
    void deactivateReloadsAndOffersTheHandOver_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("200") << 200;
        QTest::newRow("204") << 204;
    }

    void deactivateReloadsAndOffersTheHandOver()
    {
        QFETCH(int, status);
        ScreenFixture fx;
        QVERIFY(fx.open());
        fx.backend->on(
            "DELETE", "/api/auth/delete-user/4/",
            FakeBackend::bytes(status, status == 204 ? QByteArray() : "{}", "application/json"));
        // A total_clients of 2 is enough to open the hand-over even though roles is empty; a total
        // of 0 in the next test opens nothing.
        fx.backend->on(
            "GET", "/api/clients/owner-transfer/",
            FakeBackend::json(200, QJsonObject{{"total_clients", 2}, {"roles", QJsonArray{}}}));
        // deactivateUser() stops at its confirm dialog, so it is detached and the test answers the
        // dialog while the call goes on.
        detach(fx.screen->deactivateUser(fx.user(4)));
        QDialog *ask = norvane::test::waitForDialog("wfConfirmDialog");
        QVERIFY(ask);
        QVERIFY(showsText(ask, "Meera Manager will lose access to every portal they are on."));
        norvane::test::click(ask, "wfConfirmButton");
        QDialog *handOver = norvane::test::waitForDialog("transferClientsDialog");
        QVERIFY(handOver);
        QVERIFY(showsText(handOver, "isn't the RM")); // the preview without roles
        QCOMPARE(fx.listLoads(), 2);
        norvane::test::click(handOver, "transferClose");
    }

    void nothingLeftToHandOver()
    {
        ScreenFixture fx;
        QVERIFY(fx.open());
        fx.backend->on("DELETE", "/api/auth/delete-user/4/", FakeBackend::empty(204));
        fx.backend->on("GET", "/api/clients/owner-transfer/",
                       FakeBackend::json(200, QJsonObject{{"total_clients", 0}}));
        detach(fx.screen->deactivateUser(fx.user(4)));
        norvane::test::click(norvane::test::waitForDialog("wfConfirmDialog"), "wfConfirmButton");
        // A missing dialog proves something only after the screen has dealt with the preview:
        // first the reply must be out, then qWait(0) runs the pending events.
        QVERIFY(fx.backend->waitForReplies("GET", "/api/clients/owner-transfer/", 1));
        QTest::qWait(0);
        QVERIFY(!norvane::test::openDialog("transferClientsDialog"));
        QCOMPARE(fx.listLoads(), 2);
    }

    // The hand-over's check fails: the failure is told, never taken for nothing to hand over.
    void failedHandOverCheckIsTold()
    {
        ScreenFixture fx;
        QVERIFY(fx.open());
        fx.backend->on("DELETE", "/api/auth/delete-user/4/", FakeBackend::empty(204));
        fx.backend->on("GET", "/api/clients/owner-transfer/",
                       FakeBackend::json(500, QJsonObject{{"detail", "Owners are down"}}));
        detach(fx.screen->deactivateUser(fx.user(4)));
        norvane::test::click(norvane::test::waitForDialog("wfConfirmDialog"), "wfConfirmButton");
        QVERIFY(fx.backend->waitForReplies("GET", "/api/clients/owner-transfer/", 1));
        QVERIFY(waitUntil([&] {
            return fx.snack().contains("could not be checked") &&
                   fx.snack().contains("Owners are down");
        }));
        QVERIFY(!norvane::test::openDialog("transferClientsDialog"));
    }

    void refusedDeactivationShowsTheServer()
    {
        ScreenFixture fx;
        QVERIFY(fx.open());
        fx.backend->on("DELETE", "/api/auth/delete-user/4/",
                       FakeBackend::json(403, QJsonObject{{"detail", "Managers are protected"}}));
        detach(fx.screen->deactivateUser(fx.user(4)));
        norvane::test::click(norvane::test::waitForDialog("wfConfirmDialog"), "wfConfirmButton");
        // The detail is shown as it came, and since nothing changed the list is not loaded again.
        QVERIFY(waitUntil([&] { return fx.snack() == "Managers are protected"; }));
        QCOMPARE(fx.listLoads(), 1);
    }

    void deactivationIsSentOnce()
    {
        ScreenFixture fx;
        QVERIFY(fx.open());
        fx.backend->on("DELETE", "/api/auth/delete-user/4/", FakeBackend::empty(204));
        // Holding the answer keeps the first deactivation under way while the second is tried; the
        // second has to stop before it even asks for confirmation. The hold is set before the
        // click, or the answer could get through first.
        fx.backend->hold("DELETE", "/api/auth/delete-user/4/");
        detach(fx.screen->deactivateUser(fx.user(4)));
        norvane::test::click(norvane::test::waitForDialog("wfConfirmDialog"), "wfConfirmButton");
        QVERIFY(fx.backend->waitForHeld("DELETE", "/api/auth/delete-user/4/", 1));
        detach(fx.screen->deactivateUser(fx.user(4)));
        QVERIFY(!norvane::test::openDialog("wfConfirmDialog"));
        fx.backend->release("DELETE", "/api/auth/delete-user/4/");
        QVERIFY(waitUntil([&] { return fx.snack() == "User deactivated successfully"; }));
        QCOMPARE(fx.backend->requests("DELETE", "/api/auth/delete-user/4/").size(), 1);
    }

    // The editor in these rows holds view_leave and view_sales. A super user may grant run_payroll
    // without holding it, and a CRM ADMIN may grant refund on CRM without holding it, but that
    // role gives nothing on LMS. Other editors may grant just what they hold.
    void whatAnEditorMayGrant_data()
    {
        QTest::addColumn<bool>("superUser");
        QTest::addColumn<QString>("crmRole");
        QTest::addColumn<QString>("portal");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("super user, any code") << true << ""
                                              << "HRMS"
                                              << "run_payroll" << true;
        QTest::newRow("held code") << false << ""
                                   << "HRMS"
                                   << "view_leave" << true;
        QTest::newRow("code not held") << false << ""
                                       << "HRMS"
                                       << "run_payroll" << false;
        QTest::newRow("CRM ADMIN, any CRM code") << false << "ADMIN"
                                                 << "CRM"
                                                 << "refund" << true;
        QTest::newRow("CRM ADMIN, not on LMS") << false << "ADMIN"
                                               << "LMS"
                                               << "assign" << false;
        QTest::newRow("other CRM role") << false << "Manager"
                                        << "CRM"
                                        << "refund" << false;
    }

    void whatAnEditorMayGrant()
    {
        QFETCH(bool, superUser);
        QFETCH(QString, crmRole);
        QFETCH(QString, portal);
        QFETCH(QString, code);
        AdminSelf self;
        self.username = QStringLiteral("editor");
        self.superUser = superUser;
        self.permissions = {QStringLiteral("view_leave"), QStringLiteral("view_sales")};
        if (!crmRole.isEmpty())
            self.crmRole = crmRole;
        QTEST(user_admin_rights::mayGrant(self, portal, code), "allowed");
    }

    void whoCannotBeChanged_data()
    {
        QTest::addColumn<QString>("me");
        QTest::addColumn<bool>("superUser");
        QTest::addColumn<qint64>("target");
        QTest::addColumn<QString>("message");
        QTest::newRow("oneself") << "meera.m" << false << qint64(4)
                                 << "You can't change your own account here.";
        QTest::newRow("a super user, by an admin")
            << "asha" << false << qint64(1) << "Only a super user can change a super user.";
        // User 1 is the sole super user in the directory. other.root has super rights but no row
        // there, so the refusal comes from the target being the last one and not from the editor's
        // rights.
        QTest::newRow("the last super user")
            << "other.root" << true << qint64(1)
            << "The last super user can't be changed or deactivated.";
    }

    void whoCannotBeChanged()
    {
        QFETCH(QString, me);
        QFETCH(bool, superUser);
        QFETCH(qint64, target);
        ScreenFixture fx;
        QVERIFY(fx.open({1200, 800}, me, superUser));
        detach(fx.screen->deactivateUser(fx.user(target)));
        // There is no waiting here: a refusal is made before the call first hands control back, so
        // the message is there at once.
        QTEST(fx.snack(), "message");
        detach(fx.screen->openEditDialog(fx.user(target)));
        QTEST(fx.snack(), "message");
        // A refusal must leave no trace: no dialog, no reply on its way and no DELETE recorded.
        QVERIFY(!norvane::test::openDialog());
        QCOMPARE(fx.backend->pendingReplies(), 0);
        QVERIFY(
            fx.backend->requests("DELETE", "/api/auth/delete-user/" + QString::number(target) + "/")
                .isEmpty());
        // The table greys the actions of that row.
        auto *table = child<UserTableWidget>(fx.screen, "userTable");
        for (int row = 0; row < table->model()->rowCount(); ++row)
            if (table->model()->userAt(row).id == target)
                QVERIFY(!table->model()->isManageable(row));
    }

    void movedWithUndo()
    {
        ScreenFixture fx;
        QVERIFY(fx.open());
        const QJsonObject preview{
            {"total_clients", 3},
            {"roles", QJsonArray{QJsonObject{
                          {"field", "rm"}, {"label", "RM"}, {"clients", 3}, {"associates", 0}}}},
            {"candidates", QJsonArray{QJsonObject{{"id", 7}, {"name", "Kiran"}}}}};
        fx.backend->on("GET", "/api/clients/owner-transfer/", FakeBackend::json(200, preview));
        fx.backend->on("POST", "/api/clients/owner-transfer/",
                       FakeBackend::json(200, QJsonObject{{"clients", 3}, {"transfer_id", 41}}));
        // The 41 in the path is the transfer_id of the POST answer above, so this route is hit
        // just if the screen carries the id through to the undo.
        fx.backend->on("POST", "/api/clients/owner-transfer/41/undo/",
                       FakeBackend::json(200, QJsonObject{{"clients", 3}, {"associates", 0}}));
        auto *table = child<UserTableWidget>(fx.screen, "userTable");
        int row = 0;
        // Finds the row by id, as its position depends on the sorting. User 4 has to be listed,
        // since the loop has no bound of its own.
        while (table->model()->userAt(row).id != 4)
            ++row;
        table->trigger(row, UserAction::Transfer);
        auto *dialog = qobject_cast<TransferClientsDialog *>(
            norvane::test::waitForDialog("transferClientsDialog"));
        QVERIFY(dialog);
        QVERIFY(waitForText(dialog, "Meera Manager looks after 3 clients."));
        dialog->pickRole("rm", 7);
        norvane::test::click(dialog, "transferSubmit");
        QVERIFY(waitUntil([&] { return fx.snack() == "Moved 3 clients from Meera Manager"; }));
        // The undo action sits on the bar that reports the move, so that message must be awaited
        // first.
        norvane::test::click(SnackBar::current(fx.window.get()), "snackBarAction");
        QVERIFY(waitUntil([&] { return fx.snack() == "Put 3 clients back with Meera Manager"; }));
        QCOMPARE(fx.backend->requests("POST", "/api/clients/owner-transfer/41/undo/").size(), 1);
    }
};
NORVANE_TEST(TstUserActions)

// The looks and rules shared by the table and the cards.
class TstUserLooks : public QObject
{
    Q_OBJECT
private slots:
    // The full name comes first and the username steps in when it is blank, as with two spaces.
    // Dots and @ split words as spaces do: ravi.kumar gives RK, ravi@firm gives RF. A single word
    // gives its first two letters, and with no letters left the result is "?".
    void initials_data()
    {
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("initials");
        QTest::newRow("two words") << "asha rao"
                                   << "x"
                                   << "AR";
        QTest::newRow("dotted username") << "  "
                                         << "ravi.kumar"
                                         << "RK";
        QTest::newRow("at sign") << ""
                                 << "ravi@firm"
                                 << "RF";
        QTest::newRow("one word") << ""
                                  << "ravi"
                                  << "RA";
        QTest::newRow("one letter") << ""
                                    << "r"
                                    << "R";
        QTest::newRow("only dots") << ""
                                   << "..."
                                   << "?";
    }

    void initials()
    {
        QFETCH(QString, fullName);
        QFETCH(QString, username);
        UserManagementModel u;
        u.fullName = fullName;
        u.username = username;
        QTEST(UserUi::initialsOf(u), "initials");
    }

    // The width left free shrinks with the window: 140 at 1300, 48 at 1000, 30 at 600. A dash with
    // spaces counts as no value and becomes an em dash, and portal colours ignore case.
    void widths()
    {
        QCOMPARE(ResponsiveHelper::dialogWidth(1300), 1160);
        QCOMPARE(ResponsiveHelper::dialogWidth(1000), 952);
        QCOMPARE(ResponsiveHelper::dialogWidth(600), 570);
        QCOMPARE(UserUi::mutedText(" - "), QStringLiteral("\u2014"));
        QCOMPARE(UserUi::portalColor("lms"), UserUi::portalColor("LMS"));
    }

    void sorting()
    {
        QList<UserManagementModel> users;
        for (const QJsonValue &v : directory())
            users << UserManagementModel::fromJson(v.toObject());
        // Active users come first and ties go by name without regard to case: Lalit, Meera
        // Manager, no.portal (the username, as there is no full name), Root User, then the
        // inactive Chetan. User 2 appears because the rows come straight from directory(), not
        // through the screen's portal rule.
        QCOMPARE(userIds(UserTableModel::sorted(users, "status", true)),
                 (QList<qint64>{2, 4, 3, 1, 5}));
        // Descending turns round the status alone. Ties keep their rising name order, so this is
        // not the list above reversed, which would begin 5, 1.
        QCOMPARE(userIds(UserTableModel::sorted(users, "status", false)),
                 (QList<qint64>{5, 2, 4, 3, 1}));
        // "-" for no manager sorts before letters.
        QCOMPARE(userIds(UserTableModel::sorted(users, "manager", true)).last(), 4);

        UserTableWidget table;
        // Attached before setUsers() so that the model's change signals are checked during the
        // fill and the sorts.
        QAbstractItemModelTester tester(table.model());
        table.setUsers(users);
        // The first tap sorts ascending, a second on the same key turns it to descending, which
        // brings the inactive user 5 to the top.
        table.onSortTap("status");
        table.onSortTap("status");
        QCOMPARE(table.model()->userAt(0).id, 5);
        // The actions column can't be sorted by, so key and direction stay; a new key starts
        // ascending again.
        table.onSortTap("actions");
        QCOMPARE(table.sortKey(), QStringLiteral("status"));
        QVERIFY(!table.ascending());
        table.onSortTap("user");
        QVERIFY(table.ascending());
        QCOMPARE(table.model()->data(table.model()->index(0, 5)).toString(),
                 QStringLiteral("\u2014"));
    }

    // The table's action icons name their actions in tool tips.
    void actionButtonsNameTheirActions()
    {
        QList<UserManagementModel> users;
        for (const QJsonValue &v : directory())
            users << UserManagementModel::fromJson(v.toObject());
        UserTableWidget table;
        table.setUsers(users);
        table.resize(1400, 400);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        const int column = UserTableModel::columnKeys().indexOf("actions");
        QVERIFY(column >= 0);
        QTableView *view = table.view();
        const QRect cell = view->visualRect(table.model()->index(0, column));
        QVERIFY(cell.isValid());
        QStringList tips;
        // Sweeps the cell pixel by pixel at half height, sending the event a resting mouse would
        // cause, so the test needs no knowledge of where the icons lie. Repeated tips are dropped,
        // and since x grows the list ends up in left-to-right order, which the final comparison
        // checks.
        for (int x = cell.left(); x <= cell.right(); ++x) {
            const QPoint at(x, cell.center().y());
            QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
            QToolTip::hideText();
            QCoreApplication::sendEvent(view->viewport(), &help);
            const QString tip = QToolTip::isVisible() ? QToolTip::text() : QString();
            if (!tip.isEmpty() && !tips.contains(tip))
                tips << tip;
        }
        QToolTip::hideText();
        QCOMPARE(tips, (QStringList{"Edit user", "Transfer clients", "Deactivate user"}));
    }
};
NORVANE_TEST(TstUserLooks)

#include "tst_user_access_screen.moc"
