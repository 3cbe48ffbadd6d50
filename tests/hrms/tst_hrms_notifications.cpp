/*
 * Drives the HRMS notification bell and the notifications page against a fake HTTP backend, with
 * the same three-item inbox as the starting point for both. A test registers its answers, opens a
 * widget, acts through clicks or direct polls, waits for the state to settle and then checks the
 * widget together with the requests the backend recorded. Answers have to be registered before the
 * widget that asks for them exists, because the bell polls and the page loads as soon as they are
 * created. Request counts matter as much as the shown numbers: they tell a local update from a
 * reload.
 */
#include "shell/tst_notification_ui_support.h"
#include "support/fake_platform.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/async.h"
#include "core/widgets/error_retry_block.h"
#include "features/hrms/hrms_route_table.h"
#include "features/hrms/screens/hrms_notifications_screen.h"
#include "features/hrms/widgets/hrms_notification_bell.h"
#include "core/preferences.h"
#include "core/session/token_storage.h"
#include "features/tasks/forms/form_request_popup.h"
#include "support/await.h"
#include "support/fake_backend.h"

#include <QDialog>
#include "features/shell/models/notification_list_model.h"
#include "features/shell/widgets/notification_briefing_card.h"
#include "features/shell/widgets/notification_list_view.h"

#include <QPushButton>
#include <QTimer>

using namespace norvane::test;
using namespace notif_test;

namespace {

// Two unread items, one of them without "is_read", and one read.
QList<QJsonObject> hrmsInbox()
{
    // Item 3 loses its flag altogether, so a reader has to treat an absent flag as unread. With
    // item 1 unread and item 2 read, the unread ids are 1 and 3, which is where the count of 2 in
    // the tests below comes from.
    QJsonObject noFlag = item(3, QStringLiteral("LEAVE_APPROVED"));
    noFlag.remove("is_read");
    return {item(1, QStringLiteral("HRMS_TRAINING_SCHEDULED")),
            item(2, QStringLiteral("LEAVE_APPROVED"), true), noFlag};
}

} // namespace

// The HRMS bell: its polls, the unread count, failed polls and the notifications page.
class TstHrmsBell : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<Window> m_w;

    // The period decides what a test can observe: 100 ms lets several timer polls happen within a
    // wait, while 60000 ms keeps the timer out, so that each further poll has a cause in the test
    // itself.
    HrmsNotificationBell *addBell(int pollMs)
    {
        auto *bell = new HrmsNotificationBell(m_w->nav->currentPage(), pollMs);
        bell->show();
        return bell;
    }

    // Counts only list requests whose query names the HRMS portal; a request to the same path for
    // another portal does not add to the number.
    int hrmsFetches() const
    {
        int n = 0;
        for (const auto &r : m_backend->requests("GET", kList))
            n += r.query.queryItemValue("portal") == QLatin1String("HRMS") ? 1 : 0;
        return n;
    }

