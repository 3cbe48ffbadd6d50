/*
 * Tests the functions below the model, which turn one JSON row into a StampRow and then classify,
 * filter, search, describe and export it. Most cases are data-driven: a _data function fills a
 * table and the function of the same name runs once for each of its rows. Each case starts from
 * stampRow's defaults and overrides only the fields it is about. By those defaults a deal is open,
 * is dated 10 April 2025 and carries 15.00 of stamp duty, which is held as 1500 paise.
 */
#include "support/norvane_test.h"
#include "tst_payment_stamp_support.h"

#include "features/payments/models/stamp_row.h"

#include <QSignalSpy>
#include <QTest>

using namespace payment_stamp_test;
using namespace stamp_desk;

// Lets View be a test-table column, since those values travel as QVariant. The macro has to stand
// outside any namespace and before the first addColumn<View>.
Q_DECLARE_METATYPE(stamp_desk::View)

namespace {

StampRow paymentStampRowOf(const QJsonObject &o)
{
    return StampRow::fromJson(o);
}

} // namespace

// The stamp report's rows: classes, amounts sent as text, filters, search, payer texts and the
// export line.
class TstPaymentStampRows : public QObject
{
    Q_OBJECT

private slots:
    // Every row is exactly one of nil, settled and pending; nil wins over settled.
    void classes_data()
    {
        // Column names are matched by text: QFETCH in classes() needs a variable of the same name
        // and type as the column declared here.
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<QString>("kind");
        QTest::newRow("open") << stampRow("BUY", 1) << "pending";
        QTest::newRow("settled") << stampRow("BUY", 1, {{"settled", true}}) << "settled";
        QTest::newRow("zero, open") << stampRow("SALE", 1, {{"stamp_value", 0}}) << "nil";
        QTest::newRow("zero, settled")
            << stampRow("SALE", 1, {{"stamp_value", 0}, {"settled", true}}) << "nil";
        // Nil means zero or less, not only exactly zero.
        QTest::newRow("negative") << stampRow("BUY", 1, {{"stamp_value", -2}}) << "nil";
        // An explicit JSON null counts as 0. The last case removes the field instead, which has to
        // end the same way.
        QTest::newRow("null") << stampRow("BUY", 1, {{"stamp_value", QJsonValue()}}) << "nil";
        QTest::newRow("text with grouping")
            << stampRow("BUY", 1, {{"stamp_value", "1,500.50"}}) << "pending";
        QTest::newRow("text zero") << stampRow("BUY", 1, {{"stamp_value", "0.00"}}) << "nil";
        QJsonObject missing = stampRow("BUY", 1);
        missing.remove("stamp_value");
        QTest::newRow("missing") << missing << "nil";
    }
    void classes()
    {
        QFETCH(QJsonObject, row);
        QFETCH(QString, kind);
        const StampRow r = paymentStampRowOf(row);
        // All three answers are checked for each row, so a row that is in two classes, or in none,
        // fails.
        QCOMPARE(r.isNil(), kind == "nil");
        QCOMPARE(r.isSettled(), kind == "settled");
        QCOMPARE(r.isPending(), kind == "pending");
    }

    // Amounts arrive as numbers or as text with grouping and are kept in paise; a missing
    // amount is 0; the key is type and id.
    void readsRowAndReport()
    {
        // The text uses lakh grouping: "1,50,000.50" is 150000.50 rupees, or 15000050 paise. The
        // number 0.1 is 10 paise. The stamp value is not overridden and shows the default.
        const StampRow r = paymentStampRowOf(
            stampRow("BUY", 42, {{"pending_stamp", "1,50,000.50"}, {"paid_stamp", 0.1}}));
        QCOMPARE(r.key(), QStringLiteral("BUY:42"));
        QCOMPARE(r.pendingStamp, 15000050);
        QCOMPARE(r.paidStamp, 10);
        QCOMPARE(r.stampValue, 1500);
        QCOMPARE(r.payerOptions.size(), 3);

        // With no type and no id the key is just the separator: a missing id is written as
        // nothing, not as 0.
        const StampRow bare = paymentStampRowOf({});
        QCOMPARE(bare.key(), QStringLiteral(":"));
        QCOMPARE(bare.pendingStamp, 0);
        QVERIFY(bare.isNil());

        // One entry that is not a row is left out and counted; the rest stay.
        const StampReport report =
            readReport({{"results", QJsonArray{stampRow("BUY", 1), 7, stampRow("SALE", 2)}},
                        {"total_pending", "1,234.56"}});
        QCOMPARE(report.rows.size(), 2);
        QCOMPARE(report.skipped, 1);
        QCOMPARE(report.totalPending, 123456);
        QCOMPARE(readReport({}).rows.size(), 0);
    }

