/*
 * Runs the deal reversal service against a fake backend and checks both sides of the exchange: the
 * path, headers and body that go out, and the impact, reply or exception that comes back. Each
 * test and data row gets its own backend and session, registers the answer it needs, then awaits
 * the call. Preview answers are parsed strictly into an impact, while an accepted reversal hands
 * back its JSON object even when the body was unreadable. Refusals arrive as ReversalException,
 * and a missing server as a transport error.
 */
#include "support/crm_service_fixture.h"

#include "support/norvane_test.h"

#include "features/deals/services/deal_reversal_service.h"

#include <QFile>
#include <QTcpServer>

using namespace crm_test;

namespace {

// Both paths belong to deal 101 of kind BUY; a test that passes another id or kind has to register
// its own path.
const QString kPreview = QStringLiteral("/api/crm/share-purchases/101/reverse/preview/");
const QString kReverse = QStringLiteral("/api/crm/share-purchases/101/reverse/");

// A preview answer as the backend sends it.
QJsonObject devFixture(const QString &name)
{
    // The directory macro is a string literal joined to "/deals/" at compile time. A file that
    // cannot be opened gives an empty object, which parses as a valid empty impact, so callers
    // must check something an empty impact would fail.
    QFile file(QStringLiteral(NORVANE_FIXTURES_DIR "/deals/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

QJsonObject parsed(const QByteArray &json)
{
    // Text that is not a JSON object also becomes an empty object, without an error.
    return QJsonDocument::fromJson(json).object();
}

} // namespace

class TstDealReversalService : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;

private slots:
    // The backend must exist before the session, which is started on it. A new one per row also
    // means that requests().first() is the row's own call and that a count of 0 can be expected.
    void init()
    {
        m_backend = std::make_unique<FakeBackend>();
        startSession(*m_backend);
    }

    // The session ends while its backend is still alive; only then is the backend destroyed.
    void cleanup()
    {
        endSession();
        m_backend.reset();
    }

    // Only the exact text "SALE" leads to the sales path. Empty and lower-case kinds fall to
    // purchases, so a caller must pass the kind in capitals.
    void family_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("family");
        QTest::newRow("sale") << "SALE"
                              << "/api/crm/share-sales/";
        QTest::newRow("buy") << "BUY"
                             << "/api/crm/share-purchases/";
        QTest::newRow("empty") << ""
                               << "/api/crm/share-purchases/";
        QTest::newRow("lower-case sale") << "sale"
                                         << "/api/crm/share-purchases/";
    }
    void family()
    {
        QFETCH(QString, kind);
        QFETCH(QString, family);
        QCOMPARE(DealReversalService::base(kind), m_backend->baseUrl() + family);
    }

    // The preview of the development backend, read whole: warnings, vouchers, stock, payments.
    void previewReadsTheImpact()
    {
        const QJsonObject body = devFixture(QStringLiteral("reversal_preview_101.json"));
        // Without this check a missing fixture would show up later as a puzzling mismatch in the
        // impact.
        QVERIFY(!body.isEmpty());
        m_backend->on("GET", kPreview, FakeBackend::json(200, body));
        const DealReversalImpact impact =
            await(DealReversalService::preview(101, QStringLiteral("BUY")));

        const RecordedRequest sent = m_backend->requests().first();
        QCOMPARE(sent.method, QByteArray("GET"));
        QCOMPARE(sent.path, kPreview);
        QVERIFY(sent.query.isEmpty());
        QVERIFY(sent.header("Authorization").startsWith("Bearer ey"));
        QCOMPARE(sent.header("Content-Type"), QByteArray("application/json"));

        // A deal may be reversible and still carry a warning that blocks: here the MEDIUM one
        // comes together with requiresConfirmation.
        QVERIFY(impact.canReverse);
        QVERIFY(impact.requiresConfirmation);
        QCOMPARE(impact.warnings.size(), 2);
        QVERIFY(impact.warnings.at(0).blocks());  // MEDIUM
        QVERIFY(!impact.warnings.at(1).blocks()); // LOW
        QCOMPARE(impact.legs.size(), 2);
        QCOMPARE(impact.legs.at(0).ledger.size(), 4);
        // Ledger amounts are whole paise, so 12260884 stands for 122,608.84.
        QCOMPARE(impact.legs.at(0).ledger.at(0).debit, qint64(12260884));
        QCOMPARE(impact.legs.at(0).ledger.at(2).credit, qint64(1841));
        // Total and rate use different units: 500 shares at 245.5 make 122,750.00, held as
        // 12275000 paise, while the rate stays a plain decimal.
        QCOMPARE(impact.totalAmount, qint64(12275000));
        QCOMPARE(impact.deal.quantity, qint64(500));
        QCOMPARE(impact.deal.rate, 245.5);
        QCOMPARE(impact.deal.party, QStringLiteral("Kiran Traders"));
        QVERIFY(impact.stock.moves());
        QCOMPARE(impact.stock.action, QStringLiteral("RETURN_TO_BATCH"));
        QCOMPARE(impact.approvedPaymentCount, qint64(1));
        QCOMPARE(impact.approvedPaymentAmount, qint64(5000000));
        QCOMPARE(impact.pendingPaymentCount, qint64(1));
        QCOMPARE(impact.postingDate, QStringLiteral("2025-03-07"));

        // Parsed directly, without a request. An empty object would also give canReverse false and
        // no stock movement, so it is the single blocker that proves the fixture was read.
        const DealReversalImpact blocked =
            DealReversalImpact::fromJson(devFixture(QStringLiteral("reversal_preview_104.json")));
        QVERIFY(!blocked.canReverse);
        QCOMPARE(blocked.blockers.size(), 1);
        QVERIFY(!blocked.stock.moves());
    }

    // An empty answer is accepted and filled with defaults. They lean to caution where it matters:
    // canReverse is false, so a preview that says nothing does not permit a reversal.
    void emptyImpact()
    {
        const DealReversalImpact impact = DealReversalImpact::fromJson({});
        QVERIFY(!impact.canReverse);
        QVERIFY(impact.blockers.isEmpty());
        QVERIFY(impact.warnings.isEmpty());
        QVERIFY(impact.legs.isEmpty());
        QCOMPARE(impact.totalAmount, qint64(0));
        QCOMPARE(impact.deal.code, QString());
        QCOMPARE(impact.deal.quantity, qint64(0));
        QCOMPARE(impact.stock.action, QStringLiteral("NONE"));
        QVERIFY(!impact.stock.moves());
        QCOMPARE(impact.approvedPaymentCount, qint64(0));
        QCOMPARE(impact.postingDate, QString());
        // The minimum reason length has a default of its own, so it still applies when the answer
        // leaves it out.
        QCOMPARE(impact.minReasonLength, 6);
        QCOMPARE(impact.riskLevel, QStringLiteral("LOW"));
        QVERIFY(!impact.requiresConfirmation);
    }

    // Amounts in paise from numbers or grouped text; quantities only from whole numbers.
    void numbers_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<qint64>("paise");
        QTest::addColumn<qint64>("quantity");
        // Commas are dropped whatever their grouping: 1,22,750.50 is read as 122750.50 and times
        // 100 gives 12275050 paise. As a quantity it is not whole, so it becomes 0 and is not
        // rounded.
        QTest::newRow("grouped text") << QJsonValue("1,22,750.50") << qint64(12275050) << qint64(0);
        QTest::newRow("integer text") << QJsonValue("250") << qint64(25000) << qint64(250);
        QTest::newRow("fraction") << QJsonValue(250.5) << qint64(25050) << qint64(0);
        // An unreadable word in these fields counts as 0 and does not throw, unlike a word in
        // approved_count or min_reason_length, which makes the whole preview unreadable.
        QTest::newRow("word") << QJsonValue("abc") << qint64(0) << qint64(0);
        QTest::newRow("null") << QJsonValue() << qint64(0) << qint64(0);
    }
    void numbers()
    {
        QFETCH(QJsonValue, value);
        QFETCH(qint64, paise);
        QFETCH(qint64, quantity);
        // One value goes into two amount fields and two quantity fields, so the deal, its stock
        // and the total must all follow the same reading rules.
        const DealReversalImpact impact = DealReversalImpact::fromJson(
            QJsonObject{{"total_amount", value},
                        {"deal", QJsonObject{{"quantity", value}, {"amount", value}}},
                        {"stock", QJsonObject{{"quantity", value}}}});
        QCOMPARE(impact.totalAmount, paise);
        QCOMPARE(impact.deal.amount, paise);
        QCOMPARE(impact.deal.quantity, quantity);
        QCOMPARE(impact.stock.quantity, quantity);
    }

