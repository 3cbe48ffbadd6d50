/*
 * Opens notifications through the router in a small window with a fake backend and checks which
 * route is pushed, with which arguments, or which message appears instead. Most tests go through
 * open(), which runs the operation, notes the outcome, pops the page and waits for the end. Before
 * that a test sets the session with signIn() and gives the navigator blank pages for the target
 * routes; leaving the routes out is itself a case. The target and style tables are also checked
 * against each other, with fixed counts. The store, the token storage and the impersonation state
 * outlive a single test, so they have to be put back.
 */
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_platform.h"
#include "support/fake_secure_store.h"
#include "support/jwt_fixture.h"
#include "support/norvane_test.h"
#include "support/window_fixture.h"

#include "core/api_config.h"
#include "core/async.h"
#include "core/navigator.h"
#include "core/session/access_right.h"
#include "core/session/session_state.h"
#include "core/session/token_storage.h"
#include "core/theme/palette.h"
#include "core/widgets/snack_bar.h"
#include "features/shell/models/crm_nav.h"
#include "features/shell/models/notification_gates.h"
#include "features/shell/models/notification_routes.h"
#include "features/shell/models/notification_style.h"
#include "features/shell/models/notification_targets.h"
#include "features/shell/services/notification_router.h"
#include "features/shell/services/notification_store.h"

#include <QJsonArray>
#include <QPointer>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QSignalSpy>
#include <QTest>

using norvane::test::await;
namespace r = notification_routes;

namespace {

// The route every test starts from. open() takes any other current route as proof that a page was
// pushed.
const QString kHome = QStringLiteral("/home");

// Runs a task to its end and then sets the flag, so that a plain test function can poll for
// completion. The task is taken by value and lives in the coroutine's frame; the flag is a bare
// pointer and has to outlive the task.
QCoro::Task<> track(QCoro::Task<> task, bool *done)
{
    co_await std::move(task);
    *done = true;
}

// An item that is read already, so opening it sends no read mark. That lets the tests of routes
// expect no requests at all.
QJsonObject readItem(const QString &type)
{
    return QJsonObject{{"id", 5}, {"type", type}, {"is_read", true}};
}

// Who is signed in, as far as the gates care: role, permissions and the super user flag. The flag
// has a default, so a session may be written with the first two values alone.
struct Session
{
    QString role;
    QStringList permissions;
    bool superUser = false;
};

} // namespace

// Allows Session as a column type in the data tables. It stands outside the unnamed namespace
// because the macro specialises a template of Qt's.
Q_DECLARE_METATYPE(Session)

