/*
 * Drives a real desk screen through mouse clicks, menus and dialogs, and checks both what the
 * widgets show and what HTTP requests reach a scripted backend. A test first queues the backend's
 * answers, then opens the page through its route, because opening it already starts the first
 * load. The helpers turn a row, a column and a part of a cell into a click, or into the text and
 * roles the model gives. Tests hold an answer back to look at the state while a request runs, and
 * count requests to prove that something was sent once, sent again or not sent. Reloads run on
 * their own after an action, so a test waits for loading to end before it clicks in the table
 * again.
 */
#include "support/newest_load.h"
#include "support/norvane_test.h"
#include "tst_sale_transfer_support.h"

#include "core/api_config.h"
#include "core/net/error_text.h"
#include "core/net/net.h"
#include "core/utils/date_utils.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/resizable_data_table.h"
#include "features/sales/models/sale_payments_model.h"
#include "features/sales/models/transfer_cells.h"
#include "features/sales/models/transfer_shares_model.h"
#include "features/sales/screens/transfer_shares_to_client_screen.h"
#include "features/sales/widgets/sale_payments_dialog.h"
#include "features/sales/widgets/transfer_cell_delegate.h"
#include "support/fake_file_selector.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTcpServer>
#include <QTemporaryDir>

#include <atomic>
#include <memory>

using namespace sale_transfer_test;
using namespace transfer_cells;
using Hit = TransferCellDelegate::Hit;
using Model = TransferSharesModel;
using norvane::test::child;
using norvane::test::click;
using norvane::test::waitForDialog;

namespace {

// Builds a row that is still to be delivered and fully paid, so a test names just the keys it
// cares about. The sale code comes from the id: id 7 gives "SALE-7", which is how tests recognise
// rows. The defaults leave out keys such as delivered_quantity, cml_verified and
// delivery_status_display, so a test that needs one has to pass it.
QJsonObject transferRow(qint64 id, const QJsonObject &overrides = {})
{
    return withKeys(QJsonObject{{"id", id},
                                {"request_date", "2025-03-05"},
                                {"request_time", "14:05:09.123456"},
                                {"sale_code", QStringLiteral("SALE-%1").arg(id)},
                                {"sale_qty", 100},
                                {"product_name", "Orbit Pharma"},
                                {"isin_no", "INE000A01011"},
                                {"client_name", "Meera Iyer"},
                                {"ba_name", "Kiran Shah"},
                                {"pan_no", "ABCPI1234F"},
                                {"payment_completed", 5000},
                                {"balance", 0},
                                {"delivery_status", "IN_PROCESS"}},
                    overrides);
}

// Reads the codes from the model in shown order, so rows left out by the delivery status or by the
// search are missing here too. Comparing the whole list checks filter and order at once.
QStringList shownCodes(TransferSharesToClientScreen *screen)
{
    QStringList out;
    for (int r = 0; r < screen->model()->rowCount(); ++r)
        out << screen->model()->index(r, Model::SaleCodeColumn).data().toString();
    return out;
}

// The row is the position on the desk, not the sale's id. With sales 1, 2 and 3 loaded and sale 2
// left out, row 1 is sale 3.
QVariant cell(TransferSharesToClientScreen *screen, int row, int column, int role = Qt::DisplayRole)
{
    return screen->model()->index(row, column).data(role);
}

// Clicks one part of a cell at the place where the delegate says it lies. A part the cell does not
// offer has an empty rectangle: nothing is clicked and the result is false, so tests also use a
// negated call to prove that a part is absent.
bool clickPart(TransferSharesToClientScreen *screen, int row, int column, Hit hit)
{
    QTableView *view = screen->table()->view();
    const QModelIndex index = view->model()->index(row, column);
    // Scrolling comes first because visualRect gives viewport coordinates, and a cell scrolled out
    // of sight has no place there that a click could hit.
    view->scrollTo(index);
    const QRect r = TransferCellDelegate::hitRect(view->visualRect(index), index, hit);
    if (r.isEmpty())
        return false;
    // The click goes to the viewport, the widget that gets a table view's mouse events, and the
    // rectangle is in its coordinates.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
    return true;
}

// Picks the status code from the row's "Change" menu.
bool chooseFromMenu(TransferSharesToClientScreen *screen, int row, const QString &code)
{
    // False at this point means the row has no drop-down part to click. Callers wrap the whole
    // call in QVERIFY, so a missing part, menu or entry fails the test there.
    if (!clickPart(screen, row, Model::ChangeStatusColumn, Hit::Dropdown))
        return false;
    // The menu may appear only after the click has been handled, so the event loop runs until it
    // exists or the wait times out.
    if (!QTest::qWaitFor([&] { return screen->statusMenu() != nullptr; }))
        return false;
    // Entries are matched by the code stored in their data, not by their label, so a new wording
    // of "Reject" or "Re-Punch" does not break the lookup.
    for (QAction *action : screen->statusMenu()->actions()) {
        if (action->data().toString() == code) {
            // trigger() runs the action but does not close a popup as a real click on the entry
            // would, hence the hide() after it. The menu must therefore still exist once the
            // action has run.
            action->trigger();
            screen->statusMenu()->hide();
            return true;
        }
    }
    return false;
}

// Returns the full path inside the temporary directory. The file is closed when f goes out of
// scope, so its bytes are on disk before the caller uses the path. The caller must keep dir alive
// for as long as the file is needed, since QTemporaryDir deletes its contents when destroyed.
QString writeFile(QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile f(dir.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return f.fileName();
}

} // namespace

// The transfer desk: its rows and cells, the search, loading and its failures, and the row
// actions against the fake backend.
class TstSaleTransfer : public QObject
{
    Q_OBJECT

    SaleTransferFixture fx;

    // Starts a fresh fixture and opens the desk with one answer queued per expected load. The
    // result can be null if the page does not appear, which is why callers check it before
    // anything else.
    TransferSharesToClientScreen *openDesk(const QList<FakeBackend::Response> &answers,
                                           QSize size = QSize(1400, 900))
    {
        // The order matters: setUp provides the backend, the answers must be queued before the
        // route is pushed, and pushing the route makes the page send its first GET.
        fx.setUp({QStringLiteral("view_transfer_shares")}, size);
        fx.backend->onSequence("GET", kTransfers, answers);
        fx.pushRoute(sales_routes::transferShares());
        return fx.waitForPage<TransferSharesToClientScreen>();
    }

    // Shortcut for tests whose first load succeeds with the given rows.
    TransferSharesToClientScreen *openWith(const QJsonArray &rows)
    {
        return openDesk({FakeBackend::json(200, rows)});
    }

private slots:
    // Qt Test calls this after each test function and each data row, also when a check has failed,
    // so a test that returns early leaves no screen or backend to the next one.
    void cleanup() { fx.tearDown(); }

