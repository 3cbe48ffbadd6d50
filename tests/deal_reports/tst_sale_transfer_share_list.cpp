/*
 * Opens the report against a fake backend and checks what a transfer row becomes on each way out:
 * table cells, a card, a workbook, a row menu and the payments dialog. transferRow() builds the
 * JSON, openReport() serves it and waits for the load to settle, and each test then works on the
 * screen it returns. Width matters: the default size is used for the table checks and a 700 pixel
 * one for the card check. The backend also records requests, which lets tests prove that something
 * was not sent. cleanup() tears the fixture down after each test.
 */
#include "support/norvane_test.h"
#include "support/fake_file_saver.h"
#include "support/xlsx_reader.h"
#include "tst_deal_reports_support.h"
#include "features/deal_reports/frame/report_card_list.h"

#include "core/widgets/loaded_state.h"
#include "features/deal_reports/frame/report_rows_model.h"
#include "features/deal_reports/payments/deal_payments_dialog.h"
#include "features/deal_reports/sale_transfer/sale_transfer_share_list_screen.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

using namespace deal_reports_test;
using norvane::test::fakeFileSaver;

namespace {

const QString kTransfers = QStringLiteral("/api/crm/reports/sale-transfer-share-list/");

// The values differ in form on purpose of the checks: the paid amount is text with a group
// separator, the balance is a number, and the transaction id is text whose leading zeros would be
// lost if it were read as a number. The CML address is null, which is the case viewCml() is tested
// with.
QJsonObject transferRow(qint64 id, const QString &code, const QJsonObject &overrides = {})
{
    return withKeys(QJsonObject{{"id", id},
                                {"sr_no", id},
                                {"buy_code", "BUY-501"},
                                {"sale_code", code},
                                {"vendor_name", "Kiran Traders"},
                                {"client_name", "Meera Iyer"},
                                {"pan_no", "ABCPK1234L"},
                                {"quantity", 100},
                                {"payment_completed", "1,500"},
                                {"balance", 250.5},
                                {"delivery_status", "DELIVERED"},
                                {"delivery_date", "2026-04-03"},
                                {"transaction_id", "0042"},
                                {"cml_file_url", QJsonValue()}},
                    overrides);
}

// Matches on the object name, so a change of the visible text does not matter. Looks only at the
// menu's own actions, not inside submenus, and returns null when none matches.
QAction *menuAction(QMenu *menu, const char *name)
{
    for (QAction *a : menu->actions()) {
        if (a->objectName() == QLatin1String(name))
            return a;
    }
    return nullptr;
}

} // namespace

// The sale-transfer share list: the share-list search, its money cells, the row actions and
// the payments dialog.
class TstSaleTransferShareList : public QObject
{
    Q_OBJECT

    DealReportsFixture fx;

    // Returns the screen only once its load has ended with rows or with none. A load that fails
    // reaches neither phase, so the wait times out and the result is null, as it is when the
    // screen does not open; callers check for that first.
    SaleTransferShareListScreen *openReport(const QJsonArray &rows, QSize size = QSize(1400, 900))
    {
        fx.setUp(size);
        fx.backend->on("GET", kTransfers, FakeBackend::json(200, rows));
        auto *screen = fx.openReport<SaleTransferShareListScreen>(
            deal_reports_routes::saleTransferShareList());
        if (!screen)
            return nullptr;
        auto *state = screen->findChild<LoadedStateView *>();
        return QTest::qWaitFor([&] {
                   return state->phase() == LoadedStateView::Phase::Rows ||
                          state->phase() == LoadedStateView::Phase::Empty;
               })
                   ? screen
                   : nullptr;
    }

private slots:
    void cleanup() { fx.tearDown(); }

