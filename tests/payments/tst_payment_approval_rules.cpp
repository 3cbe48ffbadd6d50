/*
 * Runs the approval rules on hand-built JSON payments, with no screen and no backend, and compares
 * the groups, rows, figures and texts that come out. Data follows the path the rules expect:
 * groupPayments makes the queue's groups, groupRows picks the payments of one group, displayRows
 * folds them into shown rows, and paymentColumns with cellText turns a row into text. The last
 * test puts the same results into the item models. Amounts are whole hundredths, so 1,500 is held
 * as 150000 and becomes rupee text only for display. Each test builds its own payments and shares
 * no state, so the tests can run in any order.
 */
#include "support/norvane_test.h"
#include "tst_payment_approval_support.h"

#include "features/payments/models/payment_approval_rules.h"
#include "features/payments/models/payment_group_list_model.h"
#include "features/payments/models/payment_group_rows_model.h"

#include <QAbstractItemModelTester>

using namespace payment_approval_test;
namespace pa = payment_approval;

namespace {

// Finds the column by its label and asks cellText for the cell just as a table would, so a test
// names a column and does not depend on its position. The row's own payment serves as the source
// of the fields.
QString approvalRulesCell(const QList<pa::PaymentColumn> &columns, const QString &label,
                          const pa::DisplayRow &row, bool pending)
{
    for (const pa::PaymentColumn &c : columns) {
        if (c.label == label)
            return pa::cellText(c, row, row.payment, pending);
    }
    // A missing column must not look like an empty cell, which reads "-"; this text makes a
    // comparison fail with the reason in view.
    return QStringLiteral("<no column>");
}

} // namespace

// The queue's grouping and the desk's rows, figures and texts.
class TstPaymentApprovalRules : public QObject
{
    Q_OBJECT

private slots:
    // A client stamp receipt joins the RECEIVE group of its code; quantity counts the share
    // payments only, the amount includes the stamp; text amounts with grouping read as their
    // value; a stamp payment without client or sale groups under its own type.
    void grouping()
    {
        // The arguments are id, group code, sale id and amount, then fields that override the
        // defaults. Payment 4 has its client set to null, so it cannot join the receipts of G1
        // although it carries the same code.
        const QList<QJsonObject> payments{
            receipt(1, "G1", 11, "1,500"),
            clientStamp(2, "G1", 11, 15),
            receipt(3, "G1", 12, 2500.5),
            clientStamp(4, "G1", 13, 40, {{"client", QJsonValue()}}),
            clientStamp(5, "G2", 14, 20, {{"client_name", "Stamp Only"}}),
            receipt(6, "G3", 15, "n/a", {{"created_at", QJsonValue()}, {"payment_date", ""}}),
        };
        const QList<pa::PaymentGroup> groups = pa::groupPayments(payments);
        QCOMPARE(groups.size(), 4);
        // Oldest first (G1 and G2 share a time and keep their order), undated G3 last.
        QStringList keys;
        // The code alone does not identify a group: G1 appears twice here, once for each payment
        // type.
        for (const pa::PaymentGroup &g : groups)
            keys << g.groupCode + '#' + g.paymentType;
        QCOMPARE(keys, (QStringList{"G1#RECEIVE", "G1#PAY", "G2#RECEIVE", "G3#RECEIVE"}));

        const pa::PaymentGroup &g1 = groups.at(0);
        // Payments 1 and 3 count; stamp 2 adds to the amount but not to the quantity.
        QCOMPARE(g1.quantity, 2);
        // In hundredths: 1,500.00 and 2,500.50 from the receipts plus the stamp of 15.00, together
        // 401550. The stamp of 40 went to the PAY group and must not show up here.
        QCOMPARE(g1.amount, 150000 + 1500 + 250050);
        QCOMPARE(g1.stampAmount, 1500);
        QCOMPARE(g1.partyName, "Meera Iyer");
        QCOMPARE(g1.codeLabel, "Sale Code");
        QCOMPARE(g1.dealCode, "SALE-11");

        const pa::PaymentGroup &stampOnly = groups.at(2);
        // With no share payment the quantity is 0, yet the group still has one payment to show, so
        // shownCount gives 1 where quantity would read as an empty group.
        QCOMPARE(stampOnly.quantity, 0);
        QCOMPARE(stampOnly.shownCount(), 1);
        QCOMPARE(stampOnly.amount, stampOnly.stampAmount);
        QCOMPARE(stampOnly.partyKind, pa::PartyKind::Client);
        QCOMPARE(stampOnly.partyName, "Stamp Only");

        const pa::PaymentGroup &undated = groups.at(3);
        // A null created_at and a blank payment_date leave no time at all; the group is kept with
        // an invalid time and sorts last instead of being dropped.
        QVERIFY(!undated.submittedAt.isValid());
        // An amount that is not a number, "n/a" here, counts as 0 and does not spoil the sum.
        QCOMPARE(undated.amount, 0);
    }

