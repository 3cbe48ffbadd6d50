/*
 * Runs the whole approval screen against a fake backend, from loading the queue to approving or
 * rejecting a sale. openQueue() lines up one answer for each expected load and opens the screen;
 * the tests then click through the table or the cards, the detail dialog and the reason dialog,
 * and compare the requests that reached the backend. Answers are held or the idle limit shortened
 * where a test needs a request in flight or one that times out. Dialogs are found by object name,
 * so one is closed before another of the same name is awaited.
 */
#include "support/newest_load.h"
#include "support/norvane_test.h"
#include "tst_sale_approval_support.h"

#include "core/widgets/loaded_state.h"

#include "core/api_config.h"
#include "core/net/error_text.h"
#include "core/net/net.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/resizable_data_table.h"
#include "features/sales/models/sale_approval_model.h"
#include "features/sales/screens/sale_approval_screen.h"
#include "features/sales/widgets/sale_approval_card_delegate.h"
#include "features/sales/widgets/sale_approval_delegate.h"
#include "features/sales/widgets/sale_approval_detail_dialog.h"

#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTableView>
#include <QTcpServer>

using namespace sale_approval_test;
using norvane::test::child;
using norvane::test::click;
using norvane::test::waitForDialog;

namespace {

// Reads the clients in model order, so comparing the list checks the sorting as well as the
// content.
QStringList saleApprovalClients(SaleApprovalScreen *screen)
{
    QStringList out;
    for (int row = 0; row < screen->model()->rowCount(); ++row)
        out << screen->model()->index(row, sale_approval::ClientColumn).data().toString();
    return out;
}

// Clicks "Open" of the table row.
bool saleApprovalClickOpen(SaleApprovalScreen *screen, int row)
{
    // "Open" is painted by the delegate and is no widget, so its place must be worked out from the
    // delegate's own geometry. The row is scrolled into view first, because a click needs a
    // rectangle inside the viewport.
    QTableView *view = screen->table()->view();
    const QModelIndex index = view->model()->index(row, sale_approval::ActionColumn);
    view->scrollTo(index);
    const QRect button = SaleApprovalDelegate::openButtonRect(view->visualRect(index), index);
    // The delegate gives an empty rectangle for a row without the button. False therefore means
    // that nothing could be clicked, while true says only that the click was sent, not that a
    // dialog opened.
    if (button.isEmpty())
        return false;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, button.center());
    return true;
}

// Waits for the detail to show, and gives null if the dialog of that name is of another class.
// Callers check it before use.
SaleApprovalDetailDialog *saleApprovalDetail()
{
    return qobject_cast<SaleApprovalDetailDialog *>(waitForDialog("saleApprovalDetail"));
}

QString saleApprovalValue(QDialog *dialog, const QString &label)
{
    // Each value label carries its line's caption in its object name. A line that was left out
    // gives "<absent>", which differs from a line shown with an empty value.
    auto *value = dialog->findChild<QLabel *>(QStringLiteral("detailValue:") + label);
    return value ? value->text() : QStringLiteral("<absent>");
}

} // namespace

// The sale approval queue: rows, states, the narrow cards, the detail, approving and
// rejecting against the fake backend.
class TstSaleApprovalScreen : public QObject
{
    Q_OBJECT

    SaleApprovalFixture fx;

    SaleApprovalScreen *openQueue(const QList<FakeBackend::Response> &answers,
                                  QSize size = QSize(1280, 800))
    {
        // The order matters: setUp() comes before the backend is used, and the answers are queued
        // before the screen opens, because opening it already sends the first load. The second
        // answer in a list serves the first reload, and so on.
        fx.setUp({}, size);
        fx.backend->onSequence("GET", kSales, answers);
        return fx.open<SaleApprovalScreen>(sales_routes::saleApproval());
    }

private slots:
    void cleanup() { fx.tearDown(); }

