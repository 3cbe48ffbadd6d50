/*
 * Mirrors the notification store as a row of clickable pills. The store's changed signal runs
 * rebuild(), which reads the counts anew, sorts the types, and creates, updates or drops pills to
 * match, so the bar itself keeps no counts. Clicks and the timer go the other way: they start
 * detached coroutines on the stores, and what the notification store changes comes back through
 * that signal. m_active, fixed in the constructor, decides whether the child widgets exist;
 * rebuild(), fitHeight() and paintEvent() test it first. fitHeight() has to follow a change of the
 * failure line or of the width.
 */
#include "features/shell/widgets/notification_category_bar.h"

#include "core/async.h"
#include "core/session/api_client.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/side_scroll.h"
#include "features/shell/notification_look.h"
#include "features/shell/services/ai_insight_store.h"
#include "features/shell/widgets/ai_insight_pill.h"
#include "features/shell/widgets/category_dropdown_card.h"
#include "features/shell/widgets/category_pill.h"
#include "features/shell/widgets/notification_popover.h"
#include "features/shell/widgets/notification_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Room under the failure text, in pixels; its top margin is 0 and its sides use stripEdge.
constexpr int kErrorBottom = 8;
} // namespace

// Builds the widgets once and ends with a direct rebuild(), so that data the store already holds
// shows without waiting for a signal.
NotificationCategoryBar::NotificationCategoryBar(QWidget *parent, int tickMs)
    : QWidget(parent), m_active(crmShellActive), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("notificationCategoryBar"));
    if (!m_active) {
        // Outside the CRM shell the strip takes no space and does nothing.
        setFixedHeight(0);
        // The child widgets and the timer stay null from here on, so a method that uses them must
        // test m_active first or, as openDropdown() does, stop on a missing pill.
        return;
    }
    setFixedHeight(notif_look::stripHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    // The pills' row keeps its height; a failure lines up under it and the strip grows.
    m_chipRow = new QWidget(this);
    m_chipRow->setObjectName(QStringLiteral("categoryBarRow"));
    // One pixel less than the strip: the column's bottom margin of 1 makes up the difference and
    // leaves the last row free for the divider drawn in paintEvent().
    m_chipRow->setFixedHeight(notif_look::stripHeight - 1);

    m_aiPill = new AiInsightPill(m_chipRow);

    m_scroll = new QScrollArea(m_chipRow);
    m_scroll->setObjectName(QStringLiteral("categoryPillScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    side_scroll::wheelMoves(m_scroll);
    QPalette white = m_scroll->palette();
    white.setColor(QPalette::Window, notif_look::color(notif_look::white));
    m_scroll->setPalette(white);
    m_scroll->viewport()->setPalette(white);
    m_scroll->viewport()->setAutoFillBackground(true);
    m_pillRow = new QWidget(m_scroll);
    m_pillRow->setAutoFillBackground(false);
    m_pillLayout = new QHBoxLayout(m_pillRow);
    // The pills carry their own room for markers, which counts towards the gaps.
    const int m = CategoryPill::margin();
    // Taking off the pill's own margin keeps the visible distances: with an edge of 12 and a
    // margin of 3 the layout margin is 9, and a gap of 8 becomes a spacing of 2, since both
    // neighbours bring 3. max() matters for a large margin: a negative spacing would make the
    // layout fall back to the style's default.
    m_pillLayout->setContentsMargins(std::max(0, notif_look::stripEdge - m), 0,
                                     std::max(0, notif_look::stripEdge - m), 0);
    m_pillLayout->setSpacing(std::max(0, notif_look::stripPillGap - 2 * m));
    m_pillLayout->addStretch(1);
    m_scroll->setWidget(m_pillRow);

    m_empty = notification_ui::textLabel(tr("No new notifications"), 11.5, theme::weightMedium,
                                         notif_look::color(notif_look::textFaint), m_chipRow);
    m_empty->setObjectName(QStringLiteral("categoryBarEmpty"));

    m_markAll = new QPushButton(tr("Mark all read"), m_chipRow);
    m_markAll->setObjectName(QStringLiteral("categoryBarMarkAll"));
    m_markAll->setCursor(Qt::PointingHandCursor);
    m_markAll->setIcon(
        icons::icon(QStringLiteral("done_all_rounded"), notif_look::color(notif_look::blue), 14));
    m_markAll->setFont(notif_look::font(11.5, theme::weightSemiBold));
    m_markAll->setStyleSheet(notif_look::pillButtonSheet(notif_look::color(notif_look::chipGrey),
                                                         notif_look::color(notif_look::blue), 13));
    connect(m_markAll, &QPushButton::clicked, this, [this] { detach(markAllRead()); });

    auto *row = new QHBoxLayout(m_chipRow);
    row->setContentsMargins(notif_look::stripEdge, 0, notif_look::stripEdge, 0);
    row->setSpacing(0);
    row->addWidget(m_aiPill);
    row->addSpacing(4);
    // The pills and the empty text have the same stretch, and rebuild() does not show both at
    // once, so whichever is visible takes the middle and keeps the button at the right edge.
    row->addWidget(m_scroll, 1);
    row->addWidget(m_empty, 1);
    row->addSpacing(6);
    row->addWidget(m_markAll);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 1); // the divider
    column->setSpacing(0);
    column->addWidget(m_chipRow);

    connect(NotificationStore::instance(), &NotificationStore::changed, this,
            &NotificationCategoryBar::rebuild);

    m_timer = new QTimer(this);
    m_timer->setInterval(tickMs);
    connect(m_timer, &QTimer::timeout, this, &NotificationCategoryBar::tick);
    m_timer->start();
    // After the first frame.
    QTimer::singleShot(0, this, [this] {
        // The bar may stop being live between the constructor and this call. If it is destroyed
        // first, the call is dropped, because the bar is the timer's context object.
        if (!m_live->isLive())
            return;
        detach(NotificationStore::instance()->ensureFresh());
        detach(AiInsightStore::instance()->ensureFresh());
    });
    rebuild();
}

QSize NotificationCategoryBar::sizeHint() const
{
    // setFixedHeight() keeps minimumHeight() equal to the real height, so the hint follows a strip
    // that has grown for a failure.
    return m_active ? QSize(QWIDGETSIZE_MAX, minimumHeight()) : QSize(0, 0);
}

QSize NotificationCategoryBar::minimumSizeHint() const
{
    return m_active ? QSize(0, minimumHeight()) : QSize(0, 0);
}

void NotificationCategoryBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The failure wraps to the new width.
    fitHeight();
}

