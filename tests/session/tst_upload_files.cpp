/*
 * Exercises the helpers that read a type or name from a path or address, the picking of a document
 * for upload, and the opening of a picked file. The helpers run on tables of plain strings. The
 * other tests first load the shared fake selector or saver, then wait for the coroutine, and
 * compare its result with what the fakes handed out or recorded. init() installs the fake platform
 * before each test and each data row.
 */
#include "support/fake_file_saver.h"
#include "support/fake_file_selector.h"
#include "support/fake_platform.h"
#include "support/norvane_test.h"

#include "core/utils/upload_files.h"
#include "core/widgets/snack_bar.h"

#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <qcoro/qcorotask.h>

using norvane::test::fakeFileSaver;
using norvane::test::fakeFileSelector;

namespace {
// Sets the two fields the tests need. name is what the user sees and path is where the bytes lie;
// several tests let the two disagree.
platform::FileSelector::PickedFile picked(const QString &name, const QString &path)
{
    platform::FileSelector::PickedFile f;
    f.name = name;
    f.path = path;
    return f;
}
} // namespace

class TstUploadFiles : public QObject
{
    Q_OBJECT

private slots:
    void init() { norvane::test::installFakePlatform(); }

    void extensionOf_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("extension");
        QTest::newRow("query and fragment") << "/media/docs/Report.PDF?x=1#p2"
                                            << "pdf";
        QTest::newRow("no dot") << "/media/docs/README"
                                << "";
        // Both kinds of slash end a folder name, so the dot in "a.b" is not taken for the start of
        // a type.
        QTest::newRow("dot in a Windows folder") << "C:\\Users\\a\\Scans\\a.b\\photo.jpg"
                                                 << "jpg";
        QTest::newRow("dot in a folder, none in the name") << "/home/a.b/notes"
                                                           << "";
        QTest::newRow("ends with a dot") << "scan."
                                         << "";
        // The last dot of the whole string stands in "sig=1.2"; going by it would give "2" instead
        // of "webp".
        QTest::newRow("address") << "https://x.example/a/b.webp?sig=1.2"
                                 << "webp";
    }
    void extensionOf()
    {
        QFETCH(QString, input);
        QFETCH(QString, extension);
        QCOMPARE(upload_file_utils::extensionOf(input), extension);
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("lastPart"); // query and fragment kept
        // fileNameOf() drops query and fragment and leaves %20 encoded. lastPathPart() cuts at the
        // last slash of the whole string, here the one inside "sig=1/2", so just "2#p" remains.
        QTest::newRow("address") << "https://x.example/a/b%20c.pdf?sig=1/2#p"
                                 << "b%20c.pdf"
                                 << "2#p";
        QTest::newRow("windows path") << "C:\\Scans\\deed.PDF"
                                      << "deed.PDF"
                                      << "deed.PDF";
        // A # starts a fragment even in a bare file name, so fileNameOf() loses "#1.txt" and with
        // it the type, while lastPathPart() keeps the whole name.
        QTest::newRow("bare name") << "notes#1.txt"
                                   << "notes"
                                   << "notes#1.txt";
        QTest::newRow("folder only") << "/media/docs/"
                                     << ""
                                     << "";
    }
    void fileNames()
    {
        QFETCH(QString, input);
        QFETCH(QString, fileName);
        QFETCH(QString, lastPart);
        QCOMPARE(upload_file_utils::fileNameOf(input), fileName);
        QCOMPARE(upload_file_utils::lastPathPart(input), lastPart);
    }

    void uploadAndDisplayTests_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("pdf");
        QTest::addColumn<bool>("image");
        QTest::newRow("empty") << "" << false << false << false;
        // This path and the address in the next row pass as uploads although one has no type and
        // the other is a gif, which the picker does not allow. A bare name has to end in an
        // allowed type: webp passes, heic does not.
        QTest::newRow("stored, any type") << "/media/x" << true << false << false;
        QTest::newRow("address") << "https://cdn.example/a.gif" << true << false << true;
        QTest::newRow("webp") << "scan.webp" << true << false << true;
        QTest::newRow("heic") << "scan.heic" << false << false << false;
        QTest::newRow("PDF") << "deed.PDF" << true << true << false;
        QTest::newRow("bmp is shown, not uploaded") << "pic.bmp" << false << false << true;
    }
    void uploadAndDisplayTests()
    {
        QFETCH(QString, value);
        QFETCH(bool, valid);
        QFETCH(bool, pdf);
        QFETCH(bool, image);
        QCOMPARE(upload_file_utils::isValidUploadFile(value), valid);
        QCOMPARE(upload_file_utils::isPdfUrl(value), pdf);
        QCOMPARE(upload_file_utils::isImageUrl(value), image);
    }

    void pickDocumentRefusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("error");
        QTest::newRow("no local path")
            << "a.pdf"
            << ""
            << "Could not read that file. Try picking it from Files or Downloads instead.";
        QTest::newRow("HEIC")
            << "photo.HEIC"
            << "/tmp/photo.HEIC"
            << "iPhone HEIC photos are not supported. Share the photo on WhatsApp (or save it as "
               "JPG) and upload that.";
        QTest::newRow("no dot: the whole name is the type")
            << "invoice"
            << "/tmp/invoice"
            << "A .invoice file cannot be uploaded. Allowed: PDF, JPG, JPEG, PNG, WEBP.";
        QTest::newRow("docx")
            << "cv.docx"
            << "/tmp/cv.docx"
            << "A .docx file cannot be uploaded. Allowed: PDF, JPG, JPEG, PNG, WEBP.";
        // The trailing dot leaves an empty type and "/tmp/scan" offers none either, so the message
        // cannot name one. In the "invoice" row the whole name serves as the type and is quoted.
        QTest::newRow("name ends with a dot, path has none")
            << "scan."
            << "/tmp/scan"
            << "That file has no file type. Allowed: PDF, JPG, JPEG, PNG, WEBP.";
    }
    // The test creates none of the paths in its table, so each refusal has to follow from name and
    // path, not from the file's content.
    void pickDocumentRefusals()
    {
        QFETCH(QString, name);
        QFETCH(QString, path);
        QFETCH(QString, error);
        fakeFileSelector().nextFiles = {picked(name, path)};
        const PickedDocument doc = QCoro::waitFor(upload_file_utils::pickDocument());
        QVERIFY(!doc.path);
        QCOMPARE(doc.error.value_or(QString()), error);
    }

    void pickDocumentAccepts()
    {
        QTemporaryDir dir;
        QFile plain(dir.filePath(QStringLiteral("upload-123")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.write("%PDF-1.4");
        // Closing writes out what QFile still holds in its buffer; a copy made before that could
        // come out short.
        plain.close();

        // Cancelled: neither field.
        fakeFileSelector().nextFiles = {};
        QVERIFY(QCoro::waitFor(upload_file_utils::pickDocument()).cancelled());

        // The path already carries the type.
        fakeFileSelector().nextFiles = {
            picked(QStringLiteral("Deed.PDF"), dir.filePath(QStringLiteral("Deed.pdf")))};
        // Deed.pdf is never created in the folder, so the path must come back as it is, without a
        // copy. It keeps its own spelling, not the "Deed.PDF" of the name.
        QCOMPARE(QCoro::waitFor(upload_file_utils::pickDocument()).path.value_or(QString()),
                 dir.filePath(QStringLiteral("Deed.pdf")));

        // A PDF whose local path has no extension is copied under its name into the app's
        // private temporary folder; nothing is written next to the user's file.
        const QString temporary = fakeFileSaver().temporaryFolder();
        fakeFileSelector().nextFiles = {picked(QStringLiteral("deed.pdf"), plain.fileName())};
        const PickedDocument doc = QCoro::waitFor(upload_file_utils::pickDocument());
        QCOMPARE(doc.path.value_or(QString()),
                 QDir(temporary).filePath(QStringLiteral("deed.pdf")));
        QVERIFY(!doc.error);
        // The comparison above leaves the function if path is missing, so it can be dereferenced
        // here.
        QFile copy(*doc.path);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), QByteArray("%PDF-1.4"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 QStringList{QStringLiteral("upload-123")});

        // A second pick keeps the first copy; a display name without the type is named after
        // the picked file.
        fakeFileSelector().nextFiles = {picked(QStringLiteral("deed.pdf"), plain.fileName())};
        QCOMPARE(QCoro::waitFor(upload_file_utils::pickDocument()).path.value_or(QString()),
                 QDir(temporary).filePath(QStringLiteral("deed (1).pdf")));
        // "PDF" has no dot, so the whole name counts as the type and is accepted. It gives no
        // usable file name, though, so the copy joins the base name of the path to the type:
        // "upload-123" and ".pdf".
        fakeFileSelector().nextFiles = {picked(QStringLiteral("PDF"), plain.fileName())};
        QCOMPARE(QCoro::waitFor(upload_file_utils::pickDocument()).path.value_or(QString()),
                 QDir(temporary).filePath(QStringLiteral("upload-123.pdf")));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 QStringList{QStringLiteral("upload-123")});

        // No copy can be made: the picked path is used.
        QVERIFY(QDir(temporary).removeRecursively());
        fakeFileSelector().nextFiles = {picked(QStringLiteral("deed.pdf"), plain.fileName())};
        QCOMPARE(QCoro::waitFor(upload_file_utils::pickDocument()).path.value_or(QString()),
                 plain.fileName());
        // Puts back the folder removed above, so that nothing that runs later finds it gone.
        QVERIFY(QDir().mkpath(temporary));
    }

    void viewPickedFileMessages_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("message");
        QTest::newRow("opened") << int(platform::FileSaver::OpenResult::Opened) << "";
        QTest::newRow("no application") << int(platform::FileSaver::OpenResult::NoApplication)
                                        << "No app on this device can open deed.pdf.";
        QTest::newRow("failed") << int(platform::FileSaver::OpenResult::Failed)
                                << "Could not open deed.pdf.";
    }
    void viewPickedFileMessages()
    {
        QFETCH(int, result);
        QFETCH(QString, message);
        QWidget screen;
        screen.resize(400, 300);
        screen.show();
        fakeFileSaver().openResult = platform::FileSaver::OpenResult(result);
        QCoro::waitFor(picked_file_viewer::viewPickedFile(
            &screen, picked(QStringLiteral("deed.pdf"), "/tmp/x1")));
        // The file is opened by its path, while the messages use its display name. Exactly one
        // entry is expected, so the record must start empty for each row.
        QCOMPARE(fakeFileSaver().openedFiles, QStringList{QStringLiteral("/tmp/x1")});
        SnackBar *snack = SnackBar::current(&screen);
        // A missing snack bar reads as empty text, which is what the "opened" row expects: success
        // stays silent.
        QCOMPARE(snack ? snack->text() : QString(), message);
        // Takes the bar away while its screen still exists and leaves none for the next row to
        // find.
        SnackBar::hideAll();
    }
};

NORVANE_TEST(TstUploadFiles)
#include "tst_upload_files.moc"
