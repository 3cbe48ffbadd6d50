#pragma once

#include "platform/window_manager.h"

namespace norvane::test {

// A window held as plain state. calls records "maximize", "show", "focus", "setBounds" and
// "setMinimumSize" in order; the simulate... functions play the window's events.
class FakeWindowManager : public platform::WindowManager
{
    Q_OBJECT
public:
    QStringList calls;
    QRect windowBounds{0, 0, 1280, 720};
    QSize minimumSize;
    QString windowTitle = QStringLiteral("norvane");
    bool visible = false;
    bool focused = false;
    bool minimized = false;
    bool maximized = false;
    int readyWaits = 0;

    void simulateFocus(bool hasFocus);
    void simulateResize(const QSize &size);
    void simulateClose();

    QCoro::Task<> waitUntilReadyToShow() override;
    void maximize() override;
    void show() override;
    void focus() override;
    void setMinimumSize(const QSize &size) override;
    QRect bounds() const override { return windowBounds; }
    void setBounds(const QRect &bounds) override;
    bool isVisible() const override { return visible; }
    bool isFocused() const override { return focused; }
    bool isMinimized() const override { return minimized; }
    bool isMaximized() const override { return maximized; }
    QString title() const override { return windowTitle; }
    void setTitle(const QString &title) override { windowTitle = title; }
};

} // namespace norvane::test
