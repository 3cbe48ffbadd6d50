/*
 * Drives a development server over HTTP and checks the JSON it answers, from bot flows and
 * auto-replies to labels, agents and refusals. Qt Test runs init() before each test slot and
 * cleanup() after it, so m_server is replaced between slots and no slot builds on another's
 * writes. Requests go through call(), which acts as root.admin unless a user is given, and
 * object() turns the answer into JSON. Several slots write with one request and look for the
 * effect with another, which checks the server's records and not just the reply to the write.
 */
#include "harness/devserver_process.h"
#include "support/norvane_test.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

using namespace devserver_test;

// The development backend's bot flows and automation: counts come from the records, one flow
// is live, writes show in the lists, a test chat walks a flow, non-admins are refused, and the
// administrators' inbox is the one inbox with the bots area's labels.
class TstDevServerWaBots : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevServer> m_server;
    // Shared by the slots of the class while the server is replaced under it; every request
    // therefore has to be built from the current *m_server.
    QNetworkAccessManager m_nam;

    // Sends one request and blocks until its answer is in: QCoro::waitFor runs an event loop until
    // the coroutine ends, so the tests read as plain sequences of steps. It needs the server that
    // init() put in m_server.
    Answer call(const QByteArray &method, const QString &path, const QJsonObject &body = {},
                const QByteArray &user = "root.admin")
    {
        QNetworkRequest request = jsonRequestAs(*m_server, user, path);
        // GET and DELETE go out without a body, and a body passed with them is dropped. A POST
        // with the default argument still sends an empty JSON object, not zero bytes.
        const QByteArray bytes =
            method == "GET" || method == "DELETE" ? QByteArray() : QJsonDocument(body).toJson();
        return QCoro::waitFor(send(m_nam, request, method, bytes));
    }
    // A body that is not a JSON object gives an empty one here, and its missing fields then read
    // as 0, false or an empty string. Where such a default could pass for a real value, check the
    // status too.
    QJsonObject object(const Answer &a) { return QJsonDocument::fromJson(a.body).object(); }

