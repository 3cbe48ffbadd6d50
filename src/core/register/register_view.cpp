#include "core/register/register_view.h"

#include <QHeaderView>
#include <QTableView>

namespace register_view {

void setUp(QTableView *view, int rowHeight)
{
    QHeaderView *rows = view->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(rowHeight);
    rows->setDefaultSectionSize(rowHeight);
    view->setFont(cellFont(view->font()));

    QAbstractItemModel *model = view->model();
    Q_ASSERT_X(model, "register_view::setUp", "the view needs its model first");
    if (!model)
        return;
    // Connected after the view's own handlers, so these run once the view has taken the change.
    const auto layOut = [view] { view->doItemsLayout(); };
    using M = QAbstractItemModel;
    QObject::connect(model, &M::modelReset, view, layOut);
    QObject::connect(model, &M::layoutChanged, view, layOut);
    QObject::connect(model, &M::rowsInserted, view, layOut);
    QObject::connect(model, &M::rowsRemoved, view, layOut);
}

QFont cellFont(QFont font)
{
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    return font;
}

} // namespace register_view
