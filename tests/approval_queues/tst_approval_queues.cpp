/*
 * Tests the approval queues on three levels: the rules as plain functions, the controllers against
 * a fake backend, and the queue and review screens pushed in a fixture window. A screen test
 * registers the backend's replies, opens the window with the approval routes, pushes the screen
 * and then waits for its state, because loads run on the event loop. Holding a reply back lets a
 * test look at a screen while its request is under way. The queue controllers live in the
 * ServiceLocator and outlast a screen, so they are removed around each test to keep rows from
 * passing from one to the next.
 */
#include "core/widgets/backdrop_blur.h"
#include "support/app_look.h"
#include "support/machine_zone.h"
#include <QTimeZone>
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/norvane_test.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "core/async.h"
#include "core/service_locator.h"
#include "features/shell/widgets/nav_dock_frame.h"
#include "features/shell/widgets/portal_page_shell.h"
#include "features/approval_queues/approval_queues_routes.h"
#include "features/approval_queues/models/client_queue_controller.h"
#include "features/approval_queues/models/failure_text.h"
#include "core/utils/date_utils.h"
#include "features/approval_queues/models/queue_rules.h"
#include "features/approval_queues/screens/client_queue_screen.h"
#include "features/approval_queues/screens/client_review_screen.h"
#include "features/approval_queues/screens/document_view.h"
#include "features/clients/models/pending_clients_queue.h"
#include "features/lms_dashboards/widgets/list_entrance.h"
#include "core/theme/icons.h"
#include "core/widgets/app_loader.h"
#include "core/widgets/dialog_backdrop.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/snack_bar.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QDialog>
#include <QWheelEvent>
#include <QJsonArray>
#include <QScopeGuard>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

using namespace norvane::test;
using queue_rules::Queue;

namespace {
// Takes real JSON, mostly written as raw strings. Text that does not parse gives an empty object
// without any message, so a typing error shows up later as missing fields.
QJsonObject obj(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}
// Single quotes stand for double quotes.
QJsonArray arr(const char *json)
{
    // The replacement hits each single quote in the text, so a value must not contain an
    // apostrophe: it would break the JSON and the result would be an empty array.
    return QJsonDocument::fromJson(QByteArray(json).replace('\'', '"')).array();
}
// Reduces rows to their names in the order given, so one comparison checks both which rows are
// there and how they are sorted.
QStringList names(const QList<QJsonObject> &rows)
{
    QStringList out;
    for (const QJsonObject &r : rows)
        out << r.value(QStringLiteral("lead_name")).toString();
    return out;
}
// Three rows, one of each type.
const char *kPending = "["
    "  {'client_id':7,'lead_name':'Asha Rao','client_code':'CL-7','product':'demat','status':'PENDING','requested_at':'2025-03-10T10:00:00'},"
    "  {'client_id':8,'lead_name':'Vikram Das','client_code':'CL-8','product':'UL_PRE_IPO','status':'PENDING','requested_at':'2025-03-02 09:00:00','associate_id':3},"
    "  {'client_id':9,'lead_name':'Nita Bose','client_code':'BA-9','product':'DEMAT','status':'PENDING','is_ba':true}"
    "]";
// Awaits a decision and keeps its answer.
QCoro::Task<> keep(QCoro::Task<bool> task, bool *out, bool *done)
{
    // The task is taken by value and moved in, so the coroutine keeps it alive while it waits. The
    // answer is written before done is set, because tests poll done and then read the answer; both
    // pointers lead to the caller's locals, which have to live until then.
    const bool answer = co_await std::move(task);
    *out = answer;
    *done = true;
}
} // namespace

// Most screen tests share the three rows of kPending: client 7 is a plain client, 8 is an
// associate's client because it has an associate_id, and 9 is an associate because is_ba is true.
// Counts such as 3 and 1 in the checks come from them.
class TstApprovalQueues : public QObject
{
    Q_OBJECT
    std::unique_ptr<FakeBackend> m_backend;
    WindowFixture m_fx;

private slots:
    void init()
    {
        // A controller left in the locator would be handed to the next screen together with its
        // old rows, so the three are removed before the new backend is made.
        ServiceLocator::remove<AdminPendingClientsController>();
        ServiceLocator::remove<AdminApprovedClientsController>();
        ServiceLocator::remove<AdminRejectedClientsController>();
        m_backend = signedInBackend();
    }
    void cleanup()
    {
        // The window closes first so that the screens are gone before the controllers they use are
        // removed; the backend goes last, once nothing is left that could call it.
        m_fx.close();
        ServiceLocator::remove<PendingClientsQueue>();
        ServiceLocator::remove<AdminPendingClientsController>();
        ServiceLocator::remove<AdminApprovedClientsController>();
        ServiceLocator::remove<AdminRejectedClientsController>();
        m_backend.reset();
    }

    void rowType_data()
    {
        // The order of the rule: any associate_id that is not null decides first, even 0 and even
        // beside is_ba true. Only then does is_ba count, and only as a JSON true; the text "true"
        // and the number 1 leave the row a plain client.
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("type");
        QTest::newRow("associate_id 0, is_ba false") << R"({"associate_id":0,"is_ba":false})" << "associate-client";
        QTest::newRow("associate_id with is_ba true") << R"({"associate_id":5,"is_ba":true})" << "associate-client";
        QTest::newRow("is_ba true, associate_id null") << R"({"associate_id":null,"is_ba":true})" << "associate";
        QTest::newRow("is_ba as text") << R"({"is_ba":"true"})" << "client";
        QTest::newRow("is_ba as number") << R"({"is_ba":1})" << "client";
        QTest::newRow("nothing") << R"({})" << "client";
    }
    void rowType()
    {
        QFETCH(QString, row);
        QFETCH(QString, type);
        // The temporary byte array lives until the end of the whole statement, so the pointer into
        // it stays good during the call.
        QCOMPARE(queue_rules::resolveType(obj(row.toUtf8().constData())), type);
    }

    void ordersOfTheQueues()
    {
        // Given out of order and with an undated row in the middle, so neither keeping the order
        // nor reversing it would pass. Pending puts the longest wait first: 2 March, 10 March,
        // then the row without a date.
        QList<QJsonObject> pending{obj(R"({"lead_name":"10 Mar","requested_at":"2025-03-10T08:00:00"})"),
                                   obj(R"({"lead_name":"undated"})"),
                                   obj(R"({"lead_name":"2 Mar","requested_at":"2025-03-02"})")};
        queue_rules::sort(Queue::Pending, pending);
        QCOMPARE(names(pending), (QStringList{"2 Mar", "10 Mar", "undated"}));
        // Approved runs the other way, newest first, by approved_at or else requested_at. The 5
        // May row is placed by its approval and not by its request on 1 May; the 7 May row has
        // just a request date and still comes first. The row with neither is last, so undated rows
        // end up at the bottom in both orders.
        QList<QJsonObject> approved{obj(R"({"lead_name":"neither"})"),
                                    obj(R"({"lead_name":"5 May","approved_at":"2025-05-05T10:00:00","requested_at":"2025-05-01"})"),
                                    obj(R"({"lead_name":"7 May","requested_at":"2025-05-07T10:00:00"})")};
        queue_rules::sort(Queue::Approved, approved);
        QCOMPARE(names(approved), (QStringList{"7 May", "5 May", "neither"}));
    }

    // A time without a zone is India's on a machine far from India, read fast or not.
    void zonelessMomentIsIndiaTime()
    {
        norvane::test::MachineZone zone;
        // India is 5 hours 30 minutes ahead of UTC, so 08:00 there is 02:30 UTC. The expected
        // value is built in UTC and does not depend on the machine's zone.
        const qint64 want =
            QDateTime(QDate(2025, 3, 10), QTime(2, 30), QTimeZone::utc()).toMSecsSinceEpoch();
        // The same moment in three spellings: with T, with a space, and without seconds. A text
        // that is not understood gives no value, which value_or turns into -1 so that the
        // comparison fails with a readable number.
        for (const char *text : {"2025-03-10T08:00:00", "2025-03-10 08:00:00", "2025-03-10T08:00"})
            QCOMPARE(queue_rules::momentMs(QJsonObject{{"requested_at", text}},
                                           {QStringLiteral("requested_at")})
                         .value_or(-1),
                     want);
    }

