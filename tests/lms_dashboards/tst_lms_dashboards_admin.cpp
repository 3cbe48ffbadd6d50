/*
 * Drives the users hierarchy screen and the LMS onboarding list and detail against a scripted
 * backend, with some checks made directly on their filter rules. Around each test, Qt Test runs
 * init(), which makes a signed-in backend and opens a window with the routes, and cleanup(), which
 * takes both down. A test sets the reply for a method and path first, then pushes or builds a
 * screen, since the screen asks for its data without being told to. Replies arrive through the
 * event loop, so results are mostly waited for with waitUntil or a signal spy. Held requests let a
 * test look at a screen while an answer is still due.
 */
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_file_selector.h"
#include "support/fake_platform.h"
#include "support/loaded_state_phases.h"
#include "support/newest_load.h"
#include "support/norvane_test.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "core/async.h"
#include "core/net/net.h"
#include "core/session/token_storage.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/pill.h"
#include "features/lms_dashboards/lms_dashboards_routes.h"
#include "features/lms_dashboards/models/onboarding_list_model.h"
#include "features/lms_dashboards/screens/lms_onboarding_screens.h"
#include "features/lms_dashboards/screens/users_hierarchy_screen.h"
#include "features/lms_dashboards/widgets/list_entrance.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace norvane::test;

namespace {
// Malformed text or a root that is not an object gives an empty object, not an error, so a typo in
// a test's JSON shows up as missing data further on.
QJsonObject adminJson(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// Fills just the four fields that the filter, the search and the choice of detail address work on;
// the rest of the lead keeps its defaults.
LMSLead leadOf(qint64 id, const QString &name, const QString &phone, const QString &type)
{
    LMSLead l;
    l.id = id;
    l.name = name;
    l.phone = phone;
    l.clientType = type;
    return l;
}
} // namespace

// The users hierarchy and the LMS onboarding list and detail.
class TstLmsDashboardsAdmin : public QObject
{
    Q_OBJECT
    std::unique_ptr<FakeBackend> m_backend;
    WindowFixture m_fx;
    // Shared by all tests of the class and removed with it, so files written by one test are still
    // there for the next; both upload tests write a pan.pdf, and opening it WriteOnly truncates
    // the earlier one.
    QTemporaryDir m_dir;

    // A CRM sales manager with no other portal.
    static void signInAsSalesManager()
    {
        LoginRecord r;
        r.accessToken = makeJwt(3600);
        r.refreshToken = "x";
        r.username = "crm.only";
        // The LMS role stays unset, which is why the hierarchy screen opens on CRM and builds no
        // LMS tab for this login.
        r.crmRole = QStringLiteral("SALES_MANAGER");
        // Awaited so that the login is stored before a test pushes a screen that reads the role.
        await(TokenStorage::saveLogin(r));
    }

private slots:
    void init()
    {
        // The backend comes before the window, so that pages opened in the window find it ready.
        m_backend = signedInBackend();
        QVERIFY(m_fx.open(QSize(1100, 900), [](Navigator &n) { registerLmsDashboardsRoutes(n); }));
    }
    void cleanup()
    {
        // Reverse order of init(): the window goes while the backend its pages talk to still
        // exists.
        m_fx.close();
        m_backend.reset();
    }

