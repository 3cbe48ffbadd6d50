/*
 * Shows a CommonAppBar in a real window and checks what it makes of the Options it is given. A
 * test usually fills an Options value, passes it to show() and reads the bar through its accessors
 * or by the object names of its children. init() must load the stored designation before a bar is
 * built, because the level pill displays it, and it also resets the counters that the logout and
 * switch callbacks raise. The test for the back button builds bars inside pages of its own
 * navigation window instead, since the button depends on the stack of pages.
 */
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_platform.h"
#include "support/fake_secure_store.h"
#include "support/jwt_fixture.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"
#include "tst_nav_support.h"

#include "core/api_config.h"
#include "core/async.h"
#include "core/session/account_level.h"
#include "core/session/api_client.h"
#include "core/session/token_storage.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/pill.h"
#include "core/widgets/profile_avatar.h"
#include "features/shell/services/notification_store.h"
#include "features/shell/widgets/common_app_bar.h"
#include "features/shell/widgets/notification_category_bar.h"

#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <qcoro/qcorotimer.h>

using namespace norvane::test;

namespace {
// Whether root shows text, in a label or a pill.
bool showsLevel(const QWidget *root, const QString &text)
{
    // Pills are searched apart from the texts that showsText() finds. isVisibleTo(root) asks
    // whether the pill would show if root were shown, so a hidden pill does not count, but a
    // hidden root does not rule one out.
    const auto pills = root->findChildren<PillLabel *>();
    return showsText(root, text) || std::any_of(pills.cbegin(), pills.cend(), [&](PillLabel *p) {
               return p->isVisibleTo(root) && p->text() == text;
           });
}
} // namespace

// Lets the enum travel through QTest::addColumn and QFETCH. The macro has to stand at global
// scope, which is why the anonymous namespace closes before it and opens again after it.
Q_DECLARE_METATYPE(CommonAppBar::AccountArea)

namespace {
// The value reads as alpha, red, green, blue: FF is opaque, then 00, 4B and 93.
const QColor kBlue = QColor::fromRgba(0xFF004B93);

// Collects the entries a user could read, in menu order. The account header is an action of the
// menu too, yet the expected lists never name it, so it must carry no text of its own.
QStringList actionTexts(QMenu *menu)
{
    QStringList texts;
    const QList<QAction *> actions = menu->actions();
    for (QAction *a : actions) {
        if (!a->isSeparator() && !a->text().isEmpty() && a->isVisible())
            texts << a->text();
    }
    return texts;
}
} // namespace

