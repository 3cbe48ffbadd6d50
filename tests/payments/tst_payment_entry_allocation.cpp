/*
 * Checks how the payment form controller shares a typed total among the ticked deals, and how
 * amounts typed per deal add up to a total. Tests that need a controller get one from open(),
 * which signs in, serves the deals and loads one party; they then tick, type and compare. The deal
 * records hold rupees while the controller's amounts are compared in paise, so 300 in a record is
 * 30000 in a check. The later tests look at the cap of a deal, at which loaded deals are offered,
 * and at when an associate can bear the stamp.
 */
#include "tst_payment_entry_fixture.h"

#include "support/norvane_test.h"

using namespace payment_entry_test;

namespace {

// "p101" is purchase 101, "s7" sale 7.
PaymentDealKey paymentAllocKey(const QString &text)
{
    // The first character gives the kind and the rest the id. Any first character other than p is
    // taken as a sale, and digits that don't parse give id 0.
    const qint64 id = text.mid(1).toLongLong();
    return text.startsWith(QLatin1Char('p')) ? PaymentDealKey::purchase(id)
                                             : PaymentDealKey::sale(id);
}

// Rupees. The extras are written over the defaults of purchase(), so supplier 99 replaces vendor
// 21 and the vendor's side has 0 due: what is left to pay is the associate's remaining_ba.
QJsonObject paymentAllocBaPurchase(qint64 id, double remainingBa)
{
    return purchase(id, 0, {{"ba", 31}, {"supplier", 99}, {"remaining_ba", remainingBa}});
}

// Rupees. Client 77 replaces the default 41, and the client's own amounts are 0. The pending
// amount lowers what may still be paid but not the due: 200 with 50 pending is capped at 150 and
// still counts as 200 in dealTotal().
QJsonObject paymentAllocBaSale(qint64 id, double remainingBa, double pending = 0)
{
    return sale(id, 0, 0, 0,
                {{"ba", 31},
                 {"client", 77},
                 {"remaining_ba", remainingBa},
                 {"pending_approval_amount", pending}});
}

} // namespace

// QtTest runs each private slot as a test and feeds a slot from the slot of the same name ending
// in _data, one run for each row.
class TstPaymentEntryAllocation : public QObject
{
    Q_OBJECT

    Session m_session;

    // A controller on the deals of side ("receive", "vendor" or "ba").
    std::unique_ptr<Entry> open(const QString &side, const QJsonArray &purchases,
                                const QJsonArray &sales)
    {
        // The role decides where the controller starts: SALES is held to receiving from clients,
        // while ADMIN starts on paying, which the vendor and associate choices need. It must be
        // stored before Entry builds the controller.
        m_session.start(side == QLatin1String("receive") ? QStringLiteral("SALES")
                                                         : QStringLiteral("ADMIN"));
        // Both lists are served before choose(), because choosing the party is what requests the
        // deals.
        m_session.servePurchases(purchases);
        m_session.serveSales(sales);
        auto entry = std::make_unique<Entry>();
        bool loaded = false;
        // Ids 41, 21 and 31 are the client, vendor and associate that entities() lists. Any side
        // other than "receive" and "vendor" is treated as the associate.
        if (side == QLatin1String("receive"))
            loaded = entry->choose(41);
        else if (side == QLatin1String("vendor"))
            loaded = entry->choose(21, PaymentFormController::categoryVendor());
        else
            loaded = entry->choose(31, PaymentFormController::categoryBa());
        // Null lets the caller's QVERIFY(entry) end the test before the controller is used.
        if (!loaded)
            return nullptr;
        return entry;
    }

private slots:
    // QtTest also calls this between data rows and after a failed check, so the next row starts
    // without the old backend.
    void cleanup() { m_session.stop(); }

