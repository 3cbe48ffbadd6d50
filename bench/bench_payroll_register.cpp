// Times the salary register of a large month: bench_payroll_register [payslips]
// Builds the server's payslip list (each with a few deduction lines, some labels shared and
// some per person), then measures parsing it, what the UI thread does before the export (the
// deduction columns and the name order), the writer's work off the UI thread (each row's typed
// cells and the workbook), and all rows laid out at once. Figures in milliseconds.

#include "core/export/pro_excel_export.h"
#include "features/payroll/models/payroll_run_rules.h"
#include "features/payroll/services/payroll_export.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <cstdio>

namespace {

const char *const kBenchFirst[] = {"Asha",   "Ravi",   "Meena", "Kiran", "Omar",  "Tara",
                                   "Vikram", "Sunita", "Arjun", "Divya", "Farah", "Gopal"};
const char *const kBenchStatus[] = {"DRAFT", "FINALIZED", "FINALIZED", "PAID"};
const char *const kBenchLabels[] = {"Professional Tax", "Provident Fund", "ESI",
                                    "Advance",          "Loan",           "Canteen",
                                    "Income Tax (TDS)", "Notice Recovery"};

QByteArray makePayslips(int count)
{
    QRandomGenerator rng(7);
    QJsonArray list;
    for (int i = 0; i < count; ++i) {
        const QString name =
            QString::fromLatin1(kBenchFirst[i % 12]) + u' ' + QString::number(count - i);
        QJsonArray deductions;
        const int lines = 2 + int(rng.bounded(4));
        for (int d = 0; d < lines; ++d)
            deductions.append(QJsonObject{{"id", i * 10 + d},
                                          {"label", kBenchLabels[rng.bounded(8)]},
                                          {"amount", rng.bounded(300000) / 100.0},
                                          {"source", d > 1 ? "MANUAL" : "STRUCTURE"}});
        const double basic = 10000 + rng.bounded(9000000) / 100.0;
        list.append(QJsonObject{
            {"id", i + 1},
            {"employee", i + 1},
            {"full_name", name},
            {"username", name.toLower().replace(u' ', u'.') + "@firm.in"},
            {"employee_code", QStringLiteral("KC-%1").arg(i, 5, 10, QLatin1Char('0'))},
            {"department_name", "Operations"},
            {"designation_name", "Executive"},
            {"date_of_joining", "2022-04-01"},
            {"pan_number", "ABCDE1234F"},
            {"uan_number", "101010101010"},
            {"bank_account_number", QStringLiteral("5010%1").arg(i, 10, 10, QLatin1Char('0'))},
            {"bank_ifsc", "HDFC0001234"},
            {"status", kBenchStatus[rng.bounded(4)]},
            {"month", 3},
            {"year", 2025},
            {"basic", basic},
            {"hra", QString::number(basic * 0.4, 'f', 2)},
            {"other_earnings", 2500},
            {"gross_earnings", basic * 1.4 + 2500},
            {"earned_gross", basic * 1.4 + 2500},
            {"deductions", deductions},
            {"total_deductions", 3200.5},
            {"net_pay", basic * 1.4 - 700.5},
            {"pf_employer", 1800},
            {"esi_employer", 0},
            {"payable_ctc", basic * 1.4 + 4300},
            {"total_days", 31},
            {"paid_days", 30},
            {"lop_days", 1},
            {"finalized_on", "2025-04-02T06:30:00Z"}});
    }
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

template <typename F> double timed(F &&f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 20000;
    const QByteArray answer = makePayslips(count);
    std::printf("salary register, %d payslips (%.1f MB of JSON)\n", count, answer.size() / 1e6);

    QList<QJsonObject> payslips;
    std::printf("  parse answer        %8.1f ms\n", timed([&] {
                    payslips = payroll_run::objects(QJsonDocument::fromJson(answer).array());
                }));
    XlSheet sheet;
    std::printf("  columns and order   %8.1f ms  (UI thread)\n",
                timed([&] { sheet = PayrollExport::registerSheet(payslips); }));
    QByteArray bytes;
    std::printf("  rows and workbook   %8.1f ms  (writer thread)\n", timed([&] {
                    bytes = ProExcelExport::buildSheetsBytes({sheet}, "salary_register");
                }));
    std::printf("  all rows at once    %8.1f ms\n",
                timed([&] { PayrollExport::registerRows(payslips); }));
    XlSheet bank;
    std::printf("  bank sheet rows     %8.1f ms\n",
                timed([&] { bank = PayrollExport::bankSheet(payslips, "March 2025"); }));
    std::printf("  %lld rows x %lld columns, %.1f MB written\n", qlonglong(sheet.rowCount()),
                qlonglong(sheet.headers.size()), bytes.size() / 1e6);
    return 0;
}
