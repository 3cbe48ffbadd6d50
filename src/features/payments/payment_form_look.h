#pragma once

// Look of the payment entry screen ("New Payment Entry"): its colours, sizes, width classes,
// the one field decoration of the form and the style sheet (by the dynamic property
// "formRole").

#include "core/theme/palette.h"
#include "core/theme/theme_tokens.h"

#include <QColor>
#include <QString>

struct AppInputDecoration;

namespace payment_form_look {

// ---- Colours
inline constexpr QRgb brand = palette::brandBlue;
inline constexpr QRgb indigo = 0xFF4338CA;      // icons, focus, badge, progress
inline constexpr QRgb indigoPale = 0xFFEEF0FF;  // the badge's and a chosen party's fill
inline constexpr QRgb fieldBorder = 0xFFE3E5EC; // an idle field's outline
inline constexpr QRgb headingRow = 0xFFF6F7FB;  // the deal table's header row
inline constexpr QRgb page = 0xFFF4F7FC;
inline constexpr QRgb card = palette::white;
inline constexpr QRgb ink = palette::slate800;
inline constexpr QRgb muted = palette::grey600;
inline constexpr QRgb divider = palette::slate200;
inline constexpr QRgb track = palette::slate200; // the progress bar's empty part
inline constexpr QRgb pdf = palette::red600;
// Deal cells.
inline constexpr QRgb owed = palette::red600;      // totals due
inline constexpr QRgb paid = palette::green600;    // already paid or received
inline constexpr QRgb pending = palette::amber600; // still open
inline constexpr QRgb balance = palette::blue800;  // a balance of 0 or more
inline constexpr QRgb associateTotal = 0xFF512DA8; // deep purple
// Row tints, at rowTint opacity.
inline constexpr QRgb clientSaleRow = palette::amber600;
inline constexpr QRgb purchaseRow = palette::red600;
inline constexpr QRgb associateSaleRow = palette::green600;
inline constexpr qreal rowTint = 0.035;
inline constexpr qreal iconOpacity = 0.7; // a field's leading icon

// ---- Width classes of the body
inline constexpr int mediumFrom = 640;
inline constexpr int wideFrom = 1024;
inline constexpr int narrowPadding = 10;
inline constexpr int mediumPadding = 20;
inline constexpr int widePadding = 28;
inline constexpr int verticalPadding = 12;
inline constexpr int gap = 10; // between the fields of a row, and between cards

enum class WidthClass { Narrow, Medium, Wide };
WidthClass widthClass(int bodyWidth);
int sidePadding(int bodyWidth);

// ---- Sizes
inline constexpr int cardPadding = 14;
inline constexpr int cardIcon = 16;
inline constexpr int fieldIcon = 17;
inline constexpr int resultRowHeight = 54;
inline constexpr int resultRowsUnscrolled = 4;
inline constexpr int resultListHeight = 220; // from five results on, scrolled
inline constexpr int avatar = 34;
inline constexpr int tableMinHeight = 120;
inline constexpr int tableMaxHeight = 380;
inline constexpr int dealRowHeight = 50;
inline constexpr int columnWidth = 150;
inline constexpr int columnMinWidth = 60;
inline constexpr int settleColumnWidth = 200;
inline constexpr int textCellWidth = 130; // party and product
inline constexpr int payFieldWidth = 96;
inline constexpr int proofHeight = 92;
inline constexpr int progressHeight = 6;
inline constexpr int progressMs = 350;
// The screen's motion: the form's entrance, the party results opening and closing, the
// figures' cross-fades and the submit spinner's, a card following its content's height.
inline constexpr int entryMs = 420;
inline constexpr int cardResizeMs = 200;
inline constexpr int entryRise = 24;
inline constexpr int resultListMs = 220;
inline constexpr int crossFadeMs = 200;
inline constexpr int spinnerFadeMs = 180;
inline constexpr int bankButton = 40;

// ---- Text sizes (nominal pixels; points where the name says so)
inline constexpr qreal labelText = 12.5;
inline constexpr qreal headerPt = 11.5;
inline constexpr int cellText = 13;
inline constexpr int subText = 10;
inline constexpr int smallText = 12;
inline constexpr int titleText = 15;
inline constexpr int totalText = 22;
inline constexpr int payFieldText = 12;

inline QColor color(QRgb argb)
{
    return theme::color(argb);
}
// The colour at the row tint's opacity.
QColor tint(QRgb argb);

// The one input look of the form: label at 12.5, an indigo icon at 70 %, dense padding, a
// light grey outline and an indigo one (1.4) with the focus.
AppInputDecoration decor(const QString &label, const QString &icon, const QString &hint = {});

QString styleSheet();

} // namespace payment_form_look
