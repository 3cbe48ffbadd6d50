/*
 * Runs the assistant's client code against a fake backend that plays scripted answers, and checks
 * what the caller sees. The stream tests register an answer, put one fixed question through a
 * shared helper, then compare the final reply, the collected texts and statuses, or the error
 * message. Some also read back the recorded requests to check what was sent and how often. Later
 * tests cover record parsing, conversations, actions, language and upload. The backend is rebuilt
 * for each test, but the service's limits and language are static and have to be put back.
 */
#include "assistant_fixture.h"
#include "support/norvane_test.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace assistant_test;
using norvane::test::await;

// The streamed question, its fall-back and failures, and the records it reads.
class TstAssistantStream : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    // Both lists grow across every ask in a test, so a test that asks repeatedly and compares a
    // list must clear it between asks.
    QStringList m_statuses;
    // Each entry is the whole text so far, not the piece that just arrived.
    QStringList m_texts;

    // Question, attachment and conversation id 3 are fixed here, and tests compare the sent body
    // with them. The text is recorded before onText runs, so a callback that cancels still leaves
    // its text in m_texts.
    QCoro::Task<AssistantReply> ask(AssistantCancel cancel = {}, QList<ChatMessage> history = {},
                                    std::function<void(const QString &)> onText = {})
    {
        return AssistantService::askStream(
            "Hi", history, {AiAttachment::fromJson({{"file_id", "f1"}})}, 3, std::nullopt, false,
            cancel, [this](const QString &s) { m_statuses.append(s); },
            [this, onText](const QString &t) {
                m_texts.append(t);
                if (onText)
                    onText(t);
            });
    }

    // Returns the error message, or an empty string when the task succeeds. An unexpected success
    // therefore shows up as a mismatch with the expected text.
    QString failure(QCoro::Task<AssistantReply> task)
    {
        try {
            await(std::move(task));
        } catch (const AssistantError &e) {
            return e.message();
        }
        return {};
    }

