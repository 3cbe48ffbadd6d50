/*
 * Puts the navigation docks into pages of a real navigation window and drives them with clicks,
 * hovers and typed keys. Most tests build a NavDockConfig with config(), open it through
 * pushDockedPage() and then work on the frame's floating dock, for wide windows, or its mobile
 * dock, for narrow ones. Which entries are enabled and where they lead comes from NavRouteTable,
 * and the active entry comes from each dock's tracker. The route table, the stored rail state and
 * the offer held by ActiveNav outlive a window, so init() resets them before each test.
 */
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_platform.h"
#include "support/fake_secure_store.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"
#include "tst_nav_support.h"

#include "core/api_config.h"
#include "core/async.h"
#include "core/preferences.h"
#include "core/session/account_level.h"
#include "core/session/token_storage.h"
#include "core/widgets/snack_bar.h"
#include "features/shell/models/active_nav.h"
#include "features/shell/nav_look.h"
#include "features/shell/models/nav_prefs.h"
#include "features/shell/models/nav_route_table.h"
#include "features/shell/widgets/assistant_button.h"
#include "features/shell/widgets/crm_command_palette.h"
#include "features/shell/widgets/crm_floating_dock.h"
#include "features/shell/widgets/crm_mobile_dock.h"
#include "features/shell/widgets/dock_icon_button.h"
#include "features/shell/widgets/nav_dock_frame.h"
#include "features/shell/widgets/palette_list_view.h"
#include "features/shell/widgets/rail_item.h"

#include <QAbstractAnimation>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

using namespace norvane::test;
using nav_test::visibleChild;

// Needed to carry the struct through a test data column, and it has to stand at global scope.
Q_DECLARE_METATYPE(CrmMobileDock::Fit)

namespace {
// Sales' children and the leaves Dashboard, Leads and Tasks have screens; Buy Shares does not.
void registerRoutes(nav_test::NavWindow &w)
{
    // The table is shared by the whole process, so the portal's old entries go before the new ones
    // are added.
    NavRouteTable::clear("CRM");
    const QStringList pages = {"/dashboard", "/leads", "/sales", "/ledger", "/tasks"};
    for (const QString &route : pages) {
        // The page name is the route with "page" in front: "/leads" opens "page/leads", the name
        // that the tests compare with currentRoute().
        const QString page = "page" + route;
        w.registerPage(page);
        NavRouteTable::add("CRM", route, page);
    }
}
} // namespace

class TstDocks : public QObject
{
    Q_OBJECT

    std::unique_ptr<nav_test::NavWindow> m_w;
    // Raised by the onLogout callback from config(), whichever dock runs it.
    int m_logouts = 0;

    // The plain configuration: a menu, the CRM portal and a logout action. Tests add the portal
    // switcher, the assistant and the like on their own copy. Passing false for loaded gives the
    // state before the menu has arrived.
    NavDockConfig config(const QJsonArray &menus = nav_test::sampleMenu(), bool loaded = true)
    {
        NavDockConfig c;
        c.menus = menus;
        c.menuLoaded = loaded;
        c.portal = QStringLiteral("CRM");
        c.onLogout = [this] { ++m_logouts; };
        return c;
    }

    // A page holding a docked frame; the frame is its only child.
    NavDockFrame *pushDockedPage(const QString &name, const NavDockConfig &c)
    {
        // The factory may run after this call has returned, so it holds its own copies of the
        // configuration and the name.
        m_w->nav->registerRoute(name, [c, name](const QVariantMap &) {
            auto *page = new QWidget;
            page->setObjectName(name);
            auto *layout = new QVBoxLayout(page);
            layout->setContentsMargins(0, 0, 0, 0);
            auto *frame = new NavDockFrame(c, nav_test::makePage(name + "Body"), page);
            layout->addWidget(frame);
            return page;
        });
        // The page is read straight after the push, with no wait, so the push must put it in place
        // before it first gives up control. The result is null if there is no page.
        detach(m_w->nav->push(name));
        QWidget *page = m_w->nav->currentPage();
        return page ? page->findChild<NavDockFrame *>() : nullptr;
    }

private slots:
    void init()
    {
        installFakePlatform();
        // A rail left expanded by an earlier run would start 244 wide instead of 72 and upset the
        // width checks.
        Preferences::instance().remove(NavPrefs::railExpandedKey);
        QWidget sink;
        ActiveNav::claim(&sink); // drops an offer left by an earlier test
        m_logouts = 0;
        // At 1200 wide the window starts above the breakpoint, so tests get the rail unless they
        // resize first.
        m_w = std::make_unique<nav_test::NavWindow>(QSize(1200, 800));
        registerRoutes(*m_w);
    }

