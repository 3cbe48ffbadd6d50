/*
 * Builds the side rail: a card holding a header, a search field, the menu rows and a footer. The
 * dock keeps its input in m_config; a setter replaces part of it and rebuilds the section that
 * shows it. Width changes run through setCardWidth, which places the card and then lets updateWide
 * switch the children between icon and label form. Menu clicks navigate through the
 * ActiveNavTracker, whose activeRouteChanged signal comes back to refreshActive to move the
 * highlight. Rows are thrown away and recreated on a rebuild, so the pointers kept to them must be
 * renewed at the same time.
 */
#include "features/shell/widgets/crm_floating_dock.h"

#include "core/async.h"
#include "core/session/account_level.h"
#include "core/theme/icons.h"
#include "core/widgets/effects.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/spinner.h"
#include "features/shell/models/active_nav.h"
#include "features/shell/models/nav_prefs.h"
#include "features/shell/models/nav_route_table.h"
#include "features/shell/widgets/dock_palette.h"
#include "features/shell/widgets/dock_search_field.h"
#include "features/shell/widgets/rail_icon_button.h"
#include "features/shell/widgets/rail_item.h"

#include <QEasingCurve>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>

using namespace nav_look;

namespace {

const QString kBrand = QStringLiteral("Brevanta");

// A round avatar with the first character of the name on the brand gradient.
class DockAvatar : public DockControl
{
public:
    // The plain arrow cursor fits a control whose clicks the dock connects to nothing.
    DockAvatar(const QString &name, int side, QWidget *parent) : DockControl(parent), m_name(name)
    {
        setFixedSize(side, side);
        setCursor(Qt::ArrowCursor);
    }

    // Gives "A" for "anna" and "?" for an empty name, so the circle is not left blank.
    static QString initialOf(const QString &name)
    {
        return name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        const QRectF box(rect());
        paintBrandShape(p, box, -1);
        p.setPen(QColor::fromRgba(white));
        // The letter scales with the avatar: 0.42 of the side is 13.44 for the 32 one in the user
        // card and 12.6 for the 30 one of the narrow rail, before the division by the text scale.
        p.setFont(nav_look::font(0.42 * width() / theme::textScale, 800));
        p.drawText(box, Qt::AlignCenter, initialOf(m_name));
    }

private:
    QString m_name;
};

// A rounded fill behind its children (the user card).
class FilledBox : public QWidget
{
public:
    // Fill and radius are fixed at construction; a different look needs a new box, which a footer
    // rebuild creates anyway.
    FilledBox(const QColor &fill, qreal radius, QWidget *parent)
        : QWidget(parent), m_fill(fill), m_radius(radius)
    {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_fill);
        p.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
    }

private:
    QColor m_fill;
    qreal m_radius;
};

// The rail's header: logo, brand and portal code beside the toggle when wide; logo above the
// toggle when narrow.
class RailHeader : public QWidget
{
public:
    // The children sit in no layout; place() positions them by hand. Trimming the portal code
    // turns one made of blanks into an empty text, which setWide then keeps hidden.
    RailHeader(const QString &portal, QWidget *parent) : QWidget(parent)
    {
        // The brand square; a click toggles the rail.
        m_logo = new GradientIconButton(QStringLiteral("auto_awesome_rounded"), logoSize,
                                        logoRadius, logoIcon, this);
        m_logo->setObjectName(QStringLiteral("railLogo"));
        m_title = new QLabel(kBrand, this);
        m_title->setObjectName(QStringLiteral("railBrand"));
        m_title->setFont(nav_look::font(15, 800));
        m_title->setProperty("navRole", QStringLiteral("title"));
        m_portal = new QLabel(portal.trimmed(), this);
        m_portal->setObjectName(QStringLiteral("railPortal"));
        m_portal->setFont(nav_look::font(10.5, 700, 1.1));
        m_portal->setProperty("navRole", QStringLiteral("accent"));
        m_toggle = new RailIconButton(QString(), QString(), false, this);
        m_toggle->setObjectName(QStringLiteral("railToggle"));
        auto *shadows = new ShadowCaster(this);
        shadows->add(m_logo, logoRadius, withAlpha(brandBlue, 0.28), QPointF(0, 4), 12);
        // Must stay last: it dereferences the title, portal and toggle made above, and gives the
        // toggle, created with empty texts, its first icon and tooltip.
        setWide(false);
    }

