/*
 * Keeps one fetched list plus a few flags and redraws the whole page from them. The coroutines and
 * setters change that state and then call render(), which alone picks the visible page, the chip
 * texts and the list content. Marking entries as read edits the local copies, so the page follows
 * without another fetch. Each coroutine checks after its wait that the screen still exists and is
 * live, and load() also checks that no newer load has begun.
 */
#include "features/dashboard/lms_notifications_screen.h"

#include "core/async.h"
#include "core/session/live_state.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/spinner.h"
#include "features/crm/notifications/notification_router.h"
#include "features/crm/notifications/notification_store.h"
#include "features/crm/notifications/notification_style.h"
#include "features/crm/notifications/ui/notification_app_bar.h"
#include "features/crm/notifications/ui/notification_briefing_card.h"
#include "features/crm/notifications/ui/notification_chips.h"
#include "features/crm/notifications/ui/notification_list_model.h"
#include "features/crm/notifications/ui/notification_list_view.h"
#include "features/crm/notifications/ui/notification_look.h"
#include "features/crm/notifications/ui/notification_widgets.h"
#include "features/crm/services/crm_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
const QString kPortal = QStringLiteral("LMS");
const QString kIsRead = QStringLiteral("is_read");
} // namespace

LmsNotificationsScreen::LmsNotificationsScreen(QWidget *parent)
    : QWidget(parent), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("lmsNotificationsScreen"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, notif_look::color(notif_look::pageBackground));
    setPalette(pal);
    const QColor white = notif_look::color(notif_look::white);
    const QColor blue = notif_look::color(notif_look::blue);

    m_appBar = new NotificationAppBar(tr("Notifications"), this);
    m_markAll = new QPushButton(tr("Mark all read"), m_appBar);
    m_markAll->setObjectName(QStringLiteral("lmsMarkAll"));
    m_markAll->setCursor(Qt::PointingHandCursor);
    m_markAll->setStyleSheet(notif_look::textButtonSheet(white, 13));
    m_markAll->hide();
    connect(m_markAll, &QPushButton::clicked, this, [this] { detach(markAllRead()); });
    m_appBar->addAction(m_markAll);
    m_refresh = new HeaderIconButton(QStringLiteral("refresh_rounded"), white, m_appBar);
    m_refresh->setObjectName(QStringLiteral("refreshButton"));
    m_refresh->setToolTip(tr("Refresh"));
    connect(m_refresh, &QAbstractButton::clicked, this, [this] { detach(load()); });
    m_appBar->addAction(m_refresh);

    const FilterChip::Colors chipColors{
        blue, white, notif_look::color(notif_look::paleBlue), blue, {}};
    // Both chips start without text; render() writes their labels together with the current
    // counts.
    m_allChip = new FilterChip({}, chipColors, this);
    m_allChip->setObjectName(QStringLiteral("lmsAllChip"));
    connect(m_allChip, &QPushButton::clicked, this, [this] { setUnreadOnly(false); });
    m_unreadChip = new FilterChip({}, chipColors, this);
    m_unreadChip->setObjectName(QStringLiteral("lmsUnreadChip"));
    connect(m_unreadChip, &QPushButton::clicked, this, [this] { setUnreadOnly(true); });
    auto *filters = new QHBoxLayout;
    filters->setContentsMargins(16, 10, 16, 4);
    filters->setSpacing(8);
    filters->addWidget(m_allChip);
    filters->addWidget(m_unreadChip);
    filters->addStretch(1);

    m_stack = new QStackedWidget(this);
    auto *loaderPage = new QWidget(m_stack);
    auto *loaderLayout = new QVBoxLayout(loaderPage);
    loaderLayout->addWidget(new Spinner(loaderPage), 0, Qt::AlignCenter);
    m_errorPage = new ErrorRetryBlock(m_stack);
    m_errorPage->setObjectName(QStringLiteral("loadError"));
    connect(m_errorPage, &ErrorRetryBlock::retryRequested, this, [this] { detach(load()); });

    m_content = new QWidget(m_stack);
    // The card hides itself when it has nothing; the box hides it under the unread filter.
    m_briefingBox = new QWidget(m_content);
    auto *briefingLayout = new QVBoxLayout(m_briefingBox);
    briefingLayout->setContentsMargins(0, 0, 0, 0);
    m_briefing = new NotificationBriefingCard(kPortal, blue, m_briefingBox);
    briefingLayout->addWidget(m_briefing);
    m_errorBanner = new ErrorRetryBlock(m_content);
    m_errorBanner->setObjectName(QStringLiteral("refreshError"));
    m_errorBanner->hide();
    connect(m_errorBanner, &ErrorRetryBlock::retryRequested, this, [this] { detach(load()); });
    m_listStack = new QStackedWidget(m_content);
    m_empty = notification_ui::emptyState(QStringLiteral("notifications_off_rounded"), {}, {},
                                          m_listStack);
    // The label is looked up by object name, so emptyState() has to keep the name "emptyTitle":
    // render() writes the filter's wording through this pointer.
    m_emptyText = m_empty->findChild<QLabel *>(QStringLiteral("emptyTitle"));
    m_list = new NotificationListView(NotificationItemDelegate::Look::LmsCard, m_listStack);
    m_list->setObjectName(QStringLiteral("lmsNotificationList"));
    connect(m_list, &NotificationListView::itemClicked, this,
            [this](const QJsonObject &item) { detach(openNotification(item)); });
    m_listStack->addWidget(m_empty);
    m_listStack->addWidget(m_list);
    auto *content = new QVBoxLayout(m_content);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    content->addWidget(m_briefingBox);
    content->addWidget(m_errorBanner);
    content->addWidget(m_listStack, 1);

    // The loader has to be added first, because render() selects it as index 0; the other two
    // pages are selected by pointer and could change places.
    m_stack->addWidget(loaderPage);
    m_stack->addWidget(m_errorPage);
    m_stack->addWidget(m_content);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_appBar);
    layout->addLayout(filters);
    layout->addWidget(m_stack, 1);

    // render() touches nearly every widget, so it can run only once all of them are built.
    // m_loading starts as true, so this first call shows the spinner.
    render();
    detach(load());
}

