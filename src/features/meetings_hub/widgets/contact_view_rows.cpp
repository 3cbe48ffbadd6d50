/*
 * Shows contact view records in two ways, as a table and as a stack of cards, with delegates that
 * paint each row from the view's own list. setRows stores that list first and then rebuilds an
 * item model with one row per record. The delegates use the model index just as a position in the
 * list, so the two must keep the same order and length. The helpers at the top supply the field
 * order and the counts that both views share. Each view fixes its height to fit all its rows and
 * turns its scroll bars off, leaving scrolling to whatever holds it.
 */
#include "features/meetings_hub/widgets/contact_view_rows.h"

#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/pill.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QToolTip>

namespace contact_views {

// The order counts: the table shows entry i in column i + 2, and the cards lay out their chips in
// the same order. A new or moved entry needs the header titles, the width shares and the column
// tests in TableDelegate changed with it. The colours are 0xAARRGGBB, read with QColor::fromRgba.
const QList<Field> &fields()
{
    static const QList<Field> list{{QStringLiteral("mobile"), QStringLiteral("Mobile"), QStringLiteral("phone"), 0xFF00B853},
                                   {QStringLiteral("email"), QStringLiteral("Email"), QStringLiteral("alternate_email"), 0xFF0369A1},
                                   {QStringLiteral("address"), QStringLiteral("Address"), QStringLiteral("home"), 0xFFB45309}};
    return list;
}

// A key other than mobile and email falls through to the address count.
int countOf(const CrmContactViewRow &r, const QString &key)
{
    if (key == QLatin1String("mobile"))
        return r.mobile;
    if (key == QLatin1String("email"))
        return r.email;
    return r.address;
}

// Splits the width into eight columns, 14 parts in all, plus 24 px for the arrow. Integer division
// rounds down, so the eighth column takes what is left and the sum equals the width. For 1000 px
// the room is 976: 209, 278, four times 69, 139, then 976 - 902 = 74, and last the 24. Below 24 px
// the eight columns are 0 and the arrow keeps its 24.
QList<int> columnWidths(int width)
{
    static const QList<int> shares{3, 4, 1, 1, 1, 1, 2, 1};
    const int room = std::max(0, width - 24);
    QList<int> out;
    int used = 0;
    for (int i = 0; i < shares.size(); ++i) {
        const int w = i + 1 == shares.size() ? room - used : room * shares[i] / 14;
        out << w;
        used += w;
    }
    out << 24;
    return out;
}

QString chipTip(const Field &field, int count)
{
    return field.label + QStringLiteral(": ") + QString::number(count);
}

QString viewsText(int total)
{
    return QString::number(total) + (total == 1 ? QStringLiteral(" view") : QStringLiteral(" views"));
}

} // namespace contact_views

namespace {

using contact_views::Field;
using contact_views::fields;

const QColor kInk(0xFF1E293B);
const QColor kMuted(0xFF64748B);
const QColor kLine(0xFFE2E8F0);
const QColor kBrand(0xFF004B93);

// Pixel sizes rather than points, to match the fixed pixel rectangles the text is drawn in.
QFont px(int size, int weight = QFont::Normal)
{
    QFont f;
    f.setPixelSize(size);
    f.setWeight(QFont::Weight(weight));
    return f;
}

// Works on its own copy, so the shared colour constants stay opaque.
QColor tint(QColor c, qreal alpha)
{
    c.setAlphaF(alpha);
    return c;
}

// Draws the first letter of the name on a faint disc; an empty name gives a question mark, like
// the name text beside it.
void paintAvatar(QPainter *p, const QRect &box, const QString &name)
{
    p->setPen(Qt::NoPen);
    p->setBrush(tint(kBrand, 0.10));
    p->drawEllipse(box);
    p->setPen(kBrand);
    p->setFont(px(12, QFont::Bold));
    p->drawText(box, Qt::AlignCenter, name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper());
}

// The party's name over its kind (and code), the kind line at most 260 px wide.
void paintParty(QPainter *p, const QRect &area, const CrmContactViewRow &r)
{
    const QFont nameFont = px(13, QFont::DemiBold);
    p->setFont(nameFont);
    p->setPen(kInk);
    // The two lines fill the 36 px that both delegates pass as the area's height: 18 for the name,
    // then 16 starting at 20.
    const QRect nameRect(area.left(), area.top(), area.width(), 18);
    p->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(nameFont).elidedText(r.partyName, Qt::ElideRight, area.width()));
    QString kind = r.isClient() ? QStringLiteral("Client") : QStringLiteral("Associate");
    if (!r.partyCode.isEmpty())
        kind += QStringLiteral(" · ") + r.partyCode;
    // The icon takes 14 px and the text starts at 17, so at most 260 - 17 = 243 px are left for
    // the text.
    const int lineWidth = std::min(260, area.width());
    p->setFont(icons::font(12));
    p->setPen(kMuted);
    p->drawText(QRect(area.left(), area.top() + 20, 14, 16), Qt::AlignCenter,
                icons::glyph(r.isClient() ? QStringLiteral("person") : QStringLiteral("group")));
    const QFont small = px(11);
    p->setFont(small);
    p->drawText(QRect(area.left() + 17, area.top() + 20, lineWidth - 17, 16), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(small).elidedText(kind, Qt::ElideRight, lineWidth - 17));
}

