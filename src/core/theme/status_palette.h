#pragma once

// Tones of the lead statuses' text and pills, beside the main palette (palette.h), whose
// other tones they are used with.

#include "core/theme/palette.h"

namespace palette {

inline constexpr QRgb sky700 = 0xFF0369A1;
inline constexpr QRgb skyHaze = 0xFFE0F0F9;
inline constexpr QRgb plum = 0xFF6D4AA0;
inline constexpr QRgb plumHaze = 0xFFEDE5F5;
inline constexpr QRgb amberHaze = 0xFFFCEED3;
inline constexpr QRgb greenHaze = 0xFFDFF7E9;
inline constexpr QRgb redHaze = 0xFFFBE1E1;

} // namespace palette
