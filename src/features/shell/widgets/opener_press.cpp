/*
 * Sends a left press and then a left release straight to a widget, so its own mouse handlers run
 * as for a click. pressNamed looks a widget up by object name and leaves the checks and the events
 * to press.
 */
#include "features/shell/widgets/opener_press.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace opener_press {

bool press(QWidget *control)
{
    if (!control || !control->isVisible() || !control->isEnabled())
        return false;
    // The press handler may delete the control, which clears this pointer; the release is then
    // skipped and the press still counts as done.
    QPointer<QWidget> target(control);
    const QPointF local = QRectF(control->rect()).center();
    const QPointF global = control->mapToGlobal(local);
    QMouseEvent down(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(control, &down);
    if (!target)
        return true;
    QMouseEvent up(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(target, &up);
    return true;
}

bool pressNamed(QWidget *root, const QString &objectName)
{
    if (!root)
        return false;
    const auto found = root->findChildren<QWidget *>(objectName);
    // A hidden match is passed over, but a shown, disabled one ends the search with false.
    for (QWidget *w : found)
        if (w->isVisible())
            return press(w);
    return false;
}

} // namespace opener_press
