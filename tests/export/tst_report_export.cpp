/*
 * Checks how report rows become typed Excel cells, PDF pages and print jobs. cellFor is tested on
 * its own with a table of inputs, and the Excel export then shows the same conversion in a
 * finished file. PDF output is taken from the fake printing service and read back as text, so the
 * checks see what is on the pages. init installs the fakes again before each test, which is why
 * the tests can look at the first entry of their lists.
 */
#include "support/await.h"
#include "support/fake_file_saver.h"
#include "support/fake_platform.h"
#include "support/fake_printing.h"
#include "support/norvane_test.h"
#include "support/machine_zone.h"
#include "support/test_failure.h"
#include "support/xlsx_reader.h"

#include "core/app_error.h"
#include "core/export/report_export_helper.h"

#include <QPdfDocument>
#include <QPdfSelection>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QSignalSpy>
#include <QTest>

using namespace norvane::test;

namespace {

// The text of every page of a PDF, read back with QtPdf.
QStringList pageTexts(const QByteArray &pdf)
{
    // QPdfDocument loads from a path here, so the bytes go through a temporary file. The folder is
    // declared first and therefore destroyed last, after the document has let go of the file.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        failTest(QStringLiteral("cannot write the PDF"));
    // Closing flushes what QFile still buffers; the document opens the path by itself and could
    // otherwise see a shortened file.
    file.close();
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::Error::None)
        failTest(QStringLiteral("unreadable PDF"));
    QStringList pages;
    for (int p = 0; p < document.pageCount(); ++p)
        pages << document.getAllText(p).text();
    return pages;
}

// Blanks and line breaks as one blank, so wrapped cells still read as one text.
QString flat(const QString &text)
{
    return text.simplified();
}

} // namespace

class TstReportExport : public QObject
{
    Q_OBJECT

    static QString kindOf(const XlCell &cell)
    {
        // The order decides: a valid date wins over a number, and whatever has neither counts as
        // text, blank cells included.
        if (cell.date.isValid())
            return QStringLiteral("date");
        if (cell.number)
            return QStringLiteral("number");
        return QStringLiteral("text");
    }

private slots:
    void init() { installFakePlatform(); }

    void cellFor_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariant>("expected"); // text, number or QDateTime
        QTest::addColumn<QString>("format");

