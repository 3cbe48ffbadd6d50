/*
 * Turns a list of vouchers into two Qt models and paints the entries of the second. The table
 * model owns the vouchers and keeps them physically in display order, so a sort moves the rows and
 * its index list stays 0 to n - 1. The register model points at that same list and flattens the
 * day groups into headers and cards; it must be set again whenever the table's rows change,
 * because its entries are row indexes. The delegate measures, paints and hit-tests the cards, and
 * those three steps must follow one pixel layout.
 */
#include "features/accounting/day_book/day_book_models.h"

#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/pill.h"
#include "features/accounting/common/book_format.h"
#include "features/accounting/day_book/day_book_look.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <numeric>

using namespace day_book;
namespace look = day_book_look;

namespace day_book {

// The position in this list is the column number, so the order must follow BookColumn entry by
// entry: index 8 is "Debit" and DebitColumn is 8. A new column needs its header here at the same
// place, or headerData names the wrong column or reads past the end.
QStringList tableHeaders()
{
    return {QStringLiteral("#"),           QStringLiteral("Date"),
            QStringLiteral("Party Name"),  QStringLiteral("Associate"),
            QStringLiteral("Vch Type"),    QStringLiteral("Vch No."),
            QStringLiteral("Particulars"), QStringLiteral("Narration"),
            QStringLiteral("Debit"),       QStringLiteral("Credit"),
            QStringLiteral("Inwards Qty"), QStringLiteral("Outwards Qty"),
            QStringLiteral("Product"),     QStringLiteral("Mode"),
            QStringLiteral("Bank"),        QStringLiteral("Status"),
            QStringLiteral("Entered By"),  QStringLiteral("Time")};
}

// Names the two free-text columns that cannot be sorted, for which sortKey has no key. It does no
// range check: -1 or 99 also gives true, so a caller has to test the column's range itself.
bool isSortable(int column)
{
    return column != ParticularsColumn && column != NarrationColumn;
}

// Decides the right alignment of both the cells and their headers, so the two stay in line with
// each other.
bool isNumeric(int column)
{
    return column == DebitColumn || column == CreditColumn || column == InwardsColumn ||
           column == OutwardsColumn;
}

// The tags come in a fixed order: quantities, mode, bank, status. sizeHint asks whether this list
// is empty to reserve the tag row and paintCard draws from the same list, so both must go through
// this method or the card's height and its content part ways.
QList<Tag> tagsOf(const Voucher &v)
{
    QList<Tag> tags;
    if (v.inwards > 0)
        tags.append(
            {QStringLiteral("In ") + quantity(v.inwards) + QStringLiteral(" Qty"), look::tagIn});
    if (v.outwards > 0)
        tags.append(
            {QStringLiteral("Out ") + quantity(v.outwards) + QStringLiteral(" Qty"), look::tagOut});
    if (!v.mode.isEmpty())
        tags.append({v.mode, look::tagMode});
    if (!v.bank.isEmpty())
        tags.append({v.bank, look::tagBank});
    // At most one status tag is added. REVERSED gets its own wording, REJECTED its own colour, and
    // APPROVED or an empty status gives no tag, so a plain approved voucher without quantity, mode
    // or bank has an empty list.
    if (v.status == QLatin1String("REVERSED"))
        tags.append({QStringLiteral("REVERSED · not counted"), look::tagReversed});
    else if (v.status == QLatin1String("REJECTED"))
        tags.append({v.status, look::tagRejected});
    else if (!v.status.isEmpty() && v.status != QLatin1String("APPROVED"))
        tags.append({v.status, look::tagOther});
    return tags;
}

} // namespace day_book

// ---- Table

DayBookTableModel::DayBookTableModel(QObject *parent) : RegisterModel(parent) {}

// Replaces the vouchers and rebuilds the index list as 0, 1, ... n - 1; three rows give {0, 1, 2}.
// The cached sort keys and search texts describe the old rows, so they are dropped inside the
// reset, before a view can ask for the new ones. A register model that was set from the old rows
// holds stale indexes after this and must be set again.
void DayBookTableModel::setRows(QList<Voucher> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_order.resize(std::size_t(m_rows.size()));
    std::iota(m_order.begin(), m_order.end(), 0);
    resetCaches();
    endResetModel();
}

