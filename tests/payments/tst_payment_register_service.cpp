/*
 * Drives the payment service against a FakeBackend and checks both directions of the traffic: the
 * query, multipart parts or JSON it sends, and what it makes of the answers. A test registers a
 * canned answer for a method and path, awaits a service call, then compares the result and the
 * recorded request. Each test function, and each row of a data-driven one, starts with a new
 * backend and session, so requests().first() and requestCount() concern that run alone. The proof
 * file is written once and reaches the create tests through receipt(). Amounts are whole
 * hundredths of a rupee in memory and decimal text on the wire.
 */
#include "support/crm_service_fixture.h"

#include "support/norvane_test.h"

#include "features/payments/services/payment_service.h"

#include <QTemporaryDir>

using namespace crm_test;

namespace {

const QString kPaymentRegisterList = QStringLiteral("/api/crm/payments/");
const QString kPaymentRegisterCreate = QStringLiteral("/api/crm/payments/create/");
// The path of one account is made by appending "8/" or "4/" to this, so the closing slash has to
// stay.
const QString kPaymentRegisterBanks = QStringLiteral("/api/crm/company-banks/");

// Repeated names stay repeated, so a field sent twice makes the comparison in createReceipt()
// fail.
QStringList paymentRegisterFieldNames(const RecordedRequest &r)
{
    QStringList names;
    for (const auto &part : r.parts)
        names.append(part.name);
    return names;
}

// The marker keeps a part that was not sent apart from one sent empty, which gives "". The rows of
// createPayFields_data() spell the same marker, so the two change together.
QString paymentRegisterField(const RecordedRequest &r, const QString &name)
{
    const auto *part = r.part(name);
    return part ? QString::fromUtf8(part->data) : QStringLiteral("<absent>");
}

} // namespace

// QTest runs a slot once for each row its "_data" partner adds. QFETCH finds a column by name and
// type, so a renamed variable needs its addColumn() renamed too.
class TstPaymentRegisterService : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    // The folder is deleted along with the test object, so the proof stays readable through all
    // the slots.
    QTemporaryDir m_dir;
    QString m_proof;

    // The common starting point of the create tests, which then change single fields. It holds an
    // associate and a vendor at once, so a test can see which of them the service drops. Its proof
    // path is only filled in after initTestCase() has run.
    NewPayment receipt() const
    {
        NewPayment p;
        // 150050 hundredths are 1500 rupees and 50 paise, sent as "1500.50".
        p.amount = 150050;
        p.paymentType = QStringLiteral("RECEIVE");
        p.paymentDate = QStringLiteral("2025-04-02");
        p.paymentMode = QStringLiteral("NEFT");
        // The space and the plus sign would change under form encoding; as a multipart value the
        // text has to arrive exactly as typed here.
        p.utrNo = QStringLiteral("UTR 1+2");
        p.bankId = 3;
        p.remarks = QStringLiteral("first");
        p.groupCode = QStringLiteral("TEMP_1");
        p.saleId = 12;
        p.clientId = 7;
        // Given, but a receipt has no payee category.
        p.payToCategory = QStringLiteral("BA");
        p.baId = 5;
        p.vendorId = 6;
        p.proofPath = m_proof;
        return p;
    }

