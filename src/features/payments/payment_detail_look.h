#pragma once

// Look of the payment detail sheet, its proof viewer and the payment status chip: the
// colours of the purchase desk's look (shared with the reversal sheets) plus the sizes of
// these widgets, and their one style sheet. Widgets use these names, never literal colours or
// pixel numbers.

#include "features/deals/purchase_list_look.h"

#include "core/widgets/pill.h"

#include <QSize>
#include <QString>

namespace payment_detail_look {

// ---- Colours
inline constexpr QRgb handle = palette::grey400;
inline constexpr QRgb emphasis = purchase_look::indigo;         // the amount, the contra voucher
inline constexpr QRgb reverseColor = purchase_look::deepOrange; // "Reverse this payment"
inline constexpr QRgb viewerBackground = palette::night900;     // behind a proof image

// Status chip colours.
inline constexpr QRgb approved = purchase_look::green;
inline constexpr QRgb pending = purchase_look::orange;
inline constexpr QRgb rejected = purchase_look::red;
inline constexpr QRgb reversed = purchase_look::deepOrange;
inline constexpr QRgb otherStatus = purchase_look::grey;
inline constexpr qreal chipTint = 0.15;

// ---- Sizes
inline constexpr int labelColumn = 150; // the row labels
inline constexpr int sectionGap = 14;
inline constexpr int rowGap = 6;
inline constexpr int bodyPadding = 20;
inline constexpr int handleWidth = 40;
inline constexpr int handleHeight = 4;
inline constexpr int actionHeight = 44;
inline constexpr int chipRadius = 11;
inline constexpr qreal sheetHeight = 0.8;
inline constexpr qreal sheetMaxHeight = 0.95;
// The proof viewer: share of the window, zoom steps and bounds.
inline constexpr qreal viewerShare = 0.9;
inline constexpr QSize viewerMaxSize{900, 720};
inline constexpr int viewerLoadingHeight = 240;
inline constexpr qreal zoomStep = 1.25;
inline constexpr qreal zoomMin = 0.1;
inline constexpr qreal zoomMax = 8.0;

// ---- Text sizes (pixels, before the theme's text scale)
inline constexpr int codeText = 18; // the group code in the header

// The colour of a payment status: "APPROVED" green, "PENDING" orange, "REJECTED" red,
// "REVERSED" deep orange, anything else grey.
QRgb statusColor(const QString &status);
// The status chip of status: the status colour on its tint, for text in font.
pill::Style statusChipStyle(const QString &status, const QFont &font);

// The style sheet of the detail sheet and the proof viewer, by the dynamic property
// "paymentRole".
QString styleSheet();

} // namespace payment_detail_look
