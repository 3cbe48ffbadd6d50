#pragma once

#include "platform/window_manager.h"

#include <QPointer>

class QWidget;

namespace platform {

// The main window as a QWidget top-level window.
class NORVANE_PLATFORM_EXPORT QtWindowManager : public WindowManager
{
    Q_OBJECT
public:
    explicit QtWindowManager(QWidget *window, QObject *parent = nullptr);

    QCoro::Task<> waitUntilReadyToShow() override;
    void maximize() override;
    void show() override;
    void focus() override;
    void setMinimumSize(const QSize &size) override;
    QRect bounds() const override;
    void setBounds(const QRect &bounds) override;
    bool isVisible() const override;
    bool isFocused() const override;
    bool isMinimized() const override;
    bool isMaximized() const override;
    QString title() const override;
    void setTitle(const QString &title) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_window;
};

} // namespace platform
