// Measures offline English dictation: bench_speech [voices] (default "en-us,en,en-us@130,en-us+f2")
// A voice is an espeak-ng voice name, optionally with "@" and the words per minute. Speaks a
// table of assistant questions with espeak-ng, converts each to 16 kHz mono (a band-limited
// rate change; a short lead-in and tail over a noise floor about 60 dB down, like a quiet
// room), decodes it with pocketsphinx and its en-us model in 100 ms chunks with a partial
// result after each, as dictation would, and shows per phrase the words recognised and the
// word error rate, then per voice the median and worst error rate and decode time.

#include "bench_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include <pocketsphinx.h>

namespace {

using bench::median;
using bench::worst;

// Shared by the resampler, the padding and the chunk size, so 100 ms is 1600 samples throughout.
constexpr int kRate = 16000;

// Numbers are spelled out because words() drops digits: "top 10" would lose a reference word
// before scoring.
const char *const kPhrases[] = {
    "show my leads for today",
    "how many meetings do I have this week",
    "create a follow up task for tomorrow",
    "what is the total sales this month",
    "send a reminder to the client",
    "list the pending approvals",
    "open the attendance report",
    "who are my top ten customers",
    "schedule a meeting at three in the afternoon",
    "draft an email to the sales team",
    "show the leave balance of my team",
    "which deals were closed last week",
};

// Both the spoken phrase and the recognised text pass through here, so case and punctuation never
// count as errors. Apostrophes stay, so "don't" is one word, while "follow-up" becomes two.
QStringList words(const QString &text)
{
    static const QRegularExpression notWord(QStringLiteral("[^a-z' ]"));
    return text.toLower().replace(notWord, QStringLiteral(" ")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Word-level edit distance over the reference's length.
double wordErrorRate(const QStringList &ref, const QStringList &hyp)
{
    // Only two rows of the distance table are kept. prev[j] is the cost of turning the first i - 1
    // reference words into the first j recognised ones; before any reference word that is j
    // insertions.
    QList<int> prev(hyp.size() + 1);
    for (int j = 0; j <= hyp.size(); ++j)
        prev[j] = j;
    for (int i = 1; i <= ref.size(); ++i) {
        QList<int> cur(hyp.size() + 1);
        cur[0] = i;
        for (int j = 1; j <= hyp.size(); ++j)
            cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (ref[i - 1] == hyp[j - 1] ? 0 : 1)});
        prev = cur;
    }
    // "show my leads for today" heard as "show me leads today" has one substitution and one missed
    // word, so 2 / 5 = 0.4. Extra words count too, so the rate can pass 1.
    return ref.isEmpty() ? 0 : double(prev[hyp.size()]) / ref.size();
}

QByteArray speak(const QString &voice, const QString &phrase)
{
    // "en-us@130" gives -v en-us and -s 130; without "@" the speed is left to espeak-ng.
    QStringList args{QStringLiteral("-v"), voice.section(QLatin1Char('@'), 0, 0)};
    if (voice.contains(QLatin1Char('@')))
        args << QStringLiteral("-s") << voice.section(QLatin1Char('@'), 1);
    args << QStringLiteral("--stdout") << phrase;
    QProcess espeak;
    espeak.start(QStringLiteral("espeak-ng"), args);
    // Also false when the program can't be started. The empty result then fails readWav's size
    // check, so main has one failure case to handle.
    if (!espeak.waitForFinished(30000) || espeak.exitCode() != 0)
        return {};
    return espeak.readAllStandardOutput();
}

// The mono samples of a 16-bit PCM WAV file and its rate; empty when it is not one. A stream
// writer leaves the data length open: the data then runs to the end.
std::vector<double> readWav(const QByteArray &wav, int *rate)
{
    const auto *d = reinterpret_cast<const uchar *>(wav.constData());
    const qint64 size = wav.size();
    if (size < 12 || wav.left(4) != "RIFF" || wav.mid(8, 4) != "WAVE")
        return {};
    int channels = 0;
    int bits = 0;
    for (qint64 at = 12; at + 8 <= size;) {
        const QByteArray id = wav.mid(at, 4);
        // Held in 64 bits so that even the largest 32-bit length stays positive and can't overflow
        // the sums below.
        const qint64 length = qFromLittleEndian<quint32>(d + at + 4);
        const qint64 body = at + 8;
        if (id == "fmt " && body + 16 <= size) {
            channels = qFromLittleEndian<quint16>(d + body + 2);
            *rate = int(qFromLittleEndian<quint32>(d + body + 4));
            bits = qFromLittleEndian<quint16>(d + body + 14);
        } else if (id == "data") {
            // The format chunk has to come before the data. Until it is read channels is 0, and
            // returning here also keeps the divisions below from dividing by zero.
            if (channels < 1 || bits != 16)
                return {};
            // The smaller of the stated length and what is really there, which covers an open
            // length. A partial last frame is dropped: 403 stereo bytes give 100 frames.
            const qint64 frames = std::min(length, size - body) / (2 * channels);
            std::vector<double> mono(size_t(frames), 0.0);
            for (qint64 f = 0; f < frames; ++f) {
                for (int c = 0; c < channels; ++c)
                    mono[size_t(f)] += qFromLittleEndian<qint16>(d + body + (f * channels + c) * 2);
                // Averaging rather than summing keeps the mix within the 16-bit range.
                mono[size_t(f)] /= channels;
            }
            return mono;
        }
        // RIFF chunks are padded to an even size, so a 5-byte body is stepped over as 6.
        at = body + length + (length & 1);
    }
    return {};
}

// Windowed-sinc rate change to 16 kHz, cut off below both Nyquist limits.
std::vector<double> to16k(const std::vector<double> &in, int fromRate)
{
    if (fromRate == kRate)
        return in;
    // Input samples per output sample: from 22050 Hz it is about 1.378, so 22050 samples become
    // 16000.
    const double step = double(fromRate) / kRate;
    // A fraction of the input's Nyquist limit. From 22050 Hz it is about 0.69, which removes what
    // 16 kHz can't hold and would otherwise fold back as false tones.
    const double cutoff = 0.95 * std::min(1.0, double(kRate) / fromRate);
    const int half = 16;
    const qint64 size = qint64(in.size());
    const auto count = qint64(std::floor(double(size) / step));
    std::vector<double> out(size_t(std::max<qint64>(count, 0)));
    for (qint64 n = 0; n < count; ++n) {
        const double t = double(n) * step;
        const auto centre = qint64(std::floor(t));
        double sum = 0;
        // Up to 32 input samples around t, fewer at the ends, where the missing ones count as
        // silence.
        for (qint64 k = std::max<qint64>(0, centre - half + 1); k <= std::min(size - 1, centre + half); ++k) {
            const double x = t - double(k);
            const double arg = M_PI * cutoff * x;
            // At x = 0 the quotient would be 0 / 0; its limit is 1.
            const double sinc = std::abs(x) < 1e-9 ? 1.0 : std::sin(arg) / arg;
            // The cutoff factor keeps the overall gain near 1, and the raised cosine fades the
            // kernel to zero at 16 samples either side.
            sum += in[size_t(k)] * cutoff * sinc * (0.5 + 0.5 * std::cos(M_PI * x / half));
        }
        out[size_t(n)] = sum;
    }
    return out;
}

// 0.3 s before and 0.5 s after the speech, over a faint noise floor.
std::vector<int16_t> inRoom(const std::vector<double> &speech)
{
    const size_t lead = kRate * 3 / 10;
    const size_t tail = kRate / 2;
    std::vector<int16_t> out(lead + speech.size() + tail);
    // A fixed seed gives every call the same noise sequence, so differences between phrases and
    // voices don't come from the noise.
    std::mt19937 noise(7);
    std::uniform_int_distribution<int> level(-30, 30);
    for (size_t i = 0; i < out.size(); ++i) {
        double v = level(noise);
        if (i >= lead && i < lead + speech.size())
            v += speech[i - lead];
        // Noise added to a full-scale sample can pass 32767; without the clamp it would wrap to a
        // loud click.
        out[i] = static_cast<int16_t>(std::clamp<long>(std::lround(v), -32768, 32767));
    }
    return out;
}

struct Decoded
{
    QString words;
    int partials = 0;
    double decodeMs = 0;
};

// One whole utterance on a decoder that is reused from phrase to phrase, so the start and end
// calls must stay paired.
Decoded decode(ps_decoder_t *ps, const std::vector<int16_t> &samples)
{
    Decoded d;
    QString shown;
    QElapsedTimer timer;
    timer.start();
    ps_start_utt(ps);
    for (size_t at = 0; at < samples.size(); at += kRate / 10) {
        const size_t n = std::min<size_t>(kRate / 10, samples.size() - at);
        // The two FALSE flags mean that the search runs now, not later, and that more audio may
        // follow.
        ps_process_raw(ps, samples.data() + at, n, FALSE, FALSE);
        // Null while nothing is recognised yet. The text belongs to the decoder, so it is copied
        // into a QString at once.
        const char *hyp = ps_get_hyp(ps, nullptr);
        const QString partial = QString::fromUtf8(hyp ? hyp : "");
        if (!partial.isEmpty() && partial != shown) {
            shown = partial;
            ++d.partials;
        }
    }
    ps_end_utt(ps);
    // Asked again after the utterance ends, since the final result can differ from the last
    // partial one.
    const char *hyp = ps_get_hyp(ps, nullptr);
    d.words = QString::fromUtf8(hyp ? hyp : "").simplified();
    // Covers the partial results and the final pass as well as the audio processing.
    d.decodeMs = double(timer.nsecsElapsed()) / 1e6;
    return d;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList voices = (argc > 1 ? QString::fromLocal8Bit(argv[1])
                                         : QStringLiteral("en-us,en,en-us@130,en-us+f2"))
                                   .split(QLatin1Char(','), Qt::SkipEmptyParts);
    const QDir model(QStringLiteral(NORVANE_POCKETSPHINX_MODELDIR "/en-us"));
    // Named byte arrays keep the paths alive while cmd_ln_init reads their raw pointers.
    const QByteArray hmm = QFile::encodeName(model.filePath(QStringLiteral("en-us")));
    const QByteArray lm = QFile::encodeName(model.filePath(QStringLiteral("en-us.lm.bin")));
    const QByteArray dict = QFile::encodeName(model.filePath(QStringLiteral("cmudict-en-us.dict")));
    // Checks the language model alone; a missing acoustic model or dictionary shows up as a failed
    // load below.
    if (!QFileInfo::exists(QString::fromLocal8Bit(lm))) {
        std::printf("No en-us model in %s.\n", qPrintable(model.path()));
        return 1;
    }
    // The model is loaded once for all voices, so its load time stays out of the decode figures.
    QElapsedTimer loading;
    loading.start();
    // The trailing nullptr ends the variable argument list, and the log goes to /dev/null to keep
    // it out of the printed table.
    cmd_ln_t *config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.constData(), "-lm", lm.constData(),
                                   "-dict", dict.constData(), "-logfn", "/dev/null", nullptr);
    ps_decoder_t *ps = config ? ps_init(config) : nullptr;
    if (!ps) {
        std::printf("The en-us model did not load.\n");
        return 1;
    }
    std::printf("model loaded in %lld ms\n", loading.elapsed());
    int status = 0;
    for (const QString &voice : voices) {
        QList<double> rates;
        QList<double> decodeMs;
        QList<double> realTime;
        std::printf("\nvoice %s\n%-46s %-44s %5s %6s %7s\n", qPrintable(voice), "said", "recognised", "WER",
                    "audio", "decode");
        for (const char *phrase : kPhrases) {
            int rate = 0;
            const std::vector<double> spoken = readWav(speak(voice, QString::fromLatin1(phrase)), &rate);
            if (spoken.empty()) {
                std::printf("espeak-ng gave no 16-bit WAV for \"%s\" with voice %s\n", phrase, qPrintable(voice));
                status = 1;
                // Gives up on this voice only; the next one still runs, and the exit code reports
                // the failure.
                break;
            }
            const std::vector<int16_t> samples = inRoom(to16k(spoken, rate));
            const Decoded d = decode(ps, samples);
            // Includes the 0.8 s of padding: 2 s of speech counts as 2800 ms, so a 700 ms decode
            // is 0.25 x real time.
            const double audioMs = double(samples.size()) * 1000 / kRate;
            const double wer = wordErrorRate(words(QString::fromLatin1(phrase)), words(d.words));
            rates << wer;
            decodeMs << d.decodeMs;
            realTime << d.decodeMs / audioMs;
            std::printf("%-46s %-44s %4.0f%% %4.0fms %5.0fms\n", phrase, qPrintable(d.words), wer * 100, audioMs,
                        d.decodeMs);
        }
        std::printf("voice %s: WER median %.0f%%, worst %.0f%%; decode median %.0f ms, worst %.0f ms "
                    "(%.2f x real time at worst)\n",
                    qPrintable(voice), median(rates) * 100, worst(rates) * 100, median(decodeMs), worst(decodeMs),
                    worst(realTime));
    }
    // The decoder holds its own reference to the config, so both need releasing.
    ps_free(ps);
    cmd_ln_free_r(config);
    return status;
}
