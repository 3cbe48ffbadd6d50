#pragma once

// The bell in the header of the HRMS pages. It polls the user's HRMS notifications every 30 s
// and shows the unread count as its badge; a click opens the HRMS notifications page (when
// this build has it) and polls again when it closes. A failed poll keeps the last count.

#include "core/widgets/header_icon_button.h"

#include <QString>
#include <qcoro/qcorotask.h>

class LiveState;
class QTimer;

namespace hrms_routes {
// HrmsNotificationsScreen, no argument.
inline const QString notifications = QStringLiteral("/hrms/notifications");
} // namespace hrms_routes

class HrmsNotificationBell : public HeaderIconButton
{
    Q_OBJECT
public:
    static constexpr int kPollMs = 30000;

    explicit HrmsNotificationBell(QWidget *parent = nullptr, int pollMs = kPollMs);

    int unread() const { return m_unread; }
    // The failure of the last poll; empty after a successful one.
    QString lastError() const { return m_error; }
    QTimer *pollTimer() const { return m_timer; }

    QCoro::Task<> poll();
    // Opens the notifications page and completes once it has closed.
    QCoro::Task<> open();

protected:
    void showEvent(QShowEvent *event) override;

private:
    LiveState *m_live = nullptr;
    QTimer *m_timer = nullptr;
    int m_unread = 0;
    QString m_error;
};
