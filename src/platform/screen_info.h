#pragma once

#include "platform/platform_export.h"

#include <QObject>
#include <QRect>
#include <QSize>

namespace platform {

// The screen the main window is on.
class NORVANE_PLATFORM_EXPORT ScreenInfo : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~ScreenInfo() override;

    // Size of the screen in logical pixels.
    virtual QSize logicalSize() const = 0;
    virtual qreal devicePixelRatio() const = 0;
    // The part of the screen not taken by task bars and docks, in logical pixels.
    virtual QRect availableGeometry() const = 0;

signals:
    // The window moved to another screen or the screen's size or scaling changed.
    void changed();
};

} // namespace platform
