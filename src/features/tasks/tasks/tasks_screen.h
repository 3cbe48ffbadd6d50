#pragma once

// The tasks page: the user's received tasks and, for users the server lets assign, the tasks
// they assigned and every task they may see (with its own search), the Assign button and the
// AI digest of the open tasks.

#include "features/tasks/tasks/task_models.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

class LoadedStateView;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QStackedWidget;
class QToolButton;
class TaskListView;
class TasksPageBar;

// The All tasks tab: scope "all" with its own search, loaded and searched by itself.
class AllTasksTab : public QWidget
{
    Q_OBJECT
public:
    using Opener = std::function<QCoro::Task<>(TaskItem)>;
    explicit AllTasksTab(Opener open, QWidget *parent = nullptr);

    QCoro::Task<> load();
    bool isLoading() const;
    LoadedStateView *state() const { return m_state; }
    QLineEdit *searchField() const { return m_search; }
    TaskListView *list() const { return m_list; }
    QString error() const { return m_error; }

private:
    QCoro::Task<> openTask(TaskItem task);

    Opener m_open;
    QLineEdit *m_search = nullptr;
    LoadedStateView *m_state = nullptr;
    TaskListView *m_list = nullptr;
    QString m_error;
    bool m_shown = false;  // the list on show answers m_shownQuery
    QString m_shownQuery;
};

// The AI digest sheet's content.
class TaskDigestSheet : public QWidget
{
    Q_OBJECT
public:
    explicit TaskDigestSheet(QWidget *parent = nullptr);
    QCoro::Task<> load();
    bool isLoading() const;
    LoadedStateView *state() const { return m_state; }
    // The digest on show, current or not; empty while none is.
    QString shownText() const;

private:
    QToolButton *m_refresh = nullptr;
    QLabel *m_body = nullptr;
    LoadedStateView *m_state = nullptr;
};

class TasksScreen : public QWidget
{
    Q_OBJECT
public:
    explicit TasksScreen(QString portal, QWidget *parent = nullptr);

    QCoro::Task<> load();
    QCoro::Task<> openTask(TaskItem task);
    QCoro::Task<> openAssign();
    void openDigest();

    bool isLoading() const;
    LoadedStateView *state() const { return m_state; }
    QString error() const { return m_error; }
    bool canAssign() const { return m_canAssign; }
    QTabBar *tabBar() const { return m_tabs; }
    TaskListView *receivedList() const { return m_received; }
    TaskListView *assignedList() const { return m_assigned; }
    AllTasksTab *allTab() const { return m_all; }
    QPushButton *assignButton() const { return m_assign; }
    QToolButton *digestButton() const { return m_digest; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void redraw();
    void placeAssign();

    QString m_portal;
    QString m_error;
    bool m_canAssign = false;
    bool m_spinning = true; // the running load shows the full-page spinner
    TasksPageBar *m_bar = nullptr;
    QToolButton *m_digest = nullptr;
    QTabBar *m_tabs = nullptr;
    LoadedStateView *m_state = nullptr;
    QStackedWidget *m_pages = nullptr;
    TaskListView *m_received = nullptr;
    TaskListView *m_assigned = nullptr;
    AllTasksTab *m_all = nullptr;
    QPushButton *m_assign = nullptr;
};
