#include "core/machine_id/machine_id.h"

#include "core/machine_id/hardware_mac_io.h"
#include "core/preferences.h"
#include "core/single_flight.h"
#include "platform/platform.h"
#include "platform/secure_store.h"

#include <QRandomGenerator>
#include <utility>

const QString MachineId::kStorageKey = QStringLiteral("brevanta_machine_id");

namespace {

// QCoro 0.8 moves out of a non-const lvalue that is co_returned (as SingleFlight does with the
// result it hands to each caller); a value that can only be copied reaches every caller whole.
struct SharedId
{
    std::optional<QString> id;

    SharedId(std::optional<QString> value) : id(std::move(value)) {}
    SharedId(const SharedId &) = default;
    SharedId &operator=(const SharedId &) = default;
};

std::optional<QString> g_cached;
SingleFlight<SharedId> g_flight;

// The registered secure store, or nullptr when there is none.
platform::SecureStore *secureStore()
{
    try {
        return &platform::secureStore();
    } catch (const std::logic_error &) {
        return nullptr;
    }
}

} // namespace

QCoro::Task<std::optional<QString>> MachineId::resolve()
{
    if (g_cached)
        co_return std::as_const(g_cached);
    const SharedId shared = co_await g_flight.run([]() -> QCoro::Task<SharedId> {
        std::optional<QString> id = co_await resolveUncached();
        if (id)
            g_cached = id;
        co_return SharedId(std::move(id));
    });
    co_return shared.id;
}

void MachineId::clearCache()
{
    g_cached.reset();
}

QCoro::Task<std::optional<QString>> MachineId::resolveUncached()
{
    try {
        const std::optional<QString> mac = co_await hardware_mac_io::hardwareMac();
        if (mac && !mac->isEmpty())
            co_return mac;
        co_return co_await installId();
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<QString> MachineId::installId()
{
    Preferences &prefs = Preferences::instance();
    QString id;
    if (platform::SecureStore *store = secureStore()) {
        try {
            const platform::SecureStore::ReadResult read = co_await store->read(kStorageKey);
            if (read.status == platform::SecureStore::Status::Ok)
                id = read.value;
        } catch (...) {
            // A failed read counts as missing.
        }
    }
    if (id.trimmed().isEmpty())
        id = prefs.getString(kStorageKey);
    if (id.trimmed().isEmpty())
        id = generate();
    co_await remember(prefs, id);
    co_return id;
}

QString MachineId::generate()
{
    static const char digits[] = "0123456789abcdef";
    QString id;
    id.reserve(32);
    QRandomGenerator *random = QRandomGenerator::system();
    for (int i = 0; i < 32; ++i)
        id.append(QLatin1Char(digits[random->bounded(16)]));
    return id.toUpper();
}

QCoro::Task<> MachineId::remember(Preferences &prefs, const QString &id)
{
    if (platform::SecureStore *store = secureStore()) {
        try {
            co_await store->write(kStorageKey, id);
        } catch (...) {
            // The preferences copy below still keeps it.
        }
    }
    prefs.setString(kStorageKey, id);
}
