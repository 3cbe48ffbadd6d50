#pragma once

#include "core/send/send_guard.h"
#include "core/widgets/snack_bar.h"

// How a screen shows what a send guard tells. The guard tells failures, refusals and outcomes it
// could not confirm (no answer in time, "was not saved"), never a success: a screen reads the tone
// through these and never compares it itself, so an unconfirmed outcome cannot show as a success.
namespace send {

// True for everything the guard tells but a success.
inline bool toldAsFailure(SendGuard::Tone tone)
{
    return tone != SendGuard::Tone::Success;
}

// True for an outcome the guard could not confirm either way.
inline bool toldUnconfirmed(SendGuard::Tone tone)
{
    return tone == SendGuard::Tone::Info;
}

// The message look of a tone: a failure in the error look, an unconfirmed outcome in the
// neutral one.
inline SnackBar::Kind snackKind(SendGuard::Tone tone)
{
    switch (tone) {
    case SendGuard::Tone::Error:
        return SnackBar::Kind::Error;
    case SendGuard::Tone::Info:
        return SnackBar::Kind::Info;
    case SendGuard::Tone::Success:
        break;
    }
    return SnackBar::Kind::Success;
}

} // namespace send
