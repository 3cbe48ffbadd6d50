#include "core/register/register_view.h"

#include <QHeaderView>
#include <QList>
#include <QTableView>
#include <utility>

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
    // Connected after the view's own handlers, so the layout runs once the view has taken the
    // change; unique, so that setting a view up twice lays it out once.
    using M = QAbstractItemModel;
    using V = QAbstractItemView;
    const auto unique = Qt::UniqueConnection;
    QObject::connect(model, &M::modelReset, view, &V::doItemsLayout, unique);
    QObject::connect(model, &M::layoutChanged, view, &V::doItemsLayout, unique);
    QObject::connect(model, &M::rowsInserted, view, &V::doItemsLayout, unique);
    QObject::connect(model, &M::rowsRemoved, view, &V::doItemsLayout, unique);
}

QFont cellFont(QFont font)
{
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    return font;
}

QFont keptCellFont(const QFont &font)
{
    static QList<std::pair<QFont, QFont>> made; // a font, its cell font
    for (const auto &[from, cell] : std::as_const(made)) {
        if (from == font)
            return cell;
    }
    made.append({font, cellFont(font)});
    return made.constLast().second;
}

} // namespace register_view
