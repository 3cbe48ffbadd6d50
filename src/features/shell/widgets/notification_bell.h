#pragma once

// The bell of the CRM app bars: the unread count of NotificationStore as its badge, and on a
// click a card under it with the user's CRM notifications as the server sends them now. It
// has no timer: it asks the store to be fresh when it first shows and whenever its card
// closes. Every change of the store also offers the recovery reminder pop-ups their turn
// (CrmBellPopups).

#include "core/widgets/header_icon_button.h"

#include "features/shell/widgets/dropdown_list_card.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <qcoro/qcorotask.h>

namespace send {
class SendGuard;
} // namespace send

class BellDropdownCard;
class LiveState;
class QPushButton;
class LoadedStateView;

class NotificationBell : public HeaderIconButton
{
    Q_OBJECT
public:
    // badgeBorderColor: the ring round the badge (the bar's colour); iconColor: white when
    // invalid.
    explicit NotificationBell(const QColor &badgeBorderColor = {}, const QColor &iconColor = {},
                              QWidget *parent = nullptr);

    // The card while it is open, else null.
    BellDropdownCard *openCard() const;

    // Opens the card under the bell and completes once it has closed.
    QCoro::Task<> open();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void onStore();
    void showCount();

    LiveState *m_live = nullptr;
    QPointer<BellDropdownCard> m_card;
    bool m_shownOnce = false;
};

// The card under the bell: its own fetch of the CRM list, "Mark all", the rows (a click opens
// the notification through the router) and "View all notifications".
class BellDropdownCard : public DropdownListCard
{
    Q_OBJECT
public:
    BellDropdownCard(QWidget *anchor, QWidget *parent = nullptr);

    int unreadCount() const;

    // Fetches the list again (the error block's retry).
    QCoro::Task<> load();

protected:
    int bodyHeight(int width) const override;

private:
    QCoro::Task<> markAll();
    void showItems(int load, const QList<QJsonObject> &items, int skipped);

    LiveState *m_live = nullptr;
    QPushButton *m_markAll = nullptr;
    send::SendGuard *m_markAllSend = nullptr;
    LoadedStateView *m_state = nullptr;
    QWidget *m_emptyPage = nullptr;
};
