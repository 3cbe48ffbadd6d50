/*
 * Checks payslip output at two levels. The first class feeds table rows to the plain text helpers
 * for grouping, number words and file names. The second builds whole PDFs from JSON records, opens
 * the bytes again with QPdfDocument and compares the text a reader would extract. Most PDF cases
 * take a sample record, change a few keys and go through slipOf, readSlip and, for tables,
 * between, so they depend on the order in which the page's text is extracted. The download case
 * takes the same records through the fake file saver, which init puts in place beforehand.
 */
#include "support/await.h"
#include "support/fake_file_saver.h"
#include "support/fake_platform.h"
#include "support/norvane_test.h"

#include "core/app_error.h"
#include "features/payroll/models/payslip_pdf_text.h"
#include "features/payroll/widgets/payslip_pdf.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QTest>
#include <QWidget>

using namespace norvane::test;

namespace {

// What the assertions can see of a rendered slip. The defaults describe a document that yielded
// nothing, so a PDF that cannot be opened shows up as zero pages and empty text and not as a
// crash.
struct SlipPdf
{
    QString text;
    int pages = 0;
    bool hasImage = false;
};

// The document reads from the buffer and does not copy it, so the buffer is declared first: locals
// are destroyed in reverse order and it must outlive its reader.
SlipPdf readSlip(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    SlipPdf slip;
    slip.pages = document.pageCount();
    // The newline keeps the last word of one page apart from the first word of the next.
    for (int p = 0; p < document.pageCount(); ++p)
        slip.text += document.getAllText(p).text() + QLatin1Char('\n');
    // Every run of spaces and line breaks becomes one space and the ends are trimmed. That is what
    // lets a label and its amount in separate table cells match as one phrase, such as "Provident
    // Fund 1,800".
    slip.text = slip.text.simplified();
    // This looks in the raw bytes and not in the loaded document, so it relies on the PDF writer
    // spelling the image entry exactly like this, with one space.
    slip.hasImage = bytes.contains("/Subtype /Image");
    return slip;
}

SlipPdf slipOf(const QJsonObject &record)
{
    return readSlip(PayslipPdf::buildNow(record));
}

// The amount stays a QJsonValue so that a test can pass a number or a numeric string, such as 2500
// or "2500", and exercise both forms.
QJsonObject slipLine(const QString &label, const QJsonValue &amount)
{
    return QJsonObject{{QStringLiteral("label"), label}, {QStringLiteral("amount"), amount}};
}

// The text between two markers of the page.
QString between(const QString &text, const QString &from, const QString &to)
{
    // The end marker is searched for after the start marker, so an earlier occurrence of the same
    // word is skipped. If the start marker is absent, start is -1 and the next check discards
    // whatever end holds.
    const qsizetype start = text.indexOf(from);
    const qsizetype end = text.indexOf(to, start + from.size());
    // A visible word is returned because an empty string is a valid answer here: it means both
    // markers were found with nothing between them.
    if (start < 0 || end < 0)
        return QStringLiteral("<missing>");
    return text.mid(start + from.size(), end - start - from.size()).trimmed();
}

} // namespace

