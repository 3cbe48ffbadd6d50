/*
 * Checks the WhatsApp feature switches of a development server by working out the expected figures
 * a second time, from the lists it returns and from the fixtures' people table. call() sends each
 * request as root.admin unless another user is given, and object() reads the JSON of the answer.
 * The first slot is one long sequence in which each figure builds on the writes before it, so its
 * steps cannot be reordered freely. The other slots compare people with the table and cover
 * insights, ad codes and the welcome setting.
 */
#include "harness/devserver_process.h"
#include "support/norvane_test.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

using namespace devserver_test;

// The development backend's WhatsApp feature control: counts and reach come from the records,
// a switch or a grant shows in the next read, only root is served; insights and ad sources per
// period, tracking codes that are written, and the welcome setting.
class TstDevServerWaControl : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevServer> m_server;
    // Declared after m_server and so destroyed before it; between slots it stays while the server
    // is replaced.
    QNetworkAccessManager m_nam;

    Answer call(const QByteArray &method, const QString &path, const QJsonObject &body = {},
                const QByteArray &user = "root.admin")
    {
        QNetworkRequest request = jsonRequestAs(*m_server, user, path);
        // GET and DELETE carry no body. Other methods send the given object as JSON, or an empty
        // object when none is given.
        const QByteArray bytes =
            method == "GET" || method == "DELETE" ? QByteArray() : QJsonDocument(body).toJson();
        return QCoro::waitFor(send(m_nam, request, method, bytes));
    }
    QJsonObject object(const Answer &a) { return QJsonDocument::fromJson(a.body).object(); }

