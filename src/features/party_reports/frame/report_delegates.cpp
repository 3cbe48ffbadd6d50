/*
 * Paints code cells and report cards and handles clicks on their copy spots, without a widget per
 * row. Painting and hit testing call the same static rectangle functions, so what is drawn and
 * what can be clicked stay together as long as both get the same rectangle, text and font. A
 * release on a copy spot puts the code on the clipboard and records the index in m_copied; the row
 * tap handler then asks takeCopied(), which answers once and forgets. Card contents come from the
 * model's CardRole.
 */
#include "features/party_reports/frame/report_delegates.h"

#include "core/theme/icons.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/copyable_code.h"
#include "features/party_reports/frame/report_spec.h"
#include "features/party_reports/frame/report_table_model.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace party_reports {

namespace {
constexpr int kIcon = 14;
// The clickable box is larger than the 14 pixel icon centred in it, and it is also the width taken
// from the text beside it.
constexpr int kIconBox = 22;
const QColor kInk(0x1F, 0x29, 0x37);
const QColor kMuted(0x6B, 0x72, 0x80);
const QColor kLine(0xE5, 0xE7, 0xEB);
} // namespace

CodeCell::CodeCell(TableColumnSizes *sizes, QWidget *context, QObject *parent)
    : ResizableCell(sizes, parent), m_context(context)
{}

// QRect::right() is the last pixel inside, hence the + 1. A cell at 0,0 of 100 by 40 has right()
// 99, so the box starts at x 78, y 9 and covers x 78 to 99.
QRect CodeCell::iconRect(const QRect &cell)
{
    return QRect(cell.right() - kIconBox + 1, cell.top() + (cell.height() - kIconBox) / 2, kIconBox,
                 kIconBox);
}

void CodeCell::paint(QPainter *painter, const QStyleOptionViewItem &option,
                     const QModelIndex &index) const
{
    const QString code = index.data().toString().trimmed();
    QStyleOptionViewItem opt(option);
    // The text area ends where the icon box starts, so a long code is cut before the icon. An
    // empty or blank code gets no icon and keeps the full width.
    if (!code.isEmpty())
        opt.rect.setRight(opt.rect.right() - kIconBox);
    ResizableCell::paint(painter, opt, index);
    if (code.isEmpty())
        return;
    // The row's divider under the copy button too.
    const DataTableTheme theme = TableDensity::dataTableTheme();
    painter->save();
    painter->setPen(QPen(theme.divider, theme.dividerWidth > 0 ? theme.dividerWidth : 1));
    // Starts one pixel after the narrowed cell and ends at the full one; the 0.5 puts the line on
    // the centre of the bottom pixel row.
    painter->drawLine(QPointF(opt.rect.right() + 1, option.rect.bottom() + 0.5),
                      QPointF(option.rect.right() + 1, option.rect.bottom() + 0.5));
    painter->restore();
    const QRect box = iconRect(option.rect);
    const QIcon icon = icons::icon(QStringLiteral("content_copy"), kMuted, kIcon);
    icon.paint(painter,
               QRect(box.center().x() - kIcon / 2, box.center().y() - kIcon / 2, kIcon, kIcon));
}

bool CodeCell::editorEvent(QEvent *event, QAbstractItemModel *model,
                           const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QString code = index.data().toString().trimmed();
        // The box comes from the full option.rect, as in paint(); the narrowed rectangle would put
        // the click area left of the icon.
        if (!code.isEmpty() && iconRect(option.rect).contains(mouse->position().toPoint())) {
            // Recorded for takeCopied(). A persistent index follows its row when the model inserts
            // or moves rows, and turns invalid when the row goes.
            m_copied = index;
            copyable_code::copyCodeToClipboard(
                m_context, code, index.data(ReportTableModel::CopyLabelRole).toString());
            return false; // the view still sees the release; the row tap asks takeCopied()
        }
    }
    return ResizableCell::editorEvent(event, model, option, index);
}

// One-shot: the mark is cleared whatever the answer, so asking about another index uses it up too.
// The isValid() test matters because two invalid indexes compare equal, and an unset mark would
// otherwise match an invalid index.
bool CodeCell::takeCopied(const QModelIndex &index)
{
    const bool copied = m_copied.isValid() && m_copied == index;
    m_copied = QPersistentModelIndex();
    return copied;
}

ReportCardDelegate::ReportCardDelegate(const QColor &accent, int lines, bool figures,
                                       QObject *parent)
    : QStyledItemDelegate(parent), m_accent(accent), m_lines(lines), m_figures(figures)
{}

