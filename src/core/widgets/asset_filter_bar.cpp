#include "core/widgets/asset_filter_bar.h"

#include "core/theme/icons.h"
#include "core/theme/theme_css.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/effects.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>

namespace {

constexpr int kAssetChipHeight = 38;
constexpr int kAssetChipGap = 8;
int s_changeMs = 150;

QColor mixed(const QColor &from, const QColor &to, qreal t)
{
    const auto at = [t](float a, float b) { return a + (b - a) * float(t); };
    return QColor::fromRgbF(at(from.redF(), to.redF()), at(from.greenF(), to.greenF()),
                            at(from.blueF(), to.blueF()), at(from.alphaF(), to.alphaF()));
}

QColor withAlpha(QColor c, qreal alpha)
{
    c.setAlphaF(float(alpha));
    return c;
}

QColor accentOf(const AssetFilter &f)
{
    return f.color.isValid() ? f.color : theme::color(theme::primary);
}

// The chip's look at t: 0 plain (white, hairline, grey), 1 selected (tinted with its accent).
QString assetChipSheet(const QColor &color, qreal t)
{
    const QColor fill = mixed(theme::color(theme::surface), withAlpha(color, 0.12), t);
    const QColor border = mixed(theme::color(theme::fieldBorder), withAlpha(color, 0.55), t);
    const QColor text = mixed(theme::color(theme::textStrong), color, t);
    const bool selected = t >= 0.5;
    QString sheet = QStringLiteral("QPushButton { background: %1; border: %2px solid %3; "
                                   "border-radius: 19px; color: %4; padding: 0 14px;%5 }")
                        .arg(theme::css(fill), selected ? QStringLiteral("1.4") : QStringLiteral("1"),
                             theme::css(border), theme::css(text),
                             selected ? QStringLiteral(" font-weight: 700;") : QString());
    if (t <= 0)
        sheet += QStringLiteral(" QPushButton:hover { border-color: %1; }")
                     .arg(theme::css(withAlpha(color, 0.55)));
    return sheet;
}

QString chipText(const AssetFilter &f)
{
    QString text = f.label;
    if (f.count)
        text += QStringLiteral("  ") + QString::number(*f.count);
    return text;
}

bool sameValues(const QList<AssetFilter> &a, const QList<AssetFilter> &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (a.at(i).value != b.at(i).value)
            return false;
    return true;
}

} // namespace

int AssetFilterBar::changeMs()
{
    return s_changeMs;
}

void AssetFilterBar::setChangeMs(int ms)
{
    s_changeMs = std::max(0, ms);
}

AssetFilterBar::AssetFilterBar(const QList<AssetFilter> &filters, const QString &selected,
                               std::function<void(const QString &)> onSelect, QWidget *parent)
    : QWidget(parent), m_filters(filters), m_selected(selected), m_onSelect(std::move(onSelect))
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
    m_strip = new QWidget;
    m_row = new QHBoxLayout(m_strip);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(kAssetChipGap);
    m_row->addStretch(1);
    scroll->setWidget(m_strip);
    outer->addWidget(scroll);

    m_change = new QVariantAnimation(this);
    m_change->setStartValue(0.0);
    m_change->setEndValue(1.0);
    m_change->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_change, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        const qreal t = v.toReal();
        for (int i = 0; i < m_filters.size(); ++i) {
            const QString &value = m_filters.at(i).value;
            if (value == m_selected)
                apply(i, std::max(m_looks.value(i), t));
            else if (value == m_from)
                apply(i, std::min(m_looks.value(i), 1 - t));
        }
    });
    connect(m_change, &QVariantAnimation::finished, this, &AssetFilterBar::settle);
    build();
}

