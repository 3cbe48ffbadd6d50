#pragma once

// Types the leave tests pass through data tables.

#include <QMetaType>
#include <optional>

Q_DECLARE_METATYPE(std::optional<int>)
