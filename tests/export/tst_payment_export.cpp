/*
 * Exports payment rows to Excel and PDF on a fake platform, then reads the results back and checks
 * what a user would see. Workbooks are opened from the fake Downloads folder with an xlsx reader;
 * PDFs are turned into plain text and searched. The later tests look at the saving itself: file
 * names, name clashes, temporary files and errors. The fake file saver is shared state, and init()
 * installs the fake platform anew before each test.
 */
#include "support/await.h"
#include "support/fake_file_saver.h"
#include "support/fake_platform.h"
#include "support/norvane_test.h"
#include "support/test_failure.h"
#include "support/xlsx_reader.h"

#include "core/app_error.h"
#include "core/export/payment_export_helper.h"
#include "core/utils/date_utils.h"

#include <QDir>
#include <QFile>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>

using namespace norvane::test;

namespace {

// Gives a complete row in which the amount alone varies. The net payable has three decimals so
// that rounding shows, and fields not set here, such as the bank, serve as the blank cases.
PaymentExportRow payment(double amount)
{
    PaymentExportRow p;
    p.status = QStringLiteral("APPROVED");
    p.groupCode = QStringLiteral("GRP-1");
    p.paymentType = QStringLiteral("PAY");
    p.payeeKind = QStringLiteral("Vendor Payment");
    p.paymentDate = QStringLiteral("2024-03-05");
    p.paymentMode = QStringLiteral("NEFT");
    p.vendorName = QStringLiteral("Marigold Traders");
    p.purchaseCode = QStringLiteral("PUR-9");
    p.amount = amount;
    p.netPayable = 1234.567;
    p.hasAssociate = true;
    p.approvedAt = QStringLiteral("2024-03-05T09:15:00Z");
    return p;
}

// The parsed book is read only after the guard, which also demands exactly one sheet; failTest()
// has to end the call when the workbook can't be read.
XlsxSheet sheetOf(const QByteArray &bytes)
{
    QString error;
    const std::optional<XlsxWorkbook> book = readXlsx(bytes, &error);
    if (!book || book->sheets.size() != 1)
        failTest(QStringLiteral("unexpected workbook: ") + error);
    return book->sheets.first();
}

// The register as the export writes it: the one sheet of the file it left in Downloads.
XlsxSheet exportedSheet(const QList<PaymentExportRow> &payments, const QString &filterText)
{
    // The export returns the name it actually saved under, so the file is looked up by that name
    // and not by one worked out here.
    const QString name = await(PaymentExportHelper::exportExcel(payments, filterText));
    QFile file(QDir(fakeFileSaver().downloadsFolder()).filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        failTest(QStringLiteral("no file in Downloads: ") + name);
    return sheetOf(file.readAll());
}

// Goes through a temporary file and joins the text of all pages. simplified() turns line breaks
// and runs of spaces into single spaces, so neighbouring cells can be matched as one phrase such
// as "PUR-9 10.00".
QString pdfText(const QByteArray &pdf)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        failTest(QStringLiteral("cannot write the PDF"));
    file.write(pdf);
    // Closing writes out what is still buffered; the document is loaded from the path and would
    // otherwise miss the end of the file.
    file.close();
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::Error::None)
        failTest(QStringLiteral("unreadable PDF"));
    QString text;
    for (int p = 0; p < document.pageCount(); ++p)
        text += document.getAllText(p).text() + QLatin1Char('\n');
    return text.simplified();
}

} // namespace

class TstPaymentExport : public QObject
{
    Q_OBJECT

private slots:
    void init() { installFakePlatform(); }