    // A preview of the wrong shape is unreadable as a whole; no partial impact.
    void malformedImpact_data()
    {
        // Each row must be a valid JSON object with just its shape or size wrong. Broken JSON
        // would turn into an empty object in parsed(), which fromJson accepts, and the row would
        // fail.
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("can_reverse word") << QByteArray(R"({"can_reverse":"maybe"})");
        QTest::newRow("requires_confirmation list")
            << QByteArray(R"({"requires_confirmation":[true]})");
        QTest::newRow("warnings map") << QByteArray(R"({"warnings":{"code":"X"}})");
        QTest::newRow("warning not a map") << QByteArray(R"({"warnings":["careful"]})");
        QTest::newRow("legs text") << QByteArray(R"({"legs":"none"})");
        QTest::newRow("ledger line not a map") << QByteArray(R"({"legs":[{"ledger":[1]}]})");
        QTest::newRow("deal list") << QByteArray(R"({"deal":[]})");
        QTest::newRow("approved_count word")
            << QByteArray(R"({"payments":{"approved_count":"two"}})");
        QTest::newRow("min_reason_length word") << QByteArray(R"({"min_reason_length":"six"})");
        // Amounts beyond any real deal.
        QTest::newRow("huge total") << QByteArray(R"({"total_amount":1e20})");
        // The limit looks at size whatever the sign, and holds for text as well as numbers. This
        // amount would still fit in 64 bits as paise (-5e14), so the bound is tighter than mere
        // overflow.
        QTest::newRow("huge deal amount") << QByteArray(R"({"deal":{"amount":"-5e12"}})");
        // 9e18 fits in a qint64, but the same amount in paise, 9e20, does not. The row also shows
        // that the limit reaches lines nested inside a leg.
        QTest::newRow("huge ledger debit")
            << QByteArray(R"({"legs":[{"ledger":[{"account":"Bank","debit":9e18}]}]})");
    }
    void malformedImpact()
    {
        QFETCH(QByteArray, json);
        // The same body is tried twice: straight through the parser, then as a 200 answer through
        // the service, which must let the parse error out and not return a default impact.
        QVERIFY_THROWS_EXCEPTION(AppError, DealReversalImpact::fromJson(parsed(json)));
        m_backend->on("GET", kPreview, FakeBackend::bytes(200, json, "application/json"));
        QVERIFY_THROWS_EXCEPTION(AppError, await(DealReversalService::preview(101, "BUY")));
    }

