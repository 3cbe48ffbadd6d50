/*
 * Drives the CRM notification screen, one portal's notification page and the briefing card against
 * a fake backend, and checks what a user would see. A screen test opens its page through the
 * navigator, so the first list request has been answered or has failed before the checks begin.
 * Answers are queued or held on the backend first, then a click or a direct call sends the
 * request, and waitUntil waits for the state to settle. NotificationStore is shared state outside
 * the screens, so marking something read has to show both there and in the list model. The
 * briefing card tests need no window and build the card under a bare host widget.
 */
#include "support/newest_load.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"
#include "tst_notification_ui_support.h"

#include "core/async.h"
#include "core/net/net.h"
#include "core/session/session_state.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/loaded_state.h"
#include "features/shell/models/notification_list_model.h"
#include "features/shell/notification_ui_routes.h"
#include "features/shell/screens/notification_screen.h"
#include "features/shell/screens/notification_screen_routes.h"
#include "features/shell/screens/portal_notifications_screen.h"
#include "features/shell/services/notification_store.h"
#include "features/shell/widgets/common_app_bar.h"
#include "features/shell/widgets/notification_briefing_card.h"
#include "features/shell/widgets/notification_chips.h"
#include "features/shell/widgets/notification_item_delegate.h"
#include "features/shell/widgets/notification_list_view.h"

#include <QAbstractItemModelTester>
#include <QScopeGuard>
#include <QLabel>
#include <QPushButton>
#include <QTimeZone>
#include <atomic>
#include <memory>

using namespace norvane::test;
using namespace notif_test;

namespace {

// 10:00 UTC is 15:30 in India.
const QDateTime kNow(QDate(2024, 5, 10), QTime(10, 0), QTimeZone::utc());

// The expected numbers in this class come from these six rows, so a changed row changes many
// checks. The third argument is the read flag: 1, 3 and 4 are unread, 2, 5 and 6 are read. By type
// there are three TASK_ASSIGNED, two SHARE_SALE_APPROVED and one with no type.
QList<QJsonObject> inbox()
{
    // Against kNow the India dates put 1, 2 and 6 today, 3 yesterday, 4 three days back and 5 in
    // the month before. Within today the rows differ in read flag, priority and time, which gives
    // the sort order something to decide.
    return {item(1, "TASK_ASSIGNED", false, "LOW", "2024-05-10T08:00:00Z"),
            item(2, "TASK_ASSIGNED", true, "HIGH", "2024-05-10T09:00:00Z"),
            item(3, "SHARE_SALE_APPROVED", false, "HIGH", "2024-05-09T08:00:00Z"),
            item(4, QString(), false, "MEDIUM", "2024-05-07T08:00:00Z"),
            item(5, "TASK_ASSIGNED", true, "MEDIUM", "2024-04-01T08:00:00Z"),
            item(6, "SHARE_SALE_APPROVED", true, "LOW", "2024-05-10T07:00:00Z")};
}

// Turns each chip into "label=count", with a star when it is selected, so one string list compares
// order, counts and selection at once. The All chip with six loaded and selected reads "All=6*".
QStringList chipSummary(const NotificationScreen *screen)
{
    QStringList out;
    for (const auto &chip : screen->typeChips())
        out << QStringLiteral("%1=%2%3")
                   .arg(chip.label)
                   .arg(chip.count)
                   .arg(chip.selected ? "*" : "");
    return out;
}

} // namespace

// The CRM notification screen.
class TstNotificationScreen : public QObject
{
    Q_OBJECT

    PageFixture m_f;

    // Opens the CRM screen with optional route arguments and pins its clock to kNow, so day groups
    // and ages do not depend on the day the tests run. A null result is passed on, and the
    // caller's QVERIFY then ends the test before the pointer is used.
    NotificationScreen *openScreen(const QVariantMap &args = {})
    {
        auto *screen =
            m_f.openLoaded<NotificationScreen>(notification_ui_routes::notifications, args);
        // The clock is set after the page has opened, and groupsByDay() reads "Today" straight
        // afterwards, so setClock has to regroup a list that is already loaded.
        if (screen)
            screen->setClock([] { return kNow; });
        return screen;
    }

private slots:
    // Each test starts with the six-row inbox, an AI briefing and the notification routes
    // registered. A test that needs another first answer must set it on the backend before it
    // opens the screen.
    void init()
    {
        m_f.setUp(inbox(), QJsonObject{{"text", "Quiet day."}, {"engine", "ai"}},
                  [](Navigator &nav) { registerNotificationRoutes(nav); });
    }

