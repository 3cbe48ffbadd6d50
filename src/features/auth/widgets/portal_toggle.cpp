/*
 * Shows one of three portal labels as selected by moving a pill behind transparent-to-layout
 * segment buttons. A click only emits segmentClicked(); the selection changes when setSelected()
 * is called. pillRect() reads the target from the laid-out button, so both setSelected() and
 * resizeEvent() depend on the layout for the pill's place.
 */
#include "features/auth/widgets/portal_toggle.h"

#include "core/widgets/effects.h"

#include "features/auth/auth_look.h"

#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QPushButton>

PortalToggle::PortalToggle(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("portalToggle"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(auth_look::toggleHeight);

    m_pill = new QWidget(this);
    m_pill->setObjectName(QStringLiteral("portalPill"));
    m_pill->setAttribute(Qt::WA_StyledBackground);
    // The pill lies outside the layout and is moved by hand; it must not take clicks meant for a
    // segment.
    m_pill->setAttribute(Qt::WA_TransparentForMouseEvents);
    effects::Shadow shadow;
    shadow.blur = auth_look::toggleShadowBlur / 2;
    shadow.offset = QPoint(0, 1);
    shadow.color = auth_look::color(auth_look::toggleShadow);
    shadow.radius = auth_look::toggleRadius - auth_look::toggleInset / 2;
    effects::addShadow(m_pill, shadow);
    m_slide = new QPropertyAnimation(m_pill, "geometry", this);
    m_slide->setDuration(auth_look::toggleAnimationMs);
    m_slide->setEasingCurve(QEasingCurve::InOutCubic);

    auto *row = new QHBoxLayout(this);
    const int inset = auth_look::toggleInset;
    row->setContentsMargins(inset, inset, inset, inset);
    row->setSpacing(0);
    for (const QString &label : portals()) {
        auto *segment = new QPushButton(label, this);
        segment->setObjectName(QStringLiteral("portal") + label);
        segment->setProperty("portalSegment", true);
        segment->setCheckable(true);
        segment->setCursor(Qt::PointingHandCursor);
        segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // The check mark follows the controller, not the click.
        connect(segment, &QPushButton::clicked, this, [this, segment, label] {
            // A checkable button toggles itself on a click, so its mark is put back to match
            // m_selected before the signal goes out.
            segment->setChecked(label == m_selected);
            emit segmentClicked(label);
        });
        row->addWidget(segment, 1);
        m_segments.append(segment);
    }
    m_pill->lower();
    // Runs after the loop, since it looks for the label among the segments.
    setSelected(QStringLiteral("CRM"), false);
}

QStringList PortalToggle::portals()
{
    return {QStringLiteral("CRM"), QStringLiteral("LMS"), QStringLiteral("HRMS")};
}

void PortalToggle::setSelected(const QString &label, bool animate)
{
    const bool changed = label != m_selected;
    m_selected = label;
    for (QPushButton *segment : std::as_const(m_segments))
        segment->setChecked(segment->text() == label);
    // A label that matches no segment gives an invalid rectangle, which hides the pill and leaves
    // all segments unchecked.
    const QRect target = pillRect(label);
    m_pill->setVisible(target.isValid());
    // Selecting the same label again only puts a resting pill in place. A slide already under way
    // is left to finish.
    if (!changed && m_slide->state() != QAbstractAnimation::Running) {
        m_pill->setGeometry(target);
        return;
    }
    if (!changed)
        return;
    m_slide->stop();
    if (animate && isVisible() && m_pill->geometry().isValid()) {
        // Starts from where the pill is now, so a slide interrupted halfway turns without a jump.
        m_slide->setStartValue(m_pill->geometry());
        m_slide->setEndValue(target);
        m_slide->start();
    } else {
        m_pill->setGeometry(target);
    }
}

QRect PortalToggle::pillRect(const QString &label) const
{
    for (QPushButton *segment : m_segments) {
        if (segment->text() == label)
            return segment->geometry();
    }
    return {};
}

void PortalToggle::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The running slide aims at a rectangle of the old size and would overwrite the new position.
    m_slide->stop();
    // Segment geometry is settled by the layout once this event is handled.
    QMetaObject::invokeMethod(
        this, [this] { m_pill->setGeometry(pillRect(m_selected)); }, Qt::QueuedConnection);
}