    // A deal whose id was never read is neither previewed nor reversed: nothing is sent.
    void unreadIdSendsNothing()
    {
        // Zero is refused like a negative id, and the check covers both calls, preview here and
        // reverse below.
        QVERIFY_THROWS_EXCEPTION(ReversalException,
                                 await(DealReversalService::preview(0, QStringLiteral("BUY"))));
        // A try block is used because the message matters too; it must name the id that was
        // refused.
        try {
            await(DealReversalService::reverse(-3, QStringLiteral("SALE"), QStringLiteral("Reason"),
                                               true));
            QFAIL("no error");
        } catch (const ReversalException &e) {
            QCOMPARE(e.message(), QStringLiteral("Invalid record id (-3): nothing was sent."));
        }
        // The exceptions alone would not prove that the check comes before the request; the count
        // does.
        QCOMPARE(m_backend->requestCount(), 0);
    }

    // A refused preview: "error", else "detail", else the fallback; never warnings.
    void previewRefused_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        const QString fallback = QStringLiteral("Could not work out what this reversal does");
        QTest::newRow("detail only")
            << 400 << QByteArray(R"({"detail":"Only approved deals"})") << "Only approved deals";
        // A null "error" counts as absent, so the text is taken from "detail".
        QTest::newRow("null error") << 400 << QByteArray(R"({"error":null,"detail":"d"})") << "d";
        QTest::newRow("error first")
            << 409 << QByteArray(R"({"detail":"d","error":"e","message":"m"})") << "e";
        QTest::newRow("message is not read") << 400 << QByteArray(R"({"message":"m"})") << fallback;
        // The body is labelled as JSON but cannot be parsed; the user gets the fallback text and
        // never the raw HTML.
        QTest::newRow("html") << 500 << QByteArray("<html>Bad gateway</html>") << fallback;
    }
    void previewRefused()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        m_backend->on("GET", kPreview, FakeBackend::bytes(status, body, "application/json"));
        try {
            await(DealReversalService::preview(101, QStringLiteral("BUY")));
            QFAIL("no error");
        } catch (const ReversalException &e) {
            QCOMPARE(e.message(), message);
            // The HTTP status travels with the exception, so a caller can tell a 409 from a 400.
            QCOMPARE(e.status(), status);
            QVERIFY(e.warnings().isEmpty());
        }
    }

    // The user's own acknowledgement goes out, whatever it is.
    void reverseSendsTheAcknowledgement_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("not ticked") << false;
        QTest::newRow("ticked") << true;
    }
    void reverseSendsTheAcknowledgement()
    {
        QFETCH(bool, confirm);
        // "stock" is text here, whereas a preview has a map in that place. The reply is not parsed
        // as an impact, so this does not make an accepted reversal fail.
        m_backend->on(
            "POST", QStringLiteral("/api/crm/share-sales/55/reverse/"),
            FakeBackend::json(200, QJsonObject{{"reversal_code", "RV-1"}, {"stock", ""}}));
        const QJsonObject reply = await(DealReversalService::reverse(
            55, QStringLiteral("SALE"), QStringLiteral("Client cancelled the deal"), confirm));
        QCOMPARE(reply.value("reversal_code").toString(), QStringLiteral("RV-1"));
        const RecordedRequest sent = m_backend->requests().first();
        QCOMPARE(sent.method, QByteArray("POST"));
        QVERIFY(sent.query.isEmpty());
        QCOMPARE(sent.header("Content-Type"), QByteArray("application/json"));
        // The whole body is compared, so an extra key fails the test, and so does leaving out
        // "confirm" when it is false.
        QCOMPARE(
            jsonText(sent.json()),
            jsonText(QJsonObject{{"reason", "Client cancelled the deal"}, {"confirm", confirm}}));
    }

    // Any 2xx is an accepted reversal, also when its answer cannot be read.
    void reverseAccepted_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("code");
        QTest::newRow("200") << 200 << QByteArray(R"({"reversal_code":"RV-2"})") << "RV-2";
        QTest::newRow("201") << 201 << QByteArray(R"({"reversal_code":"RV-3"})") << "RV-3";
        QTest::newRow("204") << 204 << QByteArray() << "";
        // Throwing on this body would report a failure for a reversal the server has already
        // accepted. The reply has no code instead, and toString() on the absent key gives the
        // empty text expected here.
        QTest::newRow("200 garbage") << 200 << QByteArray("{not json") << "";
    }
    void reverseAccepted()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, code);
        // A 204 has no body, so it is built by its own helper and not from the row's bytes.
        m_backend->on("POST", kReverse,
                      status == 204 ? FakeBackend::empty(204)
                                    : FakeBackend::bytes(status, body, "application/json"));
        const QJsonObject reply = await(DealReversalService::reverse(
            101, QStringLiteral("BUY"), QStringLiteral("Reason"), true));
        QCOMPARE(reply.value("reversal_code").toString(), code);
    }

    // A refusal carries the server's message and its warnings.
    void reverseRefused()
    {
        // This is the one refusal in these tests that brings warnings: they are read from the
        // error body, so the caller can show what needs acknowledging.
        m_backend->on(
            "POST", kReverse,
            FakeBackend::json(400, devFixture(QStringLiteral("reversal_needs_confirmation.json"))));
        try {
            await(DealReversalService::reverse(101, QStringLiteral("BUY"), QStringLiteral("Reason"),
                                               false));
            QFAIL("no error");
        } catch (const ReversalException &e) {
            QCOMPARE(e.message(),
                     QStringLiteral("Tick the acknowledgement to reverse a deal with payments"));
            QCOMPARE(e.status(), 400);
            QCOMPARE(e.warnings().size(), 1);
            QCOMPARE(e.warnings().first().severity, QStringLiteral("MEDIUM"));
            QVERIFY(e.warnings().first().blocks());
        }

        // Registers a second answer for the same path, so the next call meets a gateway error
        // page. It has neither message nor warnings to read, which leaves the fallback text and an
        // empty list.
        m_backend->on("POST", kReverse, html(502));
        try {
            await(DealReversalService::reverse(101, QStringLiteral("BUY"), QStringLiteral("Reason"),
                                               true));
            QFAIL("no error");
        } catch (const ReversalException &e) {
            QCOMPARE(e.message(), QStringLiteral("The reversal was not accepted"));
            QVERIFY(e.warnings().isEmpty());
        }
    }

    void unauthorisedGoesThroughTheWrapper()
    {
        // The path is given without the leading /api that kReverse carries. The lambda makes the
        // call and returns true only if the reply holds the code from the registered answer.
        checkRefreshedOnce(*m_backend, "POST", QStringLiteral("/crm/share-purchases/101/reverse/"),
                           FakeBackend::json(200, QJsonObject{{"reversal_code", "RV-9"}}), [] {
                               return await(DealReversalService::reverse(101, QStringLiteral("BUY"),
                                                                         QStringLiteral("Reason"),
                                                                         true))
                                          .value("reversal_code") == QJsonValue("RV-9");
                           });
    }

    // Without a server the network error reaches the caller; it is no refusal.
    void noConnection()
    {
        // Listening without a port number lets the system pick a free one. Once the server is
        // closed nothing listens there, so the connection is refused quickly and no fixed port has
        // to be assumed unused.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        // Has to follow init(), because it redirects the service away from the backend prepared
        // there.
        ApiConfig::setBaseUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
        QVERIFY_THROWS_EXCEPTION(net::TransportError,
                                 await(DealReversalService::preview(101, QStringLiteral("BUY"))));
    }
};

// The test class is declared in a .cpp file, so the moc output has to be included here, after the
// full class definition, for its slots to be found and linked.
NORVANE_TEST(TstDealReversalService)
#include "tst_deal_reversal_service.moc"
