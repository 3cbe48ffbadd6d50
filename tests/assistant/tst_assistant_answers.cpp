/*
 * Runs the assistant and support services against a fake backend that hands out broken, refused,
 * partly good or fully good answers, and checks what the caller gets back. A test registers a
 * canned reply for a method and path, awaits the service call, and then compares the parsed
 * result, the failure's message or the recorded requests. Two tables of closures, one of reads and
 * one of calls that take an id, let a single test body cover many endpoints. Each test row starts
 * from a new signed-in backend, so replies registered in one row are gone in the next.
 */
#include "assistant_fixture.h"
#include "support/norvane_test.h"

#include "core/app_error.h"
#include "features/assistant/support/support_service.h"
#include "features/assistant/widgets/action_card.h"

#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using namespace assistant_test;
using norvane::test::await;

namespace {

// badAnswersFail compares the whole sentence, so a change of wording in the service, even of its
// punctuation, fails every row there.
const QString kUnreadable = QStringLiteral("The assistant's answer could not be read. Please try again.");

// One read of the assistant, run to its end; the message of its failure, or nothing.
using Read = std::function<void()>;

// One row of the read table. The path is where the canned reply is registered and run is the call
// that asks for it, so the two must name the same endpoint or the read will not meet its reply.
struct Call
{
    const char *name;
    QString path;
    Read run;
};

// The calls are wrapped in closures, so nothing is sent until run is called and a test can first
// register the reply for that path. The 7 in the conversation's path is the id passed in its
// closure.
QList<Call> reads()
{
    return {
        {"profile", "/api/ai/profile/", [] { await(AssistantService::profile()); }},
        {"conversation", "/api/ai/conversations/7/", [] { await(AssistantService::conversation(7)); }},
        {"conversations", "/api/ai/conversations/", [] { await(AssistantService::conversations("")); }},
        {"action log", "/api/ai/actions/", [] { await(AssistantService::actionLog()); }},
    };
}

} // namespace

// The assistant's and the support desk's answers that cannot be read, and ids that never leave.
class TstAssistantAnswers : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;

    using Named = QPair<const char *, Read>;
    // Every action that names a record, for id.
    static QList<Named> idCalls(qint64 id)
    {
        // Each closure captures id by value and can therefore run after this function has
        // returned. The other arguments are fixed, so rows differ only in the action and the id.
        // unreadableIdsSendNothing picks an entry by its position, so the order must not depend on
        // id.
        return {
            {"conversation", [id] { await(AssistantService::conversation(id)); }},
            {"delete", [id] { await(AssistantService::deleteConversation(id)); }},
            {"rename", [id] { await(AssistantService::updateConversation(id, QString("New"), std::nullopt)); }},
            {"pin", [id] { await(AssistantService::updateConversation(id, std::nullopt, true)); }},
            {"feedback", [id] { await(AssistantService::feedback(id, 0, "up")); }},
            {"confirm", [id] { await(AssistantService::confirmAction(id, std::nullopt)); }},
            {"cancel", [id] { await(AssistantService::cancelAction(id)); }},
            {"ticket", [id] { await(SupportService::detail(id, false)); }},
            {"reply", [id] { await(SupportService::reply(id, "Thanks", {}, "key-1")); }},
            {"resolve", [id] { await(SupportService::setStatus(id, true)); }},
            {"reopen", [id] { await(SupportService::setStatus(id, false)); }},
            {"priority", [id] { await(SupportService::setPriority(id, "high")); }},
            {"rate", [id] { await(SupportService::rate(id, 5, "ok")); }},
            {"ticket ai", [id] { await(SupportService::ticketAi(id, "summary")); }},
            {"react", [id] { await(SupportService::react(id, "👍")); }},
        };
    }

    // The failure's message; empty when the call succeeded.
    static QString failure(const Read &run)
    {
        // Only AppError is turned into a message; any other exception leaves this function and is
        // not mistaken for an expected failure.
        try {
            run();
        } catch (const AppError &e) {
            return e.message().isEmpty() ? QStringLiteral("(no message)") : e.message();
        }
        return {};
    }

