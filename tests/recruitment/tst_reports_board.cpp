/*
 * Opens the recruitment report page, the open-positions board and the job posting sheet in a test
 * window and checks them against a fake backend. Each test puts its backend in m_backend first,
 * then opens the window in m_fx and brings up the screen, so that the window never stands without
 * a server to ask. What a screen did is read back in three ways: from the requests the backend
 * recorded, from the text and widgets on show, and from the screen's own accessors. Loads finish
 * on the event loop, so results that come later are awaited with the QTRY macros and not read at
 * once. cleanup takes both members down between tests.
 */
#include "recruitment/recruit_test_support.h"
#include "core/widgets/loaded_state.h"
#include "support/newest_load.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"
#include "support/fake_file_saver.h"
#include "support/fake_platform.h"
#include "support/xlsx_reader.h"

#include "core/async.h"
#include "core/utils/date_utils.h"
#include "core/widgets/searchable_dropdown.h"
#include "core/widgets/sheet_drag_handle.h"
#include "core/widgets/sheet_host.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/recruitment/screens/open_positions_board.h"
#include "features/recruitment/screens/recruitment_reports_screen.h"

#include <QApplication>
#include <QMouseEvent>

#include <QTest>

using namespace norvane::test;
using recruit_test::hrms;

class TstReportsBoard : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after each test, also after one that a failed QVERIFY ended early. The
    // window goes before the backend, so no screen outlives the server it talks to.
    void cleanup()
    {
        m_fx.reset();
        m_backend.reset();
    }

    void reportShowsTheServersFigures()
    {
        m_backend = recruit_test::backend({"hrms_recruitment_view"});
        QJsonArray referrers;
        // Seven referrers are one more than the six chips expected below, so the cut-off is really
        // exercised. hired comes out as 0 or 1 in turn.
        for (int i = 0; i < 7; ++i)
            referrers.append(QJsonObject{{"name", QStringLiteral("R%1").arg(i)}, {"referred", 2}, {"hired", i % 2}});
        // Several figures have a formatted twin checked further down: a median of 4.5 must read
        // "4.5 d", a no-show rate of 50 "50%", and an average score of 4 gains its decimal as "★
        // 4.0/5".
        const QJsonObject report{
            {"funnel", QJsonObject{{"total", QJsonObject{{"applied", 12}, {"steps", QJsonArray{QJsonObject{{"reached", 12}}, QJsonObject{{"reached", 3.9}}}}}},
                                   {"postings", QJsonArray{}}}},
            {"time_to_hire", QJsonObject{{"median_days", 4.5}}},
            {"interviews", QJsonObject{{"booked", 4}, {"no_show_rate", 50}}},
            {"sources", QJsonObject{{"referrers", referrers}}},
            {"interviewers", QJsonArray{QJsonObject{{"name", "Ravi"}, {"code", "E1"}, {"average_score", 4}}}}};
        // One answer serves the later reloads too, so they differ in what they ask and not in what
        // comes back.
        m_backend->onPrefix("GET", hrms("/recruitment/reports/"), FakeBackend::json(200, report));
        m_fx = recruit_test::window(QSize(1300, 900));
        auto *screen = m_fx->push<RecruitmentReportsScreen>(recruitment_routes::reports());
        QVERIFY(screen && screen->report());
        // The date checks rest on the report being the very first request of the page.
        const RecordedRequest first = m_backend->requests().first();
        const QDate today = date_utils::todayIst();
        // The page opens on the current month and the two before it: on 15 May this gives 1 March.
        // Going to the 1st before stepping back keeps addMonths from clipping a day such as the
        // 31st in a shorter month.
        QCOMPARE(first.query.queryItemValue("from"), QDate(today.year(), today.month(), 1).addMonths(-2).toString(Qt::ISODate));
        QCOMPARE(first.query.queryItemValue("to"), today.toString(Qt::ISODate));
        QCOMPARE(first.query.hasQueryItem("posting"), false);
        QVERIFY(showsText(screen, QStringLiteral("4.5 d")));
        QVERIFY(showsText(screen, QStringLiteral("50%")));
        QVERIFY(showsText(screen, QStringLiteral("★ 4.0/5")));
        QVERIFY(showsText(screen, QStringLiteral("Ravi (E1)")));
        // The cut to six is checked twice, in the function that picks the chips and then in the
        // widgets built on the page.
        QCOMPARE(RecruitmentReportsScreen::referrerChips(report).size(), 6);
        QCOMPARE(screen->findChildren<WfMetaChip *>(QStringLiteral("referrerChip")).size(), 6);
        // The workbook holds the interviewers' figures.
        fakeFileSaver().saves.clear();
        click(screen, QStringLiteral("exportReport"));
        QTRY_COMPARE(fakeFileSaver().saves.size(), 1);
        QVERIFY(fakeFileSaver().saves.first().fileName.startsWith("recruitment_report_"));
        const auto book = readXlsx(fakeFileSaver().saves.first().bytes);
        QVERIFY(book);
        const XlsxSheet *people = book->sheet("Interviewers");
        QVERIFY(people);
        QCOMPARE(people->cell(2, 1).display(), QStringLiteral("Ravi (E1)"));

        // This starts a load that is not awaited, while the period's label follows the new range
        // at once.
        screen->setRange(RecruitmentReportsScreen::Range::All);
        QCOMPARE(screen->periodLabel(), QStringLiteral("All time"));
        // Held answers wait for release, which gives the test a stretch in which the screen is
        // surely loading with the previous report still in hand.
        m_backend->hold("GET", hrms("/recruitment/reports/"));
        screen->setPosting(77);
        QVERIFY(m_backend->waitForHeld("GET", hrms("/recruitment/reports/"), 1));
        // The last report stays under a thin line while the next one loads.
        QVERIFY(findChildWidget<QWidget>(screen, QStringLiteral("reloadLine")));
        QVERIFY(showsText(screen, QStringLiteral("Ravi (E1)")));
        m_backend->release("GET", hrms("/recruitment/reports/"));
        QTRY_VERIFY(m_backend->requests().size() >= 2);
        QTRY_VERIFY(!screen->isLoading());
        // The range's load and the posting's go over their own connections, in any order.
        const auto askedForThePosting = [&] {
            // The whole query is compared, not just one item: with the range at all time, neither
            // "from" nor "to" may be left beside the posting.
            for (const auto &r : m_backend->requests("GET", hrms("/recruitment/reports/")))
                if (r.query.toString() == QStringLiteral("posting=77"))
                    return true;
            return false;
        };
        QTRY_VERIFY(askedForThePosting());
        // The report lists no postings, so there is no title for 77 and the number stands in for
        // it.
        QCOMPARE(screen->postingTitle(), std::optional<QString>(QStringLiteral("Posting #77")));
    }

    // A failed first report brings no postings: the posting picker is off under the failure
    // rather than offering "All postings" alone; Try again brings the report and its postings.
    void failedFirstReportLeavesThePostingPickerOff()
    {
        m_backend = recruit_test::backend({"hrms_recruitment_view"});
        const QJsonObject report{
            {"postings", QJsonArray{QJsonObject{{"id", 7}, {"title", "Teller"}}}},
            {"funnel",
             QJsonObject{{"total", QJsonObject{{"applied", 1}}}, {"postings", QJsonArray{}}}}};
        // The answers are used in order: the opening load takes the 500 and the retry click takes
        // the report.
        m_backend->onSequence("GET", hrms("/recruitment/reports/"),
                              {FakeBackend::json(500, QJsonObject{{"detail", "Reports are down"}}),
                               FakeBackend::json(200, report)});
        m_fx = recruit_test::window(QSize(1300, 900));
        auto *screen = m_fx->push<RecruitmentReportsScreen>(recruitment_routes::reports());
        QVERIFY(screen);
        QTRY_VERIFY(screen->error().has_value());
        QVERIFY(waitForText(screen, QStringLiteral("Reports are down")));
        auto *pick = findChildWidget<SearchableDropdown>(screen, QStringLiteral("reportPosting"));
        QVERIFY(pick);
        QTRY_VERIFY(pick->isVisible());
        QVERIFY(!pick->isEnabled());

        click(screen->state(), QStringLiteral("errorRetryButton"));
        QTRY_VERIFY(screen->report().has_value());
        QTRY_VERIFY(!screen->isLoading());
        // Looked up again and not reused from above, so the check holds whether or not the new
        // report rebuilt the picker.
        pick = findChildWidget<SearchableDropdown>(screen, QStringLiteral("reportPosting"));
        QVERIFY(pick && pick->isEnabled());
        QCOMPARE(pick->items().size(), 2); // All postings and the report's one
    }

    // The brief opens at 62 % of the window and its handle drags it between 35 % and 92 %.
    void briefSheetIsDraggable()
    {
        m_backend = recruit_test::backend({});
        m_fx = recruit_test::window();
        QWidget *host = m_fx->nav->currentPage();
        recruitment::showJobPostingDetails(host, recruit_test::posting(1, "Analyst"));
        QWidget *body = nullptr;
        // The condition assigns body as well as testing it, so the pointer is set when the wait
        // ends. The search starts at the top-level window, as the sheet need not be a child of the
        // page it was opened from.
        QVERIFY(QTest::qWaitFor([&] { return (body = host->window()->findChild<QWidget *>(QStringLiteral("postingDetails"))) != nullptr; }));
        SheetHost *sheet = SheetHost::of(body);
        QVERIFY(sheet);
        const int h = sheet->height();
        // One pixel of tolerance takes up rounding, int() cutting the fraction off here. With h =
        // 900 the panel should be 558 high. The wait lets the sheet finish opening.
        QTRY_VERIFY(std::abs(sheet->panel()->height() - int(h * 0.62)) <= 1);
        QCOMPARE(sheet->options().radius, 20);
        auto *handle = body->findChild<SheetDragHandle *>();
        QVERIFY(handle);
        QCOMPARE(handle->barWidth(), 42);
        // toY is a height within the sheet, 0 at its top and h at its bottom. It is mapped through
        // the sheet and not the handle, because the handle travels with the panel while it is
        // dragged.
        const auto drag = [&](int toY) {
            const QPoint start = handle->rect().center();
            const QPoint g0 = handle->mapToGlobal(start);
            QMouseEvent press(QEvent::MouseButtonPress, start, g0, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(handle, &press);
            const QPoint g1 = sheet->mapToGlobal(QPoint(g0.x(), toY));
            // A move names no button of its own but lists the left one as held; the release below
            // does the reverse. The local position is worked out anew for each event, since the
            // handle may have moved after the last.
            QMouseEvent move(QEvent::MouseMove, handle->mapFromGlobal(g1), g1, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(handle, &move);
            QMouseEvent release(QEvent::MouseButtonRelease, handle->mapFromGlobal(g1), g1, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(handle, &release);
        };
        // Dragging to the very top asks for the full height and must stop at the upper limit, 828
        // of 900. Dragging to the bottom asks for nothing and must stop at 315.
        drag(0);
        QVERIFY(std::abs(sheet->panel()->height() - int(h * 0.92)) <= 1);
        drag(h);
        QVERIFY(std::abs(sheet->panel()->height() - int(h * 0.35)) <= 1);
        sheet->dismiss();
    }

    // An older answer arriving after a newer one never replaces it (an answer that comes after
    // the page's time limit: TstRecruitReload).
    void newestLoadWins()
    {
        m_backend = recruit_test::backend({});
        const QString path = hrms("/job-postings/");
        m_backend->on("GET", path, FakeBackend::json(200, QJsonArray{}));
        m_fx = recruit_test::window();
        auto *board = m_fx->push<recruitment::OpenPositionsBoard>(recruitment_routes::openPositions());
        QVERIFY(board);
        // The opening load, an empty list, is waited out first, so the race starts from an idle
        // board that shows neither title.
        QTRY_VERIFY(!board->isLoading());
        const auto roles = [](const char *title) {
            return FakeBackend::json(200, QJsonArray{recruit_test::posting(1, title)});
        };
        // The helper is given the older and the newer answer, a way to start a load and a test for
        // the settled board. It returns an empty text on success and otherwise the text that
        // QVERIFY2 prints.
        const QString raced = olderAnswerLoses(*m_backend, {
            "GET", path, roles("Older role"), roles("Newer role"),
            [&] { detach(board->load()); },
            [&] {
                return !board->isLoading() && showsText(board, QStringLiteral("Newer role")) &&
                       !showsText(board, QStringLiteral("Older role"));
            },
        });
        QVERIFY2(raced.isEmpty(), qPrintable(raced));
        QVERIFY(board->reloadButton()->isEnabled());
    }

    // The board filters in memory; a failed reload keeps the filtered roles under the notice
    // that they are not current, and the filter still applies to them.
    void boardFiltersAndAFailedReloadIsShown()
    {
        m_backend = recruit_test::backend({});
        QJsonArray open;
        // Odd numbers land in Sales, and even ones have a blank name that must be grouped as "No
        // department", so each side holds three roles. "x" is no number of openings, yet the roles
        // must still load.
        for (int i = 1; i <= 6; ++i)
            open.append(QJsonObject{{"id", i}, {"title", QStringLiteral("Role %1").arg(i)},
                                    {"department_name", i % 2 ? "Sales" : "  "}, {"openings", "x"}});
        m_backend->onSequence("GET", hrms("/job-postings/"),
                              {FakeBackend::json(200, open), FakeBackend::json(500, QJsonObject{{"error", "Board is down"}})});
        m_fx = recruit_test::window();
        auto *board = m_fx->push<recruitment::OpenPositionsBoard>(recruitment_routes::openPositions());
        QVERIFY(board);
        QCOMPARE(m_backend->requests().first().query.toString(), QStringLiteral("status=OPEN"));
        QCOMPARE(board->departments(), QStringList({"Sales", "No department"}));
        QVERIFY(board->showsFilters());
        board->chooseDepartment(QStringLiteral("No department"));
        QCOMPARE(board->filtered().size(), 3);
        // This load takes the second answer of the sequence, the 500.
        detach(board->load());
        QTRY_VERIFY(board->error().has_value());
        QVERIFY(waitForText(board, QStringLiteral("Board is down")));
        QCOMPARE(board->state()->phase(), LoadedStateView::Phase::Stale);
        QVERIFY(showsText(board->state(), QStringLiteral("Not current: the last load failed")));
        const auto cardsShown = [board] {
            int n = 0;
            // Hidden cards still in the widget tree are left out, so the count is of what the user
            // sees.
            for (QWidget *w : board->findChildren<QWidget *>(QStringLiteral("positionCard")))
                n += w->isVisible() ? 1 : 0;
            return n;
        };
        QTRY_COMPARE(cardsShown(), 3);
        board->chooseDepartment(QStringLiteral("Sales"));
        QTRY_COMPARE(cardsShown(), 3);
        QCOMPARE(board->filtered().size(), 3);
        // Filtering is not a load: it leaves the notice standing, as the roles are still the old
        // ones.
        QCOMPARE(board->state()->phase(), LoadedStateView::Phase::Stale);
    }

private:
    // Members are destroyed in reverse order, so keeping the backend above the window repeats the
    // order cleanup relies on.
    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<WindowFixture> m_fx;
};

NORVANE_TEST(TstReportsBoard)
#include "tst_reports_board.moc"
