/*
 * Drives the real TDS desk through mouse clicks and typed text and checks both what it shows and
 * what it sends. Each test sets up the fixture, opens the desk through the navigator and reads
 * rows through the table's proxy, so view, search and dates have been applied. Answers can be
 * replaced, queued or held back after setup, which lets a test look at the desk while a request is
 * still running. One fixture object and the global file saver serve all the tests, so cleanup()
 * has to reset both between them.
 */
#include "support/norvane_test.h"

#include "support/fake_backend.h"
#include "support/fake_file_saver.h"
#include "support/fake_platform.h"
#include "support/fake_secure_store.h"
#include "support/jwt_fixture.h"
#include "support/loaded_state_phases.h"
#include "support/newest_load.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"
#include "support/xlsx_reader.h"

#include "core/api_config.h"
#include "core/async.h"
#include "core/navigator.h"
#include "core/session/token_storage.h"
#include "core/utils/date_utils.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/resizable_data_table.h"
#include "features/crm_client/services/crm_service.h"
#include "features/payments/models/tds_settlement_filter.h"
#include "features/payments/models/tds_settlement_model.h"
#include "features/payments/payments_routes.h"
#include "features/payments/screens/tds_settlement_screen.h"
#include "features/payments/widgets/tds_cell_delegate.h"
#include "features/payments/widgets/tds_settle_dialog.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <memory>

using norvane::test::child;
using norvane::test::click;
using norvane::test::fakeFileSaver;
using norvane::test::typeText;
using norvane::test::waitForDialog;
using Hit = TdsCellDelegate::Hit;

namespace {

// The first two are read together on each load of the desk. The last two take the writes: settle
// for a company row, record for a client row.
const QString kTdsDeskCompany = QStringLiteral("/api/crm/tds/pending/");
const QString kTdsDeskClient = QStringLiteral("/api/crm/tds/client-report/");
const QString kTdsDeskSettle = QStringLiteral("/api/crm/tds/settle/");
const QString kTdsDeskRecord = QStringLiteral("/api/crm/tds/client-settle/");

// Builds an open deal with every field filled, then lays the overrides on top. The code joins type
// and id, so "SALE" and 4 give "SALE-4", the text by which the tests find a row. client_tds is 750
// for the kind "CLIENT" and 0 otherwise, while pending_tds is 1000 for both, so a test can tell
// which of the two a label was taken from.
QJsonObject tdsDeskRow(const QString &kind, const QString &type, qint64 id, const QString &date,
                       const QJsonObject &overrides = {})
{
    QJsonObject r{
        {"tds_kind", kind},
        {"deal_type", type},
        {"deal_id", id},
        {"deal_code", QStringLiteral("%1-%2").arg(type).arg(id)},
        {"deal_date", date},
        {"party_name", "Meera Traders"},
        {"ba_name", "Kiran Shah"},
        {"product", "Orbit Pharma"},
        {"vendor_tds", 600},
        {"ba_tds", 400},
        {"client_tds", kind == "CLIENT" ? 750 : 0},
        {"total_tds", 1000},
        {"paid_tds", 0},
        {"pending_tds", 1000},
        {"settled", false},
        {"suggested_settler", "FIRM"},
        {"settler_options",
         QJsonArray{QJsonObject{{"value", "FIRM"}, {"label", "Firm"}, {"name", "Brevanta Capital"}},
                    QJsonObject{{"value", "BA"}, {"label", "Associate"}, {"name", "Kiran Shah"}}}}};
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        r.insert(it.key(), *it);
    return r;
}

// An empty list stands for the default set, so passing no rows does not give an empty report. The
// default holds one open, one settled and one nil deal and an entry whose deal_id is an array. The
// total is fixed text, unrelated to the rows: 1,500.50 against 1000 pending on BUY-1.
QJsonObject tdsDeskCompanyReport(const QJsonArray &rows = {})
{
    QJsonArray results = rows;
    if (results.isEmpty()) {
        results = {tdsDeskRow("COMPANY", "BUY", 1, "2025-03-05"),
                   tdsDeskRow("COMPANY", "SALE", 2, "2025-02-10",
                              {{"settled", true},
                               {"paid_tds", 1000},
                               {"pending_tds", 0},
                               {"ref", "UTR-OLD"},
                               {"settled_date", "2025-02-12"},
                               {"settled_by_name", "Neha Kulkarni"}}),
                   tdsDeskRow("COMPANY", "SALE", 3, "2025-01-02", {{"total_tds", 0}}),
                   // Unreadable: skipped and counted.
                   QJsonObject{{"deal_id", QJsonArray{}}}};
    }
    return {{"results", results}, {"total_pending", "1,500.50"}};
}

// The client total sits under a different key from the company one. The row's empty
// suggested_settler makes it a deal without a settler, which recordRoundTrip() relies on when it
// expects none in the request.
QJsonObject tdsDeskClientReport()
{
    return {{"results", QJsonArray{tdsDeskRow("CLIENT", "SALE", 4, "2025-03-07",
                                              {{"suggested_settler", ""}})}},
            {"total_pending_client_tds", 750}};
}

class TdsDeskFixture : public norvane::test::WindowFixture
{
public:
    std::unique_ptr<FakeBackend> backend;

