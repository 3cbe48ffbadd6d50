#pragma once

// The sheet on which a manager of a task changes its title, details, priority, deadline and
// assignee, and for a repeating task whether the change applies to the repeat too.

#include "features/tasks/tasks/task_models.h"

#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QCheckBox;
class SheetHost;
namespace send {
class SendGuard;
}

class EditTaskSheet : public QWidget
{
    Q_OBJECT
public:
    explicit EditTaskSheet(TaskItem task, QWidget *parent = nullptr);

    struct Result
    {
        bool saved = false;
        std::optional<TaskItem> task; // none when the server saved it without answering it
    };
    // Opens the sheet over context until it is saved or closed.
    static QCoro::Task<Result> show(QWidget *context, TaskItem task);

    QCoro::Task<> loadUsers();
    QCoro::Task<> save();
    QCoro::Task<> pickDue();
    QCoro::Task<> pickAssignee();
    void setPriority(const QString &code);
    void setDue(const QDateTime &due);
    void setAssignee(qint64 id, const QString &name);

    QLineEdit *titleField() const { return m_title; }
    QPlainTextEdit *detailsField() const { return m_details; }
    QCheckBox *seriesSwitch() const { return m_series; }
    QPushButton *saveButton() const { return m_save; }
    QDateTime due() const { return m_due; }
    bool isLoadingUsers() const { return m_loadingUsers; }
    QList<AssignableUser> users() const { return m_users; }
    bool assigneeChanged() const { return m_assignee != m_task.assignedTo; }

signals:
    // task: the server's answer, none for a success without a body.
    void saved(const std::optional<TaskItem> &task);

private:
    void redraw();

    TaskItem m_task;
    QString m_priority;
    QDateTime m_due;
    qint64 m_assignee = 0;
    QString m_assigneeName;
    QList<AssignableUser> m_users;
    int m_skippedUsers = 0;
    bool m_loadingUsers = true;
    QString m_usersError; // the people's last load failed
    class ErrorRetryBlock *m_usersFailure = nullptr;
    bool m_saving = false;
    send::SendGuard *m_send = nullptr;

    QLineEdit *m_title = nullptr;
    QPlainTextEdit *m_details = nullptr;
    QList<QPushButton *> m_priorityButtons;
    QPushButton *m_dueRow = nullptr;
    QPushButton *m_clearDue = nullptr;
    QPushButton *m_assigneeRow = nullptr;
    QLabel *m_changed = nullptr;
    QCheckBox *m_series = nullptr;
    QLabel *m_seriesNote = nullptr;
    QPushButton *m_save = nullptr;
};

// A people picker over a list of assignable users (one pick, or several with Done).
class PeoplePickerSheet : public QWidget
{
    Q_OBJECT
public:
    // multi: tick boxes and a Done button; otherwise a tap picks and closes.
    PeoplePickerSheet(QList<AssignableUser> people, QList<qint64> chosen, bool multi,
                      QWidget *parent = nullptr);
    QList<qint64> chosen() const { return m_chosen; }
    void setSearch(const QString &text);
    // The people listed for the search, in order.
    QList<AssignableUser> listed() const { return m_listed; }
    void toggle(qint64 id);
    // The people of the answer that could not be read, told under the list.
    void setSkipped(int skipped);
    // Opens picker in a sheet over window, at the one size of a people picker.
    static SheetHost *openOver(QWidget *window, PeoplePickerSheet *picker);

signals:
    void picked(qint64 id);
    void done(QList<qint64> chosen);

private:
    void rebuild();

    QList<AssignableUser> m_people;
    QList<qint64> m_chosen;
    QList<AssignableUser> m_listed;
    bool m_multi = false;
    QString m_search;
    QWidget *m_rows = nullptr;
    QLabel *m_skippedNote = nullptr;
    QPushButton *m_done = nullptr;
};
