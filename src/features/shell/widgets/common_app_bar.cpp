#include "features/shell/widgets/common_app_bar.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/session/account_level.h"
#include "core/theme/icons.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/profile_avatar.h"
#include "core/widgets/profile_photo_dialogs.h"
#include "features/shell/nav_look.h"
#include "features/shell/widgets/notification_bell.h"
#include "features/shell/widgets/notification_category_bar.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWidgetAction>
#include <algorithm>
#include <cmath>

namespace {

// Look of the bar.
namespace look {
inline constexpr QRgb white = 0xFFFFFFFF;
inline constexpr QRgb black = 0xFF000000;
inline constexpr QRgb brandBlue = 0xFF004B93;
inline constexpr QRgb brandGreen = 0xFF00B853;
inline constexpr QRgb indigo = 0xFF4F46E5;     // accent of light bars; the switch entry
inline constexpr QRgb rose = 0xFFE11D48;       // badges of the built-in buttons
inline constexpr QRgb logoutRed = 0xFFEF4444;  // logout button and entry
inline constexpr QRgb sky = 0xFF0EA5E9;        // the photo entry
inline constexpr QRgb ringOnDark = 0xFF00C85D; // avatar ring
inline constexpr QRgb headerGrey = 0xFF64748B; // e-mail in the account header

inline constexpr int titleSpacing = 10;
inline constexpr int logoGap = 9;
inline constexpr int brandGap = 4;
inline constexpr int dividerGap = 12;
inline constexpr int headerGap = 18;
inline constexpr int endGap = 6;
inline constexpr int tileSize = 28;
inline constexpr int tileRadius = 8;
inline constexpr int logoImage = 19;
inline constexpr int logoIcon = 18;
inline constexpr int sweepMs = 1104;
inline constexpr int sweepIntervalMs = 4600;
inline constexpr int sweepPasses = 3;
inline constexpr int triggerBox = 40;
inline constexpr int avatarCircle = 32;
inline constexpr qreal avatarRingWidth = 1.8;
inline constexpr int iconMenuSize = 26;
inline constexpr int menuRadius = 14;
inline constexpr int menuDrop = 8;
inline constexpr int menuIcon = 18;
inline constexpr int menuHeaderHeight = 56;
inline constexpr int pillRadius = 20;
} // namespace look

QColor faded(const QColor &color, qreal opacity)
{
    return nav_look::withAlpha(color, opacity);
}

void setTextColor(QWidget *widget, const QColor &color)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::WindowText, color);
    pal.setColor(QPalette::Text, color);
    widget->setPalette(pal);
}

QLabel *plainLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    setTextColor(label, color);
    return label;
}

// One line of text cut with an ellipsis to the room it gets; text() keeps the whole text.
class ElidedLabel : public QLabel
{
public:
    using QLabel::QLabel;

    QSize minimumSizeHint() const override { return QSize(0, fontMetrics().height()); }

    QSize sizeHint() const override
    {
        return QSize(fontMetrics().horizontalAdvance(text()) + 2, fontMetrics().height());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setFont(font());
        p.setPen(palette().color(QPalette::WindowText));
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, width());
        p.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft, shown);
    }
};

