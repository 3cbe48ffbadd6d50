/*
 * Runs a dictation session whose words come from the test. m_listening ties the methods together:
 * listen() sets it, and a final result or stop() clears it.
 */
#include "support/fake_speech_to_text.h"

#include "platform/unavailable_speech_to_text.h"

namespace norvane::test {

void FakeSpeechToText::recognise(const QString &words, bool isFinal)
{
    // Words outside a session are dropped without a signal.
    if (!m_listening)
        return;
    emit recognised(words, isFinal);
    if (isFinal) {
        // Cleared before the signal, so a slot sees isListening() as false.
        m_listening = false;
        emit listeningEnded();
    }
}

QCoro::Task<bool> FakeSpeechToText::initialize()
{
    ++initializeCount;
    co_return available;
}

QCoro::Task<FakeSpeechToText::Result> FakeSpeechToText::listen(Options options)
{
    sessions << options;
    Result r;
    if (!available) {
        r.error = platform::UnavailableSpeechToText::unavailableMessage();
        co_return r;
    }
    m_listening = true;
    r.ok = true;
    co_return r;
}

void FakeSpeechToText::stop()
{
    ++stopCount;
    if (!m_listening)
        return;
    m_listening = false;
    emit listeningEnded();
}

} // namespace norvane::test
