/*
 * Pins down how ShareSale reads server JSON: which fields fall back to a default, which stay
 * absent, and which wrong types make the whole row fail. Single rows go through fromJson, which
 * throws AppError on a bad field; lists go through fromJsonList, which drops such rows and counts
 * them. The tests need no window or backend, as each one builds its JSON in place.
 */
#include "support/norvane_test.h"

#include "core/app_error.h"
#include "features/sales/models/share_sale.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

namespace {

QJsonObject parsed(const QByteArray &json)
{
    // Text that is not valid JSON gives an empty object here, not an error, so a typo in a test's
    // literal shows up as a sale full of defaults.
    return QJsonDocument::fromJson(json).object();
}

} // namespace

class TstShareSale : public QObject
{
    Q_OBJECT

private slots:
    void emptyObjectGivesDefaults()
    {
        const ShareSale s = ShareSale::fromJson({});
        QCOMPARE(s.id, 0);
        QCOMPARE(s.status, QStringLiteral("PENDING"));
        QCOMPARE(s.quantity, 0);
        QCOMPARE(s.ageing, 0);
        QCOMPARE(s.landingRateToClient, 0.0);
        QCOMPARE(s.totalPayment, 0);
        QCOMPARE(s.baTdsPercent, 0.0);
        QCOMPARE(s.baTdsAmount, 0);
        // From here on the split matters: a plain number falls back to 0, but an optional field
        // stays empty, so a caller can tell "not sent" from a real 0.
        QVERIFY(!s.landingRateToBa);
        QVERIFY(!s.associateCommission);
        QCOMPARE(s.hasBa, false);
        QCOMPARE(s.productName, QString());
        QCOMPARE(s.saleCode, QString());
        QCOMPARE(s.nextAction, QString());
        QVERIFY(!s.clientCode);
        QVERIFY(!s.client);
        QVERIFY(!s.ba);
        QVERIFY(!s.deliveryStatus);
        QVERIFY(!s.deliveredQuantity);
        QVERIFY(!s.paymentStatus);
        QVERIFY(!s.stampDutyStatus);
        QVERIFY(!s.stampDutyPaidBy);
        QVERIFY(!s.dealNotePdf);
        QVERIFY(!s.lastFollowup);
        QVERIFY(!s.isReversed());
    }

    void readsAFullSale()
    {
        const ShareSale s = ShareSale::fromJson(parsed(R"({
            "id": 12, "status": "APPROVED", "product_name": "Alpha Ltd",
            "product_short_name": "ALPHA", "client_name": "Ravi", "client_code": "C-9",
            "ba": 4, "client": 77, "sale_code": "S-12", "sale_date": "2026-03-05",
            "quantity": 150, "landing_rate_to_client": "1,250.50", "landing_rate_to_ba": 1200,
            "has_ba": true, "total_payment": 187575.0, "due_payment_client": "1,000.25",
            "associate_commission": 0, "ba_tds_percent": null, "ageing": 9,
            "delivered_quantity": 50, "delivery_status": "PARTIAL",
            "stamp_duty_status": "paid", "stamp_duty_paid_by": "CLIENT",
            "reversed_at": "2026-03-06T10:00:00Z"})"));
        QCOMPARE(s.id, 12);
        QCOMPARE(s.status, QStringLiteral("APPROVED"));
        QCOMPARE(s.productShortName, QStringLiteral("ALPHA"));
        // The long name falls back to the product name.
        QCOMPARE(s.productLongName, QStringLiteral("Alpha Ltd"));
        QCOMPARE(s.clientCode.value_or(QString()), QStringLiteral("C-9"));
        QCOMPARE(s.ba.value_or(0), 4);
        QCOMPARE(s.client.value_or(0), 77);
        QCOMPARE(s.quantity, 150);
        // Rates stay in rupees as a double, and the thousands comma in the text form is accepted:
        // "1,250.50" reads as 1250.50.
        QCOMPARE(s.landingRateToClient, 1250.50);
        QCOMPARE(s.landingRateToBa.value_or(0), 1200.0);
        QVERIFY(s.hasBa);
        // Payments are held in whole hundredths, unlike the rates: 150 shares at 1250.50 make
        // 187575.0, stored as 18757500. The text form "1,000.25" goes the same way and becomes
        // 100025.
        QCOMPARE(s.totalPayment, 18757500);
        QCOMPARE(s.duePaymentClient, 100025);
        // 0 is present; null reads as 0 where the field is a plain number.
        QCOMPARE(s.associateCommission.value_or(-1), 0);
        QCOMPARE(s.baTdsPercent, 0.0);
        QCOMPARE(s.ageing, 9);
        QCOMPARE(s.deliveredQuantity.value_or(0), 50);
        QCOMPARE(s.deliveryStatus.value_or(QString()), QStringLiteral("PARTIAL"));
        // Kept as sent, not upper-cased.
        QCOMPARE(s.stampDutyStatus.value_or(QString()), QStringLiteral("paid"));
        QCOMPARE(s.stampDutyPaidBy.value_or(QString()), QStringLiteral("CLIENT"));
    }