    // The default permission is the one that opens the desk. The superuser flag is "false", so
    // that entry rests on the permission list; refusedWithoutRight() passes an empty list for the
    // opposite case.
    void setUp(const QStringList &permissions = {QStringLiteral("settle_stamp_duty")})
    {
        // Has to run before the rest, since it creates the backend the answers are registered on
        // and returns the store of the session.
        auto &store = norvane::test::startSignedIn(backend);
        store[TokenStorage::kCrmRole] = QStringLiteral("ACCOUNTS");
        store[TokenStorage::kIsSuperuser] = QStringLiteral("false");
        store[TokenStorage::kPermissions] =
            QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(permissions)).toJson());
        backend->onPrefix("GET", QStringLiteral("/api/crm/notifications/"),
                          FakeBackend::json(200, QJsonArray{}));
        backend->on("GET", kTdsDeskCompany, FakeBackend::json(200, tdsDeskCompanyReport()));
        backend->on("GET", kTdsDeskClient, FakeBackend::json(200, tdsDeskClientReport()));
        // The home page is a plain widget that asks for nothing, so the requests a test counts on
        // the report paths come from the desk.
        open(
            QSize(1280, 800),
            [](Navigator &n) {
                n.registerRoute(QStringLiteral("/home"),
                                [](const QVariantMap &) { return new QWidget; });
                registerPaymentRoutes(n);
            },
            QStringLiteral("/home"));
    }

    void tearDown()
    {
        // Same order as the opening in reverse: the pages go first, then the backend their
        // requests run against.
        close();
        backend.reset();
    }

    // The push is left running and the page is awaited instead. Callers check the result with
    // QVERIFY before using it, as a desk that never arrives must end the test there.
    TdsSettlementScreen *openDesk()
    {
        detach(nav->push(payments_routes::tdsSettlement()));
        return waitForPage<TdsSettlementScreen>();
    }

    // Counts requests for the company report. A load asks for both reports, so one company request
    // stands for one load: 1 after opening, 2 after a retry or a reload.
    int loads() const { return int(backend->requests("GET", kTdsDeskCompany).size()); }
};

// The codes in display order, after the view, search and date filters, so a comparison checks
// filtering and sorting at once.
QStringList tdsDeskCodes(TdsSettlementScreen *desk)
{
    QStringList out;
    for (const TdsRow &row : desk->proxy()->shownRows())
        out << row.dealCode;
    return out;
}

// Presses the action button of the row with that deal code; the dialog it opens.
QDialog *tdsDeskPressAction(TdsSettlementScreen *desk, const QString &code,
                            const QString &dialogName)
{
    // Rows are matched by the text of the deal column in the proxy, since a row's position changes
    // with the view and the sort. The result is null when no row has the code, when the row has no
    // action button or when the dialog does not appear.
    QTableView *view = desk->table()->view();
    for (int row = 0; row < desk->proxy()->rowCount(); ++row) {
        const QModelIndex index = desk->proxy()->index(row, tds::ActionColumn);
        if (desk->proxy()->index(row, tds::DealColumn).data().toString() != code)
            continue;
        // Scrolled into view first, because the button's rectangle comes from visualRect(), which
        // is relative to the visible part of the table.
        view->scrollTo(index);
        const QRect button = TdsCellDelegate::hitRect(view->visualRect(index), index, Hit::Action);
        // An empty rectangle means the delegate draws no button there, as for a nil row, so there
        // is nothing to press.
        if (button.isEmpty())
            return nullptr;
        // The click goes to the viewport, the widget that receives an item view's mouse events;
        // its coordinates are the ones visualRect() gives.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, button.center());
        return waitForDialog(dialogName);
    }
    return nullptr;
}

// A hidden label counts as no error, even if it still holds text from an earlier submit.
QString tdsDeskError(QDialog *dialog, const QString &name)
{
    auto *label = child<QLabel>(dialog, name);
    return label->isVisible() ? label->text() : QString();
}

} // namespace

// The TDS desk against the fake backend: both reports loaded together, failed loads, the
// right on entry, the settle and record round trips and the export.
class TstPaymentTdsDesk : public QObject
{
    Q_OBJECT