// The shared application bar: colours, breakpoints, the account area and its menu.
class TstCommonAppBar : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    // Owns the bar made by show(). A bar pointer is good until the next show() or cleanup().
    std::unique_ptr<QWidget> m_window;
    // Raised by the callbacks put into Options. They capture this, and init() sets both counters
    // back to zero, so a test can compare with exact counts.
    int m_logouts = 0;
    int m_switches = 0;

    // The bar at the top of a window of the given width.
    CommonAppBar *show(CommonAppBar::Options options, int width = 1000)
    {
        // Assigning deletes the window of an earlier call together with its bar, so a test that
        // calls show() twice must take the new pointer.
        m_window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(m_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        auto *bar = new CommonAppBar(std::move(options), m_window.get());
        layout->addWidget(bar);
        // The stretch takes the height left over in the 400 pixel window, so the bar is not pulled
        // taller than it asks to be.
        layout->addStretch();
        m_window->resize(width, 400);
        m_window->show();
        // Sizes and visibility mean little before the window is exposed. Callers get null on a
        // timeout and must check the pointer before using it.
        if (!QTest::qWaitForWindowExposed(m_window.get()))
            return nullptr;
        return bar;
    }

    CommonAppBar::Options withLogout()
    {
        CommonAppBar::Options o;
        o.title = "Reports";
        o.onLogout = [this] { ++m_logouts; };
        return o;
    }

private slots:
    void init()
    {
        installFakePlatform();
        m_backend = std::make_unique<FakeBackend>();
        ApiConfig::setBaseUrl(m_backend->baseUrl());
        // An empty list is a valid answer, so a bar that loads notifications succeeds and has none
        // to show.
        m_backend->on("GET", "/api/crm/notifications/", FakeBackend::json(200, QJsonArray()));
        // The stored values have to be in place before AccountLevel::load() runs, and the load is
        // awaited so that the first bar already finds them.
        fakeSecureStore().values.insert(TokenStorage::kLevel, "Manager");
        fakeSecureStore().values.insert(TokenStorage::kDesignation, "Branch Head");
        await(AccountLevel::load());
        m_logouts = 0;
        m_switches = 0;
        // A global that outlives the test object's windows. It is reset before and after each
        // test, so a run inside the CRM shell cannot change the next bar.
        crmShellActive = false;
    }

    void cleanup()
    {
        // The widgets go first, while the backend they may still be talking to exists.
        m_window.reset();
        m_backend.reset();
        crmShellActive = false;
    }

    // Below a window width of 640 the brand texts, the level pill and the header controls go;
    // the title then fills the row.
    void narrowWindowsDropBrandPillAndHeader_data()
    {
        // 639 and 640 sit on either side of the breakpoint: 640 itself already counts as wide.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("narrow");
        QTest::newRow("639") << 639 << true;
        QTest::newRow("640") << 640 << false;
        QTest::newRow("1200") << 1200 << false;
    }

    void narrowWindowsDropBrandPillAndHeader()
    {
        QFETCH(int, width);
        QFETCH(bool, narrow);
        CommonAppBar::Options o = withLogout();
        o.userName = "Asha Rao";
        // Created without a parent. The bar takes it into its own widget tree, which is what lets
        // the lookup by name below find it under the bar.
        o.headerContent = new QLabel("filters");
        o.headerContent->setObjectName("pageFilters");
        CommonAppBar *bar = show(o, width);
        QVERIFY(bar);
        QCOMPARE(bar->isNarrow(), narrow);
        QCOMPARE(showsText(bar, "Pelliton"), !narrow);
        QCOMPARE(showsText(bar, "· Brevanta"), !narrow);
        QCOMPARE(showsLevel(bar, "Branch Head"), !narrow);
        QCOMPARE(child<QLabel>(bar, "pageFilters")->isVisible(), !narrow);
        QVERIFY(showsText(bar, "Reports"));
        // Crossing the breakpoint by resizing the window switches the same bar.
        m_window->resize(narrow ? 900 : 500, 400);
        // A start at 639 goes to 900 and must become wide; starts at 640 and 1200 go to 500 and
        // must become narrow. The resize may reach the bar later, hence the wait.
        QVERIFY(waitUntil([&] { return bar->isNarrow() == !narrow; }));
        // The expectation is now the starting state: a bar that began narrow has become wide and
        // shows the brand.
        QCOMPARE(showsText(bar, "Pelliton"), narrow);
    }

    // A title longer than its room shows on one line, cut with an ellipsis, and keeps its
    // whole text; so do the account menu's name and e-mail.
    void longTextsShowOnOneElidedLine()
    {
        CommonAppBar::Options o = withLogout();
        o.title = "Quarterly purchase approvals\nfor every branch and region of the country";
        o.userName = "Asha Rao";
        o.userEmail = "asha.rao@example.com";
        CommonAppBar *bar = show(o, 420);
        QVERIFY(bar);
        auto *title = child<ElidedLabel>(bar, "appBarTitle");
        // The line break in the title given above comes back as a single space, in the full text
        // as well as in the shown one.
        QCOMPARE(title->fullText(),
                 QStringLiteral("Quarterly purchase approvals for every branch and region of the "
                                "country"));
        // Whether the text is cut depends on the width the layout gives the label, so this waits
        // for the layout to settle.
        QVERIFY(waitUntil([title] { return title->isElided(); }));
        // text() is the cut form on screen, ending in the ellipsis character U+2026, while
        // fullText() keeps the whole title.
        QVERIFY(title->text().endsWith(QChar(0x2026)));
        QVERIFY(!title->text().contains(QLatin1Char('\n')));
        QVERIFY(title->fontMetrics().horizontalAdvance(title->text()) <= title->width());

        QMenu *menu = bar->accountMenu();
        QVERIFY(menu);
        click(bar->accountControl());
        QVERIFY(waitUntil([menu] { return menu->isVisible(); }));
        QCOMPARE(child<ElidedLabel>(menu, "accountMenuName")->fullText(),
                 QStringLiteral("Asha Rao"));
        QCOMPARE(child<ElidedLabel>(menu, "accountMenuEmail")->fullText(),
                 QStringLiteral("asha.rao@example.com"));
        menu->close();
    }

    // The level pill needs a logout action and a designation, and follows the designation.
    void levelPillFollowsTheDesignation()
    {
        // No onLogout is set here. The designation is loaded all the same, so the missing action
        // alone keeps the pill away.
        CommonAppBar::Options plain;
        plain.title = "Reports";
        CommonAppBar *bar = show(plain);
        QVERIFY(bar);
        QVERIFY(!showsLevel(bar, "Branch Head"));

        bar = show(withLogout());
        QVERIFY(showsLevel(bar, "Branch Head"));
        fakeSecureStore().values.insert(TokenStorage::kDesignation, "Regional Head");
        // The bar is not built again: it has to notice the new designation by itself once the load
        // is done.
        await(AccountLevel::load());
        QVERIFY(waitUntil([bar] { return showsLevel(bar, "Regional Head"); }));
        // A designation of nothing but spaces counts as blank. There is no wait after this load,
        // so the old text must be gone by the time load() completes.
        fakeSecureStore().values.insert(TokenStorage::kDesignation, "  ");
        await(AccountLevel::load());
        QVERIFY(!showsLevel(bar, "Regional Head"));
    }

    // Which account area shows, and what its menu and header hold.
    void accountArea_data()
    {
        // The rows fix the order of the choice. A name that is not empty, even a blank one, gives
        // the avatar menu; without a name, the icon menu needs both the role switch flag and a
        // switch action; otherwise a plain logout button is left.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("roleSwitch");
        QTest::addColumn<bool>("onSwitch");
        QTest::addColumn<CommonAppBar::AccountArea>("area");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("header"); // name and e-mail lines shown
        QTest::addColumn<QString>("letter");

        using A = CommonAppBar::AccountArea;
        // With a switch action but no role switch flag the entry reads "Switch Portal". The row
        // with the flag set expects "Switch Role" in the same place.
        QTest::newRow("name and e-mail, portal switch")
            << "Asha Rao"
            << "asha@example.com" << false << true << A::AvatarMenu
            << QStringList({"Change photo", "Switch Portal", "Logout"})
            << QStringList({"Asha Rao", "asha@example.com"}) << "A";
        QTest::newRow("name without e-mail")
            << "Asha Rao"
            << "" << false << false << A::AvatarMenu << QStringList({"Change photo", "Logout"})
            << QStringList({"Asha Rao"}) << "A";
        QTest::newRow("blank name takes the e-mail")
            << "   "
            << "zoe@example.com" << false << false << A::AvatarMenu
            << QStringList({"Change photo", "Logout"}) << QStringList({"zoe@example.com"}) << "Z";
        // Two spaces are a name for choosing the area but not for display, so the avatar falls
        // back to "?".
        QTest::newRow("blank name, no e-mail: no header")
            << "  "
            << "" << false << false << A::AvatarMenu << QStringList({"Change photo", "Logout"})
            << QStringList() << "?";
        QTest::newRow("markup stays text")
            << "<b>Asha</b>"
            << "" << false << false << A::AvatarMenu << QStringList({"Change photo", "Logout"})
            << QStringList({"<b>Asha</b>"}) << "<";
        // An empty name, unlike a blank one, rules the avatar out. The letter stays unset because
        // it is compared for the avatar menu only.
        QTest::newRow("no name, role switch")
            << ""
            << "" << true << true << A::IconMenu
            << QStringList({"Change photo", "Switch Role", "Logout"}) << QStringList() << QString();
        QTest::newRow("role switch without action") << ""
                                                    << "" << true << false << A::LogoutButton
                                                    << QStringList() << QStringList() << QString();
        // The switch action alone does not bring a menu when there is neither a name nor the role
        // switch flag.
        QTest::newRow("no name") << ""
                                 << "" << false << true << A::LogoutButton << QStringList()
                                 << QStringList() << QString();
    }

    void accountArea()
    {
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(bool, roleSwitch);
        QFETCH(bool, onSwitch);
        QFETCH(CommonAppBar::AccountArea, area);
        QFETCH(QStringList, entries);
        QFETCH(QStringList, header);
        QFETCH(QString, letter);
        CommonAppBar::Options o = withLogout();
        o.userName = name;
        o.userEmail = email;
        o.showRoleSwitch = roleSwitch;
        // An empty callback is how a page says it has no switch, so it is set only for the rows
        // that want one.
        if (onSwitch)
            o.onSwitch = [this] { ++m_switches; };
        CommonAppBar *bar = show(o);
        QVERIFY(bar);
        QCOMPARE(bar->accountArea(), area);
        // This area has no menu, so the button itself must run the logout and the menu checks
        // below do not apply.
        if (area == CommonAppBar::AccountArea::LogoutButton) {
            QVERIFY(!bar->accountMenu());
            click(bar, "appBarLogout");
            QCOMPARE(m_logouts, 1);
            return;
        }
        QMenu *menu = bar->accountMenu();
        QVERIFY(menu);
        // Read while the menu is still closed: QAction::isVisible() is the action's own flag and
        // does not depend on the menu being open.
        QCOMPARE(actionTexts(menu), entries);

        // The header as the open menu shows it.
        click(bar->accountControl());
        QVERIFY(waitUntil([menu] { return menu->isVisible(); }));
        QCoreApplication::processEvents(); // the header row is laid out
        QStringList lines;
        // The name is looked up before the e-mail, matching the order of the expected lines.
        // Hidden labels are skipped, so a missing e-mail leaves one line and a blank account none.
        for (const char *objectName : {"accountMenuName", "accountMenuEmail"}) {
            const auto labels = menu->findChildren<QLabel *>(objectName);
            for (QLabel *label : labels) {
                if (!label->isVisible())
                    continue;
                // Plain text format is what keeps a name such as "<b>Asha</b>" from being rendered
                // as bold.
                QCOMPARE(label->textFormat(), Qt::PlainText);
                lines << label->text();
            }
        }
        QCOMPARE(lines, header);
        const bool hasHeader = !header.isEmpty();
        // The header action is present in either case and is hidden when there is nothing to put
        // in it.
        QCOMPARE(menu->findChild<QWidgetAction *>("accountMenu:header")->isVisible(), hasHeader);
        if (hasHeader) {
            const auto pills = menu->findChildren<QWidget *>("accountMenuLevelPill");
            QVERIFY(
                std::any_of(pills.begin(), pills.end(), [](QWidget *w) { return w->isVisible(); }));
        }
        if (area == CommonAppBar::AccountArea::AvatarMenu)
            QCOMPARE(child<ProfileAvatar>(bar, "appBarAvatarImage")->fallbackText(), letter);
        menu->close();

        // Choosing entries runs the page's actions.
        if (QAction *sw = menu->findChild<QAction *>("accountMenu:switch_role")) {
            // Both wordings of the switch share this action name. Rows without a switch action
            // have no such entry and skip the step.
            sw->trigger();
            QCOMPARE(m_switches, 1);
        }
        menu->findChild<QAction *>("accountMenu:logout")->trigger();
        QCOMPARE(m_logouts, 1);
    }

    // No logout action: no account area at all.
    void withoutLogoutNoAccountArea()
    {
        CommonAppBar::Options o;
        o.title = "Support";
        o.userName = "Asha Rao";
        // The user name would call for the avatar menu, but the missing logout action is decided
        // first.
        CommonAppBar *bar = show(o);
        QVERIFY(bar);
        QCOMPARE(bar->accountArea(), CommonAppBar::AccountArea::None);
        QVERIFY(!bar->accountControl());
    }

    // Colours derived from the bar's colour.
    void colours_data()
    {
        QTest::addColumn<QColor>("background");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QColor>("icon");
        QTest::addColumn<int>("elevation");
        QTest::addColumn<QColor>("ring");
        // An invalid QColor means that the page chose none, and the bar then behaves as a white
        // one.
        QTest::newRow("default white")
            << QColor() << false << QColor(Qt::black) << 1 << QColor(Qt::white);
        QTest::newRow("brand blue") << kBlue << true << QColor(Qt::white) << 3 << kBlue;
        // The red, green and blue parts are zero, as in black, but with alpha 0 the bar still
        // counts as light and gets black icons. It also casts no shadow: elevation 0.
        QTest::newRow("transparent")
            << QColor(0, 0, 0, 0) << false << QColor(Qt::black) << 0 << QColor(Qt::white);
    }

    void colours()
    {
        QFETCH(QColor, background);
        QFETCH(bool, dark);
        QFETCH(QColor, icon);
        QFETCH(int, elevation);
        QFETCH(QColor, ring);
        CommonAppBar::Options o = withLogout();
        o.backgroundColor = background;
        // The action returns a task that finishes at once; it is there for the refresh button,
        // whose colour is checked below.
        o.onRefresh = []() -> QCoro::Task<> { return []() -> QCoro::Task<> { co_return; }(); };
        CommonAppBar *bar = show(o);
        QVERIFY(bar);
        QCOMPARE(bar->isDark(), dark);
        QCOMPARE(bar->iconColor(), icon);
        QCOMPARE(bar->elevation(), elevation);
        QCOMPARE(bar->badgeRingColor(), ring);
        QCOMPARE(bar->refreshButton()->color(), icon);
        QCOMPARE(bar->accentColor(), dark ? QColor(Qt::white) : QColor::fromRgba(0xFF4F46E5));
    }

    // The category bar exists only inside the CRM shell: outside it the bar is 48 high.
    void categoryBarOnlyInTheCrmShell_data()
    {
        // The strip adds 44 to the plain bar: 48 + 44 = 92.
        QTest::addColumn<bool>("shell");
        QTest::addColumn<int>("height");
        QTest::newRow("outside the CRM shell") << false << 48;
        QTest::newRow("inside the CRM shell") << true << 92;
    }

    void categoryBarOnlyInTheCrmShell()
    {
        QFETCH(bool, shell);
        QFETCH(int, height);
        crmShellActive = shell;
        // Signed in, with nothing failed before: the strip shows no failure under its pills.
        await(TokenStorage::saveAccessToken(norvane::test::makeJwt(3600)));
        // The store is a single instance shared by the tests, so what an earlier one loaded has to
        // go before loaded() can tell anything about this bar.
        NotificationStore::instance()->clear();
        CommonAppBar::Options o = withLogout();
        o.showCategoryBar = true;
        o.showNotificationBell = true;
        CommonAppBar *bar = show(o);
        QVERIFY(bar);
        // Only the active strip is expected to load the store. Waiting for it means the height is
        // measured after the answer has arrived.
        if (shell)
            QVERIFY(waitUntil([] { return NotificationStore::instance()->loaded(); }));
        QCOMPARE(bar->preferredHeight(), height);
        QCOMPARE(bar->height(), height);
        QVERIFY(bar->notificationBell());
        // The object can be asked in both rows; isActive() is what tells whether the strip is in
        // use.
        QCOMPARE(bar->categoryBar()->isActive(), shell);
    }

    // A page above another page gets a back button that closes it; the only page has none,
    // also when it replaced every other page.
    void backOnlyAboveAnotherPage()
    {
        nav_test::NavWindow w;
        w.nav->registerRoute("/bar", [this](const QVariantMap &) {
            auto *page = new QWidget;
            auto *layout = new QVBoxLayout(page);
            layout->addWidget(new CommonAppBar(withLogout(), page));
            layout->addStretch();
            return page;
        });
        // Looks the button up afresh on each call, because the current page changes with every
        // push and pop.
        const auto back = [&w]() {
            return w.nav->currentPage()->findChild<HeaderIconButton *>("appBarBack");
        };
        detach(w.nav->push("/bar"));
        // The button exists on the first page as well but stays hidden, so both parts are checked.
        QVERIFY(waitUntil([&] { return back() && !back()->isVisible(); }));
        detach(w.nav->push("/bar"));
        QVERIFY(waitUntil([&] { return back()->isVisible(); }));
        click(back());
        QVERIFY(waitUntil([&] { return w.nav->pageRoutes().size() == 1; }));
        detach(w.nav->push("/bar"));
        detach(w.nav->pushAndRemoveAll("/bar"));
        // Checked without a wait: the stack must already be down to one page when the call
        // returns.
        QCOMPARE(w.nav->pageRoutes().size(), 1);
        QVERIFY(waitUntil([&] { return !back()->isVisible(); }));
        // Handles what is still queued and looks again, so that a late update cannot bring the
        // button back unnoticed.
        QCoreApplication::processEvents();
        QVERIFY(!back()->isVisible());
    }

    // The refresh button is disabled while the page's refresh runs, so it cannot run twice.
    void refreshRunsOnce()
    {
        int runs = 0;
        bool release = false;
        CommonAppBar::Options o = withLogout();
        o.onRefresh = [&]() -> QCoro::Task<> {
            ++runs;
            // The flag goes in as a parameter, not as a capture. Parameters are copied into the
            // coroutine's frame, while captures live in the temporary lambda, which is gone before
            // the first sleep ends.
            return [](bool *release) -> QCoro::Task<> {
                while (!*release)
                    co_await QCoro::sleepFor(std::chrono::milliseconds(10));
            }(&release);
        };
        CommonAppBar *bar = show(o);
        QVERIFY(bar);
        click(bar->refreshButton());
        QVERIFY(!bar->refreshButton()->isEnabled());
        // A second press while the first run is still sleeping. A disabled button ignores click(),
        // so the count stays at 1.
        bar->refreshButton()->click();
        QCOMPARE(runs, 1);
        // Ends the loop at its next check, after about 10 ms. The wait below also keeps the local
        // flag alive until the refresh has finished reading it.
        release = true;
        QVERIFY(waitUntil([bar] { return bar->refreshButton()->isEnabled(); }));
    }
};

NORVANE_TEST(TstCommonAppBar)
#include "tst_common_app_bar.moc"
