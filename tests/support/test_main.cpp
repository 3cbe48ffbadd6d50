#include "support/fake_platform.h"
#include "support/norvane_test.h"

#include "core/preferences.h"
#include "core/widgets/wheel_guard.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <cstdio>
#include <map>
#include <string>

namespace norvane::test {
std::map<std::string, Factory> &registry()
{
    static std::map<std::string, Factory> tests;
    return tests;
}

bool registerTest(const char *name, Factory factory)
{
    registry()[name] = std::move(factory);
    return true;
}
} // namespace norvane::test

int main(int argc, char **argv)
{
    // The build asks each test executable for its classes, so that CTest knows every class
    // without a re-configure.
    if (argc == 2 && std::string(argv[1]) == "--list-classes") {
        for (const auto &entry : norvane::test::registry())
            std::printf("%s\n", entry.first.c_str());
        return 0;
    }
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("NorvaneTests"));
    QApplication::setApplicationName(QStringLiteral("norvane-tests"));
    QStandardPaths::setTestModeEnabled(true);

    QTemporaryDir prefsDir;
    Preferences::setInstance(
        std::make_shared<Preferences>(prefsDir.filePath(QStringLiteral("prefs.ini"))));
    norvane::test::installFakePlatform();
    wheel_guard::install();

    auto &tests = norvane::test::registry();
    QStringList rest;
    std::string only;
    for (int i = 0; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (i == 1 && tests.count(argv[i]))
            only = argv[i];
        else
            rest << a;
    }
    int failures = 0;
    for (auto &[name, factory] : tests) {
        if (!only.empty() && name != only)
            continue;
        std::unique_ptr<QObject> test = factory();
        try {
            failures += QTest::qExec(test.get(), rest);
        } catch (...) {
            // A helper that failed the test stops this class only.
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