// Opening a notification: the read mark, the type table, the gates and the push by route name.
class TstNotificationRouter : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    // The window and its navigator, opened in init and closed in cleanup.
    norvane::test::WindowFixture m_fx;

    // The page on top, which is the home page as long as nothing has been pushed.
    QWidget *home() const { return m_fx.nav->currentPage(); }

    // Registers a blank page for every route in the target table, so that a push can succeed
    // without the real screens. A type may have a second route for items with an object id, and
    // that one is added as well.
    void registerTargetRoutes()
    {
        QStringList names;
        for (const auto &entry : notification_targets::all()) {
            names << entry.second.route;
            if (!entry.second.objectRoute.isEmpty())
                names << entry.second.objectRoute;
        }
        // Many types share a screen, so each name is kept once and registered once.
        names.removeDuplicates();
        for (const QString &name : names) {
            // The name is captured by value, because the navigator keeps this function and calls
            // it long after the loop has ended.
            m_fx.nav->registerRoute(name, [name](const QVariantMap &) {
                auto *w = new QWidget;
                w->setObjectName(name);
                return w;
            });
        }
    }

    // Role and permissions go through the token storage, while the super user flag is written
    // straight into the fake store as the text true or false. It is written in both cases, so a
    // flag from an earlier sign-in cannot linger.
    void signIn(const Session &s)
    {
        await(TokenStorage::updateActiveCrmRole(s.role, s.permissions));
        norvane::test::fakeSecureStore().values[TokenStorage::kIsSuperuser] =
            s.superUser ? QStringLiteral("true") : QStringLiteral("false");
    }

    // The text of the snack bar on show, or an empty text when there is none.
    QString snackText() const
    {
        SnackBar *bar = SnackBar::current(m_fx.window.get());
        return bar ? bar->text() : QString();
    }

    // What one attempt came to. With a route set, the message normally stays empty; it is then
    // used just to report an operation that did not end.
    struct Opened
    {
        QString route; // empty: nothing was pushed
        QVariantMap args;
        QString message;
    };

    // Opens item from context, reads what came of it, closes the pushed page again and waits
    // for the operation to end.
    Opened open(const QJsonObject &item, QWidget *context)
    {
        bool done = false;
        QCoro::Task<> running =
            track(notification_router::openNotificationTarget(context, item), &done);
        // There are two ways to settle. Without a page the operation simply ends; with one it goes
        // on until that page closes, so waiting for the end alone would run into the timeout.
        const bool settled =
            QTest::qWaitFor([&] { return done || m_fx.nav->currentRoute() != kHome; }, 5000);
        Opened out;
        // After five seconds without either, all fields stay empty. A test that expects a refusal
        // still fails then, because it compares the message too.
        if (!settled)
            return out;
        if (m_fx.nav->currentRoute() != kHome) {
            // Route and arguments have to be read before the pop, which makes the home page the
            // current one again.
            out.route = m_fx.nav->currentRoute();
            out.args = Navigator::arguments(m_fx.nav->currentPage());
            m_fx.nav->pop();
            // Closing the page has to let the operation finish. If it does not, the message says
            // so in place of a snack bar text.
            if (!QTest::qWaitFor([&] { return done; }, 5000))
                out.message = QStringLiteral("(still running after the page closed)");
            return out;
        }
        out.message = snackText();
        return out;
    }

