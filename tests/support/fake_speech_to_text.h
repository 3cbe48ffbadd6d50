#pragma once

#include "platform/speech_to_text.h"

#include <QList>

namespace norvane::test {

// Dictation driven by the test: unavailable by default (as on the desktop); when available,
// listen() starts a session and recognise() delivers words.
class FakeSpeechToText : public platform::SpeechToText
{
    Q_OBJECT
public:
    bool available = false;
    QList<Options> sessions; // every listen() call
    int initializeCount = 0;
    int stopCount = 0;

    // Delivers words to the running session; a final result ends it.
    void recognise(const QString &words, bool isFinal);

    QCoro::Task<bool> initialize() override;
    bool isAvailable() const override { return available; }
    QCoro::Task<Result> listen(Options options) override;
    void stop() override;
    bool isListening() const override { return m_listening; }

private:
    bool m_listening = false;
};

} // namespace norvane::test
