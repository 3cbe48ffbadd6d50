// The approvals inbox against the fake backend: what it sends, what it shows, how overlapping
// loads settle, and how rows open the deciding desks and reload the inbox after.

#include "support/app_look.h"
#include "support/norvane_test.h"
#include "tst_inbox_fixture.h"

#include "core/widgets/date_range_pick_dialog.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/sheet_host.h"
#include "features/approvals/models/inbox_list_model.h"
#include "features/approvals/screens/approvals_inbox_screen.h"
#include "features/approvals/widgets/inbox_person_picker.h"
#include "features/approvals/widgets/inbox_row_delegate.h"

#include "core/utils/date_utils.h"
#include "core/widgets/loaded_state.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

using namespace inbox_test;
using norvane::test::child;
using norvane::test::click;

namespace {

// A pending sale with just the fields these tests need. Its kind is what leads openItem to the
// sale approval desk.
const QJsonObject kSale{{"id", 1},           {"kind", "SALE"},      {"code", "S-1"},
                        {"status", "PENDING"}, {"party_name", "Acme"}, {"amount", 1000},
                        {"age_days", 2}};
// The id 31 comes back as the edit desk's argument when this row is opened. The malformed-item
// test also derives its broken entries from this one.
const QJsonObject kEdit{{"id", 31},
                        {"kind", "PROFILE_EDIT"},
                        {"status", "PENDING"},
                        {"party_name", "Meera"},
                        {"changed_fields", QJsonArray{"email"}}};

// Names the page the body stack is on: "inboxRows" for the list, "messageState" for a message in
// place of it. Comparing names keeps the tests free of page indexes.
QString bodyState(ApprovalsInboxScreen *s)
{
    return child<QStackedWidget>(s, QStringLiteral("inboxBody"))->currentWidget()->objectName();
}

QString stateTitle(ApprovalsInboxScreen *s)
{
    return child<QLabel>(s, QStringLiteral("stateTitle"))->text();
}

// Returns true at once when no load is running, so it proves nothing about a load having started.
// Where a load begins later, as after a dialog closes, first wait for the request or the changed
// filter. A false result means the wait ran out.
bool waitIdle(ApprovalsInboxScreen *s)
{
    return norvane::test::waitUntil([s] { return !s->isLoading(); });
}

} // namespace

// Drives the real inbox screen through its widgets against a fake backend, and judges it by the
// queries it sent and by what is visible. A test sets the backend's answers, opens the screen,
// acts, waits until loading has ended and then checks. The fixture is the one shared field; it is
// set up and torn down around each test, so recorded requests start afresh. Answers must be in
// place before the step that triggers the request.
class TstInboxScreen : public QObject
{
    Q_OBJECT
private:
    InboxFixture fx;

    // The answer is registered first because opening the screen already sends the queue request.
    // Later reloads get the same answer until a test registers another. Callers check the returned
    // pointer before using it.
    ApprovalsInboxScreen *openInbox(const QJsonObject &answer)
    {
        fx.backend->on("GET", kQueue, FakeBackend::json(200, answer));
        return fx.openRoute<ApprovalsInboxScreen>(crm_desk_routes::approvalsInbox);
    }

private slots:
    // Runs before every test function and again for every data row. Ravi is marked as requester
    // and Anita as approver, which gives the person picker two different roles to show.
    void init() { fx.setUp(QJsonArray{QJsonObject{{"id", 7}, {"name", "Ravi Kumar"}, {"is_requester", true}},
                                      QJsonObject{{"id", 8}, {"name", "Anita Desai"}, {"is_approver", true}}}); }
    // Qt Test calls this after a failed test too, so a failure does not leave its window or
    // backend to the next one.
    void cleanup() { fx.tearDown(); }

