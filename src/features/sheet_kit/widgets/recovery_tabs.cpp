/*
 * Draws a scrolling row of tabs whose colours slide between an unselected and a selected look,
 * with a pill on tabs that have a count. A click passes the key to the callback and changes
 * nothing here; the owner answers with setSelected, which starts the colour change. m_tabs and
 * m_buttons are filled in the same order, and the methods that go from key to button rely on their
 * matching indexes. Each tab keeps a progress from 0 to 1, which its painting uses to mix the two
 * colour sets.
 */
#include "features/sheet_kit/widgets/recovery_tabs.h"

#include "core/theme/color_math.h"
#include "features/sheet_kit/recovery_look.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVariantAnimation>
#include <optional>

using namespace recovery_look;

namespace {

using theme::mix;

// One tab: label and optional count pill, colours animated between the two states.
class Tab : public QAbstractButton
{
public:
    Tab(const QString &key, const QString &text, QWidget *parent)
        : QAbstractButton(parent), m_animation(new QVariantAnimation(this))
    {
        setObjectName(QStringLiteral("recoveryTab_") + key);
        setText(text);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        m_animation->setDuration(tabAnimationMs);
        connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_progress = v.toReal();
            update();
        });
    }

    void setSelected(bool selected, bool animate)
    {
        m_selected = selected;
        setProperty("selected", selected);
        // The selected tab still emits clicked(), but the handler in RecoveryTabs drops it, so the
        // pointer does not offer a click.
        setCursor(selected ? Qt::ArrowCursor : Qt::PointingHandCursor);
        const qreal target = selected ? 1.0 : 0.0;
        m_animation->stop();
        // Starting from the current progress avoids a jump when the selection changes back midway:
        // a tab at 0.4 that is switched off runs from 0.4 to 0. A hidden tab takes the end value
        // at once.
        if (animate && isVisible()) {
            m_animation->setStartValue(m_progress);
            m_animation->setEndValue(target);
            m_animation->start();
        } else {
            m_progress = target;
            update();
        }
    }

    // No value removes the pill, while a count of 0 still shows one reading "0". The pill changes
    // the tab's width, so the layout is asked again in addition to the repaint.
    void setCount(std::optional<int> count)
    {
        m_count = count;
        setProperty("countText", count ? QString::number(*count) : QString());
        updateGeometry();
        update();
    }

    QSize sizeHint() const override
    {
        const QFontMetrics fm(labelFont());
        int w = 2 * tabPadH + fm.horizontalAdvance(text());
        if (m_count)
            w += wrapSpacing + pillSize().width();
        // Without a count pillSize() is an invalid size with height -1, so qMax picks the label's
        // height.
        return {w, 2 * tabPadV + qMax(fm.height(), pillSize().height())};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const RecoveryTabs::Colors off = RecoveryTabs::colorsFor(false);
        const RecoveryTabs::Colors on = RecoveryTabs::colorsFor(true);
        const qreal t = m_progress;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Half a pixel inwards puts the 1 px border on pixel centres; on the widget's edge half of
        // the line would be cut off.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(r, tabRadius, tabRadius);
        p.fillPath(shape, mix(off.fill, on.fill, t));
        p.setPen(QPen(mix(off.border, on.border, t), 1));
        p.drawPath(shape);

        const QFont lf = labelFont();
        const QFontMetrics fm(lf);
        p.setFont(lf);
        p.setPen(mix(off.label, on.label, t));
        const QRect textRect(tabPadH, 0, fm.horizontalAdvance(text()), height());
        p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text());
        if (m_count) {
            const QSize ps = pillSize();
            // QRect::right() is the last pixel inside the rectangle, so the pill starts at tabPadH
            // + label width - 1 + wrapSpacing, which stays within the width that sizeHint asks
            // for.
            const QRectF pill(textRect.right() + wrapSpacing, (height() - ps.height()) / 2.0,
                              ps.width(), ps.height());
            QPainterPath pillPath;
            pillPath.addRoundedRect(pill, pill.height() / 2, pill.height() / 2);
            p.fillPath(pillPath, mix(off.pillFill, on.pillFill, t));
            p.setFont(pillFont());
            p.setPen(mix(off.pillText, on.pillText, t));
            p.drawText(pill, Qt::AlignCenter, QString::number(*m_count));
        }
    }

