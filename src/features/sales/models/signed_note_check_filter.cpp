/*
 * Narrows the check's rows by verification state and search text, and numbers what remains.
 * setFilter and setQuery re-run filterAcceptsRow only when the effective criterion changes; that
 * method reads both tests through the source model's roles.
 */
#include "features/sales/models/signed_note_check_filter.h"

using namespace signed_note_check;

SignedNoteCheckFilter::SignedNoteCheckFilter(QObject *parent) : QSortFilterProxyModel(parent) {}

void SignedNoteCheckFilter::setFilter(Filter filter)
{
    if (m_filter == filter)
        return;
    m_filter = filter;
    invalidateRowsFilter();
}

void SignedNoteCheckFilter::setQuery(const QString &query)
{
    // Stored before the early return, so query() gives back what was typed even when only case or
    // outer spaces changed.
    m_query = query;
    const QString needle = query.trimmed().toLower();
    if (needle == m_needle)
        return;
    m_needle = needle;
    invalidateRowsFilter();
}

QVariant SignedNoteCheckFilter::data(const QModelIndex &index, int role) const
{
    if (index.isValid() && role == SerialRole)
        return index.row() + 1;
    return QSortFilterProxyModel::data(index, role);
}

bool SignedNoteCheckFilter::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    const bool verified = index.data(VerifiedRole).toBool();
    if ((m_filter == Filter::Pending && verified) || (m_filter == Filter::Verified && !verified))
        return false;
    return m_needle.isEmpty() || index.data(SearchTextRole).toString().contains(m_needle);
}
