#include "support/norvane_test.h"

#include "platform/file_saver.h"
#include "platform/qt_file_saver.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>

using platform::FileSaver;

class TstFileSaver : public QObject
{
    Q_OBJECT

    static QByteArray contents(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void savesUnderAPlainName_data()
    {
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("saved");
        QTest::newRow("plain") << "report.xlsx"
                               << "report.xlsx";
        QTest::newRow("parent folders") << "../../etc/passwd"
                                        << "passwd";
        QTest::newRow("sub folder") << "a/b.xlsx"
                                    << "b.xlsx";
        QTest::newRow("windows path") << "C:\\Users\\x\\..\\evil.pdf"
                                      << "evil.pdf";
        QTest::newRow("control character")
            << QStringLiteral("con") + QChar(0) + QStringLiteral("trol") << "control";
        QTest::newRow("direction override")
            << QStringLiteral("invoice") + QChar(0x202E) + QStringLiteral("fdp.exe")
            << "invoicefdp.exe";
        QTest::newRow("empty") << ""
                               << "download";
        QTest::newRow("dots only") << ".."
                                   << "download";
        QTest::newRow("trailing slash") << "reports/"
                                        << "download";
        QTest::newRow("refused characters") << "a<b>:c?.txt"
                                            << "a_b__c_.txt";
        QTest::newRow("device name") << "CON.txt"
                                     << "_CON.txt";
        QTest::newRow("hidden and trailing dot") << " .profile. "
                                                 << "profile";
    }

    void savesUnderAPlainName()
    {
        QFETCH(QString, asked);
        QFETCH(QString, saved);
        QTemporaryDir root;
        const QString downloads = root.filePath(QStringLiteral("Downloads"));
        platform::QtFileSaver saver(
            nullptr, {downloads, root.filePath(QStringLiteral("Documents")), root.path()});

        const auto result = QCoro::waitFor(saver.saveToDownloads(asked, "data"));
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(QFileInfo(result.path).fileName(), saved);
        QCOMPARE(QFileInfo(result.path).absolutePath(), QDir(downloads).absolutePath());
        QCOMPARE(contents(result.path), QByteArray("data"));
    }

    void keepsEarlierFilesOrReplacesThem()
    {
        QTemporaryDir root;
        platform::QtFileSaver saver(nullptr,
                                    {root.filePath(QStringLiteral("Downloads")), {}, root.path()});
        const QString first =
            QCoro::waitFor(saver.saveToDownloads(QStringLiteral("report.xlsx"), "one")).path;
        const QString second =
            QCoro::waitFor(saver.saveToDownloads(QStringLiteral("report.xlsx"), "two")).path;
        const QString third =
            QCoro::waitFor(saver.saveToDownloads(QStringLiteral("report.xlsx"), "three")).path;
        const QString bare =
            QCoro::waitFor(saver.saveToDownloads(QStringLiteral("notes"), "n")).path;
        const QString bare2 =
            QCoro::waitFor(saver.saveToDownloads(QStringLiteral("notes"), "m")).path;

        QCOMPARE(QFileInfo(first).fileName(), QStringLiteral("report.xlsx"));
        QCOMPARE(QFileInfo(second).fileName(), QStringLiteral("report (1).xlsx"));
        QCOMPARE(QFileInfo(third).fileName(), QStringLiteral("report (2).xlsx"));
        QCOMPARE(QFileInfo(bare2).fileName(), QStringLiteral("notes (1)"));
        QCOMPARE(contents(first), QByteArray("one"));
        QCOMPARE(contents(second), QByteArray("two"));
        QCOMPARE(contents(bare), QByteArray("n"));

        const auto replaced = QCoro::waitFor(saver.saveToDownloads(
            QStringLiteral("report.xlsx"), "new", FileSaver::IfExists::Replace));
        QCOMPARE(replaced.path, first);
        QCOMPARE(contents(first), QByteArray("new"));
    }

    void temporaryFilesStayInAPrivateFolder()
    {
        QTemporaryDir root;
        platform::QtFileSaver saver(nullptr, {{}, {}, root.path()});
        const QString folder = saver.temporaryFolder();
        QVERIFY(!folder.isEmpty());
        QCOMPARE(saver.temporaryFolder(), folder);
        QCOMPARE(QFileInfo(folder).absolutePath(), QDir(root.path()).absolutePath());
#ifndef Q_OS_WIN
        QCOMPARE(QFileInfo(folder).permissions() & (QFile::ReadOther | QFile::ReadGroup),
                 QFile::Permissions());
#endif
        const auto a = QCoro::waitFor(saver.saveToTemporary(QStringLiteral("../doc.pdf"), "1"));
        const auto b = QCoro::waitFor(saver.saveToTemporary(QStringLiteral("doc.pdf"), "2"));
        QCOMPARE(a.path, QDir(folder).filePath(QStringLiteral("doc.pdf")));
        QCOMPARE(b.path, a.path); // the same name replaces the earlier file
        QCOMPARE(contents(a.path), QByteArray("2"));
    }

    void writeFailureIsReported()
    {
        QTemporaryDir root;
        const QString blocker = root.filePath(QStringLiteral("file"));
        QFile f(blocker);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // The "Downloads folder" is a file: nothing can be written there.
        platform::QtFileSaver saver(nullptr,
                                    {blocker + QStringLiteral("/Downloads"), {}, root.path()});
        const auto result = QCoro::waitFor(saver.saveToDownloads(QStringLiteral("a.txt"), "x"));
        QVERIFY(!result.ok);
        QVERIFY(!result.cancelled);
        QVERIFY(!result.error.isEmpty());
        QVERIFY(result.path.isEmpty());
    }
};

NORVANE_TEST(TstFileSaver)
#include "tst_file_saver.moc"
