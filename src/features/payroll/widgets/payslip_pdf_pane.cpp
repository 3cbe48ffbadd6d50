#include "features/payroll/widgets/payslip_pdf_pane.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/theme/icons.h"
#include "core/widgets/loaded_state.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "platform/platform.h"
#include "platform/printing.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QPdfDocument>
#include <QPdfView>
#include <QPointer>
#include <QPushButton>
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
    // The spinner while the document is built, the failure with Retry, or the pages.
    m_pageState = new LoadedStateView(pages);
    m_pageState->setObjectName(QStringLiteral("payslipPdfState"));
    m_pageState->setFailureTitle(QStringLiteral("The payslip could not be shown"));
    connect(m_pageState, &LoadedStateView::retryRequested, this, [this] { detach(run()); });
    col->addWidget(m_pageState, 1);

    QTimer::singleShot(0, this, [this] { detach(run()); });
}

PayslipPdfPane::~PayslipPdfPane()
{
    m_view->setDocument(nullptr);
}

QCoro::Task<> PayslipPdfPane::run()
{
    QPointer<PayslipPdfPane> self(this);
    const int build = m_pageState->begin();
    if (m_state != State::Building) {
        m_state = State::Building;
        m_print->setEnabled(false);
        emit stateChanged();
    }
    QByteArray bytes;
    QString error;
    try {
        auto building = m_build();
        QByteArray built = co_await std::move(building);
        bytes = std::move(built);
    } catch (const AppError &e) {
        error = e.message();
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    if (!self || !m_pageState->isCurrent(build))
        co_return;
    if (error.isEmpty()) {
        auto *buffer = new QBuffer(this);
        buffer->setData(bytes);
        buffer->open(QIODevice::ReadOnly);
        m_document->load(buffer);
        if (m_buffer)
            m_buffer->deleteLater();
        m_buffer = buffer;
        if (m_document->status() != QPdfDocument::Status::Ready)
            error = QStringLiteral("The document could not be shown");
    }
    if (error.isEmpty()) {
        m_bytes = bytes;
        m_error.clear();
        m_state = State::Ready;
        m_pageState->succeed(build, 1);
        m_print->setEnabled(true);
    } else {
        m_error = error;
        m_state = State::Failed;
        m_pageState->fail(build, error);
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
