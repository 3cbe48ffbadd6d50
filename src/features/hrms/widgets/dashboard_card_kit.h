#pragma once

// The look of the HRMS home: rounded cards that lift under the mouse, tinted icon squares,
// section headings, and two motion wrappers (HoverLift, FadeSlideIn) that other screens use too.
// Every motion is owned by its widget and can be switched off (Dash::setAnimationsEnabled);
// it is off by default on the offscreen platform, so tests see end states at once.

#include "core/widgets/layout_clear.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QVariant>
#include <QWidget>

class QAbstractAnimation;
class QLayout;
class QPainter;
class QVariantAnimation;
class QVBoxLayout;

namespace Dash {

inline constexpr QRgb accent = 0xFF004B93;
inline constexpr QRgb border = 0xFFE6EDF6;
inline constexpr QRgb muted = 0xFF64748B;
inline constexpr QRgb dark = 0xFF1E293B;
inline constexpr int radius = 16;
inline constexpr int hoverMs = 160;
inline constexpr int entranceMs = 420;
inline constexpr int hoverLiftPx = 3;

// One shadow layer.
struct Shadow
{
    QColor color;
    QPointF offset;
    qreal blur = 0;
};

// The two layers of a resting card.
QList<Shadow> restingShadow();
// The hover shadow of an accent: one layer, the accent at 16 %, (0, 12), blur 22.
QList<Shadow> hoverShadow(const QColor &accent);
// Paints shadows under a rounded rectangle (a soft approximation of a blur).
void paintShadows(QPainter &painter, const QRectF &rect, qreal radius,
                  const QList<Shadow> &shadows);

// The colour as a style-sheet value, alpha included.
QString cssColor(const QColor &color);

bool animationsEnabled();
void setAnimationsEnabled(bool enabled);
// The duration to run: ms, or 0 while animations are off.
int duration(int ms);

} // namespace Dash

// A widget whose look follows a hover value running 0..1 over Dash::hoverMs, ease-out. The
// hovered state changes only on enter and leave, and only when it really differs.
class DashHoverSurface : public QWidget
{
    Q_OBJECT
public:
    explicit DashHoverSurface(QWidget *parent = nullptr);

    bool isHovered() const { return m_hovered; }
    // The animated hover value, 0 (resting) to 1 (hovered).
    qreal hoverValue() const { return m_value; }
    // How far the content is moved up at full hover.
    int liftDistance() const { return m_lift; }
    void setLiftDistance(int lift);
    // The content: laid out inside margins, moved up with the hover.
    void setContent(QWidget *content, int padding = 0);
    QWidget *content() const { return m_content; }
    // Whether mouse enter and leave change the state at all.
    void setHoverable(bool hoverable);
    bool isHoverable() const { return m_hoverable; }

signals:
    void hoverValueChanged(qreal value);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    // Where the surface paints, moved up by the current lift; its margin leaves room for shadows.
    QRectF surfaceRect() const;
    void setHovered(bool hovered);
    static constexpr int kShadowRoom = 12;

private:
    void applyOffset();

    QWidget *m_content = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QVariantAnimation *m_anim = nullptr;
    bool m_hovered = false;
    bool m_hoverable = true;
    qreal m_value = 0;
    int m_lift = Dash::hoverLiftPx;
    int m_padding = 0;
};

// A white rounded card with a hairline border and a soft shadow. A tappable card lifts under
// the mouse and shows a hand pointer; one without a tap action never hovers.
namespace hr_look {
class PressRipple;
}

class DashCard : public DashHoverSurface
{
    Q_OBJECT
public:
    explicit DashCard(QWidget *child = nullptr, int padding = 16, QWidget *parent = nullptr);

    void setTappable(bool tappable);
    bool isTappable() const { return m_tappable; }
    void setAccent(const QColor &accent);
    void setFill(const QColor &fill);
    void setBorderColor(const QColor &border);
    QColor accent() const { return m_accent; }
    // The border drawn now: the given border, or the accent at 35 % while hovered.
    QColor currentBorder() const;

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_tappable = false;
    hr_look::PressRipple *m_ripple = nullptr; // made on the first press
    QColor m_accent{Dash::accent};
    QColor m_fill{Qt::white};
    QColor m_border{Dash::border};
};

// A number that counts from what it shows to its value over 850 ms (ease-out cubic). A whole
// value shows whole numbers throughout; any other value one decimal.
class AnimatedCountText : public QWidget
{
    Q_OBJECT
public:
    explicit AnimatedCountText(double value = 0, QWidget *parent = nullptr);

    void setValue(double value);
    double value() const { return m_target; }
    QString text() const;
    // The text of current while counting towards target.
    static QString format(double current, double target);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVariantAnimation *m_anim = nullptr;
    double m_target = 0;
    double m_shown = 0;
};

// A square of side size (corners 0.32 × size) in the colour at 11 %, holding the icon at half
// the size in the colour.
class DashIconBadge : public QWidget
{
    Q_OBJECT
public:
    DashIconBadge(const QString &icon, const QColor &color, int size = 34,
                  QWidget *parent = nullptr);
    static qreal cornerRadius(int size) { return 0.32 * size; }
    static int iconSize(int size) { return qRound(0.5 * size); }
    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_icon;
    QColor m_color;
    int m_size;
};

// A section heading: the label in capitals, a hairline filling the row, then an optional
// trailing item.
class DashSectionLabel : public QWidget
{
    Q_OBJECT
public:
    explicit DashSectionLabel(const QString &label, QWidget *trailing = nullptr,
                              QWidget *parent = nullptr);
};

// Lifts its child by a distance under the mouse with one shadow (0, 10), blur 18; the pointer
// is left as it is.
class HoverLift : public DashHoverSurface
{
    Q_OBJECT
public:
    HoverLift(QWidget *child, const QColor &shadowColor, int radius = 12, int lift = 3,
              QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_shadow;
    int m_radius;
};

// Fades its child in while it rises 16 into place (ease-out cubic), after a delay. It plays when
// first shown, and again whenever a different replay key is set.
class FadeSlideIn : public QWidget
{
    Q_OBJECT
public:
    FadeSlideIn(QWidget *child, int delayMs = 0, const QVariant &replayKey = {},
                int durationMs = Dash::entranceMs, QWidget *parent = nullptr);

    // Sets the key (and the delay of a replay); a key unequal to the last one replays.
    void setReplayKey(const QVariant &key, int delayMs);
    QVariant replayKey() const { return m_key; }
    // Eased progress 0 (hidden, 16 down) to 1 (in place).
    qreal progress() const { return m_progress; }
    QWidget *child() const { return m_child; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    // A child that grows or shrinks asks its parent to lay out again: pass it on.
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void start();
    void apply();

    QWidget *m_child;
    QPointer<QAbstractAnimation> m_running;
    QVariant m_key;
    int m_delay;
    int m_duration;
    int m_generation = 0;
    bool m_started = false;
    qreal m_progress = 0;
};
