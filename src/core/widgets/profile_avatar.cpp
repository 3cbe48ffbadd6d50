/*
 * Paints a round avatar and keeps it in step with the account's photo. A change of address leads
 * to followAccountPhoto, which drops the old picture at once and starts loadPhoto; the result is
 * stored only if no later load has replaced it. paintEvent prefers the caller's m_image, then the
 * loaded m_photo, then the fallback letter. Whether a click works depends on isTappable, that is
 * on the account's address and not on the picture drawn; m_pressed ties a press to its release.
 */
#include "core/widgets/profile_avatar.h"

#include "core/theme/core_tokens.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/media_auth.h"
#include "core/utils/profile_photo_service.h"
#include "core/widgets/profile_photo_dialogs.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace {
constexpr qreal kPressedOverlay = 0.12; // the ink of a pressed avatar
}

ProfileAvatar::ProfileAvatar(QWidget *parent)
    : QWidget(parent), m_background(tokens::color(tokens::brandBlue)),
      m_foreground(tokens::color(tokens::textOnDark))
{
    setObjectName(QStringLiteral("profileAvatar"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&AccountPhoto::instance(), &AccountPhoto::urlChanged, this,
            &ProfileAvatar::followAccountPhoto);
    // urlChanged reports later changes; the address known already is read here once.
    followAccountPhoto();
}

void ProfileAvatar::setName(const QString &name)
{
    m_name = name;
    update();
}

void ProfileAvatar::setRadius(int radius)
{
    // At least 1, so that sizeHint, which the fixed size policy takes as the size, is never below
    // 2 by 2.
    m_radius = std::max(1, radius);
    updateGeometry();
    update();
}

void ProfileAvatar::setFontSize(int size)
{
    m_fontSize = size;
    update();
}

void ProfileAvatar::setBackgroundColor(const QColor &color)
{
    m_background = color;
    update();
}

void ProfileAvatar::setForegroundColor(const QColor &color)
{
    m_foreground = color;
    update();
}

void ProfileAvatar::setImage(const QImage &image)
{
    m_image = image;
    update();
}

void ProfileAvatar::setPreviewOnTap(bool on)
{
    m_previewOnTap = on;
    updateCursor();
}

QString ProfileAvatar::fallbackText() const
{
    const QString trimmed = m_name.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("?");
    // A letter outside the basic plane takes two UTF-16 units.
    const qsizetype n = trimmed.at(0).isHighSurrogate() && trimmed.size() > 1 ? 2 : 1;
    return trimmed.left(n).toUpper();
}

bool ProfileAvatar::hasPicture() const
{
    return !m_image.isNull() || !m_photo.isNull();
}

bool ProfileAvatar::isTappable() const
{
    const std::optional<QString> url = AccountPhoto::url();
    return m_previewOnTap && url && !url->isEmpty();
}

QSize ProfileAvatar::sizeHint() const
{
    return {2 * m_radius, 2 * m_radius};
}

QSize ProfileAvatar::minimumSizeHint() const
{
    return sizeHint();
}

void ProfileAvatar::followAccountPhoto()
{
    // An unknown address and an empty one are treated alike: there is no photo to load.
    const QString address = AccountPhoto::url().value_or(QString());
    updateCursor();
    if (address == m_photoAddress)
        return;
    m_photoAddress = address;
    m_photo = QImage();
    // Makes a load still under way for the former address stale, so that its late answer cannot
    // bring back the old photo. This matters most when the new address is empty and no new load
    // begins.
    m_loads.invalidate();
    update();
    if (!address.isEmpty())
        QCoro::connect(loadPhoto(address), this, [] {});
}

QCoro::Task<> ProfileAvatar::loadPhoto(QString address)
{
    // The widget may be destroyed while the load is awaited, so self is tested before m_loads, a
    // member, is touched.
    QPointer<ProfileAvatar> self(this);
    const int generation = m_loads.begin();
    const QImage photo = co_await media_auth::loadImage(address);
    if (!self || !m_loads.isCurrent(generation))
        co_return;
    m_photo = photo; // a failed load leaves the plain circle
    update();
    emit photoLoaded();
}

bool ProfileAvatar::insideCircle(const QPoint &pos) const
{
    // In a 40 by 40 widget the centre is (20, 20) and r is 20: (6, 6) gives 196 + 196 = 392,
    // within 400, but (5, 5) gives 450 and lies outside.
    const QPointF c = QRectF(rect()).center();
    const qreal r = std::min(width(), height()) / 2.0;
    const QPointF d = QPointF(pos) - c;
    return d.x() * d.x() + d.y() * d.y() <= r * r;
}

void ProfileAvatar::updateCursor()
{
    if (isTappable())
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void ProfileAvatar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal d = std::min(width(), height());
    const QRectF circle((width() - d) / 2.0, (height() - d) / 2.0, d, d);
    QPainterPath clip;
    clip.addEllipse(circle);

    p.setPen(Qt::NoPen);
    p.setBrush(m_background);
    p.drawEllipse(circle);

    const QImage &picture = !m_image.isNull() ? m_image : m_photo;
    if (!picture.isNull()) {
        p.save();
        p.setClipPath(clip);
        // Cover: fill the circle, cropping the longer side.
        const QSizeF scaled =
            QSizeF(picture.size()).scaled(circle.size(), Qt::KeepAspectRatioByExpanding);
        // A 400 x 200 picture in a circle 40 wide is scaled to 80 x 40 and starts 20 left of the
        // circle; the clip cuts 20 off either side.
        const QRectF target(circle.center().x() - scaled.width() / 2,
                            circle.center().y() - scaled.height() / 2, scaled.width(),
                            scaled.height());
        p.drawImage(target, picture);
        p.restore();
    } else {
        QFont font = this->font();
        font.setPixelSize(std::max(1, m_fontSize));
        font.setWeight(QFont::Bold);
        p.setFont(font);
        p.setPen(m_foreground);
        p.drawText(circle, Qt::AlignCenter, fallbackText());
    }

    if (m_pressed) {
        QColor ink = m_foreground;
        ink.setAlphaF(kPressedOverlay);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawEllipse(circle);
    }
}

void ProfileAvatar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && isTappable() &&
        insideCircle(event->position().toPoint())) {
        m_pressed = true;
        update();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void ProfileAvatar::mouseReleaseEvent(QMouseEvent *event)
{
    // Cleared by the release of whatever button. The preview opens only if the left button is
    // released inside the circle, so sliding off before letting go cancels the click.
    const bool wasPressed = std::exchange(m_pressed, false);
    if (wasPressed)
        update();
    if (wasPressed && event->button() == Qt::LeftButton && isTappable() &&
        insideCircle(event->position().toPoint())) {
        event->accept();
        QCoro::connect(showProfilePhotoPreview(this), this, [] {});
        return;
    }
    QWidget::mouseReleaseEvent(event);
}
