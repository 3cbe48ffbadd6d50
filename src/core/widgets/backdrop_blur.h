#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

class QPainterPath;
class QTimer;

namespace blur {
// Blurs image in place: three box passes, which come close to a Gaussian blur of standard
// deviation sigma (in the image's pixels). sigma <= 0 leaves it as it is.
void gaussianApprox(QImage &image, qreal sigma);
} // namespace blur

// A panel that shows a blurred copy of what lies under it (frosted glass), painted without a
// graphics effect. It takes the picture of its parent and of the siblings stacked below it,
// over its own rectangle (never itself, its children or siblings above it), blurs it, lays the
// tint over it and paints that as its background; its children are painted on top as usual.
//
//     auto *bar = new BackdropBlur(page);      // a sibling over the content it frosts
//     bar->setBlurRadius(8);
//     bar->setTint(QColor(255, 255, 255, 180));
//     bar->setCornerRadius(16, BackdropBlur::TopLeft | BackdropBlur::TopRight);
//
// The picture is taken again when it shows, moves or is resized, on refresh(), and on a cheap
// timer while it is visible (the blur itself only runs when the picture changed). Hidden, it
// takes no picture and runs no timer.
class BackdropBlur : public QWidget
{
    Q_OBJECT
public:
    explicit BackdropBlur(QWidget *parent = nullptr);

    // The blur's standard deviation in logical pixels (a Gaussian blur's sigma).
    void setBlurRadius(qreal radius);
    qreal blurRadius() const { return m_radius; }
    // A colour laid over the blurred picture (transparent: none).
    void setTint(const QColor &tint);
    QColor tint() const { return m_tint; }
    enum Corner { TopLeft = 1, TopRight = 2, BottomRight = 4, BottomLeft = 8, AllCorners = 15 };
    // Rounds the given corners (Corner values or-ed) of the panel; the picture and the tint are
    // clipped to them.
    void setCornerRadius(qreal radius, int corners = AllCorners);
    // How often the picture is taken again while visible (0: only on show, move, resize and
    // refresh()). Default 250 ms.
    void setRefreshInterval(int ms);
    int refreshInterval() const { return m_intervalMs; }

    // The blurred picture the panel paints (in device pixels), null before the first one.
    QImage backdrop() const { return m_blurred; }
    // How many pictures were taken (for tests and the benchmark).
    int captureCount() const { return m_captures; }

public slots:
    // Takes the picture under the panel again now (when visible).
    void refresh();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QImage capture(const QRect &area) const;
    void scheduleRefresh();
    QPainterPath shape() const;

    QTimer *m_timer = nullptr;
    QImage m_source; // the last picture taken, before blurring
    QImage m_blurred;
    QRect m_area; // where m_source was taken, in the parent
    QColor m_tint{255, 255, 255, 0};
    qreal m_radius = 8;
    qreal m_corner = 0;
    int m_corners = AllCorners;
    int m_intervalMs = 250;
    int m_captures = 0;
    bool m_capturing = false;
    bool m_scheduled = false;
};

// A busy veil laid over parent's content: the content blurred under tint, spinner centred on it,
// on a white rounded card when onCard. Hidden at first; its owner sets its geometry and shows it.
BackdropBlur *busyVeil(QWidget *parent, qreal blurRadius, const QColor &tint, QWidget *spinner,
                       bool onCard);
