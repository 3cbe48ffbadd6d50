#include "features/users/widgets/user_table_model.h"
#include "features/users/widgets/user_ui.h"

#include <algorithm>

QStringList UserTableModel::columnKeys()
{
    return {QStringLiteral("user"),       QStringLiteral("portals"), QStringLiteral("role"),
            QStringLiteral("reports_to"), QStringLiteral("manager"), QStringLiteral("officer"),
            QStringLiteral("status"),     QStringLiteral("actions")};
}

QStringList UserTableModel::columnHeaders()
{
    return {QStringLiteral("USER"),    QStringLiteral("PORTALS"),
            QStringLiteral("ROLE"),    QStringLiteral("REPORTS TO"),
            QStringLiteral("MANAGER"), QStringLiteral("OFFICER"),
            QStringLiteral("STATUS"),  QString()};
}

UserTableModel::UserTableModel(QObject *parent) : QAbstractTableModel(parent) {}

void UserTableModel::setUsers(const QList<UserManagementModel> &users)
{
    beginResetModel();
    m_users = users;
    endResetModel();
}

void UserTableModel::setManageable(std::function<bool(const UserManagementModel &)> manageable)
{
    m_manageable = std::move(manageable);
    if (!m_users.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                         {ActionsEnabledRole});
}

bool UserTableModel::isManageable(int row) const
{
    if (row < 0 || row >= m_users.size())
        return false;
    return !m_manageable || m_manageable(m_users.at(row));
}

int UserTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_users.size());
}

int UserTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columnKeys().size());
}

namespace {

QString nameOrDash(const std::optional<QString> &name)
{
    return name ? *name : QStringLiteral("-");
}

} // namespace

QVariant UserTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_users.size())
        return {};
    const UserManagementModel &u = m_users.at(index.row());
    switch (role) {
    case Qt::DisplayRole: {
        const QString key = columnKeys().value(index.column());
        if (key == u"user")
            return u.displayName();
        if (key == u"portals")
            return u.portalsText();
        if (key == u"role")
            return UserUi::mutedText(u.roleText());
        if (key == u"reports_to")
            return UserUi::mutedText(nameOrDash(u.reportsToName));
        if (key == u"manager")
            return UserUi::mutedText(nameOrDash(u.managerName));
        if (key == u"officer")
            return UserUi::mutedText(nameOrDash(u.officerName));
        if (key == u"status")
            return u.isActive ? QStringLiteral("Active") : QStringLiteral("Inactive");
        return {};
    }
    case Qt::ToolTipRole:
        return index.column() == 0 ? QVariant(u.username) : QVariant();
    case ActionsEnabledRole:
        return isManageable(index.row());
    case ActiveRole:
        return u.isActive;
    case StripedRole:
        return index.row() % 2 == 1;
    default:
        return {};
    }
}

QVariant UserTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return columnHeaders().value(section);
    return {};
}

QString UserTableModel::sortValue(const UserManagementModel &user, const QString &key)
{
    if (key == u"user")
        return user.displayName().toLower();
    if (key == u"portals")
        return user.portalsText().toLower();
    if (key == u"role")
        return user.roleText().toLower();
    if (key == u"reports_to")
        return nameOrDash(user.reportsToName).toLower();
    if (key == u"manager")
        return nameOrDash(user.managerName).toLower();
    if (key == u"officer")
        return nameOrDash(user.officerName).toLower();
    if (key == u"status")
        return user.isActive ? QStringLiteral("0") : QStringLiteral("1");
    return {};
}

QList<UserManagementModel> UserTableModel::sorted(const QList<UserManagementModel> &users,
                                                  const QString &key, bool ascending)
{
    QList<UserManagementModel> out = users;
    std::stable_sort(out.begin(), out.end(),
                     [&](const UserManagementModel &a, const UserManagementModel &b) {
                         const int c = QString::compare(sortValue(a, key), sortValue(b, key));
                         if (c != 0)
                             return ascending ? c < 0 : c > 0;
                         return a.displayName().toLower() < b.displayName().toLower();
                     });
    return out;
}
