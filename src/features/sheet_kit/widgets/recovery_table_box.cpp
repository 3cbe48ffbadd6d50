/*
 * Wraps a table widget so that it fills the frame's width and scrolls sideways when it is wider.
 * The constructor takes one of two paths: a widget that already is a scroll area goes straight
 * into the column, while another widget is put inside a SideScrollArea. scrollArea() later tells
 * the paths apart by whether m_area was set.
 */
#include "features/sheet_kit/widgets/recovery_table_box.h"

#include "features/sheet_kit/recovery_look.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// A horizontal scroll area as tall as its content plus the scrollbar.
class SideScrollArea : public QScrollArea
{
public:
    explicit SideScrollArea(QWidget *parent) : QScrollArea(parent) {}

    QSize sizeHint() const override
    {
        // The scrollbar is always shown, so its height is added: content of 600 x 200 with a 14 px
        // bar gives 600 x 214.
        const QSize content = widget() ? widget()->sizeHint() : QSize();
        return {content.width(), content.height() + horizontalScrollBar()->sizeHint().height()};
    }
    // Zero width lets the frame be narrower than the table. The height stays full because no
    // vertical scrollbar is shown for rows that would be cut off.
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A change inside the table can change the size hint, so the outer layout is told to ask
        // for it again.
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }
};

} // namespace

RecoveryTableBox::RecoveryTableBox(QWidget *table, QWidget *parent)
    : QWidget(parent), m_table(table)
{
    recovery_look::apply(this);
    setObjectName(QStringLiteral("recoveryTableBox"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, recovery_look::tableBottomSpace);
    column->setSpacing(0);
    // With a null table the column stays empty and scrollArea() returns null.
    if (!table)
        return;
    if (auto *view = qobject_cast<QAbstractScrollArea *>(table)) {
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // A narrow table still spans the frame: its last column takes the rest.
        if (auto *tableView = qobject_cast<QTableView *>(table))
            tableView->horizontalHeader()->setStretchLastSection(true);
        column->addWidget(view);
        return;
    }
    m_area = new SideScrollArea(this);
    m_area->setObjectName(QStringLiteral("tableBoxScroll"));
    m_area->setWidgetResizable(true); // at least the full width; wider content scrolls
    m_area->setFrameShape(QFrame::NoFrame);
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_area->setWidget(table);
    table->installEventFilter(m_area);
    column->addWidget(m_area);
}

QAbstractScrollArea *RecoveryTableBox::scrollArea() const
{
    if (m_area)
        return m_area;
    return qobject_cast<QAbstractScrollArea *>(m_table);
}
