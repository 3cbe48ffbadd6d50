#include "features/crm/recovery/recovery_tap_area.h"

#include <QChildEvent>
#include <QLayout>
#include <QPainter>
#include <QStyleOption>

RecoveryTapArea::RecoveryTapArea(QWidget *parent) : QAbstractButton(parent)
{
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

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
    if (event->added()) {
        // Plain children (labels, icons) pass clicks on to the area; buttons keep their own.
        if (auto *w = qobject_cast<QWidget *>(event->child());
            w && !qobject_cast<QAbstractButton *>(w) && !w->property("keepsMouse").toBool())
            w->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}