    void cleanup()
    {
        // The window goes first, so the docks are gone before the table they look routes up in is
        // emptied.
        m_w.reset();
        NavRouteTable::clear("CRM");
        Preferences::instance().remove(NavPrefs::railExpandedKey);
    }

    void frameSwitchesAtTheBreakpoint_data()
    {
        QTest::addColumn<int>("width");
        // 999 and 1000 are the two sides of the breakpoint; 1000 itself is wide.
        QTest::addColumn<bool>("wide");
        QTest::newRow("999") << 999 << false;
        QTest::newRow("1000") << 1000 << true;
        QTest::newRow("1400") << 1400 << true;
        QTest::newRow("600") << 600 << false;
    }

    void frameSwitchesAtTheBreakpoint()
    {
        QFETCH(int, width);
        QFETCH(bool, wide);
        NavDockFrame *frame = pushDockedPage("docked", config());
        QVERIFY(frame);
        // Resizing comes after the page is shown, so a frame that started wide at 1200 must switch
        // in place.
        m_w->window->resize(width, 700);
        QVERIFY(waitUntil([&] { return frame->width() == width; }));
        QCOMPARE(frame->isWide(), wide);
        QCOMPARE(frame->floatingDock()->isVisible(), wide);
        QCOMPARE(frame->mobileDock()->isVisible(), !wide);
        // In a wide window the body starts where the rail ends and has the full height of 700. In
        // a narrow one it takes the whole width and leaves 78 pixels at the bottom for the dock:
        // 700 - 78 = 622.
        const QRect body = frame->body()->geometry();
        if (wide) {
            QCOMPARE(body.left(), frame->floatingDock()->width());
            QCOMPARE(body.height(), 700);
        } else {
            QCOMPARE(body.left(), 0);
            QCOMPARE(body.height(), 700 - 78);
            // pillRect() is in the dock's own coordinates, so it is moved by the dock's position
            // to compare it with the frame.
            const QRect pill =
                frame->mobileDock()->pillRect().translated(frame->mobileDock()->pos());
            // QRect::bottom() is the last row inside the rectangle, one less than its lower edge.
            // With the 1 added back, the edge lies at 690, 10 above the frame's bottom.
            QCOMPARE(pill.bottom() + 1, 700 - 10);
            // Halves are cut to whole pixels, as in 999 / 2 = 499, so the centres may differ by
            // one.
            QVERIFY(qAbs(pill.center().x() - width / 2) <= 1);
        }
    }

    // The floating "Ask AI" has a strip of its own below the body: a full-width bar along the
    // page's bottom edge and a tile in its bottom right stay clear of it, through later layouts.
    void assistantKeepsClearOfThePage()
    {
        NavDockConfig c = config();
        c.assistantButton = true;
        m_w->nav->registerRoute("bottomBar", [this, c](const QVariantMap &) {
            auto *page = new QWidget;
            auto *l = new QVBoxLayout(page);
            l->setContentsMargins(0, 0, 0, 0);
            auto *body = new QWidget;
            auto *column = new QVBoxLayout(body);
            column->setContentsMargins(0, 0, 0, 0);
            column->addStretch();
            auto *tiles = new QHBoxLayout;
            tiles->addStretch();
            auto *tile = new QPushButton(QStringLiteral("Tile"), body);
            tile->setObjectName(QStringLiteral("cornerTile"));
            // The tile in the corner and the full-width button below it take up exactly the places
            // that a button floating over the body would cover.
            tile->setMinimumSize(160, 80);
            tiles->addWidget(tile);
            column->addLayout(tiles);
            auto *save = new QPushButton(QStringLiteral("Save"), body);
            save->setObjectName(QStringLiteral("wideSave"));
            save->setMinimumHeight(48);
            column->addWidget(save);
            l->addWidget(new NavDockFrame(c, body, page));
            return page;
        });
        m_w->window->resize(1280, 720);
        m_w->nav->push("bottomBar");
        QVERIFY(waitUntil([&] { return m_w->nav->currentRoute() == "bottomBar"; }));
        auto *frame = m_w->nav->currentPage()->findChild<NavDockFrame *>();
        QVERIFY(frame);
        QVERIFY(waitUntil([&] { return frame->isWide() && frame->assistantButton()->isVisible(); }));
        // Maps the widget into the frame's coordinates, the ones the assistant button's geometry
        // uses. The empty check matters because an empty rectangle intersects nothing and would
        // pass without having been laid out.
        const auto clear = [frame](const char *name) {
            auto *w = frame->findChild<QWidget *>(name);
            const QRect r(w->mapTo(frame, QPoint(0, 0)), w->size());
            return w->isVisible() && !r.isEmpty() &&
                   !r.intersects(frame->assistantButton()->geometry());
        };
        QVERIFY(clear("wideSave"));
        QVERIFY(clear("cornerTile"));
        // Stronger than the two checks above: the whole body ends above the button, whatever it
        // holds.
        QCOMPARE(frame->body()->geometry().bottom() < frame->assistantButton()->geometry().top(),
                 true);
        // The button keeps its place at the bottom right.
        QCOMPARE(frame->width() - frame->assistantButton()->geometry().right() - 1 +
                     AssistantButton::shadowMargins().right(),
                 nav_look::assistantButtonGap);
        // A second layout at another width must keep the strip free as well, not only the first
        // one.
        m_w->window->resize(1300, 720);
        QVERIFY(waitUntil([&] { return frame->width() == 1300; }));
        QVERIFY(clear("wideSave"));
        QVERIFY(clear("cornerTile"));
    }

