#include "features/payroll/screens/payslip_view_screen.h"

#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "features/hrms_client/models/person_name.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "features/payroll/widgets/payslip_pdf.h"
#include "features/payroll/widgets/payslip_pdf_pane.h"

#include <QFrame>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>


namespace {

constexpr QRgb kViewBackground = 0xFFEDF0F5;
constexpr int kViewMaxPage = 700;

} // namespace

PayslipViewScreen::PayslipViewScreen(QJsonObject payslip, QString title, QString subtitle,
                                     QWidget *parent)
    : QWidget(parent), m_live(new LiveState(this, this)), m_payslip(std::move(payslip)),
      m_title(std::move(title))
{
    setObjectName(QStringLiteral("payslipViewScreen"));
    const QJsonObject record = m_payslip;
    m_pane = new PayslipPdfPane([record] { return PayslipPdf::build(record); }, m_title,
                                kViewMaxPage, QColor::fromRgba(kViewBackground));

    auto *bar = new QFrame;
    bar->setObjectName(QStringLiteral("payslipViewBar"));
    bar->setStyleSheet(QStringLiteral("#payslipViewBar { background: white; border-top: 1px solid "
                                      "%1; }")
                           .arg(hr_look::color(hr_look::line).name()));
    auto *barRow = new QVBoxLayout(bar);
    barRow->setContentsMargins(16, 10, 16, 10);
    m_download = new QPushButton;
    m_download->setObjectName(QStringLiteral("payslipDownload"));
    m_download->setCursor(Qt::PointingHandCursor);
    workforce_ui::wfPrimaryButton(m_download);
    connect(m_download, &QPushButton::clicked, this, [this] { download(); });
    barRow->addWidget(m_download);
    showDownloading();

    WorkforceScaffold::Options options;
    options.title = m_title;
    options.subtitle = subtitleFor(m_payslip, subtitle);
    options.body = m_pane;
    options.bottomBar = bar;
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(new WorkforceScaffold(options));
}

QString PayslipViewScreen::subtitleFor(const QJsonObject &payslip, const QString &subtitle)
{
    if (!subtitle.isEmpty())
        return subtitle;
    const QString name = person_name::personName(payslip);
    if (name.isEmpty())
        return {};
    return name + QStringLiteral(" • ") +
           person_name::text(payslip.value(QStringLiteral("month"))) + QLatin1Char('/') +
           person_name::text(payslip.value(QStringLiteral("year")));
}

void PayslipViewScreen::showDownloading()
{
    m_download->setEnabled(!m_downloading);
    if (m_downloading) {
        m_download->setText(QStringLiteral("Preparing…"));
        m_download->setIcon(icons::icon(QStringLiteral("hourglass_top"), Qt::white));
    } else {
        m_download->setText(QStringLiteral("Download ") + m_title + QStringLiteral(" (PDF)"));
        m_download->setIcon(icons::icon(QStringLiteral("download"), Qt::white));
    }
}

QCoro::Task<> PayslipViewScreen::download()
{
    if (m_downloading)
        co_return;
    QPointer<PayslipViewScreen> self(this);
    m_downloading = true;
    showDownloading();
    co_await PayslipPdf::downloadOrReport(this, m_payslip);
    if (!self || !m_live->isLive())
        co_return;
    m_downloading = false;
    showDownloading();
    emit downloadFinished();
}