    // The sort reads the server's usual shapes itself: each must give date_utils' moment, and
    // other texts (or none) fall back to it.
    void sortMoment_data()
    {
        // The table holds no expected results: the test asks date_utils for the same text and
        // compares. Rows such as 30 February or hour 25 check that both sides also agree on
        // whether there is a moment at all.
        QTest::addColumn<QString>("value");
        QTest::newRow("date only (India midnight)") << "2025-03-02";
        QTest::newRow("local time") << "2025-03-10T08:00:00";
        QTest::newRow("space separator") << "2025-03-10 23:59:59";
        QTest::newRow("milliseconds") << "2025-03-10T08:00:00.123";
        QTest::newRow("microseconds") << "2025-03-10T08:00:00.123456Z";
        QTest::newRow("one fraction digit") << "2025-03-10T08:00:00.5";
        QTest::newRow("utc") << "2025-03-10T08:00:00Z";
        QTest::newRow("india offset") << "2025-03-10T08:00:00+05:30";
        QTest::newRow("negative compact offset") << "2025-03-10T08:00:00-0430";
        QTest::newRow("hour offset") << "2025-12-31T23:30:00+01";
        QTest::newRow("no seconds") << "2025-03-10T08:00";
        QTest::newRow("padded") << "  2025-03-10T08:00:00Z ";
        QTest::newRow("invalid day") << "2025-02-30T08:00:00";
        QTest::newRow("hour 25") << "2025-03-10T25:00:00";
        QTest::newRow("not a date") << "soon";
        QTest::newRow("blank") << "";
    }
    void sortMoment()
    {
        QFETCH(QString, value);
        // Moves the machine's zone for this test, so that reading a text without a zone as local
        // time would give a different number from reading it as India's.
        norvane::test::MachineZone zone;
        const QJsonObject row{{"requested_at", value}};
        const QDateTime expected = date_utils::timestampOf(row, {QStringLiteral("requested_at")});
        const std::optional<qint64> got = queue_rules::momentMs(row, {QStringLiteral("requested_at")});
        // Validity is compared before the value, so a text that just one of the two can read fails
        // here.
        QCOMPARE(got.has_value(), expected.isValid());
        if (got)
            QCOMPARE(*got, expected.toMSecsSinceEpoch());
        // A blank first key gives way to the next one.
        const QJsonObject two{{"approved_at", value}, {"requested_at", "2025-01-01T00:00:00Z"}};
        // The same two keys in the same order go to both functions, so they have to agree on which
        // key counts as well as on its moment. The second key holds a good date, so there is
        // something to fall back to.
        const QDateTime second = date_utils::timestampOf(two, {QStringLiteral("approved_at"), QStringLiteral("requested_at")});
        QCOMPARE(queue_rules::momentMs(two, {QStringLiteral("approved_at"), QStringLiteral("requested_at")}).value_or(-1),
                 second.toMSecsSinceEpoch());
    }

    void filtersAndSearch()
    {
        // Works on the controller alone, without a window. The rows come in through a real load,
        // since filters and search may rely on what a load adds to them.
        ClientQueueController c(Queue::Pending);
        // Rows the way a load leaves them.
        m_backend->on("GET", "/api/admin-products/", FakeBackend::json(200, arr(kPending)));
        await(c.refreshData());
        QCOMPARE(c.filteredClients().size(), 3);
        // Category and type are both applied to a row. A row has one type, so asking for client in
        // one and associate in the other leaves nothing, although each of them alone would find a
        // row.
        c.setCategoryFilter(QStringLiteral("client"));
        c.setTypeFilter(QStringLiteral("associate"));
        QVERIFY(c.filteredClients().isEmpty());
        c.clearFilters();
        QCOMPARE(c.filteredClients().size(), 3);
        // The hint names name, code and product: each finds its row, in any case.
        c.setSearchQuery(QStringLiteral("ikr"));
        // The three letters stand in the middle of "Vikram", so the search looks for a part of the
        // text and not for its beginning.
        QCOMPARE(names(c.filteredClients()), QStringList{"Vikram Das"});
        c.setSearchQuery(QStringLiteral("ba-9"));
        // The query is in lower case while the stored code is "BA-9".
        QCOMPARE(names(c.filteredClients()), QStringList{"Nita Bose"});
        c.setSearchQuery(QStringLiteral("pre_ipo"));
        // Found in the product "UL_PRE_IPO"; the other two rows have demat in different cases and
        // stay out.
        QCOMPARE(names(c.filteredClients()), QStringList{"Vikram Das"});
        c.setSearchQuery(QStringLiteral(" rao"));
        // A space in front of the query does not keep it from finding "Asha Rao".
        QCOMPARE(names(c.filteredClients()), QStringList{"Asha Rao"});
        // The rejected queue's hint names no product.
        QVERIFY(!queue_rules::searchMatches(Queue::Rejected, obj(R"({"lead_name":"A","product":"DEMAT"})"), "demat"));
        // Name and code are searched in the rejected queue as well, so the refusal above comes
        // from the product being left out and not from the search finding nothing at all.
        QVERIFY(queue_rules::searchMatches(Queue::Rejected, obj(R"({"lead_name":"A","client_code":"CL-1"})"), "cl-1"));
    }

    void loadAsksTheStatusAndKeepsRowsOnFailure()
    {
        // The fake backend sends the same rows whatever the status, so the approved queue can use
        // the pending ones; what matters is the status it asks for.
        ClientQueueController c(Queue::Approved);
        m_backend->on("GET", "/api/admin-products/", FakeBackend::json(200, arr(kPending)));
        await(c.refreshData());
        QCOMPARE(m_backend->requests("GET", "/api/admin-products/").last().query.queryItemValue("status"),
                 QStringLiteral("APPROVED"));
        // Collects the controller's failure message, which is how the text gets to a screen.
        QString failure;
        connect(&c, &ClientQueueController::failed, this, [&](const QString &m) { failure = m; });
        // An error page in HTML, as a web server may send it in place of JSON: the message must
        // not pass its markup on to the user.
        m_backend->on("GET", "/api/admin-products/", FakeBackend::bytes(500, "<html><body>Server Error</body></html>", "text/html"));
        await(c.refreshData());
        // The failed load leaves the rows of the earlier, successful one in place and still ends
        // the loading state.
        QCOMPARE(c.clients().size(), 3);
        QVERIFY(!c.isLoading());
        QVERIFY2(failure.startsWith(QStringLiteral("Failed to load approved clients: ")), qPrintable(failure));
        QVERIFY(!failure.contains(QStringLiteral("Exception: ")));
        QVERIFY(!failure.contains(QStringLiteral("<html")));
    }

    void loadAskedDuringALoadRunsOnceAfterIt()
    {
        ClientQueueController c(Queue::Pending);
        // The first answer is an empty list, so the three rows seen at the end can only have come
        // from the second request.
        m_backend->on("GET", "/api/admin-products/", FakeBackend::json(200, arr("[]")));
        m_backend->hold("GET", "/api/admin-products/");
        // Detached and not awaited: the reply is held, so waiting for this load here would not
        // end.
        detach(c.refreshData());
        QVERIFY(m_backend->waitForHeld("GET", "/api/admin-products/", 1));
        m_backend->on("GET", "/api/admin-products/", FakeBackend::json(200, arr(kPending)));
        // Two more asks while the first load is still running. They are remembered as one: after
        // the release there are 2 requests in total, not 3.
        detach(c.refreshData());
        detach(c.refreshData());
        m_backend->releaseAll();
        QTRY_COMPARE(m_backend->requests("GET", "/api/admin-products/").size(), 2);
        QTRY_COMPARE(c.clients().size(), 3);
        // The comparison above passes as soon as the second request is there, so a further 50 ms
        // are given for an unwanted third one to show itself.
        QTest::qWait(50);
        QCOMPARE(m_backend->requests("GET", "/api/admin-products/").size(), 2);
    }

    void masterOnboardingReloadsTheOpenPendingQueue()
    {
        m_backend->on("GET", "/api/admin-products/", FakeBackend::json(200, arr("[]")));
        PendingClientsQueue::reloadIfOpen(); // no queue yet: nothing is asked
        // Something that must not happen cannot be waited for, so the test lets the event loop run
        // for a moment and then counts.
        QTest::qWait(30);
        QCOMPARE(m_backend->requests("GET", "/api/admin-products/").size(), 0);
        // Obtaining the queue creates its controller, and that alone starts the first load.
        auto pending = client_queues::obtain(Queue::Pending);
        QTRY_COMPARE(m_backend->requests("GET", "/api/admin-products/").size(), 1);
        // The first load is left to finish, so the second request below belongs to the reload and
        // does not depend on how asks during a load are put together.
        QTRY_VERIFY(!pending->isLoading());
        PendingClientsQueue::reloadIfOpen();
        QTRY_COMPARE(m_backend->requests("GET", "/api/admin-products/").size(), 2);
        ServiceLocator::remove<PendingClientsQueue>();
    }

