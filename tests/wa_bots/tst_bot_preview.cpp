/*
 * Tests a bot conversation in two forms: BotPreviewRun, which walks a BotFlow on the client, and
 * BotTestChat, which posts each message to a fake backend. Both start from sampleFlow(), and some
 * tests change single fields of their own copy before handing over its address. A preview run is
 * restarted before text is typed, then judged by its bubbles, current step and answers. The test
 * chat carries the state of one reply into the next request, so the backend's answers are queued
 * in the order of the sends.
 */
#include "bots_fixture.h"
#include "support/norvane_test.h"

#include "core/async.h"
#include "features/wa_bots/bot/bot_flow_preview.h"
#include "features/wa_bots/bot/bot_test_chat.h"
#include "features/wa_bots/models/bot_flow.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using norvane::test::child;
using norvane::test::click;
using norvane::test::waitUntil;

namespace {

// welcome (BUTTONS: Invest -> ask_name, Talk -> end, Yes) -> ask_name (TEXT, name) -> end.
BotFlow sampleFlow()
{
    // With ask_language false, a run opens on welcome instead of the language question. The order
    // of entries matters: ownerLine() writes to steps[2] as the END step, and
    // devanagariMatchesFirstEmptyLabel() writes to options[1], which leads to end. The space
    // before the "!" in the greeting is needed by renderingAndClosing().
    return BotFlow::fromJson(jobj(R"({'name':'F','ask_language':false,'product_next':'ask_name',
      'products':[{'product':'PMS','keywords':'pms, portfolio','details':'PMS details'}],
      'steps':[{'key':'welcome','type':'BUTTONS','message':'Hi {name} !','save_as':'interest',
                'options':[{'id':'o1','label':'Invest','next':'ask_name'},
                           {'id':'o2','label':'Talk','next':'end'},
                           {'id':'o3','label':'Yes!','label_en':'Sure','next':'end'}]},
               {'key':'ask_name','type':'TEXT','message':'Your name?','save_as':'name','next':'end'},
               {'key':'end','type':'END','message':'Thanks {name}!','outcome':'QUALIFIED'}]})"));
}

// Searches from the newest bubble backwards, so the customer's own text is skipped.
QString lastBot(const BotPreviewRun &run)
{
    // The size is cast to int before 1 is taken off: an empty list starts at -1, the loop does not
    // run and a null string comes back.
    for (int i = int(run.bubbles().size()) - 1; i >= 0; --i)
        if (run.bubbles().at(i).fromBot)
            return run.bubbles().at(i).text;
    return {};
}

} // namespace

