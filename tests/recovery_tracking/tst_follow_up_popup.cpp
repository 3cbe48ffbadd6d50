/*
 * Checks a reminder pop-up at three levels: the rule that picks due items, the stored list of ids
 * already shown, and the dialog on a window with a navigator. The stored list, its loaded copy and
 * the bell hooks are shared by the whole process, so init and cleanup reset them around each case.
 * Dialog cases start the coroutine without awaiting it, find the dialog by object name, click it
 * and then look at the result. The last case goes through the bell hooks instead, to check the
 * order of two pop-ups.
 */
#include "support/norvane_test.h"
#include "core/utils/date_utils.h"
#include "support/machine_zone.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "core/async.h"
#include "core/preferences.h"
#include "core/widgets/dialog_backdrop.h"
#include "features/recovery_tracking/widgets/recovery_follow_up_popup.h"
#include "features/shell/models/notification_routes.h"
#include "features/shell/widgets/bell_popup_hooks.h"

#include <QDialog>
#include <QLabel>
#include <QTest>

using norvane::test::await;
using norvane::test::child;
using norvane::test::click;
using norvane::test::waitForDialog;

namespace {

// Builds an unread reminder for this user. Keys in extra are merged last and replace the defaults;
// a QJsonValue() there stores a JSON null and does not remove the key.
QJsonObject reminder(qint64 id, double hoursAgo, const QJsonObject &extra = {})
{
    // Hours become seconds before the cast, so fractions survive: 0.5 gives -1800. The UTC time is
    // written with its zone mark, unlike the zone-less case below.
    QJsonObject item{
        {"id", double(id)},
        {"type", "RECOVERY_FOLLOW_UP_DUE"},
        {"is_read", false},
        {"for_me", true},
        {"object_id", 41},
        {"title", QStringLiteral("Follow-up for DC-%1").arg(id)},
        {"message", "Call the registrar"},
        {"created_at",
         QDateTime::currentDateTimeUtc().addSecs(qint64(-hoursAgo * 3600)).toString(Qt::ISODate)}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        item.insert(it.key(), *it);
    return item;
}

} // namespace

class FollowUpPopupTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    // One fixture serves all cases; init opens it and cleanup closes it.
    norvane::test::WindowFixture m_fx;
    // Borrowed from the navigator and taken afresh by each init, since closing the window ends the
    // page.
    QWidget *m_home = nullptr;

private slots:
    // Qt Test runs this before each case and each data row. The stored list and the loaded copy
    // must both be emptied, or ids popped in one case would hide reminders in the next.
    void init()
    {
        m_backend = norvane::test::signedInBackend();
        Preferences::instance().setStringList(RecoveryFollowUpPopup::kPoppedKey, {});
        RecoveryFollowUpPopup::forgetLoaded();
        m_fx.open(QSize(1000, 700));
        m_fx.addBlankRoute("/home");
        m_fx.addBlankRoute(notification_routes::physicalShareStatusUpdate);
        m_fx.pushRoute("/home");
        QVERIFY(m_fx.waitForRoute("/home"));
        m_home = m_fx.nav->currentPage();
    }
    void cleanup()
    {
        m_fx.close();
        // The hooks set by the last case hold references to its local variables, so they must go
        // even when a check fails and the case returns early.
        CrmBellPopups::setRecoveryFollowUp({});
        CrmBellPopups::setRecoveryRejection({});
    }

    // The age limit is bracketed by 71 and 73 hours, not hit exactly, because the clock moves on
    // between building the item and checking it.
    void dueRule_data()
    {
        QTest::addColumn<QJsonObject>("item");
        QTest::addColumn<bool>("due");
        QTest::newRow("71 hours old") << reminder(1, 71) << true;
        QTest::newRow("73 hours old") << reminder(1, 73) << false;
        // A null or unreadable date counts as due, so a bad stamp shows the reminder instead of
        // losing it.
        QTest::newRow("no created_at") << reminder(1, 0, {{"created_at", QJsonValue()}}) << true;
        QTest::newRow("not a date") << reminder(1, 0, {{"created_at", "yesterday"}}) << true;
        QTest::newRow("for_me missing") << reminder(1, 1, {{"for_me", QJsonValue()}}) << false;
        QTest::newRow("read") << reminder(1, 1, {{"is_read", true}}) << false;
        QTest::newRow("id as text") << reminder(1, 1, {{"id", "12"}}) << false;
        QTest::newRow("other type") << reminder(1, 1, {{"type", "PAYMENT_DUE_REMINDER"}}) << false;
        QTest::newRow("popped before") << reminder(5, 1) << false;
    }
    void dueRule()
    {
        QFETCH(QJsonObject, item);
        QFETCH(bool, due);
        // The second argument holds the ids already popped; only the "popped before" row uses id
        // 5.
        QCOMPARE(RecoveryFollowUpPopup::due({item}, {5}).size(), due ? 1 : 0);
    }

