/*
 * Drives a Navigator over a stacked widget and checks its route stack, the widgets on screen, the
 * signals it sends and the results its pushers receive. Each navigator test starts from a shown
 * window with "home" as the only page, acts through push, pop, replace or a dialog, then compares
 * the recorded events in order. Results arrive through coroutine tasks that complete from the
 * event loop, so tests wait on them with QCoro::waitFor instead of reading them straight after a
 * pop. Pages, dialogs and popups share the push and pop signals, but only pages count towards the
 * current route. A second, smaller test checks that a button is enabled only when its route is
 * registered.
 */
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/navigator.h"
#include "core/widgets/dialog_backdrop.h"
#include "core/widgets/dialog_leave.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/route_gate.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <qcoro/qcorotask.h>

namespace {

// Gives each kind a fixed word so that events can be compared as plain strings. The return after
// the switch covers a value outside the enum and yields a null string.
QString kindName(Navigator::RouteKind kind)
{
    switch (kind) {
    case Navigator::RouteKind::Page:
        return QStringLiteral("page");
    case Navigator::RouteKind::Dialog:
        return QStringLiteral("dialog");
    case Navigator::RouteKind::Popup:
        return QStringLiteral("popup");
    }
    return {};
}

// Records what the navigator tells its observers, one line per event.
struct Recorder
{
    QStringList events;

    // All four signals append to one list, so a single comparison checks the events and also their
    // order across different signals.
    explicit Recorder(Navigator &nav)
    {
        QObject::connect(
            &nav, &Navigator::didPush, &nav,
            [this](const QString &r, const QString &prev, Navigator::RouteKind k) {
                // The previous route is quoted because it can be empty: a push that clears the
                // stack reads "push login over '' page".
                events << QStringLiteral("push %1 over '%2' %3").arg(r, prev, kindName(k));
            });
        QObject::connect(&nav, &Navigator::didPop, &nav,
                         [this](const QString &r, const QString &prev, Navigator::RouteKind k) {
                             events
                                 << QStringLiteral("pop %1 to '%2' %3").arg(r, prev, kindName(k));
                         });
        QObject::connect(&nav, &Navigator::didReplace, &nav,
                         [this](const QString &r, const QString &old, Navigator::RouteKind k) {
                             events
                                 << QStringLiteral("replace %1 for %2 %3").arg(r, old, kindName(k));
                         });
        QObject::connect(&nav, &Navigator::didRemove, &nav,
                         [this](const QString &r, Navigator::RouteKind k) {
                             events << QStringLiteral("remove %1 %2").arg(r, kindName(k));
                         });
    }
    // Hands over the list and leaves it empty, so a later comparison sees only events that came
    // after this one.
    QStringList take() { return std::exchange(events, {}); }
};

// A page that shows its own route name and an argument, with a child to look arguments up from.
QWidget *makePage(const QString &name, const QVariantMap &args)
{
    auto *page = new QWidget;
    // The object name equals the route name, which is how page() finds the widget inside the host.
    page->setObjectName(name);
    auto *field = new QLineEdit(args.value(QStringLiteral("title")).toString(), page);
    field->setObjectName(QStringLiteral("field"));
    return page;
}

} // namespace

// The window owns the host, and the navigator works on that host without being its child here.
// This sets the order in init() and cleanup(): the window is made first and destroyed last.
class TstNavigator : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;
    QStackedWidget *m_host = nullptr;
    std::unique_ptr<Navigator> m_nav;

    // Searches the host's children by object name and returns null if there is none. While a
    // popped page of the same route still awaits deletion the match may be the old one, so use
    // currentPage() when a route is pushed twice.
    QWidget *page(const QString &name) const { return m_host->findChild<QWidget *>(name); }
    // The open dialog: closed ones linger until the event loop deletes them.
    static QDialog *openDialog() { return norvane::test::openDialog(); }

