/*
 * Checks how the bot flow records are read from and written to JSON, and how BotFlowService sends
 * them and reports refusals. The record tests work on JSON alone. The service tests register an
 * answer with the fake backend, await one call, and then compare its result or the recorded
 * request. The two halves meet in save(), which writes a flow with the record's own rules and
 * reads the reply back into a new one.
 */
#include "bots_fixture.h"
#include "support/norvane_test.h"

#include "core/app_error.h"
#include "features/wa_bots/models/bot_flow.h"
#include "features/wa_bots/services/bot_flow_service.h"

#include <QTest>

using norvane::test::await;

// Reading and writing the flow records.
class TstBotRecords : public QObject
{
    Q_OBJECT

private slots:
    // Each row holds a piece of JSON with its own leading comma, to be set into an otherwise valid
    // object.
    void flagsDefaultOnAndLiveOnlyForTrue_data()
    {
        QTest::addColumn<QString>("active");
        QTest::newRow("missing") << "";
        QTest::newRow("null") << ",'is_active':null";
        QTest::newRow("text true") << ",'is_active':'true'";
    }
    void flagsDefaultOnAndLiveOnlyForTrue()
    {
        QFETCH(QString, active);
        // The "null" row, for example, gives {'name':'x','is_active':null}; the "missing" row
        // gives just {'name':'x'}.
        const QByteArray body = "{'name':'x'" + active.toUtf8() + "}";
        const BotFlow f = BotFlow::fromJson(jobj(body.constData()));
        // A flag that is absent counts as on.
        QVERIFY(f.useAi && f.askLanguage && f.sendLogo && f.shareOwner && f.aiAnswers);
        // is_active works the other way round: only a JSON true makes a flow live, so neither null
        // nor the text 'true' does.
        QVERIFY(!f.isActive);
        QVERIFY(BotFlow::fromJson(jobj("{'is_active':true}")).isActive);
        QVERIFY(!BotFlow::fromJson(jobj("{'use_ai':false}")).useAi);
    }

    void idsStrictForFlowsLenientForProducts()
    {
        // An id given as text is refused outright for the flow and its owner, instead of being
        // read as no id. An absent id would turn a later save into a POST.
        QVERIFY_THROWS_EXCEPTION(AppError, BotFlow::fromJson(jobj("{'id':'7'}")));
        QVERIFY_THROWS_EXCEPTION(AppError, BotFlow::fromJson(jobj("{'id':1,'assign_to':'7'}")));
        // Inside a product the same mistake is tolerated: the text id reads as no owner, while its
        // neighbour assign_tl and the flow around it are still read.
        const BotFlow f = BotFlow::fromJson(
            jobj("{'id':7,'products':[{'product':'PMS','assign_to':'7','assign_tl':3}],"
                 "'stats':'many','step_count':'4'}"));
        QCOMPARE(f.id, std::optional<qint64>(7));
        QCOMPARE(f.products.size(), 1);
        QVERIFY(!f.products.first().assignTo);
        QCOMPARE(f.products.first().assignTl, std::optional<qint64>(3));
        // A count given as text is not converted; '4' reads as 0. Stats that are not an object
        // likewise leave the counters at 0.
        QCOMPARE(f.stepCount, 0);
        QCOMPARE(f.started, 0);
        const BotFlow s = BotFlow::fromJson(jobj("{'stats':{'started':9,'qualified':2}}"));
        QCOMPARE(s.started, 9);
        QCOMPARE(s.qualified, 2);
    }

    void stepsSkipNonObjects()
    {
        // The bare 1 is dropped and the object behind it becomes the first step.
        const BotFlow f = BotFlow::fromJson(jobj("{'steps':[1,{'key':'a'}]}"));
        QCOMPARE(f.steps.size(), 1);
        const BotStep &s = f.steps.first();
        QCOMPARE(s.key, QStringLiteral("a"));
        // The step gave only a key. Type and button text have defaults, while the other texts stay
        // empty.
        QCOMPARE(s.type, QStringLiteral("TEXT"));
        QCOMPARE(s.buttonText, QStringLiteral("Choose"));
        QVERIFY(s.message.isEmpty() && s.saveAs.isEmpty() && s.next.isEmpty() &&
                s.options.isEmpty());
        // Skipping covers entries of the list only. If steps itself is not a list, reading throws,
        // so the flow does not pass for an empty one.
        QVERIFY_THROWS_EXCEPTION(AppError, BotFlow::fromJson(jobj("{'steps':{'key':'a'}}")));
    }

