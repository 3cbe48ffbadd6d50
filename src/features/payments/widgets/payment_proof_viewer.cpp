/*
 * Opens a payment proof, handing a PDF to the document opener and showing an image in a zoomable
 * dialog. The dialog has three stacked pages, for loading, image and failure, and load() moves
 * from the first to one of the others. Buttons and mouse wheel both go through setZoom(), which
 * keeps the factor in range and applies it to the view. Until an image item exists, zooming and
 * fitting do nothing.
 */
#include "features/payments/widgets/payment_proof_viewer.h"

#include "core/async.h"
#include "core/theme/icons.h"
#include "core/utils/media_auth.h"
#include "core/utils/upload_files.h"
#include "core/widgets/dialog_backdrop.h"
#include "core/widgets/spinner.h"
#include "features/payments/payment_detail_look.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

namespace plook = payment_detail_look;

namespace payment_proof {

// Does nothing without a context or with a blank address. For a PDF the task lasts as long as the
// document opener's; for an image it ends once the viewer has been presented and its download
// started, so awaiting it does not mean that the image is there.
QCoro::Task<> openPaymentProof(QWidget *context, QString address)
{
    if (!context || address.trimmed().isEmpty())
        co_return;
    if (upload_file_utils::isPdfUrl(address)) {
        co_await media_auth::openRemoteDocument(context, address);
        co_return;
    }
    auto *viewer = new PaymentProofViewer(address, context);
    // The viewer is a child of context, so without this each closed viewer would stay in memory
    // until context itself is destroyed. It also means that the dialog can vanish during load().
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    DialogBackdropOptions options;
    options.dismissOnBackdrop = true;
    DialogBackdrop::setOptions(viewer, options);
    DialogBackdrop::present(viewer, context);
    detach(viewer->load());
}

} // namespace payment_proof

namespace {

QToolButton *proofToolButton(const QString &name, const QString &icon, const QString &tip,
                             QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setAutoRaise(true);
    b->setToolTip(tip);
    b->setIcon(icons::icon(icon, purchase_look::color(purchase_look::white), 20));
    return b;
}

QLabel *viewerLabel(const QString &text, const QString &name, int weight, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    // Shows the text literally; otherwise QLabel would guess whether it is rich text.
    label->setTextFormat(Qt::PlainText);
    label->setProperty("paymentRole", QStringLiteral("viewerText"));
    label->setFont(purchase_look::font(purchase_look::bodyText, weight));
    return label;
}

} // namespace