private slots:
    void init()
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(640, 480);
        m_host = new QStackedWidget(m_window.get());
        m_nav = std::make_unique<Navigator>(m_host);
        for (const char *name : {"home", "detail", "settings", "login", "a", "b"})
            m_nav->registerRoute(QString::fromLatin1(name),
                                 [n = QString::fromLatin1(name)](const QVariantMap &args) {
                                     // The name is captured by value because the factory runs at
                                     // push time, long after the loop variable has changed.
                                     return makePage(n, args);
                                 });
        m_nav->registerRoute(
            QStringLiteral("confirm"),
            [](const QVariantMap &args) {
                auto *dialog = new QDialog;
                dialog->setObjectName(QStringLiteral("confirmDialog"));
                dialog->setWindowTitle(args.value(QStringLiteral("title")).toString());
                return dialog;
            },
            Navigator::RouteKind::Dialog);
        // The factory returns a bare label although the route is a dialog, for the test that
        // expects the navigator to wrap it.
        m_nav->registerRoute(
            QStringLiteral("note"),
            [](const QVariantMap &) { return new QLabel(QStringLiteral("plain")); },
            Navigator::RouteKind::Dialog);
        // A registered route whose factory makes no widget, to tell a refusal apart from an
        // unknown name.
        m_nav->registerRoute(QStringLiteral("refused"),
                             [](const QVariantMap &) { return nullptr; });
        // A child widget counts as visible only if its window is shown, so the isVisible() checks
        // in the tests depend on this.
        m_window->show();
        m_nav->push(QStringLiteral("home"));
    }

    void cleanup()
    {
        // The navigator goes first, while the host it was built on still exists; resetting the
        // window deletes the host.
        m_nav.reset();
        m_window.reset();
        // Widgets released with deleteLater would otherwise linger until some later event loop
        // run, possibly into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void pushPopReplaceTellObservers()
    {
        Recorder rec(*m_nav);
        QSignalSpy current(m_nav.get(), &Navigator::currentRouteChanged);

        m_nav->push(QStringLiteral("detail"),
                    {{QStringLiteral("title"), QStringLiteral("Deal 7")}});
        QCOMPARE(m_nav->currentRoute(), QStringLiteral("detail"));
        QCOMPARE(m_host->currentWidget(), page(QStringLiteral("detail")));
        QVERIFY(m_nav->canPop());

        // Replacing swaps the top entry and keeps the depth: home, detail becomes home, settings.
        m_nav->replace(QStringLiteral("settings"));
        QCOMPARE(m_nav->pageRoutes(), (QStringList{"home", "settings"}));
        QCOMPARE(m_host->currentWidget(), page(QStringLiteral("settings")));

        QVERIFY(m_nav->pop());
        QCOMPARE(m_nav->currentRoute(), QStringLiteral("home"));
        QCOMPARE(m_host->currentWidget(), page(QStringLiteral("home")));
        QVERIFY(!m_nav->canPop());
        QVERIFY(!m_nav->pop()); // the last page stays
        QCOMPARE(m_nav->pageRoutes(), QStringList{"home"});

        QCOMPARE(rec.take(),
                 (QStringList{"push detail over 'home' page", "replace settings for detail page",
                              "pop settings to 'home' page"}));
        // One change each for the push, the replace and the first pop; the refused second pop must
        // send nothing.
        QCOMPARE(current.size(), 3);
        QCOMPARE(current.last().at(0).toString(), QStringLiteral("home"));
    }

    void backAsksThePageFirst()
    {
        m_nav->push(QStringLiteral("detail"));
        QWidget *detail = m_nav->currentPage();
        int asked = 0;
        bool takes = true;
        // The handler's return value decides what back() does: true means the page dealt with it
        // and stays, false lets the navigator pop it.
        Navigator::setBackHandler(detail, [&] {
            ++asked;
            return takes;
        });
        QVERIFY(m_nav->back()); // taken by the page: it stays
        QCOMPARE(m_nav->currentRoute(), QStringLiteral("detail"));
        QVERIFY(m_nav->pop()); // a plain pop never asks
        QCOMPARE(asked, 1);

        m_nav->push(QStringLiteral("detail"));
        // This is a new widget, so the handler set on the first detail page does not apply and
        // another one is installed. The first page may still await deletion, hence currentPage()
        // and not a lookup by name.
        detail = m_nav->currentPage();
        Navigator::setBackHandler(detail, [&] {
            ++asked;
            return false;
        });
        QVERIFY(m_nav->back()); // not taken: popped
        QCOMPARE(asked, 2);
        QCOMPARE(m_nav->currentRoute(), QStringLiteral("home"));
        QVERIFY(!m_nav->back()); // the last page stays
    }

    void poppedPagesAreDeleted()
    {
        m_nav->push(QStringLiteral("detail"));
        QPointer<QWidget> detail = page(QStringLiteral("detail"));
        QVERIFY(detail);
        m_nav->pop();
        // The page is hidden at once but still exists, as code further up the call stack may be
        // using it. Deletion follows from the event loop, which the next line waits for.
        QVERIFY(!detail->isVisible());
        QTRY_VERIFY(detail.isNull());
    }

    void pageSeesItsArguments()
    {
        const QVariantMap args{{QStringLiteral("title"), QStringLiteral("Deal 7")},
                               {QStringLiteral("id"), 42}};
        m_nav->push(QStringLiteral("detail"), args);
        QWidget *detail = page(QStringLiteral("detail"));
        auto *field = detail->findChild<QLineEdit *>(QStringLiteral("field"));
        QCOMPARE(field->text(), QStringLiteral("Deal 7")); // the factory got them
        QCOMPARE(Navigator::arguments(detail), args);
        QCOMPARE(Navigator::arguments(field), args); // from any widget inside the page
        QCOMPARE(Navigator::routeName(field), QStringLiteral("detail"));
        QCOMPARE(Navigator::of(field), m_nav.get());
        // The window lies outside the pages, so the lookup through its parents finds no route and
        // gives an empty map.
        QVERIFY(Navigator::arguments(m_window.get()).isEmpty());
    }

    void resultReachesThePusher()
    {
        // A screen awaiting the page it opened.
        QVariant received;
        bool resumed = false;
        // The closure is kept in a named variable because a coroutine reaches its captures through
        // the closure object. A temporary one would be gone by the time the body resumes after
        // co_await.
        auto screen = [&]() -> QCoro::Task<> {
            received = co_await m_nav->push(QStringLiteral("detail"));
            resumed = true;
        };
        // The task starts running at once and suspends at co_await, so the page is already pushed
        // when this call returns.
        QCoro::Task<> running = screen();
        QVERIFY(!resumed);
        m_nav->pop(QStringLiteral("saved"));
        QVERIFY(!resumed); // delivered from the event loop, not inside pop()
        QCoro::waitFor(running);
        QVERIFY(resumed);
        QCOMPARE(received, QVariant(QStringLiteral("saved")));

        // The replaced route's pusher gets the replacement result; the new one its own.
        QCoro::Task<QVariant> first = m_nav->push(QStringLiteral("a"));
        // The third argument is the result for the route being replaced: 7 goes to whoever pushed
        // "a", while the later "done" goes to the task returned here for "b".
        QCoro::Task<QVariant> second = m_nav->replace(QStringLiteral("b"), {}, 7);
        QCOMPARE(QCoro::waitFor(first), QVariant(7));
        m_nav->pop(QStringLiteral("done"));
        QCOMPARE(QCoro::waitFor(second), QVariant(QStringLiteral("done")));

        // A task that nobody awaits is fine.
        m_nav->push(QStringLiteral("a"));
        m_nav->pop(1);
        QCoreApplication::processEvents(); // its completion runs with nobody waiting
    }

    void pushAndRemoveAllLeavesOnlyTheNewPage()
    {
        QCoro::Task<QVariant> detail = m_nav->push(QStringLiteral("detail"));
        QCoro::Task<QVariant> dialog = m_nav->push(QStringLiteral("confirm"));
        QPointer<QDialog> shown = openDialog();
        QVERIFY(shown);
        Recorder rec(*m_nav);

        m_nav->pushAndRemoveAll(QStringLiteral("login"));

        QCOMPARE(m_nav->pageRoutes(), QStringList{"login"});
        QCOMPARE(m_nav->currentRoute(), QStringLiteral("login"));
        QCOMPARE(m_host->currentWidget(), page(QStringLiteral("login")));
        QCOMPARE(m_host->count(), 1);
        QVERIFY(!m_nav->canPop());
        QVERIFY(!shown->isVisible());
        // The new page is announced first, over an empty previous name, then the old routes go
        // from the top down: the dialog, detail, home.
        QCOMPARE(rec.take(), (QStringList{"push login over '' page", "remove confirm dialog",
                                          "remove detail page", "remove home page"}));
        // Removed routes still complete, with an invalid QVariant, so a screen awaiting one of
        // them is not left suspended.
        QCOMPARE(QCoro::waitFor(detail), QVariant());
        QCOMPARE(QCoro::waitFor(dialog), QVariant());
        QTRY_VERIFY(shown.isNull());
    }

    void unknownRouteChangesNothing()
    {
        m_nav->push(QStringLiteral("detail"));
        Recorder rec(*m_nav);
        QSignalSpy unknown(m_nav.get(), &Navigator::unknownRoute);

        // The task for an unknown route completes with an empty result, so awaiting it does not
        // hang.
        QCOMPARE(QCoro::waitFor(m_nav->push(QStringLiteral("nope"))), QVariant());
        m_nav->replace(QStringLiteral("nope2"));
        m_nav->pushAndRemoveAll(QStringLiteral("nope3"));

        QCOMPARE(unknown.size(), 3);
        QCOMPARE(unknown.at(0).at(0).toString(), QStringLiteral("nope"));
        QCOMPARE(unknown.at(2).at(0).toString(), QStringLiteral("nope3"));
        QCOMPARE(m_nav->pageRoutes(), (QStringList{"home", "detail"}));
        QVERIFY(rec.events.isEmpty());
        QVERIFY(!m_nav->hasRoute(QStringLiteral("nope")));

        // A factory that refuses opens nothing and is no unknown route.
        m_nav->push(QStringLiteral("refused"));
        // Still 3, from the push, replace and pushAndRemoveAll above: a refusing factory does not
        // raise unknownRoute.
        QCOMPARE(unknown.size(), 3);
        QCOMPARE(m_nav->pageRoutes(), (QStringList{"home", "detail"}));
    }

    void dialogsAreNotPages()
    {
        Recorder rec(*m_nav);
        QCoro::Task<QVariant> answer = m_nav->push(
            QStringLiteral("confirm"), {{QStringLiteral("title"), QStringLiteral("Sure?")}});
        QDialog *dialog = openDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->objectName(), QStringLiteral("confirmDialog"));
        // Inside the navigator's window, over a backdrop.
        QCOMPARE(dialog->window(), m_window.get());
        QVERIFY(DialogBackdrop::of(dialog) && DialogBackdrop::of(dialog)->isVisible());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Sure?"));
        QCOMPARE(m_nav->currentRoute(), QStringLiteral("home"));
        // An open dialog can be popped even though home is the only page, so canPop() is not just
        // a count of pages.
        QVERIFY(m_nav->canPop());

        // Code inside the dialog closes it through the navigator with a value.
        QCOMPARE(Navigator::of(dialog), m_nav.get());
        QVERIFY(Navigator::of(dialog)->pop(QStringLiteral("yes")));
        QVERIFY(!dialog->isVisible());
        QCOMPARE(QCoro::waitFor(answer), QVariant(QStringLiteral("yes")));
        QCOMPARE(m_nav->currentRoute(), QStringLiteral("home"));

        // A dialog that closes itself gives its result code.
        QCoro::Task<QVariant> self = m_nav->push(QStringLiteral("confirm"));
        // Here the dialog closes without a call to the navigator, which must notice it and
        // complete the push with the dialog's integer code.
        openDialog()->accept();
        QCOMPARE(QCoro::waitFor(self), QVariant(int(QDialog::Accepted)));

        QCOMPARE(rec.take(),
                 (QStringList{"push confirm over 'home' dialog", "pop confirm to 'home' dialog",
                              "push confirm over 'home' dialog", "pop confirm to 'home' dialog"}));

        // A plain widget on a dialog route gets a dialog around it.
        m_nav->push(QStringLiteral("note"));
        QVERIFY(openDialog());
        auto *label = openDialog()->findChild<QLabel *>();
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("plain"));
        m_nav->pop();
    }

    // A dialog that is a layer of the window (no window of its own) takes the keys from the page
    // under it: Escape, pressed where the focus was, closes it.
    void layerDialogClosesOnEscape()
    {
        auto *field = page(QStringLiteral("home"))->findChild<QLineEdit *>(QStringLiteral("field"));
        m_window->activateWindow();
        // Keyboard focus is only granted in an active window, so the focus check and the key press
        // below depend on this wait.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        auto *layer = new QDialog(m_window.get());
        // Plain widget flags replace the dialog's window flag, which makes it a child drawn inside
        // the window. It then gets no focus from the window system by itself.
        layer->setWindowFlags(Qt::Widget);
        layer->setGeometry(m_window->rect());
        QCoro::Task<int> shown = m_nav->showDialog(layer, QStringLiteral("layer"));
        QVERIFY(layer->isVisible());
        // The key goes to whichever widget has focus. If showing the layer had left focus in the
        // page's field, Escape would go there and the layer would stay open.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!layer->isVisible());
        QCOMPARE(QCoro::waitFor(shown), int(QDialog::Rejected));
        QCOMPARE(m_nav->currentRoute(), QStringLiteral("home"));
    }

    void shownDialogCanBeReadAfterItCloses()
    {
        auto *dialog = new QDialog;
        auto *field = new QLineEdit(dialog);
        QString read;
        // Starts at a value that differs from the code 5 passed to done(), so the later comparison
        // proves the coroutine wrote it.
        int code = -1;
        auto screen = [&]() -> QCoro::Task<> {
            code = co_await m_nav->showDialog(dialog, QStringLiteral("rename"));
            // The field is a child of the dialog, so the dialog may only be deleted after the
            // awaiting code has resumed and read it. Deleting it on close would leave this pointer
            // dangling.
            read = field->text(); // still alive right after co_await
        };
        Recorder rec(*m_nav);
        QCoro::Task<> running = screen();
        QVERIFY(dialog->isVisible());
        QCOMPARE(m_nav->currentRoute(), QStringLiteral("home"));
        QPointer<QDialog> guard(dialog);
        field->setText(QStringLiteral("New name"));
        dialog->done(5);
        QCoro::waitFor(running);
        QCOMPARE(code, 5);
        QCOMPARE(read, QStringLiteral("New name"));
        QTRY_VERIFY(guard.isNull());
        QCOMPARE(rec.take(),
                 (QStringList{"push rename over 'home' dialog", "pop rename to 'home' dialog"}));
    }

    void popupsAreToldApart()
    {
        Recorder rec(*m_nav);
        auto *menu = new QLabel(QStringLiteral("menu"));
        QCoro::Task<QVariant> closed =
            m_nav->showPopup(menu, QPoint(10, 10), QStringLiteral("rowMenu"));
        QVERIFY(menu->isVisible());
        QVERIFY(menu->windowFlags().testFlag(Qt::Popup));
        QCOMPARE(m_nav->currentRoute(), QStringLiteral("home"));
        // Hiding alone must end the popup's route: nothing calls pop(), yet the task completes
        // with an empty result and a pop event is sent.
        menu->hide(); // what a click outside does
        QCOMPARE(QCoro::waitFor(closed), QVariant());
        QCOMPARE(rec.take(),
                 (QStringList{"push rowMenu over 'home' popup", "pop rowMenu to 'home' popup"}));
        QVERIFY(!m_nav->canPop());
    }

    void popUntilStopsAtTheNamedPage()
    {
        m_nav->push(QStringLiteral("a"));
        m_nav->push(QStringLiteral("b"));
        m_nav->push(QStringLiteral("detail"));
        m_nav->push(QStringLiteral("confirm"));
        // The name is looked up before anything closes, so a missing target leaves even the open
        // dialog in place.
        QVERIFY(!m_nav->popUntil(QStringLiteral("settings"))); // not on the stack: nothing popped
        QCOMPARE(m_nav->pageRoutes(), (QStringList{"home", "a", "b", "detail"}));

        Recorder rec(*m_nav);
        // Pops the dialog, then detail, then b, and stops with the named page on top; each step
        // names the route beneath it at that moment.
        QVERIFY(m_nav->popUntil(QStringLiteral("a")));
        QCOMPARE(m_nav->pageRoutes(), (QStringList{"home", "a"}));
        QCOMPARE(m_host->currentWidget(), page(QStringLiteral("a")));
        QCOMPARE(rec.take(), (QStringList{"pop confirm to 'detail' dialog",
                                          "pop detail to 'b' page", "pop b to 'a' page"}));
    }

    void pageDeletedElsewhereLeavesTheStack()
    {
        m_nav->push(QStringLiteral("detail"));
        QCoro::Task<QVariant> settings = m_nav->push(QStringLiteral("settings"));
        Recorder rec(*m_nav);
        // Deleting the widget directly bypasses the navigator. The stack, the current page and the
        // event must be right immediately, with no event loop run in between, and the event is a
        // remove, not a pop.
        delete page(QStringLiteral("settings"));
        QCOMPARE(m_nav->pageRoutes(), (QStringList{"home", "detail"}));
        QCOMPARE(m_nav->currentRoute(), QStringLiteral("detail"));
        QCOMPARE(m_host->currentWidget(), page(QStringLiteral("detail")));
        QCOMPARE(rec.take(), QStringList{"remove settings page"});
        QCOMPARE(QCoro::waitFor(settings), QVariant());
    }

    // Back over a dialog route whose typed input two guards watch asks once; the route then
    // goes, and its dialog with it, without asking again.
    void backOverATypedDialogAsksOnce()
    {
        m_nav->registerRoute(
            QStringLiteral("typed"),
            [](const QVariantMap &) {
                auto *dialog = new QDialog;
                dialog->setObjectName(QStringLiteral("typedDialog"));
                auto *field = new QLineEdit(dialog);
                field->setObjectName(QStringLiteral("field"));
                // Both guards watch the same dialog, so closing it could raise two questions; the
                // test needs them to agree on one.
                new LeaveGuard(dialog);
                dialog_leave::guard(dialog);
                return dialog;
            },
            Navigator::RouteKind::Dialog);
        m_nav->push(QStringLiteral("detail"));
        QCoro::Task<QVariant> typed = m_nav->push(QStringLiteral("typed"));
        QPointer<QDialog> dialog = openDialog();
        QVERIFY(dialog && dialog->objectName() == QLatin1String("typedDialog"));
        // Real key presses make the input count as typed by the user, which gives the guards
        // something to ask about.
        QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("field")),
                         QStringLiteral("Meera"));
        // Returns true although nothing has closed yet: the request is taken, and the question
        // decides what happens next.
        QVERIFY(m_nav->back());
        QDialog *ask = norvane::test::waitForDialog(QStringLiteral("leaveGuardDialog"));
        QVERIFY(ask);
        norvane::test::click(ask, "leaveGuardDiscard");
        QTRY_COMPARE(m_nav->currentRoute(), QStringLiteral("detail"));
        // The dialog may be hidden or already deleted by now, and both count as closed. The null
        // test comes first so that a cleared pointer is not dereferenced.
        QTRY_VERIFY(!dialog || !dialog->isVisible());
        // Allows a short wait for a second question, which would appear if the other guard asked
        // again while the route was closing.
        QVERIFY(!norvane::test::waitForDialog(QStringLiteral("leaveGuardDialog"), 100));
        QCOMPARE(QCoro::waitFor(typed).toInt(), int(QDialog::Rejected));
    }

    void pendingResultsEndWithTheNavigator()
    {
        QCoro::Task<QVariant> detail = m_nav->push(QStringLiteral("detail"));
        // Destroys the navigator while a push is still pending. Its task has to complete with an
        // empty result, or the wait below would not end.
        m_nav.reset();
        QCOMPARE(QCoro::waitFor(detail), QVariant());
        QVERIFY(Navigator::instance() == nullptr);
    }
};

