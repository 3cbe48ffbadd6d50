/*
 * Builds workbooks through ProExcelExport, reads the finished bytes back with an xlsx reader and
 * compares the names, cells, formats and tables found there, so the checks rest on the saved file
 * and not on the exporter's own model. The usual path is sheetOf to build to read; a few tests
 * call the stream class, the workbook model or the split helpers directly. The export tests await
 * the coroutines and then inspect the fake file saver, shared state that init sets up, and in one
 * case a fake backend. Cell addresses in the checks count from 1, while the writer classes count
 * rows and columns from 0.
 */
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_file_saver.h"
#include "support/fake_platform.h"
#include "support/jwt_fixture.h"
#include "support/norvane_test.h"
#include "support/test_failure.h"
#include "support/widget_helpers.h"
#include "support/xlsx_reader.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/export/pro_excel_export.h"
#include "core/export/xl_workbook.h"
#include "core/session/token_storage.h"

#include <QRegularExpression>
#include <QWidget>
#include <QSignalSpy>
#include <QTest>

using namespace norvane::test;

namespace {

// Turns an unreadable workbook into a test failure that carries the reader's own error text. The
// optional is dereferenced straight after the check, so this relies on failTest not returning.
XlsxWorkbook read(const QByteArray &bytes)
{
    QString error;
    const std::optional<XlsxWorkbook> book = readXlsx(bytes, &error);
    if (!book)
        failTest(QStringLiteral("unreadable workbook: ") + error);
    return *book;
}

// The whole round trip in one call: sheets to file bytes to parsed workbook. The file base matters
// to tests that look at table names, because those names are derived from it; other tests can
// leave the default.
XlsxWorkbook build(const QList<XlSheet> &sheets, const QString &fileBase = QStringLiteral("base"))
{
    return read(ProExcelExport::buildSheetsBytes(sheets, fileBase));
}

// Totals and wraps pick columns by header text, not by index, so they must match the headers given
// here. The row source is left unset, which means the sheet is written from its rows list.
XlSheet sheetOf(const QString &title, const QStringList &headers, const QList<QList<XlCell>> &rows,
                const QSet<QString> &totals = {}, const QSet<QString> &wraps = {})
{
    XlSheet s;
    s.title = title;
    s.headers = headers;
    s.rows = rows;
    s.totalColumns = totals;
    s.wrapColumns = wraps;
    return s;
}

XlCell text(const QString &s)
{
    return XlCell::fromText(s);
}

// Day number as a date cell stores it, with 1899-12-30 as day 0: 2024-03-05 gives 45356. It counts
// whole days; a time of day is a fraction of 1 and is checked separately.
double serial(const QDate &d)
{
    return double(QDate(1899, 12, 30).daysTo(d));
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name without that ending. A failed QVERIFY or QCOMPARE leaves the slot, so
// later lines can build on what earlier ones have established.
class TstProExcelExport : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function and every data row. Tests below read saves.first() or expect
    // exactly one save, so they depend on no earlier save being left in the fakes.
    void init() { installFakePlatform(); }

    // Each row pairs the titles handed in with the sheet names expected in the file. Excel allows
    // at most 31 characters, forbids some characters and compares names without regard to case, so
    // titles are cleaned first and then numbered where they clash.
    void sheetNames_data()
    {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("names");
        const QString longTitle(40, QLatin1Char('x'));
        QTest::newRow("no sheets") << QStringList() << QStringList{"Report"};
        // The clash is found without regard to case, yet each title keeps its own spelling. The
        // number counts up over the whole list, so the third one gets (3) and not a second (2).
        QTest::newRow("case-insensitive duplicates")
            << QStringList{"Data", "DATA", "data"} << QStringList{"Data", "DATA (2)", "data (3)"};
        // Each forbidden character becomes a blank and the ends are trimmed: "A/B:C?" turns into
        // "A B C " and then "A B C". When nothing is left, as with "///", the name falls back to
        // "Report".
        QTest::newRow("forbidden characters") << QStringList{"A/B:C?"} << QStringList{"A B C"};
        QTest::newRow("only slashes") << QStringList{"///"} << QStringList{"Report"};
        QTest::newRow("blank and brackets")
            << QStringList{"  ", "[x]*"} << QStringList{"Report", "x"};
        QTest::newRow("apostrophes at the ends") << QStringList{"'Q1'"} << QStringList{"Q1"};
        // The suffix has to fit inside the limit, so the title is cut further before it is added:
        // 27 characters plus the 4 of " (2)" make 31. Appending to the 31-character name would
        // give 35, which Excel rejects.
        QTest::newRow("long twice")
            << QStringList{longTitle, longTitle}
            << QStringList{QString(31, QLatin1Char('x')), QString(27, QLatin1Char('x')) + " (2)"};
        QTest::newRow("summary") << QStringList{"Summary", "summary"}
                                 << QStringList{"Summary", "summary (2)"};
    }

    void sheetNames()
    {
        QFETCH(QStringList, titles);
        QFETCH(QStringList, names);
        QList<XlSheet> sheets;
        for (const QString &t : titles)
            sheets << sheetOf(t, {"A"}, {});
        const XlsxWorkbook book = build(sheets);
        QCOMPARE(book.sheetNames(), names);
    }

    // A workbook file must hold at least one sheet, so an empty list still yields one. It has no
    // cells and no table.
    void emptySheetListGivesOneEmptyReport()
    {
        const XlsxWorkbook book = build({});
        QCOMPARE(book.sheets.size(), 1);
        QVERIFY(book.sheets.first().cells.isEmpty());
        QVERIFY(book.sheets.first().tables.isEmpty());
    }

    // Without headers there are no columns to write, so the row's two cells are left out as well.
    // The sheet itself stays, under its own title.
    void sheetWithoutHeadersStaysEmpty()
    {
        const XlsxWorkbook book = build({sheetOf("Loose", {}, {{text("a"), text("b")}})});
        QCOMPARE(book.sheetNames(), QStringList{"Loose"});
        QVERIFY(book.sheets.first().cells.isEmpty());
        QVERIFY(book.sheets.first().tables.isEmpty());
    }

    // Values that a spreadsheet could take for a formula, or that XML could take for markup. The
    // last row also shows that text which already looks escaped comes back unchanged instead of
    // being unescaped once too often.
    void textIsAlwaysWrittenAsText_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("formula") << "=1+1";
        QTest::newRow("hyperlink formula") << "=HYPERLINK(\"http://x\",\"y\")";
        QTest::newRow("plus") << "+91 98765";
        QTest::newRow("at") << "@SUM(A1)";
        QTest::newRow("markup") << "<b>&amp;</b>";
    }

