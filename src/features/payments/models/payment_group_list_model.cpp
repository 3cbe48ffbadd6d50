/*
 * Serves payment groups as list rows, each role answering with a text or value ready for a card,
 * and narrows those rows by a search text. Setting or clearing the groups swaps the whole list
 * inside a model reset, so views drop their old indexes. The filter reads the groups straight from
 * its source model rather than through roles, and leaves the matching to
 * payment_approval::groupMatches.
 */
#include "features/payments/models/payment_group_list_model.h"

#include "core/utils/currency_format.h"
#include "core/utils/date_utils.h"

PaymentGroupListModel::PaymentGroupListModel(QObject *parent) : QAbstractListModel(parent) {}

int PaymentGroupListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_groups.size());
}

QVariant PaymentGroupListModel::data(const QModelIndex &index, int role) const
{
    // Turns away invalid and out-of-range indexes, so the at() below stays within m_groups.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const payment_approval::PaymentGroup &g = m_groups.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case payment_approval::GroupCodeRole:
        return g.groupCode;
    case payment_approval::PaymentTypeRole:
        return g.paymentType;
    case payment_approval::CountTextRole: {
        // Just 1 takes the singular: 1 gives "1 pmt", while 0 gives "0 pmts".
        const int n = g.shownCount();
        return QString::number(n) + (n == 1 ? QStringLiteral(" pmt") : QStringLiteral(" pmts"));
    }
    case payment_approval::PartyNameRole:
        return g.partyName;
    case payment_approval::PartyKindRole:
        return int(g.partyKind);
    case payment_approval::CodeLabelRole:
        return g.codeLabel;
    case payment_approval::DealCodeRole:
        return g.dealCode;
    case payment_approval::RequestedRole: {
        const QString at = date_utils::formatIst(g.submittedRaw);
        return at.isEmpty() ? QStringLiteral("Requested: —")
                            : QStringLiteral("Requested: ") + at + QStringLiteral(" IST");
    }
    case payment_approval::AmountTextRole:
        return currency_format::formatPaiseSymbol(g.amount);
    case payment_approval::StampTextRole:
        return g.stampAmount > 0 ? QStringLiteral("incl. stamp ") +
                                       currency_format::formatPaiseSymbol(g.stampAmount)
                                 : QString();
    case payment_approval::StatusRole:
        return m_status;
    default:
        return {};
    }
}

void PaymentGroupListModel::setGroups(const QList<payment_approval::PaymentGroup> &groups,
                                      const QString &status)
{
    beginResetModel();
    m_groups = groups;
    m_status = status;
    endResetModel();
}

// Drops the groups but keeps m_status, so status() still answers with the last one set.
void PaymentGroupListModel::clear()
{
    beginResetModel();
    m_groups.clear();
    endResetModel();
}

PaymentGroupFilter::PaymentGroupFilter(PaymentGroupListModel *source, QObject *parent)
    : QSortFilterProxyModel(parent), m_source(source)
{
    setSourceModel(source);
}

void PaymentGroupFilter::setSearch(const QString &search)
{
    // An unchanged text returns early, which spares a pass over all rows.
    if (search == m_search)
        return;
    m_search = search;
    invalidateFilter();
}

bool PaymentGroupFilter::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    // The groups are indexed directly here, so the row is checked against the list first.
    if (sourceRow < 0 || sourceRow >= m_source->groups().size())
        return false;
    return payment_approval::groupMatches(m_source->groups().at(sourceRow), m_search);
}
