/*
 * Checks the switch of the active CRM role on two levels: the bare service call, and the chooser
 * dialog that makes this call when a tile is clicked. The service tests compare the request sent
 * and the text of failures. The dialog tests run over a real window with a navigator and compare
 * the dialog's outcome with the stored role, the stored permissions and the role published by
 * CrmRoleState. Each dialog runs in a detached coroutine that writes its outcome to a shared
 * value, which the tests poll.
 */
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_platform.h"
#include "support/fake_secure_store.h"
#include "support/jwt_fixture.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/async.h"
#include "core/navigator.h"
#include "core/session/session_state.h"
#include "core/session/token_storage.h"
#include "core/widgets/snack_bar.h"
#include "features/auth/account_routes.h"
#include "features/auth/screens/role_selection_screen.h"
#include "features/auth/services/role_service.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QToolButton>
#include <QSignalSpy>
#include <QTest>

namespace {

const QString kPath = QStringLiteral("/api/auth/set-active-role/");

QJsonObject role(qint64 id, const QString &name)
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}};
}

// The ids become part of the tiles' object names, so tile 2 is SALES_MANAGER throughout. The names
// are the raw codes that get stored; the dialog shows them in a readable form.
const QList<QJsonObject> kRoles{role(1, QStringLiteral("ADMIN")),
                                role(2, QStringLiteral("SALES_MANAGER")),
                                role(3, QStringLiteral("RELATIONSHIP_OFFICER"))};

} // namespace

// The role switch call.
class TstRoleService : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;

    // await() passes exceptions on, so a refusal lands in the catch. A call that wrongly succeeds
    // returns a text no row expects, and the comparison fails with a readable message.
    QString failure()
    {
        try {
            norvane::test::await(RoleService::setActiveRole(7));
        } catch (const AppError &e) {
            return e.message();
        }
        return QStringLiteral("(no failure)");
    }

private slots:
    void init()
    {
        norvane::test::installFakePlatform();
        m_backend = std::make_unique<FakeBackend>();
        ApiConfig::setBaseUrl(m_backend->baseUrl());
    }

    void cleanup() { m_backend.reset(); }

    void postsRoleIdWithBearer()
    {
        const QString token = norvane::test::makeJwt(3600);
        norvane::test::await(TokenStorage::saveAccessToken(token));
        const QJsonObject answer{
            {QStringLiteral("crm_role"), QStringLiteral("SALES_MANAGER")},
            {QStringLiteral("permissions"), QJsonArray{QStringLiteral("leads.view")}}};
        // Answered with 201, so the service must accept other success codes than 200 and hand back
        // the JSON unchanged.
        m_backend->on("POST", kPath, FakeBackend::json(201, answer));

        QCOMPARE(norvane::test::await(RoleService::setActiveRole(7)), answer);

        const auto sent = m_backend->requests("POST", kPath);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].header("Authorization"), QByteArray("Bearer ") + token.toUtf8());
        QCOMPARE(sent[0].header("Content-Type"), QByteArray("application/json"));
        // Compared byte for byte: the id goes out as a number, in compact JSON, with no other
        // field.
        QCOMPARE(sent[0].body, QByteArray(R"({"role_id":7})"));
    }

    void refusals_data()
    {
        // Only the "error" text is passed on. Without it the message is the same fixed one,
        // whether the body has other fields, is an empty object or is not JSON at all.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("server's error")
            << 403 << QByteArray(R"({"error": "Role not assigned to you"})")
            << QStringLiteral("Role not assigned to you");
        QTest::newRow("no error text")
            << 400 << QByteArray(R"({"detail": "x"})") << QStringLiteral("Failed to switch role");
        QTest::newRow("server error")
            << 500 << QByteArray("{}") << QStringLiteral("Failed to switch role");
        QTest::newRow("error page")
            << 502 << QByteArray("<html/>") << QStringLiteral("Failed to switch role");
    }

    void refusals()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        m_backend->on("POST", kPath, FakeBackend::bytes(status, body, "application/json"));
        QCOMPARE(failure(), message);
    }
};

NORVANE_TEST(TstRoleService)

