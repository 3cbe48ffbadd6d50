#include "features/sheet_kit/widgets/recovery_panel.h"

#include "core/widgets/elided_label.h"
#include "features/sheet_kit/recovery_look.h"
#include "features/sheet_kit/widgets/recovery_table_widgets.h"
#include "features/sheet_kit/widgets/recovery_tint_box.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

using namespace recovery_look;

// ---- Panel

RecoveryPanel::RecoveryPanel(const QString &title, QWidget *body, const QVariant &count,
                             const QList<QWidget *> &actions, QWidget *parent)
    : QWidget(parent), m_actions(actions), m_body(body)
{
    recovery_look::apply(this);
    setObjectName(QStringLiteral("recoveryPanel"));
    QVBoxLayout *outer = columnLayout(this);
    auto *card = new QFrame(this);
    card->setObjectName(QStringLiteral("recoveryPanelCard"));
    setRole(card, "panelCard");
    outer->addWidget(card);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);

    auto *header = new QWidget(card);
    header->setObjectName(QStringLiteral("recoveryPanelHeader"));
    m_head = new QBoxLayout(QBoxLayout::LeftToRight, header);
    m_head->setContentsMargins(panelHeaderPadH, panelHeaderPadV, panelHeaderPadH, panelHeaderPadV);
    m_titleBlock = new QWidget(header);
    m_titleBlock->setObjectName(QStringLiteral("recoveryPanelTitleBlock"));
    QHBoxLayout *titleRow = rowLayout(m_titleBlock, wrapSpacing);
    auto *name = new ElidedLabel(title, m_titleBlock);
    name->setObjectName(QStringLiteral("recoveryPanelTitle"));
    setRole(name, "panelTitleText");
    titleRow->addWidget(name);
    m_count = label(QString(), "countPill", m_titleBlock);
    m_count->setObjectName(QStringLiteral("recoveryPanelCount"));
    titleRow->addWidget(m_count);
    titleRow->addStretch(1);
    m_head->addWidget(m_titleBlock, 1);
    for (QWidget *action : actions)
        m_head->addWidget(action);
    column->addWidget(header);

    column->addWidget(divider("divider", card));
    if (body)
        column->addWidget(body, 1);
    setCount(count);
    setWide(false);
}

void RecoveryPanel::setCount(const QVariant &count)
{
    const bool shown = count.isValid() && !count.isNull();
    m_count->setText(shown ? count.toString() : QString());
    m_count->setVisible(shown);
}

void RecoveryPanel::setWide(bool wide)
{
    if (wide == m_wide)
        return;
    m_wide = wide;
    m_head->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_head->setSpacing(wide ? panelActionsGapWide : panelActionsGapNarrow);
    m_head->setStretchFactor(m_titleBlock, wide ? 1 : 0);
}

void RecoveryPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    setWide(width() >= wideWidth);
}

// ---- Figure tile

RecoveryStatTile::RecoveryStatTile(const QString &labelText, const QString &value,
                                   const QString &icon, const QColor &tint, QWidget *parent)
    : QWidget(parent)
{
    recovery_look::apply(this);
    setObjectName(QStringLiteral("recoveryStatTile"));
    QVBoxLayout *outer = columnLayout(this);
    auto *card = new QFrame(this);
    setRole(card, "statTile");
    outer->addWidget(card);
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(statInset, statInset, statInset, statInset);
    row->setSpacing(actionsBelowGap);
    row->addWidget(new RecoveryTintBox(icon, tint, statTint, statIconBox, statIcon, cardGap, card));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *name = new ElidedLabel(labelText, card);
    name->setObjectName(QStringLiteral("statLabel"));
    setRole(name, "statLabel");
    m_value = new ElidedLabel(value, card);
    m_value->setObjectName(QStringLiteral("statValue"));
    setRole(m_value, "statValue");
    texts->addWidget(name);
    texts->addWidget(m_value);
    row->addLayout(texts, 1);
}

void RecoveryStatTile::setValue(const QString &value)
{
    m_value->setFullText(value);
}

QString RecoveryStatTile::value() const
{
    return m_value->fullText();
}

// ---- Status chip

RecoveryStatusChip::RecoveryStatusChip(const QString &status, const QString &labelText,
                                       QWidget *parent)
    : PillLabel(labelText, parent), m_status(status)
{
    setObjectName(QStringLiteral("recoveryStatusChip"));
    QFont f = font();
    f.setPixelSize(fontPx(textSmall));
    f.setWeight(QFont::DemiBold);
    setFont(f);
    setPillStyle(recovery_table_widgets::recoveryStatusChipStyle(status, f));
}

QColor RecoveryStatusChip::textColor() const
{
    return recovery_table_widgets::recoveryStatusColors(m_status).text;
}

QColor RecoveryStatusChip::backgroundColor() const
{
    return recovery_table_widgets::recoveryStatusColors(m_status).background;
}

// ---- Page header

RecoveryPageHeader::RecoveryPageHeader(const QString &icon, const QString &title,
                                       const QString &subtitle, QWidget *parent)
    : QWidget(parent)
{
    recovery_look::apply(this);
    setObjectName(QStringLiteral("recoveryPageHeader"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, pageHeaderBelow);
    row->setSpacing(sectionTitleGap);
    row->addWidget(new RecoveryTintBox(icon, color(brandBlue), headerTint, pageHeaderBox,
                                       pageHeaderIcon, pageHeaderRadius, this),
                   0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    QLabel *kicker =
        label(QStringLiteral("RECOVERY OF SHARES"), "pageKicker", "pageHeaderKicker", this);
    QFont f = kicker->font();
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    kicker->setFont(f);
    QLabel *titleLabel = label(title, "pageTitle", "pageHeaderTitle", this);
    titleLabel->setWordWrap(true);
    QLabel *subtitleLabel = label(subtitle, "pageSubtitle", "pageHeaderSubtitle", this);
    subtitleLabel->setWordWrap(true);
    column->addWidget(kicker);
    column->addWidget(titleLabel);
    column->addWidget(subtitleLabel);
    row->addLayout(column, 1);
}
