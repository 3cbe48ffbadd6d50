#pragma once

// The AI assistant's client: one plain question (POST "/api/ai/assistant/", at most 180 s), a
// streamed question read line by line, and the assistant's profile, saved conversations,
// feedback and prepared actions. Every failure is an AssistantError whose text is meant for
// the user; a streamed question the user stopped ends in AssistantStopped.

#include "core/app_error.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QDateTime>
#include <QPair>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

// The assistant's text of a string, number (a whole one without ".0", others to six
// significant digits) or bool; nothing for null, arrays and objects.
std::optional<QString> aiScalarText(const QJsonValue &v);

// A file of the assistant: one uploaded for a question, or one the assistant made.
struct AiAttachment
{
    QString fileId;
    QString name;
    qint64 size = 0;
    QString ext;
    QString url;

    static AiAttachment fromJson(const QJsonObject &o);
    // Empty without an address; http(s) as it is; otherwise under the backend's "/api".
    QString downloadUrl() const;
    QString sizeLabel() const;
};

// A change the assistant prepared; it runs only when the user confirms it.
struct AiAction
{
    qint64 id = 0;
    QString title;
    QString summary;
    QString risk = QStringLiteral("write");
    QString method = QStringLiteral("POST");
    QString path;
    QJsonObject body;
    // The body's keys in the order of the server's answer.
    QStringList bodyKeys;
    QString status = QStringLiteral("PENDING");
    QString resultMessage;

    static AiAction fromJson(const QJsonObject &o);
    bool isPending() const { return status == QLatin1String("PENDING"); }
    bool isDone() const { return status == QLatin1String("DONE"); }
    bool isFailed() const { return status == QLatin1String("FAILED"); }
    bool isHighRisk() const
    {
        return risk == QLatin1String("high") || method == QLatin1String("DELETE");
    }
};

struct AiStep
{
    QString kind;
    QString label;
    bool ok = true;

    static AiStep fromJson(const QJsonObject &o);
};

struct AiDraft
{
    QString channel = QStringLiteral("whatsapp");
    QString toName;
    QString text;
    QString phone;
    QString email;
    QString subject;
    QString openUrl;

    static AiDraft fromJson(const QJsonObject &o);
};

struct AiChartSeries
{
    QString name;
    QList<double> values;
};

struct AiChart
{
    QString type = QStringLiteral("bar");
    QString title;
    QStringList labels;
    QList<AiChartSeries> series;

    static AiChart fromJson(const QJsonObject &o);
};

struct AiSuggestion
{
    QString text;
    QString icon;
    QString group;
};

struct AiProfile
{
    QString name;
    bool isRoot = false;
    bool isAdmin = false;
    QString accessLabel;
    int permissionCount = 0;
    int pendingActions = 0;
    QList<AiSuggestion> suggestions;

    static AiProfile fromJson(const QJsonObject &o);
};

struct AiConversationSummary
{
    qint64 id = 0;
    QString title = QStringLiteral("Chat");
    QString portal;
    bool pinned = false;
    std::optional<QDateTime> updatedAt;
    QString preview;

    static AiConversationSummary fromJson(const QJsonObject &o);
};

// One message of an assistant chat as the screen keeps it.
struct ChatMessage
{
    QString role = QStringLiteral("assistant");
    QString content;
    bool error = false;
    bool localOnly = false; // never stored by the server (a stopped answer and its question)
    QList<AiAttachment> attachments;
    QList<AiAction> actions;
    QList<AiStep> steps;
    QList<AiDraft> drafts;
    QList<AiChart> charts;
    QString feedback; // "up", "down" or empty

    static ChatMessage fromJson(const QJsonObject &o);
    bool isUser() const { return role == QLatin1String("user"); }
    QJsonObject toApi() const;
};

