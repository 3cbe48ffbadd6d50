/*
 * Drives the template editor, which gets its template and its department and designation lists
 * through route arguments, and checks its save rules, dialogs and request body. The weight checks
 * build on one fixture of weight 70, so a second KRA decides whether the sum falls short of 100,
 * meets it or passes it. Edits run as detached calls while the test answers their dialogs, and
 * their effect is awaited by polling. One test goes through the template list instead, to see it
 * reload after a save.
 */
#include "performance/performance_test_support.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/async.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/perf_save_bar.h"
#include "core/widgets/searchable_dropdown.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/performance/screens/kra_template_editor_screen.h"
#include "features/performance/screens/perf_screens.h"

#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace norvane::test;
using perf_test::hrms;

namespace {

// These lists are either handed to the editor as route arguments or served by the fake backend
// when the list screen opens. Department 1 is the one the fixture template belongs to, and
// designation 7 is the one the tests pick.
const QJsonArray kDepartments{QJsonObject{{"id", 1}, {"name", "Sales"}}};
const QJsonArray kDesignations{QJsonObject{{"id", 7}, {"name", "Accountant"}, {"department_name", "Finance"}}};

// The KRA and the KPI carry ids so that a test can see them dropped on saving. The unit COUNT is
// outside the editor's table of units, which the edit test relies on.
QJsonObject seventyTemplate()
{
    return {{"id", 40}, {"scope", "DEPARTMENT"}, {"department", 1}, {"name", "Sales scorecard"},
            {"kras", QJsonArray{QJsonObject{{"id", 401}, {"title", "Revenue"}, {"weight", 70},
                                            {"kpis", QJsonArray{QJsonObject{{"id", 501}, {"name", "Mandates"}, {"unit", "COUNT"}}}}}}}};
}

} // namespace