private slots:
    // The backend has to be up before its address can be set, and the token and an empty store are
    // in place before the window opens. Read marks are answered with success by default, so a test
    // has to define a reply only for other calls.
    void init()
    {
        m_backend = std::make_unique<FakeBackend>();
        ApiConfig::setBaseUrl(m_backend->baseUrl());
        m_backend->onPrefix("POST", QStringLiteral("/api/crm/notifications/"),
                            FakeBackend::json(200, QJsonObject{}));
        await(TokenStorage::saveAccessToken(norvane::test::makeJwt(3600)));
        NotificationStore::instance()->clear();

        QVERIFY(m_fx.open(
            QSize(900, 700), [this](Navigator &) { m_fx.addBlankRoute(kHome); }, kHome));
        QVERIFY(m_fx.waitForRoute(kHome));
    }

    // The window closes while the backend still exists. The super user flag is removed because the
    // fake store lasts longer than one test, and a flag left at true would open gates for a later
    // test that does not sign in.
    void cleanup()
    {
        m_fx.close();
        m_backend.reset();
        NotificationStore::instance()->clear();
        norvane::test::fakeSecureStore().values.remove(TokenStorage::kIsSuperuser);
    }

    // The two tables agree: every styled type but the announcement has a target, and the only
    // target without a look is the waiting WhatsApp chat.
    void tableShape()
    {
        const auto &targets = notification_targets::all();
        // The three kinds of gate counted below add up to this total: 28 with a permission, 1 for
        // administrators and 57 open make 86. A new type changes the total and one of the three.
        QCOMPARE(targets.size(), 86);
        int permission = 0, adminOnly = 0, open = 0;
        QStringList types;
        for (const auto &entry : targets) {
            types << entry.first;
            switch (entry.second.gate.kind) {
            case NotificationGate::Kind::Permission:
                ++permission;
                // A permission gate without a name could not be checked against the user's
                // permissions.
                QVERIFY(!entry.second.gate.permission.isEmpty());
                break;
            case NotificationGate::Kind::AdminOnly:
                ++adminOnly;
                break;
            case NotificationGate::Kind::NoGate:
                ++open;
                break;
            }
            QVERIFY2(!entry.second.route.isEmpty(), qPrintable(entry.first));
        }
        QCOMPARE(permission, 28);
        QCOMPARE(adminOnly, 1);
        QCOMPARE(open, 57);
        // removeDuplicates() returns how many entries it took out, so 0 means that each type is
        // listed once.
        QCOMPARE(types.removeDuplicates(), 0);

        QStringList styled = notification_style::styledTypes();
        QCOMPARE(styled.size(), 86);
        // Each side loses its one exception, which leaves 85 types on both. They are sorted
        // because comparing lists depends on the order.
        styled.removeOne(QStringLiteral("BROADCAST"));
        types.removeOne(QStringLiteral("WHATSAPP_CHAT_WAITING"));
        styled.sort();
        types.sort();
        QCOMPARE(types, styled);
    }

    // Each row gives an item, a session and the expected route with its arguments. An empty route
    // means that the gate refuses.
    void opens_data()
    {
        QTest::addColumn<QJsonObject>("item");
        QTest::addColumn<Session>("session");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QVariantMap>("args");

        // The sessions differ in one respect at a time: no permission, the ADMIN role, the super
        // user flag, a single permission, and a manager with several permissions who is neither
        // administrator nor super user.
        const Session none{QStringLiteral("SALES"), {}, false};
        const Session admin{QStringLiteral("ADMIN"), {}, false};
        const Session superUser{QStringLiteral("SALES"), {}, true};
        const Session viewSales{QStringLiteral("SALES"), {QStringLiteral("view_sales")}, false};
        const Session everything{QStringLiteral("MANAGER"),
                                 {"view_buy", "view_sales", "payment_approval",
                                  "approve_client_onboarding", "approve_associate_onboarding"},
                                 false};

        // One type with a permission gate, tried with four sessions. Any one of the ADMIN role,
        // the super user flag and view_sales is enough.
        QJsonObject sale = readItem("SHARE_SALE_APPROVED");
        QTest::newRow("permission: none refused") << sale << none << QString() << QVariantMap();
        QTest::newRow("permission: ADMIN passes")
            << sale << admin << r::saleShareList << QVariantMap();
        QTest::newRow("permission: super user passes")
            << sale << superUser << r::saleShareList << QVariantMap();
        QTest::newRow("permission: holder passes")
            << sale << viewSales << r::saleShareList << QVariantMap();

        // Permissions do not help with this gate: the manager holding five of them is refused,
        // while the role or the flag alone passes.
        const QJsonObject master = readItem("MASTER_APPROVAL");
        QTest::newRow("admin only: every permission refused")
            << master << everything << QString() << QVariantMap();
        QTest::newRow("admin only: ADMIN")
            << master << admin << r::onboardingApproval << QVariantMap();
        QTest::newRow("admin only: super user")
            << master << superUser << r::onboardingApproval << QVariantMap();

        // The object id counts only as a JSON number. 42 opens the sale with that id, while the
        // text "42" is treated as if there were no id and opens the list.
        QJsonObject note = readItem("DEAL_NOTE_SIGNED");
        note.insert("object_id", 42);
        QTest::newRow("object id opens the sale")
            << note << viewSales << r::saleDetail << QVariantMap{{r::argSaleId, 42}};
        note.insert("object_id", "42");
        QTest::newRow("object id as text opens the list")
            << note << viewSales << r::saleShareList << QVariantMap();

        QJsonObject chat = readItem("WHATSAPP_CHAT_WAITING");
        QTest::newRow("chat without redirect") << chat << none << r::whatsAppInbox << QVariantMap();
        // The phone number is taken from the redirect's query and decoded on the way: %2B becomes
        // a plus sign, so the argument starts with + and not with the encoded form.
        chat.insert("redirect_url",
                    "https://crm.example/whatsapp/?source=whatsapp&phone=%2B919800012345");
        QTest::newRow("chat on the redirect's phone")
            << chat << none << r::whatsAppInbox << QVariantMap{{r::argPhone, "+919800012345"}};

        QJsonObject rejected = readItem("PHYSICAL_SHARE_SALE_REJECTED");
        rejected.insert("object_id", 5);
        QTest::newRow("rejected deal's sheet")
            << rejected << none << r::physicalShareSale << QVariantMap{{r::argDealId, 5}};
        // The object id decides between two screens: without one the sign-up list opens, with 8
        // the status update of deal 8.
        QJsonObject followUp = readItem("RECOVERY_FOLLOW_UP_DUE");
        QTest::newRow("follow-up without deal")
            << followUp << none << r::signUpList << QVariantMap();
        followUp.insert("object_id", 8);
        QTest::newRow("follow-up of a deal")
            << followUp << none << r::physicalShareStatusUpdate << QVariantMap{{r::argDealId, 8}};
        QJsonObject pip = readItem("HRMS_PIP_ISSUED");
        pip.insert("object_id", 3);
        QTest::newRow("plan") << pip << none << r::pipDetail << QVariantMap{{r::argPlanId, 3}};
        QJsonObject lead = readItem("LEAD_ASSIGNED");
        lead.insert("object_id", 11);
        QTest::newRow("lead") << lead << none << r::leadList << QVariantMap{{r::argLeadId, 11}};
        // Here the argument comes from the type and not from the item, which carries no object id.
        QTest::newRow("forms to approve") << readItem("FORM_REQUEST_SUBMITTED") << none
                                          << r::formsHub << QVariantMap{{r::argInitialTab, 2}};
        QTest::newRow("tasks of the CRM")
            << readItem("TASK_OVERDUE") << none << r::tasks << QVariantMap{{r::argPortal, "crm"}};
        QTest::newRow("scorecards") << readItem("HRMS_SCORECARD_DUE") << none << r::interviewList
                                    << QVariantMap{{r::argScorecardDue, true}};
        QTest::newRow("profile edit")
            << readItem("PROFILE_EDIT_APPROVED") << none << r::onboardingHub
            << QVariantMap{{r::argDirectOnboarding, false}, {r::argEditCustomer, false}};
        // Written out because it needs a type, an object id and the read flag at once. The id of
        // the request to edit is the object id, 6, and the session holds the approval permissions.
        QTest::newRow("edit request")
            << QJsonObject{{"type", "CLIENT_EDIT_APPROVAL"}, {"object_id", 6}, {"is_read", true}}
            << everything << r::editApproval << QVariantMap{{r::argEditRequestId, 6}};
    }
    // Runs one row from sign-in to outcome. All target routes are registered, so an empty route
    // can only stem from the gate, which the message then confirms.
    void opens()
    {
        QFETCH(QJsonObject, item);
        QFETCH(Session, session);
        QFETCH(QString, route);
        QFETCH(QVariantMap, args);
        registerTargetRoutes();
        signIn(session);

        const Opened o = open(item, home());
        QCOMPARE(o.route, route);
        if (route.isEmpty()) {
            QCOMPARE(o.message, NotificationGates::refusalMessage());
        } else {
            // Comparing the keys first catches arguments that are missing or extra. The values are
            // compared as text, so an id of 42 matches whichever integer type it is stored in.
            QCOMPARE(o.args.keys(), args.keys());
            for (auto it = args.cbegin(); it != args.cend(); ++it)
                QCOMPARE(o.args.value(it.key()).toString(), it.value().toString());
        }
        QCOMPARE(m_backend->requestCount(), 0); // read items make no call
    }

    // These items have no is_read field and so count as unread, which is what makes the read mark
    // in the test visible.
    void typesWithoutScreen_data()
    {
        QTest::addColumn<QJsonObject>("item");
        QTest::newRow("announcement") << QJsonObject{{"id", 1}, {"type", "BROADCAST"}};
        QTest::newRow("unknown") << QJsonObject{{"id", 1}, {"type", "SOMETHING_NEW"}};
        QTest::newRow("no type") << QJsonObject{{"id", 1}};
    }
    // With every target route registered, the notice has to come from the type having no target,
    // not from a missing screen.
    void typesWithoutScreen()
    {
        QFETCH(QJsonObject, item);
        registerTargetRoutes();
        const Opened o = open(item, home());
        QCOMPARE(o.route, QString());
        QCOMPARE(o.message, QStringLiteral("No screen available for this notification."));
        // Marked read all the same.
        QCOMPARE(m_backend->requests("POST", "/api/crm/notifications/1/read/").size(), 1);
        QVERIFY(NotificationStore::instance()->readIds().contains(1));
    }

    // The read mark is sent for a numeric id on an item not flagged as read. A missing field and
    // false both count as unread; a missing id or the text "9" leads to no call.
    void readMark_data()
    {
        QTest::addColumn<QJsonObject>("item");
        QTest::addColumn<int>("calls");
        QTest::addColumn<bool>("impersonating");
        QTest::newRow("unread") << QJsonObject{{"id", 9}, {"type", "LEAVE_APPROVED"}} << 1 << false;
        QTest::newRow("is_read false")
            << QJsonObject{{"id", 9}, {"type", "LEAVE_APPROVED"}, {"is_read", false}} << 1 << false;
        QTest::newRow("read") << QJsonObject{{"id", 9},
                                             {"type", "LEAVE_APPROVED"},
                                             {"is_read", true}}
                              << 0 << false;
        QTest::newRow("no id") << QJsonObject{{"type", "LEAVE_APPROVED"}} << 0 << false;
        QTest::newRow("text id") << QJsonObject{{"id", "9"}, {"type", "LEAVE_APPROVED"}} << 0 << false;
        // An administrator in another person's account marks nothing read for them.
        QTest::newRow("unread, another account open")
            << QJsonObject{{"id", 9}, {"type", "LEAVE_APPROVED"}} << 0 << true;
    }
    void readMark()
    {
        QFETCH(QJsonObject, item);
        QFETCH(int, calls);
        QFETCH(bool, impersonating);
        if (impersonating)
            Impersonation::setActive(ImpersonationBadge{"Root", "Asha Rao", "root.admin"});
        // Set up before the first check, because a failing one returns from the function at once;
        // without the guard the next row would still be impersonating.
        const auto back = qScopeGuard([] { Impersonation::setActive(std::nullopt); });
        registerTargetRoutes();
        // The store gets its own unread item 9, whatever the row's item says, so its count is 1
        // before anything is opened.
        m_backend->on(
            "GET", "/api/crm/notifications/",
            FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 9}, {"type", "LEAVE_APPROVED"}}}));
        await(NotificationStore::instance()->refresh());

        const Opened o = open(item, home());
        QCOMPARE(o.route, r::leave); // the screen opens in every case
        QCOMPARE(m_backend->requests("POST", "/api/crm/notifications/9/read/").size(), calls);
        // The count falls to 0 only when the mark was sent. In the row with is_read true no call
        // is made, and the store's copy, which the server listed as unread, keeps the count at 1.
        QCOMPARE(NotificationStore::instance()->unreadCount(), calls == 1 ? 0 : 1);
    }

    // A route this build has no screen for gets the update notice, never an empty page.
    void routeNotInThisBuild()
    {
        // An administrator passes the type's gate, so the missing route is what stops the opening.
        // The target routes are left unregistered on purpose.
        signIn({QStringLiteral("ADMIN"), {}, false});
        const Opened o = open(readItem("CLIENT_DUE_ZERO"), home());
        QCOMPARE(o.route, QString());
        QCOMPARE(o.message, routeNeedsUpdateText(r::transferSharesToClient));
        // The stack still holds the home page alone, so no empty page was pushed and popped
        // either.
        QCOMPARE(m_fx.nav->pageRoutes(), QStringList{kHome});
    }

    // The caller closed while the read mark was under way: nothing opens, nothing shows.
    void contextGoneMeanwhile()
    {
        // The target has a page, so staying at home cannot be put down to a missing route.
        registerTargetRoutes();
        m_backend->onPrefix("POST", QStringLiteral("/api/crm/notifications/"),
                            FakeBackend::json(200, QJsonObject{}));
        // Holds the read mark of this one item, which keeps the operation suspended at the point
        // where its caller disappears.
        m_backend->hold("POST", QStringLiteral("/api/crm/notifications/2/read/"));
        auto *card = new QWidget(home());
        bool done = false;
        QCoro::Task<> running = track(notification_router::openNotificationTarget(
                                          card, QJsonObject{{"id", 2}, {"type", "TASK_UPDATE"}}),
                                      &done);
        // The request has to be on its way before the card is deleted, or the test would cover a
        // caller that is gone from the start.
        QVERIFY(
            m_backend->waitForHeld("POST", QStringLiteral("/api/crm/notifications/2/read/"), 1));
        delete card;
        m_backend->release("POST", QStringLiteral("/api/crm/notifications/2/read/"));
        // The operation has to run to its end without its context; the two checks after it show
        // that it did so without a page or a message.
        QTRY_VERIFY(done);
        QCOMPARE(m_fx.nav->currentRoute(), kHome);
        QCOMPARE(snackText(), QString());
    }

    // A type whose own gate lets the user through still meets the right its screen was
    // registered with: one rule, one refusal.
    void routeRightAfterTheTypeGate_data()
    {
        // Two short sessions, with superUser left at its default. Holding view_buy does not make
        // an administrator of the first one.
        QTest::addColumn<Session>("session");
        QTest::addColumn<bool>("opens");
        QTest::newRow("not an admin") << Session{QStringLiteral("SALES"), {"view_buy"}} << false;
        QTest::newRow("admin") << Session{QStringLiteral("ADMIN"), {}} << true;
    }
    void routeRightAfterTheTypeGate()
    {
        QFETCH(Session, session);
        QFETCH(bool, opens);
        signIn(session);
        // The target is registered by hand with a right of its own, in place of the open blank
        // pages from registerTargetRoutes().
        m_fx.nav->registerRoute(
            r::onboardingApproval, [](const QVariantMap &) { return new QWidget; },
            Navigator::RouteKind::Page, AccessRight::adminOnly());
        // Counts the navigator's refusals, which shows that the route's right was what said no,
        // and that it did so exactly once.
        QSignalSpy refused(m_fx.nav, &Navigator::routeRefused);

        // Nobody is kept out by the type's gate.
        const Opened o = open(readItem("MASTER_ONBOARDING_APPROVED"), home());
        QCOMPARE(o.route, opens ? r::onboardingApproval : QString());
        QCOMPARE(refused.size(), opens ? 0 : 1);
        // The message matters for the refused session alone; for the administrator the page opens
        // and open() reads no snack bar.
        if (!opens)
            QCOMPARE(o.message, AccessRight::refusalMessage());
    }

    // The type's gate refuses with the same message and look as a refused route.
    void gateRefusalLooksLikeARouteRefusal()
    {
        // The route is registered here without a right of its own, so this refusal comes from the
        // type's gate.
        registerTargetRoutes();
        signIn({QStringLiteral("SALES"), {}, false});
        const Opened o = open(readItem("SHARE_PURCHASE_SUBMITTED"), home());
        QCOMPARE(o.route, QString());
        QCOMPARE(o.message, QStringLiteral("You don't have permission to view this section."));
        SnackBar *bar = SnackBar::current(m_fx.window.get());
        QVERIFY(bar);
        QCOMPARE(bar->kind(), SnackBar::Kind::Warning);
        // Samples the rendered bar in the middle of its second pixel row, where the warning look
        // has its orange edge. The kind alone would not prove that the colour is drawn.
        QCOMPARE(bar->grab().toImage().pixelColor(bar->width() / 2, 1),
                 QColor::fromRgba(palette::orange500));
    }
};

// Registers the class with the test runner; the data functions are paired with their tests by the
// _data suffix.
NORVANE_TEST(TstNotificationRouter)
#include "tst_notification_router.moc"
