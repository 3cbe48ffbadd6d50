#pragma once

// The bell in the header of the LMS pages. It polls the user's LMS notifications every 30 s
// and shows the unread count as its badge; each poll also hands the list to the WhatsApp lead
// alerts and offers the LMS reminder pop-ups (LmsBellPopups): the due reminders and, when
// those showed nothing, the departed-leads hand-over. A click opens the LMS notifications
// page and polls again when it closes. A failed poll keeps the last count.

#include "features/shell/widgets/portal_shell_bell.h"

class LmsNotificationBell : public PortalShellBell
{
    Q_OBJECT
public:
    // pollMs: the polling period.
    explicit LmsNotificationBell(QWidget *parent = nullptr, int pollMs = kPollMs);

protected:
    QCoro::Task<> afterPoll(QList<QJsonObject> list) override;
};
