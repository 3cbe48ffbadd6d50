/*
 * Drives the automation screen and the keyword rule editor through their widgets, against a fake
 * backend. A test registers the answers first, opens the page, then clicks or calls one of its
 * coroutines and compares the recorded requests. Successful changes to rules and labels are
 * followed by a second GET, so the number of GETs tells a reload from none. Calls that stop at a
 * dialog or a held request are detached, which lets the test go on and answer them.
 */
#include "bots_fixture.h"
#include "support/await.h"
#include "support/loaded_state_phases.h"
#include "support/norvane_test.h"

#include "core/async.h"
#include "features/wa_bots/automation/wa_automation_screen.h"
#include "features/wa_bots/automation/wa_rule_editor.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using norvane::test::child;
using norvane::test::click;
using norvane::test::waitForDialog;
using norvane::test::waitUntil;

namespace {

// Several tests lean on odd values in this record. The rule has nine keywords, an empty reply and
// a label id that is not in the list of labels. Only Monday has hours, and greeting_after_days and
// the rule's is_active are absent, so their defaults apply.
const char *kRecord = R"({'settings':{'away_text':'Server away','greeting_text':'Server hello',
   'hours':{'mon':['10:00','19:00']},'pause_minutes':1500},
  'switches':{'rules':true},'open_now':false,'next_open':{'en':'tomorrow at 10:00 AM'},
  'rules':[{'id':3,'name':'Timings','keywords':'a,b,c,d,e,f,g,h,i','reply_text':'',
            'add_label':99,'hits':0}],
  'labels':[],'flows':[{'id':1,'name':'Main','is_active':true}],
  'agents':[{'id':8,'name':'Mira'}],
  'match_types':[{'key':'EXACT','label':'Exact'},{'key':'CONTAINS','label':'Contains'}]})";

} // namespace

// The automation screen: cards save alone, hours, rules and labels.
class TstWaAutomation : public QObject
{
    Q_OBJECT
    BotsFixture f;

    // Registers the answer before pushing the route, because the screen asks for its record on
    // opening. Callers check the returned page before they use it.
    WaAutomationScreen *open(const char *record = kRecord)
    {
        f.backend->on("GET", kAuto, FakeBackend::json(200, jobj(record)));
        return f.window.push<WaAutomationScreen>(wa_bots_routes::automation);
    }

private slots:
    void init() { f.start(); }
    void cleanup() { f.stop(); }

    void savingOneCardKeepsTheOthersEdits()
    {
        WaAutomationScreen *s = open();
        QVERIFY(s);
        QCOMPARE(s->settings().awayText, QStringLiteral("Server away"));
        auto *tabs = child<QTabWidget>(s, QStringLiteral("waAutoTabs"));
        // Tab 1 holds the away text and the office hours, tab 2 the greeting.
        tabs->setCurrentIndex(1);
        auto *away = child<QPlainTextEdit>(s, QStringLiteral("waAutoAwayText"));
        away->setPlainText(QStringLiteral("My away"));
        // Typing marks just this card as changed; the name in the set is the one its save button
        // would use.
        QVERIFY(s->dirtyCards().contains(QStringLiteral("away")));
        // The reply still carries the old away text next to the saved greeting. Taking over all of
        // it would wipe out what was typed in the other card.
        f.backend->on("PUT", kAuto,
                      FakeBackend::json(200, jobj("{'settings':{'away_text':'Server away',"
                                                  "'greeting_text':'Saved hello',"
                                                  "'greeting_after_days':20}}")));
        tabs->setCurrentIndex(2);
        click(s, QStringLiteral("waAutoSave_greeting"));
        QVERIFY(f.window.waitForSnack(QStringLiteral("Greeting saved")));
        // Only the greeting's own fields are sent. The 14 days come from the default, as the
        // record names none.
        QCOMPARE(
            f.backend->requests("PUT", kAuto).first().json().toObject(),
            jobj("{'greeting_text':'Server hello','greeting_text_en':'','greeting_after_days':14,"
                 "'greeting_new_numbers':true}"));
        // The saved card does take over the server's values: 14 was sent, 20 came back and 20 now
        // holds.
        QCOMPARE(s->settings().greetingAfterDays, 20);
        QCOMPARE(s->settings().awayText, QStringLiteral("My away"));
        QCOMPARE(tabs->currentIndex(), 2);
        tabs->setCurrentIndex(1);
        // The field is looked up again instead of using the earlier pointer, so the check holds
        // even if saving rebuilt the card.
        QCOMPARE(child<QPlainTextEdit>(s, QStringLiteral("waAutoAwayText"))->toPlainText(),
                 QStringLiteral("My away"));

        // A refresh over the unsaved away text asks first.
        click(s, QStringLiteral("waAutoRefresh"));
        QDialog *ask = waitForDialog(QStringLiteral("leaveGuardDialog"));
        QVERIFY(ask);
        click(ask, QStringLiteral("leaveGuardKeep"));
        QVERIFY(waitUntil(
            [] { return !norvane::test::openDialog(QStringLiteral("leaveGuardDialog")); }));
        // Still the one GET from opening the screen: choosing to keep the edits cancels the
        // refresh.
        QCOMPARE(f.backend->requests("GET", kAuto).size(), 1);
    }