// The preview's run of a flow on the client.
class TstBotPreview : public QObject
{
    Q_OBJECT

private slots:
    // Each row types one text at welcome. "end?" is no step key but a marker for a run that has
    // finished.
    void numbersAndLabelsPickOptions_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("current"); // step waiting afterwards
        // The leading zero is ignored: "02" counts as 2, picks Talk and so ends the run.
        QTest::newRow("02") << "02"
                            << "end?";
        QTest::newRow("1") << "1"
                           << "ask_name";
        // Options are numbered from 1. With three of them, 0 and 4 both fall outside and the run
        // stays on welcome.
        QTest::newRow("0 is a miss") << "0"
                                     << "welcome";
        QTest::newRow("4 is a miss") << "4"
                                     << "welcome";
        // A fraction is not cut to 2, which would have picked Talk and ended the run.
        QTest::newRow("2.5 is a miss") << "2.5"
                                       << "welcome";
        // Case and punctuation do not count, so "invest!" equals the label "Invest".
        QTest::newRow("label") << "invest!"
                               << "ask_name";
        // "Sure" is only the label_en of the third option, yet it matches in a run where English
        // was not chosen.
        QTest::newRow("english label in hi") << "sure"
                                             << "end?";
    }
    void numbersAndLabelsPickOptions()
    {
        QFETCH(QString, typed);
        QFETCH(QString, current);
        const BotFlow flow = sampleFlow();
        BotPreviewRun run(&flow, BotMeta::builtInThankYou());
        run.restart();
        QCOMPARE(run.currentKey(), std::optional<QString>(QStringLiteral("welcome")));
        // type() returns true for a miss as well, so the result has to be read from the step and
        // the last bubble.
        QVERIFY(run.type(typed));
        if (current == u"end?")
            QVERIFY(run.finished());
        else
            QCOMPARE(run.currentKey(), std::optional<QString>(current));
        // A miss is answered with a hint. Only its opening words are compared, so what follows
        // them may change.
        if (current == u"welcome")
            QVERIFY(lastBot(run).startsWith(QStringLiteral("Kripya neeche diye options")));
    }

    void productKeywordSendsDetailsAndGoesOn()
    {
        const BotFlow flow = sampleFlow();
        BotPreviewRun run(&flow, BotMeta::builtInThankYou());
        run.restart();
        // The keyword "pms" is found inside a longer sentence, in another case and with a mark
        // behind it.
        QVERIFY(run.type(QStringLiteral("tell me about PMS!")));
        // The details are the last bubble but one, because the question of the next step follows
        // them at once.
        QCOMPARE(run.bubbles().at(run.bubbles().size() - 2).text, QStringLiteral("PMS details"));
        // The next step comes from product_next here, not from an option of welcome.
        QCOMPARE(run.currentKey(), std::optional<QString>(QStringLiteral("ask_name")));
        // A product hit is stored under "products", although welcome saves its own answer as
        // "interest".
        QCOMPARE(run.answers().first().first, QStringLiteral("products"));
        // Keywords match whole words: "pmsx" contains "pms" but is not a hit.
        QVERIFY(run.productsIn(QStringLiteral("pmsx please")).isEmpty());
        // Devanagari text can normalise to nothing, as a later test shows; that must not count as
        // a product hit.
        QVERIFY(run.productsIn(QStringLiteral("\u0928\u092E\u0938\u094D\u0924\u0947")).isEmpty());
    }

    void renderingAndClosing()
    {
        BotFlow flow = sampleFlow();
        BotPreviewRun run(&flow, BotMeta::builtInThankYou());
        run.restart();
        // Index 1, because another bubble comes ahead of the greeting.
        QCOMPARE(run.bubbles().at(1).text, QStringLiteral("Hi!")); // {name} empty, blank dropped
        // Talk leads straight to end, so no name is ever given and "Thanks {name}!" is shown as
        // "Thanks!".
        QVERIFY(run.type(QStringLiteral("Talk")));
        QVERIFY(run.finished());
        QCOMPARE(run.outcome(), QStringLiteral("QUALIFIED"));
        // No owner: only the end text and the thank-you.
        QCOMPARE(lastBot(run), QStringLiteral("Thanks!\n\nBrevanta Capital ko chunne ke liye "
                                              "dhanyavaad! \U0001F64F"));
        QVERIFY(run.bubbles().last().logo);
    }

    void ownerLine_data()
    {
        QTest::addColumn<bool>("share");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<bool>("shown");
        QTest::newRow("shared, qualified") << true << "QUALIFIED" << true;
        QTest::newRow("share off") << false << "QUALIFIED" << false;
        QTest::newRow("not qualified") << true << "NOT_QUALIFIED" << false;
    }
    void ownerLine()
    {
        QFETCH(bool, share);
        QFETCH(QString, outcome);
        QFETCH(bool, shown);
        BotFlow flow = sampleFlow();
        // The owner is filled in for every row, so only the share switch and the outcome decide
        // whether the name appears.
        flow.assignTo = 7;
        flow.assignTl = 5;
        flow.assignToName = QStringLiteral("Ravi");
        flow.shareOwner = share;
        flow.steps[2].outcome = outcome;
        BotPreviewRun run(&flow, BotMeta::builtInThankYou());
        run.restart();
        // Option 2 is Talk, the short way to the END step whose outcome was just set.
        run.type(QStringLiteral("2"));
        // The asterisks are WhatsApp's marks for bold text and belong to the expected line.
        QCOMPARE(lastBot(run).contains(QStringLiteral("*Ravi*")), shown);
    }

    void devanagariMatchesFirstEmptyLabel()
    {
        // Kept as specified: text that normalises to nothing equals a label that does too.
        BotFlow flow = sampleFlow();
        // "Invest" and "Yes!" keep their Latin letters, so this is the one label that normalises
        // to nothing. Its next is end, which is why a finished run proves the match.
        flow.steps[0].options[1].label = QStringLiteral("\u0939\u093E\u0901"); // "haan"
        BotPreviewRun run(&flow, BotMeta::builtInThankYou());
        run.restart();
        QVERIFY(BotPreviewRun::norm(QStringLiteral("\u0928\u0939\u0940\u0902")).isEmpty());
        run.type(QStringLiteral("\u0928\u0939\u0940\u0902")); // "nahin" picks "haan"
        QVERIFY(run.finished());
    }

    void languageQuestion()
    {
        BotFlow flow = sampleFlow();
        flow.askLanguage = true;
        // Without an English text the step would fall back to its main message, and the language
        // choice would not show.
        flow.steps[0].messageEn = QStringLiteral("Hello");
        BotPreviewRun run(&flow, BotMeta::builtInThankYou());
        run.restart();
        QVERIFY(run.askingLanguage());
        // Spaces, case and punctuation around the answer are ignored; the run stores the short
        // code "en".
        run.type(QStringLiteral(" english! "));
        QCOMPARE(run.language(), QStringLiteral("en"));
        QCOMPARE(lastBot(run), QStringLiteral("Hello"));
        // Buttons of an earlier copy of the question do not act after a miss.
        run.type(QStringLiteral("nothing"));
        QVERIFY(!run.canAct(2));
        // Acting is tied to the newest bubble, so after a miss the customer can still answer from
        // the last one.
        QVERIFY(run.canAct(int(run.bubbles().size()) - 1));
    }

    void panelStartsAndTypes()
    {
        BotFlow flow = sampleFlow();
        QWidget host;
        // The preview receives the address of flow, and host owns the preview. As flow is declared
        // before host, it is destroyed after both of them.
        auto *preview = new BotFlowPreview(&flow, BotMeta::builtInThankYou(), &host);
        host.resize(400, 700);
        preview->resize(400, 700);
        host.show();
        click(preview, QStringLiteral("botPreviewStart"));
        auto *input = child<QLineEdit>(preview, QStringLiteral("botPreviewInput"));
        // Visibility is asked relative to the preview, so the check does not depend on the state
        // of the host window.
        QVERIFY(input->isVisibleTo(preview));
        input->setText(QStringLiteral("1"));
        click(preview, QStringLiteral("botPreviewSend"));
        QVERIFY(input->text().isEmpty());
        // The "1" sent through the widgets picks Invest, just as typed text does in a bare run.
        QCOMPARE(preview->run().currentKey(), std::optional<QString>(QStringLiteral("ask_name")));
    }
};
NORVANE_TEST(TstBotPreview)