private slots:
    void init()
    {
        startAfresh(m_server);
    }
    void cleanup() { m_server.reset(); }

    void countsFollowTheFeatures()
    {
        const QString admin = QStringLiteral("/api/whatsapp/features/admin/");
        QJsonObject data = object(call("GET", admin));
        const QJsonObject modules = data.value("modules").toObject();
        for (const char *m : {"LMS", "CRM", "HRMS", "CORE", "WEB"})
            QVERIFY2(modules.contains(m), m);
        // Counts the features over all modules by hand, each active one adding 1, and holds the
        // server's own counts against the result.
        int total = 0, active = 0;
        for (const QJsonValue &list : modules)
            for (const QJsonValue &f : list.toArray()) {
                ++total;
                active += f.toObject().value("is_active").toBool();
            }
        const QJsonObject counts = data.value("counts").toObject();
        QCOMPARE(counts.value("total").toInt(), total);
        QCOMPARE(counts.value("active").toInt(), active);
        QVERIFY(!data.value("legacy_role_options").toArray().isEmpty());

        // Switching a feature on moves the count; a blocked person is not reached.
        const QJsonObject saved = object(call("PATCH", admin, {{"key", "web_chat_widget"}, {"is_active", true}}));
        QCOMPARE(saved.value("is_active").toBool(), true);
        QCOMPARE(object(call("GET", admin)).value("counts").toObject().value("active").toInt(), active + 1);
        // Reach counts the people table's active team leaders by role, one executive by grant,
        // and not the blocked team leader.
        const QHash<QString, QJsonObject> table = peopleTable(QStringLiteral(NORVANE_DEVSERVER_FIXTURES));
        // Works out the role's share from the fixtures, so adding a team leader there does not
        // break the test. There must be more than one: with a single leader the sum below would be
        // 1 + 1 - 1 = 1, the same as the grant alone, and would not show that the role counts.
        int leaders = 0;
        for (const QJsonObject &p : table)
            leaders += p.value("is_active").toBool() && p.value("directory").toObject().value("lms_role") == "TL";
        QVERIFY(leaders > 1);
        const QJsonObject inbox = object(call("PATCH", admin, {{"key", "lms_two_way_timeline"},
                                                               {"allowed_roles", QJsonArray{"TL"}}}));
        QCOMPARE(inbox.value("reach").toInt(), 1 + leaders - 1); // exec.meera by grant; lms.tl is blocked
        // Clearing the block on person 16 lets the role count for that person again. With 4
        // leaders the reach goes from 1 + 4 - 1 = 4 to 1 + 4 = 5.
        const QJsonObject access = object(call("POST", "/api/whatsapp/features/person/16/",
                                               {{"key", "lms_two_way_timeline"}, {"action", "clear"}}));
        QCOMPARE(access.value("person").toObject().value("username").toString(), QStringLiteral("lms.tl"));
        // The changed feature is taken by position, so it has to stay the first one listed under
        // LMS.
        QCOMPARE(object(call("GET", admin)).value("modules").toObject().value("LMS").toArray()
                     .first().toObject().value("reach").toInt(), 1 + leaders);
        QCOMPARE(object(call("GET", "/api/whatsapp/features/people/?q=kulk"))
                     .value("people").toArray().size(), 1);

        // The report's figures are the records': modules and person-wise counts.
        const QJsonObject report = object(call("GET", "/api/whatsapp/features/report/"));
        // The total from the start of the slot still holds, because the writes since then changed
        // switches and rights but added no feature.
        int moduleTotal = 0;
        for (const QJsonValue &m : report.value("modules").toArray())
            moduleTotal += m.toObject().value("total").toInt();
        QCOMPARE(moduleTotal, total);
        QVERIFY(!report.value("recent_changes").toArray().isEmpty());
        QVERIFY(object(call("POST", "/api/whatsapp/features/report/", {{"lang", "hi"}}))
                    .value("insight").toObject().contains("headline"));

        // Everyone but root is refused.
        QCOMPARE(call("GET", admin, {}, "lms.officer").status, 403);
        QCOMPARE(call("GET", "/api/whatsapp/insights/?days=7", {}, "lms.officer").status, 403);
    }

    // The controls' people are the people table's: each listed person, a feature's granted and
    // blocked people and a person's access carry the table's id, name and username.
    void peopleAreThePeopleTable()
    {
        const QHash<QString, QJsonObject> table = peopleTable(QStringLiteral(NORVANE_DEVSERVER_FIXTURES));
        // Compares one person with the table's row of the same username. A failed check in here
        // returns from the lambda only: the test is marked as failed, but the caller goes on with
        // its next line.
        const auto same = [&](const QJsonObject &person) {
            const QString username = person.value("username").toString();
            QVERIFY2(table.contains(username), qPrintable(username));
            QCOMPARE(person.value("id").toInteger(), table.value(username).value("id").toInteger());
            QCOMPARE(person.value("name").toString(), table.value(username).value("full_name").toString());
        };
        const QJsonArray people = object(call("GET", "/api/whatsapp/features/people/")).value("people").toArray();
        QVERIFY(people.size() > 10);
        // One person is also compared with fixed text, so that a change of this row in the
        // fixtures is noticed even though server and table would still agree.
        bool admin = false;
        for (const QJsonValue &v : people) {
            same(v.toObject());
            admin = admin || (v.toObject().value("username") == "crm.admin" && v.toObject().value("name") == "Asha Rao");
        }
        QVERIFY(admin);
        const QJsonObject inbox = object(call("GET", "/api/whatsapp/features/admin/"))
                                      .value("modules").toObject().value("LMS").toArray().first().toObject();
        // Exactly one grant is expected in the fixtures; the reach worked out in
        // countsFollowTheFeatures() counts on the same number. The blocked list needs at least one
        // entry for first().
        QCOMPARE(inbox.value("allowed_users").toArray().size(), 1);
        same(inbox.value("allowed_users").toArray().first().toObject());
        same(inbox.value("blocked_users").toArray().first().toObject());
        const QJsonObject access = object(call("GET", "/api/whatsapp/features/person/3/"));
        same(access.value("person").toObject());
        QCOMPARE(access.value("person").toObject().value("username").toString(), QStringLiteral("lms.officer"));
        QCOMPARE(access.value("role_labels").toArray(), QJsonArray{"Executive"});
        // An id that belongs to nobody gives 404 and not an empty person.
        QCOMPARE(call("GET", "/api/whatsapp/features/person/9999/").status, 404);
    }

    void insightsAdsAndWelcome()
    {
        for (const int days : {7, 30, 90}) {
            const Answer a = call("GET", QStringLiteral("/api/whatsapp/insights/?days=%1").arg(days));
            QCOMPARE(a.status, 200);
            QVERIFY(object(a).contains("chats"));
            QVERIFY(object(call("GET", QStringLiteral("/api/whatsapp/ads/?days=%1").arg(days)))
                        .value("report").toObject().contains("total"));
        }
        const Answer made = call("POST", "/api/whatsapp/ads/codes/",
                                 {{"channel", "GOOGLE"}, {"campaign", "Story"}, {"message", "Hi"}, {"code", "G-900"}});
        QCOMPARE(made.status, 201);
        const QJsonArray codes = object(call("GET", "/api/whatsapp/ads/?days=30")).value("codes").toArray();
        // The new code is expected at the end of the list. Its ready text is the message followed
        // by the code in brackets: "Hi" and "G-900" give "Hi (Ref: G-900)".
        QCOMPARE(codes.last().toObject().value("ready_text").toString(), QStringLiteral("Hi (Ref: G-900)"));
        const QJsonObject refresh = object(call("POST", "/api/whatsapp/ads/meta/refresh/"));
        QCOMPARE(refresh.value("unnamed").toInt(), 1);

        // isNull() is true only for a key that is present with the value null; a missing key reads
        // as undefined and fails. This has to come before the PUT, which sets a template.
        QVERIFY(object(call("GET", "/api/whatsapp/settings/welcome/")).value("template").isNull());
        // The request names the template by id only, and the reply must carry the template itself,
        // so its name shows that the id was looked up.
        const QJsonObject saved = object(call("PUT", "/api/whatsapp/settings/welcome/",
                                              {{"template_id", 33}, {"body", QJsonArray()}}));
        QCOMPARE(saved.value("template").toObject().value("name").toString(),
                 QStringLiteral("thanks_for_writing"));
    }
};

NORVANE_TEST(TstDevServerWaControl)
#include "tst_devserver_wa_control.moc"
