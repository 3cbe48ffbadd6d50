/*
 * Tests the customer directory and the full record of one customer against a fake server. The
 * directory merges three lists, clients, associate clients and associates, in a controller that
 * its screens share through the service locator, so rows, search text and a failure outlive a
 * single screen. That is why init and cleanup remove the controller as well as the backend. The
 * record tests open the detail screen with an id and a kind, then check which fields are shown,
 * how the section cards line up and how failed loads recover. The last tests call the service and
 * the display rules without a window.
 */
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/norvane_test.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "core/async.h"
#include "core/net/net.h"
#include "core/service_locator.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/not_current_notice.h"
#include "features/approval_queues/approval_queues_routes.h"
#include "features/approval_queues/models/customer_list_controller.h"
#include "features/approval_queues/models/customer_rules.h"
#include "features/approval_queues/screens/customer_screens.h"
#include "features/crm_client/services/client_service.h"
#include "features/shell/widgets/notification_category_bar.h"

#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace norvane::test;

namespace {
// Single quotes stand for double quotes.
QJsonValue js(const char *text)
{
    // Each single quote is replaced, so the text cannot hold an apostrophe inside a value. Text
    // that does not parse ends up as an empty object, not as an error.
    const QJsonDocument d = QJsonDocument::fromJson(QByteArray(text).replace('\'', '"'));
    // A QJsonDocument holds an array or an object at its top; wrapping either in a QJsonValue lets
    // one helper serve both the list replies and the record replies.
    return d.isArray() ? QJsonValue(d.array()) : QJsonValue(d.object());
}
// The directory's loaded-state block and the parts of it a user reads.
LoadedStateView *stateOf(const QWidget *screen)
{
    return child<LoadedStateView>(screen, "loadedState");
}
// Looks inside the loaded-state block and not in the whole screen, so an error shown elsewhere is
// not taken for the directory's own.
QWidget *failureOf(const QWidget *screen)
{
    return child<QWidget>(stateOf(screen), "loadedStateError");
}
QLabel *failureText(const QWidget *screen)
{
    return child<QLabel>(failureOf(screen), "errorRetryMessage");
}
// Keeps the order of the rows, so the comparisons check the order as well as the content. The
// titles come from rowTitle, which gives the code for a row without a name, as with "CL-3".
QStringList titles(const QList<QVariantMap> &rows)
{
    QStringList out;
    for (const QVariantMap &r : rows)
        out << customer_rules::rowTitle(r);
    return out;
}
} // namespace

// Tests that open a window use the directory's shared controller or the detail screen; the others
// build a controller of their own or call the rules directly.
class TstApprovalQueuesCustomers : public QObject
{
    Q_OBJECT
    std::unique_ptr<FakeBackend> m_backend;
    WindowFixture m_fx;

    // Scripts good replies for the three lists: 3 clients, 1 associate client and 2 associates, 6
    // entries that make 5 customers. Tests call it again after a failure to turn the broken path
    // good. It stands above the private slots, so Qt Test does not run it as a test.
    void entityRoutes()
    {
        // Client 2 points to associate 7 and is that person's client side; client 3 has no name,
        // to try the fallback to the code.
        m_backend->on("GET", "/api/crm/clients/", FakeBackend::json(200, js(
            "[{'id':1,'name':'Meera Iyer','code':'CL-1','products':['UL_PRE_IPO']},"
            " {'id':2,'name':'Prakash as client','code':'CL-2','source_associate_id':7},"
            " {'id':3,'code':'CL-3'}]")));
        m_backend->on("GET", "/api/crm/associate-clients/", FakeBackend::json(200, js(
            "[{'id':11,'name':'Kabir Shah','code':'AC-11','associate_id':7,'products':['DEMAT']}]")));
        // Associate 7 carries the flag as a boolean and links back to client 2. Associate 8
        // carries it as the text 'true', which does not count: the tests expect 8 among the plain
        // associates.
        m_backend->on("GET", "/api/crm/associates/", FakeBackend::json(200, js(
            "[{'id':7,'name':'Prakash Shah','code':'BA007','is_associate_as_client':true,'client_id':2,'client_code':'CL-2'},"
            " {'id':8,'name':'Leela Pillai','code':'BA008','is_associate_as_client':'true'}]")));
    }

private slots:
    // The controller goes before the new backend is made, so no rows, search text or failure of an
    // earlier test can show up in this one.
    void init()
    {
        ServiceLocator::remove<CustomerListController>();
        m_backend = signedInBackend();
    }
    // The order matters: the screens close first, then the controller they share is dropped, and
    // the backend goes last.
    void cleanup()
    {
        m_fx.close();
        ServiceLocator::remove<CustomerListController>();
        m_backend.reset();
    }

