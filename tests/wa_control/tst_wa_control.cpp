/*
 * Drives the WhatsApp feature-control screen, its service and its data records against a fake
 * backend, checking what the widgets show and which requests go out. A typical test sets the
 * answer for a route with on(), may hold() it to look at the state while a request is pending,
 * acts on a widget, then waits for the outcome, because answers arrive through the event loop. The
 * answer has to be set before the action that asks for it, and a later on() for the same method
 * and path takes the place of the earlier one. Fixture owns the backend and the window, and
 * TstWaControl rebuilds both around each test, so request counts start from zero. The JSON
 * constants are shared by many tests, and the expected numbers are worked out from them by hand,
 * so a change to a constant moves those numbers too.
 */
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/loaded_state_phases.h"
#include "support/newest_load.h"
#include "support/norvane_test.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"
#include "wa_control_fixture.h"

#include "core/async.h"
#include "core/net/net.h"
#include "core/widgets/ai_icon_box.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/snack_bar.h"
#include "features/wa_control/models/wa_feature_model.h"
#include "features/wa_control/screens/whatsapp_control_screen.h"
#include "features/wa_control/services/whatsapp_control_service.h"
#include "features/wa_control/wa_control_routes.h"
#include "features/wa_control/widgets/wa_control_widgets.h"

#include <QCheckBox>
#include <QScopeGuard>
#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#ifdef __GLIBC__
#include <malloc.h>
#endif

using norvane::test::await;
using norvane::test::child;
using norvane::test::click;
using norvane::test::showsText;
using norvane::test::waitForDialog;
using norvane::test::typeText;
using norvane::test::waitUntil;
using Show = WhatsAppControlScreen::Show;

namespace {

// One path serves two uses: GET reads the whole feature list and PATCH changes one feature.
// Request counts are therefore taken per method, and an answer set for one leaves the other as it
// was.
const QString kAdmin = QStringLiteral("/api/whatsapp/features/admin/");
const QString kPeople = QStringLiteral("/api/whatsapp/features/people/");

// Two LMS features (one planned and off, one live and on with a legacy role), a CRM feature
// switched on but not built, and a feature of module WEB.
const char *kAdminJson = R"({'modules':{
  'LMS':[{'key':'lms_inbox','name':'Inbox','module':'LMS','live':true,'is_active':true,
          'allowed_roles':['exec','old_rm'],'reach':1,
          'allowed_users':[{'id':7,'name':'Asha','username':'asha'}]},
         {'key':'lms_planned','name':'Planned thing','module':'LMS','live':false,
          'is_active':false,'description':'later'}],
  'CRM':[{'key':'crm_chat','name':'Client chat','module':'CRM','live':false,'is_active':true,
          'reach':0,'server_setting':'WA_CRM'}],
  'WEB':[{'key':'web_widget','name':'Web widget','module':'WEB','live':true,'is_active':false}]},
 'role_options':[{'token':'exec','label':'Executive'},{'token':'mgr','label':'Manager'}],
 'legacy_role_options':[{'token':'old_rm','label':'RM (old)'}],
 'counts':{'total':4,'active':2,'live':2,'live_active':1,'people_overrides':1}})";

// Modules written in an order of their own; a nested "modules" key is not the answer's.
const char *kOrderedAdmin = R"({"counts":{"total":4},"modules":{
    "ZED":[{"key":"z1","name":"Zed","module":"ZED","live":true,
            "extra":{"modules":{"INNER":[]}}}],
    "CRM":[{"key":"c1","name":"Crm","module":"CRM","live":true}],
    "ALPHA":[{"key":"a1","name":"Alpha","module":"ALPHA","live":true}],
    "LMS":[{"key":"l1","name":"Lms","module":"LMS","live":true}]},
  "role_options":[]})";

// One row for the moduleKeysInOrder() check: the raw answer bytes and the module keys expected
// from them, in written order. Bytes are used and not a QJsonObject, because QJsonObject sorts its
// keys and would lose the order under test.
struct KeyCase
{
    QByteArray raw;
    QStringList keys;
};

QList<KeyCase> keyCases()
{
    // An empty object gives no keys. In the second row the "modules" inside "x" is passed over,
    // the escaped quote in B"q is unescaped, and the "modules" inside C adds nothing, which leaves
    // B"q and C. An array in place of the object, or text that is not JSON, gives an empty list
    // and not a failure.
    return {{R"({"modules":{}})", {}},
            {R"({"x":{"modules":{"A":[]}},"modules":{"B\"q":[],"C":{"modules":1}}})",
             {QStringLiteral("B\"q"), QStringLiteral("C")}},
            {R"({"modules":[1,2]})", {}},
            {"not json", {}}};
}

// Holds what a test needs running: the backend that answers and the window that asks. The window
// is declared last so that, even without stop(), it is destroyed first and does not outlive the
// backend it talks to.
struct Fixture
{
    std::unique_ptr<FakeBackend> backend;
    norvane::test::WindowFixture window;

    // The signed-in backend comes first, so that it is in place before the window exists and any
    // screen can send a request.
    void start()
    {
        backend = norvane::test::signedInBackend();
        window.open(QSize(1280, 900), [](Navigator &n) { registerWaControlRoutes(n); });
    }
    // Takes things down in the reverse of start(): snack bars, then the window, then the backend.
    // The AI timeout is static state of the service and not part of this object, so it is reset
    // here; otherwise the 300 ms set by one test would still apply in the next.
    void stop()
    {
        SnackBar::hideAll();
        window.close();
        backend.reset();
        WhatsAppControlService::setAiTimeout({});
    }
    // Sets the feature answer, pushes the screen and waits until its first load has filled
    // adminData(). The answer is set before the push because opening the screen starts the load. A
    // null return means the push gave no screen; the outcome of the wait is not reported, so the
    // callers' QVERIFY(s) covers the push alone. Tests that expect the first load to fail push the
    // screen themselves.
    WhatsAppControlScreen *open(const QJsonObject &admin = jobj(kAdminJson))
    {
        backend->on("GET", kAdmin, FakeBackend::json(200, admin));
        auto *s = window.push<WhatsAppControlScreen>(wa_control_routes::control);
        if (s)
            waitUntil([s] { return s->adminData() != nullptr; });
        return s;
    }
};

