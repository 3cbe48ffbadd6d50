/*
 * Drives the departments and designations screens in a real window against a fake backend, after
 * checking the pure helpers for head counts, grouping and delete messages. Many of the tests go
 * through open(), which registers the answers, pushes the screen and returns it once it has loaded
 * for an editor; a test then swaps or holds an answer, acts on the widgets, and reads both the
 * screen and the recorded requests. The backend and the window are shared members, so answers have
 * to be registered before the action that asks for them. Tests that need a failing first load
 * build the same setup by hand.
 */
#include "employees/employees_test_support.h"
#include "support/kept_place.h"
#include "support/loaded_state_phases.h"
#include "support/newest_load.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/async.h"
#include "core/net/net.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/searchable_dropdown.h"
#include "features/employees/masters/master_screens.h"
#include "features/hrms_client/widgets/asset_icon_tile.h"
#include "features/hrms_client/widgets/workforce_ui.h"

#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace norvane::test;
using employees_test::hrms;

namespace masters_test {

// Numbers run from 1 to n, so departments(2) gives ids 1 and 2, named "Dept 1" and "Dept 2" with
// codes D1 and D2. The delete tests rely on this: rows().at(1) is the record with id 2, which is
// why they register /departments/2/.
QJsonArray departments(int n)
{
    QJsonArray out;
    for (int i = 1; i <= n; ++i)
        out.append(QJsonObject{{"id", i}, {"name", QStringLiteral("Dept %1").arg(i)}, {"code", QStringLiteral("D%1").arg(i)}});
    return out;
}

// The stat strip as caption -> value, of the pills on show.
QHash<QString, QString> stats(QWidget *screen)
{
    QHash<QString, QString> out;
    // Hidden pills are passed over, so a caption missing from the result reads as an empty string
    // in value(). Two shown pills with one caption would leave a single entry, the later one
    // replacing the earlier.
    for (WfStatPill *p : screen->findChildren<WfStatPill *>(QStringLiteral("wfStatPill")))
        if (p->isVisibleTo(screen))
            out.insert(p->caption(), p->value());
    return out;
}

} // namespace masters_test

