// Times the attendance register over a large day list: bench_attendance_register [rows] [rounds]
// Builds the server's answer of day records and measures, first, the work the register used
// to do on the UI thread in one go (parse, group, model with search texts) for comparison;
// then, through the real model, card delegate and list view painted in the application's
// theme, what the UI thread now does: the longest stall while a first page, a whole answer, a
// status-filtered answer (a filter change reloads from the server) and one more page onto all
// rows are made ready off the UI thread, and the reset, layout and paint that show them; each
// keystroke of the employee search (the suggestions it filters, with their layout and paint);
// the day-wise workbook's layout; and the peak memory against the JSON's size. Each measure
// is taken in several rounds; the median is shown. Figures in milliseconds.

#include "core/utils/heap_tuning.h"
#include "bench_app.h"
#include "bench_support.h"
#include "core/register/parallel.h"
#include "core/theme/app_theme.h"
#include "core/widgets/ghost_text_controller.h"
#include "features/attendance/models/attendance_export.h"
#include "features/attendance/models/attendance_rows_model.h"
#include "features/attendance/services/attendance_downloads.h"
#include "features/attendance/widgets/attendance_card_delegate.h"
#include "features/hrms_client/models/person_name.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QFuture>
#include <QJsonArray>
#include <QJsonDocument>
#include <QListView>
#include <QRandomGenerator>
#include <QSortFilterProxyModel>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

