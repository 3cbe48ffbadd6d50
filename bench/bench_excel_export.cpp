// Times a large table export: bench_excel_export [rows] [columns] [mode]
//   table:  ProExcelExport::buildSheetsBytes, what every table export runs: the rows are read
//           from the sheet as they are written, in the library's constant-memory mode;
//   model:  the same layout built as an in-memory workbook first (buildWorkbook + toBytes);
//   plain:  the same cells without a table, through the in-memory workbook;
//   report: the same table from display values (QVariant), typed row by row as the report
//           export does;
//   report-typed: the display values typed into a full copy of cells first.
// Prints the seconds taken, the file size, and the peak memory of the process during the
// export beyond what it held before (the input).

#include "core/export/pro_excel_export.h"
#include "core/export/report_export_helper.h"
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
            if (cell.date.isValid())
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rows = args.size() > 1 ? args.at(1).toInt() : 100000;
    const int columns = args.size() > 2 ? args.at(2).toInt() : 20;
    const QString mode = args.size() > 3 ? args.at(3) : QStringLiteral("table");
    const bool report = mode.startsWith(QLatin1String("report"));

    QElapsedTimer clock;
    clock.start();
    XlSheet sheet = makeSheet(columns);
    QList<QVariantList> values;
    if (report)
        values = displayRows(rows, columns);
    else
        sheet.rows = typedRows(rows, columns);
    const double prepare = clock.nsecsElapsed() / 1e9;
    const long baseline = currentKiB();
    resetPeak();

    clock.restart();
    QByteArray bytes;
    double layout = 0;
    try {
        if (mode == QLatin1String("plain")) {
            bytes = writePlain(sheet);
        } else if (mode == QLatin1String("model")) {
            const std::unique_ptr<XlWorkbook> model =
                ProExcelExport::buildWorkbook({sheet}, "bench");
            layout = clock.nsecsElapsed() / 1e9;
            bytes = model->toBytes();
        } else if (mode == QLatin1String("report")) {
            sheet.source.count = values.size();
            sheet.source.row = [values](qsizetype r) { return typed(values.at(r)); };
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
    const long peak = peakKiB();

    std::printf("mode=%s rows=%d columns=%d\n", qPrintable(mode), rows, columns);
    std::printf("input built in %.2f s, %ld MiB resident before the export\n", prepare,
                baseline / 1024);
    std::printf("export: %.2f s, %.1f MiB file, peak resident %ld MiB, %.1f MiB beyond the "
                "input\n",
                seconds, bytes.size() / 1048576.0, peak / 1024, (peak - baseline) / 1024.0);
    if (layout > 0)
        std::printf("  layout in memory %.2f s, writing with the library %.2f s\n", layout,
                    seconds - layout);
    return 0;
}
