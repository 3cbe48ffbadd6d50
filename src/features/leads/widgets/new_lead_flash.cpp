/*
 * Draws a pulsing tint and a solid left bar over a wrapped widget, and defines the small tag for
 * new leads. NewLeadFlash owns an animation whose value changes repaint the veil, and the veil
 * asks back through tintOpacity for the strength to paint. The veil lies outside the layout, so
 * its geometry is set by hand in sync and resizeEvent.
 */
#include "features/leads/widgets/new_lead_flash.h"

#include "core/theme/color_math.h"
#include "features/leads/widgets/ledger_look.h"

#include <QEasingCurve>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

const QString NewLeadTag::kText = QStringLiteral("NEW");
const QString NewLeadTag::kTooltip = QStringLiteral("New lead -- open it to stop the blinking");

namespace {

// The standard ease-in-out: cubic Bezier (0.42, 0) (0.58, 1).
qreal flashEaseInOut(qreal t)
{
    // Built once on first use, since the value is needed at each repaint.
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
        return c;
    }();
    return curve.valueForProgress(t);
}

class FlashVeil : public QWidget
{
public:
    explicit FlashVeil(NewLeadFlash *flash) : QWidget(flash), m_flash(flash)
    {
        // Presses pass through to the wrapped widget, which the veil covers completely.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Without a background of its own, the veil lets the wrapped widget show through the tint.
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), theme::withAlpha(ledger::flash, m_flash->tintOpacity()));
        p.fillRect(QRect(0, 0, ledger::flashBarWidth, height()), ledger::color(ledger::flash));
    }

private:
    NewLeadFlash *m_flash;
};

} // namespace

NewLeadFlash::NewLeadFlash(QWidget *child, bool active, QWidget *parent)
    : QWidget(parent), m_child(child)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child)
        layout->addWidget(child);
    m_veil = new FlashVeil(this);
    m_veil->hide();
    // Set directly, because setActive(false) would return early and sync must run after the veil
    // exists.
    m_active = active;
    sync();
}

void NewLeadFlash::setActive(bool active)
{
    // An unchanged flag must not reach sync, which would handle the veil and the animation again.
    if (active == m_active)
        return;
    m_active = active;
    sync();
}

qreal NewLeadFlash::tintOpacity() const
{
    const qreal t = m_pulse ? m_pulse->currentValue().toReal() : 0;
    // Opacity runs from 0.05 to 0.25; halfway, at t = 0.5, the symmetric curve gives 0.5 and the
    // result is 0.15. Before the first pulse t is 0.
    return ledger::flashMinOpacity + ledger::flashOpacityRange * flashEaseInOut(t);
}

void NewLeadFlash::sync()
{
    if (m_active) {
        // Created on first activation and then reused, so the signal is connected only once.
        if (!m_pulse) {
            m_pulse = new QVariantAnimation(this);
            // 0 to 1 and back to 1 again, each way in one period, without end.
            m_pulse->setDuration(2 * ledger::flashPeriodMs);
            m_pulse->setStartValue(0.0);
            // The value peaks at 650 ms and is back at 0 at 1300 ms, where the next loop starts,
            // so there is no jump.
            m_pulse->setKeyValueAt(0.5, 1.0);
            m_pulse->setEndValue(0.0);
            m_pulse->setLoopCount(-1);
            connect(m_pulse, &QVariantAnimation::valueChanged, m_veil,
                    [this] { m_veil->update(); });
        }
        m_veil->setGeometry(rect());
        // Keeps the veil above the wrapped widget, which is its sibling.
        m_veil->raise();
        m_veil->show();
        m_pulse->start();
    } else {
        if (m_pulse)
            m_pulse->stop();
        m_veil->hide();
    }
}

void NewLeadFlash::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_veil->setGeometry(rect());
}

NewLeadTag::NewLeadTag(QWidget *parent) : QLabel(kText, parent)
{
    setObjectName(QStringLiteral("newLeadTag"));
    setTextFormat(Qt::PlainText);
    setFont(ledger::uiFont(ledger::tagTextSize, ledger::tagWeight, ledger::tagLetterSpacing));
    setStyleSheet(ledger::newTagSheet());
    setToolTip(kTooltip);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}