    TdsDeskFixture fx;

private slots:
    // Qt Test runs this after each test function and each data row, also when a check failed and
    // returned early. The tests therefore need no teardown of their own. The saver outlives the
    // fixture, so a save left in it would upset the count in exportsShownRows().
    void cleanup()
    {
        fx.tearDown();
        fakeFileSaver().saves.clear();
        fakeFileSaver().failure.clear();
    }

    // Company then client rows, newest deal first; the server's totals (text read as its
    // value); counts over all rows; one unreadable row skipped and told.
    void loadsBothReports()
    {
        fx.setUp();
        TdsSettlementScreen *desk = fx.openDesk();
        QVERIFY(desk);
        // The desk asks for settled and nil rows as well, so one load can fill all four views.
        QCOMPARE(fx.backend->requests("GET", kTdsDeskCompany).first().query.query(),
                 QStringLiteral("scope=all&include_zero=1"));
        QCOMPARE(fx.backend->requests("GET", kTdsDeskClient).size(), 1);
        // The desk opens on the pending view. SALE-4 is dated 7 March and BUY-1 5 March, so the
        // client row stands first. SALE-3 is absent although its pending_tds is 1000: its total of
        // 0 makes it nil.
        QCOMPARE(tdsDeskCodes(desk), (QStringList{"SALE-4", "BUY-1"}));
        QCOMPARE(child<QLabel>(desk, "companyTotal")->text(), QStringLiteral("₹1,500.50"));
        QCOMPARE(child<QLabel>(desk, "clientTotal")->text(), QStringLiteral("₹750.00"));
        // Two pending (BUY-1, SALE-4), one settled (SALE-2) and one nil (SALE-3) make the four
        // under "All". The unreadable entry is in none of these counts.
        QCOMPARE(child<QPushButton>(desk, "viewPending")->text(), QStringLiteral("Pending (2)"));
        QCOMPARE(child<QPushButton>(desk, "viewAll")->text(), QStringLiteral("All (4)"));
        QCOMPARE(child<QPushButton>(desk, "viewNil")->text(), QStringLiteral("Nil TDS (1)"));
        QCOMPARE(child<QLabel>(desk, "rowCount")->text(), QStringLiteral("2 rows"));
        QCOMPARE(child<QLabel>(desk, "loadedStateSkipped")->text(),
                 QStringLiteral("1 item could not be read and is not shown."));

        // The client row offers "Record", the company row "Settle"; a nil row nothing.
        auto *proxy = desk->proxy();
        QCOMPARE(proxy->index(0, tds::ActionColumn).data(tds::ActionRole).toString(), "Record");
        QCOMPARE(proxy->index(1, tds::ActionColumn).data(tds::ActionRole).toString(), "Settle");
        desk->setView(tds::View::Nil);
        QCOMPARE(tdsDeskCodes(desk), QStringList{"SALE-3"});
        QCOMPARE(proxy->index(0, tds::SettledByColumn).data().toString(), QStringLiteral("—"));
        QCOMPARE(proxy->index(0, tds::ActionColumn).data(tds::ActionRole).toString(), QString());
        QCOMPARE(child<QLabel>(desk, "rowCount")->text(), QStringLiteral("1 row"));
        // SALE-2 is the single settled row, hence index 0. The settler column shows the option's
        // label for "FIRM", while the name column shows settled_by_name from the report and not
        // the name in the option.
        desk->setView(tds::View::Settled);
        QCOMPARE(proxy->index(0, tds::SettledByColumn).data().toString(), QStringLiteral("Firm"));
        QCOMPARE(proxy->index(0, tds::SettledByNameColumn).data().toString(),
                 QStringLiteral("Neha Kulkarni"));

        // A to date before the from date moves the from date down to it.
        desk->setFromDate(QDate(2025, 3, 6));
        // With from at 6 March and to at 1 March the range would be reversed. Moving from down
        // leaves the single day 1 March, and the pending deals of 5 and 7 March both fall outside
        // it, which gives the empty desk checked below.
        desk->setToDate(QDate(2025, 3, 1));
        QCOMPARE(child<QPushButton>(desk, "fromDateChip")->text(), QStringLiteral("From: 01 Mar"));
        desk->setView(tds::View::Pending);
        QVERIFY(!child<QPushButton>(desk, "exportButton")->isEnabled());
        QCOMPARE(child<QLabel>(desk, "emptyText")->text(),
                 QStringLiteral("No pending TDS. All caught up."));
    }

