#include "features/shell/widgets/common_app_bar.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/session/account_level.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/page_back.h"
#include "core/widgets/profile_photo_dialogs.h"
#include "features/shell/nav_look.h"
#include "features/shell/widgets/app_bar_account_button.h"
#include "features/shell/widgets/app_bar_account_menu.h"
#include "features/shell/widgets/app_bar_brand.h"
#include "features/shell/widgets/app_bar_level_pill.h"
#include "features/shell/widgets/app_bar_logo_tile.h"
#include "features/shell/widgets/notification_bell.h"
#include "features/shell/widgets/notification_category_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace look = nav_look::app_bar;

namespace {

void setTextColor(QWidget *widget, const QColor &color)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::WindowText, color);
    pal.setColor(QPalette::Text, color);
    widget->setPalette(pal);
}

} // namespace

CommonAppBar::CommonAppBar(Options options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options))
{
    setObjectName(QStringLiteral("commonAppBar"));

    m_bar = m_options.backgroundColor.isValid() ? m_options.backgroundColor
                                                : theme::color(palette::white);
    m_dark = theme::isDark(m_bar);
    m_icon = m_options.iconColor.isValid() ? m_options.iconColor
                                           : theme::color(m_dark ? palette::white : palette::black);
    m_accent = m_options.titleColor.isValid()
                   ? m_options.titleColor
                   : theme::color(m_dark ? palette::white : look::indigo);
    m_text = m_options.titleColor.isValid()
                 ? m_options.titleColor
                 : theme::color(m_dark ? palette::white : palette::black);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_toolbar = new QWidget(this);
    m_toolbar->setObjectName(QStringLiteral("appBarToolbar"));
    m_toolbar->setFixedHeight(kToolbarHeight);
    m_row = new QHBoxLayout(m_toolbar);
    m_row->setContentsMargins(look::titleSpacing, 0, look::endGap, 0);
    m_row->setSpacing(0);
    column->addWidget(m_toolbar);

    buildTitleArea(m_row);
    buildActions(m_row);

    if (m_options.showCategoryBar) {
        m_categoryBar = new NotificationCategoryBar(this);
        column->addWidget(m_categoryBar);
        // The bar grows with the strip (a failure shown under its pills).
        connect(m_categoryBar, &NotificationCategoryBar::heightChanged, this,
                [this] { setFixedHeight(preferredHeight()); });
    }

    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(preferredHeight());
    updateNarrow();
}

CommonAppBar::~CommonAppBar() = default;

void CommonAppBar::buildTitleArea(QHBoxLayout *row)
{
    m_back = new HeaderIconButton(QStringLiteral("arrow_back_rounded"), m_icon, m_toolbar);
    m_back->setObjectName(QStringLiteral("appBarBack"));
    m_back->setToolTip(tr("Back"));
    m_back->hide();
    connect(m_back, &QAbstractButton::clicked, this, [this] {
        if (Navigator *nav = Navigator::of(this))
            nav->back();
    });
    page_back::attach(m_back);
    row->addWidget(m_back);

    row->addWidget(new AppBarLogoTile(m_dark, m_accent, m_toolbar));
    row->addSpacing(look::logoGap);

    m_brand = new AppBarBrand(m_accent, m_text, m_toolbar);
    row->addWidget(m_brand);

    m_title = new ElidedLabel(m_options.title, m_toolbar);
    m_title->setObjectName(QStringLiteral("appBarTitle"));
    setTextColor(m_title, m_text);
    row->addWidget(m_title, 1);

    m_headerGap = new QWidget(m_toolbar);
    m_headerGap->setFixedWidth(look::headerGap);
    row->addWidget(m_headerGap);
    if (m_options.headerContent) {
        m_options.headerContent->setParent(m_toolbar);
        row->addWidget(m_options.headerContent, 0);
    }
}

void CommonAppBar::buildActions(QHBoxLayout *row)
{
    for (QWidget *action : std::as_const(m_options.leadingActions)) {
        action->setParent(m_toolbar);
        row->addWidget(action, 0, Qt::AlignVCenter);
    }
    if (m_options.onRefresh) {
        m_refresh = new HeaderIconButton(QStringLiteral("refresh_rounded"), m_icon, m_toolbar);
        m_refresh->setObjectName(QStringLiteral("appBarRefresh"));
        m_refresh->setToolTip(tr("Refresh"));
        m_refresh->setBadgeColors(theme::color(look::badge), badgeRingColor());
        connect(m_refresh, &QAbstractButton::clicked, this, [this] { detach(runRefresh()); });
        row->addWidget(m_refresh, 0, Qt::AlignVCenter);
    }
    if (m_options.showNotificationBell) {
        m_bell = new NotificationBell(badgeRingColor(), m_icon, m_toolbar);
        row->addWidget(m_bell, 0, Qt::AlignVCenter);
    }
    for (QWidget *action : std::as_const(m_options.trailingActions)) {
        action->setParent(m_toolbar);
        row->addWidget(action, 0, Qt::AlignVCenter);
    }

    m_levelPill = new AppBarLevelPill(m_dark, m_toolbar);
    row->addSpacing(4);
    row->addWidget(m_levelPill, 0, Qt::AlignVCenter);
    row->addSpacing(2);
    connect(&AccountLevel::instance(), &AccountLevel::designationChanged, this,
            &CommonAppBar::updateLevelPill);

    m_accountSlot = new QWidget(m_toolbar);
    m_accountSlot->setObjectName(QStringLiteral("appBarAccount"));
    m_accountLayout = new QHBoxLayout(m_accountSlot);
    m_accountLayout->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_accountSlot, 0, Qt::AlignVCenter);
    rebuildAccount();
}

