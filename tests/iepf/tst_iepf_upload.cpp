/*
 * Drives the two IEPF upload screens against a fake backend and a fake file selector, checking
 * both what is sent and what the user reads. The desk tests follow one chain: a picked file is
 * posted, a numeric session id in the answer starts polling of that session, and the poll's
 * outcome leads to a list reload or an error message. The upload centre tests cover a flow where
 * the controller holds the file, posts it on demand and reports it as received. Tests start the
 * fixture themselves, through an opening helper or directly, and cleanup() tears it down.
 */
#include "core/widgets/spinner.h"
#include "support/norvane_test.h"
#include "support/fake_file_selector.h"
#include "tst_iepf_support.h"

#include "core/async.h"
#include "features/iepf/screens/iepf_upload_screen.h"
#include "features/access/access_routes.h"
#include "features/access/screens/associate_credential_screen.h"
#include "features/shell/models/crm_desk_routes.h"

#include <QElapsedTimer>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>

using namespace iepf_test;
using namespace norvane::test;

namespace {

// The 7 in this path is the session id carried by the stubbed upload answers. The two must change
// together, or the desk's polls no longer reach the answers scripted here.
const QString kProgress7 = QStringLiteral("/api/brevanta-partner/upload-progress/7/");

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes = "PK\x03\x04xlsx")
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    // The QFile is closed and flushed when it goes out of scope on return, so the bytes are on
    // disk before a caller uses the path.
    f.write(bytes);
    return path;
}

// Inserts status after copying the extra fields, so it wins if they hold the same key. An import
// that failed is still a 200 here, with "failed" in the body, which is a different case from a
// poll that gets an HTTP error.
FakeBackend::Response progress(const char *status, const QJsonObject &more = {})
{
    QJsonObject o = more;
    o.insert("status", QString::fromLatin1(status));
    return FakeBackend::json(200, o);
}

} // namespace

// The desk's upload and the import polling it starts.
class TstIepfDeskUpload : public QObject
{
    Q_OBJECT

    IepfFixture fx;
    // Shared by the tests of this class: a file stays until the test object goes, and writing the
    // same name again truncates the earlier one.
    QTemporaryDir dir;

    // Starts the fixture, opens the desk over a paged list and queues one file for the next pick.
    // The result is null if the desk did not open, so callers check it first. They script the
    // upload and progress answers after this call.
    IEPFScreen *openWithFile()
    {
        fx.setUp();
        fx.backend->on("GET", kList, pagedServer(60, false));
        IEPFScreen *desk = fx.openDesk();
        if (!desk)
            return nullptr;
        fakeFileSelector().nextFiles = {FakeFileSelector::fileAt(writeFile(dir, "records.xlsx"))};
        return desk;
    }

private slots:
    void cleanup()
    {
        // The interval is static, so a shortened one would carry over into the next test. QtTest
        // calls cleanup() after each data row too, even when a check failed.
        IEPFScreen::setPollInterval({});
        fx.tearDown();
    }

    // Leaves the interval at its default, so the test really waits about two seconds before each
    // poll. Each gap must reach 1900 ms, which allows 100 ms of timer tolerance, and each poll
    // must come within 4000 ms.
    void the200WithSession7PollsEvery2sThenReloadsTheCurrentPage()
    {
        IEPFScreen *desk = openWithFile();
        QVERIFY(desk);
        // Page 2 is loaded first so that a reload of the current page can be told from a return to
        // page 1.
        await(desk->fetchData(2));
        const int before = fx.backend->requests("GET", kList).size();
        fx.backend->on("POST", kUpload, FakeBackend::json(200, QJsonObject{{"session_id", 7}}));
        fx.backend->onSequence("GET", kProgress7, {progress("processing"), progress("completed")});
        QElapsedTimer clock;
        clock.start();
        click(desk, "iepfUpload");
        QVERIFY(fx.backend->waitForRequests("POST", kUpload, 1));
        const RecordedRequest post = fx.backend->requests("POST", kUpload).first();
        QVERIFY(post.part("file"));
        QCOMPARE(post.part("file")->filename, QStringLiteral("records.xlsx"));
        QCOMPARE(post.header("Authorization"), ("Bearer " + fx.token).toUtf8());
        QVERIFY(waitForText(desk, QStringLiteral("Import running")));
        QVERIFY(fx.backend->waitForRequests("GET", kProgress7, 1, 4000));
        const qint64 first = clock.elapsed();
        QVERIFY2(first >= 1900, qPrintable(QString::number(first)));
        QVERIFY(fx.backend->waitForRequests("GET", kProgress7, 2, 4000));
        QVERIFY(clock.elapsed() - first >= 1900);
        // Completed: the current page (2) comes again from the server, not the cache.
        QVERIFY(fx.backend->waitForRequests("GET", kList, before + 1));
        QCOMPARE(fx.backend->requests("GET", kList).last().query.queryItemValue("page"),
                 QStringLiteral("2"));
        QVERIFY(waitForText(desk, QStringLiteral("Import completed")));
        // Longer than one two-second interval, so a third poll would be on record by now if the
        // completed answer had not ended the polling.
        QTest::qWait(2300);
        QCOMPARE(fx.backend->requests("GET", kProgress7).size(), 2); // polling stopped
    }

