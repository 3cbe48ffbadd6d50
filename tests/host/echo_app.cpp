// Stand-in for `app`: writes each argument it receives as a hex line to $NORVANE_ECHO_FILE
// with the window's place and the screen's available area (and, asked, its place once a page
// too large for the screen shows in it), and closes the window on the next
// turn of the event loop.
#include "app/app_entry.h"

#include <QFile>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QTimer>

namespace {

QByteArray rectText(const QRect &r)
{
    return QByteArray::number(r.x()) + ' ' + QByteArray::number(r.y()) + ' ' +
           QByteArray::number(r.width()) + ' ' + QByteArray::number(r.height());
}

} // namespace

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
    out.write("window " + rectText(window->geometry()) + "\n");
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        out.write("screen " + rectText(screen->availableGeometry()) + "\n");
    // With NORVANE_ECHO_TALL, a page that needs more room than any screen has is shown.
    if (qEnvironmentVariableIsSet("NORVANE_ECHO_TALL")) {
        auto *page = new QWidget;
        page->setMinimumSize(2000, 1500);
        window->setCentralWidget(page);
        window->show();
        out.write("shown " + rectText(window->geometry()) + "\n");
    }
    out.close();
    if (qEnvironmentVariableIsSet("NORVANE_ECHO_FAIL"))
        return 1;
    QTimer::singleShot(0, window, [window] { window->close(); });
    return 0;
}
