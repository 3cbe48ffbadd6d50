/*
 * Checks how export_files saves a generated document, opens it and reports it, with a fake
 * platform in place of the real one. Each test passes a name and bytes, waits for the coroutine to
 * end, then compares the returned path with what the fake file saver recorded and with the
 * SnackBar shown on the test's own window. A failure set on the fake takes the same path and must
 * come out as an AppError.
 */
#include "support/await.h"
#include "support/fake_file_saver.h"
#include "support/fake_platform.h"
#include "support/norvane_test.h"

#include "core/app_error.h"
#include "core/export/export_files.h"
#include "core/widgets/snack_bar.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <qcoro/qcorotask.h>

using norvane::test::fakeFileSaver;

// A generated document handed to the user: saved into Downloads under a plain name, opened
// only when its type is allowed, and told.
class TstSavedDocuments : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> m_screen;

private slots:
    // Runs before each data row too; the check for exactly one save relies on the fake starting
    // afresh.
    void init()
    {
        norvane::test::installFakePlatform();
        m_screen = std::make_unique<QWidget>();
        m_screen->resize(480, 320);
        m_screen->show();
    }
    void cleanup()
    {
        // Snack bars go first, while the widget they were shown on still exists.
        SnackBar::hideAll();
        m_screen.reset();
    }

    void savedOpenedAndTold_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<bool>("opened");
        QTest::newRow("pdf") << "draft_deal_note_1741152000000.pdf"
                             << "draft_deal_note_1741152000000.pdf" << true;
        // The folder steps are dropped, so the file lands in the Downloads folder itself, which
        // the absolutePath check confirms.
        QTest::newRow("path reduced to its name") << "../../evil/note.pdf"
                                                  << "note.pdf" << true;
        QTest::newRow("program never opened") << "setup.exe"
                                              << "setup.exe" << false;
    }
    void savedOpenedAndTold()
    {
        QFETCH(QString, name);
        QFETCH(QString, saved);
        QFETCH(bool, opened);
        // The bytes are the same in each row, so only the name can decide about opening: setup.exe
        // stays closed although its content begins like a PDF.
        const QString path = norvane::test::await(
            export_files::saveDownloadAndOpen(m_screen.get(), name, QByteArray("%PDF-1.4")));
        QCOMPARE(fakeFileSaver().saves.size(), 1);
        const auto &save = fakeFileSaver().saves.first();
        QCOMPARE(save.kind, norvane::test::FakeFileSaver::Save::Kind::Downloads);
        QCOMPARE(save.ifExists, platform::FileSaver::IfExists::KeepBoth);
        QCOMPARE(QFileInfo(path).fileName(), saved);
        QCOMPARE(QFileInfo(path).absolutePath(),
                 QDir(fakeFileSaver().downloadsFolder()).absolutePath());
        QCOMPARE(fakeFileSaver().openedFiles, opened ? QStringList{path} : QStringList{});
        SnackBar *snack = SnackBar::current(m_screen.get());
        QVERIFY(snack);
        QCOMPARE(snack->text(), QStringLiteral("Downloaded: ") + path);
    }

    // A second save under a name already in Downloads keeps both files: the new one takes the
    // next free " (n)" name, whichever of the two savers writes it.
    void sameNameTwiceKeepsBoth()
    {
        const QString first = norvane::test::await(
            export_files::saveDownloadAndOpen(m_screen.get(), "note.pdf", "%PDF-one"));
        const QString second = norvane::test::await(
            export_files::saveDownloadAndOpen(m_screen.get(), "note.pdf", "%PDF-two"));
        // This save takes no screen, so the last check below still finds the message of the second
        // one.
        const QString third =
            norvane::test::await(export_files::saveToDownloads("note.pdf", "%PDF-three")).path;
        // A file that cannot be opened reads as "<missing>", which tells it apart from an empty
        // file when a check fails.
        const auto contents = [](const QString &path) {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
        };
        QCOMPARE(QFileInfo(first).fileName(), QStringLiteral("note.pdf"));
        QCOMPARE(QFileInfo(second).fileName(), QStringLiteral("note (1).pdf"));
        QCOMPARE(QFileInfo(third).fileName(), QStringLiteral("note (2).pdf"));
        QCOMPARE(contents(first), QByteArray("%PDF-one"));
        QCOMPARE(contents(second), QByteArray("%PDF-two"));
        QCOMPARE(contents(third), QByteArray("%PDF-three"));
        QCOMPARE(SnackBar::current(m_screen.get())->text(),
                 QStringLiteral("Downloaded: ") + second);
    }

    // A failed write is thrown to the caller; nothing is opened or told.
    void failedWriteThrows()
    {
        fakeFileSaver().failure = QStringLiteral("Disk full");
        QString message;
        try {
            norvane::test::await(
                export_files::saveDownloadAndOpen(m_screen.get(), "a.pdf", "%PDF"));
        } catch (const AppError &e) {
            message = e.message();
        }
        // The message stays empty when nothing is thrown, so a swallowed error fails here too.
        QCOMPARE(message, QStringLiteral("Disk full"));
        QVERIFY(fakeFileSaver().openedFiles.isEmpty());
        QVERIFY(!SnackBar::current(m_screen.get()));
    }
};

NORVANE_TEST(TstSavedDocuments)
#include "tst_saved_documents.moc"
