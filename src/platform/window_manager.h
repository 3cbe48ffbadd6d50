#pragma once

#include "platform/platform_export.h"

#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>
#include <qcoro/qcorotask.h>

namespace platform {

// The application's main window.
class NORVANE_PLATFORM_EXPORT WindowManager : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~WindowManager() override;

    // Completes once the window can be shown (pending start-up events are processed).
    virtual QCoro::Task<> waitUntilReadyToShow() = 0;
    virtual void maximize() = 0;
    virtual void show() = 0;
    // Raises the window and gives it the keyboard focus.
    virtual void focus() = 0;
    virtual void setMinimumSize(const QSize &size) = 0;
    // Position and size of the window's contents, in logical pixels.
    virtual QRect bounds() const = 0;
    virtual void setBounds(const QRect &bounds) = 0;
    virtual bool isVisible() const = 0;
    virtual bool isFocused() const = 0;
    virtual bool isMinimized() const = 0;
    virtual bool isMaximized() const = 0;
    virtual QString title() const = 0;
    virtual void setTitle(const QString &title) = 0;

signals:
    void focusChanged(bool focused);
    void resized(const QSize &size);
    // The user asked to close the window.
    void closeRequested();
};

} // namespace platform