// Asks the cached keys for a permutation of the row numbers and rebuilds the list in that order:
// with {2, 0, 1} the old row 2 comes first. An unknown column or an empty list leaves the rows as
// they are.
void DayBookTableModel::sortRows(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= TableColumnCount || m_rows.isEmpty())
        return;
    const std::vector<int> sorted = sortKeys(column).order(order);
    QList<Voucher> rows;
    rows.reserve(m_rows.size());
    // Each voucher is moved, not copied, which relies on every row number occurring exactly once
    // in the permutation. A repeated number would yield a voucher already emptied by the first
    // move, and a missing one would lose its row.
    for (int i : sorted)
        rows.append(std::move(m_rows[i]));
    setRows(std::move(rows));
}

// The model is flat: a valid parent is a cell, and a cell has no children.
int DayBookTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int DayBookTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : TableColumnCount;
}

QVariant DayBookTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Voucher &v = m_rows.at(index.row());
    const int c = index.column();
    // Answered before the general branch below, which would otherwise give the voucher number
    // itself as the tooltip. A blank number falls through, as there is nothing to copy.
    if (role == Qt::ToolTipRole && c == VoucherColumn && !v.vchNo.trimmed().isEmpty())
        return QStringLiteral("Copy Voucher no.");
    // Display text and tooltip share one switch, so a cell cut short by its column still tells its
    // full text on hover.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        switch (c) {
        case NumberColumn:
            // A voucher without a serial number shows its present position counted from 1, so that
            // number belongs to the place and changes with a sort. A given serial number travels
            // with its voucher.
            return v.srNo.isUndefined() ? QString::number(index.row() + 1) : valueText(v.srNo);
        case DateColumn:
            return date_utils::reportDate(v.date);
        case PartyColumn:
            return v.partyName;
        case AssociateColumn:
            return v.baName;
        case TypeColumn:
            return v.vchType;
        case VoucherColumn:
            return v.vchNo;
        case ParticularsColumn:
            return v.particulars;
        case NarrationColumn:
            return v.narration;
        case DebitColumn:
            // Zero is left blank here and in the credit and quantity columns, which keeps the
            // empty side of a voucher empty. The test is for exactly 0, so a negative figure is
            // still shown.
            return v.debit == 0 ? QString() : book_format::money(v.debit);
        case CreditColumn:
            return v.credit == 0 ? QString() : book_format::money(v.credit);
        case InwardsColumn:
            return v.inwards == 0 ? QString() : quantity(v.inwards);
        case OutwardsColumn:
            return v.outwards == 0 ? QString() : quantity(v.outwards);
        case ProductColumn:
            return v.product;
        case ModeColumn:
            return v.mode;
        case BankColumn:
            return v.bank;
        case StatusColumn:
            return v.status;
        case EnteredByColumn:
            return v.createdBy;
        case TimeColumn:
            return v.time;
        default:
            return {};
        }
    }
    // The alignment is returned as an int because the combined flags travel in a QVariant, which
    // views read back as an integer.
    if (role == Qt::TextAlignmentRole)
        return int((isNumeric(c) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    if (c == VoucherColumn && !v.vchNo.trimmed().isEmpty()) {
        // A click on the cell copies the number (the screen does it).
        if (role == Qt::DecorationRole)
            return icons::icon(QStringLiteral("content_copy"), look::color(palette::grey500), 14);
        if (role == Qt::ToolTipRole)
            return QStringLiteral("Copy Voucher no.");
    }
    if (role == Qt::ForegroundRole) {
        if (c == TypeColumn)
            return look::color(kindAt(v.kind).colour);
        if (c == DebitColumn)
            return look::color(look::debit);
        if (c == CreditColumn)
            return look::color(look::credit);
        if (c == NarrationColumn)
            return look::color(look::muted);
    }
    if (role == Qt::FontRole && (c == TypeColumn || c == DebitColumn || c == CreditColumn))
        return look::font(12, theme::weightBold);
    return {};
}

// Answers for the horizontal header's text and alignment. The range test guards the list lookup,
// since QList::at must not be given a section outside 0 to 17; the alignment needs no such test,
// as isNumeric accepts any number.
QVariant DayBookTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < TableColumnCount)
        return tableHeaders().at(section);
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
        return int((isNumeric(section) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return {};
}

// Gives the raw value behind a cell rather than its displayed text: amounts and quantities compare
// as numbers, so 900 comes before 1,200, and the date is the stored one and not its report format.
// Text is lower-cased so that case does not split the order. The columns that isSortable refuses
// share an empty key, which would leave nothing to order them by.
QVariant DayBookTableModel::sortKey(int row, int column) const
{
    const Voucher &v = m_rows.at(row);
    switch (column) {
    case NumberColumn:
        return book_format::num(v.srNo);
    case DateColumn:
        return v.date;
    case PartyColumn:
        return v.partyName.toLower();
    case AssociateColumn:
        return v.baName.toLower();
    case TypeColumn:
        return v.vchType.toLower();
    case VoucherColumn:
        return v.vchNo.toLower();
    case DebitColumn:
        return v.debit;
    case CreditColumn:
        return v.credit;
    case InwardsColumn:
        return v.inwards;
    case OutwardsColumn:
        return v.outwards;
    case ProductColumn:
        return v.product.toLower();
    case ModeColumn:
        return v.mode.toLower();
    case BankColumn:
        return v.bank.toLower();
    case StatusColumn:
        return v.status.toLower();
    case EnteredByColumn:
        return v.createdBy.toLower();
    case TimeColumn:
        return v.time.toLower();
    default:
        return QString();
    }
}

// Joins the fields a search looks through into one lower-case text. The spaces keep the end of one
// field and the start of the next from forming a false match, so "ab" and "cd" are not found by
// "bc".
QString DayBookTableModel::buildSearchIndex(int row) const
{
    const Voucher &v = m_rows.at(row);
    return (v.partyName + QLatin1Char(' ') + v.partyCode + QLatin1Char(' ') + v.vchNo).toLower();
}

// ---- Register

DayBookRegisterModel::DayBookRegisterModel(QObject *parent) : QAbstractListModel(parent) {}

// Flattens the days into one list: a header item with voucher -1, then one item per voucher of
// that day. Two days with 2 and 1 vouchers give five entries: header, card, card, header, card.
// The vouchers are not copied, so the list behind the pointer must outlive its use here, and this
// must be called again after it is reordered or replaced. A null pointer gives an empty register.
void DayBookRegisterModel::setRows(const QList<Voucher> *rows, const std::vector<int> &order)
{
    beginResetModel();
    m_rows = rows;
    m_groups = rows ? dayGroups(*rows, order) : QList<DayGroup>();
    m_items.clear();
    m_items.reserve(order.size() + std::size_t(m_groups.size()));
    for (int g = 0; g < m_groups.size(); ++g) {
        m_items.push_back({g, -1});
        for (int r : m_groups.at(g).rows)
            m_items.push_back({g, r});
    }
    endResetModel();
}

// The voucher index doubles as the entry's kind: below 0 is a day header. The row must lie within
// the model, since vector::at throws otherwise.
DayBookRegisterModel::Entry DayBookRegisterModel::entryAt(int row) const
{
    return m_items.at(std::size_t(row)).voucher < 0 ? Entry::DayHeader : Entry::VoucherCard;
}

const DayGroup &DayBookRegisterModel::groupAt(int row) const
{
    return m_groups.at(m_items.at(std::size_t(row)).group);
}

// Valid for a voucher card only. On a day header the stored index is -1, which is no position in
// the list, so callers ask entryAt first.
const Voucher &DayBookRegisterModel::voucherAt(int row) const
{
    return m_rows->at(m_items.at(std::size_t(row)).voucher);
}

// True when the next entry is a header or there is none. In a register of header, card, card,
// header, card that holds for rows 2 and 4. sizeHint and paint both use it to place the wider gap
// after a day.
bool DayBookRegisterModel::endsGroup(int row) const
{
    return std::size_t(row) + 1 >= m_items.size() || m_items.at(std::size_t(row) + 1).voucher < 0;
}

int DayBookRegisterModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant DayBookRegisterModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || std::size_t(index.row()) >= m_items.size())
        return {};
    const bool header = entryAt(index.row()) == Entry::DayHeader;
    switch (role) {
    case KindRole:
        return int(header ? Entry::DayHeader : Entry::VoucherCard);
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        // A screen reader gets the same words as the painted bar or card, because the text is
        // built by the delegate's own static helpers.
        if (header)
            return DayBookCardDelegate::headerTexts(groupAt(index.row())).join(QLatin1Char(' '));
        return voucherAt(index.row()).partyName + QLatin1Char(' ') +
               DayBookCardDelegate::amountOf(voucherAt(index.row())).first;
    default:
        return {};
    }
}

