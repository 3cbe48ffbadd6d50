/*
 * Checks that training notices resolve to routes the navigator has registered, and that the
 * programme route copes with a missing or unusable id. Each test stores a fake backend and then a
 * window fixture in the members, drives the navigator through the fixture, and leaves the teardown
 * to cleanup, which Qt Test also runs after a failed check.
 */
#include "training/training_test_support.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/navigator.h"
#include "features/shell/models/notification_targets.h"
#include "features/training/screens/training_calendar_screen.h"
#include "features/training/screens/training_program_screen.h"

#include <QTest>

using namespace norvane::test;
using training_test::hrms;

// The training notices open the screens the routes register: the programme named by the
// notice's object id, else the calendar.
class TstTrainingRoutes : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        // The window goes first, so the fake backend is still there while the screens are being
        // destroyed.
        m_fx.reset();
        m_backend.reset();
    }

    void noticesOpenTheProgrammeOrTheCalendar()
    {
        m_backend = training_test::backend();
        m_backend->on("GET", hrms("/training/programs/9/"), FakeBackend::json(200, training_test::programme(9)));
        m_fx = training_test::window();
        for (const char *type : {"HRMS_TRAINING_SCHEDULED", "HRMS_TRAINING_RESCHEDULED", "HRMS_TRAINING_CANCELLED",
                                 "HRMS_TRAINING_TODAY"}) {
            const NotificationTarget *t = notification_targets::find(QString::fromLatin1(type));
            // A failed QVERIFY2 returns at once, so a null target is not dereferenced below; the
            // message tells which type failed.
            QVERIFY2(t, type);
            QVERIFY(m_fx->nav->hasRoute(t->route));
            QVERIFY(m_fx->nav->hasRoute(t->objectRoute));
            QCOMPARE(t->route, training_routes::calendar());
            QCOMPARE(t->objectRoute, training_routes::program());
            QCOMPARE(t->objectArg, QString::fromLatin1(training_routes::argProgramId));
        }
        const NotificationTarget *t = notification_targets::find("HRMS_TRAINING_TODAY");
        // Route and argument name both come from the target, and 9 matches the canned path above.
        auto *screen = m_fx->push<TrainingProgramScreen>(t->objectRoute, {{t->objectArg, 9}});
        QVERIFY(screen);
        QVERIFY(waitForText(screen, "Programme 9"));
    }

    // A programme link without a usable id opens nothing and says why.
    void programmeWithoutAnIdSaysSo_data()
    {
        QTest::addColumn<QVariantMap>("args");
        // Read with QVariant::toInt, a missing value, 0 and "abc" all give 0, hence the check that
        // programme 0 is not requested.
        QTest::newRow("none") << QVariantMap{};
        QTest::newRow("zero") << QVariantMap{{training_routes::argProgramId, 0}};
        QTest::newRow("text") << QVariantMap{{training_routes::argProgramId, "abc"}};
    }

    void programmeWithoutAnIdSaysSo()
    {
        QFETCH(QVariantMap, args);
        m_backend = training_test::backend();
        m_fx = training_test::window();
        QWidget *home = m_fx->nav->currentPage();
        m_fx->pushRoute(training_routes::program(), args);
        QVERIFY(m_fx->waitForSnack("No training program to open: the link names none."));
        QCOMPARE(m_fx->nav->currentPage(), home);
        QVERIFY(m_backend->requests("GET", hrms("/training/programs/0/")).isEmpty());
    }

private:
    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<WindowFixture> m_fx;
};

NORVANE_TEST(TstTrainingRoutes)
#include "tst_training_routes.moc"
