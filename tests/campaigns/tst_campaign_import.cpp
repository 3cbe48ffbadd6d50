/*
 * Drives the detail page of campaign 7 through an Excel import and a template download, with fakes
 * standing in for the server, the file picker, the file saver and the secure store. A test first
 * opens the page, then queues a file or a canned reply, clicks a button and waits for the visible
 * result. The reply has to be registered before the click that triggers the request. The fake
 * picker and saver are shared between tests, so leftovers in them have to be cleared or counted
 * around.
 */
#include "campaigns_fixture.h"
#include "support/fake_file_saver.h"
#include "support/fake_file_selector.h"
#include "support/fake_platform.h"
#include "support/fake_secure_store.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/session/lms_access.h"
#include "core/session/token_storage.h"
#include "features/campaigns/screens/campaign_detail_screen.h"
#include "features/leads/services/campaign_service.h"

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using namespace campaigns_test;
using namespace norvane::test;

// The campaign's Excel import and its template from the detail page.
class TstCampaignImport : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<CampaignDetailScreen> m_screen;
    QTemporaryDir m_dir;
    // The 7 in this path must match the campaign id used in openDetail(), or the canned import
    // replies would not meet the request.
    const QString kImport = QStringLiteral("/api/leads/campaigns/7/import-excel/");

    // Shows the page as an ADMIN and returns once it has loaded. The role is stored before
    // LmsAccess is reset, and both GET replies are in place before the screen is shown.
    void openDetail()
    {
        fakeSecureStore().values.insert(TokenStorage::kLmsRole, "ADMIN");
        LmsAccess::resetForTesting();
        QJsonObject d = detailJson(7, {"asha"});
        d.insert("can_import", true);
        d.insert("can_assign", true);
        m_backend->on("GET", detailPath(7), FakeBackend::json(200, d));
        m_backend->on("GET", kCampaignsApi, FakeBackend::json(200, QJsonArray{campaignJson(7, "Campaign 7", 1)}));
        Campaign c;
        c.id = 7;
        c.name = QStringLiteral("Campaign 7");
        m_screen = std::make_unique<CampaignDetailScreen>(c);
        m_screen->resize(1100, 700);
        // The spy is attached before show() so that a load started by showing the page cannot be
        // missed.
        QSignalSpy loaded(m_screen.get(), &CampaignDetailScreen::loaded);
        m_screen->show();
        QVERIFY(loaded.wait(5000));
    }

    // Queues a real file on disk as the picker's next answer, so it must run before the import
    // click. The content need not be a workbook, because the reply is canned.
    void pickSheet()
    {
        const QString path = m_dir.filePath("leads.xlsx");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("PK fake sheet");
        f.close();
        fakeFileSelector().nextFiles = {FakeFileSelector::fileAt(path)};
    }

private slots:
    void init() { m_backend = signedInBackend(); }
    // The screen is destroyed first, while the backend it talks to still exists.
    void cleanup()
    {
        m_screen.reset();
        fakeFileSelector().nextFiles.clear();
        SnackBar::hideAll();
        m_backend.reset();
    }

    void importWithLeadsInPoolSwitchesToNotAssigned()
    {
        openDetail();
        pickSheet();
        m_backend->on("POST", kImport,
                      FakeBackend::json(201, QJsonObject{{"created", 5}, {"skipped_count", 0}, {"in_pool", 3}}));
        click(m_screen.get(), "importExcel");
        QDialog *done = waitForDialog("importCompleteDialog");
        QVERIFY(done);
        QCOMPARE(done->findChild<QLabel *>("importAdded")->text(),
                 QStringLiteral("5 lead(s) added to Campaign 7."));
        QVERIFY(showsText(done, "3 are not assigned yet."));
        const RecordedRequest sent = m_backend->requests("POST", kImport).first();
        QVERIFY(sent.part("file"));
        click(done, "importDone");
        QVERIFY(waitUntil([&] { return m_screen->pool() == CampaignDetailScreen::Pool::NotAssigned; }));
    }

    void pickerCancelledSendsNothing()
    {
        openDetail();
        fakeFileSelector().nextFiles.clear();
        click(m_screen.get(), "importExcel");
        // Gives the event loop time to send a request, so that the zero count below means
        // something.
        QTest::qWait(50);
        QCOMPARE(m_backend->requests("POST", kImport).size(), 0);
        QVERIFY(!m_screen->isBusy());
    }

    void expiredSessionAsksToSendAgain()
    {
        openDetail();
        pickSheet();
        m_backend->on("POST", kImport, FakeBackend::json(401, QJsonObject{{"detail", "Token expired"}}));
        click(m_screen.get(), "importExcel");
        // Either wording passes; the test fixes only that the user is told what to do next.
        QVERIFY(waitUntil([&] { return snackOver(m_screen.get()).contains("Send the file again")
                                       || snackOver(m_screen.get()).contains("Sign in again"); }));
        QVERIFY(!m_screen->isBusy());
        QVERIFY(child<QPushButton>(m_screen.get(), "importExcel")->isEnabled());
        QCOMPARE(m_backend->requests("POST", kImport).size(), 1); // never resent by itself
    }

    void templateSavedUnderOurOwnName()
    {
        openDetail();
        m_backend->on("GET", "/api/leads/campaigns/7/import-template/",
                      FakeBackend::bytes(200, "xlsx-bytes", "application/octet-stream"));
        // Saves from earlier tests may still be listed, so the test waits for growth past this
        // count rather than for a first entry.
        const int before = int(fakeFileSaver().saves.size());
        click(m_screen.get(), "importTemplate");
        QVERIFY(waitUntil([&] { return fakeFileSaver().saves.size() > before; }));
        QCOMPARE(fakeFileSaver().saves.last().fileName, CampaignService::importTemplateFileName(7));
        QCOMPARE(fakeFileSaver().saves.last().bytes, QByteArray("xlsx-bytes"));
    }
};

// The .moc include that follows is needed because a Q_OBJECT class is declared in a .cpp file.
NORVANE_TEST(TstCampaignImport)
#include "tst_campaign_import.moc"