    void directoryListsEveryCustomerOnce()
    {
        entityRoutes();
        // Built directly and not taken from the locator, so the test owns the controller and can
        // await its load.
        CustomerListController c;
        await(c.fetchCustomers());
        // The client with a source associate is the associate-as-client's other side.
        QCOMPARE(titles(c.filteredRows()), (QStringList{"Meera Iyer", "CL-3", "Kabir Shah", "Prakash Shah", "Leela Pillai"}));
        // The four kinds add up to the total: 2 + 1 + 1 + 1 = 5. Client 2 is in none of them, as
        // it is already told by Prakash Shah's row.
        const auto counts = c.categoryCounts();
        QCOMPARE(counts.value("ALL"), 5);
        QCOMPARE(counts.value("CLIENT"), 2);
        QCOMPARE(counts.value("ASSOCIATE-CLIENT"), 1);
        QCOMPARE(counts.value("ASSOCIATE"), 1);
        QCOMPARE(counts.value("ASSOCIATE-AS-CLIENT"), 1);
        c.setSearch(QStringLiteral("CL-2")); // the associate carries it as client_code
        QCOMPARE(titles(c.filteredRows()), QStringList{"Prakash Shah"});
        // The search also looks at products and ignores case: "pre_ipo" is found inside
        // "UL_PRE_IPO", which Meera Iyer alone has.
        c.setSearch(QStringLiteral("pre_ipo"));
        QCOMPARE(titles(c.filteredRows()), QStringList{"Meera Iyer"});
        QCOMPARE(c.categoryCounts(), counts); // counts do not follow the search
        // The search is emptied before the category is set, so the category alone decides which
        // rows are left.
        c.setSearch({});
        c.setCategory(QStringLiteral("ASSOCIATE"));
        QCOMPARE(c.filteredRows().size(), qsizetype(counts.value("ASSOCIATE")));
        // The one plain associate is id 8; the subtitle joins the words for its kind and its code
        // with a middle dot.
        QCOMPARE(customer_rules::rowSubtitle(c.filteredRows().first()), QStringLiteral("Direct Associate · BA008"));
    }

    void directoryReloadDuringALoadRunsOnceAfter()
    {
        entityRoutes();
        CustomerListController c;
        // Holding one of the three lists keeps the whole load running, so the second call is sure
        // to arrive in the middle of it.
        m_backend->hold("GET", "/api/crm/clients/");
        detach(c.fetchCustomers());
        QVERIFY(m_backend->waitForHeld("GET", "/api/crm/clients/", 1));
        detach(c.fetchCustomers()); // an approval's reload
        m_backend->releaseAll();
        // Two requests in all: one from the running load and one from the reload asked for
        // meanwhile. The reload is neither lost nor started beside the first.
        QTRY_COMPARE(m_backend->requests("GET", "/api/crm/clients/").size(), 2);
        QTRY_VERIFY(!c.isLoading());
        // Still 5 rows and not 10, since the second load replaces the rows of the first.
        QCOMPARE(c.allRows().size(), 5);
    }

    void directoryRowsBelongToTheSession()
    {
        entityRoutes();
        // The test makes no call to fetch: obtaining the shared controller is enough for its rows
        // to arrive.
        auto c = CustomerListController::obtain();
        QTRY_COMPARE(c->allRows().size(), qsizetype(5));
        c->setSearch(QStringLiteral("meera"));
        // Ending the session does not empty the controller by itself in this test's terms;
        // dropOtherSession is asked next, and its true result says that it had something of
        // another session to drop.
        net::sessionEnded();
        QVERIFY(c->dropOtherSession());
        QVERIFY(c->allRows().isEmpty());
        // The search text belongs to the session too, so the next user does not start with a
        // narrowed list.
        QVERIFY(c->search().isEmpty());
    }

    void directoryScreenShowsTheNarrowingText()
    {
        entityRoutes();
        QVERIFY(m_fx.open(QSize(1200, 800), [](Navigator &n) { registerApprovalQueuesRoutes(n); }));
        // A plain page beneath the directory gives pop something to return to, so the directory
        // can be left and opened afresh.
        m_fx.addBlankRoute("/below");
        m_fx.nav->push("/below");
        auto *screen = m_fx.push<CustomerListScreen>(approval_queues_routes::customerList);
        QVERIFY(screen);
        QTRY_COMPARE(screen->list()->model()->rowCount(), 5);
        QCOMPARE(screen->chipText("ASSOCIATE-AS-CLIENT"), QStringLiteral("Associate as a Client (1)"));
        typeText(screen, "customerSearch", "kab");
        // Read without a retry, because the narrowing works on the rows already loaded and needs
        // no request.
        QCOMPARE(screen->list()->model()->rowCount(), 1);
        QCOMPARE(screen->chipText("ALL"), QStringLiteral("All (5)"));
        // No status tabs: they cannot narrow the list.
        QVERIFY(!showsText(screen, "APPROVED"));
        // A text nothing matches shows "No customers"; one that matches brings the rows back.
        typeText(screen, "customerSearch", "zzz");
        auto *empty = child<QLabel>(stateOf(screen), "loadedStateEmpty");
        // The label exists whether or not it is on show, so the test waits for it to become
        // visible and not just to be found.
        QTRY_VERIFY(empty->isVisibleTo(screen));
        QCOMPARE(empty->text(), QStringLiteral("No customers"));
        QCOMPARE(screen->chipText("ALL"), QStringLiteral("All (5)"));
        typeText(screen, "customerSearch", "kab");
        QTRY_VERIFY(screen->list()->isVisibleTo(screen));
        QVERIFY(!empty->isVisibleTo(screen));
        m_fx.nav->pop();
        QTRY_COMPARE(m_fx.nav->currentRoute(), QStringLiteral("/below"));
        // A new screen, not the one popped. It starts with "kab" and one row because the text
        // lives in the shared controller, and both are read at once, without waiting for a load.
        auto *again = m_fx.push<CustomerListScreen>(approval_queues_routes::customerList);
        QVERIFY(again);
        QCOMPARE(again->searchField()->text(), QStringLiteral("kab"));
        QCOMPARE(again->list()->model()->rowCount(), 1);
    }

