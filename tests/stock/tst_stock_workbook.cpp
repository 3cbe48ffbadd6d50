/*
 * Runs the stock exports against a small set of awkward batches and reads the saved xlsx files
 * back to compare cells, then opens the allocation and available stock screens to check their
 * loads, look and downloads. Workbook content is tested by writing to a temporary path, without a
 * window; tests of the export flow start a session first, open a window next and await the
 * coroutine. What an export did is then read from the shared fake file saver: its list of saves,
 * its opened files and its Downloads folder. The session and the window are shared by the test
 * methods and taken down after each one.
 */
#include "support/loaded_state_phases.h"
#include "support/machine_zone.h"
#include "support/newest_load.h"
#include "support/norvane_test.h"
#include "support/window_fixture.h"
#include "support/xlsx_reader.h"
#include "tst_stock_support.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/utils/date_utils.h"
#include "core/widgets/loaded_state.h"
#include "features/stock/screens/allocation_list_screen.h"
#include "features/stock/screens/available_stock_report_screen.h"
#include "features/stock/services/stock_export_helper.h"
#include "features/shell/models/crm_desk_routes.h"
#include "features/stock/stock_routes.h"
#include "support/fake_file_saver.h"

#include "core/theme/palette.h"

#include <QDir>
#include <QTimeZone>
#include <QScopeGuard>
#include <QFont>
#include <QHeaderView>
#include <QImage>
#include <QTableView>
#include <cstdlib>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace stock_test;
using norvane::test::XlsxSheet;
using norvane::test::XlsxWorkbook;

namespace {

const double kApril1 = 45383; // 2024-04-01 as an Excel serial

// Batch 1: sold from its users (3 + 4), landing as text; batch 2: closing 19, landing 0;
// batch 3: sold beyond its opening stock.
QList<QJsonObject> workbookBatches()
{
    // The values are awkward on purpose. The batch date is 20:00 UTC on 31 March, which is 01:30
    // on 1 April in India, so a date taken in UTC would be a day early. The first name has spaces
    // to trim, the second is blank, "soon" is no date, rates come both as text and as numbers, and
    // entity_available is negative. Changing a number here shifts the totals expected further
    // down.
    return {
        QJsonObject{{"product", "ORBIT"}, {"product_long_name", "Orbit Capital"},
                    {"isin", "INE1"}, {"batch_number", "B-1"}, {"deal_code", "D-1"},
                    {"buy_code", "ignored"}, {"entity", "Norvane"},
                    {"batch_date", "2024-03-31T20:00:00Z"}, {"landing_rate", "125.50"},
                    {"cost_to_brevanta", 140}, {"batch_qty", 100}, {"allocated_qty", 60},
                    {"entity_available", -5},
                    {"users",
                     QJsonArray{QJsonObject{{"user_name", " Asha Rao "}, {"assigned_qty", 40},
                                            {"sold_qty", 3}, {"current_stock", 37},
                                            {"allocated_rate", 130},
                                            {"allocated_on", "2024-03-31T20:00:00Z"}},
                                QJsonObject{{"user_name", "  "}, {"assigned_qty", 20},
                                            {"sold_qty", 4}, {"current_stock", 0},
                                            {"rate", "125.50"}, {"allocated_on", "soon"}},
                                QJsonObject{{"user_name", "Ravi"}, {"assigned_qty", 5},
                                            {"sold_qty", 0}, {"current_stock", 5},
                                            {"rate", 126}}}}},
        QJsonObject{{"product", "ZETA"}, {"landing_rate", 0}, {"cost_to_brevanta", 10},
                    {"batch_qty", 19}, {"allocated_qty", 5}, {"sold_qty", 0},
                    {"users", QJsonArray{QJsonObject{{"user_name", "Ravi"}, {"assigned_qty", 5},
                                                     {"sold_qty", 2}, {"current_stock", 3},
                                                     {"rate", 10}}}}},
        QJsonObject{{"product", "GONE"}, {"landing_rate", 10}, {"cost_to_brevanta", 9},
                    {"batch_qty", 10}, {"sold_qty", 15.7}, {"allocated_qty", 0}},
    };
}

// A workbook that can't be parsed gives a logged error and a default XlsxWorkbook rather than an
// exception, so the failure shows up in the caller's comparisons.
XlsxWorkbook readBook(const QByteArray &bytes)
{
    QString error;
    const auto book = norvane::test::readXlsx(bytes, &error);
    if (!book)
        qWarning() << error;
    return book.value_or(XlsxWorkbook{});
}

XlsxWorkbook readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qWarning() << "no workbook at" << path;
    // When the file didn't open, readAll gives no bytes and the parser then reports its own error,
    // so two warnings in the log can come from one missing file.
    return readBook(file.readAll());
}

// The stock workbook as it is written to its file.
XlsxWorkbook writtenBook(const QList<QJsonObject> &batches, const QString &searchText,
                         const QDateTime &now)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stock.xlsx"));
    StockExportHelper::writeStockWorkbookFile(batches, searchText, now, path);
    // The workbook is read fully into memory here, before dir goes out of scope and deletes the
    // folder with the file in it.
    return readFile(path);
}

