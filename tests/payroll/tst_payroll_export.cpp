/*
 * Builds payroll workbooks and their texts from hand-made payslips and checks what comes out. The
 * first test goes through the whole download: the export coroutine writes a file, the fake saver
 * records it, and the file is read back. The next two build a sheet in memory and read it back
 * from its bytes, with register columns looked up by header so that the checks don't hang on
 * column order. The last one checks the projection rows, file names, rounding and notes without a
 * workbook. The fake platform is installed before each test function.
 */
#include "support/await.h"
#include "support/fake_file_saver.h"
#include "support/fake_platform.h"
#include "support/norvane_test.h"
#include "support/xlsx_reader.h"

#include "core/export/pro_excel_export.h"
#include "features/payroll/services/payroll_export.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QWidget>

using namespace norvane::test;

namespace {

// Gives a payslip that is complete enough to be paid; tests overwrite or remove keys to make a
// special case. Amounts come both as a number (basic) and as text (hra), so both ways of reading
// them are used. The name goes into username in lower case.
QJsonObject exportSlip(const QString &name, const QJsonValue &status, const QJsonArray &deductions)
{
    return QJsonObject{{"id", 1},
                       {"full_name", name},
                       {"username", name.toLower() + "@x.in"},
                       {"employee_code", "007"},
                       {"status", status},
                       {"month", 3},
                       {"year", 2025},
                       {"date_of_joining", "2023-06-01"},
                       {"bank_account_number", "001234567890"},
                       {"bank_ifsc", "HDFC0001234"},
                       {"basic", 12345.5},
                       {"hra", "4000.49"},
                       {"net_pay", 12345.5},
                       {"total_days", 31},
                       {"paid_days", 30},
                       {"lop_days", 1},
                       {"deductions", deductions},
                       {"finalized_on", "2025-03-31T20:00:00Z"}};
}

// The amount is a QJsonValue, so a test can pass a number, a number as text or text that is no
// number.
QJsonObject exportDeduction(const QString &label, const QJsonValue &amount)
{
    return QJsonObject{{"label", label}, {"amount", amount}, {"source", "MANUAL"}};
}

// Sheet columns count from 1, the list from 0. A header that isn't there gives -1 + 1 = 0, which
// is no column, and a header that occurs twice gives the first one.
int exportColumn(const XlsxSheet &sheet, const QString &header)
{
    return int(sheet.rowTexts(1).indexOf(header)) + 1;
}

// Excel's serial day number of a date.
double exportSerial(const QDate &date)
{
    // Day 0 is 30 December 1899, so 1 June 2023 is 45078 and 1 April 2025 is 45748. This base fits
    // Excel's numbers from 1 March 1900 on, because Excel also counts a 29 February 1900.
    return double(QDate(1899, 12, 30).daysTo(date));
}

} // namespace

// The salary register, bank transfer and projection workbooks, read back from their bytes.
class TstPayrollExport : public QObject
{
    Q_OBJECT

private slots:
    void init() { installFakePlatform(); }

