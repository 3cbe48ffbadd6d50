/*
 * Tests the sheet that lists the people behind a KPI, and the functions that write the texts and
 * pills of its rows. For the sheet, a test registers the breakdown answer first, since opening it
 * starts the load, and then checks the count, the message, the search and the error block. The
 * text functions are called directly with JSON values, including missing ones and ones of the
 * wrong type. Throughout, an empty list and a failed load must stay distinguishable.
 */
#include "support/norvane_test.h"
#include "support/newest_load.h"

#include "core/widgets/loaded_state.h"
#include "core/widgets/pill.h"

#include "hrms_home_test.h"

#include "core/widgets/error_retry_block.h"
#include "features/hrms/widgets/kpi_breakdown_sheet.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>

using hrms_home_test::api;
using namespace kpi_breakdown;

// The people behind a KPI: row texts by metric, the sheet's states and its search.
class TstKpiBreakdown : public QObject
{
    Q_OBJECT

    hrms_home_test::Backend m_b;

    // Only the metric varies; the title, date, colour and icon name are the same for each test.
    // Returns null if the sheet cannot be hosted.
    KpiBreakdownSheet *openSheet(const QString &metric)
    {
        auto *sheet =
            new KpiBreakdownSheet(metric, QStringLiteral("On work"), QStringLiteral("2026-12-18"),
                                  QColor(0xFF00B853), QStringLiteral("groups"));
        if (!m_b.host(sheet))
            return nullptr;
        // A sent reply has not necessarily been handled by the sheet, so a second wait follows
        // until loading ends. Neither result is checked here: a timeout shows up in the caller's
        // own comparisons.
        m_b.backend->waitForReplies("GET", api("/dashboard/breakdown/"), 1);
        (void)QTest::qWaitFor([sheet] { return !sheet->isLoading(); });
        return sheet;
    }

private slots:
    void init() { m_b.start(); }
    void cleanup() { m_b.stop(); }

