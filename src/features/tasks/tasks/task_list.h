#pragma once

// The task lists of the tasks screen: a model of TaskItem rows, a delegate that paints each
// row as a task card, and the list with its empty text (pull down or Refresh reloads).

#include "features/tasks/tasks/task_models.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>
#include <QWidget>
#include <functional>

class QLabel;
class QListView;
class QStackedLayout;

class TaskListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { TitleRole = Qt::UserRole + 1, PartyRole, MetaRole };
    enum class Party { From, To, Both };

    explicit TaskListModel(Party party, QObject *parent = nullptr);
    void setTasks(QList<TaskItem> tasks);
    const QList<TaskItem> &tasks() const { return m_tasks; }
    const TaskItem &at(int row) const { return m_tasks.at(row); }
    Party party() const { return m_party; }

    // The card's person line for the list kind.
    static QString partyLine(const TaskItem &task, Party party);
    // The card's facts in order: person line, due, repeat, reviews, overdue.
    static QStringList facts(const TaskItem &task, Party party);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<TaskItem> m_tasks;
    Party m_party;
};

class TaskCardDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// What a task list shows without tasks: a gap of 120, a large light task-done icon and the
// empty text centred under it.
class TaskEmptyState : public QWidget
{
    Q_OBJECT
public:
    explicit TaskEmptyState(const QString &text, QWidget *parent = nullptr);
    void setText(const QString &text);
    QString text() const;

private:
    QLabel *m_text = nullptr;
};

class TaskListView : public QWidget
{
    Q_OBJECT
public:
    TaskListView(TaskListModel::Party party, QString emptyText, QWidget *parent = nullptr);
    void setTasks(QList<TaskItem> tasks);
    void setEmptyText(const QString &text);
    TaskListModel *model() const { return m_model; }
    QListView *view() const { return m_view; }
    QString emptyText() const;
    bool showsEmpty() const;
    // Opens the task of a row (as a tap on its card).
    void activateRow(int row);

signals:
    void taskOpened(const TaskItem &task);
    void refreshRequested();

private:
    TaskListModel *m_model = nullptr;
    QListView *m_view = nullptr;
    TaskEmptyState *m_empty = nullptr;
    QStackedLayout *m_stack = nullptr;
};
