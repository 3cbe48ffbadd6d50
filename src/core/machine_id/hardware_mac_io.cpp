#include "core/machine_id/hardware_mac_io.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <algorithm>
#include <qcoro/qcoroprocess.h>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

namespace hardware_mac_io {
namespace {

using namespace std::chrono_literals;

constexpr auto kToolTimeout = 4s;

const QStringList kExcluded = {QStringLiteral("00:00:00:00:00:00"),
                               QStringLiteral("FF:FF:FF:FF:FF:FF"),
                               QStringLiteral("02:00:00:00:00:00")};

// Vendor prefixes of virtual adapters (VMware, VirtualBox, Hyper-V, Xen, QEMU/KVM, Parallels...).
const QStringList kVirtualPrefixes = {
    QStringLiteral("00:50:56"), QStringLiteral("00:0C:29"), QStringLiteral("00:05:69"),
    QStringLiteral("00:1C:14"), QStringLiteral("08:00:27"), QStringLiteral("0A:00:27"),
    QStringLiteral("00:15:5D"), QStringLiteral("00:03:FF"), QStringLiteral("00:16:3E"),
    QStringLiteral("52:54:00"), QStringLiteral("00:1C:42")};

AdapterReader &adapterReader()
{
    static AdapterReader reader;
    return reader;
}

struct ToolResult
{
    int exitCode = -1;
    QByteArray output;
};

// "00-1a-2b-3c-4d-5e" -> "00:1A:2B:3C:4D:5E"; empty unless exactly 12 hex digits remain.
QString canonical(const QString &text)
{
    QString hex;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F'))
            hex.append(c.toUpper());
    }
    if (hex.size() != 12)
        return {};
    QStringList pairs;
    for (int i = 0; i < 12; i += 2)
        pairs << hex.mid(i, 2);
    return pairs.join(QLatin1Char(':'));
}

bool isUsable(const QString &address)
{
    if (address.size() != 17 || kExcluded.contains(address))
        return false;
    return std::none_of(kVirtualPrefixes.cbegin(), kVirtualPrefixes.cend(),
                        [&](const QString &prefix) { return address.startsWith(prefix); });
}

QCoro::Task<std::optional<ToolResult>> run(const QString &program, const QStringList &arguments,
                                           std::chrono::milliseconds timeout)
{
    if (program.isEmpty() || !QFileInfo(program).isAbsolute())
        co_return std::nullopt;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    const auto started = std::chrono::steady_clock::now();
    auto starting = qCoro(process).start(QIODevice::ReadOnly, timeout);
    if (!co_await std::move(starting))
        co_return std::nullopt;
    const auto left = std::max(timeout - std::chrono::duration_cast<std::chrono::milliseconds>(
                                             std::chrono::steady_clock::now() - started),
                               std::chrono::milliseconds(1));
    auto finishing = qCoro(process).waitForFinished(left);
    if (!co_await std::move(finishing)) {
        process.kill();
        co_await qCoro(process).waitForFinished(1s);
        co_return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit)
        co_return std::nullopt;
    co_return ToolResult{process.exitCode(), process.readAllStandardOutput()};
}

#ifdef Q_OS_WIN
QString systemTool(const QString &fileName)
{
    wchar_t dir[MAX_PATH];
    const UINT length = GetSystemDirectoryW(dir, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return {};
    return QDir::toNativeSeparators(
        QDir(QString::fromWCharArray(dir, int(length))).filePath(fileName));
}
#endif

QCoro::Task<QStringList> systemAdapters()
{
#if defined(Q_OS_WIN)
    co_return co_await addressesFromTool(
        systemTool(QStringLiteral("getmac.exe")),
        {QStringLiteral("/fo"), QStringLiteral("csv"), QStringLiteral("/nh")}, kToolTimeout);
#elif defined(Q_OS_LINUX)
    co_return addressesFromSysfs(QStringLiteral("/sys/class/net"));
#else
    co_return QStringList();
#endif
}

} // namespace

std::optional<QString> lowest(const QStringList &addresses)
{
    QStringList usable;
    for (const QString &a : addresses) {
        if (isUsable(a))
            usable << a;
    }
    usable.removeDuplicates();
    if (usable.isEmpty())
        return std::nullopt;
    std::sort(usable.begin(), usable.end());
    return usable.first();
}

QStringList addressesFromListing(const QByteArray &output)
{
    QStringList addresses;
    for (const QByteArray &line : output.split('\n')) {
        QString first = QString::fromLocal8Bit(line).section(QLatin1Char(','), 0, 0);
        first.remove(QLatin1Char('"'));
        const QString address = canonical(first.trimmed());
        if (!address.isEmpty())
            addresses << address;
    }
    return addresses;
}

QCoro::Task<QStringList> addressesFromTool(const QString &program, const QStringList &arguments,
                                           std::chrono::milliseconds timeout)
{
    const std::optional<ToolResult> result = co_await run(program, arguments, timeout);
    if (!result || result->exitCode != 0)
        co_return QStringList();
    co_return addressesFromListing(result->output);
}

QStringList addressesFromSysfs(const QString &root)
{
    QStringList addresses;
    const QDir dir(root);
    const QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    for (const QString &name : names) {
        const QDir adapter(dir.filePath(name));
        if (!QFileInfo::exists(adapter.filePath(QStringLiteral("device"))))
            continue;
        QFile file(adapter.filePath(QStringLiteral("address")));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString address = canonical(QString::fromLatin1(file.readAll().trimmed()));
        if (!address.isEmpty())
            addresses << address;
    }
    return addresses;
}

QCoro::Task<std::optional<QString>> hardwareMac()
{
    try {
        const AdapterReader reader = adapterReader();
        QStringList addresses;
        if (reader)
            addresses = co_await reader();
        else
            addresses = co_await systemAdapters();
        co_return lowest(addresses);
    } catch (...) {
        co_return std::nullopt;
    }
}

void setAdapterReader(AdapterReader reader)
{
    adapterReader() = std::move(reader);
}

} // namespace hardware_mac_io
