/*
 * Checks the deal arithmetic in integer units: rates and percents in micros (millionths), amounts
 * in paise. A table row gives typed texts, the test parses them into a PurchaseDeal, asks refusal
 * for an objection and compares what compute returns. Stored records come in through
 * dealFromRecord and end in the same compute. The later tests go beneath that, to saturation at
 * the ends of qint64, the single rounding to paise and the bound of a deal.
 */
#include "support/norvane_test.h"

#include "core/utils/money.h"
#include "features/deals/models/purchase_arithmetic.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <limits>

using namespace purchase_arithmetic;

namespace {

// Keeps "no rate" apart from a rate that was typed. Text that parseMicros cannot read also ends as
// nullopt, which would turn a mistyped row into a direct deal; the viaAssociate check at the end
// of figures catches that.
std::optional<Micros> optMicros(const QString &text)
{
    return text.isEmpty() ? std::nullopt : parseMicros(text);
}

} // namespace

// The purchase arithmetic shared by the purchase form and the approval detail.
class TstPurchaseArithmetic : public QObject
{
    Q_OBJECT

private slots:
    // Every figure of a deal, in paise. Rates are typed texts; an empty rate to the associate
    // means the vendor comes direct; an empty TDS amount means no preview is held.
    void figures_data()
    {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("landing");
        QTest::addColumn<QString>("toAssociate");
        QTest::addColumn<bool>("companyPays");
        QTest::addColumn<QString>("tdsPercent");
        QTest::addColumn<QString>("tdsAmount");
        // gross, stamp duty, vendor TDS, margin, associate TDS, due associate, total, due vendor
        QTest::addColumn<QList<qint64>>("expected");

        // 100 × 50 is 500000 paise and the duty is 0.015 % of it, 75. It is reported even when the
        // vendor bears it, but enters the total and the vendor's due only when the company pays,
        // as in the next row: 500075.
        QTest::newRow("100 at 50, vendor pays")
            << "100"
            << "50"
            << "" << false << "0"
            << "" << QList<qint64>{500000, 75, 0, 0, 0, 0, 500000, 500000};
        QTest::newRow("100 at 50, company pays")
            << "100"
            << "50"
            << "" << true << "0"
            << "" << QList<qint64>{500000, 75, 0, 0, 0, 0, 500075, 500075};
        QTest::newRow("grouped text reads as its value")
            << "1,000"
            << "1,234.50"
            << "" << false << "0"
            << "" << QList<qint64>{123450000, 18518, 0, 0, 0, 0, 123450000, 123450000};
        // The tax comes off the vendor's due alone: 500000 - 500 = 499500, with the total
        // unchanged.
        QTest::newRow("TDS applied at 0.1 %")
            << "100"
            << "50"
            << "" << false << "0.1"
            << "" << QList<qint64>{500000, 75, 500, 0, 0, 0, 500000, 499500};
        QTest::newRow("preview amount wins over the percent")
            << "100"
            << "50"
            << "" << false << "0.1"
            << "12.5" << QList<qint64>{500000, 75, 1250, 0, 0, 0, 500000, 498750};
        // Stamp duty and TDS on the vendor's value (4,000); the vendor is paid at the
        // associate rate; the total stays on the landing rate.
        QTest::newRow("via associate, vendor pays")
            << "100"
            << "50"
            << "40" << false << "0.1"
            << "" << QList<qint64>{500000, 60, 400, 100000, 2000, 98000, 500000, 399600};
        // The vendor's value is 400000, so the duty of 60 and the TDS of 400 give 400000 + 60 -
        // 400 = 399660. The margin of 100000 less its 2 % leaves the associate 98000.
        QTest::newRow("via associate, company pays")
            << "100"
            << "50"
            << "40" << true << "0.1"
            << "" << QList<qint64>{500000, 60, 400, 100000, 2000, 98000, 500060, 399660};
        // 12.345 × 7 = 86.415 exactly: half a paisa rounds up (a double product is a hair
        // below); 0.1 % of it is 8.6415 paise.
        QTest::newRow("half paisa rounds away from zero")
            << "7"
            << "12.345"
            << "" << false << "0.1"
            << "" << QList<qint64>{8642, 1, 9, 0, 0, 0, 8642, 8633};
        // Margin 0.25: its 2 % is half a paisa.
        QTest::newRow("associate TDS rounded once")
            << "25"
            << "10.01"
            << "10" << false << "0"
            << "" << QList<qint64>{25025, 4, 0, 25, 1, 24, 25025, 25000};
        // An associate rate equal to the landing rate is accepted and still counts as via
        // associate, with nothing due to the associate. The duty of 7.5 paise rounds to 8.
        QTest::newRow("associate at the landing rate: no margin")
            << "10"
            << "50"
            << "50" << false << "0"
            << "" << QList<qint64>{50000, 8, 0, 0, 0, 0, 50000, 50000};
    }
    void figures()
    {
        QFETCH(QString, quantity);
        QFETCH(QString, landing);
        QFETCH(QString, toAssociate);
        QFETCH(bool, companyPays);
        QFETCH(QString, tdsPercent);
        QFETCH(QString, tdsAmount);
        QFETCH(QList<qint64>, expected);

        PurchaseDeal deal;
        // Quantity or landing text that does not parse becomes 0, so a bad row stops at the
        // refusal check below, before any figure is compared.
        deal.quantity = parseQuantity(quantity).value_or(0);
        deal.landingRate = parseMicros(landing).value_or(0);
        deal.rateToAssociate = optMicros(toAssociate);
        deal.companyPaysStampDuty = companyPays;
        deal.vendorTdsPercent = parseMicros(tdsPercent).value_or(0);
        if (!tdsAmount.isEmpty())
            deal.vendorTdsPaise = money::parsePaise(tdsAmount);
        QCOMPARE(refusal(deal), QString());

        const PurchaseFigures f = compute(deal);
        // The order here must match the lists in figures_data, since the two are compared by
        // position.
        const QList<qint64> got{f.grossPaise,           f.stampDutyPaise,    f.vendorTdsPaise,
                                f.associateMarginPaise, f.associateTdsPaise, f.dueAssociatePaise,
                                f.totalPaise,           f.dueVendorPaise};
        QCOMPARE(got, expected);
        QCOMPARE(f.viaAssociate, !toAssociate.isEmpty());
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("landing");
        QTest::addColumn<QString>("toAssociate");
        QTest::addColumn<QString>("message");

        // Text that parseQuantity cannot read reaches refusal as 0, so a fraction such as 12.5
        // gets the same message as no shares at all.
        const QString qty = QStringLiteral("Quantity must be a whole number of shares, at least 1");
        QTest::newRow("no quantity") << ""
                                     << "50"
                                     << "" << qty;
        QTest::newRow("zero shares") << "0"
                                     << "50"
                                     << "" << qty;
        QTest::newRow("fraction of a share") << "12.5"
                                             << "50"
                                             << "" << qty;
        QTest::newRow("negative shares") << "-3"
                                         << "50"
                                         << "" << qty;
        QTest::newRow("garbage quantity") << "ten"
                                          << "50"
                                          << "" << qty;
        QTest::newRow("no landing rate") << "100"
                                         << ""
                                         << ""
                                         << "Landing Rate must be above 0";
        QTest::newRow("zero landing rate") << "100"
                                           << "0"
                                           << ""
                                           << "Landing Rate must be above 0";
        QTest::newRow("associate rate zero") << "100"
                                             << "50"
                                             << "0"
                                             << "Rate to Associate must be above 0";
        // One paisa above the landing rate is refused; the equal rate passes in figures, so the
        // bound is inclusive.
        QTest::newRow("associate rate above landing")
            << "100"
            << "50"
            << "50.01"
            << "Rate to Associate cannot be above the Landing Rate";
    }
    void refusals()
    {
        QFETCH(QString, quantity);
        QFETCH(QString, landing);
        QFETCH(QString, toAssociate);
        QFETCH(QString, message);

        PurchaseDeal deal;
        deal.quantity = parseQuantity(quantity).value_or(0);
        deal.landingRate = parseMicros(landing).value_or(0);
        // Unlike optMicros, unreadable text becomes a rate of 0 here and is refused, instead of
        // passing as a deal without an associate.
        if (!toAssociate.isEmpty())
            deal.rateToAssociate = parseMicros(toAssociate).value_or(0);
        QCOMPARE(refusal(deal), message);
    }

