/*
 * Checks the day book's rules without opening a window or asking a server. JSON goes in through
 * readVoucher, readAnswer or plain objects, and the tests compare the periods, day groups, tags,
 * sentences, export cells, query path and chart pixels that come out. Vouchers stay in the order
 * given, while a separate list of indexes tells the grouping and the exports in which order to
 * walk them. Each test builds its own input and shares no state with the others.
 */
#include "support/norvane_test.h"

#include "features/accounting/day_book/day_book_data.h"
#include "features/accounting/day_book/day_book_insights.h"
#include "features/accounting/day_book/day_book_models.h"

#include <QAbstractItemModelTester>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QTest>

using namespace day_book;

// The presets table carries Preset inside a QVariant, which needs the type to be known to Qt's
// meta-type system.
Q_DECLARE_METATYPE(day_book::Preset)

namespace {

// Lets a test state only the JSON keys it cares about; the others reach readVoucher as missing
// keys.
Voucher row(const QJsonObject &o)
{
    return readVoucher(o);
}

// The order that leaves the vouchers as they came: identity(4) gives 0, 1, 2, 3. The entries are
// indexes into the rows, so n has to be the number of rows.
std::vector<int> identity(int n)
{
    std::vector<int> order(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        order[std::size_t(i)] = i;
    return order;
}

} // namespace

class TstDayBookRules : public QObject
{
    Q_OBJECT

private slots:
    void presets_data()
    {
        QTest::addColumn<Preset>("preset");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        // A week starts on Monday and the period ends today, not at the week's end, so on a Monday
        // both dates are the same.
        QTest::newRow("week on a Monday")
            << Preset::ThisWeek << QDate(2025, 4, 14) << QDate(2025, 4, 14) << QDate(2025, 4, 14);
        // Sunday 20 April closes the week begun on Monday the 14th; a week starting on Sunday
        // would give the 20th twice.
        QTest::newRow("week on a Sunday")
            << Preset::ThisWeek << QDate(2025, 4, 20) << QDate(2025, 4, 14) << QDate(2025, 4, 20);
        // The month before January lies in the year before. This period is a whole month and does
        // not end at today.
        QTest::newRow("last month in January")
            << Preset::LastMonth << QDate(2026, 1, 10) << QDate(2025, 12, 1) << QDate(2025, 12, 31);
        // The financial year starts on 1 April, so January to March belong to the one begun in the
        // previous calendar year: 15 February 2025 counts from 1 April 2024.
        QTest::newRow("fy on 15 February")
            << Preset::Fy << QDate(2025, 2, 15) << QDate(2024, 4, 1) << QDate(2025, 2, 15);
        QTest::newRow("fy in April")
            << Preset::Fy << QDate(2025, 4, 2) << QDate(2025, 4, 1) << QDate(2025, 4, 2);
        QTest::newRow("quarter on 15 February")
            << Preset::ThisQuarter << QDate(2025, 2, 15) << QDate(2025, 1, 1) << QDate(2025, 2, 15);
        // Quarters start in January, April, July and October, so December counts from 1 October.
        QTest::newRow("quarter in December") << Preset::ThisQuarter << QDate(2025, 12, 9)
                                             << QDate(2025, 10, 1) << QDate(2025, 12, 9);
        QTest::newRow("month on the first")
            << Preset::ThisMonth << QDate(2025, 3, 1) << QDate(2025, 3, 1) << QDate(2025, 3, 1);
        QTest::newRow("custom keeps")
            << Preset::Custom << QDate(2025, 3, 1) << QDate(2024, 1, 5) << QDate(2024, 2, 6);
    }
    void presets()
    {
        QFETCH(Preset, preset);
        QFETCH(QDate, today);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        // The last argument is the period already chosen. Only Custom gives it back; the other
        // presets work from today alone.
        const Period p = presetPeriod(preset, today, {QDate(2024, 1, 5), QDate(2024, 2, 6)});
        QCOMPARE(p.from, from);
        QCOMPARE(p.to, to);
    }

