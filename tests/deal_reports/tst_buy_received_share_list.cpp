/*
 * Checks the share list at three levels. The free functions are fed plain JSON rows; the table is
 * read through its model, delegate roles and row heights; the narrow layout is read through the
 * card list and real mouse clicks. Window tests go through openReport(), which sets up the
 * fixture, registers the rows and waits for them to show. Expansion is kept by row id, so
 * toggling, reloading and folding are checked on the same row.
 */
#include "support/norvane_test.h"
#include "support/fake_file_saver.h"
#include "support/xlsx_reader.h"
#include "tst_deal_reports_support.h"
#include "features/deal_reports/frame/report_card_list.h"

#include "core/async.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/resizable_data_table.h"
#include "features/deal_reports/buy_received/buy_received_share_list_screen.h"
#include "features/deal_reports/frame/report_cell_delegate.h"
#include "features/deal_reports/frame/report_rows_model.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>

using namespace deal_reports_test;
using norvane::test::fakeFileSaver;
using namespace buy_received;

namespace {

const QString kBuys = QStringLiteral("/api/crm/reports/buy-received-share-list/");

// One delivered batch in the shape the server sends, with the quantity as text and the dates day
// first.
QJsonObject batch(const char *qty, const char *date, const char *marked, const char *txn)
{
    return QJsonObject{{"quantity", qty}, {"delivery_date", date}, {"marked_on", marked},
                       {"transaction_id", txn}, {"remarks", ""}};
}

// A complete row whose keys can be replaced through more. The amounts come in mixed forms on
// purpose of the tests below: payment_completed is a number, balance is text with a thousands
// comma, and transaction_id_pending is a count given as text.
QJsonObject buyRow(qint64 id, const QJsonObject &more = {})
{
    return withKeys(
        QJsonObject{{"id", id},
                    {"sr_no", id},
                    {"buy_code", QStringLiteral("BUY-%1").arg(id)},
                    {"vendor_name", "Kiran Traders"},
                    {"pan_no", "AAKFK2101Q"},
                    {"payment_completed", 250.5},
                    {"balance", "1,500"},
                    {"sale_codes", QJsonArray{"SL-1", "SL-2", "SL-3"}},
                    {"client_names", QJsonArray{"Meera", "Ravi", "Sana"}},
                    {"ba_names", QJsonArray{"", "Kiran"}},
                    {"dmat_received_dates", QJsonArray{"03-04-2026"}},
                    {"transaction_ids", QJsonArray{"IN1", "IN2"}},
                    {"transaction_id_pending", "1"},
                    {"deliveries",
                     QJsonArray{QJsonObject{{"mode", "Single Delivery"}, {"sale_code", "SL-1"},
                                            {"batches", QJsonArray{batch("10", "01-04-2026", "02-04-2026", "T1")}}},
                                QJsonObject{{"mode", "Partial Delivery"}, {"sale_code", "SL-2"},
                                            {"batches", QJsonArray{batch("5", "05-04-2026", "", ""),
                                                                   batch("5", "", "", "T3")}}}}}},
        more);
}

} // namespace

// The buy-received share list: its worked-out values, expanding rows, the delivery modes and
// the workbook.
class TstBuyReceivedShareList : public QObject
{
    Q_OBJECT

    DealReportsFixture fx;

    // The rows are registered after setUp(), which creates the backend, and before the page opens
    // and asks for them. Returns null when the page does not appear or does not reach the Rows
    // phase in time, so callers check the pointer first.
    BuyReceivedShareListScreen *openReport(const QJsonArray &rows, QSize size = QSize(1400, 900))
    {
        fx.setUp(size);
        fx.backend->on("GET", kBuys, FakeBackend::json(200, rows));
        auto *screen = fx.openReport<BuyReceivedShareListScreen>(
            deal_reports_routes::buyReceivedShareList());
        if (!screen)
            return nullptr;
        auto *state = screen->findChild<LoadedStateView *>();
        return QTest::qWaitFor([&] { return state->phase() == LoadedStateView::Phase::Rows; })
                   ? screen
                   : nullptr;
    }

private slots:
    // Also runs after derivedValues(), which never calls setUp(), so tearDown() has to work with
    // no window and no backend.
    void cleanup() { fx.tearDown(); }

