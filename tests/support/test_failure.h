#pragma once

#include <QString>
#include <source_location>

namespace norvane::test {

// Records a failure of the running test at the caller's place and leaves the test function
// (Qt Test reports the exception and skips the rest of the class). For helpers that cannot
// use QFAIL because they return a value.
[[noreturn]] void failTest(const QString &message,
                           const std::source_location &where = std::source_location::current());

} // namespace norvane::test
