/*
 * Places a page body and two docks by hand, with no layout manager. The constructor builds both
 * docks hidden, the setters pass new data on to them, and relayout() picks the dock for the
 * current width and sets the geometries. It runs on each resize, when the rail's width changes,
 * and after new menus or a new portal switcher.
 */
#include "features/shell/widgets/nav_dock_frame.h"

#include "features/shell/nav_look.h"
#include "features/shell/widgets/assistant_button.h"
#include "features/shell/widgets/crm_floating_dock.h"
#include "features/shell/widgets/crm_mobile_dock.h"

#include <QResizeEvent>

using namespace nav_look;

NavDockFrame::NavDockFrame(const NavDockConfig &config, QWidget *body, QWidget *parent)
    : QWidget(parent), m_body(body)
{
    setObjectName(QStringLiteral("navDockFrame"));
    // The body becomes a child before the docks are made, so they stack above it.
    if (m_body)
        m_body->setParent(this);
    m_floating = new CrmFloatingDock(config, this);
    m_mobile = new CrmMobileDock(config, this);
    m_floating->hide();
    m_mobile->hide();
    if (config.assistantButton) {
        m_assistant = new AssistantButton(config.onAskAi, this);
        m_assistant->hide();
    }
    connect(m_floating, &CrmFloatingDock::railWidthChanged, this, &NavDockFrame::relayout);
}

void NavDockFrame::setMenus(const QJsonArray &menus, bool menuLoaded, const QString &menuError)
{
    m_floating->setMenus(menus, menuLoaded, menuError);
    m_mobile->setMenus(menus, menuLoaded, menuError);
    // The pill is centred by its size hint, so its place is worked out again once the docks have
    // new menus.
    relayout();
}

void NavDockFrame::setUserName(const QString &userName)
{
    m_floating->setUserName(userName);
}

void NavDockFrame::setRoleLabel(const std::optional<QString> &roleLabel)
{
    m_floating->setRoleLabel(roleLabel);
}

void NavDockFrame::setPortalSwitcher(const std::optional<PortalSwitcher> &switcher)
{
    m_floating->setPortalSwitcher(switcher);
    m_mobile->setPortalSwitcher(switcher);
    relayout();
}

void NavDockFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void NavDockFrame::relayout()
{
    const int w = width();
    const int h = height();
    const bool wide = w >= railBreakpoint;
    // m_wide starts false, so a narrow first pass would look like no change. m_laidOut makes that
    // pass count, and wideChanged goes out for it too.
    const bool changed = wide != m_wide || !m_laidOut;
    m_wide = wide;
    m_laidOut = true;
    if (wide) {
        m_mobile->hide();
        const int railWidth = m_floating->maximumWidth();
        m_floating->setGeometry(0, 0, railWidth, h);
        m_floating->show();
        int bodyHeight = h;
        if (m_assistant) {
            // The floating "Ask AI" keeps a strip of its own along the bottom: nothing of the
            // page runs under it.
            const QSize size = m_assistant->sizeHint();
            const QMargins shadow = AssistantButton::shadowMargins();
            // The size hint includes the shadow margins. Adding them back pushes the shadow into
            // the gap, so the visible button, not its shadow, ends assistantButtonGap from the
            // right and bottom edges.
            const QRect button(w - assistantButtonGap - size.width() + shadow.right(),
                               h - assistantButtonGap - size.height() + shadow.bottom(),
                               size.width(), size.height());
            m_assistant->setGeometry(button);
            m_assistant->show();
            m_assistant->raise();
            bodyHeight = std::max(0, button.top());
        }
        if (m_body)
            m_body->setGeometry(railWidth, 0, std::max(0, w - railWidth), bodyHeight);
    } else {
        m_floating->hide();
        if (m_assistant)
            m_assistant->hide();
        if (m_body)
            m_body->setGeometry(0, 0, w, std::max(0, h - mobileDockClearance));
        const QSize size = m_mobile->sizeHint();
        const QMargins shadow = CrmMobileDock::shadowMargins();
        // For a height of 800 the visible pill ends at 790 and the body at 722; the pill's bottom
        // shadow reaches below 790.
        const int pillBottom = h - mobileDockBottomGap;
        m_mobile->setGeometry((w - size.width()) / 2,
                              pillBottom - (size.height() - shadow.bottom()), size.width(),
                              size.height());
        m_mobile->show();
        m_mobile->raise();
    }
    // Emitted last, so a slot finds isWide() and the geometries already up to date.
    if (changed)
        emit wideChanged(wide);
}