// The screen's own failure block (the report tab inside it holds another).
QWidget *failureOf(LoadedStateView *state)
{
    return state->findChild<QWidget *>(QStringLiteral("loadedStateError"),
                                       Qt::FindDirectChildrenOnly);
}

// Runs a task to its end and returns the text a user would read for its failure, so that refusals
// can be compared as strings. A task that succeeds returns the marker text, which matches no
// expected message and makes the comparison fail with a readable difference.
QString failure(QCoro::Task<> task)
{
    try {
        await(std::move(task));
    } catch (const std::exception &e) {
        return wa_control_widgets::waError(e);
    }
    return QStringLiteral("<no failure>");
}

} // namespace

// Qt Test runs the private slots as tests, calling init() before and cleanup() after each of them.
// A failing QVERIFY or QCOMPARE returns from the slot at once, and cleanup() still runs, so what
// must be undone belongs there or in a scope guard and not at the end of a test.
class TstWaControl : public QObject
{
    Q_OBJECT
    Fixture f;

private slots:
    void init() { f.start(); }
    void cleanup() { f.stop(); }

    void recordsReadTheirDefaults()
    {
        // Only the key is given, so every other value checked below is a default: module CORE,
        // phase 1, scope people, reach 0, both flags off and the lists empty.
        const WaFeature bare = WaFeature::fromJson(jobj("{'key':'k'}"));
        QCOMPARE(bare.key, QStringLiteral("k"));
        QCOMPARE(bare.name, QString());
        QCOMPARE(bare.module, QStringLiteral("CORE"));
        QCOMPARE(bare.phase, 1);
        QVERIFY(!bare.is_active && !bare.live);
        QCOMPARE(bare.scope, QStringLiteral("people"));
        QCOMPARE(bare.reach, 0);
        QVERIFY(bare.allowed_roles.isEmpty() && bare.allowed_users.isEmpty() &&
                bare.blocked_users.isEmpty() && bare.server_setting.isEmpty());

        QVERIFY(!WaFeature::fromJson(jobj("{'key':'k','live':'true'}")).live);
        // Flags count only when they are JSON booleans. The text 'true' and the number 1 both read
        // as false, so a badly typed answer cannot show a person as allowed.
        const WaPersonFeature pf = WaPersonFeature::fromJson(
            jobj("{'key':'k','allowed':'true','granted':1,'blocked':'true','by_role':'true'}"));
        QVERIFY(!pf.allowed && !pf.granted && !pf.blocked && !pf.by_role);
        QCOMPARE(pf.source, QStringLiteral("none"));

        // Both records are switched on with no roles, people or reach given, so the scope alone
        // makes the difference: a system feature needs nobody listed, a people feature without
        // anybody does not reach a soul.
        QVERIFY(!WaFeature::fromJson(jobj("{'scope':'system','is_active':true}")).onButUnreachable());
        QVERIFY(WaFeature::fromJson(jobj("{'scope':'people','is_active':true}")).onButUnreachable());

        QCOMPARE(WaPerson::fromJson(jobj("{'username':'raj'}")).name, QStringLiteral("raj"));
        // A person is kept only with a readable id, written as a number or as text.
        int skipped = 0;
        // Of the six entries "12" and 3 are kept. "x" is not a number, 0 is not accepted as an id,
        // 5 is not an object and 4.5 is not whole, so four are counted as skipped. The count
        // matters because the person picker reports it to the user.
        const QList<WaPerson> people = WaPerson::listFrom(
            QJsonDocument::fromJson(R"([{"id":"12"},{"id":"x"},{"id":0},5,{"id":4.5},{"id":3}])")
                .array(),
            &skipped);
        QCOMPARE(people.size(), 2);
        QCOMPARE(people.at(0).id, 12);
        QCOMPARE(people.at(1).id, 3);
        QCOMPARE(skipped, 4);
        QCOMPARE(WaPerson::fromJson(jobj("{}")).name, QString());
        // The parts of a subtitle are joined by a dot with two spaces on either side, and a part
        // that is missing leaves no separator behind. Portals are joined among themselves with
        // single spaces, which keeps them together as one part.
        QCOMPARE(WaPerson::fromJson(jobj("{'username':'raj','level':'ADMIN'}")).subtitle(),
                 QStringLiteral("Admin  \u00B7  @raj"));
        QCOMPARE(WaPerson::fromJson(jobj("{'username':'raj','portals':['LMS','CRM']}")).subtitle(),
                 QStringLiteral("@raj  \u00B7  LMS \u00B7 CRM"));

        WaAdminData d = WaAdminData::fromJson(jobj(kAdminJson));
        QCOMPARE(d.all().size(), 4); // WEB is read like the others
        QVERIFY(!d.byKey(QStringLiteral("nope")));
        // The partial answer names no 'live', yet web_widget must stay live after absorb(): fields
        // the answer leaves out keep their value. recount() then derives the totals from the
        // features. Live stays 2, active goes from 2 to 3, live and active from 1 to 2, and the
        // one blocked person takes people_overrides from 1 to 2.
        d.find(QStringLiteral("web_widget"))->absorb(WaFeature::fromJson(
            jobj("{'key':'web_widget','is_active':true,'blocked_users':[{'id':3}]}")));
        d.recount();
        QCOMPARE(d.total, 4);
        QCOMPARE(d.live, 2);
        QCOMPARE(d.active, 3);
        QCOMPARE(d.live_active, 2);
        QCOMPARE(d.people_overrides, 2);

        // Blank names get a question mark, one word gives one letter, and longer names give the
        // first and last word, so "alpha beta gamma" is AG and not AB.
        QCOMPARE(wa_control_widgets::initials(QStringLiteral("  ")), QStringLiteral("?"));
        QCOMPARE(wa_control_widgets::initials(QStringLiteral("asha")), QStringLiteral("A"));
        QCOMPARE(wa_control_widgets::initials(QStringLiteral("alpha beta gamma")),
                 QStringLiteral("AG"));
    }

