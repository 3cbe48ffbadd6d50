/*
 * Checks what recruitment pages show when a load fails, is refused or runs past its time limit,
 * depending on whether an answer for the same question was already on show. The usual path is to
 * let a page load well, change the fake backend's answer, start another load and read the page's
 * phase, error text and figures. A phase of Stale means the old answer stays with a notice, while
 * Failed means the failure stands alone. Where the state during a load matters, the reply is held
 * first and released later, so the checks do not race with it. Backend and window are shared
 * members that a test fills and cleanup drops.
 */
#include "recruitment/recruit_test_support.h"
#include "support/newest_load.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/widgets/loaded_state.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/recruitment/screens/candidate_detail_screen.h"
#include "features/recruitment/screens/candidate_list_screen.h"
#include "features/recruitment/screens/interview_list_screen.h"
#include "features/recruitment/screens/open_positions_board.h"
#include "features/recruitment/screens/recruitment_reports_screen.h"

#include <QDateTime>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace norvane::test;
using recruit_test::hrms;

namespace {

const QString kDown = QStringLiteral("Recruitment is down");
const QString kNotCurrent = QStringLiteral("Not current: the last load failed");

// The header figures on show, as "12 applied".
QStringList statTexts(QWidget *page)
{
    QStringList out;
    // Hidden pills are passed over, so a page that has put its figures away gives an empty list,
    // which is what the failure checks look for.
    for (const WfStatPill *p : page->findChildren<WfStatPill *>())
        if (p->isVisible())
            out << p->value() + QLatin1Char(' ') + p->caption().toLower();
    return out;
}

// Two days ahead of the real clock, so the interview built with it is still to come whenever the
// test runs. The UTC time is written with its Z, which leaves no doubt about the zone.
QString soon()
{
    return QDateTime::currentDateTimeUtc().addDays(2).toString(Qt::ISODate);
}

} // namespace

