/*
 * Paints the vendor directory's pill, document chip and button cells and turns a mouse release on
 * a chip or button into a signal, leaving the other cells to CopyCellDelegate. Painting and hit
 * testing share the static geometry functions chipRects and actionRects, so what is drawn and what
 * reacts stay in the same place. The delegate keeps no state of its own between calls. Pill texts
 * and document paths come from the model through PillRole and FilesRole.
 */
#include "features/masters/vendor/vendor_list_delegate.h"

#include "core/theme/icons.h"
#include "core/widgets/pill.h"
#include "features/masters/vendor/vendor_list_model.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kChipGap = 4;
constexpr int kButton = 26;

// The labels must match those VendorListModel::files produces, letter for letter. "DP" has no test
// of its own and takes the purple at the end, as would a label added later.
QColor chipColor(const QString &label)
{
    if (label == QLatin1String("PAN"))
        return QColor(0xEF, 0x6C, 0x00);
    if (label == QLatin1String("GST"))
        return QColor(0x2E, 0x7D, 0x32);
    if (label == QLatin1String("Bank"))
        return QColor(0x15, 0x65, 0xC0);
    return QColor(0x6A, 0x1B, 0x9A);
}

// The background is the same colour at alpha 28 of 255, a faint tint. With an icon, 14 pixels are
// kept free before the text for the 12-pixel paper clip that paint draws there.
pill::Style chipStyle(const QColor &c, bool icon)
{
    pill::Style s;
    s.foreground = c;
    QColor bg = c;
    bg.setAlpha(28);
    s.background = bg;
    s.height = 20;
    s.padding = 6;
    s.leading = icon ? 14 : 0;
    return s;
}

// Takes 1.5 points off but never goes below 7: 9 points become 7.5, while 8 become 7. A font sized
// in pixels reports -1 point and so ends at 7 too.
QFont smallBold(QFont f)
{
    f.setPointSizeF(std::max(7.0, f.pointSizeF() - 1.5));
    f.setBold(true);
    return f;
}

QStringList fileLabels(const QModelIndex &index)
{
    QStringList out;
    const QStringList pairs = index.data(VendorListModel::FilesRole).toStringList();
    // FilesRole is a flat list of label, path, label, path. The test on i + 1 drops a label left
    // without a path.
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2)
        out << pairs.at(i);
    return out;
}

} // namespace

VendorListDelegate::VendorListDelegate(TableColumnSizes *sizes, QObject *parent)
    : CopyCellDelegate(sizes, parent)
{}

// Lays the chips from left to right, starting 8 pixels in, without clipping to the cell's right
// edge. Pass the cell's own font: it is shrunk in here, so an already small font would be shrunk
// twice and the chips would come out too narrow. Black serves for the measuring style because no
// colour is drawn.
QList<QRect> VendorListDelegate::chipRects(const QRect &rect, const QStringList &labels,
                                           const QFont &font)
{
    QList<QRect> out;
    int x = rect.left() + 8;
    for (const QString &label : labels) {
        const QSize size = pill::sizeFor(smallBold(font), label, chipStyle(Qt::black, true));
        out.append(QRect(QPoint(x, rect.center().y() - size.height() / 2), size));
        x += size.width() + kChipGap;
    }
    return out;
}

// Centres two 26-pixel buttons with a 6-pixel gap. In a cell 90 wide starting at 0 the centre is
// 44, so edit starts at 15 and delete at 47.
QPair<QRect, QRect> VendorListDelegate::actionRects(const QRect &rect)
{
    const int top = rect.center().y() - kButton / 2;
    const int left = rect.center().x() - kButton - 3;
    return {QRect(left, top, kButton, kButton), QRect(left + kButton + 6, top, kButton, kButton)};
}

void VendorListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    // The row is the one the view shows, so the shading alternates correctly under a search or
    // sort.
    if (index.row() % 2 == 1)
        opt.backgroundBrush = QColor(0xF7, 0xF8, 0xFB);
    const int column = index.column();
    if (column != VendorListModel::Profile && column != VendorListModel::Product &&
        column != VendorListModel::Files && column != VendorListModel::Actions) {
        if (index.row() % 2 == 1)
            painter->fillRect(opt.rect, opt.backgroundBrush);
        CopyCellDelegate::paint(painter, opt, index);
        return;
    }
    paintFrame(painter, opt, index);
    // Paired with the restore below, so the antialiasing, font, pen and brush set here don't leak
    // into the divider or the next cell.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QFont font = smallBold(opt.font);
    painter->setFont(font);
    if (column == VendorListModel::Profile || column == VendorListModel::Product) {
        const QString text = index.data(VendorListModel::PillRole).toString();
        if (text.isEmpty()) {
            painter->setPen(QColor(0xBD, 0xBD, 0xBD));
            painter->drawText(opt.rect.adjusted(8, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter,
                              QStringLiteral("—"));
        } else {
            const QColor c = column == VendorListModel::Profile ? QColor(0x39, 0x49, 0xAB)
                                                               : QColor(0x02, 0x88, 0xD1);
            pill::paint(painter, opt.rect.adjusted(8, 0, -4, 0), text.toUpper(),
                        chipStyle(c, false));
        }
    } else if (column == VendorListModel::Files) {
        const QStringList labels = fileLabels(index);
        if (labels.isEmpty()) {
            painter->setPen(QColor(0xBD, 0xBD, 0xBD));
            painter->drawText(opt.rect.adjusted(8, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter,
                              QStringLiteral("—"));
        }
        const QList<QRect> rects = chipRects(opt.rect, labels, opt.font);
        for (qsizetype i = 0; i < labels.size(); ++i) {
            const QColor c = chipColor(labels.at(i));
            const QRect r = pill::paint(painter, rects.at(i), labels.at(i), chipStyle(c, true));
            icons::icon(QStringLiteral("attach_file"), c, 12)
                .paint(painter, QRect(r.left() + 5, r.center().y() - 6, 12, 12));
        }
    } else {
        const auto [edit, del] = actionRects(opt.rect);
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(0xE3, 0xF2, 0xFD));
        painter->drawRoundedRect(edit, 6, 6);
        painter->setBrush(QColor(0xFF, 0xEB, 0xEE));
        painter->drawRoundedRect(del, 6, 6);
        icons::icon(QStringLiteral("edit"), QColor(0x15, 0x65, 0xC0), 16)
            .paint(painter, edit.adjusted(5, 5, -5, -5));
        icons::icon(QStringLiteral("delete"), QColor(0xC6, 0x28, 0x28), 16)
            .paint(painter, del.adjusted(5, 5, -5, -5));
    }
    painter->restore();
    paintDivider(painter, opt.rect);
}

bool VendorListDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                     const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // The release position and option.rect share the viewport's coordinates, so they compare
    // directly. A release beside the buttons or chips falls through to the base class.
    if (event->type() == QEvent::MouseButtonRelease) {
        const QPoint pos = static_cast<QMouseEvent *>(event)->position().toPoint();
        if (index.column() == VendorListModel::Actions) {
            const auto [edit, del] = actionRects(option.rect);
            if (edit.contains(pos)) {
                emit editClicked(index);
                return true;
            }
            if (del.contains(pos)) {
                emit deleteClicked(index);
                return true;
            }
        } else if (index.column() == VendorListModel::Files) {
            const QStringList pairs = index.data(VendorListModel::FilesRole).toStringList();
            const QList<QRect> rects = chipRects(option.rect, fileLabels(index), option.font);
            for (qsizetype i = 0; i < rects.size(); ++i) {
                if (rects.at(i).contains(pos)) {
                    // Chip i has its path at i * 2 + 1: the second chip, i = 1, reads entry 3.
                    emit fileClicked(index, pairs.value(i * 2 + 1));
                    return true;
                }
            }
        }
    }
    return CopyCellDelegate::editorEvent(event, model, option, index);
}
