/*
 * Drives the command palette through a real window on a fake platform and checks what a user would
 * see and what is left behind. A test seeds pins or recents in the preferences, opens the palette,
 * then clicks or types into it. Chosen routes come back through a callback into a list on the
 * fixture, while pins and recents are read back from the preferences. Since the preferences are
 * shared state, they are cleared before and after every test, and seeding has to come before
 * opening for the palette to start from it.
 */
#include "support/fake_platform.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"
#include "tst_nav_support.h"

#include "core/async.h"
#include "core/preferences.h"
#include "features/shell/models/nav_entry_model.h"
#include "features/shell/models/nav_prefs.h"
#include "features/shell/widgets/crm_command_palette.h"
#include "features/shell/widgets/palette_list_view.h"
#include "features/shell/widgets/palette_pin_chip.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace norvane::test;
using nav_test::visibleChild;

// Qt Test runs the private slots as tests, with init() and cleanup() around each one and around
// each row of a _data slot. The helpers above the slots stay outside that section so that they are
// not run as tests.
class TstCommandPalette : public QObject
{
    Q_OBJECT

    std::unique_ptr<nav_test::NavWindow> m_w;
    // Routes handed to the select callback, oldest first. An empty list proves that nothing was
    // chosen, so tests compare the whole list and a second, unwanted selection would show up too.
    QStringList m_selected;
    // The key under which tests seed and read pins and recents. open() passes the same value to
    // the palette, so both sides work on the same stored lists.
    const QString m_portal = QStringLiteral("CRM");

    void clearPrefs()
    {
        Preferences &prefs = Preferences::instance();
        for (const QString &key : prefs.keysWithPrefix(QStringLiteral("nav_")))
            prefs.remove(key);
        // Removed by its own constant, because the loop reaches only keys that start with "nav_".
        prefs.remove(NavPrefs::legacyCrmPinnedKey);
    }

    // Opens a palette over the window; /buy has no screen in this build.
    CrmCommandPalette *open(const std::optional<QString> &query = std::nullopt,
                            const QJsonArray &menus = nav_test::sampleMenu(), bool loaded = true)
    {
        // The callback captures this and writes to m_selected, so the fixture must outlive the
        // palette. The last argument decides which routes can be opened: "/buy" is refused, any
        // other route is accepted, even one that the menu lacks.
        detach(CrmCommandPalette::open(
            m_w->host, query, menus, loaded, [this](const QString &route) { m_selected << route; },
            m_portal, [](const QString &route) { return route != "/buy"; }));
        // The palette is looked up among the window's visible children, not taken from the open
        // call, so the result can be null if none is showing.
        auto *palette = visibleChild<CrmCommandPalette>(m_w->window.get());
        if (palette)
            QCoreApplication::processEvents(); // its first layout and focus
        return palette;
    }

    // Returns the labels of a list in display order. A hidden list gives the same empty result as
    // a list without rows, so stale rows in a hidden view are not reported.
    static QStringList rows(CrmCommandPalette *palette, const QString &list)
    {
        auto *view = child<PaletteListView>(palette, list);
        QStringList out;
        if (!view->isVisibleTo(palette))
            return out;
        for (int r = 0; r < view->model()->rowCount(); ++r)
            out << view->model()->index(r, 0).data(NavEntryModel::LabelRole).toString();
        return out;
    }

    // A missing label and a hidden one both count as not shown, so callers can use this for absent
    // sections too.
    static bool captionShown(CrmCommandPalette *palette, const QString &name)
    {
        auto *label = findChildWidget<QLabel>(palette, name);
        return label && label->isVisible();
    }

