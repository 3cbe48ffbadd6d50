#pragma once

// The bell in the header of the LMS pages. It polls the user's LMS notifications every 30 s
// and shows the unread count as its badge; each poll also hands the list to the WhatsApp lead
// alerts and offers the LMS reminder pop-ups (LmsBellPopups): the due reminders and, when
// those showed nothing, the departed-leads hand-over. A click opens the LMS notifications
// page and polls again when it closes. A failed poll keeps the last count.

#include "core/widgets/header_icon_button.h"

#include <qcoro/qcorotask.h>

class LiveState;
class QTimer;

class LmsNotificationBell : public HeaderIconButton
{
    Q_OBJECT
public:
    static constexpr int kPollMs = 30000;

    // pollMs: the polling period.
    explicit LmsNotificationBell(QWidget *parent = nullptr, int pollMs = kPollMs);

    // Unread notifications of the last successful poll.
    int unread() const { return m_unread; }
    // The failure of the last poll; empty after a successful one.
    QString lastError() const { return m_error; }
    QTimer *pollTimer() const { return m_timer; }

    // One poll (not guarded against overlapping polls).
    QCoro::Task<> poll();
    // Opens the notifications page and completes once it has closed.
    QCoro::Task<> open();

private:
    LiveState *m_live = nullptr;
    QTimer *m_timer = nullptr;
    int m_unread = 0;
    QString m_error;
};
