/*
 * Drives the notification strip and the shell's pills as real widgets against a fake backend,
 * checking what shows on screen and which requests go out. For each strip test, init sets up the
 * backend, a fixed clock and empty stores before it builds a window; cleanup takes these down
 * again, window first. A strip built by a test fetches through the two shared stores, and the test
 * then follows the store's data into pills, drop-down, popover and error line. Replies can be held
 * back to look at a state in between, and time moves only when a test changes the clock. The
 * second class needs no backend: it paints single pills at chosen sizes and reads their tool tips.
 */
#include "support/norvane_test.h"
#include "support/widget_helpers.h"
#include "tst_notification_ui_support.h"

#include "core/async.h"
#include "core/session/api_client.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/pill.h"
#include "features/shell/models/notification_list_model.h"
#include "features/shell/models/notification_style.h"
#include "features/shell/notification_look.h"
#include "features/shell/notification_ui_routes.h"
#include "features/shell/services/ai_insight_store.h"
#include "features/shell/services/notification_store.h"
#include "features/shell/widgets/ai_insight_pill.h"
#include "features/shell/widgets/app_bar_level_pill.h"
#include "features/shell/widgets/category_dropdown_card.h"
#include "features/shell/widgets/category_pill.h"
#include "features/shell/widgets/common_app_bar.h"
#include "features/shell/widgets/notification_category_bar.h"
#include "features/shell/widgets/notification_chips.h"
#include "features/shell/widgets/notification_list_view.h"
#include "features/shell/widgets/notification_popover.h"
#include "features/shell/widgets/notification_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimeZone>
#include <QTimer>
#include <QVBoxLayout>

using namespace norvane::test;
using namespace notif_test;

namespace {
using TC = NotificationStore::TypeCounts;
} // namespace

// The category strip under the CRM app bars, its pills and drop-downs, and the AI insight pill.
class TstNotificationBar : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    // Holds the page that the strips are parented to, so resetting it also deletes the strip that
    // addBar made.
    std::unique_ptr<Window> m_w;
    // The time both stores see. Their clocks read this member at each call, so a test that adds 45
    // seconds here ages the stored data at once, without waiting.
    QDateTime m_now;

    // One instance serves the whole process, so its content outlives a single test unless it is
    // cleared.
    NotificationStore *store() { return NotificationStore::instance(); }

    // A strip in the window's home page.
    NotificationCategoryBar *addBar(int tickMs = NotificationCategoryBar::kTickMs)
    {
        // The page owns the bar. No layout manages it here, so it gets the page's width by hand
        // and keeps the height it chose for itself, which is 0 outside the CRM shell.
        QWidget *home = m_w->nav->currentPage();
        auto *bar = new NotificationCategoryBar(home, tickMs);
        bar->setGeometry(0, 0, home->width(), bar->height());
        bar->show();
        return bar;
    }

    // The keys in the strip's own order, leaving out those whose pill is missing or hidden.
    // Comparing with this list therefore checks order and visibility together.
    static QStringList visiblePills(NotificationCategoryBar *bar)
    {
        QStringList keys;
        for (const QString &key : bar->pillTypes()) {
            if (bar->pill(key) && bar->pill(key)->isVisible())
                keys << key;
        }
        return keys;
    }

