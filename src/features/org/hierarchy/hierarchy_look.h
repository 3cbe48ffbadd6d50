#pragma once

// Colours shared by the hierarchy screen's files.

#include <QColor>
#include <QString>

namespace hierarchy_look {

inline const QColor violet{0x4A, 0x00, 0xE0};
inline const QColor orange{0xEF, 0x6C, 0x00};
inline constexpr QRgb depthColours[] = {0xFF4A00E0, 0xFF0277BD, 0xFF00897B, 0xFFEF6C00, 0xFFAD1457};

} // namespace hierarchy_look
