/*
 * Drives the real sales register in a window against a fake backend and checks what each role sees
 * and what the row actions send. The fixture stores role and permissions, stubs the reads made at
 * opening and opens the window; open() then stubs the list, pushes the route and waits for the
 * rows. Tests press buttons that the delegate paints inside cells, answer dialogs and compare the
 * recorded requests, the messages and the model's rows. Several of them hold, delay or fail an
 * answer to look at the screen in between; cleanup takes the window down after each one.
 */
#include "support/fake_file_saver.h"
#include "support/loaded_state_phases.h"
#include "support/newest_load.h"
#include "support/norvane_test.h"

#include "core/api_config.h"
#include "core/net/error_text.h"
#include "core/net/net.h"
#include "support/widget_helpers.h"
#include "support/xlsx_reader.h"

#include "deals/tst_purchase_fixture.h"

#include "core/session/access_right.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/resizable_data_table.h"
#include "features/deals/widgets/deal_quantity_dialog.h"
#include "features/sales/sales_routes.h"
#include "features/sales/screens/sale_share_list_screen.h"
#include "features/sales/services/sale_register_export.h"
#include "features/sales/widgets/sale_register_delegate.h"

#include <QAbstractButton>
#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTcpServer>
#include <QToolButton>

using norvane::test::child;
using norvane::test::click;
using norvane::test::fakeFileSaver;
using norvane::test::typeText;
using norvane::test::waitForDialog;
using sale_register::Hit;

namespace {

const QString kSaleRegisterSales = QStringLiteral("/api/crm/share-sales/");
const QString kSaleRegisterMargin = QStringLiteral("/api/crm/reports/margin/");

// An empty action gives the address of the sale itself, such as /api/crm/share-sales/5/, which the
// screen reads after a send that got no answer.
QString saleRegisterPath(qint64 id, const QString &action)
{
    return kSaleRegisterSales + QString::number(id) + QLatin1Char('/') + action;
}

// The defaults describe an approved, unfinished delivery of 100; tests name the fields that matter
// to them and leave the rest.
QJsonObject saleRegisterJson(qint64 id, const QJsonObject &overrides = {})
{
    QJsonObject s{{"id", id},
                  {"sale_code", QStringLiteral("SALE-%1").arg(id)},
                  {"status", "APPROVED"},
                  {"sale_date", "2024-03-05"},
                  {"product_name", "Orbit Pharma"},
                  {"client_name", "Ravi Kumar"},
                  {"quantity", 100},
                  {"landing_rate_to_client", 50},
                  {"delivery_status", "IN_PROCESS"}};
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        s.insert(it.key(), *it);
    return s;
}

struct SaleRegisterSession
{
    // A null role leaves whatever startSession stored; an empty but non-null one is written.
    QString role;
    QStringList permissions;
    bool superUser = false;
};

// Starts the purchase window fixture with a chosen session and the sales routes. The session and
// stubs have to be ready before the window opens; a test that wants another answer replaces the
// stub after setUp and before it opens the page that asks.
class SaleRegisterFixture : public PurchaseWindowFixture
{
public:
    void setUp(const SaleRegisterSession &session = {}, QSize size = QSize(1400, 900))
    {
        auto &store = startSession();
        if (!session.role.isNull())
            store[TokenStorage::kCrmRole] = session.role;
        store[TokenStorage::kIsSuperuser] =
            session.superUser ? QStringLiteral("true") : QStringLiteral("false");
        // Each session gets view_sales in addition to its own permissions, so a test lists just
        // the rights it is about.
        const QStringList permissions = session.permissions + QStringList{"view_sales"};
        // The store holds text, so the permissions are kept as a JSON array in a string; a test
        // that withdraws them writes "[]".
        store[TokenStorage::kPermissions] =
            QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(permissions)).toJson());
        backend->onPrefix("GET", QStringLiteral("/api/crm/notifications/"),
                          FakeBackend::json(200, QJsonArray{}));
        // The emergency right is granted by default; emergencyRightFailure replaces this answer.
        backend->on("GET", "/api/crm/emergency-deal-note/",
                    FakeBackend::json(200, QJsonObject{{"can_generate", true}}));
        backend->on("POST", "/api/auth/activity/event/", FakeBackend::json(200, QJsonObject{}));
        openWindow(size, [](Navigator &n) { registerSalesRoutes(n); });
    }

    SaleShareListScreen *open(const QString &route, const QJsonArray &rows)
    {
        // The two routes read different addresses, so the rows are stubbed for the one the route
        // uses.
        backend->on(
            "GET", route == sales_routes::marginReport() ? kSaleRegisterMargin : kSaleRegisterSales,
            FakeBackend::json(200, rows));
        detach(nav->push(route));
        auto *screen = waitForPage<SaleShareListScreen>();
        // Gives null when the page does not appear or is still loading when the wait ends. Callers
        // check for null before they use the screen.
        if (!screen || !QTest::qWaitFor([screen] { return !screen->isLoading(); }))
            return nullptr;
        // The role, permissions and capability reads have answered.
        QTest::qWait(50);
        return screen;
    }
};

// Clicks the button of kind hit in the cell of column key of shown row.
bool clickSaleRegisterButton(SaleShareListScreen *screen, int row, const QString &key, Hit hit)
{
    QTableView *view = screen->view();
    // The painted button is no widget, so its place has to be worked out: the column comes from
    // the model's key, but the index is taken from the view's own model, since row means the row
    // as shown after filtering.
    const int column = screen->model()->columnOf(key);
    const QModelIndex index = view->model()->index(row, column);
    // Scrolling comes before visualRect, which gives the cell's place in the viewport as it is
    // now. In a table this wide the action column may start out of sight.
    view->scrollTo(index);
    const QRect rect = SaleRegisterDelegate::hitRect(view->visualRect(index), index, hit);
    // An empty rectangle means the cell does not offer this button; the caller learns that from
    // false, and no click is sent.
    if (rect.isEmpty())
        return false;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    return true;
}

