#pragma once

#include "platform/platform_export.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace platform {

// Reading text aloud. One speech at a time: speak() ends a speech in progress first. Every
// speech that started ends with exactly one finished() signal.
class NORVANE_PLATFORM_EXPORT TextToSpeech : public QObject
{
    Q_OBJECT
public:
    enum class Ending { Completed, Stopped, Failed };
    Q_ENUM(Ending)

    struct Result
    {
        bool ok = false;
        QString error;
    };

    using QObject::QObject;
    ~TextToSpeech() override;

    // False when no speech engine is installed.
    virtual bool isAvailable() const = 0;
    // Locales of the installed voices, as "en-IN", "hi-IN", ...
    virtual QStringList availableLocales() const = 0;
    // Speech rate from 0 (slowest) to 1 (fastest); 0.5 is the normal rate.
    virtual void setRate(double rate) = 0;
    // Starts reading text in locale ("en-IN", "hi-IN"); fails at once without an engine.
    virtual Result speak(const QString &text, const QString &locale) = 0;
    // Ends the speech in progress (finished(Stopped)); nothing when idle.
    virtual void stop() = 0;
    virtual bool isSpeaking() const = 0;

signals:
    void finished(platform::TextToSpeech::Ending ending);
};

} // namespace platform
