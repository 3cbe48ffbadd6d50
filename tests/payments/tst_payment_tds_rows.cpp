/*
 * Checks how TDS report rows go from JSON to typed rows, then through the desk's model and filter,
 * the settler helpers, the amount check and the export cells. Two helpers feed the tests: one
 * builds a complete pending row whose fields can be overridden, the other parses it with
 * TdsRow::fromJson, so a test states just the fields it cares about. The filter and amount tests
 * are table driven, with a _data slot supplying their cases. The tests share no state; each builds
 * the rows and models it needs.
 */
#include "support/norvane_test.h"

#include "features/payments/models/tds_row.h"
#include "features/payments/models/tds_settlement_filter.h"
#include "features/payments/models/tds_settlement_model.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace {

// Builds an unsettled row with a total of 1000 rupees, 600 under vendor_tds and 400 under ba_tds,
// and nothing paid. The deal code is made from type and id, so BUY and 1 give BUY-1, the form the
// filter cases list as expected.
QJsonObject tdsRowsJson(const QString &kind, const QString &type, qint64 id,
                        const QJsonObject &overrides = {})
{
    QJsonObject r{
        {"tds_kind", kind},
        {"deal_type", type},
        {"deal_id", id},
        {"deal_code", QStringLiteral("%1-%2").arg(type).arg(id)},
        {"deal_date", "2025-03-05"},
        {"party_name", "Meera Traders"},
        {"ba_name", "Kiran Shah"},
        {"product", "Orbit Pharma"},
        {"vendor_tds", 600},
        {"ba_tds", 400},
        {"client_tds", 0},
        {"total_tds", 1000},
        {"paid_tds", 0},
        {"pending_tds", 1000},
        {"settled", false},
        {"suggested_settler", "FIRM"},
        {"settler_options",
         QJsonArray{QJsonObject{{"value", "FIRM"}, {"label", "Firm"}, {"name", "Brevanta Capital"}},
                    QJsonObject{{"value", "BA"}, {"label", "Associate"}, {"name", "Kiran Shah"}}}}};
    // insert replaces the value of a key that is already there, so an override can also change a
    // field's type, such as settled from false to the text "true". It cannot drop a key; a test
    // that needs one missing removes it from the result.
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        r.insert(it.key(), *it);
    return r;
}

TdsRow tdsRowsRead(const QJsonObject &o)
{
    return TdsRow::fromJson(o);
}

} // namespace

