/*
 * Runs the assistant chat screen against a scripted backend and checks both what the screen shows
 * and which requests it sent. A typical test registers answers by method and path, opens the
 * screen, starts an action such as a send or a confirm as a task, and either awaits it or first
 * looks at the half-finished state. Registering a route again changes the answer to later
 * requests, so the order of registering and acting is part of each scenario. The fakes for the
 * picker, speech, sharing and links are shared between tests, so a test clears the records it
 * counts before it uses them.
 */
#include "assistant_fixture.h"
#include "core/widgets/spinner.h"
#include "support/app_look.h"
#include "support/fake_file_selector.h"
#include "support/fake_platform.h"
#include "support/fake_sharing.h"
#include "support/fake_speech_to_text.h"
#include "support/fake_text_to_speech.h"
#include "support/fake_url_launcher.h"
#include "support/machine_zone.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/widgets/snack_bar.h"
#include "features/assistant/screens/ai_assistant_screen.h"
#include "features/assistant/voice/ai_voice.h"
#include "features/assistant/widgets/assistant_pieces.h"
#include "features/assistant/widgets/assistant_trail.h"

#include "core/widgets/elided_label.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/sheet_drag_handle.h"
#include "core/widgets/sheet_host.h"
#include "support/fake_file_saver.h"
#include <QDialog>
#include <QFile>
#include <QGraphicsEffect>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryFile>
#include <QTest>
#include <QTimeZone>
#include <QToolButton>

using namespace assistant_test;
using norvane::test::await;

namespace {

// A body that is not a JSON object comes back as an empty object, so a wrong body shows up as a
// failed comparison and not as a crash.
QJsonObject bodyOf(const RecordedRequest &r)
{
    return r.json().toObject();
}

// Visibility is judged relative to w, so a label under a hidden part of w is left out even when
// the label itself was not hidden. The order is that of the widget tree, not the position on the
// screen.
QStringList labelTexts(const QWidget *w)
{
    QStringList out;
    for (const QLabel *l : w->findChildren<QLabel *>())
        if (l->isVisibleTo(w))
            out.append(l->text());
    return out;
}

} // namespace

// The assistant chat against the fake backend: streaming into bubbles, stop, retry,
// regenerate, rating, prepared changes and voice.
class TstAssistantScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    // Declared after the backend so that it is destroyed before it: members go in reverse order,
    // and the screen still has requests that lead there.
    std::unique_ptr<AiAssistantScreen> m_screen;

    // The new screen is built before the assignment destroys the old one. A test that needs the
    // old screen gone first has to reset m_screen itself before it calls this.
    void open()
    {
        m_screen = std::make_unique<AiAssistantScreen>();
        m_screen->resize(800, 700);
        m_screen->show();
    }

    // Answers the high-risk question with the named button once it shows.
    bool answerHighRisk(const QString &button, QString *text = nullptr)
    {
        // Stays null until a visible dialog is found. Dialogs that are children but hidden are
        // passed over, as one answered earlier in the same test can still hang in the tree.
        QDialog *d = nullptr;
        // Waiting here runs the event loop, which is what lets the caller's already started
        // confirm go on and open its dialog. A dialog that does not come within the default wait
        // gives false.
        if (!QTest::qWaitFor([&] {
                for (QDialog *c : m_screen->findChildren<QDialog *>("highRiskDialog"))
                    if (c->isVisible())
                        d = c;
                return d != nullptr;
            }))
            return false;
        // The text is read before the click, because the click can close the dialog and take its
        // labels along.
        if (text)
            *text = labelTexts(d).join("\n");
        // The button is found by its exact text, so the wording is checked too: another label
        // makes this return false, and the caller's QVERIFY fails.
        for (QPushButton *b : d->findChildren<QPushButton *>())
            if (b->text() == button) {
                b->click();
                return true;
            }
        return false;
    }

