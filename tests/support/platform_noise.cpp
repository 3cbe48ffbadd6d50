/*
 * Recognises harmless messages by platform first and then by fixed fragments of their text.
 */
#include "support/platform_noise.h"

#include <QGuiApplication>
#include <QStringList>
#include <algorithm>

namespace norvane::test {

bool isPlatformNoise(const QString &message)
{
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        return false;
    static const QStringList noise{
        QStringLiteral("This plugin does not support"),
        QStringLiteral("OpenType support missing"),
        QStringLiteral("XDG_RUNTIME_DIR"),
    };
    // A fragment may stand anywhere in the message, so the text around it can vary; upper and
    // lower case must match.
    return std::any_of(noise.cbegin(), noise.cend(),
                       [&](const QString &n) { return message.contains(n); });
}

} // namespace norvane::test
