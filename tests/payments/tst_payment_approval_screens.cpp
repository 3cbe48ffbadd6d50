#include "support/loaded_state_phases.h"
#include "support/newest_load.h"
#include "support/norvane_test.h"
#include "tst_payment_approval_support.h"

#include "core/net/net.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/loaded_state.h"
#include "features/payments/models/payment_group_list_model.h"
#include "features/payments/models/payment_group_rows_model.h"
#include "features/payments/screens/admin_payment_approval_screen.h"
#include "features/payments/screens/payment_approval_list_screen.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>

using namespace payment_approval_test;
using norvane::test::child;
using norvane::test::click;
using norvane::test::waitForDialog;

namespace {

QString approvalScreenLabel(const QWidget *root, const QString &name)
{
    auto *label = root->findChild<QLabel *>(name);
    return label ? label->text() : QStringLiteral("<absent>");
}

// Answers the narration dialog with text and the named button.
void approvalScreenAnswer(const QString &narration, const QString &button)
{
    QDialog *dialog = waitForDialog(QStringLiteral("decisionDialog"));
    QVERIFY(dialog);
    child<QPlainTextEdit>(dialog, "narrationField")->setPlainText(narration);
    click(dialog, button);
}

QJsonArray approvalScreenPending()
{
    return {receipt(1, "TEMP_1", 11, 10000, {{"remaining_client", 50000}}),
            clientStamp(2, "TEMP_1", 11, 15),
            vendorPayment(3, "TEMP_2", 21, "2,500", {{"created_at", "2025-03-06T04:30:00Z"}})};
}

} // namespace

// The approval queue and the group desk against the fake backend: loading, failures shown
// with a retry, approving and rejecting a group, time-outs, the stamp refusal, the maker rule
// and the right on entry.
class TstPaymentApprovalScreens : public QObject
{
    Q_OBJECT

    ApprovalFixture fx;

    PaymentApprovalListScreen *openQueue(const QHash<QString, QJsonArray> &byStatus,
                                         const ApprovalSession &session = {})
    {
        fx.setUp(session);
        fx.answerPayments(byStatus);
        auto *queue = fx.open<PaymentApprovalListScreen>(payments_routes::paymentApproval());
        if (!queue || !QTest::qWaitFor([queue] { return !queue->isLoading(); }))
            return nullptr;
        return queue;
    }

    // The queue, then the desk of its first card.
    AdminPaymentApprovalScreen *openDesk(PaymentApprovalListScreen *queue)
    {
        detach(queue->openGroup(0));
        auto *desk = fx.waitForPage<AdminPaymentApprovalScreen>();
        if (!desk || !QTest::qWaitFor([desk] { return !desk->isLoading(); }))
            return nullptr;
        return desk;
    }

private slots:
    void cleanup()
    {
        net::setIdleLimit(net::defaultTimeout);
        fx.tearDown();
    }

    // Groups oldest first with the header's count and total; the search narrows the cards and
    // says what matched nothing; another status is fetched and named when empty.
    void queue()
    {
        auto *queue = openQueue({{"PENDING", approvalScreenPending()}});
        QVERIFY(queue);
        QCOMPARE(fx.backend->requests("GET", kPayments).first().query.query(), "status=PENDING");
        QCOMPARE(queue->filtered()->rowCount(), 2);
        QCOMPARE(queue->filtered()->index(0, 0).data(payment_approval::GroupCodeRole).toString(),
                 "TEMP_1");
        QCOMPARE(queue->filtered()->index(0, 0).data(payment_approval::CountTextRole).toString(),
                 "1 pmt");
        QCOMPARE(approvalScreenLabel(queue, "groupCount"), "2");
        QCOMPARE(approvalScreenLabel(queue, "groupCountCaption"), "Pending groups");
        QCOMPARE(approvalScreenLabel(queue, "groupTotal"), "₹12,515.00");
        QVERIFY(queue->cardList()->isVisible());

        queue->setSearch("nothing here");
        QCOMPARE(approvalScreenLabel(queue, "emptyText"), "No groups match \"nothing here\"");
        QCOMPARE(approvalScreenLabel(queue, "groupCount"), "2");
        queue->setSearch("");

        click(queue, "segmentApproved");
        QTRY_VERIFY(!queue->isLoading());
        QCOMPARE(fx.backend->requests("GET", kPayments).last().query.query(), "status=APPROVED");
        QCOMPARE(approvalScreenLabel(queue, "emptyText"), "No approved groups to show");
        QCOMPARE(approvalScreenLabel(queue, "groupCountCaption"), "Approved groups");
    }

