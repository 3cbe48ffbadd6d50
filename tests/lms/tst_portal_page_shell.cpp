/*
 * Tests that a page shared by several portals is framed for the portal named in secure storage,
 * and that its title, body, refresh and return hooks work inside that frame. Each test runs
 * against a fake backend and a fake secure store, in a navigation window that already shows
 * "/start". A test stores the portal first and opens the page afterwards, because the choice of
 * frame is made while the page opens. That choice arrives asynchronously, so the tests wait for a
 * frame before looking at widgets. The page's hooks leave their traces in members, which the tests
 * then compare.
 */
#include "shell/tst_nav_support.h"
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_platform.h"
#include "support/fake_secure_store.h"
#include "support/jwt_fixture.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/api_config.h"
#include "core/async.h"
#include "core/session/lms_access.h"
#include "core/session/token_storage.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/leave_guard.h"
#include "features/hrms/hrms_route_table.h"
#include "features/hrms/widgets/hrms_notification_bell.h"
#include "features/hrms/widgets/hrms_page_shell.h"
#include "features/lms/lms_route_table.h"
#include "features/lms/widgets/lms_page_shell.h"
#include "features/shell/widgets/portal_page_shell.h"

#include <QAbstractButton>
#include <QDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace norvane::test;

// A screen of several portals framed by the shell of the stored portal.
class TstPortalPageShell : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<nav_test::NavWindow> m_w;
    // The wide flag of each body build, in order; the last entry belongs to the body now shown.
    QList<bool> m_builtWide;
    int m_refreshes = 0;

    // A reference into the fake store itself, so an insert here changes what the next opened page
    // reads.
    QMap<QString, QString> &stored() { return fakeSecureStore().values; }

    // Opens the shared page and returns its shell once a frame is chosen. Gives null if the
    // current page is of another type or no frame comes in time, so callers verify the result. The
    // portal must be stored before the call.
    PortalPageShell *openShell()
    {
        m_w->nav->registerRoute("/shared", [this](const QVariantMap &) {
            PortalPageShell::Options o;
            o.title = "User Access";
            o.builder = [this](bool wide) {
                m_builtWide << wide;
                return new QLabel("shared body");
            };
            // The outer lambda is a plain function, so the count rises as soon as it is called.
            // The inner coroutine captures nothing and therefore does not depend on a closure that
            // may be gone when it resumes.
            o.onRefresh = [this]() -> QCoro::Task<> {
                ++m_refreshes;
                return []() -> QCoro::Task<> { co_return; }();
            };
            return new PortalPageShell(o);
        });
        // The push is not awaited: the next line already reads the current page, so the page must
        // be in place when push first suspends.
        detach(m_w->nav->push("/shared"));
        auto *shell = qobject_cast<PortalPageShell *>(m_w->nav->currentPage());
        if (!shell ||
            !waitUntil([shell] { return shell->frame() != PortalPageShell::Frame::None; }))
            return nullptr;
        return shell;
    }

