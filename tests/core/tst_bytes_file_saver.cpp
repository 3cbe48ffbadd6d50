/*
 * Runs the real bytes file saver against a fake platform that records what was saved and opened.
 * Each test starts with a fresh on-screen widget, saves through one helper that waits for the
 * result, and then compares the returned path, the recorded calls, the files on disk and the snack
 * bar. A refused or failed save has to leave neither an opened file nor a snack bar behind.
 */
#include "support/await.h"
#include "support/fake_file_saver.h"
#include "support/fake_platform.h"
#include "support/norvane_test.h"

#include "core/app_error.h"
#include "core/export/bytes_file_saver.h"
#include "core/widgets/snack_bar.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using norvane::test::await;
using norvane::test::fakeFileSaver;

namespace {

// The marker text keeps a file that cannot be opened apart from one that is empty.
QByteArray savedBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

} // namespace

// The Downloads file saver: bare names only, never a replaced file, only its own file opened.
class TstBytesFileSaver : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> m_screen;

    // The saver is held in a local so that it outlives the wait. A null context stands for a save
    // without a screen.
    QString save(const QByteArray &bytes, const QString &name, QWidget *context = nullptr)
    {
        const std::unique_ptr<BytesFileSaver> saver = bytes_file_saver_io::getBytesFileSaver();
        return await(saver->save(context, bytes, name));
    }

private slots:
    void init()
    {
        norvane::test::installFakePlatform();
        m_screen = std::make_unique<QWidget>();
        m_screen->resize(800, 600);
        m_screen->show();
    }
    void cleanup()
    {
        // Snack bars are taken down while the screen they were shown on still exists.
        SnackBar::hideAll();
        m_screen.reset();
    }

    // Each row breaks the bare name rule in one way. "C:report.xlsx" has no slash, yet on Windows
    // it means a path on that drive, so looking for separators is not enough.
    void refusesAnythingButABareName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << "";
        QTest::newRow("dot dot") << "..";
        QTest::newRow("parent path") << "../report.xlsx";
        QTest::newRow("absolute") << "/etc/cron.d/job";
        QTest::newRow("backslash") << "..\\..\\startup.bat";
        QTest::newRow("folder") << "reports/report.xlsx";
        QTest::newRow("drive") << "C:report.xlsx";
        QTest::newRow("control character") << QStringLiteral("report\n.xlsx");
        QTest::newRow("hidden") << ".bashrc";
        QTest::newRow("trailing blank") << "report.xlsx ";
    }
    void refusesAnythingButABareName()
    {
        QFETCH(QString, name);
        QVERIFY_THROWS_EXCEPTION(AppError, save("x", name, m_screen.get()));
        // The name has to be refused before anything reaches the platform, so no save may be
        // recorded, not just no opened file.
        QVERIFY(fakeFileSaver().saves.isEmpty());
        QVERIFY(fakeFileSaver().openedFiles.isEmpty());
        QVERIFY(!SnackBar::current(m_screen.get()));
    }

    void neverReplacesAFile()
    {
        const QString first = save("one", QStringLiteral("report.xlsx"), m_screen.get());
        const QString second = save("two", QStringLiteral("report.xlsx"), m_screen.get());
        // Without a screen the file is still written and opened.
        const QString third = save("three", QStringLiteral("report.xlsx"));
        const QString folder = fakeFileSaver().downloadsFolder();
        QCOMPARE(first, QDir(folder).filePath("report.xlsx"));
        QCOMPARE(second, QDir(folder).filePath("report (1).xlsx"));
        QCOMPARE(third, QDir(folder).filePath("report (2).xlsx"));
        QCOMPARE(savedBytes(first), QByteArray("one"));
        QCOMPARE(savedBytes(second), QByteArray("two"));
        QCOMPARE(fakeFileSaver().openedFiles, (QStringList{first, second, third}));
        // The third save had no screen, so the snack bar still names the second file.
        QCOMPARE(SnackBar::current(m_screen.get())->text(), "Downloaded: " + second);
    }

    void opensOnlyDocumentTypes()
    {
        // A program is written like any other file but not opened, so the csv saved after it is
        // the only entry in the opened list.
        const QString program = save("MZ", QStringLiteral("setup.exe"), m_screen.get());
        QVERIFY(QFileInfo::exists(program));
        QVERIFY(fakeFileSaver().openedFiles.isEmpty());
        const QString csv = save("a,b", QStringLiteral("rows.csv"), m_screen.get());
        QCOMPARE(fakeFileSaver().openedFiles, QStringList{csv});
    }

    void writeFailurePropagates()
    {
        fakeFileSaver().failure = QStringLiteral("Disk full");
        try {
            save("x", QStringLiteral("report.xlsx"), m_screen.get());
            // Reached only if the save returns instead of throwing.
            QFAIL("no failure");
        } catch (const AppError &e) {
            // The platform's own message has to arrive unchanged in the AppError.
            QCOMPARE(e.message(), QStringLiteral("Disk full"));
        }
        QVERIFY(fakeFileSaver().openedFiles.isEmpty());
        QVERIFY(!SnackBar::current(m_screen.get()));
    }
};

NORVANE_TEST(TstBytesFileSaver)
#include "tst_bytes_file_saver.moc"