private slots:
    // The answers are in place before the window exists, and the routes are registered before a
    // test adds its bell, since the bell is enabled only when its page can be opened.
    void init()
    {
        installFakePlatform();
        m_backend = signedInBackend();
        m_backend->on("GET", kList, FakeBackend::json(200, array(hrmsInbox())));
        m_backend->on("GET", kBriefing, FakeBackend::json(200, QJsonObject{{"text", "HR day"}}));
        m_w = std::make_unique<Window>();
        registerHrmsRoutes(*m_w->nav);
    }

    void cleanup()
    {
        // The window goes first, so the bell and its timer are destroyed while the backend they
        // send requests to still exists.
        m_w.reset();
        m_backend.reset();
    }

    // A poll at once and one per period; an item without "is_read" counts as unread.
    void pollsAndCounts()
    {
        HrmsNotificationBell *bell = addBell(100);
        QCOMPARE(bell->pollTimer()->interval(), 100);
        QVERIFY(waitUntil([&] { return bell->badgeCount() == 2; }));
        // One fetch would only prove the poll at creation. Three, at about 0, 100 and 200 ms,
        // prove that the timer repeats.
        QVERIFY(waitUntil([&] { return hrmsFetches() >= 3; }));
        QVERIFY(bell->isEnabled());
    }

    // A request approved from the pop-up after a poll counts as read at once, before the next
    // poll has answered.
    void popupApprovalCountsAtOnce()
    {
        // Both the pop-up's state in memory and the stored list under the signed-in user's key are
        // reset, so that nothing left by an earlier test keeps the dialog for item 5 from opening.
        // The same reset at the end protects the tests that follow.
        FormRequestPopup::forgetLoaded();
        const QString key = await(TokenStorage::userScopedKey(FormRequestPopup::kPoppedKey));
        Preferences::instance().setStringList(key, {});
        QJsonObject form = item(5, QStringLiteral("FORM_REQUEST_SUBMITTED"));
        form.insert("for_me", true);
        form.insert("object_id", 45);
        // The form joins the usual inbox as a third unread item, next to 1 and 3, so the badge
        // starts at 3 and has to drop to 2 on approval.
        m_backend->on("GET", kList, FakeBackend::json(200, array(hrmsInbox() << form)));
        m_backend->on("POST", "/api/crm/notifications/5/read/", FakeBackend::json(200, QJsonObject{}));
        m_backend->on("POST", "/api/forms/submissions/45/decide/", FakeBackend::json(200, QJsonObject{}));
        HrmsNotificationBell *bell = addBell(60000);
        QDialog *dialog = waitForDialog("formRequestDialog");
        QVERIFY(dialog);
        QCOMPARE(bell->badgeCount(), 3);
        // Holding the list answers has to come before the click. The registered list still has the
        // form as unread, and with its answers held back a drop to 2 can only come from the
        // approval itself.
        m_backend->hold("GET", kList);
        click(dialog, "formRequestApprove");
        QVERIFY(waitUntil([&] { return m_backend->requests("POST", "/api/forms/submissions/45/decide/").size() == 1; }));
        // The backend records the decision request before the client has handled its answer, so
        // the new count is waited for and not compared straight away.
        QVERIFY(waitUntil([&] { return bell->badgeCount() == 2; }));
        QCOMPARE(bell->unread(), 2);
        m_backend->release("GET", kList);
        Preferences::instance().setStringList(key, {});
        FormRequestPopup::forgetLoaded();
    }

    // Without the notifications page the bell only counts: disabled, and says why.
    void bellWithoutItsPageSaysWhy()
    {
        // Replaces the window made by init, whose navigator already knew the HRMS routes. The
        // polls do not depend on those routes, so the count still reaches 2.
        m_w = std::make_unique<Window>(); // no HRMS routes
        HrmsNotificationBell *bell = addBell(60000);
        QVERIFY(waitUntil([&] { return bell->badgeCount() == 2; }));
        QVERIFY(!bell->isEnabled());
        QVERIFY2(bell->toolTip().contains(QStringLiteral("not in this version")),
                 qPrintable(bell->toolTip()));
    }

    // A failed poll keeps the count it had; the next good one sets it again.
    void failedPollKeepsCount()
    {
        HrmsNotificationBell *bell = addBell(60000);
        QVERIFY(waitUntil([&] { return bell->badgeCount() == 2; }));
        m_backend->on("GET", kList, FakeBackend::json(502, QJsonObject{{"detail", "Gateway"}}));
        // The count is 2 before and after this poll, so it must be awaited to its end; otherwise
        // the comparison could pass before the failure had arrived.
        await(bell->poll());
        QCOMPARE(bell->badgeCount(), 2);
        QCOMPARE(bell->lastError(), QStringLiteral("Gateway"));
        m_backend->on("GET", kList, FakeBackend::json(200, QJsonArray()));
        await(bell->poll());
        QCOMPARE(bell->badgeCount(), 0);
    }

    // A click opens the notifications page; closing it polls once more.
    void opensNotificationsAndPollsOnReturn()
    {
        HrmsNotificationBell *bell = addBell(60000);
        QVERIFY(waitUntil([&] { return bell->badgeCount() == 2; }));
        // Taken before the click, so later fetches can be read as differences: one for the page's
        // own load and a second for the poll after the page closes.
        const int before = hrmsFetches();
        click(bell);
        QVERIFY(waitUntil([&] { return m_w->nav->currentRoute() == hrms_routes::notifications; }));
        QVERIFY(qobject_cast<HrmsNotificationsScreen *>(m_w->nav->currentPage()));
        QVERIFY(waitUntil([&] { return hrmsFetches() == before + 1; }));
        // Swapped in only after the page's request was recorded and before the pop. A badge of 1
        // can therefore come only from the poll on return.
        m_backend->on("GET", kList, FakeBackend::json(200, array({item(9, "LEAVE_APPROVED")})));
        m_w->nav->pop();
        QVERIFY(waitUntil([&] { return bell->badgeCount() == 1; }));
        QCOMPARE(hrmsFetches(), before + 2);
    }
};

// The HRMS notifications page.
class TstHrmsNotificationsScreen : public QObject
{
    Q_OBJECT

    PageFixture m_f;

    HrmsNotificationsScreen *openScreen()
    {
        return m_f.openLoaded<HrmsNotificationsScreen>(hrms_routes::notifications);
    }

private slots:
    void init()
    {
        installFakePlatform();
        // The fixture creates its own navigator, so the routes are handed over as a function that
        // it applies to that navigator.
        m_f.setUp(hrmsInbox(), QJsonObject{{"text", "HR day"}},
                  [](Navigator &nav) { registerHrmsRoutes(nav); });
    }

