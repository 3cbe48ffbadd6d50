#include "support/fake_secure_store.h"
#include "support/newest_load.h"
#include "support/norvane_test.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "features/auth/auth_routes.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/users/screens/impersonation_screen.h"
#include "features/users/users_routes.h"
#include "features/users/widgets/impersonation_switch_dialog.h"
#include "impersonation_test_support.h"

#include "core/async.h"
#include "core/widgets/asset_filter_bar.h"
#include "core/widgets/asset_search_field.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/loaded_state.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace norvane::test;

namespace {

const QString kUsersPath = QStringLiteral("/api/auth/impersonate/users/");

QJsonObject directory(const QJsonArray &users, const QJsonValue &open = QJsonValue::Null)
{
    return QJsonObject{{"users", users}, {"open_session", open}};
}

QStringList statTexts(ImpersonationScreen *screen)
{
    QStringList out;
    for (QWidget *pill : screen->findChildren<QWidget *>("wfStatPill")) {
        const QStringList texts = visibleTexts(pill);
        out << texts.join(' ').toLower();
    }
    return out;
}

} // namespace

// "Login as User": who gets in, how the directory is ordered, counted and narrowed, and the
// switch from a card through the dialog to the person's home.
class TstImpersonationScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<WindowFixture> m_fx;

    ImpersonationScreen *openScreen(const QJsonObject &dir)
    {
        m_backend->on("GET", kUsersPath, FakeBackend::json(200, dir));
        m_fx = std::make_unique<WindowFixture>();
        m_fx->open(QSize(1300, 900), [this](Navigator &n) {
            registerImpersonationRoutes(n);
            m_fx->addBlankRoute(auth_routes::crmHome());
            m_fx->addBlankRoute(auth_routes::hrmsHome());
            m_fx->addBlankRoute(auth_routes::lmsHome());
        });
        return m_fx->push<ImpersonationScreen>(users_routes::loginAsUser());
    }

    QJsonArray fivePeople()
    {
        return QJsonArray{
            imp_test::person(1, "asha", "Asha Rao", {"CRM", "LMS"}, true,
                             {{"crm_role", "Officer"}, {"organisation", "Head Office"}}),
            imp_test::person(2, "root.two", "Second Root", {"HRMS"}, false,
                             {{"is_superuser", true}, {"blocked_reason", "Another super user"}}),
            imp_test::person(3, "ravi", "Ravi K", {"HRMS"}, true, {{"lms_role", "TL"}}),
            imp_test::person(4, "gone", "Gone Person", {"CRM"}, false,
                             {{"is_active", false}, {"blocked_reason", "Account is disabled"}}),
            imp_test::person(5, "meera", "Meera", {"LMS"}, true),
        };
    }

