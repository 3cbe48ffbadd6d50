/*
 * Checks the organisation chart twice over: first as pure functions that turn a payload into
 * filtered rows, then as a screen in a window fed by a fake backend. The first tests send the
 * small chart built below through readPayload(), source() and flatten(), and compare the names and
 * row counts that result. The later ones register an answer for the chart request, push the
 * screen, and read its texts, figures, guide sheet and back control. Backend and window are
 * members renewed by each screen test and dropped in cleanup(), so an answer must be registered
 * before the load or the click that asks for it.
 */
#include "core/widgets/sheet_drag_handle.h"
#include "employees/employees_test_support.h"
#include "support/loaded_state_phases.h"
#include "support/newest_load.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/async.h"
#include "core/widgets/effects.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/sheet_host.h"
#include "features/employees/org/org_insights.h"
#include "features/hrms_client/widgets/hrms_header_gradient.h"
#include "features/employees/models/org_chart_model.h"
#include "core/widgets/page_back.h"
#include "features/employees/screens/org_chart_screen.h"
#include "features/employees/widgets/org_guide_sheet.h"

#include "core/app_error.h"

#include <QJsonArray>
#include <QApplication>
#include <QLabel>
#include <QScopeGuard>
#include <QTest>
#include <cmath>
#include <QGraphicsEffect>
#include <QVariantAnimation>

using namespace norvane::test;
using employees_test::hrms;
using org_chart::View;

namespace {

// The user id is the employee id plus 100, so employee 5 is user 105. Keeping the two apart makes
// a mix-up between them show. A person has an empty team, the HRMS portal and no manager unless
// the caller says otherwise.
QJsonObject person(int emp, const QString &name, const QJsonArray &reports = {},
                   const QJsonArray &portals = {"HRMS"}, const QJsonValue &manager = QJsonValue::Null)
{
    return QJsonObject{{"user_id", 100 + emp}, {"employee_id", emp},   {"name", name},
                       {"portals", portals},   {"reports", reports},   {"reporting_manager_id", manager},
                       {"designation", "Officer"}};
}

QJsonObject chart(bool canManage = false)
{
    // Ravi reports to both Asha and Joe; Anne has no team.
    const QJsonObject ravi = person(3, "Ravi Menon", {}, {"CRM"}, 1);
    // The teams hold four different people and Ravi twice, once under each manager. Zed is in none
    // of them and stands only in the unplaced list, which is why the headcount is 4. The levels
    // nest two deep: Director belongs to CRM, and Manager below it has no portal of its own.
    return QJsonObject{
        {"can_manage", canManage},
        {"headcount", 4},
        {"teams", QJsonArray{person(1, "Asha Rao", {ravi}), person(2, "Joe Dsouza", {ravi}),
                             person(4, "Anne Fox", {}, {"LMS"})}},
        {"levels", QJsonArray{QJsonObject{{"id", 1}, {"title", "Director"}, {"portal", "CRM"},
                                          {"parent_id", QJsonValue::Null},
                                          {"people", QJsonArray{person(3, "Ravi Menon", {}, {"CRM"})}},
                                          {"children", QJsonArray{QJsonObject{{"id", 2}, {"title", "Manager"},
                                                                              {"portal", QJsonValue::Null},
                                                                              {"parent_id", 1}}}}}}},
        {"unplaced", QJsonArray{person(5, "Zed Unplaced")}}};
}

} // namespace

