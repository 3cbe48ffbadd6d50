/*
 * Runs WhatsApp broadcasts and message templates through a development server and compares what
 * its separate answers say about the same record. Requests go through fetch(), which acts as
 * whoever m_user names at that moment, and object() keeps only the JSON of the reply. init() sets
 * the user back and starts the server before each slot, so a slot may switch users without
 * touching the next. A broadcast is followed from its creation through its audience and its start
 * to its deletion, and an uploaded file takes a route of its own because it is not sent as JSON.
 */
#include "harness/devserver_process.h"
#include "support/norvane_test.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

using namespace devserver_test;

namespace {
// Internal to this file, and built before the tests run; the macro supplies the folder as a string
// literal.
const QString kWaBroadcastFixtures = QStringLiteral(NORVANE_DEVSERVER_FIXTURES);
}

// The WhatsApp templates and broadcasts of the development backend: every broadcast has its
// list of numbers, its counts agree with those rows, writes change the records, and users
// without the feature or the right are refused.
class TstDevServerWaBroadcasts : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevServer> m_server;
    QNetworkAccessManager m_nam;
    // Qt Test runs all slots on one object, so this outlives a slot. templatesByRight() leaves it
    // on a user who is refused, and without the reset in init() a slot run after it would be
    // refused too.
    QByteArray m_user = "lms.officer";

    Answer fetch(const QByteArray &method, const QString &path, const QJsonObject &body = {})
    {
        return devserver_test::call(m_nam, *m_server, m_user, method, path, body);
    }
    // The status is dropped here. Use fetch() where the status is the point, as a refusal would
    // only show up as missing fields.
    QJsonObject object(const QByteArray &method, const QString &path, const QJsonObject &body = {})
    {
        return QJsonDocument::fromJson(fetch(method, path, body).body).object();
    }