private slots:
    void init()
    {
        m_backend = signedInBackend();
        imp_test::signInAsRoot();
    }
    void cleanup()
    {
        m_fx.reset();
        Impersonation::setActive(std::nullopt);
        m_backend.reset();
    }

    void onlyRootSignedInAsThemselvesGetsIn_data()
    {
        QTest::addColumn<bool>("superUser");
        QTest::addColumn<bool>("impersonating");
        QTest::addColumn<bool>("denied");
        QTest::newRow("super user") << true << false << false;
        QTest::newRow("not a super user") << false << false << true;
        QTest::newRow("already working as someone") << true << true << true;
    }
    void onlyRootSignedInAsThemselvesGetsIn()
    {
        QFETCH(bool, superUser);
        QFETCH(bool, impersonating);
        QFETCH(bool, denied);
        fakeSecureStore().values.insert(TokenStorage::kIsSuperuser, superUser ? "true" : "false");
        if (impersonating)
            Impersonation::setActive(ImpersonationBadge{"Root", "Asha", "root.admin"});
        ImpersonationScreen *screen = openScreen(directory(fivePeople()));
        QVERIFY(screen);
        QCOMPARE(screen->isDenied(), denied);
        if (denied) {
            QVERIFY(waitForText(screen, "Access Denied"));
            QTest::qWait(50);
            QVERIFY(m_backend->requests("GET", kUsersPath).isEmpty());
        } else {
            QTRY_COMPARE(screen->users().size(), 5);
        }
    }

    void directoryOrderCountsAndFilters()
    {
        const QJsonObject openEntry{{"target", "Asha Rao"}, {"open", true}};
        ImpersonationScreen *screen = openScreen(directory(fivePeople(), openEntry));
        QVERIFY(screen);
        QTRY_COMPARE(screen->users().size(), 5);
        QStringList order;
        for (const ImpersonationUser &u : screen->users())
            order << u.username;
        QCOMPARE(order, (QStringList{"asha", "ravi", "meera", "root.two", "gone"}));
        QTRY_VERIFY(statTexts(screen).join(' ').contains("5 people"));
        const QString stats = statTexts(screen).join(' ');
        QVERIFY2(stats.contains("3 can be opened") && stats.contains("2 unavailable"),
                 qPrintable(stats));
        QVERIFY(waitForText(screen, "was never returned from"));
        // An LMS role without LMS access is not counted for LMS.
        QCOMPARE(screen->countOf("LMS"), 2);
        QCOMPARE(screen->countOf("BLOCKED"), 2);
        auto *bar = screen->findChild<AssetFilterBar *>();
        QVERIFY(bar && bar->chip("BLOCKED") && bar->chip("HRMS"));
        QCOMPARE(ravi(screen)->findChild<QWidget *>("portalChip_LMS")->toolTip(),
                 QStringLiteral("Holds a LMS role but has no LMS access"));
        QVERIFY(showsText(shownCard(screen, "root.two"), "Another super user"));
        QVERIFY(!screen->findChild<QWidget *>("userCard_root.two")
                     ->findChild<QPushButton *>("openAccount"));

        // Search: trimmed, any case, over organisation and roles.
        typeText(screen->searchField()->lineEdit(), "  HEAD office ");
        QCOMPARE(screen->visible().size(), 1);
        typeText(screen->searchField()->lineEdit(), "tl");
        QCOMPARE(screen->visible().first().username, QStringLiteral("ravi"));
        typeText(screen->searchField()->lineEdit(), "nobody at all");
        QVERIFY(waitForText(
            screen, "No one's name, login, role or organisation mentions “nobody at all”."));
        click(screen, "clearFilters");
        QTRY_COMPARE(screen->visible().size(), 5);

        // A filter nobody matches after a reload falls back to everyone.
        click(screen->findChild<AssetFilterBar *>()->chip("HRMS"));
        QTRY_COMPARE(screen->filter(), QStringLiteral("HRMS"));
        QCOMPARE(screen->visible().size(), 2);
        m_backend->on("GET", kUsersPath,
                      FakeBackend::json(200, directory(QJsonArray{fivePeople().at(0)})));
        click(screen, "reloadButton");
        QTRY_COMPARE(screen->users().size(), 1);
        QCOMPARE(screen->filter(), QStringLiteral("ALL"));
        QTRY_VERIFY(statTexts(screen).join(' ').contains("1 person"));
        QVERIFY(!statTexts(screen).join(' ').contains("unavailable"));
    }

    // An older load answering after a newer one leaves the newer directory.
    void newestLoadWins()
    {
        ImpersonationScreen *screen = openScreen(directory(fivePeople()));
        QVERIFY(screen);
        QVERIFY(waitUntil([&] { return !screen->isLoading(); }));
        const auto ids = [screen] {
            QList<qint64> out;
            for (const ImpersonationUser &u : screen->users())
                out << u.id;
            return out;
        };
        const QString failure = olderAnswerLoses(
            *m_backend,
            {"GET", kUsersPath,
             FakeBackend::json(200, directory({imp_test::person(6, "old", "Older", {"CRM"}, true)})),
             FakeBackend::json(200, directory({imp_test::person(7, "new", "Newer", {"CRM"}, true)})),
             [&] { detach(screen->load()); },
             [&] { return !screen->isLoading() && ids() == QList<qint64>{7}; }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void failedLoads()
    {
        m_backend->on("GET", kUsersPath,
                      FakeBackend::json(500, QJsonObject{{"detail", "Down for now"}}));
        m_fx = std::make_unique<WindowFixture>();
        m_fx->open(QSize(1000, 800), [](Navigator &n) { registerImpersonationRoutes(n); });
        auto *screen = m_fx->push<ImpersonationScreen>(users_routes::crmLoginAsUser());
        QVERIFY(screen);
        QVERIFY(waitForText(screen, "Down for now"));
        m_backend->on("GET", kUsersPath, FakeBackend::json(200, directory(fivePeople())));
        auto *state = child<LoadedStateView>(screen, "loadedState");
        click(child<ErrorRetryBlock>(state, "loadedStateError")->findChild<QPushButton *>());
        QTRY_COMPARE(screen->users().size(), 5);
        QCOMPARE(state->phase(), LoadedStateView::Phase::Rows);
        // A reload that fails says why and keeps the earlier people under the not-current
        // notice, none of them to be opened until Try again reads them afresh.
        m_backend->on("GET", kUsersPath, FakeBackend::json(502, QJsonObject{{"error", "Gateway"}}));
        click(screen, "reloadButton");
        QVERIFY(waitForText(screen, "Gateway"));
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Stale);
        QCOMPARE(screen->users().size(), 5);
        QVERIFY(showsText(screen, "Open account"));
        QTRY_VERIFY(shownCard(screen, "asha"));
        QVERIFY(!child<QWidget>(shownCard(screen, "asha"), "openAccount")->isEnabled());
        {
            // Drawn as off too: no brand-blue ink left on the link.
            const QImage shot =
                child<QWidget>(shownCard(screen, "asha"), "openAccount")->grab().toImage();
            const QColor blue = hr_look::color(hr_look::brandBlue);
            int inked = 0;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x) {
                    const QColor c = shot.pixelColor(x, y);
                    if (qAbs(c.red() - blue.red()) < 24 && qAbs(c.green() - blue.green()) < 24 &&
                        qAbs(c.blue() - blue.blue()) < 24)
                        ++inked;
                }
            QCOMPARE(inked, 0);
        }
        m_backend->on("GET", kUsersPath, FakeBackend::json(200, directory(fivePeople())));
        click(state, "loadedStateStaleRetry");
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QTRY_VERIFY(shownCard(screen, "asha") &&
                    child<QWidget>(shownCard(screen, "asha"), "openAccount")->isEnabled());
    }

    void openingAnAccountLandsOnThePersonsHome()
    {
        ImpersonationScreen *screen = openScreen(directory(fivePeople()));
        QVERIFY(screen);
        QTRY_COMPARE(screen->users().size(), 5);
        // The start answer has no CRM role: the administrator's must not stay.
        m_backend->on(
            "POST", "/api/auth/impersonate/1/",
            FakeBackend::json(
                200, imp_test::session("asha", "HRMS", {},
                                       {{"impersonation", QJsonObject{{"by", "Root Admin"},
                                                                      {"target", "Asha Rao"}}}})));
        click(shownCard(screen, "asha"), "openAccount");
        auto *dialog =
            qobject_cast<ImpersonationSwitchDialog *>(waitForDialog("impersonationSwitchDialog"));
        QVERIFY(dialog);
        QCOMPARE(dialog->portals(), (QStringList{"CRM", "LMS"}));
        QVERIFY(!dialog->submitButton()->isEnabled()); // no reason yet
        typeText(dialog->reasonEdit(), "   ");
        QVERIFY(!dialog->submitButton()->isEnabled());
        typeText(dialog->reasonEdit(), "Checking leave balance");
        click(dialog, "portalOption_LMS");
        QCOMPARE(dialog->selectedPortal(), QStringLiteral("LMS"));
        click(dialog->submitButton());
        QVERIFY(m_fx->waitForRoute(auth_routes::hrmsHome()));
        QCOMPARE(m_backend->requests("POST", "/api/auth/impersonate/1/").first().json().toObject(),
                 (QJsonObject{{"portal", "LMS"}, {"reason", "Checking leave balance"}}));
        QVERIFY(!fakeSecureStore().values.contains(TokenStorage::kCrmRole));
        QVERIFY(!fakeSecureStore().values.contains(TokenStorage::kLmsRole));
        QCOMPARE(imp_test::stored(TokenStorage::kUsername), QStringLiteral("asha"));
        QCOMPARE(Impersonation::active()->impersonatingAs, QStringLiteral("Asha Rao"));
        QCOMPARE(Impersonation::active()->rootUsername, QStringLiteral("root.admin"));
        QCOMPARE(m_fx->nav->pageRoutes(), QStringList{auth_routes::hrmsHome()});
    }

    // The swap always lands on the person's home, also when the screen went meanwhile: the
    // session is the person's already.
    void aSwapNavigatesEvenWhenTheScreenHasGone()
    {
        ImpersonationScreen *screen = openScreen(directory(fivePeople()));
        QVERIFY(screen);
        QTRY_COMPARE(screen->users().size(), 5);
        m_backend->on("POST", "/api/auth/impersonate/1/",
                      FakeBackend::json(200, imp_test::session("asha", "HRMS")));
        m_backend->hold("POST", "/api/auth/impersonate/1/");
        click(shownCard(screen, "asha"), "openAccount");
        auto *dialog =
            qobject_cast<ImpersonationSwitchDialog *>(waitForDialog("impersonationSwitchDialog"));
        QVERIFY(dialog);
        typeText(dialog->reasonEdit(), "Audit");
        click(dialog->submitButton());
        QVERIFY(m_backend->waitForHeld("POST", "/api/auth/impersonate/1/", 1));
        QPointer<ImpersonationScreen> gone(screen);
        detach(m_fx->nav->pushAndRemoveAll(auth_routes::lmsHome()));
        QTRY_VERIFY(!gone);
        m_backend->release("POST", "/api/auth/impersonate/1/");
        QVERIFY(m_fx->waitForRoute(auth_routes::hrmsHome()));
        QCOMPARE(imp_test::stored(TokenStorage::kUsername), QStringLiteral("asha"));
    }

    void aFailedStartKeepsTheAdministrator()
    {
        ImpersonationScreen *screen = openScreen(directory(fivePeople()));
        QVERIFY(screen);
        QTRY_COMPARE(screen->users().size(), 5);
        QJsonObject broken = imp_test::session("ravi", "HRMS");
        broken.remove("access");
        m_backend->on("POST", "/api/auth/impersonate/3/", FakeBackend::json(200, broken));
        const QString token = imp_test::stored(TokenStorage::kAccessToken);
        click(shownCard(screen, "ravi"), "openAccount");
        auto *dialog =
            qobject_cast<ImpersonationSwitchDialog *>(waitForDialog("impersonationSwitchDialog"));
        QVERIFY(dialog);
        typeText(dialog->reasonEdit(), "Audit");
        click(dialog->submitButton());
        QVERIFY(m_fx->waitForSnack("incomplete session"));
        QTRY_VERIFY(!screen->switching());
        QCOMPARE(imp_test::stored(TokenStorage::kAccessToken), token);
        QCOMPARE(imp_test::stored(TokenStorage::kCrmRole), QStringLiteral("ADMIN"));
        QVERIFY(!Impersonation::active());
        QCOMPARE(m_fx->nav->currentRoute(), users_routes::loginAsUser());
    }

private:
    QWidget *ravi(ImpersonationScreen *screen) { return shownCard(screen, "ravi"); }
    // The card once its line of the grid is laid out and shown.
    QWidget *shownCard(ImpersonationScreen *screen, const QString &login)
    {
        QWidget *card = nullptr;
        waitUntil([&] {
            card = screen->findChild<QWidget *>("userCard_" + login);
            return card && card->isVisible();
        });
        return card;
    }
};
NORVANE_TEST(TstImpersonationScreen)
#include "tst_impersonation_screen.moc"
