/*
 * Drives the employee scorecard editor through a real window against a fake backend and checks
 * both what the user sees and what goes over the wire. A test usually registers its answers, opens
 * the window, pushes the editor with route arguments and waits until loading ends before it
 * touches anything. Edits start as detached calls, so the test can work the dialog they open and
 * then poll for the result. Backend and window are members that cleanup drops after a test, which
 * is why tests share no state. The fixtures agree on employee 5, cycle 9, KRA 11 and KPI 21, and
 * the expected texts and request bodies are built on those numbers.
 */
#include "performance/performance_test_support.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/async.h"
#include "core/net/net.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/perf_save_bar.h"
#include "core/widgets/searchable_dropdown.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "features/performance/screens/employee_kra_editor_screen.h"
#include "features/performance/screens/kra_sheet.h"
#include "features/performance/screens/perf_screens.h"

#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

using namespace norvane::test;
using perf_test::hrms;

namespace {

// One KRA at weight 100 with one KPI, so nothing blocks a save until a test changes something. The
// target is a JSON number here although the editor works with text, which lets the tests see the
// conversion. The employee object carries no name: an expected "Arjun Rao" has to come from the
// route arguments or the list row.
QJsonObject assignedAnswer(bool canEdit = true)
{
    QJsonObject a{{"source", "assigned"},
                  {"assigned", true},
                  {"employee", QJsonObject{{"employee_code", "NV-0412"}, {"designation", "Relationship Manager"}}},
                  {"kras", QJsonArray{QJsonObject{
                               {"id", 11}, {"title", "Revenue"}, {"weight", 100}, {"source_template", 3},
                               {"kpis", QJsonArray{QJsonObject{{"id", 21}, {"name", "Mandates"}, {"unit", "NUMBER"},
                                                               {"direction", "HIGHER"}, {"target", 12}, {"actual", 65}}}}}}}};
    // For a read-only scorecard the key is left out altogether, not sent as false, so the tests
    // also pin that a missing can_edit means no editing.
    if (canEdit)
        a.insert("can_edit", true);
    return a;
}

// The draft has no ids, since nothing of it is stored yet, and its single KRA weighs 70. That
// leaves 100 - 70 = 30, the figure the blocker text has to name.
QJsonObject templateDraft()
{
    return {{"source", "template"}, {"assigned", false}, {"can_edit", true},
            {"template", QJsonObject{{"target_name", "Sales"}}},
            {"kras", QJsonArray{QJsonObject{{"title", "Pipeline"}, {"weight", 70},
                                            {"kpis", QJsonArray{QJsonObject{{"name", "Leads"}, {"target", 40}}}}}}}};
}

// The ids 5 and 9 must come back in the query and in the saved body. The two names are shown in
// titles and questions, so a change here has to be followed in the expected texts.
QVariantMap editorArgs()
{
    return {{performance_routes::argEmployeeId, 5},
            {performance_routes::argFullName, "Arjun Rao"},
            {performance_routes::argCycleId, 9},
            {performance_routes::argCycleName, "FY 2026 H1"}};
}

// False covers two cases: no widget of that name, or one that is hidden itself or through a
// parent. Asking relative to the window keeps the answer independent of whether the window is on
// screen. findChild gives only one match, so this suits names that are not drawn several times
// with different visibility.
bool visible(const QWidget *root, const QString &name)
{
    const QWidget *w = root->findChild<QWidget *>(name);
    return w && w->isVisibleTo(root->window());
}

} // namespace

