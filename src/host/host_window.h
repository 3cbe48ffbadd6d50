#pragma once

#include <QMainWindow>

namespace host {

// The one main window. The application draws everything inside it; the host only places
// it, follows the system's light or dark title bar (Windows) and shows it once the
// application has built its first screen.
class HostWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit HostWindow(QWidget *parent = nullptr);

    // Places the window at origin with size, both in logical units (Qt scales them by the
    // screen's DPI), with the given title, moved and shrunk as far as needed to lie whole
    // inside the primary screen's available area. Not shown yet. Its content never makes it
    // larger: its least size is its own (640x480, or the screen where that is smaller).
    void place(const QString &title, const QPoint &origin, const QSize &size);

protected:
    bool nativeEvent(const QByteArray &eventType, void *message, qintptr *result) override;
    void changeEvent(QEvent *event) override;
};

// Sets the title bar dark or light after the system's apps theme (Windows only).
void applyTitleBarTheme(QWidget *window);

} // namespace host