    // Only exactly "DELIVERED" rows are left out; each cell shows its value the desk's way.
    void rowsAndCells()
    {
        // Sale 1 carries the optional values, sale 2 is there to be left out, and sale 3 carries
        // the odd ones: lower-case states, a date in another format, a null balance, a paid amount
        // that is no number and an ISIN of spaces. Sales 1 and 3 end up as rows 0 and 1 below.
        auto *screen = openWith({transferRow(1, {{"delivered_quantity", 40},
                                                 {"remaining_quantity", 60},
                                                 {"payment_completed", 123456.7},
                                                 {"cml_verified", "Verified"},
                                                 {"cml_file_url", "/media/cml/1.pdf"},
                                                 {"product_long_name", "Orbit Pharma Limited"},
                                                 {"delivery_status_display", "Partly Delivered"}}),
                                 transferRow(2, {{"delivery_status", "DELIVERED"}}),
                                 transferRow(3, {{"delivery_status", "delivered"},
                                                 {"request_time", "09:30"},
                                                 {"request_date", "05/03/2025"},
                                                 {"balance", QJsonValue()},
                                                 {"payment_completed", "abc"},
                                                 {"cml_verified", "verified"},
                                                 {"isin_no", "  "},
                                                 {"delivered_quantity", 0}})});
        QVERIFY(screen);
        // The tester checks the model's consistency now and on each later change, including the
        // setRows call near the end. The screen is its parent and deletes it.
        new QAbstractItemModelTester(screen->model(), screen);
        QCOMPARE(screen->page(), int(TransferSharesToClientScreen::ContentPage));
        QCOMPARE(shownCodes(screen), (QStringList{"SALE-1", "SALE-3"}));
        // The serial number counts shown rows: sale 3 is third in the answer but second on the
        // desk.
        QCOMPARE(cell(screen, 1, Model::SnoColumn).toString(), "2");
        // An ISO date is turned round to day-month-year, and a date in another format is shown as
        // it came. A timestamp with a zone, checked further down, is first moved to Indian time:
        // 20:00 UTC on 5 March is 01:30 on 6 March there, so the day changes.
        QCOMPARE(cell(screen, 0, Model::RequestDateColumn).toString(), "05-03-2025");
        QCOMPARE(cell(screen, 1, Model::RequestDateColumn).toString(), "05/03/2025");
        // The fraction of a second is cut off, and a time without seconds stays without them.
        QCOMPARE(cell(screen, 0, Model::RequestTimeColumn).toString(), "14:05:09");
        QCOMPARE(cell(screen, 1, Model::RequestTimeColumn).toString(), "09:30");
        // The long product name wins when the row has one, with the short name as the fallback.
        // The delivery column does the same with the display text and the raw status.
        QCOMPARE(cell(screen, 0, Model::ProductColumn).toString(), "Orbit Pharma Limited");
        QCOMPARE(cell(screen, 1, Model::ProductColumn).toString(), "Orbit Pharma");
        QCOMPARE(cell(screen, 0, Model::DeliveryColumn).toString(), "Partly Delivered");
        QCOMPARE(cell(screen, 1, Model::DeliveryColumn).toString(), "delivered");

        // Amounts: shown with paise and copied exact to the paisa.
        QCOMPARE(cell(screen, 0, Model::PaidColumn).toString(), QStringLiteral("₹1,23,456.70"));
        // Shown text and copied text differ on purpose: 123456.7 is shown with the rupee sign and
        // Indian grouping as 1,23,456.70, but copied as the bare 123456.70, which can be pasted as
        // a number.
        QCOMPARE(cell(screen, 0, Model::PaidColumn, CopyRole).toString(), "123456.70");
        // Text that is no number is shown as zero, while copying still hands over the raw "abc".
        QCOMPARE(cell(screen, 1, Model::PaidColumn).toString(), QStringLiteral("₹0.00"));
        QCOMPARE(cell(screen, 1, Model::PaidColumn, CopyRole).toString(), "abc");
        // A null balance is not zero: the cell stays blank and offers no copy part. A balance of 0
        // would be a value, as in the default row.
        QCOMPARE(cell(screen, 1, Model::BalanceColumn).toString(), QString());
        QVERIFY(!clickPart(screen, 1, Model::BalanceColumn, Hit::Copy));

        // Quantity: the remaining quantity under it once a part is delivered.
        QCOMPARE(cell(screen, 0, Model::SaleQtyColumn).toString(), "100");
        // Of 100 shares 40 are delivered, so the second line has the 60 from remaining_quantity.
        // Row 1 has a delivered quantity of 0, and there the role must give an invalid variant
        // rather than an empty text, so that no second line is offered.
        QCOMPARE(cell(screen, 0, Model::SaleQtyColumn, SecondLineRole).toString(), "60");
        QVERIFY(!cell(screen, 1, Model::SaleQtyColumn, SecondLineRole).isValid());

        // CML pill, ISIN and the View CML button.
        const QColor green = cell(screen, 0, Model::CmlColumn, BadgeColorRole).value<QColor>();
        QCOMPARE(cell(screen, 1, Model::CmlColumn).toString(), "verified");
        QVERIFY(cell(screen, 1, Model::CmlColumn, BadgeColorRole).value<QColor>() != green);
        // An ISIN of spaces counts as missing. The dash is a placeholder, so it must not be
        // offered for copying.
        QCOMPARE(cell(screen, 1, Model::IsinColumn).toString(), "-");
        QVERIFY(!clickPart(screen, 1, Model::IsinColumn, Hit::Copy));
        QTableView *view = screen->table()->view();
        // Asks the delegate for the parts of the action cell, as no separate button widget exists
        // to query. It gives false both for a disabled part and for a missing one, so the check on
        // row 1 accepts either.
        const auto enabled = [&](int row) {
            const QModelIndex i = view->model()->index(row, Model::ActionColumn);
            for (const auto &part : TransferCellDelegate::parts(view->visualRect(i), i))
                if (part.hit == Hit::ViewCml)
                    return part.enabled;
            return false;
        };
        // Row 0 has a cml_file_url and row 1 has none, and that decides whether the button can be
        // used.
        QVERIFY(enabled(0));
        QVERIFY(!enabled(1));

        // An absent CML state reads "Pending".
        QCOMPARE(Model::shownDate(QJsonValue("2025-03-05T20:00:00Z")), "06-03-2025");
        QCOMPARE(screen->model()->index(0, 0).data(Qt::DisplayRole).toString(), "1");
        // Puts rows straight into the model without a load. The default row has no cml_verified
        // key, which makes it the case of an absent state.
        screen->model()->setRows({transferRow(9)});
        QCOMPARE(cell(screen, 0, Model::CmlColumn).toString(), "Pending");
    }

