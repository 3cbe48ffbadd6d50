// Times a large table export: bench_excel_export [rows] [columns] [mode] [--out file.xlsx]
//   raw:    the cells the table export writes (header row, data cells with the same formats,
//           date-and-time columns split, frozen pane) straight through libxlsxwriter's C API in
//           constant-memory mode, read from the same typed rows: the baseline;
//   table:  ProExcelExport::buildSheetsBytes: the rows are read from the sheet as they are
//           written, in the library's constant-memory mode, and the file read back as bytes;
//   file:   ProExcelExport::writeSheetsFile, what every table export runs: the same, written
//           straight to its file and never read back;
//   model:  the same layout built as an in-memory workbook first (buildWorkbook + toBytes);
//   plain:  the same cells without a table, through the in-memory workbook;
//   report: the same table from display values (QVariant: a day as a QDate, a time stamp as a
//           QDateTime), typed row by row by the report export's own row source;
//   report-typed: the display values typed into a full copy of cells first;
//   payments: the payment register of `rows` payments (its own 29 columns), written straight to
//           its file as the export writes it (PaymentExportHelper::writeExcelFile);
//   payments-bytes: the same register as the export made it before: the finished file read
//           back into memory whole (what XlStreamWorkbook::toBytes does) and written again where
//           it is saved; "payments" moves its file there instead.
// Prints the seconds taken, the file size, and the peak memory of the process during the
// export beyond what it held before (the input).
//
// bench_excel_export sweep [columns] [--rounds n]: raw, table and report for 10,000, 50,000
// and 100,000 rows side by side, each run in a fresh process (the median of n rounds), with
// their ratio to raw and the cost per row.

#include "core/utils/heap_tuning.h"
#include "bench_support.h"
#include "core/export/payment_export_helper.h"
#include "core/export/pro_excel_export.h"
#include "core/export/report_export_helper.h"
#include "core/export/xl_workbook.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStringEncoder>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <xlsxwriter.h>

namespace {

using bench::median;

long peakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').first().toLong();
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Starts the peak (VmHWM) afresh from the current resident size.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

long currentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').first().toLong();
        }
    }
    return 0;
}

// One cell of a report-like sheet: codes and names, a date, a date-time (split in two when
// written), quantities and amounts.
XlCell sampleCell(int r, int c)
{
    static const QDateTime start(QDate(2024, 1, 1), QTime(9, 30));
    switch (c % 8) {
    case 0:
        return XlCell::fromText(QStringLiteral("PUR-%1").arg(r, 6, 10, QLatin1Char('0')));
    case 1:
        return XlCell::fromText(QStringLiteral("Client number %1 of the list").arg(r % 997));
    case 2:
        return XlCell::fromDate(start.addDays(r % 365), QStringLiteral("dd-mm-yyyy"));
    case 3:
        return XlCell::fromDate(start.addSecs(qint64(r) * 37),
                                QStringLiteral("dd-mm-yyyy hh:mm AM/PM"));
    case 4:
        return XlCell::fromNumber(r % 5000, QStringLiteral("0"));
    case 5:
    case 6:
        return XlCell::fromNumber(r * 13.37 + c, QStringLiteral("0.00"));
    default:
        return XlCell::fromText(r % 3 ? QStringLiteral("APPROVED") : QStringLiteral("PENDING"));
    }
}

// The sheet without its rows.
XlSheet makeSheet(int columns)
{
    XlSheet sheet;
    sheet.title = QStringLiteral("Benchmark");
    for (int c = 0; c < columns; ++c) {
        switch (c) {
        case 0:
            sheet.headers << QStringLiteral("Deal Code");
            break;
        case 1:
            sheet.headers << QStringLiteral("Client Name");
            break;
        case 2:
            sheet.headers << QStringLiteral("Deal Date");
            break;
        case 3:
            sheet.headers << QStringLiteral("Approved At");
            break;
        default:
            sheet.headers << QStringLiteral("Column %1").arg(c + 1);
            break;
        }
    }
    sheet.totalColumns = {QStringLiteral("Column 6"), QStringLiteral("Column 7")};
    return sheet;
}

QList<QList<XlCell>> typedRows(int rows, int columns)
{
    QList<QList<XlCell>> out;
    out.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        QList<XlCell> row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row << sampleCell(r, c);
        out << row;
    }
    return out;
}

