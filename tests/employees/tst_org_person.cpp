/*
 * Drives the org chart screen and its person sheet against a fake HTTP backend, and checks the
 * plain reporting-line rules on hand-made data. A test sets canned answers on m_backend, builds
 * the window in m_fx, pushes the screen, then acts through the screen, the sheet or a confirm
 * dialog. It judges the outcome by the texts shown, the snack messages and the requests the
 * backend recorded. Answers have to be registered before the action that asks for them, since the
 * screen starts loading once it is pushed.
 */
#include "employees/employees_test_support.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/async.h"
#include "core/net/net.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/searchable_dropdown.h"
#include "core/widgets/sheet_drag_handle.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/spinner.h"
#include "features/employees/org/person_sheet.h"
#include "features/employees/screens/org_chart_screen.h"

#include <QDialog>
#include <QGraphicsEffect>
#include <QJsonArray>
#include <QJsonDocument>
#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>
#include <QVariantAnimation>

#include <cmath>

using namespace norvane::test;
using employees_test::hrms;

namespace org_person_test {

// The user id is the employee id plus 100, so the two can't be mixed up unnoticed: employee 4 is
// user 104, and the tests of posted bodies rely on that gap. A null manager means the person
// reports to nobody.
QJsonObject person(int emp, const QString &name, const QJsonValue &manager = QJsonValue::Null,
                   const QJsonArray &reports = {})
{
    return QJsonObject{{"user_id", 100 + emp}, {"employee_id", emp}, {"name", name},
                       {"portals", QJsonArray{"HRMS"}}, {"reports", reports},
                       {"reporting_manager_id", manager}, {"designation", "Officer"},
                       {"employee_code", QStringLiteral("E%1").arg(emp)}, {"hrms_role", "Officer"}};
}

// Asha leads Ravi; Ravi leads Kim; Bea stands alone.
QJsonObject chart(bool bea = false)
{
    // The tree is built from the bottom up because JSON values nest by copy: Kim must be complete
    // before Ravi takes her in, and Ravi before Asha does.
    const QJsonObject kim = org_person_test::person(3, "Kim Lee", 2);
    const QJsonObject ravi = org_person_test::person(2, "Ravi Menon", 1, {kim});
    // The flag moves Bea in two places at once, her manager id and her position in the tree. With
    // false she has no manager and is a team of her own; with true she has manager 1 and sits
    // among Asha's reports. The headcount is 4 either way.
    QJsonObject b = org_person_test::person(4, "Bea Sen", bea ? QJsonValue(1) : QJsonValue::Null);
    QJsonArray teams{org_person_test::person(1, "Asha Rao", QJsonValue::Null, bea ? QJsonArray{ravi, b} : QJsonArray{ravi})};
    if (!bea)
        teams.append(b);
    return QJsonObject{{"can_manage", true}, {"headcount", 4}, {"teams", teams}};
}

// Two roles share the name "Officer" under ids 7 and 9, so that looking a role up by name has to
// choose between them. The retry test also counts on there being three entries.
QJsonArray roles()
{
    return QJsonArray{QJsonObject{{"id", 7}, {"name", "Officer"}}, QJsonObject{{"id", 9}, {"name", "Officer"}},
                      QJsonObject{{"id", 11}, {"name", "HR Manager"}}};
}

} // namespace org_person_test