private slots:
    // Qt Test runs this before every test function, so each starts with a fresh signed-in backend,
    // short limits and empty lists.
    void init()
    {
        m_backend = norvane::test::signedInBackend();
        shortLimits();
        m_statuses.clear();
        m_texts.clear();
    }
    void cleanup()
    {
        m_backend.reset();
        // Limits belong to the service, not to this object, so without this they would carry over
        // into the next code that uses it.
        AssistantService::setLimits({});
    }

    void streamShowsTextStatusAndKeepsTheConversation()
    {
        // The second chunk holds a blank line, broken JSON, an array and an unknown type; all must
        // be skipped without ending the stream. The step with an empty label must add no status,
        // while "Looking" gains an ellipsis.
        m_backend->on("POST", kStream,
                      stream({{0, delta("Hel")},
                              {50, "\n   \n{not json\n[1,2]\n" + line({{"type", "other"}})},
                              {50, delta("lo") + line({{"type", "tool"}, {"name", "read_data"}})},
                              {50, line({{"type", "step"}, {"label", ""}}) +
                                       line({{"type", "step"}, {"label", "Looking"}})},
                              {50, done({{"reply", "Hello"}, {"conversation_id", 7.0}})}}));
        ChatMessage failed;
        failed.content = "broken";
        failed.error = true;
        ChatMessage local;
        local.role = "user";
        local.content = "earlier";
        local.localOnly = true;
        const AssistantReply r = await(ask({}, {local, failed}));
        QCOMPARE(r.text, QString("Hello"));
        // The id arrives as the JSON number 7.0 and must come out as the integer 7, replacing the
        // 3 that was asked with.
        QCOMPARE(r.conversationId, std::optional<qint64>(7));
        // The final reply equals the text already shown, so no third entry is expected.
        QCOMPARE(m_texts, QStringList({"Hel", "Hello"}));
        QCOMPARE(m_statuses, QStringList({"Reading the data…", "Looking…"}));
        const QJsonObject body = m_backend->requests("POST", kStream).first().json().toObject();
        QVERIFY(!body.contains("ephemeral") && !body.contains("regenerate"));
        QCOMPARE(body.value("conversation_id").toInt(), 3);
        QCOMPARE(body.value("attachments").toArray(), QJsonArray({"f1"}));
        QCOMPARE(body.value("language").toString(), QString("auto"));
        // Failures stay out of the history; local-only messages go.
        QCOMPARE(body.value("history").toArray(),
                 QJsonArray({QJsonObject{{"role", "user"}, {"content", "earlier"}}}));
        QVERIFY(m_backend->requests("POST", kPlain).isEmpty());
    }

    // Any 2xx answer is the stream itself: read as it comes, the question asked once.
    void anySuccessStatusIsReadAsTheStream()
    {
        for (const int status : {200, 201, 202}) {
            m_backend->clear();
            m_texts.clear();
            m_backend->on(
                "POST", kStream,
                stream({{0, delta("Hel")}, {20, delta("lo") + done({{"reply", "Hello"}})}}, false,
                       status));
            // A plain answer is ready on purpose: a wrong fall-back would return "Plain" and leave
            // a request on that path.
            m_backend->on("POST", kPlain, FakeBackend::json(200, QJsonObject{{"reply", "Plain"}}));
            QCOMPARE(await(ask()).text, QString("Hello"));
            QCOMPARE(m_texts, QStringList({"Hel", "Hello"}));
            QCOMPARE(m_backend->requests("POST", kStream).size(), 1);
            QVERIFY(m_backend->requests("POST", kPlain).isEmpty());
        }
    }

    void resetErrorsAndTwoDones()
    {
        // One chunk carries everything. The reset empties the text, so "new" does not follow
        // "old"; the error does not end the reading; and of the two final answers the later one
        // wins.
        m_backend->on("POST", kStream,
                      stream({{0, delta("old") + line({{"type", "reset"}}) + delta("new") +
                                      line({{"type", "error"}, {"detail", "bad"}}) +
                                      done({{"reply", "first"}}) + done({{"reply", "second"}})}}));
        QCOMPARE(await(ask()).text, QString("second"));
        QCOMPARE(m_texts, QStringList({"old", "", "new"}));

        // How a stream without a usable answer is reported: an error with an empty detail reads
        // like a dropped connection, one with a detail shows that detail. A reply of only spaces
        // counts as empty, even with steps beside it.
        const QList<std::pair<QByteArray, QString>> endings{
            {delta("x"), "The connection dropped before the answer finished. Please try again."},
            {line({{"type", "error"}, {"detail", ""}}),
             "The connection dropped before the answer finished. Please try again."},
            {line({{"type", "error"}, {"detail", "Quota used up"}}), "Quota used up"},
            {done({{"reply", "  "}, {"steps", QJsonArray{QJsonObject{{"label", "a"}}}}}),
             "The assistant returned an empty answer. Please try again."},
        };
        for (const auto &[body, text] : endings) {
            m_backend->on("POST", kStream, stream({{0, body}}));
            QCOMPARE(failure(ask()), text);
        }
    }

    void notOfferedFallsBackToOnePlainQuestion()
    {
        for (const int status : {404, 405, 401}) {
            m_backend->clear();
            m_backend->on("POST", kStream, FakeBackend::json(status, QJsonObject{{"detail", "no"}}));
            m_backend->on("POST", kPlain, FakeBackend::json(200, QJsonObject{{"reply", "Plain"}}));
            QCOMPARE(await(ask()).text, QString("Plain"));
            const auto plain = m_backend->requests("POST", kPlain);
            QCOMPARE(plain.size(), 1);
            // The fall-back must carry the same body as the streamed question, so no history,
            // attachment or conversation id is lost.
            QCOMPARE(plain.first().json().toObject(),
                     m_backend->requests("POST", kStream).first().json().toObject());
            QVERIFY(!plain.first().json().toObject().contains("ephemeral"));
        }
        // The plain answer from the last loop pass is still registered. If 429 or 400 fell back
        // too, the ask would succeed and failure() would return an empty string.
        m_backend->on("POST", kStream, FakeBackend::json(429, QJsonObject{}));
        QCOMPARE(failure(ask()), QString("You're sending messages very fast. Please wait a minute."));
        m_backend->on("POST", kStream, FakeBackend::json(400, QJsonObject{{"detail", "Too long"}}));
        QCOMPARE(failure(ask()), QString("Too long"));
    }

    void cutLateHeadAndSilence()
    {
        m_backend->on("POST", kStream, stream({{0, delta("Hel")}}, true));
        QCOMPARE(failure(ask()),
                 QString("The connection dropped before the answer finished. Please try again."));

        // The second limit covers silence between chunks: the 1500 ms gap exceeds 300, while the
        // first limit of 3000 is too long to trip.
        shortLimits(3000, 300);
        m_backend->on("POST", kStream, stream({{0, delta("Hel")}, {1500, done({{"reply", "late"}})}}));
        QCOMPARE(failure(ask()), QString("The assistant took too long to respond. Please try again."));

        // Now the reverse: the head comes after 1500 ms against a first limit of 300. This gives
        // the network message instead of the "too long" one.
        shortLimits(300, 3000);
        FakeBackend::Response late = stream({{0, done({{"reply", "late"}})}});
        late.withDelay(1500);
        m_backend->on("POST", kStream, late);
        QCOMPARE(failure(ask()), QString("Network problem. Please check your connection and try again."));
    }

    void stopKeepsWhatArrived()
    {
        // Stopped while reading: the text so far.
        m_backend->on("POST", kStream, stream({{0, delta("Hel")}, {2000, delta("lo")}, {0, done({{"reply", "Hello"}})}}));
        AssistantCancel cancel;
        try {
            // The lambda holds its own copy of the handle, yet cancelling it stops the ask, so
            // copies share one state. The 2000 ms pause before "lo" makes sure only "Hel" has
            // arrived.
            await(ask(cancel, {}, [cancel](const QString &t) {
                if (t == "Hel")
                    cancel.cancel();
            }));
            QFAIL("must stop");
        } catch (const AssistantStopped &s) {
            QCOMPARE(s.text(), QString("Hel"));
        }
        // Stopped before the head: nothing.
        FakeBackend::Response late = stream({{0, done({{"reply", "x"}})}});
        late.withDelay(1000);
        m_backend->on("POST", kStream, late);
        AssistantCancel early;
        // Fires at 100 ms, well before the head is due at 1000 ms.
        QTimer::singleShot(100, [early] { early.cancel(); });
        try {
            await(ask(early));
            QFAIL("must stop");
        } catch (const AssistantStopped &s) {
            QVERIFY(s.text().isEmpty());
        }
        // Stopped after the final answer came: the answer.
        m_backend->on("POST", kStream, stream({{0, done({{"reply", "Kept"}})}, {1000, "\n"}}));
        // The trailing newline keeps the stream open for another second, so the cancel at 400 ms
        // lands after the final answer but before the end. The ask must then return normally
        // rather than throw AssistantStopped.
        AssistantCancel after;
        QTimer::singleShot(400, [after] { after.cancel(); });
        QCOMPARE(await(ask(after)).text, QString("Kept"));
        // A cancelled handle runs its hook once.
        AssistantCancel twice;
        int runs = 0;
        twice.setHook([&runs] { ++runs; });
        twice.cancel();
        twice.cancel();
        QCOMPARE(runs, 1);
    }

    void toolStatusTable()
    {
        // The pairs "my_hot_leads" and "my_day" share a prefix but need different texts. Empty and
        // unknown names get the general one.
        const QList<std::pair<QString, QString>> rows{
            {"create_pdf", "Creating your file…"}, {"csv_to_excel", "Creating your file…"},
            {"merge_pdf", "Working on the file…"}, {"image_resize", "Working on the file…"},
            {"extract_text", "Reading the file…"}, {"my_hot_leads", "Reading the data…"},
            {"my_day", "Getting your day together…"}, {"whoami", "Checking your access…"},
            {"", "Working on it…"}, {"mystery", "Working on it…"}};
        for (const auto &[tool, text] : rows)
            QCOMPARE(AssistantService::toolStatus(tool), text);
    }

    void recordsReadTheirDefaults()
    {
        // Without a name the file id is used, and without either the word "file".
        QCOMPARE(AiAttachment::fromJson({{"file_id", "abc"}}).name, QString("abc"));
        QCOMPARE(AiAttachment::fromJson({}).name, QString("file"));
        // A relative path is put under the backend's /api/ address; a full address stays as it is.
        QCOMPARE(AiAttachment::fromJson({{"url", "media/x.pdf"}}).downloadUrl(),
                 m_backend->baseUrl() + "/api/media/x.pdf");
        QCOMPARE(AiAttachment::fromJson({{"url", "https://cdn.example/x"}}).downloadUrl(),
                 QString("https://cdn.example/x"));
        // Units step by 1024: 2048 / 1024 gives "2 KB", and 3145728 / 1024 / 1024 gives "3.0 MB".
        // Zero gives an empty label.
        const QList<std::pair<int, QString>> sizes{{0, ""}, {512, "512 B"}, {2048, "2 KB"}, {3145728, "3.0 MB"}};
        for (const auto &[size, label] : sizes)
            QCOMPARE(AiAttachment::fromJson({{"size", size}}).sizeLabel(), label);
        QVERIFY(!AiAction::fromJson({}).isHighRisk());
        // The DELETE method makes an action high risk even when the server calls it low.
        QVERIFY(AiAction::fromJson({{"method", "DELETE"}, {"risk", "low"}}).isHighRisk());
        const AiProfile p = AiProfile::fromJson(
            {{"profile", QJsonObject{{"is_admin", true}, {"crm_role", "ADMIN"}, {"lms_role", "ADMIN"}, {"hrms_role", ""}}}});
        // Two roles are both "ADMIN" but appear once, and the empty role adds nothing.
        QCOMPARE(p.accessLabel, QString("Admin · ADMIN"));
        const AiChart c = AiChart::fromJson({{"series", QJsonArray{QJsonObject{{"values", QJsonArray{3, "4.5", "x"}}}}}});
        QCOMPARE(c.type, QString("bar"));
        // Numeric strings are parsed and unreadable values become 0.0 instead of being dropped, so
        // later points keep their position.
        QCOMPARE(c.series.first().values, QList<double>({3.0, 4.5, 0.0}));
        // A null "ok" counts as success; an explicit false does not.
        QVERIFY(AiStep::fromJson({{"ok", QJsonValue()}}).ok);
        QVERIFY(!AiStep::fromJson({{"ok", false}}).ok);
        QVERIFY(!AiConversationSummary::fromJson({{"updated_at", "soon"}}).updatedAt);
        QCOMPARE(AiConversationSummary::fromJson({}).title, QString("Chat"));
        QCOMPARE(AssistantService::replyFrom({{"reply", ""}, {"charts", QJsonArray{QJsonObject{}}}}).chartList.size(), 1);
    }

    void conversationsActionsAndLanguage()
    {
        // The bare 5 in the list is not an object and must be skipped, leaving one conversation.
        m_backend->on("GET", "/api/ai/conversations/", FakeBackend::json(200, QJsonObject{{"conversations", QJsonArray{QJsonObject{{"id", 4}}, 5}}}));
        QCOMPARE(await(AssistantService::conversations("")).size(), 1);
        // An empty search must send no query at all, not an empty "q".
        QVERIFY(m_backend->requests("GET", "/api/ai/conversations/").last().query.isEmpty());
        await(AssistantService::conversations("a b"));
        QCOMPARE(m_backend->requests("GET", "/api/ai/conversations/").last().query.queryItemValue("q", QUrl::FullyDecoded), QString("a b"));

        m_backend->on("DELETE", "/api/ai/conversations/4/", FakeBackend::empty(204));
        await(AssistantService::deleteConversation(4));

        // A 409 carrying the action gives that action; without one it fails.
        m_backend->on("POST", "/api/ai/actions/9/confirm/",
                      FakeBackend::json(409, QJsonObject{{"action", QJsonObject{{"id", 9}, {"status", "DONE"}}}}));
        const auto confirmed = await(AssistantService::confirmAction(9, QJsonObject{{"amount", 12.5}}));
        QCOMPARE(confirmed.first.status, QString("DONE"));
        // The edited values travel wrapped under "body", not at the top level.
        QCOMPARE(m_backend->requests("POST", "/api/ai/actions/9/confirm/").last().json().toObject(),
                 QJsonObject({{"body", QJsonObject{{"amount", 12.5}}}}));
        m_backend->on("POST", "/api/ai/actions/9/confirm/", FakeBackend::json(409, QJsonObject{}));
        try {
            await(AssistantService::confirmAction(9, std::nullopt));
            QFAIL("must fail");
        } catch (const AssistantError &e) {
            QCOMPARE(e.message(), QString("Something went wrong (code 409). Please try again."));
        }

        AssistantService::setLanguage("hinglish");
        QCOMPARE(AssistantService::language(), QString("hinglish"));
        // An unsupported language is ignored and the earlier choice stays.
        AssistantService::setLanguage("fr");
        QCOMPARE(AssistantService::language(), QString("hinglish"));
        // The setting outlives this test, and the first stream test expects "auto" in the request
        // body.
        AssistantService::setLanguage("auto");
    }

    // An upload that gets no answer ends at its own limit, not the idle one; the file goes as "file".
    void uploadKeepsItsOwnLimit()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("scan.pdf");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4");
        // Closing flushes the bytes to disk before the upload opens the file by its path.
        f.close();
        m_backend->hold("POST", "/api/ai/upload/");
        QElapsedTimer clock;
        clock.start();
        try {
            await(AssistantService::upload({path}), 20000);
            QFAIL("must fail");
        } catch (const AssistantError &e) {
            QCOMPARE(e.message(), QString("Couldn't upload the file. Please check your connection and try again."));
        }
        // Elapsed time is in milliseconds, so the upload must give up within ten seconds; the
        // measured value is printed if it does not.
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        const auto sent = m_backend->requests("POST", "/api/ai/upload/");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().parts.size(), 1);
        QCOMPARE(sent.first().parts.first().name, QString("file"));
    }
};
// Because the Q_OBJECT class is defined in a .cpp file, the moc include below must stay, or its
// meta-object code would be missing at link time.
NORVANE_TEST(TstAssistantStream)

#include "tst_assistant_stream.moc"
