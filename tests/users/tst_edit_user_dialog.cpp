/*
 * Drives EditUserDialog for user 20 against a fake backend and checks both what it shows and the
 * JSON it posts. A test usually opens the dialog through EditFixture, which signs the editor in,
 * registers the details answer and waits for the load; it then registers an answer for the update,
 * acts on widgets or on the dialog's own methods, and reads the recorded request back. Tests about
 * permissions install the catalogue handler before opening, because catalogue requests can go out
 * as soon as the dialog loads. Results are polled for, since loads, saves and snack bars finish on
 * the event loop.
 */
#include "support/norvane_test.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "users_test_support.h"

#include "core/async.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/searchable_dropdown.h"
#include "core/widgets/snack_bar.h"
#include "features/users/widgets/edit_user_dialog.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using norvane::test::child;
using norvane::test::findChildWidget;
using norvane::test::showsText;
using norvane::test::typeText;
using norvane::test::waitUntil;

namespace {

// The id in this path has to match the 20 handed to EditUserDialog::ask(), or the registered
// details answer would never be used.
const QString kDetails = QStringLiteral("/api/auth/users-management/20/");
const QString kUpdate = QStringLiteral("/api/auth/update-user/");

// Members are destroyed in reverse order, so both possible host windows go before the backend that
// answers their requests. Keep backend first when adding members.
struct EditFixture
{
    std::unique_ptr<FakeBackend> backend = norvane::test::signedInBackend();
    // Stays null when open() is asked for a navigator, since app holds the host window then. Tests
    // that read a snack bar through window.get() therefore open without one.
    std::unique_ptr<QWidget> window;
    // A QPointer, because the dialog may be destroyed once it closes. Tests that wait for closing
    // accept either a null pointer or a hidden dialog.
    QPointer<EditUserDialog> dialog;
    // Counted up by the callback given to ask(): 1 tells a test that the save went through, 0 that
    // the caller was never told to refresh.
    int updates = 0;

    std::unique_ptr<WindowFixture> app; // with a navigator, as in the application

    // Returns false if the window is not exposed, the dialog does not appear or its details are
    // still loading when the wait ends. True says nothing about the permission catalogues, which
    // may still be on their way; tests that need them wait separately.
    bool open(const AdminSelf &self, const QJsonObject &details = users_test::details(),
              bool withNavigator = false)
    {
        // The session and the self argument of ask() come from the same values, so the dialog
        // cannot see two different editors. Both this and the details answer must be in place
        // before ask() starts the load.
        users_test::signIn(self.username, self.level, self.superUser);
        backend->on("GET", kDetails, FakeBackend::json(200, details));
        QWidget *context = nullptr;
        if (withNavigator) {
            app = std::make_unique<WindowFixture>();
            if (!app->open(QSize(1200, 900)))
                return false;
            context = app->window.get();
        } else {
            window = std::make_unique<QWidget>();
            window->resize(1200, 900);
            window->show();
            if (!QTest::qWaitForWindowExposed(window.get()))
                return false;
            context = window.get();
        }
        // Detached rather than awaited, because the test has to go on and work the dialog while it
        // is open. The callback captures this, so the fixture must stay where it is as long as the
        // dialog can save.
        detach(
            EditUserDialog::ask(context, UserManagementService(), 20, self, [this] { ++updates; }));
        // The cast gives null both for no dialog and for one of another class; the check on the
        // next line then stops before the lambda would dereference it.
        dialog = qobject_cast<EditUserDialog *>(norvane::test::waitForDialog("editUserDialog"));
        return dialog && waitUntil([this] { return !dialog->isLoading(); });
    }

