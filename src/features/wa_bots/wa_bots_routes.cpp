/*
 * Binds four page names to functions that build their widgets from a map of arguments. The two
 * list pages ignore the map; the flow editor and the rule editor unpack shared pointers and plain
 * values from it and put a default in place of an absent record, so a route opened by name alone
 * still gets a page.
 */
#include "features/wa_bots/wa_bots_routes.h"

#include "core/navigator.h"
#include "features/wa_bots/automation/wa_automation_screen.h"
#include "features/wa_bots/automation/wa_rule_editor.h"
#include "features/wa_bots/bot/bot_flow_editor_screen.h"
#include "features/wa_bots/bot/bot_flow_list_screen.h"
#include "features/wa_bots/models/bot_flow.h"
#include "features/whatsapp/models/wa_automation.h"

#include <QJsonObject>

void registerWaBotsRoutes(Navigator &navigator)
{
    using namespace wa_bots_routes;
    // The server decides who may manage the bot; the pages show its refusal.
    navigator.registerRoute(flowList,
                            [](const QVariantMap &) -> QWidget * { return new BotFlowListScreen; });
    navigator.registerRoute(flowEditor, [](const QVariantMap &args) -> QWidget * {
        BotFlowEditorScreen::Args a;
        // A missing argument would read as 0 through toLongLong(), so the id is set only when one
        // was passed.
        if (args.contains(argFlowId))
            a.flowId = args.value(argFlowId).toLongLong();
        // value() gives a null pointer when the argument is absent or of another type, hence the
        // test before it is dereferenced.
        const BotMetaPtr meta = args.value(argMeta).value<BotMetaPtr>();
        a.meta = meta ? *meta : BotMeta::defaults();
        a.fromSample = args.value(argFromSample).toBool();
        if (args.contains(argTemplate))
            a.templ = args.value(argTemplate).toJsonObject();
        a.ai = args.value(argAi).toBool();
        return new BotFlowEditorScreen(a);
    });
    navigator.registerRoute(
        automation, [](const QVariantMap &) -> QWidget * { return new WaAutomationScreen; });
    navigator.registerRoute(ruleEditor, [](const QVariantMap &args) -> QWidget * {
        const AutoReplyRulePtr rule = args.value(argRule).value<AutoReplyRulePtr>();
        const WaAutomationPtr record = args.value(argAutomation).value<WaAutomationPtr>();
        return new WaRuleEditor(rule ? *rule : WaAutomationScreen::newRule({}),
                                record ? *record : WaAutomation());
    });
}