private slots:
    void init()
    {
        m_backend = norvane::test::signedInBackend();
        shortLimits();
    }
    void cleanup()
    {
        // Qt Test calls cleanup after a failed row too, so a test that returns early at a failed
        // check still drops its backend here. The limits are set through a static function and do
        // not go away with the backend, so they are put back separately.
        m_backend.reset();
        AssistantService::setLimits({});
    }

    // Every read fails on an answer it cannot read, with its own sentence and never the page.
    void badAnswersFail_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("type");
        // Garbage, truncated and empty bodies do not parse at all. null and [] are valid JSON but
        // have no object at the top, and the wrong shape is an object whose fields have the wrong
        // types. All of them come with status 200, so only the body can make the read fail.
        QTest::newRow("garbage") << QByteArray("x7#!") << QByteArray("application/json");
        QTest::newRow("truncated") << QByteArray("{\"profile\": {\"name\": \"A")
                                   << QByteArray("application/json");
        QTest::newRow("null") << QByteArray("null") << QByteArray("application/json");
        QTest::newRow("empty") << QByteArray() << QByteArray("application/json");
        QTest::newRow("list") << QByteArray("[]") << QByteArray("application/json");
        // One object serves all the reads, because each finds its own key with a wrong type:
        // profile is a string and not an object, while messages, conversations and actions are not
        // arrays.
        QTest::newRow("wrong shape")
            << QByteArray("{\"profile\": \"x\", \"messages\": {}, \"conversations\": 3, \"actions\": {}}")
            << QByteArray("application/json");
        QTest::newRow("html") << QByteArray("<!DOCTYPE html><html><body>Proxy login</body></html>")
                              << QByteArray("text/html");
    }
    void badAnswersFail()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, type);
        for (const Call &call : reads()) {
            m_backend->on("GET", call.path, FakeBackend::bytes(200, body, type));
            // A read that wrongly succeeds gives an empty message and fails the check as well. The
            // name in the output tells which read it was, since one row runs them all.
            const QString message = failure(call.run);
            QVERIFY2(message == kUnreadable, qPrintable(QString("%1: '%2'").arg(call.name, message)));
        }
    }

    // A refusal's HTML page never reaches the message.
    void htmlRefusalIsNotShown()
    {
        for (const Call &call : reads()) {
            m_backend->on("GET", call.path,
                          FakeBackend::bytes(500, "<html><body>Traceback (most recent call)</body></html>",
                                             "text/html"));
            const QString message = failure(call.run);
            // The whole sentence is compared, so any piece of the page that got into it would fail
            // the check. The 500 in it is the status of the reply.
            QVERIFY2(message == "Something went wrong (code 500). Please try again.",
                     qPrintable(QString("%1: '%2'").arg(call.name, message)));
        }
    }

    // Good answers still read, an empty list included.
    void goodAnswersRead()
    {
        m_backend->on("GET", "/api/ai/profile/",
                      FakeBackend::json(200, QJsonObject{{"profile", QJsonObject{{"name", "Asha"}}}}));
        QCOMPARE(await(AssistantService::profile()).name, QString("Asha"));
        m_backend->on("GET", "/api/ai/conversations/7/",
                      FakeBackend::json(200, QJsonObject{{"title", "Leads"},
                                                         {"messages", QJsonArray{QJsonObject{{"content", "hi"}}}}}));
        // The result is a pair, with the title first and the messages second. The single message
        // carries only content, without a role, and must still be kept.
        const auto chat = await(AssistantService::conversation(7));
        QCOMPARE(chat.first, QString("Leads"));
        QCOMPARE(chat.second.size(), 1);
        m_backend->on("GET", "/api/ai/actions/", FakeBackend::json(200, QJsonObject{{"actions", QJsonArray{}}}));
        // No count can be -1, so the 0 expected below proves that actionLog wrote to the pointer
        // even with nothing to skip.
        int skipped = -1;
        QVERIFY(await(AssistantService::actionLog(&skipped)).isEmpty());
        QCOMPARE(skipped, 0);
    }

    // A list keeps its good items and counts the others: no object, or no readable id.
    void listsSkipAndCount()
    {
        // Of these eight items two are kept: the number 4 and the string "12", which reads as 12.
        // The six others are "abc", 0, -2, 2.5, the object without an id and the bare 5, which
        // gives the 6 expected in skipped.
        const QJsonArray items{QJsonObject{{"id", 4}, {"title", "Four"}}, QJsonObject{{"id", "abc"}},
                               QJsonObject{{"id", 0}}, QJsonObject{{"id", -2}}, QJsonObject{{"id", 2.5}},
                               QJsonObject{{"title", "no id"}}, 5, QJsonObject{{"id", "12"}}};
        m_backend->on("GET", "/api/ai/conversations/", FakeBackend::json(200, QJsonObject{{"conversations", items}}));
        int skipped = -1;
        const QList<AiConversationSummary> chats = await(AssistantService::conversations("", &skipped));
        QCOMPARE(chats.size(), 2);
        QCOMPARE(chats.at(0).id, 4);
        QCOMPARE(chats.at(1).id, 12);
        QCOMPARE(skipped, 6);

        // The same items go through the action log, so both lists are held to one rule for what
        // counts as an id.
        m_backend->on("GET", "/api/ai/actions/", FakeBackend::json(200, QJsonObject{{"actions", items}}));
        // Set back so that the 6 left by the first call cannot pass for the result of the second.
        skipped = -1;
        const QList<AiAction> log = await(AssistantService::actionLog(&skipped));
        QCOMPARE(log.size(), 2);
        QCOMPARE(log.at(0).id, 4);
        QCOMPARE(log.at(1).id, 12);
        QCOMPARE(skipped, 6);
    }

    // A prepared action's body keeps the order of the answer's text, not the sorted keys of a
    // JSON object: in every answer that carries actions, and on the card's chips.
    void bodyKeepsTheAnswersOrder_data()
    {
        QTest::addColumn<QString>("route");
        // The value chooses the branch in the test. A new row needs a branch of its own there,
        // because a route that is not named runs as the action log.
        QTest::newRow("plain answer") << "plain";
        QTest::newRow("streamed answer") << "stream";
        QTest::newRow("saved conversation") << "conversation";
        QTest::newRow("confirmation") << "confirm";
        QTest::newRow("action log") << "log";
    }
    void bodyKeepsTheAnswersOrder()
    {
        QFETCH(QString, route);
        // Keys out of alphabetical order, one written with an escape, a nested object whose
        // own keys must not be taken for the body's.
        const QByteArray action =
            R"({"id": 9, "title": "Log payment", "status": "PENDING", "method": "POST",)"
            R"( "body": {"zeta_note": "paid in full", "client_id": 42,)"
            R"( "extra": {"y": 1, "b": 2}, "amount": 500, "b\u00e9ta": "x", "mode": "cash"}})";
        const QStringList order{
            "zeta_note", "client_id", "extra", "amount", QString::fromUtf8("b\xc3\xa9ta"), "mode"};
        QList<AiAction> read;
        if (route == "plain") {
            // The reply is put together from bytes here and in the other routes, because building
            // it with QJsonObject would sort the keys before they were sent.
            m_backend->on("POST", kPlain,
                          FakeBackend::bytes(
                              200, R"({"reply": "Ready", "pending_actions": [)" + action + "]}",
                              "application/json"));
            read = await(AssistantService::ask("Log it", {}, false)).pendingActions;
        } else if (route == "stream") {
            // The streamed reply is one JSON line with its newline, and its "done" event carries
            // the actions next to the reply text.
            m_backend->on("POST", kStream,
                          stream({{0, R"({"type": "done", "reply": "Ready", "pending_actions": [)" +
                                          action + "]}\n"}}));
            read = await(AssistantService::askStream("Log it", {}, {}, std::nullopt, std::nullopt,
                                                     false, {}, {}, {}))
                       .pendingActions;
        } else if (route == "conversation") {
            m_backend->on(
                "GET", "/api/ai/conversations/7/",
                FakeBackend::bytes(
                    200,
                    R"({"title": "Pay", "messages": [{"role": "assistant", "content": "Ready", "actions": [)" +
                        action + "]}]}",
                    "application/json"));
            // value(0) gives a default message if the list is empty, so a lost message shows up in
            // the size check below and not as an access out of range.
            read = await(AssistantService::conversation(7)).second.value(0).actions;
        } else if (route == "confirm") {
            m_backend->on(
                "POST", "/api/ai/actions/9/confirm/",
                FakeBackend::bytes(200, R"({"action": )" + action + "}", "application/json"));
            // A confirmation yields a single action, which is wrapped in a list so that the checks
            // below serve every route.
            read = {await(AssistantService::confirmAction(9, std::nullopt)).first};
        } else {
            m_backend->on(
                "GET", "/api/ai/actions/",
                FakeBackend::bytes(200, R"({"actions": [)" + action + "]}", "application/json"));
            read = await(AssistantService::actionLog());
        }
        // This has to stand before read.first(), which needs a list that is not empty; a failed
        // QCOMPARE returns from the test.
        QCOMPARE(read.size(), 1);
        const AiAction &a = read.first();
        QCOMPARE(a.bodyKeys, order);
        // bodyKeys carries the order and body the values, so the two must agree on the number of
        // keys.
        QCOMPARE(a.body.keys().size(), order.size());
        // A chip is the readable key, a colon and the value, so client_id with 42 gives "Client:
        // 42". The chips follow bodyKeys, but the nested object is written as compact JSON with
        // its own keys sorted: y, b in the answer becomes b, y here.
        const QStringList chips{"Zeta note: paid in full",           "Client: 42",
                                "Extra: {\"b\":2,\"y\":1}",          "Amount: 500",
                                QString::fromUtf8("B\xc3\xa9ta: x"), "Mode: cash"};
        QCOMPARE(ActionCard::chips(a.body, a.bodyKeys), chips);
        // The card receives only the action and has to pass bodyKeys on by itself, which the
        // direct call to chips above does not show.
        const ActionCard card(a, false, {});
        QStringList shown;
        for (const QLabel *chip : card.findChildren<QLabel *>("actionChip"))
            shown << chip->text();
        QCOMPARE(shown, chips);
    }

    // An id of 0 or below fails every action that names a record, and nothing is sent.
    void unreadableIdsSendNothing_data()
    {
        QTest::addColumn<int>("call");
        QTest::addColumn<qint64>("id");
        // This list only supplies names and a count, and its closures are not run. The test builds
        // the list again with the row's id.
        const QList<Named> calls = idCalls(0);
        // Fifteen actions with two ids each give thirty rows, with names such as "ticket 0" and
        // "ticket -1". The cast to qlonglong makes the argument fit %lld.
        for (int i = 0; i < calls.size(); ++i)
            for (const qint64 id : {qint64(0), qint64(-1)})
                QTest::addRow("%s %lld", calls.at(i).first, qlonglong(id)) << i << id;
    }
    void unreadableIdsSendNothing()
    {
        QFETCH(int, call);
        QFETCH(qint64, id);
        // A 200 is ready for paths under /api/, so a failure cannot come from a request that found
        // no reply.
        m_backend->onPrefix("*", "/api/", FakeBackend::json(200, QJsonObject{{"action", QJsonObject{{"id", 1}}}}));
        // Counted after init has signed in, so that only a request of the call under test can
        // change the number.
        const qsizetype before = m_backend->requestCount();
        const QString message = failure(idCalls(id).at(call).second);
        // Only this part of the sentence is fixed, and each action may word the rest. An empty
        // message, which means that the call succeeded, fails here too.
        QVERIFY2(message.contains("no valid id"), qPrintable(message));
        QCOMPARE(m_backend->pendingReplies(), 0);
        QCOMPARE(m_backend->requestCount(), before);
    }

    // A change of a chat, an upload and a question take any 2xx.
    void changesTakeAny2xx_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("200") << 200;
        QTest::newRow("201") << 201;
        QTest::newRow("204") << 204;
    }
    void changesTakeAny2xx()
    {
        QFETCH(int, status);
        // A 204 has no body, and the other two send an empty object, so the three changes below
        // must succeed without any field to read.
        const auto answer = status == 204 ? FakeBackend::empty(204) : FakeBackend::json(status, QJsonObject{});
        m_backend->on("PATCH", "/api/ai/conversations/3/", answer);
        m_backend->on("DELETE", "/api/ai/conversations/3/", answer);
        m_backend->on("POST", "/api/ai/conversations/3/feedback/", answer);
        // No result is compared for these calls: await throws when a call fails, and that alone
        // fails the row.
        await(AssistantService::updateConversation(3, QString("New"), std::nullopt));
        await(AssistantService::deleteConversation(3));
        await(AssistantService::feedback(3, 1, "down"));
        // An upload and a question take their result from the body, which a 204 does not have, so
        // that row skips them.
        if (status != 204) {
            // The directory and its file are removed at the end of this block, so the upload has
            // to be awaited inside it.
            QTemporaryDir dir;
            QFile f(dir.filePath("scan.pdf"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("%PDF-1.4");
            // Closing writes out the buffered bytes before the path is handed to upload.
            f.close();
            m_backend->on("POST", "/api/ai/upload/",
                          FakeBackend::json(status, QJsonObject{{"files", QJsonArray{QJsonObject{{"file_id", "f9"}, {"name", "scan.pdf"}}}}}));
            const QList<AiAttachment> up = await(AssistantService::upload({f.fileName()}));
            QCOMPARE(up.size(), 1);
            QCOMPARE(up.first().fileId, QString("f9"));
            m_backend->on("POST", kPlain,
                          FakeBackend::json(status, QJsonObject{{"reply", "Noted"}}));
            QCOMPARE(await(AssistantService::ask("Log it", {}, false)).text, QString("Noted"));
        }
        // The rename passed nullopt for the pin, and a value that is not given must be left out of
        // the body, so the title stands there alone.
        QCOMPARE(m_backend->requests("PATCH", "/api/ai/conversations/3/").last().json().toObject(),
                 QJsonObject({{"title", "New"}}));
    }
};
// The moc output is included below because the Q_OBJECT class is defined in a .cpp file; without
// it the class's meta-object would be undefined at link time.
NORVANE_TEST(TstAssistantAnswers)

#include "tst_assistant_answers.moc"
