#include "support/norvane_test.h"

#include "core/utils/upload_compress.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QLoggingCategory>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QSignalSpy>
#include <QTest>
#include <qcoro/qcorotask.h>

using namespace std::chrono_literals;

namespace {

// A photo-like picture: smooth gradients with grain of the given amplitude.
QImage photo(int w, int h, int grain, quint32 seed = 1)
{
    QImage img(w, h, QImage::Format_RGB32);
    quint32 s = seed;
    auto next = [&s, grain] {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return grain ? int(s % quint32(2 * grain + 1)) - grain : 0;
    };
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            auto c = [](int v) { return std::clamp(v, 0, 255); };
            line[x] = qRgb(c(x * 255 / w + next()), c(y * 255 / h + next()),
                           c((x + y) * 255 / (w + h) + next()));
        }
    }
    return img;
}

QByteArray jpeg(const QImage &image, int quality, bool optimized = false)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.setOptimizedWrite(optimized);
    writer.write(image);
    return out;
}

// A JPEG with an EXIF block whose orientation asks for a quarter turn clockwise.
QByteArray withExifRotation(const QByteArray &jpegBytes)
{
    QByteArray tiff("MM\x00\x2A\x00\x00\x00\x08", 8);
    tiff.append("\x00\x01", 2);                                          // one entry
    tiff.append("\x01\x12\x00\x03\x00\x00\x00\x01\x00\x06\x00\x00", 12); // Orientation = 6
    tiff.append("\x00\x00\x00\x00", 4);                                  // no next directory
    QByteArray app1 = QByteArray("Exif\x00\x00", 6) + tiff;
    const int len = int(app1.size()) + 2;
    QByteArray segment("\xFF\xE1", 2);
    segment.append(char(len >> 8));
    segment.append(char(len & 0xFF));
    segment.append(app1);
    return jpegBytes.left(2) + segment + jpegBytes.mid(2);
}

// The DC step of the first quantisation table: 5, 3 and 2 for the encoder's quality 85, 90
// and 95.
int lumaDcStep(const QByteArray &jpegBytes)
{
    const qsizetype dqt = jpegBytes.indexOf(QByteArray("\xFF\xDB", 2));
    if (dqt < 0 || dqt + 5 >= jpegBytes.size())
        return -1;
    return static_cast<uchar>(jpegBytes[dqt + 5]);
}

QByteArray markPrefix()
{
    return QByteArray("\xFF\xD8\xFF\xFE\x00\x0E", 6) + QByteArray(upload_compress::kMarkText);
}

} // namespace