    // The sheet runs one load at a time; a load past the view's time limit has failed, and
    // its late answer, arriving after the retry's, changes nothing.
    void newestLoadWins()
    {
        // The opening load is made to fail, so the sheet holds no people when the race begins and
        // those it ends with must come from one of the two raced answers.
        m_b.backend->on("GET", api("/dashboard/breakdown/"),
                        FakeBackend::json(500, QJsonObject{{"detail", "Busy"}}));
        KpiBreakdownSheet *sheet = openSheet("on_work");
        QVERIFY(sheet);
        auto *state = sheet->findChild<LoadedStateView *>("breakdownState");
        // Set once the opening load is over, so the short limit applies only to the loads of the
        // race.
        state->setLoadLimit(std::chrono::milliseconds(200));
        const auto people = [](QStringList names) {
            QJsonArray items;
            for (const QString &n : names)
                items.append(QJsonObject{{"full_name", n}});
            return QJsonObject{{"items", items}};
        };
        // The older answer has two people and the newer one has one, so a late overwrite would
        // change both the size and the first name. The last function describes the state that must
        // hold at the end: not loading, one item, named New.
        norvane::test::LoadRace race{
            "GET", api("/dashboard/breakdown/"), FakeBackend::json(200, people({"Old", "Older"})),
            FakeBackend::json(200, people({"New"})), [sheet] { sheet->reload(); },
            [sheet] {
                return !sheet->isLoading() && sheet->items().size() == 1 &&
                       sheet->items().first().toObject().value("full_name").toString() ==
                           QLatin1String("New");
            }};
        // A plain second reload would meet a load still in progress, and the sheet runs only one
        // at a time. Waiting for the failed phase first makes the reload start a real second
        // request.
        race.secondLoad = [sheet, state] {
            // The first load's time limit runs out before the retry.
            [[maybe_unused]] const bool failed = QTest::qWaitFor(
                [state] { return state->phase() == LoadedStateView::Phase::Failed; });
            sheet->reload();
        };
        // The helper returns an empty text on success and otherwise a description, which becomes
        // the failure message.
        const QString failure = norvane::test::olderAnswerLoses(*m_b.backend, race);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // Items that are not objects are skipped and counted; the rest are listed.
    void malformedItemsAreCounted()
    {
        // Of the four entries the number, the text and the null are no objects, which gives 3
        // skipped and 1 listed. The count beside the title follows the listed ones.
        m_b.backend->on(
            "GET", api("/dashboard/breakdown/"),
            FakeBackend::json(
                200, QJsonObject{{"items", QJsonArray{42, "x", QJsonValue(),
                                                      QJsonObject{{"full_name", "Asha"}}}}}));
        KpiBreakdownSheet *sheet = openSheet("on_work");
        QVERIFY(sheet);
        QCOMPARE(sheet->items().size(), 1);
        QCOMPARE(sheet->countText(), QStringLiteral("1"));
        QCOMPARE(sheet->findChildren<QLabel *>("breakdownName").size(), 1);
        QCOMPARE(sheet->findChild<LoadedStateView *>("breakdownState")->skipped(), 3);
        QVERIFY(norvane::test::showsText(sheet, LoadedStateView::skippedText(3)));
    }

    // Below 60 the label is in minutes; from 60 on it is split into hours and minutes, as in 75 =
    // 60 + 15, and a remainder of zero is left out. A number sent as text is not converted, and a
    // missing value gives no label.
    void lateLabel_data()
    {
        QTest::addColumn<QJsonValue>("minutes");
        QTest::addColumn<QString>("text");
        QTest::newRow("5") << QJsonValue(5) << "5 min late";
        QTest::newRow("60") << QJsonValue(60) << "1h late";
        QTest::newRow("75") << QJsonValue(75) << "1h 15m late";
        QTest::newRow("0.4 rounds to nothing") << QJsonValue(0.4) << "";
        QTest::newRow("text") << QJsonValue("12") << "";
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << "";
    }

    void lateLabel()
    {
        QFETCH(QJsonValue, minutes);
        QFETCH(QString, text);
        QCOMPARE(kpi_breakdown::lateLabel(minutes), text);
    }

    void detailLine_data()
    {
        QTest::addColumn<QString>("metric");
        QTest::addColumn<QJsonObject>("item");
        QTest::addColumn<QString>("text");
        // India is 5 h 30 min ahead of UTC, so 03:35 becomes 09:05.
        const QString in = "2026-12-18T03:35:00Z"; // 09:05 AM in India
        QTest::newRow("late") << "on_work"
                              << QJsonObject{{"check_in", in},
                                             {"is_late", true},
                                             {"late_by_minutes", 75}}
                              << "In 09:05 AM · 1h 15m late";
        // The flag alone brings in the separator, and the label behind it is empty because there
        // are no minutes.
        QTest::newRow("late without minutes")
            << "clocked_in" << QJsonObject{{"check_in", in}, {"is_late", true}} << "In 09:05 AM · ";
        QTest::newRow("missing check-in") << "on_work" << QJsonObject{} << "In --";
        // 12:35 UTC plus 5 h 30 min is 18:05, shown as 06:05 PM, and the hours get two decimals.
        QTest::newRow("clocked out with hours")
            << "clocked_out"
            << QJsonObject{{"check_in", in},
                           {"check_out", "2026-12-18T12:35:00Z"},
                           {"work_hours", 8}}
            << "In 09:05 AM · Out 06:05 PM · 8.00h";
        // Hours that are not a JSON number leave out the whole third part, separator included,
        // while a missing check-out still shows as dashes.
        QTest::newRow("hours as text add nothing")
            << "clocked_out" << QJsonObject{{"check_in", in}, {"work_hours", "8"}}
            << "In 09:05 AM · Out --";
        // The dates appear just as the server sent them, with no conversion.
        QTest::newRow("on leave") << "on_leave"
                                  << QJsonObject{{"from_date", "2026-12-17"},
                                                 {"to_date", "2026-12-19"}}
                                  << "Leave · 2026-12-17 → 2026-12-19";
        // An empty designation is dropped together with its separator, so the department stands
        // alone.
        QTest::newRow("total staff")
            << "total_staff" << QJsonObject{{"designation", ""}, {"department", "Ops"}} << "Ops";
        QTest::newRow("not marked")
            << "not_marked" << QJsonObject{} << "No clock-in · no leave applied";
        // A metric without a case of its own gets the line for people on work, so the result is
        // not blank.
        QTest::newRow("unknown metric reads as on work") << "odd" << QJsonObject{} << "In --";
    }

    void detailLine()
    {
        QFETCH(QString, metric);
        QFETCH(QJsonObject, item);
        QFETCH(QString, text);
        QCOMPARE(kpi_breakdown::detailLine(metric, item), text);
    }

    void codeLineAndPills()
    {
        // With no employee code the separator still leads the line. For total staff the
        // designation is left out here, as that metric's detail line is the one that carries it.
        QCOMPARE(codeLine("on_work", {{"designation", "Analyst"}}), QStringLiteral(" · Analyst"));
        QCOMPARE(codeLine("total_staff", {{"employee_code", "E1"}, {"designation", "Analyst"}}),
                 QStringLiteral("E1"));
        QCOMPARE(statusPill("HALF_DAY").label, QStringLiteral("Half Day"));
        QCOMPARE(statusPill("HALF_DAY").color, QColor(0xFFFF9800));
        QCOMPARE(statusPill("WFH").color, QColor(0xFF9E9E9E));
        QCOMPARE(sourcePill("BIOMETRIC")->label, QStringLiteral("Biometric"));
        QCOMPARE(sourcePill("MANUAL")->label, QStringLiteral("HR Entry"));
        QCOMPARE(sourcePill("APP")->label, QStringLiteral("Direct"));
        // An empty or null source yields no pill at all, so the result must be tested before it is
        // used.
        QVERIFY(!sourcePill(""));
        QVERIFY(!sourcePill(QJsonValue()));
    }

    void loadedEmptyList()
    {
        // An answer without an "items" key counts as an empty list, whereas one whose "items" has
        // the wrong type is a failure, as the failure rows below show.
        m_b.backend->on("GET", api("/dashboard/breakdown/"), FakeBackend::json(200, QJsonObject{}));
        KpiBreakdownSheet *sheet = openSheet("on_leave");
        QVERIFY(sheet);
        const auto sent = m_b.backend->requests("GET", api("/dashboard/breakdown/")).first();
        QCOMPARE(sent.query.queryItemValue("metric"), QStringLiteral("on_leave"));
        QCOMPARE(sent.query.queryItemValue("date"), QStringLiteral("2026-12-18"));
        QCOMPARE(sheet->countText(), QStringLiteral("0"));
        // Asks for the field's own hidden flag, which does not depend on whether the sheet around
        // it is on screen.
        QVERIFY(sheet->searchField()->isHidden());
        QCOMPARE(sheet->bodyMessage(), QStringLiteral("No one to show for this day."));
    }

    void searchNarrowsButCountStays()
    {
        const QJsonArray items{
            QJsonObject{{"full_name", "asha rao"}, {"employee_code", "E1"}},
            QJsonObject{{"full_name", "Ravi"}, {"username", "ravi.k"}, {"employee_code", "E22"}}};
        m_b.backend->on("GET", api("/dashboard/breakdown/"),
                        FakeBackend::json(200, QJsonObject{{"items", items}}));
        KpiBreakdownSheet *sheet = openSheet("on_work");
        QVERIFY(sheet);
        QVERIFY(!sheet->searchField()->isHidden());
        // Only the first letter of the whole name is raised, so "rao" keeps its small r.
        QCOMPARE(sheet->findChildren<QLabel *>("breakdownName").first()->text(),
                 QStringLiteral("Asha rao"));
        // Blanks alone are no search: both people stay listed and there is nothing to clear.
        sheet->searchField()->setText(QStringLiteral("   "));
        QCOMPARE(sheet->filteredItems().size(), 2);
        QVERIFY(!sheet->clearAction()->isVisible());
        // The blanks around the text are trimmed before matching. Only the second person has E22,
        // so one row is left.
        sheet->searchField()->setText(QStringLiteral(" E22 "));
        QCOMPARE(sheet->filteredItems().size(), 1);
        // The pill counts the loaded people and not the matches, so it stays at 2 with a single
        // row showing.
        QCOMPARE(sheet->countText(), QStringLiteral("2"));
        // The count is a pill sized to its text.
        auto *count = sheet->findChild<PillLabel *>("breakdownCount");
        QVERIFY(count);
        // A pill narrower than the size computed for its font, text and style would cut off the
        // number.
        QVERIFY(count->width() >=
                pill::sizeFor(count->font(), count->text(), count->pillStyle(), count).width());
        QVERIFY(sheet->clearAction()->isVisible());
        sheet->searchField()->setText(QStringLiteral("nobody"));
        QCOMPARE(sheet->bodyMessage(), QStringLiteral("No matches for your search."));
        // Clearing empties the field and with it the filter, so both people are listed again
        // without a new load.
        sheet->clearAction()->trigger();
        QCOMPARE(sheet->filteredItems().size(), 2);
    }

    // A failed load, or an answer whose items are not a list, shows the failure with Retry,
    // never "No one to show".
    void failureShowsErrorWithRetry_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("server error") << 500 << QJsonObject{{"detail", "Server down"}}
                                      << QStringLiteral("Server down");
        // A status of 200 is not enough for success: an object where the list should be is
        // reported with a text of the sheet's own, as the server sent no reason.
        QTest::newRow("items not a list")
            << 200 << QJsonObject{{"items", QJsonObject{{"a", 1}}}}
            << QStringLiteral("Unexpected answer from the server: no list of people");
    }

