#include "support/norvane_test.h"

#include "core/machine_id/hardware_mac_io.h"
#include "core/machine_id/machine_id.h"
#include "core/preferences.h"
#include "support/fake_platform.h"
#include "support/fake_secure_store.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <qcoro/qcorotask.h>
#include <qcoro/qcorotimer.h>

#include <chrono>

using namespace std::chrono_literals;

namespace {

const QString kPhysicalLow = QStringLiteral("00:1A:2B:3C:4D:5E");
const QString kPhysicalHigh = QStringLiteral("B4:2E:99:00:00:02");
const QString kStoredA = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
const QString kStoredB = QStringLiteral("FEDCBA9876543210FEDCBA9876543210");

// An adapter listing that answers after a short delay and counts how often it was read.
struct SlowListing
{
    QStringList addresses;
    int reads = 0;

    hardware_mac_io::AdapterReader reader()
    {
        return [this]() -> QCoro::Task<QStringList> {
            ++reads;
            co_await QCoro::sleepFor(50ms);
            co_return std::as_const(addresses);
        };
    }
};

#ifdef Q_OS_UNIX
// An executable script standing in for the adapter tool.
QString writeTool(const QTemporaryDir &dir, const QString &name, const QByteArray &body)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write("#!/bin/sh\n" + body + "\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}
#endif

} // namespace

class TstMachineId : public QObject
{
    Q_OBJECT

    static norvane::test::FakeSecureStore &store() { return norvane::test::fakeSecureStore(); }

    static QRegularExpression installIdPattern()
    {
        return QRegularExpression(QStringLiteral("^[0-9A-F]{32}$"));
    }

    std::optional<QString> resolveWith(const QStringList &addresses)
    {
        hardware_mac_io::setAdapterReader(
            [addresses]() -> QCoro::Task<QStringList> { co_return addresses; });
        return QCoro::waitFor(MachineId::resolve());
    }

private slots:
    void init()
    {
        MachineId::clearCache();
        norvane::test::installFakePlatform();
        Preferences::instance().remove(MachineId::kStorageKey);
    }

    void cleanup()
    {
        hardware_mac_io::setAdapterReader({});
        MachineId::clearCache();
    }

    void lowestUsableAddress_data()
    {
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<QString>("expected"); // empty: none

        QTest::newRow("lowest of two physical")
            << QStringList{kPhysicalHigh, kPhysicalLow} << kPhysicalLow;
        QTest::newRow("listing order does not matter")
            << QStringList{kPhysicalLow, kPhysicalHigh} << kPhysicalLow;
        QTest::newRow("virtual adapters only")
            << QStringList{"00:15:5D:01:02:03", "08:00:27:AA:BB:CC", "52:54:00:12:34:56",
                           "00:50:56:C0:00:08", "0A:00:27:00:00:11", "00:1C:42:00:00:00"}
            << QString();
        QTest::newRow("virtual sorts first but is skipped")
            << QStringList{"00:0C:29:00:00:01", "00:05:69:00:00:01", "00:1C:14:00:00:01",
                           "00:03:FF:00:00:01", "00:16:3E:00:00:01", kPhysicalHigh}
            << kPhysicalHigh;
        QTest::newRow("placeholder addresses")
            << QStringList{"00:00:00:00:00:00", "FF:FF:FF:FF:FF:FF", "02:00:00:00:00:00"}
            << QString();
        QTest::newRow("duplicates") << QStringList{kPhysicalHigh, kPhysicalHigh} << kPhysicalHigh;
        QTest::newRow("not an address") << QStringList{"00:1A:2B:3C:4D", ""} << QString();
        QTest::newRow("nothing listed") << QStringList{} << QString();
    }

    void lowestUsableAddress()
    {
        QFETCH(QStringList, addresses);
        QFETCH(QString, expected);
        QCOMPARE(hardware_mac_io::lowest(addresses).value_or(QString()), expected);
        QCOMPARE(resolveWith(addresses) == std::optional<QString>(expected), !expected.isEmpty());
    }

