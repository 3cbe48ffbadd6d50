/*
 * Drives the approval queue, the deal detail, the sales report and the rejection pop-up as real
 * widgets in a test window, with a scripted backend as the server. A rig sets up backend, window
 * and routes; a test then scripts replies, pushes a screen, clicks and types, and checks visible
 * widgets and recorded requests. A decision runs from a queue row to the detail, through the note
 * dialog to a POST, and back to a queue that loads again. Loads are asynchronous, so most checks
 * follow a wait on a condition. Preferences and the API base URL are process-wide, and tests that
 * replace them set them back.
 */
#include "support/fake_secure_store.h"
#include "support/loaded_state_phases.h"
#include "support/newest_load.h"
#include "support/norvane_test.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "core/api_config.h"
#include "core/async.h"
#include "core/net/error_text.h"
#include "core/preferences.h"
#include "core/session/token_storage.h"
#include "core/widgets/loaded_state.h"
#include "features/recovery/recovery_routes.h"
#include "features/recovery/screens/physical_share_sale_approval_screen.h"
#include "features/recovery/screens/physical_share_sale_detail_screen.h"
#include "features/recovery/screens/physical_share_sale_report_screen.h"
#include "features/recovery/services/physical_share_sale_service.h"
#include "features/recovery/widgets/recovery_rejection_popup.h"
#include "features/recovery/widgets/recovery_rows_table.h"
#include "features/sheet_kit/recovery_look.h"
#include "features/sheet_kit/widgets/recovery_field.h"
#include "features/sheet_kit/widgets/recovery_panel.h"
#include "features/sheet_kit/widgets/recovery_table_widgets.h"
#include "features/shell/models/notification_routes.h"
#include "features/shell/services/notification_store.h"
#include "features/shell/widgets/nav_overlay.h"

#include <QDialog>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using norvane::test::await;
using norvane::test::child;
using norvane::test::click;
using norvane::test::openDialog;
using norvane::test::waitForDialog;
using norvane::test::waitUntil;

namespace {

const QString kApprovalSales = QStringLiteral("/api/crm/physical-share-sales/");

// The shape of a person in the scripted answers, used for creators, approvers, preparers and the
// rm field alike.
QJsonObject approvalPerson(const QString &name)
{
    return {{"name", name}};
}

// A pending deal with id 41 and the cases 7, 8 and 9, which the queue shows as three rows. It
// carries no can_decide, so a test that needs the decision buttons passes it in extra.
QJsonObject approvalDeal(const QJsonObject &extra = {})
{
    QJsonObject d{
        {"id", 41},
        {"agreement_code", "AGR00041"},
        {"client_name", "Meera Iyer"},
        {"client_code", "C005"},
        {"status", "PENDING"},
        {"created_by", approvalPerson("Ravi")},
        {"cases",
         QJsonArray{
             QJsonObject{{"id", 7}, {"deal_code", "DC-7"}, {"current_company_name", "Alpha"}},
             QJsonObject{{"id", 8}, {"deal_code", "DC-8"}, {"current_company_name", "Beta"}},
             QJsonObject{{"id", 9}, {"deal_code", "DC-9"}, {"current_company_name", "Gamma"}}}}};
    // insert replaces a value whose key is already there, so extra wins. The merge is shallow: an
    // extra "cases" takes the place of the whole list, and an empty one leaves a deal without
    // cases.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        d.insert(it.key(), *it);
    return d;
}

// Members are destroyed in reverse order, so the window and its screens go before the backend they
// send requests to.
struct ApprovalRig
{
    std::unique_ptr<FakeBackend> backend = norvane::test::signedInBackend();
    norvane::test::WindowFixture fx;

    explicit ApprovalRig(bool recoveryRoutes = true)
    {
        fx.open(QSize(1400, 900), [recoveryRoutes](Navigator &n) {
            if (recoveryRoutes)
                registerRecoveryRoutes(n);
        });
        // The blank page lies under the screens, so popping one leaves a page to return to.
        fx.addBlankRoute("/home");
        fx.pushRoute("/home");
    }

    // Opens the detail of deal 41 with the given answer. The path and the route argument are fixed
    // to 41, so the deal passed in should keep the id that approvalDeal gives it. The caller
    // checks the returned screen for null.
    PhysicalShareSaleDetailScreen *openDetail(const QJsonObject &deal)
    {
        // Scripted before the push, so that the screen's first load finds its answer.
        backend->on("GET", kApprovalSales + "41/", FakeBackend::json(200, deal));
        auto *screen = fx.push<PhysicalShareSaleDetailScreen>(
            notification_routes::physicalShareSaleDetail, {{notification_routes::argDealId, 41}});
        return screen;
    }

    // Opens the note dialog with button, writes note and confirms.
    void decide(QWidget *screen, const char *button, const QString &note)
    {
        click(child(screen, button));
        QDialog *dialog = waitForDialog("decisionNoteDialog");
        // A failed QVERIFY returns from this helper alone; the calling test runs on and has to
        // notice at its own next check.
        QVERIFY(dialog);
        child<QPlainTextEdit>(dialog, "decisionNote")->setPlainText(note);
        click(child(dialog, "decisionConfirm"));
    }
};

} // namespace

// Each test builds its own rig, so replies, recorded requests and open pages do not carry over
// from one test to the next.
class RecoveryApprovalScreensTest : public QObject
{
    Q_OBJECT

private slots:
    // Follows one decision all the way round: the third queue row, its detail, the approval with a
    // note, and the return to a queue that has loaded again.
    void queueRowsOpenTheirCaseAndReloadAfterADecision()
    {
        ApprovalRig rig;
        // The one readable deal becomes three rows, one per case. "junk" is no deal and adds no
        // row, and the unreadable count "x" does not stop the list from showing.
        rig.backend->on(
            "GET", kApprovalSales + "approvals/",
            FakeBackend::json(
                200, QJsonObject{{"counts", QJsonObject{{"PENDING", "3"}, {"APPROVED", "x"}}},
                                 {"results", QJsonArray{approvalDeal(), "junk"}}}));
        // decision_case names case 9, the case whose row is clicked below. The button text and the
        // case number in the POST both have to agree with it.
        rig.backend->on("GET", kApprovalSales + "41/",
                        FakeBackend::json(
                            200, approvalDeal({{"can_decide", true},
                                               {"decision_case",
                                                QJsonObject{{"id", 9}, {"deal_code", "DC-9"}}}})));
        // "final" is false and two approvers are still to come, which is where the second sentence
        // of the snack, "It now waits for A and B.", comes from.
        rig.backend->on(
            "POST", kApprovalSales + "41/approve/",
            FakeBackend::json(200, QJsonObject{{"decided_deal_code", "DC-9"},
                                               {"final", false},
                                               {"waiting_on", QJsonArray{approvalPerson("A"),
                                                                         approvalPerson("B")}}}));
        auto *queue = rig.fx.push<PhysicalShareSaleApprovalScreen>(
            notification_routes::physicalShareSaleApproval);
        QVERIFY(queue);
        // The test has chosen no status yet, so this is the filter the screen starts with.
        QCOMPARE(rig.backend->requests("GET", kApprovalSales + "approvals/")
                     .first()
                     .query.queryItemValue("status"),
                 QStringLiteral("PENDING"));
        QCOMPARE(queue->model()->rowCount(), 3);
        // Every row shows without scrolling inside the panel.
        auto *shown = child<QTableView>(queue, "recoveryDataTable");
        // The table gets its final size after the rows arrive, so the test waits for the layout.
        // visualRect is in viewport coordinates; with the last row inside the viewport, no inner
        // scrolling is needed.
        QVERIFY(waitUntil([&] {
            return shown->viewport()->rect().contains(shown->visualRect(queue->model()->index(2, 0)));
        }));
        QCOMPARE(child<RecoveryPanel>(queue, "approvalPanel")->isVisible(), true);
        QStringList codes;
        for (const QJsonObject &row : queue->model()->rows())
            codes.append(row.value("deal_code").toString());
        QCOMPARE(codes, (QStringList{"DC-7", "DC-8", "DC-9"}));

        auto *table = queue->findChild<QTableView *>();
        QVERIFY(table);
        // Row 2 is the third case, DC-9. The click goes to the viewport, because an item view
        // takes its mouse input there and visualRect is measured in its coordinates.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualRect(queue->model()->index(2, 1)).center());
        auto *detail = rig.fx.waitForPage<PhysicalShareSaleDetailScreen>();
        QVERIFY(detail);
        // The row's own case goes along with the deal id, so the server can answer for case 9 and
        // not for the deal as a whole.
        QCOMPARE(rig.backend->requests("GET", kApprovalSales + "41/")
                     .last()
                     .query.queryItemValue("case"),
                 QStringLiteral("9"));
        QCOMPARE(child<QPushButton>(detail, "approveButton")->text(),
                 QStringLiteral("Approve DC-9"));

        // The blanks around the note are there to be trimmed: "fine" is what the request has to
        // carry.
        rig.decide(detail, "approveButton", "  fine ");
        QVERIFY(rig.fx.waitForSnack("You approved DC-9. It now waits for A and B."));
        QVERIFY(rig.fx.waitForRoute(notification_routes::physicalShareSaleApproval));
        // The first of the two requests was the queue's opening load, so a second one shows that
        // the decision made it read again.
        QVERIFY(rig.backend->waitForRequests("GET", kApprovalSales + "approvals/", 2));
        const QJsonObject sent =
            rig.backend->requests("POST", kApprovalSales + "41/approve/").first().json().toObject();
        QCOMPARE(sent.value("case").toInt(), 9);
        QCOMPARE(sent.value("remarks").toString(), QStringLiteral("fine"));
    }