class TstRecruitReload : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        // The page on show loads from the backend, so the window that holds it has to go before
        // the backend does.
        m_fx.reset();
        m_backend.reset();
    }

    // Reload over the answer on show keeps it, under a thin line, while it runs; when it fails
    // the answer and its figures stay under the notice that they are not current, with Try
    // again, which brings the next answer and takes the notice away.
    void failedReloadKeepsTheAnswer_data()
    {
        // The text in "shows" comes from the good answer on that path, so finding it on the page
        // proves that the answer is still displayed.
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("shows");
        QTest::newRow("open positions") << "board" << "/job-postings/" << "Shown role";
        QTest::newRow("job postings") << "postings" << "/job-postings/" << "Shown role";
        QTest::newRow("candidates") << "candidates" << "/candidates/" << "Ann Lee";
        QTest::newRow("interviews") << "interviews" << "/interviews/" << "Ann Lee";
        QTest::newRow("reports, kept while reloading") << "reports" << "/recruitment/reports/" << "Ravi (E1)";
    }
    void failedReloadKeepsTheAnswer()
    {
        QFETCH(QString, page);
        QFETCH(QString, path);
        QFETCH(QString, shows);
        m_backend = recruit_test::backend({"hrms_recruitment_view", "hrms_job_postings_edit",
                                           "hrms_candidates_edit", "hrms_interviews_edit"});
        answerEverything();
        RecruitPage *screen = open(page);
        QVERIFY(screen);
        QVERIFY(waitForText(screen, shows));
        QTRY_VERIFY(!screen->isLoading());
        const QStringList figures = statTexts(screen);
        // Counted after the first load has settled, so that the total at the end can be checked as
        // a difference, however many requests opening the page took.
        const int asked = int(m_backend->requests("GET", hrms(path)).size());

        // The failing answer and the hold must both be in place before the click. The hold keeps
        // the request open until release, so the checks in between see a reload that is surely
        // still running.
        m_backend->on("GET", hrms(path), FakeBackend::json(500, QJsonObject{{"detail", kDown}}));
        m_backend->hold("GET", hrms(path));
        click(screen->reloadButton());
        QVERIFY(m_backend->waitForHeld("GET", hrms(path), 1));
        QVERIFY(child<QWidget>(screen, "reloadLine")->isVisible());
        QVERIFY(showsText(screen, shows));
        m_backend->release("GET", hrms(path));
        // Stale, not Failed, is the phase that lets the old answer stay. The checks that follow
        // look for both the notice and the server's own detail text, and rule out the heading of a
        // plain failure.
        QTRY_COMPARE(screen->state()->phase(), LoadedStateView::Phase::Stale);
        QVERIFY(waitForText(screen->state(), kNotCurrent));
        QVERIFY(showsText(screen->state(), kDown));
        QVERIFY(showsText(screen, shows));
        QTRY_COMPARE(statTexts(screen), figures);
        QVERIFY(!showsText(screen->state(), QStringLiteral("Could not load this")));
        QVERIFY(!child<QWidget>(screen, "reloadLine")->isVisible());
        // The page's error is the detail text from the 500 answer, word for word, and it is kept
        // although rows are still on show.
        QCOMPARE(screen->error(), std::optional<QString>(kDown));
        QVERIFY(screen->reloadButton()->isEnabled());

        // Puts the good answers back on the same exact paths, which replaces the 500 before Try
        // again asks once more.
        answerEverything();
        click(child<QPushButton>(screen->state(), "loadedStateStaleRetry"));
        QTRY_COMPARE(screen->state()->phase(), LoadedStateView::Phase::Rows);
        QVERIFY(waitForText(screen, shows));
        QVERIFY(!showsText(screen, kNotCurrent));
        QVERIFY(!showsText(screen, kDown));
        QCOMPARE(screen->error(), std::nullopt);
        // One request for the failed reload and one for Try again: if opening the page took 1, the
        // total is now 3. A load that ran twice for one click would break this.
        QCOMPARE(int(m_backend->requests("GET", hrms(path)).size()), asked + 2);
    }

    // A load of another filter, period or posting that fails shows the failure alone: nothing
    // of the answer before, no figures of it, also once Try again fails once more.
    void otherFilterFailureShowsTheFailureAlone_data()
    {
        // The "change" column picks the way in which the question is altered. The interviews page
        // has a single way here, so its branch does not read the column.
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("shows");
        QTest::addColumn<QString>("change");
        QTest::newRow("candidates, stage") << "candidates" << "/candidates/" << "Ann Lee" << "stage";
        QTest::newRow("candidates, posting") << "candidates" << "/candidates/" << "Ann Lee" << "posting";
        QTest::newRow("candidates, search") << "candidates" << "/candidates/" << "Ann Lee" << "search";
        QTest::newRow("interviews, filter") << "interviews" << "/interviews/" << "Ann Lee" << "filter";
        QTest::newRow("reports, posting") << "reports" << "/recruitment/reports/" << "Ravi (E1)" << "posting";
        QTest::newRow("reports, period") << "reports" << "/recruitment/reports/" << "Ravi (E1)" << "period";
    }
    void otherFilterFailureShowsTheFailureAlone()
    {
        QFETCH(QString, page);
        QFETCH(QString, path);
        QFETCH(QString, shows);
        QFETCH(QString, change);
        m_backend = recruit_test::backend({"hrms_recruitment_view", "hrms_candidates_edit",
                                           "hrms_interviews_edit"});
        answerEverything();
        RecruitPage *screen = open(page);
        QVERIFY(screen);
        QVERIFY(waitForText(screen, shows));
        QTRY_VERIFY(!screen->isLoading());
        // Must come before the change below, because changing a filter starts the load by itself
        // and would otherwise get the good answer again.
        m_backend->on("GET", hrms(path), FakeBackend::json(500, QJsonObject{{"detail", kDown}}));
        const int asked = int(m_backend->requests("GET", hrms(path)).size());
        if (auto *candidates = qobject_cast<CandidateListScreen *>(screen)) {
            if (change == u"stage") {
                candidates->setStageFilter(QStringLiteral("HIRED"));
            } else if (change == u"posting") {
                // 4 is the number given to the "Analyst" posting in answerEverything.
                candidates->setPostingFilter(4);
            } else {
                // Setting the text from code does not submit the search, so the signal that a
                // user's submit would send is emitted by hand.
                candidates->searchField()->lineEdit()->setText(QStringLiteral("zed"));
                emit candidates->searchField()->submitted(candidates->searchField()->text());
            }
        } else if (auto *interviews = qobject_cast<InterviewListScreen *>(screen)) {
            interviews->pick(InterviewListScreen::Filter::All);
        } else if (auto *reports = qobject_cast<RecruitmentReportsScreen *>(screen)) {
            // Both ways must ask something other than what is on show. For the period this relies
            // on the first button not being the period already chosen, since the wait below needs
            // one more reply.
            if (change == u"posting")
                reports->setPosting(77);
            else
                click(child<QWidget>(screen, "reportPeriods")->findChildren<QAbstractButton *>().first());
        }
        QVERIFY(m_backend->waitForReplies("GET", hrms(path), asked + 1));
        // Asks for the whole picture at once: the phase and the server's text are there, while the
        // old row, the stale notice and the figures are gone. As a lambda it can be polled by
        // QTRY_VERIFY and used again after the retry.
        const auto failedAlone = [&] {
            return screen->state()->phase() == LoadedStateView::Phase::Failed &&
                   showsText(screen->state(), kDown) && !showsText(screen, shows) &&
                   !showsText(screen, kNotCurrent) && statTexts(screen).isEmpty();
        };
        QTRY_VERIFY(failedAlone());
        // Try again loads the chosen filter again; failing again it still shows nothing of the
        // answer before.
        click(child<QPushButton>(screen->state(), "errorRetryButton"));
        // The page already looked failed before this click, so failedAlone() would pass at once on
        // the old state. Waiting for the second reply and for loading to end makes it judge the
        // new one.
        QVERIFY(m_backend->waitForReplies("GET", hrms(path), asked + 2));
        QTRY_VERIFY(!screen->isLoading());
        QTRY_VERIFY(failedAlone());
    }

    // A candidate's record reloaded keeps the notes editor on show with what was typed in it,
    // while the reload runs and once it has failed.
    void failedReloadOfARecordKeepsTheNotesBeingWritten()
    {
        m_backend = recruit_test::backend({"hrms_candidates_edit"});
        const QJsonObject c{{"id", 5}, {"name", "Ann Lee"}, {"status", "SCREENING"}, {"notes", "Met at the fair"}};
        m_backend->on("GET", hrms("/candidates/5/"), FakeBackend::json(200, c));
        m_backend->on("GET", hrms("/interviews/"), FakeBackend::json(200, QJsonArray{}));
        m_backend->on("GET", hrms("/employees/"), FakeBackend::json(200, QJsonArray{}));
        m_fx = recruit_test::window();
        // The record is handed over as a route argument, and the page loads it as well, so the
        // later failure meets a record that is already on show.
        auto *screen = m_fx->push<CandidateDetailScreen>(recruitment_routes::candidateDetail(),
                                                         {{recruitment_routes::argCandidate, c.toVariantMap()}});
        QVERIFY(screen);
        QTRY_VERIFY(!screen->isLoading());
        auto *notes = child<QPlainTextEdit>(screen, "candidateNotes");
        QTRY_VERIFY(notes->isVisible());
        // With all text selected the typing replaces the saved note. The final text can then only
        // be right if the reload neither emptied the editor nor put "Met at the fair" back.
        notes->selectAll();
        QTest::keyClicks(notes, QStringLiteral("Strong on numbers"));
        m_backend->on("GET", hrms("/candidates/5/"), FakeBackend::json(500, QJsonObject{{"detail", kDown}}));
        m_backend->hold("GET", hrms("/candidates/5/"));
        click(screen->reloadButton());
        QVERIFY(m_backend->waitForHeld("GET", hrms("/candidates/5/"), 1));
        // Lets the event loop turn for a moment while the reply is held, so that an editor hidden
        // slightly after the request went out would be noticed.
        QTest::qWait(20);
        QVERIFY(notes->isVisible());
        m_backend->release("GET", hrms("/candidates/5/"));
        QTRY_COMPARE(screen->state()->phase(), LoadedStateView::Phase::Stale);
        QTRY_VERIFY(notes->isVisible());
        QCOMPARE(notes->toPlainText(), QStringLiteral("Strong on numbers"));
    }

    // A candidate removed meanwhile: the record's reload answers 404 and the page shows the
    // failure alone, nothing of the record. The interviews list answering 404 beside it says
    // nothing of the candidate: the record stays, not current.
    void reloadOfAGoneCandidate_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("phase");
        // The phase travels through the table as an int and is compared as one, which also lets
        // the test derive from it whether the record is kept.
        QTest::newRow("the record") << "/candidates/5/" << int(LoadedStateView::Phase::Failed);
        QTest::newRow("its interviews") << "/interviews/" << int(LoadedStateView::Phase::Stale);
    }
    void reloadOfAGoneCandidate()
    {
        QFETCH(QString, path);
        QFETCH(int, phase);
        m_backend = recruit_test::backend({"hrms_candidates_edit"});
        const QJsonObject c{
            {"id", 5}, {"name", "Ann Lee"}, {"status", "SCREENING"}, {"notes", "Met at the fair"}};
        m_backend->on("GET", hrms("/candidates/5/"), FakeBackend::json(200, c));
        m_backend->on("GET", hrms("/interviews/"), FakeBackend::json(200, QJsonArray{}));
        m_backend->on("GET", hrms("/employees/"), FakeBackend::json(200, QJsonArray{}));
        m_fx = recruit_test::window();
        auto *screen = m_fx->push<CandidateDetailScreen>(
            recruitment_routes::candidateDetail(),
            {{recruitment_routes::argCandidate, c.toVariantMap()}});
        QVERIFY(screen);
        QTRY_VERIFY(!screen->isLoading());
        QTRY_VERIFY(child<QPlainTextEdit>(screen, "candidateNotes")->isVisible());
        // Only the path of this row turns to 404. The other requests of the reload still get their
        // good answers, so the outcome hangs on which one was refused.
        m_backend->on("GET", hrms(path),
                      FakeBackend::json(404, QJsonObject{{"detail", "Not found."}}));
        click(screen->reloadButton());
        QTRY_COMPARE(int(screen->state()->phase()), phase);
        QTRY_VERIFY(showsText(screen->state(), QStringLiteral("Not found.")));
        const bool kept = phase == int(LoadedStateView::Phase::Stale);
        QTRY_COMPARE(showsText(screen, kNotCurrent), kept);
        // Once the failure stands alone the editor may be gone altogether, so null is accepted
        // here and counts as not shown.
        auto *notes = findChildWidget<QPlainTextEdit>(screen, "candidateNotes");
        QCOMPARE(notes && notes->isVisible(), kept);
    }

    // A reload that outlives the time limit keeps the answer not current, saying the list
    // did not load in time, and its late answer changes nothing; a load over no answer that
    // runs out of time shows the failure alone.
    void reloadPastTheLimitKeepsTheAnswer()
    {
        m_backend = recruit_test::backend({});
        const QString path = hrms("/job-postings/");
        m_backend->on("GET", path, FakeBackend::json(200, QJsonArray{recruit_test::posting(1, "Shown role")}));
        m_fx = recruit_test::window();
        auto *board = m_fx->push<recruitment::OpenPositionsBoard>(recruitment_routes::openPositions());
        QVERIFY(board);
        QVERIFY(waitForText(board, QStringLiteral("Shown role")));
        QTRY_VERIFY(!board->isLoading());
        // Shortened only after the first load is through, so that this load cannot run into the
        // 200 ms itself.
        board->state()->setLoadLimit(std::chrono::milliseconds(200));
        // A different title makes the late answer recognisable: "Shown role" on the page means the
        // old rows, "Late role" would mean that the late answer got in.
        m_backend->on("GET", path, FakeBackend::json(200, QJsonArray{recruit_test::posting(1, "Late role")}));
        m_backend->hold("GET", path);
        click(board->reloadButton());
        QVERIFY(m_backend->waitForHeld("GET", path, 1));
        // Nothing has been released yet, so the change to Stale can only come from the limit
        // running out.
        QTRY_COMPARE(board->state()->phase(), LoadedStateView::Phase::Stale);
        QCOMPARE(board->error(), std::optional<QString>(LoadedStateView::timeoutText()));
        QVERIFY(showsText(board, QStringLiteral("Shown role")));
        QVERIFY(showsText(board, kNotCurrent));
        QVERIFY(!child<QWidget>(board, "reloadLine")->isVisible());
        QVERIFY(board->reloadButton()->isEnabled());
        // The count is taken before the release, and the wait for one more reply proves that the
        // late answer was really sent. The short pause after it gives the page time to react,
        // since a check made at once would prove nothing.
        const int replied = m_backend->replyCount("GET", path);
        m_backend->release("GET", path);
        QVERIFY(m_backend->waitForReplies("GET", path, replied + 1));
        QTest::qWait(50);
        QCOMPARE(board->state()->phase(), LoadedStateView::Phase::Stale);
        QVERIFY(!showsText(board, QStringLiteral("Late role")));
        board->state()->setLoadLimit(LoadedStateView::kLoadLimit);

        // Over the failure alone, a load past the limit shows the failure alone.
        m_backend->on("GET", path, FakeBackend::json(500, QJsonObject{{"detail", kDown}}));
        // The old window is destroyed before the new one is built; a plain assignment would build
        // the new one while the old still stood. The board pointer dangles until the push below
        // sets it again.
        m_fx.reset();
        m_fx = recruit_test::window();
        board = m_fx->push<recruitment::OpenPositionsBoard>(recruitment_routes::openPositions());
        QVERIFY(board);
        QTRY_COMPARE(board->state()->phase(), LoadedStateView::Phase::Failed);
        // The helper gets the request, the late answer, the state to watch, a way to start the
        // load and a check on the page. It returns an empty text when all went well, and otherwise
        // the text that QVERIFY2 prints.
        const QString late = lateAnswerAfterTheLimitLoses(*m_backend, {
            "GET", path, FakeBackend::json(200, QJsonArray{recruit_test::posting(1, "Late role")}),
            board->state(), [&] { detach(board->load()); },
            [&] { return !showsText(board, QStringLiteral("Late role")); },
        });
        QVERIFY2(late.isEmpty(), qPrintable(late));
        QVERIFY(board->error().has_value());
        QVERIFY(board->reloadButton()->isEnabled());
    }

