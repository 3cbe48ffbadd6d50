/*
 * Plays a recruiter's work on job postings, candidates and interviews in a real window over a fake
 * backend, and checks the pages against the requests they send. A test names the user's rights and
 * prepares the answers before it opens a page, because the first load starts with it. Answers can
 * be held back to look at a page while a change is under way, queued to let a retry succeed, or
 * computed from the request. Several tests run once for each row of a data function, with window
 * and backend built anew. As replies and redraws come through the event loop, results are awaited,
 * and what must not happen is checked after a short pause.
 */
#include "recruitment/recruit_test_support.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/async.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/searchable_dropdown.h"
#include "core/widgets/smart_search_field.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "features/recruitment/screens/candidate_detail_screen.h"
#include "features/recruitment/screens/candidate_list_screen.h"
#include "features/recruitment/screens/job_posting_list_screen.h"
#include "features/recruitment/widgets/candidate_card.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QUrlQuery>

using namespace norvane::test;
using recruit_test::hrms;

namespace {

// The two edit rights that let a user manage both postings and candidates. Tests about narrower
// rights pass their own list, and the booking test adds the right to edit interviews.
const QStringList kManager{"hrms_job_postings_edit", "hrms_candidates_edit"};

// Finds a menu entry by its exact text without opening the menu, which would block or need a popup
// to be driven. Gives null when the card has no menu button, the button has no menu or no entry
// matches, so callers check the result before triggering it.
QAction *menuAction(QWidget *card, const QString &text)
{
    auto *button = card->findChild<QToolButton *>(QStringLiteral("postingMenu"));
    if (!button || !button->menu())
        return nullptr;
    for (QAction *a : button->menu()->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

// Finds the shown card of a posting by the id stored on the widget, or null. Hidden cards are
// passed over, and callers look the card up again after a reload instead of keeping the pointer,
// since the list may have been drawn anew.
QWidget *cardOf(QWidget *screen, int id)
{
    for (QWidget *w : screen->findChildren<QWidget *>(QStringLiteral("postingCard")))
        if (w->property("postingId").toLongLong() == id && w->isVisible())
            return w;
    return nullptr;
}

} // namespace

// The tests share nothing but the two fixtures at the end of the class, which cleanup() drops, so
// they can run in any order or alone.
class TstPostingsCandidates : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each data row as well, so a row never sees the requests or the answers of the one
    // before.
    void cleanup()
    {
        // Pages go before the backend, so none of them is left pointing at a backend that is gone.
        m_fx.reset();
        m_backend.reset();
    }

    // The rows sit on both sides of the limit: with 5 postings the search field is hidden, with 6
    // it is shown.
    void searchShowsFromSixPostings_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("search");
        QTest::newRow("5") << 5 << false;
        QTest::newRow("6") << 6 << true;
    }
    void searchShowsFromSixPostings()
    {
        QFETCH(int, count);
        QFETCH(bool, search);
        m_backend = recruit_test::backend(kManager);
        m_backend->on("GET", hrms("/job-postings/"), FakeBackend::json(200, recruit_test::postings(count)));
        // The desk loads departments along with the postings, and a failure there is a failure of
        // the page, so even a test that has no use for them answers with an empty list.
        m_backend->on("GET", hrms("/departments/"), FakeBackend::json(200, QJsonArray{}));
        m_fx = recruit_test::window();
        auto *screen = m_fx->push<JobPostingListScreen>(recruitment_routes::jobPostings());
        QVERIFY(screen);
        QCOMPARE(screen->searchField()->isVisible(), search);
        QVERIFY(showsText(screen, QStringLiteral("HIRING NOW")));
        // The bar's one action is the refresh icon, not a text button against the edge.
        auto *reload = qobject_cast<HeaderIconButton *>(screen->reloadButton());
        QVERIFY(reload);
        QCOMPARE(reload->iconName(), QStringLiteral("refresh"));
        QCOMPARE(reload->toolTip(), QStringLiteral("Reload"));
        QVERIFY(reload->isEnabled());
    }

    // Takes one posting through closing, a delete that is called off and a delete that goes
    // through. While a change is being sent, the card must accept no other.
    void closeSendsClosedAndSaysSo()
    {
        m_backend = recruit_test::backend(kManager);
        // The last argument is the number of candidates on the posting; the delete warning further
        // down has to speak of one in the singular.
        QJsonArray list{recruit_test::posting(7, "Relationship Manager", "OPEN", 1)};
        m_backend->on("GET", hrms("/job-postings/"), FakeBackend::json(200, list));
        m_backend->on("GET", hrms("/departments/"), FakeBackend::json(200, QJsonArray{}));
        // Held so that the test can look at the card while the change is still unanswered.
        m_backend->hold("PUT", hrms("/job-postings/7/"));
        m_backend->on("PUT", hrms("/job-postings/7/"), FakeBackend::json(200, QJsonObject{}));
        m_backend->on("DELETE", hrms("/job-postings/7/"), FakeBackend::empty(204));
        m_fx = recruit_test::window();
        auto *screen = m_fx->push<JobPostingListScreen>(recruitment_routes::jobPostings());
        QVERIFY(screen);
        QTRY_VERIFY(cardOf(screen, 7));
        // The action is kept and triggered again later while its menu button is disabled.
        QAction *close = menuAction(cardOf(screen, 7), QStringLiteral("Close posting"));
        QVERIFY(close);
        close->trigger();
        QDialog *confirm = waitForDialog(QStringLiteral("wfConfirmDialog"));
        QVERIFY(confirm);
        click(confirm, QStringLiteral("wfConfirmButton"));
        // While the change runs the card's menu is locked and a second press sends nothing.
        QVERIFY(m_backend->waitForHeld("PUT", hrms("/job-postings/7/"), 1));
        auto *menuButton = findChildWidget<QToolButton>(cardOf(screen, 7), QStringLiteral("postingMenu"));
        QVERIFY(menuButton);
        QVERIFY(!menuButton->isEnabled());
        // Triggering the action directly goes round the locked button, so the page itself has to
        // refuse the second change.
        close->trigger();
        // There is no event to wait for when nothing should happen, so a dialog opened by mistake
        // is given 50 ms to appear.
        QTest::qWait(50);
        QVERIFY(!openDialog(QStringLiteral("wfConfirmDialog")));
        QCOMPARE(m_backend->requests("PUT", hrms("/job-postings/7/")).size(), 1);
        m_backend->release("PUT", hrms("/job-postings/7/"));
        // Closing sends the new status and nothing else, so no other field of the posting is
        // overwritten with a value the page happened to hold.
        QCOMPARE(m_backend->requests("PUT", hrms("/job-postings/7/")).first().json().toObject(),
                 QJsonObject({{"status", "CLOSED"}}));
        QVERIFY(m_fx->waitForSnack(QStringLiteral("Posting closed")));
        // The opening read was the first; the second shows that the desk reads the list again
        // after the change.
        QVERIFY(m_backend->waitForRequests("GET", hrms("/job-postings/"), 2));

        // The delete warning names the one candidate, singular.
        QTRY_VERIFY(!screen->isLoading() && cardOf(screen, 7));
        QAction *del = menuAction(cardOf(screen, 7), QStringLiteral("Delete posting"));
        QVERIFY(del);
        del->trigger();
        confirm = waitForDialog(QStringLiteral("wfConfirmDialog"));
        QVERIFY(confirm);
        QVERIFY(showsText(confirm, QStringLiteral("and the 1 candidate on it,")));
        // Calling the warning off has to leave the posting alone: no request may go out.
        confirm->reject();
        QTest::qWait(50);
        QCOMPARE(m_backend->requests("DELETE", hrms("/job-postings/7/")).size(), 0);
        // A delete locks the menu too and is sent once.
        m_backend->hold("DELETE", hrms("/job-postings/7/"));
        // The same action serves again, because the delete that was called off changed nothing on
        // the page.
        del->trigger();
        confirm = waitForDialog(QStringLiteral("wfConfirmDialog"));
        QVERIFY(confirm);
        click(confirm, QStringLiteral("wfConfirmButton"));
        QVERIFY(m_backend->waitForHeld("DELETE", hrms("/job-postings/7/"), 1));
        QVERIFY(!findChildWidget<QToolButton>(cardOf(screen, 7), QStringLiteral("postingMenu"))->isEnabled());
        // As with closing, a second delete is tried past the locked button while the first is
        // unanswered; no new question may come up.
        del->trigger();
        QTest::qWait(50);
        QVERIFY(!openDialog(QStringLiteral("wfConfirmDialog")));
        m_backend->release("DELETE", hrms("/job-postings/7/"));
        QVERIFY(m_fx->waitForSnack(QStringLiteral("Posting deleted")));
        // Counted after the reply, so a request sent twice at any point in the delete would be
        // seen.
        QCOMPARE(m_backend->requests("DELETE", hrms("/job-postings/7/")).size(), 1);
    }