    // The search narrows the shown rows; its clear button shows only while the field holds
    // text, and empties it.
    void searchNarrowsAndClears()
    {
        fx.setUp();
        TdsSettlementScreen *desk = fx.openDesk();
        QVERIFY(desk);
        auto *clear = child<QToolButton>(desk, "clearSearch");
        QVERIFY(!clear->isVisible());
        // Typed in lower case on purpose: "buy-1" has to find "BUY-1", so the search ignores case.
        typeText(desk, "searchField", "buy-1");
        QCOMPARE(tdsDeskCodes(desk), QStringList{"BUY-1"});
        QVERIFY(clear->isVisible());
        click(desk, "clearSearch");
        QCOMPARE(child<QLineEdit>(desk, "searchField")->text(), QString());
        QVERIFY(!clear->isVisible());
        QCOMPARE(tdsDeskCodes(desk), (QStringList{"SALE-4", "BUY-1"}));
    }

    // Either report failing fails the load: the error with "Retry", never an empty desk; the
    // backend's refusal (403 included) is shown; "Retry" loads again.
    // A late answer to an older load is dropped: the newer company report stands.
    void newestLoadWins()
    {
        fx.setUp();
        TdsSettlementScreen *desk = fx.openDesk();
        QVERIFY(desk);
        // The two answers differ in their deal: the older load gets BUY-9, the newer one BUY-1.
        // The helper returns a description of what went wrong, and an empty text means the newer
        // answer stood.
        const QString failure = norvane::test::olderAnswerLoses(*fx.backend, {
            "GET", kTdsDeskCompany,
            FakeBackend::json(200, tdsDeskCompanyReport({tdsDeskRow("COMPANY", "BUY", 9, "2025-03-01")})),
            FakeBackend::json(200, tdsDeskCompanyReport()),
            [desk] { detach(desk->load()); },
            [desk] {
                const QStringList codes = tdsDeskCodes(desk);
                // Waits for loading to end as well, so the rows are judged once the desk has
                // settled. BUY-9 on show would mean that the older answer had replaced the newer
                // one.
                return !desk->isLoading() && codes.contains("BUY-1") && !codes.contains("BUY-9");
            },
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // One row per report, to show that either failure alone fails the whole load. The text in
    // "shown" is both the detail the backend sends and the message the desk must display.
    void failedLoadShowsErrorWithRetry_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("shown");
        QTest::newRow("company 403")
            << kTdsDeskCompany << 403 << "You do not have permission to perform this action.";
        QTest::newRow("client 500") << kTdsDeskClient << 500 << "Server exploded";
    }
    void failedLoadShowsErrorWithRetry()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QString, shown);
        fx.setUp();
        // Replaces the good answer from setUp() for one path: the first request fails, the next
        // succeeds. It must be in place before the desk opens, since opening uses up the first
        // answer. The second answer has to be the report that belongs to the path, as the other
        // report is still served normally.
        fx.backend->onSequence(
            "GET", path,
            {FakeBackend::json(status, QJsonObject{{"detail", shown}}),
             FakeBackend::json(200, path == kTdsDeskCompany ? QJsonValue(tdsDeskCompanyReport())
                                                            : QJsonValue(tdsDeskClientReport()))});
        TdsSettlementScreen *desk = fx.openDesk();
        QVERIFY(desk);
        auto *error = child<ErrorRetryBlock>(desk, "loadedStateError");
        QVERIFY(error->isVisible());
        QVERIFY2(error->message().contains(shown), qPrintable(error->message()));
        QVERIFY(!child<QWidget>(desk, "contentPage")->isVisible());

        // The signal is emitted directly, so what is tested is the desk's reaction to it and not
        // the button inside the block.
        emit error->retryRequested();
        QTRY_VERIFY(!desk->isLoading());
        // One load from opening and one from the retry. The count is of company requests, so in
        // the "client 500" case it also shows that a retry fetches both reports again.
        QCOMPARE(fx.loads(), 2);
        QVERIFY(child<QWidget>(desk, "contentPage")->isVisible());
        QCOMPARE(tdsDeskCodes(desk), (QStringList{"SALE-4", "BUY-1"}));
    }