private:
    // Serves both measuring and drawing. If the two used different fonts, the fixed-size tab could
    // clip its label.
    QFont labelFont() const
    {
        QFont f = font();
        f.setPixelSize(fontPx(textCell));
        f.setWeight(QFont::DemiBold);
        return f;
    }
    QFont pillFont() const
    {
        QFont f = font();
        f.setPixelSize(fontPx(textSmall));
        f.setWeight(QFont::Bold);
        return f;
    }
    QSize pillSize() const
    {
        if (!m_count)
            return {};
        const QFontMetrics fm(pillFont());
        // The width does not go below the font height, so a short number does not make a thin
        // sliver; longer numbers widen the pill by their text.
        return {
            qMax(fm.height(), fm.horizontalAdvance(QString::number(*m_count)) + 2 * tabPillPadH),
            fm.height() + 2 * tabPillPadV};
    }

    QVariantAnimation *m_animation;
    qreal m_progress = 0;
    bool m_selected = false;
    std::optional<int> m_count;
};

} // namespace

// The values follow the field order of Colors: fill, border, label, pillFill, pillText. A swapped
// pair would still compile, as all five are QColor. The selected border equals the fill, so no
// outline stands out.
RecoveryTabs::Colors RecoveryTabs::colorsFor(bool selected)
{
    if (selected)
        return {color(brandBlue), color(brandBlue), color(white), color(white, tabPillOnBlue),
                color(white)};
    return {color(white), color(quietBorder), color(slateDark), color(readOnlyFill),
            color(slateDark)};
}

RecoveryTabs::RecoveryTabs(const Tabs &tabs, const QString &selected,
                           std::function<void(const QString &)> onChanged,
                           const QMap<QString, int> &counts, QWidget *parent)
    : QWidget(parent), m_tabs(tabs), m_selected(selected), m_onChanged(std::move(onChanged))
{
    setObjectName(QStringLiteral("recoveryTabs"));
    QHBoxLayout *outer = rowLayout(this);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("recoveryTabsScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *strip = new QWidget;
    strip->setAutoFillBackground(false);
    QHBoxLayout *row = rowLayout(strip, tabGap);
    for (const auto &entry : tabs) {
        auto *tab = new Tab(entry.first, entry.second, strip);
        // The handler holds its own copy of the key, because the click arrives long after the loop
        // has ended.
        const QString key = entry.first;
        connect(tab, &QAbstractButton::clicked, this, [this, key] {
            if (key != m_selected && m_onChanged)
                m_onChanged(key);
        });
        row->addWidget(tab);
        m_buttons.append(tab);
    }
    row->addStretch(1);
    // The strip was created without a parent; the scroll area takes ownership of it here.
    scroll->setWidget(strip);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);
    // Counts are set before the height is fixed below, so that the pills are part of the strip's
    // size hint.
    setCounts(counts);
    // The first state is set without animation. The cast holds because m_buttons receives nothing
    // but Tab objects.
    for (int i = 0; i < m_tabs.size(); ++i)
        static_cast<Tab *>(m_buttons.at(i))->setSelected(m_tabs.at(i).first == m_selected, false);
    scroll->setFixedHeight(strip->sizeHint().height());
}

// Does not call the callback, so the owner can use it inside the callback without a loop. A key
// that matches no tab leaves all tabs unselected.
void RecoveryTabs::setSelected(const QString &key)
{
    m_selected = key;
    for (int i = 0; i < m_tabs.size(); ++i)
        static_cast<Tab *>(m_buttons.at(i))->setSelected(m_tabs.at(i).first == key, true);
}

void RecoveryTabs::setCounts(const QMap<QString, int> &counts)
{
    m_counts = counts;
    for (int i = 0; i < m_tabs.size(); ++i) {
        const QString key = m_tabs.at(i).first;
        // The new map replaces the earlier counts: a tab whose key is absent from it loses its
        // pill.
        static_cast<Tab *>(m_buttons.at(i))
            ->setCount(counts.contains(key) ? std::optional<int>(counts.value(key)) : std::nullopt);
    }
}

// With duplicate keys the first tab is returned; an unknown key gives null.
QAbstractButton *RecoveryTabs::tab(const QString &key) const
{
    for (int i = 0; i < m_tabs.size(); ++i) {
        if (m_tabs.at(i).first == key)
            return m_buttons.at(i);
    }
    return nullptr;
}

bool RecoveryTabs::hasCount(const QString &key) const
{
    return m_counts.contains(key);
}
