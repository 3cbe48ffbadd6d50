/*
 * Checks how SharePurchase reads backend JSON: defaults for missing keys, lenient numbers, status
 * words, name fallbacks, and AppError for values it cannot accept. Table-driven cases come in
 * pairs, a _data slot that lists the rows and a slot of the same name that fetches one row and
 * passes it to fromJson. The last two slots go through fromJsonList, which counts a bad row where
 * fromJson throws. No state is shared between slots, so they can run alone or in a different
 * order.
 */
#include "support/norvane_test.h"

#include "core/app_error.h"
#include "features/deals/models/share_purchase.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

namespace {

// Text that does not parse, or whose top level is not an object, gives an empty object. A typo in
// a test's JSON therefore shows up as a purchase full of defaults, not as a parse error.
QJsonObject parsed(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

class TstSharePurchase : public QObject
{
    Q_OBJECT

private slots:
    void emptyObjectGivesDefaults()
    {
        const SharePurchase p = SharePurchase::fromJson({});
        QCOMPARE(p.id, 0);
        QCOMPARE(p.quantity, 0);
        QCOMPARE(p.receivedQuantity, 0);
        QCOMPARE(p.landingRate, 0.0);
        QCOMPARE(p.totalBuyPayment, 0);
        QCOMPARE(p.netPayable, 0);
        // These fields are optionals, so a key that was not sent stays distinct from 0 or empty
        // text.
        QVERIFY(!p.landingRateToBa);
        QVERIFY(!p.baTdsPercent);
        QVERIFY(!p.baTdsAmount);
        QVERIFY(!p.rejectionReason);
        QVERIFY(!p.buyDealNotePdf);
        QVERIFY(!p.ba);
        QVERIFY(!p.supplier);
        QVERIFY(!p.approvedAt);
        // Two vocabularies meet here: the vendor, TDS and stamp duty statuses start at UNPAID,
        // while paymentStatus starts at NO.
        QCOMPARE(p.stampDutyPaidBy, QStringLiteral("VENDOR"));
        QCOMPARE(p.vendorPaymentStatus, QStringLiteral("UNPAID"));
        QCOMPARE(p.baPaymentStatus, QStringLiteral("UNPAID"));
        QCOMPARE(p.tdsPaymentStatus, QStringLiteral("UNPAID"));
        QCOMPARE(p.stampDutyStatus, QStringLiteral("UNPAID"));
        QCOMPARE(p.paymentStatus, QStringLiteral("NO"));
        QCOMPARE(p.deliveryStatus, QStringLiteral("IN_PROCESS"));
        QCOMPARE(p.hasBa, false);
        QCOMPARE(p.dealCode, QString());
        QCOMPARE(p.productName, QString());
        QVERIFY(!p.isReversed());
    }

    // Money in paise and rates as doubles, from numbers or numeric text with grouping.
    void numbers_data()
    {
        // The same value is sent as a rate and as an amount, so a row has two expectations: 12.75
        // stays 12.75 as a rate and becomes 1275 paise.
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<double>("rate");
        QTest::addColumn<qint64>("paise");
        QTest::newRow("integer") << QJsonValue(12) << 12.0 << qint64(1200);
        QTest::newRow("decimal") << QJsonValue(12.75) << 12.75 << qint64(1275);
        QTest::newRow("text") << QJsonValue(" 12.75 ") << 12.75 << qint64(1275);
        QTest::newRow("western grouping") << QJsonValue("1,234.50") << 1234.5 << qint64(123450);
        // Groups of two digits are read as well as groups of three: this is 150000.50 rupees, so
        // 15000050 paise.
        QTest::newRow("indian grouping")
            << QJsonValue("1,50,000.50") << 150000.5 << qint64(15000050);
        // The double nearest 1.005 lies just below it, and times 100 it gives about
        // 100.49999999999999. Rounding that product directly would give 100, so the conversion has
        // to make up for the binary error to reach 101.
        QTest::newRow("half a paisa rounds away") << QJsonValue(1.005) << 1.005 << qint64(101);
        QTest::newRow("exponent") << QJsonValue("1.5e3") << 1500.0 << qint64(150000);
        // From here on the values hold no number. Rates and amounts read them as 0 without
        // throwing, unlike the whole-number fields in malformedRows.
        QTest::newRow("word") << QJsonValue("n/a") << 0.0 << qint64(0);
        QTest::newRow("true") << QJsonValue(true) << 0.0 << qint64(0);
        QTest::newRow("null") << QJsonValue() << 0.0 << qint64(0);
        QTest::newRow("list") << QJsonValue(QJsonArray{1}) << 0.0 << qint64(0);
    }
    void numbers()
    {
        QFETCH(QJsonValue, value);
        QFETCH(double, rate);
        QFETCH(qint64, paise);
        const SharePurchase p = SharePurchase::fromJson(
            QJsonObject{{"landing_rate", value}, {"total_buy_payment", value}});
        // QCOMPARE lets doubles differ by a tiny relative amount, while the paise are whole
        // numbers and have to match exactly.
        QCOMPARE(p.landingRate, rate);
        QCOMPARE(p.totalBuyPayment, paise);
        QCOMPARE(SharePurchase::toDouble(value), rate);
    }

    // Optional numbers are absent only when the key is absent or null; 0 is present.
    void optionalNumbers()
    {
        // Optional fields take the same lenient forms as the plain ones: "1,025.5" is 1025.5
        // rupees, so 102550 paise.
        SharePurchase p = SharePurchase::fromJson(
            parsed(R"({"landing_rate_to_ba":0,"ba_tds_percent":"2","ba_tds_amount":"1,025.5"})"));
        QVERIFY(p.landingRateToBa);
        QCOMPARE(*p.landingRateToBa, 0.0);
        QCOMPARE(*p.baTdsPercent, 2.0);
        QCOMPARE(*p.baTdsAmount, qint64(102550));
        p = SharePurchase::fromJson(parsed(R"({"landing_rate_to_ba":null,"ba_tds_amount":null})"));
        QVERIFY(!p.landingRateToBa);
        QVERIFY(!p.baTdsAmount);
    }

    void statuses_data()
    {
        // The three expected statuses are compared in every row, so a key the JSON leaves out is
        // checked against its default.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("vendor");
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<QString>("payment");
        // Both words are raised to upper case, but only the vendor status turns NO into UNPAID;
        // stamp duty keeps NO.
        QTest::newRow("no") << QByteArray(
                                   R"({"vendor_payment_status":"no","stamp_duty_status":"no"})")
                            << "UNPAID"
                            << "NO"
                            << "NO";
        QTest::newRow("partial") << QByteArray(R"({"vendor_payment_status":"partial_paid"})")
                                 << "PARTIAL_PAID"
                                 << "UNPAID"
                                 << "NO";
        // An explicit null counts as a missing key, so the defaults apply.
        QTest::newRow("null") << QByteArray(
                                     R"({"vendor_payment_status":null,"payment_status":null})")
                              << "UNPAID"
                              << "UNPAID"
                              << "NO";
        // payment_status keeps the case it was sent in, so code that compares it cannot count on
        // upper case.
        QTest::newRow("payment as sent")
            << QByteArray(R"({"payment_status":"partial"})") << "UNPAID"
            << "UNPAID"
            << "partial";
        // A number in a status field becomes its text and does not make the row malformed, unlike
        // a list or an object.
        QTest::newRow("number") << QByteArray(R"({"stamp_duty_status":0})") << "UNPAID"
                                << "0"
                                << "NO";
    }
    void statuses()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, vendor);
        QFETCH(QString, stamp);
        QFETCH(QString, payment);
        const SharePurchase p = SharePurchase::fromJson(parsed(json));
        QCOMPARE(p.vendorPaymentStatus, vendor);
        QCOMPARE(p.stampDutyStatus, stamp);
        QCOMPARE(p.paymentStatus, payment);
    }