namespace {

// Shows the chooser over context and records its outcome once it closes.
QCoro::Task<> runChooser(QWidget *context, bool dismissible, std::optional<QString> current,
                         QList<QJsonObject> roles,
                         std::shared_ptr<std::optional<std::optional<bool>>> outcome)
{
    *outcome = co_await RoleSelectionScreen::show(context, dismissible, current, roles);
}

} // namespace

using norvane::test::child;
using norvane::test::click;

// The chooser over the CRM home, driven by its tiles.
class TstRoleSelectionScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    norvane::test::WindowFixture m_fx;
    // Has three layers. The pointer is shared with the coroutine, so a late write still has a
    // valid target. The outer optional is empty while the dialog is open. The inner one is the
    // result: true after a switch, false after the close button, empty when dismissed in another
    // way.
    std::shared_ptr<std::optional<std::optional<bool>>> m_outcome;

    RoleSelectionScreen *open(bool dismissible,
                              std::optional<QString> current = QStringLiteral("ADMIN"),
                              QList<QJsonObject> roles = kRoles)
    {
        // A new value for each dialog, so a chooser opened earlier cannot write into the outcome
        // of this one.
        m_outcome = std::make_shared<std::optional<std::optional<bool>>>();
        // Detached, because awaiting it would not return before the dialog closes, and the test
        // has to click in it first.
        detach(runChooser(m_fx.nav->currentPage(), dismissible, current, roles, m_outcome));
        // Null when no such dialog appears or when it has another type, so tests check the pointer
        // before they rely on it.
        return qobject_cast<RoleSelectionScreen *>(
            norvane::test::waitForDialog(QStringLiteral("roleSelectionScreen")));
    }

    QPushButton *tile(RoleSelectionScreen *dialog, int id)
    {
        return child<QPushButton>(dialog, QStringLiteral("roleTile_%1").arg(id));
    }

    // isVisibleTo() asks whether the part would show if the tile did, so the result does not
    // depend on the dialog being on screen. A part that does not exist counts as hidden.
    static bool hasVisible(QWidget *tile, const QString &name)
    {
        auto *w = tile->findChild<QWidget *>(name);
        return w && w->isVisibleTo(tile);
    }

    // A later call replaces the earlier answer, which refusalKeepsDialogAndStoredRole() uses to
    // let its second try succeed.
    void answer(const QJsonObject &body, int status = 200)
    {
        m_backend->on("POST", kPath, FakeBackend::json(status, body));
    }

    QString storedRole()
    {
        return norvane::test::await(TokenStorage::getCRMRole()).value_or(QString());
    }