    // Newest request first, undated last; an answer object's "results" fills the list; bad
    // entries (not an object, no readable id) are left out and counted on screen.
    void rowsNewestFirst()
    {
        // Five entries go in and three come out: 42 is no object, and "abc" replaces the id of
        // sale 4 with one that cannot be read. The expected count of 2 covers both kinds.
        const QJsonArray rows{
            sale(1, {{"client_name", "Old"}, {"created_at", "2025-03-01T10:00:00Z"}}),
            sale(2, {{"client_name", "Undated"}, {"created_at", QJsonValue()}}),
            sale(3, {{"client_name", "New"}, {"created_at", "2025-03-04T10:00:00Z"}}), 42,
            sale(4, {{"id", "abc"}})};
        auto *screen = openQueue({FakeBackend::json(200, QJsonObject{{"results", rows}})});
        QVERIFY(screen);
        QCOMPARE(saleApprovalClients(screen), (QStringList{"New", "Old", "Undated"}));
        // The undated sale is kept and put last, with a dash for its time.
        QCOMPARE(screen->model()->index(2, sale_approval::RequestedColumn).data().toString(), "—");
        QCOMPARE(screen->state()->skipped(), 2);
        QCOMPARE(child<QLabel>(screen, "loadedStateSkipped")->text(),
                 "2 items could not be read and are not shown.");
        // The queue is asked for without query parameters.
        QCOMPARE(fx.requests("GET", kSales).first().query.toString(), QString());
    }

