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

namespace asset_photos {

// The viewer over refs, starting at start; completes when closed.
QCoro::Task<> showAssetPhotos(QWidget *context, QList<AssetPhotoRef> refs, int start);

} // namespace asset_photos
