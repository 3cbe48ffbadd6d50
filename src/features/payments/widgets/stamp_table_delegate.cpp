/*
 * Draws the stamp table's cells and handles their input, choosing by the cell kind the model
 * supplies. Text and dash cells go to the base class, while tags, payer selectors and settle
 * buttons are painted by hand. A left click on a selector opens a combo box whose pick is written
 * back to the model, and a left click on a button emits settleRequested. Painting, hit testing and
 * editor placement share the same rectangle helpers, so what is drawn is also what reacts.
 */
#include "features/payments/widgets/stamp_table_delegate.h"

#include "core/theme/color_math.h"
#include "core/theme/icons.h"
#include "core/widgets/pill.h"
#include "features/payments/models/stamp_settlement_model.h"
#include "features/payments/stamp_look.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

using namespace stamp_desk;

namespace {

CellKind kindOf(const QModelIndex &index)
{
    return CellKind(index.data(CellKindRole).toInt());
}

// The 8 px margin on each side turns a 120 by 44 cell into a 104 by 28 control.
QRect inner(const QRect &cell)
{
    return cell.adjusted(8, 8, -8, -8);
}

// Hand-painted kinds skip the base class, which would otherwise draw the model's background, so it
// is filled here. An unset or invalid colour leaves the cell as it is.
void fillBackground(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const QVariant background = index.data(Qt::BackgroundRole);
    if (background.canConvert<QColor>() && background.value<QColor>().isValid())
        painter->fillRect(option.rect, background.value<QColor>());
}

} // namespace

StampTableDelegate::StampTableDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

// Caps the button at 84 px: a 200 px cell has 184 px inside and gets 84, an 80 px cell gets 64.
// paint() and editorEvent() must both use this, or clicks would miss the drawn button.
QRect StampTableDelegate::buttonRect(const QRect &cell)
{
    const QRect r = inner(cell);
    return QRect(r.left(), r.top(), qMin(r.width(), 84), r.height());
}

void StampTableDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    const CellKind kind = kindOf(index);
    if (kind == CellKind::Text || kind == CellKind::Dash) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The view reuses one painter for its cells, so pen, brush and font changes must not leak. The
    // early return above comes before save(), which keeps save and restore paired.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    fillBackground(painter, option, index);
    const QString text = index.data(Qt::DisplayRole).toString();

    if (kind == CellKind::TypeTag) {
        const QColor accent = index.data(AccentRole).value<QColor>();
        QFont f = stamp_look::font(stamp_look::smallText, theme::weightBold);
        painter->setFont(f);
        pill::Style style;
        style.background = theme::tintOver(accent, stamp_look::tagTint);
        style.foreground = accent;
        style.height = 22;
        style.radius = 6;
        pill::paint(painter, option.rect.adjusted(8, 0, -4, 0), text, style);
    } else if (kind == CellKind::PayerSelector) {
        const QRect r = inner(option.rect);
        painter->setPen(QPen(stamp_look::color(stamp_look::divider), 1));
        painter->setBrush(stamp_look::color(stamp_look::white));
        // The half-pixel inset centres the 1 px outline on whole pixels, so it stays crisp with
        // antialiasing.
        painter->drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        painter->setFont(stamp_look::font(stamp_look::smallText + 1));
        painter->setPen(stamp_look::color(stamp_look::ink));
        // The 24 px on the right are kept free for the arrow, which covers 18 px starting 22 px
        // before the edge.
        const QRect textRect = r.adjusted(8, 0, -24, 0);
        const QStringList captions = index.data(PayerCaptionsRole).toStringList();
        const QStringList values = index.data(PayerValuesRole).toStringList();
        // The chosen payer when it is one of the options, else the first option.
        const QString chosen = index.data(Qt::EditRole).toString();
        QString shown;
        if (!captions.isEmpty()) {
            // captions and values are parallel lists: a chosen value at index 1 shows the second
            // caption, and an unknown one gives -1 and falls back to index 0.
            const qsizetype at = values.indexOf(chosen);
            shown = captions.value(at >= 0 ? at : 0);
        } else {
            shown = text;
        }
        painter->drawText(
            textRect, Qt::AlignVCenter | Qt::AlignLeft,
            painter->fontMetrics().elidedText(shown, Qt::ElideRight, textRect.width()));
        // Without options there is no arrow, matching createEditor(), which then refuses to open.
        if (!captions.isEmpty()) {
            const QIcon arrow = icons::icon(QStringLiteral("arrow_drop_down"),
                                            stamp_look::color(stamp_look::muted), 18);
            arrow.paint(painter, QRect(r.right() - 22, r.center().y() - 9, 18, 18));
        }
    } else if (kind == CellKind::SettleButton) {
        // The paler fill goes with editorEvent(), which ignores clicks while the same role is set.
        const bool busy = index.data(BusyRole).toBool();
        const QRect r = buttonRect(option.rect);
        const QColor fill = busy ? stamp_look::tint(stamp_look::settled, 0.35)
                                 : stamp_look::color(stamp_look::settled);
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawRoundedRect(r, 6, 6);
        const QIcon tick =
            icons::icon(QStringLiteral("check"), stamp_look::color(stamp_look::white), 16);
        tick.paint(painter, QRect(r.left() + 8, r.center().y() - 8, 16, 16));
        painter->setFont(stamp_look::font(stamp_look::smallText + 1, theme::weightSemiBold));
        painter->setPen(stamp_look::color(stamp_look::white));
        painter->drawText(r.adjusted(28, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
    }
    painter->restore();
}

// Returning null means no editor, so only selectors with at least one option can be edited. Each
// entry carries its payer value as item data, which setEditorData() searches and setModelData()
// reads.
QWidget *StampTableDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                          const QModelIndex &index) const
{
    if (kindOf(index) != CellKind::PayerSelector)
        return nullptr;
    const QStringList captions = index.data(PayerCaptionsRole).toStringList();
    const QStringList values = index.data(PayerValuesRole).toStringList();
    if (captions.isEmpty())
        return nullptr;
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("stampPayerEditor"));
    combo->setFont(stamp_look::font(stamp_look::smallText + 1));
    for (int i = 0; i < captions.size(); ++i)
        combo->addItem(captions.at(i), values.value(i));
    // activated fires for a user's pick, not for setCurrentIndex(), so filling the editor commits
    // nothing. The commit must come before the close, which discards the editor. The cast is
    // needed because this method is const and the signals are not.
    auto *self = const_cast<StampTableDelegate *>(this);
    connect(combo, &QComboBox::activated, self, [self, combo] {
        emit self->commitData(combo);
        emit self->closeEditor(combo);
    });
    // Waits for the event loop so that the view has placed and filled the combo before its list
    // opens. With combo as context, the call is dropped if the editor is gone by then.
    QTimer::singleShot(0, combo, [combo] { combo->showPopup(); });
    return combo;
}

// Uses the same fallback to the first option as paint(), so the editor opens on the caption the
// cell showed.
void StampTableDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *combo = qobject_cast<QComboBox *>(editor);
    if (!combo)
        return;
    const int at = combo->findData(index.data(Qt::EditRole).toString());
    combo->setCurrentIndex(at >= 0 ? at : 0);
}

// Compares with the stored value, not the shown caption: if the stored payer is not an option,
// picking the first entry still counts as a change.
void StampTableDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                      const QModelIndex &index) const
{
    auto *combo = qobject_cast<QComboBox *>(editor);
    if (!combo || combo->currentIndex() < 0)
        return;
    const QString value = combo->currentData().toString();
    // Closing the list without a pick leaves the choice as it was.
    if (value == index.data(Qt::EditRole).toString())
        return;
    model->setData(index, value, Qt::EditRole);
}

// Same rectangle as the painted selector, so the combo covers it exactly.
void StampTableDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                              const QModelIndex &) const
{
    editor->setGeometry(inner(option.rect));
}

// Settle cells act on release and report presses and double clicks as handled, so those never
// reach the base class.
bool StampTableDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                     const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const CellKind kind = kindOf(index);
    if (kind == CellKind::SettleButton) {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton &&
                buttonRect(option.rect).contains(mouse->position().toPoint()) &&
                !index.data(BusyRole).toBool())
                emit settleRequested(index);
            // The release is consumed even when it misses the button or the row is busy.
            return true;
        }
        return event->type() == QEvent::MouseButtonPress ||
               event->type() == QEvent::MouseButtonDblClick;
    }
    if (kind == CellKind::PayerSelector && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            // Opens the list on a single click. This relies on the delegate's parent being the
            // view; with another parent the click is consumed and nothing opens.
            if (auto *view = qobject_cast<QAbstractItemView *>(parent()))
                view->edit(index);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
