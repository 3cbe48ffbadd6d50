/*
 * Draws party lists from plain PartyRowItem values held in one model, through a delegate that
 * paints headers and party rows and leaves footers and spacers blank. setItems swaps the whole
 * list; sizeHint then gives each row its height and paint draws inside it with fixed pixel
 * offsets, so the two have to change together. Lazy meta lines are made on the first metaOf call
 * and kept in the model. A left click is tested against the same trailingRect that paint uses,
 * then reported as a row tap or an action tap.
 */
#include "features/meetings_hub/widgets/party_rows.h"

#include "core/theme/icons.h"
#include "core/widgets/pill.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// QColor ignores the alpha byte of a plain QRgb number, so these are opaque; tint makes the
// see-through shades.
const QColor kInk(0xFF1E293B);
const QColor kMuted(0xFF64748B);
const QColor kLine(0xFFE2E8F0);
const QColor kBrand(0xFF004B93);

// Sizes are in pixels, not points, so text keeps fitting the fixed row heights whatever the
// screen's DPI.
QFont rowFont(int px, int weight = QFont::Normal)
{
    QFont f;
    f.setPixelSize(px);
    f.setWeight(QFont::Weight(weight));
    return f;
}

QColor tint(const QColor &c, qreal opacity)
{
    QColor t = c;
    t.setAlphaF(opacity);
    return t;
}

// Answers without calling lazyMeta, since heights are also asked for rows that may never be drawn.
// After metaOf has run, the count comes from meta instead, so lazyMetaLines has to match it or the
// row's height would change after its first paint.
int metaLines(const PartyRowItem &item)
{
    if (item.lazyMeta)
        return item.lazyMetaLines;
    if (item.meta.isEmpty())
        return 0;
    return item.metaWrapped ? 1 : int(item.meta.size());
}

// Reads whole items by row number from the model it holds, so it fits only a view that shows this
// model directly, with no proxy between.
class PartyRowDelegate : public QStyledItemDelegate
{
public:
    explicit PartyRowDelegate(PartyRowsModel *model, QObject *parent)
        : QStyledItemDelegate(parent), m_model(model)
    {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const PartyRowItem &item = m_model->item(index.row());
        if (item.footer)
            return {option.rect.width(), 44};
        if (item.spacer > 0)
            return {option.rect.width(), item.spacer};
        if (item.header)
            return {option.rect.width(), 34};
        // The name starts 10 px down, meta lines start at 32 px and take 18 px each, and 8 px stay
        // free below: two lines give 76 px, the last ending at 68.
        return {option.rect.width(), 20 + 20 + 18 * metaLines(item)};
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const PartyRowItem &item = m_model->item(index.row());
        // Returns before save(), so nothing needs restoring; the header branch returns after it
        // and restores the painter itself.
        if (item.footer || item.spacer > 0)
            return;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect r = option.rect;
        if (item.header) {
            p->setFont(rowFont(11, QFont::Bold));
            p->setPen(item.color.isValid() ? item.color : kMuted);
            QString text = item.title.toUpper();
            // A negative count, the default, means no number; 0 is shown.
            if (item.count >= 0)
                text += QStringLiteral("  ") + QString::number(item.count);
            p->drawText(r.adjusted(14, 10, -14, -4), Qt::AlignLeft | Qt::AlignVCenter, text);
            p->restore();
            return;
        }
        p->fillRect(r, item.selected ? tint(kBrand, 0.05) : QColor(Qt::white));
        if (item.selected)
            p->fillRect(QRect(r.left(), r.top(), 3, r.height()), kBrand);
        p->setPen(QPen(kLine, 1));
        p->drawLine(r.left(), r.bottom(), r.right(), r.bottom());

        const QColor color = item.color.isValid() ? item.color : kBrand;
        const QRect box(r.left() + 14, r.top() + 10, 32, 32);
        p->setPen(Qt::NoPen);
        p->setBrush(tint(color, item.avatar.isEmpty() ? 0.10 : 0.08));
        p->drawRoundedRect(box, 6, 6);
        p->setPen(color);
        if (item.avatar.isEmpty()) {
            p->setFont(icons::font(17));
            p->drawText(box, Qt::AlignCenter, icons::glyph(item.icon));
        } else {
            p->setFont(rowFont(14, QFont::Bold));
            p->drawText(box, Qt::AlignCenter, item.avatar);
        }

        // The edge that name, pill and meta stay left of. The last 30 px belong to the chevron,
        // and an action button moves the edge to 8 px before itself.
        int right = r.right() - 30;
        p->setPen(kMuted);
        p->setFont(icons::font(18));
        p->drawText(QRect(right + 4, r.top(), 22, r.height()), Qt::AlignCenter,
                    icons::glyph(QStringLiteral("chevron_right")));
        if (!item.trailing.isEmpty()) {
            const QRect t = PartyRowsView::trailingRect(r, item, rowFont(12, QFont::DemiBold));
            p->setPen(QPen(tint(kBrand, 0.4), 1));
            p->setBrush(Qt::NoBrush);
            p->drawRoundedRect(QRectF(t).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
            p->setPen(kBrand);
            p->setFont(icons::font(14));
            p->drawText(QRect(t.left() + 6, t.top(), 16, t.height()), Qt::AlignCenter,
                        icons::glyph(item.trailingIcon));
            p->setFont(rowFont(12, QFont::DemiBold));
            p->drawText(t.adjusted(24, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, item.trailing);
            right = t.left() - 8;
        }

        const int left = box.right() + 12;
        int y = r.top() + 10;
        QFont nameFont = rowFont(13, QFont::DemiBold);
        p->setFont(nameFont);
        // In a 400 px row at x 0 without an action, right is 369 and left is 57, so the name gets
        // 312 px; a 40 px pill and its 8 px gap cut that to 264.
        int nameRoom = right - left;
        pill::Style ps;
        int pillWidth = 0;
        QFont pillFont = rowFont(9, QFont::Bold);
        if (!item.pillText.isEmpty()) {
            ps.background = tint(item.pillColor, 0.10);
            ps.foreground = item.pillColor;
            ps.border = tint(item.pillColor, 0.25);
            ps.height = 18;
            ps.padding = 6;
            ps.radius = 4;
            pillWidth = pill::sizeFor(pillFont, item.pillText, ps, p->device()).width();
            nameRoom -= pillWidth + 8;
        }
        const QString name = QFontMetrics(nameFont).elidedText(item.name, Qt::ElideRight, nameRoom);
        p->setPen(kInk);
        p->drawText(QRect(left, y, nameRoom, 20), Qt::AlignLeft | Qt::AlignVCenter, name);
        if (pillWidth > 0) {
            // Measured on the elided name, so the pill follows the text shown and not the room
            // kept for it.
            const int nameWidth = QFontMetrics(nameFont).horizontalAdvance(name);
            p->setFont(pillFont);
            pill::paint(p, QRect(left + nameWidth + 8, y, pillWidth, 20), item.pillText, ps);
        }
        y += 22;
        const QFont metaFont = rowFont(12);
        const QFontMetrics fm(metaFont);
        int x = left;
        for (const auto &[icon, text] : m_model->metaOf(index.row())) {
            // Room after the icon's 18 px. Wrapped items run on to the right and the rest are
            // dropped once under 30 px remain; otherwise each item has its own line. In the 400 px
            // row a wrapped 60 px text moves x from 57 to 147, and room falls from 294 to 204.
            const int room = right - x - 18;
            if (room < 30 && item.metaWrapped)
                break;
            p->setPen(kMuted);
            p->setFont(icons::font(13));
            p->drawText(QRect(x, y, 14, 16), Qt::AlignCenter, icons::glyph(icon));
            p->setFont(metaFont);
            const QString shown = fm.elidedText(text, Qt::ElideRight, room);
            p->drawText(QRect(x + 18, y, room, 16), Qt::AlignLeft | Qt::AlignVCenter, shown);
            if (item.metaWrapped)
                x += 18 + fm.horizontalAdvance(shown) + 12;
            else
                y += 18;
        }
        p->restore();
    }

private:
    PartyRowsModel *m_model;
};

} // namespace

void stylePickerButton(QWidget *productFilter)
{
    // The selector needs a QPushButton with this object name, either productFilter itself or a
    // child; under another name it stays unstyled.
    productFilter->setStyleSheet(QStringLiteral(
        "QPushButton#productFilterField{background:white;color:#1E293B;border:1px solid #E2E8F0;"
        "border-radius:8px;text-align:left;padding:0 10px;font-size:13px;font-weight:400;min-height:34px;}"));
}

int PartyRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant PartyRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const PartyRowItem &item = m_items.at(index.row());
    if (role == Qt::DisplayRole)
        return item.header ? item.title : item.name;
    if (role == Qt::ToolTipRole && !item.pillTip.isEmpty())
        return item.pillTip;
    return {};
}

