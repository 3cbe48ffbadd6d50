/*
 * Exercises the asset register page, the sheet that routes a returned asset, and the delegate that
 * paints the cards. Page tests register answers on a fake backend, open a window and push the
 * page, then check the visible widgets, the model's rows and the requests that were sent. The
 * cards are painted and not built from widgets, so clicks on them are aimed with the delegate's
 * own geometry. A few tests use the model or the delegate alone, comparing images or computed
 * heights. The window fixture and the replaceable clock outlive a test, and both are put back
 * after each one.
 */
#include "assets/asset_test_support.h"
#include "support/app_look.h"
#include "support/newest_load.h"
#include "support/norvane_test.h"

#include "core/async.h"
#include "core/utils/date_utils.h"
#include "core/widgets/asset_filter_bar.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/sheet_host.h"
#include "features/assets/models/asset_list_model.h"
#include "features/assets/widgets/asset_card_delegate.h"
#include "features/assets/widgets/asset_controls.h"
#include "features/assets/widgets/asset_route_sheet.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_ui.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTimeZone>

using namespace norvane::test;
using asset_test::api;
using asset_test::asset;

namespace {

// Clicks the "Where does it go?" button of the card in row.
void clickRoute(AssetListScreen *screen, int row)
{
    // The button is painted by the delegate, so there is no widget to find. Its place is derived
    // step by step, from the item's rectangle to the card inside it to the button inside the card.
    // The place is computed even if no button is drawn there, which lets a test prove that such a
    // click does nothing.
    QListView *list = screen->listView();
    const QRect item = list->visualRect(screen->model()->index(row));
    const QRect button = AssetCardDelegate::routeButtonRect(AssetCardDelegate::cardRect(item));
    // Item rectangles are in viewport coordinates, so the click has to go to the viewport and not
    // to the list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, button.center());
}

// Waits for the routing sheet, which opens some turns of the event loop after the click. If the
// wait runs out, the result is what the last lookup found, and null when no sheet was created.
QWidget *routeSheet(QWidget *root)
{
    QWidget *sheet = nullptr;
    waitUntil([&] {
        sheet = root->findChild<QWidget *>(QStringLiteral("assetRouteSheet"));
        return sheet && sheet->isVisible();
    });
    return sheet;
}

} // namespace

class TstAssetRegister : public QObject
{
    Q_OBJECT
private slots:
    // The clock is global to the process. Resetting it here also covers a test that failed before
    // its own reset, which would otherwise leave later tests in the year 2099.
    void cleanup()
    {
        m_fx.close();
        date_utils::setClockForTesting({});
    }

    // Follows a two-asset register through its figures, the banner, the chips and the search. The
    // retired asset's 50,000 is left out of the value in service, so just the returned asset's
    // 1,000 remains.
    void figuresBannerAndFilters()
    {
        auto backend = asset_test::backendWith({asset_test::kEdit});
        backend->on("GET", api("/assets/"),
                    FakeBackend::json(200, QJsonArray{asset(1, "RETURNED", {{"asset_value", 1000}}),
                                                      asset(2, "RETIRED", {{"asset_value", 50000},
                                                                           {"category", "OTHER"}})}));
        QVERIFY(asset_test::openWindow(m_fx));
        auto *screen = m_fx.push<AssetListScreen>(asset_routes::list());
        QVERIFY(screen);
        QCOMPARE(screen->figureTexts(),
                 (QStringList{"2 assets", "0 assigned", "0 in stock", "1 to route", "₹1,000 in service"}));
        QVERIFY(waitForText(screen, QStringLiteral("1 returned asset is waiting to be routed")));
        QVERIFY(screen->scaffold()->statStrip() && screen->scaffold()->statStrip()->isVisible());
        // The register is fetched whole, without a query. Chips and search then narrow it on the
        // page, which is why the steps below need no further answers.
        QCOMPARE(backend->requests("GET", api("/assets/")).first().query.isEmpty(), true);

        // "Review them" picks the Returned chip, which hides the banner. The filter bar and its
        // chips stay; the selection passes to the Returned chip over 150 ms.
        auto *bar = screen->findChild<AssetFilterBar *>(QStringLiteral("assetFilters"));
        // The chip's address is remembered so that a later check can tell the same button from a
        // rebuilt one. A rebuilt chip would have no earlier look to fade from.
        QAbstractButton *returnedChip = bar->chip(QStringLiteral("RETURNED"));
        click(screen, QStringLiteral("assetReviewReturned"));
        QCOMPARE(screen->statusFilter(), QStringLiteral("RETURNED"));
        QCOMPARE(screen->findChild<AssetFilterBar *>(QStringLiteral("assetFilters")), bar);
        QCOMPARE(bar->chip(QStringLiteral("RETURNED")), returnedChip);
        QVERIFY(returnedChip->isChecked());
        // Read straight after the click, while the change is still running; an instant switch
        // would already read 1.0.
        QVERIFY(bar->look(QStringLiteral("RETURNED")) < 1.0);
        QTRY_COMPARE(bar->look(QStringLiteral("RETURNED")), 1.0);
        QCOMPARE(bar->look(QStringLiteral("ALL")), 0.0);
        QVERIFY(waitUntil([&] { return !showsText(screen, QStringLiteral("1 returned asset is waiting")); }));
        QCOMPARE(screen->model()->rowCount(), 1);

        // The chips carry counts over the whole register; "other" finds the category label.
        click(screen, QStringLiteral("assetFilter_ALL"));
        QVERIFY(waitUntil([&] { return screen->statusFilter() == u"ALL"; }));
        // The word appears in no status here; it matches the second asset through the label of its
        // category, OTHER.
        screen->setSearch(QStringLiteral("other"));
        QCOMPARE(screen->model()->rowCount(), 1);
        QCOMPARE(screen->model()->record(0).value("id").toInt(), 2);

        // No match under a status names it.
        screen->setStatusFilter(QStringLiteral("IN_STOCK"));
        // Search and status are combined, and the message names both, so the user can see which of
        // them emptied the list.
        QVERIFY(waitForText(screen, QStringLiteral("No asset matches “other” under In Stock.")));
        // One press clears the search as well as the status: two rows come back, and the status
        // reads ALL.
        click(screen, QStringLiteral("assetShowEverything"));
        QVERIFY(waitUntil([&] { return screen->model()->rowCount() == 2; }));
        QCOMPARE(screen->statusFilter(), QStringLiteral("ALL"));
    }

