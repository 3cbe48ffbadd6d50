/*
 * Drives the support desk's pages against a fake backend whose answers are scripted by method and
 * path. A test sets the answers, shows a page on its own or opens it through a Navigator, acts on
 * it through its methods or its named child widgets, and then checks both what is on show and
 * which requests were sent. Answers have to be in place before the page asks for them. The timings
 * and the animation scale are static and outlive a page, so init() and cleanup() bracket each test
 * with known values. Waiting checks cover results that arrive later; a short fixed wait is used
 * where nothing should happen.
 */
#include "support/fake_backend.h"
#include "support/fake_file_selector.h"
#include "support/fake_platform.h"
#include "support/norvane_test.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "core/widgets/leave_guard.h"
#include "core/app_error.h"
#include "core/async.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/snack_bar.h"
#include "features/assistant/assistant_routes.h"
#include "features/assistant/support/new_ticket_screen.h"
#include "features/assistant/support/support_look.h"
#include "features/assistant/support/support_motion.h"
#include "features/assistant/support/support_screen.h"
#include "features/assistant/support/support_widgets.h"
#include "features/assistant/support/ticket_thread_screen.h"
#include "features/assistant/widgets/assistant_pieces.h"
#include <QAbstractButton>
#include <QApplication>
#include <QVariantAnimation>
#include <QWheelEvent>

#include "core/net/net.h"
#include "core/widgets/loaded_state.h"
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGraphicsEffect>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>
#include <atomic>

using norvane::test::await;

namespace {

// Builds the smallest ticket answer the tests need: open, with a code made from the id (3 gives
// "T-3") and no messages unless given. Tests insert further fields such as priority or
// unread_count on top, so a field left out here also exercises the page's defaults.
QJsonObject ticket(int id, const QString &subject, const QJsonArray &messages = {})
{
    return {{"id", id},         {"code", QString("T-%1").arg(id)}, {"subject", subject},
            {"status", "open"}, {"status_display", "Open"},        {"messages", messages}};
}

// Finds the cards built so far, in the order they were added, which the tests rely on when they
// pick a card by index. Tickets without a card yet are not among them.
QList<QWidget *> cards(const QWidget &screen)
{
    return screen.findChildren<QWidget *>("ticketCard");
}

// The flag switches both the author's name and is_support_reply, so a message is wholly from the
// requester or wholly from support. It is not new and has no files until a test inserts those
// fields.
QJsonObject message(int id, const QString &body, bool support = false)
{
    return {{"id", id},
            {"author_name", support ? "IT" : "Asha"},
            {"is_support_reply", support},
            {"body", body}};
}

// The three counts differ, so a number under the wrong heading would be noticed. "other" stands
// second, which lets a test tell a preference for it from simply taking the first category. There
// are no priorities and can_manage is false; tests about staff or the priority pill add what they
// need to a copy.
const QJsonObject kMeta{
    {"can_manage", false},
    {"categories", QJsonArray{QJsonObject{{"value", "app"}, {"label", "App problem"}},
                              QJsonObject{{"value", "other"}, {"label", "Other"}}}},
    {"counts", QJsonObject{{"open", 2}, {"in_progress", 1}, {"resolved", 4}}},
    {"ai_enabled", true}};

// Opens ticket id's thread over a home page, as the desk does, and waits for its answer; null
// when it does not come.
TicketThreadScreen *openThread(norvane::test::WindowFixture &fx, qint64 id)
{
    if (!fx.open(
            QSize(900, 700),
            [](Navigator &n) {
                // The thread needs a page beneath it, or going back would have nowhere to land.
                n.registerRoute("/home", [](const QVariantMap &) { return new QWidget; });
                registerAssistantRoutes(n);
            },
            "/home"))
        return nullptr;
    // The push is not awaited, because the caller works with the page while it is still open. The
    // meta travels along as a typed value in the route's arguments.
    detach(fx.nav->push(assistant_routes::ticket(),
                        {{"id", id}, {"meta", QVariant::fromValue(SupportMeta::fromJson(kMeta))}}));
    auto *screen = fx.waitForPage<TicketThreadScreen>();
    // Waiting for the ticket and not just the page lets callers read the messages straight away. A
    // time-out gives null, which callers check before use.
    return screen && norvane::test::waitUntil([screen] { return screen->ticket().has_value(); }) ? screen : nullptr;
}

} // namespace

// The support desk: records, the list and its poll, a new ticket and the ticket thread.
class TstSupport : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;