// The brand mark on its small tile, with a thin green line along the bottom. On a dark bar a
// light band sweeps across it three times: at once, then twice more 4.6 s apart.
class BrandLogoTile : public QWidget
{
public:
    BrandLogoTile(bool onDark, const QColor &accent, QWidget *parent)
        : QWidget(parent), m_onDark(onDark), m_accent(accent)
    {
        setObjectName(QStringLiteral("appBarLogo"));
        setFixedSize(look::tileSize, look::tileSize);
        m_logo = QPixmap(QStringLiteral(":/assets/images/logo.png"));
        m_sweep = new QVariantAnimation(this);
        m_sweep->setDuration(look::sweepMs);
        m_sweep->setStartValue(0.0);
        m_sweep->setEndValue(1.0);
        m_sweep->setEasingCurve(QEasingCurve::InOutCubic);
        connect(m_sweep, &QVariantAnimation::valueChanged, this, [this] { update(); });
        connect(m_sweep, &QVariantAnimation::finished, this, [this] {
            --m_passesLeft;
            update();
            if (m_passesLeft > 0)
                m_interval->start();
        });
        m_interval = new QTimer(this);
        m_interval->setSingleShot(true);
        m_interval->setInterval(look::sweepIntervalMs);
        connect(m_interval, &QTimer::timeout, this, [this] { startPass(); });
        if (m_onDark)
            startPass();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(box, look::tileRadius, look::tileRadius);
        p.setPen(Qt::NoPen);
        p.setBrush(m_onDark ? theme::color(look::white, 0.14)
                            : theme::color(look::brandBlue, 0.08));
        p.drawPath(shape);
        p.save();
        p.setClipPath(shape);
        p.fillRect(QRectF(box.left(), box.bottom() - 1.5, box.width(), 1.5),
                   theme::color(look::brandGreen));
        if (m_sweep->state() == QAbstractAnimation::Running) {
            const qreal t = m_sweep->currentValue().toReal();
            const qreal bandWidth = box.width() * 0.45;
            const qreal x = box.left() - bandWidth + t * (box.width() + 2 * bandWidth);
            QLinearGradient band(QPointF(x, 0), QPointF(x + bandWidth, 0));
            band.setColorAt(0, theme::color(look::white, 0));
            band.setColorAt(0.5, theme::color(look::white, 0.35));
            band.setColorAt(1, theme::color(look::white, 0));
            p.fillRect(box, band);
        }
        p.restore();
        const QRectF mark((width() - look::logoImage) / 2.0, (height() - look::logoImage) / 2.0,
                          look::logoImage, look::logoImage);
        if (!m_logo.isNull())
            p.drawPixmap(mark.toRect(), m_logo);
        else
            nav_look::paintIcon(p, mark, QStringLiteral("grid_view_rounded"), look::logoIcon,
                                m_accent);
    }

private:
    void startPass()
    {
        if (m_onDark && m_passesLeft > 0)
            m_sweep->start();
    }

    bool m_onDark = false;
    QColor m_accent;
    QPixmap m_logo;
    int m_passesLeft = look::sweepPasses;
    QVariantAnimation *m_sweep = nullptr;
    QTimer *m_interval = nullptr;
};

// The designation in a small rounded pill with a badge icon.
class LevelPill : public QWidget
{
public:
    LevelPill(bool onDark, QWidget *parent) : QWidget(parent), m_onDark(onDark)
    {
        setObjectName(QStringLiteral("appBarLevelPill"));
        const QColor fg = m_onDark ? theme::color(look::white) : theme::color(look::brandBlue);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(8, 3, 8, 3);
        row->setSpacing(4);
        m_iconLabel = new QLabel(this);
        m_iconLabel->setPixmap(icons::icon(QStringLiteral("badge_rounded"), fg, 12).pixmap(12, 12));
        m_text = plainLabel(QString(), nav_look::font(11, 700), fg, this);
        m_text->setObjectName(QStringLiteral("appBarLevelText"));
        row->addWidget(m_iconLabel);
        row->addWidget(m_text);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    void setText(const QString &text) { m_text->setText(text); }
    QString text() const { return m_text->text(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_onDark ? theme::color(look::white, 0.16)
                            : theme::color(look::brandBlue, 0.10));
        const qreal r = std::min<qreal>(look::pillRadius, height() / 2.0);
        p.drawRoundedRect(QRectF(rect()), r, r);
    }

private:
    bool m_onDark = false;
    QLabel *m_iconLabel = nullptr;
    QLabel *m_text = nullptr;
};

// The avatar trigger of the account menu: a 32 circle with a ring and a soft glow holding the
// user's avatar, in a 40 by 40 box.
class AvatarTrigger : public QAbstractButton
{
public:
    AvatarTrigger(const QString &label, const QColor &ring, QWidget *parent)
        : QAbstractButton(parent), m_ring(ring)
    {
        setObjectName(QStringLiteral("appBarAvatar"));
        setFixedSize(look::triggerBox, look::triggerBox);
        setCursor(Qt::PointingHandCursor);
        m_avatar = new ProfileAvatar(this);
        m_avatar->setObjectName(QStringLiteral("appBarAvatarImage"));
        m_avatar->setRadius(14);
        m_avatar->setFontSize(12);
        m_avatar->setBackgroundColor(theme::color(look::white));
        m_avatar->setForegroundColor(theme::color(look::brandBlue));
        m_avatar->setName(label);
        m_avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_avatar->setGeometry((look::triggerBox - 28) / 2, (look::triggerBox - 28) / 2, 28, 28);
    }

