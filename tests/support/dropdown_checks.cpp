/*
 * Opens a combo box's pop-up, compares its geometry with the field, the screen and its own rows,
 * then closes it. Faults are gathered and joined with "; ", so one run reports all that it finds.
 * Only a null box or a list that does not open ends the check early.
 */
#include "support/dropdown_checks.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <cstdlib>

namespace norvane::test {

QString dropdownListFault(QComboBox *box)
{
    if (!box)
        return QStringLiteral("no drop-down");
    box->showPopup();
    QAbstractItemView *view = box->view();
    QWidget *list = view->window();
    if (!QTest::qWaitFor([&] { return list->isVisible() && view->isVisible(); }))
        return QStringLiteral("the list did not open");

    QStringList faults;
    // Both rectangles are in global coordinates, as the pop-up is a window of its own.
    const QRect field(box->mapToGlobal(QPoint(0, 0)), box->size());
    const QRect shown = list->geometry();
    // Qt lets the list and the field share their edge pixel.
    const bool below = std::abs(shown.top() - field.bottom()) <= 1;
    const bool above = std::abs(shown.bottom() - field.top()) <= 1;
    if (!below && !above)
        faults << QStringLiteral("not beside the field: list %1,%2, field %3..%4")
                      .arg(shown.left())
                      .arg(shown.top())
                      .arg(field.top())
                      .arg(field.bottom());
    if (shown.left() != field.left() || shown.width() != field.width())
        faults << QStringLiteral("list spans x %1 +%2, field x %3 +%4")
                      .arg(shown.left())
                      .arg(shown.width())
                      .arg(field.left())
                      .arg(field.width());
    if (QScreen *screen = box->screen(); screen && !screen->availableGeometry().contains(shown))
        faults << QStringLiteral("the list leaves the screen");
    for (QWidget *w : list->findChildren<QWidget *>()) {
        // The scroller is a private class of Qt, so it can only be recognised by its class name.
        if (w->isVisible() && QByteArray(w->metaObject()->className()).contains("Scroller"))
            faults << QStringLiteral("a scroll arrow shows");
    }
    const QRect port = view->viewport()->rect();
    const QPoint portTop = view->viewport()->mapTo(list, QPoint(0, 0));
    // With a frame width of 1, an offset of 2 passes and 3 is reported.
    if (portTop.y() > view->frameWidth() + 1)
        faults << QStringLiteral("a band of %1 px above the first option").arg(portTop.y());
    for (int row = 0; row < box->count(); ++row) {
        // visualRect() is in viewport coordinates, like port, so a row scrolled partly or wholly
        // out of view counts as cut.
        const QRect r = view->visualRect(box->model()->index(row, box->modelColumn()));
        if (!port.contains(r))
            faults << QStringLiteral("option %1 (%2) is cut").arg(row).arg(box->itemText(row));
    }
    box->hidePopup();
    (void)QTest::qWaitFor([&] { return !list->isVisible(); });
    return faults.join(QStringLiteral("; "));
}

} // namespace norvane::test
