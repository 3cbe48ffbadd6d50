/*
 * Drives recruitment pages against a fake backend to check how a filter chip takes over the
 * selection and how list items that are not records are counted. Each data row names a screen, and
 * that name decides which page is pushed into the window. The backend gets its answers before the
 * window opens, since the pushed page loads from it. After that the tests poll the page's loading
 * state instead of assuming that an answer has arrived.
 */
#include "recruitment/recruit_test_support.h"
#include "support/norvane_test.h"

#include "core/widgets/asset_filter_bar.h"
#include "core/widgets/loaded_state.h"
#include "features/recruitment/screens/candidate_list_screen.h"
#include "features/recruitment/screens/interview_list_screen.h"
#include "features/recruitment/screens/job_posting_list_screen.h"
#include "features/recruitment/screens/onboarding_review_screen.h"
#include "features/recruitment/screens/open_positions_board.h"
#include "features/recruitment/screens/recruitment_reports_screen.h"

#include <QAbstractButton>
#include <QPointer>
#include <QTest>

using namespace norvane::test;
using recruit_test::hrms;

namespace {

// A page may hold more than one filter bar, so the wanted one is told apart by owning a chip for
// the value. The first match wins, and null comes back when no bar has that chip.
AssetFilterBar *barWith(QWidget *screen, const QString &value)
{
    for (auto *bar : screen->findChildren<AssetFilterBar *>())
        if (bar->chip(value))
            return bar;
    return nullptr;
}

} // namespace

