#include "core/widgets/backdrop_blur.h"

#include <QFrame>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace blur {
namespace {

// The widths of three boxes whose passes come closest to a Gaussian of sigma.
std::array<int, 3> boxesFor(qreal sigma)
{
    constexpr int n = 3;
    const qreal ideal = std::sqrt(12 * sigma * sigma / n + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    lower = std::max(lower, 1);
    const int upper = lower + 2;
    const qreal mIdeal = (12 * sigma * sigma - n * lower * lower - 4 * n * lower - 3 * n) / (-4.0 * lower - 4);
    const int m = int(std::lround(mIdeal));
    std::array<int, 3> sizes{};
    for (int i = 0; i < n; ++i)
        sizes[i] = i < m ? lower : upper;
    return sizes;
}

// One box pass of half-width r over `count` pixels spaced `stride` apart, edges repeated.
void boxLine(quint32 *line, int count, int stride, int r, std::vector<quint32> &scratch)
{
    if (r <= 0 || count <= 1)
        return;
    scratch.resize(count);
    for (int i = 0; i < count; ++i)
        scratch[i] = line[qsizetype(i) * stride];
    const auto at = [&](int i) { return scratch[std::clamp(i, 0, count - 1)]; };
    quint32 sa = 0, sr = 0, sg = 0, sb = 0;
    for (int i = -r; i <= r; ++i) {
        const quint32 p = at(i);
        sa += p >> 24;
        sr += (p >> 16) & 0xff;
        sg += (p >> 8) & 0xff;
        sb += p & 0xff;
    }
    const quint32 width = quint32(2 * r + 1);
    const quint32 half = width / 2;
    for (int i = 0; i < count; ++i) {
        line[qsizetype(i) * stride] = (((sa + half) / width) << 24) | (((sr + half) / width) << 16)
                                      | (((sg + half) / width) << 8) | ((sb + half) / width);
        const quint32 in = at(i + r + 1);
        const quint32 out = at(i - r);
        sa += (in >> 24) - (out >> 24);
        sr += ((in >> 16) & 0xff) - ((out >> 16) & 0xff);
        sg += ((in >> 8) & 0xff) - ((out >> 8) & 0xff);
        sb += (in & 0xff) - (out & 0xff);
    }
}

} // namespace

void gaussianApprox(QImage &image, qreal sigma)
{
    if (sigma <= 0 || image.isNull())
        return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    const int w = image.width();
    const int h = image.height();
    const int stride = int(image.bytesPerLine() / 4);
    auto *bits = reinterpret_cast<quint32 *>(image.bits());
    std::vector<quint32> scratch;
    for (const int box : boxesFor(sigma)) {
        const int r = (box - 1) / 2;
        for (int y = 0; y < h; ++y)
            boxLine(bits + qsizetype(y) * stride, w, 1, r, scratch);
        for (int x = 0; x < w; ++x)
            boxLine(bits + x, h, stride, r, scratch);
    }
}

} // namespace blur

BackdropBlur::BackdropBlur(QWidget *parent)
    : QWidget(parent), m_timer(new QTimer(this))
{
    m_timer->setInterval(m_intervalMs);
    connect(m_timer, &QTimer::timeout, this, &BackdropBlur::refresh);
}

void BackdropBlur::setBlurRadius(qreal radius)
{
    m_radius = std::max<qreal>(0, radius);
    m_source = {};
    refresh();
}

void BackdropBlur::setTint(const QColor &tint)
{
    m_tint = tint;
    update();
}

void BackdropBlur::setCornerRadius(qreal radius, int corners)
{
    m_corner = std::max<qreal>(0, radius);
    m_corners = corners;
    update();
}

void BackdropBlur::setRefreshInterval(int ms)
{
    m_intervalMs = std::max(0, ms);
    m_timer->setInterval(m_intervalMs);
    if (m_intervalMs == 0)
        m_timer->stop();
    else if (isVisible())
        m_timer->start();
}

