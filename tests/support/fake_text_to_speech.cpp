/*
 * Simulates speech that lasts until the test or stop() ends it; both routes go through
 * finishSpeaking(), so finished() is emitted once per speech.
 */
#include "support/fake_text_to_speech.h"

namespace norvane::test {

void FakeTextToSpeech::finishSpeaking(Ending ending)
{
    if (!m_speaking)
        return;
    m_speaking = false;
    emit finished(ending);
}

FakeTextToSpeech::Result FakeTextToSpeech::speak(const QString &text, const QString &locale)
{
    Result r;
    if (!available) {
        r.error = QStringLiteral("Reading aloud is not available on this computer.");
        return r;
    }
    if (text.trimmed().isEmpty()) {
        r.error = QStringLiteral("There is nothing to read.");
        return r;
    }
    // Comes after the checks, so a rejected text leaves the current speech running. Otherwise
    // finished(Stopped) arrives before the new speech is recorded.
    stop();
    spoken << Speech{text, locale};
    m_speaking = true;
    r.ok = true;
    return r;
}

void FakeTextToSpeech::stop()
{
    if (!m_speaking)
        return;
    ++stopCount;
    finishSpeaking(Ending::Stopped);
}

} // namespace norvane::test
