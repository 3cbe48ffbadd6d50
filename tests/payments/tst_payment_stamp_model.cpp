/*
 * Tests the settlement model and its proxy without a screen or a backend. JSON reports go through
 * readReport into rows, the model keeps those rows with the selection and the chosen payers, and
 * the proxy on top narrows them by view and query. Deals are addressed by key, such as "BUY:11",
 * because row numbers change when a report is reloaded. The standard report holds three open
 * deals, one settled (SALE:22) and one nil (BUY:13), which is where the expected lists and counts
 * come from.
 */
#include "support/norvane_test.h"
#include "tst_payment_stamp_support.h"

#include "features/payments/models/stamp_settlement_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QSignalSpy>
#include <QTest>

using namespace payment_stamp_test;
using namespace stamp_desk;

namespace {

QList<StampRow> paymentStampModelRows(const QJsonObject &report)
{
    return readReport(report).rows;
}

// Keeps the order of the rows, so comparing the result checks the sequence as well as the members.
QStringList paymentStampModelKeys(const QList<StampRow> &rows)
{
    QStringList keys;
    for (const StampRow &r : rows)
        keys << r.key();
    return keys;
}

} // namespace

// The desk's register: selection and payer choices by key across reloads, the proxy's views
// and search, and the cells the table shows.
class TstPaymentStampModel : public QObject
{
    Q_OBJECT

private slots:
    // A reload keeps a payer picked for a deal still listed, gives new deals their proposal,
    // forgets deals no longer listed and drops settled deals from the selection.
    void reloadKeepsPicksAndPrunesSelection()
    {
        StampSettlementModel model;
        // Attached before the first setRows, so the tester follows each change of the rows and
        // reports a broken model contract as a test failure.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setRows(paymentStampModelRows(stampReport()));
        QCOMPARE(model.rowCount(), 5);
        model.setChosenPayer("SALE:21", "CLIENT");
        // The list type is spelled out because setSelected also takes a single key. The amount is
        // in paise: 150050 + 1500 + 1500 = 153050.
        model.setSelected(QList<QString>{"BUY:11", "SALE:21", "BUY:12"}, true);
        QCOMPARE(model.selectedAmount(), 150050 + 1500 + 1500);

        QJsonObject next = stampReport();
        QJsonArray rows = next.value("results").toArray();
        // Only the flag changes; the stamp value stays above zero, so the deal becomes settled and
        // not nil. The new report then lists BUY:11, SALE:21, SALE:22, BUY:13 and BUY:14.
        rows[0] = stampWith(rows[0].toObject(), {{"settled", true}}); // BUY:11 settled
        rows.removeAt(2);                                             // BUY:12 gone
        rows.append(stampRow("BUY", 14, {{"suggested_payer", "VENDOR"}}));
        next["results"] = rows;
        // Created after the first selection, so it sees the reload alone. Two keys drop out,
        // BUY:11 as settled and BUY:12 as gone, yet one signal must cover both.
        QSignalSpy selection(&model, &StampSettlementModel::selectionChanged);
        model.setRows(paymentStampModelRows(next));

        QCOMPARE(selection.count(), 1);
        QCOMPARE(model.selectedKeys(), QSet<QString>{"SALE:21"});
        QCOMPARE(model.chosenPayer(model.rowAt(model.rowOfKey("SALE:21"))),
                 QStringLiteral("CLIENT"));
        QCOMPARE(model.chosenPayer(model.rowAt(model.rowOfKey("BUY:14"))),
                 QStringLiteral("VENDOR"));
        // The three classes must add up to all rows: 2 pending, 2 settled and 1 nil make 5. A row
        // in two classes or in none would break the sum.
        QCOMPARE(model.pendingCount() + model.settledCount() + model.nilCount(), model.rowCount());
    }