    void hierarchyRules()
    {
        // LMS groups are named by "tl_name" and CRM groups by "role"; the administrators stand in
        // a list of their own, outside both portals.
        const QJsonObject h = adminJson(R"({
            "LMS":[{"tl_name":"tl.one","users":[{"username":"asha"}]},{"tl_name":"tl.two","users":[{"username":"Ravi"}]}],
            "CRM":[{"role":"ADMIN","users":[]},{"role":"SALES_MANAGER","users":[{"username":"x"}]}],
            "admins":[{"username":"root"}]})");
        using hierarchy_rules::shownGroups;
        // A TL sees just the LMS group led by their own username: of tl.one and tl.two, tl.two is
        // left.
        QCOMPARE(shownGroups(h, "LMS", QString("TL"), QString("tl.two"), "").size(), 1);
        // The same TL and username narrow nothing in CRM: both groups stay, even the ADMIN one
        // with no users.
        QCOMPARE(shownGroups(h, "CRM", QString("TL"), QString("tl.two"), "").size(), 2);
        // Leader or member names, any case typed; a kept group keeps all its users.
        QCOMPARE(shownGroups(h, "LMS", QString("ADMIN"), {}, "ravi").size(), 1);
        // "tl." is part of both leaders' names, so a match on the leader alone is enough to keep a
        // group whose members don't match.
        QCOMPARE(shownGroups(h, "LMS", QString("ADMIN"), {}, "tl.").size(), 2);
        // An empty answer gives no groups, whatever the role.
        QCOMPARE(shownGroups({}, "LMS", {}, {}, "").size(), 0);
        QCOMPARE(hierarchy_rules::admins(h, QString("ADMIN")).size(), 1);
        // The administrators are in the data but are handed out by the viewer's role: ADMIN gets
        // the one entry, SALES gets none.
        QVERIFY(hierarchy_rules::admins(h, QString("SALES")).isEmpty());
        // ADMIN has a title of its own; SALES_MANAGER just has its underscore turned into a space.
        QCOMPARE(hierarchy_rules::roleTitle("ADMIN"), QStringLiteral("CRM Admin"));
        QCOMPARE(hierarchy_rules::roleTitle("SALES_MANAGER"), QStringLiteral("SALES MANAGER"));
    }

    void hierarchyScreenKeepsItsViewOnFailure()
    {
        signInAsSalesManager();
        // Replies are used up in order: the first load on opening gets the groups, the explicit
        // loadHierarchy() below gets the 500.
        m_backend->onSequence("GET", "/api/auth/admin/users-hierarchy/",
                              {FakeBackend::json(200, adminJson(R"({"CRM":[{"role":"SALES_MANAGER","users":[{"username":"x"}]}]})")),
                               FakeBackend::json(500, QJsonObject{})});
        auto *s = m_fx.push<AdminUsersHierarchyScreen>(lms_dashboards_routes::hierarchy);
        // The first load has to be over before the reload starts, so that the failure meets groups
        // already on screen.
        QVERIFY(waitUntil([&] { return !s->isLoading(); }));
        QCOMPARE(s->portal(), QStringLiteral("CRM"));
        QVERIFY(waitForText(s, "SALES MANAGER"));
        QVERIFY(!s->findChild<QWidget *>("hierarchyTab_LMS"));
        // Awaiting the load means the phase can be compared straight after it, with no polling.
        await(s->loadHierarchy());
        // A failed reload keeps the groups under the not-current notice with its reason.
        QCOMPARE(s->state()->phase(), LoadedStateView::Phase::Stale);
        QVERIFY(waitForText(s, "Failed to load organization structure"));
        QVERIFY(waitForText(s, "SALES MANAGER"));
        QCOMPARE(s->shownGroups().size(), 1);
        const auto sent = m_backend->requests("GET", "/api/auth/admin/users-hierarchy/").first();
        QVERIFY(sent.header("Authorization").startsWith("Bearer "));
    }