class TstRecruitFilterChips : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        // Runs after each data row, also a failed one. The window goes first, so that no page
        // outlives the backend it loads from.
        m_fx.reset();
        m_backend.reset();
    }

    // A tapped chip takes the selection over 150 ms on the bar the page already shows: the
    // redraws of the reload it starts keep that bar instead of building one that is selected
    // at once.
    void aNewSelectionPassesOverOnTheKeptBar_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        // The interview and report chips are keyed by the enum value written as a number, so these
        // rows build the same text.
        QTest::newRow("interviews") << "interviews" << "0" << QString::number(int(InterviewListScreen::Filter::All));
        QTest::newRow("candidates") << "candidates" << "" << "HIRED";
        QTest::newRow("postings") << "postings" << "all" << "open";
        QTest::newRow("open positions") << "positions" << "" << "Sales";
        QTest::newRow("reports") << "reports" << QString::number(int(RecruitmentReportsScreen::Range::Quarter))
                                 << QString::number(int(RecruitmentReportsScreen::Range::Month));
    }
    void aNewSelectionPassesOverOnTheKeptBar()
    {
        QFETCH(QString, screen);
        QFETCH(QString, from);
        QFETCH(QString, to);
        // The length has to be above zero for the check right after the tap, which must catch the
        // new chip short of its full look.
        AssetFilterBar::setChangeMs(150);
        m_backend = recruit_test::backend({"hrms_interviews_view", "hrms_job_postings_edit", "hrms_candidates_edit",
                                           "hrms_recruitment_view"});
        // This path also falls under the /interviews/ prefix below but gets an object where the
        // others get a list, so it has an entry of its own.
        m_backend->on("GET", hrms("/interviews/pending/"), FakeBackend::json(200, QJsonObject{}));
        m_backend->onPrefix("GET", hrms("/interviews/"), FakeBackend::json(200, QJsonArray{}));
        m_backend->on("GET", hrms("/employees/"), FakeBackend::json(200, QJsonArray{}));
        m_backend->on("GET", hrms("/departments/"), FakeBackend::json(200, QJsonArray{}));
        // Three departments: the board shows its filters
        QJsonArray postings{recruit_test::posting(1, "Analyst")};
        // The open positions row taps a Sales chip, and neither department added here is Sales, so
        // that chip rests on the department recruit_test::posting fills in.
        for (const auto &[id, dept] : {std::pair{2, "Logistics"}, std::pair{3, "Finance"}}) {
            QJsonObject p = recruit_test::posting(id, QStringLiteral("Role %1").arg(id));
            p.insert("department_name", dept);
            postings.append(p);
        }
        m_backend->onPrefix("GET", hrms("/job-postings/"), FakeBackend::json(200, postings));
        m_backend->onPrefix("GET", hrms("/candidates/"), FakeBackend::json(200, QJsonArray{
                                                             QJsonObject{{"id", 1}, {"name", "Ann"}, {"status", "HIRED"}}}));
        m_backend->onPrefix("GET", hrms("/recruitment/reports/"), FakeBackend::json(200, QJsonObject{}));
        m_fx = recruit_test::window(QSize(1300, 900));
        QWidget *page = nullptr;
        if (screen == u"interviews")
            page = m_fx->push<InterviewListScreen>(recruitment_routes::interviews());
        else if (screen == u"candidates")
            page = m_fx->push<CandidateListScreen>(recruitment_routes::candidates());
        else if (screen == u"postings")
            page = m_fx->push<JobPostingListScreen>(recruitment_routes::jobPostings());
        else if (screen == u"positions")
            page = m_fx->push<recruitment::OpenPositionsBoard>(recruitment_routes::openPositions());
        else
            page = m_fx->push<RecruitmentReportsScreen>(recruitment_routes::reports());
        auto *recruitPage = qobject_cast<RecruitPage *>(page);
        QVERIFY(recruitPage);
        QTRY_VERIFY(!recruitPage->isLoading());
        // Looked up by the chip about to be tapped. The QPointer turns null if a redraw deletes
        // the bar, so a rebuilt bar ends in a failed check and not in a dangling pointer.
        QPointer<AssetFilterBar> bar = barWith(page, to);
        QVERIFY(bar);
        QCOMPARE(bar->selected(), from);
        // The starting chip must be at its full look, 1.0, before the tap; by the end it has to be
        // down to 0.0.
        QCOMPARE(bar->look(from), 1.0);

        QTest::mouseClick(bar->chip(to), Qt::LeftButton);
        // A deleted bar ends the wait at once, and the next check then reports it.
        QTRY_VERIFY(!bar || bar->selected() == to);
        QVERIFY(bar);
        // Has to be read straight after the selection moved: a longer wait in between could
        // outlast the change and find 1.0.
        QVERIFY(bar->look(to) < 1.0);
        QTRY_VERIFY(!recruitPage->isLoading());
        // -1.0 stands for a bar that is gone. It can never equal 1.0, so the wait runs out and
        // fails without touching a null pointer.
        QTRY_COMPARE(bar ? bar->look(to) : -1.0, 1.0);
        QCOMPARE(bar->look(from), 0.0);
        // A fresh search must end at the very object that was tapped, not at another bar with the
        // same chip.
        QCOMPARE(barWith(page, to), bar.data());
        QVERIFY(bar->isVisible());
    }

    // An item of a list answer that is not a record is left out and counted under the list,
    // on every page; the records beside it show.
    void unreadableItemsAreCounted_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<QString>("name");
        QTest::newRow("interviews") << "interviews" << hrms("/interviews/")
                                    << QJsonObject{{"id", 7}, {"candidate_name", "Ravi Iyer"}, {"status", "SCHEDULED"}}
                                    << "Ravi Iyer";
        QTest::newRow("candidates") << "candidates" << hrms("/candidates/")
                                    << QJsonObject{{"id", 1}, {"name", "Ann Mathew"}, {"status", "NEW"}} << "Ann Mathew";
        QTest::newRow("postings") << "postings" << hrms("/job-postings/")
                                  << recruit_test::posting(3, "Credit Analyst") << "Credit Analyst";
        QTest::newRow("onboarding") << "onboarding" << hrms("/employees/onboarding/pending/")
                                    << QJsonObject{{"id", 4}, {"full_name", "Kiran Das"}} << "Kiran Das";
    }
    void unreadableItemsAreCounted()
    {
        QFETCH(QString, screen);
        QFETCH(QString, path);
        QFETCH(QJsonObject, record);
        QFETCH(QString, name);
        m_backend = recruit_test::backend({"hrms_interviews_view", "hrms_job_postings_edit", "hrms_candidates_edit",
                                           "hrms_onboarding_approve"});
        m_backend->on("GET", hrms("/interviews/pending/"), FakeBackend::json(200, QJsonObject{}));
        m_backend->onPrefix("GET", hrms("/interviews/"), FakeBackend::json(200, QJsonArray{}));
        m_backend->on("GET", hrms("/employees/"), FakeBackend::json(200, QJsonArray{}));
        m_backend->on("GET", hrms("/departments/"), FakeBackend::json(200, QJsonArray{}));
        m_backend->onPrefix("GET", hrms("/job-postings/"), FakeBackend::json(200, QJsonArray{}));
        m_backend->onPrefix("GET", hrms("/candidates/"), FakeBackend::json(200, QJsonArray{}));
        // Set after the general empty answers, because it has to take the place of the one on the
        // same prefix; for onboarding it is the only answer on its path. Of the three items only
        // the record is an object, so 42 and "x" make up the 2 skipped ones expected below.
        m_backend->onPrefix("GET", path, FakeBackend::json(200, QJsonArray{record, 42, QStringLiteral("x")}));
        m_fx = recruit_test::window(QSize(1300, 900));
        QWidget *page = nullptr;
        if (screen == u"interviews")
            page = m_fx->push<InterviewListScreen>(recruitment_routes::interviews());
        else if (screen == u"candidates")
            page = m_fx->push<CandidateListScreen>(recruitment_routes::candidates());
        else if (screen == u"postings")
            page = m_fx->push<JobPostingListScreen>(recruitment_routes::jobPostings());
        else
            page = m_fx->push<OnboardingReviewScreen>(recruitment_routes::onboardingReviews());
        auto *recruitPage = qobject_cast<RecruitPage *>(page);
        QVERIFY(recruitPage);
        QTRY_VERIFY(!recruitPage->isLoading());
        QCOMPARE(recruitPage->state()->skipped(), 2);
        QVERIFY(showsText(page, LoadedStateView::skippedText(2)));
        QVERIFY(showsText(page, name));
    }

private:
    // Declared before the window, so that destruction in reverse order also takes the window
    // first.
    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<WindowFixture> m_fx;
};

NORVANE_TEST(TstRecruitFilterChips)
#include "tst_recruit_filter_chips.moc"
