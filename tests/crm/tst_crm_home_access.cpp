/*
 * Checks the functions that turn a role, its permission codes and the loaded figures into what the
 * CRM home shows: action labels, overview rows, pills, cards, the sales bar and the tile grid.
 * They are called directly with plain values, without a window or a backend. The helpers at the
 * top reduce each result to its texts, so a comparison covers both the content and the order.
 */
#include "support/norvane_test.h"

#include "features/crm/models/crm_home_access.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace crm_home;

namespace {

// Keeps the order of the actions, so a comparison with the expected list also fails when two tiles
// trade places.
QStringList labelsOf(const QList<QuickAction> &actions)
{
    QStringList labels;
    for (const QuickAction &a : actions)
        labels << a.label;
    return labels;
}

QStringList labelsOf(const QList<OverviewMetric> &metrics)
{
    QStringList labels;
    for (const OverviewMetric &m : metrics)
        labels << m.label;
    return labels;
}

QStringList titlesOf(const QList<MiniCard> &cards)
{
    QStringList titles;
    for (const MiniCard &c : cards)
        titles << c.title;
    return titles;
}

} // namespace

// What the CRM home shows for a role and its permission codes.
class TstCrmHomeAccess : public QObject
{
    Q_OBJECT

private slots:
    void quickActionsFollowRoleAndCodes_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("superUser");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("no stored role is not ADMIN")
            << "" << false << QStringList() << QStringList{"Tasks"};
        // The role is compared with its case: "admin" gets the same single tile as an empty role.
        QTest::newRow("admin in lower case is not ADMIN")
            << "admin" << false << QStringList() << QStringList{"Tasks"};
        // ADMIN brings two more tiles by role alone, but not "BA Document Status", which the last
        // row gets through its code.
        QTest::newRow("ADMIN without the BA code")
            << "ADMIN" << false << QStringList()
            << QStringList{"Tasks", "Notification Settings", "Product Master"};
        // The super user flag adds its tiles whatever the role is, yet it does not stand in for
        // ADMIN: "Notification Settings" is absent here.
        QTest::newRow("super user without codes")
            << "SALES" << true << QStringList()
            << QStringList{"Tasks", "Product Master", "Broadcast Message", "Login as User",
                           "Activity Monitor"};
        // Each code adds one tile here: manage_products the product master,
        // view_ba_document_status the document status.
        QTest::newRow("codes of a plain role")
            << "SALES" << false << QStringList{"manage_products", "view_ba_document_status"}
            << QStringList{"Tasks", "Product Master", "BA Document Status"};
    }

    void quickActionsFollowRoleAndCodes()
    {
        QFETCH(QString, role);
        QFETCH(bool, superUser);
        QFETCH(QStringList, codes);
        QFETCH(QStringList, expected);
        QCOMPARE(labelsOf(quickActions(Access{role, codes, superUser})), expected);
    }

    // The figures a role sees: the any-metric test, the overview rows, the cards (and so the
    // requests made), with one spelling of the payments code throughout.
    void summaryFollowsRoleAndCodes_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<bool>("anyMetric");
        QTest::addColumn<QStringList>("metrics");
        QTest::addColumn<QStringList>("cards");
        QTest::newRow("no role, no codes")
            << "" << QStringList() << false << QStringList() << QStringList();
        QTest::newRow("ADMIN without codes")
            << "ADMIN" << QStringList() << true << QStringList{"Stocks", "My Sales", "Due Payments"}
            << QStringList{"Pending Receivables", "Pending Payables", "Total Clients",
                           "Total Vendors"};
        // A card alone is enough for the any-metric test, even with no overview row. The title is
        // "My Clients" here and "Total Clients" for ADMIN.
        QTest::newRow("only view_customers") << "RM" << QStringList{"view_customers"} << true
                                             << QStringList() << QStringList{"My Clients"};
        QTest::newRow("only the payments code") << "RM" << QStringList{"view_payments"} << true
                                                << QStringList{"Due Payments"} << QStringList();
        QTest::newRow("the singular spelling grants nothing")
            << "RM" << QStringList{"view_payment"} << false << QStringList() << QStringList();
        // "My Clients" appears without view_customers, so that code is not the sole way to the
        // card.
        QTest::newRow("sales and receivables")
            << "RM" << QStringList{"view_sales", "view_pending_receivable_report"} << true
            << QStringList{"My Sales"} << QStringList{"Pending Receivables", "My Clients"};
    }

    void summaryFollowsRoleAndCodes()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, codes);
        QFETCH(bool, anyMetric);
        QFETCH(QStringList, metrics);
        QFETCH(QStringList, cards);
        const Access access{role, codes, false};
        QCOMPARE(hasAnyDashboardMetric(access), anyMetric);
        // An empty object is enough, since only the labels are compared and they depend on the
        // access.
        QCOMPARE(labelsOf(overviewMetrics(access, QJsonObject())), metrics);
        // Neither figures nor a finished load are passed: which cards exist follows from the
        // access alone.
        const QList<MiniCard> shown = miniCards(access, {}, false);
        QCOMPARE(titlesOf(shown), cards);
        const SummaryRequests r = summaryRequests(access);
        // Each flag counts as 0 or 1, so the sum is the number of cards with a request behind
        // them. ADMIN gives 4 and 4, "sales and receivables" gives 2 and 2. The count is compared,
        // not which flag belongs to which card.
        QCOMPARE(int(r.receivable) + int(r.payable) + int(r.clients) + int(r.vendors),
                 int(cards.size()));
    }

    void overviewReadsTheStatistics()
    {
        const QJsonObject stats{{"allocated_products", 12}, {"available_stock", 4500},
                                {"sales_count", 7},         {"sales_amount", 1234567.5},
                                {"payment_count", 3},       {"payment_amount", 1500}};
        // ADMIN without codes gets three rows in a fixed order, which the indexes below rely on: 0
        // stocks, 1 sales, 2 due payments.
        const QList<OverviewMetric> metrics = overviewMetrics(Access{"ADMIN", {}, false}, stats);
        QCOMPARE(metrics[0].value, QStringLiteral("12"));
        QCOMPARE(metrics[0].caption, QStringLiteral("4500 available"));
        QCOMPARE(metrics[1].value, QStringLiteral("7"));
        // Amounts are in rupees and grouped the Indian way, the last three digits first and then
        // pairs: 1234567.5 becomes 12,34,567.50.
        QCOMPARE(metrics[1].caption, QStringLiteral("₹12,34,567.50"));
        QCOMPARE(metrics[2].caption, QStringLiteral("₹1,500.00"));

        // Missing keys count as 0; no statistics at all (a failed load) read "—", never 0.
        QCOMPARE(overviewMetrics(Access{"ADMIN", {}, false}, QJsonObject())[1].caption,
                 QStringLiteral("₹0.00"));
        for (const OverviewMetric &m : overviewMetrics(Access{"ADMIN", {}, false}, std::nullopt)) {
            QCOMPARE(m.value, QStringLiteral("—"));
            QCOMPARE(m.caption, QStringLiteral("—"));
        }
    }

    void pillsCountApprovalsAndStampDuty_data()
    {
        QTest::addColumn<QJsonObject>("stats");
        QTest::addColumn<QStringList>("expected");
        // A count of 0 gives no pill at all rather than one that reads "0".
        QTest::newRow("none") << QJsonObject{{"approval_pending", 0}} << QStringList();
        // Exactly one takes the singular; the rows with 2 and 4 take the plural.
        QTest::newRow("one approval")
            << QJsonObject{{"approval_pending", 1}} << QStringList{"1 pending approval"};
        // The fraction is cut off, not rounded: 4.7 reads 4, where rounding would give 5.
        QTest::newRow("fraction dropped")
            << QJsonObject{{"approval_pending", 4.7}} << QStringList{"4 pending approvals"};
        // With an amount of 0 the pill keeps its count and leaves out the separator and the
        // amount.
        QTest::newRow("stamps without amount")
            << QJsonObject{{"stamp_pending", 3}, {"stamp_pending_amount", 0}}
            << QStringList{"3 stamp duty"};
        QTest::newRow("both") << QJsonObject{{"approval_pending", 2},
                                             {"stamp_pending", 3},
                                             {"stamp_pending_amount", 1500}}
                              << QStringList{"2 pending approvals", "3 stamp duty · ₹1,500.00"};
    }

    void pillsCountApprovalsAndStampDuty()
    {
        QFETCH(QJsonObject, stats);
        QFETCH(QStringList, expected);
        QStringList texts;
        for (const OverviewPill &pill : overviewPills(stats))
            texts << pill.text;
        QCOMPARE(texts, expected);
    }

    void salesShareKeepsBothSegments_data()
    {
        QTest::addColumn<double>("sales");
        QTest::addColumn<double>("due");
        QTest::addColumn<int>("share"); // -1: no bar
        // With both values 0 there is no ratio to form, so the function returns no value and
        // value_or() turns that into -1.
        QTest::newRow("no sales, no dues") << 0.0 << 0.0 << -1;
        // The plain share would be 100 percent; it stops at 99 so that the dues keep a visible
        // segment.
        QTest::newRow("sales only") << 100.0 << 0.0 << 99;
        // 1 of 1000 is 0.1 percent, which is raised to 1 so that the sales segment does not
        // vanish.
        QTest::newRow("dues nearly all") << 1.0 << 999.0 << 1;
        QTest::newRow("three to one") << 3.0 << 1.0 << 75;
        QTest::newRow("half rounds away from zero") << 1.0 << 7.0 << 13; // 12.5
    }

    void salesShareKeepsBothSegments()
    {
        QFETCH(double, sales);
        QFETCH(double, due);
        QFETCH(int, share);
        QCOMPARE(salesShare(sales, due).value_or(-1), share);
    }

    // A card reads "—" until the summary has loaded, and stays "—" when its request failed.
    void miniCardValues()
    {
        const Access admin{"ADMIN", {}, false};
        SummaryFigures figures;
        // Paise, a hundredth of a rupee: 123456750 / 100 gives 1234567.50. The payable figure is
        // left unset on purpose, to stand for a failed request.
        figures.receivablePaise = 123456750;
        figures.clients = 42;
        figures.vendors = 0;
        // The figures are filled in but the loaded flag is false, so the flag must win over the
        // values.
        for (const MiniCard &card : miniCards(admin, figures, false))
            QCOMPARE(card.value, QStringLiteral("—"));
        const QList<MiniCard> loaded = miniCards(admin, figures, true);
        QCOMPARE(loaded[0].value, QStringLiteral("₹12,34,567.50"));
        QCOMPARE(loaded[1].value, QStringLiteral("—")); // payable failed
        QCOMPARE(loaded[2].value, QStringLiteral("42"));
        // A real 0 is an answer and reads "0"; an unset figure reads as a dash.
        QCOMPARE(loaded[3].value, QStringLiteral("0"));
    }

    void gridColumns_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("tileWidth");
        // 300 holds two steps of 106 (212) but not three (318). Two columns with a gap of 10
        // between them leave (300 - 10) / 2 = 145 for each tile.
        QTest::newRow("seven actions in 300") << 300.0 << 7 << 106 << 2 << 145.0;
        // Four steps of 170 take 680 of the 700. Three gaps of 10 leave 670, and 670 / 4 = 167.5.
        QTest::newRow("four cards in 700") << 700.0 << 4 << 170 << 4 << 167.5;
        QTest::newRow("four cards in 300") << 300.0 << 4 << 170 << 1 << 300.0;
        // The width would hold 18 steps, but two tiles cap it at 2 columns: (2000 - 10) / 2 = 995.
        QTest::newRow("never more columns than tiles") << 2000.0 << 2 << 106 << 2 << 995.0;
        // Not even one step fits in 50. The count is still 1, which keeps the tile width from
        // dividing by zero.
        QTest::newRow("at least one column") << 50.0 << 3 << 106 << 1 << 50.0;
    }

    void gridColumns()
    {
        QFETCH(double, width);
        QFETCH(int, count);
        QFETCH(int, step);
        QFETCH(int, columns);
        QFETCH(double, tileWidth);
        // The namespace is needed here: inside the class the plain name finds this test method
        // first.
        QCOMPARE(crm_home::gridColumns(width, count, step), columns);
        QCOMPARE(gridTileWidth(width, columns), tileWidth);
    }
};

NORVANE_TEST(TstCrmHomeAccess)
#include "tst_crm_home_access.moc"
