/*
 * Runs calls of the automation client against a fake backend and checks the request sent, the
 * result read from a good answer and the text made from a bad one. The table in requests_data
 * pairs an operation name with the request it must cause; requests hands that name to runToolCall,
 * which makes the call. The other tests call the service directly, with answers chosen to be
 * refusals, bare successes or wrong shapes. The last one proves that a record id below one stops a
 * call before it reaches the backend. Qt Test runs init and cleanup around each data row, so the
 * fixture is started anew for every row.
 */
#include "whatsapp_service_fixture.h"

#include "json_text.h"
#include "support/norvane_test.h"

#include "features/whatsapp/services/wa_automation_service.h"
#include "features/whatsapp/services/whatsapp_inbox_service.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

using norvane::test::await;

namespace {

// Turns an operation name from the table into a service call and waits for it to end. The names
// must match the op column of requests_data; a name without a branch here makes no call at all, so
// its row has no request to compare.
void runToolCall(const QString &op)
{
    try {
        // Arguments are chosen so that the sent body shows a rule: "chat clear wins" passes
        // assignee 7 together with the true flag, and "link" passes a plus and an ampersand that
        // must be escaped.
        if (op == "add note")
            await(WaAutomationService::addNote("919876543210", "Call at 5"));
        else if (op == "delete note")
            await(WaAutomationService::deleteNote(12));
        else if (op == "chat phone only")
            await(WaAutomationService::setChat("9198", WaChatChange{}));
        else if (op == "chat clear wins")
            await(WaAutomationService::setChat(
                "9198", WaChatChange{QList<qint64>{2, 5}, 7, true, QStringLiteral("RESOLVED")}));
        else if (op == "chat assign")
            await(WaAutomationService::setChat("9198", WaChatChange{std::nullopt, 7, false, {}}));
        else if (op == "link")
            await(WaAutomationService::chatLink("Hi + hello & more"));
        else if (op == "automation")
            await(WaAutomationService::automation());
        else if (op == "settings")
            await(WaAutomationService::saveSettings(QJsonObject{{"away_text", "Soon"}}));
        else if (op == "new rule") {
            AutoReplyRule r;
            // The blanks around the name must be gone from the body, which the table expects to
            // hold "Price".
            r.name = QStringLiteral(" Price ");
            await(WaAutomationService::saveRule(r));
        } else if (op == "old rule") {
            AutoReplyRule r;
            // A rule with an id is changed by PATCH at rules/6/; the rule above, without one, is
            // created by POST at rules/.
            r.id = 6;
            await(WaAutomationService::saveRule(r));
        } else if (op == "delete rule")
            await(WaAutomationService::deleteRule(6));
        else if (op == "rule active")
            await(WaAutomationService::setRuleActive(6, false));
        else if (op == "test reply")
            await(WaAutomationService::testReply("price?", true));
        else if (op == "new label")
            await(WaAutomationService::saveLabel("#ff0000", "VIP"));
        else if (op == "old label")
            await(WaAutomationService::saveLabel("#ff0000", "VIP", 4));
        else if (op == "delete label")
            await(WaAutomationService::deleteLabel(4));
        else if (op == "bot test")
            await(WaAutomationService::botTestChat(QJsonObject{{"name", "F"}}, QJsonValue(), "hi"));
        else if (op == "ads")
            await(WaAutomationService::adSources(30));
        else if (op == "name ad")
            await(WaAutomationService::nameMetaAd("1202/../x", "Ad", "Set", "Camp"));
        else if (op == "refresh ads")
            await(WaAutomationService::refreshMetaAds());
        else if (op == "new code")
            await(WaAutomationService::createAdCode("META", "IPO", "Hi", "IPO1"));
        else if (op == "update code")
            await(WaAutomationService::updateAdCode(8, QJsonObject{{"campaign", "X"}}));
        else if (op == "delete code")
            await(WaAutomationService::deleteAdCode(8));
        else if (op == "insights")
            await(WaAutomationService::insights(7));
    } catch (const AppError &) {
        // only the request matters here
    }
}
} // namespace