    // The bar is flat on the page colour with the notification strip under it; the loader spins while the first load runs; the chips
    // scroll sideways and, with the list, keep 40 at the sides above 900 wide and 16 below.
    void directoryLayoutByWidth_data()
    {
        // The two rows lie on either side of the 900 limit: 1200 gets side margins of 40 and 700
        // gets 16.
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("side");
        QTest::newRow("wide") << 1200 << 40;
        QTest::newRow("narrow") << 700 << 16;
    }
    void directoryLayoutByWidth()
    {
        QFETCH(int, width);
        QFETCH(int, side);
        entityRoutes();
        // The held reply keeps the first load running, so the loader can be seen before the rows
        // take its place.
        m_backend->hold("GET", "/api/crm/clients/");
        QVERIFY(m_fx.open(QSize(width, 800), [](Navigator &n) { registerApprovalQueuesRoutes(n); }));
        m_fx.addBlankRoute("/below");
        m_fx.nav->push("/below");
        m_fx.pushRoute(approval_queues_routes::customerList);
        CustomerListScreen *screen = nullptr;
        // The page is polled for while the reply is held. The inner parentheses make the
        // assignment the condition, so the loop ends with screen set.
        QTRY_VERIFY((screen = qobject_cast<CustomerListScreen *>(m_fx.nav->currentPage())));
        QVERIFY(m_backend->waitForHeld("GET", "/api/crm/clients/", 1));
        QTRY_VERIFY(child<QWidget>(stateOf(screen), "loadedStateLoading")->isVisible());
        m_backend->release("GET", "/api/crm/clients/");
        QTRY_COMPARE(screen->list()->model()->rowCount(), 5);
        QTRY_VERIFY(screen->list()->isVisible());
        auto *bar = child<QWidget>(screen, "customerBar");
        // Samples one pixel of the rendered bar, in the middle and 2 down from its top, where it
        // must have the page colour.
        QCOMPARE(bar->grab().toImage().pixelColor(bar->width() / 2, 2), QColor(0xF8, 0xF9, 0xFA));
        auto *strip0 = screen->findChild<NotificationCategoryBar *>();
        QVERIFY(strip0);
        // The strip starts at the y where the bar ends, so there is no gap or overlap between
        // them.
        QCOMPARE(strip0->mapTo(screen, QPoint(0, 0)).y(), bar->height());
        auto *strip = child<QScrollArea>(screen, "kindChips");
        QVERIFY(strip->isAncestorOf(child<QPushButton>(screen, "kind_ALL")));
        // Positions are mapped to the screen because the chips and the list may sit in different
        // parents, and x() alone is relative to the parent.
        QCOMPARE(strip->mapTo(screen, QPoint(0, 0)).x(), side);
        QCOMPARE(screen->list()->mapTo(screen, QPoint(0, 0)).x(), side);
        // What is left on the right once the left margin and the list are taken away. On a screen
        // 1200 wide, a list 1120 wide at 40 leaves 1200 - 40 - 1120 = 40.
        QCOMPARE(screen->width() - screen->list()->mapTo(screen, QPoint(0, 0)).x() - screen->list()->width(), side);
        QVERIFY(!screen->list()->horizontalScrollBar()->isVisible());
    }

    // Rows take the list's width: with the list's scroll bar on show they end before it.
    void directoryRowsFitBesideTheScrollBar()
    {
        entityRoutes();
        // At a height of 420 the five rows do not fit, which brings up the scroll bar this test is
        // about.
        QVERIFY(m_fx.open(QSize(1200, 420), [](Navigator &n) { registerApprovalQueuesRoutes(n); }));
        auto *screen = m_fx.push<CustomerListScreen>(approval_queues_routes::customerList);
        QVERIFY(screen);
        QTRY_COMPARE(screen->list()->model()->rowCount(), 5);
        auto *list = qobject_cast<QListView *>(screen->list());
        QVERIFY(list);
        QTRY_VERIFY(list->verticalScrollBar()->isVisible());
        // Retried, because the rows may be laid out again after the scroll bar has taken its share
        // of the width. The last pixel of the row has to lie inside the viewport, hence "less
        // than" and not "equal".
        QTRY_VERIFY2(list->visualRect(list->model()->index(0, 0)).right() < list->viewport()->width(),
                     qPrintable(QStringLiteral("row %1 wide in %2")
                                    .arg(list->visualRect(list->model()->index(0, 0)).width())
                                    .arg(list->viewport()->width())));
    }

