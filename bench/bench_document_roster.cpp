// Times the document vault's roster over many employees: bench_document_roster [rows,...] [rounds]
// (by default 10000,50000 employees, 3 rounds). The tab is handed the rows as the documents
// screen hands them; for each size the longest stall of the UI thread is timed while it draws
// the first cards (until the search index, built off the UI thread, is in), for each keystroke
// of a typed search (the filter plus the redraw), a filter chip, a selection toggle, a resize across a column step, and scrolling down 40 steps (cards are
// measured as they come into view). The median and the worst are shown, in milliseconds, against
// the aim of 16 ms for a UI stall.

#include "core/utils/heap_tuning.h"
#include "bench_support.h"
#include "support/fake_platform.h"

#include "core/theme/app_theme.h"
#include "features/employees/vault/roster_card_view.h"
#include "features/employees/vault/roster_tab.h"

#include <QApplication>
#include <QJsonObject>
#include <QScrollArea>
#include <QScrollBar>

namespace {

QList<QJsonObject> staff(int count)
{
    const char *const statuses[] = {"ACTIVE", "ACTIVE", "ON_LEAVE", "RESIGNED", "TERMINATED"};
    QList<QJsonObject> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i)
        rows.append(QJsonObject{{"id", i + 1},
                                {"full_name", QStringLiteral("Person %1 Rao").arg(i)},
                                {"username", QStringLiteral("person%1@firm.in").arg(i)},
                                {"employee_code", QStringLiteral("KC-%1").arg(i, 5, 10, QLatin1Char('0'))},
                                {"department", QStringLiteral("Department %1").arg(i % 12)},
                                {"designation", QStringLiteral("Designation %1").arg(i % 30)},
                                {"status", statuses[i % 5]},
                                {"doc_count", i % 7},
                                {"pending_count", i % 40 == 0 ? 1 : 0}});
    return rows;
}

void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

int main(int argc, char **argv)
{
    heap_tuning::apply(); // as the app's
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen"
                                                                      : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    AppTheme::apply(app);
    norvane::test::installFakePlatform();
    QList<int> sizes{10000, 50000};
    if (argc > 1) {
        sizes.clear();
        for (const QByteArray &s : QByteArray(argv[1]).split(','))
            sizes << s.toInt();
    }
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    for (const int count : sizes) {
        bench::Results results;
        const QList<QJsonObject> rows = staff(count);
        for (int r = 0; r < rounds; ++r) {
            bench::Heartbeat beat;
            beat.start();
            auto *tab = new RosterTab;
            tab->resize(1500, 900);
            tab->show();
            settle();
            beat.mark();
            RosterTab::Inputs in;
            in.rows = rows;
            in.canEdit = true;
            tab->setInputs(in);
            settle();
            // A large roster's search index is built off the UI thread: the stall counted runs
            // until it is in and the chips show their counts.
            while (!tab->isIndexed())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            settle();
            results.add(QStringLiteral("rows in and first cards"), 16, beat.mark());
            const QString typed = QStringLiteral("person 1");
            QList<double> keys;
            for (int n = 1; n <= typed.size(); ++n) {
                beat.mark();
                tab->setSearch(typed.left(n));
                settle();
                keys << beat.mark();
            }
            std::sort(keys.begin(), keys.end());
            results.add(QStringLiteral("search keystroke, median"), 16, keys.at(keys.size() / 2));
            results.add(QStringLiteral("search keystroke, worst"), 16, keys.last());
            tab->setSearch(QString());
            settle();
            beat.mark();
            tab->setFilter(QStringLiteral("PENDING"));
            settle();
            results.add(QStringLiteral("filter chip"), 16, beat.mark());
            tab->setFilter(QStringLiteral("ALL"));
            tab->setSelecting(true);
            settle();
            beat.mark();
            tab->toggle(1);
            settle();
            results.add(QStringLiteral("selection toggle"), 16, beat.mark());
            tab->setSelecting(false);
            settle();
            beat.mark();
            tab->resize(1000, 900); // three columns to two
            settle();
            results.add(QStringLiteral("resize across a column step"), 16, beat.mark());
            if (auto *grid = tab->findChild<QAbstractScrollArea *>(QStringLiteral("rosterGrid"))) {
                QScrollBar *bar = grid->verticalScrollBar();
                double longest = 0;
                for (int step = 0; step < 40 && bar->value() < bar->maximum(); ++step) {
                    beat.mark();
                    bar->setValue(bar->value() + 2000);
                    settle();
                    longest = std::max(longest, beat.mark());
                }
                results.add(QStringLiteral("scroll step, worst"), 16, longest);
            }
            beat.stop();
            delete tab;
            settle();
        }
        std::printf("\n%d employees\n", count);
        results.print();
    }
    return 0;
}