private slots:
    // The order matters: backend, clocks, empty stores and the shell flag have to be in place
    // before a test builds a strip, because a strip built in the shell starts to fetch without
    // being asked.
    void init()
    {
        m_backend = signedInBackend();
        // 10:00 UTC on 10 May is 15:30 in India; the expected ages in dropdownAge are worked out
        // from this moment.
        m_now = QDateTime(QDate(2024, 5, 10), QTime(10, 0), QTimeZone::utc());
        NotificationStore::setClock([this] { return m_now; });
        AiInsightStore::setClock([this] { return m_now; });
        // Both stores are shared by all tests in the process. Without clearing them, loaded()
        // could be true from an earlier test, and waits on it would end before this test's reply
        // arrived.
        store()->clear();
        AiInsightStore::instance()->clear();
        // Set before a bar exists: a bar built while this is false has no tick timer and no AI
        // pill.
        crmShellActive = true;
        // Default answers for the briefing and for marking read. The list is not answered here,
        // since its items differ by test; a test that needs them sets them before it calls addBar.
        m_backend->on("GET", kBriefing,
                      FakeBackend::json(200, QJsonObject{{"text", "Two approvals wait."},
                                                         {"engine", "ai"},
                                                         {"unread_count", 3}}));
        m_backend->on("POST", kMarkAll, FakeBackend::json(200, QJsonObject{{"updated", 1}}));
        m_w = std::make_unique<Window>();
        m_w->registerPage(notification_ui_routes::notifications);
    }

    // Takes things down in the reverse order of init: the widgets go while the stores and the
    // backend they use still exist, and the backend goes last.
    void cleanup()
    {
        m_w.reset();
        crmShellActive = false;
        store()->clear();
        AiInsightStore::instance()->clear();
        // The clocks set in init capture this object. Replacing them keeps the shared stores from
        // calling into it once the tests of this class are over.
        NotificationStore::setClock({});
        AiInsightStore::setClock({});
        m_backend.reset();
    }

    // Outside the CRM shell the strip takes no space, starts no timer and fetches nothing.
    void inactiveOutsideShell()
    {
        crmShellActive = false;
        NotificationCategoryBar *bar = addBar(20);
        QCOMPARE(bar->height(), 0);
        QCOMPARE(bar->sizeHint(), QSize(0, 0));
        QVERIFY(!bar->tickTimer());
        QVERIFY(!bar->aiPill());
        QCoreApplication::processEvents(); // its first frame, had it one, would fetch
        // Both counts are checked: nothing is waiting for an answer, and nothing was sent and
        // already answered either.
        QCOMPARE(m_backend->pendingReplies(), 0);
        QCOMPARE(m_backend->requestCount(), 0);
    }

    void pillOrder_data()
    {
        // The first three columns are lists of type and count, and their order is part of the
        // input: the last row depends on it.
        QTest::addColumn<TC>("unread");
        QTest::addColumn<TC>("urgent");
        QTest::addColumn<TC>("total");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("urgent first, even with fewer unread")
            << TC{{"A", 5}, {"B", 1}} << TC{{"B", 1}} << TC{{"A", 5}, {"B", 1}}
            << QStringList{"B", "A"};
        // A has the larger total, 9 against 3, yet comes second: totals are compared only when the
        // unread counts are equal.
        QTest::newRow("more unread first")
            << TC{{"A", 1}, {"B", 3}} << TC{} << TC{{"A", 9}, {"B", 3}} << QStringList{"B", "A"};
        QTest::newRow("equal unread: more in total first")
            << TC{{"A", 2}, {"B", 2}} << TC{} << TC{{"A", 2}, {"B", 6}} << QStringList{"B", "A"};
        // The unread list runs C, A, B and the totals run A, B, C, so the expected C, A, B can
        // come neither from sorting by name nor from the order of the totals. The sort has to be
        // stable.
        QTest::newRow("full tie keeps the unread order")
            << TC{{"C", 2}, {"A", 2}, {"B", 2}} << TC{} << TC{{"A", 2}, {"B", 2}, {"C", 2}}
            << QStringList{"C", "A", "B"};
    }

    void pillOrder()
    {
        QFETCH(TC, unread);
        QFETCH(TC, urgent);
        QFETCH(TC, total);
        QFETCH(QStringList, order);
        QCOMPARE(NotificationCategoryBar::pillOrder(unread, urgent, total), order);
    }

    // Before the first load only the AI pill shows; then one pill per type with unread items,
    // urgent first; an item without a type makes an "OTHER" pill.
    void pillsFollowTheStore()
    {
        // Five items for three pills: two unread of one type, one unread with HIGH priority, one
        // unread without a type, and one already read, whose type must get no pill.
        m_backend->on(
            "GET", kList,
            FakeBackend::json(200, array({item(1, "TASK_DUE_SOON"), item(2, "TASK_DUE_SOON"),
                                          item(3, "SHARE_SALE_APPROVED", false, "HIGH"),
                                          item(4, QString()), item(5, "PAYMENT_APPROVAL", true)})));
        // Holding the reply keeps the strip in its state before the first load, so the checks
        // below don't race with the answer.
        m_backend->hold("GET", kList);
        NotificationCategoryBar *bar = addBar();
        QVERIFY(bar->tickTimer() && bar->tickTimer()->isActive());
        // This bar was built with the default tick, so the number pins the default itself; other
        // tests pass a few milliseconds instead.
        QCOMPARE(bar->tickTimer()->interval(), 30000);
        QVERIFY(bar->aiPill()->isVisible());
        QVERIFY(bar->pillTypes().isEmpty());
        // The empty text claims something about the server's list, so it may not show until a list
        // has arrived.
        QVERIFY(!showsText(bar, "No new notifications"));

        QVERIFY(m_backend->waitForHeld("GET", kList, 1));
        m_backend->release("GET", kList);
        QVERIFY(waitUntil([&] { return store()->loaded(); }));
        QCOMPARE(m_backend->requests("GET", kList).first().query.queryItemValue("portal"),
                 QStringLiteral("CRM"));
        // SHARE_SALE_APPROVED has 1 unread item against 2 for TASK_DUE_SOON but leads because it
        // is urgent. OTHER, with 1 and not urgent, comes last.
        QCOMPARE(visiblePills(bar), (QStringList{"SHARE_SALE_APPROVED", "TASK_DUE_SOON", "OTHER"}));
        QCOMPARE(bar->pill("OTHER")->text(), QStringLiteral("OTHER"));
        QVERIFY(bar->pill("SHARE_SALE_APPROVED")->isUrgent());
        QCOMPARE(bar->pill("TASK_DUE_SOON")->unread(), 2);
        QVERIFY(bar->pill("TASK_DUE_SOON")->isPulsing());
        QVERIFY(child<QPushButton>(bar, "categoryBarMarkAll")->isVisible());

        // Marking everything read empties the strip and hides the button.
        click(bar, "categoryBarMarkAll");
        // The request alone doesn't empty the strip in this check; the next line waits for the
        // text, as the reply arrives later through the event loop.
        QVERIFY(m_backend->waitForRequests("POST", kMarkAll, 1));
        QVERIFY(waitForText(bar, "No new notifications"));
        QVERIFY(bar->pillTypes().isEmpty());
        QVERIFY(!child<QPushButton>(bar, "categoryBarMarkAll")->isVisible());
    }

    // A failed refresh keeps the pills, names the failure and offers a retry that refetches.
    void failedRefreshKeepsPills()
    {
        // The three answers are used in turn: the first load, the refresh that fails, and the
        // retry. The last one has one item more, so that its arrival can be seen in the pill's
        // count.
        m_backend->onSequence(
            "GET", kList,
            {FakeBackend::json(200, array({item(1, "TASK_DUE_SOON")})),
             FakeBackend::json(503, QJsonObject{{"detail", "Service unavailable"}}),
             FakeBackend::json(200, array({item(1, "TASK_DUE_SOON"), item(2, "TASK_DUE_SOON")}))});
        NotificationCategoryBar *bar = addBar();
        QVERIFY(waitUntil([&] { return store()->loaded(); }));
        // Returns once the refresh has finished, so the checks that follow need no waiting of
        // their own.
        await(store()->refresh());

        QCOMPARE(visiblePills(bar), QStringList{"TASK_DUE_SOON"});
        QVERIFY(!showsText(bar, "No new notifications"));
        QVERIFY(showsText(bar, "Service unavailable"));
        auto *error = child<ErrorRetryBlock>(bar, "categoryBarError");
        QCOMPARE(error->style(), ErrorRetryBlock::Style::Compact);
        click(error, "errorRetryButton");
        // The count goes from 1 to 2 only with the third answer, which proves that Retry fetched
        // again and didn't just hide the error.
        QVERIFY(waitUntil([&] { return bar->pill("TASK_DUE_SOON")->unread() == 2; }));
        QVERIFY(!error->isVisible());
    }

    // A failure of any length lines up under the pills, wraps and reads whole with its Retry:
    // the strip, and the app bar holding it, grow to hold it, and shrink back once it is mended.
    void failureReadsWholeUnderThePills_data()
    {
        // The same long message at 1280 and at 700 needs a different number of lines, so a fixed
        // height for the error can't pass all the rows.
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("detail");
        const QString shortText = QStringLiteral("Service unavailable.");
        const QString longText = QStringLiteral(
            "Notifications are being moved to a new server and cannot be shown right now. The "
            "move takes a few minutes; the list comes back by itself once it is done, and "
            "nothing that was marked read on this device is lost in the meantime. Tell the "
            "support desk if it is not back within the hour.");
        QTest::newRow("short, 1280") << 1280 << shortText;
        QTest::newRow("long, 1280") << 1280 << longText;
        QTest::newRow("long, 700") << 700 << longText;
    }

    void failureReadsWholeUnderThePills()
    {
        QFETCH(int, width);
        QFETCH(QString, detail);
        // The second item is there in the first answer and gone in the third. Its pill gives the
        // test a neighbour to check for overlap, and its disappearance later tells that the retry
        // has been answered.
        m_backend->onSequence(
            "GET", kList,
            {FakeBackend::json(200, array({item(1, "TASK_DUE_SOON"), item(2, "PAYMENT_APPROVAL")})),
             FakeBackend::json(503, QJsonObject{{"detail", detail}}),
             FakeBackend::json(200, array({item(1, "TASK_DUE_SOON")}))});
        // A page of its own instead of the shared window, so that the width comes from the data
        // row. It lives on the stack and takes the app bar with it at the end of the test.
        QWidget page;
        page.resize(width, 600);
        auto *column = new QVBoxLayout(&page);
        column->setContentsMargins(0, 0, 0, 0);
        CommonAppBar::Options options;
        options.title = QStringLiteral("Home");
        options.showCategoryBar = true;
        auto *appBar = new CommonAppBar(options, &page);
        column->addWidget(appBar);
        // The stretch takes the spare height of the 600 px page; without it the layout could hand
        // that height to the app bar and hide whether the bar sized itself.
        column->addStretch(1);
        page.show();
        NotificationCategoryBar *bar = appBar->categoryBar();
        // Waiting for the second pill means the first load is complete before the failing refresh
        // uses up the next answer.
        QVERIFY(waitUntil([&] { return bar->pill("PAYMENT_APPROVAL"); }));
        await(store()->refresh());

        auto *error = child<ErrorRetryBlock>(bar, "categoryBarError");
        QVERIFY(waitUntil([&] { return error->isVisible(); }));
        // Polled, because the app bar gets its new height from the page's layout, which runs later
        // than the strip's own change.
        QTRY_COMPARE(appBar->height(), CommonAppBar::kToolbarHeight + bar->height());
        QCoreApplication::processEvents(); // laid out
        auto *line = child<QLabel>(error, "errorRetryMessage");
        auto *retry = error->findChild<QWidget *>("errorRetryButton");
        // It names what failed, and Retry stands at the strip's right edge, as other failure
        // lines do.
        QCOMPARE(line->text(), QStringLiteral("Notifications could not be loaded: ") + detail);
        // Gives a widget's rectangle in the strip's coordinates. The message and Retry are nested
        // inside the error block, so their own geometry can't be compared with that of the pills.
        const auto inBar = [bar](QWidget *w) { return QRect(w->mapTo(bar, QPoint()), w->size()); };
        // QRect::right() is the last column inside the rectangle, hence the - 1: in a strip 1280
        // wide the last column is 1279, and a button ending at column 1269 leaves a gap of 10.
        QVERIFY2(bar->width() - 1 - inBar(retry).right() <= notif_look::stripEdge,
                 qPrintable(QStringLiteral("Retry ends at %1 of %2")
                                .arg(inBar(retry).right())
                                .arg(bar->width())));

        // The whole message and Retry inside the strip, the strip inside the app bar.
        QVERIFY2(line->height() >= line->heightForWidth(line->width()),
                 qPrintable(QStringLiteral("%1 < %2")
                                .arg(line->height())
                                .arg(line->heightForWidth(line->width()))));
        QVERIFY(bar->rect().contains(inBar(line)));
        QVERIFY(bar->rect().contains(inBar(retry)));
        QVERIFY(retry->isVisible());
        // The strip containing its content isn't enough: an app bar that stayed lower than the
        // strip would clip it all the same.
        QVERIFY(appBar->rect().contains(QRect(bar->mapTo(appBar, QPoint()), bar->size())));

        // Under the pills' row, clear of the AI pill, the pills and "Mark all read".
        const QRect block = inBar(error);
        // The casts give the list one element type; the pointers are to different widget classes.
        for (QWidget *chip : {static_cast<QWidget *>(bar->aiPill()),
                              static_cast<QWidget *>(bar->pill("TASK_DUE_SOON")),
                              static_cast<QWidget *>(bar->pill("PAYMENT_APPROVAL")),
                              child<QWidget>(bar, "categoryBarMarkAll")}) {
            QVERIFY(chip->isVisible());
            QVERIFY2(!inBar(chip).intersects(block),
                     qPrintable(QStringLiteral("%1 under the failure").arg(chip->objectName())));
        }
        // The block may start one pixel above the strip's normal height, but not further up into
        // the pills' row.
        QVERIFY(block.top() >= notif_look::stripHeight - 1);

        // Mended: the strip and the bar are back to their own heights.
        click(error, "errorRetryButton");
        // The third answer has no PAYMENT_APPROVAL item, so this pill goes only once the retry's
        // data has been applied.
        QVERIFY(waitUntil([&] { return !bar->pill("PAYMENT_APPROVAL"); }));
        QVERIFY(!error->isVisible());
        // The strip's height is right as soon as the pills are updated, so it is compared
        // directly; the app bar follows through the layout and is polled.
        QCOMPARE(bar->height(), notif_look::stripHeight);
        QTRY_COMPARE(appBar->height(), CommonAppBar::kToolbarHeight + notif_look::stripHeight);
    }

    // The tick keeps the stores fresh while the shell shows; it does nothing after the flag
    // is cleared.
    void tickRefreshesWhenDue()
    {
        // The clock stands still while the 10 ms timer really runs. Ticks pass by the dozen
        // without the data getting older, which separates ticking from being due.
        m_backend->on("GET", kList, FakeBackend::json(200, array({item(1, "TASK_DUE_SOON")})));
        NotificationCategoryBar *bar = addBar(10);
        QVERIFY(bar->tickTimer());
        QSignalSpy ticks(bar->tickTimer(), &QTimer::timeout);
        QVERIFY(m_backend->waitForReplies("GET", kList, 1));
        // Counted after the first reply, so the three further ticks all happen with a loaded list.
        // Without waiting for them, a missing second request would prove nothing.
        const auto ticksBefore = ticks.size();
        QTRY_VERIFY(ticks.size() >= ticksBefore + 3);
        QCOMPARE(m_backend->pendingReplies("GET", kList), 0);
        QCOMPARE(m_backend->requests("GET", kList).size(), 1); // under 45 s old

        // Exactly 45 seconds is already due; the fetch time and the present are both read from
        // this clock, so there is no rounding to allow for.
        m_now = m_now.addSecs(45);
        QVERIFY(m_backend->waitForRequests("GET", kList, 2));

        crmShellActive = false;
        // Lets a request already under way finish before the count is taken; otherwise it could be
        // mistaken for one sent after the flag was cleared.
        QTRY_COMPARE(m_backend->pendingReplies("GET", kList), 0);
        const auto before = m_backend->requests("GET", kList).size();
        m_now = m_now.addSecs(100);
        // 100 seconds is well past due, and the timer still fires. Three more ticks without a
        // request show that the tick itself checks the flag.
        const auto ticksOutside = ticks.size();
        QTRY_VERIFY(ticks.size() >= ticksOutside + 3);
        QCOMPARE(m_backend->pendingReplies("GET", kList), 0);
        QCOMPARE(m_backend->requests("GET", kList).size(), before);
    }

    // A pill's drop-down lists that type's unread items; closing it by a click outside marks
    // them read on the server and the pill goes.
    void dropdownMarksTypeReadOnClose()
    {
        // Of the four items only 7 and 9 belong in the card: 8 is read already and 10 has another
        // type.
        m_backend->on("GET", kList,
                      FakeBackend::json(
                          200, array({item(7, "TASK_DUE_SOON"), item(8, "TASK_DUE_SOON", true),
                                      item(9, "TASK_DUE_SOON"), item(10, "SHARE_SALE_APPROVED")})));
        NotificationCategoryBar *bar = addBar();
        QVERIFY(waitUntil([&] { return bar->pill("TASK_DUE_SOON") != nullptr; }));

        click(bar->pill("TASK_DUE_SOON"));
        QVERIFY(waitUntil([&] { return bar->openCard() != nullptr; }));
        CategoryDropdownCard *card = bar->openCard();
        QCOMPARE(idsOf(card->list()->notificationModel()->items()), (QList<qint64>{7, 9}));
        QCOMPARE(child<QLabel>(card, "categoryCount")->text(), QStringLiteral("2"));

        auto *popover = m_w->window->findChild<NotificationPopover *>();
        QVERIFY(popover);
        // The popover also receives clicks beside its card. Five pixels in from its bottom right
        // corner is clear of the card, which hangs under a pill at the top.
        QTest::mouseClick(popover, Qt::LeftButton, {},
                          QPoint(popover->width() - 5, popover->height() - 5));
        QVERIFY(m_backend->waitForRequests("POST", kMarkAll, 1));
        const QJsonObject sent = m_backend->requests("POST", kMarkAll).first().json().toObject();
        QCOMPARE(sent.value("type").toString(), QStringLiteral("TASK_DUE_SOON"));
        // The ids go along with the type, so the request names exactly the items the card listed.
        QCOMPARE(sent.value("ids").toArray(), (QJsonArray{7, 9}));
        QCOMPARE(sent.value("portal").toString(), QStringLiteral("CRM"));
        QVERIFY(waitUntil([&] { return !bar->pillTypes().contains("TASK_DUE_SOON"); }));
        QCOMPARE(bar->pillTypes(), QStringList{"SHARE_SALE_APPROVED"});

        // Nothing unread left of that type: a second close sends nothing.
        await(store()->markAllReadOfType(QStringLiteral("TASK_DUE_SOON")));
        // The await above has already finished, so the count is final: still the one request from
        // closing the card.
        QCOMPARE(m_backend->requests("POST", kMarkAll).size(), 1);
    }

    // "View all in this category" opens the notification screen on that type.
    void viewAllOpensScreenOnType()
    {
        // The target route was registered in init; the navigator needs it there before the link is
        // clicked.
        m_backend->on("GET", kList, FakeBackend::json(200, array({item(7, "TASK_DUE_SOON")})));
        NotificationCategoryBar *bar = addBar();
        QVERIFY(waitUntil([&] { return bar->pill("TASK_DUE_SOON") != nullptr; }));
        click(bar->pill("TASK_DUE_SOON"));
        QVERIFY(waitUntil([&] { return bar->openCard() != nullptr; }));
        click(bar->openCard(), "categoryViewAll");
        QVERIFY(waitUntil(
            [&] { return m_w->nav->currentRoute() == notification_ui_routes::notifications; }));
        // The type travels as an argument of the new page, not in the route name, so it is read
        // back from the page.
        QCOMPARE(Navigator::arguments(m_w->nav->currentPage())
                     .value(notification_ui_routes::argType)
                     .toString(),
                 QStringLiteral("TASK_DUE_SOON"));
    }

    void placement_data()
    {
        // The expected rectangles have height 0, as placement settles only position and width.
        // Their top is the anchor's lower edge plus a gap: 10 + 30 + 4 = 44 for the category card,
        // and 42 for the bell's.
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<int>("overlay");
        QTest::addColumn<QRect>("category");
        QTest::addColumn<QRect>("bell");
        // category: width min(W - 20, 360), left clamped to [10, W - width - 10]
        // bell: width min(380, W - 24), right offset clamped to [8, W - 24]
        // (a bell card that would start left of the overlay is kept on it)
        QTest::newRow("narrow overlay")
            << QRect(200, 10, 40, 30) << 300 << QRect(10, 44, 280, 0) << QRect(8, 42, 276, 0);
        // The bell card lines up with the anchor's right edge: the offset from the right is 1200 -
        // 540 = 660, so its left is 1200 - 660 - 380 = 160. The category card lines up with the
        // anchor's left, 500.
        QTest::newRow("wide, anchor in the middle")
            << QRect(500, 10, 40, 30) << 1200 << QRect(500, 44, 360, 0) << QRect(160, 42, 380, 0);
        // The category's left of 1180 is clamped to 1200 - 360 - 10 = 830. The bell's right offset
        // of 0 is raised to 8, which gives a left of 1200 - 8 - 380 = 812.
        QTest::newRow("anchor at the right edge")
            << QRect(1180, 10, 20, 30) << 1200 << QRect(830, 44, 360, 0) << QRect(812, 42, 380, 0);
        // The bell's right offset is 1200 - 20 = 1180, clamped to 1176. That would put its left at
        // 1200 - 1176 - 380 = -356, so it is kept at 8.
        QTest::newRow("anchor at the left edge")
            << QRect(0, 10, 20, 30) << 1200 << QRect(10, 44, 360, 0) << QRect(8, 42, 380, 0);
    }

    void placement()
    {
        QFETCH(QRect, anchor);
        QFETCH(int, overlay);
        QFETCH(QRect, category);
        QFETCH(QRect, bell);
        // The last three arguments are the greatest width, the gap under the anchor and the margin
        // to the overlay's sides.
        QCOMPARE(notification_ui::placeUnderLeft(anchor, overlay, 360, 4, 10), category);
        QCOMPARE(notification_ui::placeUnderBell(anchor, overlay), bell);
    }

    void dropdownAge_data()
    {
        QTest::addColumn<QJsonValue>("createdAt");
        QTest::addColumn<QString>("age");
        QTest::newRow("seconds") << QJsonValue("2024-05-10T09:59:30Z") << "Just now";
        // A time ahead of the clock, as from a server whose clock runs fast, must not give a
        // negative age.
        QTest::newRow("future") << QJsonValue("2024-05-10T12:00:00Z") << "Just now";
        QTest::newRow("minutes") << QJsonValue("2024-05-10T09:15:00Z") << "45 min ago";
        // 10:30 at +05:30 is 05:00 UTC, five hours before now. Ignoring the offset would make it a
        // time in the future and so "Just now".
        QTest::newRow("hours, with offset")
            << QJsonValue("2024-05-10T10:30:00+05:30") << "5 hr ago";
        QTest::newRow("three days") << QJsonValue("2024-05-07T09:00:00Z") << "3 day ago";
        // Days are India calendar days: now is 10 May, 15:30 in India.
        QTest::newRow("40 hours, two India days")
            << QJsonValue("2024-05-08T18:00:00Z") << "2 day ago";
        QTest::newRow("39 hours, one India day")
            << QJsonValue("2024-05-08T19:00:00Z") << "1 day ago";
        // 19:00 UTC on 3 May is already 4 May in India, six dates back. An hour earlier it is
        // still 3 May, seven dates back, and the age turns into a date although only 6 days and 16
        // hours have passed.
        QTest::newRow("six India days") << QJsonValue("2024-05-03T19:00:00Z") << "6 day ago";
        QTest::newRow("seven India days, under seven whole days")
            << QJsonValue("2024-05-03T18:00:00Z") << "03 May";
        // 22:00 at -05:00 is 03:00 UTC on 3 April, 08:30 in India. Both this row and the next are
        // written as 2 April but have to show the India date.
        QTest::newRow("old, with offset") << QJsonValue("2024-04-02T22:00:00-05:00") << "03 Apr";
        QTest::newRow("old, India date") << QJsonValue("2024-04-02T19:00:00Z") << "03 Apr";
        QTest::newRow("not a date") << QJsonValue("soon") << "";
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << "";
    }

    void dropdownAge()
    {
        QFETCH(QJsonValue, createdAt);
        QFETCH(QString, age);
        QCOMPARE(notification_ui::dropdownAge(createdAt, m_now), age);
    }

    void aiTeaserAndUnreadLine()
    {
        // 34 characters is the longest text shown whole. One more, and the first 34 are kept with
        // an ellipsis after them, so the result is 35 long.
        const QString exact(34, QLatin1Char('a'));
        const QJsonObject whole{{"text", exact}};
        const QJsonObject longer{{"text", exact + "b"}};
        QCOMPARE(notification_ui::aiTeaser(&whole, false), exact);
        QCOMPARE(notification_ui::aiTeaser(&longer, false), exact + QStringLiteral("…"));
        // Without a briefing the flag decides: the reading text while a fetch is running, the
        // plain label otherwise.
        QCOMPARE(notification_ui::aiTeaser(nullptr, true), QStringLiteral("Reading your inbox…"));
        QCOMPARE(notification_ui::aiTeaser(nullptr, false), QStringLiteral("AI Insight"));
        const QJsonObject empty{{"text", ""}};
        QCOMPARE(notification_ui::aiTeaser(&empty, false), QStringLiteral("AI Insight"));

        QCOMPARE(notification_ui::unreadCountLine({{"unread_count", 1}}),
                 QStringLiteral("1 unread notification"));
        QCOMPARE(notification_ui::unreadCountLine({{"unread_count", 0}}),
                 QStringLiteral("0 unread notifications"));
        // A briefing without a count gives no line at all, which is different from a count of 0 in
        // the check above.
        QCOMPARE(notification_ui::unreadCountLine({}), QString());
    }

    // The pill shows the briefing; its popover refreshes it on the server's side with the
    // button disabled meanwhile, and a failed fetch is shown as a failure.
    void aiPillAndPopover()
    {
        // An empty list leaves the AI pill as the strip's only pill; its text comes from the
        // briefing that init answers.
        m_backend->on("GET", kList, FakeBackend::json(200, QJsonArray()));
        NotificationCategoryBar *bar = addBar();
        AiInsightPill *pill = bar->aiPill();
        QVERIFY(waitUntil([&] { return pill->text() == QStringLiteral("Two approvals wait."); }));
        QVERIFY(pill->isAi());
        QCOMPARE(pill->unreadCount(), 3);

        click(pill);
        QVERIFY(waitUntil([&] { return m_w->window->findChild<AiInsightPopover *>(); }));
        auto *popover = m_w->window->findChild<AiInsightPopover *>();
        QCOMPARE(popover->bodyText(), QStringLiteral("Two approvals wait."));
        QCOMPARE(popover->engineText(), QStringLiteral("AI"));
        QCOMPARE(popover->unreadLine(), QStringLiteral("3 unread notifications"));

        // Changes the answer for later fetches. Text, engine and count all differ from the first
        // briefing, so each line of the popover shows whether it was updated.
        m_backend->on("GET", kBriefing,
                      FakeBackend::json(200, QJsonObject{{"text", "All clear."},
                                                         {"engine", "rules"},
                                                         {"unread_count", 1}}));
        // Held so that the refreshing state lasts long enough to be checked; it is released below
        // once the disabled button has been seen.
        m_backend->hold("GET", kBriefing);
        auto *refresh = child<QAbstractButton>(popover, "aiRefresh");
        click(refresh);
        QVERIFY(popover->isRefreshing());
        QVERIFY(!refresh->isEnabled());
        QVERIFY(m_backend->waitForHeld("GET", kBriefing, 1));
        m_backend->release("GET", kBriefing);
        QVERIFY(waitUntil([&] { return !popover->isRefreshing(); }));
        QVERIFY(refresh->isEnabled());
        // The refresh parameter is what makes this more than a repeated read: it asks the server
        // for a new briefing.
        QCOMPARE(m_backend->requests("GET", kBriefing).last().query.queryItemValue("refresh"),
                 QStringLiteral("1"));
        QCOMPARE(popover->bodyText(), QStringLiteral("All clear."));
        QCOMPARE(popover->engineText(), QStringLiteral("SUMMARY"));
        QCOMPARE(popover->unreadLine(), QStringLiteral("1 unread notification"));

        // Without a briefing a failure is named, not "Nothing to summarise yet.".
        AiInsightStore::instance()->clear();
        m_backend->on("GET", kBriefing, FakeBackend::json(500, QJsonObject{{"detail", "AI down"}}));
        await(AiInsightStore::instance()->refresh());
        QVERIFY(child<QWidget>(popover, "loadedStateError")->isVisible());
        QVERIFY(showsText(popover, "AI down"));
        // The failure takes the place of the body, while the pill outside the popover falls back
        // to its plain label and doesn't show the error.
        QCOMPARE(popover->bodyText(), QString());
        QCOMPARE(pill->text(), QStringLiteral("AI Insight"));

        // Retry spins, then shows the briefing; a failed refresh then hides it behind the
        // failure rather than passing it off as the refresh's answer.
        m_backend->on("GET", kBriefing, FakeBackend::json(200, QJsonObject{{"text", "Fresh."}}));
        m_backend->hold("GET", kBriefing);
        auto *retry = child<QWidget>(popover, "errorRetryButton");
        // The failure view has only just appeared. Until the layout has given Retry a size, a
        // click at its middle might not reach it.
        QVERIFY(waitUntil([&] { return retry->height() > 0 && popover->height() > 0; }));
        click(popover, "errorRetryButton");
        auto *state = child<LoadedStateView>(popover, "aiState");
        QVERIFY(waitUntil([&] { return state->phase() == LoadedStateView::Phase::Loading; }));
        QVERIFY(m_backend->waitForHeld("GET", kBriefing, 1));
        m_backend->release("GET", kBriefing);
        QVERIFY(waitUntil([&] { return popover->bodyText() == QStringLiteral("Fresh."); }));
        QVERIFY(!child<QWidget>(popover, "loadedStateError")->isVisible());
        // This time the store holds "Fresh." when the fetch fails, and the popover must show the
        // failure in place of that older text.
        m_backend->on("GET", kBriefing, FakeBackend::json(500, QJsonObject{{"detail", "AI down"}}));
        await(AiInsightStore::instance()->refresh());
        QCOMPARE(state->phase(), LoadedStateView::Phase::Failed);
        QCOMPARE(popover->bodyText(), QString());
        QVERIFY(!showsText(popover, "Fresh."));
    }

    // Retry after the popover's view gave up on a fetch that hangs sends again, spins, and
    // shows the answer of that newer fetch.
    void retryAfterTheLimitSendsAgain()
    {
        m_backend->on("GET", kList, FakeBackend::json(200, QJsonArray()));
        NotificationCategoryBar *bar = addBar();
        AiInsightPill *pill = bar->aiPill();
        QVERIFY(waitUntil([&] { return pill->text() == QStringLiteral("Two approvals wait."); }));
        click(pill);
        QVERIFY(waitUntil([&] { return m_w->window->findChild<AiInsightPopover *>(); }));
        auto *popover = m_w->window->findChild<AiInsightPopover *>();
        auto *state = child<LoadedStateView>(popover, "aiState");
        // Shortens the view's own limit to 200 ms, so the test can reach the timeout without
        // sitting through the normal one.
        state->setLoadLimit(std::chrono::milliseconds(200));

        AiInsightStore::instance()->clear();
        // Opening the strip and the popover has sent requests already, so the retry is judged by
        // the growth of this count.
        const int before = int(m_backend->requests("GET", kBriefing).size());
        // True for the first request asked about, false from then on: std::exchange returns the
        // old value as it stores the new one. So the first fetch hangs and the retry passes. The
        // flag is shared by pointer because the predicate is a const lambda that may be copied.
        auto first = std::make_shared<bool>(true);
        m_backend->hold("GET", kBriefing,
                        [first](const RecordedRequest &) { return std::exchange(*first, false); });
        // Not awaited: its reply is held, so waiting for it here would block the test before the
        // timeout could be seen.
        detach(AiInsightStore::instance()->refresh());
        QVERIFY(m_backend->waitForHeld("GET", kBriefing, 1));
        QVERIFY(waitUntil([&] { return state->phase() == LoadedStateView::Phase::Failed; }));
        // The message is the view's timeout text and not a server's, as no reply has come in at
        // this point.
        QCOMPARE(state->message(), LoadedStateView::timeoutText());

        m_backend->on("GET", kBriefing,
                      FakeBackend::json(200, QJsonObject{{"text", "After retry."}}));
        auto *retry = child<QWidget>(popover, "errorRetryButton");
        QVERIFY(waitUntil(
            [&] { return retry->isVisible() && retry->height() > 0 && popover->height() > 0; }));
        click(popover, "errorRetryButton");
        // Two more than before: the fetch that still hangs and the one from Retry. With only one,
        // Retry would have joined the hanging fetch and waited with it.
        QVERIFY2(
            waitUntil([&] { return m_backend->requests("GET", kBriefing).size() >= before + 2; }),
            qPrintable(QString::number(m_backend->requests("GET", kBriefing).size() - before)));
        QVERIFY(waitUntil([&] { return popover->bodyText() == QStringLiteral("After retry."); }));
        QCOMPARE(state->phase(), LoadedStateView::Phase::Rows);
        // Now the first fetch gets its reply, later than the newer one. Waiting for the reply
        // count to rise makes sure it has been delivered before the text is checked again.
        const int replies = m_backend->replyCount("GET", kBriefing);
        m_backend->release("GET", kBriefing);
        QVERIFY(m_backend->waitForReplies("GET", kBriefing, replies + 1));
        QCOMPARE(popover->bodyText(), QStringLiteral("After retry."));
    }
};