    void cleanup() { m_f.tearDown(); }

    // Chips count every loaded notification by type, largest first; a missing type counts
    // under "OTHER"; the counts do not follow the unread filter.
    void chipsAndFilters()
    {
        NotificationScreen *screen = openScreen();
        QVERIFY(screen);
        // The same list address serves several portals, and the portal query value is what picks
        // the CRM's notifications.
        QCOMPARE(m_f.backend->requests("GET", kList).first().query.queryItemValue("portal"),
                 QStringLiteral("CRM"));
        QCOMPARE(chipSummary(screen),
                 (QStringList{"All=6*", "Task Assigned=3", "Sale Approved=2", "OTHER=1"}));
        // The object name of a chip carries the raw type, while its label is the readable form, as
        // in "typeChip:TASK_ASSIGNED" and "Task Assigned".
        auto *other = child<CountChip>(screen, "typeChip:OTHER");
        QCOMPARE(other->color(), QColor::fromRgba(0xFF6366F1));

        click(other);
        QCOMPARE(idsOf(screen->filteredNotifications()), QList<qint64>{4});
        QCOMPARE(chipSummary(screen).last(), QStringLiteral("OTHER=1*"));

        // The type and unread filters combine: of the task rows 1, 2 and 5 only 1 is unread. The
        // chip still counts 3, since counts come from the loaded list and not from the filtered
        // one.
        click(screen, "typeChip:TASK_ASSIGNED");
        click(screen, "unreadOnlyChip");
        QVERIFY(screen->unreadOnly());
        QCOMPARE(idsOf(screen->filteredNotifications()), QList<qint64>{1});
        QCOMPARE(chipSummary(screen).at(1), QStringLiteral("Task Assigned=3*"));

        // Unread only is still on here, so of the two sale rows 3 stays and the read row 6 drops
        // out.
        screen->setSelectedType(QStringLiteral("SHARE_SALE_APPROVED"));
        QCOMPARE(idsOf(screen->filteredNotifications()), QList<qint64>{3});
        // No row has this type, so the list is empty under either filter. The message must follow
        // the unread switch, which is why the same empty category is read once with it on and once
        // with it off.
        screen->setSelectedType(QStringLiteral("PAYMENT_APPROVAL"));
        QVERIFY(waitForText(screen, "No unread notifications in this category."));
        click(screen, "unreadOnlyChip");
        QVERIFY(waitForText(screen, "No notifications in this category."));

        // All clears the type to an empty optional rather than to an empty string. With unread
        // only already off, all six rows return.
        click(screen, "typeChipAll");
        QVERIFY(!screen->selectedType());
        QCOMPARE(screen->filteredNotifications().size(), 6);
    }

