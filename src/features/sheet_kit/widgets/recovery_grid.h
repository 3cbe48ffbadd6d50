#pragma once

#include <QList>
#include <QWidget>

// One cell of a RecoveryGrid: the control and how many of the 12 columns it takes on wide
// layouts (1 to 12).
struct RecoveryCell
{
    QWidget *child = nullptr;
    int span = 12;
};

// Cells in a wrapping flow, 16 px apart. From 860 px a 12-column grid; from 560 px two cells
// a line (wider spans take the line); below that one cell a line.
class RecoveryGrid : public QWidget
{
    Q_OBJECT
public:
    explicit RecoveryGrid(const QList<RecoveryCell> &cells = {}, QWidget *parent = nullptr);

    void addCell(const RecoveryCell &cell);
    // The width of a cell of span in a grid of available width.
    static int cellWidth(int available, int span);
};
