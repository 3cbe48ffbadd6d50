/*
 * Tests the payroll run at two levels: the payroll_run functions on plain payslip lists with dates
 * passed in, then the real screen in a test window against a fake backend. A screen test stores
 * the user's grants, registers answers, opens the screen, acts on it and waits for a finished
 * signal, then compares recorded requests, visible texts and the state's phase. Grants and the
 * first answers have to be in place before opening, because the screen loads at once. The clock
 * stands at 15 March 2025, so March is running, February is closed and April hasn't started.
 */
#include "support/fake_backend.h"
#include "support/fake_file_saver.h"
#include "support/fake_platform.h"
#include "support/fake_secure_store.h"
#include "support/loaded_state_phases.h"
#include "support/norvane_test.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"
#include "support/xlsx_reader.h"

#include "core/session/token_storage.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/smart_search_field.h"
#include "features/hrms_client/models/payroll_common.h"
#include "features/leave/leave_routes.h"
#include "features/payroll/models/payroll_run_rules.h"
#include "features/payroll/payroll_routes.h"
#include "features/payroll/screens/payroll_run_screen.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <utility>

using namespace norvane::test;

namespace {

// These constants both register answers and look up recorded requests. A check that nothing was
// sent compares a count with 0 and would also pass for a misspelt path, so use the same names on
// both sides.
const QString kRunSlips = QStringLiteral("/api/hrms/payslips/");
const QString kRunPreview = QStringLiteral("/api/hrms/payroll/preview/");
const QString kRunGenerate = QStringLiteral("/api/hrms/payroll/generate/");
const QString kRunFinalize = QStringLiteral("/api/hrms/payslips/bulk-finalize/");

// Puts the grants where the session's storage keys point, as one line of JSON text such as
// ["hrms_payroll_edit"]; an empty list becomes []. Superuser is set to false so that the listed
// codes decide what the screen offers. Call it before opening the screen; a second call replaces
// the first list.
void runGrant(const QStringList &codes)
{
    auto &values = fakeSecureStore().values;
    values[TokenStorage::kIsSuperuser] = "false";
    values[TokenStorage::kPermissions] = QString::fromUtf8(
        QJsonDocument(QJsonArray::fromStringList(codes)).toJson(QJsonDocument::Compact));
}

QJsonObject runSlip(int id, const QString &name, const QJsonValue &status, const QString &org = {})
{
    QJsonObject o{{"id", id},
                  {"full_name", name},
                  {"username", name.toLower() + "@x.in"},
                  {"employee_code", QStringLiteral("E%1").arg(id)},
                  {"designation_name", "Relationship Manager"},
                  {"net_pay", 1000},
                  {"organisation_name", org}};
    if (!status.isUndefined())
        o.insert("status", status);
    return o;
}

// Three drafts (one without a status) and a finalised slip.
QJsonArray runMarch()
{
    // Many numbers below come from these four slips: three can be released (11, 12, 14), two say
    // DRAFT outright (11, 12), one is released (13) and two have no organisation (13, 14). A
    // change here moves them all.
    return QJsonArray{runSlip(11, "Asha Menon", "DRAFT", "Brevanta Capital"),
                      runSlip(12, "Bina Rao", "DRAFT", "Quellmar Consultancy"),
                      runSlip(13, "Chitra Iyer", "FINALIZED"),
                      runSlip(14, "Dev Patel", QJsonValue::Undefined)};
}

QJsonObject lastBody(const FakeBackend &backend, const QString &path)
{
    // Call this after a request has gone out, for instance once the finished signal has come:
    // last() must not be used on an empty list.
    return backend.requests("POST", path).last().json().toObject();
}

} // namespace

// Month rules, drafts, filters and the texts of the payroll run.
class TstPayrollRunRules : public QObject
{
    Q_OBJECT

private slots:
    // The rows sit on both edges of the rules. A month has started from its first day on, and it
    // is closed from the day after its last day, so on 31 March the month of March is still open.
    // The year is 2025 in each row.
    void monthRules_data()
    {
        QTest::addColumn<int>("month");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<bool>("started");
        QTest::addColumn<bool>("closed");
        QTest::newRow("last day of the month") << 3 << QDate(2025, 3, 31) << true << false;
        QTest::newRow("first day of the month") << 3 << QDate(2025, 3, 1) << true << false;
        QTest::newRow("day after the month") << 3 << QDate(2025, 4, 1) << true << true;
        QTest::newRow("next month") << 4 << QDate(2025, 3, 31) << false << false;
    }
    void monthRules()
    {
        QFETCH(int, month);
        QFETCH(QDate, today);
        QFETCH(bool, started);
        QFETCH(bool, closed);
        QCOMPARE(payroll_run::monthStarted(month, 2025, today), started);
        QCOMPARE(payroll_run::monthClosed(month, 2025, today), closed);
    }

    void stepping()
    {
        const QDate today(2025, 6, 10);
        // The choice runs from two years before today's year to two years after it, 2023 to 2027
        // here.
        QCOMPARE(payroll_run::yearOptions(today), (QList<int>{2023, 2024, 2025, 2026, 2027}));
        // Stepping crosses the turn of the year and gives the first day of the target month: one
        // back from January 2025 is 1 December 2024.
        QCOMPARE(payroll_run::stepTarget(1, 2025, -1, today), std::optional<QDate>({2024, 12, 1}));
        QCOMPARE(payroll_run::stepTarget(12, 2025, 1, today), std::optional<QDate>({2026, 1, 1}));
        // December 2022 and January 2028 lie outside the offered years, so there is no target. One
        // back from February 2023 is January 2023, which is still inside.
        QVERIFY(!payroll_run::stepTarget(1, 2023, -1, today));
        QVERIFY(payroll_run::stepTarget(2, 2023, -1, today));
        QVERIFY(!payroll_run::stepTarget(12, 2027, 1, today));
    }

