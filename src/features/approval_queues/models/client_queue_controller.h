#pragma once

// The observable controllers of the three client-product queues, kept in the service locator
// (one per queue). A load asked for while one runs is run once after it.

#include "features/approval_queues/models/queue_rules.h"
#include "features/approval_queues/models/queued_load.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <memory>
#include <qcoro/qcorotask.h>

class ClientQueueController : public QObject
{
    Q_OBJECT
public:
    explicit ClientQueueController(queue_rules::Queue queue);

    queue_rules::Queue queue() const { return m_queue; }
    const QList<QJsonObject> &clients() const { return m_rows; }
    QList<QJsonObject> filteredClients() const;
    bool isLoading() const { return m_loading; }
    const queue_rules::Filters &filters() const { return m_filters; }
    QString lastError() const { return m_error; }

    void setSearchQuery(const QString &text);
    void setCategoryFilter(const QString &category);
    void setTypeFilter(const QString &type); // empty: no type filter
    void clearFilters();

    // Completes when the load (and a load asked for meanwhile) has ended; never throws.
    QCoro::Task<> refreshData();
    // The same as refreshData, the name the approved and rejected queues use.
    QCoro::Task<> fetchClients() { return refreshData(); }

signals:
    void changed();
    // A load failed: the queue's prefix and the error's text.
    void failed(const QString &message);

private:
    QCoro::Task<> loadOnce();

    queue_rules::Queue m_queue;
    QList<QJsonObject> m_rows;
    queue_rules::Filters m_filters;
    bool m_loading = false;
    QueuedLoad m_loads;
    QString m_error;
};

class AdminPendingClientsController : public ClientQueueController
{
    Q_OBJECT
public:
    AdminPendingClientsController() : ClientQueueController(queue_rules::Queue::Pending) {}
};

class AdminApprovedClientsController : public ClientQueueController
{
    Q_OBJECT
public:
    AdminApprovedClientsController() : ClientQueueController(queue_rules::Queue::Approved) {}
};

class AdminRejectedClientsController : public ClientQueueController
{
    Q_OBJECT
public:
    AdminRejectedClientsController() : ClientQueueController(queue_rules::Queue::Rejected) {}
};

namespace client_queues {
// The registered controller of the queue; created, registered and first loaded when none is.
std::shared_ptr<ClientQueueController> obtain(queue_rules::Queue queue);
// The registered controller or null (nothing is created).
std::shared_ptr<ClientQueueController> find(queue_rules::Queue queue);
// Starts a reload of the pending queue when its controller is registered.
void refreshPendingIfRegistered();
} // namespace client_queues