    // The blue common app bar: the title, "Unread only" and "Mark All" in the bar, a refresh
    // that is off while a load runs, and a back button that closes the page.
    void appBar()
    {
        NotificationScreen *screen = openScreen();
        QVERIFY(screen);
        CommonAppBar *bar = screen->appBar();
        QCOMPARE(bar->title(), QStringLiteral("Notifications"));
        QCOMPARE(bar->barColor(), QColor::fromRgba(0xFF004B93));
        QVERIFY(bar->isAncestorOf(child<QWidget>(screen, "unreadOnlyChip")));
        QVERIFY(bar->isAncestorOf(child<QWidget>(screen, "markAllButton")));
        QCOMPARE(bar->accountArea(), CommonAppBar::AccountArea::None);

        // The chip is a pill: its outline does not reach the corner of its box.
        auto *chip = child<QWidget>(screen, "unreadOnlyChip");
        // The middle of the top edge lies on the outline, while pixel (0, 0) lies outside the
        // curve of a pill. Square corners would put the white line at both points, so the two
        // lightness values would come out nearly equal and the second check would fail.
        const QImage chipImage = chip->grab().toImage();
        const QColor outline = chipImage.pixelColor(chip->width() / 2, 0);
        const QColor corner = chipImage.pixelColor(0, 0);
        QVERIFY2(outline.lightness() > 200, "the chip's white outline is missing");
        QVERIFY2(corner.lightness() < outline.lightness() - 60, "the chip has square corners");

        m_f.backend->on("GET", kList, FakeBackend::json(200, array(inbox())));
        // The request is held so that the loading state lasts long enough to be checked. Without
        // the hold the answer could arrive before the button is looked at.
        m_f.backend->hold("GET", kList);
        auto *refresh = child<QWidget>(bar, "appBarRefresh");
        click(refresh);
        QVERIFY(screen->isLoading());
        QVERIFY(!refresh->isEnabled());
        // Release comes only after the request has reached the backend, so there is something to
        // let go.
        QVERIFY(m_f.backend->waitForHeld("GET", kList, 1));
        m_f.backend->release("GET", kList);
        QVERIFY(waitUntil([&] { return !screen->isLoading(); }));
        QVERIFY(refresh->isEnabled());
        // One request from opening and one from the refresh click; a third would mean that a
        // single click loads twice.
        QCOMPARE(m_f.backend->requests("GET", kList).size(), 2);

        click(bar, "appBarBack");
        QVERIFY(waitUntil([&] { return m_f.w->nav->currentRoute() == QStringLiteral("/home"); }));
    }

    // Opened with a type, only that type shows and its chip is selected.
    void initialType()
    {
        NotificationScreen *screen =
            openScreen({{notification_ui_routes::argType, QStringLiteral("SHARE_SALE_APPROVED")}});
        QVERIFY(screen);
        QCOMPARE(screen->selectedType(),
                 std::optional<QString>(QStringLiteral("SHARE_SALE_APPROVED")));
        // Row 3 is unread and row 6 is read, so an initial type must not switch on the unread
        // filter as well.
        QCOMPARE(idsOf(screen->filteredNotifications()), (QList<qint64>{3, 6}));
        QVERIFY(child<CountChip>(screen, "typeChip:SHARE_SALE_APPROVED")->isChecked());
        QVERIFY(!child<CountChip>(screen, "typeChipAll")->isChecked());
    }

    // The list is grouped by India calendar day, each group unread first, then by priority,
    // then newest first.
    void groupsByDay()
    {
        NotificationScreen *screen = openScreen();
        QVERIFY(screen);
        NotificationListModel *model = screen->list()->notificationModel();
        // Checks the model's indexes, row counts and parents for consistency, and reports a broken
        // rule as a failure of this test.
        QAbstractItemModelTester tester(model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model->headers(), (QStringList{"Today", "Yesterday", "This Week", "Earlier"}));
        // Today holds 1, 2 and 6. Row 1 leads because it is unread, although its priority is LOW,
        // then comes 2 as HIGH and 6 as LOW. The other three groups hold one row each.
        QCOMPARE(idsOf(model->items()), (QList<qint64>{1, 2, 6, 3, 4, 5}));
        QVERIFY(model->isHeader(0));
        // Headers are rows of the model too: six notifications and four headers make ten, and row
        // 0 is the "Today" header.
        QCOMPARE(model->rowCount(), 10);
        // The delegate must use the pinned clock as well: 09:00 against kNow at 10:00 is one hour.
        QCOMPARE(
            screen->list()->notificationDelegate()->ageText(QJsonValue("2024-05-10T09:00:00Z")),
            QStringLiteral("1 hr ago"));
    }

    // Narrower than 700 is compact; exactly 700 is wide.
    void compactBelow700()
    {
        NotificationScreen *screen = openScreen();
        QVERIFY(screen);
        m_f.w->window->resize(700, 700);
        // A resize need not reach the screen at once, so the test waits for the width itself
        // before reading the flag. The screen and the row delegate each report compactness, and
        // the two must change together.
        QVERIFY(waitUntil([&] { return screen->width() == 700; }));
        QVERIFY(!screen->isCompact());
        QVERIFY(!screen->list()->notificationDelegate()->isCompact());
        m_f.w->window->resize(699, 700);
        QVERIFY(waitUntil([&] { return screen->width() == 699; }));
        QVERIFY(screen->isCompact());
        QVERIFY(screen->list()->notificationDelegate()->isCompact());
    }