    void serviceSendsAndRefusesAsTheServerSays()
    {
        // Blank search sends no q; a padded word goes alone.
        f.backend->on("GET", kPeople, FakeBackend::json(200, jobj("{'people':[{'id':4,'name':'X'}]}")));
        // Both searches get the same canned answer, so the difference shows in the recorded
        // queries, which are kept in the order sent: index 0 is the blank search, index 1 the
        // padded one.
        QCOMPARE(await(WhatsAppControlService::searchPeople(QStringLiteral("   "))).size(), 1);
        await(WhatsAppControlService::searchPeople(QStringLiteral("  raj ")));
        const auto searches = f.backend->requests("GET", kPeople);
        QVERIFY(!searches[0].query.hasQueryItem(QStringLiteral("q")));
        QCOMPARE(searches[1].query.queryItemValue(QStringLiteral("q")), QStringLiteral("raj"));

        // A patch sends the key and the one value given.
        f.backend->on("PATCH", kAdmin, FakeBackend::json(201, jobj("{'key':'k','is_active':false}")));
        // Only isActive is set, so the body must hold the key and is_active and nothing else. A
        // field sent without being set would overwrite roles or people on the server.
        WaFeaturePatch p;
        p.isActive = false;
        const WaFeature saved = await(WhatsAppControlService::patch(QStringLiteral("k"), p));
        QCOMPARE(saved.key, QStringLiteral("k")); // any 2xx is success
        QCOMPARE(f.backend->requests("PATCH", kAdmin).first().json().toObject(),
                 jobj("{'key':'k','is_active':false}"));
        // Comparing JSON objects ignores the order of keys, so the order is checked on the raw
        // bytes. It is not what QJsonObject would write: sorted, "is_active" would come before
        // "key".
        QVERIFY(f.backend->requests("PATCH", kAdmin).first().body.startsWith("{\"key\":\"k\""));

        // 403 is "Root access only" whatever its detail; other refusals show detail or fallback.
        struct Case { int status; const char *body; QString want; };
        // The 403 row carries a detail that must not show. The 400 row loses its "Exception: "
        // prefix, which leaves "Bad key". The 500 row has no detail at all and falls back to the
        // general text.
        const QList<Case> cases{
            {403, "{'detail':'You are not root'}", QStringLiteral("Root access only")},
            {400, "{'detail':'Exception: Bad key'}", QStringLiteral("Bad key")},
            {500, "{'other':1}", QStringLiteral("Failed to load features")},
        };
        for (const Case &c : cases) {
            f.backend->on("GET", kAdmin, FakeBackend::json(c.status, jobj(c.body)));
            // failure() takes a task without a result, so the call is wrapped in a small coroutine
            // that drops the returned features; only the error text matters here.
            QCOMPARE(failure([]() -> QCoro::Task<> {
                         co_await WhatsAppControlService::fetchAdmin();
                     }()),
                     c.want);
        }

        // An ask that gets no answer in time reads as the AI being slow.
        WhatsAppControlService::setAiTimeout(std::chrono::milliseconds(300));
        // The answer is held and not released, so the 300 ms limit is the one thing that can end
        // this ask. The request itself still reaches the backend, which is why its body can be
        // read afterwards.
        f.backend->hold("POST", QStringLiteral("/api/whatsapp/features/ask/"));
        QCOMPARE(failure([]() -> QCoro::Task<> {
                     co_await WhatsAppControlService::ask(QStringLiteral("Which?"));
                 }()),
                 wa_control_widgets::kAiTooLong);
        QCOMPARE(f.backend->requests("POST", QStringLiteral("/api/whatsapp/features/ask/"))
                     .first().json().toObject(),
                 jobj("{'question':'Which?'}"));
    }