    // A refresh that fails keeps the desk on show, not current: its view chips still narrow
    // it, and no row's Settle or Record opens until Try again brings it back current.
    void failedRefreshKeepsTheDeskNotCurrent()
    {
        fx.setUp();
        TdsSettlementScreen *desk = fx.openDesk();
        QVERIFY(desk);
        QTRY_VERIFY(!desk->isLoading());
        // Presses the same button as tdsDeskPressAction() but does not wait for a dialog, because
        // the first use expects none to open.
        const auto pressSettle = [desk] {
            QTableView *view = desk->table()->view();
            for (int row = 0; row < desk->proxy()->rowCount(); ++row) {
                const QModelIndex index = desk->proxy()->index(row, tds::ActionColumn);
                if (desk->proxy()->index(row, tds::DealColumn).data().toString() != "BUY-1")
                    continue;
                view->scrollTo(index);
                const QRect button =
                    TdsCellDelegate::hitRect(view->visualRect(index), index, Hit::Action);
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, button.center());
            }
        };
        // The helper gets the failing answer, the good one, the action that starts a refresh and
        // the checks to run while the desk is stale. It returns with the desk current again, which
        // the last press depends on.
        norvane::test::heldReloadKeepsRows(
            *fx.backend, "GET", kTdsDeskCompany, desk->loadedState(),
            [desk]() -> QWidget * { return desk->table(); },
            FakeBackend::json(500, QJsonObject{{"detail", "TDS desk down"}}),
            FakeBackend::json(200, tdsDeskCompanyReport()),
            [desk] { click(child<QWidget>(desk, "appBarRefresh")); },
            [&] {
                QCOMPARE(tdsDeskCodes(desk), (QStringList{"SALE-4", "BUY-1"}));
                // The pending view's two rows become four under "All", so switching views still
                // works on the rows already held. The desk stays on "All" afterwards, and BUY-1 is
                // in that view too.
                click(child<QPushButton>(desk, "viewAll"));
                QCOMPARE(child<QLabel>(desk, "rowCount")->text(), QStringLiteral("4 rows"));
                QCOMPARE(desk->loadedState()->phase(), LoadedStateView::Phase::Stale);
                QVERIFY(desk->table()->isVisible());
                pressSettle();
                // Gives queued events a turn, so a dialog opened with a delay would be there to be
                // found.
                QTest::qWait(0);
                QVERIFY(!norvane::test::openDialog("tdsSettleDialog"));
            });
        // A failed QCOMPARE or QVERIFY inside the lambda returns from the lambda alone. Without
        // this line the test would carry on after such a failure.
        QVERIFY(!QTest::currentTestFailed());
        // The same press that did nothing on the stale desk now opens the dialog, which shows that
        // the earlier click was ignored for the desk's state and not because it missed the button.
        pressSettle();
        QVERIFY(waitForDialog("tdsSettleDialog"));
    }

    // Without the right the desk does not open and asks for nothing.
    void refusedWithoutRight()
    {
        // An empty list, not the default argument. The role is still ACCOUNTS, so the test also
        // shows that the role alone does not open the desk.
        fx.setUp({});
        // Attached before the push, since a spy records just the signals emitted after it is made.
        QSignalSpy refused(fx.nav, &Navigator::routeRefused);
        detach(fx.nav->push(payments_routes::tdsSettlement()));
        QTRY_COMPARE(refused.size(), 1);
        QVERIFY(!qobject_cast<TdsSettlementScreen *>(fx.nav->currentPage()));
        QCOMPARE(fx.loads(), 0);
    }

    // 1000.02 against 1000 pending is refused under the field and sends nothing; 1000.01 is
    // confirmed and sent exactly; both buttons are off and the dialog stays while the request
    // runs; the desk reloads after the answer.
    void settleRoundTrip()
    {
        fx.setUp();
        TdsSettlementScreen *desk = fx.openDesk();
        QVERIFY(desk);
        // The row's settler box offers its options; the pick is what the dialog names.
        QTableView *view = desk->table()->view();
        // Row 1 of the pending view is BUY-1, below SALE-4.
        const QModelIndex settlerCell = desk->proxy()->index(1, tds::SettledByColumn);
        QCOMPARE(settlerCell.data().toString(), QStringLiteral("Firm"));
        view->scrollTo(settlerCell);
        const QRect box =
            TdsCellDelegate::hitRect(view->visualRect(settlerCell), settlerCell, Hit::Settler);
        QVERIFY(!box.isEmpty());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box.center());
        QMenu *menu = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            // A popup menu is a window of its own, so it is looked for among the application's
            // top-level widgets. It has to be visible too, as a hidden one does not show that the
            // click opened it.
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == "settlerMenu" && w->isVisible())
                    menu = qobject_cast<QMenu *>(w);
            return menu != nullptr;
        }));
        QCOMPARE(menu->actions().size(), 2);
        // The second option is "BA", labelled "Associate". Triggering an action from code does not
        // close its menu, so the menu is closed by hand.
        menu->actions().at(1)->trigger();
        menu->close();
        QCOMPARE(settlerCell.data().toString(), QStringLiteral("Associate"));
        fx.backend->on("POST", kTdsDeskSettle,
                       FakeBackend::json(200, QJsonObject{{"message", "ok"}}));
        QPointer<QDialog> dialog = tdsDeskPressAction(desk, "BUY-1", "tdsSettleDialog");
        QVERIFY(dialog);
        QCOMPARE(child<QLabel>(dialog, "dialogTitle")->text(),
                 QStringLiteral("Settle TDS — BUY-1"));
        QCOMPARE(child<QLabel>(dialog, "partyLine")->text(),
                 QStringLiteral("Meera Traders  ·  Associate: Kiran Shah"));
        QCOMPARE(child<QLabel>(dialog, "settlerNoteText")->text(),
                 QStringLiteral("Settled by: Associate · Kiran Shah"));
        // Filled in from the row's pending 1000, with two decimals and no thousands comma.
        QCOMPARE(child<QLineEdit>(dialog, "amountField")->text(), QStringLiteral("1000.00"));
        // The amount's "₹ " stands inside the box, the box's height, its text after it.
        const QLineEdit *amount = child<QLineEdit>(dialog, "amountField");
        const auto *prefix = amount->findChild<QLabel *>(QStringLiteral("rupeePrefix"));
        QVERIFY(prefix && prefix->isVisible() && prefix->text() == QStringLiteral("₹ "));
        QCOMPARE(prefix->height(), amount->height());
        // The left text margin is at least as wide as the prefix, so typed digits start after the
        // rupee sign and not beneath it.
        QVERIFY(amount->textMargins().left() >= prefix->sizeHint().width());

        // The limit is the pending amount plus one paisa: 1000.02 is over it and 1000.01 is not.
        // The reference is still blank, so one submit has to report both fields at once.
        typeText(dialog, "amountField", "1000.02");
        click(dialog, "submitButton");
        QCOMPARE(tdsDeskError(dialog, "amountFieldError"),
                 QStringLiteral("Cannot exceed pending ₹1000.00"));
        QCOMPARE(tdsDeskError(dialog, "utrFieldError"),
                 QStringLiteral("Enter the UTR / challan number"));
        QVERIFY(!norvane::test::openDialog("tdsConfirmDialog"));

        typeText(dialog, "amountField", "1000.01");
        // The spaces around the reference must be gone in the confirmation text as well as in the
        // request.
        typeText(dialog, "utrField", "  UTR77 ");
        click(dialog, "submitButton");
        QDialog *confirm = waitForDialog("tdsConfirmDialog");
        QVERIFY(confirm);
        // Today is taken in Indian time, like the dialog's default date; the machine's own date
        // could be a day off. The C locale keeps the month name in English.
        const QString today = QLocale::c().toString(date_utils::todayIst(), "dd MMM yyyy");
        QCOMPARE(child<QLabel>(confirm, "confirmText")->text(),
                 QStringLiteral("Settle ₹1,000.01 TDS for BUY-1?\n\nSettled by: Associate · "
                                "Kiran Shah\nUTR / Challan: UTR77\nDate: ") +
                     today +
                     QStringLiteral("\n\nIsse ek government TDS remittance ledger me "
                                    "post hoga."));
        // Submitting leads to the confirmation and no further; the request goes out on
        // "confirmYes".
        QCOMPARE(fx.backend->requests("POST", kTdsDeskSettle).size(), 0);

        // Held before the click, so the answer cannot arrive before the disabled buttons and the
        // refused close have been checked.
        fx.backend->hold("POST", kTdsDeskSettle);
        click(confirm, "confirmYes");
        QVERIFY(fx.backend->waitForHeld("POST", kTdsDeskSettle, 1));
        QVERIFY(!child<QPushButton>(dialog, "submitButton")->isEnabled());
        QVERIFY(!child<QPushButton>(dialog, "cancelButton")->isEnabled());
        dialog->reject(); // Escape while it runs changes nothing
        QVERIFY(dialog->isVisible());
        fx.backend->release("POST", kTdsDeskSettle);
        // The dialog may be deleted when it closes, so a null QPointer counts as closed; a plain
        // pointer could not be tested here.
        QTRY_VERIFY(dialog.isNull() || !dialog->isVisible());
        QVERIFY(fx.waitForSnack(QStringLiteral("TDS settled for BUY-1")));
        // The second load is the one made after the answer.
        QTRY_COMPARE(fx.loads(), 2);
        QTRY_VERIFY(!desk->isLoading());

        const QList<RecordedRequest> sent = fx.backend->requests("POST", kTdsDeskSettle);
        QCOMPARE(sent.size(), 1);
        // Whole objects are compared, so an extra key fails the test as much as a missing one. The
        // amount is a number, not text, settled_by carries the option's value "BA" and not its
        // label, and an empty remark is sent as an empty string.
        const QJsonObject expected{{"deal_type", "BUY"},
                                   {"deal_id", 1},
                                   {"amount", 1000.01},
                                   {"utr_no", "UTR77"},
                                   {"payment_date", date_utils::apiDate(date_utils::todayIst())},
                                   {"remarks", ""},
                                   {"settled_by", "BA"}};
        QCOMPARE(sent.first().json().toObject(), expected);
    }

    // A refused settlement tells the server's message and still reloads the desk before the
    // row can be sent again; cancelling the confirmation sends nothing and keeps the entries.
    void refusedSettlementReloads()
    {
        fx.setUp();
        TdsSettlementScreen *desk = fx.openDesk();
        QVERIFY(desk);
        // This refusal carries its message under "error", where the failed loads use "detail"; the
        // desk has to show the text from either key.
        fx.backend->on("POST", kTdsDeskSettle,
                       FakeBackend::json(400, QJsonObject{{"error", "Challan already used"}}));
        QPointer<QDialog> dialog = tdsDeskPressAction(desk, "BUY-1", "tdsSettleDialog");
        QVERIFY(dialog);
        typeText(dialog, "utrField", "UTR1");
        click(dialog, "submitButton");
        QDialog *confirm = waitForDialog("tdsConfirmDialog");
        QVERIFY(confirm);
        click(confirm, "confirmCancel");
        QTRY_VERIFY(!norvane::test::openDialog("tdsConfirmDialog"));
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(child<QLineEdit>(dialog, "utrField")->text(), QStringLiteral("UTR1"));
        QCOMPARE(fx.backend->requests("POST", kTdsDeskSettle).size(), 0);

        // Submitted again without retyping, which works because the cancelled confirmation left
        // the reference and amount in the dialog.
        click(dialog, "submitButton");
        confirm = waitForDialog("tdsConfirmDialog");
        QVERIFY(confirm);
        click(confirm, "confirmYes");
        QVERIFY(fx.waitForSnack(QStringLiteral("Challan already used")));
        // The dialog closes on a refusal too, so the next attempt starts from the reloaded row.
        QTRY_VERIFY(dialog.isNull() || !dialog->isVisible());
        QTRY_COMPARE(fx.loads(), 2);
        // Two submits but one request, since the first was cancelled at the confirmation.
        QCOMPARE(fx.backend->requests("POST", kTdsDeskSettle).size(), 1);
        // The default settler of the row (suggested) is sent.
        QCOMPARE(fx.backend->requests("POST", kTdsDeskSettle).first().json()["settled_by"],
                 QJsonValue("FIRM"));
    }

    // Recording a client certificate: the reference is required; no settler is sent when the
    // row has none; the date picked is sent as yyyy-MM-dd.
    void recordRoundTrip()
    {
        fx.setUp();
        TdsSettlementScreen *desk = fx.openDesk();
        QVERIFY(desk);
        fx.backend->on("POST", kTdsDeskRecord, FakeBackend::json(201, QJsonObject{}));
        QPointer<QDialog> dialog = tdsDeskPressAction(desk, "SALE-4", "tdsRecordDialog");
        QVERIFY(dialog);
        // The figure matches the row's client_tds of 750 and not its pending_tds of 1000.
        QCOMPARE(child<QLabel>(dialog, "amountLine")->text(),
                 QStringLiteral("Client TDS: ₹750.00"));
        // Submitted while the reference is empty, to bring up the error under that field.
        click(dialog, "submitButton");
        QCOMPARE(tdsDeskError(dialog, "refFieldError"),
                 QStringLiteral("Enter the certificate / challan reference"));
        typeText(dialog, "refField", " CERT-9 ");
        typeText(dialog, "remarksField", " filed late ");
        // The cast works because the record dialog is a TdsSettleDialog as well, under another
        // object name. Setting the date here lets the test check a day other than the default.
        qobject_cast<TdsSettleDialog *>(dialog.data())->setDate(QDate(2024, 3, 5));
        // No confirmation follows here: a valid submit of the record dialog sends the request at
        // once.
        click(dialog, "submitButton");
        QVERIFY(fx.waitForSnack(QStringLiteral("Client TDS recorded for SALE-4")));
        QTRY_COMPARE(fx.loads(), 2);
        // There is no settled_by, as the row suggests no settler, and no deal_type either. The
        // reference and the remarks arrive trimmed.
        const QJsonObject expected{{"deal_id", 4},
                                   {"ref", "CERT-9"},
                                   {"settled_date", "2024-03-05"},
                                   {"remarks", "filed late"}};
        QCOMPARE(fx.backend->requests("POST", kTdsDeskRecord).first().json().toObject(), expected);
    }

    // A record that gets no answer in time is looked up in the client report: a row no longer
    // pending was recorded (told as such, one POST); a row still pending was not. Neither is
    // told as a failure.
    void unansweredRecordIsChecked_data()
    {
        QTest::addColumn<bool>("recorded");
        QTest::newRow("recorded") << true;
        QTest::newRow("not recorded") << false;
    }
    void unansweredRecordIsChecked()
    {
        QFETCH(bool, recorded);
        fx.setUp();
        TdsSettlementScreen *desk = fx.openDesk();
        QVERIFY(desk);
        // What the report says when the desk looks the record up: SALE-4 settled with nothing
        // pending, or unchanged. It is registered after the desk has opened, so the first load
        // still shows the row as pending and its button can be pressed.
        QJsonObject after = tdsDeskClientReport();
        if (recorded)
            after.insert("results",
                         QJsonArray{tdsDeskRow("CLIENT", "SALE", 4, "2025-03-07",
                                               {{"settled", true}, {"pending_tds", 0}})});
        fx.backend->on("GET", kTdsDeskClient, FakeBackend::json(200, after));
        fx.backend->on("POST", kTdsDeskRecord, FakeBackend::json(201, QJsonObject{}));
        // The backend keeps the answer back, so the request runs into the timeout although the
        // registered answer is a success.
        fx.backend->hold("POST", kTdsDeskRecord);
        // Shortened so that the test does not sit through the full timeout. The value is static
        // and shared by every CRMService, so the guard puts it back, also when a check below
        // returns early; later tests would otherwise run with 200 ms.
        CRMService::s_resultTimeout = std::chrono::milliseconds(200);
        const auto restore =
            qScopeGuard([] { CRMService::s_resultTimeout = CRMService::kResultTimeout; });
        QPointer<QDialog> dialog = tdsDeskPressAction(desk, "SALE-4", "tdsRecordDialog");
        QVERIFY(dialog);
        typeText(dialog, "refField", "CERT-9");
        click(dialog, "submitButton");
        QVERIFY(fx.waitForSnack(recorded
                                    ? QStringLiteral("Client TDS recorded for SALE-4")
                                    : QStringLiteral("The client TDS was not recorded. You can "
                                                     "try again.")));
        QTRY_VERIFY(dialog.isNull() || !dialog->isVisible());
        // Allows the failure message a short while to appear before concluding that it does not.
        QVERIFY(!fx.waitForSnack(QStringLiteral("Could not record client TDS"), 300));
        // The look-up reads the report and must not send the record a second time.
        QCOMPARE(fx.backend->requests("POST", kTdsDeskRecord).size(), 1);
        // Lets the held answer go before cleanup() drops the backend.
        fx.backend->releaseAll();
    }

    // The rows shown go to a workbook named after the view; amounts arrive as numbers.
    void exportsShownRows()
    {
        fx.setUp();
        TdsSettlementScreen *desk = fx.openDesk();
        QVERIFY(desk);
        // The view decides the rows, the file name and the sheet name, so "All" gives "TDS_All_"
        // and "TDS All" with four data rows.
        desk->setView(tds::View::All);
        QSignalSpy done(desk, &TdsSettlementScreen::exportFinished);
        click(desk, "exportButton");
        // wait() counts a signal emitted after it is called, so this relies on the export
        // finishing after the click has returned.
        QVERIFY(done.wait());
        QVERIFY(fx.waitForSnack(QStringLiteral("TDS report exported")));
        QCOMPARE(fakeFileSaver().saves.size(), 1);
        const auto &save = fakeFileSaver().saves.first();
        QVERIFY2(save.fileName.startsWith("TDS_All_") && save.fileName.endsWith(".xlsx"),
                 qPrintable(save.fileName));
        QString error;
        // The saved bytes are read back as a workbook, so the checks cover the file's contents and
        // not just that something was saved.
        const auto book = norvane::test::readXlsx(save.bytes, &error);
        QVERIFY2(book, qPrintable(error));
        const norvane::test::XlsxSheet *sheet = book->sheet("TDS All");
        QVERIFY(sheet);
        // Row 1 holds the headers, so the data starts at row 2 and runs newest first: SALE-4,
        // BUY-1, SALE-2, SALE-3.
        QCOMPARE(sheet->rowTexts(1), tds::exportHeaders());
        QCOMPARE(sheet->cell(2, 1).text, QStringLiteral("SALE-4"));
        // The type is checked before the value, as an amount written as text could not be summed
        // in a spreadsheet. 750 is the client row's client_tds.
        QVERIFY(sheet->cell(2, 10).isNumber());
        QCOMPARE(sheet->cell(2, 10).number, 750.0);
        // The oldest deal, 2 January, comes last in row 5. Its total of 0 is why its status reads
        // "Nil", although its settled flag is false.
        QCOMPARE(sheet->cell(5, 1).text, QStringLiteral("SALE-3"));
        QCOMPARE(sheet->cell(5, 14).text, QStringLiteral("Nil"));
    }
};

// The moc include below is needed because the Q_OBJECT class is defined in a .cpp file; without it
// the class's meta-object code would be missing at link time.
NORVANE_TEST(TstPaymentTdsDesk)
#include "tst_payment_tds_desk.moc"
