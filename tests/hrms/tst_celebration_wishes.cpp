/*
 * Drives the strip of reactions and comments under a celebration card and checks both the requests
 * it sends and the state it takes from the answers. A test registers the backend's answer first,
 * then hosts the strip in a window, acts on it and waits for the reply before reading the result.
 * Some tests hold an answer back to control the order of arrival, and so show that an outdated
 * answer is dropped. The fake backend is started anew for each test, so registered answers and
 * request counts do not carry over.
 */
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "hrms_home_test.h"

#include "core/async.h"
#include "core/theme/app_theme.h"
#include "core/widgets/loaded_state.h"
#include "features/hrms/widgets/celebration_wishes.h"

#include <QApplication>
#include <QScopeGuard>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

using hrms_home_test::api;

namespace {

// The list key decides the occasion and with it the kind sent to the backend: "birthdays" gives
// BIRTHDAY, "work_anniversaries" gives ANNIVERSARY. Empty wishes leave the key out of the row, so
// the strip then starts with no counts from the server.
Celebration celebration(const QString &code, const QString &listKey = "birthdays",
                        const QJsonObject &wishes = {})
{
    QJsonObject row{{"employee_code", code}, {"full_name", "Asha Rao"}};
    if (!wishes.isEmpty())
        row.insert("wishes", wishes);
    return celebrationsFrom(QJsonObject{{listKey, QJsonArray{row}}}).first();
}

// Builds the complete answer of the wishes endpoints. The own reaction is a QJsonValue so that a
// test can send an explicit null for "none"; tests of partial answers write their objects by hand
// instead.
QJsonObject wishState(const QJsonArray &reactions, const QJsonValue &mine, int count,
                      const QJsonArray &comments)
{
    return {{"reactions", reactions},
            {"my_reaction", mine},
            {"comment_count", count},
            {"comments", comments}};
}

// Base comment shared by several tests. Those that need another text change a copy, which leaves
// this one as it is.
const QJsonObject kAsha{{"full_name", "Ravi"}, {"text", "Happy birthday!"},
                        {"created_at", "2026-12-18T04:00:00Z"}};

} // namespace

// Reactions and comments under a celebration card, against the fake backend.
class TstCelebrationWishes : public QObject
{
    Q_OBJECT

    hrms_home_test::Backend m_b;

private slots:
    void init() { m_b.start(); }
    // stop() destroys the window, and the hosted strip with it, before the backend, so no strip
    // outlives the server it talks to.
    void cleanup() { m_b.stop(); }

