/*
 * Turns a photo reference into pixels and shows it either as a small cropped tile or as a zoomable
 * page in a modal viewer. Tiles and pages load alike: picked bytes are decoded in the constructor,
 * an address is fetched by a coroutine, and both end in take(), which settles the state, drops the
 * spinner and repaints. Tapping a strip tile opens the viewer on the whole list. There a zoomed
 * page keeps mouse drags for itself; otherwise it ignores them, so they climb to the pager, whose
 * currentChanged updates the title and arrows.
 */
#include "features/assets/widgets/asset_photos.h"

#include "core/api_config.h"
#include "core/async.h"
#include "core/theme/icons.h"
#include "core/utils/media_auth.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/spinner.h"
#include "features/assets/models/asset_common.h"

#include <QDialog>
#include <cmath>
#include <QEasingCurve>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>
#include <qcoro/qcorosignal.h>

// Fills address and leaves content empty; the tile and the page test content first, so a ref must
// carry one or the other. A value that is not an object reads as an empty object.
AssetPhotoRef AssetPhotoRef::stored(const QJsonValue &photo)
{
    AssetPhotoRef r;
    r.address = ApiConfig::mediaUrl(asset_common::text(photo.toObject().value(QStringLiteral("image"))));
    return r;
}

AssetPhotoRef AssetPhotoRef::picked(const QByteArray &bytes)
{
    AssetPhotoRef r;
    r.content = bytes;
    return r;
}

AssetPhotoTile::AssetPhotoTile(const AssetPhotoRef &ref, int size, std::function<void()> onTap,
                               std::function<void()> onRemove, bool markedNew, QWidget *parent)
    : QWidget(parent), m_size(size), m_onTap(std::move(onTap)), m_new(markedNew)
{
    setObjectName(QStringLiteral("assetPhotoTile"));
    setFixedSize(size, size);
    if (m_onTap)
        setCursor(Qt::PointingHandCursor);
    // Without onRemove no button is made and removeButton() stays null. The button is a child
    // lying over the tile, so a left click on it does not also run onTap.
    if (onRemove) {
        m_remove = new QToolButton(this);
        m_remove->setObjectName(QStringLiteral("assetPhotoRemove"));
        m_remove->setToolTip(QStringLiteral("Remove photo"));
        m_remove->setIcon(icons::icon(QStringLiteral("close"), Qt::white, 14));
        m_remove->setFixedSize(22, 22);
        // 22 pixels of button plus a 4 pixel margin: on an 88 tile it spans x 62 to 84.
        m_remove->move(size - 26, 4);
        m_remove->setStyleSheet(QStringLiteral("QToolButton{background:rgba(15,23,42,190);border-radius:11px;border:none;}"));
        connect(m_remove, &QToolButton::clicked, this, [r = std::move(onRemove)] { r(); });
    }
    // A ref with neither bytes nor address comes here too: decoding nothing leaves the image null,
    // so the tile is Broken at once and never shows a spinner.
    if (!ref.content.isEmpty() || ref.address.isEmpty()) {
        QImage image;
        image.loadFromData(ref.content);
        // Holds three times the tile's width instead of the full picture, so a 56 tile keeps an
        // image 168 wide, with the height following the ratio.
        take(image.isNull() ? image : image.scaledToWidth(qRound(size * 3.0), Qt::SmoothTransformation));
    } else {
        // A quarter of the tile, held to 14 to 22: a 56 tile gets 14, an 88 tile 22. The tile's
        // size is fixed, so centring it once is enough.
        m_spinner = new Spinner(qBound(14, size / 4, 22), 2, QColor(0xFF94A3B8), this);
        m_spinner->setObjectName(QStringLiteral("assetPhotoSpinner"));
        m_spinner->move((size - m_spinner->diameter()) / 2, (size - m_spinner->diameter()) / 2);
        detach(load(ref.address));
    }
}

// The address is taken by value because the coroutine outlives the constructor call that started
// it. The tile may be deleted during the download, so self is tested before any member is touched.
QCoro::Task<> AssetPhotoTile::load(QString address)
{
    QPointer<AssetPhotoTile> self(this);
    auto loading = media_auth::loadImage(address);
    const QImage image = co_await std::move(loading);
    if (self)
        self->take(image);
}

