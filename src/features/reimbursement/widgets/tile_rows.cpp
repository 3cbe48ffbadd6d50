/*
 * Fills a grid with the tiles row by row, and fills it again only when a resize changes the column
 * count.
 */
#include "features/reimbursement/widgets/tile_rows.h"

#include <QGridLayout>

TileRows::TileRows(QList<QWidget *> tiles) : m_tiles(std::move(tiles))
{
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(12);
    for (QWidget *t : m_tiles)
        t->setParent(this);
    place(int(m_tiles.size()));
}

void TileRows::resizeEvent(QResizeEvent *)
{
    const int n = width() >= 720 ? int(m_tiles.size()) : width() >= 400 ? 2 : 1;
    if (n != m_columns)
        place(n);
}

void TileRows::place(int columns)
{
    m_columns = columns;
    for (QWidget *t : m_tiles)
        m_grid->removeWidget(t);
    for (int i = 0; i < m_tiles.size(); ++i)
        m_grid->addWidget(m_tiles[i], i / columns, i % columns);
    // Clears the stretch of columns no longer used; after going from 4 columns to 2, the emptied
    // ones would otherwise still take width.
    for (int c = 0; c < 8; ++c)
        m_grid->setColumnStretch(c, c < columns ? 1 : 0);
}