    void kindsAndLabels()
    {
        QCOMPARE(kindIndex("sales"), 0);
        QCOMPARE(kindIndex("SALES"), 0);
        QCOMPARE(kindIndex("receipt"), 2);
        // The whole name has to match, in either case: a shortened name is as unknown as a type
        // without a tile, and both give -1.
        QCOMPARE(kindIndex("SALE"), -1);
        QCOMPARE(kindIndex("Journal"), -1);
        QCOMPARE(statusLabel("BOOKED"), QStringLiteral("Approved + reversed"));
        // A status without a label of its own is shown as its code rather than as a blank.
        QCOMPARE(statusLabel("ON_HOLD"), QStringLiteral("ON_HOLD"));
        const QJsonObject insights{
            {"by_type",
             QJsonArray{QJsonObject{{"vch_type", "sales"}, {"count", 3}, {"amount", "1200.5"}},
                        QJsonObject{{"vch_type", "Journal"}, {"count", 9}, {"amount", 1}}}}};
        // The list has an entry for each kind, also for those the answer leaves out, which stay at
        // 0. "Journal" has no kind, so its count of 9 must not land on another one.
        const QList<KindFigure> figures = kindFigures(insights);
        QCOMPARE(figures.at(0).count, 3);
        QCOMPARE(figures.at(0).amount, 1200.5);
        QCOMPARE(figures.at(1).count, 0);
        QCOMPARE(periodLabel({QDate(2025, 4, 1), QDate(2025, 4, 16)}),
                 QStringLiteral("01 Apr 25  to  16 Apr 25"));
        QCOMPARE(pdfTitle({QDate(2025, 4, 1), QDate(2025, 4, 16)}),
                 QStringLiteral("Day_Book_01Apr25to16Apr25"));
    }

    void dirtyAndPartyType()
    {
        Filters f = clearedFilters(QDate(2025, 4, 16));
        QVERIFY(!filtersDirty(f));
        // Choosing Custom makes the filters dirty by itself, even though the dates are still the
        // default ones.
        f.preset = Preset::Custom;
        QVERIFY(filtersDirty(f));
        f = clearedFilters(QDate(2025, 4, 16));
        // The search is compared untrimmed here: a single space counts as a change, though
        // buildRequest trims the text it sends.
        f.search = QStringLiteral(" ");
        QVERIFY(filtersDirty(f));
        f = {};
        f.party = QStringLiteral("CLIENT:7");
        f.partyLabel = QStringLiteral("Asha");
        // The party's type is told from its key, "CLIENT:7". The same type keeps the party, and so
        // does no type; another type drops the key and the label together, so no label is left
        // without its party.
        choosePartyType(f, QStringLiteral("CLIENT"));
        QCOMPARE(f.party, std::optional<QString>(QStringLiteral("CLIENT:7")));
        choosePartyType(f, std::nullopt);
        QVERIFY(f.party);
        choosePartyType(f, QStringLiteral("VENDOR"));
        QVERIFY(!f.party);
        QVERIFY(f.partyLabel.isEmpty());
    }