    void reversalReasonUpToBlankLine_data()
    {
        // The text is cut at the first pair of line breaks; a single break belongs to the reason
        // and stays.
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("kept");
        QTest::newRow("with notes") << "Vendor withdrew\n\nVouchers posted\nby Asha"
                                    << "Vendor withdrew";
        QTest::newRow("single line breaks") << "Line one\nline two"
                                            << "Line one\nline two";
        // The cut falls at position 0, so the reason is empty; the text after the blank line does
        // not move up to take its place.
        QTest::newRow("starts with blank line") << "\n\nNotes only"
                                                << "";
    }
    void reversalReasonUpToBlankLine()
    {
        QFETCH(QString, reason);
        QFETCH(QString, kept);
        const SharePurchase p = SharePurchase::fromJson(
            QJsonObject{{"reversal_reason", reason}, {"status", "REVERSED"}});
        QCOMPARE(p.reversalReason, kept);
        QVERIFY(p.isReversed());
        // The reversed check is case-sensitive, although vendor_payment_status accepts lower case.
        QVERIFY(!SharePurchase::fromJson(QJsonObject{{"status", "reversed"}}).isReversed());
    }

    void namesFallBack()
    {
        // Without a name key the id doubles as the name: supplier "23" fills both the numeric id
        // and supplierName.
        const SharePurchase ids = SharePurchase::fromJson(
            parsed(R"({"product":17,"supplier":"23","buy_deal_note_pdf":""})"));
        QCOMPARE(ids.productName, QStringLiteral("17"));
        QCOMPARE(ids.supplierName, QStringLiteral("23"));
        QCOMPARE(*ids.supplier, qint64(23));
        // An empty path counts as no note, so testing the optional is enough before using it.
        QVERIFY(!ids.buyDealNotePdf);

        // product_name wins over the id, and it also fills the short name, for which no key is
        // sent here.
        const SharePurchase named = SharePurchase::fromJson(
            parsed(R"({"product":17,"product_name":"Orion","product_long_name":"Orion Cables",
                       "buy_deal_note_pdf":"/media/n.pdf"})"));
        QCOMPARE(named.productName, QStringLiteral("Orion"));
        QCOMPARE(named.productShortName, QStringLiteral("Orion"));
        QCOMPARE(named.productLongName, QStringLiteral("Orion Cables"));
        QCOMPARE(*named.buyDealNotePdf, QStringLiteral("/media/n.pdf"));
    }