    // Polling depends on session_id being a JSON number, not on which 2xx status came. The text
    // "7" counts as no session, so that row expects the plain "File received" message and no poll.
    void anyTwoHundredCounts_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<bool>("polls");
        QTest::newRow("201 with a session") << 201 << QJsonObject{{"session_id", 7}} << true;
        QTest::newRow("202 with a session") << 202 << QJsonObject{{"session_id", 7}} << true;
        QTest::newRow("201 without") << 201 << QJsonObject{{"ok", true}} << false;
        QTest::newRow("200 session as text") << 200 << QJsonObject{{"session_id", "7"}} << false;
    }
    void anyTwoHundredCounts()
    {
        QFETCH(int, status);
        QFETCH(QJsonObject, body);
        QFETCH(bool, polls);
        IEPFScreen::setPollInterval(std::chrono::milliseconds(50));
        IEPFScreen *desk = openWithFile();
        QVERIFY(desk);
        fx.backend->on("POST", kUpload, FakeBackend::json(status, body));
        fx.backend->on("GET", kProgress7, progress("completed"));
        await(desk->uploadFile());
        if (polls) {
            QVERIFY(fx.backend->waitForRequests("GET", kProgress7, 1));
            QVERIFY(waitForText(desk, QStringLiteral("Import completed")));
        } else {
            QVERIFY(fx.waitForSnack(QStringLiteral("File received, import started.")));
            // Four intervals of 50 ms pass here, time enough for an unwanted poll to be counted.
            QTest::qWait(200);
            QCOMPARE(fx.backend->requests("GET", kProgress7).size(), 0);
        }
        // Checked for both branches: a 2xx answer to the upload says that the file arrived, not
        // that its rows were imported.
        QVERIFY(!fx.waitForSnack(QStringLiteral("imported successfully"), 50));
    }

    // The rows fail at different layers: the first poll answers 200 with a failed status, the
    // second is an HTTP 500. Each must end the polling after one request and put the backend's own
    // text behind its own lead-in.
    void aFailedImportOrPollIsShown_data()
    {
        QTest::addColumn<FakeBackend::Response>("answer");
        QTest::addColumn<QString>("shown");
        QTest::newRow("import failed")
            << progress("failed", {{"error", "Row 12: folio missing"}})
            << "Import failed: Row 12: folio missing";
        QTest::newRow("poll refused")
            << FakeBackend::json(500, QJsonObject{{"detail", "Progress store down"}})
            << "Could not read the import's progress: Progress store down";
    }
    void aFailedImportOrPollIsShown()
    {
        QFETCH(FakeBackend::Response, answer);
        QFETCH(QString, shown);
        IEPFScreen::setPollInterval(std::chrono::milliseconds(50));
        IEPFScreen *desk = openWithFile();
        QVERIFY(desk);
        // Taken before the upload, so that list requests made while the desk opened are not
        // mistaken for a reload.
        const int lists = fx.backend->requests("GET", kList).size();
        fx.backend->on("POST", kUpload, FakeBackend::json(200, QJsonObject{{"session_id", 7}}));
        fx.backend->on("GET", kProgress7, answer);
        await(desk->uploadFile());
        QVERIFY(fx.waitForSnack(shown));
        QTest::qWait(200);
        QCOMPARE(fx.backend->requests("GET", kProgress7).size(), 1);
        QCOMPARE(fx.backend->requests("GET", kList).size(), lists); // not reloaded
    }

    void aRefusedUploadShowsTheBackendsMessage()
    {
        IEPFScreen *desk = openWithFile();
        QVERIFY(desk);
        fx.backend->on("POST", kUpload, FakeBackend::json(400, QJsonObject{{"error", "Wrong columns"}}));
        await(desk->uploadFile());
        QVERIFY(fx.waitForSnack(QStringLiteral("Wrong columns")));
        QCOMPARE(fx.backend->requests("GET", kProgress7).size(), 0);
    }

    void cancellingThePickerSendsNothing()
    {
        IEPFScreen *desk = openWithFile();
        QVERIFY(desk);
        // An empty queue acts as a cancelled picker. openWithFile() has queued a file, so it must
        // be cleared after that call.
        fakeFileSelector().nextFiles.clear();
        await(desk->uploadFile());
        QCOMPARE(fx.backend->requests("POST", kUpload).size(), 0);
        QCOMPARE(fakeFileSelector().requests.last().extensions, QStringList{"xlsx"});
    }

    void closingTheDeskStopsThePolling()
    {
        IEPFScreen::setPollInterval(std::chrono::milliseconds(100));
        IEPFScreen *desk = openWithFile();
        QVERIFY(desk);
        fx.backend->on("POST", kUpload, FakeBackend::json(200, QJsonObject{{"session_id", 7}}));
        // The answer stays "processing", so the polling has no end of its own and leaving the page
        // is what must stop it.
        fx.backend->on("GET", kProgress7, progress("processing"));
        await(desk->uploadFile());
        QVERIFY(fx.backend->waitForRequests("GET", kProgress7, 2));
        fx.nav->pop();
        // The first 300 ms let a poll already under way at the pop be recorded. The count taken
        // then must not grow during the next 400 ms, four more intervals.
        QTest::qWait(300);
        const qsizetype seen = fx.backend->requests("GET", kProgress7).size();
        QTest::qWait(400);
        QCOMPARE(fx.backend->requests("GET", kProgress7).size(), seen);
    }
};

