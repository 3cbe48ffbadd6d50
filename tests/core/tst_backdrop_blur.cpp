#include "support/norvane_test.h"

#include "core/widgets/backdrop_blur.h"

#include <QImage>
#include <QLabel>
#include <QTest>

namespace {

QWidget *block(QWidget *parent, const QColor &colour, const QRect &geometry)
{
    auto *w = new QWidget(parent);
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
    w->setGeometry(geometry);
    return w;
}

// A page 200 x 100: black on the left half, white on the right; the panel over the middle.
struct Page
{
    QWidget root;
    QWidget *left = nullptr;
    QWidget *right = nullptr;
    BackdropBlur *panel = nullptr;

    Page()
    {
        root.resize(200, 100);
        left = block(&root, Qt::black, QRect(0, 0, 100, 100));
        right = block(&root, Qt::white, QRect(100, 0, 100, 100));
        panel = new BackdropBlur(&root);
        panel->setBlurRadius(4);
        panel->setRefreshInterval(0);
        panel->setGeometry(50, 20, 100, 60);
    }
};

int grey(const QImage &image, int x, int y)
{
    return qGray(image.pixel(x, y));
}

} // namespace

class TstBackdropBlur : public QObject
{
    Q_OBJECT

private slots:
    // Blurring keeps a flat picture flat (edges included) and turns a sharp edge into a
    // symmetric ramp.
    void blurOfAnImage()
    {
        QImage flat(40, 30, QImage::Format_ARGB32_Premultiplied);
        flat.fill(QColor(90, 120, 200));
        QImage copy = flat;
        blur::gaussianApprox(copy, 6);
        QCOMPARE(copy, flat);

        QImage edge(60, 4, QImage::Format_ARGB32_Premultiplied);
        for (int x = 0; x < 60; ++x)
            for (int y = 0; y < 4; ++y)
                edge.setPixel(x, y, x < 30 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        blur::gaussianApprox(edge, 4);
        QCOMPARE(grey(edge, 0, 1), 0);
        QCOMPARE(grey(edge, 59, 1), 255);
        for (int x = 1; x < 60; ++x)
            QVERIFY2(grey(edge, x, 1) >= grey(edge, x - 1, 1), qPrintable(QString::number(x)));
        QVERIFY(grey(edge, 27, 1) > 20 && grey(edge, 27, 1) < 128);
        QVERIFY(grey(edge, 32, 1) > 128 && grey(edge, 32, 1) < 235);
        QVERIFY(qAbs(grey(edge, 29, 1) + grey(edge, 30, 1) - 255) <= 2);
    }

    // What the panel paints is the blurred content under it: the edge under the panel becomes
    // a ramp while the same edge beside the panel stays sharp; the tint lies over it.
    void paintsTheBlurredContentUnderIt()
    {
        Page page;
        page.root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page.root));
        page.panel->refresh();
        const QImage shot = page.root.grab().toImage();
        // Beside the panel (above it) the edge at x = 100 is sharp.
        QCOMPARE(grey(shot, 98, 5), 0);
        QCOMPARE(grey(shot, 101, 5), 255);
        // Under it the edge is a ramp, dark to light, with in-between tones.
        const int y = 50;
        QCOMPARE(grey(shot, 60, y), 0);
        QCOMPARE(grey(shot, 140, y), 255);
        int between = 0;
        for (int x = 61; x < 140; ++x) {
            QVERIFY(grey(shot, x, y) >= grey(shot, x - 1, y));
            if (grey(shot, x, y) > 10 && grey(shot, x, y) < 245)
                ++between;
        }
        QVERIFY2(between >= 8, qPrintable(QString::number(between)));

        page.panel->setTint(QColor(255, 0, 0, 128));
        const QImage tinted = page.root.grab().toImage();
        QVERIFY(qRed(tinted.pixel(60, y)) > 100);
        QVERIFY(qGreen(tinted.pixel(60, y)) < 10);
        QCOMPARE(tinted.pixel(98, 5), shot.pixel(98, 5)); // outside the panel: untouched
    }

    // The picture leaves out the panel's own children and the siblings stacked above it.
    void leavesOutItselfAndWhatIsAbove()
    {
        Page page;
        // Under the panel's lower half lies only the page's own (grey) background.
        QPalette grey = page.root.palette();
        grey.setColor(QPalette::Window, QColor(128, 128, 128));
        page.root.setPalette(grey);
        page.left->setGeometry(0, 0, 100, 50);
        page.right->setGeometry(100, 0, 100, 50);
        block(page.panel, Qt::red, QRect(0, 0, 100, 60)); // inside the panel
        QWidget *over = block(&page.root, Qt::blue, QRect(0, 0, 200, 100));
        over->raise();                // above the panel: left out of its picture
        page.root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page.root));
        page.panel->refresh();
        const QImage picture = page.panel->backdrop();
        QVERIFY(!picture.isNull());
        for (int x = 0; x < picture.width(); x += 7)
            for (int y = 0; y < picture.height(); y += 7) {
                const QRgb p = picture.pixel(x, y);
                QCOMPARE(qRed(p), qGreen(p)); // greys only: no red or blue
                QCOMPARE(qGreen(p), qBlue(p));
            }
    }

    // It follows the content under it on its timer while visible; hidden it takes no picture,
    // runs no timer and paints nothing.
    void refreshesOnlyWhileVisible()
    {
        Page page;
        page.panel->setRefreshInterval(20);
        page.root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page.root));
        QTRY_VERIFY(!page.panel->backdrop().isNull());
        QCOMPARE(grey(page.panel->backdrop(), 5, 30), 0);
        QPalette p = page.left->palette();
        p.setColor(QPalette::Window, Qt::white);
        page.left->setPalette(p);
        QTRY_COMPARE(grey(page.panel->backdrop(), 5, 30), 255);

        page.panel->hide();
        QCoreApplication::processEvents();
        const int taken = page.panel->captureCount();
        p.setColor(QPalette::Window, Qt::black);
        page.left->setPalette(p);
        QTest::qWait(120);
        QCOMPARE(page.panel->captureCount(), taken);
        page.panel->refresh();
        QCOMPARE(page.panel->captureCount(), taken);
        const QImage shot = page.root.grab().toImage();
        QCOMPARE(grey(shot, 99, 50), 0);   // the sharp edge, nothing over it
        QCOMPARE(grey(shot, 100, 50), 255);

        page.panel->show();
        QTRY_COMPARE(grey(page.panel->backdrop(), 5, 30), 0);
    }
};

NORVANE_TEST(TstBackdropBlur)

#include "tst_backdrop_blur.moc"
