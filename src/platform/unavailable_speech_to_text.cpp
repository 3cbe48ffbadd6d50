#include "platform/unavailable_speech_to_text.h"

namespace platform {

QString UnavailableSpeechToText::unavailableMessage()
{
    return QStringLiteral("Voice input is not available on this computer.");
}

QCoro::Task<bool> UnavailableSpeechToText::initialize()
{
    co_return false;
}

bool UnavailableSpeechToText::isAvailable() const
{
    return false;
}

QCoro::Task<SpeechToText::Result> UnavailableSpeechToText::listen(Options)
{
    Result result;
    result.error = unavailableMessage();
    co_return result;
}

void UnavailableSpeechToText::stop() {}

bool UnavailableSpeechToText::isListening() const
{
    return false;
}

} // namespace platform
