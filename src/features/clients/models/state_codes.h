#pragma once

// Indian states and union territories to their two-digit GST state code.

#include <QString>

namespace state_codes {

// "07" for "Delhi"; empty for a name that is not in the table.
QString codeFor(const QString &state);

} // namespace state_codes
