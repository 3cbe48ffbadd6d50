#include "features/payments/widgets/payment_proof_strip.h"

#include "core/async.h"
#include "core/theme/icons.h"
#include "core/utils/media_auth.h"
#include "core/utils/upload_files.h"
#include "core/widgets/spinner.h"
#include "features/payments/payment_approval_look.h"
#include "features/sheet_kit/widgets/recovery_dialog_support.h"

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

namespace {
namespace proof_strip_local {

constexpr int kDecoded = 96;

enum ViewerPage { ViewerLoading, ViewerImage, ViewerFailed };

QIcon tileIcon(const QString &name)
{
    return icons::icon(name, payment_approval_look::color(payment_approval_look::grey), 20);
}

// The image cropped to fill a square of side pixels.
QPixmap filled(const QImage &image, int side)
{
    const QImage scaled =
        image.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QRect crop((scaled.width() - side) / 2, (scaled.height() - side) / 2, side, side);
    return QPixmap::fromImage(scaled.copy(crop));
}

} // namespace proof_strip_local
} // namespace

PaymentProofStrip::PaymentProofStrip(QWidget *parent) : QWidget(parent)
{
    namespace look = payment_approval_look;
    setObjectName(QStringLiteral("proofStrip"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_label = look::label(QString(), look::ink, look::smallText + 1, theme::weightSemiBold, this);
    m_label->setObjectName(QStringLiteral("proofLabel"));
    column->addWidget(m_label);
    m_row = new QWidget(this);
    auto *row = new QHBoxLayout(m_row);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addStretch();
    column->addWidget(m_row);
}

QString PaymentProofStrip::labelText() const
{
    return m_label->text();
}

void PaymentProofStrip::setProofs(const QStringList &addresses)
{
    namespace look = payment_approval_look;
    qDeleteAll(m_thumbs);
    m_thumbs.clear();
    m_proofs = addresses;
    m_label->setText(addresses.size() >= 2 ? QStringLiteral("Screenshots")
                                           : QStringLiteral("Screenshot"));
    auto *row = static_cast<QHBoxLayout *>(m_row->layout());
    for (const QString &address : addresses) {
        auto *thumb = new QToolButton(m_row);
        thumb->setObjectName(QStringLiteral("proofThumb"));
        thumb->setProperty("approvalRole", QStringLiteral("thumb"));
        thumb->setProperty("address", address);
        thumb->setFixedSize(look::thumbnail, look::thumbnail);
        thumb->setIconSize(QSize(look::thumbnail - 2, look::thumbnail - 2));
        thumb->setCursor(Qt::PointingHandCursor);
        const bool pdf = upload_file_utils::isPdfUrl(address);
        thumb->setToolTip(pdf ? QStringLiteral("Open the PDF proof")
                              : QStringLiteral("Open the payment screenshot"));
        connect(thumb, &QToolButton::clicked, this,
                [this, address] { detach(openProof(address)); });
        row->insertWidget(row->count() - 1, thumb);
        m_thumbs.append(thumb);
        if (pdf) {
            thumb->setIcon(
                icons::icon(QStringLiteral("picture_as_pdf"), look::color(look::red), 20));
            thumb->setIconSize(QSize(20, 20));
        } else {
            detach(loadThumbnail(thumb, address));
        }
    }
}

QCoro::Task<> PaymentProofStrip::loadThumbnail(QToolButton *thumb, QString address)
{
    namespace local = proof_strip_local;
    QPointer<QToolButton> guard(thumb);
    auto *spinner =
        new Spinner(14, 2, payment_approval_look::color(payment_approval_look::indigo), thumb);
    spinner->move((thumb->width() - 14) / 2, (thumb->height() - 14) / 2);
    spinner->show();
    const QImage image = co_await media_auth::loadImage(address);
    if (!guard)
        co_return;
    delete spinner;
    if (image.isNull()) {
        guard->setIcon(local::tileIcon(QStringLiteral("broken_image")));
        guard->setIconSize(QSize(20, 20));
        guard->setProperty("failed", true);
        co_return;
    }
    guard->setIcon(QIcon(local::filled(image, local::kDecoded)));
    guard->setProperty("loaded", true);
}

QCoro::Task<> PaymentProofStrip::openProof(QString address)
{
    if (upload_file_utils::isPdfUrl(address)) {
        co_await media_auth::openRemoteDocument(this, address);
        co_return;
    }
    auto *viewer = new PaymentProofViewer(address, this);
    QPointer<PaymentProofViewer> guard(viewer);
    detach(viewer->load());
    co_await recovery_dialogs::run(viewer);
    if (guard)
        guard->deleteLater();
}

PaymentProofViewer::PaymentProofViewer(const QString &address, QWidget *parent)
    : QDialog(parent), m_address(address)
{
    namespace look = payment_approval_look;
    namespace local = proof_strip_local;
    setObjectName(QStringLiteral("proofViewer"));
    setMaximumSize(look::viewerWidth, look::viewerHeight);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    auto *top = new QHBoxLayout;
    top->addStretch();
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("proofViewerClose"));
    close->setIcon(icons::icon(QStringLiteral("close"), look::color(look::ink), 20));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    top->addWidget(close);
    column->addLayout(top);

    m_pages = new QStackedWidget(this);
    auto *loading = new QWidget(m_pages);
    loading->setFixedHeight(look::viewerLoadingHeight);
    auto *loadingColumn = new QVBoxLayout(loading);
    loadingColumn->addStretch();
    loadingColumn->addWidget(new Spinner(36, 3, look::color(look::indigo), loading), 0,
                             Qt::AlignHCenter);
    loadingColumn->addWidget(look::label(QStringLiteral("Loading screenshot..."), look::grey,
                                         look::bodyText, theme::weightRegular, loading),
                             0, Qt::AlignHCenter);
    loadingColumn->addStretch();
    m_pages->insertWidget(local::ViewerLoading, loading);

    m_view = new QGraphicsView(m_pages);
    m_view->setObjectName(QStringLiteral("proofImage"));
    m_view->setScene(new QGraphicsScene(m_view));
    m_view->setDragMode(QGraphicsView::ScrollHandDrag);
    m_view->setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    m_view->setRenderHint(QPainter::SmoothPixmapTransform);
    m_view->viewport()->installEventFilter(this);
    m_pages->insertWidget(local::ViewerImage, m_view);

    auto *failed = new QWidget(m_pages);
    failed->setObjectName(QStringLiteral("proofUnavailable"));
    auto *failedColumn = new QVBoxLayout(failed);
    failedColumn->addStretch();
    auto *broken = new QLabel(failed);
    broken->setPixmap(
        icons::icon(QStringLiteral("broken_image"), look::color(look::grey), 48).pixmap(48, 48));
    failedColumn->addWidget(broken, 0, Qt::AlignHCenter);
    failedColumn->addWidget(look::label(QStringLiteral("This screenshot could not be displayed."),
                                        look::ink, look::bodyText, theme::weightSemiBold, failed),
                            0, Qt::AlignHCenter);
    failedColumn->addWidget(
        look::label(QStringLiteral(
                        "Reload the screen to refresh the link, or open the file in your browser."),
                    look::grey, look::smallText, theme::weightRegular, failed),
        0, Qt::AlignHCenter);
    auto *browser = new QPushButton(QStringLiteral("Open in browser"), failed);
    browser->setObjectName(QStringLiteral("openInBrowser"));
    connect(browser, &QPushButton::clicked, this,
            [this] { detach(media_auth::openRemoteDocument(this, m_address)); });
    failedColumn->addWidget(browser, 0, Qt::AlignHCenter);
    failedColumn->addStretch();
    m_pages->insertWidget(local::ViewerFailed, failed);
    column->addWidget(m_pages, 1);
    resize(look::viewerWidth * 2 / 3, look::viewerLoadingHeight + 80);
}

bool PaymentProofViewer::isLoaded() const
{
    return m_pages->currentIndex() == proof_strip_local::ViewerImage;
}

bool PaymentProofViewer::hasFailed() const
{
    return m_pages->currentIndex() == proof_strip_local::ViewerFailed;
}

QCoro::Task<> PaymentProofViewer::load()
{
    namespace look = payment_approval_look;
    QPointer<PaymentProofViewer> self(this);
    m_pages->setCurrentIndex(proof_strip_local::ViewerLoading);
    const QImage image = co_await media_auth::loadImage(m_address);
    if (!self)
        co_return;
    if (image.isNull()) {
        m_pages->setCurrentIndex(proof_strip_local::ViewerFailed);
        co_return;
    }
    m_view->scene()->clear();
    m_view->scene()->addPixmap(QPixmap::fromImage(image));
    m_view->setSceneRect(QRectF(QPointF(0, 0), QSizeF(image.size())));
    m_pages->setCurrentIndex(proof_strip_local::ViewerImage);
    resize(std::min(look::viewerWidth, image.width() + 40),
           std::min(look::viewerHeight, image.height() + 80));
    m_view->fitInView(m_view->sceneRect(), Qt::KeepAspectRatio);
}

bool PaymentProofViewer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view->viewport() && event->type() == QEvent::Wheel) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        const qreal factor = wheel->angleDelta().y() > 0 ? 1.15 : 1 / 1.15;
        m_view->scale(factor, factor);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
