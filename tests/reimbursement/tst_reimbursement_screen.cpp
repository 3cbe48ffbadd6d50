/*
 * Drives the real reimbursement page against a fake backend: it opens the page in a test window,
 * clicks and types as a user would, and checks both what is shown and which requests were sent.
 * Each test first sets the user's rights and the answers for the three claim lists, then opens the
 * page, since loading starts at once. The page updates asynchronously and rebuilds parts of
 * itself, so most checks poll and look widgets up again by object name. The backend and the window
 * are shared members, taken down after each test with the window first.
 */
#include "reimbursement/reimb_test_support.h"
#include "core/utils/date_utils.h"
#include "support/fake_file_saver.h"
#include "support/fake_platform.h"
#include "support/norvane_test.h"
#include "support/xlsx_reader.h"

#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "features/reimbursement/export/reimbursement_export.h"
#include "core/net/net.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/searchable_dropdown.h"
#include "features/reimbursement/widgets/claim_list.h"
#include "features/reimbursement/widgets/employee_picker.h"
#include "features/shell/models/notification_targets.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <algorithm>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QScopeGuard>
#include <QTest>

#include <memory>
#include <utility>

using namespace norvane::test;
using reimb_test::api;
using reimb_test::shown;

namespace {

// Builds a claim as the server would send it, with the other fields derived from the id: claim 3
// gets employee 103, number RC-3 and 13 June 2025 as its day of applying. Tests rely on these
// derived values, the employee picker on 101 and 102 for instance.
QJsonObject claim(int id, const QString &status, const QString &name, double amount,
                  QJsonObject extra = {})
{
    QJsonObject c{{"id", id},
                  {"status", status},
                  {"employee", 100 + id},
                  {"full_name", name},
                  {"title", QStringLiteral("Claim %1").arg(id)},
                  {"claim_number", QStringLiteral("RC-%1").arg(id)},
                  {"amount", amount},
                  {"category", "TRAVEL"},
                  {"expense_date", "2025-06-10"},
                  {"applied_on", QStringLiteral("2025-06-%1T08:00:00Z").arg(10 + id)}};
    // Inserting an existing key replaces its value, so extra can override a default such as
    // expense_date as well as add new fields.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        c.insert(it.key(), it.value());
    return c;
}

// Whether a shown card list holds a card of the claimant.
bool cardsShow(QWidget *root, const QString &name)
{
    // Reads the list's model and not the painted cards, so a claim scrolled out of sight counts as
    // shown too.
    for (ClaimListView *list : root->findChildren<ClaimListView *>()) {
        // Lists of other views, or ones a rebuild has taken out but not yet deleted, can still be
        // children of the page; they must not count.
        if (!list->isVisible())
            continue;
        // Rows that carry a widget of their own are not claim cards and are passed over.
        for (const ClaimListModel::Row &row : list->claimModel()->rows())
            if (!row.widget && row.claim.value("full_name").toString() == name)
                return true;
    }
    return false;
}

// The shown dialog that holds the named content.
QWidget *activeDialog(const QString &name)
{
    // Polls until a visible dialog appears, as a click may open it with a delay. Null comes back
    // if none turns up in time, which callers check before use.
    QDialog *found = nullptr;
    waitUntil([&] {
        // The name belongs to something inside the dialog, not to the dialog itself, because
        // findChild searches descendants. Should several match, the last one found is returned.
        for (QWidget *w : QApplication::allWidgets())
            if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible() && d->findChild<QWidget *>(name))
                found = d;
        return found != nullptr;
    });
    return found;
}

} // namespace

// The page: its views by rights and lists, approvals, payouts and the records view.
class TstReimbursementScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    // Declared after the backend, so it is destroyed before it, the same order that cleanup()
    // keeps.
    WindowFixture m_fx;

    // Opens the window at its default size and pushes the page. m_backend must be set and its
    // lists served beforehand, because the page asks for them as soon as it opens. Returns null
    // when the window or the page could not be made.
    ReimbursementScreen *open()
    {
        if (!reimb_test::openWindow(m_fx))
            return nullptr;
        auto *screen = m_fx.push<ReimbursementScreen>(reimbursement_routes::screen());
        if (!screen)
            return nullptr;
        QTest::qWait(50); // the rights arrive after the first load
        return screen;
    }

