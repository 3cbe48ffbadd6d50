#pragma once

// The payment proof: a PDF goes through the authorised document opener (downloaded with the
// user's token, opened from the private temporary folder); an image shows in a dialog where
// it can be zoomed (wheel, buttons) and panned (drag), loaded with the bearer header only
// when it is the backend's own.

#include <QDialog>
#include <QImage>
#include <qcoro/qcorotask.h>

class QGraphicsPixmapItem;
class QGraphicsScene;
class QGraphicsView;
class QLabel;
class QStackedWidget;
class QToolButton;

namespace payment_proof {

// Opens the proof at address (an absolute address or a server path) over context.
QCoro::Task<> openPaymentProof(QWidget *context, QString address);

} // namespace payment_proof

class PaymentProofViewer : public QDialog
{
    Q_OBJECT
public:
    explicit PaymentProofViewer(const QString &address, QWidget *parent = nullptr);
    ~PaymentProofViewer() override;

    bool isLoading() const { return m_loading; }
    bool hasImage() const { return !m_image.isNull(); }
    qreal zoom() const { return m_zoom; }
    void setZoom(qreal zoom);
    // Fits the whole image in the view.
    void fit();

    // Downloads and shows the image.
    QCoro::Task<> load();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_address;
    QImage m_image;
    bool m_loading = true;
    qreal m_zoom = 1.0;

    QStackedWidget *m_pages = nullptr;
    QGraphicsView *m_view = nullptr;
    QGraphicsScene *m_scene = nullptr;
    QGraphicsPixmapItem *m_item = nullptr;
    QLabel *m_failure = nullptr;
    QWidget *m_unavailable = nullptr;
    QToolButton *m_zoomIn = nullptr;
    QToolButton *m_zoomOut = nullptr;
    QToolButton *m_fit = nullptr;
};
