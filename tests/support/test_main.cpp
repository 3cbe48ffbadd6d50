/*
 * Runs the registered test classes one after another in a single process and turns the outcome
 * into an exit code. Factories sit in two name-keyed maps, and main picks one of them by an
 * environment variable. The application, preferences and widget guards are set up once before the
 * first class and shared by those that follow. A class can add to the failure count through Qt
 * Test's own result, an exception that reaches main, or warnings read back from a log.
 */
#include "support/fake_platform.h"
#include "support/norvane_test.h"
#include "support/platform_noise.h"

#include "core/preferences.h"
#include "core/widgets/calendar_days.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/popup_place.h"
#include "core/widgets/tab_bars.h"
#include "core/widgets/wheel_guard.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

namespace norvane::test {
// A function-local static is built on first use, so a registration made while globals are being
// initialised finds the map ready, whatever the order of translation units.
std::map<std::string, Factory> &registry()
{
    static std::map<std::string, Factory> tests;
    return tests;
}

// Kept apart from registry(), so ordinary runs and the class listing leave these out.
std::map<std::string, Factory> &selfChecks()
{
    static std::map<std::string, Factory> tests;
    return tests;
}

// A second factory under the same name replaces the first. The constant result lets a global's
// initialiser make the call.
bool registerTest(const char *name, Factory factory)
{
    registry()[name] = std::move(factory);
    return true;
}

bool registerSelfCheck(const char *name, Factory factory)
{
    selfChecks()[name] = std::move(factory);
    return true;
}
} // namespace norvane::test

namespace {

// The warnings and critical messages a class's run logged (an expected one is taken by
// QTest::ignoreMessage and never logged).
QStringList unexpectedWarnings(const QString &logPath)
{
    QFile file(logPath);
    QStringList found;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return found;
    // Capture 2 is the message without its level: "QWARN  : a::b() text" gives "a::b() text".
    static const QRegularExpression line(QStringLiteral("^(QWARN|QCRITICAL)\\s*:\\s*(.*)$"));
    while (!file.atEnd()) {
        const QString text = QString::fromUtf8(file.readLine()).trimmed();
        const QRegularExpressionMatch m = line.match(text);
        if (m.hasMatch() && !norvane::test::isPlatformNoise(m.captured(2)))
            found << m.captured(2);
    }
    return found;
}

} // namespace

int main(int argc, char **argv)
{
    // The build asks each test executable for its classes, so that CTest knows every class
    // without a re-configure.
    if (argc == 2 && std::string(argv[1]) == "--list-classes") {
        // Answered before QApplication exists, so listing needs no display.
        for (const auto &entry : norvane::test::registry())
            std::printf("%s\n", entry.first.c_str());
        return 0;
    }
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("NorvaneTests"));
    QApplication::setApplicationName(QStringLiteral("norvane-tests"));
    QStandardPaths::setTestModeEnabled(true);

    // Must outlive the test loop: the directory is deleted when this object goes.
    QTemporaryDir prefsDir;
    Preferences::setInstance(
        std::make_shared<Preferences>(prefsDir.filePath(QStringLiteral("prefs.ini"))));
    norvane::test::installFakePlatform();
    wheel_guard::install();
    calendar_days::install();
    popup_place::install();
    tab_bars::install();
    installLayoutClearGuard();

    auto &tests = qEnvironmentVariableIsSet("NORVANE_SELF_CHECK") ? norvane::test::selfChecks()
                                                                   : norvane::test::registry();
    QStringList rest;
    std::string only;
    // argv[0] goes into rest because qExec expects the program name first. A class name counts at
    // position 1 alone; anything else is handed to Qt Test.
    for (int i = 0; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (i == 1 && tests.count(argv[i]))
            only = argv[i];
        else
            rest << a;
    }
    // A warning that a test does not expect fails it: Qt Test logs every message it was not
    // told to ignore; a second log, read after each class, finds them.
    const bool ownOutput = rest.contains(QStringLiteral("-o"));
    QTemporaryDir logDir;
    const QString logPath = logDir.filePath(QStringLiteral("messages.txt"));
    // An explicit -o replaces the default console output, so "-,txt" asks for it again beside the
    // file. With -maxwarnings 0 no message is dropped for exceeding a limit.
    if (!ownOutput)
        rest << QStringLiteral("-o") << QStringLiteral("-,txt") << QStringLiteral("-o")
             << logPath + QStringLiteral(",txt") << QStringLiteral("-maxwarnings")
             << QStringLiteral("0");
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
        if (ownOutput)
            continue;
        const QStringList warnings = unexpectedWarnings(logPath);
        if (!warnings.isEmpty()) {
            ++failures;
            std::fprintf(stdout, "FAIL!  : %s logged %lld unexpected warning(s):\n", name.c_str(),
                         static_cast<long long>(warnings.size()));
            for (const QString &w : warnings)
                std::fprintf(stdout, "   %s\n", qPrintable(w));
            std::fflush(stdout);
        }
    }
    // Reduced to 0 or 1, since a raw count can wrap in a POSIX exit status: 256 would read as 0.
    return failures == 0 ? 0 : 1;
}