    // Sends a real mouse click to the centre of a row, or to the centre of its pin area when onPin
    // is set. Rows count from 0 in the list as currently filtered.
    static void clickRow(CrmCommandPalette *palette, const QString &list, int row,
                         bool onPin = false)
    {
        auto *view = child<PaletteListView>(palette, list);
        const QModelIndex index = view->model()->index(row, 0);
        // Scrolling comes first because visualRect() depends on the scroll position; a row out of
        // view would otherwise be clicked outside the viewport.
        view->scrollTo(index);
        const QRect rect = view->visualRect(index);
        const QPoint at = onPin ? PaletteRowDelegate::pinRect(rect).center() : rect.center();
        // The click goes to the viewport, since visualRect() is in viewport coordinates and item
        // views take their mouse events there.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    }

    bool closed(CrmCommandPalette *palette) const
    {
        return waitUntil([&] { return !palette || !palette->isVisible(); });
    }

private slots:
    // Preferences are cleared before the window is built, so nothing in it can start from an
    // earlier test's pins or recents. "home" is then the only page pushed, which is why canPop()
    // is false once a palette has closed.
    void init()
    {
        installFakePlatform();
        clearPrefs();
        m_selected.clear();
        m_w = std::make_unique<nav_test::NavWindow>();
        m_w->registerPage("home");
        detach(m_w->nav->push("home"));
    }

    // The window goes first, so that no palette is left to use the preferences when they are
    // cleared.
    void cleanup()
    {
        m_w.reset();
        clearPrefs();
    }

    void blankQueryListsPinsRecentsAndEverything()
    {
        NavPrefs::savePinned(m_portal, {{"/leads", "Leads"}});
        NavPrefs::pushRecent(m_portal, "/ledger", "Ledger");
        // Pushed last, so it leads the recents below. Its route is not in the sample menu, which
        // shows that recents are listed from the preferences and not looked up in the menu.
        NavPrefs::pushRecent(m_portal, "/gone", "Old Screen");
        CrmCommandPalette *palette = open();
        QVERIFY(palette);
        QCOMPARE(m_w->nav->currentRoute(), QStringLiteral("home")); // a dialog, not a page
        QVERIFY(captionShown(palette, "paletteCaptionPins"));
        QVERIFY(child<PalettePinChip>(palette, "palettePin:Leads")->isVisible());
        QVERIFY(captionShown(palette, "paletteCaptionRecent"));
        QCOMPARE(rows(palette, "paletteRecent"), QStringList({"Old Screen", "Ledger"}));
        QCOMPARE(child<QLabel>(palette, "paletteCaptionResults")->text(),
                 QStringLiteral("EVERYTHING"));
        // Buy Shares is listed although its route is refused: availability does not filter the
        // results.
        QCOMPARE(rows(palette, "paletteResults"),
                 QStringList({"Dashboard", "Leads", "Sale List", "Buy Shares", "Ledger", "Tasks"}));
        QVERIFY(showsText(palette, "select"));
        QVERIFY(showsText(palette, "BREVANTA"));
        QVERIFY(waitUntil([&] { return child<QLineEdit>(palette, "paletteSearch")->hasFocus(); }));
    }

    // Each row gives a query and the exact results in menu order. "sales" is in neither "Sale
    // List" nor "Buy Shares", so those two can only match through their group's name.
    void typingFilters_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("results");
        QTest::newRow("spaces count as blank")
            << "   "
            << QStringList({"Dashboard", "Leads", "Sale List", "Buy Shares", "Ledger", "Tasks"});
        QTest::newRow("label, any case") << "LED" << QStringList({"Ledger"});
        QTest::newRow("group name lists the group")
            << "sales" << QStringList({"Sale List", "Buy Shares"});
        QTest::newRow("trimmed") << "  tasks " << QStringList({"Tasks"});
    }

