#include "features/payroll/widgets/structure_card.h"

#include "core/theme/icons.h"
#include "core/theme/theme_css.h"
#include "features/hrms_client/models/payroll_common.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "features/payroll/models/salary_structure_text.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>

namespace {

using namespace hr_look;
using payroll_common::payrollInr;
using payroll_common::payrollNum;
namespace sst = salary_structure_text;

constexpr int kChevron = 18;

double num(const QJsonObject &o, const char *key)
{
    return payrollNum(o.value(QLatin1String(key)));
}

QFrame *rule(QFrame::Shape shape = QFrame::HLine)
{
    auto *r = new QFrame;
    r->setFrameShape(shape);
    r->setStyleSheet(QStringLiteral("color: %1;").arg(theme::css(color(line))));
    return r;
}

} // namespace

StructureCard::StructureCard(const QJsonObject &structure, bool isCurrent,
                             const std::optional<QJsonObject> &previous,
                             const std::optional<QString> &nextFrom, int width, QWidget *parent)
    : QWidget(parent), m_structure(structure), m_isCurrent(isCurrent), m_previous(previous),
      m_nextFrom(nextFrom), m_open(isCurrent)
{
    setObjectName(QStringLiteral("structureCard"));
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(head());
    column->addWidget(figures());

    auto *expanderRow = new QHBoxLayout;
    expanderRow->setSpacing(4);
    m_expander = label(QString(), 12.5, brandBlue, theme::weightSemiBold);
    m_expander->setObjectName(QStringLiteral("structureExpander"));
    m_chevron = new QLabel;
    expanderRow->addWidget(m_expander);
    expanderRow->addWidget(m_chevron);
    expanderRow->addStretch();
    column->addLayout(expanderRow);

    m_breakdown = breakdown();
    column->addWidget(m_breakdown);

    WfCard::Options o;
    o.accent = color(isCurrent ? success : slate);
    o.onTap = [this] { toggle(); };
    auto *card = new WfCard(inner, o);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);
    setContentWidth(width);
    showOpen();
}

void StructureCard::toggle()
{
    m_open = !m_open;
    showOpen();
}

void StructureCard::showOpen()
{
    m_expander->setText(m_open ? QStringLiteral("Hide the breakdown")
                               : QStringLiteral("Every head, earning and cut"));
    const QString icon =
        m_open ? QStringLiteral("keyboard_arrow_up") : QStringLiteral("keyboard_arrow_down");
    m_chevron->setPixmap(icons::icon(icon, color(brandBlue), kChevron).pixmap(kChevron, kChevron));
    m_breakdown->setVisible(m_open);
}

void StructureCard::setContentWidth(int width)
{
    m_blocks->setDirection(width >= kSideBySideWidth ? QBoxLayout::LeftToRight
                                                     : QBoxLayout::TopToBottom);
}

bool StructureCard::blocksSideBySide() const
{
    return m_blocks->direction() == QBoxLayout::LeftToRight;
}

QWidget *StructureCard::head()
{
    auto *w = new QWidget;
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);

    auto *left = new QVBoxLayout;
    left->setSpacing(4);
    auto *pills = new QHBoxLayout;
    pills->setSpacing(6);
    auto *status = m_isCurrent
                       ? new WfPill(QStringLiteral("In force"), color(success),
                                    QStringLiteral("check_circle"))
                       : new WfPill(QStringLiteral("Superseded"), color(slate),
                                    QStringLiteral("history"));
    status->setObjectName(QStringLiteral("structureStatus"));
    pills->addWidget(status);
    if (const std::optional<sst::NetDelta> delta = sst::netDelta(m_structure, m_previous)) {
        auto *pill = new WfPill(delta->text, color(delta->rising ? success : danger),
                                delta->rising ? QStringLiteral("trending_up")
                                              : QStringLiteral("trending_down"));
        pill->setObjectName(delta->rising ? QStringLiteral("structureDeltaUp")
                                          : QStringLiteral("structureDeltaDown"));
        pills->addWidget(pill);
    }
    pills->addStretch();
    left->addLayout(pills);
    auto *from = label(QStringLiteral("From ") +
                           sst::prettyDate(m_structure.value(QLatin1String("effective_from"))),
                       14, ink, theme::weightBold);
    from->setObjectName(QStringLiteral("structureFrom"));
    left->addWidget(from);
    auto *validity = label(sst::validityLine(m_isCurrent, m_nextFrom), 12, slate);
    validity->setObjectName(QStringLiteral("structureValidity"));
    validity->setWordWrap(true);
    left->addWidget(validity);
    row->addLayout(left, 1);

    auto *net = new WfAmount(payrollInr(num(m_structure, "net_pay")),
                             QStringLiteral("net / month"), 19, {}, Qt::AlignRight);
    net->setObjectName(QStringLiteral("structureNet"));
    row->addWidget(net, 0, Qt::AlignTop);
    return w;
}