    void featuresTabFiltersCountsAndSwitches()
    {
        WhatsAppControlScreen *s = f.open();
        QVERIFY(s);
        // "Built or on" hides the planned, off feature until a search; WEB is listed last.
        QCOMPARE(s->shownKeys(), (QStringList{QStringLiteral("lms_inbox"),
                                              QStringLiteral("crm_chat"),
                                              QStringLiteral("web_widget")}));
        auto *search = child<QLineEdit>(s, QStringLiteral("waControlSearch"));
        // A search looks through all the features, past the chosen filter, so it finds the planned
        // one that "Built or on" hides. Text of blanks alone counts as no search and brings the
        // three back.
        search->setText(QStringLiteral("planned"));
        QCOMPARE(s->shownKeys(), QStringList{QStringLiteral("lms_planned")});
        search->setText(QStringLiteral("   "));
        QCOMPARE(s->shownKeys().size(), 3);
        search->setText(QStringLiteral("zzz"));
        // shownKeys() is right as soon as the text is set, but the widgets are drawn later, so
        // labels and chips are waited for throughout this test.
        QVERIFY(waitUntil([s] {
            auto *none = s->findChild<QLabel *>(QStringLiteral("waControlNothing"));
            return none && none->text() == QStringLiteral("No features match \"zzz\"");
        }));
        search->clear();

        // The legacy role and the on-but-unbuilt feature need a look.
        const WaAdminData &d = *s->adminData();
        // Two need a look: lms_inbox for its old_rm role, and crm_chat for being on without being
        // built. Two are off: lms_planned and web_widget.
        QCOMPARE(WhatsAppControlScreen::chipCount(Show::attention, d), 2);
        QVERIFY(WhatsAppControlScreen::needsLook(*d.byKey(QStringLiteral("lms_inbox")), d));
        QCOMPARE(WhatsAppControlScreen::chipCount(Show::off, d), 2);
        QCOMPARE(WhatsAppControlScreen::reachText(1),
                 QStringLiteral("1 person can use this (root always can)."));
        QVERIFY(waitUntil([s] {
            auto *r = s->findChild<QLabel *>(QStringLiteral("waControlReach_lms_inbox"));
            return r && r->text().endsWith(QStringLiteral("1 person can use this (root always can)."));
        }));
        QVERIFY(s->findChild<QLabel *>(QStringLiteral("waControlNotBuilt_crm_chat"))
                    ->text().contains(QStringLiteral("on the server by WA_CRM.")));

        // Switching the WEB feature on moves "On" and "Off" by one without a reload.
        f.backend->on("PATCH", kAdmin,
                      FakeBackend::json(200, jobj("{'key':'web_widget','is_active':true,'reach':3}")));
        // Holding the answer keeps the save pending long enough to see the saving mark. Without it
        // the PATCH could finish before isSaving() is read.
        f.backend->hold("PATCH", kAdmin);
        auto *sw = child<QCheckBox>(s, QStringLiteral("waControlSwitch_web_widget"));
        sw->click();
        QVERIFY(f.backend->waitForHeld("PATCH", kAdmin, 1));
        QVERIFY(s->isSaving(QStringLiteral("web_widget")));
        QVERIFY(waitUntil([s] {
            return s->findChild<QWidget *>(QStringLiteral("waControlSaving_web_widget")) != nullptr;
        }));
        f.backend->release("PATCH", kAdmin);
        QVERIFY(waitUntil([s] { return !s->isSaving(QStringLiteral("web_widget")); }));
        // web_widget moves from off to on, so active goes from 2 to 3 and "Off" from 2 to 1. The
        // single GET, the one from opening the screen, shows that the answer to the PATCH was
        // merged into the data already held.
        QCOMPARE(s->adminData()->active, 3);
        QCOMPARE(WhatsAppControlScreen::chipCount(Show::off, *s->adminData()), 1);
        QCOMPARE(f.backend->requests("GET", kAdmin).size(), 1);
        QCOMPARE(f.backend->requests("PATCH", kAdmin).first().json().toObject(),
                 jobj("{'key':'web_widget','is_active':true}"));
        QVERIFY(waitUntil([s] {
            auto *chip = s->findChild<QPushButton *>(QStringLiteral("waControlChip_3"));
            return chip && chip->text() == QStringLiteral("On  3");
        }));

        // Tapping the legacy chip sends the roles without it; a refusal shows once.
        f.backend->on("PATCH", kAdmin, FakeBackend::json(400, jobj("{'detail':'Exception: No'}")));
        QVERIFY(waitUntil([s] { return s->findChild<QPushButton *>(QStringLiteral("waControlRole_old_rm")); }));
        click(s, QStringLiteral("waControlRole_old_rm"));
        QVERIFY(f.window.waitForSnack(QStringLiteral("Save failed: No")));
        // The list of roles is sent whole and not as a difference: ['exec','old_rm'] without the
        // tapped role leaves ['exec'].
        QCOMPARE(f.backend->requests("PATCH", kAdmin).last().json().toObject(),
                 jobj("{'key':'lms_inbox','allowed_roles':['exec']}"));
        // The refused change must leave the data as it was, with both roles still there, so that
        // the screen keeps showing what the server has.
        QCOMPARE(s->adminData()->byKey(QStringLiteral("lms_inbox"))->allowed_roles.size(), 2);
    }

    // A change that gets no answer in time is checked by reading the features again: found
    // with the value sent, it counts as saved and nothing is sent twice.
    void timedOutChangeIsCheckedByReadingAgain()
    {
        WhatsAppControlScreen *s = f.open();
        QVERIFY(s);
        // Makes the answer for the second reading, with web_widget on. The text replaced fits that
        // feature alone, as lms_planned goes on with a description after its is_active. It has to
        // match kAdminJson letter for letter: if the wording there changes, nothing is replaced
        // and the check reads the feature as still off.
        QString on = QString::fromUtf8(kAdminJson);
        on.replace(QStringLiteral("'live':true,'is_active':false}]}"),
                   QStringLiteral("'live':true,'is_active':true}]}"));
        f.backend->on("GET", kAdmin, FakeBackend::json(200, jobj(on.toUtf8().constData())));
        f.backend->on("PATCH", kAdmin,
                      FakeBackend::json(200, jobj("{'key':'web_widget','is_active':true,'reach':3}")));
        f.backend->hold("PATCH", kAdmin);
        // The limit is shortened after the screen has loaded, so the first load still runs under
        // the usual one. It is global to the network code, and the guard restores it even when a
        // check below returns early.
        net::setIdleLimit(std::chrono::milliseconds(300));
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        child<QCheckBox>(s, QStringLiteral("waControlSwitch_web_widget"))->click();
        QVERIFY(f.backend->waitForHeld("PATCH", kAdmin, 1));
        QVERIFY(waitUntil([s] { return !s->isSaving(QStringLiteral("web_widget")); }));
        QVERIFY(s->adminData()->byKey(QStringLiteral("web_widget"))->is_active);
        QCOMPARE(f.backend->requests("GET", kAdmin).size(), 2); // the screen's, then the check
        // One PATCH is the point of the check: the server may have applied a change whose answer
        // got lost, so the value is read back and the change is not sent again.
        QCOMPARE(f.backend->requests("PATCH", kAdmin).size(), 1);
        QVERIFY(!f.window.snackText().startsWith(QStringLiteral("Save failed")));
        // The PATCH is still held at this point; it is let go before the fixture closes the window
        // and drops the backend.
        f.backend->releaseAll();
    }

