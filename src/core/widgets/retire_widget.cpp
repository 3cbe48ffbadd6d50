/*
 * Takes replaced widgets off screen at once and leaves their destruction to the event loop, so a
 * handler still running on one can return.
 */
#include "core/widgets/retire_widget.h"

#include <QLayout>
#include <QScrollArea>
#include <QWidget>

void retireWidget(QWidget *widget)
{
    if (!widget)
        return;
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

void retirePage(QWidget *page)
{
    if (!page)
        return;
    const QList<QObject *> parts = page->findChildren<QObject *>();
    for (QObject *o : parts)
        o->setObjectName(QString());
    page->setObjectName(QString());
    if (QWidget *parent = page->parentWidget(); parent && parent->layout())
        parent->layout()->removeWidget(page);
    page->hide();
    page->deleteLater();
}

void replaceScrollPage(QScrollArea *area, QWidget *page)
{
    // Taken out first because setWidget deletes the widget it replaces immediately.
    QWidget *old = area->takeWidget();
    area->setWidget(page);
    // Passing the page already shown just puts it back.
    if (old && old != page)
        retireWidget(old);
}
