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