    void filtersAndOptions()
    {
        QList<QJsonObject> rows = payroll_run::objects(runMarch());
        // Dev gets an organisation name of two spaces, which must be treated like Chitra's empty
        // one.
        rows[3].insert("organisation_name", "  ");
        const auto names = [](const QList<QJsonObject> &list) {
            QStringList out;
            for (const QJsonObject &r : list)
                out << r.value("full_name").toString();
            return out;
        };
        // The search text is trimmed and compared without regard to case.
        QCOMPARE(names(payroll_run::shown(rows, " MENON ", std::nullopt)),
                 QStringList{"Asha Menon"});
        QCOMPARE(names(payroll_run::shown(rows, "e12", std::nullopt)), QStringList{"Bina Rao"});
        QCOMPARE(payroll_run::shown(rows, "relationship manager", std::nullopt).size(), 4);
        // The search text is matched as one piece, not word by word, so the same two words in the
        // other order find nobody.
        QVERIFY(payroll_run::shown(rows, "manager relationship", std::nullopt).isEmpty());
        // The organisation filter has three cases: nullopt filters nothing, an empty text picks
        // the slips without an organisation, and a name picks that organisation. Swapping nullopt
        // and the empty text would hide half of these rows.
        QCOMPARE(names(payroll_run::shown(rows, "", QString())),
                 (QStringList{"Chitra Iyer", "Dev Patel"}));
        // Names from the list and from the slips are merged without repeats. The empty entry comes
        // last and stands for slips without an organisation.
        QCOMPARE(payroll_run::orgOptions({"zeta", "Brevanta Capital", "zeta"}, rows),
                 (QStringList{"Brevanta Capital", "Quellmar Consultancy", "zeta", ""}));
        QCOMPARE(payroll_run::orgOptions({}, {rows.at(2)}), QStringList{""});

        // Asha's slip is now in the list twice, yet five rows must still give four suggestions.
        rows << rows.at(0);
        const QList<SearchSuggestion> all = payroll_run::suggestions(rows, std::nullopt);
        QCOMPARE(all.size(), 4);
        QCOMPARE(all.at(0).subtitle, QStringLiteral("E11 · Relationship Manager"));
        QCOMPARE(all.at(0).keywords, QStringLiteral("E11 asha menon@x.in"));
        // The suggestions follow the organisation filter, so the search field doesn't offer people
        // who are filtered out.
        const QList<SearchSuggestion> one =
            payroll_run::suggestions(rows, QStringLiteral("Quellmar Consultancy"));
        QCOMPARE(one.size(), 1);
        QCOMPARE(one.at(0).label, QStringLiteral("Bina Rao"));
    }

    void draftsAndSelection()
    {
        const QList<QJsonObject> slips = payroll_run::objects(runMarch());
        // Two ways of counting drafts meet here. draftIds takes a missing status as a draft and so
        // includes 14, while strictDraftCount wants the exact word and gives 2. Releasing goes by
        // the first count, recomputing by the second.
        QCOMPARE(payroll_run::draftIds(slips), (QList<qint64>{11, 12, 14}));
        QCOMPARE(payroll_run::strictDraftCount(slips), 2);
        QCOMPARE(payroll_run::releasedCount(slips), 1);
        // Released slip 13 and unknown id 99 are dropped, and the rest keep the order in which
        // they were ticked.
        QCOMPARE(payroll_run::prunedSelection({14, 13, 99, 11}, slips), (QList<qint64>{14, 11}));
    }

    void texts()
    {
        // Missing lists count as empty, so an empty answer still gives a full sentence.
        QCOMPARE(payroll_run::generatedText({}),
                 QStringLiteral("Generated 0 payslip(s), skipped 0"));
        // The numbers are the lengths of the lists, not their contents: two ids created, one
        // skipped.
        QCOMPARE(
            payroll_run::generatedText({{"created", QJsonArray{1, 2}}, {"skipped", QJsonArray{3}}}),
            QStringLiteral("Generated 2 payslip(s), skipped 1"));
        const QJsonArray five{1, 2, 3, 4, 5};
        QCOMPARE(payroll_run::recomputedText({{"regenerated", five}}),
                 QStringLiteral("Recomputed 5 draft payslip(s)"));
        // The wording changes once the recompute has also created payslips.
        QCOMPARE(
            payroll_run::recomputedText({{"regenerated", five}, {"created", QJsonArray{1, 2}}}),
            QStringLiteral("Recomputed 5 draft(s), generated 2 new payslip(s)"));
        QCOMPARE(payroll_run::finalizedText({{"finalized_count", 2}, {"skipped_count", 0}}),
                 QStringLiteral("Finalized 2 payslip(s)"));
        // Counts are read leniently: the text 1 is taken as 1, and 1.7 is cut to 1. A skipped
        // count of 0 drops that part of the sentence, as in the check above.
        QCOMPARE(payroll_run::finalizedText({{"finalized_count", "1"}, {"skipped_count", 1.7}}),
                 QStringLiteral("Finalized 1 payslip(s), skipped 1"));
        QCOMPARE(payroll_run::finalizeQuestion(7, false, 3, 2025),
                 QStringLiteral("Finalize all 7 draft payslip(s) for March 2025? Employees will be "
                                "able to see them and the figures can no longer be edited."));
        QCOMPARE(payroll_run::shortDate(QJsonValue("2025-03-14")), QStringLiteral("14 Mar"));
        // A date that can't be read is shown as it came, while null gives an empty text.
        QCOMPARE(payroll_run::shortDate(QJsonValue("soon")), QStringLiteral("soon"));
        QCOMPARE(payroll_run::shortDate(QJsonValue()), QString());
    }
};
NORVANE_TEST(TstPayrollRunRules)

// The payroll run screen against the fake backend, on 15 March 2025.
class TstPayrollRunScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    // Declared after m_backend and therefore destroyed before it, which is the same order
    // cleanup() uses.
    std::unique_ptr<WindowFixture> m_fx;

    // Gives the same payslips for whatever month is asked. Tests whose answer depends on the
    // month, or whose first load must fail, don't go through here.
    PayrollRunScreen *open(const QJsonArray &slips = runMarch())
    {
        m_backend->on("GET", kRunSlips, FakeBackend::json(200, slips));
        return openScreen();
    }

    // Opens the screen in a new window and returns null when the window or the grants don't come,
    // so callers check the pointer first. The blank routes stand in for the pages this screen
    // leads to. It registers no payslip answer of its own.
    PayrollRunScreen *openScreen()
    {
        m_fx = std::make_unique<WindowFixture>();
        if (!m_fx->open({1300, 900}, [](Navigator &n) { registerPayrollRunRoutes(n); }))
            return nullptr;
        m_fx->addBlankRoute(leave_routes::lopAdjust());
        m_fx->addBlankRoute(payroll_routes::payslipDetail());
        m_fx->addBlankRoute(payroll_routes::salaryCalculation());
        auto *screen = m_fx->push<PayrollRunScreen>(payroll_routes::payrollRun());
        // Which buttons exist depends on the grants. Without this wait, a check that a button is
        // missing could pass just because the grants weren't in yet.
        if (screen && !QTest::qWaitFor([screen] { return screen->grantsKnown(); }))
            return nullptr;
        return screen;
    }

    // Answers the confirmation that is about to open; its message when it opened.
    QString answerConfirm(bool yes)
    {
        // Call this right after the action that asks. If no dialog comes, the returned text makes
        // the caller's comparison fail, so the test stops there instead of using a null dialog.
        QDialog *ask = waitForDialog(QStringLiteral("wfConfirmDialog"));
        if (!ask)
            return QStringLiteral("(no dialog)");
        // Title and message are read before the click, since the click closes the dialog. They
        // come back joined by a bar, so one comparison covers both.
        const QString text =
            child<QWidget>(ask, QStringLiteral("wfDialogTitle"))->property("text").toString() +
            u'|' +
            child<QWidget>(ask, QStringLiteral("wfConfirmMessage"))->property("text").toString();
        click(ask, yes ? QStringLiteral("wfConfirmButton") : QStringLiteral("wfCancel"));
        return text;
    }

    QWidget *card(PayrollRunScreen *screen, qint64 id)
    {
        // The search also finds hidden cards, which is why callers that care about what the user
        // sees check isVisible() as well.
        for (QWidget *w : screen->findChildren<QWidget *>(QStringLiteral("payslipCard")))
            if (w->property("payslipId").toLongLong() == id)
                return w;
        return nullptr;
    }