    // A group's time is its latest member's; payments without a code fall into one group.
    void groupTimesAndBlankCodes()
    {
        // Group A has payments at 10:00 and 12:00 and B has one at 11:00. By its earliest payment
        // A would come before B; by its latest it comes after, which is the order checked below.
        const QList<QJsonObject> payments{
            receipt(1, "A", 1, 10, {{"created_at", "2025-03-05T10:00:00Z"}}),
            receipt(2, "B", 2, 10, {{"created_at", "2025-03-05T11:00:00Z"}}),
            receipt(3, "A", 3, 10, {{"created_at", "2025-03-05T12:00:00Z"}}),
            receipt(4, "", 4, 10,
                    {{"group_code", QJsonValue()},
                     {"created_at", QJsonValue()},
                     {"payment_date", "2025-03-01"}}),
            receipt(5, "", 5, 10, {{"group_code", QJsonValue()}}),
        };
        const QList<pa::PaymentGroup> groups = pa::groupPayments(payments);
        QCOMPARE(groups.size(), 3);
        QCOMPARE(groups.at(0).groupCode, ""); // payment_date 1 Mar, then 5 Mar 04:30
        QCOMPARE(groups.at(0).quantity, 2);
        QCOMPARE(groups.at(1).groupCode, "B");
        QCOMPARE(groups.at(2).groupCode, "A");
        // The raw value kept is the one of the member that set the group's time, here payment 3
        // and not payment 1.
        QCOMPARE(groups.at(2).submittedRaw.toString(), "2025-03-05T12:00:00Z");
    }

    void party_data()
    {
        // The column names must match the QFETCH and QTEST names in party(), and the kind travels
        // as an int, so each row casts the enum.
        QTest::addColumn<QJsonObject>("payment");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("codeLabel");
        QTest::addColumn<QString>("code");
        const QJsonObject bare{{"payment_type", "PAY"}};
        // The category matches in lower case too, and the name is trimmed: " Arun " gives "Arun".
        QTest::newRow("associate")
            << with(bare,
                    {{"pay_to_category", "ba"}, {"ba_name", " Arun "}, {"purchase_code", "BUY-1"}})
            << int(pa::PartyKind::Associate) << "Arun"
            << "Buy Code"
            << "BUY-1";
        QTest::newRow("vendor without name falls to party")
            << with(bare,
                    {{"pay_to_category", "VENDOR"}, {"party_name", "Acme"}, {"deal_code", "D-9"}})
            << int(pa::PartyKind::Party) << "Acme"
            << "Deal Code"
            << "D-9";
        // On a receipt the client's name wins even when a party name is present. With no code in
        // the payment the label falls back to "Deal Code" and the code to "-".
        QTest::newRow("receipt") << QJsonObject{{"payment_type", "RECEIVE"},
                                                {"client_name", "Meera"},
                                                {"party_name", "Other"}}
                                 << int(pa::PartyKind::Client) << "Meera"
                                 << "Deal Code"
                                 << "-";
        QTest::newRow("nothing") << bare << int(pa::PartyKind::Party) << "-"
                                 << "Deal Code"
                                 << "-";
    }

    void party()
    {
        QFETCH(QJsonObject, payment);
        QFETCH(int, kind);
        const auto p = pa::partyOf(payment);
        QCOMPARE(int(p.first), kind);
        QTEST(p.second, "name");
        QTEST(pa::dealCodeLabel(payment), "codeLabel");
        QTEST(pa::dealCode(payment), "code");
    }