    // A zone-less created_at is India time: 73 hours old in India is past the window on a
    // machine in New York too.
    void zonelessAgeIsIndiaTime()
    {
        norvane::test::MachineZone zone;
        const auto at = [](double hoursAgo) {
            const QDateTime india = date_utils::nowIst().addSecs(qint64(-hoursAgo * 3600));
            return QJsonObject{{"created_at", india.toString("yyyy-MM-ddTHH:mm:ss")}};
        };
        // Read as New York time, the same text would mean a moment 9.5 or 10.5 hours later. The
        // 73-hour item would then look about 63 hours old and wrongly be due.
        QCOMPARE(RecoveryFollowUpPopup::due({reminder(1, 0, at(73))}, {}).size(), 0);
        QCOMPARE(RecoveryFollowUpPopup::due({reminder(1, 0, at(71))}, {}).size(), 1);
    }

    void recordsAtMostThreeHundredAndDropsJunk()
    {
        // The junk entry makes 301 stored values, of which loading keeps 300. Marking 301 and 302
        // makes 302 ids, so the two oldest fall out and the list runs from 3 to 302.
        QStringList stored{"abc"};
        for (int i = 1; i <= 300; ++i)
            stored << QString::number(i);
        Preferences::instance().setStringList(RecoveryFollowUpPopup::kPoppedKey, stored);
        QCOMPARE(await(RecoveryFollowUpPopup::loadPopped()).size(), 300);
        await(RecoveryFollowUpPopup::markPopped({301, 302}));
        const QStringList written =
            Preferences::instance().getStringList(RecoveryFollowUpPopup::kPoppedKey);
        QCOMPARE(written.size(), 300);
        QCOMPARE(written.first(), QString("3"));
        QCOMPARE(written.last(), QString("302"));
    }

    // "Later" leaves the reminder for good, also after a restart; a second offer while the
    // dialog is open does nothing.
    void laterHoldsAfterRestart()
    {
        // Only 7 is inside the window, so the dialog uses its singular texts and only "7" is
        // stored.
        const QList<QJsonObject> items{reminder(7, 71), reminder(8, 73)};
        bool shown = false;
        // Awaiting here would hang, as the task ends only when the dialog closes and the click
        // comes further down.
        QCoro::connect(RecoveryFollowUpPopup::maybeShow(m_home, items), m_home,
                       [&](bool result) { shown = result; });
        QDialog *dialog = waitForDialog("followUpDialog");
        QVERIFY(dialog);
        QCOMPARE(child<QLabel>(dialog, "followUpTitle")->text(), QString("Follow-up due"));
        QVERIFY(child<QWidget>(dialog, "followUpOpenStatus"));
        QCOMPARE(child<QLabel>(dialog, "followUpNote")->text(),
                 QString("It stays in your notifications."));
        QVERIFY(!await(RecoveryFollowUpPopup::maybeShow(m_home, items)));
        click(child(dialog, "followUpLater"));
        QVERIFY(QTest::qWaitFor([&] { return shown; }));
        QCOMPARE(Preferences::instance().getStringList(RecoveryFollowUpPopup::kPoppedKey),
                 QStringList({"7"}));

        // Dropping the loaded copy forces the next offer to read the preferences again, which
        // stands in for a restart.
        RecoveryFollowUpPopup::forgetLoaded();
        QVERIFY(!await(RecoveryFollowUpPopup::maybeShow(m_home, items)));
        QVERIFY(!waitForDialog("followUpDialog", 100));
    }