// Moves the tile out of Loading; a null image, from failed decoding or loading, means Broken. The
// spinner pointer is cleared along with the deletion so nothing reaches it afterwards.
void AssetPhotoTile::take(const QImage &image)
{
    m_image = image;
    m_state = image.isNull() ? State::Broken : State::Shown;
    if (m_spinner) {
        m_spinner->deleteLater();
        m_spinner = nullptr;
    }
    update();
}

void AssetPhotoTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    p.fillPath(path, QColor(0xFFF4F7FC));
    p.save();
    p.setClipPath(path);
    if (m_state == State::Shown) {
        // Covers the tile and crops the overflow evenly: a 168x84 image on a 56 tile scales to
        // 112x56 and is drawn from x -28. The clip path cuts what sticks out.
        const QSize scaled = m_image.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        const QRect target((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled.width(),
                           scaled.height());
        p.drawImage(target, m_image);
    } else if (m_state == State::Broken) {
        const int s = 24;
        p.drawPixmap((width() - s) / 2, (height() - s) / 2,
                     icons::icon(QStringLiteral("broken_image"), QColor(0xFF94A3B8), s).pixmap(s, s));
    }
    // Lifts the clip before the border is stroked; otherwise the outer half of the line would be
    // cut away.
    p.restore();
    p.strokePath(path, QPen(QColor(0xFFE3E9F2), 1));
    if (m_new) {
        QFont f = font();
        f.setPixelSize(10);
        f.setBold(true);
        p.setFont(f);
        const QRect pill(6, height() - 22, 36, 16);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(pill, 8, 8);
        p.setPen(QColor(0xFF004B93));
        p.drawText(pill, Qt::AlignCenter, QStringLiteral("NEW"));
    }
}

void AssetPhotoTile::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_onTap)
        m_onTap();
    QWidget::mouseReleaseEvent(event);
}

AssetPhotoAddTile::AssetPhotoAddTile(const QString &icon, const QString &label, std::function<void()> onTap,
                                     QWidget *parent)
    : QWidget(parent), m_icon(icon), m_label(label), m_onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("assetPhotoAdd"));
    setFixedSize(88, 88);
    if (m_onTap)
        setCursor(Qt::PointingHandCursor);
}

void AssetPhotoAddTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // With no tap handler the tile turns grey and ignores clicks, in step with isActive().
    const QColor c = m_onTap ? QColor(0xFF004B93) : QColor(0xFF94A3B8);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
    QColor fill = c;
    fill.setAlphaF(0.06);
    p.fillPath(path, fill);
    QPen pen(c, 1.2, Qt::DashLine);
    p.strokePath(path, pen);
    p.drawPixmap((width() - 24) / 2, 18, icons::icon(m_icon, c, 24).pixmap(24, 24));
    QFont f = font();
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    p.setPen(c);
    p.drawText(QRect(0, 48, width(), 24), Qt::AlignCenter, m_label);
}

void AssetPhotoAddTile::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_onTap)
        m_onTap();
    QWidget::mouseReleaseEvent(event);
}

AssetPhotoStrip::AssetPhotoStrip(const QJsonArray &photos, QWidget *parent) : QWidget(parent)
{
    auto *flow = new FlowLayout(this, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    // The list is completed before any tile is made, because each tile's callback captures its own
    // copy. Building both in one loop would give the earlier tiles a list that stops short.
    QList<AssetPhotoRef> refs;
    for (const QJsonValue &p : photos)
        refs.append(AssetPhotoRef::stored(p));
    for (int i = 0; i < refs.size(); ++i)
        flow->addWidget(new AssetPhotoTile(refs.at(i), 56, [this, refs, i] {
            detach(asset_photos::showAssetPhotos(this, refs, i));
        }));
}

AssetPhotoPage::AssetPhotoPage(const AssetPhotoRef &ref, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("assetPhotoPage"));
    setMinimumSize(120, 120);
    // The page keeps the picture at full resolution, unlike the tile, since it can be enlarged up
    // to kMaxZoom.
    if (!ref.content.isEmpty() || ref.address.isEmpty()) {
        QImage image;
        image.loadFromData(ref.content);
        take(image);
        return;
    }
    // Not positioned here, as the page gets its real size from the pager later; resizeEvent
    // centres it.
    m_spinner = new Spinner(28, 3, QColor(0xFF94A3B8), this);
    m_spinner->setObjectName(QStringLiteral("assetPhotoSpinner"));
    detach(load(ref.address));
}

