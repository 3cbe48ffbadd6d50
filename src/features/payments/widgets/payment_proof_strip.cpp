/*
 * Shows payment proofs as a row of square buttons and opens the one that is clicked. setProofs()
 * throws away the old buttons and builds new ones; a PDF gets its icon at once, while an image is
 * fetched by a coroutine of its own. Such a fetch can outlast its button, so it holds a guarded
 * pointer and checks it on waking. The outcome of a fetch is left on the button as a "loaded" or
 * "failed" property.
 */
#include "features/payments/widgets/payment_proof_strip.h"
#include "features/payments/widgets/payment_proof_viewer.h"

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

// Side of the square picture kept in the icon, set apart from the button's icon size, to which Qt
// fits it when drawing.
constexpr int kDecoded = 96;

enum ViewerPage { ViewerLoading, ViewerImage, ViewerFailed };

QIcon tileIcon(const QString &name)
{
    return icons::icon(name, payment_approval_look::color(payment_approval_look::grey), 20);
}

// The image cropped to fill a square of side pixels.
QPixmap filled(const QImage &image, int side)
{
    // Expanding makes the shorter side equal to side, and the overhang is cut evenly. For a side
    // of 96, a 400 by 200 image becomes 192 by 96, and the crop starts at x = 48, y = 0. Callers
    // must rule out a null image first.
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
    // This stretch stays the last item of the row and keeps the thumbnails to the left;
    // setProofs() counts on it being there.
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
    // Deletes at once, which also takes the buttons out of the layout and clears the guards of
    // fetches still under way. Only the stretch remains.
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
        // The address is captured by value because the click comes long after the loop variable is
        // gone.
        connect(thumb, &QToolButton::clicked, this,
                [this, address] { detach(openProof(address)); });
        // Inserts just before the stretch: with only the stretch present the index is 0, for the
        // next button 1, so the order of the addresses is kept.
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
    // Taken before the first suspension, while the button surely exists. The address parameter is
    // by value for a similar reason: the coroutine keeps its own copy across the wait.
    QPointer<QToolButton> guard(thumb);
    auto *spinner =
        new Spinner(14, 2, payment_approval_look::color(payment_approval_look::indigo), thumb);
    spinner->move((thumb->width() - 14) / 2, (thumb->height() - 14) / 2);
    spinner->show();
    const QImage image = co_await media_auth::loadImage(address);
    // Must come before the spinner is touched: the spinner is a child of the button and was
    // destroyed along with it.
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
    co_await payment_proof::openPaymentProof(this, std::move(address));
}