    void registerLayout()
    {
        // The second row gathers the awkward inputs: an empty status, a code of blanks, a date in
        // the wrong format, no approval time and a remark that looks like a formula.
        PaymentExportRow odd = payment(250);
        odd.status.clear();
        odd.groupCode = QStringLiteral("  ");
        odd.paymentDate = QStringLiteral("05/03/2024"); // not ISO
        odd.approvedAt.clear();
        odd.hasAssociate = false;
        odd.remarks = QStringLiteral("=HYPERLINK(\"http://x\")");
        const XlsxSheet s = exportedSheet({payment(1000), odd}, QStringLiteral(" Mode: NEFT "));

        QCOMPARE(s.name, QStringLiteral("Payments"));
        QCOMPARE(s.cell("A1").text, QStringLiteral("Share Payment Report"));
        QVERIFY(s.cell("A1").bold);
        QCOMPARE(s.cell("A1").fontSize, 13.0);
        QVERIFY(QRegularExpression(
                    QStringLiteral(
                        "^Generated: \\d{1,2} [A-Z][a-z]{2} \\d{4}, \\d{2}:\\d{2} (AM|PM) IST$"))
                    .match(s.cell("A2").text)
                    .hasMatch());
        // The blanks around the given filter text are trimmed off before it is printed.
        QCOMPARE(s.cell("A3").text, QStringLiteral("Filter: Mode: NEFT"));
        QCOMPARE(s.cell("A4").text, QStringLiteral("Rows: 2"));
        // Row 5 separates the header block from the table. Payments start in row 7, below the
        // headings in row 6, and the total follows the last payment, which is row 9 for two rows.
        QVERIFY(!s.hasCell(5, 1) || s.cell("A5").type == XlsxCell::Type::Empty);

        const QStringList headings = s.rowTexts(6);
        // The table runs from A to AC, that is 26 + 3 = 29 columns. Amount is at index 13 counted
        // from zero, hence column N.
        QCOMPARE(headings.size(), 29);
        QCOMPARE(headings.first(), QStringLiteral("Status"));
        QCOMPARE(headings.at(13), QStringLiteral("Amount"));
        QCOMPARE(headings.last(), QStringLiteral("Approved Time"));
        const XlsxCell heading = s.cell("N6");
        QVERIFY(heading.bold && heading.wrap);
        QCOMPARE(heading.fontColor, QStringLiteral("FFFFFFFF"));
        QCOMPARE(heading.fillColor, QStringLiteral("FF1E3A8A"));
        QCOMPARE(heading.horizontal, QStringLiteral("center"));

        // First payment.
        QCOMPARE(s.cell("A7").text, QStringLiteral("APPROVED"));
        // Spreadsheets store a date as the number of days since 30 December 1899, so 5 March 2024
        // is 45356. The cell holds a real date and not a text, which keeps it sortable.
        QCOMPARE(s.cell("E7").number, double(QDate(1899, 12, 30).daysTo(QDate(2024, 3, 5))));
        QCOMPARE(s.cell("E7").numberFormat, QStringLiteral("dd-mm-yyyy"));
        QCOMPARE(s.cell("G7").text, QStringLiteral("-")); // no bank
        QCOMPARE(s.cell("N7").number, 1000.0);
        QCOMPARE(s.cell("N7").numberFormat, QStringLiteral("0.00"));
        // The value itself is rounded from 1234.567, not just its display format.
        QCOMPARE(s.cell("Q7").number, 1234.57);
        QCOMPARE(s.cell("U7").text, QStringLiteral("Yes"));
        // 09:15 UTC is 2:45 PM in India.
        QCOMPARE(s.cell("AB7").number, double(QDate(1899, 12, 30).daysTo(QDate(2024, 3, 5))));
        QCOMPARE(s.cell("AB7").numberFormat, QStringLiteral("dd-mm-yyyy"));
        // A time of day is stored as a fraction of a day: 14:45 is 14.75 / 24, about 0.6146. The
        // small tolerance allows for floating-point error.
        QVERIFY(qAbs(s.cell("AC7").number - 14.75 / 24) < 1e-9);
        QCOMPARE(s.cell("AC7").numberFormat, QStringLiteral("hh:mm AM/PM"));

        // Second payment: the status stays blank, other blanks read "-", unreadable dates stay
        // empty, and user text is never a formula.
        QCOMPARE(s.cell("A8").type, XlsxCell::Type::Empty);
        QCOMPARE(s.cell("B8").text, QStringLiteral("-"));
        QCOMPARE(s.cell("E8").type, XlsxCell::Type::Empty);
        QCOMPARE(s.cell("U8").text, QStringLiteral("No"));
        QCOMPARE(s.cell("Y8").text, QStringLiteral("=HYPERLINK(\"http://x\")"));
        QVERIFY(s.cell("Y8").formula.isEmpty());
        QCOMPARE(s.cell("AB8").type, XlsxCell::Type::Empty);
        QCOMPARE(s.cell("AC8").type, XlsxCell::Type::Empty);

        QCOMPARE(s.cell("A9").text, QStringLiteral("TOTAL"));
        QVERIFY(s.cell("A9").bold);
        // 1000 + 250, in the same column as the amounts it adds up.
        QCOMPARE(s.cell("N9").number, 1250.0);
        QVERIFY(s.cell("N9").bold);
        QCOMPARE(s.lastRow(), 9);

        for (int c = 1; c <= 29; ++c) {
            // The money columns are N to T and V to X. Column 21, U, lies between them and holds
            // Yes or No, so it keeps the wider text width.
            const bool moneyColumn = (c >= 14 && c <= 20) || (c >= 22 && c <= 24);
            QCOMPARE(s.columnWidth(c), moneyColumn ? 16.0 : 20.0);
        }
    }

