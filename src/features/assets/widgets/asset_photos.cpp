#include "features/assets/widgets/asset_photos.h"

#include "core/api_config.h"
#include "core/async.h"
#include "core/theme/icons.h"
#include "core/utils/media_auth.h"
#include "core/widgets/flow_layout.h"
#include "features/assets/models/asset_common.h"

#include <QDialog>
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
    if (onRemove) {
        m_remove = new QToolButton(this);
        m_remove->setObjectName(QStringLiteral("assetPhotoRemove"));
        m_remove->setToolTip(QStringLiteral("Remove photo"));
        m_remove->setIcon(icons::icon(QStringLiteral("close"), Qt::white, 14));
        m_remove->setFixedSize(22, 22);
        m_remove->move(size - 26, 4);
        m_remove->setStyleSheet(QStringLiteral("QToolButton{background:rgba(15,23,42,190);border-radius:11px;border:none;}"));
        connect(m_remove, &QToolButton::clicked, this, [r = std::move(onRemove)] { r(); });
    }
    if (!ref.content.isEmpty() || ref.address.isEmpty()) {
        QImage image;
        image.loadFromData(ref.content);
        take(image.isNull() ? image : image.scaledToWidth(qRound(size * 3.0), Qt::SmoothTransformation));
    } else {
        detach(load(ref.address));
    }
}

QCoro::Task<> AssetPhotoTile::load(QString address)
{
    QPointer<AssetPhotoTile> self(this);
    auto loading = media_auth::loadImage(address);
    const QImage image = co_await std::move(loading);
    if (self)
        self->take(image);
}

void AssetPhotoTile::take(const QImage &image)
{
    m_image = image;
    m_state = image.isNull() ? State::Broken : State::Shown;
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
        const QSize scaled = m_image.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        const QRect target((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled.width(),
                           scaled.height());
        p.drawImage(target, m_image);
    } else {
        const QString icon = m_state == State::Broken ? QStringLiteral("broken_image")
                                                      : QStringLiteral("hourglass_empty");
        const int s = 24;
        p.drawPixmap((width() - s) / 2, (height() - s) / 2, icons::icon(icon, QColor(0xFF94A3B8), s).pixmap(s, s));
    }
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
    QList<AssetPhotoRef> refs;
    for (const QJsonValue &p : photos)
        refs.append(AssetPhotoRef::stored(p));
    for (int i = 0; i < refs.size(); ++i)
        flow->addWidget(new AssetPhotoTile(refs.at(i), 56, [this, refs, i] {
            detach(asset_photos::showAssetPhotos(this, refs, i));
        }));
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
        const int areaH = qBound(220, int(screenH * 0.62), 560);
        auto *area = new QWidget;
        area->setFixedHeight(areaH);
        auto *al = new QHBoxLayout(area);
        al->setContentsMargins(0, 0, 0, 0);
        m_prev = new QToolButton;
        m_prev->setObjectName(QStringLiteral("photoViewerPrevious"));
        m_prev->setToolTip(QStringLiteral("Previous"));
        m_prev->setIcon(icons::icon(QStringLiteral("chevron_left"), QColor(0xFF0F172A), 22));
        m_next = new QToolButton;
        m_next->setObjectName(QStringLiteral("photoViewerNext"));
        m_next->setToolTip(QStringLiteral("Next"));
        m_next->setIcon(icons::icon(QStringLiteral("chevron_right"), QColor(0xFF0F172A), 22));
        for (auto *b : {m_prev, m_next}) {
            b->setFixedSize(36, 36);
            b->setStyleSheet(QStringLiteral("QToolButton{background:white;border:1px solid #E3E9F2;border-radius:18px;}"));
        }
        connect(m_prev, &QToolButton::clicked, this, [this] { go(-1); });
        connect(m_next, &QToolButton::clicked, this, [this] { go(1); });
        m_pages = new QStackedWidget;
        for (const AssetPhotoRef &r : refs) {
            auto *page = new QLabel;
            page->setAlignment(Qt::AlignCenter);
            page->setMinimumSize(200, 200);
            m_pages->addWidget(page);
            if (!r.content.isEmpty()) {
                QImage image;
                image.loadFromData(r.content);
                show(page, image, areaH);
            } else {
                QPointer<QLabel> guard(page);
                detach([](QPointer<QLabel> guard, QString address, int h) -> QCoro::Task<> {
                    auto loading = media_auth::loadImage(address);
                    const QImage image = co_await std::move(loading);
                    if (guard)
                        show(guard, image, h);
                }(guard, r.address, areaH));
            }
        }
        al->addWidget(m_prev, 0, Qt::AlignVCenter);
        al->addWidget(m_pages, 1);
        al->addWidget(m_next, 0, Qt::AlignVCenter);
        col->addWidget(area);
        resize(qMin(760, parent && parent->window() ? parent->window()->width() - 40 : 760), areaH + 80);
        m_at = qBound(0, start, qMax(0, m_count - 1));
        refresh();
    }

    int at() const { return m_at; }

private:
    static void show(QLabel *page, const QImage &image, int h)
    {
        if (image.isNull()) {
            page->setPixmap(icons::icon(QStringLiteral("broken_image"), QColor(0xFF94A3B8), 40).pixmap(40, 40));
            page->setObjectName(QStringLiteral("photoBroken"));
            return;
        }
        page->setPixmap(QPixmap::fromImage(image.scaled(680, h, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
    void go(int step)
    {
        m_at = qBound(0, m_at + step, m_count - 1);
        refresh();
    }
    void refresh()
    {
        m_title->setText(m_count == 1 ? QStringLiteral("Photo")
                                      : QStringLiteral("Photo %1 of %2").arg(m_at + 1).arg(m_count));
        if (m_count > 0)
            m_pages->setCurrentIndex(m_at);
        m_prev->setVisible(m_at > 0);
        m_next->setVisible(m_at < m_count - 1);
    }

    int m_count;
    int m_at = 0;
    QLabel *m_title = nullptr;
    QToolButton *m_prev = nullptr;
    QToolButton *m_next = nullptr;
    QStackedWidget *m_pages = nullptr;
};

} // namespace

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
