/*
 * Drives the status filter menu in a shown window and checks which filters it reports, where its
 * main, sub and items panels land, and when they open and close. Tests build the menu through
 * open(), which hands it a callback that appends to m_reports, then press or hover rows looked up
 * by object name. The column arithmetic is tested separately, without a menu. A status or product
 * picked whole is reported as one code with no narrower entries under it, and several tests turn
 * on the switch between that form and a list of parts.
 */
#include "support/norvane_test.h"

#include "features/leads/widgets/filter_menu_overlay.h"
#include "features/leads/widgets/ledger_look.h"
#include "features/leads/widgets/status_filter_menu.h"
#include "filter_menu_checks.h"

#include <QApplication>
#include <QEnterEvent>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Returns null for a null panel as well as for an unknown name, so a panel that failed to open
// surfaces in click() as a missing row instead of a crash.
FilterMenuRow *statusMenuRow(QWidget *panel, const QString &name)
{
    return panel ? panel->findChild<FilterMenuRow *>(name) : nullptr;
}

// Sends the enter event straight to the widget, so hovering does not depend on where the real
// mouse pointer is.
void statusMenuEnter(QWidget *w)
{
    QEnterEvent e(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(w, &e);
}

} // namespace

class TstStatusFilterMenu : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;
    // Filters passed to the menu's callback, oldest first. open() empties the list before it
    // builds a menu, so sizes count from that menu's start.
    QList<StatusFilter> m_reports;

    // Replaces the window of an earlier call and opens a menu at the given window point, converted
    // to global coordinates. Returns null when the window is not exposed in time, so callers
    // verify the result before using it.
    StatusFilterMenu *open(const StatusFilter &filter, bool lost, QPoint at = {100, 100},
                           QSize size = {1200, 800})
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(size);
        m_window->show();
        if (!QTest::qWaitForWindowExposed(m_window.get()))
            return nullptr;
        m_reports.clear();
        auto *menu = new StatusFilterMenu(
            m_window.get(), m_window->mapToGlobal(at), filter,
            [this](const StatusFilter &f) { m_reports.append(f); }, lost);
        menu->open();
        return menu;
    }

    // Presses the row a third of the way across, as a press on the row itself and one on its
    // chevron have different effects: the chevron opens a panel without changing the filter. A
    // missing row is reported under its name.
    void click(QWidget *panel, const QString &row)
    {
        FilterMenuRow *r = statusMenuRow(panel, row);
        QVERIFY2(r, qPrintable(row));
        QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(r->width() / 3, r->height() / 2));
    }

