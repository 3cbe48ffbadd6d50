#pragma once

// The white bar under a task or forms page with its one submit button, and the guard that
// sends through it.

#include "core/send/send_guard.h"

#include <QColor>
#include <QString>

#include <functional>

class QPushButton;
class QWidget;

namespace submit_bar {

struct Options
{
    QString barName;
    QString buttonName;
    QString text;     // the button at rest
    QString busyText; // the button while a send runs
    QRgb accent = 0;
    int minHeight = 0;
    send::Texts texts;
};

struct Parts
{
    QWidget *bar = nullptr;
    QPushButton *button = nullptr;
    send::SendGuard *guard = nullptr;
};

// The bar, a child of screen for the caller to lay out, whose button runs submit. The guard
// (a child of screen) holds the button while a send runs, leaves failures to the caller and
// shows its other outcomes as snacks over screen.
Parts make(QWidget *screen, const Options &o, std::function<void()> submit);

} // namespace submit_bar
