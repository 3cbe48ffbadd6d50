#include "harness/devserver_process.h"
#include "support/norvane_test.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <memory>

using namespace devserver_test;

// Master onboarding of the development backend: the pending list and the forms are views of one
// record per lead, the inbox names the same people, and a save or submit moves the lead from
// the list to the inbox once.
class TstDevServerOnboarding : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevServer> m_server;
    QNetworkAccessManager m_nam;

    Answer fetch(const QByteArray &method, const QString &path, const QJsonObject &body = {})
    {
        return call(m_nam, *m_server, "crm.admin", method, path, body);
    }
    QJsonArray array(const QString &path) { return QJsonDocument::fromJson(fetch("GET", path).body).array(); }
    QJsonObject object(const QString &path) { return QJsonDocument::fromJson(fetch("GET", path).body).object(); }

    Answer multipart(const QString &path, const QList<QPair<QString, QString>> &fields)
    {
        return postFields(m_nam, *m_server, "crm.admin", path, fields);
    }

    static QString formPath(const QString &type, int lead)
    {
        const QString base = type == "CLIENT"      ? QStringLiteral("/api/client-master-onboarding/")
                             : type == "ASSOCIATE" ? QStringLiteral("/api/associate-onboarding/")
                                                   : QStringLiteral("/api/introducer-onboarding/");
        return base + QString::number(lead) + QLatin1Char('/');
    }

    bool pending(int lead)
    {
        for (const QJsonValue &v : array("/api/lms/onboarding-list/"))
            if (v.toObject().value("id").toInt() == lead)
                return true;
        return false;
    }
    int inboxRowsOf(int lead)
    {
        int n = 0;
        for (const QJsonValue &v : array("/api/admin/onboarding-approvals/"))
            n += v.toObject().value("lead_id").toInt() == lead;
        return n;
    }

private slots:
    void init()
    {
        startAfresh(m_server);
    }
    void cleanup() { m_server.reset(); }

    // Every lead of the list and of the inbox opens its form under its own name.
    void listAndInboxOpenTheirForms()
    {
        const QJsonArray list = array("/api/lms/onboarding-list/");
        QVERIFY(list.size() >= 3);
        for (const QJsonValue &v : list) {
            const QJsonObject row = v.toObject();
            const QJsonObject form = object(formPath(row.value("client_type").toString(), row.value("id").toInt()));
            QCOMPARE(form.value("lead").toObject().value("name").toString(), row.value("display_name").toString());
        }
        const QJsonArray inbox = array("/api/admin/onboarding-approvals/");
        QVERIFY(!inbox.isEmpty());
        for (const QJsonValue &v : inbox) {
            const QJsonObject row = v.toObject();
            const QString type = row.value("is_associate_client").toBool() ? QStringLiteral("CLIENT")
                                                                           : row.value("type").toString();
            const QJsonObject form = object(formPath(type, row.value("lead_id").toInt()));
            QCOMPARE(form.value("lead").toObject().value("name").toString(), row.value("lead_name").toString());
        }
        QCOMPARE(fetch("GET", formPath("ASSOCIATE", 999)).status, 404);
        for (const QJsonValue &v : list)
            if (v.toObject().value("client_type") == "INTRODUCER") // not an associate's form
                QCOMPARE(fetch("GET", formPath("ASSOCIATE", v.toObject().value("id").toInt())).status, 404);
    }

    // A save, a create and submit, and an introducer's submit each move the lead to the inbox
    // once; a rejection takes it off the list.
    void writesMoveTheLead()
    {
        QHash<QString, int> leads;
        for (const QJsonValue &v : array("/api/lms/onboarding-list/"))
            leads.insert(v.toObject().value("client_type").toString(), v.toObject().value("id").toInt());
        QVERIFY(leads.contains("CLIENT") && leads.contains("ASSOCIATE") && leads.contains("INTRODUCER"));

        const int client = leads.value("CLIENT");
        const Answer saved = multipart(formPath("CLIENT", client), {{"pan_no", "ABCDE1234F"}, {"products", "[\"UL_PRE_IPO\"]"}});
        QCOMPARE(saved.status, 201);
        QVERIFY(QJsonDocument::fromJson(saved.body).object().value("client_id").toInt() > 0);
        QVERIFY(!pending(client));
        QCOMPARE(inboxRowsOf(client), 1);
        QCOMPARE(multipart(formPath("CLIENT", client), {{"pan_no", "ABCDE1234F"}}).status, 201);
        QCOMPARE(inboxRowsOf(client), 1);

        const int associate = leads.value("ASSOCIATE");
        const Answer made = multipart(formPath("ASSOCIATE", associate), {{"pan_no", "PQRST6789U"}});
        const int associateId = QJsonDocument::fromJson(made.body).object().value("associate_id").toInt();
        QVERIFY(associateId > 0);
        QVERIFY(pending(associate));
        QCOMPARE(multipart(QStringLiteral("/api/associate-onboarding-submit/%1/").arg(associateId), {{"fields", "[]"}}).status, 200);
        QVERIFY(!pending(associate));
        QCOMPARE(inboxRowsOf(associate), 1);

        const int introducer = leads.value("INTRODUCER");
        QCOMPARE(fetch("POST", QStringLiteral("/api/master-onboarding/%1/reject/").arg(introducer), {{"reason", ""}}).status, 400);
        QCOMPARE(fetch("POST", QStringLiteral("/api/master-onboarding/%1/reject/").arg(introducer), {{"reason", "Duplicate"}}).status, 200);
        QVERIFY(!pending(introducer));
        QCOMPARE(inboxRowsOf(introducer), 0);
    }

    // A master onboarding is sent back under the approval right of its kind: with the client
    // approval alone, Vikram Menon sends back the client's and neither the associate's nor the
    // introducer's, which stay pending.
    void rejectTakesTheRightOfItsKind()
    {
        QTemporaryDir dir;
        QVERIFY(copyFixtures(dir.path()));
        QVERIFY(editJson(dir.filePath("auth/login_crm_multi.json"), [](QJsonObject &o) {
            QJsonObject user = o.value("user").toObject();
            QJsonArray codes = user.value("permissions").toArray();
            codes.append("approve_client_onboarding");
            user.insert("permissions", codes);
            o.insert("user", user);
        }));
        m_server = std::make_unique<DevServer>();
        QVERIFY2(m_server->start(dir.path(), {QStringLiteral("--no-delays")}),
                 m_server->err.constData());
        QHash<QString, int> leads;
        for (const QJsonValue &v : array("/api/lms/onboarding-list/"))
            leads.insert(v.toObject().value("client_type").toString(),
                         v.toObject().value("id").toInt());
        for (const auto &[kind, status] :
             {std::pair{"ASSOCIATE", 403}, std::pair{"INTRODUCER", 403},
              std::pair{"CLIENT", 200}}) {
            const int lead = leads.value(kind);
            QVERIFY2(lead > 0, kind);
            const Answer a = call(m_nam, *m_server, "crm.multi", "POST",
                                  QStringLiteral("/api/master-onboarding/%1/reject/").arg(lead),
                                  {{"reason", "Papers missing"}});
            QVERIFY2(a.status == status, qPrintable(QStringLiteral("%1: %2 %3")
                                                        .arg(kind)
                                                        .arg(a.status)
                                                        .arg(QString::fromUtf8(a.body))));
            QCOMPARE(pending(lead), status != 200);
        }
    }
};

NORVANE_TEST(TstDevServerOnboarding)
#include "tst_devserver_onboarding.moc"