// The same cells as the display values a report screen hands over.
QList<QVariantList> displayRows(int rows, int columns)
{
    QList<QVariantList> out;
    out.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        QVariantList values;
        values.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            const XlCell cell = sampleCell(r, c);
            // A date column shows a day; a date-and-time column a time stamp.
            if (cell.date.isValid() && !ProExcelExport::hasClock(cell))
                values << cell.date.date();
            else if (cell.date.isValid())
                values << cell.date;
            else if (cell.number)
                values << *cell.number;
            else
                values << cell.text;
        }
        out << values;
    }
    return out;
}

// A register of payments as the payment list hands it over.
QList<PaymentExportRow> paymentRows(int rows)
{
    QList<PaymentExportRow> out;
    out.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        PaymentExportRow p;
        p.status = r % 3 ? QStringLiteral("APPROVED") : QStringLiteral("PENDING");
        p.groupCode = QStringLiteral("GRP-%1").arg(r, 6, 10, QLatin1Char('0'));
        p.paymentType = r % 2 ? QStringLiteral("PAY") : QStringLiteral("RECEIVE");
        p.payeeKind = r % 2 ? QStringLiteral("Vendor Payment") : QStringLiteral("Client Receipt");
        p.paymentDate = QDate(2024, 1, 1).addDays(r % 365).toString(Qt::ISODate);
        p.paymentMode = QStringLiteral("NEFT");
        p.bankName = QStringLiteral("HDFC Bank");
        p.utrNo = QStringLiteral("UTR%1").arg(r, 10, 10, QLatin1Char('0'));
        p.vendorName = QStringLiteral("Vendor number %1").arg(r % 997);
        p.clientName = QStringLiteral("Client number %1 of the list").arg(r % 991);
        p.associateName = r % 4 ? QString() : QStringLiteral("Associate %1").arg(r % 37);
        p.purchaseCode = QStringLiteral("PUR-%1").arg(r, 6, 10, QLatin1Char('0'));
        p.saleCode = QStringLiteral("SALE-%1").arg(r, 6, 10, QLatin1Char('0'));
        p.amount = r * 13.37;
        p.alreadyPaid = r * 2.5;
        p.netPayable = r * 10.87;
        p.alreadyReceived = r * 1.25;
        p.netReceivable = r * 3.5;
        p.associateRate = 1.5;
        p.hasAssociate = r % 4 == 0;
        p.remainingVendor = r * 0.5;
        p.remarks = QStringLiteral("Remark %1").arg(r % 101);
        p.processedByName = QStringLiteral("Asha Rao");
        p.approvedByName = QStringLiteral("Ravi Menon");
        p.approvedAt = QStringLiteral("2024-03-05T09:15:00Z");
        out << p;
    }
    return out;
}

QList<XlCell> typed(const QVariantList &values)
{
    QList<XlCell> cells;
    cells.reserve(values.size());
    for (const QVariant &value : values)
        cells << ReportExportHelper::cellFor(value);
    return cells;
}

QByteArray writePlain(const XlSheet &sheet)
{
    XlWorkbook workbook;
    XlWorksheet &ws = workbook.addSheet(sheet.title);
    XlStyle bold;
    bold.bold = true;
    const quint32 header = workbook.addStyle(bold);
    QHash<QString, quint32> formats;
    for (int c = 0; c < sheet.headers.size(); ++c)
        ws.setText(0, c, sheet.headers.at(c), header);
    ws.reserveRows(int(sheet.rows.size()) + 1);
    for (int r = 0; r < sheet.rows.size(); ++r) {
        const QList<XlCell> &row = sheet.rows.at(r);
        for (int c = 0; c < row.size(); ++c) {
            const XlCell &cell = row.at(c);
            quint32 style = 0;
            if (!cell.numberFormat.isEmpty()) {
                auto it = formats.find(cell.numberFormat);
                if (it == formats.end()) {
                    XlStyle s;
                    s.numberFormat = cell.numberFormat;
                    it = formats.insert(cell.numberFormat, workbook.addStyle(s));
                }
                style = it.value();
            }
            if (cell.date.isValid())
                ws.setDateTime(r + 1, c, cell.date, style);
            else if (cell.number)
                ws.setNumber(r + 1, c, *cell.number, style);
            else
                ws.setText(r + 1, c, cell.text, style);
        }
    }
    ws.freezePanes(1, 0);
    return workbook.toBytes();
}

