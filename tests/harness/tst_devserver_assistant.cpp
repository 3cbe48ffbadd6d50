#include "harness/devserver_process.h"
#include "support/norvane_test.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace devserver_test;

namespace {

QJsonObject json(const Answer &a)
{
    return QJsonDocument::fromJson(a.body).object();
}

} // namespace

// The development backend's assistant and support desk: a streamed answer kept as a
// conversation, prepared changes that run once with only their own keys, and tickets whose
// counts, unread marks and states follow the writes.
class TstDevServerAssistant : public QObject
{
    Q_OBJECT

    DevServer m_server;
    QNetworkAccessManager m_nam;

private slots:
    void initTestCase()
    {
        QVERIFY2(m_server.start(QStringLiteral(NORVANE_DEVSERVER_FIXTURES)), m_server.err.constData());
    }

    void streamKeepsTheConversationAndPreparesAChange()
    {
        const Answer a = call(m_nam, m_server, "crm.admin", "POST", "/api/ai/assistant/stream/",
                              {{"message", "Apply leave for tomorrow"}, {"history", QJsonArray{}}});
        QCOMPARE(a.status, 200);
        QStringList types;
        QString text;
        QJsonObject done;
        for (const QByteArray &raw : a.body.split('\n')) {
            const QJsonObject e = QJsonDocument::fromJson(raw).object();
            if (e.isEmpty())
                continue;
            types.append(e.value("type").toString());
            if (e.value("type") == "delta")
                text += e.value("text").toString();
            if (e.value("type") == "done")
                done = e;
        }
        QVERIFY(types.contains("tool") && types.contains("step") && types.last() == "done");
        QCOMPARE(text, done.value("reply").toString());
        const int conv = done.value("conversation_id").toInt();
        QVERIFY(conv > 0);
        const QJsonArray pending = done.value("pending_actions").toArray();
        QCOMPARE(pending.size(), 1);
        const int action = pending.first().toObject().value("id").toInt();
        // The prepared leave is for tomorrow as a date, never the data file's day marker.
        const QString date = pending.first().toObject().value("body").toObject().value("date").toString();
        QVERIFY2(QDate::fromString(date, Qt::ISODate).isValid(), qPrintable(date));

        // The conversation is listed and holds the turn.
        const QJsonObject opened = json(call(m_nam, m_server, "crm.admin", "GET", QString("/api/ai/conversations/%1/").arg(conv)));
        QCOMPARE(opened.value("messages").toArray().size(), 2);
        bool listed = false;
        for (const QJsonValue &v : json(call(m_nam, m_server, "crm.admin", "GET", "/api/ai/conversations/")).value("conversations").toArray())
            listed = listed || v.toObject().value("id").toInt() == conv;
        QVERIFY(listed);
        QCOMPARE(call(m_nam, m_server, "hrms.user", "GET", QString("/api/ai/conversations/%1/").arg(conv)).status, 404);

        // Only the action's own keys may be edited; it runs once.
        const QString confirm = QString("/api/ai/actions/%1/confirm/").arg(action);
        QCOMPARE(call(m_nam, m_server, "crm.admin", "POST", confirm, {{"body", QJsonObject{{"approver", "me"}}}}).status, 400);
        const Answer ok = call(m_nam, m_server, "crm.admin", "POST", confirm, {{"body", QJsonObject{{"days", 2}}}});
        QCOMPARE(ok.status, 200);
        QCOMPARE(json(ok).value("action").toObject().value("status").toString(), QString("DONE"));
        QCOMPARE(json(ok).value("action").toObject().value("body").toObject().value("days").toInt(), 2);
        // The confirmed leave is a pending request of crm.admin's, waiting in the approver's queue.
        bool queued = false;
        for (const QJsonValue &v : QJsonDocument::fromJson(call(m_nam, m_server, "hrms.user", "GET", "/api/hrms/leave-requests/approval-queue/").body).array()) {
            const QJsonObject r = v.toObject();
            queued = queued || (r.value("requester").toString() == QStringLiteral("crm.admin") &&
                                r.value("full_name").toString() == QStringLiteral("Asha Rao") &&
                                r.value("reason").toString() == QStringLiteral("Personal work") &&
                                r.value("from_date").toString() == date && r.value("days").toDouble() == 2);
        }
        QVERIFY(queued);
        const Answer again = call(m_nam, m_server, "crm.admin", "POST", confirm, {});
        QCOMPARE(again.status, 409);
        QCOMPARE(json(again).value("action").toObject().value("status").toString(), QString("DONE"));
        bool logged = false;
        for (const QJsonValue &v : json(call(m_nam, m_server, "crm.admin", "GET", "/api/ai/actions/")).value("actions").toArray())
            logged = logged || (v.toObject().value("id").toInt() == action && v.toObject().value("status") == "DONE");
        QVERIFY(logged);

        QCOMPARE(call(m_nam, m_server, "crm.admin", "DELETE", QString("/api/ai/conversations/%1/").arg(conv)).status, 204);
        QCOMPARE(call(m_nam, m_server, "crm.admin", "GET", QString("/api/ai/conversations/%1/").arg(conv)).status, 404);
    }