    // Whole numbers may come as text; a value that is no whole number makes the row malformed.
    void malformedRows_data()
    {
        // One key per row: as an empty object reads without error, a throw can only come from the
        // key that was sent.
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("fractional id") << QByteArray(R"({"id":1.5})");
        QTest::newRow("word quantity") << QByteArray(R"({"quantity":"ten"})");
        // A nested object is refused as a whole; its id is not picked out.
        QTest::newRow("object supplier") << QByteArray(R"({"supplier":{"id":3}})");
        QTest::newRow("word created_by") << QByteArray(R"({"created_by":"Asha"})");
        QTest::newRow("unreadable has_ba") << QByteArray(R"({"has_ba":"maybe"})");
        QTest::newRow("object deal code") << QByteArray(R"({"deal_code":{"x":1}})");
        QTest::newRow("list status") << QByteArray(R"({"status":["APPROVED"]})");
        // Amounts, rates and percentages beyond any real deal (10^12 rupees).
        QTest::newRow("huge vendor TDS") << QByteArray(R"({"vendor_tds_amount":1e20})");
        // This reads as 10^13 rupees and one paisa, ten times the bound, so the limit holds for
        // grouped text too.
        QTest::newRow("huge stamp duty as text")
            << QByteArray(R"({"stamp_duty_value":"1,00,00,00,00,00,000.01"})");
        QTest::newRow("huge negative due") << QByteArray(R"({"due_payment_vendor":-2e12})");
        // 5e15 rupees would be 5e17 paise, which still fits a qint64. The row is refused for
        // passing the bound, not for overflowing.
        QTest::newRow("huge associate TDS") << QByteArray(R"({"ba_tds_amount":5e15})");
        QTest::newRow("huge landing rate") << QByteArray(R"({"landing_rate":1e13})");
        QTest::newRow("huge rate to associate") << QByteArray(R"({"landing_rate_to_ba":"9e18"})");
        QTest::newRow("huge percent") << QByteArray(R"({"vendor_tds_percent":1e300})");
    }
    void malformedRows()
    {
        QFETCH(QByteArray, json);
        // Fails when nothing is thrown and also when the exception is of another type.
        QVERIFY_THROWS_EXCEPTION(AppError, SharePurchase::fromJson(parsed(json)));
    }

