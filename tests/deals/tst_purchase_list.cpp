/*
 * Checks the purchase report in two layers: the list model, its proxy and delegate on their own,
 * and then the whole screen driven by clicks against a fake backend. The model tests build rows
 * from JSON, pass them to the model and read back cell roles or the deal codes the proxy lets
 * through. The screen tests register the backend's answers before the action that requests them,
 * then compare the visible rows, the messages and the recorded requests. Answers can be held back,
 * which lets a test look at the state while a request is still open. Both fixtures are rebuilt
 * around each test function and data row, so nothing carries over between them.
 */
#include "core/net/net.h"
#include "core/widgets/loaded_state.h"
#include "support/fake_file_saver.h"
#include "support/norvane_test.h"
#include "tst_purchase_list_support.h"

#include "features/deals/models/purchase_list_model.h"
#include "features/deals/models/share_purchase.h"
#include "features/deals/purchase_list_look.h"
#include "features/deals/screens/buy_share_list_screen.h"
#include "features/deals/widgets/deal_quantity_dialog.h"
#include "features/deals/widgets/deal_reversal_sheet.h"
#include "features/deals/widgets/purchase_list_widgets.h"

#include "core/widgets/dialog_backdrop.h"
#include "core/widgets/error_retry_block.h"

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyleOptionViewItem>
#include <atomic>

// Lets a Filters value travel through a test data column and QFETCH, which store their values by
// meta-type. The macro has to stand at global scope, ahead of the first use of the type in a
// column.
Q_DECLARE_METATYPE(purchase_list::Filters)

using namespace purchase_list_test;
using namespace purchase_list;
using Hit = PurchaseListDelegate::Hit;
using norvane::test::child;
using norvane::test::click;
using norvane::test::typeText;

namespace {

// Goes through the JSON parser, not through field assignments, so the model tests also cover how
// raw server values are read, such as an amount sent as text.
SharePurchase make(const QJsonObject &json)
{
    return SharePurchase::fromJson(json);
}

// Keeps the order and any repeats of the list, so a comparison against expected codes checks
// sorting and filtering at once.
QStringList codes(const QList<SharePurchase> &purchases)
{
    QStringList out;
    for (const SharePurchase &p : purchases)
        out << p.dealCode;
    return out;
}

} // namespace

// The report's rules, cells, search, filters and sorting, without the network.
class TstPurchaseListModel : public QObject
{
    Q_OBJECT

    PurchaseListModel *m_model = nullptr;
    // Sits on m_model. The tests set filters and sort order here and change the data on the model,
    // so what shown() returns has passed through both.
    PurchaseListProxy *m_proxy = nullptr;

    // Replaces the whole list; rows from an earlier call are gone. Row n of the model is then the
    // nth object passed in, which the index checks rely on.
    void fill(const QList<QJsonObject> &rows)
    {
        QList<SharePurchase> list;
        for (const QJsonObject &row : rows)
            list << make(row);
        m_model->setPurchases(list);
    }

    // The deal codes that pass the current filters, in the proxy's order and not the model's.
    QStringList shown() const { return codes(m_proxy->shownPurchases()); }

private slots:
    // Qt Test calls this before each test function and again before each data row, so filters,
    // sorting and permissions start from their defaults.
    void init()
    {
        m_model = new PurchaseListModel(this);
        m_proxy = new PurchaseListProxy(this);
        m_proxy->setSourceModel(m_model);
    }

    void cleanup()
    {
        // The proxy goes first because it refers to the model. Both are deleted by hand: their
        // parent is the test object, which outlives the single test, so they would otherwise pile
        // up until the end of the run.
        delete m_proxy;
        delete m_model;
    }

    // Pairs a raw associate name with the type and the text the row must show. A purchase counts
    // as B2B just when a real name is left after the placeholders are ruled out.
    void associateRule_data()
    {
        QTest::addColumn<QJsonValue>("baName");
        QTest::addColumn<bool>("b2b");
        QTest::addColumn<QString>("shownName");
        QTest::newRow("absent") << QJsonValue() << false << "";
        QTest::newRow("blank") << QJsonValue("   ") << false << "";
        // The surrounding blanks and the letter case are both ignored when the placeholder is
        // recognised, and its cell is shown empty.
        QTest::newRow("unknown in capitals") << QJsonValue(" Unknown BA ") << false << "";
        // A dash is no associate either, so the row stays B2C, but unlike the other placeholders
        // it is still shown as it came.
        QTest::newRow("dash") << QJsonValue("-") << false << "-";
        QTest::newRow("named") << QJsonValue("Meera Shah") << true << "Meera Shah";
    }
    // Checks the rule in the places that depend on it: the helper isB2B(), the type cell, the name
    // cell and the name's colour. They have to agree, or a row could read B2C beside a name drawn
    // in black.
    void associateRule()
    {
        QFETCH(QJsonValue, baName);
        QFETCH(bool, b2b);
        QFETCH(QString, shownName);
        QJsonObject json = purchase(1);
        if (!baName.isUndefined())
            json.insert("ba_name", baName);
        fill({json});
        QCOMPARE(isB2B(m_model->purchaseAt(0)), b2b);
        QCOMPARE(m_model->index(0, TypeColumn).data().toString(), b2b ? "B2B" : "B2C");
        QCOMPARE(m_model->index(0, AssociateNameColumn).data().toString(), shownName);
        QCOMPARE(m_model->index(0, AssociateNameColumn).data(Qt::ForegroundRole).value<QColor>(),
                 purchase_look::color(b2b ? purchase_look::black : purchase_look::grey));
    }

    // The cells whose content is worked out rather than copied.
    void derivedCells()
    {
        // Three rows for three situations: row 0 approved and partly received, row 1 reversed with
        // a voucher, row 2 rejected with nothing more to tell.
        fill({purchase(1, {{"received_quantity", 40},
                           {"remaining_vendor", -200},
                           {"vendor_payment_status", "partial_paid"},
                           {"ba_payment_status", "no"},
                           {"tds_payment_status", "YES"}}),
              purchase(2, {{"status", "REVERSED"},
                           {"reversal_code", "RV-9"},
                           {"reversal_reason", "wrong vendor\n\nsecond paragraph"},
                           {"reversed_by_name", "Kiran"},
                           {"remaining_vendor", "1500"},
                           {"buy_deal_note_pdf", "/media/notes/2.pdf"}}),
              purchase(3, {{"status", "rejected"}})});

        QCOMPARE(m_model->index(0, QtyColumn).data().toString(), "100");
        // The second line is quantity less what was received: 100 - 40 = 60. Row 1 is given no
        // received quantity here, and its second line is empty.
        QCOMPARE(m_model->index(0, QtyColumn).data(SecondLineRole).toString(), "Remaining: 60");
        QVERIFY(m_model->index(1, QtyColumn).data(SecondLineRole).toString().isEmpty());

        // A negative balance is nothing owed, in green; a positive one in deep orange.
        QCOMPARE(m_model->index(0, PendingBalanceColumn).data().toString(), "₹0.00");
        QCOMPARE(m_model->index(0, PendingBalanceColumn).data(Qt::ForegroundRole).value<QColor>(),
                 purchase_look::color(purchase_look::green));
        // The balance came as the text "1500", yet it is read as a number and formatted like any
        // other amount.
        QCOMPARE(m_model->index(1, PendingBalanceColumn).data().toString(), "₹1,500.00");

        // The payment cells turn raw codes into labels: the underscore becomes a blank, "no" reads
        // as UNPAID and "YES" as PAID.
        QCOMPARE(m_model->index(0, VendorPayColumn).data().toString(), "PARTIAL PAID");
        QCOMPARE(m_model->index(0, AssociatePayColumn).data().toString(), "UNPAID");
        QCOMPARE(m_model->index(0, TdsPayColumn).data().toString(), "PAID");

        // The delivery cell is locked until the vendor is paid in full.
        QVERIFY(m_model->index(0, DeliveryColumn).data(LockedRole).toBool());
        // The tooltip builds the vendor's current status into the sentence in lower case, so the
        // user learns what keeps the cell locked.
        QCOMPARE(m_model->index(0, DeliveryColumn).data(Qt::ToolTipRole).toString(),
                 "Vendor payment is still partial paid — settle the vendor before marking the "
                 "shares received.");
        QVERIFY(!m_model->index(1, DeliveryColumn).data(LockedRole).toBool());

        // Voucher, reason and name each take a line. Of the reason only the text before the blank
        // line is kept, so "second paragraph" does not appear.
        QCOMPARE(m_model->index(1, RejectReasonColumn).data().toString(),
                 "Voucher RV-9\nwrong vendor\nby Kiran");
        // A rejected purchase without reversal details gets the same dash as an approved one; the
        // cell is filled from the reversal data, not from the status alone.
        QCOMPARE(m_model->index(2, RejectReasonColumn).data().toString(), "-");
        QCOMPARE(m_model->index(0, RejectReasonColumn).data().toString(), "-");

        // Three outcomes for the note: approved without a file says so, a file path gives "View"
        // even on a reversed row, and the rejected row without a file gets a dash.
        QCOMPARE(m_model->index(0, BuyDealNoteColumn).data().toString(), "Not generated");
        QCOMPARE(m_model->index(1, BuyDealNoteColumn).data().toString(), "View");
        QCOMPARE(m_model->index(2, BuyDealNoteColumn).data().toString(), "-");
        QCOMPARE(m_model->index(0, ProductShortColumn).data().toString(), "ORBIT");
        QCOMPARE(m_model->index(0, DateColumn).data().toString(), "05-03-24");
    }