    // A refresh keeps the cards on show while it runs and, failed, under the not-current
    // notice; Try again brings the record read again.
    void failedRefreshKeepsTheCards()
    {
        WaAutomationScreen *s = open();
        QVERIFY(s);
        // The tabs are passed as a lookup, not a pointer, so they are found afresh at each check.
        // The 503 serves the failed refresh and the full record the retry, after which the away
        // text must read as before.
        norvane::test::heldReloadKeepsRows(
            *f.backend, "GET", kAuto, child<LoadedStateView>(s, QStringLiteral("waAutoState")),
            [&] { return s->findChild<QWidget *>(QStringLiteral("waAutoTabs")); },
            FakeBackend::json(503, QJsonObject{}), FakeBackend::json(200, jobj(kRecord)),
            [&] { click(s, QStringLiteral("waAutoRefresh")); },
            [&] { QCOMPARE(s->settings().awayText, QStringLiteral("Server away")); });
    }

    void hoursSendSevenDays()
    {
        WaAutomationScreen *s = open();
        QVERIFY(s);
        // Tuesday is closed in the record. Opening it fills in hours, and index 0 then changes
        // only the opening time, so the 19:00 sent below was not set by this test.
        s->setDayOpen(QStringLiteral("tue"), true);
        s->setTime(QStringLiteral("tue"), 0, QTime(9, 5));
        s->addHolidayDate(QDate(2026, 1, 26));
        // The same holiday a second time, then an earlier one: the list must drop the duplicate
        // and sort itself.
        s->addHolidayDate(QDate(2026, 1, 26));
        s->addHolidayDate(QDate(2025, 12, 25));
        QCOMPARE(WaAutomationScreen::clock(QStringLiteral("19:00")), QStringLiteral("7:00 PM"));
        // The first hour of the day is written as 12 AM: 00:30 becomes 12:30 AM, not 0:30 AM.
        QCOMPARE(WaAutomationScreen::clock(QStringLiteral("00:30")), QStringLiteral("12:30 AM"));
        f.backend->on("PUT", kAuto, FakeBackend::json(200, jobj(kRecord)));
        child<QTabWidget>(s, QStringLiteral("waAutoTabs"))->setCurrentIndex(1);
        click(s, QStringLiteral("waAutoSave_hours"));
        QVERIFY(f.window.waitForSnack(QStringLiteral("Office hours saved")));
        const QJsonObject sent = f.backend->requests("PUT", kAuto).first().json().toObject();
        // All seven days are sent, closed ones as null even if the record did not mention them.
        // Times keep two digits, so 9:05 goes out as '09:05'.
        QCOMPARE(sent.value("hours").toObject(),
                 jobj("{'mon':['10:00','19:00'],'tue':['09:05','19:00'],'wed':null,'thu':null,"
                      "'fri':null,'sat':null,'sun':null}"));
        // Three additions leave two dates, in calendar order.
        QCOMPARE(sent.value("holidays").toArray(), (QJsonArray{"2025-12-25", "2026-01-26"}));
    }

