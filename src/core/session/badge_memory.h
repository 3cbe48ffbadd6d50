#pragma once

// The last count each header badge read, kept for the session it was read in: a page opened
// later shows it while its own read runs, and a failed read leaves it on show, so that a
// backend that does not answer never reads as "nothing new". A badge never read in this
// session has none. Keys name the badge and, where the count is of a period, the period.

#include <QString>
#include <optional>

namespace badge_memory {

// The count last remembered under key in this session; none when there is none.
std::optional<int> last(const QString &key);
void remember(const QString &key, int count);

} // namespace badge_memory