// Paints each cell in full without calling the base class, so the background, divider and content
// all come from here. The records are read from the table, not from the model's items.
class TableDelegate : public QStyledItemDelegate
{
public:
    TableDelegate(ContactViewTable *table) : QStyledItemDelegate(table), m_table(table) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return {option.rect.width(), ContactViewTable::kRowHeight};
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int row = index.row();
        // setRows replaces the list before it clears the model, so for a moment a model row can
        // lie past the end of the list.
        if (row < 0 || row >= m_table->rows().size())
            return;
        const CrmContactViewRow &r = m_table->rows().at(row);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect cell = option.rect;
        const bool hover = option.state & QStyle::State_MouseOver;
        p->fillRect(cell, hover ? QColor(0xFFF8FAFC) : QColor(Qt::white));
        // The last row has no divider: with 3 rows, just rows 0 and 1 draw one.
        if (row + 1 < m_table->rows().size()) {
            p->setPen(QPen(kLine, 1));
            p->drawLine(cell.left(), cell.bottom(), cell.right(), cell.bottom());
        }
        // The left paddings are those of the header's style sheet, 16 px for the first column and
        // 6 for the others, so titles and cells line up.
        const QRect in = cell.adjusted(index.column() == 0 ? 16 : 6, 0, -6, 0);
        const int column = index.column();
        if (column == 0) {
            const QRect box(in.left(), in.center().y() - 14, 28, 28);
            paintAvatar(p, box, r.viewer);
            const QFont f = px(13, QFont::DemiBold);
            p->setFont(f);
            p->setPen(kInk);
            const QRect name(box.right() + 9, in.top(), in.right() - box.right() - 9, in.height());
            p->drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
                        QFontMetrics(f).elidedText(r.viewer.isEmpty() ? QStringLiteral("?") : r.viewer, Qt::ElideRight,
                                                   name.width()));
        } else if (column == 1) {
            paintParty(p, QRect(in.left(), in.center().y() - 18, in.width(), 36), r);
        } else if (column >= 2 && column <= 4) {
            // Columns 2, 3 and 4 map to fields 0, 1 and 2.
            const Field &fd = fields().at(column - 2);
            const int n = contact_views::countOf(r, fd.key);
            // Zero is a plain dash, so a coloured pill stands for a count other than zero.
            if (n == 0) {
                p->setFont(px(13));
                p->setPen(kMuted);
                p->drawText(in, Qt::AlignCenter, QStringLiteral("–"));
            } else {
                const QColor c = QColor::fromRgba(fd.color);
                pill::Style st;
                st.background = tint(c, 0.12);
                st.foreground = c;
                st.height = 22;
                st.padding = 8;
                st.minWidth = 28;
                p->setFont(px(12, QFont::Bold));
                pill::paint(p, in, QString::number(n), st, Qt::AlignHCenter);
            }
        } else if (column == 5) {
            p->setFont(px(13, QFont::DemiBold));
            p->setPen(kInk);
            p->drawText(in, Qt::AlignCenter, QString::number(r.total));
        } else if (column == 6 || column == 7) {
            // Both columns come from the same timestamp, one as the date and one as the time. A
            // row without one hands the formatter an empty string.
            p->setFont(px(12));
            p->setPen(column == 6 ? kInk : kMuted);
            p->drawText(in, Qt::AlignRight | Qt::AlignVCenter,
                        date_utils::formatIst(r.lastViewedAt.value_or(QString()),
                                              column == 6 ? QStringLiteral("d MMM y") : QStringLiteral("hh:mm a")));
        } else {
            p->setFont(icons::font(18));
            p->setPen(kMuted);
            // Drawn in the full cell: the padding would leave 12 of the column's 24 px, too narrow
            // for the 18 px glyph.
            p->drawText(cell, Qt::AlignCenter, icons::glyph(QStringLiteral("chevron_right")));
        }
        p->restore();
    }

