#pragma once

// The cards of the payment approval queue: one row per payment group of the loaded status,
// with the texts a card shows, and the search over them.

#include "features/payments/models/payment_approval_rules.h"

#include <QAbstractListModel>
#include <QSortFilterProxyModel>

namespace payment_approval {

enum GroupRole {
    GroupCodeRole = Qt::UserRole + 0x760, // QString
    PaymentTypeRole,                      // QString: the effective type
    CountTextRole,                        // "3 pmts", "1 pmt"
    PartyNameRole,
    PartyKindRole, // int of PartyKind
    CodeLabelRole,
    DealCodeRole,  // "-" when none
    RequestedRole, // "Requested: 5 Mar 2025, 10:00 AM IST" or "Requested: —"
    AmountTextRole,
    StampTextRole, // "incl. stamp ₹15.00", empty without client stamp duty
    StatusRole,    // the status the groups were loaded for
};

} // namespace payment_approval

class PaymentGroupListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit PaymentGroupListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    void setGroups(const QList<payment_approval::PaymentGroup> &groups, const QString &status);
    void clear();
    const QList<payment_approval::PaymentGroup> &groups() const { return m_groups; }
    QString status() const { return m_status; }

private:
    QList<payment_approval::PaymentGroup> m_groups;
    QString m_status;
};

// The groups that the search text matches.
class PaymentGroupFilter : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit PaymentGroupFilter(PaymentGroupListModel *source, QObject *parent = nullptr);

    void setSearch(const QString &search);
    QString search() const { return m_search; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    PaymentGroupListModel *m_source = nullptr;
    QString m_search;
};