// The baseline: the table export's cells written by hand through the C API.
QByteArray writeRaw(const XlSheet &sheet)
{
    const QString path =
        QStringLiteral("/tmp/bench_excel_raw_%1.xlsx").arg(QCoreApplication::applicationPid());
    const QByteArray target = QFile::encodeName(path);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    char tmpdir[] = "/tmp";
    options.tmpdir = tmpdir;
    lxw_workbook *wb = workbook_new_opt(target.constData(), &options);
    lxw_worksheet *ws = workbook_add_worksheet(wb, sheet.title.toUtf8().constData());

    // The export splits a date-and-time column in two: the date and the time of day.
    const QList<XlCell> &first = sheet.rows.value(0);
    const int columns = int(sheet.headers.size());
    std::vector<bool> split(std::size_t(columns), false);
    QStringList headers;
    for (int c = 0; c < columns; ++c) {
        const QString &h = sheet.headers.at(c);
        split[std::size_t(c)] = c < first.size() && first.at(c).date.isValid() &&
                                first.at(c).numberFormat.contains(QLatin1Char('h'));
        if (split[std::size_t(c)]) {
            QString base = h;
            if (base.endsWith(QLatin1String(" At")))
                base.chop(3);
            headers << base + QStringLiteral(" Date") << base + QStringLiteral(" Time");
        } else {
            headers << h;
        }
    }
    // One format object for each distinct format: the library looks a duplicate up in its
    // hash table on every cell.
    QHash<QString, lxw_format *> made;
    auto bordered = [wb, &made](const char *numberFormat) {
        const QString key = QString::fromUtf8(numberFormat ? numberFormat : "");
        if (lxw_format *known = made.value(key))
            return known;
        lxw_format *f = workbook_add_format(wb);
        format_set_border(f, LXW_BORDER_THIN);
        if (numberFormat)
            format_set_num_format(f, numberFormat);
        made.insert(key, f);
        return f;
    };
    lxw_format *header = workbook_add_format(wb);
    format_set_border(header, LXW_BORDER_THIN);
    format_set_bold(header);
    format_set_text_wrap(header);
    format_set_align(header, LXW_ALIGN_CENTER);
    format_set_align(header, LXW_ALIGN_VERTICAL_CENTER);
    lxw_format *text = bordered(nullptr);
    lxw_format *dateOnly = bordered("dd-mm-yyyy");
    lxw_format *timeOnly = bordered("hh:mm AM/PM");
    // The format of each input column, from its first row.
    std::vector<lxw_format *> formats(std::size_t(columns), text);
    for (int c = 0; c < columns && c < first.size(); ++c) {
        if (!first.at(c).numberFormat.isEmpty() && !split[std::size_t(c)])
            formats[std::size_t(c)] = bordered(first.at(c).numberFormat.toUtf8().constData());
    }

    for (int c = 0; c < headers.size(); ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), headers.at(c).toUtf8().constData(), header);

    QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QByteArray buffer;
    static const qint64 epoch = QDate(1899, 12, 30).toJulianDay();
    for (qsizetype r = 0; r < sheet.rows.size(); ++r) {
        const auto row = lxw_row_t(r + 1);
        lxw_col_t out = 0;
        const QList<XlCell> &cells = sheet.rows.at(r);
        for (int c = 0; c < columns; ++c) {
            const XlCell &cell = cells.at(c);
            if (split[std::size_t(c)]) {
                const QTime t = cell.date.time();
                worksheet_write_number(ws, row, out++,
                                       double(cell.date.date().toJulianDay() - epoch), dateOnly);
                worksheet_write_number(ws, row, out++, t.msecsSinceStartOfDay() / 86400000.0,
                                       timeOnly);
            } else if (cell.date.isValid()) {
                const double days = double(cell.date.date().toJulianDay() - epoch);
                worksheet_write_number(ws, row, out++,
                                       days + cell.date.time().msecsSinceStartOfDay() / 86400000.0,
                                       formats[std::size_t(c)]);
            } else if (cell.number) {
                worksheet_write_number(ws, row, out++, *cell.number, formats[std::size_t(c)]);
            } else {
                const qsizetype need = encoder.requiredSpace(cell.text.size()) + 1;
                if (buffer.size() < need)
                    buffer.resize(need);
                *encoder.appendToBuffer(buffer.data(), cell.text) = '\0';
                worksheet_write_string(ws, row, out++, buffer.constData(), text);
            }
        }
    }
    worksheet_freeze_panes(ws, 1, 0);
    if (workbook_close(wb) != LXW_NO_ERROR)
        return {};
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    file.remove();
    return bytes;
}