NORVANE_TEST(TstNotificationBar)

// The shell's pills show a text that fits whole; only a pill squeezed below its text cuts it,
// and then keeps the whole text as its tool tip.
class TstShellPills : public QObject
{
    Q_OBJECT
private slots:
    void wholeTextAtItsOwnSize_data()
    {
        // Strings of different width per character, so a size worked out from the number of
        // letters instead of the font's measure would show up as a cut text.
        QTest::addColumn<QString>("text");
        QTest::newRow("short") << "Leads";
        QTest::newRow("sentence") << "Three approvals are waiting";
        QTest::newRow("wide letters") << "WWWW MMMM WWWW";
        QTest::newRow("devanagari")
            << QString::fromUtf8("\u0905\u0928\u0941\u092e\u094b\u0926\u0928");
    }

    void wholeTextAtItsOwnSize()
    {
        QFETCH(QString, text);
        // The count of four digits takes room beside the text, so the chip's size hint has to
        // cover both.
        CountChip chip(text, 1234, QColor(0x1D, 0x4E, 0xD8));
        AiInsightPill ai;
        ai.setText(text);
        for (QAbstractButton *pill :
             {static_cast<QAbstractButton *>(&chip), static_cast<QAbstractButton *>(&ai)}) {
            // grab() paints the widget without showing it. The tool tip is read after a paint at
            // each size, since whether the text is cut depends on the width at hand.
            pill->resize(pill->sizeHint());
            pill->grab();
            QVERIFY2(pill->toolTip().isEmpty(), qPrintable(pill->metaObject()->className()));
            // Half the hinted width can't hold the text, so the full text has to turn up as the
            // tip.
            pill->resize(pill->sizeHint().width() / 2, pill->sizeHint().height());
            pill->grab();
            QCOMPARE(pill->toolTip(), text);
        }
    }

