#pragma once

// The HRMS notifications page, opened from the HRMS bell.

#include "features/shell/screens/portal_notifications_screen.h"

class HrmsNotificationsScreen : public PortalNotificationsScreen
{
    Q_OBJECT
public:
    explicit HrmsNotificationsScreen(QWidget *parent = nullptr)
        : PortalNotificationsScreen(QStringLiteral("HRMS"), QStringLiteral("hrms"), parent)
    {}
};