    // The expected amounts follow the order of the ticked keys, which in some rows differs from
    // the order of the deals in the lists.
    void spread_data()
    {
        QTest::addColumn<QString>("side");
        QTest::addColumn<QJsonArray>("purchases");
        QTest::addColumn<QJsonArray>("sales");
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QList<qint64>>("expected"); // per ticked key, paise
        QTest::addColumn<qint64>("allocated");

        const QJsonArray twoBuys{purchase(101, 300), purchase(102, 500)};
        // Purchase 101 comes first in the list, so it takes its whole 300 and 102 gets the other
        // 300. Filled in ticking order the amounts would be 500 for 102 and 100 for 101.
        QTest::newRow("list order, not ticking order")
            << "vendor" << twoBuys << QJsonArray() << QStringList{"p102", "p101"} << "600"
            << QList<qint64>{30000, 30000} << qint64(60000);
        QTest::newRow("every due met")
            << "vendor" << twoBuys << QJsonArray() << QStringList{"p101", "p102"} << "800"
            << QList<qint64>{30000, 50000} << qint64(80000);
        // The comma is read as grouping. 101 takes its 300 and 102 gets 700, which is 200 above
        // its due, so the amounts still add up to what was typed.
        QTest::newRow("above the dues: the rest stays on the last deal")
            << "vendor" << twoBuys << QJsonArray() << QStringList{"p101", "p102"} << "1,000"
            << QList<qint64>{30000, 70000} << qint64(100000);
        // 102 lies between the ticked deals and is passed over: 101 takes 300 and 103 the
        // remaining 700, below its due of 900.
        QTest::newRow("unticked deals get nothing")
            << "vendor" << QJsonArray{purchase(101, 300), purchase(102, 500), purchase(103, 900)}
            << QJsonArray() << QStringList{"p101", "p103"} << "1000" << QList<qint64>{30000, 70000}
            << qint64(100000);
        // 99999 - 33333 - 33333 leaves 33333 for the last deal, one paisa short of its due of
        // 333.34. No paisa is lost or added on the way.
        QTest::newRow("whole paise add up to the total")
            << "vendor"
            << QJsonArray{purchase(101, 333.33), purchase(102, 333.33), purchase(103, 333.34)}
            << QJsonArray() << QStringList{"p101", "p102", "p103"} << "999.99"
            << QList<qint64>{33333, 33333, 33333} << qint64(99999);
        // Sale 7 is due 1000 + 150 = 1150, which uses up the total. Sale 8 is ticked but ends with
        // 0.
        QTest::newRow("client stamp counts in the sale's due")
            << "receive" << QJsonArray() << QJsonArray{sale(7, 1000, 0, 150), sale(8, 400)}
            << QStringList{"s7", "s8"} << "1150" << QList<qint64>{115000, 0} << qint64(115000);
        // The 200 received too much is not set against the stamp, so sale 8 is due 50 and not
        // less. It is first in the list and takes that 50; sale 9 gets the other 250.
        QTest::newRow("received beyond the share: only the stamp is due")
            << "receive" << QJsonArray() << QJsonArray{sale(8, 1000, 1200, 50), sale(9, 500)}
            << QStringList{"s9", "s8"} << "300" << QList<qint64>{25000, 5000} << qint64(30000);
        // The sale was ticked first, but the purchase still takes its 300 and leaves 150 for the
        // sale, which is due 200.
        QTest::newRow("associate: purchases first, sales get what is left")
            << "ba" << QJsonArray{paymentAllocBaPurchase(101, 300)}
            << QJsonArray{paymentAllocBaSale(7, 200)} << QStringList{"s7", "p101"} << "450"
            << QList<qint64>{15000, 30000} << qint64(45000);
        QTest::newRow("associate: purchases use it up")
            << "ba" << QJsonArray{paymentAllocBaPurchase(101, 300)}
            << QJsonArray{paymentAllocBaSale(7, 200)} << QStringList{"p101", "s7"} << "300"
            << QList<qint64>{30000, 0} << qint64(30000);
        // An empty total is spread as 0. The 5 rupees put on each deal beforehand must go, so the
        // zeros show that a spread took place.
        QTest::newRow("empty total")
            << "vendor" << twoBuys << QJsonArray() << QStringList{"p101", "p102"} << ""
            << QList<qint64>{0, 0} << qint64(0);
        // Text that can't be read counts as 0 too, yet the field goes on showing "abc".
        QTest::newRow("not a number")
            << "vendor" << twoBuys << QJsonArray() << QStringList{"p101", "p102"} << "abc"
            << QList<qint64>{0, 0} << qint64(0);
    }
    // The total is set last for a reason: updateAllocation() rewrites the total field from the sum
    // of the amounts, so calling it afterwards would replace the typed text.
    void spread()
    {
        QFETCH(QString, side);
        QFETCH(QJsonArray, purchases);
        QFETCH(QJsonArray, sales);
        QFETCH(QStringList, ticked);
        QFETCH(QString, total);
        QFETCH(QList<qint64>, expected);
        QFETCH(qint64, allocated);
        auto entry = open(side, purchases, sales);
        QVERIFY(entry);
        PaymentFormController &c = entry->c();
        for (const QString &key : ticked) {
            c.updateAllocation(paymentAllocKey(key), QStringLiteral("5")); // spread replaces it
            c.setDealTicked(paymentAllocKey(key), true);
        }
        c.setTotalAmountText(total);
        for (int i = 0; i < ticked.size(); ++i)
            QCOMPARE(c.allocation(paymentAllocKey(ticked.at(i))), expected.at(i));
        QCOMPARE(c.allocatedTotal(), allocated);
        // Added up separately because allocatedTotal() can lag behind the stored amounts, as
        // tickingKeepsAndDropsAmounts() shows. The sum also catches an amount left on a deal that
        // isn't ticked.
        qint64 sum = 0;
        for (const qint64 v : c.allocations())
            sum += v;
        QCOMPARE(sum, allocated);
        QCOMPARE(c.totalAmountText(), total); // a spread leaves the field as typed
    }