    void textIsAlwaysWrittenAsText()
    {
        QFETCH(QString, value);
        const XlsxWorkbook book = build({sheetOf("S", {"Note"}, {{text(value)}})});
        const XlsxCell cell = book.sheets.first().cell("A2");
        // Checking the text alone would not be enough: a cell can show the same text and still
        // carry a formula. The string type and the empty formula together prove that nothing will
        // be evaluated on opening.
        QVERIFY(cell.isString());
        QCOMPARE(cell.text, value);
        QVERIFY(cell.formula.isEmpty());
    }

    void controlCharactersAreDroppedAndLongTextCut()
    {
        const QString huge(40000, QLatin1Char('y'));
        // The literal is split after \x01 because a hex escape takes every hex digit that follows,
        // and "b" is one; unsplit it would read as \x01b. The control character is not allowed in
        // the file's XML and is dropped, while the tab is allowed and stays. 32767 is Excel's
        // limit for the characters in one cell.
        const XlsxWorkbook book = build({sheetOf("S", {"A", "B"},
                                                 {{text(QStringLiteral("a\x01"
                                                                       "b\tc")),
                                                   text(huge)}})});
        QCOMPARE(book.sheets.first().cell("A2").text, QStringLiteral("ab\tc"));
        QCOMPARE(book.sheets.first().cell("B2").text.size(), 32767);
    }

    void typedCells()
    {
        const QDate day(2024, 3, 5);
        // One cell of each kind. The date sits at midnight with a format that has no time part,
        // and "Day" is not a stamp header, so the column is not split and the later columns keep
        // their letters D and E. An empty text and a default cell must both end up blank.
        const QList<XlCell> row = {XlCell::fromNumber(12.5, "0.00"), XlCell::fromNumber(7),
                                   XlCell::fromDate(QDateTime(day, QTime(0, 0)), "dd-mm-yyyy"),
                                   text(QString()), XlCell()};
        const XlsxWorkbook book =
            build({sheetOf("S", {"Amount", "Count", "Day", "Empty", "None"}, {row})});
        const XlsxSheet &s = book.sheets.first();
        QVERIFY(s.cell("A2").isNumber());
        QCOMPARE(s.cell("A2").number, 12.5);
        QCOMPARE(s.cell("A2").numberFormat, QStringLiteral("0.00"));
        QCOMPARE(s.cell("B2").number, 7.0);
        // A number given without a format gets Excel's default one.
        QCOMPARE(s.cell("B2").numberFormat, QStringLiteral("General"));
        QCOMPARE(s.cell("C2").number, serial(day));
        QCOMPARE(s.cell("C2").numberFormat, QStringLiteral("dd-mm-yyyy"));
        // Blank cells are still bordered table cells.
        QCOMPARE(s.cell("D2").type, XlsxCell::Type::Empty);
        QVERIFY(s.cell("D2").border);
        QCOMPARE(s.cell("E2").type, XlsxCell::Type::Empty);
        QVERIFY(s.cell("E2").border);
    }