    // A press on a posting's card opens the candidates of that posting, and coming back reads the
    // desk's list again.
    void aCardOpensThePostingsPipeline()
    {
        m_backend = recruit_test::backend(kManager);
        m_backend->on("GET", hrms("/job-postings/"), FakeBackend::json(200, QJsonArray{recruit_test::posting(7, "Analyst")}));
        m_backend->on("GET", hrms("/departments/"), FakeBackend::json(200, QJsonArray{}));
        m_backend->on("GET", hrms("/employees/"), FakeBackend::json(200, QJsonArray{}));
        m_backend->onPrefix("GET", hrms("/candidates/"), FakeBackend::json(200, QJsonArray{}));
        m_fx = recruit_test::window();
        auto *desk = m_fx->push<JobPostingListScreen>(recruitment_routes::jobPostings());
        QVERIFY(desk);
        QTRY_VERIFY(cardOf(desk, 7));
        // A point near the top left is given because mouseClick would otherwise press the middle
        // of the card.
        QTest::mouseClick(cardOf(desk, 7), Qt::LeftButton, {}, QPoint(40, 20));
        QVERIFY(m_fx->waitForRoute(recruitment_routes::candidatePipeline()));
        auto *pipeline = m_fx->waitForPage<CandidateListScreen>();
        QVERIFY(pipeline);
        // The whole query is compared: the pipeline is narrowed to this posting and carries no
        // other filter.
        QCOMPARE(m_backend->requests("GET", hrms("/candidates/")).last().query.toString(), QStringLiteral("job_posting=7"));
        QVERIFY(showsText(pipeline, QStringLiteral("Candidate pipeline")));
        // Taken just before going back, because the pipeline page reads the postings too and a
        // fixed total would mix its request with the desk's.
        const int before = int(m_backend->requests("GET", hrms("/job-postings/")).size());
        m_fx->nav->pop();
        QVERIFY(m_backend->waitForRequests("GET", hrms("/job-postings/"), before + 1)); // the desk reloads
    }

