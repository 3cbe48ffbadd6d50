#pragma once

// The notifications page of a portal (LMS, HRMS): the portal's briefing card, an All / Unread
// filter, the list grouped by day, "Mark all read", and each notification opened through the
// notification router. It fetches its own list (not NotificationStore). A failed load is shown with
// a retry and keeps the list it had.

#include "features/shell/screens/notification_page.h"

namespace send {
class SendGuard;
} // namespace send

class FilterChip;
class NotificationBriefingCard;
class QLabel;
class QPushButton;
class QStackedWidget;

class PortalNotificationsScreen : public NotificationPage
{
    Q_OBJECT
public:
    // portal: whose list; prefix: the start of the object names ("lms": "lmsMarkAll", ...).
    PortalNotificationsScreen(const QString &portal, const QString &prefix,
                              QWidget *parent = nullptr);

    // The list, or its unread entries with the unread filter on.
    QList<QJsonObject> visibleNotifications() const;
    bool unreadOnly() const { return m_unreadOnly; }
    int unreadCount() const;
    NotificationBriefingCard *briefingCard() const { return m_briefing; }

    void setUnreadOnly(bool on);

    QCoro::Task<> markAllRead();
    // Opens its target; once back, the entry shows as read.
    QCoro::Task<> openNotification(QJsonObject item) override;

protected:
    void renderControls() override;
    void renderContent() override;

private:
    bool m_unreadOnly = false;

    QPushButton *m_markAll = nullptr;
    send::SendGuard *m_markAllSend = nullptr;
    FilterChip *m_allChip = nullptr;
    FilterChip *m_unreadChip = nullptr;
    QWidget *m_content = nullptr;
    QWidget *m_briefingBox = nullptr;
    NotificationBriefingCard *m_briefing = nullptr;
    QStackedWidget *m_listStack = nullptr;
    QWidget *m_empty = nullptr;
    QLabel *m_emptyText = nullptr;
};