PaymentProofViewer::PaymentProofViewer(const QString &address, QWidget *parent)
    : QDialog(parent), m_address(address)
{
    setObjectName(QStringLiteral("paymentProofViewer"));
    setWindowTitle(QStringLiteral("Payment proof"));
    setProperty("paymentRole", QStringLiteral("viewer"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(payment_detail_look::styleSheet());
    // The order of the limits matters: the minimum is applied last and wins. A share of the window
    // that comes to 300 by 500, within the maximum, ends as 320 by 500. Without a parent the
    // dialog keeps its default size.
    if (QWidget *w = parent ? parent->window() : nullptr)
        resize((w->size() * plook::viewerShare)
                   .boundedTo(plook::viewerMaxSize)
                   .expandedTo(QSize(320, 240)));

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(8, 6, 8, 6);
    bar->addStretch(1);
    m_zoomOut = proofToolButton(QStringLiteral("proofZoomOut"), QStringLiteral("zoom_out"),
                                QStringLiteral("Zoom out"), this);
    m_zoomIn = proofToolButton(QStringLiteral("proofZoomIn"), QStringLiteral("zoom_in"),
                               QStringLiteral("Zoom in"), this);
    m_fit = proofToolButton(QStringLiteral("proofFit"), QStringLiteral("fit_screen"),
                            QStringLiteral("Fit"), this);
    auto *close = proofToolButton(QStringLiteral("proofClose"), QStringLiteral("close"),
                                  QStringLiteral("Close"), this);
    // Zooming out divides by the factor that zooming in multiplies by, so one undoes the other as
    // long as neither limit is hit.
    connect(m_zoomOut, &QToolButton::clicked, this, [this] { setZoom(m_zoom / plook::zoomStep); });
    connect(m_zoomIn, &QToolButton::clicked, this, [this] { setZoom(m_zoom * plook::zoomStep); });
    connect(m_fit, &QToolButton::clicked, this, [this] { fit(); });
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    for (QToolButton *b : {m_zoomOut, m_zoomIn, m_fit, close})
        bar->addWidget(b);

    m_pages = new QStackedWidget(this);
    // While loading: a 240-high box with the ring and its line.
    auto *loading = new QWidget(m_pages);
    loading->setObjectName(QStringLiteral("proofLoading"));
    auto *loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addStretch(1);
    auto *box = new QWidget(loading);
    box->setFixedHeight(plook::viewerLoadingHeight);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->addStretch(1);
    boxLayout->addWidget(new Spinner(32, 3, purchase_look::color(purchase_look::white), box), 0,
                         Qt::AlignCenter);
    auto *loadingText = viewerLabel(QStringLiteral("Loading screenshot..."),
                                    QStringLiteral("proofLoadingText"), theme::weightMedium, box);
    boxLayout->addWidget(loadingText);
    boxLayout->addStretch(1);
    loadingLayout->addWidget(box);
    loadingLayout->addStretch(1);
    m_scene = new QGraphicsScene(this);
    m_view = new QGraphicsView(m_scene, m_pages);
    m_view->setObjectName(QStringLiteral("proofImage"));
    m_view->setProperty("paymentRole", QStringLiteral("viewer"));
    m_view->setDragMode(QGraphicsView::ScrollHandDrag);
    // Keeps the point of the image under the cursor in place while the scale changes, so the wheel
    // zooms towards what the user points at.
    m_view->setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    m_view->setRenderHint(QPainter::SmoothPixmapTransform);
    // Wheel events reach the viewport, not the view object, so the filter has to sit there to see
    // them before the view scrolls.
    m_view->viewport()->installEventFilter(this);

    // The image could not be shown: what to do about it, and the browser as a way out.
    auto *failure = new QWidget(m_pages);
    failure->setObjectName(QStringLiteral("proofUnavailable"));
    auto *failureLayout = new QVBoxLayout(failure);
    failureLayout->setSpacing(8);
    failureLayout->addStretch(1);
    auto *broken = new QLabel(failure);
    broken->setObjectName(QStringLiteral("proofBrokenIcon"));
    broken->setPixmap(
        icons::icon(QStringLiteral("broken_image"), purchase_look::color(purchase_look::white), 40)
            .pixmap(40, 40));
    failureLayout->addWidget(broken, 0, Qt::AlignHCenter);
    m_failure = viewerLabel(QStringLiteral("This screenshot could not be displayed."),
                            QStringLiteral("proofFailure"), theme::weightSemiBold, failure);
    failureLayout->addWidget(m_failure);
    failureLayout->addWidget(viewerLabel(QStringLiteral("Reload the screen to refresh the link, "
                                                        "or open the file in your browser."),
                                         QStringLiteral("proofFailureHint"), theme::weightRegular,
                                         failure));
    auto *browser = new QPushButton(QStringLiteral("Open in browser"), failure);
    browser->setObjectName(QStringLiteral("proofOpenInBrowser"));
    browser->setIcon(
        icons::icon(QStringLiteral("open_in_new"), purchase_look::color(purchase_look::white), 18));
    // Uses the stored address, so the file can still be opened after the image failed to load.
    connect(browser, &QPushButton::clicked, this,
            [this] { detach(media_auth::openRemoteDocument(this, m_address)); });
    failureLayout->addWidget(browser, 0, Qt::AlignHCenter);
    failureLayout->addStretch(1);

    // The loading page must be added first, because load() selects it by index 0. The other two
    // are selected by pointer.
    m_pages->addWidget(loading);
    m_pages->addWidget(m_view);
    m_pages->addWidget(failure);
    m_unavailable = failure;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    layout->addWidget(m_pages, 1);

    // Enabled again by load() once an image is shown, so they stay off on the failure page. The
    // close button is left out and works throughout.
    for (QToolButton *b : {m_zoomOut, m_zoomIn, m_fit})
        b->setEnabled(false);
}

PaymentProofViewer::~PaymentProofViewer() = default;

QCoro::Task<> PaymentProofViewer::load()
{
    // The dialog deletes itself on closing, possibly while the download runs. After the wait, no
    // member may be touched until this pointer has been checked.
    QPointer<PaymentProofViewer> self(this);
    m_loading = true;
    m_pages->setCurrentIndex(0);
    const QImage image = co_await media_auth::loadImage(m_address);
    if (!self)
        co_return;
    m_loading = false;
    m_image = image;
    // A null image stands for a failed load. m_item stays null, which keeps the wheel, setZoom()
    // and fit() without effect.
    if (image.isNull()) {
        m_pages->setCurrentWidget(m_unavailable);
        co_return;
    }
    // The scene owns the item; m_item only refers to it and must not be deleted separately.
    m_item = m_scene->addPixmap(QPixmap::fromImage(image));
    m_item->setTransformationMode(Qt::SmoothTransformation);
    // Limits the scene to the picture, so dragging cannot move beyond its edges.
    m_scene->setSceneRect(m_item->boundingRect());
    m_pages->setCurrentWidget(m_view);
    for (QToolButton *b : {m_zoomOut, m_zoomIn, m_fit})
        b->setEnabled(true);
    // Comes last because it needs the item and measures the viewport, whose page has just been
    // brought to the front.
    fit();
}

void PaymentProofViewer::setZoom(qreal zoom)
{
    if (!m_item)
        return;
    // m_zoom is the absolute factor, and setTransform() replaces the previous transform instead of
    // adding to it, so repeated steps do not multiply twice.
    m_zoom = std::clamp(zoom, plook::zoomMin, plook::zoomMax);
    m_view->setTransform(QTransform::fromScale(m_zoom, m_zoom));
}

void PaymentProofViewer::fit()
{
    if (!m_item)
        return;
    const QSizeF image = m_item->boundingRect().size();
    const QSize room = m_view->viewport()->size();
    // Guards the divisions below against a zero width or height.
    if (image.isEmpty() || room.isEmpty())
        return;
    // The tighter side decides, and 1.0 keeps small images from being enlarged. In an 800 by 600
    // viewport, a 2000 by 1000 image gives min(0.4, 0.6, 1.0) = 0.4, while a 200 by 100 image
    // gives min(4, 6, 1.0) = 1.0. setZoom() still applies its own limits to the result.
    setZoom(std::min({room.width() / image.width(), room.height() / image.height(), 1.0}));
}

bool PaymentProofViewer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view->viewport() && event->type() == QEvent::Wheel && m_item) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        const int steps = wheel->angleDelta().y();
        // Only the sign counts: each wheel event is one zoom step, however large its delta. A
        // purely horizontal scroll has a y of 0 and passes on to the view; a zoom step returns
        // true so that the view does not scroll as well.
        if (steps != 0) {
            setZoom(steps > 0 ? m_zoom * plook::zoomStep : m_zoom / plook::zoomStep);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
