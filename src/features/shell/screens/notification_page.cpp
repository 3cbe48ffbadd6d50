#include "features/shell/screens/notification_page.h"

#include "core/async.h"
#include "core/session/live_state.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/header_icon_button.h"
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
    connect(m_list, &NotificationListView::itemClicked, this,
            [this](const QJsonObject &item) { detach(openNotification(item)); });
    m_errorBanner = new ErrorRetryBlock(this);
    m_errorBanner->setObjectName(QStringLiteral("refreshError"));
    m_errorBanner->hide();
    connect(m_errorBanner, &ErrorRetryBlock::retryRequested, this, [this] { detach(load()); });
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

    m_stack = new QStackedWidget(this);
    m_loaderPage = new QWidget(m_stack);
    auto *loaderLayout = new QVBoxLayout(m_loaderPage);
    frame.loader->setParent(m_loaderPage);
    loaderLayout->addWidget(frame.loader, 0, Qt::AlignCenter);
    m_errorPage = new ErrorRetryBlock(m_stack);
    m_errorPage->setObjectName(QStringLiteral("loadError"));
    connect(m_errorPage, &ErrorRetryBlock::retryRequested, this, [this] { detach(load()); });
    m_stack->addWidget(m_loaderPage);
    m_stack->addWidget(m_errorPage);
    for (QWidget *page : std::as_const(frame.pages))
        m_stack->addWidget(page);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_appBar);
    if (frame.top)
        layout->addWidget(frame.top);
    layout->addWidget(m_stack, 1);
}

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
    m_list->notificationDelegate()->setClock(m_clock);
    render();
}

QCoro::Task<> NotificationPage::load()
{
    QPointer<NotificationPage> self(this);
    const int generation = m_loads.begin();
    m_loading = true;
    render();
    const CrmList answer = co_await CRMService::fetchNotifications(m_portal);
    if (!self || !m_live->isLive() || !m_loads.isCurrent(generation))
        co_return;
    m_loading = false;
    if (answer.ok) {
        m_notifications = answer.value;
        m_loadError.clear();
    } else {
        // The list keeps what it had; the failure is shown with a retry.
        m_loadError = app_messages::describeApiError(answer.error);
    }
    render();
}

void NotificationPage::render()
{
    renderControls();
    if (HeaderIconButton *refresh = m_appBar->refreshButton())
        refresh->setEnabled(!m_loading);
    if (m_loading) {
        m_stack->setCurrentWidget(m_loaderPage);
        return;
    }
    if (!m_loadError.isEmpty() && m_notifications.isEmpty()) {
        m_errorPage->setMessage(m_loadError);
        m_stack->setCurrentWidget(m_errorPage);
        return;
    }
    m_errorBanner->setMessage(m_loadError);
    m_errorBanner->setVisible(!m_loadError.isEmpty());
    renderContent();
}

void NotificationPage::showPage(QWidget *page)
{
    m_stack->setCurrentWidget(page);
}

bool NotificationPage::markLoadedRead(qint64 id)
{
    for (QJsonObject &item : m_notifications) {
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
    const QDateTime now = m_clock ? m_clock() : QDateTime::currentDateTimeUtc();
    m_list->notificationModel()->setGroups(notification_style::groupForDisplay(items, now));
}