    void rulesTabShowsIdeasAndBadges()
    {
        WaAutomationScreen *s = open();
        QVERIFY(s);
        // The search is limited to the rules tab, so widgets of other tabs do not enter the
        // counts.
        QWidget *page = child<QWidget>(s, QStringLiteral("waAutoPage_0"));
        QVERIFY(norvane::test::showsText(page, QStringLiteral("Live -- \"Keyword auto-reply\"")));
        int ideaChips = 0;
        // Each idea chip has its own name behind a common prefix, hence the loop instead of a
        // search for one name.
        for (QPushButton *b : page->findChildren<QPushButton *>())
            if (b->objectName().startsWith(QStringLiteral("waAutoIdea_")))
                ++ideaChips;
        QCOMPARE(ideaChips, 4); // "Timings" is taken
        // Six of the nine keywords are shown, and the "more" widget stands for the remaining
        // three.
        QCOMPARE(page->findChildren<QWidget *>(QStringLiteral("waAutoRuleKeyword")).size(), 6);
        QVERIFY(page->findChild<QWidget *>(QStringLiteral("waAutoRuleMore")));
        // An empty reply text earns no reply badge.
        QVERIFY(!page->findChild<QWidget *>(QStringLiteral("waAutoBadgeReply")));
        // The rule points at label 99, which the record does not list, so there is nothing to name
        // in a badge.
        QVERIFY(!page->findChild<QWidget *>(QStringLiteral("waAutoBadgeLabel")));
        QCOMPARE(child<QLabel>(page, QStringLiteral("waAutoRuleHits"))->text(),
                 QStringLiteral("  0 times"));
        // A pause of 1500 minutes leaves no room to go up, but can still be brought down.
        QVERIFY(!child<QWidget>(page, QStringLiteral("waAutoPausePlus"))->isEnabled());
        QVERIFY(child<QWidget>(page, QStringLiteral("waAutoPauseMinus"))->isEnabled());
    }

    void deletingARuleAsksNamingIt()
    {
        WaAutomationScreen *s = open();
        QVERIFY(s);
        f.backend->on("DELETE", "/api/whatsapp/auto-replies/rules/3/", FakeBackend::empty(204));
        // deleteRule() waits for the answer to its dialog. Awaiting it here would block the test
        // before it could click Yes.
        detach(s->deleteRule(s->record()->rules.first()));
        QDialog *ask = waitForDialog(QStringLiteral("waAutoDeleteRule"));
        QVERIFY(ask);
        QVERIFY(norvane::test::showsText(ask, QStringLiteral("\"Timings\" will be removed.")));
        click(ask, QStringLiteral("waAutoDeleteRuleYes"));
        // The DELETE is sent only after the click; the second GET then shows that the screen read
        // its record again.
        QVERIFY(f.backend->waitForRequests("DELETE", "/api/whatsapp/auto-replies/rules/3/", 1));
        QVERIFY(f.backend->waitForRequests("GET", kAuto, 2));
    }

    void quickLabelTappedTwiceMakesOne()
    {
        WaAutomationScreen *s = open();
        QVERIFY(s);
        child<QTabWidget>(s, QStringLiteral("waAutoTabs"))->setCurrentIndex(4);
        const QString labels = QStringLiteral("/api/whatsapp/labels/");
        // Holding the POST keeps the first tap in flight, so the second one arrives while it is
        // still running.
        f.backend->hold("POST", labels);
        f.backend->on("POST", labels,
                      FakeBackend::json(201, jobj("{'id':1,'name':'Paid','color':'#00A884'}")));
        auto *paid = child<QPushButton>(s, QStringLiteral("waAutoQuickLabel_3"));
        QCOMPARE(paid->text(), QStringLiteral("Paid"));
        click(paid);
        QVERIFY(f.backend->waitForHeld("POST", labels, 1));
        // The button is found by name on each try, since the screen may have put a new one in
        // place of the old. It must stay visible but disabled.
        QVERIFY(waitUntil([&] {
            auto *again = s->findChild<QPushButton *>(QStringLiteral("waAutoQuickLabel_3"));
            return again && again->isVisibleTo(s) && !again->isEnabled();
        }));
        // Calls the method directly, past the disabled button, so the method itself has to turn
        // the second request away.
        detach(s->createLabel(QStringLiteral("Paid"), QStringLiteral("#00A884")));
        f.backend->release("POST", labels);
        QVERIFY(f.backend->waitForRequests("GET", kAuto, 2));
        // Counted after the reload, when a second POST would have had its chance to be sent.
        QCOMPARE(f.backend->requests("POST", labels).size(), 1);
        QCOMPARE(f.backend->requests("POST", labels).first().json().toObject(),
                 jobj("{'name':'Paid','color':'#00A884'}"));
    }