    // The search looks at code, party and deal code, not at amounts.
    void search()
    {
        const QList<pa::PaymentGroup> groups =
            pa::groupPayments({receipt(1, "TEMP_1", 11, 500), vendorPayment(2, "TEMP_2", 21, 700)});
        // The search text is trimmed and case is ignored, so "  sunrise " finds Sunrise Traders
        // and "buy-21" finds BUY-21. A blank search keeps both groups.
        QCOMPARE(pa::filterGroups(groups, "  sunrise ").size(), 1);
        QCOMPARE(pa::filterGroups(groups, "buy-21").first().groupCode, "TEMP_2");
        QCOMPARE(pa::filterGroups(groups, "500").size(), 0);
        QCOMPARE(pa::filterGroups(groups, " ").size(), 2);
        // 500.00 + 700.00 is 120000 in hundredths.
        QCOMPARE(pa::totalAmount(groups), 120000);
    }

    // A sale receipt of 10000 with its client's stamp of 15 shows as one row of 10015; a
    // second receipt on the sale does not take the stamp again; a stamp whose sale has no
    // share row stays a row of its own, after the share rows.
    void displayRows()
    {
        // Payments 1 and 2 share sale 11, so the stamp of 15 could be added twice; sale 99 has
        // only a stamp. The five payments become four rows, with ids 1, 2, 5 and 4.
        const QList<QJsonObject> rows{receipt(1, "G", 11, 10000), receipt(2, "G", 11, 5000),
                                      clientStamp(3, "G", 11, 15), clientStamp(4, "G", 99, 25),
                                      receipt(5, "G", 12, 700)};
        const QList<pa::DisplayRow> shown = pa::displayRows(rows);
        QCOMPARE(shown.size(), 4);
        QCOMPARE(shown.at(0).share, 1000000);
        QCOMPARE(shown.at(0).stamp, 1500);
        QCOMPARE(shown.at(0).amount, 1001500);
        QCOMPARE(shown.at(1).stamp, 0);
        QCOMPARE(shown.at(2).payment.value("id").toInt(), 5);
        QCOMPARE(shown.at(3).payment.value("id").toInt(), 4);
        QCOMPARE(shown.at(3).share, 0);
        QCOMPARE(shown.at(3).amount, 2500);
        // The total over the raw payments equals the sum of the shown rows, 1001500 + 500000 +
        // 70000 + 2500, so folding neither loses a stamp nor counts one twice.
        QCOMPARE(pa::groupAmount(rows), 1574000);
        QCOMPARE(pa::clientStampTotal(rows), 4000);

        const QList<pa::PaymentColumn> columns = pa::paymentColumns(true);
        QCOMPARE(approvalRulesCell(columns, "Share Amount", shown.at(0), true), "₹10,000.00");
        QCOMPARE(approvalRulesCell(columns, "Stamp Duty (Client)", shown.at(0), true), "₹15.00");
        QCOMPARE(approvalRulesCell(columns, "Payment Amount", shown.at(0), true), "₹10,015.00");
        QCOMPARE(approvalRulesCell(columns, "Deal Code", shown.at(0), true), "SALE-11");
        // This payment was not passed through enrichedRow, so it has no product name and the cell
        // shows the dash.
        QCOMPARE(approvalRulesCell(columns, "Product", shown.at(0), true), "-");
        // The client stamp columns come just before "Payment Amount".
        QStringList labels;
        for (const pa::PaymentColumn &c : columns)
            labels << c.label;
        // A distance of two leaves room for one column between them, the client's stamp duty. If
        // both labels were missing, indexOf would give -1 for each and 1 would be compared with
        // -1, so the check would still fail.
        QCOMPARE(labels.indexOf("Share Amount") + 2, labels.indexOf("Payment Amount"));
        QVERIFY(!pa::paymentColumns(false).isEmpty());
        QCOMPARE(pa::paymentColumns(false).size() + 2, columns.size());
    }