    // The view, the type and the deal-date range (both bounds inclusive; undated rows drop
    // out while a bound is set).
    void filters_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<View>("view");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<bool>("shown");
        const QJsonObject open = stampRow("BUY", 1);
        const QJsonObject settled = stampRow("SALE", 2, {{"settled", true}});
        const QJsonObject nil = stampRow("SALE", 3, {{"stamp_value", 0}});
        // A default QDate is invalid, which the filters take as no bound on that side.
        const QDate none;
        QTest::newRow("pending keeps open")
            << open << View::Pending << "ALL" << none << none << true;
        QTest::newRow("pending drops settled")
            << settled << View::Pending << "ALL" << none << none << false;
        QTest::newRow("pending drops nil")
            << nil << View::Pending << "ALL" << none << none << false;
        QTest::newRow("settled keeps settled")
            << settled << View::Settled << "ALL" << none << none << true;
        QTest::newRow("settled drops nil")
            << nil << View::Settled << "ALL" << none << none << false;
        QTest::newRow("all keeps nil") << nil << View::All << "ALL" << none << none << true;
        QTest::newRow("nil drops open") << open << View::Nil << "ALL" << none << none << false;
        QTest::newRow("nil keeps nil") << nil << View::Nil << "ALL" << none << none << true;
        QTest::newRow("type sale drops buy")
            << open << View::All << "SALE" << none << none << false;
        QTest::newRow("type buy keeps buy") << open << View::All << "BUY" << none << none << true;
        QTest::newRow("to on the day")
            << open << View::All << "ALL" << none << QDate(2025, 4, 10) << true;
        QTest::newRow("to the day before")
            << open << View::All << "ALL" << none << QDate(2025, 4, 9) << false;
        QTest::newRow("from on the day")
            << open << View::All << "ALL" << QDate(2025, 4, 10) << none << true;
        QTest::newRow("from the day after")
            << open << View::All << "ALL" << QDate(2025, 4, 11) << none << false;
        // The time of day must be cut off. With both bounds on 10 April exactly that day passes,
        // and 18:30 on it still counts.
        QTest::newRow("date-time on the day")
            << stampRow("BUY", 4, {{"deal_date", "2025-04-10T18:30:00"}}) << View::All << "ALL"
            << QDate(2025, 4, 10) << QDate(2025, 4, 10) << true;
        // An invalid QDate sorts before every valid one, so a plain "not after To" comparison
        // would let this row through. The filter has to reject undated rows on its own account.
        QTest::newRow("undated with a bound")
            << stampRow("BUY", 4, {{"deal_date", ""}}) << View::All << "ALL" << none
            << QDate(2025, 4, 10) << false;
        // Text that is no date is treated like an empty one. The bound is a From date this time,
        // so both sides are covered.
        QTest::newRow("unreadable with a bound")
            << stampRow("BUY", 4, {{"deal_date", "soon"}}) << View::All << "ALL"
            << QDate(2018, 1, 1) << none << false;
        QTest::newRow("undated without bounds") << stampRow("BUY", 4, {{"deal_date", ""}})
                                                << View::All << "ALL" << none << none << true;
    }
    void filters()
    {
        QFETCH(QJsonObject, row);
        QFETCH(View, view);
        QFETCH(QString, type);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(bool, shown);
        // The four fields are set together. "ALL" as the type switches the type test off, as an
        // invalid date does for its bound.
        Filters f;
        f.view = view;
        f.type = type;
        f.from = from;
        f.to = to;
        QCOMPARE(passesFilters(paymentStampRowOf(row), f), shown);
    }

    // The search looks inside one field at a time, the deal type and the bearer included.
    void search_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("found");
        // The query is trimmed, and what is left empty matches every row.
        QTest::newRow("blank") << "   " << true;
        QTest::newRow("deal type") << "buy" << true;
        QTest::newRow("code, any case") << " buy-7 " << true;
        QTest::newRow("bearer") << "sunil" << true;
        QTest::newRow("associate") << "MEERA" << true;
        // The row holds both words, but in different fields. A search over all fields joined into
        // one text could find them.
        QTest::newRow("across two fields") << "traders orbit" << false;
        // "Vendor" is the label of one of this row's payer options; labels are display text and do
        // not count as a match.
        QTest::newRow("label is not searched") << "vendor" << false;
    }
    void search()
    {
        QFETCH(QString, query);
        QFETCH(bool, found);
        const StampRow r = paymentStampRowOf(
            stampRow("BUY", 7, {{"bearer_name", "Sunil"}, {"ba_name", "Meera Shah"}}));
        QCOMPARE(matchesQuery(r, query), found);
    }

    // Payer and bearer texts: the option's label, its name after " · " when given, the code
    // itself when no option matches.
    void payerTexts()
    {
        StampRow r = paymentStampRowOf(stampRow("BUY", 1));
        QCOMPARE(payerText(r, "VENDOR"), QStringLiteral("Vendor · Kiran Traders"));
        QCOMPARE(payerText(r, "COMPANY"), QStringLiteral("Company"));
        // No option has this code, so the code is shown as it is and the text is never blank.
        QCOMPARE(payerText(r, "BROKER"), QStringLiteral("BROKER"));
        QCOMPARE(optionCaption(r.payerOptions.at(2)), QStringLiteral("Client · Asha Rao"));

        // The bearer's name comes from the row's own bearerName, not from the option. It is empty
        // here, so only "Client" is shown although that option carries a name.
        r.suggestedPayer = "CLIENT";
        QCOMPARE(bearerText(r), QStringLiteral("Client"));
        r.bearerName = "Asha R.";
        QCOMPARE(bearerText(r), QStringLiteral("Client · Asha R."));
        r.suggestedPayer = "OTHER";
        r.bearerName.clear();
        QCOMPARE(bearerText(r), QStringLiteral("OTHER"));
        // An option that exists but has an empty label also falls back to its code.
        r.payerOptions.append({"OTHER", "", "x"});
        QCOMPARE(payerLabel(r, "OTHER"), QStringLiteral("OTHER"));

        // paid_by is the payer passed in, not the row's suggested payer, which is "OTHER" by now.
        // The item carries no amount.
        const QJsonObject item = settleItem(r, "VENDOR");
        QCOMPARE(item, (QJsonObject{{"deal_type", "BUY"},
                                    {"deal_id", 1},
                                    {"deal_code", "BUY-1"},
                                    {"paid_by", "VENDOR"}}));
    }

    // The export line: amounts with two decimals and no grouping, the rate with three, the
    // status from the class, dates as dd MMM yyyy.
    void exportLine()
    {
        // The namespace has to be written out: inside the class the plain name means this test
        // function, which hides the free one.
        const QVariantList nil = stamp_desk::exportLine(paymentStampRowOf(
            stampRow("SALE", 5, {{"stamp_value", 0}, {"pending_stamp", 0}, {"settled", true}})));
        QCOMPARE(nil.size(), exportHeaders().size());
        // The row is flagged settled but its value is 0, so the status follows the class, where
        // nil wins.
        QCOMPARE(nil.at(11).toString(), QStringLiteral("Nil"));
        QCOMPARE(nil.at(8).toString(), QStringLiteral("0.00"));
        QCOMPARE(nil.at(10).toString(), QStringLiteral("0.00"));
        QCOMPARE(nil.at(7).toString(), QStringLiteral("0.015"));
        QCOMPARE(nil.at(2).toString(), QStringLiteral("10 Apr 2025"));

        // "1,23,456.5" as text and 123456.5 as a number must come out alike, as 123456.50.
        const QVariantList settled = stamp_desk::exportLine(
            paymentStampRowOf(stampRow("BUY", 6,
                                       {{"settled", true},
                                        {"stamp_value", "1,23,456.5"},
                                        {"paid_stamp", 123456.5},
                                        {"pending_stamp", 0},
                                        {"suggested_payer", "VENDOR"},
                                        {"bearer_name", "Kiran T."},
                                        {"settled_date", "2025-04-12T10:00:00+05:30"},
                                        {"quantity", 250}})));
        // The quantity stays an integer in the QVariant, without decimals.
        QCOMPARE(settled.at(6), QVariant(qint64(250)));
        QCOMPARE(settled.at(8).toString(), QStringLiteral("123456.50"));
        QCOMPARE(settled.at(9).toString(), QStringLiteral("123456.50"));
        QCOMPARE(settled.at(11).toString(), QStringLiteral("Settled"));
        // The name is the row's bearer name, "Kiran T.", not the vendor option's "Kiran Traders".
        QCOMPARE(settled.at(12).toString(), QStringLiteral("Vendor · Kiran T."));
        // The settled date arrives with a time and an offset; the cell keeps the calendar day
        // alone.
        QCOMPARE(settled.at(13).toString(), QStringLiteral("12 Apr 2025"));
        QCOMPARE(exportName(View::Settled), QStringLiteral("Stamp_Duty_Settled"));
        QCOMPARE(exportName(View::Nil), QStringLiteral("Stamp_Duty_Nil"));
    }
};

NORVANE_TEST(TstPaymentStampRows)
#include "tst_payment_stamp_rows.moc"