    // Lets an older request answer after a newer one. Three requests are made: the opening
    // PENDING, a REJECTED that is held back, and a second PENDING that overtakes it.
    void queueShowsOnlyTheNewestStatus()
    {
        ApprovalRig rig;
        // The handler writes the requested status into the agreement code, so the row itself tells
        // which request it came from. With an empty case list the deal still gives one row.
        rig.backend->onHandler("GET", kApprovalSales + "approvals/", [](const RecordedRequest &r) {
            const QString status = r.query.queryItemValue("status");
            return FakeBackend::json(
                200, QJsonObject{{"results", QJsonArray{approvalDeal({{"agreement_code", status},
                                                                      {"cases", QJsonArray()}})}}});
        });
        auto *queue = rig.fx.push<PhysicalShareSaleApprovalScreen>(
            notification_routes::physicalShareSaleApproval);
        QVERIFY(queue);
        // Holds the REJECTED answer and lets the others through, which is what allows the later
        // PENDING request to finish first.
        rig.backend->hold("GET", kApprovalSales + "approvals/", [](const RecordedRequest &r) {
            return r.query.queryItemValue("status") == "REJECTED";
        });
        queue->setStatus("REJECTED");
        // The REJECTED request has to be on its way before the status changes again; otherwise
        // there would be no older answer to arrive late.
        QVERIFY(rig.backend->waitForHeld("GET", kApprovalSales + "approvals/", 1));
        queue->setStatus("PENDING");
        // Loading ends with the newest request although the held one is still open, so an
        // overtaken load must not keep the screen busy.
        QVERIFY(waitUntil([&] { return !queue->isLoading(); }));
        rig.backend->release("GET", kApprovalSales + "approvals/");
        QVERIFY(rig.backend->waitForReplies("GET", kApprovalSales + "approvals/", 3));
        // Runs the events still queued, so that a late answer which was wrongly applied would
        // already be in the model when it is compared.
        QTest::qWait(0);
        QCOMPARE(queue->model()->row(0).value("agreement_code").toString(),
                 QStringLiteral("PENDING"));

        // A search that hides every row says so; the badge counts what is shown.
        norvane::test::typeText(queue, "approvalSearch", "nothing like it");
        QVERIFY(child(queue, "loadedStateEmpty")->isVisible());
        QVERIFY(norvane::test::showsText(queue, "Nothing matches the search."));
    }

    // A refresh of the same kind and status that fails keeps the queue under the not-current
    // notice; another status or kind that fails shows the failure alone.
    void failedRefreshKeepsTheQueueNotCurrent()
    {
        ApprovalRig rig;
        const QString path = kApprovalSales + "approvals/";
        // One good answer for the first load, for the recovery after the failed refresh and for
        // the return to PENDING further down.
        const auto rows =
            FakeBackend::json(200, QJsonObject{{"results", QJsonArray{approvalDeal()}}});
        rig.backend->on("GET", path, rows);
        auto *queue = rig.fx.push<PhysicalShareSaleApprovalScreen>(
            notification_routes::physicalShareSaleApproval);
        QVERIFY(queue);
        QVERIFY(waitUntil(
            [&] { return queue->loadedState()->phase() == LoadedStateView::Phase::Rows; }));
        auto *table = child<QTableView>(queue, "recoveryDataTable");
        // Gives the table while the model still holds the deal's three rows and null otherwise, so
        // lost rows show up as a missing widget.
        const auto shownRows = [queue, table]() -> QWidget * {
            return queue->model()->rowCount() == 3 ? table : nullptr;
        };
        // The helper gets the failing answer and the good one, a callback that starts the refresh
        // and a callback that checks the rows in more detail than the row count does.
        norvane::test::heldReloadKeepsRows(
            *rig.backend, "GET", path, queue->loadedState(), shownRows,
            FakeBackend::json(500, QJsonObject{{"detail", "Queue down"}}), rows,
            [&] {
                QVERIFY(waitUntil([&] {
                    // findChild is used inside the wait because it gives null when there is no
                    // button yet, so the wait covers a button that is absent as well as one that
                    // is hidden.
                    auto *refresh = queue->findChild<QWidget *>("appBarRefresh");
                    return refresh && refresh->isVisible();
                }));
                click(child(queue, "appBarRefresh"));
            },
            [&] {
                // The second row is the deal's second case, which shows that the rows kept their
                // order and content and not just their number.
                QCOMPARE(queue->model()->row(1).value("deal_code").toString(),
                         QStringLiteral("DC-8"));
                QVERIFY(child(queue, "approvalAction")->isVisible());
            });
        // A QVERIFY that fails inside a callback or the helper returns from that function alone.
        // This check stops the test here instead of running on with a screen in the wrong state.
        QVERIFY(!QTest::currentTestFailed());

        // Another status: the failure alone, never the pending rows.
        rig.backend->on("GET", path, FakeBackend::json(500, QJsonObject{{"detail", "Queue down"}}));
        // The rows on hand belong to PENDING, so they may not stand in for APPROVED. The phase
        // expected is therefore Failed, where the failed refresh above kept its rows.
        queue->setStatus("APPROVED");
        QVERIFY(waitUntil(
            [&] { return queue->loadedState()->phase() == LoadedStateView::Phase::Failed; }));
        QVERIFY(child(queue, "loadedStateError")->isVisible());
        QVERIFY(!table->isVisible());
        QVERIFY(!child(queue, "loadedStateStale")->isVisible());
        // The model itself is emptied, so no earlier row can be reached through it while the
        // failure shows.
        QCOMPARE(queue->model()->rowCount(), 0);
        // Its Retry is still that other status: failing again, still the failure alone.
        click(child(queue, "errorRetryButton"));
        QVERIFY(waitUntil(
            [&] { return queue->loadedState()->phase() == LoadedStateView::Phase::Failed; }));
        QCOMPARE(rig.backend->requests("GET", path).last().query.queryItemValue("status"),
                 QStringLiteral("APPROVED"));
        QVERIFY(!table->isVisible());

        // Back on a status that answers, then another kind that fails: the failure alone.
        rig.backend->on("GET", path, rows);
        queue->setStatus("PENDING");
        QVERIFY(waitUntil(
            [&] { return queue->loadedState()->phase() == LoadedStateView::Phase::Rows; }));
        // Documents come from an endpoint of their own. It fails here while the deals path still
        // answers well, so the failure can come from the change of kind alone.
        rig.backend->on("GET", "/api/crm/physical-share-attachments/approvals/",
                        FakeBackend::json(500, QJsonObject{{"detail", "Queue down"}}));
        queue->setKind("DOCUMENTS");
        QVERIFY(waitUntil(
            [&] { return queue->loadedState()->phase() == LoadedStateView::Phase::Failed; }));
        QVERIFY(!table->isVisible());
        QVERIFY(!child(queue, "loadedStateStale")->isVisible());
    }