// Depends on the font and the constructor's arguments, not on the row, so m_lines must be at least
// the number of lines a card can hold: paint() draws them all. With a font height of 16, two lines
// and figures: 34 + 36 + 43 + 26 = 139. The steps mirror the y steps in paint(); change them
// together.
QSize ReportCardDelegate::sizeHint(const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    Q_UNUSED(index);
    const QFontMetrics fm(option.font);
    int height = 14 + fm.height() + 4; // padding + title
    height += m_lines * (fm.height() + 2);
    if (m_figures)
        height += 9 + 2 * fm.height() + 2; // divider and caption over value
    height += 14 + kGap;
    // Before the view has a width to offer, 300 stands in.
    return QSize(option.rect.width() > 0 ? option.rect.width() : 300, height);
}

namespace {
QFont smallFont(const QFont &base)
{
    QFont small = base;
    // pixelSize() is -1 for a font sized in points, so 13 is assumed and 12 results. The floor is
    // 10: a 10 pixel base stays 10 instead of becoming 9.
    small.setPixelSize(qMax(10, (base.pixelSize() > 0 ? base.pixelSize() : 13) - 1));
    return small;
}
} // namespace

QRect ReportCardDelegate::codeRect(const QRect &rect, const QString &code, const QFont &font)
{
    // The same inner area that paint() uses: the gap below the card off first, then 14 of padding
    // on each side.
    const QRect inner = rect.adjusted(0, 0, -1, -kGap).adjusted(14, 14, -14, -14);
    const QFontMetrics fms(smallFont(font));
    const QFontMetrics fm(font);
    // At most half the inner width, which leaves room for the title. A card 300 wide has an inner
    // width of 271, so the limit is 135; a code measuring 60 gets 64.
    const int w = qMin(fms.horizontalAdvance(code) + 4, inner.width() / 2);
    return QRect(inner.right() - w, inner.top(), w, fm.height());
}

QRect ReportCardDelegate::summaryCopyRect(const QRect &rect, const Card &card, const QFont &font)
{
    // The null rectangle means "no button": it contains no point and isn't valid, which
    // editorEvent() and paint() rely on. A first line is required because the button stands after
    // it.
    if (card.amount.isEmpty() || card.code.trimmed().isEmpty() || card.lines.isEmpty())
        return {};
    const QRect inner = rect.adjusted(0, 0, -1, -kGap).adjusted(14, 14, -14, -14);
    QFont bold = font;
    bold.setWeight(QFont::Bold);
    const QFontMetrics fm(font);
    // Repeats paint()'s layout for the amount: 16 for the chevron, 6 between them, the amount in
    // bold. If one side changes alone, the button drifts from the text.
    const int amountLeft =
        inner.right() - 16 - 6 - QFontMetrics(bold).horizontalAdvance(card.amount);
    const int titleWidth = qMax(10, amountLeft - 10 - inner.left());
    // With inner edges 14 and 284 and an amount 70 wide, amountLeft is 192 and titleWidth 168. The
    // line may take 146, so one of 120 puts the button at x 138, and a longer one at 164, still
    // clear of the amount.
    const int textWidth = qMin(fm.horizontalAdvance(card.lines.first()), titleWidth - kIconBox);
    const int y = inner.top() + fm.height() + 4;
    return QRect(inner.left() + textWidth + 4, y + (fm.height() - kIconBox) / 2, kIconBox,
                 kIconBox);
}

