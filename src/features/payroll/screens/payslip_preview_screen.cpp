/*
 * Shows a payslip format filled with sample figures and lets the user pick it. The constructor
 * does all the work: it makes the sample once, hands the pane a builder for the PDF, stacks a
 * notice strip above that pane, and puts both into a scaffold with a button bar below. The choice
 * leaves the screen only as the result of its closed route; nothing is stored here.
 */
#include "features/payroll/screens/payslip_preview_screen.h"

#include "core/navigator.h"
#include "core/theme/icons.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "features/payroll/widgets/payslip_pdf.h"
#include "features/payroll/widgets/payslip_pdf_pane.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Colours are 0xAARRGGBB; the leading FF is full opacity, which QColor::fromRgba keeps.
constexpr QRgb kPreviewStrip = 0xFFFFF8E1;
constexpr QRgb kPreviewStripText = 0xFF795548;
constexpr QRgb kPreviewGreen = 0xFF00B853;

} // namespace

PayslipPreviewScreen::PayslipPreviewScreen(QString format, QString formatName, int month,
                                           int year, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("payslipPreviewScreen"));
    const QJsonObject sample = PayslipPdf::sampleData(format, month, year);
    // The lambda holds its own copy of the sample, so it stays valid whenever the pane calls it,
    // even after this constructor has returned.
    m_pane = new PayslipPdfPane([sample] { return PayslipPdf::build(sample); },
                                QStringLiteral("Payslip preview"), 0, Qt::white);

    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    QLabel *strip = hr_look::label(QStringLiteral("Sample data shown for preview only. Actual "
                                                  "payslips use each employee's real figures."),
                                   12, QColor::fromRgba(kPreviewStripText));
    strip->setObjectName(QStringLiteral("previewStrip"));
    strip->setWordWrap(true);
    strip->setContentsMargins(16, 8, 16, 8);
    // A plain label paints no background of its own; without this the Window colour set below
    // would not show.
    strip->setAutoFillBackground(true);
    QPalette pal = strip->palette();
    pal.setColor(QPalette::Window, QColor::fromRgba(kPreviewStrip));
    strip->setPalette(pal);
    col->addWidget(strip);
    // Stretch 1 against the strip's 0 gives the pane the spare height.
    col->addWidget(m_pane, 1);

    m_use = new QPushButton(QStringLiteral("Use this format"));
    m_use->setObjectName(QStringLiteral("useFormat"));
    m_use->setIcon(icons::icon(QStringLiteral("check"), Qt::white));
    m_use->setCursor(Qt::PointingHandCursor);
    workforce_ui::wfPrimaryButton(m_use, QColor::fromRgba(kPreviewGreen));
    m_use->setFixedHeight(48);
    // The navigator is looked up at click time, not during construction. The true passed to
    // closeRoute is the route's result, marking the format as chosen; with no navigator found, the
    // click does nothing.
    connect(m_use, &QPushButton::clicked, this, [this] {
        if (Navigator *navigator = Navigator::of(this))
            navigator->closeRoute(this, true);
    });
    auto *bar = new QWidget;
    auto *barCol = new QVBoxLayout(bar);
    barCol->setContentsMargins(12, 8, 12, 8);
    barCol->addWidget(m_use);

    WorkforceScaffold::Options options;
    options.title = QStringLiteral("Preview • ") + formatName;
    options.body = body;
    options.bottomBar = bar;
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(new WorkforceScaffold(options));
}
