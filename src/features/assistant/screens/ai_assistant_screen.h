#pragma once

// The assistant chat: a question streams its answer into the list of bubbles; answers may
// carry prepared changes that run only once the user confirms them here.

#include "core/services/assistant_service.h"

#include <QDateTime>
#include <QSet>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class ComposerField;
class QLabel;
class QLineEdit;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class QPushButton;
class LeaveGuard;
namespace send {
class SendGuard;
struct CheckResult;
}

class AiAssistantScreen : public QWidget
{
    Q_OBJECT
public:
    explicit AiAssistantScreen(QWidget *parent = nullptr);
    ~AiAssistantScreen() override;

    // The operations of the chat (the controls call them; tests too).
    QCoro::Task<> send(QString text, bool regenerate = false,
                       std::optional<QList<AiAttachment>> reuseAttachments = std::nullopt);
    void stop();
    QCoro::Task<> regenerate(int index);
    QCoro::Task<> retry(int index);
    QCoro::Task<> rate(int index, QString rating);
    QCoro::Task<> confirm(int index, AiAction action, std::optional<QJsonObject> body = std::nullopt,
                          bool skipPrompt = false);
    QCoro::Task<> confirmAll(int index);
    QCoro::Task<> cancelAction(int index, AiAction action);
    QCoro::Task<> edit(int index, AiAction action);
    QCoro::Task<> toggleMic();
    void speak(int index);
    void pickLanguage(const QString &key);
    void newChat();
    QCoro::Task<> loadConversation(qint64 id);
    QCoro::Task<> openHistory();
    QCoro::Task<> openActivity();
    void showCapabilities();
    // The attach sheet's one entry, then the file picker; the chosen files are uploaded.
    QCoro::Task<> pickAttachment();

    const QList<ChatMessage> &messages() const { return m_messages; }
    std::optional<qint64> conversationId() const { return m_conversationId; }
    QString title() const { return m_title; }
    QString liveText() const { return m_liveText; }
    QString statusText() const { return m_statusText; }
    bool isSending() const { return m_sending; }
    bool isBusy() const { return m_sending || m_uploading || m_loadingConversation; }
    bool isListening() const { return m_listening; }
    bool voiceAvailable() const { return m_voiceAvailable; }
    QString replyLanguage() const { return m_language; }
    QList<AiAttachment> pendingAttachments() const { return m_pending; }
    void setPendingAttachments(const QList<AiAttachment> &files);
    ComposerField *composer() const { return m_input; }
    // The server's index of a message: the messages before it that the server stored.
    int serverIndex(int index) const;
    // The widest a bubble may be: 0.82 of the screen's width for the user's, 0.92 for the
    // others, never more than 780.
    static int bubbleWidth(int screenWidth, bool user);

    // The text before a chart block, trailing blanks removed; the text itself without one.
    static QString withoutChartBlock(const QString &text);
    // A past time in words ("just now", "5m ago", "3h ago", "6d ago", then dd-MM-yyyy).
    static QString ago(const QDateTime &at, const QDateTime &now);
    // An entry of an action's body as a label ("due_date" gives "Due date").
    static QString humanKey(const QString &key);
    // The edited body: each text written back as the kind of value it replaces.
    static QJsonObject editedBody(const QJsonObject &body, const QMap<QString, QString> &texts);

signals:
    void changed();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildBar();
    QWidget *buildComposer();
    void rebuildList();
    void fitBubbles();
    void refreshLive();
    void refreshControls();
    void scrollToBottom();
    void toast(const QString &text);
    QCoro::Task<> loadProfile();
    QCoro::Task<bool> askHighRisk(const AiAction &action);
    void replaceAction(int index, const AiAction &action, const QList<AiAttachment> &files = {});
    QCoro::Task<> openAttachment(AiAttachment file);
    void openUrl(const QString &address, bool rebuilt = false);
    // A draft's text (and subject) to the system's share; the desktop copies it.
    QCoro::Task<> shareDraft(AiDraft draft);

    QList<ChatMessage> m_messages;
    QList<AiAttachment> m_pending;
    QSet<qint64> m_busyActions;
    send::SendGuard *m_uploadSend = nullptr; // the attachments' upload
    send::SendGuard *actionGuard(qint64 actionId);
    std::function<QCoro::Task<send::CheckResult>()>
    actionCheck(qint64 actionId, std::shared_ptr<std::optional<QPair<AiAction, QList<AiAttachment>>>> found);
    std::optional<AiProfile> m_profile;
    std::optional<qint64> m_conversationId;
    QString m_title;
    bool m_sending = false;
    bool m_uploading = false;
    bool m_loadingConversation = false;
    QString m_liveText;
    QString m_statusText;
    QString m_language = QStringLiteral("auto");
    std::optional<AssistantCancel> m_cancel;
    bool m_voiceAvailable = true;
    bool m_listening = false;
    QString m_voicePrefix;
    std::optional<int> m_speaking;
    bool m_closing = false;
    int m_animatedUpTo = 0; // messages that have made their entrance

    QToolButton *m_back = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_accessLabel = nullptr;
    QToolButton *m_languageButton = nullptr;
    QToolButton *m_newChat = nullptr;
    QToolButton *m_history = nullptr;
    QStackedWidget *m_body = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_list = nullptr;
    QWidget *m_empty = nullptr;
    QWidget *m_liveLabel = nullptr; // the live answer (or its status) while it streams
    QWidget *m_pendingStrip = nullptr;
    ComposerField *m_input = nullptr;
    LeaveGuard *m_leave = nullptr; // the question typed, not sent
    QWidget *m_micGap = nullptr;
    QToolButton *m_attach = nullptr;
    QToolButton *m_mic = nullptr;
    QToolButton *m_sendButton = nullptr;
};