    // An answer of the wrong shape is a failure, never an empty queue: a refresh that gets one
    // keeps the earlier rows not current; results without a readable id are counted aloud.
    void queueAnswersThatCannotBeRead()
    {
        ApprovalRig rig;
        // The answers are used in order, one per load: opening, refresh, the notice's retry and a
        // last refresh. They give three rows, then a refusal, then three rows with two items
        // skipped, and finally no row with one skipped. A load added or removed in between would
        // shift every answer after it.
        rig.backend->onSequence(
            "GET", kApprovalSales + "approvals/",
            {FakeBackend::json(200, QJsonObject{{"results", QJsonArray{approvalDeal()}}}),
             FakeBackend::json(200, QJsonArray{1, 2, 3}),
             FakeBackend::json(200, QJsonObject{{"results",
                                                 QJsonArray{approvalDeal(), QJsonObject{{"id", "x"}},
                                                            approvalDeal({{"cases", QJsonArray{
                                                                QJsonObject{{"deal_code", "DC-1"}}}}})}}}),
             FakeBackend::json(200, QJsonObject{{"results", QJsonArray{QJsonObject{{"agreement_code", "A"}}}}})});
        auto *queue = rig.fx.push<PhysicalShareSaleApprovalScreen>(
            notification_routes::physicalShareSaleApproval);
        QVERIFY(queue);
        QVERIFY(waitUntil([&] { return !queue->isLoading(); }));
        QCOMPARE(queue->model()->rowCount(), 3);

        click(child(queue, "appBarRefresh"));
        QVERIFY(waitUntil([&] { return !queue->isLoading(); }));
        // The bare list arrived with status 200 and still counts as a failed load. Stale means
        // that the rows of the last good answer stay under a notice.
        QCOMPARE(queue->loadedState()->phase(), LoadedStateView::Phase::Stale);
        QVERIFY(child(queue, "loadedStateStale")->isVisible());
        QVERIFY(!child(queue, "loadedStateError")->isVisible());
        QCOMPARE(queue->model()->rowCount(), 3);
        // This is the empty-queue text; shown here, it would tell an approver that nothing waits
        // when the answer simply could not be read.
        QVERIFY(!norvane::test::showsText(queue, "No pending deals."));

        click(child(queue, "loadedStateStaleRetry"));
        QVERIFY(waitUntil([&] { return !queue->isLoading(); }));
        QCOMPARE(queue->loadedState()->phase(), LoadedStateView::Phase::Rows);
        QCOMPARE(queue->model()->rowCount(), 3); // the second deal's one case had no id
        // The item with id "x" is one, and the deal whose single case has no id is the other. The
        // skipped count therefore covers cases as well as deals.
        QCOMPARE(queue->skipped(), 2);
        QVERIFY(norvane::test::showsText(queue, "2 items could not be read and are not shown."));

        // Nothing readable at all: the count is said, not "no approvals" alone.
        click(child(queue, "appBarRefresh"));
        QVERIFY(waitUntil([&] { return !queue->isLoading(); }));
        // The load itself succeeded, so the phase is Empty and not Failed. The one result has an
        // agreement code but no id, and the message is worded in the singular for it.
        QCOMPARE(queue->loadedState()->phase(), LoadedStateView::Phase::Empty);
        QVERIFY(norvane::test::showsText(queue, "1 item could not be read and is not shown."));
    }

    // Pending rows offer a filled "Review", decided ones an outlined "View"; each opens its row.
    void actionButtonsOpenTheirRow()
    {
        ApprovalRig rig;
        // The same deal comes back whatever status is asked for, and it says PENDING each time.
        // The change from "Review" to "View" therefore follows the chosen filter and not the row's
        // data.
        rig.backend->onHandler("GET", kApprovalSales + "approvals/", [](const RecordedRequest &) {
            return FakeBackend::json(
                200, QJsonObject{{"results", QJsonArray{approvalDeal({{"cases", QJsonArray()}})}}});
        });
        rig.backend->on("GET", kApprovalSales + "41/", FakeBackend::json(200, approvalDeal()));
        auto *queue = rig.fx.push<PhysicalShareSaleApprovalScreen>(
            notification_routes::physicalShareSaleApproval);
        QVERIFY(queue);
        QVERIFY(waitUntil([&] { return !queue->isLoading(); }));
        auto *review = child<QPushButton>(queue, "approvalAction");
        QCOMPARE(review->text(), QStringLiteral("Review"));
        QCOMPARE(review->property("recoveryRole").toString(), QStringLiteral("compactOutlined"));
        // Both buttons have the role compactOutlined; this extra property is what marks the filled
        // one.
        QVERIFY(review->property("compactFilled").toBool());
        QVERIFY(review->height() <= 36);
        QVERIFY(!review->icon().isNull());
        queue->setStatus("APPROVED");
        QVERIFY(waitUntil([&] { return !queue->isLoading(); }));
        QPushButton *view = nullptr;
        QVERIFY(waitUntil([&] {
            // Looked up again on each pass, because the "Review" button of the earlier list may
            // still be there after the switch. When the wait succeeds, view points at the button
            // that was just seen with the new text.
            view = queue->findChild<QPushButton *>("approvalAction");
            return view && view->text() == QStringLiteral("View");
        }));
        QCOMPARE(view->property("recoveryRole").toString(), QStringLiteral("compactOutlined"));
        QVERIFY(!view->icon().isNull());
        // Clicks the button itself and not the table cell, so the button has to open its row on
        // its own.
        click(view);
        QVERIFY(rig.fx.waitForRoute(notification_routes::physicalShareSaleDetail));
    }

    // The documents are a record of their own: attachment 70, belonging to deal 41. The detail is
    // read through the deal, while the decision has to go to the attachment's path.
    void documentsQueueDecidesTheDocumentsRecord()
    {
        ApprovalRig rig;
        const QString docsPath = QStringLiteral("/api/crm/physical-share-attachments/");
        rig.backend->on("GET", kApprovalSales + "approvals/",
                        FakeBackend::json(200, QJsonObject{{"results", QJsonArray{}}}));
        // Four documents and no figure for how many are done; the cell checked below reads this as
        // "0 of 4".
        rig.backend->on(
            "GET", docsPath + "approvals/",
            FakeBackend::json(
                200,
                QJsonObject{{"counts", QJsonObject{{"PENDING", 1}}},
                            {"results", QJsonArray{QJsonObject{{"id", 70},
                                                               {"sale_id", 41},
                                                               {"agreement_code", "AGR00041"},
                                                               {"deal_codes", QJsonArray{"DC-7"}},
                                                               {"documents", 4}}}}}));
        // The permission to decide sits in documents_approval and the deal has no can_decide of
        // its own, so the buttons act on the documents. The id under "documents" is the one that
        // ends up in the POST path.
        rig.backend->on(
            "GET", kApprovalSales + "41/",
            FakeBackend::json(
                200, approvalDeal(
                         {{"documents_approval", QJsonObject{{"can_decide", true}}},
                          {"documents", QJsonObject{{"id", 70}}},
                          {"documents_by_case", QJsonArray{QJsonObject{{"deal_code", "DC-7"},
                                                                       {"attachment_id", 70}}}}})));
        rig.backend->on("POST", docsPath + "70/reject/",
                        FakeBackend::json(200, QJsonObject{{"decided_deal_code", "DC-7"}}));
        auto *queue = rig.fx.push<PhysicalShareSaleApprovalScreen>(
            notification_routes::physicalShareSaleApproval);
        QVERIFY(queue);
        // Moves away from PENDING first. Without this step the status check after setKind would
        // pass even if the kind change left the status alone.
        queue->setStatus("APPROVED");
        QVERIFY(rig.backend->waitForRequests("GET", kApprovalSales + "approvals/", 2));
        // The deals load has to finish before the kind changes, so that the waits below belong to
        // the documents list.
        QVERIFY(waitUntil([&] { return !queue->isLoading(); }));

        // The documents kind starts on its pending list.
        queue->setKind("DOCUMENTS");
        QCOMPARE(queue->status(), QStringLiteral("PENDING"));
        QVERIFY(rig.backend->waitForRequests("GET", docsPath + "approvals/", 1));
        QCOMPARE(rig.backend->requests("GET", docsPath + "approvals/")
                     .first()
                     .query.queryItemValue("status"),
                 QStringLiteral("PENDING"));
        QVERIFY(waitUntil([&] { return !queue->isLoading(); }));
        QVERIFY(norvane::test::showsText(child(queue, "approvalPanel"), "Pending Documents"));
        RecoveryRowsModel *model = queue->model();
        // Gathers the text of the whole first row, so the check does not depend on where the
        // column stands. The joined cells are printed if it fails.
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c)
            cells.append(model->data(model->index(0, c)).toString());
        QVERIFY2(cells.contains("0 of 4"), qPrintable(cells.join('|')));