class TstPayslipPdfText : public QObject
{
    Q_OBJECT

private slots:
    // Digits group as a last block of three and then pairs, so 12345678 becomes 1,23,45,678.
    // Halves round away from zero: 38200.5 gives 38,201, which rounding to even would miss, and
    // -2499.5 gives -2,500, which rounding towards positive would miss. A value that rounds to
    // zero must also lose its minus sign, as -0.2 does.
    void grouping_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        QTest::newRow("small") << 999.0 << QStringLiteral("999");
        QTest::newRow("thousands") << 38200.0 << QStringLiteral("38,200");
        QTest::newRow("half up") << 38200.5 << QStringLiteral("38,201");
        QTest::newRow("lakh") << 100000.0 << QStringLiteral("1,00,000");
        QTest::newRow("crore") << 12345678.0 << QStringLiteral("1,23,45,678");
        QTest::newRow("negative") << -500.0 << QStringLiteral("-500");
        QTest::newRow("negative half") << -2499.5 << QStringLiteral("-2,500");
        QTest::newRow("zero") << 0.0 << QStringLiteral("0");
        QTest::newRow("tiny negative") << -0.2 << QStringLiteral("0");
    }
    void grouping()
    {
        QFETCH(double, amount);
        QFETCH(QString, text);
        QCOMPARE(payslip_pdf_text::grp(amount), text);
    }

    // The number is split into crore, lakh, thousand and the rest: 12345678 is 1 crore, 23 lakh,
    // 45 thousand and 678. Empty groups are left out, so 10000005 is "One Crore Five", while zero
    // itself still needs a word.
    void words_data()
    {
        QTest::addColumn<qint64>("rupees");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << QStringLiteral("Zero");
        QTest::newRow("teens") << qint64(19) << QStringLiteral("Nineteen");
        QTest::newRow("round tens") << qint64(40) << QStringLiteral("Forty");
        QTest::newRow("net") << qint64(38200) << QStringLiteral("Thirty Eight Thousand Two Hundred");
        QTest::newRow("rounded net")
            << qint64(38201) << QStringLiteral("Thirty Eight Thousand Two Hundred One");
        QTest::newRow("crore") << qint64(12345678)
                               << QStringLiteral("One Crore Twenty Three Lakh Forty Five "
                                                 "Thousand Six Hundred Seventy Eight");
        QTest::newRow("gaps") << qint64(10000005) << QStringLiteral("One Crore Five");
        QTest::newRow("lakh only") << qint64(500000) << QStringLiteral("Five Lakh");
        QTest::newRow("negative") << qint64(-500) << QStringLiteral("Minus Five Hundred");
        // 20000000000 divided by one crore (10000000) is 2000, so the crore count must itself be
        // spelled out as a number above a hundred. The value does not fit in 32 bits, hence the
        // qint64 column.
        QTest::newRow("thousands of crores")
            << qint64(20000000000) << QStringLiteral("Two Thousand Crore");
    }
    void words()
    {
        QFETCH(qint64, rupees);
        QFETCH(QString, text);
        QCOMPARE(payslip_pdf_text::words(rupees), text);
    }

    // Runs of spaces and punctuation become a single underscore, with none left at the ends: " A.
    // B " turns into A_B.
    void fileNames_data()
    {
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<QString>("name");
        QTest::newRow("sample") << PayslipPdf::sampleData(QStringLiteral("BREVANTA"), 7, 2025)
                                << QStringLiteral("Payslip_Sample_Employee_7_2025.pdf");
        QTest::newRow("punctuation")
            << QJsonObject{{QStringLiteral("full_name"), QStringLiteral(" A. B ")},
                           {QStringLiteral("month"), 3},
                           {QStringLiteral("year"), 2025}}
            << QStringLiteral("Payslip_A_B_3_2025.pdf");
        // The vowel signs in these Devanagari names are combining marks and not letters, so a
        // filter that kept letters and digits alone would damage the name.
        QTest::newRow("non-latin name")
            << QJsonObject{{QStringLiteral("full_name"), QStringLiteral("राम")},
                           {QStringLiteral("month"), 7},
                           {QStringLiteral("year"), 2025}}
            << QStringLiteral("Payslip_राम_7_2025.pdf");
        QTest::newRow("two devanagari names stay apart")
            << QJsonObject{{QStringLiteral("full_name"), QStringLiteral("सीता देवी")},
                           {QStringLiteral("month"), 7},
                           {QStringLiteral("year"), 2025}}
            << QStringLiteral("Payslip_सीता_देवी_7_2025.pdf");
        // With no name, month or year the period label supplies the tail. Its leading "../" must
        // vanish, because the result is used as a file name and may not carry a path.
        QTest::newRow("no name, path in the period")
            << QJsonObject{{QStringLiteral("period_label"), QStringLiteral("../1 Mar – 15 Mar")}}
            << QStringLiteral("Salary_payslip_1_Mar_15_Mar.pdf");
    }
    void fileNames()
    {
        QFETCH(QJsonObject, record);
        QFETCH(QString, name);
        QCOMPARE(payslip_pdf_text::fileName(record), name);
    }
};

NORVANE_TEST(TstPayslipPdfText)

