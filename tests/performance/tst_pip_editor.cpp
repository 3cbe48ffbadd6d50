/*
 * Drives the plan editor as a user would, with a fake backend in place of the server and a window
 * fixture around the page. A test scripts the answers, opens the editor, changes it through its
 * setters or its widgets, and then reads back its state, the requests sent or the texts on show.
 * Much of the page's work ends on a later turn of the event loop, so checks poll or wait before
 * they look. The backend has to be scripted before the page opens, since the page asks for the
 * employees as it loads.
 */
#include "performance/performance_test_support.h"
#include "core/utils/date_utils.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"
#include "support/kept_place.h"

#include "core/widgets/date_pick_dialog.h"
#include "features/performance/widgets/pip_pieces.h"

#include <QCalendarWidget>

#include "core/async.h"
#include "core/net/net.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/perf_save_bar.h"
#include "features/performance/screens/perf_screens.h"
#include "features/performance/screens/pip_editor_screen.h"

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QJsonArray>
#include <QPushButton>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QScopeGuard>
#include <QTest>

using namespace norvane::test;
using perf_test::hrms;

namespace {

// Employee ids (1 to 3) and user ids (11 to 13) differ on purpose: employees are chosen by id and
// reviewers by user, so a mix-up shows. Zoya's manager is employee 2, which makes user 12 her
// reviewer. Kabir's manager 99 is not in the list, and Meera names none.
const QJsonArray kEmployees{
    QJsonObject{{"id", 1}, {"user", 11}, {"full_name", "Zoya Khan"}, {"reporting_manager", 2}},
    QJsonObject{{"id", 2}, {"user", 12}, {"full_name", "Meera Iyer"}},
    QJsonObject{{"id", 3}, {"user", 13}, {"full_name", "Kabir Sen"}, {"reporting_manager", 99}},
};

} // namespace

