// Stand-in for `app`: writes each argument it receives as a hex line to $NORVANE_ECHO_FILE
// and closes the window on the next turn of the event loop.
#include "app/app_entry.h"

#include <QFile>
#include <QMainWindow>
#include <QTimer>

extern "C" Q_DECL_EXPORT int norvane_app_main(QMainWindow *window, int argc,
                                              const char *const *argv)
{
    QFile out(qEnvironmentVariable("NORVANE_ECHO_FILE"));
    if (!out.open(QIODevice::WriteOnly))
        return 1;
    out.write("count " + QByteArray::number(argc) + "\n");
    for (int i = 0; i < argc; ++i)
        out.write(QByteArray(argv[i]).toHex() + "\n");
    out.write(argv[argc] == nullptr ? "end\n" : "unterminated\n");
    out.write("title " + window->windowTitle().toUtf8() + "\n");
    out.close();
    if (qEnvironmentVariableIsSet("NORVANE_ECHO_FAIL"))
        return 1;
    QTimer::singleShot(0, window, [window] { window->close(); });
    return 0;
}