    ProfileAvatar *avatar() const { return m_avatar; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF circle((width() - look::avatarCircle) / 2.0,
                            (height() - look::avatarCircle) / 2.0, look::avatarCircle,
                            look::avatarCircle);
        nav_look::paintShadow(p, circle, look::avatarCircle / 2.0, faded(m_ring, 0.35),
                              QPointF(0, 0), 6);
        nav_look::paintShadow(p, circle, look::avatarCircle / 2.0, theme::color(look::black, 0.12),
                              QPointF(0, 2), 4);
        p.setBrush(theme::color(look::white));
        p.setPen(QPen(m_ring, look::avatarRingWidth));
        p.drawEllipse(circle.adjusted(look::avatarRingWidth / 2, look::avatarRingWidth / 2,
                                      -look::avatarRingWidth / 2, -look::avatarRingWidth / 2));
        if (isDown()) {
            p.setPen(Qt::NoPen);
            p.setBrush(theme::color(look::black, 0.08));
            p.drawEllipse(circle);
        }
    }

private:
    QColor m_ring;
    ProfileAvatar *m_avatar = nullptr;
};

// The icon trigger of the account menu: an account circle of 26 in a 40 by 40 box.
class IconTrigger : public QAbstractButton
{
public:
    IconTrigger(const QColor &color, QWidget *parent) : QAbstractButton(parent), m_color(color)
    {
        setObjectName(QStringLiteral("appBarAccountIcon"));
        setFixedSize(look::triggerBox, look::triggerBox);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (isDown() || underMouse()) {
            p.setPen(Qt::NoPen);
            p.setBrush(faded(m_color, 0.12));
            p.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
        }
        nav_look::paintIcon(p, QRectF(rect()), QStringLiteral("account_circle_rounded"),
                            look::iconMenuSize, m_color);
    }

private:
    QColor m_color;
};

QString menuStyleSheet()
{
    return QStringLiteral("QMenu#appBarAccountMenu { background: #FFFFFF; border: 1px solid "
                          "rgba(0,0,0,30); border-radius: %1px; padding: 6px 0; }"
                          "QMenu#appBarAccountMenu::item { padding: 8px 22px 8px 14px; "
                          "color: #1E293B; }"
                          "QMenu#appBarAccountMenu::item:selected { background: #F1F5F9; }"
                          "QMenu#appBarAccountMenu::icon { padding-left: 10px; }"
                          "QMenu#appBarAccountMenu::separator { height: 1px; background: "
                          "#E2E8F0; margin: 4px 0; }")
        .arg(look::menuRadius);
}

} // namespace

