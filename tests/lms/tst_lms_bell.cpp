#include "shell/tst_notification_ui_support.h"
#include "support/fake_platform.h"
#include "support/fake_secure_store.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/async.h"
#include "core/session/api_client.h"
#include "core/widgets/error_retry_block.h"
#include "features/leads/services/whatsapp_lead_alerts.h"
#include "features/lms/lms_notification_routes.h"
#include "features/lms/screens/lms_notifications_screen.h"
#include "features/lms/widgets/lms_bell_popups.h"
#include "features/lms/widgets/lms_notification_bell.h"
#include "features/shell/models/notification_list_model.h"
#include "features/shell/services/notification_store.h"
#include "features/shell/widgets/common_app_bar.h"
#include "features/shell/widgets/notification_briefing_card.h"
#include "features/shell/widgets/notification_list_view.h"

#include <QPushButton>
#include <QTimer>

using namespace norvane::test;
using namespace notif_test;

namespace {

// An assigned-lead item turned into a WhatsApp one: the redirect's query names the source, and
// object_id holds the lead's id.
QJsonObject whatsAppAlert(qint64 id, qint64 leadId)
{
    QJsonObject o = item(id, QStringLiteral("LEAD_ASSIGNED"));
    o.insert("object_id", leadId);
    o.insert("redirect_url", QStringLiteral("/lms/leads?source=whatsapp&owner=asha"));
    return o;
}

// Items 1 and 3 are unread and item 2 is read, which gives the badge of 2 and the chips "All (3)"
// and "Unread (2)" used below. Item 3 has no type.
QList<QJsonObject> lmsInbox()
{
    return {whatsAppAlert(1, 40), item(2, QStringLiteral("LEAD_MEETING_SOON"), true),
            item(3, QString())};
}

} // namespace

// The LMS bell: polling, its badge, the WhatsApp lead alerts and the reminder pop-ups.
class TstLmsBell : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<Window> m_w;
    int m_reminders = 0;
    int m_departed = 0;
    // Answers for the reminder handler, taken from the front; once the list is empty the handler
    // answers false, meaning that nothing was shown.
    QList<bool> m_reminderAnswers;

    // The page is the bell's parent and so owns it. A short pollMs lets the timer fire within a
    // test; 60000 leaves just the polls that the test itself brings about.
    LmsNotificationBell *addBell(int pollMs)
    {
        auto *bell = new LmsNotificationBell(m_w->nav->currentPage(), pollMs);
        bell->move(600, 10);
        bell->show();
        return bell;
    }

    // Counts list requests for the LMS portal alone, so a fetch for another portal would not
    // disturb the numbers.
    int lmsFetches() const
    {
        int n = 0;
        for (const auto &r : m_backend->requests("GET", kList))
            n += r.query.queryItemValue("portal") == QLatin1String("LMS") ? 1 : 0;
        return n;
    }