class TstOrgChart : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        // The window and its screens go first, while the backend they talk to still exists.
        m_fx.reset();
        m_backend.reset();
    }

    void aPersonUnderTwoManagersShowsOnce()
    {
        const org_chart::Payload p = org_chart::readPayload(chart());
        org_chart::Filters f;
        const QList<org_chart::Row> rows = org_chart::flatten(org_chart::source(p, f), f);
        QStringList names;
        for (const auto &r : rows)
            names << r.node.value("name").toString();
        // Rows come out depth first, each manager followed by the team. Ravi appears at depth 1
        // under Asha, who comes first, and is not repeated under Joe.
        QCOMPARE(names, (QStringList{"Asha Rao", "Ravi Menon", "Joe Dsouza", "Anne Fox"}));
        QCOMPARE(rows.at(1).depth(), 1);
        // No "hierarchy": the chart draws the reduced teams.
        QCOMPARE(p.hierarchy, p.teams);
        // The level's record wins in the index; Zed is indexed from the unplaced list.
        const org_chart::Indexes ix = org_chart::indexPeople(p);
        // person() gives Ravi a "reports" array in both places, even if an empty one, so Undefined
        // tells that the field is not in what the index returns for him.
        QCOMPARE(ix.byEmployee.value(3).value("reports"), QJsonValue(QJsonValue::Undefined));
        // User 105 is Zed, employee 5. The order of users follows the payload, so Asha's 101 comes
        // first.
        QVERIFY(ix.byUser.contains(105));
        QCOMPARE(ix.userOrder.first(), 101);
    }

    void wrongTypeFailsTheLoad()
    {
        // A field that is present with the wrong type throws, even when the text "4" could be read
        // as a number. A field that is missing is accepted and takes its default, so an empty
        // object gives a headcount of 0.
        QVERIFY_THROWS_EXCEPTION(AppError, org_chart::readPayload(QJsonObject{{"teams", "x"}}));
        QVERIFY_THROWS_EXCEPTION(AppError, org_chart::readPayload(QJsonObject{{"headcount", "4"}}));
        QCOMPARE(org_chart::readPayload(QJsonObject{}).headcount, 0);
    }

    void searchAndPortalKeepTheRightRows()
    {
        const org_chart::Payload p = org_chart::readPayload(chart());
        org_chart::Filters f;
        // Blanks around the search and its case are ignored, so this finds Anne Fox, and the label
        // uses the singular for one row.
        f.search = " ANN ";
        QList<org_chart::Row> rows = org_chart::flatten(org_chart::source(p, f), f);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().node.value("name").toString(), QStringLiteral("Anne Fox"));
        QCOMPARE(org_chart::countLabel(int(rows.size()), View::Teams), QStringLiteral("1 person shown"));
        // Portal HRMS in Levels: the CRM level stays only for its HRMS-less child of every portal.
        f.search.clear();
        f.portal = QStringLiteral("HRMS");
        f.view = View::Levels;
        rows = org_chart::flatten(org_chart::source(p, f), f);
        QCOMPARE(rows.size(), 2);
        // The Director level is kept because it leads to Manager, but its one person, Ravi, has
        // CRM alone and is filtered out, leaving an empty list.
        QVERIFY(rows.first().node.value("people").toArray().isEmpty());
        // Teams with a portal: managers stay for the branch that leads to a match.
        f.view = View::Teams;
        f.portal = QStringLiteral("CRM");
        rows = org_chart::flatten(org_chart::source(p, f), f);
        // The two rows are Asha and Ravi. Joe leads to Ravi as well, but Ravi is listed once, so
        // that branch has no match of its own to show, and Anne has LMS alone.
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(1).node.value("name").toString(), QStringLiteral("Ravi Menon"));
        // The CRM portal is still set here, so search and portal apply together.
        f.search = "nobody";
        QCOMPARE(org_chart::countLabel(int(org_chart::flatten(org_chart::source(p, f), f).size()), View::Teams),
                 QStringLiteral("Nothing to show"));
    }

    void foldingAndGuides()
    {
        const org_chart::Payload p = org_chart::readPayload(chart());
        org_chart::Filters f;
        // Folding every key leaves the three top rows, Asha, Joe and Anne. Ravi is hidden, as both
        // branches that hold him are closed.
        f.collapsed = org_chart::collectKeys(org_chart::source(p, f), f.view);
        QCOMPARE(org_chart::flatten(org_chart::source(p, f), f).size(), 3);
        // Searching unfolds everything; the set stays.
        f.search = "ravi";
        // The folded keys are still in the filter, yet the search gives Asha and, below her, Ravi.
        QCOMPARE(org_chart::flatten(org_chart::source(p, f), f).size(), 2);
        // Nested levels count too: Director and the Manager inside it make 2.
        QCOMPARE(org_chart::countLevels(p.levels), 2);
    }

    void screenLoadsWithoutRolesUnlessItMayManage_data()
    {
        QTest::addColumn<bool>("canManage");
        QTest::newRow("cannot manage") << false;
        QTest::newRow("can manage") << true;
    }
    void screenLoadsWithoutRolesUnlessItMayManage()
    {
        QFETCH(bool, canManage);
        m_backend = employees_test::backendWith({});
        m_backend->on("GET", hrms("/org-chart/"), FakeBackend::json(200, chart(canManage)));
        // The roles request is set to fail on purpose. Without the right to manage it must not be
        // sent at all; with it, the request goes out once and its failure leaves the roles empty
        // without turning the page into an error.
        m_backend->on("GET", hrms("/org-chart/hrms-roles/"), FakeBackend::json(500, QJsonObject{}));
        m_fx = employees_test::window();
        auto *screen = m_fx->push<OrgChartScreen>(employees_routes::org());
        QVERIFY(screen);
        QCOMPARE(m_backend->requests("GET", hrms("/org-chart/hrms-roles/")).size(), canManage ? 1 : 0);
        QVERIFY(screen->roles().isEmpty());
        QVERIFY(!screen->error());
        QCOMPARE(screen->filters().view, View::Chart);
        // The screen opens on the drawn chart, so the view is switched first: the row count and
        // the team labels are read from the Teams list.
        screen->setView(View::Teams);
        QCOMPARE(bool(findChildWidget<QWidget>(screen, "orgCanEdit")), canManage);
        // Ravi counts once, so the five entries in the teams make 4 people. Anne has nobody below
        // her, which gives "NO TEAM".
        QVERIFY(waitForText(screen, "4 people shown"));
        QVERIFY(waitForText(screen, "NO TEAM"));
        QVERIFY(waitForText(screen, "TEAM LEAD"));
        screen->setView(View::Levels);
        QVERIFY(waitForText(screen, "Not placed on any level (1)"));
        screen->setSearch("nobody");
        QVERIFY(waitForText(screen, "Nothing to show"));
        QVERIFY(waitForText(screen, "Nobody here matches that."));
    }

    void failedLoadShowsItsTextWithTryAgain()
    {
        m_backend = employees_test::backendWith({});
        m_backend->on("GET", hrms("/org-chart/"), FakeBackend::json(503, QJsonObject{{"error", "Chart is rebuilding"}}));
        m_fx = employees_test::window();
        auto *screen = m_fx->push<OrgChartScreen>(employees_routes::org());
        QVERIFY(screen);
        QVERIFY(waitForText(screen, "Chart is rebuilding"));
        QVERIFY(!showsText(screen, "Exception"));
        // The working answer must be registered before the click on Retry, since it is that click
        // which sends the request.
        m_backend->on("GET", hrms("/org-chart/"), FakeBackend::json(200, chart()));
        click(screen, "errorRetryButton");
        // The phase is waited for before the view changes, so that the list is built from loaded
        // data.
        QVERIFY(waitUntil([&] { return screen->state()->phase() == LoadedStateView::Phase::Rows; }));
        screen->setView(View::Teams);
        QVERIFY(waitForText(screen, "4 people shown"));
    }

    // A first load that fails shows the failure, never a chart, and the people, teams and
    // levels figures read "—"; a reload that fails keeps the chart and its figures under the
    // not-current notice; the newest answer wins.
    void failedLoadsAndNewestWins()
    {
        m_backend = employees_test::backendWith({});
        const auto down = FakeBackend::json(500, QJsonObject{{"error", "Chart is offline"}});
        m_backend->on("GET", hrms("/org-chart/"), down);
        m_fx = employees_test::window();
        auto *screen = m_fx->push<OrgChartScreen>(employees_routes::org());
        QVERIFY(screen && waitUntil([&] { return !screen->isLoading(); }));
        QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(waitForText(screen, "Chart is offline"));
        QVERIFY(!showsText(screen, "Asha Rao"));
        // A figure is drawn as a caption and a value in separate labels. The caption and empty
        // labels are left out and the rest joined, so a stray second value would show up in the
        // comparison.
        const auto figure = [screen](const char *caption) {
            QStringList texts;
            for (QLabel *l : child<QWidget>(screen, QStringLiteral("orgFigure_") + caption)
                                 ->findChildren<QLabel *>())
                if (!l->text().isEmpty() && l->text() != QLatin1String(caption))
                    texts << l->text();
            return texts.join(u' ');
        };
        for (const char *caption : {"people", "teams", "levels"})
            QCOMPARE(figure(caption), QStringLiteral("—"));

        m_backend->on("GET", hrms("/org-chart/"), FakeBackend::json(200, chart()));
        detach(screen->load());
        QVERIFY(waitUntil([&] { return !screen->isLoading(); }));
        const QString people = figure("people");
        // The dash is ruled out by name, and any other text that is no number gives 0 from toInt()
        // and fails as well. The value is kept to compare with after the failed reload.
        QVERIFY2(people != QStringLiteral("—") && people.toInt() > 0, qPrintable(people));
        screen->setView(View::Teams);
        QVERIFY(waitForText(screen, "Asha Rao"));
        // The label is looked up afresh each time, because a reload may replace the rows. A null
        // result means the name is no longer on show.
        const auto asha = [screen]() -> QWidget * {
            for (QLabel *label : screen->findChildren<QLabel *>())
                if (label->text() == QLatin1String("Asha Rao") && label->isVisible())
                    return label;
            return nullptr;
        };
        norvane::test::heldReloadKeepsRows(
            *m_backend, "GET", hrms("/org-chart/"), screen->state(), asha, down,
            FakeBackend::json(200, chart()), [&] { detach(screen->load()); },
            [&] {
                QVERIFY(!screen->isLoading());
                QCOMPARE(figure("people"), people);
            });
        // A failed check in a callback returns from that callback alone, so the outcome has to be
        // asked for here before going on.
        if (QTest::currentTestFailed())
            return;

        // insert() replaces the teams already in the chart, leaving a single lead. The rest of the
        // payload is the same in both answers, so the lead's name alone tells which load won.
        const auto led = [](const QString &name) {
            QJsonObject one = chart();
            one.insert("teams", QJsonArray{person(1, name, {})});
            return FakeBackend::json(200, one);
        };
        const QString failure = olderAnswerLoses(
            *m_backend, {"GET", hrms("/org-chart/"), led("Older Lead"), led("Newer Lead"),
                         [&] { detach(screen->load()); },
                         [&] {
                             return !screen->isLoading() && showsText(screen, "Newer Lead") &&
                                    !showsText(screen, "Older Lead");
                         }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void guideSheetOpensAndCloses()
    {
        m_backend = employees_test::backendWith({});
        // An empty object is a valid answer with no teams, so the page loads and shows its empty
        // note instead of a failure.
        m_backend->on("GET", hrms("/org-chart/"), FakeBackend::json(200, QJsonObject{}));
        m_fx = employees_test::window();
        auto *screen = m_fx->push<OrgChartScreen>(employees_routes::org());
        QVERIFY(screen);
        QVERIFY(waitForText(screen, "No teams yet -- nobody has a reporting manager."));
        click(screen, "orgHelp");
        OrgGuideSheet *sheet = nullptr;
        // The sheet can exist before it is shown, so the wait asks for both.
        QVERIFY(waitUntil([&] {
            sheet = m_fx->window->findChild<OrgGuideSheet *>();
            return sheet && sheet->isVisible();
        }));
        QCOMPARE(SheetHost::of(sheet)->options().radius, 22);
        QCOMPARE(sheet->findChildren<QWidget *>("orgGuideStep").size(), 6);
        // Lines join one step to the next, so six steps need five of them and the last has none
        // below it.
        QCOMPARE(sheet->findChildren<QWidget *>("orgGuideStepLine").size(), 5);
        // It drags between half and 96 % of the window; the steps enter 60 ms apart over 420 ms.
        auto *handle = child<SheetDragHandle>(sheet, "orgGuideHandle");
        QCOMPARE(handle->minFactor(), 0.5);
        QCOMPARE(handle->maxFactor(), 0.96);
        SheetHost *host = SheetHost::of(sheet);
        // The product is cut to a whole number, which may differ by a pixel from the layout's own
        // rounding. Hence the tolerance of 1.
        QVERIFY(std::abs(host->panel()->height() - int(host->height() * 0.9)) <= 1); // opens at 90 %
        const QList<QWidget *> steps = sheet->findChildren<QWidget *>("orgGuideStepRow");
        QCOMPARE(steps.size(), 6);
        // An effect on a step means that its entry is running. Either end of the list will do,
        // since the first step may have finished while the last is still waiting for its turn.
        QVERIFY(waitUntil([&] { return steps.last()->graphicsEffect() != nullptr || steps.first()->graphicsEffect(); }, 500));
        for (QWidget *step : steps)
            if (step->graphicsEffect())
                if (auto *a = step->graphicsEffect()->findChild<QVariantAnimation *>())
                    QCOMPARE(a->duration(), 420);
        // The sixth step starts 5 x 60 = 300 ms late and runs for 420 ms, so it is done after
        // about 720 ms, well inside the limit. Its effect must be taken off again at the end.
        QVERIFY(waitUntil([&] { return !steps.last()->graphicsEffect(); }, 3000)); // the last, 300 ms late, ends too
        click(sheet, "orgGuideGotIt");
        // A closed sheet may be deleted or just hidden, and both are accepted.
        QVERIFY(waitUntil([&] { return !m_fx->window->findChild<OrgGuideSheet *>() ||
                                       !m_fx->window->findChild<OrgGuideSheet *>()->isVisible(); }));
    }

    // The teams figure counts every team, a nested one included, as the insights do.
    void teamsFigureIsTheInsightsTeamCount()
    {
        // Asha leads Joe and Ravi, and Joe leads Kiran. Two people have somebody below them, so
        // the count is 2, where counting the top of the tree alone would give 1.
        const QJsonObject kiran = person(4, "Kiran Das", {}, {"HRMS"}, 2);
        const QJsonObject joe = person(2, "Joe Dsouza", {kiran}, {"HRMS"}, 1);
        const QJsonObject ravi = person(3, "Ravi Menon", {}, {"CRM"}, 1);
        m_backend = employees_test::backendWith({});
        m_backend->on("GET", hrms("/org-chart/"),
                      FakeBackend::json(200, QJsonObject{{"headcount", 4}, {"teams", QJsonArray{person(1, "Asha Rao", {joe, ravi})}}}));
        m_fx = employees_test::window();
        auto *screen = m_fx->push<OrgChartScreen>(employees_routes::org());
        QVERIFY(screen && waitUntil([&] { return !screen->isLoading(); }));
        QCOMPARE(screen->insights().teamCount, 2);
        auto *figure = child<QWidget>(screen, "orgFigure_teams");
        QStringList texts;
        for (QLabel *l : figure->findChildren<QLabel *>())
            texts << l->text();
        // Value and caption are separate labels, so they are looked for as two texts rather than
        // as "2 teams".
        QVERIFY2(texts.contains("2") && texts.contains("teams"), qPrintable(texts.join(", ")));
    }

    // Opened from the menu, the page has the frame's back control; Escape and Alt+Left go back
    // as it does, and so does a click on it.
    void backControlAndKeysGoBack()
    {
        m_backend = employees_test::backendWith({});
        m_backend->on("GET", hrms("/org-chart/"), FakeBackend::json(200, chart()));
        m_fx = employees_test::window();
        m_fx->window->activateWindow();
        // QApplication reports a focus widget only while one of its windows is active, and the key
        // presses below are aimed at that widget.
        QVERIFY(QTest::qWaitForWindowActive(m_fx->window.get()));
        struct Way { const char *name; std::function<void(OrgChartScreen *)> go; };
        const QList<Way> ways{
            {"escape", [](OrgChartScreen *s) {
                 // The key goes to whatever has the focus, as it would for a user, or to the
                 // window if nothing has it.
                 QWidget *f = QApplication::focusWidget();
                 QTest::keyClick(f ? f : s->window(), Qt::Key_Escape);
             }},
            {"alt+left", [](OrgChartScreen *s) {
                 QWidget *f = QApplication::focusWidget();
                 QTest::keyClick(f ? f : s->window(), Qt::Key_Left, Qt::AltModifier);
             }},
            {"click", [](OrgChartScreen *s) { click(s, "orgBack"); }}};
        for (const Way &way : ways) {
            // Each way gets a page of its own. The wait for /home at the end of a turn puts the
            // next one back at the same starting point.
            auto *screen = m_fx->push<OrgChartScreen>(employees_routes::org());
            QVERIFY(screen && waitUntil([&] { return !screen->isLoading(); }));
            QVERIFY2(waitUntil([&] { return page_back::backControl(screen) == child<QWidget>(screen, "orgBack"); }), way.name);
            way.go(screen);
            QVERIFY2(m_fx->waitForRoute("/home"), way.name);
        }
    }

    // Under reduced motion the headers stand still at offset 0 (the chart's while it loads,
    // the guide sheet's) and the insight card shows its whole headline without typing.
    void reducedMotionStandsStill()
    {
        // This is set before the window is created, so the header finds it when it is built. The
        // guard clears it on an early return too, since the setting would otherwise carry over
        // into later tests.
        effects::setReduceMotion(true);
        const auto restore = qScopeGuard([] { effects::clearReduceMotion(); });
        m_backend = employees_test::backendWith({});
        m_backend->on("GET", hrms("/org-chart/"), FakeBackend::json(200, QJsonObject{}));
        // Holding the answer keeps the page loading, so the header can be looked at in that state.
        // The page is therefore taken from the navigator while its load is still open.
        m_backend->hold("GET", hrms("/org-chart/"));
        m_fx = employees_test::window();
        m_fx->pushRoute(employees_routes::org());
        QVERIFY(m_backend->waitForHeld("GET", hrms("/org-chart/"), 1));
        auto *screen = qobject_cast<OrgChartScreen *>(m_fx->nav->currentPage());
        QVERIFY(screen && screen->isLoading());
        auto *header = screen->findChild<AuroraBand *>();
        QVERIFY(header);
        // The pause gives a moving header time to leave 0; read at once, even a running one could
        // still be at its start.
        QTest::qWait(120);
        QCOMPARE(header->shift(), 0.0);
        m_backend->release("GET", hrms("/org-chart/"));
        QVERIFY(waitForText(screen, "No teams yet -- nobody has a reporting manager."));
        click(screen, "orgHelp");
        OrgGuideSheet *sheet = nullptr;
        QVERIFY(waitUntil([&] {
            sheet = m_fx->window->findChild<OrgGuideSheet *>();
            return sheet && sheet->isVisible();
        }));
        QTest::qWait(120);
        QCOMPARE(sheet->sheen(), 0.0);
        QCOMPARE(sheet->findChild<AuroraBand *>()->shift(), 0.0);

        OrgInsights in;
        in.headline = QStringLiteral("5 people and no teams yet");
        // The card is built alone, outside the screen, with nothing but a headline in its data.
        OrgInsightCard card(in, false, {}, {});
        card.show();
        // The text is read right after show(), before the event loop runs again. A headline being
        // typed out could not be complete by then.
        QCOMPARE(child<QLabel>(&card, "orgInsightHeadline")->text(), in.headline);
        // This lets a start put off to the event loop happen, so that a late animation would be
        // found by the checks below.
        QTest::qWait(20);
        QVERIFY(!card.findChild<QVariantAnimation *>("orgInsightTyping"));
        QVERIFY(!card.findChild<QVariantAnimation *>("orgInsightSheen"));
        QCOMPARE(card.findChild<AuroraBand *>()->shift(), 0.0);
    }

private:
    // The window is declared after the backend and so is destroyed before it, matching cleanup().
    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<WindowFixture> m_fx;
};

NORVANE_TEST(TstOrgChart)
#include "tst_org_chart.moc"