    // The search matches nine values in any letter case, serial numbers restart, a search
    // that matches nothing keeps the bar, and a list of delivered sales shows the empty state.
    void search()
    {
        // Sales 2 and 3 share the raw status RE_PUNCH, but sale 3 also has the display text
        // "Held". That pair shows whether the search looks at the raw code or at the text on
        // screen.
        auto *screen = openWith(
            {transferRow(1, {{"client_name", "Meera Iyer"}}),
             transferRow(2, {{"client_name", "Rahul Verma"}, {"delivery_status", "RE_PUNCH"}}),
             transferRow(3, {{"client_name", "Sana Qureshi"},
                             {"delivery_status_display", "Held"},
                             {"delivery_status", "RE_PUNCH"}})});
        QVERIFY(screen);
        QLineEdit *search = screen->searchField();
        // A search of spaces counts as no search, so all three rows stay.
        search->setText(QStringLiteral("   "));
        QCOMPARE(shownCodes(screen).size(), 3);
        // The spaces around the word are dropped and the letter case is ignored, so "  RAHUL "
        // finds "Rahul Verma".
        search->setText(QStringLiteral("  RAHUL "));
        QCOMPARE(shownCodes(screen), QStringList{"SALE-2"});
        QCOMPARE(cell(screen, 0, Model::SnoColumn).toString(), "1");
        // Sale 2 has no display text, so its raw code is what the desk shows and what the search
        // finds.
        search->setText(QStringLiteral("re_punch"));
        QCOMPARE(shownCodes(screen), QStringList{"SALE-2"}); // row 3 shows "Held"
        search->setText(QStringLiteral("nobody"));
        // No match is not the same as no data: the content page stays, so the user can still
        // correct the search text.
        QCOMPARE(screen->page(), int(TransferSharesToClientScreen::ContentPage));
        QVERIFY(norvane::test::showsText(screen, QStringLiteral("No rows match \"nobody\"")));
        QVERIFY(search->isVisible());
        search->clear();
        QCOMPARE(shownCodes(screen).size(), 3);

        // Ends the first desk before openWith sets up a second one in the same test. The old
        // screen and search pointers must not be used after this, so screen is assigned anew and
        // the field is fetched from it again.
        fx.tearDown();
        screen = openWith({transferRow(1, {{"delivery_status", "DELIVERED"}})});
        QVERIFY(screen);
        // The answer holds one row, but it is delivered and left out. Emptiness is thus judged
        // after that filter, and the search bar goes away because there is nothing to search.
        QCOMPARE(screen->page(), int(TransferSharesToClientScreen::EmptyPage));
        QVERIFY(norvane::test::showsText(screen, QStringLiteral("No shares pending transfer")));
        QVERIFY(!screen->searchField()->isVisible());
    }

    // A load that fails shows the failure with Retry, not an empty desk nor the earlier rows; a
    // newer load wins over an older answer.
    void loadFailures()
    {
        // The answers are used in order: the opening load is refused, Retry gets one row, and the
        // reload after that fails with rows already on screen.
        auto *screen = openDesk({FakeBackend::json(403, QJsonObject{{"detail", "Forbidden desk"}}),
                                 FakeBackend::json(200, QJsonArray{transferRow(1)}),
                                 FakeBackend::json(500, QJsonObject{{"detail", "down"}})});
        QVERIFY(screen);
        // With no earlier rows to keep, a failed first load takes the whole page.
        QCOMPARE(screen->page(), int(TransferSharesToClientScreen::ErrorPage));
        QVERIFY(norvane::test::showsText(screen, QStringLiteral("Forbidden desk")));
        click(screen, QStringLiteral("errorRetryButton"));
        QTRY_COMPARE(shownCodes(screen), QStringList{"SALE-1"});
        QCOMPARE(screen->page(), int(TransferSharesToClientScreen::ContentPage));

        // The desk is one view: a failed reload keeps its rows under the not-current notice.
        norvane::test::await(screen->fetch());
        // The same kind of failure has another result once rows are loaded: the content page
        // stays, and the phase Stale marks the rows as no longer current.
        QCOMPARE(screen->page(), int(TransferSharesToClientScreen::ContentPage));
        auto *state = child<LoadedStateView>(screen, QStringLiteral("loadedState"));
        QCOMPARE(state->phase(), LoadedStateView::Phase::Stale);
        QVERIFY(norvane::test::showsText(screen, QStringLiteral("Failed to load: down")));
        QTRY_VERIFY(screen->table()->isVisible());
        QCOMPARE(shownCodes(screen), QStringList{"SALE-1"});

        // The older load's answer is held back and arrives last: the newer one stays.
        fx.backend->onSequence("GET", kTransfers,
                               {FakeBackend::json(200, QJsonArray{transferRow(7)}),
                                FakeBackend::json(200, QJsonArray{transferRow(8)})});
        // The counter is shared between copies of the predicate and atomic, so the count holds
        // even if the predicate is called on another thread.
        auto first = std::make_shared<std::atomic<int>>(0);
        // The post-increment returns 0 for the first GET after this point and 1 for the second, so
        // the older load is held and the newer one passes.
        fx.backend->hold("GET", kTransfers,
                         [first](const RecordedRequest &) { return (*first)++ == 0; });
        // Started without waiting for it, since its answer is being held and an await here would
        // not come back.
        detach(screen->fetch());
        // The older request must have reached the backend before the newer load starts, or the two
        // could swap roles.
        QVERIFY(fx.backend->waitForHeld("GET", kTransfers, 1));
        norvane::test::await(screen->fetch());
        // The held request takes its answer when it is released, so the newer load gets the first
        // one in the queue, SALE-7. The older load is then given SALE-8, which must not appear.
        QCOMPARE(shownCodes(screen), QStringList{"SALE-7"});
        fx.backend->release("GET", kTransfers);
        // Five replies are the 403, the 200, the 500, the newer load and the released older one.
        // Without this wait the next comparison could pass simply because the late answer had not
        // been sent yet.
        QVERIFY(fx.backend->waitForReplies("GET", kTransfers, 5));
        QCOMPARE(shownCodes(screen), QStringList{"SALE-7"});
        // The dropped answer must not leave the screen marked as loading either.
        QVERIFY(!screen->isLoading());
    }

