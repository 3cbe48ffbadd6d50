/*
 * Drives the employee's onboarding form and the reviewer's queue through a real window while a
 * fake backend plays the server. A test first prepares the backend's answers, then builds the
 * window and opens the page, since the page may ask for data as soon as it shows. From there it
 * types, clicks or calls the page, and checks both what the user sees and what the backend
 * recorded. Long-running page calls are started detached, so that the test can go on and look at
 * the state while a request is under way. Backend and window are members, and they are taken down
 * after each test, window first.
 */
#include "recruitment/recruit_test_support.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/async.h"
#include "core/net/net.h"
#include "core/widgets/effects.h"
#include "core/widgets/pill.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/recruitment/screens/onboarding_review_screen.h"
#include "features/recruitment/screens/onboarding_screen.h"

#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QScrollArea>
#include <QScrollBar>

using namespace norvane::test;
using recruit_test::hrms;

namespace {

// Scans the raw text because parsing would lose what is being tested: QJsonObject keeps its keys
// sorted, not in the order sent. For {"a":"x","b":{"c":1}} the result is a, b: "x" comes while no
// key is expected, and "c" sits at depth 2.
QStringList keysInOrder(const QByteArray &body)
{
    // The top-level keys as written.
    QStringList keys;
    const QString text = QString::fromUtf8(body);
    int depth = 0;
    // A key is expected from the start, so the first string after the opening brace counts; later
    // a comma at depth 1 turns this on again.
    bool inString = false, expectKey = true;
    int start = -1;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (inString) {
            // Skipping the character after a backslash keeps an escaped quote from ending the
            // string too early.
            if (c == '\\') { ++i; continue; }
            if (c == '"') {
                inString = false;
                // A string value also closes at depth 1, but by then its key has switched
                // expectKey off, so values are not collected.
                if (depth == 1 && expectKey) {
                    // start is the place of the opening quote and i that of the closing one. With
                    // quotes at 1 and 4 this takes mid(2, 2), the two characters between them.
                    keys << text.mid(start + 1, i - start - 1);
                    expectKey = false;
                }
            }
            // Braces and commas inside a string must not touch depth or expectKey, so the
            // structural checks below are skipped until the string ends.
            continue;
        }
        if (c == '"') { inString = true; start = i; }
        else if (c == '{') ++depth;
        else if (c == '}') --depth;
        else if (c == ',' && depth == 1) expectKey = true;
    }
    return keys;
}

} // namespace