// ---- Delegate

namespace {

constexpr int kHeaderHeight = 36;
// kGap is the empty strip under each entry and kGroupGap is added to it after a day's last card.
// Both are part of the row's height, and paint cuts them off again before it draws.
constexpr int kGap = 8;
constexpr int kGroupGap = 12;
constexpr int kEdge = 4;
constexpr int kPad = 12;
constexpr int kTagHeight = 20;

pill::Style tagStyle(QRgb colour)
{
    pill::Style s;
    s.background = look::color(colour, 0.10);
    s.foreground = look::color(colour);
    s.border = look::color(colour, 0.25);
    s.height = kTagHeight;
    s.padding = 7;
    return s;
}

} // namespace

DayBookCardDelegate::DayBookCardDelegate(DayBookRegisterModel *model, QObject *parent)
    : QStyledItemDelegate(parent), m_model(model), m_bold(look::font(14, theme::weightBold)),
      m_small(look::font(12)), m_smallBold(look::font(11, theme::weightBold)),
      m_italic(look::font(12, theme::weightRegular, true)),
      m_amount(look::font(15, theme::weightBold))
{}

// The three texts are read by position in paintHeader: 0 the title, 1 the count, 2 the totals. The
// count is the group's counted figure, not the number of its rows, so it can differ from the cards
// listed below it.
QStringList DayBookCardDelegate::headerTexts(const DayGroup &group)
{
    return {dayTitle(group.key), QString::number(group.counted) + QStringLiteral(" vch"),
            QStringLiteral("Dr ") + book_format::compact(group.debit) + QStringLiteral("   Cr ") +
                book_format::compact(group.credit)};
}

