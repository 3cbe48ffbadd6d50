#pragma once

// Look of the lead detail pane's activity pieces: the action buttons, the number check bar,
// the activity timeline and the meeting cards. Colours come from the core palette.

#include "core/theme/palette.h"
#include "core/theme/status_palette.h"
#include "core/theme/theme_tokens.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <exception>

class QLabel;
class QWidget;

namespace lead_activity_look {

inline constexpr QRgb ink = palette::slate800;
inline constexpr QRgb muted = palette::slate500;
inline constexpr QRgb faint = palette::slate400;
inline constexpr QRgb rule = palette::slate200;
inline constexpr QRgb disabledFill = palette::slate100;
inline constexpr QRgb outline = palette::slate300;
inline constexpr QRgb surface = palette::white;
inline constexpr QRgb link = palette::brandBlue;

inline constexpr QRgb green = palette::brandGreen;
inline constexpr QRgb greenFilled = palette::brandGreenDeep; // the green as a filled button
inline constexpr QRgb blue = palette::sky700;
inline constexpr QRgb amber = palette::amber700;
inline constexpr QRgb amberFill = palette::amberHaze;
inline constexpr QRgb red = palette::red600;
inline constexpr QRgb redAccent = palette::redAccent; // failure messages
inline constexpr QRgb plum = palette::plum;
inline constexpr QRgb violet = palette::violet600;
inline constexpr QRgb navy = palette::brandBlue;

// Action buttons
inline constexpr int buttonRadius = 10;
inline constexpr int buttonPaddingH = 14;
inline constexpr int buttonIconSize = 16;
inline constexpr int buttonGap = 7;
inline constexpr qreal buttonTextSize = 12;
inline constexpr qreal hoverPrimary = 0.10; // white over a filled button
inline constexpr qreal hoverTint = 0.06;    // the colour over a white one
inline constexpr qreal iconOnlyBorder = 0.35;

// Number check bar
inline constexpr qreal checkTextSize = 12;
inline constexpr int checkIconSize = 16;
inline constexpr int checkButtonHeight = 40;
inline constexpr int checkPaddingH = 16;
inline constexpr int checkPaddingV = 10;
inline constexpr int gap = 8;

// Section caption
inline constexpr qreal captionSize = 10;
inline constexpr qreal dayCaptionSize = 9;
inline constexpr qreal captionSpacing = 0.8;
inline constexpr int captionBelow = 10;

// Timeline
inline constexpr int boxRadius = 12;
inline constexpr int boxMaxHeight = 260;
inline constexpr int boxPadding = 12;
inline constexpr int spinnerGap = 40;
inline constexpr int dotSize = 22;
inline constexpr int dotIconSize = 11;
inline constexpr qreal dotOpacity = 0.12;
inline constexpr int columnGap = 10;
inline constexpr int entryGap = 12;
inline constexpr qreal titleSize = 12;
inline constexpr qreal byNameSize = 10.5;
inline constexpr qreal timeSize = 10;
inline constexpr qreal detailSize = 11.5;
inline constexpr qreal detailLineHeight = 1.35;
inline constexpr qreal detailLabelSize = 8.5;
inline constexpr int detailLabelWidth = 92;
inline constexpr int detailGap = 2;
inline constexpr qreal meetingLinkSize = 11;
inline constexpr int cardGap = 10;

// Meeting card
inline constexpr int cardRadius = 10;
inline constexpr int cardPadding = 12;
inline constexpr qreal cardTint = 0.06;
inline constexpr qreal cardBorder = 0.35;
inline constexpr int cardIconSize = 20;
inline constexpr qreal cardTitleSize = 13;
inline constexpr qreal cardSummarySize = 11.5;
inline constexpr int cardSpinnerSize = 34;
inline constexpr int cardButtonWide = 34;   // windows at least narrowWidth wide
inline constexpr int cardButtonNarrow = 40; // narrower windows
inline constexpr int narrowWidth = 560;

// Status chip
inline constexpr qreal chipTextSize = 10.5;
inline constexpr int chipIconSize = 12;
inline constexpr qreal chipFill = 0.10;
inline constexpr int chipRadius = 10;

// Meeting sheet
inline constexpr int sheetMaxWidth = 680;
inline constexpr qreal sheetTitleSize = 19;
inline constexpr qreal sheetTextSize = 12.5;
inline constexpr int sheetPadding = 20;

QColor color(QRgb argb);
// The sans-serif face at a nominal size (drawn at the theme's text scale).
QFont font(qreal size, int weight = theme::weightRegular, qreal letterSpacing = 0);
// A plain-text label.
QLabel *label(const QString &text, QRgb color, qreal size, int weight, QWidget *parent);
// A Material icon in a colour and size (the icons helper keeps what it drew).
QIcon icon(const QString &name, const QColor &color, int size);
// Its picture at size by size pixels, as a label shows it.
QPixmap pixmap(const QString &name, const QColor &color, int size);
// Gives a label the picture unless it shows it already.
void setPixmap(QLabel *label, const QPixmap &pixmap);
// A Material icon drawn as a label.
QLabel *iconLabel(const QString &name, const QColor &color, int size, QWidget *parent);
// A caption: the text upper-cased in grey, then a rule across the rest of the line.
QWidget *caption(const QString &text, qreal size, QWidget *parent);

// Snack bars of the pane: successes on green, failures on the red accent.
void showSuccess(QWidget *anchor, const QString &text);
void showFailure(QWidget *anchor, const QString &text);
// A failure on another red.
void showFailure(QWidget *anchor, const QString &text, QRgb background);
// "Failed: " and the error's text without any "Exception: ".
QString failureText(const std::exception &error);
QString failureText(QString message);

} // namespace lead_activity_look