    void addButtonStandsWholeInThePage_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1280x720") << QSize(1280, 720);
        QTest::newRow("1600x1000") << QSize(1600, 1000);
    }
    // "Add asset" floats whole inside the page, clear of its bottom edge.
    void addButtonStandsWholeInThePage()
    {
        QFETCH(QSize, size);
        auto backend = asset_test::backendWith({asset_test::kEdit});
        QJsonArray rows;
        // Eleven assets fill the page with cards, and the third, being returned, also brings up
        // the banner. The button is thus tested on a crowded page.
        for (int i = 1; i <= 11; ++i)
            rows.append(asset(i, i == 3 ? "RETURNED" : "IN_STOCK"));
        backend->on("GET", api("/assets/"), FakeBackend::json(200, rows));
        QVERIFY(asset_test::openWindow(m_fx, size));
        auto *screen = m_fx.push<AssetListScreen>(asset_routes::list());
        QVERIFY(screen);
        QVERIFY(waitForText(screen, QStringLiteral("1 returned asset is waiting to be routed")));
        auto *add = screen->findChild<QPushButton *>(QStringLiteral("assetAdd"));
        QVERIFY(add);
        QTRY_VERIFY(add->isVisible());
        QWidget *top = add->window();
        // The position is mapped to the top-level window, because a button can lie inside its
        // parent and still be cut off further out.
        const QRect inWindow(add->mapTo(top, QPoint()), add->size());
        QVERIFY2(
            top->rect().contains(inWindow),
            qPrintable(QDebug::toString(inWindow) + " outside " + QDebug::toString(top->rect())));
        // Keeps about 16 pixels free under the button: in a window 720 high its bottom row may be
        // at 704 at most.
        QVERIFY(inWindow.bottom() <= top->height() - 16);
    }

    // Every status chip shows whole, with no sideways scroll bar: beside the search when they
    // all fit there, on a line of their own under it otherwise.
    void chipsShowWholeAtEveryWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("oneLine");
        // At 1100 and 1280 the chips need their own line; at 1600 they fit next to the search.
        QTest::newRow("1100") << 1100 << false;
        QTest::newRow("1280") << 1280 << false;
        QTest::newRow("1600") << 1600 << true;
    }
    void chipsShowWholeAtEveryWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, oneLine);
        // Has to be in force before the window is built, since the chips are measured with the
        // font they get then.
        const AppLookScope look; // the chips' widths come from the app's font
        auto backend = asset_test::backendWith({asset_test::kEdit});
        QJsonArray rows;
        // Covers seven different statuses, so each of their chips carries a count and has its full
        // width. RETURNED appears once, which is what the banner's singular wording below depends
        // on.
        const QStringList statuses{"IN_STOCK", "IN_STOCK", "IN_STOCK", "ASSIGNED",
                                   "ASSIGNED", "ASSIGNED", "RETURNED", "UNDER_REPAIR",
                                   "REPAIRED", "RETIRED",  "LOST"};
        for (int i = 0; i < statuses.size(); ++i)
            rows.append(asset(i + 1, statuses.at(i)));
        backend->on("GET", api("/assets/"), FakeBackend::json(200, rows));
        QVERIFY(asset_test::openWindow(m_fx, QSize(width, 720)));
        auto *screen = m_fx.push<AssetListScreen>(asset_routes::list());
        QVERIFY(screen);
        QVERIFY(waitForText(screen, QStringLiteral("1 returned asset is waiting to be routed")));
        auto *toolbar = screen->findChild<QWidget *>(QStringLiteral("assetToolbar"));
        auto *search = screen->findChild<QWidget *>(QStringLiteral("assetSearch"));
        auto *bar = screen->findChild<AssetFilterBar *>(QStringLiteral("assetFilters"));
        QVERIFY(toolbar && search && bar);
        QTRY_VERIFY(bar->isVisible());
        // Gives the toolbar time to settle on one line or two before positions are read.
        QTest::qWait(50);
        auto *scroll = bar->findChild<QScrollArea *>();
        QVERIFY(scroll);
        QVERIFY(!scroll->horizontalScrollBar()->isVisible());
        const int searchY = search->mapTo(toolbar, QPoint()).y();
        // The repeated codes simply check the same chip again.
        for (const QString &code : QStringList{"ALL"} + statuses) {
            QAbstractButton *chip = bar->chip(code);
            QVERIFY2(chip && chip->isVisible(), qPrintable(code));
            // A chip scrolled partly out of view still reports itself visible, so its rectangle is
            // compared with the scroll area's viewport.
            const QRect inViewport(chip->mapTo(scroll->viewport(), QPoint()), chip->size());
            QVERIFY2(scroll->viewport()->rect().contains(inViewport), qPrintable(code));
            const QRect inToolbar(chip->mapTo(toolbar, QPoint()), chip->size());
            QVERIFY2(toolbar->rect().contains(inToolbar), qPrintable(code));
            // Two vertical spans overlap when each begins before the other ends. With a search box
            // from 8 to 44, a chip from 12 to 40 is beside it and one from 52 to 80 is under it.
            const bool besideSearch =
                inToolbar.top() < searchY + search->height() && inToolbar.bottom() > searchY;
            QCOMPARE(besideSearch, oneLine);
        }
    }

    // A card drawn once is kept as a picture, but never outlives what it shows: a reload, the
    // pointer over it or the routing right draws it afresh.
    void keptCardPicturesFollowTheRecord()
    {
        // Works without a window: the delegate paints into images, and whole images are compared
        // pixel by pixel.
        AssetListModel model;
        AssetCardDelegate d;
        d.cellWidth = 420;
        // Paints the first card at the size the delegate asks for, so a change in height shows up
        // as a change in image size.
        const auto draw = [&](bool hovered) {
            QStyleOptionViewItem option;
            option.font = QFont();
            const QModelIndex index = model.index(0);
            option.rect = QRect(QPoint(0, 0), d.sizeHint(option, index));
            if (hovered)
                option.state |= QStyle::State_MouseOver;
            QImage image(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
            // A new QImage holds whatever was in memory. Without the fill, two drawings of the
            // same card could differ in the pixels the card leaves uncovered.
            image.fill(Qt::white);
            QPainter p(&image);
            d.paint(&p, option, index);
            return image;
        };
        model.setAssets({asset(1, "RETURNED", {{"name", "ThinkPad"}})});
        const QImage first = draw(false);
        // Drawing again with nothing changed must give the identical picture, whether it was
        // painted or taken from the kept one.
        QCOMPARE(draw(false), first);
        QVERIFY(draw(true) != first);
        d.canRoute = true;
        const QImage routable = draw(false);
        // The routing right adds the button to a returned card and so makes it taller. A picture
        // kept from before would have the wrong size as well as the wrong content.
        QVERIFY(routable.height() > first.height());
        d.canRoute = false;
        // Taking the right away again must bring back the first look, not the picture with the
        // button.
        QCOMPARE(draw(false), first);
        // The new record has the same id and status and differs in the name. A picture looked up
        // by id alone would still say the old name.
        model.setAssets({asset(1, "RETURNED", {{"name", "Latitude"}})});
        const QImage renamed = draw(false);
        // Equal sizes are checked first, as images of different size are unequal anyway and the
        // next check would then prove nothing about the text.
        QCOMPARE(renamed.size(), first.size());
        QVERIFY(renamed != first);
    }

    // A card reads today and now from the test clock in India time, whatever the machine's zone.
    void cardsTellTheIndiaDay()
    {
        // Puts the machine in a zone where it is still the day before, so code that used local
        // time would give a different answer.
        const norvane::test::MachineZone zone("America/New_York");
        // 04:00 UTC on 10 March 2099 is 09:30 on 10 March in India, still 9 March in New York.
        date_utils::setClockForTesting(
            [] { return QDateTime(QDate(2099, 3, 10), QTime(4, 0), QTimeZone::utc()); });
        QTest::qWait(1100); // the cards read the clock at most once a second
        AssetCardDelegate d;
        // Both dates sit on the edge. In India the return day, 9 March, has passed and the
        // warranty date, 10 March, has arrived. Read in New York, the repair would be due today
        // and the warranty would still have a day to go.
        const auto g = d.geometry(
            asset(1, "UNDER_REPAIR",
                  {{"repair_expected_return", "2099-03-09"}, {"warranty_expiry", "2099-03-10"}}),
            420, QFont());
        QVERIFY(g.detail.join(' ').contains(QStringLiteral("Was due back 9 Mar 2099")));
        QStringList chips;
        for (const auto &c : g.chips)
            chips << c.text;
        QVERIFY(chips.contains(QStringLiteral("Warranty over")));
        date_utils::setClockForTesting({});
        QTest::qWait(1100); // the next cards read the system clock again
    }

    // Checks the height arithmetic of a card part by part, with the delegate alone. The list gives
    // a row the height computed here, so a wrong sum would clip content or leave a gap.
    void cardsAreAsTallAsWhatTheyShow()
    {
        AssetCardDelegate d;
        d.canRoute = true;
        const QFont font;
        const int w = 420;
        // The delegate is captured by reference, so a change of canRoute between calls counts for
        // the next height.
        const auto height = [&](const QJsonObject &a) { return d.geometry(a, w, font).height; };
        const QJsonObject plain = asset(1, "IN_STOCK");
        const int base = height(plain);
        // a returned card carries the button; without the right it does not
        QVERIFY(height(asset(2, "RETURNED")) > base + 34);
        // Without the right the extra height must stay under the 34 that the button alone exceeds.
        d.canRoute = false;
        QCOMPARE(height(asset(2, "RETURNED")), height(asset(2, "RETURNED", {{"status", "RETURNED"}})));
        QVERIFY(height(asset(2, "RETURNED")) < base + 34);
        d.canRoute = true;
        // a long name takes a second line, never a third
        const QString longName = QStringLiteral("Ergonomic height adjustable standing desk with memory presets and cable tray");
        const auto named = d.geometry(asset(3, "IN_STOCK", {{"name", longName}}), w, font);
        QCOMPARE(named.name.size(), 2);
        // Text that does not fit in two lines is cut with an ellipsis at the end of the second.
        QVERIFY(named.name.at(1).endsWith(QChar(0x2026)));
        QVERIFY(named.height > base);
        // chips add rows as they wrap
        const QJsonObject oneChip = asset(4, "IN_STOCK", {{"serial_number", "SN1"}});
        // These five details are too wide together for one row of chips at 420.
        const QJsonObject manyChips = asset(5, "IN_STOCK", {{"serial_number", "SN-0000-1111-2222-3333"},
                                                             {"brand_model", "Contoso UltraBook Pro 14 Gen 9"},
                                                             {"asset_value", 145000},
                                                             {"condition", "DAMAGED"},
                                                             {"warranty_expiry", "2099-01-01"}});
        const auto one = d.geometry(oneChip, w, font);
        const auto many = d.geometry(manyChips, w, font);
        QCOMPARE(one.chipRows, 1);
        QVERIFY(many.chipRows >= 2);
        // Each further row costs 29: 22 for the chips and 7 for the gap above them. Three rows are
        // therefore 58 taller than one.
        QCOMPARE(many.height - one.height, (many.chipRows - 1) * (22 + 7));
        // The first row costs 32 instead, since it stands 10 below what comes before it.
        QCOMPARE(height(plain) + 10 + 22, one.height); // the first row of chips
        // a two-line where-it-is detail makes the box taller
        const auto twoDetail = d.geometry(asset(6, "RETURNED", {{"return_date", "2025-01-02"},
                                                                 {"returned_notes", QString(40, QLatin1Char('x')) + " "
                                                                                    + QString(40, QLatin1Char('y'))}}),
                                          w, font);
        // The note consists of two unbroken runs of 40 letters, which is too much text for one
        // line at this width.
        QCOMPARE(twoDetail.detail.size(), 2);
        QVERIFY(twoDetail.boxHeight > 52);
    }

    // Covers the time before the register arrives, when a pulsing placeholder stands in for the
    // cards, and the layout afterwards, where rows must follow cards of unequal height.
    void registerRowsFollowTheirCardsAndLoadBehindAPlaceholder()
    {
        auto backend = asset_test::backendWith({asset_test::kEdit});
        backend->on("GET", api("/assets/"),
                    FakeBackend::json(200, QJsonArray{asset(1, "IN_STOCK"), asset(2, "RETURNED"), asset(3, "IN_STOCK"),
                                                      asset(4, "IN_STOCK"), asset(5, "IN_STOCK"), asset(6, "IN_STOCK"),
                                                      asset(7, "IN_STOCK"), asset(8, "IN_STOCK"), asset(9, "IN_STOCK"),
                                                      asset(10, "IN_STOCK"), asset(11, "IN_STOCK")}));
        // The hold keeps the page in its loading state, so that the placeholder can be examined.
        backend->hold("GET", api("/assets/"));
        QVERIFY(asset_test::openWindow(m_fx, QSize(1280, 720)));
        m_fx.pushRoute(asset_routes::list());
        QVERIFY(backend->waitForHeld("GET", api("/assets/"), 1));
        // The page is taken from the navigator as soon as its request has been caught, while it is
        // still loading.
        auto *screen = qobject_cast<AssetListScreen *>(m_fx.nav->currentPage());
        QVERIFY(screen);
        auto *skeleton = screen->findChild<WfSkeletonList *>();
        QVERIFY(skeleton && skeleton->isVisible());
        QCOMPARE(skeleton->rows(), 5);
        QCOMPARE(skeleton->sizeHint().height() >= 5 * 150, true);
        QVERIFY(skeleton->isPulsing());
        backend->release("GET", api("/assets/"));
        // Three things arrive separately and are awaited together: the editing right, the eleven
        // rows and the end of the placeholder. The right matters, as it puts the button on the
        // returned card.
        QVERIFY(waitUntil([&] { return screen->canManage() && screen->model()->rowCount() == 11 && !skeleton->isVisible(); }));
        QListView *list = screen->listView();
        // The second asset is the returned one. Its item has to grow once the button belongs to
        // it, which the list may do a moment after the rows have appeared.
        QVERIFY(waitUntil([&] { return list->visualRect(screen->model()->index(1)).height() > list->visualRect(screen->model()->index(0)).height(); }));
        // two columns whatever the viewport's exact width: the returned card is taller, and the
        // next row starts under it
        for (const int w : {1280, 1100, 1101, 1102, 1103}) {
            m_fx.window->resize(w, 900);
            // An item no wider than half the viewport means the list has gone over to two columns
            // at the new size.
            QVERIFY(waitUntil([&] { return list->visualRect(screen->model()->index(0)).width() < list->viewport()->width() / 2 + 1; }));
            QTest::qWait(20);
            // a and b are the first line, with b the taller, and c begins the second line.
            const QRect a = list->visualRect(screen->model()->index(0));
            const QRect b = list->visualRect(screen->model()->index(1));
            const QRect c = list->visualRect(screen->model()->index(2));
            QVERIFY2(a.top() == b.top(), qPrintable(QString::number(list->viewport()->width())));
            // Compared with b and not with a: a line that started under the shorter card would
            // overlap the taller one.
            QVERIFY2(c.top() >= b.bottom(), qPrintable(QStringLiteral("%1 %2 %3 %4 %5 %6").arg(a.top()).arg(a.height()).arg(b.top()).arg(b.height()).arg(c.top()).arg(c.left())));
            QCOMPARE(a.width(), b.width());
        }
        const QRect b = list->visualRect(screen->model()->index(1));
        // the route button lies inside the returned card
        QVERIFY(AssetCardDelegate::cardRect(b).contains(AssetCardDelegate::routeButtonRect(AssetCardDelegate::cardRect(b))));
    }

    // The editor may manage the register; the second row has only the viewing permission.
    void rightsDecideWhatIsOffered_data()
    {
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<bool>("manage");
        QTest::newRow("editor") << QStringList{asset_test::kEdit} << true;
        QTest::newRow("viewer") << QStringList{QStringLiteral("hrms_assets_view")} << false;
    }
    void rightsDecideWhatIsOffered()
    {
        QFETCH(QStringList, permissions);
        QFETCH(bool, manage);
        auto backend = asset_test::backendWith(permissions);
        backend->on("GET", api("/assets/"), FakeBackend::json(200, QJsonArray{asset(1, "RETURNED")}));
        QVERIFY(asset_test::openWindow(m_fx));
        auto *screen = m_fx.push<AssetListScreen>(asset_routes::list());
        QVERIFY(screen);
        // Permissions can arrive after the page has been pushed, so the buttons are not judged
        // before canManage has the expected value.
        QVERIFY(waitUntil([&] { return screen->canManage() == manage; }));
        QTest::qWait(20);
        QCOMPARE(findChildWidget(screen, "assetAdd")->isVisible(), manage);
        QCOMPARE(findChildWidget(screen, "assetBulkUpload")->isVisible(), manage);
        // Only an editor routes a returned asset; a reader's click opens nothing.
        clickRoute(screen, 0);
        if (manage) {
            QVERIFY(routeSheet(screen));
        } else {
            // No sheet is expected, so the test waits a fixed time for one to turn up instead of
            // polling.
            QTest::qWait(100);
            QVERIFY(!screen->findChild<QWidget *>(QStringLiteral("assetRouteSheet")));
        }
    }

    void emptyRegisterOffersFirstStepsToEditors()
    {
        auto backend = asset_test::backendWith({asset_test::kEdit});
        backend->on("GET", api("/assets/"), FakeBackend::json(200, QJsonArray{}));
        QVERIFY(asset_test::openWindow(m_fx));
        auto *screen = m_fx.push<AssetListScreen>(asset_routes::list());
        QVERIFY(screen);
        QVERIFY(waitForText(screen, QStringLiteral("The register is empty")));
        // The page offers this button once the editing right is known, which can be after the
        // empty message is on show.
        QVERIFY(waitUntil([&] { return findChildWidget(screen, "assetAddFirst")->isVisible(); }));
        // An empty register has no figures to report and nothing to search, so the strip is not
        // there at all and the toolbar is hidden.
        QVERIFY(!screen->scaffold()->statStrip());
        QVERIFY(!findChildWidget(screen, "assetToolbar")->isVisible());
    }

    void failedLoadShowsErrorAndRetries()
    {
        auto backend = asset_test::backendWith({asset_test::kEdit});
        // The opening load takes the failure and the retry takes the good answer.
        backend->onSequence("GET", api("/assets/"),
                            {FakeBackend::json(500, QJsonObject{{"detail", "Register offline"}}),
                             FakeBackend::json(200, QJsonArray{asset(1, "IN_STOCK")})});
        QVERIFY(asset_test::openWindow(m_fx));
        auto *screen = m_fx.push<AssetListScreen>(asset_routes::list());
        QVERIFY(screen);
        QVERIFY(waitForText(screen, QStringLiteral("Register offline")));
        // The server's wording is shown by itself, without the name of an error class in front.
        QVERIFY(!showsText(screen, QStringLiteral("Exception")));
        auto *state = findChildWidget<LoadedStateView>(screen, "assetState");
        // The signal is raised directly, so this tests what the page does on a retry and not the
        // button that leads to it.
        emit state->retryRequested();
        QVERIFY(waitUntil([&] { return screen->model()->rowCount() == 1; }));
    }

    // Reload over the cards on show: a failure keeps them and their figures under the
    // not-current notice; Try again brings the new register.
    void failedReloadKeepsTheCards()
    {
        auto backend = asset_test::backendWith({asset_test::kEdit});
        // Three loads take these answers in turn: the opening, the reload that fails and the
        // retry. The last has one asset against two before, so the row count shows which register
        // is on view.
        backend->onSequence(
            "GET", api("/assets/"),
            {FakeBackend::json(200, QJsonArray{asset(1, "IN_STOCK"), asset(2, "ASSIGNED")}),
             FakeBackend::json(500, QJsonObject{{"detail", "Register offline"}}),
             FakeBackend::json(200, QJsonArray{asset(3, "IN_STOCK")})});
        QVERIFY(asset_test::openWindow(m_fx));
        auto *screen = m_fx.push<AssetListScreen>(asset_routes::list());
        QVERIFY(screen);
        // The reload must find cards on show; a failure without them would lead to the full error
        // instead of the notice.
        QVERIFY(waitUntil([&] { return screen->model()->rowCount() == 2; }));
        auto *state = findChildWidget<LoadedStateView>(screen, "assetState");
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        click(screen, QStringLiteral("assetReload"));
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Stale);
        QCOMPARE(screen->model()->rowCount(), 2);
        QVERIFY(state->content()->isVisible());
        QVERIFY(child<QWidget>(screen, "loadedStateStale")->isVisible());
        QVERIFY(showsText(screen, QStringLiteral("Register offline")));
        // The notice stands in line with the cards under it.
        auto *list = child<QListView>(screen, "assetList");
        // A card is inset within its item, so the notice has to line up with the card's rectangle
        // and not with the item's.
        const QRect card = AssetCardDelegate::cardRect(list->visualRect(list->model()->index(0, 0)));
        // Both left edges are converted to the screen's coordinates before they are compared, as
        // the two widgets have different parents.
        QTRY_COMPARE(child<QWidget>(screen, "loadedStateStale")->mapTo(screen, QPoint()).x(),
                     list->viewport()->mapTo(screen, card.topLeft()).x());
        click(screen, QStringLiteral("loadedStateStaleRetry"));
        QVERIFY(waitUntil([&] { return screen->model()->rowCount() == 1; }));
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        // The notice stays in the page after the recovery and is hidden, ready for the next
        // failure.
        QVERIFY(!child<QWidget>(screen, "loadedStateStale")->isVisible());
    }

    // Two reloads overlap here, and the register of the later one must stand. The answers have one
    // and two assets, so a model of two can only come from the second.
    void olderReloadAnswerIsDropped()
    {
        auto backend = asset_test::backendWith({asset_test::kEdit});
        // The opening load is empty, which keeps it apart from both of the answers that compete.
        backend->on("GET", api("/assets/"), FakeBackend::json(200, QJsonArray{}));
        QVERIFY(asset_test::openWindow(m_fx));
        auto *screen = m_fx.push<AssetListScreen>(asset_routes::list());
        QVERIFY(screen);
        const QString failure = olderAnswerLoses(
            *backend, {"GET", api("/assets/"), FakeBackend::json(200, QJsonArray{asset(1, "IN_STOCK")}),
                       FakeBackend::json(200, QJsonArray{asset(2, "IN_STOCK"), asset(3, "ASSIGNED")}),
                       [&] { detach(screen->reload()); },
                       [&] { return screen->model()->assets().size() == 2; }});
        // The helper returns a description of what went wrong, and an empty string when the newer
        // answer won.
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void routingFromTheCardSendsAndReloads()
    {
        auto backend = asset_test::backendWith({asset_test::kEdit});
        // Who returned it, when and with what note are shown at the top of the sheet, and the
        // condition becomes the sheet's starting choice.
        const QJsonObject returned = asset(7, "RETURNED", QJsonObject{{"returned_by_name", "Priya"},
                                                                      {"return_date", "2025-05-02"},
                                                                      {"condition", "FAIR"},
                                                                      {"returned_notes", "Hinge loose"}});
        backend->on("GET", api("/assets/"), FakeBackend::json(200, QJsonArray{returned}));
        backend->on("POST", api("/assets/7/route/"),
                    FakeBackend::json(200, QJsonObject{{"outcome", "Sent to FixIt for repair"}}));
        QVERIFY(asset_test::openWindow(m_fx));
        auto *screen = m_fx.push<AssetListScreen>(asset_routes::list());
        QVERIFY(screen);
        // The button is part of the card only with the editing right, so a click before that would
        // hit plain card.
        QVERIFY(waitUntil([&] { return screen->canManage(); }));
        clickRoute(screen, 0);
        QWidget *sheet = routeSheet(screen);
        QVERIFY(sheet);
        QVERIFY(showsText(sheet, QStringLiteral("AT-007 · returned by Priya · on 2 May 2025")));
        QVERIFY(showsText(sheet, QStringLiteral("“Hinge loose”")));

        // Repair without a shop: refused under "Given to", nothing sent.
        click(sheet, QStringLiteral("routeTo_UNDER_REPAIR"));
        // Spaces do not count as a name, so the sheet refuses by itself and no request is made.
        typeText(sheet, QStringLiteral("routeVendor"), QStringLiteral("   "));
        click(sheet, QStringLiteral("routeSubmit"));
        QVERIFY(waitForText(sheet, QStringLiteral("Say who the asset was handed to for repair.")));
        QCOMPARE(backend->requests("POST", api("/assets/7/route/")).size(), 0);
        // Another destination clears it.
        click(sheet, QStringLiteral("routeTo_IN_STOCK"));
        // The complaint belonged to the repair fields. Left standing, it would seem to refuse a
        // destination that needs no vendor.
        QVERIFY(!findChildWidget(sheet, "routeVendorError")->isVisible());
        QVERIFY(!findChildWidget(sheet, "routeNoteError")->isVisible());

        click(sheet, QStringLiteral("routeTo_UNDER_REPAIR"));
        findChildWidget<QLineEdit>(sheet, "routeVendor")->setText(QStringLiteral(" FixIt "));
        click(sheet, QStringLiteral("routeSubmit"));
        QVERIFY(backend->waitForRequests("POST", api("/assets/7/route/"), 1));
        const QJsonObject body = backend->requests("POST", api("/assets/7/route/")).first().json().toObject();
        // The condition comes from the record, the vendor is trimmed, and the date that was not
        // set is left out altogether, while an empty contact is sent.
        QCOMPARE(body, (QJsonObject{{"status", "UNDER_REPAIR"}, {"condition", "FAIR"},
                                    {"repair_vendor", "FixIt"}, {"repair_contact", ""}}));
        QVERIFY(m_fx.waitForSnack(QStringLiteral("Sent to FixIt for repair")));
        QVERIFY(backend->waitForRequests("GET", api("/assets/"), 2)); // reloaded on true
    }

    // Fields that belong to a destination no longer chosen must not reach the server. The vendor
    // is filled in under repair, and then the asset is retired instead.
    void routingHiddenRepairFieldsAreNotSent()
    {
        auto backend = asset_test::backendWith({asset_test::kEdit});
        backend->on("GET", api("/assets/"), FakeBackend::json(200, QJsonArray{asset(3, "RETURNED")}));
        backend->on("POST", api("/assets/3/route/"), FakeBackend::json(200, QJsonObject{}));
        QVERIFY(asset_test::openWindow(m_fx));
        auto *screen = m_fx.push<AssetListScreen>(asset_routes::list());
        QVERIFY(screen);
        QVERIFY(waitUntil([&] { return screen->canManage(); }));
        clickRoute(screen, 0);
        QWidget *sheet = routeSheet(screen);
        QVERIFY(sheet);
        click(sheet, QStringLiteral("routeTo_UNDER_REPAIR"));
        findChildWidget<QLineEdit>(sheet, "routeVendor")->setText(QStringLiteral("FixIt"));
        click(sheet, QStringLiteral("routeTo_RETIRED"));
        findChildWidget<QPlainTextEdit>(sheet, "routeNote")->setPlainText(QStringLiteral("   "));
        click(sheet, QStringLiteral("routeSubmit"));
        QVERIFY(backend->waitForRequests("POST", api("/assets/3/route/"), 1));
        // Missing condition opens on Good; a blank note goes nowhere.
        QCOMPARE(backend->requests("POST", api("/assets/3/route/")).first().json().toObject(),
                 (QJsonObject{{"status", "RETIRED"}, {"condition", "GOOD"}}));
        // The sheet closes on success even though the server's reply was an empty object.
        QVERIFY(waitUntil([&] { return !screen->findChild<QWidget *>(QStringLiteral("assetRouteSheet")); }));
        QCOMPARE(m_fx.snackText(), QString()); // no outcome, no snack
    }

    // The repair line's "Contact" and "Expected back" stand level: the same height, and their
    // outlines drawn over the same rows, at both window sizes.
    void repairBoxesShareTheirHeight_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1280x720") << QSize(1280, 720);
        QTest::newRow("1600x1000") << QSize(1600, 1000);
    }
    void repairBoxesShareTheirHeight()
    {
        QFETCH(QSize, size);
        // Must come before the window, for the style sheet decides the heights that are compared
        // here.
        const AppLookScope look; // the field heights come from the app's sheet
        auto backend = asset_test::backendWith({asset_test::kEdit});
        backend->on("GET", api("/assets/"),
                    FakeBackend::json(200, QJsonArray{asset(3, "RETURNED")}));
        QVERIFY(asset_test::openWindow(m_fx, size));
        auto *screen = m_fx.push<AssetListScreen>(asset_routes::list());
        QVERIFY(screen);
        QVERIFY(waitUntil([&] { return screen->canManage(); }));
        clickRoute(screen, 0);
        QWidget *sheet = routeSheet(screen);
        QVERIFY(sheet);
        click(sheet, QStringLiteral("routeTo_UNDER_REPAIR"));
        auto *contact = sheet->findChild<QWidget *>(QStringLiteral("routeContact"));
        auto *expected = sheet->findChild<QWidget *>(QStringLiteral("routeExpected"));
        QVERIFY(contact && expected);
        QTRY_VERIFY(contact->isVisible() && expected->isVisible());
        // Gives a field's rectangle in the sheet's coordinates, the same ones the picture of the
        // sheet uses.
        const auto placed = [sheet](const QWidget *w) { return QRect(w->mapTo(sheet, QPoint()), w->size()); };
        // The repair line is laid out and the sheet grows to it over a few turns, later on a
        // loaded machine: until then the fields stand at a size of nothing, or the sheet
        // scrolls. The line laid out, nothing to scroll, both fields whole on the sheet.
        auto *body = sheet->findChild<QScrollArea *>();
        QVERIFY(body);
        // Asks for two spare pixels above and below the field. The outline scan starts and ends
        // there, and outside the picture it would have nothing to read.
        const auto whole = [&](const QWidget *w) {
            return sheet->rect().contains(placed(w).adjusted(0, -2, 0, 2));
        };
        QTRY_VERIFY(contact->height() == contact->sizeHint().height() &&
                    body->verticalScrollBar()->maximum() == 0 && whole(contact) && whole(expected));
        const QRect c = placed(contact);
        const QRect e = placed(expected);
        // Overlapping vertical spans show that the fields share a line; one under the other, they
        // could still have equal heights.
        QVERIFY(c.top() < e.bottom() && e.top() < c.bottom()); // side by side
        QCOMPARE(e.top(), c.top());
        QCOMPARE(e.height(), c.height());
        // The first and last rows, down a column through the field, that are not the sheet's.
        const QImage picture = sheet->grab().toImage();
        // On a scaled display the picture has more pixels than the sheet has units. At a ratio of
        // 2, the unit 98 is found in pixel row 196.
        const qreal ratio = picture.devicePixelRatio();
        // Finds where a field's outline begins and ends as drawn, which can differ from its widget
        // rectangle. It walks down one column and notes the first and last pixel that are not the
        // sheet's colour.
        const auto outline = [&](const QRect &field) {
            const int x = int((field.left() + field.width() * 3 / 5) * ratio);
            const int from = int((field.top() - 2) * ratio);
            const int to = int((field.bottom() + 2) * ratio);
            // The sheet's colour is sampled from the picture itself, two units above the field, so
            // the test does not depend on the theme.
            const QRgb sheetColour = picture.pixel(x, from);
            int first = -1;
            int last = -1;
            for (int y = from; y <= to; ++y)
                if (picture.pixel(x, y) != sheetColour) {
                    if (first < 0)
                        first = y;
                    last = y;
                }
            return std::pair{first, last};
        };
        const auto contactOutline = outline(c);
        // If nothing was found the result is -1 for both ends, and two such misses would compare
        // equal. This check rules that out.
        QVERIFY(contactOutline.first >= 0);
        QCOMPARE(outline(e), contactOutline);
    }

    // While a routing request is under way the sheet is locked, and a refusal gives it back with
    // the choice intact.
    void routingCannotBeDismissedOrSentTwiceWhileRunning()
    {
        auto backend = asset_test::backendWith({asset_test::kEdit});
        backend->on("GET", api("/assets/"), FakeBackend::json(200, QJsonArray{asset(4, "RETURNED")}));
        backend->on("POST", api("/assets/4/route/"),
                    FakeBackend::json(400, QJsonObject{{"detail", "Asset is not returned"}}));
        // Without the hold the refusal could arrive before the busy state had been looked at.
        backend->hold("POST", api("/assets/4/route/"));
        QVERIFY(asset_test::openWindow(m_fx));
        auto *screen = m_fx.push<AssetListScreen>(asset_routes::list());
        QVERIFY(screen);
        QVERIFY(waitUntil([&] { return screen->canManage(); }));
        clickRoute(screen, 0);
        QWidget *sheet = routeSheet(screen);
        QVERIFY(sheet);
        auto *submit = findChildWidget<QPushButton>(sheet, "routeSubmit");
        click(submit);
        QVERIFY(backend->waitForHeld("POST", api("/assets/4/route/"), 1));
        QCOMPARE(submit->text(), QStringLiteral("Moving…"));
        QVERIFY(asset_ui::buttonSpins(submit));
        QVERIFY(!submit->isEnabled());
        // Qt ignores click() on a disabled button, so this second press must leave the request
        // count at one.
        submit->click();
        SheetHost *host = SheetHost::of(sheet);
        // The lock is held by the host around the sheet, which is also what receives Escape, so
        // the key is sent there.
        QVERIFY(host && host->isDismissLocked());
        QTest::keyClick(host, Qt::Key_Escape);
        QVERIFY(host->isOpen());
        backend->release("POST", api("/assets/4/route/"));
        // The refusal shows under the note; the sheet stays with the choice made.
        QVERIFY(waitForText(sheet, QStringLiteral("Asset is not returned")));
        QCOMPARE(backend->requests("POST", api("/assets/4/route/")).size(), 1);
        QVERIFY(host->isOpen());
        // The destination's own label is back in place of the busy text, so the user can press
        // again or choose another.
        QCOMPARE(submit->text(), QStringLiteral("Back to stock"));
        QVERIFY(!asset_ui::buttonSpins(submit));
        // Just the opening load: after a refusal nothing has changed on the server, so the
        // register is not fetched again.
        QCOMPARE(backend->requests("GET", api("/assets/")).size(), 1);
    }

    void routingTilesStandByWidthAndChangeOverTime()
    {
        auto backend = asset_test::backendWith({asset_test::kEdit});
        backend->on("GET", api("/assets/"), FakeBackend::json(200, QJsonArray{asset(5, "RETURNED")}));
        backend->on("POST", api("/assets/5/route/"), FakeBackend::json(200, QJsonObject{}));
        QVERIFY(asset_test::openWindow(m_fx));
        auto *screen = m_fx.push<AssetListScreen>(asset_routes::list());
        QVERIFY(screen);
        QVERIFY(waitUntil([&] { return screen->canManage() && screen->model()->rowCount() == 1; }));
        // Calls the page's routing directly, as the way in through the painted button is tested
        // elsewhere.
        detach(screen->route(screen->model()->assets().first()));
        QWidget *sheet = routeSheet(screen);
        QVERIFY(sheet);
        auto *stock = findChildWidget<QPushButton>(sheet, "routeTo_IN_STOCK");
        auto *repair = findChildWidget<QPushButton>(sheet, "routeTo_UNDER_REPAIR");
        auto *retire = findChildWidget<QPushButton>(sheet, "routeTo_RETIRED");
        // two by two from 480 wide, one column below
        for (const int width : {asset_route::kTwoByTwo, asset_route::kTwoByTwo - 1}) {
            sheet->resize(width, sheet->height());
            const bool two = width >= asset_route::kTwoByTwo;
            // The tile beside or below tells the layouts apart: stock and repair share a line in
            // two columns and not in one. Retire is under stock in both, so their left edges agree
            // either way.
            QVERIFY2(waitUntil([&] { return (stock->y() == repair->y()) == two
                                            && (stock->x() == retire->x()) && stock->width() > 0; }),
                     qPrintable(QString::number(width)));
            QCOMPARE(stock->width() < width / 2, two);
        }

        // the chosen tile takes its tint over the change, not at once
        QCOMPARE(asset_route::tileChangeMs, 140);
        click(repair);
        QVERIFY(repair->isChecked() && !stock->isChecked());
        // The tile is already checked while its tint has barely begun; the choice does not wait
        // for the animation.
        QVERIFY(repair->property("changeLevel").toReal() < 1.0);
        // Both tiles animate, one towards the tint and the other away from it, and both must
        // arrive.
        QVERIFY(waitUntil([&] { return repair->property("changeLevel").toReal() == 1.0
                                       && stock->property("changeLevel").toReal() == 0.0; }));

        // the expected-back date field feeds the body
        findChildWidget<QLineEdit>(sheet, "routeVendor")->setText(QStringLiteral("FixIt"));
        auto *expected = findChildWidget<AssetDateField>(sheet, "routeExpected");
        QCOMPARE(expected->shownText(), QStringLiteral("Not set"));
        // Opens the calendar as a click on the field would. The choice counts once the dialog is
        // confirmed, after which the field holds the date in ISO form.
        expected->pick();
        auto *dialog = waitForDialog("datePickDialog");
        QVERIFY(dialog);
        dialog->findChild<QCalendarWidget *>()->setSelectedDate(QDate(2026, 1, 9));
        click(dialog, "datePickerOk");
        QVERIFY(waitUntil([&] { return expected->value() == u"2026-01-09"; }));
        click(sheet, QStringLiteral("routeSubmit"));
        QVERIFY(backend->waitForRequests("POST", api("/assets/5/route/"), 1));
        // The picked date is now part of the body in the same form. The condition is GOOD because
        // this record names none.
        QCOMPARE(backend->requests("POST", api("/assets/5/route/")).first().json().toObject(),
                 (QJsonObject{{"status", "UNDER_REPAIR"}, {"condition", "GOOD"}, {"repair_vendor", "FixIt"},
                              {"repair_contact", ""}, {"repair_expected_return", "2026-01-09"}}));
    }

private:
    // Holds the window, and with it the navigator that the pages are pushed onto.
    WindowFixture m_fx;
};

NORVANE_TEST(TstAssetRegister)
#include "tst_asset_register.moc"