    void mobileFit_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("candidates");
        QTest::addColumn<bool>("switcher");
        QTest::addColumn<CrmMobileDock::Fit>("fit");
        // Too little room for three quick buttons even when they shrink, so one is dropped and the
        // remaining two go back to the full side of 46.
        QTest::newRow("360, three, switcher") << 360 << 3 << true << CrmMobileDock::Fit{2, 46};
        // Shrinking is tried before dropping: at 400 all three stay, with a side of 44 instead of
        // 46.
        QTest::newRow("400: shrink to 44") << 400 << 3 << true << CrmMobileDock::Fit{3, 44};
        QTest::newRow("wide") << 900 << 3 << true << CrmMobileDock::Fit{3, 46};
        // Without the portal switcher there is one control less, so the width that held two quick
        // buttons above now holds three at full size.
        QTest::newRow("360, no switcher") << 360 << 3 << false << CrmMobileDock::Fit{3, 46};
        QTest::newRow("340, no switcher") << 340 << 3 << false << CrmMobileDock::Fit{3, 42};
        // The side does not go below 40, even with no quick buttons left and the row still too
        // wide.
        QTest::newRow("tiny: overflow accepted") << 120 << 3 << true << CrmMobileDock::Fit{0, 40};
        QTest::newRow("no candidates") << 360 << 0 << true << CrmMobileDock::Fit{0, 46};
    }

    void mobileFit()
    {
        QFETCH(int, window);
        QFETCH(int, candidates);
        QFETCH(bool, switcher);
        QFETCH(CrmMobileDock::Fit, fit);
        // A static calculation from three values, so the rows need no dock on screen.
        const CrmMobileDock::Fit got = CrmMobileDock::fit(window, candidates, switcher);
        QCOMPARE(got.quickCount, fit.quickCount);
        QCOMPARE(got.side, fit.side);
    }

    // Quick entries are the first three leaves with a route; groups never show; the one whose
    // route is active (exactly) is marked; one without a screen is disabled.
    void mobileDockQuickEntries()
    {
        // 800 is below the breakpoint, so the page shows the mobile dock.
        m_w->window->resize(800, 700);
        NavDockConfig c = config();
        // The switch button checked below needs a portal switcher, which config() leaves out.
        c.portalSwitcher = PortalSwitcher{{{"LMS", "LMS", {}}}, "CRM"};
        NavDockFrame *frame = pushDockedPage("docked", c);
        CrmMobileDock *dock = frame->mobileDock();
        QVERIFY(waitUntil([&] { return dock->isVisible(); }));
        QVERIFY(child<DockIconButton>(dock, "dockQuick:Dashboard")->isVisible());
        QVERIFY(child<DockIconButton>(dock, "dockQuick:Leads")->isVisible());
        QVERIFY(child<DockIconButton>(dock, "dockQuick:Tasks")->isVisible());
        QVERIFY(!findChildWidget<QWidget>(dock, "dockQuick:Sales"));
        for (const char *name : {"dockPalette", "dockAskAi", "dockSwitchPortal", "dockLogout"})
            QVERIFY2(child<QWidget>(dock, QString::fromLatin1(name))->isVisible(), name);

        click(dock, "dockQuick:Leads");
        QCOMPARE(m_w->nav->currentRoute(), QStringLiteral("page/leads"));
        m_w->nav->pop();
        QVERIFY(waitUntil([&] { return m_w->nav->currentRoute() == "docked"; }));
        // The page was pushed over the dock's page, so its own highlight did not move.
        QVERIFY(!child<DockIconButton>(dock, "dockQuick:Leads")->isActive());
        // Sets the route on the tracker directly, without navigating, to look at the highlight
        // alone.
        dock->tracker()->setActiveRoute(QStringLiteral("/leads"));
        QVERIFY(child<DockIconButton>(dock, "dockQuick:Leads")->isActive());
        // "/lead" is the beginning of "/leads", so a match by prefix would wrongly keep the button
        // lit.
        dock->tracker()->setActiveRoute(QStringLiteral("/lead"));
        QVERIFY(!child<DockIconButton>(dock, "dockQuick:Leads")->isActive());

        click(dock, "dockLogout");
        QCOMPARE(m_logouts, 1);

        // One group with a single child and no leaf at the top level. The child has a route, but
        // entries inside groups are not taken as quick entries.
        const QJsonArray groupsOnly =
            QJsonDocument::fromJson(
                R"([{"name": "G", "children": [{"name": "A", "route": "/a"}]}])")
                .array();
        dock->setMenus(groupsOnly, true);
        // Asks that no quick button be visible, not that none exist, since old ones may linger for
        // a while after the menu changes.
        QVERIFY(waitUntil([&] {
            const auto quick =
                dock->findChildren<DockIconButton *>(QRegularExpression("^dockQuick:"));
            return std::none_of(quick.begin(), quick.end(),
                                [](QWidget *b) { return b->isVisible(); });
        }));
        // The fixed controls stay when there is nothing to offer as a quick entry.
        QVERIFY(waitUntil([&] { return child<QWidget>(dock, "dockPalette")->isVisible(); }));
        QCOMPARE(dock->currentFit().quickCount, 0);
    }

    // "Ask AI" runs the shell's assistant action; without one it shows disabled (its tooltip
    // still tells what it is) and a click does nothing.
    void mobileAskAiFollowsItsAction_data()
    {
        QTest::addColumn<bool>("withAction");
        QTest::newRow("action given") << true;
        QTest::newRow("no action") << false;
    }

    void mobileAskAiFollowsItsAction()
    {
        QFETCH(bool, withAction);
        m_w->window->resize(800, 700);
        int asked = 0;
        NavDockConfig c = config();
        // Left unset in the second row: the empty callback is what disables the button.
        if (withAction)
            c.onAskAi = [&asked] { ++asked; };
        CrmMobileDock *dock = pushDockedPage("docked", c)->mobileDock();
        QVERIFY(waitUntil([&] { return dock->isVisible(); }));
        auto *ai = child<DockIconButton>(dock, "dockAskAi");
        QVERIFY(ai->isVisible());
        QCOMPARE(ai->isEnabled(), withAction);
        QCOMPARE(ai->toolTip(), QStringLiteral("Ask AI"));
        // Tooltips appear only after the pointer has rested for a moment, hence the wait. The text
        // is compared too, so another widget's tooltip does not pass.
        QTest::mouseMove(ai);
        QVERIFY(waitUntil([] { return QToolTip::isVisible() && QToolTip::text() == "Ask AI"; }));
        click(ai);
        QCOMPARE(asked, withAction ? 1 : 0);
        // Neither row may leave the page: the click runs the callback or nothing.
        QCOMPARE(m_w->nav->currentRoute(), QStringLiteral("docked"));
        // The tooltip is shared by the whole application. One left open could satisfy the wait of
        // a later test.
        QToolTip::hideText();
    }

    // A disabled dock control keeps its tooltip but neither highlights, zooms nor clicks;
    // enabled again under the pointer it does all three, and disabling it while hovered takes
    // the highlight and zoom away.
    void disabledControlKeepsOnlyItsTooltip_data()
    {
        QTest::addColumn<bool>("railItem");
        // The scale at full hover, which differs between the two kinds of control.
        QTest::addColumn<qreal>("zoom");
        QTest::newRow("pill dock button") << false << 1.1;
        QTest::newRow("collapsed rail item") << true << 1.12;
    }

    void disabledControlKeepsOnlyItsTooltip()
    {
        QFETCH(bool, railItem);
        QFETCH(qreal, zoom);
        // Filled in by the route's factory below, which writes to this local by reference. It is
        // null until the page is built, so the wait after the push checks it before use.
        DockControl *control = nullptr;
        m_w->nav->registerRoute("controls", [&](const QVariantMap &) {
            auto *page = new QWidget;
            if (railItem) {
                control =
                    new RailItem(QStringLiteral("home_rounded"), QStringLiteral("Home"), page);
                control->setFixedWidth(72);
            } else {
                control = new DockIconButton(QStringLiteral("home_rounded"), QStringLiteral("Home"),
                                             46, page);
            }
            control->move(100, 60);
            // Disabled before the page is first shown, so no hover can have started by the time
            // the pointer arrives.
            control->setEnabled(false);
            return page;
        });
        detach(m_w->nav->push("controls"));
        QVERIFY(waitUntil([&] { return control && control->isVisible(); }));
        int clicks = 0;
        connect(control, &DockControl::clicked, this, [&clicks] { ++clicks; });
        // qFuzzyCompare() works relative to the size of its values and is of no use around zero.
        // Adding 1 to both sides lets the same helper wait for progress 0 and progress 1.
        const auto settled = [control](qreal progress) {
            return waitUntil(
                [=] { return qFuzzyCompare(1 + control->hoverProgress(), 1 + progress); });
        };

        QTest::mouseMove(control);
        QVERIFY(waitUntil([] { return QToolTip::isVisible() && QToolTip::text() == "Home"; }));
        // Disabled: the hover neither shows nor starts to.
        for (QAbstractAnimation *a : control->findChildren<QAbstractAnimation *>())
            QCOMPARE(a->state(), QAbstractAnimation::Stopped);
        // The tooltip is already up, so the pointer has certainly reached the control, yet its
        // hover state is untouched.
        QVERIFY(!control->isHovered());
        QCOMPARE(control->hoverProgress(), 0.0);
        QCOMPARE(control->currentScale(), 1.0);
        QTest::mouseClick(control, Qt::LeftButton);
        QCOMPARE(clicks, 0);

        // The pointer does not move between these steps, so the control has to find out by itself
        // that it is being hovered.
        control->setEnabled(true);
        QVERIFY(settled(1));
        QVERIFY(control->isHovered());
        // Progress 1 stands for the full zoom: 1.1 for the dock button and 1.12 for the rail item.
        QVERIFY(qFuzzyCompare(control->currentScale(), zoom));
        QTest::mouseClick(control, Qt::LeftButton);
        QCOMPARE(clicks, 1);

        // The pointer is still over the control here; losing the enabled state alone must run the
        // hover back to 0.
        control->setEnabled(false);
        QVERIFY(settled(0));
        QCOMPARE(control->currentScale(), 1.0);
        QTest::mouseClick(control, Qt::LeftButton);
        // Still 1 from the click made while enabled.
        QCOMPARE(clicks, 1);
        QToolTip::hideText();
    }

    void floatingDockMenuStates()
    {
        // An empty menu that is not loaded yet means waiting, so the spinner shows. The same empty
        // menu marked as loaded gives the "no menu" notice instead.
        NavDockFrame *frame = pushDockedPage("loading", config(QJsonArray(), false));
        CrmFloatingDock *dock = frame->floatingDock();
        QVERIFY(waitUntil([&] { return dock->isVisible(); }));
        QVERIFY(child<QWidget>(dock, "railSpinner")->isVisible());
        dock->setMenus(QJsonArray(), true);
        QVERIFY(waitUntil([&] { return child<QWidget>(dock, "railNoMenu")->isVisible(); }));
        dock->setMenus(nav_test::sampleMenu(), true);
        QStringList labels;
        // The pattern takes only the top-level entries; names such as "railToggle", "railLogout"
        // and "railChild:" fall outside it.
        const auto items = dock->findChildren<RailItem *>(QRegularExpression("^railItem:"));
        for (RailItem *item : items)
            labels << item->label() + (item->isEnabled() ? "" : " (off)") +
                          (item->hasChildren() ? " >" : "");
        // Each entry is written as its label plus marks, so one comparison covers order, enabled
        // state and groups: "Help (off)" is a disabled leaf and "Sales >" a group that can be
        // opened.
        QCOMPARE(labels, QStringList({"Dashboard", "Leads", "Sales >", "Reports >", "Help (off)",
                                      "Tasks"}));

        // Without a screen for Sale List every entry of Sales is off, and so is the group.
        NavRouteTable::remove("CRM", "/sales");
        // Setting the same menu again makes the dock look the routes up anew. Buy Shares had no
        // screen to begin with, so without Sale List nothing in Sales can be opened.
        dock->setMenus(nav_test::sampleMenu(), true);
        QVERIFY(!child<RailItem>(dock, "railItem:Sales")->isEnabled());
        QVERIFY(child<RailItem>(dock, "railItem:Reports")->isEnabled());
    }

    // Expanding is stored once for every portal; a new rail starts as stored.
    void expandingPersists()
    {
        NavDockFrame *frame = pushDockedPage("docked", config());
        CrmFloatingDock *dock = frame->floatingDock();
        QVERIFY(waitUntil([&] { return dock->isVisible(); }));
        QVERIFY(!dock->isWide());
        // 72 for the collapsed rail plus 16 around it, 88 in all. Expanded, the sum is 244 + 16 =
        // 260.
        QCOMPARE(dock->width(), 72 + 16);
        QVERIFY(!child<RailItem>(dock, "railItem:Leads")->isExpanded());
        click(dock, "railToggle");
        // Stored by the click itself, before the dock has reached its new width.
        QVERIFY(NavPrefs::loadRailExpanded());
        QVERIFY(waitUntil([&] { return dock->width() == 244 + 16; }));
        QVERIFY(dock->isWide());
        QVERIFY(child<RailItem>(dock, "railItem:Leads")->isExpanded());
        // The body moves along with the rail's edge, so the wider rail does not cover it.
        QCOMPARE(frame->body()->x(), dock->width());

        NavDockConfig lms = config();
        lms.portal = "LMS";
        // Built without a window and never shown: the stored state must already set the width in
        // the constructor. The portal is another one, which shows that the setting is not kept for
        // each portal.
        CrmFloatingDock other(lms);
        QVERIFY(other.isExpanded());
        QCOMPARE(other.width(), 244 + 16);
    }

    // A leaf navigates through the route table and is marked active on the new page's rail
    // (it claims the offer); a group opens the palette on its name; choosing inside the group
    // reopens the palette on the group when the page closes.
    void railNavigatesAndTracksTheActiveEntry()
    {
        NavDockFrame *home = pushDockedPage("docked", config());
        CrmFloatingDock *dock = home->floatingDock();
        QVERIFY(waitUntil([&] { return dock->isVisible(); }));
        // Nothing offered a route to this page when it was pushed, so its rail starts without an
        // active entry.
        QVERIFY(!dock->activeRoute());

        // A page of its own with a rail: it claims the route that opened it.
        NavRouteTable::add("CRM", "/tasks", "tasksDocked");
        // The route "/tasks" now leads here instead of to the plain "page/tasks", because only a
        // page with a rail of its own can claim the offer.
        m_w->nav->registerRoute("tasksDocked", [this](const QVariantMap &) {
            auto *page = new QWidget;
            auto *l = new QVBoxLayout(page);
            l->addWidget(new NavDockFrame(config(), new QWidget, page));
            return page;
        });
        click(dock, "railItem:Tasks");
        QVERIFY(waitUntil([&] { return m_w->nav->currentRoute() == "tasksDocked"; }));
        auto *second = m_w->nav->currentPage()->findChild<CrmFloatingDock *>();
        // activeRoute() is an optional, so the expected value is wrapped as well: no route at all
        // is different from an empty one.
        QVERIFY(
            waitUntil([&] { return second->activeRoute() == std::optional<QString>("/tasks"); }));
        QVERIFY(child<RailItem>(second, "railItem:Tasks")->isActive());
        QVERIFY(!dock->activeRoute()); // the old page keeps its highlight
        m_w->nav->pop();
        QVERIFY(waitUntil([&] { return m_w->nav->currentRoute() == "docked"; }));

        // A route without a screen: the message shows and, as the page stays, the entry is active.
        QVERIFY(!child<RailItem>(dock, "railItem:Help")->isEnabled());
        // Calls the tracker directly, as no enabled entry leads to "/buy". The call can be awaited
        // to its end here because no page opens.
        await(dock->tracker()->trackedNavigate("/buy"));
        QCOMPARE(dock->activeRoute(), std::optional<QString>("/buy"));
        QVERIFY(SnackBar::current(m_w->window.get()));
        // The group is closed at this point, so the mark on Sales is the only sign in the rail
        // that Buy Shares is active.
        QVERIFY(child<RailItem>(dock, "railItem:Sales")->isActive()); // a child is active

        // A group opens in place, its entries under it, and closes again; no palette.
        QVERIFY(!dock->findChild<RailItem *>("railChild:Sale List"));
        // The child entries are created when the group opens, which is why the lookup just before
        // this click finds none.
        click(dock, "railItem:Sales");
        QVERIFY(waitUntil([&] { return dock->findChild<RailItem *>("railChild:Sale List"); }));
        QVERIFY(!visibleChild<CrmCommandPalette>(m_w->window.get()));
        QVERIFY(child<RailItem>(dock, "railChild:Buy Shares")->isActive());
        QVERIFY(!dock->findChild<RailItem *>("railChild:Blank"));
        // The entry exists before it can be clicked, so its visibility is waited for separately.
        QVERIFY(waitUntil([&] { return child<RailItem>(dock, "railChild:Sale List")->isVisible(); }));
        click(dock, "railChild:Sale List");
        QVERIFY(waitUntil([&] { return m_w->nav->currentRoute() == "page/sales"; }));
        m_w->nav->pop();
        QVERIFY(waitUntil([&] { return m_w->nav->currentRoute() == "docked"; }));
        // A page chosen in the rail's own group does not bring up the palette on return, unlike
        // one chosen in the palette further down.
        QVERIFY(!visibleChild<CrmCommandPalette>(m_w->window.get()));
        // The group stayed open while the other page was shown, so this click closes it. Its
        // entries are removed and not merely hidden.
        click(dock, "railItem:Sales");
        QVERIFY(waitUntil([&] { return !dock->findChild<RailItem *>("railChild:Sale List"); }));
        QVERIFY(!visibleChild<CrmCommandPalette>(m_w->window.get()));

        // A page chosen in a group from the palette: back on the page, the palette opens on the
        // group with its name chosen whole, so what is typed replaces it.
        click(dock, "railSearch");
        auto *palette = visibleChild<CrmCommandPalette>(m_w->window.get());
        QVERIFY(palette);
        // Opened from the search button, the palette has no group to start from and its field is
        // empty.
        QCOMPARE(child<QLineEdit>(palette, "paletteSearch")->text(), QString());
        // Narrows the list until Sale List is its first row, the one clicked next.
        typeText(palette, "paletteSearch", "sale l");
        auto *results = child<PaletteListView>(palette, "paletteResults");
        // An item view takes its mouse events on the viewport, and visualRect() is given in the
        // viewport's coordinates.
        QTest::mouseClick(results->viewport(), Qt::LeftButton, {},
                          results->visualRect(results->model()->index(0, 0)).center()); // Sale List
        QVERIFY(waitUntil([&] { return m_w->nav->currentRoute() == "page/sales"; }));
        QVERIFY(!visibleChild<CrmCommandPalette>(m_w->window.get()));
        m_w->nav->pop();
        QVERIFY(waitUntil([&] { return visibleChild<CrmCommandPalette>(m_w->window.get()); }));
        // Looked up again, since the palette that reopens need not be the widget that was closed
        // earlier.
        auto *again = visibleChild<CrmCommandPalette>(m_w->window.get());
        auto *search = child<QLineEdit>(again, "paletteSearch");
        QCOMPARE(search->text(), QStringLiteral("Sales"));
        QVERIFY(waitUntil([&] { return search->hasFocus(); }));
        QCOMPARE(search->selectedText(), QStringLiteral("Sales"));
        // With the whole of "Sales" selected the typed letters replace it. Without the selection
        // the field would read "SalesBuy".
        QTest::keyClicks(search, "Buy");
        QCOMPARE(search->text(), QStringLiteral("Buy"));
        click(again, "paletteEsc");
        QVERIFY(waitUntil([&] { return !visibleChild<CrmCommandPalette>(m_w->window.get()); }));
    }

    // Letters typed straight after the click that opens the palette, before any event is
    // processed, land in its search field: on the wide rail and on the narrow window's dock.
    void typingAtOnceAfterOpeningReachesThePalette_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<QString>("opener");
        QTest::newRow("rail") << 1200 << QStringLiteral("railSearch");
        QTest::newRow("mobile dock") << 800 << QStringLiteral("dockPalette");
    }

    void typingAtOnceAfterOpeningReachesThePalette()
    {
        QFETCH(int, windowWidth);
        QFETCH(QString, opener);
        // 1200 brings up the rail and 800 the mobile dock, each with its own button for the
        // palette.
        m_w->window->resize(windowWidth, 700);
        pushDockedPage("docked", config());
        auto *button = findChildWidget<QWidget>(m_w->window.get(), opener);
        QVERIFY(button);
        QVERIFY(waitUntil([&] { return button->isVisible(); }));
        QTest::mouseClick(button, Qt::LeftButton);
        // With no target given, QTest sends the keys to whatever has the keyboard at that moment.
        // They reach the search field only if the click has already moved the input there, before
        // any wait.
        QTest::keyClicks(nullptr, QStringLiteral("sale"));
        auto *palette = visibleChild<CrmCommandPalette>(m_w->window.get());
        QVERIFY(palette);
        auto *search = child<QLineEdit>(palette, "paletteSearch");
        QCOMPARE(search->text(), QStringLiteral("sale"));
        QVERIFY(waitUntil([&] { return search->hasFocus(); }));
        // Typed after the focus has settled. If gaining the focus late had selected the text,
        // these keys would have replaced "sale" and left only " l".
        QTest::keyClicks(search, " l");
        QCOMPARE(search->text(), QStringLiteral("sale l")); // nothing selected it afterwards
        // The palette's own query must have followed each key, not just the text in the field.
        QCOMPARE(palette->query(), QStringLiteral("sale l"));
    }

    void footerFollowsTheUserAndTheAccountLevel()
    {
        FakeBackend backend;
        ApiConfig::setBaseUrl(backend.baseUrl());
        auto &stored = fakeSecureStore().values;
        // Both are stored and loaded before the dock exists, so its footer starts from a known
        // level and designation.
        stored.insert(TokenStorage::kLevel, "Officer");
        stored.insert(TokenStorage::kDesignation, "Team Lead");
        await(AccountLevel::load());

        NavDockConfig c = config();
        NavDockFrame *frame = pushDockedPage("anonymous", c);
        CrmFloatingDock *dock = frame->floatingDock();
        QVERIFY(waitUntil([&] { return dock->isVisible(); }));
        // No user name: a Logout entry, no avatar.
        QVERIFY(child<RailItem>(dock, "railLogout")->isDanger());
        QVERIFY(!findChildWidget<QWidget>(dock, "railAvatar"));
        click(dock, "railLogout");
        QCOMPARE(m_logouts, 1);

        // Both setters act on a dock already on screen, whose footer has to change from the Logout
        // entry to the user.
        dock->setUserName("asha");
        dock->setRoleLabel(QStringLiteral("Sales Manager"));
        // The footer may be rebuilt between two checks, so the avatar is looked up each time and
        // tested for null before use.
        QVERIFY(waitUntil([&] {
            auto *a = findChildWidget<QWidget>(dock, "railAvatar");
            return a && a->isVisible();
        }));
        // A collapsed rail has room for the avatar only, so the name is left to its tooltip.
        QCOMPARE(findChildWidget<QWidget>(dock, "railAvatar")->toolTip(), QStringLiteral("asha"));
        click(dock, "railToggle");
        QVERIFY(waitUntil([&] { return dock->isWide(); }));
        QVERIFY(waitUntil([&] {
            auto *card = findChildWidget<QWidget>(dock, "railUserCard");
            return card && card->isVisible();
        }));
        QCOMPARE(child<QLabel>(dock, "railUserName")->text(), QStringLiteral("asha"));
        // The designation takes precedence over the role label "Sales Manager" that was set above.
        QCOMPARE(child<QLabel>(dock, "railUserSubtitle")->text(), QStringLiteral("Team Lead"));

        // Without a designation: nothing while a level is known, else the role label.
        stored.insert(TokenStorage::kDesignation, "");
        // "Officer" is still stored as the level. That is enough to keep the role label back,
        // although the level itself is not displayed: the subtitle is empty and hidden.
        await(AccountLevel::load());
        QVERIFY(waitUntil([&] {
            auto *s = findChildWidget<QLabel>(dock, "railUserSubtitle");
            return s && !s->isVisible() && s->text().isEmpty();
        }));
        // With both values empty the role label is the last choice left, and the same line shows
        // again.
        stored.insert(TokenStorage::kLevel, "");
        await(AccountLevel::load());
        QVERIFY(waitUntil([&] {
            auto *s = findChildWidget<QLabel>(dock, "railUserSubtitle");
            return s && s->text() == "Sales Manager";
        }));
    }
};

// The class is declared with Q_OBJECT in a source file, so moc's output has to be included after
// its definition for the slots to be found.
NORVANE_TEST(TstDocks)
#include "tst_docks.moc"