// The same round trip for batches held as JSON text. The two overloads differ only in the list
// type, so a caller has to name that type even for an empty list.
XlsxWorkbook writtenBook(const QList<StockJsonSpan> &batches, const QString &searchText,
                         const QDateTime &now)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stock.xlsx"));
    StockExportHelper::writeStockWorkbookFromJson(batches, searchText, now, path);
    return readFile(path);
}

} // namespace

class TstStockWorkbook : public QObject
{
    Q_OBJECT

    StockSession m_session;
    // Declared after the session and therefore destroyed before it, the same order in which
    // cleanup takes them down.
    norvane::test::WindowFixture m_fx;

private slots:
    // Qt Test runs this after each test function, also after one that left early on a failed
    // QVERIFY or QCOMPARE. That is why the tests don't close the window or stop the session
    // themselves.
    void cleanup()
    {
        m_fx.close();
        m_session.stop();
    }

    void batchFiguresAndStatusBands()
    {
        // A fixed moment, so that the time printed on the metadata sheet can be compared exactly.
        const QDateTime now(QDate(2024, 5, 2), QTime(15, 4));
        const XlsxWorkbook book = writtenBook(workbookBatches(), QStringLiteral("orb"), now);
        QCOMPARE(book.sheetNames(),
                 (QStringList{"Dashboard Summary", "Batch Summary", "User Allocation",
                              "Completed Allocation", "Sell Transactions", "Analytics",
                              "Export Metadata"}));
        // Figures must be stored as plain values: a formula in any cell of any sheet fails here,
        // with the sheet's name in the message.
        for (const XlsxSheet &sheet : book.sheets)
            for (const auto &cell : sheet.cells)
                QVERIFY2(cell.formula.isEmpty(), qPrintable(sheet.name));

        const XlsxSheet &batches = *book.sheet("Batch Summary");
        QCOMPARE(batches.rowTexts(1).size(), 21);
        // Batch 1 has both a deal code and a buy code; the deal code is the one that reaches the
        // column.
        QCOMPARE(batches.cell("E2").text, QStringLiteral("D-1"));
        QCOMPARE(batches.cell("G2").number, kApril1);
        QCOMPARE(batches.cell("G2").numberFormat, QStringLiteral("dd-mm-yyyy"));
        QCOMPARE(batches.cell("H2").number, 125.5);
        // The expected figures of one row of the batch sheet, with the band that its status
        // paints. Row numbers are those of the sheet, where row 1 holds the headers.
        struct Row
        {
            int row;
            double sold, available, closing, usage, value, profit;
            const char *status, *fill;
        };
        // Batch 1: sold 3 + 4 = 7, closing 100 - 7 = 93, usage 60 of 100, profit 14.5 * 7 = 101.5,
        // and the available -5 is raised to 0. Batch 2: its own sold_qty of 0 wins over the 2 sold
        // by its user, so closing stays 19, which is low stock. Batch 3: sold 15.7 is cut to 15,
        // closing 10 - 15 stops at 0, and the profit is (9 - 10) * 15 = -15.
        const Row rows[] = {
            {2, 7, 0, 93, 60, 93 * 125.5, (140 - 125.5) * 7, "HEALTHY", "FFC8E6C9"},
            {3, 0, 0, 19, 5.0 / 19 * 100, 0, 0, "LOW STOCK", "FFFFE0B2"},
            {4, 15, 0, 0, 0, 0, -15, "OUT OF STOCK", "FFFFCDD2"},
        };
        for (const Row &r : rows) {
            const QString n = QString::number(r.row);
            QCOMPARE(batches.cell("L" + n).number, r.sold);
            QCOMPARE(batches.cell("M" + n).number, r.available);
            QCOMPARE(batches.cell("N" + n).number, r.closing);
            QCOMPARE(batches.cell("O" + n).number, r.usage);
            QCOMPARE(batches.cell("P" + n).number, r.value);
            QCOMPARE(batches.cell("Q" + n).number, r.profit);
            QCOMPARE(batches.cell("U" + n).text, QString::fromLatin1(r.status));
            for (const char *col : {"A", "K", "U"})
                QCOMPARE(batches.cell(col + n).fillColor, QString::fromLatin1(r.fill));
            // Column T holds the last allocation date. Batches 2 and 3 have none, so this also
            // shows that the band is painted on cells without a value.
            QCOMPARE(batches.cell("T" + n).fillColor, QString::fromLatin1(r.fill));
        }
        // The count takes in the user with the blank name, while the list of names beside it
        // leaves that user out and trims the others. So the two columns may differ: 3 users, 2
        // names.
        QCOMPARE(batches.cell("R2").number, 3.0);
        QCOMPARE(batches.cell("S2").text, QStringLiteral("Asha Rao, Ravi"));
        QCOMPARE(batches.cell("T2").number, kApril1);

        const XlsxSheet &active = *book.sheet("User Allocation");
        QCOMPARE(active.lastRow(), 4); // Asha, Ravi of batch 1; Ravi of batch 2
        QCOMPARE(active.cell("B2").number, kApril1);
        // Asha's row is valued at the allocated rate of 130, not at the landing rate: 37 * 130 =
        // 4810 in stock, a profit of 4.5 * 3 = 13.5, and 3 of 40 sold, which is 7.5 percent.
        QCOMPARE(active.cell("O2").number, 37 * 130.0);
        QCOMPARE(active.cell("P2").number, (130 - 125.5) * 3);
        QCOMPARE(active.cell("N2").number, 3.0 / 40 * 100);
        QCOMPARE(active.cell("Q2").text, QStringLiteral("ACTIVE"));
        const XlsxSheet &completed = *book.sheet("Completed Allocation");
        // Users are split by their current stock: the blank-named user of batch 1 has 0 left and
        // is the one row here, below the header.
        QCOMPARE(completed.lastRow(), 2);
        QVERIFY(!completed.cell("B2").isNumber()); // unreadable date stays empty
        QCOMPARE(completed.cell("Q2").text, QStringLiteral("COMPLETED"));

        const XlsxSheet &sells = *book.sheet("Sell Transactions");
        // Only users who sold something get a row: Asha with 3, the blank-named user with 4, and
        // Ravi of batch 2 with 2. Ravi of batch 1 sold nothing and is left out, which makes three
        // rows and the header.
        QCOMPARE(sells.lastRow(), 4);
        QCOMPARE(sells.cell("J2").number, 3 * 130.0);
        QCOMPARE(sells.cell("L2").number, (130 - 125.5) / 125.5 * 100);
        QCOMPARE(sells.cell("M3").text, QStringLiteral("PROFIT")); // rate equals landing
        QCOMPARE(sells.cell("K3").number, 0.0);
        // Ravi's sale in batch 2 has a landing rate of 0 to divide by; the percentage is written
        // as 0 instead of an infinite value.
        QCOMPARE(sells.cell("L4").number, 0.0); // landing rate 0

        const XlsxSheet &dash = *book.sheet("Dashboard Summary");
        QCOMPARE(dash.cell("A1").text, QStringLiteral("STOCK ERP DASHBOARD SUMMARY"));
        QVERIFY(dash.cell("A1").bold);
        QCOMPARE(dash.merges, QStringList{QStringLiteral("A1:D1")});
        // Plain sheets: no tables, filters or frozen panes.
        for (const XlsxSheet &sheet : book.sheets) {
            QVERIFY2(sheet.tables.isEmpty(), qPrintable(sheet.name));
            QCOMPARE(sheet.frozenRows + sheet.frozenColumns, 0);
        }
        QCOMPARE(dash.cell("A3").text, QStringLiteral("Metric"));
        QCOMPARE(dash.rowTexts(4).mid(0, 2), (QStringList{"Total Products", "3"}));
        // The totals add up the batch rows after their corrections: sold 7 + 0 + 15 = 22, closing
        // 93 + 19 + 0 = 112, profit 101.5 + 0 - 15 = 86.5. Summing the raw fields would give other
        // numbers, since batch 3 would bring in 15.7 sold and a closing stock below zero.
        QCOMPARE(dash.rowTexts(7).mid(0, 2), (QStringList{"Total Sold Stock", "22"}));
        QCOMPARE(dash.rowTexts(8).mid(0, 2), (QStringList{"Total Closing Stock", "112"}));
        QCOMPARE(dash.rowTexts(9).mid(0, 2), (QStringList{"Total Profit/Loss", "86.50"}));
        QCOMPARE(dash.rowTexts(10).mid(0, 2), (QStringList{"Low Stock Count", "1"}));
        QCOMPARE(dash.rowTexts(11).mid(0, 2), (QStringList{"Out Of Stock Count", "1"}));
        // The dashboard stores its figures as text, which is how the profit keeps its two decimals
        // as "86.50". The analytics sheet holds the same profit as a number.
        QCOMPARE(dash.cell("B4").isString(), true);

        const XlsxSheet &analytics = *book.sheet("Analytics");
        QCOMPARE(analytics.cell("B4").number, 86.5);
        QCOMPARE(analytics.cell("B6").number, 1.0);
        const XlsxSheet &meta = *book.sheet("Export Metadata");
        QCOMPARE(meta.cell("B2").text, QStringLiteral("orb"));
        QCOMPARE(meta.cell("B3").text, QStringLiteral("02 May 2024 03:04 pm"));
        // Column 30 lies beyond the 21 headers of this sheet, so the width is set for more columns
        // than are filled.
        QCOMPARE(batches.columnWidth(30), 24.0);
        QCOMPARE(dash.columnWidth(1), 28.0);
    }

