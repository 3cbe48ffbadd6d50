/*
 * Stacks two centred labels, the number over its caption, and keeps the number both as an int and
 * as the text on show. Caption and colour are set at construction; setValue() changes only the
 * number.
 */
#include "core/widgets/lms_kpi_stat.h"

#include "core/widgets/lms_type.h"

#include <QLabel>
#include <QVBoxLayout>

namespace lms_kpi_stat_look {

constexpr int kValuePx = 26;
// On Qt's scale of 1 to 1000, where 800 is ExtraBold and the label's 600 is DemiBold.
constexpr int kValueWeight = 800;
constexpr int kLabelPx = 12;
constexpr int kLabelWeight = 600;
constexpr int kGap = 4;
const QColor kMuted(0x64, 0x74, 0x8B);

// The label's face: the default family at a size and weight.
QFont faceOf(int px, int weight)
{
    QFont f;
    f.setPixelSize(px);
    f.setWeight(QFont::Weight(weight));
    return f;
}

} // namespace lms_kpi_stat_look

namespace kpi = lms_kpi_stat_look;

LmsKpiStat::LmsKpiStat(const QString &label, int value, const QColor &color, QWidget *parent)
    : QWidget(parent), m_value(value), m_color(color)
{
    setObjectName(QStringLiteral("lmsKpiStat"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(kpi::kGap);
    m_valueText = new QLabel(QString::number(value), this);
    m_valueText->setObjectName(QStringLiteral("lmsKpiValue"));
    m_valueText->setTextFormat(Qt::PlainText);
    m_valueText->setAlignment(Qt::AlignCenter);
    m_valueText->setFont(LmsType::display(kpi::kValuePx, {.weight = kpi::kValueWeight}).font);
    // QLabel draws its text in the palette's WindowText. This is a copy of the palette, so the
    // change shows only once it is set back.
    QPalette vp = m_valueText->palette();
    vp.setColor(QPalette::WindowText, color);
    m_valueText->setPalette(vp);
    col->addWidget(m_valueText);
    m_labelText = new QLabel(label, this);
    m_labelText->setObjectName(QStringLiteral("lmsKpiLabel"));
    m_labelText->setTextFormat(Qt::PlainText);
    m_labelText->setAlignment(Qt::AlignCenter);
    m_labelText->setFont(kpi::faceOf(kpi::kLabelPx, kpi::kLabelWeight));
    QPalette lp = m_labelText->palette();
    lp.setColor(QPalette::WindowText, kpi::kMuted);
    m_labelText->setPalette(lp);
    col->addWidget(m_labelText);
}

QString LmsKpiStat::label() const
{
    return m_labelText->text();
}

void LmsKpiStat::setValue(int value)
{
    // Field and label change together, so value() agrees with the figure on show. Digits are not
    // grouped: 1234 shows as 1234.
    m_value = value;
    m_valueText->setText(QString::number(value));
}