bool ReportCardDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                     const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const Card card = index.data(ReportTableModel::CardRole).value<Card>();
        auto *mouse = static_cast<QMouseEvent *>(event);
        // A card without an amount shows its code at the top right, and the code itself is the
        // target, widened by 6 on each side. Cards with an amount are left to the copy button test
        // below.
        if (card.amount.isEmpty() && !card.code.trimmed().isEmpty() &&
            codeRect(option.rect, card.code, option.font)
                .adjusted(-6, -6, 6, 6)
                .contains(mouse->position().toPoint())) {
            m_copied = index;
            copyable_code::copyCodeToClipboard(m_context, card.code, QStringLiteral("Deal code"));
            return false;
        }
        if (summaryCopyRect(option.rect, card, option.font).contains(mouse->position().toPoint())) {
            m_copied = index;
            copyable_code::copyCodeToClipboard(m_context, card.code, card.codeLabel);
            return false;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

// Same one-shot rule as CodeCell::takeCopied().
bool ReportCardDelegate::takeCopied(const QModelIndex &index)
{
    const bool copied = m_copied.isValid() && m_copied == index;
    m_copied = QPersistentModelIndex();
    return copied;
}

void ReportCardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    const Card card = index.data(ReportTableModel::CardRole).value<Card>();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The bottom kGap pixels of the row stay unpainted and form the space between cards.
    const QRect outer = option.rect.adjusted(0, 0, -1, -kGap);
    QPainterPath path;
    // The half pixel inset puts the 1 pixel border on pixel centres, so antialiasing doesn't smear
    // it over two rows.
    path.addRoundedRect(QRectF(outer).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    painter->fillPath(path, Qt::white);
    painter->setPen(QPen(kLine, 1));
    painter->drawPath(path);

    const QRect inner = outer.adjusted(14, 14, -14, -14);
    QFont base = option.font;
    QFont bold = base;
    bold.setWeight(QFont::Bold);
    const QFont small = smallFont(base);
    const QFontMetrics fm(base);
    const QFontMetrics fmb(bold);
    const QFontMetrics fms(small);

    // The right limit of the title. It must be settled by the amount or code drawn next, before
    // titleWidth is worked out.
    int right = inner.right();
    if (!card.amount.isEmpty()) {
        // Summary: amount and chevron at the right.
        const int chevron = 16;
        painter->setFont(bold);
        painter->setPen(index.data(ReportTableModel::UnreadableRole).toBool()
                            ? QColor(0xC2, 0x41, 0x0C)
                            : m_accent);
        const int w = fmb.horizontalAdvance(card.amount);
        const QRect amountRect(inner.right() - chevron - 6 - w, inner.top(), w, fmb.height());
        painter->drawText(amountRect, Qt::AlignRight | Qt::AlignVCenter, card.amount);
        icons::icon(QStringLiteral("chevron_right"), kMuted, chevron)
            .paint(painter, QRect(inner.right() - chevron, inner.top(), chevron, chevron));
        right = amountRect.left() - 10;
    } else if (!card.code.isEmpty()) {
        painter->setFont(small);
        painter->setPen(kMuted);
        const QRect code = codeRect(option.rect, card.code, base);
        painter->drawText(code, Qt::AlignRight | Qt::AlignVCenter,
                          fms.elidedText(card.code, Qt::ElideRight, code.width()));
        right = code.left() - 10;
    }
    int y = inner.top();
    painter->setFont(bold);
    painter->setPen(kInk);
    const int titleWidth = qMax(10, right - inner.left());
    painter->drawText(QRect(inner.left(), y, titleWidth, fm.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      fmb.elidedText(card.title, Qt::ElideRight, titleWidth));
    y += fm.height() + 4;
    painter->setFont(base);
    const QRect copyBox = summaryCopyRect(option.rect, card, base);
    for (int i = 0; i < card.lines.size(); ++i) {
        // Without an amount the first line is in the darker ink and runs the full inner width;
        // with one, the lines are muted and stop where the title does.
        painter->setPen(i == 0 && card.amount.isEmpty() ? kInk : kMuted);
        int width = card.amount.isEmpty() ? inner.width() : titleWidth;
        // Gives up the room that summaryCopyRect() reserves, so the elided text ends before the
        // button.
        if (i == 0 && copyBox.isValid())
            width -= kIconBox;
        painter->drawText(QRect(inner.left(), y, width, fm.height()),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          fm.elidedText(card.lines.at(i), Qt::ElideRight, width));
        y += fm.height() + 2;
    }
    if (copyBox.isValid())
        icons::icon(QStringLiteral("content_copy"), kMuted, kIcon)
            .paint(painter, QRect(copyBox.center().x() - kIcon / 2,
                                  copyBox.center().y() - kIcon / 2, kIcon, kIcon));
    if (!card.figures.isEmpty()) {
        y += 4;
        painter->setPen(QPen(kLine, 1));
        painter->drawLine(inner.left(), y, inner.right(), y);
        y += 5;
        const int n = int(card.figures.size());
        // n can't be 0 inside this branch. An inner width of 271 with four figures gives cells of
        // 67 at x 14, 81, 148 and 215, with 61 of each for text.
        const int cell = inner.width() / n;
        for (int i = 0; i < n; ++i) {
            const QRect r(inner.left() + i * cell, y, cell - 6, fm.height());
            painter->setFont(small);
            painter->setPen(kMuted);
            painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, card.figures.at(i).first);
            painter->setFont(bold);
            // Chosen by caption text, so it follows the word and not the position.
            painter->setPen(card.figures.at(i).first == QLatin1String("Balance") ? m_accent : kInk);
            painter->drawText(r.translated(0, fm.height() + 2), Qt::AlignLeft | Qt::AlignVCenter,
                              fmb.elidedText(card.figures.at(i).second, Qt::ElideRight, r.width()));
        }
    }
    painter->restore();
}

} // namespace party_reports
