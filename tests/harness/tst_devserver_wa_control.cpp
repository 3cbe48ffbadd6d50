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
    QNetworkAccessManager m_nam;

    Answer call(const QByteArray &method, const QString &path, const QJsonObject &body = {},
                const QByteArray &user = "root.admin")
    {
        QNetworkRequest request(m_server->url(path));
        request.setRawHeader("Authorization", bearerFor(user));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        const QByteArray bytes =
            method == "GET" || method == "DELETE" ? QByteArray() : QJsonDocument(body).toJson();
        return QCoro::waitFor(send(m_nam, request, method, bytes));
    }
    QJsonObject object(const Answer &a) { return QJsonDocument::fromJson(a.body).object(); }

private slots:
    void init()
    {
        m_server = std::make_unique<DevServer>();
        QVERIFY2(m_server->start(QStringLiteral(NORVANE_DEVSERVER_FIXTURES),
                                 {QStringLiteral("--no-delays")}),
                 m_server->err.constData());
    }
    void cleanup() { m_server.reset(); }

    void countsFollowTheFeatures()
    {
        const QString admin = QStringLiteral("/api/whatsapp/features/admin/");
        QJsonObject data = object(call("GET", admin));
        const QJsonObject modules = data.value("modules").toObject();
        for (const char *m : {"LMS", "CRM", "HRMS", "CORE", "WEB"})
            QVERIFY2(modules.contains(m), m);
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
        const QJsonObject inbox = object(call("PATCH", admin, {{"key", "lms_two_way_timeline"},
                                                               {"allowed_roles", QJsonArray{"TL"}}}));
        QCOMPARE(inbox.value("reach").toInt(), 1); // Meena by grant; Ravi (TL) is blocked
        const QJsonObject access = object(call("POST", "/api/whatsapp/features/person/12/",
                                               {{"key", "lms_two_way_timeline"}, {"action", "clear"}}));
        QCOMPARE(access.value("person").toObject().value("username").toString(), QStringLiteral("ravi.k"));
        QCOMPARE(object(call("GET", admin)).value("modules").toObject().value("LMS").toArray()
                     .first().toObject().value("reach").toInt(), 2);
        QCOMPARE(object(call("GET", "/api/whatsapp/features/people/?q=kab"))
                     .value("people").toArray().size(), 1);

        // The report's figures are the records': modules and person-wise counts.
        const QJsonObject report = object(call("GET", "/api/whatsapp/features/report/"));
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
        QCOMPARE(codes.last().toObject().value("ready_text").toString(), QStringLiteral("Hi (Ref: G-900)"));
        const QJsonObject refresh = object(call("POST", "/api/whatsapp/ads/meta/refresh/"));
        QCOMPARE(refresh.value("unnamed").toInt(), 1);

        QVERIFY(object(call("GET", "/api/whatsapp/settings/welcome/")).value("template").isNull());
        const QJsonObject saved = object(call("PUT", "/api/whatsapp/settings/welcome/",
                                              {{"template_id", 33}, {"body", QJsonArray()}}));
        QCOMPARE(saved.value("template").toObject().value("name").toString(),
                 QStringLiteral("thanks_for_writing"));
    }
};

NORVANE_TEST(TstDevServerWaControl)
#include "tst_devserver_wa_control.moc"
