/*
 * Drives a notification bell in a real window against a fake HTTP backend and checks what the user
 * would see. The bell and its card take the same list address by different paths: the store
 * fetches for the badge, while the card fetches again when it opens. Most tests therefore wait
 * until the badge reads 2 before they change the backend's answer, so that the new answer reaches
 * the card and not the store's first load. The store is a process-wide instance with a replaceable
 * clock, so init and cleanup put both back around every test. Requests are held and released where
 * a state in the middle of a call has to be seen.
 */
#include "support/newest_load.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"
#include "tst_notification_ui_support.h"

#include "core/async.h"
#include "core/session/api_client.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/loaded_state.h"
#include "features/shell/models/notification_list_model.h"
#include "features/shell/notification_ui_routes.h"
#include "features/shell/services/ai_insight_store.h"
#include "features/shell/services/notification_store.h"
#include "features/shell/widgets/bell_popup_hooks.h"
#include "features/shell/widgets/notification_bell.h"
#include "features/shell/widgets/notification_list_view.h"
#include "features/shell/widgets/notification_popover.h"

#include <QPushButton>
#include <QTimeZone>

using namespace norvane::test;
using namespace notif_test;

// The CRM bell: its badge over NotificationStore, its drop-down card with its own fetch, and
// the reminder pop-ups it offers.
class TstNotificationBell : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    // Owns the window and, through the page, the bells added to it; it is rebuilt for every test.
    std::unique_ptr<Window> m_w;
    // The time the store sees. It stands still unless a test moves it, so the age of a fetched
    // list never depends on how fast the test runs.
    QDateTime m_now;

    // The instance is shared with the bell and its card, so what a test does to it here shows up
    // in them directly.
    NotificationStore *store() { return NotificationStore::instance(); }

    // The current page is the parent and so deletes the bell with the window. The fixed position
    // near the top leaves room below for the card, and a widget added to a page already on screen
    // stays hidden until show() is called.
    NotificationBell *addBell()
    {
        auto *bell = new NotificationBell({}, {}, m_w->nav->currentPage());
        bell->move(600, 10);
        bell->show();
        return bell;
    }

    // Clicks the bell and waits for it to report a card. The result is null when none appears in
    // time; a card that is returned may still be loading, so tests that need rows wait for the
    // list to be visible as well.
    BellDropdownCard *openCard(NotificationBell *bell)
    {
        click(bell);
        if (!waitUntil([&] { return bell->openCard() != nullptr; }))
            return nullptr;
        return bell->openCard();
    }

    // Clicks the popover itself, 5 pixels in from its left edge and 5 up from its bottom, a spot
    // outside the card. A failed QVERIFY here leaves this helper alone: the failure is recorded,
    // but the calling test runs on.
    void closeByBarrier()
    {
        auto *popover = m_w->window->findChild<NotificationPopover *>();
        QVERIFY(popover);
        QTest::mouseClick(popover, Qt::LeftButton, {}, QPoint(5, popover->height() - 5));
    }

