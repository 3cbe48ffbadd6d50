// Times the attendance register over a large day list: bench_attendance_register [rows]
// Builds the server's answer of day records, then measures parsing it, loading the rows into
// the list model (with each row's search text), grouping them by date, filtering by status
// and each keystroke of a typed name search, and building the day-wise workbook sheets.
// Figures in milliseconds.

#include "features/attendance/models/attendance_export.h"
#include "features/attendance/models/attendance_rows_model.h"
#include "features/attendance/services/attendance_downloads.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSortFilterProxyModel>
#include <cstdio>

namespace {

const char *const kBenchNames[] = {"Asha",   "Ravi",   "Meena", "Kiran", "Omar",  "Tara",
                                   "Vikram", "Sunita", "Arjun", "Divya", "Farah", "Gopal"};
const char *const kBenchStatuses[] = {"PRESENT", "PRESENT",  "PRESENT",  "HALF_DAY",
                                      "ABSENT",  "ON_LEAVE", "WEEK_OFF", "HOLIDAY"};

QByteArray makeAnswer(int count)
{
    QRandomGenerator rng(11);
    QJsonArray results;
    const QDate start(2025, 1, 1);
    const int people = qMax(1, count / 90);
    for (int i = 0; i < count; ++i) {
        const int person = i % people;
        const QDate date = start.addDays(i / people);
        const QString name =
            QString::fromLatin1(kBenchNames[person % 12]) + u' ' + QString::number(person);
        QJsonObject o{{"id", i + 1},
                      {"employee", person + 1},
                      {"date", date.toString(Qt::ISODate)},
                      {"status", kBenchStatuses[rng.bounded(8)]},
                      {"full_name", name},
                      {"username", name.toLower().replace(u' ', u'.') + "@firm.in"},
                      {"employee_code", QStringLiteral("E%1").arg(person, 4, 10, QLatin1Char('0'))},
                      {"check_in", date.toString(Qt::ISODate) + "T03:35:00Z"},
                      {"check_out", date.toString(Qt::ISODate) + "T12:40:00Z"},
                      {"work_hours", 8.0 + rng.bounded(100) / 100.0},
                      {"is_late", rng.bounded(5) == 0},
                      {"late_by_minutes", rng.bounded(90)}};
        results.append(o);
    }
    return QJsonDocument(QJsonObject{{"results", results}, {"count", count}})
        .toJson(QJsonDocument::Compact);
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
    QApplication app(argc, argv);
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    const QByteArray answer = makeAnswer(count);
    std::printf("attendance register, %d day rows (%.1f MB of JSON)\n", count, answer.size() / 1e6);

    QList<QJsonObject> rows;
    std::printf("  parse answer          %8.1f ms\n", timed([&] {
                    rows = attendance_downloads::objectsOf(QJsonDocument::fromJson(answer).object(),
                                                           QStringLiteral("results"));
                }));
    QList<QJsonObject> grouped;
    std::printf("  group by date, names  %8.1f ms\n",
                timed([&] { grouped = AttendanceRowsModel::groupedByDate(rows, true); }));
    AttendanceRowsModel model;
    std::printf("  load model + search   %8.1f ms\n", timed([&] { model.setRows(grouped); }));

    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.setFilterRole(AttendanceRowsModel::SearchRole);
    for (const char *status : {"absent", "half_day", "week_off"}) {
        int shown = 0;
        const double ms = timed([&] {
            proxy.setFilterFixedString(QString::fromLatin1(status));
            shown = proxy.rowCount();
        });
        std::printf("  status %-10s     %8.1f ms  (%d rows)\n", status, ms, shown);
    }
    const QString typed = QStringLiteral("sunita 7");
    for (int n = 1; n <= typed.size(); ++n) {
        int shown = 0;
        const double ms = timed([&] {
            proxy.setFilterFixedString(typed.left(n));
            shown = proxy.rowCount();
        });
        std::printf("  search \"%s\"%*s %8.1f ms  (%d rows)\n", qPrintable(typed.left(n)),
                    int(typed.size() - n + 4), "", ms, shown);
    }
    const QList<QJsonObject> capped = rows.mid(0, 30000);
    std::printf("  day-wise sheets (30k) %8.1f ms\n",
                timed([&] { (void)AttendanceExport::dayWiseSheets(capped); }));
    return 0;
}
