#include "harness/devserver_process.h"
#include "support/norvane_test.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

using namespace devserver_test;

// The associates' sign-ins are the party list's associates with their login ids; a password
// set for one, or sent with an onboarding, is kept by no record and shown by no answer.
class TstDevServerAssociateCredentials : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevServer> m_server;
    QNetworkAccessManager m_nam;

    Answer fetch(const QByteArray &method, const QString &path, const QJsonObject &body = {})
    {
        return call(m_nam, *m_server, "crm.admin", method, path, body);
    }
    QJsonArray credentials() { return QJsonDocument::fromJson(fetch("GET", "/api/crm/associate-credentials/").body).array(); }

private slots:
    void init()
    {
        startAfresh(m_server);
    }
    void cleanup() { m_server.reset(); }

    void credentialsAreThePartyListsAssociates()
    {
        const QJsonArray associates =
            QJsonDocument::fromJson(fetch("GET", "/api/crm/entities/").body).object().value("associates").toArray();
        const Answer listed = fetch("GET", "/api/crm/associate-credentials/");
        QCOMPARE(listed.status, 200);
        const QJsonArray rows = QJsonDocument::fromJson(listed.body).array();
        QCOMPARE(rows.size(), associates.size());
        int withLogin = 0;
        for (const QJsonValue &v : associates) {
            const QJsonObject a = v.toObject();
            const QJsonObject row = recordWithId(rows, a.value("id").toInteger());
            QCOMPARE(row.value("name"), a.value("name"));
            QCOMPARE(row.value("ba_code"), a.value("code"));
            withLogin += row.value("login_id").isString();
        }
        QVERIFY(withLogin >= 1 && withLogin < rows.size()); // some have a sign-in, some not yet
        QVERIFY(!listed.body.contains("password"));
    }

    void aPasswordSetIsNeverAnswered()
    {
        const QByteArray secret = "Zq7!secret-pass";
        const Answer set = fetch("POST", "/api/crm/associate-credentials/update/31/",
                                 {{"login_id", "sanjay.ba"}, {"password", QString::fromLatin1(secret)}});
        QCOMPARE(set.status, 200);
        QVERIFY(!set.body.contains(secret));
        QCOMPARE(recordWithId(credentials(), 31).value("login_id").toString(), QStringLiteral("sanjay.ba"));
        QVERIFY(!fetch("GET", "/api/crm/associate-credentials/").body.contains(secret));

        struct Case { const char *path; QJsonObject body; int status; };
        const QList<Case> refused{
            {"/api/crm/associate-credentials/update/31/", {{"login_id", "sanjay.ba"}, {"password", ""}}, 400},
            {"/api/crm/associate-credentials/update/31/", {{"login_id", " "}, {"password", "x1"}}, 400},
            {"/api/crm/associate-credentials/update/31/", {{"login_id", "PRAKASH.BA"}, {"password", "x1"}}, 400}, // associate 7's
            {"/api/crm/associate-credentials/update/999/", {{"login_id", "ghost"}, {"password", "x1"}}, 404}};
        for (const Case &c : refused)
            QCOMPARE(fetch("POST", QString::fromLatin1(c.path), c.body).status, c.status);
        QCOMPARE(recordWithId(credentials(), 31).value("login_id").toString(), QStringLiteral("sanjay.ba"));

        // A sign-in password sent with an onboarding is not kept on the party either.
        const Answer made = sendParts(m_nam, *m_server, "crm.admin", "POST", "/api/direct-onboarding/",
                                      {{"onboarding_type", "CLIENT"}, {"name", "Ritu Das"}, {"pan_no", "RITUD1234Q"},
                                       {"login_id", "ritu.das"}, {"login_password", QString::fromLatin1(secret)}});
        QCOMPARE(made.status, 201);
        const qint64 id = QJsonDocument::fromJson(made.body).object().value("id").toInteger();
        const Answer form = fetch("GET", QStringLiteral("/api/direct-edit/CLIENT/%1/").arg(id));
        QCOMPARE(form.status, 200);
        QCOMPARE(QJsonDocument::fromJson(form.body).object().value("login_id").toString(), QStringLiteral("ritu.das"));
        QVERIFY(!form.body.contains(secret));
        QVERIFY(!form.body.contains("password"));
    }
};

NORVANE_TEST(TstDevServerAssociateCredentials)

#include "tst_devserver_associate_credentials.moc"