// The outcome of a streamed question the user stopped: the text received before the stop.
class AssistantStopped
{
public:
    explicit AssistantStopped(QString text) : m_text(std::move(text)) {}
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

// The stop handle of one question; copies share it. cancel() acts once: it sets the stopped
// mark and runs the hook the stream has installed for its phase.
class AssistantCancel
{
public:
    AssistantCancel();
    void cancel() const;
    bool isStopped() const;
    void setHook(std::function<void()> hook) const;
    void clearHook() const;

private:
    struct State;
    std::shared_ptr<State> d;
};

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
    // Read records of the same answer.
    QList<AiAttachment> files;
    QList<AiAction> pendingActions; // "pending_actions"
    QList<AiStep> steps;
    QList<AiDraft> draftList;
    QList<AiChart> chartList;
    std::optional<qint64> conversationId;
    QString title;

    static AssistantReply fromJson(const QJsonObject &o);
    bool isEmpty() const;
};

class AssistantError : public AppError
{
public:
    using AppError::AppError;
};
using AssistantException = AssistantError;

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

    // Client time limits; tests shorten them.
    struct Limits
    {
        int headMs = 60000;   // a streamed answer's response head
        int lineMs = 150000;  // between the lines of a streamed answer
        int askMs = 180000;   // a plain question
        int writeMs = 120000; // uploads, feedback, confirmations, downloads
        int readMs = 30000;   // reads and conversation changes
    };
    static Limits limits();
    static void setLimits(const Limits &limits);

    using StatusFn = std::function<void(const QString &)>;
    using TextFn = std::function<void(const QString &)>;
    // Streams the answer of one question; the history is sent without failures. Throws
    // AssistantStopped when cancel stopped it before the final answer came.
    static QCoro::Task<AssistantReply> askStream(QString message, QList<ChatMessage> history,
                                                 QList<AiAttachment> attachments,
                                                 std::optional<qint64> conversationId,
                                                 std::optional<QString> language, bool regenerate,
                                                 AssistantCancel cancel, StatusFn onStatus,
                                                 TextFn onText);
    // The history of a question: role and content, without failure messages.
    static QList<AssistantMessage> historyOf(const QList<ChatMessage> &messages);
    static QString toolStatus(const QString &tool);
    // Reads an answer object; an answer with nothing to show fails.
    static AssistantReply replyFrom(const QJsonObject &o);

    // The reply language ("auto", "hinglish", "hi", "en"), kept in the preferences.
    static QString language();
    static void setLanguage(const QString &key);
    static QList<QPair<QString, QString>> languages(); // key, label

    static QCoro::Task<AiProfile> profile();
    // Uploads files for the next question, all in one request.
    static QCoro::Task<QList<AiAttachment>> upload(QStringList paths);
    // The saved chats; an item without a readable id is left out and counted in *skipped.
    static QCoro::Task<QList<AiConversationSummary>> conversations(QString search,
                                                                   int *skipped = nullptr);
    static QCoro::Task<QPair<QString, QList<ChatMessage>>> conversation(qint64 id);
    static QCoro::Task<> deleteConversation(qint64 id);
    static QCoro::Task<> updateConversation(qint64 id, std::optional<QString> title,
                                            std::optional<bool> pinned);
    // rating: "up", "down", or empty to take a rating back.
    static QCoro::Task<> feedback(qint64 conversationId, int messageIndex, QString rating);
    static QCoro::Task<QPair<AiAction, QList<AiAttachment>>>
    confirmAction(qint64 actionId, std::optional<QJsonObject> body);
    static QCoro::Task<AiAction> cancelAction(qint64 actionId);
    // The action log; an item without a readable id is left out and counted in *skipped.
    static QCoro::Task<QList<AiAction>> actionLog(int *skipped = nullptr);
    // Downloads a file of the assistant into Downloads under a new bare name and opens it when
    // it is a document or an image; the path written.
    static QCoro::Task<QString> saveAndOpen(QWidget *context, AiAttachment file);
};