    void categoryPillsShowTheirWholeLabel()
    {
        // Runs through every type that has a style, so a newly styled type with a label that
        // doesn't fit is caught without a new data row.
        for (const QString &type : notification_style::styledTypes()) {
            CategoryPill pill(type);
            // A count of four digits together with the urgent flag, so the label is tested beside
            // a wide count.
            pill.setCounts(1234, true);
            pill.resize(pill.sizeHint());
            pill.grab();
            // A label past the widest pill is cut on purpose, with its whole text as the tip.
            if (pill.text().size() <= 16)
                QVERIFY2(pill.toolTip().isEmpty(), qPrintable(type));
            else
                QVERIFY(pill.toolTip().isEmpty() || pill.toolTip() == pill.text());
        }
    }

    void longServerTextIsCutAndKeptAsTip()
    {
        // Longer than the pill's own greatest width. The size hint below is smaller than the text
        // alone, so the text is cut even when the layout grants the pill all it asks for.
        const QString text = QStringLiteral("Three approvals are waiting, two leads went cold "
                                            "this week and the branch target is at 64 percent");
        AiInsightPill ai;
        ai.setText(text);
        QVERIFY(ai.sizeHint().width() < pill::textWidth(ai.font(), text));
        ai.resize(ai.sizeHint());
        ai.grab();
        QCOMPARE(ai.toolTip(), text);
    }

    void levelPillIsNeverSqueezed()
    {
        QWidget window;
        auto *row = new QHBoxLayout(&window);
        // Created without a parent; adding it to the row hands it to the window, which deletes it.
        auto *level = new AppBarLevelPill(false);
        level->setText(QStringLiteral("Three approvals are waiting"));
        row->addWidget(level);
        // 60 px is far less than the sentence needs, so the layout is under pressure to shrink the
        // pill.
        window.resize(60, 40);
        window.show();
        // Waits until the window is really on screen, as the label's width is only final once the
        // layout has run.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *text = level->findChild<PillLabel *>(QStringLiteral("appBarLevelText"));
        QVERIFY(text);
        // At least its hinted width means the label still has room for the whole text, and the
        // missing tip confirms that nothing was cut.
        QVERIFY(text->width() >= text->sizeHint().width());
        QVERIFY(text->toolTip().isEmpty());
    }
};

NORVANE_TEST(TstShellPills)
#include "tst_notification_bar.moc"