private slots:
    void init()
    {
        m_backend = signedInBackend();
        fakeSecureStore().values[TokenStorage::kUsername] = QStringLiteral("asha");
        m_backend->on("GET", kList, FakeBackend::json(200, array(lmsInbox())));
        m_backend->on("GET", kBriefing, FakeBackend::json(200, QJsonObject{{"text", "LMS day"}}));
        m_reminders = 0;
        m_departed = 0;
        m_reminderAnswers.clear();
        // The lambda takes the place of the real reminder dialog, so no window opens and the test
        // decides whether reminders count as shown.
        LmsBellPopups::setReminders([this](QWidget *, QList<QJsonObject>) -> QCoro::Task<bool> {
            ++m_reminders;
            co_return m_reminderAnswers.isEmpty() ? false : m_reminderAnswers.takeFirst();
        });
        LmsBellPopups::setDepartedLeads([this](QWidget *) -> QCoro::Task<bool> {
            ++m_departed;
            co_return false;
        });
        // The window comes after the answers and handlers, so a bell added to it finds them ready
        // on its first poll.
        m_w = std::make_unique<Window>();
        registerLmsNotificationRoutes(*m_w->nav);
    }

    void cleanup()
    {
        // The window goes first and takes the bell and its timer along, so no poll can start while
        // the handlers and the backend are being removed.
        m_w.reset();
        LmsBellPopups::setReminders({});
        LmsBellPopups::setDepartedLeads({});
        ApiClient::runSessionClearers();
        fakeSecureStore().values.remove(TokenStorage::kUsername);
        m_backend.reset();
    }

    // A poll at creation and then one per period; the badge counts the unread items.
    void pollsOnItsPeriod()
    {
        LmsNotificationBell *bell = addBell(120);
        QCOMPARE(bell->pollTimer()->interval(), 120);
        QCOMPARE(bell->toolTip(), QStringLiteral("Notifications"));
        QVERIFY(waitUntil([&] { return bell->badgeCount() == 2; }));
        // One fetch at creation and two from the timer; reaching three shows that the timer
        // repeats.
        QVERIFY(waitUntil([&] { return lmsFetches() >= 3; }));
        QCOMPARE(bell->unread(), 2);
        // The WhatsApp lead alerts follow every poll.
        QCOMPARE(WhatsAppLeadAlerts::fresh(), (WhatsAppLeadAlerts::Alerts{{40, 1}}));
    }

    // A failed poll keeps the badge and hands nothing on to the alerts or the pop-ups.
    void failedPollKeepsBadge()
    {
        LmsNotificationBell *bell = addBell(60000);
        // The departed-leads handler is the last step of a poll, so its count shows that the first
        // poll has run to its end.
        QVERIFY(waitUntil([&] { return m_departed == 1; }));
        QCOMPARE(bell->badgeCount(), 2);

        m_backend->on("GET", kList, FakeBackend::json(500, QJsonObject{{"detail", "Down"}}));
        // Awaiting poll() means it has finished, so the unchanged values below are not just read
        // too early.
        await(bell->poll());
        QCOMPARE(bell->lastError(), QStringLiteral("Down"));
        QCOMPARE(bell->badgeCount(), 2);
        QCOMPARE(
            bell->toolTip(),
            QStringLiteral("Notifications could not be loaded: Down. Open them to try again."));
        // The alert for lead 40 is still there from the good poll, and both handler counts stay at
        // 1.
        QCOMPARE(WhatsAppLeadAlerts::fresh(), (WhatsAppLeadAlerts::Alerts{{40, 1}}));
        QCOMPARE(m_reminders, 1);
        QCOMPARE(m_departed, 1);

        // A successful but empty list is different from a failure: it clears the badge, the error
        // and the alerts.
        m_backend->on("GET", kList, FakeBackend::json(200, QJsonArray()));
        await(bell->poll());
        QCOMPARE(bell->badgeCount(), 0);
        QVERIFY(bell->lastError().isEmpty());
        QCOMPARE(bell->toolTip(), QStringLiteral("Notifications"));
        QVERIFY(WhatsAppLeadAlerts::fresh().isEmpty());
    }

    // When reminders were shown the poll runs again at once and that same poll does not offer
    // the departed-leads pop-up; the follow-up poll does.
    void remindersThenDepartedLeads()
    {
        // The first poll takes true and so starts a second one without offering departed leads.
        // The second takes false and offers them, which gives 2 reminder calls, 2 fetches and 1
        // departed call.
        m_reminderAnswers = {true, false};
        LmsNotificationBell *bell = addBell(60000);
        QVERIFY(waitUntil([&] { return m_departed == 1; }));
        QCOMPARE(m_reminders, 2);
        QCOMPARE(lmsFetches(), 2);
        Q_UNUSED(bell);
    }

    // A click opens the notifications page; closing it polls again.
    void openPollsOnReturn()
    {
        LmsNotificationBell *bell = addBell(60000);
        // The first poll must be over before the count is taken, or its fetch could be mistaken
        // for the page's.
        QVERIFY(waitUntil([&] { return m_departed == 1; }));
        const int before = lmsFetches();
        click(bell);
        QVERIFY(waitUntil(
            [&] { return m_w->nav->currentRoute() == lms_notification_routes::notifications; }));
        QVERIFY(waitUntil([&] { return lmsFetches() == before + 1; })); // the page's own load
        // Swapped in after the page has loaded and before it closes, so the poll on return is the
        // one that reads it: one unread item, badge 1.
        m_backend->on("GET", kList, FakeBackend::json(200, array({item(9, "LEAD_ASSIGNED")})));
        m_w->nav->pop();
        QVERIFY(waitUntil([&] { return lmsFetches() == before + 2; }));
        QVERIFY(waitUntil([&] { return bell->badgeCount() == 1; }));
    }
};

// The LMS notifications page.
class TstLmsNotificationsScreen : public QObject
{
    Q_OBJECT

    PageFixture m_f;

    // Callers check the result with QVERIFY before using it, since a page that did not open gives
    // no screen to test.
    LmsNotificationsScreen *openScreen()
    {
        return m_f.openLoaded<LmsNotificationsScreen>(lms_notification_routes::notifications);
    }

private slots:
    void init()
    {
        m_f.setUp(lmsInbox(), QJsonObject{{"text", "LMS day"}},
                  [](Navigator &nav) { registerLmsNotificationRoutes(nav); });
    }

    void cleanup() { m_f.tearDown(); }

