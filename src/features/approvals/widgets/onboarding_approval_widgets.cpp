/*
 * Builds the card list, search field and snack bar the desks share. The list carries an event
 * filter on its viewport that passes each new width to the delegate and then has the rows measured
 * again, so card heights follow the real width.
 */
#include "features/approvals/widgets/onboarding_approval_widgets.h"

#include "core/theme/icons.h"
#include "core/widgets/snack_bar.h"
#include "features/approvals/models/onboarding_approval_card_model.h"
#include "features/approvals/onboarding_approval_look.h"
#include "features/approvals/widgets/onboarding_approval_card.h"

#include <QEvent>
#include <QLineEdit>
#include <QListView>
#include <QPointer>

namespace {

// Owned by the list, so the plain list pointer cannot outlive its target. The delegate may be
// destroyed earlier, so it is held in a QPointer that turns null by then.
class DeskViewportWatch : public QObject
{
public:
    DeskViewportWatch(QListView *list, DeskCardDelegate *delegate)
        : QObject(list), m_list(list), m_delegate(delegate)
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize && m_delegate) {
            // The width goes first, because doItemsLayout asks the delegate for size hints that
            // are worked out from it.
            m_delegate->setRowWidth(m_list->viewport()->width());
            m_list->doItemsLayout();
        }
        // The base class returns false, so the viewport still handles its own resize.
        return QObject::eventFilter(watched, event);
    }

private:
    QListView *m_list;
    QPointer<DeskCardDelegate> m_delegate;
};

} // namespace

namespace desk_widgets {

// The view takes ownership of neither model nor delegate; whoever calls this must keep both alive
// as long as the list is in use.
QListView *cardList(DeskCardModel *model, DeskCardDelegate *delegate, QWidget *parent)
{
    auto *list = new QListView(parent);
    list->setObjectName(QStringLiteral("deskCards"));
    list->setModel(model);
    list->setItemDelegate(delegate);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setResizeMode(QListView::Adjust);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Rows are measured for the viewport's width, which settles after the screen's own resize
    // (a scroll bar coming or going): measure again whenever it changes.
    list->viewport()->installEventFilter(new DeskViewportWatch(list, delegate));
    return list;
}

QLineEdit *searchField(const QString &placeholder, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QStringLiteral("deskSearch"));
    field->setPlaceholderText(placeholder);
    field->addAction(icons::icon(QStringLiteral("search")), QLineEdit::LeadingPosition);
    return field;
}

// The error flag picks both the kind and the background, so the two cannot disagree.
void snack(QWidget *anchor, const QString &text, bool error, int durationMs)
{
    SnackBar::Options o;
    o.kind = error ? SnackBar::Kind::Error : SnackBar::Kind::Success;
    o.background = onboarding_look::color(error ? onboarding_look::red : onboarding_look::green);
    o.foreground = Qt::white;
    o.durationMs = durationMs;
    SnackBar::show(anchor, text, o);
}

} // namespace desk_widgets
