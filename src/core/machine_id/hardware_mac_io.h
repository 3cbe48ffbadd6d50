#pragma once

// Reads the hardware (MAC) addresses of the machine's network adapters and chooses the one that
// identifies the machine: the lowest usable address, so that the answer does not depend on the
// order in which adapters are listed. Addresses are "AA:BB:CC:DD:EE:FF" (upper case, colons).
//
// Windows: the system's adapter listing tool "getmac /fo csv /nh", run by its absolute path in
// the system folder with fixed arguments and no shell, for at most 4 s. Linux: the addresses of
// the adapters under /sys/class/net that sit on a device (virtual adapters have none).
// Elsewhere: no addresses (the install identifier is used).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace hardware_mac_io {

// The lowest usable adapter address, or none; never throws.
QCoro::Task<std::optional<QString>> hardwareMac();

// Among canonical addresses: the usable ones, without duplicates, lowest as text first; none
// when nothing is usable. Not usable: the all-zero, broadcast and 02:00:00:00:00:00 addresses
// and the vendor prefixes of virtual adapters.
std::optional<QString> lowest(const QStringList &addresses);

// The addresses in the tool's CSV output, one adapter a line: the first column, unquoted and
// canonicalised; placeholders such as "N/A" are skipped.
QStringList addressesFromListing(const QByteArray &output);

// Runs program (an absolute path) with the given arguments, no shell, and reads its listing;
// no addresses when it cannot start, crashes, exits with a code other than 0 or outlasts
// timeout (then it is killed).
QCoro::Task<QStringList> addressesFromTool(const QString &program, const QStringList &arguments,
                                           std::chrono::milliseconds timeout);

// The addresses of the adapters under root (laid out as /sys/class/net) that have a "device".
QStringList addressesFromSysfs(const QString &root);

// Replaces the system listing by reader (tests); an empty reader restores it.
using AdapterReader = std::function<QCoro::Task<QStringList>()>;
void setAdapterReader(AdapterReader reader);

} // namespace hardware_mac_io