private slots:
    void init()
    {
        startAfresh(m_server);
    }
    void cleanup() { m_server.reset(); }

    void flowsCountAndOneIsLive()
    {
        const QJsonObject list = object(call("GET", "/api/whatsapp/bot/flows/"));
        const QJsonArray flows = list.value("flows").toArray();
        QVERIFY(flows.size() >= 3);
        // Every flow is counted in one pass: the stored step_count must equal the length of its
        // own steps array, and no more chats may have qualified than started. The live flows are
        // summed and not searched for, so two live flows fail just as none does.
        int live = 0;
        for (const QJsonValue &f : flows) {
            const QJsonObject o = f.toObject();
            QCOMPARE(o.value("step_count").toInt(), o.value("steps").toArray().size());
            QVERIFY(o.value("stats").toObject().value("qualified").toInt() <=
                    o.value("stats").toObject().value("started").toInt());
            live += o.value("is_active").toBool() ? 1 : 0;
        }
        QCOMPARE(live, 1);
        QVERIFY(!list.value("meta").toObject().value("templates").toArray().isEmpty());
        // Switching another flow on turns the first off.
        QCOMPARE(call("PATCH", "/api/whatsapp/bot/flows/2/", {{"is_active", true}}).status, 200);
        // Reads the list afresh and compares both ways: flow 2 must be on and each other flow off.
        // With flows 1, 2 and 3 the expected values are false, true, false. The records must hold
        // a flow with id 2.
        for (const QJsonValue &f :
             object(call("GET", "/api/whatsapp/bot/flows/")).value("flows").toArray())
            QCOMPARE(f.toObject().value("is_active").toBool(),
                     f.toObject().value("id").toInt() == 2);
        // A saved flow is listed and opens.
        const Answer created =
            call("POST", "/api/whatsapp/bot/flows/",
                 {{"name", "Story flow"}, {"steps", QJsonArray{QJsonObject{{"key", "a"}}}}});
        QCOMPARE(created.status, 201);
        // The id comes from the reply, so the test does not depend on how many flows the records
        // already hold.
        const int id = object(created).value("id").toInt();
        QCOMPARE(object(call("GET", QStringLiteral("/api/whatsapp/bot/flows/%1/").arg(id)))
                     .value("name"),
                 QJsonValue("Story flow"));
        QCOMPARE(call("DELETE", QStringLiteral("/api/whatsapp/bot/flows/%1/").arg(id)).status, 200);
    }

    // The chat's progress travels with the requests: each turn sends the whole flow and the state
    // that the turn before returned. Sending an old state again would replay that step and not
    // move on to the next.
    void testChatWalksTheFlow()
    {
        const QJsonObject flow = object(call("GET", "/api/whatsapp/bot/flows/2/"));
        // A default QJsonValue is null, so the first turn sends "state": null to mean a chat that
        // has not begun. Its reply must be ACTIVE and carry a state object for the next turn.
        const QJsonObject first =
            object(call("POST", "/api/whatsapp/bot/test-chat/",
                        {{"flow", flow}, {"state", QJsonValue()}, {"text", "hi"}}));
        QCOMPARE(first.value("status").toString(), QStringLiteral("ACTIVE"));
        QVERIFY(first.value("state").isObject());
        QJsonObject state = first.value("state").toObject();
        QJsonObject turn = object(call("POST", "/api/whatsapp/bot/test-chat/",
                                       {{"flow", flow}, {"state", state}, {"text", "Asha"}}));
        state = turn.value("state").toObject();
        // Flow 2 has to end after two answers: "hi" opens it, "Asha" is kept under name, and
        // "evening" completes it. Another question added to that flow would need another turn
        // here.
        turn = object(call("POST", "/api/whatsapp/bot/test-chat/",
                           {{"flow", flow}, {"state", state}, {"text", "evening"}}));
        QCOMPARE(turn.value("status").toString(), QStringLiteral("COMPLETED"));
        // A completed chat has no state key at all; a null state would still count as contained
        // and fail.
        QVERIFY(!turn.contains("state"));
        QCOMPARE(turn.value("answers").toObject().value("name").toString(), QStringLiteral("Asha"));
    }

    void automationWritesShow()
    {
        QJsonObject record = object(call("GET", "/api/whatsapp/auto-replies/"));
        // Kept as the base for the later count, so the test holds for any number of starting rules
        // above zero.
        const int rules = record.value("rules").toArray().size();
        QVERIFY(rules > 0 && !record.value("labels").toArray().isEmpty());
        QCOMPARE(record.value("flows").toArray().size(),
                 object(call("GET", "/api/whatsapp/bot/flows/")).value("flows").toArray().size());
        // Only pause_minutes is sent. That away_text is still filled afterwards shows that a PUT
        // here changes the given settings and leaves the others as they were.
        const QJsonObject saved =
            object(call("PUT", "/api/whatsapp/auto-replies/", {{"pause_minutes", 90}}));
        QCOMPARE(saved.value("settings").toObject().value("pause_minutes").toInt(), 90);
        QVERIFY(!saved.value("settings").toObject().value("away_text").toString().isEmpty());
        QCOMPARE(call("POST", "/api/whatsapp/auto-replies/rules/",
                      {{"name", "New"}, {"keywords", "zzz"}})
                     .status,
                 201);
        record = object(call("GET", "/api/whatsapp/auto-replies/"));
        QCOMPARE(record.value("rules").toArray().size(), rules + 1);
        // The keyword "zzz" is found inside the longer text "say zzz", and the answer names the
        // rule that matched. The keyword is an unlikely word so that no earlier rule takes the
        // text first.
        const QJsonObject tested =
            object(call("POST", "/api/whatsapp/auto-replies/test/", {{"text", "say zzz"}}));
        QCOMPARE(tested.value("rule").toObject().value("name").toString(), QStringLiteral("New"));
    }

    void adminsReachTheToolsFromTheInbox()
    {
        const QJsonObject inbox = object(call("GET", "/api/whatsapp/inbox/"));
        QVERIFY(inbox.value("can_manage_bot").toBool() && inbox.value("can_automate").toBool());
        // Compares the number of labels only; oneInboxWithTheBotsLabels() follows single labels by
        // id and name.
        QCOMPARE(
            inbox.value("labels").toArray().size(),
            object(call("GET", "/api/whatsapp/auto-replies/")).value("labels").toArray().size());
        const QJsonObject officers = object(call("GET", "/api/whatsapp/inbox/", {}, "lms.officer"));
        QVERIFY(!officers.value("can_manage_bot").toBool());
    }

    // One inbox: the administrator reads the same chats as everyone, and the labels the bots
    // area keeps are the chats' labels (a rename shows on the chat, a new one can be put on).
    void oneInboxWithTheBotsLabels()
    {
        // Collects the phones in the order the server lists them, so comparing two users checks
        // the order of the chats as well as which chats they see.
        const auto chats = [&](const QByteArray &user) {
            QStringList phones;
            for (const QJsonValue &v : object(call("GET", "/api/whatsapp/inbox/", {}, user)).value("conversations").toArray())
                phones << v.toObject().value("phone").toString();
            return phones;
        };
        QVERIFY(!chats("root.admin").isEmpty());
        QCOMPARE(chats("root.admin"), chats("lms.officer"));

        // Fetches the inbox again on each call, so a label read after a write is the server's
        // present one. An unknown phone gives an empty array, and first() needs at least one
        // entry: the chat used below must exist and start with a label.
        const auto labelsOf = [&](const QString &phone) {
            for (const QJsonValue &v : object(call("GET", "/api/whatsapp/inbox/")).value("conversations").toArray())
                if (v.toObject().value("phone").toString() == phone)
                    return v.toObject().value("labels").toArray();
            return QJsonArray();
        };
        const QString phone = QStringLiteral("919876543210");
        const QJsonObject first = labelsOf(phone).first().toObject();
        QCOMPARE(call("PATCH", QStringLiteral("/api/whatsapp/labels/%1/").arg(first.value("id").toInt()), {{"name", "Very hot"}}).status, 200);
        QCOMPARE(labelsOf(phone).first().toObject().value("name").toString(), QStringLiteral("Very hot"));

        const Answer made = call("POST", "/api/whatsapp/labels/", {{"name", "KYC"}, {"color", "#123456"}});
        QCOMPARE(made.status, 201);
        // The new label is followed by its id through three places: the reply that made it, the
        // labels offered to lms.officer, and the labels set on the chat.
        const qint64 kyc = object(made).value("id").toInteger();
        bool offered = false;
        for (const QJsonValue &l : object(call("GET", "/api/whatsapp/inbox/", {}, "lms.officer")).value("labels").toArray())
            offered = offered || l.toObject().value("id").toInteger() == kyc;
        QVERIFY(offered);
        const Answer set = call("PATCH", "/api/whatsapp/chat/", {{"phone", phone}, {"labels", QJsonArray{kyc}}}, "lms.officer");
        QCOMPARE(set.status, 200);
        QCOMPARE(object(set).value("labels").toArray().first().toObject().value("name").toString(), QStringLiteral("KYC"));
        // The chat had at least one label before, and now has just the new one: the labels sent
        // with the PATCH replace the old set and are not added to it.
        QCOMPARE(labelsOf(phone).size(), 1);
        QCOMPARE(labelsOf(phone).first().toObject().value("name").toString(), QStringLiteral("KYC"));
    }

    // The bots' agents are the people table's: a flow's owner and leader, a rule's agent, the
    // automation's agent list and the assignable users carry the table's ids and names.
    void agentsAreThePeopleTable()
    {
        // The table is keyed by username, while flows and rules refer to people by id, so it is
        // indexed a second time by id. The expected names come from the fixtures and not from the
        // server under test.
        const QHash<QString, QJsonObject> table = peopleTable(QStringLiteral(NORVANE_DEVSERVER_FIXTURES));
        QHash<qint64, QJsonObject> byId;
        for (const QJsonObject &p : table)
            byId.insert(p.value("id").toInteger(), p);
        // An id that is not in the table gives an empty name. That is why the flow's two names are
        // first checked to be filled: otherwise an unknown id and a missing name would compare
        // equal.
        const auto nameOf = [&](const QJsonValue &id) { return byId.value(id.toInteger()).value("full_name").toString(); };

        const QJsonObject flow = object(call("GET", "/api/whatsapp/bot/flows/1/"));
        QVERIFY(!nameOf(flow.value("assign_to")).isEmpty() && !nameOf(flow.value("assign_tl")).isEmpty());
        QCOMPARE(flow.value("assign_to_name").toString(), nameOf(flow.value("assign_to")));
        QCOMPARE(flow.value("assign_tl_name").toString(), nameOf(flow.value("assign_tl")));

        const QJsonObject record = object(call("GET", "/api/whatsapp/auto-replies/"));
        // Rules without an agent are skipped, so the count makes sure that at least one rule was
        // really compared.
        int named = 0;
        for (const QJsonValue &v : record.value("rules").toArray())
            if (v.toObject().value("assign_to").toInteger() > 0) {
                QCOMPARE(v.toObject().value("assign_to_name").toString(), nameOf(v.toObject().value("assign_to")));
                ++named;
            }
        QVERIFY(named > 0);
        const QJsonArray agents = record.value("agents").toArray();
        QVERIFY(!agents.isEmpty());
        for (const QJsonValue &v : agents)
            QCOMPARE(v.toObject().value("name").toString(), nameOf(v.toObject().value("id")));

        const QJsonObject assignable = object(call("GET", "/api/whatsapp/assignable-users/"));
        QVERIFY(!assignable.value("tls").toArray().isEmpty());
        for (const char *key : {"tls", "users"})
            for (const QJsonValue &v : assignable.value(key).toArray()) {
                const QString username = v.toObject().value("username").toString();
                QVERIFY2(table.contains(username), qPrintable(username));
                QCOMPARE(v.toObject().value("id").toInteger(), table.value(username).value("id").toInteger());
                QCOMPARE(v.toObject().value("name").toString(), table.value(username).value("full_name").toString());
            }
        // The filter takes the leader's id, but a person's lms_team_leader holds a username, so
        // the id is turned into a username before the comparison.
        const QString leader = byId.value(flow.value("assign_tl").toInteger()).value("username").toString();
        const QJsonArray team = object(call("GET", QString("/api/whatsapp/assignable-users/?team_of=%1")
                                                       .arg(flow.value("assign_tl").toInteger()))).value("users").toArray();
        QVERIFY(!team.isEmpty());
        for (const QJsonValue &v : team)
            QCOMPARE(table.value(v.toObject().value("username").toString()).value("lms_team_leader").toString(), leader);
    }

    void nonAdminsAreRefused()
    {
        // Both areas must refuse with the same status and the same wording, so a change of the
        // text in one of them fails here.
        for (const char *path : {"/api/whatsapp/bot/flows/", "/api/whatsapp/auto-replies/"}) {
            const Answer a = call("GET", QString::fromLatin1(path), {}, "lms.officer");
            QCOMPARE(a.status, 403);
            QCOMPARE(object(a).value("detail").toString(),
                     QStringLiteral("Only admins can manage the bot."));
        }
    }
};
// Q_OBJECT stands in a .cpp file, so the moc output must be included below, after the class is
// complete.
NORVANE_TEST(TstDevServerWaBots)

#include "tst_devserver_wa_bots.moc"
