/*
 * Drives WhatsAppInboxService against a FakeBackend and checks both directions: the requests that
 * go out, and the values, error texts or exceptions that come back. A test registers answers under
 * kBase, awaits the call, then compares its result or the requests the backend recorded. Table
 * tests pick the call by an op name. The conversion tests run several calls in a fixed order,
 * because what one attempt leaves behind decides what the next one sends. The fixture member is
 * shared by the tests and restarted around each of them.
 */
#include "whatsapp_service_fixture.h"

#include "json_text.h"
#include "support/norvane_test.h"

#include "core/utils/media_auth.h"
#include "features/whatsapp/services/whatsapp_inbox_service.h"

#include <QJsonArray>
#include <QTimeZone>
#include <QSignalSpy>
#include <QTest>

using norvane::test::await;

namespace {

// Runs one operation by name with fixed arguments; the answer is not looked at.
void runInboxCall(const QString &op)
{
    // The plus sign and the blanks make this number a test of encoding: they must be escaped in a
    // query string but go unchanged into a JSON body.
    const QString phone = QStringLiteral("+91 98765 43210");
    try {
        // An op that matches no branch sends nothing and raises nothing, so a new row in
        // requests_data() needs its own branch here before there is a request to check.
        if (op == "inbox")
            await(WhatsAppInboxService::fetchInboxFull());
        else if (op == "thread")
            await(WhatsAppInboxService::fetchThreadFull(phone));
        else if (op == "thread after")
            await(WhatsAppInboxService::fetchThreadFull(phone, 812));
        else if (op == "send")
            await(WhatsAppInboxService::sendReplyResult(phone, "Hi & bye"));
        else if (op == "schedule")
            await(WhatsAppInboxService::scheduleText(
                phone, "Later",
                QDateTime(QDate(2026, 3, 18), QTime(10, 0, 0, 5), QTimeZone(19800))));
        else if (op == "cancel")
            await(WhatsAppInboxService::cancelScheduled(44));
        else if (op == "opt out")
            await(WhatsAppInboxService::setOptOut(phone, true));
        else if (op == "opt in")
            await(WhatsAppInboxService::setOptOut(phone, false));
        else if (op == "stop bot")
            await(WhatsAppInboxService::stopBot(phone));
        else if (op == "convert")
            await(WhatsAppInboxService::convertToLead(phone, "Asha", 3, 17));
        else if (op == "assignable")
            await(WhatsAppInboxService::fetchAssignable());
        else if (op == "team")
            await(WhatsAppInboxService::fetchUsersUnderTl(3));
        else if (op == "suggest")
            await(WhatsAppInboxService::suggestReplies(phone));
        else if (op == "summary")
            await(WhatsAppInboxService::summary(phone));
        else if (op == "features")
            await(WhatsAppInboxService::myFeatureKeys());
    } catch (const AppError &) {
        // only the request matters here
    }
}
} // namespace

// The inbox client on the wire: what each call sends, which answers count as success, the
// texts of its failures, the feature check, and conversions that must not run twice.
class TstWhatsAppInboxService : public QObject
{
    Q_OBJECT
    WhatsAppServiceFixture f;

private slots:
    // QtTest runs init() and cleanup() around each data row, not just each function. Tests that
    // count recorded requests rely on this, since several of them post to the same path.
    void init() { f.start(); }
    void cleanup() { f.stop(); }