    // The bound itself is still a deal: 10^12 rupees reads, in either sign.
    void amountsUpToTheBound()
    {
        // 10^12 rupees times 100 is 10^14 paise. The negative amount comes as grouped text, so
        // sign, commas and bound are tried together.
        const SharePurchase p = SharePurchase::fromJson(parsed(
            R"({"total_buy_payment":1e12,"due_payment_vendor":"-10,00,00,00,00,000","landing_rate":1e12})"));
        QCOMPARE(p.totalBuyPayment, qint64(100'000'000'000'000));
        QCOMPARE(p.duePaymentVendor, qint64(-100'000'000'000'000));
        QCOMPARE(p.landingRate, 1e12);
    }

    void lenientWholeNumbers()
    {
        // 250.0 passes because its value is whole; a fraction such as 1.5 is refused in
        // malformedRows.
        const SharePurchase p = SharePurchase::fromJson(
            parsed(R"({"id":"42","quantity":"1,000","received_quantity":250.0,"has_ba":"true"})"));
        QCOMPARE(p.id, qint64(42));
        QCOMPARE(p.quantity, qint64(1000));
        QCOMPARE(p.receivedQuantity, qint64(250));
        QVERIFY(p.hasBa);
    }

    // One bad row is left out and counted; the rest of the list stays.
    void listSkipsBadRows()
    {
        // Starts at a value no count can have, so the final figure must have been written by
        // fromJsonList.
        int skipped = -1;
        const QList<SharePurchase> list = SharePurchase::fromJsonList(
            {QJsonObject{{"id", 1}}, QJsonObject{{"id", "x"}}, QJsonObject{{"id", 3}}}, &skipped);
        QCOMPARE(list.size(), 2);
        // The rows kept close up in their old order: id 3 moves from index 2 to 1, so result
        // indexes do not match input indexes.
        QCOMPARE(list.at(1).id, qint64(3));
        QCOMPARE(skipped, 1);
    }

    // The development backend's purchase records read whole, grouped text included.
    void devBackendListReads()
    {
        // The macro has to expand to a string literal, since it is joined to the rest of the path
        // at compile time.
        QFile file(QStringLiteral(NORVANE_FIXTURES_DIR
                                  "/../../tools/devserver/fixtures/data/purchases.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A missing key along this chain yields an empty array and no error; the size check
        // further down is what would notice.
        const QJsonArray rows = QJsonDocument::fromJson(file.readAll())
                                    .object()
                                    .value(QStringLiteral("collections"))
                                    .toObject()
                                    .value(QStringLiteral("share_purchases"))
                                    .toArray();
        QList<QJsonObject> objects;
        for (const QJsonValue &v : rows) {
            // A record without is_deleted counts as not deleted and is kept.
            if (!v.toObject().value(QStringLiteral("is_deleted")).toBool())
                objects.append(v.toObject());
        }
        int skipped = -1;
        const QList<SharePurchase> list = SharePurchase::fromJsonList(objects, &skipped);
        QCOMPARE(skipped, 0);
        // These figures mirror the fixture. Adding, deleting or reordering records there shifts
        // the indexes used below.
        QCOMPARE(list.size(), 6);
        QCOMPARE(list.at(1).landingRate, 1050.0);
        QCOMPARE(list.at(0).baPaymentStatus, QStringLiteral("UNPAID"));
        QCOMPARE(list.at(5).reversalReason, QStringLiteral("Vendor withdrew the shares"));
        QVERIFY(list.at(5).isReversed());
    }
};

// The .moc file is included after this because the Q_OBJECT class is defined in a .cpp, so its
// meta-object code has to be compiled in this same unit.
NORVANE_TEST(TstSharePurchase)
#include "tst_share_purchase.moc"
