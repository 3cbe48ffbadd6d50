#pragma once

// The AI insight pill at the start of the category bar: a gradient pill with a one-line teaser
// of the CRM briefing (AiInsightStore) and its unread count, and the popover it opens with the
// whole briefing and a refresh button.

#include "features/shell/widgets/notification_popover.h"

#include <QAbstractButton>
#include <qcoro/qcorotask.h>

class LoadedStateView;
class HeaderIconButton;
class QLabel;
class Spinner;

class AiInsightPill : public QAbstractButton
{
    Q_OBJECT
public:
    explicit AiInsightPill(QWidget *parent = nullptr);

    // The unread count shown in the chip; 0 hides it.
    int unreadCount() const { return m_unread; }
    bool isAi() const { return m_ai; }

    // Opens the popover under the pill; completes once it has closed.
    QCoro::Task<> openPopover();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();

    int m_unread = 0;
    bool m_ai = false;
    Spinner *m_spinner = nullptr;
    bool m_open = false;
};

class AiInsightPopover : public PopoverCard
{
    Q_OBJECT
public:
    explicit AiInsightPopover(QWidget *parent = nullptr);

    QString bodyText() const;
    QString engineText() const;
    QString unreadLine() const;
    bool isRefreshing() const { return m_refreshing; }

    // Asks the server to compute the briefing afresh.
    QCoro::Task<> refresh();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

private:
    void rebuild();

    bool m_refreshing = false;
    QLabel *m_chip = nullptr;
    HeaderIconButton *m_refresh = nullptr;
    QLabel *m_body = nullptr;
    QLabel *m_unread = nullptr;
    LoadedStateView *m_state = nullptr;
    int m_storeFetch = -1; // the store's fetch last seen
};
