/*
 * Checks the stock widgets one at a time, without a backend session. Each test builds its own
 * widget from inline JSON or options and reads the result back from child widgets found by object
 * name, from the widget's accessors or from signal spies. Tests that depend on layout show the
 * widget and wait until it is exposed, then let the event loop run after a resize before they look
 * again. The object names, the pixel widths and the exact label texts are therefore a contract
 * between the widgets and these tests.
 */
#include "support/norvane_test.h"

#include "core/widgets/route_gate.h"

#include "features/stock/models/stock_models.h"
#include "features/stock/stock_theme.h"
#include "features/stock/widgets/stock_detail_panel.h"
#include "features/stock/widgets/stock_filter_bar.h"
#include "features/stock/widgets/stock_table.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

QString widgetsLabel(QWidget *root, const char *name)
{
    // The search covers the whole subtree and gives one match, so callers pass a tile or metric as
    // root where a name repeats. A missing label yields a marker text, which fails the comparison
    // readably instead of dereferencing null; root itself must not be null.
    auto *label = root->findChild<QLabel *>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<missing>");
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot with the same name before it.
class TstStockWidgets : public QObject
{
    Q_OBJECT

private slots:
    void panelFigures_data()
    {
        QTest::addColumn<int>("available");
        QTest::addColumn<bool>("manager");
        QTest::addColumn<QString>("figure");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("tone");
        QTest::addColumn<bool>("assign");
        // A manager sees available over batch quantity, others the available number alone. The
        // tones come from StockTheme itself, so these rows check that the panel uses the theme's
        // choice for 0, 19 and 20, not which colours those are.
        QTest::newRow("sold out") << 0 << true << "0/100"
                                  << "Available / Total Stock"
                                  << StockTheme::availabilityTone(0).name() << false;
        QTest::newRow("amber") << 19 << false << "19"
                               << "Available Stock" << StockTheme::availabilityTone(19).name()
                               << true;
        QTest::newRow("green") << 20 << false << "20"
                               << "Available Stock" << StockTheme::availabilityTone(20).name()
                               << true;
    }
    void panelFigures()
    {
        QFETCH(int, available);
        QFETCH(bool, manager);
        const StockBatch batch(QJsonObject{{"batch_qty", 100},
                                           {"qty_available_for_sale", available},
                                           {"allocated_qty", 30},
                                           {"sold_qty", 12},
                                           {"usage_percent", 150},
                                           {"landing_rate", 120},
                                           {"cost_to_brevanta", 99.75},
                                           {"deal_code", ""}});
        StockDetailPanel panel(batch, manager);
        QTEST(widgetsLabel(&panel, "panelAvailableFigure"), "figure");
        QTEST(widgetsLabel(&panel, "panelAvailableCaption"), "caption");
        QTEST(panel.findChild<QLabel *>("panelAvailableFigure")->property("tone").toString(),
              "tone");
        QTEST(panel.findChild<QPushButton *>("panelAssign")->isEnabled(), "assign");
        // Selling stays enabled in each row, even with 0 available, whereas assigning is off in
        // the sold out row.
        QVERIFY(panel.findChild<QPushButton *>("panelSell")->isEnabled());
        // The label keeps the raw percentage while the bar stops at full: 150 reads as 150.00% but
        // fills 1.0, not 1.5.
        QCOMPARE(widgetsLabel(&panel, "panelUsage"), QStringLiteral("150.00%"));
        QCOMPARE(panel.findChild<StockProgressBar *>("panelUsageBar")->fill(), 1.0);
        // The lookup starts at the third metric because metricLabel is not unique in the panel.
        // The role decides which quantity that place is for.
        const auto third = panel.findChild<QWidget *>("panelThird");
        QCOMPARE(widgetsLabel(third, "metricLabel"),
                 manager ? QStringLiteral("Allocated") : QStringLiteral("Sold"));
        // A whole rate keeps one decimal and a fractional one keeps both of its digits, so 120
        // becomes 120.0 and 99.75 stays as it is.
        QCOMPARE(widgetsLabel(panel.findChild<QWidget *>("panelLanding"), "metricValue"),
                 QStringLiteral("₹120.0"));
        QCOMPARE(widgetsLabel(panel.findChild<QWidget *>("panelCost"), "metricValue"),
                 QStringLiteral("₹99.75"));
        QVERIFY(!panel.findChild<QWidget *>("panelCopyDeal")); // blank deal code
        // The batch has no users key at all, which must count as an empty list.
        QCOMPARE(widgetsLabel(&panel, "panelUsersHeading"), QStringLiteral("Assigned Users (0)"));
        QCOMPARE(widgetsLabel(&panel, "panelNoUsers"), QStringLiteral("No assigned users"));
    }

    void panelUserTiles()
    {
        // The figures disagree on purpose within each user: 40 assigned less 10 sold would leave
        // 30, yet current_stock is 0, and 10 less 12 would be negative, yet current_stock is 3.
        // The button checks below thus show that the actions follow current_stock and not the
        // subtraction.
        const QJsonArray users{QJsonObject{{"user_name", ""},
                                           {"assigned_qty", 40},
                                           {"sold_qty", 10},
                                           {"current_stock", 0},
                                           {"rate", 12}},
                               QJsonObject{{"user_name", "ravi"},
                                           {"assigned_qty", 10},
                                           {"sold_qty", 12},
                                           {"current_stock", 3},
                                           {"allocated_on", "2024-03-31T20:00:00Z"}}};
        StockDetailPanel panel(StockBatch(QJsonObject{{"users", users}, {"deal_code", "D-1"}}),
                               true);
        const auto tiles = panel.findChildren<QWidget *>("panelUserTile");
        QCOMPARE(tiles.size(), 2);
        // An empty user name still gets a badge letter, U, and a lower-case name is shown by its
        // capital.
        QCOMPARE(widgetsLabel(tiles.at(0), "userBadge"), QStringLiteral("U"));
        // Progress is sold over assigned: 10 of 40 gives 25.00%. For the second user 12 of 10
        // gives 120.00%, and as in the usage bar only the fill is capped.
        QCOMPARE(widgetsLabel(tiles.at(0), "userProgress"), QStringLiteral("25.00%"));
        QVERIFY(!tiles.at(0)->findChild<QPushButton *>("userTransfer")->isEnabled());
        QVERIFY(!tiles.at(0)->findChild<QPushButton *>("userReturn")->isEnabled());
        QCOMPARE(widgetsLabel(tiles.at(1), "userBadge"), QStringLiteral("R"));
        QCOMPARE(widgetsLabel(tiles.at(1), "userProgress"), QStringLiteral("120.00%"));
        QCOMPARE(tiles.at(1)->findChild<StockProgressBar *>()->fill(), 1.0);
        QVERIFY(tiles.at(1)->findChild<QPushButton *>("userReturn")->isEnabled());
        // The tiles hold several smallInfo widgets, so the label property picks out the date ones.
        // A missing date shows as a dash. 20:00 UTC on 31 March must appear as 1 April, which
        // needs a conversion to a zone at least four hours ahead of UTC; cutting the date out of
        // the string would give 31-03-2024.
        QStringList dates;
        for (QWidget *info : panel.findChildren<QWidget *>("smallInfo"))
            if (info->property("label") == QStringLiteral("Allocated On"))
                dates << widgetsLabel(info, "smallInfoValue");
        QCOMPARE(dates, (QStringList{"-", "01-04-2024"}));
        // With a deal code present the copy button exists, the counterpart of the blank code in
        // panelFigures().
        QVERIFY(panel.findChild<QWidget *>("panelCopyDeal"));
    }

    // A header action whose screen is not in this build is disabled and says why.
    void headerActionWithoutItsRouteIsDisabled()
    {
        StockDashboardHeader header;
        // Both actions leave their third field empty and only the first names a route, so it is
        // the unknown route that disables a button, not the empty field.
        header.setActions({{QStringLiteral("people"),
                            QStringLiteral("My Allocations"),
                            {},
                            QStringLiteral("/nowhere")},
                           {QStringLiteral("assessment"), QStringLiteral("Local"), {}}});
        header.resize(1200, 60);
        // Looked up by the common base class, because the header uses a QToolButton or a
        // QPushButton for an action depending on its width.
        const QList<QAbstractButton *> buttons =
            header.findChildren<QAbstractButton *>("stockHeaderAction");
        QCOMPARE(buttons.size(), 2);
        QVERIFY(!buttons.at(0)->isEnabled());
        QCOMPARE(buttons.at(0)->toolTip(), route_gate::defaultReason());
        QVERIFY(buttons.at(1)->isEnabled());
    }

    void barAndHeaderFollowTheirWidth()
    {
        StockFilterBar bar;
        // 981 is the narrowest width that keeps the controls in the search row; at 980 they must
        // leave it.
        bar.resize(981, 100);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QVERIFY(bar.controlsInSearchRow());
        bar.resize(980, 100);
        // Runs the event loop once so that pending resize and layout work is done before the
        // check.
        QTest::qWait(0);
        QVERIFY(!bar.controlsInSearchRow());

        StockDashboardHeader header;
        header.setActions({{QStringLiteral("people"), QStringLiteral("My Allocations"), {}}});
        header.resize(699, 60);
        header.show();
        QVERIFY(QTest::qWaitForWindowExposed(&header));
        // When narrow, the action is a tool button that carries its title as a tooltip. After the
        // resize it is a push button with the title as text under the same object name, so it is
        // looked up again by the other type instead of through this pointer.
        auto *action = header.findChild<QToolButton *>("stockHeaderAction");
        QVERIFY(action);
        QCOMPARE(action->toolTip(), QStringLiteral("My Allocations"));
        QVERIFY(!header.findChild<QWidget *>("stockHeaderIcon")->isVisible());
        header.resize(800, 60);
        QTest::qWait(0);
        QVERIFY(header.findChild<QWidget *>("stockHeaderIcon")->isVisible());
        QCOMPARE(header.findChild<QPushButton *>("stockHeaderAction")->text(),
                 QStringLiteral("My Allocations"));
        // The totals use Indian digit grouping, so 100000 reads 1,00,000 and not 100,000.
        header.setValues(100000, 1, 0);
        QCOMPARE(header.totalsText(),
                 QStringLiteral("1,00,000 batches  ·  1 available  ·  0 allocated"));
    }

    // The deal code's copy icon copies the code and does not open the batch.
    void dealCodeCopiesFromItsIcon()
    {
        StockTable table;
        const StockBatch batch(QJsonObject{
            {"batch_id", 7}, {"product", "ORBIT"}, {"deal_code", "D-77"}, {"batch_qty", 100}});
        table.setBatches({batch}, std::nullopt, true, 1);
        table.resize(1600, 400);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        QTableView *view = table.view();
        int column = -1;
        // Finds the column by its text, so the test does not depend on the column order.
        for (int c = 0; c < view->model()->columnCount(); ++c)
            if (view->model()->index(0, c).data().toString() == QLatin1String("D-77"))
                column = c;
        QVERIFY(column >= 0);
        // The clipboard is shared by the whole application; cleared first, it cannot pass the
        // check below with a code left from before.
        QApplication::clipboard()->clear();
        QSignalSpy tapped(&table, &StockTable::batchTapped);
        const QRect cell = view->visualRect(view->model()->index(0, column));
        const int textWidth = QFontMetrics(view->font()).horizontalAdvance(QStringLiteral("D-77"));
        // The icon follows the text, so its place depends on the font. With a text 30 pixels wide
        // the click lands 8 + 30 + 4 + 8 = 50 pixels into the cell, while the later click at 10
        // falls on the text itself.
        const QPoint icon(cell.left() + 8 + textWidth + 4 + 8, cell.center().y());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, icon);
        QTRY_COMPARE(QApplication::clipboard()->text(), QStringLiteral("D-77"));
        // Checked only after the copy has arrived, so the click has been handled by now and a
        // missing signal means something.
        QCOMPARE(tapped.size(), 0);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          QPoint(cell.left() + 10, cell.center().y()));
        // A click on the text of the same cell does open the batch, and just once.
        QTRY_COMPARE(tapped.size(), 1);
    }

    // A code that has room is never cut ("D-77" showed as "D-…"); one squeezed is elided.
    void codeCellShowsAWholeCodeThatFits_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<bool>("bold");
        // Six codes, five sizes and two weights make 60 rows. The codes mix wide and narrow
        // letters, since rounding of text widths differs with the glyphs, and each row name holds
        // all three values to stay unique.
        for (const char *code : {"D-77", "D-1", "BUY-2041", "W", "iiii", "D-77-A"})
            for (int size : {11, 12, 13, 14, 15})
                for (bool bold : {false, true})
                    QTest::addRow("%s %d %s", code, size, bold ? "bold" : "regular")
                        << QString::fromLatin1(code) << size << bold;
    }
    void codeCellShowsAWholeCodeThatFits()
    {
        QFETCH(QString, code);
        QFETCH(int, pixelSize);
        QFETCH(bool, bold);
        QFont font = QApplication::font();
        font.setPixelSize(pixelSize);
        font.setBold(bold);
        QImage device(10, 10, QImage::Format_ARGB32);
        // Runs once without a device and once for an image, because font metrics can differ with
        // the paint device. The casts give the list a single element type.
        for (const QPaintDevice *on : {static_cast<const QPaintDevice *>(nullptr),
                                       static_cast<const QPaintDevice *>(&device)}) {
            QCOMPARE(stock_cells::shownCode(QRect(8, 0, 300, 48), code, font, on), code);
            const QString squeezed = stock_cells::shownCode(QRect(8, 0, 20, 48), code, font, on);
            // What fits in 20 pixels depends on the font, so three results are allowed: the whole
            // code if it is narrow enough, a cut one ending in an ellipsis, or nothing. A code cut
            // without the ellipsis fails.
            QVERIFY(squeezed == code || squeezed.endsWith(QChar(0x2026)) || squeezed.isEmpty());
        }
    }

    // A disabled filter tile is faded by its style, not by an effect.
    void disabledFilterTileHasNoEffect()
    {
        StockFilterTile tile(QStringLiteral("Entity"), QStringLiteral("All entities"));
        tile.setOptions({{QStringLiteral("1"), QStringLiteral("Acme")}});
        tile.setValue(QStringLiteral("1"));
        tile.setEnabled(false);
        // The value changes while the tile is disabled, so the checks cover an update in that
        // state as well as the switch back to enabled.
        tile.setValue(std::nullopt);
        QVERIFY(!tile.graphicsEffect());
        tile.setEnabled(true);
        QVERIFY(!tile.graphicsEffect());
    }

    void userTableIsCompactBelow520()
    {
        StockTable table;
        table.setBatches({}, std::nullopt, false, 3);
        // 519 is the widest compact width and 520 the first full one.
        table.resize(519, 300);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        QVERIFY(table.isCompact());
        table.resize(520, 300);
        QTest::qWait(0);
        QVERIFY(!table.isCompact());
        QCOMPARE(table.footerText(), QStringLiteral("0 batches  ·  of 3"));
        // As shown: the count in bold, the rest of its line in grey with its blanks kept.
        const QString shown = table.findChild<QLabel *>("stockFooterCount")->text();
        // Rich text collapses runs of blanks, so the grey span needs white-space:pre to keep the
        // double spaces around the dot. footerText() above is the plain form of the same line.
        QVERIFY2(shown.startsWith(QStringLiteral("<b>0</b> batches<span style=\"color:")),
                 qPrintable(shown));
        QVERIFY(shown.contains(QStringLiteral("white-space:pre;\">  \u00B7  of 3</span>")));
        QVERIFY(table.findChild<QWidget *>("stockEmptyState")->isVisible());
    }

    // The user table: a 38-high header whose active column is blue with its arrow (after a
    // left-aligned text, before a right-aligned one); as tall as its rows, the footer right
    // under them. The form changes back and forth keep both headers.
    void userTableHeaderAndHeight()
    {
        StockTable table;
        const QList<StockBatch> batches{
            StockBatch(QJsonObject{{"batch_id", 1}, {"product", "ORBIT"}, {"batch_qty", 10}}),
            StockBatch(QJsonObject{{"batch_id", 2}, {"product", "INDUS"}, {"batch_qty", 30}})};
        // Starts in the other form and switches, so the user header is checked after a change of
        // form and not just on a fresh table.
        table.setBatches(batches, std::nullopt, true, 2);
        table.setBatches(batches, std::nullopt, false, 2);
        table.resize(1000, 700);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        QHeaderView *header = table.view()->horizontalHeader();
        QCOMPARE(header->objectName(), QStringLiteral("stockUserHeader"));
        QCOMPARE(header->height(), 38);
        QWidget *footer = table.findChild<QWidget *>("stockTableFooter");
        // The footer must start above 38 + 2 * 48 + 20 = 154 in a table 700 high, so the view has
        // to shrink to its two rows instead of filling the height. It is retried because the
        // layout may settle after the window is exposed.
        QTRY_VERIFY(footer->geometry().top() < 38 + 2 * 48 + 20);
        QVERIFY(footer->geometry().top() >= table.view()->geometry().bottom());

        // Where blue shows in a header section: its text and arrow.
        const auto blueSpan = [&](int section) {
            // Returns the first and last blue x relative to the section's left edge, or -1 for
            // both when none is found. Section positions are used directly as image pixels, which
            // holds at a device pixel ratio of 1.
            const QImage shot = header->grab().toImage();
            const int left = header->sectionViewportPosition(section);
            int first = -1, last = -1;
            for (int x = left; x < left + header->sectionSize(section); ++x)
                for (int y = 0; y < shot.height(); ++y) {
                    const QColor c = shot.pixelColor(x, y);
                    // Low red is needed as well as high blue, since white and light grey are also
                    // high in blue.
                    if (c.blue() > 180 && c.red() < 120) {
                        first = first < 0 ? x : first;
                        last = x;
                    }
                }
            return first < 0 ? std::pair{-1, -1} : std::pair{first - left, last - left};
        };
        const auto &cols = table.model()->columns();
        const int product = 0;
        const int stock = int(cols.size()) - 1;
        // The sort field is optional and dereferenced unchecked, so the first, second and last
        // columns must be sortable for this test.
        table.model()->sortBy(*cols.at(product).sort);
        header->viewport()->repaint();
        const auto [productFrom, productTo] = blueSpan(product);
        QVERIFY(productFrom >= 0 && productFrom < 40); // at the left, text then arrow
        QCOMPARE(blueSpan(stock).first, -1);           // not the active column: no blue
        table.model()->sortBy(*cols.at(stock).sort);
        header->viewport()->repaint();
        const auto [stockFrom, stockTo] = blueSpan(stock);
        QVERIFY(stockTo > header->sectionSize(stock) - 40); // at the right, arrow then text
        QCOMPARE(blueSpan(product).first, -1);

        // A tap on a header sorts by its column.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(1) + 10, header->height() / 2));
        QVERIFY(table.model()->sortField() == *cols.at(1).sort);

        // The form decides which header the view has, so it is asked for again from here on and
        // the pointer taken above is no longer used. QTableView deletes a replaced header that is
        // still its child, so switching there and back shows that both survive.
        table.setBatches(batches, std::nullopt, true, 2);
        QCOMPARE(table.view()->horizontalHeader()->objectName(), QStringLiteral("resizableHeaderRow"));
        table.setBatches(batches, std::nullopt, false, 2);
        table.setBatches(batches, std::nullopt, true, 2);
        QVERIFY(table.view()->horizontalHeader()->isVisible());
    }

    void searchClearButtonShowsWithText()
    {
        StockFilterBar bar;
        bar.setState(true, QStringLiteral("all"), std::nullopt, {}, false);
        QSignalSpy changed(&bar, &StockFilterBar::searchChanged);
        auto *clear = bar.findChild<QToolButton *>("stockClearSearch");
        // The bar is never shown, so isVisible() would be false throughout; isHidden() reports the
        // button's own state.
        QVERIFY(clear->isHidden());
        bar.searchField()->setText(QStringLiteral("orb"));
        QVERIFY(!clear->isHidden());
        clear->click();
        QVERIFY(clear->isHidden());
        // Looks at the last signal and not at a count: clearing must announce an empty search,
        // however many signals came before.
        QCOMPARE(changed.last().first().toString(), QString());
    }
};
// The class is declared in a .cpp file, so its moc output has to be included below it.
NORVANE_TEST(TstStockWidgets)

#include "tst_stock_widgets.moc"