    void cleanup() { m_f.tearDown(); }

    // The HRMS list and briefing; the unread filter, "Mark all read" for the HRMS portal and the
    // empty texts of both views.
    void listFilterAndMarkAll()
    {
        m_f.backend->on("POST", kMarkAll, FakeBackend::json(200, QJsonObject{{"updated", 2}}));
        HrmsNotificationsScreen *screen = openScreen();
        QVERIFY(screen);
        QCOMPARE(m_f.backend->requests("GET", kList).first().query.queryItemValue("portal"),
                 QStringLiteral("HRMS"));
        // The briefing has its own request, so a loaded list does not mean that the briefing has
        // been answered too.
        QVERIFY(waitUntil([&] { return !screen->briefingCard()->isLoading(); }));
        QCOMPARE(m_f.backend->requests("GET", kBriefing).first().query.queryItemValue("portal"),
                 QStringLiteral("HRMS"));
        QCOMPARE(child<QPushButton>(screen, "hrmsAllChip")->text(), QStringLiteral("All (3)"));
        QCOMPARE(child<QPushButton>(screen, "hrmsUnreadChip")->text(),
                 QStringLiteral("Unread (2)"));

        click(screen, "hrmsUnreadChip");
        // Item 3 passes the filter although it has no flag, which keeps the filter in line with
        // the "Unread (2)" on the chip.
        QCOMPARE(idsOf(screen->list()->notificationModel()->items()), (QList<qint64>{1, 3}));
        QVERIFY(!screen->briefingCard()->isVisible());

        auto *markAll = child<QPushButton>(screen, "hrmsMarkAll");
        click(markAll);
        QVERIFY(waitUntil([&] { return screen->unreadCount() == 0; }));
        QCOMPARE(m_f.backend->requests("POST", kMarkAll).last().json().toObject(),
                 (QJsonObject{{"portal", "HRMS"}}));
        QVERIFY(!markAll->isVisible());
        // The unread filter is still on here, so marking all read empties the view, and it shows
        // the text for no unread items and not the one for an empty inbox.
        QVERIFY(showsText(screen, "No unread notifications"));

        click(screen, "hrmsAllChip");
        QVERIFY(screen->briefingCard()->isVisible());
        // Still the single request of the opening load: filtering and marking all read both work
        // on the items already held.
        QCOMPARE(m_f.backend->requests("GET", kList).size(), 1);
    }

    // Back from a notification's target, its card reads as read without a reload.
    void openedTargetMarksRead()
    {
        // Gives the click on a LEAVE_APPROVED item a plain page to land on, so no real leave
        // screen has to load.
        m_f.w->registerPage(QStringLiteral("/hrms/leave"));
        m_f.backend->onPrefix("POST", QStringLiteral("/api/crm/notifications/"),
                              FakeBackend::json(200, QJsonObject{{"ok", true}}));
        HrmsNotificationsScreen *screen = openScreen();
        QVERIFY(screen);
        NotificationListView *list = screen->list();
        // The row is looked up by id, so the test does not depend on how the model orders the
        // items. The click then goes to the viewport, in whose coordinates the row's rectangle is
        // given.
        const int row = list->notificationModel()->rowOfId(3);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->rowRect(row).center());
        QVERIFY(waitUntil([&] { return m_f.w->nav->currentRoute() == "/hrms/leave"; }));
        QVERIFY(m_f.backend->waitForRequests("POST", markReadPath(3), 1));
        m_f.w->nav->pop();
        // Item 3 has become read and item 1 is still unread, hence 2 - 1 = 1.
        QVERIFY(waitUntil([&] { return screen->unreadCount() == 1; }));
        QCOMPARE(m_f.backend->requests("GET", kList).size(), 1);
    }

    // A failed load shows the error with a retry, never "You're all caught up".
    void failedLoadRetries()
    {
        // Answers are handed out in order: the opening load gets the 500 and the retry gets the
        // empty list. The empty text is therefore correct after the retry and wrong before it.
        m_f.backend->onSequence("GET", kList,
                                {FakeBackend::json(500, QJsonObject{{"detail", "HR offline"}}),
                                 FakeBackend::json(200, QJsonArray())});
        HrmsNotificationsScreen *screen = openScreen();
        QVERIFY(screen);
        auto *error = child<ErrorRetryBlock>(screen, "loadError");
        QVERIFY(error->isVisible());
        QCOMPARE(error->message(), QStringLiteral("HR offline"));
        QVERIFY(!showsText(screen, "You're all caught up"));
        click(error, "errorRetryButton");
        QVERIFY(waitForText(screen, "You're all caught up"));
    }
};

NORVANE_TEST(TstHrmsBell)
NORVANE_TEST(TstHrmsNotificationsScreen)
#include "tst_hrms_notifications.moc"