    // A failed load is shown with a retry, never as "No Notifications"; a failed refresh keeps
    // the list it had under the not-current notice, with Try again.
    void failedLoadIsNotEmpty()
    {
        // The answers are used up in order: opening gets the 500, the retry gets six rows, the app
        // bar refresh gets the 503, and Try again gets an empty list.
        m_f.backend->onSequence("GET", kList,
                                {FakeBackend::json(500, QJsonObject{{"detail", "Database down"}}),
                                 FakeBackend::json(200, array(inbox())),
                                 FakeBackend::json(503, QJsonObject{{"detail", "Busy"}}),
                                 FakeBackend::json(200, QJsonArray())});
        NotificationScreen *screen = openScreen();
        QVERIFY(screen);
        auto *error = child<ErrorRetryBlock>(screen, "loadError");
        QVERIFY(error->isVisible());
        QCOMPARE(error->message(), QStringLiteral("Database down"));
        QVERIFY(!showsText(screen, "No Notifications"));

        click(error, "errorRetryButton");
        QVERIFY(waitUntil([&] { return screen->notifications().size() == 6; }));

        click(screen, "appBarRefresh");
        auto *state = screen->findChild<LoadedStateView *>();
        QVERIFY(state);
        // With six rows held, a failure leads to the Stale phase instead of the error block. The
        // list stays visible under the notice, and the block from the first failure must be gone.
        QVERIFY(waitUntil([&] { return state->phase() == LoadedStateView::Phase::Stale; }));
        QWidget *notice = child<QWidget>(state, "loadedStateStale");
        QVERIFY(waitUntil([&] { return notice->isVisible() && screen->list()->isVisible(); }));
        QVERIFY(!error->isVisible());
        QVERIFY(showsText(notice, "Busy"));
        QCOMPARE(screen->notifications().size(), 6);

        // This answer is a real empty list, the one case in this test where "No Notifications" is
        // allowed to appear.
        click(notice, "loadedStateStaleRetry");
        QVERIFY(waitForText(screen, "No Notifications"));
        QVERIFY(showsText(screen, "You're all caught up."));
    }

    // A portal's page: its All and Unread chips count the list held; a failed first load
    // reads their names alone (never "All (0)"), a failed refresh keeps the counts with the list.
    void portalChipsCountOnlyAnAnswer()
    {
        // Opening fails, the retry brings six rows and the refresh fails again, so the chips are
        // read with no list, with a fresh list and with a kept list.
        m_f.backend->onSequence("GET", kList,
                                {FakeBackend::json(500, QJsonObject{{"detail", "Database down"}}),
                                 FakeBackend::json(200, array(inbox())),
                                 FakeBackend::json(503, QJsonObject{{"detail", "Busy"}})});
        // The route is registered by the test, and the second constructor argument is the prefix
        // of the chip names looked up below, as in "lmsAllChip".
        m_f.w->nav->registerRoute(QStringLiteral("/portal-notifications"), [](const QVariantMap &) {
            return new PortalNotificationsScreen(QStringLiteral("LMS"), QStringLiteral("lms"));
        });
        auto *screen =
            m_f.openLoaded<PortalNotificationsScreen>(QStringLiteral("/portal-notifications"));
        QVERIFY(screen);
        auto *all = child<QPushButton>(screen, "lmsAllChip");
        auto *unread = child<QPushButton>(screen, "lmsUnreadChip");
        auto *error = child<ErrorRetryBlock>(screen, "loadError");
        QVERIFY(error->isVisible());
        QCOMPARE(all->text(), QStringLiteral("All"));
        QCOMPARE(unread->text(), QStringLiteral("Unread"));

        click(error, "errorRetryButton");
        // Rows 1, 3 and 4 are the unread ones, hence 3 beside 6.
        QVERIFY(waitUntil([&] { return all->text() == QStringLiteral("All (6)"); }));
        QCOMPARE(unread->text(), QStringLiteral("Unread (3)"));

        click(screen, "appBarRefresh");
        auto *state = screen->findChild<LoadedStateView *>();
        QVERIFY(waitUntil([&] { return state->phase() == LoadedStateView::Phase::Stale; }));
        QCOMPARE(all->text(), QStringLiteral("All (6)"));
        QCOMPARE(unread->text(), QStringLiteral("Unread (3)"));
    }

