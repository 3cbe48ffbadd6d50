// Times the training screens with large records: bench_training [seats] [programmes] [rounds]
// Builds a programme with that many people on its roll and a calendar answer of that many
// programmes, then through the screens' real pieces measures drawing the programme screen with
// its roll, one mark tapped (the roll redrawn), "All present", and the calendar's month list,
// day markers and stats over every programme. Each measure is taken in several rounds; the
// median and the worst are shown.

#include "core/utils/heap_tuning.h"
#include "bench_app.h"
#include "features/training/models/training_ui.h"
#include "features/training/screens/training_calendar_screen.h"
#include "features/training/screens/training_program_screen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>

namespace {

// The parts have to agree with each other and with main(): the days run from 2 to 4 June like
// start_at and end_at, and employees are numbered from 1000, the number main() taps.
QJsonObject programme(int seats)
{
    QJsonArray people;
    QJsonArray days;
    for (int d = 0; d < 3; ++d)
        days.append(QJsonObject{{"date", QStringLiteral("2025-06-0%1").arg(2 + d)}, {"started", d < 2},
                                {"pending_count", seats}});
    // Marks exist for 2 June alone. With i % 3 choosing them, a roll of 500 has 167 absent and 333
    // present.
    for (int i = 0; i < seats; ++i)
        people.append(QJsonObject{{"employee", 1000 + i}, {"employee_name", QStringLiteral("Person %1").arg(i)},
                                  {"employee_code", QStringLiteral("E%1").arg(i)}, {"department_name", "Sales"},
                                  {"days", QJsonObject{{"2025-06-02", QJsonObject{{"attendance", i % 3 ? "PRESENT" : "ABSENT"}}}}}});
    return QJsonObject{{"id", 1}, {"title", "Company-wide induction"}, {"phase", "ONGOING"}, {"mode", "IN_PERSON"},
                       {"start_at", "2025-06-02T10:00:00+05:30"}, {"end_at", "2025-06-04T13:00:00+05:30"},
                       {"can_manage", true}, {"can_mark_attendance", true}, {"days", days}, {"participants", people}};
}

// Starts go round the 365 days of 2025, so 5000 programmes put 13 or 14 on a day. Lengths of one
// to three days let some cross a month's end: i = 149 starts on 30 May and ends on 1 June.
QList<QJsonObject> calendar(int count)
{
    QList<QJsonObject> out;
    for (int i = 0; i < count; ++i) {
        const QDate d = QDate(2025, 1, 1).addDays(i % 365);
        out << QJsonObject{{"id", i + 1}, {"title", QStringLiteral("Programme %1").arg(i)},
                           {"phase", i % 4 ? "UPCOMING" : "COMPLETED"},
                           {"start_at", d.toString(Qt::ISODate) + "T10:00:00+05:30"},
                           {"end_at", d.addDays(i % 3).toString(Qt::ISODate) + "T13:00:00+05:30"}};
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    heap_tuning::apply(); // as the app's
    bench::ScreenApp app(argc, argv);
    const int seats = bench::argOr(argc, argv, 1, 500);
    const int count = bench::argOr(argc, argv, 2, 5000);
    const int rounds = bench::argOr(argc, argv, 3, 3);
    const QJsonObject record = programme(seats);
    const QList<QJsonObject> programmes = calendar(count);

    // One value per round goes into each list. With zero rounds they stay empty, and printFigure
    // shows 0 for them.
    QList<double> draw, tap, all, month, markers;
    for (int r = 0; r < rounds; ++r) {
        TrainingProgramScreen screen(1, std::nullopt);
        screen.resize(1400, 900);
        QElapsedTimer t;
        t.start();
        screen.take(record);
        // Events are processed before the clock is read, so work that take() leaves for the event
        // loop counts as well; the two measures below do the same.
        QCoreApplication::processEvents();
        draw << t.nsecsElapsed() / 1e6;
        t.restart();
        // Employee 1000 is the first on the roll, so this needs at least one seat and has to
        // follow take(). markAll() then works on the roll as this tap left it.
        screen.tapMark(1000, QStringLiteral("ABSENT"));
        QCoreApplication::processEvents();
        tap << t.nsecsElapsed() / 1e6;
        t.restart();
        screen.markAll();
        QCoreApplication::processEvents();
        all << t.nsecsElapsed() / 1e6;

        t.restart();
        QList<QJsonObject> inMonth;
        const QDate first(2025, 6, 1);
        // One month on and one day back gives the last day whatever the month's length: 1 June, 1
        // July, 30 June.
        const QDate last = first.addMonths(1).addDays(-1);
        for (const QJsonObject &p : programmes) {
            const auto a = training_ui::trainingDay(p);
            const auto b = training_ui::trainingLastDay(p);
            // Keeps programmes that overlap the month, not just those that start in it: 30 May to
            // 1 June passes because it ends on the first day. Both days are tested before they are
            // dereferenced, so a programme lacking either is left out.
            if (a && b && *b >= first && *a <= last)
                inMonth << p;
        }
        training_ui::sortByStart(inMonth);
        month << t.nsecsElapsed() / 1e6;
        t.restart();
        // This gets the full calendar, not inMonth, so picking out the month is part of this
        // figure too.
        const QHash<QDate, QList<QColor>> marks = TrainingCalendarScreen::markersOfMonth(programmes, first);
        int dots = 0;
        for (const auto &day : marks)
            dots += int(day.size());
        markers << t.nsecsElapsed() / 1e6;
        if (r == 0)
            std::printf("month list: %lld programmes, %d day marks\n", static_cast<long long>(inMonth.size()), dots);
    }
    std::printf("training screens, roll of %d seats, calendar of %d programmes, %d rounds (median / worst, ms)\n",
                seats, count, rounds);
    bench::printFigure("programme screen drawn with roll", draw);
    bench::printFigure("one mark tapped (roll redrawn)", tap);
    bench::printFigure("all present", all);
    bench::printFigure("month list of the calendar", month);
    bench::printFigure("day markers of a month", markers);
    bench::printPeakMemory();
    return 0;
}