namespace {

using bench::median;
using bench::worst;

using bench::Heartbeat;
using bench::mib;
using bench::runUntil;
using bench::statusKiB;

const char *const kBenchNames[] = {"Asha",   "Ravi",   "Meena", "Kiran", "Omar",  "Tara",
                                   "Vikram", "Sunita", "Arjun", "Divya", "Farah", "Gopal"};
const char *const kBenchStatuses[] = {"PRESENT", "PRESENT",  "PRESENT",  "HALF_DAY",
                                      "ABSENT",  "ON_LEAVE", "WEEK_OFF", "HOLIDAY"};

QByteArray makeAnswer(int count, const char *onlyStatus = nullptr)
{
    QRandomGenerator rng(11);
    QJsonArray results;
    const QDate start(2025, 1, 1);
    const int people = qMax(1, count / 90);
    for (int i = 0; i < count; ++i) {
        const char *status = kBenchStatuses[rng.bounded(8)];
        if (onlyStatus && qstrcmp(status, onlyStatus) != 0)
            continue;
        const int person = i % people;
        const QDate date = start.addDays(i / people);
        const QString name =
            QString::fromLatin1(kBenchNames[person % 12]) + u' ' + QString::number(person);
        QJsonObject o{{"id", i + 1},
                      {"employee", person + 1},
                      {"date", date.toString(Qt::ISODate)},
                      {"status", status},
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
    return QJsonDocument(QJsonObject{{"results", results}, {"count", results.size()}})
        .toJson(QJsonDocument::Compact);
}

QList<QJsonObject> employeesOf(int count)
{
    QList<QJsonObject> out;
    for (int person = 0; person < count; ++person) {
        const QString name =
            QString::fromLatin1(kBenchNames[person % 12]) + u' ' + QString::number(person);
        out << QJsonObject{
            {"id", person + 1},
            {"full_name", name},
            {"username", name.toLower().replace(u' ', u'.') + "@firm.in"},
            {"employee_code", QStringLiteral("E%1").arg(person, 4, 10, QLatin1Char('0'))},
            {"designation_name", "Executive"}};
    }
    return out;
}

template <typename F> double timed(F &&f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

// A change on the UI thread, then the layout and paint the view does for it.
template <typename F> double withView(F &&change)
{
    QElapsedTimer t;
    t.start();
    change();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return t.nsecsElapsed() / 1e6;
}

struct Shown
{
    double stall = 0; // the longest UI stall while the rows were made ready
    double show = 0;  // reset, layout and paint
    int rows = 0;
};

// What the screen does with an answer: its rows made ready on the pool (the earlier ones
// joined when before is given), then shown.
Shown showAnswer(AttendanceRowsModel &model, const QJsonObject &answer,
                 std::optional<AttendanceRowsModel::Prepared> before = std::nullopt)
{
    Heartbeat heartbeat;
    heartbeat.start();
    bool done = false;
    AttendanceRowsModel::Prepared ready;
    // The lambda outlives its coroutine (which refers to its captures).
    const auto reading = [&]() -> QCoro::Task<> {
        std::function<QList<QJsonObject>()> read = [answer] {
            return attendance_downloads::objectsOf(answer, QStringLiteral("results"));
        };
        AttendanceRowsModel::Prepared earlier;
        if (before)
            earlier = std::move(*before);
        QCoro::Task<AttendanceRowsModel::Prepared> preparing =
            AttendanceRowsModel::prepareInBackground(
                std::move(read), AttendanceRowsModel::Order::ByDateAndPerson, std::move(earlier));
        ready = co_await preparing;
        done = true;
    };
    QCoro::Task<> task = reading();
    runUntil([&] { return done; });
    Shown shown;
    shown.stall = heartbeat.stop();
    shown.rows = int(ready.rows.size());
    shown.show = withView([&] { model.setPrepared(std::move(ready)); });
    return shown;
}

} // namespace

int main(int argc, char **argv)
{
    heap_tuning::apply(); // as the app's
    bench::ScreenApp app(argc, argv);
    const int count = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 100000;
    const int rounds = argc > 2 ? std::max(1, QByteArray(argv[2]).toInt()) : 5;
    const QByteArray answer = makeAnswer(count);
    const QByteArray page = makeAnswer(500);
    const QByteArray absent = makeAnswer(count, "ABSENT");
    std::printf("attendance register, %d day rows (%.1f MB of JSON), %d rounds\n", count,
                answer.size() / 1e6, rounds);
    const long before = statusKiB("VmRSS:");

    // The old way, all on the UI thread (kept for comparison).
    {
        QList<QJsonObject> rows;
        std::printf("\nbefore: one UI-thread pass\n");
        std::printf("  parse answer          %8.1f ms\n", timed([&] {
                        rows = attendance_downloads::objectsOf(
                            QJsonDocument::fromJson(answer).object(), QStringLiteral("results"));
                    }));
        QList<QJsonObject> grouped;
        std::printf("  group by date, names  %8.1f ms\n",
                    timed([&] { grouped = AttendanceRowsModel::groupedByDate(rows, true); }));
        AttendanceRowsModel model;
        std::printf("  load model + search   %8.1f ms\n", timed([&] {
                        AttendanceRowsModel::Prepared p;
                        p.rows = grouped;
                        for (const QJsonObject &r : std::as_const(grouped))
                            p.search << AttendanceRowsModel::searchTextOf(r);
                        model.setPrepared(std::move(p));
                    }));
    }

    // The day list as the register shows it.
    AttendanceRowsModel model;
    AttendanceCardDelegate delegate(AttendanceCardDelegate::Kind::RegisterDay);
    QListView view;
    view.setModel(&model);
    view.setItemDelegate(&delegate);
    view.setUniformItemSizes(true);
    view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view.resize(1000, 800);
    view.show();
    QCoreApplication::processEvents();

    // Memory of one load of the whole answer (decoded as the hr service does, then made
    // ready and shown): the peak counted afresh from here.
    double loadPeakKiB = 0, loadBaseKiB = 0;
    {
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5");
        loadBaseKiB = statusKiB("VmRSS:");
        showAnswer(model, QJsonDocument::fromJson(answer).object());
        loadPeakKiB = statusKiB("VmHWM:");
    }

    // HrmsService decodes an answer before the screen gets it: a small one on the UI thread,
    // one of 256 KiB or more on the thread pool.
    QList<double> parsePage, parseAll;
    for (int r = 0; r < rounds; ++r) {
        parsePage << timed([&] { (void)QJsonDocument::fromJson(page).object(); });
        parseAll << timed([&] { (void)QJsonDocument::fromJson(answer).object(); });
    }
    const QJsonObject pageAnswer = QJsonDocument::fromJson(page).object();
    const QJsonObject wholeAnswer = QJsonDocument::fromJson(answer).object();
    const QJsonObject absentAnswer = QJsonDocument::fromJson(absent).object();

    struct Case
    {
        const char *what;
        const QJsonObject *answer;
        bool onto; // one more page onto all rows
    };
    const Case cases[] = {{"first page (500 rows)", &pageAnswer, false},
                          {"whole answer", &wholeAnswer, false},
                          {"status filter (absent)", &absentAnswer, false},
                          {"one more page onto all", &pageAnswer, true}};
    std::printf("\nafter: UI thread, median of %d (aim: each under 16 ms)\n", rounds);
    std::printf("  decode 500-row page (hr service)   %7.1f ms\n", median(parsePage));
    std::printf("  decode whole answer (hr service)   %7.1f ms  (on the thread pool)\n",
                median(parseAll));
    for (const Case &c : cases) {
        QList<double> stalls, shows;
        int rows = 0;
        for (int r = 0; r < rounds; ++r) {
            if (c.onto)
                showAnswer(model, wholeAnswer);
            const Shown s = c.onto ? showAnswer(model, *c.answer, model.prepared())
                                   : showAnswer(model, *c.answer);
            stalls << s.stall;
            shows << s.show;
            rows = s.rows;
        }
        std::printf("  %-24s stall %6.1f ms, show %6.1f ms  (%d rows)\n", c.what, median(stalls),
                    median(shows), rows);
    }

    // The employee search: each keystroke completes the name and filters the suggestions.
    for (const int people : {count / 90, 10000}) {
        const QList<QJsonObject> employees = employeesOf(people);
        AttendanceRowsModel employeeModel;
        employeeModel.setRows(employees);
        QStringList names;
        for (const QJsonObject &e : employees)
            names << person_name::personName(e);
        QSortFilterProxyModel suggestions;
        suggestions.setSourceModel(&employeeModel);
        suggestions.setFilterRole(AttendanceRowsModel::SearchRole);
        suggestions.setFilterCaseSensitivity(Qt::CaseInsensitive);
        QListView list;
        list.setModel(&suggestions);
        list.setUniformItemSizes(true);
        list.resize(600, 260);
        list.show();
        QCoreApplication::processEvents();
        const QString typed = QStringLiteral("sunita 7");
        std::printf("\n  search keystrokes, %d employees (with layout and paint)\n", people);
        for (int n = 1; n <= typed.size(); ++n) {
            QList<double> times;
            for (int r = 0; r < rounds; ++r) {
                suggestions.setFilterFixedString({});
                QCoreApplication::processEvents();
                suggestions.setFilterFixedString(typed.left(n - 1));
                QCoreApplication::processEvents();
                times << withView([&] {
                    (void)GhostTextController::completionFor(typed.left(n), names);
                    suggestions.setFilterFixedString(typed.left(n));
                    list.setVisible(suggestions.rowCount() > 0);
                });
            }
            std::printf("    \"%s\"%*s %6.1f ms  (%d shown)\n", qPrintable(typed.left(n)),
                        int(typed.size() - n + 2), "", median(times), suggestions.rowCount());
        }
    }

    // The day-wise workbook's layout, now on the pool: its time there and the UI's stall.
    {
        const QList<QJsonObject> capped = model.rows().mid(0, 30000);
        Heartbeat heartbeat;
        heartbeat.start();
        QElapsedTimer clock;
        clock.start();
        QFuture<void> laying = QtConcurrent::run(register_core::backgroundPool(), [capped] {
            (void)AttendanceExport::dayWiseSheets(capped);
        });
        runUntil([&] { return laying.isFinished(); });
        const double worker = clock.nsecsElapsed() / 1e6;
        std::printf("\n  day-wise sheets (30k)  on the pool %6.1f ms, UI stall %5.1f ms\n", worker,
                    heartbeat.stop());
    }

    std::printf("\npeak memory, one load  %7.1f MiB = %.2f x the JSON (aim < 3.00 x); above "
                "what was held before it: %.1f MiB = %.2f x\n",
                loadPeakKiB / 1024.0, loadPeakKiB * 1024.0 / answer.size(),
                (loadPeakKiB - loadBaseKiB) / 1024.0,
                (loadPeakKiB - loadBaseKiB) * 1024.0 / answer.size());
    std::printf("before any load (VmRSS) %6.1f MiB (Qt, the theme and the benchmark's own JSON)\n",
                before / 1024.0);
    return 0;
}
