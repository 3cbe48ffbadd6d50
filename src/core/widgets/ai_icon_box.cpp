#include "core/widgets/ai_icon_box.h"

#include "core/theme/icons.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

AiIconBox::AiIconBox(int size, QWidget *parent) : QWidget(parent), m_size(size)
{
    setObjectName(QStringLiteral("aiIconBox"));
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void AiIconBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0, 0, m_size, m_size);
    QLinearGradient fill(box.topLeft(), box.topRight());
    fill.setColorAt(0, QColor(0x004B93));
    fill.setColorAt(1, QColor(0x1D6FBF));
    QPainterPath path;
    const qreal radius = m_size / 3.4;
    path.addRoundedRect(box, radius, radius);
    p.fillPath(path, fill);
    const int glyph = qRound(m_size * 0.52);
    const QRect mark((m_size - glyph) / 2, (m_size - glyph) / 2, glyph, glyph);
    icons::icon(QStringLiteral("auto_awesome"), Qt::white, glyph).paint(&p, mark);
}