QWidget *StructureCard::figures()
{
    auto *strip = new QWidget;
    strip->setObjectName(QStringLiteral("structureFigures"));
    strip->setAttribute(Qt::WA_StyledBackground);
    strip->setStyleSheet(boxSheet(QStringLiteral("QWidget#structureFigures"), color(page),
                                  color(line), 1, 12));
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    const auto cell = [](const QString &caption, const QString &value, const QString &name,
                         QRgb tint = ink) {
        auto *c = new QWidget;
        auto *col = new QVBoxLayout(c);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(2);
        col->addWidget(label(caption.toUpper(), 9.5, muted, theme::weightBold));
        auto *v = label(value, 14, tint, theme::weightBold);
        v->setObjectName(name);
        col->addWidget(v);
        return c;
    };
    const double deductions = num(m_structure, "total_deductions");
    row->addWidget(cell(QStringLiteral("Gross"), payrollInr(num(m_structure, "gross")),
                        QStringLiteral("figureGross")),
                   1);
    row->addWidget(rule(QFrame::VLine));
    row->addWidget(cell(QStringLiteral("Deductions"), sst::blockAmount(deductions, true),
                        QStringLiteral("figureDeductions"), deductions > 0 ? danger : ink),
                   1);
    row->addWidget(rule(QFrame::VLine));
    row->addWidget(cell(QStringLiteral("CTC / year"), payrollInr(num(m_structure, "annual_ctc")),
                        QStringLiteral("figureCtc")),
                   1);
    return strip;
}

QWidget *StructureCard::breakdown()
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("structureBreakdown"));
    auto *column = new QVBoxLayout(w);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(rule());
    m_blocks = new QBoxLayout(QBoxLayout::TopToBottom);
    m_blocks->setSpacing(24);
    m_blocks->addWidget(block(QStringLiteral("Earnings"), true), 1);
    m_blocks->addWidget(block(QStringLiteral("Deductions"), false), 1);
    column->addLayout(m_blocks);
    column->addWidget(rule());
    column->addWidget(totalRow(QStringLiteral("Net pay (monthly)"), num(m_structure, "net_pay"),
                               brandBlue, true, QStringLiteral("netPayTotal")));
    column->addWidget(totalRow(QStringLiteral("Annual CTC"), num(m_structure, "annual_ctc"), slate,
                               false, QStringLiteral("annualCtcTotal")));
    return w;
}

QWidget *StructureCard::block(const QString &title, bool earnings)
{
    const QRgb tint = earnings ? success : danger;
    const bool negative = !earnings;
    const QList<sst::BreakdownRow> rows =
        sst::keptRows(earnings ? sst::earningRows(m_structure) : sst::deductionRows(m_structure),
                      earnings);
    const double total = num(m_structure, earnings ? "gross" : "total_deductions");

    auto *w = new QWidget;
    w->setObjectName(earnings ? QStringLiteral("earningsBlock")
                              : QStringLiteral("deductionsBlock"));
    auto *column = new QVBoxLayout(w);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *heading = new QHBoxLayout;
    heading->setSpacing(8);
    heading->addWidget(label(title.toUpper(), 10.5, tint, theme::weightBold));
    auto *r = new QFrame;
    r->setFrameShape(QFrame::HLine);
    r->setStyleSheet(QStringLiteral("color: %1;").arg(theme::css(at(tint, 0.35))));
    heading->addWidget(r, 1);
    auto *totalLabel = label(sst::blockAmount(total, negative), 12, tint, theme::weightBold);
    totalLabel->setObjectName(QStringLiteral("blockTotal"));
    heading->addWidget(totalLabel);
    column->addLayout(heading);

    if (rows.isEmpty()) {
        auto *none = label(QStringLiteral("Nothing under this head"), 12, muted);
        none->setObjectName(QStringLiteral("blockEmpty"));
        column->addWidget(none);
    }
    for (const sst::BreakdownRow &row : rows) {
        auto *line = new QWidget;
        line->setObjectName(QStringLiteral("breakdownRow"));
        auto *h = new QHBoxLayout(line);
        h->setContentsMargins(0, 0, 0, 0);
        auto *name = label(row.label, 12.5, slateDark);
        name->setObjectName(QStringLiteral("rowLabel"));
        name->setWordWrap(true);
        auto *amount = label(sst::blockAmount(row.amount, negative), 12.5, ink,
                             theme::weightSemiBold);
        amount->setObjectName(QStringLiteral("rowAmount"));
        h->addWidget(name, 1);
        h->addWidget(amount);
        column->addWidget(line);
    }
    column->addStretch();
    return w;
}

QWidget *StructureCard::totalRow(const QString &text, double amount, QRgb colour, bool bold,
                                 const QString &name)
{
    auto *w = new QWidget;
    w->setObjectName(name);
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    const int weight = bold ? theme::weightBold : theme::weightMedium;
    row->addWidget(label(text, 13, colour, weight), 1);
    auto *value = label(payrollInr(amount), 13.5, colour, weight);
    value->setObjectName(QStringLiteral("totalAmount"));
    row->addWidget(value);
    return w;
}