    void failureTextIsShortAndPlain_data()
    {
        // What is shown keeps the sentence and the status code, drops the "Exception: " in front,
        // and takes the reason out of a JSON body's error or detail. An HTML body is cut off:
        // "(502) <html>bad</html>" ends at "(502)". A text with none of these stays as it is.
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("shown");
        QTest::newRow("json error") << R"(Exception: Approve failed (403) {"error":"You cannot approve"})"
                                    << "Approve failed (403) You cannot approve";
        QTest::newRow("detail") << R"(Reject failed (400) {"detail":"Already decided"})" << "Reject failed (400) Already decided";
        QTest::newRow("html") << "Admin products failed: (502) <html>bad</html>" << "Admin products failed: (502)";
        QTest::newRow("plain") << "Failed to load client detail" << "Failed to load client detail";
    }
    void failureTextIsShortAndPlain()
    {
        QFETCH(QString, raw);
        QFETCH(QString, shown);
        QCOMPARE(failure_text::readable(raw), shown);
    }

    void queueSaysWhenFiltersExcludeEveryRow()
    {
        // The reply is registered before the screen is pushed, because the screen starts loading
        // by itself when it opens.
        m_backend->on("GET", "/api/admin-products/", FakeBackend::json(200, arr(kPending)));
        QVERIFY(m_fx.open(QSize(1200, 800), [](Navigator &n) { registerApprovalQueuesRoutes(n); }));
        auto *screen = m_fx.push<ClientQueueScreen>(approval_queues_routes::pending);
        QVERIFY(screen);
        QTRY_COMPARE(screen->shownState(), QStringLiteral("rows"));
        QCOMPARE(screen->countText(), QStringLiteral("Found 3 results"));
        // One of the three rows, client 8, is an associate's client.
        click(screen, "category_associate-client");
        QCOMPARE(screen->countText(), QStringLiteral("Found 1 results"));
        // Comes on top of the category filter. "excluded" is a state of its own: rows are loaded
        // but none passes the filters, whereas "empty" means that the server sent none.
        typeText(screen, "queueSearch", "zzz");
        QCOMPARE(screen->shownState(), QStringLiteral("excluded"));
        QVERIFY(showsText(screen, "No request matches these filters"));
        // isVisibleTo asks whether the button would show if the screen did, so the answer does not
        // depend on the window itself.
        QVERIFY(child<QPushButton>(screen, "queueClear")->isVisibleTo(screen));
        // One click removes both the category and the search text, which brings the count from 0
        // back to 3.
        click(screen, "queueExcludedClear");
        QCOMPARE(screen->shownState(), QStringLiteral("rows"));
        QCOMPARE(screen->countText(), QStringLiteral("Found 3 results"));
        QVERIFY(!child<QPushButton>(screen, "queueClear")->isVisibleTo(screen));
    }

    // Under the application's button padding the hub's Apply Filters has room for its text.
    void hubApplyHasRoomForItsText()
    {
        // Made before the window, so the screen and the hub are built under the application's
        // look; without its padding the button would have more room than users see.
        const norvane::test::AppLookScope look;
        m_backend->on("GET", "/api/admin-products/", FakeBackend::json(200, arr(kPending)));
        QVERIFY(m_fx.open(QSize(1200, 800), [](Navigator &n) { registerApprovalQueuesRoutes(n); }));
        auto *screen = m_fx.push<ClientQueueScreen>(approval_queues_routes::pending);
        QTRY_COMPARE(screen->shownState(), QStringLiteral("rows"));
        // The call is detached because the hub opens on the event loop; filterHub() gives null
        // until it is there and again once it has closed, which is why both are polled.
        detach(screen->openFilterHub());
        QTRY_VERIFY(screen->filterHub() && screen->filterHub()->isVisible());
        auto *apply = child<QPushButton>(screen->filterHub(), "hubApply");
        QTRY_VERIFY(apply->isVisible());
        // The helper gives a description of what does not fit, and an empty text when the label
        // has its room.
        const QString fault = norvane::test::buttonTextRoomFault(apply);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        click(screen->filterHub(), "hubApply");
        QTRY_VERIFY(!screen->filterHub());
    }