    void tableTotalsBordersAndFrozenHeader()
    {
        QList<QList<XlCell>> rows;
        // Five data rows fill sheet rows 2 to 6 under the header, which puts the Total row at 7.
        // The amounts are multiples of 100.25, exact in binary, so the sum can be compared without
        // a tolerance.
        for (int i = 1; i <= 5; ++i)
            rows << QList<XlCell>{text(QStringLiteral("Item %1").arg(i)), XlCell::fromNumber(i),
                                  XlCell::fromNumber(i * 100.25, "0.00")};
        rows[2].removeLast(); // a short row leaves its last cell blank
        const XlsxWorkbook book =
            build({sheetOf("Buy", {"Name", "Qty", "Amount"}, rows, {"Name", "Amount", "Missing"})},
                  "buy_report");
        const XlsxSheet &s = book.sheets.first();

        QCOMPARE(s.tables.size(), 1);
        const XlsxTable &table = s.tables.first();
        // The table ends at the last data row. The Total row lies below it as ordinary cells, so
        // sorting or filtering the table does not move it.
        QCOMPARE(table.ref, QStringLiteral("A1:C6"));
        QCOMPARE(table.name, QStringLiteral("buy_report_1"));
        QCOMPARE(table.columns, (QStringList{"Name", "Qty", "Amount"}));
        QCOMPARE(table.styleName, QStringLiteral("TableStyleMedium2"));
        QVERIFY(table.showRowStripes);
        QVERIFY(!table.showFirstColumn);
        QVERIFY(!table.showLastColumn);

        const XlsxCell header = s.cell("B1");
        QCOMPARE(header.text, QStringLiteral("Qty"));
        QVERIFY(header.bold);
        QVERIFY(header.wrap);
        QCOMPARE(header.horizontal, QStringLiteral("center"));
        QCOMPARE(header.vertical, QStringLiteral("center"));

        // The first column holds the label even though "Name" is a total column; a column
        // that is not listed stays empty.
        QCOMPARE(s.cell("A7").text, QStringLiteral("Total"));
        QVERIFY(s.cell("A7").bold);
        QCOMPARE(s.cell("B7").type, XlsxCell::Type::Empty);
        QVERIFY(s.cell("B7").bold);
        const XlsxCell total = s.cell("C7");
        // 109 makes SUBTOTAL add up the rows that are visible, so the total follows a filter set
        // on the table. The range covers the data rows and leaves out the formula's own cell.
        QCOMPARE(total.formula, QStringLiteral("SUBTOTAL(109,C2:C6)"));
        QCOMPARE(total.numberFormat, QStringLiteral("0.00"));
        QVERIFY(total.bold);
        // The value stored beside the formula, which a reader that does not calculate will show.
        // Item 3 lost its amount, so it is 100.25 * 12 = 1203.
        QCOMPARE(total.number, 100.25 * (1 + 2 + 4 + 5));
        QCOMPARE(s.cell("C4").type, XlsxCell::Type::Empty);

        // Walks the full block from header to Total row, so a blank such as C4 or B7 without a
        // border is caught too. Row 8 must not exist at all.
        for (int r = 1; r <= 7; ++r)
            for (int c = 1; c <= 3; ++c)
                QVERIFY2(s.cell(r, c).border, qPrintable(QStringLiteral("r%1c%2").arg(r).arg(c)));
        QVERIFY(!s.hasCell(8, 1));
        QCOMPARE(s.frozenRows, 1);
        QCOMPARE(s.frozenColumns, 0);
    }

    // 28 columns are enough to pass Z, so the last one, H28, sits in AB. Five rows put its total
    // in row 7 over AB2:AB6.
    void totalFormulaUsesExcelColumnLetters()
    {
        QStringList headers;
        for (int c = 1; c <= 28; ++c)
            headers << QStringLiteral("H%1").arg(c);
        QList<QList<XlCell>> rows;
        for (int r = 0; r < 5; ++r) {
            QList<XlCell> row;
            for (int c = 1; c <= 28; ++c)
                row << XlCell::fromNumber(c);
            rows << row;
        }
        const XlsxWorkbook book = build({sheetOf("Wide", headers, rows, {"H28"})});
        QCOMPARE(book.sheets.first().cell("AB7").formula, QStringLiteral("SUBTOTAL(109,AB2:AB6)"));
        QCOMPARE(ProExcelExport::columnLetters(1), QStringLiteral("A"));
        QCOMPARE(ProExcelExport::columnLetters(26), QStringLiteral("Z"));
        // The letters have no zero digit, so the step after Z is AA, not BA. 702 = 26 * 26 + 26 is
        // the last two-letter column, ZZ, and 703 starts the three-letter ones.
        QCOMPARE(ProExcelExport::columnLetters(27), QStringLiteral("AA"));
        QCOMPARE(ProExcelExport::columnLetters(702), QStringLiteral("ZZ"));
        QCOMPARE(ProExcelExport::columnLetters(703), QStringLiteral("AAA"));
    }

