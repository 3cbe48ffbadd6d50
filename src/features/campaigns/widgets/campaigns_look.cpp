/*
 * Builds the style sheet strings and icon labels shared by the campaign widgets. Font sizes go
 * through pixels(), so they follow the theme's text scale, and the functions keep no state.
 */
#include "features/campaigns/widgets/campaigns_look.h"

#include "core/theme/theme_css.h"
#include "core/theme/icons.h"
#include "core/theme/theme_tokens.h"

#include <QLabel>

namespace campaigns_look {

namespace {

// Keeps one decimal, so at a scale of 1.2 a size of 10.5 becomes "12.6px".
QString pixels(qreal nominal)
{
    return QString::number(nominal * theme::textScale, 'f', 1) + QStringLiteral("px");
}

} // namespace

QString panelSheet(bool inSheet)
{
    // The rules name the widget, so its children do not inherit the background or the border; a
    // panel with another object name would get neither.
    QString sheet = QStringLiteral("#campaignsPanel { background: %1; }").arg(theme::css(surface));
    if (!inSheet)
        sheet += QStringLiteral("#campaignsPanel { border-right: 1px solid %1; }")
                     .arg(theme::css(border));
    return sheet;
}

QString captionSheet()
{
    return QStringLiteral("color: %1; font-size: %2; font-weight: %3; letter-spacing: %4px;")
        .arg(theme::css(muted), pixels(captionSize), QString::number(theme::weightBold),
             QString::number(captionSpacing));
}

QString emptySheet()
{
    return textSheet(emptyTextSize, muted);
}

QString textSheet(qreal size, QRgb rgb, bool bold)
{
    return QStringLiteral("color: %1; font-size: %2; font-weight: %3;")
        .arg(theme::css(rgb), pixels(size),
             QString::number(bold ? theme::weightBold : theme::weightMedium));
}

QLabel *campaignBadge(bool bucket, QWidget *parent)
{
    auto *badge = new QLabel(parent);
    badge->setObjectName(bucket ? QStringLiteral("bucketBadge") : QStringLiteral("campaignBadge"));
    // The sheets' 18 px radius is half of this side, which makes the badge a circle; change both
    // together.
    badge->setFixedSize(36, 36);
    badge->setAlignment(Qt::AlignCenter);
    const QColor tone = bucket ? QColor(0x64, 0x74, 0x8B) : QColor(palette::brandBlue);
    badge->setPixmap(icons::icon(bucket ? QStringLiteral("inbox") : QStringLiteral("campaign"), tone, 20)
                         .pixmap(20, 20));
    badge->setStyleSheet(bucket ? QStringLiteral("background:#E2E8F0;border-radius:18px;")
                                : QStringLiteral("background:#E0ECF8;border-radius:18px;"));
    return badge;
}

QLabel *noteIcon(const QString &icon, const QString &objectName)
{
    // Made without a parent, so it belongs to the caller until a layout or widget takes it.
    auto *l = new QLabel;
    l->setObjectName(objectName);
    l->setAlignment(Qt::AlignCenter);
    l->setPixmap(icons::icon(icon, QColor(0x94, 0xA3, 0xB8), 48).pixmap(48, 48));
    return l;
}

} // namespace campaigns_look
