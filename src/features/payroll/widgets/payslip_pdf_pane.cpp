#include "features/payroll/widgets/payslip_pdf_pane.h"

#include "core/app_error.h"
#include "core/theme/icons.h"
#include "core/widgets/spinner.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "platform/platform.h"
#include "platform/printing.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfView>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

PayslipPdfPane::PayslipPdfPane(Builder build, QString jobName, int maxPageWidth,
                               QColor background, QWidget *parent)
    : QWidget(parent), m_build(std::move(build)), m_jobName(std::move(jobName))
{
    setObjectName(QStringLiteral("payslipPdfPane"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, background);
    setPalette(pal);

    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto *tools = new QHBoxLayout;
    tools->setContentsMargins(16, 8, 16, 0);
    tools->addStretch();
    m_print = new QPushButton(QStringLiteral("Print"));
    m_print->setObjectName(QStringLiteral("payslipPrint"));
    m_print->setIcon(icons::icon(QStringLiteral("print"), hr_look::color(hr_look::brandBlue)));
    m_print->setCursor(Qt::PointingHandCursor);
    m_print->setStyleSheet(hr_look::textButtonSheet(hr_look::color(hr_look::brandBlue), true));
    m_print->setEnabled(false);
    connect(m_print, &QPushButton::clicked, this, [this] { print(); });
    tools->addWidget(m_print);
    col->addLayout(tools);

    auto *stackHost = new QWidget;
    m_stack = new QStackedLayout(stackHost);

    auto *busy = new QWidget;
    auto *busyCol = new QVBoxLayout(busy);
    busyCol->addStretch();
    auto *spinner = new Spinner(32, 3, hr_look::color(hr_look::brandBlue));
    spinner->setObjectName(QStringLiteral("payslipPdfSpinner"));
    busyCol->addWidget(spinner, 0, Qt::AlignHCenter);
    busyCol->addStretch();
    m_stack->addWidget(busy);

    auto *pages = new QWidget;
    auto *pagesRow = new QHBoxLayout(pages);
    pagesRow->setContentsMargins(0, 0, 0, 0);
    m_document = new QPdfDocument(this);
    m_view = new QPdfView;
    m_view->setObjectName(QStringLiteral("payslipPdfView"));
    m_view->setPageMode(QPdfView::PageMode::MultiPage);
    m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    m_view->setDocumentMargins(QMargins(16, 16, 16, 20));
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setStyleSheet(QStringLiteral("QPdfView { background: %1; }").arg(background.name()));
    m_view->setDocument(m_document);
    if (maxPageWidth > 0) {
        m_view->setMaximumWidth(maxPageWidth + 32);
        pagesRow->addStretch();
        pagesRow->addWidget(m_view, 1);
        pagesRow->addStretch();
    } else {
        pagesRow->addWidget(m_view);
    }
    m_stack->addWidget(pages);

    m_errorLabel = new QLabel;
    m_errorLabel->setObjectName(QStringLiteral("payslipPdfError"));
    m_errorLabel->setTextFormat(Qt::PlainText);
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setAlignment(Qt::AlignCenter);
    m_errorLabel->setContentsMargins(24, 24, 24, 24);
    m_errorLabel->setStyleSheet(
        QStringLiteral("color: %1;").arg(hr_look::color(hr_look::danger).name()));
    m_stack->addWidget(m_errorLabel);
    col->addWidget(stackHost, 1);

    QTimer::singleShot(0, this, [this] { run(); });
}

PayslipPdfPane::~PayslipPdfPane()
{
    m_view->setDocument(nullptr);
}

QCoro::Task<> PayslipPdfPane::run()
{
    QPointer<PayslipPdfPane> self(this);
    QByteArray bytes;
    QString error;
    try {
        bytes = co_await m_build();
    } catch (const AppError &e) {
        error = e.message();
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    if (error.isEmpty()) {
        m_buffer = new QBuffer(this);
        m_buffer->setData(bytes);
        m_buffer->open(QIODevice::ReadOnly);
        m_document->load(m_buffer);
        if (m_document->status() != QPdfDocument::Status::Ready)
            error = QStringLiteral("The document could not be shown");
    }
    if (error.isEmpty()) {
        m_bytes = bytes;
        m_state = State::Ready;
        m_stack->setCurrentIndex(1);
        m_print->setEnabled(true);
    } else {
        m_error = error;
        m_state = State::Failed;
        m_errorLabel->setText(error);
        m_stack->setCurrentIndex(2);
    }
    emit stateChanged();
}

QCoro::Task<> PayslipPdfPane::print()
{
    if (m_state != State::Ready || m_printing)
        co_return;
    QPointer<PayslipPdfPane> self(this);
    m_printing = true;
    m_print->setEnabled(false);
    const platform::Printing::Result result =
        co_await platform::printing().printPdf(m_bytes, m_jobName);
    if (!self)
        co_return;
    m_printing = false;
    m_print->setEnabled(true);
    if (!result.ok && !result.cancelled)
        workforce_ui::wfSnack(this,
                              result.error.isEmpty() ? QStringLiteral("Printing failed")
                                                     : result.error,
                              true);
}
