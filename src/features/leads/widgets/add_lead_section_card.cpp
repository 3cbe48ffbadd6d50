/*
 * Draws a form section as a card whose border and fill follow an AI glow. The constructor builds a
 * title row above a column, and addField() and addRow() append to that column in call order.
 * setAiState() stores the glow and asks for a repaint, and paintEvent() works out border and fill
 * from the stored strength.
 */
#include "features/leads/widgets/add_lead_section_card.h"

#include "core/theme/app_theme.h"
#include "core/theme/icons.h"
#include "features/leads/widgets/add_lead_look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace add_lead_look;

AddLeadSectionCard::AddLeadSectionCard(const QString &key, const QString &icon,
                                       const QString &title, QWidget *parent)
    : QFrame(parent), m_key(key)
{
    // A card without a key is named after its title, so "Contact" gives addLeadSection_contact,
    // while key() still returns an empty string.
    setObjectName(QStringLiteral("addLeadSection_") + (key.isEmpty() ? title.toLower() : key));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(cardPadding, cardPadding, cardPadding, cardPadding);
    layout->setSpacing(fieldGap);
    m_titleRow = new QHBoxLayout;
    m_titleRow->setSpacing(6);
    auto *iconLabel = new QLabel(this);
    iconLabel->setPixmap(icons::icon(icon, color(blue), sectionIconSize).pixmap(sectionIconSize));
    m_titleRow->addWidget(iconLabel);
    m_titleRow->addWidget(theme::plainLabel(
        title.toUpper(), color(muted), add_lead_look::font(sectionTitleSize, theme::weightBold)));
    m_badge = theme::plainLabel(QStringLiteral("AI"), color(surface),
                                add_lead_look::font(badgeSize, theme::weightBold));
    m_badge->setObjectName(QStringLiteral("addLeadAiBadge"));
    m_badge->setStyleSheet(badgeSheet());
    m_badge->hide();
    m_titleRow->addWidget(m_badge);
    // The stretch takes the spare width, so whatever setTrailing() appends after it lands at the
    // right end.
    m_titleRow->addStretch();
    layout->addLayout(m_titleRow);
    m_fields = new QVBoxLayout;
    m_fields->setSpacing(fieldGap);
    layout->addLayout(m_fields);
}

void AddLeadSectionCard::addField(QWidget *field)
{
    m_fields->addWidget(field);
}

void AddLeadSectionCard::addRow(QHBoxLayout *row)
{
    // Replaces any spacing the caller had set on the row.
    row->setSpacing(rowGap);
    m_fields->addLayout(row);
}

void AddLeadSectionCard::setTrailing(QWidget *trailing)
{
    m_titleRow->addWidget(trailing);
}

void AddLeadSectionCard::setAiState(bool filled, qreal strength)
{
    m_filled = filled;
    // An unfilled card never glows, whatever strength is passed. The value is otherwise used as
    // given, so callers keep it within 0 to 1.
    m_strength = filled ? strength : 0;
    m_badge->setVisible(filled);
    update();
}

void AddLeadSectionCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal width = 1 + glowExtraBorder * m_strength;
    // A pen is centred on its path, so the outline moves in by half its width to stay inside the
    // widget. At strength 0 the pen is 1 px and a 200 px wide card is outlined from 0.5 to 199.5.
    const QRectF r = QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2);
    p.setPen(QPen(cardBorderAt(m_strength), width));
    p.setBrush(cardFillAt(m_strength));
    p.drawRoundedRect(r, cardRadius, cardRadius);
}