    // Reverse only on approved rows for those who may reverse; delete on every row for those
    // who may delete.
    void rowButtons_data()
    {
        // The last two columns hold the expected button flags as one int, for an approved and a
        // reversed row; 0 means the cell offers no button.
        QTest::addColumn<bool>("canReverse");
        QTest::addColumn<bool>("canDelete");
        QTest::addColumn<int>("approved");
        QTest::addColumn<int>("reversed");
        QTest::newRow("neither") << false << false << 0 << 0;
        QTest::newRow("reverse only") << true << false << int(ReverseAction) << 0;
        // With both rights the approved row has both bits set, while the reversed row keeps only
        // the delete bit, since a reversed deal cannot be reversed again.
        QTest::newRow("both") << true << true << int(ReverseAction | DeleteAction)
                              << int(DeleteAction);
    }
    void rowButtons()
    {
        QFETCH(bool, canReverse);
        QFETCH(bool, canDelete);
        QFETCH(int, approved);
        QFETCH(int, reversed);
        // The permissions are set after the rows are in place, so the action cells have to follow
        // a change and not just what held when the list was filled.
        fill({purchase(1), purchase(2, {{"status", "REVERSED"}})});
        m_model->setPermissions(canReverse, canDelete);
        QCOMPARE(m_model->index(0, ActionColumn).data(ActionsRole).toInt(), approved);
        QCOMPARE(m_model->index(1, ActionColumn).data(ActionsRole).toInt(), reversed);
    }

    // A permission change repaints the action cells of every row in one notice; setting the
    // same permissions again, or any on an empty list, tells the views nothing.
    void permissionChangeRepaintsTheActions()
    {
        QSignalSpy changed(m_model, &QAbstractItemModel::dataChanged);
        // These permissions differ from the defaults, but there is no row to repaint. A notice
        // here would need a range of rows that does not exist.
        m_model->setPermissions(true, false);
        QCOMPARE(changed.size(), 0);
        // Replacing the list adds no dataChanged of its own, so the single notice counted below
        // belongs to the permission change.
        fill({purchase(1), purchase(2), purchase(3)});
        m_model->setPermissions(true, true);
        QCOMPARE(changed.size(), 1);
        // The notice runs from the first to the last row and stays in the action column, so views
        // do not repaint cells that permissions cannot affect.
        QCOMPARE(changed[0][0].toModelIndex(), m_model->index(0, ActionColumn));
        QCOMPARE(changed[0][1].toModelIndex(), m_model->index(2, ActionColumn));
        m_model->setPermissions(true, true);
        QCOMPARE(changed.size(), 1);
    }

