/*
 * Follows directly onboarded parties through the backend as crm.admin, comparing what the search,
 * the PAN lookup, the edit form and the edit approvals say about the same party. An edit is put to
 * the form, waits there as pending_edit, appears among the edit requests and changes the party
 * once its request is approved. Two slots edit client 501, which can have one waiting edit at a
 * time, so they rely on init starting the server afresh. JSON requests go through fetch and form
 * fields through multipart.
 */
#include "harness/devserver_process.h"
#include "support/norvane_test.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <memory>

using namespace devserver_test;

namespace {

// The server and the people table are given this same path, so the expected names come from the
// data the server was started with.
const QString kDirectFixtures = QStringLiteral(NORVANE_DEVSERVER_FIXTURES);

} // namespace

// Customers onboarded directly are records: the search, the PAN check and the edit form read
// them; an onboarding adds one; an edit waits in the edit approvals and is applied when approved.
class TstDevServerDirectOnboarding : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevServer> m_server;
    QNetworkAccessManager m_nam;

    // The body is optional so that reads can leave it out.
    Answer fetch(const QByteArray &method, const QString &path, const QJsonObject &body = {})
    {
        return call(m_nam, *m_server, "crm.admin", method, path, body);
    }

    // The onboarding and edit endpoints are sent their fields as form parts, in the order listed.
    Answer multipart(const QByteArray &method, const QString &path, const QList<QPair<QString, QString>> &fields)
    {
        return sendParts(m_nam, *m_server, "crm.admin", method, path, fields);
    }

    // Neither this nor array looks at the status: an error with a JSON body comes back as that
    // body, and one without as an empty value. Tests that care about the status use fetch or
    // multipart.
    QJsonObject object(const QString &path) { return QJsonDocument::fromJson(fetch("GET", path).body).object(); }
    QJsonArray array(const QString &path) { return QJsonDocument::fromJson(fetch("GET", path).body).array(); }

