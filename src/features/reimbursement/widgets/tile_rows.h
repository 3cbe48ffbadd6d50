#pragma once

// Tiles in rows: all of them from 720 wide, 2 from 400, else 1.

#include <QList>
#include <QWidget>

class QGridLayout;

class TileRows : public QWidget
{
public:
    explicit TileRows(QList<QWidget *> tiles);

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    void place(int columns);
    QList<QWidget *> m_tiles;
    QGridLayout *m_grid = nullptr;
    int m_columns = 0;
};
