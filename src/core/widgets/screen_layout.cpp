/*
 * Stacks a bar above a body that takes the remaining height, optionally scrolling the body with
 * pull to refresh, and lets content scroll once its view is smaller than its least size. For the
 * latter, the scroll area measures the content with leastSize and sizes it by hand whenever the
 * area resizes or a layout request arrives.
 */
#include "core/widgets/screen_layout.h"

#include "core/widgets/pull_to_refresh.h"

#include <QEvent>
#include <QFrame>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace screen_layout {

// Per side, a policy that may shrink counts the minimum hint, one that may not the larger of both
// hints, and Ignored 0. An explicit minimum then overrides the result, even downwards: a hint of
// 300 with minimumWidth 120 gives 120.
QSize leastSize(const QWidget *w)
{
    const QSizePolicy policy = w->sizePolicy();
    const auto side = [](QSizePolicy::Policy p, int hint, int minHint) {
        if (p == QSizePolicy::Ignored)
            return 0;
        return (p & QSizePolicy::ShrinkFlag) ? minHint : std::max(hint, minHint);
    };
    const QSize hint = w->sizeHint();
    const QSize minHint = w->minimumSizeHint();
    QSize s(side(policy.horizontalPolicy(), hint.width(), minHint.width()),
            side(policy.verticalPolicy(), hint.height(), minHint.height()));
    s = s.boundedTo(w->maximumSize());
    if (w->minimumWidth() > 0)
        s.setWidth(w->minimumWidth());
    if (w->minimumHeight() > 0)
        s.setHeight(w->minimumHeight());
    return s.expandedTo(QSize(0, 0));
}

namespace {

class ShortScroll : public QScrollArea
{
public:
    ShortScroll(QWidget *content, QWidget *parent, Qt::Orientations directions)
        : QScrollArea(parent), m_directions(directions)
    {
        setFrameShape(QFrame::NoFrame);
        // What lies behind shows through, as it did behind the content alone.
        viewport()->setAutoFillBackground(false);
        // fit() alone sizes the content; a resizable area would also resize it by its own rule.
        setWidgetResizable(false);
        if (!(directions & Qt::Horizontal))
            setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setWidget(content);
        content->installEventFilter(this);
        // updateGeometry() on the content posts its LayoutRequest to the parent, here the
        // viewport, so both are watched.
        viewport()->installEventFilter(this);
    }

    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QScrollArea::resizeEvent(event);
        fit();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The content's least size changed (a page pushed, a notice shown).
        if (event->type() == QEvent::LayoutRequest &&
            (watched == widget() || watched == viewport()))
            fit();
        return QScrollArea::eventFilter(watched, event);
    }

private:
    void fit()
    {
        QWidget *content = widget();
        if (!content)
            return;
        QSize least = leastSize(content);
        if (!(m_directions & Qt::Horizontal))
            least.setWidth(0);
        // The size without scroll bars, so the result does not depend on which bars show now.
        QSize view = maximumViewportSize();
        const int bar =
            style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
        bool down = least.height() > view.height();
        const bool across = least.width() > view.width() - (down ? bar : 0);
        // One bar can force the other. With a 400x300 view, a bar of 10 and a least size of
        // 410x295, the height fits at first, but the horizontal bar leaves 290, so both show and
        // the content gets 410x295.
        down = down || (across && least.height() > view.height() - bar);
        if (down)
            view.rwidth() -= bar;
        if (across)
            view.rheight() -= bar;
        const QSize size = view.expandedTo(least);
        if (content->size() != size)
            content->resize(size);
    }

    Qt::Orientations m_directions;
};

} // namespace

// screen must have no layout yet, as a widget takes only one.
void barOverBody(QWidget *screen, QWidget *bar, QWidget *body)
{
    auto *layout = new QVBoxLayout(screen);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(body, 1);
}

QScrollArea *barOverScrolledPage(QWidget *screen, QWidget *bar, QWidget *page,
                                 std::function<void()> reload, const QString &scrollName)
{
    auto *scroll = new QScrollArea(screen);
    if (!scrollName.isEmpty())
        scroll->setObjectName(scrollName);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(page);
    pull_to_refresh::attach(scroll, std::move(reload));
    barOverBody(screen, bar, scroll);
    return scroll;
}

// The returned area owns content and deletes it with itself.
QScrollArea *scrollWhenShort(QWidget *content, QWidget *parent, Qt::Orientations directions)
{
    return new ShortScroll(content, parent, directions);
}

} // namespace screen_layout
