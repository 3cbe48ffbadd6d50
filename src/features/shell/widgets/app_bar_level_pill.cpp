/*
 * Joins a badge icon and a text label in a row and paints one rounded background behind both. The
 * colours follow from onDark: white on a faint white fill, or the primary colour on a faint tint
 * of itself. The text lives in the label alone, so setText and text pass straight through to it.
 */
#include "features/shell/widgets/app_bar_level_pill.h"

#include "core/theme/icons.h"
#include "core/widgets/pill.h"
#include "features/shell/nav_look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <algorithm>

namespace look = nav_look::app_bar;

AppBarLevelPill::AppBarLevelPill(bool onDark, QWidget *parent) : QWidget(parent), m_onDark(onDark)
{
    setObjectName(QStringLiteral("appBarLevelPill"));
    const QColor fg = m_onDark ? theme::color(palette::white) : theme::color(theme::primary);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 3, 8, 3);
    row->setSpacing(4);
    m_iconLabel = new QLabel(this);
    m_iconLabel->setPixmap(icons::icon(QStringLiteral("badge_rounded"), fg, 12).pixmap(12, 12));
    // The text sizes as a pill's does, so a designation that fits is never cut; the outer pill
    // paints the background.
    pill::Style style;
    style.background = Qt::transparent;
    style.foreground = fg;
    style.height = 16;
    // The row's margins already supply the space around the text.
    style.padding = 0;
    m_text = new PillLabel(QString(), style, this);
    m_text->setFont(nav_look::font(11, 700));
    m_text->setObjectName(QStringLiteral("appBarLevelText"));
    row->addWidget(m_iconLabel);
    row->addWidget(m_text, 0, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void AppBarLevelPill::setText(const QString &text)
{
    m_text->setText(text);
}

QString AppBarLevelPill::text() const
{
    return m_text->text();
}

void AppBarLevelPill::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_onDark ? theme::color(palette::white, 0.16) : theme::color(theme::primary, 0.10));
    // Capped at half the height, where the ends become semicircles: a pill 22 high gets a radius
    // of at most 11.
    const qreal r = std::min<qreal>(look::pillRadius, height() / 2.0);
    p.drawRoundedRect(QRectF(rect()), r, r);
}