const QList<QPair<QString, QString>> &PartyRowsModel::metaOf(int row) const
{
    // Fills the stored item from a const method, as painting only has const access. Clearing
    // lazyMeta makes the function run once per item and releases what it captured. The returned
    // reference lasts until the next setItems.
    PartyRowItem &item = const_cast<PartyRowItem &>(m_items[row]);
    if (item.lazyMeta) {
        item.meta = item.lazyMeta();
        item.lazyMeta = {};
    }
    return item.meta;
}

void PartyRowsModel::setItems(QList<PartyRowItem> items)
{
    // A reset invalidates old indexes and makes the view drop its index widgets, so a footer's
    // widget has to be set again after each call.
    beginResetModel();
    m_items = std::move(items);
    endResetModel();
}

PartyRowsView::PartyRowsView(QWidget *parent) : QListView(parent)
{
    m_model = new PartyRowsModel(this);
    setModel(m_model);
    setItemDelegate(new PartyRowDelegate(m_model, this));
    // Headers, rows, spacers and footers differ in height, so the view may not reuse one size for
    // all.
    setUniformItemSizes(false);
    // The highlight comes from PartyRowItem::selected, not from the view's own selection.
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(QListView::Adjust);
    setMouseTracking(true);
    setStyleSheet(QStringLiteral("QListView{background:transparent;border:none;}"));
}

QRect PartyRowsView::trailingRect(const QRect &row, const PartyRowItem &item, const QFont &font)
{
    // The 34 px are 24 before the text for the icon, 8 after it and 2 spare. A 40 px text in a row
    // from 0 to 399 gives a 74 px button starting at x 295.
    const int width = QFontMetrics(font).horizontalAdvance(item.trailing) + 34;
    return {row.right() - 30 - width, row.top() + 12, width, 26};
}

void PartyRowsView::mouseReleaseEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    QListView::mouseReleaseEvent(event);
    if (!index.isValid() || event->button() != Qt::LeftButton)
        return;
    const PartyRowItem &item = m_model->item(index.row());
    if (item.header || item.footer || item.spacer > 0)
        return;
    // Has to equal the font paint passes to trailingRect, or the drawn button and its clickable
    // area drift apart.
    QFont f;
    f.setPixelSize(12);
    f.setWeight(QFont::DemiBold);
    // A slot may call setItems and so destroy item, which is why item is not read after either
    // emit.
    if (!item.trailing.isEmpty() &&
        trailingRect(visualRect(index), item, f).contains(event->position().toPoint()))
        emit trailingTapped(index.row());
    else
        emit rowTapped(index.row());
}
