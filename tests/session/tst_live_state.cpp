#include "support/norvane_test.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/session/live_state.h"

#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QtTest/QtTest>
#include <qcoro/qcorotimer.h>

namespace {

// A screen whose load ends after a while and then shows its result, when still live.
class SlowScreen : public QWidget
{
public:
    SlowScreen()
    {
        auto *layout = new QVBoxLayout(this);
        m_result = new QLabel(QStringLiteral("loading"), this);
        layout->addWidget(m_result);
    }

    QCoro::Task<> load(int ms)
    {
        QPointer<SlowScreen> self(this);
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(ms);
        co_await timer;
        if (!self || !m_live.isLive())
            co_return;
        m_result->setText(QStringLiteral("loaded"));
    }

    LiveState m_live{this};
    QLabel *m_result = nullptr;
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
        QTest::qWait(10);
        SlowScreen *second = m_made.value(1);
        QVERIFY(second);
        QVERIFY(!first->isVisible());
        QVERIFY(first->m_live.isLive());

        QCoro::Task<> coveredLoad = first->load(50);
        QTest::qWait(100);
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
        QCoro::Task<> load = screen->load(50);
        stack.removeWidget(screen); // still a child of the stack: attached, yet no longer live
        QVERIFY(screen->parent() == &stack);
        QTest::qWait(100);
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
        QCoro::Task<> load = screen->load(30);
        screen->m_live.deactivate();
        QTest::qWait(80);
        QCOMPARE(screen->m_result->text(), QStringLiteral("loading"));
        screen->m_live.activate();
        QVERIFY(screen->m_live.isLive());
    }
};

NORVANE_TEST(TstLiveState)
#include "tst_live_state.moc"