// Counts over the whole list whatever the filter is, so the Unread chip and the "Mark all read"
// button do not change when the user switches between the chips.
int LmsNotificationsScreen::unreadCount() const
{
    int n = 0;
    for (const QJsonObject &item : m_notifications) {
        if (!NotificationStore::isRead(item))
            ++n;
    }
    return n;
}

QList<QJsonObject> LmsNotificationsScreen::visibleNotifications() const
{
    if (!m_unreadOnly)
        return m_notifications;
    QList<QJsonObject> out;
    for (const QJsonObject &item : m_notifications) {
        if (!NotificationStore::isRead(item))
            out.append(item);
    }
    return out;
}

// Filters the list already held and fetches nothing; during a load the choice is kept and takes
// effect in the list when the answer arrives.
void LmsNotificationsScreen::setUnreadOnly(bool on)
{
    m_unreadOnly = on;
    render();
}

void LmsNotificationsScreen::setClock(std::function<QDateTime()> clock)
{
    m_clock = std::move(clock);
    // The parameter has been moved from, so the stored copy is passed on. The delegate and
    // render() need the same clock, or the ages on the cards could disagree with the day groups.
    m_list->notificationDelegate()->setClock(m_clock);
    render();
}

QCoro::Task<> LmsNotificationsScreen::load()
{
    QPointer<LmsNotificationsScreen> self(this);
    // Numbers this load so that only the newest one may change the page. If load 1 is still
    // waiting when load 2 starts, m_generation is 2; the answer of load 1 then fails the test
    // below and is dropped, and load 2 clears m_loading.
    const int generation = ++m_generation;
    m_loading = true;
    render();
    const CrmList answer = co_await CRMService::fetchNotifications(kPortal);
    if (!self || !m_live->isLive() || generation != m_generation)
        co_return;
    m_loading = false;
    if (answer.ok) {
        // Only a successful answer replaces the list. On failure the old entries stay, and
        // render() chooses between the full error page and the banner by whether there are any.
        m_notifications = answer.value;
        m_loadError.clear();
    } else {
        m_loadError = app_messages::describeApiError(answer.error);
    }
    render();
}

