/*
 * Places one child widget by hand on each resize and passes its size policy, limits and hints
 * outwards, so that the enclosing layout can treat the holder much like the content itself.
 */
#include "features/lead_list/widgets/layout_barrier.h"

#include <QResizeEvent>

LayoutBarrier::LayoutBarrier(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("layoutBarrier"));
}

void LayoutBarrier::setContent(QWidget *content)
{
    m_content = content;
    if (!content)
        return;
    // No layout of its own: a layout request of the content ends here.
    content->setParent(this);
    content->setGeometry(rect());
    content->show();
    // Policy and limits are copied once, here; the hints below are asked of the content on each
    // call.
    setSizePolicy(content->sizePolicy());
    setMinimumSize(content->minimumSize());
    setMaximumSize(content->maximumSize());
    updateGeometry();
}

QSize LayoutBarrier::sizeHint() const
{
    // m_content turns null when the content is deleted, and the plain widget's hint applies again.
    return m_content ? m_content->sizeHint() : QWidget::sizeHint();
}

QSize LayoutBarrier::minimumSizeHint() const
{
    return m_content ? m_content->minimumSizeHint() : QWidget::minimumSizeHint();
}

void LayoutBarrier::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_content)
        m_content->setGeometry(rect());
}