private slots:
    void init()
    {
        m_user = "lms.officer";
        startAfresh(m_server, kWaBroadcastFixtures);
    }
    void cleanup() { m_server.reset(); }

    void countsAgreeWithTheRows()
    {
        const QJsonArray list = object("GET", "/api/whatsapp/broadcasts/").value("broadcasts").toArray();
        QSet<QString> statuses;
        for (const QJsonValue &v : list) {
            const QJsonObject b = v.toObject();
            statuses.insert(b.value("status").toString());
            const qint64 id = b.value("id").toInteger();
            const QJsonObject detail = object("GET", QStringLiteral("/api/whatsapp/broadcasts/%1/").arg(id));
            QCOMPARE(detail.value("id").toInteger(), id);
            const QJsonObject report = detail.value("report").toObject();
            // The unfiltered list must report the same total as the broadcast's own report.
            const QJsonObject all = object("GET", QStringLiteral("/api/whatsapp/broadcasts/%1/recipients/?offset=0&limit=500").arg(id));
            QCOMPARE(all.value("total").toInteger(), report.value("total").toInteger());
            // Each bucket is asked for on its own and its total compared with the report's figure.
            // The total is used and not the number of rows on the page, so a bucket of 120 passes
            // although a page holds at most 50.
            for (const char *bucket : {"sent", "failed", "queued", "read", "delivered"}) {
                const QJsonObject page = object("GET", QStringLiteral("/api/whatsapp/broadcasts/%1/recipients/?bucket=%2&offset=0&limit=50").arg(id).arg(bucket));
                QCOMPARE(page.value("total").toInteger(), report.value(bucket).toInteger());
            }
        }
        // An exact match: the fixtures must hold at least one broadcast in each of these states
        // and none in another. Removing the only PAUSED one, or adding a new state, fails here.
        QCOMPARE(statuses, (QSet<QString>{"DRAFT", "SCHEDULED", "SENDING", "PAUSED", "DONE", "CANCELLED"}));
    }

    void writesChangeTheRecords()
    {
        // A broadcast without numbers is still created and gets an id; start_error only tells why
        // it cannot be started yet.
        const QJsonObject made = object("POST", "/api/whatsapp/broadcasts/",
                                        QJsonObject{{"name", "Story"}, {"template_id", 31}, {"params", QJsonObject{}}});
        const qint64 id = made.value("id").toInteger();
        QVERIFY(id > 0);
        QCOMPARE(made.value("start_error").toString(), QStringLiteral("Add numbers to the list first."));
        // Four lines with one outcome each: the first number and the one behind a name are added,
        // the third line repeats the first, and "bad" is no number. That gives 2 added, 1
        // duplicate and 1 invalid, and only the 2 are queued.
        const QJsonObject added = object("POST", QStringLiteral("/api/whatsapp/broadcasts/%1/audience/").arg(id),
                                         QJsonObject{{"source", "paste"}, {"text", "9876500001\nAsha, 9876500002\n9876500001\nbad"}});
        QCOMPARE(added.value("added").toInt(), 2);
        QCOMPARE(added.value("duplicate").toInt(), 1);
        QCOMPARE(added.value("invalid").toInt(), 1);
        QCOMPARE(object("GET", QStringLiteral("/api/whatsapp/broadcasts/%1/").arg(id)).value("report").toObject().value("queued").toInt(), 2);
        const QJsonObject started = object("POST", QStringLiteral("/api/whatsapp/broadcasts/%1/action/").arg(id), QJsonObject{{"action", "start"}});
        QCOMPARE(started.value("status").toString(), QStringLiteral("SENDING"));
        QCOMPARE(started.value("can_edit").toBool(), false);
        // The order of the next steps is the rule under test: while it is SENDING the broadcast
        // can be neither renamed nor deleted (403), after a cancel the same DELETE gives 204, and
        // from then on its address gives 404.
        QCOMPARE(fetch("PATCH", QStringLiteral("/api/whatsapp/broadcasts/%1/").arg(id), QJsonObject{{"name", "x"}}).status, 403);
        QCOMPARE(fetch("DELETE", QStringLiteral("/api/whatsapp/broadcasts/%1/").arg(id)).status, 403);
        object("POST", QStringLiteral("/api/whatsapp/broadcasts/%1/action/").arg(id), QJsonObject{{"action", "cancel"}});
        QCOMPARE(fetch("DELETE", QStringLiteral("/api/whatsapp/broadcasts/%1/").arg(id)).status, 204);
        QCOMPARE(fetch("GET", QStringLiteral("/api/whatsapp/broadcasts/%1/").arg(id)).status, 404);
    }

    // An uploaded list is read: its numbers, names and columns; the report is a workbook.
    void uploadedListAndWorkbookReport()
    {
        const qint64 id = object("POST", "/api/whatsapp/broadcasts/",
                                 QJsonObject{{"name", "Upload"}, {"template_id", 31}, {"params", QJsonObject{}}})
                              .value("id")
                              .toInteger();
        QVERIFY(id > 0);
        // Builds the multipart body by hand, with "b" as the boundary. Each part starts with
        // "--b", an empty line ends its headers, and "--b--" closes the body. The line break
        // before a boundary belongs to the boundary and not to the file. The content type must
        // name the same boundary, and the bearer header is set here because this request is not
        // made by fetch().
        const auto upload = [&](const QByteArray &fileName, const QByteArray &content) {
            const QByteArray body = "--b\r\nContent-Disposition: form-data; name=\"source\"\r\n\r\nfile\r\n"
                                    "--b\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" +
                                    fileName + "\"\r\nContent-Type: application/octet-stream\r\n\r\n" + content +
                                    "\r\n--b--\r\n";
            QNetworkRequest request(m_server->url(QStringLiteral("/api/whatsapp/broadcasts/%1/audience/").arg(id)));
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("multipart/form-data; boundary=b"));
            request.setRawHeader("Authorization", bearerFor(m_user));
            return QCoro::waitFor(send(m_nam, request, "POST", body));
        };
        // The quoted name holds a comma and must stay one field. 9876511111 is stored as
        // 919876511111, while the number that already starts with 91 keeps its 12 digits. 12345 is
        // invalid, and the last row repeats the first number without a name: 2 added, 1 invalid, 1
        // duplicate.
        const Answer added = upload("list.csv", "Name,Mobile,City\r\n\"Rao, Asha\",9876511111,Pune\r\n"
                                                "Karan,919876522222,Delhi\r\nBad,12345,X\r\n"
                                                ",9876511111,Pune\r\n");
        QCOMPARE(added.status, 200);
        const QJsonObject counts = QJsonDocument::fromJson(added.body).object();
        QCOMPARE(counts.value("added").toInt(), 2);
        QCOMPARE(counts.value("duplicate").toInt(), 1);
        QCOMPARE(counts.value("invalid").toInt(), 1);
        const QJsonArray rows = object("GET", QStringLiteral("/api/whatsapp/broadcasts/%1/recipients/?offset=0&limit=50").arg(id))
                                    .value("recipients")
                                    .toArray();
        QStringList phones, names;
        for (const QJsonValue &r : rows) {
            phones << r.toObject().value("phone").toString();
            names << r.toObject().value("name").toString();
        }
        // Sorted first, so the test does not fix the order in which the server returns the rows.
        phones.sort();
        QCOMPARE(phones, (QStringList{"919876511111", "919876522222"}));
        QVERIFY(names.contains("Rao, Asha"));
        QCOMPARE(object("GET", QStringLiteral("/api/whatsapp/broadcasts/%1/").arg(id)).value("columns").toArray(),
                 (QJsonArray{"Name", "Mobile", "City"}));
        // A list with no column of numbers is refused as a whole, and so is a file with the
        // extension exe.
        QCOMPARE(upload("list.csv", "Name,City\nAsha,Pune\n").status, 400);
        QCOMPARE(upload("list.exe", "MZ").status, 400);

        const Answer report = fetch("GET", QStringLiteral("/api/whatsapp/broadcasts/%1/export/").arg(id));
        QCOMPARE(report.status, 200);
        QVERIFY(report.body.startsWith("PK\x03\x04")); // a zipped workbook, not comma text
        QVERIFY(!report.body.contains("Phone,Name"));
    }

    void templatesByRight()
    {
        const QJsonObject all = object("GET", "/api/whatsapp/meta-templates/");
        QVERIFY(all.value("can_manage").toBool());
        QSet<QString> states;
        for (const QJsonValue &t : all.value("templates").toArray())
            states.insert(t.toObject().value("status").toString());
        QVERIFY(states.contains("PENDING") && states.contains("REJECTED") && states.contains("IN_APPEAL"));
        // With sendable=1 the pending, rejected and appealed templates seen above must all be
        // gone.
        for (const QJsonValue &t : object("GET", "/api/whatsapp/meta-templates/?sendable=1").value("templates").toArray())
            QCOMPARE(t.toObject().value("status").toString(), QStringLiteral("APPROVED"));
        QCOMPARE(fetch("POST", "/api/whatsapp/meta-templates/", QJsonObject{{"name", "story_one"}, {"body", "Hi {{1}}"}}).status, 201);
        QCOMPARE(fetch("DELETE", "/api/whatsapp/meta-templates/35/").status, 204);

        // fetch() reads m_user on each request, so the change works at once on the same server and
        // records.
        m_user = "crm.admin"; // the features are off for this user
        QCOMPARE(fetch("GET", "/api/whatsapp/meta-templates/").status, 403);
        QCOMPARE(fetch("GET", "/api/whatsapp/broadcasts/").status, 403);
        // Template 35 was deleted above, so another id is used for the refused DELETE.
        QCOMPARE(fetch("DELETE", "/api/whatsapp/meta-templates/36/").status, 403);
        QCOMPARE(fetch("POST", "/api/whatsapp/meta-templates/sync/").status, 403);
    }
};
NORVANE_TEST(TstDevServerWaBroadcasts)

#include "tst_devserver_wa_broadcasts.moc"