// Reading report rows, the settler helpers, the desk's filters and counts, the settle amount
// check and the export cells.
class TstPaymentTdsRows : public QObject
{
    Q_OBJECT

private slots:
    // Amounts in paise, text amounts with grouping read as their value, a missing total makes
    // the row nil, only the JSON value true settles a row; malformed rows throw.
    void readsRows()
    {
        // Amounts arrive in rupees and are held in paise: the text "1,000.50" becomes 100050 and
        // the untouched total of 1000 becomes 100000. A JSON null for paid_tds reads as 0 and does
        // not throw.
        const TdsRow row = tdsRowsRead(tdsRowsJson(
            "COMPANY", "BUY", 7,
            {{"pending_tds", "1,000.50"}, {"paid_tds", QJsonValue()}, {"settled", "true"}}));
        QCOMPARE(row.pendingTds, 100050);
        QCOMPARE(row.paidTds, 0);
        QCOMPARE(row.totalTds, 100000);
        QVERIFY(!row.settled);
        QCOMPARE(row.key(), QStringLiteral("COMPANY:BUY:7"));
        QCOMPARE(row.state(), TdsRow::State::Pending);
        QCOMPARE(row.dealDate, QDate(2025, 3, 5));

        // pending_tds is still 1000 in this row, which shows that the nil state follows the total
        // and not the pending amount.
        QJsonObject noTotal = tdsRowsJson("CLIENT", "SALE", 8);
        noTotal.remove("total_tds");
        const TdsRow nil = tdsRowsRead(noTotal);
        QVERIFY(nil.isNil());
        QVERIFY(nil.isClient());
        QCOMPARE(nil.state(), TdsRow::State::Nil);

        // A date-time is read as its India calendar day.
        QCOMPARE(
            tdsRowsRead(tdsRowsJson("COMPANY", "BUY", 9, {{"deal_date", "2025-03-04T20:00:00Z"}}))
                .dealDate,
            QDate(2025, 3, 5));

        // A deal id that is not a number is refused, and so is a total of 1e15 rupees, which is
        // valid JSON but beyond what the reader accepts.
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 tdsRowsRead(tdsRowsJson("COMPANY", "BUY", 0, {{"deal_id", "x"}})));
        QVERIFY_THROWS_EXCEPTION(
            std::exception, tdsRowsRead(tdsRowsJson("COMPANY", "BUY", 1, {{"total_tds", 1e15}})));
    }

    // The drop-down's pick, its label and name; a settled row names who settled it.
    void settlerHelpers()
    {
        TdsRow row = tdsRowsRead(tdsRowsJson("COMPANY", "BUY", 7));
        // Choices map a row's key to the picked settler value. With no entry for the row, the pick
        // falls back to suggested_settler, FIRM here.
        tds::SettlerChoices choices;
        QCOMPARE(tds::pickedSettler(row, choices), QStringLiteral("FIRM"));
        QCOMPARE(tds::settlerText(row, choices), QStringLiteral("Firm · Brevanta Capital"));
        choices.insert(row.key(), "BA");
        QCOMPARE(tds::settlerText(row, choices), QStringLiteral("Associate · Kiran Shah"));
        // A picked value with no matching option is shown as it stands, so the text is not left
        // blank.
        choices.insert(row.key(), "OTHER");
        QCOMPARE(tds::settlerText(row, choices), QStringLiteral("OTHER"));
        // Once settled, the recorded name wins over the option: asking for BA gives Neha Kulkarni
        // and not Kiran Shah.
        row.settled = true;
        row.settledByName = "Neha Kulkarni";
        QCOMPARE(tds::settlerName(row, "BA"), QStringLiteral("Neha Kulkarni"));
        row.settlerOptions.clear();
        row.suggestedSettler.clear();
        QCOMPARE(tds::pickedSettler(row, {}), QString());
    }

    // The view, type, date range (both ends included, undated rows dropped while a date is
    // set) and search (trimmed, case ignored) as one table.
    void filters_data()
    {
        // The view travels as an int and is cast back to tds::View in filters(). The codes must be
        // listed in source row order, because whole lists are compared there.
        QTest::addColumn<int>("view");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("codes");

        const QDate none;
        QTest::newRow("pending") << int(tds::View::Pending) << "ALL" << none << none << ""
                                 << QStringList{"BUY-1", "SALE-2", "SALE-5"};
        QTest::newRow("settled") << int(tds::View::Settled) << "ALL" << none << none << ""
                                 << QStringList{"BUY-3"};
        QTest::newRow("all keeps nil")
            << int(tds::View::All) << "ALL" << none << none << ""
            << QStringList{"BUY-1", "SALE-2", "BUY-3", "SALE-4", "SALE-5"};
        QTest::newRow("nil") << int(tds::View::Nil) << "ALL" << none << none << ""
                             << QStringList{"SALE-4"};
        QTest::newRow("type sale") << int(tds::View::All) << "SALE" << none << none << ""
                                   << QStringList{"SALE-2", "SALE-4", "SALE-5"};
        // BUY-1 and SALE-4 fall on the upper bound, 5 March, and BUY-3 on the lower, 1 March.
        // SALE-2 is dated 6 March and drops out.
        QTest::newRow("to date included")
            << int(tds::View::All) << "ALL" << QDate(2025, 3, 1) << QDate(2025, 3, 5) << ""
            << QStringList{"BUY-1", "BUY-3", "SALE-4"};
        // One bound is enough to drop SALE-5, which has no date; the early from date excludes none
        // of the dated rows.
        QTest::newRow("undated dropped with a date")
            << int(tds::View::Pending) << "ALL" << QDate(2024, 1, 1) << none << ""
            << QStringList{"BUY-1", "SALE-2"};
        QTest::newRow("search settled_by_name")
            << int(tds::View::All) << "ALL" << none << none << "  abc " << QStringList{"BUY-3"};
        QTest::newRow("search product") << int(tds::View::Pending) << "ALL" << none << none
                                        << "zenith" << QStringList{"SALE-2"};
    }
    void filters()
    {
        QFETCH(int, view);
        QFETCH(QString, type);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, query);
        QFETCH(QStringList, codes);

        // Rows 1, 2 and 5 are pending, 3 is settled and 4 is nil because its total is 0. The
        // unreadable date of row 5 does not throw but leaves it undated. The expected codes and
        // the counts below both depend on this list.
        QList<TdsRow> rows{
            tdsRowsRead(tdsRowsJson("COMPANY", "BUY", 1)),
            tdsRowsRead(tdsRowsJson("CLIENT", "SALE", 2,
                                    {{"deal_date", "2025-03-06"}, {"product", "Zenith Ltd"}})),
            tdsRowsRead(tdsRowsJson("COMPANY", "BUY", 3,
                                    {{"settled", true},
                                     {"settled_by_name", "ABC Accounts"},
                                     {"deal_date", "2025-03-01"}})),
            tdsRowsRead(tdsRowsJson("COMPANY", "SALE", 4, {{"total_tds", 0}})),
            tdsRowsRead(tdsRowsJson("COMPANY", "SALE", 5, {{"deal_date", "not a date"}})),
        };
        TdsSettlementModel model;
        model.setRows(rows);
        TdsSettlementFilter proxy;
        proxy.setSourceModel(&model);
        // Attached before setFilter, so that it watches the proxy while rows are filtered out and
        // reports inconsistent model behaviour as a test failure.
        QAbstractItemModelTester tester(&proxy,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        tds::Filter filter;
        filter.view = tds::View(view);
        filter.type = type;
        filter.from = from;
        filter.to = to;
        filter.query = query;
        proxy.setFilter(filter);
        QStringList shown;
        for (const TdsRow &row : proxy.shownRows())
            shown << row.dealCode;
        QCOMPARE(shown, codes);

        // Counts are over all rows; "All" counts nil rows too.
        const tds::Counts counts = tds::countRows(rows);
        QCOMPARE(counts.pending, 3);
        QCOMPARE(counts.settled, 1);
        QCOMPARE(counts.nil, 1);
        QCOMPARE(counts.all, 5);
    }

    // A pick survives a reload while its row is listed and is forgotten once it is not.
    void settlerChoicesAcrossReloads()
    {
        TdsSettlementModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        const TdsRow a = tdsRowsRead(tdsRowsJson("COMPANY", "BUY", 1));
        const TdsRow b = tdsRowsRead(tdsRowsJson("COMPANY", "SALE", 2));
        model.setRows({a, b});
        model.setSettler(a.key(), "BA");
        model.setSettler(b.key(), "BA");
        // This reload has to drop b's pick. If the pick stayed, b would come back below as BA
        // instead of its suggested settler.
        model.setRows({a});
        QCOMPARE(model.choices().value(a.key()), QStringLiteral("BA"));
        QVERIFY(!model.choices().contains(b.key()));
        model.setRows({a, b});
        // The map holds a value although nobody picked one since the reload: setRows fills in the
        // suggested settler for a row that has no pick.
        QCOMPARE(model.choices().value(b.key()), QStringLiteral("FIRM"));
        // The table names the pick and offers the row's action.
        QCOMPARE(model.index(0, tds::SettledByColumn).data().toString(),
                 QStringLiteral("Associate"));
        QCOMPARE(model.index(0, tds::ActionColumn).data(tds::ActionRole).toString(),
                 QStringLiteral("Settle"));
    }

    void amountCheck_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error");
        const QString enter = QStringLiteral("Enter an amount");
        const QString exceed = QStringLiteral("Cannot exceed pending ₹1000.00");
        QTest::newRow("empty") << "" << enter;
        QTest::newRow("zero") << "0" << enter;
        QTest::newRow("negative") << "-5" << enter;
        QTest::newRow("not a number") << "abc" << enter;
        QTest::newRow("pending") << " 1000 " << QString();
        // One paisa of slack is allowed: 100001 against a pending 100000 passes, 100002 does not.
        QTest::newRow("one paisa over") << "1000.01" << QString();
        QTest::newRow("two paise over") << "1000.02" << exceed;
        QTest::newRow("grouped") << "1,000.00" << QString();
        QTest::newRow("grouped over") << "1,001" << exceed;
    }
    void amountCheck()
    {
        QFETCH(QString, typed);
        QFETCH(QString, error);
        // No error is an empty optional, turned into an empty string here to compare with the
        // table's column.
        QCOMPARE(tds::amountError(typed, 100000).value_or(QString()), error);
    }

    // 18 cells; amounts as two-decimal text without grouping; the status and the settler.
    void exportCells()
    {
        // Headers and cells line up by position, so a column added to one has to be added to the
        // other at the same place.
        QCOMPARE(tds::exportHeaders().size(), 18);
        const TdsRow row = tdsRowsRead(tdsRowsJson("CLIENT", "SALE", 2,
                                                   {{"client_tds", 123456.5},
                                                    {"ref", "CERT-9"},
                                                    {"settled", true},
                                                    {"settled_date", "2025-03-09"},
                                                    {"settled_by_name", "Neha"}}));
        const QVariantList cells = tds::exportCells(row, {});
        QCOMPARE(cells.size(), 18);
        QCOMPARE(cells.at(0).toString(), QStringLiteral("SALE-2"));
        QCOMPARE(cells.at(3).toString(), QStringLiteral("05 Mar 2025"));
        QCOMPARE(cells.at(9).toString(), QStringLiteral("123456.50"));
        QCOMPARE(cells.at(13).toString(), QStringLiteral("Settled"));
        // No pick is passed, so this cell holds the label of the suggested settler, while the next
        // one holds the recorded name.
        QCOMPARE(cells.at(14).toString(), QStringLiteral("Firm"));
        QCOMPARE(cells.at(15).toString(), QStringLiteral("Neha"));
        QCOMPARE(cells.at(17).toString(), QStringLiteral("09 Mar 2025"));
    }
};

NORVANE_TEST(TstPaymentTdsRows)
#include "tst_payment_tds_rows.moc"
