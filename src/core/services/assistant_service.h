#pragma once

// The AI assistant's one question: POST "/api/ai/assistant/" with the message, the portal,
// the language and the history, waiting at most 180 s. Every failure is an AssistantError
// whose text is meant for the user.

#include "core/app_error.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

struct AssistantMessage
{
    QString role; // "user" or "assistant"
    QString content;
};

struct AssistantReply
{
    QString text; // "reply", trimmed
    QJsonArray attachments;
    QJsonArray actions;
    QJsonArray drafts;
    QJsonArray charts;
    QJsonObject raw;

    static AssistantReply fromJson(const QJsonObject &o);
    bool isEmpty() const;
};

class AssistantError : public AppError
{
public:
    using AppError::AppError;
};

struct AssistantOptions
{
    QJsonArray attachments;
    std::optional<QString> conversationId;
    std::optional<QString> language;
    bool regenerate = false;
};

class AssistantService
{
public:
    AssistantService() = delete;

    static QCoro::Task<AssistantReply> ask(QString message, QList<AssistantMessage> history,
                                           bool standalone, AssistantOptions options = {});
    // The body ask sends, for the portal.
    static QJsonObject requestBody(const QString &message, const QList<AssistantMessage> &history,
                                   bool standalone, const AssistantOptions &options,
                                   const QString &portal);
    // The text of a refused answer: its "detail", else a sentence for the status.
    static QString refusalText(int status, const QByteArray &body);

    static constexpr int kTimeLimitSeconds = 180;
};
