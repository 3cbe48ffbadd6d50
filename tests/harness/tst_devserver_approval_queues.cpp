/*
 * Runs a DevServer on fixture data and checks its admin and CRM answers over HTTP. Each test gets
 * its own server from init and loses it in cleanup, so what one test posts is not carried forward
 * through the shared m_server pointer. Requests go through ask, which signs in as crm.admin and
 * blocks until the answer arrives; tests that need another user call send directly. Most checks
 * read a list first, then open its rows one by one and compare the two views of the same record.
 */
#include "harness/devserver_process.h"
#include "support/norvane_test.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <memory>

using namespace devserver_test;

namespace {
// The macro must expand to a string literal, since QStringLiteral accepts nothing else.
const QString kAqFixtures = QStringLiteral(NORVANE_DEVSERVER_FIXTURES);
} // namespace

// The client-product queues of the development backend: each status lists its requests, every
// row opens in its review, and an approval moves a request from the pending queue to the
// approved one.
class TstDevServerApprovalQueues : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevServer> m_server;
    // One manager serves the requests of all tests, while the server behind them is replaced for
    // each test.
    QNetworkAccessManager m_nam;

    // waitFor turns the asynchronous send into a blocking call, so requests run strictly in order
    // and a GET written after a POST is sent only once the POST has been answered. It dereferences
    // m_server, so it may be called only between init and cleanup.
    Answer ask(const QByteArray &method, const QString &path, const QJsonObject &body = {})
    {
        QNetworkRequest request = jsonRequestAs(*m_server, "crm.admin", path);
        // An empty object is sent as no body at all, not as "{}". That lets GET calls leave the
        // argument out, but a caller can't use this helper to post an empty JSON object.
        return QCoro::waitFor(send(m_nam, request, method, body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson()));
    }
    QJsonArray queue(const char *status)
    {
        // A reply that is not a JSON array, such as an error object, comes back here as an empty
        // array without any failure. Callers therefore have to check the rows or their number
        // themselves.
        return QJsonDocument::fromJson(ask("GET", QStringLiteral("/api/admin-products/?status=") + status).body).array();
    }

