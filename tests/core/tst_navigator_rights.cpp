/*
 * Opens routes on a Navigator that draws into a QStackedWidget and checks that a route's
 * AccessRight decides whether its page appears. The tests describe the signed-in user by writing
 * role, super user flag and permissions to the secure store, and both AccessRight::isHeld and the
 * navigator's opening calls depend on what is stored there. Before each test, init builds a fresh
 * window with one open route and two guarded ones, and stores a user without rights; cleanup takes
 * all of it down again. The last test swaps the store for one that holds its answers back, to
 * cover the time between asking and knowing.
 */
#include "support/fake_platform.h"
#include "support/fake_secure_store.h"
#include "support/norvane_test.h"

#include "platform/platform.h"
#include "platform/secure_store.h"

#include "core/navigator.h"
#include "core/session/access_right.h"
#include "core/session/token_storage.h"
#include "core/theme/palette.h"
#include "core/widgets/snack_bar.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QSignalSpy>
#include <QTest>
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>

namespace {

struct RightsSession
{
    QString role;
    QStringList permissions;
    bool superUser = false;
};

// Writes all three keys each time, so nothing of an earlier session is left to mix in. Everything
// is stored as text: the flag as "true" or "false", the permissions as a JSON array, so
// {"view_buy"} becomes an array of one string and no permissions an empty array, not a missing
// key.
void storeSession(const RightsSession &s)
{
    auto &values = norvane::test::fakeSecureStore().values;
    values[TokenStorage::kCrmRole] = s.role;
    values[TokenStorage::kIsSuperuser] =
        s.superUser ? QStringLiteral("true") : QStringLiteral("false");
    values[TokenStorage::kPermissions] =
        QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(s.permissions)).toJson());
}

// A keychain that answers reads only when its gate opens, as the system's answers later.
class Gate : public QObject
{
    Q_OBJECT
signals:
    // One emission resumes the reads waiting at that moment. A read begun afterwards waits for the
    // next one.
    void opened();
};

class HeldStore : public platform::SecureStore
{
public:
    QMap<QString, QString> values;
    Gate gate;
    // Reads now suspended at the gate; above zero, it proves that a caller has asked and is still
    // without an answer.
    int waiting = 0;

    QCoro::Task<ReadResult> read(const QString &key) override
    {
        // Copied into the coroutine's frame: key is a reference, and the caller's string may be
        // gone when the read resumes.
        const QString name = key;
        ++waiting;
        co_await qCoro(&gate, &Gate::opened);
        --waiting;
        // Looked up after the gate opens, so the answer reflects what is stored then, not when the
        // read began.
        if (!values.contains(name))
            co_return ReadResult{Status::NotFound, {}, {}};
        co_return ReadResult{Status::Ok, values.value(name), {}};
    }
    // Writes and removals finish at once; only reads are held.
    QCoro::Task<Result> write(const QString &key, const QString &value) override
    {
        values[key] = value;
        co_return Result{true, {}};
    }
    QCoro::Task<Result> remove(const QString &key) override
    {
        values.remove(key);
        co_return Result{true, {}};
    }
};

// The object name is what the tests search for in the host to tell whether a page was really
// built, apart from what the navigator reports.
QWidget *namedPage(const QString &name)
{
    auto *page = new QWidget;
    page->setObjectName(name);
    return page;
}

} // namespace

// Lets both types be columns of a QTest data table. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(RightsSession)
Q_DECLARE_METATYPE(AccessRight)

// Routes registered with a right open only for users who hold it, however they are opened.
class TstNavigatorRights : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;
    // Owned by m_window as its child, so it dangles once cleanup resets the window.
    QStackedWidget *m_host = nullptr;
    std::unique_ptr<Navigator> m_nav;

    // Gives an empty string when no bar is up, so a missing notice fails the comparison instead of
    // dereferencing null.
    QString snackText() const
    {
        SnackBar *bar = SnackBar::current(m_window.get());
        return bar ? bar->text() : QString();
    }

