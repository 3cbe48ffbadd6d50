#pragma once

#include <QColor>
#include <QWidget>

class QTimer;

// A small busy indicator: an arc turning round. It animates only while shown.
class Spinner : public QWidget
{
    Q_OBJECT
public:
    explicit Spinner(QWidget *parent = nullptr);
    Spinner(int diameter, qreal strokeWidth, const QColor &color, QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    int diameter() const { return m_diameter; }
    void setDiameter(int diameter);
    qreal strokeWidth() const { return m_stroke; }
    void setStrokeWidth(qreal width);

    // True while the animation timer runs.
    bool isSpinning() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void tick();

    QTimer *m_timer = nullptr;
    QColor m_color;
    int m_diameter = 0;
    qreal m_stroke = 0;
    int m_frame = 0;
};