    void directoryFailureOffersRetry()
    {
        entityRoutes();
        // One broken list of the three fails the whole load, so the directory never passes off a
        // part as everyone. The body is HTML, as a gateway sends it, to check that such a page is
        // not printed to the user.
        m_backend->on("GET", "/api/crm/associates/", FakeBackend::bytes(502, "<html>Bad gateway</html>", "text/html"));
        QVERIFY(m_fx.open(QSize(1200, 800), [](Navigator &n) { registerApprovalQueuesRoutes(n); }));
        auto *screen = m_fx.push<CustomerListScreen>(approval_queues_routes::customerList);
        QVERIFY(screen);
        auto *failure = failureText(screen);
        QTRY_VERIFY(failure->isVisibleTo(screen));
        // The message tells which list failed and with which status, which the other two good
        // replies would otherwise hide.
        QVERIFY2(failure->text().startsWith(QStringLiteral("Failed to fetch customers: Associates fetch failed (502)")), qPrintable(failure->text()));
        QVERIFY(!failure->text().contains(QStringLiteral("<html")));
        // The chips tell no count without an answer, never "(0)".
        QCOMPARE(screen->chipText("ALL"), QStringLiteral("All"));
        QCOMPARE(screen->chipText("ASSOCIATE-AS-CLIENT"), QStringLiteral("Associate as a Client"));
        // Turns the associates reply good again before Retry is pressed; the other two were good
        // all along.
        entityRoutes();
        click(failureOf(screen), "errorRetryButton");
        QTRY_COMPARE(screen->list()->model()->rowCount(), 5);
        QVERIFY(screen->list()->isVisibleTo(screen));
        QCOMPARE(screen->chipText("ALL"), QStringLiteral("All (5)"));
    }

    // The directory opened again after a failed first load shows that failure with Retry, never
    // "No customers".
    void directoryOpenedAgainAfterAFailureShowsIt()
    {
        entityRoutes();
        m_backend->on("GET", "/api/crm/associates/",
                      FakeBackend::json(500, QJsonObject{{"detail", "Server is down"}}));
        QVERIFY(m_fx.open(QSize(1200, 800), [](Navigator &n) { registerApprovalQueuesRoutes(n); }));
        m_fx.addBlankRoute("/below");
        m_fx.nav->push("/below");
        auto *screen = m_fx.push<CustomerListScreen>(approval_queues_routes::customerList);
        QVERIFY(screen);
        // Waits for the failure before leaving, so the shared controller already holds it when the
        // screen is opened again.
        QTRY_VERIFY(failureText(screen)->isVisibleTo(screen));
        m_fx.nav->pop();
        QTRY_COMPARE(m_fx.nav->currentRoute(), QStringLiteral("/below"));

        auto *again = m_fx.push<CustomerListScreen>(approval_queues_routes::customerList);
        QVERIFY(again);
        auto *failure = failureText(again);
        QTRY_VERIFY(failure->isVisibleTo(again));
        QVERIFY2(failure->text().startsWith(QStringLiteral("Failed to fetch customers: ")),
                 qPrintable(failure->text()));
        // With no rows and no answer the list is empty in fact, yet the empty text must stay
        // hidden, since it would tell the user that there are no customers.
        QVERIFY(!child<QLabel>(stateOf(again), "loadedStateEmpty")->isVisibleTo(again));
        QCOMPARE(again->chipText("ALL"), QStringLiteral("All"));
        entityRoutes();
        click(failureOf(again), "errorRetryButton");
        QTRY_COMPARE(again->list()->model()->rowCount(), 5);
        QCOMPARE(again->chipText("ALL"), QStringLiteral("All (5)"));
    }

