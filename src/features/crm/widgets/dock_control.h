#pragma once

#include <QWidget>

class QTimer;
class QVariantAnimation;

// Takes a widget out of its parent at once (hidden, unparented) and deletes it later, so that
// a rebuilt dock never shows or finds the old one.
void retireWidget(QWidget *widget);

// Base of the custom-drawn dock controls: a hover flag with an animated hover progress for
// colour changes, an optional hover zoom, the click cursor, a tooltip that waits 350 ms and a
// clicked() signal. A disabled control ignores clicks.
class DockControl : public QWidget
{
    Q_OBJECT
public:
    explicit DockControl(QWidget *parent = nullptr);

    bool isHovered() const { return m_hovered; }
    // 0 when idle, 1 when hovered; animated in between.
    qreal hoverProgress() const { return m_hoverProgress; }
    // The scale while hovered (1: none) and the current, animated scale.
    void setHoverZoom(qreal scale);
    qreal currentScale() const { return m_scale; }
    void setHoverDuration(int ms);

signals:
    void clicked();

protected:
    // Scales the painter about the centre by the current zoom.
    void applyZoom(class QPainter &painter) const;

    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void setHovered(bool hovered);

    bool m_hovered = false;
    bool m_pressed = false;
    qreal m_hoverProgress = 0;
    qreal m_zoom = 1;
    qreal m_scale = 1;
    QVariantAnimation *m_hoverAnimation = nullptr;
    QTimer *m_tooltipTimer = nullptr;
};