    DockControl *logo() const { return m_logo; }
    RailIconButton *toggle() const { return m_toggle; }

    // Switches between the two forms and sets the height each one needs: one row for the wide
    // form, and a second row of railButtonSize for the toggle under the logo in the narrow one.
    void setWide(bool wide)
    {
        m_wide = wide;
        m_title->setVisible(wide);
        m_portal->setVisible(wide && !m_portal->text().isEmpty());
        m_toggle->setIcon(wide ? QStringLiteral("keyboard_double_arrow_left_rounded")
                               : QStringLiteral("keyboard_double_arrow_right_rounded"));
        m_toggle->setToolTip(wide ? QStringLiteral("Collapse menu")
                                  : QStringLiteral("Expand menu"));
        // The button shows only an icon, so assistive tools get the tooltip's words as its name,
        // renewed with each switch.
        m_toggle->setAccessibleName(m_toggle->toolTip());
        setFixedHeight(wide ? 12 + logoSize + 10 : 12 + logoSize + 6 + railButtonSize + 6);
        // Called directly because a resize event comes only if the size really changes, while the
        // visible children have changed in any case.
        place();
    }

protected:
    void resizeEvent(QResizeEvent *) override { place(); }

private:
    void place()
    {
        if (m_wide) {
            m_logo->move(12, 12);
            const int toggleX = width() - 8 - railButtonSize;
            m_toggle->move(toggleX, 12 + (logoSize - railButtonSize) / 2);
            const int textX = 12 + logoSize + 10;
            // While the header is still too narrow for any text the difference goes negative; the
            // clamp makes the labels zero wide instead.
            const int textW = std::max(0, toggleX - textX - 4);
            const int titleH = m_title->sizeHint().height();
            // isVisibleTo asks whether the label would show along with the header. isVisible would
            // be false until the window is on screen, and the title would then be centred as if
            // there were no portal line.
            const int portalH = m_portal->isVisibleTo(this) ? m_portal->sizeHint().height() : 0;
            // Centres the text block on the logo: if title and portal together are 10 shorter than
            // the logo, the block starts at 12 + 5 = 17.
            const int top = 12 + (logoSize - titleH - portalH) / 2;
            m_title->setGeometry(textX, top, textW, titleH);
            m_portal->setGeometry(textX, top + titleH, textW, portalH);
        } else {
            m_logo->move((width() - logoSize) / 2, 12);
            // The same 12 + logoSize + 6 is part of the narrow height in setWide; change both
            // together or the toggle is cut off.
            m_toggle->move((width() - railButtonSize) / 2, 12 + logoSize + 6);
        }
        update();
    }

    GradientIconButton *m_logo = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_portal = nullptr;
    RailIconButton *m_toggle = nullptr;
    bool m_wide = false;
};

} // namespace