class TstMasters : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        // The window goes before the backend, so no screen outlives the server it talks to. Qt
        // Test calls this after each test function, and after each data row of a data-driven one,
        // but not between the turns of a loop inside a test.
        m_fx.reset();
        m_backend.reset();
    }

    void countsGroupsAndMessages()
    {
        // Four entries give two keys. " Sales " is trimmed and counted as "Sales", "sales" stays
        // apart because case matters here, and the null department and the bare number 3 add
        // nothing.
        const QJsonArray emps{QJsonObject{{"department_name", " Sales "}}, QJsonObject{{"department_name", "sales"}},
                              QJsonObject{{"department_name", QJsonValue::Null}}, QJsonValue(3)};
        const QHash<QString, int> c = masters::headcount(emps, "department_name");
        QCOMPARE(c.value("Sales"), 1);
        QCOMPARE(c.value("sales"), 1);
        QCOMPARE(c.size(), 2);
        QList<QJsonObject> rows{QJsonObject{{"name", "Rep"}, {"department_name", "Sales"}},
                                QJsonObject{{"name", "Clerk"}, {"department_name", "operations"}},
                                QJsonObject{{"name", "Intern"}, {"department_name", "   "}}};
        // The order of the keys ignores case: by character code "Sales" would come before
        // "operations". A department made of blanks falls under "No department".
        QStringList keys;
        for (const masters::Group &g : masters::groupDesignations(rows, {}))
            keys << g.key;
        QCOMPARE(keys, (QStringList{"No department", "operations", "Sales"}));
        // No value means the head count could not be learned, which must read differently from a
        // count of 0. The numbers further down also pin the grammar: 1 gives "1 person is", 3
        // gives "3 people are".
        QVERIFY(masters::deleteDepartmentMessage(std::nullopt, "Sales").contains("not known"));
        QCOMPARE(masters::deleteDepartmentMessage(1, "Sales"),
                 QStringLiteral("1 person is posted to Sales. Deleting the department leaves them without one, and "
                                "every designation under it goes with it."));
        QVERIFY(masters::deleteDepartmentMessage(3, "Ops").startsWith("3 people are posted to Ops."));
        QVERIFY(masters::deleteDesignationMessage(2, "Sales").contains("across every department"));
        // With an empty department name the sentence still needs a noun, so it falls back to "its
        // department".
        QVERIFY(masters::deleteDesignationMessage(0, "").contains("its department"));
        QVERIFY(masters::deleteDesignationMessage(std::nullopt, "Sales")
                    .startsWith("How many people hold this title is not known"));
    }

    void searchShowsFromSevenDepartments_data()
    {
        // Six and seven sit on either side of the threshold, so moving it by one in either
        // direction fails one of the two rows.
        QTest::addColumn<int>("count");
        QTest::newRow("six") << 6;
        QTest::newRow("seven") << 7;
    }
    void searchShowsFromSevenDepartments()
    {
        QFETCH(int, count);
        auto *screen = open(masters_test::departments(count));
        QVERIFY(screen);
        QVERIFY(waitForText(screen, "Dept 1"));
        auto *search = findChildWidget<QLineEdit>(screen, "masterSearch");
        // A search field that was never built and one that is merely hidden both count as not
        // shown: a null pointer makes the left side false, which is what six departments expect.
        QCOMPARE(search && search->isVisibleTo(screen), count == 7);
        if (count == 7)
            QCOMPARE(child<QLabel>(search, "fieldLabel")->text(), QStringLiteral("Find a department"));
    }

    void designationSearchFromNineTitles()
    {
        // Designations have their own threshold, with 8 titles below it and 9 on it. Both sizes
        // run in one function, which works because open() drops the previous window and backend
        // before it builds new ones.
        for (const int n : {8, 9}) {
            QJsonArray titles;
            for (int i = 1; i <= n; ++i)
                titles.append(QJsonObject{{"id", i}, {"name", QStringLiteral("Title %1").arg(i)}, {"department_name", "Sales"}});
            auto *screen = open(masters_test::departments(1), titles);
            QVERIFY(screen && waitForText(screen, "Title 1"));
            auto *search = findChildWidget<QLineEdit>(screen, "masterSearch");
            QCOMPARE(search && search->isVisibleTo(screen), n == 9);
            // At 8 titles the search may be missing altogether, so the checks that dereference it
            // run for 9 alone.
            if (n != 9)
                continue;
            QCOMPARE(child<QLabel>(search, "fieldLabel")->text(), QStringLiteral("Find a designation"));
            QCOMPARE(search->placeholderText(), QStringLiteral("Find a designation"));
            // While the field is empty its placeholder repeats the label; once it holds text the
            // placeholder turns into the hint about what can be searched.
            search->setText(QStringLiteral("t"));
            QCOMPARE(search->placeholderText(), QStringLiteral("Title or department"));
        }
    }

    void deleteAnsweredWith204ReadsAsDeleted()
    {
        auto *screen = open(masters_test::departments(2));
        QVERIFY(screen);
        m_backend->on("DELETE", hrms("/departments/2/"), FakeBackend::empty(204));
        // The spy has to exist before the removal starts, or a signal sent early would go
        // uncounted.
        QSignalSpy changed(screen, &MasterScreen::changed);
        // The removal is started and left running, because it waits for an answer to the dialog
        // that this same function gives further down. Waiting for it here would never end.
        detach(screen->remove(screen->rows().at(1)));
        QDialog *ask = waitForDialog("wfConfirmDialog");
        QVERIFY(ask);
        QVERIFY(showsText(ask, "Delete Dept 2?"));
        click(ask, "wfConfirmButton");
        // Waiting runs the event loop, which the DELETE and its empty 204 answer need in order to
        // arrive. A body is not required for the removal to count as done.
        QVERIFY(changed.wait(5000));
        QVERIFY(m_fx->waitForSnack("Dept 2 deleted."));
        QCOMPARE(m_backend->requests("DELETE", hrms("/departments/2/")).size(), 1);
    }

    void addNeedsNameAndCode()
    {
        auto *screen = open(masters_test::departments(1));
        QVERIFY(screen);
        auto visible = [&](const QString &name) {
            QLineEdit *found = nullptr;
            // Several fields may share one object name, so the visible one is looked for, and
            // polled for because it may appear a little later. The result of the wait is not
            // checked here: if none shows up, the caller gets a null pointer.
            waitUntil([&] {
                for (QLineEdit *e : screen->findChildren<QLineEdit *>(name))
                    if (e->isVisible())
                        found = e;
                return found != nullptr;
            });
            return found;
        };
        typeText(visible("masterName"), "Ops");
        // Blanks alone count as no code. The name is filled in properly, so it is the code that
        // stops the add, before any POST leaves.
        typeText(visible("masterCode"), "   ");
        detach(screen->add());
        QVERIFY(m_fx->waitForSnack("A department needs both a name and a code."));
        QVERIFY(m_backend->requests("POST", hrms("/departments/")).isEmpty());
    }

    void addPanelStacksWhenNarrow()
    {
        auto *screen = open(masters_test::departments(1));
        QVERIFY(screen);
        const auto shown = [&](const char *name) {
            QWidget *found = nullptr;
            waitUntil([&] {
                for (QWidget *w : screen->findChildren<QWidget *>(name))
                    if (w->isVisible())
                        found = w;
                return found != nullptr;
            });
            return found;
        };
        // Wide: name, code and button on one line, the name taking three parts to the code's two.
        QWidget *line = shown("masterAddLine");
        QWidget *name = shown("masterName");
        QWidget *code = shown("masterCode");
        QWidget *add = shown("masterAdd");
        QVERIFY(line && name && code && add);
        QVERIFY(line->width() >= 620);
        QCOMPARE(name->y(), code->y());
        // The button and the field may differ in height, so their middles are compared rather than
        // their top edges.
        QCOMPARE(add->y() + add->height() / 2, name->y() + name->height() / 2);
        QVERIFY(name->width() > code->width());
        // Narrow: stacked, the button as wide as the panel.
        m_fx->window->resize(560, 900);
        // The layout follows a resize through later events, so the stacked form is waited for. The
        // two checks after it can then read the positions directly.
        QVERIFY(waitUntil([&] { return line->width() < 620 && code->y() > name->y(); }));
        QVERIFY(add->y() > code->y());
        QCOMPARE(add->width(), line->width());
        // Enter in the name field moves on to the code.
        name->setFocus();
        QTest::keyClick(name, Qt::Key_Return);
        QVERIFY(waitUntil([&] { return code->hasFocus(); }));
    }

    // Adding a department: one POST per press, Add locked while it runs, and after a time-out
    // the list is read before Add is offered again, a resend keeping the first key.
    // A second delete while one runs asks and sends nothing; a time-out is told as not
    // confirmed, never as a failure, and the list read again shows whether it went.
    void deleteTimeOutReadsTheListAgain()
    {
        auto *screen = open(masters_test::departments(2));
        QVERIFY(screen);
        // The first list read was already answered inside open(), so this answer serves the read
        // that follows the time-out. It lacks Dept 2, as if the server had carried out the delete
        // without the client hearing of it.
        m_backend->onSequence("GET", hrms("/departments/"), {FakeBackend::json(200, masters_test::departments(1))});
        m_backend->on("DELETE", hrms("/departments/2/"), FakeBackend::empty(204));
        // A held request gets no answer until it is released, so the idle limit set next, 300 ms,
        // is what ends it.
        m_backend->hold("DELETE", hrms("/departments/2/"));
        net::setIdleLimit(std::chrono::milliseconds(300));
        // The limit is not tied to this test's window or backend. The guard puts it back even when
        // a failing QVERIFY returns early, so later tests do not inherit 300 ms.
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        // The record is copied, so the second removal further down can name the same department
        // whatever the screen does to its rows meanwhile.
        const QJsonObject row = screen->rows().at(1);
        detach(screen->remove(row));
        QDialog *ask = waitForDialog("wfConfirmDialog");
        QVERIFY(ask);
        click(ask, "wfConfirmButton");
        QVERIFY(m_backend->waitForHeld("DELETE", hrms("/departments/2/"), 1));
        // This second removal is made while the first DELETE is still held. It must neither open
        // another dialog nor add a request, which the count of 1 at the end confirms.
        detach(screen->remove(row));
        QVERIFY(!openDialog("wfConfirmDialog"));
        QVERIFY(m_fx->waitForSnack("No answer from the server in time: the department may or may not have been deleted."));
        // The row goes from the list through the re-read, not through the DELETE's answer, which
        // is still held at this point. Two rows become one.
        QTRY_COMPARE(screen->rows().size(), 1);
        m_backend->releaseAll();
        QCOMPARE(m_backend->requests("DELETE", hrms("/departments/2/")).size(), 1);
        QVERIFY(!showsText(m_fx->window.get(), "Dept 2 deleted."));
    }

    void addAfterATimeOutIsCheckedFirst_data()
    {
        QTest::addColumn<bool>("created");
        QTest::newRow("the department was created") << true;
        QTest::newRow("it was not") << false;
    }
    void addAfterATimeOutIsCheckedFirst()
    {
        QFETCH(bool, created);
        auto *screen = open(masters_test::departments(1));
        QVERIFY(screen);
        // This is what the check after the time-out will read: the starting list, with Ops added
        // to it in the row where the server did create the department. The outcome is decided by
        // this list alone, as the POST itself looks the same to the client in both rows.
        QJsonArray after = masters_test::departments(1);
        if (created)
            after.append(QJsonObject{{"id", 9}, {"name", "Ops"}, {"code", "OPS"}});
        m_backend->onSequence("GET", hrms("/departments/"), {FakeBackend::json(200, after)});
        // One path serves both methods: GET reads the list and POST adds to it, so this string is
        // also used to count list reads.
        const QString post = hrms("/departments/");
        m_backend->on("POST", post, FakeBackend::json(201, QJsonObject{{"id", 9}}));
        m_backend->hold("POST", post);
        const auto shown = [&](const QString &name) -> QWidget * {
            for (QWidget *w : screen->findChildren<QWidget *>(name))
                if (w->isVisible())
                    return w;
            return nullptr;
        };
        QVERIFY(waitUntil([&] { return shown("masterName") != nullptr; }));
        typeText(qobject_cast<QLineEdit *>(shown("masterName")), "Ops");
        typeText(qobject_cast<QLineEdit *>(shown("masterCode")), "OPS");
        // The limit is lowered after the screen has loaded and the fields are filled, so 200 ms
        // applies to the held POST and not to the setup.
        net::setIdleLimit(std::chrono::milliseconds(200));
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        click(shown("masterAdd"));
        QVERIFY(m_backend->waitForHeld("POST", post, 1));
        // Add is locked while the POST runs. The direct call to add() that follows goes round the
        // button, so the screen itself has to turn down a second run.
        QVERIFY(!shown("masterAdd")->isEnabled());
        detach(screen->add()); // a second press while it runs
        QVERIFY(m_backend->waitForRequests("GET", post, 2)); // the load, then the check
        // The normal limit returns before the resend, which must not be cut off at 200 ms. The
        // guard setting it once more at the end changes nothing.
        net::setIdleLimit(net::defaultTimeout);
        // When the list shows the department, the add is reported as done and nothing is sent
        // again. A second POST would risk a duplicate entry.
        if (created) {
            QVERIFY(m_fx->waitForSnack("Ops added."));
            QCOMPARE(m_backend->requests("POST", post).size(), 1);
            return;
        }
        QVERIFY(m_fx->waitForSnack("was not added"));
        QVERIFY(waitUntil([&] { return shown("masterAdd") && shown("masterAdd")->isEnabled(); }));
        QCOMPARE(m_backend->requests("POST", post).size(), 1);
        m_backend->releaseAll();
        click(shown("masterAdd"));
        QVERIFY(m_backend->waitForRequests("POST", post, 2));
        const QList<RecordedRequest> posts = m_backend->requests("POST", post);
        // The first key has to be non-empty, or two requests without the header would pass as
        // equal. Sending the same key again lets a server recognise the resend as the same add.
        QVERIFY(!posts.at(0).header("Idempotency-Key").isEmpty());
        QCOMPARE(posts.at(1).header("Idempotency-Key"), posts.at(0).header("Idempotency-Key"));
    }

    // A failed first load shows the failure with Retry, no entries; a failed reload keeps the
    // entries under the not-current notice; of two overlapping loads the newer answer wins.
    void failedLoadsAndNewestAnswer()
    {
        // The setup is written out here because open() answers the department list with 200, and
        // this test needs the first load to fail.
        m_fx.reset();
        m_backend = employees_test::backendWith({}, "hr@x.in", true);
        const auto down = FakeBackend::json(500, QJsonObject{{"detail", "Masters are offline"}});
        m_backend->on("GET", hrms("/departments/"), down);
        m_backend->on("GET", hrms("/employees/"), FakeBackend::json(200, QJsonArray{}));
        m_fx = employees_test::window(QSize(1200, 900));
        auto *screen = m_fx->push<MasterScreen>(employees_routes::departments());
        QVERIFY(screen);
        QVERIFY(
            waitUntil([&] { return screen->state()->phase() == LoadedStateView::Phase::Failed; }));
        QVERIFY(waitForText(screen, "Masters are offline"));
        QVERIFY(!showsText(screen, "Dept 1"));

        // The good answer has to be in place before Retry is clicked, as the click sends the
        // request at once or soon after.
        m_backend->on("GET", hrms("/departments/"),
                      FakeBackend::json(200, masters_test::departments(2)));
        click(screen, "errorRetryButton");
        QVERIFY(waitForText(screen, "Dept 2"));
        QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Rows);
        // The label is searched for on each call rather than kept, since a reload may rebuild the
        // rows and leave an old pointer dangling. Null means that the entry is not on show.
        const auto entry = [screen]() -> QWidget * {
            for (QLabel *label : screen->findChildren<QLabel *>())
                if (label->text() == QLatin1String("Dept 2") && label->isVisible())
                    return label;
            return nullptr;
        };
        norvane::test::heldReloadKeepsRows(
            *m_backend, "GET", hrms("/departments/"), screen->state(), entry, down,
            FakeBackend::json(200, masters_test::departments(2)), [&] { detach(screen->load()); },
            [&] { QVERIFY(!screen->isLoading()); });
        // The checks inside the helper and its callbacks return only from the function they stand
        // in, so a failure there would not stop this one. Without this test the code would go on
        // with a screen in an unknown state.
        if (QTest::currentTestFailed())
            return;

        // Both answers carry id 1 and code X, so the name is the one thing that tells which of the
        // two loads the screen ended up with.
        const auto named = [](const QString &name) {
            return FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 1}, {"name", name}, {"code", "X"}}});
        };
        const QString failure = olderAnswerLoses(
            *m_backend, {"GET", hrms("/departments/"), named("Older Dept"), named("Newer Dept"),
                         [&] { detach(screen->load()); },
                         [&] {
                             return !screen->isLoading() && showsText(screen, "Newer Dept") &&
                                    !showsText(screen, "Older Dept");
                         }});
        // The helper describes what went wrong in its string, and an empty string means that the
        // newer answer stood.
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // Head counts that fail to load say so with Retry over the entries, which stand by name;
    // the departments' "people placed" reads "—" and a designation's delete does not claim
    // that nobody holds it. Retry brings the counts.
    void failedHeadCountsSayWhy()
    {
        const auto down = FakeBackend::json(500, QJsonObject{{"detail", "Staff list is offline"}});
        for (const bool titles : {false, true}) {
            // Both screens are tried in one function, so the window and the backend are renewed by
            // hand on each turn, again with the window first.
            m_fx.reset();
            m_backend = employees_test::backendWith({}, "hr@x.in", true);
            m_backend->on("GET", hrms("/departments/"),
                          FakeBackend::json(200, masters_test::departments(1)));
            m_backend->on(
                "GET", hrms("/designations/"),
                FakeBackend::json(200,
                                  QJsonArray{QJsonObject{
                                      {"id", 4}, {"name", "Rep"}, {"department_name", "Dept 1"}}}));
            m_backend->on("GET", hrms("/employees/"), down);
            m_fx = employees_test::window(QSize(1200, 900));
            auto *screen = m_fx->push<MasterScreen>(titles ? employees_routes::designations()
                                                           : employees_routes::departments());
            QVERIFY(screen);
            // A failed staff request must not keep the screen loading or take its entries away:
            // the load ends and the department or the title is still shown.
            QVERIFY(waitUntil([&] { return !screen->isLoading() && screen->isEditor(); }));
            QVERIFY(waitForText(screen, titles ? "Rep" : "Dept 1"));
            // The counts are absent, not an empty table. An empty table would mean that nobody is
            // placed anywhere, and the delete message would then claim it.
            QVERIFY(!screen->counts());
            auto *failed = findChildWidget<ErrorRetryBlock>(screen, "masterCountsFailure");
            QVERIFY(failed && failed->isVisibleTo(screen));
            QVERIFY(failed->message().contains("Staff list is offline"));
            if (!titles)
                QCOMPARE(masters_test::stats(screen).value("PEOPLE PLACED"), QStringLiteral("—"));

            if (titles) {
                detach(screen->remove(screen->rows().at(0)));
                QDialog *ask = waitForDialog("wfConfirmDialog");
                QVERIFY(ask);
                QVERIFY(showsText(ask, masters::deleteDesignationMessage(std::nullopt, "Dept 1")));
                // Dismissing the dialog ends the removal. It has to be gone before Retry is
                // clicked, so that the open dialog does not block the click.
                ask->reject();
                QTRY_VERIFY(!openDialog("wfConfirmDialog"));
            }

            // The one employee belongs to "Dept 1" and holds the title "Rep", so the same answer
            // gives "1 person" on either screen.
            m_backend->on(
                "GET", hrms("/employees/"),
                FakeBackend::json(200, QJsonArray{QJsonObject{{"department_name", "Dept 1"},
                                                              {"designation_name", "Rep"}}}));
            QSignalSpy loaded(screen, &MasterScreen::loaded);
            click(child<QPushButton>(failed, "errorRetryButton"));
            QVERIFY(loaded.wait());
            QVERIFY(screen->counts());
            QVERIFY(screen->countsFailure().isEmpty());
            // The failure block may be kept hidden or be deleted a little later, so the wait
            // accepts both and asks only that none is visible.
            QVERIFY(waitUntil([&] {
                for (QWidget *w : screen->findChildren<QWidget *>("masterCountsFailure"))
                    if (w->isVisibleTo(screen))
                        return false;
                return true;
            }));
            QVERIFY(waitForText(screen, "1 person"));
            if (!titles)
                QCOMPARE(masters_test::stats(screen).value("PEOPLE PLACED"), QStringLiteral("1"));
        }
    }

    // An entry that is no object or has no readable id is left out and counted aloud; with no
    // entry at all the editor still sees the add panel over the empty note.
    void unreadableEntriesAreCountedAndEmptyKeepsTheAddPanel()
    {
        // Of the four entries the first is usable. The id "abc", the number 42 and the null make
        // up the three that are skipped.
        auto *screen = open(QJsonArray{QJsonObject{{"id", 1}, {"name", "Sales"}, {"code", "S"}},
                                       QJsonObject{{"id", "abc"}, {"name", "Bad id"}, {"code", "B"}}, 42,
                                       QJsonValue::Null});
        QVERIFY(screen && waitForText(screen, "Sales"));
        QCOMPARE(screen->rows().size(), 1);
        QCOMPARE(screen->state()->skipped(), 3);
        QVERIFY(waitForText(screen, LoadedStateView::skippedText(3)));
        QVERIFY(!showsText(screen, "Bad id"));

        m_backend->on("GET", hrms("/departments/"), FakeBackend::json(200, QJsonArray{}));
        QSignalSpy loaded(screen, &MasterScreen::loaded);
        detach(screen->load());
        // Waiting for the signal matters because the old row stays on show while the reload runs,
        // and reading the phase earlier would give the earlier state.
        QVERIFY(loaded.wait());
        QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Empty);
        QVERIFY(waitForText(screen, "No departments yet"));
        QVERIFY(waitUntil([&] {
            for (QWidget *w : screen->findChildren<QWidget *>("masterAdd"))
                if (w->isVisible())
                    return true;
            return false;
        }));
    }

    // Typing in either search keeps the field, its focus and every character; only the list
    // under it follows.
    void searchKeepsTheFieldWhileTyping_data()
    {
        QTest::addColumn<bool>("designations");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("gone");
        // Among twelve entries "dept 1" matches 1, 10, 11 and 12, so Dept 10 stays and Dept 9
        // goes. The lower case shows that the match ignores case, and twelve is above both
        // thresholds, so the search is there in either row.
        QTest::newRow("departments") << false << "dept 1" << "Dept 10" << "Dept 9";
        QTest::newRow("designations") << true << "title 1" << "Title 11" << "Title 9";
    }
    void searchKeepsTheFieldWhileTyping()
    {
        QFETCH(bool, designations);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(QString, gone);
        QJsonArray titles;
        for (int i = 1; i <= 12; ++i)
            titles.append(QJsonObject{{"id", i}, {"name", QStringLiteral("Title %1").arg(i)}, {"department_name", "Dept 1"}});
        auto *screen = designations ? open(masters_test::departments(2), titles) : open(masters_test::departments(12));
        // The entry that is to vanish is waited for first. Otherwise its absence later could
        // simply mean that it was never drawn.
        QVERIFY(screen && waitForText(screen, gone));
        auto *search = child<QLineEdit>(screen, "masterSearch");
        QVERIFY(search->isVisible());
        // The helper types into this very field and returns a description of the first fault, or
        // an empty string. A rebuilt field would lose the focus or some of the characters.
        const QString fault = typingFault(search, typed);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QVERIFY(waitUntil([&] { return !showsText(screen, gone); }));
        QVERIFY(showsText(screen, kept));
    }

    // The add card carries its icon; the add fields their label, hint and icon apart; delete is
    // the red delete icon.
    void addFieldsAndDeleteLook()
    {
        for (const bool designations : {false, true}) {
            auto *screen = designations ? open(masters_test::departments(1),
                                               QJsonArray{QJsonObject{{"id", 1}, {"name", "Clerk"}, {"department_name", "Dept 1"}}})
                                        : open(masters_test::departments(1));
            QVERIFY(screen);
            QVERIFY(waitUntil([&] { return screen->findChild<QLineEdit *>("masterName"); }));
            // The add card's icon: a building with a plus, or a badge.
            auto *icon = child<AssetIconTile>(screen, "masterAddIcon");
            QTRY_VERIFY(icon->isVisible());
            QCOMPARE(icon->iconName(),
                     designations ? QStringLiteral("badge") : QStringLiteral("domain_add"));
            auto *name = child<QLineEdit>(screen, "masterName");
            QCOMPARE(child<QLabel>(name, "fieldLabel")->text(),
                     designations ? QStringLiteral("Designation name") : QStringLiteral("Department name"));
            name->setFocus();
            QVERIFY(waitUntil([&] { return name->hasFocus(); }));
            // The example text is read with the focus in the field, since an idle empty field may
            // show its label there instead, as the designation search does.
            QCOMPARE(name->placeholderText(), designations ? QStringLiteral("Relationship Manager") : QStringLiteral("Operations"));
            QVERIFY(name->findChild<QWidget *>("prefixIcon"));
            if (designations) {
                auto *picker = child<SearchableDropdown>(screen, "masterDepartment");
                QCOMPARE(picker->prefixIcon(), QStringLiteral("apartment"));
                QTRY_VERIFY(picker->isVisible());
                QVERIFY(child<QLabel>(picker, "dropdownPrefix")->isVisible());
            } else {
                auto *code = child<QLineEdit>(screen, "masterCode");
                QCOMPARE(child<QLabel>(code, "fieldLabel")->text(), QStringLiteral("Code"));
                QVERIFY(code->findChild<QWidget *>("prefixIcon"));
            }
            auto *del = child<QToolButton>(screen, "masterDelete");
            // The button carries an icon and no text, so both halves are checked: an icon next to
            // leftover text would fail too.
            QVERIFY(del->text().isEmpty());
            QVERIFY(!del->icon().isNull());
        }
    }

    // Typed into "Add a department" (or a designation): going back asks first, and Keep editing
    // keeps the page and the text. Emptied again, or added, the page leaves at once.
    void typedAddAsksBeforeLeaving_data()
    {
        QTest::addColumn<bool>("designations");
        QTest::addColumn<bool>("added");
        QTest::newRow("department, erased") << false << false;
        QTest::newRow("department, added") << false << true;
        QTest::newRow("designation, erased") << true << false;
    }
    void typedAddAsksBeforeLeaving()
    {
        QFETCH(bool, designations);
        QFETCH(bool, added);
        auto *screen = designations ? open(masters_test::departments(1), QJsonArray{})
                                    : open(masters_test::departments(1));
        QVERIFY(screen);
        const auto visible = [&](const QString &name) {
            QLineEdit *found = nullptr;
            waitUntil([&] {
                for (QLineEdit *e : screen->findChildren<QLineEdit *>(name))
                    if (e->isVisible())
                        found = e;
                return found != nullptr;
            });
            return found;
        };
        QLineEdit *name = visible("masterName");
        QVERIFY(name);
        name->setFocus();
        // Key events are sent instead of setting the text, so the field changes the way it does
        // under a user's hands.
        QTest::keyClicks(name, "Ops");
        m_fx->nav->back();
        QDialog *ask = waitForDialog("leaveGuardDialog");
        QVERIFY(ask);
        QVERIFY(showsText(ask, "Discard changes?"));
        click(ask, "leaveGuardKeep");
        QTRY_VERIFY(!openDialog("leaveGuardDialog"));
        // The very same page object must still be current. A fresh page of the same kind would
        // have lost what was typed.
        QCOMPARE(m_fx->nav->currentPage(), screen);
        QCOMPARE(visible("masterName")->text(), QStringLiteral("Ops"));
        if (added) {
            m_backend->on("POST", hrms("/departments/"),
                          FakeBackend::json(201, QJsonObject{{"id", 9}, {"name", "Ops"}}));
            // The spy is set up before the click, and waiting for the signal makes sure the add
            // has finished before the test tries to leave.
            QSignalSpy changed(screen, &MasterScreen::changed);
            QLineEdit *code = visible("masterCode");
            code->setFocus();
            QTest::keyClicks(code, "OPS");
            click(screen, "masterAdd");
            QVERIFY(changed.wait(5000));
            QCOMPARE(m_backend->requests("POST", hrms("/departments/")).size(), 1);
        } else {
            // The field is looked up again rather than trusting the earlier pointer, as the page
            // may have rebuilt it.
            name = visible("masterName");
            name->setFocus();
            name->selectAll();
            QTest::keyClick(name, Qt::Key_Backspace);
        }
        // With nothing left unsaved the same call now leaves at once. An open question would keep
        // the route from reaching /home.
        m_fx->nav->back();
        QVERIFY(m_fx->waitForRoute("/home"));
        QVERIFY(!openDialog("leaveGuardDialog"));
    }