    void nullsStayAbsent()
    {
        // An explicit null has to read the same as a missing key for these fields; turning it into
        // 0 or an empty string would make an unset commission look like an agreed one.
        const ShareSale s = ShareSale::fromJson(parsed(
            R"({"associate_commission": null, "landing_rate_to_ba": null, "ba": null,
                "delivery_status": null, "client_code": null})"));
        QVERIFY(!s.associateCommission);
        QVERIFY(!s.landingRateToBa);
        QVERIFY(!s.ba);
        QVERIFY(!s.deliveryStatus);
        QVERIFY(!s.clientCode);
    }

    void reversal()
    {
        const ShareSale s = ShareSale::fromJson(parsed(
            R"({"status": "REVERSED", "reversal_reason": "Client backed out\n\nSystem: voucher RV-3"})"));
        // The status is compared as sent, so the lower case "reversed" below does not count. The
        // reason loses the blank line and the "System:" note after it, leaving what the person
        // typed.
        QVERIFY(s.isReversed());
        QCOMPARE(s.reversalReason, QStringLiteral("Client backed out"));
        QVERIFY(!ShareSale::fromJson(parsed(R"({"status": "reversed"})")).isReversed());
    }

    // Each row holds one bad field and nothing else, so a row that stops throwing points straight
    // at the field whose check was loosened. Fractions are refused for whole-number fields, not
    // rounded: 2.5 delivered shares is an error.
    void malformedRows_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("fractional id") << QByteArray(R"({"id": 1.5})");
        QTest::newRow("quantity text") << QByteArray(R"({"quantity": "many"})");
        QTest::newRow("ageing list") << QByteArray(R"({"ageing": [1]})");
        QTest::newRow("client object") << QByteArray(R"({"client": {"id": 3}})");
        QTest::newRow("delivered fraction") << QByteArray(R"({"delivered_quantity": 2.5})");
        QTest::newRow("has_ba text") << QByteArray(R"({"has_ba": "maybe"})");
        QTest::newRow("status object") << QByteArray(R"({"status": {"a": 1}})");
        QTest::newRow("sale_date list") << QByteArray(R"({"sale_date": ["2026-01-01"]})");
        QTest::newRow("reversed_at object") << QByteArray(R"({"reversed_at": {}})");
    }

    void malformedRows()
    {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(AppError, ShareSale::fromJson(parsed(json)));
    }

    void listSkipsBadRows()
    {
        // Starts at -1, a value no count can have, so the final check also proves that
        // fromJsonList wrote the result. Of ids 1, "x" and 3 the middle one is dropped and the
        // order of the rest is kept.
        int skipped = -1;
        const QList<ShareSale> sales = ShareSale::fromJsonList(
            {parsed(R"({"id": 1})"), parsed(R"({"id": "x"})"), parsed(R"({"id": 3})")}, &skipped);
        QCOMPARE(sales.size(), 2);
        QCOMPARE(sales.at(1).id, 3);
        QCOMPARE(skipped, 1);
    }
};

NORVANE_TEST(TstShareSale)
#include "tst_share_sale.moc"