private:
    // Serves both as the starting point of a test and as the recovery after a failure, so it must
    // cover each path that a test turns into an error.
    void answerEverything()
    {
        // The first title is the text the posting rows look for.
        const QJsonArray roles{recruit_test::posting(1, "Shown role"), recruit_test::posting(4, "Analyst")};
        // Exact paths, so that they take the place of a failure set on the same path.
        m_backend->on("GET", hrms("/job-postings/"), FakeBackend::json(200, roles));
        m_backend->on("GET", hrms("/departments/"), FakeBackend::json(200, QJsonArray{}));
        m_backend->on("GET", hrms("/employees/"), FakeBackend::json(200, QJsonArray{}));
        m_backend->on("GET", hrms("/candidates/"),
                            FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 1}, {"name", "Ann Lee"},
                                                                          {"status", "APPLIED"}}}));
        m_backend->on("GET", hrms("/interviews/pending/"), FakeBackend::json(200, QJsonObject{}));
        m_backend->on("GET", hrms("/interviews/"),
                      FakeBackend::json(200, QJsonArray{QJsonObject{
                                                 {"id", 1}, {"candidate_name", "Ann Lee"}, {"scheduled_at", soon()},
                                                 {"status", "SCHEDULED"}, {"round_no", 1}, {"round_type", "HR"},
                                                 {"panel_members", QJsonArray{}}, {"mode", "IN_PERSON"}}}));
        // The 12 applied give the page a figure to keep or lose, and the name with its code
        // becomes the "Ravi (E1)" that the rows look for.
        m_backend->on(
            "GET", hrms("/recruitment/reports/"),
            FakeBackend::json(200, QJsonObject{{"funnel", QJsonObject{{"total", QJsonObject{{"applied", 12}}}}},
                                               {"interviewers", QJsonArray{QJsonObject{
                                                                    {"name", "Ravi"}, {"code", "E1"}, {"average_score", 4}}}}}));
    }

    // Opens the page a data row names. Most pages are pushed by type and returned directly; job
    // postings go through their route, so the page has to be fetched from the navigator once it is
    // current. A null result is left to the caller's QVERIFY.
    RecruitPage *open(const QString &page)
    {
        m_fx = recruit_test::window(QSize(1300, 900));
        if (!m_fx)
            return nullptr;
        if (page == u"board")
            return m_fx->push<recruitment::OpenPositionsBoard>(recruitment_routes::openPositions());
        if (page == u"postings")
            m_fx->pushRoute(recruitment_routes::jobPostings());
        else if (page == u"candidates")
            return m_fx->push<CandidateListScreen>(recruitment_routes::candidates());
        else if (page == u"interviews")
            return m_fx->push<InterviewListScreen>(recruitment_routes::interviews());
        else
            return m_fx->push<RecruitmentReportsScreen>(recruitment_routes::reports());
        RecruitPage *shown = nullptr;
        // The condition stores the page as it tests it. If the wait runs out, or the current page
        // is not a RecruitPage, shown is still null.
        QTest::qWaitFor([&] { return (shown = qobject_cast<RecruitPage *>(m_fx->nav->currentPage())); });
        return shown;
    }

    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<WindowFixture> m_fx;
};

NORVANE_TEST(TstRecruitReload)
#include "tst_recruit_reload.moc"
