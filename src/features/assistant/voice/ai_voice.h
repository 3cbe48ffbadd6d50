#pragma once

// Dictation and reading answers aloud for the assistant, over the platform's speech services.
// Process-wide: one listening session and one speech at a time.

#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

class AiVoice
{
public:
    AiVoice() = delete;

    using ResultFn = std::function<void(const QString &words, bool isFinal)>;

    // Whether speech can be recognised; asked of the platform once per run.
    static QCoro::Task<bool> micAvailable();
    // Listens in hi_IN (hindi) or en_IN, 45 s at most, ending after 4 s of silence. onEnded runs
    // when the session ends for any reason, with or without final words.
    static QCoro::Task<bool> listen(bool hindi, ResultFn onResult, std::function<void()> onEnded = {});
    static void stopListening();

    // Reads text aloud (formatting stripped); the previous speech ends first and its finish
    // callback runs. Nothing is spoken, and onFinished is dropped, when nothing is left.
    static void speak(const QString &text, std::function<void()> onFinished);
    static void stopSpeaking();
    static bool isSpeaking();

    // Answer text as speech text.
    static QString plain(const QString &text);
    // The voice locale of a speech text: "hi-IN" with Devanagari, else "en-IN" (or the nearest
    // English voice installed).
    static QString localeFor(const QString &plainText);

    // Forgets the cached availability and the engine set-up (tests swap the platform).
    static void resetForTesting();

    static constexpr int kListenMs = 45000;
    static constexpr int kPauseMs = 4000;
};
