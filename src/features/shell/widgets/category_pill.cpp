#include "features/shell/widgets/category_pill.h"

#include "core/theme/icons.h"
#include "core/widgets/pill.h"
#include "features/shell/models/notification_style.h"
#include "features/shell/notification_look.h"

#include <QEasingCurve>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVariantAnimation>

namespace {
constexpr int kMargin = 6; // room for the markers and the pulse
constexpr int kPadH = 10;
constexpr int kGap = 5;
constexpr int kCountPadH = 6;
constexpr int kMaxLabel = 140;

pill::Style countStyle(const QColor &tone, qreal height)
{
    pill::Style style;
    style.background = notif_look::color(notif_look::white);
    style.foreground = tone;
    style.height = int(height);
    style.padding = kCountPadH;
    return style;
}

QFont countFont()
{
    return notif_look::font(11, 900);
}

QFont labelFont()
{
    return notif_look::font(notif_look::pillLabelSize, theme::weightBold);
}
} // namespace

CategoryPill::CategoryPill(const QString &typeKey, QWidget *parent)
    : QAbstractButton(parent), m_type(typeKey), m_tone(notification_style::notifTypeColor(typeKey))
{
    setObjectName(QStringLiteral("categoryPill:") + typeKey);
    setText(notification_style::notifTypeLabel(typeKey));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_stop = new QTimer(this);
    m_stop->setSingleShot(true);
    m_stop->setInterval(notif_look::pillPulseForMs);
    connect(m_stop, &QTimer::timeout, this, [this] {
        if (m_animation)
            m_animation->stop();
        m_pulse = 0;
        update();
    });
}

int CategoryPill::margin()
{
    return kMargin;
}

bool CategoryPill::isPulsing() const
{
    return m_animation && m_animation->state() == QAbstractAnimation::Running;
}

void CategoryPill::setCounts(int unread, bool urgent)
{
    const bool countChanged = unread != m_unread;
    m_unread = unread;
    m_urgent = urgent;
    if (countChanged) {
        syncPulse();
        updateGeometry();
    }
    update();
}

void CategoryPill::syncPulse()
{
    m_stop->stop();
    if (m_unread < 1) {
        if (m_animation)
            m_animation->stop();
        m_pulse = 0;
        return;
    }
    if (!m_animation) {
        m_animation = new QVariantAnimation(this);
        // Forward and back, each way one pulse length.
        m_animation->setDuration(2 * notif_look::pillPulseMs);
        m_animation->setStartValue(0.0);
        m_animation->setKeyValueAt(0.5, 1.0);
        m_animation->setEndValue(0.0);
        m_animation->setLoopCount(-1);
        connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_pulse = QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(v.toReal());
            update();
        });
    }
    m_animation->start();
    m_stop->start();
}

QSize CategoryPill::sizeHint() const
{
    const int labelWidth =
        std::min(pill::textWidth(labelFont(), text(), this) + pill::kSlack, kMaxLabel);
    const int countWidth = pill::sizeFor(countFont(), QString::number(std::max(0, m_unread)),
                                         countStyle(m_tone, notif_look::pillHeight - 12), this)
                               .width();
    const int w = kPadH + notif_look::pillIconSize + kGap + labelWidth + kGap + countWidth + kPadH;
    return {w + 2 * kMargin, notif_look::pillHeight + 2 * kMargin};
}

QRectF CategoryPill::pillRect() const
{
    return QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
}

void CategoryPill::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = pillRect();
    const bool active = m_unread > 0;
    const QColor white = notif_look::color(notif_look::white);

    if (active && m_pulse > 0) {
        const qreal scale = 1 + 0.035 * m_pulse;
        p.translate(r.center());
        p.scale(scale, scale);
        p.translate(-r.center());
    }
    const qreal radius = r.height() / 2;
    QPainterPath pill;
    pill.addRoundedRect(r, radius, radius);

    // Shadow, and the glow while the pulse runs.
    if (active) {
        const qreal glow = m_pulse > 0 ? 0.2 + 0.3 * m_pulse : 0.25;
        for (int i = 1; i <= 3; ++i) {
            QPainterPath halo;
            halo.addRoundedRect(r.adjusted(-i * 0.75, -i * 0.75 + 1, i * 0.75, i * 0.75 + 1),
                                radius + i, radius + i);
            p.fillPath(halo, notif_look::withAlpha(m_tone, glow / 4));
        }
        QLinearGradient gradient(r.topLeft(), r.topRight());
        gradient.setColorAt(0, m_tone);
        gradient.setColorAt(1, notif_look::withAlpha(m_tone, 0.78));
        p.fillPath(pill, gradient);
    } else {
        p.fillPath(pill, notif_look::withAlpha(m_tone, 0.10));
        p.setPen(QPen(notif_look::withAlpha(m_tone, 0.38), 1));
        p.drawPath(pill);
    }
    if (underMouse())
        p.fillPath(pill, notif_look::color(notif_look::white, 0.08));

    const QColor ink = active ? white : m_tone;
    // Icon
    QRectF iconRect(r.left() + kPadH, r.top(), notif_look::pillIconSize, r.height());
    QString glyph = icons::glyph(notification_style::notifTypeIcon(m_type));
    if (glyph.isEmpty())
        glyph = icons::glyph(QStringLiteral("notifications_rounded"));
    p.setFont(icons::font(notif_look::pillIconSize));
    p.setPen(ink);
    p.drawText(iconRect, Qt::AlignCenter, glyph);

    // Count chip (or a check mark at 0)
    const QString countText = QString::number(std::max(0, m_unread));
    const pill::Style chipStyle = countStyle(m_tone, r.height() - 12);
    const qreal countWidth = pill::sizeFor(countFont(), countText, chipStyle, this).width();
    const QRectF countRect(r.right() - kPadH - countWidth, r.top() + 6, countWidth,
                           r.height() - 12);
    if (active) {
        p.setFont(countFont());
        pill::paint(&p, countRect.toAlignedRect(), countText, chipStyle, Qt::AlignRight);
    } else {
        p.setFont(icons::font(13));
        p.setPen(m_tone);
        p.drawText(countRect, Qt::AlignCenter, icons::glyph(QStringLiteral("check_rounded")));
    }

    // Label
    const QRectF labelRect(iconRect.right() + kGap, r.top(),
                           countRect.left() - kGap - (iconRect.right() + kGap), r.height());
    p.setFont(labelFont());
    p.setPen(ink);
    pill::drawLabel(&p, this, labelRect, labelFont(), text());

    // Marker
    if (active) {
        const QColor red = notif_look::color(notif_look::red);
        if (m_urgent) {
            const qreal d = notif_look::urgentMarker;
            const QRectF marker(r.right() + 5 - d, r.top() - 5, d, d);
            p.setPen(QPen(white, 1.5));
            p.setBrush(red);
            p.drawEllipse(marker);
            p.setFont(icons::font(10));
            p.setPen(white);
            p.drawText(marker, Qt::AlignCenter,
                       icons::glyph(QStringLiteral("priority_high_rounded")));
        } else {
            const qreal d = notif_look::dotMarker;
            p.setPen(QPen(white, 1.5));
            p.setBrush(red);
            p.drawEllipse(QRectF(r.right() + 2 - d, r.top() - 2, d, d));
        }
    }
}
