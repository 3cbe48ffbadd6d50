#pragma once

// The notification bell in the bar of a portal page shell: it polls the portal's
// notifications (every 30 s by default) and shows the unread count as its badge; a click opens
// the portal's notifications page (when this build has it) and polls again when it closes. A
// failed poll keeps the last count, also the one the bell of an earlier page of the session
// read (a new bell shows it until its own poll answers); with none it shows "!", and its
// tooltip names the failure. Subclasses name the portal and page, may
// add work after a successful poll, and start the polling at the end of their constructor.

#include "core/widgets/header_icon_button.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

class LiveState;
class QTimer;

class PortalShellBell : public HeaderIconButton
{
    Q_OBJECT
public:
    static constexpr int kPollMs = 30000;

    // Unread notifications of the last successful poll (of this session's bells of the portal).
    int unread() const { return m_unread; }
    // The failure of the last poll; empty after a successful one.
    QString lastError() const { return m_error; }
    QTimer *pollTimer() const { return m_timer; }

    // One poll (not guarded against overlapping polls).
    QCoro::Task<> poll();
    // Opens the notifications page and completes once it has closed.
    QCoro::Task<> open();

protected:
    // portal: the code the notifications are fetched for; route: the notifications page.
    PortalShellBell(const QString &portal, const QString &route, const QString &icon,
                    QWidget *parent, int pollMs);

    // One poll now, then one every period.
    void startPolling();
    // Runs after a successful poll has set the count, while the bell is still live.
    virtual QCoro::Task<> afterPoll(QList<QJsonObject> list);
    bool isLive() const;
    QString route() const { return m_route; }
    // Counts the unread items of list into the count and the badge.
    void showUnreadOf(const QList<QJsonObject> &list);

private:
    QString m_portal;
    QString m_route;
    LiveState *m_live = nullptr;
    QTimer *m_timer = nullptr;
    int m_unread = 0;
    bool m_counted = false; // a count is on show (this bell's or a remembered one)
    QString m_error;
};