    void grantingAPersonAppendsToTheList()
    {
        WhatsAppControlScreen *s = f.open();
        QVERIFY(s);
        f.backend->on("GET", kPeople,
                      FakeBackend::json(200, jobj("{'people':[{'id':7,'name':'Asha'},"
                                                  "{'id':'x','name':'Lost'},"
                                                  "{'id':9,'name':'Ravi','username':'ravi'}]}")));
        // The server's answer, with both people in it, is what the screen takes over. Its
        // allowed_roles also lack the legacy role, as the answer stands for the feature as a
        // whole.
        f.backend->on("PATCH", kAdmin, FakeBackend::json(200, jobj(
            "{'key':'lms_inbox','is_active':true,'reach':2,'allowed_roles':['exec'],"
            "'allowed_users':[{'id':7,'name':'Asha'},{'id':9,'name':'Ravi'}]}")));
        click(s, QStringLiteral("waControlGrant_lms_inbox"));
        QDialog *picker = waitForDialog(QStringLiteral("waPersonPicker"));
        QVERIFY(picker);
        auto *list = child<QListWidget>(picker, QStringLiteral("waPickerList"));
        // Three people are sent and the one with id 'x' cannot be read, which leaves two rows in
        // the order of the answer: id 7 first, id 9 second. The rows are addressed by these
        // positions below.
        QVERIFY(waitUntil([list] { return list->count() == 2; }));
        // A person without a readable id is never offered; the picker counts them.
        auto *skippedNote = child<QLabel>(picker, QStringLiteral("waPickerSkipped"));
        QVERIFY(waitUntil([skippedNote] { return skippedNote->isVisible(); }));
        QCOMPARE(skippedNote->text(), LoadedStateView::skippedText(1));
        QVERIFY(!(list->item(0)->flags() & Qt::ItemIsEnabled)); // Asha is already granted
        // Each row: the initials disc, the name and, for Asha, "Added".
        QWidget *asha = list->itemWidget(list->item(0));
        QWidget *ravi = list->itemWidget(list->item(1));
        QVERIFY(asha && ravi);
        QVERIFY(asha->findChild<PersonAvatar *>() && ravi->findChild<PersonAvatar *>());
        QCOMPARE(child<QLabel>(ravi, QStringLiteral("waPickerName"))->text(), QStringLiteral("Ravi"));
        QVERIFY(asha->findChild<QLabel *>(QStringLiteral("waPickerAdded")));
        QVERIFY(!ravi->findChild<QLabel *>(QStringLiteral("waPickerAdded")));
        // The signal is emitted directly, so the test does not depend on where the row lies or on
        // its being scrolled into view.
        emit list->itemClicked(list->item(1));
        QVERIFY(f.backend->waitForRequests("PATCH", kAdmin, 1));
        // People already granted come first and the new one is appended: [7] becomes [7,9].
        // Sending 9 alone would take the feature away from 7.
        QCOMPARE(f.backend->requests("PATCH", kAdmin).first().json().toObject(),
                 jobj("{'key':'lms_inbox','allowed_users':[7,9]}"));
        // people_overrides counts people and not features: the list of the same feature grows from
        // one to two, and the total with it.
        QVERIFY(waitUntil([s] { return s->adminData()->people_overrides == 2; }));
    }

    // A failed search tells its failure with Retry: never "No one matches." nor the people an
    // earlier text found.
    void pickerTellsAFailedSearch()
    {
        WhatsAppControlScreen *s = f.open();
        QVERIFY(s);
        f.backend->on("GET", kPeople, FakeBackend::json(500, jobj("{'detail':'People are away'}")));
        click(s, QStringLiteral("waControlGrant_lms_inbox"));
        QDialog *picker = waitForDialog(QStringLiteral("waPersonPicker"));
        QVERIFY(picker);
        auto *list = child<QListWidget>(picker, QStringLiteral("waPickerList"));
        // One error widget serves the whole test: it is shown, hidden by a good answer and shown
        // again, so the pointer stays good across all three searches.
        auto *error = child<QWidget>(picker, QStringLiteral("waPickerError"));
        QVERIFY(waitUntil([error] { return error->isVisible(); }));
        QVERIFY(showsText(error, QStringLiteral("People are away")));
        QVERIFY(!child<QLabel>(picker, QStringLiteral("waPickerNone"))->isVisible());

        // The good answer is in place before Retry is clicked, as the click sends the search at
        // once.
        f.backend->on("GET", kPeople,
                      FakeBackend::json(200, jobj("{'people':[{'id':7,'name':'Asha'},{'id':9,'name':'Ravi'}]}")));
        click(error, QStringLiteral("errorRetryButton"));
        QVERIFY(waitUntil([list] { return list->count() == 2; }));
        QVERIFY(!error->isVisible());

        // This failure comes when two rows are already listed. They belong to the earlier, empty
        // search, so they have to go; left standing, they would look like the matches for "ra".
        f.backend->on("GET", kPeople, FakeBackend::json(500, jobj("{'detail':'People are away'}")));
        typeText(picker, QStringLiteral("waPickerSearch"), QStringLiteral("ra"));
        QVERIFY(waitUntil([error] { return error->isVisible(); }));
        QCOMPARE(list->count(), 0);
        QVERIFY(!child<QLabel>(picker, QStringLiteral("waPickerNone"))->isVisible());
        child<QPushButton>(picker, QStringLiteral("waPickerClose"))->click();
    }