    void ruleSwitchIsLockedWhileItRuns()
    {
        WaAutomationScreen *s = open();
        QVERIFY(s);
        const QString path = QStringLiteral("/api/whatsapp/auto-replies/rules/3/");
        // The request is held so that the switch can be examined between the tap and the answer.
        f.backend->hold("PATCH", path);
        f.backend->on("PATCH", path, FakeBackend::json(200, QJsonObject{}));
        // The rule has no is_active in the record and shows as on, so this click asks for off.
        click(child<QAbstractButton>(child<QWidget>(s, QStringLiteral("waAutoPage_0")),
                                     QStringLiteral("waAutoRuleSwitch")));
        QVERIFY(f.backend->waitForHeld("PATCH", path, 1));
        QVERIFY(waitUntil([&] {
            auto *sw = child<QWidget>(s, QStringLiteral("waAutoPage_0"))
                           ->findChild<QAbstractButton *>(QStringLiteral("waAutoRuleSwitch"));
            return sw && !sw->isEnabled() && sw->isChecked(); // the stored state until the reload
        }));
        detach(s->setRuleActive(3, false)); // a second tap sends nothing
        f.backend->release("PATCH", path);
        QVERIFY(f.backend->waitForRequests("GET", kAuto, 2));
        QCOMPARE(f.backend->requests("PATCH", path).size(), 1);
        // Only the switch is sent, not the whole rule.
        QCOMPARE(f.backend->requests("PATCH", path).first().json().toObject(),
                 jobj("{'is_active':false}"));
    }

    // A refused rule switch is told, frees the rule for another try and reads nothing again.
    void refusedRuleSwitchIsToldAndFreesTheRule()
    {
        WaAutomationScreen *s = open();
        QVERIFY(s);
        const QString path = QStringLiteral("/api/whatsapp/auto-replies/rules/3/");
        f.backend->on("PATCH", path, FakeBackend::json(400, jobj("{'detail':'Rule is locked'}")));
        // Looks the switch up on each call, so no pointer is kept across an update of the list.
        const auto ruleSwitch = [s] {
            return child<QWidget>(s, QStringLiteral("waAutoPage_0"))
                ->findChild<QAbstractButton *>(QStringLiteral("waAutoRuleSwitch"));
        };
        // No dialog is involved, so this call can be awaited to its end. The refusal is told in a
        // snack and does not come out as an exception.
        norvane::test::await(s->setRuleActive(3, false));
        QVERIFY(f.window.waitForSnack(QStringLiteral("Rule is locked")));
        QVERIFY(ruleSwitch() && ruleSwitch()->isEnabled());
        // A refusal changed nothing on the server, so the single GET is the one from opening the
        // screen.
        QCOMPARE(f.backend->requests("GET", kAuto).size(), 1);
        f.backend->on("PATCH", path, FakeBackend::json(200, QJsonObject{}));
        detach(s->setRuleActive(3, false));
        QVERIFY(f.backend->waitForRequests("GET", kAuto, 2));
        // Two requests in all show that the refused try did not leave the rule locked.
        QCOMPARE(f.backend->requests("PATCH", path).size(), 2);
    }

    // The label dialog's Cancel sends nothing; Save sends the trimmed name and the colour.
    void labelDialogCancelsOrSaves()
    {
        WaAutomationScreen *s = open();
        QVERIFY(s);
        const QString labels = QStringLiteral("/api/whatsapp/labels/");
        f.backend->on("POST", labels,
                      FakeBackend::json(201, jobj("{'id':1,'name':'VIP','color':'#25D366'}")));
        // Without a label to edit, the dialog makes a new one, which is why a save sends a POST.
        detach(s->editLabel(std::nullopt));
        QDialog *dialog = waitForDialog(QStringLiteral("waLabelDialog"));
        QVERIFY(dialog);
        child<QLineEdit>(dialog, QStringLiteral("waLabelName"))->setText(QStringLiteral("Nope"));
        click(dialog, QStringLiteral("waLabelCancel"));
        // The first dialog must be gone before the next is opened; otherwise the wait below could
        // find the old one under the same name.
        QVERIFY(
            waitUntil([] { return !norvane::test::openDialog(QStringLiteral("waLabelDialog")); }));
        detach(s->editLabel(std::nullopt));
        dialog = waitForDialog(QStringLiteral("waLabelDialog"));
        QVERIFY(dialog);
        child<QLineEdit>(dialog, QStringLiteral("waLabelName"))->setText(QStringLiteral("  VIP "));
        click(dialog, QStringLiteral("waLabelSave"));
        QVERIFY(f.backend->waitForRequests("POST", labels, 1));
        QVERIFY(f.backend->waitForRequests("GET", kAuto, 2));
        // One POST for two dialogs: the cancelled one sent nothing, or "Nope" would be counted
        // here too.
        QCOMPARE(f.backend->requests("POST", labels).size(), 1);
        // The test picks no colour, so this is the one the dialog starts with.
        QCOMPARE(f.backend->requests("POST", labels).first().json().toObject(),
                 jobj("{'name':'VIP','color':'#25D366'}"));
    }