    // Day groups: oldest key first, the empty key before every date, the reversed voucher
    // listed but counted in no header figure.
    void dayGroupsCountWhatTheTotalsCount()
    {
        const QList<Voucher> rows{
            row({{"date", "2025-04-03"}, {"debit", 100}, {"status", "APPROVED"}}),
            row({{"date", "2025-04-01"}, {"credit", "50.5"}}),
            row({{"date", "2025-04-03"}, {"debit", 900}, {"status", "REVERSED"}}),
            row({{"debit", 7}, {"status", "PENDING"}})};
        // Rows 0 and 2 share 3 April, row 1 is 1 April and row 3 has no date, which makes three
        // groups. The reversed 900 is in row 2, so the last group lists two vouchers but counts 1,
        // with a debit of 100.
        const QList<DayGroup> groups = dayGroups(rows, identity(4));
        QCOMPARE(groups.size(), 3);
        QCOMPARE(groups.at(0).key, QString());
        QCOMPARE(groups.at(1).key, QStringLiteral("2025-04-01"));
        QCOMPARE(groups.at(2).rows, (QList<int>{0, 2}));
        QCOMPARE(groups.at(2).counted, 1);
        QCOMPARE(groups.at(2).debit, 100.0);
        QCOMPARE(dayTitle(QStringLiteral("2025-04-16")), QStringLiteral("Wednesday, 16 Apr 2025"));
        // A key that is no date is used as the title unchanged.
        QCOMPARE(dayTitle(QStringLiteral("N/A")), QStringLiteral("N/A"));

        DayBookTableModel table;
        // The tester checks the model's signals as they come, so it is attached before setRows to
        // cover that change as well.
        QAbstractItemModelTester tableTester(&table);
        table.setRows(rows);
        DayBookRegisterModel reg;
        QAbstractItemModelTester regTester(&reg);
        // The register gets a pointer to the table's rows. The table is declared first and
        // therefore destroyed last, which keeps the pointer valid.
        reg.setRows(&table.rows(), table.order());
        // Three day headers and four vouchers.
        QCOMPARE(reg.rowCount(), 7);
        QCOMPARE(table.data(table.index(0, NumberColumn)).toString(), QStringLiteral("1"));
        QCOMPARE(table.data(table.index(1, CreditColumn)).toString(), QStringLiteral("50.50"));
        // A debit of zero shows as a blank cell, not as 0.00.
        QCOMPARE(table.data(table.index(1, DebitColumn)).toString(), QString());
    }

    void tags()
    {
        const auto texts = [](const QJsonObject &o) {
            QStringList out;
            for (const Tag &t : tagsOf(readVoucher(o)))
                out << t.text;
            return out;
        };
        // APPROVED is the normal state and gets no tag. The quantity comes before the mode, and it
        // is grouped.
        QCOMPARE(texts({{"status", "APPROVED"}, {"inwards_qty", 1200}, {"mode", "NEFT"}}),
                 (QStringList{"In 1,200 Qty", "NEFT"}));
        QCOMPARE(texts({{"status", "REVERSED"}}), QStringList{"REVERSED · not counted"});
        // The status is matched with its case, so "approved" is not taken for APPROVED and shows
        // as a tag.
        QCOMPARE(texts({{"status", "approved"}}), QStringList{"approved"});
        QCOMPARE(texts({{"status", "REJECTED"}, {"outwards_qty", "40"}}),
                 (QStringList{"Out 40 Qty", "REJECTED"}));
    }

