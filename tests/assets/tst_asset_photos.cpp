/*
 * Checks the photo viewer, its pager and the photo tiles, with PNGs made in memory for picked
 * photos and a fake backend for stored ones. The viewer tests open a window and work the dialog
 * through its named child widgets, while the tile tests create their widgets directly. Failed,
 * held and released media replies take those widgets through their broken, loading and shown
 * states.
 */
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
#include <QWheelEvent>

#include "core/widgets/spinner.h"

using namespace norvane::test;

namespace {

// Encodes a plain red picture into PNG bytes in memory. The default 8 by 8 does where any picture
// will serve; the zoom test asks for 400 by 300.
QByteArray png(int w = 8, int h = 8)
{
    QImage image(w, h, QImage::Format_RGB32);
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
        // The start index counts from 0, so 2 opens the last of three photos: the title reads
        // "Photo 3 of 3" and the next arrow is hidden.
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
        // The first viewer has to be gone before the second opens, since both are found by the
        // same name.
        QVERIFY(waitUntil([&] { return !openDialog(QStringLiteral("assetPhotoViewer")); }));

        detach(asset_photos::showAssetPhotos(page, {AssetPhotoRef::picked(png())}, 0));
        viewer = waitForDialog(QStringLiteral("assetPhotoViewer"));
        QVERIFY(viewer);
        // A single photo gets a title without a count, and neither arrow.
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
        // A stored photo turns broken only after its request has come back with the 404, so this
        // is awaited. The picked one below has its bytes at hand and is shown as soon as it is
        // built.
        QVERIFY(waitUntil([&] { return broken.state() == AssetPhotoTile::State::Broken; }));
        AssetPhotoTile fresh(AssetPhotoRef::picked(png()), 88, {}, [] {}, true);
        QCOMPARE(fresh.state(), AssetPhotoTile::State::Shown);
        QVERIFY(fresh.removeButton());
        QCOMPARE(fresh.removeButton()->toolTip(), QStringLiteral("Remove photo"));
        // Built without a click handler, the add tile is inactive.
        AssetPhotoAddTile grey(QStringLiteral("add_a_photo"), QStringLiteral("Add photos"));
        QVERIFY(!grey.isActive());
    }

    void viewerPagesWithAnAnimationAndZooms()
    {
        auto backend = asset_test::backendWith({});
        QVERIFY(asset_test::openWindow(m_fx));
        QCOMPARE(AssetPhotoPager::pageAnimationMs, 180);
        const QList<AssetPhotoRef> refs{AssetPhotoRef::picked(png(400, 300)), AssetPhotoRef::picked(png(400, 300))};
        detach(asset_photos::showAssetPhotos(m_fx.nav->currentPage(), refs, 0));
        QDialog *viewer = waitForDialog(QStringLiteral("assetPhotoViewer"));
        QVERIFY(viewer);
        auto *pager = findChildWidget<AssetPhotoPager>(viewer, "assetPhotoPager");
        QVERIFY(pager && pager->width() > 0);
        AssetPhotoPage *first = pager->page(0);

        // zoom about a point, pan held inside the picture, back to 1 with a double click
        first->zoomAt(2.5, QPointF(first->rect().center()));
        QCOMPARE(first->zoom(), 2.5);
        QTest::mousePress(first, Qt::LeftButton, {}, first->rect().center());
        // The drag is far longer than the picture allows, so the pan has to be clamped. On a page
        // 800 wide, for example, the bound checked below is 800 * 2.5 / 2 = 1000, well short of
        // 5000.
        QTest::mouseMove(first, first->rect().center() + QPoint(5000, 0));
        QTest::mouseRelease(first, Qt::LeftButton, {}, first->rect().center() + QPoint(5000, 0));
        QVERIFY(first->pan().x() > 0);
        QVERIFY(first->pan().x() <= first->width() * 2.5 / 2); // never past the picture's edge
        // Qt counts 120 per wheel notch, so this is 20 notches at once, enough to run into the
        // upper limit, where the zoom must stop exactly.
        QWheelEvent in(QPointF(10, 10), first->mapToGlobal(QPointF(10, 10)), {}, QPoint(0, 120 * 20),
                       Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(first, &in);
        QCOMPARE(first->zoom(), AssetPhotoPage::kMaxZoom);

        // the arrow slides to the next page over the animation, the zoom of the left page resets
        findChildWidget<QToolButton>(viewer, "photoViewerNext")->click();
        // The title changes with the click itself, while the slide is still running; no events are
        // processed between the click and the next two checks.
        QCOMPARE(findChildWidget<QLabel>(viewer, "photoViewerTitle")->text(), QStringLiteral("Photo 2 of 2"));
        QVERIFY(pager->isAnimating());
        QCOMPARE(first->zoom(), 1.0);
        QVERIFY(waitUntil([&] { return !pager->isAnimating(); }));
        QCOMPARE(pager->page(1)->mapTo(pager, QPoint(0, 0)), QPoint(0, 0));

        // a drag of a third of the width pages back; a short one stays
        const QPoint mid = pager->rect().center();
        QTest::mousePress(pager->page(1), Qt::LeftButton, {}, mid);
        QTest::mouseMove(pager, mid + QPoint(20, 0));
        QTest::mouseRelease(pager, Qt::LeftButton, {}, mid + QPoint(20, 0));
        // 20 pixels is too short to turn the page, so page 1 stays current. The second drag, a
        // third of the width to the right, goes back to page 0.
        QCOMPARE(pager->current(), 1);
        QTest::mousePress(pager->page(1), Qt::LeftButton, {}, mid);
        QTest::mouseMove(pager, mid + QPoint(pager->width() / 3, 0));
        QTest::mouseRelease(pager, Qt::LeftButton, {}, mid + QPoint(pager->width() / 3, 0));
        QCOMPARE(pager->current(), 0);
        QCOMPARE(findChildWidget<QLabel>(viewer, "photoViewerTitle")->text(), QStringLiteral("Photo 1 of 2"));
        viewer->reject();
    }

    void storedPhotosSpinWhileTheyArrive()
    {
        auto backend = asset_test::backendWith({});
        backend->hold("GET", "/media/assets/slow.png");
        backend->on("GET", "/media/assets/slow.png", FakeBackend::bytes(200, png(), "image/png"));
        AssetPhotoTile tile(AssetPhotoRef::stored(QJsonObject{{"image", "/media/assets/slow.png"}}), 88);
        AssetPhotoPage page(AssetPhotoRef::stored(QJsonObject{{"image", "/media/assets/slow.png"}}));
        // The tile and the page each send a request of their own for the same picture. Both must
        // be parked before the loading state is checked, and the one release below lets both go.
        QVERIFY(backend->waitForHeld("GET", "/media/assets/slow.png", 2));
        QCOMPARE(tile.state(), AssetPhotoTile::State::Loading);
        QVERIFY(tile.findChild<Spinner *>());
        QVERIFY(page.findChild<Spinner *>());
        backend->release("GET", "/media/assets/slow.png");
        QVERIFY(waitUntil([&] { return tile.state() == AssetPhotoTile::State::Shown
                                       && page.state() == AssetPhotoTile::State::Shown; }));
        // The spinners may go a little later than the state changes, so their removal is awaited
        // separately.
        QVERIFY(waitUntil([&] { return !tile.findChild<Spinner *>() && !page.findChild<Spinner *>(); }));
    }

private:
    WindowFixture m_fx;
};

NORVANE_TEST(TstAssetPhotos)
#include "tst_asset_photos.moc"
