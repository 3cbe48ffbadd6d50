// Times the salary register and the bank sheet of a large month:
//   bench_payroll_register [payslips...]     (10,000, 50,000 and 100,000 when none is given)
// Builds the server's payslip list (each with a few deduction lines, some labels shared and
// some per person), then, for each size:
// - the parse of the answer as the HRMS service does it for a large body (on the thread pool),
//   with the longest stall of the UI thread meanwhile;
// - each download as the payroll screen runs it (PayrollExport::exportPayslips, saved by the
//   desktop saver into a temporary folder): its wall time and the longest stall of the UI thread,
//   against the aim of one frame (16 ms);
// - the same downloads run as the screen ran them before (read and laid out on the UI thread);
// - the parts of that work, timed one by one on this thread (all of them run on a worker in
//   the screen): the register's columns and name order, its rows and workbook, all rows at
//   once, and the bank sheet's rows.
// The longest gap of an idle event loop is printed first: what the machine itself adds.

#include "core/utils/heap_tuning.h"
#include "bench_support.h"
#include "core/export/pro_excel_export.h"
#include "core/json.h"
#include "core/json_background.h"
#include "features/payroll/models/payroll_run_rules.h"
#include "features/payroll/services/payroll_export.h"
#include "support/fake_platform.h"

#include "platform/platform.h"
#include "platform/qt_file_saver.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

using bench::Heartbeat;
using bench::runUntil;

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

struct Measured
{
    double wall = 0;  // ms
    double stall = 0; // longest UI-thread gap, ms
};

// The answer parsed as the HRMS service parses a large body: on the thread pool.
QJsonArray parseAside(const QByteArray &answer, Measured &m, double &workerMs)
{
    Heartbeat heartbeat;
    QJsonArray out;
    bool done = false;
    auto run = [&]() -> QCoro::Task<> {
        std::function<QJsonValue()> read = [answer, &workerMs] {
            QElapsedTimer t;
            t.start();
            QJsonValue v = json::parse(answer);
            workerMs = t.nsecsElapsed() / 1e6;
            return v;
        };
        auto reading = json::readInBackground(std::move(read));
        const QJsonValue value = co_await std::move(reading);
        out = value.toArray();
        done = true;
    };
    QElapsedTimer clock;
    clock.start();
    heartbeat.start();
    QCoro::Task<> task = run();
    runUntil([&] { return done; });
    m.stall = heartbeat.stop();
    m.wall = clock.nsecsElapsed() / 1e6;
    return out;
}

// One download as the screen runs it, the answer handed over whole.
Measured download(PayrollExport::Download kind, QJsonArray answer, QString &note)
{
    Heartbeat heartbeat;
    bool done = false;
    auto run = [&](QJsonArray list) -> QCoro::Task<> {
        auto exporting = PayrollExport::exportPayslips(nullptr, kind, QStringLiteral("March 2025"),
                                                       std::move(list));
        const PayrollExport::Note made = co_await std::move(exporting);
        note = made.text;
        done = true;
    };
    Measured m;
    QElapsedTimer clock;
    clock.start();
    heartbeat.start();
    QCoro::Task<> task = run(std::move(answer));
    runUntil([&] { return done; });
    m.stall = heartbeat.stop();
    m.wall = clock.nsecsElapsed() / 1e6;
    return m;
}

