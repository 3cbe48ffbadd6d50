#include "features/sheet_kit/widgets/recovery_fit_label.h"

#include "features/sheet_kit/recovery_look.h"

#include <QFontMetrics>
#include <QResizeEvent>

#include <algorithm>

RecoveryFitLabel::RecoveryFitLabel(const QString &text, qreal nominal, QWidget *parent)
    : QLabel(parent), m_fitsOwnWidth(true)
{
    setTextFormat(Qt::PlainText);
    setText(text);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    QFont f = font();
    f.setPixelSize(recovery_look::fontPx(nominal));
    f.setWeight(QFont::Bold);
    setFont(f);
    setMinimumHeight(QFontMetrics(f).height());
}

RecoveryFitLabel::RecoveryFitLabel(const QString &text, const char *role, QWidget *parent)
    : QLabel(parent), m_floor(0.75)
{
    setTextFormat(Qt::PlainText);
    setText(text);
    recovery_look::setRole(this, role);
}

void RecoveryFitLabel::fitTo(int room)
{
    // The designed font is the label's own with no size of a previous fit over it.
    setStyleSheet(QString());
    ensurePolished();
    QFont f = font();
    const bool pixels = f.pixelSize() > 0;
    const qreal designed = pixels ? f.pixelSize() : f.pointSizeF();
    const qreal lowest = std::max(designed * m_floor, 1.0);
    qreal size = designed;
    while (room > 0 && QFontMetrics(f).horizontalAdvance(text()) > room && size > lowest) {
        size -= 0.5;
        if (pixels)
            f.setPixelSize(std::max(1, int(size)));
        else
            f.setPointSizeF(size);
    }
    if (size < designed)
        setStyleSheet(pixels ? QStringLiteral("font-size: %1px;").arg(f.pixelSize())
                             : QStringLiteral("font-size: %1pt;").arg(size));
}

void RecoveryFitLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    if (m_fitsOwnWidth)
        fitTo(contentsRect().width());
}
