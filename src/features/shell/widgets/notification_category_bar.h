#pragma once

// The 44-pixel strip under the CRM app bars: the AI insight pill, one pill per notification
// type with unread items (urgent types first, then by unread and total counts), and "Mark all
// read". A pill opens a card with that type's unread notifications; closing the card marks
// the type read. While the strip shows it keeps NotificationStore and AiInsightStore fresh on
// a 30-second tick. It exists only inside the CRM shell: with crmShellActive off at its
// creation it takes no space and does nothing. A failed refresh shows its message with a
// retry under the pills, the strip growing to hold it whole; the pills keep what the store had.

#include "features/shell/services/notification_store.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <qcoro/qcorotask.h>

class AiInsightPill;
class CategoryDropdownCard;
class CategoryPill;
class ErrorRetryBlock;
class LiveState;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QTimer;

class NotificationCategoryBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kTickMs = 30000;

    // tickMs: the period of the freshness tick.
    explicit NotificationCategoryBar(QWidget *parent = nullptr, int tickMs = kTickMs);

    // crmShellActive was set at creation.
    bool isActive() const { return m_active; }
    // The pill types in display order.
    QStringList pillTypes() const { return m_order; }
    CategoryPill *pill(const QString &typeKey) const;
    AiInsightPill *aiPill() const { return m_aiPill; }
    QTimer *tickTimer() const { return m_timer; }
    // The card while it is open, else null.
    CategoryDropdownCard *openCard() const;

    // The pill order: urgent types first, then more unread, then more in total; ties keep the
    // order of unread (the order of the types among the unread items).
    static QStringList pillOrder(const NotificationStore::TypeCounts &unread,
                                 const NotificationStore::TypeCounts &urgent,
                                 const NotificationStore::TypeCounts &total);

    // Opens the card of a pill's type; completes after the type has been marked read.
    QCoro::Task<> openDropdown(QString typeKey);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The strip's height changed (a failure shown, hidden or wrapped anew).
    void heightChanged(int height);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void fitHeight();
    void tick();
    QCoro::Task<> markAllRead();

    bool m_active = false;
    LiveState *m_live = nullptr;
    QTimer *m_timer = nullptr;
    AiInsightPill *m_aiPill = nullptr;
    QWidget *m_chipRow = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_pillRow = nullptr;
    QHBoxLayout *m_pillLayout = nullptr;
    QLabel *m_empty = nullptr;
    ErrorRetryBlock *m_error = nullptr;
    QPushButton *m_markAll = nullptr;
    QHash<QString, CategoryPill *> m_pills;
    QStringList m_order;
    QPointer<CategoryDropdownCard> m_card;
};
