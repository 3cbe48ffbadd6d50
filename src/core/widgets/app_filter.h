#pragma once

#include <QApplication>

// Installs one Filter (an event filter built as Filter(QObject *parent)) on the application,
// once, however often it is asked; nothing before the application exists.
template <typename Filter> void installAppFilterOnce()
{
    static bool installed = false;
    if (installed || !qApp)
        return;
    installed = true;
    qApp->installEventFilter(new Filter(qApp));
}
