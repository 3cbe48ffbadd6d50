/*
 * Walks expense claims through a development server over HTTP and checks that lists, sums and
 * recorded names agree at each step. `save` posts a claim as a multipart form, always as
 * hrms.user; the other requests go through `call` with the user named, because a claim passes from
 * claimant to approvers to payer. After a write the tests read the lists again and pick the claim
 * out with `byId`, so they check what the server now reports. Each test gets its server from
 * `init` and gives it up in `cleanup`.
 */
#include "harness/devserver_process.h"
#include "support/norvane_test.h"

#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <memory>

using namespace devserver_test;

// The expense claims of the development backend: the three lists are views of one set of
// records, their figures come from the lines, and the road of a claim can be walked through
// (save, submit, two approvals, payment) with each step seen in the lists.
class TstDevServerReimbursement : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevServer> m_server;
    QNetworkAccessManager m_nam;

    // The user comes first and has no default, so each request shows who is acting.
    Answer call(const QByteArray &user, const QByteArray &method, const QString &path,
                const QJsonObject &body = {})
    {
        return devserver_test::call(m_nam, *m_server, user, method, path, body);
    }

    // A reply that isn't a JSON array reads as an empty list, and the status is lost; use `call`
    // to check it.
    QJsonArray list(const QByteArray &user, const QString &path)
    {
        return QJsonDocument::fromJson(call(user, "GET", path).body).array();
    }

    // Returns an empty object when no row has the id, which the tests use to show that a claim is
    // absent from a list. A row without an id counts as 0, so look only for real, non-zero ids.
    static QJsonObject byId(const QJsonArray &rows, qint64 id)
    {
        for (const QJsonValue &v : rows)
            if (v.toObject().value("id").toInteger() == id)
                return v.toObject();
        return {};
    }

    // A multipart save as the claim form sends it.
    Answer save(const QByteArray &key, const QJsonArray &items, bool submit)
    {
        auto *multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        // Adds one text part per form field. The lambda copies the pointer, and `append` puts the
        // part into the shared multipart body.
        const auto field = [multi](const QString &name, const QByteArray &value) {
            QHttpPart part;
            part.setHeader(QNetworkRequest::ContentDispositionHeader,
                           QStringLiteral("form-data; name=\"%1\"").arg(name));
            part.setBody(value);
            multi->append(part);
        };
        field("category", "TRAVEL");
        field("title", "Story claim");
        field("description", "");
        field("payment_mode", "BANK_TRANSFER");
        // Every claim made here carries this advance of 100, which the expected net payables below
        // subtract.
        field("advance_amount", "100");
        // All the expense lines travel as JSON text in a single field, not as a field per line.
        field("items", QJsonDocument(items).toJson(QJsonDocument::Compact));
        field("submit", submit ? "true" : "false");
        QNetworkRequest request = requestAs(*m_server, "hrms.user", "/api/hrms/reimbursements/");
        // Identifies the save: sending the same key again must return the claim already made.
        // Tests that want a new claim need a new key.
        request.setRawHeader("Idempotency-Key", key);
        QNetworkReply *reply = m_nam.post(request, multi);
        // The network manager reads the body while sending, so it must outlive the post. As a
        // child of the reply, it is deleted together with it.
        multi->setParent(reply);
        // Turns the asynchronous post into a blocking one. `finished` arrives through event
        // processing, so connecting after the post but before `exec` does not miss it.
        QEventLoop loop;
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        Answer a;
        // Without an HTTP response, as when the connection fails, the attribute is empty and the
        // status reads 0.
        a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        a.body = reply->readAll();
        // Deleted later because the reply has only just emitted its signal; status and body are
        // copied out first.
        reply->deleteLater();
        return a;
    }

