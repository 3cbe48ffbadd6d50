/*
 * Fixes the shared portal notifications screen to LMS by passing its two portal strings to the
 * base.
 */
#pragma once

// The LMS notifications page.

#include "features/shell/screens/portal_notifications_screen.h"

class LmsNotificationsScreen : public PortalNotificationsScreen
{
    Q_OBJECT
public:
    explicit LmsNotificationsScreen(QWidget *parent = nullptr)
        : PortalNotificationsScreen(QStringLiteral("LMS"), QStringLiteral("lms"), parent)
    {}
};