// QTest runs the private slots as tests, apart from cleanup and functions ending in _data.
// openAssigned stands in a plain private section so that it is not taken for a test.
class TstEmployeeKraEditor : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test function and each data row, also when a check failed halfway and left
    // an editor with changes open.
    void cleanup()
    {
        // Has to live until the window is gone: closing a changed editor would otherwise bring up
        // the leave question, with nobody to answer it.
        LeaveGuard::Bypass quiet;
        // The window goes before the backend, so no screen is left alive that could still send to
        // a backend already destroyed.
        m_fx.reset();
        m_backend.reset();
    }

    void inputTables()
    {
        // Targets read as numbers (blank is "0"); weights are whole numbers from 0 to 100.
        QCOMPARE(KraSheet::readTarget(""), std::optional<QString>("0"));
        // The result is the trimmed text and not a number, so "7.5" goes on exactly as typed. A
        // decimal comma is refused, not read as a point.
        QCOMPARE(KraSheet::readTarget(" 7.5 "), std::optional<QString>("7.5"));
        QCOMPARE(KraSheet::readTarget("12"), std::optional<QString>("12"));
        QCOMPARE(KraSheet::readTarget("abc"), std::nullopt);
        QCOMPARE(KraSheet::readTarget("7,5"), std::nullopt);
        // Both ends of the range are allowed, 0 and 100. A fraction such as 2.5 is refused instead
        // of being rounded, and a blank weight is refused too, unlike a blank target.
        QCOMPARE(KraSheet::readWeight("100"), std::optional<int>(100));
        QCOMPARE(KraSheet::readWeight("-10"), std::nullopt);
        QCOMPARE(KraSheet::readWeight("101"), std::nullopt);
        QCOMPARE(KraSheet::readWeight("abc"), std::nullopt);
        QCOMPARE(KraSheet::readWeight("2.5"), std::nullopt);
        QCOMPARE(KraSheet::readWeight(""), std::nullopt);
        QCOMPARE(KraSheet::readWeight(" 0 "), std::optional<int>(0));
        // Reading keeps ids, source template and a reported actual; a numeric target becomes text.
        const QJsonObject kra = KraSheet::readKra(KraSheet::Form::Employee,
                                                  assignedAnswer().value("kras").toArray().first().toObject());
        QCOMPARE(kra.value("id").toInteger(), 11);
        QCOMPARE(kra.value("source_template").toInteger(), 3);
        const QJsonObject kpi = kra.value("kpis").toArray().first().toObject();
        // toString() on a JSON number gives an empty string, so this holds only if the 12 of the
        // fixture was really turned into text.
        QCOMPARE(kpi.value("target").toString(), QStringLiteral("12"));
        QCOMPARE(kpi.value("actual").toInt(), 65);
        // An empty object stands for a brand-new KPI. isNull() is false for a missing key, so
        // these checks demand that id and actual are present with an explicit null.
        const QJsonObject bare = KraSheet::readKpi(KraSheet::Form::Employee, {});
        QVERIFY(bare.value("id").isNull());
        QVERIFY(bare.value("actual").isNull());
        QCOMPARE(bare.value("target").toString(), QStringLiteral("0"));
    }

    // Follows one scorecard from load to save: change the target of a reported KPI, add a second
    // KPI, then read the posted body. The ids and the reported 65 must come through the round
    // trip, because they tie the rows sent to the ones already stored.
    void reportedActualSurvivesAndNewKpiGoesWithNullId()
    {
        m_backend = perf_test::backend();
        // The handler checks the query itself. With a wrong employee or cycle it answers 400, the
        // screen never counts as loaded, and the wait below fails.
        m_backend->onHandler("GET", hrms("/kra/assign/"), [](const RecordedRequest &r) {
            if (r.query.queryItemValue("employee") != "5" || r.query.queryItemValue("cycle") != "9")
                return FakeBackend::json(400, QJsonObject{{"detail", "wrong query"}});
            return FakeBackend::json(200, assignedAnswer());
        });
        m_backend->on("POST", hrms("/kra/assign/"), FakeBackend::json(200, QJsonObject{{"message", "Scorecard saved"}}));
        m_fx = perf_test::window();
        auto *screen = m_fx->push<EmployeeKraEditorScreen>(performance_routes::employeeKraEditor(), editorArgs());
        QVERIFY(screen);
        QVERIFY(waitUntil([&] { return screen->isLoaded() && !screen->isLoading(); }));
        QVERIFY(!screen->isChanged());
        // Compares the full text of the label, since the part actually drawn may be cut short by
        // the width of the window.
        QCOMPARE(qobject_cast<ElidedLabel *>(screen->findChild<WorkforceScaffold *>()->subtitleLabel())->fullText(), QStringLiteral("FY 2026 H1 · assigned"));
        QCOMPARE(screen->saveBar()->button()->text().contains("Save changes"), true);
        QCOMPARE(screen->saveBar()->note(),
                 QStringLiteral("100% across 1 KRA — the 1 figure already reported survive."));
        QVERIFY(waitForText(screen, "Reported 65"));
        // The floating "Add KRA" stands above the save bar, not over its button.
        auto *add = child<QPushButton>(screen, "addKra");
        QVERIFY(add->isVisible());
        // Bottom edge of the button against top edge of the bar. Both points are mapped into the
        // screen's coordinates first, as the two widgets need not share a parent.
        QVERIFY(add->mapTo(screen, QPoint(0, add->height())).y() <= screen->saveBar()->mapTo(screen, QPoint(0, 0)).y());

        // The target changes; the reported figure stays. A letter target is refused.
        detach(screen->sheet()->editKpi(0, 0));
        QDialog *dialog = waitForDialog("perfDialog");
        QVERIFY(dialog);
        QVERIFY(showsText(dialog, "Arjun Rao has already reported 65 against this KPI."));
        auto *submit = static_cast<WfFormDialog *>(dialog)->submitButton();
        auto *target = child<QLineEdit>(dialog, "kpiTarget");
        QCOMPARE(target->text(), QStringLiteral("12"));
        // Each text goes into the same field in turn, and submit must stay off each time. "12a"
        // shows that a leading number is not enough, and the message argument names the text that
        // got through.
        for (const char *bad : {"abc", "12a", "7,5"}) {
            target->setText(QString::fromLatin1(bad));
            QVERIFY2(!submit->isEnabled(), bad);
        }
        target->setText("15");
        QVERIFY(waitForText(dialog, "Target 15 · Higher is better."));
        // Emits the dropdown's own signal in place of opening its list. The summary line must
        // follow both fields: the same 15 reads "15%" once the unit is PERCENT.
        emit child<SearchableDropdown>(dialog, "kpiUnit")->changed(QVariant(QStringLiteral("PERCENT")));
        emit child<SearchableDropdown>(dialog, "kpiDirection")->changed(QVariant(QStringLiteral("LOWER")));
        QVERIFY(waitForText(dialog, "Target 15% · Lower is better."));
        // Puts unit and direction back, so the target is the only value that differs from the
        // loaded KPI when the dialog is submitted.
        emit child<SearchableDropdown>(dialog, "kpiUnit")->changed(QVariant(QStringLiteral("NUMBER")));
        emit child<SearchableDropdown>(dialog, "kpiDirection")->changed(QVariant(QStringLiteral("HIGHER")));
        click(submit);
        // The click only answers the dialog; the detached call writes the result into the sheet
        // afterwards, hence the polling. Comparing with "15" also requires the stored target to be
        // text.
        QVERIFY(waitUntil([&] {
            return screen->sheet()->kras().first().toObject().value("kpis").toArray().first().toObject().value("target") == "15";
        }));
        QVERIFY(screen->isChanged());

        // A new KPI with a blank target.
        detach(screen->sheet()->editKpi(0, std::nullopt));
        dialog = waitForDialog("perfDialog");
        QVERIFY(dialog);
        child<QLineEdit>(dialog, "kpiName")->setText("Renewals");
        click(static_cast<WfFormDialog *>(dialog)->submitButton());
        QVERIFY(waitUntil([&] { return screen->sheet()->kpiCount() == 2; }));

        // Gives the event loop time to deal with what the added KPI set off before the save button
        // is pressed.
        QTest::qWait(20);
        click(screen->saveBar()->button());
        QVERIFY(m_backend->waitForRequests("POST", hrms("/kra/assign/"), 1));
        // From here on the test reads what was really sent. The first KPI must keep id 21 and
        // actual 65 next to its new target "15"; the second must carry explicit nulls for id and
        // actual, and "0" for its blank target.
        const QJsonObject body = m_backend->requests("POST", hrms("/kra/assign/")).first().json().toObject();
        QCOMPARE(body.value("employee").toInt(), 5);
        QCOMPARE(body.value("cycle").toInt(), 9);
        const QJsonObject kra = body.value("kras").toArray().first().toObject();
        QCOMPARE(kra.value("id").toInt(), 11);
        QCOMPARE(kra.value("source_template").toInt(), 3);
        const QJsonArray kpis = kra.value("kpis").toArray();
        QCOMPARE(kpis.size(), 2);
        QCOMPARE(kpis.at(0).toObject().value("id").toInt(), 21);
        QCOMPARE(kpis.at(0).toObject().value("target").toString(), QStringLiteral("15"));
        QCOMPARE(kpis.at(0).toObject().value("actual").toInt(), 65);
        QVERIFY(kpis.at(1).toObject().value("id").isNull());
        QVERIFY(kpis.at(1).toObject().value("actual").isNull());
        QCOMPARE(kpis.at(1).toObject().value("target").toString(), QStringLiteral("0"));
        // A successful save closes the editor. The current page is asked, not the old screen
        // pointer, which may no longer be valid by then.
        QVERIFY(waitUntil([&] { return !qobject_cast<EmployeeKraEditorScreen *>(m_fx->nav->currentPage()); }));
    }

    // Covers the two questions that protect work on the screen: one before a template replaces
    // KRAs already there, one before a changed draft is left.
    void templateOverKrasAsksReplaceAndLeavingAsks()
    {
        m_backend = perf_test::backend();
        // One address serves both answers. Without template=40 in the query it gives the assigned
        // scorecard, so the draft can appear only if the picked id was really sent.
        m_backend->onHandler("GET", hrms("/kra/assign/"), [](const RecordedRequest &r) {
            return FakeBackend::json(200, r.query.queryItemValue("template") == "40" ? templateDraft()
                                                                                      : assignedAnswer());
        });
        // The single empty object in kras is enough here: the card counts the entries, giving "1
        // KRA(s)", and the draft's content comes from the assign answer.
        m_backend->on("GET", hrms("/kra-templates/"),
                      FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 40}, {"target_name", "Sales"},
                                                                    {"total_weight", 70},
                                                                    {"kras", QJsonArray{QJsonObject{}}}}}));
        m_fx = perf_test::window();
        auto *screen = m_fx->push<EmployeeKraEditorScreen>(performance_routes::employeeKraEditor(), editorArgs());
        QVERIFY(screen);
        QVERIFY(waitUntil([&] { return screen->isLoaded() && !screen->isLoading(); }));

        // The same path is walked twice, first cancelled and then confirmed. Cancelling must leave
        // the screen ready for a second attempt.
        for (const bool confirm : {false, true}) {
            detach(screen->startFromTemplate());
            QDialog *pick = waitForDialog("kraTemplatePick");
            QVERIFY(pick);
            QVERIFY(showsText(pick, "Start from which template?"));
            QVERIFY(showsText(pick, "1 KRA(s)"));
            click(pick, "templateCard");
            QDialog *ask = waitForDialog("wfConfirmDialog");
            QVERIFY(ask);
            QVERIFY(showsText(ask, "Replace what is here?"));
            QVERIFY(showsText(ask, "Arjun Rao's current KRAs on this screen will be replaced by Sales. Nothing is saved until you press Save."));
            click(ask, confirm ? "wfConfirmButton" : "wfCancel");
            // When cancelled there is nothing to wait for, so the test allows 50 ms in which a
            // wrong request would show. The count must stay at 1, the load that opened the screen.
            QTest::qWait(50);
            if (!confirm) {
                QCOMPARE(m_backend->requests("GET", hrms("/kra/assign/")).size(), 1);
                QVERIFY(!screen->isChanged());
            }
        }
        QVERIFY(waitUntil([&] { return screen->source() == "template" && !screen->isLoading(); }));
        QCOMPARE(m_backend->requests("GET", hrms("/kra/assign/")).last().query.queryItemValue("template"),
                 QStringLiteral("40"));
        // Nobody typed anything, yet the draft counts as changed because it exists only on this
        // screen. The leave question below depends on that.
        QVERIFY(screen->isChanged());
        QCOMPARE(screen->blocker(), QStringLiteral("30% of the weight is still unallocated."));
        QVERIFY(waitForText(screen, "Draft prefilled from Sales."));

        // Leaving the changed draft asks first, in this screen's words.
        m_fx->nav->back();
        QDialog *leave = waitForDialog("leaveGuardDialog");
        QVERIFY(leave);
        QCOMPARE(child<QLabel>(leave, "leaveGuardTitle")->text(), QStringLiteral("Leave without saving?"));
        QCOMPARE(child<QLabel>(leave, "leaveGuardText")->text(),
                 QStringLiteral("This draft came from a template and has not been written to Arjun Rao yet."));
        click(leave, "leaveGuardKeep");
        // Time for a wrong departure to happen before the page is compared; "keep" must leave the
        // same screen instance in place.
        QTest::qWait(30);
        QCOMPARE(m_fx->nav->currentPage(), screen);
    }

    // A template list that fails is told under "Start from a template" with Retry, the button
    // off meanwhile; Retry brings the list, opens the pick and takes the line away.
    void failedTemplateListIsToldWithRetry()
    {
        m_backend = perf_test::backend();
        m_backend->on("GET", hrms("/kra/assign/"), FakeBackend::json(200, assignedAnswer()));
        // The answers are handed out in order: the first request fails, the Retry gets the list.
        // One more request than the two expected would show up in the final count.
        m_backend->onSequence(
            "GET", hrms("/kra-templates/"),
            {FakeBackend::json(500, QJsonObject{{"detail", "Templates are offline"}}),
             FakeBackend::json(200,
                               QJsonArray{QJsonObject{
                                   {"id", 40}, {"target_name", "Sales"}, {"total_weight", 100}}})});
        m_fx = perf_test::window();
        auto *screen = m_fx->push<EmployeeKraEditorScreen>(performance_routes::employeeKraEditor(),
                                                           editorArgs());
        QVERIFY(screen);
        QVERIFY(waitUntil([&] { return screen->isLoaded() && !screen->isLoading(); }));
        // The body draws anew on each change: the widgets on show.
        const auto shown = [screen](const QString &name) -> QWidget * {
            for (QWidget *w : screen->findChildren<QWidget *>(name))
                if (w->isVisibleTo(screen->window()))
                    return w;
            return nullptr;
        };
        QVERIFY(waitUntil([&] { return shown("startFromTemplate") != nullptr; }));
        click(shown("startFromTemplate"));
        QVERIFY(waitUntil([&] { return shown("templatesFailure") != nullptr; }));
        auto *line = qobject_cast<ErrorRetryBlock *>(shown("templatesFailure"));
        QVERIFY(line);
        QCOMPARE(line->message(),
                 QStringLiteral("Templates could not be loaded: Templates are offline"));
        QVERIFY(shown("startFromTemplate") && !shown("startFromTemplate")->isEnabled());

        click(line, QStringLiteral("errorRetryButton"));
        QDialog *pick = waitForDialog("kraTemplatePick");
        QVERIFY(pick);
        QVERIFY(showsText(pick, "Sales"));
        click(pick, "templatePickCancel");
        // Cancelling the pick is enough to show the recovery: the list did arrive, so the failure
        // line goes and the button works again, although no template was chosen.
        QVERIFY(waitUntil([&] {
            return !shown("templatesFailure") && shown("startFromTemplate") &&
                   shown("startFromTemplate")->isEnabled();
        }));
        QCOMPARE(m_backend->requests("GET", hrms("/kra-templates/")).size(), 2);
    }

    // Without a loaded scorecard there is nothing that could rightly be saved, so the save bar and
    // the editing buttons must be absent until a retry succeeds.
    void failedFirstLoadOffersRetryAndNoSave()
    {
        m_backend = perf_test::backend();
        m_backend->onSequence("GET", hrms("/kra/assign/"),
                              {FakeBackend::json(500, QJsonObject{{"detail", "Scorecards are offline"}}),
                               FakeBackend::json(200, assignedAnswer())});
        m_fx = perf_test::window();
        auto *screen = m_fx->push<EmployeeKraEditorScreen>(performance_routes::employeeKraEditor(), editorArgs());
        QVERIFY(screen);
        // Waits for the failed phase and not for isLoaded(), which this first answer does not
        // bring about. The message shown is the server's detail text as it stands.
        QVERIFY(waitUntil([&] { return screen->state()->phase() == LoadedStateView::Phase::Failed; }));
        QCOMPARE(screen->state()->message(), QStringLiteral("Scorecards are offline"));
        QVERIFY(!screen->saveBar()->isVisibleTo(screen));
        QVERIFY(!visible(screen, "addKra"));
        QVERIFY(!visible(screen, "startFromTemplate"));
        // Stands in for a press on Retry. The sequence now gives its second answer, and the sheet
        // must hold the fixture's one KRA.
        emit screen->state()->retryRequested();
        QVERIFY(waitUntil([&] { return screen->isLoaded() && !screen->isLoading(); }));
        QVERIFY(screen->saveBar()->isVisibleTo(screen));
        QCOMPARE(screen->sheet()->kras().size(), 1);
    }

    // The values stay readable, target and reported figure alike, while each way to change them is
    // gone.
    void readOnlyShowsEverythingAndOffersNoChange()
    {
        m_backend = perf_test::backend();
        m_backend->on("GET", hrms("/kra/assign/"), FakeBackend::json(200, assignedAnswer(false)));
        m_fx = perf_test::window();
        auto *screen = m_fx->push<EmployeeKraEditorScreen>(performance_routes::employeeKraEditor(), editorArgs());
        QVERIFY(screen);
        QVERIFY(waitUntil([&] { return screen->isLoaded() && !screen->isLoading(); }));
        QTest::qWait(20);
        QVERIFY(!screen->isEditable());
        QVERIFY(waitForText(screen, "Read-only: the cycle is closed, or you may not assign to this employee."));
        QVERIFY(showsText(screen, "Target 12"));
        QVERIFY(showsText(screen, "Reported 65"));
        // Names one control after another that adds, edits, removes or prefills. A missing and a
        // hidden widget both pass; the message argument tells which one was found on show.
        for (const char *name : {"addKra", "editKra", "removeKra", "editKpi", "removeKpi", "addKpi",
                                 "startFromTemplate", "removeKras"})
            QVERIFY2(!visible(screen, name), name);
        QVERIFY(!screen->saveBar()->isVisibleTo(screen));
    }

    void removalAsksAndTheAssignListReloads()
    {
        AssignKraScreen *list = nullptr;
        EmployeeKraEditorScreen *editor = openAssigned(&list);
        QVERIFY(editor);
        // Registered after openAssigned, because that helper creates a new backend and would throw
        // away an answer set earlier.
        m_backend->on("DELETE", hrms("/kra/assign/"), FakeBackend::empty(204));
        QVERIFY(visible(editor, "removeKras"));
        detach(editor->unassign());
        QDialog *ask = waitForDialog("wfConfirmDialog");
        QVERIFY(ask);
        QVERIFY(showsText(ask, "Arjun Rao will have no KRAs for FY 2026 H1 — all 1 of them and their 1 KPI go."));
        click(ask, "wfConfirmButton");
        QVERIFY(m_backend->waitForRequests("DELETE", hrms("/kra/assign/"), 1));
        const RecordedRequest del = m_backend->requests("DELETE", hrms("/kra/assign/")).first();
        QCOMPARE(del.query.queryItemValue("employee"), QStringLiteral("5"));
        QCOMPARE(del.query.queryItemValue("cycle"), QStringLiteral("9"));
        // The first status request came from opening the list, so the second proves the reload
        // after the removal. The list must also be the current page again, which means the editor
        // closed itself.
        QVERIFY(m_backend->waitForRequests("GET", hrms("/kra/assign/status/"), 2));
        QCOMPARE(m_fx->nav->currentPage(), list);
    }

    // A second removal while the first runs sends nothing; a time-out is told as not
    // confirmed, never as a failure, and the editor stays.
    void removalRunsOnceAndATimeOutIsNotConfirmed()
    {
        EmployeeKraEditorScreen *editor = openAssigned();
        QVERIFY(editor);
        m_backend->on("DELETE", hrms("/kra/assign/"), FakeBackend::empty(204));
        // The request arrives but gets no answer, which keeps the first removal running for the
        // second press and later lets it reach the idle limit.
        m_backend->hold("DELETE", hrms("/kra/assign/"));
        // Shortened only after the editor has loaded, so the requests that open it still run under
        // the usual limit.
        net::setIdleLimit(std::chrono::milliseconds(300));
        // A failing QVERIFY returns from the function at once. The guard puts the limit back on
        // that path too, otherwise the 300 ms would stay in force for later tests.
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        // Both rounds get as far as confirming the question. In the second the wait is already met
        // by the first request, so what proves the point is the total of 1 checked at the end.
        for (int press = 0; press < 2; ++press) {
            detach(editor->unassign());
            click(waitForDialog("wfConfirmDialog"), "wfConfirmButton");
            QVERIFY(m_backend->waitForHeld("DELETE", hrms("/kra/assign/"), 1));
        }
        QVERIFY(m_fx->waitForSnack("No answer from the server in time: the KRAs may or may not "
                                   "have been saved."));
        m_backend->releaseAll();
        QCOMPARE(m_backend->requests("DELETE", hrms("/kra/assign/")).size(), 1);
        QCOMPARE(m_fx->nav->currentPage(), editor);
    }

    void removingReportedWorkAsks()
    {
        m_backend = perf_test::backend();
        m_backend->on("GET", hrms("/kra/assign/"), FakeBackend::json(200, assignedAnswer()));
        m_fx = perf_test::window();
        auto *screen = m_fx->push<EmployeeKraEditorScreen>(performance_routes::employeeKraEditor(), editorArgs());
        QVERIFY(screen);
        QVERIFY(waitUntil([&] { return screen->isLoaded() && !screen->isLoading(); }));

        // A reported KPI asks; cancelling keeps it.
        detach(screen->sheet()->removeKpi(0, 0));
        QDialog *ask = waitForDialog("wfConfirmDialog");
        QVERIFY(ask);
        QVERIFY(showsText(ask, "Mandates already has 65 reported against it."));
        click(ask, "wfCancel");
        QTest::qWait(30);
        QCOMPARE(screen->sheet()->kpiCount(), 1);
        QVERIFY(!screen->isChanged());

        // Confirmed, the KRA is left without KPIs and that blocks the save.
        detach(screen->sheet()->removeKpi(0, 0));
        ask = waitForDialog("wfConfirmDialog");
        QVERIFY(ask);
        click(ask, "wfConfirmButton");
        QVERIFY(waitUntil([&] { return screen->sheet()->kpiCount() == 0; }));
        // The weight is still 100 here, so the missing KPI is the only thing left to block the
        // save.
        QCOMPARE(screen->blocker(), QStringLiteral("1 KRA has no KPI to be measured by."));

        // Removing a KRA asks too.
        detach(screen->sheet()->removeKra(0));
        ask = waitForDialog("wfConfirmDialog");
        QVERIFY(ask);
        QVERIFY(showsText(ask, "Remove this KRA?"));
        QVERIFY(showsText(ask, "Revenue and its 0 KPIs come off this scorecard, and its 100% goes back"));
        click(ask, "wfConfirmButton");
        QVERIFY(waitUntil([&] { return screen->sheet()->kras().isEmpty(); }));
        QCOMPARE(screen->blocker(), QStringLiteral("Add at least one KRA."));
    }

    // A link without a usable employee or cycle opens nothing, says what it lacks and where
    // the editor is opened from, and sends nothing.
    void linkWithoutEmployeeOrCycleSaysSo_data()
    {
        QTest::addColumn<QVariantMap>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("none") << QVariantMap{}
                              << "No scorecard to open: the link names no employee and no cycle. Open it from Assign KRA.";
        QTest::newRow("no cycle") << QVariantMap{{performance_routes::argEmployeeId, 5}}
                                  << "No scorecard to open: the link names no cycle. Open it from Assign KRA.";
        QTest::newRow("employee zero") << QVariantMap{{performance_routes::argEmployeeId, 0},
                                                      {performance_routes::argCycleId, 9}}
                                       << "No scorecard to open: the link names no employee. Open it from Assign KRA.";
        QTest::newRow("text ids") << QVariantMap{{performance_routes::argEmployeeId, "abc"},
                                                 {performance_routes::argCycleId, "x"}}
                                  << "No scorecard to open: the link names no employee and no cycle. Open it from Assign KRA.";
    }

    void linkWithoutEmployeeOrCycleSaysSo()
    {
        QFETCH(QVariantMap, args);
        QFETCH(QString, message);
        m_backend = perf_test::backend();
        m_fx = perf_test::window();
        // Remembered before the push, so the test can tell that the refused route left the user on
        // the very same page.
        QWidget *home = m_fx->nav->currentPage();
        m_fx->pushRoute(performance_routes::employeeKraEditor(), args);
        QVERIFY(m_fx->waitForSnack(message));
        QCOMPARE(m_fx->nav->currentPage(), home);
        QVERIFY(m_backend->requests("GET", hrms("/kra/assign/")).isEmpty());
    }