QCoro::Task<> AssetPhotoPage::load(QString address)
{
    QPointer<AssetPhotoPage> self(this);
    auto loading = media_auth::loadImage(address);
    const QImage image = co_await std::move(loading);
    if (self)
        self->take(image);
}

void AssetPhotoPage::take(const QImage &image)
{
    m_image = image;
    m_state = image.isNull() ? AssetPhotoTile::State::Broken : AssetPhotoTile::State::Shown;
    if (m_spinner) {
        m_spinner->deleteLater();
        m_spinner = nullptr;
    }
    update();
}

// Where the whole image lands in widget coordinates. A 1000x500 image on a 400x400 page fits as
// 400x200; at zoom 2 it is 800x400, and with no pan its left edge is at -200 and its top at 0.
QRectF AssetPhotoPage::fitted() const
{
    if (m_image.isNull())
        return {};
    const QSizeF fit = QSizeF(m_image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio) * m_zoom;
    const QPointF centre = QRectF(rect()).center() + m_pan;
    return QRectF(centre.x() - fit.width() / 2, centre.y() - fit.height() / 2, fit.width(), fit.height());
}

// Keeps the image from being dragged past its own edges. An image 800 wide on a page 400 wide may
// shift 200 either way; an axis that does not overflow gets a limit of 0 and stays centred. Call
// it after any change of pan, zoom or size.
void AssetPhotoPage::clampPan()
{
    if (m_image.isNull() || m_zoom <= 1.0) {
        m_pan = {};
        return;
    }
    const QSizeF fit = QSizeF(m_image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio) * m_zoom;
    const qreal mx = qMax<qreal>(0, (fit.width() - width()) / 2);
    const qreal my = qMax<qreal>(0, (fit.height() - height()) / 2);
    m_pan.setX(qBound(-mx, m_pan.x(), mx));
    m_pan.setY(qBound(-my, m_pan.y(), my));
}

void AssetPhotoPage::zoomAt(qreal zoom, QPointF anchor)
{
    if (m_state != AssetPhotoTile::State::Shown)
        return;
    const qreal next = qBound<qreal>(1.0, zoom, kMaxZoom);
    const QPointF centre = QRectF(rect()).center();
    // keep the image point under the anchor where it is
    const QPointF fromCentre = anchor - centre - m_pan;
    // Scaling moves a point away from the image centre by next / m_zoom, and the pan takes that
    // back. Going from 1 to 2 with the anchor 100 right of centre gives a pan of -100, and the
    // point lands at -100 + 200 = 100 again. m_zoom must still hold the old value here.
    m_pan += fromCentre - fromCentre * (next / m_zoom);
    m_zoom = next;
    clampPan();
    update();
}

void AssetPhotoPage::resetZoom()
{
    m_zoom = 1.0;
    m_pan = {};
    update();
}

void AssetPhotoPage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_state == AssetPhotoTile::State::Shown) {
        p.drawImage(fitted(), m_image);
    } else if (m_state == AssetPhotoTile::State::Broken) {
        const int s = 40;
        p.drawPixmap((width() - s) / 2, (height() - s) / 2,
                     icons::icon(QStringLiteral("broken_image"), QColor(0xFF94A3B8), s).pixmap(s, s));
    }
}

void AssetPhotoPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_spinner)
        m_spinner->move((width() - m_spinner->diameter()) / 2, (height() - m_spinner->diameter()) / 2);
    // A resize changes how far the image overflows, so a pan that was within limits may no longer
    // be.
    clampPan();
}

void AssetPhotoPage::wheelEvent(QWheelEvent *event)
{
    if (m_state != AssetPhotoTile::State::Shown || event->angleDelta().y() == 0) {
        event->ignore();
        return;
    }
    // One wheel notch is 120 units, so each step multiplies by 1.25 and a step back by 0.8.
    // Fine-grained devices sending smaller deltas get a proportional part of a step.
    zoomAt(m_zoom * std::pow(1.25, event->angleDelta().y() / 120.0), event->position());
    event->accept();
}

void AssetPhotoPage::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Any zoom above 1 returns to the whole photo, even one reached with the wheel; zoomAt then
    // clears the pan through clampPan.
    zoomAt(m_zoom > 1.0 ? 1.0 : 2.5, event->position());
}

void AssetPhotoPage::mousePressEvent(QMouseEvent *event)
{
    if (m_zoom > 1.0 && event->button() == Qt::LeftButton) {
        m_panning = true;
        m_dragFrom = event->position();
        setCursor(Qt::ClosedHandCursor);
        event->accept();
        return;
    }
    event->ignore(); // the pager pages on a drag
}