    void smartRead_data()
    {
        QTest::addColumn<QJsonObject>("totals");
        QTest::addColumn<QJsonObject>("insights");
        QTest::addColumn<QStringList>("sentences");
        QTest::newRow("one voucher")
            << QJsonObject{{"voucher_count", 1}, {"total_debit", 1000}, {"total_credit", 0}}
            << QJsonObject{{"active_days", 1}}
            << QStringList{"1 voucher across 1 active day — ₹1,000.00 debit against ₹0.00 credit."};
        // With all the data present the sentences come in this fixed order. The cash sentence
        // takes its direction from the sign of net_cash, so -2500 is told as a net outflow of
        // ₹2,500.00 without a minus.
        QTest::newRow("outflow, reversed and busiest")
            << QJsonObject{{"voucher_count", 3},  {"total_debit", 0},       {"total_credit", 0},
                           {"reversed_count", 2}, {"reversed_amount", 300}, {"cash_in", 500},
                           {"cash_out", 3000},    {"net_cash", -2500},      {"outwards_qty", 40}}
            << QJsonObject{{"active_days", 2},
                           {"busiest_day", QJsonObject{{"date", "2025-04-03"}, {"count", 1}}},
                           {"biggest_voucher", QJsonObject{{"vch_no", "PV-9"},
                                                           {"amount", 3000},
                                                           {"vch_type", "Payment"},
                                                           {"party_name", "Kiran"}}},
                           {"top_parties",
                            QJsonArray{QJsonObject{
                                {"party_name", "Kiran"}, {"amount", 3000}, {"count", 2}}}}}
            << QStringList{
                   "3 vouchers across 2 active days — ₹0.00 debit against ₹0.00 credit.",
                   "2 reversed vouchers worth ₹300.00 are listed but left out of every figure "
                   "here — they were contra-posted back.",
                   "Payments took out ₹3,000.00 against ₹500.00 received — a net outflow of "
                   "₹2,500.00.",
                   "Busiest day was 03 Apr 25 with 1 voucher.",
                   "Largest single voucher: PV-9 — ₹3,000.00 (Payment, Kiran).",
                   "Most active party: Kiran — ₹3,000.00 over 2 vouchers.",
                   "Shares moved: 0 in, 40 out."};
        // Nothing came in or went out, so a net_cash of 5 makes no sentence. A busiest day without
        // a date and a biggest voucher without a number are left out too, rather than told with
        // gaps.
        QTest::newRow("no cash movement, net ignored")
            << QJsonObject{{"voucher_count", 0},
                           {"net_cash", 5},
                           {"reversed_count", 1},
                           {"reversed_amount", "10"}}
            << QJsonObject{{"busiest_day", QJsonObject{{"count", 3}}},
                           {"biggest_voucher", QJsonObject{{"amount", 3}}}}
            << QStringList{"0 vouchers across 0 active days — ₹0.00 debit against ₹0.00 credit.",
                           "1 reversed voucher worth ₹10.00 is listed but left out of every "
                           "figure here — it was contra-posted back."};
    }
    void smartRead()
    {
        QFETCH(QJsonObject, totals);
        QFETCH(QJsonObject, insights);
        QFETCH(QStringList, sentences);
        // Qualified because the slot has the same name and would hide the function under test.
        QCOMPARE(day_book::smartRead(totals, insights), sentences);
    }

    // Export rows and the workbook's cells of the edge records.
    void exportCells()
    {
        const QList<Voucher> rows{
            row({{"date", "N/A"}, {"debit", 0}, {"credit", 2500.5}, {"inwards_qty", "0"}})};
        const QList<QVariantList> out = exportRows(rows, identity(1));
        QCOMPARE(out.first().size(), 19);
        QVERIFY(!out.first().at(0).isValid());
        QCOMPARE(out.first().at(1).toString(), QStringLiteral("N/A"));
        // Column 9 is the debit and 10 the credit, counted from 0. A zero debit is exported as
        // blank, while the credit stays a number.
        QCOMPARE(out.first().at(9).toString(), QString());
        QCOMPARE(out.first().at(10).toDouble(), 2500.5);
        QCOMPARE(out.first().at(11).toString(), QString());

        Filters f;
        f.kinds = {QStringLiteral("RECEIPT"), QStringLiteral("SALES")};
        f.status = QStringLiteral("ON_HOLD");
        Answer answer;
        answer.insights = QJsonObject{
            {"by_day",
             QJsonArray{QJsonObject{
                 {"date", "2025-04-03"}, {"debit", 1000}, {"credit", 250}, {"count", 2}}}}};
        const QList<XlSheet> sheets = workbook(rows, identity(1), answer, f);
        QCOMPARE(sheets.size(), 2);
        const XlSheet &book = sheets.first();
        // In the workbook the first cell is the number 0 rather than empty, "N/A" yields no date,
        // and the blank debit holds no number.
        QCOMPARE(book.rows.first().at(0).number, std::optional<double>(0));
        QVERIFY(!book.rows.first().at(1).date.isValid());
        QVERIFY(!book.rows.first().at(9).number);
        QCOMPARE(book.rows.first().at(10).number, std::optional<double>(2500.5));
        const XlSheet &summary = sheets.at(1);
        QCOMPARE(summary.rows.at(1).at(1).text, QStringLiteral("ON_HOLD"));
        // The summary names the types in the tiles' order, not in the order chosen: Receipt was
        // picked first but Sales leads.
        QCOMPARE(summary.rows.at(2).at(1).text, QStringLiteral("Sales, Receipt"));
        QCOMPARE(summary.rows.last().at(0).text, QStringLiteral("  03-04-25 (2)"));
        // A day's line adds both sides, 1000 debit and 250 credit, with the voucher count in
        // brackets after the date.
        QCOMPARE(summary.rows.last().at(1).number, std::optional<double>(1250));
    }

