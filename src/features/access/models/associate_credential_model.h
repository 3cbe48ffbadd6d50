#pragma once

#include "features/access/models/associate_credential.h"

#include <QAbstractListModel>

// The associates shown: every record of the last answer that matches the search.
class AssociateCredentialModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        CodeRole = Qt::UserRole + 1,
        EmailRole,   // "" when missing
        MobileRole,  // "" when missing
        LoginIdRole, // "" when missing
        InitialRole, // first letter of the name in capitals, "A" without a name
        IdRole,
    };

    using QAbstractListModel::QAbstractListModel;

    void setRecords(QList<AssociateCredential> records);
    void setFilter(const QString &query);
    const AssociateCredential &shown(int row) const { return m_shown.at(row); }
    int totalCount() const { return int(m_all.size()); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    void apply();

    QList<AssociateCredential> m_all;
    QList<AssociateCredential> m_shown;
    QString m_query;
};
