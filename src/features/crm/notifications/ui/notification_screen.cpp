/*
 * Shows the full list of notifications with filters by type and by unread state. A load replaces
 * the screen's own copy of the items, render() picks the page that fits the state, and the chips
 * and the grouped list are derived from that copy without asking the server again. Read marks go
 * to the server first; once accepted they are applied to the shared store and to the local copy,
 * so that the filters, the rows and the badge elsewhere agree. Coroutines check that the screen
 * still exists before they touch it after a wait.
 */
#include "features/crm/notifications/ui/notification_screen.h"

#include "core/async.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/widgets/app_loader.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/snack_bar.h"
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
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
const QString kPortal = QStringLiteral("CRM");
// The key set in the local JSON items after the server has accepted a read mark.
const QString kIsRead = QStringLiteral("is_read");
} // namespace

// The initial type takes effect before anything is loaded, so the first list that appears is
// already filtered.
NotificationScreen::NotificationScreen(std::optional<QString> initialType, QWidget *parent)
    : QWidget(parent), m_live(new LiveState(this, this)), m_selectedType(std::move(initialType))
{
    setObjectName(QStringLiteral("notificationScreen"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, notif_look::color(notif_look::pageBackground));
    setPalette(pal);
    const QColor white = notif_look::color(notif_look::white);

    // App bar: "Unread only", "Mark All" and a refresh button.
    m_appBar = new NotificationAppBar(tr("Notifications"), this);
    m_unreadChip =
        new FilterChip(tr("Unread only"),
                       {white, notif_look::color(notif_look::blue), QColor(Qt::transparent), white,
                        notif_look::color(notif_look::white, 0.6)},
                       m_appBar);
    m_unreadChip->setObjectName(QStringLiteral("unreadOnlyChip"));
    // The clicked signal is not sent by setChecked(), so setUnreadOnly() can set the chip itself
    // without being called again.
    connect(m_unreadChip, &QPushButton::clicked, this,
            [this](bool checked) { setUnreadOnly(checked); });
    m_appBar->addAction(m_unreadChip);

    m_markAllSpinner = new Spinner(16, 2, white, m_appBar);
    m_markAllSpinner->hide();
    m_appBar->addAction(m_markAllSpinner);
    m_markAll = new QPushButton(tr("Mark All"), m_appBar);
    m_markAll->setObjectName(QStringLiteral("markAllButton"));
    m_markAll->setCursor(Qt::PointingHandCursor);
    m_markAll->setIcon(icons::icon(QStringLiteral("done_all_rounded"), white, 18));
    m_markAll->setStyleSheet(notif_look::textButtonSheet(white, 13));
    connect(m_markAll, &QPushButton::clicked, this, [this] { detach(markAllRead()); });
    m_appBar->addAction(m_markAll);

    m_refresh = new HeaderIconButton(QStringLiteral("refresh_rounded"), white, m_appBar);
    m_refresh->setObjectName(QStringLiteral("refreshButton"));
    m_refresh->setToolTip(tr("Refresh"));
    connect(m_refresh, &QAbstractButton::clicked, this, [this] { detach(loadNotifications()); });
    m_appBar->addAction(m_refresh);

    m_briefing = new NotificationBriefingCard(kPortal, notif_look::color(notif_look::blue), this);

    // Pages: loader, empty, failed first load, content.
    m_stack = new QStackedWidget(this);
    auto *loaderPage = new QWidget(m_stack);
    auto *loaderLayout = new QVBoxLayout(loaderPage);
    m_loader = new AppLoader(40, {}, loaderPage);
    loaderLayout->addWidget(m_loader, 0, Qt::AlignCenter);
    m_emptyPage =
        notification_ui::emptyState(QStringLiteral("notifications_off_rounded"),
                                    tr("No Notifications"), tr("You're all caught up."), m_stack);
    m_errorPage = new ErrorRetryBlock(m_stack);
    m_errorPage->setObjectName(QStringLiteral("loadError"));
    connect(m_errorPage, &ErrorRetryBlock::retryRequested, this,
            [this] { detach(loadNotifications()); });

    m_contentPage = new QWidget(m_stack);
    auto *chipScroll = new QScrollArea(m_contentPage);
    chipScroll->setFrameShape(QFrame::NoFrame);
    chipScroll->setWidgetResizable(true);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The row's margins take 8 above and 8 below, which leaves 32 px for the chips. More chips
    // than fit are reached by scrolling sideways.
    chipScroll->setFixedHeight(48);
    chipScroll->viewport()->setAutoFillBackground(false);
    m_chipRow = new QWidget(chipScroll);
    m_chipRow->setObjectName(QStringLiteral("typeChipRow"));
    m_chipLayout = new QHBoxLayout(m_chipRow);
    m_chipLayout->setContentsMargins(16, 8, 16, 8);
    m_chipLayout->setSpacing(8);
    chipScroll->setWidget(m_chipRow);

    // Used when a reload fails while older items are still on show; the separate error page is for
    // a failure with nothing to show.
    m_errorBanner = new ErrorRetryBlock(m_contentPage);
    m_errorBanner->setObjectName(QStringLiteral("refreshError"));
    m_errorBanner->hide();
    connect(m_errorBanner, &ErrorRetryBlock::retryRequested, this,
            [this] { detach(loadNotifications()); });

    m_listStack = new QStackedWidget(m_contentPage);
    m_listStack->setMaximumWidth(notif_look::listMaxWidth);
    m_filteredEmpty = notification_ui::textLabel(
        {}, 13.5, theme::weightMedium, notif_look::color(notif_look::textMuted), m_listStack);
    m_filteredEmpty->setObjectName(QStringLiteral("filteredEmpty"));
    m_filteredEmpty->setAlignment(Qt::AlignCenter);
    m_list = new NotificationListView(NotificationItemDelegate::Look::ScreenCard, m_listStack);
    m_list->setObjectName(QStringLiteral("notificationList"));
    connect(m_list, &NotificationListView::itemClicked, this,
            [this](const QJsonObject &item) { detach(openNotification(item)); });
    m_listStack->addWidget(m_filteredEmpty);
    m_listStack->addWidget(m_list);

    auto *content = new QVBoxLayout(m_contentPage);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    content->addWidget(chipScroll);
    content->addWidget(m_errorBanner);
    auto *centred = new QHBoxLayout;
    // The list takes all the width up to its maximum, and the stretches of factor 0 share what is
    // left. With 300 px more than the maximum, 150 px go to either side.
    centred->addStretch(0);
    centred->addWidget(m_listStack, 1);
    centred->addStretch(0);
    content->addLayout(centred, 1);

    // render() selects the loader by index 0, so this page has to be added first.
    m_stack->addWidget(loaderPage);
    m_stack->addWidget(m_emptyPage);
    m_stack->addWidget(m_errorPage);
    m_stack->addWidget(m_contentPage);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_appBar);
    layout->addWidget(m_briefing);
    layout->addWidget(m_stack, 1);

    render();
    // Runs up to its request before the constructor returns, so the loader is what the user sees
    // first. It needs all the widgets above.
    detach(loadNotifications());
}