struct Run
{
    double seconds = 0; // wall clock
    double cpu = 0;     // processor time of the exporting thread
    double beyond = 0;  // MiB beyond the input
    double file = 0;    // MiB of the finished file, which the export returns
};

// One export in a fresh process, or false.
bool runChild(int rows, int columns, const QString &mode, Run &run)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QString::number(rows), QString::number(columns), mode});
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        return false;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        if (line.startsWith("result "))
            return std::sscanf(line.constData(), "result %lf %lf %lf %lf", &run.seconds, &run.cpu,
                               &run.beyond, &run.file) == 4;
    }
    return false;
}

int sweep(int columns, int rounds)
{
    // The machine's own jitter, beside the figures: the longest gap of an idle event loop.
    bench::Heartbeat idle;
    idle.start();
    bench::runUntil([] { return false; }, 2000);
    std::printf("idle event loop, 2 s: longest gap %.1f ms (what the machine itself adds); "
                "aims: table and report within 1.20 x raw, memory beyond the file flat\n",
                idle.stop());
    const int sizes[] = {10000, 50000, 100000};
    const QStringList modes = {QStringLiteral("raw"), QStringLiteral("table"),
                               QStringLiteral("report")};
    std::printf("%d columns, median of %d round(s), the modes taking turns within a round, each "
                "run in its own process\n"
                "s: wall clock, cpu: processor seconds of the export, x: to raw, MiB: peak beyond "
                "the input (the returned file included), us/row: wall per row\n",
                columns, rounds);
    std::printf("%7s |", "rows");
    for (const QString &mode : modes)
        std::printf(" %-6s %5s %5s %5s %5s %6s |", qPrintable(mode), "x", "cpu", "x", "MiB",
                    "us/row");
    std::printf(" file MiB | beyond the file, MiB: table report\n");
    for (const int rows : sizes) {
        QList<double> seconds[3];
        QList<double> cpu[3];
        QList<double> memory[3];
        double file = 0;
        for (int i = 0; i < rounds; ++i) {
            for (qsizetype m = 0; m < modes.size(); ++m) {
                Run run;
                if (!runChild(rows, columns, modes.at(m), run)) {
                    std::fprintf(stderr, "%s with %d rows failed\n", qPrintable(modes.at(m)), rows);
                    return 1;
                }
                seconds[m] << run.seconds;
                cpu[m] << run.cpu;
                memory[m] << run.beyond;
                if (m == 1)
                    file = run.file;
            }
        }
        std::printf("%7d |", rows);
        const double rawSeconds = median(seconds[0]);
        const double rawCpu = median(cpu[0]);
        for (qsizetype m = 0; m < modes.size(); ++m) {
            const double s = median(seconds[m]);
            const double c = median(cpu[m]);
            std::printf(" %6.2f %5.2f %5.2f %5.2f %5.1f %6.2f |", s, s / rawSeconds, c, c / rawCpu,
                        median(memory[m]), s * 1e6 / rows);
        }
        std::printf(" %5.1f | %5.1f %5.1f\n", file, median(memory[1]) - file,
                    median(memory[2]) - file);
        const double best = *std::min_element(seconds[0].begin(), seconds[0].end());
        std::printf("%7s   best of %d (wall): raw %.2f s", "", rounds, best);
        for (qsizetype m = 1; m < modes.size(); ++m) {
            const double b = *std::min_element(seconds[m].begin(), seconds[m].end());
            std::printf(", %s %.2f s (%.2fx)", qPrintable(modes.at(m)), b, b / best);
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    heap_tuning::apply(); // as the app's
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    if (args.size() > 1 && args.at(1) == QLatin1String("sweep")) {
        const qsizetype at = args.indexOf(QStringLiteral("--rounds"));
        const int rounds = at > 0 && at + 1 < args.size() ? args.at(at + 1).toInt() : 3;
        const int columns = args.size() > 2 && !args.at(2).startsWith(QLatin1String("--"))
                                ? args.at(2).toInt()
                                : 20;
        return sweep(columns, std::max(rounds, 1));
    }
    QString out;
    if (const qsizetype at = args.indexOf(QStringLiteral("--out")); at > 0) {
        out = args.value(at + 1);
        args.remove(at, std::min<qsizetype>(2, args.size() - at));
    }
    const int rows = args.size() > 1 ? args.at(1).toInt() : 100000;
    const int columns = args.size() > 2 ? args.at(2).toInt() : 20;
    const QString mode = args.size() > 3 ? args.at(3) : QStringLiteral("table");
    const bool report = mode.startsWith(QLatin1String("report"));
    const bool payments = mode.startsWith(QLatin1String("payments"));

    QElapsedTimer clock;
    clock.start();
    XlSheet sheet = makeSheet(columns);
    QList<QVariantList> values;
    QList<PaymentExportRow> register_;
    if (payments)
        register_ = paymentRows(rows);
    else if (report)
        values = displayRows(rows, columns);
    else
        sheet.rows = typedRows(rows, columns);
    const double prepare = clock.nsecsElapsed() / 1e9;
    const long baseline = currentKiB();
    resetPeak();

    clock.restart();
    timespec cpuStart{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuStart);
    QByteArray bytes;
    qint64 fileSize = -1; // the written file's size, for the modes that return no bytes
    double layout = 0;
    try {
        if (mode == QLatin1String("file")) {
            const QString path = QStringLiteral("/tmp/bench_excel_file_%1.xlsx")
                                     .arg(QCoreApplication::applicationPid());
            ProExcelExport::writeSheetsFile({sheet}, "bench", path);
            fileSize = QFileInfo(path).size();
            QFile::remove(path);
        } else if (payments) {
            const QString path = QStringLiteral("/tmp/bench_excel_payments_%1.xlsx")
                                     .arg(QCoreApplication::applicationPid());
            const QString saved = path + QStringLiteral(".saved");
            PaymentExportHelper::writeExcelFile(register_, QStringLiteral("Mode: NEFT"), path);
            if (mode == QLatin1String("payments-bytes")) {
                // Read back whole, then written again where it is saved.
                QFile file(path);
                if (file.open(QIODevice::ReadOnly))
                    bytes = file.readAll();
                QFile out(saved);
                if (out.open(QIODevice::WriteOnly))
                    out.write(bytes);
            } else {
                // Moved where it is saved.
                QFile::rename(path, saved);
                fileSize = QFileInfo(saved).size();
            }
            QFile::remove(path);
            QFile::remove(saved);
        } else if (mode == QLatin1String("raw")) {
            bytes = writeRaw(sheet);
        } else if (mode == QLatin1String("plain")) {
            bytes = writePlain(sheet);
        } else if (mode == QLatin1String("model")) {
            const std::unique_ptr<XlWorkbook> model =
                ProExcelExport::buildWorkbook({sheet}, "bench");
            layout = clock.nsecsElapsed() / 1e9;
            bytes = model->toBytes();
        } else if (mode == QLatin1String("report")) {
            sheet.source = ReportExportHelper::rowSource(values);
            bytes = ProExcelExport::buildSheetsBytes({sheet}, "bench");
        } else if (mode == QLatin1String("report-typed")) {
            for (const QVariantList &row : std::as_const(values))
                sheet.rows << typed(row);
            bytes = ProExcelExport::buildSheetsBytes({sheet}, "bench");
        } else {
            bytes = ProExcelExport::buildSheetsBytes({sheet}, "bench");
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "export failed: %s\n", e.what());
        return 1;
    }
    const double seconds = clock.nsecsElapsed() / 1e9;
    timespec cpuEnd{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuEnd);
    const double cpu =
        double(cpuEnd.tv_sec - cpuStart.tv_sec) + double(cpuEnd.tv_nsec - cpuStart.tv_nsec) / 1e9;
    const long peak = peakKiB();
    const double fileMiB = (fileSize >= 0 ? double(fileSize) : double(bytes.size())) / 1048576.0;

    std::printf("mode=%s rows=%d columns=%d\n", qPrintable(mode), rows, columns);
    std::printf("input built in %.2f s, %ld MiB resident before the export\n", prepare,
                baseline / 1024);
    std::printf("export: %.2f s, %.1f MiB file, peak resident %ld MiB, %.1f MiB beyond the "
                "input\n",
                seconds, fileMiB, peak / 1024, (peak - baseline) / 1024.0);
    if (layout > 0)
        std::printf("  layout in memory %.2f s, writing with the library %.2f s\n", layout,
                    seconds - layout);
    std::printf("result %.4f %.4f %.2f %.2f\n", seconds, cpu, (peak - baseline) / 1024.0, fileMiB);
    if (!out.isEmpty()) {
        QFile file(out);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 1;
    }
    return fileSize > 0 || !bytes.isEmpty() ? 0 : 1;
}
