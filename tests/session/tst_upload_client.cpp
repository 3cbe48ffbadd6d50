/*
 * Checks multipart uploads end to end: requests are built from fields and files, sent to a local
 * fake backend and compared with what it recorded. One data-driven test sends nothing and calls
 * the compression step directly, to see which parts it reads and replaces. Helpers make repeatable
 * JPEG fixtures, write temporary files and turn an exception thrown in a coroutine into a value
 * that can be inspected. Sending consumes the file streams, so a request with files serves for one
 * send, and the token refresh handler is shared state that is reset around each test.
 */
#include "support/fake_backend.h"
#include "support/norvane_test.h"

#include "core/app_error.h"
#include "core/net/multipart_request.h"
#include "core/net/net.h"
#include "core/utils/upload_compress.h"

#include <QBuffer>
#include <QImage>
#include <QLoggingCategory>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <qcoro/qcorotask.h>

namespace {

// Encodes a gradient with noise; the fixed seed gives the same pixels on each run. Zero grain
// leaves smooth areas that compress well, while more grain or a higher quality makes the JPEG
// larger, which is how a fixture is placed below or above the size threshold.
QByteArray jpegOf(int w, int h, int grain, int quality)
{
    QImage img(w, h, QImage::Format_RGB32);
    quint32 s = 7;
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // One xorshift step. The seed must not be zero, or the state would stay zero for good.
            s ^= s << 13;
            s ^= s >> 17;
            s ^= s << 5;
            // With grain 4, s % 9 is 0 to 8, so n runs from -4 to 4.
            const int n = grain ? int(s % quint32(2 * grain + 1)) - grain : 0;
            // qRgb keeps only the low 8 bits of a channel, so without the clamp -3 would wrap to
            // 253 and put a bright speck in a dark area.
            line[x] =
                qRgb(std::clamp(x * 255 / w + n, 0, 255), std::clamp(y * 255 / h + n, 0, 255), 128);
        }
    }
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.write(img);
    return out;
}

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    // The file is flushed and closed when f goes out of scope, so the caller can read all of it by
    // the returned path, as long as dir lives.
    QFile f(dir.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return f.fileName();
}

// The error a task ends with, or null (QCoro::waitFor does not pass errors on).
struct Failure
{
    std::exception_ptr error;
};
// Awaits the task and hands an exception back as a value, to be tested or rethrown after the wait.
// The result of a successful task is dropped.
template <typename T> QCoro::Task<Failure> failureOf(QCoro::Task<T> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
        co_return Failure{std::current_exception()};
    }
    co_return Failure{};
}

QByteArray markPrefix()
{
    // Start of image, then a comment segment whose length 0x000E is 14: the two length bytes plus
    // the 12 bytes of mark text. The explicit size 6 is needed because the literal contains a zero
    // byte.
    return QByteArray("\xFF\xD8\xFF\xFE\x00\x0E", 6) + QByteArray(upload_compress::kMarkText);
}

} // namespace