private slots:
    void cleanup() { m_window.reset(); }

    void columns_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("width");
        QTest::addColumn<QList<int>>("lefts"); // main, sub, items
        QTest::addColumn<QList<int>>("sides"); // sub, items: 0 right, 1 left, 2 over
        // With room, each panel goes to the right of the one before: the sub panel 214 px after
        // the main one (100 + 214 = 314), the items panel 234 px after that (314 + 234 = 548).
        QTest::newRow("room on the right")
            << 100 << 1200 << QList<int>{100, 314, 548} << QList<int>{0, 0};
        // A press at 1100 is too far right, so the main panel moves back to 982. The other two
        // then open leftwards, at 982 - 234 = 748 and 748 - 274 = 474.
        QTest::newRow("near the right edge")
            << 1100 << 1200 << QList<int>{982, 748, 474} << QList<int>{1, 1};
        // The sub panel would start at 400 + 214 = 614 and run past 700, so it goes left to 166.
        // Left of that the items would need 166 - 274, which is negative, so they take the sub
        // panel's own place.
        QTest::newRow("items over the sub panel")
            << 400 << 700 << QList<int>{400, 166, 166} << QList<int>{1, 2};
        // Neither side has room, so both panels lie over what is there. The sub panel keeps the
        // main panel's left of 50, while the wider items panel has to move back to 22 to fit into
        // 300.
        QTest::newRow("too narrow for either side")
            << 50 << 300 << QList<int>{50, 50, 22} << QList<int>{2, 2};
    }

    void columns()
    {
        QFETCH(int, x);
        QFETCH(int, width);
        QFETCH(QList<int>, lefts);
        QFETCH(QList<int>, sides);
        const StatusMenuColumns c = statusMenuColumns(x, width);
        QCOMPARE((QList<int>{c.mainLeft, c.subLeft, c.itemsLeft}), lefts);
        QCOMPARE((QList<int>{int(c.subSide), int(c.itemsSide)}), sides);
        // The top is held 8 px from both edges: 800 - 300 - 8 = 492 at the bottom, and 8 at the
        // top. A panel of 900 in a height of 800 cannot meet both, and then the top margin wins.
        QCOMPARE(statusMenuClampTop(780, 300, 800), 492);
        QCOMPARE(statusMenuClampTop(-20, 300, 800), 8);
        QCOMPARE(statusMenuClampTop(50, 900, 800), 8);
    }

    // The panels and their rows are painted (a shadow effect inside the fading layer left
    // them unpainted while they still took clicks), during the fade and after it.
    void rowsArePainted()
    {
        // Any warning that mentions QPainter fails the test, including those raised while the
        // window is grabbed halfway through the fade.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("QPainter")));
        StatusFilterMenu *menu = open({}, false);
        QVERIFY(menu);
        QTest::qWait(ledger::menuFadeMs / 2);
        m_window->grab();
        QTest::qWait(ledger::menuFadeMs * 2);
        // The helper returns text about the rows it finds unpainted, so an empty string is a pass
        // and anything else becomes the failure message.
        const QString bare =
            unpaintedFilterRows(m_window.get(), menu->mainPanel()->findChildren<FilterMenuRow *>());
        QVERIFY2(bare.isEmpty(), qPrintable(bare));
        click(menu->mainPanel(), QStringLiteral("status_FOLLOW_UP"));
        QVERIFY(menu->subPanel());
        QTest::qWait(ledger::menuFadeMs);
        const QString bareSub =
            unpaintedFilterRows(m_window.get(), menu->subPanel()->findChildren<FilterMenuRow *>());
        QVERIFY2(bareSub.isEmpty(), qPrintable(bareSub));
    }

    void statusRowsAndSubPanelTop()
    {
        StatusFilterMenu *menu = open({}, false);
        QVERIFY(menu);
        QStringList labels;
        for (const LeadFieldOption &r : menu->rows())
            labels << r.label;
        // With the lost flag off, no Lost row is offered.
        QCOMPARE(labels, (QStringList{"All", "New", "Attempted", "Engaged", "Prospect"}));
        QCOMPARE(menu->mainPanel()->geometry().topLeft(), QPoint(100, 100));
        QVERIFY(!menu->subPanel());

        click(menu->mainPanel(), QStringLiteral("status_FOLLOW_UP"));
        QCOMPARE(m_reports.size(), 1);
        QCOMPARE(m_reports.last().statuses, QStringList{"FOLLOW_UP"});
        QVERIFY(m_reports.last().subs.isEmpty());
        QVERIFY(menu->subPanel());
        QCOMPARE(menu->subPanel()->x(), 314);
        // The sub panel starts level with the row that opened it. Prospect is the fifth row, so
        // four rows of 44 px lie above it and the top is 100 + 176 = 276.
        QCOMPARE(menu->subPanel()->y(), 100 + 4 * 44);
        // No sub-choices are stored for a status picked whole, and its "all" row shows that as
        // ticked.
        QCOMPARE(statusMenuRow(menu->subPanel(), QStringLiteral("subAll"))->tick(),
                 FilterMenuRow::Tick::On);
    }

    void narrowingFromTheSubPanel()
    {
        // Starts from a status that is already narrowed to one sub-choice, which the main panel
        // shows with a partial tick.
        StatusFilter start;
        start.statuses = {QStringLiteral("LOST")};
        start.subs = {{QStringLiteral("LOST"), {QStringLiteral("_NONE")}}};
        StatusFilterMenu *menu = open(start, true);
        QVERIFY(menu);
        // A narrowed status row only opens its sub panel.
        QCOMPARE(statusMenuRow(menu->mainPanel(), QStringLiteral("status_LOST"))->tick(),
                 FilterMenuRow::Tick::Some);
        click(menu->mainPanel(), QStringLiteral("status_LOST"));
        QVERIFY(m_reports.isEmpty());
        QCOMPARE(menu->openStatus(), std::optional<QString>(QStringLiteral("LOST")));

        // Unpicking the last sub-choice removes the status.
        click(menu->subPanel(), QStringLiteral("sub__NONE"));
        QVERIFY(m_reports.last().statuses.isEmpty());
        QVERIFY(m_reports.last().subs.isEmpty());

        // A number fault narrows the status again; "All Lost" then picks it whole.
        click(menu->subPanel(), QStringLiteral("sub_CALL:INVALID_NUMBER"));
        QCOMPARE(m_reports.last().label(), QStringLiteral("Lost · Invalid Number"));
        click(menu->subPanel(), QStringLiteral("subAll"));
        QCOMPARE(m_reports.last().statuses, QStringList{"LOST"});
        QVERIFY(m_reports.last().subs.isEmpty());
    }

    void productsAndItems()
    {
        StatusFilterMenu *menu = open({}, true);
        QVERIFY(menu);
        // Emits the chevron's signal directly instead of aiming a press at it.
        statusMenuRow(menu->mainPanel(), QStringLiteral("status_INTERESTED"))->chevronClicked();
        QVERIFY(menu->subPanel());
        QVERIFY(m_reports.isEmpty()); // the chevron only opens

        // An unpicked product toggles whole and opens its items.
        click(menu->subPanel(), QStringLiteral("sub_IEPF"));
        QCOMPARE(m_reports.last().subs.value("INTERESTED"), QStringList{"IEPF"});
        QVERIFY(menu->itemsPanel());
        QCOMPARE(menu->itemsPanel()->x(), 314 + 234);
        // Below the sub panel's top: "All", a divider, the first product row.
        QCOMPARE(menu->itemsPanel()->y() - menu->subPanel()->y(), 32 + 9 + 32);

        // Unpicking one item of the whole product leaves the others picked.
        click(menu->itemsPanel(), QStringLiteral("item_IEPF/QUOTE_SHARED"));
        QStringList picked = m_reports.last().subs.value("INTERESTED");
        // The product has six items. Taking one out replaces the single code IEPF with the five
        // remaining item codes, and the product row shows that number as its count.
        QCOMPARE(picked.size(), 5);
        QVERIFY(!picked.contains("IEPF/QUOTE_SHARED"));
        QCOMPARE(statusMenuRow(menu->subPanel(), QStringLiteral("sub_IEPF"))->tick(),
                 FilterMenuRow::Tick::Some);
        QCOMPARE(statusMenuRow(menu->subPanel(), QStringLiteral("sub_IEPF"))->count(),
                 QStringLiteral("5"));

        // A partly picked product opens without toggling.
        const int reports = int(m_reports.size());
        click(menu->subPanel(), QStringLiteral("sub_IEPF"));
        QCOMPARE(m_reports.size(), reports);

        // Picking the last item back turns into the whole product.
        click(menu->itemsPanel(), QStringLiteral("item_IEPF/QUOTE_SHARED"));
        QCOMPARE(m_reports.last().subs.value("INTERESTED"), QStringList{"IEPF"});
        QCOMPARE(
            statusMenuRow(menu->itemsPanel(), QStringLiteral("item_IEPF/QUOTE_SHARED"))->tick(),
            FilterMenuRow::Tick::On);

        // WEALTH has no items: no chevron, it toggles and closes the items panel.
        FilterMenuRow *wealth = statusMenuRow(menu->subPanel(), QStringLiteral("sub_WEALTH"));
        QVERIFY(!wealth->hasChevron());
        click(menu->subPanel(), QStringLiteral("sub_WEALTH"));
        // Products add up within the status: WEALTH joins IEPF, and neither replaces the other.
        QCOMPARE(m_reports.last().subs.value("INTERESTED"), (QStringList{"IEPF", "WEALTH"}));
        QVERIFY(!menu->itemsPanel());
    }

    void hoverSwitchesAfterADelay()
    {
        StatusFilterMenu *menu = open({}, true);
        QVERIFY(menu);
        statusMenuEnter(statusMenuRow(menu->mainPanel(), QStringLiteral("status_NOT_CONNECTED")));
        QVERIFY(!menu->subPanel()); // not at once
        // The panel opens from the event loop after the hover delay, so the check polls instead of
        // waiting a fixed time.
        QTRY_VERIFY(menu->subPanel());
        QCOMPARE(menu->openStatus(), std::optional<QString>(QStringLiteral("NOT_CONNECTED")));

        // Passing over New on the way into the open panel changes nothing.
        statusMenuEnter(statusMenuRow(menu->mainPanel(), QStringLiteral("status_NEW")));
        statusMenuEnter(menu->subPanel());
        QCoreApplication::processEvents();
        QVERIFY(menu->subPanel());
        // Resting on New closes it.
        statusMenuEnter(statusMenuRow(menu->mainPanel(), QStringLiteral("status_NEW")));
        QTRY_VERIFY(!menu->subPanel());
        QVERIFY(m_reports.isEmpty());
    }

    void laidOverOnANarrowScreen()
    {
        // The window is 300 px wide, as in the last columns() case, so the sub panel has to cover
        // the main one.
        StatusFilterMenu *menu = open({}, true, {50, 60}, {300, 700});
        QVERIFY(menu);
        click(menu->mainPanel(), QStringLiteral("status_FOLLOW_UP"));
        QVERIFY(menu->subPanel());
        // Over the main panel, from its top, with a back row.
        QCOMPARE(menu->subPanel()->geometry().topLeft(), QPoint(50, 60));
        FilterMenuRow *back =
            menu->subPanel()->findChild<FilterMenuRow *>(QStringLiteral("backRow"));
        QVERIFY(back);
        QCOMPARE(back->label(), QStringLiteral("PROSPECT"));
        QTest::mouseClick(back, Qt::LeftButton);
        QVERIFY(!menu->subPanel());
    }

    void pressBesideCloses()
    {
        StatusFilterMenu *menu = open({}, true);
        QVERIFY(menu);
        // The guard turns null if the menu deletes itself on closing, so the check below accepts
        // either a deleted or a hidden menu without touching a dangling pointer.
        QPointer<StatusFilterMenu> guard(menu);
        QTest::mouseClick(menu, Qt::LeftButton, {}, QPoint(900, 700));
        QTRY_VERIFY(!guard || !guard->isVisible());
    }
};

// The moc output is included after the class because a Q_OBJECT class defined in a source file
// needs its generated code in the same translation unit.
NORVANE_TEST(TstStatusFilterMenu)
#include "tst_status_filter_menu.moc"
