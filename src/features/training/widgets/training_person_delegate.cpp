/*
 * Paints a person row in two layers: the style draws the background and checkbox from an option
 * stripped of its text, then the avatar and the texts go on top. The avatar is placed from the
 * style's checkbox and the texts from the avatar, so the row follows whatever checkbox size the
 * style uses.
 */
#include "features/training/widgets/training_person_delegate.h"

#include "core/widgets/control_look.h"

#include <QApplication>
#include <QPainter>

QSize TrainingPersonDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return QSize(option.rect.width(), kRowHeight);
}

// paint() passes the option after initStyleOption(), which tells the style whether the row has a
// checkbox to make room for.
QRect TrainingPersonDelegate::avatarRect(const QStyleOptionViewItem &option, const QWidget *widget)
{
    QStyle *style = widget ? widget->style() : QApplication::style();
    const QRect check = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, widget);
    // Without a valid checkbox rectangle the avatar starts 10 pixels from the row's left edge.
    const int left = (check.isValid() ? check.right() : option.rect.left()) + 10;
    return QRect(left, option.rect.top() + (option.rect.height() - 30) / 2, 30, 30);
}

void TrainingPersonDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // With the text left in, the style would draw the name as well, underneath the one painted
    // below.
    opt.text.clear();
    opt.features &= ~QStyleOptionViewItem::HasDisplay;
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    // The row's background and checkbox.
    style->drawControl(QStyle::CE_ItemViewItem, &opt, p, widget);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const bool enabled = opt.state & QStyle::State_Enabled;
    const QRect avatar = avatarRect(opt, widget);
    // A row whose model gives no valid colour falls back to violet.
    const QColor tone = index.data(ColorRole).value<QColor>().isValid() ? index.data(ColorRole).value<QColor>()
                                                                        : QColor(0xFF7C3AED);
    QColor wash = tone;
    wash.setAlphaF(0.14);
    p->setPen(Qt::NoPen);
    p->setBrush(wash);
    p->drawEllipse(avatar);
    p->setPen(tone);
    p->setFont(controls::textFont(11, 800));
    p->drawText(avatar, Qt::AlignCenter, index.data(InitialsRole).toString());
    // Leaves about 8 pixels free at the right edge; the minimum of 10 keeps the width positive in
    // a very narrow row.
    const QRect text(avatar.right() + 10, opt.rect.top() + 6, std::max(10, opt.rect.right() - avatar.right() - 18),
                     opt.rect.height() - 12);
    const QString second = index.data(SecondRole).toString();
    const QFont nameFont = controls::textFont(13, 700);
    p->setFont(nameFont);
    p->setPen(enabled ? QColor(0xFF0F172A) : QColor(0xFF64748B));
    // Without a second line the name is centred over the full height; otherwise a 50 pixel row
    // gives each line half of 38, that is 19.
    const QRect nameRect = second.isEmpty() ? text : QRect(text.left(), text.top(), text.width(), text.height() / 2);
    p->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(nameFont).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, text.width()));
    if (!second.isEmpty()) {
        const QFont small = controls::textFont(11.5, 400);
        p->setFont(small);
        p->setPen(QColor(0xFF64748B));
        p->drawText(QRect(text.left(), text.top() + text.height() / 2, text.width(), text.height() / 2),
                    Qt::AlignLeft | Qt::AlignVCenter, QFontMetrics(small).elidedText(second, Qt::ElideRight, text.width()));
    }
    p->restore();
}
