#pragma once

#include "platform/text_to_speech.h"

#include <QPointer>

class QTextToSpeech;

namespace platform {

// Text-to-speech through Qt TextToSpeech and the system's speech engine.
class NORVANE_PLATFORM_EXPORT QtTextToSpeech : public TextToSpeech
{
    Q_OBJECT
public:
    explicit QtTextToSpeech(QObject *parent = nullptr);
    ~QtTextToSpeech() override;

    bool isAvailable() const override;
    QStringList availableLocales() const override;
    void setRate(double rate) override;
    Result speak(const QString &text, const QString &locale) override;
    void stop() override;
    bool isSpeaking() const override;

private:
    QTextToSpeech *engine() const;
    void end(Ending ending);

    mutable QPointer<QTextToSpeech> m_engine;
    mutable bool m_engineTried = false;
    double m_rate = 0.5;
    bool m_speaking = false;
    bool m_started = false;  // the engine reported speaking for the current speech
    bool m_starting = false; // inside say()
};

} // namespace platform
