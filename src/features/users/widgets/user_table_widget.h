#pragma once

// The user directory for wide windows: a sortable table with resizable columns whose widths
// are remembered ("user_table_widget_v4"), and the same users as cards for narrow windows.
// Both report the three row actions; a click elsewhere on a row (or card) asks for the edit.

#include "features/users/models/user_management_model.h"

#include <QList>
#include <QWidget>

class QListView;
class QTableView;
class ResizableHeaderRow;
class TableColumnSizes;
class UserTableModel;

enum class UserAction { Edit, Transfer, Deactivate };

class UserTableWidget : public QWidget
{
    Q_OBJECT
public:
    static const QString kTableId; // "user_table_widget_v4"

    explicit UserTableWidget(QWidget *parent = nullptr);

    // The shown users; the table sorts its own copy.
    void setUsers(const QList<UserManagementModel> &users);
    UserTableModel *model() const { return m_model; }
    QTableView *view() const { return m_view; }
    TableColumnSizes *sizes() const { return m_sizes; }
    QString sortKey() const { return m_sortKey; }
    bool ascending() const { return m_ascending; }
    // A header tap: the sorted column flips, another becomes the key ascending; "actions"
    // does nothing.
    void onSortTap(const QString &key);
    // Runs the action of the row as a click would.
    void trigger(int row, UserAction action);

signals:
    void actionRequested(const UserManagementModel &user, UserAction action);

private:
    void resort();

    QList<UserManagementModel> m_users;
    UserTableModel *m_model = nullptr;
    QTableView *m_view = nullptr;
    ResizableHeaderRow *m_header = nullptr;
    TableColumnSizes *m_sizes = nullptr;
    QString m_sortKey = QStringLiteral("user");
    bool m_ascending = true;
};

class UserCardWidget : public QWidget
{
    Q_OBJECT
public:
    explicit UserCardWidget(QWidget *parent = nullptr);

    void setUsers(const QList<UserManagementModel> &users);
    UserTableModel *model() const { return m_model; }
    QListView *view() const { return m_view; }
    void trigger(int row, UserAction action);

signals:
    void actionRequested(const UserManagementModel &user, UserAction action);

private:
    UserTableModel *m_model = nullptr;
    QListView *m_view = nullptr;
};
