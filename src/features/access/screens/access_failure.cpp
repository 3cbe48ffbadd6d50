#include "features/access/screens/access_failure.h"

#include "core/app_error.h"

namespace access_failure {

QString fullText(const std::exception &error)
{
    const auto *app = dynamic_cast<const AppError *>(&error);
    return QStringLiteral("Exception: ") + (app ? app->message() : QString::fromUtf8(error.what()));
}

} // namespace access_failure
