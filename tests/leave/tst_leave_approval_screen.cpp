/*
 * Drives a LeaveApprovalScreen in a host window against a FakeBackend that answers each method and
 * path with prepared JSON. Most tests call open(), which registers the answers, builds the screen
 * and waits for its first load; they then click or call the screen, wait for actionFinished or
 * loadFinished, and compare the recorded requests and the text on show. Tests that need a
 * different first load set up the backend and window themselves. Both live in members that
 * cleanup() empties, so no answer or request carries over to the next test or data row.
 */
#include "hrms_client/hr_test_support.h"
#include "leave/leave_desk_support.h"
#include "support/norvane_test.h"
#include "support/newest_load.h"
#include "core/widgets/loaded_state.h"
#include "support/widget_helpers.h"

#include "core/async.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "features/leave/screens/leave_approval_screen.h"

#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace norvane::test;
using leave_test::hrms;

namespace {

// These paths serve both to register answers and to look up recorded requests, so the two cannot
// drift apart. A later on() for the same path takes over from the earlier answer, which the reload
// tests rely on.
const QString kLeaveQueue = hrms("/leave-requests/approval-queue/");
const QString kShortQueue = hrms("/short-leaves/approval-queue/");
const QString kUnpaid = hrms("/leave-requests/unpaid-emergency/");

// Of 3 days 2 would go unpaid, so the chooser opens at 1 paid day.
const QJsonObject kSplit{{"id", 5},
                         {"full_name", "Asha Rao"},
                         {"leave_type_name", "Annual Leave"},
                         {"from_date", "2026-03-02"},
                         {"to_date", "2026-03-04"},
                         {"days", 3},
                         {"unpaid_on_approval", 2},
                         {"status", "PENDING"},
                         {"applied_on", "2026-03-01T08:00:00Z"}};
// The unpaid_overflow_of_name key makes this the entry with the choice between approving as unpaid
// and as paid. Its days are text, to show that "1.0" reaches the confirmation unchanged.
const QJsonObject kOverflow{{"id", 6},
                            {"full_name", "Ravi Menon"},
                            {"leave_type_name", "Emergency Leave"},
                            {"unpaid_overflow_of_name", "Emergency Leave"},
                            {"from_date", "2026-03-05"},
                            {"to_date", "2026-03-05"},
                            {"days", "1.0"},
                            {"status", "PENDING"},
                            {"applied_on", "2026-03-02T08:00:00Z"}};
// It has the earliest applied_on of the three, so it leads the merged queue. The __short_leave
// mark is absent because the screen adds it when it merges the lists.
const QJsonObject kShort{{"id", 9},
                         {"full_name", "Omar"},
                         {"date", "2026-03-06"},
                         {"minutes", 45},
                         {"applied_on", "2026-02-28T08:00:00Z"}};

// Finds a card by the text it shows, since all queue cards share one object name. Returns null
// when no card shows the name, and the first match when several do.
QWidget *cardOf(QWidget *screen, const QString &name)
{
    for (auto *card : screen->findChildren<WfCard *>("queueCard"))
        if (showsText(card, name))
            return card;
    return nullptr;
}

} // namespace

