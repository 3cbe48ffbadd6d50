#pragma once

// The payment proofs of a payment group as small thumbnails: a PDF as a PDF tile, an image as
// the picture itself (loaded with the backend's token only when it is stored there). A PDF
// opens through the document opener, an image in the proof viewer (payment_proof).

#include <QStringList>
#include <QWidget>
#include <qcoro/qcorotask.h>

class QLabel;
class QToolButton;

class PaymentProofStrip : public QWidget
{
    Q_OBJECT
public:
    explicit PaymentProofStrip(QWidget *parent = nullptr);

    // Replaces the thumbnails; the label reads "Screenshot" or "Screenshots".
    void setProofs(const QStringList &addresses);
    QStringList proofs() const { return m_proofs; }
    QString labelText() const;
    QList<QToolButton *> thumbnails() const { return m_thumbs; }

    // A PDF through the document opener, anything else in the viewer.
    QCoro::Task<> openProof(QString address);

private:
    QCoro::Task<> loadThumbnail(QToolButton *thumb, QString address);

    QStringList m_proofs;
    QLabel *m_label = nullptr;
    QWidget *m_row = nullptr;
    QList<QToolButton *> m_thumbs;
};
