#pragma once

// The navigator routes of the bot flows and the automation pages. The WhatsApp inbox opens the
// flow list and the automation screen by their names (whatsapp_routes); the list opens the
// editor and the automation screen the rule editor.

#include "features/whatsapp/whatsapp_routes.h"

#include <QMetaType>
#include <QString>
#include <memory>

class Navigator;
struct BotMeta;
struct AutoReplyRule;
struct WaAutomation;

namespace wa_bots_routes {
inline const QString &flowList = whatsapp_routes::botFlows;
inline const QString &automation = whatsapp_routes::automation;
// BotFlowEditorScreen: argFlowId (absent for a new flow), argMeta, argFromSample,
// argTemplate (a QJsonObject), argAi. Pops with whether a save succeeded.
inline const QString flowEditor = QStringLiteral("/lms/whatsapp-bot-flow-editor");
// WaRuleEditor: argRule and argAutomation. Pops with true after a save.
inline const QString ruleEditor = QStringLiteral("/lms/whatsapp-auto-reply-rule");

inline const QString argFlowId = QStringLiteral("flowId");
inline const QString argMeta = QStringLiteral("meta");
inline const QString argFromSample = QStringLiteral("fromSample");
inline const QString argTemplate = QStringLiteral("template");
inline const QString argAi = QStringLiteral("ai");
inline const QString argRule = QStringLiteral("rule");
inline const QString argAutomation = QStringLiteral("automation");
} // namespace wa_bots_routes

using BotMetaPtr = std::shared_ptr<const BotMeta>;
using AutoReplyRulePtr = std::shared_ptr<const AutoReplyRule>;
using WaAutomationPtr = std::shared_ptr<const WaAutomation>;
Q_DECLARE_METATYPE(BotMetaPtr)
Q_DECLARE_METATYPE(AutoReplyRulePtr)
Q_DECLARE_METATYPE(WaAutomationPtr)

void registerWaBotsRoutes(Navigator &navigator);
