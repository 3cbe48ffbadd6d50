/*
 * Drives the load states of the calendar, the learning library and the programme screen, plus the
 * calendar's Reports tab, against a fake backend. Each test decides what the backend answers and
 * when, by holding a request, changing the answer or queueing a sequence, then reads the phase of
 * the screen's LoadedStateView along with the text on show. Phase and text are checked together
 * because a stale state must keep the old rows visible under its notice. The steps build on each
 * other: a reload can only go stale once an earlier load has brought an answer.
 */
#include "support/loaded_state_phases.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"
#include "training/training_test_support.h"

#include "core/utils/date_utils.h"
#include "core/widgets/loaded_state.h"
#include "features/training/screens/learning_material_screen.h"
#include "features/training/screens/training_calendar_screen.h"
#include "features/training/screens/training_program_screen.h"

#include <QApplication>
#include <QScrollArea>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QTest>

using namespace norvane::test;
using training_test::hrms;
using training_test::programme;

namespace {

// Travels through the data table as an int and is cast back in the test body, so the table needs
// no metatype for it.
enum class Kind { Calendar, Library, Program };

QJsonObject results(const QJsonArray &rows, const QJsonObject &extra = {})
{
    return training_test::merged(QJsonObject{{"results", rows}}, extra);
}

// A programme on today's India date, so the calendar's month lists it.
QJsonObject today(int id, const QString &title)
{
    // Taken from todayIst() and not the machine's local date, which near midnight can be a
    // different day and, at a month's end, a different month.
    const QString day = date_utils::todayIst().toString(Qt::ISODate);
    return programme(id, {{"title", title}, {"start_at", day + "T10:00:00+05:30"}, {"end_at", day + "T13:00:00+05:30"}});
}

QJsonObject material(int id, const QString &title)
{
    return QJsonObject{{"id", id}, {"title", title}, {"category", "Guides"}, {"link", "https://example.org/g"},
                       {"uploaded_at", "2025-01-02T10:00:00Z"}};
}

// The page once it shows, still loading.
QWidget *open(norvane::test::WindowFixture &fx, Kind kind)
{
    // Waits until the current page holds a LoadedStateView, but does not insist on its answer
    // having come, so a caller can still catch the loading phase. If the wait runs out the page
    // may be null, and the callers check it.
    const QString route = kind == Kind::Calendar  ? training_routes::calendar()
                          : kind == Kind::Library ? training_routes::learningMaterial()
                                                  : training_routes::program();
    // The programme id 5 has to match the /training/programs/5/ path the tests answer.
    fx.pushRoute(route, kind == Kind::Program ? QVariantMap{{training_routes::argProgramId, 5}} : QVariantMap{});
    QWidget *page = nullptr;
    waitUntil([&] {
        page = fx.nav->currentPage();
        return page && page->findChild<LoadedStateView *>();
    });
    return page;
}

// A second load while one runs, as a pull-down does.
void loadAgain(QWidget *screen, Kind kind)
{
    // The kind must be the one the screen was opened with, since static_cast checks nothing. The
    // task is not awaited: the caller goes on at once and watches the phase and the request count,
    // which is what lets two loads overlap.
    QCoro::Task<> t = kind == Kind::Calendar  ? static_cast<TrainingCalendarScreen *>(screen)->load()
                      : kind == Kind::Library ? static_cast<LearningMaterialScreen *>(screen)->load()
                                              : static_cast<TrainingProgramScreen *>(screen)->load();
    Q_UNUSED(t);
}

} // namespace

