/*
 * Clicks a chip on each of three training screens and follows the filter bar's fade from the old
 * chip to the new one. A data row names the screen, the bar's object name and the two chips; the
 * test body sets up the fake backend's answers, opens the page and clicks. The click makes the
 * screen build a new bar, so the bar is looked up by name each time it is read, and the fade has
 * to carry over from one bar object to the next.
 */
#include "training/training_test_support.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/widgets/asset_filter_bar.h"
#include "features/training/screens/learning_material_screen.h"
#include "features/training/screens/training_calendar_screen.h"
#include "features/training/screens/training_program_screen.h"

#include <QAbstractButton>
#include <QTest>

using namespace norvane::test;
using training_test::hrms;
using training_test::programme;

class TstTrainingFilterChips : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        // The window goes before the backend, so no screen is left alive to send a request to a
        // backend already destroyed.
        m_fx.reset();
        m_backend.reset();
    }

    // These screens draw their body afresh on a new selection; the new bar still shows the
    // change from the chip the last one had selected, over 150 ms.
    void aNewSelectionPassesOverAfterTheRedraw_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("bar");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("calendar roll") << "calendar" << "trainingRollFilter" << "pending" << "all";
        QTest::newRow("library") << "library" << "learningCategories" << "ALL" << "Sales";
        QTest::newRow("programme roll days") << "programme" << "trainingRollDays" << "2025-06-03" << "2025-06-02";
    }
    void aNewSelectionPassesOverAfterTheRedraw()
    {
        QFETCH(QString, screen);
        QFETCH(QString, bar);
        QFETCH(QString, from);
        QFETCH(QString, to);
        AssetFilterBar::setChangeMs(150);
        m_backend = training_test::backend();
        const auto day = [](const QString &date, bool started) {
            return QJsonObject{{"date", date}, {"started", started}, {"pending_count", 1},
                               {"start_at", date + "T10:00:00+05:30"}, {"end_at", date + "T13:00:00+05:30"}};
        };
        // Days 2 and 3 June have started and 4 June has not, so the programme screen opens its
        // roll on 3 June, the row's "from" value; the click then moves it back to 2 June.
        const QJsonObject rollOpen = programme(7, {{"phase", "ONGOING"}, {"can_manage", true}, {"can_mark_attendance", true},
                                                   {"start_at", "2025-06-02T10:00:00+05:30"},
                                                   {"end_at", "2025-06-04T13:00:00+05:30"},
                                                   {"pending_count", 1}, {"participant_count", 1},
                                                   {"days", QJsonArray{day("2025-06-02", true), day("2025-06-03", true),
                                                                       day("2025-06-04", false)}},
                                                   {"participants", QJsonArray{training_test::seat(11, "Asha")}}});
        m_backend->on("GET", hrms("/training/programs/"),
                      FakeBackend::json(200, QJsonObject{{"results", QJsonArray{rollOpen}}, {"can_view_all", true},
                                                         {"can_edit", true}}));
        m_backend->on("GET", hrms("/training/programs/7/"), FakeBackend::json(200, rollOpen));
        m_backend->on("GET", hrms("/learning-material/"),
                      FakeBackend::json(200, QJsonObject{{"results", QJsonArray{QJsonObject{{"id", 1}, {"title", "Deck"},
                                                                                            {"category", "Sales"}}}},
                                                         {"categories", QJsonArray{"Sales"}}}));
        m_fx = training_test::window(QSize(1300, 900));
        QWidget *page = nullptr;
        if (screen == u"calendar") {
            auto *calendar = m_fx->push<TrainingCalendarScreen>(training_routes::calendar());
            QVERIFY(calendar);
            QVERIFY(waitForText(calendar, "PROGRAM"));
            calendar->switchTab("attendance");
            page = calendar;
        } else if (screen == u"library") {
            page = m_fx->push<LearningMaterialScreen>(training_routes::learningMaterial());
        } else {
            page = m_fx->push<TrainingProgramScreen>(training_routes::program(), {{training_routes::argProgramId, 7}});
        }
        QVERIFY(page);
        // A pointer kept from before the click could point at a bar the redraw has deleted, so
        // this finds the present one on every call. It gives null while the page has no such bar,
        // which the waits below allow for.
        const auto current = [&] { return page->findChild<AssetFilterBar *>(bar); };
        QVERIFY(waitUntil([&] { return current() != nullptr; }));
        QCOMPARE(current()->selected(), from);
        // The starting chip must be at rest, or the change seen after the click could be left over
        // from opening the page.
        QCOMPARE(current()->look(from), 1.0);

        QAbstractButton *chip = current()->chip(to);
        QVERIFY(chip);
        QTest::mouseClick(chip, Qt::LeftButton);
        QVERIFY(waitUntil([&] { return current() && current()->selected() == to; }));
        // Read straight after the new selection shows, while the 150 ms still run: the new chip is
        // below 1.0 and the old one above 0.0. A bar rebuilt without the fade would already give
        // 1.0 and 0.0 here.
        QVERIFY(current()->look(to) < 1.0);
        QVERIFY(current()->look(from) > 0.0);
        QVERIFY(waitUntil([&] { return current() && current()->look(to) == 1.0; }));
        QCOMPARE(current()->look(from), 0.0);
    }

private:
    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<WindowFixture> m_fx;
};

NORVANE_TEST(TstTrainingFilterChips)
#include "tst_training_filter_chips.moc"
