#pragma once

// The frame of the full-page notification lists (CRM and LMS): the blue common app bar with the
// page's actions and a refresh button, the page's own fetch of one portal's list (the newest load
// wins), and under the bar the loaded states: loading, a failed load with a retry (a failed
// reload never shows the list it had), empty, or the page's own content.
// A page builds its parts, then calls buildFrame() and start() at the end of its constructor.

#include "features/shell/widgets/notification_item_delegate.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

class CommonAppBar;
class LoadedStateView;
class LiveState;
class NotificationListView;
class QStackedWidget;

class NotificationPage : public QWidget
{
    Q_OBJECT
public:
    ~NotificationPage() override;

    QList<QJsonObject> notifications() const { return m_notifications; }
    bool isLoading() const { return m_loading; }
    NotificationListView *list() const { return m_list; }
    CommonAppBar *appBar() const { return m_appBar; }
    // The clock of the day groups and ages (tests); the current time when unset.
    void setClock(std::function<QDateTime()> clock);

    // Fetches the list: on creation, from the refresh button and from the retries.
    QCoro::Task<> load();
    // Opens a notification's target (a click on its card); completes once the target closes.
    virtual QCoro::Task<> openNotification(QJsonObject item) = 0;

protected:
    // portal: whose list ("CRM", "LMS"); look and listName: those of the list view.
    NotificationPage(const QString &portal, NotificationItemDelegate::Look look,
                     const QString &listName, QWidget *parent);

    struct Frame
    {
        QString title;
        QList<QWidget *> actions; // in the app bar, before the refresh button
        QWidget *top = nullptr;   // between the bar and the pages; stays while loading
        QList<QWidget *> pages;   // the page's own pages, shown once loaded
        // Shown for an empty list; without it the page's content shows even when empty.
        QString emptyText;
    };
    void buildFrame(Frame frame);
    // Renders and starts the first load.
    void start();

    void render();
    // Parts outside the pages (filters, bar actions), rendered whatever the state.
    virtual void renderControls() {}
    // Once loaded: shows one of the page's own pages (showPage) and fills it.
    virtual void renderContent() = 0;
    void showPage(QWidget *page);

    LoadedStateView *loadedState() const { return m_state; }
    // A load has answered: the list held is one (kept under the not-current notice after a
    // failed reload); before, there is nothing to count.
    bool answered() const { return m_answered; }
    bool isLive() const;
    QString portal() const { return m_portal; }

    // In the loaded list: the first entry with id marked read (false when none has it).
    bool markLoadedRead(qint64 id);
    void markAllLoadedRead();
    // items into the list view, grouped by day.
    void showGroups(const QList<QJsonObject> &items);

private:
    LiveState *m_live = nullptr;
    QString m_portal;
    QList<QJsonObject> m_notifications;
    bool m_loading = true;
    bool m_countsRows = false;
    bool m_answered = false;
    std::function<QDateTime()> m_clock;

    CommonAppBar *m_appBar = nullptr;
    QStackedWidget *m_stack = nullptr;
    LoadedStateView *m_state = nullptr;
    NotificationListView *m_list = nullptr;
};