    // A failed first load shows the failure with Retry, never "No results" nor the groups'
    // search; Retry brings the groups.
    void hierarchyFailedFirstLoadShowsTheFailure()
    {
        signInAsSalesManager();
        // This reply has to be in place before the push, because the first load is the one that
        // must fail.
        m_backend->on("GET", "/api/auth/admin/users-hierarchy/",
                      FakeBackend::json(500, QJsonObject{{"detail", "Server is down"}}));
        auto *s = m_fx.push<AdminUsersHierarchyScreen>(lms_dashboards_routes::hierarchy);
        QVERIFY(waitUntil([&] { return !s->isLoading(); }));
        QCOMPARE(s->state()->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(waitForText(s, "Failed to load organization structure"));
        // The empty-state widget may not have been built at all; absent and hidden both count as
        // not shown.
        auto *empty = s->findChild<QWidget *>("hierarchyEmpty");
        QVERIFY(!empty || !empty->isVisible());
        QVERIFY(!s->searchField()->isVisible());

        // Takes the place of the failing reply, so the load started by Retry succeeds.
        m_backend->on("GET", "/api/auth/admin/users-hierarchy/",
                      FakeBackend::json(200, adminJson(R"({"CRM":[{"role":"SALES_MANAGER","users":[{"username":"x"}]}]})")));
        click(s, "errorRetryButton");
        QVERIFY(waitUntil([&] { return s->state()->phase() == LoadedStateView::Phase::Rows; }));
        QVERIFY(waitForText(s, "SALES MANAGER"));
        // The search field was hidden during the failure and comes back with the groups.
        QVERIFY(s->searchField()->isVisible());
    }

    // Above 950 the presentation panel stands beside the content; at 950 or less a banner heads
    // it with the administrators' count. A tab switch moves the selection over 300 ms.
    void hierarchyLayoutsAndTabs()
    {
        // An ADMIN role in both portals gives this login both tabs and the administrators' card.
        LoginRecord r;
        r.accessToken = makeJwt(3600);
        r.refreshToken = "x";
        r.username = "root";
        r.crmRole = QStringLiteral("ADMIN");
        r.lmsRole = QStringLiteral("ADMIN");
        await(TokenStorage::saveLogin(r));
        m_backend->on("GET", "/api/auth/admin/users-hierarchy/",
                      FakeBackend::json(200, adminJson(R"({"LMS":[],"CRM":[],"admins":[{"username":"a"},{"username":"b"},{"username":"c"}]})")));
        // Resized before the push so that the screen is first laid out narrow: 800 is under the
        // 950 limit.
        m_fx.window->resize(800, 900);
        auto *s = m_fx.push<AdminUsersHierarchyScreen>(lms_dashboards_routes::hierarchy);
        // The tab is waited for as well as the load, since the end of loading alone doesn't prove
        // that the content has been built.
        QVERIFY(waitUntil([&] { return !s->isLoading() && s->findChild<QWidget *>("hierarchyTab_CRM"); }));
        QVERIFY(waitUntil([&] { return !s->isWide(); }));
        // Widgets of an earlier build are only deleted later: look at the shown ones.
        const auto shown = [s](const char *name) -> QWidget * {
            for (QWidget *w : s->findChildren<QWidget *>(name))
                if (w->isVisible())
                    return w;
            // Null means that no visible widget has this name, even if a hidden one still does;
            // the checks below use that to tell that a part is gone.
            return nullptr;
        };
        const auto shownPill = [&] { return qobject_cast<PillLabel *>(shown("hierarchyAdminsPill")); };
        QVERIFY(waitUntil([&] { return shownPill(); }));
        PillLabel *pill = shownPill();
        // The count comes from the three entries in "admins", not from the portals' groups, which
        // are empty here.
        QCOMPARE(pill->text(), QStringLiteral("3 Admins"));
        QVERIFY(!shown("hierarchyPanel"));
        // 1600 is well over the 950 limit, so the panel must appear and the banner's pill must go.
        m_fx.window->resize(1600, 900);
        QVERIFY(waitUntil([&] { return s->isWide(); }));
        QVERIFY(waitUntil([&] { return shown("hierarchyPanel"); }));
        QVERIFY(waitUntil([&] { return !shownPill(); }));
        QVERIFY(showsText(s, "Administrators")); // the card stays in the content
        QTest::mouseClick(qobject_cast<QPushButton *>(shown("hierarchyTab_CRM")), Qt::LeftButton);
        // The portal changes with the click itself; only the look of the tabs takes time.
        QCOMPARE(s->portal(), QStringLiteral("CRM"));
        QVERIFY(waitUntil([&] { return shown("hierarchyTab_CRM"); }));
        // Looked up again after the click, not kept from before it, because a rebuild can leave an
        // old tab hidden and waiting for deletion.
        QWidget *crm = shown("hierarchyTab_CRM");
        // "fill" is how far a tab is drawn as selected, from 0 to 1. Right after the switch it
        // must not have reached 1 yet.
        QVERIFY(crm->property("fill").toReal() < 1.0);
        // Catching a value well inside the range proves a gradual change; a jump from 0 to 1 would
        // never satisfy this and the wait would run out.
        QVERIFY(waitUntil([&] { const qreal f = crm->property("fill").toReal(); return f > 0.05 && f < 0.95; }));
        // An exact comparison works because the move ends on 1.0 itself, not near it.
        QVERIFY(waitUntil([&] { return crm->property("fill").toReal() == 1.0; }));
        QCOMPARE(shown("hierarchyTab_LMS")->property("fill").toReal(), 0.0);
    }

    void onboardingFilterAndSearch()
    {
        const QList<LMSLead> leads{leadOf(1, "Rahul", "9812", "CLIENT"), leadOf(2, "Priya", "7098", "ASSOCIATE_CLIENT"),
                                   leadOf(3, "Arun", "555", "associate_client"), leadOf(4, "Meera", "123", "ASSOCIATE_AS_CLIENT")};
        // The result holds positions in the given list, not lead ids. "98" is found in the phones
        // 9812 and 7098, hence rows 0 and 1.
        QCOMPARE(OnboardingListModel::filtered(leads, "ALL", "98"), (QList<int>{0, 1}));
        // The search ignores case and looks anywhere in the name: "RA" is in Rahul and at the end
        // of Meera, rows 0 and 3.
        QCOMPARE(OnboardingListModel::filtered(leads, "ALL", "RA"), (QList<int>{0, 3}));
        // The type must match exactly, case included: neither "associate_client" nor
        // ASSOCIATE_AS_CLIENT passes, so row 1 is left alone.
        QCOMPARE(OnboardingListModel::filtered(leads, "ASSOCIATE_CLIENT", ""), (QList<int>{1}));
        QCOMPARE(OnboardingListModel::filtered(leads, "ALL", "").size(), 4);
    }

    // Cards rise into place one after the other: 200 ms for the first, 50 ms more for each
    // card before it, never past 700 ms.
    void onboardingCardsEnterInTurn()
    {
        QJsonArray rows;
        // Fourteen cards are enough to go past the cap, which is reached at index 10: 200 + 10 *
        // 50 = 700.
        for (int i = 0; i < 14; ++i)
            rows.append(QJsonObject{{"id", i + 1}, {"name", QString("Lead %1").arg(i)}, {"phone", "98"}, {"client_type", "CLIENT"}});
        m_backend->on("GET", "/api/lms/onboarding-list/", FakeBackend::json(200, rows));
        auto *list = m_fx.push<LmsOnboardingListScreen>(lms_dashboards_routes::lmsOnboarding);
        QVERIFY(waitUntil([&] { return list->model()->shownCount() == 14; }));
        const ListEntrance *e = list->entrance();
        QCOMPARE(e->durationMs(0), 200);
        // 200 + 3 * 50 = 350, still under the cap.
        QCOMPARE(e->durationMs(3), 350);
        // Uncapped, index 11 would take 750 ms and index 13 would take 850 ms; both are held at
        // 700.
        QCOMPARE(e->durationMs(11), 700);
        QCOMPARE(e->durationMs(13), 700);
        // Has to be read soon after the rows arrive, since the first card is in place after 200
        // ms.
        QVERIFY(e->progress(0) < 1);
        QVERIFY(waitUntil([&] { return e->progress(0) == 1; }));
        QVERIFY(waitUntil([&] { return e->progress(13) == 1; }));
    }

    void onboardingListLoadsAndOpens()
    {
        m_backend->on("GET", "/api/lms/onboarding-list/",
                      FakeBackend::json(200, QJsonArray{adminJson(R"({"id":7,"name":"Rahul","phone":"98","client_type":"ASSOCIATE","assigned_tl":"tl.one"})")}));
        // The lead's type and id choose this address: an ASSOCIATE with id 7 is read from
        // associate/7, while CLIENT leads in the other tests are read from client/.
        m_backend->on("GET", "/api/lms/associate/7/",
                      FakeBackend::json(200, adminJson(R"({"lead":{"name":"Rahul","phone":"98","email":null},"client":null,"associate":{"cml_file":"/media/cml.pdf","pan_file":""}})")));
        auto *list = m_fx.push<LmsOnboardingListScreen>(lms_dashboards_routes::lmsOnboarding);
        QVERIFY(list);
        QCOMPARE(list->model()->shownCount(), 1);
        list->setFilter("CLIENT");
        // The only lead is an ASSOCIATE, so the CLIENT filter empties the list without another
        // request.
        QCOMPARE(list->model()->shownCount(), 0);
        QVERIFY(waitForText(list, "No leads found"));
        // openLead() takes a row, and with the CLIENT filter still on there would be no row 0 to
        // open.
        list->setFilter("ALL");
        // Not awaited: the test waits for the detail page itself.
        detach(list->openLead(0));
        auto *detail = m_fx.waitForPage<LMSOnboardingDetailScreen>();
        QVERIFY(detail);
        // The null email in the answer is shown as a dash.
        QVERIFY(waitForText(detail, "Email: -"));
        QCOMPARE(detail->findChild<QWidget *>("doc_cml_file")->findChild<QLabel *>("docState")->text(), QStringLiteral("Uploaded"));
        // The document's key is pan_card, but its state comes from the answer's "pan_file"; an
        // empty path counts as not uploaded.
        QCOMPARE(detail->findChild<QWidget *>("doc_pan_card")->findChild<QLabel *>("docState")->text(), QStringLiteral("Not uploaded"));
    }

    // A failed first load shows the failure alone; a failed refresh keeps the leads under the
    // not-current notice, and a filter picked meanwhile narrows them without losing it.
    void failedRefreshKeepsTheOnboardingList()
    {
        const QString path = QStringLiteral("/api/lms/onboarding-list/");
        const auto down = FakeBackend::json(500, QJsonObject{{"detail", "Leads are offline"}});
        // Two leads of different types, so that the CLIENT filter used below leaves exactly one.
        const auto rows = FakeBackend::json(
            200, QJsonArray{
                     adminJson(R"({"id":7,"name":"Rahul","phone":"98","client_type":"ASSOCIATE"})"),
                     adminJson(R"({"id":8,"name":"Sita","phone":"97","client_type":"CLIENT"})")});
        m_backend->on("GET", path, down);
        auto *list = m_fx.push<LmsOnboardingListScreen>(lms_dashboards_routes::lmsOnboarding);
        QVERIFY(list);
        auto *state = list->findChild<LoadedStateView *>("onboardingState");
        QVERIFY(state);
        QVERIFY(waitUntil([&] { return state->phase() == LoadedStateView::Phase::Failed; }));
        // The phase can change before the error block is on screen, so its visibility gets a wait
        // of its own.
        QVERIFY(waitUntil([&] { return findChildWidget(state, "loadedStateError")->isVisible(); }));
        // The notice may not exist yet, as nothing has gone stale; missing or hidden are both
        // fine.
        QWidget *notice = state->findChild<QWidget *>("loadedStateStale");
        QVERIFY(!notice || !notice->isVisible());
        QVERIFY(!list->list()->isVisible());

        m_backend->on("GET", path, rows);
        click(findChildWidget(state, "loadedStateError"), "errorRetryButton");
        QVERIFY(waitUntil([&] { return state->phase() == LoadedStateView::Phase::Rows; }));
        // Covers a refresh that ends in the "down" reply while rows are on screen; "rows" is the
        // good reply.
        heldReloadKeepsRows(
            *m_backend, "GET", path, state,
            [list]() -> QWidget * {
                // The list counts as kept only while both leads are shown; null tells the helper
                // that the rows are gone.
                return list->model()->shownCount() == 2 ? list->list() : nullptr;
            },
            down, rows, [list] { click(list, "onboardingRefresh"); },
            [&] {
                // Filtering works on the leads already held, so it must leave the phase at Stale
                // and the notice visible.
                list->setFilter("CLIENT");
                QCOMPARE(list->model()->shownCount(), 1);
                QCOMPARE(state->phase(), LoadedStateView::Phase::Stale);
                QVERIFY(findChildWidget(state, "loadedStateStale")->isVisible());
                // Puts both leads back, since the rows check above accepts the list only with a
                // count of 2.
                list->setFilter("ALL");
            });
    }

    void uploadsAreCheckedAndFailuresShown()
    {
        QVERIFY(m_dir.isValid());
        // Writes a real file of the given size, so the size reported by the selector and the size
        // on disk agree.
        const auto makeFile = [&](const QString &name, qint64 size) {
            const QString path = m_dir.filePath(name);
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(QByteArray(size, 'x'));
            return platform::PickedFile{name, path, size, {}};
        };
        m_backend->on("GET", "/api/lms/client/8/", FakeBackend::json(200, adminJson(R"({"lead":{"name":"A"},"client":{}})")));
        LMSLead lead = leadOf(8, "A", "1", "CLIENT");
        LMSOnboardingDetailScreen detail(lead);
        // The spy is attached after construction and still sees the first load, because its answer
        // comes only once the event loop runs in wait().
        QSignalSpy loaded(&detail, &LMSOnboardingDetailScreen::loaded);
        QVERIFY(loaded.wait());
        fakeFileSelector().nextFiles = {makeFile("setup.exe", 10)};
        // The .exe is turned down for its type, with a message that names PDF as accepted.
        await(detail.upload("pan_card"));
        QVERIFY(detail.uploadError("pan_card").contains("PDF"));
        // One byte over the limit: the smallest size that must be refused, under a name whose type
        // is fine.
        fakeFileSelector().nextFiles = {makeFile("big.pdf", LMSOnboardingDetailScreen::kMaxUploadBytes + 1)};
        await(detail.upload("pan_card"));
        QVERIFY(detail.uploadError("pan_card").contains("10 MB"));
        // Both refusals happen before anything is sent.
        QCOMPARE(m_backend->requests("POST", "/api/lms/client/8/").size(), 0);
        m_backend->on("POST", "/api/lms/client/8/", FakeBackend::json(400, adminJson(R"({"detail":"PAN unreadable"})")));
        fakeFileSelector().nextFiles = {makeFile("pan.pdf", 100)};
        // Held so that the upload stays under way long enough to see the busy state; unheld, the
        // reply could end it first.
        m_backend->hold("POST", "/api/lms/client/8/");
        // Detached, since awaiting a held upload here would keep the test from ever reaching
        // release().
        detach(detail.upload("pan_card"));
        QVERIFY(m_backend->waitForHeld("POST", "/api/lms/client/8/", 1));
        QVERIFY(detail.isBusy("pan_card"));
        m_backend->release("POST", "/api/lms/client/8/");
        QVERIFY(waitUntil([&] { return !detail.isBusy("pan_card"); }));
        // The server's own "detail" text is shown and takes the place of the earlier size message.
        QCOMPARE(detail.uploadError("pan_card"), QStringLiteral("PAN unreadable"));
        const auto sent = m_backend->requests("POST", "/api/lms/client/8/").first();
        // The file travels as a multipart field named after the document's key.
        QVERIFY(sent.part("pan_card"));
    }

    // No answer in time to an upload: not a failure, a second pick sends nothing, and the
    // detail read again finds the new file; the upload carried a key.
    void uploadTimeOutIsSettledByReadingTheDetail()
    {
        QVERIFY(m_dir.isValid());
        const QString path = m_dir.filePath("pan.pdf");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(100, 'x'));
        f.close();
        // The first read has no PAN file; the second, made after the time-out, has its path, as if
        // the server had stored the upload although its answer never came.
        m_backend->onSequence("GET", "/api/lms/client/9/",
                              {FakeBackend::json(200, adminJson(R"({"lead":{"name":"A"},"client":{"pan_file":""}})")),
                               FakeBackend::json(200, adminJson(R"({"lead":{"name":"A"},"client":{"pan_file":"/media/pan.pdf"}})"))});
        m_backend->on("POST", "/api/lms/client/9/", FakeBackend::json(200, QJsonObject{}));
        // The hold is kept until the very end, so from the screen's side the upload gets no
        // answer.
        m_backend->hold("POST", "/api/lms/client/9/");
        // Shortened so that the test doesn't sit through the default limit.
        net::setIdleLimit(std::chrono::milliseconds(300));
        // The limit is shared by the whole process, and a failing QVERIFY returns early; the guard
        // puts the default back on every way out.
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        LMSOnboardingDetailScreen detail(leadOf(9, "A", "1", "CLIENT"));
        QSignalSpy loaded(&detail, &LMSOnboardingDetailScreen::loaded);
        QVERIFY(loaded.wait());
        fakeFileSelector().nextFiles = {platform::PickedFile{"pan.pdf", path, 100, {}}};
        detach(detail.upload("pan_card"));
        QVERIFY(m_backend->waitForHeld("POST", "/api/lms/client/9/", 1));
        QVERIFY(detail.isBusy("pan_card"));
        fakeFileSelector().nextFiles = {platform::PickedFile{"pan.pdf", path, 100, {}}};
        // Can be awaited although the first upload is held: while pan_card is busy, upload()
        // returns without sending.
        await(detail.upload("pan_card"));
        QCOMPARE(fakeFileSelector().nextFiles.size(), 1); // nothing was even picked
        // The selector is shared between tests, so the unused pick must not be left for a later
        // one.
        fakeFileSelector().nextFiles.clear();
        // Busy ends through the 300 ms limit, not through an answer.
        QVERIFY(waitUntil([&] { return !detail.isBusy("pan_card"); }));
        // The new path can only come from the second GET, so this proves that the detail was read
        // again.
        QVERIFY(waitUntil([&] {
            return detail.paths().value("pan_file").toString() == QStringLiteral("/media/pan.pdf");
        }));
        QVERIFY(detail.uploadError("pan_card").isEmpty());
        const auto posts = m_backend->requests("POST", "/api/lms/client/9/");
        // One POST in all: neither the second pick nor the time-out led to another.
        QCOMPARE(posts.size(), 1);
        QVERIFY(!posts.first().header("Idempotency-Key").isEmpty());
        // Lets the held request go before the backend is taken down.
        m_backend->releaseAll();
    }