    // The delegate keeps the texts it shaped and wrapped: a changed cell paints as a fresh
    // delegate paints it, and so does a cell painted again after many others.
    void keptCellTextsFollowTheirCells()
    {
        // One column for each kind of kept text under test: a long product name, a quantity and a
        // deal code.
        const QList<int> columns{ProductFullColumn, QtyColumn, DealCodeColumn};
        // Paints one cell of row 0 into an image without any view, so two pictures can be compared
        // pixel by pixel.
        const auto paintCell = [&](const PurchaseListDelegate &delegate, int column) {
            QImage image(160, purchase_look::rowHeight, QImage::Format_ARGB32_Premultiplied);
            // A new QImage holds undefined pixels. Without the fill, two paintings of the same
            // cell could differ in places the delegate does not touch.
            image.fill(Qt::white);
            QPainter p(&image);
            QStyleOptionViewItem option;
            option.rect = image.rect();
            delegate.paint(&p, option, m_model->index(0, column));
            return image;
        };
        const QJsonObject before{
            {"product_long_name", "Orbit Pharmaceuticals and Chemicals Limited"}};
        // This one delegate lives through the whole test and is the one that may hold outdated
        // texts; the fresh ones below have nothing to remember.
        PurchaseListDelegate kept;
        fill({purchase(1, before)});
        QList<QImage> first;
        for (int column : columns)
            first << paintCell(kept, column);
        // The id stays 1 while all three texts change. A text remembered by row or id alone would
        // come out as the old picture here.
        fill({purchase(1, {{"product_long_name", "Sunrise Agro Exports Private Limited"},
                           {"quantity", 2500},
                           {"deal_code", "BUY-7777"}})});
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const PurchaseListDelegate fresh;
            const QImage now = paintCell(kept, columns.at(i));
            QCOMPARE(now, paintCell(fresh, columns.at(i)));
            // Guards the comparison above: if old and new content happened to paint alike,
            // matching the fresh delegate would prove nothing.
            QVERIFY2(now != first.at(i), qPrintable(QString::number(columns.at(i))));
        }
        // Paints 600 different purchases in three columns, 1800 cells in all, so the kept texts
        // are put under pressure before the first purchase comes back.
        for (int n = 0; n < 600; ++n) {
            fill({purchase(n + 2, {{"product_long_name", QStringLiteral("Product %1").arg(n)},
                                   {"quantity", n}})});
            for (int column : columns)
                paintCell(kept, column);
        }
        // The original content returns and must paint exactly as at the start, whether its texts
        // were still kept or had to be shaped anew.
        fill({purchase(1, before)});
        for (qsizetype i = 0; i < columns.size(); ++i)
            QCOMPARE(paintCell(kept, columns.at(i)), first.at(i));
    }

    // Builds one Filters value for each case. All but the first start from status "ALL", so that
    // only the condition named in the row decides and not the default status.
    void filters_data()
    {
        QTest::addColumn<Filters>("filters");
        QTest::addColumn<QStringList>("expected");
        // Left as constructed on purpose: this is the state of a newly opened screen, which
        // already limits the status to approved.
        const Filters none;
        Filters all;
        all.status = "ALL";
        Filters received = all;
        received.delivery = "RECEIVED_IN_DP";
        Filters partial = all;
        // Lower case here against "PARTIAL_PAID" in the data shows that the comparison ignores
        // case.
        partial.vendorPay = "partial_paid";
        Filters fromMarch6 = all;
        // Purchases 1 and 2 are dated 5 March and fall before the bound, and purchase 4 has no
        // readable date, which leaves only BUY-0003.
        fromMarch6.from = QDate(2024, 3, 6);
        Filters toMarch5 = all;
        toMarch5.to = QDate(2024, 3, 5);
        Filters crossed = all;
        // The bounds are not swapped when they cross; no day can satisfy both, so the result is
        // empty.
        crossed.from = QDate(2024, 3, 7);
        crossed.to = QDate(2024, 3, 1);
        QTest::newRow("new screen: approved only") << none << QStringList{"BUY-0001", "BUY-0003"};
        QTest::newRow("all") << all << QStringList{"BUY-0001", "BUY-0002", "BUY-0003", "BUY-0004"};
        QTest::newRow("delivery") << received << QStringList{"BUY-0003"};
        QTest::newRow("vendor pay, any case") << partial << QStringList{"BUY-0002"};
        // A deal date that cannot be read is hidden as soon as a bound is set.
        QTest::newRow("from, inclusive of the day") << fromMarch6 << QStringList{"BUY-0003"};
        // BUY-0001 is dated 5 March at 23:30 and still passes, so the upper bound covers the whole
        // day and does not stop at midnight when it begins.
        QTest::newRow("to, until the day's end") << toMarch5 << QStringList{"BUY-0001", "BUY-0002"};
        QTest::newRow("from after to") << crossed << QStringList{};
    }
    void filters()
    {
        QFETCH(Filters, filters);
        QFETCH(QStringList, expected);
        // Each purchase probes an edge: a time late in the day, a status other than approved, a
        // status in lower case with a date that has no time, and a date that is no date.
        fill({purchase(1, {{"deal_date", "2024-03-05T23:30:00"}}),
              purchase(2, {{"status", "PENDING"}, {"vendor_payment_status", "PARTIAL_PAID"}}),
              purchase(3, {{"status", "approved"},
                           {"deal_date", "2024-03-06"},
                           {"delivery_status", "RECEIVED_IN_DP"}}),
              purchase(4, {{"status", "REVERSED"}, {"deal_date", "next week"}})});
        m_proxy->setFilters(filters);
        QCOMPARE(shown(), expected);
    }

    // The queries use the text a user sees in the cells as well as raw values; the row name says
    // which form is tried.
    void search_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("empty") << "" << QStringList{"BUY-0001", "BUY-0002"};
        // Finds the amount 150000 although it is typed with the grouping commas of the displayed
        // form.
        QTest::newRow("grouped amount") << "1,50,000" << QStringList{"BUY-0002"};
        QTest::newRow("code in lower case") << "buy-0001" << QStringList{"BUY-0001"};
        QTest::newRow("shown date") << "05-03-24" << QStringList{"BUY-0001", "BUY-0002"};
        QTest::newRow("delivery label") << "received in dp" << QStringList{"BUY-0002"};
        // The query is split at the blank, and the parts may come from different fields: "meera"
        // from the associate's name and "150000" from the total.
        QTest::newRow("two tokens") << "meera 150000" << QStringList{"BUY-0002"};
        // Purchase 1 does carry this vendor code, so the empty result shows that the field is left
        // out of the index and not that the value is absent.
        QTest::newRow("vendor code is not searched") << "VC-77" << QStringList{};
    }
    void search()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        fill({purchase(1, {{"vendor_code", "VC-77"}}),
              purchase(2, {{"total_buy_payment", 150000},
                           {"ba_name", "Meera Shah"},
                           {"delivery_status", "RECEIVED_IN_DP"}})});
        // The status keeps its default, so the rows found here also have to be approved ones.
        Filters f;
        f.query = query;
        m_proxy->setFilters(f);
        QCOMPARE(shown(), expected);
    }

    // A delivery change drops the purchase's cached index, so the next search sees it.
    void deliveryChangeRefreshesIndex()
    {
        fill({purchase(1, {{"delivery_status", "RECEIVED_IN_DP"}})});
        Filters f;
        f.query = "in-process";
        m_proxy->setFilters(f);
        // The search does more than check for no hit: it makes the model build the index for
        // purchase 1. Without it there would be no cached entry to drop.
        QVERIFY(shown().isEmpty());
        QVERIFY(m_model->isIndexCached(1));
        // The filter is not set again afterwards. The row has to appear through the model's change
        // notice alone, which makes the proxy test it against a newly built index.
        m_model->setDeliveryStatus(1, "IN_PROCESS");
        QCOMPARE(shown(), QStringList{"BUY-0001"});
    }

    // Numbers sort by value, not as text; the server's order comes back without a sort.
    void sorting()
    {
        // 9, 10 and 100 tell the two orders apart: sorted as text in descending order they would
        // come as 9, 100, 10.
        fill({purchase(1, {{"quantity", 9}}), purchase(2, {{"quantity", 10}}),
              purchase(3, {{"quantity", 100}})});
        m_proxy->sort(QtyColumn, Qt::DescendingOrder);
        QCOMPARE(shown(), (QStringList{"BUY-0003", "BUY-0002", "BUY-0001"}));
        m_proxy->sort(QtyColumn, Qt::AscendingOrder);
        QCOMPARE(shown(), (QStringList{"BUY-0001", "BUY-0002", "BUY-0003"}));
        // Column -1 is Qt's way of asking a proxy for the order of its source model.
        m_proxy->sort(-1);
        QCOMPARE(shown(), (QStringList{"BUY-0001", "BUY-0002", "BUY-0003"}));
    }

    // Runs the model and the proxy through their kinds of change while Qt's own checkers listen.
    // The checkers verify indexes, row counts and the order of signals after each notice.
    void modelTester()
    {
        // Attached before the first rows arrive, so that the filling itself is checked too. In
        // this reporting mode a broken rule fails the test and is not merely logged.
        QAbstractItemModelTester modelTest(m_model,
                                           QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester proxyTest(m_proxy,
                                           QAbstractItemModelTester::FailureReportingMode::QtTest);
        fill({purchase(1), purchase(2, {{"status", "PENDING"}}), purchase(3)});
        Filters f;
        f.status = "ALL";
        f.query = "buy";
        m_proxy->setFilters(f);
        m_proxy->sort(TotalPayColumn);
        // The first argument is the purchase's id, not a row: with id 2 this changes the second
        // purchase wherever the sort has placed it.
        m_model->setDeliveryStatus(2, "RECEIVED_IN_DP");
        m_model->setPermissions(true, true);
        // Removing by id reports whether a purchase was found, so the second call with the same id
        // has to return false and leave the list alone.
        QVERIFY(m_model->removePurchase(1));
        QVERIFY(!m_model->removePurchase(1));
        fill({});
    }
};

// The buy report against the fake backend: loading, failures, permissions, filters and the
// row actions.
class TstBuyShareListScreen : public QObject
{
    Q_OBJECT

    Fixture fx;

    // Opens the report as the given user with the given server rows. The answer is registered
    // before the screen opens, because opening already sends the request. The default session has
    // no special role or right.
    BuyShareListScreen *openList(const QJsonArray &rows, const Session &session = {})
    {
        fx.setUp(session);
        fx.backend->on("GET", kPurchases, FakeBackend::json(200, rows));
        auto *screen = fx.open<BuyShareListScreen>(purchase_list_routes::buyList());
        QCoreApplication::processEvents(); // role and permissions are read from the store
        return screen;
    }

    static QTableView *view(BuyShareListScreen *screen) { return screen->table()->view(); }

private slots:
    // Runs after each data row as well, including one that failed midway, so windows and held
    // answers do not leak into the next one.
    void cleanup() { fx.tearDown(); }

