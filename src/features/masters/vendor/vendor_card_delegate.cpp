/*
 * Draws each vendor as a card and turns mouse releases on it into signals. The card holds the code
 * with its chips, the party name, a line of details and the attached files, with edit and delete
 * buttons at the top right. Nothing is stored about where things were drawn: painting and hit
 * testing each work out the rectangles again from the item's rectangle, so both must use the same
 * numbers. Indexes arrive from the proxy and are mapped to the source model before a vendor is
 * read.
 */
#include "features/masters/vendor/vendor_card_delegate.h"

#include "core/register/register_proxy.h"
#include "core/theme/icons.h"
#include "core/widgets/pill.h"
#include "features/masters/vendor/vendor_list_delegate.h"
#include "features/masters/vendor/vendor_list_model.h"

#include <QMouseEvent>
#include <QPainter>

VendorCardDelegate::VendorCardDelegate(VendorListModel *model, RegisterProxy *proxy,
                                       QObject *parent)
    : QStyledItemDelegate(parent), m_model(model), m_proxy(proxy)
{}

QStringList VendorCardDelegate::detailItems(const Vendor &v)
{
    QStringList out;
    for (const std::optional<QString> &value :
         {v.salesPersonName, v.rmName, v.baLabel, v.city, v.contactPhone, v.contactEmail}) {
        // The test for blank text also covers an absent value, so the dereference below it is
        // reached only when there is one.
        if (!value.value_or(QString()).trimmed().isEmpty())
            out << *value;
    }
    return out;
}

QRect VendorCardDelegate::cardRect(const QRect &itemRect) const
{
    return itemRect.adjusted(2, 2, -2, -2);
}

// Returns edit first, then delete. Each is 26 wide and they sit 32 apart, which leaves a gap of 6.
// On a card from 0 to 299, delete starts at 263 and edit at 231.
QPair<QRect, QRect> VendorCardDelegate::buttons(const QRect &card) const
{
    const QRect del(card.right() - 36, card.top() + 8, 26, 26);
    return {del.translated(-32, 0), del};
}

QSize VendorCardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // The option may carry no width yet when the view asks for a size; 300 then stands in for it.
    return QSize(option.rect.width() > 0 ? option.rect.width() : 300, kHeight);
}

void VendorCardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    // Sorting and filtering make proxy rows differ from model rows, so the row must be mapped
    // before vendorAt. Leaving here is fine for the painter, as its state has not been saved yet.
    const QModelIndex source = m_proxy->mapToSource(index.siblingAtColumn(0));
    if (!source.isValid())
        return;
    const Vendor &v = m_model->vendorAt(source.row());
    const QRect card = cardRect(option.rect);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QColor(0xE0, 0xE0, 0xE0));
    painter->setBrush(option.state & QStyle::State_MouseOver ? QColor(0xF5, 0xF7, 0xFF)
                                                             : QColor(Qt::white));
    painter->drawRoundedRect(card, 10, 10);

    QFont bold = option.font;
    bold.setBold(true);
    painter->setFont(bold);
    painter->setPen(QColor(0x39, 0x49, 0xAB));
    // The 100 taken off the width keeps this line clear of the buttons: on a card 300 wide it ends
    // at 211, and edit starts at 231.
    const QRect line1(card.left() + 12, card.top() + 8, card.width() - 100, 26);
    const QString code = v.vendorCode.trimmed();
    painter->drawText(line1, Qt::AlignLeft | Qt::AlignVCenter, code);
    // Measured while the bold font is still set, because the code was drawn with it; after the
    // switch to the small font the first chip would be misplaced.
    int x = line1.left() + painter->fontMetrics().horizontalAdvance(code) + 8;
    QFont small = option.font;
    // A 9 point font becomes 7.5, and 7 is the floor. A font sized in pixels reports -1 as its
    // point size and so gets 7 as well.
    small.setPointSizeF(std::max(7.0, small.pointSizeF() - 1.5));
    small.setBold(true);
    painter->setFont(small);
    // Paints one chip at x and then moves x to 6 past its right edge, so the order of the calls is
    // the order on the card. A blank text draws nothing and leaves no gap.
    const auto chip = [&](const QString &text, const QColor &c) {
        if (text.trimmed().isEmpty())
            return;
        pill::Style s;
        s.foreground = c;
        QColor bg = c;
        bg.setAlpha(28);
        s.background = bg;
        s.height = 20;
        const QRect r = pill::paint(painter, QRect(x, line1.top(), line1.right() - x, 26),
                                    text.trimmed().toUpper(), s);
        x = r.right() + 6;
    };
    chip(v.productName, QColor(0x02, 0x88, 0xD1));
    chip(v.profile, QColor(0x39, 0x49, 0xAB));
    const auto [edit, del] = buttons(card);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(0xE3, 0xF2, 0xFD));
    painter->drawRoundedRect(edit, 6, 6);
    painter->setBrush(QColor(0xFF, 0xEB, 0xEE));
    painter->drawRoundedRect(del, 6, 6);
    // The inset of 5 on each side leaves 16 of the button's 26, the size the icon is asked for.
    icons::icon(QStringLiteral("edit"), QColor(0x15, 0x65, 0xC0), 16)
        .paint(painter, edit.adjusted(5, 5, -5, -5));
    icons::icon(QStringLiteral("delete"), QColor(0xC6, 0x28, 0x28), 16)
        .paint(painter, del.adjusted(5, 5, -5, -5));

    QFont name = option.font;
    name.setWeight(QFont::DemiBold);
    painter->setFont(name);
    painter->setPen(QColor(0x21, 0x21, 0x21));
    const QRect line2(card.left() + 12, card.top() + 36, card.width() - 24, 22);
    painter->drawText(line2, Qt::AlignLeft | Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(v.partyName, Qt::ElideRight, line2.width()));
    painter->setFont(option.font);
    painter->setPen(QColor(0x61, 0x61, 0x61));
    const QRect line3(card.left() + 12, card.top() + 58, card.width() - 24, 20);
    painter->drawText(line3, Qt::AlignLeft | Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(detailItems(v).join(QStringLiteral("  ·  ")),
                                                        Qt::ElideRight, line3.width()));
    const auto files = VendorListModel::files(v);
    if (!files.isEmpty()) {
        QStringList labels;
        for (const auto &f : files)
            labels << f.first;
        const QRect line4(card.left() + 4, card.top() + 80, card.width() - 16, 24);
        // The rectangles are computed from option.font although the labels are painted in the
        // small font. editorEvent passes the same font, so a click lands on the chip that is seen;
        // change both together.
        const QList<QRect> rects = VendorListDelegate::chipRects(line4, labels, option.font);
        painter->setFont(small);
        for (qsizetype i = 0; i < labels.size(); ++i) {
            pill::Style s;
            s.foreground = QColor(0x45, 0x5A, 0x64);
            s.background = QColor(0xEC, 0xEF, 0xF1);
            s.height = 20;
            s.padding = 6;
            // Leaves room on the left for the paper clip, which is 12 wide and drawn over the pill
            // afterwards.
            s.leading = 14;
            const QRect r = pill::paint(painter, rects.at(i), labels.at(i), s);
            icons::icon(QStringLiteral("attach_file"), s.foreground, 12)
                .paint(painter, QRect(r.left() + 5, r.center().y() - 6, 12, 12));
        }
    }
    painter->restore();
}

bool VendorCardDelegate::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                                     const QModelIndex &index)
{
    // Acts on the release only; other events are reported as not handled.
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    const QPoint pos = static_cast<QMouseEvent *>(event)->position().toPoint();
    const QRect card = cardRect(option.rect);
    const auto [edit, del] = buttons(card);
    // The buttons and file chips lie inside the card, so they are tested first and the card last.
    // Otherwise every click on them would count as a click on the card.
    if (edit.contains(pos)) {
        emit editClicked(index);
        return true;
    }
    if (del.contains(pos)) {
        emit deleteClicked(index);
        return true;
    }
    const QModelIndex source = m_proxy->mapToSource(index.siblingAtColumn(0));
    if (source.isValid()) {
        const auto files = VendorListModel::files(m_model->vendorAt(source.row()));
        QStringList labels;
        for (const auto &f : files)
            labels << f.first;
        // Must stay equal to line4 in paint, or the clickable areas drift away from the drawn
        // chips.
        const QRect line4(card.left() + 4, card.top() + 80, card.width() - 16, 24);
        const QList<QRect> rects = VendorListDelegate::chipRects(line4, labels, option.font);
        for (qsizetype i = 0; i < rects.size(); ++i) {
            if (rects.at(i).contains(pos)) {
                // The rectangles follow the order of the labels, which follow the files, so one
                // position serves for all three.
                emit fileClicked(index, files.at(i).second);
                return true;
            }
        }
    }
    if (card.contains(pos)) {
        emit cardClicked(index);
        return true;
    }
    return false;
}