    // A list that never comes ends with the time-out and a retry, never as an empty inbox.
    void timedOutLoadOffersRetry()
    {
        // The short limit lets the held first request time out within the test. It is a global
        // setting, so it goes back to the default right after opening, before any check can end
        // the test early and before the retry is sent.
        net::setIdleLimit(std::chrono::milliseconds(150));
        auto first = std::make_shared<std::atomic_bool>(true);
        // exchange returns the old value, so the first request sees true and is held, and later
        // ones see false and pass. The flag is shared because the backend keeps the predicate
        // beyond this statement.
        m_f.backend->hold("GET", kList,
                          [first](const RecordedRequest &) { return first->exchange(false); });
        NotificationScreen *screen = openScreen();
        net::setIdleLimit(net::defaultTimeout);
        QVERIFY(screen);
        auto *error = child<ErrorRetryBlock>(screen, "loadError");
        QVERIFY(error->isVisible());
        QCOMPARE(error->message(), net::TimeoutError::timeoutMessage());
        QVERIFY(!showsText(screen, "No Notifications"));

        click(error, "errorRetryButton");
        QVERIFY(waitUntil([&] { return screen->notifications().size() == 6; }));
    }

    // "Mark All": disabled while it runs; success reads every card, tells the store and shows
    // the snack bar; a refusal names the server's reason and changes nothing.
    void markAll()
    {
        // The store is loaded first so that it starts from 3 unread; the final count of 0 then
        // shows that the screen told it.
        await(NotificationStore::instance()->refresh());
        QCOMPARE(NotificationStore::instance()->unreadCount(), 3);
        // The first click gets the refusal and the second the success.
        m_f.backend->onSequence("POST", kMarkAll,
                                {FakeBackend::json(403, QJsonObject{{"detail", "Not yours"}}),
                                 FakeBackend::json(200, QJsonObject{{"updated", 3}})});
        NotificationScreen *screen = openScreen();
        QVERIFY(screen);
        auto *button = child<QPushButton>(screen, "markAllButton");
        auto *spinner = child<QWidget>(screen, "markAllSpinner");
        QVERIFY(!spinner->isVisible());

        click(button);
        QVERIFY(waitUntil([&] { return m_f.w->snack().contains("Not yours"); }));
        QVERIFY(waitUntil([&] { return button->isEnabled(); }));
        QCOMPARE(screen->filteredNotifications().size(), 6);
        // The first row is id 1, which is unread in the inbox, so it shows whether the refused
        // call changed anything.
        QVERIFY(!NotificationStore::isRead(screen->notifications().first()));

        // Holding the second request makes the running state observable: the button is off and the
        // spinner shows until the release.
        m_f.backend->hold("POST", kMarkAll);
        click(button);
        QVERIFY(screen->isMarkingAll());
        QVERIFY(!button->isEnabled());
        QVERIFY(spinner->isVisible());
        QVERIFY(m_f.backend->waitForHeld("POST", kMarkAll, 1));
        m_f.backend->release("POST", kMarkAll);
        QVERIFY(waitUntil([&] { return !screen->isMarkingAll(); }));
        QVERIFY(button->isEnabled());
        QVERIFY(!spinner->isVisible());
        for (const QJsonObject &o : screen->list()->notificationModel()->items())
            QVERIFY(NotificationStore::isRead(o));
        QCOMPARE(NotificationStore::instance()->unreadCount(), 0);
        QCOMPARE(m_f.w->snack(), QStringLiteral("All notifications marked as read"));
    }

