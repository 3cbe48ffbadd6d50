#include "core/widgets/compact_filter_bar.h"

#include "core/widgets/control_look.h"
#include "core/widgets/flow_layout.h"

#include <QScrollArea>
#include <QResizeEvent>
#include <QScrollBar>

namespace {

// A sideways-scrolling row as tall as its content (and its scroll bar when shown).
class FilterScroll : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;

    QSize sizeHint() const override
    {
        const QSize content = widget() ? widget()->sizeHint() : QSize();
        const int bar = needsBar() ? horizontalScrollBar()->sizeHint().height() : 0;
        return {content.width(), content.height() + bar + 2 * frameWidth()};
    }
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    // The row grows by the bar's height once the bar is needed, so the bar never covers the
    // lower edge of the controls.
    void resizeEvent(QResizeEvent *event) override
    {
        QScrollArea::resizeEvent(event);
        const bool needs = needsBar();
        if (needs != m_barShown) {
            m_barShown = needs;
            updateGeometry();
        }
    }

private:
    bool needsBar() const
    {
        return widget() && widget()->sizeHint().width() > width() - 2 * frameWidth();
    }

    bool m_barShown = false;
};

} // namespace

CompactFilterBar::CompactFilterBar(const QList<QWidget *> &children, int spacing, int runSpacing,
                                   bool compact, QWidget *parent)
    : QWidget(parent), m_children(children), m_compact(compact)
{
    setObjectName(QStringLiteral("compactFilterBar"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    if (!compact) {
        auto *holder = new QWidget(this);
        holder->setObjectName(QStringLiteral("filterBarContent"));
        auto *flow = new FlowLayout(holder, spacing, runSpacing);
        for (QWidget *w : children) {
            if (w)
                flow->addWidget(w);
        }
        outer->addWidget(holder);
        return;
    }

    setStyleSheet(controls::compactFilterSheet());
    auto *scroll = new FilterScroll(this);
    scroll->setObjectName(QStringLiteral("filterBarScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto *holder = new QWidget(scroll);
    holder->setObjectName(QStringLiteral("filterBarContent"));
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    for (QWidget *w : children) {
        if (w)
            row->addWidget(w);
    }
    row->addStretch();
    scroll->setWidget(holder);
    outer->addWidget(scroll);
    scroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}
