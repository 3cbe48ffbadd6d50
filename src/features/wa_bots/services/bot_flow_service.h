#pragma once

// The bot flows' client of the backend under "/api/whatsapp/bot/": list (with the bot
// builder's facts), read, save, delete, switch live, and the AI draft. Every call carries the
// bearer and JSON headers; any 2xx answer is success. A refused call throws BotFlowError with
// the server's "errors", else its "detail", else "Only admins can manage the bot." on 403, else
// the call's fallback text. Network errors and unreadable answers pass through unchanged.

#include "core/app_error.h"
#include "features/wa_bots/models/bot_flow.h"

#include <QStringList>
#include <qcoro/qcorotask.h>

namespace net {
struct Response;
}

class BotFlowError : public AppError
{
public:
    explicit BotFlowError(QStringList messages, int status = 0);

    const QStringList &messages() const { return m_messages; }
    // The first message, or "Could not save the flow" when there is none.
    QString toString() const;

private:
    QStringList m_messages;
};

// The text of a failure: a BotFlowError's first message, a WaToolError's, an AppError's
// message, else the exception's text.
QString botFailureText(const std::exception &error);
// Every message of a refusal (BotFlowError or WaToolError), else the one text above.
QStringList botFailureMessages(const std::exception &error);

class BotFlowService
{
public:
    static QCoro::Task<BotFlowList> list();
    static QCoro::Task<BotFlow> get(qint64 flowId);
    // Posts a flow without an id, puts its own path otherwise; gives the stored flow.
    static QCoro::Task<BotFlow> save(BotFlow flow);
    static QCoro::Task<> remove(qint64 flowId);
    static QCoro::Task<> setActive(qint64 flowId, bool active);
    static QCoro::Task<BotAiDraft> aiFlow(QString description, bool askLanguage);

    // The BotFlowError of a refused answer (never returns).
    [[noreturn]] static void fail(const net::Response &response, const QString &fallback);
    static QString only403Text() { return QStringLiteral("Only admins can manage the bot."); }
};