    void modulesKeepTheServersOrder()
    {
        // The known four first; the others in the order the answer writes them.
        const QByteArray raw = kOrderedAdmin;
        // The INNER key sits in a "modules" object inside a ZED feature and must not turn up here.
        // The function itself keeps the written order; putting the known modules first is left to
        // the screen.
        QCOMPARE(WaAdminData::moduleKeysInOrder(raw),
                 (QStringList{"ZED", "CRM", "ALPHA", "LMS"}));
        for (const KeyCase &k : keyCases())
            QCOMPARE(WaAdminData::moduleKeysInOrder(k.raw), k.keys);

        // The answer is served as raw bytes, because going through a QJsonObject would sort the
        // modules to ALPHA, CRM, LMS, ZED before the app saw them.
        f.backend->on("GET", kAdmin, FakeBackend::bytes(200, raw));
        auto *s = f.window.push<WhatsAppControlScreen>(wa_control_routes::control);
        QVERIFY(s);
        QVERIFY(waitUntil([s] { return s->adminData() != nullptr; }));
        // Data and display differ on purpose: the data starts with ZED as written, while the
        // screen lists LMS and CRM first and then ZED and ALPHA in their written order.
        QCOMPARE(s->adminData()->modules.at(0).first, QStringLiteral("ZED"));
        QCOMPARE(s->shownKeys(), (QStringList{"l1", "c1", "z1", "a1"}));
    }

    void guideSheetLoadsInEitherLanguage()
    {
        WhatsAppControlScreen *s = f.open();
        QVERIFY(s);
        const QString explain = QStringLiteral("/api/whatsapp/features/explain/");
        f.backend->on("POST", explain, FakeBackend::json(200, jobj(
            "{'summary':'Talk to leads','what_it_does':'Opens chats and a lot more text that wraps over lines and lines and lines and lines and lines and lines and lines and lines and lines and lines and lines and lines and lines and lines and lines and lines and lines and lines and lines','when_to_use':'a\\nb\\nc\\nd\\ne\\nf\\ng','example':'x\\ny\\nz\\nw','who_should_get_it':'  ',"
            "'live':true,'engine':'ai','status_note':'Ready'}")));
        // Held so that the loading state can be checked: the spinner, the disabled language button
        // and the badge are all read before the answer is released.
        f.backend->hold("POST", explain);
        click(s, QStringLiteral("waControlExplain_lms_inbox"));
        QVERIFY(f.backend->waitForHeld("POST", explain, 1));
        // A bottom sheet over the window, not a dialog of its own.
        SheetHost *sheet = nullptr;
        QVERIFY(waitUntil([&] {
            sheet = f.window.window->findChild<SheetHost *>();
            return sheet && sheet->isOpen();
        }));
        QCOMPARE(sheet->options().radius, 18);
        QWidget *guide = child<QWidget>(sheet, QStringLiteral("waGuideSheet"));
        QCOMPARE(guide->findChild<AiIconBox *>()->boxSize(), 34);
        QVERIFY(guide->findChild<QWidget *>(QStringLiteral("waGuideSpinner")));
        QVERIFY(!child<QPushButton>(guide, QStringLiteral("waGuideHi"))->isEnabled());
        // The badge is there while the answer is still held, so it comes from the feature already
        // loaded and not from the guide's own 'live' value.
        auto *live = guide->findChild<WaBadge *>();
        QCOMPARE(live->text(), QStringLiteral("LIVE"));
        QCOMPARE(live->iconName(), QStringLiteral("bolt"));
        f.backend->release("POST", explain);
        QVERIFY(waitUntil([guide] {
            auto *r = guide->findChild<QPushButton *>(QStringLiteral("waGuideRewrite"));
            return r && r->isVisible();
        }));
        QCOMPARE(labelText(guide, "waGuideStatusHeading"), QStringLiteral("Works in the app today"));
        // The sheet grows to hold the whole guide (up to 88 % of the window): nothing to scroll.
        QVERIFY(waitUntil([&] {
            // A scroll range of zero would also be true of a sheet with little in it, so the
            // height is checked as well to show that the sheet has grown around the full text.
            auto *scroll = guide->findChild<QScrollArea *>();
            return scroll->verticalScrollBar()->maximum() == 0 && sheet->panel()->height() > 300;
        }));
        // The spare pixel allows for rounding: with a host 900 high the cap is 792 and 793 still
        // passes.
        QVERIFY(sheet->panel()->height() <= int(sheet->height() * 0.88) + 1);
        QStringList captions;
        for (QLabel *l : guide->findChildren<QLabel *>(QStringLiteral("waGuideCaption")))
            captions << l->text();
        // Blank and missing sections are left out.
        QCOMPARE(captions, (QStringList{"WHAT IT DOES", "WHEN TO USE IT", "EXAMPLE"}));

        click(guide, QStringLiteral("waGuideHi"));
        QVERIFY(f.backend->waitForRequests("POST", explain, 2));
        // Changing the language asks with refresh false, which lets the server reuse a text it
        // has; Rewrite below sends the same key and language with refresh true.
        QCOMPARE(f.backend->requests("POST", explain).last().json().toObject(),
                 jobj("{'key':'lms_inbox','lang':'hi','refresh':false}"));
        // The canned answer is the same for both languages, so the Hindi caption shows that the
        // headings are chosen by the app from the language asked for.
        QVERIFY(waitUntil([guide] {
            auto *l = guide->findChild<QLabel *>(QStringLiteral("waGuideCaption"));
            return l && l->text() == QStringLiteral("YE KYA KARTA HAI");
        }));
        click(guide, QStringLiteral("waGuideRewrite"));
        QVERIFY(f.backend->waitForRequests("POST", explain, 3));
        QCOMPARE(f.backend->requests("POST", explain).last().json().toObject(),
                 jobj("{'key':'lms_inbox','lang':'hi','refresh':true}"));
        QVERIFY(waitUntil([guide] {
            auto *r = guide->findChild<QPushButton *>(QStringLiteral("waGuideRewrite"));
            return r && r->isVisible();
        }));
        // Closing may delete the sheet while the wait is still polling. The QPointer turns null
        // then, where the plain pointer would be left dangling.
        QPointer<SheetHost> open(sheet);
        click(guide, QStringLiteral("waGuideClose"));
        QVERIFY(waitUntil([open] { return !open || !open->isOpen(); }));
    }

