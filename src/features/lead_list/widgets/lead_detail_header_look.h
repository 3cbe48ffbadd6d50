/*
 * Holds compile-time constants only: sizes and opacities with their own values, then colours that
 * are aliases of ledger and palette entries, so a change to one of those entries changes the
 * colour here too.
 */
#pragma once

// Colours and sizes of the lead detail pane's record header and status menu, and the
// category styles shared with the facts grid.

#include "core/theme/palette.h"
#include "features/leads/widgets/ledger_look.h"

#include <QColor>
#include <QString>

namespace lead_header_look {

// The first wide width: 560 is wide, 559 narrow.
inline constexpr int wideFrom = 560;
inline constexpr int avatarWide = 40;
inline constexpr int avatarNarrow = 34;
inline constexpr int avatarRing = 2;
inline constexpr qreal avatarTextScale = 0.4;
inline constexpr qreal nameWide = 18;
inline constexpr qreal nameNarrow = 16;
inline constexpr int tagGap = 6;
inline constexpr int metaGap = 12;
inline constexpr int pillRadius = 20;
inline constexpr int pillMinHeight = 30;
inline constexpr int pillMaxWidth = 300;
// Opacities are fractions of 1, not 0 to 255: 0.25 is an alpha of about 64.
inline constexpr qreal ringOpacity = 0.25;
inline constexpr qreal categoryBorderOpacity = 0.30;
inline constexpr int contactButtonWidth = 38;
inline constexpr int contactButtonHeight = 36;
inline constexpr int labelButtonSize = 36;
inline constexpr int narrowButtonHeight = 40;
inline constexpr int narrowButtonGap = 8;
inline constexpr int menuMinWidth = 220;

// QColor built straight from a QRgb ignores its alpha, so a see-through shade needs its opacity
// set apart.
inline constexpr QRgb tagText = ledger::prospectText;
inline constexpr QRgb tagFill = ledger::prospectFill;
inline constexpr QRgb categoryUnsetBorder = palette::slate200;
inline constexpr QRgb meta = palette::slate500;
inline constexpr QRgb editFill = palette::brandBlue;
inline constexpr QRgb rowDisabled = palette::slate400;
inline constexpr QRgb failure = palette::redAccent;

} // namespace lead_header_look
