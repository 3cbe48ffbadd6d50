/*
 * Lays out one dashboard figure as a column inside the content widget of its base card, and ties
 * the icon square to the card's hover animation. The base class supplies the hover value: each
 * change of it asks the square to repaint, and the square reads the current value back from the
 * card while painting. The layout is built once in the constructor; later calls only change the
 * number and the hint.
 */
#include "features/hrms/widgets/dashboard_kpi_card.h"

#include "core/theme/color_math.h"
#include "core/theme/icons.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/pill.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The 30 × 30 icon square; its tint follows the card's hover value (11 % resting, 20 % hovered).
class KpiIconBox : public QWidget
{
public:
    // The card pointer is not owned and is read at every paint, so it must stay valid for as long
    // as the box can be painted.
    KpiIconBox(const QString &icon, const QColor &accent, const DashHoverSurface *card,
               QWidget *parent)
        : QWidget(parent), m_icon(icon), m_accent(accent), m_card(card)
    {
        setFixedSize(30, 30);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // Halfway through the hover the value 0.5 gives 0.11 + 0.045 = 0.155.
        p.setBrush(theme::withAlpha(m_accent, 0.11 + 0.09 * m_card->hoverValue()));
        p.drawRoundedRect(QRectF(0, 0, 30, 30), 10, 10);
        // The icon is centred by its margins: 7 + 16 + 7 = 30.
        icons::icon(m_icon, m_accent, 16).paint(&p, QRect(7, 7, 16, 16));
    }

private:
    QString m_icon;
    QColor m_accent;
    const DashHoverSurface *m_card;
};

} // namespace

DashboardKpiCard::DashboardKpiCard(const QString &icon, const QString &label, double value,
                                   const QColor &accent, const QString &hint, bool tappable,
                                   QWidget *parent)
    : DashCard(new QWidget, 16, parent)
{
    setAccent(accent);
    setTappable(tappable);
    setHoverable(true); // a KPI card lifts even without a tap action
    QWidget *body = content();
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    m_iconBox = new KpiIconBox(icon, accent, this, body);
    top->addWidget(m_iconBox);
    top->addStretch(1);
    pill::Style hintStyle;
    hintStyle.background = theme::withAlpha(accent, 0.09);
    hintStyle.foreground = accent;
    hintStyle.height = 20;
    m_hint = new PillLabel(QString(), hintStyle, body);
    m_hint->setObjectName(QStringLiteral("kpiHint"));
    QFont hintFont = m_hint->font();
    hintFont.setPixelSize(10);
    hintFont.setWeight(QFont::ExtraBold);
    m_hint->setFont(hintFont);
    top->addWidget(m_hint);
    column->addLayout(top);
    m_count = new AnimatedCountText(value, body);
    column->addWidget(m_count);
    m_label = new ElidedLabel(label, body);
    m_label->setObjectName(QStringLiteral("kpiLabel"));
    m_label->setStyleSheet(QStringLiteral("color: #64748B;"));
    column->addWidget(m_label);
    // Going through the setter hides the pill from the start when the hint is empty.
    setHint(hint);
    // The icon square repaints with the hover value.
    connect(this, &DashHoverSurface::hoverValueChanged, m_iconBox, qOverload<>(&QWidget::update));
}

void DashboardKpiCard::setValue(double value)
{
    m_count->setValue(value);
}

void DashboardKpiCard::setHint(const QString &hint)
{
    m_hint->setText(hint);
    m_hint->setVisible(!hint.isEmpty());
}

QString DashboardKpiCard::label() const
{
    return m_label->fullText();
}

QString DashboardKpiCard::hint() const
{
    // isHidden() looks at the pill's own flag. isVisible() would also be false while the card is
    // not yet on screen, and a hint that is set would then read as empty.
    return m_hint->isHidden() ? QString() : m_hint->text();
}
