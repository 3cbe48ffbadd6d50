#pragma once

#include "platform/screen_info.h"

#include <QPointer>

class QScreen;
class QWidget;

namespace platform {

// The screen of the main window (the primary screen while it has none).
class NORVANE_PLATFORM_EXPORT QtScreenInfo : public ScreenInfo
{
    Q_OBJECT
public:
    explicit QtScreenInfo(QWidget *window, QObject *parent = nullptr);

    QSize logicalSize() const override;
    qreal devicePixelRatio() const override;
    QRect availableGeometry() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QScreen *screen() const;
    void follow(QScreen *screen);

    QPointer<QWidget> m_window;
    QPointer<QScreen> m_followed;
};

} // namespace platform
