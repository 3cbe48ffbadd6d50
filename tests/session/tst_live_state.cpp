#include "support/norvane_test.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/session/live_state.h"

#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QSignalSpy>
#include <QTest>
#include <qcoro/qcorosignal.h>

// What a load waits for; the test opens it when the answer should come.
class LoadGate : public QObject
{
    Q_OBJECT
signals:
    void opened();
};

namespace {

// A screen whose load ends when the test says so and then shows its result, when still live.
class SlowScreen : public QWidget
{
public:
    SlowScreen()
    {
        auto *layout = new QVBoxLayout(this);
        m_result = new QLabel(QStringLiteral("loading"), this);
        layout->addWidget(m_result);
    }

    QCoro::Task<> load()
    {
        QPointer<SlowScreen> self(this);
        co_await qCoro(&m_gate, &LoadGate::opened);
        if (!self || !m_live.isLive())
            co_return;
        m_result->setText(QStringLiteral("loaded"));
    }
    // The answer of the running load arrives (its load goes on once events are handled).
    void finishLoad() { emit m_gate.opened(); }

    LiveState m_live{this};
    QLabel *m_result = nullptr;
    LoadGate m_gate;
};

} // namespace

class TstLiveState : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;
    QStackedWidget *m_stack = nullptr;
    Navigator *m_nav = nullptr;
    QList<QPointer<SlowScreen>> m_made;

private slots:
    void init()
    {
        m_made.clear();
        m_window = std::make_unique<QWidget>();
        m_window->resize(600, 400);
        m_stack = new QStackedWidget(m_window.get());
        m_nav = new Navigator(m_stack, m_window.get());
        const auto factory = [this](const QVariantMap &) {
            auto *s = new SlowScreen;
            m_made.append(s);
            return s;
        };
        m_nav->registerRoute(QStringLiteral("/a"), factory);
        m_nav->registerRoute(QStringLiteral("/b"), factory);
        detach(m_nav->push(QStringLiteral("/a")));
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup() { m_window.reset(); }

    void liveFromCreation()
    {
        SlowScreen screen;
        QVERIFY(screen.m_live.isLive());
    }

    // A page covered by another page keeps loading; a popped page that still exists does not
    // update itself.
    void coveredStaysLivePoppedDoesNot()
    {
        SlowScreen *first = m_made.value(0);
        QVERIFY(first);
        detach(m_nav->push(QStringLiteral("/b")));
        QTRY_VERIFY(m_made.size() == 2);
        SlowScreen *second = m_made.value(1);
        QVERIFY(second);
        QVERIFY(!first->isVisible());
        QVERIFY(first->m_live.isLive());

        QCoro::Task<> coveredLoad = first->load();
        first->finishLoad();
        QTRY_VERIFY(coveredLoad.isReady());
        QCOMPARE(first->m_result->text(), QStringLiteral("loaded"));

        // Popped: out of the tree but not yet deleted, and no longer live.
        QVERIFY(m_nav->pop());
        QVERIFY(m_made.value(1));
        QVERIFY(!second->m_live.isLive());
        QVERIFY(first->m_live.isLive());
    }

    void takenOutOfPlainStack()
    {
        QStackedWidget stack;
        auto *screen = new SlowScreen;
        stack.addWidget(screen);
        stack.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stack));
        QCoro::Task<> load = screen->load();
        stack.removeWidget(screen); // still a child of the stack: attached, yet no longer live
        QVERIFY(screen->parent() == &stack);
        screen->finishLoad();
        QTRY_VERIFY(load.isReady());
        QCOMPARE(screen->m_result->text(), QStringLiteral("loading"));

        // Shown again: live again.
        stack.addWidget(screen);
        stack.setCurrentWidget(screen);
        QVERIFY(screen->m_live.isLive());
    }

    void windowClosedAndReopened()
    {
        SlowScreen *screen = m_made.value(0);
        QVERIFY(screen);
        m_window->hide();
        QVERIFY(!screen->m_live.isLive());
        m_window->show();
        QVERIFY(screen->m_live.isLive());
    }

    void explicitDeactivation()
    {
        SlowScreen *screen = m_made.value(0);
        QVERIFY(screen);
        QCoro::Task<> load = screen->load();
        screen->m_live.deactivate();
        screen->finishLoad();
        QTRY_VERIFY(load.isReady());
        QCOMPARE(screen->m_result->text(), QStringLiteral("loading"));
        screen->m_live.activate();
        QVERIFY(screen->m_live.isLive());
    }
};

NORVANE_TEST(TstLiveState)
#include "tst_live_state.moc"