    void derivedValues()
    {
        const QJsonObject row = buyRow(1);
        // Two ids are joined with "; " and the pending count follows in brackets. Without ids the
        // count stands alone, and with neither the text is empty.
        QCOMPARE(txnSummary(row), QStringLiteral("IN1; IN2 (+1 pending)"));
        QCOMPARE(txnSummary(QJsonObject{{"transaction_id_pending", 2}}), QStringLiteral("2 pending"));
        QCOMPARE(txnSummary(QJsonObject{}), QString());
        // The list has one entry per delivery, not per batch: the second delivery's two batches
        // are joined by a comma into "pending, T3".
        QCOMPARE(deliveryField(row, "transaction_id", "pending"),
                 (QStringList{"T1", "pending, T3"}));
        QCOMPARE(deliveryField(row, "marked_on"), (QStringList{"02-04-2026", "-"}));
        QCOMPARE(deliverySummary(row), QStringLiteral("Single Delivery; Partial Delivery"));
        QCOMPARE(deliveryColor(deliverySummary(row)), QColor(0xFFEF6C00));
        QCOMPARE(baNames(row), (QStringList{"-", "Kiran"}));
        // Turning 03-04-2026 into 2026-04-03 puts the year first, so that comparing the keys as
        // text gives calendar order.
        QCOMPARE(sortableFirstDate({"03-04-2026"}), QStringLiteral("2026-04-03"));
        // "~" comes after the digits in ASCII, which puts rows without a date behind every dated
        // row in ascending order.
        QCOMPARE(sortableFirstDate({}), QStringLiteral("~"));
        // The row's delivery dates are 01-04-2026 and 05-04-2026, and the key comes from the
        // former.
        QCOMPARE(sortableDeliveryDate(row), QStringLiteral("2026-04-01"));
        // The second argument holds the ids of the expanded rows. With none expanded the result is
        // 0, which is no height of its own.
        QCOMPARE(expandedRowHeight({row}, {}), 0);
        QCOMPARE(expandedRowHeight({row}, {1}), 80); // three sale codes
        // Rows are made per batch: the one partial delivery has two batches and gives two rows.
        QCOMPARE(BuyReceivedShareListScreen::deliveryRows(row, "Partial Delivery").size(), 2);
    }

    // Three sale codes read "+2 more" with a copy of all; expanding one row makes every row
    // 80 high and shows every item; the expansion survives a reload.
    void expandingARow()
    {
        auto *screen = openReport(QJsonArray{buyRow(1), buyRow(2, {{"sale_codes", QJsonArray{"SL-9"}}})});
        QVERIFY(screen);
        auto *model = screen->findChild<ReportRowsModel *>();
        const int saleColumn = 17;
        const QModelIndex cell = model->index(0, saleColumn);
        QCOMPARE(cell.data(report_cells::LinesRole).toStringList(), QStringList{"SL-1 +2 more"});
        QCOMPARE(cell.data(report_cells::CopyLabelRole).toString(), QStringLiteral("All sale codes"));
        QCOMPARE(cell.data(report_cells::CopyAllRole).toString(), QStringLiteral("SL-1, SL-2, SL-3"));
        // The cell folds its ids to "IN1 +1 more" and gives the pending count a line of its own,
        // unlike the one-line text of txnSummary().
        QCOMPARE(model->index(0, 14).data(report_cells::LinesRole).toStringList(),
                 (QStringList{"IN1 +1 more", "+1 pending"}));
        // toggle() takes the row's id, not its index: id 1 is the row at index 0.
        screen->toggle(1);
        QCOMPARE(model->index(0, saleColumn).data(report_cells::LinesRole).toStringList(),
                 (QStringList{"SL-1", "SL-2", "SL-3"}));
        auto *view = screen->findChild<ResizableDataTable *>("reportTable")->view();
        QCOMPARE(view->rowHeight(0), 80);
        QCOMPARE(view->rowHeight(1), 80);
        // detach() starts the load without waiting for it, so the next line polls until the rows
        // are current again.
        detach(screen->load());
        QTRY_VERIFY(screen->rowsAreCurrent());
        // 2 is the value an expanded row has in this role; an opened card carries the same value
        // in tailExpand.
        QCOMPARE(model->index(0, saleColumn).data(report_cells::ExpandRole).toInt(), 2);
        // The second toggle of the same id folds the row. No expanded row is left, so the heights
        // drop below 80 again.
        screen->toggle(1);
        QVERIFY(view->rowHeight(0) < 80);
    }

