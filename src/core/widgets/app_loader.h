#pragma once

#include <QColor>
#include <QWidget>

class QTimer;

// A loading animation: a wave of staggered dots, centred in the widget. It animates only while
// shown.
class AppLoader : public QWidget
{
    Q_OBJECT
public:
    // size: the animation's width and height; color: the brand blue when invalid.
    explicit AppLoader(int size = 40, const QColor &color = {}, QWidget *parent = nullptr);

    int loaderSize() const { return m_size; }
    QColor color() const { return m_color; }
    bool isAnimating() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int m_size;
    QColor m_color;
    QTimer *m_timer = nullptr;
    qint64 m_startMs = 0;
};