private slots:
    void init()
    {
        startAfresh(m_server);
    }
    void cleanup() { m_server.reset(); }

    // Every status is on record; the user's claims, the queue and the record agree; the
    // payable follows the lines, the approved amount and the advance.
    void listsAgree()
    {
        const QJsonArray mine = list("hrms.user", "/api/hrms/reimbursements/");
        const QJsonArray queue = list("hrms.user", "/api/hrms/reimbursements/approval-queue/");
        const QJsonArray all = list("hrms.user", "/api/hrms/reimbursements/all/");
        // A set, so repeated statuses collapse. Comparing for equality demands that each of the
        // seven occurs among the user's claims and that no other does.
        QSet<QString> statuses;
        for (const QJsonValue &v : mine) {
            QCOMPARE(v.toObject().value("username").toString(), QStringLiteral("hrms.user"));
            statuses.insert(v.toObject().value("status").toString());
        }
        QCOMPARE(statuses, (QSet<QString>{"DRAFT", "PENDING", "RETURNED", "APPROVED", "PAID", "REJECTED", "CANCELLED"}));
        QVERIFY(!queue.isEmpty());
        for (const QJsonValue &v : queue) {
            const QJsonObject c = v.toObject();
            // The queue holds other people's claims only, either waiting for a decision or
            // approved and waiting for payment.
            QVERIFY(c.value("username").toString() != QStringLiteral("hrms.user"));
            QVERIFY(c.value("status") == QStringLiteral("PENDING") || c.value("status") == QStringLiteral("APPROVED"));
            // Also proves that the claim is in the full record: if `byId` finds nothing, the
            // amount is undefined and equals no number.
            QCOMPARE(byId(all, c.value("id").toInteger()).value("amount"), c.value("amount"));
        }
        const QJsonObject fuel = byId(mine, 3);
        QCOMPARE(fuel.value("amount").toDouble(), 399.0); // 42 km × 9.5
        const QJsonObject hotel = byId(mine, 4);
        QCOMPARE(hotel.value("net_payable").toDouble(), 2200.0); // 3,200 approved less 1,000 advance
        QVERIFY(byId(all, 1).isEmpty()); // drafts are nobody else's business
        QVERIFY(!list("hrms.user", "/api/hrms/reimbursements/meetings/").isEmpty());
        QCOMPARE(list("hrms.user", "/api/hrms/reimbursements/policy/").size(), 3);
    }

    // Save, submit, approve twice, pay: each step shows in the lists; a second approval of a
    // decided claim and a resend under the same key change nothing.
    void aClaimsRoad()
    {
        // An entered amount beside a mileage line that has none, so the server must work out the
        // second from distance and rate.
        const QJsonArray items{QJsonObject{{"category", "TRAVEL"}, {"expense_date", "2026-01-05"}, {"amount", 1000}},
                               QJsonObject{{"category", "FUEL"}, {"expense_date", "2026-01-05"}, {"distance_km", 12.5},
                                           {"rate_per_km", 9.99}, {"vehicle", "CAR"}}};
        const Answer first = save("story-1", items, false);
        QCOMPARE(first.status, 201);
        const QJsonObject draft = QJsonDocument::fromJson(first.body).object();
        const qint64 id = draft.value("id").toInteger();
        // 12.5 km × 9.99 is 124.875, which rounds to 124.88; with the 1000 of the first line that
        // makes 1124.88. Nothing is approved yet, so the net payable is this sum less the advance
        // of 100.
        QCOMPARE(draft.value("amount").toDouble(), 1124.88);
        QCOMPARE(draft.value("net_payable").toDouble(), 1024.88);
        // The resend under the same key must come back with the first claim's id.
        QCOMPARE(QJsonDocument::fromJson(save("story-1", items, false).body).object().value("id").toInteger(), id);
        // Counted after the draft is saved, so that submitting must change its row and not add
        // another.
        const int before = list("hrms.user", "/api/hrms/reimbursements/").size();
        QCOMPARE(call("hrms.user", "POST", QStringLiteral("/api/hrms/reimbursements/%1/submit/").arg(id)).status, 200);
        QCOMPARE(byId(list("hrms.user", "/api/hrms/reimbursements/"), id).value("status").toString(), QStringLiteral("PENDING"));
        QCOMPARE(list("hrms.user", "/api/hrms/reimbursements/").size(), before);
        // A new claim reads its labels as every stored one does.
        const QJsonObject listed = byId(list("hrms.user", "/api/hrms/reimbursements/"), id);
        QCOMPARE(listed.value("category_display").toString(), QStringLiteral("Travel"));
        QCOMPARE(listed.value("payment_mode_display").toString(), QStringLiteral("Bank Transfer"));
        // Index 1 is the fuel line: the lines come back in the order they were sent.
        QCOMPARE(listed.value("items").toArray().at(1).toObject().value("category_display").toString(),
                 QStringLiteral("Fuel / Mileage"));
        QVERIFY(!byId(list("root.super", "/api/hrms/reimbursements/approval-queue/"), id).isEmpty());
        const QString decide = QStringLiteral("/api/hrms/reimbursements/%1/decide/").arg(id);
        QCOMPARE(call("root.super", "POST", decide, {{"decision", "APPROVED"}, {"remarks", ""}}).status, 200);
        // The first approval moves the claim on to a further stage; it takes the second one to
        // make it APPROVED.
        QCOMPARE(byId(list("root.super", "/api/hrms/reimbursements/all/"), id).value("stage").toString(), QStringLiteral("ADMIN"));
        // The second approval may grant less than was claimed. From here the payable follows the
        // approved amount: 900 less the advance of 100 is 800, not 1024.88.
        QCOMPARE(call("root.super", "POST", decide, {{"decision", "APPROVED"}, {"remarks", "ok"}, {"approved_amount", 900}}).status, 200);
        const QJsonObject approved = byId(list("root.super", "/api/hrms/reimbursements/approval-queue/"), id);
        QCOMPARE(approved.value("status").toString(), QStringLiteral("APPROVED"));
        QCOMPARE(approved.value("net_payable").toDouble(), 800.0);
        // Once both approvals are in, a late rejection gets 400. The payment below still goes
        // through, so the approval stands.
        QCOMPARE(call("root.super", "POST", decide, {{"decision", "REJECTED"}, {"remarks", "late"}}).status, 400);
        // The bulk call takes a payment reference for each claim but one date for the whole batch.
        QCOMPARE(call("root.super", "POST", "/api/hrms/reimbursements/mark-paid-bulk/",
                      {{"claims", QJsonArray{QJsonObject{{"id", id}, {"payment_reference", "UTR1"}}}}, {"payment_date", "2026-01-20"}})
                     .status, 200);
        QCOMPARE(byId(list("hrms.user", "/api/hrms/reimbursements/"), id).value("status").toString(), QStringLiteral("PAID"));
        // Payment takes the claim out of the queue, while its owner still finds it in the list
        // above.
        QVERIFY(byId(list("root.super", "/api/hrms/reimbursements/approval-queue/"), id).isEmpty());
    }

    // Every claimant is an employee of the master, named, coded and placed as it names them;
    // every approver and payer named is a person of the people table.
    void claimantsAreEmployeesOfTheMaster()
    {
        // Employee records by id, the key by which a claim points to its claimant.
        QHash<qint64, QJsonObject> staff;
        for (const QJsonValue &v : QJsonDocument::fromJson(call("hrms.user", "GET", "/api/hrms/employees/").body).array())
            staff.insert(v.toObject().value("id").toInteger(), v.toObject());
        QSet<QString> names;
        // Read from the fixtures and not from the server, so the names are checked against an
        // outside source. Iterating a QHash yields its values, here the person records.
        for (const QJsonObject &p : peopleTable(QStringLiteral(NORVANE_DEVSERVER_FIXTURES)))
            names.insert(p.value("full_name").toString());
        // The full record leaves out drafts, so the user's own list is added to cover them. A
        // claim found in both is simply checked twice.
        QJsonArray claims = list("root.super", "/api/hrms/reimbursements/all/");
        for (const QJsonValue &v : list("hrms.user", "/api/hrms/reimbursements/"))
            claims.append(v);
        for (const QJsonValue &v : claims) {
            const QJsonObject c = v.toObject();
            // The claim number labels each failure. It is a named variable because the checks
            // below take a raw pointer into it.
            const QByteArray what = c.value("claim_number").toString().toUtf8();
            const QJsonObject e = staff.value(c.value("employee").toInteger());
            QVERIFY2(!e.isEmpty(), what.constData());
            // Pairs of claim key and master key, which differ just for the department. The first
            // pair is spelled out so that the compiler can deduce the type of the bare braces
            // after it.
            for (const auto &[claimKey, masterKey] : {std::pair{"full_name", "full_name"}, {"username", "username"},
                                                      {"employee_code", "employee_code"},
                                                      {"organisation_name", "organisation_name"},
                                                      {"employee_department", "department_name"}})
                QVERIFY2(c.value(claimKey) == e.value(masterKey), (what + ' ' + claimKey).constData());
            // A claim not yet decided or paid may lack these keys and is skipped. A key that is
            // present with null or an empty name is looked up as an empty string.
            for (const char *key : {"first_approver_name", "approver_name", "paid_by_name"})
                if (c.contains(key))
                    QVERIFY2(names.contains(c.value(key).toString()), (what + ' ' + key).constData());
            for (const QJsonValue &h : c.value("events").toArray())
                QVERIFY2(names.contains(h.toObject().value("actor_name").toString()), what.constData());
        }
    }

    // A new claim is the signed-in employee's; each decision and the payout record the
    // signed-in person of the table: the first approver's id and name, the approver, the payer.
    void decisionsNameTheSignedInPerson()
    {
        // Keyed by login, unlike the employee records, so a signed-in user's entry can be fetched
        // directly.
        const QHash<QString, QJsonObject> people = peopleTable(QStringLiteral(NORVANE_DEVSERVER_FIXTURES));
        // Saved with submit set, so the claim can be decided at once without the separate submit
        // call.
        const QJsonObject made = QJsonDocument::fromJson(
            save("story-who", QJsonArray{QJsonObject{{"category", "TRAVEL"}, {"expense_date", "2026-01-05"}, {"amount", 500}}}, true).body).object();
        const qint64 id = made.value("id").toInteger();
        QJsonObject meera;
        // Finds the claimant's employee record by login. If there is none the object stays empty,
        // and the id comparison below fails.
        for (const QJsonValue &v : QJsonDocument::fromJson(call("hrms.user", "GET", "/api/hrms/employees/").body).array())
            if (v.toObject().value("username") == QJsonValue("hrms.user"))
                meera = v.toObject();
        QCOMPARE(made.value("employee"), meera.value("id"));
        QCOMPARE(made.value("employee_code"), meera.value("employee_code"));
        QCOMPARE(made.value("full_name"), people.value("hrms.user").value("full_name"));

        // Meera Iyer's reporting manager is Asha Rao (crm.admin).
        const QString decide = QStringLiteral("/api/hrms/reimbursements/%1/decide/").arg(id);
        QCOMPARE(call("crm.admin", "POST", decide, {{"decision", "APPROVED"}, {"remarks", ""}}).status, 200);
        QJsonObject claim = byId(list("root.super", "/api/hrms/reimbursements/all/"), id);
        QCOMPARE(claim.value("first_approver"), people.value("crm.admin").value("id"));
        QCOMPARE(claim.value("first_approver_name"), people.value("crm.admin").value("full_name"));
        // A different person gives the second approval, so that the two approver fields can be
        // told apart.
        QCOMPARE(call("root.super", "POST", decide, {{"decision", "APPROVED"}, {"remarks", "ok"}}).status, 200);
        // The route for paying a single claim, where reference and date sit directly in the body
        // and not in a list.
        QCOMPARE(call("root.super", "POST", QStringLiteral("/api/hrms/reimbursements/%1/mark-paid/").arg(id),
                      {{"payment_reference", "UTR9"}, {"payment_date", "2026-01-20"}}).status, 200);
        claim = byId(list("hrms.user", "/api/hrms/reimbursements/"), id);
        QCOMPARE(claim.value("approver_name"), people.value("root.super").value("full_name"));
        QCOMPARE(claim.value("paid_by_name"), people.value("root.super").value("full_name"));
        // Checked again at the end: neither the second approval nor the payment may overwrite the
        // first approver.
        QCOMPARE(claim.value("first_approver"), people.value("crm.admin").value("id"));
    }

    void policySaves()
    {
        // Sends one category's rates, as text.
        const QJsonArray rows{QJsonObject{{"category", "FUEL"}, {"rate_per_km_car", "10"}, {"rate_per_km_bike", "4.5"}}};
        QCOMPARE(call("root.super", "PUT", "/api/hrms/reimbursements/policy/", {{"policies", rows}}).status, 200);
        const QJsonArray policy = list("root.super", "/api/hrms/reimbursements/policy/");
        // The rate is compared as text too, so it must come back as "10"; "10.00" would fail. Just
        // the car rate of the row with id 1 is read back.
        QCOMPARE(byId(policy, 1).value("rate_per_km_car").toString(), QStringLiteral("10"));
    }
};

NORVANE_TEST(TstDevServerReimbursement)
#include "tst_devserver_reimbursement.moc"
