#pragma once

// Whether a filter pop-up's rows are really painted: the window as shown on the screen (its
// backing store, not a fresh render) must show more than one colour where each row is (an
// unpainted row shows the bare background behind it).

#include "features/leads/widgets/filter_menu_overlay.h"

#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QSet>
#include <QWidget>

inline QString unpaintedFilterRows(QWidget *window, const QList<FilterMenuRow *> &rows)
{
    if (rows.isEmpty())
        return QStringLiteral("no rows");
    window->repaint();
    const QImage shot = window->screen()->grabWindow(window->winId()).toImage();
    QStringList bare;
    for (FilterMenuRow *row : rows) {
        if (!row->isVisible())
            continue;
        const QRect area =
            QRect(row->mapTo(window, QPoint(0, 0)), row->size()).intersected(shot.rect());
        QSet<QRgb> colours;
        for (int y = area.top(); y <= area.bottom() && colours.size() < 2; ++y)
            for (int x = area.left(); x <= area.right() && colours.size() < 2; ++x)
                colours.insert(shot.pixel(x, y));
        if (colours.size() < 2)
            bare << row->objectName();
    }
    return bare.join(QStringLiteral(", "));
}