    // Takes the newest update, so it needs at least one recorded: call it after updates has
    // reached 1, as last() on an empty list is not allowed.
    QJsonObject sent() const { return backend->requests("POST", kUpdate).last().json().toObject(); }
};

// Presses button of the discard question when it shows (it may run its own event loop, so a
// timer answers it); *asked tells whether it showed within two seconds, *question follows it
// until it is gone.
void answerLeaveQuestion(const QString &button, bool *asked, QPointer<QDialog> *question = nullptr)
{
    // Has no parent and deletes itself in its handler, whether or not the question showed.
    auto *timer = new QTimer;
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, button, asked, question, ticks] {
        QDialog *dialog = norvane::test::openDialog(QStringLiteral("leaveGuardDialog"));
        // The count goes up just on ticks that find no dialog. Ticks 1 to 199 return here and the
        // 200th falls through to give up: 200 ticks of 10 ms make the two seconds.
        if (!dialog && ++*ticks < 200)
            return;
        // Stopped before anything else, since the question may run its own event loop and a
        // further tick there would answer it a second time.
        timer->stop();
        timer->deleteLater();
        if (!dialog)
            return;
        *asked = true;
        // The caller's QPointer turns null when the question is destroyed, which is how a test
        // learns that the answer has been taken in.
        if (question)
            *question = dialog;
        // Pressed once the question has settled on screen, as a person would.
        QPointer<QDialog> shown(dialog);
        // With the dialog as context object, the shot is dropped if the dialog is destroyed within
        // the 100 ms. A button name that is not found presses nothing.
        QTimer::singleShot(100, shown, [shown, button] {
            if (auto *b = shown ? shown->findChild<QPushButton *>(button) : nullptr)
                b->click();
        });
    });
    timer->start(10);
}

// A super user, so the limit on levels above one's own stays out of tests that are about something
// else.
AdminSelf rootAdmin()
{
    return AdminSelf{QStringLiteral("root"), QStringLiteral("ADMIN"), true};
}

// Officer 20 on every portal with the role lists, one CRM code added for them ("c.d") and one
// taken away ("c.b"), and a stray added code no catalogue lists.
QJsonObject permissionDetails(const QString &level = QStringLiteral("Officer"))
{
    // QJsonObject hands out values as copies. The changed user and dropdowns must be inserted back
    // below, or the edits would be lost.
    QJsonObject details = users_test::details(level);
    QJsonObject user = details.value("user").toObject();
    user.insert("extra_permissions", QJsonArray{"c.d", "stray"});
    user.insert("revoked_permissions", QJsonArray{"c.b"});
    details.insert("user", user);
    QJsonObject drops = details.value("dropdowns").toObject();
    // "gone" is in no catalogue that catalogueOf() builds, so the Manager role is expected to come
    // out as c.a, c.b and c.c. The ids matter too: 32 is what a save as Manager must send as
    // crm_role.
    drops.insert(
        "crm_roles",
        QJsonArray{
            QJsonObject{{"id", 33}, {"name", "Officer"}, {"permissions", QJsonArray{"c.a", "c.b"}}},
            QJsonObject{{"id", 32},
                        {"name", "Manager"},
                        {"permissions", QJsonArray{"c.a", "c.b", "c.c", "gone"}}}});
    // HRMS has a Manager role but none for Officer: an Officer starts with nothing there, and a
    // change to Manager brings in h.a.
    drops.insert("hrms_roles",
                 QJsonArray{QJsonObject{
                     {"id", 41}, {"name", "Manager"}, {"permissions", QJsonArray{"h.a"}}}});
    // LMS roles are found by default_level instead of by id and name: Officer goes with OFFICER,
    // while Manager and Product Manager go with TL.
    drops.insert(
        "lms_permission_roles",
        QJsonArray{
            QJsonObject{{"default_level", "OFFICER"}, {"permissions", QJsonArray{"l.a"}}},
            QJsonObject{{"default_level", "TL"}, {"permissions", QJsonArray{"l.a", "l.b"}}}});
    details.insert("dropdowns", drops);
    // HRMS is switched off here so that tests can tell a portal with a computed selection from one
    // that may be sent.
    details.insert("can_edit_permissions",
                   QJsonObject{{"CRM", true}, {"LMS", true}, {"HRMS", false}});
    return details;
}

// Codes take the portal's first letter in lower case: "CRM" gives c.a to c.d, "LMS" l.a to l.d and
// "HRMS" h.a to h.d. The role lists in permissionDetails() rely on this.
QJsonArray catalogueOf(const QString &portal)
{
    const QString p = portal.left(1).toLower();
    QJsonArray out;
    for (const char *c : {"a", "b", "c", "d"})
        out.append(QJsonObject{{"code", p + "." + c}, {"name", p + " " + c}});
    return out;
}

// One handler serves every portal by reading the portal query item. Called again later, it takes
// the place of a failing handler, which the Retry test depends on.
void serveCatalogues(FakeBackend &backend)
{
    backend.onHandler("GET", "/api/auth/permissions/", [](const RecordedRequest &r) {
        return FakeBackend::json(200, catalogueOf(r.query.queryItemValue("portal")));
    });
}

// A set, so comparisons ignore the order in which codes were sent. A missing key or a value that
// is no array gives an empty set.
QSet<QString> codes(const QJsonValue &list)
{
    QSet<QString> out;
    for (const QJsonValue &v : list.toArray())
        out.insert(v.toString());
    return out;
}