// A voucher shows one side. A debit above 0 wins; otherwise the credit is shown, even when it is
// 0, so a voucher with neither reads as a zero credit. paintCard repeats the test debit > 0 to
// choose the colour, and the two must agree.
QPair<QString, QString> DayBookCardDelegate::amountOf(const Voucher &v)
{
    const auto rupees = [](double x) {
        return QStringLiteral("₹") + (x < 0 ? QStringLiteral("-") : QString()) +
               book_format::money(x);
    };
    if (v.debit > 0)
        return {rupees(v.debit), QStringLiteral("Debit")};
    return {rupees(v.credit), QStringLiteral("Credit")};
}

QSize DayBookCardDelegate::sizeHint(const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    // The list gives every entry its own width; the height follows the content.
    const int width = 1;
    Q_UNUSED(option);
    if (m_model->entryAt(index.row()) == DayBookRegisterModel::Entry::DayHeader)
        return {width, kHeaderHeight + kGap};
    const Voucher &v = m_model->voucherAt(index.row());
    int h = 10 + 18 + 4 + 20 + 4 + 16 + 10;
    if (!v.narration.trimmed().isEmpty())
        h += 18;
    if (!tagsOf(v).isEmpty())
        h += 6 + kTagHeight;
    h += m_model->endsGroup(index.row()) ? kGap + kGroupGap : kGap;
    return {width, h};
}

void DayBookCardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    // The painter is shared with the view's other rows, so fonts, pens and hints set here are
    // undone by the restore at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (m_model->entryAt(index.row()) == DayBookRegisterModel::Entry::DayHeader) {
        paintHeader(painter, option.rect.adjusted(0, 0, 0, -kGap), m_model->groupAt(index.row()));
    } else {
        const int gap = m_model->endsGroup(index.row()) ? kGap + kGroupGap : kGap;
        paintCard(painter, option.rect.adjusted(0, 0, 0, -gap), m_model->voucherAt(index.row()));
    }
    painter->restore();
}

