// norvane: opens the main window, registers the platform plug-ins, loads the application
// from the data folder beside the program and runs the event loop.

#include "app/app_entry.h"
#include "host_console.h"
#include "host_version.h"
#include "host_window.h"
#include "platform/platform.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <cstdio>
#include <vector>

namespace {

QString appLibraryPath()
{
    const QString dataDir = QCoreApplication::applicationDirPath() + QStringLiteral("/data/");
#if defined(Q_OS_WIN)
    return dataDir + QStringLiteral("app.dll");
#elif defined(Q_OS_MACOS)
    return dataDir + QStringLiteral("libapp.dylib");
#else
    return dataDir + QStringLiteral("libapp.so");
#endif
}

void fail(const QString &message)
{
    std::fprintf(stderr, "norvane: %s\n", qPrintable(message));
    std::fflush(stderr);
}

} // namespace

int main(int argc, char **argv)
{
    host::prepareConsole();

    // Qt removes the options it knows (-style, -platform, ...) from argv; the application gets
    // the arguments exactly as given, so they are taken first.
    const QByteArrayList args = host::commandLineArguments(argc, argv);

    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Norvane"));
    QApplication::setApplicationName(QStringLiteral("norvane"));
    QApplication::setApplicationVersion(QStringLiteral(NORVANE_VERSION_TEXT));

    host::HostWindow window;
    window.place(QStringLiteral("norvane"), QPoint(10, 10), QSize(1280, 720));

    platform::registerPlugins(&window);

    const QString libraryPath = appLibraryPath();
    if (!QFileInfo::exists(libraryPath)) {
        fail(QStringLiteral("the application library %1 is missing.")
                 .arg(QDir::toNativeSeparators(libraryPath)));
        return 1;
    }
    QLibrary library(libraryPath);
    if (!library.load()) {
        fail(QStringLiteral("cannot load the application library: %1").arg(library.errorString()));
        return 1;
    }
    auto entry = reinterpret_cast<NorvaneAppEntry>(library.resolve(NORVANE_APP_ENTRY_SYMBOL));
    if (!entry) {
        fail(QStringLiteral("%1 has no entry point %2.")
                 .arg(QDir::toNativeSeparators(libraryPath),
                      QLatin1String(NORVANE_APP_ENTRY_SYMBOL)));
        return 1;
    }

    std::vector<const char *> entryArgs;
    entryArgs.reserve(args.size() + 1);
    for (const QByteArray &a : args)
        entryArgs.push_back(a.constData());
    entryArgs.push_back(nullptr);
    if (entry(&window, static_cast<int>(args.size()), entryArgs.data()) != 0) {
        fail(QStringLiteral("the application could not be started."));
        return 1;
    }

    // The application has built its first screen: show the window unless it did so itself.
    if (!window.isVisible())
        window.show();

    const int code = application.exec();
    // The application's widgets live in the library; they go before the library could.
    delete window.takeCentralWidget();
    return code;
}