void AssetPhotoPage::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_panning) {
        event->ignore();
        return;
    }
    // Adds just the step since the last event. As the result is clamped each time, reversing the
    // drag at an edge moves the image back immediately.
    m_pan += event->position() - m_dragFrom;
    m_dragFrom = event->position();
    clampPan();
    update();
}

void AssetPhotoPage::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_panning) {
        event->ignore();
        return;
    }
    m_panning = false;
    unsetCursor();
}

int AssetPhotoPager::pageAnimationMs = 180;

AssetPhotoPager::AssetPhotoPager(const QList<AssetPhotoRef> &refs, int start, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("assetPhotoPager"));
    // All pages are children of one wide strip, and paging slides that strip. Every page is
    // created now, so all stored photos start loading when the viewer opens.
    m_strip = new QWidget(this);
    for (const AssetPhotoRef &r : refs)
        m_pages.append(new AssetPhotoPage(r, m_strip));
    // The inner qMax keeps the upper bound at 0 for an empty list, where count() - 1 would be -1.
    m_current = qBound(0, start, qMax(0, count() - 1));
    m_position = m_current;
    m_anim = new QVariantAnimation(this);
    m_anim->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { place(v.toReal()); });
}

bool AssetPhotoPager::isAnimating() const
{
    return m_anim->state() == QAbstractAnimation::Running;
}

// Used by the arrows and by the end of a drag. Stopping the animation leaves m_position where the
// strip stands, so a call in mid-slide carries on from there. Going to the current page is not a
// no-op: it slides a half-dragged strip back.
void AssetPhotoPager::goTo(int index)
{
    index = qBound(0, index, qMax(0, count() - 1));
    m_anim->stop();
    if (index != m_current) {
        if (auto *left = page(m_current))
            left->resetZoom();
        // Set before the signal goes out, because the viewer's refresh() reads current() in
        // response.
        m_current = index;
        emit currentChanged(index);
    }
    if (pageAnimationMs <= 0 || !isVisible()) {
        place(index);
        return;
    }
    m_anim->setDuration(pageAnimationMs);
    m_anim->setStartValue(m_position);
    m_anim->setEndValue(qreal(index));
    m_anim->start();
}

void AssetPhotoPager::place(qreal position)
{
    m_position = position;
    // The position counts pages, not pixels: 1.5 on a pager 600 wide puts the strip at x -900.
    m_strip->move(qRound(-position * width()), 0);
}

void AssetPhotoPager::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_strip->resize(width() * qMax(1, count()), height());
    for (int i = 0; i < count(); ++i)
        m_pages.at(i)->setGeometry(i * width(), 0, width(), height());
    // The pixel offset depends on the width, so the strip is placed again after each resize. This
    // is also what first brings the start page into view.
    place(isAnimating() ? m_position : qreal(m_current));
}

void AssetPhotoPager::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || count() < 2)
        return;
    m_anim->stop();
    m_dragging = true;
    m_dragStartX = event->position().x();
    // The strip may have been caught mid-slide, so the drag is measured from its actual position
    // rather than from m_current.
    m_dragStartPosition = m_position;
}

void AssetPhotoPager::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging || width() <= 0)
        return;
    // Measured in the pager's own coordinates, which stay still while the strip moves. Dragging
    // 150 left on a width of 600 adds 0.25 page.
    const qreal moved = (m_dragStartX - event->position().x()) / width();
    place(qBound<qreal>(0, m_dragStartPosition + moved, count() - 1));
}

void AssetPhotoPager::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    m_dragging = false;
    const qreal dx = m_dragStartX - event->position().x();
    int target = m_current;
    // A drag must cover more than a sixth of the width to turn the page: over 100 pixels at 600.
    // It turns one page however long it was, and goTo holds the result at either end.
    if (std::abs(dx) > width() / 6.0)
        target += dx > 0 ? 1 : -1;
    goTo(target);
}