class TstPayslipPdf : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init before every test function and again for each data row, so a case does not
    // have to install the fake platform itself.
    void init() { installFakePlatform(); }

    // The amount is given as text with a half rupee, so figures and words must both parse it and
    // round it the same way. Rounding in one place only would print 38,201 beside "Two Hundred".
    void netPayInFiguresAndWords()
    {
        QJsonObject record = PayslipPdf::sampleData(QStringLiteral("BREVANTA"), 7, 2025);
        record[QStringLiteral("net_pay")] = QStringLiteral("38200.5");
        const SlipPdf slip = slipOf(record);
        QCOMPARE(slip.pages, 1);
        QVERIFY2(slip.text.contains(QStringLiteral("Net Pay = 38,201 Rupees Thirty Eight Thousand "
                                                   "Two Hundred One")),
                 qPrintable(slip.text));
        // The INR suffix belongs to the other letterhead, which prints its net pay as "40,000
        // INR".
        QVERIFY(!slip.text.contains(QStringLiteral(" INR")));
    }

    // The organisation code selects more than the title: the logo, the currency wording, the
    // sample deductions and the chapter heading all change with it. The sister sample has no
    // provident fund line, which accounts for its net pay: 38,200 + 1,800 = 40,000.
    void letterheads()
    {
        const SlipPdf firm = slipOf(PayslipPdf::sampleData(QStringLiteral("BREVANTA"), 7, 2025));
        QVERIFY(firm.hasImage);
        QVERIFY(firm.text.contains(
            QStringLiteral("BREVANTA CAPITAL FINANCIAL SERVICES PRIVATE LIMITED")));
        QVERIFY(firm.text.contains(QStringLiteral("Provident Fund 1,800")));
        QVERIFY(firm.text.contains(QStringLiteral("Income tax 0")));
        QVERIFY(firm.text.contains(QStringLiteral("Net Pay = 38,200 Rupees")));
        QVERIFY(firm.text.contains(QStringLiteral("Deduction Under Chapter VI-A")));
        QVERIFY(firm.text.contains(QStringLiteral("Total VI A Deduction")));
        QVERIFY(firm.text.contains(QStringLiteral("Payslip for the month July 2025")));

        // The code is read in any case; the sister organisation prints no logo.
        QJsonObject sister = PayslipPdf::sampleData(QStringLiteral("quellmar"), 7, 2025);
        const SlipPdf other = slipOf(sister);
        QVERIFY(!other.hasImage);
        QVERIFY(other.text.contains(QStringLiteral("Quellmar Consultancy")));
        QVERIFY(other.text.contains(QStringLiteral("Net Pay = 40,000 INR")));
        // The table heading runs straight into the income tax row, which proves that no other
        // deduction is printed before it.
        QVERIFY(other.text.contains(QStringLiteral("Deductions Amount Income tax 0")));
        QVERIFY(other.text.contains(QStringLiteral("Deduction Under Chapter VIII")));

        // An organisation's name replaces the default one; blanks count as none.
        sister[QStringLiteral("organisation_name")] = QStringLiteral("  Acme Advisory  ");
        QVERIFY(slipOf(sister).text.contains(QStringLiteral("Acme Advisory")));
        QJsonObject blank = PayslipPdf::sampleData(QStringLiteral("BREVANTA"), 7, 2025);
        blank[QStringLiteral("organisation_name")] = QStringLiteral("   ");
        // An empty list must still produce a row, the "-- 0" placeholder checked below, and not a
        // heading with nothing under it.
        blank[QStringLiteral("deductions")] = QJsonArray();
        const SlipPdf firmEmpty = slipOf(blank);
        QVERIFY(firmEmpty.text.contains(QStringLiteral("BREVANTA CAPITAL")));
        QVERIFY(firmEmpty.text.contains(QStringLiteral("Deductions Amount -- 0")));
    }

    // The year runs from April to March, and a slip prints one zero for each month up to its own.
    // April gives 1, September 4 + 2 = 6, and March all 12.
    void taxPaidMonths_data()
    {
        QTest::addColumn<int>("month");
        QTest::addColumn<QString>("first");  // April to July
        QTest::addColumn<QString>("second"); // August to November
        QTest::addColumn<QString>("third");  // December to March
        QTest::newRow("April") << 4 << QStringLiteral("0") << QString() << QString();
        QTest::newRow("September") << 9 << QStringLiteral("0 0 0 0") << QStringLiteral("0 0")
                                   << QString();
        QTest::newRow("March") << 3 << QStringLiteral("0 0 0 0") << QStringLiteral("0 0 0 0")
                               << QStringLiteral("0 0 0 0");
        // Month 13 must print no amounts at all. Simply wrapping it round the year would make it
        // count as January and print ten zeros.
        QTest::newRow("no month") << 13 << QString() << QString() << QString();
    }
    // A block's four month names come out before its amounts, so the amounts lie between those
    // names and the start of the next block, or the footer for the last one. An empty expected
    // value still requires the headings to be present, since between answers "<missing>"
    // otherwise.
    void taxPaidMonths()
    {
        QFETCH(int, month);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, third);
        const QString text =
            slipOf(PayslipPdf::sampleData(QStringLiteral("BREVANTA"), month, 2025)).text;
        QCOMPARE(between(text, QStringLiteral("April May June July"), QStringLiteral("August")),
                 first);
        QCOMPARE(between(text, QStringLiteral("August September October November"),
                         QStringLiteral("December")),
                 second);
        QCOMPARE(between(text, QStringLiteral("December January February March"),
                         QStringLiteral("This is a system-generated payslip")),
                 third);
    }

    // The TDS section prints the tax the slip deducts; the fixed zeros only where it has none.
    void tdsSectionPrintsTheSlipsTax()
    {
        // How many of the section's three headings the page prints.
        const auto tdsHeadings = [](const QJsonObject &record) {
            // The record is rendered afresh on every call, so the count reflects the keys as they
            // stand at that moment.
            const QString text = slipOf(record).text;
            int shown = 0;
            for (const char *heading : {"TDS Details", "Income Tax Deduction", "Tax Paid Details"})
                shown += text.contains(QLatin1String(heading)) ? 1 : 0;
            return shown;
        };
        QJsonObject record = PayslipPdf::sampleData(QStringLiteral("BREVANTA"), 7, 2025);
        QCOMPARE(tdsHeadings(record), 3);
        QString text = slipOf(record).text;
        // The untouched sample deducts no tax, so this first group pins down the zeros before real
        // amounts replace them.
        QVERIFY(text.contains(QStringLiteral("Profession Tax 0")));
        QVERIFY(text.contains(QStringLiteral("Monthly Projected Tax 0.00")));
        QVERIFY(text.contains(QStringLiteral("Tax to be Deducted 0")));
        QVERIFY(text.contains(QStringLiteral("Tax Deducted Till Date 0")));

        // The tax lines are recognised by their labels, which differ from the wording of the
        // section: "Professional Tax" feeds "Profession Tax". The income tax is passed as text to
        // show that a string amount counts too.
        record[QStringLiteral("deductions")] =
            QJsonArray{slipLine(QStringLiteral("Provident Fund"), 1800),
                       slipLine(QStringLiteral("Professional Tax"), 200),
                       slipLine(QStringLiteral("Income Tax (TDS)"), QStringLiteral("2500"))};
        QVERIFY(PayslipPdf::showsTds(record));
        QCOMPARE(tdsHeadings(record), 3);
        text = slipOf(record).text;
        QVERIFY(text.contains(QStringLiteral("Income Tax (TDS) 2,500")));
        QVERIFY2(text.contains(QStringLiteral("Profession Tax 200")), qPrintable(text));
        // This field prints two decimals and no grouping, unlike the 2,500 in the deductions
        // table.
        QVERIFY(text.contains(QStringLiteral("Monthly Projected Tax 2500.00")));
        // July is the fourth month of the year: April to June paid nothing shown, July its tax.
        QCOMPARE(between(text, QStringLiteral("April May June July"), QStringLiteral("August")),
                 QStringLiteral("0 0 0 2,500"));
        // The year's block agrees with the month's tax and the paid table.
        QVERIFY2(text.contains(QStringLiteral("Tax 30,000 Surcharge")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Tax to be Deducted 30,000")));
        QVERIFY(text.contains(QStringLiteral("Tax Deducted Till Date 2,500")));
        // The slip's own keys win over its lines.
        record[QStringLiteral("income_tax")] = 3000;
        record[QStringLiteral("professional_tax")] = QStringLiteral("150");
        text = slipOf(record).text;
        QVERIFY(text.contains(QStringLiteral("Monthly Projected Tax 3000.00")));
        QVERIFY(text.contains(QStringLiteral("Profession Tax 150")));

        // A fresh sample drops the tax keys set above, so show_tds is the one thing that differs
        // from the first check.
        record = PayslipPdf::sampleData(QStringLiteral("BREVANTA"), 7, 2025);
        record[QStringLiteral("show_tds")] = false;
        QCOMPARE(tdsHeadings(record), 0);
        // Comparing the end of the text proves that nothing is printed after the footer once the
        // section is gone.
        QVERIFY(slipOf(record).text.endsWith(
            QStringLiteral("This is a system-generated payslip and does not require a signature.")));
        record[QStringLiteral("show_tds")] = true;
        QCOMPARE(tdsHeadings(record), 3);
    }

    // The record is written out by hand and mixes value types on purpose: a numeric employee
    // number, the month as text and one earning as text.
    void earningsAdjustmentsAndDetails()
    {
        QJsonObject record{
            {QStringLiteral("full_name"), QStringLiteral("Asha Rao")},
            {QStringLiteral("employee"), 42},
            {QStringLiteral("month"), QStringLiteral("5")},
            {QStringLiteral("year"), 2025},
            {QStringLiteral("date_of_joining"), QStringLiteral("2023-01-09")},
            {QStringLiteral("payable_days"), 0},
            {QStringLiteral("total_days"), 31},
            {QStringLiteral("lop_days"), 1.5},
            {QStringLiteral("earnings"),
             QJsonArray{slipLine(QStringLiteral("Basic"), 20000),
                        slipLine(QStringLiteral("HRA"), QStringLiteral("8000")),
                        slipLine(QStringLiteral("Conveyance"), 2000)}},
            {QStringLiteral("arrear"), 2500},
            {QStringLiteral("arrear_label"), QStringLiteral("  ")},
            {QStringLiteral("incentive"), 1000},
            {QStringLiteral("incentive_label"), QStringLiteral("Sales incentive")},
            {QStringLiteral("gross_earnings"), 30000},
            {QStringLiteral("deductions"),
             QJsonArray{slipLine(QStringLiteral("Provident Fund"), 1800),
                        slipLine(QStringLiteral("Canteen"), 250)}},
            {QStringLiteral("total_deductions"), 2050},
            {QStringLiteral("net_pay"), 31450},
            {QStringLiteral("heading"), QStringLiteral("Salary – May ₹ slip")},
        };
        const QString text = slipOf(record).text;
        // The en dash and the rupee sign in the heading are replaced by plain "-" and "Rs." on the
        // page.
        QVERIFY2(text.contains(QStringLiteral("Salary - May Rs. slip")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Joining Date: 09/01/2023")));
        // Zero payable days counts as not given, so the 31 total days are printed in its place,
        // with one decimal.
        QVERIFY(text.contains(QStringLiteral("Effective Work Days: 31.0")));
        QVERIFY(text.contains(QStringLiteral("LOP: 1.5")));
        QVERIFY(text.contains(QStringLiteral("Employee No: 42")));
        // A label of blanks falls back to the default wording, whereas the incentive below keeps
        // the label it was given.
        QVERIFY(text.contains(QStringLiteral("Arrear Salary 2,500")));
        QVERIFY(text.contains(QStringLiteral("Sales incentive 1,000")));
        // Arrear and incentive are added on top of the gross: 30,000 + 2,500 + 1,000 = 33,500.
        // Taking off the 2,050 of deductions gives the record's net pay of 31,450.
        QVERIFY(text.contains(QStringLiteral("Total earnings (A) 33,500")));
        QVERIFY(text.contains(QStringLiteral("Total deductions (B) 2,050")));
        // The annual breakup has the three earnings only.
        QCOMPARE(between(text, QStringLiteral("Desciption Gross Exempt Taxable"),
                         QStringLiteral("Deduction Under Chapter")),
                 QStringLiteral("Basic 2,40,000 0 2,40,000 HRA 96,000 0 96,000 Conveyance 24,000 "
                                "0 24,000"));
        // 2,40,000 + 96,000 + 24,000 = 3,60,000. Had the arrear and incentive been annualised as
        // well, this would be 33,500 × 12 = 4,02,000. The taxable figure below is 75,000 less.
        QVERIFY(text.contains(QStringLiteral("Income after Section 10 Exemption 3,60,000")));
        QVERIFY(text.contains(QStringLiteral("Taxable Income 2,85,000")));

        // Without a list the three standard lines stand in, a zero "other" left out.
        record.remove(QStringLiteral("earnings"));
        record[QStringLiteral("basic")] = 20000;
        record[QStringLiteral("hra")] = 10000;
        record[QStringLiteral("other_earnings")] = 0;
        const QString standard = slipOf(record).text;
        // The arrear and incentive are still set in the record and still must not appear in the
        // breakup. The house rent of 10,000 a month gives 1,20,000.
        QCOMPARE(between(standard, QStringLiteral("Desciption Gross Exempt Taxable"),
                         QStringLiteral("Deduction Under Chapter")),
                 QStringLiteral("Basic Salary 2,40,000 0 2,40,000 House Rent Allowance 1,20,000 "
                                "0 1,20,000"));
    }

    // A deduction that is a bare string and not an object must raise AppError instead of being
    // skipped, since a slip lacking a deduction would look valid. Both ways in are covered: the
    // direct call throws at once, and the asynchronous one delivers the error through await.
    void malformedLineFailsTheBuild()
    {
        QJsonObject record = PayslipPdf::sampleData(QStringLiteral("BREVANTA"), 7, 2025);
        record[QStringLiteral("deductions")] = QJsonArray{QStringLiteral("Provident Fund")};
        QVERIFY_THROWS_EXCEPTION(AppError, PayslipPdf::buildNow(record));
        QVERIFY_THROWS_EXCEPTION(AppError, await(PayslipPdf::build(record)));
    }

    // A second slip of the same name never replaces the first; a name in any script is kept,
    // cut to the file system's 255 bytes at a whole character.
    void downloadKeepsEverySlip()
    {
        QWidget screen;
        const QJsonObject record = PayslipPdf::sampleData(QStringLiteral("QUELLMAR"), 7, 2025);
        // Each download is awaited before the next begins, so the first file is already there when
        // the second asks for the same name and receives " (1)".
        const QString first = await(PayslipPdf::download(&screen, record));
        const QString second = await(PayslipPdf::download(&screen, record));
        QVERIFY(first.endsWith(QStringLiteral("/Payslip_Sample_Employee_7_2025.pdf")));
        QVERIFY(second.endsWith(QStringLiteral("/Payslip_Sample_Employee_7_2025 (1).pdf")));
        QVERIFY(QFile::exists(first) && QFile::exists(second));
        FakeFileSaver &saver = fakeFileSaver();
        // The last recorded save is the second download. Its bytes are read back as a PDF to show
        // that the saver was handed the real slip.
        QCOMPARE(saver.saves.last().ifExists, platform::FileSaver::IfExists::KeepBoth);
        QVERIFY(readSlip(saver.saves.last().bytes).text.contains(QStringLiteral("40,000 INR")));

        QJsonObject hindi = record;
        // This letter takes three bytes in UTF-8, so the name alone is 900 bytes. A cut at a fixed
        // byte count could fall inside a letter, and a cut at 255 characters would still be far
        // too long.
        hindi[QStringLiteral("full_name")] = QString(300, QChar(0x0930)); // र × 300
        const QString long1 = await(PayslipPdf::download(&screen, hindi));
        const QString fileName = QFileInfo(long1).fileName();
        // The shortening must fall on the name: the prefix before it and the extension after it
        // both have to survive.
        QVERIFY(fileName.startsWith(QStringLiteral("Payslip_") + QChar(0x0930)));
        QVERIFY(fileName.endsWith(QStringLiteral(".pdf")));
        // The size is measured in UTF-8 bytes because the limit is in bytes; 85 of these letters
        // already fill 255.
        QVERIFY(fileName.toUtf8().size() <= 255);
        QVERIFY(QFile::exists(long1));
    }
};

NORVANE_TEST(TstPayslipPdf)
#include "tst_payslip_pdf.moc"
