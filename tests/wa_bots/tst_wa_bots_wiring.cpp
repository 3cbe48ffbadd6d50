/*
 * Drives the WhatsApp inbox in a real window against a fake backend to check its links to two
 * other pages. Setup signs in, registers canned answers and opens a window that knows both route
 * sets. The single test then goes inbox, bot flow list, back, automation screen, back. The answers
 * must be in place before a page is pushed, since pages ask for their data as they open.
 */
#include "bots_fixture.h"
#include "support/norvane_test.h"

#include "features/shell/models/notification_routes.h"
#include "features/wa_bots/automation/wa_automation_screen.h"
#include "features/wa_bots/bot/bot_flow_list_screen.h"
#include "features/whatsapp/whatsapp_routes.h"
#include "features/whatsapp/widgets/whatsapp_chat_pane.h"
#include "features/whatsapp/widgets/whatsapp_inbox_screen.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QTest>
#include <QToolButton>

using norvane::test::child;
using norvane::test::click;
using norvane::test::waitUntil;

// The inbox opens the bot flow list and the automation screen as pages, and reloads quietly
// when the automation screen closes.
class TstWaBotsWiring : public QObject
{
    Q_OBJECT
    BotsFixture f;

private slots:
    void init()
    {
        f.backend = norvane::test::signedInBackend();
        f.backend->on(
            "GET", "/api/whatsapp/features/mine/",
            FakeBackend::json(200, jobj("{'features':[{'key':'lms_two_way_timeline'}]}")));
        f.backend->on(
            "GET", "/api/whatsapp/inbox/",
            FakeBackend::json(200, jobj("{'me':1,'can_manage_bot':true,'can_automate':true,"
                                        "'conversations':[]}")));
        // Both target pages get an empty but successful answer, so a failed load on either can't
        // disturb the navigation under test.
        f.backend->on("GET", kFlows, FakeBackend::json(200, jobj("{'flows':[]}")));
        f.backend->on("GET", kAuto, FakeBackend::json(200, jobj("{'settings':{}}")));
        f.window.open(QSize(1280, 800), [](Navigator &n) {
            registerWhatsAppRoutes(n);
            registerWaBotsRoutes(n);
        });
    }
    void cleanup() { f.stop(); }

    void inboxOpensTheTools()
    {
        auto *inbox = f.window.push<WhatsAppInboxScreen>(notification_routes::whatsAppInbox);
        QVERIFY(inbox);
        auto *bot = child<QToolButton>(inbox, QStringLiteral("waInboxBot"));
        // The inbox reply carries the bot and automation flags and arrives later, so the button is
        // waited for instead of checked at once.
        QVERIFY(waitUntil([&] { return bot->isVisibleTo(inbox) && bot->isEnabled(); }));
        click(bot);
        QVERIFY(f.window.waitForPage<BotFlowListScreen>());
        QVERIFY(f.window.nav->pop());
        QVERIFY(f.window.waitForPage<WhatsAppInboxScreen>());

        auto *tools = child<QToolButton>(inbox, QStringLiteral("waInboxTools"));
        QAction *automation = tools->menu()->findChild<QAction *>(QStringLiteral("auto"));
        QVERIFY(automation && automation->isEnabled());
        // The menu shows its "&" as written, not as a shortcut mark ("hours _AI").
        QVERIFY2(QKeySequence::mnemonic(automation->text()).isEmpty(),
                 qPrintable(automation->text()));
        // Taken before the automation screen opens. The inbox has already loaded by now, so only a
        // count above this one shows a reload after the return.
        const auto inboxLoads = f.backend->requests("GET", "/api/whatsapp/inbox/").size();
        automation->trigger();
        QVERIFY(f.window.waitForPage<WaAutomationScreen>());
        QVERIFY(f.window.nav->pop());
        QVERIFY(waitUntil([&] {
            return f.backend->requests("GET", "/api/whatsapp/inbox/").size() > inboxLoads;
        }));
    }
};
NORVANE_TEST(TstWaBotsWiring)

#include "tst_wa_bots_wiring.moc"