    void askAiOpensARelatedSwitch()
    {
        WhatsAppControlScreen *s = f.open();
        QVERIFY(s);
        QCOMPARE(wa_control_widgets::relatedChipText(*s->adminData(), QStringLiteral("lms_inbox")),
                 QStringLiteral("Inbox  \u00B7  ON"));
        // The AI may name a key that the loaded data does not have; the chip then shows the bare
        // key and no ON or OFF.
        QCOMPARE(wa_control_widgets::relatedChipText(*s->adminData(), QStringLiteral("gone")),
                 QStringLiteral("gone"));
        const QString ask = QStringLiteral("/api/whatsapp/features/ask/");
        f.backend->on("POST", ask, FakeBackend::json(200, jobj(
            "{'answer':'Switch on the inbox.','engine':'ai','features':['lms_planned']}")));
        click(s, QStringLiteral("waControlAskAi"));
        QDialog *d = waitForDialog(QStringLiteral("waAskAiDialog"));
        QVERIFY(d);
        child<QLineEdit>(d, QStringLiteral("waAskQuestion"))->setText(QStringLiteral("   "));
        click(d, QStringLiteral("waAskSend"));
        // Nothing can be waited for when no request is expected, so the event loop gets a short
        // time in which a request sent by mistake would show up in the count.
        QTest::qWait(30);
        QCOMPARE(f.backend->requests("POST", ask).size(), 0); // blank asks nothing
        child<QLineEdit>(d, QStringLiteral("waAskQuestion"))->setText(QStringLiteral("  Which?  "));
        click(d, QStringLiteral("waAskSend"));
        QVERIFY(waitUntil([d] { return d->findChild<QPushButton *>(QStringLiteral("waAskRelated_lms_planned")); }));
        QCOMPARE(d->findChild<AiIconBox *>()->boxSize(), 30);
        QCOMPARE(child<QPushButton>(d, QStringLiteral("waAskRelated_lms_planned"))
                     ->property("iconName").toString(),
                 QStringLiteral("schedule")); // not live
        QCOMPARE(f.backend->requests("POST", ask).first().json().toObject(), jobj("{'question':'Which?'}"));
        // lms_planned is neither built nor on, so the starting filter hides it. Opening it from
        // the chip has to switch the filter to all, or the focused card would not be on the
        // screen.
        click(d, QStringLiteral("waAskRelated_lms_planned"));
        QVERIFY(waitUntil([s] { return s->focusedKey() == QStringLiteral("lms_planned"); }));
        QCOMPARE(s->filter(), Show::all);
    }

    // The guide's Try again and the Ask AI suggestions stand on the body their click replaces:
    // each outlives its own click, and the new body is the one found.
    void bodyButtonsOutliveTheirOwnClick()
    {
#ifdef __GLIBC__
        // M_PERTURB makes glibc overwrite memory when it is freed, so code that touches a button
        // after its deletion meets garbage and not old contents that still look right. The setting
        // holds for the whole process, so the guard turns it off again for the tests that follow.
        mallopt(M_PERTURB, 0xbe);
        const auto restore = qScopeGuard([] { mallopt(M_PERTURB, 0); });
#endif
        WhatsAppControlScreen *s = f.open();
        QVERIFY(s);
        const QString explain = QStringLiteral("/api/whatsapp/features/explain/");
        f.backend->on("POST", explain, FakeBackend::json(500, jobj("{'detail':'Server down'}")));
        click(s, QStringLiteral("waControlExplain_lms_inbox"));
        SheetHost *sheet = nullptr;
        QVERIFY(waitUntil([&] {
            sheet = f.window.window->findChild<SheetHost *>();
            return sheet && sheet->isOpen() &&
                   sheet->findChild<ErrorRetryBlock *>(QStringLiteral("waGuideError"));
        }));
        auto *failure = sheet->findChild<ErrorRetryBlock *>(QStringLiteral("waGuideError"));
        QCOMPARE(failure->message(), QStringLiteral("Server down"));
        f.backend->on(
            "POST", explain,
            FakeBackend::json(200, jobj("{'summary':'Talk to leads','what_it_does':'Opens "
                                        "chats','live':true,'engine':'ai'}")));
        // A QPointer turns null when its widget is destroyed, which lets the test see both that
        // the button is alive and, later, that it is gone.
        QPointer<QPushButton> again =
            child<QPushButton>(failure, QStringLiteral("errorRetryButton"));
        QCOMPARE(again->text(), QStringLiteral("Try again"));
        QTest::mouseClick(again, Qt::LeftButton);
        // mouseClick() delivers the press and the release before it returns, so the click handler
        // has run by now. The button must still exist, because its own mouse handling was on the
        // stack while the handler replaced the body.
        QVERIFY2(again, "freed under its own click");
        QVERIFY(waitUntil([sheet] {
            return sheet->findChild<QLabel *>(QStringLiteral("waGuideCaption")) != nullptr;
        }));
        QVERIFY(!sheet->findChild<ErrorRetryBlock *>(QStringLiteral("waGuideError")));
        // The other half of the rule: once the event loop runs, the old button has to be deleted,
        // or each retry would leave another one behind.
        QTRY_VERIFY(!again);
        QPointer<SheetHost> open(sheet);
        click(sheet, QStringLiteral("waGuideClose"));
        QVERIFY(waitUntil([open] { return !open || !open->isOpen(); }));

        const QString ask = QStringLiteral("/api/whatsapp/features/ask/");
        f.backend->on(
            "POST", ask,
            FakeBackend::json(
                200, jobj("{'answer':'Switch on the inbox.','engine':'ai','features':[]}")));
        click(s, QStringLiteral("waControlAskAi"));
        QDialog *d = waitForDialog(QStringLiteral("waAskAiDialog"));
        QVERIFY(d);
        QPointer<QPushButton> suggestion = child<QPushButton>(d, QStringLiteral("waAskSuggestion"));
        // The text is copied before the click, as the button is going to be deleted and the
        // question sent is compared with it afterwards.
        const QString question = suggestion->text();
        QTest::mouseClick(suggestion, Qt::LeftButton);
        QVERIFY2(suggestion, "freed under its own click");
        QVERIFY(f.backend->waitForRequests("POST", ask, 1));
        QCOMPARE(f.backend->requests("POST", ask).first().json().toObject(),
                 (QJsonObject{{"question", question}}));
        QVERIFY(waitUntil([d] { return d->findChild<QLabel *>(QStringLiteral("waAskAnswer")); }));
        QVERIFY(!d->findChild<QPushButton *>(QStringLiteral("waAskSuggestion")));
        QTRY_VERIFY(!suggestion);
        d->reject();
    }