NORVANE_TEST(TstNavigator)

// A control bound to a route that is not in the build is disabled with its reason; one whose
// route exists stays as it is.
class TstRouteGate : public QObject
{
    Q_OBJECT
private slots:
    void bind_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("route in the build") << QStringLiteral("/meetings") << true;
        // This route is left out of the registration in bind(), which is what makes it count as
        // not built.
        QTest::newRow("route not built yet") << QStringLiteral("/campaigns") << false;
    }
    void bind()
    {
        QFETCH(QString, route);
        QFETCH(bool, enabled);
        QStackedWidget host;
        // Declared after the host, so it is destroyed before it, the same order that cleanup()
        // keeps above.
        Navigator nav(&host);
        // bind() is given no navigator and depends on the shared instance, so this has to be set
        // before the button is bound.
        Navigator::setInstance(&nav);
        nav.registerRoute(QStringLiteral("/meetings"),
                          [](const QVariantMap &) { return new QWidget; });
        QPushButton button(QStringLiteral("Meeting"));
        // The return value repeats the outcome, so a caller can learn whether the route exists
        // without asking the button.
        QCOMPARE(route_gate::bind(&button, route), enabled);
        QCOMPARE(button.isEnabled(), enabled);
        // A button left enabled must get no tooltip; only a disabled one carries the reason.
        QCOMPARE(button.toolTip(), enabled ? QString() : route_gate::defaultReason());
        // Withdraws the shared pointer before the local navigator goes out of scope, so the next
        // row starts without an instance.
        Navigator::setInstance(nullptr);
    }
};

NORVANE_TEST(TstRouteGate)

#include "tst_navigator.moc"
