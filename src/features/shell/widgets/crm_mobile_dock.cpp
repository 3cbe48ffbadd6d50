/*
 * Builds and paints a pill-shaped row of buttons that adapts to the width of its window. The
 * constructor, the two setters, a change of parent and a resize of the window all lead to
 * relayout(), which asks fit() for a number of quick entries and a button side, then rebuilds the
 * row if that pair changed or the caller forces it. Clicks on quick entries go through the
 * tracker, whose activeRouteChanged signal comes back to refreshActive() to mark the matching
 * button. The dock paints the shadows itself, beneath its child buttons, so its margins must leave
 * room for them.
 */
#include "features/shell/widgets/crm_mobile_dock.h"

#include "core/async.h"
#include "core/widgets/layout_clear.h"
#include "features/shell/models/active_nav.h"
#include "features/shell/models/nav_route_table.h"
#include "features/shell/widgets/assistant_texts.h"
#include "features/shell/widgets/dock_icon_button.h"
#include "features/shell/widgets/dock_palette.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

using namespace nav_look;

namespace {

// Must add up exactly what relayout() puts in the row: a gap on both sides of each button, the
// round palette button at its own fixed size, the pill's padding, and the 2 px spacer that exists
// only when there are quick entries. A change to the row's contents has to be made here too, or
// fit() picks a wrong size.
int rowWidth(int quick, int buttons, int side)
{
    return (quick + buttons) * (side + 2 * dockButtonGap) + 2 * pillPaddingH + paletteButtonSize +
           2 * dockButtonGap + (quick > 0 ? 2 : 0);
}

} // namespace

// Tries sizes in order of preference: as many entries as possible first, then the largest buttons.
// With 3 candidates it shrinks all the buttons step by step; only when 3 entries don't fit at the
// smallest side does it go to 2, starting again at the largest side. Each turn lowers the side or
// the count, so the loop ends.
CrmMobileDock::Fit CrmMobileDock::fit(int windowWidth, int candidates, bool hasSwitcher)
{
    // Ask AI and Logout are fixed; the palette button is not counted here because rowWidth() adds
    // it separately.
    const int buttons = 2 + (hasSwitcher ? 1 : 0);
    const int room = windowWidth - pillWindowMargin;
    int n = std::max(0, candidates);
    int side = dockButtonMax;
    while (rowWidth(n, buttons, side) > room) {
        if (side > dockButtonMin) {
            side -= dockButtonStep;
        } else if (n == 0) {
            break; // nothing left to drop: the row overflows
        } else {
            --n;
            // Dropping an entry frees width, so the remaining buttons may be able to grow back.
            side = dockButtonMax;
        }
    }
    return {n, side};
}

QJsonArray CrmMobileDock::quickCandidates(const QJsonArray &menus)
{
    QJsonArray out;
    for (const QJsonValue &item : menus) {
        // The limit counts accepted items, not inspected ones: a group, A, an item without a
        // route, B, C and D give A, B and C when the limit is 3.
        if (out.size() >= dockQuickMax)
            break;
        if (!crm_nav::childrenOf(item).isEmpty())
            continue;
        if (crm_nav::readText(item.toObject().value(QStringLiteral("route"))).isEmpty())
            continue;
        out.append(item);
    }
    return out;
}

QMargins CrmMobileDock::shadowMargins()
{
    // The bottom is deepest because paintEvent() shifts the pill's shadow 12 px down.
    return {16, 8, 16, 24};
}

