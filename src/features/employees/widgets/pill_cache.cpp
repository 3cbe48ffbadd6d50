#include "features/employees/widgets/pill_cache.h"

#include "core/widgets/pill.h"

#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>

namespace employee_ui {

QRect paintPillCached(QPainter &painter, const QRect &area, const QString &text, const pill::Style &style)
{
    if (text.isEmpty())
        return {};
    const QFont font = painter.font();
    const QSize want = pill::sizeFor(font, text, style, painter.device());
    const QSize size(std::min(want.width(), area.width()), std::min(style.height, area.height()));
    if (size.isEmpty())
        return {};
    const QRect box(area.left(), area.top() + (area.height() - size.height()) / 2, size.width(), size.height());
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QString key = QStringLiteral("employeePill:%1:%2x%3:%4:%5:%6:%7:%8:%9")
                            .arg(text)
                            .arg(size.width())
                            .arg(size.height())
                            .arg(dpr)
                            .arg(font.key())
                            .arg(QString::number(style.background.rgba()) + u'/' + QString::number(style.foreground.rgba()) +
                                 u'/' + QString::number(style.border.rgba()) + u'/' + QString::number(style.dot.rgba()))
                            .arg(QString::number(style.padding) + u'/' + QString::number(style.radius) + u'/' +
                                 QString::number(style.leading) + u'/' + QString::number(style.trailing))
                            .arg(style.dotSize)
                            .arg(style.dotGap);
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture)) {
        picture = QPixmap(size * dpr);
        picture.setDevicePixelRatio(dpr);
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        p.setFont(font);
        pill::paint(&p, QRect(QPoint(0, 0), size), text, style, Qt::AlignLeft);
        p.end();
        QPixmapCache::insert(key, picture);
    }
    painter.drawPixmap(box.topLeft(), picture);
    return box;
}

} // namespace employee_ui
