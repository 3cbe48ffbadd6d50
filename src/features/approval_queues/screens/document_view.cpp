/*
 * Shows one stored document in a dialog and suspends the caller until that dialog closes. open()
 * completes the address, sizes the dialog for its frame and picks the content by kindOf: a PDF
 * pane that fetches through download(), or a stack of spinner, image and failure text. The image
 * load runs detached beside the open dialog, so it must cope with its widgets being gone when it
 * ends.
 */
#include "features/approval_queues/screens/document_view.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/async.h"
#include "core/navigator.h"
#include "core/net/net.h"
#include "core/utils/media_auth.h"
#include "core/utils/upload_files.h"
#include "core/widgets/dialog_backdrop.h"
#include "core/widgets/spinner.h"
#include "features/payroll/widgets/payslip_pdf_pane.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace document_view {

namespace {

// An address that already starts with http is kept; anything else is completed by
// ApiConfig::mediaUrl.
QString absolute(const QString &address)
{
    return address.startsWith(QLatin1String("http")) ? address : ApiConfig::mediaUrl(address);
}

// The image, zoomed with Ctrl and the wheel (or the + and - keys), panned by its scroll bars.
class ZoomImage : public QScrollArea
{
public:
    explicit ZoomImage(QWidget *parent) : QScrollArea(parent)
    {
        setObjectName(QStringLiteral("documentImage"));
        setAlignment(Qt::AlignCenter);
        setFrameShape(QFrame::NoFrame);
        m_label = new QLabel;
        m_label->setAlignment(Qt::AlignCenter);
        setWidget(m_label);
    }
    void setImage(const QImage &image)
    {
        m_image = QPixmap::fromImage(image);
        // Fits the whole image in the viewport but never enlarges it: 1600 by 1200 in a viewport
        // of 800 by 600 gives 0.5, while 200 by 100 stays at 1. The max(1, …) prevents a division
        // by zero for an empty image.
        m_scale = std::min(1.0, std::min(qreal(viewport()->width()) / std::max(1, m_image.width()),
                                         qreal(viewport()->height()) / std::max(1, m_image.height())));
        apply();
    }
    bool hasImage() const { return !m_image.isNull(); }

protected:
    void wheelEvent(QWheelEvent *e) override
    {
        // Without Ctrl the wheel keeps its ordinary scrolling.
        if (!(e->modifiers() & Qt::ControlModifier) || m_image.isNull())
            return QScrollArea::wheelEvent(e);
        // 1.25 and 0.8 are reciprocals, so one step in and one step out return to the same scale
        // within the limits of zoom().
        zoom(e->angleDelta().y() > 0 ? 1.25 : 0.8);
    }
    void keyPressEvent(QKeyEvent *e) override
    {
        if (e->key() == Qt::Key_Plus || e->key() == Qt::Key_Equal)
            zoom(1.25);
        else if (e->key() == Qt::Key_Minus)
            zoom(0.8);
        else
            QScrollArea::keyPressEvent(e);
    }

private:
    void zoom(qreal by)
    {
        m_scale = std::clamp(m_scale * by, 0.1, 8.0);
        apply();
    }
    void apply()
    {
        // Scaling starts from the untouched m_image, not from the pixmap on show, so repeated
        // zooming does not add up blur. The label must then be resized by hand, because the scroll
        // area does not resize its widget and takes its scroll ranges from that size.
        m_label->setPixmap(m_image.scaled(m_image.size() * m_scale, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        m_label->adjustSize();
    }

    QLabel *m_label = nullptr;
    QPixmap m_image;
    qreal m_scale = 1;
};

QCoro::Task<QByteArray> download(QString address)
{
    const net::Headers headers = media_auth::mediaAuthHeaders(address);
    QCoro::Task<net::Response> asking = net::get(address, headers);
    const net::Response response = co_await std::move(asking);
    // Throws instead of returning the body, so an error page is not handed on as PDF data.
    if (!response.isSuccess())
        throw AppError(QStringLiteral("Failed to load PDF"));
    co_return response.body;
}

} // namespace

QString kindOf(const QString &address)
{
    return upload_file_utils::isPdfUrl(address) ? QStringLiteral("pdf") : QStringLiteral("image");
}

QCoro::Task<> open(QWidget *context, QString address, Frame frame)
{
    Navigator *nav = Navigator::of(context);
    if (!nav)
        co_return;
    const QString url = absolute(address);
    auto *dialog = new QDialog;
    dialog->setObjectName(QStringLiteral("documentView"));
    dialog->setWindowTitle(QUrl(url).fileName());
    auto *col = new QVBoxLayout(dialog);
    if (frame == Frame::Closable) {
        // A window of 700 by 600 gives a dialog of 660 by 560; from 840 by 684 upwards it has its
        // full 800 by 644.
        if (QWidget *w = context->window())
            dialog->resize(std::min(800, w->width() - 40), std::min(600 + 44, w->height() - 40));
        else
            dialog->resize(800, 644);
        col->setContentsMargins(8, 8, 8, 8);
        auto *top = new QHBoxLayout;
        top->addStretch(1);
        auto *close = new QPushButton(QStringLiteral("✕"), dialog);
        close->setObjectName(QStringLiteral("documentClose"));
        close->setToolTip(QStringLiteral("Close"));
        close->setFlat(true);
        QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
        top->addWidget(close);
        col->addLayout(top);
    } else {
        if (QWidget *w = context->window())
            dialog->resize(std::min(800, w->width() - 40), std::min(600, w->height() - 40));
        else
            dialog->resize(800, 600);
        col->setContentsMargins(0, 0, 0, 0);
        // Starts from the dialog's present options so that only the dismissal changes.
        DialogBackdropOptions backdrop = DialogBackdrop::options(dialog);
        backdrop.dismissOnBackdrop = true;
        DialogBackdrop::setOptions(dialog, backdrop);
    }
    if (kindOf(url) == u"pdf") {
        auto *pane = new PayslipPdfPane([url]() { return download(url); }, QUrl(url).fileName(), 0, QColor(0xF1, 0xF5, 0xF9), dialog);
        pane->setObjectName(QStringLiteral("documentPdf"));
        col->addWidget(pane, 1);
    } else {
        auto *stackHost = new QWidget(dialog);
        auto *stack = new QStackedLayout(stackHost);
        auto *spinner = new QWidget(stackHost);
        auto *sl = new QVBoxLayout(spinner);
        sl->addWidget(new Spinner(spinner), 0, Qt::AlignCenter);
        // The order of the addWidget calls sets the page numbers used below: 0 spinner, 1 image, 2
        // failure text.
        stack->addWidget(spinner);
        auto *image = new ZoomImage(stackHost);
        stack->addWidget(image);
        auto *failed = new QLabel(QStringLiteral("Failed to load image"), stackHost);
        failed->setObjectName(QStringLiteral("documentFailed"));
        failed->setAlignment(Qt::AlignCenter);
        stack->addWidget(failed);
        col->addWidget(stackHost, 1);
        QPointer<ZoomImage> target(image);
        QPointer<QStackedLayout> pages(stack);
        // Everything the coroutine needs comes in as a parameter, which its frame copies. Captures
        // would live in the lambda object, which is gone at the end of this block while the load
        // may still be running.
        auto loading = [](QString from, QPointer<ZoomImage> view, QPointer<QStackedLayout> pages) -> QCoro::Task<> {
            QCoro::Task<QImage> reading = media_auth::loadImage(from);
            const QImage img = co_await std::move(reading);
            if (!view || !pages)
                co_return;
            if (img.isNull()) {
                pages->setCurrentIndex(2);
                co_return;
            }
            // The image page is brought up before setImage, which measures the viewport to choose
            // the scale.
            pages->setCurrentIndex(1);
            view->setImage(img);
        };
        detach(loading(url, target, pages));
    }
    QCoro::Task<int> showing = nav->showDialog(dialog, QStringLiteral("documentView"));
    co_await std::move(showing);
}

} // namespace document_view