void DayBookCardDelegate::paintHeader(QPainter *p, const QRect &rect, const DayGroup &group) const
{
    QPainterPath path;
    path.addRoundedRect(QRectF(rect), 10, 10);
    p->fillPath(path, look::color(look::dayBar));
    const QStringList texts = headerTexts(group);
    QRect r = rect.adjusted(kPad, 0, -kPad, 0);
    p->setFont(icons::font(16));
    p->setPen(look::color(palette::white));
    p->drawText(r, Qt::AlignLeft | Qt::AlignVCenter,
                icons::glyph(QStringLiteral("calendar_today")));
    // The icon's place is taken off the left edge first, so the title starts beside it. The count
    // then follows the measured title width, while the totals are aligned to the right edge of the
    // same rectangle.
    r.setLeft(r.left() + 24);
    p->setFont(m_bold);
    const QFontMetrics fm(m_bold);
    p->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, texts.at(0));
    const int titleWidth = fm.horizontalAdvance(texts.at(0));
    p->setFont(m_small);
    p->setPen(look::color(palette::slate300));
    p->drawText(r.adjusted(titleWidth + 12, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                texts.at(1));
    p->setFont(m_smallBold);
    p->setPen(look::color(palette::white));
    p->drawText(r, Qt::AlignRight | Qt::AlignVCenter, texts.at(2));
}

// Works out where paintCard puts the copy mark, without painting: edge and padding, badge width,
// 8, number width, 4, and 34 below the top (10 + 18 + 4 + 2). It uses the card's left and top
// only, so it makes no difference that editorEvent passes the whole row with the gap included.
// Without a voucher number there is no mark and the rectangle is empty.
QRect DayBookCardDelegate::copyRect(const QRect &card, const Voucher &v) const
{
    if (v.vchNo.trimmed().isEmpty())
        return {};
    const QFontMetrics fm(m_smallBold);
    const int x = card.left() + kEdge + kPad +
                  pill::sizeFor(m_smallBold, v.vchType, tagStyle(kindAt(v.kind).colour)).width() +
                  8 + QFontMetrics(m_small).horizontalAdvance(v.vchNo.trimmed()) + 4;
    return {x, card.top() + 10 + 18 + 4 + 2, 16, 16};
}