        // Builds the expected wall-clock value. Only its date and time are compared later, so the
        // zone it carries has no effect.
        const auto local = [](int y, int mo, int d, int h = 0, int mi = 0) {
            return QVariant(QDateTime(QDate(y, mo, d), QTime(h, mi)));
        };
        QTest::newRow("iso date") << QVariant("2024-03-05") << "date" << local(2024, 3, 5)
                                  << "dd-mm-yyyy";
        QTest::newRow("day value") << QVariant(QDate(2024, 3, 5)) << "date" << local(2024, 3, 5)
                                   << "dd-mm-yyyy";
        // Moments are written as India wall-clock time, whatever the machine's zone.
        QTest::newRow("iso stamp utc") << QVariant("2024-03-05T14:30:00Z") << "date"
                                       << local(2024, 3, 5, 20, 0) << "dd-mm-yyyy hh:mm AM/PM";
        // A stamp that names no zone is taken as it stands, with no shift to India time.
        QTest::newRow("iso stamp without zone") << QVariant("2024-03-05T22:30:00") << "date"
                                                << local(2024, 3, 5, 22, 30) << "dd-mm-yyyy hh:mm AM/PM";
        // 20:00 UTC plus 5:30 is 01:30 on the next day, so the date has to change along with the
        // time.
        QTest::newRow("moment value")
            << QVariant(QDateTime(QDate(2024, 3, 5), QTime(20, 0), QTimeZone::utc())) << "date"
            << local(2024, 3, 6, 1, 30) << "dd-mm-yyyy hh:mm AM/PM";
        QTest::newRow("iso with junk")
            << QVariant("2024-03-05 10:30 xyz") << "text" << QVariant("2024-03-05 10:30 xyz") << "";
        QTest::newRow("impossible iso date stays text")
            << QVariant("2024-02-30") << "text" << QVariant("2024-02-30") << "";
        QTest::newRow("dd-MM-yy") << QVariant("05-03-24") << "date" << local(2024, 3, 5)
                                  << "dd-mm-yyyy";
        QTest::newRow("impossible short date")
            << QVariant("31-02-24") << "text" << QVariant("31-02-24") << "";
        QTest::newRow("dd MMM yyyy")
            << QVariant("05 Mar 2024") << "date" << local(2024, 3, 5) << "dd-mm-yyyy";
        QTest::newRow("short stamp pm") << QVariant("05-03-24, 10:30 PM") << "date"
                                        << local(2024, 3, 5, 22, 30) << "dd-mm-yyyy hh:mm AM/PM";
        // 12 AM is the hour 0, so 12:15 AM becomes 00:15 and not 12:15.
        QTest::newRow("short stamp 12 am") << QVariant("05-03-24, 12:15 AM") << "date"
                                           << local(2024, 3, 5, 0, 15) << "dd-mm-yyyy hh:mm AM/PM";
        // A code such as 0012 would lose its zeros as a number. A single 0, or a 0 before the
        // decimal point, is still numeric, as the rows below show.
        QTest::newRow("leading zeros") << QVariant("0012") << "text" << QVariant("0012") << "";
        QTest::newRow("negative leading zero")
            << QVariant("-05") << "text" << QVariant("-05") << "";
        QTest::newRow("whole number") << QVariant(" 12 ") << "number" << QVariant(12.0) << "0";
        QTest::newRow("zero") << QVariant("0") << "number" << QVariant(0.0) << "0";
        // The format repeats the number of decimals in the text: "12.50" gets two and "-0.5" gets
        // one, so the cell looks like the source.
        QTest::newRow("decimals kept") << QVariant("12.50") << "number" << QVariant(12.5) << "0.00";
        QTest::newRow("negative half") << QVariant("-0.5") << "number" << QVariant(-0.5) << "0.0";
        QTest::newRow("minus seven") << QVariant("-7") << "number" << QVariant(-7.0) << "0";
        QTest::newRow("15 digits")
            << QVariant("123456789012345") << "number" << QVariant(123456789012345.0) << "0";
        // Excel keeps 15 significant digits, so a 16-digit number would come back with its last
        // digit changed. It stays text.
        QTest::newRow("16 digits")
            << QVariant("1234567890123456") << "text" << QVariant("1234567890123456") << "";
        QTest::newRow("point first") << QVariant(".5") << "text" << QVariant(".5") << "";
        QTest::newRow("point last") << QVariant("5.") << "text" << QVariant("5.") << "";
        QTest::newRow("grouped") << QVariant("1,200.00") << "text" << QVariant("1,200.00") << "";
        QTest::newRow("percent") << QVariant("9.5%") << "text" << QVariant("9.5%") << "";
        QTest::newRow("formula text") << QVariant("=1+1") << "text" << QVariant("=1+1") << "";
        QTest::newRow("integer") << QVariant(7) << "number" << QVariant(7.0) << "0";
        // A real value has no written form to copy the decimals from, so its format shows at least
        // two and at most six. An integer gets none.
        QTest::newRow("real") << QVariant(7.0) << "number" << QVariant(7.0) << "0.00####";
        QTest::newRow("nothing") << QVariant() << "text" << QVariant("") << "";
        QTest::newRow("blank") << QVariant("   ") << "text" << QVariant("") << "";
        // A value that is already an XlCell passes through with its own format.
        QTest::newRow("typed cell kept") << QVariant::fromValue(XlCell::fromNumber(3, "0.000"))
                                         << "number" << QVariant(3.0) << "0.000";
    }

    void cellFor()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, kind);
        QFETCH(QVariant, expected);
        QFETCH(QString, format);
        // Declared before the conversion so that it is in place while cellFor runs.
        norvane::test::MachineZone zone;
        const XlCell cell = ReportExportHelper::cellFor(value);
        QCOMPARE(kindOf(cell), kind);
        QCOMPARE(cell.numberFormat, format);
        if (kind == QLatin1String("date")) {
            const QDateTime want = expected.toDateTime();
            // Date and time are compared one by one because comparing two QDateTime values
            // compares moments, which depend on their zones.
            QCOMPARE(cell.date.date(), want.date());
            QCOMPARE(cell.date.time(), want.time());
        } else if (kind == QLatin1String("number")) {
            // The kind was checked above and a mismatch has already ended the test, so the
            // optional holds a value here.
            QCOMPARE(*cell.number, expected.toDouble());
        } else {
            QCOMPARE(cell.text, expected.toString());
        }
    }

    void pdfRepeatsTheHeaderRowOnEveryPage()
    {
        const QStringList headers = {"Client Name", "Deal Code", "Outstanding", "Count", "Note"};
        QList<QVariantList> rows;
        // Enough rows to fill at least three pages. The codes D-0 to D-149 are counted at the end;
        // the closing row uses D-LAST, which has no digits and stays out of that count.
        for (int i = 0; i < 150; ++i)
            rows << QVariantList{QStringLiteral("Client %1").arg(i), QStringLiteral("D-%1").arg(i),
                                 1234.5, 1234, QVariant()};
        rows << QVariantList{"Last client", "D-LAST", 0.12345, 7, "the end"};
        await(ReportExportHelper::exportPdf(headers, "Pending_Receivable", rows));

        FakePrinting &printing = fakePrinting();
        QCOMPARE(printing.shared.size(), 1);
        QCOMPARE(printing.shared.first().name, QStringLiteral("Pending_Receivable.pdf"));
        const QStringList pages = pageTexts(printing.shared.first().pdf);
        QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
        for (int p = 0; p < pages.size(); ++p) {
            // A header such as "Client Name" may wrap inside its cell, so line breaks are
            // flattened before the search.
            const QString page = flat(pages.at(p));
            for (const QString &header : headers)
                QVERIFY2(page.contains(header),
                         qPrintable(QStringLiteral("page %1 lacks %2").arg(p + 1).arg(header)));
        }
        QVERIFY(flat(pages.first()).startsWith(QStringLiteral("Pending_Receivable")));
        // The title stands above the table on the first page, and the second page begins without
        // it.
        QVERIFY(!flat(pages.at(1)).contains(QStringLiteral("Pending_Receivable")));
        // Reals with two to four decimals, integers as digits, nothing as an empty cell.
        QVERIFY(pages.first().contains(QStringLiteral("1234.50")));
        const QString last = flat(pages.last());
        // The cells of a row read from left to right: 0.12345 is rounded to four decimals, and the
        // integer 7 gets none.
        QVERIFY(last.contains(QStringLiteral("D-LAST 0.1235 7 the end")));
        // Every row is printed once.
        int printed = 0;
        for (const QString &page : pages)
            printed += int(flat(page).count(QRegularExpression(QStringLiteral("\\bD-\\d+\\b"))));
        QCOMPARE(printed, 150);
    }

    void longTextsWrapInsideTheirCell()
    {
        // 120 words cannot fit on one line of a cell. Finding exactly 120 again shows that none
        // was cut off or printed twice, and the pages are joined first in case the row runs over a
        // page break.
        const QString remark = QStringLiteral("word ").repeated(120).trimmed();
        await(ReportExportHelper::exportPdf({"Code", "Remark"}, "Notes",
                                            {{"C-1", remark}, {"C-2", "short"}}));
        const QStringList pages = pageTexts(fakePrinting().shared.first().pdf);
        const QString all = flat(pages.join(QLatin1Char(' ')));
        QCOMPARE(all.count(QStringLiteral("word")), 120);
        // The next row must come out whole, not mixed with lines of the long cell above it.
        QVERIFY(all.contains(QStringLiteral("C-2 short")));
    }

    // Blanks and the slash each become an underscore, so the title cannot be read as a path. Print
    // jobs land in the printed list, while exportPdf fills the shared one.
    void printUsesTheFileSafeTitle()
    {
        await(ReportExportHelper::printReport({"A"}, "Day Book/2024 March", {{"x"}}));
        QCOMPARE(fakePrinting().printed.size(), 1);
        QCOMPARE(fakePrinting().printed.first().name, QStringLiteral("Day_Book_2024_March.pdf"));
        QVERIFY(fakePrinting().printed.first().pdf.startsWith("%PDF"));
    }

    void printingFailureReachesTheCaller()
    {
        // A result that is not ok and not cancelled must surface as an AppError carrying the given
        // text.
        fakePrinting().printResult.ok = false;
        fakePrinting().printResult.error = QStringLiteral("No printer");
        try {
            await(ReportExportHelper::printReport({"A"}, "T", {}));
            QFAIL("no error");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), QStringLiteral("No printer"));
        }
        // Closing the dialog is no failure.
        fakePrinting().printResult.cancelled = true;
        // The result still says not ok and still has its error text, so the cancelled flag has to
        // take precedence. An AppError thrown here would fail the test.
        await(ReportExportHelper::printReport({"A"}, "T", {}));
    }

    void excelExportTypesEveryValue()
    {
        norvane::test::MachineZone zone;
        const QStringList headers = {"Code", "Amount", "Due", "Approved At"};
        // Each column mixes a value that converts with one that must not: "1,50,000" is grouped
        // and stays text beside a real number, and 2024-02-30 is no real day, so it stays text
        // under a true date.
        const QList<QVariantList> rows = {
            {"0012", "1,50,000", "05-03-24", "2024-03-05T14:30:00Z"},
            {"A-9", 150000.5, "2024-02-30", QVariant()},
        };
        await(ReportExportHelper::exportExcel(nullptr, headers, "Pending_Receivable", rows));
        const FakeFileSaver::Save &save = fakeFileSaver().saves.first();
        QVERIFY2(QRegularExpression("^Pending_Receivable_\\d{13}\\.xlsx$")
                     .match(save.fileName)
                     .hasMatch(),
                 qPrintable(save.fileName));
        const std::optional<XlsxWorkbook> book = readXlsx(save.bytes);
        // Stops the test before the optional is used below.
        QVERIFY(book);
        const XlsxSheet &s = book->sheets.first();
        // The underscore of the title becomes a blank in the sheet name, while the file name above
        // keeps it.
        QCOMPARE(s.name, QStringLiteral("Pending Receivable"));
        QCOMPARE(s.rowTexts(1),
                 (QStringList{"Code", "Amount", "Due", "Approved Date", "Approved Time"}));
        QCOMPARE(s.cell("A2").text, QStringLiteral("0012"));
        QCOMPARE(s.cell("B2").text, QStringLiteral("1,50,000"));
        QCOMPARE(s.cell("B3").number, 150000.5);
        QCOMPARE(s.cell("B3").numberFormat, QStringLiteral("0.00####"));
        QCOMPARE(s.cell("C2").numberFormat, QStringLiteral("dd-mm-yyyy"));
        QCOMPARE(s.cell("C3").text, QStringLiteral("2024-02-30"));
        // 14:30 UTC is 20:00 in India.
        const QDateTime approved(QDate(2024, 3, 5), QTime(20, 0));
        QCOMPARE(s.cell("D2").number, double(QDate(1899, 12, 30).daysTo(approved.date())));
        // Milliseconds since midnight over those of a full day: 72000000 / 86400000 = 0.8333. The
        // date half, 45356, is exact and needs no tolerance.
        QVERIFY(qAbs(s.cell("E2").number - approved.time().msecsSinceStartOfDay() / 86400000.0) <
                1e-9);
    }
};

NORVANE_TEST(TstReportExport)
#include "tst_report_export.moc"
