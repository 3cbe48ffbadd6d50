/*
 * Shrinks JPEG uploads by decoding, scaling and re-encoding them, and gives nothing whenever the
 * result is not worth using. A multipart request or a file path leads to
 * compressImageBytesForUpload, which checks size and signature and runs compressJpegSync on a
 * worker thread under a time limit. That function tries rising qualities, measures each against
 * the pixels it encoded and marks the winner. Callers must keep the original bytes, because an
 * empty result means that those are to be sent.
 */
#include "core/utils/upload_compress.h"

#include "core/net/multipart_request.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>
#include <qcoro/qcorosignal.h>
#include <vector>

namespace upload_compress {

namespace {

// Must stay in ascending order: the first quality that passes wins, and the last entry serves as
// the fallback for scaled images.
constexpr int kQualities[] = {85, 90, 95};
// Without the terminating zero that sizeof counts.
constexpr qsizetype kMarkLength = sizeof(kMarkText) - 1;

bool inSizeLimits(qint64 size)
{
    return size >= kMinBytes && size <= kMaxBytes;
}

bool isJpegBytes(const QByteArray &bytes)
{
    // The casts matter where char is signed: there the byte 0xFF would read as -1 and not match.
    return bytes.size() >= 4 && static_cast<uchar>(bytes[0]) == 0xFF &&
           static_cast<uchar>(bytes[1]) == 0xD8 && static_cast<uchar>(bytes[2]) == 0xFF;
}

bool looksLikeJpegName(const QString &name)
{
    QString n = name.toLower();
    // A query is cut off first, so "photo.JPG?v=1" still counts as a JPEG name.
    const qsizetype q = n.indexOf(QLatin1Char('?'));
    if (q >= 0)
        n.truncate(q);
    return n.endsWith(QLatin1String(".jpg")) || n.endsWith(QLatin1String(".jpeg")) ||
           n.endsWith(QLatin1String(".jfif"));
}

// A comment segment holding the marker text, right after the start-of-image marker.
QByteArray withCompressionMark(const QByteArray &jpeg)
{
    QByteArray out;
    out.reserve(jpeg.size() + 4 + kMarkLength);
    // Start of image (FF D8), then a comment segment (FF FE) with length 00 0E, which is 14: two
    // length bytes plus the 12 characters of the marker text. A marker text of another length
    // needs another value here. The explicit 6 is required because the literal contains a zero
    // byte.
    out.append("\xFF\xD8\xFF\xFE\x00\x0E", 6);
    out.append(kMarkText, kMarkLength);
    // Skips the source's own start-of-image marker, which was already written above.
    out.append(jpeg.constData() + 2, jpeg.size() - 2);
    return out;
}

// Each target pixel is the mean of the source pixels it covers (downscaling only).
QImage boxScale(const QImage &src, int tw, int th)
{
    // Expects src in Format_RGB32, since its lines are read as QRgb; compressJpegSync converts
    // before calling.
    const int sw = src.width();
    const int sh = src.height();
    std::vector<int> colOf(sw);
    std::vector<quint64> colCount(tw, 0);
    for (int x = 0; x < sw; ++x) {
        // Assigns each source column to one target column. From 5 columns to 2, columns 0 to 2 go
        // to target 0 and columns 3 and 4 to target 1, so the counts are 3 and 2.
        colOf[x] = static_cast<int>(qint64(x) * tw / sw);
        ++colCount[colOf[x]];
    }
    QImage dst(tw, th, QImage::Format_RGB32);
    if (dst.isNull())
        return dst;
    std::vector<quint64> acc(size_t(tw) * 3);
    int y = 0;
    for (int ty = 0; ty < th; ++ty) {
        std::fill(acc.begin(), acc.end(), 0);
        quint64 rows = 0;
        // y runs on across target rows, so each source row is added to exactly one of them, by the
        // same division as for columns.
        while (y < sh && qint64(y) * th / sh == ty) {
            const auto *line = reinterpret_cast<const QRgb *>(src.constScanLine(y));
            for (int x = 0; x < sw; ++x) {
                quint64 *a = &acc[size_t(colOf[x]) * 3];
                a[0] += qRed(line[x]);
                a[1] += qGreen(line[x]);
                a[2] += qBlue(line[x]);
            }
            ++rows;
            ++y;
        }
        auto *out = reinterpret_cast<QRgb *>(dst.scanLine(ty));
        for (int tx = 0; tx < tw; ++tx) {
            // The number of source pixels in this box. Adding n / 2 before dividing rounds to the
            // nearest value: a sum of 5 over 2 pixels gives 3.
            const quint64 n = colCount[tx] * rows;
            const quint64 *a = &acc[size_t(tx) * 3];
            out[tx] =
                n ? qRgb(int((a[0] + n / 2) / n), int((a[1] + n / 2) / n), int((a[2] + n / 2) / n))
                  : qRgb(0, 0, 0);
        }
    }
    return dst;
}

std::optional<QByteArray> encodeJpeg(const QImage &image, int quality)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    // Spends more encoding time on a smaller file at the same quality.
    writer.setOptimizedWrite(true);
    if (!writer.write(image))
        return std::nullopt;
    return out;
}

} // namespace

