#pragma once

// Look of the journal desk: its colours, sizes and style sheet by name, and the small pieces
// every part of the desk shares (card, message, status pill, section label, deal cell, bucket
// chip, reason line).

#include "core/theme/look_kit.h"
#include "core/theme/palette.h"
#include "core/theme/theme_tokens.h"

#include <QString>

class QFrame;
class QJsonObject;
class QLabel;
class QLineEdit;
class QWidget;

namespace journal_look {

// ---- Colours
inline constexpr QRgb brand = palette::brandBlue;
inline constexpr QRgb white = palette::white;
inline constexpr QRgb ink = palette::slate800;
inline constexpr QRgb muted = palette::grey600;
inline constexpr QRgb chipText = 0xFF424242; // grey 800
inline constexpr QRgb iconGrey = palette::grey700;
inline constexpr QRgb divider = palette::slate200;
inline constexpr QRgb pageBackground = palette::paper;
inline constexpr QRgb dealBox = 0xFFF3F6FA;
inline constexpr QRgb pending = palette::orange700;
inline constexpr QRgb approved = 0xFF388E3C;   // green 700
inline constexpr QRgb rejected = 0xFFE53935;   // red 600
inline constexpr QRgb tealDeep = 0xFF00796B;   // teal 700: excess
inline constexpr QRgb redDeep = 0xFFD32F2F;    // red 700: balance due
inline constexpr QRgb indigo = 0xFF3F51B5;
inline constexpr QRgb teal = 0xFF009688;
inline constexpr QRgb amber = 0xFFFFA000;
inline constexpr QRgb errorInk = palette::redDark;

// ---- Sizes
inline constexpr int wideFrom = 900; // the desk is wide from this width
inline constexpr int wideInset = 24;
inline constexpr int narrowInset = 12;
inline constexpr int cardRadius = 16;
inline constexpr int cardPadding = 14;
inline constexpr int cardGap = 10;
inline constexpr int tileGap = 10;
inline constexpr int debounceMs = 350;
inline constexpr int previewDebounceMs = 300;
inline constexpr int reasonChipMs = 150; // a reason chip takes its chosen look
inline constexpr int messageMs = 4000;
inline constexpr int formDialogFrom = 700;
inline constexpr int formMaxWidth = 620;

// ---- Text sizes (pixels, before the theme's text scale)
inline constexpr int smallText = 11;
inline constexpr int bodyText = 13;
inline constexpr int titleText = 16;
inline constexpr int amountText = 18;
inline constexpr int tileValueText = 22;

using look_kit::color;
using look_kit::font;
using look_kit::label;
using look_kit::tint;
// An icon glyph as a label.
using look_kit::icon;
// The desk's style sheet, by the dynamic property "journalRole".
QString styleSheet();
// The balances' bucket drop-down: a white pill, quiet while off.
QString bucketBoxSheet();

// A white card with rounded corners and a soft shadow.
QFrame *card(QWidget *parent = nullptr);
// A large grey icon over a centred grey text (empty and access states).
QWidget *message(const QString &iconName, const QString &text, QWidget *parent = nullptr);
// The status code in the status colour on a 12 % tint of it.
QWidget *statusPill(const QString &status, QWidget *parent = nullptr);
// The text upper-cased, small, bold and grey.
QLabel *sectionLabel(const QString &text, QWidget *parent = nullptr);
// The SALE or BUY tag and the deal code with its copy button ("-" for none).
QWidget *dealCell(const QJsonObject &deal, QWidget *parent = nullptr);
// The bucket's icon and its label.
QWidget *bucketChip(const QJsonObject &record, QWidget *parent = nullptr);
// The reason's icon and its label.
QWidget *reasonLine(const QString &code, const QString &label, QWidget *parent = nullptr);
// Outlined, dense, white field with a label (placeholder) and an optional leading icon.
void decorate(QLineEdit *field, const QString &label, const QString &iconName = {});

} // namespace journal_look
