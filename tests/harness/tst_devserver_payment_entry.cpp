/*
 * Writes payments, receipts and banks to a development backend and reads them back through its
 * lists, so a write is judged by what the registers then show. record() posts a payment as a
 * multipart form, pending() reads the approval queue, and the remaining requests go through call()
 * under a named user. The tests change the server's state and later checks build on earlier
 * writes, so the order of steps within a test matters. init() starts a server for each run and
 * cleanup() drops it.
 */
#include "harness/devserver_process.h"
#include "support/norvane_test.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QHash>
#include <QSet>
#include <memory>

using namespace devserver_test;

// A payment recorded on the development backend joins the register's pending payments, named
// from the deal it pays for, once per idempotency key.
class TstDevServerPaymentEntry : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevServer> m_server;
    QNetworkAccessManager m_nam;

    // Asks as crm.admin whoever the test is about, since the lists refuse users without the right.
    // A body that is no JSON array gives an empty one.
    QJsonArray pending()
    {
        return QJsonDocument::fromJson(
                   call(m_nam, *m_server, "crm.admin", "GET", "/api/crm/payments/?status=PENDING").body)
            .array();
    }

    // Posts the fields with a small attached file under the given idempotency key. Repeating a key
    // stands for a client sending the same payment again, so a payment meant to be new needs a key
    // of its own.
    Answer record(const QList<QPair<QString, QString>> &fields, const QByteArray &key)
    {
        // Each part opens with two dashes and the boundary, and an empty line separates its
        // headers from the value. Names and values are inserted as they are, so a name must hold
        // no quote and a value must not contain a boundary line.
        QByteArray body;
        for (const auto &f : fields)
            body += "--b\r\nContent-Disposition: form-data; name=\"" + f.first.toUtf8() + "\"\r\n\r\n" +
                    f.second.toUtf8() + "\r\n";
        // The closing --b-- ends the form and has to come after the last part. The file's content
        // is just the three letters PNG.
        body += "--b\r\nContent-Disposition: form-data; name=\"screenshot\"; filename=\"proof.png\"\r\n"
                "Content-Type: image/png\r\n\r\nPNG\r\n--b--\r\n";
        QNetworkRequest request(m_server->url(QStringLiteral("/api/crm/payments/create/")));
        // The boundary named here must be the one written into the body, or the server cannot
        // split the parts.
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("multipart/form-data; boundary=b"));
        request.setRawHeader("Authorization", bearerFor("crm.admin"));
        request.setRawHeader("Idempotency-Key", key);
        return QCoro::waitFor(send(m_nam, request, "POST", body));
    }