    // Typing sends nothing; Enter sends the trimmed text, and every later load carries it.
    // A search alone offers no "Clear filters".
    void searchGoesWithTheLoad()
    {
        auto *screen = openReport(QJsonArray{transferRow(1, "SL-1")});
        QVERIFY(screen);
        auto *search = screen->findChild<QLineEdit *>("reportSearch");
        search->setText(QStringLiteral("  meera "));
        QTest::qWait(20);
        // Still the one request from opening the screen, after a short wait in which a search sent
        // on typing would have shown up.
        QCOMPARE(fx.backend->requests("GET", kTransfers).size(), 1);
        QVERIFY(!screen->findChild<QPushButton *>("reportClearFilters")->isVisible());
        QTest::keyClick(search, Qt::Key_Return);
        QVERIFY(fx.backend->waitForRequests("GET", kTransfers, 2));
        // The whole query is compared, so this also proves that no other parameter goes along and
        // that the blanks around the text are gone.
        QCOMPARE(fx.backend->requests("GET", kTransfers).last().query.toString(),
                 QStringLiteral("search=meera"));
    }

    // A grouped text amount reads as its value in the table, on the card and in the workbook.
    void groupedAmountsAgree()
    {
        auto *screen = openReport(QJsonArray{transferRow(1, "SL-1")});
        QVERIFY(screen);
        auto *model = screen->findChild<ReportRowsModel *>();
        // Model columns count from 0 and sheet columns from 1, so column 11 here is column 12 in
        // the workbook below, where the first row of data is row 2.
        QCOMPARE(model->index(0, 11).data().toString(), QStringLiteral("1,500.00"));
        QCOMPARE(model->index(0, 12).data().toString(), QStringLiteral("250.50"));
        QCOMPARE(model->index(0, 15).data().toString(), QStringLiteral("-"));
        norvane::test::click(screen, QStringLiteral("reportExportExcel"));
        QTRY_COMPARE(fakeFileSaver().saves.size(), 1);
        const auto book = norvane::test::readXlsx(fakeFileSaver().saves.first().bytes);
        QVERIFY(book);
        const auto &sheet = book->sheets.first();
        QCOMPARE(sheet.name, QStringLiteral("Sale Transfer Share List"));
        QCOMPARE(sheet.lastColumn(), 23);
        // The workbook holds a real number, so "1,500" must be parsed to 1500.0 and not copied as
        // text. The transaction id is the opposite case and keeps its zeros.
        QCOMPARE(sheet.cell(2, 12).number, 1500.0);
        QCOMPARE(sheet.cell(2, 22).display(), QStringLiteral("0042"));
    }

