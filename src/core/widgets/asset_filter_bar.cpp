#include "core/widgets/asset_filter_bar.h"

#include "core/theme/icons.h"
#include "core/theme/theme_css.h"
#include "core/theme/theme_tokens.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace {

constexpr int kAssetChipHeight = 38;
constexpr int kAssetChipGap = 8;

QString assetChipSheet(const QColor &color, bool selected)
{
    QColor fill = color;
    fill.setAlphaF(0.12);
    QColor border = color;
    border.setAlphaF(0.55);
    if (selected)
        return QStringLiteral(
                   "QPushButton { background: %1; border: 1.4px solid %2; "
                   "border-radius: 19px; color: %3; font-weight: 700; padding: 0 14px; }")
            .arg(theme::css(fill), theme::css(border), theme::css(color));
    return QStringLiteral("QPushButton { background: %1; border: 1px solid %2; border-radius: 19px;"
                          " color: %3; padding: 0 14px; } QPushButton:hover { border-color: %4; }")
        .arg(theme::css(theme::surface), theme::css(theme::fieldBorder),
             theme::css(theme::textStrong), theme::css(border));
}

} // namespace

AssetFilterBar::AssetFilterBar(const QList<AssetFilter> &filters, const QString &selected,
                               std::function<void(const QString &)> onSelect, QWidget *parent)
    : QWidget(parent), m_selected(selected)
{
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setFixedHeight(kAssetChipHeight + scroll->horizontalScrollBar()->sizeHint().height());
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget "
                                         "{ background: transparent; }"));
    auto *strip = new QWidget;
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kAssetChipGap);
    for (const AssetFilter &f : filters) {
        const QColor color = f.color.isValid() ? f.color : theme::color(theme::primary);
        const bool isSelected = f.value == selected;
        QString text = f.label;
        if (f.count)
            text += QStringLiteral("  ") + QString::number(*f.count);
        auto *chip = new QPushButton(text, strip);
        chip->setObjectName(QStringLiteral("assetFilter_") + f.value);
        chip->setFixedHeight(kAssetChipHeight);
        chip->setCheckable(true);
        chip->setChecked(isSelected);
        chip->setCursor(isSelected ? Qt::ArrowCursor : Qt::PointingHandCursor);
        if (!f.icon.isEmpty())
            chip->setIcon(
                icons::icon(f.icon, isSelected ? color : theme::color(theme::textSecondary)));
        chip->setStyleSheet(assetChipSheet(color, isSelected));
        const QString value = f.value;
        connect(chip, &QPushButton::clicked, this, [this, chip, value, onSelect] {
            if (value == m_selected) {
                chip->setChecked(true);
                return;
            }
            chip->setChecked(false);
            if (onSelect)
                onSelect(value);
        });
        row->addWidget(chip);
    }
    row->addStretch(1);
    scroll->setWidget(strip);
    outer->addWidget(scroll);
}

QAbstractButton *AssetFilterBar::chip(const QString &value) const
{
    return findChild<QAbstractButton *>(QStringLiteral("assetFilter_") + value);
}
