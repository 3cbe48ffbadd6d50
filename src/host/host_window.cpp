#include "host_window.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

#ifdef Q_OS_WIN
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <dwmapi.h>
#include <windows.h>
#endif

namespace host {

namespace {

#ifdef Q_OS_WIN
// The program's icon resource (norvane.rc) at the sizes the title bar, task bar and task
// switcher use; Qt's own window class looks for a differently named resource.
QIcon programIcon()
{
    constexpr int iconId = 101;
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 256}) {
        const auto handle = static_cast<HICON>(::LoadImageW(
            ::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(iconId), IMAGE_ICON, size, size, 0));
        if (!handle)
            continue;
        icon.addPixmap(QPixmap::fromImage(QImage::fromHICON(handle)));
        ::DestroyIcon(handle);
    }
    return icon;
}
#endif

} // namespace

HostWindow::HostWindow(QWidget *parent) : QMainWindow(parent)
{
#ifdef Q_OS_WIN
    const QIcon icon = programIcon();
    if (!icon.isNull())
        setWindowIcon(icon);
#endif
}

// origin and size shrunk and moved to lie inside available (as given when it is empty).
static QRect fittedPlace(const QPoint &origin, const QSize &size, const QRect &available)
{
    if (available.isEmpty())
        return QRect(origin, size);
    const QSize fitted = size.boundedTo(available.size());
    const int x = std::clamp(origin.x(), available.left(), available.right() + 1 - fitted.width());
    const int y = std::clamp(origin.y(), available.top(), available.bottom() + 1 - fitted.height());
    return QRect(QPoint(x, y), fitted);
}

void HostWindow::place(const QString &title, const QPoint &origin, const QSize &size)
{
    setWindowTitle(title);
    // Where no window manager maximises it, the window still lies whole on the screen.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    // The window's least size is its own, never its content's: a page needing more room than
    // the window has scrolls inside it, and the window stays within the screen.
    const QSize least(640, 480);
    setMinimumSize(available.isEmpty() ? least : least.boundedTo(available.size()));
    setGeometry(fittedPlace(origin, size, available));
    applyTitleBarTheme(this);
}

bool HostWindow::nativeEvent(const QByteArray &eventType, void *message, qintptr *result)
{
#ifdef Q_OS_WIN
    const MSG *msg = static_cast<const MSG *>(message);
    if (msg->message == WM_DWMCOLORIZATIONCOLORCHANGED || msg->message == WM_SETTINGCHANGE)
        applyTitleBarTheme(this);
#endif
    return QMainWindow::nativeEvent(eventType, message, result);
}

void HostWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && centralWidget())
        centralWidget()->setFocus(Qt::ActiveWindowFocusReason);
    QMainWindow::changeEvent(event);
}

#ifdef Q_OS_WIN
void applyTitleBarTheme(QWidget *window)
{
    DWORD light = 1;
    DWORD size = sizeof(light);
    const LSTATUS status = ::RegGetValueW(
        HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
        L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size);
    if (status != ERROR_SUCCESS)
        return;
    const BOOL dark = light == 0 ? TRUE : FALSE;
    constexpr DWORD immersiveDarkMode = 20;
    ::DwmSetWindowAttribute(reinterpret_cast<HWND>(window->winId()), immersiveDarkMode, &dark,
                            sizeof(dark));
}
#else
void applyTitleBarTheme(QWidget *) {}
#endif

} // namespace host
