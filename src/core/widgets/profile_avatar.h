#pragma once

// The round avatar of the signed-in user: the caller's picture when given, else the account
// photo (AccountPhoto), else the first letter of the name. With previewOnTap, a click opens the
// enlarged photo when the account has one.

#include "core/load_guard.h"

#include <QColor>
#include <QImage>
#include <QWidget>
#include <qcoro/qcorotask.h>

class ProfileAvatar : public QWidget
{
    Q_OBJECT
public:
    explicit ProfileAvatar(QWidget *parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString &name);
    int radius() const { return m_radius; }
    void setRadius(int radius);
    int fontSize() const { return m_fontSize; }
    void setFontSize(int size);
    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor &color);
    QColor foregroundColor() const { return m_foreground; }
    void setForegroundColor(const QColor &color);
    // A picture shown instead of the account photo (a null image shows the account photo).
    QImage image() const { return m_image; }
    void setImage(const QImage &image);
    bool previewOnTap() const { return m_previewOnTap; }
    void setPreviewOnTap(bool on);

    // The letter shown without a picture: the first character of the trimmed name,
    // upper-cased, or "?".
    QString fallbackText() const;
    // Whether a picture (the caller's or the loaded account photo) is shown.
    bool hasPicture() const;
    // Whether a click opens the preview now.
    bool isTappable() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The account photo finished loading (picture shown or, on failure, the plain circle).
    void photoLoaded();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void followAccountPhoto();
    QCoro::Task<> loadPhoto(QString address);
    bool insideCircle(const QPoint &pos) const;
    void updateCursor();

    QString m_name;
    int m_radius = 20;
    int m_fontSize = 16;
    QColor m_background;
    QColor m_foreground;
    QImage m_image;
    bool m_previewOnTap = false;

    QString m_photoAddress; // the account address the loaded photo belongs to
    QImage m_photo;
    LoadGuard m_loads;
    bool m_pressed = false;
};
