#pragma once

// The users of the directory as a table model: one row per user, the columns of the table
// (user, portals, role, reports to, manager, officer, status, actions). The cards use the
// same model and read column 0.

#include "features/users/models/user_management_model.h"

#include <QAbstractTableModel>
#include <QList>
#include <functional>

class UserTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Role { ActionsEnabledRole = Qt::UserRole + 1, ActiveRole, StripedRole };

    // Column keys in order.
    static QStringList columnKeys();
    static QStringList columnHeaders();

    explicit UserTableModel(QObject *parent = nullptr);

    void setUsers(const QList<UserManagementModel> &users);
    const QList<UserManagementModel> &users() const { return m_users; }
    const UserManagementModel &userAt(int row) const { return m_users.at(row); }
    // Whether editing and deactivating are offered on a user (the hand-over always is).
    void setManageable(std::function<bool(const UserManagementModel &)> manageable);
    bool isManageable(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The text a column sorts by: the lower-cased display name, portals text, role text or
    // name ("-" for none); "0" active and "1" inactive for status; empty for other keys.
    static QString sortValue(const UserManagementModel &user, const QString &key);
    // A sorted copy; equal texts by lower-cased display name, always ascending.
    static QList<UserManagementModel> sorted(const QList<UserManagementModel> &users,
                                             const QString &key, bool ascending);

private:
    QList<UserManagementModel> m_users;
    std::function<bool(const UserManagementModel &)> m_manageable;
};