    // The group cards take the list's width: with its scroll bar on show they end before it.
    void cardsFitBesideTheScrollBar()
    {
        QJsonArray many;
        for (int i = 1; i <= 16; ++i)
            many.append(receipt(i, QStringLiteral("TEMP_%1").arg(i), 11, 1000));
        auto *queue = openQueue({{"PENDING", many}});
        QVERIFY(queue);
        auto *list = qobject_cast<QListView *>(queue->cardList());
        QVERIFY(list);
        QTRY_VERIFY(list->verticalScrollBar()->isVisible());
        QTRY_VERIFY2(list->visualRect(list->model()->index(0, 0)).right() < list->viewport()->width(),
                     qPrintable(QStringLiteral("card %1 wide in %2")
                                    .arg(list->visualRect(list->model()->index(0, 0)).width())
                                    .arg(list->viewport()->width())));
    }

    // Another status picked while one is loading: the earlier status's late answer is dropped.
    void newestStatusWins()
    {
        auto *queue = openQueue({{"PENDING", approvalScreenPending()}});
        QVERIFY(queue);
        const QString failure = norvane::test::olderAnswerLoses(*fx.backend, {
            "GET", kPayments,
            FakeBackend::json(200, QJsonArray{receipt(9, "TEMP_9", 19, 100)}),
            FakeBackend::json(200, approvalScreenPending()),
            [queue] { queue->selectStatus("APPROVED"); },
            [queue] {
                return queue->status() == "REJECTED" && !queue->isLoading() &&
                       queue->filtered()->rowCount() == 2;
            },
            [queue] { queue->selectStatus("REJECTED"); },
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(fx.backend->requests("GET", kPayments).last().query.query(), "status=REJECTED");
    }

    // A refused load (403) is shown with the server's reason and a retry, never as an empty
    // queue; the retry loads the groups.
    void queueFailure()
    {
        fx.setUp();
        fx.backend->onSequence(
            "GET", kPayments,
            {FakeBackend::json(403, QJsonObject{{"detail", "You may not approve payments"}}),
             FakeBackend::json(200, approvalScreenPending())});
        auto *queue = fx.open<PaymentApprovalListScreen>(payments_routes::paymentApproval());
        QVERIFY(queue);
        QTRY_VERIFY(queue->hasLoadError());
        auto *error = child<ErrorRetryBlock>(queue, "loadedStateError");
        QVERIFY(error->isVisible());
        QVERIFY(error->message().contains("You may not approve payments"));
        click(error, "errorRetryButton");
        QTRY_COMPARE(queue->filtered()->rowCount(), 2);
        QVERIFY(queue->cardList()->isVisible());

        // Another status that fails to load never shows the pending groups as its answer.
        fx.backend->on("GET", kPayments, FakeBackend::json(500, QJsonObject{{"detail", "Down"}}));
        queue->selectStatus(QStringLiteral("APPROVED"));
        QTRY_VERIFY(error->isVisible());
        QVERIFY(!queue->cardList()->isVisible());
    }

    // A refresh of the status on show that fails keeps its groups under the not-current
    // notice; Try again brings them back current.
    void failedRefreshKeepsTheGroupsNotCurrent()
    {
        auto *queue = openQueue({{"PENDING", approvalScreenPending()}});
        QVERIFY(queue);
        norvane::test::heldReloadKeepsRows(
            *fx.backend, "GET", kPayments, queue->findChild<LoadedStateView *>(),
            [queue] { return queue->cardList(); },
            FakeBackend::json(500, QJsonObject{{"detail", "Down"}}),
            FakeBackend::json(200, approvalScreenPending()),
            [queue] { click(queue, "refreshButton"); },
            [queue] {
                QCOMPARE(queue->filtered()->rowCount(), 2);
                QCOMPARE(approvalScreenLabel(queue, "groupCount"), "2");
                QVERIFY(!queue->hasLoadError());
            });
        QCOMPARE(fx.backend->requests("GET", kPayments).last().query.query(), "status=PENDING");
    }

    // The header's figures tell only an answer on show: nothing after a failed first load or a
    // failed load of another status (the caption alone), the answer's figures once Retry
    // answers, kept under the not-current notice when a refresh fails.
    void headerFiguresTellOnlyAnAnswer_data()
    {
        QTest::addColumn<QString>("figure");
        QTest::addColumn<QString>("answered");
        QTest::newRow("groups") << "groupCount" << "2";
        QTest::newRow("total") << "groupTotal" << "₹12,515.00";
    }

    void headerFiguresTellOnlyAnAnswer()
    {
        QFETCH(QString, figure);
        QFETCH(QString, answered);
        fx.setUp();
        const auto down = FakeBackend::json(500, QJsonObject{{"detail", "Down"}});
        fx.backend->onSequence("GET", kPayments,
                               {down, FakeBackend::json(200, approvalScreenPending()), down, down});
        auto *queue = fx.open<PaymentApprovalListScreen>(payments_routes::paymentApproval());
        QVERIFY(queue);
        auto *state = queue->findChild<LoadedStateView *>();
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Failed);
        QCOMPARE(approvalScreenLabel(queue, figure), QString());
        QCOMPARE(approvalScreenLabel(queue, "groupCountCaption"), "Pending groups");
        click(child<ErrorRetryBlock>(queue, "loadedStateError"), "errorRetryButton");
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QCOMPARE(approvalScreenLabel(queue, figure), answered);
        click(queue, "refreshButton");
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Stale);
        QCOMPARE(approvalScreenLabel(queue, figure), answered);
        queue->selectStatus(QStringLiteral("APPROVED"));
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Failed);
        QCOMPARE(approvalScreenLabel(queue, figure), QString());
        QCOMPARE(approvalScreenLabel(queue, "groupCountCaption"), "Approved groups");
    }

    // Without the right the queue and the desk do not open, and nothing is fetched.
    void rightOnEntry()
    {
        fx.setUp({QStringLiteral("ACCOUNTS"), QStringLiteral("[]"), QStringLiteral("Anita")});
        fx.answerPayments({{"PENDING", approvalScreenPending()}});
        QSignalSpy refused(fx.nav, &Navigator::routeRefused);
        detach(fx.nav->push(payments_routes::paymentApproval()));
        detach(fx.nav->push(payments_routes::paymentGroupApproval(),
                            {{payments_routes::argGroupCode(), "TEMP_1"}}));
        QTRY_COMPARE(refused.size(), 2);
        QCOMPARE(fx.nav->currentRoute(), "/home");
        QVERIFY(fx.backend->requests("GET", kPayments).isEmpty());
    }

    // The desk shows the group with the stamp folded into the sale's row; approving sends the
    // narration for the first share row with both buttons off meanwhile, closes the desk and
    // reloads the queue.
    void approveRoundTrip()
    {
        auto *queue = openQueue({{"PENDING", approvalScreenPending()}});
        QVERIFY(queue);
        fx.backend->on(
            "GET", kApprovedSales,
            FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 11}, {"product_name", "Orbit"}}}));
        auto *desk = openDesk(queue);
        QVERIFY(desk);
        QCOMPARE(desk->paymentType(), "RECEIVE");
        QVERIFY(desk->hasSummary());
        PaymentGroupRowsModel *rows = desk->rowsModel();
        QCOMPARE(rows->rowCount(), 1);
        QCOMPARE(rows->index(0, rows->columnOf("Payment Amount")).data().toString(), "₹10,015.00");
        QCOMPARE(rows->index(0, rows->columnOf("Product")).data().toString(), "Orbit");
        QCOMPARE(rows->index(0, rows->columnOf("Remaining Client")).data().toString(),
                 "₹40,000.00");
        QVERIFY(child<QWidget>(desk, "clientStampNote")->isVisible());
        QCOMPARE(approvalScreenLabel(desk, "groupAmount"), "₹10,015.00");
        QCOMPARE(approvalScreenLabel(desk, "paymentsBadge"), "1 payment");
        QCOMPARE(child<QLineEdit>(desk, "detail:Party Name")->text(), "Meera Iyer");

        const QString approvePath = decisionPath(1, "approve");
        fx.backend->on("POST", approvePath, FakeBackend::json(200, QJsonObject{{"ok", true}}));
        fx.backend->hold("POST", approvePath);
        click(desk, "approveButton");
        approvalScreenAnswer("NEFT ref 42", "decisionConfirm");
        QVERIFY(fx.backend->waitForHeld("POST", approvePath, 1));
        QVERIFY(!desk->approveButton()->isEnabled());
        QVERIFY(!desk->rejectButton()->isEnabled());
        click(desk, "approveButton"); // disabled: nothing more is asked or sent
        QCOMPARE(fx.backend->requests("POST", approvePath).size(), 1);
        const int loads = fx.backend->requests("GET", kPayments).size();
        fx.backend->release("POST", approvePath);

        QVERIFY(fx.waitForSnack("Group approved"));
        QTRY_VERIFY(fx.nav->currentPage() == queue);
        QTRY_COMPARE(fx.backend->requests("GET", kPayments).size(), loads + 1);
        const RecordedRequest sent = fx.backend->requests("POST", approvePath).first();
        QCOMPARE(sent.json().toObject(), (QJsonObject{{"remarks", "NEFT ref 42"}}));
    }

    // A refused rejection is told and brings the narration back with why, the desk still open;
    // a cancelled narration sends nothing; the rejection sent again closes the desk.
    void rejectRoundTrip()
    {
        auto *queue = openQueue({{"PENDING", approvalScreenPending()}});
        QVERIFY(queue);
        auto *desk = openDesk(queue);
        QVERIFY(desk);
        const QString rejectPath = decisionPath(1, "reject");
        fx.backend->onSequence("POST", rejectPath,
                               {FakeBackend::json(409, QJsonObject{{"error", "Group is locked"}}),
                                FakeBackend::json(200, QJsonObject{})});
        click(desk, "rejectButton");
        QDialog *dialog = waitForDialog(QStringLiteral("decisionDialog"));
        QVERIFY(dialog);
        QVERIFY(norvane::test::showsText(dialog, "rejected with it and stays open on the deal"));
        click(dialog, "decisionCancel");
        QTRY_VERIFY(desk->rejectButton()->isEnabled());
        QVERIFY(fx.backend->requests("POST", rejectPath).isEmpty());

        click(desk, "rejectButton");
        QPointer<QDialog> asked = waitForDialog(QStringLiteral("decisionDialog"));
        QVERIFY(asked);
        child<QPlainTextEdit>(asked, "narrationField")->setPlainText("UTR 77");
        click(asked, "decisionConfirm");
        QVERIFY(fx.waitForSnack("Group is locked"));
        QCOMPARE(fx.nav->currentPage(), desk);
        // The refusal brings the narration back with why; leaving it asks first.
        QTRY_VERIFY(!asked);
        dialog = waitForDialog(QStringLiteral("decisionDialog"));
        QVERIFY2(dialog, "the narration dialog did not come back");
        QCOMPARE(child<QPlainTextEdit>(dialog, "narrationField")->toPlainText(), "UTR 77");
        QCOMPARE(approvalScreenLabel(dialog, "decisionFailure"), "Group is locked");
        click(dialog, "decisionCancel");
        QDialog *question = waitForDialog(QStringLiteral("leaveGuardDialog"));
        QVERIFY(question);
        click(question, "leaveGuardKeep");
        QTest::qWait(50); // the answer reaches the guard
        QVERIFY(dialog->isVisible());

        click(dialog, "decisionConfirm");
        QVERIFY(fx.waitForSnack("Group rejected"));
        QTRY_VERIFY(fx.nav->currentPage() == queue);
        QCOMPARE(fx.backend->requests("POST", rejectPath).size(), 2);
        QCOMPARE(fx.backend->requests("POST", rejectPath).last().json().toObject(),
                 (QJsonObject{{"remarks", "UTR 77"}}));
    }

    // No answer in time: the group may have been approved, so the desk reads it again before
    // anything else can be sent; decided meanwhile, it is no longer pending.
    void timeoutReloadsFirst()
    {
        auto *queue = openQueue({{"PENDING", approvalScreenPending()}});
        QVERIFY(queue);
        auto *desk = openDesk(queue);
        QVERIFY(desk);
        const QString approvePath = decisionPath(1, "approve");
        fx.backend->on("POST", approvePath, FakeBackend::json(200, QJsonObject{}));
        fx.backend->hold("POST", approvePath);
        fx.answerPayments({{"PENDING", QJsonArray{approvalScreenPending().at(2)}}});
        fx.backend->hold("GET", kPayments);
        net::setIdleLimit(std::chrono::milliseconds(200));
        click(desk, "approveButton");
        approvalScreenAnswer("x", "decisionConfirm");
        QVERIFY(fx.waitForSnack("may or may not have been decided"));
        QVERIFY(fx.backend->waitForHeld("GET", kPayments, 1));
        net::setIdleLimit(net::defaultTimeout);
        QVERIFY(desk->isLoading());
        QVERIFY(!desk->approveButton()->isEnabled());
        fx.backend->release("GET", kPayments);
        QTRY_VERIFY(!desk->isLoading());
        QVERIFY(!desk->hasLoadError());
        QVERIFY(!desk->hasSummary());
        QCOMPARE(approvalScreenLabel(desk, "noticeText"), "This group is no longer pending");
        QCOMPARE(fx.backend->requests("POST", approvePath).size(), 1);
        fx.backend->releaseAll();
    }

    // A failed load is shown with a retry, not as a group that is no longer pending.
    void deskLoadFailure()
    {
        fx.setUp();
        fx.backend->onSequence("GET", kPayments,
                               {FakeBackend::json(500, QJsonObject{}),
                                FakeBackend::json(200, approvalScreenPending())});
        auto *desk = fx.open<AdminPaymentApprovalScreen>(
            payments_routes::paymentGroupApproval(), {{payments_routes::argGroupCode(), "TEMP_2"},
                                                      {payments_routes::argPaymentType(), "PAY"},
                                                      {payments_routes::argStatus(), "PENDING"}});
        QVERIFY(desk);
        QTRY_VERIFY(desk->hasLoadError());
        auto *error = child<ErrorRetryBlock>(desk, "loadedStateError");
        QVERIFY(error->isVisible());
        QVERIFY(error->message().contains("Failed to load payments"));
        QVERIFY(!child<QWidget>(desk, "noLongerNotice")->isVisible());
        click(error, "errorRetryButton");
        QTRY_VERIFY(desk->hasSummary());
        QCOMPARE(desk->rowsModel()->rowCount(), 1);
        auto *party = child<QLineEdit>(desk, "detail:Party Name");
        QCOMPARE(party->text(), "Sunrise Traders");
        QCOMPARE(child<QLabel>(party, "fieldLabel")->text(), "Vendor Name");
    }

    // Approved deals that fail to load are told over the rows with Retry, never rows whose
    // product and rates read "-" with nothing said; Retry loads them into the rows.
    void failedDealsAreTold_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::newRow("sales") << kApprovedSales;
        QTest::newRow("purchases") << kApprovedPurchases;
    }
    void failedDealsAreTold()
    {
        QFETCH(QString, failing);
        auto *queue = openQueue({{"PENDING", approvalScreenPending()}});
        QVERIFY(queue);
        fx.backend->on("GET", failing, FakeBackend::json(500, QJsonObject{{"detail", "busy"}}));
        auto *desk = openDesk(queue);
        QVERIFY(desk);
        QVERIFY(desk->hasSummary());
        auto *line = desk->findChild<ErrorRetryBlock *>("dealsFailure");
        QVERIFY(line && line->isVisible());
        QVERIFY(line->message().startsWith("Deal details could not be loaded: "));
        QVERIFY(line->message().contains("busy"));
        PaymentGroupRowsModel *rows = desk->rowsModel();
        QCOMPARE(rows->rowCount(), 1);

        fx.backend->on("GET", failing, FakeBackend::json(200, QJsonArray{}));
        fx.backend->on(
            "GET", kApprovedSales,
            FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 11}, {"product_name", "Orbit"}}}));
        click(line, "errorRetryButton");
        QTRY_VERIFY(!line->isVisible());
        QTRY_COMPARE(rows->index(0, rows->columnOf("Product")).data().toString(), "Orbit");
    }

    // An approval refused for unsettled stamp duty names the deals and offers the payment
    // form; cancelling leaves the desk as it was.
    void stampPendingRefusal()
    {
        auto *queue = openQueue({{"PENDING", approvalScreenPending()}});
        QVERIFY(queue);
        auto *desk = openDesk(queue);
        QVERIFY(desk);
        fx.backend->on("POST", decisionPath(1, "approve"),
                       FakeBackend::json(
                           400, QJsonObject{{"error", "Settle the stamp duty first"},
                                            {"code", "STAMP_PENDING"},
                                            {"stamp_pending_deals", QJsonArray{"SALE-11", 12}}}));
        click(desk, "approveButton");
        approvalScreenAnswer("", "decisionConfirm");
        QDialog *dialog = waitForDialog(QStringLiteral("stampPendingDialog"));
        QVERIFY(dialog);
        QCOMPARE(approvalScreenLabel(dialog, "stampPendingMessage"), "Settle the stamp duty first");
        QStringList chips;
        for (QLabel *chip : dialog->findChildren<QLabel *>("stampPendingDeal"))
            chips << chip->text();
        QCOMPARE(chips, (QStringList{"SALE-11", "12"}));
        click(dialog, "stampPendingCancel");
        QTRY_VERIFY(desk->approveButton()->isEnabled());
        QCOMPARE(fx.nav->currentPage(), desk);
    }

    // The user who entered the group cannot approve it (rejecting stays open); a decided
    // group is shown read-only with the balance as the server has it.
    void makerAndDecidedGroups()
    {
        ApprovalSession maker;
        maker.displayName = QStringLiteral("ravi kumar");
        auto *queue = openQueue({{"PENDING", approvalScreenPending()}}, maker);
        QVERIFY(queue);
        auto *desk = openDesk(queue);
        QVERIFY(desk);
        QVERIFY(desk->isOwnGroup());
        QVERIFY(!desk->approveButton()->isEnabled());
        QVERIFY(desk->rejectButton()->isEnabled());
        QVERIFY(child<QWidget>(desk, "ownGroupNote")->isVisible());
        detach(desk->decide(true));
        QTest::qWait(20);
        QVERIFY(!norvane::test::openDialog(QStringLiteral("decisionDialog")));

        fx.nav->pop();
        QTRY_VERIFY(fx.nav->currentPage() == queue);
        fx.answerPayments({{"APPROVED", approvalScreenPending()}});
        click(queue, "segmentApproved");
        QTRY_VERIFY(!queue->isLoading());
        auto *decided = openDesk(queue);
        QVERIFY(decided);
        QCOMPARE(decided->status(), "APPROVED");
        QVERIFY(!child<QWidget>(decided, "decisionBar")->isVisible());
        PaymentGroupRowsModel *rows = decided->rowsModel();
        QCOMPARE(rows->index(0, rows->columnOf("Remaining Client")).data().toString(),
                 "₹50,000.00");
        QVERIFY(norvane::test::showsText(decided, "Both were approved together"));
    }
};

NORVANE_TEST(TstPaymentApprovalScreens)
#include "tst_payment_approval_screens.moc"