    // An Excel table needs at least one data row under its header, so a blank, bordered row 2 is
    // written and the range becomes A1:B2. The total column asked for has nothing to add up and
    // gets no row.
    void headersWithoutRows()
    {
        const XlsxWorkbook book = build({sheetOf("Empty", {"Code", "Amount"}, {}, {"Amount"})});
        const XlsxSheet &s = book.sheets.first();
        QCOMPARE(s.tables.first().ref, QStringLiteral("A1:B2"));
        QVERIFY(!s.hasCell(3, 1)); // no Total row without data rows
        QVERIFY(s.cell("A2").border);
        QCOMPARE(s.frozenRows, 1);
        // The lower bound for a column width; "Code" alone would need less.
        QCOMPARE(s.columnWidth(1), 10.0);
    }

    // A table name may not start with a digit or contain a blank, hence the T_ in front and the
    // underscore. The sheet's position, counted from 1, ends the name and keeps it unique within
    // the workbook: both sheets here share one file base.
    void tableNamesAreSafe()
    {
        const XlsxWorkbook book =
            build({sheetOf("A", {"x"}, {}), sheetOf("B", {"y"}, {})}, "2024 dues");
        QCOMPARE(book.sheets.at(0).tables.first().name, QStringLiteral("T_2024_dues_1"));
        QCOMPARE(book.sheets.at(1).tables.first().name, QStringLiteral("T_2024_dues_2"));
    }

    // Excel compares a table's column names without regard to case and wants none empty or
    // repeated. "amount" therefore becomes "amount (2)", and the empty third header is named after
    // its position, Column3.
    void repeatedAndEmptyHeadersAreMadeUnique()
    {
        // After the split, "When" gives Date and Time next to an existing "Date" column.
        const QDateTime stamp(QDate(2024, 3, 5), QTime(18, 30));
        const QList<XlCell> row = {text("a"), text("b"), text("c"),
                                   XlCell::fromDate(stamp, "dd-mm-yyyy hh:mm AM/PM"), text("d")};
        // The split has to come before the names are made unique. In the other order the Date made
        // from "When" would clash with the existing one, which now becomes "Date (2)".
        const XlsxWorkbook book =
            build({sheetOf("S", {"Amount", "amount", "", "When", "Date"}, {row}, {"amount"})});
        const XlsxSheet &s = book.sheets.first();
        const QStringList expected = {"Amount", "amount (2)", "Column3",
                                      "Date",   "Time",       "Date (2)"};
        QCOMPARE(s.tables.first().columns, expected);
        QCOMPARE(s.rowTexts(1), expected); // the header cells equal the table's column names
    }

    void everySheetKeepsItsRowsAndTable()
    {
        // Each sheet is streamed to the file on its own; all of them come back whole.
        const XlsxWorkbook book =
            build({sheetOf("Day Book", {"Particulars", "Debit"},
                           {{text("Opening"), XlCell::fromNumber(10, "0.00")},
                            {text("Sale"), XlCell::fromNumber(5.5, "0.00")}},
                           {"Debit"}),
                   sheetOf("Summary", {"Particulars", "Amount"},
                           {{text("Total debit"), XlCell::fromNumber(15.5)}})},
                  "day_book");
        // The first sheet asks for a total and gets it in row 4: 10 + 5.5 = 15.5. The second asks
        // for none, so its last row is 2, the single data row.
        const XlsxSheet &first = book.sheets.at(0);
        QCOMPARE(first.rowTexts(2), (QStringList{"Opening", "10"}));
        QCOMPARE(first.rowTexts(3), (QStringList{"Sale", "5.5"}));
        QCOMPARE(first.cell("B4").formula, QStringLiteral("SUBTOTAL(109,B2:B3)"));
        QCOMPARE(first.cell("B4").number, 15.5);
        QCOMPARE(first.tables.first().ref, QStringLiteral("A1:B3"));
        const XlsxSheet &second = book.sheets.at(1);
        QCOMPARE(second.rowTexts(1), (QStringList{"Particulars", "Amount"}));
        QCOMPARE(second.rowTexts(2), (QStringList{"Total debit", "15.5"}));
        QCOMPARE(second.lastRow(), 2);
        QCOMPARE(second.tables.first().name, QStringLiteral("day_book_2"));
        QCOMPARE(second.frozenRows, 1);
    }