private slots:
    // Runs once, ahead of the first init(). If a check fails here, QTest runs none of the test
    // functions.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_proof = m_dir.filePath(QStringLiteral("proof.pdf"));
        QFile f(m_proof);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file is closed, and so flushed, when f goes out of scope; the bytes are on disk
        // before a test uploads them. createReceipt() compares them literally.
        f.write("%PDF-1.4 proof");
    }

    void init()
    {
        // The backend comes first because startSession() is handed a reference to it.
        m_backend = std::make_unique<FakeBackend>();
        startSession(*m_backend);
    }

    // Runs after a failed test as well, so the short limit set by createTimesOut() cannot leak
    // into the next test. The session is ended while its backend still exists.
    void cleanup()
    {
        net::setIdleLimit(net::defaultTimeout);
        endSession();
        m_backend.reset();
    }

    void listQuery_data()
    {
        // Every row expects status=APPROVED, even with no filter given. An empty filter is left
        // out altogether instead of being sent as a key without a value.
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("query");
        QTest::newRow("none") << ""
                              << ""
                              << ""
                              << ""
                              << "status=APPROVED";
        QTest::newRow("empty first date") << ""
                                          << "2025-06-30"
                                          << ""
                                          << ""
                                          << "status=APPROVED&date_to=2025-06-30";
        // The call takes the category before the type, while the query has payment_type before
        // pay_to_category. This row pins that order.
        QTest::newRow("all, in order")
            << "2025-04-01"
            << "2025-06-30"
            << "STAMP_DUTY"
            << "PAY"
            << "status=APPROVED&date_from=2025-04-01&date_to=2025-06-30&payment_type=PAY"
               "&pay_to_category=STAMP_DUTY";
        // A raw ampersand would end the value and a raw plus can be read as a space, so "A&B+C"
        // has to travel as "A%26B%2BC".
        QTest::newRow("encoded") << ""
                                 << ""
                                 << "A&B+C"
                                 << ""
                                 << "status=APPROVED&pay_to_category=A%26B%2BC";
    }
    void listQuery()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, category);
        QFETCH(QString, type);
        QFETCH(QString, query);
        m_backend->on("GET", kPaymentRegisterList, FakeBackend::json(200, QJsonArray{}));
        const auto reply = await(PaymentService::fetchPayments({from, to, category, type}));
        QVERIFY(reply.ok);
        QVERIFY(reply.value.isEmpty());
        const RecordedRequest sent = m_backend->requests().first();
        // Comparing the whole encoded string fixes the order of the pairs and the escapes, and
        // fails on any extra parameter.
        QCOMPARE(sent.query.query(QUrl::FullyEncoded), query);
        QVERIFY(sent.header("Authorization").startsWith("Bearer ey"));
    }

    // Rows in the server's order; a row that cannot be read is left out and counted.
    void listReadsRows()
    {
        // Four entries give two rows and two skipped. "1,500" loses its comma and becomes 150000
        // hundredths; entry 2 fails because utr_no is an array; 7 is not an object. Entry 3 names
        // its sum "amount" instead of "payment_amount" and is still kept, so it moves up to index
        // 1.
        m_backend->on(
            "GET", kPaymentRegisterList,
            FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 1}, {"payment_amount", "1,500"}},
                                              QJsonObject{{"id", 2}, {"utr_no", QJsonArray{}}}, 7,
                                              QJsonObject{{"id", 3}, {"amount", 20}}}));
        const auto reply = await(PaymentService::fetchPayments({}));
        QVERIFY(reply.ok);
        QCOMPARE(reply.value.size(), 2);
        QCOMPARE(reply.value.at(0).paymentAmount, qint64(150000));
        QCOMPARE(reply.value.at(1).id, std::optional<qint64>(3));
        QCOMPARE(reply.skipped, 2);
    }

    // A refusal is a failure with the server's text, never an empty register.
    void listFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("403 with detail")
            << 403 << QByteArray(R"({"detail":"Not allowed"})") << "Not allowed";
        // The body is not JSON and holds no text to show, so the message is built from the status
        // code.
        QTest::newRow("500 page") << 500 << QByteArray("<html>boom</html>")
                                  << "Request failed (500)";
        // The register must be a bare array. An object is refused even with status 200 and an
        // empty list inside, otherwise it would pass for a register without payments.
        QTest::newRow("200 object")
            << 200 << QByteArray(R"({"results":[]})") << "Unexpected response from the server.";
    }
    void listFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        m_backend->on("GET", kPaymentRegisterList,
                      FakeBackend::bytes(status, body, "application/json"));
        const auto reply = await(PaymentService::fetchPayments({}));
        QVERIFY(!reply.ok);
        QVERIFY(reply.value.isEmpty());
        QCOMPARE(reply.error, message);
        // The body call goes by the status alone: for the "200 object" row it succeeds where
        // fetchPayments() has just failed. The answer registered above serves this second request
        // too.
        const CrmBody raw = await(PaymentService::fetchPaymentsBody({}));
        QCOMPARE(raw.ok, status == 200);
    }

    // A receipt: amounts as rupees with two decimals, no payee category, associate or vendor
    // even when given, the proof as "screenshot".
    void createReceipt()
    {
        m_backend->on("POST", kPaymentRegisterCreate,
                      FakeBackend::json(201, QJsonObject{{"id", 9}}));
        NewPayment p = receipt();
        // Five hundredths test the padding: the text must be "0.05", with both the leading zero
        // and the zero after the point.
        p.clientStampAmount = 5;
        p.balanceReason = QStringLiteral("TO_PAY");
        const CrmOutcome out = await(PaymentService::createPayment(p));
        QVERIFY2(out.ok, qPrintable(out.message));
        const RecordedRequest sent = m_backend->requests().first();
        // The category, associate and vendor are set in receipt() yet missing here, because the
        // type is RECEIVE. The purchase and the settled TDS amount are missing because this
        // payment never sets them.
        const QStringList order{"payment_amount",
                                "payment_type",
                                "payment_date",
                                "payment_mode",
                                "utr_no",
                                "bank",
                                "remarks",
                                "group_code",
                                "sale",
                                "client",
                                "client_stamp_amount",
                                "balance_reason"};
        QStringList names;
        // The order is checked on the list the service builds, before it becomes a request. The
        // proof is not in that list, which is why "screenshot" is added separately to the expected
        // parts.
        for (const auto &field : PaymentService::paymentFields(p))
            names.append(field.first);
        QCOMPARE(names, order);
        // The server keeps no part order; every field and the proof arrived.
        QStringList arrived = paymentRegisterFieldNames(sent);
        // Sorting both sides drops the order but still catches a missing, extra or doubled part.
        arrived.sort();
        QStringList expected = order + QStringList{"screenshot"};
        expected.sort();
        QCOMPARE(arrived, expected);
        QCOMPARE(paymentRegisterField(sent, "payment_amount"), QStringLiteral("1500.50"));
        QCOMPARE(paymentRegisterField(sent, "utr_no"), QStringLiteral("UTR 1+2"));
        QCOMPARE(paymentRegisterField(sent, "bank"), QStringLiteral("3"));
        QCOMPARE(paymentRegisterField(sent, "client_stamp_amount"), QStringLiteral("0.05"));
        // Only the file name is sent, not the temporary folder. The pointer can be used unchecked
        // because the comparison of the part names has already returned if "screenshot" is
        // missing.
        QCOMPARE(sent.part("screenshot")->filename, QStringLiteral("proof.pdf"));
        QCOMPARE(sent.part("screenshot")->data, QByteArray("%PDF-1.4 proof"));
        QVERIFY(sent.header("Authorization").startsWith("Bearer ey"));
        QVERIFY(sent.header("Content-Type").startsWith("multipart/form-data"));
    }

    void createPayFields_data()
    {
        // receipt() supplies associate 5 and vendor 6 in every row, so the category alone decides
        // what is sent: BA keeps the associate, VENDOR the vendor, TDS and STAMP_DUTY neither.
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("ba");
        QTest::addColumn<QString>("vendor");
        QTest::newRow("BA") << "BA"
                            << "5"
                            << "<absent>";
        QTest::newRow("VENDOR") << "VENDOR"
                                << "<absent>"
                                << "6";
        QTest::newRow("TDS") << "TDS"
                             << "<absent>"
                             << "<absent>";
        QTest::newRow("STAMP_DUTY") << "STAMP_DUTY"
                                    << "<absent>"
                                    << "<absent>";
    }
    void createPayFields()
    {
        QFETCH(QString, category);
        QFETCH(QString, ba);
        QFETCH(QString, vendor);
        m_backend->on("POST", kPaymentRegisterCreate, FakeBackend::json(201, QJsonObject{}));
        NewPayment p = receipt();
        p.paymentType = QStringLiteral("PAY");
        p.payToCategory = category;
        // The two amounts differ by one hundredth, so swapping them or losing the last digit shows
        // up: 100002 gives "1000.02" and 100001 gives "1000.01".
        p.amount = 100002;
        p.settleTdsAmount = 100001;
        // A reset sale must leave no part at all, not an empty one.
        p.saleId.reset();
        p.purchaseId = 44;
        QVERIFY(await(PaymentService::createPayment(p)).ok);
        const RecordedRequest sent = m_backend->requests().first();
        QCOMPARE(paymentRegisterField(sent, "pay_to_category"), category);
        QCOMPARE(paymentRegisterField(sent, "ba"), ba);
        QCOMPARE(paymentRegisterField(sent, "vendor"), vendor);
        QCOMPARE(paymentRegisterField(sent, "purchase"), QStringLiteral("44"));
        QCOMPARE(paymentRegisterField(sent, "sale"), QStringLiteral("<absent>"));
        QCOMPARE(paymentRegisterField(sent, "payment_amount"), QStringLiteral("1000.02"));
        QCOMPARE(paymentRegisterField(sent, "settle_tds_amount"), QStringLiteral("1000.01"));
    }

    // Any 2xx creates; a refusal tells the server's text; an unreadable proof sends nothing.
    void createAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("message");
        // The message of an accepted payment is not compared, so it stays blank in the success
        // rows.
        QTest::newRow("200") << 200 << QByteArray(R"({"id":1})") << true << "";
        QTest::newRow("201") << 201 << QByteArray(R"({"id":1})") << true << "";
        QTest::newRow("400 error") << 400 << QByteArray(R"({"error":"Amount exceeds the due"})")
                                   << false << "Amount exceeds the due";
        QTest::newRow("500 page") << 500 << QByteArray("<html/>") << false
                                  << "Request failed (500)";
    }
    void createAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        QFETCH(QString, message);
        m_backend->on("POST", kPaymentRegisterCreate,
                      FakeBackend::bytes(status, body, "application/json"));
        const CrmOutcome out = await(PaymentService::createPayment(receipt()));
        QCOMPARE(out.ok, ok);
        // The outcome carries the HTTP status for accepted and refused payments alike.
        QCOMPARE(out.status, status);
        if (!ok)
            QCOMPARE(out.message, message);
    }

    void createWithoutProofSendsNothing()
    {
        // The backend would accept the payment, so a request that did slip out would come back as
        // a success and fail the checks below.
        m_backend->on("POST", kPaymentRegisterCreate, FakeBackend::json(201, QJsonObject{}));
        NewPayment p = receipt();
        p.proofPath = m_dir.filePath(QStringLiteral("missing.jpg"));
        const CrmOutcome missing = await(PaymentService::createPayment(p));
        QVERIFY(!missing.ok);
        // Only the beginning is compared, since what follows the colon is not fixed here.
        QVERIFY(missing.message.startsWith(QStringLiteral("Could not read the payment proof: ")));
        // With no path at all the user is told that no file was chosen, which is a different
        // message from a file that cannot be read.
        p.proofPath.clear();
        QCOMPARE(await(PaymentService::createPayment(p)).message,
                 QStringLiteral("No file selected."));
        QCOMPARE(m_backend->requestCount(), 0);
    }

    // No answer in time is told as a time-out: the payment may exist.
    void createTimesOut()
    {
        // 150 milliseconds keep the test short. hold() withholds the registered answer, so the
        // limit runs out while the request is open; cleanup() puts the default back.
        net::setIdleLimit(std::chrono::milliseconds(150));
        m_backend->on("POST", kPaymentRegisterCreate, FakeBackend::json(201, QJsonObject{}));
        m_backend->hold("POST", kPaymentRegisterCreate);
        const CrmOutcome out = await(PaymentService::createPayment(receipt()));
        QVERIFY(out.timedOut());
        QCOMPARE(out.message, net::TimeoutError::timeoutMessage());
    }

    // One account is followed through load, refused load, create, change and removal on a single
    // backend. The steps build on each other: the draft of the create step is reused for the
    // change.
    void banks()
    {
        const QJsonArray list{QJsonObject{{"id", 1}, {"bank_name", "HDFC"}}};
        m_backend->on("GET", kPaymentRegisterBanks, FakeBackend::json(200, list));
        const CrmList got = await(PaymentService::fetchCompanyBanks());
        QVERIFY(got.ok);
        QCOMPARE(got.value.first().value("bank_name").toString(), QStringLiteral("HDFC"));

        // Registering the same method and path again replaces the earlier answer.
        m_backend->on("GET", kPaymentRegisterBanks,
                      FakeBackend::json(403, QJsonObject{{"error", "No access"}}));
        const CrmList refused = await(PaymentService::fetchCompanyBanks());
        QVERIFY(!refused.ok);
        // The server's "No access" is not passed on here. Loading has one fixed message, unlike
        // saving and removing, which show the server's text when there is one.
        QCOMPARE(refused.error, QStringLiteral("Failed to load bank accounts"));

        CompanyBankDraft draft;
        draft.bankName = QStringLiteral("HDFC");
        // The number is text, so its leading zeros survive; as a JSON number it would arrive as
        // 12.
        draft.accountNumber = QStringLiteral("0012");
        draft.ifsc = QStringLiteral("HDFC0000001");
        draft.branch = QStringLiteral("Fort");
        draft.openingBalance = 15000050;
        draft.openingBalanceDate = QStringLiteral("2025-04-01");
        m_backend->on("POST", kPaymentRegisterBanks,
                      FakeBackend::json(201, QJsonObject{{"id", 8}}));
        const CrmObject created = await(PaymentService::saveCompanyBank(draft));
        QVERIFY(created.ok);
        QCOMPARE(created.value.value("id").toInt(), 8);
        // The two GETs were recorded before this POST, so the request is picked by method and
        // path.
        const QJsonObject body =
            m_backend->requests("POST", kPaymentRegisterBanks).first().json().toObject();
        QCOMPARE(body.value("opening_balance").toString(), QStringLiteral("150000.50"));
        QCOMPARE(body.value("account_number").toString(), QStringLiteral("0012"));
        // Six keys for the six values filled in above; a new account sends no id.
        QCOMPARE(body.size(), 6);

        // Having an id turns the save from a POST on the list into a PATCH on the account's own
        // path.
        draft.id = 8;
        draft.openingBalance.reset();
        const QString one = kPaymentRegisterBanks + QStringLiteral("8/");
        m_backend->on("PATCH", one, FakeBackend::json(200, QJsonObject{{"id", 8}}));
        QVERIFY(await(PaymentService::saveCompanyBank(draft)).ok);
        // A cleared balance has to be sent as an empty string. If the key were left out, value()
        // would return an undefined value, which is not equal to a string, and the comparison
        // would fail.
        QCOMPARE(
            m_backend->requests("PATCH", one).first().json().toObject().value("opening_balance"),
            QJsonValue(QString()));

        // A removal answered 204 without a body succeeded.
        m_backend->on("DELETE", one, FakeBackend::empty(204));
        QVERIFY(await(PaymentService::deleteCompanyBank(8)).ok);
    }

    void bankRefusals_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("save error text")
            << QByteArray("POST") << 400 << QByteArray(R"({"error":"IFSC is invalid"})")
            << "IFSC is invalid";
        QTest::newRow("save page") << QByteArray("POST") << 500 << QByteArray("<html/>")
                                   << "Could not save the bank account";
        // A null "error" counts as no text, so the fixed message is used, just as for an HTML
        // page.
        QTest::newRow("save null error")
            << QByteArray("POST") << 400 << QByteArray(R"({"error":null})")
            << "Could not save the bank account";
        QTest::newRow("delete refused")
            << QByteArray("DELETE") << 409 << QByteArray(R"({"error":"In use"})") << "In use";
        QTest::newRow("delete page") << QByteArray("DELETE") << 500 << QByteArray("oops")
                                     << "Could not remove the bank account";
    }
    void bankRefusals()
    {
        QFETCH(QByteArray, method);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        // The method selects the path as well as the service call, so a row needs nothing but POST
        // or DELETE.
        const bool save = method == "POST";
        const QString path =
            save ? kPaymentRegisterBanks : kPaymentRegisterBanks + QStringLiteral("4/");
        m_backend->on(method, path, FakeBackend::bytes(status, body, "application/json"));
        if (save) {
            // A default draft has no id and therefore goes out as a POST. Its blank values do not
            // stop the request, since the message expected comes from the server's answer.
            const CrmObject r = await(PaymentService::saveCompanyBank({}));
            QVERIFY(!r.ok);
            QCOMPARE(r.error, message);
        } else {
            const CrmOutcome r = await(PaymentService::deleteCompanyBank(4));
            QVERIFY(!r.ok);
            QCOMPARE(r.message, message);
        }
    }
};

// The class has Q_OBJECT inside a .cpp file, so its moc output must be included after the class
// definition.
NORVANE_TEST(TstPaymentRegisterService)
#include "tst_payment_register_service.moc"