// Creates the fixed widgets once, in top to bottom order, then fills the variable parts. The
// layouts, m_search and m_header must exist before the first setCardWidth, since updateWide and
// the rebuilds use them unchecked.
CrmFloatingDock::CrmFloatingDock(const NavDockConfig &config, QWidget *parent)
    : QWidget(parent), m_config(config)
{
    setObjectName(QStringLiteral("crmFloatingDock"));
    setStyleSheet(nav_look::styleSheet());
    // The width is driven by setCardWidth alone, while the height follows whatever the parent
    // layout offers.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);

    m_tracker = new ActiveNavTracker(this);
    m_tracker->setActiveRoute(m_config.initialRoute);
    // A config without its own callback falls back to the route table of the portal; the
    // availability check below follows the same pattern.
    m_tracker->setNavigate(m_config.onNavigate ? m_config.onNavigate
                                               : NavRouteTable::navigator(this, m_config.portal));
    m_tracker->setRouteAvailable(m_config.routeAvailable
                                     ? m_config.routeAvailable
                                     : NavRouteTable::availability(m_config.portal));
    // Connected after the initial route is set; the rebuildMenu call at the end of the constructor
    // marks that route when there are menus.
    connect(m_tracker, &ActiveNavTracker::activeRouteChanged, this,
            &CrmFloatingDock::refreshActive);

    m_card = new NavCard(railRadius, this); // the shadows are the dock's
    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);

    auto *header = new RailHeader(m_config.portal, m_card);
    m_header = header;
    connect(header->toggle(), &DockControl::clicked, this, &CrmFloatingDock::toggleExpand);
    connect(header->logo(), &DockControl::clicked, this, &CrmFloatingDock::toggleExpand);
    column->addWidget(m_header);

    auto *searchWrap = new QWidget(m_card);
    auto *searchRow = new QHBoxLayout(searchWrap);
    searchRow->setContentsMargins(7, 2, 7, 0);
    m_search = new DockSearchField(searchWrap);
    m_search->setObjectName(QStringLiteral("railSearch"));
    // The lambda lets openPalette use its default argument, so the palette opens without an
    // initial query.
    connect(m_search, &DockControl::clicked, this, [this] { openPalette(); });
    searchRow->addWidget(m_search);
    column->addWidget(searchWrap);

    m_caption = new QLabel(QStringLiteral("MENU"), m_card);
    m_caption->setObjectName(QStringLiteral("railCaption"));
    m_caption->setFont(nav_look::font(10, 700, 1.2));
    m_caption->setProperty("navRole", QStringLiteral("faint"));
    m_caption->setContentsMargins(17, 16, 7, 6);
    column->addWidget(m_caption);
    // Takes the caption's place when the rail is narrow; updateWide shows one or the other.
    m_narrowGap = new QWidget(m_card);
    m_narrowGap->setFixedHeight(10);
    column->addWidget(m_narrowGap);

    // Two pages: a small status page while there is nothing to list, and the scrolling rows. The
    // stretch factor hands the stack the spare height, which keeps the footer at the bottom.
    m_menuStack = new QStackedWidget(m_card);
    m_menuEmpty = new QWidget(m_menuStack);
    // The layout installs itself on the page; rebuildMenu fetches it back through layout() and
    // casts it to QVBoxLayout, so its type must stay the same.
    new QVBoxLayout(m_menuEmpty);
    m_menuStack->addWidget(m_menuEmpty);
    m_menuScroll = new QScrollArea(m_menuStack);
    m_menuScroll->setObjectName(QStringLiteral("railMenu"));
    m_menuScroll->setFrameShape(QFrame::NoFrame);
    m_menuScroll->setWidgetResizable(true);
    m_menuScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Needs no parent, as setWidget makes the scroll area its owner. The layout is installed
    // before that call, as QScrollArea requires.
    auto *list = new QWidget;
    m_menuLayout = new QVBoxLayout(list);
    m_menuLayout->setContentsMargins(7, 0, 7, 6);
    m_menuLayout->setSpacing(0);
    m_menuScroll->setWidget(list);
    makeTransparent(m_menuScroll);
    m_menuStack->addWidget(m_menuScroll);
    column->addWidget(m_menuStack, 1);

    m_footer = new QWidget(m_card);
    m_footer->setObjectName(QStringLiteral("railFooter"));
    QVBoxLayout *footerColumn = columnUnderHairline(m_footer);
    m_footerLayout = new QVBoxLayout;
    m_footerLayout->setContentsMargins(7, 6, 7, 7);
    m_footerLayout->setSpacing(0);
    footerColumn->addLayout(m_footerLayout);
    column->addWidget(m_footer);

    AccountLevel &level = AccountLevel::instance();
    // subtitle() reads both values, so a change of either one rebuilds the footer. With this as
    // context, the connections end with the dock.
    connect(&level, &AccountLevel::designationChanged, this, [this] { rebuildFooter(); });
    connect(&level, &AccountLevel::labelChanged, this, [this] { rebuildFooter(); });

    m_widthAnimation = new QVariantAnimation(this);
    m_widthAnimation->setDuration(railWidthMs);
    m_widthAnimation->setEasingCurve(QEasingCurve::OutCubic);
    // Each animation step takes the same path as a direct width change, so the parent's layout and
    // the wide or narrow form follow along.
    connect(m_widthAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &v) { setCardWidth(v.toReal()); });

    // The stored state is applied at once, without animation. Width comes first so that m_wide is
    // settled before rebuildMenu and rebuildFooter create rows from it.
    m_expanded = NavPrefs::loadRailExpanded();
    setCardWidth(m_expanded ? railExpandedWidth : railCollapsedWidth);
    rebuildMenu();
    rebuildFooter();
}

