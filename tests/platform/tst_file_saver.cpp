/*
 * Runs QtFileSaver against a fresh temporary directory per test and checks the names, places and
 * contents of what it writes or moves. The saver takes a parent and a list of folders: the first
 * is where downloads go, and the private temporary folder is made under the last. A requested name
 * is first reduced to a plain file name; then Downloads picks the next free numbered name unless
 * asked to replace, while the temporary folder overwrites. Results are read back from disk through
 * the returned path, so a reported success with wrong bytes still fails.
 */
#include "support/norvane_test.h"

#include "platform/file_saver.h"
#include "platform/qt_file_saver.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <vector>

using platform::FileSaver;

class TstFileSaver : public QObject
{
    Q_OBJECT

    static QByteArray contents(const QString &path)
    {
        // A file that cannot be opened reads as empty. The comparisons here expect at least one
        // byte, so a missing file fails them instead of passing unnoticed.
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void savesUnderAPlainName_data()
    {
        // The column names must match the QFETCH variables in the test of the same name without
        // _data, which Qt Test runs once per row.
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("saved");
        QTest::newRow("plain") << "report.xlsx"
                               << "report.xlsx";
        // Only the part after the last separator counts, so a name cannot climb out of the folder.
        QTest::newRow("parent folders") << "../../etc/passwd"
                                        << "passwd";
        QTest::newRow("sub folder") << "a/b.xlsx"
                                    << "b.xlsx";
        // Backslashes separate folders on every system, including those where a backslash is legal
        // in a file name.
        QTest::newRow("windows path") << "C:\\Users\\x\\..\\evil.pdf"
                                      << "evil.pdf";
        // The null is joined in as a QChar because a plain C string would end there. It is
        // dropped, not replaced, so the two halves close up to "control".
        QTest::newRow("control character")
            << QStringLiteral("con") + QChar(0) + QStringLiteral("trol") << "control";
        // U+202E makes the text after it display right to left, so "fdp.exe" would be shown as
        // "exe.pdf". Dropping it leaves the real extension visible.
        QTest::newRow("direction override")
            << QStringLiteral("invoice") + QChar(0x202E) + QStringLiteral("fdp.exe")
            << "invoicefdp.exe";
        // This row and the next two leave nothing usable after the folders are removed, so the
        // fallback name applies. For "reports/" the part after the slash is empty; the folder name
        // is not used in its place.
        QTest::newRow("empty") << ""
                               << "download";
        QTest::newRow("dots only") << ".."
                                   << "download";
        QTest::newRow("trailing slash") << "reports/"
                                        << "download";
        // Each refused character becomes one underscore: "<" gives one, the adjacent ">" and ":"
        // give two, and "?" gives one before the extension.
        QTest::newRow("refused characters") << "a<b>:c?.txt"
                                            << "a_b__c_.txt";
        // Windows reserves CON as a device name even with an extension; the leading underscore
        // makes it an ordinary name.
        QTest::newRow("device name") << "CON.txt"
                                     << "_CON.txt";
        // Spaces and dots are stripped from both ends, even when they alternate as they do here.
        QTest::newRow("hidden and trailing dot") << " .profile. "
                                                 << "profile";
    }

    // Saves one small file per row. The Downloads folder is not created beforehand, so a passing
    // row also shows that the saver makes it.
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
        // The file must sit directly in Downloads; a right file name in a subfolder or a parent
        // would still fail here.
        QCOMPARE(QFileInfo(result.path).absolutePath(), QDir(downloads).absolutePath());
        QCOMPARE(contents(result.path), QByteArray("data"));
    }

