#pragma once

#include <QString>
#include <exception>

namespace access_failure {

// A failure as the access screens show it: the full text with the "Exception: " prefix.
QString fullText(const std::exception &error);

} // namespace access_failure
