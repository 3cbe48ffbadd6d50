/*
 * Paints the palette's result rows and turns mouse input on them into signals. The view holds the
 * hovered row and the pressed index; the delegate reads the hovered row back through
 * option.widget, so the hover look appears only inside a PaletteListView. Painting and the release
 * handler share pinRect, which keeps the drawn toggle and its hit area together. Model resets,
 * insertions, removals and layout changes lead to fitToContents, which fixes the view's height to
 * the sum of the delegate's row heights.
 */
#include "features/shell/widgets/palette_list_view.h"

#include "features/shell/models/nav_entry_model.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

using namespace nav_look;

namespace {
constexpr int kRowGap = 2; // above and below a row
constexpr int kRowPadding = 10;
constexpr int kTilePadding = 7;
constexpr int kTileIcon = 15;
constexpr int kTileRadius = 9;
constexpr int kTextGap = 12;
constexpr int kPinPadding = 4;
constexpr int kPinIcon = 14;
constexpr int kReturnIcon = 13;
constexpr int kReturnGap = 4;

QFont labelFont()
{
    return nav_look::font(13.5, 600);
}
QFont matchFont()
{
    return nav_look::font(13.5, 800);
}
QFont groupFont()
{
    return nav_look::font(10.5, 600);
}
} // namespace

PaletteRowDelegate::PaletteRowDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

// The offset is found in the lower-cased label but cuts the original one, so the match keeps its
// own capitals. For the label "User Access" and the query " acc ", q is "acc" and at is 5, giving
// "User ", "Acc" and "ess".
PaletteRowDelegate::Highlight PaletteRowDelegate::highlight(const QString &label,
                                                            const QString &query)
{
    const QString q = query.trimmed().toLower();
    const qsizetype at = q.isEmpty() ? -1 : label.toLower().indexOf(q);
    // Lower-casing keeps the length of the texts the palette shows; guard anyway.
    if (at < 0 || at + q.size() > label.size())
        return {label, {}, {}};
    return {label.left(at), label.mid(at, q.size()), label.mid(at + q.size())};
}

// The toggle is a square of 14 + 2 * 4 = 22, centred vertically. In a row 300 wide starting at 0,
// box.right() is 289, the toggle's right is 289 - 13 - 4 = 272 and its left 251. QRect::right() is
// left + width - 1, hence the + 1.
QRect PaletteRowDelegate::pinRect(const QRect &row)
{
    const int side = kPinIcon + 2 * kPinPadding;
    const QRect box =
        row.adjusted(kRowPadding, kRowGap + kRowPadding, -kRowPadding, -(kRowGap + kRowPadding));
    // The return hint's room stays reserved so that the toggle does not move on hover.
    const int right = box.right() - kReturnIcon - kReturnGap;
    return QRect(right - side + 1, box.center().y() - side / 2, side, side);
}

// The taller of icon tile and text sets the height: the tile takes 15 + 2 * 7 = 29, so a row is at
// least 29 + 20 + 4 = 53 high. The fonts and the gap of 2 above the group must stay the same as in
// paint, or the text no longer fits its row.
QSize PaletteRowDelegate::sizeHint(const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    const bool hasGroup = !index.data(NavEntryModel::GroupRole).isNull();
    int text = QFontMetrics(labelFont()).height();
    if (hasGroup)
        text += 2 + QFontMetrics(groupFont()).height();
    const int tile = kTileIcon + 2 * kTilePadding;
    const int inner = std::max(tile, text);
    return {option.rect.width() > 0 ? option.rect.width() : 200,
            inner + 2 * kRowPadding + 2 * kRowGap};
}