    void defaultsSendExactlyTheDefaultQuery()
    {
        auto *s = openInbox(queueAnswer({kSale, kEdit}, {"SALE", "PROFILE_EDIT"}));
        QVERIFY(s);
        // Comparing the whole list checks two things: that opening sends exactly one queue
        // request, and that no unset filter leaks into it as an empty parameter.
        QCOMPARE(fx.queueQueries(), QStringList{"status=PENDING&date_basis=requested"});
        QVERIFY(fx.backend->waitForRequests("GET", kPeople, 1));
        QCOMPARE(bodyState(s), QStringLiteral("inboxRows"));
        QCOMPARE(s->rows()->rowCount(), 2);
        // No total in the answer: the count of the rows.
        QCOMPARE(child<QLabel>(s, QStringLiteral("resultsCount"))->text(), QStringLiteral("2 requests"));
        QVERIFY(child<QLabel>(s, QStringLiteral("resultsOrder"))->isVisible());
        QVERIFY(!child<QWidget>(s, QStringLiteral("activeFilters"))->isVisible());
        // Kind chips follow allowed_kinds.
        QVERIFY(s->findChild<QPushButton *>(QStringLiteral("kindChip_SALE")));
        // TDS is not among the allowed kinds of this answer, so its chip must not exist at all,
        // not merely be hidden.
        QVERIFY(!s->findChild<QPushButton *>(QStringLiteral("kindChip_TDS")));
    }

