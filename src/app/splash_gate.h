#pragma once

#include <QString>
#include <QWidget>
#include <qcoro/qcorotask.h>

// The first route: decides from the stored session alone where the user starts (the home of
// the stored portal and role, or the login screen), renewing an expired access token on the
// way within 8 seconds.
class SplashGate : public QWidget
{
    Q_OBJECT
public:
    explicit SplashGate(QWidget *parent = nullptr);

    // The home route of a portal and role; the login route for an LMS role outside the four.
    static QString dashboardForPortalRole(const QString &portal, const QString &role);

    // How long a refresh may take before the gate gives up (tests shorten it).
    static int refreshLimitMs;

signals:
    // The route the gate replaced itself with.
    void routed(const QString &route);

private:
    QCoro::Task<> boot();
};