    void workbookOfTheDeskTextsMatchesTheMaps()
    {
        // The batches as the desk holds them: spans of one shared answer, read again for each
        // sheet; more of them than one chunk, so that the chunks join up.
        QList<QJsonObject> maps;
        // 700 copies of the three batches make 2100, with known rows at both ends.
        for (int i = 0; i < 700; ++i)
            maps += workbookBatches();
        QByteArray answer = "[";
        QList<StockJsonSpan> spans;
        for (const QJsonObject &map : std::as_const(maps)) {
            // A size above 1 means that something already follows the opening bracket. The comma,
            // newline and space put gaps between the objects, so a span that is off by a few bytes
            // would not parse as the same object.
            if (answer.size() > 1)
                answer += ",\n ";
            const QByteArray json = QJsonDocument(map).toJson(QJsonDocument::Compact);
            // The offset is the length of the answer before this object is added, so the first
            // span starts at 1, just after the bracket. The text stays empty for now, because the
            // answer is still growing.
            spans.append({QByteArray(), answer.size(), json.size()});
            answer += json;
        }
        answer += ']';
        // Filled in once the answer is complete. QByteArray is implicitly shared, so the 2100
        // spans refer to one buffer; handing it out inside the loop above would have forced a copy
        // at the next append and left the spans with shortened texts.
        for (StockJsonSpan &span : spans)
            span.text = answer;

        const QDateTime now(QDate(2024, 5, 2), QTime(15, 4));
        const XlsxWorkbook fromMaps = writtenBook(maps, QStringLiteral("orb"), now);
        const XlsxWorkbook fromTexts = writtenBook(spans, QStringLiteral("orb"), now);
        QCOMPARE(fromTexts.sheetNames(), fromMaps.sheetNames());
        // One header row and three batches per copy, 2101 rows. The sell sheet comes to the same
        // number because a copy also has three users with sales.
        QCOMPARE(fromMaps.sheet("Batch Summary")->lastRow(), 1 + 3 * 700);
        QCOMPARE(fromMaps.sheet("Sell Transactions")->lastRow(), 1 + 3 * 700);
        for (const XlsxSheet &sheet : fromMaps.sheets) {
            // The lookup can be dereferenced because the sheet names of both books were found
            // equal above.
            const XlsxSheet &other = *fromTexts.sheet(sheet.name);
            // Comparing the keys first catches a cell that is extra or absent in either book.
            // After that, value() below finds a real cell and not a default one.
            QCOMPARE(other.cells.keys(), sheet.cells.keys());
            for (auto it = sheet.cells.cbegin(); it != sheet.cells.cend(); ++it) {
                const auto &a = it.value();
                const auto &b = other.cells.value(it.key());
                QCOMPARE(b.display(), a.display());
                QCOMPARE(b.numberFormat, a.numberFormat);
                QCOMPARE(b.fillColor, a.fillColor);
                QCOMPARE(b.border, a.border);
            }
        }
        // The last row is the third batch of the last copy.
        const QString last = QStringLiteral("U%1").arg(1 + 3 * 700);
        QCOMPARE(fromTexts.sheet("Batch Summary")->cell(last).text, QStringLiteral("OUT OF STOCK"));
    }