private slots:
    // Qt Test calls this after each test function and each data row, also after a failed one, so
    // no test starts with the page of the one before.
    void cleanup()
    {
        // The window goes first: a page still open could otherwise reach for a backend that is
        // already gone.
        m_fx.close();
        m_backend.reset();
    }

    // The lists are empty in all rows, so the views follow from the rights alone. The payer sees
    // the approved claims and the record but no approval queue; the super user has no named
    // permission and still sees all four views.
    void viewsByRights_data()
    {
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<bool>("superUser");
        QTest::addColumn<QStringList>("views");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("none") << QStringList{} << false << QStringList{"mine"}
                              << "What you have claimed, and what has been reimbursed to you";
        QTest::newRow("payer") << QStringList{"hrms_reimbursements_edit"} << false
                               << QStringList{"mine", "approved", "records"}
                               << "Your claims, the approved claims to pay, and the whole record";
        QTest::newRow("team") << QStringList{"hrms_reimbursements_approve_team"} << false
                              << QStringList{"mine", "approve", "approved", "records"}
                              << "Your claims and your team's, from raised to reimbursed";
        QTest::newRow("super") << QStringList{} << true << QStringList{"mine", "approve", "approved", "records"}
                               << "Your claims, the approval queues and the whole record";
    }
    // Checks the views offered to each kind of user, then walks through them to see that the bar
    // does not change.
    void viewsByRights()
    {
        QFETCH(QStringList, permissions);
        QFETCH(bool, superUser);
        QFETCH(QStringList, views);
        QFETCH(QString, subtitle);
        m_backend = reimb_test::backendWith(permissions, superUser);
        reimb_test::serveLists(*m_backend, {}, {}, {});
        auto *screen = open();
        QVERIFY(screen);
        // The views are polled because the page may first show fewer of them, until the rights are
        // in.
        QTRY_COMPARE(screen->viewKeys(), views);
        QCOMPARE(screen->subtitle(), subtitle);
        // A user with a single view gets no switcher, and the policy button is for the super user.
        QCOMPARE(screen->findChild<QWidget *>("viewSwitcher") != nullptr, views.size() > 1);
        QCOMPARE(screen->findChild<QWidget *>("policyButton") != nullptr, superUser);
        // The bar says and offers the same in every view.
        for (const QString &view : views) {
            // Selecting a view makes the page rebuild its content, the bar included if that were
            // wrongly part of it.
            screen->selectView(view);
            // Widgets dropped with deleteLater() stay children until their delete event runs.
            // Sending those events now keeps the counts below from including leftovers of the last
            // view.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            const QList<WorkforceScaffold *> bars = screen->findChildren<WorkforceScaffold *>();
            QCOMPARE(bars.size(), 1);
            QCOMPARE(bars.first()->subtitleLabel()->text(), subtitle);
            // Counting all matches, instead of finding one, also catches a button that a rebuild
            // has added twice.
            QCOMPARE(screen->findChildren<QWidget *>("policyButton").size(), superUser ? 1 : 0);
            QCOMPARE(screen->findChildren<QWidget *>("newClaimButton").size(), 1);
            QVERIFY(screen->findChild<QWidget *>("reloadButton"));
        }
    }

    // Both reimbursement notifications open the page, without a permission gate.
    void notificationsOpenThePage()
    {
        // The user has no rights at all here, so a gate on the route would stop the page from
        // opening.
        m_backend = reimb_test::backendWith({});
        reimb_test::serveLists(*m_backend, {}, {}, {});
        QVERIFY(reimb_test::openWindow(m_fx));
        for (const char *type : {"HRMS_REIMB_PENDING", "HRMS_REIMB_UPDATE"}) {
            // The target is looked up by the notification type, then its route is checked against
            // the page's own and against the routes the window knows.
            const NotificationTarget *target = notification_targets::find(QString::fromLatin1(type));
            QVERIFY(target);
            QCOMPARE(target->route, reimbursement_routes::screen());
            QVERIFY(m_fx.nav->hasRoute(target->route));
        }
        QVERIFY(m_fx.push<ReimbursementScreen>(reimbursement_routes::screen()));
    }

    // The claimants' names a view shows: its cards, or the record's claims of the period.
    static QStringList namesShown(ReimbursementScreen *screen, const QString &view)
    {
        // The record is read from shownRecords(), which already has period and status applied; the
        // other views are read from their cards.
        QStringList names;
        if (view == QLatin1String("records")) {
            for (const QJsonObject &c : screen->shownRecords())
                names << c.value("full_name").toString();
            return names;
        }
        // A name missing from this list would read as not shown, so a claimant added to the two
        // tests below has to be added here as well.
        for (const char *name : {"Me", "Asha", "Meera", "Newer Me", "Bina", "Newer Meera"})
            if (cardsShow(screen, name))
                names << name;
        return names;
    }

    // Whether the view's card list is on show.
    static bool listShown(ReimbursementScreen *screen, const QString &view)
    {
        // More than one list can bear the name for a moment, the old one waiting for deletion
        // beside the new, so one visible match is enough.
        const QList<ClaimListView *> lists =
            screen->findChildren<ClaimListView *>("claimList_" + view);
        return std::any_of(lists.begin(), lists.end(),
                           [](ClaimListView *l) { return l->isVisible(); });
    }

    // A failed reload keeps each view's claims and counts on show under the notice that they
    // are not current, with Try again, which brings the claims of its answer; the chosen view
    // stays chosen. A failure of the user's own claims fails the whole load.
    void failedReloadKeepsTheClaims_data()
    {
        // Each row makes a single path fail while the other two keep answering, and names the
        // view, state box and tab that depend on it. The earlier and later claims differ in name,
        // so the test can tell kept content from fresh content.
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("stateName");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QJsonObject>("earlierClaim");
        QTest::addColumn<QJsonObject>("laterClaim");
        QTest::newRow("my claims") << "/" << "mine" << "mineState" << "My Claims  1"
                                   << claim(1, "PENDING", "Me", 100) << claim(4, "PENDING", "Newer Me", 200);
        QTest::newRow("approval queue") << "/approval-queue/" << "approved" << "queueState" << "Approved  1"
                                        << claim(2, "APPROVED", "Asha", 100) << claim(5, "APPROVED", "Bina", 200);
        QTest::newRow("record") << "/all/" << "records" << "recordsState" << "My Team  1"
                                << claim(3, "PAID", "Meera", 100) << claim(6, "PAID", "Newer Meera", 200);
    }
    void failedReloadKeepsTheClaims()
    {
        // Goes through three answers of one list: a good one, a failed reload and a good retry.
        QFETCH(QString, failing);
        QFETCH(QString, view);
        QFETCH(QString, stateName);
        QFETCH(QString, tab);
        QFETCH(QJsonObject, earlierClaim);
        QFETCH(QJsonObject, laterClaim);
        const QString earlier = earlierClaim.value("full_name").toString();
        const QString later = laterClaim.value("full_name").toString();
        // No rights are given, yet the page is expected to offer all four views below: claims in
        // the queue and in the record bring those views by themselves. With empty lists the same
        // user sees My Claims alone.
        m_backend = reimb_test::backendWith({});
        reimb_test::serveLists(*m_backend, QJsonArray{claim(1, "PENDING", "Me", 100)},
                               QJsonArray{claim(2, "APPROVED", "Asha", 100)},
                               QJsonArray{claim(3, "PAID", "Meera", 100)});
        // Set after serveLists() so that it replaces the fixed answer for this path. The three
        // replies are used up in order by the opening load, the reload and the retry; a further
        // request in between would shift them.
        m_backend->onSequence("GET", api(failing),
                              {FakeBackend::json(200, QJsonArray{earlierClaim}),
                               FakeBackend::json(500, QJsonObject{{"error", "Claims are down"}}),
                               FakeBackend::json(200, QJsonArray{laterClaim})});
        auto *screen = open();
        QVERIFY(screen);
        QTRY_COMPARE(screen->viewKeys(), (QStringList{"mine", "approve", "approved", "records"}));
        click(screen, "viewTab_" + view);
        QTRY_COMPARE(screen->selectedView(), view);
        // The first claim has to be on show before the reload, or keeping it would prove nothing.
        QTRY_COMPARE(namesShown(screen, view), QStringList{earlier});
        auto *state = screen->findChild<LoadedStateView *>(stateName);
        QVERIFY(state);
        QCOMPARE(state->phase(), LoadedStateView::Phase::Rows);

        auto reloading = screen->reload();
        QTRY_VERIFY(!screen->isLoading());
        // A failure after a good load leads to Stale, with the rows kept; a failure with nothing
        // loaded leads to Failed, which the next test covers.
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Stale);
        // Runs what the failed load has queued, so the checks below see the page after its
        // rebuild.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(screen->selectedView(), view);
        QTRY_COMPARE(namesShown(screen, view), QStringList{earlier});
        QVERIFY(state->isVisible());
        QVERIFY(listShown(screen, view));
        QVERIFY(child<QWidget>(state, "loadedStateStale")->isVisible());
        QVERIFY(
            child<QLabel>(state, "loadedStateStaleMessage")->text().contains("Claims are down"));
        // The large Retry belongs to the Failed state. In Stale the notice has a button of its
        // own.
        QVERIFY(!child<QWidget>(state, "errorRetryButton")->isVisible());
        // The tab keeps its count of 1, so the failure has not been counted as an empty list.
        QCOMPARE(child<QPushButton>(screen, "viewTab_" + view)->text(), tab);

        // Counted before the click, so that the check after it sees this retry alone: exactly one
        // more request for the list.
        const int before = int(m_backend->requests("GET", api(failing)).size());
        QTest::mouseClick(child<QPushButton>(state, "loadedStateStaleRetry"), Qt::LeftButton);
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QCOMPARE(int(m_backend->requests("GET", api(failing)).size()), before + 1);
        // The later name replaces the earlier one, which proves that the retry's answer is used
        // and not merged with the kept rows.
        QTRY_COMPARE(namesShown(screen, view), QStringList{later});
        QVERIFY(!child<QWidget>(state, "loadedStateStale")->isVisible());
        QCOMPARE(screen->selectedView(), view);
    }

    // A failed first load shows the failure with Retry in the view, never an empty list (nor
    // My Claims' "No claims yet"), and its tab tells no count (never "  0"); Retry brings the
    // claims and the count.
    void failedFirstLoadShowsTheFailure_data()
    {
        // The tab column holds the text without a count, as expected while the list has failed;
        // after the retry the test appends the count itself.
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("stateName");
        QTest::addColumn<QJsonObject>("good");
        QTest::addColumn<QString>("tab");
        QTest::newRow("my claims") << "/" << "mine" << "mineState" << claim(1, "PENDING", "Me", 100)
                                   << "My Claims";
        QTest::newRow("approval queue") << "/approval-queue/" << "approved" << "queueState"
                                        << claim(2, "APPROVED", "Asha", 100) << "Approved";
        QTest::newRow("record") << "/all/" << "records" << "recordsState" << claim(3, "PAID", "Meera", 100)
                                << "My Team";
    }
    void failedFirstLoadShowsTheFailure()
    {
        // The first answer is the failing one here, so the page has no earlier claims to fall back
        // on.
        QFETCH(QString, failing);
        QFETCH(QString, view);
        QFETCH(QString, stateName);
        QFETCH(QJsonObject, good);
        QFETCH(QString, tab);
        // The right is needed in this test: the failing list brings no claims that could open its
        // view, so the tab has to come from the permission.
        m_backend = reimb_test::backendWith({"hrms_reimbursements_approve_team"});
        reimb_test::serveLists(*m_backend, QJsonArray{claim(1, "PENDING", "Me", 100)},
                               QJsonArray{claim(2, "APPROVED", "Asha", 100)},
                               QJsonArray{claim(3, "PAID", "Meera", 100)});
        // One failure and one good answer: the opening load uses the first and the retry the
        // second.
        m_backend->onSequence("GET", api(failing),
                              {FakeBackend::json(500, QJsonObject{{"error", "Claims are down"}}),
                               FakeBackend::json(200, QJsonArray{good})});
        auto *screen = open();
        QVERIFY(screen);
        auto *state = screen->findChild<LoadedStateView *>(stateName);
        QVERIFY(state);
        // Waits for the state before looking at anything else, since the absence of claims is also
        // true while loading.
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Failed);
        QTRY_VERIFY(!screen->isLoading());
        // My Claims is the view the page opens with, so the click on a tab is needed just for the
        // other two.
        if (view != "mine") {
            QTRY_VERIFY(screen->viewKeys().contains(view));
            click(screen, "viewTab_" + view);
            QTRY_COMPARE(screen->selectedView(), view);
        }
        // The button is looked up again at each poll, because the page may rebuild the box in the
        // meantime. The inner parentheses make the assignment part of the condition.
        QPushButton *retry = nullptr;
        QTRY_VERIFY((retry = state->findChild<QPushButton *>("errorRetryButton")) &&
                    retry->isVisible());
        QVERIFY(showsText(state, "Claims are down"));
        // Three separate signs of a false empty list are excluded: names, the list widget itself
        // and the empty-state text.
        QVERIFY(namesShown(screen, view).isEmpty());
        QVERIFY(!listShown(screen, view));
        QVERIFY(!showsText(screen, "No claims yet"));
        // The stale notice may not have been built at all or may be hidden; both mean that it is
        // not on show.
        auto *notice = state->findChild<QWidget *>("loadedStateStale");
        QVERIFY(!notice || !notice->isVisible());
        QTRY_COMPARE(child<QPushButton>(screen, "viewTab_" + view)->text(), tab);

        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QTRY_COMPARE(namesShown(screen, view), QStringList{good.value("full_name").toString()});
        // Two spaces and the number are appended to the plain tab text, as in My Claims followed
        // by 1.
        QTRY_COMPARE(child<QPushButton>(screen, "viewTab_" + view)->text(), tab + "  1");
    }

    // Of two overlapping loads the newer answer wins, in the queues as in the record.
    void newestLoadWins()
    {
        // Overlaps two reloads and lets the older one answer last, the order in which a page that
        // simply takes each answer would end up with old claims.
        m_backend = reimb_test::backendWith({});
        reimb_test::serveLists(*m_backend, {}, {}, {});
        // The opening load takes Asha, the newer reload takes Bina, and the held request gets
        // Chitra once it is released, because it is answered last.
        m_backend->onSequence("GET", api("/approval-queue/"),
                              {FakeBackend::json(200, QJsonArray{claim(1, "APPROVED", "Asha", 100)}),
                               FakeBackend::json(200, QJsonArray{claim(2, "APPROVED", "Newer Bina", 200)}),
                               FakeBackend::json(200, QJsonArray{claim(3, "APPROVED", "Older Chitra", 300)})});
        auto *screen = open();
        QVERIFY(screen);
        // The queue holds a claim and the record is empty, so three views are offered without any
        // right being given.
        QTRY_COMPARE(screen->viewKeys(), (QStringList{"mine", "approve", "approved"}));
        click(screen, "viewTab_approved");
        QTRY_VERIFY(cardsShow(screen, "Asha"));
        // The first reload's queue is held and answers last.
        auto first = std::make_shared<bool>(true);
        // std::exchange returns true the first time and false from then on, so one request is held
        // and later ones pass. The flag sits behind a shared pointer because the lambda is stored,
        // and copies of it must share the same flag.
        m_backend->hold("GET", api("/approval-queue/"),
                        [first](const RecordedRequest &) { return std::exchange(*first, false); });
        auto older = screen->reload();
        // The second reload must not start until the first one's request is held; otherwise it
        // could be the one that is caught.
        QVERIFY(m_backend->waitForHeld("GET", api("/approval-queue/"), 1));
        auto newer = screen->reload();
        QTRY_VERIFY(cardsShow(screen, "Newer Bina"));
        // Taken before the release, so that the wait below is for the late answer and not for one
        // already sent.
        const int replies = m_backend->replyCount("GET", api("/approval-queue/"));
        m_backend->release("GET", api("/approval-queue/"));
        // Without this wait the test could pass just because the old answer had not arrived yet.
        QVERIFY(m_backend->waitForReplies("GET", api("/approval-queue/"), replies + 1));
        QTRY_VERIFY(!screen->isLoading());
        // The reply has left the backend; this gives the page time to handle it before the final
        // look.
        QTest::qWait(50);
        QCOMPARE(screen->queueState()->phase(), LoadedStateView::Phase::Rows);
        QVERIFY(cardsShow(screen, "Newer Bina"));
        // The late answer has been received and dropped: the newer claim stays and the state is
        // still Rows, not stale or failed.
        QVERIFY(!cardsShow(screen, "Older Chitra"));
    }

    // A team approver's approval: the prompt starts at the claim, an unchanged amount sends no
    // approved_amount, and the claim moves under the waiting section.
    void teamApproval()
    {
        // Walks a claim of 1,000 through the first of two approvals, including one amount that is
        // refused on the way.
        m_backend = reimb_test::backendWith({"hrms_reimbursements_approve_team"});
        reimb_test::serveLists(*m_backend, {}, {}, {});
        const QJsonObject pending = claim(1, "PENDING", "Asha Rao", 1000);
        // The same claim as it would look after the decision: still pending, but with a first
        // approver.
        QJsonObject approved = pending;
        approved.insert("first_approver", 9);
        // The first answer is for the opening load and the second for the reload after the
        // decision, which moves the card to the waiting section.
        m_backend->onSequence("GET", api("/approval-queue/"),
                              {FakeBackend::json(200, QJsonArray{pending}), FakeBackend::json(200, QJsonArray{approved})});
        m_backend->on("POST", api("/1/decide/"), FakeBackend::json(200, QJsonObject{}));
        auto *screen = open();
        QVERIFY(screen);
        QTRY_VERIFY(screen->viewKeys().contains("approve"));
        click(screen, "viewTab_approve");
        QVERIFY(shown(screen, "approveButton"));
        // A pending claim the approver can act on opens as a card.
        auto *queue = child<ClaimListView>(screen, "claimList_approve");
        // The row is looked up by claim id, since a claim's row number depends on the other rows
        // in the model.
        QVERIFY(queue->isOpen(queue->claimModel()->rowOfId(1)));
        QCOMPARE(child<QPushButton>(screen, "approveButton")->text(), QStringLiteral("Approve"));
        click(screen, "approveButton");
        auto *dialog = activeDialog("amountDialog");
        QVERIFY(dialog);
        // The field starts at the claimed amount with two decimals.
        QCOMPARE(child<QLineEdit>(dialog, "amountField")->text(), QStringLiteral("1000.00"));
        QVERIFY(child<QLineEdit>(dialog, "amountField")->findChild<QLabel *>("rupeePrefix"));
        // More than the claim is refused for a team approver.
        typeText(dialog, "amountField", "1200");
        // submitButton() is reached through WfFormDialog; the cast would give null for another
        // kind of dialog.
        auto *submit = qobject_cast<WfFormDialog *>(dialog)->submitButton();
        click(submit);
        // The message may appear in the dialog or as a snack. The dialog is checked first, and
        // waitForSnack() runs just when it is not there.
        QVERIFY(showsText(dialog, "Amount must be between 0 and the claim") ||
                m_fx.waitForSnack("Amount must be between 0 and the claim"));
        // Back to the claimed amount, typed anew: the comparison that leaves out approved_amount
        // must go by value, not by whether the field was touched.
        typeText(dialog, "amountField", "1000.00");
        click(submit);
        QVERIFY(m_backend->waitForRequests("POST", api("/1/decide/"), 1));
        const QJsonObject body = m_backend->requests("POST", api("/1/decide/")).first().json().toObject();
        QCOMPARE(body.value("decision").toString(), QStringLiteral("APPROVED"));
        // The key is absent altogether, not sent as 1000.
        QVERIFY(!body.contains("approved_amount"));
        // toString() gives an empty string for a missing key as well, so this allows remarks to be
        // blank or left out.
        QCOMPARE(body.value("remarks").toString(), QString());
        QVERIFY(m_fx.waitForSnack("Claim approved -- sent to the admin for final approval"));
        // Polled, because the section appears after the reload has brought the second answer.
        QTRY_VERIFY(shown(screen, "waitingSection"));
        // The heading is drawn in capitals, so the expected text is raised in the same way.
        QVERIFY(showsText(screen, QStringLiteral("Approved by you, awaiting final approval").toUpper()));
        QVERIFY(!screen->findChild<QPushButton *>("approveButton"));
    }

    // The final approval opens at the first approved amount; a lower amount needs remarks;
    // a double click on the prompt sends one decision.
    void finalApproval()
    {
        // The super user gives the final approval on a claim that a first approver has already cut
        // from 1,000 to 800.
        m_backend = reimb_test::backendWith({}, true);
        reimb_test::serveLists(*m_backend, {}, {}, {});
        // first_approver marks the claim as approved once, and the first amount arrives as text,
        // as decimals often do in these answers.
        const QJsonObject first = claim(2, "PENDING", "Ravi", 1000,
                                        {{"first_approver", 9}, {"first_approved_amount", "800.00"}});
        m_backend->on("GET", api("/approval-queue/"), FakeBackend::json(200, QJsonArray{first}));
        m_backend->on("POST", api("/2/decide/"), FakeBackend::json(200, QJsonObject{}));
        auto *screen = open();
        QVERIFY(screen);
        QTRY_VERIFY(screen->viewKeys().contains("approve"));
        click(screen, "viewTab_approve");
        QVERIFY(shown(screen, "approveButton"));
        // The same button as in the first approval, with other words because of the first
        // approver.
        QCOMPARE(child<QPushButton>(screen, "approveButton")->text(), QStringLiteral("Final approval"));
        QVERIFY(screen->findChild<QPushButton *>("toManagerButton"));
        click(screen, "approveButton");
        auto *dialog = qobject_cast<WfFormDialog *>(activeDialog("amountDialog"));
        QVERIFY(dialog);
        // The starting value is the first approver's 800, not the claimed 1,000.
        QCOMPARE(child<QLineEdit>(dialog, "amountField")->text(), QStringLiteral("800.00"));
        // 700 is below the 800 already approved, so the employee must be told why.
        typeText(dialog, "amountField", "700");
        click(dialog->submitButton());
        QVERIFY(m_fx.waitForSnack("Give a reason -- the employee will see it") ||
                showsText(dialog, "Give a reason -- the employee will see it"));
        // The refusal happens in the dialog; nothing has reached the server.
        QCOMPARE(m_backend->requests("POST", api("/2/decide/")).size(), 0);
        typeText(dialog, "remarksField", "Hotel capped");
        // The double click and the single click after it press the button again while the first
        // decision is on its way or just answered.
        QTest::mouseDClick(dialog->submitButton(), Qt::LeftButton);
        QTest::mouseClick(dialog->submitButton(), Qt::LeftButton);
        QVERIFY(m_backend->waitForRequests("POST", api("/2/decide/"), 1));
        // waitForRequests() is satisfied by the first request. The pause gives a second one time
        // to arrive, so that the count below means something.
        QTest::qWait(300);
        QCOMPARE(m_backend->requests("POST", api("/2/decide/")).size(), 1);
        const QJsonObject body = m_backend->requests("POST", api("/2/decide/")).first().json().toObject();
        // The body carries the changed amount as a number, with the reason beside it.
        QCOMPARE(body.value("approved_amount").toDouble(), 700.0);
        QCOMPARE(body.value("remarks").toString(), QStringLiteral("Hotel capped"));
        QVERIFY(m_fx.waitForSnack("Claim approved -- it's with Finance for payment"));
    }

    // A reason is required to reject; the server's message shows on a refusal.
    // A prompt dismissed lets the next action open its own; a second press while one is open
    // opens no other.
    void dismissedPromptLetsTheNextActionRun()
    {
        // The page keeps track of an open prompt. This test checks both sides: while one is open a
        // second press does nothing, and after a dismissal the next press works.
        m_backend = reimb_test::backendWith({"hrms_reimbursements_approve_team"});
        reimb_test::serveLists(*m_backend, {}, {}, {});
        m_backend->on("GET", api("/approval-queue/"),
                      FakeBackend::json(200, QJsonArray{claim(3, "PENDING", "Meera", 200)}));
        m_backend->on("POST", api("/3/decide/"), FakeBackend::json(200, QJsonObject{{"id", 3}}));
        auto *screen = open();
        QVERIFY(screen);
        QTRY_VERIFY(screen->viewKeys().contains("approve"));
        click(screen, "viewTab_approve");
        QVERIFY(shown(screen, "rejectButton"));
        click(screen, "rejectButton");
        auto *dialog = qobject_cast<WfFormDialog *>(activeDialog("reasonDialog"));
        QVERIFY(dialog);
        // The button is pressed through the test helper although a dialog is open, which is how a
        // second press could slip in.
        click(screen, "rejectButton");
        QTest::qWait(50);
        // Counts the visible dialogs with this content, as activeDialog() would return one even if
        // there were two.
        int open = 0;
        for (QWidget *w : QApplication::allWidgets())
            if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible() && d->findChild<QWidget *>("reasonDialog"))
                ++open;
        QCOMPARE(open, 1);
        // Closes the prompt without an answer. The claim must stay undecided, so no request may
        // follow.
        dialog->reject();
        QTRY_VERIFY(!dialog->isVisible());
        QCOMPARE(m_backend->requests("POST", api("/3/decide/")).size(), 0);
        QTest::qWait(200); // the closing dialog hands its answer back
        click(screen, "rejectButton");
        // A new dialog appears, which shows that the dismissed one has released the page for the
        // next action.
        auto *again = qobject_cast<WfFormDialog *>(activeDialog("reasonDialog"));
        QVERIFY(again);
        typeText(again, "reasonField", "No bill");
        click(again->submitButton());
        QVERIFY(m_backend->waitForRequests("POST", api("/3/decide/"), 1));
        QVERIFY(m_fx.waitForSnack("Claim rejected"));
    }

    // With an employee picked who has nothing in the queue, the view names them (or "That
    // employee") and offers the way back to everyone; an empty queue says there is nothing.
    void queueEmptyStates()
    {
        // Covers two kinds of emptiness: a queue with claims but none for the chosen employee, and
        // a queue with no claims at all.
        m_backend = reimb_test::backendWith({"hrms_reimbursements_approve_team"});
        reimb_test::serveLists(*m_backend, {}, {}, {});
        m_backend->on("GET", api("/approval-queue/"),
                      FakeBackend::json(200, QJsonArray{claim(3, "PENDING", "Meera", 200)}));
        auto *screen = open();
        QVERIFY(screen);
        QTRY_VERIFY(screen->viewKeys().contains("approve"));
        click(screen, "viewTab_approve");
        QTRY_VERIFY(cardsShow(screen, "Meera"));
        // Claim 3 belongs to employee 103, so 999 matches nobody and there is no name to show; the
        // text falls back to That employee.
        screen->setQueueEmployee(999);
        QTRY_VERIFY(showsText(screen, "That employee has no claim waiting on your decision."));
        QVERIFY(showsText(screen, "Nothing here for them"));
        QVERIFY(!cardsShow(screen, "Meera"));
        QVERIFY(shown(screen, "showAllEmployees"));
        // The way back removes the filter, and the claim that was there all along is shown again.
        click(screen, "showAllEmployees");
        QTRY_VERIFY(cardsShow(screen, "Meera"));

        // The window is closed before the backend is replaced, the same order that cleanup()
        // keeps.
        m_fx.close();
        m_backend = reimb_test::backendWith({"hrms_reimbursements_approve_team"});
        reimb_test::serveLists(*m_backend, {}, {}, {});
        screen = open();
        QVERIFY(screen);
        // The queue is empty now, so this view comes from the permission alone.
        QTRY_VERIFY(screen->viewKeys().contains("approve"));
        click(screen, "viewTab_approve");
        QTRY_VERIFY(showsText(screen, "Nothing to approve"));
        QVERIFY(showsText(screen, "Every claim that came to you has been decided."));
        // There is no employee filter to lift, so the button must not be offered.
        QVERIFY(!screen->findChild<QWidget *>("showAllEmployees"));
    }

    // The rate policy that cannot be read shows the server's message and no dialog.
    void ratePolicyReadFails()
    {
        // The super user is needed to have the policy button at all.
        m_backend = reimb_test::backendWith({}, true);
        reimb_test::serveLists(*m_backend, {}, {}, {});
        // The policy is read when the button is clicked, and the error text in this answer is what
        // the snack has to repeat.
        m_backend->on("GET", api("/policy/"), FakeBackend::json(500, QJsonObject{{"error", "Policy store down"}}));
        auto *screen = open();
        QVERIFY(screen);
        QVERIFY(shown(screen, "policyButton"));
        click(screen, "policyButton");
        QVERIFY(m_fx.waitForSnack("Policy store down"));
        // Once the snack has appeared the read is over, so a dialog built from the failed answer
        // would be visible by now.
        for (QWidget *w : QApplication::allWidgets())
            if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible())
                QVERIFY(!d->findChild<QWidget *>("policyDialog"));
    }

    // A reason made of blanks is refused in the prompt; a real one is sent, and the server's
    // refusal is then passed on to the user.
    void rejectNeedsReason()
    {
        m_backend = reimb_test::backendWith({"hrms_reimbursements_approve_team"});
        reimb_test::serveLists(*m_backend, {}, {}, {});
        m_backend->on("GET", api("/approval-queue/"),
                      FakeBackend::json(200, QJsonArray{claim(3, "PENDING", "Meera", 200)}));
        // A 400 with an error text stands for a claim that somebody else has decided in the
        // meantime.
        m_backend->on("POST", api("/3/decide/"), FakeBackend::json(400, QJsonObject{{"error", "Already decided"}}));
        auto *screen = open();
        QVERIFY(screen);
        QTRY_VERIFY(screen->viewKeys().contains("approve"));
        click(screen, "viewTab_approve");
        QVERIFY(shown(screen, "rejectButton"));
        click(screen, "rejectButton");
        auto *dialog = qobject_cast<WfFormDialog *>(activeDialog("reasonDialog"));
        QVERIFY(dialog);
        // Spaces alone count as no reason, so the text must be trimmed before it is tested.
        typeText(dialog, "reasonField", "   ");
        click(dialog->submitButton());
        QCOMPARE(m_backend->requests("POST", api("/3/decide/")).size(), 0);
        typeText(dialog, "reasonField", "No bill");
        click(dialog->submitButton());
        QVERIFY(m_backend->waitForRequests("POST", api("/3/decide/"), 1));
        // The decision is sent as a word to the same path that an approval uses.
        QCOMPARE(m_backend->requests("POST", api("/3/decide/")).first().json()["decision"].toString(),
                 QStringLiteral("REJECTED"));
        QVERIFY(m_fx.waitForSnack("Already decided"));
    }

    // Two of five ticked: an undetermined box, "Mark 2 paid", the dialog names the first
    // claimant without a UTR, CASH may stay empty; success empties the selection.
    void batchPayout_data()
    {
        // The row gives the HTTP status of the bulk payment. Everything up to sending is the same;
        // only what follows the answer differs.
        QTest::addColumn<int>("status");
        QTest::newRow("paid") << 200;
        QTest::newRow("refused") << 400;
    }
    void batchPayout()
    {
        QFETCH(int, status);
        // The edit right brings the approved claims with their payment controls.
        m_backend = reimb_test::backendWith({"hrms_reimbursements_edit"});
        reimb_test::serveLists(*m_backend, {}, {}, {});
        QJsonArray queue;
        const QStringList names{"Asha", "Ravi", "Meera", "Omar", "Lata"};
        // Claims 1 to 5 with amounts 100 to 500, each approved at 90 percent. Claim 1 is paid in
        // CASH and the others by bank transfer, which decides who needs a reference.
        for (int i = 1; i <= 5; ++i)
            queue.append(claim(i, "APPROVED", names[i - 1], 100 * i,
                               {{"payment_mode", i == 1 ? "CASH" : "BANK_TRANSFER"}, {"approved_amount", 90 * i}}));
        m_backend->on("GET", api("/approval-queue/"), FakeBackend::json(200, queue));
        // The error text is in the body for both statuses, so the page has to go by the status and
        // not by the presence of the text.
        m_backend->on("POST", api("/mark-paid-bulk/"),
                      FakeBackend::json(status, QJsonObject{{"error", "Payments are closed"}}));
        auto *screen = open();
        QVERIFY(screen);
        QTRY_VERIFY(screen->viewKeys().contains("approved"));
        click(screen, "viewTab_approved");
        QVERIFY(shown(screen, "claimList_approved"));
        QCOMPARE(child<QPushButton>(screen, "payBatchButton")->text(), QStringLiteral("Mark batch paid"));
        // With nothing ticked there is no batch to pay.
        QVERIFY(!child<QPushButton>(screen, "payBatchButton")->isEnabled());
        // The tick stands in the card's foot row, left of "Mark as paid"; ticking redraws the
        // bar only, so the list (and where it is scrolled to) stays.
        QPointer<ClaimListView> list = screen->findChild<ClaimListView *>("claimList_approved");
        // list is a QPointer, which turns null if the view is deleted. The comparisons further
        // down use it to prove that the very same list is still in place.
        QVERIFY(list);
        // The rows counted from 0 stand for the claims with ids 1 and 2, hence row + 1.
        for (int row : {0, 1}) {
            // bodyOf() takes the claim's id, not its row, and gives null for a card that is not
            // built.
            QWidget *foot = list->bodyOf(row + 1);
            QVERIFY(foot);
            auto *tick = foot->findChild<QCheckBox *>("batchTick");
            auto *pay = foot->findChild<QPushButton *>("markPaidButton");
            QVERIFY(tick && pay && tick->isVisible());
            QCOMPARE(tick->text(), QStringLiteral("In batch"));
            // The head is an area within the row's rectangle and not a widget, so its place is
            // worked out from the row and compared in viewport coordinates.
            const QRect head = ClaimRowDelegate::headRect(
                list->visualRect(list->model()->index(list->claimModel()->rowOfId(row + 1), 0)));
            QVERIFY(tick->mapTo(list->viewport(), QPoint()).y() > head.bottom());
            // Centres are compared because the two controls differ in height; equal centres mean
            // one line.
            QCOMPARE(tick->mapTo(foot, tick->rect().center()).y(), pay->mapTo(foot, pay->rect().center()).y());
            QVERIFY(tick->mapTo(foot, QPoint()).x() < pay->mapTo(foot, QPoint()).x());
            tick->click();
            // The button is found anew at each poll since the bar is redrawn. The label counts
            // along: Mark 1 paid after the first tick, Mark 2 paid after the second.
            QVERIFY(waitUntil([&] {
                auto *b = screen->findChild<QPushButton *>("payBatchButton");
                return b && b->isVisible() && b->text() == QStringLiteral("Mark %1 paid").arg(row + 1);
            }));
            // The same object after the tick: the list has not been rebuilt.
            QCOMPARE(screen->findChild<ClaimListView *>("claimList_approved"), list.data());
        }
        // Two of five is neither none nor all, so the box is in its middle state.
        QCOMPARE(child<QCheckBox>(screen, "selectAll")->checkState(), Qt::PartiallyChecked);
        click(screen, "payBatchButton");
        auto *dialog = qobject_cast<WfFormDialog *>(activeDialog("batchPayDialog"));
        QVERIFY(dialog);
        // Submitted without any reference. Asha's claim is CASH and passes, so Ravi is the first
        // one to be asked for.
        click(dialog->submitButton());
        QVERIFY(m_fx.waitForSnack("Enter the reference for Ravi") ||
                showsText(dialog, "Enter the reference for Ravi"));
        // The fields count from 0 in the order of the ticked claims, so number 1 is Ravi's.
        typeText(dialog, "batchRef1", "UTR77");
        click(dialog->submitButton());
        QVERIFY(m_backend->waitForRequests("POST", api("/mark-paid-bulk/"), 1));
        const QJsonObject body = m_backend->requests("POST", api("/mark-paid-bulk/")).first().json().toObject();
        // Both claims go out in one request, and the CASH one keeps its blank reference.
        const QJsonArray sent = body.value("claims").toArray();
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[0].toObject().value("payment_reference").toString(), QString());
        QCOMPARE(sent[1].toObject().value("payment_reference").toString(), QStringLiteral("UTR77"));
        // No date was typed, so the dialog's default is sent, today by todayIst() in ISO form.
        QCOMPARE(body.value("payment_date").toString(), date_utils::todayIst().toString(Qt::ISODate));
        if (status == 200) {
            QVERIFY(m_fx.waitForSnack("2 claim(s) marked as paid"));
            // The fake queue still returns the same five claims, so the plain label can come only
            // from the emptied selection.
            QVERIFY(waitUntil([&] {
                auto *b = screen->findChild<QPushButton *>("payBatchButton");
                return b && b->isVisible() && b->text() == QStringLiteral("Mark batch paid");
            }));
        } else {
            // After a refusal the user must be able to try again, so the two ticks have to
            // survive.
            QVERIFY(m_fx.waitForSnack("Payments are closed"));
            // A wrong reset could come a moment after the message; the pause lets it show up
            // before the check.
            QTest::qWait(100);
            QCOMPARE(child<QPushButton>(screen, "payBatchButton")->text(), QStringLiteral("Mark 2 paid"));
            // Select-all with some ticked ticks every card, its foot tick included.
            click(screen, "selectAll");
            // From a partial selection the click goes to all five, not to none.
            QVERIFY(waitUntil([&] {
                auto *b = screen->findChild<QPushButton *>("payBatchButton");
                return b && b->isVisible() && b->text() == QStringLiteral("Mark 5 paid");
            }));
            // Looked up again, since the refused payment may have led to a new list.
            auto *shownList = screen->findChild<ClaimListView *>("claimList_approved");
            QVERIFY(shownList);
            QTRY_VERIFY(shownList->bodyOf(3) && shownList->bodyOf(3)->findChild<QCheckBox *>("batchTick"));
            // Claim 3 was not ticked by hand, so its tick proves that select-all reaches the cards
            // themselves.
            QVERIFY(shownList->bodyOf(3)->findChild<QCheckBox *>("batchTick")->isChecked());
        }
    }

    // Select-all ticks every card and empties the batch again without building the list anew:
    // the list and where it is scrolled to stay, built cards' ticks follow, later ones read it.
    void selectAllKeepsPlace()
    {
        // Forty claims are enough to scroll, and with the list in the middle a rebuild would be
        // noticed by its jump back.
        m_backend = reimb_test::backendWith({"hrms_reimbursements_edit"});
        reimb_test::serveLists(*m_backend, {}, {}, {});
        QJsonArray queue;
        for (int i = 1; i <= 40; ++i)
            queue.append(claim(i, "APPROVED", QStringLiteral("Person %1").arg(i), 100));
        m_backend->on("GET", api("/approval-queue/"), FakeBackend::json(200, queue));
        auto *screen = open();
        QVERIFY(screen);
        QTRY_VERIFY(screen->viewKeys().contains("approved"));
        click(screen, "viewTab_approved");
        QVERIFY(shown(screen, "claimList_approved"));
        QPointer<ClaimListView> list = screen->findChild<ClaimListView *>("claimList_approved");
        QVERIFY(list);
        // The bar is kept for the whole test; it belongs to the list, which must not be replaced.
        QScrollBar *bar = list->verticalScrollBar();
        // The list can still change its heights while it builds cards. A position taken before it
        // settles would move without any click.
        QTRY_VERIFY(bar->maximum() > 0 && !list->settling());
        bar->setValue(bar->maximum() / 2);
        QTRY_VERIFY(!list->settling());
        // The reference for the checks below. It has to be above 0, as a rebuilt list would start
        // at 0 and the two could not be told apart.
        const int place = bar->value();
        QVERIFY(place > 0);
        // Collects the claims whose built cards are visible at the moment; bodyOf() gives null for
        // those not built.
        const auto shownIds = [&] {
            QList<qint64> ids;
            for (qint64 id = 1; id <= 40; ++id)
                if (QWidget *foot = list->bodyOf(id); foot && foot->isVisible())
                    ids.append(id);
            return ids;
        };
        const QList<qint64> midIds = shownIds();
        // Claim 1 must be out of view, since it serves later as the card that is built after the
        // ticking.
        QVERIFY(!midIds.isEmpty() && !midIds.contains(1));
        QVERIFY(!list->bodyOf(1)); // far off: not built
        // Null for a card that is not built or has no tick, so callers test the result before they
        // use it.
        const auto tickOf = [&](qint64 id) -> QCheckBox * {
            QWidget *foot = list->bodyOf(id);
            return foot ? foot->findChild<QCheckBox *>("batchTick") : nullptr;
        };
        // Waits for the button's words, looking it up again each time because the bar is redrawn
        // when the batch changes.
        const auto buttonReads = [&](const QString &label) {
            return waitUntil([&] {
                auto *b = screen->findChild<QPushButton *>("payBatchButton");
                return b && b->isVisible() && b->text() == label;
            });
        };
        // What one click on select-all should lead to: the button's words, the ticks on the cards
        // and the state of the box.
        struct Step
        {
            QString button;
            bool ticked;
            Qt::CheckState box;
        };
        // The first click ticks all 40 and the second empties the batch again, both on the same
        // list.
        for (const Step &step : {Step{"Mark 40 paid", true, Qt::Checked}, Step{"Mark batch paid", false, Qt::Unchecked}}) {
            click(screen, "selectAll");
            QVERIFY(buttonReads(step.button));
            QCOMPARE(child<QCheckBox>(screen, "selectAll")->checkState(), step.box);
            QCOMPARE(screen->findChild<ClaimListView *>("claimList_approved"), list.data());
            // The scroll position is exactly the one from before, which a rebuilt or reset list
            // would lose.
            QCOMPARE(bar->value(), place);
            // These cards existed before the click, so their ticks must be changed in place.
            for (qint64 id : midIds) {
                QVERIFY(tickOf(id));
                QCOMPARE(tickOf(id)->isChecked(), step.ticked);
            }
        }
        // Ticked again, a card built only after the tap shows its tick set.
        click(screen, "selectAll");
        QVERIFY(buttonReads("Mark 40 paid"));
        // Scrolling to the top makes the list build claim 1's card for the first time. Its tick
        // has to come from the stored selection, as there was no widget to tick at the time of the
        // click.
        bar->setValue(0);
        QTRY_VERIFY(tickOf(1) && !list->settling());
        QVERIFY(tickOf(1)->isChecked());
    }

    // Paying one claim: a reference is needed unless the mode is CASH.
    void payOne()
    {
        // Pays a single claim in UPI mode, first without a reference and then with one.
        m_backend = reimb_test::backendWith({"hrms_reimbursements_edit"});
        reimb_test::serveLists(*m_backend, {}, {}, {});
        m_backend->on("GET", api("/approval-queue/"),
                      FakeBackend::json(200, QJsonArray{claim(4, "APPROVED", "Omar", 400, {{"payment_mode", "UPI"}})}));
        m_backend->on("POST", api("/4/mark-paid/"), FakeBackend::json(200, QJsonObject{}));
        auto *screen = open();
        QVERIFY(screen);
        QTRY_VERIFY(screen->viewKeys().contains("approved"));
        click(screen, "viewTab_approved");
        QVERIFY(shown(screen, "markPaidButton"));
        // This user has the payer's right but not the super user's, so changing the approved
        // amount is not offered.
        QVERIFY(!screen->findChild<QPushButton *>("editAmountButton"));
        click(screen, "markPaidButton");
        auto *dialog = qobject_cast<WfFormDialog *>(activeDialog("payDialog"));
        QVERIFY(dialog);
        // UPI is not CASH, so the empty reference is refused and the dialog stays for another try.
        click(dialog->submitButton());
        QVERIFY(m_fx.waitForSnack("Enter the reference for this payment") ||
                showsText(dialog, "Enter the reference for this payment"));
        typeText(dialog, "referenceField", "UPI-55");
        click(dialog->submitButton());
        QVERIFY(m_backend->waitForRequests("POST", api("/4/mark-paid/"), 1));
        // The mode is sent along with the reference although it was not changed in the dialog; it
        // comes from the claim.
        const QJsonObject body = m_backend->requests("POST", api("/4/mark-paid/")).first().json().toObject();
        QCOMPARE(body.value("payment_mode").toString(), QStringLiteral("UPI"));
        QCOMPARE(body.value("payment_reference").toString(), QStringLiteral("UPI-55"));
        QVERIFY(m_fx.waitForSnack("Marked as paid"));
    }

    // The records view: "Still owed" counts an approved claim at its payable, the period
    // test reads the date part, and FY 2025-26 exports twelve month rows.
    void records()
    {
        // Follows one set of four claims through three kinds of period: a financial year, a
        // quarter and every month.
        m_backend = reimb_test::backendWith({}, true);
        // Claims 1 to 3 fall in FY 2025-26. Claim 2 lies on its last day with a time attached,
        // which must not push it out. Claim 4 was spent on 31 March 2025, one day before that year
        // begins.
        const QJsonArray all{
            claim(1, "PENDING", "Asha", 100, {{"expense_date", "2025-04-01"}}),
            claim(2, "APPROVED", "Ravi", 1000, {{"approved_amount", 800}, {"expense_date", "2026-03-31T18:30:00"}}),
            claim(3, "PAID", "Meera", 500, {{"approved_amount", 450}, {"expense_date", "2025-07-15"}}),
            claim(4, "PAID", "Omar", 300, {{"approved_amount", 300}, {"expense_date", "2025-03-31"}}),
        };
        reimb_test::serveLists(*m_backend, {}, {}, all);
        auto *screen = open();
        QVERIFY(screen);
        QTRY_VERIFY(screen->viewKeys().contains("records"));
        click(screen, "viewTab_records");
        screen->setPeriodMode(ReimbursementScreen::PeriodMode::FinancialYear);
        // The second value is the quarter, which has no effect in this mode: all three claims of
        // the year are counted below.
        screen->setFy(2025, 1);
        // Owed is the pending 100 at its full amount plus the approved claim at 800, together 900.
        // The claimed 1,000 would give 1,100.
        QVERIFY(waitUntil([&] {
            auto *l = screen->findChild<QLabel *>("tileRecordsOwedValue");
            return l && l->isVisible() && l->text() == QStringLiteral("₹900.00");
        }));
        // Paid counts claim 3 at its approved 450; claim 4 is outside the year.
        QCOMPARE(child<QLabel>(screen, "tileRecordsPaidValue")->text(), QStringLiteral("₹450.00"));
        QCOMPARE(screen->shownRecords().size(), 3);
        // On record, without actions, a pending claim stays closed.
        auto *list = child<ClaimListView>(screen, "claimList_records");
        // The same status opens as a card in the approval queue, where there is something to do.
        QVERIFY(!list->isOpen(list->claimModel()->rowOfId(1)));
        QCOMPARE(screen->recordsFileBase(), QStringLiteral("Reimbursements-Everyone-FY-2025-26"));
        // All twelve months of the year are listed, though the claims touch just three of them.
        const QStringList months = screen->periodMonths(screen->shownRecords());
        QCOMPARE(months.size(), 12);
        QCOMPARE(months.first(), QStringLiteral("2025-04"));
        QCOMPARE(months.last(), QStringLiteral("2026-03"));

        // The fake saver is shared by the whole program, so saves left by an earlier test are
        // cleared before counting.
        fakeFileSaver().saves.clear();
        QVERIFY(shown(screen, "excelButton"));
        click(screen, "excelButton");
        QVERIFY(m_fx.waitForSnack("Exported 3 claim(s) for FY 2025-26."));
        QCOMPARE(fakeFileSaver().saves.size(), 1);
        // The name goes on after the underscore with a part that this test leaves open.
        QVERIFY(fakeFileSaver().saves.first().fileName.startsWith("Reimbursements-Everyone-FY-2025-26_"));
        // Reads the saved bytes back, so the check covers the file itself and not just the call to
        // save.
        const auto book = readXlsx(fakeFileSaver().saves.first().bytes);
        QVERIFY(book);
        const XlsxSheet *byMonth = book->sheet("Summary by Month");
        QVERIFY(byMonth);
        // Row 1 holds the headers. April is row 2, and March, eleven months later, is row 13.
        QCOMPARE(byMonth->cell(2, 1).display(), QStringLiteral("Apr 2025"));
        QCOMPARE(byMonth->cell(13, 1).display(), QStringLiteral("Mar 2026"));
        QCOMPARE(book->sheetNames().last(), QStringLiteral("Claims"));

        // Q4 of FY 2024-25 holds the claim spent on 31 March 2025.
        screen->setPeriodMode(ReimbursementScreen::PeriodMode::Quarter);
        // Quarter 4 of the year begun in April 2024 is January to March 2025, which holds claim 4
        // alone.
        screen->setFy(2024, 4);
        QTRY_COMPARE(screen->shownRecords().size(), 1);
        QCOMPARE(screen->periodLabel(), QStringLiteral("Q4 FY 2024-25"));

        // Every month and a status picked: the tiles and the chips still count the whole
        // period, and its months run from the earliest claim's to the latest's.
        screen->setPeriodMode(ReimbursementScreen::PeriodMode::Month);
        // No year means every year, so all four claims are in the period again.
        screen->setRecordYear(std::nullopt);
        screen->setRecordStatus(QStringLiteral("PAID"));
        // 450 and 300 make 750, the two paid claims at their approved amounts.
        QVERIFY(waitUntil([&] {
            auto *l = screen->findChild<QLabel *>("tileRecordsPaidValue");
            return l && l->isVisible() && l->text() == QStringLiteral("₹750.00");
        }));
        // The status filter is PAID, yet the owed tile still shows 100 + 800; the tiles look at
        // the period and ignore the status.
        QCOMPARE(child<QLabel>(screen, "tileRecordsOwedValue")->text(), QStringLiteral("₹900.00"));
        QCOMPARE(child<QPushButton>(screen, "statusChip_PAID")->text(), QStringLiteral("Paid (2)"));
        QCOMPARE(child<QPushButton>(screen, "statusChip_PENDING")->text(), QStringLiteral("Pending (1)"));
        QCOMPARE(child<QPushButton>(screen, "statusChip_ALL")->text(), QStringLiteral("All (4)"));
        // The list does follow the status, so two of the four remain.
        QCOMPARE(screen->shownRecords().size(), 2);
        screen->setRecordStatus(std::nullopt);
        QTRY_COMPARE(screen->shownRecords().size(), 4);
        // From March 2025 to March 2026 with both ends counted gives 13 months, including those
        // without a claim.
        const QStringList every = screen->periodMonths(screen->shownRecords());
        QCOMPARE(every.size(), 13);
        QCOMPARE(every.first(), QStringLiteral("2025-03"));
        QCOMPARE(every.last(), QStringLiteral("2026-03"));
    }

    // My Claims' period: a month sets its year, another year clears the month; drafts and
    // returned claims outside the period still count in the banner. Withdrawing asks first.
    void myPeriodAndWithdraw()
    {
        // Two of the user's claims lie in different years, so each choice of period shows one or
        // the other.
        m_backend = reimb_test::backendWith({});
        // The draft from May 2024 is outside the periods chosen below and must still be counted in
        // the banner.
        const QJsonArray mine{claim(1, "DRAFT", "Me", 100, {{"expense_date", "2024-05-02"}}),
                              claim(2, "PENDING", "Me", 200, {{"expense_date", "2025-03-10"}})};
        reimb_test::serveLists(*m_backend, mine, {}, {});
        m_backend->on("POST", api("/2/cancel/"), FakeBackend::json(200, QJsonObject{}));
        auto *screen = open();
        QVERIFY(screen);
        QVERIFY(shown(screen, "myMonth"));
        // The signal is emitted directly, as if the user had made the choice; the dropdown's own
        // list is not under test here.
        emit child<SearchableDropdown>(screen, "myMonth")->changed(QStringLiteral("2025-03"));
        // Looked up again in each poll, since the change of period rebuilds the bar with new
        // dropdowns.
        QVERIFY(waitUntil([&] {
            auto *y = screen->findChild<SearchableDropdown *>("myYear");
            return y && y->isVisible() && y->value().toInt() == 2025;
        }));
        QVERIFY(showsText(screen, QStringLiteral("My claims in Mar 2025").toUpper()));
        // The heading speaks of March 2025 while the banner still counts the draft of 2024.
        QVERIFY(showsText(screen, "Waiting on you: 1 draft not submitted."));
        emit child<SearchableDropdown>(screen, "myYear")->changed(2024);
        // March 2025 does not fit with the year 2024, so the month goes back to all instead of
        // leaving an empty view.
        QVERIFY(waitUntil([&] {
            auto *m = screen->findChild<SearchableDropdown *>("myMonth");
            return m && m->isVisible() && m->value().toString() == QStringLiteral("all");
        }));
        // The year is a calendar year here: a claim of 10 March 2025 appears under 2025, where a
        // financial year would put it under 2024.
        emit child<SearchableDropdown>(screen, "myYear")->changed(2025);
        ClaimListView *list = nullptr;
        // rowOfId() is negative for a claim that is not in the list. Both conditions are needed to
        // know that the list of the new period is the one being looked at.
        QVERIFY(waitUntil([&] {
            list = screen->findChild<ClaimListView *>("claimList_mine");
            return list && list->isVisible() && list->claimModel()->rowOfId(2) >= 0 &&
                   list->claimModel()->rowOfId(1) < 0;
        }));
        // A pending card opens closed; a tap on its head opens it.
        const int row = list->claimModel()->rowOfId(2);
        QVERIFY(!list->isOpen(row));
        // The click goes to the viewport at the centre of the head's area, worked out from the
        // row's rectangle, because the head is not a widget that could be clicked.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          ClaimRowDelegate::headRect(list->visualRect(list->model()->index(row, 0))).center());
        QVERIFY(list->isOpen(row));
        QVERIFY(shown(screen, "withdrawButton"));
        click(screen, "withdrawButton");
        QPushButton *confirm = nullptr;
        // The confirm button is searched among all widgets of the program, as it stands in a
        // window or layer outside the page's own content.
        QVERIFY(waitUntil([&] {
            for (QWidget *w : QApplication::allWidgets())
                if (auto *b = qobject_cast<QPushButton *>(w); b && b->objectName() == "wfConfirmButton" && b->isVisible())
                    confirm = b;
            return confirm != nullptr;
        }));
        QCOMPARE(confirm->text(), QStringLiteral("Withdraw"));
        // The other button is searched from the confirm button's parent, so it is the one of this
        // same question.
        auto *no = confirm->parentWidget()->findChild<QPushButton *>("wfCancel");
        QVERIFY(no);
        QCOMPARE(no->text(), QStringLiteral("No"));
        // The cancel request is sent after the confirmation, and withdrawing uses the cancel path
        // of the claim.
        click(confirm);
        QVERIFY(m_backend->waitForRequests("POST", api("/2/cancel/"), 1));
        QVERIFY(m_fx.waitForSnack("Claim withdrawn"));
    }

    // The rate policy: FUEL and CLIENT_MEETING rows only, rates as plain numbers; a negative
    // rate is refused before it is sent.
    void ratePolicy()
    {
        // Opens the policy, checks how each rate is shown, and then saves once with a bad rate and
        // once with a good one.
        m_backend = reimb_test::backendWith({}, true);
        reimb_test::serveLists(*m_backend, {}, {}, {});
        // The rates come in all the forms to be handled: as text, as a number, as null and
        // missing. The TRAVEL entry has a rate too, yet must not get a row.
        m_backend->on("GET", api("/policy/"),
                      FakeBackend::json(200, QJsonArray{
                          QJsonObject{{"category", "FUEL"}, {"category_display", "Fuel / Mileage"},
                                      {"rate_per_km_car", "8.00"}, {"rate_per_km_bike", 7.5}},
                          QJsonObject{{"category", "CLIENT_MEETING"}, {"rate_per_km_car", QJsonValue()}},
                          QJsonObject{{"category", "TRAVEL"}, {"rate_per_km_car", 1}}}));
        m_backend->on("PUT", api("/policy/"), FakeBackend::json(200, QJsonArray{}));
        auto *screen = open();
        QVERIFY(screen);
        QVERIFY(shown(screen, "policyButton"));
        click(screen, "policyButton");
        auto *dialog = qobject_cast<WfFormDialog *>(activeDialog("policyDialog"));
        QVERIFY(dialog);
        // The text 8.00 is shown as 8 and the number 7.5 stays 7.5, so both forms end up the same
        // way.
        QCOMPARE(child<QLineEdit>(dialog, "car_FUEL")->text(), QStringLiteral("8"));
        // Each rate box is labelled and carries the rupee.
        for (const char *box : {"car_FUEL", "bike_FUEL"})
            QVERIFY(child<QLineEdit>(dialog, box)->findChild<QLabel *>("rupeePrefix"));
        const QList<QLabel *> labels = dialog->findChildren<QLabel *>();
        QVERIFY(std::any_of(labels.begin(), labels.end(),
                            [](QLabel *l) { return l->text() == QStringLiteral("2-wheeler / km") && l->isVisible(); }));
        QCOMPARE(child<QLineEdit>(dialog, "bike_FUEL")->text(), QStringLiteral("7.5"));
        // A null rate leaves the field empty, which is not the same as a rate of 0.
        QCOMPARE(child<QLineEdit>(dialog, "car_CLIENT_MEETING")->text(), QString());
        QVERIFY(!dialog->findChild<QLineEdit *>("car_TRAVEL"));
        // The other fields are left as they are, so the negative rate alone is the reason for the
        // refusal.
        typeText(dialog, "car_FUEL", "-2");
        click(dialog->submitButton());
        QVERIFY(m_fx.waitForSnack("Enter each rate as an amount of 0 or more") ||
                showsText(dialog, "Enter each rate as an amount of 0 or more"));
        QCOMPARE(m_backend->requests("PUT", api("/policy/")).size(), 0);
        // The spaces around the 9 must be gone from what is sent.
        typeText(dialog, "car_FUEL", " 9 ");
        click(dialog->submitButton());
        QVERIFY(m_backend->waitForRequests("PUT", api("/policy/"), 1));
        // Two policies are sent, as TRAVEL has no row. Rates go out as text, and the empty one
        // goes out as an empty string.
        const QJsonArray sent = m_backend->requests("PUT", api("/policy/")).first().json()["policies"].toArray();
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[0].toObject().value("rate_per_km_car").toString(), QStringLiteral("9"));
        QCOMPARE(sent[1].toObject().value("rate_per_km_car").toString(), QString());
        QVERIFY(m_fx.waitForSnack("Reimbursement policy saved"));
    }

    // Saving the policy twice while the first runs sends one PUT; no answer in time is told
    // as not confirmed and the dialog stays open.
    void ratePolicySavesOnce()
    {
        // Holds the first save open, tries a second one, and then lets the time limit run out.
        m_backend = reimb_test::backendWith({}, true);
        reimb_test::serveLists(*m_backend, {}, {}, {});
        m_backend->on("GET", api("/policy/"),
                      FakeBackend::json(200, QJsonArray{QJsonObject{{"category", "FUEL"}, {"rate_per_km_car", "8.00"}}}));
        m_backend->on("PUT", api("/policy/"), FakeBackend::json(200, QJsonArray{}));
        // The PUT arrives at the backend and gets no answer until it is released, which keeps the
        // save running for the checks below.
        m_backend->hold("PUT", api("/policy/"));
        auto *screen = open();
        QVERIFY(screen);
        click(screen, "policyButton");
        auto *dialog = qobject_cast<WfFormDialog *>(activeDialog("policyDialog"));
        QVERIFY(dialog);
        // Shortened after the page and the policy have loaded, so that the limit affects the save
        // alone.
        net::setIdleLimit(std::chrono::milliseconds(300));
        // The limit applies to the whole program. The guard restores it on every way out, also
        // when a failed check returns early.
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        click(dialog->submitButton());
        QVERIFY(m_backend->waitForHeld("PUT", api("/policy/"), 1));
        QVERIFY(!dialog->submitButton()->isEnabled());
        // A click on a disabled button does nothing, so the signal is emitted by hand. This tests
        // that the save itself refuses to run twice, apart from the button's state.
        emit dialog->submitButton()->clicked();
        // The server may have carried out the save although no answer came, so the message claims
        // neither success nor failure.
        QVERIFY(m_fx.waitForSnack("No answer from the server in time: the policy may or may not have been saved."));
        // Releases the held request so that it does not linger into the end of the test.
        m_backend->releaseAll();
        QCOMPARE(m_backend->requests("PUT", api("/policy/")).size(), 1);
        QVERIFY(dialog->isVisible());
        // The button comes back once the attempt is over, so the user can save again from the same
        // dialog.
        QTRY_VERIFY(dialog->submitButton()->isEnabled());
    }

    // Editing an approved amount always asks for a reason and always sends the amount.
    void editAmount()
    {
        // Unlike an approval, where an unchanged amount needs no reason and is left out, this
        // changes a decision already made.
        m_backend = reimb_test::backendWith({}, true);
        reimb_test::serveLists(*m_backend, {}, {}, {});
        m_backend->on("GET", api("/approval-queue/"),
                      FakeBackend::json(200, QJsonArray{claim(6, "APPROVED", "Lata", 500, {{"approved_amount", "450"}})}));
        m_backend->on("POST", api("/6/amount/"), FakeBackend::json(200, QJsonObject{}));
        auto *screen = open();
        QVERIFY(screen);
        QTRY_VERIFY(screen->viewKeys().contains("approved"));
        click(screen, "viewTab_approved");
        QVERIFY(shown(screen, "editAmountButton"));
        click(screen, "editAmountButton");
        auto *dialog = qobject_cast<WfFormDialog *>(activeDialog("amountDialog"));
        QVERIFY(dialog);
        // The field starts at the approved 450, which arrived as text, and not at the claimed 500.
        QCOMPARE(child<QLineEdit>(dialog, "amountField")->text(), QStringLiteral("450.00"));
        // The amount has not been touched, and still the empty reason is refused.
        click(dialog->submitButton());
        QVERIFY(m_fx.waitForSnack("Give a reason -- the employee will see it") ||
                showsText(dialog, "Give a reason -- the employee will see it"));
        typeText(dialog, "remarksField", "Rounded");
        click(dialog->submitButton());
        QVERIFY(m_backend->waitForRequests("POST", api("/6/amount/"), 1));
        const QJsonObject body = m_backend->requests("POST", api("/6/amount/")).first().json().toObject();
        // The amount is sent although it equals the one already approved.
        QCOMPARE(body.value("approved_amount").toDouble(), 450.0);
        QCOMPARE(body.value("remarks").toString(), QStringLiteral("Rounded"));
        QVERIFY(m_fx.waitForSnack("Approved amount updated"));
    }

    // My Claims: the tiles, the banner and the draft's actions.
    void myClaims()
    {
        // Checks what each status adds to the tiles and the banner, which cards open by
        // themselves, and the sending of a draft.
        m_backend = reimb_test::backendWith({});
        // One draft, two returned claims, one pending and one paid at less than was claimed, so
        // each figure below can be traced to its own claims.
        const QJsonArray mine{claim(1, "DRAFT", "Me", 100), claim(2, "RETURNED", "Me", 200),
                              claim(3, "RETURNED", "Me", 50), claim(4, "PENDING", "Me", 300),
                              claim(5, "PAID", "Me", 400, {{"approved_amount", 350}})};
        reimb_test::serveLists(*m_backend, mine, {}, {});
        m_backend->on("POST", api("/1/submit/"), FakeBackend::json(200, QJsonObject{}));
        auto *screen = open();
        QVERIFY(screen);
        QVERIFY(shown(screen, "needsYouBanner"));
        // Both returned claims and the draft are counted; the pending and the paid one need
        // nothing from the user.
        QCOMPARE(child<QLabel>(screen, "needsYouBanner")->text(),
                 QStringLiteral("Waiting on you: 2 sent back to correct, 1 draft not submitted."));
        // The pending tile holds claim 4 alone; drafts and returned claims are not waiting for an
        // approver.
        QCOMPARE(child<QLabel>(screen, "tilePendingValue")->text(), QStringLiteral("₹300.00"));
        // The reimbursed tile takes the approved 350, not the claimed 400.
        QCOMPARE(child<QLabel>(screen, "tileReimbursedValue")->text(), QStringLiteral("₹350.00"));
        // Drafts and returned claims open as cards; the others stay closed.
        auto *list = screen->findChild<ClaimListView *>("claimList_mine");
        QVERIFY(list);
        // Bodies are built with some delay, hence the polling.
        QTRY_VERIFY(list->bodyOf(1) && list->bodyOf(2));
        QVERIFY(list->isOpen(list->claimModel()->rowOfId(2)));
        QVERIFY(!list->isOpen(list->claimModel()->rowOfId(4)));
        QVERIFY(!list->isOpen(list->claimModel()->rowOfId(5)));
        // A closed card has no body at all, which keeps a long list cheap.
        QVERIFY(!list->bodyOf(4));
        // The open flag is the card's own: closing it survives a reload.
        list->setOpen(list->claimModel()->rowOfId(2), false);
        auto reloading = screen->reload();
        // The reload has to be over before the list is looked up, or the old one might be found.
        QTRY_VERIFY(!screen->isLoading());
        // The pointer is assigned anew because the reload may have replaced the list. Claim 1's
        // body shows that the new list has been built.
        QTRY_VERIFY((list = screen->findChild<ClaimListView *>("claimList_mine")) && list->isVisible() &&
                    list->bodyOf(1));
        // A returned claim would open by itself, so staying closed proves that the user's choice
        // was remembered.
        QVERIFY(!list->isOpen(list->claimModel()->rowOfId(2)));
        // The draft offers Withdraw, Edit and Submit; Submit sends at once.
        QWidget *draft = list->bodyOf(1);
        // The search starts from the draft's own body, as the returned claims may have buttons
        // with the same names.
        QVERIFY(waitUntil([&] {
            auto *b = draft->findChild<QPushButton *>("submitButton");
            return b && b->isVisible();
        }));
        QVERIFY(draft->findChild<QPushButton *>("withdrawButton"));
        QCOMPARE(child<QPushButton>(draft, "editButton")->text(), QStringLiteral("Edit"));
        click(draft, "submitButton");
        // No dialog is answered in between: the click alone leads to the request.
        QVERIFY(m_backend->waitForRequests("POST", api("/1/submit/"), 1));
        QVERIFY(m_fx.waitForSnack("Claim submitted for approval"));
    }

    // The three lists are asked for together; the page shows four placeholder cards meanwhile.
    void loadOrder()
    {
        // Holds all three lists to look at the page while it loads and to see that no request
        // waits for another.
        m_backend = reimb_test::backendWith({});
        reimb_test::serveLists(*m_backend, {}, {}, {});
        for (const char *path : {"/", "/approval-queue/", "/all/"})
            m_backend->hold("GET", api(path));
        // The page is not opened through open(), since the test looks at the moment before any
        // list has answered.
        if (!reimb_test::openWindow(m_fx))
            QFAIL("no window");
        m_fx.pushRoute(reimbursement_routes::screen());
        // Nothing has been answered yet, so a page that asked for its lists one after the other
        // would stop at the first and fail here for the second. The path is the failure message.
        for (const char *path : {"/", "/approval-queue/", "/all/"})
            QVERIFY2(m_backend->waitForHeld("GET", api(path), 1), path);
        QWidget *page = nullptr;
        // The page may be built a little after the route is pushed. The assignment inside the
        // condition keeps the pointer for use below.
        QVERIFY(waitUntil([&] { return (page = m_fx.nav->currentPage()) != nullptr; }));
        auto *skeleton = qobject_cast<WfSkeletonList *>(page->findChild<QWidget *>("loadingClaims"));
        QVERIFY(skeleton);
        QCOMPARE(skeleton->rows(), 4);
        m_backend->releaseAll();
        // The placeholders go once the lists are in, even though these are empty.
        QTRY_VERIFY(!page->findChild<QWidget *>("loadingClaims"));
    }

    // A backend that never answers: every view shows the failure after one time limit, not
    // after one for each list in turn.
    void hangingBackendFailsAfterOneLimit()
    {
        // With all three lists silent, a load in sequence would take three times the limit and one
        // in parallel about once.
        m_backend = reimb_test::backendWith({"hrms_reimbursements_approve_team"});
        reimb_test::serveLists(*m_backend, {}, {}, {});
        for (const char *path : {"/", "/approval-queue/", "/all/"})
            m_backend->hold("GET", api(path));
        const std::chrono::milliseconds limit(2000);
        // Set before the page is opened, because the requests it sends at the start are the ones
        // to run into the limit. The guard below restores the program-wide value.
        net::setIdleLimit(limit);
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        QElapsedTimer clock;
        clock.start();
        auto *screen = open();
        QVERIFY(screen);
        // Allows 8 seconds, more than the 6 that three limits in turn would take, so a slow page
        // fails at the time check below with its figure and not here.
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), 4 * int(limit.count()));
        const qint64 took = clock.elapsed();
        // At most 3 seconds: one limit of 2 plus a margin, and less than the 4 that two limits in
        // turn would need.
        QVERIFY2(took < limit.count() * 3 / 2, qPrintable(QString::number(took) + " ms"));
        // Both states are Failed and not empty, and the placeholders are gone, so the page does
        // not look as if it were still loading.
        QCOMPARE(screen->mineState()->phase(), LoadedStateView::Phase::Failed);
        QCOMPARE(screen->queueState()->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(!screen->findChild<QWidget *>("loadingClaims"));
        // Lets go of the held requests before the test ends.
        m_backend->releaseAll();
    }

    // Narrow windows stack the period bar's fields and put the approve button under the others.
    void narrowLayouts_data()
    {
        // The expected wide flag is compared directly with whether two controls share a line.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        QTest::newRow("wide") << 1200 << true;
        QTest::newRow("narrow") << 430 << false;
    }
    void narrowLayouts()
    {
        QFETCH(int, width);
        QFETCH(bool, wide);
        m_backend = reimb_test::backendWith({"hrms_reimbursements_approve_team"});
        // One claim of the user's own and one in the queue, so both views have something to lay
        // out.
        reimb_test::serveLists(*m_backend, QJsonArray{claim(9, "PENDING", "Me", 50)},
                               QJsonArray{claim(1, "PENDING", "Asha", 100)}, {});
        // open() has no parameter for the size, so the window and the page are opened here by
        // hand.
        QVERIFY(reimb_test::openWindow(m_fx, QSize(width, 900)));
        auto *screen = m_fx.push<ReimbursementScreen>(reimbursement_routes::screen());
        QVERIFY(screen);
        QVERIFY(shown(screen, "myYear"));
        // Two widgets count as on one line when their top edges have the same height on the
        // screen.
        const auto sameLine = [](QWidget *a, QWidget *b) {
            return a->mapToGlobal(QPoint()).y() == b->mapToGlobal(QPoint()).y();
        };
        // Polled, since the layout may settle a little after the widgets become visible.
        QTRY_COMPARE(sameLine(child<QWidget>(screen, "myYear"), child<QWidget>(screen, "myMonth")), wide);
        QTRY_VERIFY(screen->viewKeys().contains("approve"));
        click(screen, "viewTab_approve");
        QVERIFY(shown(screen, "approveButton"));
        QTRY_COMPARE(sameLine(child<QWidget>(screen, "approveButton"), child<QWidget>(screen, "rejectButton")), wide);
        // In one line the approve button is just the wider one. Stacked it has a line to itself,
        // while the others share theirs, so it is at least twice as wide as the reject button.
        if (wide)
            QVERIFY(child<QWidget>(screen, "approveButton")->width() > child<QWidget>(screen, "rejectButton")->width());
        else
            QVERIFY(child<QWidget>(screen, "approveButton")->width() >= child<QWidget>(screen, "rejectButton")->width() * 2);
    }

    // Several receipts open from a sheet that lists each with its mark; the one tapped opens.
    void receiptsSheet()
    {
        // Opens the receipts of a paid claim and picks the second of three.
        m_backend = reimb_test::backendWith({}, true);
        // Three kinds of file, so each row of the sheet should bear a different mark.
        const QJsonArray receipts{QJsonObject{{"id", 1}, {"file", "/media/r/bill.pdf"}},
                                  QJsonObject{{"id", 2}, {"file", "/media/r/km.csv"}},
                                  QJsonObject{{"id", 3}, {"file", "/media/r/taxi.jpg"}}};
        reimb_test::serveLists(*m_backend, {}, {}, QJsonArray{claim(7, "PAID", "Asha", 100, {{"receipts", receipts}})});
        // The content does not matter; the test looks at which file is asked for.
        m_backend->on("GET", "/media/r/km.csv", FakeBackend::json(200, QJsonObject{}));
        auto *screen = open();
        QVERIFY(screen);
        QTRY_VERIFY(screen->viewKeys().contains("records"));
        click(screen, "viewTab_records");
        ClaimListView *list = nullptr;
        // The list is assigned within the poll, and claim 7 must be in it before its row is used
        // below.
        QVERIFY(waitUntil([&] {
            list = screen->findChild<ClaimListView *>("claimList_records");
            return list && list->isVisible() && list->claimModel()->rowOfId(7) >= 0;
        }));
        // A paid claim stays closed, and a closed card has no body and so no button; it is opened
        // here by hand.
        list->setOpen(list->claimModel()->rowOfId(7), true);
        QTRY_VERIFY(list->bodyOf(7) && list->bodyOf(7)->findChild<QPushButton *>("receiptsButton"));
        auto *button = list->bodyOf(7)->findChild<QPushButton *>("receiptsButton");
        QCOMPARE(button->text(), QStringLiteral("View 3 receipts"));
        click(button);
        QWidget *sheet = nullptr;
        // The sheet is searched from the window, since it lies over the page and need not be a
        // child of it.
        QVERIFY(waitUntil([&] {
            sheet = screen->window()->findChild<QWidget *>("receiptsSheet");
            return sheet && sheet->isVisible();
        }));
        QVERIFY(showsText(sheet, "3 receipts"));
        const auto rows = sheet->findChildren<QPushButton *>("receiptRow");
        QCOMPARE(rows.size(), 3);
        QStringList marks;
        // The marks are read through their iconName property, as the label's text is not the
        // icon's name to compare with. They follow the order of the receipts.
        for (QLabel *mark : sheet->findChildren<QLabel *>("receiptMark"))
            marks << mark->property("iconName").toString();
        QCOMPARE(marks, (QStringList{"picture_as_pdf", "table_chart", "image"}));
        // Index 1 is the csv file, and the pdf above it must not be fetched along with it.
        click(rows.at(1));
        QVERIFY(m_backend->waitForRequests("GET", "/media/r/km.csv", 1));
        QCOMPARE(m_backend->requests("GET", "/media/r/bill.pdf").size(), 0);
    }

    // The queue's employee picker: every typed word must occur in the label, the name is
    // completed inline, a miss says so, and a choice narrows the cards.
    void employeePicker()
    {
        // Types into the picker in several ways and then chooses an employee with the mouse.
        m_backend = reimb_test::backendWith({"hrms_reimbursements_approve_team"});
        // Asha and Meera share a surname and Meera has neither code nor login, so the matches can
        // be told apart. The employee ids are 101, 102 and 103, each 100 above the claim's id.
        reimb_test::serveLists(*m_backend, {},
                               QJsonArray{claim(1, "PENDING", "Asha Rao", 100, {{"employee_code", "E1"}, {"username", "asha"}}),
                                          claim(2, "PENDING", "Ravi Kumar", 200, {{"employee_code", "E2"}, {"username", "rk2"}}),
                                          claim(3, "PENDING", "Meera Rao", 300)},
                               {});
        auto *screen = open();
        QVERIFY(screen);
        QTRY_VERIFY(screen->viewKeys().contains("approve"));
        click(screen, "viewTab_approve");
        QVERIFY(shown(screen, "queueEmployee"));
        auto *picker = child<EmployeePicker>(screen, "queueEmployee");
        // The focus alone opens the list; no click or key is needed.
        picker->field()->setFocus();
        QTRY_VERIFY(picker->isOpen());
        QTest::keyClicks(picker->field(), "Rav");
        // The completion is the rest of the label after the typed letters, with the code in
        // brackets: Rav is followed by i Kumar (E2).
        QCOMPARE(picker->ghost(), QStringLiteral("i Kumar (E2)"));
        picker->field()->clear();
        // Both words have to occur, in whatever order and case. Meera Rao matches the first and
        // not the second.
        QTest::keyClicks(picker->field(), "rao asha");
        QCOMPARE(picker->shownIds(), (QList<qint64>{101}));
        picker->field()->clear();
        // The code is part of what is searched, and the lower-case e2 finds E2.
        QTest::keyClicks(picker->field(), "e2");
        QCOMPARE(picker->shownIds(), (QList<qint64>{102}));
        picker->field()->clear();
        QTest::keyClicks(picker->field(), "zed");
        // Item 0 is the entry for all employees, which stays even when nothing matches, so the
        // message is item 1.
        QCOMPARE(picker->list()->item(1)->text(), QStringLiteral("No employee matches that search"));
        picker->field()->clear();
        QTest::keyClicks(picker->field(), "rao");
        // "All employees", then Asha Rao (login under it), Meera Rao.
        QCOMPARE(picker->list()->count(), 3);
        // The login stands on a second line of the same item, after the name and the code.
        QCOMPARE(picker->list()->item(1)->text(), QStringLiteral("Asha Rao (E1)\nasha"));
        QListWidgetItem *asha = picker->list()->item(1);
        // The click goes to the viewport, which receives the mouse in an item view, at the centre
        // of the item's rectangle.
        QTest::mouseClick(picker->list()->viewport(), Qt::LeftButton, {},
                          picker->list()->visualItemRect(asha).center());
        // Claim 1 in the list and claim 2 gone: the choice has reached the cards.
        QVERIFY(waitUntil([&] {
            auto *list = screen->findChild<ClaimListView *>("claimList_approve");
            return list && list->isVisible() && list->claimModel()->rowOfId(1) >= 0 &&
                   list->claimModel()->rowOfId(2) < 0;
        }));
        QVERIFY(showsText(screen, "Showing Asha Rao only"));
    }

    // Several thousand claims: only the cards on screen (and a few around them) are built.
    void manyClaims()
    {
        // Three thousand claims would be slow if each had its widgets built, so the number of
        // built cards is what is checked.
        m_backend = reimb_test::backendWith({});
        QJsonArray mine;
        // Each third claim is a draft, which opens by itself and therefore needs a body. The fixed
        // applied_on replaces the one derived from the id, which would be no date for an id such
        // as 3000.
        for (int i = 1; i <= 3000; ++i)
            mine.append(claim(i, i % 3 == 0 ? "DRAFT" : "PENDING", "Me", i,
                              {{"applied_on", "2025-06-01T08:00:00Z"}}));
        reimb_test::serveLists(*m_backend, mine, {}, {});
        auto *screen = open();
        QVERIFY(screen);
        ClaimListView *list = nullptr;
        // Waits until some cards are built, as a count of 0 would satisfy the bound below without
        // proving anything.
        QVERIFY(waitUntil([&] {
            list = screen->findChild<ClaimListView *>("claimList_mine");
            return list && list->isVisible() && list->builtCount() > 0;
        }));
        // The bound is loose on purpose: it separates a screenful with some spare from the 1,000
        // open drafts.
        QVERIFY(list->builtCount() < 60);
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        QTRY_VERIFY(list->bodyOf(3000) != nullptr); // a draft, last in the list
        // Claim 3 is a draft as well, but far from the end of the list, so no card is held for it
        // there.
        QVERIFY(!list->bodyOf(3));
        // Jumping to the end has not added to the cards without letting others go.
        QVERIFY(list->builtCount() < 60);
    }

    // A rebuild takes the old views out to be deleted at the next turn; a screen deleted
    // before that takes them with it, since their cards call back into the screen. The views
    // stand in the screen's body (My Claims) or in a loaded-state box (the whole record).
    void viewsTakenOutGoWithTheScreen_data()
    {
        // The two rows cover the two places a list can stand in. The record needs a right before
        // its tab is there, while My Claims needs none.
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<QString>("view");
        QTest::newRow("my claims") << QStringList{} << "mine";
        QTest::newRow("the whole record") << QStringList{"hrms_reimbursements_edit"} << "records";
    }

    void viewsTakenOutGoWithTheScreen()
    {
        QFETCH(QStringList, permissions);
        QFETCH(QString, view);
        // The claims are served both as the user's own and as the record, so each view has a list
        // with cards.
        m_backend = reimb_test::backendWith(permissions);
        const QJsonArray claims{claim(1, "DRAFT", "Asha", 100), claim(2, "PAID", "Ravi", 50)};
        reimb_test::serveLists(*m_backend, claims, {}, claims);
        // Made without the window fixture, so the test itself decides when the screen is deleted.
        auto *screen = new ReimbursementScreen;
        // Deletes the screen if a check returns early. It holds the variable by reference, so it
        // sees the null set further down and then does nothing.
        auto guard = qScopeGuard([&screen] { delete screen; });
        screen->resize(900, 700);
        screen->show();
        const QString name = QStringLiteral("claimList_") + view;
        QPointer<ClaimListView> list;
        // The tab exists only once the rights are in, so the click is part of the polling and is
        // repeated until the view is chosen.
        QVERIFY(waitUntil([&] {
            if (view != u"mine" && screen->selectedView() != view) {
                if (auto *tab = screen->findChild<QAbstractButton *>("viewTab_" + view))
                    tab->click();
            }
            list = screen->findChild<ClaimListView *>(name);
            return list && list->isVisible();
        }));
        // A new period changes what the views show, which makes the screen queue a rebuild.
        screen->setPeriodMode(ReimbursementScreen::PeriodMode::FinancialYear);
        // Sends the queued calls alone and leaves the delete events in place. The old list is
        // thereby taken out but not yet deleted, the very moment this test is about.
        QCoreApplication::sendPostedEvents(screen, QEvent::MetaCall); // the queued rebuild
        // Still alive at this point; a null here would mean that the moment had been missed.
        QVERIFY(list);
        QVERIFY(list->isHidden() || !list->isVisibleTo(screen));
        // A search by name gives the new list or nothing, so the old one no longer takes part in
        // the page.
        QVERIFY(screen->findChild<ClaimListView *>(name) != list.data());
        // exchange() sets the variable to null before the delete runs, which keeps the guard above
        // from deleting the screen a second time.
        delete std::exchange(screen, nullptr);
        // The old list must be gone together with the screen. Left alive, its cards could call
        // into a deleted object.
        QVERIFY(list.isNull());
        QTest::qWait(20); // what was queued for the old views finds nothing
    }
};

NORVANE_TEST(TstReimbursementScreen)
#include "tst_reimbursement_screen.moc"
