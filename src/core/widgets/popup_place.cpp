#include "core/widgets/popup_place.h"

#include "core/widgets/app_filter.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QProxyStyle>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWidgetAction>
#include <algorithm>

namespace {

// Where the pop-up's own code asked it to be, and where it was put last (global).
constexpr char wantedKey[] = "_popupPlaceWanted";
constexpr char placedKey[] = "_popupPlacePlaced";
constexpr char anchorKey[] = "_popupPlaceAnchor";
// A menu taller than its window: set while it scrolls inside it, the style it was given for
// that, and the entry that makes Qt take it for taller than the screen while it is placed.
constexpr char menuFrameKey[] = "_popupPlaceMenuFrame";
constexpr char menuStyledKey[] = "_popupPlaceMenuStyled";
constexpr char menuWatchedKey[] = "_popupPlaceMenuWatched";
constexpr char menuSpacerName[] = "_popupPlaceMenuSpacer";

// The most a pop-up opened under (or beside) its anchor stands off it.
constexpr int maxGap = 24;

bool placing = false; // a move or resize of ours, not the pop-up's own

bool isPopup(const QWidget *w)
{
    return w && w->isWindow() && w->windowType() == Qt::Popup;
}

QRect globalRect(const QWidget *w)
{
    return w->isWindow() ? w->geometry() : QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

// The window's rectangle, within its screen where the two meet.
QRect insideOf(const QWidget *window)
{
    QRect inside = globalRect(window);
    if (const QScreen *screen = window->screen()) {
        const QRect both = inside & screen->availableGeometry();
        if (!both.isEmpty())
            inside = both;
    }
    return inside;
}

// What popup opens from: its set anchor, else its parent when it opened under or beside it.
QRect anchorOf(const QWidget *popup, const QRect &wanted)
{
    if (auto *set = qobject_cast<QWidget *>(popup->property(anchorKey).value<QObject *>());
        set && set->isVisible())
        return globalRect(set);
    const QWidget *parent = popup->parentWidget();
    if (!parent || !parent->isVisible() || (parent->isWindow() && !isPopup(parent)))
        return {};
    const QRect r = globalRect(parent);
    const bool under = wanted.top() >= r.bottom() - 1 && wanted.top() <= r.bottom() + maxGap;
    const bool beside = wanted.left() >= r.right() - 1 && wanted.left() <= r.right() + maxGap;
    return under || beside ? r : QRect();
}

// Qt scrolls a menu only when it is taller than the screen, and bounds its scrolling by the
// screen: scrolled down, a menu with room above it on the screen grows upwards instead. A menu
// taller than its window takes this style, which makes menus scrollable and gives it, as the
// frame its scrolling keeps off the screen's edges, a band no taller than the menu itself.
class MenuScrollStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_Menu_Scrollable)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    int pixelMetric(PixelMetric metric, const QStyleOption *option,
                    const QWidget *widget) const override
    {
        if (metric == PM_MenuDesktopFrameWidth && widget) {
            if (const QVariant frame = widget->property(menuFrameKey); frame.isValid())
                return frame.toInt();
        }
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

QStyle *menuScrollStyle()
{
    static QPointer<MenuScrollStyle> style;
    if (!style)
        style = new MenuScrollStyle; // over the platform's own style
    if (!style->parent())
        style->setParent(qApp);
    return style;
}

int screenHeight(const QWidget *w)
{
    const QScreen *screen = w->screen();
    return screen ? std::max(screen->geometry().height(), screen->availableGeometry().height()) : 0;
}

// Before Qt places a menu taller than the window it opens from: it becomes scrollable, and an
// entry taller than the screen, there only until it shows, makes Qt open it scrolled.
void prepareTallMenu(QMenu *menu)
{
    menu->setProperty(menuFrameKey, QVariant());
    QWidget *window = popup_place::openerWindow(menu);
    if (!window || window == menu || !window->isVisible())
        return;
    if (menu->sizeHint().height() <= insideOf(window).height())
        return;
    if (!menu->property(menuStyledKey).toBool()) {
        if (menu->testAttribute(Qt::WA_SetStyle))
            return; // a style of its own decides how it lays out
        menu->setStyle(menuScrollStyle());
        menu->setProperty(menuStyledKey, true);
    }
    if (menu->findChild<QWidgetAction *>(QLatin1String(menuSpacerName), Qt::FindDirectChildrenOnly))
        return;
    auto *spacer = new QWidgetAction(menu);
    spacer->setObjectName(QLatin1String(menuSpacerName));
    auto *tall = new QWidget;
    tall->setFixedSize(1, screenHeight(menu) + 1);
    spacer->setDefaultWidget(tall);
    menu->addAction(spacer);
}

// Once Qt has placed it scrolled, the menu loses the tall entry.
void dropSpacer(QMenu *menu)
{
    auto *spacer =
        menu->findChild<QWidgetAction *>(QLatin1String(menuSpacerName), Qt::FindDirectChildrenOnly);
    if (!spacer)
        return;
    const bool was = placing;
    placing = true;
    menu->removeAction(spacer);
    delete spacer;
    placing = was;
}

class PopupKeeper : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Polish) {
            // Connected once, after what its own code connected at its making.
            auto *menu = qobject_cast<QMenu *>(watched);
            if (menu && !menu->property(menuWatchedKey).toBool()) {
                menu->setProperty(menuWatchedKey, true);
                connect(menu, &QMenu::aboutToShow, menu, [menu] { prepareTallMenu(menu); });
            }
            return false;
        }
        if (type == QEvent::Hide) {
            if (auto *menu = qobject_cast<QMenu *>(watched); menu && menu->isWindow()) {
                dropSpacer(menu);
                menu->setProperty(menuFrameKey, QVariant());
            }
            return false;
        }
        if (type != QEvent::Show && type != QEvent::Move && type != QEvent::Resize)
            return false;
        if (placing || !watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        if (type == QEvent::Show) {
            if (auto *menu = qobject_cast<QMenu *>(w))
                dropSpacer(menu);
        }
        if (isPopup(w) && (type == QEvent::Show || w->isVisible()))
            popup_place::keepInside(w);
        return false;
    }
};

} // namespace

