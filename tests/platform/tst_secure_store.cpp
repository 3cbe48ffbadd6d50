#include "support/fake_platform.h"
#include "support/fake_secure_store.h"
#include "support/norvane_test.h"

#include "platform/platform.h"
#include "platform/qt_secure_store.h"

#include <QDirIterator>
#include <QSettings>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTest>

using Status = platform::SecureStore::Status;

class TstSecureStore : public QObject
{
    Q_OBJECT

    // Every file under the folders where settings or application data could land that
    // contains needle, as it is or in base64.
    static QStringList filesContaining(const QByteArray &needle)
    {
        QStringList roots;
        for (auto location : {QStandardPaths::AppConfigLocation, QStandardPaths::AppDataLocation,
                              QStandardPaths::AppLocalDataLocation, QStandardPaths::ConfigLocation,
                              QStandardPaths::GenericConfigLocation,
                              QStandardPaths::GenericDataLocation, QStandardPaths::CacheLocation})
            roots << QStandardPaths::writableLocation(location);
        roots << QFileInfo(QSettings().fileName()).absolutePath();
        roots << QFileInfo(
                     QSettings(QStringLiteral("norvane"), QStringLiteral("norvane")).fileName())
                     .absolutePath();

        QStringList hits;
        for (const QString &root : std::as_const(roots)) {
            QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile f(it.next());
                if (f.size() >= 4 * 1024 * 1024 || !f.open(QIODevice::ReadOnly))
                    continue;
                const QByteArray data = f.readAll();
                if (data.contains(needle) || data.contains(needle.toBase64()))
                    hits << f.fileName();
            }
        }
        return hits;
    }

private slots:
    void init() { norvane::test::installFakePlatform(); }

    // The system keychain is used or nothing is stored: never a plain file.
    void realStoreNeverKeepsSecretsInTheClear()
    {
        const QString key = QStringLiteral("tst_refresh_token");
        const QByteArray secret =
            "s3cret-" + QByteArray::number(QDateTime::currentMSecsSinceEpoch());
        platform::QtSecureStore store(QStringLiteral("norvane-tests"));

        const auto written = QCoro::waitFor(store.write(key, QString::fromLatin1(secret)));
        const auto read = QCoro::waitFor(store.read(key));
        QCOMPARE(filesContaining(secret), QStringList());
        if (written.ok) {
            // A keychain service runs here: the value round-trips through it.
            QCOMPARE(read.status, Status::Ok);
            QCOMPARE(read.value.toLatin1(), secret);
            QVERIFY(QCoro::waitFor(store.remove(key)).ok);
            QCOMPARE(QCoro::waitFor(store.read(key)).status, Status::NotFound);
        } else {
            const QString unavailable =
                QStringLiteral("Secure storage is not available on this computer.");
            QVERIFY2(written.error.startsWith(unavailable), qPrintable(written.error));
            // A failed read is an error, never "nothing stored".
            QCOMPARE(read.status, Status::Error);
            QVERIFY2(read.error.startsWith(unavailable), qPrintable(read.error));
            QVERIFY(!QCoro::waitFor(store.remove(key)).ok);
            QVERIFY(read.value.isEmpty());
            QVERIFY(!written.error.contains(QString::fromLatin1(secret)));
        }
    }

    void fakeRoundTripAndFailures()
    {
        platform::SecureStore &store = platform::secureStore();
        auto &fake = norvane::test::fakeSecureStore();

        QCOMPARE(QCoro::waitFor(store.read(QStringLiteral("access"))).status, Status::NotFound);
        QVERIFY(QCoro::waitFor(store.write(QStringLiteral("access"), QStringLiteral("tok"))).ok);
        const auto read = QCoro::waitFor(store.read(QStringLiteral("access")));
        QCOMPARE(read.status, Status::Ok);
        QCOMPARE(read.value, QStringLiteral("tok"));
        QVERIFY(QCoro::waitFor(store.remove(QStringLiteral("access"))).ok);
        QVERIFY(QCoro::waitFor(store.remove(QStringLiteral("access"))).ok); // gone already: fine
        QCOMPARE(QCoro::waitFor(store.read(QStringLiteral("access"))).status, Status::NotFound);

        fake.values.insert(QStringLiteral("access"), QStringLiteral("tok"));
        fake.failReads = true;
        const auto failedRead = QCoro::waitFor(store.read(QStringLiteral("access")));
        QCOMPARE(failedRead.status, Status::Error);
        QVERIFY(failedRead.value.isEmpty());
        QVERIFY(!failedRead.error.isEmpty());

        fake.failWrites = true;
        const auto failedWrite =
            QCoro::waitFor(store.write(QStringLiteral("access"), QStringLiteral("new")));
        QVERIFY(!failedWrite.ok);
        QVERIFY(!failedWrite.error.isEmpty());
        QCOMPARE(fake.values.value(QStringLiteral("access")), QStringLiteral("tok"));
        QCOMPARE(fake.calls.first(), QStringLiteral("read:access"));
    }
};

NORVANE_TEST(TstSecureStore)
#include "tst_secure_store.moc"