    void ticketsFollowTheWrites()
    {
        // A requester sees only their own tickets; the counts agree with the rows.
        const QJsonObject mine = json(call(m_nam, m_server, "hrms.user", "GET", "/api/support/tickets/"));
        QVERIFY(!mine.value("can_manage").toBool());
        for (const QJsonValue &v : mine.value("results").toArray())
            QCOMPARE(v.toObject().value("raised_by_name").toString(), QString("Hrms"));
        const QJsonObject all = json(call(m_nam, m_server, "crm.admin", "GET", "/api/support/tickets/?status="));
        const QJsonObject meta = json(call(m_nam, m_server, "crm.admin", "GET", "/api/support/meta/"));
        int open = 0;
        for (const QJsonValue &v : all.value("results").toArray())
            open += v.toObject().value("status") == "open" ? 1 : 0;
        QCOMPARE(meta.value("counts").toObject().value("open").toInt(), open);

        // A new ticket is listed; a peek leaves it unread, a plain read marks it read.
        const Answer made = postFields(m_nam, m_server, "hrms.user", "/api/support/tickets/",
                                       {{"subject", "VPN drops"}, {"body", "The VPN drops every hour."}, {"category", "app"},
                                        {"portal", "hrms"}, {"platform", "linux"}, {"app_build", "1.0.1"}});
        QCOMPARE(made.status, 201);
        const int id = json(made).value("id").toInt();
        QVERIFY(json(made).value("code").toString().startsWith("T-"));
        const QString path = QString("/api/support/tickets/%1/").arg(id);
        QVERIFY(QJsonDocument(json(call(m_nam, m_server, "hrms.user", "GET", "/api/support/tickets/"))).toJson().contains("VPN drops"));
        QCOMPARE(call(m_nam, m_server, "hrms.user", "POST", path + "resolve/").status, 403);
        QCOMPARE(json(call(m_nam, m_server, "crm.admin", "GET", path + "?peek=1")).value("unread_count").toInt(), 1);
        QCOMPARE(json(call(m_nam, m_server, "crm.admin", "GET", path)).value("unread_count").toInt(), 1);
        QCOMPARE(json(call(m_nam, m_server, "crm.admin", "GET", path)).value("unread_count").toInt(), 0);

        const Answer resolved = call(m_nam, m_server, "crm.admin", "POST", path + "resolve/");
        QCOMPARE(json(resolved).value("status").toString(), QString("resolved"));
        QCOMPARE(call(m_nam, m_server, "hrms.user", "POST", path + "rate/", {{"rating", 4}, {"comment", ""}}).status, 200);
        // The requester's answer reopens it.
        const Answer reply = postFields(m_nam, m_server, "hrms.user", path + "reply/", {{"body", "It is back again."}});
        QCOMPARE(reply.status, 201);
        QCOMPARE(json(reply).value("status").toString(), QString("open"));
        QCOMPARE(json(reply).value("messages").toArray().size(), 2);
        const QJsonObject triage = json(call(m_nam, m_server, "hrms.user", "POST", "/api/support/triage/",
                                             {{"subject", "Login fails"}, {"body", "password rejected"}, {"portal", "hrms"}}));
        QCOMPARE(triage.value("confidence").toInt(), 70);
        QVERIFY(!triage.value("self_help").toString().isEmpty());
    }
};
NORVANE_TEST(TstDevServerAssistant)

#include "tst_devserver_assistant.moc"
