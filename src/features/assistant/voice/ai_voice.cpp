/*
 * Runs dictation and reading aloud over the platform's two speech services, with its state in
 * file-level globals, so a new session or speech replaces the one before. listen() waits for
 * micAvailable(), then ties the recogniser's signals to the caller's callbacks before it starts
 * the engine. speak() ends the current speech, cleans the text with plain(), picks a voice with
 * localeFor() and starts. A natural end, a refused start and stopSpeaking() all go through
 * finished(), which hands over the caller's callback once.
 */
#include "features/assistant/voice/ai_voice.h"

#include "platform/platform.h"
#include "platform/speech_to_text.h"
#include "platform/text_to_speech.h"

#include <utility>
#include <QMetaObject>
#include <QPointer>
#include <QRegularExpression>
#include <QStringList>
#include <optional>

namespace {

// Empty until the platform has answered; a false answer is kept as well.
std::optional<bool> g_micAvailable;
bool g_configured = false;
bool g_speaking = false;
std::function<void()> g_onFinished;
QMetaObject::Connection g_recognised;
QMetaObject::Connection g_ended;
QMetaObject::Connection g_finished;
// Turns null when the engine is destroyed, so the comparison in speak() then sets up the next
// engine.
QPointer<platform::TextToSpeech> g_engine;

void finished()
{
    g_speaking = false;
    // The callback leaves the global before it runs, because it may call speak() and store a new
    // one. The explicit null is needed since a moved-from std::function has an unspecified value.
    auto callback = std::move(g_onFinished);
    g_onFinished = nullptr;
    if (callback)
        callback();
}

} // namespace

QCoro::Task<bool> AiVoice::micAvailable()
{
    if (g_micAvailable)
        co_return std::as_const(*g_micAvailable);
    bool available = false;
    try {
        auto init = platform::speechToText().initialize();
        available = co_await std::move(init);
    } catch (...) {
        // An exception counts as not available, and that answer is cached like any other.
        available = false;
    }
    g_micAvailable = available;
    co_return available;
}

static void disconnectSession()
{
    QObject::disconnect(g_recognised);
    QObject::disconnect(g_ended);
}

QCoro::Task<bool> AiVoice::listen(bool hindi, ResultFn onResult, std::function<void()> onEnded)
{
    auto asking = micAvailable();
    const bool available = co_await std::move(asking);
    if (!available)
        co_return false;
    platform::SpeechToText &stt = platform::speechToText();
    // The engine object is shared, so without this the earlier session's callbacks would fire
    // along with the new ones.
    disconnectSession();
    g_recognised = QObject::connect(&stt, &platform::SpeechToText::recognised, &stt,
                                    [onResult](const QString &words, bool isFinal) {
                                        if (onResult)
                                            onResult(words, isFinal);
                                    });
    // Silence, the time limit or an error can end a session without final words.
    g_ended = QObject::connect(&stt, &platform::SpeechToText::listeningEnded, &stt, [onEnded] {
        if (onEnded)
            onEnded();
    });
    platform::SpeechToText::Options options;
    options.localeTag = hindi ? QStringLiteral("hi_IN") : QStringLiteral("en_IN");
    options.partialResults = true;
    options.listenForMs = kListenMs;
    options.pauseForMs = kPauseMs;
    try {
        auto starting = stt.listen(options);
        const platform::SpeechToText::Result started = co_await std::move(starting);
        if (!started.ok) {
            // The return value tells the caller of a refused start; dropping the connections keeps
            // later engine signals from its callbacks.
            disconnectSession();
            co_return false;
        }
    } catch (...) {
        disconnectSession();
        co_return false;
    }
    co_return true;
}

void AiVoice::stopListening()
{
    // The connections stay, so last words and the end signal can still reach the callbacks.
    platform::speechToText().stop();
}

QString AiVoice::plain(const QString &text)
{
    static const QRegularExpression fence(QStringLiteral("```[\\s\\S]*?```"));
    static const QRegularExpression separator(QStringLiteral("^\\s*\\|?\\s*:?-{2,}"));
    static const QRegularExpression heading(QStringLiteral("^\\s*#{1,6}\\s*"));
    static const QRegularExpression bullet(QStringLiteral("^\\s*[-*]\\s+"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QString t = text;
    // Must come before the split, because a code block can span lines.
    t.replace(fence, QStringLiteral(" "));
    QStringList kept;
    for (QString line : t.split(QLatin1Char('\n'))) {
        // Drops a table's rule row such as |---|---|, which has to be tested while its pipes are
        // still there.
        if (separator.match(line).hasMatch())
            continue;
        line.remove(heading);
        line.remove(bullet);
        line.replace(QLatin1Char('|'), QStringLiteral(", "));
        line.remove(QStringLiteral("**"));
        line.remove(QLatin1Char('`'));
        line.replace(QStringLiteral("->"), QStringLiteral(", then "));
        line = line.trimmed();
        if (!line.isEmpty())
            kept.append(line);
    }
    // "## Fees", a blank line and "- **500** due" become "Fees. 500 due": each kept line is read
    // as a sentence.
    return kept.join(QStringLiteral(". ")).replace(blanks, QStringLiteral(" ")).trimmed();
}

QString AiVoice::localeFor(const QString &plainText)
{
    // One Devanagari character is enough for the Hindi voice, even in mostly English text.
    for (const QChar c : plainText) {
        if (c.unicode() >= 0x0900 && c.unicode() <= 0x097F)
            return QStringLiteral("hi-IN");
    }
    const QStringList installed = platform::textToSpeech().availableLocales();
    if (installed.isEmpty() || installed.contains(QStringLiteral("en-IN")))
        return QStringLiteral("en-IN");
    return installed.contains(QStringLiteral("en-GB")) ? QStringLiteral("en-GB")
                                                        : QStringLiteral("en-IN");
}

void AiVoice::speak(const QString &text, std::function<void()> onFinished)
{
    stopSpeaking();
    const QString speech = plain(text);
    if (speech.isEmpty())
        return;
    platform::TextToSpeech &tts = platform::textToSpeech();
    // Rate and signal are set up once per engine; connecting on every call would run the handler
    // several times.
    if (!g_configured || g_engine != &tts) {
        // The platform's 0.5 is the engine's normal rate.
        tts.setRate(0.5);
        QObject::disconnect(g_finished);
        g_finished = QObject::connect(&tts, &platform::TextToSpeech::finished, &tts,
                                      [](platform::TextToSpeech::Ending) {
                                          if (g_speaking)
                                              finished();
                                      });
        g_engine = &tts;
        g_configured = true;
    }
    // Both are set before the engine starts, so a finished signal raised during the start already
    // finds them.
    g_onFinished = std::move(onFinished);
    g_speaking = true;
    const platform::TextToSpeech::Result started = tts.speak(speech, localeFor(speech));
    if (!started.ok)
        finished();
}

void AiVoice::stopSpeaking()
{
    if (!g_speaking)
        return;
    // The engine's own finished signal would come after we have moved on.
    g_speaking = false;
    platform::textToSpeech().stop();
    g_speaking = true;
    finished();
}

bool AiVoice::isSpeaking()
{
    return g_speaking;
}

void AiVoice::resetForTesting()
{
    g_micAvailable.reset();
    g_configured = false;
    g_speaking = false;
    g_onFinished = nullptr;
    disconnectSession();
    QObject::disconnect(g_finished);
    g_engine = nullptr;
}
