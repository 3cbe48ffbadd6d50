#pragma once

// The bell in the header of the HRMS pages. It polls the user's HRMS notifications every 30 s
// and shows the unread count as its badge; a click opens the HRMS notifications page (when
// this build has it) and polls again when it closes. A failed poll keeps the last count.

#include "features/hrms/hrms_route_table.h"
#include "features/shell/widgets/portal_shell_bell.h"

class HrmsNotificationBell : public PortalShellBell
{
    Q_OBJECT
public:
    explicit HrmsNotificationBell(QWidget *parent = nullptr, int pollMs = kPollMs);

protected:
    void showEvent(QShowEvent *event) override;
    // Puts a fresh request waiting for the user's decision in front of them; polls again at once
    // when one popped, so the next can follow.
    QCoro::Task<> afterPoll(QList<QJsonObject> list) override;
};
