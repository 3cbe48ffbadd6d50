#pragma once

// The identifier of this computer that every sign-in sends as "machine_id": the lowest usable
// hardware address of its network adapters ("AA:BB:CC:DD:EE:FF"), or, when none can be read,
// an install identifier of 32 upper-case hexadecimal digits made once and remembered in both
// the secure store and the preferences under "brevanta_machine_id".

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class Preferences;

class MachineId
{
public:
    static const QString kStorageKey; // "brevanta_machine_id"

    // The identifier, or none when none can be had. Resolved once per run and cached (a none is
    // not cached); callers arriving while a resolution runs share it.
    static QCoro::Task<std::optional<QString>> resolve();

    // Forgets the cached identifier (tests).
    static void clearCache();

private:
    static QCoro::Task<std::optional<QString>> resolveUncached();
    static QCoro::Task<QString> installId();
    static QString generate();
    static QCoro::Task<> remember(Preferences &prefs, const QString &id);
};