    // A failed reload keeps the rows and the chips' counts under the not-current notice (not
    // a passing snack over rows read as current); its Try again brings them back current.
    void directoryFailedReloadKeepsTheRowsNotCurrent()
    {
        entityRoutes();
        QVERIFY(m_fx.open(QSize(1200, 800), [](Navigator &n) { registerApprovalQueuesRoutes(n); }));
        auto *screen = m_fx.push<CustomerListScreen>(approval_queues_routes::customerList);
        QVERIFY(screen);
        QTRY_COMPARE(screen->list()->model()->rowCount(), 5);
        QCOMPARE(stateOf(screen)->phase(), LoadedStateView::Phase::Rows);

        m_backend->on("GET", "/api/crm/associates/", FakeBackend::json(500, QJsonObject{{"detail", "Server is down"}}));
        // The controller in the locator is the one the open screen shows, so a fetch through it
        // acts as a reload of that screen.
        auto c = ServiceLocator::find<CustomerListController>();
        await(c->fetchCustomers());
        auto *notice = child<NotCurrentNotice>(stateOf(screen), "loadedStateStale");
        QTRY_VERIFY(notice->isVisibleTo(screen));
        QVERIFY2(notice->message().startsWith(QStringLiteral("Failed to fetch customers: ")), qPrintable(notice->message()));
        // The notice stands over the list without replacing it: the rows of the last good load
        // stay visible.
        QVERIFY(screen->list()->isVisibleTo(screen));
        QCOMPARE(screen->list()->model()->rowCount(), 5);
        QCOMPARE(screen->chipText("ALL"), QStringLiteral("All (5)"));

        // Opened again, the directory shows the same rows under the same notice.
        auto *again = m_fx.push<CustomerListScreen>(approval_queues_routes::customerList);
        QVERIFY(again);
        // Read at once after the push: the new screen takes the stale state from the shared
        // controller and does not begin as if nothing had failed.
        QCOMPARE(stateOf(again)->phase(), LoadedStateView::Phase::Stale);
        auto *againNotice = child<NotCurrentNotice>(stateOf(again), "loadedStateStale");
        QTRY_VERIFY(againNotice->isVisibleTo(again));
        QCOMPARE(againNotice->message(), notice->message());
        QCOMPARE(again->list()->model()->rowCount(), 5);
        QCOMPARE(again->chipText("ALL"), QStringLiteral("All (5)"));
        m_fx.nav->pop();
        // Waits until the first screen is the current page again, as the retry button clicked
        // below belongs to that screen.
        QTRY_COMPARE(m_fx.nav->currentPage(), screen);

        entityRoutes();
        QTest::mouseClick(notice->retryButton(), Qt::LeftButton);
        QTRY_VERIFY(!notice->isVisibleTo(screen));
        // The notice may go before the load has ended, so the counts below wait for the controller
        // to finish.
        QTRY_VERIFY(!c->isLoading());
        QCOMPARE(screen->list()->model()->rowCount(), 5);
        // Three loads: the first, the failed reload and Try again. Opening the second screen added
        // none.
        QCOMPARE(m_backend->requests("GET", "/api/crm/clients/").size(), 3);
    }

    // Checks which fields of a record reach the user, then the lock on its document status while
    // an update runs.
    void fullRecordHidesWhatItMust()
    {
        // The fields cover the different treatments: login data, a system date, a boolean, an
        // address, and a key the screen has no special rule for in this test.
        const QJsonObject record = js(
            "{'type':'ASSOCIATE','basic':{'name':'Prakash Shah','code':'BA007'},"
            " 'model_fields':{'individual_name':'Prakash Shah','login_id':'prakash','login_password':'s3cret',"
            "   'ba_code':'BA007','created_at':'2024-01-01','is_vendor':true,'website':'https:/" "/x.in','favourite_colour':'blue'},"
            " 'document_status':{'document_status':'','can_edit':true,'options':['PAN Card','COI']}}").toObject();
        m_backend->on("GET", "/api/crm/customer-full-detail/ASSOCIATE/7/", FakeBackend::json(200, record));
        m_backend->on("POST", "/api/crm/ba-document-status/7/", FakeBackend::json(200, js(
            "{'document_status':'FULLY_COMPLETE','missing_documents':[],'document_remarks':''}")));
        QVERIFY(m_fx.open(QSize(1200, 800), [](Navigator &n) { registerApprovalQueuesRoutes(n); }));
        // The kind is given in lower case, yet the scripted path has ASSOCIATE, so it is turned to
        // upper case before the request.
        auto *screen = m_fx.push<CustomerFullDetailScreen>(approval_queues_routes::customerDetail, {{"id", 7}, {"type", "associate"}});
        QVERIFY(screen);
        QVERIFY(waitForText(screen, "Prakash Shah"));
        // The login fields are missing from the record the screen keeps, not merely left undrawn,
        // so nothing that reads record() later can show them.
        QVERIFY(!screen->record().value("model_fields").toObject().contains("login_password"));
        QVERIFY(!screen->record().value("model_fields").toObject().contains("login_id"));
        QVERIFY(!showsText(screen, "s3cret"));
        // Matches the whole text, since the name "Prakash Shah" is rightly on the page and a
        // looser match could take it for the login.
        QVERIFY(!showsText(screen, "prakash", TextMatch::Exact));
        QVERIFY(!showsText(screen, "Created At"));
        // A key without a fixed label gets one made from its words: favourite_colour becomes
        // "Favourite Colour".
        QVERIFY(showsText(screen, "Favourite Colour"));
        QVERIFY(showsText(screen, "Associate Code"));
        QVERIFY(showsText(screen, "Yes"));
        // An address has no display value, as displayValues shows, and a field without a value
        // loses its label too.
        QVERIFY(!showsText(screen, "Website"));
        QVERIFY(showsText(screen, "Not recorded"));
        detach(screen->editDocumentStatus());
        QDialog *dialog = waitForDialog();
        QVERIFY(dialog);
        dialog->done(QDialog::Rejected);
        // Nothing can be polled for when no request is expected, so a short wait gives a stray
        // POST the time to appear before the count.
        QTest::qWait(50);
        QCOMPARE(m_backend->requests("POST", "/api/crm/ba-document-status/7/").size(), 0);
        // While an update runs Update is locked and a second update sends nothing.
        m_backend->hold("POST", "/api/crm/ba-document-status/7/");
        const QVariantMap answer{{"document_status", "FULLY_COMPLETE"}, {"missing_documents", QStringList{}}, {"document_remarks", ""}};
        // Detached, since the reply is held and an await here would not end before the release.
        detach(screen->editDocumentStatus(answer));
        QVERIFY(m_backend->waitForHeld("POST", "/api/crm/ba-document-status/7/", 1));
        auto *update = findChildWidget<QPushButton>(screen, "documentStatusUpdate");
        QVERIFY(update && !update->isEnabled());
        // The await ends although the first reply is still held, so the second update gave up at
        // once; the count of 1 below confirms it.
        await(screen->editDocumentStatus(answer));
        QCOMPARE(m_backend->requests("POST", "/api/crm/ba-document-status/7/").size(), 1);
        m_backend->release("POST", "/api/crm/ba-document-status/7/");
        QVERIFY(waitForText(screen, "Fully Complete"));
        QCOMPARE(m_backend->requests("POST", "/api/crm/ba-document-status/7/").size(), 1);
    }

