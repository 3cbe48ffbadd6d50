#pragma once

// The user's text of a failure caught by the campaign pages.

#include "core/app_error.h"

#include <QString>
#include <exception>

namespace campaign_errors {

inline QString text(const std::exception &e)
{
    if (const auto *app = dynamic_cast<const AppError *>(&e))
        return app->message();
    return QString::fromUtf8(e.what());
}

} // namespace campaign_errors
