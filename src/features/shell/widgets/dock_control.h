#pragma once

#include <QWidget>

class QTimer;
class QVariantAnimation;

class QPainter;
class QRectF;

// Base of the custom-drawn dock controls: a hover flag with an animated hover progress for
// colour changes, an optional hover zoom, the click cursor, a tooltip that waits 350 ms and a
// clicked() signal. A disabled control keeps only its tooltip: no highlight, no zoom, no click.
class DockControl : public QWidget
{
    Q_OBJECT
public:
    explicit DockControl(QWidget *parent = nullptr);

    // The pointer is over the control and the control is enabled.
    bool isHovered() const;
    // 0 when idle or disabled, 1 when hovered; animated in between.
    qreal hoverProgress() const { return m_hoverProgress; }
    // The scale while hovered (1: none) and the current, animated scale.
    void setHoverZoom(qreal scale);
    qreal currentScale() const { return m_scale; }
    void setHoverDuration(int ms);

signals:
    void clicked();

protected:
    // Scales the painter about the centre by the current zoom.
    void applyZoom(QPainter &painter) const;

    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void setHovered(bool hovered);
    // Moves the hover progress towards the current hover state.
    void animateHover();

    bool m_hovered = false; // the pointer is inside, enabled or not
    bool m_pressed = false;
    qreal m_hoverProgress = 0;
    qreal m_zoom = 1;
    qreal m_scale = 1;
    QVariantAnimation *m_hoverAnimation = nullptr;
    QTimer *m_tooltipTimer = nullptr;
};

// The brand gradient filling box: a rounded square of the given radius, a circle when radius < 0.
void paintBrandShape(QPainter &painter, const QRectF &box, qreal radius);

// A control filled with the brand gradient and a white icon in the middle (the rail's logo
// mark, the pill dock's palette button). radius < 0: round.
class GradientIconButton : public DockControl
{
    Q_OBJECT
public:
    GradientIconButton(const QString &icon, int side, qreal radius, qreal iconSize,
                       QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_icon;
    qreal m_radius = 0;
    qreal m_iconSize = 0;
};
