#pragma once

// Keeps a signed-in session alive while the application is open: every 30 s and whenever the
// application becomes active again it renews an access token that is about to run out, ends
// the session when the server rejects the refresh token, and warns once per refresh token
// when the session ends within ten minutes.

#include <QDateTime>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class SessionWatchdog
{
public:
    static constexpr std::chrono::milliseconds checkPeriod{30000};
    static constexpr qint64 renewMarginSecs = 180;
    static constexpr qint64 warningHorizonSecs = 600;

    // Shows a warning (title, message); snackbar() unless replaced.
    static std::function<void(const QString &title, const QString &message)> notify;
    // Ends a session whose refresh token was rejected; the forced logout unless replaced.
    static std::function<QCoro::Task<>()> onExpired;

    // Creates the periodic timer and the activation listener once; later calls change nothing.
    static void start();
    // One check; now defaults to the clock's time. Never throws.
    static QCoro::Task<> check(std::optional<QDateTime> now = std::nullopt);

    // The warning snack bar: top of the window, 8 s, warning colours, 12 px margin, at most
    // 520 px wide.
    static void snackbar(const QString &title, const QString &message);

    // Tests: a shorter period, a fixed clock for timer-driven checks, and stopping the timer
    // and listener (the application never stops them).
    static void setInterval(std::chrono::milliseconds interval);
    static void setClock(std::function<QDateTime()> clock);
    static void stop();
    // A check is running (a later one started meanwhile does nothing).
    static bool isChecking();
};