QImage BackdropBlur::capture(const QRect &area) const
{
    QWidget *parent = parentWidget();
    const qreal dpr = devicePixelRatioF();
    QImage image((QSizeF(area.size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(parent->palette().color(parent->backgroundRole()));
    QPainter painter(&image);
    // The parent's own painting, then the siblings stacked below this panel, each with its
    // children. This panel, its children and the siblings above it are left out.
    parent->render(&painter, QPoint(), QRegion(area), QWidget::DrawWindowBackground);
    for (QObject *object : parent->children()) {
        if (object == this)
            break;
        auto *sibling = qobject_cast<QWidget *>(object);
        if (!sibling || sibling->isWindow() || !sibling->isVisible())
            continue;
        const QRect under = sibling->geometry() & area;
        if (under.isEmpty())
            continue;
        sibling->render(&painter, under.topLeft() - area.topLeft(),
                        QRegion(under.translated(-sibling->pos())), QWidget::DrawChildren);
    }
    return image;
}

void BackdropBlur::refresh()
{
    QWidget *parent = parentWidget();
    if (!parent || !isVisible() || m_capturing || size().isEmpty())
        return;
    m_capturing = true;
    // Beyond the panel's edges by the blur's reach, so that the edges blur what lies next to them.
    const int reach = int(std::ceil(m_radius * 3));
    const QRect area = geometry().adjusted(-reach, -reach, reach, reach) & parent->rect();
    QImage source = area.isEmpty() ? QImage() : capture(area);
    m_capturing = false;
    ++m_captures;
    if (area == m_area && source == m_source && !m_blurred.isNull())
        return; // nothing under the panel changed
    m_area = area;
    m_source = source;
    const qreal dpr = devicePixelRatioF();
    if (source.isNull()) {
        m_blurred = {};
    } else {
        QImage blurred = source;
        blur::gaussianApprox(blurred, m_radius * dpr);
        const QRect inside((QPointF(geometry().topLeft() - area.topLeft()) * dpr).toPoint(),
                           (QSizeF(size()) * dpr).toSize());
        m_blurred = blurred.copy(inside);
        m_blurred.setDevicePixelRatio(dpr);
    }
    update();
}

void BackdropBlur::scheduleRefresh()
{
    if (m_scheduled || !isVisible())
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_scheduled = false;
        refresh();
    });
}

QPainterPath BackdropBlur::shape() const
{
    const QRectF r = rect();
    const qreal c = std::min({m_corner, r.width() / 2, r.height() / 2});
    QPainterPath path;
    if (c <= 0) {
        path.addRect(r);
        return path;
    }
    const auto radius = [&](Corner corner) { return (m_corners & corner) ? c : 0.0; };
    const qreal tl = radius(TopLeft), tRight = radius(TopRight);
    const qreal br = radius(BottomRight), bl = radius(BottomLeft);
    path.moveTo(r.left() + tl, r.top());
    path.lineTo(r.right() - tRight, r.top());
    if (tRight > 0)
        path.arcTo(QRectF(r.right() - 2 * tRight, r.top(), 2 * tRight, 2 * tRight), 90, -90);
    path.lineTo(r.right(), r.bottom() - br);
    if (br > 0)
        path.arcTo(QRectF(r.right() - 2 * br, r.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(r.left() + bl, r.bottom());
    if (bl > 0)
        path.arcTo(QRectF(r.left(), r.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(r.left(), r.top() + tl);
    if (tl > 0)
        path.arcTo(QRectF(r.left(), r.top(), 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}

void BackdropBlur::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = shape();
    if (!m_blurred.isNull()) {
        painter.save();
        painter.setClipPath(path);
        painter.drawImage(QPointF(0, 0), m_blurred);
        painter.restore();
    }
    if (m_tint.alpha() > 0)
        painter.fillPath(path, m_tint);
}

void BackdropBlur::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refresh();
    if (m_intervalMs > 0)
        m_timer->start();
}

void BackdropBlur::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_timer->stop();
}

void BackdropBlur::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    scheduleRefresh();
}

void BackdropBlur::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    scheduleRefresh();
}

BackdropBlur *busyVeil(QWidget *parent, qreal blurRadius, const QColor &tint, QWidget *spinner,
                       bool onCard)
{
    auto *veil = new BackdropBlur(parent);
    veil->setBlurRadius(blurRadius);
    veil->setTint(tint);
    auto *column = new QVBoxLayout(veil);
    if (onCard) {
        auto *card = new QFrame(veil);
        card->setObjectName(QStringLiteral("busyVeilCard"));
        card->setStyleSheet(QStringLiteral("#busyVeilCard{background:white;border-radius:16px;}"));
        auto *cardColumn = new QVBoxLayout(card);
        cardColumn->setContentsMargins(20, 20, 20, 20);
        cardColumn->addWidget(spinner, 0, Qt::AlignCenter);
        column->addWidget(card, 0, Qt::AlignCenter);
    } else {
        column->addWidget(spinner, 0, Qt::AlignCenter);
    }
    veil->hide();
    return veil;
}