    void cardsShowTheSameFigures()
    {
        auto *screen = openReport(QJsonArray{transferRow(1, "SL-1")}, QSize(700, 900));
        QVERIFY(screen);
        ReportCardList *list = screen->cardList();
        QCOMPARE(list->count(), 1);
        const ReportCard card = list->card(0);
        QCOMPARE(card.figures.first().caption, QStringLiteral("Paid"));
        QCOMPARE(card.figures.first().value, QStringLiteral("1,500.00"));
        // Built from quantity 100 and delivery date 2026-04-03, shown day first with a two-digit
        // year.
        QCOMPARE(card.lines.last().text, QStringLiteral("Qty: 100 • Delivered: 03-04-26"));
        // "Select Action" on the card opens the row's menu under it.
        const QRect action = list->actionRect(0);
        // The cards are painted inside one list widget, so there is no button to find. The click
        // goes to the list itself, at the centre of the action's rectangle in list coordinates.
        QVERIFY(!action.isEmpty() && list->cardRect(0).contains(action));
        QTest::mouseClick(list, Qt::LeftButton, {}, action.center());
        QMenu *menu = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            // The menu may open after the click returns, so the screen's menus are looked up
            // afresh on each poll and the visible one is taken.
            const auto menus = screen->findChildren<QMenu *>();
            for (QMenu *m : menus)
                if (m->isVisible())
                    menu = m;
            return menu != nullptr;
        }));
        QVERIFY(menuAction(menu, "actionPayments"));
        menu->close();
    }

    // Without a whole id no payments or detail can be asked for; the signed note is never a
    // choice; a CML that is not there says so.
    void rowActions()
    {
        auto *screen = openReport(QJsonArray{transferRow(1, "SL-1")});
        QVERIFY(screen);
        // The key is removed altogether, so the row has no id at all, not an id of 0.
        QJsonObject noId = transferRow(0, "SL-X");
        noId.remove("id");
        QMenu *menu = SaleTransferShareListScreen::actionMenu(screen, noId);
        QVERIFY(!menuAction(menu, "actionPayments")->isEnabled());
        QVERIFY(!menuAction(menu, "actionSaleDetail")->isEnabled());
        QVERIFY(!menuAction(menu, "actionSignedNote")->isEnabled());
        // Viewing the CML stays on offer even with no id and no file; the missing file is reported
        // when the action is chosen, as checked below.
        QVERIFY(menuAction(menu, "actionCml")->isEnabled());
        delete menu;
        // 0 stands for no usable id. The text "7" and the fraction 7.5 both give 0, and only the
        // whole number 7 is accepted.
        QVERIFY(DealPaymentsDialog::dealId(QJsonObject{{"id", "7"}}) == 0);
        QVERIFY(DealPaymentsDialog::dealId(QJsonObject{{"id", 7.5}}) == 0);
        QCOMPARE(DealPaymentsDialog::dealId(QJsonObject{{"id", 7}}), 7);

        norvane::test::await(SaleTransferShareListScreen::viewCml(screen, transferRow(1, "SL-1")));
        QVERIFY(fx.waitForSnack(QStringLiteral("No CML file uploaded for this client.")));
        QCOMPARE(fx.backend->requests("GET", QStringLiteral("/api/crm/share-sales/1/payments/")).size(), 0);
    }

    // The payments dialog shows the amounts as sent and the dates as report dates; no payments
    // reads so; a refusal shows its readable text.
    void paymentsDialog()
    {
        auto *screen = openReport(QJsonArray{transferRow(5, "SL-5")});
        QVERIFY(screen);
        const QString path = QStringLiteral("/api/crm/share-sales/5/payments/");
        // The replies are used up in order, one for each load, so their order must match the
        // branches on round below: rows, then none, then a refusal.
        fx.backend->onSequence(
            "GET", path,
            {FakeBackend::json(200, QJsonArray{QJsonObject{{"payment_date", "2026-04-03"},
                                                           {"payment_amount", 250.5},
                                                           {"payment_mode", "NEFT"}}}),
             FakeBackend::json(200, QJsonArray{}),
             FakeBackend::json(403, QJsonObject{{"detail", "You may not see these payments."}})});
        for (int round = 0; round < 3; ++round) {
            // A new dialog for each round keeps the phase and rows of the last one from carrying
            // over.
            auto *dialog =
                new DealPaymentsDialog(transferRow(5, "SL-5"), DealPaymentsDialog::Kind::Sale, screen);
            norvane::test::await(dialog->load());
            if (round == 0) {
                QCOMPARE(dialog->state()->phase(), LoadedStateView::Phase::Rows);
                QCOMPARE(dialog->model()->index(0, 0).data().toString(), QStringLiteral("03-04-26"));
                QCOMPARE(dialog->model()->index(0, 1).data().toString(), QStringLiteral("250.50"));
                QCOMPARE(dialog->findChild<QLabel *>("dealPaymentsTitle")->text(),
                         QStringLiteral("Payments — SL-5"));
            } else if (round == 1) {
                QCOMPARE(dialog->state()->phase(), LoadedStateView::Phase::Empty);
                QVERIFY(norvane::test::showsText(dialog, QStringLiteral("No payments recorded yet.")));
            } else {
                QCOMPARE(dialog->state()->phase(), LoadedStateView::Phase::Failed);
                // The text shown for a 403 is the application's own sentence, not the "detail" the
                // server sent.
                QCOMPARE(dialog->state()->message(),
                         QStringLiteral("Error: You do not have access to this report."));
            }
            delete dialog;
        }
    }

    void emptyReply()
    {
        auto *screen = openReport(QJsonArray{});
        QVERIFY(screen);
        QVERIFY(norvane::test::showsText(screen,
                                         QStringLiteral("No transferred shares found for this filter")));
        // With no rows there is nothing to write out, so all three ways of exporting are disabled
        // although the load itself succeeded.
        for (const char *name : {"reportExportExcel", "reportExportPdf", "reportPrint"})
            QVERIFY(!screen->findChild<QPushButton *>(QString::fromLatin1(name))->isEnabled());
    }
};

NORVANE_TEST(TstSaleTransferShareList)

#include "tst_sale_transfer_share_list.moc"