void DayBookCardDelegate::paintCard(QPainter *p, const QRect &rect, const Voucher &v) const
{
    const Kind &kind = kindAt(v.kind);
    // A faint shadow below the card, in the gap to the next row.
    p->save();
    p->setPen(Qt::NoPen);
    // Three layers shifted down by 3, 2 and 1 with alpha 10, 20 and 30, so the shadow is strongest
    // next to the card and fades downwards. It reaches 3 below the card, inside the 8 that every
    // row keeps as its gap.
    for (int i = 3; i >= 1; --i) {
        QPainterPath ring;
        ring.addRoundedRect(QRectF(rect).adjusted(1, i, -1, i), 10, 10);
        p->fillPath(ring, QColor(15, 23, 42, 10 * (4 - i)));
    }
    p->restore();
    QPainterPath path;
    path.addRoundedRect(QRectF(rect), 10, 10);
    p->fillPath(path, look::color(look::cardFill));
    p->save();
    // The clip gives the coloured strip the card's rounded corners. The restore after it matters:
    // otherwise the clip would stay on for everything drawn next.
    p->setClipPath(path);
    p->fillRect(QRect(rect.left(), rect.top(), kEdge, rect.height()), look::color(kind.colour));
    p->restore();

    const int left = rect.left() + kEdge + kPad;
    const int right = rect.right() - kPad;
    int y = rect.top() + 10;

    const auto [amount, side] = amountOf(v);
    p->setFont(m_amount);
    p->setPen(look::color(v.debit > 0 ? look::debit : look::credit));
    const int amountWidth = QFontMetrics(m_amount).horizontalAdvance(amount);
    p->drawText(QRect(right - amountWidth - 4, y, amountWidth + 4, 20),
                Qt::AlignRight | Qt::AlignVCenter, amount);
    p->setFont(m_small);
    p->setPen(look::color(look::muted));
    p->drawText(QRect(right - 80, y + 22, 80, 20), Qt::AlignRight | Qt::AlignVCenter, side);

    // The party name stops 12 before the amount column, which is at least 80 wide because the side
    // word uses that much. An amount of 60 leaves right - 92, one of 130 leaves right - 142.
    const int textRight = right - std::max(amountWidth, 80) - 12;
    p->setFont(m_bold);
    p->setPen(look::color(look::ink));
    p->drawText(QRect(left, y, textRight - left, 18), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(m_bold).elidedText(v.partyName, Qt::ElideRight, textRight - left));
    y += 18 + 4;

    int x = left;
    if (!v.vchType.isEmpty()) {
        pill::Style badge = tagStyle(kind.colour);
        badge.background = look::color(kind.colour, 0.11);
        badge.border = Qt::transparent;
        // pill::paint takes no font of its own, so the painter must carry the one that sizeFor is
        // asked with. A different font here would shift the copy mark away from copyRect.
        p->setFont(m_smallBold);
        const QRect drawn = pill::paint(p, QRect(x, y, textRight - x, 20), v.vchType, badge);
        x = drawn.right() + 8;
    } else {
        // Nothing is drawn without a voucher type, yet x still moves by the width of an empty
        // badge. copyRect counts that width too, so the mark stays under its click area.
        x = left + pill::sizeFor(m_smallBold, v.vchType, tagStyle(kind.colour)).width() + 8;
    }
    const QString number = v.vchNo.trimmed();
    if (!number.isEmpty()) {
        p->setFont(m_small);
        p->setPen(look::color(look::ink));
        const int w = QFontMetrics(m_small).horizontalAdvance(number);
        p->drawText(QRect(x, y, w + 2, 20), Qt::AlignLeft | Qt::AlignVCenter, number);
        x += w + 4;
        p->setFont(icons::font(14));
        p->setPen(look::color(palette::grey500));
        p->drawText(QRect(x, y + 2, 16, 16), Qt::AlignCenter,
                    icons::glyph(QStringLiteral("content_copy")));
        // Leaves the 16 of the copy mark and 8 more before the time. Without a voucher number x
        // has not moved since the badge, and the time follows directly.
        x += 24;
    }
    if (!v.time.isEmpty()) {
        p->setFont(m_small);
        p->setPen(look::color(look::faint));
        // On a narrow card x can already lie beyond textRight, so the width is held at 0 rather
        // than going negative.
        p->drawText(QRect(x, y, std::max(0, textRight - x), 20), Qt::AlignLeft | Qt::AlignVCenter,
                    v.time);
    }
    y += 20 + 4;

    p->setFont(m_small);
    p->setPen(look::color(look::muted));
    p->drawText(QRect(left, y, right - left, 16), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(m_small).elidedText(v.particulars, Qt::ElideRight, right - left));
    y += 16;
    const QString narration = v.narration.trimmed();
    if (!narration.isEmpty()) {
        y += 2;
        p->setFont(m_italic);
        // The pen is still the muted one set for the particulars; only the font changes.
        p->drawText(QRect(left, y, right - left, 16), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(m_italic).elidedText(narration, Qt::ElideRight, right - left));
        y += 16;
    }
    const QList<Tag> tags = tagsOf(v);
    if (!tags.isEmpty()) {
        y += 6;
        x = left;
        p->setFont(m_smallBold);
        // sizeHint reserves a single tag row, so the tags do not wrap. Each is limited to the
        // width that is left, and the loop ends once the right edge is reached, leaving out those
        // that would follow.
        for (const Tag &tag : tags) {
            const QRect drawn = pill::paint(p, QRect(x, y, std::max(0, right - x), kTagHeight),
                                            tag.text, tagStyle(tag.colour));
            x = drawn.right() + 6;
            if (x >= right)
                break;
        }
    }
}

// Handles a mouse release on a card's copy mark: the trimmed number goes to the clipboard, the
// signal lets the screen tell the user, and true marks the event as used. Anything else goes to
// the base class. The entry kind is tested before voucherAt, which must not be called for a day
// header.
bool DayBookCardDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                      const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() == QEvent::MouseButtonRelease &&
        m_model->entryAt(index.row()) == DayBookRegisterModel::Entry::VoucherCard) {
        const Voucher &v = m_model->voucherAt(index.row());
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // The 16 by 16 mark is widened by 4 on each side to a 24 by 24 target. For a voucher
        // without a number copyRect is an invalid rectangle at the origin, far from the usual
        // click.
        if (copyRect(option.rect, v).adjusted(-4, -4, 4, 4).contains(mouse->position().toPoint())) {
            QApplication::clipboard()->setText(v.vchNo.trimmed());
            emit voucherNumberCopied(v.vchNo.trimmed());
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