private slots:
    void init()
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(640, 480);
        m_host = new QStackedWidget(m_window.get());
        m_host->resize(640, 480);
        m_nav = std::make_unique<Navigator>(m_host);
        m_nav->registerRoute(QStringLiteral("home"),
                             [](const QVariantMap &) { return namedPage(QStringLiteral("home")); });
        m_nav->registerRoute(
            QStringLiteral("report"),
            [](const QVariantMap &) { return namedPage(QStringLiteral("report")); },
            Navigator::RouteKind::Page, AccessRight::withPermission(QStringLiteral("view_buy")));
        m_nav->registerRoute(
            QStringLiteral("settings"),
            [](const QVariantMap &) { return namedPage(QStringLiteral("settings")); },
            Navigator::RouteKind::Page, AccessRight::adminOnly());
        m_window->show();
        // The returned task is dropped; a QCoro task runs on without it. Home is registered with
        // no right, so it can be opened before a session is stored.
        m_nav->push(QStringLiteral("home"));
        // A user who holds neither guarded route's right: a test that wants one opened must store
        // another session first.
        storeSession({QStringLiteral("SALES"), {}, false});
    }

    // The navigator goes before the window, since it works on a host the window owns. Deferred
    // deletions are then carried out at once, so that no widget of this test lives on into the
    // next.
    void cleanup()
    {
        SnackBar::hideAll();
        m_nav.reset();
        m_window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Reset here because a failed check leaves its test early, and the next test would
        // otherwise find a store that still fails.
        norvane::test::fakeSecureStore().failReads = false;
        for (const QString &key :
             {TokenStorage::kCrmRole, TokenStorage::kIsSuperuser, TokenStorage::kPermissions})
            norvane::test::fakeSecureStore().values.remove(key);
    }

    void whoHoldsARight_data()
    {
        QTest::addColumn<RightsSession>("session");
        QTest::addColumn<AccessRight>("right");
        QTest::addColumn<bool>("held");

        const AccessRight viewBuy = AccessRight::withPermission(QStringLiteral("view_buy"));
        const AccessRight admin = AccessRight::adminOnly();
        const RightsSession plain{QStringLiteral("SALES"), {}, false};
        const RightsSession holder{QStringLiteral("SALES"), {"view_buy"}, false};
        // Many permissions do not add up to an administrator: this user must still fail the admin
        // only right.
        const RightsSession everything{
            QStringLiteral("MANAGER"), {"view_buy", "view_sales", "payment_approval"}, false};
        // Lower case with spaces around it, so the rows using it pass only if the role is matched
        // regardless of case and padding.
        const RightsSession crmAdmin{QStringLiteral(" admin "), {}, false};
        const RightsSession superUser{QStringLiteral("SALES"), {}, true};

        QTest::newRow("anyone") << plain << AccessRight::anyone() << true;
        QTest::newRow("permission: without it") << plain << viewBuy << false;
        QTest::newRow("permission: holder") << holder << viewBuy << true;
        QTest::newRow("permission: CRM admin") << crmAdmin << viewBuy << true;
        QTest::newRow("permission: super user") << superUser << viewBuy << true;
        QTest::newRow("admin only: every permission") << everything << admin << false;
        QTest::newRow("admin only: CRM admin") << crmAdmin << admin << true;
        QTest::newRow("admin only: super user") << superUser << admin << true;
    }
    void whoHoldsARight()
    {
        QFETCH(RightsSession, session);
        QFETCH(AccessRight, right);
        QFETCH(bool, held);
        storeSession(session);
        // waitFor runs an event loop until the coroutine has finished and then hands over its
        // result.
        QCOMPARE(QCoro::waitFor(AccessRight::isHeld(right)), held);
    }

    // The stored session would hold every right asked for here, so a refusal can only come from
    // the failing reads. A right open to anyone holds even then.
    void unreadableSessionRefuses()
    {
        storeSession({QStringLiteral("ADMIN"), {"view_buy"}, true});
        norvane::test::fakeSecureStore().failReads = true;
        QVERIFY(!QCoro::waitFor(
            AccessRight::isHeld(AccessRight::withPermission(QStringLiteral("view_buy")))));
        QVERIFY(!QCoro::waitFor(AccessRight::isHeld(AccessRight::adminOnly())));
        QVERIFY(QCoro::waitFor(AccessRight::isHeld(AccessRight::anyone())));
    }

    // push, replace and pushAndRemoveAll all refuse: nothing opens or closes, the orange notice
    // shows and observers hear of it.
    void refusedRouteOpensNothing_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("push") << 0;
        QTest::newRow("replace") << 1;
        QTest::newRow("push and remove all") << 2;
    }
    void refusedRouteOpensNothing()
    {
        QFETCH(int, how);
        // The spies are attached after init has pushed home, so that push is not among the signals
        // counted.
        QSignalSpy refused(m_nav.get(), &Navigator::routeRefused);
        QSignalSpy pushed(m_nav.get(), &Navigator::didPush);
        QSignalSpy replaced(m_nav.get(), &Navigator::didReplace);
        const QString route = QStringLiteral("settings");

        // The 5 is the result meant for whoever pushed the replaced page. Refused calls must
        // finish too, with an invalid QVariant, or their callers would wait forever.
        QCoro::Task<QVariant> task = how == 0   ? m_nav->push(route)
                                     : how == 1 ? m_nav->replace(route, {}, 5)
                                                : m_nav->pushAndRemoveAll(route);
        QCOMPARE(QCoro::waitFor(task), QVariant());

        QCOMPARE(m_nav->pageRoutes(), QStringList{QStringLiteral("home")});
        QCOMPARE(m_host->currentWidget()->objectName(), QStringLiteral("home"));
        // Searches the whole host, so a page built but left hidden behind home would also fail.
        QVERIFY(!m_host->findChild<QWidget *>(route));
        QCOMPARE(refused.size(), 1);
        QCOMPARE(refused.first().first().toString(), route);
        QCOMPARE(pushed.size() + replaced.size(), 0);
        QCOMPARE(snackText(), QStringLiteral("You don't have permission to view this section."));
        SnackBar *bar = SnackBar::current(m_window.get());
        QCOMPARE(bar->kind(), SnackBar::Kind::Warning);
        // Checks the colour as painted, at half the bar's width in the second row of pixels.
        QCOMPARE(bar->grab().toImage().pixelColor(bar->width() / 2, 1),
                 QColor::fromRgba(palette::orange500));
    }

    // The right is read when the route is opened, not when it was registered.
    void rightIsReadAtEachOpening()
    {
        QSignalSpy refused(m_nav.get(), &Navigator::routeRefused);
        // The fake store answers without delay, so the refusal is complete when push returns and
        // can be checked without waiting.
        m_nav->push(QStringLiteral("report"));
        QCOMPARE(m_nav->currentRoute(), QStringLiteral("home"));
        QCOMPARE(refused.size(), 1);

        storeSession({QStringLiteral("SALES"), {"view_buy"}, false});
        QCoro::Task<QVariant> report = m_nav->push(QStringLiteral("report"));
        QTRY_COMPARE(m_nav->currentRoute(), QStringLiteral("report"));
        QCOMPARE(m_host->currentWidget()->objectName(), QStringLiteral("report"));
        // The value given to pop becomes the result of the task that push returned.
        m_nav->pop(QStringLiteral("closed"));
        QCOMPARE(QCoro::waitFor(report), QVariant(QStringLiteral("closed")));

        // An allowed replace hands the replaced page's pusher its result.
        storeSession({QStringLiteral("ADMIN"), {}, false});
        // An ADMIN without listed permissions may open both guarded routes, so the replace below
        // goes through.
        QCoro::Task<QVariant> first = m_nav->push(QStringLiteral("report"));
        QTRY_COMPARE(m_nav->currentRoute(), QStringLiteral("report"));
        QCoro::Task<QVariant> second = m_nav->replace(QStringLiteral("settings"), {}, 7);
        QCOMPARE(QCoro::waitFor(first), QVariant(7));
        QCOMPARE(m_nav->pageRoutes(), (QStringList{"home", "settings"}));
        m_nav->pop();
        QCOMPARE(QCoro::waitFor(second), QVariant());
        // Still the one refusal from the start: none of the allowed openings added another.
        QCOMPARE(refused.size(), 1);
    }

    // With a keychain that answers later, the route opens when the answer comes, and a
    // navigator gone by then opens nothing.
    void rightAnsweredLater()
    {
        // A copy, because the fake store is replaced below and the guard fills a new one from it.
        const QMap<QString, QString> kept = norvane::test::fakeSecureStore().values;
        auto held = std::make_unique<HeldStore>();
        // Keeps access to the gate and the counter after ownership has moved to the platform.
        HeldStore *store = held.get();
        store->values[TokenStorage::kCrmRole] = QStringLiteral("ADMIN");
        platform::setSecureStore(std::move(held));
        // Runs on every way out, failed checks included, so cleanup finds a fake store again.
        auto restore = qScopeGuard([&] {
            auto fake = std::make_unique<norvane::test::FakeSecureStore>();
            fake->values = kept;
            platform::setSecureStore(std::move(fake));
        });

        QCoro::Task<QVariant> settings = m_nav->push(QStringLiteral("settings"));
        QCOMPARE(m_nav->currentRoute(), QStringLiteral("home"));
        QVERIFY(store->waiting > 0);
        // The gate is opened again on each round, because a check that reads several keys in turn
        // needs an opening for each.
        QVERIFY(QTest::qWaitFor([&] {
            emit store->gate.opened();
            return m_nav->currentRoute() == QStringLiteral("settings");
        }));
        m_nav->pop(1);
        QCOMPARE(QCoro::waitFor(settings), QVariant(1));

        QCoro::Task<QVariant> late = m_nav->push(QStringLiteral("settings"));
        QVERIFY(store->waiting > 0);
        // Destroyed while its read is still suspended. The push must then resume without touching
        // the navigator, finish with an empty result, and leave neither page nor notice in the
        // window, which is still alive.
        m_nav.reset();
        QVERIFY(QTest::qWaitFor([&] {
            emit store->gate.opened();
            return late.isReady();
        }));
        QCOMPARE(QCoro::waitFor(late), QVariant());
        QVERIFY(!m_host->findChild<QWidget *>(QStringLiteral("settings")));
        QCOMPARE(SnackBar::current(m_window.get()), nullptr);
    }
};

NORVANE_TEST(TstNavigatorRights)
#include "tst_navigator_rights.moc"
