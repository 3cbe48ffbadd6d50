#include "access_screen_fixture.h"
#include "support/loaded_state_phases.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/navigator.h"
#include "core/session/token_storage.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/route_gate.h"
#include "features/access/access_routes.h"
#include "features/access/models/associate_credential_model.h"
#include "features/access/screens/associate_credential_screen.h"
#include "features/access/widgets/associate_credential_view.h"
#include "features/shell/models/crm_desk_routes.h"
#include "features/shell/models/crm_nav.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QScrollBar>
#include <QListView>

using norvane::test::await;
using norvane::test::child;
using norvane::test::click;
using norvane::test::typeText;
using CredentialsPart = AssociateCredentialView::Part;

namespace {

const QString kCredentialList = QStringLiteral("/api/crm/associate-credentials/");
const QString kCredentialUpdate = QStringLiteral("/api/crm/associate-credentials/update/41/");

QJsonArray credentialAnswer()
{
    return QJsonArray{
        QJsonObject{{"id", 41},
                    {"ba_code", "BA-0041"},
                    {"name", "Kiran Shah"},
                    {"email", "kiran@example.in"},
                    {"mobile", "+91 98765 43210"},
                    {"login_id", "kiran.ba"},
                    {"login_password", "Secr3t!x"}},
        QJsonObject{{"id", 42},
                    {"ba_code", "BA-0042"},
                    {"name", ""},
                    {"email", QJsonValue::Null},
                    {"login_password", "Other#pw"}},
    };
}

} // namespace

// Associate credentials: the admin-only route, the list, search and copy, and the update
// dialog, with no password read from the list at any point.
class TstAssociateCredentials : public QObject
{
    Q_OBJECT

    AccessScreenFixture m_env;

    void signInAs(const QString &role) { await(TokenStorage::updateActiveCrmRole(role, {})); }

    AssociateCredentialScreen *openScreen()
    {
        m_env.fx->pushRoute(crm_desk_routes::associateCredentials);
        return m_env.fx->waitForPage<AssociateCredentialScreen>();
    }

    static void clickPart(AssociateCredentialScreen *screen, int row, CredentialsPart part)
    {
        AssociateCredentialView *view = screen->view();
        const QModelIndex index = view->model()->index(row, 0);
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->partRect(index, part).center());
    }

