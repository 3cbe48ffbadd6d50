/*
 * Follows a participant through a programme: reading today's row, checking in, and giving
 * feedback. Each test serves one programme record from a fake backend, whose flags decide what the
 * screen offers, then presses the control and compares the request body and the number of GETs.
 * That number tells two paths apart: a check-in takes the record from the POST's own answer and
 * loads nothing more, while feedback closed during its send makes the screen read the programme
 * again.
 */
#include "training/training_test_support.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/utils/date_utils.h"
#include "features/training/screens/training_program_screen.h"
#include "features/training/widgets/training_controls.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace norvane::test;
using training_test::hrms;
using training_test::shown;
using training_test::programme;

namespace {

} // namespace

class TstTrainingParticipant : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        m_fx.reset();
        m_backend.reset();
        // The test clock is shared by the whole process. Clearing it here, and not at the end of
        // the test that sets it, also covers a test that stops early at a failed check.
        date_utils::setClockForTesting({});
    }

    // The two days are told apart by their content: 4 June is marked PRESENT, 5 June is pending
    // and has the session times. Taking the UTC date would make 4 June today's row, and the
    // sentence with 5 June's times could not be expected.
    void todaysRowIsTheIndiaDateJustAfterMidnight()
    {
        // 18:40 UTC on 4 June is 00:10 on 5 June in India.
        date_utils::setClockForTesting([] { return QDateTime(QDate(2025, 6, 4), QTime(18, 40), Qt::UTC); });
        QCOMPARE(TrainingProgramScreen::todayKey(), QStringLiteral("2025-06-05"));
        m_backend = training_test::backend();
        const QJsonObject p = programme(
            6, {{"phase", "ONGOING"}, {"is_participant", true}, {"my_attendance", "PENDING"},
                {"days", QJsonArray{QJsonObject{{"date", "2025-06-04"}, {"started", true}, {"mine", "PRESENT"}},
                                    QJsonObject{{"date", "2025-06-05"}, {"started", false}, {"mine", "PENDING"},
                                                {"start_at", "2025-06-05T10:00:00+05:30"},
                                                {"end_at", "2025-06-05T13:00:00+05:30"}}}}});
        m_backend->on("GET", hrms("/training/programs/6/"), FakeBackend::json(200, p));
        m_fx = training_test::window();
        auto *screen = m_fx->push<TrainingProgramScreen>(training_routes::program(), {{training_routes::argProgramId, 6}});
        QVERIFY(screen);
        // The hours come from the row's start_at and end_at, 10:00 and 13:00 at +05:30, shown as
        // 10:00 AM and 1:00 PM.
        QVERIFY(waitForText(screen, "You can mark yourself present while today's session is on, 10:00 AM – 1:00 PM."));
        QVERIFY(showsText(screen, "4 Jun · Present"));
        // The PRESENT on 4 June does not open feedback; the programme-wide my_attendance is still
        // PENDING.
        QVERIFY(showsText(screen, "Feedback opens once you are marked present."));
    }

    // No clock is set here and the day lies on a fixed date, so the prompt has to follow from the
    // record's flags, can_check_in and check_in_open, not from the date the test runs on.
    void checkInTakesTheAnswer()
    {
        m_backend = training_test::backend();
        const QJsonObject open = programme(6, {{"phase", "ONGOING"}, {"is_participant", true}, {"can_check_in", true},
                                               {"days", QJsonArray{QJsonObject{{"date", "2025-06-04"}, {"started", true},
                                                                               {"check_in_open", true},
                                                                               {"end_at", "2025-06-04T13:00:00+05:30"}}}}});
        // Built from the open record with two keys changed, so what differs on the screen
        // afterwards comes from those two alone.
        const QJsonObject after = training_test::merged(open, {{"can_check_in", false}, {"my_attendance", "PRESENT"}});
        m_backend->on("GET", hrms("/training/programs/6/"), FakeBackend::json(200, open));
        m_backend->on("POST", hrms("/training/programs/6/check-in/"), FakeBackend::json(200, after));
        m_fx = training_test::window();
        auto *screen = m_fx->push<TrainingProgramScreen>(training_routes::program(), {{training_routes::argProgramId, 6}});
        QVERIFY(waitForText(screen, "Today's session is on — mark yourself present before it ends at 1:00 PM."));
        click(shown<QPushButton>(screen, "trainingCheckIn"));
        QVERIFY(m_fx->waitForSnack("You're marked present."));
        // The check-in posts an empty JSON object: neither the day nor the employee is sent.
        QCOMPARE(m_backend->requests("POST", hrms("/training/programs/6/check-in/")).first().json().toObject(), QJsonObject{});
        // programme() can be empty, so it is tested before it is read.
        QVERIFY(waitUntil([&] { return screen->programme() && screen->programme()->value("my_attendance").toString() == u"PRESENT"; }));
        // Still the one GET from opening: the new attendance came from the POST's answer, not from
        // a reload.
        QCOMPARE(m_backend->requests("GET", hrms("/training/programs/6/")).size(), 1);
    }

    void feedbackSendsNullTrainerRatingAndTrimmedComments()
    {
        m_backend = training_test::backend();
        const QJsonObject p = programme(6, {{"phase", "COMPLETED"}, {"is_participant", true}, {"my_attendance", "PRESENT"},
                                            {"can_give_feedback", true}, {"trainer", "Dev Shah"}});
        m_backend->on("GET", hrms("/training/programs/6/"), FakeBackend::json(200, p));
        m_backend->on("POST", hrms("/training/programs/6/feedback/"),
                      FakeBackend::json(200, training_test::merged(p, {{"my_feedback", QJsonObject{{"rating", 4}}}})));
        m_fx = training_test::window();
        auto *screen = m_fx->push<TrainingProgramScreen>(training_routes::program(), {{training_routes::argProgramId, 6}});
        click(shown<QPushButton>(screen, "trainingGiveFeedback"));
        QDialog *dialog = waitForDialog("trainingFeedbackDialog");
        QVERIFY(dialog);
        QVERIFY(showsText(dialog, "Your feedback"));
        auto *program = dialog->findChild<TrainingStarInput *>("trainingProgramStars");
        auto *trainer = dialog->findChild<TrainingStarInput *>("trainingTrainerStars");
        QVERIFY(program && trainer);
        click(program->star(4));
        click(trainer->star(5));
        // A second press on the same star takes the rating back, so the value goes from 5 to no
        // value, not to 0.
        click(trainer->star(5));
        QCOMPARE(trainer->value(), std::optional<int>());
        dialog->findChild<QPlainTextEdit *>("trainingFeedbackComments")->setPlainText("    ");
        // The spy is set up before the click, so a signal sent early is not missed.
        QSignalSpy done(screen, &TrainingProgramScreen::actionDone);
        click(dialog, "wfSubmit");
        QVERIFY(done.wait());
        // A default QJsonValue is null. The cleared rating must be sent as an explicit null, since
        // an object without the key would not compare equal, and the four spaces are trimmed to an
        // empty string.
        QCOMPARE(m_backend->requests("POST", hrms("/training/programs/6/feedback/")).first().json().toObject(),
                 (QJsonObject{{"rating", 4}, {"trainer_rating", QJsonValue()}, {"comments", ""}}));
        QVERIFY(m_fx->waitForSnack("Thank you — your feedback is in."));
        QVERIFY(waitForText(screen, "Edit feedback"));
    }

    void feedbackCancelledMidSendStillShowsAfterTheReload()
    {
        m_backend = training_test::backend();
        const QJsonObject p = programme(6, {{"phase", "COMPLETED"}, {"is_participant", true}, {"my_attendance", "PRESENT"},
                                            {"can_give_feedback", true}});
        const QJsonObject rated = training_test::merged(
            p, {{"my_feedback", QJsonObject{{"rating", 5}, {"comments", "Useful day"}, {"updated_at", "2025-06-04T10:00:00Z"}}}});
        // The first GET gives the unrated programme and the second the rated one, so the reload
        // has something new to show.
        m_backend->onSequence("GET", hrms("/training/programs/6/"), {FakeBackend::json(200, p), FakeBackend::json(200, rated)});
        m_backend->on("POST", hrms("/training/programs/6/feedback/"), FakeBackend::json(200, rated));
        m_backend->hold("POST", hrms("/training/programs/6/feedback/"));
        m_fx = training_test::window();
        auto *screen = m_fx->push<TrainingProgramScreen>(training_routes::program(), {{training_routes::argProgramId, 6}});
        click(shown<QPushButton>(screen, "trainingGiveFeedback"));
        QDialog *dialog = waitForDialog("trainingFeedbackDialog");
        click(dialog->findChild<TrainingStarInput *>("trainingProgramStars")->star(5));
        click(dialog, "wfSubmit");
        // The dialog is rejected only once the POST has reached the backend; any sooner and it
        // would be a plain cancel with nothing sent.
        QVERIFY(m_backend->waitForHeld("POST", hrms("/training/programs/6/feedback/"), 1));
        dialog->reject();
        // Gives a reload that starts too soon time to show itself. While the POST is unanswered
        // the count must stay at 1, as reading then could fetch the programme without the
        // feedback.
        QTest::qWait(50);
        QCOMPARE(m_backend->requests("GET", hrms("/training/programs/6/")).size(), 1);
        m_backend->release("POST", hrms("/training/programs/6/feedback/"));
        QVERIFY(m_backend->waitForReplies("POST", hrms("/training/programs/6/feedback/"), 1));
        // The second GET may start only after the release above. The comment "Useful day" is not
        // in the first record, so seeing it means the screen has moved on from that one.
        QVERIFY(m_backend->waitForRequests("GET", hrms("/training/programs/6/"), 2));
        QVERIFY(waitForText(screen, "Useful day"));
        QVERIFY(showsText(screen, "Edit feedback"));
    }

private:
    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<WindowFixture> m_fx;
};

NORVANE_TEST(TstTrainingParticipant)
#include "tst_training_participant.moc"
