/*
 * Shows a row of options as segments on a track, with a white pill that slides to the selected
 * one. A click reports the option's value to the handler but does not select it; the owner calls
 * setValue, and refresh then updates the segments and moves the pill. m_options and m_segments
 * share their indexes. The pill's place is taken from the segment's geometry, so it is right once
 * the layout has run.
 */
#include "features/sheet_kit/widgets/recovery_toggle.h"

#include "core/widgets/elided_label.h"
#include "features/sheet_kit/recovery_look.h"
#include "features/sheet_kit/widgets/recovery_tap_area.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

using namespace recovery_look;

namespace {
constexpr qreal kShadowOpacity = 0.08;
} // namespace

RecoveryToggle::RecoveryToggle(const QVariant &value, const Options &options,
                               ChangeHandler onChanged, QWidget *parent)
    : QWidget(parent), m_value(value), m_options(options), m_onChanged(std::move(onChanged)),
      m_animation(new QVariantAnimation(this))
{
    recovery_look::apply(this);
    setObjectName(QStringLiteral("recoveryToggle"));
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(toggleInset, toggleInset, toggleInset, toggleInset);
    row->setSpacing(0);
    for (int i = 0; i < m_options.size(); ++i) {
        auto *segment = new RecoveryTapArea(this);
        segment->setObjectName(QStringLiteral("toggleSegment") + QString::number(i));
        setRole(segment, "toggleSegment");
        auto *inner = new QHBoxLayout(segment);
        inner->setContentsMargins(toggleSegmentPadH, toggleSegmentPadV, toggleSegmentPadH,
                                  toggleSegmentPadV);
        auto *text = new ElidedLabel(m_options.at(i).second, segment);
        text->setObjectName(QStringLiteral("toggleLabel"));
        setRole(text, "toggleLabel");
        text->setAlignment(Qt::AlignCenter);
        inner->addWidget(text);
        // RecoveryTapArea does not draw this text; the ElidedLabel above is what appears.
        segment->setText(m_options.at(i).second);
        const QVariant key = m_options.at(i).first;
        connect(segment, &QAbstractButton::clicked, this, [this, key] {
            if (m_onChanged && key != m_value)
                m_onChanged(key);
        });
        // Equal stretch factors share out spare width evenly among the segments.
        row->addWidget(segment, 1);
        m_segments.append(segment);
    }
    m_animation->setDuration(toggleAnimationMs);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_pill = v.toRectF();
        update();
    });
    // The segments have not been laid out yet, so this pill is provisional; resizeEvent sets it
    // from the real geometry.
    refresh(false);
}

QAbstractButton *RecoveryToggle::segment(int index) const
{
    return index >= 0 && index < m_segments.size() ? m_segments.at(index) : nullptr;
}

// Returns the first match, or -1 when the value fits no option; then no segment is marked and no
// pill is drawn.
int RecoveryToggle::selectedIndex() const
{
    for (int i = 0; i < m_options.size(); ++i) {
        if (m_options.at(i).first == m_value)
            return i;
    }
    return -1;
}

void RecoveryToggle::setValue(const QVariant &value)
{
    if (value == m_value)
        return;
    m_value = value;
    refresh(true);
}

QRectF RecoveryToggle::targetPill() const
{
    const int index = selectedIndex();
    return index < 0 ? QRectF() : QRectF(m_segments.at(index)->geometry());
}

void RecoveryToggle::refresh(bool animate)
{
    const int index = selectedIndex();
    for (int i = 0; i < m_segments.size(); ++i) {
        RecoveryTapArea *segment = m_segments.at(i);
        const bool selected = i == index;
        // The selected segment has nothing to report, and without a handler no segment does, so
        // these do not respond.
        segment->setInert(selected || !m_onChanged);
        setState(segment, "selected", selected);
    }
    const QRectF target = targetPill();
    // Sliding needs a pill at both ends: from or to an empty rectangle it would grow or shrink at
    // the corner. Starting at the current m_pill keeps the movement smooth when the value changes
    // midway.
    if (animate && !m_pill.isNull() && !target.isNull() && isVisible()) {
        m_animation->stop();
        m_animation->setStartValue(m_pill);
        m_animation->setEndValue(target);
        m_animation->start();
    } else {
        m_animation->stop();
        m_pill = target;
        update();
    }
}

void RecoveryToggle::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A running slide aims at the old geometry and would overwrite the new position, so it is
    // stopped and the pill jumps to its segment.
    m_animation->stop();
    // Layout has placed the segments by now.
    layout()->activate();
    m_pill = targetPill();
}

void RecoveryToggle::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath track;
    track.addRoundedRect(QRectF(rect()), toggleRadius, toggleRadius);
    p.fillPath(track, color(readOnlyFill));
    // With no matching option the bare track is all that is painted.
    if (m_pill.isNull())
        return;
    QPainterPath shadowPath;
    // The shadow is the pill moved down by 1 px. The white pill is drawn over it, so a thin line
    // below is what stays visible. The segments are child widgets and are painted after this, so
    // their labels lie on top.
    shadowPath.addRoundedRect(m_pill.translated(0, 1), toggleSegmentRadius, toggleSegmentRadius);
    p.fillPath(shadowPath, color(black, kShadowOpacity));
    QPainterPath pill;
    pill.addRoundedRect(m_pill, toggleSegmentRadius, toggleSegmentRadius);
    p.fillPath(pill, color(white));
}