    // The remaining client balance is less the share only while the group is pending: once
    // decided, the server's balance already counts the payment.
    void remainingClient_data()
    {
        QTest::addColumn<QJsonValue>("remaining");
        QTest::addColumn<bool>("pending");
        QTest::addColumn<QString>("shown");
        // The share in remainingClient() is 10000, so a pending balance of 50000 shows 50000 -
        // 10000 = 40000.
        QTest::newRow("pending") << QJsonValue(50000) << true << "₹40,000.00";
        QTest::newRow("approved") << QJsonValue(50000) << false << "₹50,000.00";
        QTest::newRow("text with grouping") << QJsonValue("50,000") << true << "₹40,000.00";
        // A default QJsonValue is null; an unknown balance must read "-" and not be taken for
        // zero.
        QTest::newRow("absent") << QJsonValue() << true << "-";
        // 4000 - 10000 would be -6000; the shown balance stops at zero.
        QTest::newRow("never below zero") << QJsonValue(4000) << true << "₹0.00";
    }

    void remainingClient()
    {
        QFETCH(QJsonValue, remaining);
        QFETCH(bool, pending);
        const QList<pa::DisplayRow> shown =
            pa::displayRows({receipt(1, "G", 11, 10000, {{"remaining_client", remaining}})});
        QTEST(approvalRulesCell(pa::paymentColumns(false), "Remaining Client", shown.first(),
                                pending),
              "shown");
    }

    // Rows of the side asked for; a PAY group of stamp receipts only is found by its raw type
    // and decided by its first row; a group with share rows by its first share row.
    void groupRowsAndDecisionId()
    {
        // The stamp stands before the receipt in group G on purpose: a decision id taken from the
        // first row would be 3, while the share row must give 4.
        const QList<QJsonObject> all{clientStamp(3, "G", 11, 15), receipt(4, "G", 11, 100),
                                     clientStamp(5, "S", 12, 20), receipt(6, "X", 13, 10)};
        const QList<QJsonObject> receive = pa::groupRows(all, "G", "RECEIVE");
        QCOMPARE(receive.size(), 2);
        QCOMPARE(pa::decisionPaymentId(receive), 4);
        const QList<QJsonObject> stampOnly = pa::groupRows(all, "S", "PAY");
        QCOMPARE(stampOnly.size(), 1);
        QCOMPARE(pa::decisionPaymentId(stampOnly), 5);
        QVERIFY(pa::groupRows(all, "S", "VENDOR").isEmpty());
        // The first 35 characters stop after "from the", so this checks the opening for a group
        // without share rows, not the full sentence.
        QCOMPARE(pa::clientStampMessage(stampOnly, "PENDING").left(35),
                 "Stamp duty ₹20.00 received from the");
    }

    void stampMessages()
    {
        const QList<QJsonObject> rows{receipt(1, "G", 11, 10000), clientStamp(2, "G", 11, 15)};
        // The status changes only what is said about the decision: a pending group is told what
        // approving will do, an approved one what was done.
        QCOMPARE(pa::clientStampMessage(rows, "PENDING"),
                 "Share amount ₹10,000.00 + stamp duty ₹15.00 = ₹10,015.00, received from the "
                 "client in one payment. Approving this approves both together, and the stamp "
                 "duty is settled as paid by the client — no separate Stamp Duty Settlement "
                 "needed.");
        QVERIFY(pa::clientStampMessage(rows, "APPROVED")
                    .endsWith("Both were approved together; the stamp duty is recorded as paid "
                              "by the client."));
        QCOMPARE(pa::clientStampRejectText(1500),
                 "The stamp duty ₹15.00 the client paid with this payment is rejected with it "
                 "and stays open on the deal.");
    }