    void optionScores_data()
    {
        QTest::addColumn<QString>("score");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("int") << "5" << 5LL;
        // Whole numbers in text are accepted for scores, unlike the ids of a flow.
        QTest::newRow("text") << "'12'" << 12LL;
        // A fraction gives 0; it is neither cut to 2 nor rounded to 3.
        QTest::newRow("fraction") << "2.5" << 0LL;
        QTest::newRow("word") << "'x'" << 0LL;
        QTest::newRow("null") << "null" << 0LL;
    }
    void optionScores()
    {
        QFETCH(QString, score);
        QFETCH(qint64, expected);
        // The score is spliced in as raw JSON, so a row for a text value has to bring its own
        // quotes.
        const QByteArray body = "{'id':'o1','score':" + score.toUtf8() + "}";
        QCOMPARE(BotOption::fromJson(jobj(body.constData())).score, expected);
    }

    void stepJsonCarriesOnlyItsTypesKeys()
    {
        // This END step is filled with values that belong to other types, such as saveAs and
        // options. The type alone decides what is written, so leftovers from a changed type do not
        // reach the server.
        BotStep end;
        end.key = QStringLiteral("end_2");
        end.type = QStringLiteral("END");
        end.saveAs = QStringLiteral("name");
        end.outcome = QStringLiteral("QUALIFIED");
        end.options = {BotOption()};
        // An English message of spaces counts as none, and its key is left out.
        end.messageEn = QStringLiteral("   ");
        QJsonObject o = end.toJson();
        QVERIFY(!o.contains("save_as") && !o.contains("options") && !o.contains("message_en"));
        QCOMPARE(o.value("outcome").toString(), QStringLiteral("QUALIFIED"));
        // The same values under another type: save_as now appears, while outcome and options are
        // left out.
        BotStep typed = end;
        typed.type = QStringLiteral("TEXT");
        typed.next = QStringLiteral(" ask ");
        o = typed.toJson();
        QCOMPARE(o.value("next").toString(), QStringLiteral(" ask ")); // keys never trimmed
        QVERIFY(!o.contains("options") && !o.contains("outcome") && o.contains("save_as"));
        BotStep list;
        list.type = QStringLiteral("LIST");
        list.buttonText = QStringLiteral(" Pick ");
        o = list.toJson();
        // Text shown to people is trimmed, in contrast to the step key above.
        QCOMPARE(o.value("button_text").toString(), QStringLiteral("Pick"));
        QCOMPARE(o.value("options").toArray().size(), 0);
        BotOption opt;
        opt.id = QStringLiteral(" o1 ");
        opt.label = QStringLiteral(" Yes ");
        opt.labelEn = QStringLiteral("  ");
        const QJsonObject oo = opt.toJson();
        // The id keeps its spaces because it is an identifier, while the label beside it loses
        // them.
        QCOMPARE(oo.value("id").toString(), QStringLiteral(" o1 "));
        QCOMPARE(oo.value("label").toString(), QStringLiteral("Yes"));
        QVERIFY(!oo.contains("label_en"));
    }

    void newFlowJson()
    {
        const QJsonObject o = BotFlow().toJson();
        // The exact number of keys is part of the check, so adding or removing one in toJson() has
        // to be matched here.
        QCOMPARE(o.size(), 16);
        QCOMPARE(o.value("is_active"), QJsonValue(false));
        for (const char *k : {"use_ai", "ask_language", "send_logo", "share_owner", "ai_answers"})
            QCOMPARE(o.value(k), QJsonValue(true));
        // isNull() is false for a missing key, so this demands that both owners are sent as
        // explicit nulls.
        QVERIFY(o.value("assign_to").isNull() && o.value("assign_tl").isNull());
        // Neither the id nor the step count is part of the body that is sent.
        QVERIFY(!o.contains("id") && !o.contains("step_count"));
    }