private:
    // With titles the designations screen opens, else the departments screen.
    MasterScreen *open(const QJsonArray &deps, const std::optional<QJsonArray> &titles = std::nullopt)
    {
        // Dropping the window first matters here too, because the next line replaces the backend
        // that its screens were using.
        m_fx.reset();
        m_backend = employees_test::backendWith({}, "hr@x.in", true);
        m_backend->on("GET", hrms("/departments/"), FakeBackend::json(200, deps));
        // An empty array and no array differ: QJsonArray{} opens the designations screen with
        // nothing on it, while leaving the argument out opens departments.
        if (titles)
            m_backend->on("GET", hrms("/designations/"), FakeBackend::json(200, *titles));
        // An empty staff list is a successful answer, so the counts are known and zero, unlike in
        // the test where this request fails.
        m_backend->on("GET", hrms("/employees/"), FakeBackend::json(200, QJsonArray{}));
        m_fx = employees_test::window(QSize(1200, 900));
        auto *screen = m_fx->push<MasterScreen>(titles ? employees_routes::designations()
                                                       : employees_routes::departments());
        // Both conditions are needed, since the add panel and the delete buttons these tests use
        // are for an editor. If either never comes true the result is null, which callers check
        // with QVERIFY(screen).
        if (!screen || !waitUntil([&] { return !screen->isLoading() && screen->isEditor(); }))
            return nullptr;
        return screen;
    }

    // Members are destroyed in reverse order, so the window declared second goes first, the same
    // order cleanup() keeps.
    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<WindowFixture> m_fx;
};

NORVANE_TEST(TstMasters)
#include "tst_masters.moc"