    // Opening an unread notification marks it read first; a read one is opened without a
    // request from the screen.
    void openMarksReadThenRoutes()
    {
        m_f.w->registerPage(QStringLiteral("/tasks"));
        m_f.backend->onPrefix("POST", QStringLiteral("/api/crm/notifications/"),
                              FakeBackend::json(200, QJsonObject{{"ok", true}}));
        NotificationScreen *screen = openScreen();
        QVERIFY(screen);
        NotificationListView *list = screen->list();
        // The row is found by id because headers take up rows as well; id 1 is not at row 0.
        const int row = list->notificationModel()->rowOfId(1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->rowRect(row).center());
        QVERIFY(waitUntil([&] { return m_f.w->nav->currentRoute() == QStringLiteral("/tasks"); }));
        // Both the screen and the router can mark a notification read, and together they must send
        // one request.
        QCOMPARE(m_f.backend->requests("POST", markReadPath(1)).size(), 1); // not twice
        QVERIFY(NotificationStore::instance()->readIds().contains(1));
        m_f.w->nav->pop();
        QVERIFY(waitUntil([&] { return m_f.w->nav->currentPage() == screen; }));
        // The row is looked up again because a read id 1 sorts behind the HIGH id 2, so the old
        // row number may no longer fit.
        QVERIFY(NotificationStore::isRead(
            list->notificationModel()->item(list->notificationModel()->rowOfId(1))));

        const QJsonObject read = screen->notifications().at(1); // id 2, read
        // This calls the screen directly instead of clicking. The task is detached, and the route
        // change shows that it got through.
        detach(screen->openNotification(read));
        QVERIFY(waitUntil([&] { return m_f.w->nav->currentRoute() == QStringLiteral("/tasks"); }));
        QCOMPARE(m_f.backend->requests("POST", markReadPath(2)).size(), 0);
    }

    // With another person's account open, an unread notification opens and stays unread: no
    // mark from the screen nor from the router.
    void openMarksNothingWhileImpersonating()
    {
        m_f.w->registerPage(QStringLiteral("/tasks"));
        m_f.backend->onPrefix("POST", QStringLiteral("/api/crm/notifications/"),
                              FakeBackend::json(200, QJsonObject{{"ok", true}}));
        NotificationScreen *screen = openScreen();
        QVERIFY(screen);
        // Impersonation starts only after the page is open, so the screen has to look at it when
        // the notification is opened and not just when it loads.
        Impersonation::setActive(ImpersonationBadge{"Root", "Asha Rao", "root.admin"});
        // A failed QVERIFY returns from the test at once. The guard still ends the impersonation
        // then, so it does not leak into later tests.
        const auto back = qScopeGuard([] { Impersonation::setActive(std::nullopt); });
        NotificationListView *list = screen->list();
        const int row = list->notificationModel()->rowOfId(1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->rowRect(row).center());
        QVERIFY(waitUntil([&] { return m_f.w->nav->currentRoute() == QStringLiteral("/tasks"); }));
        QCOMPARE(m_f.backend->requests("POST", markReadPath(1)).size(), 0);
        QVERIFY(!NotificationStore::instance()->readIds().contains(1));
    }