    void messageInLanguage()
    {
        BotStep s;
        s.message = QStringLiteral("Namaste");
        s.messageEn = QStringLiteral("  ");
        // A blank English text falls back to the main message, so the customer is not sent an
        // empty line.
        QCOMPARE(s.messageIn("en"), QStringLiteral("Namaste"));
        s.messageEn = QStringLiteral("Hello");
        QCOMPARE(s.messageIn("en"), QStringLiteral("Hello"));
        QCOMPARE(s.messageIn("hi"), QStringLiteral("Namaste"));
        // An error built without messages still has something to say.
        QCOMPARE(BotFlowError({}).toString(), QStringLiteral("Could not save the flow"));
    }

    void metaDefaults()
    {
        // defaults() and an empty object differ: the first offers seven save_as choices, the
        // second none. The limits are filled in for an empty object too.
        const BotMeta none = BotMeta::defaults();
        QCOMPARE(none.saveAsOptions.size(), 7);
        QVERIFY(!none.featureEnabled);
        const BotMeta empty = BotMeta::fromJson(QJsonObject());
        QVERIFY(empty.saveAsOptions.isEmpty());
        QCOMPARE(empty.maxButtons, 3);
        QCOMPARE(empty.maxListRows, 10);
        QCOMPARE(empty.maxProducts, 40);
        QCOMPARE(empty.defaultThankYou.value("en"),
                 QStringLiteral("Thank you for choosing Brevanta Capital! \U0001F64F"));
    }
};
NORVANE_TEST(TstBotRecords)

// The bot flow client against the fake backend: what it sends and how refusals read.
class TstBotFlowService : public QObject
{
    Q_OBJECT
    std::unique_ptr<FakeBackend> m_backend;

    // Runs a task to its end and returns the text the user would read for its failure. The task is
    // moved along because a coroutine task has a single owner. A task that succeeds gives "(no
    // failure)", which matches none of the texts expected by aiDraftFailures().
    QString failureOf(QCoro::Task<> task)
    {
        try {
            await(std::move(task));
        } catch (const std::exception &e) {
            return botFailureText(e);
        }
        return QStringLiteral("(no failure)");
    }

private slots:
    void init() { m_backend = norvane::test::signedInBackend(); }
    void cleanup() { m_backend.reset(); }

    void listReadsFlowsAndMeta()
    {
        // The bare 3 in the list is skipped. There is no meta key at all, so the built-in defaults
        // with their seven choices are used.
        m_backend->on("GET", kFlows,
                      FakeBackend::json(200, jobj("{'flows':[{'id':1,'name':'A'},3]}")));
        const BotFlowList noMeta = await(BotFlowService::list());
        QCOMPARE(noMeta.flows.size(), 1);
        QCOMPARE(noMeta.meta.saveAsOptions.size(), 7);
        // The new answer replaces the earlier one for the same route. Here meta is present but
        // empty, and is taken at its word instead of being replaced by the defaults.
        m_backend->on("GET", kFlows, FakeBackend::json(200, jobj("{'flows':[],'meta':{}}")));
        QVERIFY(await(BotFlowService::list()).meta.saveAsOptions.isEmpty());
        const RecordedRequest r = m_backend->requests("GET", kFlows).first();
        // The token comes from the signed-in session that init() sets up; the call itself passes
        // none.
        QVERIFY(r.header("Authorization").startsWith("Bearer "));
    }