private slots:
    void init() { QVERIFY(m_env.start(QSize(1100, 900))); }
    void cleanup() { m_env.stop(); }

    // The cards take the list's width: with its scroll bar on show they end before it.
    void cardsFitBesideTheScrollBar()
    {
        QJsonArray many;
        for (int i = 1; i <= 30; ++i)
            many.append(QJsonObject{{"id", 100 + i},
                                    {"ba_code", QStringLiteral("BA-%1").arg(100 + i)},
                                    {"name", QStringLiteral("Associate %1").arg(i)},
                                    {"login_id", QStringLiteral("ba.%1").arg(i)}});
        signInAs("ADMIN");
        m_env.backend->on("GET", kCredentialList, FakeBackend::json(200, many));
        AssociateCredentialScreen *screen = openScreen();
        QVERIFY(screen);
        QListView *list = screen->view();
        QTRY_VERIFY(list->model()->rowCount() > 0);
        QTRY_VERIFY(list->verticalScrollBar()->isVisible());
        QTRY_VERIFY2(list->visualRect(list->model()->index(0, 0)).right() < list->viewport()->width(),
                     qPrintable(QStringLiteral("card %1 wide in %2")
                                    .arg(list->visualRect(list->model()->index(0, 0)).width())
                                    .arg(list->viewport()->width())));
    }

    void onlyAdministratorsOpenIt()
    {
        signInAs("SALES");
        QSignalSpy refused(m_env.fx->nav, &Navigator::routeRefused);
        m_env.fx->pushRoute(crm_desk_routes::associateCredentials);
        QVERIFY(refused.count() == 1 || refused.wait());
        QCOMPARE(m_env.fx->nav->currentRoute(), "/home");
        QCOMPARE(m_env.backend->requests("GET", kCredentialList).size(), 0);
    }

    void listsSearchesAndNeverHoldsAPassword()
    {
        signInAs("ADMIN");
        m_env.backend->on("GET", kCredentialList, FakeBackend::json(200, credentialAnswer()));
        auto *screen = openScreen();
        QVERIFY(screen);
        QAbstractItemModelTester tester(screen->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        const RecordedRequest sent = m_env.backend->requests("GET", kCredentialList).first();
        QVERIFY(sent.header("Authorization").startsWith("Bearer ey"));
        QCOMPARE(child<QLabel>(screen, "totalAssociates")->text(), "2");
        QCOMPARE(screen->model()->index(1).data(AssociateCredentialModel::InitialRole).toString(),
                 "A");

        // Nothing the list holds or shows carries a password.
        for (int row = 0; row < 2; ++row)
            for (int role = Qt::DisplayRole; role <= AssociateCredentialModel::IdRole; ++role) {
                const QString value = screen->model()->index(row).data(role).toString();
                QVERIFY(!value.contains("Secr3t") && !value.contains("Other#pw"));
            }

        typeText(screen, "associateSearch", "  KIRAN.B ");
        QCOMPARE(child<QLabel>(screen, "totalAssociates")->text(), "1");
        typeText(screen, "associateSearch", "nobody");
        QVERIFY(child<QLabel>(screen, "noAssociates")->isVisible());
        QCOMPARE(child<QLabel>(screen, "totalAssociates")->text(), "0");
        typeText(screen, "associateSearch", "   ");
        QCOMPARE(child<QLabel>(screen, "totalAssociates")->text(), "2");

        // A missing value copies as empty text and still confirms.
        QGuiApplication::clipboard()->setText("before");
        clickPart(screen, 1, CredentialsPart::CopyEmail);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());
        QVERIFY(m_env.fx->waitForSnack("Email copied"));
        clickPart(screen, 0, CredentialsPart::CopyLogin);
        QCOMPARE(QGuiApplication::clipboard()->text(), "kiran.ba");

        // Under 700 pixels the three boxes stack, so the cards grow.
        const QModelIndex first = screen->model()->index(0);
        const int wide = screen->view()->visualRect(first).height();
        m_env.fx->window->resize(600, 900);
        QVERIFY(QTest::qWaitFor([&] { return screen->view()->visualRect(first).height() > wide; }));
    }

    void updateNeedsANewPasswordAndIsSentOnce()
    {
        signInAs("ADMIN");
        m_env.backend->on("GET", kCredentialList, FakeBackend::json(200, credentialAnswer()));
        m_env.backend->onSequence("POST", kCredentialUpdate,
                                  {FakeBackend::json(400, QJsonObject{{"detail", "bad"}}),
                                   FakeBackend::json(201, QJsonObject{{"ok", true}})});
        auto *screen = openScreen();
        QVERIFY(screen);
        clickPart(screen, 0, CredentialsPart::Edit);
        QDialog *dialog = norvane::test::waitForDialog("credentialDialog");
        QVERIFY(dialog);
        QCOMPARE(child<QLineEdit>(dialog, "loginIdField")->text(), "kiran.ba");
        auto *password = child<QLineEdit>(dialog, "passwordField");
        QVERIFY(password->text().isEmpty());
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        auto *save = child<QPushButton>(dialog, "saveCredential");
        typeText(password, "   ");
        QVERIFY(!save->isEnabled());

        typeText(dialog, "loginIdField", " kiran.new ");
        typeText(password, " N3w-pass ");
        m_env.backend->hold("POST", kCredentialUpdate);
        click(save);
        QVERIFY(!save->isEnabled()); // a second press cannot send it again
        QTest::mouseClick(save, Qt::LeftButton);
        QVERIFY(m_env.backend->waitForHeld("POST", kCredentialUpdate, 1));
        m_env.backend->release("POST", kCredentialUpdate);
        QVERIFY(m_env.fx->waitForSnack("Error: Update failed (400)"));
        QCOMPARE(m_env.backend->requests("POST", kCredentialUpdate).size(), 1);
        QCOMPARE(m_env.backend->requests("POST", kCredentialUpdate).first().json().toObject(),
                 (QJsonObject{{"login_id", "kiran.new"}, {"password", "N3w-pass"}}));
        QVERIFY(norvane::test::openDialog("credentialDialog"));
        QVERIFY(QTest::qWaitFor([&] { return save->isEnabled(); }));

        // 201 counts as success: the dialog closes and the list loads again.
        click(save);
        QVERIFY(m_env.fx->waitForSnack("Credentials Updated Successfully"));
        QVERIFY(QTest::qWaitFor([&] { return !norvane::test::openDialog("credentialDialog"); }));
        QVERIFY(m_env.backend->waitForRequests("GET", kCredentialList, 2));
    }

    void olderLoadsNeverReplaceTheListAndAFailedOneKeepsIt()
    {
        signInAs("ADMIN");
        // Answers go out in the order the handlers run: the first load, the newer load, then
        // the older one, held until the newer has been answered.
        m_env.backend->onSequence("GET", kCredentialList,
                                  {FakeBackend::json(200, credentialAnswer()),
                                   FakeBackend::json(200, QJsonArray{credentialAnswer().first()}),
                                   FakeBackend::json(200, QJsonArray{}),
                                   FakeBackend::json(503, QJsonObject{})});
        auto *screen = openScreen();
        QVERIFY(screen);
        QVERIFY(m_env.backend->waitForReplies("GET", kCredentialList, 1));
        int held = 0;
        m_env.backend->hold("GET", kCredentialList,
                            [&held](const RecordedRequest &) { return held++ == 0; });
        screen->fetchData();
        QVERIFY(m_env.backend->waitForHeld("GET", kCredentialList, 1));
        screen->fetchData();
        QVERIFY(m_env.backend->waitForReplies("GET", kCredentialList, 2));
        m_env.backend->release("GET", kCredentialList);
        QVERIFY(m_env.backend->waitForReplies("GET", kCredentialList, 3));
        QVERIFY(QTest::qWaitFor([&] { return !screen->isLoading(); }));
        QTest::qWait(50);
        QCOMPARE(screen->model()->rowCount(), 1);

        // A refresh that fails keeps the list under the not-current notice, never the error
        // block; Try again brings it back current.
        norvane::test::heldReloadKeepsRows(
            *m_env.backend, "GET", kCredentialList, child<LoadedStateView>(screen, "loadedState"),
            [screen] { return child<QWidget>(screen, "associateList"); },
            FakeBackend::json(503, QJsonObject{}), FakeBackend::json(200, credentialAnswer()),
            [screen] { click(screen, "appBarRefresh"); },
            [screen] {
                QCOMPARE(screen->model()->rowCount(), 1);
                QCOMPARE(child<LoadedStateView>(screen, "loadedState")->message(),
                         "Error: Failed to load data (503)");
            });
        QCOMPARE(screen->model()->rowCount(), 2);
    }

    void failedFirstLoadIsNotAnEmptyList()
    {
        signInAs("ADMIN");
        m_env.backend->onSequence(
            "GET", kCredentialList,
            {FakeBackend::json(500, QJsonObject{}), FakeBackend::json(200, credentialAnswer())});
        auto *screen = openScreen();
        QVERIFY(screen);
        auto *error = child<ErrorRetryBlock>(screen, "loadedStateError");
        QVERIFY(error->isVisible());
        QCOMPARE(error->message(), "Error: Failed to load data (500)");
        QVERIFY(!child<QLabel>(screen, "noAssociates")->isVisible());
        QVERIFY(!child<QLabel>(screen, "loadedStateEmpty")->isVisible());
        emit error->retryRequested();
        QVERIFY(QTest::qWaitFor(
            [&] { return !screen->isLoading() && screen->model()->rowCount() == 2; }));
        QVERIFY(!error->isVisible());

        // The upload centre is opened by name; this build has no page for it yet.
        auto *upload = child<QAbstractButton>(screen, "iepfUpload");
        QVERIFY(!upload->isEnabled());
        QVERIFY(upload->toolTip().contains(route_gate::defaultReason()));
    }
};
NORVANE_TEST(TstAssociateCredentials)

#include "tst_associate_credentials.moc"