    void readers()
    {
        QCOMPARE(parseQuantity(QStringLiteral(" 1,000 ")), std::optional<qint64>(1000));
        QCOMPARE(parseQuantity(QStringLiteral("100.0")), std::optional<qint64>(100));
        QCOMPARE(parseQuantity(QStringLiteral("12.5")), std::nullopt);
        // The rupee sign, the space and the lakh grouping are passed over: 150000.125 × 1,000,000
        // = 150000125000 micros.
        QCOMPARE(parseMicros(QStringLiteral("₹ 1,50,000.125")),
                 std::optional<Micros>(150000125000));
        QCOMPARE(parseMicros(QStringLiteral("abc")), std::nullopt);
        QCOMPARE(microsText(parseMicros(QStringLiteral("50.1250")).value()),
                 QStringLiteral("50.125"));
        QCOMPARE(microsText(parseMicros(QStringLiteral("0.1")).value()), QStringLiteral("0.1"));
        // NONE is a real percent of 0, while AUTO names no percent at all; a caller has to keep 0
        // and nullopt apart.
        QCOMPARE(tdsPercentForMode(QStringLiteral("APPLY")),
                 std::optional<Micros>(kApplyTdsPercent));
        QCOMPARE(tdsPercentForMode(QStringLiteral("NONE")), std::optional<Micros>(0));
        QCOMPARE(tdsPercentForMode(QStringLiteral("AUTO")), std::nullopt);
    }

