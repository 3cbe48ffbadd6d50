#pragma once

// The customer directory's rows (every customer once), its kind and text filters and counts.
// One controller for the run, kept in the service locator; its rows belong to the session that
// loaded them.

#include "features/approval_queues/models/customer_rules.h"
#include "features/approval_queues/models/queued_load.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QVariantMap>
#include <memory>
#include <vector>
#include <qcoro/qcorotask.h>

class CustomerListController : public QObject
{
    Q_OBJECT
public:
    CustomerListController();

    // The registered controller (created and first loaded when none is); rows of an earlier
    // session are dropped and loaded again.
    static std::shared_ptr<CustomerListController> obtain();

    const QList<QVariantMap> &allRows() const { return m_rows; }
    const QList<QVariantMap> &filteredRows() const { return m_filtered; }
    QMap<QString, int> categoryCounts() const;
    QString category() const { return m_category; }
    QString search() const { return m_search; }
    bool isLoading() const { return m_loading; }
    // Rows of a load's answer are in hand (of this session); without, there is no count to tell.
    bool answered() const { return m_answered; }
    // The failure of the newest load; empty once one has answered.
    QString failure() const { return m_failure; }

    void setCategory(const QString &category);
    void setSearch(const QString &text);

    // A load asked for during a load runs once after it. Never throws.
    QCoro::Task<> fetchCustomers();

    // Drops the rows when the session changed since they were loaded; true when it did.
    bool dropOtherSession();

signals:
    void changed();
    void failed(const QString &message);

private:
    QCoro::Task<> loadOnce();
    void applyFilters();

    void setRows(QList<QVariantMap> rows);

    QList<QVariantMap> m_rows;
    std::vector<customer_rules::SearchKey> m_keys; // one per row
    QMap<QString, int> m_counts;                   // of m_rows
    QList<QVariantMap> m_filtered;
    QString m_category = QStringLiteral("ALL");
    QString m_search;
    bool m_loading = false;
    bool m_answered = false;
    QString m_failure;
    QueuedLoad m_loads;
    quint64 m_session = 0;
};
