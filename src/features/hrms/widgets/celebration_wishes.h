#pragma once

// The strip under a celebration card: a reaction pill with a five-emoji picker and the counts,
// the comment button that opens the thread, the thread and a one-field composer. Every change
// goes to the server and the strip redraws from its answer; failures show as a red snack bar.

#include "features/hrms/widgets/celebration.h"

#include <QJsonArray>
#include <QWidget>

#include <optional>
#include <qcoro/qcorotask.h>

namespace send {
class SendGuard;
}
class LiveState;
class LoadedStateView;
class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

class CelebrationWishes : public QWidget
{
    Q_OBJECT
public:
    static const QStringList &pickerEmojis();

    explicit CelebrationWishes(const Celebration &celebration, QWidget *parent = nullptr);

    // New inputs: another person or primary kind resets the strip; the same keeps its state.
    void setCelebration(const Celebration &celebration);

    void toggleThread();
    void send();
    void react(const QString &emoji);
    void setPickerOpen(bool open);

    // "N Comment(s)".
    static QString commentLabel(int count);

    QJsonArray reactions() const { return m_reactions; }
    std::optional<QString> myReaction() const { return m_mine; }
    int commentCount() const { return m_commentCount; }
    bool isThreadOpen() const { return m_threadOpen; }
    bool isPickerOpen() const { return m_pickerOpen; }
    bool isSending() const;
    std::optional<QJsonArray> loadedComments() const { return m_comments; }
    LoadedStateView *threadState() const { return m_threadState; }
    QString myInitial() const { return m_initial; }
    QPlainTextEdit *commentField() const { return m_field; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // One to three lines of the comment, with the field's own border and padding.
    void fitCommentField();
    QCoro::Task<> loadComments();
    QCoro::Task<> sendComment(QString text);
    QCoro::Task<> sendReaction(QString emoji);
    QCoro::Task<> loadInitial();
    void absorb(const QJsonObject &answer);
    void fail(const QString &message);
    void takeFrom(const Celebration &celebration);
    void refresh();
    void rebuildReactRow();
    void rebuildThread();

    Celebration m_celebration;
    LiveState *m_live = nullptr;
    QJsonArray m_reactions;
    std::optional<QString> m_mine;
    int m_commentCount = 0;
    std::optional<QJsonArray> m_comments;
    bool m_threadOpen = false;
    bool m_commentsLoading = false;
    send::SendGuard *m_commentGuard = nullptr;
    send::SendGuard *m_reactGuard = nullptr;
    bool m_pickerOpen = false;
    QString m_initial;
    int m_threadLoads = 0;

    QHBoxLayout *m_reactRow = nullptr;
    QPushButton *m_commentButton = nullptr;
    QWidget *m_thread = nullptr; // inside m_threadState
    LoadedStateView *m_threadState = nullptr;
    QVBoxLayout *m_threadLayout = nullptr;
    QLabel *m_initialDot = nullptr;
    QPlainTextEdit *m_field = nullptr;
    QToolButton *m_send = nullptr;
};