        // detach starts open without awaiting it, which leaves the test free to act on the page it
        // brings up.
        detach(queue->open(queue->visibleRows().first()));
        auto *detail = rig.fx.waitForPage<PhysicalShareSaleDetailScreen>();
        QVERIFY(detail);
        // The detail is asked for with the attachment of the chosen row, as the deals queue does
        // with the case.
        QCOMPARE(rig.backend->requests("GET", kApprovalSales + "41/")
                     .last()
                     .query.queryItemValue("attachment"),
                 QStringLiteral("70"));
        QCOMPARE(child<QPushButton>(detail, "rejectButton")->text(),
                 QStringLiteral("Reject Documents"));
        rig.decide(detail, "rejectButton", "Bond unsigned");
        QVERIFY(rig.fx.waitForSnack("The documents of DC-7 were rejected."));
        QVERIFY(rig.fx.waitForRoute(notification_routes::physicalShareSaleApproval));
        QVERIFY(rig.backend->waitForRequests("GET", docsPath + "approvals/", 2));
        const QJsonObject sent =
            rig.backend->requests("POST", docsPath + "70/reject/").first().json().toObject();
        // The whole body is compared, so a stray "case" would fail here. A decision on documents
        // sends the reason alone, unlike a decision on a deal.
        QCOMPARE(sent, (QJsonObject{{"reason", "Bond unsigned"}}));
        // Walks through all recorded requests to show that rejecting the documents did not decide
        // the deal as well.
        for (const RecordedRequest &r : rig.backend->requests())
            QVERIFY2(!(r.method == "POST" && r.path.startsWith(kApprovalSales)),
                     qPrintable(r.path));
    }

    // The server refuses the approval with a 403. The user has to see the server's own reason,
    // stay on the detail and find it usable again.
    void makerIsNotCheckerRefusalShowsOnTheDetail()
    {
        ApprovalRig rig;
        rig.backend->on(
            "POST", kApprovalSales + "41/approve/",
            FakeBackend::json(
                403, QJsonObject{
                         {"detail", "You created this deal; another approver must decide it."}}));
        // An empty case list and no decision_case make this a decision on the deal as a whole, so
        // the button names no case and the request carries none.
        auto *detail =
            rig.openDetail(approvalDeal({{"can_decide", true}, {"cases", QJsonArray()}}));
        QVERIFY(detail);
        QCOMPARE(child<QPushButton>(detail, "approveButton")->text(), QStringLiteral("Approve"));
        rig.decide(detail, "approveButton", "");
        // Only a piece of the server's sentence is given, so the rest of the snack may be worded
        // freely around it.
        QVERIFY(rig.fx.waitForSnack("another approver must decide it"));
        // The note dialog comes back; given up, the deal is read again.
        QDialog *again = waitForDialog("decisionNoteDialog");
        QVERIFY(again);
        click(child(again, "decisionCancel"));
        // The first request was the opening load. The second follows the cancelled dialog and
        // brings the state that the server now holds.
        QVERIFY(rig.backend->waitForRequests("GET", kApprovalSales + "41/", 2));
        // Both have to end first: the button checked below belongs to the reloaded deal and cannot
        // be judged while a decision is still running.
        QVERIFY(waitUntil([&] { return !detail->isLoading() && !detail->isDeciding(); }));
        // A decision that goes through leaves for the queue; a refused one must not.
        QCOMPARE(rig.fx.nav->currentPage(), detail);
        QVERIFY(child<QPushButton>(detail, "approveButton")->isEnabled());
        const QJsonObject sent =
            rig.backend->requests("POST", kApprovalSales + "41/approve/").first().json().toObject();
        QVERIFY(!sent.contains("case"));
        // An empty note is accepted for an approval, whereas rejectionNeedsAReason shows that a
        // rejection insists on one.
        QCOMPARE(sent.value("remarks").toString(), QString());
    }

    // A failed reload of the deal shows its failure with Retry, never the deal loaded before.
    void failedDealReloadHidesTheEarlierDeal()
    {
        ApprovalRig rig;
        const QJsonObject deal = approvalDeal(
            {{"can_decide", true}, {"decision_case", QJsonObject{{"id", 7}, {"deal_code", "DC-7"}}}});
        // One answer per load: the opening, the refresh that fails and the retry that brings the
        // deal back.
        rig.backend->onSequence("GET", kApprovalSales + "41/",
                                {FakeBackend::json(200, deal),
                                 FakeBackend::json(500, QJsonObject{{"detail", "Down for a moment"}}),
                                 FakeBackend::json(200, deal)});
        auto *detail = rig.fx.push<PhysicalShareSaleDetailScreen>(
            notification_routes::physicalShareSaleDetail, {{notification_routes::argDealId, 41}});
        QVERIFY(detail);
        QVERIFY(waitUntil([&] { return !detail->isLoading(); }));
        QVERIFY(child(detail, "approveButton")->isVisible());

        click(child(detail, "appBarRefresh"));
        QVERIFY(waitUntil([&] {
            // The detail goes to Failed where the queue and the report keep their rows as Stale. A
            // decision taken on an outdated deal could be wrong, so its buttons have to go as
            // well.
            return detail->loadedState()->phase() == LoadedStateView::Phase::Failed;
        }));
        // Passes whether the button was destroyed or merely hidden, since either way it cannot be
        // pressed.
        QVERIFY(!detail->findChild<QWidget *>("approveButton") ||
                !detail->findChild<QWidget *>("approveButton")->isVisible());
        QVERIFY(!norvane::test::showsText(detail, "AGR00041"));
        click(child(detail, "errorRetryButton"));
        QVERIFY(waitUntil([&] { return detail->loadedState()->phase() == LoadedStateView::Phase::Rows; }));
        // The phase says that the data is in; the button is waited for separately because it may
        // become visible a moment later.
        QVERIFY(waitUntil([&] {
            auto *approve = detail->findChild<QWidget *>("approveButton");
            return approve && approve->isVisible();
        }));
    }

    void rejectionNeedsAReason()
    {
        ApprovalRig rig;
        rig.backend->on("POST", kApprovalSales + "41/reject/",
                        FakeBackend::json(200, QJsonObject{{"deal_code", "DC-7"}}));
        auto *detail = rig.openDetail(
            approvalDeal({{"can_decide", true},
                          {"decision_case", QJsonObject{{"id", 7}, {"deal_code", "DC-7"}}}}));
        QVERIFY(detail);
        // Three blanks are trimmed to nothing. The confirm button then leaves the dialog open with
        // an error on the field.
        rig.decide(detail, "rejectButton", "   ");
        QDialog *dialog = openDialog("decisionNoteDialog");
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<RecoveryField *>()->errorText(),
                 QStringLiteral("Give the reason for rejecting this deal."));
        // The blank reason was stopped in the dialog, before a request was made.
        QCOMPARE(rig.backend->requests("POST", kApprovalSales + "41/reject/").size(), 0);
        child<QPlainTextEdit>(dialog, "decisionNote")->setPlainText("Wrong quantity");
        // Confirms in the same dialog, so the first refusal must not have closed or locked it.
        click(child(dialog, "decisionConfirm"));
        QVERIFY(rig.fx.waitForSnack("DC-7 rejected."));
        const QJsonObject sent =
            rig.backend->requests("POST", kApprovalSales + "41/reject/").first().json().toObject();
        QCOMPARE(sent.value("reason").toString(), QStringLiteral("Wrong quantity"));
        // The detail was opened with the deal id alone, so the case number comes from
        // decision_case in the answer.
        QCOMPARE(sent.value("case").toInt(), 7);
    }

    // Cancel, Escape and a tap beside the note dialog ask before a typed note goes; an
    // untouched dialog closes at once. Its Cancel is a text button, not the primary one.
    void aTypedNoteIsNotDroppedWithoutAsking_data()
    {
        QTest::addColumn<bool>("typed");
        // The untouched dialog is tried with one way out; the typed note is tried with all three,
        // since each could skip the question by itself.
        QTest::addColumn<int>("way"); // 0 Cancel, 1 Escape, 2 a tap beside it
        QTest::newRow("untouched, Cancel") << false << 0;
        QTest::newRow("typed, Cancel") << true << 0;
        QTest::newRow("typed, Escape") << true << 1;
        QTest::newRow("typed, tap beside") << true << 2;
    }
    void aTypedNoteIsNotDroppedWithoutAsking()
    {
        QFETCH(bool, typed);
        QFETCH(int, way);
        ApprovalRig rig;
        auto *detail = rig.openDetail(
            approvalDeal({{"can_decide", true},
                          {"decision_case", QJsonObject{{"id", 7}, {"deal_code", "DC-7"}}}}));
        QVERIFY(detail);
        QVERIFY(waitUntil([&] { return !detail->isLoading(); }));
        click(child(detail, "rejectButton"));
        // Closing may delete the dialog. QPointer turns null when that happens, which the waits
        // below use as a sign that it has gone.
        QPointer<QDialog> dialog = waitForDialog("decisionNoteDialog");
        QVERIFY(dialog);
        auto *cancel = child<QPushButton>(dialog, "decisionCancel");
        QCOMPARE(cancel->property("recoveryRole").toString(), QStringLiteral("compactButton"));
        // A default button is pressed by Enter; as the default, Cancel would answer Enter by
        // leaving.
        QVERIFY(!cancel->isDefault());
        if (typed)
            norvane::test::typeText(dialog, "decisionNote", "Wrong qty");
        // One way out per table row, kept in a lambda because the row uses it twice: once to keep
        // the note and once to discard it.
        const auto leave = [&] {
            if (way == 0)
                click(cancel);
            else if (way == 1)
                QTest::keyClick(dialog, Qt::Key_Escape);
            else
                dialog->reject(); // what the backdrop does on a tap beside the dialog
        };
        leave();
        // With nothing typed the dialog has to close without a question, and the row ends here
        // because there is no note left to protect.
        if (!typed) {
            QVERIFY(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
            QVERIFY(!openDialog("leaveGuardDialog"));
            return;
        }
        QDialog *question = waitForDialog("leaveGuardDialog");
        QVERIFY(question);
        // Keeping answers the question and nothing else: the note dialog stays open with its text.
        click(child(question, "leaveGuardKeep"));
        QTest::qWait(50); // the answer reaches the guard
        QVERIFY(!openDialog("leaveGuardDialog"));
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(child<QPlainTextEdit>(dialog, "decisionNote")->toPlainText(),
                 QStringLiteral("Wrong qty"));
        // Leaving again has to bring the question back; one "keep" must not switch the guard off
        // for the next attempt.
        leave();
        question = waitForDialog("leaveGuardDialog");
        QVERIFY(question);
        click(child(question, "leaveGuardDiscard"));
        QVERIFY(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
        // Discarding throws the note away and must not send it as a rejection.
        QVERIFY(rig.backend->requests("POST", kApprovalSales + "41/reject/").isEmpty());
    }

    // A refused or unsent decision brings the note dialog back with what was typed and why it
    // failed; leaving it then asks first, and a resend that goes through closes the detail.
    void failedDecisionComesBackWithTheNote_data()
    {
        // The rows differ in where the failure comes from: a server that answers with a refusal,
        // or an address where nothing listens. The second text is taken from the net function
        // itself, so it follows any change in wording.
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("failure");
        QTest::newRow("refused") << true << QStringLiteral("The case is locked");
        QTest::newRow("unsent") << false << net::unsentText(net::Typed::Kept);
    }
    void failedDecisionComesBackWithTheNote()
    {
        QFETCH(bool, reachable);
        QFETCH(QString, failure);
        ApprovalRig rig;
        const QString path = kApprovalSales + "41/reject/";
        rig.backend->on("POST", path,
                        FakeBackend::json(400, QJsonObject{{"detail", "The case is locked"}}));
        auto *detail = rig.openDetail(
            approvalDeal({{"can_decide", true},
                          {"decision_case", QJsonObject{{"id", 7}, {"deal_code", "DC-7"}}}}));
        QVERIFY(detail);
        QVERIFY(waitUntil([&] { return !detail->isLoading(); }));
        click(child(detail, "rejectButton"));
        QPointer<QDialog> dialog = waitForDialog("decisionNoteDialog");
        QVERIFY(dialog);
        norvane::test::typeText(dialog, "decisionNote", "Wrong qty");

        // Used to find a port with no listener. Listening without a port number lets the system
        // pick a free one, and closing the server again makes connections to it fail at once
        // instead of running into a timeout.
        QTcpServer closed;
        // Read before the address changes, so that the working one can be put back.
        const QString base = rig.backend->baseUrl();
        if (!reachable) {
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            const quint16 port = closed.serverPort();
            closed.close();
            ApiConfig::setBaseUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
        }
        // The base URL is process-wide. The guard restores it on each way out, including the early
        // return of a failed QVERIFY, so that later tests do not talk to the closed port.
        const auto restore = qScopeGuard([base] { ApiConfig::setBaseUrl(base); });
        click(child(dialog, "decisionConfirm"));
        // The returning dialog has the same object name. Without waiting for the first one to be
        // deleted, the next lookup could find that one and pass on its text.
        QVERIFY(waitUntil([&] { return !dialog; }));
        dialog = waitForDialog("decisionNoteDialog");
        QVERIFY2(dialog, "the note dialog did not come back");
        QCOMPARE(child<QPlainTextEdit>(dialog, "decisionNote")->toPlainText(),
                 QStringLiteral("Wrong qty"));
        // contains leaves room for other words around the failure, and the full label is printed
        // when the check fails.
        QVERIFY2(child<QLabel>(dialog, "decisionFailure")->text().contains(failure),
                 qPrintable(child<QLabel>(dialog, "decisionFailure")->text()));

        // What came back counts as typed: Cancel asks before it goes.
        click(child(dialog, "decisionCancel"));
        QDialog *question = waitForDialog("leaveGuardDialog");
        QVERIFY(question);
        click(child(question, "leaveGuardKeep"));
        QTest::qWait(50); // the answer reaches the guard
        QVERIFY(dialog && dialog->isVisible());

        // Set back here because the resend has to reach the backend; the guard later sets the same
        // value once more, which changes nothing.
        ApiConfig::setBaseUrl(base);
        rig.backend->on("POST", path, FakeBackend::json(200, QJsonObject{{"deal_code", "DC-7"}}));
        // One for the refused row and none for the unsent row, whose attempt did not get to the
        // backend. The check below therefore counts one more than before and not a fixed number.
        const int sentBefore = rig.backend->requests("POST", path).size();
        // Nothing is typed again, so the resend carries the note as it came back.
        click(child(dialog, "decisionConfirm"));
        QVERIFY(rig.fx.waitForSnack("DC-7 rejected."));
        const QList<RecordedRequest> sent = rig.backend->requests("POST", path);
        QCOMPARE(sent.size(), sentBefore + 1);
        QCOMPARE(sent.last().json().toObject().value("reason").toString(),
                 QStringLiteral("Wrong qty"));
    }

    // Both deals allow a decision and so show the button, but neither gives an id that can be
    // sent.
    void decisionsThatCannotBeSentAreRefused_data()
    {
        QTest::addColumn<QJsonObject>("deal");
        // The id is the text "70" and not a number, so it cannot name the documents record.
        QTest::newRow("documents without an integer id")
            << approvalDeal({{"documents_approval", QJsonObject{{"can_decide", true}}},
                             {"documents", QJsonObject{{"id", "70"}}}});
        // The deal's cases are 7, 8 and 9; a decision for 77 would point at something the user
        // does not see on this screen.
        QTest::newRow("a case that is not the deal's")
            << approvalDeal({{"can_decide", true},
                             {"decision_case", QJsonObject{{"id", 77}, {"deal_code", "DC-77"}}}});
    }
    void decisionsThatCannotBeSentAreRefused()
    {
        QFETCH(QJsonObject, deal);
        ApprovalRig rig;
        auto *detail = rig.openDetail(deal);
        QVERIFY(detail);
        // The refusal has to come before the note dialog opens, so that nobody types a note for a
        // decision that cannot go out.
        click(child(detail, "approveButton"));
        QVERIFY(rig.fx.waitForSnack("Refresh the deal and try again."));
        QVERIFY(!openDialog("decisionNoteDialog"));
        for (const RecordedRequest &r : rig.backend->requests())
            QVERIFY2(r.method != "POST", qPrintable(r.path));
    }

    void documentsOpenAttachDocumentsForUsersWhoMayAttach()
    {
        ApprovalRig rig;
        // Awaited before a screen is opened, so the role is stored by the time the detail decides
        // which actions to show.
        await(TokenStorage::updateActiveCrmRole("ADMIN", {}));
        // DC-7 has attachment 70 with one document whose file list is empty, and DC-8 has no
        // attachment. One answer thus brings out the line for a document still to be prepared, the
        // line for a case without documents, and one history entry.
        const QJsonObject deal = approvalDeal(
            {{"cases", QJsonArray()},
             {"documents_by_case",
              QJsonArray{QJsonObject{{"deal_code", "DC-7"},
                                     {"company", "Alpha"},
                                     {"attachment_id", 70},
                                     {"documents",
                                      QJsonObject{{"documents",
                                                   QJsonArray{QJsonObject{
                                                       {"section", "KYC"},
                                                       {"label", "Bond"},
                                                       {"prepared_by", approvalPerson("Meera")},
                                                       {"files", QJsonArray{}}}}}}}},
                         QJsonObject{{"deal_code", "DC-8"}, {"company", "Beta"}}}},
             {"approval_history", QJsonArray{QJsonObject{{"action", "APPROVED"},
                                                         {"action_label", "Approved"},
                                                         {"stage_label", "Deal"},
                                                         {"deal_code", "DC-7"},
                                                         {"by", approvalPerson("Asha")}}}}});
        // Without the attach-documents screen in the build, no attach action shows.
        auto *detail = rig.openDetail(deal);
        QVERIFY(detail);
        QVERIFY(norvane::test::showsText(detail,
                                         "No documents have been attached to this Deal Code yet."));
        QVERIFY(norvane::test::showsText(detail, "To be prepared by Meera"));
        // Built from the history entry as stage label, action label, deal code and the approver's
        // name.
        QCOMPARE(child<QLabel>(detail, "historyLine")->text(),
                 QStringLiteral("Deal: Approved DC-7 by Asha"));
        QVERIFY(!detail->findChild<QPushButton *>("attachDocumentsButton"));
        // The detail is closed and opened anew, so that the second one is built with the route in
        // place.
        QVERIFY(rig.fx.nav->pop());

        rig.fx.addBlankRoute(notification_routes::attachDocuments);
        detail = rig.openDetail(deal);
        QVERIFY(detail);
        // The same deal and the same role as before, so the added route is what brings the button
        // out.
        QVERIFY(waitUntil(
            [&] { return detail->findChild<QPushButton *>("attachDocumentsButton") != nullptr; }));
        // The two cases bring two different buttons: DC-7 has an attachment that can be edited,
        // and DC-8 has none yet.
        QVERIFY(detail->findChild<QPushButton *>("editAttachDocumentsButton"));
        // Both details have loaded the deal by now, so the reload after coming back is counted
        // from here and not from zero.
        const int loads = int(rig.backend->requests("GET", kApprovalSales + "41/").size());
        click(detail->findChild<QPushButton *>("attachDocumentsButton"));
        QVERIFY(rig.fx.waitForRoute(notification_routes::attachDocuments));
        const QVariantMap args = Navigator::arguments(rig.fx.nav->currentPage());
        QCOMPARE(args.value(notification_routes::argDealId).toLongLong(), 41);
        // DC-8 is the case without an attachment, so the screen starts from the deal id and this
        // code.
        QCOMPARE(args.value(notification_routes::argDealCode).toString(), QStringLiteral("DC-8"));
        QVERIFY(rig.fx.nav->pop());
        // Documents may have been attached in the meantime, so the detail reads the deal again
        // when the user comes back.
        QVERIFY(rig.backend->waitForRequests("GET", kApprovalSales + "41/", loads + 1));
    }

    // The report: items without a readable id are counted aloud and left out of the totals;
    // an answer that is not a list is a failure (of a refresh here: the rows stay, not current),
    // never "No deals for these filters."
    void reportAnswersThatCannotBeRead()
    {
        ApprovalRig rig;
        // In the first answer id 41 is kept, while the text id "42" and the bare 7 are skipped.
        // The second is an object with "results", the shape that the approval queues need; the
        // report expects a plain list and refuses it.
        rig.backend->onSequence(
            "GET", kApprovalSales + "report/",
            {FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 41}, {"case_value", 1000}},
                                               QJsonObject{{"id", "42"}, {"case_value", 500}}, 7}),
             FakeBackend::json(200, QJsonObject{{"results", QJsonArray{}}})});
        auto *report = rig.fx.push<PhysicalShareSaleReportScreen>(
            notification_routes::physicalShareSaleReport);
        QVERIFY(report);
        QVERIFY(waitUntil([&] { return !report->isLoading(); }));
        QCOMPARE(report->skipped(), 2);
        QVERIFY(norvane::test::showsText(report, "2 items could not be read and are not shown."));
        // The skipped deal's 500 stays out, so the tile reads 1,000 and not 1,500. A total that
        // included it could not be traced to the rows shown.
        QCOMPARE(child<RecoveryStatTile>(report, "total_case_value")->value(),
                 QStringLiteral("₹1,000.00"));

        click(child(report, "appBarRefresh"));
        QVERIFY(waitUntil([&] { return !report->isLoading(); }));
        // loadError is an optional, so the constant is wrapped to give QCOMPARE the same type on
        // both sides.
        QCOMPARE(report->loadError(), std::optional<QString>(PhysicalShareSaleService::kUnreadableAnswer));
        QVERIFY(!norvane::test::showsText(report, "No deals for these filters."));
        QVERIFY(waitUntil([&] { return child(report, "loadedStateStale")->isVisible(); }));
        // The stale notice has its own retry, so the one that belongs to the full failure stays
        // hidden.
        QVERIFY(!child(report, "errorRetryButton")->isVisible());
    }

    // A failed refresh keeps the rows and totals under the not-current notice with Try again;
    // another status that fails shows the failure, never the earlier rows; the newest load
    // wins over an older answer arriving last.
    void reportFailureAndNewestLoad()
    {
        ApprovalRig rig;
        // A report with a single deal. The id tells one answer from another, and the value of
        // 1,000 gives the totals something to show.
        const auto rowsOf = [](int id) {
            return FakeBackend::json(200, QJsonArray{QJsonObject{{"id", id}, {"case_value", 1000}}});
        };
        rig.backend->on("GET", kApprovalSales + "report/", rowsOf(41));
        auto *report = rig.fx.push<PhysicalShareSaleReportScreen>(
            notification_routes::physicalShareSaleReport);
        QVERIFY(report);
        QVERIFY(waitUntil([&] { return !report->isLoading(); }));
        // Kept for the whole test: the same panel is hidden and shown again as the load fails and
        // recovers.
        QWidget *panel = child(report, "reportPanel");
        QVERIFY(panel->isVisible());

        rig.backend->on("GET", kApprovalSales + "report/",
                        FakeBackend::json(500, QJsonObject{{"detail", "Down for a moment"}}));
        click(child(report, "appBarRefresh"));
        // Set once the refresh has failed. Waiting on isLoading right after the click could end
        // before the new load has begun.
        QVERIFY(waitUntil([&] { return report->loadError().has_value(); }));
        QWidget *notice = child(report, "loadedStateStale");
        QVERIFY(waitUntil([&] { return notice->isVisible(); }));
        QVERIFY(panel->isVisible());
        QVERIFY(!child(report, "errorRetryButton")->isVisible());
        // The total stays along with the rows, so the two still match while the notice is up.
        QVERIFY(norvane::test::showsText(report, "₹1,000.00"));
        // The good answer has to be in place before the click, since the retry sends its request
        // straight away.
        rig.backend->on("GET", kApprovalSales + "report/", rowsOf(41));
        click(child(notice, "loadedStateStaleRetry"));
        // The three conditions are tested together, so a moment in which the notice has gone but
        // the load is still running does not count.
        QVERIFY(waitUntil([&] { return !notice->isVisible() && panel->isVisible() && !report->isLoading(); }));

        rig.backend->on("GET", kApprovalSales + "report/",
                        FakeBackend::json(500, QJsonObject{{"detail", "Down for a moment"}}));
        // The rows on screen belong to APPROVED, the status the report opened with. They may not
        // stand under REJECTED, so this failure hides them where the refresh above kept them.
        report->setStatus(QStringLiteral("REJECTED"));
        QVERIFY(waitUntil([&] { return child(report, "errorRetryButton")->isVisible(); }));
        QVERIFY(!panel->isVisible());
        QVERIFY(!norvane::test::showsText(report, "₹1,000.00"));
        rig.backend->on("GET", kApprovalSales + "report/", rowsOf(41));
        click(child(report, "errorRetryButton"));
        QVERIFY(waitUntil([&] { return panel->isVisible(); }));

        // Two loads are started and answered so that the older comes last. rowsOf(7) belongs to
        // the older and rowsOf(8) to the newer, hence the check for id 8. load is detached because
        // both have to be open at the same time. The helper returns an empty text when all went
        // well.
        const QString failure = norvane::test::olderAnswerLoses(
            *rig.backend, {"GET", kApprovalSales + "report/", rowsOf(7), rowsOf(8),
                           [&] { detach(report->load()); },
                           [&] {
                               return !report->isLoading() && report->model()->rowCount() == 1 &&
                                      report->model()->row(0).value("id").toInt() == 8;
                           }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void reportFiltersSearchAndTotals()
    {
        ApprovalRig rig;
        // The second deal's value is the text "n/a", which cannot be added up. It still makes a
        // row, and the tile has to say that one value is missing from the total.
        const QJsonArray rows{QJsonObject{{"id", 41},
                                          {"agreement_code", "AGR00041"},
                                          {"client_code", "C005"},
                                          {"case_value", 1000},
                                          {"rm", approvalPerson("Rekha")}},
                              QJsonObject{{"id", 42},
                                          {"agreement_code", "AGR00042"},
                                          {"pan_no", "ABCDE1234F"},
                                          {"case_value", "n/a"},
                                          {"deal_codes", QJsonArray{"DC-1", "DC-2"}}}};
        rig.backend->on("GET", kApprovalSales + "report/", FakeBackend::json(200, rows));
        auto *report = rig.fx.push<PhysicalShareSaleReportScreen>(
            notification_routes::physicalShareSaleReport);
        QVERIFY(report);
        // The report opens on approved deals and sends no date filter until one is chosen.
        QCOMPARE(rig.backend->requests("GET", kApprovalSales + "report/").first().query.toString(),
                 QStringLiteral("status=APPROVED"));
        auto *caseValue = child<RecoveryStatTile>(report, "total_case_value");
        QCOMPARE(caseValue->value(), QStringLiteral("₹1,000.00 (1 unreadable, not counted)"));

        // Each search matches one of the two deals through a different field: client code, the
        // start of the PAN, the second deal code and the name under rm. Upper and lower case are
        // mixed to show that they do not matter.
        const struct
        {
            const char *query;
            int rows;
            QString total;
        } searches[] = {
            {"c005", 1, QStringLiteral("₹1,000.00")},
            {"abcde", 1, QStringLiteral("₹0.00 (1 unreadable, not counted)")},
            {"dc-2", 1, QStringLiteral("₹0.00 (1 unreadable, not counted)")},
            {"REKHA", 1, QStringLiteral("₹1,000.00")},
        };
        for (const auto &s : searches) {
            norvane::test::typeText(report, "reportSearch", QString::fromLatin1(s.query));
            QCOMPARE(report->visibleRows().size(), s.rows);
            QCOMPARE(child<RecoveryStatTile>(report, "total_count")->value(),
                     QString::number(s.rows));
            // The totals follow the search. With just the "n/a" deal left, the sum is zero and the
            // note about the unreadable value stays; with just the other one left, the note goes.
            QCOMPARE(caseValue->value(), s.total);
        }

        // An empty status stands for all of them, so the parameter is left out and not sent empty.
        report->setStatus(QString());
        QVERIFY(rig.backend->waitForRequests("GET", kApprovalSales + "report/", 2));
        QVERIFY(rig.backend->requests("GET", kApprovalSales + "report/").last().query.isEmpty());
        QVERIFY(waitUntil([&] { return !report->isLoading(); }));

        // true sets the From date and false the To date. An accepted date starts a load, here the
        // third.
        QVERIFY(report->takeDate(true, QDate(2024, 5, 10)));
        QVERIFY(rig.backend->waitForRequests("GET", kApprovalSales + "report/", 3));
        QVERIFY(waitUntil([&] { return !report->isLoading(); }));
        // 1 May lies before the From date of 10 May, so the date is refused: no load starts, the
        // count stays at three and the To date remains unset.
        QVERIFY(!report->takeDate(false, QDate(2024, 5, 1)));
        QVERIFY(rig.fx.waitForSnack("The From date is after the To date."));
        QCOMPARE(rig.backend->requests("GET", kApprovalSales + "report/").size(), 3);
        QVERIFY(!report->toDate());
        // Equal dates are allowed and ask for that single day.
        QVERIFY(report->takeDate(false, QDate(2024, 5, 10)));
        QVERIFY(rig.backend->waitForRequests("GET", kApprovalSales + "report/", 4));
        const QUrlQuery last =
            rig.backend->requests("GET", kApprovalSales + "report/").last().query;
        QCOMPARE(last.queryItemValue("from"), QStringLiteral("2024-05-10"));
        QCOMPARE(last.queryItemValue("to"), QStringLiteral("2024-05-10"));
    }

    void reportRowsOpenTheDealOrItsDocuments()
    {
        ApprovalRig rig;
        // The role and the attach route are both set before the report is pushed, since the second
        // button depends on what the user and the build allow.
        await(TokenStorage::updateActiveCrmRole("ADMIN", {}));
        rig.fx.addBlankRoute(notification_routes::attachDocuments);
        // Three cases of identity: the first deal has a usable attachment number, the second has
        // its attachment id as text and so counts as having none, and the third has a text id of
        // its own and does not become a row.
        const QJsonArray rows{QJsonObject{{"id", 41},
                                          {"agreement_code", "AGR00041"},
                                          {"documents_attached", true},
                                          {"attachment_id", 70}},
                              QJsonObject{{"id", 42},
                                          {"agreement_code", "AGR00042"},
                                          {"deal_code", "DC-42"},
                                          {"attachment_id", "70"}},
                              QJsonObject{{"id", "43"}, {"agreement_code", "AGR00043"}}};
        rig.backend->on("GET", kApprovalSales + "report/", FakeBackend::json(200, rows));
        rig.backend->on("GET", kApprovalSales + "41/", FakeBackend::json(200, approvalDeal()));
        auto *report = rig.fx.push<PhysicalShareSaleReportScreen>(
            notification_routes::physicalShareSaleReport);
        QVERIFY(report);
        RecoveryRowsModel *model = report->model();
        // Looks a column up by its title, so the clicks below do not depend on the column order. A
        // title that is not found gives -1.
        const auto column = [&](const QString &title) {
            for (int c = 0; c < model->columnCount(); ++c) {
                if (model->columnTitle(c) == title)
                    return c;
            }
            return -1;
        };
        // One Action column, the last of 26: "Open", then the documents button.
        const int action = column("Action");
        QCOMPARE(action, 25);
        QCOMPARE(model->columnCount(), 26);
        // The second button has no column of its own; its text comes from an extra role on the
        // same cell.
        const auto second = [&](int row) {
            return model->index(row, action)
                .data(recovery_table_widgets::SecondLineRole)
                .toString();
        };
        // The second label may arrive after the rows, so it is waited for.
        QVERIFY(waitUntil([&] { return !second(0).isEmpty(); }));
        // Counted again now that the label is there, to show that the documents button did not add
        // a column.
        QCOMPARE(model->columnCount(), 26);
        QCOMPARE(model->index(0, action).data().toString(), QStringLiteral("Open"));
        QCOMPARE(second(0), QStringLiteral("Documents"));
        QCOMPARE(second(1), QStringLiteral("Attach"));
        auto *table = report->findChild<QTableView *>();
        // Buttons are numbered from 0: 0 is "Open" and 1 is the documents button. Scrolling comes
        // first, because visualRect changes with it and the Action column stands at the far right.
        const auto clickButton = [&](int row, int button) {
            const QModelIndex index = model->index(row, action);
            table->scrollTo(index);
            // The screen's own geometry is used, so the click lands where the screen itself places
            // the button for this cell and font.
            const QRect rect = PhysicalShareSaleReportScreen::actionButtonRect(
                table->visualRect(index), index, table->font(), button);
            // An empty rectangle would have no place to click, and the next check makes sure that
            // the button lies within its cell.
            QVERIFY(!rect.isEmpty());
            QVERIFY(table->visualRect(index).contains(rect));
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rect.center());
        };
        const auto clickCell = [&](int row, int col) {
            const QModelIndex index = model->index(row, col);
            table->scrollTo(index);
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                              table->visualRect(index).center());
        };
        const int docs = 1;
        const auto loads = [&] {
            return int(rig.backend->requests("GET", kApprovalSales + "report/").size());
        };

        // Opening the deal and coming back without a decision does not reload.
        clickButton(0, 0);
        QVERIFY(rig.fx.waitForPage<PhysicalShareSaleDetailScreen>());
        QVERIFY(rig.fx.nav->pop());
        QVERIFY(rig.fx.waitForRoute(notification_routes::physicalShareSaleReport));
        // Still the opening load. Looking at a deal changes nothing, so the report keeps its rows
        // and its place.
        QCOMPARE(loads(), 1);
        // Any other place on the line opens the deal too.
        clickCell(0, column("Agreement Code"));
        QVERIFY(rig.fx.waitForPage<PhysicalShareSaleDetailScreen>());
        QVERIFY(rig.fx.nav->pop());
        QVERIFY(rig.fx.waitForRoute(notification_routes::physicalShareSaleReport));

        // A stored attachment opens as it is; without one the deal and its code start one.
        const struct
        {
            int row;
            QVariantMap args;
        } cases[] = {
            {0, {{notification_routes::argAttachmentId, 70}}},
            {1,
             {{notification_routes::argDealId, 42}, {notification_routes::argDealCode, "DC-42"}}},
        };
        // Row 0 passes its attachment id alone. Row 1 has "70" as text, which is not taken as an
        // id, so the deal id and the deal code go along to start a new attachment.
        for (const auto &c : cases) {
            // Coming back from the documents screen does load the report again, unlike coming back
            // from a deal, so each round is measured against its own start.
            const int before = loads();
            clickButton(c.row, docs);
            QVERIFY(rig.fx.waitForRoute(notification_routes::attachDocuments));
            const QVariantMap args = Navigator::arguments(rig.fx.nav->currentPage());
            // Compared as text, because the integer types inside the variants may differ. The size
            // check below then rules out extra arguments, such as a deal id sent along with an
            // attachment.
            for (auto it = c.args.begin(); it != c.args.end(); ++it)
                QCOMPARE(args.value(it.key()).toString(), it.value().toString());
            QCOMPARE(args.size(), c.args.size());
            QVERIFY(rig.fx.nav->pop());
            QVERIFY(rig.backend->waitForRequests("GET", kApprovalSales + "report/", before + 1));
            // The next round clicks into the table, so the reload has to be finished and the rows
            // back in place.
            QVERIFY(waitUntil([&] { return !report->isLoading(); }));
        }

        // A deal without a whole-number id is no row that could open nothing: it is counted.
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(report->skipped(), 1);
        QCOMPARE(rig.fx.nav->currentPage(), report);
    }
};
NORVANE_TEST(RecoveryApprovalScreensTest)

