#pragma once

// One task: its details, the status changes the user's relation to it allows (as the server's
// flags say), edit and delete for those who manage it, an AI summary on request, the reviews,
// and a composer for a review with an optional star rating. It closes itself after a delete.

#include "features/tasks/tasks/task_models.h"

#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class LoadedStateView;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class QHBoxLayout;
class TasksPageBar;
namespace send {
class SendGuard;
}

class TaskDetailScreen : public QWidget
{
    Q_OBJECT
public:
    explicit TaskDetailScreen(qint64 taskId, QWidget *parent = nullptr);

    QCoro::Task<> load();
    QCoro::Task<> setStatus(QString status);
    QCoro::Task<> submitReview();
    QCoro::Task<> runSummary();
    QCoro::Task<> deleteTask();
    QCoro::Task<> edit();
    void tapStar(int star);

    bool isLoading() const;
    LoadedStateView *state() const { return m_state; }
    bool isBusy() const { return m_busy; }
    std::optional<TaskItem> task() const { return m_task; }
    int rating() const { return m_rating; }
    QPlainTextEdit *reviewField() const { return m_review; }
    QToolButton *menuButton() const { return m_menu; }
    // The action buttons shown, by text.
    QStringList actionTexts() const;
    QPushButton *actionButton(const QString &text) const;

private:
    void rebuild();
    void setBusy(bool busy);
    void paintStars();

    qint64 m_id = 0;
    std::optional<TaskItem> m_task;
    bool m_busy = false;
    send::SendGuard *m_guard = nullptr;
    int m_rating = 0;
    std::optional<QString> m_summary;
    bool m_summarising = false;

    TasksPageBar *m_bar = nullptr;
    QToolButton *m_menu = nullptr;
    LoadedStateView *m_state = nullptr;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_contentLayout = nullptr;
    QList<QPushButton *> m_actions;
    QPushButton *m_summaryButton = nullptr;
    QWidget *m_composer = nullptr;
    QList<QToolButton *> m_stars;
    QPlainTextEdit *m_review = nullptr;
    QPushButton *m_send = nullptr;
};