    // The download as the screen runs it: written straight to a file, moved into Downloads
    // and read from there; nothing is written when there is nothing to pay, and nothing stays
    // behind in the private folder.
    void downloadsAreWrittenStraightToTheirFile()
    {
        // Zed stands before Amy here, so the row checks below show that the export sorts by name.
        // Amy's draft belongs in the register, although a bank transfer would leave it out.
        const QJsonArray answer{exportSlip("Zed", "PAID", {}), exportSlip("Amy", "DRAFT", {})};
        const PayrollExport::Note note = await(PayrollExport::exportPayslips(
            nullptr, PayrollExport::Download::Register, "March 2025", answer));
        QVERIFY(note.text.startsWith("Exported 2 payslip(s) for March 2025"));
        // This must stay a reference: the later size checks have to see the saver's current list,
        // and a copy would still hold one entry after an unwanted second save.
        const QList<FakeFileSaver::Save> &saves = fakeFileSaver().saves;
        QCOMPARE(saves.size(), 1);
        QCOMPARE(saves.first().kind, FakeFileSaver::Save::Kind::Downloads);
        QVERIFY(saves.first().moved);
        QVERIFY(saves.first().fileName.startsWith("salary_register_march_2025_"));
        QFile written(saves.first().result.path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const std::optional<XlsxWorkbook> book = readXlsx(written.readAll());
        QVERIFY(book);
        const XlsxSheet &sheet = book->sheets.first();
        QCOMPARE(sheet.cell(2, exportColumn(sheet, "Employee")).text, QStringLiteral("Amy"));
        QCOMPARE(sheet.cell(3, exportColumn(sheet, "Employee")).text, QStringLiteral("Zed"));
        const QDir scratch(fakeFileSaver().temporaryFolder());
        QVERIFY(scratch.entryList(QDir::Files).isEmpty());

        // No payable payslip: no file, and none left unsaved.
        await(PayrollExport::exportPayslips(nullptr, PayrollExport::Download::Bank, "March 2025",
                                            QJsonArray{exportSlip("Amy", "DRAFT", {})}));
        // The count is still the one from the register download, so the bank export of a lone
        // draft saved nothing.
        QCOMPARE(saves.size(), 1);
        QVERIFY(scratch.entryList(QDir::Files).isEmpty());

        // The screen closed while the file was written: not saved, and not left behind.
        auto *screen = new QWidget;
        // A QCoro task starts when it is called, so the export is already under way when the
        // screen is deleted. Awaiting it afterwards lets it run to its end without its screen.
        QCoro::Task<PayrollExport::Note> running = PayrollExport::exportPayslips(
            screen, PayrollExport::Download::Register, "March 2025", answer);
        delete screen;
        await(std::move(running));
        QCOMPARE(saves.size(), 1);
        QVERIFY(scratch.entryList(QDir::Files).isEmpty());
    }

    void registerReadsBack()
    {
        // The two Advance amounts, 500 and the text 250, share one column and add up to 750. The
        // spaces around Loan are trimmed, and the deduction without a label gets no column.
        QJsonObject zed =
            exportSlip("Zed", "DRAFT",
                       QJsonArray{exportDeduction("Advance", 500), exportDeduction(" Loan ", "100"),
                                  exportDeduction("Advance", "250"), exportDeduction("", 99)});
        QJsonObject amy =
            exportSlip("amy", "FINALIZED",
                       QJsonArray{exportDeduction("Loan", 50), exportDeduction("loan", 7),
                                  exportDeduction("Fine", "oops")});
        // In lower case the equals sign sorts before the letters, which puts this slip in row 2,
        // ahead of Mia and Zed.
        amy["full_name"] = "=1+2";
        // A slip without a status is shown as Draft further down.
        amy.remove("status");
        amy["month"] = 2;
        // The year is text here and must still be read as a number for February 2024 to get its 29
        // days.
        amy["year"] = "2024";
        QJsonObject none = exportSlip("Mia", "PAID", {});
        none["total_days"] = 0;
        none.remove("month");
        const QList<QJsonObject> slips{zed, amy, none};
        // Labels keep the order in which they first turn up, and case tells them apart: Loan and
        // loan are two deductions.
        QCOMPARE(PayrollExport::deductionLabels(slips),
                 (QStringList{"Advance", "Loan", "loan", "Fine"}));

        const auto book =
            readXlsx(ProExcelExport::buildSheetsBytes({PayrollExport::registerSheet(slips)}, "r"));
        QVERIFY(book);
        const XlsxSheet &sheet = book->sheets.first();
        QCOMPARE(sheet.name, QStringLiteral("Salary Register"));
        // The four deduction labels add four columns to thirty fixed ones, 34 in all. A new fixed
        // column changes this sum.
        QCOMPARE(sheet.lastColumn(), 19 + 4 + 11);
        // Rows by lower-cased name: "=1+2", "Mia", "Zed"; the formula-like name stays text.
        QCOMPARE(sheet.cell(2, 1).text, QStringLiteral("=1+2"));
        QVERIFY(sheet.cell(2, 1).formula.isEmpty());
        QCOMPARE(sheet.cell(4, 1).text, QStringLiteral("Zed"));
        // Codes and account numbers keep their leading zeros.
        QVERIFY(sheet.cell(4, 2).isString());
        QCOMPARE(sheet.cell(4, 2).text, QStringLiteral("007"));
        QCOMPARE(sheet.cell(4, exportColumn(sheet, "Bank Account Number")).text,
                 QStringLiteral("001234567890"));

        const int advance = exportColumn(sheet, "Advance");
        QCOMPARE(sheet.cell(4, advance).number, 750.0);
        QCOMPARE(sheet.cell(4, advance).numberFormat, QStringLiteral("#,##,##0"));
        // Amy's slip has no Advance, so the cell holds no number. A 0 there would read as a
        // deduction of nothing.
        QVERIFY(!sheet.cell(2, advance).isNumber());
        const int loan = exportColumn(sheet, "Loan");
        QCOMPARE(sheet.cell(4, loan).number, 100.0);
        QCOMPARE(sheet.cell(2, loan).number, 50.0);
        // Excel's table names columns apart ignoring case.
        QCOMPARE(sheet.cell(2, exportColumn(sheet, "loan (2)")).number, 7.0);
        // Here the deduction exists but its amount can't be read, so the cell is filled with 0,
        // unlike the blank for a missing deduction.
        QCOMPARE(sheet.cell(2, exportColumn(sheet, "Fine")).number, 0.0);

        // The register rounds to whole rupees: 12345.5 goes up to 12346, and 4000.49 down to 4000.
        QCOMPARE(sheet.cell(4, exportColumn(sheet, "Basic")).number, 12346.0);
        QCOMPARE(sheet.cell(4, exportColumn(sheet, "HRA")).number, 4000.0);
        QCOMPARE(sheet.cell(4, exportColumn(sheet, "Status")).text, QStringLiteral("Draft"));
        QCOMPARE(sheet.cell(2, exportColumn(sheet, "Status")).text, QStringLiteral("Draft"));
        QCOMPARE(sheet.cell(3, exportColumn(sheet, "Status")).text, QStringLiteral("Paid"));
        // Days: February 2024 has 29; no month, no days; no total days, no counted days.
        const int inMonth = exportColumn(sheet, "Days in Month");
        QCOMPARE(sheet.cell(2, inMonth).number, 29.0);
        QCOMPARE(sheet.cell(4, inMonth).number, 31.0);
        QVERIFY(!sheet.cell(3, inMonth).isNumber());
        for (const char *head : {"Days Counted", "Paid Days", "LOP Days"})
            QVERIFY2(!sheet.cell(3, exportColumn(sheet, head)).isNumber(), head);
        QCOMPARE(sheet.cell(4, exportColumn(sheet, "Paid Days")).number, 30.0);
        // Dates: joining as it stands, finalisation on the India calendar.
        QCOMPARE(sheet.cell(4, exportColumn(sheet, "Date of Joining")).number,
                 exportSerial(QDate(2023, 6, 1)));
        // 20:00 UTC on 31 March is 01:30 on 1 April in India, so the date moves on by a day.
        QCOMPARE(sheet.cell(4, exportColumn(sheet, "Finalized On")).number,
                 exportSerial(QDate(2025, 4, 1)));
        // Totals under the summed columns only; a deduction column counts its filled cells.
        QCOMPARE(sheet.cell(5, 1).text, QStringLiteral("Total"));
        // Three slips fill rows 2 to 4 and the total stands in row 5. Function 109 is a sum that
        // leaves hidden rows out, so the total follows a filter set in Excel.
        QCOMPARE(sheet.cell(5, advance).formula,
                 QStringLiteral("SUBTOTAL(109,%1:%2)")
                     .arg(ProExcelExport::columnLetters(advance) + "2",
                          ProExcelExport::columnLetters(advance) + "4"));
        QVERIFY(sheet.cell(5, inMonth).formula.isEmpty());
        QVERIFY(!sheet.cell(5, exportColumn(sheet, "LOP Days")).formula.isEmpty());
    }

    void bankSheetPaysOnlyReleasedSlipsWithAnAccount()
    {
        QJsonObject paid = exportSlip("Bina", "PAID", {});
        QJsonObject finalized = exportSlip("Asha", "FINALIZED", {});
        // A blank code counts as none, so Asha's remark ends after the month while Bina's carries
        // 007.
        finalized["employee_code"] = "  ";
        QJsonObject draft = exportSlip("Chitra", "DRAFT", {});
        QJsonObject noIfsc = exportSlip("Dev", "FINALIZED", {});
        // A blank IFSC counts as missing, which makes Dev the one slip left out for lack of bank
        // details.
        noIfsc["bank_ifsc"] = " ";
        // With the key gone, Esha counts as not released, together with Chitra's draft.
        QJsonObject noStatus = exportSlip("Esha", QJsonValue(), {});
        noStatus.remove("status");
        const QList<QJsonObject> slips{paid, finalized, draft, noIfsc, noStatus};

        const auto book = readXlsx(
            ProExcelExport::buildSheetsBytes({PayrollExport::bankSheet(slips, "March 2025")}, "b"));
        QVERIFY(book);
        const XlsxSheet &sheet = book->sheets.first();
        QCOMPARE(sheet.name, QStringLiteral("Bank Transfer"));
        QCOMPARE(sheet.rowTexts(1), PayrollExport::bankHeaders());
        QCOMPARE(sheet.cell(2, 1).text, QStringLiteral("Asha"));
        QCOMPARE(sheet.cell(3, 1).text, QStringLiteral("Bina"));
        QCOMPARE(sheet.cell(4, 1).text, QStringLiteral("Total"));
        // The bank sheet keeps the paise that the register rounds away: 12345.5 stays as it is,
        // with two decimals in its format.
        QCOMPARE(sheet.cell(2, 5).number, 12345.5);
        QCOMPARE(sheet.cell(2, 5).numberFormat, QStringLiteral("#,##,##0.00"));
        QCOMPARE(sheet.cell(2, 6).text, QStringLiteral("Salary March 2025"));
        QCOMPARE(sheet.cell(3, 6).text, QStringLiteral("Salary March 2025 - 007"));
        QCOMPARE(sheet.cell(3, 3).text, QStringLiteral("001234567890"));
        QCOMPARE(sheet.cell(4, 5).formula, QStringLiteral("SUBTOTAL(109,E2:E3)"));

        const PayrollExport::Note note = PayrollExport::bankNote(slips, "March 2025");
        // Of five slips two are paid and 1 + 2 = 3 left out, and leaving one out is enough to mark
        // the note as an error.
        QVERIFY(note.error);
        QCOMPARE(note.text,
                 QStringLiteral("Exported 2 payment(s) for March 2025 — 3 left out: 1 with no "
                                "account or IFSC, 2 not released. Check those payslips before "
                                "paying them."));
        QCOMPARE(PayrollExport::bankNote({paid}, "March 2025").text,
                 QStringLiteral("Exported 1 payment(s) for March 2025."));
        QVERIFY(!PayrollExport::bankNote({paid}, "March 2025").error);
        QVERIFY(PayrollExport::bankNote({draft}, "March 2025")
                    .text.startsWith("No payments for March 2025 — 1 left out: 1 not released."));
    }

    void projectionAndNames()
    {
        // The second row has no full name, so the username stands in and sorts before Bina. Its
        // has_structure is the text true, which doesn't count as the boolean, hence Missing.
        const QList<QJsonObject> rows{
            QJsonObject{{"full_name", "Bina"},
                        {"has_structure", true},
                        {"payslip_status", "FINALIZED"},
                        {"net_pay", "1000.25"},
                        {"total_days", 14},
                        {"lop_days", 0.5}},
            QJsonObject{{"username", "asha@x.in"}, {"has_structure", "true"}}};
        const QList<QList<XlCell>> cells = PayrollExport::projectionRows(rows, 31);
        QCOMPARE(cells.size(), 2);
        QCOMPARE(cells.at(0).at(0).text, QStringLiteral("asha@x.in"));
        QCOMPARE(cells.at(0).at(11).text, QStringLiteral("Missing"));
        QCOMPARE(cells.at(0).at(12).text, QStringLiteral("Not generated"));
        QVERIFY(!cells.at(0).at(7).number);
        QVERIFY(!cells.at(0).at(10).number);
        // The 31 is the day count passed in, not the row's own total_days of 14.
        QCOMPARE(cells.at(1).at(4).number, std::optional<double>(31));
        QCOMPARE(cells.at(1).at(7).number, std::optional<double>(0.5));
        QCOMPARE(cells.at(1).at(10).number, std::optional<double>(1000.25));
        QCOMPARE(cells.at(1).at(11).text, QStringLiteral("Recorded"));
        QCOMPARE(cells.at(1).at(12).text, QStringLiteral("Finalized"));

        QCOMPARE(PayrollExport::fileBase("salary_register", "March 2025"),
                 QStringLiteral("salary_register_march_2025"));
        // Case is folded, the run of full stop and space becomes one underscore, and signs at
        // either end are dropped.
        QCOMPARE(PayrollExport::fileBase("bank_transfer", " -Sept. 2025!"),
                 QStringLiteral("bank_transfer_sept_2025"));
        QCOMPARE(PayrollExport::daysInMonth(QJsonValue("2"), QJsonValue(2023)),
                 std::optional<int>(28));
        QVERIFY(!PayrollExport::daysInMonth(QJsonValue(13), QJsonValue(2023)));
        // Halves round away from zero; adding 0.5 and rounding down would give -2 here.
        QCOMPARE(PayrollExport::rounded(-2.5), std::optional<double>(-3));
        QCOMPARE(PayrollExport::projectionNote(3, true, "14 Mar", "March 2025").text,
                 QStringLiteral("Exported 3 employee(s) — the figures run to 14 Mar, not the "
                                "whole of March 2025."));
        QCOMPARE(PayrollExport::registerNote({exportSlip("A", "DRAFT", {})}, "March 2025").text,
                 QStringLiteral("Exported 1 payslip(s) for March 2025 — 1 still draft, so those "
                                "figures can still change."));
    }
};
// A Q_OBJECT class defined in a source file needs its moc output included below the class.
NORVANE_TEST(TstPayrollExport)
#include "tst_payroll_export.moc"