    // "Reject" and "Re-Punch" send their code at once; the row's drop-down is off while the
    // request runs; an accepted change reloads, a refusal says why and does not.
    void statusChange_data()
    {
        // The code is both the data of the menu entry to pick and the value expected in the
        // request body.
        QTest::addColumn<QString>("code");
        QTest::newRow("reject") << QStringLiteral("CANCELLED");
        QTest::newRow("re-punch") << QStringLiteral("RE_PUNCH");
    }
    void statusChange()
    {
        QFETCH(QString, code);
        auto *screen = openWith({transferRow(5)});
        QVERIFY(screen);
        const QString path = salePath(5, QStringLiteral("update_delivery/"));
        // The first change is accepted and the second is refused, so one run covers both results
        // on the same row.
        fx.backend->onSequence("POST", path,
                               {FakeBackend::json(200, QJsonObject{{"success", true}}),
                                FakeBackend::json(400, QJsonObject{{"error", "Sale is locked"}})});
        // Holding the answer keeps the request running for as long as the busy checks need.
        fx.backend->hold("POST", path);
        QVERIFY(chooseFromMenu(screen, 0, code));
        QVERIFY(fx.backend->waitForHeld("POST", path, 1));
        QVERIFY(cell(screen, 0, Model::ChangeStatusColumn, BusyRole).toBool());
        // Calls the screen directly, since the menu is off by now. That the call is ignored is
        // proved further down, where just one POST has arrived.
        detach(screen->changeStatus(screen->model()->rowAt(0), code)); // ignored while busy
        fx.backend->release("POST", path);
        QVERIFY(fx.waitForSnack(QStringLiteral("Delivery status updated")));
        // Two loads are the one on opening and the reload after the accepted change.
        QTRY_COMPARE(fx.backend->requests("GET", kTransfers).size(), 2);
        const auto sent = fx.backend->requests("POST", path);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().json().toObject(), (QJsonObject{{"delivery_status", code}}));
        // The reload has to end before the row's menu is used again.
        QTRY_VERIFY(!screen->isLoading());

        QVERIFY(chooseFromMenu(screen, 0, code));
        QVERIFY(fx.waitForSnack(QStringLiteral("Failed to update status: Sale is locked")));
        // The count is still 2, so the refusal caused no reload, and the row is free again for
        // another try.
        QCOMPARE(fx.backend->requests("GET", kTransfers).size(), 2);
        QVERIFY(!cell(screen, 0, Model::ChangeStatusColumn, BusyRole).toBool());
    }

