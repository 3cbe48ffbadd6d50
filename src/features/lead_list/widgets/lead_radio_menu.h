#pragma once

// The small pop-up menus of the lead detail pane's facts: rows of a radio mark and a label
// (source, category), and the wait for a menu to close. A row is a button named
// "radioRow_<value>"; a click on it reports the value and closes the menu.

#include <QList>
#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QString>
#include <qcoro/qcorotask.h>

class LeadRadioMenu : public QMenu
{
    Q_OBJECT
public:
    struct Item
    {
        QString value;
        QString label;
        bool selected = false;
    };

    explicit LeadRadioMenu(const QList<Item> &items, QWidget *parent = nullptr);

signals:
    void picked(const QString &value);
};

namespace lead_radio_menu {

// Row height of a radio row.
inline constexpr int rowHeight = 48;

// Pops menu up at globalPos and waits until it has closed (any way) or is gone; the menu is
// deleted afterwards. Connect its pick signal before awaiting.
QCoro::Task<> shown(QMenu *menu, QPoint globalPos);

// Reports once that a menu has closed, for shown().
class Closed : public QObject
{
    Q_OBJECT
public:
    void finish();

signals:
    void finished();

private:
    bool m_done = false;
};

} // namespace lead_radio_menu
