#pragma once

// The sign-up list's loaded rows made ready for the screen: each row's search text, the fields
// the filters test in compact form, the tile counts and the filter options. Building it reads
// every row (run it on the thread pool); a keystroke or a filter change then tests the compact
// fields and narrows the last search instead of reading the rows' JSON again.

#include "core/register/narrowing_search.h"
#include "core/register/search_index_store.h"
#include "features/recovery_tracking/models/sign_up_list_rows.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <vector>

class SignUpListIndex
{
public:
    SignUpListIndex() = default;
    // Reads every row; statuses are the answer's case statuses (for the tile counts).
    static SignUpListIndex build(QList<QJsonObject> rows, const QList<SignUpCaseStatus> &statuses);

    const QList<QJsonObject> &rows() const { return m_rows; }
    int size() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }

    // Every listed status starts at 0; each row adds 1 under its case_status (hidden rows too;
    // a status outside the list is counted under no tile).
    const QMap<QString, int> &counts() const { return m_counts; }
    // One option per distinct integer client_id (first row wins), by lower-cased name; the
    // distinct non-empty texts of the rows' companies lists, by lower-cased text.
    const QList<SignUpClientOption> &clients() const { return m_clients; }
    const QStringList &companies() const { return m_companies; }

    // The numbers of the rows that pass the filters (client, company among companies, case
    // status, contract date within from and to, both included) and whose search text holds the
    // trimmed, lower-cased search, in order. The last answer is kept, so asking again for the
    // same costs nothing.
    const QList<int> &visible(const SignUpFilters &filters, const QString &search);
    QList<QJsonObject> visibleRows(const SignUpFilters &filters, const QString &search);

    // The first row whose sign_up_rows::rowKey is key; -1 for none.
    int indexOfKey(const QString &key) const { return m_keys.value(key, -1); }
    // Puts row in at index (the server's row after a change); returns whether the filter
    // options changed with it.
    bool replaceRow(int index, const QJsonObject &row);

private:
    struct RowFields
    {
        qint64 clientId = 0;
        bool hasClient = false;
        int status = -1; // in m_statusTexts
        qint64 day = 0;  // Julian day of the contract date
        bool hasDay = false;
        QVarLengthArray<int, 1> companies; // string entries of "companies", in m_companyTexts
    };
    RowFields fieldsOf(const QJsonObject &row);
    // The number of text in texts, added at the end when new.
    static int idOf(QStringList &texts, QHash<QString, int> &ids, const QString &text);
    int statusId(const QString &text);
    int companyId(const QString &text);
    void rebuildOptions();
    void rebuildKeys();
    // Maps the row's key to index unless an earlier row has it.
    void keepFirstKey(const QJsonObject &row, int index);
    void forgetVisible();

    QList<QJsonObject> m_rows;
    std::vector<RowFields> m_fields;
    register_core::SearchIndexStore m_search;
    register_core::NarrowingSearch m_narrowing;
    QStringList m_statusTexts;
    QHash<QString, int> m_statusIds;
    QStringList m_companyTexts;
    QHash<QString, int> m_companyIds;
    QSet<QString> m_listedStatuses;
    QMap<QString, int> m_counts;
    QList<SignUpClientOption> m_clients;
    QStringList m_companies;
    QHash<QString, int> m_keys;

    bool m_hasVisible = false;
    SignUpFilters m_visibleFilters;
    QString m_visibleSearch;
    QList<int> m_visible;
};