    // A stored purchase: text numbers with grouping read as their value, stamp duty and TDS
    // are taken as stored, and the vendor is paid at the associate rate.
    void storedPurchase_data()
    {
        QTest::addColumn<QString>("payer");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("dueVendor");
        // The vendor's value of 400000 less the stored TDS of 500 gives 399500. With SELF the
        // stored duty of 750 is added to both sums. A missing payer counts as the vendor paying.
        QTest::newRow("vendor pays") << "VENDOR" << qint64(500000) << qint64(399500);
        QTest::newRow("company pays") << "SELF" << qint64(500750) << qint64(400250);
        QTest::newRow("payer missing") << "" << qint64(500000) << qint64(399500);
    }
    void storedPurchase()
    {
        QFETCH(QString, payer);
        QFETCH(qint64, total);
        QFETCH(qint64, dueVendor);

        // Numbers come both as text and as JSON numbers and must read alike. The stored duty of
        // 7.5 rupees differs from the 60 paise compute would work out, so the SELF row shows which
        // one was used.
        QJsonObject record{{"quantity", "100"},
                           {"landing_rate", "50.00"},
                           {"landing_rate_to_ba", 40},
                           {"stamp_duty_value", "7.5"},
                           {"vendor_tds_amount", 5}};
        if (!payer.isEmpty())
            record.insert(QStringLiteral("stamp_duty_paid_by"), payer);
        const PurchaseFigures f = compute(dealFromRecord(record));
        QCOMPARE(f.totalPaise, total);
        QCOMPARE(f.dueVendorPaise, dueVendor);
        QCOMPARE(f.associateTdsPaise, qint64(2000));
        QCOMPARE(f.dueAssociatePaise, qint64(98000));

        // In a record an associate rate of 0 means no associate, whereas refusal turns down a
        // PurchaseDeal that holds a rate of 0. The absent TDS key reads as 0.
        const QJsonObject direct{{"quantity", 1000},
                                 {"landing_rate", "1,234.50"},
                                 {"landing_rate_to_ba", 0},
                                 {"stamp_duty_value", "185.18"}};
        const PurchaseFigures d = compute(dealFromRecord(direct));
        QVERIFY(!d.viaAssociate);
        QCOMPARE(d.dueVendorPaise, qint64(123450000));
        QCOMPARE(d.vendorTdsPaise, qint64(0));
    }