void AssetFilterBar::build()
{
    m_change->stop();
    qDeleteAll(m_chips);
    m_chips.clear();
    m_looks.clear();
    for (int i = 0; i < m_filters.size(); ++i) {
        const AssetFilter &f = m_filters.at(i);
        auto *chip = new QPushButton(chipText(f), m_strip);
        chip->setObjectName(QStringLiteral("assetFilter_") + f.value);
        chip->setFixedHeight(kAssetChipHeight);
        chip->setCheckable(true);
        const QString value = f.value;
        connect(chip, &QPushButton::clicked, this, [this, chip, value] {
            if (value == m_selected) {
                chip->setChecked(true);
                return;
            }
            chip->setChecked(false);
            if (m_onSelect)
                m_onSelect(value);
        });
        m_row->insertWidget(i, chip);
        m_chips << chip;
        m_looks << -1; // drawn by apply below
        apply(i, f.value == m_selected ? 1 : 0);
    }
}

void AssetFilterBar::apply(int index, qreal look)
{
    if (index < 0 || index >= m_chips.size() || m_looks.at(index) == look)
        return;
    m_looks[index] = look;
    const AssetFilter &f = m_filters.at(index);
    QPushButton *chip = m_chips.at(index);
    const QColor color = accentOf(f);
    const bool selected = f.value == m_selected;
    chip->setChecked(selected);
    chip->setCursor(selected ? Qt::ArrowCursor : Qt::PointingHandCursor);
    if (!f.icon.isEmpty())
        chip->setIcon(icons::icon(f.icon, mixed(theme::color(theme::textSecondary), color, look)));
    else
        chip->setIcon({});
    chip->setStyleSheet(assetChipSheet(color, look));
}

void AssetFilterBar::settle()
{
    m_from.clear();
    for (int i = 0; i < m_filters.size(); ++i)
        apply(i, m_filters.at(i).value == m_selected ? 1 : 0);
}

void AssetFilterBar::setFilters(const QList<AssetFilter> &filters, const QString &selected)
{
    // Copies first: filters or selected may be this bar's own.
    const QList<AssetFilter> before = m_filters;
    const QString was = m_selected;
    const bool keep = sameValues(filters, before);
    m_filters = filters;
    m_selected = selected;
    if (!keep) {
        build();
        return;
    }
    for (int i = 0; i < m_filters.size(); ++i) {
        const AssetFilter &f = m_filters.at(i);
        const AssetFilter &old = before.at(i);
        if (chipText(f) != chipText(old))
            m_chips.at(i)->setText(chipText(f));
        if (f.color != old.color || f.icon != old.icon)
            m_looks[i] = -1; // drawn afresh below
    }
    for (int i = 0; i < m_chips.size(); ++i) {
        const bool on = m_filters.at(i).value == selected;
        m_chips.at(i)->setChecked(on);
        m_chips.at(i)->setCursor(on ? Qt::ArrowCursor : Qt::PointingHandCursor);
    }
    if (was == selected) {
        if (m_change->state() != QAbstractAnimation::Running)
            settle();
        return;
    }
    startChange(was);
}

void AssetFilterBar::animateFrom(const QString &previous)
{
    if (previous == m_selected || m_change->state() == QAbstractAnimation::Running)
        return;
    for (int i = 0; i < m_filters.size(); ++i)
        if (m_filters.at(i).value == previous)
            apply(i, 1);
    for (int i = 0; i < m_filters.size(); ++i)
        if (m_filters.at(i).value == m_selected)
            apply(i, 0);
    startChange(previous);
}

void AssetFilterBar::startChange(const QString &from)
{
    m_change->stop();
    m_from = from;
    const int ms = effects::duration(s_changeMs);
    if (ms <= 0) {
        settle();
        return;
    }
    // The chips that neither gain nor lose the selection take their look at once.
    for (int i = 0; i < m_filters.size(); ++i) {
        const QString &value = m_filters.at(i).value;
        if (value != m_selected && value != m_from)
            apply(i, 0);
    }
    m_change->setDuration(ms);
    m_change->start();
}

qreal AssetFilterBar::look(const QString &value) const
{
    for (int i = 0; i < m_filters.size(); ++i)
        if (m_filters.at(i).value == value)
            return m_looks.value(i);
    return 0;
}

QAbstractButton *AssetFilterBar::chip(const QString &value) const
{
    return findChild<QAbstractButton *>(QStringLiteral("assetFilter_") + value);
}

int AssetFilterBar::wholeWidth() const
{
    return m_strip->sizeHint().width();
}