    void totalEqualsTheSumOfTheShownAmounts()
    {
        // Each of these rounds up when shown; their unrounded sum would print 4.69.
        const QList<PaymentExportRow> payments = {payment(1.005), payment(2.675), payment(1.005)};
        // Shown amounts are 1.01 + 2.68 + 1.01 = 4.70, whereas the raw sum is 4.685. Someone
        // adding up the printed column must arrive at the printed total.
        const XlsxSheet s = exportedSheet(payments, {});
        double shown = 0;
        for (int r = 7; r <= 9; ++r)
            shown += s.cell(r, 14).number;
        // As doubles, 1.005 and 2.675 lie slightly below those values, so rounding the bare binary
        // number would give 1.00 and 2.67. The export must round the decimal value that was meant.
        QCOMPARE(s.cell("N7").number, 1.01);
        QCOMPARE(s.cell("N8").number, 2.68);
        QCOMPARE(s.cell("A10").text, QStringLiteral("TOTAL"));
        QCOMPARE(s.cell("N10").number, 4.70);
        QVERIFY(qAbs(s.cell("N10").number - shown) < 1e-9);

        // The PDF is built from the same rows and must agree with the workbook on the total.
        const QString pdf = pdfText(PaymentExportHelper::buildPdfBytes(payments, {}));
        QVERIFY2(pdf.contains(QStringLiteral("Total amount: 4.70")), qPrintable(pdf));
        QVERIFY(pdf.contains(QStringLiteral("TOTAL")));
    }

    void emptyRegister()
    {
        // A filter of nothing but blanks counts as no filter and gets the default wording.
        const XlsxSheet s = exportedSheet({}, QStringLiteral("   "));
        QCOMPARE(s.cell("A3").text, QStringLiteral("Filter: All approved payments"));
        QCOMPARE(s.cell("A4").text, QStringLiteral("Rows: 0"));
        // The sheet ends with the headings in row 6: with no payments there is no total row
        // either.
        QCOMPARE(s.lastRow(), 6);
        const QString pdf = pdfText(PaymentExportHelper::buildPdfBytes({}, {}));
        QVERIFY2(pdf.contains(QStringLiteral("Rows: 0 Total amount: 0.00")), qPrintable(pdf));
        QVERIFY(pdf.contains(QStringLiteral("Filter: All approved payments")));
        // The search is case-sensitive, so the summary "Total amount" does not match; what must be
        // missing is the table's total row.
        QVERIFY(!pdf.contains(QStringLiteral("TOTAL")));
    }

    void pdfShowsTheRegister()
    {
        // The receipt still carries the purchase code set by payment(), so finding SALE-77 beside
        // its amount shows that the payment type decides which code is printed.
        PaymentExportRow receipt = payment(1234567.5);
        receipt.paymentType = QStringLiteral("RECEIVE");
        receipt.payeeKind = QStringLiteral("Client Receipt");
        receipt.saleCode = QStringLiteral("SALE-77");
        receipt.paymentDate = QStringLiteral("05/03/2024");
        receipt.vendorName.clear();
        const QString pdf = pdfText(PaymentExportHelper::buildPdfBytes({payment(10), receipt}, {}));
        for (const char *heading :
             {"Status", "Code", "Payment For", "UTR No", "Deal Code", "Amount"})
            QVERIFY2(pdf.contains(QLatin1String(heading)), heading);
        // The match also proves that the deal code stands directly before the amount in the row.
        QVERIFY(pdf.contains(QStringLiteral("PUR-9 10.00")));
        // A client receipt shows its sale; an unreadable date is printed as received.
        QVERIFY(pdf.contains(QStringLiteral("SALE-77 12,34,567.50")));
        // The PDF differs from the workbook here: there an unreadable date leaves the cell empty,
        // because a date cell needs a number.
        QVERIFY(pdf.contains(QStringLiteral("05/03/2024")));
        // Digits are grouped the Indian way, the last three and then in pairs: 1234567.5 + 10
        // becomes 12,34,577.50.
        QVERIFY(pdf.contains(QStringLiteral("Total amount: 12,34,577.50")));
    }