    void savePostsThenPuts()
    {
        m_backend->on("POST", kFlows, FakeBackend::json(201, jobj("{'id':9,'name':'N'}")));
        m_backend->on("PUT", kFlows + "9/", FakeBackend::json(200, jobj("{'id':9,'name':'N2'}")));
        BotFlow f;
        f.name = QStringLiteral(" N ");
        // A flow without an id is posted as new, with its name trimmed from " N " to "N".
        const BotFlow saved = await(BotFlowService::save(f));
        QCOMPARE(saved.id, std::optional<qint64>(9));
        QCOMPARE(m_backend->requests("POST", kFlows).first().json().toObject().value("name"),
                 QJsonValue("N"));
        // The returned record is saved, not f: only it carries the id 9 that turns the save into a
        // PUT on that path. Saving f again would post once more.
        await(BotFlowService::save(saved));
        QCOMPARE(m_backend->requests("PUT", kFlows + "9/").size(), 1);
        m_backend->on("PATCH", kFlows + "9/", FakeBackend::json(200, QJsonObject{}));
        await(BotFlowService::setActive(9, true));
        // The whole body is compared: switching a flow on sends that one field and cannot
        // overwrite others with old values.
        QCOMPARE(m_backend->requests("PATCH", kFlows + "9/").first().json().toObject(),
                 jobj("{'is_active':true}"));
        // A 204 has no body, and remove() has to accept that as success.
        m_backend->on("DELETE", kFlows + "9/", FakeBackend::empty(204));
        await(BotFlowService::remove(9));
        QCOMPARE(m_backend->requests("DELETE", kFlows + "9/").size(), 1);
    }

    void refusals_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("messages");
        // A page that is not JSON cannot supply a message, so a fixed sentence is used for 403. In
        // the next row the server's own detail takes its place.
        QTest::newRow("403 page") << 403 << QByteArray("<html>no</html>")
                                  << QStringList{"Only admins can manage the bot."};
        QTest::newRow("403 detail")
            << 403 << QByteArray("{\"detail\":\"Root only\"}") << QStringList{"Root only"};
        QTest::newRow("two errors")
            << 400 << QByteArray("{\"errors\":[\"a\",\"b\"]}") << QStringList{"a", "b"};
        // An empty error list falls back to the general sentence, so the user is not shown a blank
        // refusal.
        QTest::newRow("empty errors")
            << 400 << QByteArray("{\"errors\":[]}") << QStringList{"Could not save the flow"};
    }
    void refusals()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, messages);
        // Every body goes out as text/html, the JSON ones too, so the messages must be found from
        // the content and not from the declared type.
        m_backend->on("POST", kFlows, FakeBackend::bytes(status, body, "text/html"));
        try {
            await(BotFlowService::save(BotFlow()));
            QFAIL("no failure");
        } catch (const BotFlowError &e) {
            QCOMPARE(e.messages(), messages);
        }
    }

    void aiDraftFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        // With an unreadable page the status is added to the general sentence, as there is nothing
        // else to go by. The empty JSON object below yields the sentence without it.
        QTest::newRow("500 page") << 500 << QByteArray("<html>oops</html>")
                                  << "AI could not draft the flow (500)";
        QTest::newRow("400 detail")
            << 400 << QByteArray("{\"detail\":\"Too short\"}") << "Too short";
        QTest::newRow("400 empty") << 400 << QByteArray("{}") << "AI could not draft the flow";
        // The text may stand under "error" as well as under "detail".
        QTest::newRow("403 error") << 403 << QByteArray("{\"error\":\"No AI\"}") << "No AI";
    }
    void aiDraftFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        m_backend->on("POST", "/api/whatsapp/bot/ai-flow/", FakeBackend::bytes(status, body));
        // failureOf() takes a task without a result, so a small coroutine awaits the draft and
        // drops it; an exception still passes through.
        QCOMPARE(failureOf([]() -> QCoro::Task<> {
                     co_await BotFlowService::aiFlow(QStringLiteral("qualify leads please"), true);
                 }()),
                 text);
    }

    void aiDraftReads()
    {
        m_backend->on("POST", "/api/whatsapp/bot/ai-flow/",
                      FakeBackend::json(200, jobj("{'engine':'ai','name':'Q','steps':[{'key':'a'}],"
                                                  "'warnings':['w']}")));
        const BotAiDraft d = await(BotFlowService::aiFlow(QStringLiteral("describe it"), false));
        QCOMPARE(d.engine, QStringLiteral("ai"));
        QCOMPARE(d.steps.size(), 1);
        QCOMPARE(d.warnings, QStringList{"w"});
        // Comparing the whole object shows that a false ask_language is sent, not left out.
        QCOMPARE(
            m_backend->requests("POST", "/api/whatsapp/bot/ai-flow/").first().json().toObject(),
            jobj("{'description':'describe it','ask_language':false}"));
    }
};
NORVANE_TEST(TstBotFlowService)

#include "tst_bot_records.moc"
