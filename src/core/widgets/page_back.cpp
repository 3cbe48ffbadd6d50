#include "core/widgets/page_back.h"

#include "core/navigator.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/sheet_host.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QStackedWidget>

namespace {

const char *const kMark = "pageBack";

// The page of the navigator that holds widget: its ancestor standing in the navigator's host.
QWidget *pageOf(const QWidget *widget, Navigator *nav)
{
    QStackedWidget *host = nav ? nav->host() : nullptr;
    if (!host)
        return nullptr;
    const QWidget *page = widget;
    while (page && page->parentWidget() != host)
        page = page->parentWidget();
    return const_cast<QWidget *>(page);
}

bool isBackKey(QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        return (key->key() == Qt::Key_Escape && mods == Qt::NoModifier) ||
               (key->key() == Qt::Key_Left && mods == Qt::AltModifier) || key->key() == Qt::Key_Back;
    }
    if (event->type() == QEvent::MouseButtonRelease)
        return static_cast<QMouseEvent *>(event)->button() == Qt::BackButton;
    return false;
}

// One filter for the application: a back key that reached a window unused goes to the back
// control of the page that window shows on top.
class BackKeys : public QObject
{
public:
    static BackKeys &instance()
    {
        static auto *keys = [] {
            auto *k = new BackKeys;
            qApp->installEventFilter(k);
            return k;
        }();
        return *keys;
    }

    void add(QAbstractButton *back)
    {
        m_backs.removeAll(nullptr);
        m_backs.append(back);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!isBackKey(event) || !watched->isWidgetType())
            return false;
        // A key counts once no widget took it on its way up; no widget uses the mouse's back
        // button, so it counts wherever it is released.
        auto *target = static_cast<QWidget *>(watched);
        const bool mouse = event->type() == QEvent::MouseButtonRelease;
        // Buttons and scroll areas take the arrow keys whatever the modifiers, and no control
        // here uses Alt+Left: it counts as it reaches the focused widget.
        const bool altLeft = !mouse && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Left &&
                             target == QApplication::focusWidget();
        if (!mouse && !target->isWindow() && !altLeft)
            return false;
        QWidget *window = target->window();
        if (QApplication::activePopupWidget())
            return false;
        for (SheetHost *sheet : window->findChildren<SheetHost *>())
            if (sheet->isOpen())
                return false;
        for (const QPointer<QAbstractButton> &back : std::as_const(m_backs)) {
            if (!back || back->window() != window || !back->isVisible() || !back->isEnabled())
                continue;
            Navigator *nav = Navigator::of(back);
            QWidget *page = pageOf(back, nav);
            if (!page || !nav->isTopRoute(page))
                continue;
            event->accept();
            back->click();
            return true;
        }
        return false;
    }

private:
    QList<QPointer<QAbstractButton>> m_backs;
};

// Shows back only while its page sits above another page, following the navigator.
class BackFollower : public QObject
{
public:
    explicit BackFollower(QAbstractButton *back) : QObject(back), m_back(back)
    {
        back->installEventFilter(this);
        watchBar();
        update();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_back && event->type() == QEvent::ParentChange) {
            watchBar();
            update();
        } else if (watched == m_bar && event->type() == QEvent::Show) {
            update();
        }
        return false;
    }

private:
    // The bar holding the button is shown with its page (the button itself may be hidden).
    void watchBar()
    {
        QWidget *bar = m_back->parentWidget();
        if (bar == m_bar)
            return;
        if (m_bar)
            m_bar->removeEventFilter(this);
        m_bar = bar;
        if (m_bar)
            m_bar->installEventFilter(this);
    }

    void update()
    {
        m_back->setVisible(page_back::canGoBack(m_back));
        Navigator *nav = Navigator::of(m_back);
        if (!nav || nav == m_nav)
            return;
        m_nav = nav;
        const auto again = [this] { m_back->setVisible(page_back::canGoBack(m_back)); };
        connect(nav, &Navigator::didPush, this, again);
        connect(nav, &Navigator::didPop, this, again);
        connect(nav, &Navigator::didRemove, this, again);
        connect(nav, &Navigator::didReplace, this, again);
    }

    QAbstractButton *m_back;
    QPointer<QWidget> m_bar;
    QPointer<Navigator> m_nav;
};

} // namespace

namespace page_back {

void attach(QAbstractButton *back, bool follow)
{
    back->setProperty(kMark, true);
    BackKeys::instance().add(back);
    if (follow)
        new BackFollower(back);
}

bool canGoBack(const QWidget *widget)
{
    Navigator *nav = Navigator::of(widget);
    QWidget *page = pageOf(widget, nav);
    return page && nav->host()->indexOf(page) > 0;
}

void setRoot(QWidget *page)
{
    page->setProperty("pageRoot", true);
}

bool isRoot(const QWidget *page)
{
    return page && page->property("pageRoot").toBool();
}

QAbstractButton *button(const QColor &color, QWidget *page)
{
    auto *back = new HeaderIconButton(QStringLiteral("arrow_back_rounded"), color);
    back->setObjectName(QStringLiteral("pageBack"));
    back->setToolTip(QStringLiteral("Back"));
    QPointer<QWidget> owner(page);
    QObject::connect(back, &QAbstractButton::clicked, page, [owner] {
        if (Navigator *nav = owner ? Navigator::of(owner) : nullptr)
            nav->back();
    });
    attach(back, true);
    return back;
}

QAbstractButton *backControl(const QWidget *page)
{
    if (!page)
        return nullptr;
    for (QAbstractButton *b : page->findChildren<QAbstractButton *>())
        if (b->property(kMark).toBool() && b->isVisible() && b->isEnabled())
            return b;
    return nullptr;
}

} // namespace page_back