    void rowsFromASourceGiveTheSameWorkbook()
    {
        // Rows made on demand (read twice: to find the split columns, then to write) give
        // what the same rows held in the sheet give, Total row and split columns included.
        const QDateTime stamp(QDate(2024, 3, 5), QTime(18, 30));
        const QList<QList<XlCell>> rows = {
            {text("a"), XlCell::fromDate(stamp, "dd-mm-yyyy hh:mm AM/PM"),
             XlCell::fromNumber(2.5, "0.00")},
            {text("b")},
            {text(QString(60, QLatin1Char('w'))), XlCell(), XlCell::fromNumber(4, "0.00")},
        };
        // The two sheets differ only in where the rows come from. The row list of the copy is
        // cleared, so whatever lands in its workbook must have come through the callback. The
        // lambda holds its own copy of the rows, and each call with the same index must give the
        // same row.
        XlSheet held = sheetOf("S", {"Name", "Paid", "Amount"}, rows, {"Amount"});
        XlSheet made = held;
        made.rows.clear();
        made.source.count = rows.size();
        made.source.row = [rows](qsizetype r) { return rows.at(r); };

        const XlsxSheet a = build({held}).sheets.first();
        const XlsxSheet b = build({made}).sheets.first();
        // One header, three data rows and the Total row. "Paid" has become two columns, which
        // moves Amount from C to D.
        QCOMPARE(b.lastRow(), 5);
        // The key lists are compared before the loop because the loop walks the first sheet's
        // cells only; an extra cell in the second would otherwise go unnoticed.
        QCOMPARE(b.cells.keys(), a.cells.keys());
        for (auto it = a.cells.cbegin(); it != a.cells.cend(); ++it) {
            const XlsxCell &want = it.value();
            const XlsxCell got = b.cells.value(it.key());
            const QString at = QStringLiteral("r%1c%2").arg(it.key().first).arg(it.key().second);
            QVERIFY2(got.type == want.type && got.display() == want.display() &&
                         got.formula == want.formula && got.numberFormat == want.numberFormat &&
                         got.bold == want.bold && got.border == want.border,
                     qPrintable(at));
        }
        // Widths depend on the cell contents, here a text of 60 characters, so equal widths show
        // that rows from a source are measured as well.
        QCOMPARE(b.columnWidths, a.columnWidths);
        QCOMPARE(b.tables.first().ref, a.tables.first().ref);
        QCOMPARE(b.cell("D5").formula, QStringLiteral("SUBTOTAL(109,D2:D4)"));
    }

    void streamRefusesARowAboveTheLastOneWritten()
    {
        // Finished rows are already in the file: a late cell above them must fail the export
        // rather than go missing from it.
        XlStreamWorkbook model;
        XlStreamWorkbook::Sheet &ws = model.addSheet(QStringLiteral("S"));
        // Rows and columns count from 0 here, so this is A1. Writing to row 1 next closes row 0
        // for good; within the current row the columns may come in any order.
        ws.setText(0, 0, QStringLiteral("top"));
        ws.setNumber(1, 1, 2);
        ws.setNumber(1, 0, 1); // an earlier column of the current row is fine
        // Has to be set before the call that logs the warning. Qt Test also fails the test if the
        // announced message does not appear.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("index out of range")));
        QVERIFY_THROWS_EXCEPTION(AppError, ws.setText(0, 1, QStringLiteral("late")));
        // The refused write leaves the workbook usable: it can still be finished, B1 stays empty
        // and row 2 holds both numbers in column order although B2 was written first.
        const XlsxSheet s = read(model.toBytes()).sheets.first();
        QCOMPARE(s.rowTexts(1), (QStringList{"top", ""}));
        QCOMPARE(s.rowTexts(2), (QStringList{"1", "2"}));
    }