NotificationScreen::~NotificationScreen() = default;

bool NotificationScreen::isCompact() const
{
    return width() < notif_look::compactBelow;
}

// The row delegate and the grouping get the same clock, so the times in the rows and the group
// headings cannot disagree. An empty function makes renderList() use the current time.
void NotificationScreen::setClock(std::function<QDateTime()> clock)
{
    m_clock = std::move(clock);
    m_list->notificationDelegate()->setClock(m_clock);
    renderList();
}

// An item has to pass both filters, and the order of the loaded list is kept. With no selected
// type, the unread filter alone decides.
QList<QJsonObject> NotificationScreen::filteredNotifications() const
{
    QList<QJsonObject> out;
    for (const QJsonObject &item : m_notifications) {
        if (m_selectedType && NotificationStore::typeKey(item) != *m_selectedType)
            continue;
        if (m_unreadOnly && NotificationStore::isRead(item))
            continue;
        out.append(item);
    }
    return out;
}

// Counts cover the whole loaded list and ignore the unread filter. For items of types A, B, B the
// result is All 3, B 2, A 1. "All" is told apart by its empty key.
QList<NotificationScreen::TypeChip> NotificationScreen::typeChips() const
{
    QList<TypeChip> chips;
    chips.append({QString(), tr("All"), int(m_notifications.size()), !m_selectedType});
    QList<TypeChip> types;
    for (const QJsonObject &item : m_notifications) {
        const QString key = NotificationStore::typeKey(item);
        auto it = std::find_if(types.begin(), types.end(),
                               [&key](const TypeChip &c) { return c.key == key; });
        if (it == types.end())
            types.append({key, notification_style::notifTypeLabel(key), 1,
                          m_selectedType && *m_selectedType == key});
        else
            ++it->count;
    }
    // The sort is stable, so types with equal counts stay in the order in which they first appear,
    // and chips do not swap places without cause. "All" is added separately and always leads.
    std::stable_sort(types.begin(), types.end(),
                     [](const TypeChip &a, const TypeChip &b) { return a.count > b.count; });
    chips.append(types);
    return chips;
}

void NotificationScreen::setSelectedType(std::optional<QString> type)
{
    // A type that has no items is accepted: no chip is checked then and the list shows its text
    // for an empty filter.
    m_selectedType = std::move(type);
    renderChips();
    renderList();
}