    // Wide: a grid of cards at most 450 wide entering in turn, the filter hub a dialog. Narrow:
    // a list whose cards all take 400 ms, the strip of categories (with associate-client) and
    // the hub a bottom sheet. The hub follows the filters while open.
    void queueLayoutsAndFilterHub_data()
    {
        // One width on either side of 900, where the queue changes its layout.
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1200;
        QTest::newRow("narrow") << 800;
    }
    void queueLayoutsAndFilterHub()
    {
        QFETCH(int, width);
        const bool wide = width >= 900;
        m_backend->on("GET", "/api/admin-products/", FakeBackend::json(200, arr(kPending)));
        QVERIFY(m_fx.open(QSize(width, 800), [](Navigator &n) { registerApprovalQueuesRoutes(n); }));
        auto *screen = m_fx.push<ClientQueueScreen>(approval_queues_routes::pending);
        QTRY_COMPARE(screen->shownState(), QStringLiteral("rows"));
        QCOMPARE(screen->isWide(), wide);
        QListView *list = screen->list();
        // The view gives a card an empty rectangle until it has laid it out, so the second card is
        // waited for before anything is measured.
        QTRY_VERIFY(list->visualRect(list->model()->index(1, 0)).isValid());
        const QRect first = list->visualRect(list->model()->index(0, 0));
        const QRect second = list->visualRect(list->model()->index(1, 0));
        if (wide) {
            QCOMPARE(second.top(), first.top()); // side by side
            QVERIFY(first.width() <= 450);
            // The card's rectangle is in viewport coordinates; mapping it to the list adds the
            // viewport's own offset, so the distance is counted from the list's edge.
            QCOMPARE(list->viewport()->mapTo(list, first.topLeft()).x(), 32); // 32 around the grid
            // QRect::right() is the last column inside the card, one less than its left plus its
            // width, hence the extra 1. With a card at 32 that is 450 wide, right() is 481; a
            // neighbour at 514 gives 514 - 481 - 1 = 32.
            QCOMPARE(second.left() - first.right() - 1, 32);                   // and between cards
            // The duration is worked out from the position alone, so the twentieth can be asked
            // for although three cards are loaded. It grows with the position in the grid and
            // stays at 400 in the list.
            QCOMPARE(screen->entrance()->durationMs(19), 2300);
        } else {
            QVERIFY(second.top() >= first.bottom());
            QCOMPARE(screen->entrance()->durationMs(19), 400);
        }
        // The tabs and the strip both exist at either width; the layout decides which of the two
        // is shown. They are checked as a pair, here and after the tab animation.
        QCOMPARE(child<QPushButton>(screen, "category_ALL")->isVisibleTo(screen), wide);
        if (wide) {
            // The selected look moves to the tapped tab over 200 ms.
            auto *tab = child<QPushButton>(screen, "category_client");
            QCOMPARE(tab->property("fill").toReal(), 0.0);
            click(screen, "category_client");
            // Read straight after the click: a value still below 1 proves that the look moves over
            // time and does not jump.
            QVERIFY(tab->property("fill").toReal() < 1.0);
            QTRY_COMPARE(tab->property("fill").toReal(), 1.0);
            QTRY_COMPARE(child<QPushButton>(screen, "category_ALL")->property("fill").toReal(), 0.0);
            // Back to all categories, so that the hub below opens on rows that are not filtered.
            click(screen, "category_ALL");
        }
        QCOMPARE(child<QPushButton>(screen, "strip_associate-client")->isVisibleTo(screen), !wide);
        detach(screen->openFilterHub());
        QTRY_VERIFY(screen->filterHub() && screen->filterHub()->isVisible());
        QWidget *hub = screen->filterHub();
        if (wide) {
            // The hub itself is not the dialog, so the search climbs its parents until it meets
            // one. The narrow layout has a sheet around it instead, which SheetHost::of finds.
            QDialog *dialog = nullptr;
            for (QWidget *w = hub; w && !dialog; w = w->parentWidget())
                dialog = qobject_cast<QDialog *>(w);
            QVERIFY(dialog);
            QVERIFY(dialog->width() <= 500);
        } else {
            QVERIFY(SheetHost::of(hub));
        }
        // The tap changes the controller's filters at once, before Apply Filters is pressed.
        click(hub, "hub_associate");
        QCOMPARE(screen->controller()->filters().category, QStringLiteral("associate"));
        QVERIFY(child<QPushButton>(hub, "hub_associate")->isChecked());
        click(hub, "hubReset");
        QCOMPARE(screen->controller()->filters().category, queue_rules::kAll);
        QVERIFY(child<QPushButton>(hub, "hub_ALL")->isChecked()); // at once, hub still open
        QVERIFY(screen->filterHub());
        click(hub, "hubApply");
        QTRY_VERIFY(!screen->filterHub());
        // Pulling the list down past its top reloads.
        const int loads = m_backend->requests("GET", "/api/admin-products/").size();
        // The list already stands at its top, so three notches upwards (120 is one notch) have
        // nothing to scroll and count as pulling. Together they bring about one reload and not
        // three.
        for (int i = 0; i < 3; ++i) {
            const QPointF at(20, 20);
            QWheelEvent wheel(at, list->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(list->viewport(), &wheel);
        }
        QTRY_COMPARE(m_backend->requests("GET", "/api/admin-products/").size(), loads + 1);
    }

    // What a card shows in each queue: the pending card's "DETAILS" after its clock, the
    // approved card's "VIEW FILE" after its shield, the rejected card's "REJECTED".
    void cardParts_data()
    {
        // The queue travels as an int, because a type of its own would have to be registered with
        // Qt before a data column could hold it.
        QTest::addColumn<int>("queue");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("footer");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("pill");
        QTest::newRow("pending") << int(Queue::Pending) << "N/A" << "N/A" << "N/A" << "Awaiting Approval" << "schedule" << "DETAILS";
        QTest::newRow("approved") << int(Queue::Approved) << "N/A" << "N/A" << "N/A" << "Approved" << "verified_user" << "VIEW FILE";
        // The rejected card words its gaps differently from the other two, down to "CODE: " in
        // front of the missing code.
        QTest::newRow("rejected") << int(Queue::Rejected) << "Anonymous" << "CODE: N/A" << "No Product" << "Request date not recorded"
                                  << "schedule" << "REJECTED";
    }
    void cardParts()
    {
        QFETCH(int, queue);
        // The row has an id and is_ba and nothing more, so name, code, product and date all come
        // from the texts for missing values.
        const queue_card::Parts c = queue_card::partsOf(Queue(queue), obj(R"({"client_id":7,"is_ba":true})"));
        // QTEST compares with the data column of the given name, so these columns need no QFETCH.
        QTEST(c.name, "name");
        QTEST(c.code, "code");
        QTEST(c.product, "product");
        QTEST(c.footer, "footer");
        QTEST(c.footerIcon, "icon");
        QTEST(c.pill, "pill");
        QCOMPARE(c.badge, QStringLiteral("ASSOCIATE"));
        // The icon is given by name; this makes sure that the name leads to a glyph that can be
        // drawn.
        QVERIFY(!icons::glyph(c.footerIcon).isEmpty());
    }

    // A failed reload of a queue puts its rows back under the not-current notice (the pending
    // queue's reload shows the animation while it runs, the rejected queue's keeps the rows),
    // and its Try again reads them again; a failed first load shows the failure alone. The
    // block carries the failure: no snack bar beside it.
    void failedLoadShowsAndAReloadKeepsTheRows_data()
    {
        QTest::addColumn<QString>("route");
        QTest::newRow("pending") << QString(approval_queues_routes::pending);
        QTest::newRow("rejected") << QString(approval_queues_routes::rejected);
    }
    void failedLoadShowsAndAReloadKeepsTheRows()
    {
        QFETCH(QString, route);
        // The same failing reply serves the first load and the later reload, so the difference
        // between the two outcomes comes from the rows already there.
        const auto down =
            FakeBackend::bytes(500, "<html><body>Server Error</body></html>", "text/html");
        m_backend->on("GET", "/api/admin-products/", down);
        QVERIFY(m_fx.open(QSize(1200, 800), [](Navigator &n) { registerApprovalQueuesRoutes(n); }));
        auto *screen = m_fx.push<ClientQueueScreen>(route);
        QVERIFY(screen);
        auto *state = child<LoadedStateView>(screen, "queueState");
        // Nothing has been loaded yet, so there are no rows to fall back on: the failure takes the
        // list's place.
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(!screen->list()->isVisible());
        // Limited to direct children, so a block of the same name deeper in the screen is not
        // picked by mistake. The block is hidden and not deleted after a good load, and the
        // pointer is used again below.
        auto *error = state->findChild<QWidget *>("loadedStateError", Qt::FindDirectChildrenOnly);
        QVERIFY(error && error->isVisible());
        QVERIFY(state->message().startsWith(QStringLiteral("Failed to load")));

        m_backend->on("GET", "/api/admin-products/", FakeBackend::json(200, arr(kPending)));
        // Try again goes through the same load as the first time; the reply was changed just
        // before, so it now brings rows.
        click(error, "errorRetryButton");
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QTRY_VERIFY(screen->list()->isVisible());

        m_backend->on("GET", "/api/admin-products/", down);
        // Held so that the screen can be looked at while the reload runs; the failure arrives with
        // the release.
        m_backend->hold("GET", "/api/admin-products/");
        detach(screen->controller()->refreshData());
        QVERIFY(m_backend->waitForHeld("GET", "/api/admin-products/", 1));
        // The one point where the two queues differ in this test; from the release on they behave
        // alike.
        QCOMPARE(screen->shownState(), route == approval_queues_routes::rejected
                                           ? QStringLiteral("rows")
                                           : QStringLiteral("loading"));
        m_backend->release("GET", "/api/admin-products/");
        // Stale means that the last load failed but older rows are there to show, in contrast to
        // Failed above, where there were none.
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Stale);
        QVERIFY(!SnackBar::current(screen));
        QVERIFY(screen->list()->isVisible());
        QCOMPARE(screen->shownState(), QStringLiteral("rows"));
        QCOMPARE(screen->list()->model()->rowCount(), 3);
        auto *notice = state->findChild<QWidget *>("loadedStateStale", Qt::FindDirectChildrenOnly);
        QVERIFY(notice && notice->isVisible());
        QVERIFY(!error->isVisible());

        // An empty but successful answer, to tell the two readings apart: the phase becomes Rows
        // because the load went well, while shownState says "empty" because it brought none.
        m_backend->on("GET", "/api/admin-products/", FakeBackend::json(200, arr("[]")));
        click(notice, "loadedStateStaleRetry");
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QTRY_COMPARE(screen->shownState(), QStringLiteral("empty"));
        QVERIFY(!notice->isVisible());
    }

    // Every load of the pending queue shows the state block's loading animation (40) alone, in
    // place of the rows shown before.
    void loadShowsTheLoadingAnimation()
    {
        m_backend->on("GET", "/api/admin-products/", FakeBackend::json(200, arr(kPending)));
        QVERIFY(m_fx.open(QSize(1200, 800), [](Navigator &n) { registerApprovalQueuesRoutes(n); }));
        auto *screen = m_fx.push<ClientQueueScreen>(approval_queues_routes::pending);
        QTRY_COMPARE(screen->shownState(), QStringLiteral("rows"));
        // Set after the first load has finished, so it is the reload that stays open long enough
        // to be looked at.
        m_backend->hold("GET", "/api/admin-products/");
        detach(screen->controller()->refreshData());
        QTRY_COMPARE(screen->shownState(), QStringLiteral("loading"));
        auto *state = child<LoadedStateView>(screen, "queueState");
        QCOMPARE(state->phase(), LoadedStateView::Phase::Loading);
        // Looked for inside the queue's own loading block, so another loader elsewhere on the
        // screen would not count.
        AppLoader *loader = child<QWidget>(state, "queueLoading")->findChild<AppLoader *>();
        QVERIFY(loader && loader->isVisible());
        QCOMPARE(loader->loaderSize(), 40);
        QVERIFY(!screen->list()->isVisible());
        // The count belongs to rows that are hidden for the moment, so it is blank during the load
        // and returns with them.
        QVERIFY(screen->countText().isEmpty());
        m_backend->release("GET", "/api/admin-products/");
        QTRY_COMPARE(screen->shownState(), QStringLiteral("rows"));
        QVERIFY(screen->list()->isVisible());
        QCOMPARE(screen->countText(), QStringLiteral("Found 3 results"));
    }

