#pragma once

// What kind of value a QVariant from a table row holds.

#include <QVariant>

namespace variant_kinds {

// Any integer type (int, long, long long, short, unsigned or not).
bool isInteger(const QVariant &value);
// double or float.
bool isReal(const QVariant &value);
bool isNumber(const QVariant &value);

} // namespace variant_kinds
