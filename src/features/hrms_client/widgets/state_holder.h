#pragma once

// A plain box for what a page shows inside its LoadedStateView (the rows or the empty state),
// refilled on every render.

#include <QLayout>
#include <QVBoxLayout>
#include <QWidget>

namespace state_holder {

inline QWidget *make(const QString &objectName)
{
    auto *w = new QWidget;
    w->setObjectName(objectName);
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    return w;
}

inline void clear(QWidget *w)
{
    while (QLayoutItem *item = w->layout()->takeAt(0)) {
        if (QWidget *c = item->widget()) {
            c->hide();
            c->setParent(nullptr);
            c->deleteLater();
        }
        delete item;
    }
}

} // namespace state_holder