private slots:
    void init()
    {
        norvane::test::installFakePlatform();
        m_backend = std::make_unique<FakeBackend>();
        ApiConfig::setBaseUrl(m_backend->baseUrl());
        norvane::test::await(TokenStorage::saveAccessToken(norvane::test::makeJwt(3600)));
        // Gives every test a known starting point. The tests that fail or close the dialog expect
        // ADMIN to be unchanged, and "all" makes it visible when a switch replaces the
        // permissions.
        norvane::test::await(
            TokenStorage::updateActiveCrmRole(QStringLiteral("ADMIN"), {QStringLiteral("all")}));

        // The blank home page is what the chooser opens over, and the account routes supply
        // /role-selection for routeTakesItsArguments().
        QVERIFY(m_fx.open(
            QSize(900, 700),
            [this](Navigator &nav) {
                m_fx.addBlankRoute(QStringLiteral("/crm/home"));
                registerAccountRoutes(nav);
            },
            QStringLiteral("/crm/home")));
    }

    void cleanup()
    {
        // The window and any dialog left open in it go first, while the backend they talk to still
        // exists.
        m_fx.close();
        m_backend.reset();
    }

    void humanize_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("shown");
        QTest::newRow("one word") << QStringLiteral("ADMIN") << QStringLiteral("Admin");
        QTest::newRow("two words")
            << QStringLiteral("SALES_MANAGER") << QStringLiteral("Sales Manager");
        QTest::newRow("lower case") << QStringLiteral("sales") << QStringLiteral("Sales");
        // Each underscore becomes a space and an empty piece stays empty, so "A__B" keeps two
        // spaces between its letters.
        QTest::newRow("empty piece") << QStringLiteral("A__B") << QStringLiteral("A  B");
    }

    void humanize()
    {
        QFETCH(QString, code);
        QFETCH(QString, shown);
        QCOMPARE(RoleSelectionScreen::humanize(code), shown);
    }

    void switchFromDashboardStoresRoleAndStaysOnCrmHome()
    {
        // Created after init() has stored ADMIN, so only the switch made by this test is counted.
        QSignalSpy roleChanged(&CrmRoleState::instance(), &CrmRoleState::activeChanged);
        answer({{QStringLiteral("crm_role"), QStringLiteral("SALES_MANAGER")},
                {QStringLiteral("permissions"),
                 QJsonArray{QStringLiteral("leads.view"), QStringLiteral("leads.edit")}}});
        RoleSelectionScreen *dialog = open(true);
        QVERIFY(dialog);

        QPushButton *current = tile(dialog, 1);
        // In a dismissible chooser the current role is only marked: it has the badge, lacks the
        // chevron and is disabled.
        QVERIFY(hasVisible(current, QStringLiteral("roleCurrentBadge")));
        QVERIFY(!hasVisible(current, QStringLiteral("roleTileChevron")));
        QVERIFY(!current->isEnabled());
        QVERIFY(hasVisible(tile(dialog, 2), QStringLiteral("roleTileChevron")));
        QVERIFY(!hasVisible(tile(dialog, 2), QStringLiteral("roleCurrentBadge")));
        QVERIFY(norvane::test::showsText(dialog, QStringLiteral("Sales Manager")));
        QVERIFY(norvane::test::showsText(dialog, QStringLiteral("Relationship Officer")));

        click(current); // the current role cannot be picked again here
        click(tile(dialog, 2));

        QTRY_VERIFY(m_outcome->has_value());
        // The first star follows the shared pointer, the second opens the outer optional; what
        // remains is the dialog's own result.
        QCOMPARE(**m_outcome, std::optional<bool>(true));
        // A single request also proves that the click on the disabled tile sent nothing.
        QCOMPARE(m_backend->requests("POST", kPath).size(), 1);
        QCOMPARE(m_backend->requests("POST", kPath)[0].json()[QStringLiteral("role_id")].toInt(),
                 2);
        QCOMPARE(storedRole(), QStringLiteral("SALES_MANAGER"));
        QCOMPARE(norvane::test::await(TokenStorage::getPermissions()),
                 (QStringList{QStringLiteral("leads.view"), QStringLiteral("leads.edit")}));
        QCOMPARE(CrmRoleState::active(), QStringLiteral("SALES_MANAGER"));
        QCOMPARE(roleChanged.size(), 1);
        QCOMPARE(m_fx.nav->currentRoute(), QStringLiteral("/crm/home"));
        // The outcome is known before the dialog object is deleted, so its removal is polled for
        // separately.
        QTRY_VERIFY(!m_fx.window->findChild<RoleSelectionScreen *>());
    }

    // Here the dialog is not dismissible. The close button is hidden, and the current role can be
    // clicked, since confirming it is one of the ways to go on.
    void afterSignInTheCurrentRoleConfirms()
    {
        answer({{QStringLiteral("crm_role"), QStringLiteral("ADMIN")},
                {QStringLiteral("permissions"), QJsonArray{}}});
        RoleSelectionScreen *dialog = open(false);
        QVERIFY(dialog);
        QVERIFY(!child<QToolButton>(dialog, QStringLiteral("roleSelectionClose"))->isVisible());
        QPushButton *current = tile(dialog, 1);
        QVERIFY(hasVisible(current, QStringLiteral("roleCurrentBadge")));
        QVERIFY(hasVisible(current, QStringLiteral("roleTileChevron")));

        QTest::keyClick(dialog, Qt::Key_Escape);
        dialog->close();
        norvane::test::clickInWindow(m_fx.window.get(), QPoint(5, 5)); // beside the dialog
        // Delivers events still queued by the three attempts, so that a delayed close would happen
        // before the checks and not after them.
        QCoreApplication::processEvents();
        QVERIFY(dialog->isVisible());
        QVERIFY(!m_outcome->has_value());

        click(current);
        QTRY_VERIFY(m_outcome->has_value());
        QCOMPARE(**m_outcome, std::optional<bool>(true));
        // Confirming the current role still goes to the server, with id 1, rather than just
        // closing the dialog.
        QCOMPARE(m_backend->requests("POST", kPath)[0].json()[QStringLiteral("role_id")].toInt(),
                 1);
    }

    void answerWithoutRoleOrPermissionsStoresTileName()
    {
        // An answer with no fields still counts as success. The role then comes from the clicked
        // tile, as its raw code and not the readable form, and the missing permissions are stored
        // as an empty list in place of "all".
        answer(QJsonObject{});
        RoleSelectionScreen *dialog = open(true);
        click(tile(dialog, 3));
        QTRY_VERIFY(m_outcome->has_value());
        QCOMPARE(storedRole(), QStringLiteral("RELATIONSHIP_OFFICER"));
        QCOMPARE(norvane::test::await(TokenStorage::getPermissions()), QStringList());
        QCOMPARE(CrmRoleState::active(), QStringLiteral("RELATIONSHIP_OFFICER"));
    }

    void refusalKeepsDialogAndStoredRole()
    {
        answer({{QStringLiteral("error"), QStringLiteral("Role not assigned to you")}}, 403);
        RoleSelectionScreen *dialog = open(true);
        click(tile(dialog, 2));
        // The message is looked for on the dialog itself, because the dialog stays open and the
        // user reads it there.
        QTRY_VERIFY(SnackBar::current(dialog));
        QCOMPARE(SnackBar::current(dialog)->text(),
                 QStringLiteral("Error: Role not assigned to you"));
        QCOMPARE(SnackBar::current(dialog)->kind(), SnackBar::Kind::Error);
        QVERIFY(dialog->isVisible());
        QVERIFY(!dialog->isBusy());
        // The tiles must be usable again after the refusal, or the second try below could not be
        // made.
        QVERIFY(tile(dialog, 2)->isEnabled());
        QVERIFY(!m_outcome->has_value());
        QCOMPARE(storedRole(), QStringLiteral("ADMIN"));
        QCOMPARE(CrmRoleState::active(), QStringLiteral("ADMIN"));

        // Another try with the same role succeeds.
        answer({{QStringLiteral("crm_role"), QStringLiteral("SALES_MANAGER")}});
        click(tile(dialog, 2));
        QTRY_VERIFY(m_outcome->has_value());
        QCOMPARE(storedRole(), QStringLiteral("SALES_MANAGER"));
    }

    void storageFailureIsReported()
    {
        answer({{QStringLiteral("crm_role"), QStringLiteral("SALES_MANAGER")}});
        RoleSelectionScreen *dialog = open(true);
        // Set only after init() and the opening of the dialog, so the writes that fail are those
        // made for the switch.
        norvane::test::fakeSecureStore().failWrites = true;
        click(tile(dialog, 2));
        QTRY_VERIFY(SnackBar::current(dialog));
        QCOMPARE(SnackBar::current(dialog)->text(),
                 QStringLiteral("Error: ") + norvane::test::fakeSecureStore().failureText);
        QVERIFY(dialog->isVisible());
        // The server has accepted the new role by now, but the app must not publish a role it
        // could not store.
        QCOMPARE(CrmRoleState::active(), QStringLiteral("ADMIN"));
    }

    void nothingClosesOrPicksTwiceWhileBusy()
    {
        answer({{QStringLiteral("crm_role"), QStringLiteral("SALES_MANAGER")}});
        // Holding the answer keeps the dialog busy for as long as the checks need.
        m_backend->hold("POST", kPath);
        RoleSelectionScreen *dialog = open(true);
        click(tile(dialog, 2));
        // Checked without waiting: the busy state must be set within the click, so there is no gap
        // in which a second tile could be picked.
        QVERIFY(dialog->isBusy());
        QVERIFY(child<QWidget>(dialog, QStringLiteral("roleSelectionSpinner"))->isVisible());
        QVERIFY(!tile(dialog, 3)->isEnabled());
        QVERIFY(!child<QToolButton>(dialog, QStringLiteral("roleSelectionClose"))->isEnabled());
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(dialog->isVisible());
        // The request must have arrived before it is released, otherwise there would be no held
        // answer to let go.
        QVERIFY(m_backend->waitForHeld("POST", kPath, 1));
        m_backend->release("POST", kPath);

        QTRY_VERIFY(m_outcome->has_value());
        QCOMPARE(**m_outcome, std::optional<bool>(true));
        QCOMPARE(m_backend->requests("POST", kPath).size(), 1);
    }

    void closingWithoutPick_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("expected"); // 0: false, -1: none
        // The close button is an explicit "no" and gives false, while Escape and a click beside
        // the dialog give no value at all, so a caller can tell them apart.
        QTest::newRow("close button") << "button" << 0;
        QTest::newRow("escape") << "escape" << -1;
        QTest::newRow("click beside it") << "outside" << -1;
    }

    void closingWithoutPick()
    {
        QFETCH(QString, how);
        QFETCH(int, expected);
        RoleSelectionScreen *dialog = open(true);
        if (how == QLatin1String("button"))
            click(dialog, QStringLiteral("roleSelectionClose"));
        else if (how == QLatin1String("escape"))
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            norvane::test::clickInWindow(m_fx.window.get(), QPoint(5, 5));
        QTRY_VERIFY(m_outcome->has_value());
        QCOMPARE(**m_outcome, expected < 0 ? std::optional<bool>() : std::optional<bool>(false));
        // However the dialog is closed, leaving without a pick must not reach the server.
        QCOMPARE(m_backend->requestCount(), 0);
        QCOMPARE(CrmRoleState::active(), QStringLiteral("ADMIN"));
    }

    void emptyListAfterSignInCanBeClosed()
    {
        // With no tile to click, the non-dismissible dialog would have no way out, so the close
        // button works here although it is hidden when there are roles.
        RoleSelectionScreen *dialog = open(false, std::nullopt, {});
        QVERIFY(norvane::test::showsText(dialog, QStringLiteral("No roles available.")));
        click(dialog, QStringLiteral("roleSelectionClose"));
        QTRY_VERIFY(m_outcome->has_value());
        QCOMPARE(**m_outcome, std::optional<bool>(false));
    }

    void routeTakesItsArguments()
    {
        answer({{QStringLiteral("crm_role"), QStringLiteral("SALES_MANAGER")}});
        // Route arguments travel as QVariant, so the role objects are converted to maps and the
        // route has to turn them back.
        QVariantList roles;
        for (const QJsonObject &r : kRoles)
            roles << r.toVariantMap();
        auto result = std::make_shared<QVariant>();
        // The callback holds its own reference to the result, and it is tied to the window, so it
        // is not called once the window is gone.
        QCoro::connect(m_fx.nav->push(QStringLiteral("/role-selection"),
                                      {{QStringLiteral("dismissible"), true},
                                       {QStringLiteral("currentRole"), QStringLiteral("ADMIN")},
                                       {QStringLiteral("roles"), roles}}),
                       m_fx.window.get(), [result](const QVariant &v) { *result = v; });
        auto *dialog = qobject_cast<RoleSelectionScreen *>(
            norvane::test::waitForDialog(QStringLiteral("roleSelectionScreen")));
        QVERIFY(dialog);
        QVERIFY(dialog->isDismissible());
        QVERIFY(!tile(dialog, 1)->isEnabled());
        click(tile(dialog, 2));
        QTRY_VERIFY(result->isValid());
        // The route returns its outcome as a plain integer, which outcomeOf() turns back into the
        // optional that show() gives directly.
        QCOMPARE(RoleSelectionScreen::outcomeOf(result->toInt()), std::optional<bool>(true));
        QCOMPARE(CrmRoleState::active(), QStringLiteral("SALES_MANAGER"));
    }
};

// The single .moc include below serves both Q_OBJECT classes of this file; they are defined in a
// source file, so without it their meta-object code would not be compiled.
NORVANE_TEST(TstRoleSelectionScreen)
#include "tst_role_selection.moc"
