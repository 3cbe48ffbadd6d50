// Times a large table export: bench_excel_export [rows] [columns] [table|plain]
//   table: the standard layout of ProExcelExport (an Excel table, so the library keeps the
//          sheet in memory until it is written);
//   plain: the same cells without a table, written in the library's constant-memory mode.
// Prints the seconds taken, the file size and the peak memory of the process.

#include "core/export/pro_excel_export.h"
#include "core/export/xl_workbook.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <sys/resource.h>

namespace {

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

// A report-like sheet: codes and names, a date, a date-time (split in two when written),
// quantities and amounts.
XlSheet makeSheet(int rows, int columns)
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
    const QDateTime start(QDate(2024, 1, 1), QTime(9, 30));
    sheet.rows.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        QList<XlCell> row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            switch (c % 8) {
            case 0:
                row << XlCell::fromText(QStringLiteral("PUR-%1").arg(r, 6, 10, QLatin1Char('0')));
                break;
            case 1:
                row << XlCell::fromText(
                    QStringLiteral("Client number %1 of the list").arg(r % 997));
                break;
            case 2:
                row << XlCell::fromDate(start.addDays(r % 365), QStringLiteral("dd-mm-yyyy"));
                break;
            case 3:
                row << XlCell::fromDate(start.addSecs(qint64(r) * 37),
                                        QStringLiteral("dd-mm-yyyy hh:mm AM/PM"));
                break;
            case 4:
                row << XlCell::fromNumber(r % 5000, QStringLiteral("0"));
                break;
            case 5:
            case 6:
                row << XlCell::fromNumber(r * 13.37 + c, QStringLiteral("0.00"));
                break;
            default:
                row << XlCell::fromText(r % 3 ? QStringLiteral("APPROVED")
                                              : QStringLiteral("PENDING"));
                break;
            }
        }
        sheet.rows << row;
    }
    return sheet;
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rows = args.size() > 1 ? args.at(1).toInt() : 100000;
    const int columns = args.size() > 2 ? args.at(2).toInt() : 20;
    const QString mode = args.size() > 3 ? args.at(3) : QStringLiteral("table");

    QElapsedTimer clock;
    clock.start();
    const XlSheet sheet = makeSheet(rows, columns);
    const double prepare = clock.nsecsElapsed() / 1e9;
    const long baseline = currentKiB();

    clock.restart();
    QByteArray bytes;
    double layout = 0;
    try {
        if (mode == QLatin1String("plain")) {
            bytes = writePlain(sheet);
        } else {
            // What ProExcelExport::buildSheetsBytes does, timed in its two steps.
            const std::unique_ptr<XlWorkbook> model =
                ProExcelExport::buildWorkbook({sheet}, "bench");
            layout = clock.nsecsElapsed() / 1e9;
            bytes = model->toBytes();
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "export failed: %s\n", e.what());
        return 1;
    }
    const double seconds = clock.nsecsElapsed() / 1e9;

    std::printf("mode=%s rows=%d columns=%d\n", qPrintable(mode), rows, columns);
    std::printf("input built in %.2f s, %ld MiB resident before the export\n", prepare,
                baseline / 1024);
    std::printf("export: %.2f s, %.1f MiB file, peak resident %ld MiB\n", seconds,
                bytes.size() / 1048576.0, peakKiB() / 1024);
    if (layout > 0)
        std::printf("  layout in memory %.2f s, writing with the library %.2f s\n", layout,
                    seconds - layout);
    return 0;
}