    // A reload that fails keeps the features under the not-current notice, never the error
    // block; Try again brings them back current. A first load that fails shows the failure
    // (ownerOnlyAndOpenFeature).
    void failedReloadKeepsTheFeaturesNotCurrent()
    {
        WhatsAppControlScreen *s = f.open();
        QVERIFY(s);
        LoadedStateView *state = s->loadedState();
        QCOMPARE(state->phase(), LoadedStateView::Phase::Rows);
        // The shared helper runs the reload with the failing and the good answer given here; the
        // last lambda adds what is particular to this screen. The old data is still held, the full
        // error block stays hidden and the server's text appears in the notice. The rows are
        // looked up afresh through a lambda, so no pointer to a rebuilt widget is kept.
        norvane::test::heldReloadKeepsRows(
            *f.backend, "GET", kAdmin, state,
            [s] { return s->findChild<QWidget *>(QStringLiteral("waControlFeatures")); },
            FakeBackend::json(500, jobj("{'detail':'Server down'}")),
            FakeBackend::json(200, jobj(kAdminJson)), [s] { detach(s->load()); },
            [s, state] {
                QVERIFY(s->adminData());
                QVERIFY(!failureOf(state)->isVisible());
                QVERIFY(state->message().contains(QStringLiteral("Server down")));
            });
    }

    void newestLoadWins()
    {
        WhatsAppControlScreen *s = f.open();
        QVERIFY(s);
        // The two answers differ in one name only, which tells which load won: "Inbox" belongs to
        // the newer one, "Old inbox" to the older.
        const QByteArray renamed =
            QByteArray(kAdminJson).replace("'name':'Inbox'", "'name':'Old inbox'");
        const QJsonObject older = jobj(renamed.constData());
        const QString failure = norvane::test::olderAnswerLoses(*f.backend, {
            "GET", kAdmin, FakeBackend::json(200, older), FakeBackend::json(200, jobj(kAdminJson)),
            [s] { detach(s->load()); },
            [s] {
                return s->loadedState()->phase() == LoadedStateView::Phase::Rows &&
                       s->adminData() &&
                       s->adminData()->byKey(QStringLiteral("lms_inbox"))->name ==
                           QStringLiteral("Inbox");
            },
        });
        // The helper returns its finding as text, empty when all is well, so the message can be
        // printed from the line of this test.
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void ownerOnlyAndOpenFeature()
    {
        f.backend->on("GET", kAdmin, FakeBackend::json(403, jobj("{'detail':'Forbidden'}")));
        // Pushed by hand and not through f.open(), which waits for adminData() and would wait in
        // vain here, as a 403 brings none.
        auto *s = f.window.push<WhatsAppControlScreen>(wa_control_routes::control);
        QVERIFY(s);
        LoadedStateView *state = s->loadedState();
        QVERIFY(waitUntil([state] { return state->phase() == LoadedStateView::Phase::Failed; }));
        QCOMPARE(state->failureTitle(), QStringLiteral("Owner-only screen"));
        QVERIFY(state->message().contains(QStringLiteral("owner (root) account")));
        // Retry after the owner signs in loads the data.
        f.backend->on("GET", kAdmin, FakeBackend::json(200, jobj(kAdminJson)));
        // The button is looked for inside the screen's own failure block, because the report tab
        // has a retry button of the same name.
        click(failureOf(state), QStringLiteral("errorRetryButton"));
        QVERIFY(waitUntil([s] { return s->adminData() != nullptr; }));
        QCOMPARE(state->phase(), LoadedStateView::Phase::Rows);
        // A key that the data does not have changes nothing: the filter stays where it was.
        s->openFeature(QStringLiteral("nope"));
        QCOMPARE(s->filter(), Show::useful);
        // With LMS collapsed and the filter hiding lms_planned, openFeature() has two obstacles to
        // clear. The card found at the end shows that it opened the module again as well as
        // widening the filter.
        click(s, QStringLiteral("waControlModule_LMS")); // collapse LMS
        s->openFeature(QStringLiteral("lms_planned"));
        QCOMPARE(s->filter(), Show::all);
        QCOMPARE(s->focusedKey(), QStringLiteral("lms_planned"));
        QVERIFY(s->shownKeys().contains(QStringLiteral("lms_planned")));
        QVERIFY(waitUntil([s] {
            return s->findChild<QWidget *>(QStringLiteral("waControlCard_lms_planned")) != nullptr;
        }));
    }
};

// The class carries Q_OBJECT inside a .cpp file, so the moc output has to be included here, after
// the class is complete; without it the slots have no meta-object and the program does not link.
NORVANE_TEST(TstWaControl)
#include "tst_wa_control.moc"