    void commentLabel_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "0 Comments";
        QTest::newRow("1") << 1 << "1 Comment";
        QTest::newRow("2") << 2 << "2 Comments";
    }

    void commentLabel()
    {
        QFETCH(int, count);
        QFETCH(QString, text);
        QCOMPARE(CelebrationWishes::commentLabel(count), text);
    }

    void reactSendsAndAbsorbs()
    {
        // The answer says 4 comments while the card below starts with 1, so a count of 4 can have
        // come from the answer alone.
        m_b.backend->on("POST", api("/celebrations/react/"),
                        FakeBackend::json(200, wishState({QJsonObject{{"emoji", "🎉"}, {"count", 3}}},
                                                         "🎉", 4, {})));
        // Created without a parent: host() puts the strip into the window's layout, and the window
        // then owns and deletes it.
        auto *strip = new CelebrationWishes(
            celebration("E7", "work_anniversaries", {{"comment_count", 1}}));
        QVERIFY(m_b.host(strip));
        strip->setPickerOpen(true);
        strip->react(QStringLiteral("🎉"));
        // Checked before waiting for the reply: the picker closes on the choice itself, not on the
        // server's answer.
        QVERIFY(!strip->isPickerOpen());
        QVERIFY(m_b.backend->waitForReplies("POST", api("/celebrations/react/"), 1));
        const auto sent = m_b.backend->requests("POST", api("/celebrations/react/")).first().json();
        QCOMPARE(sent["employee_code"].toString(), QStringLiteral("E7"));
        QCOMPARE(sent["kind"].toString(), QStringLiteral("ANNIVERSARY"));
        QCOMPARE(sent["emoji"].toString(), QStringLiteral("🎉"));
        QCOMPARE(strip->myReaction(), std::optional<QString>(QStringLiteral("🎉")));
        QCOMPARE(strip->commentCount(), 4);
        QCOMPARE(strip->reactions().size(), 1);

        // An answer without "my_reaction" clears it; without "comment_count" keeps the count.
        m_b.backend->on("POST", api("/celebrations/react/"),
                        FakeBackend::json(200, QJsonObject{{"reactions", QJsonArray{}}}));
        strip->react(QStringLiteral("🎉"));
        // The number counts replies since the start of the test, so 2 stands for the first
        // reaction and this one. Choosing the emoji that is already set still sends a request.
        QVERIFY(m_b.backend->waitForReplies("POST", api("/celebrations/react/"), 2));
        QCOMPARE(strip->myReaction(), std::nullopt);
        QCOMPARE(strip->commentCount(), 4);
        QCOMPARE(strip->findChild<QPushButton *>("wishReactPill")->text(), QStringLiteral("🙂 React"));
    }

    void sendComment()
    {
        m_b.backend->on("POST", api("/celebrations/comments/"),
                        FakeBackend::json(201, QJsonObject{{"reactions", QJsonArray{}},
                                                           {"comment_count", 1}}));
        auto *strip = new CelebrationWishes(celebration("E1"));
        QVERIFY(m_b.host(strip));
        // Blank text sends nothing and stays in the field unchanged, spaces included.
        strip->commentField()->setPlainText(QStringLiteral("   "));
        strip->send();
        QCOMPARE(m_b.backend->pendingReplies(), 0);
        QCOMPARE(strip->commentField()->toPlainText(), QStringLiteral("   "));

        // The spaces around the text are there to show that it is trimmed before it is sent.
        strip->commentField()->setPlainText(QStringLiteral("  Many happy returns  "));
        strip->send();
        strip->send(); // a second press while sending sends nothing
        QVERIFY(m_b.backend->waitForReplies("POST", api("/celebrations/comments/"), 1));
        QCOMPARE(m_b.backend->requests("POST", api("/celebrations/comments/")).size(), 1);
        QCOMPARE(m_b.backend->requests("POST", api("/celebrations/comments/"))
                     .first()
                     .json()["text"]
                     .toString(),
                 QStringLiteral("Many happy returns"));
        // The thread was not opened by this test; sending the comment opens it.
        QVERIFY(strip->isThreadOpen());
        QVERIFY(strip->commentField()->toPlainText().isEmpty());
        QCOMPARE(strip->commentCount(), 1);
        // No "comments" in the answer and none loaded before: the empty thread text.
        QVERIFY(strip->findChild<QWidget *>("wishThreadEmpty"));
    }

    // "Add a comment" grows from one line to three with the text, and never shows a scroll
    // handle.
    void commentFieldGrowsToThreeLinesWithoutAHandle()
    {
        // Under the application's style sheet (its border and padding) every line has room.
        const QString before = qApp->styleSheet();
        // Runs on leaving the test, also when a failed check returns early. The style sheet
        // belongs to the application, so without this it would carry over into the tests that
        // follow.
        const auto restore = qScopeGuard([before] { qApp->setStyleSheet(before); });
        qApp->setStyleSheet(AppTheme::applicationStyleSheet());
        auto *strip = new CelebrationWishes(celebration("E1"));
        QVERIFY(m_b.host(strip));
        QPlainTextEdit *field = strip->commentField();
        QCOMPARE(field->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        const int line = field->fontMetrics().lineSpacing();
        // Style and layout settle in the event loop, so the height of one line is taken only after
        // the viewport has room for it.
        QTRY_VERIFY(field->viewport()->height() >= line);
        const int one = field->height();
        field->setPlainText(QStringLiteral("a\nb"));
        // Heights are compared with one another and not with pixel numbers, because those depend
        // on the font and the style.
        QTRY_VERIFY(field->height() > one);
        const int two = field->height();
        field->setPlainText(QStringLiteral("a\nb\nc"));
        QTRY_VERIFY(field->height() > two);
        const int three = field->height();
        // Measures the viewport, since border and padding take up part of the field's own height.
        QVERIFY(field->viewport()->height() >= 3 * line);
        field->setPlainText(QStringLiteral("a\nb\nc\nd\ne"));
        // From here on the height should stay as it is, so there is no change to poll for.
        // Handling the pending events gives an unwanted resize the chance to happen before the
        // comparison.
        QCoreApplication::processEvents();
        QCOMPARE(field->height(), three);
        QVERIFY(!field->verticalScrollBar()->isVisible());
    }

    void failedSendKeepsTextAndShowsError()
    {
        m_b.backend->on("POST", api("/celebrations/comments/"),
                        FakeBackend::json(400, QJsonObject{{"error", "Too long"}}));
        auto *strip = new CelebrationWishes(celebration("E1"));
        QVERIFY(m_b.host(strip));
        strip->commentField()->setPlainText(QStringLiteral("hello"));
        strip->send();
        QVERIFY(m_b.backend->waitForReplies("POST", api("/celebrations/comments/"), 1));
        // The backend having replied does not mean that the strip has handled the reply, so the
        // end of sending is polled before the text and the snack bar are read.
        QTRY_VERIFY(!strip->isSending());
        QCOMPARE(strip->commentField()->toPlainText(), QStringLiteral("hello"));
        SnackBar *bar = SnackBar::current(strip);
        QVERIFY(bar);
        QCOMPARE(bar->text(), QStringLiteral("Too long"));
    }

    void threadLoadsOnce()
    {
        m_b.backend->on("GET", api("/celebrations/comments/"),
                        FakeBackend::json(200, wishState({}, QJsonValue::Null, 1, {kAsha})));
        // The space and the ampersand test the encoding of the query. Put in unencoded, the code
        // would end at "E 1" and x would become a parameter of its own.
        auto *strip = new CelebrationWishes(celebration("E 1&x"));
        QVERIFY(m_b.host(strip));
        strip->toggleThread();
        QVERIFY(m_b.backend->waitForReplies("GET", api("/celebrations/comments/"), 1));
        const auto get = m_b.backend->requests("GET", api("/celebrations/comments/")).first();
        // The default decoding of queryItemValue() may leave some characters percent-encoded, so
        // the full form is asked for.
        QCOMPARE(get.query.queryItemValue("employee_code", QUrl::FullyDecoded), QStringLiteral("E 1&x"));
        QCOMPARE(get.query.queryItemValue("kind"), QStringLiteral("BIRTHDAY"));
        // Waits for the tile and not just the reply, so the strip has taken in the comments before
        // the thread is closed and opened again.
        QTRY_COMPARE(strip->findChildren<QWidget *>("wishCommentTile").size(), 1);
        strip->toggleThread();
        QVERIFY(!strip->isThreadOpen());
        strip->toggleThread();
        QCOMPARE(m_b.backend->pendingReplies(), 0); // loaded before: not asked again
        QCOMPARE(strip->loadedComments()->size(), 1);
    }

    // A thread that fails to load shows the failure with Retry, never "No wishes yet"; Retry
    // loads it.
    void failedThreadShowsItsFailureWithRetry()
    {
        const QString path = api("/celebrations/comments/");
        m_b.backend->on("GET", path, FakeBackend::json(500, QJsonObject{{"detail", "Wishes are offline"}}));
        auto *strip = new CelebrationWishes(celebration("E1"));
        QVERIFY(m_b.host(strip));
        strip->toggleThread();
        // Polled, since the strip moves to Failed some time after the reply was sent.
        QTRY_COMPARE(strip->threadState()->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(norvane::test::waitForText(strip, "Wishes are offline"));
        // The empty text would claim that nobody has written, which a failed load cannot know.
        QVERIFY(!norvane::test::showsText(strip, "No wishes yet"));

        const auto said = [](const QString &text) {
            QJsonObject comment = kAsha;
            comment.insert("text", text);
            return FakeBackend::json(200, wishState({}, QJsonValue::Null, 1, {comment}));
        };
        // Registering the same path again replaces the failing answer, so Retry meets a working
        // server.
        m_b.backend->on("GET", path, said("Retried wish"));
        auto *retry = strip->findChild<QPushButton *>("errorRetryButton");
        QVERIFY(retry);
        retry->click();
        QVERIFY(norvane::test::waitForText(strip, "Retried wish"));

    }

    // A thread load that outlives the view's limit has failed; Retry loads again, and the
    // late answer of the first load, arriving last, changes nothing.
    void retryAfterTheLimitAndTheLateAnswer()
    {
        const QString path = api("/celebrations/comments/");
        const auto said = [](const QString &text) {
            QJsonObject comment = kAsha;
            comment.insert("text", text);
            return FakeBackend::json(200, wishState({}, QJsonValue::Null, 1, {comment}));
        };
        // Decides which text the handler gives. It is shared because the backend keeps the handler
        // until cleanup(), after this function's locals are gone.
        auto releasing = std::make_shared<bool>(false);
        // The text is chosen when an answer is made, not when its request arrives. The held
        // request is answered at release, so it reads the flag as it is then and says "Older
        // wish".
        m_b.backend->onHandler("GET", path, [releasing, said](const RecordedRequest &) {
            return said(*releasing ? "Older wish" : "Newer wish");
        });
        auto first = std::make_shared<bool>(true);
        // std::exchange returns true once and false from then on: the first GET is held, and the
        // one from Retry goes straight through.
        m_b.backend->hold("GET", path, [first](const RecordedRequest &) { return std::exchange(*first, false); });
        auto *strip = new CelebrationWishes(celebration("E1"));
        QVERIFY(m_b.host(strip));
        // Shortened to keep the test quick, and set before toggleThread() because that call starts
        // the load.
        strip->threadState()->setLoadLimit(std::chrono::milliseconds(200));
        strip->toggleThread();
        // Makes sure that the request has reached the backend and is waiting there, so the failure
        // below comes from the limit and not from a request that was never sent.
        QVERIFY(m_b.backend->waitForHeld("GET", path, 1));
        QTRY_COMPARE(strip->threadState()->phase(), LoadedStateView::Phase::Failed);
        // The text tells running into the limit apart from an error sent by the server.
        QCOMPARE(strip->threadState()->message(), LoadedStateView::timeoutText());
        auto *retry = strip->findChild<QPushButton *>("errorRetryButton");
        QVERIFY(retry);
        retry->click();
        QVERIFY(norvane::test::waitForText(strip, "Newer wish"));
        *releasing = true;
        // Read after Retry's reply is in and before the release, so one more than this number is
        // precisely the late answer.
        const int replies = m_b.backend->replyCount("GET", path);
        m_b.backend->release("GET", path);
        QVERIFY(m_b.backend->waitForReplies("GET", path, replies + 1));
        // Gives the strip time to handle the late answer; without the pause the checks below could
        // pass before it had any effect.
        QTest::qWait(20);
        QVERIFY(norvane::test::showsText(strip, "Newer wish"));
        QVERIFY(!norvane::test::showsText(strip, "Older wish"));
        QCOMPARE(strip->threadState()->phase(), LoadedStateView::Phase::Rows);
    }

    // The thread of a card still loading when the strip is given another card never lands
    // under the new one.
    void aLateThreadOfAnotherCardIsDropped()
    {
        const QString path = api("/celebrations/comments/");
        m_b.backend->on("GET", path, FakeBackend::json(200, wishState({}, QJsonValue::Null, 1, {kAsha})));
        // Held with no predicate, so the request of the first card waits until release().
        m_b.backend->hold("GET", path);
        auto *strip = new CelebrationWishes(celebration("E1"));
        QVERIFY(m_b.host(strip));
        strip->toggleThread();
        QVERIFY(m_b.backend->waitForHeld("GET", path, 1));
        // Swaps the card while E1's request is still held, so its answer arrives when the strip
        // already belongs to E2.
        strip->setCelebration(celebration("E2"));
        const int replies = m_b.backend->replyCount("GET", path);
        m_b.backend->release("GET", path);
        QVERIFY(m_b.backend->waitForReplies("GET", path, replies + 1));
        QTest::qWait(20);
        // Had E1's answer been taken in, there would be one loaded comment and a count of 1.
        QVERIFY(!strip->loadedComments());
        QCOMPARE(strip->commentCount(), 0);
    }

    void newInputsResetOnlyForAnotherCard()
    {
        // The 9 differs from the card's own 2, which makes it visible below whether the strip kept
        // its state or went back to its input.
        m_b.backend->on("GET", api("/celebrations/comments/"),
                        FakeBackend::json(200, wishState({}, "👏", 9, {kAsha})));
        auto *strip = new CelebrationWishes(celebration("E1", "birthdays", {{"comment_count", 2}}));
        QVERIFY(m_b.host(strip));
        strip->toggleThread();
        QVERIFY(m_b.backend->waitForReplies("GET", api("/celebrations/comments/"), 1));
        QTRY_COMPARE(strip->commentCount(), 9);

        // Same person and kind, other counts from a reload: the strip keeps its own.
        strip->setCelebration(celebration("E1", "birthdays", {{"comment_count", 2}}));
        QCOMPARE(strip->commentCount(), 9);
        QVERIFY(strip->isThreadOpen());

        // The same person under another primary kind: reset from the new inputs.
        strip->commentField()->setPlainText(QStringLiteral("draft"));
        // The code is still E1, but the kind changes from birthday to new joiner, and a card is
        // identified by both. The strip therefore starts over.
        strip->setCelebration(celebration("E1", "new_joiners", {{"comment_count", 2}}));
        QCOMPARE(strip->commentCount(), 2);
        QVERIFY(!strip->isThreadOpen());
        QVERIFY(!strip->loadedComments());
        // A draft written for one card must not be sent under another.
        QVERIFY(strip->commentField()->toPlainText().isEmpty());
    }
};
NORVANE_TEST(TstCelebrationWishes)

#include "tst_celebration_wishes.moc"