bool hasCompressionMark(const QByteArray &bytes)
{
    // Looks for the plain text without parsing segments. withCompressionMark puts it at offset 6,
    // well inside the searched range.
    return bytes.left(kMarkSearchBytes).contains(QByteArrayView(kMarkText, kMarkLength));
}

double psnrDb(const QImage &a, const QImage &b)
{
    // Both images are brought to the same 32-bit layout so that their lines can be compared as
    // QRgb.
    const QImage ia =
        a.format() == QImage::Format_RGB32 ? a : a.convertToFormat(QImage::Format_RGB32);
    const QImage ib =
        b.format() == QImage::Format_RGB32 ? b : b.convertToFormat(QImage::Format_RGB32);
    const int w = std::min(ia.width(), ib.width());
    const int h = std::min(ia.height(), ib.height());
    quint64 sum = 0;
    quint64 count = 0;
    for (int y = 0; y < h; ++y) {
        const auto *la = reinterpret_cast<const QRgb *>(ia.constScanLine(y));
        const auto *lb = reinterpret_cast<const QRgb *>(ib.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const int dr = qRed(la[x]) - qRed(lb[x]);
            const int dg = qGreen(la[x]) - qGreen(lb[x]);
            const int db = qBlue(la[x]) - qBlue(lb[x]);
            sum += quint64(dr * dr + dg * dg + db * db);
            count += 3;
        }
    }
    // No error at all would divide by zero below, so a fixed high value stands for it.
    if (count == 0 || sum == 0)
        return 99.0;
    const double mse = double(sum) / double(count);
    // 65025 is 255 squared, the largest squared error of a channel. The 38 dB limit corresponds to
    // a mean squared error of about 10.3.
    return 10.0 * std::log10(65025.0 / mse);
}