    // The rejected queue's own grid: cards at most 400 wide, 1.4 times as wide as high, 24
    // apart and 40 from the edges; in both layouts a card enters over 400 ms plus 50 per card
    // before it, at most 800 ms.
    void rejectedGridAndEntrance_data()
    {
        // The entrance is the same at both widths, unlike in the pending queue; the grid measures
        // apply to the wide row.
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1200;
        QTest::newRow("narrow") << 800;
    }
    void rejectedGridAndEntrance()
    {
        QFETCH(int, width);
        m_backend->on("GET", "/api/admin-products/", FakeBackend::json(200, arr(kPending)));
        QVERIFY(m_fx.open(QSize(width, 800), [](Navigator &n) { registerApprovalQueuesRoutes(n); }));
        // A page underneath, so that the back arrow has a route to return to at the end.
        m_fx.addBlankRoute("/below");
        m_fx.nav->push("/below");
        auto *screen = m_fx.push<ClientQueueScreen>(approval_queues_routes::rejected);
        QTRY_COMPARE(screen->shownState(), QStringLiteral("rows"));
        QListView *list = screen->list();
        QTRY_VERIFY(list->visualRect(list->model()->index(1, 0)).isValid());
        const QRect first = list->visualRect(list->model()->index(0, 0));
        const QRect second = list->visualRect(list->model()->index(1, 0));
        if (width >= 900) {
            QCOMPARE(second.top(), first.top());
            QVERIFY(first.width() <= 400);
            // The height follows from the width and is rounded: a card 400 wide is 400 / 1.4 =
            // 285.7, so 286 high.
            QCOMPARE(first.height(), qRound(first.width() / 1.4));
            QCOMPARE(list->viewport()->mapTo(list, first.topLeft()).x(), 40);
            // The gap is counted as in the pending grid: right() is the card's last column, so 1
            // more is taken off.
            QCOMPARE(second.left() - first.right() - 1, 24);
        } else {
            QCOMPARE(list->viewport()->mapTo(list, first.topLeft()).x(), 20);
        }
        // 400 + 50 per card in front: the first takes 400, the ninth (position 8) 400 + 400 = 800.
        // Position 20 would come to 1400 and is cut to 800.
        QCOMPARE(screen->entrance()->durationMs(0), 400);
        QCOMPARE(screen->entrance()->durationMs(8), 800);
        QCOMPARE(screen->entrance()->durationMs(20), 800);
        QCOMPARE(screen->entrance()->timing().easing, QEasingCurve::OutQuint);
        // No category tabs or chips; the count reads "3 REJECTED"; the back arrow closes it.
        QVERIFY(!child<QPushButton>(screen, "category_ALL")->isVisibleTo(screen));
        QVERIFY(!child<QPushButton>(screen, "strip_ALL")->isVisibleTo(screen));
        QCOMPARE(screen->countText(), QStringLiteral("3 REJECTED"));
        click(screen, "queueBack");
        QTRY_COMPARE(m_fx.nav->currentRoute(), QStringLiteral("/below"));
    }

    void emptyQueueShowsItsEmptyState()
    {
        // No rows from the server at all, and no filter set: this is the state with the queue's
        // own text and not the one about filters.
        m_backend->on("GET", "/api/admin-products/", FakeBackend::json(200, arr("[]")));
        QVERIFY(m_fx.open(QSize(1200, 800), [](Navigator &n) { registerApprovalQueuesRoutes(n); }));
        auto *screen = m_fx.push<ClientQueueScreen>(approval_queues_routes::rejected);
        QTRY_COMPARE(screen->shownState(), QStringLiteral("empty"));
        QVERIFY(showsText(screen, "No Rejected Clients"));
    }

    void approveClosesAndThePendingQueueReloads_data()
    {
        // Any of the two success codes has to count as approved; a check for 200 alone would leave
        // the review open on 201.
        QTest::addColumn<int>("status");
        QTest::newRow("200") << 200;
        QTest::newRow("201") << 201;
    }
    void approveClosesAndThePendingQueueReloads()
    {
        QFETCH(int, status);
        bool approved = false;
        // The backend remembers the decision: the list contains Asha Rao until the POST has
        // arrived and leaves her out afterwards. The queue can therefore lose her row only by
        // loading again.
        m_backend->onHandler("GET", "/api/admin-products/", [&approved](const RecordedRequest &) {
            // The first element in the server's order, which is Asha Rao. The screen sorts its
            // rows, so there she stands at position 1.
            QJsonArray rows = arr(kPending);
            if (approved)
                rows.removeAt(0);
            return FakeBackend::json(200, rows);
        });
        // The row says "demat" in lower case, yet the path has "DEMAT": the review writes the
        // product in capitals before it asks.
        m_backend->on("GET", "/api/admin/clients/7/product/DEMAT/",
                      FakeBackend::json(200, obj(R"({"lead":{"name":"Asha Rao","mobile":"98450 00007"},"product":{"name":"DEMAT","status":"PENDING"}})")));
        m_backend->onHandler("POST", "/api/admin/clients/7/approve/", [&approved, status](const RecordedRequest &) {
            approved = true;
            return FakeBackend::json(status, QJsonObject{{"ok", true}});
        });
        QVERIFY(m_fx.open(QSize(1200, 800), [](Navigator &n) { registerApprovalQueuesRoutes(n); }));
        auto *queue = m_fx.push<ClientQueueScreen>(approval_queues_routes::pending);
        QTRY_COMPARE(queue->shownState(), QStringLiteral("rows"));
        QCOMPARE(queue->list()->model()->rowCount(), 3);
        // Oldest first: 2 Mar (Vikram), 10 Mar (Asha), undated.
        QCOMPARE(queue->list()->model()->index(1, 0).data().toString(), QStringLiteral("Asha Rao"));
        // Opens the review the way a tap on the card does. The page appears later, on the event
        // loop, so waitForPage fetches it.
        detach(queue->openRow(1));
        auto *review = m_fx.waitForPage<ClientReviewScreen>();
        QVERIFY(review);
        QVERIFY(review->hasActionBar());
        QVERIFY(waitForText(review, "Asha Rao"));
        bool result = false;
        bool done = false;
        // approve() answers with a bool when the decision is through; keep stores it, so the test
        // can poll for it while the event loop runs.
        detach(keep(review->approve(), &result, &done));
        QTRY_VERIFY(done);
        QVERIFY(result);
        QCOMPARE(m_backend->requests("POST", "/api/admin/clients/7/approve/").first().json(),
                 QJsonValue(QJsonObject{{"product", "DEMAT"}}));
        // The review has closed itself and the very same queue screen is on top again.
        QTRY_COMPARE(m_fx.nav->currentPage(), static_cast<QWidget *>(queue));
        // Two loads in all: the one on opening and the one after the approval.
        QTRY_COMPARE(m_backend->requests("GET", "/api/admin-products/").size(), 2);
        QTRY_COMPARE(queue->list()->model()->rowCount(), 2);
        // Two rows are left; both are looked at, because a count of 2 would also fit if the wrong
        // one had gone.
        for (int i = 0; i < 2; ++i)
            QVERIFY(queue->list()->model()->index(i, 0).data().toString() != QStringLiteral("Asha Rao"));
    }

