#pragma once

// The payment proofs of a payment group as small thumbnails: a PDF as a PDF tile, an image as
// the picture itself (loaded with the backend's token only when it is stored there). A PDF
// opens through the document opener; an image opens in a viewer that pans and zooms.

#include <QDialog>
#include <QStringList>
#include <QWidget>
#include <qcoro/qcorotask.h>

class QGraphicsView;
class QLabel;
class QStackedWidget;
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

// An image proof in a dialog at most 900 by 720: loading, then the picture (drag to pan, wheel
// to zoom), or a notice with "Open in browser" when it cannot be shown.
class PaymentProofViewer : public QDialog
{
    Q_OBJECT
public:
    explicit PaymentProofViewer(const QString &address, QWidget *parent = nullptr);

    QCoro::Task<> load();
    bool isLoaded() const;
    bool hasFailed() const;
    QGraphicsView *view() const { return m_view; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_address;
    QStackedWidget *m_pages = nullptr;
    QGraphicsView *m_view = nullptr;
};
