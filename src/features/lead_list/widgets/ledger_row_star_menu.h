#pragma once

// The star pick of a lead row: a pop-up holding one row of five amber stars (star i filled
// when i is at most the current rating). The row is no menu item of its own; a click on star i
// closes the menu and reports i. Closing it otherwise reports nothing.

#include <QColor>
#include <QMenu>

class LedgerRowStarMenu : public QMenu
{
    Q_OBJECT
public:
    // current: the lead's rating, 0 for none. The star buttons are named "star_1" to "star_5".
    // color: of the stars; none gives the row's amber.
    explicit LedgerRowStarMenu(int current, QWidget *parent = nullptr, const QColor &color = {});

    // Opens a menu at globalPos that deletes itself when closed.
    static LedgerRowStarMenu *popUp(int current, const QPoint &globalPos, QWidget *parent);

signals:
    void picked(int stars);
};