    void deletingALabelAsksNamingIt()
    {
        // A record with nothing but labels is enough to open the screen; the parts left out fall
        // back to defaults.
        WaAutomationScreen *s = open(R"({'labels':[{'id':4,'name':'Hot','color':'#e74c3c'}]})");
        QVERIFY(s);
        f.backend->on("DELETE", "/api/whatsapp/labels/4/", FakeBackend::empty(204));
        detach(s->deleteLabel(s->record()->labels.first()));
        QDialog *ask = waitForDialog(QStringLiteral("waAutoDeleteLabel"));
        QVERIFY(ask);
        QVERIFY(norvane::test::showsText(ask, QStringLiteral("\"Hot\" will be removed")));
        click(ask, QStringLiteral("waAutoDeleteLabelNo"));
        QVERIFY(waitUntil(
            [] { return !norvane::test::openDialog(QStringLiteral("waAutoDeleteLabel")); }));
        // The route would have answered a DELETE, so the zero comes from the No button alone.
        QCOMPARE(f.backend->requests("DELETE", "/api/whatsapp/labels/4/").size(), 0);
    }

    void refusedForNonAdmins()
    {
        f.backend->on("GET", kAuto,
                      FakeBackend::json(403, jobj("{'detail':'Only admins can manage the bot.'}")));
        // The route is pushed directly, because open() would register a 200 in place of this 403.
        f.window.pushRoute(wa_bots_routes::automation);
        QVERIFY(norvane::test::waitForText(f.window.window.get(),
                                           QStringLiteral("Only admins can manage the bot.")));
    }
};
NORVANE_TEST(TstWaAutomation)

// The rule editor: order, cooldown, choices and leaving.
class TstWaRuleEditor : public QObject
{
    Q_OBJECT
    BotsFixture f;

private slots:
    void init() { f.start(); }
    void cleanup() { f.stop(); }

    // A smaller number stands higher. Down adds 10, as in 9995 to 10005. Up does not go below 1,
    // so 5 gives 1, and it brings a value far outside the range back to 9999; down may pass that
    // limit.
    void orderArrows()
    {
        QCOMPARE(WaRuleEditor::priorityUp(5), 1);
        QCOMPARE(WaRuleEditor::priorityUp(20000), 9999);
        QCOMPARE(WaRuleEditor::priorityDown(9995), 10005);
    }

