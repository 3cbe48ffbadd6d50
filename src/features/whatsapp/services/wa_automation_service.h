#pragma once

// The WhatsApp automation tools' client of the backend under "/api/whatsapp/": notes, a chat's
// labels, agent and status, chat links, auto-replies, labels, the bot test chat, ad sources
// and insights. Every call carries the bearer and JSON headers, built afresh; any 2xx answer
// is success. A refused call throws WaToolError with the server's "errors", else its
// "detail", else the operation's fallback text and the status in brackets. A success answer
// that is no JSON object, or a record that cannot be read, throws AppError; network errors
// pass through unchanged. No state is kept.

#include "features/whatsapp/models/wa_automation.h"
#include "features/whatsapp/models/wa_conversation.h"
#include "features/whatsapp/models/wa_thread.h"
#include "features/whatsapp/services/wa_tool_error.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace net {
struct Response;
}

// What setChat changes; a member left unset is not sent.
struct WaChatChange
{
    std::optional<QList<qint64>> labels;
    std::optional<qint64> assignTo;
    bool clearAgent = false; // sends "assigned_to": null, whatever assignTo holds
    std::optional<QString> status;
};

class WaAutomationService
{
public:
    static QCoro::Task<WaNote> addNote(QString phone, QString text);
    static QCoro::Task<> deleteNote(qint64 noteId);
    static QCoro::Task<WaTeamMeta> setChat(QString phone, WaChatChange change);
    static QCoro::Task<QJsonObject> chatLink(QString text);
    static QCoro::Task<WaAutomation> automation();
    static QCoro::Task<WaAutomation> saveSettings(QJsonObject settings);
    // Posts a rule without an id, patches its own path otherwise.
    static QCoro::Task<AutoReplyRule> saveRule(AutoReplyRule rule);
    static QCoro::Task<> deleteRule(qint64 ruleId);
    static QCoro::Task<> setRuleActive(qint64 ruleId, bool active);
    static QCoro::Task<QJsonObject> testReply(QString text, bool ai = false);
    // Posts a label without an id, patches its own path otherwise.
    static QCoro::Task<WaLabel> saveLabel(QString color, QString name,
                                          std::optional<qint64> id = std::nullopt);
    static QCoro::Task<> deleteLabel(qint64 labelId);
    // state: what the previous turn returned, null at the start.
    static QCoro::Task<QJsonObject> botTestChat(QJsonObject flow, QJsonValue state, QString text);
    static QCoro::Task<QJsonObject> adSources(int days);
    static QCoro::Task<QJsonObject> nameMetaAd(QString metaAdId, QString adName, QString adsetName,
                                               QString campaignName);
    static QCoro::Task<QJsonObject> refreshMetaAds();
    static QCoro::Task<QJsonObject> createAdCode(QString channel, QString campaign, QString message,
                                                 QString code);
    static QCoro::Task<QJsonObject> updateAdCode(qint64 codeId, QJsonObject changes);
    static QCoro::Task<> deleteAdCode(qint64 codeId);
    static QCoro::Task<QJsonObject> insights(int days);

    // The WaToolError of a refused answer (never returns).
    [[noreturn]] static void fail(const net::Response &response, const QString &fallback);
};