    void failureShowsErrorWithRetry()
    {
        QFETCH(int, status);
        QFETCH(QJsonObject, body);
        QFETCH(QString, error);
        // The opening load gets the row's bad answer and the retry gets one person, in that order.
        m_b.backend->onSequence(
            "GET", api("/dashboard/breakdown/"),
            {FakeBackend::json(status, body),
             FakeBackend::json(
                 200, QJsonObject{{"items", QJsonArray{QJsonObject{{"full_name", "A"}}}}})});
        KpiBreakdownSheet *sheet = openSheet("on_work");
        QVERIFY(sheet);
        QCOMPARE(sheet->errorText(), error);
        // While the failure shows, the count, the message and the search field all stay away, so
        // it cannot be mistaken for a day with no people.
        QVERIFY(sheet->countText().isEmpty());
        QVERIFY(sheet->bodyMessage().isEmpty());
        QVERIFY(sheet->searchField()->isHidden());
        norvane::test::click(sheet, QStringLiteral("errorRetryButton"));
        // The number includes the opening load, so 2 means that the retry has been answered. The
        // sheet handles that answer a little later, which is why the next comparison keeps trying.
        QVERIFY(m_b.backend->waitForReplies("GET", api("/dashboard/breakdown/"), 2));
        QTRY_COMPARE(sheet->countText(), QStringLiteral("1"));
        QVERIFY(sheet->errorText().isEmpty());
    }
};
NORVANE_TEST(TstKpiBreakdown)

#include "tst_kpi_breakdown.moc"