    // From 900 wide the section cards stand two to a line and, with the gap between them, end
    // where the header ends, with or without the scroll bar; narrower, each takes the width.
    void fullRecordCardsSpanTheHeader_data()
    {
        // Eight groups overflow the window and bring up the scroll bar, one does not. The widths
        // 950 and 800 lie on either side of the 900 limit.
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("groups");
        QTest::newRow("1280x720, scrolling") << QSize(1280, 720) << 8;
        QTest::newRow("1280x720, no scroll bar") << QSize(1280, 720) << 1;
        QTest::newRow("950x720") << QSize(950, 720) << 4;
        QTest::newRow("800x720") << QSize(800, 720) << 4;
    }
    void fullRecordCardsSpanTheHeader()
    {
        QFETCH(QSize, size);
        QFETCH(int, groups);
        QJsonObject dynamic;
        // Each group becomes one section card, so the number of groups is also the number of cards
        // expected below.
        for (int g = 0; g < groups; ++g)
            dynamic.insert(
                QStringLiteral("Group %1").arg(g),
                QJsonArray{
                    QJsonObject{{"field_id", 1}, {"field_name", "Risk"}, {"value", "Low"}},
                    QJsonObject{{"field_id", 2}, {"field_name", "Horizon"}, {"value", "Long"}}});
        QJsonObject record =
            js("{'type':'CLIENT','basic':{'name':'Meera Iyer','code':'CL001'}}").toObject();
        record.insert("dynamic_groups", dynamic);
        m_backend->on("GET", "/api/crm/customer-full-detail/CLIENT/7/",
                      FakeBackend::json(200, record));
        QVERIFY(m_fx.open(size, [](Navigator &n) { registerApprovalQueuesRoutes(n); }));
        auto *screen = m_fx.push<CustomerFullDetailScreen>(approval_queues_routes::customerDetail,
                                                           {{"id", 7}, {"type", "client"}});
        QVERIFY(screen);
        QVERIFY(waitForText(screen, "Group 0"));
        auto *header = child<QWidget>(screen, "customerHeader");
        QTest::qWait(50);
        // Gives a widget's rectangle in the screen's coordinates, so cards and header can be
        // compared although they have different parents.
        const auto span = [screen](const QWidget *w) {
            return QRect(w->mapTo(screen, QPoint(0, 0)), w->size());
        };
        const QRect head = span(header);
        QList<QRect> cards;
        // Cards that are not on show are passed over; their positions would say nothing about the
        // layout.
        for (QWidget *c : screen->findChildren<QWidget *>("sectionCard"))
            if (c->isVisible())
                cards << span(c);
        QCOMPARE(cards.size(), groups);
        const bool wide = size.width() >= 900;
        for (const QRect &c : cards) {
            // One pixel of slack, as halving a width may round.
            const bool left = qAbs(c.left() - head.left()) <= 1;
            const bool right = qAbs(c.right() - head.right()) <= 1;
            // With two to a line a card touches the header's left or right edge; with one to a
            // line it touches both. A card that touches neither is out of line.
            QVERIFY2(left || right, qPrintable(QStringLiteral("card %1..%2, header %3..%4")
                                                   .arg(c.left())
                                                   .arg(c.right())
                                                   .arg(head.left())
                                                   .arg(head.right())));
            // At 950 wide with 4 groups a card meets one edge, so left && right is false, as is
            // !wide. At 800 both are true. A lone card is left out because it has no neighbour to
            // share the line with.
            if (groups > 1)
                QCOMPARE(left && right, !wide);
        }
    }