private slots:
    // Qt Test runs this before each test function, so no recorded request or scripted answer
    // carries over from an earlier test. Tests that need another meta answer set the same path
    // again.
    void init()
    {
        m_backend = norvane::test::signedInBackend();
        m_backend->on("GET", "/api/support/meta/", FakeBackend::json(200, kMeta));
        // With a scale of 0 the tests need not sit through animations. Those that look at the
        // motion itself set it to 1 first.
        support_motion::setDurationScale(0);
    }
    // Runs after each test function, also when a check failed and the test returned early. The
    // poll interval, thread timings and motion scale are static, so without this a test's 60000 ms
    // would still hold in the next one.
    void cleanup()
    {
        SnackBar::hideAll();
        m_backend.reset();
        SupportScreen::setPollMs(0);
        TicketThreadScreen::setTimings(0, 0);
        support_motion::setDurationScale(1);
    }

    // Works without any page: first how records read odd or missing fields, then how the service
    // turns answers into messages or exceptions.
    void recordsAndFailures()
    {
        // Each field has the wrong shape on purpose. A null priority falls back to "normal", the
        // string "true" does not count as a boolean, the number 42 becomes the text "42", and an
        // empty date gives no date at all.
        const SupportTicket t = SupportTicket::fromJson({{"priority", QJsonValue()},
                                                         {"is_overdue", "true"},
                                                         {"app_build", 42},
                                                         {"created_at", ""}});
        QCOMPARE(t.priority, QString("normal"));
        QVERIFY(!t.isOverdue);
        QCOMPARE(t.appBuild, QString("42"));
        QVERIFY(!t.createdAt);
        // Missing limits fall back to 10 files of 25 MB, and an empty reaction list is treated
        // like a missing one, so the picker still has ten to offer.
        const SupportMeta m = SupportMeta::fromJson({{"reactions", QJsonArray{}}});
        QCOMPARE(m.maxFiles, 10);
        QCOMPARE(m.maxFileMb, 25);
        QCOMPARE(m.reactionSet().size(), 10);
        // The unit is chosen from the byte count and the number rounded afterwards. 1535 / 1024 is
        // 1.499 and gives "1 KB", 1536 / 1024 is 1.5 and gives "2 KB". 1048575 is one byte short
        // of a megabyte, so it stays in KB and rounds up to "1024 KB". Megabytes keep one decimal:
        // 5500000 / 1048576 is 5.245, shown as "5.2 MB".
        const QList<std::pair<qint64, QString>> sizes{
            {0, "0 B"},     {1023, "1023 B"},     {1024, "1 KB"},      {1535, "1 KB"},
            {1536, "2 KB"}, {1048575, "1024 KB"}, {1048576, "1.0 MB"}, {5500000, "5.2 MB"}};
        for (const auto &[size, text] : sizes)
            QCOMPARE(SupportAttachment::fromJson({{"size", size}}).prettySize(), text);
        // A triage counts as an answer from a confidence of 55 upwards, so 54 just misses. Blank
        // self-help text is no answer at any confidence.
        QVERIFY(
            SupportTriage::fromJson({{"self_help", "Restart"}, {"confidence", 55}}).hasAnswer());
        QVERIFY(
            !SupportTriage::fromJson({{"self_help", "Restart"}, {"confidence", 54}}).hasAnswer());
        QVERIFY(!SupportTriage::fromJson({{"self_help", "  "}, {"confidence", 99}}).hasAnswer());
        // The server's own "detail" wins when there is one. A body that is not JSON, or an empty
        // detail, falls back to the action's name with the status code, so the user never sees raw
        // HTML.
        QCOMPARE(SupportService::failText(502, "<html>bad</html>", "Sending"),
                 QString("Sending failed (502)"));
        QCOMPARE(SupportService::failText(400, R"({"detail": ""})", "Loading support info"),
                 QString("Loading support info failed (400)"));
        QCOMPARE(SupportService::failText(400, R"({"detail": "No"})", "Saving"), QString("No"));

        // The body is a perfectly good ticket, so the status 201 alone must make the call fail.
        // With no detail in the body, the message is the fallback with the code in it.
        m_backend->on("POST", "/api/support/tickets/7/rate/",
                      FakeBackend::json(201, ticket(7, "x")));
        try {
            await(SupportService::rate(7, 3, ""));
            QFAIL("only 200 counts");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), QString("Saving failed (201)"));
        }
        m_backend->on("GET", "/api/support/tickets/7/", FakeBackend::json(200, ticket(7, "x")));
        // The second argument asks for a peek, sent as peek=1. The thread tests below depend on
        // this to tell a quiet read from one that marks the ticket read.
        await(SupportService::detail(7, true));
        QCOMPARE(m_backend->requests("GET", "/api/support/tickets/7/").last().query.toString(),
                 QString("peek=1"));
        m_backend->on("POST", "/api/support/tickets/7/ai/summary/",
                      FakeBackend::json(200, QJsonObject{}));
        // An answer without a text is an empty string and not an error; askAi() relies on that to
        // leave a draft alone or drop the summary.
        QCOMPARE(await(SupportService::ticketAi(7, "summary")), QString());
    }

    // Follows one list through a good load, a failed poll and a recovering poll, then checks the
    // query a search sends.
    void listQueryAndPollRecovery()
    {
        // The answers are handed out one per request in this order, so an extra list read anywhere
        // would shift them and fail the checks that follow.
        m_backend->onSequence(
            "GET", "/api/support/tickets/",
            {FakeBackend::json(200, QJsonObject{{"results", QJsonArray{ticket(1, "Printer")}}}),
             FakeBackend::json(500, QJsonObject{{"detail", "Server busy"}}),
             FakeBackend::json(200, QJsonObject{{"results", QJsonArray{ticket(1, "Printer"),
                                                                       ticket(2, "VPN")}}})});
        // A minute is far longer than the test, so the polls are the ones it calls itself and no
        // timer uses up a scripted answer.
        SupportScreen::setPollMs(60000);
        SupportScreen screen("hrms");
        screen.show();
        QTRY_COMPARE(screen.tickets().size(), 1);
        // A fresh list asks for unresolved tickets; this is the default that hasFilters() is
        // measured against in a later test.
        QCOMPARE(m_backend->requests("GET", "/api/support/tickets/").first().query.toString(),
                 QString("status=unresolved"));
        // The counts come from the meta, a request of its own that may finish after the list, so
        // the first number is waited for. The others are filled from the same answer and need no
        // second wait.
        QTRY_COMPARE(
            screen.findChild<QWidget *>("hero_open")->findChild<QLabel *>("heroNumber")->text(),
            QString("2"));
        QCOMPARE(
            screen.findChild<QWidget *>("hero_resolved")->findChild<QLabel *>("heroNumber")->text(),
            QString("4"));
        // A failed poll keeps the tickets shown and says why.
        await(screen.poll());
        QCOMPARE(screen.tickets().size(), 1);
        QCOMPARE(cards(screen).size(), 1);
        QCOMPARE(screen.errorText(), QString("Server busy"));
        QVERIFY(screen.findChild<QLabel *>("supportError")->isVisible());
        // The next one recovers and clears the error.
        await(screen.poll());
        QCOMPARE(screen.tickets().size(), 2);
        QVERIFY(screen.errorText().isEmpty());
        QVERIFY(!screen.findChild<QLabel *>("supportError")->isVisible());

        // The blanks around the word are trimmed before it is sent. This fourth read comes after
        // the three scripted answers, so only its query is looked at.
        screen.setSearch("  printer ");
        await(screen.load());
        QCOMPARE(
            m_backend->requests("GET", "/api/support/tickets/").last().query.queryItemValue("q"),
            QString("printer"));
    }

    // Counts that fail to load read as a dash under the failure with Retry, never as 0; Retry
    // brings them.
    void failedCountsAreNoZeros()
    {
        // Replaces the good meta answer from init() and has to come before the page is shown,
        // since the page reads its counts on its own.
        m_backend->on("GET", "/api/support/meta/",
                      FakeBackend::json(500, QJsonObject{{"detail", "Counts are down"}}));
        m_backend->on(
            "GET", "/api/support/tickets/",
            FakeBackend::json(200, QJsonObject{{"results", QJsonArray{ticket(1, "Printer")}}}));
        SupportScreen::setPollMs(60000);
        SupportScreen screen("hrms");
        screen.resize(900, 700);
        screen.show();
        QTRY_COMPARE(screen.tickets().size(), 1);
        auto *failure = screen.findChild<QWidget *>("supportCountsFailure");
        QVERIFY(failure);
        QTRY_VERIFY(failure->isVisible());
        QVERIFY(norvane::test::showsText(failure, "Counts are down"));
        // None of the three may show 0, which would read as a real count of no tickets.
        for (const char *name : {"hero_open", "hero_in_progress", "hero_resolved"})
            QCOMPARE(screen.findChild<QWidget *>(name)->findChild<QLabel *>("heroNumber")->text(),
                     QString("–"));

        // The answer is changed before Retry is pressed; pressing first could fetch the failure a
        // second time.
        m_backend->on("GET", "/api/support/meta/", FakeBackend::json(200, kMeta));
        norvane::test::click(failure, "errorRetryButton");
        QTRY_COMPARE(
            screen.findChild<QWidget *>("hero_open")->findChild<QLabel *>("heroNumber")->text(),
            QString("2"));
        QVERIFY(!failure->isVisible());
    }

    // The queue as the list answer says, its filters and the two empty panels.
    void queueFiltersAndEmptyPanels()
    {
        // The full meta is only prepared here. The page first gets a 500, so what it shows at the
        // start can come from the list answer alone.
        QJsonObject meta = kMeta;
        meta.insert("priorities",
                    QJsonArray{QJsonObject{{"value", "urgent"}, {"label", "Urgent"}}});
        meta.insert("can_manage", true);
        m_backend->on("GET", "/api/support/meta/", FakeBackend::json(500, QJsonObject{}));
        m_backend->on(
            "GET", "/api/support/tickets/",
            FakeBackend::json(200, QJsonObject{{"can_manage", true}, {"results", QJsonArray{}}}));
        SupportScreen::setPollMs(60000);
        SupportScreen screen("crm");
        screen.resize(900, 700);
        screen.show();
        QVERIFY(m_backend->waitForRequests("GET", "/api/support/tickets/", 1));
        // A failed meta still loads the list; the list's manage flag makes it the queue.
        QTRY_COMPARE(screen.title(), QString("Support Queue"));
        QVERIFY(screen.findChild<QWidget *>("mineOnly"));
        // The priorities are part of the meta that failed, so there is nothing to build this pill
        // from yet.
        QVERIFY(!screen.findChild<QWidget *>("priorityMenu"));
        auto *empty = screen.findChild<SupportEmptyState *>("supportEmptyState");
        QCOMPARE(empty->title(), QString("No tickets yet 🎉"));
        QVERIFY(!empty->action());

        // Typing without Enter loads nothing but counts as a filter.
        const auto sent = m_backend->requests("GET", "/api/support/tickets/").size();
        QTest::keyClicks(screen.findChild<QLineEdit *>("supportSearch"), "vpn");
        // A request that should not be sent cannot be waited for. The pause gives a wrong one time
        // to reach the backend before the count is compared.
        QTest::qWait(50);
        QCOMPARE(m_backend->requests("GET", "/api/support/tickets/").size(), sent);
        QVERIFY(screen.findChild<QWidget *>("clearFilters"));
        QCOMPARE(empty->title(), QString("Nothing matches these filters"));
        QVERIFY(empty->action());

        // Category, priority and mine go as the query; Clear resets them all.
        m_backend->on("GET", "/api/support/meta/", FakeBackend::json(200, meta));
        // A poll reads the meta as well as the list, so the priority pill appears after it. It
        // also adds one list request, which the next counts include.
        await(screen.poll());
        QTRY_VERIFY(screen.findChild<QWidget *>("priorityMenu"));
        screen.setCategoryFilter("app");
        screen.setPriorityFilter("urgent");
        screen.setMineOnly(true);
        // One read from the poll and one from each of the three setters make four more. If one had
        // been sent before, the backend now has five.
        QVERIFY(m_backend->waitForRequests("GET", "/api/support/tickets/", int(sent) + 4));
        // The three loads may reach the server in any order; the last one sent carries all.
        bool all = false;
        // The typed but never entered "vpn" has to go along with the filters, so a single request
        // must carry all four values.
        for (const RecordedRequest &r : m_backend->requests("GET", "/api/support/tickets/"))
            all = all ||
                  (r.query.queryItemValue("category") == "app" &&
                   r.query.queryItemValue("priority") == "urgent" &&
                   r.query.queryItemValue("mine") == "1" && r.query.queryItemValue("q") == "vpn");
        QVERIFY(all);
        empty->action()->click();
        QVERIFY(m_backend->waitForRequests("GET", "/api/support/tickets/", int(sent) + 5));
        // Clear also empties the search box: the query is back to the default status and has no q.
        // The fifth extra read is the one Clear itself starts.
        QCOMPARE(m_backend->requests("GET", "/api/support/tickets/").last().query.toString(),
                 QString("status=unresolved"));
        QVERIFY(!screen.hasFilters());
        QTRY_COMPARE(empty->title(), QString("No tickets yet 🎉"));
        // "All" is a filter too.
        screen.setStatusFilter("");
        // An empty status means all tickets. It differs from the default "unresolved", so it
        // counts as a filter, and the item is left out of the query instead of being sent empty.
        QVERIFY(screen.hasFilters());
        QVERIFY(m_backend->waitForRequests("GET", "/api/support/tickets/", int(sent) + 6));
        QVERIFY(!m_backend->requests("GET", "/api/support/tickets/")
                     .last()
                     .query.hasQueryItem("status"));
    }

    // A choice in a filter pill's menu builds the pills again, the pill that opened the menu
    // among them: the menu and its pill outlive the choice that is still being handled.
    void pillMenuChoiceRebuildsThePills()
    {
        // The pill exists only for a meta with priorities, and the choice of "urgent" needs an
        // entry to click, so both are added to the copy.
        QJsonObject meta = kMeta;
        meta.insert("priorities",
                    QJsonArray{QJsonObject{{"value", "urgent"}, {"label", "Urgent"}}});
        meta.insert("can_manage", true);
        m_backend->on("GET", "/api/support/meta/", FakeBackend::json(200, meta));
        m_backend->on(
            "GET", "/api/support/tickets/",
            FakeBackend::json(200, QJsonObject{{"can_manage", true}, {"results", QJsonArray{}}}));
        SupportScreen::setPollMs(60000);
        SupportScreen screen("crm");
        screen.resize(900, 700);
        screen.show();
        // The pills are built before the page shows them.
        QTRY_VERIFY(screen.findChild<QWidget *>("priorityMenu") &&
                    screen.findChild<QWidget *>("priorityMenu")->isVisible());
        // A guarded pointer turns null when the pill is deleted. That makes the deletion something
        // the test can wait for, where a plain pointer would be left dangling.
        QPointer<QWidget> pill = screen.findChild<QWidget *>("priorityMenu");
        bool picked = false;
        // The menu runs its own loop: it is looked for until it is open, however long that takes.
        QTimer look;
        look.setInterval(20);
        // The lambda refers to locals of this function. They are still alive when it runs, because
        // the click below does not return until the menu has closed.
        connect(&look, &QTimer::timeout, &screen, [&picked, &look] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            // Stopped before the click, so a further tick cannot find the menu still open and pick
            // a second time.
            look.stop();
            for (QAction *a : menu->actions())
                if (a->text() == QLatin1String("Urgent")) {
                    // Clicks the entry where it is drawn instead of triggering the action, so the
                    // menu goes through its own mouse handling and closing, which is the moment
                    // the pill must survive.
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                    picked = true;
                }
        });
        look.start();
        // Blocks in the menu's loop until a choice closes it, so the timer has to be running
        // already.
        norvane::test::click(pill);
        // Also covers the case where no menu opened and the timer never stopped itself.
        look.stop();
        QVERIFY(picked);
        QCOMPARE(screen.priorityFilter(), QString("urgent"));
        // The old pill may go only after the choice has been handled, so its end is waited for.
        // Exactly one pill must be left then: neither a leftover beside the new one nor none at
        // all.
        QTRY_VERIFY(!pill);
        QCOMPARE(screen.findChildren<QWidget *>("priorityMenu").size(), 1);
    }

    // Cards: unread and urgent-overdue ones glow; an overdue normal flag does not; long lists
    // are built as they scroll.
    void cardsGlowAndBuildAsTheyScroll()
    {
        // The first three rows are the special cases: urgent and overdue, overdue only, and
        // unread. Ids 4 to 75 are plain tickets that bring the total to 75, enough for more than
        // two batches of cards.
        QJsonArray rows;
        QJsonObject urgent = ticket(1, "Down");
        urgent.insert("priority", "urgent");
        urgent.insert("is_overdue", true);
        rows.append(urgent);
        QJsonObject late = ticket(2, "Slow");
        late.insert("is_overdue", true);
        late.insert("priority_display", "Normal");
        rows.append(late);
        QJsonObject unread = ticket(3, "Reply");
        unread.insert("unread_count", 12);
        rows.append(unread);
        for (int i = 4; i <= 75; ++i)
            rows.append(ticket(i, QString("T%1").arg(i)));
        m_backend->on("GET", "/api/support/tickets/",
                      FakeBackend::json(200, QJsonObject{{"results", rows}}));
        SupportScreen::setPollMs(60000);
        SupportScreen screen("crm");
        screen.resize(800, 700);
        screen.show();
        QTRY_COMPARE(screen.tickets().size(), 75);
        // All 75 tickets are held but only the first 30 have cards; the rest wait for scrolling.
        QCOMPARE(screen.builtCards(), 30);
        const auto shown = cards(screen);
        QCOMPARE(shown.size(), 30);
        // Looks at the card's direct children only, so a pulse belonging to something deeper
        // inside it does not pass for the card's own glow.
        const auto pulseOf = [](QWidget *card) {
            return card->findChild<Pulse *>(QString(), Qt::FindDirectChildrenOnly);
        };
        // Urgent and overdue gives the red glow and a pulsing flag. Being overdue alone, as on the
        // second card, only changes the flag's text.
        QVERIFY(pulseOf(shown.at(0)) && pulseOf(shown.at(0))->color() == QColor("#E11D48"));
        QVERIFY(shown.at(0)->findChild<PriorityFlag *>()->pulse());
        QVERIFY(!pulseOf(shown.at(1)));
        auto *lateFlag = shown.at(1)->findChild<PriorityFlag *>();
        QCOMPARE(lateFlag->text(), QString("Normal · overdue"));
        QVERIFY(!lateFlag->pulse());
        // Unread replies glow in blue, not the red of the urgent card, and the badge stops
        // counting at nine, so 12 is shown as "9+". The fourth card is plain and shows that a glow
        // is not the default.
        QVERIFY(pulseOf(shown.at(2)) && pulseOf(shown.at(2))->color() == QColor("#004B93"));
        QCOMPARE(shown.at(2)->findChild<UnreadBadge *>()->text(), QString("9+"));
        QVERIFY(!pulseOf(shown.at(3)));

        auto *list = screen.findChild<QScrollArea *>("ticketList");
        // The scroll range is 0 until the cards are laid out; going to the maximum before that
        // would not move the list.
        QTRY_VERIFY(list->verticalScrollBar()->maximum() > 0);
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        // Reaching the bottom adds a batch, 30 + 30 = 60. The new cards may lead to another one,
        // up to 75, so the check asks for at least 60.
        QTRY_VERIFY(screen.builtCards() >= 60);
    }

    // A subject typed and not sent: Back asks before it goes, Keep editing stays, Discard leaves.
    void typedTicketIsAskedAboutBeforeLeaving()
    {
        m_backend->on("GET", "/api/support/tickets/",
                      FakeBackend::json(200, QJsonObject{{"results", QJsonArray{}}}));
        SupportScreen::setPollMs(60000);
        norvane::test::WindowFixture fx;
        QVERIFY(fx.open(QSize(900, 700), [](Navigator &n) { registerAssistantRoutes(n); }));
        // The list is opened first so that the form has a page to return to, and the form is then
        // reached through the list's own button as a user would.
        detach(fx.nav->push(assistant_routes::support(), {{"portal", "hrms"}}));
        auto *list = fx.waitForPage<SupportScreen>();
        QVERIFY(list);
        list->findChild<QPushButton *>("newTicket")->click();
        QVERIFY(fx.waitForRoute(assistant_routes::newTicket()));
        auto *form = qobject_cast<NewTicketScreen *>(fx.nav->currentPage());
        QVERIFY(form);
        // The keys go to the field itself, so the guard sees text that was typed and not set by
        // code.
        form->subjectField()->setFocus();
        QTest::keyClicks(form->subjectField(), "Crash on export");
        fx.nav->back();
        // Back does not leave while there is unsent text; it opens this dialog and the form stays
        // the current page until the answer.
        QDialog *ask = norvane::test::waitForDialog("leaveGuardDialog");
        QVERIFY(ask);
        norvane::test::click(ask, "leaveGuardKeep");
        QTRY_VERIFY(!norvane::test::openDialog("leaveGuardDialog"));
        QTest::qWait(50); // the answer reaches the guard
        QCOMPARE(fx.nav->currentPage(), form);
        QCOMPARE(form->subjectField()->text(), QStringLiteral("Crash on export"));
        // Keep must not use up the guard: the same unsent text has to bring the question again.
        fx.nav->back();
        ask = norvane::test::waitForDialog("leaveGuardDialog");
        QVERIFY(ask);
        norvane::test::click(ask, "leaveGuardDiscard");
        QVERIFY(fx.waitForRoute(assistant_routes::support()));
    }

    // Goes through a whole form with three screens in turn: one that asks the assistant and then
    // sends, one that checks limits and hints, and one whose description is too short.
    void newTicketSendsFilesAndTheRealBuild()
    {
        QTemporaryDir dir;
        QStringList paths;
        // These two files really exist because submit() has to send them. The test further down
        // that only counts attachments makes do with paths that lead nowhere.
        for (const QString name : {"one.png", "two.log"}) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(name.toUtf8());
            paths << f.fileName();
        }
        // A confidence of 70 lies above the limit of 55, so this counts as an answer. It also
        // suggests a category and names a similar ticket, both checked below.
        m_backend->on(
            "POST", "/api/support/triage/",
            FakeBackend::json(200, QJsonObject{{"self_help", "Clear the cache and sign in again."},
                                               {"confidence", 70},
                                               {"category", "app"},
                                               {"similar", QJsonArray{ticket(3, "Same crash")}}}));
        m_backend->on("POST", "/api/support/tickets/",
                      FakeBackend::json(201, ticket(9, "Crash on export")));
        NewTicketScreen screen("lms");
        screen.show();
        QTRY_COMPARE(screen.findChildren<QAbstractButton *>("categoryTile").size(), 2);
        QCOMPARE(screen.selectedCategory(), QString("other")); // "other" is among them
        // The tiles make their entrance and then stand fully drawn.
        support_motion::setDurationScale(1);
        // Setting the meta again builds the tiles anew, this time with the motion switched on, so
        // that there is an entrance to watch.
        screen.setMeta(SupportMeta::fromJson(kMeta));
        // While a tile fades it carries a graphics effect. The lambda runs again on each try and
        // looks the tiles up afresh, so tiles replaced in between do no harm.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (QAbstractButton *b : screen.findChildren<QAbstractButton *>("categoryTile"))
                    if (b->graphicsEffect())
                        return false;
                return true;
            }(),
            3000);
        support_motion::setDurationScale(0);
        screen.subjectField()->setText("Crash on export");
        screen.bodyField()->setPlainText("The export closes the app every time.");
        // Asks the triage and sends no ticket yet; the count of one POST after submit() confirms
        // it.
        await(screen.askFirst());
        QVERIFY(screen.triageCard()->isVisible());
        QVERIFY(screen.triageCard()->property("answered").toBool()); // the green card
        QVERIFY(screen.triageText().contains("Clear the cache"));
        QVERIFY(screen.triageText().contains("T-3 — Same crash"));
        // The form started on "other"; the triage's suggestion has moved it to "app", and that is
        // the category submitted below.
        QCOMPARE(screen.selectedCategory(), QString("app"));
        QVERIFY(screen.findChild<QPushButton *>("triageSolved"));

        screen.addFiles({{"one.png", paths.at(0)}, {"two.log", paths.at(1)}});
        QVERIFY(await(screen.submit()));
        const auto sent = m_backend->requests("POST", "/api/support/tickets/");
        QCOMPARE(sent.size(), 1);
        QMap<QString, QString> fields;
        QStringList files;
        // The form goes out as multipart data. A part without a file name is a plain field, and
        // the files all share the one part name "screenshots", so they are collected in a list to
        // keep their order.
        for (const auto &p : sent.first().parts) {
            if (p.filename.isEmpty())
                fields.insert(p.name, QString::fromUtf8(p.data));
            else {
                QCOMPARE(p.name, QString("screenshots"));
                files.append(p.filename);
            }
        }
        QCOMPARE(files, QStringList({"one.png", "two.log"}));
        QCOMPARE(fields.value("subject"), QString("Crash on export"));
        QCOMPARE(fields.value("body"), QString("The export closes the app every time."));
        QCOMPARE(fields.value("category"), QString("app"));
        QCOMPARE(fields.value("portal"), QString("lms"));
        // The real platform and build, not fixed texts.
        QCOMPARE(fields.value("platform"), SupportService::platformName());
        QVERIFY(fields.value("platform") != "windows" && !fields.value("platform").isEmpty());
        QCOMPARE(fields.value("app_build"), SupportService::appBuild());
        QVERIFY(fields.value("app_build") != "42" && !fields.value("app_build").isEmpty());
        QCOMPARE(screen.created()->id, qint64(9));

        // Without "other" the first category is chosen; the assistant row follows the typing;
        // files past the limit are left out with a message; "That solved it" raises nothing.
        NewTicketScreen limits("crm");
        // This screen reads the meta on its own too. If that answer came after setMeta() below, it
        // would put the two default categories and the limit of ten back.
        QTRY_COMPARE(limits.findChildren<QAbstractButton *>("categoryTile").size(),
                     2); // its own meta load is in
        SupportMeta meta = SupportMeta::fromJson(kMeta);
        meta.categories = {{"login", "Login"}, {"crash", "Crash"}};
        meta.maxFiles = 3;
        limits.setMeta(meta);
        QCOMPARE(limits.selectedCategory(), QString("login"));
        // With the same long description, "Crash" with five characters is too short to ask about
        // and "Crash!" with six is enough. The hint and the button have to change together.
        limits.subjectField()->setText("Crash");
        limits.bodyField()->setPlainText("The export closes the app every time.");
        QCOMPARE(limits.findChild<QLabel *>("assistantRowText")->text(),
                 QString("Type a little more to ask the assistant first."));
        QVERIFY(!limits.findChild<QPushButton *>("ticketAskFirst")->isEnabled());
        limits.subjectField()->setText("Crash!");
        QCOMPARE(limits.findChild<QLabel *>("assistantRowText")->text(),
                 QString("Want an instant answer before IT sees this?"));
        QVERIFY(limits.findChild<QPushButton *>("ticketAskFirst")->isEnabled());
        QCOMPARE(limits.findChild<QLabel *>("filesHint")->text(),
                 QString("Screenshot, the broken export, a log, a screen recording — up to 3 "
                         "files, 25 MB each."));
        // Four files are offered against a limit of three, so the first three are kept in order
        // and "d.pdf" is left out. Reaching the limit also switches the add button off.
        limits.addFiles(
            {{"a.png", paths.at(0)}, {"b.log", paths.at(1)}, {"c.pdf", "c"}, {"d.pdf", "d"}});
        QCOMPARE(limits.files().size(), 3);
        QTRY_VERIFY(SnackBar::current(&limits));
        QCOMPARE(SnackBar::current(&limits)->text(), QString("You can attach up to 3 files."));
        QVERIFY(!limits.findChild<QPushButton *>("ticketAddFiles")->isEnabled());
        QCOMPARE(limits.findChildren<PendingAttachmentChip *>().size(), 3);
        limits.findChildren<QPushButton *>("pendingAttachmentRemove").first()->click();
        QCOMPARE(limits.files().size(), 2);
        // A triage without an answer names the current category.
        m_backend->on(
            "POST", "/api/support/triage/",
            FakeBackend::json(200, QJsonObject{{"confidence", 20}, {"category", "nope"}}));
        await(limits.askFirst());
        QVERIFY(!limits.triageCard()->property("answered").toBool());
        QVERIFY(limits.triageText().contains("Category set to \"Login\" — go ahead and submit."));

        // Too short a description is refused at the form.
        NewTicketScreen empty("crm");
        empty.subjectField()->setText("x");
        empty.bodyField()->setPlainText("short");
        // submit() reports false without sending anything: the one POST recorded is still that of
        // the first screen.
        QVERIFY(!await(empty.submit()));
        QCOMPARE(m_backend->requests("POST", "/api/support/tickets/").size(), 1);
    }

    // Watches the difference between a peek, which only looks, and a full read, which marks the
    // ticket read, and then resolves the ticket as staff.
    void threadStaffResolveAndMarkRead()
    {
        QJsonObject first = ticket(5, "VPN", {message(1, "It drops")});
        QJsonObject second =
            ticket(5, "VPN", {message(1, "It drops"), message(2, "Try the new profile", true)});
        // The answer depends on the query and not on the order of requests: a peek sees the new
        // support reply, a plain read sees the thread before it.
        m_backend->on("GET", "/api/support/tickets/5/", [first, second](const RecordedRequest &r) {
            return FakeBackend::json(200, r.query.hasQueryItem("peek") ? second : first);
        });
        QJsonObject resolved = first;
        resolved.insert("status", "resolved");
        m_backend->on("POST", "/api/support/tickets/5/resolve/", FakeBackend::json(200, resolved));
        // The second value is the wait before marking read, cut to 300 ms. The first is kept far
        // beyond the length of the test.
        TicketThreadScreen::setTimings(60000, 300);
        // Staff threads in these tests take a meta changed by copyWith(true) and pass true as the
        // second argument; the requester's threads pass false and the plain meta.
        SupportMeta meta = SupportMeta::fromJson(kMeta).copyWith(true);
        TicketThreadScreen screen(5, true, meta);
        screen.resize(700, 600);
        screen.show();
        QTRY_VERIFY(screen.ticket().has_value());
        QCOMPARE(m_backend->requests("GET", "/api/support/tickets/5/").size(), 1);

        // A peek that brings a message while at the bottom marks it read 3 s (here 0.3 s) later.
        await(screen.peek());
        // The peek's answer has replaced the one-message thread. Two GETs are recorded, the
        // opening read and the peek, so the third one below can only be the delayed read.
        QCOMPARE(screen.ticket()->messages.size(), 2);
        QVERIFY(screen.changed());
        QVERIFY(screen.markReadPending());
        QCOMPARE(m_backend->requests("GET", "/api/support/tickets/5/").size(), 2);
        QTRY_COMPARE(m_backend->requests("GET", "/api/support/tickets/5/").size(), 3);
        // The delayed read goes out without peek, because a peek would leave the ticket unread on
        // the server.
        QVERIFY(!m_backend->requests("GET", "/api/support/tickets/5/")
                     .last()
                     .query.hasQueryItem("peek"));

        await(screen.setResolved(true));
        QVERIFY(screen.ticket()->isResolved());
        QTRY_VERIFY(SnackBar::current(&screen));
        QCOMPARE(SnackBar::current(&screen)->text(),
                 QString("Resolved — the requester has been emailed. ✅"));
        // The address alone says what to do, so the request carries no body.
        QVERIFY(
            m_backend->requests("POST", "/api/support/tickets/5/resolve/").first().body.isEmpty());
    }

    // Staff quick replies fill the composer; new messages glow; the opening scroll rule.
    void threadQuickRepliesAndNewMessages()
    {
        // From a bottom of 1000 the first case goes up by 324 to 676. From 200 the same step would
        // give -124, so the result is held at 0. With a third argument of 1, or a second argument
        // of 0, the thread simply opens at the bottom.
        QCOMPARE(TicketThreadScreen::unreadScrollTarget(1000, 5, 3), 1000 - 324);
        QCOMPARE(TicketThreadScreen::unreadScrollTarget(200, 5, 3), 0);
        QCOMPARE(TicketThreadScreen::unreadScrollTarget(1000, 5, 1), 1000);
        QCOMPARE(TicketThreadScreen::unreadScrollTarget(1000, 0, 3), 1000);
        // A label holds 34 characters. One more and it is cut to 31 with three dots, which comes
        // to 34 again.
        const QString r34 = QString("r").repeated(34), r35 = QString("s").repeated(35);
        QCOMPARE(TicketThreadScreen::quickReplyLabel(r34), r34);
        QCOMPARE(TicketThreadScreen::quickReplyLabel(r35), QString("s").repeated(31) + "...");

        // is_new makes the bubble glow, while first_unread_id and unread_count are for the
        // divider. The first message has neither, so it shows what a read message looks like.
        QJsonObject fresh = message(2, "Any update?");
        fresh.insert("is_new", true);
        QJsonObject t = ticket(8, "VPN", {message(1, "It drops"), fresh});
        t.insert("first_unread_id", 2);
        t.insert("unread_count", 1);
        m_backend->on("GET", "/api/support/tickets/8/", FakeBackend::json(200, t));
        SupportMeta meta = SupportMeta::fromJson(kMeta).copyWith(true);
        meta.quickReplies = {"Please restart the app and try again.", r35};
        TicketThreadScreen::setTimings(60000, 60000);
        TicketThreadScreen screen(8, true, meta);
        screen.resize(700, 600);
        screen.show();
        QTRY_VERIFY(screen.ticket().has_value());
        QCOMPARE(screen.findChild<QLabel *>("newMessagesDivider")->text(), QString("New message"));
        const auto bubbles = screen.findChildren<QFrame *>("ticketBubble");
        QCOMPARE(bubbles.size(), 2);
        QVERIFY(!bubbles.at(0)->findChild<Pulse *>(QString(), Qt::FindDirectChildrenOnly));
        QVERIFY(bubbles.at(1)->findChild<Pulse *>(QString(), Qt::FindDirectChildrenOnly));
        const auto chips = screen.findChildren<QPushButton *>("quickReply");
        QCOMPARE(chips.size(), 2);
        QCOMPARE(chips.at(1)->text(), QString("s").repeated(31) + "...");
        // The chip shows the shortened label, but the composer must get the full 35 characters.
        // The cursor stands behind the last one, so staff can go on typing.
        chips.at(1)->click();
        QCOMPARE(screen.composer()->text(), r35);
        QCOMPARE(screen.composer()->textCursor().position(), 35);

        // Reactions come from the picker sheet, which closes before the reaction goes.
        m_backend->on("POST", "/api/support/messages/2/react/", FakeBackend::json(200, t));
        // Each message has its own add button, so index 1 belongs to the second message, whose id
        // 2 is in the address scripted above.
        screen.findChildren<QPushButton *>("reactionAdd").at(1)->click();
        ReactionPicker *picker = nullptr;
        // The lookup is repeated inside the check because the sheet is built after the click; the
        // pointer is set by the try that succeeds.
        QTRY_VERIFY((picker = screen.findChild<ReactionPicker *>()));
        const auto options = picker->findChildren<QPushButton *>("reactionOption");
        QCOMPARE(options.size(), meta.reactionSet().size());
        options.first()->click();
        QVERIFY(m_backend->waitForRequests("POST", "/api/support/messages/2/react/", 1));
        QCOMPARE(m_backend->requests("POST", "/api/support/messages/2/react/")
                     .first()
                     .json()
                     .toObject()
                     .value("emoji")
                     .toString(),
                 meta.reactionSet().first());
        QTRY_VERIFY(!screen.findChild<ReactionPicker *>());
    }

    // The requester rates a resolved ticket in the rating sheet; files show as tiles.
    void requesterRatesInTheSheet()
    {
        // A support reply with one attachment, so the same thread also shows that a file becomes a
        // tile.
        QJsonObject msg = message(1, "Fixed now", true);
        msg.insert("attachments", QJsonArray{QJsonObject{{"original_name", "log.txt"},
                                                         {"url", "/media/log.txt"},
                                                         {"kind", "text"},
                                                         {"size", 10}}});
        QJsonObject t = ticket(6, "Printer", {msg});
        // The rating button is looked for on a resolved ticket, and the rated copy is a separate
        // answer so that the page first opens without a rating.
        t.insert("status", "resolved");
        m_backend->on("GET", "/api/support/tickets/6/", FakeBackend::json(200, t));
        QJsonObject rated = t;
        rated.insert("rating", 4);
        m_backend->on("POST", "/api/support/tickets/6/rate/", FakeBackend::json(200, rated));
        TicketThreadScreen::setTimings(60000, 60000);
        TicketThreadScreen screen(6, false, SupportMeta::fromJson(kMeta));
        screen.resize(700, 600);
        screen.show();
        QTRY_VERIFY(screen.findChild<QPushButton *>("ticketRate"));
        QCOMPARE(screen.findChildren<AttachmentTile *>().size(), 1);
        screen.findChild<QPushButton *>("ticketRate")->click();
        RatingSheet *sheet = nullptr;
        QTRY_VERIFY((sheet = screen.findChild<RatingSheet *>()));
        // The fourth star has to arrive as the number 4, and the comment without the blanks typed
        // around it.
        sheet->findChild<QPushButton *>("star4")->click();
        sheet->comment()->setPlainText("  thanks ");
        sheet->sendButton()->click();
        QVERIFY(m_backend->waitForRequests("POST", "/api/support/tickets/6/rate/", 1));
        const QJsonObject body =
            m_backend->requests("POST", "/api/support/tickets/6/rate/").first().json().toObject();
        QCOMPARE(body.value("rating").toInt(), 4);
        QCOMPARE(body.value("comment").toString(), QString("thanks"));
    }

    // A failed full load shows the red panel with the message and Retry, never the earlier
    // cards; Retry and pulling the shown list down read it again.
    void listFailurePanelAndPull()
    {
        // The four answers belong to the opening load, the load that fails, Retry, and the pull.
        // The number of tickets changes at each good one (1, 2, 1), so it is clear which answer is
        // on show.
        m_backend->onSequence(
            "GET", "/api/support/tickets/",
            {FakeBackend::json(200, QJsonObject{{"results", QJsonArray{ticket(1, "Printer")}}}),
             FakeBackend::json(503, QJsonObject{{"detail", "Desk is down"}}),
             FakeBackend::json(
                 200, QJsonObject{{"results", QJsonArray{ticket(1, "Printer"), ticket(2, "VPN")}}}),
             FakeBackend::json(200, QJsonObject{{"results", QJsonArray{ticket(3, "Mail")}}})});
        SupportScreen::setPollMs(60000);
        SupportScreen screen("crm");
        screen.resize(800, 700);
        screen.show();
        QTRY_COMPARE(screen.tickets().size(), 1);
        auto *failure = screen.findChild<SupportEmptyState *>("supportFailure");
        // The panel exists from the start and is only hidden, so the pointer stays good through
        // the whole test.
        QVERIFY(failure && !failure->isVisible());
        // load() is a full read and gives way to the panel when it fails. A failed poll() in
        // listQueryAndPollRecovery() keeps the tickets instead.
        await(screen.load());
        QVERIFY(failure->isVisible());
        QCOMPARE(failure->title(), QString("Could not load tickets"));
        QCOMPARE(failure->message(), QString("Desk is down"));
        QCOMPARE(failure->color(), QColor("#DC2626"));
        QVERIFY(!screen.findChild<QScrollArea *>("ticketList")->isVisible());
        QCOMPARE(failure->action()->text(), QString("Retry"));
        failure->action()->click();
        QTRY_COMPARE(screen.tickets().size(), 2);
        QVERIFY(!failure->isVisible());
        QTRY_VERIFY(screen.findChild<QScrollArea *>("ticketList")->isVisible());

        // Pulling down: a quiet list read, then the meta.
        const qsizetype metas = m_backend->requests("GET", "/api/support/meta/").size();
        auto *list = screen.findChild<QScrollArea *>("ticketList");
        // The list is at its top, so turning the wheel further up moves nothing and counts as a
        // pull. Each event is one notch of 120; four in a row make up the gesture.
        for (int i = 0; i < 4; ++i) {
            QWheelEvent wheel(QPointF(10, 10), list->viewport()->mapToGlobal(QPointF(10, 10)),
                              QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(list->viewport(), &wheel);
        }
        QTRY_COMPARE(screen.tickets().size(), 1);
        QCOMPARE(screen.tickets().first().id, qint64(3));
        QTRY_COMPARE(m_backend->requests("GET", "/api/support/meta/").size(), metas + 1);
        // Four reads in all mean that the four notches started a single reload and not one each.
        QCOMPARE(m_backend->requests("GET", "/api/support/tickets/").size(), 4);
    }

    // The support pages come and go with their fade-and-rise: the opener gets the page's result
    // once it has left.
    void supportRouteTransition()
    {
        // init() turned the motion off; here the fade is what is being tested.
        support_motion::setDurationScale(1);
        norvane::test::WindowFixture fx;
        QVERIFY(fx.open(
            QSize(900, 700),
            [](Navigator &n) {
                n.registerRoute("/home", [](const QVariantMap &) { return new QWidget; });
                n.registerRoute("/page", [](const QVariantMap &) { return new QWidget; });
            },
            "/home"));
        QWidget *home = fx.nav->currentPage();
        QVariant result;
        bool returned = false;
        // The handler runs once the page has closed and gives its result. It writes to locals of
        // this function, which is why the test waits for returned before reading result.
        QCoro::connect(supportRoute(home, "/page"), home, [&](const QVariant &r) {
            result = r;
            returned = true;
        });
        QVERIFY(fx.waitForRoute("/page"));
        QWidget *page = fx.nav->currentPage();
        QVERIFY(page->graphicsEffect()); // fading in
        QTRY_VERIFY(!page->graphicsEffect());
        // The first close fixes the result at 7 and starts the fade out. The second comes while
        // the page is leaving, and the final 7 shows that it neither replaces the result nor
        // closes the page below.
        supportRouteClose(page, 7);
        supportRouteClose(page, 8); // a second close while leaving does nothing
        QVERIFY(page->graphicsEffect());
        // The route changes only after the fade, so it must still name the leaving page here.
        QCOMPARE(fx.nav->currentRoute(), QString("/page")); // still leaving
        QTRY_VERIFY(returned);
        QCOMPARE(result.toInt(), 7);
        QCOMPARE(fx.nav->currentRoute(), QString("/home"));
    }

    // A failed open shows the red panel with Retry; a later success brings the thread back with
    // its header, the unread divider as a pill and files waiting as chips.
    void linkWithoutATicketSaysSo()
    {
        // An id of 0 is a link that names no ticket. The page shows its panel at once and asks the
        // server nothing.
        TicketThreadScreen screen(0, false, SupportMeta::fromJson(kMeta));
        screen.resize(700, 640);
        screen.show();
        auto *failure = screen.findChild<SupportEmptyState *>("ticketFailure");
        QTRY_VERIFY(failure->isVisible());
        QCOMPARE(failure->message(), TicketThreadScreen::noTicketText());
        QVERIFY(!failure->action()->isVisible()); // nothing to try again
        QVERIFY(m_backend->requests().isEmpty());
    }

    // A refresh that fails keeps the thread, its header and the composer's typed text on show
    // under the not-current notice; Try again brings the fresh thread and clears the notice.
    void threadRefreshFailureKeepsTheThread()
    {
        const QJsonObject first = ticket(4, "VPN", {message(1, "It drops")});
        const QJsonObject later =
            ticket(4, "VPN", {message(1, "It drops"), message(2, "Try the new profile", true)});
        // Opening, the failing refresh and the second try take one answer each; the last has an
        // extra message, so fresh content can be told from what was kept.
        m_backend->onSequence("GET", "/api/support/tickets/4/",
                              {FakeBackend::json(200, first),
                               FakeBackend::json(503, QJsonObject{{"detail", "Desk is down"}}),
                               FakeBackend::json(200, later)});
        TicketThreadScreen::setTimings(60000, 60000);
        TicketThreadScreen screen(4, false, SupportMeta::fromJson(kMeta));
        screen.resize(700, 640);
        screen.show();
        QTRY_VERIFY(screen.ticket().has_value());
        screen.composer()->setFocus();
        QTest::keyClicks(screen.composer(), "still dropping");

        screen.findChild<QAbstractButton *>("appBarRefresh")->click();
        // Makes sure the refresh was really sent, so that the checks below do not pass on the
        // untouched first load.
        QVERIFY(m_backend->waitForRequests("GET", "/api/support/tickets/4/", 2));
        QWidget *notice = nullptr;
        QTRY_VERIFY((notice = screen.findChild<QWidget *>("loadedStateStale")) && notice->isVisible());
        QCOMPARE(screen.findChild<QLabel *>("loadedStateStaleMessage")->text(), QString("Desk is down"));
        // The full failure panel is for a thread that never loaded. With one already on show, only
        // the notice above it appears.
        QVERIFY(!screen.findChild<SupportEmptyState *>("ticketFailure")->isVisible());
        QVERIFY(screen.findChild<QWidget *>("ticketHeader")->isVisible());
        const auto bubbles = screen.findChildren<QFrame *>("ticketBubble");
        QCOMPARE(bubbles.size(), 1);
        QVERIFY(bubbles.first()->isVisible());
        QVERIFY(screen.composer()->isVisible());
        QCOMPARE(screen.composer()->toPlainText(), QString("still dropping"));

        screen.findChild<QPushButton *>("loadedStateStaleRetry")->click();
        QTRY_COMPARE(screen.findChildren<QFrame *>("ticketBubble").size(), 2);
        QVERIFY(!notice->isVisible());
        QVERIFY(screen.findChildren<QFrame *>("ticketBubble").last()->isVisible());
        // Neither the failed refresh nor the one that replaced the bubbles may touch what was
        // typed.
        QCOMPARE(screen.composer()->toPlainText(), QString("still dropping"));

        // The reply typed and not sent is asked about before the thread goes (back left
        // without a word); erased, it leaves at once.
        QVERIFY(LeaveGuard::dirtyWithin(&screen));
        screen.composer()->clear();
        QVERIFY(!LeaveGuard::dirtyWithin(&screen));
    }

    // Opens a thread that fails first and loads on Retry, then uses a second screen for the file
    // limit and the Enter key.
    void threadFailurePanelAndComposer()
    {
        QJsonObject fresh = message(2, "Any update?");
        fresh.insert("is_new", true);
        QJsonObject t = ticket(4, "VPN", {message(1, "It drops"), fresh, message(3, "Still?")});
        t.insert("first_unread_id", 2);
        t.insert("unread_count", 2);
        t.insert("platform_display", "Linux");
        t.insert("app_build", "7");
        // The 500 has no detail, so the panel shows the fallback text with the status code.
        m_backend->onSequence("GET", "/api/support/tickets/4/",
                              {FakeBackend::json(500, QJsonObject{}), FakeBackend::json(200, t)});
        TicketThreadScreen::setTimings(60000, 60000);
        TicketThreadScreen screen(4, false, SupportMeta::fromJson(kMeta));
        screen.resize(700, 640);
        screen.show();
        auto *failure = screen.findChild<SupportEmptyState *>("ticketFailure");
        QTRY_VERIFY(failure->isVisible());
        QCOMPARE(failure->title(), QString("Could not open this ticket"));
        QCOMPARE(failure->message(), QString("Loading ticket failed (500)"));
        QCOMPARE(failure->color(), QColor("#DC2626"));
        QVERIFY(!screen.findChild<QWidget *>("ticketHeader")->isVisible());
        // Switched on just before Retry, so the header and the divider are still moving when their
        // effects are checked.
        support_motion::setDurationScale(1);
        failure->action()->click();
        QTRY_VERIFY(screen.findChild<QWidget *>("ticketHeader")->isVisible());
        QVERIFY(!failure->isVisible());
        QCOMPARE(screen.findChildren<QFrame *>("ticketBubble").size(), 3);
        QVERIFY(screen.findChildren<QFrame *>("ticketBubble").first()->isVisible());
        QVERIFY(screen.composer()->isVisible());
        // The header comes down into place.
        QVERIFY(screen.findChild<QWidget *>("ticketHeader")->graphicsEffect());
        // The chips draw their own look, so they are read by their accessible names, in the order
        // they stand in the header.
        QStringList chipTexts;
        for (QWidget *c : screen.findChildren<QWidget *>("ticketChip"))
            chipTexts << c->accessibleName();
        QCOMPARE(chipTexts, QStringList({"Open", "Linux", "build 7"}));
        auto *divider = screen.findChild<QLabel *>("newMessagesDivider");
        QCOMPARE(divider->text(), QString("2 new messages"));
        QVERIFY(divider->graphicsEffect()); // rising into place
        support_motion::setDurationScale(0);

        // Files wait as chips; past the limit the rest are left out with the notice.
        SupportMeta small = SupportMeta::fromJson(kMeta);
        small.maxFiles = 2;
        TicketThreadScreen limited(4, false, small);
        // The first screen has used up both scripted answers, so the second needs one of its own.
        m_backend->on("GET", "/api/support/tickets/4/", FakeBackend::json(200, t));
        limited.show();
        QTRY_VERIFY(limited.ticket().has_value());
        // The next pick returns these three files without opening a dialog. No reply is sent with
        // them, so the paths only serve as names.
        norvane::test::fakeFileSelector().nextFiles = {{"shot.png", "/tmp/shot.png", 3, {}},
                                                       {"log.txt", "/tmp/log.txt", 3, {}},
                                                       {"x.pdf", "/tmp/x.pdf", 3, {}}};
        await(limited.pickFiles());
        QCOMPARE(limited.files().size(), 2);
        const auto chips = limited.findChildren<PendingAttachmentChip *>();
        QCOMPARE(chips.size(), 2);
        // The kind follows from the file: a .png gets the image colour.
        QCOMPARE(chips.at(0)->color(), SupportColors::kind("image"));
        QTRY_VERIFY(SnackBar::current(&limited));
        QCOMPARE(SnackBar::current(&limited)->text(),
                 QString("You can attach up to 2 files at a time."));
        QVERIFY(!limited.findChild<QPushButton *>("ticketAttach")->isEnabled());
        // Removing the first chip must take its own file, leaving "log.txt", and bring the attach
        // button back because 1 is below the limit of 2.
        limited.findChildren<QPushButton *>("pendingAttachmentRemove").first()->click();
        QCOMPARE(limited.files().size(), 1);
        QCOMPARE(limited.files().first().name, QString("log.txt"));
        QVERIFY(limited.findChild<QPushButton *>("ticketAttach")->isEnabled());
        // Enter breaks the line; nothing is sent by a key.
        limited.composer()->setFocus();
        limited.composer()->setText("one");
        QTest::keyClick(limited.composer(), Qt::Key_Return);
        QTest::keyClicks(limited.composer(), "two");
        QCOMPARE(limited.composer()->toPlainText(), QString("one\ntwo"));
        // Leaves time for a wrongly sent reply to show up before the list of posts is found empty.
        QTest::qWait(50);
        QVERIFY(m_backend->requests("POST", "/api/support/tickets/4/reply/").isEmpty());
        // cleanup() does not reset the file selector, so files left here would be offered to a
        // later test.
        norvane::test::fakeFileSelector().nextFiles.clear();
    }

    // No answer in time to a reply: a second press sends nothing, the thread read again shows
    // the reply and that is a success (the composer clears). The reply carried a key; a 202
    // is a success too.
    void replyTimeOutIsFoundInTheThreadReadAgain()
    {
        const QJsonObject before = ticket(5, "VPN", {message(1, "It drops")});
        const QJsonObject after =
            ticket(5, "VPN", {message(1, "It drops"), message(2, "Any news?")});
        // The first read opens the thread without the reply; the second is the one made after the
        // time-out, and it contains the reply.
        m_backend->onSequence("GET", "/api/support/tickets/5/",
                              {FakeBackend::json(200, before), FakeBackend::json(200, after)});
        m_backend->on("POST", "/api/support/tickets/5/reply/", FakeBackend::json(202, after));
        // The counter lets just the first post be held: it reads 0 and is parked, while the next
        // reads 1 and is answered. It is shared so that copies of the lambda count together.
        auto parked = std::make_shared<std::atomic<int>>(0);
        m_backend->hold("POST", "/api/support/tickets/5/reply/",
                        [parked](const RecordedRequest &) { return (*parked)++ == 0; });
        // Brings the time-out down to 300 ms. The guard puts the default back even when a check
        // fails and returns early; the setting is not part of what cleanup() restores.
        net::setIdleLimit(std::chrono::milliseconds(300));
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        TicketThreadScreen::setTimings(60000, 60000);
        TicketThreadScreen screen(5, false, SupportMeta::fromJson(kMeta));
        screen.resize(700, 600);
        screen.show();
        QTRY_VERIFY(screen.ticket().has_value());
        screen.composer()->setText("Any news?");
        auto *sendButton = screen.findChild<QPushButton *>("ticketSend");
        sendButton->click();
        // The post has arrived and gets no answer, so the reply is in flight for the checks that
        // follow.
        QVERIFY(m_backend->waitForHeld("POST", "/api/support/tickets/5/reply/", 1));
        QVERIFY(!sendButton->isEnabled());
        // Calls the method directly because the button is disabled by now. The single post counted
        // below shows that the call did not send the text again.
        await(screen.sendReply());
        QTRY_COMPARE(screen.ticket()->messages.size(), 2);
        QTRY_VERIFY(screen.composer()->toPlainText().isEmpty());
        QTRY_VERIFY(sendButton->isEnabled());
        const auto posts = m_backend->requests("POST", "/api/support/tickets/5/reply/");
        QCOMPARE(posts.size(), 1);
        // The key marks the request, so that a server can recognise a repeat of the same reply.
        QVERIFY(!posts.first().header("Idempotency-Key").isEmpty());
        // The check after the time-out is a peek, so looking for the reply does not mark anything
        // read.
        QCOMPARE(m_backend->requests("GET", "/api/support/tickets/5/").last().query.toString(),
                 QString("peek=1"));

        // A definite 202 answer is a success.
        screen.composer()->setText("Thanks");
        // The held post was the first one, so this one gets its 202 at once, and the composer
        // clears without a further search in the thread.
        sendButton->click();
        QVERIFY(m_backend->waitForRequests("POST", "/api/support/tickets/5/reply/", 2));
        QTRY_VERIFY(screen.composer()->toPlainText().isEmpty());
        m_backend->releaseAll();
    }

    // Holding a press on a message opens its reactions; an image opens on its own page.
    void threadPressAndHoldAndImagePage()
    {
        // The two images differ in their address: one has a path and can be shown, the other has
        // none.
        QJsonObject msg = message(1, "See the screen");
        msg.insert("attachments", QJsonArray{QJsonObject{{"original_name", "shot.png"},
                                                         {"url", "/media/shot.png"},
                                                         {"kind", "image"},
                                                         {"is_image", true},
                                                         {"size", 10}},
                                             QJsonObject{{"original_name", "pic.png"},
                                                         {"url", ""},
                                                         {"kind", "image"},
                                                         {"is_image", true},
                                                         {"size", 10}}});
        m_backend->on("GET", "/api/support/tickets/6/",
                      FakeBackend::json(200, ticket(6, "Screen", {msg})));
        TicketThreadScreen::setTimings(60000, 60000);
        // A hold of 150 ms keeps the test short and still leaves room to look 40 ms in, when the
        // press must count as a mere click.
        PressAndHold::setHoldMs(150);
        // The image opens as a page of its own, so the thread needs a real navigator around it
        // here.
        norvane::test::WindowFixture fx;
        TicketThreadScreen *screen = openThread(fx, 6);
        QVERIFY(screen);
        QFrame *bubble = nullptr;
        QTRY_VERIFY((bubble = screen->findChild<QFrame *>("ticketBubble")) && bubble->isVisible());
        QTest::mousePress(bubble, Qt::LeftButton, {}, QPoint(6, 6));
        QTest::qWait(40);
        QVERIFY(!screen->findChild<ReactionPicker *>()); // not yet: a click is no hold
        // The picker opens while the button is still down; the release comes afterwards and must
        // not be needed for it.
        QTRY_VERIFY(screen->findChild<ReactionPicker *>());
        QTest::mouseRelease(bubble, Qt::LeftButton, {}, QPoint(6, 6));
        // The reaction sheet is closed so that it does not stay over the thread while the tiles
        // are used.
        for (SheetHost *sheet : screen->findChildren<SheetHost *>())
            sheet->dismiss();
        PressAndHold::setHoldMs(0);

        const auto tiles = screen->findChildren<AttachmentTile *>();
        QCOMPARE(tiles.size(), 2);
        tiles.at(0)->click();
        QVERIFY(fx.waitForRoute(assistant_routes::supportImage()));
        auto *viewer = qobject_cast<ImageViewer *>(fx.nav->currentPage());
        QVERIFY(viewer);
        // The path from the message is completed to a full address, so only its end is compared.
        QVERIFY(viewer->address().endsWith("/media/shot.png"));
        // No answer is scripted for the picture itself. What matters is that the viewer comes to
        // an end either way.
        QTRY_VERIFY(viewer->isLoaded() || viewer->hasFailed());
        fx.nav->back();
        QVERIFY(fx.waitForRoute(assistant_routes::ticket()));
        // An image without an address goes to the document opener instead.
        tiles.at(1)->click();
        QTest::qWait(50);
        QCOMPARE(fx.nav->currentRoute(), assistant_routes::ticket());
    }

    // Back from a thread whose reply was typed and not sent asks first: Keep editing stays
    // with the text, Discard goes (back left at once and dropped the reply).
    void threadBackAsksAboutATypedReply()
    {
        // The answer must be set before openThread(), which does not return until the ticket has
        // loaded or the wait has run out.
        m_backend->on("GET", "/api/support/tickets/4/",
                      FakeBackend::json(200, ticket(4, "VPN", {message(1, "It drops")})));
        TicketThreadScreen::setTimings(60000, 60000);
        norvane::test::WindowFixture fx;
        TicketThreadScreen *screen = openThread(fx, 4);
        QVERIFY(screen);
        screen->composer()->setFocus();
        QTest::keyClicks(screen->composer(), "only May");
        fx.nav->back();
        QDialog *ask = norvane::test::waitForDialog(QStringLiteral("leaveGuardDialog"));
        QVERIFY(ask);
        norvane::test::click(ask, QStringLiteral("leaveGuardKeep"));
        // Gives the dialog's answer time to reach the page, so that a wrong departure would be
        // seen.
        QTest::qWait(20);
        QCOMPARE(fx.nav->currentRoute(), assistant_routes::ticket());
        QCOMPARE(screen->composer()->toPlainText(), QStringLiteral("only May"));
        fx.nav->back();
        ask = norvane::test::waitForDialog(QStringLiteral("leaveGuardDialog"));
        QVERIFY(ask);
        norvane::test::click(ask, QStringLiteral("leaveGuardDiscard"));
        // Lands on the page openThread() put under the thread.
        QVERIFY(fx.waitForRoute(QStringLiteral("/home")));
    }

    // "Raise ticket" opens the form with the list's meta (no second meta read); its back
    // arrow returns to the list, which then neither toasts nor reloads.
    void raiseTicketGetsTheListsMeta()
    {
        m_backend->on(
            "GET", "/api/support/tickets/",
            FakeBackend::json(200, QJsonObject{{"results", QJsonArray{ticket(1, "Printer")}}}));
        SupportScreen::setPollMs(60000);
        norvane::test::WindowFixture fx;
        QVERIFY(fx.open(QSize(900, 700), [](Navigator &n) { registerAssistantRoutes(n); }));
        detach(fx.nav->push(assistant_routes::support(), {{"portal", "hrms"}}));
        auto *list = fx.waitForPage<SupportScreen>();
        QVERIFY(list);
        QTRY_COMPARE(list->tickets().size(), 1);
        // Both counts are taken before the form opens, so any request beyond them was caused by
        // opening the form or coming back.
        const qsizetype metas = m_backend->requests("GET", "/api/support/meta/").size();
        const qsizetype lists = m_backend->requests("GET", "/api/support/tickets/").size();
        list->findChild<QPushButton *>("newTicket")->click();
        QVERIFY(fx.waitForRoute(assistant_routes::newTicket()));
        auto *form = qobject_cast<NewTicketScreen *>(fx.nav->currentPage());
        QVERIFY(form);
        // Checked without waiting: the tiles are there at once only because the list handed its
        // meta over.
        QCOMPARE(form->findChildren<QAbstractButton *>("categoryTile").size(), 2);
        QTest::qWait(50);
        QCOMPARE(m_backend->requests("GET", "/api/support/meta/").size(), metas);
        fx.nav->back();
        QVERIFY(fx.waitForRoute(assistant_routes::support()));
        QTest::qWait(50);
        // Coming back without a ticket gives no reason to read the list again or to show a
        // message.
        QCOMPARE(m_backend->requests("GET", "/api/support/tickets/").size(), lists);
        QVERIFY(fx.snackText().isEmpty());
    }

    // Staff AI help: an empty draft leaves the reply as typed, a draft replaces it; the
    // summary card closes and an empty summary removes it; the current priority is sent too.
    void threadAiHelpAndPriority()
    {
        QJsonObject t = ticket(9, "VPN", {message(1, "It drops")});
        t.insert("priority", "high");
        m_backend->on("GET", "/api/support/tickets/9/", FakeBackend::json(200, t));
        // Each kind of help gets two answers, one with text and one blank. The draft starts with
        // the blank one and the summary ends with it.
        m_backend->onSequence(
            "POST", "/api/support/tickets/9/ai/draft/",
            {FakeBackend::json(200, QJsonObject{{"text", "  "}}),
             FakeBackend::json(200, QJsonObject{{"text", "Please reinstall the profile."}})});
        m_backend->onSequence(
            "POST", "/api/support/tickets/9/ai/summary/",
            {FakeBackend::json(200, QJsonObject{{"text", "The VPN drops hourly."}}),
             FakeBackend::json(200, QJsonObject{{"text", ""}})});
        m_backend->on("POST", "/api/support/tickets/9/priority/", FakeBackend::json(200, t));
        TicketThreadScreen::setTimings(60000, 60000);
        TicketThreadScreen screen(9, true, SupportMeta::fromJson(kMeta).copyWith(true));
        screen.resize(700, 640);
        screen.show();
        QTRY_VERIFY(screen.ticket().has_value());
        screen.composer()->setText("my words");
        // The blank draft must leave both the text and the snack bar alone, as there is nothing to
        // announce.
        await(screen.askAi("draft"));
        QCOMPARE(screen.composer()->toPlainText(), QString("my words"));
        QVERIFY(!SnackBar::current(&screen));
        screen.findChild<QPushButton *>("ticketDraft")->click();
        QVERIFY(m_backend->waitForRequests("POST", "/api/support/tickets/9/ai/draft/", 2));
        QTRY_COMPARE(screen.composer()->toPlainText(), QString("Please reinstall the profile."));
        // The draft is 29 characters long, so the cursor stands at its end, ready for editing.
        QCOMPARE(screen.composer()->textCursor().position(), 29);
        QTRY_VERIFY(SnackBar::current(&screen));
        QCOMPARE(SnackBar::current(&screen)->text(),
                 QString("Draft ready — edit it before sending. ✍️"));

        await(screen.askAi("summary"));
        QTRY_VERIFY(screen.findChild<QLabel *>("ticketSummaryText"));
        QCOMPARE(screen.findChild<QLabel *>("ticketSummaryText")->text(),
                 QString("The VPN drops hourly."));
        // The empty second answer clears the stored summary at once; the card itself may go a
        // moment later and is waited for.
        await(screen.askAi("summary"));
        QVERIFY(screen.summary().isEmpty());
        QTRY_VERIFY(!screen.findChild<QFrame *>("ticketSummary"));

        screen.findChild<QPushButton *>("ticketPriority")->click();
        QPushButton *high = nullptr;
        // The options are built after the click, so each try goes through them again and keeps the
        // one whose value is "high".
        QTRY_VERIFY([&] {
            for (QPushButton *b : screen.findChildren<QPushButton *>("priorityOption"))
                if (b->property("value").toString() == "high")
                    high = b;
            return high != nullptr;
        }());
        QVERIFY(high->text().endsWith("✓")); // the current one is marked
        // Choosing the priority the ticket already has is still sent, not dropped as no change.
        high->click();
        QVERIFY(m_backend->waitForRequests("POST", "/api/support/tickets/9/priority/", 1));
        QCOMPARE(m_backend->requests("POST", "/api/support/tickets/9/priority/")
                     .first()
                     .json()
                     .toObject()
                     .value("priority")
                     .toString(),
                 QString("high"));
    }

    // Both field messages show under their fields at once; Ask first dims and lights up over
    // 250 ms, with its shadow only while lit.
    void newTicketFieldErrorsAndAskFirstLook()
    {
        NewTicketScreen screen("crm");
        screen.show();
        QTRY_COMPARE(screen.findChildren<QAbstractButton *>("categoryTile").size(), 2);
        // An untouched form fails both rules, and both messages must appear in the same pass
        // instead of one after the other.
        QVERIFY(!await(screen.submit()));
        auto *subjectError = screen.findChild<QLabel *>("subjectError");
        auto *bodyError = screen.findChild<QLabel *>("bodyError");
        QVERIFY(subjectError->isVisible() && bodyError->isVisible());
        QCOMPARE(subjectError->text(), QString("Please give the problem a title."));
        QCOMPARE(bodyError->text(),
                 QString("Please describe the problem in a little more detail."));
        screen.subjectField()->setText("Printer");
        // The title is now given, so submitting again takes its message away and leaves the one
        // for the description.
        QVERIFY(!await(screen.submit()));
        QVERIFY(!subjectError->isVisible() && bodyError->isVisible());

        auto *ask = screen.findChild<AskFirstButton *>("ticketAskFirst");
        // Disabled, the button stands at 0.45 and has no shadow, although the title "Printer" is
        // already long enough: the description is still missing.
        QCOMPARE(ask->opacity(), 0.45);
        QVERIFY(!ask->hasShadow());
        // Switched on only now, so the change from dim to lit takes time and can be caught half
        // way.
        support_motion::setDurationScale(1);
        screen.bodyField()->setPlainText("It jams on every second page.");
        QVERIFY(ask->isEnabled());
        // On its way, read at a set point in time so a slow machine cannot run past the end.
        auto *rise = ask->findChild<QVariantAnimation *>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(rise && rise->state() == QAbstractAnimation::Running);
        // Held still at 60 of 250 ms, about a quarter of the way, the opacity must lie strictly
        // between 0.45 and 1.
        rise->pause();
        rise->setCurrentTime(60);
        QVERIFY(ask->opacity() > 0.45 && ask->opacity() < 1.0);
        rise->resume();
        QTRY_COMPARE(ask->opacity(), 1.0);
        QVERIFY(ask->hasShadow());
        // Five characters are one too few, so the button is disabled at once while its look fades
        // back more slowly.
        screen.subjectField()->setText("Print");
        QVERIFY(!ask->isEnabled());
        QTRY_COMPARE(ask->opacity(), 0.45);
        QVERIFY(!ask->hasShadow());
    }
};
// Q_OBJECT is used inside a .cpp file here, so the .moc include below has to stay for the class's
// meta-object code to be built in.
NORVANE_TEST(TstSupport)

#include "tst_support.moc"