    void emptyExportKeepsTheFixedRows()
    {
        // The list type is spelled out because a bare {} would fit both overloads of writtenBook.
        const XlsxWorkbook book =
            writtenBook(QList<QJsonObject>{}, {}, QDateTime::currentDateTime());
        // The table keeps one blank row under its headers.
        for (const QString &text : book.sheet("Batch Summary")->rowTexts(2))
            QVERIFY(text.isEmpty());
        // With no batches the fixed rows still stand at their usual places, and the profit reads
        // "0.00" rather than being blank.
        QCOMPARE(book.sheet("Dashboard Summary")->rowTexts(9).mid(0, 2),
                 (QStringList{"Total Profit/Loss", "0.00"}));
        QCOMPARE(book.sheet("Analytics")->cell("B2").number, 0.0);
    }

    void badQuantityStopsTheWorkbook()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("stock.xlsx"));
        QJsonObject bad = workbookBatches().first();
        // A fractional allocated quantity is refused, unlike the sold quantity of 15.7 in batch 3,
        // which is cut to a whole number.
        bad.insert("allocated_qty", 10.5);
        QVERIFY_THROWS_EXCEPTION(AppError,
                                 StockExportHelper::writeStockWorkbookFile({bad}, {}, {}, path));
        // Started again from the good batch, so that the second throw can only come from users
        // being an object where an array is expected.
        bad = workbookBatches().first();
        bad.insert("users", QJsonObject{});
        QVERIFY_THROWS_EXCEPTION(AppError,
                                 StockExportHelper::writeStockWorkbookFile({bad}, {}, {}, path));
    }

    void lastAllocationIsTheLatestInstant()
    {
        const QJsonArray users{QJsonObject{{"allocated_on", "2024-03-01T10:00:00+05:30"}},
                               QJsonObject{{"allocated_on", QJsonValue::Null}},
                               QJsonObject{{"allocated_on", "2024-03-31T20:00:00Z"}},
                               QJsonObject{{"allocated_on", "bad"}}};
        // Compared as moments, not as text: 10:00+05:30 on 1 March is earlier than 20:00 UTC on 31
        // March, and the null and the unreadable entry are passed over. The result is expressed in
        // India time, where that last moment falls on 1 April. An empty list gives an invalid
        // date, which callers have to check for.
        QCOMPARE(StockExportHelper::lastAllocated(users).date(), QDate(2024, 4, 1));
        QVERIFY(!StockExportHelper::lastAllocated({}).isValid());
    }

    // The file's stamp is India time on a machine in New York: 05:00 UTC is 10:30 there.
    void fileStampIsIndiaTime()
    {
        norvane::test::MachineZone zone;
        // The fixed clock is global to the process. The guard below puts the real one back even if
        // a check fails and returns early; otherwise later tests would run in 2026.
        date_utils::setClockForTesting(
            [] { return QDateTime(QDate(2026, 12, 28), QTime(5, 0), QTimeZone::utc()); });
        const auto restore = qScopeGuard([] { date_utils::setClockForTesting({}); });
        m_session.start(QStringLiteral("ADMIN"));
        QVERIFY(m_fx.open());
        await(StockExportHelper::exportBatches(m_fx.window.get(), workbookBatches(), {}));
        const QDir folder(norvane::test::fakeFileSaver().downloadsFolder());
        const QStringList files = folder.entryList({"ERP_Stock_Report_*.xlsx"}, QDir::Files);
        // Counts what is in the folder, so it relies on Downloads holding no earlier stock report
        // when the test begins.
        QCOMPARE(files.size(), 1);
        QVERIFY2(files.first().startsWith("ERP_Stock_Report_28_12_2026_10_30_"), qPrintable(files.first()));
    }

    void secondExportInTheSameMinuteKeepsTheFirst()
    {
        m_session.start(QStringLiteral("ADMIN"));
        QVERIFY(m_fx.open());
        const QList<QJsonObject> batches = workbookBatches();
        // A reference to the saver's own list, so it grows as exports run; the size before is
        // copied out for that reason.
        const QList<norvane::test::FakeFileSaver::Save> &saves =
            norvane::test::fakeFileSaver().saves;
        const qsizetype before = saves.size();
        await(StockExportHelper::exportBatches(m_fx.window.get(), batches, {}));
        // Saved into Downloads like every export, handed over as a finished file, and the
        // notice says where.
        QCOMPARE(saves.size(), before + 1);
        QCOMPARE(saves.last().kind, norvane::test::FakeFileSaver::Save::Kind::Downloads);
        // Moved means that the saver was given a finished file to put in place, not bytes to
        // write.
        QVERIFY(saves.last().moved);
        QVERIFY(saves.last().result.ok);
        QVERIFY(m_fx.waitForSnack(QStringLiteral("Professional ERP Excel Export Generated: ") +
                                  QDir::toNativeSeparators(saves.last().result.path)));
        await(StockExportHelper::exportBatches(m_fx.window.get(), batches, {}));
        const QDir folder(norvane::test::fakeFileSaver().downloadsFolder());
        const QStringList files = folder.entryList({"ERP_Stock_Report_*.xlsx"}, QDir::Files);
        // Both exports use the same batches and normally fall in the same minute, so the second
        // has to find a name of its own. Each file was also opened once, hence the equal counts.
        QCOMPARE(files.size(), 2);
        QCOMPARE(norvane::test::fakeFileSaver().openedFiles.size(), files.size());
    }

    // Two exports running at once (the same minute, so the same name) never meet on one file;
    // a name taken by a file that appeared meanwhile is never replaced.
    void exportsRunningTogetherKeepBothFiles()
    {
        m_session.start(QStringLiteral("ADMIN"));
        QVERIFY(m_fx.open());
        const QList<QJsonObject> batches = workbookBatches();
        // QCoro tasks begin to run when they are called, not when they are awaited, so both
        // exports are under way before the first await. Awaiting the first before creating the
        // second would run them one after the other and test nothing about sharing a name. The
        // batches are a named list that outlives both tasks.
        QCoro::Task<> first = StockExportHelper::exportBatches(m_fx.window.get(), batches, {});
        QCoro::Task<> second = StockExportHelper::exportBatches(m_fx.window.get(), batches, {});
        await(std::move(first));
        await(std::move(second));
        const QDir folder(norvane::test::fakeFileSaver().downloadsFolder());
        const QStringList files = folder.entryList({"ERP_Stock_Report_*.xlsx"}, QDir::Files);
        QCOMPARE(files.size(), 2);
        const QStringList opened = norvane::test::fakeFileSaver().openedFiles;
        QCOMPARE(opened.size(), 2);
        // Two files in the folder alone would not show that each export opened its own; the paths
        // have to differ as well, and neither file may be empty.
        QVERIFY(opened.at(0) != opened.at(1));
        for (const QString &path : opened)
            QVERIFY(QFileInfo(path).size() > 0);

        const QString taken = folder.filePath("taken.xlsx");
        QFile other(taken);
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("someone else's");
        other.close();
        const QString written =
            StockExportHelper::writeUnique(folder.path(), "taken.xlsx", QByteArray("ours"));
        QCOMPARE(QFileInfo(written).fileName(), QStringLiteral("taken (1).xlsx"));
        QFile kept(taken);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("someone else's"));
    }

    void failedExportIsReported()
    {
        m_session.start(QStringLiteral("ADMIN"));
        QVERIFY(m_fx.open());
        QJsonObject bad = workbookBatches().first();
        bad.insert("batch_qty", "lots");
        // A quantity that is not a number makes the export fail, yet the await returns normally:
        // the error ends as a notice to the user, and no file is opened.
        await(StockExportHelper::exportBatches(m_fx.window.get(), {bad}, {}));
        QVERIFY(m_fx.waitForSnack(QStringLiteral("Failed to export excel")));
        QVERIFY(norvane::test::fakeFileSaver().openedFiles.isEmpty());
    }

    // The allocation list's and the available stock report's back arrows close their page.
    void backArrowsCloseThePage_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("pageName");
        QTest::newRow("allocations") << QStringLiteral("/crm/stock/allocations")
                                     << QStringLiteral("allocationListScreen");
        QTest::newRow("available report") << crm_desk_routes::availableStockReport
                                          << QStringLiteral("availableStockReport");
    }

    void backArrowsCloseThePage()
    {
        QFETCH(QString, route);
        QFETCH(QString, pageName);
        m_session.start(QStringLiteral("SALES"));
        m_session.backend->on("GET", kAllocations, FakeBackend::json(200, QJsonArray{}));
        QVERIFY(m_fx.open(
            QSize(1200, 800),
            [](Navigator &n) {
                registerStockRoutes(n);
                // An empty page under the tested one, so that the back arrow has something to
                // return to and the result can be checked by pointer.
                n.registerRoute(QStringLiteral("/base"),
                                [](const QVariantMap &) -> QWidget * { return new QWidget; });
            },
            QStringLiteral("/base")));
        QWidget *base = m_fx.nav->currentPage();
        m_fx.pushRoute(route);
        QWidget *page = m_fx.nav->currentPage();
        QVERIFY(page && page != base);
        QCOMPARE(page->objectName(), pageName);
        QToolButton *back = nullptr;
        for (auto *b : page->findChildren<QToolButton *>())
            if (b->toolTip() == u"Back")
                back = b;
        QVERIFY(back);
        back->click();
        // Polls instead of comparing at once, since the page may only go after the event loop has
        // run.
        QTRY_COMPARE(m_fx.nav->currentPage(), base);
    }

    // A failed first load shows its error with Retry, no rows, and exports none; a refresh
    // that fails keeps the rows under the not-current notice with the export off until Try
    // again brings them back current.
    void allocationFailedLoads()
    {
        m_session.start(QStringLiteral("SALES"));
        const QJsonArray rows{QJsonObject{{"user_name", "Asha"}, {"allocated_qty", 5}}};
        // The answers are used in order: the load made on opening gets the 500, and the explicit
        // load() further down gets the row.
        m_session.backend->onSequence(
            "GET", kAllocations,
            {FakeBackend::json(500, QJsonObject{{"detail", "allocations down"}}),
             FakeBackend::json(200, rows)});
        QVERIFY(m_fx.open(QSize(1200, 800), [](Navigator &n) { registerStockRoutes(n); }));
        auto *list = m_fx.push<AllocationListScreen>(QStringLiteral("/crm/stock/allocations"));
        QVERIFY(list);
        auto *state = list->findChild<LoadedStateView *>(QStringLiteral("loadedState"));
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Failed);
        QCOMPARE(list->body(), int(AllocationListScreen::ErrorBody));
        QVERIFY(state->message().contains(QStringLiteral("allocations down")));
        // Visibility is asked relative to the screen, so the answer depends on the table being
        // hidden within it and not on whether the window itself is showing.
        QVERIFY(!list->findChild<QWidget *>(QStringLiteral("allocTable"))->isVisibleTo(list));
        QVERIFY(list->filtered().isEmpty());

        await(list->load());
        QCOMPARE(list->body(), int(AllocationListScreen::TableBody));
        auto *exportButton = list->findChild<QWidget *>(QStringLiteral("allocExport"));
        auto *summary = list->findChild<QWidget *>(QStringLiteral("allocSummaryTile"));
        QVERIFY(exportButton->isEnabled());
        norvane::test::heldReloadKeepsRows(
            *m_session.backend, "GET", kAllocations, state,
            [list] { return list->findChild<QWidget *>(QStringLiteral("allocTable")); },
            FakeBackend::json(500, QJsonObject{{"detail", "allocations down"}}),
            FakeBackend::json(200, rows), [list] { norvane::test::click(list, "allocRefresh"); },
            [&] {
                QCOMPARE(list->filtered().size(), 1);
                QCOMPARE(list->body(), int(AllocationListScreen::TableBody));
                QVERIFY(summary->isVisible());
                QVERIFY(!exportButton->isEnabled());
            });
        QVERIFY(exportButton->isEnabled());
    }

    // The table: its header on an indigo band in white, the columns at their shares of the
    // width (User 16 of 131, ISIN 8), the figures on the right and semi-bold.
    void allocationTableLook()
    {
        m_session.start(QStringLiteral("SALES"));
        m_session.backend->on(
            "GET", kAllocations,
            FakeBackend::json(200, QJsonArray{QJsonObject{{"user_name", "Asha"},
                                                          {"allocated_qty", 5},
                                                          {"available_qty", 5}}}));
        QVERIFY(m_fx.open(QSize(1400, 800), [](Navigator &n) { registerStockRoutes(n); }));
        auto *list = m_fx.push<AllocationListScreen>(QStringLiteral("/crm/stock/allocations"));
        QVERIFY(list);
        auto *table = list->findChild<QTableView *>(QStringLiteral("allocTable"));
        QTRY_VERIFY(table->isVisible() && table->model()->rowCount() == 1);
        const int room = table->viewport()->width();
        // Shares are worked out from the viewport, not the window. With 1310 pixels of room, User
        // would get 160 and ISIN 80; one pixel is allowed for rounding.
        QVERIFY(std::abs(table->columnWidth(0) - room * 16 / 131) <= 1);
        QVERIFY(std::abs(table->columnWidth(4) - room * 8 / 131) <= 1);
        QHeaderView *header = table->horizontalHeader();
        const QImage band = header->grab().toImage();
        // Sampled three pixels inside the right edge of the column, at half height, to read the
        // band's colour away from the label and the section border.
        QCOMPARE(band.pixelColor(header->sectionPosition(4) + header->sectionSize(4) - 3,
                                 band.height() / 2),
                 QColor(palette::indigoDeep));
        // The "User" label starts where the names under it start.
        const auto firstInk = [](const QImage &shot, int width, const auto &isInk) {
            for (int x = 0; x < width; ++x)
                for (int y = 0; y < shot.height(); ++y)
                    if (isInk(shot.pixelColor(x, y)))
                        return x;
            return -1;
        };
        const int label = firstInk(band, header->sectionSize(0),
                                   [](const QColor &c) { return c.lightness() > 200; });
        const QImage cells = table->viewport()->grab(table->visualRect(table->model()->index(0, 0))).toImage();
        const int name = firstInk(cells, cells.width(),
                                  [](const QColor &c) { return c.lightness() < 120; });
        // Both positions must be found before they are compared: two misses would give -1 and -1,
        // a difference of 0 that looks like perfect alignment. Two pixels are allowed because
        // letters start at slightly different distances from their origin.
        QVERIFY2(label >= 0 && name >= 0 && std::abs(label - name) <= 2,
                 qPrintable(QStringLiteral("label at %1, name at %2").arg(label).arg(name)));
        const QAbstractItemModel *m = table->model();
        // The mask picks out the horizontal part, as the alignment may also carry a vertical flag.
        QCOMPARE(m->headerData(9, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignRight,
                 int(Qt::AlignRight));
        QCOMPARE(m->index(0, 9).data(Qt::FontRole).value<QFont>().weight(), QFont::DemiBold);
        QVERIFY(!m->index(0, 0).data(Qt::FontRole).isValid());
    }

    // A late answer to an older load is dropped: the newer allocations stand.
    void allocationNewestLoadWins()
    {
        m_session.start(QStringLiteral("SALES"));
        const auto rows = [](const QString &name, int n) {
            QJsonArray a;
            for (int i = 0; i < n; ++i)
                a.append(QJsonObject{{"user_name", name}, {"allocated_qty", i + 1}});
            return a;
        };
        m_session.backend->on("GET", kAllocations, FakeBackend::json(200, rows("Asha", 1)));
        QVERIFY(m_fx.open(QSize(1200, 800), [](Navigator &n) { registerStockRoutes(n); }));
        auto *list = m_fx.push<AllocationListScreen>(QStringLiteral("/crm/stock/allocations"));
        QVERIFY(list);
        // The three answers differ in name and in row count (1 Asha, 3 Old, 2 New), so the final
        // condition can't be met by the first load or by the late one. The helper returns an empty
        // string on success and otherwise the reason, which becomes the message.
        const QString failure = norvane::test::olderAnswerLoses(*m_session.backend, {
            "GET", kAllocations, FakeBackend::json(200, rows("Old", 3)),
            FakeBackend::json(200, rows("New", 2)),
            [list] { detach(list->load()); },
            [list] {
                const QList<QJsonObject> shown = list->filtered();
                return !list->isLoading() && shown.size() == 2 &&
                       shown.first().value("user_name").toString() == u"New";
            },
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void allocationExportWritesTheShownRows()
    {
        m_session.start(QStringLiteral("SALES"));
        m_session.backend->on(
            "GET", kAllocations,
            FakeBackend::json(200, QJsonArray{QJsonObject{{"user_name", "Asha"},
                                                          {"available_qty", 0},
                                                          {"allocated_qty", 5}, {"sold_qty", 5},
                                                          {"rate", "12.5"},
                                                          {"allocated_on",
                                                           "2024-03-31T20:00:00Z"}},
                                              QJsonObject{{"user_name", "Ravi"},
                                                          {"available_qty", 4}}}));
        QVERIFY(m_fx.open(QSize(1200, 800), [](Navigator &n) { registerStockRoutes(n); }));
        auto *list = m_fx.push<AllocationListScreen>(QStringLiteral("/crm/stock/allocations"));
        QVERIFY(list);
        QCOMPARE(list->title(), QStringLiteral("My Allocations"));
        QCOMPARE(list->filter(), AllocationFilter::all);
        // Leaves Asha, who has 0 available, and hides Ravi with 4. The totals follow the shown
        // rows, so his 4 doesn't appear in "Total Available: 0", and the export below has one row
        // under its header.
        list->setFilter(AllocationFilter::soldOut);
        QCOMPARE(list->summaryTexts(),
                 (QStringList{"Total Allocated: 5", "Total Sold: 5", "Total Available: 0",
                              "Rows: 1"}));
        await(list->exportToExcel());
        const auto &saves = norvane::test::fakeFileSaver().saves;
        QCOMPARE(saves.size(), 1);
        QVERIFY(saves.first().fileName.startsWith(QStringLiteral("user_allocations_")));
        // Written straight to a file and moved into the private folder, read from there.
        QCOMPARE(saves.first().kind, norvane::test::FakeFileSaver::Save::Kind::Temporary);
        QVERIFY(saves.first().moved);
        QVERIFY(saves.first().result.ok);
        const XlsxWorkbook book = readFile(saves.first().result.path);
        const XlsxSheet &sheet = *book.sheet("Allocations");
        QCOMPARE(sheet.lastRow(), 2);
        QCOMPARE(sheet.cell("A2").text, QStringLiteral("Asha"));
        QCOMPARE(sheet.cell("B2").number, kApril1);
        // The rate arrived as the text "12.5" and is written as a number, so that it can be
        // calculated with in the sheet.
        QCOMPARE(sheet.cell("I2").number, 12.5);
        QCOMPARE(sheet.cell("A1").fillColor, QStringLiteral("FFE8EAF6"));
        QCOMPARE(sheet.columnWidth(4), 22.0);

        list->setFilter(AllocationFilter::available);
        list->searchField()->setText(QStringLiteral("nobody"));
        await(list->exportToExcel());
        QVERIFY(m_fx.waitForSnack(QStringLiteral("No data to export")));
        // The list of saves is still the live one, so an unchanged count shows that an export with
        // no shown rows stops before saving a file.
        QCOMPARE(saves.size(), 1);
    }

    void availableReportDownloadTotalsTheShownRows()
    {
        m_session.start(QStringLiteral("ADMIN"));
        QVERIFY(m_fx.open());
        const QList<QJsonObject> batches{
            {{"entity", "b"}, {"product", "Zeta"}, {"qty_available_for_sale", 20},
             {"batch_qty", 40}, {"landing_rate", 1234.5}},
            {{"entity", "A"}, {"product", "Orbit"}, {"qty_available_for_sale", 19},
             {"batch_qty", 30}, {"buy_code", "B-9"}, {"batch_date", "2024-03-31T20:00:00Z"}},
            {{"entity", "A"}, {"product", "Sold"}, {"qty_available_for_sale", 0}}};
        AvailableStockReportScreen report(batches);
        // The batch with nothing available is dropped: 20 + 19 = 39 available, 40 + 30 = 70 in
        // total, 2 batches.
        QCOMPARE(report.summaryText(),
                 QStringLiteral("39 Available  •  70 Total  •  2 Batches"));
        // Row 1 is the Zeta batch although it was given first: the report puts entity "A" ahead of
        // "b".
        QCOMPARE(report.model()->data(report.model()->index(1, 6)).toString(),
                 QStringLiteral("₹1234.50"));
        report.searchField()->setText(QStringLiteral("orb"));
        await(report.exportReport());
        const auto &saves = norvane::test::fakeFileSaver().saves;
        QCOMPARE(saves.size(), 1);
        // Written straight to a file and moved into Downloads, read from there.
        QCOMPARE(saves.first().kind, norvane::test::FakeFileSaver::Save::Kind::Downloads);
        QVERIFY(saves.first().moved);
        QVERIFY(saves.first().result.ok);
        const XlsxWorkbook book = readFile(saves.first().result.path);
        const XlsxSheet &sheet = book.sheets.first();
        // The search leaves only Orbit, found regardless of case. Its absent landing rate is
        // written as 0, absent texts stay blank, and the batch date is the serial of 1 April, the
        // India date.
        QCOMPARE(sheet.rowTexts(2), (QStringList{"1", "A", "Orbit", "", "", "", "B-9", "0",
                                                 "45383", "19", "30"}));
        QCOMPARE(sheet.cell("I2").numberFormat, QStringLiteral("dd-mm-yyyy"));
        QCOMPARE(sheet.cell("I3").text, QStringLiteral("TOTAL"));
        // The totals cover the rows that the search left, so they are 19 and 30 and not the 39 and
        // 70 of the full report.
        QCOMPARE(sheet.cell("J3").number, 19.0);
        QCOMPARE(sheet.cell("K3").number, 30.0);
    }
};
NORVANE_TEST(TstStockWorkbook)

#include "tst_stock_workbook.moc"
