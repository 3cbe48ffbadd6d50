// Planted uses for the send-tone check; the lines marked planted must be reported.
#include "core/send/told.h"

void plantedTones(send::SendGuard &guard)
{
    guard.setNotifier([](const QString &text, send::SendGuard::Tone tone) {
        snack(text, tone == send::SendGuard::Tone::Error); // planted
        if (tone != send::SendGuard::Tone::Success)        // planted
            snack(text, true);
        using Tone = send::SendGuard::Tone;
        const bool unsure = tone == Tone ::Info;     // planted
        show(text, tone == Tone::Error ? Kind::Error // planted
                                       : Kind::Success);
        snack(text, send::toldAsFailure(tone));
        show(text, send::snackKind(tone));
        // tone == send::SendGuard::Tone::Error in a comment is not read
        log("Tone::Error in a string is not read");
        const auto other = WfTone::Info;
    });
}
