#pragma once

// The open queue of pending client products, registered in the ServiceLocator only while its
// screen shows; a master form that saved tells it to reload.

class PendingClientsQueue
{
public:
    virtual ~PendingClientsQueue() = default;
    // Reloads without being awaited.
    virtual void refreshData() = 0;

    // Calls refreshData of the registered queue, when there is one.
    static void reloadIfOpen();
};