class TstUploadClient : public QObject
{
    Q_OBJECT

private slots:
    // The fixtures feed the decoder deliberately broken and padded images.
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio.jpeg.warning=false"));
    }
    void cleanupTestCase() { QLoggingCategory::setFilterRules(QString()); }
    void init() { net::setOnRefreshToken({}); }
    // A handler may capture a test's locals by reference, so it is dropped even when a failed
    // check has returned early.
    void cleanup() { net::setOnRefreshToken({}); }

    // What the server receives: the caller's headers, the text fields, a small photo byte for
    // byte, a large one recompressed, and other files as they are.
    void multipartUploadAsReceived()
    {
        FakeBackend backend;
        backend.on("POST", QStringLiteral("/api/docs/upload/"),
                   FakeBackend::json(201, QJsonObject{{"id", 9}}));
        QTemporaryDir dir;
        const QByteArray small = jpegOf(1200, 900, 0, 100);
        // Guards the fixture: at or above the threshold, the byte-for-byte check further down
        // would no longer cover the untouched case.
        QVERIFY(small.size() < upload_compress::kMinBytes);
        const QByteArray large = jpegOf(1500, 1200, 4, 100);
        QVERIFY(large.size() >= upload_compress::kMinBytes);
        const QByteArray pdf = "%PDF-1.4 test document";

        MultipartRequest request("POST", backend.url(QStringLiteral("/api/docs/upload/")));
        request.headers().insert(QStringLiteral("Authorization"), QStringLiteral("Bearer tok"));
        // Deliberately wrong for this body: the request has to replace it with its own multipart
        // type and boundary, while the other caller headers pass through.
        request.headers().insert(QStringLiteral("Content-Type"),
                                 QStringLiteral("application/json"));
        request.headers().insert(QStringLiteral("X-Trace"), QStringLiteral("42"));
        request.addField(QStringLiteral("title"), QStringLiteral("Säle deed"));
        request.addFile(MultipartFile::fromPath(
            QStringLiteral("small"), writeFile(dir, QStringLiteral("s.jpg"), small),
            QStringLiteral("s.jpg"), QStringLiteral("image/jpeg")));
        // The upper-case extension followed by a query still counts as a JPEG name, and the name
        // has to arrive unaltered.
        request.addFile(MultipartFile::fromBytes(QStringLiteral("large"), large,
                                                 QStringLiteral("Scan.JPG?token=1"),
                                                 QStringLiteral("image/jpeg")));
        // No content type is given here, so the generic application/octet-stream is expected on
        // arrival.
        request.addFile(MultipartFile::fromPath(QStringLiteral("doc"),
                                                writeFile(dir, QStringLiteral("d.pdf"), pdf),
                                                QStringLiteral("deed \"final\".pdf")));

        const net::Response response = QCoro::waitFor(request.send());
        QCOMPARE(response.status, 201);
        QVERIFY(response.isSuccess());

        QCOMPARE(backend.requestCount(), 1);
        const RecordedRequest got = backend.requests().first();
        QCOMPARE(got.header("Authorization"), QByteArray("Bearer tok"));
        QCOMPARE(got.header("X-Trace"), QByteArray("42"));
        QVERIFY2(got.header("Content-Type").startsWith("multipart/form-data; boundary="),
                 got.header("Content-Type"));

        QCOMPARE(got.parts.size(), 4);
        QCOMPARE(got.part(QStringLiteral("title"))->data, QStringLiteral("Säle deed").toUtf8());

        const auto *s = got.part(QStringLiteral("small"));
        QVERIFY(s);
        QCOMPARE(s->filename, QStringLiteral("s.jpg"));
        QCOMPARE(s->contentType, QStringLiteral("image/jpeg"));
        QCOMPARE(s->data, small);

        const auto *l = got.part(QStringLiteral("large"));
        QVERIFY(l);
        QCOMPARE(l->filename, QStringLiteral("Scan.JPG?token=1"));
        QCOMPARE(l->contentType, QStringLiteral("image/jpeg"));
        QVERIFY(l->data.startsWith(markPrefix()));
        // At least 10 % saved, in integer arithmetic: 1,000,000 bytes may become 900,000 at most.
        QVERIFY(l->data.size() * 10 <= large.size() * 9);

        const auto *d = got.part(QStringLiteral("doc"));
        QVERIFY(d);
        QCOMPARE(d->data, pdf);
        QCOMPARE(d->contentType, QStringLiteral("application/octet-stream"));
        // A quote in a file name cannot end the header field.
        QVERIFY(!d->filename.contains(QLatin1Char('"')));
        QVERIFY(d->filename.startsWith(QLatin1String("deed ")));
    }

    void uploadIsNotResentAfter401()
    {
        FakeBackend backend;
        backend.on("POST", QStringLiteral("/api/up/"),
                   FakeBackend::json(401, QJsonObject{{"detail", "expired"}}));
        int refreshes = 0;
        // The handler offers a new token, so a missing resend cannot be put down to a failed
        // refresh; the counter shows that it is not even asked.
        net::setOnRefreshToken([&refreshes]() -> QCoro::Task<std::optional<QString>> {
            ++refreshes;
            co_return QStringLiteral("new-token");
        });

        MultipartRequest request("POST", backend.url(QStringLiteral("/api/up/")));
        request.headers().insert(QStringLiteral("Authorization"), QStringLiteral("Bearer old"));
        request.addFile(
            MultipartFile::fromBytes(QStringLiteral("f"), "abc", QStringLiteral("a.txt")));
        const net::Response response = QCoro::waitFor(request.send());

        QCOMPARE(response.status, 401);
        QCOMPARE(refreshes, 0);
        QCOMPARE(backend.pendingReplies(), 0); // nothing was sent again
        QCOMPARE(backend.requestCount(), 1);
    }

    void requestIsSentOnce()
    {
        FakeBackend backend;
        backend.on("PUT", QStringLiteral("/api/up/"), FakeBackend::empty(204));
        MultipartRequest request("PUT", backend.url(QStringLiteral("/api/up/")));
        request.addFile(
            MultipartFile::fromBytes(QStringLiteral("f"), "abc", QStringLiteral("a.txt")));
        QCOMPARE(QCoro::waitFor(request.send()).status, 204);
        QCOMPARE(backend.requests().first().method, QByteArray("PUT"));
        // The first send has finalized the file part, so this one must fail before anything
        // reaches the backend; the request count below stays at 1.
        const std::exception_ptr failure = QCoro::waitFor(failureOf(request.send())).error;
        QVERIFY2(failure, "a second send went through");
        try {
            // Only AppError is caught, so an exception of another type leaves the test function
            // instead of passing unnoticed.
            std::rethrow_exception(failure);
        } catch (const AppError &e) {
            QCOMPARE(e.message(), QStringLiteral("Can't finalize a finalized MultipartFile."));
        }
        QCOMPARE(backend.requestCount(), 1);
    }

    void unreachableServerIsATransportError()
    {
        int port = 0;
        {
            FakeBackend closed;
            // Only the number outlives the inner scope; the backend is destroyed before the
            // request is sent to its port.
            port = closed.port();
        }
        MultipartRequest request("POST",
                                 QUrl(QStringLiteral("http://127.0.0.1:%1/api/up/").arg(port)));
        request.addField(QStringLiteral("a"), QStringLiteral("b"));
        const std::exception_ptr failure = QCoro::waitFor(failureOf(request.send())).error;
        QVERIFY(failure);
        QVERIFY_THROWS_EXCEPTION(net::TransportError, std::rethrow_exception(failure));
    }

    // Which parts the compression step takes: only JPEG names within the size limits; the
    // others keep their stream untouched (not even read).
    void onlyQualifyingPartsAreTaken_data()
    {
        QTest::addColumn<QString>("filename");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("taken");
        // The casts match the qint64 column, since Qt Test requires the type of each value to be
        // that of its column.
        QTest::newRow("photo.jpeg") << QStringLiteral("photo.jpeg") << qint64(400'000) << true;
        QTest::newRow("scan.JPG?token=1")
            << QStringLiteral("scan.JPG?token=1") << qint64(400'000) << true;
        QTest::newRow("photo.jfif") << QStringLiteral("photo.jfif") << qint64(400'000) << true;
        QTest::newRow("scan.jpg.pdf") << QStringLiteral("scan.jpg.pdf") << qint64(400'000) << false;
        QTest::newRow("photo.png") << QStringLiteral("photo.png") << qint64(400'000) << false;
        QTest::newRow("200 KiB jpg") << QStringLiteral("a.jpg") << qint64(200 * 1024) << false;
        // The lower limit is inclusive: 300 * 1024 is 307,200, while the 204,800 bytes of the row
        // above fall short.
        QTest::newRow("exactly 300 KiB") << QStringLiteral("a.jpg") << qint64(307'200) << true;
        QTest::newRow("50 MiB jpg") << QStringLiteral("a.jpg") << qint64(50) * 1024 * 1024 << false;
    }
    void onlyQualifyingPartsAreTaken()
    {
        QFETCH(QString, filename);
        QFETCH(qint64, size);
        QFETCH(bool, taken);
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("part.bin")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("\xFF\xD8\xFF\xE0", 4); // a JPEG signature over garbage: kept as it is
        // Extends the file to the size under test without building its content in memory. The name
        // on disk is no JPEG name, so the choice rests on the file name given to the part.
        QVERIFY(f.resize(size));
        f.close();

        MultipartRequest request("POST", QUrl(QStringLiteral("http://127.0.0.1:1/x")));
        request.addFile(MultipartFile::fromPath(QStringLiteral("file"), f.fileName(), filename));
        const MultipartFile original = request.files().first(); // shares the part's stream
        QCoro::waitFor(upload_compress::compressMultipartRequestFiles(request));

        // The copy works as a probe: it reports finalized only if the compression step has read
        // the shared stream.
        QCOMPARE(original.isFinalized(), taken);
        // A taken part is replaced in place by a fresh one with the same name, file name and
        // (here unchanged) bytes; the others stay as they were.
        MultipartFile part = request.files().first();
        QCOMPARE(request.files().size(), 1);
        QVERIFY(!part.isFinalized());
        QCOMPARE(part.field(), QStringLiteral("file"));
        QCOMPARE(part.filename(), filename);
        QCOMPARE(part.length(), size);
        // Comes last because finalizing uses up the stream. It counts the bytes really delivered,
        // where length() gives only the announced size.
        QCOMPARE(part.finalize().size(), size);
    }
};

NORVANE_TEST(TstUploadClient)
#include "tst_upload_client.moc"
