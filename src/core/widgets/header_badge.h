#pragma once

// The count badge of header buttons: a small pill with the count ("99+" from 100), which pops
// in when it appears or its count changes and then breathes gently for a while.

#include <QColor>
#include <QWidget>

class QSequentialAnimationGroup;
class QTimer;
class QVariantAnimation;

class HeaderBadge : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kIntroMs = 300;
    static constexpr int kPulseMs = 1600; // each way
    static constexpr int kPulseForMs = 12800;

    HeaderBadge(int count, const QColor &fill, const QColor &ring, QWidget *parent = nullptr);
    ~HeaderBadge() override;

    // The count of a badge whose count could not be had.
    static constexpr int kUnknown = -1;

    // The text of a count: the number below 100, else "99+"; "!" for kUnknown.
    static QString textFor(int count);

    int count() const { return m_count; }
    void setCount(int count);
    void setColors(const QColor &fill, const QColor &ring);
    QString text() const { return textFor(m_count); }
    QColor fillColor() const { return m_fill; }
    QColor ringColor() const { return m_ring; }

    // The pill's size: at least 16 by 16, with 4 on each side of a text longer than one
    // character.
    QSize pillSize() const;
    // Room around the pill for its glow and its growth while it breathes.
    static int margin();

    // intro x (1 + 0.03 x intro x (2 x pulse - 1))
    qreal scale() const;
    // 0.3 + 0.3 x intro x pulse
    qreal glowOpacity() const;
    qreal introValue() const { return m_introValue; }
    qreal pulseValue() const { return m_pulseValue; }
    bool isPulsing() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void restart();
    QFont textFont() const;

    int m_count = 0;
    QColor m_fill;
    QColor m_ring;
    QVariantAnimation *m_intro = nullptr;
    QSequentialAnimationGroup *m_pulse = nullptr;
    QTimer *m_pulseTimer = nullptr;
    qreal m_introValue = 0;
    qreal m_pulseValue = 0;
};