class TstKraTemplateEditor : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test and each data row. The window is dropped before the backend, so no
    // screen outlives the backend it sends to.
    void cleanup()
    {
        // An editor left with changes must not ask while the window closes.
        LeaveGuard::Bypass quiet;
        m_fx.reset();
        m_backend.reset();
    }

    // The row name is the sum with the fixture's 70: 70 + 29 = 99, 70 + 31 = 101 and 70 + 30 =
    // 100. An empty note stands for "nothing blocks".
    void weightNotes_data()
    {
        QTest::addColumn<int>("second");
        QTest::addColumn<QString>("note");
        QTest::newRow("99") << 29 << QStringLiteral("1% of the weight is still unallocated.");
        QTest::newRow("101") << 31 << QStringLiteral("Weights are 1% over 100.");
        QTest::newRow("100") << 30 << QString();
    }

    // One point short or over is named; only exactly 100 lets the template save.
    void weightNotes()
    {
        QFETCH(int, second);
        QFETCH(QString, note);
        m_backend = perf_test::backend();
        m_fx = perf_test::window();
        QJsonObject tpl = seventyTemplate();
        // value() returns a copy, so the longer array has to be written back into tpl below, or
        // the editor would open with the first KRA only.
        QJsonArray kras = tpl.value("kras").toArray();
        kras.append(QJsonObject{{"id", 402}, {"title", "Retention"}, {"weight", second},
                                {"kpis", QJsonArray{QJsonObject{{"id", 502}, {"name", "Renewals"}, {"unit", "COUNT"}}}}});
        tpl["kras"] = kras;
        auto *screen = m_fx->push<KraTemplateEditorScreen>(
            performance_routes::kraTemplateEditor(),
            {{performance_routes::argTemplate, tpl.toVariantMap()},
             {performance_routes::argDepartments, kDepartments.toVariantList()},
             {performance_routes::argDesignations, kDesignations.toVariantList()}});
        QVERIFY(screen);
        QCOMPARE(screen->blocker(), note);
        auto *bar = screen->findChild<PerfSaveBar *>();
        QVERIFY(bar);
        // Blocker and button must agree: the button is on exactly when the note is empty. At 100
        // the bar's own text is not compared, because it then shows a ready message and not an
        // empty one.
        QCOMPARE(bar->button()->isEnabled(), note.isEmpty());
        if (!note.isEmpty())
            QCOMPARE(bar->note(), note);
    }

    // Takes a template from blocked to saved: fill the missing 30, switch the scope from
    // department to designation, then read the request body.
    void seventyBlocksAndDesignationSendsNoDepartment()
    {
        m_backend = perf_test::backend();
        m_backend->on("PUT", hrms("/kra-templates/40/"), FakeBackend::json(200, QJsonObject{{"id", 40}}));
        m_fx = perf_test::window();
        auto *screen = m_fx->push<KraTemplateEditorScreen>(
            performance_routes::kraTemplateEditor(),
            {{performance_routes::argTemplate, seventyTemplate().toVariantMap()},
             {performance_routes::argDepartments, kDepartments.toVariantList()},
             {performance_routes::argDesignations, kDesignations.toVariantList()}});
        QVERIFY(screen);
        QCOMPARE(screen->blocker(), QStringLiteral("30% of the weight is still unallocated."));
        auto *bar = screen->findChild<PerfSaveBar *>();
        QVERIFY(bar);
        QCOMPARE(bar->note(), QStringLiteral("30% of the weight is still unallocated."));
        QVERIFY(!bar->button()->isEnabled());

        // A second KRA of 30 completes the weights; bad weights are refused in the dialog.
        detach(screen->editKra(std::nullopt));
        QDialog *dialog = waitForDialog("perfDialog");
        QVERIFY(dialog);
        auto *submit = static_cast<WfFormDialog *>(dialog)->submitButton();
        child<QLineEdit>(dialog, "kraTitle")->setText("Retention");
        // Submit must stay off for each of these, the blank included. The title is already filled
        // in, so the weight alone is what holds it back.
        for (const char *bad : {"abc", "-10", "101", "12.5", ""}) {
            child<QLineEdit>(dialog, "kraWeight")->setText(QString::fromLatin1(bad));
            QVERIFY2(!submit->isEnabled(), bad);
        }
        // Blanks around the number are accepted, and 70 + 30 gives the 100 checked after the
        // dialog closes.
        child<QLineEdit>(dialog, "kraWeight")->setText(" 30 ");
        QVERIFY(submit->isEnabled());
        click(submit);
        QVERIFY(waitUntil([&] { return screen->kras().size() == 2; }));
        QCOMPARE(screen->totalWeight(), 100);

        screen->setScope("DESIGNATION");
        // The weights are complete by now, but a new scope brings its own condition: without a
        // designation the template still cannot be saved.
        QCOMPARE(screen->blocker(), QStringLiteral("Pick the designation this template is for."));
        screen->setDesignation(7);
        QVERIFY(screen->blocker().isEmpty());
        QVERIFY(screen->isChanged());
        QTest::qWait(20);
        // Looked up again after the wait, so that the checks do not rest on the pointer taken
        // before the edits.
        bar = screen->findChild<PerfSaveBar *>();
        QCOMPARE(bar->note(), QStringLiteral("100% across 2 KRAs — ready to assign."));
        QVERIFY(bar->button()->isEnabled());
        click(bar->button());
        QVERIFY(m_backend->waitForRequests("PUT", hrms("/kra-templates/40/"), 1));
        const QJsonObject body = m_backend->requests("PUT", hrms("/kra-templates/40/")).first().json().toObject();
        QCOMPARE(body.value("scope").toString(), QStringLiteral("DESIGNATION"));
        // isNull() is false for a missing key, so the department must be sent as an explicit null.
        // The fixture's department 1 may not linger once the scope is a designation.
        QVERIFY(body.value("department").isNull());
        QCOMPARE(body.value("designation").toInt(), 7);
        const QJsonArray kras = body.value("kras").toArray();
        QCOMPARE(kras.size(), 2);
        // Ids 401 and 501 were in the template handed in, yet the body must not contain them.
        // Employee scorecards differ here: their rows keep their ids on saving.
        QVERIFY(!kras.first().toObject().contains("id"));
        QVERIFY(!kras.first().toObject().value("kpis").toArray().first().toObject().contains("id"));
        QCOMPARE(kras.last().toObject().value("weight").toInt(), 30);
    }

    void templateListOpensTheEditorAndReloadsAfterASave()
    {
        m_backend = perf_test::backend();
        m_backend->on("GET", hrms("/departments/"), FakeBackend::json(200, kDepartments));
        m_backend->on("GET", hrms("/designations/"), FakeBackend::json(200, kDesignations));
        QJsonObject full = seventyTemplate();
        // At weight 100 this template can be saved as it is. Its KRA has no KPIs, and the empty
        // blocker below shows that a template may be saved that way, whereas an employee's
        // scorecard may not.
        full["kras"] = QJsonArray{QJsonObject{{"title", "All"}, {"weight", 100}, {"kpis", QJsonArray{}}}};
        m_backend->on("GET", hrms("/kra-templates/"), FakeBackend::json(200, QJsonArray{full}));
        m_backend->on("PUT", hrms("/kra-templates/40/"), FakeBackend::json(200, QJsonObject{{"id", 40}}));
        m_fx = perf_test::window();
        auto *list = m_fx->push<KraTemplateScreen>(performance_routes::kraTemplates());
        QVERIFY(list);
        // The detached call has to outlast the editor, for the list reloads only when that comes
        // back with a save.
        detach(list->openEditor(full));
        KraTemplateEditorScreen *editor = nullptr;
        // The lambda also stores the page it finds. The cast gives null while the list is still
        // current, so the wait goes on until the editor is up.
        QVERIFY(waitUntil([&] { return (editor = qobject_cast<KraTemplateEditorScreen *>(m_fx->nav->currentPage())); }));
        QVERIFY(editor->blocker().isEmpty());
        detach(editor->save());
        // Two requests in all: one for opening the list, one after the save.
        QVERIFY(m_backend->waitForRequests("GET", hrms("/kra-templates/"), 2));
    }

    void roleSpecificKpiRemovalAndLeaving()
    {
        m_backend = perf_test::backend();
        m_fx = perf_test::window();
        auto *screen = m_fx->push<KraTemplateEditorScreen>(
            performance_routes::kraTemplateEditor(),
            {{performance_routes::argTemplate, seventyTemplate().toVariantMap()},
             {performance_routes::argDepartments, kDepartments.toVariantList()},
             {performance_routes::argDesignations, kDesignations.toVariantList()}});
        QVERIFY(screen);

        // A KPI limited to one designation keeps that designation's id.
        detach(screen->editKpi(0, std::nullopt));
        QDialog *dialog = waitForDialog("perfDialog");
        QVERIFY(dialog);
        QVERIFY(waitForText(dialog, "Every employee this template prefills gets this KPI."));
        child<QLineEdit>(dialog, "kpiName")->setText("Audits");
        auto *only = child<SearchableDropdown>(dialog, "kpiOnlyDesignation");
        // Emits the dropdown's signal directly with the id as its value. The hint must change from
        // "every employee" to the chosen designation.
        emit only->changed(QVariant(qlonglong(7)));
        QVERIFY(waitForText(dialog, "Only employees on that designation get this KPI"));
        click(static_cast<WfFormDialog *>(dialog)->submitButton());
        // Reads body(), the form that would be sent, and not the rows on screen, so the
        // restriction is shown to reach the request. A new KPI is appended, hence last().
        QVERIFY(waitUntil([&] { return screen->body().value("kras").toArray().first().toObject().value("kpis").toArray().size() == 2; }));
        const QJsonObject kpi = screen->body().value("kras").toArray().first().toObject().value("kpis").toArray().last().toObject();
        QCOMPARE(kpi.value("only_designation").toInt(), 7);
        QVERIFY(waitForText(screen, "Role-specific"));

        // Editing a KPI whose unit is outside the table keeps that unit.
        detach(screen->editKpi(0, 0));
        dialog = waitForDialog("perfDialog");
        QVERIFY(dialog);
        child<QLineEdit>(dialog, "kpiName")->setText("Signed mandates");
        click(static_cast<WfFormDialog *>(dialog)->submitButton());
        QVERIFY(waitUntil([&] {
            return screen->kras().first().toObject().value("kpis").toArray().first().toObject().value("name") == "Signed mandates";
        }));
        QCOMPARE(screen->kras().first().toObject().value("kpis").toArray().first().toObject().value("unit").toString(),
                 QStringLiteral("COUNT"));

        // Removing a KRA asks; cancelling keeps it.
        detach(screen->removeKra(0));
        QDialog *ask = waitForDialog("wfConfirmDialog");
        QVERIFY(ask);
        // The figures are the current ones: 2 KPIs because "Audits" was added above, and the full
        // 70 of the only KRA.
        QVERIFY(showsText(ask, "Revenue and its 2 KPIs come off the template, and its 70% goes back into the unallocated weight. Nothing is written until you save."));
        click(ask, "wfCancel");
        QTest::qWait(30);
        QCOMPARE(screen->kras().size(), 1);
        detach(screen->removeKra(0));
        ask = waitForDialog("wfConfirmDialog");
        QVERIFY(ask);
        click(ask, "wfConfirmButton");
        QVERIFY(waitUntil([&] { return screen->kras().isEmpty(); }));

        // Leaving asks in this editor's words.
        m_fx->nav->back();
        QDialog *leave = waitForDialog("leaveGuardDialog");
        QVERIFY(leave);
        QCOMPARE(child<QLabel>(leave, "leaveGuardTitle")->text(), QStringLiteral("Leave without saving?"));
        QCOMPARE(child<QPushButton>(leave, "leaveGuardDiscard")->text(), QStringLiteral("Leave"));
        click(leave, "leaveGuardDiscard");
        QVERIFY(waitUntil([&] { return !qobject_cast<KraTemplateEditorScreen *>(m_fx->nav->currentPage()); }));
    }

private:
    // Declared before the window, so the window is also destroyed first when the members go in
    // reverse order.
    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<WindowFixture> m_fx;
};

NORVANE_TEST(TstKraTemplateEditor)
#include "tst_kra_template_editor.moc"