    void typingFilters()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, results);
        // With a pin and a recent in place, a hidden caption must be due to the query and not to
        // an empty section.
        NavPrefs::savePinned(m_portal, {{"/leads", "Leads"}});
        NavPrefs::pushRecent(m_portal, "/ledger", "Ledger");
        CrmCommandPalette *palette = open();
        typeText(palette, "paletteSearch", query);
        QCOMPARE(rows(palette, "paletteResults"), results);
        // Trimmed as the palette does it: three spaces still show the pins, the recents and the
        // "EVERYTHING" caption, while "  tasks " counts as a search.
        const bool blank = query.trimmed().isEmpty();
        QCOMPARE(captionShown(palette, "paletteCaptionPins"), blank);
        QCOMPARE(captionShown(palette, "paletteCaptionRecent"), blank);
        QCOMPARE(child<QLabel>(palette, "paletteCaptionResults")->text(),
                 blank ? QStringLiteral("EVERYTHING") : QStringLiteral("RESULTS"));
    }

    // Opened on a group's name, the palette starts filtered to the group.
    void initialQueryFiltersFromTheStart()
    {
        NavPrefs::pushRecent(m_portal, "/ledger", "Ledger");
        CrmCommandPalette *palette = open(QStringLiteral("Sales"));
        QCOMPARE(child<QLineEdit>(palette, "paletteSearch")->text(), QStringLiteral("Sales"));
        QCOMPARE(rows(palette, "paletteResults"), QStringList({"Sale List", "Buy Shares"}));
        QVERIFY(!captionShown(palette, "paletteCaptionRecent"));
        // What the user types replaces the group's name rather than running on from it.
        auto *search = child<QLineEdit>(palette, "paletteSearch");
        QVERIFY(waitUntil([&] { return search->hasFocus(); }));
        // Keys are sent one by one without clearing the field first. If the initial text were
        // kept, the field would read "SalesLed" and the next checks would fail.
        QTest::keyClicks(search, "Led");
        QCOMPARE(search->text(), QStringLiteral("Led"));
        QCOMPARE(rows(palette, "paletteResults"), QStringList({"Ledger"}));
    }

    void emptyStates_data()
    {
        QTest::addColumn<QJsonArray>("menus");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("hint");
        // The query is not blank here, so this row also fixes the precedence: without a menu the
        // palette reports that, not "No matches".
        QTest::newRow("no menu") << QJsonArray() << true << "anything"
                                 << "No menu assigned"
                                 << "Ask an admin to assign a role.";
        QTest::newRow("no matches") << nav_test::sampleMenu() << true << "zzz"
                                    << "No matches"
                                    << "Try a different search term.";
        // Same empty menu as the first row, but not loaded yet. Only the loaded flag tells waiting
        // apart from having no menu.
        QTest::newRow("loading") << QJsonArray() << false << ""
                                 << ""
                                 << "";
    }

    void emptyStates()
    {
        QFETCH(QJsonArray, menus);
        QFETCH(bool, loaded);
        QFETCH(QString, query);
        QFETCH(QString, title);
        QFETCH(QString, hint);
        CrmCommandPalette *palette = open(query, menus, loaded);
        auto *spinner = findChildWidget<QWidget>(palette, "paletteSpinner");
        // The title column picks the branch: an empty title stands for the loading state, where
        // the spinner shows and no message does.
        if (title.isEmpty()) {
            QVERIFY(spinner->isVisible());
            QVERIFY(!child<QLabel>(palette, "paletteEmptyTitle")->isVisible());
        } else {
            QVERIFY(!spinner->isVisible());
            QCOMPARE(child<QLabel>(palette, "paletteEmptyTitle")->text(), title);
            QCOMPARE(child<QLabel>(palette, "paletteEmptyHint")->text(), hint);
            QVERIFY(child<QLabel>(palette, "paletteEmptyTitle")->isVisible());
            QVERIFY(!child<QWidget>(palette, "paletteScroll")->isVisible());
        }
        // Enter must be harmless in every one of these states, as there is no result to choose.
        QTest::keyClick(child<QLineEdit>(palette, "paletteSearch"), Qt::Key_Return);
        QVERIFY(m_selected.isEmpty());
    }

    // A click on a row closes the palette, hands the route over and records it as the
    // newest recent under the row's label.
    void choosingARowSelectsAndRecordsIt()
    {
        NavPrefs::pushRecent(m_portal, "/tasks", "Tasks");
        CrmCommandPalette *palette = open();
        QPointer<CrmCommandPalette> guard(palette);
        // Row 4 counts from 0 in the unfiltered menu order: Dashboard, Leads, Sale List, Buy
        // Shares, Ledger.
        clickRow(palette, "paletteResults", 4); // Ledger
        QVERIFY(closed(guard));
        QCOMPARE(m_selected, QStringList({"/ledger"}));
        QCOMPARE(NavPrefs::loadRecent(m_portal),
                 QList<NavLink>({{"/ledger", "Ledger"}, {"/tasks", "Tasks"}}));
        // The palette only reports the route. Going there is up to the callback, which here just
        // records it, so the page stays "home".
        QCOMPARE(m_w->nav->currentRoute(), QStringLiteral("home"));
        QVERIFY(!m_w->nav->canPop()); // the palette's route is gone
    }

    // A recent whose route this build no longer knows is still chosen (the shell then shows
    // its "not available" message) and moves to the front.
    void choosingARecentOfAnUnknownRoute()
    {
        NavPrefs::pushRecent(m_portal, "/gone", "Old Screen");
        NavPrefs::pushRecent(m_portal, "/leads", "Leads");
        CrmCommandPalette *palette = open();
        QPointer<CrmCommandPalette> guard(palette);
        // Recents run newest first, so Leads is row 0 and Old Screen, pushed before it, is row 1.
        clickRow(palette, "paletteRecent", 1);
        QVERIFY(closed(guard));
        QCOMPARE(m_selected, QStringList({"/gone"}));
        QCOMPARE(NavPrefs::loadRecent(m_portal).first(), (NavLink{"/gone", "Old Screen"}));
    }

    // Entries without a screen in this build are shown but cannot be chosen or pinned; Enter
    // takes the first entry that can be opened, in menu order.
    void unavailableEntriesAreDisabled()
    {
        CrmCommandPalette *palette = open(QStringLiteral("buy"));
        QCOMPARE(rows(palette, "paletteResults"), QStringList({"Buy Shares"}));
        auto *view = child<PaletteListView>(palette, "paletteResults");
        // The missing enabled flag is what marks the entry as unavailable in the model; the clicks
        // and the Enter below check that the palette honours it.
        QVERIFY(!(view->model()->index(0, 0).flags() & Qt::ItemIsEnabled));
        clickRow(palette, "paletteResults", 0);
        clickRow(palette, "paletteResults", 0, true);
        QTest::keyClick(child<QLineEdit>(palette, "paletteSearch"), Qt::Key_Return);
        QVERIFY(palette->isVisible());
        QVERIFY(m_selected.isEmpty());
        QVERIFY(NavPrefs::loadPinned(m_portal).isEmpty());

        typeText(palette, "paletteSearch", "s"); // every entry holds an "s", Buy Shares is off
        QTest::keyClick(child<QLineEdit>(palette, "paletteSearch"), Qt::Key_Return);
        // Comparing the whole list also confirms that the earlier attempts on Buy Shares added
        // nothing.
        QCOMPARE(m_selected, QStringList({"/dashboard"}));
    }

    void enterChoosesTheFirstResultInMenuOrder()
    {
        CrmCommandPalette *palette = open();
        // Buy Shares has no "le" in its label and matches through its group, Sales. Leads wins
        // because it comes first in the menu.
        typeText(palette, "paletteSearch",
                 "le"); // Leads, Sale List, Buy Shares, Ledger: not the closer Ledger
        QTest::keyClick(child<QLineEdit>(palette, "paletteSearch"), Qt::Key_Return);
        QCOMPARE(m_selected, QStringList({"/leads"}));
        QCOMPARE(NavPrefs::loadRecent(m_portal).first(), (NavLink{"/leads", "Leads"}));
    }

    // Pinning keeps the palette open, shows the chip, persists per portal and leaves the
    // recents alone; unpinning removes every pin of that route.
    void pinsToggleAndPersist()
    {
        // The same route is stored twice under different labels, to show later that unpinning goes
        // by route and not by label.
        NavPrefs::savePinned(m_portal, {{"/tasks", "Tasks"}, {"/tasks", "Tasks again"}});
        NavPrefs::pushRecent(m_portal, "/dashboard", "Dashboard");
        CrmCommandPalette *palette = open();
        clickRow(palette, "paletteResults", 1, true); // pin Leads
        QVERIFY(palette->isVisible());
        QVERIFY(m_selected.isEmpty());
        QCOMPARE(
            NavPrefs::loadPinned(m_portal),
            QList<NavLink>({{"/tasks", "Tasks"}, {"/tasks", "Tasks again"}, {"/leads", "Leads"}}));
        // Polled, because the chip may appear only after the event loop has run, whereas the
        // stored pins are checked straight after the click.
        QVERIFY(waitUntil(
            [&] { return findChildWidget<PalettePinChip>(palette, "palettePin:Leads"); }));
        auto *view = child<PaletteListView>(palette, "paletteResults");
        QVERIFY(view->model()->index(1, 0).data(NavEntryModel::PinnedRole).toBool());

        // Row 5 is Tasks. Its route is already pinned, so the click unpins it: three stored pins
        // lose both "/tasks" entries and only Leads is left.
        clickRow(palette, "paletteResults", 5, true); // Tasks: pinned twice
        QCOMPARE(NavPrefs::loadPinned(m_portal), QList<NavLink>({{"/leads", "Leads"}}));
        // Another portal's list stays empty, so pins made under one portal do not leak into the
        // next.
        QCOMPARE(NavPrefs::loadPinned("LMS"), QList<NavLink>());
        QCOMPARE(NavPrefs::loadRecent(m_portal), QList<NavLink>({{"/dashboard", "Dashboard"}}));
    }

    // A click on a row's pin leaves the keyboard in the search field: typing goes on there.
    void pinningKeepsTheFocusInTheField()
    {
        CrmCommandPalette *palette = open();
        auto *field = child<QLineEdit>(palette, "paletteSearch");
        typeText(field, "le");
        QVERIFY(waitUntil([&] { return field->hasFocus(); }));
        clickRow(palette, "paletteResults", 0, true); // pin Leads
        QCOMPARE(NavPrefs::loadPinned(m_portal), QList<NavLink>({{"/leads", "Leads"}}));
        QVERIFY(field->hasFocus());
        // The key goes to whichever widget really has the focus. Had the pin click moved it to the
        // list, the field would still read "le".
        QTest::keyClicks(QApplication::focusWidget(), "a");
        QCOMPARE(field->text(), QStringLiteral("lea"));
    }

    // The card keeps the place where it opened while typing changes the list's height; a new
    // window size centres it again.
    void cardStaysWhereItOpened()
    {
        CrmCommandPalette *palette = open();
        auto *card = child<QWidget>(palette, "paletteCard");
        // The geometry is read only once the card's graphics effect is gone, so that the later
        // comparisons start from its resting place.
        QVERIFY(waitUntil([&] { return !card->graphicsEffect(); })); // the entrance is over
        const QRect opened = card->geometry();
        // Integer division, so an odd difference rounds down; the expected value must be computed
        // in the same way to match exactly.
        QCOMPARE(opened.y(), (palette->height() - opened.height()) / 2);

        typeText(palette, "paletteSearch", "ledger");
        QVERIFY(waitUntil([&] { return card->height() < opened.height(); }));
        // The top edge is held while the height shrinks, so the shorter card is no longer centred.
        QCOMPARE(card->y(), opened.y());
        typeText(palette, "paletteSearch", "");
        QVERIFY(waitUntil([&] { return card->height() == opened.height(); }));
        QCOMPARE(card->y(), opened.y());

        // Filtering again before the resize makes the card shorter than when it opened. Centring
        // must then use its current height: a card 300 high in a window 700 high would sit at y =
        // 200.
        typeText(palette, "paletteSearch", "ledger");
        m_w->window->resize(1100, 700);
        // Both conditions are polled together, since the palette may take its new height before
        // the card has been moved.
        QVERIFY(waitUntil([&] {
            return palette->height() == 700 &&
                   card->y() == (palette->height() - card->height()) / 2;
        }));
    }

    void pinChipChoosesItsRoute()
    {
        NavPrefs::savePinned(m_portal, {{"/ledger", "Ledger"}});
        CrmCommandPalette *palette = open();
        QPointer<CrmCommandPalette> guard(palette);
        // A chip's object name is "palettePin:" followed by the pin's label, not its route.
        click(palette, "palettePin:Ledger");
        QVERIFY(closed(guard));
        QCOMPARE(m_selected, QStringList({"/ledger"}));
    }

    // The barrier does not close the palette; the "ESC" chip does, choosing nothing.
    void escChipCloses()
    {
        CrmCommandPalette *palette = open();
        QPointer<CrmCommandPalette> guard(palette);
        // A point in the palette's top left corner, away from the centred card, so the click lands
        // on the barrier.
        QTest::mouseClick(palette, Qt::LeftButton, {}, QPoint(3, 3));
        QVERIFY(palette->isVisible());
        click(palette, "paletteEsc");
        QVERIFY(closed(guard));
        QVERIFY(m_selected.isEmpty());
        QVERIFY(!m_w->nav->canPop());
    }

    // The parts are the text before the match, the match and the text after it; joined, they give
    // the label back. For "sha" in "Buy Shares" the match starts at index 4, giving "Buy ", "Sha"
    // and "res", with the label's own capital.
    void highlightSplitsAtTheFirstMatch_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("parts");
        QTest::newRow("first only") << "Lead Leads"
                                    << " LEAD" << QStringList({"", "Lead", " Leads"});
        QTest::newRow("own case kept") << "Buy Shares"
                                       << "sha" << QStringList({"Buy ", "Sha", "res"});
        // Without a match the whole label goes into the first part and the other two stay empty,
        // so a row found through its group's name still shows its full text.
        QTest::newRow("no match") << "Ledger"
                                  << "sales" << QStringList({"Ledger", "", ""});
        QTest::newRow("blank") << "Ledger"
                               << "  " << QStringList({"Ledger", "", ""});
    }

    void highlightSplitsAtTheFirstMatch()
    {
        QFETCH(QString, label);
        QFETCH(QString, query);
        QFETCH(QStringList, parts);
        const auto h = PaletteRowDelegate::highlight(label, query);
        QCOMPARE(QStringList({h.before, h.match, h.after}), parts);
    }
};

// The .moc include has to stay below the class: a Q_OBJECT class declared in a .cpp file needs its
// generated code compiled into that same file.
NORVANE_TEST(TstCommandPalette)
#include "tst_command_palette.moc"