    // No answer in time: the sale is read again, and its delivery status settles it. Changed,
    // it is a success after one POST; unchanged, the user may send it again.
    void statusChangeTimeOut_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::newRow("changed") << true;
        QTest::newRow("unchanged") << false;
    }
    void statusChangeTimeOut()
    {
        QFETCH(bool, changed);
        // This row's status is IN_PROCESS, while the "unchanged" answer below says PENDING. That
        // still counts as not updated, because the status read back is compared with the CANCELLED
        // that was sent, not with what the row had before.
        auto *screen = openWith({transferRow(5)});
        QVERIFY(screen);
        const QString path = salePath(5, QStringLiteral("update_delivery/"));
        fx.backend->on("POST", path, FakeBackend::json(200, QJsonObject{{"success", true}}));
        // The POST is never answered during the checks, so the client cannot know whether the
        // change took effect.
        fx.backend->hold("POST", path);
        fx.backend->on("GET", salePath(5, QString()),
                       FakeBackend::json(200, QJsonObject{{"id", 5},
                                                          {"delivery_status",
                                                           changed ? "CANCELLED" : "PENDING"}}));
        // A short limit makes the time-out come after about 200 ms instead of the default wait.
        net::setIdleLimit(std::chrono::milliseconds(200));
        // The limit is global to the process. The guard puts it back even when a QVERIFY returns
        // from the test early.
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        QVERIFY(chooseFromMenu(screen, 0, QStringLiteral("CANCELLED")));
        // This GET for the single sale is the read that follows the time-out. Once it has arrived
        // the normal limit returns, so that later requests are not cut short on a slow machine.
        QVERIFY(fx.backend->waitForRequests("GET", salePath(5, QString()), 1));
        net::setIdleLimit(net::defaultTimeout);
        if (changed) {
            QVERIFY(fx.waitForSnack(QStringLiteral("Delivery status updated")));
            // A confirmed change is followed by a reload, which makes two list requests. In the
            // other case the count stays at 1 and the row is just freed.
            QTRY_COMPARE(fx.backend->requests("GET", kTransfers).size(), 2);
        } else {
            QVERIFY(fx.waitForSnack(
                QStringLiteral("The delivery status was not updated. You can try again.")));
            QTRY_VERIFY(!cell(screen, 0, Model::ChangeStatusColumn, BusyRole).toBool());
            QCOMPARE(fx.backend->requests("GET", kTransfers).size(), 1);
        }
        // In both cases the change went out once: the screen does not repeat a POST on its own
        // when its result is unknown.
        QCOMPARE(fx.backend->requests("POST", path).size(), 1);
        // Lets the held POST finish before the fixture is torn down.
        fx.backend->releaseAll();
    }

    // An upload without an answer in time reads the sale again: a new copy stored is a
    // success after one POST; none stored keeps the dialog open, and Save sends it again.
    void uploadTimeOut_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::newRow("stored") << true;
        QTest::newRow("not stored") << false;
    }
    void uploadTimeOut()
    {
        QFETCH(bool, stored);
        QTemporaryDir dir;
        const QString file = writeFile(dir, QStringLiteral("copy.pdf"), "%PDF-1.4 copy");
        // The row starts without a consideration copy, so an address in the sale read back later
        // means that the upload was stored.
        auto *screen = openWith({transferRow(6)});
        QVERIFY(screen);
        const QString path = salePath(6, QStringLiteral("upload_delivery_proof/"));
        fx.backend->on("POST", path, FakeBackend::json(200, QJsonObject{{"success", true}}));
        fx.backend->hold("POST", path);
        // An empty consideration_copy_url stands for no copy stored.
        fx.backend->on("GET", salePath(6, QString()),
                       FakeBackend::json(200, QJsonObject{{"id", 6},
                                                          {"consideration_copy_url",
                                                           stored ? "/media/c/6.pdf" : ""}}));
        QVERIFY(clickPart(screen, 0, Model::ActionColumn, Hit::ConsiderationCopy));
        // A QPointer, because the dialog is destroyed after a successful upload. It turns null
        // then, which the test uses as proof of closing.
        QPointer<QDialog> dialog = waitForDialog(QStringLiteral("considerationCopyDialog"));
        QVERIFY(dialog);
        // The fake selector must know its file before the button is clicked, since the click asks
        // it at once.
        norvane::test::fakeFileSelector().nextFiles = {
            norvane::test::FakeFileSelector::fileAt(file)};
        click(dialog, QStringLiteral("transferFileButton"));
        QVERIFY(norvane::test::waitForText(dialog, QStringLiteral("copy.pdf")));
        // Long enough for the held upload to reach the server on a loaded machine.
        net::setIdleLimit(std::chrono::milliseconds(1000));
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        click(dialog, QStringLiteral("transferDialogSave"));
        // Waits for the read that follows the time-out before restoring the limit, so the short
        // limit applies to the upload but not to later requests.
        QVERIFY(fx.backend->waitForRequests("GET", salePath(6, QString()), 1));
        net::setIdleLimit(net::defaultTimeout);
        if (stored) {
            QVERIFY(fx.waitForSnack(QStringLiteral("Consideration copy uploaded")));
            QTRY_VERIFY(dialog.isNull());
            QCOMPARE(fx.backend->requests("POST", path).size(), 1);
        } else {
            QVERIFY(
                fx.waitForSnack(QStringLiteral("The upload was not stored. You can try again.")));
            // Save becoming enabled again marks the end of the failed attempt. The file stays
            // picked, so the next click needs no new choice.
            QTRY_VERIFY(child<QPushButton>(dialog, "transferDialogSave")->isEnabled());
            QVERIFY(dialog->isVisible());
            // Releases the held POST so that the second upload gets its answer instead of timing
            // out too.
            fx.backend->releaseAll();
            click(dialog, QStringLiteral("transferDialogSave"));
            QVERIFY(fx.waitForSnack(QStringLiteral("Consideration copy uploaded")));
            // Two requests are the one that timed out and the one the user sent again.
            QCOMPARE(fx.backend->requests("POST", path).size(), 2);
        }
        fx.backend->releaseAll();
    }

    // Typed remarks ask before Cancel discards them; an untouched dialog closes at once.
    void uploadAsksBeforeDiscarding()
    {
        auto *screen = openWith({transferRow(6)});
        QVERIFY(screen);
        QVERIFY(clickPart(screen, 0, Model::ActionColumn, Hit::UploadDocument));
        QPointer<QDialog> dialog = waitForDialog(QStringLiteral("deliveryDocumentDialog"));
        QVERIFY(dialog);
        click(dialog, QStringLiteral("transferDialogCancel"));
        // Either state counts as closed, as the dialog may be hidden first and deleted a little
        // later.
        QTRY_VERIFY(dialog.isNull() || !dialog->isVisible());

        QVERIFY(clickPart(screen, 0, Model::ActionColumn, Hit::UploadDocument));
        dialog = waitForDialog(QStringLiteral("deliveryDocumentDialog"));
        QVERIFY(dialog);
        auto *remarks = child<QPlainTextEdit>(dialog, "deliveryRemarks");
        // The keys need a focused field, and a field gets focus only in the active window, so both
        // are arranged and awaited before typing.
        dialog->activateWindow();
        remarks->setFocus();
        QTRY_VERIFY(remarks->hasFocus());
        norvane::test::typeText(remarks, QStringLiteral("Sent via CDSL"));
        click(dialog, QStringLiteral("transferDialogCancel"));
        QDialog *ask = waitForDialog(QStringLiteral("leaveGuardDialog"));
        QVERIFY(ask);
        // Keeping returns to the upload dialog, and the guard must ask again on the next Cancel
        // rather than remember the first answer.
        click(ask, QStringLiteral("leaveGuardKeep"));
        QTRY_VERIFY(!norvane::test::openDialog(QStringLiteral("leaveGuardDialog")));
        QTest::qWait(300); // the question's closing ends before the next press
        QVERIFY(dialog->isVisible());
        click(dialog, QStringLiteral("transferDialogCancel"));
        click(waitForDialog(QStringLiteral("leaveGuardDialog")),
              QStringLiteral("leaveGuardDiscard"));
        QTRY_VERIFY(dialog.isNull() || !dialog->isVisible());
        // Neither closing the dialog nor discarding the remarks may have sent anything.
        QVERIFY(fx.backend->requests("POST", salePath(6, QStringLiteral("upload_delivery_proof/")))
                    .isEmpty());
    }

    // The consideration copy needs a file and sends it in the part "consideration_copy"; the
    // document dialog sends its remarks as typed (even empty) and the file only when picked.
    void uploads()
    {
        QTemporaryDir dir;
        const QString file = writeFile(dir, QStringLiteral("copy.pdf"), "%PDF-1.4 copy");
        // This row already has a copy, so the dialog says so and offers to replace it.
        auto *screen = openWith({transferRow(6, {{"consideration_copy_url", "/media/c/6.pdf"}})});
        QVERIFY(screen);
        const QString path = salePath(6, QStringLiteral("upload_delivery_proof/"));
        // One answer for each POST of this test: the consideration copy, the document without
        // content, the document with remarks and file, and a failure.
        fx.backend->onSequence("POST", path,
                               {FakeBackend::json(200, QJsonObject{{"success", true}}),
                                FakeBackend::json(200, QJsonObject{{"success", true}}),
                                FakeBackend::json(200, QJsonObject{{"success", true}}),
                                FakeBackend::json(500, QJsonObject{{"detail", "disk full"}})});
        auto &picker = norvane::test::fakeFileSelector();

        QVERIFY(clickPart(screen, 0, Model::ActionColumn, Hit::ConsiderationCopy));
        QDialog *dialog = waitForDialog(QStringLiteral("considerationCopyDialog"));
        QVERIFY(dialog);
        QVERIFY(norvane::test::showsText(dialog, QStringLiteral("A copy is already uploaded.")));
        QVERIFY(norvane::test::showsText(dialog, QStringLiteral("Replace File")));
        // Save without a new file is refused on the client: the count below stays at 0, even
        // though a copy is already stored for this sale.
        click(dialog, QStringLiteral("transferDialogSave"));
        QVERIFY(fx.waitForSnack(QStringLiteral("Select a file to upload")));
        QCOMPARE(fx.backend->requests("POST", path).size(), 0);
        picker.nextFiles = {norvane::test::FakeFileSelector::fileAt(file)};
        click(dialog, QStringLiteral("transferFileButton"));
        QVERIFY(norvane::test::waitForText(dialog, QStringLiteral("copy.pdf")));
        QVERIFY(norvane::test::showsText(dialog, QStringLiteral("Change File")));
        // The plain pointer would dangle once the dialog is deleted, so a guard watches for that.
        // The name dialog is used again for the next one.
        QPointer<QDialog> guard(dialog);
        click(dialog, QStringLiteral("transferDialogSave"));
        QVERIFY(fx.waitForSnack(QStringLiteral("Consideration copy uploaded")));
        QTRY_VERIFY(guard.isNull());
        auto sent = fx.backend->requests("POST", path);
        QCOMPARE(sent.size(), 1);
        // One part means that the copy is sent alone, without a remarks field beside it.
        QCOMPARE(sent.first().parts.size(), 1);
        QCOMPARE(sent.first().parts.first().name, QStringLiteral("consideration_copy"));
        QCOMPARE(sent.first().parts.first().data, QByteArray("%PDF-1.4 copy"));
        QTRY_COMPARE(fx.backend->requests("GET", kTransfers).size(), 2);
        // Each later step waits in the same way, because a reload exchanges the rows while the
        // next click needs a settled table.
        QTRY_VERIFY(!screen->isLoading());

        // Document without file or remarks: an empty deal_note only.
        QVERIFY(clickPart(screen, 0, Model::ActionColumn, Hit::UploadDocument));
        dialog = waitForDialog(QStringLiteral("deliveryDocumentDialog"));
        QVERIFY(dialog);
        click(dialog, QStringLiteral("transferDialogSave"));
        QVERIFY(fx.waitForSnack(QStringLiteral("Document uploaded")));
        QTRY_COMPARE(fx.backend->requests("POST", path).size(), 2);
        // requests() is read again after each upload, as the earlier list does not hold the new
        // request.
        sent = fx.backend->requests("POST", path);
        // With no file picked the attachment part is left out entirely rather than sent empty,
        // while the remarks part is sent even when it has no content.
        QCOMPARE(sent.at(1).parts.size(), 1);
        QCOMPARE(sent.at(1).parts.first().name, QStringLiteral("deal_note"));
        QCOMPARE(sent.at(1).parts.first().data, QByteArray());
        QTRY_VERIFY(!screen->isLoading());

        // Document with remarks and a file.
        QVERIFY(clickPart(screen, 0, Model::ActionColumn, Hit::UploadDocument));
        dialog = waitForDialog(QStringLiteral("deliveryDocumentDialog"));
        QVERIFY(dialog);
        norvane::test::typeText(dialog, QStringLiteral("deliveryRemarks"),
                                QStringLiteral("Sent via CDSL"));
        // No new file is set here: the selector is expected to hand out the copy.pdf given to it
        // earlier.
        click(dialog, QStringLiteral("transferFileButton"));
        QVERIFY(norvane::test::waitForText(dialog, QStringLiteral("copy.pdf")));
        click(dialog, QStringLiteral("transferDialogSave"));
        QTRY_COMPARE(fx.backend->requests("POST", path).size(), 3);
        QVERIFY(fx.waitForSnack(QStringLiteral("Document uploaded")));
        sent = fx.backend->requests("POST", path);
        // The part is looked up by name, as this request has two. Its presence is checked first
        // because the next line dereferences the result.
        QVERIFY(sent.at(2).part(QStringLiteral("deal_note")));
        QCOMPARE(sent.at(2).part(QStringLiteral("deal_note"))->data, QByteArray("Sent via CDSL"));
        QVERIFY(sent.at(2).part(QStringLiteral("delivery_attachment")));
        QCOMPARE(sent.at(2).part(QStringLiteral("delivery_attachment"))->data,
                 QByteArray("%PDF-1.4 copy"));
        QTRY_VERIFY(!screen->isLoading());

        // A failed upload says so in the dialog, which stays open, and does not reload.
        QTRY_COMPARE(fx.backend->requests("GET", kTransfers).size(), 4);
        // Four loads are the opening one and one after each of the three successful uploads. The
        // count is taken only when all is quiet, so a late reload cannot be mistaken for one
        // caused by the failure.
        QTRY_VERIFY(!screen->isLoading());
        const int loads = fx.backend->requests("GET", kTransfers).size();
        QVERIFY(clickPart(screen, 0, Model::ActionColumn, Hit::UploadDocument));
        dialog = waitForDialog(QStringLiteral("deliveryDocumentDialog"));
        QVERIFY(dialog);
        click(dialog, QStringLiteral("transferDialogSave"));
        QVERIFY(fx.waitForSnack(QStringLiteral("disk full")));
        QVERIFY(dialog->isVisible());
        QCOMPARE(fx.backend->requests("GET", kTransfers).size(), loads);
    }

    // A refused or unsent document upload keeps its dialog open with the remarks typed and the
    // file picked, and says why in it; Save then sends them again and closes it.
    void failedUploadKeepsTheDialog_data()
    {
        // "reachable" chooses between a server that refuses and an address where nothing answers,
        // and "failure" is the text the user must see in each case.
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("failure");
        QTest::newRow("refused") << true << QStringLiteral("File too large");
        // The expected text comes from the same helper the program offers for unsent requests, in
        // its variant for input that was kept, so a change of wording needs no change here.
        QTest::newRow("unsent") << false << net::unsentText(net::Typed::Kept);
    }
    void failedUploadKeepsTheDialog()
    {
        QFETCH(bool, reachable);
        QFETCH(QString, failure);
        QTemporaryDir dir;
        const QString file = writeFile(dir, QStringLiteral("proof.pdf"), "%PDF-1.4 proof");
        auto *screen = openWith({transferRow(6)});
        QVERIFY(screen);
        const QString path = salePath(6, QStringLiteral("upload_delivery_proof/"));
        fx.backend->on("POST", path, FakeBackend::json(400, QJsonObject{{"error", failure}}));
        QVERIFY(clickPart(screen, 0, Model::ActionColumn, Hit::UploadDocument));
        QPointer<QDialog> dialog = waitForDialog(QStringLiteral("deliveryDocumentDialog"));
        QVERIFY(dialog);
        norvane::test::typeText(dialog, QStringLiteral("deliveryRemarks"),
                                QStringLiteral("Sent via CDSL"));
        norvane::test::fakeFileSelector().nextFiles = {
            norvane::test::FakeFileSelector::fileAt(file)};
        click(dialog, QStringLiteral("transferFileButton"));
        QVERIFY(norvane::test::waitForText(dialog, QStringLiteral("proof.pdf")));
        // The base address is global, so it is saved before it is changed, and the guard restores
        // it even if a check fails half-way.
        const QString base = ApiConfig::baseUrl();
        const auto restore = qScopeGuard([base] { ApiConfig::setBaseUrl(base); });
        if (!reachable) {
            // Listening briefly makes the system pick a free port. After close() nothing listens
            // there, so a connection to it is refused at once and the request never reaches a
            // server.
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            const quint16 port = closed.serverPort();
            closed.close();
            ApiConfig::setBaseUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
        }
        // Taken before Save, to show afterwards that a failed upload reloads nothing.
        const int loads = fx.backend->requests("GET", kTransfers).size();
        click(dialog, QStringLiteral("transferDialogSave"));
        QVERIFY(fx.waitForSnack(failure));
        QTRY_VERIFY(child<QPushButton>(dialog, "transferDialogSave")->isEnabled());
        QVERIFY2(dialog && dialog->isVisible(), "the dialog closed on a failed upload");
        // The reason must also stand in the dialog itself, since the snack goes away while the
        // user is still correcting the input.
        QCOMPARE(child<QLabel>(dialog, "transferDialogFailure")->text(), failure);
        QCOMPARE(child<QPlainTextEdit>(dialog, "deliveryRemarks")->toPlainText(),
                 QStringLiteral("Sent via CDSL"));
        QVERIFY(norvane::test::showsText(dialog, QStringLiteral("proof.pdf")));
        QCOMPARE(fx.backend->requests("GET", kTransfers).size(), loads);

        ApiConfig::setBaseUrl(base);
        // This is 1 when the upload was refused, as that request did arrive, and 0 when it was
        // unsent. Comparing with this number plus one fits both cases.
        const int sentBefore = fx.backend->requests("POST", path).size();
        // From here on the same path accepts the upload. Nothing is typed or picked again, so the
        // remarks and file found in the next request come from what the dialog kept.
        fx.backend->on("POST", path, FakeBackend::json(200, QJsonObject{{"success", true}}));
        click(dialog, QStringLiteral("transferDialogSave"));
        QVERIFY(fx.waitForSnack(QStringLiteral("Document uploaded")));
        QTRY_VERIFY(dialog.isNull() || !dialog->isVisible());
        const auto sent = fx.backend->requests("POST", path);
        QCOMPARE(sent.size(), sentBefore + 1);
        QCOMPARE(sent.last().part(QStringLiteral("deal_note"))->data, QByteArray("Sent via CDSL"));
        QCOMPARE(sent.last().part(QStringLiteral("delivery_attachment"))->data,
                 QByteArray("%PDF-1.4 proof"));
    }

    // The payments dialog: loading, the table with amounts exact to the paisa, no payments,
    // and a failure.
    void paymentsDialog()
    {
        // Rows 0, 1 and 2 are sales 11, 12 and 13, which get one payment, an empty list and a
        // failure.
        auto *screen = openWith({transferRow(11), transferRow(12), transferRow(13)});
        QVERIFY(screen);
        fx.backend->on("GET", salePath(11, QStringLiteral("payments/")),
                       FakeBackend::json(200, QJsonArray{QJsonObject{{"payment_date", "2025-03-01"},
                                                                     {"payment_amount", "23456.7"},
                                                                     {"payment_mode", "NEFT"},
                                                                     {"utr_no", "UTR1"},
                                                                     {"status", "APPROVED"}}}));
        fx.backend->on("GET", salePath(12, QStringLiteral("payments/")),
                       FakeBackend::json(200, QJsonArray{}));
        fx.backend->on("GET", salePath(13, QStringLiteral("payments/")),
                       FakeBackend::json(500, QJsonObject{{"detail", "ledger offline"}}));
        // Held so that the loading state can be seen before the table replaces it.
        fx.backend->hold("GET", salePath(11, QStringLiteral("payments/")));

        QVERIFY(clickPart(screen, 0, Model::ActionColumn, Hit::Payments));
        auto *dialog = qobject_cast<SalePaymentsDialog *>(waitForDialog("salePaymentsDialog"));
        QVERIFY(dialog);
        QVERIFY(norvane::test::showsText(dialog, QStringLiteral("Payments -- SALE-11")));
        QVERIFY(dialog->isLoading());
        fx.backend->release("GET", salePath(11, QStringLiteral("payments/")));
        QTRY_COMPARE(dialog->page(), int(SalePaymentsDialog::TablePage));
        const QModelIndex amount = dialog->model()->index(0, SalePaymentsModel::AmountColumn);
        // The amount arrives as the text "23456.7" and gets two decimals in both forms: grouped
        // for display, without separators for copying.
        QCOMPARE(amount.data().toString(), "23,456.70");
        QCOMPARE(amount.data(CopyRole).toString(), "23456.70");
        QCOMPARE(dialog->model()->index(0, SalePaymentsModel::UtrColumn).data().toString(), "UTR1");
        QPointer<QDialog> guard(dialog);
        click(dialog, QStringLiteral("salePaymentsClose"));
        // The next dialog has the same name, so this one must be gone before waitForDialog looks
        // for it again.
        QTRY_VERIFY(guard.isNull());

        QVERIFY(clickPart(screen, 1, Model::ActionColumn, Hit::Payments));
        dialog = qobject_cast<SalePaymentsDialog *>(waitForDialog("salePaymentsDialog"));
        QVERIFY(dialog);
        // An empty list is a successful load with its own message, unlike the failure below, which
        // shows the server's text.
        QVERIFY(norvane::test::waitForText(dialog, QStringLiteral("No payments recorded yet.")));
        guard = dialog;
        click(dialog, QStringLiteral("salePaymentsClose"));
        QTRY_VERIFY(guard.isNull());

        QVERIFY(clickPart(screen, 2, Model::ActionColumn, Hit::Payments));
        dialog = qobject_cast<SalePaymentsDialog *>(waitForDialog("salePaymentsDialog"));
        QVERIFY(dialog);
        QVERIFY(norvane::test::waitForText(dialog, QStringLiteral("Error: ")));
        QVERIFY(norvane::test::showsText(dialog, QStringLiteral("ledger offline")));
    }

    // The sale code opens the sale detail by route name with the sale's id; a row without an
    // id opens nothing.
    void saleDetail()
    {
        // An id of 0 stands for a row without an id.
        auto *screen = openWith({transferRow(21), transferRow(0, {{"sale_code", "NO-ID"}})});
        QVERIFY(screen);
        QVERIFY(clickPart(screen, 0, Model::SaleCodeColumn, Hit::Link));
        QVERIFY(fx.waitForRoute(sales_routes::saleDetail()));
        QCOMPARE(fx.lastDetailArgs.value(sales_routes::argSaleId()).toLongLong(), 21);
        fx.nav->pop();
        QVERIFY(fx.waitForRoute(sales_routes::transferShares()));
        // Cleared so that arguments left from the first visit cannot hide or imitate a second one.
        fx.lastDetailArgs.clear();
        // Calls the method directly, so the check covers the screen's own test of the id and not
        // just whether the cell offers a link.
        screen->openSaleDetail(screen->model()->rowAt(1));
        QCOMPARE(fx.nav->currentRoute(), sales_routes::transferShares());
        QVERIFY(fx.lastDetailArgs.isEmpty());
    }

    // "Delivered" opens the quantity dialog with what is left to deliver; a partial delivery
    // is sent with its date, reloads, and the row then shows the remaining quantity; a reply
    // with an invoice opens the invoice dialog for the sale before the reload.
    void partialDelivery()
    {
        // The second answer is what the reload gets after the partial delivery: 40 of 100
        // delivered, 60 remaining.
        auto *screen = openDesk(
            {FakeBackend::json(200, QJsonArray{transferRow(31)}),
             FakeBackend::json(200, QJsonArray{transferRow(31, {{"delivered_quantity", 40},
                                                                {"remaining_quantity", 60}})})});
        QVERIFY(screen);
        const QString path = salePath(31, QStringLiteral("update_delivery/"));
        const QJsonObject invoice{{"invoice_no", "INV-31"}};
        // The first Save is refused, the second accepted without an invoice, and the third
        // accepted with one.
        fx.backend->onSequence(
            "POST", path,
            {FakeBackend::json(400, QJsonObject{{"error", "CML not verified"}}),
             FakeBackend::json(200, QJsonObject{{"success", true}}),
             FakeBackend::json(200, QJsonObject{{"success", true}, {"invoice", invoice}})});

        QVERIFY(chooseFromMenu(screen, 0, QStringLiteral("DELIVERED")));
        QDialog *dialog = waitForDialog(QStringLiteral("markDeliveredDialog"));
        QVERIFY(dialog);
        // The row is already busy while the dialog is open, before any request is sent, so no
        // second change can be started for it.
        QVERIFY(cell(screen, 0, Model::ChangeStatusColumn, BusyRole).toBool());
        // The row has no remaining_quantity yet, so the whole sale quantity of 100 is what is
        // left.
        QCOMPARE(norvane::test::child<QLabel>(dialog, "remainingQuantity")->text(),
                 "Remaining quantity: 100");
        norvane::test::typeText(dialog, "dealQuantity", QStringLiteral("40"));
        click(dialog, "quantitySave");
        QVERIFY(norvane::test::waitForText(dialog, QStringLiteral("CML not verified")));
        // The refusal leaves the dialog open with the quantity in place, so Save sends the same 40
        // again.
        click(dialog, "quantitySave");
        QVERIFY(fx.waitForSnack(QStringLiteral("Delivery recorded")));
        QTRY_COMPARE(cell(screen, 0, Model::SaleQtyColumn, SecondLineRole).toString(), "60");
        const auto sent = fx.backend->requests("POST", path);
        // Two requests are the refused one and its repetition, and the last one carries the
        // accepted values.
        QCOMPARE(sent.size(), 2);
        const QJsonObject body = sent.last().json().toObject();
        QCOMPARE(body.value("delivery_status").toString(), "DELIVERED");
        QCOMPARE(body.value("quantity").toInteger(), 40);
        // The date is today's in Indian time, so the test must not compare with the local date of
        // the machine it runs on.
        QCOMPARE(body.value("delivery_date").toString(),
                 date_utils::apiDate(date_utils::todayIst()));
        QVERIFY(fx.invoiceArgs.isEmpty());
        QTRY_VERIFY(!screen->isLoading());
        QVERIFY(!cell(screen, 0, Model::ChangeStatusColumn, BusyRole).toBool());

        // The rest, with an invoice in the reply.
        QVERIFY(chooseFromMenu(screen, 0, QStringLiteral("DELIVERED")));
        dialog = waitForDialog(QStringLiteral("markDeliveredDialog"));
        QVERIFY(dialog);
        QCOMPARE(norvane::test::child<QLabel>(dialog, "remainingQuantity")->text(),
                 "Remaining quantity: 60");
        // Saved without typing a quantity. The last check of this test shows that 60, all that
        // remained, was sent.
        click(dialog, "quantitySave");
        QTRY_COMPARE(fx.invoiceArgs.size(), 1);
        QCOMPARE(fx.invoiceArgs.first().value(sales_routes::argSaleId()).toLongLong(), 31);
        QCOMPARE(fx.invoiceArgs.first().value(sales_routes::argInvoice()).toJsonObject(), invoice);
        // Counted while the invoice is still open. The reload comes after it is closed, which
        // pop() does, and adds exactly one load.
        const int loads = fx.backend->requests("GET", kTransfers).size();
        fx.nav->pop();
        QTRY_COMPARE(fx.backend->requests("GET", kTransfers).size(), loads + 1);
        QCOMPARE(fx.backend->requests("POST", path)
                     .last()
                     .json()
                     .toObject()
                     .value("quantity")
                     .toInteger(),
                 60);
    }

    // The payments dialog's older load answering last leaves the newer payments.
    void paymentsNewestLoadWins()
    {
        auto *screen = openWith({transferRow(11)});
        QVERIFY(screen);
        // Makes an answer with a single payment, so the amount alone tells which of the two loads
        // is on screen.
        const auto paid = [](const char *amount) {
            return FakeBackend::json(200, QJsonArray{QJsonObject{{"payment_date", "2025-03-01"},
                                                                 {"payment_amount", amount},
                                                                 {"payment_mode", "NEFT"}}});
        };
        // Built directly instead of through the desk, as the helper has to start both loads itself
        // through load().
        auto *dialog = new SalePaymentsDialog(11, QStringLiteral("SALE-11"), screen);
        QPointer<SalePaymentsDialog> guard(dialog);
        // The dialog has the screen as its parent and could be deleted with it. Deleting through
        // the QPointer does nothing if it is already gone.
        const auto cleanup = qScopeGuard([&] { delete guard.data(); });
        // The older load is answered with 100 and the newer with 23456.7. The helper runs the two
        // loads, uses the last function to tell whether the newer answer is shown, and returns an
        // empty text on success or else the reason.
        const QString failure = norvane::test::olderAnswerLoses(
            *fx.backend,
            {"GET", salePath(11, QStringLiteral("payments/")), paid("100"), paid("23456.7"),
             [&] { detach(dialog->load()); },
             [&] {
                 // One row is required as well as the amount, so a late answer that was added to
                 // the table instead of dropped would be noticed too.
                 return dialog->page() == SalePaymentsDialog::TablePage
                        && dialog->model()->rowCount() == 1
                        && dialog->model()
                                   ->index(0, SalePaymentsModel::AmountColumn)
                                   .data()
                                   .toString()
                               == "23,456.70";
             }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
};

// The class with Q_OBJECT is declared in a .cpp, so the moc output has to be included here, after
// the class it refers to.
NORVANE_TEST(TstSaleTransfer)
#include "tst_sale_transfer.moc"