CrmFloatingDock::~CrmFloatingDock() = default;

std::optional<QString> CrmFloatingDock::activeRoute() const
{
    return m_tracker->activeRoute();
}

// Groups that were open stay open if the new menus hold a group of the same name, because
// m_openGroups is not cleared here.
void CrmFloatingDock::setMenus(const QJsonArray &menus, bool menuLoaded, const QString &menuError)
{
    m_config.menus = menus;
    m_config.menuLoaded = menuLoaded;
    m_config.menuError = menuError;
    rebuildMenu();
}

// The whole footer is rebuilt because the name decides its form: an empty one gives a plain Logout
// row instead of an avatar or user card.
void CrmFloatingDock::setUserName(const QString &userName)
{
    m_config.userName = userName;
    rebuildFooter();
}

// The label is visible only when subtitle() finds neither a designation nor an account label.
void CrmFloatingDock::setRoleLabel(const std::optional<QString> &roleLabel)
{
    m_config.roleLabel = roleLabel;
    rebuildFooter();
}

// Passing nullopt removes the "Switch portal" row.
void CrmFloatingDock::setPortalSwitcher(const std::optional<PortalSwitcher> &switcher)
{
    m_config.portalSwitcher = switcher;
    rebuildFooter();
}

// Takes the card's width without the outer margins: 100.6 makes the dock 101 + 2 * railOuterH
// wide. The unrounded value is kept as the starting point for a later toggle. placeCard must run
// before updateWide, which reads the card's actual width.
void CrmFloatingDock::setCardWidth(qreal width)
{
    m_cardWidth = width;
    setFixedWidth(int(std::lround(width)) + 2 * railOuterH);
    placeCard();
    updateWide();
    emit railWidthChanged();
}

// Insets the card by the outer margins and moves it sideways by m_shift, which is nonzero only
// during the entrance. The dock repaints too, because it draws the shadows from the card's
// position.
void CrmFloatingDock::placeCard()
{
    const QRect box = rect().adjusted(railOuterH, railOuterV, -railOuterH, -railOuterV);
    m_card->setGeometry(box.translated(int(std::lround(m_shift)), 0));
    update();
}

void CrmFloatingDock::updateWide()
{
    // Decided by the current width, not by m_expanded, so labels appear once there is room for
    // them. An animation from end to end crosses the threshold once, and the other steps return
    // early below.
    const bool wide = m_card->width() >= railWideFrom;
    // m_wide starts out false, so without m_laidOut a rail that begins collapsed would look
    // unchanged and its children would never get their first setup.
    if (wide == m_wide && m_laidOut)
        return;
    m_wide = wide;
    m_laidOut = true;
    // The cast holds because the constructor stores nothing but a RailHeader in m_header; the
    // member is a plain QWidget since that class is local to this source.
    static_cast<RailHeader *>(m_header)->setWide(wide);
    m_search->setExpanded(wide);
    m_caption->setVisible(wide);
    m_narrowGap->setVisible(!wide);
    for (RailItem *item : std::as_const(m_items))
        item->setExpanded(wide);
    for (const auto &child : std::as_const(m_childItems))
        child.first->setExpanded(wide);
    // The wide and narrow footers consist of different widgets, so the footer is built anew rather
    // than switched.
    rebuildFooter();
}

void CrmFloatingDock::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeCard();
    updateWide();
}

void CrmFloatingDock::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Hiding and showing the rail again does not replay the entrance.
    if (m_entered)
        return;
    m_entered = true;
    // Fade in and slide in from the left on the first show.
    QPointer<CrmFloatingDock> self(this);
    // At t = 0 the card stands railEntranceShift to the left, at 0.5 half of that, and at 1 in its
    // place. The guarded pointer covers a step that arrives after the dock is gone.
    m_entrance = effects::fade(this, 0, 1, railEntranceMs, QEasingCurve::OutCubic, [self](qreal t) {
        if (!self)
            return;
        self->m_shift = -railEntranceShift * (1 - t);
        self->placeCard();
    });
}

