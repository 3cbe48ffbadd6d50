#pragma once

// Every test executable holds several Qt Test classes. A class registers itself with
// NORVANE_TEST(Class) at the start of a line after its definition; CTest runs each class as
// its own test (`tst_area Class`), and the executable without arguments runs them all.

#include <QObject>
#include <functional>
#include <memory>

namespace norvane::test {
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
