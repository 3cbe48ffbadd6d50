#pragma once

// Every test executable holds several Qt Test classes. A class registers itself with
// NORVANE_TEST(Class) at the start of a line after its definition; CTest runs each class as
// its own test (`tst_area Class`), and the executable without arguments runs them all.

#include <QObject>
#include <QTest>
#include <functional>
#include <memory>

namespace norvane::test {
// How long a test waits for something to happen before it fails: long enough for a loaded
// machine running many suites at once; a passing wait returns as soon as it holds.
inline constexpr int kWaitMs = 15000;
using Factory = std::function<std::unique_ptr<QObject>()>;
bool registerTest(const char *name, Factory factory);
// A class that checks the runner itself (it is meant to fail); it runs only in a child
// process started with NORVANE_SELF_CHECK set, never in the suite.
bool registerSelfCheck(const char *name, Factory factory);
} // namespace norvane::test

#define NORVANE_TEST(Class)                                                                        \
    static const bool norvane_test_registered_##Class =                                            \
        ::norvane::test::registerTest(#Class, [] { return std::unique_ptr<QObject>(new Class); });

#define NORVANE_SELF_CHECK(Class)                                                                  \
    static const bool norvane_self_check_registered_##Class = ::norvane::test::registerSelfCheck(  \
        #Class, [] { return std::unique_ptr<QObject>(new Class); });

// Qt Test's own waits, on the same limit.
#undef QTRY_VERIFY
#undef QTRY_VERIFY2
#undef QTRY_COMPARE
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, ::norvane::test::kWaitMs)
#define QTRY_VERIFY2(expr, messageExpression)                                                      \
    QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, ::norvane::test::kWaitMs)
#define QTRY_COMPARE(expr, expected)                                                               \
    QTRY_COMPARE_WITH_TIMEOUT(expr, expected, ::norvane::test::kWaitMs)
