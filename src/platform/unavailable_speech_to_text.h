#pragma once

#include "platform/speech_to_text.h"

namespace platform {

// Speech-to-text where no recogniser exists (no engine ships with the desktop build): never
// available, and listening fails with a message for the user. A real engine replaces this
// class behind the same interface.
class NORVANE_PLATFORM_EXPORT UnavailableSpeechToText : public SpeechToText
{
    Q_OBJECT
public:
    using SpeechToText::SpeechToText;

    static QString unavailableMessage();

    QCoro::Task<bool> initialize() override;
    bool isAvailable() const override;
    QCoro::Task<Result> listen(Options options) override;
    void stop() override;
    bool isListening() const override;
};

} // namespace platform