    // Figures far beyond any deal saturate with the right sign instead of wrapping around.
    void extremeFiguresSaturate()
    {
        constexpr qint64 top = std::numeric_limits<qint64>::max();

        PurchaseDeal stored;
        stored.quantity = 100;
        stored.landingRate = 50 * kMicrosPerUnit;
        stored.companyPaysStampDuty = true;
        stored.stampDutyPaise = top;
        // Taking away a negative TDS adds it, so the vendor's due passes the upper end twice over
        // and must stay at top.
        stored.vendorTdsPaise = -top;
        PurchaseFigures f = compute(stored);
        QCOMPARE(f.totalPaise, top);
        QCOMPARE(f.dueVendorPaise, top);

        stored.stampDutyPaise = 0;
        stored.vendorTdsPaise = top;
        f = compute(stored);
        QCOMPARE(f.dueVendorPaise, 500000 - top);

        // Duty and TDS must be worked out from the full product, not from the capped gross: 0.015
        // % of top would be only about 1.4e15, yet the duty expected is top. The same goes for the
        // associate's 2 % further down.
        PurchaseDeal huge;
        huge.quantity = top;
        huge.landingRate = top;
        huge.vendorTdsPercent = top;
        f = compute(huge);
        QCOMPARE(f.grossPaise, top);
        QCOMPARE(f.stampDutyPaise, top);
        QCOMPARE(f.vendorTdsPaise, top);
        QCOMPARE(f.dueVendorPaise, qint64(0));

        huge.vendorTdsPercent = 0;
        huge.rateToAssociate = 1;
        f = compute(huge);
        QCOMPARE(f.associateMarginPaise, top);
        QCOMPARE(f.associateTdsPaise, top);
        QCOMPARE(f.dueAssociatePaise, qint64(0));

        // The lower ends differ by one: an amount worked out from a rate stops at -top, while the
        // sum of two such amounts stops at the qint64 minimum, -top - 1.
        PurchaseDeal negative;
        negative.quantity = top;
        negative.landingRate = -top;
        negative.companyPaysStampDuty = true;
        f = compute(negative);
        QCOMPARE(f.grossPaise, -top);
        QCOMPARE(f.stampDutyPaise, -top);
        QCOMPARE(f.totalPaise, std::numeric_limits<qint64>::min());

        QCOMPARE(money::addPaise(top, 1), top);
        QCOMPARE(money::addPaise(-top, -5), std::numeric_limits<qint64>::min());
        QCOMPARE(money::subtractPaise(-top, 5), std::numeric_limits<qint64>::min());
        QCOMPARE(money::subtractPaise(5, -top), top);
        // top / 2 + 1 is 2^62. Doubled it is 2^63, one past top, so it is capped; times -2 it is
        // exactly the minimum and fits.
        QCOMPARE(money::multiplyPaise(top / 2 + 1, 2), top);
        QCOMPARE(money::multiplyPaise(top / 2 + 1, -2), std::numeric_limits<qint64>::min());
        QCOMPARE(money::addPaise(150, -200), qint64(-50));
        QCOMPARE(money::multiplyPaise(-150, 3), qint64(-450));
    }

    // rate × quantity is worked out exactly and rounded once to paise.
    void amountOfShares()
    {
        // 0.333333 × 3 is 99.9999 paise, hence 100; rounding the rate to 33 paise first would give
        // 99. Likewise 12.345 × 3 is 3703.5, hence 3704 and not 3 × 1235 = 3705.
        QCOMPARE(amountPaise(parseMicros(QStringLiteral("0.333333")).value(), 3), qint64(100));
        QCOMPARE(amountPaise(parseMicros(QStringLiteral("12.345")).value(), 3), qint64(3704));
        // Half a paisa below zero rounds to -1, away from zero as on the positive side.
        QCOMPARE(amountPaise(parseMicros(QStringLiteral("-0.005")).value(), 1), qint64(-1));
    }

    // The bound of a real deal.
    void dealBound()
    {
        // The bound itself is inside on both sides. NaN and infinity are tested apart because a
        // NaN compares false with every number, so a check written as "too big" would let it
        // through.
        QVERIFY(money::isDealAmount(1e12));
        QVERIFY(money::isDealAmount(-1e12));
        QVERIFY(!money::isDealAmount(1.0000001e12));
        QVERIFY(!money::isDealAmount(std::numeric_limits<double>::quiet_NaN()));
        QVERIFY(!money::isDealAmount(std::numeric_limits<double>::infinity()));
        QVERIFY(money::isDealPaise(money::kMaxPaise));
        QVERIFY(!money::isDealPaise(-money::kMaxPaise - 1));
    }
};

NORVANE_TEST(TstPurchaseArithmetic)
#include "tst_purchase_arithmetic.moc"
