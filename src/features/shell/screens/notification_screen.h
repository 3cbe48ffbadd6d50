#pragma once

// The full page of the signed-in user's CRM notifications: the briefing card, a chip per type
// (with "All") and an "Unread only" filter, the list grouped by day, "Mark All", and each
// notification opened through the notification router. The screen loads its own copy of the
// list and tells NotificationStore about read marks, so badges elsewhere follow. A failed load
// is shown as such, with a retry, and keeps the list it had.

#include "features/shell/screens/notification_page.h"

#include <QStringList>
#include <optional>

namespace send {
class SendGuard;
} // namespace send

class FilterChip;
class NotificationBriefingCard;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
class Spinner;

class NotificationScreen : public NotificationPage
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
    bool isMarkingAll() const;
    // Narrower than 700 (exactly 700 is wide).
    bool isCompact() const;
    // The loaded list narrowed by the type and unread filters, order kept.
    QList<QJsonObject> filteredNotifications() const;
    // "All" and one chip per type key of the loaded list, largest count first.
    QList<TypeChip> typeChips() const;

    void setSelectedType(std::optional<QString> type);
    void setUnreadOnly(bool on);

    QCoro::Task<> markAllRead();
    // Marks it read (when unread) and opens its target; completes once the target closes.
    QCoro::Task<> openNotification(QJsonObject item) override;

protected:
    void renderContent() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<bool> markRead(qint64 id);
    void renderChips();
    void renderList();
    void setMarkingAll(bool on);

    send::SendGuard *m_markAllSend = nullptr;
    std::optional<QString> m_selectedType;
    bool m_unreadOnly = false;
    QStringList m_chipSignature; // the chips shown: key=count

    FilterChip *m_unreadChip = nullptr;
    QPushButton *m_markAll = nullptr;
    Spinner *m_markAllSpinner = nullptr;
    NotificationBriefingCard *m_briefing = nullptr;
    QWidget *m_contentPage = nullptr;
    QWidget *m_chipRow = nullptr;
    QHBoxLayout *m_chipLayout = nullptr;
    QStackedWidget *m_listStack = nullptr;
    QLabel *m_filteredEmpty = nullptr;
};