    // A long name is cut to what the file system holds (bytes, not characters), at a whole
    // letter, keeping its extension; it saves, and saves again beside the first.
    void longNamesFitTheFileSystem_data()
    {
        QTest::addColumn<QString>("name");
        // Each of these letters takes 3 bytes in UTF-8, so the name is 900 bytes before its
        // extension although it has only 300 characters.
        QTest::newRow("300 Devanagari letters")
            << QString(300, QChar(0x0915)) + QStringLiteral(".pdf");
        // Three code points of 3 bytes form one written cluster, so 120 repeats make 1080 bytes.
        QTest::newRow("letters with marks")
            << QStringLiteral("\u0915\u094D\u0937").repeated(120) + QStringLiteral(".xlsx");
        QTest::newRow("300 Latin letters")
            << QString(300, QLatin1Char('a')) + QStringLiteral(".xlsx");
        // Each emoji is a surrogate pair in the QString and 4 bytes in UTF-8: 200 QChars, 400
        // bytes. A cut by QChar count could split a pair.
        QTest::newRow("emoji") << QStringLiteral("\U0001F600").repeated(100) +
                                      QStringLiteral(".pdf");
    }
    void longNamesFitTheFileSystem()
    {
        QFETCH(QString, name);
        QTemporaryDir root;
        const QString downloads = root.filePath(QStringLiteral("Downloads"));
        platform::QtFileSaver saver(
            nullptr, {downloads, root.filePath(QStringLiteral("Documents")), root.path()});
        const auto first = QCoro::waitFor(saver.saveToDownloads(name, "one"));
        QVERIFY2(first.ok, qPrintable(first.error));
        const QString saved = QFileInfo(first.path).fileName();
        // The limit is 239 bytes of UTF-8. With ".pdf" taking 4, 235 remain for the base, which
        // holds at most 78 letters of 3 bytes (234).
        QVERIFY(saved.toUtf8().size() <= 255 - 16);
        QCOMPARE(QFileInfo(saved).suffix(), QFileInfo(name).suffix());
        // The shortened base must be an unchanged beginning of the requested name, so cutting may
        // only remove from the end.
        QVERIFY(name.startsWith(QFileInfo(saved).completeBaseName()));
        // Decoding UTF-8 that was cut inside a letter yields the replacement character, so its
        // absence shows that no such cut was made.
        QVERIFY(!saved.contains(QChar(QChar::ReplacementCharacter)));
        // The same long name again needs a different file name that still fits, so shortening and
        // numbering have to work together.
        const auto second = QCoro::waitFor(saver.saveToDownloads(name, "two"));
        QVERIFY2(second.ok, qPrintable(second.error));
        QVERIFY(second.path != first.path);
    }

    // Saves started together are written one after another, in the order asked: each keeps its
    // own file under the next free name.
    void savesStartedTogetherKeepTheirFiles()
    {
        QTemporaryDir root;
        platform::QtFileSaver saver(nullptr,
                                    {root.filePath(QStringLiteral("Downloads")), {}, root.path()});
        // QCoro tasks start when they are called, so all six saves are under way before the first
        // is awaited below.
        std::vector<QCoro::Task<platform::FileSaver::SaveResult>> saving;
        for (int i = 0; i < 6; ++i)
            saving.push_back(
                saver.saveToDownloads(QStringLiteral("report.xlsx"), QByteArray::number(i)));
        for (int i = 0; i < 6; ++i) {
            // A task can only be moved, hence the std::move. For i = 3 the file must be "report
            // (3).xlsx" and hold "3"; a mix-up between overlapping saves would show in the name or
            // the bytes.
            const auto saved = QCoro::waitFor(std::move(saving[std::size_t(i)]));
            QVERIFY2(saved.ok, qPrintable(saved.error));
            QCOMPARE(QFileInfo(saved.path).fileName(),
                     i == 0 ? QStringLiteral("report.xlsx")
                            : QStringLiteral("report (%1).xlsx").arg(i));
            QCOMPARE(contents(saved.path), QByteArray::number(i));
        }
    }

    void keepsEarlierFilesOrReplacesThem()
    {
        QTemporaryDir root;
        platform::QtFileSaver saver(nullptr,
                                    {root.filePath(QStringLiteral("Downloads")), {}, root.path()});
        // Each save is awaited before the next begins, so the numbers follow from the files
        // already on disk: none, then (1), then (2).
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
        // Without an extension the number goes at the very end of the name.
        QCOMPARE(QFileInfo(bare2).fileName(), QStringLiteral("notes (1)"));
        QCOMPARE(contents(first), QByteArray("one"));
        QCOMPARE(contents(second), QByteArray("two"));
        QCOMPARE(contents(bare), QByteArray("n"));

        // Replace goes to the plain name itself, not to the latest numbered copy, so the path
        // equals that of the first save.
        const auto replaced = QCoro::waitFor(saver.saveToDownloads(
            QStringLiteral("report.xlsx"), "new", FileSaver::IfExists::Replace));
        QCOMPARE(replaced.path, first);
        QCOMPARE(contents(first), QByteArray("new"));
    }

