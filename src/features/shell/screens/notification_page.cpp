/*
 * Runs the load and render cycle that the notification pages share. load() fetches the portal's
 * list, drops answers that a newer load has overtaken, stores the rest in m_notifications and
 * calls render(), which hands over to the subclass through renderControls() and renderContent().
 * buildFrame() has to come before start() or setClock(), because rendering uses the app bar it
 * creates. The markLoadedRead() and markAllLoadedRead() helpers change the stored list without
 * drawing, so the caller renders afterwards.
 */
#include "features/shell/screens/notification_page.h"

#include "core/async.h"
#include "core/session/live_state.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/loaded_state.h"
#include "features/crm_client/services/crm_service.h"
#include "features/shell/models/notification_list_model.h"
#include "features/shell/models/notification_style.h"
#include "features/shell/notification_look.h"
#include "features/shell/services/notification_store.h"
#include "features/shell/widgets/common_app_bar.h"
#include "features/shell/widgets/notification_list_view.h"

#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
const QString kIsRead = QStringLiteral("is_read");
} // namespace

NotificationPage::NotificationPage(const QString &portal, NotificationItemDelegate::Look look,
                                   const QString &listName, QWidget *parent)
    : QWidget(parent), m_live(new LiveState(this, this)), m_portal(portal)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, notif_look::color(notif_look::pageBackground));
    setPalette(pal);

    m_list = new NotificationListView(look, this);
    m_list->setObjectName(listName);
    // openNotification() takes the item by value, so its coroutine keeps a copy of its own after
    // the signal's reference is gone.
    connect(m_list, &NotificationListView::itemClicked, this,
            [this](const QJsonObject &item) { detach(openNotification(item)); });
}

NotificationPage::~NotificationPage() = default;

void NotificationPage::buildFrame(Frame frame)
{
    CommonAppBar::Options bar;
    bar.title = frame.title;
    bar.backgroundColor = notif_look::color(notif_look::blue); // white icons and title
    bar.titleFont = notif_look::appBarTitleFont();
    bar.leadingActions = frame.actions;
    bar.onRefresh = [this] { return load(); };
    m_appBar = new CommonAppBar(std::move(bar), this);

    m_stack = new QStackedWidget;
    for (QWidget *page : std::as_const(frame.pages))
        m_stack->addWidget(page);
    m_state = new LoadedStateView(m_stack, this);
    // Decides what load() reports at its end: the number of rows, where 0 means empty, or a fixed
    // 1 for a page that shows its content regardless.
    m_countsRows = !frame.emptyText.isEmpty();
    if (m_countsRows)
        m_state->setEmptyText(frame.emptyText);
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    // The notification pages' name for their load failure.
    if (auto *error = m_state->findChild<ErrorRetryBlock *>(QStringLiteral("loadedStateError")))
        error->setObjectName(QStringLiteral("loadError"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_appBar);
    if (frame.top)
        layout->addWidget(frame.top);
    layout->addWidget(m_state, 1);
}

// Has to be called by the subclass, not by this class's constructor: render() makes virtual calls,
// which would not reach the subclass while its base is still being built. m_loading starts as
// true, so this first render draws the controls and leaves the content alone.
void NotificationPage::start()
{
    render();
    detach(load());
}

bool NotificationPage::isLive() const
{
    return m_live->isLive();
}

void NotificationPage::setClock(std::function<QDateTime()> clock)
{
    m_clock = std::move(clock);
    // Passes m_clock, since the parameter has been moved from. Ages in the delegate and the day
    // groups of showGroups() then follow the same clock.
    m_list->notificationDelegate()->setClock(m_clock);
    render();
}

QCoro::Task<> NotificationPage::load()
{
    QPointer<NotificationPage> self(this);
    // The page is one portal's list (its filters work in memory): every load after the first
    // is a reload of it.
    const int load = m_state->beginReload();
    m_loading = true;
    render();
    const CrmList answer = co_await CRMService::fetchNotifications(m_portal);
    // The page may have been deleted during the wait, so self is tested before any member is read.
    // If a second load starts before the first answers, the first one returns here and leaves
    // m_loading to the second.
    if (!self || !m_live->isLive() || !m_state->isCurrent(load))
        co_return;
    // Cleared before either render() below, which skips the content while a load is running.
    m_loading = false;
    if (!answer.ok) {
        // The list it had stays under the not-current notice; a first load shows the failure.
        render();
        m_state->fail(load, app_messages::describeApiError(answer.error));
        co_return;
    }
    m_notifications = answer.value;
    m_answered = true;
    render();
    // A page without an empty text always has content (a briefing, the filters).
    m_state->succeed(load, m_countsRows ? m_notifications.size() : 1, answer.skipped);
}

void NotificationPage::render()
{
    renderControls();
    if (HeaderIconButton *refresh = m_appBar->refreshButton())
        refresh->setEnabled(!m_loading);
    // A failed first load gets here too, with an empty list, so renderContent() must cope with
    // having no rows.
    if (!m_loading)
        renderContent();
}

void NotificationPage::showPage(QWidget *page)
{
    m_stack->setCurrentWidget(page);
}

bool NotificationPage::markLoadedRead(qint64 id)
{
    for (QJsonObject &item : m_notifications) {
        // idOf() gives an optional; an entry without an id compares unequal to every number and is
        // passed over.
        if (NotificationStore::idOf(item) == id) {
            item.insert(kIsRead, true);
            return true;
        }
    }
    return false;
}

void NotificationPage::markAllLoadedRead()
{
    for (QJsonObject &item : m_notifications)
        item.insert(kIsRead, true);
}

void NotificationPage::showGroups(const QList<QJsonObject> &items)
{
    // Read once, so that all items are grouped against the same moment even around midnight.
    const QDateTime now = m_clock ? m_clock() : QDateTime::currentDateTimeUtc();
    m_list->notificationModel()->setGroups(notification_style::groupForDisplay(items, now));
}