QCoro::Task<> LmsNotificationsScreen::markAllRead()
{
    QPointer<LmsNotificationsScreen> self(this);
    // Disabled for the length of the request so that a second click cannot send it again; it is
    // enabled again before the outcome is looked at, so a failure leaves it ready for another try.
    m_markAll->setEnabled(false);
    const CrmOutcome outcome = co_await CRMService::markAllNotificationsRead(kPortal);
    if (!self || !m_live->isLive())
        co_return;
    m_markAll->setEnabled(true);
    if (!outcome.ok) {
        app_messages::showErrorMessage(outcome.message.isEmpty()
                                           ? tr("Could not mark the notifications as read.")
                                           : outcome.message);
        co_return;
    }
    // Reached only after the service reported success. With every local entry marked, the unread
    // count is 0, so render() hides the button, and under the unread filter the empty text
    // appears.
    for (QJsonObject &item : m_notifications)
        item.insert(kIsRead, true);
    render();
}

// Takes the item by value because the coroutine outlives the signal that delivered it; the copy in
// its frame is still valid after the wait.
QCoro::Task<> LmsNotificationsScreen::openNotification(QJsonObject item)
{
    QPointer<LmsNotificationsScreen> self(this);
    co_await notification_router::openNotificationTarget(this, item);
    if (!self || !m_live->isLive())
        co_return;
    // An entry without an id cannot be found again in the list, so nothing is marked.
    const auto id = NotificationStore::idOf(item);
    if (!id)
        co_return;
    // Searches by id and not by position, since a load may have replaced the list while the target
    // was open. If the entry is no longer there, the loop changes nothing.
    for (QJsonObject &entry : m_notifications) {
        if (NotificationStore::idOf(entry) == id) {
            entry.insert(kIsRead, true);
            break;
        }
    }
    render();
}

// Derives the whole view from the state, so it can be called after any change and in any order. A
// running load comes first, then a failure with nothing to show, then the content; the header and
// chips are updated in all three cases.
void LmsNotificationsScreen::render()
{
    const int unread = unreadCount();
    // With 5 entries of which 2 are unread, the chips read "All (5)" and "Unread (2)" under either
    // filter.
    m_allChip->setText(QStringLiteral("All (") + QString::number(m_notifications.size()) +
                       QLatin1Char(')'));
    m_unreadChip->setText(QStringLiteral("Unread (") + QString::number(unread) + QLatin1Char(')'));
    m_allChip->setChecked(!m_unreadOnly);
    m_unreadChip->setChecked(m_unreadOnly);
    m_markAll->setVisible(unread > 0);
    m_refresh->setEnabled(!m_loading);

    if (m_loading) {
        m_stack->setCurrentIndex(0);
        return;
    }
    // The full error page is only for a failure with an empty list. With entries held, the same
    // message goes into the banner above them, and an empty message hides that banner.
    if (!m_loadError.isEmpty() && m_notifications.isEmpty()) {
        m_errorPage->setMessage(m_loadError);
        m_stack->setCurrentWidget(m_errorPage);
        return;
    }
    m_stack->setCurrentWidget(m_content);
    m_briefingBox->setVisible(!m_unreadOnly);
    m_errorBanner->setMessage(m_loadError);
    m_errorBanner->setVisible(!m_loadError.isEmpty());
    const QList<QJsonObject> visible = visibleNotifications();
    if (visible.isEmpty()) {
        // The rows are cleared as well as covered, so the hidden list does not hold on to entries
        // that are no longer visible.
        m_list->notificationModel()->clear();
        m_emptyText->setText(m_unreadOnly ? tr("No unread notifications")
                                          : tr("You're all caught up"));
        m_listStack->setCurrentWidget(m_empty);
        return;
    }
    const QDateTime now = m_clock ? m_clock() : QDateTime::currentDateTimeUtc();
    m_list->notificationModel()->setGroups(notification_style::groupForDisplay(visible, now));
    m_listStack->setCurrentWidget(m_list);
}