    // A late answer to an older load is dropped: the newer queue stands.
    void newestLoadWins()
    {
        auto *screen = openQueue({FakeBackend::json(200, QJsonArray{sale(1)})});
        QVERIFY(screen);
        // The opening load has to be over first, so that the two loads started below are the only
        // ones under way.
        QTRY_VERIFY(!screen->isLoading());
        // The helper gets the request to watch, the older and the newer answer, a way to start a
        // load and a test for the settled state. The older answer differs in both row count and
        // client name, so its rows cannot pass for the newer ones. The text it returns is empty on
        // success and otherwise becomes the failure message.
        const QString failure = norvane::test::olderAnswerLoses(*fx.backend, {
            "GET", kSales,
            FakeBackend::json(200, QJsonArray{sale(1, {{"client_name", "Old"}}),
                                              sale(2, {{"client_name", "Old"}})}),
            FakeBackend::json(200, QJsonArray{sale(3, {{"client_name", "New"}})}),
            [screen] { detach(screen->load()); },
            [screen] {
                return !screen->isLoading() && saleApprovalClients(screen) == QStringList{"New"};
            },
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // Empty answers say so; a refused load (403) is shown with a retry, never as empty.
    void emptyAndRefused()
    {
        auto *screen =
            openQueue({FakeBackend::json(403, QJsonObject{{"detail", "Not allowed to approve"}}),
                       FakeBackend::json(200, QJsonObject{{"results", QJsonArray{}}})});
        QVERIFY(screen);
        auto *error = child<ErrorRetryBlock>(screen, "loadedStateError");
        QVERIFY(error->isVisible());
        // The server's "detail" text is appended to the screen's own prefix.
        QCOMPARE(error->message(), "Error: Load failed: Not allowed to approve");
        // Uses up the second answer, a valid but empty list, so the same screen goes from refused
        // to empty.
        click(error, "errorRetryButton");
        QTRY_VERIFY(child<QLabel>(screen, "loadedStateEmpty")->isVisible());
        QCOMPARE(child<QLabel>(screen, "loadedStateEmpty")->text(), "No sales records pending");
    }

    // A failed reload keeps the rows on show under the not-current notice with its failure;
    // Try again brings the new rows.
    void failedReloadKeepsTheRows()
    {
        // The three answers serve the opening load, the refresh and the retry, in that order.
        auto *screen = openQueue({FakeBackend::json(200, QJsonArray{sale(7)}),
                                  FakeBackend::json(500, QJsonObject{{"detail", "Server down"}}),
                                  FakeBackend::json(200, QJsonArray{sale(7), sale(8)})});
        QVERIFY(screen);
        QCOMPARE(saleApprovalClients(screen).size(), 1);
        QVERIFY(screen->table()->isVisible());
        click(screen, "refreshButton");
        auto *state = child<LoadedStateView>(screen, "loadedState");
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Stale);
        // With rows on show a failed reload is the Stale phase and not a load error: the full
        // error block stays hidden and only the notice appears. hasLoadError() is true only when
        // there is nothing to keep, as in wrongShapeIsAFailure().
        QVERIFY(!screen->hasLoadError());
        QVERIFY(!child<ErrorRetryBlock>(screen, "loadedStateError")->isVisible());
        QVERIFY(child<QWidget>(screen, "loadedStateStale")->isVisible());
        QCOMPARE(child<QLabel>(screen, "loadedStateStaleMessage")->text(),
                 "Error: Load failed: Server down");
        QVERIFY(screen->table()->isVisible());
        // The row of the first answer survives the 500; the second row arrives only with the
        // retry.
        QCOMPARE(saleApprovalClients(screen).size(), 1);
        click(screen, "loadedStateStaleRetry");
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QCOMPARE(saleApprovalClients(screen).size(), 2);
        QVERIFY(!child<QWidget>(screen, "loadedStateStale")->isVisible());
    }

    // An answer of another shape, or whose entries are all unreadable, is a failed load and
    // never "No sales records pending".
    void wrongShapeIsAFailure_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("object without rows") << QByteArray(R"({"count": 0})");
        // Every entry here is skipped, which leaves no rows. That must not look like the empty
        // list in emptyAndRefused(), where nothing had to be skipped.
        QTest::newRow("numbers") << QByteArray("[1, 2, 3]");
        QTest::newRow("a text") << QByteArray(R"("none")");
    }
    void wrongShapeIsAFailure()
    {
        QFETCH(QByteArray, body);
        // Raw bytes allow a body that is a bare JSON text, neither an object nor an array.
        auto *screen = openQueue({FakeBackend::bytes(200, body, "application/json")});
        QVERIFY(screen);
        QTRY_VERIFY(screen->hasLoadError());
        QVERIFY(child<ErrorRetryBlock>(screen, "loadedStateError")->isVisible());
        // Showing the empty text here would tell the user that no sale is waiting, although the
        // answer could not be read.
        QVERIFY(!child<QLabel>(screen, "loadedStateEmpty")->isVisible());
    }

    // The card list below 600 pixels, the table from 600; cards of sales that are not pending
    // say "Completed" and open nothing.
    void narrowCards()
    {
        // 599 is the widest size that still gets the cards; the resize to 600 further down crosses
        // the limit by one pixel.
        auto *screen = openQueue(
            {FakeBackend::json(200, QJsonArray{sale(1), sale(2, {{"status", "APPROVED"}})})},
            QSize(599, 800));
        QVERIFY(screen);
        QVERIFY(screen->isNarrow());
        QListView *cards = screen->cardList();
        QVERIFY(cards->isVisible());
        // Row 1 is the approved sale, row 0 the pending one.
        const QModelIndex done = cards->model()->index(1, 0);
        QCOMPARE(SaleApprovalCardDelegate::buttonText(done), "Completed");
        QCOMPARE(SaleApprovalCardDelegate::buttonText(cards->model()->index(0, 0)),
                 "Review & Approve");
        // The card's button is painted as well, so the click goes to the viewport at the place the
        // delegate works out.
        QTest::mouseClick(cards->viewport(), Qt::LeftButton, {},
                          SaleApprovalCardDelegate::buttonRect(cards->visualRect(done)).center());
        // That no dialog opens cannot be waited for, so the event loop gets 50 ms in which a wrong
        // one would show.
        QTest::qWait(50);
        QVERIFY(!screen->detail());
        const QModelIndex pending = cards->model()->index(0, 0);
        QTest::mouseClick(
            cards->viewport(), Qt::LeftButton, {},
            SaleApprovalCardDelegate::buttonRect(cards->visualRect(pending)).center());
        SaleApprovalDetailDialog *detail = saleApprovalDetail();
        QVERIFY(detail);
        // The detail is closed before the window is resized, so the switch to the table is seen on
        // the screen alone.
        QVERIFY(closeDialogWith(detail, "detailClose"));

        fx.window->resize(600, 800);
        QTRY_VERIFY(!screen->isNarrow());
        QTRY_VERIFY(screen->table()->isVisible());
    }

    // A sale four days old is backdated (badge, warning with its age); three days is not.
    void backdated()
    {
        // The sale dates are counted back from the current day, since the screen takes today from
        // the clock. The fixed request times only set the order: the later one puts "Four" in row
        // 0.
        auto *screen = openQueue({FakeBackend::json(
            200, QJsonArray{sale(1, {{"client_name", "Four"},
                                     {"sale_date", daysAgo(4)},
                                     {"created_at", "2025-03-05T00:00:00Z"}}),
                            sale(2, {{"client_name", "Three"},
                                     {"sale_date", daysAgo(3)},
                                     {"created_at", "2025-03-04T00:00:00Z"}})})});
        QVERIFY(screen);
        const QModelIndex four = screen->model()->index(0, sale_approval::StatusColumn);
        const QModelIndex three = screen->model()->index(1, sale_approval::StatusColumn);
        QVERIFY(four.data(sale_approval::BackdatedRole).toBool());
        QCOMPARE(four.data(sale_approval::AgeRole).toInt(), 4);
        QVERIFY(!three.data(sale_approval::BackdatedRole).toBool());

        // The warning is checked in the detail too, where it names the age of 4 days and the 3-day
        // limit.
        QVERIFY(saleApprovalClickOpen(screen, 0));
        SaleApprovalDetailDialog *detail = saleApprovalDetail();
        QVERIFY(detail);
        QCOMPARE(child<QLabel>(detail, "backdatedWarningText")->text(),
                 "Sale date is 4 days old (more than the 3-day auto-approve window) -- it needs "
                 "your review.");
        QVERIFY(closeDialogWith(detail, "detailClose"));
        QVERIFY(saleApprovalClickOpen(screen, 1));
        detail = saleApprovalDetail();
        QVERIFY(detail);
        // findChild() gives null for a label that does not exist, and that is expected here: at
        // three days the warning is left out, not just emptied.
        QVERIFY(!detail->findChild<QLabel *>("backdatedWarningText"));
        QVERIFY(closeDialogWith(detail, "detailClose"));
    }

    // The detail's lines: optional lines only when they carry something, amounts through the
    // one formatter.
    void detailLines()
    {
        // Sale 1 has an associate with zero tax values, sale 2 has none. This separates a line
        // hidden for a zero from lines hidden because there is no associate.
        auto *screen =
            openQueue({FakeBackend::json(200, QJsonArray{sale(1, {{"ba_name", "Ravi Associates"},
                                                                  {"ba_tds_percent", 0},
                                                                  {"ba_tds_amount", 0},
                                                                  {"due_payment_ba", "2500.5"},
                                                                  {"stamp_duty_percent", 0.015}}),
                                                         sale(2)})});
        QVERIFY(screen);
        QVERIFY(saleApprovalClickOpen(screen, 0));
        SaleApprovalDetailDialog *detail = saleApprovalDetail();
        QVERIFY(detail);
        QCOMPARE(saleApprovalValue(detail, "Sale Code"), "SALE-1");
        QCOMPARE(saleApprovalValue(detail, "Associate"), "Ravi Associates");
        QCOMPARE(saleApprovalValue(detail, "Associate TDS %"), "<absent>");
        QCOMPARE(saleApprovalValue(detail, "Associate TDS Amt"), "<absent>");
        QCOMPARE(saleApprovalValue(detail, "Due Associate"), "₹2,500.50");
        // The amount due fits the other lines: 100 shares at 120.50 make 12,050.00.
        QCOMPARE(saleApprovalValue(detail, "Due Client"), "₹12,050.00");
        QCOMPARE(saleApprovalValue(detail, "Client Rate"), "₹120.50");
        // The percentage is shown as it came. The two decimals of the amounts would turn 0.015
        // into 0.02 or 0.01.
        QCOMPARE(saleApprovalValue(detail, "Stamp %"), "0.015");
        QCOMPARE(saleApprovalValue(detail, "Quantity"), "100");
        QVERIFY(closeDialogWith(detail, "detailClose"));

        QVERIFY(saleApprovalClickOpen(screen, 1));
        detail = saleApprovalDetail();
        QVERIFY(detail);
        // Without an associate the amount due to one disappears as well.
        QCOMPARE(saleApprovalValue(detail, "Associate"), "<absent>");
        QCOMPARE(saleApprovalValue(detail, "Due Associate"), "<absent>");
        QVERIFY(closeDialogWith(detail, "detailClose"));
    }

    // Approve closes the detail, sends once (nothing can be sent again meanwhile) and reloads;
    // a refusal with a JSON body tells its error and keeps the list.
    void approveRoundTrip()
    {
        // The second answer, an empty queue, must stay unused until an approval succeeds.
        auto *screen = openQueue(
            {FakeBackend::json(200, QJsonArray{sale(7)}), FakeBackend::json(200, QJsonArray{})});
        QVERIFY(screen);
        const QString path = salePath(7, "approve/");
        // The first approval is refused and the second goes through.
        fx.backend->onSequence("POST", path,
                               {FakeBackend::json(400, QJsonObject{{"error", "Stock exhausted"}}),
                                FakeBackend::json(200, QJsonObject{})});

        QVERIFY(saleApprovalClickOpen(screen, 0));
        SaleApprovalDetailDialog *detail = saleApprovalDetail();
        QVERIFY(detail);
        QVERIFY(closeDialogWith(detail, "approveButton"));
        QVERIFY(fx.waitForSnack("Stock exhausted"));
        QCOMPARE(saleApprovalClients(screen), QStringList{"Meera Iyer"});
        // Still the one load from opening: a refusal does not read the queue again, so the row
        // stays and can be opened once more.
        QCOMPARE(fx.requests("GET", kSales).size(), 1);

        // Holding the answer freezes the screen in the middle of the approval, so that its busy
        // state can be checked without a race.
        fx.backend->hold("POST", path);
        QVERIFY(saleApprovalClickOpen(screen, 0));
        detail = saleApprovalDetail();
        QVERIFY(detail);
        QVERIFY(closeDialogWith(detail, "approveButton"));
        // Waits until the POST has reached the backend; only then is the request certain to be
        // under way when the busy state is read.
        QVERIFY(fx.backend->waitForHeld("POST", path, 1));
        QVERIFY(screen->isDeciding());
        QVERIFY(waitForDialog("saleApprovalLoader"));
        QVERIFY(!saleApprovalClickOpen(screen, 0) || !screen->detail());
        fx.backend->release("POST", path);
        QVERIFY(fx.waitForSnack("Sale Approved!"));
        QTRY_VERIFY(saleApprovalClients(screen).isEmpty());
        // One refused and one accepted request. The click made while the second was held added
        // none.
        QCOMPARE(fx.requests("POST", path).size(), 2);
        // An approval carries no body; the sale is named by the path alone.
        QVERIFY(fx.requests("POST", path).last().body.isEmpty());
    }

    // No answer in time: the user is told the sale may or may not have been approved and the
    // queue is read again, with one POST sent.
    void approveTimeOutIsNotConfirmed()
    {
        auto *screen = openQueue(
            {FakeBackend::json(200, QJsonArray{sale(7)}), FakeBackend::json(200, QJsonArray{})});
        QVERIFY(screen);
        const QString path = salePath(7, "approve/");
        fx.backend->on("POST", path, FakeBackend::json(200, QJsonObject{}));
        // The backend takes the POST but does not answer, so the client runs into its idle limit,
        // cut to 200 ms below.
        fx.backend->hold("POST", path);
        net::setIdleLimit(std::chrono::milliseconds(200));
        // Puts the normal limit back even when a check fails and the test returns early.
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        QVERIFY(saleApprovalClickOpen(screen, 0));
        SaleApprovalDetailDialog *detail = saleApprovalDetail();
        QVERIFY(detail);
        QVERIFY(closeDialogWith(detail, "approveButton"));
        QVERIFY(fx.waitForSnack(
            "No answer from the server in time: the sale may or may not have been approved."));
        QTRY_VERIFY(!screen->isDeciding());
        // The outcome is unknown, so the screen asks the server for the queue again instead of
        // sending the approval twice. The first GET came from opening the screen.
        QTRY_COMPARE(fx.requests("GET", kSales).size(), 2);
        QCOMPARE(fx.requests("POST", path).size(), 1);
        // Lets go of the POST that is still held before the fixture is torn down.
        fx.backend->releaseAll();
    }

    // A typed reason asks before Cancel discards it; kept, the question goes and the reason
    // stays; discarded, nothing is sent.
    void rejectReasonAsksBeforeDiscarding()
    {
        auto *screen = openQueue({FakeBackend::json(200, QJsonArray{sale(9)})});
        QVERIFY(screen);
        QVERIFY(saleApprovalClickOpen(screen, 0));
        SaleApprovalDetailDialog *detail = saleApprovalDetail();
        QVERIFY(detail);
        click(detail, "rejectButton");
        // The dialog may be deleted once it closes; the QPointer then turns null and the later
        // check does not touch freed memory.
        QPointer<QDialog> ask = waitForDialog("rejectSaleDialog");
        QVERIFY(ask);
        auto *reason = child<QPlainTextEdit>(ask, "rejectReason");
        // Real key presses need an active window and a focused field, so the test waits for the
        // focus before it types.
        ask->activateWindow();
        reason->setFocus();
        QTRY_VERIFY(reason->hasFocus());
        norvane::test::typeText(reason, QStringLiteral("Wrong rate"));
        click(ask, "rejectCancel");
        QDialog *question = waitForDialog("leaveGuardDialog");
        QVERIFY(question);
        // Keeping closes only the question. The reason dialog must still be there, with its text
        // unchanged.
        QVERIFY(closeDialogWith(question, "leaveGuardKeep"));
        QTest::qWait(300); // the question's closing ends before the next press
        QVERIFY(ask->isVisible());
        QCOMPARE(reason->toPlainText(), QStringLiteral("Wrong rate"));
        click(ask, "rejectCancel");
        QVERIFY(closeDialogWith(waitForDialog("leaveGuardDialog"), "leaveGuardDiscard"));
        // Either end is accepted: the dialog may be gone already or just hidden.
        QTRY_VERIFY(ask.isNull() || !ask->isVisible());
        // isDeciding() also covers the time in which the reason is being asked for, so it has to
        // fall back to false when the question is given up.
        QTRY_VERIFY(!screen->isDeciding());
        QVERIFY(fx.requests("POST", salePath(9, "reject/")).isEmpty());
    }

    // Reject asks for a reason: blank is refused, Cancel sends nothing and keeps the detail;
    // a refusal keeps the detail open and asks again; the reason goes trimmed and success closes
    // the detail and reloads.
    void rejectWithReason()
    {
        auto *screen = openQueue(
            {FakeBackend::json(200, QJsonArray{sale(9)}), FakeBackend::json(200, QJsonArray{})});
        QVERIFY(screen);
        const QString path = salePath(9, "reject/");
        // The 500 is for the first reason sent. The 201 shows that success is not tied to status
        // 200.
        fx.backend->onSequence("POST", path,
                               {FakeBackend::json(500, QJsonObject{{"detail", "Try later"}}),
                                FakeBackend::json(201, QJsonObject{})});
        QVERIFY(saleApprovalClickOpen(screen, 0));
        SaleApprovalDetailDialog *detail = saleApprovalDetail();
        QVERIFY(detail);

        click(detail, "rejectButton");
        QDialog *ask = waitForDialog("rejectSaleDialog");
        QVERIFY(ask);
        // Three blanks count as no reason: the dialog stays open and nothing is sent.
        child<QPlainTextEdit>(ask, "rejectReason")->setPlainText("   ");
        click(ask, "rejectConfirm");
        QVERIFY(fx.waitForSnack("Rejection reason required"));
        QVERIFY(ask->isVisible());
        QVERIFY(closeDialogWith(ask, "rejectCancel"));
        // The screen must have left the first reject before the button in the detail is pressed
        // again.
        QTRY_VERIFY(!screen->isDeciding());
        QVERIFY(detail->isVisible());
        // Neither the blank reason nor the cancel has reached the backend, so both requests
        // counted at the end come from real confirmations.
        QVERIFY(fx.requests("POST", path).isEmpty());

        click(detail, "rejectButton");
        ask = waitForDialog("rejectSaleDialog");
        // Blanks on both sides here and a line break in the second try: both must arrive as "Wrong
        // rate".
        child<QPlainTextEdit>(ask, "rejectReason")->setPlainText("  Wrong rate  ");
        QVERIFY(closeDialogWith(ask, "rejectConfirm"));
        QVERIFY(fx.waitForSnack("Try later"));
        // The refusal brings the reason back over the detail, which stays open.
        ask = waitForDialog("rejectSaleDialog");
        QVERIFY(ask);
        QVERIFY(detail->isVisible());
        child<QPlainTextEdit>(ask, "rejectReason")->setPlainText("Wrong rate\n");
        // Success closes the detail, which may delete it; the guard makes the check below valid
        // either way.
        QPointer<QDialog> detailGuard(detail);
        QVERIFY(closeDialogWith(ask, "rejectConfirm"));
        QVERIFY(fx.waitForSnack("Sale Rejected"));
        QTRY_VERIFY(detailGuard.isNull() || !detailGuard->isVisible());
        QTRY_VERIFY(saleApprovalClients(screen).isEmpty());
        const QList<RecordedRequest> sent = fx.requests("POST", path);
        // One request for each confirmation: the screen does not resend a refused reject by
        // itself.
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(0).json().toObject().value("rejection_reason").toString(), "Wrong rate");
        QCOMPARE(sent.at(1).json().toObject().value("rejection_reason").toString(), "Wrong rate");
    }