    // Two cards of unequal height side by side start at the same top.
    void fullRecordCardsOfARowShareItsTop()
    {
        QJsonArray tall;
        // Six fields against the one of the other group make the two cards differ in height.
        for (int f = 1; f <= 6; ++f)
            tall.append(QJsonObject{{"field_id", f}, {"field_name", QStringLiteral("Q%1").arg(f)},
                                    {"value", "Yes"}});
        // QJsonObject keeps its keys sorted, so the letters A and B fix the order of the two
        // groups.
        QJsonObject dynamic{
            {"A short group", QJsonArray{QJsonObject{{"field_id", 9}, {"field_name", "Risk"}, {"value", "Low"}}}},
            {"B tall group", tall}};
        QJsonObject record =
            js("{'type':'CLIENT','basic':{'name':'Meera Iyer','code':'CL001'}}").toObject();
        record.insert("dynamic_groups", dynamic);
        m_backend->on("GET", "/api/crm/customer-full-detail/CLIENT/7/", FakeBackend::json(200, record));
        QVERIFY(m_fx.open(QSize(1280, 720), [](Navigator &n) { registerApprovalQueuesRoutes(n); }));
        auto *screen = m_fx.push<CustomerFullDetailScreen>(approval_queues_routes::customerDetail,
                                                           {{"id", 7}, {"type", "client"}});
        QVERIFY(screen);
        QVERIFY(waitForText(screen, "B tall group"));
        QTest::qWait(50);
        QList<QRect> cards;
        for (QWidget *c : screen->findChildren<QWidget *>("sectionCard"))
            if (c->isVisible())
                cards << QRect(c->mapTo(screen, QPoint(0, 0)), c->size());
        QCOMPARE(cards.size(), 2);
        // If both cards had the same height, equal tops would prove nothing, since centred cards
        // would line up as well.
        QVERIFY2(cards[0].height() != cards[1].height(), "the fixture needs cards of two heights");
        QCOMPARE(cards[0].top(), cards[1].top());
    }

    // A record that did not come shows the failure with Retry, never a header of its own; Retry
    // asks again. A failed reload keeps the record under the not-current notice, except a 404.
    void fullRecordFailedLoadTellsAndRetries_data()
    {
        // The status is that of the reload after a good load; the first load in the test fails
        // with a 404 in both rows.
        QTest::addColumn<int>("reloadStatus");
        QTest::addColumn<bool>("keepsRecord");
        QTest::newRow("500 keeps the record") << 500 << true;
        QTest::newRow("404 ends it") << 404 << false;
    }
    void fullRecordFailedLoadTellsAndRetries()
    {
        QFETCH(int, reloadStatus);
        QFETCH(bool, keepsRecord);
        const QString path = QStringLiteral("/api/crm/customer-full-detail/CLIENT/501/");
        const auto record = FakeBackend::json(
            200, js("{'type':'CLIENT','basic':{'name':'Asha Verma','code':'CL501'}}"));
        m_backend->on("GET", path, FakeBackend::json(404, js("{'error':'Customer not found'}")));
        QVERIFY(m_fx.open(QSize(1280, 720), [](Navigator &n) { registerApprovalQueuesRoutes(n); }));
        auto *screen = m_fx.push<CustomerFullDetailScreen>(approval_queues_routes::customerDetail,
                                                           {{"id", 501}, {"type", "CLIENT"}});
        QVERIFY(screen);
        auto *state = child<LoadedStateView>(screen, "customerDetailState");
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Failed);
        auto *error = child<QWidget>(state, "loadedStateError");
        QVERIFY(error->isVisibleTo(screen));
        QCOMPARE(child<QLabel>(error, "errorRetryTitle")->text(), QStringLiteral("Error"));
        QCOMPARE(child<QLabel>(error, "errorRetryMessage")->text(),
                 QStringLiteral("Customer detail failed (404) Customer not found"));
        // The header would name a customer the server did not give, so it must not exist at all,
        // rather than be hidden.
        QVERIFY(!findChildWidget<QWidget>(screen, "customerHeader"));
        QVERIFY(!showsText(screen, "Direct Client"));

        m_backend->on("GET", path, record);
        click(error, "errorRetryButton");
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        // Two requests: the failed load and the Retry.
        QCOMPARE(m_backend->requests("GET", path).size(), 2);
        QVERIFY(waitForText(screen, "Asha Verma"));

