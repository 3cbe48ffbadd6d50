/*
 * Covers a window with a child layer that paints a barrier and keeps one card in place. The
 * constructor takes the backdrop picture and starts following the window's size; placeCard() then
 * runs whenever the card, its size hint or the overlay's size changes. show() hands the overlay to
 * the window's navigator if there is one, and otherwise opens and deletes it itself.
 */
#include "features/shell/widgets/nav_overlay.h"

#include "core/navigator.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QStackedWidget>
#include <qcoro/qcorosignal.h>

namespace {
// A cheap blur: the picture scaled down and back up with smoothing.
QPixmap blurred(const QPixmap &source, int radius)
{
    if (source.isNull() || radius <= 0)
        return {};
    const QSize full = source.size();
    // With radius 8, a 1280x800 picture shrinks to 160x100 and is stretched back. The lower bound
    // of 1 keeps a side shorter than the radius from becoming 0.
    const QSize small(std::max(1, full.width() / radius), std::max(1, full.height() / radius));
    const QImage down =
        source.toImage().scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return QPixmap::fromImage(down.scaled(full, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}
} // namespace

NavOverlay::NavOverlay(QWidget *context, const Options &options)
    : QDialog(context ? context->window() : nullptr), m_options(options)
{
    QWidget *window = parentWidget();
    if (window) {
        // Grabbed once, while the overlay is still hidden, so the picture does not contain the
        // overlay itself. After a resize paintEvent() stretches the same picture.
        if (m_options.blurRadius > 0)
            m_backdrop = blurred(window->grab(), m_options.blurRadius);
        // A layer inside the window rather than a window of its own.
        setWindowFlags(Qt::Widget);
        setGeometry(window->rect());
        window->installEventFilter(this);
    }
    setAttribute(Qt::WA_StyledBackground, false);
}

void NavOverlay::setCard(QWidget *card)
{
    m_card = card;
    card->setParent(this);
    placeCard();
}

QRect NavOverlay::cardGeometry() const
{
    if (!m_card)
        return {};
    // A card that wants 500x900 in a 400x700 overlay gets 400x700 at the origin.
    QSize size = m_card->sizeHint().boundedTo(this->size());
    return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void NavOverlay::paintUnderCard(QPainter &) {}

void NavOverlay::placeCard()
{
    if (m_card)
        m_card->setGeometry(cardGeometry());
    update();
}

QCoro::Task<int> NavOverlay::show(NavOverlay *overlay, const QString &name)
{
    Navigator *nav = Navigator::of(overlay->parentWidget());
    if (nav && nav->host() && nav->host()->window() == overlay->parentWidget()) {
        // A QCoro task starts running when it is called, so the overlay can be raised before the
        // wait for its result.
        QCoro::Task<int> shown = nav->showDialog(overlay, name);
        overlay->raise();
        const int code = co_await shown;
        co_return code;
    }
    // The overlay may be destroyed during the wait, so it is touched afterwards only through the
    // guard.
    QPointer<NavOverlay> guard(overlay);
    overlay->open();
    overlay->raise();
    QCoro::Task<int> finished = qCoro(overlay, &QDialog::finished);
    const int code = co_await finished;
    if (guard)
        guard->deleteLater();
    co_return code;
}

void NavOverlay::setBarrierOpacity(qreal opacity)
{
    m_barrierOpacity = opacity;
    update();
}

bool NavOverlay::event(QEvent *event)
{
    // The card's size hint changed (its content was rebuilt or shown late): place it again,
    // since no layout manages it.
    if (event->type() == QEvent::LayoutRequest)
        placeCard();
    return QDialog::event(event);
}

void NavOverlay::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    placeCard();
}

void NavOverlay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setOpacity(m_barrierOpacity);
    if (!m_backdrop.isNull())
        p.drawPixmap(rect(), m_backdrop);
    p.fillRect(rect(), m_options.barrier);
    // Only the barrier and the backdrop fade; what paintUnderCard() draws keeps full opacity.
    p.setOpacity(1);
    p.setRenderHint(QPainter::Antialiasing);
    paintUnderCard(p);
}

void NavOverlay::mousePressEvent(QMouseEvent *event)
{
    // A press that the card leaves unhandled also arrives here. The geometry test keeps it from
    // closing the overlay.
    if (m_options.dismissOnBarrier &&
        (!m_card || !m_card->geometry().contains(event->position().toPoint()))) {
        reject();
        return;
    }
    event->accept(); // the barrier swallows clicks
}

void NavOverlay::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    placeCard();
}

bool NavOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QDialog::eventFilter(watched, event);
}
