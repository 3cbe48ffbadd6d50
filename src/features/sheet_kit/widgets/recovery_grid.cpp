#include "features/sheet_kit/widgets/recovery_grid.h"

#include "core/widgets/flow_layout.h"
#include "features/sheet_kit/recovery_look.h"

#include <cmath>

using namespace recovery_look;

namespace {
constexpr char kSpanProperty[] = "recoverySpan";
} // namespace

int RecoveryGrid::cellWidth(int available, int span)
{
    span = qBound(1, span, gridColumns);
    double width = 0;
    if (available >= gridWideWidth) {
        const int gutters = (gridColumns - 1) * gridGutter; // 176
        width =
            std::floor(double(available - gutters) / gridColumns * span + (span - 1) * gridGutter);
    } else if (available >= gridTwoWidth) {
        width = span <= gridColumns / 2 ? std::floor((available - gridGutter) / 2.0) : available;
    } else {
        width = available;
    }
    return qMax(0, static_cast<int>(width));
}

RecoveryGrid::RecoveryGrid(const QList<RecoveryCell> &cells, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("recoveryGrid"));
    auto *flow = new FlowLayout(this, gridGutter, gridGutter);
    flow->setLineAlignment(Qt::AlignLeft | Qt::AlignTop);
    flow->setWidthRule([](int available, QWidget *w) {
        return cellWidth(available, w->property(kSpanProperty).toInt());
    });
    for (const RecoveryCell &cell : cells)
        addCell(cell);
}

void RecoveryGrid::addCell(const RecoveryCell &cell)
{
    if (!cell.child)
        return;
    cell.child->setProperty(kSpanProperty, cell.span);
    layout()->addWidget(cell.child);
}