    // The tick and payer cells of an open row write through setData; settled and nil rows
    // offer neither, and show the dash or the bearer.
    void cells()
    {
        StampSettlementModel model;
        model.setRows(paymentStampModelRows(stampReport()));
        const QModelIndex tick = model.index(model.rowOfKey("BUY:12"), TickColumn);
        QVERIFY(model.flags(tick) & Qt::ItemIsUserCheckable);
        QVERIFY(model.setData(tick, Qt::Checked, Qt::CheckStateRole));
        QVERIFY(model.isSelected("BUY:12"));
        QVERIFY(model.data(tick, Qt::BackgroundRole).isValid());

        const QModelIndex payer = model.index(model.rowOfKey("BUY:12"), PayerColumn);
        // The payer's code is written, while the display role gives the option's caption.
        QVERIFY(model.setData(payer, "VENDOR", Qt::EditRole));
        QCOMPARE(model.data(payer).toString(), QStringLiteral("Vendor · Kiran Traders"));

        const int settled = model.rowOfKey("SALE:22");
        QVERIFY(!(model.flags(model.index(settled, TickColumn)) & Qt::ItemIsUserCheckable));
        // setData must refuse by itself: the flags hold back a view, not code that calls the model
        // directly.
        QVERIFY(!model.setData(model.index(settled, TickColumn), Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(model.data(model.index(settled, PayerColumn)).toString(),
                 QStringLiteral("Client · Asha Rao"));
        QCOMPARE(model.data(model.index(settled, ActionColumn)).toString(), QStringLiteral("—"));

        const int nil = model.rowOfKey("BUY:13");
        for (int column : {int(TickColumn), int(PayerColumn), int(ActionColumn)})
            QCOMPARE(model.data(model.index(nil, column)).toString(), QStringLiteral("—"));
        QCOMPARE(model.data(model.index(model.rowOfKey("BUY:11"), PendingColumn)).toString(),
                 QStringLiteral("₹1,500.50"));
        QCOMPARE(model.data(model.index(model.rowOfKey("SALE:21"), TypeColumn)).toString(),
                 QStringLiteral("SALE"));

        // No view has been set yet, so this is the heading of the default Pending view; the
        // heading follows the model's view from here on.
        QCOMPARE(model.headerData(PayerColumn, Qt::Horizontal).toString(),
                 QStringLiteral("Paid by"));
        model.setView(View::All);
        QCOMPARE(model.headerData(PayerColumn, Qt::Horizontal).toString(),
                 QStringLiteral("Paid by / Borne by"));
        model.setView(View::Nil);
        QCOMPARE(model.headerData(PayerColumn, Qt::Horizontal).toString(),
                 QStringLiteral("Borne by"));
    }

    // The proxy shows the view's rows in report order; the search narrows them; rows hidden
    // by the search stay selected.
    void proxyViewsAndSearch()
    {
        StampSettlementModel model;
        StampSettlementProxy proxy;
        proxy.setSourceModel(&model);
        QAbstractItemModelTester tester(&proxy,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setRows(paymentStampModelRows(stampReport()));
        // No filters have been set, so the proxy starts on the pending deals, in the report's
        // order and not sorted by key.
        QCOMPARE(paymentStampModelKeys(proxy.shownRows()),
                 (QStringList{"BUY:11", "SALE:21", "BUY:12"}));
        Filters f;
        f.view = View::All;
        proxy.setFilters(f);
        QCOMPARE(proxy.rowCount(), 5);
        // All five rows are shown, but only pending deals can be selected, so the settled and the
        // nil row are left out.
        QCOMPARE(paymentStampModelKeys(proxy.selectableRows()),
                 (QStringList{"BUY:11", "SALE:21", "BUY:12"}));

        model.setSelected(QList<QString>{"BUY:11", "SALE:21"}, true);
        proxy.setQuery("buy");
        QCOMPARE(paymentStampModelKeys(proxy.shownRows()),
                 (QStringList{"BUY:11", "BUY:12", "BUY:13"}));
        proxy.setQuery("zeta");
        QCOMPARE(paymentStampModelKeys(proxy.shownRows()), (QStringList{"BUY:12"}));
        proxy.setQuery("asha rao");
        QCOMPARE(paymentStampModelKeys(proxy.shownRows()), (QStringList{"SALE:21", "SALE:22"}));
        proxy.setQuery("kiran orbit"); // two fields: no row holds it in one
        QCOMPARE(proxy.rowCount(), 0);
        // The selection belongs to the model. The queries above hid both selected deals at some
        // point, and neither was dropped.
        QCOMPARE(model.selectedKeys().size(), 2);

        // The query goes first, so that the view alone decides what is shown next.
        proxy.setQuery({});
        f.view = View::Nil;
        proxy.setFilters(f);
        QCOMPARE(paymentStampModelKeys(proxy.shownRows()), (QStringList{"BUY:13"}));
        QVERIFY(proxy.selectableRows().isEmpty());
    }
};

NORVANE_TEST(TstPaymentStampModel)
#include "tst_payment_stamp_model.moc"