    // An older load answering after a newer one leaves the newer notifications.
    void newestLoadWins()
    {
        auto *screen = openScreen();
        QVERIFY(screen);
        const auto ids = [screen] {
            QList<qint64> out;
            for (const QJsonObject &n : screen->notifications())
                out << qint64(n.value("id").toDouble());
            return out;
        };
        // The first answer, ids 8 and 9, belongs to the older load and the second, id 7, to the
        // newer. The last function holds only when loading has ended with id 7 alone, and an empty
        // string from the helper means success.
        const QString failure = olderAnswerLoses(
            *m_f.backend,
            {"GET", kList, FakeBackend::json(200, array({item(8, "TASK_ASSIGNED"), item(9, "TASK_ASSIGNED")})),
             FakeBackend::json(200, array({item(7, "TASK_ASSIGNED")})),
             [&] { detach(screen->load()); },
             [&] { return !screen->isLoading() && ids() == QList<qint64>{7}; }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
};

// The briefing card at the top of the notification screens.
class TstBriefingCard : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;

private slots:
    void init() { m_backend = signedInBackend(); }
    void cleanup() { m_backend.reset(); }

    // The "none" row has no engine and an empty text: the chip falls back to "SUMMARY", as it does
    // for "rules".
    void engineChip_data()
    {
        QTest::addColumn<QJsonObject>("briefing");
        QTest::addColumn<QString>("chip");
        QTest::newRow("ai") << QJsonObject{{"text", "t"}, {"engine", "ai"}} << "AI";
        QTest::newRow("rules") << QJsonObject{{"text", "t"}, {"engine", "rules"}} << "SUMMARY";
        QTest::newRow("none") << QJsonObject{{"text", ""}} << "SUMMARY";
    }

    void engineChip()
    {
        QFETCH(QJsonObject, briefing);
        QFETCH(QString, chip);
        m_backend->on("GET", kBriefing, FakeBackend::json(200, briefing));
        // The host is never shown, so isVisible() would be false whatever the card does.
        // isHidden() tells whether the card itself was hidden.
        QWidget host;
        auto *card = new NotificationBriefingCard(QStringLiteral("LMS"),
                                                  QColor::fromRgba(0xFF004B93), &host);
        QVERIFY(waitUntil([&] { return !card->isLoading(); }));
        QCOMPARE(m_backend->requests("GET", kBriefing).first().query.queryItemValue("portal"),
                 QStringLiteral("LMS"));
        QCOMPARE(card->engineText(), chip);
        QCOMPARE(card->bodyText(), briefing.value("text").toString());
        // An empty text is still an answer and leaves the card in place; only a failed first fetch
        // hides it.
        QVERIFY(!card->isHidden());
    }

    // A refresh asks the server afresh, reads "Reading your notifications…" with the button
    // disabled; a failed refresh keeps the previous text and names the failure; a failed first
    // fetch hides the card.
    void refreshAndFailures()
    {
        // The first answer fills the card and the second fails the refresh, so there is an earlier
        // text to keep.
        m_backend->onSequence(
            "GET", kBriefing,
            {FakeBackend::json(200, QJsonObject{{"text", "Two tasks due."}, {"engine", "ai"}}),
             FakeBackend::json(500, QJsonObject{{"detail", "Engine busy"}})});
        QWidget host;
        auto *card = new NotificationBriefingCard(QStringLiteral("CRM"),
                                                  QColor::fromRgba(0xFF004B93), &host);
        QVERIFY(waitUntil([&] { return !card->isLoading(); }));
        auto *refresh = child<QAbstractButton>(card, "briefingRefresh");
        QVERIFY(refresh->isEnabled());

        m_backend->hold("GET", kBriefing);
        refresh->click();
        QCOMPARE(card->bodyText(), QStringLiteral("Reading your notifications…"));
        // Only the body changes while the refresh runs; the engine chip keeps the value of the
        // last good answer.
        QCOMPARE(card->engineText(), QStringLiteral("AI"));
        QVERIFY(!refresh->isEnabled());
        QVERIFY(m_backend->waitForHeld("GET", kBriefing, 1));
        m_backend->release("GET", kBriefing);
        QVERIFY(waitUntil([&] { return !card->isLoading(); }));
        // The refresh value marks a request made with the button, which asks for a new briefing.
        QCOMPARE(m_backend->requests("GET", kBriefing).last().query.queryItemValue("refresh"),
                 QStringLiteral("1"));
        QCOMPARE(card->bodyText(), QStringLiteral("Two tasks due."));
        QCOMPARE(child<QLabel>(card, "briefingError")->text(), QStringLiteral("Engine busy"));
        QVERIFY(!card->isHidden());

        // A second card is needed here, because the first already holds a text and would keep it.
        // This one has nothing to fall back on, so it hides.
        m_backend->on("GET", kBriefing, FakeBackend::json(500, QJsonObject{{"detail", "x"}}));
        auto *failed = new NotificationBriefingCard(QStringLiteral("CRM"),
                                                    QColor::fromRgba(0xFF004B93), &host);
        QVERIFY(waitUntil([&] { return !failed->isLoading(); }));
        QVERIFY(failed->isHidden());
    }
};

// Both classes declare Q_OBJECT inside a .cpp, so the .moc include below has to stay for their
// slots and meta-objects to be built.
NORVANE_TEST(TstNotificationScreen)
NORVANE_TEST(TstBriefingCard)
#include "tst_notification_screen.moc"