// The tests share nothing but the two members at the end, which each test fills anew, through
// open() or by hand when it needs other answers or a page beneath the editor.
class TstPipEditor : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after each test function and after each data row, also when a check failed
    // halfway and left the editor changed.
    void cleanup()
    {
        // An editor left with changes must not ask while the window closes.
        LeaveGuard::Bypass quiet;
        // The window goes first, so its pages are destroyed while the backend that serves them
        // still exists.
        m_fx.reset();
        m_backend.reset();
    }

    // Walks one new plan from its defaults to a valid state, reading blocker() on the way: it
    // holds the first reason the plan can't be saved, and is empty when nothing stands in the way.
    void newPlanDefaultsAndRules()
    {
        auto *editor = open();
        const QDate today = date_utils::todayIst();
        QCOMPARE(editor->startDate(), today.toString(Qt::ISODate));
        QCOMPARE(editor->endDate(), today.addDays(60).toString(Qt::ISODate));
        QCOMPARE(editor->length(), std::optional<int>(60));
        QVERIFY(child<QPushButton>(editor, "pipPreset60")->isChecked());
        QCOMPARE(editor->interval(), 7);
        QVERIFY(showsText(editor, "Every week"));
        QCOMPARE(editor->items().size(), 1);
        // No reason has been given yet either, but the missing employee is the one that is told
        // first.
        QCOMPARE(editor->blocker(), QStringLiteral("Pick the employee this plan is for."));

        // A reviewer picked by hand beforehand shows that choosing an employee replaces it: 13
        // becomes 12.
        editor->chooseReviewer(13);
        editor->chooseEmployee(1);
        QCOMPARE(editor->reviewer(), std::optional<qint64>(12)); // the reporting manager's user
        // The 12 filled in for employee 1 must not linger here, or Kabir's plan would go to
        // somebody else's manager.
        editor->chooseEmployee(3);
        QVERIFY(!editor->reviewer()); // no manager in the list: emptied
        editor->chooseEmployee(1);
        editor->setReason(" Missed targets ");
        // The due date is left out: a title with a target is enough for an item to pass.
        editor->setItem(0, {"Log calls", "90%", {}});
        QVERIFY(editor->blocker().isEmpty());
        // User 11 is employee 1's own user, so the rule has to compare user ids; comparing 11 with
        // the employee id 1 would let it through.
        editor->chooseReviewer(11);
        QCOMPARE(editor->blocker(), QStringLiteral("Nobody can review their own PIP."));
        editor->chooseReviewer(12);
        // Moving the start moves the end along and keeps the length: 5 + 60 gives day 65.
        editor->setStart(today.addDays(5).toString(Qt::ISODate));
        QCOMPARE(editor->endDate(), today.addDays(65).toString(Qt::ISODate));
        QVERIFY(editor->isChanged());
    }

    // Picks dates through the real dialogs, where the range offered for an item depends on the
    // period chosen just before.
    void datesArePickedWithinTheirRanges()
    {
        auto *editor = open();
        // Gives the event loop time to lay the page out, so that the click lands on a field that
        // is in place.
        QTest::qWait(30);
        const QDate today = date_utils::todayIst();
        // The start picker runs from 60 days back to a year ahead; the period keeps its 60 days.
        click(editor, "pipStart");
        // The cast gives null for a dialog of another type as well, so the next check covers both
        // a missing and a wrong dialog.
        auto *dialog = qobject_cast<DatePickDialog *>(waitForDialog("datePickDialog"));
        QVERIFY(dialog);
        QCOMPARE(dialog->calendar()->minimumDate(), today.addDays(-60));
        QCOMPARE(dialog->calendar()->maximumDate(), today.addDays(365));
        dialog->calendar()->setSelectedDate(today.addDays(10));
        click(dialog, "datePickerOk");
        // The chosen date reaches the editor only after the dialog has closed, which may be later
        // than the click, hence the polling.
        QVERIFY(waitUntil([&] { return editor->startDate() == today.addDays(10).toString(Qt::ISODate); }));
        // The 60 days are kept: a start on day 10 ends on day 70.
        QCOMPARE(editor->endDate(), today.addDays(70).toString(Qt::ISODate));
        QTest::qWait(30);
        // The field is looked up again because the page draws anew on a change. It shows the date
        // in its display form, not the ISO text that the editor holds.
        QCOMPARE(child<PipDateField>(editor, "pipStart")->shownDate(), PipDateField::dateText(editor->startDate()));

        // An item's due date lies within the period; cancelling changes nothing.
        click(editor, "pipItemDue");
        dialog = qobject_cast<DatePickDialog *>(waitForDialog("datePickDialog"));
        QVERIFY(dialog);
        // The limits follow the moved period, day 10 to day 70, and not the day 0 to day 60 it had
        // at first.
        QCOMPARE(dialog->calendar()->minimumDate(), today.addDays(10));
        QCOMPARE(dialog->calendar()->maximumDate(), today.addDays(70));
        click(dialog, "datePickerCancel");
        QTest::qWait(30);
        // An item that never had a date still has none, so cancelling does not leave the dialog's
        // preselected day behind.
        QVERIFY(!editor->items().first().due);
        click(editor, "pipItemDue");
        dialog = qobject_cast<DatePickDialog *>(waitForDialog("datePickDialog"));
        QVERIFY(dialog);
        dialog->calendar()->setSelectedDate(today.addDays(40));
        click(dialog, "datePickerOk");
        QVERIFY(waitUntil([&] { return editor->items().first().due == today.addDays(40).toString(Qt::ISODate); }));
        // The same ISO text has to reach the request body, under the key due_date of the item.
        QVERIFY(editor->body(false).value("items").toArray().first().toObject().value("due_date") ==
                QJsonValue(today.addDays(40).toString(Qt::ISODate)));
    }

    // Follows a plan from the manage page through the editor, the confirm dialog and the POST, and
    // back to the manage page, which must then show the tab where the new plan belongs.
    void issuingAsksSendsIssueAndManageShowsActive()
    {
        m_backend = perf_test::backend();
        m_backend->on("GET", hrms("/employees/"), FakeBackend::json(200, kEmployees));
        m_backend->on("GET", hrms("/pips/"), FakeBackend::json(200, QJsonObject{{"results", QJsonArray{}}, {"can_edit", true}}));
        m_backend->on("POST", hrms("/pips/"), FakeBackend::json(201, QJsonObject{{"id", 77}, {"status", "ACTIVE"}}));
        m_fx = perf_test::window();
        auto *manage = m_fx->push<ManagePipScreen>(performance_routes::managePip());
        QVERIFY(manage);
        // Starting on another tab gives the last check its worth: ACTIVE there can only come from
        // a switch.
        manage->setTab("CLOSED");
        // Not awaited, because the test itself has to fill in the editor that this call opens
        // before it can end.
        detach(manage->newPlan());
        PipEditorScreen *editor = nullptr;
        QVERIFY(waitUntil([&] {
            // The cast gives null as long as the manage page is still on top. Loading must be over
            // too, as choosing an employee looks up the manager in the loaded list.
            editor = qobject_cast<PipEditorScreen *>(m_fx->nav->currentPage());
            return editor && !editor->isLoading();
        }));
        editor->chooseEmployee(1);
        editor->setReason("Missed targets");
        // Here the target is blank as well, and the plan can still be issued: the title alone
        // carries the item.
        editor->setItem(0, {"Log calls", "", {}});
        // Lets the save bar catch up with the new answers before its button is read.
        QTest::qWait(20);
        auto *bar = editor->findChild<PerfSaveBar *>();
        QVERIFY(bar && bar->button()->isEnabled());
        click(bar->button());
        QDialog *ask = waitForDialog("wfConfirmDialog");
        QVERIFY(ask);
        // Both names come from the employee list: Zoya by employee id 1, Meera by user id 12 that
        // was filled in as the reviewer.
        QVERIFY(showsText(ask, "Zoya Khan will see it in Performance > My PIP and get it by mail, and so will Meera Iyer as reviewer."));
        click(ask, "wfConfirmButton");
        QVERIFY(m_backend->waitForRequests("POST", hrms("/pips/"), 1));
        const RecordedRequest sent = m_backend->requests("POST", hrms("/pips/")).first();
        QCOMPARE(sent.json().toObject().value("issue"), QJsonValue(true));
        // The two ids are of different kinds: the employee goes out by employee id, the reviewer
        // by user id.
        QCOMPARE(sent.json().toObject().value("employee").toInt(), 1);
        QCOMPARE(sent.json().toObject().value("reviewer").toInt(), 12);
        QVERIFY(!sent.header("Idempotency-Key").isEmpty());
        // Both must hold: the editor has left the stack and the manage page has moved from CLOSED
        // to ACTIVE.
        QVERIFY(waitUntil([&] { return m_fx->nav->currentPage() == manage && manage->tab() == "ACTIVE"; }));
    }

    // The plan's key follows the answers: a refusal, then an edited form, gets a new one; a
    // time-out is told as not confirmed and the same form resent carries the same key.
    void createKeyFollowsTheAnswers()
    {
        PipEditorScreen *editor = open();
        QVERIFY(editor);
        const QString pips = hrms("/pips/");
        m_backend->on("POST", pips, FakeBackend::json(400, QJsonObject{{"detail", "Pick a reviewer."}}));
        editor->chooseEmployee(1);
        editor->setReason("Missed targets");
        editor->setItem(0, {"Log calls", "", {}});
        QTest::qWait(20);
        // Awaited to its end, so the refusal has been dealt with before the form is edited.
        await(editor->save(false));
        QVERIFY(m_fx->waitForSnack("Pick a reviewer."));
        // Changed answers make it another plan, so the key of the refused POST must not be used
        // for it.
        editor->setReason("Missed targets twice");
        m_backend->on("POST", pips, FakeBackend::json(201, QJsonObject{{"id", 5}, {"status", "DRAFT"}}));
        // The 201 stays held back, so the request runs into the idle limit, shortened to 200 ms to
        // keep the test quick.
        m_backend->hold("POST", pips);
        net::setIdleLimit(std::chrono::milliseconds(200));
        // The limit is shared by all requests in the process. The guard puts it back even when a
        // check returns early, so the tests that follow keep the usual one.
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        await(editor->save(false));
        QVERIFY(m_fx->waitForSnack("No answer from the server in time: the plan may or may not "
                                   "have been saved."));
        // The usual limit has to be back before the resend, or the third POST could time out as
        // well.
        net::setIdleLimit(net::defaultTimeout);
        m_backend->releaseAll();
        detach(editor->save(false));
        // The three POSTs are the refused one, the one that timed out and the one resent.
        QVERIFY(m_backend->waitForRequests("POST", pips, 3));
        const QList<RecordedRequest> posts = m_backend->requests("POST", pips);
        QVERIFY(!posts.at(0).header("Idempotency-Key").isEmpty());
        QVERIFY(posts.at(1).header("Idempotency-Key") != posts.at(0).header("Idempotency-Key"));
        QCOMPARE(posts.at(2).header("Idempotency-Key"), posts.at(1).header("Idempotency-Key"));
        // Repeating a key is right only for the same body, so the bodies are compared along with
        // the keys.
        QCOMPARE(posts.at(2).json(), posts.at(1).json());
    }

    // Back asks before a changed plan is dropped, whichever field was typed in; an untouched
    // plan goes at once.
    void backAsksBeforeAChangedPlanIsDropped_data()
    {
        QTest::addColumn<QString>("field");
        // The empty name marks the row in which nothing is typed; the other rows hold the object
        // name of the field to type in.
        QTest::newRow("untouched") << QString();
        QTest::newRow("reason") << "pipReason";
        QTest::newRow("support") << "pipSupport";
    }
    void backAsksBeforeAChangedPlanIsDropped()
    {
        QFETCH(QString, field);
        m_backend = perf_test::backend();
        m_backend->on("GET", hrms("/employees/"), FakeBackend::json(200, kEmployees));
        m_backend->on("GET", hrms("/pips/"), FakeBackend::json(200, QJsonObject{{"results", QJsonArray{}}, {"can_edit", true}}));
        m_fx = perf_test::window();
        // The manage page lies beneath the editor, so that going back has a page to land on.
        auto *manage = m_fx->push<ManagePipScreen>(performance_routes::managePip());
        QVERIFY(manage);
        m_fx->pushRoute(performance_routes::pipEditor());
        PipEditorScreen *editor = nullptr;
        QVERIFY(waitUntil([&] {
            editor = qobject_cast<PipEditorScreen *>(m_fx->nav->currentPage());
            return editor && !editor->isLoading();
        }));
        QTest::qWait(20);
        // Reaching the manage page without any click on a dialog shows that nothing was asked.
        if (field.isEmpty()) {
            m_fx->nav->back();
            QVERIFY(waitUntil([&] { return m_fx->nav->currentPage() == manage; }));
            return;
        }
        auto *edit = child<QPlainTextEdit>(editor, field);
        edit->setFocus();
        // Typed key by key rather than set through the editor, so the way from the field to the
        // changed state is tested too.
        QTest::keyClicks(edit, QStringLiteral("A weekly one-to-one"));
        QVERIFY(editor->isChanged());

        m_fx->nav->back();
        QDialog *leave = waitForDialog("leaveGuardDialog");
        QVERIFY(leave);
        QCOMPARE(child<QLabel>(leave, "leaveGuardText")->text(),
                 QStringLiteral("This plan has not been saved. Leave and discard it?"));
        click(leave, "leaveGuardKeep");
        QTest::qWait(30);
        QCOMPARE(m_fx->nav->currentPage(), editor);
        // Looked up anew, as the text must survive in the field now on show and not just in the
        // one typed in.
        QCOMPARE(child<QPlainTextEdit>(editor, field)->toPlainText(), QStringLiteral("A weekly one-to-one"));

        // Keeping the plan once does not wave the next attempt through: the question comes again.
        m_fx->nav->back();
        leave = waitForDialog("leaveGuardDialog");
        QVERIFY(leave);
        click(leave, "leaveGuardDiscard");
        QVERIFY(waitUntil([&] { return m_fx->nav->currentPage() == manage; }));
    }

    // A failed employee list is told under the pickers with Retry, both pickers off rather
    // than opening on nobody; Retry brings the people, turns them on and keeps what was typed.
    void failedEmployeesAreToldWithRetry()
    {
        m_backend = perf_test::backend();
        // The first request gets the failure and the second the list, so only a Retry that really
        // asks again can bring the people.
        m_backend->onSequence(
            "GET", hrms("/employees/"),
            {FakeBackend::json(500, QJsonObject{{"detail", "Directory is offline"}}),
             FakeBackend::json(200, kEmployees)});
        m_fx = perf_test::window();
        m_fx->pushRoute(performance_routes::pipEditor());
        PipEditorScreen *editor = nullptr;
        QVERIFY(waitUntil([&] {
            editor = qobject_cast<PipEditorScreen *>(m_fx->nav->currentPage());
            // Loading ends even though the employees failed: the page opens and tells the failure
            // inside it.
            return editor && !editor->isLoading();
        }));
        // The page draws anew on each change: the widgets on show.
        const auto shown = [&](const QString &name) -> QWidget * {
            for (QWidget *w : editor->findChildren<QWidget *>(name))
                if (w->isVisible())
                    return w;
            // Null is an answer too: the checks below use it to tell that the failure block has
            // gone.
            return nullptr;
        };
        QTRY_VERIFY(shown("pipEmployeesFailure"));
        auto *line = qobject_cast<ErrorRetryBlock *>(shown("pipEmployeesFailure"));
        QVERIFY(line);
        QCOMPARE(line->message(),
                 QStringLiteral("Employees could not be loaded: Directory is offline"));
        QVERIFY(!shown("pipEmployee")->isEnabled());
        QVERIFY(!shown("pipReviewer")->isEnabled());
        // Typed while the list is missing, to see at the end that the Retry did not reset the
        // form.
        editor->setReason("Missed targets");

        click(line, QStringLiteral("errorRetryButton"));
        QTRY_VERIFY(!shown("pipEmployeesFailure"));
        // The picker is tested for being there first, since it may be gone for a moment while the
        // page redraws.
        QTRY_VERIFY(shown("pipEmployee") && shown("pipEmployee")->isEnabled());
        QVERIFY(shown("pipReviewer")->isEnabled());
        editor->chooseEmployee(1);
        QCOMPARE(editor->reviewer(),
                 std::optional<qint64>(12)); // the list came: the manager's user
        QCOMPARE(editor->body(false).value("reason").toString(), QStringLiteral("Missed targets"));
    }

    // Adding an item, or leaving one field for the next, keeps the page where the user had it.
    void editingItemsKeepsThePlace()
    {
        auto *editor = open();
        // A low window makes the page taller than its view. Without that the bar's maximum would
        // be 0 and the place could not be lost.
        m_fx->window->resize(1280, 560);
        QTest::qWait(30);
        QScrollArea *scroll = pageScrollArea(child<QLineEdit>(editor, "pipItemTitle"));
        QVERIFY(scroll);
        QScrollBar *bar = scroll->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        const int place = bar->value();
        click(editor, "pipAddItem");
        QTest::qWait(50);
        QCOMPARE(editor->items().size(), 2);
        // The scroll area is found again through a field now in the page, since adding an item may
        // have replaced the widgets.
        scroll = pageScrollArea(child<QLineEdit>(editor, "pipItemTitle"));
        QVERIFY(scroll);
        // The old bottom is the place to keep, though the page has grown by an item since.
        QCOMPARE(scroll->verticalScrollBar()->value(), place);

        // The last field of that name belongs to the item just added, which the checks on
        // items().last() below confirm.
        auto *title = editor->findChildren<QLineEdit *>(QStringLiteral("pipItemTitle")).last();
        title->setFocus();
        // An empty text means that typing went through without a fault.
        QCOMPARE(typingFault(title, QStringLiteral("Log calls")), QString());
        auto *target = editor->findChildren<QLineEdit *>(QStringLiteral("pipItemTarget")).last();
        // Clicking the next field makes the title lose focus. The target must outlive whatever
        // redraw that sets off, or the typing after it would go nowhere.
        QTest::mouseClick(target, Qt::LeftButton);
        QTest::qWait(30);
        QCOMPARE(typingFault(target, QStringLiteral("90%")), QString());
        QCOMPARE(editor->items().last().title, QStringLiteral("Log calls"));
        QCOMPARE(editor->items().last().target, QStringLiteral("90%"));
        QCOMPARE(pageScrollArea(target)->verticalScrollBar()->value(), place);
    }

private:
    // Opens the editor alone in a new window with the employee list at hand. The answer is
    // scripted first because the page asks on opening. Null when no editor is the current page.
    PipEditorScreen *open()
    {
        m_backend = perf_test::backend();
        m_backend->on("GET", hrms("/employees/"), FakeBackend::json(200, kEmployees));
        m_fx = perf_test::window();
        m_fx->pushRoute(performance_routes::pipEditor());
        PipEditorScreen *editor = nullptr;
        waitUntil([&] {
            editor = qobject_cast<PipEditorScreen *>(m_fx->nav->currentPage());
            return editor && !editor->isLoading();
        });
        QTest::qWait(20);
        return editor;
    }

    // Members are destroyed in reverse order, so the window goes before the backend here as well,
    // as in cleanup().
    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<WindowFixture> m_fx;
};

NORVANE_TEST(TstPipEditor)
#include "tst_pip_editor.moc"
