/*
 * Loads one client-product queue, keeps its rows and filters, and signals every change to its
 * listeners. refreshData passes through QueuedLoad to loadOnce, which fetches, sorts and stores
 * the rows; filters are applied only when filteredClients is read, so changing one needs no new
 * load. The client_queues functions keep one controller per queue in the service locator and start
 * its first load on creation.
 */
#include "features/approval_queues/models/client_queue_controller.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/service_locator.h"
#include "features/approval_queues/models/failure_text.h"
#include "features/clients/models/pending_clients_queue.h"
#include "features/crm_client/services/client_service.h"
#include "features/lms_dashboards/widgets/fetched.h"

#include <QJsonDocument>
#include <QPointer>

ClientQueueController::ClientQueueController(queue_rules::Queue queue) : m_queue(queue) {}

// Computed anew on every call from the full rows, which stay untouched.
QList<QJsonObject> ClientQueueController::filteredClients() const
{
    return queue_rules::filtered(m_queue, m_rows, m_filters);
}

void ClientQueueController::setSearchQuery(const QString &text)
{
    // Setting the same text again stays silent; the other setters signal even when nothing
    // changed.
    if (m_filters.search == text)
        return;
    m_filters.search = text;
    emit changed();
}

void ClientQueueController::setCategoryFilter(const QString &category)
{
    // An empty category is stored as kAll, so the filter holds one value for "no restriction".
    m_filters.category = category.isEmpty() ? queue_rules::kAll : category;
    emit changed();
}

void ClientQueueController::setTypeFilter(const QString &type)
{
    m_filters.type = type;
    emit changed();
}

void ClientQueueController::clearFilters()
{
    m_filters = {};
    emit changed();
}

QCoro::Task<> ClientQueueController::refreshData()
{
    return m_loads.run(this, [this] { return loadOnce(); });
}

QCoro::Task<> ClientQueueController::loadOnce()
{
    // The controller can be destroyed while the fetch is suspended. After the co_await no member
    // may be touched until this pointer has been tested.
    QPointer<ClientQueueController> self(this);
    m_loading = true;
    emit changed();
    // A local copy, so that the fetch's lambda does not reach back into the controller.
    const queue_rules::Queue queue = m_queue;
    QCoro::Task<Fetched<QList<QVariantMap>>> fetching = fetched<QList<QVariantMap>>(
        [queue] { return ClientService::fetchAdminProducts(queue_rules::status(queue)); });
    Fetched<QList<QVariantMap>> answer = co_await std::move(fetching);
    std::optional<QList<QVariantMap>> &got = answer.value;
    const QString &failure = answer.failure;
    if (!self)
        co_return;
    // Cleared before any signal below, so listeners to failed or changed already see the load as
    // ended.
    m_loading = false;
    if (got) {
        QList<QJsonObject> rows;
        rows.reserve(got->size());
        for (const QVariantMap &m : *got)
            rows.append(QJsonObject::fromVariantMap(m));
        // Sorted before the rows are stored, so readers never see them in the order of the answer.
        queue_rules::sort(m_queue, rows);
        m_rows = std::move(rows);
        m_error.clear();
    } else {
        // The earlier rows stay in place after a failed load; only the error text changes, and the
        // next successful load clears it.
        m_error = queue_rules::failurePrefix(m_queue) + failure_text::readable(failure);
        emit failed(m_error);
    }
    emit changed();
}

namespace client_queues {

namespace {
// What the master onboarding's saves and rejections call: a reload of the pending queue.
class PendingQueueHook : public PendingClientsQueue
{
public:
    // Holds no controller and looks it up at each call, so it does nothing when the pending queue
    // is not registered.
    void refreshData() override { refreshPendingIfRegistered(); }
};
} // namespace

// The locator finds entries by type, which is why each queue has its own subclass. The controller
// is registered before its load starts, so a second call meanwhile finds the same one. The load is
// not awaited: a new controller is returned possibly still loading and without rows.
template <typename T> std::shared_ptr<ClientQueueController> obtainOf()
{
    if (auto found = ServiceLocator::find<T>())
        return found;
    auto made = ServiceLocator::putNew<T>();
    // Only the pending queue brings the hook, and an entry already registered is kept.
    if (std::is_same_v<T, AdminPendingClientsController> && !ServiceLocator::has<PendingClientsQueue>())
        ServiceLocator::put<PendingClientsQueue>(std::make_shared<PendingQueueHook>());
    detach(made->refreshData());
    return made;
}

std::shared_ptr<ClientQueueController> obtain(queue_rules::Queue queue)
{
    switch (queue) {
    case queue_rules::Queue::Pending: return obtainOf<AdminPendingClientsController>();
    case queue_rules::Queue::Approved: return obtainOf<AdminApprovedClientsController>();
    case queue_rules::Queue::Rejected: return obtainOf<AdminRejectedClientsController>();
    }
    // Reached only for a value outside the three queues; the caller then gets a null pointer.
    return {};
}

std::shared_ptr<ClientQueueController> find(queue_rules::Queue queue)
{
    switch (queue) {
    case queue_rules::Queue::Pending: return ServiceLocator::find<AdminPendingClientsController>();
    case queue_rules::Queue::Approved: return ServiceLocator::find<AdminApprovedClientsController>();
    case queue_rules::Queue::Rejected: return ServiceLocator::find<AdminRejectedClientsController>();
    }
    return {};
}

void refreshPendingIfRegistered()
{
    if (auto pending = find(queue_rules::Queue::Pending))
        detach(pending->refreshData());
}

} // namespace client_queues