private slots:
    // Qt Test runs this before each test function and before each row of a data-driven one, so
    // every test starts with a signed-in backend and fresh voice state.
    void init()
    {
        m_backend = norvane::test::signedInBackend();
        AiVoice::resetForTesting();
        shortLimits();
        // Registered here because the screen asks for the profile without being told to. A test
        // that wants another profile registers its own over this one before it opens the screen.
        m_backend->on("GET", "/api/ai/profile/", FakeBackend::json(200, QJsonObject{{"profile", QJsonObject{{"name", "Asha"}, {"crm_role", "SALES"}}}}));
    }
    // Qt Test also runs this after a failed check, which returns from the test in the middle.
    // State that outlives the screen is therefore put back here and not only at the end of a test.
    void cleanup()
    {
        // The screen goes first, so none of its running tasks is left to reach for a backend that
        // is already destroyed.
        m_screen.reset();
        m_backend.reset();
        // Undoes the shortened limits of init and of single tests. The limits belong to the
        // service and not to a screen, so a new screen alone would not reset them.
        AssistantService::setLimits({});
        // A failed check must not leave its language or recogniser to the next test.
        AssistantService::setLanguage("auto");
        norvane::test::fakeSpeechToText().available = false;
        SnackBar::hideAll();
    }

    // A question typed and not sent is typed input: leaving asks first. Emptied again, it is not.
    void typedQuestionIsAskedAboutBeforeLeaving()
    {
        open();
        auto *input = m_screen->findChild<QPlainTextEdit *>("assistantInput");
        QVERIFY(input);
        // The starting point: a fresh screen is not dirty, so the later positive result can only
        // come from the typing.
        QVERIFY(!LeaveGuard::dirtyWithin(m_screen.get()));
        input->setFocus();
        QTest::keyClicks(input, "How many leads");
        QVERIFY(LeaveGuard::dirtyWithin(m_screen.get()));
        // The text is removed with key events, the way a user does it. The guard has to look at
        // what the field holds now and not at whether it was ever edited.
        input->selectAll();
        QTest::keyClick(input, Qt::Key_Backspace);
        QVERIFY(!LeaveGuard::dirtyWithin(m_screen.get()));
    }

    // The first number of each stream entry is the wait before that line. "Hel" comes at once,
    // "lo" after 100, the tool line right behind it, and the final line only 400 later. That last
    // gap is the window in which the unfinished answer can be looked at.
    void answerStreamsIntoBubbles()
    {
        m_backend->on("POST", kStream,
                      stream({{0, delta("Hel")}, {100, delta("lo")}, {0, line({{"type", "tool"}, {"name", "read_data"}})},
                              {400, done({{"reply", "Hello"}, {"conversation_id", 7}, {"title", "Greeting"}})}}));
        open();
        // The access chip comes from the profile request. Waiting for its role text shows that the
        // profile has been loaded before the question is sent.
        QTRY_VERIFY(labelTexts(m_screen.get()).join("|").contains("SALES"));
        m_screen->composer()->setText("  Hi  ");
        // Not awaited yet, so that the live text and status can be read while the answer is still
        // coming in.
        auto sending = m_screen->send(m_screen->composer()->text());
        // The tool line follows both text pieces, so once its status shows, "Hello" must already
        // be complete. That is why the next comparison needs no waiting.
        QTRY_COMPARE(m_screen->statusText(), QString("Reading the data…"));
        QCOMPARE(m_screen->liveText(), QString("Hello"));
        QVERIFY(m_screen->isSending());
        // Only after the task has ended does the answer count as a message; until then its words
        // are in the live text.
        await(std::move(sending));
        QCOMPARE(m_screen->messages().size(), 2);
        // The composer held "  Hi  ": the outer spaces are cut before the question is stored.
        QCOMPARE(m_screen->messages().at(0).content, QString("Hi"));
        QCOMPARE(m_screen->messages().at(1).content, QString("Hello"));
        QCOMPARE(m_screen->conversationId(), std::optional<qint64>(7));
        QCOMPARE(m_screen->title(), QString("Greeting"));
        QVERIFY(labelTexts(m_screen.get()).contains("Greeting"));
        // The finished answer offers its rating buttons; the conversation id it brought is what a
        // rating is addressed to.
        QVERIFY(m_screen->findChild<QToolButton *>("rate_up"));

        // The next question carries the id; an answer without one keeps it.
        m_backend->on("POST", kStream, stream({{0, done({{"reply", "Again"}})}}));
        await(m_screen->send("More"));
        QCOMPARE(bodyOf(m_backend->requests("POST", kStream).last()).value("conversation_id").toInt(), 7);
        QCOMPARE(m_screen->conversationId(), std::optional<qint64>(7));
        // The history holds the earlier question and its answer, so 2 entries. The new question
        // travels in the message field and is not repeated here.
        QCOMPARE(bodyOf(m_backend->requests("POST", kStream).last()).value("history").toArray().size(), 2);
    }

    // The true argument ends the stream after its last line, here after "Hel" and without a final
    // line. The half answer is then replaced by an error message at the same place in the list.
    void cutStreamOffersTryAgainWithItsOwnFiles()
    {
        m_backend->on("POST", kStream, stream({{0, delta("Hel")}}, true));
        open();
        const QList<AiAttachment> own{AiAttachment::fromJson({{"file_id", "own"}, {"name", "a.pdf"}})};
        // What waits in the strip when a question is sent belongs to that question from then on,
        // and a retry has to find it again there.
        m_screen->setPendingAttachments(own);
        await(m_screen->send("Read this"));
        QCOMPARE(m_screen->messages().size(), 2);
        QVERIFY(m_screen->messages().at(1).error);
        QCOMPARE(m_screen->messages().at(1).content,
                 QString("The connection dropped before the answer finished. Please try again."));
        QPushButton *again = m_screen->findChild<QPushButton *>("retry");
        QVERIFY(again && again->text() == "Try again");

        // Retry: the failed question with its own files; the strip keeps what waits there.
        const QList<AiAttachment> waiting{AiAttachment::fromJson({{"file_id", "next"}})};
        // A different file is put into the strip before the retry, so a retry that wrongly took
        // its files from the strip would send "next" instead of "own".
        m_screen->setPendingAttachments(waiting);
        m_backend->on("POST", kStream, stream({{0, done({{"reply", "Read it"}})}}));
        // The index is that of the failed answer, not of the question. The question at 0 is sent
        // again and the new answer takes the failure's place, so the list stays at 2 messages.
        await(m_screen->retry(1));
        const QJsonObject body = bodyOf(m_backend->requests("POST", kStream).last());
        QCOMPARE(body.value("message").toString(), QString("Read this"));
        QCOMPARE(body.value("attachments").toArray(), QJsonArray({"own"}));
        // The waiting file is still there after the retry, ready for the next new question.
        QCOMPARE(m_screen->pendingAttachments().size(), 1);
        QCOMPARE(m_screen->messages().size(), 2);
        QCOMPARE(m_screen->messages().at(1).content, QString("Read it"));

        // Silence past the shortened limit.
        shortLimits(3000, 200);
        // The gap of 1500 after "x" is longer than the limit of 200 and shorter than the one of
        // 3000, so it is the limit on silence that ends this question. The late answer is not
        // shown.
        m_backend->on("POST", kStream, stream({{0, delta("x")}, {1500, done({{"reply", "late"}})}}));
        await(m_screen->send("Slow"));
        QCOMPARE(m_screen->messages().last().content,
                 QString("The assistant took too long to respond. Please try again."));
    }

    // The first turn completes normally and gives the chat its id. The second is stopped half way,
    // which puts two local-only messages behind two stored ones.
    void stopGivesALocalOnlyTurnAndRegenerateSendsFalse()
    {
        m_backend->on("POST", kStream, stream({{0, done({{"reply", "First"}, {"conversation_id", 5}})}}));
        open();
        await(m_screen->send("One"));
        // The wait of 3000 keeps the stream open long enough for stop() to come between the two
        // pieces.
        m_backend->on("POST", kStream, stream({{0, delta("Hel")}, {3000, delta("lo")}}));
        auto sending = m_screen->send("Two");
        // Stopping only after "Hel" has arrived makes sure there is partial text to keep.
        QTRY_COMPARE(m_screen->liveText(), QString("Hel"));
        m_screen->stop();
        // stop() ends the question, but its task still has to run out. It is awaited before the
        // messages are counted.
        await(std::move(sending));
        // The list is now One, First, Two and the stopped answer, at 0 to 3.
        QCOMPARE(m_screen->messages().size(), 4);
        // The question of the stopped turn is marked as well as its answer, so the pair is treated
        // alike later on.
        QVERIFY(m_screen->messages().at(2).localOnly);
        QCOMPARE(m_screen->messages().at(3).content, QString("Hel\n\n(Stopped)"));
        QVERIFY(m_screen->messages().at(3).localOnly);
        // Local-only messages are not rated.
        QVERIFY(!m_screen->findChild<QWidget *>("message3")->findChild<QToolButton *>("rate_up"));

        m_backend->on("POST", kStream, stream({{0, done({{"reply", "Redone"}})}}));
        // Index 3 is the stopped answer, so the question at 2 is asked again. As that turn was
        // local only, there is no stored answer to replace, and the request goes out like a plain
        // question.
        await(m_screen->regenerate(3));
        const QJsonObject body = bodyOf(m_backend->requests("POST", kStream).last());
        QVERIFY(!body.contains("regenerate")); // false is not sent
        QCOMPARE(body.value("message").toString(), QString("Two"));
        QCOMPARE(m_screen->messages().last().content, QString("Redone"));

        // A stored answer regenerates with the flag set.
        await(m_screen->regenerate(3));
        // The answer at 3 is now "Redone", which ended normally. The same call therefore takes the
        // other branch and asks the server to replace its stored answer.
        QCOMPARE(bodyOf(m_backend->requests("POST", kStream).last()).value("regenerate").toBool(), true);
    }

    void closingStopsTheQuestion()
    {
        m_backend->on("POST", kStream, stream({{0, delta("Hel")}, {3000, done({{"reply", "late"}})}}));
        open();
        auto sending = m_screen->send("Bye");
        // Waits for the first words so that the screen is destroyed in the middle of the stream
        // and not before the request has begun.
        QTRY_COMPARE(m_screen->liveText(), QString("Hel"));
        // The task outlives the screen it was started on. It must notice that and end without
        // touching the widgets or the message list.
        m_screen.reset();
        await(std::move(sending)); // ends at once, touching nothing
    }

    void ratingIndexSkipsFailuresAndLocalOnly()
    {
        // A plain 503 in place of a stream makes the answer a failure message, which exists on the
        // screen only.
        m_backend->on("POST", kStream, FakeBackend::json(503, QJsonObject{}));
        open();
        await(m_screen->send("Q1")); // question, failure
        m_backend->on("POST", kStream, stream({{0, done({{"reply", "A"}, {"conversation_id", 9}})}}));
        await(m_screen->send("Q2")); // question, answer
        QCOMPARE(m_screen->messages().size(), 4);
        // The screen's list is Q1, failure, Q2, A. The failure at 1 is skipped while Q1 still
        // counts, so the answer at 3 is message 2 for the server.
        QCOMPARE(m_screen->serverIndex(3), 2);
        m_backend->on("POST", "/api/ai/conversations/9/feedback/", FakeBackend::json(200, QJsonObject{}));
        await(m_screen->rate(3, "up"));
        // The same rating pressed twice is a toggle: the second press takes the rating away again.
        await(m_screen->rate(3, "up"));
        const auto sent = m_backend->requests("POST", "/api/ai/conversations/9/feedback/");
        QCOMPARE(sent.size(), 2);
        QCOMPARE(bodyOf(sent.at(0)), QJsonObject({{"message_index", 2}, {"rating", "up"}}));
        // Taking a rating back is sent as an explicit null. A left-out key would read as
        // undefined, for which isNull() is false, so this check also proves that the key is there.
        QVERIFY(bodyOf(sent.at(1)).value("rating").isNull());
        QVERIFY(m_screen->messages().at(3).feedback.isEmpty());
        // A refused rating puts the old one back.
        m_backend->on("POST", "/api/ai/conversations/9/feedback/", FakeBackend::json(500, QJsonObject{}));
        // The old rating here is the empty one, since the second press above had cleared it. After
        // the refusal "down" must not be left standing.
        await(m_screen->rate(3, "down"));
        QVERIFY(m_screen->messages().at(3).feedback.isEmpty());
    }

    // Takes two prepared changes through a refused confirm, a confirm of both and the typing rules
    // for edited fields. Action 1 is a DELETE and counts as sensitive; action 2 names no method
    // and does not.
    void preparedChanges()
    {
        const QJsonArray actions{
            QJsonObject{{"id", 1}, {"title", "Remove lead"}, {"method", "DELETE"}, {"body", QJsonObject{{"id", 4}}}},
            QJsonObject{{"id", 2}, {"title", "Log payment"}, {"body", QJsonObject{{"amount", 10}, {"note", "x"}, {"tags", QJsonArray{}}}}}};
        m_backend->on("POST", kStream, stream({{0, done({{"reply", "Ready"}, {"conversation_id", 3}, {"pending_actions", actions}})}}));
        m_backend->on("POST", "/api/ai/actions/1/confirm/", FakeBackend::json(200, QJsonObject{{"action", QJsonObject{{"id", 1}, {"title", "Remove lead"}, {"status", "DONE"}}}}));
        m_backend->on("POST", "/api/ai/actions/2/confirm/", FakeBackend::json(200, QJsonObject{{"action", QJsonObject{{"id", 2}, {"title", "Log payment"}, {"status", "DONE"}}}}));
        open();
        await(m_screen->send("Do it"));
        QCOMPARE(m_screen->messages().at(1).actions.size(), 2);
        QPushButton *all = m_screen->findChild<QPushButton *>("confirmAll");
        // The number on the button is the count of actions waiting in this answer, here 2.
        QVERIFY(all && all->text() == "Confirm all 2");

        // A DELETE asks first; "Not now" sends nothing.
        auto refusing = m_screen->confirm(1, m_screen->messages().at(1).actions.at(0));
        QString asked;
        // The confirm was started without awaiting it, because it ends only once its dialog is
        // answered. Awaiting it first would block with nobody there to press a button.
        QVERIFY(answerHighRisk("Not now", &asked));
        await(std::move(refusing));
        QVERIFY(asked.contains("Please double-check"));
        QVERIFY(asked.contains("\"Remove lead\" can move money"));
        // The refusal has to stop the request itself and not just close the dialog.
        QVERIFY(m_backend->requests("POST", "/api/ai/actions/1/confirm/").isEmpty());

        // Confirm all: one question for both, then one after the other.
        auto confirming = m_screen->confirmAll(1);
        // One dialog covers both changes. Its text names the total and how many are sensitive: 2
        // changes, of which only the DELETE counts.
        QVERIFY(answerHighRisk("Yes, run it", &asked));
        QVERIFY(asked.contains("\"2 changes (1 sensitive)\""));
        await(std::move(confirming));
        // All requests are read in the order they were made and then filtered by path. Asking for
        // each path on its own would not show which of the two went first.
        const auto sent = m_backend->requests();
        QStringList order;
        for (const auto &r : sent)
            if (r.path.startsWith("/api/ai/actions/"))
                order.append(r.path);
        QCOMPARE(order, QStringList({"/api/ai/actions/1/confirm/", "/api/ai/actions/2/confirm/"}));
        QVERIFY(m_screen->messages().at(1).actions.at(0).isDone());

        // The edited body keeps the action's keys and kinds.
        const QJsonObject body{{"amount", 10}, {"paid", false}, {"note", "x"}, {"due", QJsonValue()}, {"tags", QJsonArray{1}}};
        // The body decides which keys are sent and of which kind; the typed texts only supply
        // values. So "12.5" becomes a number because amount was one, "TRUE" a bool because paid
        // was one, and an empty text stays null for due but becomes an empty string for note. tags
        // was not edited and is kept, and extra is dropped because the body has no such key.
        const QJsonObject edited = AiAssistantScreen::editedBody(
            body, {{"amount", "12.5"}, {"paid", "TRUE"}, {"note", ""}, {"due", ""}, {"extra", "1"}});
        QCOMPARE(edited.value("amount"), QJsonValue(12.5));
        QCOMPARE(edited.value("paid"), QJsonValue(true));
        QCOMPARE(edited.value("note"), QJsonValue(QString()));
        QVERIFY(edited.value("due").isNull());
        QCOMPARE(edited.value("tags"), QJsonValue(QJsonArray{1}));
        QVERIFY(!edited.contains("extra"));
        // Text that does not read as a number is passed on as typed. It is neither turned into 0
        // nor replaced by the old value.
        QCOMPARE(AiAssistantScreen::editedBody({{"n", 1}}, {{"n", "abc"}}).value("n"), QJsonValue("abc"));
    }

    // The same typing rule as in editedBody(), but through the dialog and up to the request that
    // leaves the screen.
    void editedAmountGoesAsANumber()
    {
        const QJsonArray actions{QJsonObject{{"id", 6}, {"title", "Log payment"}, {"body", QJsonObject{{"amount", 10}, {"note", "x"}}}}};
        m_backend->on("POST", kStream, stream({{0, done({{"reply", "Ready"}, {"pending_actions", actions}})}}));
        m_backend->on("POST", "/api/ai/actions/6/confirm/", FakeBackend::json(200, QJsonObject{{"action", QJsonObject{{"id", 6}, {"status", "DONE"}}}}));
        open();
        await(m_screen->send("Log it"));
        // edit() runs until the dialog is closed, so it is started here and awaited only after the
        // button has been pressed.
        auto editing = m_screen->edit(1, m_screen->messages().at(1).actions.first());
        QDialog *d = nullptr;
        // The assignment stands inside the condition so that each try looks again: the dialog does
        // not exist yet when the waiting begins.
        QTRY_VERIFY((d = m_screen->findChild<QDialog *>("editActionDialog")) && d->isVisible());
        // The spaces around the number must not turn the value into text; it goes out as 12.5.
        d->findChild<QLineEdit *>("field_amount")->setText(" 12.5 ");
        d->findChild<QPushButton *>("saveConfirm")->click();
        await(std::move(editing));
        // The whole body is sent and not just the changed field: note is there with its old value.
        QCOMPARE(m_backend->requests("POST", "/api/ai/actions/6/confirm/").first().json().toObject(),
                 QJsonObject({{"body", QJsonObject{{"amount", 12.5}, {"note", "x"}}}}));
    }

    // The edit dialog lists the body's fields in the answer's order; what it sends is the body
    // alone, with nothing the client added to read that order.
    void editFieldsFollowTheAnswersOrder()
    {
        // Written as raw text because QJsonObject keeps its keys sorted and would lose the order
        // under test. Sorted, the fields would come as amount, client_id, note; the answer has
        // note, client_id, amount, so the two cannot be mistaken for each other.
        m_backend->on(
            "POST", kStream,
            stream(
                {{0,
                  R"({"type": "done", "reply": "Ready", "pending_actions": [{"id": 6, "title": "Log payment",)"
                  R"( "body": {"note": "x", "client_id": 4, "amount": 10}}]})"
                  "\n"}}));
        m_backend->on(
            "POST", "/api/ai/actions/6/confirm/",
            FakeBackend::json(200,
                              QJsonObject{{"action", QJsonObject{{"id", 6}, {"status", "DONE"}}}}));
        open();
        await(m_screen->send("Log it"));
        auto editing = m_screen->edit(1, m_screen->messages().at(1).actions.first());
        QDialog *d = nullptr;
        QTRY_VERIFY((d = m_screen->findChild<QDialog *>("editActionDialog")) && d->isVisible());
        QStringList fields;
        for (const QLineEdit *f : d->findChildren<QLineEdit *>())
            fields << f->objectName();
        // The edit fields are found in the order they were created, which stands for the order on
        // the form.
        QCOMPARE(fields, QStringList({"field_note", "field_client_id", "field_amount"}));
        // The button reads "Save & confirm" whole: no "&" taken as a shortcut mark.
        auto *save = d->findChild<QPushButton *>("saveConfirm");
        // In Qt a single "&" marks a shortcut letter and "&&" draws one "&". An empty mnemonic
        // means the text was escaped; turning it back then gives the wording the user reads.
        QVERIFY(QKeySequence::mnemonic(save->text()).isEmpty());
        QCOMPARE(QString(save->text()).replace("&&", "&"), QStringLiteral("Save & confirm"));
        d->findChild<QLineEdit *>("field_note")->setText("y");
        d->findChild<QPushButton *>("saveConfirm")->click();
        await(std::move(editing));
        // Objects compare without regard to order but with all their keys, so one extra key added
        // for the ordering would fail here. client_id went through a text field and still has to
        // leave as the number 4.
        QCOMPARE(
            m_backend->requests("POST", "/api/ai/actions/6/confirm/").first().json().toObject(),
            QJsonObject({{"body", QJsonObject{{"note", "y"}, {"client_id", 4}, {"amount", 10}}}}));
    }

    // Two ways a confirm can end without a plain success: the server refuses but sends the
    // action's present state, or no answer comes and the state has to be fetched.
    void confirmAnsweredConflictShowsTheStateAndNoAnswerReloads()
    {
        const QJsonArray actions{QJsonObject{{"id", 5}, {"title", "Close deal"}}};
        m_backend->on("POST", kStream, stream({{0, done({{"reply", "Ready"}, {"pending_actions", actions}})}}));
        open();
        await(m_screen->send("Close it"));
        m_backend->on("POST", "/api/ai/actions/5/confirm/", FakeBackend::json(409, QJsonObject{{"action", QJsonObject{{"id", 5}, {"status", "CANCELLED"}}}}));
        // Awaited directly, which works only because this action is not sensitive and opens no
        // dialog.
        await(m_screen->confirm(1, m_screen->messages().at(1).actions.first()));
        // The 409 carries the action, so the card takes over CANCELLED from it instead of staying
        // confirmable.
        QCOMPARE(m_screen->messages().at(1).actions.first().status, QString("CANCELLED"));

        // A confirm that got no answer in time reloads the action before Confirm is offered again.
        m_screen.reset();
        // A new screen starts again from the pending action, without the CANCELLED state of the
        // first part.
        open();
        await(m_screen->send("Close it"));
        // A held route gives no answer, so the confirm runs into the shortened time limit. The
        // reply registered for this path above does not get through.
        m_backend->hold("POST", "/api/ai/actions/5/confirm/");
        m_backend->on("GET", "/api/ai/actions/", FakeBackend::json(200, QJsonObject{{"actions", QJsonArray{QJsonObject{{"id", 5}, {"status", "DONE"}}}}}));
        await(m_screen->confirm(1, m_screen->messages().at(1).actions.first()));
        // One look into the log is enough to settle the action; there is no repeated asking.
        QCOMPARE(m_backend->requests("GET", "/api/ai/actions/").size(), 1);
        QVERIFY(m_screen->messages().at(1).actions.first().isDone());
        // The held request is let go before cleanup takes the backend down.
        m_backend->releaseAll();
    }

    // Confirm and cancel under a time-out: told as not confirmed, never as a failure; a second
    // press while one runs sends nothing; the action log settles it (done there: the card shows
    // it; still pending: offered again).
    void actionAfterATimeOutIsCheckedInTheLog_data()
    {
        // cancel picks the method and its route; logged is the state the action log reports after
        // the time-out.
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("logged");
        QTest::newRow("confirm, done") << false << "DONE";
        QTest::newRow("confirm, still pending") << false << "PENDING";
        QTest::newRow("cancel, cancelled") << true << "CANCELLED";
    }
    void actionAfterATimeOutIsCheckedInTheLog()
    {
        QFETCH(bool, cancel);
        QFETCH(QString, logged);
        const QJsonArray actions{QJsonObject{{"id", 5}, {"title", "Close deal"}, {"status", "PENDING"}}};
        m_backend->on("POST", kStream, stream({{0, done({{"reply", "Ready"}, {"pending_actions", actions}})}}));
        open();
        await(m_screen->send("Close it"));
        const QString post = cancel ? "/api/ai/actions/5/cancel/" : "/api/ai/actions/5/confirm/";
        // Held for the whole test, so the log is the one place from which the outcome can be
        // learned.
        m_backend->hold("POST", post);
        m_backend->on("GET", "/api/ai/actions/",
                      FakeBackend::json(200, QJsonObject{{"actions", QJsonArray{QJsonObject{{"id", 5}, {"status", logged}}}}}));
        // A copy, so both presses pass the same pending action even if the message list changes in
        // between.
        const AiAction action = m_screen->messages().at(1).actions.first();
        auto first = cancel ? m_screen->cancelAction(1, action) : m_screen->confirm(1, action);
        // The first request must have reached the backend before the second press. Otherwise the
        // test would not be about two overlapping presses.
        QVERIFY(m_backend->waitForHeld("POST", post, 1));
        // Returns without a request of its own, because this action already has one running. It
        // can be awaited here although the first has not ended.
        await(cancel ? m_screen->cancelAction(1, action) : m_screen->confirm(1, action)); // a second press
        await(std::move(first));
        // Two presses, one request and one look into the log: the second press neither sends nor
        // starts a check of its own.
        QCOMPARE(m_backend->requests("POST", post).size(), 1);
        QCOMPARE(m_backend->requests("GET", "/api/ai/actions/").size(), 1);
        QCOMPARE(m_screen->messages().at(1).actions.first().status, logged == "PENDING" ? QString("PENDING") : logged);
        QTRY_VERIFY(SnackBar::current(m_screen.get()));
        // No row may speak of a network problem, since the change may well have been carried out.
        // Only the pending row has its full wording fixed, as there the log proves that nothing
        // happened.
        const QString told = SnackBar::current(m_screen.get())->text();
        QVERIFY2(!told.contains("Network problem"), qPrintable(told));
        if (logged == "PENDING")
            QCOMPARE(told, QString("The action was not carried out. You can try again."));
        m_backend->releaseAll();
    }

    // An upload that gets no answer in time is told as not confirmed and adds no attachment.
    void uploadAfterATimeOutIsToldNotConfirmed()
    {
        m_backend->on("POST", "/api/ai/upload/",
                      FakeBackend::json(200, QJsonObject{{"files", QJsonArray{QJsonObject{{"file_id", "u1"}, {"name", "a.pdf"}}}}}));
        // The hold goes before the reply registered above. Without it the upload would succeed and
        // add "u1".
        m_backend->hold("POST", "/api/ai/upload/");
        open();
        // A real file on the disk, because the picked entry names a path. It is removed when this
        // object goes out of scope.
        QTemporaryFile one;
        QVERIFY(one.open());
        auto &picker = norvane::test::fakeFileSelector();
        picker.nextFiles = {{"a.pdf", one.fileName(), 1, {}}};
        auto picking = m_screen->pickAttachment();
        QPushButton *entry = nullptr;
        // pickAttachment() first opens a sheet, and the picker comes only after its entry is
        // pressed. The button is therefore waited for and clicked before the task is awaited.
        QTRY_VERIFY((entry = m_screen->findChild<QPushButton *>("attachFiles")));
        entry->click();
        await(std::move(picking));
        // The time-out must not lead to a second upload by itself, because the first may have
        // arrived.
        QCOMPARE(m_backend->requests("POST", "/api/ai/upload/").size(), 1);
        QVERIFY(m_screen->pendingAttachments().isEmpty());
        QTRY_VERIFY(SnackBar::current(m_screen.get()));
        QCOMPARE(SnackBar::current(m_screen.get())->text(),
                 QString("No answer from the server in time: the upload may or may not have been received. Check before trying again."));
        // The fake picker is shared, and files left in it would be handed to a later test.
        picker.nextFiles.clear();
        m_backend->releaseAll();
    }

    void answerFilesAreSavedNeverRun()
    {
        // The attachment's address is "/ai/files/tool.exe" while the request goes to
        // "/api/ai/files/tool.exe": the service puts the API prefix in front.
        m_backend->on("GET", "/api/ai/files/tool.exe", FakeBackend::bytes(200, "MZ"));
        const QString path = await(AssistantService::saveAndOpen(
            nullptr, AiAttachment::fromJson({{"name", "../tool.exe"}, {"url", "/ai/files/tool.exe"}})));
        // The directory part of "../tool.exe" is dropped and only the last name is used. If a
        // tool.exe already stands in the target folder, the new file gets a numbered name, hence
        // the second alternative.
        QVERIFY(path.endsWith("/tool.exe") || path.contains("tool ("));
        // This kind of file is only stored. Nothing was handed to the opener, which other kinds
        // would be.
        QVERIFY(norvane::test::fakeFileSaver().openedFiles.isEmpty());
        QVERIFY(m_backend->requests("GET", "/api/ai/files/tool.exe").first().hasHeader("Authorization"));
        const QString second = await(AssistantService::saveAndOpen(
            nullptr, AiAttachment::fromJson({{"name", "tool.exe"}, {"url", "/ai/files/tool.exe"}})));
        QVERIFY(second != path); // never replaces a file
        // The files are really written, so they are removed here. Left behind, they would push the
        // names of later runs to higher numbers.
        QFile::remove(path);
        QFile::remove(second);
        // An attachment without an address cannot be fetched. The call reports this by throwing,
        // with the text meant for the user in the error.
        try {
            await(AssistantService::saveAndOpen(nullptr, AiAttachment::fromJson({{"name", "x"}})));
            QFAIL("must fail");
        } catch (const AssistantError &e) {
            QCOMPARE(e.message(), QString("That file is no longer available."));
        }
    }

    // An answer's cards in the bubble: each action's state, a draft's header and kind's Open,
    // and a file that opens; a confirm in flight shows the spinner.
    void answerCards()
    {
        const QJsonArray actions{
            QJsonObject{{"id", 1}, {"title", "Remove lead"}, {"method", "DELETE"}, {"body", QJsonObject{{"lead_id", 4}}}},
            QJsonObject{{"id", 2}, {"title", "Log payment"}, {"body", QJsonObject{{"amount", 10}}}}};
        const QJsonArray drafts{QJsonObject{{"channel", "sms"}, {"to_name", "Ravi"}, {"phone", "919812345678"}, {"text", "Hi"}}};
        const QJsonArray files{QJsonObject{{"file_id", "f1"}, {"name", "plan.xlsx"}, {"ext", "xlsx"}, {"size", 512}, {"url", "/ai/files/plan.xlsx"}}};
        m_backend->on("POST", kStream, stream({{0, done({{"reply", "Ready"}, {"conversation_id", 3}, {"pending_actions", actions},
                                                          {"drafts", drafts}, {"attachments", files}})}}));
        // Holding this confirm keeps action 2 in its running state long enough to look at the
        // spinner.
        m_backend->hold("POST", "/api/ai/actions/2/confirm/");
        open();
        await(m_screen->send("Do it"));
        QStringList states;
        for (const QLabel *l : m_screen->findChildren<QLabel *>("actionState"))
            states << l->text();
        // The labels come in the order of the actions in the answer: the DELETE reads as
        // sensitive, the other one as waiting for a plain confirm.
        QCOMPARE(states, QStringList({"Sensitive", "Needs your confirm"}));
        QStringList chips;
        for (const QLabel *l : m_screen->findChildren<QLabel *>("actionChip"))
            chips << l->text();
        // A chip is made from a body field: lead_id with 4 becomes "Lead: 4", so the _id ending
        // goes and the first letter is raised.
        QCOMPARE(chips, QStringList({"Lead: 4", "Amount: 10"}));
        const auto confirms = m_screen->findChildren<QPushButton *>("actionConfirm");
        QCOMPARE(confirms.size(), 2);
        // Sensitive and ordinary confirms differ in their fill, which is read from a property, so
        // nothing has to be painted for this check.
        QCOMPARE(confirms.at(0)->property("fill").toString(), QString("#b3261e"));
        QCOMPARE(confirms.at(1)->property("fill").toString(), QString("#004b93"));
        // fullText() is compared because the label may show a shortened form. The phone number
        // gets its plus sign here.
        QCOMPARE(m_screen->findChild<ElidedLabel *>("draftHeader")->fullText(), QString("SMS draft · Ravi · +919812345678"));
        QCOMPARE(m_screen->findChild<QPushButton *>("draftOpen")->text(), QString("Open SMS"));
        QCOMPARE(m_screen->findChild<QLabel *>("draftNote")->text(), QString("Not sent yet -- you send it."));
        QCOMPARE(m_screen->findChild<QLabel *>("attachmentMeta")->text(), QString("XLSX · 512 B · Tap to open"));

        // Share copies on the desktop and says so.
        auto &sharing = norvane::test::fakeSharing();
        // The record of shared texts outlives a test, so it is emptied before the press that is
        // counted.
        sharing.texts.clear();
        m_screen->findChild<QPushButton *>("draftShare")->click();
        QTRY_COMPARE(sharing.texts.size(), 1);
        QCOMPARE(sharing.texts.first().text, QString("Hi"));

        confirms.at(1)->click();
        QVERIFY(m_backend->waitForHeld("POST", "/api/ai/actions/2/confirm/", 1));
        QTRY_COMPARE(m_screen->findChildren<Spinner *>("actionSpinner").size(), 1);
        // The busy card shows the spinner in place of its button, so only the button of action 1
        // is left. The list fetched earlier no longer matches the cards and is not used again.
        QCOMPARE(m_screen->findChildren<QPushButton *>("actionConfirm").size(), 1);
        // The real reply is registered while the request is still held, and the release then
        // delivers it.
        m_backend->on("POST", "/api/ai/actions/2/confirm/", FakeBackend::json(200, QJsonObject{{"action", QJsonObject{{"id", 2}, {"title", "Log payment"}, {"status", "DONE"}, {"result_message", "Logged"}}}}));
        m_backend->release("POST", "/api/ai/actions/2/confirm/");
        QTRY_VERIFY(m_screen->findChildren<Spinner *>("actionSpinner").isEmpty());
        // The labels are collected anew, since the finished confirm changes the cards.
        states.clear();
        for (const QLabel *l : m_screen->findChildren<QLabel *>("actionState"))
            states << l->text();
        // Only the confirmed card moved on; the sensitive one keeps its state.
        QCOMPARE(states, QStringList({"Sensitive", "Done"}));
        QCOMPARE(m_screen->findChild<QLabel *>("actionResult")->text(), QString("Logged"));
    }

    void draftAddressesAreRebuilt()
    {
        // Both drafts bring an open_url that does not match their other fields. It must play no
        // part in what is opened.
        const QJsonArray drafts{QJsonObject{{"channel", "email"}, {"email", "asha@example.in"}, {"subject", "Plan"}, {"text", "Hi there"}, {"open_url", "mailto:evil@example.com"}},
                                QJsonObject{{"channel", "note"}, {"open_url", "file:///bin/sh"}}};
        m_backend->on("POST", kStream, stream({{0, done({{"reply", "Drafts"}, {"drafts", drafts}})}}));
        open();
        await(m_screen->send("Draft"));
        auto &launcher = norvane::test::fakeUrlLauncher();
        launcher.opened.clear();
        const auto opens = m_screen->findChildren<QPushButton *>("draftOpen");
        QCOMPARE(opens.size(), 2);
        opens.at(0)->click();
        QCOMPARE(launcher.opened.size(), 1);
        // The address is put together from email, subject and text. The space in "Hi there" is
        // written as %20, as a mail address link needs.
        QCOMPARE(launcher.opened.first().toString(QUrl::FullyEncoded), QString("mailto:asha@example.in?subject=Plan&body=Hi%20there"));
        // The second channel has no address that could be built, and its own open_url is not used
        // as a fallback. The count of opened links stays at 1 and the user is told instead.
        opens.at(1)->click();
        QCOMPARE(launcher.opened.size(), 1);
        QTRY_VERIFY(SnackBar::current(m_screen.get()));
        QCOMPARE(SnackBar::current(m_screen.get())->text(), QString("Couldn't open the app for this."));
    }

    void voice()
    {
        open();
        // The desktop has no recogniser: the first press says so and the button goes.
        QToolButton *mic = m_screen->findChild<QToolButton *>("assistantMic");
        QVERIFY(mic->isVisible());
        // The button is visible at first because availability is found out only by trying. After
        // this press the screen remembers the result and hides it.
        await(m_screen->toggleMic());
        QVERIFY(!m_screen->voiceAvailable());
        QVERIFY(!mic->isVisible());
        QTRY_VERIFY(SnackBar::current(m_screen.get()));
        QCOMPARE(SnackBar::current(m_screen.get())->text(), QString("Voice input isn't available on this device."));

        // With the scripted recogniser: Hindi unless "en", words after the typed prefix.
        AiVoice::resetForTesting();
        // The reset above drops the remembered "not available", and the screen is built anew,
        // since the old one has already hidden its microphone.
        auto &stt = norvane::test::fakeSpeechToText();
        stt.available = true;
        stt.sessions.clear();
        m_screen = std::make_unique<AiAssistantScreen>();
        m_screen->pickLanguage("hinglish");
        m_screen->composer()->setText("Mera ");
        await(m_screen->toggleMic());
        QVERIFY(m_screen->isListening());
        // "hinglish" is heard with the Hindi recogniser; only "en" picks the English one, as
        // checked further down.
        QCOMPARE(stt.sessions.last().localeTag, QString("hi_IN"));
        // One session listens for at most 45 seconds and ends after a pause of 4 seconds.
        QCOMPARE(stt.sessions.last().listenForMs, 45000);
        QCOMPARE(stt.sessions.last().pauseForMs, 4000);
        // false marks a partial result. Each result replaces the one before it behind the typed
        // "Mera ", so "kal ka" followed by "kal ka plan" gives "Mera kal ka plan" and not both in
        // a row.
        stt.recognise("kal ka", false);
        QCOMPARE(m_screen->composer()->text(), QString("Mera kal ka"));
        stt.recognise("kal ka plan", true);
        QCOMPARE(m_screen->composer()->text(), QString("Mera kal ka plan"));
        // The final result ends the session without a further press.
        QVERIFY(!m_screen->isListening());
        m_screen->pickLanguage("en");
        await(m_screen->toggleMic());
        QCOMPARE(stt.sessions.last().localeTag, QString("en_IN"));
        QVERIFY(m_screen->isListening());
        // The recogniser ends the session itself without final words (silence, time limit).
        stt.stop();
        QVERIFY(!m_screen->isListening());
        QCOMPARE(m_screen->findChild<QToolButton *>("assistantMic")->toolTip(), QString("Speak"));
        // A session that brought no words leaves the composer as it was.
        QCOMPARE(m_screen->composer()->text(), QString("Mera kal ka plan"));
        m_screen->pickLanguage("auto");
        stt.available = false;

        // Spoken replies: plain text, Hindi voice for Devanagari, one finish per speech.
        QCOMPARE(AiVoice::plain("## Summary\n| a | b |\n|---|---|\n- **x** -> y\n```\ncode\n```"),
                 QString("Summary. , a , b ,. x , then y"));
        // Headings, table bars, list marks and code blocks are not to be read aloud, which is what
        // plain() is for; the fake records each text that still goes to the voice.
        auto &tts = norvane::test::fakeTextToSpeech();
        tts.spoken.clear();
        // Counts the finish calls of all speeches together. Each speech that starts must add
        // exactly one.
        int finished = 0;
        // A single word in Devanagari is enough for the Hindi voice, even though the text starts
        // in Latin letters.
        AiVoice::speak("Namaste नमस्ते", [&finished] { ++finished; });
        QCOMPARE(tts.spoken.last().locale, QString("hi-IN"));
        // Starting a second speech ends the first, whose callback runs now. The count is therefore
        // 1 before the second has finished.
        AiVoice::speak("Second", [&finished] { ++finished; });
        QCOMPARE(finished, 1);
        QCOMPARE(tts.spoken.last().locale, QString("en-IN"));
        tts.finishSpeaking();
        QCOMPARE(finished, 2);
        // Nothing is being spoken any more, so stopping must not call the last callback a second
        // time.
        AiVoice::stopSpeaking();
        QCOMPARE(finished, 2);
        // After the code block is removed nothing is left to say, so the voice is not asked: the
        // record stays at the two earlier speeches.
        AiVoice::speak("```\nonly code\n```", [&finished] { ++finished; });
        QCOMPARE(tts.spoken.size(), 2);
    }

    void agoWording()
    {
        // The present time is passed in, so the results do not depend on when the test runs.
        const QDateTime now(QDate(2025, 4, 10), QTime(12, 0));
        QCOMPARE(AiAssistantScreen::ago(now.addSecs(-59), now), QString("just now"));
        // Units are rounded down: 61 minutes give 1h, and 6 days with 23 hours still give 6d.
        QCOMPARE(AiAssistantScreen::ago(now.addSecs(-61 * 60), now), QString("1h ago"));
        QCOMPARE(AiAssistantScreen::ago(now.addSecs(-(6 * 86400 + 23 * 3600)), now), QString("6d ago"));
        // From 7 full days on, the date is shown instead of a count.
        QCOMPARE(AiAssistantScreen::ago(now.addDays(-7), now), QString("03-04-2025"));
        // A time in the future, as when the clocks differ by a minute, reads as "just now" and not
        // as a negative age.
        QCOMPARE(AiAssistantScreen::ago(now.addSecs(60), now), QString("just now"));
        // An older time gives its India day: 20:00 UTC on 3 April is 4 April in India.
        const norvane::test::MachineZone zone("America/New_York");
        // India is 5:30 ahead of UTC, so this moment is 01:30 on 4 April there but 16:00 on 3
        // April in New York. A date taken from the machine's zone would therefore come out one day
        // early.
        const QDateTime evening(QDate(2025, 4, 3), QTime(20, 0), QTimeZone::utc());
        QCOMPARE(AiAssistantScreen::ago(evening, evening.addDays(8)), QString("04-04-2025"));
        // Three hours earlier is 17:00 UTC, 22:30 in India and still 3 April. The two cases lie on
        // either side of India's midnight.
        QCOMPARE(AiAssistantScreen::ago(evening.addSecs(-3 * 3600), evening.addDays(8)),
                 QString("03-04-2025"));
    }

    // Greeting, access chip and suggestions of an empty chat; the pieces' choices.
    void emptyChatPieces()
    {
        AiProfile p;
        p.name = "Asha Rao";
        // Only the first word of the name is used.
        QCOMPARE(assistant_pieces::greeting(p), QString("Hi Asha!"));
        // With a leading space the part before the first space is empty, and the greeting falls
        // back to the general one instead of reading "Hi !".
        p.name = " Asha";
        QCOMPARE(assistant_pieces::greeting(p), QString("Hi! I'm your Brevanta Assistant."));
        QCOMPARE(assistant_pieces::greeting(std::nullopt), QString("Hi! I'm your Brevanta Assistant."));
        // A profile without suggestions of its own gets the seven built-in ones.
        QCOMPARE(assistant_pieces::suggestions(p).size(), 7);
        p.suggestions = {{"A", "nope", ""}, {"B", "task", "Tasks"}};
        // Suggestions from the profile replace the built-in ones and are not added to them: 2, not
        // 9.
        QCOMPARE(assistant_pieces::suggestions(p).size(), 2);
        // An icon name that is not known falls back to a neutral one, so the server can send new
        // names without leaving an empty spot.
        QCOMPARE(assistant_pieces::suggestionIcon("nope"), QString("chat_bubble_outline"));
        // Extensions are matched without regard to case; an unknown one gets the general file
        // icon.
        QCOMPARE(assistant_pieces::fileIcon("XLS"), QString("table_chart"));
        QCOMPARE(assistant_pieces::fileIcon("exe"), QString("insert_drive_file"));
        // Root and admin have wordings of their own; otherwise the permissions are counted. 1
        // takes the singular and 0 the plural.
        const QList<std::pair<AiProfile, QString>> access{
            {AiProfile{.isRoot = true}, "Full access — every portal and permission"},
            {AiProfile{.isAdmin = true}, "Admin access"},
            {AiProfile{.permissionCount = 1}, "Working within your 1 permission"},
            {AiProfile{.permissionCount = 0}, "Working within your 0 permissions"}};
        for (const auto &[profile, text] : access)
            QCOMPARE(AccessChip::textFor(profile), text);
        QCOMPARE(AccessChip::pendingFor(AiProfile{.pendingActions = 2}), QString("· 2 awaiting confirm"));
        QCOMPARE(AccessChip(AiProfile{.isAdmin = true}).color(), QColor("#00B853"));

        // Takes the place of the profile registered in init, and has to come before the screen
        // opens and asks for it.
        m_backend->on("GET", "/api/ai/profile/",
                      FakeBackend::json(200, QJsonObject{{"profile", QJsonObject{{"name", "Asha Rao"}, {"permission_count", 3}}},
                                                         {"suggestions", QJsonArray{QJsonObject{{"text", "Odd"}, {"icon", "nope"}}}}}));
        open();
        QTRY_COMPARE(m_screen->findChild<QLabel *>("assistantGreeting")->text(), QString("Hi Asha!"));
        QTRY_VERIFY(m_screen->findChild<AccessChip *>());
        const auto rows = m_screen->findChildren<QPushButton *>("suggestion");
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first()->findChild<QLabel *>("suggestionIcon")->property("icon").toString(), QString("chat_bubble_outline"));
        // The suggestion came without a group, so the label is left out altogether and not shown
        // empty.
        QVERIFY(!rows.first()->findChild<QLabel *>("suggestionGroup"));
    }

    // Suggestion rows are alike: one height for rows of one line, whatever the length of their
    // text; a text that wraps on a narrow page makes its row taller, never clipped.
    void suggestionRowsOfOneLineStandAlike()
    {
        m_backend->on("GET", "/api/ai/profile/",
                      FakeBackend::json(200, QJsonObject{{"profile", QJsonObject{{"name", "Hrms"}}},
                                                         {"suggestions", QJsonArray{
                                                              QJsonObject{{"text", "What's on my plate today?"}, {"icon", "today"}, {"group", "Your day"}},
                                                              QJsonObject{{"text", "Show my overdue follow-ups"}, {"icon", "alarm"}, {"group", "Leads"}},
                                                              QJsonObject{{"text", "Chart my leads by status"}, {"icon", "bar_chart"}, {"group", "Leads"}},
                                                              QJsonObject{{"text", "Apply leave for tomorrow and tell my team leader about it"}, {"icon", "event"}, {"group", "HR"}}}}}));
        // Row heights depend on fonts and styles, so the app's look is set up before the screen is
        // built.
        norvane::test::AppLookScope look;
        m_screen = std::make_unique<AiAssistantScreen>();
        // Wide enough for each text to fit on one line. That is why this test builds its own
        // screen and does not use open().
        m_screen->resize(1280, 668);
        m_screen->show();
        QTRY_COMPARE(m_screen->findChildren<QPushButton *>("suggestion").size(), 4);
        const auto rows = m_screen->findChildren<QPushButton *>("suggestion");
        const auto textOf = [](QPushButton *row) { return row->findChild<QLabel *>("suggestionText"); };
        // Before the layout has run, the heights could all be equal without meaning anything. A
        // height above 0 makes the comparison below count.
        QTRY_VERIFY(rows.first()->height() > 0);
        for (QPushButton *row : rows) {
            QCOMPARE(row->height(), rows.first()->height());
            // Less than two lines of the font means the text was drawn on a single line.
            QVERIFY(textOf(row)->height() < 2 * textOf(row)->fontMetrics().height());
        }
        m_screen->resize(360, 668);
        QLabel *longText = textOf(rows.last());
        // heightForWidth() tells how tall the wrapped text must be at the present width. A label
        // at least that tall cuts nothing off.
        QTRY_VERIFY(longText->height() >= longText->heightForWidth(longText->width()));
        QVERIFY(longText->height() >= 2 * longText->fontMetrics().height());
        QVERIFY(rows.last()->height() > rows.first()->height());
    }

    // The composer grows to five lines, Enter sends and Shift+Enter breaks the line; the
    // microphone goes while a question runs; the strip shows the spinner and elided names.
    void composerAndPendingStrip()
    {
        m_backend->on("POST", kStream, stream({{0, done({{"reply", "ok"}})}}));
        open();
        ComposerField *field = m_screen->composer();
        // The height before any text, as the measure for the growth checked below.
        const int oneLine = field->height();
        field->setFocus();
        QTest::keyClicks(field, "a");
        QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(field, "b");
        // Had Shift+Enter sent the question, the field would not hold both lines now.
        QCOMPARE(field->text(), QString("a\nb"));
        QCOMPARE(field->shownLines(), 2);
        QVERIFY(field->height() > oneLine);
        field->setText("1\n2\n3\n4\n5\n6\n7");
        // Seven lines are held but five are shown: the field stops growing there.
        QCOMPARE(field->shownLines(), 5);
        field->setText("Hi");
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(m_backend->waitForRequests("POST", kStream, 1));
        // Lets the question end first, so that the strip is checked on an idle screen.
        QTRY_VERIFY(!m_screen->isSending());

        AiAttachment file;
        file.fileId = "f1";
        // The piece is 17 characters long, so eight of them and ".pdf" make a name of 140, far
        // more than the strip has room for.
        file.name = QString("quarterly-report-").repeated(8) + ".pdf";
        file.ext = "pdf";
        m_screen->setPendingAttachments({file});
        auto *name = m_screen->findChild<ElidedLabel *>("pendingName");
        QVERIFY(name);
        QVERIFY(name->isElided());
        QVERIFY(name->width() <= 150);
        // The spinner belongs to a running upload. Files that are just waiting do not show it.
        QVERIFY(!m_screen->findChild<QWidget *>("pendingSpinner"));
        m_screen->findChild<QToolButton *>("pendingRemove")->click();
        QVERIFY(m_screen->pendingAttachments().isEmpty());
    }

    // Attach: the sheet's one entry, then the picker with the accepted kinds; the files go in
    // one upload and wait in the strip. Dismissing the sheet asks for nothing.
    void attachSheetThenPickerThenUpload()
    {
        m_backend->on("POST", "/api/ai/upload/",
                      FakeBackend::json(200, QJsonObject{{"files", QJsonArray{QJsonObject{{"file_id", "u1"}, {"name", "a.pdf"}},
                                                                              QJsonObject{{"file_id", "u2"}, {"name", "b.png"}}}}}));
        open();
        QTemporaryFile one, two;
        QVERIFY(one.open() && two.open());
        auto &picker = norvane::test::fakeFileSelector();
        picker.requests.clear();
        picker.nextFiles = {{"a.pdf", one.fileName(), 1, {}}, {"b.png", two.fileName(), 1, {}}};

        // The first round ends at the sheet. The task must still finish after the dismissal, and
        // without having asked the picker.
        auto dismissed = m_screen->pickAttachment();
        QWidget *sheet = nullptr;
        QTRY_VERIFY((sheet = m_screen->findChild<QWidget *>("attachSheet")));
        SheetHost::of(sheet)->dismiss();
        await(std::move(dismissed));
        QVERIFY(picker.requests.isEmpty());
        // Waits until the dismissed sheet is gone. Otherwise the search below could find the entry
        // of the old sheet and press that.
        QTRY_VERIFY(!m_screen->findChild<QWidget *>("attachSheet"));

        auto picking = m_screen->pickAttachment();
        QPushButton *entry = nullptr;
        QTRY_VERIFY((entry = m_screen->findChild<QPushButton *>("attachFiles")));
        QCOMPARE(entry->text(), QString("Files (PDF, Word, Excel, images)"));
        entry->click();
        await(std::move(picking));
        QCOMPARE(picker.requests.size(), 1);
        QCOMPARE(picker.requests.first().extensions,
                 QStringList({"pdf", "docx", "pptx", "xlsx", "xls", "csv", "txt", "md", "json", "png", "jpg", "jpeg", "webp", "bmp", "gif", "tiff"}));
        const auto sent = m_backend->requests("POST", "/api/ai/upload/");
        QCOMPARE(sent.size(), 1);
        // Both files travel as parts of one request and not as one request each.
        QCOMPARE(sent.first().parts.size(), 2);
        QCOMPARE(m_screen->pendingAttachments().size(), 2);
        // The strip takes its ids from the server's answer, and in the same order: the second file
        // is "u2".
        QCOMPARE(m_screen->pendingAttachments().at(1).fileId, QString("u2"));
        picker.nextFiles.clear();
    }

    // "What I can do" is a sheet at 70 % that can be pulled to 92 %, with its six groups.
    void capabilitiesSheet()
    {
        open();
        m_screen->showCapabilities();
        QWidget *content = nullptr;
        QTRY_VERIFY((content = m_screen->findChild<QWidget *>("capabilitiesSheet")));
        SheetHost *sheet = SheetHost::of(content);
        QCOMPARE(sheet->options().heightFactor, 0.70);
        QCOMPARE(sheet->options().maxHeightFactor, 0.92);
        // The drag handle has its own upper limit, which must agree with the sheet's. Otherwise
        // pulling would stop short or go too far.
        QCOMPARE(content->findChild<SheetDragHandle *>()->maxFactor(), 0.92);
        QStringList titles;
        for (QLabel *t : content->findChildren<QLabel *>("capabilityTitle"))
            titles << t->text();
        QCOMPARE(titles, QStringList({"Do your work in the app", "Answer with live data", "Explain the app", "Create documents",
                                      "Work on files", "Talk, charts & messages"}));
        // The total over all six groups, so a line lost from any one of them is noticed.
        QCOMPARE(content->findChildren<QLabel *>("capabilityLine").size(), 21);
        QVERIFY(content->findChild<QLabel *>("capabilitiesNote")->text().startsWith("I work inside YOUR access"));
        sheet->dismiss();
    }

    // Bubbles take at most 0.82 (the user's) or 0.92 (the assistant's) of the screen, up to 780.
    void bubbleWidthFollowsTheScreen()
    {
        // For a width of 500 the user's share is 0.82 * 500 = 410 and the assistant's 0.92 * 500 =
        // 460. For 1200 they would be 984 and 1104, so both are cut to 780. A width of 0 gives 0.
        const QList<std::tuple<int, bool, int>> cases{{500, true, 410}, {500, false, 460}, {1200, true, 780},
                                                      {1200, false, 780}, {0, false, 0}};
        for (const auto &[screenWidth, user, expected] : cases)
            QCOMPARE(AiAssistantScreen::bubbleWidth(screenWidth, user), expected);
        // Both texts are long enough to press against the limit; a short text would leave its
        // bubble narrower and show nothing.
        m_backend->on("POST", kStream, stream({{0, done({{"reply", QString("word ").repeated(200)}})}}));
        open();
        m_screen->resize(600, 700);
        await(m_screen->send(QString("question ").repeated(100)));
        QTRY_COMPARE(m_screen->findChildren<QFrame *>("bubble").size(), 2);
        const auto bubbles = m_screen->findChildren<QFrame *>("bubble");
        // From the screen's width of 600: 0.82 * 600 = 492 for the question and 0.92 * 600 = 552
        // for the answer.
        QCOMPARE(bubbles.at(0)->maximumWidth(), 492);
        QCOMPARE(bubbles.at(1)->maximumWidth(), 552);
        // The lower bound matters too: a long text must really use the room and not wrap into a
        // narrow column.
        QTRY_VERIFY(bubbles.at(0)->width() <= 492 && bubbles.at(0)->width() > 300);
        m_screen->resize(1000, 700);
        // Bubbles already on the screen follow a resize. 0.82 * 1000 would be 820, so the limit of
        // 780 applies.
        QCOMPARE(bubbles.at(0)->maximumWidth(), 780);
    }

    void stepTrailAndTypingDots()
    {
        const auto step = [](const char *kind, bool ok) { return AiStep{kind, "x", ok}; };
        // A read that failed still counts as a read, hence 2 read. A failed propose is not counted
        // as prepared, as the next check shows: only the total is left.
        QCOMPARE(StepTrail::summary({step("read", true), step("read", false), step("propose", true)}),
                 QString("3 steps · 2 read · 1 prepared"));
        QCOMPARE(StepTrail::summary({step("propose", false)}), QString("1 step"));
        // Failure goes before the kind: a failed read shows the block icon and not the one for
        // reading.
        QCOMPARE(StepTrail::iconFor(step("read", false)), QString("block"));
        QCOMPARE(StepTrail::iconFor(step("search", true)), QString("manage_search"));
        QCOMPARE(StepTrail::iconFor(step("other", true)), QString("radio_button_unchecked"));
        // Each dot peaks half a cycle after its phase starts, 0.2 of a cycle behind the one before.
        QCOMPARE(TypingBubble::dotOpacity(0, 0.5), 1.0);
        QCOMPARE(TypingBubble::dotOpacity(1, 0.7), 1.0);
        // Dot 2 runs 0.4 behind, so at 0.6 it stands at 0.2 of its cycle. That is 0.4 of the way
        // to its peak at 0.5, which gives 0.3 + 0.7 * 0.4 = 0.58.
        QCOMPARE(TypingBubble::dotOpacity(2, 0.6), 0.3 + 0.7 * 0.4);
        // 0.3 is the lowest value: a resting dot stays faintly visible.
        QCOMPARE(TypingBubble::dotOpacity(0, 0.0), 0.3);

        // Dots with the status until words arrive; the answer's steps fold above its bubble.
        const QJsonObject readStep{{"kind", "read"}, {"label", "Leads"}, {"ok", true}};
        QJsonObject answer{{"reply", "Done"}};
        answer.insert("steps", QJsonArray{readStep});
        // The tool line comes first and the words only 400 later, so there is time to see the dots
        // together with a status.
        m_backend->on("POST", kStream,
                      stream({{0, line({{"type", "tool"}, {"name", "read_data"}})},
                              {400, delta("Done")},
                              {50, done(answer)}}));
        open();
        auto sending = m_screen->send("Hi");
        // Looked up on each use and not kept, because the bubble goes away once words arrive and a
        // stored pointer would be left dangling.
        const auto typing = [this] { return m_screen->findChild<TypingBubble *>(); };
        QTRY_VERIFY(typing() && typing()->isRunning());
        QTRY_VERIFY(typing() && typing()->status() == QString("Reading the data…"));
        await(std::move(sending));
        QVERIFY(!m_screen->findChild<TypingBubble *>());
        auto *trail = m_screen->findChild<StepTrail *>();
        QVERIFY(trail);
        QCOMPARE(trail->findChild<QLabel *>("stepSummary")->text(), QString("1 step · 1 read"));
        // The trail starts folded: the summary is visible and the single steps are not, until
        // toggle() is called.
        QVERIFY(!trail->isExpanded());
        QVERIFY(!trail->findChild<QWidget *>("stepLines")->isVisibleTo(trail));
        trail->toggle();
        QVERIFY(trail->findChild<QWidget *>("stepLines")->isVisibleTo(trail));
    }

    // An answer with a table ends fully drawn (its sideways scroller is not left over an
    // unpainted entrance).
    void answerWithATableIsDrawn()
    {
        const QString reply = "## Found\n\n| Item | Count |\n|---|---|\n| Follow-ups | 3 |";
        m_backend->on("POST", kStream, stream({{0, delta(reply)}, {50, done({{"reply", reply}})}}));
        open();
        await(m_screen->send("Hi"));
        QVERIFY(m_screen->findChild<QWidget *>("message1"));
        // The entrance runs as a graphics effect on the message. By the time the send has ended,
        // the effect must be off the answer.
        QVERIFY(!m_screen->findChild<QWidget *>("message1")->graphicsEffect());
        // Lets layout and painting come to rest before the picture is taken.
        QTest::qWait(300);
        auto *table = m_screen->findChild<QWidget *>("aiTable");
        QVERIFY(table);
        const QImage shot = m_screen->grab().toImage();
        // A point just inside the table's upper left corner, which lies in the header row, turned
        // into the coordinates of the screen's picture.
        const QPoint header = table->mapTo(m_screen.get(), QPoint(4, 4));
        // The header's light fill shows, not an unpainted grey box.
        QCOMPARE(shot.pixelColor(header).name(), QColor("#F8F9FA").name());
    }

    void activitySheetRows()
    {
        // The first opening gets two actions and the second an empty list, so the second result
        // can only come from a new request.
        m_backend->onSequence("GET", "/api/ai/actions/",
                              {FakeBackend::json(200, QJsonObject{{"actions", QJsonArray{
                                   QJsonObject{{"id", 1}, {"title", "Apply leave"}, {"method", "POST"}, {"path", "/api/leave/"}, {"status", "DONE"}, {"result_message", "Applied"}},
                                   QJsonObject{{"id", 2}, {"title", "Delete lead"}, {"method", "DELETE"}, {"path", "/api/leads/4/"}, {"status", "FAILED"}}}}}),
                               FakeBackend::json(200, QJsonObject{{"actions", QJsonArray{}}})});
        open();
        auto opening = m_screen->openActivity();
        QWidget *content = nullptr;
        // Searched from the window and not from the screen, because the sheet may be hung above
        // the screen in the widget tree.
        QTRY_VERIFY((content = m_screen->window()->findChild<QWidget *>("activitySheet")));
        SheetHost *sheet = SheetHost::of(content);
        QCOMPARE(sheet->options().heightFactor, 0.70);
        QTRY_COMPARE(content->findChildren<QWidget *>("activityRow").size(), 2);
        const auto statuses = content->findChildren<QLabel *>("activityStatus");
        QCOMPARE(statuses.at(0)->text(), QString("DONE"));
        // The colour is part of the message: DONE and FAILED each have their own.
        QVERIFY(statuses.at(0)->styleSheet().contains("#00B853"));
        QVERIFY(statuses.at(1)->styleSheet().contains("#B3261E"));
        sheet->dismiss();
        // openActivity() lasts as long as its sheet, so it can be awaited only after the
        // dismissal.
        await(std::move(opening));
        // Every opening asks again.
        auto again = m_screen->openActivity();
        // Looked up anew on each try, until there is a sheet with a host and a visible state text.
        // The pointer from the first opening is not used again.
        QTRY_VERIFY((content = m_screen->window()->findChild<QWidget *>("activitySheet")) &&
                    SheetHost::of(content) &&
                    content->findChild<QLabel *>("activityState")->isVisible());
        QCOMPARE(content->findChild<QLabel *>("activityState")->text(), QString("Nothing yet."));
        SheetHost::of(content)->dismiss();
        await(std::move(again));
    }

    // The sheets show the items that read and say how many did not.
    void sheetsCountUnreadableItems()
    {
        // The second action has an id that is not a number, so it cannot be read. The first one
        // must still be shown.
        m_backend->on("GET", "/api/ai/actions/",
                      FakeBackend::json(200, QJsonObject{{"actions", QJsonArray{
                          QJsonObject{{"id", 1}, {"title", "Apply leave"}, {"status", "DONE"}},
                          QJsonObject{{"id", "abc"}, {"title", "Ghost"}}}}}));
        // One good chat and two with unusable ids: text in one and 0 in the other. Both count as
        // unreadable, which makes the 2 in the notice below.
        m_backend->on("GET", "/api/ai/conversations/",
                      FakeBackend::json(200, QJsonObject{{"conversations", QJsonArray{
                          QJsonObject{{"id", 4}, {"title", "Old"}}, QJsonObject{{"id", "abc"}},
                          QJsonObject{{"id", 0}}}}}));
        open();
        auto opening = m_screen->openActivity();
        QWidget *content = nullptr;
        QTRY_VERIFY((content = m_screen->window()->findChild<QWidget *>("activitySheet")));
        QTRY_COMPARE(content->findChildren<QWidget *>("activityRow").size(), 1);
        auto *note = content->findChild<QLabel *>("activitySkipped");
        QVERIFY(note);
        // One item takes the singular here; the history below has the plural.
        QCOMPARE(note->text(), QString("1 action could not be read."));
        SheetHost::of(content)->dismiss();
        await(std::move(opening));

        auto history = m_screen->openHistory();
        QTRY_VERIFY((content = m_screen->window()->findChild<QWidget *>("historySheet")));
        QTRY_COMPARE(content->findChildren<QWidget *>("historyRow").size(), 1);
        note = content->findChild<QLabel *>("historySkipped");
        QVERIFY(note);
        QCOMPARE(note->text(), QString("2 saved chats could not be read."));
        SheetHost::of(content)->dismiss();
        await(std::move(history));
    }

    // A failed load of the activity log says what failed with Retry, which asks again.
    void activityFailureTellsAndRetries()
    {
        // The first request fails and the second succeeds, so the rows can appear only if Retry
        // really asks again.
        m_backend->onSequence(
            "GET", "/api/ai/actions/",
            {FakeBackend::json(500, QJsonObject{{"detail", "Log is down"}}),
             FakeBackend::json(
                 200, QJsonObject{{"actions", QJsonArray{QJsonObject{{"id", 1},
                                                                     {"title", "Apply leave"},
                                                                     {"status", "DONE"}}}}})});
        open();
        auto opening = m_screen->openActivity();
        QWidget *content = nullptr;
        QTRY_VERIFY((content = m_screen->window()->findChild<QWidget *>("activitySheet")));
        QVERIFY(norvane::test::waitForText(content, "The activity log could not be loaded"));
        QVERIFY(norvane::test::showsText(content, "Log is down"));
        // A failure must not pass for an empty log; the two states have their own texts.
        QVERIFY(!norvane::test::showsText(content, "Nothing yet."));
        auto *retry = content->findChild<QPushButton *>("errorRetryButton");
        QVERIFY(retry && retry->isVisible());
        retry->click();
        QTRY_COMPARE(content->findChildren<QWidget *>("activityRow").size(), 1);
        // Being in the tree is not enough: the rows could be there while the error still covers
        // their place.
        QVERIFY(content->findChildren<QWidget *>("activityRow").first()->isVisible());
        SheetHost::of(content)->dismiss();
        await(std::move(opening));
    }

    // A failed load of the saved chats says what failed with Retry, never an empty list nor the
    // server's words alone; Retry asks again. The same search that fails again keeps its rows
    // under the not-current notice; another search that fails shows the failure alone.
    void historyFailureTellsAndRetries()
    {
        // The two answers are kept by name because the route is switched between them several
        // times below.
        const auto down = FakeBackend::json(500, QJsonObject{{"detail", "Chats are down"}});
        const auto two = FakeBackend::json(
            200,
            QJsonObject{{"conversations", QJsonArray{QJsonObject{{"id", 4}, {"title", "Old"}},
                                                     QJsonObject{{"id", 5}, {"title", "New"}}}}});
        m_backend->on("GET", "/api/ai/conversations/", down);
        open();
        auto opening = m_screen->openHistory();
        QWidget *content = nullptr;
        QTRY_VERIFY((content = m_screen->window()->findChild<QWidget *>("historySheet")));
        QVERIFY(norvane::test::waitForText(content, "Your chats could not be loaded"));
        QVERIFY(norvane::test::showsText(content, "Chats are down"));
        QVERIFY(!norvane::test::showsText(content, "No saved chats yet."));
        auto *state = content->findChild<LoadedStateView *>("historyState");
        QVERIFY(state);
        QCOMPARE(state->phase(), LoadedStateView::Phase::Failed);

        m_backend->on("GET", "/api/ai/conversations/", two);
        // The route was changed just before, so this press takes the view from Failed to Rows.
        state->findChild<QPushButton *>("errorRetryButton")->click();
        QTRY_COMPARE(content->findChildren<QWidget *>("historyRow").size(), 2);
        QCOMPARE(state->phase(), LoadedStateView::Phase::Rows);

        // The same (empty) search again: the rows stay, not current.
        m_backend->on("GET", "/api/ai/conversations/", down);
        auto *search = content->findChild<QLineEdit *>("historySearch");
        // Return in the search field asks again. The field is still empty, so this is the same
        // search that filled the rows.
        QTest::keyClick(search, Qt::Key_Return);
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Stale);
        QVERIFY(content->findChildren<QWidget *>("historyRow").first()->isVisible());

        // Another search: its failure alone.
        search->setText(QStringLiteral("old"));
        QTest::keyClick(search, Qt::Key_Return);
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Failed);
        // The rows still exist as widgets but belong to the earlier search, so they are hidden and
        // not shown as its result.
        QVERIFY(!content->findChildren<QWidget *>("historyRow").first()->isVisible());
        SheetHost::of(content)->dismiss();
        await(std::move(opening));
    }

    // The history sheet: rows with their own menu; pin reloads, delete asks first, and deleting
    // the open chat closes the sheet and starts a new one.
    void historySheetMenusAndDelete()
    {
        // Used twice: as the row of the first list and as the answer to the PATCH.
        const QJsonObject old{{"id", 4}, {"title", "Old"}, {"portal", "crm"}};
        m_backend->onSequence("GET", "/api/ai/conversations/",
                              {FakeBackend::json(200, QJsonObject{{"conversations", QJsonArray{old, QJsonObject{{"id", 5}}}}}),
                               FakeBackend::json(200, QJsonObject{{"conversations", QJsonArray{QJsonObject{{"id", 4}, {"title", "Old"}, {"pinned", true}}}}})});
        m_backend->on("PATCH", "/api/ai/conversations/4/", FakeBackend::json(200, old));
        m_backend->on("DELETE", "/api/ai/conversations/4/", FakeBackend::empty(204));
        open();
        auto opening = m_screen->openHistory();
        QWidget *content = nullptr;
        QTRY_VERIFY((content = m_screen->window()->findChild<QWidget *>("historySheet")));
        SheetHost *sheet = SheetHost::of(content);
        QVERIFY(sheet);
        QCOMPARE(sheet->options().heightFactor, 0.75);
        QCOMPARE(sheet->options().maxHeightFactor, 0.95);
        QTRY_COMPARE(content->findChildren<QWidget *>("historyRow").size(), 2);
        // Fetches the row anew on each call, because a reload replaces the row widgets.
        const auto rowAt = [content](int i) { return content->findChildren<QWidget *>("historyRow").at(i); };
        // A chat without a title is shown as "Chat".
        QCOMPARE(rowAt(1)->findChild<ElidedLabel *>("historyTitle")->fullText(), QString("Chat"));
        QCOMPARE(rowAt(0)->findChild<ElidedLabel *>("historySubtitle")->fullText(), QString("CRM"));
        // Takes the action straight from the row's menu, so the test does not have to open a
        // popup.
        const auto action = [](QWidget *row, const char *name) {
            return row->findChild<QToolButton *>("historyMore")->menu()->findChild<QAction *>(name);
        };
        QCOMPARE(action(rowAt(0), "historyPin")->text(), QString("Pin"));
        // While a change runs every row's menu is locked and a second press sends nothing.
        m_backend->hold("PATCH", "/api/ai/conversations/4/");
        action(rowAt(0), "historyPin")->trigger();
        // The lock exists only while the change is running, so the request has to be held before
        // the buttons are looked at.
        QVERIFY(m_backend->waitForHeld("PATCH", "/api/ai/conversations/4/", 1));
        QVERIFY(!rowAt(0)->findChild<QToolButton *>("historyMore")->isEnabled());
        QVERIFY(!rowAt(1)->findChild<QToolButton *>("historyMore")->isEnabled());
        // Triggers the actions themselves, past the disabled button. The presses must be refused
        // on this way too and not only by the locked menu.
        action(rowAt(0), "historyPin")->trigger();
        action(rowAt(1), "historyDelete")->trigger();
        // Gives a wrongly opened dialog or a second request time to appear before their absence is
        // checked.
        QTest::qWait(50);
        QVERIFY(!m_screen->window()->findChild<QDialog *>("deleteChatDialog"));
        QCOMPARE(m_backend->requests("PATCH", "/api/ai/conversations/4/").size(), 1);
        m_backend->release("PATCH", "/api/ai/conversations/4/");
        QCOMPARE(m_backend->requests("PATCH", "/api/ai/conversations/4/").last().json().toObject().value("pinned").toBool(), true);
        // The second list has one row where the first had two, so the count shows that the sheet
        // was loaded again after the pin.
        QTRY_COMPARE(content->findChildren<QWidget *>("historyRow").size(), 1);
        QCOMPARE(action(rowAt(0), "historyPin")->text(), QString("Unpin"));
        QCOMPARE(rowAt(0)->findChild<QLabel *>("historyIcon")->property("icon").toString(), QString("push_pin"));

        action(rowAt(0), "historyDelete")->trigger();
        QDialog *ask = nullptr;
        QTRY_VERIFY((ask = m_screen->window()->findChild<QDialog *>("deleteChatDialog")) && ask->isVisible());
        // The question is on the screen and nothing has been sent: the DELETE waits for the
        // answer.
        QVERIFY(m_backend->requests("DELETE", "/api/ai/conversations/4/").isEmpty());
        ask->findChild<QPushButton *>("confirmDelete")->click();
        QVERIFY(m_backend->waitForRequests("DELETE", "/api/ai/conversations/4/", 1));
        // Another chat than the open one: the sheet stays and loads again.
        QVERIFY(m_backend->waitForRequests("GET", "/api/ai/conversations/", 3));
        // The third load follows the opening and the pin. The screen has no chat open, so the
        // deleted one is another chat and the sheet stays.
        QVERIFY(sheet->isOpen());
        sheet->dismiss();
        await(std::move(opening));
    }
};
// The moc file is included behind this because the Q_OBJECT class stands in a .cpp file; its
// generated code has to be compiled together with the class definition.
NORVANE_TEST(TstAssistantScreen)

#include "tst_assistant_screen.moc"