// The shadows fall outside the card, where it cannot paint itself, so the dock draws them in the
// margin around it.
void CrmFloatingDock::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card(m_card->geometry());
    // Keeps the colour part of cardShadow and replaces its alpha: 0x10 is 16 of 255, about 6
    // percent. The second shadow uses 0x0A, about 4 percent.
    paintShadow(p, card, railRadius, QColor::fromRgba((0x10u << 24) | (cardShadow & 0xFFFFFF)),
                QPointF(0, 4), 20);
    paintShadow(p, card, railRadius, QColor::fromRgba((0x0Au << 24) | (cardShadow & 0xFFFFFF)),
                QPointF(0, 1), 2);
}

// The preference flips and is saved at once, while isWide() follows later, when the moving width
// passes the threshold.
void CrmFloatingDock::toggleExpand()
{
    m_expanded = !m_expanded;
    NavPrefs::saveRailExpanded(m_expanded);
    m_widthAnimation->stop();
    // Starting from the present width lets a second click turn the rail around midway: stopped at
    // 150, it runs back from 150 without a jump.
    m_widthAnimation->setStartValue(m_cardWidth);
    // Cast to qreal because QVariantAnimation can interpolate only between two values of the same
    // type, and the start value is a qreal.
    m_widthAnimation->setEndValue(qreal(m_expanded ? railExpandedWidth : railCollapsedWidth));
    m_widthAnimation->start();
}

// Hands over the menus as they are now, along with the tracker.
void CrmFloatingDock::openPalette(const std::optional<QString> &initialQuery)
{
    openDockPalette(*m_tracker, initialQuery, m_config.menus, m_config.menuLoaded, m_config.portal);
}