private:
    // The editor of an employee who holds KRAs, opened from the assign list.
    EmployeeKraEditorScreen *openAssigned(AssignKraScreen **listOut = nullptr)
    {
        m_backend = perf_test::backend();
        m_backend->on("GET", hrms("/performance-cycles/"),
                      FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 9}, {"name", "FY 2026 H1"}, {"status", "ACTIVE"},
                                                                    {"start_date", perf_test::day(-10)},
                                                                    {"end_date", perf_test::day(60)}}}));
        m_backend->on("GET", hrms("/departments/"), FakeBackend::json(200, QJsonArray{}));
        // The name is padded with blanks on purpose of the check: the removal question is expected
        // to start with "Arjun Rao will have", without them.
        m_backend->on("GET", hrms("/kra/assign/status/"),
                      FakeBackend::json(200, QJsonObject{{"rows", QJsonArray{QJsonObject{{"employee", 5}, {"full_name", " Arjun Rao "},
                                                                                         {"assigned", true}}}},
                                                         {"assigned_count", 1}}));
        m_backend->on("GET", hrms("/kra/assign/"), FakeBackend::json(200, assignedAnswer()));
        m_fx = perf_test::window();
        auto *list = m_fx->push<AssignKraScreen>(performance_routes::assignKra());
        if (!list || !m_backend->waitForRequests("GET", hrms("/kra/assign/status/"), 1) ||
            !waitUntil([&] { return !list->isLoading(); }))
            return nullptr;
        if (listOut)
            *listOut = list;
        detach(list->openEditor(list->rows().first().toObject()));
        EmployeeKraEditorScreen *editor = nullptr;
        // editor is set anew on each poll. It stays null while the list is still the current page,
        // and the wait ends only once the editor has its data.
        if (!waitUntil([&] {
                editor = qobject_cast<EmployeeKraEditorScreen *>(m_fx->nav->currentPage());
                return editor && editor->isLoaded() && !editor->isLoading();
            }))
            return nullptr;
        return editor;
    }

    // Declared before the window, so that destruction in reverse order also takes the window down
    // first.
    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<WindowFixture> m_fx;
};

NORVANE_TEST(TstEmployeeKraEditor)
#include "tst_employee_kra_editor.moc"