private slots:
    void init()
    {
        // Qt Test calls init before every test function. Approvals and document status posts
        // change the server's data, so the counts and first rows that a test relies on need a new
        // start each time.
        startAfresh(m_server, kAqFixtures);
    }
    void cleanup() { m_server.reset(); }

    void everyRowOpensInItsReview()
    {
        for (const char *status : {"PENDING", "APPROVED", "REJECTED"}) {
            const QJsonArray rows = queue(status);
            // Without this check an empty queue would skip the loop below and the test would pass
            // having compared nothing.
            QVERIFY2(!rows.isEmpty(), status);
            for (const QJsonValue &v : rows) {
                const QJsonObject row = v.toObject();
                // Comparing the row's own status catches a server that ignores the status filter
                // and returns every request.
                QCOMPARE(row.value("status").toString(), QString::fromLatin1(status));
                const QString path = QStringLiteral("/api/admin/clients/%1/product/%2/")
                                         .arg(row.value("client_id").toInteger())
                                         .arg(row.value("product").toString());
                const Answer detail = ask("GET", path);
                QVERIFY2(detail.status == 200, qPrintable(path + " " + QString::number(detail.status) + " " + detail.body));
                const QJsonObject d = QJsonDocument::fromJson(detail.body).object();
                // The detail must describe the same request as the row: the name sits under "lead"
                // there but is the flat "lead_name" in the list, and the status moves under
                // "product".
                QCOMPARE(d.value("lead").toObject().value("name"), row.value("lead_name"));
                QCOMPARE(d.value("product").toObject().value("status").toString(), QString::fromLatin1(status));
            }
        }
    }

    void approvalMovesTheRequest()
    {
        // The queue sizes are taken before the POST because the later checks are relative to them.
        // With 3 pending and 2 approved at the start, the approval must leave 2 and 3, so the
        // fixtures can grow without changing this test.
        const QJsonArray before = queue("PENDING");
        const QJsonObject first = before.first().toObject();
        const qint64 id = first.value("client_id").toInteger();
        const int approvedBefore = int(queue("APPROVED").size());
        const Answer a = ask("POST", QStringLiteral("/api/admin/clients/%1/approve/").arg(id),
                             QJsonObject{{"product", first.value("product")}});
        QVERIFY(a.status >= 200 && a.status < 300);
        QCOMPARE(queue("PENDING").size(), before.size() - 1);
        QCOMPARE(queue("APPROVED").size(), approvedBefore + 1);
        // A second decision on it is refused.
        QVERIFY(ask("POST", QStringLiteral("/api/admin/clients/%1/reject/").arg(id), QJsonObject{{"product", "X"}}).status >= 400);
    }

    // The directory holds every kind: an associate who is also a client opens in full as one.
    void anAssociateIsAlsoAClient()
    {
        const QJsonArray associates = QJsonDocument::fromJson(ask("GET", "/api/crm/associates/").body).array();
        // Zero marks "none found". toInteger also gives 0 for a missing or non-numeric id, so the
        // check after the loop covers both cases. If several rows match, the last one is used.
        qint64 id = 0;
        for (const QJsonValue &v : associates)
            if (v.toObject().value("is_associate_as_client") == QJsonValue(true))
                id = v.toObject().value("id").toInteger();
        QVERIFY(id > 0);
        const Answer a = ask("GET", QStringLiteral("/api/crm/customer-full-detail/ASSOCIATE_AS_CLIENT/%1/").arg(id));
        QCOMPARE(a.status, 200);
        // The search runs over the raw bytes of the reply, so the key is found at any nesting
        // depth without walking the JSON.
        QVERIFY(!a.body.contains("login_id"));
    }

    void customersOpenInFullWithoutLogins()
    {
        const QJsonArray clients = QJsonDocument::fromJson(ask("GET", "/api/crm/clients/").body).array();
        QVERIFY(!clients.isEmpty());
        // The CRM home's count agrees with the list.
        QCOMPARE(QJsonDocument::fromJson(ask("GET", "/api/crm/clients/?count=1").body).object().value("count").toInt(),
                 int(clients.size()));
        const QJsonArray refs = QJsonDocument::fromJson(ask("GET", "/api/crm/associate-clients/").body).array();
        QVERIFY(!refs.isEmpty());
        // Collects over all clients whether at least one is on hold. The comparison with
        // QJsonValue(false) is strict: a client whose status_flag or is_active is missing doesn't
        // count, as toBool would have let it.
        bool onHold = false;
        for (const QJsonValue &v : clients) {
            const Answer a = ask("GET", QStringLiteral("/api/crm/customer-full-detail/CLIENT/%1/").arg(v.toObject().value("id").toInteger()));
            QCOMPARE(a.status, 200);
            QVERIFY(!a.body.contains("login_password"));
            QVERIFY(!a.body.contains("login_id"));
            onHold = onHold || QJsonDocument::fromJson(a.body).object().value("status_flag").toObject().value("is_active") == QJsonValue(false);
        }
        QVERIFY(onHold);
        // Clients of associates come from their own list and need their own kind in the path, so
        // an id from refs is not looked up under CLIENT.
        QCOMPARE(ask("GET", QStringLiteral("/api/crm/customer-full-detail/ASSOCIATE_CLIENT/%1/").arg(refs.first().toObject().value("id").toInteger())).status, 200);
    }

    // Every customer the search and the directory offer opens for each CRM user with the name,
    // code and kind of its row; a user outside the CRM is refused, never told "not found".
    void everyListedCustomerOpensForWhoMaySeeIt()
    {
        // What a list row promises about a customer: type and id build the detail path, name and
        // code are compared with the answer.
        struct Listed
        {
            QString type;
            qint64 id;
            QString name;
            QString code;
        };
        // Search rows and directory rows are both appended, without removing duplicates. A
        // customer found in both is opened once per row, so each source's own name and code is
        // checked.
        QList<Listed> listed;
        const auto rowsOf = [this](const char *path) {
            return QJsonDocument::fromJson(ask("GET", QString::fromLatin1(path)).body).array();
        };
        // Search results of any other type are skipped, as only these four kinds are opened
        // through the detail path here.
        const QStringList kinds{"CLIENT", "ASSOCIATE_CLIENT", "ASSOCIATE", "ASSOCIATE_AS_CLIENT"};
        for (const QJsonValue &v : rowsOf("/api/crm/customer-search/?q=")) {
            const QJsonObject r = v.toObject();
            if (kinds.contains(r.value("type").toString()))
                listed.append({r.value("type").toString(), r.value("id").toInteger(),
                               r.value("name").toString(), r.value("code").toString()});
        }
        // This has to run before the directory rows are added, since one of those could satisfy it
        // and hide a search that returned nothing. It also proves the list is not empty, which
        // first() and last() further down need.
        QVERIFY(std::any_of(listed.begin(), listed.end(),
                            [](const Listed &l) { return l.name == u"Asha Verma"; }));
        for (const auto &[path, type] :
             {std::pair{"/api/crm/clients/", "CLIENT"},
              std::pair{"/api/crm/associate-clients/", "ASSOCIATE_CLIENT"},
              std::pair{"/api/crm/associates/", "ASSOCIATE"}})
            for (const QJsonValue &v : rowsOf(path)) {
                const QJsonObject r = v.toObject();
                // The flag on the row outranks the kind of the list it came from: a row of the
                // associates list with the flag set is opened as ASSOCIATE_AS_CLIENT. A missing
                // flag reads as false and keeps the list's kind.
                const QString kind = r.value("is_associate_as_client").toBool()
                                         ? QStringLiteral("ASSOCIATE_AS_CLIENT")
                                         : QString::fromLatin1(type);
                listed.append({kind, r.value("id").toInteger(), r.value("name").toString(),
                               r.value("code").toString()});
            }
        // The rows were listed as crm.admin, yet each of the three users opens all of them: 10
        // rows make 30 requests.
        for (const char *user : {"crm.admin", "crm.multi", "root.admin"})
            for (const Listed &l : std::as_const(listed)) {
                const QString path =
                    QStringLiteral("/api/crm/customer-full-detail/%1/%2/").arg(l.type).arg(l.id);
                const Answer a =
                    QCoro::waitFor(send(m_nam, jsonRequestAs(*m_server, user, path), "GET", {}));
                // The reply body is part of the message, so a failure shows the user, the path and
                // what the server said.
                const QString where =
                    QString::fromLatin1(user) + u' ' + path + u' ' + QString::fromUtf8(a.body);
                QVERIFY2(a.status == 200, qPrintable(where));
                const QJsonObject d = QJsonDocument::fromJson(a.body).object();
                const QJsonObject basic = d.value("basic").toObject();
                QVERIFY2(basic.value("name").toString() == l.name, qPrintable(where));
                QVERIFY2(basic.value("code").toString() == l.code, qPrintable(where));
                // "type" is used only when "onboarding_type" is missing or not a string; an empty
                // string there is kept as it is.
                const QString shownType =
                    d.value("onboarding_type").toString(d.value("type").toString());
                // Only a plain associate may come back without a kind. For the other kinds the
                // shown type must equal the row's.
                QVERIFY2(shownType == l.type || (l.type == u"ASSOCIATE" && shownType.isEmpty()),
                         qPrintable(where));
                QVERIFY2(!a.body.contains("login_id") && !a.body.contains("login_password"),
                         qPrintable(where));
                // An associate's document status is one the application knows, or none yet.
                const QString status =
                    d.value("document_status").toObject().value("document_status").toString();
                QVERIFY2(QStringList({"", "FULLY_COMPLETE", "PARTIALLY_COMPLETE"}).contains(status),
                         qPrintable(where));
            }
        // Two rows are enough for a refusal: the first comes from the search, and the last from
        // the directory lists whenever they add any rows.
        for (const char *user : {"hrms.user", "lms.officer", "lms.tl"})
            for (const Listed &l : {listed.first(), listed.last()}) {
                const QString path =
                    QStringLiteral("/api/crm/customer-full-detail/%1/%2/").arg(l.type).arg(l.id);
                const Answer a =
                    QCoro::waitFor(send(m_nam, jsonRequestAs(*m_server, user, path), "GET", {}));
                QVERIFY2(a.status == 403, qPrintable(QString::fromLatin1(user) + u' ' + path +
                                                     u' ' + QString::number(a.status)));
            }
    }

    void documentStatusUpdateIsKept()
    {
        const Answer a = ask("POST", "/api/crm/ba-document-status/32/",
                             QJsonObject{{"document_status", "FULLY_COMPLETE"}, {"missing_documents", QJsonArray{}}, {"document_remarks", ""}});
        QCOMPARE(a.status, 200);
        // The status is read back through the detail request, so a POST that merely echoes its
        // input would not pass.
        const QJsonObject d = QJsonDocument::fromJson(ask("GET", "/api/crm/customer-full-detail/ASSOCIATE/32/").body).object();
        QCOMPARE(d.value("document_status").toObject().value("document_status").toString(), QStringLiteral("FULLY_COMPLETE"));
        // The list shows the same record.
        const QJsonObject list = QJsonDocument::fromJson(ask("GET", "/api/crm/ba-document-status/").body).object();
        // The comparison in the loop runs only if row 32 is there, so found makes a missing row
        // fail the test.
        bool found = false;
        for (const QJsonValue &v : list.value("rows").toArray())
            if (v.toObject().value("id").toInteger() == 32) {
                found = true;
                QCOMPARE(v.toObject().value("document_status").toString(), QStringLiteral("FULLY_COMPLETE"));
            }
        QVERIFY(found);
        QCOMPARE(ask("POST", "/api/crm/ba-document-status/32/", QJsonObject{{"document_status", "DONE"}}).status, 400);
    }

    // An associate onboarded directly keeps the status its full record offers to update.
    void documentStatusOfADirectAssociateIsKept()
    {
        const QString detail = QStringLiteral("/api/crm/customer-full-detail/ASSOCIATE/502/");
        // The record must offer the edit before it is tried; a missing can_edit reads as false and
        // stops the test here.
        QVERIFY(QJsonDocument::fromJson(ask("GET", detail).body)
                    .object()
                    .value("document_status")
                    .toObject()
                    .value("can_edit")
                    .toBool());
        const Answer a = ask("POST", "/api/crm/ba-document-status/502/",
                             QJsonObject{{"document_status", "FULLY_COMPLETE"},
                                         {"missing_documents", QJsonArray{}},
                                         {"document_remarks", "All in"}});
        QCOMPARE(a.status, 200);
        const QJsonObject ds = QJsonDocument::fromJson(ask("GET", detail).body)
                                   .object()
                                   .value("document_status")
                                   .toObject();
        QCOMPARE(ds.value("document_status").toString(), QStringLiteral("FULLY_COMPLETE"));
        QCOMPARE(ds.value("document_remarks").toString(), QStringLiteral("All in"));
        // Saving must not close the record: it stays editable and still lists options for the next
        // update.
        QVERIFY(ds.value("can_edit").toBool());
        QVERIFY(!ds.value("options").toArray().isEmpty());
        // Someone without the document status right is offered no update of it.
        for (const char *path : {"/api/crm/customer-full-detail/ASSOCIATE/502/",
                                 "/api/crm/customer-full-detail/ASSOCIATE/32/"}) {
            // Sent directly because ask would sign in as crm.admin, who was just offered the edit
            // on record 502.
            const Answer multi = QCoro::waitFor(
                send(m_nam, jsonRequestAs(*m_server, "crm.multi", QString::fromLatin1(path)), "GET",
                     {}));
            QCOMPARE(multi.status, 200);
            // Comparing with QJsonValue(false) demands that the key is present. With toBool, a
            // reply lacking can_edit would look the same as a refusal.
            QCOMPARE(QJsonDocument::fromJson(multi.body)
                         .object()
                         .value("document_status")
                         .toObject()
                         .value("can_edit"),
                     QJsonValue(false));
        }
        // A client party is no associate.
        QCOMPARE(ask("POST", "/api/crm/ba-document-status/501/",
                     QJsonObject{{"document_status", "FULLY_COMPLETE"}})
                     .status,
                 404);
    }

    void teamAssociatesFollowTheEntityLists()
    {
        const QJsonArray all = QJsonDocument::fromJson(ask("GET", "/api/lms/tl/ba-search/?q=").body).array();
        // At least two rows without a search term make the single row for "ba007" below
        // meaningful, as it shows that the term narrows the list.
        QVERIFY(all.size() >= 2);
        const QJsonArray some = QJsonDocument::fromJson(ask("GET", "/api/lms/tl/ba-search/?q=ba007").body).array();
        QCOMPARE(some.size(), 1);
        const QJsonArray onboarded = QJsonDocument::fromJson(ask("GET", "/api/lms/onboarded-bas/").body).array();
        QVERIFY(!onboarded.isEmpty());
        // Qt reports every JSON number as a double, whole ones included, so this accepts 32 and
        // rejects "32".
        for (const QJsonValue &v : onboarded)
            QVERIFY(v.toObject().value("id").isDouble());
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in a source file
// and not in a header.
NORVANE_TEST(TstDevServerApprovalQueues)
#include "tst_devserver_approval_queues.moc"
