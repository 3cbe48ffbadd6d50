#pragma once

// The full page of the signed-in user's CRM notifications: the briefing card, a chip per type
// (with "All") and an "Unread only" filter, the list grouped by day, "Mark All", and each
// notification opened through the notification router. The screen loads its own copy of the
// list and tells NotificationStore about read marks, so badges elsewhere follow. A failed load
// is shown as such, with a retry, and keeps the list it had.

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class AppLoader;
class CountChip;
class ErrorRetryBlock;
class FilterChip;
class HeaderIconButton;
class LiveState;
class NotificationAppBar;
class NotificationBriefingCard;
class NotificationListView;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
class Spinner;

class NotificationScreen : public QWidget
{
    Q_OBJECT
public:
    // initialType: the type key selected at start; none shows every type.
    explicit NotificationScreen(std::optional<QString> initialType = std::nullopt,
                                QWidget *parent = nullptr);
    ~NotificationScreen() override;

    struct TypeChip
    {
        QString key; // empty for "All"
        QString label;
        int count = 0;
        bool selected = false;
    };

    std::optional<QString> selectedType() const { return m_selectedType; }
    bool unreadOnly() const { return m_unreadOnly; }
    bool isLoading() const { return m_loading; }
    bool isMarkingAll() const { return m_markingAll; }
    // Narrower than 700 (exactly 700 is wide).
    bool isCompact() const;
    QList<QJsonObject> notifications() const { return m_notifications; }
    // The loaded list narrowed by the type and unread filters, order kept.
    QList<QJsonObject> filteredNotifications() const;
    // "All" and one chip per type key of the loaded list, largest count first.
    QList<TypeChip> typeChips() const;
    NotificationListView *list() const { return m_list; }

    void setSelectedType(std::optional<QString> type);
    void setUnreadOnly(bool on);
    // The clock of the day groups and ages (tests); the current time when unset.
    void setClock(std::function<QDateTime()> clock);

    QCoro::Task<> loadNotifications();
    QCoro::Task<> markAllRead();
    // Marks it read (when unread) and opens its target; completes once the target closes.
    QCoro::Task<> openNotification(QJsonObject item);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<bool> markRead(qint64 id);
    void render();
    void renderChips();
    void renderList();
    void setMarkingAll(bool on);

    LiveState *m_live = nullptr;
    QList<QJsonObject> m_notifications;
    bool m_loading = true;
    bool m_markingAll = false;
    bool m_loadedOnce = false;
    QString m_loadError;
    std::optional<QString> m_selectedType;
    bool m_unreadOnly = false;
    int m_generation = 0;
    std::function<QDateTime()> m_clock;
    QStringList m_chipSignature; // the chips shown: key=count

    NotificationAppBar *m_appBar = nullptr;
    FilterChip *m_unreadChip = nullptr;
    QPushButton *m_markAll = nullptr;
    Spinner *m_markAllSpinner = nullptr;
    HeaderIconButton *m_refresh = nullptr;
    NotificationBriefingCard *m_briefing = nullptr;
    QStackedWidget *m_stack = nullptr;
    AppLoader *m_loader = nullptr;
    QWidget *m_emptyPage = nullptr;
    ErrorRetryBlock *m_errorPage = nullptr;
    QWidget *m_contentPage = nullptr;
    QWidget *m_chipRow = nullptr;
    QHBoxLayout *m_chipLayout = nullptr;
    ErrorRetryBlock *m_errorBanner = nullptr;
    QStackedWidget *m_listStack = nullptr;
    QLabel *m_filteredEmpty = nullptr;
    NotificationListView *m_list = nullptr;
};