namespace {

// An unread notification meant for this user about deal 41. object_id is what an update button
// hands on as the deal id, and the type decides which pop-up is shown.
QJsonObject popupItem(qint64 id,
                      const QString &type = QStringLiteral("PHYSICAL_SHARE_SALE_REJECTED"))
{
    return {{"id", id},
            {"type", type},
            {"is_read", false},
            {"for_me", true},
            {"object_id", 41},
            {"title", "Deal DC-7 rejected"},
            {"message", "Quantity does not match the certificate."}};
}

// A window with the page of the notification bell, a user of its own and preferences in a
// temporary file, so that stored pop-up ids neither come from nor reach the real settings.
struct PopupRig
{
    std::unique_ptr<FakeBackend> backend = norvane::test::signedInBackend();
    norvane::test::WindowFixture fx;
    QTemporaryDir dir;

    explicit PopupRig(const QString &user)
    {
        // Preferences and user name are in place before the window opens, so nothing that reads
        // them at the start sees the values of an earlier test.
        Preferences::setInstance(std::make_shared<Preferences>(dir.filePath("prefs.ini")));
        norvane::test::fakeSecureStore().values[TokenStorage::kUsername] = user;
        fx.open(QSize(1200, 800), {});
        fx.addBlankRoute("/home");
        // Blank pages for two of the screens that a rejection can lead to. The attach-documents
        // route is left out, and documentsRejectionNeedsItsScreen relies on that.
        fx.addBlankRoute(notification_routes::physicalShareSale);
        fx.addBlankRoute(notification_routes::physicalShareCasePayment);
        fx.pushRoute("/home");
        QVERIFY(fx.waitForRoute("/home"));
    }
    // Runs before the members are destroyed, so the preferences let go of their file before the
    // temporary directory is removed.
    ~PopupRig() { Preferences::setInstance(nullptr); }

