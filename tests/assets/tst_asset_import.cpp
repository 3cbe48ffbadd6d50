/*
 * Works the asset import dialog in a test window against a fake backend, file picker and file
 * saver, and checks the texts shown, the requests sent and the answer the dialog gives back. The
 * window tests stub their replies first, then open the window, push the asset list and open the
 * dialog. They go through the list's bulkUpload() or, where the returned bool matters, await
 * showAssetImportDialog() themselves. Replies are held on the backend where a state in mid-request
 * has to be seen, and released later. One window fixture is shared by the tests and closed after
 * each.
 */
#include "assets/asset_test_support.h"
#include "features/assets/widgets/asset_controls.h"
#include "support/fake_file_saver.h"
#include "support/fake_file_selector.h"
#include "support/fake_platform.h"
#include "support/norvane_test.h"

#include "core/async.h"
#include "core/net/net.h"
#include "features/assets/widgets/asset_import_dialog.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>
#include <atomic>

#ifdef __GLIBC__
#include <malloc.h>
#endif

using namespace norvane::test;
using asset_test::api;
using asset_test::asset;

class TstAssetImport : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this after every test function, also when a QVERIFY has returned early, so the
    // window is closed even if a test stopped half way. It runs after texts() too, which never
    // opens a window.
    void cleanup() { m_fx.close(); }

    void texts()
    {
        // Sizes are bytes rounded up to whole KB of 1024: 2048 is exactly 2, one byte more already
        // reads 3, and a single byte never reads 0.
        QCOMPARE(asset_import::sizeText(1), QStringLiteral("1 KB"));
        QCOMPARE(asset_import::sizeText(2048), QStringLiteral("2 KB"));
        QCOMPARE(asset_import::sizeText(2049), QStringLiteral("3 KB"));
        // A null name and a tag of blanks both count as missing, so nothing is left to join and
        // the fallback is shown. With both present they are joined by a middle dot.
        QCOMPARE(asset_import::skippedTitle({{"asset_name", QJsonValue::Null}, {"asset_tag", " "}}), QStringLiteral("(no name)"));
        QCOMPARE(asset_import::skippedTitle({{"asset_name", "Desk"}, {"asset_tag", "FN-1"}}), QStringLiteral("Desk · FN-1"));
        // created equal to total gives the full success sentence even without a skipped_count in
        // the reply. A total of 1 has a sentence of its own, without the number.
        QCOMPARE(asset_import::doneText(false, {{"created", 3}, {"total", 3}}),
                 QStringLiteral("Every one of the 3 rows was registered."));
        QCOMPARE(asset_import::doneText(false, {{"created", 1}, {"total", 1}}), QStringLiteral("The row was registered."));
    }

    void downloadTwiceThenRegisterAndReload()
    {
        QTemporaryDir dir;
        QFile sheet(dir.filePath("filled.xlsx"));
        sheet.open(QIODevice::WriteOnly);
        // 2049 bytes is one over 2 KB, so the dialog has to show "3 KB" once this file is picked.
        // The content need not be a real workbook, as the fake backend answers without reading it.
        sheet.write(QByteArray(2049, 'x'));
        sheet.close();
        auto backend = asset_test::backendWith({asset_test::kEdit});
        backend->on("GET", api("/assets/"), FakeBackend::json(200, QJsonArray{asset(1, "IN_STOCK")}));
        backend->on("GET", api("/assets/import-template/"), FakeBackend::bytes(200, "PK-template"));
        backend->on("POST", api("/assets/import/"),
                    FakeBackend::json(200, QJsonObject{{"created", 3}, {"total", 3}, {"skipped_count", 0}}));
        QVERIFY(asset_test::openWindow(m_fx));
        auto *screen = m_fx.push<AssetListScreen>(asset_routes::list());
        QVERIFY(screen);
        QVERIFY(waitUntil([&] { return screen->canManage(); }));
        // The task is detached because it lasts until the dialog is closed, and the test has to
        // work that dialog in the meantime.
        detach(screen->bulkUpload());
        QDialog *dialog = waitForDialog(QStringLiteral("assetImportDialog"));
        QVERIFY(dialog);
        // No sheet is picked yet, so there is nothing to send.
        QVERIFY(!findChildWidget<QPushButton>(dialog, "importUpload")->isEnabled());
        click(dialog, QStringLiteral("importDownload"));
        QVERIFY(waitForText(dialog, QStringLiteral("Template downloaded. Fill it in, then choose it below.")));
        click(dialog, QStringLiteral("importDownload"));
        // The text of the first download already stands in the dialog and would prove nothing
        // about the second, so the replies are counted. The file is then waited for separately,
        // since saving comes after the reply.
        QVERIFY(backend->waitForReplies("GET", api("/assets/import-template/"), 2));
        const QDir downloads(fakeFileSaver().downloadsFolder());
        QVERIFY(waitUntil([&] { return downloads.exists("asset_import_template (1).xlsx"); }));
        QVERIFY(downloads.exists("asset_import_template.xlsx")); // the first is kept

        // The picker's answer has to be in place before the click that asks for it.
        fakeFileSelector().nextFiles = {FakeFileSelector::fileAt(sheet.fileName())};
        click(dialog, QStringLiteral("importChoose"));
        QVERIFY(waitForText(dialog, QStringLiteral("3 KB")));
        QVERIFY(fakeFileSelector().requests.last().extensions == QStringList{"xlsx"});
        click(dialog, QStringLiteral("importUpload"));
        QVERIFY(waitForText(dialog, QStringLiteral("Every one of the 3 rows was registered.")));
        QVERIFY(backend->requests("POST", api("/assets/import/")).first().part("file"));
        click(dialog, QStringLiteral("importDone"));
        // The count includes the load made when the list was pushed; the second GET is the reload
        // after the dialog closes.
        QVERIFY(backend->waitForRequests("GET", api("/assets/"), 2)); // reloaded on true
    }

    void skippedRowsAndAnUploadThatCannotBeDismissed()
    {
        QTemporaryDir dir;
        QFile sheet(dir.filePath("filled.xlsx"));
        sheet.open(QIODevice::WriteOnly);
        sheet.write("x");
        sheet.close();
        auto backend = asset_test::backendWith({asset_test::kEdit});
        backend->on("GET", api("/assets/"), FakeBackend::json(200, QJsonArray{}));
        // The skipped row carries neither a name nor a tag, which is what brings up "(no name)"
        // below. The figures add up: 0 created and 1 skipped out of 1.
        backend->on("POST", api("/assets/import/"),
                    FakeBackend::json(200, QJsonObject{{"created", 0}, {"total", 1}, {"skipped_count", 1},
                                                       {"skipped_rows", QJsonArray{QJsonObject{{"row", 2}, {"reason", "Tag already on the register"}}}}}));
        backend->hold("POST", api("/assets/import/"));
        QVERIFY(asset_test::openWindow(m_fx));
        auto *screen = m_fx.push<AssetListScreen>(asset_routes::list());
        QVERIFY(screen);
        // answer starts as true, so that the false expected at the end can only have been written
        // by the dialog.
        bool answered = false, answer = true;
        // The lambda captures nothing and takes pointers as parameters: parameters are copied into
        // the coroutine's frame, while captures would live in the lambda object, a temporary that
        // is gone once this statement ends. The flags are locals of the test, so the coroutine has
        // to finish before the test returns. answered is set after answer, so whoever sees it true
        // can read the result.
        detach([](AssetListScreen *s, bool *answered, bool *answer) -> QCoro::Task<> {
            auto showing = asset_import::showAssetImportDialog(s);
            *answer = co_await std::move(showing);
            *answered = true;
        }(screen, &answered, &answer));
        QDialog *dialog = waitForDialog(QStringLiteral("assetImportDialog"));
        QVERIFY(dialog);
        fakeFileSelector().nextFiles = {FakeFileSelector::fileAt(sheet.fileName())};
        click(dialog, QStringLiteral("importChoose"));
        QVERIFY(waitUntil([&] { return findChildWidget<QPushButton>(dialog, "importUpload")->isEnabled(); }));
        click(dialog, QStringLiteral("importUpload"));
        // From here until the release the upload is surely unanswered, so the busy button and the
        // ignored Escape are checked in that state and not by luck of timing.
        QVERIFY(backend->waitForHeld("POST", api("/assets/import/"), 1));
        QVERIFY(waitUntil([&] {
            // The button is looked up on every poll, since the dialog may rebuild its page and
            // leave an earlier pointer dangling. A null result just means another try.
            auto *go = dialog->findChild<QPushButton *>(QStringLiteral("importUpload"));
            return go && go->text() == u"Registering…" && asset_ui::buttonSpins(go) && !go->isEnabled();
        }));
        // Escape must do nothing while the upload is unanswered. The same key closes the dialog
        // further down, once the result is shown.
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(dialog->isVisible());
        backend->release("POST", api("/assets/import/"));
        QVERIFY(waitForText(dialog, QStringLiteral("(no name)")));
        QStringList figures;
        // Label, value and colour are folded into one string per figure, so a single comparison
        // covers all three as well as the number and order of the figures.
        for (auto *f : dialog->findChildren<AssetFigure *>())
            figures << f->label() + QLatin1Char('=') + f->value() + QLatin1Char('/') + f->color().name();
        QCOMPARE(figures, (QStringList{"Registered=0/#0e9f6e", "Skipped=1/#b45309"}));
        QVERIFY(showsText(dialog, QStringLiteral("Tag already on the register")));
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(waitUntil([&] { return answered; }));
        QVERIFY(!answer); // nothing registered
    }

    // No answer in time: not a failure, the sheet stays picked, and sending it again carries
    // the same key (the server registers it once).
    void uploadTimeOutKeepsTheSheetAndItsKey()
    {
        QTemporaryDir dir;
        QFile sheet(dir.filePath("filled.xlsx"));
        sheet.open(QIODevice::WriteOnly);
        sheet.write("x");
        sheet.close();
        auto backend = asset_test::backendWith({asset_test::kEdit});
        backend->on("GET", api("/assets/"), FakeBackend::json(200, QJsonArray{}));
        backend->on("POST", api("/assets/import/"), FakeBackend::json(200, QJsonObject{{"created", 1}, {"total", 1}}));
        // The predicate holds the first POST only: it reads 0 and is parked, the second reads 1
        // and is answered at once. This counts on one call per POST. The lambda owns a share of
        // the counter, which therefore lives as long as the backend keeps the predicate.
        auto parked = std::make_shared<std::atomic<int>>(0);
        backend->hold("POST", api("/assets/import/"), [parked](const RecordedRequest &) { return (*parked)++ == 0; });
        net::setIdleLimit(std::chrono::milliseconds(300));
        // The limit is global, so it is put back even when a QVERIFY returns early; otherwise
        // later tests would run with 300 ms.
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        QVERIFY(asset_test::openWindow(m_fx));
        auto *screen = m_fx.push<AssetListScreen>(asset_routes::list());
        QVERIFY(screen);
        bool answered = false, answer = false;
        detach([](AssetListScreen *s, bool *answered, bool *answer) -> QCoro::Task<> {
            auto showing = asset_import::showAssetImportDialog(s);
            *answer = co_await std::move(showing);
            *answered = true;
        }(screen, &answered, &answer));
        QDialog *dialog = waitForDialog(QStringLiteral("assetImportDialog"));
        QVERIFY(dialog);
        fakeFileSelector().nextFiles = {FakeFileSelector::fileAt(sheet.fileName())};
        click(dialog, QStringLiteral("importChoose"));
        QVERIFY(waitUntil([&] { return findChildWidget<QPushButton>(dialog, "importUpload")->isEnabled(); }));
        click(dialog, QStringLiteral("importUpload"));
        QVERIFY(backend->waitForHeld("POST", api("/assets/import/"), 1));
        QVERIFY(m_fx.waitForSnack(QStringLiteral("No answer from the server in time: the sheet may or may not have been uploaded.")));
        // The button coming back without another pick shows that the sheet was kept.
        QVERIFY(waitUntil([&] {
            auto *go = dialog->findChild<QPushButton *>(QStringLiteral("importUpload"));
            return go && go->isEnabled();
        }));
        QVERIFY(!showsText(dialog, QStringLiteral("timed out")));
        click(dialog, QStringLiteral("importUpload"));
        QVERIFY(waitForText(dialog, QStringLiteral("The row was registered.")));
        const auto posts = backend->requests("POST", api("/assets/import/"));
        QCOMPARE(posts.size(), 2);
        // Checked before the comparison, as two missing headers would be equal too.
        QVERIFY(!posts.at(0).header("Idempotency-Key").isEmpty());
        QCOMPARE(posts.at(1).header("Idempotency-Key"), posts.at(0).header("Idempotency-Key"));
        // The first POST is still parked at this point; it is let go only after the resend has
        // been answered.
        backend->releaseAll();
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(waitUntil([&] { return answered; }));
        // One row was registered, so closing with Escape answers true here, unlike after an upload
        // that registered nothing.
        QVERIFY(answer);
    }

    void modeTilesAndAPreparingDownload()
    {
        auto backend = asset_test::backendWith({asset_test::kEdit});
        backend->on("GET", api("/assets/"), FakeBackend::json(200, QJsonArray{}));
        backend->on("GET", api("/assets/assign-template/"), FakeBackend::bytes(200, "PK-assign"));
        backend->hold("GET", api("/assets/assign-template/"));
        QVERIFY(asset_test::openWindow(m_fx, QSize(1400, 900)));
        auto *screen = m_fx.push<AssetListScreen>(asset_routes::list());
        QVERIFY(screen);
        QVERIFY(waitUntil([&] { return screen->canManage(); }));
        detach(screen->bulkUpload());
        QDialog *dialog = waitForDialog(QStringLiteral("assetImportDialog"));
        QVERIFY(dialog);
        auto *modes = findChildWidget<AssetColumns>(dialog, "importModes");
        // The width is 0 until the layout has run; the short wait after it lets remaining layout
        // events settle before positions are compared.
        QVERIFY(waitUntil([&] { return modes->width() > 0; }));
        QTest::qWait(20);
        auto *reg = findChildWidget<QPushButton>(dialog, "importModeRegister");
        auto *assign = findChildWidget<QPushButton>(dialog, "importModeAssign");
        // the dialog's content is wider than 480: side by side
        QVERIFY(modes->width() >= asset_import::kModesSideBySide && modes->sideBySide());
        QCOMPARE(reg->y(), assign->y());
        QVERIFY(reg->isChecked() && !assign->isChecked());
        QVERIFY(reg->findChild<QLabel *>(QStringLiteral("importModeRadio")));
        click(assign);
        // The switch is complete only when the tile is checked and the download button's text has
        // followed it, so both are awaited together.
        QVERIFY(waitUntil([&] {
            auto *a = dialog->findChild<QPushButton *>(QStringLiteral("importModeAssign"));
            return a && a->isChecked() && showsText(dialog, QStringLiteral("Download assign sheet"));
        }));
        click(dialog, QStringLiteral("importDownload"));
        QVERIFY(backend->waitForHeld("GET", api("/assets/assign-template/"), 1));
        QVERIFY(waitUntil([&] {
            auto *d = dialog->findChild<QPushButton *>(QStringLiteral("importDownload"));
            return d && d->text() == u"Preparing…" && asset_ui::buttonSpins(d) && !d->isEnabled();
        }));
        // the tiles ignore taps while downloading
        click(dialog, QStringLiteral("importModeRegister"));
        // There is no event to wait for when nothing should happen, so a fixed pause gives a wrong
        // switch the time to show.
        QTest::qWait(30);
        QVERIFY(dialog->findChild<QPushButton *>(QStringLiteral("importModeAssign"))->isChecked());
        backend->release("GET", api("/assets/assign-template/"));
        QVERIFY(waitForText(dialog, QStringLiteral("Sheet downloaded. Fill in the Employee Code column, then choose it below.")));
        dialog->reject();
    }

    // The download button stands on the page its own click rebuilds ("Preparing…" at once):
    // it outlives its click, as Qt goes on using it once the handlers return. Freed memory is
    // filled, so that a page freed under the click crashes here.
    void downloadOutlivesItsOwnClick()
    {
#ifdef __GLIBC__
        // glibc now overwrites memory with a pattern as it is freed, so use of a dead button meets
        // garbage instead of intact old data. The setting holds for the whole process, hence the
        // guard that sets it back to 0. Elsewhere the test still runs and relies on the QPointer
        // alone.
        mallopt(M_PERTURB, 0xbe);
        const auto restore = qScopeGuard([] { mallopt(M_PERTURB, 0); });
#endif
        auto backend = asset_test::backendWith({asset_test::kEdit});
        backend->on("GET", api("/assets/"), FakeBackend::json(200, QJsonArray{}));
        backend->on("GET", api("/assets/import-template/"), FakeBackend::bytes(200, "PK-template"));
        backend->hold("GET", api("/assets/import-template/"));
        QVERIFY(asset_test::openWindow(m_fx));
        auto *screen = m_fx.push<AssetListScreen>(asset_routes::list());
        QVERIFY(screen);
        QVERIFY(waitUntil([&] { return screen->canManage(); }));
        detach(screen->bulkUpload());
        QDialog *dialog = waitForDialog(QStringLiteral("assetImportDialog"));
        QVERIFY(dialog);
        // A QPointer turns null when its object is destroyed, which makes the button's lifetime
        // visible to the checks below.
        QPointer<QPushButton> download = findChildWidget<QPushButton>(dialog, "importDownload");
        QTest::mouseClick(download, Qt::LeftButton);
        QVERIFY2(download, "freed under its own click");
        // The same name must now lead to another button: the page has been replaced already, while
        // the clicked button is still alive.
        auto *preparing = dialog->findChild<QPushButton *>(QStringLiteral("importDownload"));
        QVERIFY(preparing && preparing != download.data());
        QCOMPARE(preparing->text(), QStringLiteral("Preparing…"));
        // The old button must not stay for good either; this check keeps processing events until
        // it has been deleted.
        QTRY_VERIFY(!download);
        QVERIFY(backend->waitForHeld("GET", api("/assets/import-template/"), 1));
        backend->release("GET", api("/assets/import-template/"));
        QVERIFY(waitForText(dialog, QStringLiteral("Template downloaded. Fill it in, then choose it below.")));
        dialog->reject();
    }

private:
    WindowFixture m_fx;
};

NORVANE_TEST(TstAssetImport)
#include "tst_asset_import.moc"
