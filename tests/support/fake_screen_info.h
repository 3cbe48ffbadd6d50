#pragma once

#include "platform/screen_info.h"

namespace norvane::test {

// A 1920 x 1080 screen at scale 1 until a test changes it with set().
class FakeScreenInfo : public platform::ScreenInfo
{
    Q_OBJECT
public:
    // Changes the screen and emits changed().
    void set(const QSize &size, qreal devicePixelRatio, const QRect &available);

    QSize logicalSize() const override { return m_size; }
    qreal devicePixelRatio() const override { return m_ratio; }
    QRect availableGeometry() const override { return m_available; }

private:
    QSize m_size{1920, 1080};
    qreal m_ratio = 1.0;
    QRect m_available{0, 0, 1920, 1040};
};

} // namespace norvane::test
