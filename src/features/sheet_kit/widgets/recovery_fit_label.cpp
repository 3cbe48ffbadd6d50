/*
 * Shrinks a label's text by measuring it in its designed font, stepping the size down and setting
 * the result as the label's own style sheet. The designed font is cached, and changeEvent() drops
 * the cache when font, style or parent changes from outside; m_restyling keeps the label's own
 * sheet from doing the same.
 */
#include "features/sheet_kit/widgets/recovery_fit_label.h"

#include "features/sheet_kit/recovery_look.h"

#include <QEvent>
#include <QFontMetrics>
#include <QResizeEvent>

#include <algorithm>

RecoveryFitLabel::RecoveryFitLabel(const QString &text, qreal nominal, QWidget *parent)
    : QLabel(parent), m_fitsOwnWidth(true)
{
    setTextFormat(Qt::PlainText);
    setText(text);
    // Ignored lets a layout make the label narrower than its text, which is what gives the fit
    // something to do.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    QFont f = font();
    f.setPixelSize(recovery_look::fontPx(nominal));
    f.setWeight(QFont::Bold);
    setFont(f);
    // Holds the height of the designed font, so a smaller fit does not make the line lower.
    setMinimumHeight(QFontMetrics(f).height());
}

// m_fitsOwnWidth stays false here, so resizing alone fits nothing and the owner has to call
// fitTo().
RecoveryFitLabel::RecoveryFitLabel(const QString &text, const char *role, QWidget *parent)
    : QLabel(parent), m_floor(0.75)
{
    setTextFormat(Qt::PlainText);
    setText(text);
    recovery_look::setRole(this, role);
}

// Example: a 16 px font with floor 0.75 stops at 12 px, even if the text is still too wide. The
// step to 15.5 gives 15 px and is measured; the step to 15.0 is 15 px again and is not.
void RecoveryFitLabel::fitTo(int room)
{
    // The designed font is the label's own with no size of a previous fit over it: read once,
    // and again only after its font or style changed from elsewhere.
    if (!m_designedKnown) {
        setFitSheet(QString());
        ensurePolished();
        m_designed = font();
        m_designedKnown = true;
    }
    QFont f = m_designed;
    const bool pixels = f.pixelSize() > 0;
    const qreal designed = pixels ? f.pixelSize() : f.pointSizeF();
    const qreal lowest = std::max(designed * m_floor, 1.0);
    qreal size = designed;
    // Half steps; a pixel font is measured again only when its whole size changes.
    int wide = room > 0 ? QFontMetrics(f).horizontalAdvance(text()) : 0;
    while (room > 0 && wide > room && size > lowest) {
        size -= 0.5;
        const int before = f.pixelSize();
        if (pixels)
            f.setPixelSize(std::max(1, int(size)));
        else
            f.setPointSizeF(size);
        if (!pixels || f.pixelSize() != before)
            wide = QFontMetrics(f).horizontalAdvance(text());
    }
    if (size < designed)
        setFitSheet(pixels ? QStringLiteral("font-size: %1px;").arg(f.pixelSize())
                           : QStringLiteral("font-size: %1pt;").arg(size));
    else
        setFitSheet(QString());
}

void RecoveryFitLabel::setFitSheet(const QString &sheet)
{
    // Skips a needless restyle when a resize leads to the same size.
    if (styleSheet() == sheet)
        return;
    m_restyling = true;
    setStyleSheet(sheet);
    m_restyling = false;
}

void RecoveryFitLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    if (m_fitsOwnWidth)
        fitTo(contentsRect().width());
}

void RecoveryFitLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    const QEvent::Type type = event->type();
    // The next fitTo() reads the font again; the change itself does not refit the text.
    if (!m_restyling &&
        (type == QEvent::FontChange || type == QEvent::StyleChange || type == QEvent::ParentChange))
        m_designedKnown = false;
}