    // The report needs its right however it is opened: without it nothing opens and nothing
    // is loaded.
    void reportNeedsItsRight_data()
    {
        // "reverse_deal" is a real right but not the one asked for, so holding some permission is
        // not enough. The admin role passes with an empty list.
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<bool>("opens");
        QTest::newRow("without the code") << "SALES" << QStringList{"reverse_deal"} << false;
        QTest::newRow("holder") << "SALES" << QStringList{"view_buy"} << true;
        QTest::newRow("CRM admin without the code") << "ADMIN" << QStringList{} << true;
    }
    void reportNeedsItsRight()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, permissions);
        QFETCH(bool, opens);
        fx.setUp({role, permissions, false, false});
        fx.backend->on("GET", kPurchases, FakeBackend::json(200, QJsonArray{purchase(1)}));
        // Remembered so that a refused push can be shown to have left the navigator exactly where
        // it was.
        const QString before = fx.nav->currentRoute();
        // The push is kept as a task and not awaited at once, since the two outcomes are checked
        // differently: by the page that appears, or by the task ending with an empty result.
        QCoro::Task<QVariant> pushed = fx.nav->push(purchase_list_routes::buyList());
        if (opens) {
            QVERIFY(fx.waitForPage<BuyShareListScreen>());
            return;
        }
        // Runs the event loop until the refused push has ended. An empty variant is what the
        // caller gets when no page was opened.
        QCOMPARE(QCoro::waitFor(pushed), QVariant());
        QCOMPARE(fx.nav->currentRoute(), before);
        QVERIFY(fx.waitForSnack(QStringLiteral("You don't have permission to view this section.")));
        QVERIFY(fx.requests("GET", kPurchases).isEmpty());
    }

    // A clicked row shows the light tint with every cell's own text colours, in the plain
    // cells and in the drawn ones.
    void selectedRowStaysReadable()
    {
        auto *screen = openList({purchase(1), purchase(2), purchase(3)});
        QVERIFY(screen);
        QTableView *table = view(screen);
        // The middle row is used, so the clicked cell has neighbours on both sides that stay
        // unselected.
        const QModelIndex date = table->model()->index(1, DateColumn);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(date).center());
        QVERIFY(table->selectionModel()->isRowSelected(1, {}));
        // Pairs a column with whether its text has to be dark when selected. The type cell is the
        // one exception, as it draws in a colour of its own.
        const QList<QPair<int, bool>> cells{{DateColumn, true},
                                            {SupplierColumn, true},
                                            {QtyColumn, true},
                                            {TypeColumn, false},
                                            {DeliveryColumn, true}};
        for (const auto &[column, darkText] : cells) {
            QString why;
            QVERIFY2(selectedCellReadable(table, 1, column, darkText, &why), qPrintable(why));
        }
    }

    // The bar's actions hover with a translucent wash: the icon stays visible on it.
    void barActionsHoverTranslucent()
    {
        // Uses the admin role because the export button is hidden from others, and the loop below
        // waits for all three buttons to be visible.
        auto *screen = openList({purchase(1)}, {"ADMIN", {}, false});
        QVERIFY(screen);
        for (const char *name : {"refreshButton", "exportButton", "deletedPurchasesButton"}) {
            auto *button = child<QAbstractButton>(screen, name);
            QTRY_VERIFY(button->isVisible());
            // As the window shows it, over the bar.
            const auto shot = [&] {
                // Grabs the part of the window the button covers, so the picture contains the bar
                // and the button's translucent layer blended together.
                return fx.window
                    ->grab(QRect(button->mapTo(fx.window.get(), QPoint(0, 0)), button->size()))
                    .toImage();
            };
            const QImage before = shot();
            // Hover is simulated without moving the real pointer, so both signs of it are needed:
            // the enter event, and the under-mouse attribute that styles read when they paint.
            QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
            QApplication::sendEvent(button, &enter);
            button->setAttribute(Qt::WA_UnderMouse, true);
            const QImage hovered = shot();
            const QPoint centre(hovered.width() / 2, hovered.height() / 2);
            // Beside the icon: the bar shows through a light wash, neither unchanged nor white.
            const QPoint side(centre.x() - 14, centre.y());
            const QColor bar = before.pixelColor(side);
            const QColor wash = hovered.pixelColor(side);
            QVERIFY2(wash != bar, qPrintable(wash.name()));
            // The first check asks for a visible change; this one limits it to less than 60 steps
            // of lightness (of 255), which an opaque white hover on a dark bar would exceed.
            QVERIFY2(wash.lightness() < bar.lightness() + 60, qPrintable(wash.name()));
            // The white icon still shows on it: some pixel is far lighter than the wash.
            int lightest = 0;
            for (int y = 0; y < hovered.height(); ++y) {
                // The whole button is searched for its lightest pixel, so the check does not
                // depend on the icon's shape or exact position.
                for (int x = 0; x < hovered.width(); ++x)
                    lightest = std::max(lightest, hovered.pixelColor(x, y).lightness());
            }
            QVERIFY2(lightest > wash.lightness() + 100, name);
            // Undoes both halves of the simulated hover before the next button is examined.
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(button, &leave);
            button->setAttribute(Qt::WA_UnderMouse, false);
        }
    }

    void loadsApprovedPurchases()
    {
        auto *screen = openList({purchase(1), purchase(2, {{"status", "PENDING"}}), purchase(3)});
        QVERIFY(screen);
        QCOMPARE(fx.requests("GET", kPurchases).size(), 1);
        // The request carries no filter: the server sends all purchases and the status is applied
        // on the client, which is why the pending one is received but not shown.
        QVERIFY(fx.requests("GET", kPurchases).first().query.isEmpty());
        QCOMPARE(codes(screen->shownPurchases()), (QStringList{"BUY-0001", "BUY-0003"}));
        QVERIFY(child<QWidget>(screen, "buyReportTable")->isVisible());
        // The status chip is always there.
        QCOMPARE(child<PurchaseFilterChip>(screen, "chipStatus")->text(), "Status: APPROVED");
    }

    // With nothing passing, the bar and the chips stay and the body says so.
    void emptyReport()
    {
        // The server does return a purchase, but the default status filter hides it. The empty
        // state therefore depends on what passes the filters and not on what was loaded.
        auto *screen = openList({purchase(2, {{"status", "PENDING"}})});
        QVERIFY(screen);
        QVERIFY(child<QWidget>(screen, "emptyState")->isVisible());
        QVERIFY(child<QWidget>(screen, "chipStatus")->isVisible());
        QVERIFY(!child<ErrorRetryBlock>(screen, "loadedStateError")->isVisible());
    }

    // A load that fails shows the failure with a retry, never an empty report and never the
    // rows of an earlier load.
    void failedLoads()
    {
        fx.setUp();
        // Answers are used up in order: the 403 goes to the opening load, the 200 to the retry and
        // the 500 to the refresh after it.
        fx.backend->onSequence("GET", kPurchases,
                               {FakeBackend::json(403, QJsonObject{{"detail", "Not allowed here"}}),
                                FakeBackend::json(200, QJsonArray{purchase(1)}),
                                FakeBackend::json(500, QJsonObject{{"error", "Database down"}})});
        auto *screen = fx.open<BuyShareListScreen>(purchase_list_routes::buyList());
        QVERIFY(screen);
        auto *error = child<ErrorRetryBlock>(screen, "loadedStateError");
        QVERIFY(error->isVisible());
        QVERIFY(!child<QWidget>(screen, "emptyState")->isVisible());
        // The text comes from the "detail" field of the answer. The later failure puts it under
        // "error" instead, and both have to be found.
        QCOMPARE(error->message(), "Error: Not allowed here");
        QCOMPARE(fx.snackText(), QString()); // told once, by the block

        // The spy is created before the click, so a load that finishes quickly cannot be missed.
        QSignalSpy loaded(screen, &BuyShareListScreen::loadFinished);
        click(error, "errorRetryButton");
        QVERIFY(loaded.wait());
        QCOMPARE(screen->shownPurchases().size(), 1);
        QVERIFY(child<QWidget>(screen, "buyReportTable")->isVisible());

        // A failed reload keeps the rows on show under the not-current notice, told once.
        click(screen, "refreshButton");
        // The signal also comes for a load that fails, so waiting for it works for either outcome.
        QVERIFY(loaded.wait());
        auto *state = screen->findChild<LoadedStateView *>();
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Stale);
        auto *notice = child<QWidget>(state, "loadedStateStale");
        QTRY_VERIFY(notice->isVisible());
        QVERIFY(!error->isVisible());
        QVERIFY(child<QWidget>(screen, "buyReportTable")->isVisible());
        QCOMPARE(screen->shownPurchases().size(), 1);
        QCOMPARE(child<QLabel>(notice, "loadedStateStaleTitle")->text(),
                 LoadedStateView::staleText());
        QCOMPARE(child<QLabel>(notice, "loadedStateStaleMessage")->text(), "Error: Database down");
        // Stale rows are a state of their own: the load error is reserved for when there is
        // nothing to show, and the error block stays hidden.
        QVERIFY(!screen->hasLoadError());
        QCOMPARE(fx.snackText(), QString());

        // A filter applied over them keeps them not current.
        typeText(screen, "purchaseSearch", "BUY-0009");
        QTRY_COMPARE(screen->shownPurchases().size(), 0);
        QCOMPARE(state->phase(), LoadedStateView::Phase::Stale);
        child<QLineEdit>(screen, "purchaseSearch")->clear();
        QTRY_COMPARE(screen->shownPurchases().size(), 1);

        // Try again keeps them on show while it runs, then shows the new answer.
        fx.backend->on("GET", kPurchases,
                       FakeBackend::json(200, QJsonArray{purchase(1), purchase(2)}));
        // Holding the answer freezes the reload halfway, so the rows and the table can be examined
        // while the request is still open.
        fx.backend->hold("GET", kPurchases);
        click(notice, "loadedStateStaleRetry");
        QVERIFY(fx.backend->waitForHeld("GET", kPurchases, 1));
        // Gives the event loop time to clear or swap the rows, so the checks after it do not pass
        // merely because nothing had run yet.
        QTest::qWait(30);
        QVERIFY(child<QWidget>(screen, "buyReportTable")->isVisible());
        QCOMPARE(screen->shownPurchases().size(), 1);
        fx.backend->release("GET", kPurchases);
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QTRY_COMPARE(screen->shownPurchases().size(), 2);
        QVERIFY(!notice->isVisible());
    }

    // An older reload that answers last does not overwrite the newer one.
    void newestLoadWins()
    {
        fx.setUp();
        fx.backend->on("GET", kPurchases, FakeBackend::json(200, QJsonArray{purchase(1)}));
        auto *screen = fx.open<BuyShareListScreen>(purchase_list_routes::buyList());
        QVERIFY(screen);
        // Waits for the opening load's answer, so that the reply counts below are fixed: the
        // second is the newer reload and the third the older one.
        QVERIFY(fx.backend->waitForReplies("GET", kPurchases, 1));
        // The older reload is held back; the newer one is answered at once.
        auto first = std::make_shared<std::atomic_bool>(true);
        fx.backend->hold("GET", kPurchases,
                         [first](const RecordedRequest &) { return first->exchange(false); });
        // Started without being awaited. Awaiting it would block on the held answer, and the
        // second load could never overtake it.
        detach(screen->load());
        QVERIFY(fx.backend->waitForHeld("GET", kPurchases, 1));
        fx.backend->on("GET", kPurchases, FakeBackend::json(200, QJsonArray{purchase(3)}));
        detach(screen->load());
        QVERIFY(fx.backend->waitForReplies("GET", kPurchases, 2));
        // The answer is read off the UI thread before it is shown.
        QTRY_COMPARE(codes(screen->shownPurchases()), QStringList{"BUY-0003"});

        // Gives the late request a list that differs from the one on show, so that if it were
        // applied the row would visibly change from BUY-0003.
        fx.backend->on("GET", kPurchases, FakeBackend::json(200, QJsonArray{purchase(2)}));
        fx.backend->release("GET", kPurchases);
        QVERIFY(fx.backend->waitForReplies("GET", kPurchases, 3));
        QCOMPARE(codes(screen->shownPurchases()), QStringList{"BUY-0003"});
        QVERIFY(!screen->isLoading());
    }

    // One unreadable row is left out and reported; the others show.
    void badRowIsSkipped()
    {
        // Two kinds of bad entry: an object whose quantity is not a number, and an entry that is
        // not an object at all. Four entries less two unreadable ones leave two rows and a skipped
        // count of 2.
        auto *screen =
            openList({purchase(1), purchase(2, {{"quantity", "many"}}), "junk", purchase(3)});
        QVERIFY(screen);
        QCOMPARE(codes(screen->shownPurchases()), (QStringList{"BUY-0001", "BUY-0003"}));
        QCOMPARE(screen->findChild<LoadedStateView *>()->skipped(), 2);
        QCOMPARE(child<QLabel>(screen, "loadedStateSkipped")->text(),
                 "2 items could not be read and are not shown.");
        QVERIFY(child<QLabel>(screen, "loadedStateSkipped")->isVisible());
    }

    // A row without a readable id cannot be acted on: it is left out and counted too.
    void rowWithoutIdIsSkipped()
    {
        // Covers three ways of having no usable id: the key removed, the id 0, and a text that is
        // not a number. With one good purchase beside them, the skipped count is 3.
        QJsonObject noId = purchase(2);
        noId.remove("id");
        auto *screen = openList({purchase(1), noId, purchase(0), purchase(3, {{"id", "x"}})});
        QVERIFY(screen);
        QCOMPARE(codes(screen->shownPurchases()), QStringList{"BUY-0001"});
        QCOMPARE(screen->findChild<LoadedStateView *>()->skipped(), 3);
    }

    // The three rights are independent of each other, so each row states all of them. Export
    // follows the role, while reverse and delete also depend on the super user flag and the
    // permission codes.
    void permissions_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<bool>("superUser");
        QTest::addColumn<bool>("exports");
        QTest::addColumn<bool>("reverse");
        QTest::addColumn<bool>("remove");
        QTest::newRow("plain user") << "SALES" << QStringList{} << false << false << false << false;
        // The admin role brings export and reversal but not deletion; that needs the super user
        // flag or its own code.
        QTest::newRow("CRM admin: no delete")
            << "ADMIN" << QStringList{} << false << true << true << false;
        // For reversal the role is compared after trimming and without regard to case, but export
        // wants it exactly, so this spelling gains one right and not the other.
        QTest::newRow("admin with blanks is not the export role")
            << " admin " << QStringList{} << false << false << true << false;
        QTest::newRow("super user") << "SALES" << QStringList{} << true << false << true << true;
        QTest::newRow("holder of both codes")
            << "SALES" << QStringList{"reverse_deal", "delete_deal"} << false << false << true
            << true;
    }
    void permissions()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, permissions);
        QFETCH(bool, superUser);
        QFETCH(bool, exports);
        QFETCH(bool, reverse);
        QFETCH(bool, remove);
        auto *screen = openList({purchase(1)}, {role, permissions, superUser});
        QVERIFY(screen);
        QVERIFY(QTest::qWaitFor([&] { return screen->isAdmin() == exports; }));
        QCOMPARE(child<QAbstractButton>(screen, "exportButton")->isVisible(), exports);
        // Both rights are checked in one condition, because they reach the model only after the
        // role and permissions have been read from the store.
        QVERIFY(QTest::qWaitFor([&] {
            return screen->model()->canReverse() == reverse &&
                   screen->model()->canDelete() == remove;
        }));
    }

    // Drop-downs set filters, chips clear them; clearing the status returns to "APPROVED".
    void filterControls()
    {
        auto *screen = openList({purchase(1), purchase(2, {{"status", "PENDING"}}),
                                 purchase(3, {{"delivery_status", "RECEIVED_IN_DP"}})});
        QVERIFY(screen);
        auto *status = child<QComboBox>(screen, "statusFilter");
        status->setCurrentIndex(status->findData("ALL"));
        // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the
        // user. The test emits it by hand so that the screen reacts as it would to a real
        // selection.
        emit status->activated(status->currentIndex());
        QCOMPARE(screen->shownPurchases().size(), 3);
        auto *delivery = child<QComboBox>(screen, "deliveryFilter");
        // Index -1 means that nothing is chosen: an unset filter is not an entry of the list.
        // Clearing the chip further down has to lead back to this state.
        QCOMPARE(delivery->currentIndex(), -1);
        delivery->setCurrentIndex(delivery->findData("RECEIVED_IN_DP"));
        emit delivery->activated(delivery->currentIndex());
        QCOMPARE(codes(screen->shownPurchases()), QStringList{"BUY-0003"});
        QCOMPARE(child<PurchaseFilterChip>(screen, "chipDelivery")->text(),
                 "Delivery: Received In DP");

        QTRY_VERIFY(child<PurchaseFilterChip>(screen, "chipDelivery")->isVisible());
        click(child<PurchaseFilterChip>(screen, "chipDelivery"), "chipClose");
        QCOMPARE(screen->filters().delivery, QString());
        QCOMPARE(delivery->currentIndex(), -1);
        // The chip is not just hidden but gone from the screen. Its removal may take a turn of the
        // event loop, hence the retry.
        QTRY_VERIFY(!screen->findChild<PurchaseFilterChip *>("chipDelivery"));

        QTRY_VERIFY(child<PurchaseFilterChip>(screen, "chipStatus")->isVisible());
        click(child<PurchaseFilterChip>(screen, "chipStatus"), "chipClose");
        // Unlike the delivery filter, the status never becomes empty when cleared. The filter and
        // the drop-down both go back to the default, so they cannot disagree.
        QCOMPARE(screen->filters().status, "APPROVED");
        QCOMPARE(status->currentData().toString(), "APPROVED");

        typeText(screen, "purchaseSearch", "buy-0003");
        QCOMPARE(codes(screen->shownPurchases()), QStringList{"BUY-0003"});
    }

    // A date bound picked in the calendar; the chip shows both bounds.
    void dateBound()
    {
        auto *screen = openList({purchase(1), purchase(3, {{"deal_date", "2024-03-09"}})});
        QVERIFY(screen);
        click(screen, "fromDateButton");
        QDialog *picker = waitForDialog("datePickDialog");
        QVERIFY(picker);
        // The default deal date, 5 March, lies before this day and 9 March after it, so the bound
        // separates the two purchases.
        child<QCalendarWidget>(picker, "datePickerCalendar")->setSelectedDate(QDate(2024, 3, 8));
        click(picker, "datePickerOk");
        QTRY_COMPARE(codes(screen->shownPurchases()), QStringList{"BUY-0003"});
        QCOMPARE(child<QPushButton>(screen, "fromDateButton")->text(), "08-03-2024");
        // A bound that is not set appears as an ellipsis, so one chip can stand for a range open
        // at either end.
        QCOMPARE(child<PurchaseFilterChip>(screen, "chipDates")->text(), "Dates: 08-03-2024 → …");
    }

    // Dragged column widths are remembered under the report's table id.
    void columnWidthsRemembered()
    {
        auto *screen = openList({purchase(1)});
        QVERIFY(screen);
        // The stored width is the resulting one and not the change: the column starts at 150, and
        // 150 + 80 gives the 230 expected below.
        screen->table()->sizes()->resizeBy("c4", 80);
        const QString key = TableColumnSizes::preferenceKey("buy_share_list_screen");
        // Spelled out in full because widths are stored under this key; a different prefix or
        // table id would no longer find what was saved before.
        QCOMPARE(key, "table_cols_buy_share_list_screen");
        const QJsonObject saved =
            QJsonDocument::fromJson(Preferences::instance().getString(key).toUtf8()).object();
        QCOMPARE(saved.value("c4").toDouble(), 230.0);
    }

    // Delete asks first; a 2xx removes the row; a refusal is shown and the row stays; the
    // row's buttons do nothing while the request runs.
    void deleteRow()
    {
        // The super user flag is what allows deletion here; the role itself does not.
        auto *screen = openList({purchase(1), purchase(2)}, {"SALES", {}, true});
        QVERIFY(screen);
        QTRY_VERIFY(screen->model()->canDelete());
        // Two answers for the three dialogs that follow, since the cancelled one must not use any:
        // the first confirmed delete gets the refusal, the second the empty success.
        fx.backend->onSequence(
            "POST", purchasePath(1, "delete_purchase/"),
            {FakeBackend::json(403, QJsonObject{{"detail", "Deal has payments"}}),
             FakeBackend::empty(204)});

        // Cancelled: nothing is sent.
        QVERIFY(clickCellButton(view(screen), 0, ActionColumn, Hit::Delete));
        QDialog *ask = waitForDialog("confirmDialog");
        QVERIFY(ask);
        QCOMPARE(child<QLabel>(ask, "confirmText")->text(),
                 "Are you sure you want to delete deal BUY-0001?");
        QVERIFY(answerDialog(ask, "confirmCancel"));
        // Checks the requests in progress as well as the recorded ones, so one that has just been
        // sent would be noticed too.
        QCOMPARE(fx.backend->pendingReplies("POST", purchasePath(1, "delete_purchase/")), 0);
        QVERIFY(fx.requests("POST", purchasePath(1, "delete_purchase/")).isEmpty());
        QVERIFY(!screen->isBusy(1));

        // Refused: the server's text, the row stays.
        QVERIFY(clickCellButton(view(screen), 0, ActionColumn, Hit::Delete));
        click(waitForDialog("confirmDialog"), "confirmAccept");
        QVERIFY(fx.waitForSnack("Deal has payments"));
        QCOMPARE(screen->shownPurchases().size(), 2);

        // Accepted with 204 (no content); meanwhile the row's delete asks nothing.
        fx.backend->hold("POST", purchasePath(1, "delete_purchase/"));
        QVERIFY(clickCellButton(view(screen), 0, ActionColumn, Hit::Delete));
        click(waitForDialog("confirmDialog"), "confirmAccept");
        QTRY_VERIFY(screen->isBusy(1));
        // The click still lands on the button, so this returns true. It is the busy state that
        // must keep it from having any effect.
        QVERIFY(clickCellButton(view(screen), 0, ActionColumn, Hit::Delete));
        QCoreApplication::processEvents();
        // With a wait of 0 the helper just looks. The events processed beforehand have already
        // given a dialog the chance to open.
        QVERIFY(!waitForDialog("confirmDialog", 0));
        QVERIFY(fx.backend->waitForHeld("POST", purchasePath(1, "delete_purchase/"), 1));
        fx.backend->release("POST", purchasePath(1, "delete_purchase/"));
        QVERIFY(fx.waitForSnack("Deleted successfully"));
        QCOMPARE(codes(screen->shownPurchases()), QStringList{"BUY-0002"});
        // One request for the refused delete and one for the accepted one; the cancelled dialog
        // and the press on the busy row added none.
        QCOMPARE(fx.requests("POST", purchasePath(1, "delete_purchase/")).size(), 2);
        QVERIFY(fx.requests("POST", purchasePath(1, "delete_purchase/")).last().body.isEmpty());

        // Gone for good after a search.
        typeText(screen, "purchaseSearch", "buy");
        // The new search runs over the model's purchases again, so the deleted one would return
        // here if it had only been hidden from the view.
        QCOMPARE(codes(screen->shownPurchases()), QStringList{"BUY-0002"});
    }

    // Mark Received with no answer in time: the report read again settles it. Received in
    // full, the receipt is recorded after one POST; not yet, the dialog says so and Save
    // sends once more.
    void unansweredReceiptIsChecked_data()
    {
        // The received quantity is what the reloaded report will claim. With 100 shares bought,
        // 100 means that the receipt got through and 0 that it did not.
        QTest::addColumn<int>("received");
        QTest::addColumn<bool>("recorded");
        QTest::newRow("recorded") << 100 << true;
        QTest::newRow("not recorded") << 0 << false;
    }
    void unansweredReceiptIsChecked()
    {
        QFETCH(int, received);
        QFETCH(bool, recorded);
        auto *screen = openList({purchase(1)}, {"SALES", {}, true});
        QVERIFY(screen);
        QTRY_COMPARE(screen->shownPurchases().size(), 1);
        const QString path = purchasePath(1, "update_delivery/");
        fx.backend->on("POST", path, FakeBackend::json(200, QJsonObject{}));
        // The request reaches the backend but its answer stays back, so the client cannot tell
        // whether the receipt was recorded.
        fx.backend->hold("POST", path);
        // Replaces the answer given to the opening load. The reload made after the timeout gets
        // this one, and it decides how the receipt is settled.
        fx.backend->on("GET", kPurchases,
                       FakeBackend::json(200, QJsonArray{purchase(1, {{"received_quantity", received}})}));
        net::setIdleLimit(std::chrono::milliseconds(200));
        // The limit is global to the network code. A failed check returns from the function at
        // once, so only a scope guard makes sure later tests get the normal limit back.
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        detach(screen->markReceived(1));
        auto *dialog = qobject_cast<DealQuantityDialog *>(waitForDialog("markReceivedDialog"));
        QVERIFY(dialog);
        click(dialog, "quantitySave");
        QVERIFY(fx.backend->waitForHeld("POST", path, 1));
        if (recorded) {
            QVERIFY(fx.waitForSnack("Receipt recorded"));
            QCOMPARE(fx.requests("POST", path).size(), 1);
        } else {
            // Only the end of the message is compared, which leaves its beginning free to change.
            QTRY_VERIFY(child<QLabel>(dialog, "quantityError")->text().endsWith(
                "was not recorded. You can try again."));
            QTRY_VERIFY(!dialog->isSaving());
            // Lifts the hold and puts the normal limit back before the second attempt, which would
            // otherwise go unanswered just like the first.
            fx.backend->releaseAll();
            net::setIdleLimit(net::defaultTimeout);
            click(dialog, "quantitySave");
            QVERIFY(fx.waitForSnack("Receipt recorded"));
            QCOMPARE(fx.requests("POST", path).size(), 2);
        }
        // The first request is inspected because it exists in both cases; the second is sent only
        // when the receipt was not recorded.
        QCOMPARE(fx.requests("POST", path).first().json().toObject().value("delivery_status").toString(),
                 QStringLiteral("RECEIVED_IN_DP"));
        fx.backend->releaseAll();
    }

    // A delete that gets no answer in time is checked against the reloaded report: a row that
    // has left it was deleted (told as such, one POST); otherwise the next press sends again.
    void unansweredDeleteIsChecked_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("deleted") << true;
        QTest::newRow("not deleted") << false;
    }
    void unansweredDeleteIsChecked()
    {
        QFETCH(bool, deleted);
        auto *screen = openList({purchase(1), purchase(2)}, {"SALES", {}, true});
        QVERIFY(screen);
        QTRY_VERIFY(screen->model()->canDelete());
        const QString path = purchasePath(1, "delete_purchase/");
        fx.backend->on("POST", path, FakeBackend::empty(204));
        fx.backend->hold("POST", path);
        // The reloaded report is the evidence: without purchase 1 in it the delete took place,
        // with it the delete did not.
        fx.backend->on("GET", kPurchases,
                       FakeBackend::json(200, deleted ? QJsonArray{purchase(2)}
                                                      : QJsonArray{purchase(1), purchase(2)}));
        net::setIdleLimit(std::chrono::milliseconds(200));
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        QVERIFY(clickCellButton(view(screen), 0, ActionColumn, Hit::Delete));
        click(waitForDialog("confirmDialog"), "confirmAccept");
        QVERIFY(fx.backend->waitForHeld("POST", path, 1));
        if (deleted) {
            QVERIFY(fx.waitForSnack("Deleted successfully"));
            QTRY_COMPARE(codes(screen->shownPurchases()), QStringList{"BUY-0002"});
            // Still one request: the success was concluded from the report, and the delete was not
            // sent a second time.
            QCOMPARE(fx.requests("POST", path).size(), 1);
        } else {
            QVERIFY(fx.waitForSnack("The deletion was not carried out. You can try again."));
            // A busy row ignores its buttons, so the second press has to wait until the row is
            // free again.
            QTRY_VERIFY(!screen->isBusy(1));
            fx.backend->releaseAll();
            net::setIdleLimit(net::defaultTimeout);
            QVERIFY(clickCellButton(view(screen), 0, ActionColumn, Hit::Delete));
            click(waitForDialog("confirmDialog"), "confirmAccept");
            QTRY_COMPARE(fx.requests("POST", path).size(), 2);
        }
        fx.backend->releaseAll();
    }

    // "In-process" from the delivery menu changes the row in place; a refusal is shown.
    void deliveryBackToInProcess()
    {
        auto *screen = openList({purchase(1, {{"delivery_status", "RECEIVED_IN_DP"}})});
        QVERIFY(screen);
        // The first choice is refused and the second accepted, so one test sees the row both
        // unchanged and changed.
        fx.backend->onSequence(
            "POST", purchasePath(1, "update_delivery/"),
            {FakeBackend::json(400, QJsonObject{{"error", "Shares already sold"}}),
             FakeBackend::json(200, QJsonObject{{"ok", true}})});
        // Opens the menu from the cell, triggers the entry and closes the menu. It reports failure
        // as false because QVERIFY returns without a value and cannot be used inside a lambda that
        // returns bool.
        const auto choose = [&] {
            if (!clickCellButton(view(screen), 0, DeliveryColumn, Hit::Delivery))
                return false;
            QMenu *menu = nullptr;
            if (!QTest::qWaitFor([&] {
                    return (menu = screen->findChild<QMenu *>("deliveryMenu")) && menu->isVisible();
                }))
                return false;
            menu->findChild<QAction *>("deliveryInProcess")->trigger();
            menu->close();
            return true;
        };
        QVERIFY(choose());
        QVERIFY(fx.waitForSnack("Shares already sold"));
        // The row still has its old status after the refusal, so nothing on screen claims a change
        // the server did not accept.
        QCOMPARE(screen->model()->purchaseAt(0).deliveryStatus, "RECEIVED_IN_DP");

        QVERIFY(choose());
        QVERIFY(fx.waitForSnack("Status Updated"));
        QCOMPARE(screen->model()->purchaseAt(0).deliveryStatus, "IN_PROCESS");
        // Going back to in-process sends the status alone. Quantity and date belong to a receipt
        // and must not be in the body.
        QCOMPARE(fx.requests("POST", purchasePath(1, "update_delivery/")).last().json().toObject(),
                 (QJsonObject{{"delivery_status", "IN_PROCESS"}}));
    }

    // A locked delivery cell offers no menu.
    void lockedDelivery()
    {
        auto *screen = openList({purchase(1, {{"vendor_payment_status", "UNPAID"}})});
        QVERIFY(screen);
        // The helper returns false when the cell has no such button to hit, so a locked cell does
        // not react to a click at all.
        QVERIFY(!clickCellButton(view(screen), 0, DeliveryColumn, Hit::Delivery));
    }

    void receiptValidation_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("fraction") << "12.5";
        QTest::newRow("letters") << "abc";
        QTest::newRow("zero") << "0";
        QTest::newRow("negative") << "-3";
        // 100 bought less 40 received leaves 60, so 61 is the first whole number above the range.
        QTest::newRow("above remaining") << "61";
    }
    void receiptValidation()
    {
        QFETCH(QString, typed);
        auto *screen = openList({purchase(1, {{"received_quantity", 40}})});
        QVERIFY(screen);
        detach(screen->markReceived(1));
        QDialog *dialog = waitForDialog("markReceivedDialog");
        QVERIFY(dialog);
        QCOMPARE(child<QLabel>(dialog, "remainingQuantity")->text(), "Remaining quantity: 60");
        // The field is filled in with everything still open, so receiving the rest needs no
        // typing.
        QCOMPARE(child<QLineEdit>(dialog, "dealQuantity")->text(), "60");
        typeText(dialog, "dealQuantity", typed);
        click(dialog, "quantitySave");
        QCOMPARE(child<QLabel>(dialog, "quantityError")->text(),
                 "Enter a quantity between 1 and 60");
        // A value out of range is caught in the dialog: no request is under way and none has been
        // recorded.
        QCOMPARE(fx.backend->pendingReplies("POST", purchasePath(1, "update_delivery/")), 0);
        QVERIFY(fx.requests("POST", purchasePath(1, "update_delivery/")).isEmpty());
        click(dialog, "quantityCancel");
    }

    // Once every share is received there is no receipt left to record: the menu does not offer
    // it and no dialog opens; a partly received purchase still offers it.
    void fullyReceivedOffersNoReceipt()
    {
        auto *screen = openList(
            {purchase(1, {{"received_quantity", 100}}), purchase(2, {{"received_quantity", 40}})});
        QVERIFY(screen);
        // Opens the delivery menu of a row and returns its "received" entry, or null if the cell
        // has no button or the menu does not appear. The menu stays open, so the caller has to
        // close it.
        const auto receivedEntry = [&](int row) -> QAction * {
            if (!clickCellButton(view(screen), row, DeliveryColumn, Hit::Delivery))
                return nullptr;
            QMenu *menu = nullptr;
            if (!QTest::qWaitFor([&] {
                    return (menu = screen->findChild<QMenu *>("deliveryMenu")) && menu->isVisible();
                }))
                return nullptr;
            return menu->findChild<QAction *>("deliveryReceived");
        };
        QAction *full = receivedEntry(0);
        QVERIFY(full);
        QVERIFY(!full->isEnabled());
        // A disabled action ignores trigger(), so this stands for a user who chooses the entry
        // anyway.
        full->trigger();
        QVERIFY(!screen->findChild<DealQuantityDialog *>());
        qobject_cast<QMenu *>(full->parent())->close();
        // Waits until the old menu is gone. Otherwise the next lookup by name could return this
        // one, with its disabled entry.
        QTRY_VERIFY(!screen->findChild<QMenu *>("deliveryMenu"));

        // Calls the method directly, past the menu. It has to check the remaining quantity itself
        // and must not count on the disabled entry.
        detach(screen->markReceived(1));
        QVERIFY(!screen->findChild<DealQuantityDialog *>());

        QAction *partial = receivedEntry(1);
        QVERIFY(partial);
        QVERIFY(partial->isEnabled());
        qobject_cast<QMenu *>(partial->parent())->close();
    }

    // The receipt dialog shows inside the window over the dimmed report, and its date picker
    // over it: clicks on what lies under either go nowhere. Once they close, the focus is back
    // where it was and the very next click reaches the report.
    void receiptDialogOverTheReport()
    {
        auto *screen = openList({purchase(1, {{"received_quantity", 40}})});
        QVERIFY(screen);
        auto *search = child<QLineEdit>(screen, "purchaseSearch");
        // The search field gets the focus first, so there is a known place for it to return to
        // when the dialogs have closed.
        search->setFocus();
        auto *refresh = child<QAbstractButton>(screen, "refreshButton");
        // The number of list requests tells whether the refresh button was reached: a click that
        // is blocked leaves it unchanged.
        const auto loads = [&] { return int(fx.requests("GET", kPurchases).size()); };
        const int loadsBefore = loads();

        detach(screen->markReceived(1));
        QDialog *dialog = waitForDialog("markReceivedDialog");
        QVERIFY(dialog);
        // The dialog is a widget inside the main window and not a window of its own, which is why
        // it needs a backdrop to keep clicks away from the report.
        QVERIFY(!dialog->isWindow());
        QCOMPARE(dialog->window(), fx.window.get());
        QVERIFY(DialogBackdrop::of(dialog) && DialogBackdrop::of(dialog)->isVisible());
        QCOMPARE(DialogBackdrop::of(dialog)->geometry(), fx.window->rect());
        norvane::test::clickInWindow(refresh);
        QCOMPARE(loads(), loadsBefore);

        auto *pick = child<QPushButton>(dialog, "pickQuantityDate");
        norvane::test::clickInWindow(pick);
        QDialog *picker = waitForDialog("datePickDialog");
        QVERIFY(picker);
        QVERIFY(!picker->isWindow());
        norvane::test::clickInWindow(refresh);
        // A click outside the picker does not reach the report and does not dismiss the picker
        // either.
        QVERIFY(picker->isVisible());
        norvane::test::clickInWindow(child<QPushButton>(picker, "datePickerCancel"));
        QTRY_COMPARE(norvane::test::openDialog(), dialog);
        // Focus goes back one step at a time: closing the picker returns it to the button that
        // opened it, and closing the receipt dialog returns it to the search field.
        QCOMPARE(QApplication::focusWidget(), pick);

        norvane::test::clickInWindow(child<QPushButton>(dialog, "quantityCancel"));
        QTRY_VERIFY(!norvane::test::openDialog());
        QCOMPARE(QApplication::focusWidget(), search);
        QCOMPARE(loads(), loadsBefore);
        // A single click has to be enough. If a backdrop were still in place it would swallow this
        // one and the count would not rise.
        norvane::test::clickInWindow(refresh);
        QTRY_COMPARE(loads(), loadsBefore + 1);
        QVERIFY(fx.requests("POST", purchasePath(1, "update_delivery/")).isEmpty());
    }

    // A refused receipt stays in the dialog; a recorded one closes it and reloads the list.
    void receiptSaved()
    {
        auto *screen = openList({purchase(1, {{"received_quantity", 40}})});
        QVERIFY(screen);
        fx.backend->onSequence(
            "POST", purchasePath(1, "update_delivery/"),
            {FakeBackend::json(400, QJsonObject{{"error", "Quantity exceeds holding"}}),
             FakeBackend::json(201, QJsonObject{{"ok", true}})});
        QVERIFY(clickCellButton(view(screen), 0, DeliveryColumn, Hit::Delivery));
        QMenu *menu = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            return (menu = screen->findChild<QMenu *>("deliveryMenu")) && menu->isVisible();
        }));
        menu->findChild<QAction *>("deliveryReceived")->trigger();
        menu->close();
        QDialog *dialog = waitForDialog("markReceivedDialog");
        QVERIFY(dialog);
        auto *receipt = qobject_cast<DealQuantityDialog *>(dialog);
        receipt->setChosenDate(QDate(2025, 3, 3));
        // The blanks around the number are deliberate: the body checked at the end holds the plain
        // number 25.
        typeText(dialog, "dealQuantity", " 25 ");
        click(dialog, "quantitySave");
        QTRY_COMPARE(child<QLabel>(dialog, "quantityError")->text(), "Quantity exceeds holding");
        QVERIFY(dialog->isVisible());
        // Save has to be usable again after a refusal, since the dialog stays open for a second
        // try with the same input.
        QVERIFY(child<QPushButton>(dialog, "quantitySave")->isEnabled());

        // Counted after the refusal, so the one extra request expected below can only come from
        // the receipt that was recorded.
        const int loadsBefore = int(fx.requests("GET", kPurchases).size());
        click(dialog, "quantitySave");
        QVERIFY(fx.waitForSnack("Receipt recorded"));
        QTRY_COMPARE(int(fx.requests("GET", kPurchases).size()), loadsBefore + 1);
        const QJsonObject sent =
            fx.requests("POST", purchasePath(1, "update_delivery/")).last().json().toObject();
        // The whole body is compared, so an additional field would fail too. The quantity is sent
        // as a number and the date as year, month, day.
        QCOMPARE(sent, (QJsonObject{{"delivery_status", "RECEIVED_IN_DP"},
                                    {"quantity", 25},
                                    {"delivery_date", "2025-03-03"}}));
    }

    // Reverse opens the reversal sheet for the row's deal; a reversal reloads the report.
    void reverseRow()
    {
        auto *screen =
            openList({purchase(1), purchase(2, {{"status", "REVERSED"}})}, {"ADMIN", {}, false});
        QVERIFY(screen);
        QTRY_VERIFY(screen->model()->canReverse());
        // Even with the right to reverse, the row that is already reversed has no such button to
        // hit.
        QVERIFY(!clickCellButton(view(screen), 1, ActionColumn, Hit::Reverse));
        // The sheet asks for this preview when it opens, so the answer has to be registered before
        // the click on Reverse.
        fx.backend->on(
            "GET", purchasePath(1, "reverse/preview/"),
            FakeBackend::json(200, QJsonObject{{"can_reverse", true},
                                               {"deal", QJsonObject{{"code", "BUY-0001"}}}}));
        fx.backend->on("POST", purchasePath(1, "reverse/"),
                       FakeBackend::json(200, QJsonObject{{"reversal_code", "RV-1"}}));
        QVERIFY(clickCellButton(view(screen), 0, ActionColumn, Hit::Reverse));
        DealReversalSheet *sheet = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            // Looked up from the window and not from the screen, and accepted only once its
            // preview has loaded, because title, deal code and button depend on it.
            sheet = fx.window->findChild<DealReversalSheet *>();
            return sheet && !sheet->isLoading();
        }));
        QCOMPARE(child<QLabel>(sheet, "reversalTitle")->text(), "Reverse buy");
        QCOMPARE(child<QLabel>(sheet, "reversalDealCode")->text(), "BUY-0001");
        QTest::keyClicks(child<QPlainTextEdit>(sheet, "reversalReason"), "wrong vendor");
        QTRY_VERIFY(child<QPushButton>(sheet, "reverseButton")->isVisible());
        click(sheet, "reverseButton");
        // Two requests in all: the opening load and the reload that follows the reversal.
        QTRY_COMPARE(fx.requests("GET", kPurchases).size(), 2);
        QVERIFY(fx.waitForSnack("Reversed. Contra voucher RV-1 posted."));
    }

    // The deal note opens through the document opener on any 2xx answer; a refused download is
    // told.
    void dealNote()
    {
        auto *screen = openList({purchase(1, {{"buy_deal_note_pdf", "/media/notes/1.pdf"}}),
                                 purchase(2, {{"buy_deal_note_pdf", "/media/notes/2.pdf"}})});
        QVERIFY(screen);
        // 203 is an uncommon success code, chosen so that a check for exactly 200 would fail here.
        fx.backend->on("GET", "/media/notes/1.pdf",
                       FakeBackend::bytes(203, "%PDF-1.4", "application/pdf"));
        fx.backend->on("GET", "/media/notes/2.pdf", FakeBackend::json(404, QJsonObject{}));
        QVERIFY(clickCellButton(view(screen), 0, BuyDealNoteColumn, Hit::ViewDealNote));
        // The fake file saver records what would have been opened, so no viewer starts on the
        // machine that runs the tests.
        QTRY_COMPARE(norvane::test::fakeFileSaver().openedFiles.size(), 1);
        QVERIFY(norvane::test::fakeFileSaver().openedFiles.first().endsWith("1.pdf"));
        QVERIFY(clickCellButton(view(screen), 1, BuyDealNoteColumn, Hit::ViewDealNote));
        QVERIFY(fx.waitForSnack("Could not open file (404)."));
    }

    // Cancelled while the receipt is on its way: its answer still reloads the report.
    void receiptCancelledWhileSaving()
    {
        auto *screen = openList({purchase(1)});
        QVERIFY(screen);
        fx.backend->on("POST", purchasePath(1, "update_delivery/"),
                       FakeBackend::json(200, QJsonObject{}));
        fx.backend->hold("POST", purchasePath(1, "update_delivery/"));
        detach(screen->markReceived(1));
        QDialog *dialog = waitForDialog("markReceivedDialog");
        QVERIFY(dialog);
        click(dialog, "quantitySave");
        QTRY_VERIFY(!child<QPushButton>(dialog, "quantitySave")->isEnabled());
        // While the receipt is being sent, Save is locked against a second request but Cancel
        // still works, so the user is not tied to a slow answer.
        QVERIFY(child<QPushButton>(dialog, "quantityCancel")->isEnabled());
        click(dialog, "quantityCancel");
        QVERIFY(fx.backend->waitForHeld("POST", purchasePath(1, "update_delivery/"), 1));
        // The answer is let go only after the dialog was cancelled. The receipt counts on the
        // server by then, so the message and the reload must come without the dialog.
        fx.backend->release("POST", purchasePath(1, "update_delivery/"));
        QVERIFY(fx.waitForSnack("Receipt recorded"));
        QTRY_COMPARE(fx.requests("GET", kPurchases).size(), 2);
    }
};

NORVANE_TEST(TstPurchaseListModel)
NORVANE_TEST(TstBuyShareListScreen)

#include "tst_purchase_list.moc"
