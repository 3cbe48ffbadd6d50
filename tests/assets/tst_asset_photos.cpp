#include "assets/asset_test_support.h"
#include "support/norvane_test.h"

#include "core/async.h"
#include "features/assets/widgets/asset_photos.h"

#include <QBuffer>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QToolButton>

using namespace norvane::test;

namespace {

QByteArray png()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class TstAssetPhotos : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { m_fx.close(); }

    void viewerTitlesAndArrows()
    {
        auto backend = asset_test::backendWith({});
        QVERIFY(asset_test::openWindow(m_fx));
        QWidget *page = m_fx.nav->currentPage();
        const QList<AssetPhotoRef> refs{AssetPhotoRef::picked(png()), AssetPhotoRef::picked(png()),
                                        AssetPhotoRef::picked(png())};
        detach(asset_photos::showAssetPhotos(page, refs, 2));
        QDialog *viewer = waitForDialog(QStringLiteral("assetPhotoViewer"));
        QVERIFY(viewer);
        auto *title = findChildWidget<QLabel>(viewer, "photoViewerTitle");
        auto *prev = findChildWidget<QToolButton>(viewer, "photoViewerPrevious");
        auto *next = findChildWidget<QToolButton>(viewer, "photoViewerNext");
        QCOMPARE(title->text(), QStringLiteral("Photo 3 of 3"));
        QVERIFY(!prev->isHidden() && next->isHidden());
        prev->click();
        QCOMPARE(title->text(), QStringLiteral("Photo 2 of 3"));
        QVERIFY(!prev->isHidden() && !next->isHidden());
        findChildWidget<QToolButton>(viewer, "photoViewerClose")->click();
        QVERIFY(waitUntil([&] { return !openDialog(QStringLiteral("assetPhotoViewer")); }));

        detach(asset_photos::showAssetPhotos(page, {AssetPhotoRef::picked(png())}, 0));
        viewer = waitForDialog(QStringLiteral("assetPhotoViewer"));
        QVERIFY(viewer);
        QCOMPARE(findChildWidget<QLabel>(viewer, "photoViewerTitle")->text(), QStringLiteral("Photo"));
        QVERIFY(findChildWidget<QToolButton>(viewer, "photoViewerPrevious")->isHidden());
        QVERIFY(findChildWidget<QToolButton>(viewer, "photoViewerNext")->isHidden());
        viewer->reject();
    }

    void tilesShowBrokenImagesAndTheNewMark()
    {
        auto backend = asset_test::backendWith({});
        backend->on("GET", "/media/assets/gone.jpg", FakeBackend::json(404, QJsonObject{}));
        AssetPhotoTile broken(AssetPhotoRef::stored(QJsonObject{{"image", "/media/assets/gone.jpg"}}), 88);
        QVERIFY(waitUntil([&] { return broken.state() == AssetPhotoTile::State::Broken; }));
        AssetPhotoTile fresh(AssetPhotoRef::picked(png()), 88, {}, [] {}, true);
        QCOMPARE(fresh.state(), AssetPhotoTile::State::Shown);
        QVERIFY(fresh.removeButton());
        QCOMPARE(fresh.removeButton()->toolTip(), QStringLiteral("Remove photo"));
        AssetPhotoAddTile grey(QStringLiteral("add_a_photo"), QStringLiteral("Add photos"));
        QVERIFY(!grey.isActive());
    }

private:
    WindowFixture m_fx;
};

NORVANE_TEST(TstAssetPhotos)
#include "tst_asset_photos.moc"