void PaletteRowDelegate::paint(QPainter *p, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    const bool enabled = index.data(NavEntryModel::AvailableRole).toBool();
    const auto *view = qobject_cast<const PaletteListView *>(option.widget);
    // Hover includes enabled, so an unavailable row gets neither the hover fill nor the return
    // hint.
    const bool hovered = enabled && view && view->hoveredRow() == index.row();
    const bool pinned = index.data(NavEntryModel::PinnedRole).toBool();
    const QString label = index.data(NavEntryModel::LabelRole).toString();
    const QVariant group = index.data(NavEntryModel::GroupRole);
    const QString icon = index.data(NavEntryModel::IconRole).toString();

    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setRenderHint(QPainter::TextAntialiasing);
    if (!enabled)
        p->setOpacity(theme::disabledTextOpacity);

    const QRectF row = QRectF(option.rect).adjusted(0, kRowGap, 0, -kRowGap);
    if (hovered) {
        p->setPen(QPen(m_theme.border, 1));
        p->setBrush(m_theme.surfaceMuted);
        // A pen 1 wide is centred on the outline; the inset of 0.5 keeps the whole border inside
        // the row.
        p->drawRoundedRect(row.adjusted(0.5, 0.5, -0.5, -0.5), rowRadius, rowRadius);
    }
    const QRectF box = row.adjusted(kRowPadding, kRowPadding, -kRowPadding, -kRowPadding);

    // Icon tile
    const qreal tileSide = kTileIcon + 2 * kTilePadding;
    const QRectF tile(box.left(), box.center().y() - tileSide / 2, tileSide, tileSide);
    p->setPen(Qt::NoPen);
    if (hovered)
        p->setBrush(brandGradient(tile));
    else
        p->setBrush(m_theme.surfaceMuted);
    p->drawRoundedRect(tile, kTileRadius, kTileRadius);
    paintIcon(*p, tile, icon, kTileIcon, hovered ? QColor::fromRgba(white) : m_theme.textMuted);

    // Pin toggle and return hint
    const QRect pin = pinRect(option.rect);
    // A pinned row shows its toggle without hover; an unavailable row shows none, even when
    // pinned.
    if (enabled && (pinned || hovered)) {
        paintIcon(*p, QRectF(pin), QStringLiteral("push_pin_rounded"), kPinIcon,
                  pinned ? QColor::fromRgba(pinGold) : m_theme.textMuted);
    }
    if (hovered) {
        // The + 1 again makes up for QRect::right(). In the row 300 wide the hint starts at 272 +
        // 1 + 4 = 277 and ends at 290, the right edge of box.
        const QRectF ret(pin.right() + 1 + kReturnGap, box.top(), kReturnIcon, box.height());
        paintIcon(*p, ret, QStringLiteral("keyboard_return_rounded"), kReturnIcon,
                  m_theme.textMuted);
    }

    // Label (first match highlighted) and group
    const qreal textLeft = tile.right() + kTextGap;
    // Clamped because in a narrow row the pin can lie left of the text's start, which would give a
    // negative width.
    const qreal textWidth = std::max<qreal>(0, pin.left() - textLeft - 4);
    const QFontMetrics lm(labelFont());
    const QFontMetrics gm(groupFont());
    const qreal textHeight = lm.height() + (group.isNull() ? 0 : 2 + gm.height());
    qreal y = box.center().y() - textHeight / 2;
    const Highlight h = highlight(label, m_query);
    const QRectF labelRect(textLeft, y, textWidth, lm.height());
    p->save();
    // With a match, only the text after it is elided. The clip stops a long start or match from
    // running on into the pin toggle.
    p->setClipRect(labelRect);
    if (h.match.isEmpty()) {
        p->setFont(labelFont());
        p->setPen(m_theme.text);
        p->drawText(labelRect, Qt::AlignLeft | Qt::AlignVCenter,
                    lm.elidedText(label, Qt::ElideRight, int(textWidth)));
    } else {
        const QFontMetrics mm(matchFont());
        qreal x = textLeft;
        p->setFont(labelFont());
        p->setPen(m_theme.text);
        p->drawText(QRectF(x, y, textWidth, lm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    h.before);
        x += lm.horizontalAdvance(h.before);
        // Measured in the heavier match font that draws it; the label font's width would put the
        // text that follows in the wrong place.
        const qreal matchWidth = mm.horizontalAdvance(h.match);
        p->setPen(Qt::NoPen);
        p->setBrush(withAlpha(brandGreen, 0.16));
        p->drawRect(QRectF(x, y, matchWidth, lm.height()));
        p->setFont(matchFont());
        p->setPen(QColor::fromRgba(brandGreen));
        p->drawText(QRectF(x, y, matchWidth + 1, lm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    h.match);
        x += matchWidth;
        p->setFont(labelFont());
        p->setPen(m_theme.text);
        const qreal rest = std::max<qreal>(0, labelRect.right() - x);
        p->drawText(QRectF(x, y, rest, lm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    lm.elidedText(h.after, Qt::ElideRight, int(rest)));
    }
    p->restore();
    if (!group.isNull()) {
        y += lm.height() + 2;
        p->setFont(groupFont());
        p->setPen(m_theme.textMuted);
        p->drawText(QRectF(textLeft, y, textWidth, gm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    gm.elidedText(group.toString(), Qt::ElideRight, int(textWidth)));
    }
    p->restore();
}

PaletteListView::PaletteListView(QWidget *parent) : QListView(parent)
{
    m_delegate = new PaletteRowDelegate(this);
    setItemDelegate(m_delegate);
    // Without tracking, move events arrive only while a button is held, and rows would not light
    // up under a passing pointer.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    // A row with a group can be taller than one without, so the height of one row can't stand for
    // the rest.
    setUniformItemSizes(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    viewport()->setCursor(Qt::PointingHandCursor);
}

void PaletteListView::setModel(QAbstractItemModel *model)
{
    // Without this, setting the same model again would connect fitToContents twice, and a replaced
    // model could still resize the view.
    if (QAbstractItemModel *old = this->model())
        disconnect(old, nullptr, this, nullptr);
    QListView::setModel(model);
    if (model) {
        connect(model, &QAbstractItemModel::modelReset, this, &PaletteListView::fitToContents);
        connect(model, &QAbstractItemModel::rowsInserted, this, &PaletteListView::fitToContents);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &PaletteListView::fitToContents);
        connect(model, &QAbstractItemModel::layoutChanged, this, &PaletteListView::fitToContents);
        connect(model, &QAbstractItemModel::dataChanged, viewport(), qOverload<>(&QWidget::update));
    }
    // Also runs for a null model, which shrinks the view to height 0.
    fitToContents();
}

// Asks the delegate for each row's height instead of using the laid-out positions, so the result
// doesn't depend on the view having done its layout. Only the height of each hint is used; the
// width merely has to be positive.
int PaletteListView::contentHeight() const
{
    QAbstractItemModel *m = model();
    if (!m)
        return 0;
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, std::max(1, viewport()->width()), 0);
    int h = 0;
    const int rows = m->rowCount();
    for (int r = 0; r < rows; ++r)
        h += m_delegate->sizeHint(option, m->index(r, 0)).height();
    return h;
}

void PaletteListView::fitToContents()
{
    // The hovered row is a plain number and may mean another entry after the model changed, so it
    // is dropped until the pointer moves again.
    m_hoverRow = -1;
    setFixedHeight(contentHeight());
    updateGeometry();
    viewport()->update();
}

QSize PaletteListView::sizeHint() const
{
    return {QListView::sizeHint().width(), contentHeight()};
}

QSize PaletteListView::minimumSizeHint() const
{
    return {0, contentHeight()};
}

void PaletteListView::mouseMoveEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    const int row =
        index.isValid() && index.data(NavEntryModel::AvailableRole).toBool() ? index.row() : -1;
    // Repaints only when the row changes, not on each move within a row. Gaps and unavailable rows
    // count as -1.
    if (row != m_hoverRow) {
        m_hoverRow = row;
        viewport()->update();
    }
    QListView::mouseMoveEvent(event);
}

void PaletteListView::leaveEvent(QEvent *event)
{
    m_hoverRow = -1;
    viewport()->update();
    QListView::leaveEvent(event);
}

void PaletteListView::mousePressEvent(QMouseEvent *event)
{
    // Kept as a persistent index, which follows its row if the model inserts or removes others
    // before the release. The base class isn't called here or on release, so QListView's own
    // pressed and clicked signals stay silent.
    if (event->button() == Qt::LeftButton)
        m_pressed = indexAt(event->position().toPoint());
    event->accept();
}

// The second press of a double click arrives here and leaves m_pressed unset, so the release after
// it emits nothing and a double click chooses its row once.
void PaletteListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

void PaletteListView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    const QModelIndex pressed = m_pressed;
    // Cleared before the checks and the signals, so one press leads to at most one signal, even if
    // a slot re-enters the view.
    m_pressed = QPersistentModelIndex();
    // The release must land on the row that was pressed; dragging to another row cancels the
    // click. If the pressed row was removed meanwhile, its index is invalid and matches no valid
    // one.
    if (!index.isValid() || index != pressed || !index.data(NavEntryModel::AvailableRole).toBool())
        return;
    // visualRect is in viewport coordinates, as is pos, and is the rectangle a row is painted in,
    // so this tests the toggle where it is drawn. It counts on touch too, where no hover has
    // revealed it.
    if (PaletteRowDelegate::pinRect(visualRect(index)).contains(pos))
        emit pinToggled(index);
    else
        emit chosen(index);
}

void PaletteListView::wheelEvent(QWheelEvent *event)
{
    // The palette scrolls as a whole.
    event->ignore();
}
