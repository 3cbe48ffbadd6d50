/*
 * Draws the folded list of steps behind an answer and the bubble with three pulsing dots.
 * StepTrail builds a summary row and one row per step in its constructor, and toggle() later just
 * shows or hides the rows. TypingBubble owns a looping clock whose ticks repaint Dots, and Dots
 * reads the clock's value back while painting. The clock therefore has to exist before the dots
 * are made.
 */
#include "features/assistant/widgets/assistant_trail.h"

#include "core/theme/icons.h"
#include "core/widgets/elided_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <cmath>

namespace {

const QColor kMuted(0x64, 0x74, 0x8B);
const QColor kFail(0xB3, 0x26, 0x1E);
const QColor kGreen(0x00, 0xB8, 0x53);

QLabel *glyph(const QString &icon, const QColor &color, int size, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setPixmap(icons::icon(icon, color, size).pixmap(size, size));
    l->setFixedSize(size, size);
    return l;
}

// Borrows the clock, which TypingBubble owns, and keeps no animation state of its own: each paint
// works from the value at that moment.
class Dots : public QWidget
{
public:
    Dots(const QVariantAnimation *clock, QWidget *parent) : QWidget(parent), m_clock(clock)
    {
        // Each dot takes 7 pixels and a gap of 4, so the widget is 33 wide.
        setFixedSize(3 * (7 + 4), 8);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const qreal t = m_clock->currentValue().toReal();
        for (int k = 0; k < 3; ++k) {
            QColor c = kGreen;
            c.setAlphaF(TypingBubble::dotOpacity(k, t));
            p.setBrush(c);
            // Centres fall at 5.5, 16.5 and 27.5, which leaves 2 pixels free at either end of the
            // 33.
            p.drawEllipse(QPointF(2 + 3.5 + k * 11, height() / 2.0), 3.5, 3.5);
        }
    }

private:
    const QVariantAnimation *m_clock;
};

} // namespace

// A failed read still counts as read, but a failed proposal does not count as prepared. One
// search, one read and one failed proposal give "3 steps · 1 read"; an empty list gives "0 steps".
QString StepTrail::summary(const QList<AiStep> &steps)
{
    int reads = 0, prepared = 0;
    for (const AiStep &s : steps) {
        if (s.kind == u"read")
            ++reads;
        else if (s.kind == u"propose" && s.ok)
            ++prepared;
    }
    QStringList parts{QStringLiteral("%1 step%2").arg(steps.size()).arg(steps.size() == 1 ? QString() : QStringLiteral("s"))};
    if (reads > 0)
        parts << QStringLiteral("%1 read").arg(reads);
    if (prepared > 0)
        parts << QStringLiteral("%1 prepared").arg(prepared);
    return parts.join(QStringLiteral(" · "));
}

QString StepTrail::iconFor(const AiStep &step)
{
    // Failure is tested before the kind, so a failed read shows the blocked sign and not the eye.
    if (!step.ok)
        return QStringLiteral("block");
    if (step.kind == u"search")
        return QStringLiteral("manage_search");
    if (step.kind == u"read")
        return QStringLiteral("visibility");
    if (step.kind == u"propose")
        return QStringLiteral("edit_note");
    return QStringLiteral("radio_button_unchecked");
}