// Recreates the menu rows from m_config. The pointer lists are emptied first, so that neither
// updateWide nor refreshActive can reach a row that has been retired.
void CrmFloatingDock::rebuildMenu()
{
    m_items.clear(); // retired with the layout's widgets
    m_childItems.clear();
    clearLayout(m_menuLayout, LayoutClear::Retire);
    clearLayout(m_menuEmpty->layout(), LayoutClear::Retire);
    // A menu that failed is not one to search: the field is off, its tooltip says why.
    m_search->setEnabled(m_config.menuError.isEmpty());
    m_search->setToolTip(m_config.menuError);

    // No entries means either a finished load without results, shown as a muted icon, or one still
    // pending, shown as a spinner. The early return can skip refreshActive since both row lists
    // are empty.
    if (m_config.menus.isEmpty()) {
        auto *l = static_cast<QVBoxLayout *>(m_menuEmpty->layout());
        if (m_config.menuLoaded) {
            auto *none = new QLabel(m_menuEmpty);
            none->setObjectName(QStringLiteral("railNoMenu"));
            none->setPixmap(
                icons::icon(QStringLiteral("block_rounded"), m_theme.textMuted, 16).pixmap(16, 16));
            l->addWidget(none, 0, Qt::AlignCenter);
        } else {
            auto *spinner = new Spinner(18, 2, QColor::fromRgba(brandGreen), m_menuEmpty);
            spinner->setObjectName(QStringLiteral("railSpinner"));
            l->addWidget(spinner, 0, Qt::AlignCenter);
        }
        m_menuStack->setCurrentWidget(m_menuEmpty);
        return;
    }

    const RouteAvailable available = m_config.routeAvailable
                                         ? m_config.routeAvailable
                                         : NavRouteTable::availability(m_config.portal);
    QWidget *list = m_menuScroll->widget();
    for (const QJsonValue &itemValue : std::as_const(m_config.menus)) {
        // A value that is no object becomes an empty one here and still gets its row, which keeps
        // m_items in step with the indexes of m_config.menus.
        const QJsonObject item = itemValue.toObject();
        const QString name = crm_nav::readText(item.value(QStringLiteral("name")));
        const QString route = crm_nav::readText(item.value(QStringLiteral("route")));
        const bool group = !crm_nav::childrenOf(itemValue).isEmpty();
        auto *rail = new RailItem(crm_nav::navIconForName(name), name, list);
        rail->setObjectName(QStringLiteral("railItem:") + name);
        rail->setHasChildren(group);
        rail->setExpanded(m_wide);
        if (group) {
            // A group none of whose entries can be opened looks disabled like them.
            const QList<NavEntry> entries = crm_nav::flattenMenus(QJsonArray{itemValue});
            // A null check lets every route through. A group that flattens to no entries is
            // disabled, as any_of is false for an empty list.
            rail->setEnabled(std::any_of(entries.begin(), entries.end(), [&](const NavEntry &e) {
                return !available || available(e.route);
            }));
        } else {
            // A leaf without a route leads nowhere and is disabled, whatever the availability
            // check says.
            rail->setEnabled(!route.isEmpty() && (!available || available(route)));
        }
        // Open groups are remembered by name, which lets the state outlast the rows; two groups
        // sharing a name open and close together.
        const bool open = group && m_openGroups.contains(name);
        // A group opens or closes in place, its entries under it.
        connect(rail, &DockControl::clicked, this, [this, group, name, route] {
            if (group) {
                // remove() reports whether the name was in the set: if so, the group was open and
                // is now closed, otherwise it is added.
                if (!m_openGroups.remove(name))
                    m_openGroups.insert(name);
                // Queued, because a rebuild retires the very row whose clicked signal is still
                // being delivered; it has to wait until that handler has returned.
                QMetaObject::invokeMethod(this, &CrmFloatingDock::rebuildMenu, Qt::QueuedConnection);
            } else if (!route.isEmpty()) {
                detach(m_tracker->trackedNavigate(route));
            }
        });
        m_menuLayout->addWidget(rail);
        m_items.append(rail);
        if (!open)
            continue;
        auto *entries = new QWidget(list);
        entries->setObjectName(QStringLiteral("railGroup:") + name);
        auto *entriesLayout = new QVBoxLayout(entries);
        entriesLayout->setContentsMargins(8, 0, 0, 0);
        entriesLayout->setSpacing(0);
        // The group's entries appear as one flat list, indented by 8 under its row.
        for (const NavEntry &entry : crm_nav::flattenMenus(crm_nav::childrenOf(itemValue))) {
            auto *child = new RailItem(entry.icon, entry.label, entries);
            child->setObjectName(QStringLiteral("railChild:") + entry.label);
            child->setExpanded(m_wide);
            child->setEnabled(!available || available(entry.route));
            // The route is captured by value, since entry ends with this pass of the loop.
            connect(child, &DockControl::clicked, this,
                    [this, r = entry.route] { detach(m_tracker->trackedNavigate(r)); });
            entriesLayout->addWidget(child);
            m_childItems.append({child, entry.route});
        }
        m_menuLayout->addWidget(entries);
    }
    // Takes up the spare height so that a short menu stays at the top instead of spreading out.
    m_menuLayout->addStretch();
    m_menuStack->setCurrentWidget(m_menuScroll);
    // New rows do not know the current route, so the highlight is applied again.
    refreshActive();
}

// Moves the highlight without rebuilding. A top-level row lights up when its menu holds the active
// route, so a closed group still shows where the user is; an entry needs an exact match. With no
// active route all are switched off.
void CrmFloatingDock::refreshActive()
{
    const QString active = m_tracker->activeRoute().value_or(QString());
    // Row i belongs to menu i, a pairing set up by rebuildMenu; the double bound keeps the index
    // valid in both lists.
    for (qsizetype i = 0; i < m_items.size() && i < m_config.menus.size(); ++i)
        m_items[i]->setActive(!active.isEmpty() &&
                              crm_nav::menuHoldsRoute(m_config.menus.at(i), active));
    for (const auto &[item, route] : std::as_const(m_childItems))
        item->setActive(!active.isEmpty() && route == active);
}

// The designation wins. The configured role label is used only if the account has no label either:
// with a label but no designation the result is empty, even when a role label is set, and the line
// is hidden.
QString CrmFloatingDock::subtitle() const
{
    if (const std::optional<QString> designation = AccountLevel::designation())
        return *designation;
    if (!AccountLevel::label())
        return m_config.roleLabel.value_or(QString());
    return {};
}