    // A row names its sale: the approved sale's figures come in under the row's own keys; a
    // sale that is not approved is not looked up as a purchase.
    void enrichment()
    {
        // The second record has no id and is left out of the index, hence the size of 1.
        const auto sales =
            pa::indexById({{{"id", 11}, {"product_name", "Orbit"}, {"sale_code", "S"}},
                           {{"product_name", "no id"}}});
        const auto purchases = pa::indexById({{{"id", 21}, {"product_name", "Bought"}}});
        QCOMPARE(sales.size(), 1);
        const QJsonObject found = pa::enrichedRow(receipt(1, "G", 11, 5), sales, purchases);
        QCOMPARE(found.value("product_name").toString(), "Orbit");
        // The sale's record says "S", but the payment already has its own sale_code, and that one
        // stays; only keys the payment lacks are filled in.
        QCOMPARE(found.value("sale_code").toString(), "SALE-11");
        // Sale 12 is not in the index. The payment also names purchase 21, which is, so a fallback
        // to the purchases would wrongly bring in "Bought".
        const QJsonObject missing =
            pa::enrichedRow(receipt(1, "G", 12, 5, {{"purchase", 21}}), sales, purchases);
        QVERIFY(!missing.contains("product_name"));
        QCOMPARE(pa::enrichedRow(vendorPayment(2, "G", 21, 5), sales, purchases)
                     .value("product_name")
                     .toString(),
                 "Bought");
    }

    void partyFieldAndProofs()
    {
        const QList<QJsonObject> rows{
            clientStamp(1, "G", 11, 15, {{"screenshot", " /media/a.png "}}),
            receipt(2, "G", 11, 100, {{"screenshot", "/media/a.png"}}),
            receipt(3, "G", 12, 100, {{"screenshot", "/media/b.pdf"}})};
        // Paths are trimmed before they are compared, so the first two payments give one proof;
        // the order is that of first appearance.
        QCOMPARE(pa::screenshots(rows), (QStringList{"/media/a.png", "/media/b.pdf"}));
        QCOMPARE(pa::partyFieldOf(pa::firstShareRow(rows)),
                 qMakePair(QString("Client Name"), QString("Meera Iyer")));
        QCOMPARE(pa::partyFieldOf(vendorPayment(1, "G", 1, 1)),
                 qMakePair(QString("Vendor Name"), QString("Sunrise Traders")));
        // Names match whatever their case, and blank names match nobody, so a user with no name is
        // not taken for the one who entered the payment.
        QVERIFY(pa::enteredBy(rows, {"", "ravi kumar"}));
        QVERIFY(!pa::enteredBy(rows, {"", " "}));
    }

    void models()
    {
        PaymentGroupListModel groups;
        // The tester listens to the model's signals and checks it at every change, so it is
        // attached before the content is set. Declared after the model, it is also destroyed
        // first.
        QAbstractItemModelTester groupsTester(&groups);
        groups.setGroups(pa::groupPayments({receipt(1, "G", 11, 100), clientStamp(2, "G", 11, 15),
                                            vendorPayment(3, "H", 21, 5)}),
                         "PENDING");
        PaymentGroupFilter filter(&groups);
        QAbstractItemModelTester filterTester(&filter);
        filter.setSearch("buy-21");
        QCOMPARE(filter.rowCount(), 1);
        QCOMPARE(filter.index(0, 0).data(pa::CountTextRole).toString(), "1 pmt");
        filter.setSearch("");
        // The index is taken after the search is cleared, since refiltering makes older indexes
        // invalid. G is row 1 because H sorts before it, although H was given last.
        const QModelIndex g = filter.index(1, 0);
        QCOMPARE(g.data(pa::AmountTextRole).toString(), "₹115.00");
        QCOMPARE(g.data(pa::StampTextRole).toString(), "incl. stamp ₹15.00");
        QCOMPARE(g.data(pa::RequestedRole).toString(), "Requested: 5 Mar 2025, 10:00 AM IST");

        PaymentGroupRowsModel rows;
        QAbstractItemModelTester rowsTester(&rows);
        const QList<pa::DisplayRow> shown = pa::displayRows({receipt(1, "G", 11, 100)});
        // The model takes the folded rows and the raw payments side by side, then the columns and
        // whether the group is pending.
        rows.setContent(shown, {shown.first().payment}, pa::paymentColumns(false), true);
        QCOMPARE(rows.headerData(0, Qt::Horizontal).toString(), "Sr. No.");
        QCOMPARE(rows.index(0, 0).data().toString(), "1");
        QCOMPARE(rows.index(0, rows.columnOf("Payment Amount")).data().toString(), "₹100.00");
    }
};

// The class is declared in a .cpp file, so its moc output has to be included after it, as the next
// line does.
NORVANE_TEST(TstPaymentApprovalRules)
#include "tst_payment_approval_rules.moc"