        m_backend->on("GET", path, FakeBackend::json(reloadStatus, js("{'error':'Not there'}")));
        detach(screen->loadData());
        // A 404 says the customer is no longer there, so the kept record goes too. A 500 says
        // nothing about the record, which therefore stays as not current.
        if (!keepsRecord) {
            QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Failed);
            QVERIFY(error->isVisibleTo(screen));
            QTRY_VERIFY(!showsText(screen, "Asha Verma"));
            // The rest deals with the notice over a kept record, which this row of data does not
            // have.
            return;
        }
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Stale);
        auto *notice = child<NotCurrentNotice>(state, "loadedStateStale");
        QTRY_VERIFY(notice->isVisibleTo(screen));
        QVERIFY(showsText(screen, "Asha Verma"));
        m_backend->on("GET", path, record);
        QTest::mouseClick(notice->retryButton(), Qt::LeftButton);
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        // Four requests: the failed load, Retry, the failed reload and Try again.
        QCOMPARE(m_backend->requests("GET", path).size(), 4);
        QVERIFY(!notice->isVisibleTo(screen));
        QVERIFY(showsText(screen, "Asha Verma"));
    }

    // A kind the CRM cannot open sends nothing and says why, with no Retry to ask again.
    void fullRecordOfAnUnknownKindSaysSo()
    {
        QVERIFY(m_fx.open(QSize(1280, 720), [](Navigator &n) { registerApprovalQueuesRoutes(n); }));
        auto *screen = m_fx.push<CustomerFullDetailScreen>(approval_queues_routes::customerDetail,
                                                           {{"id", 504}, {"type", "INTRODUCER"}});
        QVERIFY(screen);
        auto *state = child<LoadedStateView>(screen, "customerDetailState");
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Failed);
        QCOMPARE(state->message(),
                 QStringLiteral("This customer cannot be opened: unknown kind or id."));
        // Asking again could not change the answer, since the kind itself is refused; the button
        // exists but stays hidden.
        QVERIFY(!child<QWidget>(state, "errorRetryButton")->isVisibleTo(screen));
        QVERIFY(!findChildWidget<QWidget>(screen, "customerHeader"));
        // Counts requests to all paths, so a request to an unexpected address would be noticed
        // too.
        QCOMPARE(m_backend->requestCount(), 0);
    }

    // The kind becomes part of the request's path, as in customer-full-detail/CLIENT/7/, so one
    // that is not known has to be refused before a request is built. The service is called
    // directly to check that this does not depend on the screen.
    void refusedKindsSendNothing()
    {
        // The flag is checked after the try block, so a call that returns normally fails the test
        // as well.
        bool threw = false;
        try {
            await(ClientService::fetchCustomerFullDetail(7, QStringLiteral("../admin")));
        } catch (const std::exception &) {
            threw = true;
        }
        QVERIFY(threw);
        QCOMPARE(m_backend->requestCount(), 0);
    }

    void dynamicGroupTiles()
    {
        // The same field with the same value under two products makes one tile, labelled with the
        // plain field name.
        const QJsonArray same = js("[{'field_id':1,'field_name':'Risk','value':'Low','product':'UL_PRE_IPO'},"
                                   " {'field_id':1,'field_name':'Risk','value':'Low','product':'DEMAT'}]").toArray();
        QCOMPARE(customer_rules::dynamicGroupTiles(same).size(), 1);
        QCOMPARE(customer_rules::dynamicGroupTiles(same).first().label, QStringLiteral("Risk"));
        // Here the values of field 1 differ, Low and High, so both are kept and the label gains a
        // part in brackets to tell them apart. With the proof, that makes 3 tiles.
        const QJsonArray differ = js("[{'field_id':1,'field_name':'Risk','value':'Low','product':'UL_PRE_IPO'},"
                                     " {'field_id':1,'field_name':'Risk','value':'High','product':'DEMAT'},"
                                     " {'field_id':2,'field_name':'Proof','value':'https:/" "/x/p.pdf'}]").toArray();
        const auto tiles = customer_rules::dynamicGroupTiles(differ);
        QCOMPARE(tiles.size(), 3);
        QVERIFY(tiles.at(0).label.startsWith(QStringLiteral("Risk (")));
        QVERIFY(tiles.at(1).label.startsWith(QStringLiteral("Risk (")));
        QVERIFY(tiles.at(0).label != tiles.at(1).label);
        // The value is an address, so the tile is marked as a document.
        QVERIFY(tiles.at(2).document);
    }

    // Text is trimmed, and blank text, addresses, objects and null have nothing to show. False is
    // a real answer and reads "No", not blank.
    void displayValues_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("true") << QJsonValue(true) << "Yes";
        QTest::newRow("false") << QJsonValue(false) << "No";
        QTest::newRow("blank") << QJsonValue("  ") << "";
        QTest::newRow("address") << QJsonValue("https://x/y.png") << "";
        QTest::newRow("object") << QJsonValue(QJsonObject{{"a", 1}}) << "";
        QTest::newRow("null") << QJsonValue() << "";
        QTest::newRow("text") << QJsonValue(" Delhi ") << "Delhi";
    }
    void displayValues()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QString, shown);
        // A missing value is turned into an empty string here, so the rows with "" accept either
        // no value or an empty one.
        QCOMPARE(customer_rules::displayValue(value).value_or(QString()), shown);
    }
};

// The .moc include that follows supplies the meta-object code for the Q_OBJECT class above, which
// Qt Test needs to find the slots.
NORVANE_TEST(TstApprovalQueuesCustomers)
#include "tst_approval_queues_customers.moc"