private slots:
    // The order matters: backend, clock and empty store come first, and the list answer is in
    // place before the window exists, because a bell may fetch as soon as it has been painted. Of
    // the three rows, item 2 is the read one, which gives the badge count of 2 that the tests wait
    // for.
    void init()
    {
        m_backend = signedInBackend();
        m_now = QDateTime(QDate(2024, 5, 10), QTime(10, 0), QTimeZone::utc());
        NotificationStore::setClock([this] { return m_now; });
        store()->clear();
        m_backend->on(
            "GET", kList,
            FakeBackend::json(200, array({item(1, "TASK_ASSIGNED"), item(2, "TASK_ASSIGNED", true),
                                          item(3, "BROADCAST")})));
        m_w = std::make_unique<Window>();
        m_w->registerPage(notification_ui_routes::notifications);
    }

    // The pop-up hooks go first, since a test may have set lambdas that refer to its own local
    // variables, and those are gone by now. The window follows, so no bell is left to react when
    // the store is cleared. The clock lambda holds this object and is dropped too, and the backend
    // goes last, after everything that could still call it.
    void cleanup()
    {
        CrmBellPopups::setRecoveryFollowUp({});
        CrmBellPopups::setRecoveryRejection({});
        m_w.reset();
        store()->clear();
        NotificationStore::setClock({});
        m_backend.reset();
    }

    // The badge follows the store's unread count; a failed refresh keeps it.
    void badgeFollowsStore()
    {
        NotificationBell *bell = addBell();
        QCOMPARE(bell->toolTip(), QStringLiteral("Notifications"));
        QVERIFY(m_backend->waitForRequests("GET", kList, 1)); // fresh after the first frame
        QVERIFY(waitUntil([&] { return bell->badgeCount() == 2; }));

        // From here on the list address fails, so the refresh below ends in an error while the
        // store still holds its three rows.
        m_backend->on("GET", kList, FakeBackend::json(502, QJsonObject{{"detail", "Bad gateway"}}));
        await(store()->refresh());
        QVERIFY(store()->hasError());
        QCOMPARE(bell->badgeCount(), 2);
        QVERIFY(!bell->isBadgeUnknown());
        QVERIFY2(bell->toolTip().contains(QStringLiteral("Bad gateway")),
                 qPrintable(bell->toolTip()));

        // Marks item 1 read in the store without a refresh; the address still answers 502, so the
        // step from 2 to 1 can only come from the local change.
        store()->applyReadLocal(1);
        QCOMPARE(bell->badgeCount(), 1);
    }

    // A store that never loaded reads "!", never no badge (which reads as none), and the
    // tooltip names the failure; a later answer puts the count and the plain tooltip back.
    void failedFirstLoadReadsUnknown()
    {
        // Replaces the answer from init before a bell exists, so the very first load fails and the
        // store has no earlier count to fall back on.
        m_backend->on("GET", kList, FakeBackend::json(502, QJsonObject{{"detail", "Bad gateway"}}));
        NotificationBell *bell = addBell();
        QVERIFY(waitUntil([&] { return store()->hasError(); }));
        QVERIFY(bell->isBadgeUnknown());
        QVERIFY(bell->isBadgeShown());
        QCOMPARE(bell->toolTip(),
                 QStringLiteral(
                     "Notifications could not be loaded: Bad gateway. Open them to try again."));
        // A bell made later on the same failed store tells it at once.
        NotificationBell *later = addBell();
        // Checked without waiting: the second bell has to take its state from the store when it is
        // made, as no new change of the store is due to tell it.
        QVERIFY(later->isBadgeUnknown());

        // One unread row, so the recovered badge reads 1.
        m_backend->on("GET", kList, FakeBackend::json(200, array({item(1, "TASK_ASSIGNED")})));
        await(store()->refresh());
        QCOMPARE(bell->badgeCount(), 1);
        QVERIFY(!bell->isBadgeUnknown());
        QCOMPARE(bell->toolTip(), QStringLiteral("Notifications"));
    }

    // The card shows the server's list as fetched now; "Mark all" only with unread rows, and
    // a successful mark-all reads every row and empties the badge.
    void cardListsAndMarksAll()
    {
        NotificationBell *bell = addBell();
        QVERIFY(waitUntil([&] { return bell->badgeCount() == 2; }));
        // Set after the badge has loaded, so ids 4 and 5 in the card prove that it fetched for
        // itself; the store still has 1 to 3. One of the two rows is unread, enough for the button
        // to show.
        m_backend->on(
            "GET", kList,
            FakeBackend::json(200, array({item(4, "TASK_ASSIGNED"), item(5, QString(), true)})));
        m_backend->on("POST", kMarkAll, FakeBackend::json(200, QJsonObject{{"updated", 1}}));
        // Without the hold the answer could arrive before the disabled button is checked.
        m_backend->hold("POST", kMarkAll);
        BellDropdownCard *card = openCard(bell);
        QVERIFY(card);
        QVERIFY(waitUntil([&] { return card->list()->isVisible(); }));
        QCOMPARE(idsOf(card->list()->notificationModel()->items()), (QList<qint64>{4, 5}));
        // Row 1 is item 5, whose type is empty: the model has to hand back an empty text, not an
        // invalid value.
        QCOMPARE(card->list()->notificationModel()->data(
                     card->list()->notificationModel()->index(1), NotificationListModel::TypeRole),
                 QVariant(QString()));
        auto *markAll = child<QPushButton>(card, "bellMarkAll");
        QVERIFY(markAll->isVisible());

        click(markAll);
        QVERIFY(!markAll->isEnabled()); // no second request while it runs
        QVERIFY(m_backend->waitForHeld("POST", kMarkAll, 1));
        m_backend->release("POST", kMarkAll);
        QVERIFY(waitUntil([&] { return card->unreadCount() == 0; }));
        // The body names the portal, which limits the request to the CRM's notifications.
        QCOMPARE(m_backend->requests("POST", kMarkAll).first().json().toObject(),
                 (QJsonObject{{"portal", "CRM"}}));
        QVERIFY(!markAll->isVisible());
        // The store never fetched rows 4 and 5, yet its own count has to drop from 2 to 0 along
        // with the card's.
        QCOMPARE(store()->unreadCount(), 0);
        QCOMPARE(bell->badgeCount(), 0);
    }

    // A refused mark-all names the server's reason and changes nothing.
    void refusedMarkAllIsNamed()
    {
        NotificationBell *bell = addBell();
        QVERIFY(waitUntil([&] { return bell->badgeCount() == 2; }));
        m_backend->on("POST", kMarkAll,
                      FakeBackend::json(403, QJsonObject{{"detail", "Read-only"}}));
        BellDropdownCard *card = openCard(bell);
        QVERIFY(waitUntil([&] { return card->list()->isVisible(); }));
        click(card, "bellMarkAll");
        QVERIFY(waitUntil([&] { return m_w->snack().contains("Read-only"); }));
        // The rows are those of init here, so card and badge both stay at 2; marking them read
        // before the server agrees would show up as 0.
        QCOMPARE(card->unreadCount(), 2);
        QCOMPARE(bell->badgeCount(), 2);
    }

    // The card opens small while it loads and is placed again when its rows arrive: it grows
    // to hold them under the bell, within the share of the window it may take.
    void cardIsPlacedAgainWhenItsContentChanges()
    {
        NotificationBell *bell = addBell();
        QVERIFY(waitUntil([&] { return bell->badgeCount() == 2; }));
        QJsonArray rows;
        for (int i = 1; i <= 4; ++i)
            rows.append(item(i, "TASK_ASSIGNED"));
        m_backend->on("GET", kList, FakeBackend::json(200, rows));
        // Holds the card's fetch so that its small loading state can be measured at leisure.
        m_backend->hold("GET", kList);
        BellDropdownCard *card = openCard(bell);
        QVERIFY(card);
        auto *popover = m_w->window->findChild<NotificationPopover *>();
        QVERIFY(popover);
        // True when the card fills the rectangle the popover worked out and is as high as its
        // content needs, up to 62% of the popover. For a popover 605 high the limit is 375.1, cut
        // to 375: content of 300 gives 300, content of 500 gives 375.
        const auto placed = [&] {
            return card->geometry() == popover->cardRect() &&
                   card->height() ==
                       std::min(card->heightForWidth(card->width()), int(popover->height() * 0.62));
        };
        QVERIFY(waitUntil(placed));
        QVERIFY(!card->list()->isVisible());
        // Has to be read before the release below; afterwards the card has grown and there is
        // nothing left to compare with.
        const int loadingHeight = card->height();
        const QRect bellRect = NotificationPopover::anchorRect(bell);

        QVERIFY(m_backend->waitForHeld("GET", kList, 1));
        m_backend->release("GET", kList);
        QVERIFY(waitUntil([&] { return card->list()->isVisible(); }));
        QVERIFY(waitUntil([&] { return placed() && card->height() > loadingHeight; }));
        // QRect::bottom() is the last row inside the rectangle, so 1 leads to the first row below
        // it and 2 is the gap. A bell at y 10 and 40 high has its bottom at 49, which puts the
        // card at 52.
        QTRY_COMPARE(card->y(), bellRect.bottom() + 1 + 2); // once it has slid into place
        QCOMPARE(card->width(), 380);
    }

    // A failed fetch of the card is not "You're all caught up": the failure and a retry show.
    void cardFailureOffersRetry()
    {
        NotificationBell *bell = addBell();
        QVERIFY(waitUntil([&] { return bell->badgeCount() == 2; }));
        // The first request after this gets the 500 and the next one the empty list, so the card's
        // opening fetch fails and its retry succeeds.
        m_backend->onSequence("GET", kList,
                              {FakeBackend::json(500, QJsonObject{{"detail", "Database down"}}),
                               FakeBackend::json(200, QJsonArray())});
        BellDropdownCard *card = openCard(bell);
        auto *error = child<ErrorRetryBlock>(card, "loadedStateError");
        QVERIFY(waitUntil([&] { return error->isVisible(); }));
        QCOMPARE(error->message(), QStringLiteral("Database down"));
        QVERIFY(!showsText(card, "You're all caught up"));

        click(error, "errorRetryButton");
        QVERIFY(waitForText(card, "You're all caught up"));
        // An empty list has no unread rows, so the button stays hidden after the successful retry
        // as well.
        QVERIFY(!child<QPushButton>(card, "bellMarkAll")->isVisible());
    }

    // A failed reload of the card shows the failure, never the earlier rows nor "Mark all".
    void cardFailedReloadHidesTheRows()
    {
        NotificationBell *bell = addBell();
        QVERIFY(waitUntil([&] { return bell->badgeCount() == 2; }));
        BellDropdownCard *card = openCard(bell);
        QVERIFY(card);
        QVERIFY(waitUntil([&] { return card->list()->isVisible(); }));
        QVERIFY(child<QPushButton>(card, "bellMarkAll")->isVisible());
        m_backend->on("GET", kList, FakeBackend::json(500, QJsonObject{{"detail", "Down"}}));
        // Starts the reload without waiting for it; the wait for the error block below tells when
        // it has ended.
        detach(card->load());
        auto *error = child<ErrorRetryBlock>(card, "loadedStateError");
        QVERIFY(waitUntil([&] { return error->isVisible(); }));
        QVERIFY(!card->list()->isVisible());
        QVERIFY(!child<QPushButton>(card, "bellMarkAll")->isVisible());
    }

    // Two loads overlap and the older one answers last, with an error. The card has to keep the
    // newer answer.
    void cardNewestLoadWins()
    {
        NotificationBell *bell = addBell();
        QVERIFY(waitUntil([&] { return bell->badgeCount() == 2; }));
        BellDropdownCard *card = openCard(bell);
        QVERIFY(card);
        QVERIFY(waitUntil([&] { return card->list()->isVisible(); }));
        // The helper gets the older answer, the newer answer, a way to start a load and a check
        // for the newer result. It returns an empty text on success and otherwise what went wrong.
        const QString failure = olderAnswerLoses(
            *m_backend, {"GET", kList, FakeBackend::json(500, QJsonObject{{"detail", "Old"}}),
                         FakeBackend::json(200, QJsonArray{item(7, "TASK_ASSIGNED")}),
                         [&] { detach(card->load()); },
                         [&] {
                             // The card already shows the three rows of init, so a visible list is
                             // not enough; a single row can only be the newer answer.
                             return card->list()->isVisible() &&
                                    card->list()->notificationModel()->items().size() == 1;
                         }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // Closing the card asks the store to be fresh; "View all notifications" opens the screen.
    void closingRefreshesAndViewAllNavigates()
    {
        NotificationBell *bell = addBell();
        QVERIFY(waitUntil([&] { return bell->badgeCount() == 2; }));
        // A baseline, as the bell has fetched already. With 1 request so far, the card's own fetch
        // makes 2 and the store's on closing makes 3.
        const auto fetched = m_backend->requests("GET", kList).size();

        // Ages the store's list by a minute. With the clock left standing, the list would still
        // count as just fetched when the card closes.
        m_now = m_now.addSecs(60);
        BellDropdownCard *card = openCard(bell);
        QVERIFY(m_backend->waitForRequests("GET", kList, int(fetched) + 1)); // the card's own
        closeByBarrier();
        QVERIFY(m_backend->waitForRequests("GET", kList, int(fetched) + 2)); // the store's
        QVERIFY(waitUntil([&] { return bell->openCard() == nullptr; }));

        // Escape closes it too.
        QVERIFY(openCard(bell));
        // The key goes to whichever widget has the focus, so there has to be one before it is
        // sent.
        QVERIFY(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(waitUntil([&] { return bell->openCard() == nullptr; }));

        card = openCard(bell);
        QVERIFY(card);
        click(card, "bellViewAll");
        QVERIFY(waitUntil(
            [&] { return m_w->nav->currentRoute() == notification_ui_routes::notifications; }));
        // The popover may still exist for a moment after it closes, so both a missing and a hidden
        // one are accepted.
        QVERIFY(!m_w->window->findChild<NotificationPopover *>() ||
                !m_w->window->findChild<NotificationPopover *>()->isVisible());
    }

    // A row closes the card and opens its target through the router (marked read on the
    // server first).
    void rowOpensTarget()
    {
        // Gives the target of TASK_ASSIGNED a page to open; init registers the notifications
        // screen alone.
        m_w->registerPage(QStringLiteral("/tasks"));
        m_backend->onPrefix("POST", QStringLiteral("/api/crm/notifications/"),
                            FakeBackend::json(200, QJsonObject{{"ok", true}}));
        NotificationBell *bell = addBell();
        BellDropdownCard *card = openCard(bell);
        QVERIFY(waitUntil([&] { return card->list()->isVisible(); }));
        // Brings row 0 into view, so that the centre of its rectangle is a point that can be
        // clicked. The click goes to the viewport, where a scrolling view receives its mouse
        // events.
        card->list()->scrollToTop();
        QTest::mouseClick(card->list()->viewport(), Qt::LeftButton, {},
                          card->list()->rowRect(0).center());
        QVERIFY(waitUntil([&] { return m_w->nav->currentRoute() == QStringLiteral("/tasks"); }));
        QVERIFY(m_backend->waitForRequests("POST", markReadPath(1), 1));
    }

    // Every change of the store offers both recovery pop-ups the current items.
    void storeChangesOfferPopups()
    {
        // The hooks below hold references to these two locals and outlive the test's body, which
        // is why cleanup removes them.
        QList<int> followUpSizes;
        int rejections = 0;
        CrmBellPopups::setRecoveryFollowUp(
            [&](QWidget *context, QList<QJsonObject> items) -> QCoro::Task<bool> {
                Q_UNUSED(context);
                followUpSizes << int(items.size());
                co_return false;
            });
        // Counts calls alone; comparing with the other hook's list at the end shows that neither
        // was offered without the other.
        CrmBellPopups::setRecoveryRejection(
            [&](QWidget *, QList<QJsonObject>) -> QCoro::Task<bool> {
                ++rejections;
                co_return false;
            });
        NotificationBell *bell = addBell();
        QVERIFY(waitUntil([&] { return bell->badgeCount() == 2; }));
        // All three items are offered, the read one included, not just the two that the badge
        // counts.
        QVERIFY(followUpSizes.contains(3));
        QCOMPARE(rejections, followUpSizes.size());
    }
};

// The .moc include that follows is needed because a class with Q_OBJECT is declared in a source
// file and not in a header.
NORVANE_TEST(TstNotificationBell)
#include "tst_notification_bell.moc"