private:
    ContactViewTable *m_table;
};

// Paints a record as one card with three bands: viewer and total, the party, then the chips with
// the last view. The chip places come from the view, so the tool tips in viewportEvent hit what is
// drawn here.
class CardDelegate : public QStyledItemDelegate
{
public:
    CardDelegate(ContactViewCards *cards) : QStyledItemDelegate(cards), m_cards(cards) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The gap belongs to the item above it, and the last card has none. Three cards thus take
        // three heights and two gaps, the same sum as in ContactViewCards::setRows; change both
        // together.
        const bool last = index.row() + 1 >= m_cards->rows().size();
        return {option.rect.width(), ContactViewCards::kCardHeight + (last ? 0 : ContactViewCards::kGap)};
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int row = index.row();
        if (row < 0 || row >= m_cards->rows().size())
            return;
        const CrmContactViewRow &r = m_cards->rows().at(row);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // Leaves out the gap below the card, so it stays unpainted and the background shows
        // through.
        const QRect card(option.rect.left(), option.rect.top(), option.rect.width(), ContactViewCards::kCardHeight);
        p->setPen(QPen(kLine, 1));
        p->setBrush(Qt::white);
        // The half pixel inset centres the 1 px border on pixels, which keeps it sharp and inside
        // the card.
        p->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        const QRect in = card.adjusted(12, 12, -12, -12);
        // Viewer, then the total.
        const QRect box(in.left(), in.top(), 28, 28);
        paintAvatar(p, box, r.viewer);
        const QString total = contact_views::viewsText(r.total);
        const QFont totalFont = px(12, QFont::DemiBold);
        // Measured before the name is placed, since the name gets the width the total leaves.
        const int totalWidth = QFontMetrics(totalFont).horizontalAdvance(total) + 4;
        p->setFont(totalFont);
        p->setPen(kBrand);
        p->drawText(QRect(in.right() - totalWidth, in.top(), totalWidth, 28), Qt::AlignRight | Qt::AlignVCenter, total);
        const QFont nameFont = px(13, QFont::DemiBold);
        p->setFont(nameFont);
        p->setPen(kInk);
        // The 17 is the 9 px gap after the avatar plus 8 px before the total, so a long name is
        // elided short of it.
        const QRect name(box.right() + 9, in.top(), in.right() - totalWidth - box.right() - 17, 28);
        p->drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(nameFont).elidedText(r.viewer.isEmpty() ? QStringLiteral("?") : r.viewer,
                                                      Qt::ElideRight, name.width()));
        paintParty(p, QRect(in.left(), in.top() + 34, in.width(), 36), r);
        // One chip a field, then the last view at the end of the line.
        for (int i = 0; i < fields().size(); ++i) {
            const Field &fd = fields().at(i);
            const int n = contact_views::countOf(r, fd.key);
            // Unlike the table, a card keeps the chip of a zero count, in a muted and fainter
            // colour.
            const QColor c = n == 0 ? kMuted : QColor::fromRgba(fd.color);
            const QRect chip = m_cards->chipRect(card, row, i);
            p->setPen(Qt::NoPen);
            p->setBrush(tint(c, n == 0 ? 0.08 : 0.12));
            p->drawRoundedRect(chip, 11, 11);
            p->setPen(c);
            p->setFont(icons::font(13));
            p->drawText(QRect(chip.left() + 6, chip.top(), 16, chip.height()), Qt::AlignCenter, icons::glyph(fd.icon));
            p->setFont(px(12, QFont::Bold));
            // The insets must stay within what chipRect reserves around the number: 24 px on the
            // left for the icon and 10 on the right.
            p->drawText(chip.adjusted(24, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter, QString::number(n));
        }
        // The last view starts after the last chip, whose right edge moves with the width of the
        // counts.
        const QRect lastChip = m_cards->chipRect(card, row, int(fields().size()) - 1);
        p->setFont(px(11));
        p->setPen(kMuted);
        const QRect when(lastChip.right() + 8, lastChip.top(), in.right() - lastChip.right() - 8, lastChip.height());
        // Eliding on the left keeps the end of the text, the time of day. Wide chips on a narrow
        // card can leave a negative width, hence the lower bound of 0.
        p->drawText(when, Qt::AlignRight | Qt::AlignVCenter,
                    QFontMetrics(px(11)).elidedText(
                        date_utils::formatIst(r.lastViewedAt.value_or(QString()), QStringLiteral("d MMM, hh:mm a")),
                        Qt::ElideLeft, std::max(0, when.width())));
        p->restore();
    }