// The approver's queue: paid days and their body, the short-leave call, one request per click,
// the rights, and a failed first load.
class TstLeaveApprovalScreen : public QObject
{
    Q_OBJECT

private slots:
    // A reload answered after a newer one changes nothing.
    void newestLoadWins()
    {
        auto *screen = open({QStringLiteral("hrms_leave_approve")}, false);
        QVERIFY(screen);
        // The newer answer holds only id 77. Entry 5 is in the opening load and in the older
        // answer, so its absence shows that the newer answer replaced the one and was not
        // overwritten by the other.
        QJsonObject fresh = kSplit;
        fresh.insert("id", 77);
        // The helper gets the older answer, the newer one, a way to start a load and a check of
        // the final state. It returns a description of what went wrong, empty when nothing did.
        const QString failure = norvane::test::olderAnswerLoses(
            *m_backend,
            {"GET", kLeaveQueue, FakeBackend::json(200, QJsonArray{kSplit, kOverflow}),
             FakeBackend::json(200, QJsonArray{fresh}),
             [screen] { detach(screen->load()); },
             [screen] {
                 // While a load is still running the queue proves nothing yet, so the check holds
                 // only after it has ended.
                 if (screen->isLoading())
                     return false;
                 for (const QJsonObject &e : screen->queue())
                     if (e.value("id").toInt() == 5)
                         return false;
                 return !screen->queue().isEmpty();
             }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void cleanup()
    {
        // QtTest calls this after each test and each data row. The window goes before the backend,
        // so the widgets shown in it do not outlast the backend they talk to.
        m_window.reset();
        m_backend.reset();
    }

    void choosingPaidDaysSendsTheKeysInOrder()
    {
        auto *screen = open({}, true);
        // Two leaves from one queue and one short leave from the other.
        QCOMPARE(screen->queue().size(), 3);
        QVERIFY(screen->queue().first().value("__short_leave").toBool()); // oldest first
        const QString post = hrms("/leave-requests/5/decide/");
        // An empty message adds nothing to the notice, so the text checked below is the screen's
        // own.
        m_backend->on("POST", post, FakeBackend::json(200, QJsonObject{{"message", ""}}));
        // For an entry that splits, the pay button opens the chooser; for an overflow entry the
        // same button opens a confirmation instead.
        click(cardOf(screen, "Asha Rao"), "payButton");
        QDialog *dialog = waitForDialog("paidDaysDialog");
        QVERIFY(dialog);
        QCOMPARE(child<QLabel>(dialog, "paid-days-value")->text(), QStringLiteral("1 paid"));
        QCOMPARE(child<QLabel>(dialog, "unpaidValue")->text(), QStringLiteral("2 unpaid (LWP)"));
        // The spy is attached before the click, so the signal cannot slip by unseen.
        QSignalSpy done(screen, &LeaveApprovalScreen::actionFinished);
        click(dialog, "wfSubmit");
        QVERIFY(done.wait(15000));
        // The raw bytes are compared because the key order counts here. QJsonObject keeps its keys
        // sorted and would put paid_days before remarks, so comparing parsed objects would not
        // notice a change of order.
        QCOMPARE(m_backend->requests("POST", post).first().body,
                 QByteArray(R"({"decision":"APPROVED","remarks":"","paid_days":1})"));
        QVERIFY(waitForText(m_window.get(), "Approved with 1 paid day"));
        // One request from opening the screen and one from the reload that follows the decision.
        QCOMPARE(m_backend->requests("GET", kLeaveQueue).size(), 2);
    }

    void shortLeaveIsDecidedOnceThroughItsOwnCall()
    {
        auto *screen = open({}, false);
        const QString post = hrms("/short-leaves/9/decide/");
        m_backend->on("POST", post, FakeBackend::json(200, QJsonObject{{"message", "ignored"}}));
        // The answer is held back so that the state between click and reply can be examined.
        m_backend->hold("POST", post);
        auto *card = cardOf(screen, "Omar");
        QVERIFY(card);
        QVERIFY(!card->findChild<QPushButton *>("payButton"));
        click(card, "approveButton");
        // Waiting until the first request has arrived makes sure that the second attempt falls
        // within its flight.
        QVERIFY(m_backend->waitForHeld("POST", post, 1));
        // A second click while the first is on its way sends nothing.
        detach(screen->decide(screen->queue().first(), true));
        // The card is looked up again, so the check holds even if the cards were rebuilt in the
        // meantime.
        QVERIFY(!cardOf(screen, "Omar")->findChild<QPushButton *>("approveButton")->isEnabled());
        // Attaching the spy this late is enough, as the action cannot finish before the held
        // answer is released.
        QSignalSpy done(screen, &LeaveApprovalScreen::actionFinished);
        m_backend->release("POST", post);
        QVERIFY(done.wait(15000));
        QCOMPARE(m_backend->requests("POST", post).size(), 1);
        const QJsonObject body = m_backend->requests("POST", post).first().json().toObject();
        // The whole object is compared, so a stray pay or paid_days key would fail the test. Key
        // order does not matter in this comparison.
        QCOMPARE(body, (QJsonObject{{"decision", "APPROVED"}, {"remarks", ""}}));
        QVERIFY(waitForText(m_window.get(), "Short leave approved"));
        // Unlike a leave decision, a short-leave decision does not pass the server's message on to
        // the user.
        QVERIFY(!showsText(m_window.get(), "ignored"));
    }

    void payingGoesThroughAConfirmation()
    {
        auto *screen = open({}, true);
        const QString decide = hrms("/leave-requests/6/decide/");
        m_backend->on("POST", decide,
                      FakeBackend::json(200, QJsonObject{{"message", "Balance raised"}}));
        QSignalSpy done(screen, &LeaveApprovalScreen::actionFinished);

        // A cancelled confirmation sends nothing.
        click(cardOf(screen, "Ravi Menon"), "payButton");
        QDialog *confirm = waitForDialog("wfConfirmDialog");
        QVERIFY(confirm);
        QVERIFY(showsText(confirm, "1.0 day(s) of Emergency Leave for Ravi Menon went past"));
        click(confirm, "wfCancel");
        // Closing may take a few turns of the event loop, so this polls. The old dialog must be
        // gone before the next waitForDialog(), which looks for the same name.
        QTRY_VERIFY(!openDialog("wfConfirmDialog"));
        QCOMPARE(m_backend->pendingReplies("POST", decide), 0);

        click(cardOf(screen, "Ravi Menon"), "payButton");
        confirm = waitForDialog("wfConfirmDialog");
        QVERIFY(confirm);
        click(confirm, "wfConfirmButton");
        QVERIFY(done.wait(15000));
        // An overflow entry is paid as a whole, so the body carries pay:true where a split entry
        // carries a number of paid_days.
        QCOMPARE(m_backend->requests("POST", decide).first().body,
                 QByteArray(R"({"decision":"APPROVED","remarks":"","pay":true})"));
        QVERIFY(waitForText(m_window.get(), "Approved, and those days are paid. Balance raised"));

        // The unpaid emergency days of a super user are paid for through make-paid.
        const QString makePaid = hrms("/leave-requests/288/make-paid/");
        // open() answered this path with an empty list, so the entry appears only after the
        // explicit load below.
        m_backend->on("GET", kUnpaid,
                      FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 288},
                                                                    {"full_name", "Omar"},
                                                                    {"days", 2},
                                                                    {"from_date", "2026-03-03"},
                                                                    {"to_date", "2026-03-04"}}}));
        m_backend->on("POST", makePaid, FakeBackend::json(200, QJsonObject{}));
        QSignalSpy loaded(screen, &LeaveApprovalScreen::loadFinished);
        detach(screen->load());
        QVERIFY(loaded.wait(15000));
        // The unpaid card sits on the second tab, which has to be chosen before its button can be
        // clicked.
        screen->selectTab(1);
        auto *unpaid = screen->findChild<WfCard *>("unpaidCard");
        QVERIFY(unpaid);
        click(unpaid, "payButton");
        confirm = waitForDialog("wfConfirmDialog");
        QVERIFY(confirm);
        click(confirm, "wfConfirmButton");
        // The spy already holds the signal of the first decision. wait() looks only for a new
        // emission, so the old one cannot satisfy it.
        QVERIFY(done.wait(15000));
        QCOMPARE(m_backend->requests("POST", makePaid).size(), 1);
        QVERIFY(waitForText(m_window.get(), "Those days are paid now"));
        QCOMPARE(screen->selectedTab(), 1); // the tab stays across the reload
    }

    void rightsDecideThePayButtonsAndTheUnpaidList_data()
    {
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<bool>("super");
        QTest::addColumn<bool>("payButtons");
        QTest::addColumn<bool>("unpaidFetched");
        // The permission brings the pay buttons but not the unpaid list. A super user gets both,
        // even with no permission listed.
        QTest::newRow("plain approver") << QStringList{} << false << false << false;
        QTest::newRow("may pay") << QStringList{"hrms_leave_approve"} << false << true << false;
        QTest::newRow("super user") << QStringList{} << true << true << true;
    }

    void rightsDecideThePayButtonsAndTheUnpaidList()
    {
        QFETCH(QStringList, permissions);
        QFETCH(bool, super);
        QFETCH(bool, payButtons);
        QFETCH(bool, unpaidFetched);
        auto *screen = open(permissions, super);
        auto *overflow = cardOf(screen, "Ravi Menon");
        // This label is the same in all three rows: without a pay choice, approving an overflow
        // entry leaves its days unpaid.
        QCOMPARE(child<QPushButton>(overflow, "approveButton")->text(),
                 QStringLiteral("Approve as unpaid"));
        // findChild() gives null when there is no such button, so a missing right is checked as a
        // button that was never made, not as a disabled one.
        auto *pay = overflow->findChild<QPushButton *>("payButton");
        QCOMPARE(pay != nullptr, payButtons);
        if (pay)
            QCOMPARE(pay->text(), QStringLiteral("Approve as paid"));
        // open() registers an answer for this path in every row, so a count of 0 means that the
        // screen did not ask.
        QCOMPARE(m_backend->requests("GET", kUnpaid).size(), unpaidFetched ? 1 : 0);
        QCOMPARE(screen->findChild<QPushButton *>("wfTab_unpaid") != nullptr, super);
    }

    // A decision or a pay change for an entry whose id is 0 or -1 fails before anything is
    // sent, and says so.
    void invalidIdsSendNothing_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("isShort");
        QTest::addColumn<int>("id");
        for (const int id : {0, -1}) {
            // newRow() takes a C string, so the number is joined on as a QByteArray. The two ids
            // and three actions make six rows.
            const QByteArray n = QByteArray::number(id);
            QTest::newRow("approve leave " + n) << "approve" << false << id;
            QTest::newRow("approve short leave " + n) << "approve" << true << id;
            QTest::newRow("make paid " + n) << "makePaid" << false << id;
        }
    }
    void invalidIdsSendNothing()
    {
        QFETCH(QString, action);
        QFETCH(bool, isShort);
        QFETCH(int, id);
        auto *screen = open({}, true);
        // Opening the screen has already sent its requests, so only those from this index on
        // belong to the action.
        const int before = int(m_backend->requests().size());
        QJsonObject entry = isShort ? kShort : kSplit;
        entry.insert("id", id);
        // The entry goes straight to decide() without passing through the merge, so the mark that
        // selects the short-leave call is set here.
        if (isShort)
            entry.insert("__short_leave", true);
        QSignalSpy done(screen, &LeaveApprovalScreen::actionFinished);
        if (action == "approve") {
            detach(screen->decide(entry, true));
        } else {
            // The confirmation appears even for an invalid id, so it has to be accepted before the
            // failure is reported.
            detach(screen->makePaid(entry));
            QDialog *confirm = waitForDialog("wfConfirmDialog");
            QVERIFY(confirm);
            click(confirm, "wfConfirmButton");
        }
        // The failure may be signalled during the call itself, before wait() starts. wait() alone
        // would miss that, so the recorded count is looked at first.
        QVERIFY(done.count() > 0 || done.wait(5000));
        QVERIFY(waitForText(m_window.get(), "has no valid id; nothing was sent."));
        const QList<RecordedRequest> all = m_backend->requests();
        // Reloads are allowed, so GET requests pass; any other method means that the action was
        // sent after all.
        for (qsizetype i = before; i < all.size(); ++i)
            QVERIFY2(all[i].method == "GET", qPrintable(all[i].path));
    }

    void failedFirstLoadIsNoEmptyQueue()
    {
        // open() registers good answers before it builds the screen, so a failing first load needs
        // its own setup. The unpaid list gets no answer, because a user who is not a super user
        // does not request it.
        m_backend = leave_test::backendWith({});
        m_backend->on("GET", kLeaveQueue,
                      FakeBackend::json(500, QJsonObject{{"detail", "Queue down"}}));
        m_backend->on("GET", kShortQueue, FakeBackend::json(200, QJsonArray{}));
        auto *screen = new LeaveApprovalScreen;
        QSignalSpy loaded(screen, &LeaveApprovalScreen::loadFinished);
        m_window = hr_test::hostWindow(screen, {1200, 800});
        QVERIFY(loaded.wait(15000));
        // The short queue answered well with an empty list, yet one failed half makes the whole
        // view Failed. Showing the empty text here would tell the approver that there is no work
        // when that is not known.
        QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(screen->state()->isVisible());
        QVERIFY(!showsText(screen, "Nothing waiting on you"));
        QVERIFY(waitForText(m_window.get(), "Queue down"));
    }

    // A reload that fails, or where either queue is not a list, keeps the entries on show
    // under the not-current notice (the queue is one view); Try again brings them back
    // current. Entries without a readable id are skipped and counted.
    void failedReloadKeepsTheQueue_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonValue>("answer");
        QTest::newRow("leave queue down")
            << kLeaveQueue << 500 << QJsonValue(QJsonObject{{"detail", "Down"}});
        // Status 200 is not enough: an object with a results list inside still counts as a
        // failure, because the screen expects a bare list.
        QTest::newRow("leave queue an object")
            << kLeaveQueue << 200 << QJsonValue(QJsonObject{{"results", QJsonArray{}}});
        QTest::newRow("short queue an object")
            << kShortQueue << 200 << QJsonValue(QJsonObject{{"results", QJsonArray{}}});
    }
    void failedReloadKeepsTheQueue()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QJsonValue, answer);
        m_backend = leave_test::backendWith({});
        QJsonObject noId = kSplit;
        noId.remove("id");
        // Two good leaves, one without an id and one bare number. With the short leave that makes
        // 3 entries kept and 2 skipped.
        m_backend->on("GET", kLeaveQueue,
                      FakeBackend::json(200, QJsonArray{kSplit, kOverflow, noId, 3}));
        m_backend->on("GET", kShortQueue, FakeBackend::json(200, QJsonArray{kShort}));
        auto *screen = new LeaveApprovalScreen;
        QSignalSpy loaded(screen, &LeaveApprovalScreen::loadFinished);
        m_window = hr_test::hostWindow(screen, {1200, 800});
        QVERIFY(loaded.wait(15000));
        QCOMPARE(screen->queue().size(), 3);
        QCOMPARE(screen->state()->skipped(), 2);
        QTRY_VERIFY(showsText(screen, LoadedStateView::skippedText(2)));

        // This counts the buttons inside the list, not the cards, as a measure of what is drawn.
        // The same number after the failed reload shows that the cards kept their actions.
        const int cards = screen->findChild<QWidget *>(QStringLiteral("queueList"))
                              ->findChildren<QPushButton *>()
                              .size();
        // With no buttons at all the later comparison would pass without proving anything.
        QVERIFY(cards > 0);

        // Only the row's path changes; the other queue still answers well, and the view must
        // become Stale all the same.
        m_backend->on("GET", path, FakeBackend::json(status, answer));
        click(screen, QStringLiteral("reloadButton"));
        QVERIFY(loaded.wait(15000));
        QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Stale);
        QCOMPARE(screen->queue().size(), 3);
        auto *list = screen->findChild<QWidget *>(QStringLiteral("queueList"));
        QVERIFY(list && list->isVisible());
        QCOMPARE(list->findChildren<QPushButton *>().size(), cards);
        QVERIFY(child<QWidget>(screen, "loadedStateStale")->isVisible());
        QVERIFY(!screen->state()->message().isEmpty());
        QVERIFY(!screen->error()); // not the error block

        // Both answers are replaced, so the outcome is the same whichever queue failed: one leave
        // and no short leaves, 1 entry in all.
        m_backend->on("GET", kLeaveQueue, FakeBackend::json(200, QJsonArray{kSplit}));
        m_backend->on("GET", kShortQueue, FakeBackend::json(200, QJsonArray{}));
        click(screen, QStringLiteral("loadedStateStaleRetry"));
        QVERIFY(loaded.wait(15000));
        QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Rows);
        QCOMPARE(screen->queue().size(), 1);
        QVERIFY(!child<QWidget>(screen, "loadedStateStale")->isVisible());
    }

    // The unpaid emergencies follow the loaded-state rule on their own: a failed first load
    // shows its failure with Retry, a failed reload keeps the entries under the not-current
    // notice; neither reads as "Nothing left to pay for" nor drops the header's count, and the
    // queue beside them is untouched. Entries without a readable id are skipped and counted.
    void unpaidFailureIsNeverAnEmptyList()
    {
        const QJsonObject entry{{"id", 288},
                                {"full_name", "Omar"},
                                {"days", 2},
                                {"from_date", "2026-03-03"},
                                {"to_date", "2026-03-04"}};
        QJsonObject noId = entry;
        noId.remove("id");
        // Two entries are sent, one of them without an id, so 1 is kept and 1 skipped.
        auto *screen = open({}, true, QJsonArray{entry, noId});
        QSignalSpy loaded(screen, &LeaveApprovalScreen::loadFinished);
        screen->selectTab(1);
        QCOMPARE(screen->unpaid().size(), 1);
        QCOMPARE(unpaidState(screen)->phase(), LoadedStateView::Phase::Rows);
        QCOMPARE(unpaidState(screen)->skipped(), 1);
        QTRY_VERIFY(showsText(screen, LoadedStateView::skippedText(1)));
        // The figure counts usable entries, so it is 1 and not 2. It is polled because the strip
        // may be redrawn a little after the load ends.
        QTRY_COMPARE(statOf(screen, "UNPAID EMERGENCIES"), QStringLiteral("1"));
        QCOMPARE(child<QPushButton>(screen, "wfTab_unpaid")->text(),
                 QStringLiteral("Unpaid emergencies (1)"));
        // The chosen tab is the one drawn as chosen.
        QVERIFY(child<QPushButton>(screen, "wfTab_unpaid")->property("selected").toBool());
        QVERIFY(!child<QPushButton>(screen, "wfTab_decide")->property("selected").toBool());

        m_backend->on("GET", kUnpaid,
                      FakeBackend::json(503, QJsonObject{{"detail", "Unpaid list down"}}));
        // The button reloads the queue as well as the unpaid list, so the two states can be
        // compared after one click: Stale for the list, Rows for the queue.
        click(screen, QStringLiteral("reloadButton"));
        QVERIFY(loaded.wait(15000));
        QCOMPARE(unpaidState(screen)->phase(), LoadedStateView::Phase::Stale);
        QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Rows);
        QVERIFY(screen->findChild<WfCard *>("unpaidCard")->isVisible());
        QVERIFY(child<QWidget>(unpaidState(screen), "loadedStateStale")->isVisible());
        QVERIFY(!showsText(screen, "Nothing left to pay for"));
        // The count from the last good load stays, since dropping it would look as if the entries
        // had been paid.
        QTRY_COMPARE(statOf(screen, "UNPAID EMERGENCIES"), QStringLiteral("1"));
        QCOMPARE(child<QPushButton>(screen, "wfTab_unpaid")->text(),
                 QStringLiteral("Unpaid emergencies (1)"));
        QVERIFY(child<QPushButton>(screen, "wfTab_unpaid")->property("selected").toBool());

        // A failed first load: the failure, Retry, no count.
        cleanup();
        // nullopt makes open() answer the unpaid list with status 500, so there are no earlier
        // entries to fall back on.
        screen = open({}, true, std::nullopt);
        screen->selectTab(1);
        QCOMPARE(unpaidState(screen)->phase(), LoadedStateView::Phase::Failed);
        QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Rows);
        QVERIFY(unpaidState(screen)->isVisible());
        QVERIFY(waitForText(screen, "Unpaid list down"));
        QVERIFY(!showsText(screen, "Nothing left to pay for"));
        QTRY_COMPARE(statOf(screen, "TO DECIDE"), QStringLiteral("3"));
        // A null string means that no such pill is visible. isEmpty() would also accept a pill
        // that is shown with blank text.
        QVERIFY(statOf(screen, "UNPAID EMERGENCIES").isNull());
        QCOMPARE(child<QPushButton>(screen, "wfTab_unpaid")->text(),
                 QStringLiteral("Unpaid emergencies"));
        QVERIFY(screen->unpaid().isEmpty());

        // Retry: an answer with nothing in it is the empty list.
        m_backend->on("GET", kUnpaid, FakeBackend::json(200, QJsonArray{}));
        // The earlier spy was attached to the screen that cleanup() removed, so the new screen
        // needs its own.
        QSignalSpy again(screen, &LeaveApprovalScreen::loadFinished);
        // Emitting the signal directly stands for a press on Retry in this list's own state view.
        unpaidState(screen)->retryRequested();
        QVERIFY(again.wait(15000));
        QCOMPARE(unpaidState(screen)->phase(), LoadedStateView::Phase::Empty);
        QVERIFY(waitForText(screen, "Nothing left to pay for"));
        // A known count of nothing reads (0), while an unknown count leaves the number out
        // altogether, as checked above.
        QCOMPARE(child<QPushButton>(screen, "wfTab_unpaid")->text(),
                 QStringLiteral("Unpaid emergencies (0)"));
    }

