#pragma once

// Small helpers shared by the recovery kit's widget tests.

#include "support/widget_helpers.h"

#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QImage>
#include <QWidget>
#include <cstdlib>

namespace recovery_test {

// The kit's colours as its description gives them. Tests compare with these, not with the
// kit's own constants, so a wrong constant fails a test instead of moving it along.
namespace kit {
inline const QColor brandBlue{0x004B93};
inline const QColor borderGrey{0xCBD5E1};
inline const QColor quietBorder{0xE2E8F0}; // also the light borders of tables and boxes
inline const QColor readOnlyFill{0xF1F5F9};
inline const QColor slate{0x64748B};
inline const QColor errorRed{0xDC2626};
inline const QColor white{0xFFFFFF};
inline const QColor checkDone{0x4ADE80};
inline const QColor statusRed{0xB91C1C};
inline const QColor statusRedFill{0xFEE2E2};
inline const QColor statusAmber{0xB45309};
inline const QColor statusViolet{0x6D28D9};
inline const QColor pellitonTeal{0x0C4F6C};
inline const QColor pellitonRed{0xB3261D};

// c at the given opacity.
inline QColor faded(QColor c, qreal opacity)
{
    c.setAlphaF(opacity);
    return c;
}
} // namespace kit

// Colours equal within a small tolerance per channel (anti-aliasing, blending).
inline bool near(const QColor &a, const QColor &b, int tolerance = 10)
{
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// The colour drawn at p of widget as it is shown now.
inline QColor pixel(QWidget *widget, const QPoint &p)
{
    return widget->grab().toImage().pixelColor(p);
}

// The open dialog of type D under context, once it is shown.
template <typename D> D *openDialog(QWidget *context)
{
    D *dialog = nullptr;
    norvane::test::waitUntil([&] {
        dialog = context->findChild<D *>();
        return dialog && dialog->isVisible();
    });
    return dialog;
}

// Gives widget focus inside its shown window.
inline bool focus(QWidget *widget)
{
    QWidget *window = widget->window();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    widget->setFocus(Qt::OtherFocusReason);
    return norvane::test::waitUntil([widget] { return widget->hasFocus(); }, 2000);
}

} // namespace recovery_test