// Qt Test runs the private slots one by one on the same object. A failing QVERIFY returns from the
// slot at once, so whatever has to be undone belongs in cleanup() or in a scope guard, not at the
// end of a test.
class TstOnboarding : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and each data row, also after a failed one, so
    // the next starts without a window or backend left over.
    void cleanup()
    {
        // The window goes first, so its pages are destroyed while the backend they talk to still
        // exists.
        m_fx.reset();
        m_backend.reset();
    }

    // Walks the narrow layout as a new employee: the password step refuses a short and then a
    // mismatched password, Back moves between steps, and the final submit sends the whole form.
    void firstTimeNeedsAMatchingPasswordAndBackGoesOneStep()
    {
        // The empty list means a user without rights; the onboarding page opens all the same.
        m_backend = recruit_test::backend({});
        m_backend->on("POST", hrms("/employees/me/onboarding/"), FakeBackend::json(200, QJsonObject{{"ok", true}}));
        m_fx = recruit_test::window(QSize(700, 800)); // one step at a time
        auto *screen = m_fx->push<OnboardingScreen>(recruitment_routes::onboarding(),
                                                    {{recruitment_routes::argProfile,
                                                      QJsonObject{{"full_name", "Kiran"}, {"phone", "98"}}.toVariantMap()}});
        QVERIFY(screen && !screen->isResubmit());
        screen->next();
        QCOMPARE(screen->currentStep(), 1);
        // Seven characters as typed but five once trimmed. The refusal below therefore shows that
        // the length is counted without the outer spaces.
        typeText(screen, QStringLiteral("newPassword"), QStringLiteral(" abcde "));
        screen->next();
        QCOMPARE(screen->currentStep(), 1);
        QVERIFY(showsText(screen, QStringLiteral("Password must be at least 6 characters")));
        // setText replaces the field's content. " abcdef " trims to six characters, which just
        // passes the length rule, so the next refusal can only be about the confirmation.
        findChildWidget<QLineEdit>(screen, QStringLiteral("newPassword"))->setText(QStringLiteral(" abcdef "));
        typeText(screen, QStringLiteral("confirmPassword"), QStringLiteral("abcdeg"));
        screen->next();
        QVERIFY(showsText(screen, QStringLiteral("Passwords do not match")));
        // The confirmation has no spaces while the password field still has them, so the step
        // passes only if the comparison ignores the outer spaces.
        findChildWidget<QLineEdit>(screen, QStringLiteral("confirmPassword"))->setText(QStringLiteral("abcdef"));
        // Three presses lead from step 1 to step 4. The steps between let the form through with
        // what the profile filled in, the phone number among it.
        screen->next();
        screen->next();
        screen->next();
        QCOMPARE(screen->currentStep(), 4);
        screen->goToStep(3);
        QVERIFY(m_fx->nav->back()); // taken by the page: one step back, never closed
        QCOMPARE(screen->currentStep(), 2);
        // On the first step there is nothing to go back to, and Back must still not close the
        // page: the step and the current page both stay as they are.
        screen->goToStep(0);
        m_fx->nav->back();
        QCOMPARE(screen->currentStep(), 0);
        QCOMPARE(m_fx->nav->currentPage(), screen);

        screen->goToStep(4);
        // Detached, so that the test can wait for the request itself instead of for the whole
        // submission to end.
        detach(screen->submit());
        QVERIFY(m_backend->waitForRequests("POST", hrms("/employees/me/onboarding/"), 1));
        const QByteArray sent = m_backend->requests("POST", hrms("/employees/me/onboarding/")).first().body;
        // The body has to hold the form's fields in the order of fieldKeys(), with new_password
        // after them. The comparison is made on the raw bytes for that reason.
        QStringList expected = OnboardingScreen::fieldKeys();
        expected << QStringLiteral("new_password");
        QCOMPARE(keysInOrder(sent), expected);
        const QJsonObject json = QJsonDocument::fromJson(sent).object();
        QCOMPARE(json.value("new_password").toString(), QStringLiteral("abcdef"));
        QCOMPARE(json.value("phone").toString(), QStringLiteral("98"));
        // On its own this would also pass for a missing key, as toString() gives an empty string
        // then. With the key list checked above it proves that an unfilled field is sent as "" and
        // not left out.
        QCOMPARE(json.value("uan_number").toString(), QString());
        QVERIFY(m_fx->waitForSnack(QStringLiteral("Details submitted for HR review")));
        // The page closes some time after the message appears, so the check is retried until it
        // does.
        QTRY_VERIFY(m_fx->nav->currentPage() != screen);
    }

    // A profile that was sent back opens with the values last submitted, may leave the password
    // alone, and stays open when the server refuses it.
    void resubmissionWithoutAPasswordSendsNone()
    {
        m_backend = recruit_test::backend({});
        m_backend->on("POST", hrms("/employees/me/onboarding/"), FakeBackend::json(400, QJsonObject{{"error", "PAN looks wrong"}}));
        m_fx = recruit_test::window(QSize(700, 800));
        // The pending data must win over the saved profile: the phone is 111 in one and 222 in the
        // other, and 222 is expected both in the field and in the request. The spaces around the
        // reviewer's name are there to be trimmed, as the heading is looked for with a single
        // space before "asked".
        const QJsonObject profile{{"full_name", "Kiran"}, {"phone", "111"},
                                  {"pending_profile_data", QJsonObject{{"phone", "222"}, {"gender", "FEMALE"}}},
                                  {"onboarding_note", "Fix the PAN"}, {"onboarding_reviewed_by_name", " Meera "}};
        auto *screen = m_fx->push<OnboardingScreen>(recruitment_routes::onboarding(),
                                                    {{recruitment_routes::argProfile, profile.toVariantMap()}});
        QVERIFY(screen && screen->isResubmit());
        QVERIFY(showsText(screen, QStringLiteral("Meera asked for a correction")));
        QCOMPARE(findChildWidget<QLineEdit>(screen, QStringLiteral("phone"))->text(), QStringLiteral("222"));
        QCOMPARE(screen->gender(), QStringLiteral("FEMALE"));
        screen->goToStep(1);
        // Only the confirmation is filled. On a resubmission an empty new password means that none
        // is being set, so a stray confirmation does not make the step fail.
        typeText(screen, QStringLiteral("confirmPassword"), QStringLiteral("xyz"));
        QVERIFY(screen->validateStep(1));
        detach(screen->submit());
        QVERIFY(m_backend->waitForRequests("POST", hrms("/employees/me/onboarding/"), 1));
        const QJsonObject json = QJsonDocument::fromJson(
            m_backend->requests("POST", hrms("/employees/me/onboarding/")).first().body).object();
        // The key has to be absent altogether. An empty string, as sent for other unfilled fields,
        // would not satisfy this.
        QVERIFY(!json.contains("new_password"));
        QCOMPARE(json.value("phone").toString(), QStringLiteral("222"));
        QVERIFY(m_fx->waitForSnack(QStringLiteral("PAN looks wrong")));
        // The server's own words are shown as they are, without the name of an error type around
        // them.
        QVERIFY(!m_fx->snackText().contains("Exception"));
        QCOMPARE(m_fx->nav->currentPage(), screen); // stays, with every value
        // The message may show a moment before the submission has fully ended, hence the retry.
        QTRY_VERIFY(!screen->isSubmitting());
    }

    // No answer in time: the submission is not told as a failure, a second press sends
    // nothing and the profile read again settles it. Not received: offered again, and the
    // resend carries the same key; received: the page closes.
    void submitTimeOutIsSettledByReadingTheProfile()
    {
        m_backend = recruit_test::backend({});
        // An answer is prepared but held, so the backend records the request while the page hears
        // nothing and runs into its time limit.
        m_backend->on("POST", hrms("/employees/me/onboarding/"), FakeBackend::json(200, QJsonObject{{"ok", true}}));
        m_backend->hold("POST", hrms("/employees/me/onboarding/"));
        // One profile answer for each submission that times out: the first says nothing arrived,
        // the second says the details are under review. The order decides which of the two
        // messages below appears.
        m_backend->onSequence("GET", hrms("/employees/me/"),
                              {FakeBackend::json(200, QJsonObject{{"onboarding_status", "NOT_STARTED"}}),
                               FakeBackend::json(200, QJsonObject{{"onboarding_status", "PENDING_REVIEW"}})});
        // The limit is shared by all requests, so it is shortened to keep the test quick and put
        // back by the guard below, which also runs when a check fails and returns early.
        net::setIdleLimit(std::chrono::milliseconds(300));
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        m_fx = recruit_test::window(QSize(1200, 800));
        const QJsonObject profile{{"full_name", "Kiran"}, {"phone", "111"}, {"onboarding_note", "Fix the PAN"}};
        auto *screen = m_fx->push<OnboardingScreen>(recruitment_routes::onboarding(),
                                                    {{recruitment_routes::argProfile, profile.toVariantMap()}});
        QVERIFY(screen && screen->isResubmit());
        auto *submit = findChildWidget<QPushButton>(screen, QStringLiteral("onboardingSubmit"));
        click(submit);
        QVERIFY(m_backend->waitForHeld("POST", hrms("/employees/me/onboarding/"), 1));
        QVERIFY(!submit->isEnabled());
        // Calls submit() past the disabled button, so it is the page's own check that has to turn
        // the second attempt away, not just the button.
        detach(screen->submit());
        QVERIFY(m_fx->waitForSnack(QStringLiteral("Your onboarding was not submitted. You can try again.")));
        QTRY_VERIFY(submit->isEnabled());
        QCOMPARE(m_fx->nav->currentPage(), screen);
        // Counted only after the first submission is settled, so a second request sent in the
        // meantime would show up here.
        QCOMPARE(m_backend->requests("POST", hrms("/employees/me/onboarding/")).size(), 1);
        click(submit);
        QVERIFY(m_backend->waitForHeld("POST", hrms("/employees/me/onboarding/"), 2));
        QVERIFY(m_fx->waitForSnack(QStringLiteral("Details submitted for HR review")));
        QTRY_VERIFY(m_fx->nav->currentPage() != screen);
        const auto posts = m_backend->requests("POST", hrms("/employees/me/onboarding/"));
        QCOMPARE(posts.size(), 2);
        // Checked first because two missing headers would compare equal in the next line. The same
        // key on both requests lets a server recognise the resend as the same submission.
        QVERIFY(!posts.at(0).header("Idempotency-Key").isEmpty());
        QCOMPARE(posts.at(1).header("Idempotency-Key"), posts.at(0).header("Idempotency-Key"));
        QVERIFY(!m_fx->snackText().contains(QStringLiteral("failed")));
        m_backend->releaseAll();
    }

    // Opening the page through its route helper suspends the caller until the page is closed; the
    // flag shows on which side of that wait the caller is.
    void theHomeGateOpensThePageAndWaitsForIt()
    {
        m_backend = recruit_test::backend({});
        m_fx = recruit_test::window(QSize(700, 800));
        bool closed = false;
        // The values are passed as parameters and not captured. Parameters are copied into the
        // coroutine's frame, whereas captures live in the lambda object, which is gone at the end
        // of this statement while the coroutine is still suspended.
        detach([](QWidget *ctx, bool *closed) -> QCoro::Task<> {
            QJsonObject profile;
            profile.insert(QStringLiteral("full_name"), QStringLiteral("Kiran"));
            profile.insert(QStringLiteral("onboarding_status"), QStringLiteral("NOT_STARTED"));
            auto t = recruitment_routes::openOnboarding(ctx, profile);
            co_await std::move(t);
            *closed = true;
        }(m_fx->nav->currentPage(), &closed));
        auto *screen = m_fx->waitForPage<OnboardingScreen>();
        QVERIFY(screen);
        QVERIFY(!closed);
        QVERIFY(showsText(screen, QStringLiteral("Welcome, Kiran")));
        // Closing the route is what lets the waiting coroutine go on and set the flag.
        m_fx->nav->closeRoute(screen, true);
        QTRY_VERIFY(closed);
    }

    void signOutClearsTheSessionAndGoesToLogin()
    {
        m_backend = recruit_test::backend({});
        m_fx = recruit_test::window(QSize(700, 800));
        // Signing out navigates to this route, so it must exist in the test window before the
        // button is pressed.
        m_fx->addBlankRoute(QStringLiteral("/login"));
        auto *screen = m_fx->push<OnboardingScreen>(recruitment_routes::onboarding(),
                                                    {{recruitment_routes::argProfile, QJsonObject{{"full_name", "Kiran"}}.toVariantMap()}});
        QVERIFY(screen);
        click(screen, QStringLiteral("onboardingSignOut"));
        QVERIFY(m_fx->waitForRoute(QStringLiteral("/login")));
        // The login page has to be the whole stack: were the onboarding page still below it, Back
        // would lead a signed-out user into it.
        QCOMPARE(m_fx->nav->pageRoutes(), QStringList{QStringLiteral("/login")});
        QVERIFY(!norvane::test::await(TokenStorage::getAccessToken()).has_value());
    }

    void wideLayoutShowsEverySectionAndScrollsToAFailure()
    {
        m_backend = recruit_test::backend({});
        // Wide enough for the layout with all sections at once, and so low that the sections
        // cannot all fit, which leaves something to scroll.
        m_fx = recruit_test::window(QSize(1300, 420));
        auto *screen = m_fx->push<OnboardingScreen>(recruitment_routes::onboarding(),
                                                    {{recruitment_routes::argProfile,
                                                      QJsonObject{{"full_name", "Kiran"}, {"pending_profile_data", QJsonObject{{"phone", "1"}}}}.toVariantMap()}});
        QVERIFY(screen && screen->isWide());
        // isVisible() tells that a card is shown, not that it lies within the scrolled part, so
        // this holds for the lower cards too.
        for (int i = 0; i < 5; ++i)
            QVERIFY(findChildWidget<QWidget>(screen, QStringLiteral("stepCard%1").arg(i))->isVisible());
        QCOMPARE(screen->doneCount(), 1); // resubmission: the password step is done
        // The side panel: the B badge, a green tick disc on the done step, a ring with its
        // number on the others, and the schedule as chips inside the panel.
        QCOMPARE(findChildWidget<QLabel>(screen, QStringLiteral("onboardingBadge"))->text(), QStringLiteral("B"));
        // Probes one pixel of the step's icon, near the left edge at mid-height. A filled disc
        // covers that point, while a ring with a number leaves it transparent. The ratio of 1.0
        // keeps pixel positions equal to the 24 by 24 size on a high-density display.
        const auto markAt = [&](int step) {
            auto *b = findChildWidget<QPushButton>(screen, QStringLiteral("sideStep%1").arg(step));
            return b->icon().pixmap(QSize(24, 24), 1.0).toImage().pixelColor(5, 12);
        };
        QCOMPARE(findChildWidget<QPushButton>(screen, QStringLiteral("sideStep1"))->text().trimmed(),
                 QStringLiteral("Set your password"));
        QCOMPARE(markAt(1).rgb(), QColor(0x34, 0xD3, 0x99).rgb());
        QCOMPARE(markAt(0).alpha(), 0);
        auto *side = findChildWidget<QWidget>(screen, QStringLiteral("onboardingSide"));
        const QList<PillLabel *> chips = side->findChildren<PillLabel *>(QStringLiteral("sideScheduleChip"));
        QVERIFY(chips.size() >= 2);
        QCOMPARE(chips.at(1)->text(), QStringLiteral("2nd & 4th Sat off"));
        for (PillLabel *chip : chips)
            QVERIFY(chip->isVisible() && chip->geometry().right() <= side->width() - 24);
        // An empty phone number makes the section with index 2 fail, which is the one the page
        // must scroll to.
        findChildWidget<QLineEdit>(screen, QStringLiteral("phone"))->clear();
        QScrollBar *bar = findChildWidget<QScrollArea>(screen, QStringLiteral("onboardingScroll"))->verticalScrollBar();
        // Starting from the top ensures that there is a way to go, so the halfway check below
        // means something.
        bar->setValue(0);
        detach(screen->submit());
        QVERIFY(m_fx->waitForSnack(QStringLiteral("Phone number is required")));
        QCOMPARE(screen->currentStep(), 0); // the wide layout scrolls instead
        // The form is refused before anything is sent.
        QCOMPARE(m_backend->requestCount(), 0);
        // It glides over 300 ms to the failing section, its top 5 % of the free room down.
        const int target = screen->scrollTargetFor(2);
        QVERIFY(target > 0);
        auto *scroll = findChildWidget<QScrollArea>(screen, QStringLiteral("onboardingScroll"));
        auto *card = findChildWidget<QWidget>(screen, QStringLiteral("stepCard2"));
        // Measured within the scrolled content, so the value does not change while the page is
        // moving.
        const int top = card->mapTo(scroll->widget(), QPoint()).y();
        // The room is what the viewport has left beside the card. With a viewport of 400, a card
        // of 300 and a top of 900, the room is 100, 5 % of it is 5 and the target is 895. A card
        // taller than the viewport gives a negative room and a target slightly below its top.
        const int room = scroll->viewport()->height() - card->height();
        // A section near the end cannot be scrolled that far up, so the end of the scroll range is
        // accepted as well; one pixel is left for rounding.
        QVERIFY(target == bar->maximum() || std::abs(top - std::lround(0.05 * room) - target) <= 1);
        QVERIFY(screen->isScrolling());
        // After a third of the glide the bar must be strictly between start and target; a jump
        // straight to the target would fail here.
        QTest::qWait(OnboardingScreen::motion().scrollMs / 3);
        QVERIFY(bar->value() > 0 && bar->value() < target);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isScrolling(), 2000);
        QCOMPARE(bar->value(), target);
    }

    // The wide layout's count tells the steps done of the profile it was opened with; opened
    // without one it reads "—", never "0 of 5 done".
    void progressCountNeedsAProfile_data()
    {
        QTest::addColumn<QVariantMap>("args");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no profile") << QVariantMap{} << QStringLiteral("— of 5 done");
        // A name alone completes no section, so the count is a real zero here, unlike the row
        // without a profile.
        QTest::newRow("first time")
            << QVariantMap{{recruitment_routes::argProfile,
                            QJsonObject{{"full_name", "Kiran"}}.toVariantMap()}}
            << QStringLiteral("0 of 5 done");
        // The reviewer's note is enough to make this a resubmission, and then the password section
        // counts as done: 1 of 5.
        QTest::newRow("sent back")
            << QVariantMap{{recruitment_routes::argProfile,
                            QJsonObject{{"full_name", "Kiran"}, {"onboarding_note", "Fix the PAN"}}
                                .toVariantMap()}}
            << QStringLiteral("1 of 5 done");
    }
    void progressCountNeedsAProfile()
    {
        QFETCH(QVariantMap, args);
        QFETCH(QString, shown);
        m_backend = recruit_test::backend({});
        m_fx = recruit_test::window(QSize(1300, 800));
        auto *screen = m_fx->push<OnboardingScreen>(recruitment_routes::onboarding(), args);
        QVERIFY(screen && screen->isWide());
        auto *progress = findChildWidget<QLabel>(screen, QStringLiteral("onboardingProgress"));
        QVERIFY(progress->isVisible());
        QCOMPARE(progress->text(), shown);
    }

    // Wide: two fields a row (the address alone), a green tick on each done section and a
    // progress fill that glides to the share done. Narrow: one field a row, and a change of
    // step cross-fades the section in.
    void layoutsPlaceFieldsAndMarkProgress()
    {
        m_backend = recruit_test::backend({});
        m_fx = recruit_test::window(QSize(1300, 800));
        auto *screen = m_fx->push<OnboardingScreen>(recruitment_routes::onboarding(),
                                                    {{recruitment_routes::argProfile,
                                                      QJsonObject{{"full_name", "Kiran"}, {"pending_profile_data", QJsonObject{{"phone", "1"}}}}.toVariantMap()}});
        QVERIFY(screen && screen->isWide());
        // Positions are taken relative to the page, so fields in different sections can be
        // compared. The page pointer is captured by reference because it is set to another page
        // for the narrow half of the test.
        const auto top = [&screen](const char *name) {
            QWidget *w = findChildWidget<QWidget>(screen, QLatin1String(name));
            return w->mapTo(screen, QPoint(0, 0));
        };
        QTRY_COMPARE(top("bankName").y(), top("accountNumber").y());
        QVERIFY(top("bankName").x() < top("accountNumber").x());
        QVERIFY(top("address").y() > top("phone").y()); // a row of its own
        // The same left edge as the date of birth shows that the address starts in the left
        // column.
        QCOMPARE(top("address").x(), top("dateOfBirth").x());
        QTRY_VERIFY(findChildWidget<QLabel>(screen, QStringLiteral("stepDoneTick1"))->isVisible());
        QVERIFY(!findChildWidget<QLabel>(screen, QStringLiteral("stepDoneTick4"))->isVisible());
        // One section of five is done, the password of a resubmission, which makes 1 / 5 = 0.2.
        QTRY_COMPARE(screen->progressShown(), 0.2);
        // These four fields complete the bank section, so the count rises from 1 to at least 2 and
        // the fill has to move on to 0.4 or more.
        typeText(screen, QStringLiteral("bankName"), QStringLiteral("Canara"));
        typeText(screen, QStringLiteral("accountNumber"), QStringLiteral("1234567890"));
        typeText(screen, QStringLiteral("ifsc"), QStringLiteral("CNRB0000001"));
        typeText(screen, QStringLiteral("pan"), QStringLiteral("ABCDE1234F"));
        QTRY_VERIFY(screen->doneCount() >= 2);
        const qreal target = screen->doneCount() / 5.0;
        // Read right after the count has changed, while the fill is still gliding; later it would
        // already equal the target.
        QVERIFY(screen->progressShown() < target); // on its way
        QTRY_COMPARE(screen->progressShown(), target);

        // Reset before the new window is made. Assignment alone would build the second window
        // while the first was still open.
        m_fx.reset();
        m_fx = recruit_test::window(QSize(700, 800));
        screen = m_fx->push<OnboardingScreen>(recruitment_routes::onboarding(),
                                              {{recruitment_routes::argProfile, QJsonObject{{"full_name", "Kiran"}}.toVariantMap()}});
        QVERIFY(screen && !screen->isWide());
        screen->goToStep(4);
        QTRY_VERIFY(findChildWidget<QWidget>(screen, QStringLiteral("accountNumber"))->isVisible());
        QTRY_VERIFY(top("accountNumber").y() > top("bankName").y());
        QCOMPARE(top("accountNumber").x(), top("bankName").x());
        screen->goToStep(1);
        QWidget *card = findChildWidget<QWidget>(screen, QStringLiteral("stepCard1"));
        QVERIFY(card->isVisible());
        // Looked for at once after the step change, as the fade is short. Either form of it will
        // do: an effect on or around the card, or a cover widget laid over the page.
        QVERIFY(effects::hasEffectAround(card) || screen->findChild<QWidget *>(QStringLiteral("effectsFadeCover")));
        // Both forms must be gone in the end, so that no effect stays on the card.
        QTRY_VERIFY(!screen->findChild<QWidget *>(QStringLiteral("effectsFadeCover")) && !card->graphicsEffect());
    }

    // Two approvals run side by side, and the answers come in the reverse order, so a busy state
    // kept for the page as a whole would be caught.
    void reviewApprovesAndReloadsAndCardsStayBusyOnTheirOwn()
    {
        m_backend = recruit_test::backend({"hrms_onboarding_approve"});
        // The first employee has one real value and one that is only a space; the second has null
        // instead of data. That gives one filled field for the first, because a space does not
        // count, and 11 blank ones for the second.
        const QJsonArray pending{QJsonObject{{"id", 4}, {"full_name", "Kiran Das"},
                                             {"pending_profile_data", QJsonObject{{"phone", "98"}, {"uan_number", " "}}}},
                                 QJsonObject{{"id", 5}, {"full_name", "Lata"}, {"pending_profile_data", QJsonValue()}}};
        m_backend->onSequence("GET", hrms("/employees/onboarding/pending/"),
                              {FakeBackend::json(200, pending), FakeBackend::json(200, QJsonArray{pending.at(1)})});
        m_backend->hold("POST", hrms("/employees/4/onboarding/approve/"));
        m_backend->on("POST", hrms("/employees/4/onboarding/approve/"), FakeBackend::json(200, QJsonObject{}));
        m_backend->hold("POST", hrms("/employees/5/onboarding/approve/"));
        m_backend->on("POST", hrms("/employees/5/onboarding/approve/"), FakeBackend::json(403, QJsonObject{{"error", "You cannot approve your own onboarding"}}));
        m_fx = recruit_test::window();
        auto *screen = m_fx->push<OnboardingReviewScreen>(recruitment_routes::onboardingReviews());
        QVERIFY(screen);
        QCOMPARE(OnboardingReviewScreen::filled(pending.at(0).toObject()).size(), 1);
        QCOMPARE(OnboardingReviewScreen::blank(pending.at(1).toObject()).size(), 11);
        QVERIFY(showsText(screen, QStringLiteral("Submitted without a single value filled in.")));
        // Both are started before either is answered; the held replies then decide the order in
        // which they end.
        detach(screen->approve(pending.at(0).toObject()));
        detach(screen->approve(pending.at(1).toObject()));
        QVERIFY(m_backend->waitForHeld("POST", hrms("/employees/5/onboarding/approve/"), 1));
        QVERIFY(screen->isBusy(4) && screen->isBusy(5));
        m_backend->release("POST", hrms("/employees/5/onboarding/approve/"));
        QVERIFY(m_fx->waitForSnack(QStringLiteral("You cannot approve your own onboarding")));
        QTRY_VERIFY(!screen->isBusy(5));
        QVERIFY(screen->isBusy(4)); // the first decision is still running
        m_backend->release("POST", hrms("/employees/4/onboarding/approve/"));
        QVERIFY(m_fx->waitForSnack(QStringLiteral("Onboarding approved for Kiran Das")));
        QTRY_VERIFY(!screen->isBusy(4));
        // The first read came with opening the page, the second follows the approval and brings
        // the list without Kiran Das.
        QVERIFY(m_backend->waitForRequests("GET", hrms("/employees/onboarding/pending/"), 2));
        QTRY_COMPARE(screen->items().size(), 1);
    }

    void sendBackSendsTheTrimmedNote()
    {
        m_backend = recruit_test::backend({"hrms_onboarding_approve"});
        const QJsonObject one{{"id", 6}, {"full_name", "Om"}, {"pending_profile_data", QJsonObject{{"phone", "1"}}}};
        m_backend->on("GET", hrms("/employees/onboarding/pending/"), FakeBackend::json(200, QJsonArray{one}));
        m_backend->on("POST", hrms("/employees/6/onboarding/reject/"), FakeBackend::json(200, QJsonObject{}));
        m_fx = recruit_test::window();
        auto *screen = m_fx->push<OnboardingReviewScreen>(recruitment_routes::onboardingReviews());
        QVERIFY(screen);
        // The call waits for the dialog to be filled in, so it runs detached while the test plays
        // the user.
        detach(screen->reject(one));
        auto *dialog = qobject_cast<WfFormDialog *>(waitForDialog(QStringLiteral("sendBackDialog")));
        QVERIFY(dialog);
        findChildWidget<QPlainTextEdit>(dialog, QStringLiteral("sendBackNote"))->setPlainText(QStringLiteral("  Add the PAN  "));
        click(dialog->submitButton());
        QVERIFY(m_backend->waitForRequests("POST", hrms("/employees/6/onboarding/reject/"), 1));
        // The whole body is compared, so the trimmed note has to be the only thing sent.
        QCOMPARE(m_backend->requests("POST", hrms("/employees/6/onboarding/reject/")).first().json().toObject(),
                 QJsonObject({{"note", "Add the PAN"}}));
        QVERIFY(m_fx->waitForSnack(QStringLiteral("Sent back to Om")));
    }

    // No answer in time: the approval is not confirmed, the queue is read again and the card
    // sent one request however often it was pressed.
    void approveTimeOutIsNotConfirmed()
    {
        m_backend = recruit_test::backend({"hrms_onboarding_approve"});
        const QJsonObject one{{"id", 6}, {"full_name", "Om"}, {"pending_profile_data", QJsonObject{{"phone", "1"}}}};
        m_backend->on("GET", hrms("/employees/onboarding/pending/"), FakeBackend::json(200, QJsonArray{one}));
        m_backend->hold("POST", hrms("/employees/6/onboarding/approve/"));
        m_backend->on("POST", hrms("/employees/6/onboarding/approve/"), FakeBackend::json(200, QJsonObject{}));
        net::setIdleLimit(std::chrono::milliseconds(300));
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        m_fx = recruit_test::window();
        auto *screen = m_fx->push<OnboardingReviewScreen>(recruitment_routes::onboardingReviews());
        QVERIFY(screen);
        QTRY_VERIFY(findChildWidget<QPushButton>(screen, QStringLiteral("approve")));
        click(findChildWidget<QPushButton>(screen, QStringLiteral("approve")));
        QVERIFY(m_backend->waitForHeld("POST", hrms("/employees/6/onboarding/approve/"), 1));
        // Looked up again after the press, so the check still holds if the cards were drawn anew
        // on becoming busy.
        auto *approve = findChildWidget<QPushButton>(screen, QStringLiteral("approve"));
        QVERIFY(!approve->isEnabled());
        QVERIFY(!findChildWidget<QPushButton>(screen, QStringLiteral("sendBack"))->isEnabled());
        // Goes past the disabled button to the method itself; the count of one request at the end
        // proves that this call sent nothing.
        detach(screen->approve(one));
        QVERIFY(m_fx->waitForSnack(
            QStringLiteral("No answer from the server in time: the onboarding may or may not have been approved.")));
        QTRY_VERIFY(!screen->isBusy(6));
        QVERIFY(m_backend->waitForRequests("GET", hrms("/employees/onboarding/pending/"), 2));
        QCOMPARE(m_backend->requests("POST", hrms("/employees/6/onboarding/approve/")).size(), 1);
        m_backend->releaseAll();
    }

private:
    // Declared before the window so that, when the test object is destroyed, members go in reverse
    // order and the window is again the first to go.
    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<WindowFixture> m_fx;
};

NORVANE_TEST(TstOnboarding)
#include "tst_onboarding.moc"