namespace popup_place {

namespace {

// A scrolling menu's frame leaves Qt less of the screen than the menu's height, so that it
// scrolls the menu where it is rather than growing it.
void keepScrollInside(QWidget *popup)
{
    if (!popup->property(menuStyledKey).toBool() || !qobject_cast<QMenu *>(popup))
        return;
    const int frame = std::max(0, (screenHeight(popup) - popup->height()) / 2 + 1);
    popup->setProperty(menuFrameKey, frame);
}

} // namespace

QRect fitted(const QRect &wanted, const QRect &inside, const QRect &anchor)
{
    const QSize size = wanted.size().boundedTo(inside.size());
    const int w = size.width();
    const int h = size.height();
    const bool hasAnchor = anchor.isValid();
    const bool under = hasAnchor && wanted.top() >= anchor.bottom() - 1;
    const bool beside = hasAnchor && !under && wanted.left() >= anchor.right() - 1;

    int x = wanted.left();
    if (x + w - 1 > inside.right()) {
        const int gap = std::clamp(wanted.left() - anchor.right() - 1, 0, maxGap);
        if (beside && anchor.left() - gap - w >= inside.left())
            x = anchor.left() - gap - w;
        else
            x = inside.right() + 1 - w;
    }
    x = std::max(x, inside.left());

    int y = wanted.top();
    if (y + h - 1 > inside.bottom()) {
        const int gap = std::clamp(wanted.top() - anchor.bottom() - 1, 0, maxGap);
        if (under && anchor.top() - gap - h >= inside.top())
            y = anchor.top() - gap - h;
        else
            y = inside.bottom() + 1 - h;
    }
    y = std::max(y, inside.top());
    return QRect(x, y, w, h);
}

QWidget *openerWindow(const QWidget *popup)
{
    for (const QWidget *w = popup; w;) {
        QWidget *top = w->window();
        if (!isPopup(top))
            return top;
        w = top->parentWidget();
    }
    QWidget *active = QApplication::activeWindow();
    return isPopup(active) ? nullptr : active;
}

void setAnchor(QWidget *popup, QWidget *anchor)
{
    if (!popup)
        return;
    popup->setProperty(anchorKey, QVariant::fromValue<QObject *>(anchor));
    if (anchor)
        QObject::connect(anchor, &QObject::destroyed, popup, [popup, anchor] {
            if (popup->property(anchorKey).value<QObject *>() == anchor)
                popup->setProperty(anchorKey, QVariant());
        });
}

void keepInside(QWidget *popup)
{
    if (!popup || !popup->isWindow())
        return;
    QWidget *window = openerWindow(popup);
    if (!window || window == popup || !window->isVisible())
        return;
    const QPoint at = popup->geometry().topLeft();
    const QVariant wantedAt = popup->property(wantedKey);
    // A position that is not ours was asked for by the pop-up's code.
    if (!wantedAt.isValid() || popup->property(placedKey).toPoint() != at)
        popup->setProperty(wantedKey, at);
    const QRect wanted(popup->property(wantedKey).toPoint(), popup->size());
    QRect anchor = anchorOf(popup, wanted);
    // A menu opened at a point (the mouse's) goes above the point when it has no room under it.
    if (!anchor.isValid() && qobject_cast<QMenu *>(popup))
        anchor = QRect(wanted.topLeft(), QSize(1, 1));
    const QRect place = fitted(wanted, insideOf(window), anchor);
    popup->setProperty(placedKey, place.topLeft());
    if (place == popup->geometry()) {
        keepScrollInside(popup);
        return;
    }
    const bool was = placing;
    placing = true;
    popup->setGeometry(place);
    placing = was;
    popup->setProperty(placedKey, popup->geometry().topLeft());
    keepScrollInside(popup);
}

void showUnder(QWidget *popup, QWidget *anchor, QPoint offset)
{
    if (!popup || !anchor)
        return;
    setAnchor(popup, anchor);
    popup->move(anchor->mapToGlobal(QPoint(0, anchor->height())) + offset);
    keepInside(popup);
    popup->show();
}

void install()
{
    installAppFilterOnce<PopupKeeper>();
}

} // namespace popup_place
