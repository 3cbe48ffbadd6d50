#pragma once

#include "platform/text_to_speech.h"

#include <QList>

namespace norvane::test {

// Records what would be spoken; a test ends a speech with finishSpeaking().
class FakeTextToSpeech : public platform::TextToSpeech
{
    Q_OBJECT
public:
    struct Speech
    {
        QString text;
        QString locale;
    };

    bool available = true;
    QStringList locales{QStringLiteral("en-IN"), QStringLiteral("hi-IN")};

    QList<Speech> spoken;
    double rate = 0.5;
    int stopCount = 0; // stop() calls that ended a speech

    // Ends the current speech as the engine would (nothing when idle).
    void finishSpeaking(Ending ending = Ending::Completed);

    bool isAvailable() const override { return available; }
    QStringList availableLocales() const override { return available ? locales : QStringList(); }
    void setRate(double r) override { rate = r; }
    Result speak(const QString &text, const QString &locale) override;
    void stop() override;
    bool isSpeaking() const override { return m_speaking; }

private:
    bool m_speaking = false;
};

} // namespace norvane::test