    void storedCooldownAndOrderAreSent()
    {
        // Commas, semicolons and line breaks all separate keywords, and empty parts are dropped:
        // "price", "rate" and "kitne ka" remain, three chips in all. The doubled backslash lets
        // the line break reach the JSON parser as an escape.
        AutoReplyRule rule = AutoReplyRule::fromJson(jobj(
            "{'id':3,'name':' Rates ','keywords':'price,, rate;\\nkitne ka ','cooldown_minutes':30,"
            "'priority':5,'start_flow':77,'match_type':'CONTAINS'}"));
        const WaAutomation record = WaAutomation::fromJson(jobj(kRecord));
        // The editor gets the rule and the record as shared pointers inside variants. Both point
        // to copies, so editing does not touch the local rule.
        f.window.pushRoute(
            wa_bots_routes::ruleEditor,
            {{wa_bots_routes::argRule,
              QVariant::fromValue(AutoReplyRulePtr(std::make_shared<AutoReplyRule>(rule)))},
             {wa_bots_routes::argAutomation,
              QVariant::fromValue(WaAutomationPtr(std::make_shared<WaAutomation>(record)))}});
        auto *e = f.window.waitForPage<WaRuleEditor>();
        QVERIFY(e);
        // The stored 30 minutes are not among the choices, so the box shows 1 hour instead. What
        // is shown must not replace what is stored.
        QCOMPARE(child<QComboBox>(e, QStringLiteral("waRuleCooldown"))->currentText(),
                 QStringLiteral("1 hour"));
        // Flow 77 is not in the record, which knows only flow 1, so the box can offer no name for
        // it.
        QCOMPARE(child<QComboBox>(e, QStringLiteral("waRuleFlow"))->currentText(),
                 QStringLiteral("No flow"));
        QCOMPARE(child<QComboBox>(e, QStringLiteral("waRuleMatch"))->currentText(),
                 QStringLiteral("Contains"));
        QCOMPARE(e->findChildren<QWidget *>(QStringLiteral("waRuleChip")).size(), 3);
        click(e, QStringLiteral("waRuleUp"));
        QCOMPARE(child<QLabel>(e, QStringLiteral("waRulePriority"))->text(), QStringLiteral("1"));
        // From 5 the arrow goes straight to 1, the top place, and then has nowhere left to go.
        QVERIFY(!child<QWidget>(e, QStringLiteral("waRuleUp"))->isEnabled());
        f.backend->on("PATCH", "/api/whatsapp/auto-replies/rules/3/",
                      FakeBackend::json(200, jobj("{'id':3}")));
        click(e, QStringLiteral("waRuleSave"));
        QVERIFY(f.backend->waitForRequests("PATCH", "/api/whatsapp/auto-replies/rules/3/", 1));
        const QJsonObject sent = f.backend->requests("PATCH", "/api/whatsapp/auto-replies/rules/3/")
                                     .first()
                                     .json()
                                     .toObject();
        // The box was not touched, so the stored 30 is sent and not the 60 minutes it shows. The
        // same goes for flow 77 below: saving an unrelated change keeps values the editor cannot
        // display.
        QCOMPARE(sent.value("cooldown_minutes").toInt(), 30);
        QCOMPARE(sent.value("priority").toInt(), 1);
        QCOMPARE(sent.value("start_flow").toInt(), 77);
        QCOMPARE(sent.value("name").toString(), QStringLiteral("Rates"));
    }

    void refusalListsEveryMessageAndLeavingAsks()
    {
        // A blank page is put beneath the editor, so that leaving it has somewhere to go. The
        // route must be showing before the editor is pushed on top.
        f.window.addBlankRoute(QStringLiteral("/blank"));
        f.window.pushRoute(QStringLiteral("/blank"));
        QVERIFY(f.window.waitForRoute(QStringLiteral("/blank")));
        // Opened without arguments, the editor starts a new rule, so its save is a POST.
        f.window.pushRoute(wa_bots_routes::ruleEditor);
        auto *e = f.window.waitForPage<WaRuleEditor>();
        QVERIFY(e);
        QVERIFY(norvane::test::showsText(e, QStringLiteral("New keyword reply")));
        f.backend->on("POST", "/api/whatsapp/auto-replies/rules/",
                      FakeBackend::json(400, jobj("{'errors':['Name needed','Keywords needed']}")));
        click(e, QStringLiteral("waRuleSave"));
        // Both messages of the refusal are kept, and each is shown as its own bullet.
        QVERIFY(waitUntil([&] { return e->errors().size() == 2; }));
        QVERIFY(norvane::test::waitForText(e, QStringLiteral("\u2022 Keywords needed")));
        // The typed name is an unsaved change; it is what makes the back button ask.
        norvane::test::typeText(e, QStringLiteral("waRuleName"), QStringLiteral("x"));
        click(e, QStringLiteral("botBack"));
        QDialog *ask = waitForDialog(QStringLiteral("leaveGuardDialog"));
        QVERIFY(ask);
        QVERIFY(norvane::test::showsText(ask, QStringLiteral("Discard changes?")));
        click(ask, QStringLiteral("leaveGuardDiscard"));
        // The pointer is only compared, not followed, because the editor may already be destroyed
        // once it is left.
        QVERIFY(waitUntil([&] { return f.window.nav->currentPage() != e; }));
    }
};
NORVANE_TEST(TstWaRuleEditor)

#include "tst_wa_automation.moc"