CommonAppBar::CommonAppBar(Options options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options))
{
    setObjectName(QStringLiteral("commonAppBar"));

    m_bar =
        m_options.backgroundColor.isValid() ? m_options.backgroundColor : theme::color(look::white);
    m_dark = isDarkColor(m_bar);
    m_icon = m_options.iconColor.isValid() ? m_options.iconColor
                                           : theme::color(m_dark ? look::white : look::black);
    m_accent = m_options.titleColor.isValid() ? m_options.titleColor
                                              : theme::color(m_dark ? look::white : look::indigo);
    m_text = m_options.titleColor.isValid() ? m_options.titleColor
                                            : theme::color(m_dark ? look::white : look::black);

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
            nav->pop();
    });
    row->addWidget(m_back);

    row->addWidget(new BrandLogoTile(m_dark, m_accent, m_toolbar));
    row->addSpacing(look::logoGap);

    m_brand = new QWidget(m_toolbar);
    m_brand->setObjectName(QStringLiteral("appBarBrand"));
    auto *brandRow = new QHBoxLayout(m_brand);
    brandRow->setContentsMargins(0, 0, 0, 0);
    brandRow->setSpacing(0);
    QLabel *name =
        plainLabel(QStringLiteral("Pelliton"), nav_look::font(13, 800, 0.2), m_accent, m_brand);
    name->setObjectName(QStringLiteral("appBarBrandName"));
    QLabel *tagline = plainLabel(QStringLiteral("· Brevanta"), nav_look::font(10, 500),
                                 faded(m_text, 0.62), m_brand);
    tagline->setObjectName(QStringLiteral("appBarBrandTagline"));
    auto *divider = new QWidget(m_brand);
    divider->setFixedSize(1, 18);
    divider->setAutoFillBackground(true);
    QPalette dividerPalette = divider->palette();
    dividerPalette.setColor(QPalette::Window, faded(m_text, 0.20));
    divider->setPalette(dividerPalette);
    brandRow->addWidget(name, 0, Qt::AlignVCenter);
    brandRow->addSpacing(look::brandGap);
    brandRow->addWidget(tagline, 0, Qt::AlignVCenter);
    brandRow->addSpacing(look::dividerGap);
    brandRow->addWidget(divider, 0, Qt::AlignVCenter);
    brandRow->addSpacing(look::dividerGap);
    row->addWidget(m_brand);

    m_title = new ElidedLabel(m_toolbar);
    m_title->setObjectName(QStringLiteral("appBarTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setText(m_options.title);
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
        m_refresh->setBadgeColors(theme::color(look::rose), badgeRingColor());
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

    auto *pill = new LevelPill(m_dark, m_toolbar);
    m_levelPill = pill;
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
    const QString name = m_options.userName.trimmed();
    return name.isEmpty() ? m_options.userEmail.trimmed() : name;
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
        m_menuHeader = nullptr;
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
        QAbstractButton *trigger = nullptr;
        if (avatarMenu)
            trigger = new AvatarTrigger(avatarLabel(), avatarRingColor(), m_accountSlot);
        else
            trigger = new IconTrigger(m_icon, m_accountSlot);
        trigger->setToolTip(tr("Account"));

        m_menu = new QMenu(this);
        m_menu->setObjectName(QStringLiteral("appBarAccountMenu"));
        m_menu->setStyleSheet(menuStyleSheet());
        // Rounded by a mask: translucent windows turn black without a compositor.
        m_menu->installEventFilter(this);
        auto *header = new QWidgetAction(m_menu);
        header->setObjectName(QStringLiteral("accountMenu:header"));
        // The widget must be in place before the action joins the menu.
        m_menuHeader = new QWidget;
        header->setDefaultWidget(m_menuHeader);
        m_menu->addAction(header);
        m_menu->addSeparator()->setObjectName(QStringLiteral("accountMenu:divider"));

        QAction *photo = m_menu->addAction(icons::icon(QStringLiteral("camera_alt_rounded"),
                                                       theme::color(look::sky), look::menuIcon),
                                           tr("Change photo"));
        photo->setObjectName(QStringLiteral("accountMenu:change_photo"));
        photo->setData(QStringLiteral("change_photo"));
        connect(photo, &QAction::triggered, this, [this] { detach(showProfilePhotoSheet(this)); });

        if (m_options.onSwitch) {
            QAction *sw = m_menu->addAction(icons::icon(QStringLiteral("swap_horiz_rounded"),
                                                        theme::color(look::indigo), look::menuIcon),
                                            avatarMenu ? tr("Switch Portal") : tr("Switch Role"));
            sw->setObjectName(QStringLiteral("accountMenu:switch_role"));
            sw->setData(QStringLiteral("switch_role"));
            connect(sw, &QAction::triggered, this, [this] {
                if (m_options.onSwitch)
                    m_options.onSwitch();
            });
        }

        QAction *logout =
            m_menu->addAction(icons::icon(QStringLiteral("logout_rounded"),
                                          theme::color(look::logoutRed), look::menuIcon),
                              tr("Logout"));
        logout->setObjectName(QStringLiteral("accountMenu:logout"));
        logout->setData(QStringLiteral("logout"));
        connect(logout, &QAction::triggered, this, [this] {
            if (m_options.onLogout)
                m_options.onLogout();
        });

        connect(m_menu, &QMenu::aboutToShow, this, &CommonAppBar::rebuildMenuHeader);
        rebuildMenuHeader();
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

void CommonAppBar::rebuildMenuHeader()
{
    if (!m_menuHeader)
        return;
    QWidget *header = m_menuHeader;
    delete header->layout();
    const QList<QWidget *> old =
        header->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *w : old) {
        w->hide();
        w->deleteLater();
    }
    const QString name = m_options.userName.trimmed();
    const QString email = m_options.userEmail.trimmed();
    // No header when neither is known; the divider goes with it.
    const bool shown = !name.isEmpty() || !email.isEmpty();
    header->setObjectName(QStringLiteral("accountMenuHeader"));
    const QList<QAction *> actions = m_menu ? m_menu->actions() : QList<QAction *>();
    for (QAction *a : actions) {
        if (a->objectName() == u"accountMenu:header" || a->objectName() == u"accountMenu:divider")
            a->setVisible(shown);
    }
    if (!shown)
        return;

    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(14, 6, 14, 6);
    row->setSpacing(10);
    auto *avatar = new ProfileAvatar(header);
    avatar->setObjectName(QStringLiteral("accountMenuAvatar"));
    avatar->setRadius(18);
    avatar->setFontSize(15);
    avatar->setBackgroundColor(theme::color(look::brandBlue));
    avatar->setForegroundColor(theme::color(look::white));
    avatar->setName(avatarLabel());
    row->addWidget(avatar, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    if (!name.isEmpty()) {
        auto *nameLabel = new ElidedLabel(header);
        nameLabel->setObjectName(QStringLiteral("accountMenuName"));
        nameLabel->setTextFormat(Qt::PlainText);
        nameLabel->setText(name);
        nameLabel->setFont(nav_look::font(13, 600));
        texts->addWidget(nameLabel);
    }
    if (!email.isEmpty()) {
        auto *emailLabel = new ElidedLabel(header);
        emailLabel->setObjectName(QStringLiteral("accountMenuEmail"));
        emailLabel->setTextFormat(Qt::PlainText);
        emailLabel->setText(email);
        emailLabel->setFont(nav_look::font(11, 400));
        setTextColor(emailLabel, theme::color(look::headerGrey));
        texts->addWidget(emailLabel);
    }
    const std::optional<QString> designation = AccountLevel::designation();
    if (designation && !designation->isEmpty()) {
        auto *pill = new LevelPill(false, header);
        pill->setObjectName(QStringLiteral("accountMenuLevelPill"));
        pill->setText(*designation);
        texts->addWidget(pill, 0, Qt::AlignLeft);
    }
    row->addLayout(texts, 1);
    header->setMinimumHeight(look::menuHeaderHeight);
    header->setMinimumWidth(220);
}

void CommonAppBar::updateLevelPill()
{
    if (!m_levelPill)
        return;
    const std::optional<QString> designation = AccountLevel::designation();
    const bool shown =
        !m_narrow && bool(m_options.onLogout) && designation && !designation->isEmpty();
    if (shown)
        static_cast<LevelPill *>(m_levelPill)->setText(*designation);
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
    if (watched == m_menu && event->type() == QEvent::Resize) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(m_menu->rect()), look::menuRadius, look::menuRadius);
        m_menu->setMask(QRegion(shape.toFillPolygon().toPolygon()));
    }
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
    return m_dark ? m_bar : theme::color(look::white);
}

