#pragma once

// The look of the lead case forms: named colours and sizes of the ledger cards, buttons and
// chips, the intake and unlisted dialogs, and the style sheets built from them.

#include "core/theme/palette.h"
#include "core/theme/status_palette.h"

#include <QColor>
#include <QString>

class QWidget;

namespace case_look {

inline constexpr QRgb ink = palette::slate800;
inline constexpr QRgb muted = palette::slate500;
inline constexpr QRgb faint = palette::slate400;
inline constexpr QRgb border = palette::slate200;
inline constexpr QRgb surface = palette::white;
inline constexpr QRgb soft = palette::slate50;
inline constexpr QRgb brand = palette::brandBlue;
inline constexpr QRgb brandFill = palette::blue50;
inline constexpr QRgb brandBorder = palette::blue100;
inline constexpr QRgb tile = palette::hazeBlue;
inline constexpr QRgb done = palette::green700;
inline constexpr QRgb doneFill = palette::greenHaze;
inline constexpr QRgb danger = palette::red600;
inline constexpr QRgb dangerFill = palette::redHaze;
inline constexpr QRgb amber = palette::amber700;
inline constexpr QRgb amberFill = palette::amberHaze;
inline constexpr QRgb disabledFill = palette::slate100;
inline constexpr QRgb dialogBand = palette::blue900;
inline constexpr QRgb requirementBand = palette::green800;

inline QColor color(QRgb rgb)
{
    return QColor::fromRgba(rgb);
}

inline constexpr int cardRadius = 12;
inline constexpr int cardPadH = 16;
inline constexpr int cardPadV = 14;
inline constexpr int cardTile = 32;
inline constexpr int bodyIndent = 44;
inline constexpr int wideCard = 480;
inline constexpr int buttonHeight = 34;
inline constexpr int iconButtonWidth = 36;
inline constexpr int buttonRadius = 9;
inline constexpr int buttonIcon = 16;
inline constexpr int chipHeight = 20;
inline constexpr int factWidth = 260;
inline constexpr int sectionGap = 10;
inline constexpr int dialogWideScreen = 760;

// Sizes a case dialog over parent's window (the screen without one): width wide and 92% of the
// window's height within 420..maxHeight when the window is dialogWideScreen or wider, else the
// whole window.
void fitCaseDialog(QWidget *dialog, const QWidget *parent, int width, int maxHeight);

// Which corners of a button are turned (a split button joins its two halves).
enum class Corners { All, Left, Right };

QString buttonSheet(bool primary, Corners corners);
QString cardSheet();
QString factsSheet();
QString pillSheet(const QColor &tint);
QString bandSheet(const QColor &fill);

} // namespace case_look