class TstOrgPerson : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after each test function and each data row, even when a check failed. The
    // window goes first, so its screens are torn down while the backend they talk to still exists.
    void cleanup()
    {
        m_fx.reset();
        m_backend.reset();
    }

    void chainTeamAndBranchRules()
    {
        // A and B name each other as manager, which makes the cycle; c and D both report to A.
        QHash<qint64, QJsonObject> by;
        by.insert(1, org_person_test::person(1, "A", 2));
        by.insert(2, org_person_test::person(2, "B", 1));
        by.insert(3, org_person_test::person(3, "c", 1));
        by.insert(4, org_person_test::person(4, "D", 1));
        // A cycle gives a finite line that stops at the first repeated id.
        const QList<QJsonObject> line = org_person::chain(by.value(1), by);
        // From A the walk goes up to B, then to A, and stops on meeting B again, which leaves two
        // people. A being first shows that the line is listed from the top down.
        QCOMPARE(line.size(), 2);
        QCOMPARE(line.first().value("name").toString(), QStringLiteral("A"));
        // Capitals sort before small letters.
        QStringList names;
        for (const QJsonObject &p : org_person::team(by.value(1), by))
            names << p.value("name").toString();
        // Plain character order is expected: B is 66, D is 68 and c is 99. An order that ignores
        // case would give B, c, D.
        QCOMPARE(names, (QStringList{"B", "D", "c"}));
        // The first argument is the id looked for and the second the head of the branch: c reports
        // to A and so lies in A's branch. Nobody lies in their own branch, as the next check
        // shows.
        QVERIFY(org_person::inBranchOf(3, by.value(1), by));
        QVERIFY(!org_person::inBranchOf(3, by.value(3), by));
        // An unknown manager ends the line.
        QVERIFY(org_person::chain(org_person_test::person(5, "E", 99), by).isEmpty());
        // The later role of the same name is preselected.
        QCOMPARE(OrgPersonSheet::currentRole(org_person_test::person(1, "A"), org_person_test::roles()), std::optional<qint64>(9));
        // A missing role id is a valid state with its own wording, not an error.
        QCOMPARE(OrgPersonSheet::roleName(std::nullopt, org_person_test::roles()), QStringLiteral("No HRMS access"));
    }

    void sheetShowsTheTeamAndItsChips()
    {
        auto *screen = open();
        QVERIFY(screen);
        // The index is keyed by employee id, so 2 is Ravi, who has both a manager and a report and
        // thus fills every section checked below.
        screen->openPerson(screen->indexes().byEmployee.value(2));
        OrgPersonSheet *sheet = waitSheet();
        QVERIFY(sheet);
        QCOMPARE(SheetHost::of(sheet)->options().radius, 20);
        QVERIFY(showsText(sheet, "TEAM LEAD · 1 report", TextMatch::Exact));
        QVERIFY(showsText(sheet, "THEIR TEAM (1)", TextMatch::Exact));
        QVERIFY(showsText(sheet, "REPORTING LINE", TextMatch::Exact));
        QCOMPARE(child<QLabel>(sheet, "personFact_Reports to")->text(), QStringLiteral("Asha Rao"));
        QVERIFY(findChildWidget<SearchableDropdown>(sheet, "personRolePicker"));
        // waitSheet() takes a visible sheet whose host is open, so Ravi's sheet is dismissed
        // before Bea's is asked for; otherwise the wait could end on the old one.
        SheetHost::of(sheet)->dismiss();
        screen->openPerson(screen->indexes().byEmployee.value(4));
        sheet = waitSheet();
        QVERIFY(showsText(sheet, "ON NO TEAM", TextMatch::Exact));
        // Without a manager the fact is still listed, with a dash for its value, while the whole
        // reporting line section is left out.
        QCOMPARE(child<QLabel>(sheet, "personFact_Reports to")->text(), QStringLiteral("—"));
        QCOMPARE(child<QLabel>(sheet, "personFact_Direct reports")->text(), QStringLiteral("0"));
        QVERIFY(!showsText(sheet, "REPORTING LINE"));
    }

    // The HRMS roles fail to load: the chart loads, and the person sheet tells the failure with
    // Retry where the role picker stands, never a sheet without a role choice; Retry loads the
    // roles and opens the sheet again with the picker.
    void failedRolesOfferRetryInTheSheet()
    {
        // The setup is written out here because open() registers a good answer for the roles, and
        // this test needs that request to fail on the first load.
        m_backend = employees_test::backendWith({});
        m_backend->on("GET", hrms("/org-chart/"), FakeBackend::json(200, org_person_test::chart()));
        m_backend->on("GET", hrms("/org-chart/hrms-roles/"),
                      FakeBackend::json(500, QJsonObject{{"detail", "Roles are down"}}));
        m_fx = employees_test::window();
        auto *screen = m_fx->push<OrgChartScreen>(employees_routes::org());
        QVERIFY(screen && waitUntil([&] { return !screen->isLoading(); }));
        // Failed roles do not count as an error of the screen; the chart stays usable and the
        // sheet alone carries the message.
        QVERIFY(!screen->error());
        screen->openPerson(screen->indexes().byEmployee.value(2));
        OrgPersonSheet *sheet = waitSheet();
        QVERIFY(sheet);
        auto *failure = findChildWidget<ErrorRetryBlock>(sheet, "personRolesFailure");
        QVERIFY(failure);
        QVERIFY(failure->message().contains(QStringLiteral("Roles are down")));
        QVERIFY(!sheet->findChild<SearchableDropdown *>("personRolePicker"));

        // The new answer replaces the 500 for the same path and must be in place before the click,
        // which sends the request again.
        m_backend->on("GET", hrms("/org-chart/hrms-roles/"),
                      FakeBackend::json(200, org_person_test::roles()));
        // The first sheet may be deleted when the second opens. QPointer turns null then, so the
        // comparison in the loop below never touches a dead object.
        QPointer<OrgPersonSheet> first(sheet);
        click(failure, "errorRetryButton");
        QVERIFY(waitUntil([&] { return screen->roles().size() == 3; }));
        SearchableDropdown *picker = nullptr;
        // The old sheet is skipped by identity, so a picker counts just when it belongs to a newly
        // opened, visible sheet.
        QVERIFY(waitUntil([&] {
            for (OrgPersonSheet *s : m_fx->window->findChildren<OrgPersonSheet *>())
                if (s != first && s->isVisible())
                    picker = s->findChild<SearchableDropdown *>("personRolePicker");
            return picker != nullptr;
        }));
    }

    void moveAsksPostsReloadsAndReports()
    {
        auto *screen = open();
        QVERIFY(screen);
        m_backend->on("POST", hrms("/org-chart/set-manager/"), FakeBackend::json(200, QJsonObject{}));
        // This replaces the chart answer that open() has already used: the next read returns Bea
        // under Asha, as a server would after the move.
        m_backend->on("GET", hrms("/org-chart/"), FakeBackend::json(200, org_person_test::chart(true)));
        screen->openPerson(screen->indexes().byEmployee.value(4));
        OrgPersonSheet *sheet = waitSheet();
        QVERIFY(sheet);
        // The picker's signal is emitted directly instead of opening its popup. The value is
        // wrapped as qint64, the type the ids have here.
        emit child<SearchableDropdown>(sheet, "personManagerPicker")->changed(QVariant::fromValue(qint64(1)));
        QDialog *ask = waitForDialog("wfConfirmDialog");
        QVERIFY(ask);
        QVERIFY(showsText(ask, "Move Bea Sen?"));
        QVERIFY(showsText(ask, "Asha Rao -- and everyone above Asha Rao -- will approve Bea Sen's leave"));
        click(ask, "wfConfirmButton");
        QVERIFY(m_fx->waitForSnack("Bea Sen now reports to Asha Rao."));
        const auto posts = m_backend->requests("POST", hrms("/org-chart/set-manager/"));
        QCOMPARE(posts.size(), 1);
        // The manager change is addressed by employee ids, 4 and 1, unlike the role change, which
        // sends a user id.
        QCOMPARE(QJsonDocument::fromJson(posts.first().body).object(),
                 (QJsonObject{{"employee", 4}, {"reporting_manager", 1}}));
        // One read comes from open() and the second follows the accepted move; the index check
        // below proves that the second answer reached the screen.
        QCOMPARE(m_backend->requests("GET", hrms("/org-chart/")).size(), 2);
        QCOMPARE(screen->indexes().byEmployee.value(4).value("reporting_manager_id").toInt(), 1);
        QVERIFY(!screen->isBusy());
    }

    void ownReportAsManagerIsRefusedUnsent()
    {
        auto *screen = open();
        QVERIFY(screen);
        // Kim stands below Asha through Ravi.
        detach(screen->setManager(screen->indexes().byEmployee.value(1), 3));
        QVERIFY(m_fx->waitForSnack("Kim Lee already reports to Asha Rao"));
        // The refusal comes before the question. Since the snack has been seen by now, the change
        // has run its course, and a dialog or a POST would already show.
        QVERIFY(!openDialog("wfConfirmDialog"));
        QVERIFY(m_backend->requests("POST", hrms("/org-chart/set-manager/")).isEmpty());
    }

    void refusedChangeLeavesTheChart_data()
    {
        QTest::addColumn<bool>("role");
        QTest::newRow("manager") << false;
        QTest::newRow("role") << true;
    }
    void refusedChangeLeavesTheChart()
    {
        QFETCH(bool, role);
        auto *screen = open();
        QVERIFY(screen);
        // Both kinds of change get the same 403, so the two data rows can share the expectations
        // below. The text stands under "error" here, while the failing roles answer uses "detail".
        m_backend->on("POST", hrms(role ? "/org-chart/set-hrms-role/" : "/org-chart/set-manager/"),
                      FakeBackend::json(403, QJsonObject{{"error", "You cannot change your own reporting line."}}));
        const QJsonObject bea = screen->indexes().byEmployee.value(4);
        // Both setters are asynchronous and wait for the user's answer. detach() starts them
        // without waiting, which lets the test go on to press the dialog's button.
        if (role)
            detach(screen->setRole(bea, 11, "HR Manager"));
        else
            detach(screen->setManager(bea, std::nullopt));
        QDialog *ask = waitForDialog("wfConfirmDialog");
        QVERIFY(ask);
        // A manager of nullopt means taking the person off the team. Bea has no manager in this
        // chart, yet the question is asked and the request sent all the same.
        QVERIFY(showsText(ask, role ? "Give Bea Sen the HR Manager role?" : "Take Bea Sen off their team?"));
        click(ask, "wfConfirmButton");
        QVERIFY(m_fx->waitForSnack("You cannot change your own reporting line."));
        QVERIFY(!showsText(m_fx->window.get(), "Exception"));
        // The single read is the one from open(): a refusal by the server does not reload the
        // chart, as nothing has changed there.
        QCOMPARE(m_backend->requests("GET", hrms("/org-chart/")).size(), 1);
        // The busy state may end a little after the snack appears, hence a wait instead of a
        // direct check.
        QVERIFY(waitUntil([&] { return !screen->isBusy(); }));
        // The role change names the user, not the employee: Bea is employee 4 and user 100 + 4 =
        // 104. The role goes by its id 11, not by the name that the question shows.
        if (role)
            QCOMPARE(QJsonDocument::fromJson(m_backend->requests("POST", hrms("/org-chart/set-hrms-role/")).first().body).object(),
                     (QJsonObject{{"user", 104}, {"role", 11}}));
    }

    // Under a time-out: a second change while one runs sends nothing, the outcome is told as
    // not confirmed (never as a failure) and the chart is read again to show where it stands.
    void timedOutChangeReadsTheChartAgain_data()
    {
        QTest::addColumn<bool>("role");
        QTest::newRow("manager") << false;
        QTest::newRow("role") << true;
    }
    void timedOutChangeReadsTheChartAgain()
    {
        QFETCH(bool, role);
        auto *screen = open();
        QVERIFY(screen);
        const QString post = hrms(role ? "/org-chart/set-hrms-role/" : "/org-chart/set-manager/");
        m_backend->on("POST", post, FakeBackend::json(200, QJsonObject{}));
        // The POST is recorded but its answer is held back, so the time-out below ends the wait.
        // The 200 registered above is never seen in time.
        m_backend->hold("POST", post);
        // The limit is shared by the whole net layer, so the guard puts it back on every way out,
        // including the early return of a failed QVERIFY. Without it later tests would run with
        // 300 ms.
        net::setIdleLimit(std::chrono::milliseconds(300));
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        const QJsonObject bea = screen->indexes().byEmployee.value(4);
        const auto change = [&] {
            if (role)
                detach(screen->setRole(bea, 11, "HR Manager"));
            else
                detach(screen->setManager(bea, 1));
        };
        change();
        QDialog *ask = waitForDialog("wfConfirmDialog");
        QVERIFY(ask);
        click(ask, "wfConfirmButton");
        // The second change may start only once the first request is on its way; otherwise the
        // test would not show that a running change blocks another.
        QVERIFY(m_backend->waitForHeld("POST", post, 1));
        change();
        // The second call ends before it asks anything, so no dialog is there right after it.
        QVERIFY(!openDialog("wfConfirmDialog"));
        QVERIFY(m_fx->waitForSnack("No answer from the server in time: the change may or may not have been saved."));
        QVERIFY(waitUntil([&] { return !screen->isBusy(); }));
        // Held answers are let go after the time-out has been handled, and the checks below show
        // that the outcome told to the user stays as it was.
        m_backend->releaseAll();
        QCOMPARE(m_backend->requests("POST", post).size(), 1);
        // The chart is read a second time even though the change was not confirmed, because the
        // POST may have taken effect on the server.
        QCOMPARE(m_backend->requests("GET", hrms("/org-chart/")).size(), 2);
        QVERIFY(!showsText(m_fx->window.get(), role ? "is now HR Manager" : "now reports to"));
    }

    void aChangeCoversTheBodyAndTheSheetDrags()
    {
        auto *screen = open();
        QVERIFY(screen);
        // The sheet opens at 66 % and its handle drags it between 35 % and 94 %.
        screen->openPerson(screen->indexes().byEmployee.value(4));
        OrgPersonSheet *sheet = waitSheet();
        QVERIFY(sheet);
        SheetHost *host = SheetHost::of(sheet);
        const int h = host->height();
        // The expected height is cut to whole pixels, so one pixel of difference is allowed. In a
        // host 800 high the panel settles at 528, and the drags below give 752 and 280 at the
        // limits.
        QVERIFY(waitUntil([&] { return std::abs(host->panel()->height() - int(h * 0.66)) <= 1; }));
        auto *handle = child<SheetDragHandle>(sheet, "sheetDragHandle");
        // The target is given as a height inside the host and turned into global coordinates,
        // because the handle moves along with the panel during a drag. A move event names no
        // button of its own but reports the left one as held; the release does the reverse.
        // sendEvent() delivers at once, so the height can be checked right after the call.
        const auto drag = [&](int toY) {
            const QPoint start = handle->rect().center();
            const QPoint g0 = handle->mapToGlobal(start);
            QMouseEvent press(QEvent::MouseButtonPress, start, g0, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(handle, &press);
            const QPoint g1 = host->mapToGlobal(QPoint(g0.x(), toY));
            QMouseEvent move(QEvent::MouseMove, handle->mapFromGlobal(g1), g1, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(handle, &move);
            QMouseEvent release(QEvent::MouseButtonRelease, handle->mapFromGlobal(g1), g1, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(handle, &release);
        };
        // Dragging to the top edge or to the bottom edge goes past the allowed range, so the panel
        // has to stop at its upper and lower limit.
        drag(0);
        QVERIFY(std::abs(host->panel()->height() - int(h * 0.94)) <= 1);
        drag(h);
        QVERIFY(std::abs(host->panel()->height() - int(h * 0.35)) <= 1);
        drag(h / 2); // the panel's top follows the pointer, less where the handle was taken
        QVERIFY(host->panel()->height() >= h / 2 && host->panel()->height() <= h / 2 + 40);
        host->dismiss();

        // While a change runs, white at 40 % with a spinner covers the body and takes the clicks.
        m_backend->on("POST", hrms("/org-chart/set-manager/"), FakeBackend::json(200, QJsonObject{}));
        // Holding the answer keeps the change running for as long as the test needs to look at the
        // cover.
        m_backend->hold("POST", hrms("/org-chart/set-manager/"));
        detach(screen->setManager(screen->indexes().byEmployee.value(4), std::nullopt));
        QDialog *ask = waitForDialog("wfConfirmDialog");
        QVERIFY(ask);
        click(ask, "wfConfirmButton");
        QVERIFY(m_backend->waitForHeld("POST", hrms("/org-chart/set-manager/"), 1));
        QWidget *cover = nullptr;
        QVERIFY(waitUntil([&] {
            cover = screen->findChild<QWidget *>("orgBusyCover");
            return cover && cover->isVisible();
        }));
        QWidget *body = child<QWidget>(screen, "orgBody");
        // The cover's geometry is in its parent's coordinates, so equality with the body's own
        // rectangle means it starts at 0, 0 and leaves no strip open.
        QCOMPARE(cover->geometry(), body->rect());
        QVERIFY(cover->findChild<Spinner *>());
        // childAt() finds the topmost visible child that would take a click at this point. A null
        // result fails the check too, since isAncestorOf(nullptr) is false.
        QWidget *hit = body->childAt(QPoint(10, body->height() / 3));
        QVERIFY(hit == cover || cover->isAncestorOf(hit)); // what lies under gets no click
        m_backend->release("POST", hrms("/org-chart/set-manager/"));
        QVERIFY(waitUntil([&] { return !screen->isBusy(); }));
        QVERIFY(!cover->isVisible());
    }

    // A list's rows enter (fade and rise over 420 ms) when the list is new, not on a redraw of
    // the same list; a team row and a level's person chip each open the person sheet.
    void rowsEnterAndRowsAndChipsOpenThePerson()
    {
        m_backend = employees_test::backendWith({});
        QJsonObject payload = org_person_test::chart();
        // The one level holds Kim alone, so whichever visible chip is found further down must be
        // hers.
        payload.insert("levels", QJsonArray{QJsonObject{{"id", 1}, {"title", "Leadership"}, {"rank", 1},
                                                        {"parent_id", QJsonValue::Null},
                                                        {"people", QJsonArray{org_person_test::person(3, "Kim Lee", 2)}}}});
        m_backend->on("GET", hrms("/org-chart/"), FakeBackend::json(200, payload));
        m_backend->on("GET", hrms("/org-chart/hrms-roles/"), FakeBackend::json(200, org_person_test::roles()));
        m_fx = employees_test::window();
        auto *screen = m_fx->push<OrgChartScreen>(employees_routes::org());
        QVERIFY(screen && waitUntil([&] { return !screen->isLoading(); }));
        screen->setView(org_chart::View::Teams);
        // A row counts as entering while its graphics effect owns an animation of 420 ms; rows
        // without an effect are at rest.
        const auto entering = [&] {
            int n = 0;
            for (QWidget *row : screen->findChildren<QWidget *>("orgRow"))
                if (row->graphicsEffect())
                    if (auto *a = row->graphicsEffect()->findChild<QVariantAnimation *>(); a && a->duration() == 420)
                        ++n;
            return n;
        };
        // The entrance has to be seen first. Waiting straight for zero would pass before the
        // animation had even begun.
        QVERIFY(waitUntil([&] { return entering() > 0; }));
        QVERIFY(waitUntil([&] { return entering() == 0; }, 3000));
        screen->setPortal(std::nullopt); // the same list again: no entrance
        // Pending events run before the count, so that an entrance queued by the redraw would be
        // noticed.
        QCoreApplication::processEvents();
        QCOMPARE(entering(), 0);
        // The search changes which people are listed, which makes the list a new one and starts
        // the entrance again.
        screen->setSearch("Asha");
        QVERIFY(waitUntil([&] { return entering() > 0; }));
        QWidget *card = nullptr;
        QVERIFY(waitUntil([&] {
            for (QWidget *c : screen->findChildren<QWidget *>("orgRowCard"))
                if (c->isVisible() && showsText(c, "Asha Rao"))
                    card = c;
            return card != nullptr;
        }));
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(20, card->height() / 2));
        OrgPersonSheet *sheet = waitSheet();
        QVERIFY(sheet && showsText(sheet, "Asha Rao"));
        QPointer<OrgPersonSheet> first(sheet);
        SheetHost::of(sheet)->dismiss();
        // A dismissed sheet may be hidden or already deleted; either counts as gone.
        QVERIFY(waitUntil([&] { return !first || !first->isVisible(); }));
        // The search is cleared before the view changes, because "Kim Lee" does not match "Asha"
        // and her chip is what the test looks for next.
        screen->setSearch("");
        screen->setView(org_chart::View::Levels);
        QWidget *chip = nullptr;
        QVERIFY(waitUntil([&] {
            for (QWidget *c : screen->findChildren<QWidget *>("orgPersonChip"))
                if (c->isVisible())
                    chip = c;
            return chip != nullptr;
        }));
        QTest::mouseClick(chip, Qt::LeftButton, {}, QPoint(5, chip->height() / 2));
        // The sheet is recognised by Kim's name, so a leftover of Asha's sheet could not satisfy
        // the wait.
        QVERIFY(waitUntil([&] {
            for (OrgPersonSheet *s : m_fx->window->findChildren<OrgPersonSheet *>())
                if (s->isVisible() && showsText(s, "Kim Lee"))
                    return true;
            return false;
        }));
    }

    void chartAndListCrossFade()
    {
        auto *screen = open();
        QVERIFY(screen);
        screen->setView(org_chart::View::Chart);
        QTest::qWait(400); // nothing fades on the first view
        QVERIFY(waitUntil([&] { return !screen->findChild<QWidget *>("orgViewOutgoing"); }));
        screen->setView(org_chart::View::Teams);
        // The outgoing view exists as soon as setView() returns, so it is looked up without
        // waiting; a wait might miss part of a fade of 260 ms.
        QWidget *old = screen->findChild<QWidget *>("orgViewOutgoing");
        QVERIFY(old);
        auto *fade = old->findChild<QVariantAnimation *>("orgViewCrossFade");
        QVERIFY(fade);
        QCOMPARE(fade->duration(), 260);
        QCOMPARE(fade->easingCurve().type(), QEasingCurve::OutCubic);
        // Once the outgoing view can't be found any more, old and fade may point to deleted
        // objects and must not be used.
        QVERIFY(waitUntil([&] { return !screen->findChild<QWidget *>("orgViewOutgoing"); }, 2000));
        // Between two list views nothing fades.
        screen->setView(org_chart::View::Levels);
        QVERIFY(!screen->findChild<QWidget *>("orgViewOutgoing"));
    }

private:
    // Sets up the standard chart and roles and returns the screen once loading has ended, or
    // nullptr on failure. Callers check the result themselves, because a failed QVERIFY in here
    // would leave this helper but not the test.
    OrgChartScreen *open()
    {
        m_backend = employees_test::backendWith({});
        m_backend->on("GET", hrms("/org-chart/"), FakeBackend::json(200, org_person_test::chart()));
        m_backend->on("GET", hrms("/org-chart/hrms-roles/"), FakeBackend::json(200, org_person_test::roles()));
        m_fx = employees_test::window();
        if (!m_fx)
            return nullptr;
        auto *screen = m_fx->push<OrgChartScreen>(employees_routes::org());
        if (!screen || !waitUntil([&] { return !screen->isLoading(); }))
            return nullptr;
        return screen;
    }
    // Polls until a person sheet is visible and its host reports open, and returns nullptr when
    // the wait runs out. If several qualify, the last one found wins, so close an old sheet before
    // waiting for a new one. m_fx must be set.
    OrgPersonSheet *waitSheet()
    {
        OrgPersonSheet *sheet = nullptr;
        waitUntil([&] {
            for (OrgPersonSheet *s : m_fx->window->findChildren<OrgPersonSheet *>())
                if (s->isVisible() && SheetHost::of(s) && SheetHost::of(s)->isOpen())
                    sheet = s;
            return sheet != nullptr;
        });
        return sheet;
    }

    // Members are destroyed in reverse order, so m_fx, declared after the backend, goes first here
    // too, as in cleanup().
    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<WindowFixture> m_fx;
};

// The class with Q_OBJECT is defined in a source file, so the moc output has to be included after
// it for the slots to be found.
NORVANE_TEST(TstOrgPerson)
#include "tst_org_person.moc"
