#pragma once

#include <QColor>
#include <QDialog>
#include <QPixmap>
#include <qcoro/qcorotask.h>

// A modal layer over the whole window that holds one card: a coloured barrier (optionally
// over a blurred picture of the window) and the card placed by cardGeometry(). It is a
// dialog route of the window's navigator, so Navigator::pop() and pushAndRemoveAll() close it.
class NavOverlay : public QDialog
{
    Q_OBJECT
public:
    struct Options
    {
        QColor barrier;
        bool dismissOnBarrier = true;
        int blurRadius = 0; // 0: no blur
    };

    NavOverlay(QWidget *context, const Options &options);

    QWidget *card() const { return m_card; }
    // Takes ownership of card.
    void setCard(QWidget *card);

    // Shows the overlay as a dialog route named name on context's navigator (or on its own
    // without one) and completes with its result code once it has closed. The overlay is
    // deleted afterwards.
    static QCoro::Task<int> show(NavOverlay *overlay, const QString &name);

protected:
    // Where the card goes in the overlay's rectangle; by default centred at its size hint.
    virtual QRect cardGeometry() const;
    // Painted between the barrier and the card (card shadows).
    virtual void paintUnderCard(QPainter &painter);
    void placeCard();
    // Opacity of the barrier and the blurred picture (entrance animations).
    void setBarrierOpacity(qreal opacity);

    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Options m_options;
    QWidget *m_card = nullptr;
    QPixmap m_backdrop;
    qreal m_barrierOpacity = 1;
};