    // Wrong input is stopped in the form before anything is sent; a refusal by the server is shown
    // in the form, which stays open with what was typed.
    void createRefusesBadOpeningsAndKeepsARefusedForm()
    {
        m_backend = recruit_test::backend(kManager);
        m_backend->on("GET", hrms("/job-postings/"), FakeBackend::json(200, recruit_test::postings(1)));
        m_backend->on("GET", hrms("/departments/"), FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 3}, {"name", "Sales"}}}));
        m_backend->on("POST", hrms("/job-postings/"),
                      FakeBackend::json(400, QJsonObject{{"error", "A posting with that title is open"}}));
        m_fx = recruit_test::window();
        auto *screen = m_fx->push<JobPostingListScreen>(recruitment_routes::jobPostings());
        QVERIFY(screen && screen->canManage());
        detach(screen->openCreateDialog());
        auto *dialog = qobject_cast<WfFormDialog *>(waitForDialog(QStringLiteral("newPostingDialog")));
        QVERIFY(dialog);
        typeText(dialog, QStringLiteral("postingTitleField"), QStringLiteral("Analyst"));
        auto *openings = findChildWidget<QLineEdit>(dialog, QStringLiteral("postingOpenings"));
        // A number, but not a whole one. The form must refuse it and not round it to 2 or 3.
        openings->setText(QStringLiteral("2.5"));
        click(dialog->submitButton());
        QTest::qWait(50);
        QVERIFY(showsText(dialog, QStringLiteral("Openings must be a whole number of at least 1")));
        QCOMPARE(m_backend->pendingReplies("POST", hrms("/job-postings/")), 0);
        // The refusal came from the form itself, so the server has not been asked.
        QCOMPARE(m_backend->requests("POST", hrms("/job-postings/")).size(), 0);

        openings->setText(QStringLiteral("2"));
        click(dialog->submitButton());
        QVERIFY(m_backend->waitForRequests("POST", hrms("/job-postings/"), 1));
        const QJsonObject sent = m_backend->requests("POST", hrms("/job-postings/")).first().json().toObject();
        // QJsonValue compares the type as well, so the openings have to go out as the number 2;
        // the text "2" would not match.
        QCOMPARE(sent.value("openings"), QJsonValue(2));
        QCOMPARE(sent.value("title"), QJsonValue("Analyst"));
        // Both the server's words and the typed title are looked for in the same dialog, which
        // shows that it was neither closed nor opened afresh.
        QVERIFY(waitForText(dialog, QStringLiteral("A posting with that title is open")));
        QVERIFY(dialog->isVisible());
        QCOMPARE(findChildWidget<QLineEdit>(dialog, QStringLiteral("postingTitleField"))->text(),
                 QStringLiteral("Analyst"));
        dialog->reject();
    }

    // Over a failed first load the lists an add form picks from are missing: the add button
    // (and the candidates' posting filter) stay off rather than opening an empty picker or
    // saying there is no posting yet; Try again brings the lists and turns them on.
    void addWaitsForTheListsItPicksFrom_data()
    {
        // The list that fails differs by page: the postings page needs departments for its add
        // form, the candidates page needs postings.
        QTest::addColumn<bool>("candidates");
        QTest::addColumn<QString>("failing");
        QTest::newRow("postings, departments") << false << "/departments/";
        QTest::newRow("candidates, postings") << true << "/job-postings/";
    }
    void addWaitsForTheListsItPicksFrom()
    {
        QFETCH(bool, candidates);
        QFETCH(QString, failing);
        m_backend = recruit_test::backend(kManager);
        m_backend->on("GET", hrms("/job-postings/"),
                      FakeBackend::json(200, recruit_test::postings(1)));
        m_backend->on(
            "GET", hrms("/departments/"),
            FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 3}, {"name", "Sales"}}}));
        m_backend->on("GET", hrms("/employees/"), FakeBackend::json(200, QJsonArray{}));
        m_backend->onPrefix("GET", hrms("/candidates/"), FakeBackend::json(200, QJsonArray{}));
        // Registered after the good answers above, so it takes the place of the one for the
        // failing list while the other lists still load.
        m_backend->on("GET", hrms(failing),
                      FakeBackend::json(500, QJsonObject{{"detail", "Lists are down"}}));
        RecruitPage *screen = openList(candidates);
        QVERIFY(screen);
        QTRY_VERIFY(screen->error().has_value());
        auto *add = child<QPushButton>(screen, addButtonName(candidates));
        // The button has to be there but disabled, so the manager sees that adding exists and is
        // merely not possible yet.
        QTRY_VERIFY(add->isVisible());
        QVERIFY(!add->isEnabled());
        if (candidates) {
            auto *filter =
                child<SearchableDropdown>(screen, QStringLiteral("candidatePostingFilter"));
            QVERIFY(filter->isVisible());
            QVERIFY(!filter->isEnabled());
        }

        // Both lists are given good answers again, whichever of them failed, so the same lines
        // serve both rows. The page does not notice until Try again is pressed.
        m_backend->on("GET", hrms("/job-postings/"),
                      FakeBackend::json(200, recruit_test::postings(1)));
        m_backend->on(
            "GET", hrms("/departments/"),
            FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 3}, {"name", "Sales"}}}));
        // The retry button belongs to the block that the page shows in place of its content,
        // reached through state().
        click(screen->state(), QStringLiteral("errorRetryButton"));
        QTRY_VERIFY(!screen->isLoading() && !screen->error());
        // This is the same button object as before the retry, so it has to be switched on in
        // place.
        QVERIFY(add->isEnabled());
        if (candidates)
            QVERIFY(child<SearchableDropdown>(screen, QStringLiteral("candidatePostingFilter"))
                        ->isEnabled());
    }

    // The floating add button is the manager's alone: one who may only view never sees it,
    // neither after the first answer nor after a reload, over rows or a failure.
    void addButtonNeedsTheManageRight_data()
    {
        // Each row gives the page, the user's rights, whether the page's own list fails and
        // whether the add button is expected.
        QTest::addColumn<bool>("candidates");
        QTest::addColumn<QStringList>("rights");
        QTest::addColumn<bool>("failing");
        QTest::addColumn<bool>("shown");
        const QStringList postingsView{"hrms_job_postings_view"};
        const QStringList candidatesView{"hrms_candidates_view"};
        QTest::newRow("postings, view only") << false << postingsView << false << false;
        QTest::newRow("postings, view only, failed") << false << postingsView << true << false;
        // The edit right belongs to the other page. Holding it must not bring up the button here,
        // which would happen if the two rights were mixed up.
        QTest::newRow("postings, candidates right only")
            << false << QStringList{"hrms_job_postings_view", "hrms_candidates_edit"} << false
            << false;
        QTest::newRow("postings, manager") << false << kManager << false << true;
        QTest::newRow("candidates, view only") << true << candidatesView << false << false;
        QTest::newRow("candidates, view only, failed") << true << candidatesView << true << false;
        // The same crossing the other way round: editing postings gives no right to add
        // candidates.
        QTest::newRow("candidates, postings right only")
            << true << QStringList{"hrms_candidates_view", "hrms_job_postings_edit"} << false
            << false;
        QTest::newRow("candidates, manager") << true << kManager << false << true;
    }
    void addButtonNeedsTheManageRight()
    {
        QFETCH(bool, candidates);
        QFETCH(QStringList, rights);
        QFETCH(bool, failing);
        QFETCH(bool, shown);
        m_backend = recruit_test::backend(rights);
        m_backend->on("GET", hrms("/job-postings/"),
                      FakeBackend::json(200, recruit_test::postings(2)));
        m_backend->on("GET", hrms("/departments/"), FakeBackend::json(200, QJsonArray{}));
        m_backend->on("GET", hrms("/employees/"), FakeBackend::json(200, QJsonArray{}));
        m_backend->onPrefix(
            "GET", hrms("/candidates/"),
            FakeBackend::json(
                200, QJsonArray{QJsonObject{{"id", 5}, {"name", "Ann"}, {"status", "APPLIED"}}}));
        // The list of the page under test is the one that fails. For candidates this exact path
        // takes precedence over the prefix answer set just before.
        if (failing)
            m_backend->on("GET", hrms(candidates ? "/candidates/" : "/job-postings/"),
                          FakeBackend::json(500, QJsonObject{{"detail", "Down"}}));
        RecruitPage *screen = openList(candidates);
        QVERIFY(screen);
        auto *add = child<QPushButton>(screen, addButtonName(candidates));
        // The first pass looks at the page after its opening load, the second after the reload
        // started by the click at the end of the first.
        for (int pass = 0; pass < 2; ++pass) {
            QTRY_VERIFY(!screen->isLoading() && screen->error().has_value() == failing);
            // A short pause for a button that would be shown late, after loading has already
            // ended.
            QTest::qWait(20);
            QCOMPARE(add->isVisible(), shown);
            click(screen->reloadButton());
        }
    }

    // A typed add form is not dropped unasked: its Cancel asks first, "Keep editing" keeps what
    // was typed, "Discard" closes it and nothing is sent.
    void typedAddFormAsksBeforeCancel_data()
    {
        QTest::addColumn<bool>("posting");
        QTest::newRow("new posting") << true;
        QTest::newRow("add candidate") << false;
    }

    // Both add forms are taken through the same steps; only the page, the dialog, the field and
    // the address differ by row.
    void typedAddFormAsksBeforeCancel()
    {
        QFETCH(bool, posting);
        m_backend = recruit_test::backend(kManager);
        m_backend->on("GET", hrms("/job-postings/"),
                      FakeBackend::json(200, recruit_test::postings(1)));
        m_backend->on("GET", hrms("/departments/"), FakeBackend::json(200, QJsonArray{}));
        m_backend->on("GET", hrms("/employees/"), FakeBackend::json(200, QJsonArray{}));
        m_backend->onPrefix("GET", hrms("/candidates/"), FakeBackend::json(200, QJsonArray{}));
        m_fx = recruit_test::window();
        const QString dialogName =
            posting ? QStringLiteral("newPostingDialog") : QStringLiteral("addCandidateDialog");
        const QString field =
            posting ? QStringLiteral("postingTitleField") : QStringLiteral("candidateName");
        const QString post = hrms(posting ? "/job-postings/" : "/candidates/");
        if (posting) {
            auto *screen = m_fx->push<JobPostingListScreen>(recruitment_routes::jobPostings());
            QVERIFY(screen && screen->canManage());
            detach(screen->openCreateDialog());
        } else {
            auto *screen = m_fx->push<CandidateListScreen>(recruitment_routes::candidates());
            QVERIFY(screen);
            // The candidates' form needs the lists loaded with the page, so it is opened only when
            // loading is over.
            QTRY_VERIFY(!screen->isLoading());
            detach(screen->openAddCandidateDialog());
        }
        // A dialog may be deleted once it closes. QPointer turns null then, so the checks below
        // can ask about it without touching a dead object.
        QPointer<QDialog> dialog = waitForDialog(dialogName);
        QVERIFY(dialog);
        typeText(dialog, field, QStringLiteral("Analyst"));
        click(dialog, QStringLiteral("wfCancel"));
        QPointer<QDialog> question = waitForDialog(QStringLiteral("leaveGuardDialog"));
        QVERIFY2(question, "typed input went without asking");
        // The first answer keeps the form: the question has to go while the form stays, with its
        // text.
        click(question, QStringLiteral("leaveGuardKeep"));
        QTRY_VERIFY(!question);
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(findChildWidget<QLineEdit>(dialog, field)->text(), QStringLiteral("Analyst"));
        click(dialog, QStringLiteral("wfCancel"));
        // Each attempt waits at most 100 ms and the macro repeats it, so the second question is
        // picked up as soon as it opens.
        QTRY_VERIFY((question = waitForDialog(QStringLiteral("leaveGuardDialog"), 100)));
        click(question, QStringLiteral("leaveGuardDiscard"));
        // The form counts as closed whether it has been deleted or merely hidden.
        QTRY_VERIFY(!dialog || !dialog->isVisible());
        // Neither cancelling nor discarding may send what was typed.
        QVERIFY(m_backend->requests("POST", post).isEmpty());
    }

    // Follows the filters into the query string, and then an add form that is refused by its own
    // check, refused by the server and finally accepted.
    void candidateQueryAndAddDialog()
    {
        m_backend = recruit_test::backend(kManager);
        m_backend->on("GET", hrms("/job-postings/"),
                      FakeBackend::json(200, QJsonArray{recruit_test::posting(4, "Analyst"),
                                                        recruit_test::posting(9, "Designer")}));
        m_backend->on("GET", hrms("/employees/"), FakeBackend::json(200, QJsonArray{
                                                      QJsonObject{{"id", 12}, {"full_name", "Ravi Rao"}}}));
        m_backend->onPrefix("GET", hrms("/candidates/"), FakeBackend::json(200, QJsonArray{
                                                              QJsonObject{{"id", 1}, {"name", "Ann"}, {"status", "HIRED"}}}));
        // The first submission is refused because of the email, the second accepted, so the same
        // form can be sent twice without being changed in between.
        m_backend->onSequence("POST", hrms("/candidates/"),
                              {FakeBackend::json(400, QJsonObject{{"email", QJsonArray{"Enter a valid email address."}}}),
                               FakeBackend::json(201, QJsonObject{{"id", 2}})});
        m_fx = recruit_test::window();
        auto *screen = m_fx->push<CandidateListScreen>(recruitment_routes::candidates());
        QVERIFY(screen);
        QCOMPARE(screen->candidates().size(), 1);
        // The record of requests starts anew here, so that the three awaited below are the posting
        // filter, the stage filter and the search.
        m_backend->clear();
        screen->setPostingFilter(9);
        QTRY_VERIFY(!screen->isLoading());
        screen->setStageFilter(QStringLiteral("HIRED"));
        QTRY_VERIFY(!screen->isLoading());
        // Setting the text alone does not start the search; the signal below stands in for the
        // user pressing Enter.
        screen->searchField()->lineEdit()->setText(QStringLiteral(" a&b c "));
        emit screen->searchField()->submitted(screen->searchField()->text());
        QVERIFY(m_backend->waitForRequests("GET", hrms("/candidates/"), 3));
        QTRY_VERIFY(!screen->isLoading());
        const RecordedRequest last = m_backend->requests("GET", hrms("/candidates/")).last();
        // " a&b c " loses its outer spaces, the ampersand becomes %26 and the inner space %20.
        // Left as it is, the ampersand would end the value after "a" and start another parameter.
        QCOMPARE(last.query.toString(QUrl::FullyEncoded), QStringLiteral("job_posting=9&status=HIRED&q=a%26b%20c"));
        QCOMPARE(last.query.queryItemValue("q", QUrl::FullyDecoded), QStringLiteral("a&b c"));
        QVERIFY(screen->countLine().startsWith(QStringLiteral("SHOWING 1 CANDIDATE")));

        detach(screen->openAddCandidateDialog());
        auto *dialog = qobject_cast<WfFormDialog *>(waitForDialog(QStringLiteral("addCandidateDialog")));
        QVERIFY(dialog);
        // The form takes over the posting that the list is filtered by, so the candidate is not
        // added to the wrong one by default.
        QCOMPARE(findChildWidget<SearchableDropdown>(dialog, QStringLiteral("candidatePosting"))->currentValue().toLongLong(), 9);
        // Spaces alone do not count as a name, so the form refuses them without sending.
        typeText(dialog, QStringLiteral("candidateName"), QStringLiteral("   "));
        click(dialog->submitButton());
        QTest::qWait(30);
        QVERIFY(showsText(dialog, QStringLiteral("A name is required")));
        QCOMPARE(m_backend->requests("POST", hrms("/candidates/")).size(), 0);
        typeText(dialog, QStringLiteral("candidateName"), QStringLiteral("Bela"));
        // The message goes away as soon as a name is typed, not only at the next submission.
        QVERIFY(!showsText(dialog, QStringLiteral("A name is required")));
        auto *referrer = findChildWidget<SearchableDropdown>(dialog, QStringLiteral("candidateReferrer"));
        referrer->setValue(12);
        click(dialog->submitButton());
        // A refusal shows in the dialog, which keeps what was typed.
        QVERIFY(waitForText(dialog, QStringLiteral("email: Enter a valid email address.")));
        QVERIFY(dialog->isVisible());
        QCOMPARE(findChildWidget<QLineEdit>(dialog, QStringLiteral("candidateName"))->text(), QStringLiteral("Bela"));
        // The button is locked while the form is being sent and has to come back after the
        // refusal, or the user could not try again.
        QTRY_VERIFY(dialog->submitButton()->isEnabled());
        click(dialog->submitButton());
        QVERIFY(m_backend->waitForRequests("POST", hrms("/candidates/"), 2));
        const RecordedRequest post = m_backend->requests("POST", hrms("/candidates/")).last();
        // The whole body is compared: the ids go out as numbers, and an email or phone left blank
        // goes out as "" instead of being dropped.
        QCOMPARE(post.json().toObject(), QJsonObject({{"job_posting", 9}, {"name", "Bela"}, {"email", ""},
                                           {"phone", ""}, {"referred_by", 12}}));
        // Adding a candidate carries a key of its own, by which a repeated request can be
        // recognised.
        QVERIFY(!post.header("Idempotency-Key").isEmpty());
        QVERIFY(m_fx->waitForSnack(QStringLiteral("Candidate added")));
    }

    // A failed employee list is told under the add dialog's referrer picker with Retry, the
    // picker off; Retry brings the people and turns it on, without closing the dialog.
    void failedEmployeesAreToldUnderTheReferrer()
    {
        m_backend = recruit_test::backend(kManager);
        m_backend->on("GET", hrms("/job-postings/"),
                      FakeBackend::json(200, QJsonArray{recruit_test::posting(4, "Analyst")}));
        // The first answer fails the load that comes with the page, the second serves the Retry
        // inside the dialog.
        m_backend->onSequence(
            "GET", hrms("/employees/"),
            {FakeBackend::json(500, QJsonObject{{"detail", "Directory is offline"}}),
             FakeBackend::json(200,
                               QJsonArray{QJsonObject{{"id", 12}, {"full_name", "Ravi Rao"}}})});
        m_backend->onPrefix("GET", hrms("/candidates/"), FakeBackend::json(200, QJsonArray{}));
        m_fx = recruit_test::window();
        auto *screen = m_fx->push<CandidateListScreen>(recruitment_routes::candidates());
        QVERIFY(screen);
        QTRY_VERIFY(!screen->isLoading());
        // Missing employees do not count as a failure of the page: the candidates are shown, and
        // the problem is told only where the people are needed.
        QVERIFY(!screen->error());

        detach(screen->openAddCandidateDialog());
        auto *dialog =
            qobject_cast<WfFormDialog *>(waitForDialog(QStringLiteral("addCandidateDialog")));
        QVERIFY(dialog);
        auto *referrer =
            findChildWidget<SearchableDropdown>(dialog, QStringLiteral("candidateReferrer"));
        QVERIFY(referrer && !referrer->isEnabled());
        auto *line =
            dialog->findChild<ErrorRetryBlock *>(QStringLiteral("candidateReferrerFailure"));
        QVERIFY(line);
        QTRY_VERIFY(line->isVisible());
        // The line names the list that is missing and adds the server's own reason.
        QCOMPARE(line->message(),
                 QStringLiteral("Employees could not be loaded: Directory is offline"));

        // Typed before Retry is pressed, so the check at the end shows that bringing the people in
        // does not rebuild the form.
        typeText(dialog, QStringLiteral("candidateName"), QStringLiteral("Bela"));
        click(line, QStringLiteral("errorRetryButton"));
        QTRY_VERIFY(referrer->isEnabled());
        QVERIFY(!line->isVisible());
        QCOMPARE(referrer->items().size(), 2); // no referral and Ravi
        QVERIFY(dialog->isVisible());
        QCOMPARE(findChildWidget<QLineEdit>(dialog, QStringLiteral("candidateName"))->text(),
                 QStringLiteral("Bela"));
        // One request with the page and one for Retry; opening the dialog does not ask for the
        // employees again.
        QCOMPARE(m_backend->requests("GET", hrms("/employees/")).size(), 2);
    }

    // The list is a grid of candidate cards: two a line from 900 wide, the last line padded;
    // pulling it down reloads, and a tap opens the candidate's record.
    void candidatesShowAsCardsInColumns()
    {
        m_backend = recruit_test::backend(kManager);
        m_backend->on("GET", hrms("/job-postings/"), FakeBackend::json(200, QJsonArray{recruit_test::posting(4, "Analyst")}));
        m_backend->on("GET", hrms("/employees/"), FakeBackend::json(200, QJsonArray{}));
        m_backend->on("GET", hrms("/interviews/"), FakeBackend::json(200, QJsonArray{}));
        // The single record has an exact answer of its own, because the prefix answer below would
        // return a list for this address as well.
        m_backend->on("GET", hrms("/candidates/7/"), FakeBackend::json(200, QJsonObject{{"id", 7}, {"name", QJsonValue()}, {"status", "HIRED"}}));
        // Three cards with different gaps: a hired candidate without a name who still has an
        // interview date, one in the interview stage with a missed appointment, and one with
        // hardly any data.
        m_backend->onPrefix("GET", hrms("/candidates/"), FakeBackend::json(200, QJsonArray{
            QJsonObject{{"id", 7}, {"name", QJsonValue()}, {"status", "HIRED"}, {"next_interview_at", "2026-03-05T10:00:00Z"}},
            QJsonObject{{"id", 8}, {"name", "Bela"}, {"status", "INTERVIEW"}, {"job_title", "Analyst"},
                        {"next_interview_at", "2026-03-05T10:00:00Z"}, {"no_show_count", 1}},
            QJsonObject{{"id", 9}, {"name", "Chen"}, {"status", "APPLIED"}}}));
        m_fx = recruit_test::window();
        auto *screen = m_fx->push<CandidateListScreen>(recruitment_routes::candidates());
        QVERIFY(screen);
        // The cards show as the list first appears.
        QTRY_VERIFY(screen->grid() && screen->grid()->builtLineCount() == screen->grid()->lineCount());
        QWidget *win = screen->window();
        // The window is wider than the page by whatever stands beside it. Adding that difference
        // makes the page itself exactly as wide as the case asks: with 240 beside it, a page of
        // 900 needs a window of 1140.
        const int extra = win->width() - screen->width();
        // Three candidates at 900 stand two a line, so they take 2 lines; at 899 they stand one a
        // line and take 3. The last case widens the page again, which shows that the columns come
        // back.
        const struct { int width; int lines; } cases[] = {{900, 2}, {899, 3}, {1100, 2}};
        for (const auto &c : cases) {
            win->resize(c.width + extra, win->height());
            QTRY_COMPARE(screen->width(), c.width);
            QTRY_VERIFY(screen->grid());
            QTRY_COMPARE(screen->grid()->lineCount(), c.lines);
            // Drawn again for the new width: every card built and the stage chips shown.
            QTRY_COMPARE(screen->grid()->builtLineCount(), c.lines);
            // Looked up at each attempt, because the chips are drawn again with the new width.
            QTRY_VERIFY(screen->findChild<QAbstractButton *>(QStringLiteral("assetFilter_HIRED")) &&
                        screen->findChild<QAbstractButton *>(QStringLiteral("assetFilter_HIRED"))->isVisible());
        }
        // Finds the shown card of a candidate by id, or null. It is asked again whenever it is
        // needed, so no pointer is kept across a redraw.
        const auto card = [screen](int id) -> CandidateCard * {
            for (CandidateCard *c : screen->findChildren<CandidateCard *>())
                if (c->isVisible() && c->candidate().value("id").toInt() == id)
                    return c;
            return nullptr;
        };
        QTRY_VERIFY(card(7) && card(8) && card(9));
        // The name is null in the answer, and the card must say something readable instead of
        // staying blank.
        QVERIFY(showsText(card(7), QStringLiteral("Unnamed applicant")));
        // The next interview only while the candidate is in the running.
        QVERIFY(!card(7)->findChild<QLabel *>(QStringLiteral("candidateNextInterview")));
        QVERIFY(card(8)->findChild<QLabel *>(QStringLiteral("candidateNextInterview")));
        QVERIFY(showsText(card(8), QStringLiteral("1 no-show")));
        QVERIFY(showsText(card(8), QStringLiteral("Analyst")));

        // The resizing above may have its own effect on the count, so the pull is measured against
        // the number reached so far.
        const qsizetype before = m_backend->requests("GET", hrms("/candidates/")).size();
        recruit_test::pull(screen->grid()->scrollArea());
        QVERIFY(m_backend->waitForRequests("GET", hrms("/candidates/"), int(before) + 1));
        QTRY_VERIFY(!screen->isLoading());

        // The reload may have put new cards in place, so the test waits for the card before
        // pressing it.
        QTRY_VERIFY(card(7));
        // The press is made on the inner card widget, which is the part that reacts to it.
        click(card(7)->findChild<WfCard *>());
        QVERIFY(m_fx->waitForPage<CandidateDetailScreen>());
    }

    // The grid builds its lines as they come into view: scrolling on reaches the last card.
    void everyCardCanBeScrolledTo()
    {
        m_backend = recruit_test::backend(kManager);
        m_backend->on("GET", hrms("/job-postings/"), FakeBackend::json(200, QJsonArray{recruit_test::posting(4, "Analyst")}));
        m_backend->on("GET", hrms("/employees/"), FakeBackend::json(200, QJsonArray{}));
        QJsonArray many;
        // The page stays below 900 wide here, so there is one card a line, and 30 candidates make
        // 30 lines.
        for (int i = 1; i <= 30; ++i)
            many.append(QJsonObject{{"id", i}, {"name", QStringLiteral("Person %1").arg(i)}, {"status", "APPLIED"},
                                    {"email", "p@x.test"}, {"phone", "+91 90000 00000"}, {"job_title", "Analyst"}});
        m_backend->onPrefix("GET", hrms("/candidates/"), FakeBackend::json(200, many));
        m_fx = recruit_test::window(QSize(800, 700));
        auto *screen = m_fx->push<CandidateListScreen>(recruitment_routes::candidates());
        QVERIFY(screen);
        QTRY_VERIFY(screen->grid() && screen->grid()->builtLineCount() > 0);
        // Some lines must still be missing at first; if all were built at once, the scrolling
        // below would prove nothing.
        QVERIFY(screen->grid()->builtLineCount() < 30);
        QScrollBar *bar = screen->grid()->scrollArea()->verticalScrollBar();
        // Going to the end once is not enough: lines are built as they come into view, so the end
        // is sought again until all 30 are there. The limit of 60 rounds makes a grid that stops
        // building fail the test instead of hanging it.
        for (int i = 0; i < 60 && screen->grid()->builtLineCount() < 30; ++i) {
            bar->setValue(bar->maximum());
            // Lets the event loop run, as the grid builds its lines only when events are handled.
            QTest::qWait(5);
        }
        QCOMPARE(screen->grid()->builtLineCount(), 30);
    }

    // Two filters are chosen quickly one after the other and the answer to the first comes last.
    // It must not replace the list of the filter now in force.
    void lateAnswerForAnOldFilterIsDropped()
    {
        m_backend = recruit_test::backend(kManager);
        m_backend->on("GET", hrms("/job-postings/"), FakeBackend::json(200, QJsonArray{recruit_test::posting(4, "Analyst")}));
        m_backend->on("GET", hrms("/employees/"), FakeBackend::json(200, QJsonArray{}));
        // The answer carries the requested stage as the candidate's name, so the list on screen
        // tells which request it came from.
        m_backend->onHandler("GET", hrms("/candidates/"), [](const RecordedRequest &r) {
            const QString status = r.query.queryItemValue("status");
            return FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 1}, {"name", status.isEmpty() ? "any" : status},
                                                                 {"status", status}}});
        });
        m_fx = recruit_test::window();
        auto *screen = m_fx->push<CandidateListScreen>(recruitment_routes::candidates());
        QVERIFY(screen);
        // Only the request for APPLIED is held; the one for HIRED passes and overtakes it.
        m_backend->hold("GET", hrms("/candidates/"), [](const RecordedRequest &r) {
            return r.query.queryItemValue("status") == u"APPLIED";
        });
        screen->setStageFilter(QStringLiteral("APPLIED"));
        QVERIFY(m_backend->waitForHeld("GET", hrms("/candidates/"), 1));
        screen->setStageFilter(QStringLiteral("HIRED"));
        QTRY_COMPARE(screen->candidates().first().toObject().value("name").toString(), QStringLiteral("HIRED"));
        m_backend->release("GET", hrms("/candidates/"));
        // The three replies are the opening load, HIRED and, last, the released APPLIED.
        QVERIFY(m_backend->waitForReplies("GET", hrms("/candidates/"), 3));
        // Gives the page time to act on the late answer; checked at once, a wrong replacement
        // might not have happened yet.
        QTest::qWait(50);
        QCOMPARE(screen->candidates().first().toObject().value("name").toString(), QStringLiteral("HIRED"));
    }

    // Moving a candidate to another stage sends one request, however often the button is pressed
    // while it is unanswered.
    void stageMoveGoesThroughTheGuard()
    {
        m_backend = recruit_test::backend(kManager);
        QJsonObject c{{"id", 5}, {"name", "Ann"}, {"status", "APPLIED"}};
        m_backend->on("GET", hrms("/candidates/5/"), FakeBackend::json(200, c));
        m_backend->on("GET", hrms("/interviews/"), FakeBackend::json(200, QJsonArray{}));
        m_backend->on("GET", hrms("/employees/"), FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 12}, {"full_name", "Ravi"}}}));
        m_backend->hold("PUT", hrms("/candidates/5/"));
        m_backend->on("PUT", hrms("/candidates/5/"), FakeBackend::json(200, QJsonObject{}));
        m_fx = recruit_test::window();
        // The page is handed the candidate by its caller and also reads the record from the
        // server, so both have to describe the same person.
        auto *screen = m_fx->push<CandidateDetailScreen>(recruitment_routes::candidateDetail(),
                                                         {{recruitment_routes::argCandidate, c.toVariantMap()}});
        QVERIFY(screen);
        auto *pick = findChildWidget<SearchableDropdown>(screen, QStringLiteral("stagePick"));
        QVERIFY(pick);
        pick->setValue(QStringLiteral("SCREENING"));
        auto *move = findChildWidget<QPushButton>(screen, QStringLiteral("moveStage"));
        click(move);
        QVERIFY(m_backend->waitForHeld("PUT", hrms("/candidates/5/"), 1));
        // The answer is still held here, so the button has to be locked by the running request.
        QVERIFY(!move->isEnabled());
        click(move); // a second press while sending sends nothing
        QTest::qWait(30);
        QCOMPARE(m_backend->requests("PUT", hrms("/candidates/5/")).size(), 1);
        m_backend->release("PUT", hrms("/candidates/5/"));
        // The move sends the stage and nothing else, so notes and referrer stay as the server has
        // them.
        QCOMPARE(m_backend->requests("PUT", hrms("/candidates/5/")).first().json().toObject(),
                 QJsonObject({{"status", "SCREENING"}}));
        QVERIFY(m_fx->waitForSnack(QStringLiteral("Moved to Screening")));
    }

    // The employees fail to load: the failure shows with Retry and a booked interview's panel
    // dialog cannot open on nobody; Retry brings them and the dialog offers them.
    void failedEmployeesOfferRetryNotAnEmptyPanel()
    {
        m_backend = recruit_test::backend(kManager);
        QJsonObject c{{"id", 5}, {"name", "Ann"}, {"status", "INTERVIEW"}};
        // The date lies far ahead, so the interview counts as upcoming whenever the test is run.
        const QJsonObject booked{{"id", 9},
                                 {"status", "SCHEDULED"},
                                 {"candidate", 5},
                                 {"scheduled_at", "2099-01-05T10:00:00+05:30"}};
        m_backend->on("GET", hrms("/candidates/5/"), FakeBackend::json(200, c));
        m_backend->on("GET", hrms("/interviews/"), FakeBackend::json(200, QJsonArray{booked}));
        m_backend->on("GET", hrms("/employees/"),
                      FakeBackend::json(500, QJsonObject{{"detail", "People are down"}}));
        m_fx = recruit_test::window();
        auto *screen = m_fx->push<CandidateDetailScreen>(
            recruitment_routes::candidateDetail(),
            {{recruitment_routes::argCandidate, c.toVariantMap()}});
        QVERIFY(screen);
        // Finds the interview's button by its label among those shown, or gives null. It is looked
        // up at each use, as the list of interviews may be drawn again when the employees arrive.
        const auto details = [screen]() -> QPushButton * {
            for (auto *b : screen->findChildren<QPushButton *>())
                if (b->text() == QStringLiteral("Details") && b->isVisible())
                    return b;
            return nullptr;
        };
        QTRY_VERIFY(
            screen->findChild<ErrorRetryBlock *>(QStringLiteral("candidateEmployeesFailure")));
        auto *failure =
            screen->findChild<ErrorRetryBlock *>(QStringLiteral("candidateEmployeesFailure"));
        QVERIFY(failure->message().contains(QStringLiteral("People are down")));
        // The booked interview is shown in spite of the failure; only the way into its panel is
        // closed.
        QTRY_VERIFY(details());
        QVERIFY(!details()->isEnabled());

        // Takes the place of the failing answer, but the page keeps showing the failure until
        // Retry is pressed.
        m_backend->on(
            "GET", hrms("/employees/"),
            FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 4}, {"first_name", "Ravi"}}}));
        click(failure, QStringLiteral("errorRetryButton"));
        // The block has to be removed and not just emptied, so the lookup by name must come back
        // null.
        QTRY_VERIFY(
            !screen->findChild<ErrorRetryBlock *>(QStringLiteral("candidateEmployeesFailure")));
        QTRY_VERIFY(details() && details()->isEnabled());
        click(details());
        QDialog *dialog = waitForDialog(QStringLiteral("interviewPanelDialog"));
        QVERIFY(dialog);
        // The people to choose from are check boxes, so at least one shows that the dialog did not
        // open on an empty list.
        QVERIFY(!dialog->findChildren<QCheckBox *>().isEmpty());
        dialog->reject();
    }

    // Notes are written on the record: sent with the stage and the referrer's id as they stand,
    // kept through a reload and a refusal; without the edit right they are only read.
    void notesAreWrittenOnTheRecord()
    {
        m_backend = recruit_test::backend(kManager);
        // The referrer's id is part of the record, although the employee list prepared below is
        // empty. The id must still go back unchanged when the notes are saved.
        QJsonObject c{{"id", 5}, {"name", "Ann"}, {"status", "SCREENING"}, {"referred_by", 12}, {"notes", "Met at the fair"}};
        m_backend->on("GET", hrms("/candidates/5/"), FakeBackend::json(200, c));
        m_backend->on("GET", hrms("/interviews/"), FakeBackend::json(200, QJsonArray{}));
        m_backend->on("GET", hrms("/employees/"), FakeBackend::json(200, QJsonArray{}));
        // The first save is refused and the second accepted, so the text has to survive the
        // refusal in order to be sent again.
        m_backend->onSequence("PUT", hrms("/candidates/5/"),
                              {FakeBackend::json(400, QJsonObject{{"notes", QJsonArray{"Too long."}}}),
                               FakeBackend::json(200, QJsonObject{})});
        m_fx = recruit_test::window();
        auto *screen = m_fx->push<CandidateDetailScreen>(recruitment_routes::candidateDetail(),
                                                         {{recruitment_routes::argCandidate, c.toVariantMap()}});
        QVERIFY(screen);
        auto *notes = findChildWidget<QPlainTextEdit>(screen, QStringLiteral("candidateNotes"));
        QVERIFY(notes);
        QCOMPARE(notes->toPlainText(), QStringLiteral("Met at the fair"));
        // Selecting everything first makes the typed keys replace the stored note instead of
        // adding to it.
        notes->selectAll();
        QTest::keyClicks(notes, QStringLiteral("  Strong on numbers  "));
        // A reload is run to its end on purpose: the server still answers with the old note, and
        // the text being typed must not give way to it.
        auto t = screen->load();
        norvane::test::await(std::move(t));
        QCOMPARE(findChildWidget<QPlainTextEdit>(screen, QStringLiteral("candidateNotes"))->toPlainText(),
                 QStringLiteral("  Strong on numbers  "));
        QTRY_VERIFY(notes->isVisible());
        click(screen, QStringLiteral("saveCandidateNotes"));
        // The name of the refused field is put before the server's message.
        QVERIFY(m_fx->waitForSnack(QStringLiteral("notes: Too long.")));
        QCOMPARE(notes->toPlainText(), QStringLiteral("  Strong on numbers  "));
        QTRY_VERIFY(findChildWidget<QPushButton>(screen, QStringLiteral("saveCandidateNotes"))->isEnabled());
        click(screen, QStringLiteral("saveCandidateNotes"));
        QVERIFY(m_fx->waitForSnack(QStringLiteral("Notes saved")));
        const QList<RecordedRequest> puts = m_backend->requests("PUT", hrms("/candidates/5/"));
        QCOMPARE(puts.size(), 2);
        // The outer spaces, still there in the editor, are trimmed for sending. Stage and referrer
        // go along with the values of the record.
        QCOMPARE(puts.last().json().toObject(),
                 QJsonObject({{"status", "SCREENING"}, {"notes", "Strong on numbers"}, {"referred_by", 12}}));

        // From here on the user may only view candidates: the same record has to open without an
        // editor, with the note as plain text.
        m_backend = recruit_test::backend({"hrms_candidates_view"});
        m_backend->on("GET", hrms("/candidates/5/"), FakeBackend::json(200, c));
        m_backend->on("GET", hrms("/interviews/"), FakeBackend::json(200, QJsonArray{}));
        m_fx = recruit_test::window();
        screen = m_fx->push<CandidateDetailScreen>(recruitment_routes::candidateDetail(),
                                                   {{recruitment_routes::argCandidate, c.toVariantMap()}});
        QVERIFY(screen);
        QVERIFY(!screen->findChild<QPlainTextEdit *>(QStringLiteral("candidateNotes")));
        QVERIFY(showsText(screen, QStringLiteral("Met at the fair")));
    }

    // A link of the wrong kind is stopped in the form. A clash reported by the server becomes a
    // question, and the booking is sent again only when the user agrees.
    void bookingAsksBeforeAClashAndSendsAgain()
    {
        m_backend = recruit_test::backend(kManager + QStringList{"hrms_interviews_edit"});
        QJsonObject c{{"id", 5}, {"name", "Ann"}, {"status", "INTERVIEW"}};
        m_backend->on("GET", hrms("/candidates/5/"), FakeBackend::json(200, c));
        m_backend->on("GET", hrms("/interviews/"), FakeBackend::json(200, QJsonArray{}));
        m_backend->on("GET", hrms("/employees/"), FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 12}, {"full_name", "Ravi"}}}));
        // First a refusal that names the clash, then an acceptance that lists who was mailed; the
        // text of each has to reach the user.
        m_backend->onSequence("POST", hrms("/interviews/"),
                              {FakeBackend::json(409, QJsonObject{{"error", "Ravi is busy then"}, {"clashes", QJsonArray{QJsonObject{{"id", 1}}}}}),
                               FakeBackend::json(201, QJsonObject{{"id", 40}, {"mailed_to", QJsonArray{"ravi@x.test"}}})});
        m_fx = recruit_test::window();
        auto *screen = m_fx->push<CandidateDetailScreen>(recruitment_routes::candidateDetail(),
                                                         {{recruitment_routes::argCandidate, c.toVariantMap()}});
        QVERIFY(screen);
        click(screen, QStringLiteral("bookInterview"));
        auto *dialog = qobject_cast<WfFormDialog *>(waitForDialog(QStringLiteral("bookInterviewDialog")));
        QVERIFY(dialog);
        // Points to a program on the disk. The form takes only web links, so this must not be sent
        // on to the people invited.
        typeText(dialog, QStringLiteral("bookLink"), QStringLiteral("file:///C:/tools/run.exe"));
        click(dialog->submitButton());
        QTest::qWait(30);
        QVERIFY(showsText(dialog, QStringLiteral("A meeting link starts with http:// or https://")));
        QCOMPARE(m_backend->requests("POST", hrms("/interviews/")).size(), 0);
        findChildWidget<QLineEdit>(dialog, QStringLiteral("bookLink"))->setText(QStringLiteral("https://meet.example.com/a"));
        click(dialog->submitButton());
        // The clash comes up as a question in a dialog of its own and not as an error in the form.
        QDialog *ask = waitForDialog(QStringLiteral("wfConfirmDialog"));
        QVERIFY(ask);
        QVERIFY(showsText(ask, QStringLiteral("Ravi is busy then")));
        click(ask, QStringLiteral("wfConfirmButton"));
        QVERIFY(m_backend->waitForRequests("POST", hrms("/interviews/"), 2));
        const QJsonObject first = m_backend->requests("POST", hrms("/interviews/")).first().json().toObject();
        const QJsonObject second = m_backend->requests("POST", hrms("/interviews/")).last().json().toObject();
        // The first request must not allow the clash by itself, or the server would have no reason
        // to object and the user would not be asked.
        QVERIFY(!first.contains("allow_clash"));
        QCOMPARE(second.value("allow_clash"), QJsonValue(true));
        // The second request has to be the same booking with the permission added, so candidate
        // and link are checked there.
        QCOMPARE(second.value("candidate"), QJsonValue(5));
        QCOMPARE(second.value("meeting_link"), QJsonValue("https://meet.example.com/a"));
        QVERIFY(m_fx->waitForSnack(QStringLiteral("Interview booked · emailed to ravi@x.test")));
    }

    // Opens five recruitment pages one after another for a user without rights. Each must show the
    // refusal, whichever way the user got to its route.
    void viewRightIsCheckedOnEntry()
    {
        m_backend = recruit_test::backend({});
        m_fx = recruit_test::window();
        for (const QString &route : {recruitment_routes::jobPostings(), recruitment_routes::candidates(),
                                     recruitment_routes::interviews(), recruitment_routes::reports(),
                                     recruitment_routes::onboardingReviews()}) {
            m_fx->pushRoute(route);
            QTRY_VERIFY(m_fx->nav->currentRoute() == route);
            // The pages are of different classes but share this base, so one loop can ask all of
            // them whether they are denied.
            auto *page = qobject_cast<RecruitPage *>(m_fx->nav->currentPage());
            QVERIFY(page);
            QTRY_VERIFY(page->isDenied());
            QVERIFY(waitForText(page, RecruitPage::deniedText()));
        }
        // The right is checked before loading, so none of the pages has asked the server for
        // anything.
        QCOMPARE(m_backend->requestCount(), 0);
    }

private:
    // Stands before the window among the members, so it is destroyed after it when the test object
    // goes.
    std::unique_ptr<FakeBackend> m_backend;
    // The candidate list or the job postings, opened in a new window.
    RecruitPage *openList(bool candidates)
    {
        // Any window from before is replaced. The page returned below belongs to this window, so
        // callers must not use it once m_fx is reset.
        m_fx = recruit_test::window();
        if (candidates)
            return m_fx->push<CandidateListScreen>(recruitment_routes::candidates());
        return m_fx->push<JobPostingListScreen>(recruitment_routes::jobPostings());
    }
    // The two pages give their add buttons different names; with this, the tests that run over
    // both can look up either one.
    static QString addButtonName(bool candidates)
    {
        return candidates ? QStringLiteral("addCandidateButton") : QStringLiteral("newPostingButton");
    }

    std::unique_ptr<WindowFixture> m_fx;
};

NORVANE_TEST(TstPostingsCandidates)
#include "tst_postings_candidates.moc"