// An empty string means that no snack bar is up, so tests can use it to check that nothing was
// announced.
QString editSnack(QWidget *anchor)
{
    SnackBar *bar = SnackBar::current(anchor);
    return bar ? bar->text() : QString();
}

} // namespace

// Each test builds its own EditFixture, so no backend, window or update count carries over from
// one data row to the next.
class TstEditUserDialog : public QObject
{
    Q_OBJECT
private slots:
    void savesTheDerivedRolesAndReportingLine()
    {
        EditFixture fx;
        QVERIFY(fx.open(rootAdmin()));
        fx.backend->on("POST", kUpdate, FakeBackend::json(200, QJsonObject{{"ok", true}}));
        QCOMPARE(child<QLabel>(fx.dialog, "editUserName")->text(), QStringLiteral("Esha Exec"));
        // The two ids feed different fields of the body: the officer, 11, is the one reported to,
        // and the manager, 10, becomes the assigned team leader.
        QCOMPARE(fx.dialog->managerId(), std::optional<qint64>(10));
        QCOMPARE(fx.dialog->officerId(), std::optional<qint64>(11));
        norvane::test::click(fx.dialog, "editUserSave");
        QVERIFY(waitUntil([&] { return fx.updates == 1; }));
        const QJsonObject body = fx.sent();
        QCOMPARE(body.value("reports_to").toInt(), 11);
        QCOMPARE(body.value("crm_role").toInt(), 31);
        QCOMPARE(body.value("assigned_tl_id").toInt(), 10);
        QCOMPARE(body.value("lms_role").toString(), QStringLiteral("USER"));
        QCOMPARE(body.value("additional_departments").toArray(), QJsonArray{6});
        // Tested by key, not by value: a password nobody typed and permissions nobody could change
        // must be absent, since an empty value would still be an instruction to the server.
        QVERIFY(!body.contains("password"));
        QVERIFY(!body.contains("permissions"));
        // Closing can be seen in two ways, hidden but not yet deleted or already gone, and either
        // may come first in a poll.
        QVERIFY(waitUntil([&] { return !fx.dialog || !fx.dialog->isVisible(); }));
        QCOMPARE(editSnack(fx.window.get()), QStringLiteral("User updated successfully"));
    }

    void officerToManagerDropsTheOfficer()
    {
        EditFixture fx;
        QVERIFY(fx.open(rootAdmin(), users_test::details("Officer")));
        fx.backend->on("POST", kUpdate, FakeBackend::json(204, QJsonObject{}));
        QCOMPARE(fx.dialog->managerId(), std::optional<qint64>(11));
        // Going by way of Executive shows that the person above, 11, survives more than one change
        // of level before the promotion to Manager.
        fx.dialog->setLevel(QStringLiteral("Executive"));
        QCOMPARE(fx.dialog->managerId(), std::optional<qint64>(11));
        fx.dialog->setLevel(QStringLiteral("Manager"));
        QCOMPARE(fx.dialog->officerId(), std::nullopt);
        // buildUpdate() gives the update without posting it, so optional fields can be compared
        // directly: here crm_role is 32 and the LMS role is TL, both derived from the new level.
        const UserUpdate u = fx.dialog->buildUpdate();
        QCOMPARE(u.reportsTo, std::optional<qint64>(11));
        QCOMPARE(u.crmRole, std::optional<qint64>(32));
        QCOMPARE(u.assignedTlId, std::nullopt); // a Manager leads, it has no team leader
        QCOMPARE(u.lmsRole, std::optional<QString>("TL"));
    }

