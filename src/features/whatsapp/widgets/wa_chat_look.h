/*
 * Holds compile-time colours and sizes, with no state or code. The colours are QRgb values laid
 * out as alpha, red, green, blue, and inline constexpr lets many source files include them without
 * duplicate definitions.
 */
#pragma once

// Colours and sizes of the chat pane: bubbles, notes, chips, banners and the composer.

#include <QRgb>

namespace wa_chat_look {
inline constexpr QRgb bodyBackground = 0xFFEFEAE2;
inline constexpr QRgb bubbleIn = 0xFFFFFFFF;
// Also the fill of the suggested reply tiles in the AI sheet, so a change shows there too.
inline constexpr QRgb bubbleOut = 0xFFD9FDD3;
inline constexpr QRgb bubbleBot = 0xFFDCEBFF;
inline constexpr QRgb noteFill = 0xFFFFF8D6;
inline constexpr QRgb noteBorder = 0xFFF2C94C;
// The reply sheets and the summary card write this colour out as #667781 in their style sheets, so
// a change here does not reach them.
inline constexpr QRgb metaText = 0xFF667781;
inline constexpr QRgb chipText = 0xFF54656F;
inline constexpr QRgb pillText = 0xFF027EB5;
inline constexpr QRgb senderBot = 0xFF1E88E5;
inline constexpr QRgb senderAgent = 0xFF008069;
inline constexpr QRgb previewFill = 0xFFF0F2F5;
// The one colour here that is not opaque: alpha 0x14 is 20 of 255, about 8 percent black. Convert
// it with QColor::fromRgba(), since the QColor(QRgb) constructor ignores alpha and would give
// solid black.
inline constexpr QRgb faintBox = 0x14000000;
inline constexpr QRgb headerFill = 0xFFF0F2F5;
inline constexpr QRgb headerBorder = 0xFFE9EDEF;
inline constexpr QRgb windowBanner = 0xFFFFF3CD;
inline constexpr QRgb windowBannerText = 0xFF7A5A00;
inline constexpr QRgb scheduledBanner = 0xFFE7F3FF;
inline constexpr QRgb noteSend = 0xFFB8860B;
inline constexpr QRgb errorRed = 0xFFD32F2F;
inline constexpr QRgb errorFill = 0xFFFDECEA;
inline constexpr QRgb templateSend = 0xFF00B853;
inline constexpr QRgb disabledFill = 0xFFB0BEC5;

inline constexpr int headerHeight = 60;
inline constexpr int avatarSize = 40;
inline constexpr int wideWidth = 760;
inline constexpr int convertLabelWidth = 640;
inline constexpr int panelWidth = 330;
inline constexpr int pollMs = 6000;
inline constexpr int fullEvery = 5;
inline constexpr int radius = 8;
inline constexpr int tailWidth = 8;
inline constexpr int tailHeight = 12;
inline constexpr int tailOffset = 7;
inline constexpr int bubblePad = 7;
inline constexpr int runGap = 8;
inline constexpr int innerGap = 2;
inline constexpr int imageWidth = 280;
inline constexpr int imageMaxHeight = 330;
inline constexpr int imageLoadingHeight = 180;
inline constexpr int attachmentWidth = 240;
inline constexpr int unavailableWidth = 220;
inline constexpr int boxHeight = 44;
inline constexpr int adImage = 64;
inline constexpr int metaWidthOut = 74;
inline constexpr int metaWidthIn = 56;
inline constexpr int metaHeight = 14;
// A fraction, so it needs care with QFont::setPixelSize(), which takes whole pixels and would cut
// it to 14.
inline constexpr qreal textPixelSize = 14.2;
inline constexpr qreal lineHeight = 1.35;
inline constexpr int smallPixelSize = 11;
inline constexpr int composerMaxLines = 6;
// How far the shell's floating buttons keep above the bottom edge to clear the composer.
inline constexpr int composerClearance = 64;
} // namespace wa_chat_look