void NotificationScreen::setUnreadOnly(bool on)
{
    m_unreadOnly = on;
    // Needed for callers other than the chip, which has already toggled itself when clicked.
    m_unreadChip->setChecked(on);
    renderList();
}

// Can be started again while an earlier request is waiting, and the latest call wins. With calls 1
// and 2 under way, the answer to 1 finds m_generation at 2 and leaves without clearing m_loading,
// so the loader stays until call 2 has its answer.
QCoro::Task<> NotificationScreen::loadNotifications()
{
    QPointer<NotificationScreen> self(this);
    const int generation = ++m_generation;
    m_loading = true;
    render();
    const CrmList answer = co_await CRMService::fetchNotifications(kPortal);
    if (!self || !m_live->isLive() || generation != m_generation)
        co_return;
    m_loading = false;
    if (answer.ok) {
        m_notifications = answer.value;
        m_loadedOnce = true;
        // Clearing the text is what removes the banner of an earlier failure at the next render().
        m_loadError.clear();
    } else {
        // The list keeps what it had; the failure is shown with a retry.
        m_loadError = app_messages::describeApiError(answer.error);
    }
    render();
}

// The result tells whether the server accepted the mark, not whether the screen is still there: it
// is true even if the screen was deleted in the meantime.
QCoro::Task<bool> NotificationScreen::markRead(qint64 id)
{
    QPointer<NotificationScreen> self(this);
    const CrmOutcome outcome = co_await CRMService::markNotificationRead(id);
    if (!outcome.ok) {
        // A failure without a message is passed on silently through the return value.
        if (self && m_live->isLive() && !outcome.message.isEmpty())
            app_messages::showErrorMessage(outcome.message);
        co_return false;
    }
    // Comes before the check on the screen, because the store outlives it and the badge depends on
    // it.
    NotificationStore::instance()->applyReadLocal(id);
    if (!self)
        co_return true;
    // The local copy has to change too, or the next renderList() would bring the item back as
    // unread.
    for (QJsonObject &item : m_notifications) {
        if (NotificationStore::idOf(item) == id) {
            item.insert(kIsRead, true);
            break;
        }
    }
    m_list->notificationModel()->markRead(id);
    // With the unread filter on, the row has to leave the list, which takes a rebuild. Otherwise
    // the change in the model is enough.
    if (m_unreadOnly)
        renderList();
    co_return true;
}

// The item is taken by value because it is used again after the wait, when the row it came from
// may have been replaced.
QCoro::Task<> NotificationScreen::openNotification(QJsonObject item)
{
    QPointer<NotificationScreen> self(this);
    if (!NotificationStore::isRead(item)) {
        // An item without an id cannot be marked, but it is still opened. The same holds when
        // marking fails.
        if (const auto id = NotificationStore::idOf(item)) {
            const bool marked = co_await markRead(*id);
            if (marked)
                item.insert(kIsRead, true); // the router need not send it again
        }
    }
    // Marking may have outlasted the screen, and the router needs a widget to open from.
    if (!self)
        co_return;
    co_await notification_router::openNotificationTarget(this, item);
}

QCoro::Task<> NotificationScreen::markAllRead()
{
    // Keeps a second call from sending another request, also when it does not come from the
    // disabled button.
    if (m_markingAll)
        co_return;
    QPointer<NotificationScreen> self(this);
    setMarkingAll(true);
    CrmOutcome outcome;
    try {
        outcome = co_await CRMService::markAllNotificationsRead(kPortal);
    } catch (...) {
        // Without this an exception would leave the button disabled and the spinner running. The
        // exception still goes on to the caller.
        if (self && m_live->isLive())
            setMarkingAll(false);
        throw;
    }
    // The server has marked everything by now, so the store is updated whether or not the screen
    // is still open.
    if (outcome.ok)
        NotificationStore::instance()->applyAllReadLocal();
    if (!self || !m_live->isLive())
        co_return;
    setMarkingAll(false);
    if (!outcome.ok) {
        app_messages::showErrorMessage(outcome.message.isEmpty()
                                           ? tr("Could not mark the notifications as read.")
                                           : outcome.message);
        co_return;
    }
    for (QJsonObject &item : m_notifications)
        item.insert(kIsRead, true);
    // The chips need no update, as their counts include read items. With the unread filter on, the
    // list now changes to its empty text.
    renderList();
    SnackBar::show(this, tr("All notifications marked as read"), SnackBar::Kind::Success);
}

// The flag, the button and the spinner change together here, so they cannot drift apart. The icon
// is removed while the spinner stands in for it.
void NotificationScreen::setMarkingAll(bool on)
{
    m_markingAll = on;
    m_markAll->setEnabled(!on);
    m_markAll->setIcon(on ? QIcon()
                          : icons::icon(QStringLiteral("done_all_rounded"),
                                        notif_look::color(notif_look::white), 18));
    m_markAllSpinner->setVisible(on);
}

