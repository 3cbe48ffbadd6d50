/*
 * Drives state_page::wire with hooks that write their names to a log, then compares that log step
 * by step. Phase changes are set off through begin, beginReload, succeed and fail on the state
 * view, and the end of the page through LiveState. The order of the log entries is part of what is
 * checked: the phase comes first, then the redraw, then the finished report. Tests empty the log
 * with take() between steps so that a comparison sees only the latest one.
 */
#include "support/norvane_test.h"

#include "core/session/live_state.h"
#include "core/widgets/loaded_state.h"
#include "features/hrms_client/widgets/state_page.h"

#include <QCoreApplication>
#include <QMetaEnum>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace {

// A page wired through state_page::wire that writes down every hook it is called with.
struct WiredPage
{
    // Has to stay above live and state: members are initialised in declaration order, and both are
    // built on this widget.
    QWidget screen;
    LiveState *live = new LiveState(&screen, &screen);
    LoadedStateView *state = new LoadedStateView(new QWidget, &screen);
    QStringList log;

    // The optional hook is set on request only, so the other tests also cover a page wired without
    // it.
    void wire(bool withAfterFirstDraw)
    {
        state_page::Hooks hooks{[this] { log << QStringLiteral("load"); },
                                [this] { log << QStringLiteral("render"); },
                                [this] { log << QStringLiteral("finished"); },
                                [this](LoadedStateView::Phase phase) {
                                    // Logs the enumerator's name, so a failed comparison reads
                                    // "phase Rows" and not a bare number.
                                    log << QStringLiteral("phase ") +
                                               QString::fromLatin1(QMetaEnum::fromType<
                                                                   LoadedStateView::Phase>()
                                                                       .valueToKey(int(phase)));
                                }};
        if (withAfterFirstDraw)
            hooks.afterFirstDraw = [this] { log << QStringLiteral("after first draw"); };
        state_page::wire(&screen, live, state, hooks);
    }

    QStringList take()
    {
        const QStringList taken = log;
        log.clear();
        return taken;
    }
};

} // namespace

// The load plumbing workforce pages share: first draw and load, Try again, and what each
// change of phase redraws and reports.
class TstStatePage : public QObject
{
    Q_OBJECT
private slots:
    void drawsNowAndLoadsAfterTheFirstFrame()
    {
        WiredPage page;
        page.wire(true);
        // The first draw happens inside wire() itself, while the load waits for the event loop to
        // turn.
        QCOMPARE(page.take(), (QStringList{QStringLiteral("render"),
                                           QStringLiteral("after first draw")}));
        QCoreApplication::processEvents();
        QCOMPARE(page.take(), QStringList{QStringLiteral("load")});
    }

    void noFirstLoadOnceThePageIsGone()
    {
        WiredPage page;
        page.wire(false);
        // Deactivated after wire() but before the event loop turns, so the waiting load has to
        // look at the page's state when its turn comes.
        page.live->deactivate();
        QCoreApplication::processEvents();
        QCOMPARE(page.take(), QStringList{QStringLiteral("render")});
    }

    void tryAgainLoads()
    {
        WiredPage page;
        page.wire(false);
        QCoreApplication::processEvents();
        // Drops the first draw and load, so the load logged below can only come from the retry.
        page.take();
        emit page.state->retryRequested();
        QCOMPARE(page.take(), QStringList{QStringLiteral("load")});
    }

    // A reload over rows on show leaves the page as it is until its answer; a first load,
    // an answer and a failure redraw it, and only an ended load reports finished.
    void phasesRedrawAndReport()
    {
        WiredPage page;
        page.wire(false);
        QCoreApplication::processEvents();
        page.take();

        // The number begin() returns names this load; succeed() and fail() are given it to end
        // that same load.
        int load = page.state->begin();
        QCOMPARE(page.take(), (QStringList{QStringLiteral("phase Loading"),
                                           QStringLiteral("render")}));
        page.state->succeed(load, 3);
        QCOMPARE(page.take(), (QStringList{QStringLiteral("phase Rows"), QStringLiteral("render"),
                                           QStringLiteral("finished")}));
        load = page.state->beginReload();
        QCOMPARE(page.take(), QStringList{QStringLiteral("phase Loading")});
        page.state->fail(load, QStringLiteral("Server unreachable"));
        QCOMPARE(page.take(), (QStringList{QStringLiteral("phase Stale"), QStringLiteral("render"),
                                           QStringLiteral("finished")}));
        // Unlike beginReload(), begin() starts over as a first load, so the same failure ends in
        // Failed here and not in Stale, though rows were on show earlier.
        load = page.state->begin();
        page.take();
        page.state->fail(load, QStringLiteral("Server unreachable"));
        QCOMPARE(page.take(), (QStringList{QStringLiteral("phase Failed"),
                                           QStringLiteral("render"), QStringLiteral("finished")}));
    }
};
NORVANE_TEST(TstStatePage)

#include "tst_state_page.moc"