    void readsToolListing_data()
    {
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("adapters and placeholders")
            << QByteArray("\"00-1A-2B-3C-4D-5E\",\"\\Device\\Tcpip_{6B1C5A0E-1111}\"\r\n"
                          "\"N/A\",\"Hardware not present\"\r\n"
                          "\"b4-2e-99-00-00-02\",\"Media disconnected\"\r\n"
                          "\"Disabled\",\"Disconnected\"\r\n")
            << QStringList{kPhysicalLow, kPhysicalHigh};
        QTest::newRow("too many digits")
            << QByteArray("\"00-1A-2B-3C-4D-5E-6F\",\"x\"\n") << QStringList{};
        QTest::newRow("empty output") << QByteArray() << QStringList{};
    }

    void readsToolListing()
    {
        QFETCH(QByteArray, output);
        QFETCH(QStringList, expected);
        QCOMPARE(hardware_mac_io::addressesFromListing(output), expected);
    }

    void toolFailuresGiveNoAddresses_data()
    {
        QTest::addColumn<QString>("tool");      // script name, or a path to use as it is
        QTest::addColumn<QByteArray>("script"); // empty: no script is written
        QTest::addColumn<QStringList>("expected");

        const QByteArray listing = "echo '\"00-1A-2B-3C-4D-5E\",\"\\\\Device\\\\Tcpip\"'";
        QTest::newRow("listing read") << "getmac" << listing << QStringList{kPhysicalLow};
        QTest::newRow("fixed arguments passed unchanged")
            << "getmac"
            << "[ \"$#:$1:$2:$3\" = \"3:/fo:csv:/nh\" ] || exit 3\n" + listing
            << QStringList{kPhysicalLow};
        QTest::newRow("exit code not 0") << "getmac" << listing + "\nexit 1" << QStringList{};
        QTest::newRow("runs too long") << "getmac" << QByteArray("exec sleep 10") << QStringList{};
        QTest::newRow("missing tool") << "/nonexistent/getmac" << QByteArray() << QStringList{};
        QTest::newRow("not an absolute path") << "getmac" << QByteArray() << QStringList{};
    }

    void toolFailuresGiveNoAddresses()
    {
#ifndef Q_OS_UNIX
        QSKIP("The stand-in tools are shell scripts");
#else
        QFETCH(QString, tool);
        QFETCH(QByteArray, script);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        const QString program = script.isEmpty() ? tool : writeTool(dir, tool, script);
        QElapsedTimer clock;
        clock.start();
        const QStringList addresses = QCoro::waitFor(hardware_mac_io::addressesFromTool(
            program, {QStringLiteral("/fo"), QStringLiteral("csv"), QStringLiteral("/nh")}, 500ms));
        QCOMPARE(addresses, expected);
        QVERIFY2(clock.elapsed() < 3000, "the time limit was not kept");
#endif
    }