QColor CommonAppBar::avatarRingColor() const
{
    return m_dark ? theme::color(look::ringOnDark) : theme::color(look::brandGreen, 0.75);
}

int CommonAppBar::elevation() const
{
    if (m_bar.alpha() == 0)
        return 0;
    return m_dark ? 3 : 1;
}

QColor CommonAppBar::shadowColor() const
{
    return theme::color(look::black, m_dark ? 0.28 : 0.12);
}

int CommonAppBar::preferredHeight() const
{
    const bool category = m_categoryBar && m_categoryBar->isActive();
    return kToolbarHeight + (category ? kCategoryBarHeight : 0);
}

QSize CommonAppBar::sizeHint() const
{
    return QSize(QWidget::sizeHint().width(), preferredHeight());
}

QSize CommonAppBar::minimumSizeHint() const
{
    return QSize(0, preferredHeight());
}

qreal CommonAppBar::luminance(const QColor &color)
{
    const auto channel = [](qreal c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = color.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) +
           0.0722 * channel(rgb.blueF());
}

bool CommonAppBar::isDarkColor(const QColor &color)
{
    return color.alpha() != 0 && luminance(color) < 0.5;
}

QColor CommonAppBar::shiftLightness(const QColor &color, qreal delta)
{
    const QColor hsl = color.toHsl();
    const qreal lightness = std::clamp(hsl.lightnessF() + delta, 0.0, 1.0);
    QColor shifted = QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), lightness, hsl.alphaF());
    return shifted.toRgb();
}

void CommonAppBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect bar(0, 0, width(), kToolbarHeight);
    if (m_dark) {
        QLinearGradient gradient(bar.topLeft(), bar.bottomLeft());
        gradient.setColorAt(0, shiftLightness(m_bar, 0.05));
        gradient.setColorAt(0.55, m_bar);
        gradient.setColorAt(1, shiftLightness(m_bar, -0.07));
        p.fillRect(bar, gradient);
    } else if (m_bar.alpha() != 0) {
        p.fillRect(bar, m_bar);
    }
    if (elevation() > 0)
        p.fillRect(QRect(0, kToolbarHeight - 1, width(), 1), shadowColor());
}
