#include "features/users/widgets/user_list_host.h"

#include "core/widgets/header_icon_button.h"
#include "core/widgets/loaded_state.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "features/users/widgets/user_ui.h"

#include <QVBoxLayout>

UserListHost::UserListHost(QWidget *owner, const QString &emptyText, std::function<void()> retry)
    : m_owner(owner)
{
    auto *page = new QWidget;
    m_column = new QVBoxLayout(page);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_state = new LoadedStateView(page, owner);
    m_state->setEmptyText(emptyText);
    m_state->hide();
    QObject::connect(m_state, &LoadedStateView::retryRequested, owner, std::move(retry));
}

bool UserListHost::takePage(QPointer<WorkforceScaffold> &page, AssetSearchField *search)
{
    m_state->hide();
    m_state->setParent(m_owner);
    return UserUi::takePage(page, search, m_owner);
}

QVBoxLayout *UserListHost::restack(const std::function<QWidget *()> &toolbar)
{
    while (QLayoutItem *item = m_column->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    m_column->addWidget(toolbar());
    auto *host = new QVBoxLayout;
    host->setContentsMargins(0, 0, 0, 0);
    m_column->addLayout(host, 1);
    return host;
}

HeaderIconButton *UserListHost::reloadButton(bool enabled, std::function<void()> reload) const
{
    auto *button =
        WorkforceScaffold::reloadButton(QStringLiteral("reloadButton"), m_owner, std::move(reload));
    button->setEnabled(enabled);
    return button;
}

int UserListHost::sideMargin() const
{
    const int w = m_owner->width();
    return w > 1472 ? (w - 1440) / 2 : 16;
}

int UserListHost::innerWidth() const
{
    return m_owner->width() - 2 * sideMargin();
}