StepTrail::StepTrail(const QList<AiStep> &steps, QWidget *parent) : QWidget(parent), m_steps(steps)
{
    setObjectName(QStringLiteral("stepTrail"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(2, 0, 0, 4);
    v->setSpacing(2);
    m_head = new QWidget(this);
    m_head->setCursor(Qt::PointingHandCursor);
    auto *h = new QHBoxLayout(m_head);
    h->setContentsMargins(0, 2, 0, 2);
    h->setSpacing(4);
    h->addWidget(glyph(QStringLiteral("bolt"), kGreen, 13, m_head));
    auto *text = new QLabel(summary(steps), m_head);
    text->setObjectName(QStringLiteral("stepSummary"));
    text->setStyleSheet(QStringLiteral("color: #64748B; font-size: 11px; font-weight: 600;"));
    h->addWidget(text);
    m_chevron = glyph(QStringLiteral("expand_more"), kMuted, 15, m_head);
    h->addWidget(m_chevron);
    h->addStretch(1);
    v->addWidget(m_head);
    m_lines = new QWidget(this);
    m_lines->setObjectName(QStringLiteral("stepLines"));
    auto *lv = new QVBoxLayout(m_lines);
    lv->setContentsMargins(6, 0, 0, 0);
    lv->setSpacing(2);
    for (const AiStep &s : steps) {
        auto *row = new QWidget(m_lines);
        auto *rh = new QHBoxLayout(row);
        rh->setContentsMargins(0, 0, 0, 0);
        rh->setSpacing(5);
        const QColor c = s.ok ? kMuted : kFail;
        auto *icon = glyph(iconFor(s), c, 12, row);
        icon->setObjectName(QStringLiteral("stepIcon"));
        // The pixmap does not carry its icon's name, so the name is kept as a property.
        icon->setProperty("icon", iconFor(s));
        rh->addWidget(icon);
        auto *label = new QLabel(s.label, row);
        label->setObjectName(QStringLiteral("stepLabel"));
        label->setWordWrap(true);
        label->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(c.name()));
        rh->addWidget(label, 1);
        lv->addWidget(row);
    }
    // Matches the initial m_expanded of false; toggle() relies on the two agreeing.
    m_lines->hide();
}

void StepTrail::toggle()
{
    m_expanded = !m_expanded;
    m_lines->setVisible(m_expanded);
    m_chevron->setPixmap(icons::icon(m_expanded ? QStringLiteral("expand_less") : QStringLiteral("expand_more"), kMuted, 15).pixmap(15, 15));
}

void StepTrail::mouseReleaseEvent(QMouseEvent *event)
{
    // The header's geometry is in this widget's coordinates, as is the event position. Releases
    // over the step rows fall outside it and leave the trail as it is.
    if (event->button() == Qt::LeftButton && m_head->geometry().contains(event->position().toPoint()))
        toggle();
}

// A triangle wave between 0.3 and 1, each dot running 0.2 of a cycle behind the one before. Dot 0
// at t = 0.5 has level 1 and opacity 1; dot 1 at t = 0.1 has phase 0.9, level 0.2 and opacity
// 0.44.
qreal TypingBubble::dotOpacity(int k, qreal t)
{
    qreal phase = std::fmod(t - 0.2 * k, 1.0);
    // fmod keeps the sign of its first argument, so early in the cycle the later dots get a
    // negative phase: -0.1 becomes 0.9.
    if (phase < 0)
        phase += 1;
    const qreal level = phase < 0.5 ? 2 * phase : 2 * (1 - phase);
    return std::clamp(0.3 + 0.7 * level, 0.3, 1.0);
}

TypingBubble::TypingBubble(const QString &status, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("typingBubble"));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 10);
    auto *bubble = new QFrame(this);
    bubble->setObjectName(QStringLiteral("typingFrame"));
    // The id selector keeps the border off the status label, which is a QFrame too.
    bubble->setStyleSheet(QStringLiteral("#typingFrame { background: white; border: 1px solid #E2E8F0; border-radius: 14px; border-bottom-left-radius: 4px; }"));
    auto *h = new QHBoxLayout(bubble);
    h->setContentsMargins(14, 11, 14, 11);
    h->setSpacing(8);
    m_clock = new QVariantAnimation(this);
    m_clock->setStartValue(0.0);
    m_clock->setEndValue(1.0);
    m_clock->setDuration(900);
    // A count of -1 loops until the animation is stopped or destroyed.
    m_clock->setLoopCount(-1);
    m_dots = new Dots(m_clock, bubble);
    // Picks the update() without arguments; the new value is dropped here because the paint asks
    // the clock for it.
    connect(m_clock, &QVariantAnimation::valueChanged, m_dots, qOverload<>(&QWidget::update));
    h->addWidget(m_dots);
    m_status = new QLabel(bubble);
    m_status->setObjectName(QStringLiteral("liveStatus"));
    // Any markup in a status is shown as typed instead of being rendered.
    m_status->setTextFormat(Qt::PlainText);
    m_status->setStyleSheet(QStringLiteral("color: #64748B; font-size: 11.5px;"));
    h->addWidget(m_status);
    outer->addWidget(bubble);
    outer->addStretch(1);
    setStatus(status);
    m_clock->start();
}

void TypingBubble::setStatus(const QString &status)
{
    // The fallback is stored in the label itself, so after an empty status, status() returns
    // "Working on it…" and not an empty string.
    m_status->setText(status.isEmpty() ? QStringLiteral("Working on it…") : status);
}

QString TypingBubble::status() const
{
    return m_status->text();
}

bool TypingBubble::isRunning() const
{
    return m_clock->state() == QAbstractAnimation::Running;
}
