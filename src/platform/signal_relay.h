#pragma once

// A one-signal object: code that waits for the first of several events settles its result and
// fires the relay, and the coroutine awaits fired() (not exported).

#include <QObject>

namespace platform {

class SignalRelay : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void fired();
};

} // namespace platform