    void answerShape()
    {
        // Three malformed answers: no JSON, rows that are not an array, totals that are not an
        // object. Each is refused as a whole, so it cannot pass for a day book without vouchers.
        QVERIFY(!readAnswer("<html>").ok);
        QVERIFY(!readAnswer(R"({"rows": {}})").ok);
        QVERIFY(!readAnswer(R"({"totals": []})").ok);
        // A row that is no object does not spoil the answer: the 1 is skipped and counted, and the
        // Sales voucher is kept. Missing totals are accepted.
        const ReadAnswer read = readAnswer(R"({"rows": [1, {"vch_type": "Sales"}]})");
        QVERIFY(read.ok);
        QCOMPARE(read.answer.rows.size(), 1);
        QCOMPARE(read.answer.skipped, 1);
        QCOMPARE(read.answer.rows.first().kind, 0);
    }

    void buildsTheQuery()
    {
        Filters f = clearedFilters(QDate(2025, 4, 16));
        f.search = QStringLiteral("  a+b ");
        f.minAmount = QStringLiteral("₹ 1,200.50");
        const Request r = buildRequest(f);
        QVERIFY(r.ok);
        QCOMPARE(r.query.search, QStringLiteral("a+b"));
        QCOMPARE(r.query.minAmount, QStringLiteral("1200.5"));
        QCOMPARE(r.query.dateFrom, QStringLiteral("2025-04-01"));
        // Only the filters that are set are sent. The plus has to go out as %2B, since a bare + in
        // a query is commonly read as a space; the amount has lost its sign, comma and closing
        // zero.
        QCOMPARE(
            CRMService::dayBookPath(r.query),
            QStringLiteral("/crm/reports/day-book/?search=a%2Bb&status=BOOKED&min_amount=1200.5"
                           "&date_from=2025-04-01&date_to=2025-04-16"));
    }

    // 30 days are labelled every third day; with bars all zero only the grid is drawn.
    void dayChart()
    {
        // The three results match the number of days over 12, rounded up: 30 / 12 is 2.5 and gives
        // 3, 100 / 12 is 8.33 and gives 9.
        QCOMPARE(labelStep(30), 3);
        QCOMPARE(labelStep(12), 1);
        QCOMPARE(labelStep(100), 9);
        QImage image(400, 150, QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            // The inner block ends the painter before the pixels are read back.
            QPainter p(&image);
            paintDayBars(&p, image.size(),
                         {QJsonObject{{"date", "2025-04-01"}, {"debit", 0}, {"credit", 0}}}, 1);
        }
        // No blue or green pixel above the baseline.
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 400; ++x)
                QVERIFY(qBlue(image.pixel(x, y)) <= qRed(image.pixel(x, y)) + 40);
        image.fill(Qt::white);
        {
            QPainter p(&image);
            paintDayBars(&p, image.size(),
                         {QJsonObject{{"date", "2025-04-01"}, {"debit", 10}, {"credit", 0}}}, 1);
        }
        // The point lies just left of the centre, 200, and close to the top: the largest figure's
        // bar must reach that high, in the debit's blue.
        QCOMPARE(image.pixelColor(195, 20), QColor(0x25, 0x63, 0xEB));
    }
};

NORVANE_TEST(TstDayBookRules)
#include "tst_day_book_rules.moc"