NORVANE_TEST(TstIepfDeskUpload)

// The upload centre opened from the associate credentials screen's route.
class TstIepfUploadCentre : public QObject
{
    Q_OBJECT

    IepfFixture fx;
    QTemporaryDir dir;

    // Pushes the centre's route on top of a bare /home page, so the screen comes out of
    // registerIepfRoutes() and is not built by hand. The default size gives the wide layout; the
    // layout test passes a narrow one.
    IEPFUploadScreen *openCentre(QSize size = QSize(1200, 800))
    {
        fx.setUp();
        fx.open(
            size,
            [](Navigator &n) {
                n.registerRoute(QStringLiteral("/home"),
                                [](const QVariantMap &) { return new QWidget; });
                registerIepfRoutes(n);
            },
            QStringLiteral("/home"));
        fx.pushRoute(crm_desk_routes::iepfUploadCentre);
        return fx.waitForPage<IEPFUploadScreen>();
    }

private slots:
    void cleanup()
    {
        fx.tearDown();
    }

    void aPickedFileIsSentAndReportedAsReceived_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("200") << 200;
        QTest::newRow("201") << 201;
        // A 204 has no body, so this row shows that success is judged by the status and not by
        // parsing an answer.
        QTest::newRow("204") << 204;
    }
    // Follows the button through one upload: disabled without a file, enabled by the pick,
    // disabled while the request runs, and disabled at the end because success clears the file.
    void aPickedFileIsSentAndReportedAsReceived()
    {
        QFETCH(int, status);
        IEPFUploadScreen *centre = openCentre();
        QVERIFY(centre);
        auto *button = child<QPushButton>(centre, "iepfStartUpload");
        QVERIFY(!button->isEnabled());
        QVERIFY(child<QWidget>(centre, "iepfFileStatus")->isHidden());
        fakeFileSelector().nextFiles = {FakeFileSelector::fileAt(writeFile(dir, "old.xls"))};
        await(centre->controller()->pickFile());
        QCOMPARE(fakeFileSelector().requests.last().extensions, (QStringList{"xlsx", "xls"}));
        QVERIFY(button->isEnabled());
        QVERIFY(showsText(centre, QStringLiteral("old.xls")));
        fx.backend->on("POST", kUpload, status == 204 ? FakeBackend::empty(204)
                                                      : FakeBackend::json(status, QJsonObject{}));
        // While it runs the button shows a spinner and "Processing File...".
        fx.backend->hold("POST", kUpload);
        // The reply is held until release(), so the busy state lasts long enough to be checked.
        click(button);
        QVERIFY(fx.backend->waitForRequests("POST", kUpload, 1));
        QTRY_VERIFY(child<QWidget>(centre, "iepfUploadSpinner")->isVisible());
        QVERIFY(child<Spinner>(centre, "iepfUploadSpinner")->isSpinning());
        QVERIFY(showsText(centre, QStringLiteral("Processing File...")));
        QVERIFY(!button->isEnabled());
        fx.backend->release("POST", kUpload);
        QVERIFY(fx.waitForSnack(QStringLiteral("File received, import started.")));
        QTRY_VERIFY(!child<QWidget>(centre, "iepfUploadSpinner")->isVisible());
        QVERIFY(!fx.waitForSnack(QStringLiteral("imported successfully"), 50));
        const RecordedRequest post = fx.backend->requests("POST", kUpload).first();
        QCOMPARE(post.part("file")->filename, QStringLiteral("old.xls"));
        QCOMPARE(post.header("Authorization"), ("Bearer " + fx.token).toUtf8());
        QVERIFY(QTest::qWaitFor([centre] { return centre->controller()->fileName().isEmpty(); }));
        QVERIFY(child<QWidget>(centre, "iepfFileStatus")->isHidden());
        QVERIFY(!button->isEnabled());
    }

    // A refusal keeps the file and leaves the button enabled, so the user can press again without
    // another pick. The expected message is built from the status code, not from the answer's
    // detail text.
    void aRefusedUploadKeepsTheFile()
    {
        IEPFUploadScreen *centre = openCentre();
        QVERIFY(centre);
        QVERIFY(centre->controller()->selectPath(writeFile(dir, "records.xlsx")));
        fx.backend->on("POST", kUpload, FakeBackend::json(400, QJsonObject{{"detail", "Bad sheet"}}));
        await(centre->controller()->uploadFile());
        QVERIFY(fx.waitForSnack(QStringLiteral("Server returned error: 400")));
        QCOMPARE(centre->controller()->fileName(), QStringLiteral("records.xlsx"));
        QVERIFY(child<QPushButton>(centre, "iepfStartUpload")->isEnabled());
    }

    void anUnreachableServerIsAConnectionError()
    {
        IEPFUploadScreen *centre = openCentre();
        QVERIFY(centre);
        QVERIFY(centre->controller()->selectPath(writeFile(dir, "records.xlsx")));
        // Points the API at a loopback port where no server is expected, so the upload fails at
        // the connection and has no HTTP status to report.
        ApiConfig::setBaseUrl(QStringLiteral("http://127.0.0.1:1"));
        await(centre->controller()->uploadFile());
        QVERIFY(fx.waitForSnack(QStringLiteral("Check your network and try again.")));
        QCOMPARE(centre->controller()->fileName(), QStringLiteral("records.xlsx"));
    }

    void noFileMeansNothingSent()
    {
        IEPFUploadScreen *centre = openCentre();
        QVERIFY(centre);
        // Called on the controller because the button is disabled without a file; the controller
        // must guard itself as well.
        await(centre->controller()->uploadFile());
        QVERIFY(fx.waitForSnack(QStringLiteral("Please select an Excel file first.")));
        QCOMPARE(fx.backend->requests("POST", kUpload).size(), 0);
    }

    // The zone takes a dropped Excel file, as its text says, and refuses anything else.
    void theZoneAcceptsADroppedExcelFile()
    {
        IEPFUploadScreen *centre = openCentre();
        QVERIFY(centre);
        QWidget *zone = child<QWidget>(centre, "iepfDropZone");
        QVERIFY(zone->acceptDrops());
        // Qt hands a drop only to the target of a drag in progress, so the events go
        // straight to the zone's handler, as the window would deliver them.
        QObject *handler = centre;
        // Returns whether the drag enter was accepted. The drop follows even after a refusal, so
        // tool.exe is tried with both events.
        const auto drop = [zone, handler](const QString &path) {
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(path)});
            QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                                  Qt::NoModifier);
            handler->eventFilter(zone, &enter);
            QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            handler->eventFilter(zone, &event);
            return enter.isAccepted();
        };
        QVERIFY(!drop(writeFile(dir, "tool.exe")));
        QVERIFY(fx.waitForSnack(QStringLiteral("Only Excel files (.xlsx, .xls) can be uploaded.")));
        QVERIFY(centre->controller()->fileName().isEmpty());
        QVERIFY(drop(writeFile(dir, "dropped.xlsx")));
        QCOMPARE(centre->controller()->fileName(), QStringLiteral("dropped.xlsx"));
        QVERIFY(!child<QWidget>(centre, "iepfFileStatus")->isHidden());
        click(centre, "iepfRemoveFile");
        QVERIFY(centre->controller()->fileName().isEmpty());
        QVERIFY(!child<QPushButton>(centre, "iepfStartUpload")->isEnabled());
    }

    void cancellingThePickerKeepsTheFile()
    {
        IEPFUploadScreen *centre = openCentre();
        QVERIFY(centre);
        QVERIFY(centre->controller()->selectPath(writeFile(dir, "keep.xlsx")));
        // The picker now returns nothing, which must be read as "no change" and not as clearing
        // the selected file.
        fakeFileSelector().nextFiles.clear();
        await(centre->controller()->pickFile());
        QCOMPARE(centre->controller()->fileName(), QStringLiteral("keep.xlsx"));
    }

    void encryptionIsClaimedOnlyOnHttps()
    {
        IEPFUploadScreen *centre = openCentre();
        QVERIFY(centre);
        QVERIFY(!IEPFUploadScreen::claimsEncryption());
        QVERIFY(!showsText(centre, QStringLiteral("encrypted in transit")));
        QVERIFY(showsText(centre, QStringLiteral("Supported formats: .xlsx, .xls")));
        ApiConfig::setBaseUrl(QStringLiteral("https://crm.example.in"));
        QVERIFY(IEPFUploadScreen::claimsEncryption());
        // Built after the switch to HTTPS, because the sentence is checked on a new screen. It has
        // no parent and no place in the navigator, so the test deletes it.
        auto *again = new IEPFUploadScreen;
        again->resize(1000, 700);
        again->show();
        QVERIFY(showsText(again, QStringLiteral("Data will be encrypted in transit.")));
        delete again;
    }

    // The associate credentials screen's "IEPF Upload" icon opens the centre.
    void theAssociateCredentialsScreenOpensIt()
    {
        // Set up by hand instead of through openCentre(), since the access routes and the
        // credentials list must be in place before that screen opens.
        fx.setUp();
        fx.backend->on("GET", QStringLiteral("/api/crm/associate-credentials/"),
                       FakeBackend::json(200, QJsonArray{}));
        fx.open(
            QSize(1200, 800),
            [](Navigator &n) {
                n.registerRoute(QStringLiteral("/home"),
                                [](const QVariantMap &) { return new QWidget; });
                registerAccessRoutes(n);
                registerIepfRoutes(n);
            },
            QStringLiteral("/home"));
        auto *credentials = fx.push<AssociateCredentialScreen>(crm_desk_routes::associateCredentials);
        QVERIFY(credentials);
        auto *upload = child<QAbstractButton>(credentials, "iepfUpload");
        QVERIFY(upload->isEnabled());
        QCOMPARE(upload->toolTip(), QStringLiteral("IEPF Upload"));
        click(upload);
        auto *centre = fx.waitForPage<IEPFUploadScreen>();
        QVERIFY(centre);
        click(centre, "iepfUploadBack");
        QVERIFY(fx.waitForPage<AssociateCredentialScreen>());
    }

    // Narrow, wide, narrow again: the requirements stand beside the drop zone only while wide.
    void layoutFollowsTheWidth()
    {
        IEPFUploadScreen *centre = openCentre(QSize(799, 700));
        QVERIFY(centre);
        QVERIFY(QTest::qWaitFor([centre] { return !centre->isWide(); }));
        auto *requirements = centre->findChild<QWidget *>(QStringLiteral("iepfRequirements"));
        auto *zone = centre->findChild<QWidget *>(QStringLiteral("iepfDropZone"));
        QVERIFY(requirements && zone);
        // Compares positions in the centre's coordinates, as the two widgets need not share a
        // parent. With the requirements ending at 300, a zone starting at 300 counts as below and
        // one at 299 does not.
        const auto below = [&] {
            return zone->mapTo(centre, QPoint()).y() >=
                   requirements->mapTo(centre, QPoint(0, requirements->height())).y();
        };
        QTRY_VERIFY(below());
        fx.window->resize(1000, 700);
        QVERIFY(QTest::qWaitFor([centre] { return centre->isWide(); }));
        QTRY_VERIFY(!below());
        fx.window->resize(799, 700);
        QVERIFY(QTest::qWaitFor([centre] { return !centre->isWide(); }));
        QTRY_VERIFY(below());
    }
};

NORVANE_TEST(TstIepfUploadCentre)
#include "tst_iepf_upload.moc"