QStringList saleRegisterHeadings(SaleShareListScreen *screen)
{
    QStringList out;
    // Headings are read through the proxy, which is what the user sees.
    for (int c = 0; c < screen->proxy()->columnCount(); ++c)
        out << screen->proxy()->headerData(c, Qt::Horizontal).toString();
    return out;
}

} // namespace

// The register as each kind of user sees it, and what its actions send.
class TstSaleRegisterScreen : public QObject
{
    Q_OBJECT

    SaleRegisterFixture fx;

private slots:
    // Runs after every test function and data row, also when a check has failed midway, so no
    // window or session is left to the next one.
    void cleanup() { fx.tearDown(); }

    // The column counts build on each other: 27 for a user and 40 for an admin in the ledger, and
    // three more for the margin report, 30 and 43. The role is read without regard to case, so
    // "root" gets the admin table, but a leading blank in " ADMIN" leaves the user's.
    void roleShapes_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("margin");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("tableId");
        QTest::addColumn<bool>("exportShown");
        QTest::addColumn<bool>("deletedShown");
        QTest::addColumn<bool>("emergencyShown");
        QTest::newRow("user ledger")
            << "SALES" << false << 27 << "sale_ledger_user" << false << false << true;
        QTest::newRow("root in lower case")
            << "root" << false << 40 << "sale_ledger_admin" << true << true << true;
        QTest::newRow("admin with a leading blank")
            << " ADMIN" << false << 27 << "sale_ledger_user" << false << false << true;
        QTest::newRow("user margin")
            << "SALES" << true << 30 << "margin_report_user" << true << false << false;
        QTest::newRow("admin margin")
            << "ADMIN" << true << 43 << "margin_report_admin" << true << false << false;
    }
    void roleShapes()
    {
        QFETCH(QString, role);
        QFETCH(bool, margin);
        QFETCH(int, columns);
        QFETCH(QString, tableId);
        QFETCH(bool, exportShown);
        QFETCH(bool, deletedShown);
        QFETCH(bool, emergencyShown);
        fx.setUp({role, {}, false});
        auto *screen = fx.open(margin ? sales_routes::marginReport() : sales_routes::salesList(),
                               QJsonArray{saleRegisterJson(1)});
        QVERIFY(screen);
        QCOMPARE(screen->proxy()->columnCount(), columns);
        QCOMPARE(screen->sizes()->tableId(), tableId);
        // The stored column widths belong to a table id, so their number has to agree with the
        // columns shown under that id.
        QCOMPARE(screen->sizes()->columns().size(), columns);
        QCOMPARE(child<QAbstractButton>(screen, "exportButton")->isVisible(), exportShown);
        QCOMPARE(child<QAbstractButton>(screen, "deletedSalesButton")->isVisible(), deletedShown);
        QCOMPARE(child<QAbstractButton>(screen, "emergencyDealNoteButton")->isVisible(),
                 emergencyShown);
        QVERIFY(norvane::test::showsText(screen, margin ? "Margin Report" : "Full Sale Ledger"));
        const QStringList heads = saleRegisterHeadings(screen);
        if (margin)
            QCOMPARE(heads.mid(columns - 3),
                     (QStringList{"PROFIT / LOSS", "BUY RATE", "DELIVERY DATE"}));
        // The column count tells the admin shape here; the two shapes name their first column
        // differently.
        const bool admin = columns == 40 || columns == 43;
        QCOMPARE(heads.first(), admin ? "DATE" : "DEAL DATE");
    }

    // The emergency deal note right that fails to load is told under the search with Retry,
    // never taken as a right not held; a refusal (403) is an answer and hides the button alone.
    void emergencyRightFailure_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("told");
        QTest::newRow("server error") << 500 << true;
        QTest::newRow("refused") << 403 << false;
    }
    void emergencyRightFailure()
    {
        QFETCH(int, status);
        QFETCH(bool, told);
        fx.setUp({"SALES", {}, false});
        const QString cap = QStringLiteral("/api/crm/emergency-deal-note/");
        // Replaces the granting answer from setUp. The page asks when it opens, so this has to
        // come before open().
        fx.backend->on("GET", cap, FakeBackend::json(status, QJsonObject{{"detail", "busy"}}));
        auto *screen = fx.open(sales_routes::salesList(), QJsonArray{saleRegisterJson(1)});
        QVERIFY(screen);
        QTRY_COMPARE(fx.backend->requests("GET", cap).size(), 1);
        // One request has been recorded, but its answer may still be on the way; the wait lets it
        // reach the screen before the checks that something is not shown.
        QTest::qWait(50);
        auto *button = child<QAbstractButton>(screen, "emergencyDealNoteButton");
        QVERIFY(!button->isVisible());
        auto *line = screen->findChild<ErrorRetryBlock *>("emergencyRightFailure");
        // The block need not exist when there was nothing to tell, so a missing one counts as
        // hidden.
        QCOMPARE(line && line->isVisible(), told);
        if (!told)
            return;
        QCOMPARE(line->message(),
                 QStringLiteral("The Emergency Deal Note right could not be loaded: busy"));

        // The good answer is set and then held back, which keeps the retry running long enough to
        // see that its button is disabled and cannot send twice.
        fx.backend->on("GET", cap, FakeBackend::json(200, QJsonObject{{"can_generate", true}}));
        fx.backend->hold("GET", cap);
        auto *retry = line->findChild<QPushButton *>("errorRetryButton");
        QTest::mouseClick(retry, Qt::LeftButton);
        QVERIFY(fx.backend->waitForHeld("GET", cap, 1));
        QVERIFY(!retry->isEnabled());
        fx.backend->release("GET", cap);
        QTRY_VERIFY(!line->isVisible());
        QVERIFY(button->isVisible());
        // The first read and one retry, nothing more.
        QCOMPARE(fx.backend->requests("GET", cap).size(), 2);
    }

    // The sales list and the margin report each show their newest load: an older answer
    // arriving last is dropped.
    void newestLoadWins_data()
    {
        QTest::addColumn<bool>("margin");
        QTest::newRow("sales list") << false;
        QTest::newRow("margin report") << true;
    }
    void newestLoadWins()
    {
        QFETCH(bool, margin);
        fx.setUp({"ADMIN", {}, false});
        auto *screen = fx.open(margin ? sales_routes::marginReport() : sales_routes::salesList(),
                               QJsonArray{saleRegisterJson(1)});
        QVERIFY(screen);
        // The two answers differ in length so they can be told apart: the older brings three rows,
        // the newer two. The load counts as settled at two rows; three would mean the older answer
        // had overwritten the newer. An empty text from the helper means success.
        const QString failure = norvane::test::olderAnswerLoses(*fx.backend, {
            "GET", margin ? kSaleRegisterMargin : kSaleRegisterSales,
            FakeBackend::json(200, QJsonArray{saleRegisterJson(1), saleRegisterJson(2),
                                              saleRegisterJson(3)}),
            FakeBackend::json(200, QJsonArray{saleRegisterJson(4), saleRegisterJson(5)}),
            [screen] { detach(screen->fetchSales()); },
            [screen] { return !screen->isLoading() && screen->model()->rowCount() == 2; },
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // A role ADMIN stored with a leading blank is no admin, but may still reverse.
    void reverseRightTrims()
    {
        fx.setUp({" ADMIN", {}, false});
        auto *screen = fx.open(sales_routes::salesList(), QJsonArray{saleRegisterJson(1)});
        QVERIFY(screen);
        // Two rules for one role: the admin check compares the stored text with its blank, the
        // reverse right trims it first.
        QVERIFY(!screen->isAdmin());
        QVERIFY(screen->canReverse());
        QVERIFY(!screen->canDelete());
    }

    // REJECTED rows stay hidden until chosen; the footer counts shown and loaded rows.
    void filtersAndFooter()
    {
        fx.setUp({"ADMIN", {}, false});
        auto *screen = fx.open(
            sales_routes::salesList(),
            QJsonArray{saleRegisterJson(1), saleRegisterJson(2, {{"status", "REJECTED"}}),
                       saleRegisterJson(3, {{"client_name", "Zara"}, {"net_sale", 150000}})});
        QVERIFY(screen);
        QCOMPARE(screen->proxy()->rowCount(), 2);
        // Three sales are loaded and the rejected one is hidden, so the footer says 2. That hiding
        // is the default and not a filter, so it does not say "filtered from".
        QVERIFY(screen->footerText().startsWith("<b>2</b> deals"));
        QVERIFY(!screen->footerText().contains("filtered from"));
        QVERIFY(!child<QAbstractButton>(screen, "clearAllFilters")->isEnabled());

        // Only sale 3 has a net sale of 150000, typed here in Indian grouping.
        typeText(screen, "saleSearch", "1,50,000");
        QCOMPARE(screen->proxy()->rowCount(), 1);
        // The "<" after "deal" is the start of the next tag and makes sure that the singular is
        // used.
        QVERIFY(screen->footerText().startsWith("<b>1</b> deal<"));
        // The total is what was loaded, including the rejected sale.
        QVERIFY(screen->footerText().contains("filtered from 3"));

        sale_register::Filters f;
        f.status = "REJECTED";
        screen->setFilters(f);
        QCOMPARE(screen->proxy()->rowCount(), 0); // the search still holds
        QCOMPARE(screen->activeFilterCount(), 1);
        QVERIFY(child<QAbstractButton>(screen, "clearAllFilters")->isEnabled());
        typeText(screen, "saleSearch", "");
        // With the search empty, the status filter alone decides, and sale 2 is the only rejected
        // one.
        QCOMPARE(screen->proxy()->rowCount(), 1);
        QCOMPARE(screen->shownRows().first().sale.id, 2);

        typeText(screen, "saleSearch", "ravi");
        // Clearing the filters leaves the search text. "ravi" fits sales 1 and 2, but with no
        // status chosen the rejected sale 2 is hidden again, so one row is left.
        click(screen, "clearAllFilters");
        QCOMPARE(screen->activeFilterCount(), 0);
        QCOMPARE(child<QLineEdit>(screen, "saleSearch")->text(), "ravi");
        QCOMPARE(screen->proxy()->rowCount(), 1);
    }

    // Each tile sets and clears its own filter: the menu's choice narrows the rows and shows
    // on that tile, and its clear button takes back only that filter.
    void filterTilesSetAndClearTheirOwnFilter_data()
    {
        // The value is what the menu entry carries and what the filter compares; shown is the text
        // on the tile. They differ for the enums, DELIVERED and Delivered, and are the same for
        // names.
        QTest::addColumn<QString>("tile");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("delivery") << "tileDeliveryStatus"
                                  << "DELIVERED"
                                  << "Delivered";
        QTest::newRow("status") << "tileStatus"
                                << "PENDING"
                                << "Pending";
        QTest::newRow("product") << "tileProduct"
                                 << "Zen Labs"
                                 << "Zen Labs";
        QTest::newRow("client") << "tileClient"
                                << "Zara"
                                << "Zara";
        QTest::newRow("associate") << "tileAssociate"
                                   << "Asha"
                                   << "Asha";
        QTest::newRow("rm") << "tileRm"
                            << "Mohan"
                            << "Mohan";
    }

    void filterTilesSetAndClearTheirOwnFilter()
    {
        QFETCH(QString, tile);
        QFETCH(QString, value);
        QFETCH(QString, shown);
        fx.setUp({"ADMIN", {}, false});
        auto *screen =
            fx.open(sales_routes::salesList(),
                    QJsonArray{saleRegisterJson(1, {{"ba_name", "Bina"}, {"rm_name", "Kiran"}}),
                               saleRegisterJson(2, {{"delivery_status", "DELIVERED"},
                                                    {"status", "PENDING"},
                                                    {"product_name", "Zen Labs"},
                                                    {"client_name", "Zara"},
                                                    {"ba_name", "Asha"},
                                                    {"rm_name", "Mohan"}})});
        QVERIFY(screen);
        QCOMPARE(screen->proxy()->rowCount(), 2);
        auto *button = child<QAbstractButton>(screen, tile);
        click(button);
        QMenu *menu = nullptr;
        // Looked up again on each try, since the menu may not exist until the click has been
        // handled.
        QVERIFY(QTest::qWaitFor([&] {
            menu = screen->findChild<QMenu *>(QStringLiteral("filterMenu"));
            return menu && menu->isVisible();
        }));
        QAction *choice = nullptr;
        // Entries are found by the value they carry and not by their label, which may be worded
        // differently.
        for (QAction *action : menu->actions())
            if (action->data().toString() == value)
                choice = action;
        QVERIFY(choice);
        choice->trigger();
        // trigger() runs the entry without a mouse click and so leaves the popup open; left open,
        // it would take the clicks that follow.
        menu->close();

        QCOMPARE(screen->activeFilterCount(), 1);
        QCOMPARE(screen->proxy()->rowCount(), 1);
        QCOMPARE(screen->shownRows().first().sale.id, 2);
        QCOMPARE(child<QLabel>(button, "tileValue")->text(), shown);
        for (QPushButton *other : screen->findChildren<QPushButton *>()) {
            // isVisibleTo asks whether the clear button would show if its tile did, so a tile that
            // is itself out of view does not hide a wrongly set filter.
            if (other->objectName().startsWith("tile") && other != button)
                QVERIFY2(!other->findChild<QToolButton *>("tileClear")->isVisibleTo(other),
                         qPrintable(other->objectName()));
        }

        // The clear button lies inside the tile; the click must reset the filter without setting
        // another.
        click(button->findChild<QToolButton *>("tileClear"));
        QCOMPARE(screen->activeFilterCount(), 0);
        QCOMPARE(screen->proxy()->rowCount(), 2);
        QCOMPARE(child<QLabel>(button, "tileValue")->text(), "All");
    }

    // A date tile's clear button takes back its own date only.
    void dateTilesClearTheirOwnDate()
    {
        fx.setUp({"ADMIN", {}, false});
        auto *screen = fx.open(sales_routes::salesList(), QJsonArray{saleRegisterJson(1)});
        QVERIFY(screen);
        // Both dates are set at once through the screen, so clearing one can be seen to leave the
        // other, 31 March, as it was.
        sale_register::Filters f;
        f.from = QDate(2024, 3, 1);
        f.to = QDate(2024, 3, 31);
        screen->setFilters(f);
        click(
            child<QAbstractButton>(screen, "tileFromDate")->findChild<QToolButton *>("tileClear"));
        QVERIFY(!screen->filters().from.isValid());
        QCOMPARE(screen->filters().to, QDate(2024, 3, 31));
        click(child<QAbstractButton>(screen, "tileToDate")->findChild<QToolButton *>("tileClear"));
        QCOMPARE(screen->activeFilterCount(), 0);
    }

    void emptyAndSingleFooter()
    {
        fx.setUp({"SALES", {}, false});
        auto *screen = fx.open(sales_routes::salesList(),
                               QJsonArray{saleRegisterJson(1, {{"status", "REJECTED"}})});
        QVERIFY(screen);
        // The sale was loaded, but as a rejected one it is hidden. The screen is empty by the rows
        // shown, not by the rows loaded, and puts the message in place of the table.
        QVERIFY(norvane::test::showsText(screen, "No records found"));
        QVERIFY(!screen->view()->isVisible());
    }

    // A newer load wins; a bad row is left out and counted on screen; a failed refresh shows
    // its failure with Retry, never the earlier rows.
    void loadsAndFailures()
    {
        fx.setUp({"SALES", {}, false});
        auto *screen =
            fx.open(sales_routes::salesList(),
                    QJsonArray{saleRegisterJson(1), QJsonObject{{"id", "x"}}, saleRegisterJson(3)});
        QVERIFY(screen);
        // The entry with id "x" cannot be read; it is dropped alone, and the two good rows stay.
        QCOMPARE(screen->model()->rowCount(), 2);
        QVERIFY(norvane::test::waitForText(fx.window.get(),
                                           "1 item could not be read and is not shown."));

        // The older of two loads answers last: its rows are dropped.
        int calls = 0;
        fx.backend->on("GET", kSaleRegisterSales, [&calls](const RecordedRequest &) {
            if (++calls == 1) {
                // The first request gets sale 7 after 400 ms, while the second, started 50 ms
                // later, has no delay of its own. Its rows 8 and 9 are the ones to keep.
                QThread::msleep(400);
                return FakeBackend::json(200, QJsonArray{saleRegisterJson(7)});
            }
            return FakeBackend::json(200, QJsonArray{saleRegisterJson(8), saleRegisterJson(9)});
        });
        QSignalSpy done(screen, &SaleShareListScreen::loadFinished);
        detach(screen->fetchSales());
        QTest::qWait(50);
        detach(screen->fetchSales());
        // Both loads report their end, also the one whose rows are dropped.
        QTRY_COMPARE(done.size(), 2);
        // Longer than the 400 ms delay, so that a late answer has had time to do its damage before
        // the rows are checked.
        QTest::qWait(500);
        QCOMPARE(screen->model()->rowCount(), 2);
        QCOMPARE(screen->model()->rowAt(0).sale.id, 8);
    }

    // A refresh that fails keeps the register's rows under the not-current notice, not
    // exported; Try again brings them back current.
    void failedRefreshKeepsTheRowsNotCurrent_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("path");
        QTest::newRow("sales") << sales_routes::salesList() << kSaleRegisterSales;
        QTest::newRow("margin") << sales_routes::marginReport() << kSaleRegisterMargin;
    }

    void failedRefreshKeepsTheRowsNotCurrent()
    {
        // Opens the register with two rows and hands the helper the failing answer, the good one,
        // the press of Refresh and the checks for the time in between.
        QFETCH(QString, route);
        QFETCH(QString, path);
        fx.setUp({"SALES", {}, false});
        const QJsonArray rows{saleRegisterJson(1), saleRegisterJson(3)};
        auto *screen = fx.open(route, rows);
        QVERIFY(screen);
        norvane::test::heldReloadKeepsRows(
            *fx.backend, "GET", path, child<LoadedStateView>(screen, "loadedState"),
            [screen] { return screen->view(); },
            FakeBackend::json(500, QJsonObject{{"detail", "Ledger offline"}}),
            FakeBackend::json(200, rows), [screen] { click(screen, "refreshButton"); },
            [screen] {
                // While the rows are out of date they stay in view, the full error block stays
                // away and the export is off, so old figures cannot be saved as current ones.
                QCOMPARE(screen->model()->rowCount(), 2);
                QVERIFY(!child<QWidget>(screen, "loadedStateError")->isVisible());
                QVERIFY(!child<QWidget>(screen, "exportButton")->isEnabled());
            });
        // The good answer has arrived by now, and the export is offered again.
        QVERIFY(child<QWidget>(screen, "exportButton")->isEnabled());
    }

    // A first load that fails shows the error block with Retry, no register.
    void failedFirstLoadShowsTheError()
    {
        fx.setUp({"SALES", {}, false});
        // The route is pushed by hand here, because open() would replace this failing answer with
        // a good list.
        fx.backend->on("GET", kSaleRegisterSales,
                       FakeBackend::json(500, QJsonObject{{"detail", "Ledger offline"}}));
        detach(fx.nav->push(sales_routes::salesList()));
        auto *screen = fx.waitForPage<SaleShareListScreen>();
        QVERIFY(screen);
        auto *state = child<LoadedStateView>(screen, "loadedState");
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(norvane::test::waitForText(fx.window.get(), "Error: Ledger offline"));
        QVERIFY(!screen->view()->isVisible());
        QVERIFY(child<QWidget>(screen, "errorRetryButton")->isVisible());
        // With no earlier rows there is nothing out of date to warn of. The notice may not have
        // been created at all, which is as good as hidden.
        auto *notice = screen->findChild<QWidget *>("loadedStateStale");
        QVERIFY(!notice || !notice->isVisible());
    }

    // Approve: refused with the server's text, then approved and reloaded; the row's
    // actions do nothing while the request runs.
    void approveRoundTrip()
    {
        fx.setUp({"ADMIN", {}, false});
        auto *screen = fx.open(sales_routes::salesList(),
                               QJsonArray{saleRegisterJson(5, {{"status", "PENDING"}})});
        QVERIFY(screen);
        // The answers are given in this order: the first press gets the refusal, the second the
        // approval.
        fx.backend->onSequence("POST", saleRegisterPath(5, "approve/"),
                               {FakeBackend::json(403, QJsonObject{{"detail", "Not allowed"}}),
                                FakeBackend::json(201, QJsonObject{})});
        QVERIFY(clickSaleRegisterButton(screen, 0, "action", Hit::Approve));
        QVERIFY(norvane::test::waitForText(fx.window.get(),
                                           "Approval Failed! Check Stock. Not allowed"));
        // A refusal has to free the row again, otherwise the second press below would do nothing.
        QTRY_VERIFY(!screen->isBusy(5));
        // Counted before the second press, so that the reload can be told from the loads made so
        // far.
        const int loadsBefore = fx.backend->requests("GET", kSaleRegisterSales).size();
        QVERIFY(clickSaleRegisterButton(screen, 0, "action", Hit::Approve));
        QVERIFY(screen->isBusy(5));
        // Passes when the button is no longer there or the row is still busy. That this press sent
        // nothing shows in the last check: two requests in all, one refused and one approved.
        QVERIFY(!clickSaleRegisterButton(screen, 0, "action", Hit::Approve) || screen->isBusy(5));
        QVERIFY(norvane::test::waitForText(fx.window.get(), "Sale Approved & Stock Updated!"));
        QTRY_COMPARE(fx.backend->requests("GET", kSaleRegisterSales).size(), loadsBefore + 1);
        QCOMPARE(fx.backend->requests("POST", saleRegisterPath(5, "approve/")).size(), 2);
    }

    // Approving needs the admin role when the button is pressed, not only when the screen
    // opened.
    void approveChecksTheRoleOnEntry()
    {
        fx.setUp({"ADMIN", {}, false});
        auto *screen = fx.open(sales_routes::salesList(),
                               QJsonArray{saleRegisterJson(5, {{"status", "PENDING"}})});
        QVERIFY(screen);
        // Changes the stored role behind the open screen. The Approve button is still painted, as
        // the click's success shows, so the refusal has to come from a fresh read of the role.
        norvane::test::fakeSecureStore().values[TokenStorage::kCrmRole] = "SALES";
        QVERIFY(clickSaleRegisterButton(screen, 0, "action", Hit::Approve));
        QVERIFY(norvane::test::waitForText(fx.window.get(), AccessRight::refusalMessage()));
        QVERIFY(fx.backend->requests("POST", saleRegisterPath(5, "approve/")).isEmpty());
    }

    // Deleting reads the delete right again once the question is answered: withdrawn since the
    // screen opened, it is refused, the row freed and nothing sent.
    void deleteChecksTheRightAfterAsking()
    {
        fx.setUp({"ADMIN", {"delete_deal"}, false});
        auto *screen = fx.open(sales_routes::salesList(),
                               QJsonArray{saleRegisterJson(6, {{"status", "PENDING"}})});
        QVERIFY(screen);
        // The right is withdrawn before the button is pressed, but the question still appears; the
        // refusal comes after it has been accepted.
        norvane::test::fakeSecureStore().values[TokenStorage::kPermissions] = QStringLiteral("[]");
        QVERIFY(clickSaleRegisterButton(screen, 0, "action", Hit::Delete));
        click(waitForDialog("confirmDialog"), "confirmAccept");
        QVERIFY(norvane::test::waitForText(fx.window.get(), AccessRight::refusalMessage()));
        // The row was taken as busy for the question, and a refusal must release it just as a
        // finished delete does.
        QTRY_VERIFY(!screen->isBusy(6));
        QVERIFY(fx.backend->requests("POST", saleRegisterPath(6, "delete_sale/")).isEmpty());
    }

    void deleteAsksFirst_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("question");
        // The two questions are compared letter by letter, and an approved sale has its own
        // wording.
        QTest::newRow("approved") << "APPROVED"
                                  << "Are you sure you want to delete this sale?. Continue?";
        QTest::newRow("pending") << "PENDING"
                                 << "Are you sure you want to delete this sale?";
    }
    void deleteAsksFirst()
    {
        QFETCH(QString, status);
        QFETCH(QString, question);
        fx.setUp({"ADMIN", {"delete_deal"}, false});
        auto *screen = fx.open(sales_routes::salesList(),
                               QJsonArray{saleRegisterJson(6, {{"status", status}})});
        QVERIFY(screen);
        // An answer without a body is a success too; the screen must not need JSON in it.
        fx.backend->on("POST", saleRegisterPath(6, "delete_sale/"), FakeBackend::empty(204));
        QVERIFY(clickSaleRegisterButton(screen, 0, "action", Hit::Delete));
        QDialog *dialog = waitForDialog("confirmDialog");
        QVERIFY(dialog);
        QCOMPARE(child<QLabel>(dialog, "confirmText")->text(), question);
        click(dialog, "confirmAccept");
        QVERIFY(norvane::test::waitForText(fx.window.get(), "Sale deleted"));
        QCOMPARE(fx.backend->requests("POST", saleRegisterPath(6, "delete_sale/")).size(), 1);
    }

    // A row's send without an answer in time reads the sale again: when it shows the change
    // the send counts as done after one request; when it does not, the user is told and may
    // send again.
    void rowSendTimeOut_data()
    {
        QTest::addColumn<QString>("action");
        // The fields the sale has when it is read again. An empty object means it came back
        // unchanged, so the send did not take effect.
        QTest::addColumn<QJsonObject>("after");
        QTest::addColumn<bool>("done");
        QTest::addColumn<QString>("told");
        QTest::newRow("approve, done") << "approve/" << QJsonObject{{"status", "APPROVED"}} << true
                                       << "Sale Approved & Stock Updated!";
        QTest::newRow("approve, not done")
            << "approve/" << QJsonObject{{"status", "PENDING"}} << false
            << "The approval was not carried out. You can try again.";
        QTest::newRow("delete, done")
            << "delete_sale/" << QJsonObject{{"is_deleted", true}} << true << "Sale deleted";
        QTest::newRow("delete, not done") << "delete_sale/" << QJsonObject{} << false
                                          << "The deletion was not carried out. You can try again.";
        QTest::newRow("status, done")
            << "update_delivery/" << QJsonObject{{"delivery_status", "CANCELLED"}} << true
            << "Delivery status updated";
        QTest::newRow("status, not done")
            << "update_delivery/" << QJsonObject{{"delivery_status", "PENDING"}} << false
            << "The delivery status change was not saved. You can try again.";
    }
    void rowSendTimeOut()
    {
        QFETCH(QString, action);
        QFETCH(QJsonObject, after);
        QFETCH(bool, done);
        QFETCH(QString, told);
        fx.setUp({"ADMIN", {"delete_deal"}, false});
        auto *screen = fx.open(sales_routes::salesList(),
                               QJsonArray{saleRegisterJson(5, {{"status", "PENDING"}})});
        QVERIFY(screen);
        const QString path = saleRegisterPath(5, action);
        fx.backend->on("POST", path, FakeBackend::json(200, QJsonObject{}));
        // The request reaches the backend and is recorded, but its answer is held back, which to
        // the client looks like a server that went silent.
        fx.backend->hold("POST", path);
        // The record read again starts as the row on screen and takes the case's fields on top:
        // "delete, done" adds is_deleted to a sale that is still PENDING.
        QJsonObject record = saleRegisterJson(5, {{"status", "PENDING"}});
        for (auto it = after.begin(); it != after.end(); ++it)
            record.insert(it.key(), *it);
        fx.backend->on("GET", saleRegisterPath(5, QString()), FakeBackend::json(200, record));
        // 200 ms in place of the normal limit makes the send run out of time quickly.
        net::setIdleLimit(std::chrono::milliseconds(200));
        // The limit is shared by all requests, so it is put back even when a check ends the test
        // early.
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        // A failed check in here leaves the lambda but not the test; the failure is recorded all
        // the same. The delivery change is called straight on the screen, without its menu.
        const auto press = [&] {
            if (action == "approve/") {
                QVERIFY(clickSaleRegisterButton(screen, 0, "action", Hit::Approve));
            } else if (action == "delete_sale/") {
                QVERIFY(clickSaleRegisterButton(screen, 0, "action", Hit::Delete));
                click(waitForDialog("confirmDialog"), "confirmAccept");
            } else {
                detach(screen->changeDeliveryStatus(5, "CANCELLED"));
            }
        };
        press();
        // Reading the single sale is the sign that the send has run out of time and is being
        // checked.
        QVERIFY(fx.backend->waitForRequests("GET", saleRegisterPath(5, QString()), 1));
        // From here on the requests have their normal time, or the later ones could run out as
        // well.
        net::setIdleLimit(net::defaultTimeout);
        QVERIFY(norvane::test::waitForText(fx.window.get(), told));
        QTRY_VERIFY(!screen->isBusy(5));
        // The time-out itself must not send again: whether the first one took effect is found by
        // reading.
        QCOMPARE(fx.backend->requests("POST", path).size(), 1);
        // When the change did not take effect the row is free for another try. The held answers
        // are let go first, so the second send, which makes two in all, is answered.
        if (!done) {
            fx.backend->releaseAll();
            press();
            QTRY_COMPARE(fx.backend->requests("POST", path).size(), 2);
        }
        fx.backend->releaseAll();
    }

    // Delivered is refused locally until the client has paid; other states are sent and
    // applied in place.
    void deliveryStatusChange()
    {
        fx.setUp({"ADMIN", {}, false});
        auto *screen =
            fx.open(sales_routes::salesList(),
                    QJsonArray{saleRegisterJson(4, {{"payment_status", "PARTIAL_RECEIVED"}})});
        QVERIFY(screen);
        // PARTIAL_RECEIVED is not paid, so the change stops on the screen: the message appears and
        // no attachment dialog opens.
        detach(screen->changeDeliveryStatus(4, "DELIVERED"));
        QVERIFY(norvane::test::waitForText(
            fx.window.get(), "Delivery allowed only after client payment is received"));
        QVERIFY(!norvane::test::openDialog("deliveryAttachmentDialog"));

        fx.backend->on("POST", saleRegisterPath(4, "update_delivery/"),
                       FakeBackend::json(200, QJsonObject{}));
        // Shows that no row answers to "cancelled" yet, which gives the same search after the
        // change its meaning.
        typeText(screen, "saleSearch", "cancelled");
        QCOMPARE(screen->proxy()->rowCount(), 0);
        typeText(screen, "saleSearch", "");
        detach(screen->changeDeliveryStatus(4, "CANCELLED"));
        QVERIFY(norvane::test::waitForText(fx.window.get(), "Delivery status updated"));
        // The row carries the new status without a fresh list.
        QCOMPARE(screen->model()->rowAt(0).sale.deliveryStatus.value_or(QString()), "CANCELLED");
        QCOMPARE(
            fx.backend->requests("POST", saleRegisterPath(4, "update_delivery/")).first().json(),
            (QJsonObject{{"delivery_status", "CANCELLED"}}));
        typeText(screen, "saleSearch", "cancelled");
        // The search text of the row was rebuilt along with the status; a kept index would still
        // find nothing.
        QCOMPARE(screen->proxy()->rowCount(), 1);
    }

    // The delivery attachment without an answer in time: the sale is read again; its deal note
    // showing the remark typed settles it after one upload, and the mark-delivered step
    // follows.
    void attachmentTimeOutChecksTheSale()
    {
        fx.setUp({"ADMIN", {}, false});
        auto *screen = fx.open(sales_routes::salesList(),
                               QJsonArray{saleRegisterJson(4, {{"payment_status", "RECEIVED"}})});
        QVERIFY(screen);
        const QString path = saleRegisterPath(4, "upload_delivery_proof/");
        fx.backend->on("POST", path, FakeBackend::json(200, QJsonObject{}));
        fx.backend->hold("POST", path);
        // The sale read again carries the very remark typed below. That match is the proof that
        // the upload arrived although its answer did not.
        fx.backend->on(
            "GET", saleRegisterPath(4, QString()),
            FakeBackend::json(200, saleRegisterJson(4, {{"deal_note", "Sent via CDSL"}})));
        detach(screen->changeDeliveryStatus(4, "DELIVERED"));
        QDialog *attachment = waitForDialog("deliveryAttachmentDialog");
        QVERIFY(attachment);
        child<QPlainTextEdit>(attachment, "attachmentNote")->setPlainText("Sent via CDSL");
        // Shortened only now, so that opening the page and the dialog had their normal time.
        net::setIdleLimit(std::chrono::milliseconds(200));
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        click(attachment, "attachmentSave");
        QVERIFY(fx.backend->waitForRequests("GET", saleRegisterPath(4, QString()), 1));
        net::setIdleLimit(net::defaultTimeout);
        QVERIFY(norvane::test::waitForText(fx.window.get(), "Attachment Uploaded"));
        // The upload counts as done, so the flow goes on to its next step just as after an answer.
        QVERIFY(waitForDialog("markDeliveredDialog"));
        QCOMPARE(fx.backend->requests("POST", path).size(), 1);
        // The upload is a multipart form, and the remark travels as its deal_note part.
        QCOMPARE(fx.backend->requests("POST", path).first().part("deal_note")->data,
                 QByteArray("Sent via CDSL"));
        fx.backend->releaseAll();
    }

    // An upload that got no answer says the note is kept, and the dialog keeps it to send again.
    void unsentAttachmentKeepsTheNote()
    {
        fx.setUp({"ADMIN", {}, false});
        auto *screen = fx.open(sales_routes::salesList(),
                               QJsonArray{saleRegisterJson(4, {{"payment_status", "RECEIVED"}})});
        QVERIFY(screen);
        detach(screen->changeDeliveryStatus(4, "DELIVERED"));
        // Turns null if the dialog is deleted, so the check at the end fails cleanly and does not
        // read a freed object.
        QPointer<QDialog> attachment = waitForDialog("deliveryAttachmentDialog");
        QVERIFY(attachment);
        child<QPlainTextEdit>(attachment, "attachmentNote")->setPlainText("Sent via CDSL");
        // Listening gives a free port, and closing it leaves nobody there, so the connection is
        // refused at once and the request is known not to have been sent.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        const QString base = fx.backend->baseUrl();
        ApiConfig::setBaseUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
        // The base address is shared, so it goes back to the fake backend on every way out of the
        // test.
        const auto restore = qScopeGuard([base] { ApiConfig::setBaseUrl(base); });
        click(attachment, "attachmentSave");
        // The message promises that the typed note is kept; the checks after it hold the dialog to
        // that, open and with the same text.
        QVERIFY(norvane::test::waitForText(fx.window.get(), net::unsentText(net::Typed::Kept)));
        QVERIFY(attachment && attachment->isVisible());
        QCOMPARE(child<QPlainTextEdit>(attachment, "attachmentNote")->toPlainText(),
                 QStringLiteral("Sent via CDSL"));
    }

    // A partial delivery is added to the row in place; after the attachment's reload has
    // replaced the rows, the register reloads instead of adding it to the new record.
    void partialDelivery()
    {
        fx.setUp({"ADMIN", {}, false});
        auto *screen = fx.open(sales_routes::salesList(),
                               QJsonArray{saleRegisterJson(4, {{"payment_status", "received"},
                                                               {"delivered_quantity", 40}})});
        QVERIFY(screen);
        fx.backend->on("POST", saleRegisterPath(4, "upload_delivery_proof/"),
                       FakeBackend::json(200, QJsonObject{}));
        fx.backend->on("POST", saleRegisterPath(4, "update_delivery/"),
                       FakeBackend::json(200, QJsonObject{}));
        // Kept to tell later whether the register changed the row in place or loaded the list
        // again.
        const int loads = fx.backend->requests("GET", kSaleRegisterSales).size();

        detach(screen->markSaleDelivered(4));
        auto *dialog = qobject_cast<DealQuantityDialog *>(waitForDialog("markDeliveredDialog"));
        QVERIFY(dialog);
        // The dialog proposes what is left to deliver: 100 sold less 40 delivered is 60.
        QCOMPARE(child<QLineEdit>(dialog, "dealQuantity")->text(), "60");
        typeText(dialog, "dealQuantity", "20");
        click(dialog, "quantitySave");
        QVERIFY(norvane::test::waitForText(fx.window.get(), "Delivery recorded"));
        const ShareSale &s = screen->model()->rowAt(0).sale;
        // The 20 are added to the 40 on the row, which makes 60. That is short of 100, so the
        // status stays IN_PROCESS, and no list is loaded.
        QCOMPARE(s.deliveredQuantity.value_or(0), 60);
        QCOMPARE(s.deliveryStatus.value_or(QString()), "IN_PROCESS");
        QCOMPARE(fx.backend->requests("GET", kSaleRegisterSales).size(), loads);
        QCOMPARE(fx.backend->requests("POST", saleRegisterPath(4, "update_delivery/"))
                     .first()
                     .json()
                     .toObject()
                     .value("quantity")
                     .toInt(),
                 20);

        // Through "Delivered": the attachment's reload answers with the server's record.
        fx.backend->on(
            "GET", kSaleRegisterSales,
            FakeBackend::json(200, QJsonArray{saleRegisterJson(4, {{"payment_status", "RECEIVED"},
                                                                   {"delivered_quantity", 60}})}));
        detach(screen->changeDeliveryStatus(4, "DELIVERED"));
        QDialog *attachment = waitForDialog("deliveryAttachmentDialog");
        QVERIFY(attachment);
        click(attachment, "attachmentSave");
        dialog = qobject_cast<DealQuantityDialog *>(waitForDialog("markDeliveredDialog"));
        QVERIFY(dialog);
        // The attachment's reload has to finish first, so that the rows are replaced while the
        // quantity dialog is open; that is the case being checked.
        QTRY_VERIFY(!screen->isLoading());
        // What the server holds once the rest is delivered. It has to be stubbed before the save
        // that triggers the reload.
        fx.backend->on("GET", kSaleRegisterSales,
                       FakeBackend::json(200, QJsonArray{saleRegisterJson(
                                                  4, {{"payment_status", "RECEIVED"},
                                                      {"delivered_quantity", 100},
                                                      {"delivery_status", "DELIVERED"}})}));
        click(dialog, "quantitySave");
        QVERIFY(norvane::test::waitForText(fx.window.get(), "Delivery recorded"));
        // One load after the attachment and one after the delivery. The count matters because
        // adding the remaining 40 to 60 on the row would also give 100; only the second load shows
        // that the server's record was taken.
        QTRY_COMPARE(fx.backend->requests("GET", kSaleRegisterSales).size(), loads + 2);
        QTRY_COMPARE(screen->model()->rowAt(0).sale.deliveredQuantity.value_or(0), 100);
        QCOMPARE(screen->model()->rowAt(0).sale.deliveryStatus.value_or(QString()), "DELIVERED");
    }

    // The margin report: profit summed in the footer; the export writes its three columns.
    void marginFooterAndExport()
    {
        fx.setUp({"SALES", {}, false});
        auto *screen =
            fx.open(sales_routes::marginReport(),
                    QJsonArray{saleRegisterJson(1, {{"profit_loss", 250.5},
                                                    {"buy_rate", 40},
                                                    {"delivery_date_iso", "2024-04-01T10:00:00"}}),
                               saleRegisterJson(2, {{"profit_loss", "-250.5"}}),
                               saleRegisterJson(3, {{"profit_loss", "n/a"}})});
        QVERIFY(screen);
        QVERIFY(screen->footerText().contains("Profit / Loss"));
        // 250.5 and "-250.5" cancel out, and "n/a" adds nothing, so the sum is zero; the colour
        // checked next is the one used for a sum of 0.
        QVERIFY(screen->footerText().contains("₹0.00"));
        QVERIFY(screen->footerText().contains("#388e3c"));

        click(screen, "exportButton");
        QTRY_COMPARE(fakeFileSaver().saves.size(), 1);
        const auto &save = fakeFileSaver().saves.first();
        // The name ends in 13 digits that change from save to save, so a pattern is compared and
        // not the whole name.
        QVERIFY(
            QRegularExpression("^margin_report_\\d{13}\\.xlsx$").match(save.fileName).hasMatch());
        const auto book = norvane::test::readXlsx(save.bytes);
        QVERIFY(book && book->sheets.size() == 1);
        const auto &sheet = book->sheets.first();
        QCOMPARE(sheet.name, "Margin Report");
        QCOMPARE(sheet.rowTexts(1), sale_register_export::headers(true));
        // One heading row and three sales. Rows and columns of the sheet count from 1, so the
        // first sale is in row 2.
        QCOMPARE(sheet.lastRow(), 4);
        // The ledger takes columns 1 to 37, which puts profit, buy rate and delivery date at 38,
        // 39 and 40.
        QCOMPARE(sheet.cell(2, 38).number, 250.5);
        QCOMPARE(sheet.cell(2, 39).number, 40.0);
        // A spreadsheet keeps a date as a number with a date format, so a number shows that it was
        // not written as text.
        QVERIFY(sheet.cell(2, 40).isNumber());
        // The third sale's "n/a" leaves the cell empty; a 0 would read as a sale without profit.
        QCOMPARE(sheet.cell(4, 38).type, norvane::test::XlsxCell::Type::Empty);
    }
};

NORVANE_TEST(TstSaleRegisterScreen)

#include "tst_sale_register_screen.moc"