    void dateTimeColumnsAreSplit()
    {
        const QDate day(2024, 3, 5);
        // Two separate reasons to split. "Approved" has an ordinary name but one cell with a time
        // of day; "Created At" is a stamp by its header, whatever the cells hold. The third row is
        // short and must still leave the new columns blank.
        const QList<QList<XlCell>> rows = {
            {text("r1"), XlCell::fromDate(QDateTime(day, QTime(18, 30)), "dd-mm-yyyy hh:mm AM/PM"),
             text("2024-03-05 10:00")},
            {text("r2"), XlCell::fromDate(QDateTime(day, QTime(0, 0)), "dd-mm-yyyy"),
             text("later")},
            {text("r3")},
        };
        const XlsxWorkbook book =
            build({sheetOf("S", {"Name", "Approved", "Created At"}, rows, {"Approved"})});
        const XlsxSheet &s = book.sheets.first();
        QCOMPARE(s.rowTexts(1), (QStringList{"Name", "Approved Date", "Approved Time",
                                             "Created Date", "Created Time"}));
        QCOMPARE(s.cell("B2").number, serial(day));
        QCOMPARE(s.cell("B2").numberFormat, QStringLiteral("dd-mm-yyyy"));
        // A time is stored as a part of the day: 18:30 is 18.5 / 24 = 0.77083. That has no exact
        // binary form, so it is compared with a tolerance.
        QVERIFY(qAbs(s.cell("C2").number - 0.7708333333) < 1e-9);
        QCOMPARE(s.cell("C2").numberFormat, QStringLiteral("hh:mm AM/PM"));
        QCOMPARE(s.cell("B3").number, serial(day));
        // The second row's value has a date-only format, so its time cell stays blank instead of
        // showing midnight.
        QCOMPARE(s.cell("C3").type, XlsxCell::Type::Empty);
        // A stamp header splits even when its cells are text: the text stays in the date column.
        QCOMPARE(s.cell("D2").text, QStringLiteral("2024-03-05 10:00"));
        QCOMPARE(s.cell("E2").type, XlsxCell::Type::Empty);
        // The total set names the old header, so the split columns get no subtotal.
        QCOMPARE(s.cell("A5").text, QStringLiteral("Total"));
        QVERIFY(s.cell("B5").formula.isEmpty());
        QVERIFY(s.cell("C5").formula.isEmpty());
    }

