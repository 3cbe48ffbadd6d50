#include "features/recovery_tracking/widgets/recovery_tracking_look.h"

#include "core/theme/theme_tokens.h"

namespace recovery_tracking_look {

const QString &styleSheet()
{
    static const QString sheet = [] {
        const QString tealName = QColor(teal).name();
        const QString borderName = QColor(border).name();
        return QStringLiteral(
                   "QFrame[trackingRole=\"tile\"] { background: %1; border: 1px solid %2;"
                   " border-radius: %3px; }"
                   "QFrame[trackingRole=\"tile\"][selected=\"true\"] { border: 2px solid %4; }"
                   "QLabel[trackingRole=\"tileCount\"] { font-weight: 700; font-size: %5px;"
                   " color: %6; border: none; background: transparent; }"
                   "QLabel[trackingRole=\"tileLabel\"] { font-size: %7px; color: %8;"
                   " border: none; background: transparent; }"
                   "QLabel[trackingRole=\"muted\"] { color: %9; font-size: %10px; }"
                   "QLabel[trackingRole=\"pager\"] { color: %8; font-size: %11px; }")
            .arg(QColor(surface).name(), borderName)
            .arg(recovery_look::tileRadius)
            .arg(tealName)
            .arg(recovery_look::fontPx(textTileCount))
            .arg(QColor(ink).name())
            .arg(recovery_look::fontPx(textTileLabel))
            .arg(QColor(slate).name(), QColor(muted).name())
            .arg(recovery_look::fontPx(textSmall))
            .arg(recovery_look::fontPx(textPager));
    }();
    return sheet;
}

} // namespace recovery_tracking_look
