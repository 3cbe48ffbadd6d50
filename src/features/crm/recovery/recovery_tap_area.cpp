/*
 * Turns a whole region with arbitrary child widgets into one button. Size questions are passed to
 * the installed layout, falling back to the base class without one, and painting covers only the
 * background, since the children draw the content.
 */
#include "features/crm/recovery/recovery_tap_area.h"

#include <QChildEvent>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QStyleOption>

RecoveryTapArea::RecoveryTapArea(QWidget *parent) : QAbstractButton(parent)
{
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

// Inert differs from disabled: the widget stays enabled, but hitButton refuses every position and
// Tab skips it. The dynamic property makes the state available to style selectors.
void RecoveryTapArea::setInert(bool inert)
{
    m_inert = inert;
    setCursor(inert ? Qt::ArrowCursor : Qt::PointingHandCursor);
    setFocusPolicy(inert ? Qt::NoFocus : Qt::TabFocus);
    setProperty("inert", inert);
}

bool RecoveryTapArea::hitButton(const QPoint &pos) const
{
    return !m_inert && QAbstractButton::hitButton(pos);
}

QSize RecoveryTapArea::sizeHint() const
{
    return layout() ? layout()->sizeHint() : QAbstractButton::sizeHint();
}

QSize RecoveryTapArea::minimumSizeHint() const
{
    return layout() ? layout()->minimumSize() : QAbstractButton::minimumSizeHint();
}

bool RecoveryTapArea::hasHeightForWidth() const
{
    return layout() && layout()->hasHeightForWidth();
}

int RecoveryTapArea::heightForWidth(int width) const
{
    return layout() ? layout()->totalHeightForWidth(width) : QAbstractButton::heightForWidth(width);
}

// QAbstractButton leaves painting to its subclasses. Drawing PE_Widget lets a style sheet's
// background and border appear.
void RecoveryTapArea::paintEvent(QPaintEvent *)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void RecoveryTapArea::childEvent(QChildEvent *event)
{
    QAbstractButton::childEvent(event);
    // Labels and icons pass clicks on to the area; other controls keep their own. Checked on
    // polish, when the child's type is complete.
    if (event->polished()) {
        if (auto *label = qobject_cast<QLabel *>(event->child()))
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}