    // A finished file moves into Downloads under the same names a save takes, beside an
    // earlier file or over it; it is gone afterwards, and a missing one is a failure.
    void finishedFilesMoveIntoDownloads()
    {
        QTemporaryDir root;
        platform::QtFileSaver saver(nullptr,
                                    {root.filePath(QStringLiteral("Downloads")), {}, root.path()});
        const auto finished = [&root](const QString &name, const QByteArray &bytes) {
            const QString path = root.filePath(name);
            // The QFile is local to the lambda, so it is flushed and closed on return and the
            // whole file is on disk before it is moved.
            QFile f(path);
            if (f.open(QIODevice::WriteOnly))
                f.write(bytes);
            return path;
        };
        const QString a = finished(QStringLiteral("a.part"), "one");
        const auto first = QCoro::waitFor(saver.moveToDownloads(QStringLiteral("report.xlsx"), a));
        QVERIFY(first.ok);
        QCOMPARE(QFileInfo(first.path).fileName(), QStringLiteral("report.xlsx"));
        QCOMPARE(contents(first.path), QByteArray("one"));
        QVERIFY(!QFileInfo::exists(a));

        const QString b = finished(QStringLiteral("b.part"), "two");
        // The target name is cleaned before the search for a free one: "../report.xlsx" becomes
        // "report.xlsx", which is taken, so the file lands as "report (1).xlsx".
        const auto second =
            QCoro::waitFor(saver.moveToDownloads(QStringLiteral("../report.xlsx"), b));
        QCOMPARE(QFileInfo(second.path).fileName(), QStringLiteral("report (1).xlsx"));
        QCOMPARE(contents(second.path), QByteArray("two"));
        QCOMPARE(contents(first.path), QByteArray("one"));

        const QString c = finished(QStringLiteral("c.part"), "new");
        const auto replaced = QCoro::waitFor(
            saver.moveToDownloads(QStringLiteral("report.xlsx"), c, FileSaver::IfExists::Replace));
        QCOMPARE(replaced.path, first.path);
        QCOMPARE(contents(first.path), QByteArray("new"));

        const auto missing =
            QCoro::waitFor(saver.moveToDownloads(QStringLiteral("x.xlsx"), root.filePath("gone")));
        QVERIFY(!missing.ok);
        QVERIFY(!missing.error.isEmpty());
        // A failed move must not leave an empty or partial file under the target name.
        QVERIFY(!QFileInfo::exists(QDir(saver.downloadsFolder()).filePath("x.xlsx")));
    }

    // A finished file moves into the private folder over a file of its name; it is gone
    // afterwards.
    void finishedFilesMoveIntoTheTemporaryFolder()
    {
        QTemporaryDir root;
        platform::QtFileSaver saver(nullptr,
                                    {root.filePath(QStringLiteral("Downloads")), {}, root.path()});
        const auto finished = [&root](const QString &name, const QByteArray &bytes) {
            const QString path = root.filePath(name);
            QFile f(path);
            if (f.open(QIODevice::WriteOnly))
                f.write(bytes);
            return path;
        };
        const QString a = finished(QStringLiteral("a.part"), "one");
        const auto first = QCoro::waitFor(saver.moveToTemporary(QStringLiteral("../list.xlsx"), a));
        QVERIFY(first.ok);
        // The "../" in the requested name is dropped, so the file lands in the private folder and
        // not beside it.
        QCOMPARE(QFileInfo(first.path).dir().absolutePath(),
                 QDir(saver.temporaryFolder()).absolutePath());
        QCOMPARE(QFileInfo(first.path).fileName(), QStringLiteral("list.xlsx"));
        QCOMPARE(contents(first.path), QByteArray("one"));
        QVERIFY(!QFileInfo::exists(a));

        const QString b = finished(QStringLiteral("b.part"), "two");
        const auto second = QCoro::waitFor(saver.moveToTemporary(QStringLiteral("list.xlsx"), b));
        // Unlike Downloads, the temporary folder never numbers: a repeated name gives the same
        // path with the new contents.
        QCOMPARE(second.path, first.path);
        QCOMPARE(contents(first.path), QByteArray("two"));
        QVERIFY(!QFileInfo::exists(b));
    }

    void temporaryFilesStayInAPrivateFolder()
    {
        QTemporaryDir root;
        platform::QtFileSaver saver(nullptr, {{}, {}, root.path()});
        const QString folder = saver.temporaryFolder();
        QVERIFY(!folder.isEmpty());
        // Asking again returns the same folder, so paths handed out earlier stay in the folder
        // that later saves use.
        QCOMPARE(saver.temporaryFolder(), folder);
        QCOMPARE(QFileInfo(folder).absolutePath(), QDir(root.path()).absolutePath());
#ifndef Q_OS_WIN
        // Neither the group nor others may read the folder. The expected value is the empty set of
        // permission flags.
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
        // cancelled stays false so that a caller can tell a failed write from a user who backed
        // out, and the empty path keeps it from opening a file that was not written.
        QVERIFY(!result.cancelled);
        QVERIFY(!result.error.isEmpty());
        QVERIFY(result.path.isEmpty());
    }
};

NORVANE_TEST(TstFileSaver)
#include "tst_file_saver.moc"