    // A total above the dues is not dropped: the submission's check names the deal.
    void totalAboveDuesIsReported()
    {
        auto entry = open(QStringLiteral("vendor"), {purchase(101, 300), purchase(102, 500)}, {});
        QVERIFY(entry);
        PaymentFormController &c = entry->c();
        c.setDealTicked(PaymentDealKey::purchase(101), true);
        c.setDealTicked(PaymentDealKey::purchase(102), true);
        // dealTotal() adds the dues of the ticked deals, 300 + 500, whatever amounts are entered
        // on them.
        QCOMPARE(c.dealTotal(), qint64(80000));
        c.setTotalAmountText(QStringLiteral("1000"));
        const QList<PaymentOverDue> over = c.overDueAllocations();
        // 101 is filled exactly to its 300 and is not reported. The remaining 700 goes on 102, 200
        // above its due, so there is one entry.
        QCOMPARE(over.size(), 1);
        QCOMPARE(over.first().code, QStringLiteral("BUY-102"));
        QCOMPARE(over.first().entered, qint64(70000));
        QCOMPARE(over.first().cap, qint64(50000));
        QCOMPARE(over.first().line(),
                 QStringLiteral("•  BUY-102  —  entered ₹700.00, due ₹500.00"));
    }

    // totalText includes the 100 rupees that the test puts on purchase 101, so "12." gives 12 +
    // 100 = 112.00.
    void typedAmounts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<QString>("totalText");
        QTest::newRow("trailing point") << "12." << qint64(1200) << "112.00";
        QTest::newRow("lone point") << "." << qint64(0) << "100.00";
        // Indian grouping is read as 150000.50 rupees. The total is written back without any
        // grouping.
        QTest::newRow("grouped") << "1,50,000.5" << qint64(15000050) << "150100.50";
        // 10.005 rupees are 1000.5 paise and go up to 1001. The total comes from the rounded
        // paise, 10000 + 1001 = 11001.
        QTest::newRow("rounded once") << "10.005" << qint64(1001) << "110.01";
        QTest::newRow("empty") << "" << qint64(0) << "100.00";
    }
    void typedAmounts()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, stored);
        QFETCH(QString, totalText);
        auto entry = open(QStringLiteral("vendor"), {purchase(101, 300), purchase(102, 500)}, {});
        QVERIFY(entry);
        PaymentFormController &c = entry->c();
        // The fixed 100 makes the total a real sum and not an echo of the typed text. Neither deal
        // is ticked here: an entered amount is stored and counted all the same.
        c.updateAllocation(PaymentDealKey::purchase(101), QStringLiteral("100"));
        c.updateAllocation(PaymentDealKey::purchase(102), typed);
        QCOMPARE(c.allocation(PaymentDealKey::purchase(102)), stored);
        QCOMPARE(c.allocatedTotal(), 10000 + stored);
        QCOMPARE(c.totalAmountText(), totalText);
    }

    void tickingKeepsAndDropsAmounts()
    {
        auto entry = open(QStringLiteral("vendor"), {purchase(101, 300), purchase(102, 500)}, {});
        QVERIFY(entry);
        PaymentFormController &c = entry->c();
        const PaymentDealKey first = PaymentDealKey::purchase(101);
        const PaymentDealKey second = PaymentDealKey::purchase(102);
        c.updateAllocation(first, QStringLiteral("120"));
        c.setDealTicked(first, true);
        c.setDealTicked(second, true);
        QCOMPARE(c.allocation(first), qint64(12000));
        // Ticking alone gives a deal an entry, even when nothing was typed for it.
        QVERIFY(c.allocations().contains(second));
        QCOMPARE(c.dealTotal(), qint64(80000));
        QCOMPARE(c.selectedDealKeys(), (QList<PaymentDealKey>{first, second}));
        // Unticking removes the entry and takes the due out of dealTotal(), 800 - 300 = 500. It
        // doesn't count the allocated total again, so the dropped 120 is still in it.
        c.setDealTicked(first, false);
        QVERIFY(!c.allocations().contains(first));
        QCOMPARE(c.dealTotal(), qint64(50000));
        QCOMPARE(c.allocatedTotal(), qint64(12000)); // until the next amount or spread
    }

    // The cap is the due less the pending amount, 500 - 200 = 300 in the first two rows, with one
    // paisa of tolerance on top. The 0 in rows that aren't reported is not compared.
    void overDue_data()
    {
        QTest::addColumn<double>("due");
        QTest::addColumn<double>("pending");
        QTest::addColumn<QString>("entered");
        QTest::addColumn<bool>("reported");
        QTest::addColumn<qint64>("cap");
        QTest::newRow("one paisa over passes") << 500.0 << 200.0 << "300.01" << false << qint64(0);
        QTest::newRow("two paise over") << 500.0 << 200.0 << "300.02" << true << qint64(30000);
        // 500 - 600 would be below zero; the report gives the cap as 0, so the 10 entered is over
        // it.
        QTest::newRow("more pending than due") << 500.0 << 600.0 << "10" << true << qint64(0);
        QTest::newRow("at the due") << 500.0 << 0.0 << "500" << false << qint64(0);
    }
    void overDue()
    {
        QFETCH(double, due);
        QFETCH(double, pending);
        QFETCH(QString, entered);
        QFETCH(bool, reported);
        QFETCH(qint64, cap);
        auto entry = open(QStringLiteral("vendor"),
                          {purchase(101, due, {{"pending_approval_amount", pending}})}, {});
        QVERIFY(entry);
        PaymentFormController &c = entry->c();
        const PaymentDealKey key = PaymentDealKey::purchase(101);
        // Checked before the tick, so the cap can't depend on the deal being chosen.
        QCOMPARE(c.payableCap(key), std::optional<qint64>(money::toPaise(due - pending)));
        c.setDealTicked(key, true);
        c.updateAllocation(key, entered);
        const QList<PaymentOverDue> over = c.overDueAllocations();
        // The size is compared first because first() must not be called on an empty list; a failed
        // QCOMPARE leaves the test here.
        QCOMPARE(over.size(), reported ? 1 : 0);
        if (reported)
            QCOMPARE(over.first().cap, cap);
    }

    // An associate's purchase and sale may share an id: they stay two deals.
    void dealKindsKeptApart()
    {
        auto entry = open(QStringLiteral("ba"), {paymentAllocBaPurchase(7, 300)},
                          {paymentAllocBaSale(7, 200, 50)});
        QVERIFY(entry);
        PaymentFormController &c = entry->c();
        QCOMPARE(c.payableCap(PaymentDealKey::purchase(7)), std::optional<qint64>(30000));
        // 200 due less 50 pending. dealTotal() below still counts the full 200.
        QCOMPARE(c.payableCap(PaymentDealKey::sale(7)), std::optional<qint64>(15000));
        // No sale 8 was served, so it has no cap at all, which is different from a cap of 0.
        QCOMPARE(c.payableCap(PaymentDealKey::sale(8)), std::nullopt);
        c.setDealTicked(PaymentDealKey::sale(7), true);
        QVERIFY(!c.isTicked(PaymentDealKey::purchase(7)));
        QCOMPARE(c.dealTotal(), qint64(20000));
        // 180 is within the due of 200 but above the cap of 150, so it is reported.
        c.updateAllocation(PaymentDealKey::sale(7), QStringLiteral("180"));
        const QList<PaymentOverDue> over = c.overDueAllocations();
        QCOMPARE(over.size(), 1);
        QCOMPARE(over.first().key, PaymentDealKey::sale(7));
        QCOMPARE(over.first().code, QStringLiteral("SALE-7"));
    }

    void offeredDeals_data()
    {
        QTest::addColumn<QString>("side");
        QTest::addColumn<QJsonObject>("deal");
        QTest::addColumn<bool>("offered");
        // remaining_ba and the sale's other amounts are 0, so the stamp of 5 is all that is
        // outstanding.
        QJsonObject stampOnly = paymentAllocBaSale(7, 0);
        stampOnly.insert(QStringLiteral("remaining_stamp"), 5);
        // 1200 received against 1000 leaves nothing of the share to collect. Without a stamp the
        // sale isn't offered; the 10 in the next row is enough to offer it.
        QTest::newRow("received beyond the share, no stamp")
            << "receive" << sale(8, 1000, 1200, 0) << false;
        QTest::newRow("received beyond the share, stamp left")
            << "receive" << sale(8, 1000, 1200, 10) << true;
        QTest::newRow("associate's sale with only stamp left") << "ba" << stampOnly << true;
        // purchase() sets stamp_duty_paid_by to VENDOR, so the outstanding 20 is not a reason to
        // offer the deal. SELF in the next row replaces that value and makes it one.
        QTest::newRow("vendor-borne stamp, nothing due")
            << "vendor" << purchase(101, 0, {{"remaining_stamp", 20}}) << false;
        QTest::newRow("company-borne stamp outstanding")
            << "vendor"
            << purchase(101, 0, {{"remaining_stamp", 20}, {"stamp_duty_paid_by", "SELF"}}) << true;
    }
    void offeredDeals()
    {
        QFETCH(QString, side);
        QFETCH(QJsonObject, deal);
        QFETCH(bool, offered);
        // purchase() writes deal_code and sale() writes sale_code, so the key tells which list the
        // record belongs in.
        const bool isPurchase = deal.contains(QStringLiteral("deal_code"));
        auto entry = open(side, isPurchase ? QJsonArray{deal} : QJsonArray(),
                          isPurchase ? QJsonArray() : QJsonArray{deal});
        QVERIFY(entry);
        PaymentFormController &c = entry->c();
        if (isPurchase) {
            // A deal that isn't offered is still loaded. The list holds it either way, and
            // isOffered() decides separately.
            QCOMPARE(c.payablePurchases().size(), 1);
            QCOMPARE(c.isOffered(c.payablePurchases().first()), offered);
        } else {
            QCOMPARE(c.payableSales().size(), 1);
            QCOMPARE(c.isOffered(c.payableSales().first()), offered);
        }
    }

    void associateBearsStamp_data()
    {
        QTest::addColumn<double>("stamp");
        QTest::addColumn<bool>("bears");
        // The limit is the commission less ba_tds_amount, 1000 - 100 = 900. A stamp of exactly 900
        // can be borne, 900.01 can't.
        QTest::newRow("equal to the share") << 900.0 << true;
        QTest::newRow("one paisa above") << 900.01 << false;
    }
    void associateBearsStamp()
    {
        QFETCH(double, stamp);
        QFETCH(bool, bears);
        // The check works on the parsed record alone, so no session is started. cleanup() still
        // runs, and resetting its null backend does nothing.
        const ShareSale s = ShareSale::fromJson(
            sale(7, 0, 0, stamp,
                 {{"has_ba", true}, {"associate_commission", 1000}, {"ba_tds_amount", 100}}));
        QCOMPARE(PaymentFormController::saleBaCanBearStamp(s), bears);
    }
};

// The class with Q_OBJECT stands in a .cpp file, so its moc output has to be included below, after
// the class.
NORVANE_TEST(TstPaymentEntryAllocation)

#include "tst_payment_entry_allocation.moc"
