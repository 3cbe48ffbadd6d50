#pragma once

#include <QString>

namespace failure_text {
// A service's failure text made fit to show: "Exception: " dropped, a JSON body reduced to its
// "error", "detail" or "message", an HTML body replaced by the status alone.
QString readable(const QString &text);
} // namespace failure_text
