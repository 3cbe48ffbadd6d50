#pragma once

// The rows of the signed deal note check under the chosen filter and search, in the server's
// order; SerialRole counts the rows shown.

#include "features/sales/models/signed_note_check_model.h"

#include <QSortFilterProxyModel>

class SignedNoteCheckFilter : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit SignedNoteCheckFilter(QObject *parent = nullptr);

    signed_note_check::Filter filter() const { return m_filter; }
    void setFilter(signed_note_check::Filter filter);
    QString query() const { return m_query; }
    // Matched trimmed and lower-cased against each row's search text.
    void setQuery(const QString &query);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    signed_note_check::Filter m_filter = signed_note_check::Filter::Pending;
    QString m_query;
    QString m_needle;
};