    // A lead's onboarding detail that fails to load shows the failure with Retry, never "No
    // data found"; a failed reload keeps the detail under the not-current notice.
    void onboardingDetailFailureOffersRetry()
    {
        m_backend->on("GET", "/api/lms/client/8/", FakeBackend::json(500, QJsonObject{{"detail", "Detail is down"}}));
        LMSOnboardingDetailScreen detail(leadOf(8, "A", "1", "CLIENT"));
        detail.resize(800, 600);
        // Shown on its own, outside the fixture's window, because isVisible() is false for
        // children of a widget that isn't shown.
        detail.show();
        QSignalSpy loaded(&detail, &LMSOnboardingDetailScreen::loaded);
        // loaded is emitted after a failed load too, so it marks the end of a load, not its
        // success.
        QVERIFY(loaded.wait());
        // Set inside the wait below and used after it; it must not be touched once the Retry has
        // succeeded, as the block is then removed.
        ErrorRetryBlock *error = nullptr;
        QVERIFY(waitUntil([&] {
            error = detail.findChild<ErrorRetryBlock *>("onboardingDetailError");
            return error && error->isVisible();
        }));
        QCOMPARE(error->message(), QStringLiteral("Detail is down"));
        QVERIFY(!showsText(&detail, "No data found"));

        // The good reply must be in place before the click, since Retry sends its request at once.
        m_backend->on("GET", "/api/lms/client/8/", FakeBackend::json(200, adminJson(R"({"lead":{"name":"A"},"client":{}})")));
        click(error, "errorRetryButton");
        QVERIFY(loaded.wait());
        QVERIFY(detail.detail().has_value());
        // The block is gone from the widget tree, not just hidden, so finding none is the check.
        QVERIFY(waitUntil([&] { return !detail.findChild<ErrorRetryBlock *>("onboardingDetailError"); }));

        m_backend->on("GET", "/api/lms/client/8/", FakeBackend::json(500, QJsonObject{{"detail", "Detail is down"}}));
        detach(detail.loadDetail());
        QVERIFY(loaded.wait());
        QVERIFY(detail.detail().has_value());
        // The same block now serves as the notice: with a detail already held, the reason gets
        // "Not current: " in front, unlike the bare reason after the failed first load.
        QVERIFY(waitUntil([&] {
            auto *notice = detail.findChild<ErrorRetryBlock *>("onboardingDetailError");
            return notice && notice->isVisible() && notice->message() == QStringLiteral("Not current: Detail is down");
        }));
    }