    void exportsSaveIntoDownloads()
    {
        const QString xlsx = await(PaymentExportHelper::exportExcel({payment(5)}, {}));
        const QString pdf = await(PaymentExportHelper::exportPdf({payment(5)}, {}));
        QVERIFY2(QRegularExpression("^payment_report_\\d{8}_\\d{4}\\.xlsx$").match(xlsx).hasMatch(),
                 qPrintable(xlsx));
        QVERIFY2(QRegularExpression("^payment_report_\\d{8}_\\d{4}\\.pdf$").match(pdf).hasMatch(),
                 qPrintable(pdf));
        // The saves are recorded in call order, so index 0 is the workbook and index 1 the PDF.
        const QList<FakeFileSaver::Save> &saves = fakeFileSaver().saves;
        QCOMPARE(saves.size(), 2);
        for (const FakeFileSaver::Save &save : saves) {
            QCOMPARE(save.kind, FakeFileSaver::Save::Kind::Downloads);
            // With KeepBoth an existing file of the same name is never overwritten; the new one
            // gets another name.
            QCOMPARE(save.ifExists, platform::FileSaver::IfExists::KeepBoth);
        }
        QCOMPARE(saves.at(0).fileName, xlsx);
        // The workbook is written straight to a file and handed over as one, never as bytes
        // in memory, and the finished file does not stay behind.
        QVERIFY(saves.at(0).moved);
        QVERIFY(readXlsx(saves.at(0).bytes));
        QVERIFY(QDir(fakeFileSaver().temporaryFolder()).entryList(QDir::Files).isEmpty());
        QVERIFY(saves.at(1).bytes.startsWith("%PDF"));
        // Exporting saves the file but does not open it.
        QVERIFY(fakeFileSaver().openedFiles.isEmpty());
    }

    // Two exports in the same India minute share a name: the second is kept beside the first
    // and its own name is returned.
    void secondExportInTheMinuteKeepsTheFirst()
    {
        // The fixed clock reads 09:00:30 UTC. India is 5 hours 30 minutes ahead, so the name
        // carries 1430, and seconds play no part in it.
        date_utils::setClockForTesting(
            [] { return QDateTime(QDate(2026, 3, 10), QTime(9, 0, 30), Qt::UTC); });
        const QString first = await(PaymentExportHelper::exportExcel({payment(5)}, {}));
        const QString second = await(PaymentExportHelper::exportExcel({payment(6)}, {}));
        // The clock is put back before the first check, because a failed QCOMPARE leaves the
        // function and would pass the fixed time on to later tests.
        date_utils::setClockForTesting({});
        QCOMPARE(first, QStringLiteral("payment_report_20260310_1430.xlsx"));
        QCOMPARE(second, QStringLiteral("payment_report_20260310_1430 (1).xlsx"));
        const QDir downloads(fakeFileSaver().downloadsFolder());
        QStringList files = downloads.entryList(QDir::Files);
        // Both lists are sorted the same way, so the comparison does not depend on how the folder
        // orders "(1)" against the plain name.
        files.sort();
        QStringList want{first, second};
        want.sort();
        QCOMPARE(files, want);
        QFile kept(downloads.filePath(first));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // The two exports have different amounts, so equal bytes show that the first file was left
        // untouched by the second.
        QCOMPARE(kept.readAll(), fakeFileSaver().saves.first().bytes);
    }

    void saveFailureReachesTheCaller()
    {
        // An empty register is enough here: it is still built and handed to the saver, which then
        // fails with this text.
        fakeFileSaver().failure = QStringLiteral("No Downloads folder");
        try {
            await(PaymentExportHelper::exportExcel({}, {}));
            // Reached when no error was thrown. QFAIL records the failure and returns, so the
            // catch below is for the expected AppError.
            QFAIL("no error");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), QStringLiteral("No Downloads folder"));
        }
        // The temporary workbook has to be removed on the failing path as well, not just after a
        // successful save.
        QVERIFY(QDir(fakeFileSaver().temporaryFolder()).entryList(QDir::Files).isEmpty());
    }
};

NORVANE_TEST(TstPaymentExport)
#include "tst_payment_export.moc"