    // An empty title stands for "the rows are shown", and then the count is checked. Any other
    // title means that a message takes the place of the rows.
    void answerStates_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<bool>("filtered");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("count");
        // The answer has a row but no allowed kinds, and the missing access wins: the row must not
        // be shown.
        QTest::newRow("rows but no approval access")
            << queueAnswer({kSale}, {}) << false << "No approval access" << "";
        QTest::newRow("nothing pending") << queueAnswer({}) << false << "Nothing pending" << "";
        // The same empty answer as in the row above. The date filter alone changes the message
        // from "Nothing pending" to "No matching requests".
        QTest::newRow("no match under filters")
            << queueAnswer({}) << true << "No matching requests" << "";
        // Written out by hand because it needs a total and the truncated flag. A total of 1 must
        // give the singular "1 request".
        QTest::newRow("one request of a truncated list")
            << QJsonObject{{"results", QJsonArray{kSale}}, {"allowed_kinds", kAllKinds},
                           {"total", 1}, {"truncated", true}}
            << false << "" << "1 request";
    }

    void answerStates()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(bool, filtered);
        QFETCH(QString, title);
        QFETCH(QString, count);
        auto *s = openInbox(answer);
        QVERIFY(s);
        if (filtered) {
            // Setting a range starts a second load, which gets the same answer again, so any
            // difference in the message comes from the filter.
            s->setDateRange(QDate(2025, 1, 1), QDate(2025, 1, 2));
            QVERIFY(waitIdle(s));
        }
        if (title.isEmpty()) {
            QCOMPARE(bodyState(s), QStringLiteral("inboxRows"));
            QCOMPARE(child<QLabel>(s, QStringLiteral("resultsCount"))->text(), count);
            QVERIFY(child<QWidget>(s, QStringLiteral("truncationBanner"))->isVisible());
        } else {
            // The results header goes away together with the rows, since a count above a message
            // would refer to nothing.
            QCOMPARE(bodyState(s), QStringLiteral("messageState"));
            QCOMPARE(stateTitle(s), title);
            QVERIFY(!child<QWidget>(s, QStringLiteral("resultsHeader"))->isVisible());
        }
    }

    // A failed reload, or an answer whose results are not a list, keeps the requests on show
    // under the not-current notice with its error; Try again's good load brings fresh rows.
    // The same failure for another query shows the error block alone, never the old rows.
    void failureAfterGoodLoad_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("says");
        // A refused request and, in the next two rows, successful ones with an unusable body. All
        // three must end in the same state and differ in the error text alone.
        QTest::newRow("500") << 500 << QJsonObject{{"detail", "queue down"}} << "queue down";
        QTest::newRow("results not a list")
            << 200 << QJsonObject{{"results", 7}, {"allowed_kinds", kAllKinds}} << "not a list";
        QTest::newRow("no results") << 200 << QJsonObject{{"allowed_kinds", kAllKinds}}
                                    << "not a list";
    }
    void failureAfterGoodLoad()
    {
        QFETCH(int, status);
        QFETCH(QJsonObject, answer);
        QFETCH(QString, says);
        // One good load comes first, as rows can be kept on show only if there are some.
        auto *s = openInbox(queueAnswer({kSale}));
        QVERIFY(s);
        fx.backend->on("GET", kQueue, FakeBackend::json(status, answer));
        // The load is started without waiting for its end, and waitIdle then sees it through. The
        // filters are untouched, so this repeats the query of the rows on show, which is what
        // allows them to stay.
        detach(s->load());
        QVERIFY(waitIdle(s));
        auto *state = child<LoadedStateView>(s, QStringLiteral("loadedState"));
        // Stale means that the old rows are still shown with a notice. The same failure after a
        // change of query, further down, must give Failed instead.
        QCOMPARE(state->phase(), LoadedStateView::Phase::Stale);
        QVERIFY(child<QListView>(s, QStringLiteral("inboxRows"))->isVisibleTo(s));
        QCOMPARE(s->rows()->rowCount(), 1);
        QVERIFY(child<QWidget>(s, QStringLiteral("loadedStateStale"))->isVisible());
        const QString message = state->message();
        QVERIFY2(message.startsWith(QStringLiteral("Exception: ")) && message.contains(says),
                 qPrintable(message));
        QVERIFY(child<QWidget>(s, QStringLiteral("resultsHeader"))->isVisible());
        // Two rows this time, so that a fresh answer can be told from the one row that was kept.
        fx.backend->on("GET", kQueue, FakeBackend::json(200, queueAnswer({kSale, kEdit})));
        click(s, QStringLiteral("loadedStateStaleRetry"));
        QVERIFY(waitIdle(s));
        QCOMPARE(bodyState(s), QStringLiteral("inboxRows"));
        QCOMPARE(s->rows()->rowCount(), 2);
        QVERIFY(!child<QWidget>(s, QStringLiteral("loadedStateStale"))->isVisible());
        const QStringList queries = fx.queueQueries();
        // Query 0 opened the screen, 1 was the failed reload and 2 is the retry. The retry must
        // repeat the failed query unchanged.
        QCOMPARE(queries.at(2), queries.at(1));

        // Another kind's failed load: the error block alone.
        fx.backend->on("GET", kQueue, FakeBackend::json(status, answer));
        click(s, QStringLiteral("kindChip_ONBOARDING"));
        QVERIFY(waitIdle(s));
        QCOMPARE(state->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(!child<QListView>(s, QStringLiteral("inboxRows"))->isVisibleTo(s));
        // The model itself is emptied; hiding the list would not be enough, as old rows could come
        // back with it.
        QCOMPARE(s->rows()->rowCount(), 0);
        QVERIFY(!child<QWidget>(s, QStringLiteral("resultsHeader"))->isVisible());
        QVERIFY(!child<QWidget>(s, QStringLiteral("loadedStateStale"))->isVisible());
        fx.backend->on("GET", kQueue, FakeBackend::json(200, queueAnswer({kEdit})));
        // This is the error block's own retry button, not the one in the stale notice that was
        // used above.
        click(s, QStringLiteral("errorRetryButton"));
        QVERIFY(waitIdle(s));
        QCOMPARE(s->rows()->rowCount(), 1);
    }

    // A failed first load shows the error block alone.
    void failedFirstLoad()
    {
        // Registered directly because openInbox always answers with 200.
        fx.backend->on("GET", kQueue,
                       FakeBackend::json(500, QJsonObject{{"detail", "queue down"}}));
        auto *s = fx.openRoute<ApprovalsInboxScreen>(crm_desk_routes::approvalsInbox);
        QVERIFY(s);
        QVERIFY(waitIdle(s));
        auto *state = child<LoadedStateView>(s, QStringLiteral("loadedState"));
        QCOMPARE(state->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(!child<QListView>(s, QStringLiteral("inboxRows"))->isVisibleTo(s));
        // The notice may not have been built yet or may be there but hidden, and both are fine.
        // That is why its existence is tested before its visibility.
        QVERIFY(
            !norvane::test::findChildWidget(s, QStringLiteral("loadedStateStale")) ||
            !norvane::test::findChildWidget(s, QStringLiteral("loadedStateStale"))->isVisible());
    }

    // Entries that are no objects or have no readable id are left out and counted aloud.
    void malformedItemsAreCounted()
    {
        QJsonObject noId = kEdit;
        noId.remove("id");
        QJsonObject textId = kEdit;
        textId.insert("id", "abc");
        // Five entries go in and one is usable. The number 42, the edit without an id, the edit
        // with the id "abc" and the null are the four to be skipped.
        auto *s = openInbox(queueAnswer({kSale, 42, noId, textId, QJsonValue()}));
        QVERIFY(s);
        QCOMPARE(s->rows()->rowCount(), 1);
        auto *state = child<LoadedStateView>(s, QStringLiteral("loadedState"));
        QCOMPARE(state->skipped(), 4);
        auto *note = child<QLabel>(s, QStringLiteral("loadedStateSkipped"));
        QVERIFY(note->isVisibleTo(s));
        // The expected text comes from the view's own function, so the wording can change there
        // without breaking this test.
        QCOMPARE(note->text(), LoadedStateView::skippedText(4));
    }

    // The answer to an older query that arrives last never replaces the newer one.
    void delayedOlderAnswerNeverWins()
    {
        // The answer repeats the status it was asked for as the row's code, so the row on show
        // tells which query it came from.
        fx.backend->on("GET", kQueue, [](const RecordedRequest &r) {
            const QString status = QUrlQuery(r.query).queryItemValue(QStringLiteral("status"));
            const QJsonObject row{{"id", 3}, {"kind", "SALE"}, {"status", status}, {"code", status}};
            return FakeBackend::json(200, queueAnswer({row}));
        });
        // Holds back answers to PENDING queries alone, so the later APPROVED query can overtake
        // the first one.
        fx.backend->hold("GET", kQueue, [](const RecordedRequest &r) {
            return QUrlQuery(r.query).queryItemValue(QStringLiteral("status")) == "PENDING";
        });
        // Pushed without waiting for the page to finish loading, since its first answer is being
        // held. Once the request is held, the query is known to have been sent.
        detach(fx.nav->push(crm_desk_routes::approvalsInbox));
        QVERIFY(fx.backend->waitForHeld("GET", kQueue, 1));
        auto *s = qobject_cast<ApprovalsInboxScreen *>(fx.nav->currentPage());
        QVERIFY(s);
        auto *status = child<QComboBox>(s, QStringLiteral("statusFilter"));
        status->setCurrentIndex(status->findData(QStringLiteral("APPROVED")));
        // QComboBox emits activated for a choice by the user, not for setCurrentIndex, so the
        // signal is sent by hand to stand for the click.
        emit status->activated(status->currentIndex());
        // The screen counts as idle although the older request is still open: loading follows the
        // newest query.
        QVERIFY(waitIdle(s));
        QCOMPARE(s->rows()->view(0).code, QStringLiteral("APPROVED"));

        // The held answer to the older query comes in last and is dropped.
        fx.backend->release("GET", kQueue);
        // Waits until both replies are out, as checking earlier would pass before the late answer
        // had a chance to do harm.
        QVERIFY(fx.backend->waitForReplies("GET", kQueue, 2));
        QVERIFY(!s->isLoading());
        QCOMPARE(s->rows()->rowCount(), 1);
        QCOMPARE(s->rows()->view(0).code, QStringLiteral("APPROVED"));
    }

    // Widgets drive the filters, and each change sends the query of the moment.
    void filterControls()
    {
        auto *s = openInbox(queueAnswer({kSale}));
        QVERIFY(s);
        // Both helpers read the recorded requests anew at each call. Comparing the count shows
        // when a click has sent nothing, which the last query alone could not.
        const auto lastQuery = [this] { return fx.queueQueries().constLast(); };
        const auto loads = [this] { return fx.queueQueries().size(); };

        // A role without a person sends nothing.
        click(s, QStringLiteral("roleParty"));
        QCOMPARE(loads(), 1);

        s->choosePerson(QJsonObject{{"id", 7}, {"name", "Ravi Kumar"}});
        QVERIFY(waitIdle(s));
        // In the party role the person's name is sent as party_q. The person picker test below has
        // the requester role, where the id is sent instead.
        QCOMPARE(lastQuery(), QStringLiteral("status=PENDING&date_basis=requested&party_q=Ravi Kumar"));

        // A search of spaces alone is submitted with Return and must count as no search: no
        // parameter and no chip.
        norvane::test::typeText(s, QStringLiteral("inboxSearch"), QStringLiteral("  "));
        QTest::keyClick(child<QLineEdit>(s, QStringLiteral("inboxSearch")), Qt::Key_Return);
        QVERIFY(waitIdle(s));
        // The ampersand matters, because the query does contain "party_q=" from the step before.
        QVERIFY(!lastQuery().contains("&q="));
        QVERIFY(!s->findChild<QPushButton *>(QStringLiteral("activeChip_search")));

        click(s, QStringLiteral("kindChip_ONBOARDING"));
        QVERIFY(waitIdle(s));
        // The onboarding types are offered once the kind is ONBOARDING, and the bar goes away
        // again with that kind.
        QVERIFY(child<QWidget>(s, QStringLiteral("onboardingTypeBar"))->isVisible());
        QCOMPARE(child<QPushButton>(s, QStringLiteral("onbChip_INTRODUCER"))->text(),
                 QStringLiteral("Direct Introducer"));
        click(s, QStringLiteral("onbChip_ASSOCIATE"));
        QVERIFY(waitIdle(s));
        QVERIFY(lastQuery().contains("kind=ONBOARDING&onb_type=ASSOCIATE"));
        click(s, QStringLiteral("ageChip2"));
        QVERIFY(waitIdle(s));
        // The chip with index 2 stands for 4 to 7 days, and both ends are sent.
        QVERIFY(lastQuery().endsWith("age_min_days=4&age_max_days=7"));

        // Removing the kind's chip drops the onboarding type and its chip too.
        click(s, QStringLiteral("activeChip_kind:ONBOARDING"));
        QVERIFY(waitIdle(s));
        // The type goes with its kind, since it means nothing without it, while the person and the
        // age range set earlier must survive.
        QCOMPARE(lastQuery(), QStringLiteral("status=PENDING&date_basis=requested&party_q=Ravi Kumar"
                                             "&age_min_days=4&age_max_days=7"));
        QVERIFY(!s->findChild<QPushButton *>(QStringLiteral("activeChip_onb")));
        QVERIFY(!child<QWidget>(s, QStringLiteral("onboardingTypeBar"))->isVisible());

        click(s, QStringLiteral("clearAllFilters"));
        QVERIFY(waitIdle(s));
        // Back to the query of a freshly opened screen: the person and the age are gone as well.
        QCOMPARE(lastQuery(), QStringLiteral("status=PENDING&date_basis=requested"));
        QVERIFY(!child<QWidget>(s, QStringLiteral("activeFilters"))->isVisible());
        // The field still held the two spaces typed above, so clearing the filters has to empty
        // the widget too.
        QCOMPARE(child<QLineEdit>(s, QStringLiteral("inboxSearch"))->text(), QString());
    }

    // The range picker keeps to three years back and today, and a
    // chosen range becomes the filter; the basis then reloads, without a range it does not.
    void dateRange()
    {
        auto *s = openInbox(queueAnswer({kSale}));
        QVERIFY(s);
        click(s, QStringLiteral("basis_decided"));
        // The basis says which date a range applies to. With no range there is nothing for it to
        // change, so the count stays at the one opening request.
        QCOMPARE(fx.queueQueries().size(), 1);
        click(s, QStringLiteral("dateButton"));
        auto *dialog = qobject_cast<DateRangePickDialog *>(
            norvane::test::waitForDialog(QStringLiteral("dateRangePickDialog")));
        QVERIFY(dialog);
        const QDate today = date_utils::todayIst();
        // The lower limit is 1 January of the year three years back, not the same day: for any day
        // in 2025 it is 1 Jan 2022.
        QCOMPARE(dialog->calendar()->minimumDate(), QDate(today.year() - 3, 1, 1));
        QCOMPARE(dialog->calendar()->maximumDate(), today);
        // The first choice sets the start and the second the end; the filter changes when the
        // dialog is saved.
        dialog->choose(today.addDays(-2));
        dialog->choose(today.addDays(-1));
        click(dialog, QStringLiteral("dateRangeSave"));
        // The load starts after the dialog has closed, so the second request is awaited first.
        // waitIdle alone could return before it had begun.
        QVERIFY(fx.backend->waitForRequests("GET", kQueue, 2));
        QVERIFY(waitIdle(s));
        const QString from = today.addDays(-2).toString(Qt::ISODate);
        const QString to = today.addDays(-1).toString(Qt::ISODate);
        // The query says "decided" although that click sent nothing: the basis was remembered and
        // takes effect with the range.
        QCOMPARE(fx.queueQueries().constLast(), QStringLiteral("status=PENDING&date_basis=decided"
                                                               "&date_from=%1&date_to=%2").arg(from, to));
        click(s, QStringLiteral("basis_requested"));
        QVERIFY(waitIdle(s));
        // One more request than before: with a range set, the same kind of click now does reload.
        QCOMPARE(fx.queueQueries().size(), 3);
        QVERIFY(fx.queueQueries().constLast().contains("date_basis=requested&date_from=" + from));
    }

    // "Open" opens the deciding desk with its arguments; closing it reloads the same query.
    void openRowAndReloadOnReturn()
    {
        auto *s = openInbox(queueAnswer({kSale, kEdit}));
        QVERIFY(s);
        // A range makes the query differ from the default, so the check after the return shows
        // that the filters were kept and not reset.
        s->setDateRange(QDate(2025, 2, 1), QDate(2025, 2, 3));
        QVERIFY(waitIdle(s));
        const QString query = fx.queueQueries().constLast();

        QListView *list = s->rowList();
        const QModelIndex second = s->rows()->index(1, 0);
        // The row has to be in view before its "Open" area is asked for, because the click below
        // goes to a point in the viewport.
        list->scrollTo(second);
        const QRect open = s->rowDelegate()->openRect(second);
        QVERIFY(!open.isEmpty());
        // "Open" is an area given by the row delegate, not a button widget, so the click goes to
        // the list's viewport at the centre of that area.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, open.center());
        QVERIFY(fx.waitForRoute(notification_routes::editApproval));
        QCOMPARE(Navigator::arguments(fx.nav->currentPage()).value(notification_routes::argEditRequestId),
                 QVariant(qint64(31)));
        // Counted before the desk is closed, because closing it sends the reload that is awaited
        // next.
        const int before = fx.queueQueries().size();
        fx.nav->pop();
        QVERIFY(fx.backend->waitForRequests("GET", kQueue, before + 1));
        QCOMPARE(fx.queueQueries().constLast(), query);

        // Two opens at once push one desk.
        detach(s->openItem(0));
        detach(s->openItem(0));
        QVERIFY(fx.waitForRoute(sales_routes::saleApproval()));
        QCOMPARE(fx.nav->pageRoutes().count(sales_routes::saleApproval()), 1);
    }

    // The report opens over the query and summary of that moment.
    void reportGetsTheQueryOfTheMoment()
    {
        // In place before the report opens, because that desk sends its own request as soon as it
        // is shown.
        fx.backend->on("GET", kReport, FakeBackend::json(200, QJsonObject{}));
        auto *s = openInbox(queueAnswer({kSale}));
        QVERIFY(s);
        click(s, QStringLiteral("kindChip_SALE"));
        QVERIFY(waitIdle(s));
        click(s, QStringLiteral("reportButton"));
        QVERIFY(fx.waitForRoute(crm_desk_routes::approvalReport));
        const QVariantMap args = Navigator::arguments(fx.nav->currentPage());
        // The summary is put together from the status and the kind chosen at the time of the
        // click.
        QCOMPARE(args.value(crm_desk_routes::argReportScope).toString(), QStringLiteral("Pending · Sale"));
        QVERIFY(fx.backend->waitForRequests("GET", kReport, 1));
        // The report's request must carry the same filters as the list behind it, including the
        // kind that was just clicked.
        QCOMPARE(queryOf(fx.backend->requests("GET", kReport).constFirst()),
                 QStringLiteral("status=PENDING&date_basis=requested&kind=SALE"));
    }

    void personPicker()
    {
        auto *s = openInbox(queueAnswer({kSale}));
        QVERIFY(s);
        // The people come with a request of their own, which a finished queue load says nothing
        // about, so the wait is for the list itself.
        QVERIFY(norvane::test::waitUntil([s] { return s->people().size() == 2; }));
        click(s, QStringLiteral("personField"));
        InboxPersonPicker *picker = nullptr;
        // Polled from the window, since the picker need not be there the moment the click returns.
        // The pointer is captured by reference and used after the wait.
        QVERIFY(norvane::test::waitUntil([&] {
            picker = fx.window->findChild<InboxPersonPicker *>();
            return picker != nullptr;
        }));
        QCOMPARE(picker->model()->rowCount(), 2);
        // An entry has two lines, the name and the role; is_approver is what gives Anita
        // "approvals".
        QCOMPARE(picker->model()->index(1).data().toString(), QStringLiteral("Anita Desai\napprovals"));
        // Spaces around the text and its case are ignored, so "  RAVI " still finds Ravi Kumar.
        norvane::test::typeText(picker->filterField(), QStringLiteral("  RAVI "));
        QCOMPARE(picker->model()->rowCount(), 1);
        picker->choose(0);
        // The choice reaches the filters after the picker has given its result. Waiting for it
        // first keeps waitIdle from returning before the new load.
        QVERIFY(norvane::test::waitUntil([s] { return s->filters().person.has_value(); }));
        QVERIFY(waitIdle(s));
        QCOMPARE(fx.queueQueries().constLast(),
                 QStringLiteral("status=PENDING&date_basis=requested&requester_id=7"));
        QCOMPARE(child<QPushButton>(s, QStringLiteral("personField"))->text(), QStringLiteral("Ravi Kumar"));
    }

    // Nobody in the answer: the picker opens with its notice and nothing to choose.
    void pickerWithoutPeople()
    {
        // Replaces the two people of the fixture, and has to come before the screen opens, as
        // opening asks for them.
        fx.backend->on("GET", kPeople, FakeBackend::json(200, QJsonArray{}));
        auto *s = openInbox(queueAnswer({kSale}));
        QVERIFY(s);
        QVERIFY(fx.backend->waitForReplies("GET", kPeople, 1));
        // A sent reply is not yet a handled one, so the test waits for the field to be enabled
        // before it goes on.
        QVERIFY(norvane::test::waitUntil(
            [s] { return child<QPushButton>(s, QStringLiteral("personField"))->isEnabled(); }));
        // An empty list is a valid answer and must not be told as a failure.
        QVERIFY(!s->findChild<ErrorRetryBlock *>(QStringLiteral("peopleFailure")));
        click(s, QStringLiteral("personField"));
        QVERIFY(norvane::test::waitUntil([this] { return fx.window->findChild<QLabel *>("noPeople"); }));
        QVERIFY(!fx.window->findChild<QListView *>(QStringLiteral("peopleList")));
    }

    // A failed people load is told under the person field with Retry and the field is off,
    // never a picker that says nobody has raised an approval; Retry is off while it loads
    // again, and its answer turns the field on and takes the line away.
    void failedPeopleAreTold()
    {
        fx.backend->on("GET", kPeople, FakeBackend::json(500, QJsonObject{{"detail", "busy"}}));
        auto *s = openInbox(queueAnswer({kSale}));
        QVERIFY(s);
        ErrorRetryBlock *line = nullptr;
        // The line may first not exist and then be hidden, so the wait covers both before the
        // message is read.
        QVERIFY(norvane::test::waitUntil([&] {
            line = s->findChild<ErrorRetryBlock *>(QStringLiteral("peopleFailure"));
            return line && line->isVisible();
        }));
        QCOMPARE(line->message(), QStringLiteral("People could not be loaded: busy"));
        auto *field = child<QPushButton>(s, QStringLiteral("personField"));
        QVERIFY(!field->isEnabled());
        // and looks off: greyed and quiet, not the live field's "Any person"
        const QString offLook = norvane::test::offLookFault(field);
        QVERIFY2(offLook.isEmpty(), qPrintable(offLook));
        QVERIFY(!field->isEnabled());

        // The good answer is registered and then held, both before the click, so that the state
        // between the retry and its answer can be examined.
        fx.backend->on(
            "GET", kPeople,
            FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 7}, {"name", "Ravi Kumar"}}}));
        fx.backend->hold("GET", kPeople);
        auto *retry = line->findChild<QPushButton *>(QStringLiteral("errorRetryButton"));
        QTest::mouseClick(retry, Qt::LeftButton);
        QVERIFY(fx.backend->waitForHeld("GET", kPeople, 1));
        // While the retry is under way its button is off, which keeps a second click from sending
        // another request, and the field must not come back early.
        QVERIFY(!retry->isEnabled());
        QVERIFY(!field->isEnabled());
        fx.backend->release("GET", kPeople);
        QVERIFY(norvane::test::waitUntil([&] { return !line->isVisible(); }));
        QVERIFY(field->isEnabled());
        QCOMPARE(s->people().size(), 1);
        // The failed request and the one retry make two; the check rules out a hidden extra
        // attempt.
        QCOMPARE(fx.backend->requests("GET", kPeople).size(), 2);
    }
};
NORVANE_TEST(TstInboxScreen)

#include "tst_inbox_screen.moc"