namespace asset_photos {

namespace {

class Viewer : public QDialog
{
public:
    Viewer(QWidget *parent, const QList<AssetPhotoRef> &refs, int start) : QDialog(parent), m_count(int(refs.size()))
    {
        setObjectName(QStringLiteral("assetPhotoViewer"));
        setModal(true);
        setWindowTitle(QStringLiteral("Photo"));
        setStyleSheet(QStringLiteral("QDialog{background:white;}"));
        auto *col = new QVBoxLayout(this);
        col->setContentsMargins(16, 12, 16, 16);
        auto *head = new QHBoxLayout;
        m_title = new QLabel;
        m_title->setObjectName(QStringLiteral("photoViewerTitle"));
        m_title->setStyleSheet(QStringLiteral("font-weight:700;font-size:15px;color:#0F172A;"));
        head->addWidget(m_title, 1);
        auto *close = new QToolButton;
        close->setObjectName(QStringLiteral("photoViewerClose"));
        close->setToolTip(QStringLiteral("Close"));
        close->setAutoRaise(true);
        close->setIcon(icons::icon(QStringLiteral("close"), QColor(0xFF64748B), 20));
        connect(close, &QToolButton::clicked, this, &QDialog::accept);
        head->addWidget(close);
        col->addLayout(head);
        const int screenH = parent && parent->window() ? parent->window()->height() : 800;
        // 62% of the parent window's height within 220 to 560: a 600 high window gives 372, a 1000
        // high one 560, and no parent 496.
        const int areaH = qBound(220, int(screenH * 0.62), 560);
        auto *area = new QWidget;
        area->setFixedHeight(areaH);
        m_pager = new AssetPhotoPager(refs, start, area);
        m_prev = new QToolButton(area);
        m_prev->setObjectName(QStringLiteral("photoViewerPrevious"));
        m_prev->setToolTip(QStringLiteral("Previous"));
        m_prev->setIcon(icons::icon(QStringLiteral("chevron_left"), QColor(0xFF0F172A), 22));
        m_next = new QToolButton(area);
        m_next->setObjectName(QStringLiteral("photoViewerNext"));
        m_next->setToolTip(QStringLiteral("Next"));
        m_next->setIcon(icons::icon(QStringLiteral("chevron_right"), QColor(0xFF0F172A), 22));
        for (auto *b : {m_prev, m_next}) {
            b->setFixedSize(36, 36);
            b->setCursor(Qt::PointingHandCursor);
            b->setStyleSheet(QStringLiteral("QToolButton{background:white;border:1px solid #E3E9F2;border-radius:18px;}"));
        }
        connect(m_prev, &QToolButton::clicked, this, [this] { m_pager->goTo(m_pager->current() - 1); });
        connect(m_next, &QToolButton::clicked, this, [this] { m_pager->goTo(m_pager->current() + 1); });
        connect(m_pager, &AssetPhotoPager::currentChanged, this, [this] { refresh(); });
        // Installed once the pager and both arrows exist, because the filter uses all three. The
        // area has no layout, so its resize events are what position them.
        area->installEventFilter(this);
        col->addWidget(area);
        resize(qMin(760, parent && parent->window() ? parent->window()->width() - 40 : 760), areaH + 80);
        refresh();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize) {
            auto *area = static_cast<QWidget *>(watched);
            m_pager->setGeometry(area->rect());
            const int y = (area->height() - 36) / 2;
            m_prev->move(8, y);
            m_next->move(area->width() - 44, y);
            // The arrows overlap the pager and must stay above it to be seen and clicked.
            m_prev->raise();
            m_next->raise();
        }
        return QDialog::eventFilter(watched, event);
    }

private:
    // The constructor calls this itself, since the pager emits nothing for its start page. Arrows
    // are hidden at the ends, and a single photo shows neither.
    void refresh()
    {
        const int at = m_pager->current();
        m_title->setText(m_count == 1 ? QStringLiteral("Photo")
                                      : QStringLiteral("Photo %1 of %2").arg(at + 1).arg(m_count));
        m_prev->setVisible(at > 0);
        m_next->setVisible(at < m_count - 1);
    }

    int m_count;
    QLabel *m_title = nullptr;
    QToolButton *m_prev = nullptr;
    QToolButton *m_next = nullptr;
    AssetPhotoPager *m_pager = nullptr;
};

} // namespace

// refs is passed by value so that the coroutine owns its list. open() does not block; the task
// stays suspended until the dialog finishes, and the dialog deletes itself on closing.
QCoro::Task<> showAssetPhotos(QWidget *context, QList<AssetPhotoRef> refs, int start)
{
    if (refs.isEmpty())
        co_return;
    QPointer<Viewer> viewer = new Viewer(context, refs, start);
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->open();
    co_await qCoro(viewer.data(), &QDialog::finished);
}

} // namespace asset_photos