void CommonAppBar::setAccount(const QString &userName, const QString &userEmail,
                              std::function<void()> onSwitch)
{
    m_options.userName = userName;
    m_options.userEmail = userEmail;
    m_options.onSwitch = std::move(onSwitch);
    rebuildAccount();
}

void CommonAppBar::setAccountEnabled(bool enabled)
{
    m_accountEnabled = enabled;
    if (m_accountControl)
        m_accountControl->setEnabled(enabled);
}

QString CommonAppBar::avatarLabel() const
{
    return AppBarAccountMenu::avatarLabel(m_options.userName, m_options.userEmail);
}

QMenu *CommonAppBar::accountMenu() const
{
    return m_menu;
}

void CommonAppBar::rebuildAccount()
{
    if (m_accountControl) {
        m_accountControl->hide();
        m_accountControl->deleteLater();
        m_accountControl = nullptr;
    }
    if (m_menu) {
        m_menu->deleteLater();
        m_menu = nullptr;
    }

    const bool canLogout = bool(m_options.onLogout);
    if (canLogout && !m_options.userName.isEmpty())
        m_accountArea = AccountArea::AvatarMenu;
    else if (canLogout && m_options.showRoleSwitch && m_options.onSwitch)
        m_accountArea = AccountArea::IconMenu;
    else if (canLogout)
        m_accountArea = AccountArea::LogoutButton;
    else
        m_accountArea = AccountArea::None;

    switch (m_accountArea) {
    case AccountArea::None:
        break;
    case AccountArea::LogoutButton: {
        auto *logout = new HeaderIconButton(QStringLiteral("logout_rounded"),
                                            theme::color(look::logoutRed), m_accountSlot);
        logout->setObjectName(QStringLiteral("appBarLogout"));
        logout->setToolTip(tr("Logout"));
        connect(logout, &QAbstractButton::clicked, this, [this] {
            if (m_options.onLogout)
                m_options.onLogout();
        });
        m_accountControl = logout;
        break;
    }
    case AccountArea::AvatarMenu:
    case AccountArea::IconMenu: {
        const bool avatarMenu = m_accountArea == AccountArea::AvatarMenu;
        AppBarAccountButton *trigger =
            avatarMenu
                ? AppBarAccountButton::avatar(avatarLabel(), avatarRingColor(), m_accountSlot)
                : AppBarAccountButton::icon(m_icon, m_accountSlot);
        trigger->setToolTip(tr("Account"));

        QString switchText;
        if (m_options.onSwitch)
            switchText = avatarMenu ? tr("Switch Portal") : tr("Switch Role");
        m_menu = new AppBarAccountMenu(switchText, this);
        m_menu->setAccount(m_options.userName, m_options.userEmail);
        connect(m_menu, &AppBarAccountMenu::changePhotoChosen, this,
                [this] { detach(showProfilePhotoSheet(this)); });
        connect(m_menu, &AppBarAccountMenu::switchChosen, this, [this] {
            if (m_options.onSwitch)
                m_options.onSwitch();
        });
        connect(m_menu, &AppBarAccountMenu::logoutChosen, this, [this] {
            if (m_options.onLogout)
                m_options.onLogout();
        });
        connect(trigger, &QAbstractButton::clicked, this, [this, trigger] {
            // Under the trigger, its right edge on the trigger's (the bar ends at the right).
            if (m_menu)
                m_menu->popup(
                    trigger->mapToGlobal(QPoint(trigger->width() - m_menu->sizeHint().width(),
                                                trigger->height() + look::menuDrop)));
        });
        m_accountControl = trigger;
        break;
    }
    }

    if (m_accountControl) {
        m_accountControl->setEnabled(m_accountEnabled);
        m_accountLayout->addWidget(m_accountControl);
        m_accountControl->show();
    }
    updateLevelPill();
}

void CommonAppBar::updateLevelPill()
{
    if (!m_levelPill)
        return;
    const std::optional<QString> designation = AccountLevel::designation();
    const bool shown =
        !m_narrow && bool(m_options.onLogout) && designation && !designation->isEmpty();
    if (shown)
        m_levelPill->setText(*designation);
    m_levelPill->setVisible(shown);
}