// Picks one page, and the order of the tests matters. Loading comes first and hides even existing
// items. A failure with no items is tested before the plain empty case, or it would read as an
// empty inbox. A failed reload with 5 items kept falls through to the content with the banner
// above it.
void NotificationScreen::render()
{
    m_refresh->setEnabled(!m_loading);
    if (m_loading) {
        m_stack->setCurrentIndex(0);
        return;
    }
    if (!m_loadError.isEmpty() && m_notifications.isEmpty()) {
        m_errorPage->setMessage(m_loadError);
        m_stack->setCurrentWidget(m_errorPage);
        return;
    }
    if (m_notifications.isEmpty()) {
        m_stack->setCurrentWidget(m_emptyPage);
        return;
    }
    m_errorBanner->setMessage(m_loadError);
    // Set on every pass, so a successful reload also hides the banner of an earlier failure.
    m_errorBanner->setVisible(!m_loadError.isEmpty());
    m_stack->setCurrentWidget(m_contentPage);
    renderChips();
    renderList();
}

void NotificationScreen::renderChips()
{
    const QList<TypeChip> chips = typeChips();
    QStringList signature;
    // One entry per chip, such as "B=2". The checked state is left out on purpose: choosing
    // another type does not change the signature, so the buttons stay and just their check marks
    // move.
    for (const TypeChip &chip : chips)
        signature << chip.key + QLatin1Char('=') + QString::number(chip.count);
    if (signature != m_chipSignature) {
        m_chipSignature = signature;
        // takeAt() hands over the layout item but not its widget, so the two are disposed of
        // separately. The trailing stretch is an item without a widget.
        while (QLayoutItem *item = m_chipLayout->takeAt(0)) {
            if (QWidget *w = item->widget()) {
                // Possibly the chip whose click got us here: out of the tree now, gone later.
                w->hide();
                w->setParent(nullptr);
                w->deleteLater();
            }
            delete item;
        }
        for (const TypeChip &chip : chips) {
            const QColor color = chip.key.isEmpty() ? notif_look::color(notif_look::blue)
                                                    : notification_style::notifTypeColor(chip.key);
            auto *button = new CountChip(chip.label, chip.count, color, m_chipRow);
            button->setObjectName(chip.key.isEmpty() ? QStringLiteral("typeChipAll")
                                                     : QStringLiteral("typeChip:") + chip.key);
            button->setProperty("typeKey", chip.key);
            // The handler captures its own copy, since the list of chips ends with this function.
            const QString key = chip.key;
            connect(button, &QAbstractButton::clicked, this, [this, key] {
                setSelectedType(key.isEmpty() ? std::nullopt : std::optional<QString>(key));
            });
            m_chipLayout->addWidget(button);
            // A widget created under a parent that is already visible starts out hidden.
            button->show();
        }
        m_chipLayout->addStretch(1);
    }
    // Runs on every call, whether or not the buttons were rebuilt. The stretch at the end has no
    // widget and is skipped by the cast.
    for (int i = 0; i < m_chipLayout->count(); ++i) {
        auto *button = qobject_cast<CountChip *>(m_chipLayout->itemAt(i)->widget());
        if (!button)
            continue;
        const QString key = button->property("typeKey").toString();
        button->setChecked(key.isEmpty() ? !m_selectedType
                                         : (m_selectedType && *m_selectedType == key));
    }
}

void NotificationScreen::renderList()
{
    const QList<QJsonObject> filtered = filteredNotifications();
    if (filtered.isEmpty()) {
        // Emptied so that no rows of the previous filter remain behind the text.
        m_list->notificationModel()->clear();
        m_filteredEmpty->setText(m_unreadOnly ? tr("No unread notifications in this category.")
                                              : tr("No notifications in this category."));
        m_listStack->setCurrentWidget(m_filteredEmpty);
        return;
    }
    // Read once, so all items are grouped against the same moment, even around midnight.
    const QDateTime now = m_clock ? m_clock() : QDateTime::currentDateTimeUtc();
    m_list->notificationModel()->setGroups(notification_style::groupForDisplay(filtered, now));
    m_listStack->setCurrentWidget(m_list);
}

void NotificationScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool compact = isCompact();
    // Resizing sends many events, so rows are laid out again just when the width crosses the limit
    // between the two looks. The delegate is switched first, because the new layout takes its row
    // sizes from it.
    if (m_list->notificationDelegate()->isCompact() != compact) {
        m_list->notificationDelegate()->setCompact(compact);
        m_list->doItemsLayout();
    }
}