    // The onboarding list and a lead's detail: an older load answering after a newer one
    // changes nothing.
    void onboardingNewestLoadWins()
    {
        const auto lead = [](qint64 id, const char *name) {
            return QJsonObject{{"id", id}, {"name", name}, {"phone", "98"}, {"client_type", "CLIENT"}};
        };
        m_backend->on("GET", "/api/lms/onboarding-list/", FakeBackend::json(200, QJsonArray{lead(1, "First")}));
        auto *list = m_fx.push<LmsOnboardingListScreen>(lms_dashboards_routes::lmsOnboarding);
        QVERIFY(list);
        // The opening load must be finished first, or its answer would mix with the two loads
        // compared below.
        QVERIFY(waitUntil([&] { return !list->isLoading(); }));
        // Reads all leads the model holds, whatever filter is on, so the comparison shows exactly
        // which answer was kept.
        const auto names = [list] {
            QStringList out;
            for (const LMSLead &l : list->model()->allLeads())
                out << l.name;
            return out;
        };
        // Gives back an empty text on success and the reason otherwise, which QVERIFY2 then
        // prints. The older answer has two leads and the newer one, so a merged list would also be
        // noticed.
        QString failure = olderAnswerLoses(
            *m_backend,
            {"GET", "/api/lms/onboarding-list/",
             FakeBackend::json(200, QJsonArray{lead(2, "Older"), lead(4, "Older")}),
             FakeBackend::json(200, QJsonArray{lead(3, "Newer")}), [&] { detach(list->load()); },
             [&] { return !list->isLoading() && names() == QStringList{"Newer"}; }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        const QString path = QStringLiteral("/api/lms/client/8/");
        m_backend->on("GET", path, FakeBackend::json(200, adminJson(R"({"lead":{"name":"First"},"client":{}})")));
        LMSOnboardingDetailScreen detail(leadOf(8, "A", "1", "CLIENT"));
        QVERIFY(waitUntil([&] { return !detail.isLoading(); }));
        // The same check for the detail, which keeps its own loads: the name is read from the
        // answer, not from the lead "A" given to the constructor.
        failure = olderAnswerLoses(
            *m_backend,
            {"GET", path, FakeBackend::json(200, adminJson(R"({"lead":{"name":"Older"},"client":{}})")),
             FakeBackend::json(200, adminJson(R"({"lead":{"name":"Newer"},"client":{}})")),
             [&] { detach(detail.loadDetail()); },
             [&] {
                 // detail() is an optional and is tested before it is read, as it may hold nothing
                 // while no load has succeeded.
                 return !detail.isLoading() && detail.detail()
                        && detail.detail()->value("lead").toObject().value("name").toString() == "Newer";
             }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
};

// The class has Q_OBJECT and lives in a .cpp, so the moc output has to be included here, after the
// class is complete.
NORVANE_TEST(TstLmsDashboardsAdmin)
#include "tst_lms_dashboards_admin.moc"