// The test chat against the fake backend.
class TstBotTestChat : public QObject
{
    Q_OBJECT
    std::unique_ptr<FakeBackend> m_backend;
    const QString kChat = QStringLiteral("/api/whatsapp/bot/test-chat/");

private slots:
    // Qt Test calls init() before each test function and cleanup() after it, so recorded requests
    // do not leak from one test to the next.
    void init() { m_backend = norvane::test::signedInBackend(); }
    void cleanup() { m_backend.reset(); }

    void stateGoesBackAndTheEndSummarises()
    {
        BotFlow flow = sampleFlow();
        // The first answer carries a state and is ACTIVE. The second has no state and is
        // COMPLETED, which makes the chat finished and supplies the lead and the answers.
        m_backend->onSequence(
            "POST", kChat,
            {FakeBackend::json(200,
                               jobj("{'replies':[{'body':'Hi','options':['Invest','Talk']},"
                                    "{'body':'Logo','kind':'logo'}],'state':{'step':'welcome'},"
                                    "'status':'ACTIVE'}")),
             FakeBackend::json(200,
                               jobj("{'replies':[{'body':'Bye'}],'status':'COMPLETED',"
                                    "'outcome':'QUALIFIED','lead':{'name':'Asha','owner':'Ravi',"
                                    "'products':['A','B']},'alerts':['TL told'],"
                                    "'answers':{'city':'X','products':['A','B']}}"))});
        QWidget host;
        auto *chat = new BotTestChat(&flow, &host);
        host.show();
        // Waiting for the send to complete matters, as the lines and status checked next come from
        // its reply.
        norvane::test::await(chat->send(QStringLiteral("  hi ")));
        // Three lines: the customer's own "hi" and the two replies.
        QCOMPARE(chat->lines().size(), 3);
        QCOMPARE(chat->lines().at(2).kind, QStringLiteral("logo"));
        QCOMPARE(chat->statusText(),
                 QStringLiteral("The bot is waiting for the customer's answer."));
        norvane::test::await(chat->send(QStringLiteral("Invest")));
        QVERIFY(chat->isFinished());
        const auto sent = m_backend->requests("POST", kChat);
        QCOMPARE(sent.size(), 2);
        // A missing key would read as undefined, for which isNull() is false. The first request
        // must therefore carry "state" as an explicit null.
        QVERIFY(sent.at(0).json().toObject().value("state").isNull());
        QCOMPARE(sent.at(0).json().toObject().value("text").toString(), QStringLiteral("hi"));
        // The state goes back just as the previous reply delivered it.
        QCOMPARE(sent.at(1).json().toObject().value("state").toObject(),
                 jobj("{'step':'welcome'}"));
        // The flow itself travels with each message, not merely an id.
        QCOMPARE(sent.at(1).json().toObject().value("flow").toObject().value("name"),
                 QJsonValue("F"));
        QCOMPARE(chat->leadSentence(), QStringLiteral("A lead \"Asha\" goes to Ravi for A, B."));
        // QJsonObject keeps its keys sorted, so city comes before products; the list is joined
        // with commas.
        QCOMPARE(chat->answersLine(), QStringLiteral("Answers: city: X \u00B7 products: A, B"));
        QCOMPARE(chat->statusText(), QStringLiteral("Finished -- qualified."));
        // After the end a new message starts afresh with state null.
        norvane::test::await(chat->send(QStringLiteral("hi")));
        QVERIFY(m_backend->requests("POST", kChat).at(2).json().toObject().value("state").isNull());
        // The first line is the new message, so the lines of the finished chat were cleared.
        QCOMPARE(chat->lines().first().body, QStringLiteral("hi"));
    }

    void refusalShowsTheServersWords()
    {
        BotFlow flow = sampleFlow();
        m_backend->on("POST", kChat, FakeBackend::json(400, jobj("{'errors':['a','b']}")));
        QWidget host;
        auto *chat = new BotTestChat(&flow, &host);
        norvane::test::await(chat->send(QStringLiteral("hi")));
        // Several errors become one line of the chat, with a warning sign in front and a line
        // break between them.
        QCOMPARE(chat->lines().last().body, QStringLiteral("\u26A0\uFE0F a\nb"));
        // A refusal releases the chat for another send without ending it.
        QVERIFY(!chat->isBusy());
        QVERIFY(!chat->isFinished());
    }
};
NORVANE_TEST(TstBotTestChat)

#include "tst_bot_preview.moc"
