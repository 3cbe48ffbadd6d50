/*
 * Stores all three values before emitting changed(), so slots never read a half-updated screen.
 */
#include "support/fake_screen_info.h"

namespace norvane::test {

void FakeScreenInfo::set(const QSize &size, qreal devicePixelRatio, const QRect &available)
{
    m_size = size;
    m_ratio = devicePixelRatio;
    m_available = available;
    emit changed();
}

} // namespace norvane::test
