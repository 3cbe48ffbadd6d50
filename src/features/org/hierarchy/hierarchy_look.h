#pragma once

// Colours and failure text shared by the hierarchy screen's files.

#include "core/app_error.h"

#include <QColor>
#include <QString>
#include <exception>

namespace hierarchy_look {

inline const QColor violet{0x4A, 0x00, 0xE0};
inline const QColor orange{0xEF, 0x6C, 0x00};
inline constexpr QRgb depthColours[] = {0xFF4A00E0, 0xFF0277BD, 0xFF00897B, 0xFFEF6C00, 0xFFAD1457};

// The failure's text for the user, without a leading "Exception: ".
inline QString failureText(const std::exception &e)
{
    if (const auto *app = dynamic_cast<const AppError *>(&e))
        return AppError::userText(app->message());
    return AppError::userText(QString::fromUtf8(e.what()));
}

} // namespace hierarchy_look