void CommonAppBar::updateNarrow()
{
    QWidget *win = window();
    const int width = win ? win->width() : this->width();
    m_narrow = width < kNarrowBelow;
    m_brand->setVisible(!m_narrow);
    const bool header = m_options.headerContent && !m_narrow;
    if (m_options.headerContent)
        m_options.headerContent->setVisible(header);
    m_headerGap->setVisible(header);
    // With header controls the title takes its own width and the controls the rest.
    m_row->setStretchFactor(m_title, header ? 0 : 1);
    if (m_options.headerContent)
        m_row->setStretchFactor(m_options.headerContent, header ? 1 : 0);
    QFont titleFont = m_options.titleFont.value_or(nav_look::font(header ? 14 : 15, 600));
    m_title->setFont(titleFont);
    m_title->setSizePolicy(header ? QSizePolicy::Preferred : QSizePolicy::Expanding,
                           QSizePolicy::Preferred);
    updateLevelPill();
}

bool CommonAppBar::pageCanGoBack(const QWidget *widget)
{
    Navigator *nav = Navigator::of(widget);
    QStackedWidget *host = nav ? nav->host() : nullptr;
    if (!host)
        return false;
    const QWidget *page = widget;
    while (page && page->parentWidget() != host)
        page = page->parentWidget();
    return page && host->indexOf(const_cast<QWidget *>(page)) > 0;
}

void CommonAppBar::updateBackButton()
{
    // Like any page's bar: a back button when the page sits above another page.
    m_back->setVisible(pageCanGoBack(this));
}

void CommonAppBar::watchNavigator()
{
    Navigator *nav = Navigator::of(this);
    if (!nav || nav == m_watchedNavigator)
        return;
    m_watchedNavigator = nav;
    // Pages below may go after this one has shown (a push that removes all others).
    const auto update = [this] { updateBackButton(); };
    connect(nav, &Navigator::didPush, this, update);
    connect(nav, &Navigator::didPop, this, update);
    connect(nav, &Navigator::didRemove, this, update);
    connect(nav, &Navigator::didReplace, this, update);
}

void CommonAppBar::watchWindow()
{
    QWidget *win = window();
    if (win == m_window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = win;
    if (m_window && m_window != this)
        m_window->installEventFilter(this);
}

bool CommonAppBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize) {
        const bool before = m_narrow;
        QWidget *win = window();
        if (win && (win->width() < kNarrowBelow) != before)
            updateNarrow();
    }
    return QWidget::eventFilter(watched, event);
}

void CommonAppBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    watchWindow();
    QWidget *win = window();
    if (win && (win->width() < kNarrowBelow) != m_narrow)
        updateNarrow();
}

void CommonAppBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    watchWindow();
    watchNavigator();
    updateNarrow();
    updateBackButton();
}

QCoro::Task<> CommonAppBar::runRefresh()
{
    if (m_refreshing || !m_options.onRefresh)
        co_return;
    QPointer<CommonAppBar> self(this);
    m_refreshing = true;
    m_refresh->setEnabled(false);
    try {
        co_await m_options.onRefresh();
    } catch (...) {
        // The page reports its own failures.
    }
    if (!self)
        co_return;
    m_refreshing = false;
    m_refresh->setEnabled(true);
}

QColor CommonAppBar::badgeRingColor() const
{
    return m_dark ? m_bar : theme::color(palette::white);
}

QColor CommonAppBar::avatarRingColor() const
{
    return m_dark ? theme::color(look::ringOnDark) : theme::color(theme::accent, 0.75);
}

int CommonAppBar::elevation() const
{
    if (m_bar.alpha() == 0)
        return 0;
    return m_dark ? 3 : 1;
}

QColor CommonAppBar::shadowColor() const
{
    return theme::color(theme::shadow, m_dark ? 0.28 : 0.12);
}

int CommonAppBar::preferredHeight() const
{
    const bool category = m_categoryBar && m_categoryBar->isActive();
    return kToolbarHeight + (category ? m_categoryBar->minimumHeight() : 0);
}

QSize CommonAppBar::sizeHint() const
{
    return QSize(QWidget::sizeHint().width(), preferredHeight());
}

QSize CommonAppBar::minimumSizeHint() const
{
    return QSize(0, preferredHeight());
}

void CommonAppBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect bar(0, 0, width(), kToolbarHeight);
    if (m_dark) {
        QLinearGradient gradient(bar.topLeft(), bar.bottomLeft());
        gradient.setColorAt(0, theme::shiftLightness(m_bar, 0.05));
        gradient.setColorAt(0.55, m_bar);
        gradient.setColorAt(1, theme::shiftLightness(m_bar, -0.07));
        p.fillRect(bar, gradient);
    } else if (m_bar.alpha() != 0) {
        p.fillRect(bar, m_bar);
    }
    if (elevation() > 0)
        p.fillRect(QRect(0, kToolbarHeight - 1, width(), 1), shadowColor());
}