    QWidget *bellContext() const { return fx.nav->currentPage(); }

    // Starts the pop-up and waits for its dialog; null when none came.
    QDialog *show(const QList<QJsonObject> &items, std::shared_ptr<std::optional<bool>> result)
    {
        // The callback holds its own share of result, because the pop-up's task ends after show
        // has returned. An empty result therefore means that the dialog is still waiting for an
        // answer.
        QCoro::connect(RecoveryRejectionPopup::maybeShow(bellContext(), items), fx.window.get(),
                       [result](bool shown) { *result = shown; });
        // Waits for either outcome. When the pop-up is declined, the result arrives without a
        // dialog, and the wait ends there instead of running to its time limit.
        if (!waitUntil(
                [&] { return openDialog("recoveryRejectionDialog") || result->has_value(); }))
            return nullptr;
        return openDialog("recoveryRejectionDialog");
    }
};

} // namespace

class RecoveryRejectionPopupTest : public QObject
{
    Q_OBJECT

private slots:
    // The ids already shown are kept in a list per user, under a key that ends in the user name.
    // The test switches from one user to another and back to show that neither list affects the
    // other.
    void showsOncePerUserAndLaterHolds()
    {
        PopupRig rig("asha");
        auto result = std::make_shared<std::optional<bool>>();
        QDialog *dialog = rig.show({popupItem(11)}, result);
        QVERIFY(dialog);
        QVERIFY(norvane::test::showsText(dialog, "Deal rejected"));
        QVERIFY(norvane::test::showsText(dialog, "Quantity does not match the certificate."));
        click(child(dialog, "rejectionLater"));
        QVERIFY(waitUntil([&] { return result->has_value(); }));
        // The first star opens the shared pointer and the second the optional; true means that the
        // pop-up was shown.
        QCOMPARE(**result, true);
        QCOMPARE(rig.backend->requestCount(), 0); // "Later" leaves it unread
        QCOMPARE(Preferences::instance().getStringList("crm_recovery_rejection_popped_ids@asha"),
                 QStringList{"11"});

        // Another user on this machine has a list of their own.
        norvane::test::fakeSecureStore().values[TokenStorage::kUsername] = "ravi";
        // A fresh optional for each offer. The old one already has its value and would end the
        // wait in show at once.
        result = std::make_shared<std::optional<bool>>();
        dialog = rig.show({popupItem(11)}, result);
        QVERIFY(dialog);
        click(child(dialog, "rejectionLater"));
        QVERIFY(waitUntil([&] { return result->has_value(); }));

        // Back to the first user: the stored list is read again, and the pop-up stays away,
        // however often the bell offers it again.
        norvane::test::fakeSecureStore().values[TokenStorage::kUsername] = "asha";
        for (int offer = 0; offer < 4; ++offer) {
            result = std::make_shared<std::optional<bool>>();
            QVERIFY(!rig.show({popupItem(11)}, result));
            QCOMPARE(**result, false);
        }
    }

