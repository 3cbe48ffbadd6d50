/*
 * Runs the caller's build function at construction, as wide, and again whenever a resize crosses
 * the threshold.
 */
#include "features/reimbursement/widgets/width_switch.h"

#include <QLayout>
#include <QResizeEvent>

WidthSwitch::WidthSwitch(int threshold, Build build, const QList<QWidget *> &parts)
    : m_threshold(threshold), m_build(std::move(build))
{
    for (QWidget *w : parts)
        w->setParent(this);
    apply(true);
}

void WidthSwitch::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool wide = width() >= m_threshold;
    if (wide != m_wide)
        apply(wide);
}

void WidthSwitch::apply(bool wide)
{
    m_wide = wide;
    // A widget holding a layout refuses a second one, so the old one goes first; the parts survive
    // as children of this widget.
    delete layout();
    m_build(wide, this);
}