    // The filter chips count the list; with nothing unread under the unread filter the page
    // says so without the briefing card.
    void filterAndMarkAll()
    {
        // Two answers in order: the first click on the button is refused, the second succeeds.
        m_f.backend->onSequence("POST", kMarkAll,
                                {FakeBackend::json(409, QJsonObject{{"message", "Try later"}}),
                                 FakeBackend::json(200, QJsonObject{{"updated", 2}})});
        LmsNotificationsScreen *screen = openScreen();
        QVERIFY(screen);
        QCOMPARE(m_f.backend->requests("GET", kList).first().query.queryItemValue("portal"),
                 QStringLiteral("LMS"));
        // The briefing is a request of its own. Waiting for the card makes sure the request exists
        // before first() reads it, as first() must not be called on an empty list.
        QVERIFY(waitUntil([&] { return !screen->briefingCard()->isLoading(); }));
        QCOMPARE(m_f.backend->requests("GET", kBriefing).first().query.queryItemValue("portal"),
                 QStringLiteral("LMS"));
        QCOMPARE(child<QPushButton>(screen, "lmsAllChip")->text(), QStringLiteral("All (3)"));
        QCOMPARE(child<QPushButton>(screen, "lmsUnreadChip")->text(), QStringLiteral("Unread (2)"));
        QVERIFY(child<QPushButton>(screen, "lmsAllChip")->isChecked());
        auto *markAll = child<QPushButton>(screen, "lmsMarkAll");
        QVERIFY(markAll->isVisible());
        QVERIFY(screen->appBar()->isAncestorOf(markAll));

        click(screen, "lmsUnreadChip");
        // The read item 2 drops out, and the briefing card is hidden while this filter is on.
        QCOMPARE(idsOf(screen->list()->notificationModel()->items()), (QList<qint64>{1, 3}));
        QVERIFY(!screen->briefingCard()->isVisible());

        click(markAll);
        QVERIFY(waitUntil([&] { return m_f.w->snack().contains("Try later"); }));
        // A refusal leaves the items unread; they are not marked ahead of the server's answer and
        // then left so.
        QCOMPARE(screen->unreadCount(), 2);

        click(markAll);
        QVERIFY(waitUntil([&] { return screen->unreadCount() == 0; }));
        QCOMPARE(m_f.backend->requests("POST", kMarkAll).last().json().toObject(),
                 (QJsonObject{{"portal", "LMS"}}));
        // With nothing left to mark, the button disappears.
        QVERIFY(!markAll->isVisible());
        QCOMPARE(child<QPushButton>(screen, "lmsUnreadChip")->text(), QStringLiteral("Unread (0)"));
        QVERIFY(showsText(screen, "No unread notifications"));
        QVERIFY(!screen->briefingCard()->isVisible());

        // Marking as read removes nothing: the full filter brings back the card and the 3 items.
        click(screen, "lmsAllChip");
        QVERIFY(screen->briefingCard()->isVisible());
        QCOMPARE(screen->list()->notificationModel()->items().size(), 3);
    }

    // Back from a notification's screen, its card shows as read without a reload.
    void openedShowsReadOnReturn()
    {
        m_f.w->registerPage(QStringLiteral("/lms/leads"));
        // Matched by prefix because the path of the mark-read request contains the notification's
        // id.
        m_f.backend->onPrefix("POST", QStringLiteral("/api/crm/notifications/"),
                              FakeBackend::json(200, QJsonObject{{"ok", true}}));
        LmsNotificationsScreen *screen = openScreen();
        QVERIFY(screen);
        NotificationListView *list = screen->list();
        // The row is looked up by id, so the test does not depend on the order of the list.
        const int row = list->notificationModel()->rowOfId(1);
        // The click goes to the viewport, which is the widget that receives mouse events in a
        // scrolling view.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->rowRect(row).center());
        QVERIFY(
            waitUntil([&] { return m_f.w->nav->currentRoute() == QStringLiteral("/lms/leads"); }));
        QVERIFY(m_f.backend->waitForRequests("POST", markReadPath(1), 1));
        m_f.w->nav->pop();
        QVERIFY(waitUntil([&] { return screen->unreadCount() == 1; }));
        // Still the one GET from opening the page, so the count fell from 2 to 1 in the model and
        // not through a new read.
        QCOMPARE(m_f.backend->requests("GET", kList).size(), 1);
        // A notification without a type shows no type label.
        const QModelIndex untyped =
            list->notificationModel()->index(list->notificationModel()->rowOfId(3));
        QVERIFY(untyped.data(NotificationListModel::TypeRole).toString().isNull());
    }

    // A failed load is shown with a retry, not as "You're all caught up".
    void failedLoad()
    {
        // Opening the page meets the 500; Retry gets the empty list, and only then is the "caught
        // up" text true.
        m_f.backend->onSequence("GET", kList,
                                {FakeBackend::json(500, QJsonObject{{"detail", "LMS offline"}}),
                                 FakeBackend::json(200, QJsonArray())});
        LmsNotificationsScreen *screen = openScreen();
        QVERIFY(screen);
        auto *error = child<ErrorRetryBlock>(screen, "loadError");
        QVERIFY(error->isVisible());
        QCOMPARE(error->message(), QStringLiteral("LMS offline"));
        QVERIFY(!showsText(screen, "You're all caught up"));
        click(error, "errorRetryButton");
        QVERIFY(waitForText(screen, "You're all caught up"));
    }
};

// Both classes carry Q_OBJECT inside a .cpp file, so the .moc file has to be included after them;
// one covers the two.
NORVANE_TEST(TstLmsBell)
NORVANE_TEST(TstLmsNotificationsScreen)
#include "tst_lms_bell.moc"