// The same download as the screen ran it before: the payslips read, the sheet laid out and
// the note worked out on the UI thread (and the answer let go there), only the rows and the
// workbook on a worker.
Measured downloadAsBefore(PayrollExport::Download kind, QJsonArray answer)
{
    Heartbeat heartbeat;
    bool done = false;
    auto run = [&](QJsonArray list) -> QCoro::Task<> {
        const QString label = QStringLiteral("March 2025");
        const QList<QJsonObject> payslips = payroll_run::objects(list);
        if (kind == PayrollExport::Download::Register) {
            const QList<XlSheet> sheets{PayrollExport::registerSheet(payslips)};
            auto exporting = ProExcelExport::exportSheets(
                nullptr, PayrollExport::fileBase(QStringLiteral("salary_register"), label), sheets);
            co_await std::move(exporting);
            (void)PayrollExport::registerNote(payslips, label);
        } else {
            (void)PayrollExport::bankNote(payslips, label);
            if (std::any_of(payslips.begin(), payslips.end(), PayrollExport::isPayable)) {
                const XlSheet sheet = PayrollExport::bankSheet(payslips, label);
                auto exporting = ProExcelExport::exportTable(
                    nullptr, PayrollExport::fileBase(QStringLiteral("bank_transfer"), label),
                    sheet.headers, sheet.rows, sheet.title, sheet.totalColumns);
                co_await std::move(exporting);
            }
        }
        done = true;
    };
    Measured m;
    QElapsedTimer clock;
    clock.start();
    heartbeat.start();
    QCoro::Task<> task = run(std::move(answer));
    runUntil([&] { return done; });
    m.stall = heartbeat.stop();
    m.wall = clock.nsecsElapsed() / 1e6;
    return m;
}

// The desktop saver into folder, without opening what it saved.
void useDesktopSaver(const QString &folder)
{
    class Saver : public platform::QtFileSaver
    {
    public:
        explicit Saver(const QString &folder) : QtFileSaver(nullptr, {folder, folder, folder}) {}
        OpenResult openFile(const QString &) override { return OpenResult::Opened; }
    };
    platform::setFileSaver(std::make_unique<Saver>(folder));
}

// The bytes of the file the last download left in folder, which is emptied.
QByteArray takeDownload(const QString &folder)
{
    QByteArray bytes;
    for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files, QDir::Time)) {
        if (bytes.isEmpty()) {
            QFile read(file.filePath());
            if (read.open(QIODevice::ReadOnly))
                bytes = read.readAll();
        }
        QFile::remove(file.filePath());
    }
    return bytes;
}

} // namespace