class TstUploadCompress : public QObject
{
    Q_OBJECT

private slots:
    // The fixtures feed the decoder deliberately broken and padded images.
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio.jpeg.warning=false"));
    }
    void cleanupTestCase() { QLoggingCategory::setFilterRules(QString()); }
    void psnrOfIdenticalAndDifferentImages()
    {
        const QImage a = photo(40, 30, 5);
        QCOMPARE(upload_compress::psnrDb(a, a), 99.0);
        QCOMPARE(upload_compress::psnrDb(QImage(), a), 99.0); // no common pixel

        QImage one(1, 1, QImage::Format_RGB32);
        one.fill(qRgb(100, 100, 100));
        QImage other(2, 2, QImage::Format_RGB32); // only the common 1 x 1 area counts
        other.fill(qRgb(110, 100, 100));
        // Squared error 100 over 3 samples.
        QVERIFY(qAbs(upload_compress::psnrDb(one, other) -
                     10.0 * std::log10(65025.0 / (100.0 / 3.0))) < 1e-9);
    }

    void markerIsLookedForInTheFirst1024Bytes_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<bool>("found");
        QTest::newRow("at start") << 0 << true;
        QTest::newRow("ends at byte 1024") << 1012 << true;
        QTest::newRow("crosses byte 1024") << 1013 << false;
        QTest::newRow("far behind") << 5000 << false;
    }
    void markerIsLookedForInTheFirst1024Bytes()
    {
        QFETCH(int, offset);
        QFETCH(bool, found);
        QByteArray bytes(6000, 'x');
        bytes.replace(offset, 12, upload_compress::kMarkText);
        QCOMPARE(upload_compress::hasCompressionMark(bytes), found);
    }

    // The main path: a 4000 x 3000 photo is scaled to 3500 x 2625, re-encoded on a worker
    // thread while the UI loop keeps running, and marked; sending the result again changes
    // nothing.
    void largePhotoIsScaledAndMarkedOffTheUiThread()
    {
        const QByteArray input = jpeg(photo(4000, 3000, 4), 100);
        QVERIFY(input.size() >= upload_compress::kMinBytes &&
                input.size() <= upload_compress::kMaxBytes);

        int ticks = 0;
        bool poolBusy = false;
        QTimer ticker;
        ticker.setInterval(5);
        connect(&ticker, &QTimer::timeout, this, [&] {
            ++ticks;
            poolBusy = poolBusy || QThreadPool::globalInstance()->activeThreadCount() > 0;
        });
        ticker.start();
        QElapsedTimer clock;
        clock.start();
        const std::optional<QByteArray> out =
            QCoro::waitFor(upload_compress::compressImageBytesForUpload(input));
        const qint64 elapsed = clock.elapsed();
        ticker.stop();

        QVERIFY(out.has_value());
        QVERIFY(out->startsWith(markPrefix()));
        QVERIFY(out->size() * 10 <= input.size() * 9);
        const QImage decoded = QImage::fromData(*out, "JPEG");
        QCOMPARE(decoded.size(), QSize(3500, 2625));
        QCOMPARE(lumaDcStep(*out), 5); // fine grain keeps 38 dB at quality 85
        // The UI loop ran all along (blocked, it would have ticked once or twice at most) and
        // the work sat in the pool.
        QVERIFY2(poolBusy, "the recompression did not run on a worker thread");
        QVERIFY2(ticks >= 10,
                 qPrintable(QStringLiteral("%1 ticks in %2 ms").arg(ticks).arg(elapsed)));
        // The original JPEG after the marker segment: still a valid JPEG stream.
        QCOMPARE(out->mid(18, 2), QByteArray("\xFF\xE0", 2));

        QVERIFY(upload_compress::hasCompressionMark(*out));
        QVERIFY(!upload_compress::compressJpegSync(*out).has_value());
    }

    void picksTheLowestQualityThatKeeps38Db()
    {
        // Grain that loses a little too much at quality 85 (37.9 dB) but not at 90.
        const QImage image = photo(1500, 1200, 8);
        const QByteArray input = jpeg(image, 100);
        const std::optional<QByteArray> out = upload_compress::compressJpegSync(input);
        QVERIFY(out.has_value());
        QCOMPARE(lumaDcStep(*out), 3); // quality 90
        QVERIFY(upload_compress::psnrDb(QImage::fromData(input, "JPEG"),
                                        QImage::fromData(*out, "JPEG")) >= 38.0);
    }

    void photoIsTurnedUpright()
    {
        const QByteArray input = withExifRotation(jpeg(photo(2000, 1500, 4), 100));
        const std::optional<QByteArray> out = upload_compress::compressJpegSync(input);
        QVERIFY(out.has_value());
        QCOMPARE(QImage::fromData(*out, "JPEG").size(), QSize(1500, 2000));
    }

    // Below 38 dB even at quality 95: an unscaled photo is sent as it is; a scaled one is sent
    // as its quality-95 encoding when that saves 10 %.
    void coarseGrainAtQuality95_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("kept");
        QTest::newRow("3500 wide, not scaled") << 3500 << false;
        QTest::newRow("3600 wide, scaled") << 3600 << true;
    }
    void coarseGrainAtQuality95()
    {
        QFETCH(int, width);
        QFETCH(bool, kept);
        const QByteArray input = jpeg(photo(width, 400, 40), 100);
        QVERIFY(input.size() >= upload_compress::kMinBytes);
        const std::optional<QByteArray> out = upload_compress::compressJpegSync(input);
        QCOMPARE(out.has_value(), kept);
        if (kept) {
            QCOMPARE(QImage::fromData(*out, "JPEG").size(), QSize(3500, 389));
            QCOMPARE(lumaDcStep(*out), 2); // quality 95
            QVERIFY(out->size() * 10 <= input.size() * 9);
        }
    }

    void unchangedWhenNothingIsGained()
    {
        // Already a compact quality-85 encoding: a new one saves far less than 10 %.
        const QByteArray input = jpeg(photo(1500, 1200, 16), 85, true);
        QVERIFY(input.size() >= upload_compress::kMinBytes);
        QVERIFY(!upload_compress::compressJpegSync(input).has_value());
    }

    void inputsThatAreNeverDecoded_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QByteArray corrupt(1024 * 1024, '\x5A');
        corrupt[0] = char(0xFF);
        corrupt[1] = char(0xD8);
        corrupt[2] = char(0xFF);
        QTest::newRow("corrupt 1 MiB with a JPEG signature") << corrupt;
        QTest::newRow("small JPEG") << jpeg(photo(300, 200, 4), 90);
        QByteArray png;
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        photo(1200, 900, 40).save(&b, "PNG");
        QTest::newRow("PNG bytes") << png;
        QByteArray huge(41'943'041, '\0');
        huge.replace(0, 4, QByteArray("\xFF\xD8\xFF\xE0", 4));
        QTest::newRow("over 40 MiB") << huge;
    }
    void inputsThatAreNeverDecoded()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!QCoro::waitFor(upload_compress::compressImageBytesForUpload(bytes)).has_value());
    }

    void headerOver50MegapixelsIsRefusedBeforeDecoding()
    {
        // A baseline JPEG whose frame header claims 8000 x 8000: refused from the header alone.
        QByteArray input = jpeg(photo(800, 800, 40), 100);
        const qsizetype sof = input.indexOf(QByteArray("\xFF\xC0", 2));
        QVERIFY(sof > 0);
        input[sof + 5] = char(8000 >> 8);
        input[sof + 6] = char(8000 & 0xFF);
        input[sof + 7] = char(8000 >> 8);
        input[sof + 8] = char(8000 & 0xFF);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!upload_compress::compressJpegSync(input).has_value());
        QVERIFY(clock.elapsed() < 2000);
    }

    void workerPastTheLimitGivesNothing()
    {
        const QByteArray input = jpeg(photo(1500, 1200, 4), 100);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(upload_compress::compressJpegSync(input).has_value()); // would be kept in time
        const qint64 workTime = clock.restart();
        const auto out = QCoro::waitFor(upload_compress::compressImageBytesForUpload(input, 1ms));
        QVERIFY(!out.has_value());
        QVERIFY2(
            clock.elapsed() < workTime / 2,
            qPrintable(
                QStringLiteral("%1 ms, the work takes %2 ms").arg(clock.elapsed()).arg(workTime)));
        QThreadPool::globalInstance()->waitForDone(); // the dropped worker ends on its own
    }

    void compressFileForUploadReadsOnlyJpegFiles()
    {
        QTemporaryDir dir;
        const QByteArray big = jpeg(photo(1500, 1200, 4), 100);
        auto write = [&](const QString &name, const QByteArray &bytes) {
            QFile f(dir.filePath(name));
            f.open(QIODevice::WriteOnly);
            f.write(bytes);
            return f.fileName();
        };
        const auto out = QCoro::waitFor(
            upload_compress::compressFileForUpload(write(QStringLiteral("a.JPEG"), big)));
        QVERIFY(out.has_value() && out->startsWith(markPrefix()));
        QVERIFY(!QCoro::waitFor(
            upload_compress::compressFileForUpload(write(QStringLiteral("a.pdf"), big))));
        QVERIFY(!QCoro::waitFor(
            upload_compress::compressFileForUpload(dir.filePath(QStringLiteral("missing.jpg")))));
    }
};

NORVANE_TEST(TstUploadCompress)
#include "tst_upload_compress.moc"