private slots:
    void init()
    {
        startAfresh(m_server, kDirectFixtures);
    }
    void cleanup() { m_server.reset(); }

    // Takes each party found by the search to its edit form, then looks people up by PAN.
    void searchPanAndFormReadTheParties()
    {
        const QJsonArray all = array("/api/crm/customer-search/?q=");
        QVERIFY(all.size() >= 5);
        for (const QJsonValue &v : all) {
            const QJsonObject row = v.toObject();
            // A party is addressed by type and id together; the same id under another type is not
            // found, as the 404 below shows.
            const QJsonObject form = object(QStringLiteral("/api/direct-edit/%1/%2/").arg(row.value("type").toString()).arg(row.value("id").toInteger()));
            QCOMPARE(form.value("onboarding_type"), row.value("type"));
        }
        QCOMPARE(fetch("GET", "/api/direct-edit/ASSOCIATE/501/").status, 404); // 501 is a client
        // The PAN is given in lower case and must still find the client, with the same code the
        // search gives.
        const QJsonObject asha = object("/api/search-pan/?pan=abcde1234f");
        QCOMPARE(asha.value("type").toString(), QStringLiteral("CLIENT"));
        QCOMPARE(asha.value("code").toString(), recordWithId(all, 501).value("code").toString());
        QVERIFY(object("/api/search-pan/?pan=KLMNO5678P").value("both").toBool());
        // A well-formed PAN that belongs to no party.
        QVERIFY(!object("/api/search-pan/?pan=ZZZZZ9999Z").value("exists").toBool());
        QCOMPARE(array("/api/crm/customer-search/?q=verma").size(), 1);
    }

    // A party's waiting edit names who asked as the people table and the edit approvals name
    // them, on record and for a new edit, never by their login.
    void pendingEditNamesWhoAsked()
    {
        const QHash<QString, QJsonObject> table = peopleTable(kDirectFixtures);
        QSet<QString> names;
        for (const QJsonObject &p : table)
            names.insert(p.value("full_name").toString());
        int waiting = 0;
        for (const QJsonValue &v : array("/api/crm/customer-search/?q=")) {
            const QJsonObject row = v.toObject();
            const QJsonValue pending = object(QStringLiteral("/api/direct-edit/%1/%2/")
                                                  .arg(row.value("type").toString())
                                                  .arg(row.value("id").toInteger()))
                                           .value("pending_edit");
            // With nothing waiting, pending_edit is not an object and there is no name to check.
            if (!pending.isObject())
                continue;
            ++waiting;
            QVERIFY2(names.contains(pending.toObject().value("requested_by").toString()),
                     qPrintable(pending.toObject().value("requested_by").toString()));
        }
        // At least one party must start with a waiting edit, or the loop has checked no names.
        QVERIFY(waiting > 0);
        const QString form = QStringLiteral("/api/direct-edit/CLIENT/501/");
        // This works while 501 has no waiting edit of its own, since a second one is refused.
        QCOMPARE(multipart("PUT", form, {{"email", "asha.v@example.com"}}).status, 200);
        const QString me = table.value("crm.admin").value("full_name").toString();
        QCOMPARE(object(form).value("pending_edit").toObject().value("requested_by").toString(),
                 me);
        // Set when the request is found, because the comparison inside the loop does not run
        // without a match.
        bool listed = false;
        for (const QJsonValue &v : object("/api/crm/edit-requests/").value("results").toArray())
            if (v.toObject().value("party_code") == QJsonValue(QStringLiteral("CL501"))) {
                listed = true;
                QCOMPARE(v.toObject().value("requested_by").toString(), me);
            }
        QVERIFY(listed);
    }

    // One story in order: onboard a client, edit another, approve the edit, then deactivate that
    // party. The later steps depend on the earlier ones having gone through.
    void onboardingEditAndStatusChangeTheParty()
    {
        const Answer made = multipart("POST", "/api/direct-onboarding/",
                                      {{"onboarding_type", "CLIENT"}, {"name", "Ritu Das"}, {"pan_no", "RITUD1234Q"}, {"phone", "9811000000"}});
        QCOMPARE(made.status, 201);
        const QJsonObject created = QJsonDocument::fromJson(made.body).object();
        QVERIFY(!created.value("client_code").toString().isEmpty());
        QCOMPARE(object("/api/search-pan/?pan=RITUD1234Q").value("code"), created.value("client_code"));
        // The name differs but the PAN is taken, so it is the PAN that has to be unique.
        QCOMPARE(multipart("POST", "/api/direct-onboarding/", {{"onboarding_type", "CLIENT"}, {"name", "Ritu D"}, {"pan_no", "RITUD1234Q"}}).status, 400);

        // The edit waits for approval, then the approval applies it.
        const QString form = QStringLiteral("/api/direct-edit/CLIENT/501/");
        QCOMPARE(multipart("PUT", form, {{"email", "asha.v@example.com"}, {"name", "Asha Verma"}}).status, 200);
        QVERIFY(object(form).value("pending_edit").isObject());
        // The form keeps the old address while the edit waits.
        QCOMPARE(object(form).value("email").toString(), QStringLiteral("asha@example.com"));
        QCOMPARE(multipart("PUT", form, {{"email", "other@example.com"}}).status, 400); // one at a time
        // Stays empty when no request matches, and the status check after the loop then fails.
        QJsonObject request;
        for (const QJsonValue &v : object("/api/crm/edit-requests/").value("results").toArray())
            if (v.toObject().value("party_code") == QJsonValue(QStringLiteral("CL501")))
                request = v.toObject();
        QCOMPARE(request.value("status").toString(), QStringLiteral("PENDING"));
        // Two fields were sent but one change is expected: a name equal to the one on record does
        // not count.
        QCOMPARE(request.value("changes").toArray().size(), 1);
        // Approval goes by the request's own id, not by the party's.
        QCOMPARE(fetch("POST", QStringLiteral("/api/crm/edit-requests/%1/approve/").arg(request.value("id").toInteger())).status, 200);
        QCOMPARE(object(form).value("email").toString(), QStringLiteral("asha.v@example.com"));
        // A null and a missing key both mean that nothing is waiting.
        QVERIFY(object(form).value("pending_edit").isNull() || object(form).value("pending_edit").isUndefined());

        // A reason of spaces alone counts as none, so the status change is refused.
        QCOMPARE(fetch("POST", "/api/crm/customer-status/CLIENT/501/", QJsonObject{{"is_active", false}, {"reason", " "}}).status, 400);
        QCOMPARE(fetch("POST", "/api/crm/customer-status/CLIENT/501/", QJsonObject{{"is_active", false}, {"reason", "KYC expired"}}).status, 200);
        const QJsonObject row = recordWithId(array("/api/crm/customer-search/?q=CL501"), 501);
        // The default of true makes a missing flag or a missing row fail here instead of passing
        // for inactive.
        QVERIFY(!row.value("is_active").toBool(true));
        QCOMPARE(row.value("deactivation_reason").toString(), QStringLiteral("KYC expired"));
    }
};
NORVANE_TEST(TstDevServerDirectOnboarding)

#include "tst_devserver_direct_onboarding.moc"