QWidget *CrmFloatingDock::buildUserCard(QWidget *parent)
{
    auto *card = new FilledBox(m_theme.surfaceMuted, 12, parent);
    card->setObjectName(QStringLiteral("railUserCard"));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(8, 8, 4, 8);
    row->setSpacing(0);
    row->addWidget(new DockAvatar(m_config.userName, 32, card));
    row->addSpacing(10);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto *name = new QLabel(m_config.userName, card);
    name->setObjectName(QStringLiteral("railUserName"));
    // Plain text shows a name such as "<b>Al</b>" as typed rather than as markup.
    name->setTextFormat(Qt::PlainText);
    name->setFont(nav_look::font(12.5, 700));
    name->setProperty("navRole", QStringLiteral("title"));
    name->setMinimumWidth(0);
    // The label's own width is ignored, so a long name is cut off at the space available instead
    // of pushing the logout button out of the card.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addStretch();
    texts->addWidget(name);
    m_subtitle = new QLabel(subtitle(), card);
    m_subtitle->setObjectName(QStringLiteral("railUserSubtitle"));
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setFont(nav_look::font(10, 600, 0.6));
    m_subtitle->setProperty("navRole", QStringLiteral("muted"));
    m_subtitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Once hidden, the line takes no space, and the stretches above and below centre the name
    // alone.
    m_subtitle->setVisible(!m_subtitle->text().isEmpty());
    texts->addWidget(m_subtitle);
    texts->addStretch();
    row->addLayout(texts, 1);
    auto *logout =
        new RailIconButton(QStringLiteral("logout_rounded"), QStringLiteral("Logout"), true, card);
    logout->setObjectName(QStringLiteral("railLogout"));
    connect(logout, &DockControl::clicked, this, [this] {
        // Looked up at the time of the click; without a callback the button does nothing.
        if (m_config.onLogout)
            m_config.onLogout();
    });
    row->addWidget(logout);
    return card;
}

// Has three forms: a Logout row when there is no user name, the user card when wide, and an avatar
// above a Logout row when narrow. The portal switcher row comes first in each of them if one is
// configured.
void CrmFloatingDock::rebuildFooter()
{
    clearLayout(m_footerLayout, LayoutClear::Retire);
    // The label belonged to the card just retired; buildUserCard sets it again only in the wide
    // form.
    m_subtitle = nullptr;
    const auto logout = [this] {
        if (m_config.onLogout)
            m_config.onLogout();
    };

    if (m_config.portalSwitcher) {
        auto *item = new RailItem(QStringLiteral("swap_horiz_rounded"),
                                  QStringLiteral("Switch portal"), m_footer);
        item->setObjectName(QStringLiteral("railSwitchPortal"));
        item->setExpanded(m_wide);
        connect(item, &DockControl::clicked, this, [this] {
            // The switcher is read from m_config on the click, and the check guards the
            // dereference of the optional.
            if (m_config.portalSwitcher)
                openPortalSwitcherDialog(this, *m_config.portalSwitcher);
        });
        m_footerLayout->addWidget(item);
    }
    if (m_config.userName.isEmpty()) {
        auto *item =
            new RailItem(QStringLiteral("logout_rounded"), QStringLiteral("Logout"), m_footer);
        item->setObjectName(QStringLiteral("railLogout"));
        item->setDanger(true);
        item->setExpanded(m_wide);
        connect(item, &DockControl::clicked, this, logout);
        m_footerLayout->addWidget(item);
    } else if (m_wide) {
        m_footerLayout->addSpacing(4);
        m_footerLayout->addWidget(buildUserCard(m_footer));
    } else {
        m_footerLayout->addSpacing(4);
        auto *avatar = new DockAvatar(m_config.userName, 30, m_footer);
        avatar->setObjectName(QStringLiteral("railAvatar"));
        avatar->setToolTip(m_config.userName);
        m_footerLayout->addWidget(avatar, 0, Qt::AlignHCenter);
        m_footerLayout->addSpacing(4);
        auto *item =
            new RailItem(QStringLiteral("logout_rounded"), QStringLiteral("Logout"), m_footer);
        item->setObjectName(QStringLiteral("railLogout"));
        item->setDanger(true);
        // This branch is reached only when the rail is narrow; crossing the threshold rebuilds the
        // footer, so the row need not be switched later.
        item->setExpanded(false);
        connect(item, &DockControl::clicked, this, logout);
        m_footerLayout->addWidget(item);
    }
}