private slots:
    void init()
    {
        // The clock belongs to the class and not to one screen, so it has to be set before a
        // screen opens and reset in cleanup().
        PayrollRunScreen::setClock([] { return QDate(2025, 3, 15); });
        m_backend = signedInBackend();
        // The saver's list is shared between tests, and the export test expects exactly one entry.
        fakeFileSaver().saves.clear();
    }
    void cleanup()
    {
        // The window goes first, so no screen is left that could still call the backend when that
        // is destroyed.
        m_fx.reset();
        m_backend.reset();
        PayrollRunScreen::setClock({});
    }

    void runAsksOnlyWhileTheMonthIsOpen()
    {
        runGrant({"hrms_payroll_edit"});
        // Two created and one skipped give the numbers in the snack further down.
        m_backend->on("POST", kRunGenerate,
                      FakeBackend::json(200, QJsonObject{{"created", QJsonArray{1, 2}},
                                                         {"skipped", QJsonArray{3}}}));
        auto *screen = open();
        QVERIFY(screen);
        QCOMPARE(m_backend->requests("GET", kRunSlips).first().query.toString(),
                 QStringLiteral("month=3&year=2025"));
        QVERIFY(showsText(screen, QStringLiteral("MONTH STILL RUNNING")));
        // The spy is used for two runs. wait() returns on a signal that arrives while it waits, so
        // it stands right after the step that starts each run.
        QSignalSpy ran(screen, &PayrollRunScreen::runFinished);
        click(screen, QStringLiteral("runPayroll"));
        QVERIFY(answerConfirm(true).startsWith(QStringLiteral("March 2025 isn't over yet|")));
        QVERIFY(ran.wait());
        // The extra key goes along because the user agreed to run an unfinished month.
        QCOMPARE(lastBody(*m_backend, kRunGenerate),
                 (QJsonObject{{"month", 3}, {"year", 2025}, {"allow_incomplete_month", true}}));
        QVERIFY(m_fx->waitForSnack(QStringLiteral("Generated 2 payslip(s), skipped 1")));
        // One load came from opening the screen, the second from the finished run.
        QCOMPARE(m_backend->requests("GET", kRunSlips).size(), 2);

        // Declining sends nothing.
        click(screen, QStringLiteral("runPayroll"));
        QVERIFY(answerConfirm(false).contains(QStringLiteral("Generate provisional drafts")));
        QTRY_VERIFY(!openDialog(QStringLiteral("wfConfirmDialog")));
        // Still the one request from the confirmed run.
        QCOMPARE(m_backend->requests("POST", kRunGenerate).size(), 1);

        // A closed month runs at once, without the key.
        QSignalSpy loaded(screen, &PayrollRunScreen::loadFinished);
        click(screen, QStringLiteral("prevMonth"));
        QVERIFY(loaded.wait());
        // The pill marks a month that is running or hasn't started, so February, which is closed,
        // has none.
        QVERIFY(!findChildWidget(screen, QStringLiteral("monthPill")));
        click(screen, QStringLiteral("runPayroll"));
        QVERIFY(ran.wait());
        QVERIFY(!openDialog(QStringLiteral("wfConfirmDialog")));
        // Comparing the whole object also proves that allow_incomplete_month is absent, not merely
        // false.
        QCOMPARE(lastBody(*m_backend, kRunGenerate), (QJsonObject{{"month", 2}, {"year", 2025}}));
    }

    void nextMonthIsRefusedWithoutARequest()
    {
        runGrant({"hrms_payroll_edit"});
        auto *screen = open();
        QVERIFY(screen);
        click(screen, QStringLiteral("nextMonth"));
        // The month changes with the click itself, before an answer for April is in.
        QCOMPARE(screen->month(), 4);
        QTRY_VERIFY(showsText(screen, QStringLiteral("NOT STARTED")));
        click(screen, QStringLiteral("runPayroll"));
        QVERIFY(m_fx->waitForSnack(
            QStringLiteral("April 2025 hasn't started yet — there's no attendance to run.")));
        QVERIFY(!openDialog(QStringLiteral("wfConfirmDialog")));
        // Two sides of the same claim: no request is waiting for an answer, and none has been
        // recorded.
        QCOMPARE(m_backend->pendingReplies("POST", kRunGenerate), 0);
        QCOMPARE(m_backend->requests("POST", kRunGenerate).size(), 0);
    }

    void releasesTheTickedDrafts()
    {
        // Approving and running are separate grants: with this one alone the release controls are
        // there and the run button is not.
        runGrant({"hrms_payroll_approve"});
        m_backend->on(
            "POST", kRunFinalize,
            FakeBackend::json(200, QJsonObject{{"finalized_count", 2}, {"skipped_count", 0}}));
        auto *screen = open();
        QVERIFY(screen);
        QVERIFY(!findChildWidget(screen, QStringLiteral("runPayroll")));
        // Back in select mode drops the selection and keeps the page.
        screen->enterSelectMode(12);
        // The first step back is used up by select mode, so the route stays the same. A second one
        // would have no mode left to close.
        QVERIFY(m_fx->nav->back());
        QVERIFY(!screen->selectMode());
        QCOMPARE(m_fx->nav->currentRoute(), payroll_routes::payrollRun());
        screen->enterSelectMode(11);
        QWidget *check = nullptr;
        // QTRY_VERIFY repeats the whole expression, so the box is looked up anew on each try, and
        // check points to the one that was finally visible.
        QTRY_VERIFY((check = findChildWidget(card(screen, 12), QStringLiteral("slipCheck"))) &&
                    check->isVisible());
        click(check);
        QTRY_COMPARE(screen->selectedIds(), (QList<qint64>{11, 12}));
        QVERIFY(showsText(screen, QStringLiteral("2 selected")));
        // A released slip shows a lock and cannot be ticked.
        QVERIFY(findChildWidget(card(screen, 13), QStringLiteral("slipLock")));
        // This calls the method directly, past the card, so the refusal has to sit in
        // toggleSelect() and not just in the missing tick box.
        screen->toggleSelect(13);
        QCOMPARE(screen->selectedIds().size(), 2);

        QSignalSpy released(screen, &PayrollRunScreen::releaseFinished);
        click(screen, QStringLiteral("releaseButton"));
        QCOMPARE(answerConfirm(true),
                 QStringLiteral("Finalize payslips|Finalize 2 selected payslip(s)? Employees will "
                                "be able to see them and the figures can no longer be edited."));
        QVERIFY(released.wait());
        // A release of ticked slips sends their ids alone. Releasing the whole month sends month
        // and year instead, without ids.
        QCOMPARE(lastBody(*m_backend, kRunFinalize), (QJsonObject{{"ids", QJsonArray{11, 12}}}));
        QVERIFY(m_fx->waitForSnack(QStringLiteral("Finalized 2 payslip(s)")));
        // A successful release ends select mode, so the released ids can't be sent a second time.
        QVERIFY(!screen->selectMode());
        QVERIFY(screen->selectedIds().isEmpty());
    }

    void releaseAllAsksThenSendsTheMonth()
    {
        runGrant({"hrms_payroll_approve"});
        m_backend->on(
            "POST", kRunFinalize,
            FakeBackend::json(200, QJsonObject{{"finalized_count", 2}, {"skipped_count", 1}}));
        auto *screen = open();
        QVERIFY(screen);
        auto *all = screen->findChild<QAction *>(QStringLiteral("releaseAll"));
        QVERIFY(all);
        // Three, because the slip without a status counts as a draft here too.
        QCOMPARE(all->text(), QStringLiteral("Release all drafts (3)"));
        all->trigger();
        QVERIFY(answerConfirm(false).contains(
            QStringLiteral("Finalize all 3 draft payslip(s) for March 2025?")));
        QTRY_VERIFY(!openDialog(QStringLiteral("wfConfirmDialog")));
        QCOMPARE(m_backend->pendingReplies("POST", kRunFinalize), 0);

        QSignalSpy released(screen, &PayrollRunScreen::releaseFinished);
        // The action is looked up by name again, so the test doesn't depend on the earlier pointer
        // outliving a rebuild of the menu.
        screen->findChild<QAction *>(QStringLiteral("releaseAll"))->trigger();
        answerConfirm(true);
        QVERIFY(released.wait());
        // A count of one after two attempts shows that the declined one sent nothing.
        QCOMPARE(m_backend->requests("POST", kRunFinalize).size(), 1);
        QCOMPARE(lastBody(*m_backend, kRunFinalize), (QJsonObject{{"month", 3}, {"year", 2025}}));
        QVERIFY(m_fx->waitForSnack(QStringLiteral("Finalized 2 payslip(s), skipped 1")));
    }

    void lateAnswerForAnotherMonthIsNeverShown()
    {
        runGrant({});
        // The answer depends on the month asked for, so the texts on screen tell which request
        // they came from.
        m_backend->onHandler("GET", kRunSlips, [](const RecordedRequest &r) {
            if (r.query.queryItemValue("month") == "3")
                return FakeBackend::json(200, runMarch());
            return FakeBackend::json(200, QJsonArray{runSlip(21, "February Only", "DRAFT")});
        });
        m_backend->onHandler("GET", kRunPreview, [](const RecordedRequest &r) {
            const QString who =
                r.query.queryItemValue("month") == "3" ? "March Person" : "February Person";
            return FakeBackend::json(
                200, QJsonObject{{"employees", QJsonArray{QJsonObject{{"full_name", who}}}}});
        });
        const auto march = [](const RecordedRequest &r) {
            return r.query.queryItemValue("month") == "3";
        };
        // The holds must be in place before the window opens, since opening sends March's request
        // straight away. The window is built by hand because open() would register one fixed
        // answer for both months.
        m_backend->hold("GET", kRunSlips, march);
        m_backend->hold("GET", kRunPreview, march);
        m_fx = std::make_unique<WindowFixture>();
        QVERIFY(m_fx->open({1300, 900}, [](Navigator &n) { registerPayrollRunRoutes(n); }));
        m_fx->pushRoute(payroll_routes::payrollRun());
        QVERIFY(m_backend->waitForHeld("GET", kRunSlips, 1));
        auto *screen = qobject_cast<PayrollRunScreen *>(m_fx->nav->currentPage());
        QVERIFY(screen);
        // Switching to the employees view starts March's preview, so now one request of each kind
        // is held.
        screen->showEmployees(true);
        QVERIFY(m_backend->waitForHeld("GET", kRunPreview, 1));

        QSignalSpy loaded(screen, &PayrollRunScreen::loadFinished);
        screen->stepMonth(-1);
        // March's answer is held, so the load that finishes here is February's.
        QVERIFY(loaded.wait());
        // Only March's two answers are still out.
        QTRY_COMPARE(m_backend->pendingReplies("GET", kRunSlips), 1);
        QTRY_COMPARE(m_backend->pendingReplies("GET", kRunPreview), 1);
        // The counts are taken before the release. Waiting for one more reply of each kind makes
        // sure that March's answers have really arrived before the checks; otherwise these could
        // pass too early.
        const int slipReplies = m_backend->replyCount("GET", kRunSlips);
        const int previewReplies = m_backend->replyCount("GET", kRunPreview);
        m_backend->release("GET", kRunSlips);
        m_backend->release("GET", kRunPreview);
        QVERIFY(m_backend->waitForReplies("GET", kRunSlips, slipReplies + 1));
        QVERIFY(m_backend->waitForReplies("GET", kRunPreview, previewReplies + 1));
        // Month, payslips and preview must all still be February's after the late answers.
        QCOMPARE(screen->month(), 2);
        QCOMPARE(screen->payslips().size(), 1);
        QCOMPARE(screen->payslips().first().value("id").toInt(), 21);
        QCOMPARE(screen->previewEmployees().size(), 1);
        QCOMPARE(screen->previewEmployees().first().value("full_name").toString(),
                 QStringLiteral("February Person"));
        QTRY_VERIFY(showsText(screen, QStringLiteral("February Person")));
        QVERIFY(!showsText(screen, QStringLiteral("March Person")));
    }

    // A first load, or a load of another month, that fails or answers in the wrong shape never
    // shows earlier payslips nor keeps a selection of them.
    void failedLoadNeverShowsEarlierPayslips_data()
    {
        // Two kinds of failure: an error status, and a good status whose body is an object with
        // the rows inside. The second must not be unpacked, or four slips would appear.
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonValue>("answer");
        QTest::newRow("server error")
            << 500 << QJsonValue(QJsonObject{{"detail", "Payroll offline"}});
        QTest::newRow("an object, not a list")
            << 200 << QJsonValue(QJsonObject{{"results", runMarch()}});
    }
    void failedLoadNeverShowsEarlierPayslips()
    {
        QFETCH(int, status);
        QFETCH(QJsonValue, answer);
        runGrant({"hrms_payroll_approve"});
        auto *screen = open(QJsonArray{});
        QVERIFY(screen);
        m_backend->on("GET", kRunSlips, FakeBackend::json(status, answer));
        // The first load must be over before the spy is made, or wait() could end on that load
        // instead of the next one.
        QTRY_COMPARE(screen->payslipState()->phase(), LoadedStateView::Phase::Empty);
        QSignalSpy loaded(screen, &PayrollRunScreen::loadFinished);
        screen->stepMonth(-1);
        QVERIFY(loaded.wait());
        QCOMPARE(screen->payslipState()->phase(), LoadedStateView::Phase::Failed);
        // A failed load must not look like a month without payslips.
        QVERIFY(!findChildWidget(screen, QStringLiteral("noPayslips")));

        m_backend->on("GET", kRunSlips, FakeBackend::json(200, runMarch()));
        // The second half starts from a month with rows and a selection, where there is something
        // old that could wrongly stay.
        screen->stepMonth(1);
        QVERIFY(loaded.wait());
        QCOMPARE(screen->payslipState()->phase(), LoadedStateView::Phase::Rows);
        m_backend->on("GET", kRunSlips, FakeBackend::json(status, answer));
        screen->enterSelectMode(11);
        screen->stepMonth(-1);
        QVERIFY(loaded.wait());
        // Changing the month drops everything tied to March: payslips, ticks, select mode, cards
        // and the action to release the drafts.
        QCOMPARE(screen->payslipState()->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(screen->payslips().isEmpty());
        QVERIFY(screen->selectedIds().isEmpty());
        QVERIFY(!screen->selectMode());
        QVERIFY(screen->findChildren<QWidget *>(QStringLiteral("payslipCard")).isEmpty());
        QVERIFY(!findChildWidget(screen, QStringLiteral("noPayslips")));
        QVERIFY(!screen->findChild<QAction *>(QStringLiteral("releaseAll")));
    }

    // A reload of the month on show keeps its payslips while it runs; when it fails or answers
    // in the wrong shape they and their figures stay under the not-current notice; Try again
    // brings them back current.
    void failedReloadKeepsTheMonthNotCurrent_data() { failedLoadNeverShowsEarlierPayslips_data(); }
    // Uses the same two failures as the test above, but load() asks again for the month already on
    // show. That is why the rows stay here, while stepMonth() clears them.
    void failedReloadKeepsTheMonthNotCurrent()
    {
        QFETCH(int, status);
        QFETCH(QJsonValue, answer);
        runGrant({"hrms_payroll_approve"});
        auto *screen = open();
        QVERIFY(screen);
        QTRY_COMPARE(screen->payslipState()->phase(), LoadedStateView::Phase::Rows);
        QTRY_VERIFY(card(screen, 11) && card(screen, 11)->isVisible());
        QVERIFY(showsText(screen, QStringLiteral("NET PAYOUT")));
        // Handed over in this order are the request to hold, the state and the card to watch, the
        // failing answer, the good one, the way to reload and the checks for the rows that were
        // kept.
        heldReloadKeepsRows(
            *m_backend, "GET", kRunSlips, screen->payslipState(), [&] { return card(screen, 11); },
            FakeBackend::json(status, answer), FakeBackend::json(200, runMarch()),
            [screen] { QCoro::Task<> t = screen->load(); },
            [&] {
                QCOMPARE(screen->payslips().size(), 4);
                QVERIFY(card(screen, 12) && card(screen, 12)->isVisible());
                QVERIFY(showsText(screen, QStringLiteral("NET PAYOUT")));
                // The action to release drafts stays too, because the slips it counts are still
                // there.
                QVERIFY(screen->findChild<QAction *>(QStringLiteral("releaseAll")));
            });
        QTRY_VERIFY(card(screen, 11) && card(screen, 11)->isVisible());
    }

    // The employees view's preview: a failed reload of the month on show keeps its employees and
    // figures under the not-current notice with Try again; a failed load of another month shows
    // the failure with Retry and none of the earlier month's employees; of two overlapping loads
    // the newer wins.
    void previewFailureRetryAndNewestAnswer()
    {
        runGrant({});
        // Name and total differ between answers, so each text on screen can be traced to the load
        // it came from.
        const auto preview = [](const QString &who, double net = 4200) {
            return FakeBackend::json(
                200, QJsonObject{{"employees", QJsonArray{QJsonObject{{"full_name", who}}}},
                                 {"net_total", net}});
        };
        const auto down = FakeBackend::json(500, QJsonObject{{"detail", "Preview offline"}});
        m_backend->on("GET", kRunPreview, preview("Earlier Person"));
        auto *screen = open();
        QVERIFY(screen);
        QSignalSpy done(screen, &PayrollRunScreen::previewFinished);
        screen->showEmployees(true);
        QVERIFY(done.wait());
        QTRY_VERIFY(showsText(screen, QStringLiteral("Earlier Person")));
        // The expected figure goes through payrollInr() itself, so this test doesn't fix the
        // layout of rupee amounts.
        const QString figure = payroll_common::payrollInr(4200);
        QVERIFY(showsText(screen, figure));
        // Looks beneath the preview's state alone, because the payslips have a state view of their
        // own that could hold a notice of the same name.
        const auto stale = [screen] {
            auto *notice =
                screen->previewState()->findChild<QWidget *>(QStringLiteral("loadedStateStale"));
            return notice && notice->isVisible();
        };
        // A button that exists but is hidden counts as none.
        const auto retryButton = [screen] {
            auto *retry = screen->previewState()->findChild<QPushButton *>(
                QStringLiteral("errorRetryButton"));
            return retry && retry->isVisible() ? retry : nullptr;
        };

        m_backend->on("GET", kRunPreview, down);
        screen->loadPreview();
        QVERIFY(done.wait());
        // The month hasn't changed, so the failure leads to Stale and the earlier employee stays.
        QCOMPARE(screen->previewState()->phase(), LoadedStateView::Phase::Stale);
        QCOMPARE(screen->previewEmployees().size(), 1);
        QTRY_VERIFY(stale());
        QVERIFY(showsText(screen, QStringLiteral("Earlier Person")));
        QVERIFY(showsText(screen, figure));
        QVERIFY(showsText(screen, LoadedStateView::staleText()));
        // The notice and the full error with its Retry button exclude each other.
        QVERIFY(!retryButton());

        m_backend->on("GET", kRunPreview, preview("Retried Person", 5100));
        // Counting from here shows that one click sends exactly one request.
        int before = int(m_backend->requests("GET", kRunPreview).size());
        QTest::mouseClick(screen->previewState()->findChild<QPushButton *>(
                              QStringLiteral("loadedStateStaleRetry")),
                          Qt::LeftButton);
        QVERIFY(done.wait());
        QCOMPARE(int(m_backend->requests("GET", kRunPreview).size()), before + 1);
        QCOMPARE(screen->previewState()->phase(), LoadedStateView::Phase::Rows);
        QTRY_VERIFY(showsText(screen, QStringLiteral("Retried Person")));
        QVERIFY(showsText(screen, payroll_common::payrollInr(5100)));
        QVERIFY(!stale());

        // Another month whose preview fails shows the failure alone.
        m_backend->on("GET", kRunPreview, down);
        QSignalSpy loaded(screen, &PayrollRunScreen::loadFinished);
        screen->stepMonth(-1);
        QVERIFY(loaded.wait());
        // The signal waited for above belongs to the payslips. The preview loads on its own, so
        // its phase is polled.
        QTRY_COMPARE(screen->previewState()->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(screen->previewEmployees().isEmpty());
        QTRY_VERIFY(!showsText(screen, QStringLiteral("Retried Person")));
        QVERIFY(!showsText(screen, payroll_common::payrollInr(5100)));
        QVERIFY(!stale());
        QPushButton *retry = nullptr;
        QTRY_VERIFY((retry = retryButton()));

        m_backend->on("GET", kRunPreview, preview("Retried Person"));
        before = int(m_backend->requests("GET", kRunPreview).size());
        QTest::mouseClick(retry, Qt::LeftButton);
        QVERIFY(done.wait());
        QCOMPARE(int(m_backend->requests("GET", kRunPreview).size()), before + 1);
        QCOMPARE(screen->previewState()->phase(), LoadedStateView::Phase::Rows);
        QTRY_VERIFY(showsText(screen, QStringLiteral("Retried Person")));

        // The first of two loads is held and answers last, with older figures.
        auto calls = std::make_shared<int>(0);
        // The answer is made when a request is served, not when it is sent. The held first request
        // is served last, so the second load makes call 1 and gets Newer Person, and the held one
        // makes call 2 and gets Older Person.
        m_backend->onHandler("GET", kRunPreview, [calls](const RecordedRequest &) {
            return FakeBackend::json(
                200, QJsonObject{{"employees", QJsonArray{QJsonObject{
                                                   {"full_name", ++*calls == 1 ? "Newer Person"
                                                                               : "Older Person"}}}}});
        });
        auto first = std::make_shared<bool>(true);
        // exchange() returns true once and false from then on, so just the first request is held.
        m_backend->hold("GET", kRunPreview, [first](const RecordedRequest &) {
            return std::exchange(*first, false);
        });
        screen->loadPreview();
        QVERIFY(m_backend->waitForHeld("GET", kRunPreview, 1));
        screen->loadPreview();
        // The first load is still held, so the signal comes from the second.
        QVERIFY(done.wait());
        QTRY_VERIFY(showsText(screen, QStringLiteral("Newer Person")));
        const int replies = m_backend->replyCount("GET", kRunPreview);
        m_backend->release("GET", kRunPreview);
        QVERIFY(m_backend->waitForReplies("GET", kRunPreview, replies + 1));
        // That something doesn't appear can't be waited for, so the screen gets a moment to act on
        // the late answer before the checks.
        QTest::qWait(50);
        QCOMPARE(screen->previewState()->phase(), LoadedStateView::Phase::Rows);
        QVERIFY(showsText(screen, QStringLiteral("Newer Person")));
        QVERIFY(!showsText(screen, QStringLiteral("Older Person")));
    }

    // Payslips without a readable id can be neither opened nor released: skipped, counted.
    void payslipsWithoutAnIdAreCounted()
    {
        // Two unreadable slips join the four good ones: one without an id, one whose id is the
        // text x1. The array stores a copy, so setting the id afterwards leaves the slip already
        // appended as it was.
        QJsonArray slips = runMarch();
        QJsonObject noId = slips.first().toObject();
        noId.remove("id");
        slips.append(noId);
        noId["id"] = "x1";
        slips.append(noId);
        auto *screen = open(slips);
        QVERIFY(screen);
        QTRY_COMPARE(screen->payslipState()->phase(), LoadedStateView::Phase::Rows);
        // The four good slips are kept; bad ones don't make the whole load fail.
        QCOMPARE(screen->payslips().size(), runMarch().size());
        QCOMPARE(screen->payslipState()->skipped(), 2);
        QTRY_VERIFY(showsText(screen, LoadedStateView::skippedText(2)));
    }

    void recomputeAndLossOfPayNeedTheEditGrant()
    {
        // Viewing and approving are granted but editing is not, so mayApprove() holds while the
        // three edit controls are missing.
        runGrant({"hrms_payroll_view", "hrms_payroll_approve"});
        auto *screen = open();
        QVERIFY(screen);
        QVERIFY(screen->mayApprove());
        for (const char *name : {"recomputeAction", "lopAction", "runPayroll"})
            QVERIFY2(!findChildWidget(screen, QLatin1String(name)), name);
        // Both methods are called directly, so they have to check the grant themselves and can't
        // rely on their buttons being hidden.
        screen->regenerate();
        screen->openLopAdjust();
        // Lets pending events run, so that a dialog or page about to open would be there for the
        // checks.
        QTest::qWait(0);
        QVERIFY(!openDialog());
        QCOMPARE(m_backend->pendingReplies("POST", kRunGenerate), 0);
        QCOMPARE(m_fx->nav->currentRoute(), payroll_routes::payrollRun());
    }

    void recomputeAndLossOfPayWithTheEditGrant()
    {
        runGrant({"hrms_payroll_edit"});
        m_backend->on("POST", kRunGenerate,
                      FakeBackend::json(200, QJsonObject{{"regenerated", QJsonArray{11, 12}}}));
        auto *screen = open();
        QVERIFY(screen);
        QSignalSpy ran(screen, &PayrollRunScreen::runFinished);
        click(screen, QStringLiteral("recomputeAction"));
        // Only slips whose status is exactly DRAFT are recomputed.
        QVERIFY(answerConfirm(true).startsWith(QStringLiteral(
            "Recompute drafts?|2 draft payslip(s) for March 2025 will be recomputed")));
        QVERIFY(ran.wait());
        // A recompute goes to the same path as a run and differs by regenerate. March is still
        // open, so the key for an unfinished month goes along as well.
        QCOMPARE(lastBody(*m_backend, kRunGenerate),
                 (QJsonObject{{"month", 3},
                              {"year", 2025},
                              {"regenerate", true},
                              {"allow_incomplete_month", true}}));
        QVERIFY(m_fx->waitForSnack(QStringLiteral("Recomputed 2 draft payslip(s)")));

        // Taken here because opening and recomputing have already caused loads; the check at the
        // end wants exactly one more.
        const qsizetype loads = m_backend->requests("GET", kRunSlips).size();
        QSignalSpy loaded(screen, &PayrollRunScreen::loadFinished);
        click(screen, QStringLiteral("lopAction"));
        QVERIFY(m_fx->waitForRoute(leave_routes::lopAdjust()));
        const QVariantMap args = Navigator::arguments(m_fx->nav->currentPage());
        QCOMPARE(args.value(leave_routes::argMonth).toInt(), 3);
        QCOMPARE(args.value(leave_routes::argYear).toInt(), 2025);
        // The page is opened for the whole month, so no employee is passed.
        QVERIFY(!args.contains(leave_routes::argEmployeeId));
        // Coming back reloads the payslips, since loss of pay may have been changed on the other
        // page.
        QVERIFY(m_fx->nav->pop());
        QVERIFY(loaded.wait());
        QCOMPARE(m_backend->requests("GET", kRunSlips).size(), loads + 1);
    }

    void viewsSearchAndOrganisations()
    {
        runGrant({});
        // One name has spaces around it and one is empty: the first must be trimmed and the second
        // must not become a chip.
        m_backend->on("GET", "/api/auth/organisations/",
                      FakeBackend::json(200, QJsonArray{QJsonObject{{"name", " Zeta Org "}},
                                                        QJsonObject{{"name", ""}}}));
        m_backend->on("GET", kRunPreview,
                      FakeBackend::json(
                          200, QJsonObject{{"month_in_progress", true},
                                           {"covers_to", "2025-03-14"},
                                           {"prorated", true},
                                           {"net_total", 1000},
                                           {"employees",
                                            QJsonArray{QJsonObject{{"employee", 7},
                                                                   {"full_name", "Farhan Ali"},
                                                                   {"has_structure", false}}}}}));
        auto *screen = open();
        QVERIFY(screen);
        // One of four slips is released. The other three count as drafts, the one without a status
        // included.
        QVERIFY(showsText(screen, QStringLiteral("1/4")));
        QVERIFY(showsText(screen, QStringLiteral("3 of these are still drafts")));
        QTRY_VERIFY(showsText(screen, QStringLiteral("Zeta Org")));
        QStringList chips;
        for (auto *b : screen->findChildren<QPushButton *>(QStringLiteral("orgChip")))
            chips << b->text();
        // Names from the backend and from the slips are merged. Zeta Org has a chip although no
        // slip belongs to it, and the slips without an organisation come last.
        QCOMPARE(chips, (QStringList{"Brevanta Capital · 1", "Quellmar Consultancy · 1",
                                     "Zeta Org · 0", "No organisation · 2"}));

        // An empty text is a real filter here and leaves Chitra and Dev; no filter at all would be
        // an empty optional.
        screen->setOrgFilter(QString());
        QTRY_COMPARE(screen->findChildren<QWidget *>(QStringLiteral("payslipCard")).size(), 2);
        screen->setQuery(QStringLiteral("nobody here"));
        QVERIFY(waitForText(screen, QStringLiteral("Nobody matches “nobody here”")));
        // Clears the search text and the organisation together, so all four cards return.
        click(screen, QStringLiteral("clearFilters"));
        QTRY_COMPARE(screen->findChildren<QWidget *>(QStringLiteral("payslipCard")).size(), 4);
        QVERIFY(!screen->orgFilter());

        QSignalSpy previewed(screen, &PayrollRunScreen::previewFinished);
        // The tab starts the preview load, so the spy has to exist before the click.
        click(screen, QStringLiteral("wfTab_employees"));
        QVERIFY(previewed.wait());
        // The 14 March in the sentence is covers_to from the answer, not the clock's 15 March.
        QVERIFY(showsText(screen, QStringLiteral("March 2025 isn't over yet — these are the "
                                                 "figures up to 14 Mar")));
        QVERIFY(showsText(screen, QStringLiteral("NO STRUCTURE")));
        QVERIFY(showsText(screen, QStringLiteral("EARNED SO FAR")));
        QVERIFY(showsText(screen, QStringLiteral("PERSON")));
        QWidget *farhan = nullptr;
        QTRY_VERIFY((farhan = findChildWidget(screen, QStringLiteral("employeeCard"))) &&
                    farhan->isVisible());
        // Farhan has no salary structure, so a dash stands where an amount of 0 would look like a
        // real figure.
        QCOMPARE(child<QLabel>(farhan, QStringLiteral("wfAmountValue"))->text(),
                 QStringLiteral("—"));
        click(farhan);
        QVERIFY(m_fx->waitForRoute(payroll_routes::salaryCalculation()));
        const QVariantMap args = Navigator::arguments(m_fx->nav->currentPage());
        QCOMPARE(args.value(payroll_routes::argEmployeeId).toLongLong(), 7);
        QCOMPARE(args.value(payroll_routes::argEmployeeName).toString(),
                 QStringLiteral("Farhan Ali"));
        QCOMPARE(args.value(payroll_routes::argMonth).toInt(), 3);
    }

    // The organisation chips stand over the payslips' and the preview's state: over a failed
    // load of either they read their names alone (they read "· 0"), with rows on show their
    // counts.
    void orgChipsCountOnlyRowsOnShow()
    {
        runGrant({});
        // Hidden chips are left out, so the list is what the user sees.
        const auto chipTexts = [](QWidget *screen) {
            QStringList out;
            for (auto *b : screen->findChildren<QPushButton *>(QStringLiteral("orgChip")))
                if (b->isVisible())
                    out << b->text();
            return out;
        };
        const QStringList names{"Brevanta Capital", "Quellmar Consultancy"};
        m_backend->on("GET", "/api/auth/organisations/",
                      FakeBackend::json(200, QJsonArray{QJsonObject{{"name", names.at(0)}},
                                                        QJsonObject{{"name", names.at(1)}}}));
        const auto down = FakeBackend::json(500, QJsonObject{{"detail", "Payroll offline"}});
        // Both loads are set to fail before opening, and openScreen() is used because open() would
        // register a good payslip answer.
        m_backend->on("GET", kRunPreview, down);
        m_backend->on("GET", kRunSlips, down);
        auto *screen = openScreen();
        QVERIFY(screen);
        QTRY_COMPARE(screen->payslipState()->phase(), LoadedStateView::Phase::Failed);
        QTRY_COMPARE(chipTexts(screen), names);

        m_backend->on("GET", kRunSlips, FakeBackend::json(200, runMarch()));
        QSignalSpy loaded(screen, &PayrollRunScreen::loadFinished);
        QCoro::Task<> reload = screen->load();
        QVERIFY(loaded.wait());
        // 1 + 1 + 2 accounts for all four slips. The chip for no organisation appears only now,
        // because it comes from the slips and not from the backend's list.
        QTRY_COMPARE(chipTexts(screen), (QStringList{"Brevanta Capital · 1",
                                                     "Quellmar Consultancy · 1",
                                                     "No organisation · 2"}));

        // Another month fails: no count of March's payslips over it.
        m_backend->on("GET", kRunSlips, down);
        screen->stepMonth(-1);
        QVERIFY(loaded.wait());
        QCOMPARE(screen->payslipState()->phase(), LoadedStateView::Phase::Failed);
        // With the failed month the counts go, and so does the chip that March's slips had
        // brought.
        QTRY_COMPARE(chipTexts(screen), names);

        // The employees view's preview fails to load.
        QSignalSpy previewed(screen, &PayrollRunScreen::previewFinished);
        click(screen, QStringLiteral("wfTab_employees"));
        QVERIFY(previewed.wait());
        QVERIFY(screen->previewError());
        QTRY_COMPARE(chipTexts(screen), names);
    }

    void bankExportLeavesOutWhatCannotBePaid()
    {
        runGrant({});
        // Three slips for three outcomes: Asha's is released and has both bank details, Bina's has
        // an IFSC but no account, and Chitra's is a copy of Asha's with draft status, so the
        // status alone keeps it out.
        QJsonObject paid = runSlip(31, "Asha Menon", "PAID");
        paid["bank_account_number"] = "001234567890";
        paid["bank_ifsc"] = "HDFC0001234";
        paid["net_pay"] = 12345.5;
        QJsonObject noAccount = runSlip(32, "Bina Rao", "FINALIZED");
        noAccount["bank_ifsc"] = "HDFC0001234";
        QJsonObject draft = paid;
        draft["id"] = 33;
        draft["full_name"] = "Chitra Iyer";
        draft["status"] = "DRAFT";
        auto *screen = open(QJsonArray{paid, noAccount, draft});
        QVERIFY(screen);
        QSignalSpy exported(screen, &PayrollRunScreen::exportFinished);
        screen->findChild<QAction *>(QStringLiteral("exportBank"))->trigger();
        QDialog *month = waitForDialog(QStringLiteral("exportMonthDialog"));
        QVERIFY(month);
        // The month in the dialog is left as offered, which is the running month, March 2025.
        click(month, QStringLiteral("exportDownload"));
        QVERIFY(exported.wait());
        QVERIFY(m_fx->waitForSnack(QStringLiteral(
            "Exported 1 payment(s) for March 2025 — 2 left out: 1 with no account or IFSC, 1 not "
            "released.")));
        QCOMPARE(fakeFileSaver().saves.size(), 1);
        const auto &save = fakeFileSaver().saves.first();
        QVERIFY(save.fileName.startsWith(QStringLiteral("bank_transfer_march_2025_")));
        // Written straight to a file and moved into Downloads, read from there.
        QCOMPARE(save.kind, FakeFileSaver::Save::Kind::Downloads);
        QVERIFY(save.moved);
        QVERIFY(save.result.ok);
        QFile written(save.result.path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const auto book = readXlsx(written.readAll());
        QVERIFY(book);
        const XlsxSheet &sheet = book->sheets.first();
        QCOMPARE(sheet.cell(2, 1).text, QStringLiteral("Asha Menon"));
        QCOMPARE(sheet.cell(2, 5).number, 12345.5);
        // With one payment in row 2 the total follows in row 3, so neither of the other slips has
        // a row.
        QCOMPARE(sheet.cell(3, 1).text, QStringLiteral("Total"));

        // A failed fetch is reported, and nothing is written.
        m_backend->on("GET", kRunSlips,
                      FakeBackend::json(500, QJsonObject{{"detail", "Payroll offline"}}));
        // The export fetches the payslips again instead of using those on screen, which is why the
        // new answer reaches it.
        screen->findChild<QAction *>(QStringLiteral("exportRegister"))->trigger();
        month = waitForDialog(QStringLiteral("exportMonthDialog"));
        QVERIFY(month);
        click(month, QStringLiteral("exportDownload"));
        // The finished signal also comes when the export fails, so the same spy serves both.
        QVERIFY(exported.wait());
        QVERIFY(m_fx->waitForSnack(QStringLiteral("Export failed: Payroll offline")));
        QCOMPARE(fakeFileSaver().saves.size(), 1);
    }
};
// Both test classes above use Q_OBJECT, and this one moc include covers them, so it has to stay
// below both.
NORVANE_TEST(TstPayrollRunScreen)
#include "tst_payroll_run.moc"
