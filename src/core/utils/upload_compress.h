#pragma once

// Recompression of large JPEG photos before they are uploaded. A JPEG of 300 KiB to 40 MiB is
// decoded, turned upright, scaled to at most 3500 px on its longest side and re-encoded at the
// lowest of quality 85, 90, 95 that keeps a PSNR of 38 dB. The result is used only when it
// saves at least 10 %, and it carries a comment marker so that it is never recompressed again.
// The work runs on a worker thread with a time limit; any failure sends the file unchanged.

#include <QByteArray>
#include <QString>
#include <chrono>
#include <optional>
#include <qcoro/qcorotask.h>

class QImage;
class MultipartRequest;

namespace upload_compress {

inline constexpr qint64 kMinBytes = 307'200;     // smaller files are not worth it
inline constexpr qint64 kMaxBytes = 41'943'040;  // larger files are sent as they are
inline constexpr qint64 kMaxPixels = 50'000'000; // width x height, read from the header
inline constexpr int kMaxSide = 3500;
inline constexpr double kMinPsnrDb = 38.0;
inline constexpr std::chrono::milliseconds kWorkerLimit{25'000};
inline constexpr int kMarkSearchBytes = 1024;
// The comment text that marks a file recompressed by this application.
inline constexpr char kMarkText[] = "brevanta-cmp";

// Replaces, in place and in order, every file part that looks like a JPEG and is within the
// size limits with its recompressed bytes (or its own bytes when recompression gives nothing).
// Throws AppError when a qualifying part's stream was already taken.
QCoro::Task<> compressMultipartRequestFiles(MultipartRequest &request);

// The recompressed bytes, or nothing when they should not be used (not a JPEG, outside the
// size limits, no gain, failure, or the worker ran past limit).
QCoro::Task<std::optional<QByteArray>>
compressImageBytesForUpload(QByteArray bytes, std::chrono::milliseconds limit = kWorkerLimit);

// The same for the file at path; nothing also on any file-system error.
QCoro::Task<std::optional<QByteArray>> compressFileForUpload(QString path);

// The work itself (runs on the worker thread): the marked recompressed bytes, or nothing.
std::optional<QByteArray> compressJpegSync(const QByteArray &bytes);

// Peak signal-to-noise ratio of the RGB channels over the common area, in dB; 99 when the
// images are identical or share no pixel.
double psnrDb(const QImage &a, const QImage &b);

// Whether the marker text occurs in the first 1024 bytes.
bool hasCompressionMark(const QByteArray &bytes);

} // namespace upload_compress
