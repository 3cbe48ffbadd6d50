#include "harness/devserver_process.h"
#include "support/await.h"
#include "support/fake_platform.h"
#include "support/norvane_test.h"

#include "core/api_config.h"
#include "core/net/net.h"
#include "core/services/assistant_service.h"
#include "core/session/token_storage.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

using namespace devserver_test;

namespace {

QJsonObject json(const Answer &a)
{
    return QJsonDocument::fromJson(a.body).object();
}

// The keys of the first "body" object in the text, in the text's order.
QStringList bodyKeysInText(const QByteArray &text)
{
    const qsizetype at = text.indexOf("\"body\":{");
    if (at < 0)
        return {};
    const QByteArray body = text.mid(at + 7, text.indexOf('}', at) - at - 6);
    QStringList keys;
    static const QRegularExpression key(QStringLiteral("[{,]\"([a-z_]+)\":"));
    for (auto m = key.globalMatch(QString::fromUtf8(body)); m.hasNext();)
        keys << m.next().captured(1);
    return keys;
}

// The application's services sent to the server as user.
void signInTheApp(const DevServer &server, const QByteArray &user)
{
    norvane::test::installFakePlatform();
    net::setOnRefreshToken(nullptr);
    net::setOnForceLogout({});
    ApiConfig::setBaseUrl(server.url(QString()).toString());
    const auto part = [](const QJsonObject &o) {
        return QJsonDocument(o)
            .toJson(QJsonDocument::Compact)
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    };
    const QByteArray token = part({{"alg", "HS256"}, {"typ", "JWT"}}) + '.' +
                             part({{"token_type", "access"},
                                   {"username", QString::fromLatin1(user)},
                                   {"exp", QDateTime::currentSecsSinceEpoch() + 3600}}) +
                             ".c2ln";
    norvane::test::await(TokenStorage::clear());
    norvane::test::await(TokenStorage::saveAccessToken(QString::fromLatin1(token)));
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
        const QString date =
            pending.first().toObject().value("body").toObject().value("from_date").toString();
        QVERIFY2(QDate::fromString(date, Qt::ISODate).isValid(), qPrintable(date));
        const QString dayAfter =
            QDate::fromString(date, Qt::ISODate).addDays(1).toString(Qt::ISODate);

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
        const Answer ok = call(m_nam, m_server, "crm.admin", "POST", confirm,
                               {{"body", QJsonObject{{"to_date", dayAfter}}}});
        QCOMPARE(ok.status, 200);
        QCOMPARE(json(ok).value("action").toObject().value("status").toString(), QString("DONE"));
        QCOMPARE(json(ok)
                     .value("action")
                     .toObject()
                     .value("body")
                     .toObject()
                     .value("to_date")
                     .toString(),
                 dayAfter);
        // The confirmed leave is a pending request of crm.admin's, waiting in the approver's queue.
        bool queued = false;
        for (const QJsonValue &v : QJsonDocument::fromJson(call(m_nam, m_server, "hrms.user", "GET", "/api/hrms/leave-requests/approval-queue/").body).array()) {
            const QJsonObject r = v.toObject();
            queued = queued ||
                     (r.value("requester").toString() == QStringLiteral("crm.admin") &&
                      r.value("full_name").toString() == QStringLiteral("Asha Rao") &&
                      r.value("reason").toString() == QStringLiteral("Personal work") &&
                      r.value("leave_type_name").toString() == QStringLiteral("Annual Leave") &&
                      r.value("from_date").toString() == date &&
                      r.value("to_date").toString() == dayAfter && r.value("days").toDouble() == 2);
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

    // The prepared leave's body goes out in the leave form's order on every answer that carries
    // it (the stream, the chat, the log, the confirm), and the application reads that order.
    void leaveActionKeepsTheFormsKeyOrder()
    {
        const QStringList order{"leave_type", "from_date", "to_date", "day_portion", "reason"};
        const Answer a =
            call(m_nam, m_server, "crm.admin", "POST", "/api/ai/assistant/stream/",
                 {{"message", "Please apply leave for tomorrow"}, {"history", QJsonArray{}}});
        QCOMPARE(a.status, 200);
        const QByteArray doneLine = a.body.mid(a.body.indexOf("{\"conversation_id\""));
        QCOMPARE(bodyKeysInText(doneLine), order);
        const QJsonObject done =
            QJsonDocument::fromJson(doneLine.left(doneLine.indexOf('\n'))).object();
        const qint64 conv = done.value("conversation_id").toInteger();
        const qint64 action =
            done.value("pending_actions").toArray().first().toObject().value("id").toInteger();
        QVERIFY(conv > 0 && action > 0);
        const QString chat = QString("/api/ai/conversations/%1/").arg(conv);
        QCOMPARE(bodyKeysInText(call(m_nam, m_server, "crm.admin", "GET", chat).body), order);
        const QByteArray log = call(m_nam, m_server, "crm.admin", "GET", "/api/ai/actions/").body;
        QCOMPARE(bodyKeysInText(log.mid(log.indexOf(QString("{\"body\"").toUtf8()))), order);
        QVERIFY(!log.contains("body_keys"));

        signInTheApp(m_server, "crm.admin");
        const AssistantReply reply = norvane::test::await(AssistantService::askStream(
            "Apply leave for tomorrow", {}, {}, std::nullopt, std::nullopt, false, {}, {}, {}));
        QCOMPARE(reply.pendingActions.size(), 1);
        QCOMPARE(reply.pendingActions.first().bodyKeys, order);
        const auto opened = norvane::test::await(AssistantService::conversation(conv));
        QCOMPARE(opened.second.size(), 2);
        QCOMPARE(opened.second.last().actions.value(0).bodyKeys, order);
        bool logged = false;
        for (const AiAction &x : norvane::test::await(AssistantService::actionLog()))
            if (x.id == action) {
                logged = true;
                QCOMPARE(x.bodyKeys, order);
            }
        QVERIFY(logged);
        const auto confirmed =
            norvane::test::await(AssistantService::confirmAction(action, std::nullopt));
        QCOMPARE(confirmed.first.status, QString("DONE"));
        QCOMPARE(confirmed.first.bodyKeys, order);
    }

    void ticketsFollowTheWrites()
    {
        // A requester sees only their own tickets; the counts agree with the rows.
        const QJsonObject mine = json(call(m_nam, m_server, "hrms.user", "GET", "/api/support/tickets/"));
        QVERIFY(!mine.value("can_manage").toBool());
        for (const QJsonValue &v : mine.value("results").toArray())
            QCOMPARE(v.toObject().value("raised_by_name").toString(), QString("Meera Iyer"));
        const QJsonObject all = json(call(m_nam, m_server, "crm.admin", "GET", "/api/support/tickets/?status="));
        // The recorded tickets lie on earlier India days, so none reads ahead of the clock at any
        // hour.
        const QDateTime today(QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(19800)).date(),
                              QTime(0, 0), QTimeZone(19800));
        for (const QJsonValue &v : all.value("results").toArray()) {
            const QString path =
                QString("/api/support/tickets/%1/?peek=1").arg(v.toObject().value("id").toInt());
            const QJsonObject t = json(call(m_nam, m_server, "crm.admin", "GET", path));
            QStringList times{t.value("created_at").toString(),
                              t.value("last_activity_at").toString()};
            for (const QJsonValue &m : t.value("messages").toArray())
                times << m.toObject().value("created_at").toString();
            for (const QString &at : times)
                QVERIFY2(QDateTime::fromString(at, Qt::ISODate) < today,
                         qPrintable(t.value("code").toString() + " " + at));
        }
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
