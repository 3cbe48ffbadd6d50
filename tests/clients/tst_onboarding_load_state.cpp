/*
 * Replays sequences of loaded, loading and error values through LmsFormFrame::showLoad() and
 * checks what its LoadedStateView child then reports. All steps of a row go to one frame in order,
 * so an outcome can depend on earlier steps and not just on the last. A second test shortens the
 * load limit and lets the time run out.
 */
#include "support/norvane_test.h"

#include "core/widgets/loaded_state.h"
#include "features/clients/widgets/lms_onboarding_form_kit.h"

#include <QTest>
#include <chrono>

using namespace std::chrono_literals;

namespace {

// The arguments of one showLoad() call, in call order. The rows leave error empty when nothing
// failed.
struct Step
{
    bool loaded;
    bool loading;
    QString error;
};

} // namespace

// Lets a list of steps travel as a test data column; the macro has to stand outside any namespace.
Q_DECLARE_METATYPE(QList<Step>)

// An onboarding form's load as its frame shows it: never the form of an earlier load after a
// failure, and never a spinner past the time limit.
class TstOnboardingLoadState : public QObject
{
    Q_OBJECT
private slots:
    void framePhases_data()
    {
        QTest::addColumn<QList<Step>>("steps");
        QTest::addColumn<LoadedStateView::Phase>("phase");
        QTest::addColumn<QString>("message");
        QTest::newRow("first load fails")
            << QList<Step>{{false, true, {}}, {false, false, "Server error 500"}}
            << LoadedStateView::Phase::Failed << "Server error 500";
        // The last step still has loaded true, yet the error wins: Failed is expected, not Rows.
        QTest::newRow("reload fails after a load")
            << QList<Step>{{false, true, {}}, {true, false, {}}, {true, true, {}},
                           {true, false, "Server error 500"}}
            << LoadedStateView::Phase::Failed << "Server error 500";
        QTest::newRow("retry succeeds")
            << QList<Step>{{false, false, "Server error 500"}, {false, true, {}}, {true, false, {}}}
            << LoadedStateView::Phase::Rows << "";
        QTest::newRow("not yet started") << QList<Step>{{false, false, {}}}
                                         << LoadedStateView::Phase::Loading << "";
    }
    void framePhases()
    {
        QFETCH(QList<Step>, steps);
        QWidget page;
        auto *frame = new LmsFormFrame(&page);
        auto *state = frame->findChild<LoadedStateView *>("lmsLoadState");
        QVERIFY(state);
        for (const Step &s : steps)
            frame->showLoad(s.loaded, s.loading, s.error);
        QTEST(state->phase(), "phase");
        QTEST(state->message(), "message");
        // The page is never shown, so isVisible() would be false on every row; isVisibleTo() tells
        // whether the form would appear with the page.
        QCOMPARE(frame->form()->isVisibleTo(&page), state->phase() == LoadedStateView::Phase::Rows);
    }

    void spinnerEndsAtTheLimit()
    {
        QWidget page;
        auto *frame = new LmsFormFrame(&page);
        auto *state = frame->findChild<LoadedStateView *>("lmsLoadState");
        state->setLoadLimit(50ms);
        frame->showLoad(false, true, {});
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Failed);
        QCOMPARE(state->message(), LoadedStateView::timeoutText());
        // The late answer still shows.
        frame->showLoad(true, false, {});
        QCOMPARE(state->phase(), LoadedStateView::Phase::Rows);
    }
};

NORVANE_TEST(TstOnboardingLoadState)

#include "tst_onboarding_load_state.moc"
