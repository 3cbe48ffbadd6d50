#pragma once

#include <QColor>
#include <QWidget>

// The grab bar of a draggable bottom sheet: dragging it up or down sets the height of the
// sheet that holds it (SheetHost), between minFactor and maxFactor of the window's height.
class SheetDragHandle : public QWidget
{
    Q_OBJECT
public:
    SheetDragHandle(qreal minFactor, qreal maxFactor, const QColor &color,
                    QWidget *parent = nullptr);

    qreal minFactor() const { return m_min; }
    qreal maxFactor() const { return m_max; }
    // Length of the painted bar (40 unless set).
    void setBarWidth(int width);
    int barWidth() const { return m_barWidth; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    qreal m_min;
    qreal m_max;
    QColor m_color;
    int m_barWidth = 40;
    int m_grab = -1; // where in the panel the drag took hold, or -1
};