// The automation client on the wire, its success statuses and the messages of its failures.
class TstWaAutomationService : public QObject
{
    Q_OBJECT
    WhatsAppServiceFixture f;

private slots:
    void init() { f.start(); }
    void cleanup() { f.stop(); }

    // Rows hold the op for runToolCall and the one request it must cause. Bodies are compared as
    // text, so keys stand in alphabetical order, which is the order QJsonObject writes them in.
    void requests_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");  // decoded, after /api/whatsapp/
        QTest::addColumn<QString>("query"); // as sent
        QTest::addColumn<QByteArray>("body");
        // Expected for calls that carry no body. It differs from the "{}" of "refresh ads", which
        // does send an object.
        const QByteArray none;
        QTest::newRow("add note") << "add note" << QByteArray("POST") << "notes/"
                                  << ""
                                  << QByteArray(
                                         jsonText("{'phone':'919876543210','text':'Call at 5'}"));
        QTest::newRow("delete note") << "delete note" << QByteArray("DELETE") << "notes/12/"
                                     << "" << none;
        // A change with nothing set sends the phone alone: a field left unset is left out, not
        // sent as null.
        QTest::newRow("chat phone only") << "chat phone only" << QByteArray("PATCH") << "chat/"
                                         << "" << QByteArray(jsonText("{'phone':'9198'}"));
        // The flag that clears the assignee beats the id given beside it: 7 is passed, null is
        // sent. Labels and status travel in the same request.
        QTest::newRow("chat clear wins")
            << "chat clear wins" << QByteArray("PATCH") << "chat/"
            << ""
            << QByteArray(jsonText(
                   "{'assigned_to':null,'labels':[2,5],'phone':'9198','status':'RESOLVED'}"));
        // Labels without a value and an empty status are both left out, so assigning does not
        // touch them.
        QTest::newRow("chat assign")
            << "chat assign" << QByteArray("PATCH") << "chat/"
            << "" << QByteArray(jsonText("{'assigned_to':7,'phone':'9198'}"));
        // The plus has to go out as %2B, since a bare plus in a query may be read as a blank; a
        // bare ampersand would end the text after "hello".
        QTest::newRow("link") << "link" << QByteArray("GET") << "chat-link/"
                              << "text=Hi%20%2B%20hello%20%26%20more" << none;
        QTest::newRow("automation") << "automation" << QByteArray("GET") << "auto-replies/"
                                    << "" << none;
        QTest::newRow("settings") << "settings" << QByteArray("PUT") << "auto-replies/"
                                  << "" << QByteArray(jsonText("{'away_text':'Soon'}"));
        // Shows the defaults of a rule in which only the name was set: cooldown 60, priority 100,
        // active, CONTAINS. Unset references go out as null and unset texts as empty strings, so
        // the body has all the keys.
        QTest::newRow("new rule") << "new rule" << QByteArray("POST") << "auto-replies/rules/"
                                  << ""
                                  << QByteArray(jsonText(
                                         "{'add_label':null,'assign_to':null,"
                                         "'cooldown_minutes':60,'is_active':true,"
                                         "'keywords':'','match_type':'CONTAINS','name':'Price',"
                                         "'notify_team':false,'priority':100,'reply_text':'',"
                                         "'reply_text_en':'','start_flow':null}"));
        // A change sends the whole rule as well, not just what differs. The name was never set
        // here, so it goes out empty.
        QTest::newRow("old rule") << "old rule" << QByteArray("PATCH") << "auto-replies/rules/6/"
                                  << ""
                                  << QByteArray(jsonText(
                                         "{'add_label':null,'assign_to':null,"
                                         "'cooldown_minutes':60,'is_active':true,"
                                         "'keywords':'','match_type':'CONTAINS','name':'',"
                                         "'notify_team':false,'priority':100,'reply_text':'',"
                                         "'reply_text_en':'','start_flow':null}"));
        QTest::newRow("delete rule")
            << "delete rule" << QByteArray("DELETE") << "auto-replies/rules/6/"
            << "" << none;
        // Unlike saving a rule, switching it sends this one key, so the other fields of rule 6 are
        // not overwritten with defaults.
        QTest::newRow("rule active")
            << "rule active" << QByteArray("PATCH") << "auto-replies/rules/6/"
            << "" << QByteArray(jsonText("{'is_active':false}"));
        QTest::newRow("test reply") << "test reply" << QByteArray("POST") << "auto-replies/test/"
                                    << "" << QByteArray(jsonText("{'ai':true,'text':'price?'}"));
        QTest::newRow("new label")
            << "new label" << QByteArray("POST") << "labels/"
            << "" << QByteArray(jsonText("{'color':'#ff0000','name':'VIP'}"));
        // Has the same body as the new label; the id passed as third argument moves it into the
        // path and turns POST into PATCH.
        QTest::newRow("old label")
            << "old label" << QByteArray("PATCH") << "labels/4/"
            << "" << QByteArray(jsonText("{'color':'#ff0000','name':'VIP'}"));
        QTest::newRow("delete label") << "delete label" << QByteArray("DELETE") << "labels/4/"
                                      << "" << none;
        // A null QJsonValue as state is sent as null, and the reply fields that the call did not
        // give go out as empty strings.
        QTest::newRow("bot test") << "bot test" << QByteArray("POST") << "bot/test-chat/"
                                  << ""
                                  << QByteArray(
                                         jsonText("{'flow':{'name':'F'},'reply_id':'',"
                                                  "'reply_title':'','state':null,'text':'hi'}"));
        QTest::newRow("ads") << "ads" << QByteArray("GET") << "ads/"
                             << "days=30" << none;
        // The id holds slashes and dots that must survive as they are. Were the dots resolved,
        // "1202/../x" would shrink to "x", the request would name another ad and the path would
        // not match.
        QTest::newRow("name ad, id kept in its segment")
            << "name ad" << QByteArray("PATCH") << "ads/meta/1202/../x/"
            << ""
            << QByteArray(jsonText("{'ad_name':'Ad','adset_name':'Set','campaign_name':'Camp'}"));
        // The call has nothing to say but still sends an empty JSON object as its body.
        QTest::newRow("refresh ads") << "refresh ads" << QByteArray("POST") << "ads/meta/refresh/"
                                     << "" << QByteArray("{}");
        QTest::newRow("new code")
            << "new code" << QByteArray("POST") << "ads/codes/"
            << ""
            << QByteArray(
                   jsonText("{'campaign':'IPO','channel':'META','code':'IPO1','message':'Hi'}"));
        QTest::newRow("update code") << "update code" << QByteArray("PATCH") << "ads/codes/8/"
                                     << "" << QByteArray(jsonText("{'campaign':'X'}"));
        QTest::newRow("delete code") << "delete code" << QByteArray("DELETE") << "ads/codes/8/"
                                     << "" << none;
        QTest::newRow("insights") << "insights" << QByteArray("GET") << "insights/"
                                  << "days=7" << none;
    }
    void requests()
    {
        QFETCH(QString, op);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QString, query);
        QFETCH(QByteArray, body);
        // Answers whatever method and path the op picks. The id and name suit several result
        // types; a call that wants another shape fails, which runToolCall ignores because the
        // request has been recorded by then.
        f.backend->onPrefix("*", kBase,
                            FakeBackend::json(200, QJsonObject{{"id", 1}, {"name", "x"}}));
        runToolCall(op);
        f.checkOnlyRequest(method, path, query, body);
    }

    // The rows follow the order in which the text of a failure is chosen: the errors list if it
    // has entries, then detail, then a sentence about the action with the status in it.
    void failureMessages_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("messages");
        // A text entry is taken as it is and an object becomes compact JSON, so two entries give
        // two messages. The detail "d" is not added.
        QTest::newRow("errors list")
            << 400 << QByteArray(jsonText("{'errors':['Name taken',{'f':1}],'detail':'d'}"))
            << QStringList{"Name taken", jsonText("{'f':1}")};
        // An empty list counts as no errors, so detail is used and the user does not get a failure
        // without text.
        QTest::newRow("empty errors, detail")
            << 400 << QByteArray(jsonText("{'errors':[],'detail':'Bad colour'}"))
            << QStringList{"Bad colour"};
        // A detail that is not text is turned into text: 5 becomes "5".
        QTest::newRow("detail number")
            << 409 << QByteArray(jsonText("{'detail':5}")) << QStringList{"5"};
        QTest::newRow("html") << 404 << QByteArray("<html>Not found</html>")
                              << QStringList{"Could not delete the label (404)"};
        // This body is valid JSON but not an object, so there are no keys to look up and the
        // fallback sentence is used.
        QTest::newRow("list body")
            << 500 << QByteArray("[1]") << QStringList{"Could not delete the label (500)"};
        // Null counts as absent; it must not be shown as the word "null" or as an empty message.
        QTest::newRow("null detail") << 401 << QByteArray(jsonText("{'detail':null}"))
                                     << QStringList{"Could not delete the label (401)"};
    }
    void failureMessages()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, messages);
        // The answers are labelled text/html even where the body is JSON, so the rows with errors
        // or detail pass only if the body is parsed whatever its content type says.
        f.backend->on("DELETE", kBase + "labels/4/", FakeBackend::bytes(status, body, "text/html"));
        try {
            await(WaAutomationService::deleteLabel(4));
            // Reached if no exception came; without it a call that wrongly succeeded would pass
            // the test.
            QFAIL("the call should fail");
        } catch (const WaToolError &e) {
            QCOMPARE(e.messages(), messages);
            // With several messages both one-line forms give the first: for the "errors list" row
            // that is "Name taken".
            QCOMPARE(e.toString(), messages.first());
            QCOMPARE(e.message(), messages.first());
            QCOMPARE(e.status(), status);
        }
    }

    void saveRuleFailureNamesStatus()
    {
        // A default rule has no id, hence the POST route. The empty body offers neither errors nor
        // detail, so the sentence with the status is what remains.
        f.backend->on("POST", kBase + "auto-replies/rules/",
                      FakeBackend::bytes(500, "", "text/plain"));
        QCOMPARE(f.failureOf(WaAutomationService::saveRule(AutoReplyRule())),
                 QStringLiteral("Could not save the rule (500)"));
    }

    // Any 2xx is success for every sender; the delete sender does not read the body.
    void successStatuses_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("200") << 200;
        QTest::newRow("201") << 201;
        QTest::newRow("202") << 202;
    }
    void successStatuses()
    {
        QFETCH(int, status);
        // One object serves the three kinds of call that follow: name for the label, status for
        // the chat, and a body that the delete may ignore.
        f.backend->onPrefix(
            "*", kBase,
            FakeBackend::json(status,
                              QJsonObject{{"id", 3}, {"name", "VIP"}, {"status", "PENDING"}}));
        QCOMPARE(await(WaAutomationService::saveLabel("#00ff00", "VIP")).name,
                 QStringLiteral("VIP"));
        QCOMPARE(await(WaAutomationService::setChat("1", WaChatChange{})).status,
                 QStringLiteral("PENDING"));
        await(WaAutomationService::deleteNote(3));
        // A 204 has no body, so deleting a label and switching a rule must both succeed without
        // reading one.
        f.backend->on("DELETE", kBase + "labels/3/", FakeBackend::empty(204));
        await(WaAutomationService::deleteLabel(3));
        f.backend->on("PATCH", kBase + "auto-replies/rules/3/", FakeBackend::empty(204));
        await(WaAutomationService::setRuleActive(3, true));
    }

    // A success status is not enough: an answer that cannot be read as the expected type must end
    // as a failure, not as an empty or default result. failureOf gives "(no failure)" when the
    // call went through.
    void wrongSuccessShapesFail()
    {
        // Insights come as an object, so a list is refused.
        f.backend->on("GET", kBase + "insights/", FakeBackend::json(200, QJsonArray{1}));
        QVERIFY(f.failureOf(WaAutomationService::insights(7)) != "(no failure)");
        // The id of a new note must be a number; the text "n1" is not taken as 0.
        f.backend->on("POST", kBase + "notes/", FakeBackend::json(201, QJsonObject{{"id", "n1"}}));
        QVERIFY(f.failureOf(WaAutomationService::addNote("1", "x")) != "(no failure)");
        // The rules must be a list; an object in their place must not be shown as having no rules.
        f.backend->on("GET", kBase + "auto-replies/",
                      FakeBackend::json(200, QJsonObject{{"rules", QJsonObject()}}));
        QVERIFY(f.failureOf(WaAutomationService::automation()) != "(no failure)");
    }

    // Every call that puts a record id in its path fails for 0 and -1 without sending anything,
    // even where the server would have said yes; cancelScheduled answers false, never true.
    void recordIdsBelowOneFailUnsent_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<qint64>("id");
        // Nine names times two ids make eighteen rows, named like "save rule 0" and "save rule
        // -1". Each name needs its branch in the test below.
        const QStringList ops{"cancel scheduled", "delete note",    "save rule",
                              "delete rule",      "rule active",    "save label",
                              "delete label",     "update ad code", "delete ad code"};
        for (const QString &op : ops)
            for (const qint64 id : {qint64(0), qint64(-1)})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(op).arg(id))) << op << id;
    }
    void recordIdsBelowOneFailUnsent()
    {
        QFETCH(QString, op);
        QFETCH(qint64, id);
        // The backend agrees to everything, so a failure can come only from the client's own
        // check.
        f.backend->onPrefix("*", kBase, FakeBackend::json(200, QJsonObject{{"id", 1}}));
        bool failed = false;
        try {
            if (op == "cancel scheduled") {
                // This call reports by its bool and not by an exception, so false is what counts
                // as the failure here.
                failed = !await(WhatsAppInboxService::cancelScheduled(id));
            } else {
                if (op == "delete note")
                    await(WaAutomationService::deleteNote(id));
                else if (op == "save rule") {
                    AutoReplyRule rule;
                    // An id that is set but is 0 must fail. Taken for "no id", it would create a
                    // new rule instead of changing one; the label call below has the same choice
                    // between creating and changing.
                    rule.id = id;
                    await(WaAutomationService::saveRule(rule));
                } else if (op == "delete rule")
                    await(WaAutomationService::deleteRule(id));
                else if (op == "rule active")
                    await(WaAutomationService::setRuleActive(id, true));
                else if (op == "save label")
                    await(WaAutomationService::saveLabel("#ff0000", "VIP", id));
                else if (op == "delete label")
                    await(WaAutomationService::deleteLabel(id));
                else if (op == "update ad code")
                    await(WaAutomationService::updateAdCode(id, QJsonObject{{"code", "X"}}));
                else if (op == "delete ad code")
                    await(WaAutomationService::deleteAdCode(id));
                else
                    QFAIL("unknown call");
            }
        } catch (const AppError &e) {
            // The text is checked so that a failure of another kind, say an answer that could not
            // be read, does not pass for the refusal to send.
            failed = e.message().contains("nothing was sent");
        }
        QVERIFY(failed);
        // Also catches a call that sends its request first and complains afterwards.
        QCOMPARE(f.backend->requestCount(), 0);
    }
};

NORVANE_TEST(TstWaAutomationService)
#include "tst_wa_automation_service.moc"
