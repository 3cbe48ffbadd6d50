/*
 * Plays two timing races against the fake backend and returns an empty string on success or a
 * sentence naming the step that failed. Each race holds the first request for a path, brings the
 * screen to the state that must last, then releases the held answer and checks that state again.
 * Replies are counted from before the first load, so the final check runs only after the late
 * answer has come.
 */
#include "support/newest_load.h"

#include "core/widgets/loaded_state.h"

#include <QCoreApplication>
#include <QTest>
#include <memory>

namespace norvane::test {

QString olderAnswerLoses(FakeBackend &backend, const LoadRace &race, int timeoutMs)
{
    if (!race.load || !race.showsNewer)
        return QStringLiteral("the race needs a load and a check");
    // The handler runs when a request is answered: the held first request is answered last,
    // with the older answer.
    auto releasing = std::make_shared<bool>(false);
    // The handler gets its own copies and a shared flag, because it stays registered with the
    // backend when this function returns.
    const FakeBackend::Response older = race.older;
    const FakeBackend::Response newer = race.newer;
    backend.onHandler(race.method, race.path, [releasing, older, newer](const RecordedRequest &) {
        return *releasing ? older : newer;
    });
    auto first = std::make_shared<bool>(true);
    // Holds one request only: the first call returns true and clears the flag, so the second load
    // is answered at once.
    backend.hold(race.method, race.path, [first](const RecordedRequest &) {
        const bool hold = *first;
        *first = false;
        return hold;
    });
    // Earlier replies must not count: with 3 before the race, the wait below is for 5.
    const int before = backend.replyCount(race.method, race.path);
    race.load();
    // The second load may start only once the first is held, or the two could be answered in the
    // wrong order.
    if (!backend.waitForHeld(race.method, race.path, 1, timeoutMs))
        return QStringLiteral("the first load never asked for %1").arg(race.path);
    (race.secondLoad ? race.secondLoad : race.load)();
    if (!QTest::qWaitFor(race.showsNewer, timeoutMs))
        return QStringLiteral("the newer answer never showed");
    *releasing = true;
    // The flag is set before the release because the handler picks its answer when the request is
    // answered.
    backend.release(race.method, race.path);
    if (!backend.waitForReplies(race.method, race.path, before + 2, timeoutMs))
        return QStringLiteral("the older answer never reached the screen");
    // Let whatever the late answer set off run to its end.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(10);
    }
    // The same check as before the release: it held then, so a failure now comes from what
    // happened since.
    if (!race.showsNewer())
        return QStringLiteral("the older answer, arriving last, replaced the newer one");
    return {};
}

QString lateAnswerAfterTheLimitLoses(FakeBackend &backend, const LimitRace &race, int timeoutMs)
{
    if (!race.state || !race.load || !race.showsNoAnswer)
        return QStringLiteral("the race needs a view, a load and a check");
    // Shortened before the load starts, so the limit passes in a fraction of a second.
    race.state->setLoadLimit(std::chrono::milliseconds(200));
    backend.on(race.method, race.path, race.late);
    auto first = std::make_shared<bool>(true);
    backend.hold(race.method, race.path, [first](const RecordedRequest &) {
        const bool hold = *first;
        *first = false;
        return hold;
    });
    const int before = backend.replyCount(race.method, race.path);
    race.load();
    if (!backend.waitForHeld(race.method, race.path, 1, timeoutMs))
        return QStringLiteral("the load never asked for %1").arg(race.path);
    if (!QTest::qWaitFor(
            [&] { return race.state->phase() == LoadedStateView::Phase::Failed; }, timeoutMs))
        return QStringLiteral("the load went on past the view's limit");
    // Another error can lead to Failed as well; the text shows that it was the time limit.
    if (race.state->message() != LoadedStateView::timeoutText())
        return QStringLiteral("the view says \"%1\"").arg(race.state->message());
    // Checked before the release, so an answer on show here cannot be the late one.
    if (!race.showsNoAnswer())
        return QStringLiteral("an earlier answer shows behind the failure");
    backend.release(race.method, race.path);
    if (!backend.waitForReplies(race.method, race.path, before + 1, timeoutMs))
        return QStringLiteral("the late answer never reached the screen");
    // Five rounds of events and a short wait let the late answer take effect, if it is going to.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(10);
    }
    if (race.state->phase() != LoadedStateView::Phase::Failed || !race.showsNoAnswer())
        return QStringLiteral("the late answer replaced the failure");
    race.state->setLoadLimit(LoadedStateView::kLoadLimit);
    return {};
}

} // namespace norvane::test