void NotificationCategoryBar::fitHeight()
{
    if (!m_active)
        return;
    // The height is worked out from scratch: a failure line that needs 30 pixels at the present
    // width gives stripHeight + 30, and once it is hidden the strip returns to stripHeight.
    // isHidden() is asked because isVisible() would also be false while the bar itself is not on
    // screen.
    int h = notif_look::stripHeight;
    if (m_error && !m_error->isHidden())
        h += m_error->heightForWidth(width());
    // setFixedHeight() can resize the bar and so lead back here through resizeEvent(); this test
    // ends that circle and keeps heightChanged from being sent for an unchanged height.
    if (h == minimumHeight() && h == maximumHeight())
        return;
    setFixedHeight(h);
    emit heightChanged(h);
}

CategoryDropdownCard *NotificationCategoryBar::openCard() const
{
    return m_card;
}

CategoryPill *NotificationCategoryBar::pill(const QString &typeKey) const
{
    // Null for a type without a pill, which openDropdown() and rebuild() both rely on.
    return m_pills.value(typeKey);
}

QStringList NotificationCategoryBar::pillOrder(const NotificationStore::TypeCounts &unread,
                                               const NotificationStore::TypeCounts &urgent,
                                               const NotificationStore::TypeCounts &total)
{
    NotificationStore::TypeCounts order = unread;
    // For example, with unread a:2, b:5, c:5, only a urgent, and totals b:6, c:9, the order is a,
    // c, b: a leads despite fewer unread, and the total decides between b and c. The sort must be
    // stable, or full ties would lose the order they have in unread.
    std::stable_sort(order.begin(), order.end(), [&](const auto &a, const auto &b) {
        const bool urgentA = NotificationStore::countOf(urgent, a.first) > 0;
        const bool urgentB = NotificationStore::countOf(urgent, b.first) > 0;
        if (urgentA != urgentB)
            return urgentA;
        if (a.second != b.second)
            return a.second > b.second;
        return NotificationStore::countOf(total, a.first) >
               NotificationStore::countOf(total, b.first);
    });
    QStringList keys;
    for (const auto &entry : order)
        keys << entry.first;
    return keys;
}

