/*
 * Keeps the full list and the search text side by side and derives the shown rows from both.
 * Either setter ends in apply(), so a new answer stays filtered by the current search, and the
 * order of the two calls does not matter.
 */
#include "features/access/models/associate_credential_model.h"

void AssociateCredentialModel::setRecords(QList<AssociateCredential> records)
{
    m_all = std::move(records);
    apply();
}

void AssociateCredentialModel::setFilter(const QString &query)
{
    m_query = query;
    apply();
}

// Rebuilds the shown copies within a model reset, so views drop their selection and old indexes.
// An empty query matches every record.
void AssociateCredentialModel::apply()
{
    beginResetModel();
    m_shown.clear();
    for (const AssociateCredential &c : std::as_const(m_all))
        if (c.matches(m_query))
            m_shown.append(c);
    endResetModel();
}

int AssociateCredentialModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant AssociateCredentialModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown.size())
        return {};
    const AssociateCredential &c = m_shown.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return c.name;
    case CodeRole:
        return c.baCode;
    case EmailRole:
        return c.email.value_or(QString());
    case MobileRole:
        return c.mobile.value_or(QString());
    case LoginIdRole:
        return c.loginId.value_or(QString());
    case InitialRole:
        return c.name.isEmpty() ? QStringLiteral("A") : c.name.left(1).toUpper();
    case IdRole:
        return c.id;
    default:
        return {};
    }
}

QHash<int, QByteArray> AssociateCredentialModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    // InitialRole and IdRole get no name here; they are reached by number.
    names.insert(CodeRole, "baCode");
    names.insert(EmailRole, "email");
    names.insert(MobileRole, "mobile");
    names.insert(LoginIdRole, "loginId");
    return names;
}