    void twoRemindersAndOpening()
    {
        m_backend->onPrefix("POST", "/api/", FakeBackend::json(200, QJsonObject{}));
        const QList<QJsonObject> items{reminder(11, 2), reminder(12, 3)};
        detach(RecoveryFollowUpPopup::maybeShow(m_home, items));
        QDialog *dialog = waitForDialog("followUpDialog");
        QVERIFY(dialog);
        QCOMPARE(child<QLabel>(dialog, "followUpTitle")->text(), QString("2 follow-ups due"));
        QCOMPARE(child<QLabel>(dialog, "followUpNote")->text(),
                 QString("They stay in your notifications."));
        // With two reminders there is no single status button; each entry has its own open button.
        QVERIFY(!dialog->findChild<QWidget *>("followUpOpenStatus"));
        const QList<QWidget *> opens = dialog->findChildren<QWidget *>("followUpOpen");
        QCOMPARE(opens.size(), 2);
        click(opens.at(1));
        QVERIFY(m_fx.waitForRoute(notification_routes::physicalShareStatusUpdate));
        // Both reminders carry the default object_id 41, which becomes the deal id of the opened
        // route.
        QCOMPARE(Navigator::arguments(m_fx.nav->currentPage())
                     .value(notification_routes::argDealId)
                     .toLongLong(),
                 41);
    }

    void nothingWhileAPageLiesOver()
    {
        m_fx.pushRoute(notification_routes::physicalShareStatusUpdate);
        QVERIFY(m_fx.waitForRoute(notification_routes::physicalShareStatusUpdate));
        QVERIFY(!await(RecoveryFollowUpPopup::maybeShow(m_home, {reminder(21, 1)})));
        // A refused offer must not be recorded, or the reminder would be lost once the home page
        // is on top again.
        QVERIFY(Preferences::instance().getStringList(RecoveryFollowUpPopup::kPoppedKey).isEmpty());
    }

    // Nor while a dialog's backdrop covers the window; once it closes, the reminder shows.
    void nothingWhileADialogLiesOver()
    {
        auto *dialog = new QDialog(m_fx.window.get());
        DialogBackdrop::present(dialog, m_home);
        QTRY_VERIFY(DialogBackdrop::of(dialog) && DialogBackdrop::of(dialog)->isVisible());
        QVERIFY(!await(RecoveryFollowUpPopup::maybeShow(m_home, {reminder(21, 1)})));
        QVERIFY(Preferences::instance().getStringList(RecoveryFollowUpPopup::kPoppedKey).isEmpty());
        dialog->reject();
        // The backdrop may be gone or just hidden after closing; either lets the next offer
        // through.
        QTRY_VERIFY(!DialogBackdrop::of(dialog) || !DialogBackdrop::of(dialog)->isVisible());
        bool shown = false;
        QCoro::connect(RecoveryFollowUpPopup::maybeShow(m_home, {reminder(21, 1)}), m_home,
                       [&](bool result) { shown = result; });
        QDialog *popup = waitForDialog("followUpDialog");
        QVERIFY(popup);
        click(child(popup, "followUpLater"));
        QVERIFY(QTest::qWaitFor([&] { return shown; }));
        delete dialog;
    }

    // The rejection pop-up starts only after the follow-up pop-up has closed.
    void rejectionWaitsForTheFollowUp()
    {
        QStringList order;
        // Returning the pop-up's own task lets the bell wait for the dialog to close before it
        // starts the next hook.
        CrmBellPopups::setRecoveryFollowUp([&](QWidget *context, QList<QJsonObject> items) {
            order << "follow-up";
            return RecoveryFollowUpPopup::maybeShow(context, items);
        });
        CrmBellPopups::setRecoveryRejection(
            [&](QWidget *, QList<QJsonObject>) -> QCoro::Task<bool> {
                order << "rejection";
                co_return false;
            });
        CrmBellPopups::offer(m_home, {reminder(31, 1)});
        QDialog *dialog = waitForDialog("followUpDialog");
        QVERIFY(dialog);
        // An offer made while the dialog is open must start neither hook; the zero wait lets
        // queued events run before the order is checked.
        CrmBellPopups::offer(m_home, {reminder(31, 1)});
        QTest::qWait(0);
        QCOMPARE(order, QStringList({"follow-up"}));
        click(child(dialog, "followUpLater"));
        QVERIFY(QTest::qWaitFor([&] { return order.size() == 2; }));
        QCOMPARE(order, QStringList({"follow-up", "rejection"}));
    }
};

NORVANE_TEST(FollowUpPopupTest)
#include "tst_follow_up_popup.moc"