private:
    ContactViewCards *m_cards;
};

} // namespace

// Builds nine columns, as many as columnWidths returns. The sections are fixed, so the user can't
// drag them and spread sets their widths.
ContactViewTable::ContactViewTable(QWidget *parent) : QTableView(parent)
{
    auto *model = new QStandardItemModel(0, 9, this);
    model->setHorizontalHeaderLabels({QStringLiteral("VIEWED BY"), QStringLiteral("CLIENT / ASSOCIATE"), QStringLiteral("MOBILE"),
                                      QStringLiteral("EMAIL"), QStringLiteral("ADDRESS"), QStringLiteral("TOTAL"),
                                      QStringLiteral("LAST VIEWED DATE"), QStringLiteral("TIME"), QString()});
    // Titles line up with what stands under them.
    for (int i = 0; i < 9; ++i) {
        const Qt::Alignment a = i <= 1 ? Qt::AlignLeft | Qt::AlignVCenter
                                : i <= 5 ? Qt::AlignCenter
                                         : Qt::AlignRight | Qt::AlignVCenter;
        model->setHeaderData(i, Qt::Horizontal, int(a), Qt::TextAlignmentRole);
    }
    setModel(model);
    setItemDelegate(new TableDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    setShowGrid(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    // The style's own minimum could make sections wider than spread asks for, and their sum would
    // then pass the viewport's width.
    horizontalHeader()->setMinimumSectionSize(0);
    // setRows adds this height to that of the rows to size the whole table.
    horizontalHeader()->setFixedHeight(36);
    horizontalHeader()->setStyleSheet(QStringLiteral(
        "QHeaderView::section{background:#F8FAFC;color:#64748B;font-size:10.5px;font-weight:700;border:none;"
        "border-bottom:1px solid #E2E8F0;padding:0 6px;}"
        "QHeaderView::section:first{padding-left:16px;}"));
    setStyleSheet(QStringLiteral("QTableView{background:white;border:none;}"));
    setCursor(Qt::PointingHandCursor);
}

// Stores the list before filling the model, since the delegate paints from the list. With no rows
// the table shrinks to its header.
void ContactViewTable::setRows(const QList<CrmContactViewRow> &rows)
{
    m_rows = rows;
    // The cast relies on the model set in the constructor still being in place.
    auto *model = static_cast<QStandardItemModel *>(this->model());
    // Drops the old rows but keeps the columns and their titles, which clear() would remove.
    model->setRowCount(0);
    for (const CrmContactViewRow &r : rows) {
        QList<QStandardItem *> items;
        // The item texts follow what the delegate paints, but it doesn't read them; a change of
        // wording has to be made in both places.
        items << new QStandardItem(r.viewer.isEmpty() ? QStringLiteral("?") : r.viewer);
        QString party = r.partyName + QStringLiteral(" · ") + (r.isClient() ? QStringLiteral("Client") : QStringLiteral("Associate"));
        if (!r.partyCode.isEmpty())
            party += QStringLiteral(" · ") + r.partyCode;
        items << new QStandardItem(party);
        for (const Field &f : fields()) {
            const int n = contact_views::countOf(r, f.key);
            items << new QStandardItem(n == 0 ? QStringLiteral("–") : QString::number(n));
        }
        items << new QStandardItem(QString::number(r.total));
        items << new QStandardItem(date_utils::formatIst(r.lastViewedAt.value_or(QString()), QStringLiteral("d MMM y")));
        items << new QStandardItem(date_utils::formatIst(r.lastViewedAt.value_or(QString()), QStringLiteral("hh:mm a")));
        items << new QStandardItem(QString());
        // The model takes ownership of the items and deletes them when the rows are dropped.
        model->appendRow(items);
    }
    // All rows at their height: the page scrolls, not the table.
    setFixedHeight(horizontalHeader()->height() + kRowHeight * int(rows.size()));
    // Needed here too, as a call that leaves the table's size unchanged brings no resize event.
    spread();
}

void ContactViewTable::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    spread();
}

// Works from the viewport's width, the space the sections really have, so the nine widths fill it
// exactly once it is at least 24 px wide.
void ContactViewTable::spread()
{
    const QList<int> widths = contact_views::columnWidths(viewport()->width());
    for (int i = 0; i < widths.size() && i < model()->columnCount(); ++i)
        horizontalHeader()->resizeSection(i, widths[i]);
}

ContactViewCards::ContactViewCards(QWidget *parent) : QListView(parent)
{
    setModel(new QStandardItemModel(this));
    setItemDelegate(new CardDelegate(this));
    // The last card lacks the gap, so item heights differ and one can't stand for the rest.
    setUniformItemSizes(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lays the items out again when the list is resized, so the cards follow its width.
    setResizeMode(QListView::Adjust);
    setStyleSheet(QStringLiteral("QListView{background:transparent;border:none;}"));
    setCursor(Qt::PointingHandCursor);
    // The row number sent is also the position in the list last given to setRows.
    connect(this, &QListView::clicked, this, [this](const QModelIndex &i) { emit rowTapped(i.row()); });
}

void ContactViewCards::setRows(const QList<CrmContactViewRow> &rows)
{
    m_rows = rows;
    auto *model = static_cast<QStandardItemModel *>(this->model());
    model->setRowCount(0);
    for (const CrmContactViewRow &r : rows) {
        auto *item = new QStandardItem(r.viewer + QStringLiteral(" · ") + r.partyName);
        model->appendRow(item);
    }
    const int n = int(rows.size());
    // Without the case for no rows the formula would give a negative height, -kGap. Four rows give
    // 4 * kCardHeight + 3 * kGap.
    setFixedHeight(n == 0 ? 0 : n * kCardHeight + (n - 1) * kGap);
}

// Walks the chips from the left, since each one's place depends on the widths of those before it.
// Counts up to 8 px wide give chips of 24 + 8 + 10 = 42 px, so with the 6 px gap they start 0, 48
// and 96 px from the card's inner edge. A row outside the list counts as zeros; a field outside
// the list gives an empty rectangle.
QRect ContactViewCards::chipRect(const QRect &card, int row, int field) const
{
    const QRect in = card.adjusted(12, 12, -12, -12);
    // Must match the font the card delegate draws the counts in, or the numbers may not fit their
    // chips.
    QFont f;
    f.setPixelSize(12);
    f.setWeight(QFont::Bold);
    const QFontMetrics fm(f);
    int x = in.left();
    for (int i = 0; i <= field && i < fields().size(); ++i) {
        const int n = row >= 0 && row < m_rows.size() ? contact_views::countOf(m_rows.at(row), fields().at(i).key) : 0;
        const int width = 24 + std::max(fm.horizontalAdvance(QString::number(n)), 8) + 10;
        // 76 px down leaves 6 px below the party block, which the delegate draws from 34 to 70.
        if (i == field)
            return {x, in.top() + 76, width, 22};
        x += width + 6;
    }
    return {};
}

// Answers tool tips per chip rather than per item, and passes other events on to the list.
bool ContactViewCards::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        if (index.isValid() && index.row() < m_rows.size()) {
            const QRect rect = visualRect(index);
            // The item's rectangle can include the gap, so it is cut to the card's height. This
            // gives chipRect the same rectangle as in the delegate's paint.
            const QRect card(rect.left(), rect.top(), rect.width(), kCardHeight);
            for (int i = 0; i < fields().size(); ++i) {
                if (chipRect(card, index.row(), i).contains(help->pos())) {
                    QToolTip::showText(help->globalPos(),
                                       contact_views::chipTip(fields().at(i),
                                                              contact_views::countOf(m_rows.at(index.row()), fields().at(i).key)),
                                       viewport());
                    return true;
                }
            }
        }
        // Off the chips, a tip still showing is taken down. The event stays unaccepted, so Qt can
        // offer it to the parent widgets, while returning true skips the list's own handling.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QListView::viewportEvent(event);
}