    // A dialog route over the bell's page (the command palette, any dialog) keeps the pop-up
    // away without marking it; once it has closed, the next offer shows it.
    void waitsUntilNothingIsOverThePage()
    {
        PopupRig rig("asha");
        NavOverlay::Options look;
        look.barrier = Qt::black;
        // Closing may delete the overlay; the pointer then turns null, and the wait below tests it
        // before use.
        QPointer<NavOverlay> over = new NavOverlay(rig.bellContext(), look);
        over->setObjectName("overThePage");
        auto closed = std::make_shared<bool>(false);
        QCoro::connect(NavOverlay::show(over, QStringLiteral("over")), rig.fx.window.get(),
                       [closed](int) { *closed = true; });
        // The overlay has to be up before the offer is made, or the pop-up would still find the
        // page free.
        QVERIFY(waitUntil([&] { return over && over->isVisible(); }));
        auto result = std::make_shared<std::optional<bool>>();
        QVERIFY(!rig.show({popupItem(12)}, result));
        QCOMPARE(**result, false);
        // An offer that was held back is not written to the list; if it were, id 12 would be lost
        // and the second offer below would show nothing.
        QVERIFY(Preferences::instance()
                    .getStringList("crm_recovery_rejection_popped_ids@asha")
                    .isEmpty());

        over->reject();
        // Waits for the overlay's task to end, not just for it to disappear, so that the page is
        // really free when the pop-up is offered again.
        QVERIFY(waitUntil([&] { return *closed; }));
        result = std::make_shared<std::optional<bool>>();
        QDialog *dialog = rig.show({popupItem(12)}, result);
        QVERIFY(dialog);
        click(child(dialog, "rejectionLater"));
        QVERIFY(waitUntil([&] { return result->has_value(); }));
    }