    // An ending such as "At", "on" or "Date & Time" is taken off, and " Date" and " Time" are
    // added to what remains: "Paid on" gives "Paid Date". A header that says nothing more than
    // that it is a stamp, or that is empty, leaves no stem and gives the bare words. Case and
    // outer blanks do not matter.
    void dateTimeHeaders_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::newRow("created at") << "Created At"
                                    << "Created Date"
                                    << "Created Time";
        QTest::newRow("date & time") << "Approved Date & Time"
                                     << "Approved Date"
                                     << "Approved Time";
        QTest::newRow("no suffix") << "Clock In"
                                   << "Clock In Date"
                                   << "Clock In Time";
        QTest::newRow("timestamp") << "Timestamp"
                                   << "Date"
                                   << "Time";
        QTest::newRow("when") << "when"
                              << "Date"
                              << "Time";
        QTest::newRow("date/time") << " Date/Time "
                                   << "Date"
                                   << "Time";
        QTest::newRow("empty") << ""
                               << "Date"
                               << "Time";
        QTest::newRow("on") << "Paid on"
                            << "Paid Date"
                            << "Paid Time";
    }

    void dateTimeHeaders()
    {
        QFETCH(QString, header);
        QFETCH(QString, date);
        QFETCH(QString, time);
        const auto [d, t] = ProExcelExport::dateTimeHeaders(header);
        QCOMPARE(d, date);
        QCOMPARE(t, time);
    }

    void columnWidthsAreMeasuredAndBounded()
    {
        // Each column aims at one width rule: the upper bound of 46 for 200 characters, the lower
        // bound of 10 for "AB", the fixed width of a wrap column, the formatted number, and plain
        // text between the bounds.
        QList<QList<XlCell>> rows;
        for (int i = 0; i < 3; ++i)
            rows << QList<XlCell>{text(QString(200, QLatin1Char('w'))), text("AB"), text("short"),
                                  XlCell::fromNumber(1234567.891, "0.00"),
                                  text("Particulars of the entry")};
        const XlsxWorkbook book = build({sheetOf(
            "S", {"Long", "Code", "Notes", "Amount", "Particulars"}, rows, {}, {"Notes"})});
        const XlsxSheet &s = book.sheets.first();
        QCOMPARE(s.columnWidth(1), 46.0);
        QCOMPARE(s.columnWidth(2), 10.0);
        // A wrap column gets the full 46 even though "short" needs far less. Its cells are aligned
        // to the top so that they line up with the first line of a taller row.
        QCOMPARE(s.columnWidth(3), 46.0); // a wrap column
        QVERIFY(s.cell("C2").wrap);
        QCOMPARE(s.cell("C2").vertical, QStringLiteral("top"));
        QVERIFY(!s.cell("A2").wrap);
        // Measured widths are checked as ranges, so a small change in the padding does not break
        // the test. "Particulars of the entry" has 24 characters and must at least fit.
        const double amount = s.columnWidth(4);
        QVERIFY2(amount > 10 && amount < 20, qPrintable(QString::number(amount)));
        const double particulars = s.columnWidth(5);
        QVERIFY2(particulars >= 24 && particulars < 46, qPrintable(QString::number(particulars)));
    }

    // buildWorkbook returns a model that can still be edited before it is turned into bytes,
    // unlike the streaming class. Whatever refers to rows has to move with an insert, not just the
    // cells.
    void workbookModelInsertsRowsAndDropsSheets()
    {
        std::unique_ptr<XlWorkbook> model = ProExcelExport::buildWorkbook(
            {sheetOf("Draft", {"x"}, {}),
             sheetOf("Data", {"Code", "Amount"}, {{text("A1"), XlCell::fromNumber(5)}})},
            "m");
        model->removeSheet(0);
        // Taken after the removal, because that moves "Data" from index 1 to index 0.
        XlWorksheet &ws = model->sheet(0);
        ws.insertRows(0, 2);
        ws.setText(0, 0, QStringLiteral("Heading above the table"));
        const XlsxWorkbook book = read(model->toBytes());
        QCOMPARE(book.sheetNames(), QStringList{"Data"});
        const XlsxSheet &s = book.sheets.first();
        QCOMPARE(s.cell("A1").text, QStringLiteral("Heading above the table"));
        QCOMPARE(s.cell("A3").text, QStringLiteral("Code"));
        QCOMPARE(s.cell("B4").number, 5.0);
        // Two rows inserted at the top move the table from A1:B2 to A3:B4, and the frozen part
        // grows from 1 row to 3 so that the header stays in view.
        QCOMPARE(s.tables.first().ref, QStringLiteral("A3:B4"));
        QCOMPARE(s.frozenRows, 3);
    }

    void workbookWithoutTablesUsesInlineStrings()
    {
        // Without a table the writer streams rows (constant memory): strings are inline.
        XlWorkbook model;
        XlWorksheet &ws = model.addSheet(QStringLiteral("Plain"));
        ws.setText(0, 0, QStringLiteral("=2+2"));
        ws.setNumber(1, 0, 3.5);
        const XlsxWorkbook book = read(model.toBytes());
        QCOMPARE(book.sheets.first().cell("A1").type, XlsxCell::Type::InlineString);
        QCOMPARE(book.sheets.first().cell("A1").text, QStringLiteral("=2+2"));
        QCOMPARE(book.sheets.first().cell("A2").number, 3.5);
    }

    // Follows one export from start to end: the file is saved to the downloads folder, opened, and
    // its path shown to the user. The file name comes from the base, the sheet name from the
    // separate title.
    void exportSavesOpensAndTellsTheUser()
    {
        QWidget screen;
        screen.resize(400, 300);
        screen.show();
        const QList<QList<XlCell>> rows = {{text("a"), XlCell::fromNumber(1)}};
        await(ProExcelExport::exportTable(&screen, "buy_report", {"Code", "Qty"}, rows,
                                          "Buy Report", {"Qty"}));
        FakeFileSaver &saver = fakeFileSaver();
        QCOMPARE(saver.saves.size(), 1);
        const FakeFileSaver::Save &save = saver.saves.first();
        QCOMPARE(save.kind, FakeFileSaver::Save::Kind::Downloads);
        QCOMPARE(save.ifExists, platform::FileSaver::IfExists::KeepBoth);
        // Written straight to a file and handed over as one, never as bytes in memory; the
        // finished file does not stay behind.
        QVERIFY(save.moved);
        QVERIFY(QDir(saver.temporaryFolder()).entryList({"*.xlsx"}, QDir::Files).isEmpty());
        QVERIFY2(QRegularExpression("^buy_report_\\d{13}\\.xlsx$").match(save.fileName).hasMatch(),
                 qPrintable(save.fileName));
        QVERIFY(save.result.ok);
        QCOMPARE(saver.openedFiles, QStringList{save.result.path});
        QVERIFY(waitForText(nullptr, QStringLiteral("Downloaded: ") + save.result.path));
        const XlsxWorkbook book = read(save.bytes);
        QCOMPARE(book.sheetNames(), QStringList{"Buy Report"});
        // With a single data row the range starts and ends at the same cell, and the Total row
        // still follows in row 3.
        QCOMPARE(book.sheets.first().cell("B3").formula, QStringLiteral("SUBTOTAL(109,B2:B2)"));
    }

    // The base may contain path parts, and only the last one, "dues", may reach the file name. The
    // folder is compared as well, because a matching name alone would not show that the file
    // stayed in the downloads folder.
    void fileBaseFromOutsideIsReducedToAPlainName()
    {
        await(ProExcelExport::exportSheets(nullptr, "../../etc/dues", {sheetOf("S", {"A"}, {})}));
        const FakeFileSaver::Save &save = fakeFileSaver().saves.first();
        QVERIFY(save.result.ok);
        QCOMPARE(QFileInfo(save.result.path).dir().path(),
                 QDir(fakeFileSaver().downloadsFolder()).path());
        QVERIFY(QFileInfo(save.result.path).fileName().startsWith("dues_"));
    }

    void closedScreenSavesNothing()
    {
        auto *screen = new QWidget;
        // The coroutine starts at once and runs to its first suspension point, so the screen is
        // still there when the export begins. It is deleted before the task is awaited. A null
        // screen, as in the test above, does save; a screen that has gone away must not.
        QCoro::Task<> task =
            ProExcelExport::exportSheets(screen, "gone", {sheetOf("S", {"A"}, {{text("x")}})});
        delete screen; // closed while the workbook is being built
        // A QCoro task can be moved but not copied, so it is handed over to await.
        await(std::move(task));
        QVERIFY(fakeFileSaver().saves.isEmpty());
        QVERIFY(fakeFileSaver().openedFiles.isEmpty());
        QVERIFY(
            QDir(fakeFileSaver().temporaryFolder()).entryList({"*.xlsx"}, QDir::Files).isEmpty());
    }

    void splitKeepsTheSheetWithoutStampColumns()
    {
        // A date at midnight, shown without a time, under a header that is not a stamp name:
        // nothing calls for a split, so headers and row length stay as they are.
        const XlSheet plain =
            sheetOf("P", {"Code", "Day"},
                    {{text("a"),
                      XlCell::fromDate(QDateTime(QDate(2024, 1, 2), QTime(0, 0)), "dd-mm-yyyy")}},
                    {"Code"}, {"Day"});
        const XlSheet same = ProExcelExport::splitDateTimeColumns(plain);
        QCOMPARE(same.headers, plain.headers);
        QCOMPARE(same.rows.first().size(), 2);

        // Changing the header alone is enough to trigger the split. The value stays at midnight,
        // and the row grows from 2 cells to 3.
        XlSheet stamped = plain;
        stamped.headers[1] = QStringLiteral("Paid At");
        const XlSheet split = ProExcelExport::splitDateTimeColumns(stamped);
        QCOMPARE(split.headers, (QStringList{"Code", "Paid Date", "Paid Time"}));
        QCOMPARE(split.rows.first().size(), 3);
        // Both sets are carried over as given. "Day" stays in the wrap set although no header has
        // that name any more, because the split does not rename entries.
        QCOMPARE(split.totalColumns, plain.totalColumns);
        QCOMPARE(split.wrapColumns, plain.wrapColumns);
        QCOMPARE(split.title, plain.title);
    }

    void reportsTheExportToTheActivityLog()
    {
        // The backend, its address and the token must all be in place before the export starts,
        // since the export posts its event to that address with that token as the Bearer value.
        FakeBackend backend;
        ApiConfig::setBaseUrl(backend.baseUrl());
        const QString event = QStringLiteral("/api/auth/activity/event/");
        backend.on("POST", event, FakeBackend::json(201, QJsonObject{}));
        await(TokenStorage::saveAccessToken(makeJwt(3600)));

        const QDateTime stamp(QDate(2024, 3, 5), QTime(9, 30));
        const XlSheet first =
            sheetOf("Day Book", {"Particulars", "Entered At"},
                    {{text("a"), XlCell::fromDate(stamp, "dd-mm-yyyy hh:mm AM/PM")},
                     {text("b")},
                     {text("c")}});
        const XlSheet second = sheetOf("Summary", {"Particulars", "Amount"},
                                       {{text("x"), XlCell::fromNumber(1)}, {text("y")}});
        await(ProExcelExport::exportSheets(nullptr, "day_book", {first, second}));
        // Waits for the request to arrive instead of assuming that it is there once the export
        // task has finished.
        QVERIFY(backend.waitForRequests("POST", event, 1));
        const RecordedRequest sent = backend.requests("POST", event).first();
        // The count is of the data rows handed in, before any column split.
        QCOMPARE(sent.json().toObject(),
                 (QJsonObject{{"event", "export"}, {"label", "day_book Excel"}, {"count", 5}}));
        QVERIFY(sent.header("Authorization").startsWith("Bearer "));

        // The token lives in shared storage and in a static cache. Both are emptied so that later
        // tests do not start with a signed-in session.
        TokenStorage::cachedAccessToken.reset();
        await(TokenStorage::clear());
    }

    // An error from the file saver must come out of the awaited task as an AppError with its
    // message unchanged. Nothing is opened, and the workbook already written to the temporary
    // folder is removed on this path too.
    void saveFailureReachesTheCaller()
    {
        fakeFileSaver().failure = QStringLiteral("Disk full");
        try {
            await(ProExcelExport::exportSheets(nullptr, "x", {sheetOf("S", {"A"}, {})}));
            // Reached only if the export ends without an error.
            QFAIL("no error");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), QStringLiteral("Disk full"));
        }
        QVERIFY(fakeFileSaver().openedFiles.isEmpty());
        QVERIFY(
            QDir(fakeFileSaver().temporaryFolder()).entryList({"*.xlsx"}, QDir::Files).isEmpty());
    }
};

NORVANE_TEST(TstProExcelExport)
#include "tst_pro_excel_export.moc"