    // A refused or unsent reject brings the reason dialog back with what was typed and why it
    // failed; leaving it then asks first, and a resend that goes through closes it.
    void failedRejectComesBackWithWhatWasTyped_data()
    {
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("failure");
        QTest::newRow("refused") << true << QStringLiteral("Sale is locked");
        // The expected text comes from the same function as the application's own, in its form for
        // input that was kept, so a new wording does not break this row.
        QTest::newRow("unsent") << false << net::unsentText(net::Typed::Kept);
    }
    void failedRejectComesBackWithWhatWasTyped()
    {
        QFETCH(bool, reachable);
        QFETCH(QString, failure);
        auto *screen = openQueue(
            {FakeBackend::json(200, QJsonArray{sale(9)}), FakeBackend::json(200, QJsonArray{})});
        QVERIFY(screen);
        const QString path = salePath(9, "reject/");
        // Only the "refused" row uses the 409. In the "unsent" row the request never reaches this
        // backend.
        fx.backend->onSequence("POST", path,
                               {FakeBackend::json(409, QJsonObject{{"error", "Sale is locked"}}),
                                FakeBackend::json(200, QJsonObject{})});
        QVERIFY(saleApprovalClickOpen(screen, 0));
        SaleApprovalDetailDialog *detail = saleApprovalDetail();
        QVERIFY(detail);
        click(detail, "rejectButton");
        QPointer<QDialog> ask = waitForDialog("rejectSaleDialog");
        QVERIFY(ask);
        auto *reason = child<QPlainTextEdit>(ask, "rejectReason");
        ask->activateWindow();
        reason->setFocus();
        QTRY_VERIFY(reason->hasFocus());
        norvane::test::typeText(reason, QStringLiteral("Wrong rate"));

        // Listening without a port number makes the system pick a free one. Once closed, nothing
        // answers there, so a connection to it is refused and the request counts as unsent.
        QTcpServer closed;
        if (!reachable) {
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            const quint16 port = closed.serverPort();
            closed.close();
            ApiConfig::setBaseUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
        }
        // Taken from the backend and not from ApiConfig, which may already point at the closed
        // port.
        const QString base = fx.backend->baseUrl();
        // The base URL is shared by the whole process, so it must be put back even if a check
        // below ends the test.
        const auto restore = qScopeGuard([base] { ApiConfig::setBaseUrl(base); });
        QVERIFY(closeDialogWith(ask, "rejectConfirm"));
        QVERIFY(fx.waitForSnack(failure));
        // The first reason dialog must be deleted before the next wait; otherwise the lookup by
        // name could find the old one again.
        QTRY_VERIFY(!ask);
        ask = waitForDialog("rejectSaleDialog");
        QVERIFY2(ask, "the reason dialog did not come back");
        QCOMPARE(child<QPlainTextEdit>(ask, "rejectReason")->toPlainText(),
                 QStringLiteral("Wrong rate"));
        // The returned dialog repeats the failure itself, so the cause stays readable after the
        // snack has gone.
        QCOMPARE(child<QLabel>(ask, "rejectFailure")->text(), failure);
        QVERIFY(detail->isVisible());

        // What came back counts as typed: Cancel asks before it goes.
        click(ask, "rejectCancel");
        QVERIFY(closeDialogWith(waitForDialog("leaveGuardDialog"), "leaveGuardKeep"));
        QTest::qWait(50); // the answer reaches the guard
        QVERIFY(ask && ask->isVisible());

        // The backend can be reached again from here on, so the resend works in both rows.
        ApiConfig::setBaseUrl(base);
        // The count so far is 1 in the "refused" row and 0 in the "unsent" one. Comparing with it
        // lets both rows expect exactly one more request.
        const int sentBefore = fx.requests("POST", path).size();
        // In the "unsent" row the queued 409 has not been used up, so both rows are now given a
        // plain 200.
        fx.backend->on("POST", path, FakeBackend::json(200, QJsonObject{}));
        QPointer<QDialog> detailGuard(detail);
        QVERIFY(closeDialogWith(ask, "rejectConfirm"));
        // This resend needs no new typing: the reason that came back is what goes out.
        QVERIFY(fx.waitForSnack("Sale Rejected"));
        QTRY_VERIFY(detailGuard.isNull() || !detailGuard->isVisible());
        QTRY_VERIFY(!screen->isDeciding());
        const QList<RecordedRequest> sent = fx.requests("POST", path);
        QCOMPARE(sent.size(), sentBefore + 1);
        QCOMPARE(sent.last().json().toObject().value("rejection_reason").toString(), "Wrong rate");
    }

    // Only pending sales (any case) can be opened; the others show their end state.
    void onlyPendingOpens()
    {
        // "pending" in lower case must open just like the upper-case status.
        auto *screen = openQueue({FakeBackend::json(
            200, QJsonArray{sale(1, {{"status", "pending"}}), sale(2, {{"status", "REJECTED"}}),
                            sale(3, {{"status", "APPROVED"}})})});
        QVERIFY(screen);
        QVERIFY(saleApprovalClickOpen(screen, 0));
        SaleApprovalDetailDialog *detail = saleApprovalDetail();
        QVERIFY(detail);
        QVERIFY(closeDialogWith(detail, "detailClose"));
        // No button is drawn for a decided sale, so the helper finds an empty rectangle and
        // returns false without clicking.
        QVERIFY(!saleApprovalClickOpen(screen, 1));
        QVERIFY(!saleApprovalClickOpen(screen, 2));
    }
};

NORVANE_TEST(TstSaleApprovalScreen)

#include "tst_sale_approval_screen.moc"