    // Each row is one call of runInboxCall() and the request it must cause. The path is relative
    // to kBase, and an empty body means that nothing is sent along, also for a POST such as
    // cancel.
    void requests_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        // Kept in its escaped form: a decoded comparison could not tell %2B from a bare plus,
        // which many servers read as a blank.
        QTest::addColumn<QString>("query"); // as sent
        QTest::addColumn<QByteArray>("body");
        // Shared by the three calls whose body is just the phone number: stop bot, suggest and
        // summary.
        const QByteArray phone = jsonText("{'phone':'+91 98765 43210'}");
        QTest::newRow("inbox") << "inbox" << QByteArray("GET") << "inbox/"
                               << "" << QByteArray();
        QTest::newRow("thread") << "thread" << QByteArray("GET") << "thread/"
                                << "phone=%2B91%2098765%2043210" << QByteArray();
        // The optional second argument of fetchThreadFull() becomes after_id; without it, as in
        // the row above, the parameter is left out and not sent empty.
        QTest::newRow("thread after") << "thread after" << QByteArray("GET") << "thread/"
                                      << "phone=%2B91%2098765%2043210&after_id=812" << QByteArray();
        // The ampersand must reach the server as typed. Keys in the expected bodies stand in
        // alphabetical order, which is how QJsonObject writes them.
        QTest::newRow("send") << "send" << QByteArray("POST") << "send/"
                              << ""
                              << QByteArray(
                                     jsonText("{'message':'Hi & bye','phone':'+91 98765 43210'}"));
        // The time is given at an offset of 19800 seconds, which is 5 h 30 min, and must go out in
        // UTC: 10:00:00.005 becomes 04:30:00.005Z. The 5 ms show that milliseconds are kept and
        // padded to three digits.
        QTest::newRow("schedule") << "schedule" << QByteArray("POST") << "scheduled/"
                                  << ""
                                  << QByteArray(jsonText(
                                         "{'kind':'TEXT','phone':'+91 98765 43210',"
                                         "'send_at':'2026-03-18T04:30:00.005Z','text':'Later'}"));
        // The id of the scheduled message travels in the path, so there is no body.
        QTest::newRow("cancel") << "cancel" << QByteArray("POST") << "scheduled/44/cancel/"
                                << "" << QByteArray();
        QTest::newRow("opt out") << "opt out" << QByteArray("POST") << "opt-out/"
                                 << ""
                                 << QByteArray(
                                        jsonText("{'action':'out','phone':'+91 98765 43210'}"));
        // Opting in and opting out share one address; only the action value tells them apart.
        QTest::newRow("opt in") << "opt in" << QByteArray("POST") << "opt-out/"
                                << ""
                                << QByteArray(
                                       jsonText("{'action':'in','phone':'+91 98765 43210'}"));
        QTest::newRow("stop bot") << "stop bot" << QByteArray("POST") << "bot/stop/"
                                  << "" << phone;
        // The last two arguments of convertToLead() are easy to swap, as both are numbers: 3 is
        // the team lead (assigned_tl) and 17 the assignee (assigned_to).
        QTest::newRow("convert") << "convert" << QByteArray("POST") << "convert-to-lead/"
                                 << ""
                                 << QByteArray(
                                        jsonText("{'assigned_tl':3,'assigned_to':17,'name':'Asha',"
                                                 "'phone':'+91 98765 43210'}"));
        QTest::newRow("assignable") << "assignable" << QByteArray("GET") << "assignable-users/"
                                    << "" << QByteArray();
        // Same address as the assignable row; the team_of parameter alone narrows the list to one
        // team lead.
        QTest::newRow("team") << "team" << QByteArray("GET") << "assignable-users/"
                              << "team_of=3" << QByteArray();
        QTest::newRow("suggest") << "suggest" << QByteArray("POST") << "ai/suggest-reply/"
                                 << "" << phone;
        QTest::newRow("summary") << "summary" << QByteArray("POST") << "ai/summary/"
                                 << "" << phone;
        QTest::newRow("features") << "features" << QByteArray("GET") << "features/mine/"
                                  << "" << QByteArray();
    }
    // Sends the row's call to a backend that answers everything alike, then checks what was
    // recorded.
    void requests()
    {
        QFETCH(QString, op);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QString, query);
        QFETCH(QByteArray, body);
        // The wildcard accepts any method and any path below kBase, so a wrong request is still
        // answered and shows up in the comparison instead of as a transport error. The empty
        // object is no valid answer for some calls, which is why runInboxCall() swallows AppError.
        f.backend->onPrefix("*", kBase, FakeBackend::json(200, QJsonObject()));
        runInboxCall(op);
        f.checkOnlyRequest(method, path, query, body);
    }

    // Any 2xx counts as success, also where the server usually answers 201 or 200.
    void anyTwoHundredSucceeds_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("200") << 200;
        QTest::newRow("201") << 201;
        QTest::newRow("202") << 202;
    }
    void anyTwoHundredSucceeds()
    {
        QFETCH(int, status);
        // One answer serves all six calls below: convertToLead() reads lead_id and
        // sendReplyResult() reads success.
        const QJsonObject answer{{"lead_id", 91}, {"success", true}};
        f.backend->onPrefix("*", kBase, FakeBackend::json(status, answer));
        QCOMPARE(await(WhatsAppInboxService::convertToLead("919876543210", "Asha", 3, 17)), 91);
        // scheduleText() and setOptOut() return an optional error text, so success is the empty
        // optional, not an empty string.
        QCOMPARE(await(WhatsAppInboxService::scheduleText("919876543210", "Hi",
                                                          QDateTime::currentDateTimeUtc())),
                 std::nullopt);
        QCOMPARE(await(WhatsAppInboxService::setOptOut("919876543210", true)), std::nullopt);
        // These two report success as a plain bool, while sendReplyResult() has it in the ok
        // member of its result.
        QVERIFY(await(WhatsAppInboxService::stopBot("919876543210")));
        QVERIFY(await(WhatsAppInboxService::cancelScheduled(4)));
        QVERIFY(await(WhatsAppInboxService::sendReplyResult("919876543210", "Hi")).ok);
    }

    // Each row is a failing answer and the exact text the user gets for it. The server's own words
    // win when they can be read; otherwise a fixed text for that call is used.
    void failureTexts_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        // The inbox does not pass on the server's detail: 'x' is dropped in favour of the fixed
        // text.
        QTest::newRow("inbox") << "inbox" << 500 << QByteArray(jsonText("{'detail':'x'}"))
                               << "Failed to load inbox";
        QTest::newRow("thread") << "thread" << 404 << QByteArray() << "Failed to load chat";
        QTest::newRow("assignable")
            << "assignable" << 403 << QByteArray() << "Failed to load users";
        QTest::newRow("team") << "team" << 500 << QByteArray() << "Failed to load team users";
        QTest::newRow("convert detail")
            << "convert" << 400 << QByteArray(jsonText("{'detail':'Already a lead'}"))
            << "Already a lead";
        // The body is not JSON, so there is no detail to take and the fixed text stands in.
        QTest::newRow("convert plain")
            << "convert" << 500 << QByteArray("<html>") << "Convert failed";
        // With both fields present, error is preferred to detail. The next row has only detail,
        // which is then used.
        QTest::newRow("ai error") << "suggest" << 503
                                  << QByteArray(jsonText("{'error':'AI is busy','detail':'d'}"))
                                  << "AI is busy";
        QTest::newRow("ai detail")
            << "summary" << 403 << QByteArray(jsonText("{'detail':'No AI for you'}"))
            << "No AI for you";
        QTest::newRow("ai plain") << "summary" << 500 << QByteArray("oops") << "AI failed";
        QTest::newRow("schedule error")
            << "schedule" << 400 << QByteArray(jsonText("{'error':'Window closed'}"))
            << "Window closed";
        // Readable JSON without an error field gives the bare text, whereas a body that cannot be
        // parsed, as in the next row, adds the status: 502 becomes "Could not schedule (502)".
        QTest::newRow("schedule no error")
            << "schedule" << 400 << QByteArray(jsonText("{'x':1}")) << "Could not schedule";
        QTest::newRow("schedule unreadable")
            << "schedule" << 502 << QByteArray("bad gateway") << "Could not schedule (502)";
        QTest::newRow("opt-out unreadable")
            << "opt out" << 500 << QByteArray() << "Could not change it (500)";
        // A 200 alone does not make a sent message: success is false here, and the reason comes
        // from error_text.
        QTest::newRow("send error_text")
            << "send" << 200 << QByteArray(jsonText("{'success':false,'error_text':'Blocked'}"))
            << "Blocked";
        // A missing success field counts as failure. The error then stays empty, so callers have
        // to look at ok and cannot tell failure from the text.
        QTest::newRow("send no success")
            << "send" << 200 << QByteArray(jsonText("{'error_text':''}")) << "";
        QTest::newRow("send not json") << "send" << 500 << QByteArray("down") << "";
    }
    void failureTexts()
    {
        QFETCH(QString, op);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        // The body is served as application/json even where it is "<html>" or "down", so these
        // rows test the parsing of the content and not the content type.
        f.backend->onPrefix("*", kBase, FakeBackend::bytes(status, body, "application/json"));
        const QString phone = QStringLiteral("919876543210");
        QString shown;
        // Failures come back in three ways, and each branch turns its own into text: an optional
        // string, a result struct, or an exception that failureOf() catches. The marker "(none)"
        // equals no expected text, so an unexpected success makes the row fail.
        if (op == "schedule")
            shown =
                await(WhatsAppInboxService::scheduleText(phone, "x", QDateTime::currentDateTime()))
                    .value_or("(none)");
        else if (op == "opt out")
            shown = await(WhatsAppInboxService::setOptOut(phone, true)).value_or("(none)");
        else if (op == "send") {
            const WaSendResult r = await(WhatsAppInboxService::sendReplyResult(phone, "x"));
            // Checked apart from the text, because two of the send rows expect an empty error,
            // which a successful send might have as well.
            QVERIFY(!r.ok);
            shown = r.error;
        } else if (op == "inbox")
            shown = f.failureOf(WhatsAppInboxService::fetchInboxFull());
        else if (op == "thread")
            shown = f.failureOf(WhatsAppInboxService::fetchThreadFull(phone));
        else if (op == "assignable")
            shown = f.failureOf(WhatsAppInboxService::fetchAssignable());
        else if (op == "team")
            shown = f.failureOf(WhatsAppInboxService::fetchUsersUnderTl(3));
        else if (op == "convert")
            shown = f.failureOf(WhatsAppInboxService::convertToLead(phone, "A", 1, 2));
        else if (op == "suggest")
            shown = f.failureOf(WhatsAppInboxService::suggestReplies(phone));
        else
            shown = f.failureOf(WhatsAppInboxService::summary(phone));
        // The last else above takes any op not named before it, so a row with a new op would
        // silently test summary() until it gets a branch.
        QCOMPARE(shown, text);
    }

    // A refusal with status 400 comes back as false from both calls; an exception would escape
    // here and fail the test.
    void cancelAndStopReportRefusal()
    {
        f.backend->onPrefix("*", kBase, FakeBackend::json(400, QJsonObject{{"detail", "no"}}));
        QVERIFY(!await(WhatsAppInboxService::cancelScheduled(4)));
        QVERIFY(!await(WhatsAppInboxService::stopBot("1")));
    }

    // Checks how answers are read: usable entries are kept, unusable ones are skipped and counted,
    // and an answer of the wrong overall shape is a failure.
    void answersRead()
    {
        f.backend->on(
            "GET", kBase + "assignable-users/",
            FakeBackend::json(
                200, QJsonObject{{"tls", QJsonArray{QJsonObject{
                                             {"id", 3}, {"name", "Meera"}, {"role", "TL"}}}}}));
        const WaAssignable people = await(WhatsAppInboxService::fetchAssignable());
        QCOMPARE(people.tls.first().name, QStringLiteral("Meera"));
        // The answer has no users list at all, which reads as an empty list and not as an error.
        QVERIFY(people.users.isEmpty());

        // Of the five entries two survive: "Sure" as it is and the number 2 turned into text. The
        // blank string, the object and the null make up the three that are skipped.
        f.backend->on("POST", kBase + "ai/suggest-reply/",
                      FakeBackend::json(200, QJsonObject{{"replies",
                                                          QJsonArray{"Sure", 2, " ", QJsonObject{},
                                                                     QJsonValue::Null}}}));
        const WaReplySuggestions s = await(WhatsAppInboxService::suggestReplies("1"));
        // The answer names no engine, so the field is empty and the suggestions are still usable.
        QCOMPARE(s.engine, QString());
        QCOMPARE(s.replies, (QStringList{"Sure", "2"}));
        QCOMPARE(s.skipped, 3);
        // Entries that cannot be read are counted.
        f.backend->on("GET", kBase + "assignable-users/",
                      FakeBackend::json(200, QJsonObject{{"tls", QJsonArray{QJsonObject{{"id", 3}},
                                                                            QJsonObject{}, 4}},
                                                         {"users", QJsonArray{"x"}}}));
        // An id is enough for a person: {"id": 3} is kept without name or role, while {} and the
        // number 4 are skipped. Each list has its own count, so the bad "x" among the users does
        // not show up in tlsSkipped.
        const WaAssignable counted = await(WhatsAppInboxService::fetchAssignable());
        QCOMPARE(counted.tls.size(), 1);
        QCOMPARE(counted.tlsSkipped, 2);
        QCOMPARE(counted.usersSkipped, 1);

        // A success answer of the wrong shape is no success.
        f.backend->on("GET", kBase + "inbox/", FakeBackend::json(200, QJsonArray{}));
        // An array where an object is expected must raise an error; read leniently, it would look
        // like an empty inbox.
        QVERIFY(f.failureOf(WhatsAppInboxService::fetchInboxFull()) != "(no failure)");
        // The lead id is text here, not a number. It is not converted, even though "91" could be,
        // so the call fails in spite of status 201.
        f.backend->on("POST", kBase + "convert-to-lead/",
                      FakeBackend::json(201, QJsonObject{{"lead_id", "91"}}));
        QVERIFY(f.failureOf(WhatsAppInboxService::convertToLead("5", "A", 1, 2)) != "(no failure)");
    }

    // Enabled, not enabled and failed are three answers: a refused or broken check is never
    // read as "not enabled for your role".
    void featureCheckTriState_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // Holds int(WaFeatureState); the test casts the state it reads in the same way before
        // comparing.
        QTest::addColumn<int>("chatPanel"); // WaFeatureState
        QTest::newRow("held") << 200
                              << QByteArray(jsonText(
                                     "{'features':[{'key':'lms_lead_chat_panel'},{'key':'x'}]}"))
                              << int(WaFeatureState::enabled);
        QTest::newRow("not held") << 200 << QByteArray(jsonText("{'features':[{'key':'x'}]}"))
                                  << int(WaFeatureState::notEnabled);
        // A valid object without a features list means that no feature is held, which differs from
        // a body that cannot be read.
        QTest::newRow("no list") << 200 << QByteArray(jsonText("{}"))
                                 << int(WaFeatureState::notEnabled);
        QTest::newRow("server error")
            << 500 << QByteArray(jsonText("{'detail':'boom'}")) << int(WaFeatureState::failed);
        QTest::newRow("forbidden")
            << 403 << QByteArray(jsonText("{'detail':'no'}")) << int(WaFeatureState::failed);
        QTest::newRow("not json") << 200 << QByteArray("<html>") << int(WaFeatureState::failed);
        // One key of the wrong type spoils the whole check: the entry is not skipped, because a
        // skipped key could hide a feature that is enabled.
        QTest::newRow("key not text") << 200 << QByteArray(jsonText("{'features':[{'key':5}]}"))
                                      << int(WaFeatureState::failed);
    }
    void featureCheckTriState()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, chatPanel);
        f.backend->on("GET", kBase + "features/mine/",
                      FakeBackend::bytes(status, body, "application/json"));
        const WaFeatureKeys keys = await(WhatsAppInboxService::myFeatureKeys());
        QCOMPARE(int(keys.state("lms_lead_chat_panel")), chatPanel);
        // The members of WaFeatureKeys must agree with each other: failed is set exactly when
        // state() says failed, the error text is filled exactly then, and no keys are handed out
        // with a failure.
        QCOMPARE(keys.failed, chatPanel == int(WaFeatureState::failed));
        QCOMPARE(keys.error.isEmpty(), !keys.failed);
        if (keys.failed)
            QVERIFY(keys.keys.isEmpty());
    }

    void featureCheckWithoutServerFails()
    {
        // cleanup() stops the fixture again after this test, so stop() has to bear a second call.
        f.stop(); // nothing listens any more
        const WaFeatureKeys keys = await(WhatsAppInboxService::myFeatureKeys());
        // A refused connection must give the failed state as a value; an exception out of
        // myFeatureKeys() would fail the test.
        QCOMPARE(keys.state("lms_lead_chat_panel"), WaFeatureState::failed);
    }

    // A second conversion of the same chat while one is running shares its outcome.
    void oneConversionPerChatAtATime()
    {
        const QString path = kBase + "convert-to-lead/";
        f.backend->on("POST", path, FakeBackend::json(201, QJsonObject{{"lead_id", 70}}));
        // Holding the answer keeps the first conversion running while the second one starts;
        // without it the first could be over and the two would not overlap.
        f.backend->hold("POST", path);
        // A QCoro task starts running when it is called, not when it is awaited, so both
        // conversions are under way before the first await.
        QCoro::Task<qint64> first = WhatsAppInboxService::convertToLead("911", "Asha", 3, 17);
        QCoro::Task<qint64> again = WhatsAppInboxService::convertToLead("911", "Asha", 3, 17);
        QVERIFY(f.backend->waitForHeld("POST", path, 1));
        f.backend->release("POST", path);
        QCOMPARE(await(std::move(first)), 70);
        QCOMPARE(await(std::move(again)), 70);
        // Counted only after both tasks have ended, so a second POST sent late by the other task
        // would be seen too.
        QCOMPARE(f.backend->requests("POST", path).size(), 1);
    }

    // After an answer that leaves the outcome unknown, a retry looks at the chat first and
    // gives the lead it finds instead of making a second one.
    void retryAfterUnknownOutcomeMakesNoSecondLead()
    {
        const QString convert = kBase + "convert-to-lead/";
        const QString thread = kBase + "thread/";
        // The status says created but the body holds no lead id: a lead may exist, and the client
        // cannot know which.
        f.backend->on("POST", convert, FakeBackend::bytes(201, "created", "text/plain"));
        QVERIFY(f.failureOf(WhatsAppInboxService::convertToLead("922", "Ravi", 3, 17)) !=
                "(no failure)");
        f.backend->on("GET", thread,
                      FakeBackend::json(200, QJsonObject{{"lead", QJsonObject{{"id", 88}}}}));
        // The lead 88 comes from the thread answer. The POST count stays at 1, so the retry sent
        // no conversion of its own.
        QCOMPARE(await(WhatsAppInboxService::convertToLead("922", "Ravi", 3, 17)), 88);
        QCOMPARE(f.backend->requests("POST", convert).size(), 1);
        QCOMPARE(f.backend->requests("GET", thread).first().query.queryItemValue("phone"),
                 QStringLiteral("922"));

        // Not a lead after all: the retry converts; the check is not repeated after that.
        f.backend->on("POST", convert, FakeBackend::bytes(200, "??", "text/plain"));
        QVERIFY(f.failureOf(WhatsAppInboxService::convertToLead("933", "Ravi", 3, 17)) !=
                "(no failure)");
        // The thread now answers with a null lead, so the check finds nothing and the retry may
        // convert. Registering an answer again for the same method and path replaces the earlier
        // one.
        f.backend->on("GET", thread, FakeBackend::json(200, QJsonObject{{"lead", QJsonValue()}}));
        f.backend->on("POST", convert, FakeBackend::json(201, QJsonObject{{"lead_id", 95}}));
        QCOMPARE(await(WhatsAppInboxService::convertToLead("933", "Ravi", 3, 17)), 95);
        // The successful retry has settled the outcome, so this third call goes straight to the
        // POST with no look at the thread.
        QCOMPARE(await(WhatsAppInboxService::convertToLead("933", "Ravi", 3, 17)), 95);
        // The counts run over the whole test. Thread checks: one for 922 and one for 933.
        // Conversions: one for 922 and three for 933, namely the unreadable one, the retry and the
        // repeat, which makes 4.
        QCOMPARE(f.backend->requests("GET", thread).size(), 2);
        QCOMPARE(f.backend->requests("POST", convert).size(), 4);

        // A refusal is a known outcome: no check before the next attempt.
        f.backend->on("POST", convert, FakeBackend::json(400, QJsonObject{{"detail", "No"}}));
        QCOMPARE(f.failureOf(WhatsAppInboxService::convertToLead("944", "A", 1, 2)),
                 QStringLiteral("No"));
        QCOMPARE(f.failureOf(WhatsAppInboxService::convertToLead("944", "A", 1, 2)),
                 QStringLiteral("No"));
        // Still 2 after both attempts for 944, so a 400 did not send the second attempt to the
        // thread first.
        QCOMPARE(f.backend->requests("GET", thread).size(), 2);
    }

    // No answer at all (here: nothing listens) leaves the outcome unknown too: the retry
    // looks at the chat before it sends anything.
    void retryAfterNoAnswerLooksFirst()
    {
        const QString convert = kBase + "convert-to-lead/";
        // The base address is global, so it is saved here and put back before the retry, which has
        // to reach the running backend.
        const QString live = f.backend->baseUrl();
        {
            // A second backend is started just to obtain an address that was valid a moment ago;
            // it ends with the inner block, before the conversion is sent.
            FakeBackend gone;
            ApiConfig::setBaseUrl(gone.baseUrl());
        } // stopped: its port refuses connections
        try {
            await(WhatsAppInboxService::convertToLead("955", "Asha", 3, 17));
            QFAIL("the conversion should fail");
        } catch (const AppError &e) {
            // The kind shows that no answer arrived at all, as opposed to a server that answered
            // with an error.
            QCOMPARE(e.kind(), ErrorKind::Transport);
        }
        ApiConfig::setBaseUrl(live);
        f.backend->on("GET", kBase + "thread/",
                      FakeBackend::json(200, QJsonObject{{"lead", QJsonObject{{"id", 60}}}}));
        QCOMPARE(await(WhatsAppInboxService::convertToLead("955", "Asha", 3, 17)), 60);
        // This backend saw no conversion: the first attempt went to the stopped one, and the retry
        // found lead 60 in the thread.
        QCOMPARE(f.backend->requests("POST", convert).size(), 0);
    }

    // Media addresses of a thread: the bearer token goes only to the backend's exact origin.
    void mediaBearerOnlyToBackendOrigin_data()
    {
        // QtTest builds the rows before init() starts the backend, so its address is not known yet
        // and is filled in by the test itself.
        QTest::addColumn<QString>("address"); // "{base}" is the backend's origin
        QTest::addColumn<bool>("bearer");
        QTest::newRow("backend path") << "/media/wa/1.jpg" << true;
        QTest::newRow("backend address") << "{base}/media/wa/1.jpg" << true;
        QTest::newRow("customer host") << "https://cdn.example.com/1.jpg" << false;
        // Begins with a slash like a backend path, yet it names a host of its own.
        QTest::newRow("protocol-relative") << "//cdn.example.com/1.jpg" << false;
        // The text begins with the backend's full address, so a simple starts-with comparison
        // would hand the token to another host.
        QTest::newRow("backend host as prefix") << "{base}.example.com/1.jpg" << false;
        // What stands before the @ is user info; the host of this address is example.com.
        QTest::newRow("backend as user info") << "http://127.0.0.1@example.com/1.jpg" << false;
        // Same scheme and host, but an origin includes the port.
        QTest::newRow("other port") << "http://127.0.0.1:1/1.jpg" << false;
    }
    void mediaBearerOnlyToBackendOrigin()
    {
        QFETCH(QString, address);
        QFETCH(bool, bearer);
        address.replace("{base}", f.backend->baseUrl());
        const QJsonObject answer{
            {"messages",
             QJsonArray{QJsonObject{{"id", 1}, {"media_type", "image"}, {"media_url", address}}}}};
        f.backend->on("GET", kBase + "thread/", FakeBackend::json(200, answer));
        // The address takes the real way through the thread answer into the message, so the
        // decision is tested on what fetchThreadFull() delivers and not on the raw string.
        const WaThread t = await(WhatsAppInboxService::fetchThreadFull("1"));
        const net::Headers headers = media_auth::mediaAuthHeaders(*t.messages.first().mediaUrl);
        QCOMPARE(headers.contains("Authorization"), bearer);
        if (bearer)
            QCOMPARE(headers.value("Authorization"), "Bearer " + f.token);
    }
};

NORVANE_TEST(TstWhatsAppInboxService)
#include "tst_whatsapp_inbox_service.moc"
