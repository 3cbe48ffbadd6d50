#pragma once

// Asset photos: a reference to one photo (a stored address or picked bytes), the tile that
// shows it, the add tile, a read-only strip of stored photos and the photo viewer.

#include <QByteArray>
#include <QImage>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

class QLabel;
class QToolButton;
class QVariantAnimation;
class Spinner;

struct AssetPhotoRef
{
    QString address;    // a stored photo, made absolute
    QByteArray content; // a picked file not yet uploaded

    // From a stored photo record ({"image": path}).
    static AssetPhotoRef stored(const QJsonValue &photo);
    static AssetPhotoRef picked(const QByteArray &bytes);
};

class AssetPhotoTile : public QWidget
{
    Q_OBJECT
public:
    AssetPhotoTile(const AssetPhotoRef &ref, int size, std::function<void()> onTap = {},
                   std::function<void()> onRemove = {}, bool markedNew = false,
                   QWidget *parent = nullptr);
    // Loaded, failed or still loading.
    enum class State { Loading, Shown, Broken };
    State state() const { return m_state; }
    QToolButton *removeButton() const { return m_remove; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QCoro::Task<> load(QString address);
    void take(const QImage &image);

    int m_size;
    std::function<void()> m_onTap;
    QImage m_image;
    State m_state = State::Loading;
    bool m_new;
    QToolButton *m_remove = nullptr;
    Spinner *m_spinner = nullptr;
};

class AssetPhotoAddTile : public QWidget
{
    Q_OBJECT
public:
    AssetPhotoAddTile(const QString &icon, const QString &label, std::function<void()> onTap = {},
                      QWidget *parent = nullptr);
    bool isActive() const { return bool(m_onTap); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_icon;
    QString m_label;
    std::function<void()> m_onTap;
};

// The stored photos of a record as 56-point tiles; a tap opens the viewer there.
class AssetPhotoStrip : public QWidget
{
    Q_OBJECT
public:
    explicit AssetPhotoStrip(const QJsonArray &photos, QWidget *parent = nullptr);
};

// One page of the viewer: the photo whole, scaled to fit; the wheel zooms about the pointer,
// a double click toggles a close-up, a drag pans while zoomed. Unzoomed drags go to the pager.
class AssetPhotoPage : public QWidget
{
    Q_OBJECT
public:
    explicit AssetPhotoPage(const AssetPhotoRef &ref, QWidget *parent = nullptr);
    static constexpr qreal kMaxZoom = 5.0;
    AssetPhotoTile::State state() const { return m_state; }
    qreal zoom() const { return m_zoom; }
    QPointF pan() const { return m_pan; }
    // Zooms keeping the point under anchor in place; held between 1 and kMaxZoom.
    void zoomAt(qreal zoom, QPointF anchor);
    void resetZoom();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QCoro::Task<> load(QString address);
    void take(const QImage &image);
    QRectF fitted() const;
    void clampPan();

    QImage m_image;
    AssetPhotoTile::State m_state = AssetPhotoTile::State::Loading;
    qreal m_zoom = 1.0;
    QPointF m_pan;
    QPointF m_dragFrom;
    bool m_panning = false;
    Spinner *m_spinner = nullptr;
};

// The viewer's pages side by side; an arrow or a drag moves one page, animated.
class AssetPhotoPager : public QWidget
{
    Q_OBJECT
public:
    explicit AssetPhotoPager(const QList<AssetPhotoRef> &refs, int start, QWidget *parent = nullptr);
    // Length of the paging animation; tests set 0.
    static int pageAnimationMs;
    int current() const { return m_current; }
    int count() const { return int(m_pages.size()); }
    AssetPhotoPage *page(int index) const { return m_pages.value(index); }
    bool isAnimating() const;
    // Moves to index (held to the pages), animating from where the strip stands.
    void goTo(int index);

signals:
    void currentChanged(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void place(qreal position);

    QWidget *m_strip = nullptr;
    QList<AssetPhotoPage *> m_pages;
    int m_current = 0;
    qreal m_position = 0; // in pages
    QVariantAnimation *m_anim = nullptr;
    bool m_dragging = false;
    qreal m_dragStartX = 0;
    qreal m_dragStartPosition = 0;
};

namespace asset_photos {

// The viewer over refs, starting at start; completes when closed.
QCoro::Task<> showAssetPhotos(QWidget *context, QList<AssetPhotoRef> refs, int start);

} // namespace asset_photos