    void readsPhysicalAdaptersFromSysfs()
    {
        QTemporaryDir root;
        const auto adapter = [&](const QString &name, const QByteArray &address, bool device) {
            QDir(root.path()).mkpath(name + (device ? "/device" : ""));
            QFile f(root.filePath(name + "/address"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(address + "\n");
        };
        adapter("eth0", "b4:2e:99:00:00:02", true);
        adapter("wlan0", "00:1a:2b:3c:4d:5e", true);
        adapter("docker0", "02:42:ac:11:00:02", false);
        adapter("lo", "00:00:00:00:00:00", false);
        adapter("ib0", "80:00:02:08:fe:80:00:00:00:00:00:00:00:02:c9:03:00:0a:8f:91", true);
        QStringList found = hardware_mac_io::addressesFromSysfs(root.path());
        found.sort();
        QCOMPARE(found, (QStringList{kPhysicalLow, kPhysicalHigh}));
    }

    void hardwareAddressIsTheIdentifier()
    {
        QCOMPARE(resolveWith({kPhysicalHigh, kPhysicalLow}), std::optional<QString>(kPhysicalLow));
        QVERIFY(!Preferences::instance().contains(MachineId::kStorageKey));
        QVERIFY(store().values.isEmpty());
    }

    void installIdWhenNoUsableAdapter()
    {
        const std::optional<QString> id = resolveWith({"00:15:5D:01:02:03"});
        QVERIFY(id);
        QVERIFY2(installIdPattern().match(*id).hasMatch(), qPrintable(*id));
        QCOMPARE(Preferences::instance().getString(MachineId::kStorageKey), *id);
        QCOMPARE(store().values.value(MachineId::kStorageKey), *id);

        // Made once: a later run finds the same identifier.
        MachineId::clearCache();
        QCOMPARE(resolveWith({}), id);
    }

    void installIdFromStores_data()
    {
        QTest::addColumn<QString>("secure"); // empty: not stored
        QTest::addColumn<bool>("secureFails");
        QTest::addColumn<QString>("prefs");
        QTest::addColumn<QString>("expected"); // empty: a new one

        QTest::newRow("secure store only") << kStoredA << false << QString() << kStoredA;
        QTest::newRow("preferences only, copied back")
            << QString() << false << kStoredB << kStoredB;
        QTest::newRow("secure store wins") << kStoredA << false << kStoredB << kStoredA;
        QTest::newRow("secure read fails") << kStoredA << true << kStoredB << kStoredB;
        QTest::newRow("blank values") << "   " << false << " " << QString();
    }

    void installIdFromStores()
    {
        QFETCH(QString, secure);
        QFETCH(bool, secureFails);
        QFETCH(QString, prefs);
        QFETCH(QString, expected);
        if (!secure.isEmpty())
            store().values.insert(MachineId::kStorageKey, secure);
        if (!prefs.isEmpty())
            Preferences::instance().setString(MachineId::kStorageKey, prefs);
        store().failReads = secureFails;

        const QString id = resolveWith({}).value_or(QString());
        if (expected.isEmpty()) {
            QVERIFY2(installIdPattern().match(id).hasMatch(), qPrintable(id));
            QVERIFY(id != secure.trimmed() && id != prefs.trimmed());
        } else {
            QCOMPARE(id, expected);
        }
        QCOMPARE(store().values.value(MachineId::kStorageKey), id);
        QCOMPARE(Preferences::instance().getString(MachineId::kStorageKey), id);
    }

    void failingListingFallsBackToInstallId()
    {
        hardware_mac_io::setAdapterReader([]() -> QCoro::Task<QStringList> {
            co_await QCoro::sleepFor(1ms);
            throw std::runtime_error("listing broke");
        });
        const std::optional<QString> id = QCoro::waitFor(MachineId::resolve());
        QVERIFY(id && installIdPattern().match(*id).hasMatch());
    }

    void concurrentCallersShareOneResolution()
    {
        SlowListing listing{{kPhysicalHigh}};
        hardware_mac_io::setAdapterReader(listing.reader());

        QCoro::Task<std::optional<QString>> first = MachineId::resolve();
        QCoro::Task<std::optional<QString>> second = MachineId::resolve();
        QCOMPARE(QCoro::waitFor(first), std::optional<QString>(kPhysicalHigh));
        QCOMPARE(QCoro::waitFor(second), std::optional<QString>(kPhysicalHigh));
        QCOMPARE(listing.reads, 1);

        // Cached for the rest of the run, even when the adapters change.
        listing.addresses = {kPhysicalLow};
        for (int i = 0; i < 2; ++i)
            QCOMPARE(QCoro::waitFor(MachineId::resolve()), std::optional<QString>(kPhysicalHigh));
        QCOMPARE(listing.reads, 1);
    }
};

NORVANE_TEST(TstMachineId)
#include "tst_machine_id.moc"