CrmMobileDock::CrmMobileDock(const NavDockConfig &config, QWidget *parent)
    : QWidget(parent), m_config(config)
{
    setObjectName(QStringLiteral("crmMobileDock"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The tracker and the row must exist before relayout() runs below, since it fills the row and
    // reads the active route.
    m_tracker = new ActiveNavTracker(this);
    m_tracker->setNavigate(m_config.onNavigate ? m_config.onNavigate
                                               : NavRouteTable::navigator(this, m_config.portal));
    m_tracker->setRouteAvailable(m_config.routeAvailable
                                     ? m_config.routeAvailable
                                     : NavRouteTable::availability(m_config.portal));
    connect(m_tracker, &ActiveNavTracker::activeRouteChanged, this, &CrmMobileDock::refreshActive);

    m_row = new QHBoxLayout(this);
    m_row->setSpacing(0);
    // The dock takes the row's size hint as its fixed size, so its own width follows the buttons
    // and can't serve as the space to fit into.
    m_row->setSizeConstraint(QLayout::SetFixedSize);
    const QMargins shadow = shadowMargins();
    m_row->setContentsMargins(shadow.left() + pillPaddingH, shadow.top() + pillPaddingV,
                              shadow.right() + pillPaddingH, shadow.bottom() + pillPaddingV);
    watchWindow();
    relayout(true);
}

std::optional<QString> CrmMobileDock::activeRoute() const
{
    return m_tracker->activeRoute();
}

void CrmMobileDock::setMenus(const QJsonArray &menus, bool menuLoaded, const QString &menuError)
{
    m_config.menus = menus;
    m_config.menuLoaded = menuLoaded;
    m_config.menuError = menuError;
    // Forced, because new names, routes or an error text can need new buttons even when the fit
    // stays the same.
    relayout(true);
}

void CrmMobileDock::setPortalSwitcher(const std::optional<PortalSwitcher> &switcher)
{
    m_config.portalSwitcher = switcher;
    relayout(true);
}

void CrmMobileDock::openPalette(const std::optional<QString> &initialQuery)
{
    openDockPalette(*m_tracker, initialQuery, m_config.menus, m_config.menuLoaded, m_config.portal);
}

QRect CrmMobileDock::pillRect() const
{
    return rect().marginsRemoved(shadowMargins());
}

// Moves the resize filter to the current top-level window. A dock without a parent is its own
// window and gets no filter, as its size is a result of the layout and not an input to it.
void CrmMobileDock::watchWindow()
{
    QWidget *w = window();
    if (w == m_window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = w;
    if (m_window && m_window != this)
        m_window->installEventFilter(this);
}

bool CrmMobileDock::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange)
        relayout();
    return QWidget::event(event);
}

bool CrmMobileDock::eventFilter(QObject *watched, QEvent *event)
{
    // Only watches: the resize still goes on to the window.
    if (watched == m_window && event->type() == QEvent::Resize)
        relayout();
    return QWidget::eventFilter(watched, event);
}

// Without force, a resize that leaves the fit unchanged returns early and keeps the existing
// buttons. The initial m_fit has a count of -1, which fit() never returns.
void CrmMobileDock::relayout(bool force)
{
    watchWindow();
    const QJsonArray candidates = quickCandidates(m_config.menus);
    // With no outer window there is no width to respect, so a huge one (1048576) lets every
    // candidate show at full size.
    const int windowWidth = m_window && m_window != this ? m_window->width() : 1 << 20;
    const Fit f = fit(windowWidth, int(candidates.size()), m_config.portalSwitcher.has_value());
    if (f == m_fit && !force)
        return;
    m_fit = f;

    clearLayout(m_row, LayoutClear::Retire);
    // These lists point at the buttons just taken out of the row, so they are emptied before new
    // ones are added.
    m_quick.clear();
    m_quickRoutes.clear();

    const RouteAvailable available = m_config.routeAvailable
                                         ? m_config.routeAvailable
                                         : NavRouteTable::availability(m_config.portal);
    const auto add = [this](QWidget *w) {
        m_row->addSpacing(dockButtonGap);
        m_row->addWidget(w);
        m_row->addSpacing(dockButtonGap);
    };
    for (int i = 0; i < f.quickCount; ++i) {
        const QJsonObject item = candidates.at(i).toObject();
        const QString name = crm_nav::readText(item.value(QStringLiteral("name")));
        const QString route = crm_nav::readText(item.value(QStringLiteral("route")));
        auto *button = new DockIconButton(crm_nav::navIconForName(name), name, f.side, this);
        button->setObjectName(QStringLiteral("dockQuick:") + name);
        // An empty availability function means no restriction.
        button->setEnabled(!available || available(route));
        connect(button, &DockControl::clicked, this,
                [this, route] { detach(m_tracker->trackedNavigate(route)); });
        add(button);
        // The two lists run in parallel: refreshActive() pairs button i with route i.
        m_quick.append(button);
        m_quickRoutes.append(route);
    }
    if (f.quickCount > 0)
        m_row->addSpacing(2);

    // The round palette button: the brand gradient with a white search icon.
    auto *palette =
        new GradientIconButton(QStringLiteral("search_rounded"), paletteButtonSize, -1, 21, this);
    palette->setObjectName(QStringLiteral("dockPalette"));
    palette->setAccessibleName(QStringLiteral("Search & menu"));
    // A menu that failed is not one to search: the button is off, its tooltip says why.
    palette->setEnabled(m_config.menuError.isEmpty());
    palette->setToolTip(m_config.menuError.isEmpty() ? QStringLiteral("Search & menu")
                                                     : m_config.menuError);
    connect(palette, &DockControl::clicked, this, [this] { openPalette(); });
    add(palette);
    // Kept so that paintEvent() can draw the glow around it.
    m_paletteButton = palette;

    auto *ai =
        new DockIconButton(QStringLiteral("auto_awesome"), assistant_texts::askAi(), f.side, this);
    ai->setObjectName(QStringLiteral("dockAskAi"));
    // Without the shell's assistant action the button shows disabled, keeping its tooltip.
    ai->setEnabled(bool(m_config.onAskAi));
    connect(ai, &DockControl::clicked, this, [this] {
        if (m_config.onAskAi)
            m_config.onAskAi();
    });
    add(ai);

    if (m_config.portalSwitcher) {
        auto *sw = new DockIconButton(QStringLiteral("swap_horizontal_circle_rounded"),
                                      QStringLiteral("Switch portal"), f.side, this);
        sw->setObjectName(QStringLiteral("dockSwitchPortal"));
        connect(sw, &DockControl::clicked, this, [this] {
            if (m_config.portalSwitcher)
                openPortalSwitcherDialog(this, *m_config.portalSwitcher);
        });
        add(sw);
    }

    auto *logout = new DockIconButton(QStringLiteral("logout_rounded"), QStringLiteral("Logout"),
                                      f.side, this);
    logout->setObjectName(QStringLiteral("dockLogout"));
    logout->setDanger(true);
    connect(logout, &DockControl::clicked, this, [this] {
        if (m_config.onLogout)
            m_config.onLogout();
    });
    add(logout);

    // New buttons start inactive, so the mark is set again after each rebuild.
    refreshActive();
    adjustSize();
    updateGeometry();
}

// With no active route every button is cleared. The whole dock repaints because the active
// button's glow is drawn by the dock, outside the button's own rectangle.
void CrmMobileDock::refreshActive()
{
    const std::optional<QString> active = m_tracker->activeRoute();
    for (qsizetype i = 0; i < m_quick.size(); ++i)
        m_quick[i]->setActive(active && *active == m_quickRoutes.at(i));
    update();
}

// Order matters: the pill covers the middle of its own shadow, and the glows go on top of the
// pill. The children paint after their parent, so the buttons cover the middle of the glows.
void CrmMobileDock::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF pill(pillRect());
    paintShadow(p, pill, pillRadius, withAlpha(black, 0.3), QPointF(0, 12), 26);
    p.setPen(Qt::NoPen);
    p.setBrush(m_theme.surface);
    p.drawRoundedRect(pill, pillRadius, pillRadius);
    if (m_paletteButton)
        paintShadow(p, QRectF(m_paletteButton->geometry()), -1, withAlpha(brandBlue, 0.45),
                    QPointF(0, 8), 18);
    // The radius factor 0.32 matches the corners that DockIconButton draws, so the glow follows
    // the button's shape: 12.8 px at a side of 40.
    for (DockIconButton *b : std::as_const(m_quick)) {
        if (b->isActive())
            paintShadow(p, QRectF(b->geometry()), 0.32 * b->side(), withAlpha(brandBlue, 0.4),
                        QPointF(0, 5), 14);
    }
}