    // Day-first received dates sort in calendar order, rows without a date last.
    void sortsReceivedDates()
    {
        auto *screen = openReport(QJsonArray{
            buyRow(1, {{"dmat_received_dates", QJsonArray{"02-05-2026"}}}),
            buyRow(2, {{"dmat_received_dates", QJsonArray{}}}),
            buyRow(3, {{"dmat_received_dates", QJsonArray{"15-04-2026"}}})});
        QVERIFY(screen);
        auto *header = screen->findChild<ResizableDataTable *>("reportTable")->header();
        // Emitting the header's signal stands in for a click; the column is named by its index,
        // here "c4".
        emit header->sortTapped(QStringLiteral("c4"));
        auto *model = screen->findChild<ReportRowsModel *>();
        QStringList codes;
        for (int r = 0; r < 3; ++r)
            codes << model->index(r, 1).data().toString();
        // Compared as raw text, 02-05-2026 would come before 15-04-2026 and BUY-1 would lead. By
        // calendar, April comes before May, so BUY-3 leads and the row without a date ends the
        // list.
        QCOMPARE(codes, (QStringList{"BUY-3", "BUY-1", "BUY-2"}));
        emit header->sortTapped(QStringLiteral("c16")); // the action column does not sort
        QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("BUY-3"));
    }

    // Money reads the same in the table and on the card; the workbook has its 23 columns with
    // the worked-out lists.
    void amountsAndWorkbook()
    {
        auto *screen = openReport(QJsonArray{buyRow(1)});
        QVERIFY(screen);
        auto *model = screen->findChild<ReportRowsModel *>();
        // The number 250.5 and the text "1,500" both come out with two decimals and a thousands
        // comma where one is due.
        QCOMPARE(model->index(0, 7).data().toString(), QStringLiteral("250.50"));
        QCOMPARE(model->index(0, 8).data().toString(), QStringLiteral("1,500.00"));
        norvane::test::click(screen, QStringLiteral("reportExportExcel"));
        // The save may arrive after the click has returned, so the count is polled before first()
        // is used.
        QTRY_COMPARE(fakeFileSaver().saves.size(), 1);
        const auto book = norvane::test::readXlsx(fakeFileSaver().saves.first().bytes);
        QVERIFY(book);
        const auto &sheet = book->sheets.first();
        QCOMPARE(sheet.lastColumn(), 23);
        // Sheet cells count from 1 and the model's from 0, so the balance in model column 8 is
        // sheet column 9, and the first data row is 2, under the headings. The cell holds a real
        // number, although the server sent text.
        QCOMPARE(sheet.cell(2, 9).number, 1500.0);
        QCOMPARE(sheet.cell(2, 15).display(), QStringLiteral("IN1; IN2 (+1 pending)"));
        QCOMPARE(sheet.cell(2, 17).display(), QStringLiteral("SL-1; SL-2; SL-3"));
        // Two separators keep the levels apart: "; " between deliveries and ", " between the
        // batches of one delivery.
        QCOMPARE(sheet.cell(2, 23).display(), QStringLiteral("T1; pending, T3"));
    }

    // The card's sale codes read "+2 more" until its arrow is clicked; then all show and
    // the card grows by them.
    void cardsFollowTheExpansion()
    {
        auto *screen = openReport(QJsonArray{buyRow(1)}, QSize(700, 900));
        QVERIFY(screen);
        ReportCardList *list = screen->cardList();
        QCOMPARE(list->count(), 1);
        ReportCard card = list->card(0);
        QCOMPARE(card.lines.at(3).text, QStringLiteral("Txn ID: IN1; IN2 (+1 pending)"));
        QCOMPARE(card.tail.size(), 1);
        // A sale code is paired with the client name at the same position: SL-1 with Meera here,
        // and SL-3 with Sana once the card is open.
        QCOMPARE(card.tail.first().text, QStringLiteral("SL-1 — Meera (+2 more)"));
        QCOMPARE(card.tailCopy, QStringLiteral("SL-1, SL-2, SL-3"));
        QVERIFY(card.action);
        const int before = list->cardRect(0).height();
        const QRect arrow = list->tailToggleRect(0);
        // An arrow without a rectangle would send the click to a meaningless point, so this is
        // checked first.
        QVERIFY(!arrow.isEmpty());
        QTest::mouseClick(list, Qt::LeftButton, {}, arrow.center());
        QTRY_COMPARE(list->card(0).tail.size(), 3);
        // card is a copy taken before the click, so it has to be fetched again to show the opened
        // state.
        card = list->card(0);
        QCOMPARE(card.tail.last().text, QStringLiteral("SL-3 — Sana"));
        QCOMPARE(card.tailExpand, 2);
        // The tail grows from one line to three, and the two added lines are 20 pixels high each,
        // which makes 40.
        QCOMPARE(list->cardRect(0).height(), before + 2 * 20);
        // A tap on the sale line itself folds it again.
        const QRect toggle = list->tailToggleRect(0);
        // The card has changed its height, so the arrow's place was read anew. The point 200
        // pixels to its left, at the same height, lies on the sale line and outside the arrow.
        QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(toggle.left() - 200, toggle.center().y()));
        QTRY_COMPARE(list->card(0).tail.size(), 1);
        QCOMPARE(list->cardRect(0).height(), before);
    }
};

NORVANE_TEST(TstBuyReceivedShareList)

#include "tst_buy_received_share_list.moc"