std::optional<QByteArray> compressJpegSync(const QByteArray &bytes)
{
    if (!isJpegBytes(bytes) || bytes.size() < kMinBytes)
        return std::nullopt;
    // Stops a file from losing quality again each time it is uploaded.
    if (hasCompressionMark(bytes))
        return std::nullopt;

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    // Read from the header before decoding, so an image with too many pixels is refused without
    // allocating memory for them.
    const QSize header = reader.size();
    if (!header.isValid() || qint64(header.width()) * header.height() > kMaxPixels)
        return std::nullopt;
    // The new file is written from pixels alone, without an orientation tag, so the rotation has
    // to be applied to the pixels here.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    if (image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_RGB32);

    const int longest = std::max(image.width(), image.height());
    const bool scaled = longest > kMaxSide;
    if (scaled) {
        // 7000 x 5250 becomes 3500 x 2625. The minimum of 1 keeps very narrow images valid: 20000
        // x 2 would otherwise round to a height of 0.
        const int tw = std::max(1, int(std::lround(double(image.width()) * kMaxSide / longest)));
        const int th = std::max(1, int(std::lround(double(image.height()) * kMaxSide / longest)));
        image = boxScale(image, tw, th);
        if (image.isNull())
            return std::nullopt;
    }

    std::optional<QByteArray> candidate;
    for (const int quality : kQualities) {
        std::optional<QByteArray> encoded = encodeJpeg(image, quality);
        if (!encoded)
            return std::nullopt;
        // Decoded again to measure the loss of this encoding. The comparison is with the scaled
        // image, so detail lost by scaling does not count.
        const QImage decoded = QImage::fromData(*encoded, "JPEG");
        if (decoded.isNull())
            return std::nullopt;
        if (psnrDb(image, decoded) >= kMinPsnrDb) {
            candidate = std::move(encoded);
            break;
        }
        // A scaled image is accepted at the last quality even below the limit, while an unscaled
        // one that fails at every quality yields nothing.
        if (quality == kQualities[std::size(kQualities) - 1] && scaled)
            candidate = std::move(encoded);
    }
    if (!candidate || !isJpegBytes(*candidate))
        return std::nullopt;
    // Integer form of the 10 % rule: for an original of 1,000,000 bytes the candidate may have at
    // most 900,000.
    if (qint64(candidate->size()) * 10 > qint64(bytes.size()) * 9)
        return std::nullopt;
    return withCompressionMark(*candidate);
}

QCoro::Task<std::optional<QByteArray>> compressImageBytesForUpload(QByteArray bytes,
                                                                   std::chrono::milliseconds limit)
{
    if (!inSizeLimits(bytes.size()) || !isJpegBytes(bytes))
        co_return std::nullopt;

    QFuture<std::optional<QByteArray>> future =
        QtConcurrent::run([bytes]() -> std::optional<QByteArray> {
            // An exception would otherwise be stored in the future and thrown again by result() in
            // the awaiting task.
            try {
                return compressJpegSync(bytes);
            } catch (...) {
                return std::nullopt;
            }
        });
    // The watcher lives in this frame: once the limit passes (or the awaiting task is gone) it
    // is destroyed and a late result goes nowhere.
    QFutureWatcher<std::optional<QByteArray>> watcher;
    watcher.setFuture(future);
    // Resumes on the finished signal or once limit has passed, whichever comes first. The time
    // limit does not stop the worker, which runs to its end on its own copy of the bytes.
    const auto finished = co_await qCoro(static_cast<QFutureWatcherBase *>(&watcher),
                                         &QFutureWatcherBase::finished, limit);
    if (!finished || !future.isResultReadyAt(0))
        co_return std::nullopt;
    co_return future.result();
}

QCoro::Task<std::optional<QByteArray>> compressFileForUpload(QString path)
{
    // Name and size are checked before the file is read, so unsuitable files cost no loading; the
    // content is checked again afterwards.
    if (!looksLikeJpegName(path))
        co_return std::nullopt;
    const QFileInfo info(path);
    if (!info.isFile() || !inSizeLimits(info.size()))
        co_return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        co_return std::nullopt;
    QByteArray bytes = file.readAll();
    file.close();
    co_return co_await compressImageBytesForUpload(std::move(bytes));
}

QCoro::Task<> compressMultipartRequestFiles(MultipartRequest &request)
{
    // A reference into the request, which must therefore outlive this task. Parts are handled one
    // after another, so the time limit applies to each of them separately.
    QList<MultipartFile> &files = request.files();
    for (qsizetype i = 0; i < files.size(); ++i) {
        MultipartFile part = files.at(i);
        if (!looksLikeJpegName(part.filename()) || !inSizeLimits(part.length()))
            continue;
        // Takes the part's content out, so the part has to be rebuilt below even when nothing was
        // gained. Field, file name and content type carry over.
        QByteArray original = part.finalize();
        std::optional<QByteArray> compressed = co_await compressImageBytesForUpload(original);
        files[i] = MultipartFile::fromBytes(part.field(), compressed ? *compressed : original,
                                            part.filename(), part.contentType());
    }
}

} // namespace upload_compress