    void passwordRules_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("failure");
        // Three spaces count as no password: validation passes although the confirmation differs
        // from them, and the body carries no password key.
        QTest::newRow("blank") << "   "
                               << ""
                               << "";
        // Text in the confirmation alone is a mismatch; an empty password does not switch the
        // comparison off.
        QTest::newRow("only confirm") << ""
                                      << "abcd"
                                      << "Passwords do not match";
        // Both fields agree, so it is the length that fails. Together with the next row this pins
        // the limit: 3 characters are refused, 4 are accepted.
        QTest::newRow("three characters") << "abc"
                                          << "abc"
                                          << "Password must contain at least 4 characters";
        QTest::newRow("four characters") << "abcd"
                                         << "abcd"
                                         << "";
    }

    void passwordRules()
    {
        QFETCH(QString, password);
        QFETCH(QString, confirm);
        QFETCH(QString, failure);
        EditFixture fx;
        QVERIFY(fx.open(rootAdmin()));
        fx.backend->on("POST", kUpdate, FakeBackend::json(200, QJsonObject{}));
        typeText(fx.dialog, "editPassword", password);
        typeText(fx.dialog, "editConfirm", confirm);
        // No failure is an empty optional, turned into an empty string here to match the rows that
        // expect none.
        QCOMPARE(fx.dialog->validate().value_or(QString()), failure);
        norvane::test::click(fx.dialog, "editUserSave");
        if (!failure.isEmpty()) {
            QCOMPARE(editSnack(fx.window.get()), failure);
            QCOMPARE(fx.backend->pendingReplies("POST", kUpdate), 0);
            QVERIFY(fx.backend->requests("POST", kUpdate).isEmpty());
            return;
        }
        QVERIFY(waitUntil([&] { return fx.updates == 1; }));
        // Separates the two passing rows: "abcd" must be sent, while the blank one must leave the
        // key out.
        QCOMPARE(fx.sent().contains("password"), !password.trimmed().isEmpty());
    }

    void levelsNeverAboveTheEditor_data()
    {
        QTest::addColumn<bool>("superUser");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QStringList>("offered");
        // The level is Officer on purpose: the super user flag outweighs it and all five levels
        // are offered.
        QTest::newRow("super user")
            << true << "Officer"
            << QStringList{"Admin", "Manager", "Product Manager", "Officer", "Executive"};
        QTest::newRow("manager") << false << "Manager"
                                 << QStringList{"Manager", "Product Manager", "Officer",
                                                "Executive"};
        QTest::newRow("officer") << false << "Officer" << QStringList{"Officer", "Executive"};
    }

    void levelsNeverAboveTheEditor()
    {
        QFETCH(bool, superUser);
        QFETCH(QString, level);
        EditFixture fx;
        QVERIFY(fx.open(AdminSelf{QStringLiteral("boss"), level, superUser}));
        // Collected in picker order, so the comparison checks the order of the levels as well as
        // which ones are there.
        QStringList shown;
        for (const DropdownItem &item : child<SearchableDropdown>(fx.dialog, "editRole")->items())
            shown << item.text;
        QTEST(shown, "offered");
        // A level slipped past the picker is still refused.
        fx.dialog->setLevel(QStringLiteral("ADMIN"));
        // A super user is offered Admin, so a refusal is expected from the other two rows alone.
        if (!superUser)
            QCOMPARE(fx.dialog->validate(),
                     std::optional<QString>("You can't give a level above your own"));
    }

    void refusedSaveKeepsTheDialog()
    {
        EditFixture fx;
        QVERIFY(fx.open(rootAdmin()));
        fx.backend->on(
            "POST", kUpdate,
            FakeBackend::json(403, QJsonObject{{"detail", "You may not edit this user."}}));
        typeText(fx.dialog, "editFullName", "Esha E.");
        norvane::test::click(fx.dialog, "editUserSave");
        QVERIFY(
            waitUntil([&] { return editSnack(fx.window.get()) == "You may not edit this user."; }));
        QVERIFY(fx.dialog && fx.dialog->isVisible());
        QCOMPARE(child<QLineEdit>(fx.dialog, "editFullName")->text(), QStringLiteral("Esha E."));
        // Save has to be usable again after the refusal, so that the person can correct something
        // and retry with the text they typed.
        QVERIFY(child<QPushButton>(fx.dialog, "editUserSave")->isEnabled());
        QCOMPARE(fx.updates, 0);
    }

    // Cancel closes an untouched dialog at once; after typing it asks first: keeping the
    // edits keeps the dialog as it was, discarding closes it with nothing sent.
    void cancelAsksOnlyAfterTyping_data()
    {
        QTest::addColumn<bool>("typed");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("closes");
        // The answer in this row is never pressed, because an untouched dialog closes without
        // putting the question.
        QTest::newRow("untouched") << false << "leaveGuardKeep" << true;
        QTest::newRow("typed, keep editing") << true << "leaveGuardKeep" << false;
        QTest::newRow("typed, discard") << true << "leaveGuardDiscard" << true;
    }
    void cancelAsksOnlyAfterTyping()
    {
        QFETCH(bool, typed);
        QFETCH(QString, answer);
        QFETCH(bool, closes);
        EditFixture fx;
        QVERIFY(fx.open(rootAdmin(), users_test::details(), true));
        if (typed)
            typeText(fx.dialog, "editFullName", "Esha E.");
        bool asked = false;
        QPointer<QDialog> question;
        // Armed before the click: if the question runs its own event loop, click() does not return
        // until something has answered it.
        answerLeaveQuestion(answer, &asked, &question);
        norvane::test::click(fx.dialog, "editUserCancel");
        // Waits until the question has come and gone, so that the checks below see the effect of
        // the answer and not the moment before it.
        if (typed)
            QVERIFY(waitUntil([&] { return asked && !question; }));
        if (closes) {
            QVERIFY(waitUntil([&] { return !fx.dialog || !fx.dialog->isVisible(); }));
        } else {
            // Staying open is the absence of an event, so there is nothing to poll for; the short
            // wait gives a wrong close time to happen.
            QTest::qWait(50);
            QVERIFY(fx.dialog && fx.dialog->isVisible());
            QCOMPARE(child<QLineEdit>(fx.dialog, "editFullName")->text(),
                     QStringLiteral("Esha E."));
        }
        // Covers both directions: typing must bring the question up, and an untouched dialog must
        // not.
        QCOMPARE(asked, typed);
        QVERIFY(fx.backend->requests("POST", kUpdate).isEmpty());
        QCOMPARE(fx.updates, 0);
    }

    void rulesBeforeSending_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<bool>("dropOrganisation");
        QTest::addColumn<QString>("failure");
        QTest::newRow("product manager without product")
            << "Product Manager" << false << "Please select the product";
        // Executive needs no product, so with the organisation taken out of the user the missing
        // organisation is what gets reported.
        QTest::newRow("HRMS without organisation")
            << "Executive" << true << "Please select organisation";
    }

    void rulesBeforeSending()
    {
        QFETCH(QString, level);
        QFETCH(bool, dropOrganisation);
        QJsonObject details = users_test::details(level);
        if (dropOrganisation) {
            QJsonObject user = details.value("user").toObject();
            user.remove("organisation");
            details.insert("user", user);
        }
        EditFixture fx;
        QVERIFY(fx.open(rootAdmin(), details));
        // validate() is called directly and nothing is clicked, so no answer for the update has to
        // be registered.
        QTEST(fx.dialog->validate().value_or(QString()), "failure");
    }

    void roleChangeKeepsTheirOwnAdditionsAndRemovals()
    {
        EditFixture fx;
        serveCatalogues(*fx.backend);
        QVERIFY(fx.open(rootAdmin(), permissionDetails()));
        // There is one entry per portal, added when its catalogue has arrived. open() does not
        // wait for these, so the test does, for all three.
        QVERIFY(waitUntil([&] { return fx.dialog->selectedPermissions().size() == 3; }));
        // Stored extras outside the catalogue are not selected; the removal holds everywhere.
        QCOMPARE(fx.dialog->selectedPermissions().value("CRM"), (QSet<QString>{"c.a", "c.d"}));
        QCOMPARE(fx.dialog->selectedPermissions().value("LMS"), (QSet<QString>{"l.a"}));
        QCOMPARE(fx.dialog->selectedPermissions().value("HRMS"),
                 QSet<QString>{}); // no Officer role

        fx.dialog->setLevel(QStringLiteral("Manager"));
        // baseCodes() is the role alone, before the person's own changes. Applying them to c.a,
        // c.b and c.c adds c.d and removes c.b, which gives the selection checked next.
        QCOMPARE(fx.dialog->baseCodes("CRM"), (QSet<QString>{"c.a", "c.b", "c.c"}));
        QCOMPARE(fx.dialog->selectedPermissions().value("CRM"),
                 (QSet<QString>{"c.a", "c.c", "c.d"}));
        QCOMPARE(fx.dialog->selectedPermissions().value("LMS"), (QSet<QString>{"l.a", "l.b"}));
        QCOMPARE(fx.dialog->selectedPermissions().value("HRMS"), QSet<QString>{"h.a"});

        fx.backend->on("POST", kUpdate, FakeBackend::json(200, QJsonObject{}));
        norvane::test::click(fx.dialog, "editUserSave");
        QVERIFY(waitUntil([&] { return fx.updates == 1; }));
        const QJsonObject body = fx.sent();
        const QJsonObject permissions = body.value("permissions").toObject();
        // HRMS is not the editor's to change: never sent, whatever its selection.
        QCOMPARE(permissions.keys(), (QStringList{"CRM", "LMS"}));
        // The body carries the whole resulting selection, not just the differences from the role.
        QCOMPARE(codes(permissions.value("CRM")), (QSet<QString>{"c.a", "c.c", "c.d"}));
        QCOMPARE(body.value("reports_to").toInt(), 11); // the officer becomes the manager
        QCOMPARE(body.value("crm_role").toInt(), 32);
        QCOMPARE(body.value("lms_role").toString(), QStringLiteral("TL"));
    }

    void lateCatalogueTakesTheNewRole()
    {
        EditFixture fx;
        serveCatalogues(*fx.backend);
        // Holds back the CRM answer alone, so that the level can change while that catalogue is
        // still on its way; the other portals are answered as usual.
        fx.backend->hold("GET", "/api/auth/permissions/", [](const RecordedRequest &r) {
            return r.query.queryItemValue("portal") == "CRM";
        });
        QVERIFY(fx.open(rootAdmin(), permissionDetails()));
        // Makes sure the request is really being held before the level changes, otherwise the
        // order under test would not occur.
        QVERIFY(fx.backend->waitForHeld("GET", "/api/auth/permissions/", 1));
        QVERIFY(fx.dialog->isCatalogueLoading("CRM"));
        fx.dialog->setLevel(QStringLiteral("Product Manager"));
        fx.backend->release("GET", "/api/auth/permissions/");
        QVERIFY(waitUntil([&] { return !fx.dialog->isCatalogueLoading("CRM"); }));
        // Product Manager starts from the Manager role; the person's own changes still apply.
        QCOMPARE(fx.dialog->selectedPermissions().value("CRM"),
                 (QSet<QString>{"c.a", "c.c", "c.d"}));
        QCOMPARE(fx.dialog->selectedPermissions().value("LMS"), (QSet<QString>{"l.a", "l.b"}));

        // A portal withdrawn and granted again keeps its selection and is not fetched again.
        const int fetched = int(fx.backend->requests("GET", "/api/auth/permissions/").size());
        // The first toggle withdraws the portal and so takes it out of the payload; the second
        // grants it again with the selection kept in the dialog.
        fx.dialog->togglePortal("CRM");
        QVERIFY(!fx.dialog->permissionsPayload().contains("CRM"));
        fx.dialog->togglePortal("CRM");
        QCOMPARE(fx.dialog->selectedPermissions().value("CRM"),
                 (QSet<QString>{"c.a", "c.c", "c.d"}));
        // Lets work already queued on the event loop run, so that a second fetch would be recorded
        // before the count is compared.
        QTest::qWait(0);
        QCOMPARE(int(fx.backend->requests("GET", "/api/auth/permissions/").size()), fetched);
    }

    void panelSwitchesChangeWhatIsSent()
    {
        EditFixture fx;
        serveCatalogues(*fx.backend);
        QVERIFY(fx.open(rootAdmin(), permissionDetails()));
        // Clicking has a known starting point once the CRM selection exists: c.a and c.d, with c.b
        // taken away.
        QVERIFY(waitUntil([&] {
            return !fx.dialog->isCatalogueLoading("CRM") &&
                   fx.dialog->selectedPermissions().contains("CRM");
        }));
        QWidget *panel = child<QWidget>(fx.dialog, "editPermissionPanel");
        norvane::test::click(panel, "permTab_CRM");
        // One area: open; switch c.b on again for this person.
        norvane::test::click(panel, "permCheck_c.b");
        QCOMPARE(fx.dialog->selectedPermissions().value("CRM"),
                 (QSet<QString>{"c.a", "c.b", "c.d"}));
        norvane::test::click(panel, "permSummaryReset");
        // Reset returns to the bare Officer role, c.a and c.b. It undoes the click but also drops
        // the stored extra c.d and the stored removal of c.b.
        QCOMPARE(fx.dialog->selectedPermissions().value("CRM"), (QSet<QString>{"c.a", "c.b"}));
    }

    // A portal whose catalogue did not load stays out of the update. Refused, the portal
    // follows the role; any other failure shows as one with Retry, which loads it again.
    void failedCatalogueLeavesThePortalOut_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("server error") << 500;
        QTest::newRow("refused") << 403;
    }
    void failedCatalogueLeavesThePortalOut()
    {
        QFETCH(int, status);
        EditFixture fx;
        fx.backend->onHandler("GET", "/api/auth/permissions/", [status](const RecordedRequest &r) {
            if (r.query.queryItemValue("portal") == "CRM")
                return FakeBackend::json(status, QJsonObject{{"detail", "Catalogue is down"}});
            return FakeBackend::json(200, catalogueOf(r.query.queryItemValue("portal")));
        });
        QVERIFY(fx.open(rootAdmin(), permissionDetails()));
        // Waits for LMS to succeed and for CRM to finish, so that CRM missing from the payload
        // means failed and not merely late.
        QVERIFY(waitUntil([&] {
            return fx.dialog->selectedPermissions().contains("LMS") &&
                   !fx.dialog->isCatalogueLoading("CRM");
        }));
        // Two portals are missing for different reasons: CRM because its catalogue failed, HRMS
        // because the editor may not change it.
        QCOMPARE(fx.dialog->permissionsPayload().keys(), QStringList{"LMS"});
        QVERIFY(editSnack(fx.window.get()).isEmpty());
        QWidget *panel = child<QWidget>(fx.dialog, "editPermissionPanel");
        norvane::test::click(panel, "permTab_CRM");
        // Finds the label anew on each call, so polling still works if the panel replaces it when
        // its state changes.
        const auto statusText = [&] { return child<QLabel>(panel, "permTabStatus_CRM")->text(); };
        if (status == 403) {
            QTRY_COMPARE(statusText(), QStringLiteral("Follows the role"));
            QVERIFY(findChildWidget(panel, QStringLiteral("permLockNote")));
            return;
        }
        QTRY_COMPARE(statusText(), QStringLiteral("Not loaded"));
        QVERIFY(!findChildWidget(panel, QStringLiteral("permLockNote")));
        auto *failed = child<LoadedStateView>(panel, "permPortalFailed");
        QCOMPARE(failed->message(), QStringLiteral("Invalid response: Catalogue is down"));
        // The working handler has to be in place before Retry is clicked, or the reload would meet
        // the same failure.
        serveCatalogues(*fx.backend);
        norvane::test::click(failed, "errorRetryButton");
        QVERIFY(waitUntil([&] { return fx.dialog->selectedPermissions().contains("CRM"); }));
        // Compares the ending alone, so the test does not depend on how many codes are counted as
        // on.
        QTRY_VERIFY(statusText().endsWith(QStringLiteral(" on")));
        QCOMPARE(fx.dialog->permissionsPayload().keys(), (QStringList{"CRM", "LMS"}));
    }

    void dataScopeButton_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("crmEditable");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << true << "Data scope -- follows the role";
        QTest::newRow("one") << 1 << true << "Data scope -- 1 rule";
        QTest::newRow("three") << 3 << true << "Data scope -- 3 rules";
        // Expects no button at all; the empty text stands for one that was not found. The rule
        // exists, so it is the missing CRM right that hides it.
        QTest::newRow("not editable") << 1 << false << "";
    }

    void dataScopeButton()
    {
        QFETCH(int, rows);
        QFETCH(bool, crmEditable);
        QJsonObject details = permissionDetails();
        QJsonObject user = details.value("user").toObject();
        QJsonArray scopes;
        for (int i = 0; i < rows; ++i)
            scopes.append(QJsonObject{{"model_key", QString("m%1").arg(i)}, {"scope_type", "ALL"}});
        user.insert("data_scopes", scopes);
        details.insert("user", user);
        // Replaces the whole map from permissionDetails(), so LMS is no longer marked editable in
        // this test either.
        details.insert("can_edit_permissions", QJsonObject{{"CRM", crmEditable}});
        EditFixture fx;
        serveCatalogues(*fx.backend);
        QVERIFY(fx.open(rootAdmin(), details));
        auto *button = findChildWidget<QPushButton>(fx.dialog, "editDataScope");
        QTEST(button ? button->text() : QString(), "text");
        // Unedited rules are never sent.
        QVERIFY(!fx.dialog->buildUpdate().dataScopes.has_value());
    }

    void placementPickers()
    {
        QJsonObject details = permissionDetails();
        QJsonObject drops = details.value("dropdowns").toObject();
        drops.insert("departments", QJsonArray{QJsonObject{{"id", 5}, {"name", "Sales"}},
                                               QJsonObject{{"id", 6}, {"name", "Ops"}},
                                               QJsonObject{{"id", 8}, {"name", "HR"}}});
        // The user sits in department 5. Clerk belongs there and Lead is the current choice from
        // department 6, so both are offered; Nurse, of department 8, is neither and drops out.
        drops.insert("designations",
                     QJsonArray{QJsonObject{{"id", 7}, {"name", "Lead"}, {"department", 6}},
                                QJsonObject{{"id", 9}, {"name", "Clerk"}, {"department", 5}},
                                QJsonObject{{"id", 10}, {"name", "Nurse"}, {"department", 8}}});
        details.insert("dropdowns", drops);
        EditFixture fx;
        serveCatalogues(*fx.backend);
        QVERIFY(fx.open(rootAdmin(), details));
        // Department 5 with designation 7 of another department: it stays offered while chosen.
        QStringList offered;
        for (const DropdownItem &i :
             child<SearchableDropdown>(fx.dialog, "editDesignation")->items())
            offered << i.text;
        QCOMPARE(offered, (QStringList{"Lead", "Clerk"}));
        // The main department is not offered again as an additional one, while 6, which the user
        // already has, shows as checked.
        QVERIFY(!findChildWidget<QWidget>(fx.dialog, "editOtherDepartment_5"));
        QVERIFY(child<QPushButton>(fx.dialog, "editOtherDepartment_6")->isChecked());
        QVERIFY(!findChildWidget<QWidget>(fx.dialog, "editClearSubRole"));
    }

    // A refused details load, or an answer without the user or its lists, closes the dialog
    // with the failure: never a form of blanks that a save would send.
    void failedLoadCloses_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("snack");
        QTest::newRow("refused") << 404 << QByteArray(R"({"detail":"No such user"})")
                                 << "Error fetching details: No such user";
        // A 200 answer can fail too: the rows from here on lack a usable user object or the lists,
        // and share one general message because there is no detail from the server to quote.
        QTest::newRow("no user") << 200 << QByteArray(R"({"dropdowns":{}})")
                                 << "Error fetching details: Failed to fetch user details";
        QTest::newRow("user not an object")
            << 200 << QByteArray(R"({"user":[1,2],"dropdowns":{}})")
            << "Error fetching details: Failed to fetch user details";
        QTest::newRow("no lists") << 200 << QByteArray(R"({"user":{"username":"x"}})")
                                  << "Error fetching details: Failed to fetch user details";
    }
    void failedLoadCloses()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, snack);
        // Sets the window up by hand, because EditFixture::open() registers a good answer and
        // waits for a loaded dialog, and here the dialog must go away.
        EditFixture fx;
        users_test::signIn("root", QStringLiteral("ADMIN"), true);
        fx.backend->on("GET", kDetails, FakeBackend::bytes(status, answer, "application/json"));
        fx.window = std::make_unique<QWidget>();
        fx.window->resize(1000, 800);
        fx.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(fx.window.get()));
        detach(EditUserDialog::ask(fx.window.get(), UserManagementService(), 20, rootAdmin(), {}));
        // The message is looked for on the host window, which is still there after the dialog has
        // closed.
        QVERIFY(waitUntil([&] { return editSnack(fx.window.get()) == snack; }));
        QVERIFY(waitUntil([] { return !norvane::test::openDialog("editUserDialog"); }));
        QCOMPARE(fx.backend->requests("POST", kUpdate).size(), 0);
    }

    // List items without a readable id are left out of the pickers and counted aloud.
    void unreadableListItemsAreCounted()
    {
        QJsonObject details = users_test::details();
        QJsonObject drops = details.value("dropdowns").toObject();
        QJsonArray orgs = drops.value("organisations").toArray();
        // Two bad organisations, one with an id that is no number and one that is no object, plus
        // the manager without an id below, make the 3 skipped items expected later.
        orgs << QJsonObject{{"id", "abc"}, {"name", "Bad"}} << QJsonValue(42);
        drops.insert("organisations", orgs);
        QJsonArray managers = drops.value("managers").toArray();
        managers << QJsonObject{{"name", "No id"}};
        drops.insert("managers", managers);
        details.insert("dropdowns", drops);
        EditFixture fx;
        QVERIFY(fx.open(rootAdmin(), details));
        auto *state = child<LoadedStateView>(fx.dialog, "editUserState");
        // Skipped items do not turn the load into a failure: the form still shows, and the count
        // stands beside it.
        QCOMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QCOMPARE(state->skipped(), 3);
        QVERIFY(showsText(fx.dialog, LoadedStateView::skippedText(3)));
        QCOMPARE(child<QLabel>(fx.dialog, "editUserName")->text(), QStringLiteral("Esha Exec"));
    }
};
// The class with Q_OBJECT is declared in a .cpp, so the moc output has to be included after it for
// the meta-object code to be built.
NORVANE_TEST(TstEditUserDialog)

#include "tst_edit_user_dialog.moc"