private:
    // The screen holds more than one LoadedStateView, so this one is found by its object name;
    // screen->state() is the queue's.
    static LoadedStateView *unpaidState(const QWidget *screen)
    {
        return child<LoadedStateView>(screen, "unpaidState");
    }

    // The figure the page's stat strip shows over caption; null when it shows none.
    static QString statOf(const QWidget *screen, const QString &caption)
    {
        // Hidden strips and pills are passed over, so a figure that exists but is not on show
        // counts as absent.
        for (auto *scaffold : screen->findChildren<WorkforceScaffold *>())
            if (QWidget *strip = scaffold->statStrip(); strip && strip->isVisible())
                for (const WfStatPill *pill : strip->findChildren<WfStatPill *>())
                    if (pill->isVisible() && pill->caption() == caption)
                        return pill->value();
        return {};
    }

    // unpaid: the unpaid emergencies' answer, or none for a failure.
    LeaveApprovalScreen *open(const QStringList &permissions, bool super,
                              const std::optional<QJsonArray> &unpaid)
    {
        // The answers have to be in place before the screen exists, because its first load starts
        // without further prompting.
        m_backend = leave_test::backendWith(permissions, super);
        m_backend->on("GET", kLeaveQueue, FakeBackend::json(200, QJsonArray{kSplit, kOverflow}));
        m_backend->on("GET", kShortQueue, FakeBackend::json(200, QJsonArray{kShort}));
        m_backend->on("GET", kUnpaid,
                      unpaid ? FakeBackend::json(200, *unpaid)
                             : FakeBackend::json(500, QJsonObject{{"detail", "Unpaid list down"}}));
        auto *screen = new LeaveApprovalScreen;
        // Attached before the window is shown, so that the end of the first load is caught.
        QSignalSpy loaded(screen, &LeaveApprovalScreen::loadFinished);
        m_window = hr_test::hostWindow(screen, {1200, 900});
        if (!loaded.wait(15000))
            failTest(QStringLiteral("the queue never loaded"));
        return screen;
    }

    // For tests in which the unpaid list plays no part. The empty array is a successful answer
    // with no entries, which is not the same as nullopt.
    LeaveApprovalScreen *open(const QStringList &permissions, bool super)
    {
        return open(permissions, super, QJsonArray{});
    }

    // Members are destroyed in reverse order of declaration, so keeping the backend first makes
    // the window go before it here too.
    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<QWidget> m_window;
};

NORVANE_TEST(TstLeaveApprovalScreen)

#include "tst_leave_approval_screen.moc"
