#pragma once

// The LMS notifications page: the LMS briefing card, an All / Unread filter, the list grouped
// by day, "Mark all read", and each notification opened through the notification router. It
// fetches its own list (not NotificationStore). A failed load is shown with a retry and keeps
// the list it had.

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

class ErrorRetryBlock;
class FilterChip;
class HeaderIconButton;
class LiveState;
class NotificationAppBar;
class NotificationBriefingCard;
class NotificationListView;
class QLabel;
class QPushButton;
class QStackedWidget;

class LmsNotificationsScreen : public QWidget
{
    Q_OBJECT
public:
    explicit LmsNotificationsScreen(QWidget *parent = nullptr);

    QList<QJsonObject> notifications() const { return m_notifications; }
    // The list, or its unread entries with the unread filter on.
    QList<QJsonObject> visibleNotifications() const;
    bool isLoading() const { return m_loading; }
    bool unreadOnly() const { return m_unreadOnly; }
    int unreadCount() const;
    NotificationListView *list() const { return m_list; }
    NotificationBriefingCard *briefingCard() const { return m_briefing; }

    void setUnreadOnly(bool on);
    // The clock of the day groups and ages (tests); the current time when unset.
    void setClock(std::function<QDateTime()> clock);

    QCoro::Task<> load();
    QCoro::Task<> markAllRead();
    // Opens its target; once back, the entry shows as read.
    QCoro::Task<> openNotification(QJsonObject item);

private:
    void render();

    LiveState *m_live = nullptr;
    QList<QJsonObject> m_notifications;
    bool m_loading = true;
    bool m_unreadOnly = false;
    QString m_loadError;
    int m_generation = 0;
    std::function<QDateTime()> m_clock;

    NotificationAppBar *m_appBar = nullptr;
    QPushButton *m_markAll = nullptr;
    HeaderIconButton *m_refresh = nullptr;
    FilterChip *m_allChip = nullptr;
    FilterChip *m_unreadChip = nullptr;
    QStackedWidget *m_stack = nullptr;
    ErrorRetryBlock *m_errorPage = nullptr;
    QWidget *m_content = nullptr;
    QWidget *m_briefingBox = nullptr;
    NotificationBriefingCard *m_briefing = nullptr;
    ErrorRetryBlock *m_errorBanner = nullptr;
    QStackedWidget *m_listStack = nullptr;
    QWidget *m_empty = nullptr;
    QLabel *m_emptyText = nullptr;
    NotificationListView *m_list = nullptr;
};