class TstTrainingLoads : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        m_fx.reset();
        m_backend.reset();
    }

    // Each screen's one load block: loading, a failed first load with Retry alone, its answer,
    // a failed reload that keeps the answer under the not-current notice with Try again, the
    // empty state, and the newest answer winning over an older one.
    void loadStates_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("reloadName");
        QTest::addColumn<QJsonObject>("first");
        QTest::addColumn<QString>("firstText");
        QTest::addColumn<QJsonObject>("second");
        QTest::addColumn<QString>("secondText");
        QTest::addColumn<QJsonObject>("empty");
        QTest::addColumn<QString>("emptyText");

        QTest::newRow("calendar") << int(Kind::Calendar) << hrms("/training/programs/") << "trainingCalendarReload"
                                  << results({today(1, "Fire safety")}, {{"can_view_all", true}})
                                  << "Fire safety"
                                  << results({today(2, "First aid")}, {{"can_view_all", true}})
                                  << "First aid" << results({}) << "No training programs yet";
        QTest::newRow("library") << int(Kind::Library) << hrms("/learning-material/") << "learningReload"
                                 << results({material(1, "Onboarding guide")}) << "Onboarding guide"
                                 << results({material(2, "Sales deck")}) << "Sales deck" << results({})
                                 << "The library is empty";
        // The programme row has no empty answer or text; its null last column ends the test before
        // the empty-state steps.
        QTest::newRow("programme") << int(Kind::Program) << hrms("/training/programs/5/") << "trainingProgramReload"
                                   << programme(5, {{"title", "Fire safety"}}) << "Fire safety"
                                   << programme(5, {{"title", "First aid"}}) << "First aid" << QJsonObject()
                                   << QString();
    }

    void loadStates()
    {
        QFETCH(int, kind);
        QFETCH(QString, path);
        QFETCH(QString, reloadName);
        QFETCH(QJsonObject, first);
        QFETCH(QString, firstText);
        QFETCH(QJsonObject, second);
        QFETCH(QString, secondText);
        QFETCH(QJsonObject, empty);
        QFETCH(QString, emptyText);

        m_backend = training_test::backend();
        // The handler captures status and answer by reference, so setting them between steps
        // changes what later requests get without registering the path again. Any status but 200
        // gives the offline message.
        int status = 500;
        QJsonObject answer = first;
        m_backend->on("GET", path, [&](const RecordedRequest &) {
            return status == 200 ? FakeBackend::json(200, answer)
                                 : FakeBackend::json(status, QJsonObject{{"detail", "Training is offline."}});
        });
        // Held before the window opens; otherwise the first answer could arrive before the loading
        // phase is looked at.
        m_backend->hold("GET", path);
        m_fx = training_test::window();
        QWidget *screen = open(*m_fx, Kind(kind));
        QVERIFY(screen);
        const QString stateName = Kind(kind) == Kind::Calendar  ? "trainingCalendarState"
                                  : Kind(kind) == Kind::Library ? "learningState"
                                                                : "trainingProgramState";
        auto *state = screen->findChild<LoadedStateView *>(stateName);
        QVERIFY(state);
        QVERIFY(waitUntil([&] { return state->phase() == LoadedStateView::Phase::Loading; }));
        QVERIFY(!showsText(screen, firstText));
        m_backend->release("GET", path);

        // A failed first load: the message and Retry alone.
        QVERIFY(waitUntil([&] { return state->phase() == LoadedStateView::Phase::Failed; }));
        // The message is the "detail" text of the 500 answer, not a wording of the screen's own.
        QCOMPARE(state->message(), QStringLiteral("Training is offline."));
        QVERIFY(waitForText(screen, "Training is offline."));
        QVERIFY(!showsText(screen, LoadedStateView::staleText()));
        status = 200;
        click(training_test::shown(screen, "errorRetryButton"));
        QVERIFY(waitUntil([&] { return state->phase() == LoadedStateView::Phase::Rows; }));
        QVERIFY(waitForText(screen, firstText));

        // A failed reload keeps the answer on show under the notice, with Try again.
        status = 500;
        click(training_test::shown(screen, reloadName));
        QVERIFY(waitUntil([&] { return state->phase() == LoadedStateView::Phase::Stale; }));
        QVERIFY(waitForText(screen, LoadedStateView::staleText()));
        QVERIFY(showsText(screen, "Training is offline."));
        QVERIFY(showsText(screen, firstText));
        // With rows on show the failure belongs in the notice, so the full error block used for a
        // failed first load has to stay hidden.
        QVERIFY(!findChildWidget(state, "loadedStateError")->isVisible());

        // Try again loads again.
        status = 200;
        answer = second;
        click(training_test::shown(screen, "loadedStateStaleRetry"));
        QVERIFY(waitUntil([&] { return state->phase() == LoadedStateView::Phase::Rows; }));
        QVERIFY(waitForText(screen, secondText));
        QVERIFY(!showsText(screen, LoadedStateView::staleText()));

        // The newest load wins: an older answer arriving late is dropped.
        int parked = 0;
        // Holds just the first request from here on. For the first, parked++ yields 0, so it is
        // held and parked becomes 1; for the second it yields 1, so it passes and parked becomes
        // 2.
        m_backend->hold("GET", path, [&parked](const RecordedRequest &) { return parked++ == 0; });
        answer = first;
        loadAgain(screen, Kind(kind));
        // The older request must have reached the backend before the newer one starts, or the
        // filter could hold the wrong one of the two.
        QVERIFY(waitUntil([&] { return parked == 1; }));
        answer = second;
        loadAgain(screen, Kind(kind));
        QVERIFY(waitUntil([&] { return state->phase() == LoadedStateView::Phase::Rows && parked == 2; }));
        // Set back before the release, so the late reply carries the first text whether its body
        // is built on arrival or on release. If the screen took it, firstText would come back.
        answer = first;
        m_backend->release("GET", path);
        // A dropped answer gives no signal to wait for, so the late reply gets 100 ms in which to
        // do harm before the checks.
        QTest::qWait(100);
        QCOMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QVERIFY(waitForText(screen, secondText));
        QVERIFY(!showsText(screen, firstText));

        if (emptyText.isEmpty())
            return; // one record, never an empty list
        answer = empty;
        loadAgain(screen, Kind(kind));
        QVERIFY(waitUntil([&] { return state->phase() == LoadedStateView::Phase::Empty; }));
        QVERIFY(waitForText(screen, emptyText));
        QVERIFY(!showsText(screen, secondText));

        // Pulling the empty list down loads again.
        QScrollArea *area = nullptr;
        // The state view can hold more than one scroll area; the wheel events need the one on
        // show, and it may take a moment to become visible.
        QVERIFY(waitUntil([&] {
            for (QScrollArea *a : state->findChildren<QScrollArea *>())
                if (a->isVisible()) {
                    area = a;
                    return true;
                }
            return false;
        }));
        // Counted just before the wheel moves, so any request above this number comes from the
        // pull and not from the loads before it.
        const qsizetype before = m_backend->requests("GET", path).size();
        answer = second;
        // Four notches of 120 upwards, 480 in all, with no pixel delta and no scroll phase, as a
        // plain mouse wheel sends them. An empty list is already at its top, so they pull it down
        // instead of scrolling it.
        for (int i = 0; i < 4; ++i) {
            QWheelEvent wheel(QPointF(10, 10), area->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(area->viewport(), &wheel);
        }
        // Asks for more than before and not for exactly one more, as the test sets no limit on how
        // many loads four notches start.
        QVERIFY(waitUntil([&] { return m_backend->requests("GET", path).size() > before; }));
        QVERIFY(waitForText(screen, secondText));
    }

    // The programme read again after a material is removed: while it runs its panels stay on
    // show with no skeleton over them; when it fails they stay, not current, with Try again.
    void programmeReloadAfterARemovalKeepsItsPanels()
    {
        m_backend = training_test::backend();
        const QString path = hrms("/training/programs/5/");
        const QJsonObject item{{"id", 1}, {"title", "Deck"}, {"category", "Sales"}};
        // The same record answers before and after the removal and still lists the material, so
        // "Deck" stays a usable sign that the panel was kept.
        const auto record = FakeBackend::json(
            200, programme(5, {{"can_manage", true}, {"materials", QJsonArray{item}}}));
        m_backend->on("GET", path, record);
        m_backend->on("DELETE", hrms("/learning-material/1/"), FakeBackend::empty(204));
        m_fx = training_test::window(QSize(1200, 800));
        QWidget *screen = open(*m_fx, Kind::Program);
        QVERIFY(screen);
        auto *state = screen->findChild<LoadedStateView *>("trainingProgramState");
        QVERIFY(waitUntil([&] { return state->phase() == LoadedStateView::Phase::Rows; }));
        QVERIFY(waitForText(screen, "Deck"));
        // The shared helper gets the panel as a lookup, not a pointer, so a panel rebuilt by a
        // reload is still found. The 503 is the failing answer and record the good one; the last
        // two lambdas start the reload and check the stale screen.
        heldReloadKeepsRows(
            *m_backend, "GET", path, state,
            [screen]() -> QWidget * {
                return screen->findChild<QWidget *>("trainingMaterialPanel");
            },
            FakeBackend::json(503, QJsonObject{{"detail", "Training is offline."}}), record,
            [&] {
                click(shown(screen, "trainingFileDelete"));
                // QVERIFY in this lambda leaves the lambda alone, not the test function, though
                // the failure is still recorded.
                QDialog *ask = waitForDialog("wfConfirmDialog");
                QVERIFY(ask);
                click(ask, "wfConfirmButton");
            },
            [&] {
                QVERIFY(showsText(screen, "Deck"));
                QVERIFY(showsText(screen, "Training is offline."));
            });
    }

    // The calendar's Reports tab has its own load: a failed first load offers Retry alone; a
    // failed reload keeps the reports shown before under the notice.
    void reportsTabFailsWithRetry()
    {
        m_backend = training_test::backend();
        m_backend->on("GET", hrms("/training/programs/"),
                      FakeBackend::json(200, results({programme(1)}, {{"can_view_all", true}})));
        const auto offline =
            FakeBackend::json(503, QJsonObject{{"detail", "Reports are offline."}});
        // One answer per load, in order: opening the tab fails, Retry brings the June report, the
        // direct reload fails, and Try again brings an empty list. An extra load anywhere would
        // shift the rest and break the later checks.
        m_backend->onSequence(
            "GET", hrms("/training/reports/"),
            {offline,
             FakeBackend::json(200, results({QJsonObject{{"id", 3}, {"title", "June report"}}})),
             offline, FakeBackend::json(200, results({}))});
        m_fx = training_test::window();
        auto *screen = m_fx->push<TrainingCalendarScreen>(training_routes::calendar(), {});
        QVERIFY(screen);
        // can_view_all comes with the programmes' answer, so the tab is switched once that has
        // been taken.
        QVERIFY(waitUntil([&] { return screen->canViewAll(); }));
        screen->switchTab(QStringLiteral("reports"));
        LoadedStateView *state = screen->reportsState();
        QVERIFY(waitUntil([&] { return state->phase() == LoadedStateView::Phase::Failed; }));
        QVERIFY(waitForText(screen, "Reports are offline."));
        // The programmes' tabs stay reachable above the failure.
        QVERIFY(training_test::shown(screen, "trainingTabs"));
        click(training_test::shown(screen, "errorRetryButton"));
        QVERIFY(waitForText(screen, "June report"));
        QCOMPARE(state->phase(), LoadedStateView::Phase::Rows);

        // Called directly, not through a button; the task is kept in a local while the test waits
        // for the phase to turn stale.
        QCoro::Task<> t = screen->loadReports();
        QVERIFY(waitUntil([&] { return state->phase() == LoadedStateView::Phase::Stale; }));
        QVERIFY(waitForText(screen, LoadedStateView::staleText()));
        QVERIFY(showsText(screen, "Reports are offline."));
        QVERIFY(showsText(screen, "June report"));
        QVERIFY(training_test::shown(screen, "trainingTabs"));
        // The last answer is empty on purpose of the check: the phase must move from Stale to
        // Empty, so the June report is replaced and not kept on.
        click(training_test::shown(screen, "loadedStateStaleRetry"));
        QVERIFY(waitForText(screen, "No training reports filed"));
        QCOMPARE(state->phase(), LoadedStateView::Phase::Empty);
    }

private:
    // Declared before the window so that it is destroyed after it, the same order cleanup() uses.
    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<norvane::test::WindowFixture> m_fx;
};

NORVANE_TEST(TstTrainingLoads)
#include "tst_training_loads.moc"
