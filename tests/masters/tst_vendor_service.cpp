/*
 * Exercises the vendor record reader, the requests the vendor service sends and the body the form
 * posts. A fresh FakeBackend is built before each test and dropped after it. Service tests
 * register answers on it first, then await the call, then read back the results, errors or
 * recorded queries. The body tests call vendor_body directly with a fixed date, so results that
 * depend on the financial year do not change with the day the tests run.
 */
#include "support/norvane_test.h"
#include "tst_masters_support.h"

#include "features/masters/vendor/vendor_body.h"
#include "features/masters/vendor/vendor_service.h"

#include <QTest>

using namespace masters_test;
using norvane::test::await;

// The vendor record as the server sends it, the vendor service's requests and answers, and the
// body the form sends.
class TstVendorService : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> backend;

private slots:
    // Qt Test runs this before each test function and each data row, so answers and recorded
    // requests never carry over from one to the next.
    void init() { backend = norvane::test::signedInBackend(); }
    void cleanup() { backend.reset(); }

    void readsRecord_data()
    {
        // Each row is a partial record with the values expected from it. In the "ba" column -1
        // stands for no associate at all.
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<qint64>("ba");
        QTest::addColumn<QString>("label");
        QTest::addColumn<double>("opening");
        QTest::addColumn<QString>("product");
        // The label joins code and trimmed name: "BA7" and "  Acme Ltd  " give "BA7 - Acme Ltd".
        // Without an opening figure or a product name the record reads 0.0 and "UNLISTED".
        QTest::newRow("nested associate") << QJsonObject{{"ba", QJsonObject{{"id", 7}, {"code", "BA7"}, {"company_name", "  Acme Ltd  "}}}}
                                          << qint64(7) << "BA7 - Acme Ltd" << 0.0 << "UNLISTED";
        // An associate may come as a bare number. The id is then known, but there is nothing to
        // build a label from.
        QTest::newRow("plain id") << QJsonObject{{"ba", 7}} << qint64(7) << QString() << 0.0 << "UNLISTED";
        QTest::newRow("id only") << QJsonObject{{"ba", QJsonObject{{"id", 7}}}} << qint64(7) << QString() << 0.0 << "UNLISTED";
        // With both names present the individual's wins over the company's, and without a code
        // there is no " - " in front.
        QTest::newRow("individual first")
            << QJsonObject{{"ba", QJsonObject{{"id", 7}, {"individual_name", "Ravi"}, {"company_name", "Acme"}}}}
            << qint64(7) << "Ravi" << 0.0 << "UNLISTED";
        // The figure may arrive as text: "250000.00" reads as 250000.0.
        QTest::newRow("opening text") << QJsonObject{{"fy_opening_purchases", "250000.00"}, {"product_name", "Unlisted Share"}}
                                      << qint64(-1) << QString() << 250000.0 << "Unlisted Share";
        QTest::newRow("opening null") << QJsonObject{{"fy_opening_purchases", QJsonValue::Null}} << qint64(-1) << QString() << 0.0 << "UNLISTED";
        // Text that is not a plain number counts as 0.0. "1,500" becomes neither 1500 nor 1,
        // unlike in the form's own purchases field, which accepts commas.
        QTest::newRow("opening junk") << QJsonObject{{"fy_opening_purchases", "1,500"}} << qint64(-1) << QString() << 0.0 << "UNLISTED";
    }
    void readsRecord()
    {
        QFETCH(QJsonObject, json);
        QFETCH(qint64, ba);
        QFETCH(QString, label);
        QFETCH(double, opening);
        QFETCH(QString, product);
        // The rows leave the id out, so each record gets the same one here.
        json.insert("id", 1);
        const Vendor v = Vendor::fromJson(json);
        // value_or folds "no value" into something the table can hold: -1 for the id, an empty
        // string for the label.
        QCOMPARE(v.ba.value_or(-1), ba);
        QCOMPARE(v.baLabel.value_or(QString()), label);
        QCOMPARE(v.fyOpeningPurchases, opening);
        QCOMPARE(v.productName, product);
    }

    // A record of the wrong shape is skipped and counted; the others still show.
    void skipsUnreadableRecord()
    {
        // The second record carries its pincode as a number instead of text, which makes it the
        // unreadable one.
        backend->on("GET", kVendors,
                    FakeBackend::json(200, QJsonArray{vendorJson(1), vendorJson(2, {{"pincode", 560001}}),
                                                      vendorJson(3, {{"vendor_type", "B2C"}})}));
        const json::ListResult<Vendor> r = await(VendorService::fetch());
        QCOMPARE(r.items.size(), 2);
        QCOMPARE(r.skipped, 1);
        // Index 1 now holds the third record sent: the gap is closed and the order kept.
        QCOMPARE(r.items.at(1).vendorType.value_or(QString()), QStringLiteral("B2C"));
    }

    void lookupQueries()
    {
        // One pincode is text and the other a number. Both must come out as text, although a
        // number in a vendor's own pincode makes that record unreadable.
        backend->on("GET", "/api/crm/geo/pincodes/", FakeBackend::json(200, QJsonArray{"600001", 600002}));
        backend->on("GET", "/api/crm/banks/branches/", FakeBackend::json(200, QJsonArray{}));
        QCOMPARE(await(VendorService::fetchPincodes("Chennai")), QStringList({"600001", "600002"}));
        await(VendorService::fetchPincodes("Chennai", "Tamil Nadu"));
        await(VendorService::fetchBranches("A+B"));
        const auto pins = backend->requests("GET", "/api/crm/geo/pincodes/");
        // Requests are listed in the order sent: index 0 is the call without a state, which must
        // leave the parameter out altogether.
        QVERIFY(!pins.at(0).query.hasQueryItem("state"));
        QCOMPARE(pins.at(1).query.queryItemValue("state", QUrl::FullyDecoded), QStringLiteral("Tamil Nadu"));
        // "+" is encoded: the bank arrives whole, not as "A B".
        QCOMPARE(backend->requests("GET", "/api/crm/banks/branches/").at(0).query.queryItemValue("bank", QUrl::FullyDecoded),
                 QStringLiteral("A+B"));
        // Registering the same path again replaces the empty list given before. A 404 must surface
        // as an error and not pass for a bank without branches.
        backend->on("GET", "/api/crm/banks/branches/", FakeBackend::json(404, QJsonObject{{"detail", "Not found"}}));
        QVERIFY_THROWS_EXCEPTION(std::exception, await(VendorService::fetchBranches("X")));
    }

    void deleteAndCreateAnswers()
    {
        // One answer is used up per call, so the order matters: the loop below takes the 204
        // without a body and the 200 with an empty object, and the call after it gets the 500.
        backend->onSequence("DELETE", kVendors + "5/", {FakeBackend::empty(204), FakeBackend::json(200, QJsonObject{}),
                                                        FakeBackend::json(500, QJsonObject{{"detail", "boom"}})});
        for (int i = 0; i < 2; ++i) {
            // Caught here so that a failure names which of the two answers was taken for an error.
            try {
                await(VendorService::remove(5));
            } catch (const AppError &e) {
                QFAIL(qPrintable(QStringLiteral("answer %1: %2 (%3)").arg(i).arg(e.message()).arg(e.status())));
            }
        }
        try {
            await(VendorService::remove(5));
            // Reached only when the call did not throw.
            QFAIL("a 500 must fail");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), QStringLiteral("boom"));
        }
        // The server reports field errors as a list under the field's name, with no "detail" key.
        backend->on("POST", kVendors, FakeBackend::json(400, QJsonObject{{"pan_no", QJsonArray{"Invalid PAN."}}}));
        try {
            await(VendorService::create("{}"));
            QFAIL("a 400 must fail");
        } catch (const AppError &e) {
            // The message has to carry the field's text without raw JSON or an exception's class
            // name. The whole message is printed if it does not.
            QVERIFY2(!e.message().contains("Exception") && !e.message().contains('{'), qPrintable(e.message()));
            QVERIFY(e.message().contains("Invalid PAN."));
        }
        // Zero is no usable vendor id, so the call ends in an AppError.
        QVERIFY_THROWS_EXCEPTION(AppError, await(VendorService::remove(0)));
    }

    // A party name alone: "Unlisted Share", "0.00" and nulls, in the form's key order; no
    // vendor type is sent when none is chosen.
    void bodyOfPartyNameAlone()
    {
        VendorFormValues v;
        v.partyName = "  Acme  ";
        // The second argument is the purchases text the form was loaded with, and nullopt means
        // there was none. In that case an empty field is sent as "0.00" with a null start date.
        const VendorBody body = vendor_body::build(v, std::nullopt, QDate(2026, 3, 15));
        // Compared as text because the key order counts, and a QJsonObject would sort the keys.
        QCOMPARE(QString::fromUtf8(body.toJson()),
                 QStringLiteral("{\"sales_person\":null,\"rm\":null,\"party_name\":\"Acme\",\"profile\":null,"
                                "\"product_name\":\"Unlisted Share\",\"ba\":null,\"introducer_name\":null,"
                                "\"introducer\":null,\"office_address\":null,\"state\":null,\"district\":null,"
                                "\"city\":null,\"pincode\":null,\"bank_name\":null,\"branch\":null,"
                                "\"account_holder_name\":null,\"account_number\":null,\"ifsc_code\":null,"
                                "\"pan_no\":null,\"gst_no\":null,\"fy_opening_purchases\":\"0.00\","
                                "\"fy_opening_from\":null,\"contact_person\":null,\"contact_phone\":null,"
                                "\"contact_email\":null,\"contact_designation\":null,\"dp_id\":null,"
                                "\"dp_name\":null,\"depository_name\":null,\"client_id\":null}"));
    }

    void openingFigure()
    {
        // The financial year starts on 1 April: 15 March 2026 still belongs to the year begun in
        // 2025, while 1 April 2026 already opens the next one.
        QCOMPARE(vendor_body::fyStart(QDate(2026, 3, 15)), QStringLiteral("2025-04-01"));
        QCOMPARE(vendor_body::fyStart(QDate(2026, 4, 1)), QStringLiteral("2026-04-01"));
        VendorFormValues v;
        v.partyName = "Acme";
        v.purchases = "1500.5";
        const QJsonObject sent = vendor_body::build(v, std::nullopt, QDate(2026, 5, 1)).toObject();
        // The amount is padded to two decimals, and its start date comes from the date passed in:
        // 1 May 2026 gives 2026-04-01.
        QCOMPARE(sent.value("fy_opening_purchases").toString(), QStringLiteral("1500.50"));
        QCOMPARE(sent.value("fy_opening_from").toString(), QStringLiteral("2026-04-01"));
        // An earlier year's figure shows empty; unchanged, it is not sent at all.
        Vendor old = Vendor::fromJson(vendorJson(1, {{"fy_opening_purchases", "9000"}, {"fy_opening_from", "2024-04-01"}}));
        // The stored figure dates from 2024-04-01 but the current year began on 2026-04-01, so the
        // field starts empty.
        QCOMPARE(vendor_body::purchasesText(old, QDate(2026, 5, 1)), QString());
        v.purchases.clear();
        // The loaded text and the field are both empty, so the figure counts as unchanged and both
        // keys are left out. With nullopt the same empty field would send "0.00" and a null date.
        const VendorBody kept = vendor_body::build(v, QString(), QDate(2026, 5, 1));
        QVERIFY(!kept.contains("fy_opening_purchases"));
        QVERIFY(!kept.contains("fy_opening_from"));
        // An unreadable figure is refused, never sent as "0.00".
        v.purchases = "1.2.3";
        QVERIFY_THROWS_EXCEPTION(AppError, vendor_body::build(v, std::nullopt, QDate(2026, 5, 1)));
        QVERIFY(!vendor_body::purchasesPaise("1.2.3"));
        QVERIFY(!vendor_body::purchasesPaise("-5"));
        QVERIFY(!vendor_body::purchasesPaise("abc"));
        // Commas are dropped and the result is in paise: 1,000 rupees times 100 is 100000.
        QCOMPARE(vendor_body::purchasesPaise("1,000"), std::optional<qint64>(100000));
        // Blank is a valid zero, unlike the texts above, which give no value.
        QCOMPARE(vendor_body::purchasesPaise(" "), std::optional<qint64>(0));
        // A loaded figure shows as it was stored.
        const Vendor current = Vendor::fromJson(vendorJson(1, {{"fy_opening_purchases", 2.675}, {"fy_opening_from", "2026-04-01"}}));
        // As a double 2.675 lies slightly below its written value, so plain rounding to two
        // decimals would show 2.67.
        QCOMPARE(vendor_body::purchasesText(current, QDate(2026, 5, 1)), QStringLiteral("2.68"));
    }

    void b2cSendsNoAssociate()
    {
        VendorFormValues v;
        v.partyName = "Acme";
        v.vendorType = "B2C";
        v.ba = 7;
        const QJsonObject sent = vendor_body::build(v, std::nullopt, QDate(2026, 5, 1)).toObject();
        QCOMPARE(sent.value("vendor_type").toString(), QStringLiteral("B2C"));
        // The chosen associate 7 is dropped for B2C. isNull is false for an absent key, so "ba"
        // must be present as an explicit null.
        QVERIFY(sent.value("ba").isNull());
    }
};
NORVANE_TEST(TstVendorService)

#include "tst_vendor_service.moc"