private slots:
    void initTestCase()
    {
        // Done once, before any page opens, since the shell can only build these two frames after
        // they are registered.
        registerLmsPortalFrame();
        registerHrmsPortalFrame();
    }

    void init()
    {
        installFakePlatform();
        LmsAccess::resetForTesting();
        m_backend = std::make_unique<FakeBackend>();
        // The address comes from the running fake, so the backend has to exist first.
        ApiConfig::setBaseUrl(m_backend->baseUrl());
        // Empty answers keep the badges quiet. A test that needs other data answers the same path
        // again, as the bell test does with eight entries.
        m_backend->on("GET", "/api/crm/notifications/", FakeBackend::json(200, QJsonArray()));
        m_backend->on("GET", "/api/auth/menu/", FakeBackend::json(200, QJsonArray()));
        m_backend->on("GET", "/api/dashboard/calendar/", FakeBackend::json(200, QJsonObject()));
        // No portal is stored here: each test sets its own, and the "none stored" row depends on
        // its absence.
        stored().insert(TokenStorage::kAccessToken, makeJwt(3600));
        stored().insert(TokenStorage::kDisplayName, "Asha Rao");
        m_w = std::make_unique<nav_test::NavWindow>(QSize(1200, 800));
        m_w->registerPage("/start");
        // Gives every later page something beneath it, so that going back has a target.
        detach(m_w->nav->push("/start"));
        m_builtWide.clear();
        m_refreshes = 0;
    }

    void cleanup()
    {
        // The window goes before the backend, so no page outlives the server it talks to.
        m_w.reset();
        m_backend.reset();
        LmsAccess::resetForTesting();
    }

    void framesByTheStoredPortal_data()
    {
        QTest::addColumn<QString>("portal"); // null: none stored
        QTest::addColumn<int>("frame");
        QTest::newRow("HRMS") << "HRMS" << int(PortalPageShell::Frame::Hrms);
        QTest::newRow("hrms in lower case") << "hrms" << int(PortalPageShell::Frame::Hrms);
        QTest::newRow("CRM") << "CRM" << int(PortalPageShell::Frame::Crm);
        QTest::newRow("LMS") << "LMS" << int(PortalPageShell::Frame::Lms);
        // QString() is null, not merely empty; the test checks isNull() and then leaves the store
        // untouched.
        QTest::newRow("none stored") << QString() << int(PortalPageShell::Frame::Lms);
        QTest::newRow("unknown portal") << "ERP" << int(PortalPageShell::Frame::Lms);
    }

    void framesByTheStoredPortal()
    {
        QFETCH(QString, portal);
        QFETCH(int, frame);
        if (!portal.isNull())
            stored().insert(TokenStorage::kCurrentPortal, portal);
        PortalPageShell *shell = openShell();
        QVERIFY(shell);
        QCOMPARE(int(shell->frame()), frame);
        // The reported frame is not enough: the widget must be of the matching class too.
        switch (PortalPageShell::Frame(frame)) {
        case PortalPageShell::Frame::Hrms:
            QVERIFY(qobject_cast<HrmsPageShell *>(shell->frameWidget()));
            break;
        case PortalPageShell::Frame::Crm:
            QVERIFY(qobject_cast<CrmPlainPage *>(shell->frameWidget()));
            break;
        default:
            QVERIFY(qobject_cast<LmsPageShell *>(shell->frameWidget()));
        }
        QVERIFY(waitForText(shell, "shared body"));
        QVERIFY(waitForText(shell, "User Access"));
    }

    // The plain CRM page's back asks while a form in it holds typed input, and goes on Discard.
    void crmBackAsksBeforeTypedInputGoes()
    {
        stored().insert(TokenStorage::kCurrentPortal, "CRM");
        m_w->nav->registerRoute("/form", [](const QVariantMap &) {
            auto *form = new QWidget;
            auto *field = new QLineEdit(form);
            field->setObjectName("formField");
            new LeaveGuard(form);
            PortalPageShell::Options o;
            o.title = "Broadcast Message";
            // The form is built up front without a parent and handed over as the body, so the
            // guard and the field already exist when the frame appears.
            o.builder = PortalPageShell::holding(form);
            return new PortalPageShell(o);
        });
        detach(m_w->nav->push("/form"));
        auto *shell = qobject_cast<PortalPageShell *>(m_w->nav->currentPage());
        QVERIFY(shell);
        QVERIFY(waitUntil([shell] { return shell->frame() == PortalPageShell::Frame::Crm; }));
        QLineEdit *field = nullptr;
        // The lambda assigns and tests in one go: the field is found only after the form has been
        // placed under the shell.
        QVERIFY(waitUntil([&] { return (field = shell->findChild<QLineEdit *>("formField")); }));
        field->setFocus();
        // Real key events, because setText() would neither emit textEdited nor mark the field as
        // modified.
        QTest::keyClicks(field, "Office closed");
        auto *back = shell->findChild<QAbstractButton *>("crmPlainBack");
        QVERIFY(waitUntil([back] { return back && back->isVisible(); }));
        back->click();
        QDialog *ask = waitForDialog("leaveGuardDialog");
        QVERIFY(ask);
        // The dialog is open and the page still current: leaving waits for the answer.
        QCOMPARE(m_w->nav->currentRoute(), QStringLiteral("/form"));
        click(ask, "leaveGuardDiscard");
        QTRY_COMPARE(m_w->nav->currentRoute(), QStringLiteral("/start"));
    }

    // An unreadable portal frames the page as LMS.
    void unreadablePortalFramesAsLms()
    {
        fakeSecureStore().failReads = true;
        PortalPageShell *shell = openShell();
        // Switched off before the first check, since a failing QVERIFY returns at once and would
        // skip this line.
        fakeSecureStore().failReads = false;
        QVERIFY(shell);
        QCOMPARE(shell->frame(), PortalPageShell::Frame::Lms);
    }

    // At 950 the plain CRM page is wide (from 900); the LMS frame is not (from 1000).
    void wideFlagOfEachFrame_data()
    {
        QTest::addColumn<QString>("portal");
        QTest::addColumn<bool>("wide");
        QTest::newRow("CRM") << "CRM" << true;
        QTest::newRow("LMS") << "LMS" << false;
    }

    void wideFlagOfEachFrame()
    {
        QFETCH(QString, portal);
        QFETCH(bool, wide);
        stored().insert(TokenStorage::kCurrentPortal, portal);
        // Sized before the page opens, so that the body is built for this width.
        m_w->window->resize(950, 800);
        QVERIFY(waitUntil([this] { return m_w->window->width() == 950; }));
        PortalPageShell *shell = openShell();
        QVERIFY(shell);
        // Builds made while the layout settles may carry the other flag, so only the last one
        // counts.
        QVERIFY(waitUntil([&] { return !m_builtWide.isEmpty() && m_builtWide.last() == wide; }));
        QCoreApplication::processEvents(); // the resizes still queued do not change it
        QCOMPARE(m_builtWide.last(), wide);
    }

    // The LMS frame runs the page's return hook once its add-lead panel has closed.
    void lmsFrameReturnsAfterAddLead()
    {
        stored().insert(TokenStorage::kCurrentPortal, "LMS");
        // The add-lead button is enabled only if its panel has a registered page.
        m_w->registerPage(lms_routes::addLeadPanel);
        int returns = 0;
        PortalPageShell::Options o;
        o.title = "Meetings";
        o.builder = [](bool) { return new QLabel("body"); };
        o.onReturn = [&returns] { ++returns; };
        // Builds the LMS frame directly, without a PortalPageShell around it to choose one.
        m_w->nav->registerRoute("/framed", [&o](const QVariantMap &) {
            return PortalPageShell::makeFrame(PortalPageShell::Frame::Lms, o, nullptr);
        });
        detach(m_w->nav->push("/framed"));
        QVERIFY(waitUntil([this] { return m_w->nav->currentRoute() == "/framed"; }));
        auto *add = child<HeaderIconButton>(m_w->nav->currentPage(), "lmsAddLead");
        QVERIFY(waitUntil([add] { return add->isVisible() && add->isEnabled(); }));
        click(add);
        QVERIFY(waitUntil([this] { return m_w->nav->currentRoute() == lms_routes::addLeadPanel; }));
        // Opening the panel must not count as a return; only closing it does.
        QCOMPARE(returns, 0);
        m_w->nav->back();
        QVERIFY(waitUntil([&returns] { return returns == 1; }));
    }

    // The plain CRM page offers the page's refresh; the HRMS frame does not.
    void refreshOnlyWhereOffered()
    {
        stored().insert(TokenStorage::kCurrentPortal, "CRM");
        PortalPageShell *shell = openShell();
        QVERIFY(shell);
        click(shell, "crmPlainRefresh");
        QVERIFY(waitUntil([this] { return m_refreshes == 1; }));

        stored().insert(TokenStorage::kCurrentPortal, "HRMS");
        // Pushes a second page over the first; the frame follows the portal stored now.
        shell = openShell();
        QVERIFY(shell);
        // openShell() passes a refresh hook in both cases, so the missing button is the frame's
        // own choice.
        QVERIFY(!shell->findChild<HeaderIconButton *>("appBarRefresh"));
        QVERIFY(!shell->findChild<HeaderIconButton *>("lmsRefresh"));
    }

    // Without the notifications page the HRMS bell is greyed out and shows no live count.
    void disabledHrmsBellShowsNoCount()
    {
        QJsonArray unread;
        for (int i = 1; i <= 8; ++i)
            unread.append(QJsonObject{{"id", i}, {"title", "Leave"}, {"is_read", false}});
        m_backend->on("GET", "/api/crm/notifications/", FakeBackend::json(200, unread));
        stored().insert(TokenStorage::kCurrentPortal, "HRMS");
        PortalPageShell *shell = openShell();
        QVERIFY(shell);
        auto *bell = child<HrmsNotificationBell>(shell, "hrmsNotificationBell");
        // Waits for all eight to be counted; otherwise a badge hidden below could just mean a late
        // reply.
        QVERIFY(waitUntil([bell] { return bell->unread() == 8 && bell->isVisible(); }));
        QVERIFY(!bell->isEnabled());
        // The count is kept while disabled and merely not drawn, so enabling the bell shows it
        // without another read.
        QCOMPARE(bell->badgeCount(), 8);
        QVERIFY(!bell->isBadgeShown());
        bell->setEnabled(true); // with a page to open, the count shows
        QVERIFY(bell->isBadgeShown());
    }
};

NORVANE_TEST(TstPortalPageShell)
#include "tst_portal_page_shell.moc"