void NotificationCategoryBar::rebuild()
{
    if (!m_active)
        return;
    NotificationStore *store = NotificationStore::instance();
    const auto unread = store->typeUnreadCounts();
    const auto urgent = store->typeUrgentCounts();
    const QStringList order = pillOrder(unread, urgent, store->typeCounts());

    // Drops the pills whose type has left the order. erase() returns the next entry, so the
    // iterator is advanced by hand in the other branch alone. deleteLater() lets a pill that is
    // still handling an event finish, and hide() takes it off the screen until then.
    for (auto it = m_pills.begin(); it != m_pills.end();) {
        if (!order.contains(it.key())) {
            it.value()->hide();
            it.value()->deleteLater();
            it = m_pills.erase(it);
        } else {
            ++it;
        }
    }
    clearLayout(m_pillLayout, LayoutClear::Keep); // the pills stay; only their places go
    for (const QString &key : order) {
        CategoryPill *p = m_pills.value(key);
        // A pill that exists is reused with its click connection, so a change of counts does not
        // replace the button under the mouse. The lambda holds its own copy of key, as the loop's
        // reference is gone by the time of a click.
        if (!p) {
            p = new CategoryPill(key, m_pillRow);
            connect(p, &QAbstractButton::clicked, this, [this, key] { detach(openDropdown(key)); });
            m_pills.insert(key, p);
        }
        p->setCounts(NotificationStore::countOf(unread, key),
                     NotificationStore::countOf(urgent, key) > 0);
        m_pillLayout->addWidget(p);
        p->show();
    }
    // Takes the spare width at the end, which holds the pills to the left; it has to be added
    // again after the layout was cleared.
    m_pillLayout->addStretch(1);
    m_order = order;

    m_scroll->setVisible(!order.isEmpty());
    // The text waits for a first load without an error, so the strip does not claim there is
    // nothing new before it knows.
    m_empty->setVisible(order.isEmpty() && store->loaded() && !store->hasError());
    // The failure lines up under the pills, Retry at the strip's right edge.
    const QString why =
        store->hasError() ? app_messages::describeApiError(store->error()) : QString();
    ErrorRetryBlock::showListFailures(
        m_error, this, {{tr("Notifications"), why}}, store->loading(),
        [] { detach(NotificationStore::instance()->refresh()); },
        [this](ErrorRetryBlock *line) {
            line->setObjectName(QStringLiteral("categoryBarError"));
            line->setFont(notif_look::font(11, theme::weightMedium));
            line->layout()->setContentsMargins(notif_look::stripEdge, 0, notif_look::stripEdge,
                                               kErrorBottom);
            // This layout() is the bar's column, so the line lands below m_chipRow; line->layout()
            // above is the line's own.
            layout()->addWidget(line);
        });
    m_markAll->setVisible(store->unreadCount() > 0);
    // Comes last because it measures the failure line as it was just set up.
    fitHeight();
}

void NotificationCategoryBar::tick()
{
    // m_active tells the state at creation, while the global flag is read anew on each tick: a bar
    // that outlives the CRM shell stops asking the stores although its timer runs on.
    if (!m_live->isLive() || !crmShellActive)
        return;
    detach(NotificationStore::instance()->ensureFresh());
    detach(AiInsightStore::instance()->ensureFresh());
}

QCoro::Task<> NotificationCategoryBar::markAllRead()
{
    // The bar can be destroyed while the request is pending. self is then null and must be tested
    // before m_live, which is a member of the bar.
    QPointer<NotificationCategoryBar> self(this);
    // Disabled until the answer arrives, so a second click cannot start another request meanwhile.
    m_markAll->setEnabled(false);
    const CrmOutcome outcome = co_await NotificationStore::instance()->markAllRead();
    if (!self || !m_live->isLive())
        co_return;
    m_markAll->setEnabled(true);
    // The marks stay on the device; a refusal is named.
    if (!outcome.ok)
        app_messages::showErrorMessage(outcome.message.isEmpty()
                                           ? tr("Could not mark the notifications as read.")
                                           : outcome.message);
}

QCoro::Task<> NotificationCategoryBar::openDropdown(QString typeKey)
{
    CategoryPill *p = pill(typeKey);
    // m_card is a QPointer and clears itself when the card is destroyed; until then further clicks
    // open nothing. A pill that is missing or not on screen offers no place to anchor a card.
    if (m_card || !p || !p->isVisible() || !window())
        co_return;
    const int m = CategoryPill::margin();
    // Cuts the marker room off the pill's rectangle so that the card lines up with the visible
    // shape: 100 x 40 with a margin of 4 becomes 92 x 32.
    const QRect anchor = NotificationPopover::anchorRect(p).adjusted(m, m, -m, -m);
    auto *popover = new NotificationPopover(this, notif_look::categoryBarrier, tr("Notifications"),
                                            notif_look::categoryTransitionMs);
    const QRect place =
        notification_ui::placeUnderLeft(anchor, window()->width(), notif_look::categoryDropdownMax,
                                        notif_look::dropdownGap, notif_look::dropdownMargin);
    auto *card = new CategoryDropdownCard(typeKey, this);
    m_card = card;
    popover->setCard(card);
    popover->setPlacement({place, notif_look::categoryDropdownHeight});
    // Waits here until the popover has finished. Afterwards the coroutine uses just the store and
    // typeKey, which is its own copy because it is passed by value, and no member of the bar.
    co_await NotificationPopover::run(popover);
    // However it closed, the type counts as read now.
    co_await NotificationStore::instance()->markAllReadOfType(typeKey);
}

void NotificationCategoryBar::paintEvent(QPaintEvent *)
{
    if (!m_active)
        return;
    QPainter p(this);
    p.fillRect(rect(), notif_look::color(notif_look::white));
    // Uses the current height, so the divider moves down with the lower edge when the strip grows.
    p.fillRect(QRect(0, height() - 1, width(), 1), notif_look::color(notif_look::stripDivider));
}