private slots:
    void init()
    {
        startAfresh(m_server);
    }
    void cleanup() { m_server.reset(); }

    // The register and the approval queue answer only people with a CRM payments right: the
    // CRM administrator and a super user; a sales manager, an HR user and an LMS officer get 403
    // and cannot decide a group.
    void paymentListsAnswerOnlyPaymentRights_data()
    {
        // The column names must match the QFETCH variables below. QtTest runs the test once per
        // row with init() and cleanup() around each, so every user meets a new server.
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<int>("status");
        QTest::newRow("crm admin") << QByteArray("crm.admin") << 200;
        QTest::newRow("super user") << QByteArray("root.admin") << 200;
        QTest::newRow("sales manager") << QByteArray("crm.multi") << 403;
        QTest::newRow("hr user") << QByteArray("hrms.user") << 403;
        QTest::newRow("lms officer") << QByteArray("lms.officer") << 403;
    }
    void paymentListsAnswerOnlyPaymentRights()
    {
        QFETCH(QByteArray, user);
        QFETCH(int, status);
        for (const char *state : {"APPROVED", "PENDING", "REJECTED"}) {
            const Answer a = call(m_nam, *m_server, user, "GET",
                                  QStringLiteral("/api/crm/payments/?status=%1").arg(state));
            QCOMPARE(a.status, status);
            // An allowed user must also get the right rows: every payment listed carries the
            // status that was asked for.
            if (status == 200) {
                QVERIFY(QJsonDocument::fromJson(a.body).isArray());
                for (const QJsonValue &v : QJsonDocument::fromJson(a.body).array())
                    QCOMPARE(v.toObject().value("status").toString(), QString::fromLatin1(state));
            }
        }
        // Asked as crm.admin on every row of the table: an empty approved list would leave the
        // status loop nothing to compare.
        QVERIFY(!call(m_nam, *m_server, "crm.admin", "GET", "/api/crm/payments/?status=APPROVED")
                     .body.startsWith("[]"));
        // The steps below expect 403, which holds only for the refused users.
        if (status == 200)
            return;
        // A refused decision changes nothing.
        const QJsonObject group = pending().first().toObject();
        const QString path =
            QStringLiteral("/api/crm/payments/%1/").arg(group.value("id").toInteger());
        QCOMPARE(
            call(m_nam, *m_server, user, "POST", path + "approve/", {{"remarks", "ok"}}).status,
            403);
        QCOMPARE(call(m_nam, *m_server, user, "POST", path + "reject/", {{"remarks", "no"}}).status,
                 403);
        bool stillPending = false;
        // The queue is read again after both refusals; the group's id must still be in it, so
        // neither call decided the group.
        for (const QJsonValue &v : pending())
            stillPending = stillPending || v.toObject().value("id") == group.value("id");
        QVERIFY(stillPending);
    }

    void recordedPaymentJoinsThePendingOnes()
    {
        // Counted before the first post, so the check below measures growth and does not depend on
        // how many payments the fixtures hold.
        const int before = int(pending().size());
        const QList<QPair<QString, QString>> fields{{"payment_amount", "12500.00"}, {"payment_type", "PAY"},
                                                    {"payment_date", "2026-12-18"}, {"payment_mode", "NEFT"},
                                                    {"utr_no", "UTR123"}, {"group_code", "TEMP_1"},
                                                    {"purchase", "101"}, {"pay_to_category", "VENDOR"},
                                                    {"vendor", "21"}};
        const Answer made = record(fields, "key-1");
        QCOMPARE(made.status, 201);
        const int id = QJsonDocument::fromJson(made.body).object().value("id").toInt();
        QVERIFY(id > 0);
        // The second post repeats key and fields and must return the first payment's id. Together
        // with the count of before + 1 this shows that no second payment was stored.
        QCOMPARE(QJsonDocument::fromJson(record(fields, "key-1").body).object().value("id").toInt(), id);
        const QJsonArray now = pending();
        QCOMPARE(now.size(), before + 1);
        // Stays empty if the id is not in the queue, and then the comparisons below fail.
        QJsonObject mine;
        for (const QJsonValue &v : now)
            if (v.toObject().value("id").toInt() == id)
                mine = v.toObject();
        // The form sent only the ids 101 and 21, so the purchase code and the vendor's name must
        // have been looked up by the server.
        QCOMPARE(mine.value("purchase_code").toString(), QStringLiteral("BUY-2025-0101"));
        QCOMPARE(mine.value("vendor_name").toString(), QStringLiteral("Kiran Traders"));
        QCOMPARE(mine.value("payment_amount").toDouble(), 12500.0);
        // A new key makes this a request of its own and not a repeat of the first payment, so the
        // zero amount itself is judged.
        QCOMPARE(record({{"payment_amount", "0"}, {"payment_type", "PAY"}}, "key-2").status, 400);
    }

    // A party's payable sales are its sales of the register, with what is still open on them:
    // a receipt recorded for one is pending on it; an associate's are the sales it brought.
    void payableSalesAreTheRegistersSales()
    {
        // Indexes the answer by sale id, so a sale can be picked without relying on the order of
        // the rows. The query is appended after payable=1 and needs no leading separator.
        const auto payable = [this](const QString &query) {
            QHash<int, QJsonObject> out;
            const QJsonArray rows = QJsonDocument::fromJson(
                call(m_nam, *m_server, "crm.admin", "GET", QStringLiteral("/api/crm/share-sales/?payable=1&") + query).body).array();
            for (const QJsonValue &v : rows)
                out.insert(v.toObject().value("id").toInt(), v.toObject());
            return out;
        };
        const QHash<int, QJsonObject> client = payable(QStringLiteral("client_id=45"));
        // Compared as sets because a QHash has no fixed order. The extra parentheses keep the
        // commas inside the braces from being taken as macro arguments.
        QCOMPARE(QSet<int>(client.keyBegin(), client.keyEnd()), (QSet<int>{351, 352, 353}));
        // Each payable sale is fetched again on its own, so its code and its client are confirmed
        // by the register and not just by the filtered list.
        for (const int id : client.keys()) {
            const QJsonObject full = QJsonDocument::fromJson(
                call(m_nam, *m_server, "crm.admin", "GET", QStringLiteral("/api/crm/share-sales/%1/").arg(id)).body).object();
            QCOMPARE(full.value("sale_code").toString(), client.value(id).value("sale_code").toString());
            QCOMPARE(full.value("client").toInt(), 45);
        }
        QCOMPARE(client.value(351).value("already_received").toDouble(), 25000.0);
        QCOMPARE(client.value(352).value("pending_approval_amount").toDouble(), 8250.75);
        QCOMPARE(client.value(351).value("remaining_stamp").toDouble(), 18.75);
        QVERIFY(payable(QStringLiteral("client_id=44")).isEmpty()); // its only sale was rejected

        // The receipt names sale 351 and client 45, which ties it to one of the sales listed
        // above.
        const Answer made = record({{"payment_amount", "30000"}, {"payment_type", "RECEIVE"},
                                    {"payment_date", "2026-12-18"}, {"payment_mode", "NEFT"},
                                    {"utr_no", "UTR9"}, {"group_code", "TEMP_9"}, {"sale", "351"},
                                    {"client", "45"}}, "key-r");
        QCOMPARE(made.status, 201);
        // Queried anew because client still holds the answer from before the receipt. The amount
        // is the whole pending sum on 351, so 30000 also means that nothing else was pending
        // there.
        QCOMPARE(payable(QStringLiteral("client_id=45")).value(351).value("pending_approval_amount").toDouble(), 30000.0);

        const QHash<int, QJsonObject> ba = payable(QStringLiteral("ba_id=31"));
        QCOMPARE(ba.keys(), QList<int>{361});
        QCOMPARE(ba.value(361).value("remaining_ba").toDouble(), 3500.0);
        QCOMPARE(ba.value(361).value("already_received").toDouble(), 52000.0);
    }

    // The approval screen's deal look-ups are the approved deals of the registers.
    void approvedDealsAreTheRegistersApprovedOnes()
    {
        const QJsonArray sales = QJsonDocument::fromJson(
            call(m_nam, *m_server, "crm.admin", "GET", "/api/crm/approved-share-sales/").body).array();
        // The trailing underscore is needed because register is a reserved word in C++.
        const QJsonArray register_ = QJsonDocument::fromJson(
            call(m_nam, *m_server, "crm.admin", "GET", "/api/crm/share-sales/?status=APPROVED").body).array();
        QVERIFY(!sales.isEmpty());
        // Sales are compared by number only, while the purchases below are followed one by one
        // into the register.
        QCOMPARE(sales.size(), register_.size());
        const QJsonArray purchases = QJsonDocument::fromJson(
            call(m_nam, *m_server, "crm.admin", "GET", "/api/crm/approved-share-purchases/").body).array();
        QVERIFY(!purchases.isEmpty());
        for (const QJsonValue &v : purchases) {
            const QJsonObject p = v.toObject();
            const QJsonObject full = QJsonDocument::fromJson(
                call(m_nam, *m_server, "crm.admin", "GET",
                     QStringLiteral("/api/crm/share-purchases/%1/").arg(p.value("id").toInt())).body).object();
            QCOMPARE(full.value("status").toString(), QStringLiteral("APPROVED"));
            // The same code has two field names: purchase_code in the look-up and deal_code in the
            // register.
            QCOMPARE(p.value("purchase_code").toString(), full.value("deal_code").toString());
        }
    }

    // The company banks are the bank book's banks: one added shows in both; one in use is
    // hidden rather than deleted; one unused is deleted.
    void companyBanksAreTheBankBooksBanks()
    {
        // Takes a bare array or an object with a banks array and reduces either to the set of ids.
        // Any other body gives an empty set.
        const auto ids = [this](const QString &path) {
            QSet<int> out;
            const QJsonDocument doc = QJsonDocument::fromJson(call(m_nam, *m_server, "crm.admin", "GET", path).body);
            const QJsonArray rows = doc.isArray() ? doc.array() : doc.object().value("banks").toArray();
            for (const QJsonValue &v : rows)
                out.insert(v.toObject().value("id").toInt());
            return out;
        };
        const QSet<int> banks = ids("/api/crm/company-banks/");
        QVERIFY(banks.size() >= 2);
        const Answer made = call(m_nam, *m_server, "crm.admin", "POST", "/api/crm/company-banks/",
                                 {{"bank_name", "State Bank Of India"}, {"account_number", "30112345678"},
                                  {"ifsc", "SBIN0000300"}, {"branch", "Mumbai Main"}, {"opening_balance", "0.00"}});
        QCOMPARE(made.status, 201);
        const int id = QJsonDocument::fromJson(made.body).object().value("id").toInt();
        QVERIFY(ids("/api/crm/company-banks/").contains(id));
        // Bank 1 is the one in use: the reply says retired, and the bank then disappears from the
        // list.
        const Answer used = call(m_nam, *m_server, "crm.admin", "DELETE", "/api/crm/company-banks/1/");
        QVERIFY(QJsonDocument::fromJson(used.body).object().value("retired").toBool());
        QVERIFY(!ids("/api/crm/company-banks/").contains(1));
        // The bank added above has had no use since, so it must not be reported as retired.
        const Answer unused = call(m_nam, *m_server, "crm.admin", "DELETE", QStringLiteral("/api/crm/company-banks/%1/").arg(id));
        QVERIFY(!QJsonDocument::fromJson(unused.body).object().value("retired").toBool());
        // A missing retired flag also reads as false, so the second DELETE supplies the proof: 404
        // shows that the bank is gone and not merely hidden.
        QCOMPARE(call(m_nam, *m_server, "crm.admin", "DELETE", QStringLiteral("/api/crm/company-banks/%1/").arg(id)).status, 404);
    }
};

NORVANE_TEST(TstDevServerPaymentEntry)
#include "tst_devserver_payment_entry.moc"
