#include "features/clients/models/pending_clients_queue.h"

#include "core/service_locator.h"

void PendingClientsQueue::reloadIfOpen()
{
    if (const auto queue = ServiceLocator::find<PendingClientsQueue>())
        queue->refreshData();
}
