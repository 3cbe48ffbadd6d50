#pragma once

// Look of the sale form's own parts, by name: the amber outlined "Emergency Deal Note" button.

#include "core/theme/palette.h"

class QWidget;

namespace sale_form_look {

inline constexpr QRgb noteText = palette::amber700;   // dark amber text and icon
inline constexpr QRgb noteBorder = palette::amber400; // light amber border
inline constexpr QRgb noteFill = palette::amber100;   // light amber fill

// The sale form's style sheet on root: the emergency note button ([saleFormRole="note"]).
void apply(QWidget *root);

} // namespace sale_form_look
