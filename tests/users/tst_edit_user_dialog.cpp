#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "users_test_support.h"

#include "core/async.h"
#include "core/widgets/searchable_dropdown.h"
#include "core/widgets/snack_bar.h"
#include "features/users/widgets/edit_user_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using norvane::test::child;
using norvane::test::showsText;
using norvane::test::typeText;
using norvane::test::waitUntil;

namespace {

const QString kDetails = QStringLiteral("/api/auth/users-management/20/");
const QString kUpdate = QStringLiteral("/api/auth/update-user/");

struct EditFixture
{
    std::unique_ptr<FakeBackend> backend = norvane::test::signedInBackend();
    std::unique_ptr<QWidget> window;
    QPointer<EditUserDialog> dialog;
    int updates = 0;

    bool open(const AdminSelf &self, const QJsonObject &details = users_test::details())
    {
        users_test::signIn(self.username, self.level, self.superUser);
        backend->on("GET", kDetails, FakeBackend::json(200, details));
        window = std::make_unique<QWidget>();
        window->resize(1200, 900);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            return false;
        detach(EditUserDialog::ask(window.get(), UserManagementService(), 20, self,
                                   [this] { ++updates; }));
        dialog = qobject_cast<EditUserDialog *>(norvane::test::waitForDialog("editUserDialog"));
        return dialog && waitUntil([this] { return !dialog->isLoading(); });
    }

    QJsonObject sent() const { return backend->requests("POST", kUpdate).last().json().toObject(); }
};

AdminSelf rootAdmin()
{
    return AdminSelf{QStringLiteral("root"), QStringLiteral("ADMIN"), true};
}

QString editSnack(QWidget *anchor)
{
    SnackBar *bar = SnackBar::current(anchor);
    return bar ? bar->text() : QString();
}

} // namespace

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
        QVERIFY(!body.contains("password"));
        QVERIFY(!body.contains("permissions"));
        QVERIFY(waitUntil([&] { return !fx.dialog || !fx.dialog->isVisible(); }));
        QCOMPARE(editSnack(fx.window.get()), QStringLiteral("User updated successfully"));
    }

    void officerToManagerDropsTheOfficer()
    {
        EditFixture fx;
        QVERIFY(fx.open(rootAdmin(), users_test::details("Officer")));
        fx.backend->on("POST", kUpdate, FakeBackend::json(204, QJsonObject{}));
        QCOMPARE(fx.dialog->managerId(), std::optional<qint64>(11));
        fx.dialog->setLevel(QStringLiteral("Executive"));
        QCOMPARE(fx.dialog->managerId(), std::optional<qint64>(11));
        fx.dialog->setLevel(QStringLiteral("Manager"));
        QCOMPARE(fx.dialog->officerId(), std::nullopt);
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
        QTest::newRow("blank") << "   "
                               << ""
                               << "";
        QTest::newRow("only confirm") << ""
                                      << "abcd"
                                      << "Passwords do not match";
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
        QCOMPARE(fx.dialog->validate().value_or(QString()), failure);
        norvane::test::click(fx.dialog, "editUserSave");
        if (!failure.isEmpty()) {
            QCOMPARE(editSnack(fx.window.get()), failure);
            QCOMPARE(fx.backend->pendingReplies("POST", kUpdate), 0);
            QVERIFY(fx.backend->requests("POST", kUpdate).isEmpty());
            return;
        }
        QVERIFY(waitUntil([&] { return fx.updates == 1; }));
        QCOMPARE(fx.sent().contains("password"), !password.trimmed().isEmpty());
    }

    void levelsNeverAboveTheEditor_data()
    {
        QTest::addColumn<bool>("superUser");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QStringList>("offered");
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
        QStringList shown;
        for (const DropdownItem &item : child<SearchableDropdown>(fx.dialog, "editRole")->items())
            shown << item.text;
        QTEST(shown, "offered");
        // A level slipped past the picker is still refused.
        fx.dialog->setLevel(QStringLiteral("ADMIN"));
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
        QVERIFY(child<QPushButton>(fx.dialog, "editUserSave")->isEnabled());
        QCOMPARE(fx.updates, 0);
    }

    void rulesBeforeSending_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<bool>("dropOrganisation");
        QTest::addColumn<QString>("failure");
        QTest::newRow("product manager without product")
            << "Product Manager" << false << "Please select the product";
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
        QTEST(fx.dialog->validate().value_or(QString()), "failure");
    }

    void failedLoadCloses()
    {
        EditFixture fx;
        users_test::signIn("root", QStringLiteral("ADMIN"), true);
        fx.backend->on("GET", kDetails,
                       FakeBackend::json(404, QJsonObject{{"detail", "No such user"}}));
        fx.window = std::make_unique<QWidget>();
        fx.window->resize(1000, 800);
        fx.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(fx.window.get()));
        detach(EditUserDialog::ask(fx.window.get(), UserManagementService(), 20, rootAdmin(), {}));
        QVERIFY(waitUntil(
            [&] { return editSnack(fx.window.get()) == "Error fetching details: No such user"; }));
        QVERIFY(waitUntil([] { return !norvane::test::openDialog("editUserDialog"); }));
    }
};
NORVANE_TEST(TstEditUserDialog)

#include "tst_edit_user_dialog.moc"