int main(int argc, char **argv)
{
    heap_tuning::apply(); // as the app's
    bench::offscreenUnlessSet();
    QApplication app(argc, argv);
    norvane::test::installFakePlatform();
    QTemporaryDir downloads;
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << std::max(1, QByteArray(argv[i]).toInt());
    if (sizes.isEmpty())
        sizes = {10000, 50000, 100000};

    Heartbeat idle;
    idle.start();
    runUntil([] { return false; }, 2000);
    const double idleGap = idle.stop();
    std::printf("idle event loop, 2 s: longest gap %.1f ms (what the machine itself adds)\n\n",
                idleGap);

    struct Row
    {
        int count = 0;
        double mb = 0;
        Measured parse, reg, bank, regBefore, bankBefore;
        double parseWorker = 0;
        double columns = 0, workbook = 0, allRows = 0, bankRows = 0;
        qsizetype registerBytes = 0, bankBytes = 0;
        double registerSave = 0; // the write of the register's file alone
    };
    QList<Row> rows;
    for (const int count : sizes) {
        Row row;
        row.count = count;
        const QByteArray answer = makePayslips(count);
        row.mb = answer.size() / 1e6;
        std::printf("salary register, %d payslips (%.1f MB of JSON)\n", count, row.mb);

        // The screen's path, saved by the desktop saver: each download gets its own parsed
        // answer, as after a fetch.
        QString note;
        useDesktopSaver(downloads.path());
        {
            QJsonArray list = parseAside(answer, row.parse, row.parseWorker);
            row.reg = download(PayrollExport::Download::Register, std::move(list), note);
            const QByteArray written = takeDownload(downloads.path());
            row.registerBytes = written.size();
            std::printf("  register: %s\n", qPrintable(note));
            // The write alone, as it was on the UI thread (now on the saver's writer thread).
            row.registerSave = timed([&] {
                platform::QtFileSaver::writeInto(downloads.path(), QStringLiteral("again.xlsx"),
                                                 written, platform::FileSaver::IfExists::Replace);
            });
            takeDownload(downloads.path());
        }
        {
            Measured ignored;
            double ignoredMs = 0;
            QJsonArray list = parseAside(answer, ignored, ignoredMs);
            row.bank = download(PayrollExport::Download::Bank, std::move(list), note);
            row.bankBytes = takeDownload(downloads.path()).size();
            std::printf("  bank:     %s\n", qPrintable(note));
        }

        // The same downloads run as the screen ran them before, saved as the desktop saver
        // saved then: written on the UI thread (the tests' saver writes that way).
        norvane::test::installFakePlatform();
        for (const auto kind : {PayrollExport::Download::Register, PayrollExport::Download::Bank}) {
            Measured ignored;
            double ignoredMs = 0;
            QJsonArray list = parseAside(answer, ignored, ignoredMs);
            const Measured m = downloadAsBefore(kind, std::move(list));
            (kind == PayrollExport::Download::Register ? row.regBefore : row.bankBefore) = m;
        }

        // The parts, one at a time on this thread (a worker's in the screen).
        QList<QJsonObject> payslips;
        {
            Measured ignored;
            double ignoredMs = 0;
            payslips = payroll_run::objects(parseAside(answer, ignored, ignoredMs));
        }
        XlSheet sheet;
        row.columns = timed([&] { sheet = PayrollExport::registerSheet(payslips); });
        row.workbook = timed([&] { ProExcelExport::buildSheetsBytes({sheet}, "salary_register"); });
        row.allRows = timed([&] { PayrollExport::registerRows(payslips); });
        row.bankRows = timed([&] { PayrollExport::bankSheet(payslips, "March 2025"); });
        rows << row;
    }

    std::printf("\nms; stall: the longest gap of the UI thread's event loop (aim 16 ms; idle "
                "gap %.1f ms)\n",
                idleGap);
    std::printf("%8s %7s | %-14s | %-36s | %-24s\n", "payslips", "MB", "parse (pool)",
                "register download", "bank download");
    std::printf("%8s %7s | %8s %5s | %8s %5s %4s %4s %11s | %8s %5s %4s %4s\n", "", "", "worker",
                "stall", "wall", "stall", "aim", "", "saver write", "wall", "stall", "aim", "");
    for (const Row &r : rows)
        std::printf("%8d %7.1f | %8.1f %5.1f | %8.1f %5.1f %4d %4s %11.1f | %8.1f %5.1f %4d %4s\n",
                    r.count, r.mb, r.parseWorker, r.parse.stall, r.reg.wall, r.reg.stall, 16,
                    r.reg.stall <= 16 ? "ok" : "OVER", r.registerSave, r.bank.wall, r.bank.stall,
                    16, r.bank.stall <= 16 ? "ok" : "OVER");
    std::printf("saver write: the write of the register's file alone, as it ran on the UI thread "
                "before (the desktop saver now writes on its own thread)\n");
    std::printf("\nas the screen ran them before (payslips read, sheet laid out and note worked "
                "out on the UI thread), ms\n");
    std::printf("%8s | %8s %8s %4s | %8s %8s %4s\n", "payslips", "register", "stall", "", "bank",
                "stall", "");
    for (const Row &r : rows)
        std::printf("%8d | %8.1f %8.1f %4s | %8.1f %8.1f %4s\n", r.count, r.regBefore.wall,
                    r.regBefore.stall, r.regBefore.stall <= 16 ? "ok" : "OVER", r.bankBefore.wall,
                    r.bankBefore.stall, r.bankBefore.stall <= 16 ? "ok" : "OVER");
    std::printf("\nthe parts, one at a time (all on a worker thread in the screen), ms\n");
    std::printf("%8s | %12s %12s %12s %12s | %10s %10s\n", "payslips", "columns+order",
                "rows+workbook", "all rows", "bank rows", "register MB", "bank MB");
    for (const Row &r : rows)
        std::printf("%8d | %12.1f %12.1f %12.1f %12.1f | %10.1f %10.1f\n", r.count, r.columns,
                    r.workbook, r.allRows, r.bankRows, r.registerBytes / 1e6, r.bankBytes / 1e6);
    return 0;
}