    void updateCasePaymentMarksReadAndOpensTheSheet_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("readLocally");
        // The payment sheet opens in both rows. The server's answer decides one thing only:
        // whether the notification also counts as read here.
        QTest::newRow("server accepts") << 200 << true;
        QTest::newRow("server refuses") << 500 << false;
    }
    void updateCasePaymentMarksReadAndOpensTheSheet()
    {
        QFETCH(int, status);
        QFETCH(bool, readLocally);
        // Gives 220 and 520. The notification store is shared by the process, so with one id for
        // both rows the read mark of the first would spoil the check in the second.
        const qint64 id = 20 + status;
        PopupRig rig(QStringLiteral("user%1").arg(status));
        const QString readPath = QStringLiteral("/api/crm/notifications/%1/read/").arg(id);
        rig.backend->on("POST", readPath, FakeBackend::json(status, QJsonObject{}));
        auto result = std::make_shared<std::optional<bool>>();
        QDialog *dialog = rig.show({popupItem(id)}, result);
        QVERIFY(dialog);
        // This rejection is about the deal, so the pop-up has no button for documents.
        QVERIFY(!dialog->findChild<QWidget *>("rejectionUpdateDocuments"));
        // "Update Agreement" is the outlined one, its handshake drawn in the text's blue.
        auto *agreement = child<QPushButton>(dialog, "rejectionUpdateAgreement");
        QCOMPARE(agreement->property("recoveryRole").toString(), QStringLiteral("compactOutlined"));
        // The icon is drawn into an image and searched for one pixel in the brand blue. An alpha
        // above 200 leaves out the faint pixels at the edges, and QColor::rgb() gives an opaque
        // value, so the comparison looks at the colour alone. Both loops stop at the first match.
        const QImage glyph = agreement->icon().pixmap(18).toImage();
        bool blue = false;
        for (int y = 0; y < glyph.height() && !blue; ++y)
            for (int x = 0; x < glyph.width() && !blue; ++x)
                blue = glyph.pixelColor(x, y).alpha() > 200 &&
                       glyph.pixelColor(x, y).rgb() ==
                           recovery_look::color(recovery_look::brandBlue).rgb();
        QVERIFY(blue);
        QVERIFY(!child<QPushButton>(dialog, "rejectionUpdateCasePayment")->icon().isNull());
        click(child(dialog, "rejectionUpdateCasePayment"));
        QVERIFY(rig.fx.waitForRoute(notification_routes::physicalShareCasePayment));
        QCOMPARE(Navigator::arguments(rig.fx.nav->currentPage())
                     .value(notification_routes::argDealId)
                     .toLongLong(),
                 41);
        // Sent once, even when the server refuses it.
        QCOMPARE(rig.backend->requests("POST", readPath).size(), 1);
        QCOMPARE(NotificationStore::instance()->readIds().contains(id), readLocally);
    }

    void documentsRejectionNeedsItsScreen()
    {
        PopupRig rig("meena");
        auto result = std::make_shared<std::optional<bool>>();
        QDialog *dialog = rig.show({popupItem(31, "PHYSICAL_SHARE_DOCS_REJECTED")}, result);
        QVERIFY(dialog);
        // The heading follows the notification type: the item's own title still says "Deal DC-7
        // rejected".
        QVERIFY(norvane::test::showsText(dialog, "Documents rejected"));
        // No attach-documents screen in this build: only "Later" is offered.
        QVERIFY(!dialog->findChild<QWidget *>("rejectionUpdateDocuments"));
        click(child(dialog, "rejectionLater"));
        QVERIFY(waitUntil([&] { return result->has_value(); }));
    }

    // The list of shown ids has an upper limit, so it cannot grow for as long as the user works
    // with the program.
    void keepsTheNewestThreeHundredIds()
    {
        PopupRig rig("kiran");
        // Each call is awaited, so one id is stored before the next is added. The 301st pushes out
        // the oldest, id 1, which leaves 2 to 301 with the newest at the end.
        for (qint64 id = 1; id <= 301; ++id)
            await(RecoveryRejectionPopup::markPopped(id));
        const QStringList stored =
            Preferences::instance().getStringList("crm_recovery_rejection_popped_ids@kiran");
        QCOMPARE(stored.size(), 300);
        QCOMPARE(stored.first(), QStringLiteral("2"));
        QCOMPARE(stored.last(), QStringLiteral("301"));
    }
};
// The include below carries the moc code of both test classes in this file, so it has to come
// after the second one.
NORVANE_TEST(RecoveryRejectionPopupTest)

#include "tst_recovery_approval_screens.moc"