    void refusalKeepsTheReviewOpen()
    {
        m_backend->on("GET", "/api/admin/clients/7/product/DEMAT/",
                      FakeBackend::json(200, obj(R"({"lead":{"name":"Asha Rao"},"product":{"name":"DEMAT","status":"PENDING"}})")));
        // A refusal with a reason in the body, which the user has to get to read.
        m_backend->on("POST", "/api/admin/clients/7/approve/",
                      FakeBackend::json(403, obj(R"({"error":"You do not have the approval right"})")));
        QVERIFY(m_fx.open(QSize(1200, 800), [](Navigator &n) { registerApprovalQueuesRoutes(n); }));
        // The product is passed in lower case here while the replies are registered under "DEMAT",
        // so the review has to find them through its own spelling.
        auto *review = m_fx.push<ClientReviewScreen>(approval_queues_routes::review,
                                                     {{"client_id", 7}, {"product", "demat"}, {"status", "PENDING"}});
        QVERIFY(review);
        QVERIFY(waitForText(review, "Asha Rao"));
        QVERIFY(!review->isActing());
        m_backend->hold("POST", "/api/admin/clients/7/approve/");
        // Starts as true, the opposite of what is expected, so the check for false shows that an
        // answer was really written.
        bool result = true;
        bool done = false;
        detach(keep(review->approve(), &result, &done));
        // While it is sent both buttons are disabled, each with its spinner in place of its text.
        QVERIFY(m_backend->waitForHeld("POST", "/api/admin/clients/7/approve/", 1));
        QVERIFY(review->isActing());
        QVERIFY(!review->approveButton()->isEnabled() && !review->rejectButton()->isEnabled());
        QVERIFY(review->approveButton()->text().isEmpty() && review->rejectButton()->text().isEmpty());
        m_backend->release("POST", "/api/admin/clients/7/approve/");
        QTRY_VERIFY(done);
        // The refusal arrives as a false answer and not as an exception that leaves done unset.
        QVERIFY(!result);
        QVERIFY(!review->isActing());
        QCOMPARE(review->approveButton()->text(), QStringLiteral("Approve"));
        // Still the same page: a refused decision must not close the review as an accepted one
        // does.
        QCOMPARE(m_fx.nav->currentPage(), static_cast<QWidget *>(review));
        // The text is made of a fixed beginning and the server's own reason, without the word
        // "Exception" that the raw error may carry.
        QVERIFY2(review->refusal().contains(QStringLiteral("You do not have the approval right")), qPrintable(review->refusal()));
        QVERIFY(review->refusal().startsWith(QStringLiteral("Failed to approve: ")));
        QVERIFY(!review->refusal().contains(QStringLiteral("Exception")));
        // Both buttons work again, so the decision can be repeated or changed.
        QVERIFY(review->approveButton()->isEnabled());
        QVERIFY(review->rejectButton()->isEnabled());
    }

    // A failed load of the record tells its reason with Retry, never "No data available" nor
    // an action bar; Retry asks again. A failed reload keeps the record under the not-current
    // notice, except a 404 (the record is gone), which shows the failure alone.
    void reviewFailedLoadTellsAndRetries_data()
    {
        // The first load and its Retry are the same in both rows; the status applies to the reload
        // after the record has been shown.
        QTest::addColumn<int>("reloadStatus");
        QTest::addColumn<bool>("keepsRecord");
        QTest::newRow("500 keeps the record") << 500 << true;
        QTest::newRow("404 ends it") << 404 << false;
    }
    void reviewFailedLoadTellsAndRetries()
    {
        QFETCH(int, reloadStatus);
        QFETCH(bool, keepsRecord);
        const QString path = QStringLiteral("/api/admin/clients/7/product/DEMAT/");
        // Kept in a variable because the same good answer is registered twice: for Retry after the
        // first failure and for the one after the reload.
        const auto record = FakeBackend::json(
            200,
            obj(R"({"lead":{"name":"Asha Rao"},"product":{"name":"DEMAT","status":"PENDING"}})"));
        // The body gives a reason, but the message on the screen is the general one for a failed
        // load; the server's words do not appear in it.
        m_backend->on("GET", path,
                      FakeBackend::json(500, obj(R"({"error":"Database unavailable"})")));
        QVERIFY(m_fx.open(QSize(1200, 800), [](Navigator &n) { registerApprovalQueuesRoutes(n); }));
        auto *review = m_fx.push<ClientReviewScreen>(
            approval_queues_routes::review,
            {{"client_id", 7}, {"product", "DEMAT"}, {"status", "PENDING"}});
        QVERIFY(review);
        QVERIFY(waitForText(review, "Failed to load details: Failed to load client detail"));
        QVERIFY(!showsText(review, "No data available"));
        auto *state = child<LoadedStateView>(review, "reviewState");
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Failed);
        // Direct children only, as in the queue test, and the pointer stays in use after the block
        // has been hidden.
        auto *error = state->findChild<QWidget *>("loadedStateError", Qt::FindDirectChildrenOnly);
        QVERIFY(error && error->isVisible());
        QCOMPARE(state->message(),
                 QStringLiteral("Failed to load details: Failed to load client detail"));
        // The screen's own answer and the widget are checked separately: without a record there is
        // nothing to decide on, so both must say no.
        QVERIFY(!review->hasActionBar());
        QVERIFY(!child<QWidget>(review, "reviewActionBar")->isVisibleTo(review));

        m_backend->on("GET", path, record);
        click(error, "errorRetryButton");
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        // The failed load and the Retry, no more: the screen does not repeat a failed request by
        // itself.
        QCOMPARE(m_backend->requests("GET", path).size(), 2);
        QVERIFY(waitForText(review, "Asha Rao"));
        QVERIFY(review->hasActionBar());

