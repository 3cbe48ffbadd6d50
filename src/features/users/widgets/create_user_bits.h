#pragma once

// Small pieces of the create-user page: the square icon action and the loading box shown in
// place of a picker while its list loads.

#include <QColor>
#include <QString>
#include <functional>

#include "features/users/widgets/users_look.h"

#include <QList>
#include <QWidget>
#include <optional>

class QGridLayout;
class QHBoxLayout;
class QStackedLayout;
class QToolButton;
class SearchableDropdown;

namespace create_user_bits {

// A square icon button with a tooltip: a 20-point icon in color on a rounded square tinted
// with 8 % of it; without an action it is disabled on a light grey square.
QToolButton *iconAction(const QString &icon, const QString &tooltip, std::function<void()> action,
                        const QColor &color = users_look::color(users_look::brand));
// Enables or disables an icon action, with the matching look.
void setIconActionEnabled(QToolButton *button, bool enabled);

// A 48-point high rounded grey box with a small spinner.
QWidget *loadingBox();
// A picker's two pages in stack: the loading box, then a row holding dropdown, stretched,
// whose change tells choose the chosen id (none when cleared; context owns the connection).
// Returns the row's layout, for the buttons after the dropdown.
QHBoxLayout *pickerRow(QStackedLayout *stack, SearchableDropdown *dropdown, QObject *context,
                       std::function<void(std::optional<qint64>)> choose);

// The number of columns for cells at least minCell wide in width: the whole part of
// (width + 16) / (minCell + 16), at most count and at least 1.
int gridColumns(int minCell, int width, int count);

} // namespace create_user_bits

// Cells of equal width, as many to a row as fit at the minimum cell width; a short last row is
// padded with empty cells; cells and rows 16 apart.
class CreateUserGrid : public QWidget
{
    Q_OBJECT
public:
    CreateUserGrid(int minCell, QList<QWidget *> cells, QWidget *parent = nullptr);
    int columns() const { return m_columns; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place(int columns);

    int m_minCell;
    QList<QWidget *> m_cells;
    QGridLayout *m_grid = nullptr;
    int m_columns = 0;
};