        m_backend->on("GET", path,
                      FakeBackend::json(reloadStatus, obj(R"({"error":"Not there"})")));
        // Called on the controller, so this reload runs while the record is on the screen.
        detach(review->controller()->fetchDetail());
        // The 404 row ends inside this branch: with the record gone there is no notice and nothing
        // to restore, so the steps after it do not apply.
        if (!keepsRecord) {
            QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Failed);
            QVERIFY(error->isVisible());
            // Polled, because the record's widgets may go a little after the phase has changed.
            QTRY_VERIFY(!showsText(review, "Asha Rao"));
            QVERIFY(!review->hasActionBar());
            return;
        }
        // A server error says nothing about the record itself, so what was read before stays and
        // the notice marks it as possibly out of date.
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Stale);
        auto *notice = state->findChild<QWidget *>("loadedStateStale", Qt::FindDirectChildrenOnly);
        QVERIFY(notice && notice->isVisible());
        QVERIFY(waitForText(review, "Asha Rao"));
        m_backend->on("GET", path, record);
        // The notice has its own button, apart from the one in the failure block; after a good
        // answer it disappears and the record is still there.
        click(notice, "loadedStateStaleRetry");
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QVERIFY(!notice->isVisible());
        QVERIFY(waitForText(review, "Asha Rao"));
    }

    // An empty record is the one answer that reads "No data available".
    void reviewOfAnEmptyRecordSaysNoData()
    {
        // A success with an empty object: the load itself went well, so this is Phase::Empty and
        // not Phase::Failed.
        m_backend->on("GET", "/api/admin/clients/7/product/DEMAT/",
                      FakeBackend::json(200, QJsonObject{}));
        QVERIFY(m_fx.open(QSize(1200, 800), [](Navigator &n) { registerApprovalQueuesRoutes(n); }));
        auto *review = m_fx.push<ClientReviewScreen>(
            approval_queues_routes::review,
            {{"client_id", 7}, {"product", "DEMAT"}, {"status", "PENDING"}});
        QVERIFY(review);
        QTRY_VERIFY(!review->isLoading());
        QVERIFY(waitForText(review, "No data available"));
        QCOMPARE(child<LoadedStateView>(review, "reviewState")->phase(),
                 LoadedStateView::Phase::Empty);
        // The route says PENDING, but without a record there is still nothing to approve or
        // reject.
        QVERIFY(!review->hasActionBar());
    }

    // The action bar is frosted: pinned over the bottom edge with the record running on under
    // it, it paints a blurred copy of that record under translucent white, rounded on top.
    void actionBarIsFrostedOverTheRecord()
    {
        // Framed as the wide portal pages are, with the floating "Ask AI".
        PortalPageShell::setFrameFactory(
            PortalPageShell::Frame::Lms, [](const PortalPageShell::Options &o, QWidget *parent) -> QWidget * {
                // Builds the dock frame with just the assistant button switched on. Its callback
                // does nothing, since the test looks at where the button stands and does not press
                // it.
                NavDockConfig config;
                config.assistantButton = true;
                config.onAskAi = [] {};
                return new NavDockFrame(config, o.builder(true), parent);
            });
        // The factory is static and would stay for later tests. A scope guard removes it even when
        // a check fails, because a failed QVERIFY returns from the function on the spot.
        auto restore = qScopeGuard([] { PortalPageShell::setFrameFactory(PortalPageShell::Frame::Lms, {}); });
        m_backend->on("GET", "/api/admin/clients/7/product/DEMAT/",
                      FakeBackend::json(200, obj(R"({"lead":{"name":"Asha Rao"},"product":{"name":"DEMAT","status":"PENDING"}})")));
        QVERIFY(m_fx.open(QSize(1200, 800), [](Navigator &n) { registerApprovalQueuesRoutes(n); }));
        auto *review = m_fx.push<ClientReviewScreen>(approval_queues_routes::review,
                                                     {{"client_id", 7}, {"product", "DEMAT"}, {"status", "PENDING"}});
        QVERIFY(review);
        QVERIFY(waitForText(review, "Asha Rao"));
        // The cast gives null if the action bar is some other kind of widget, and the next line
        // would then fail.
        auto *bar = qobject_cast<BackdropBlur *>(child<QWidget>(review, "reviewActionBar"));
        QVERIFY(bar && bar->isVisible());
        QWidget *content = bar->parentWidget();
        // Polled because the bar is placed by the layout, which may run after the text has
        // appeared.
        QTRY_COMPARE(bar->geometry().bottom(), content->rect().bottom());
        QCOMPARE(bar->width(), content->width());
        auto *scroll = content->findChild<QScrollArea *>();
        // Both rectangles are brought into the content's coordinates. The bar's top left corner
        // lies inside the scroll area, so the record runs on beneath it and does not stop above
        // it.
        QVERIFY(QRect(scroll->mapTo(content, QPoint(0, 0)), scroll->size())
                    .contains(bar->geometry().topLeft()));
        QVERIFY(bar->blurRadius() > 0);
        // Neither clear nor solid: with alpha 0 the tint would not show, with 255 it would cover
        // the blurred picture.
        QVERIFY(bar->tint().alpha() > 0 && bar->tint().alpha() < 255);
        // rgb() leaves the alpha out, so the translucent tint can be compared with plain white.
        QCOMPARE(bar->tint().rgb(), QColor(Qt::white).rgb());
        // The backdrop is taken some time after the bar is shown, so it is waited for.
        QTRY_VERIFY(!bar->backdrop().isNull());
        // The picture is the page under the bar (an even tone there), not the bar's own buttons.
        const QImage picture = bar->backdrop();
        const QPoint middle(picture.width() / 2, picture.height() / 2);
        // Grabbed with the bar hidden, so that the image holds what lies beneath it. On an even
        // tone blurring changes nothing, and the two middle pixels have to be equal.
        bar->hide();
        const QImage under = content->grab(bar->geometry()).toImage();
        bar->show();
        QCOMPARE(QColor(picture.pixel(middle)), QColor(under.pixel(middle)));
        QVERIFY(QColor(under.pixel(middle)) != QColor(0x00, 0xB8, 0x53));
        // The shell's floating "Ask AI" keeps its strip below the page: clear of the bar and
        // of Approve, and where it was once the bar goes.
        auto *ask = review->findChild<QWidget *>(QStringLiteral("assistantButton"));
        QVERIFY(ask && ask->isVisible());
        // The bar, the button and "Ask AI" have different parents; their places can be compared
        // only once they are in the review's coordinates.
        const auto inReview = [review](QWidget *w) {
            return QRect(w->mapTo(review, QPoint(0, 0)), w->size());
        };
        QTRY_VERIFY(inReview(ask).top() > inReview(bar).bottom());
        QVERIFY(!inReview(ask).intersects(inReview(review->approveButton())));
        // Noted while the bar is showing. After it is hidden and the layout has had its turn, the
        // button must not have moved into the space.
        const QRect placed = inReview(ask);
        bar->hide();
        QCoreApplication::processEvents();
        QCOMPARE(inReview(ask), placed);
    }

    void rejectAsksFirst()
    {
        m_backend->on("GET", "/api/admin/clients/7/product/DEMAT/",
                      FakeBackend::json(200, obj(R"({"lead":{"name":"Asha Rao"},"product":{"name":"DEMAT","status":"PENDING"}})")));
        m_backend->on("POST", "/api/admin/clients/7/reject/", FakeBackend::json(200, QJsonObject{}));
        QVERIFY(m_fx.open(QSize(1200, 800), [](Navigator &n) { registerApprovalQueuesRoutes(n); }));
        // A page beneath the review, so that closing it after the rejection can be seen as a
        // change of route.
        m_fx.addBlankRoute("/below");
        m_fx.nav->push("/below");
        // SUBMITTED counts as undecided just as PENDING does, so the bar is there.
        auto *review = m_fx.push<ClientReviewScreen>(approval_queues_routes::review,
                                                     {{"client_id", 7}, {"product", "DEMAT"}, {"status", "SUBMITTED"}});
        QVERIFY(review && review->hasActionBar());
        // First round: the dialog is cancelled. The call is detached because it goes on until the
        // dialog has been answered.
        detach(review->reject());
        QDialog *dialog = waitForDialog("confirmDialog");
        QVERIFY(dialog);
        QVERIFY(showsText(dialog, "Reject Review"));
        click(dialog, "confirmCancel");
        // Time for a wrongly sent request to arrive; a count taken at once could miss it.
        QTest::qWait(50);
        QCOMPARE(m_backend->requests("POST", "/api/admin/clients/7/reject/").size(), 0);
        // Second round: after a cancel the question is asked anew, and this time the OK sends the
        // one request.
        detach(review->reject());
        dialog = waitForDialog("confirmDialog");
        QVERIFY(dialog);
        click(dialog, "confirmOk");
        QTRY_COMPARE(m_backend->requests("POST", "/api/admin/clients/7/reject/").size(), 1);
        QCOMPARE(m_backend->requests("POST", "/api/admin/clients/7/reject/").first().json(),
                 QJsonValue(QJsonObject{{"product", "DEMAT"}}));
        QTRY_COMPARE(m_fx.nav->currentRoute(), QStringLiteral("/below"));
    }

    void decidedOrLowerCaseItemsHaveNoActionBar_data()
    {
        // The status passed with the route decides, and its case matters: "pending" is not taken
        // for "PENDING". The record's own status is APPROVED in all three rows.
        QTest::addColumn<QString>("status");
        QTest::newRow("APPROVED") << "APPROVED";
        QTest::newRow("REJECTED") << "REJECTED";
        QTest::newRow("lower-case pending") << "pending";
    }
    void decidedOrLowerCaseItemsHaveNoActionBar()
    {
        QFETCH(QString, status);
        m_backend->on("GET", "/api/admin/clients/7/product/DEMAT/",
                      FakeBackend::json(200, obj(R"({"lead":{"name":"Asha Rao"},"product":{"name":"DEMAT","status":"APPROVED"}})")));
        QVERIFY(m_fx.open(QSize(1200, 800), [](Navigator &n) { registerApprovalQueuesRoutes(n); }));
        auto *review = m_fx.push<ClientReviewScreen>(approval_queues_routes::review,
                                                     {{"client_id", 7}, {"product", "DEMAT"}, {"status", status}});
        QVERIFY(review);
        // The record has to be on the screen first. While it is still loading there is no bar
        // either, and the checks below would prove nothing.
        QVERIFY(waitForText(review, "Asha Rao"));
        QVERIFY(!review->hasActionBar());
        QVERIFY(!child<QWidget>(review, "reviewActionBar")->isVisibleTo(review));
    }

    // A document opens inside the application: "X.PDF?x=1" in the PDF view, a picture in the
    // image view, each downloaded from the backend with the bearer.
    void documentsOpenInTheApp()
    {
        m_backend->on("GET", "/api/admin/clients/7/product/DEMAT/",
                      FakeBackend::json(200, obj(R"({"lead":{"name":"Asha Rao"},"product":{"name":"DEMAT","status":"PENDING"},
                          "core_documents":[{"field_name":"pan_card","file_url":"/media/X.PDF?x=1"},{"field_name":"photo","file_url":"/media/p.png"}]})")));
        // A real picture made in memory, so the image view has something it can decode without a
        // file from disk.
        QImage png(4, 4, QImage::Format_RGB32);
        png.fill(Qt::red);
        QByteArray pngBytes;
        QBuffer buffer(&pngBytes);
        buffer.open(QIODevice::WriteOnly);
        png.save(&buffer, "PNG");
        // Registered without the query, which is checked on the recorded request below.
        m_backend->on("GET", "/media/X.PDF", FakeBackend::bytes(200, "%PDF-1.4 not really", "application/pdf"));
        m_backend->on("GET", "/media/p.png", FakeBackend::bytes(200, pngBytes, "image/png"));
        QVERIFY(m_fx.open(QSize(1200, 800), [](Navigator &n) { registerApprovalQueuesRoutes(n); }));
        auto *review = m_fx.push<ClientReviewScreen>(approval_queues_routes::review,
                                                     {{"client_id", 7}, {"product", "DEMAT"}, {"status", "PENDING"}});
        QVERIFY(waitForText(review, "Asha Rao"));
        // The ending decides, whatever its case and without the query behind it; an address with
        // no ending counts as a picture.
        QCOMPARE(document_view::kindOf("http://x/X.PDF?x=1"), QStringLiteral("pdf"));
        QCOMPARE(document_view::kindOf("http://x/scan"), QStringLiteral("image"));
        click(review, "doc_pan_card");
        QDialog *dialog = waitForDialog("documentView");
        QVERIFY(dialog);
        // The body only starts like a PDF, so this checks which view was chosen and not whether
        // pages can be drawn.
        QVERIFY(dialog->findChild<QWidget *>("documentPdf"));
        QVERIFY(m_backend->waitForRequests("GET", "/media/X.PDF", 1));
        QCOMPARE(m_backend->requests("GET", "/media/X.PDF").first().query.toString(), QStringLiteral("x=1"));
        // Documents are behind the sign-in, so the download has to carry the session's token as
        // other requests do.
        QVERIFY(m_backend->requests("GET", "/media/X.PDF").first().header("Authorization").startsWith("Bearer "));
        click(dialog, "documentClose");
        QTRY_VERIFY(!m_fx.nav->canPop() || m_fx.nav->currentPage() == review);
        // Here the wait is used the other way round: no dialog within 50 ms means it is gone.
        // Otherwise the next waitForDialog could pick up the closing PDF view in place of the
        // picture.
        QTRY_VERIFY(!waitForDialog("documentView", 50));
        click(review, "doc_photo");
        dialog = waitForDialog("documentView");
        QVERIFY(dialog);
        QVERIFY(!dialog->findChild<QWidget *>("documentPdf"));
        QTRY_VERIFY(dialog->findChild<QWidget *>("documentImage")->isVisible());
    }

    // A form's upload field opens its file from "View File" in a view with no close button,
    // dismissed by a tap beside it.
    void viewFileIsDismissedOutside()
    {
        // The field has just a file name as its value. Its address is found through the id: field
        // 5 in the group belongs to the document with field_id 5.
        m_backend->on("GET", "/api/admin/clients/7/product/DEMAT/",
                      FakeBackend::json(200, obj(R"({"lead":{"name":"Asha Rao"},"product":{"name":"DEMAT","status":"PENDING"},
                          "groups":{"KYC":[{"id":5,"name":"PAN","type":"file","value":"pan.pdf"}]},
                          "documents":[{"field_id":5,"field_name":"pan","file_url":"/media/pan.pdf"}]})")));
        m_backend->on("GET", "/media/pan.pdf", FakeBackend::bytes(200, "%PDF-1.4 not really", "application/pdf"));
        QVERIFY(m_fx.open(QSize(1200, 800), [](Navigator &n) { registerApprovalQueuesRoutes(n); }));
        auto *review = m_fx.push<ClientReviewScreen>(approval_queues_routes::review,
                                                     {{"client_id", 7}, {"product", "DEMAT"}, {"status", "PENDING"}});
        QVERIFY(waitForText(review, "View File"));
        QPushButton *link = nullptr;
        // The button has no name used here, so it is found by its text; hidden ones are passed
        // over because a click on them would do nothing.
        for (QPushButton *b : review->findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("View File") && b->isVisible())
                link = b;
        QVERIFY(link);
        QTest::mouseClick(link, Qt::LeftButton);
        QDialog *dialog = waitForDialog("documentView");
        QVERIFY(dialog);
        QVERIFY(dialog->findChild<QWidget *>("documentPdf"));
        // The difference from the view opened by a document card, which has the close button that
        // the test above clicks.
        QVERIFY(!dialog->findChild<QWidget *>("documentClose"));
        DialogBackdrop *backdrop = DialogBackdrop::of(dialog);
        QVERIFY(backdrop);
        // Makes sure that the point really lies beside the dialog before it is clicked; inside it,
        // the click would not mean a dismissal.
        QVERIFY(!backdrop->dialogGeometry().contains(QPoint(5, 5)));
        QTest::mouseClick(backdrop, Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_VERIFY(!waitForDialog("documentView", 50));
    }

    // Over 900 the person and product stand in a column 350 wide beside the rest; a window of
    // exactly 900 has the single column.
    void reviewLayoutByWidth_data()
    {
        // The two widths next to the limit, so that a change from "over 900" to "900 and over"
        // would be noticed.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        QTest::newRow("901") << 901 << true;
        QTest::newRow("900") << 900 << false;
    }
    void reviewLayoutByWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, wide);
        m_backend->on("GET", "/api/admin/clients/7/product/DEMAT/",
                      FakeBackend::json(200, obj(R"({"lead":{"name":"Asha Rao"},"product":{"name":"DEMAT","status":"PENDING"},
                          "groups":{"Bank":[{"id":1,"name":"ifsc","value":"HDFC0001"}]}})")));
        QVERIFY(m_fx.open(QSize(width, 800), [](Navigator &n) { registerApprovalQueuesRoutes(n); }));
        auto *review = m_fx.push<ClientReviewScreen>(approval_queues_routes::review,
                                                     {{"client_id", 7}, {"product", "DEMAT"}, {"status", "PENDING"}});
        QVERIFY(waitForText(review, "Asha Rao"));
        QCOMPARE(review->isWide(), wide);
        QWidget *name = nullptr;
        // The search is repeated until a visible name is found, and the assignment inside the
        // check keeps the widget for the steps below. Hidden widgets with the same name are
        // skipped.
        QTRY_VERIFY((name = [&]() -> QWidget * {
            for (QWidget *w : review->findChildren<QWidget *>("reviewName"))
                if (w->isVisible())
                    return w;
            return nullptr;
        }()));
        QWidget *column = nullptr;
        // Climbs from the name through its parents. Meeting the left column on the way shows that
        // the name really stands in it, not merely that such a column exists.
        for (QWidget *w = name; w && !column; w = w->parentWidget())
            if (w->objectName() == QLatin1String("reviewLeftColumn"))
                column = w;
        QCOMPARE(column != nullptr, wide);
        if (column)
            QCOMPARE(column->width(), 350);
        // The form values are shown in both layouts; only their place differs.
        QVERIFY(showsText(review, "HDFC0001"));
    }

    void oneReviewControllerPerClientAndProduct()
    {
        // The tag is what identifies a review, and the product's case does not count in it. Three
        // spellings of demat lead to one controller.
        QCOMPARE(ClientReviewController::tagOf(7, "demat"), ClientReviewController::tagOf(7, "DEMAT"));
        ClientReviewController a(7, "demat");
        // Constructing the controller is enough for find to return it, so opening the same client
        // and product again can reach the one that is there.
        QCOMPARE(ClientReviewController::find(ClientReviewController::tagOf(7, "Demat")), &a);
        QCOMPARE(a.product(), QStringLiteral("DEMAT"));
    }

    void documentsByName()
    {
        const QJsonObject d = QJsonDocument::fromJson(QByteArray(
            "{'documents':[{'field_id':1,'field_name':'pan_card','file_url':'http:/" "/x/a.png'},"
            "{'field_id':2,'field_name':'cheque','file_url':''}],"
            "'core_documents':[{'field_name':'pan_card','file_url':'http:/" "/x/X.PDF?x=1'}]}").replace('\'', '"')).object();
        const auto docs = ClientReviewScreen::docsByName(d);
        // One entry out of three: cheque has an empty address and is left out, and the two
        // pan_card entries share a name. The one from core_documents wins.
        QCOMPARE(docs.size(), 1);
        QCOMPARE(docs.first().second, QStringLiteral("http://x/X.PDF?x=1"));
        // Goes by the same order as the queue's rule, an associate_id of 0 before is_ba, but the
        // screen spells the type in capitals with an underscore where the queue has
        // "associate-client".
        QCOMPARE(ClientReviewScreen::resolveType(obj(R"({"associate_id":0,"is_ba":true})")), QStringLiteral("ASSOCIATE_CLIENT"));
    }
};

NORVANE_TEST(TstApprovalQueues)
#include "tst_approval_queues.moc"
