/*
 * Turns each JSON row into a card through the builder, lays the card out as rectangles, paints it
 * and tests clicks against those same rectangles. setRows measures every row with heightOf and
 * keeps the running starts in m_tops, which rowAt, cardRect and paintEvent then search or index.
 * Cards and layouts are not stored: painting, hovering and clicking rebuild them, so the builder
 * has to give the same card for the same row. heightOf and layOut step through a card in the same
 * order and must be changed together. toContent and fromContent convert positions once the cards
 * outgrow the widget.
 */
#include "features/deal_reports/frame/report_card_list.h"

#include "core/register/parallel.h"
#include "core/theme/icons.h"
#include "core/widgets/copyable_code.h"
#include "core/widgets/pill.h"
#include "features/deal_reports/frame/report_columns.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

// Fills only the title and the code, so lines, figures and the rest are left for the caller to
// add. With an empty code, layOut drops the code and its icon and the title takes their width.
ReportCard ReportCard::forSale(const QJsonObject &row, const char *titleKey)
{
    ReportCard c;
    c.title = report_columns::textOf(row, QString::fromLatin1(titleKey));
    c.code = report_columns::textOf(row, QStringLiteral("sale_code"));
    c.codeLabel = QStringLiteral("Sale code");
    return c;
}

namespace {

// All sizes are in pixels. The vertical ones are summed in heightOf and stepped through again in
// layOut, so a change to the rows or gaps in one needs the same change in the other, or parts run
// past the card's edge.
constexpr int kCardPadH = 14;
constexpr int kCardPadV = 12;
constexpr int kCardSpacing = 4;
constexpr int kCardTitle = 26;
constexpr int kCardLine = 20;
constexpr int kCardRule = 1;
constexpr int kCardFigures = 40;
constexpr int kCardCopyIcon = 14;
constexpr int kCardArrow = 18;
// Must not exceed kCardFigures, because layOut centres the button in that band: (40 - 32) / 2
// leaves 4 above and below.
constexpr int kCardButtonHeight = 32;
constexpr int kCardButtonWidth = 140;
constexpr int kCardFigureGap = 24;
// The list stays below the largest height a widget can take, with room for the page above it.
constexpr qint64 kCardMaxHeight = 16'000'000;

// Shared by layOut, which measures the pill with it, and paintCard, which draws it, so the
// reserved size fits what is painted.
pill::Style badgeStyle(QRgb colour)
{
    pill::Style style;
    style.foreground = report_look::color(colour);
    style.background = theme::color(colour, 0.12);
    return style;
}

} // namespace

// Where the parts of one card lie, in the same coordinates as the rectangle given to layOut. A
// part the card lacks keeps a default QRect, which contains no point, so hit tests need no
// separate flag for it.
struct ReportCardList::Layout
{
    QRect title, code, codeCopy;
    // Entry i of both lists belongs to line i of the card; a line without a copy icon still adds
    // an empty rectangle to keep the indexes aligned.
    QList<QRect> lines, lineCopies;
    // Stays -1 when the card has neither figures nor an action button, and paintCard then skips
    // the divider.
    int rule = -1;
    QRect badge;
    QList<QRect> figures, figureCopies; // both rows
    QRect action;
    QList<QRect> tail;
    QRect tailCopy, tailToggle;
    QRect tailLine; // the whole sale line: a tap there toggles it too
};

// Places one row of figures between left and right at the height y.
void ReportCardList::layFigures(Layout &l, const QList<ReportCard::Figure> &figures,
                                ReportCard::Arrange arrange, bool lastRight, int left, int right, int y)
{
    const QFontMetrics value(report_look::font(report_look::valueText, theme::weightBold));
    const QFontMetrics caption(report_look::font(report_look::captionText));
    const qsizetype n = figures.size();
    int x = left;
    // The right edge of a QRect is inclusive, hence the + 1 here and in the right-aligned
    // positions below.
    const int span = right - left + 1;
    for (qsizetype i = 0; i < n; ++i) {
        const ReportCard::Figure &f = figures.at(i);
        const int copy = f.copy.isEmpty() ? 0 : kCardCopyIcon + 6;
        const int valueWidth = value.horizontalAdvance(f.value) + 2;
        // A figure is as wide as its caption or its value with icon, whichever is wider; the 2
        // extra pixels keep text from being cut by rounding.
        int w = std::max(valueWidth + copy, caption.horizontalAdvance(f.caption) + 2);
        QRect r(x, y, w, kCardFigures);
        if (arrange == ReportCard::Arrange::Apart && n > 1) {
            // Spreads the left edges evenly over the free width. With a span of 300 and three
            // figures 60 wide, they start at 0, 120 and 240. The product is taken in 64 bits so it
            // can't overflow, and n > 1 above guards the division; a single figure stays at the
            // left.
            r.moveLeft(i == n - 1 ? right - w + 1 : left + int(qint64(span - w) * i / (n - 1)));
        } else if (arrange == ReportCard::Arrange::Columns && n > 0) {
            // Three figures in a span of 300 get columns of 100 and are cut to 94, so neighbours
            // keep at least 6 between them.
            const int column = span / int(n);
            w = std::min(w, column - 6);
            r.setWidth(w);
            r.moveLeft(lastRight && i == n - 1 && n > 1 ? right - w + 1 : left + column * int(i));
        }
        l.figures << r;
        // The icon follows the value by 4, but in a figure narrowed to its column it is pulled
        // back to stay inside the right edge. The empty rectangle in the other case keeps
        // figureCopies parallel to figures, which painting and clicks index together.
        l.figureCopies << (copy ? QRect(r.left() + std::min(valueWidth + 4, r.width() - kCardCopyIcon),
                                        y + 18 + (20 - kCardCopyIcon) / 2, kCardCopyIcon, kCardCopyIcon)
                                : QRect());
        x = r.right() + 1 + kCardFigureGap;
    }
}

ReportCardList::ReportCardList(Builder builder, QWidget *parent)
    : QWidget(parent), m_builder(std::move(builder))
{
    setObjectName(QStringLiteral("reportCards"));
    setMouseTracking(true);
    // The gaps between cards are not painted here, so Qt has to go on drawing what lies behind the
    // widget.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // m_tops has one entry more than there are rows. The first 0 makes back() valid even before
    // setRows has run.
    m_tops.push_back(0);
}

// Depends on the card alone and not on the width, since text is elided and never wrapped; that is
// why a resize needs no new heights. A card with one line and no figures takes 12 + 26 + 24 + 12 =
// 74, and a row of figures adds 49.
int ReportCardList::heightOf(const ReportCard &card)
{
    int h = kCardPadV + kCardTitle + int(card.lines.size()) * (kCardSpacing + kCardLine);
    // An action button without figures still takes the whole figures band, as it does in layOut.
    if (!card.figures.isEmpty() || card.action)
        h += kCardSpacing + kCardRule + kCardSpacing + kCardFigures;
    if (!card.figuresBelow.isEmpty())
        h += kCardSpacing + kCardFigures;
    if (!card.tail.isEmpty())
        h += kCardSpacing + int(card.tail.size()) * kCardLine;
    return h + kCardPadV;
}

void ReportCardList::setRows(QList<QJsonObject> rows)
{
    m_rows = std::move(rows);
    // Every card's height, worked out on the pool (the builders only read the row), then
    // summed into where each card starts.
    const int n = int(m_rows.size());
    // Each index is written by one chunk only, so the threads need no lock.
    std::vector<int> heights(n);
    const QList<QJsonObject> &rowsRef = m_rows;
    // The builder can run on several threads at once here, so it must not change shared state. The
    // lambda refers to local variables, so this relies on forEachChunk returning only when all
    // chunks are finished.
    register_core::forEachChunk(n, register_core::chunkFor(n, 2048), [&](int begin, int end) {
        for (int i = begin; i < end; ++i)
            heights[i] = heightOf(m_builder(rowsRef.at(i)));
    });
    // Starts again from the single 0, then adds the end of each card with its gap. Cards of 100
    // and 60 with a gap of 10 give 0, 110, 180.
    m_tops.assign(1, 0);
    m_tops.reserve(n + 1);
    qint64 at = 0;
    for (const int h : heights) {
        at += h + report_look::cardGap;
        m_tops.push_back(at);
    }
    updateGeometry();
    // The gap after the last card is left off, and the lower bound of 0 covers an empty list,
    // where that subtraction goes below zero. Past the upper bound the widget is shorter than its
    // cards, and toContent makes up the difference.
    setFixedHeight(int(std::min(kCardMaxHeight, std::max<qint64>(0, at - report_look::cardGap))));
    update();
}

// An index out of range gives an empty card. Together with the empty cardRect it makes the
// rectangle getters below return empty results instead of failing.
ReportCard ReportCardList::card(qsizetype i) const
{
    return i >= 0 && i < m_rows.size() ? m_builder(m_rows.at(i)) : ReportCard();
}

QSize ReportCardList::sizeHint() const
{
    return {320, height()};
}

// scroll must not be null, and the list has to sit somewhere inside its widget, because toContent
// maps its position up to that widget.
void ReportCardList::setScroller(QScrollArea *scroll)
{
    m_scroll = scroll;
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        // Mapped cards move differently from the widget: draw what is in sight again.
        if (m_tops.back() - report_look::cardGap > height())
            update();
    });
}

// Returns y unchanged while the cards fit the widget. Otherwise the scrolled distance is stretched
// so that the end of the scrolling shows the last card, while cards in sight keep their full size.
// With a height of 16,000,000, a view of 1,000 and cards totalling 31,999,000, the stretch is 2:
// scrolled by 5,000, y = 5,100 gives 10,100.
qint64 ReportCardList::toContent(int y) const
{
    const qint64 total = m_tops.back() - report_look::cardGap;
    if (total <= height() || !m_scroll || !m_scroll->widget())
        return y;
    const int view = m_scroll->viewport()->height();
    // The list may have other widgets above it on the page, so its own offset is taken off the
    // scroll value.
    const int top = mapTo(m_scroll->widget(), QPoint(0, 0)).y();
    // At least 1, since it is the divisor below and the view can be as tall as the list.
    const qint64 room = std::max(1, height() - view);
    const qint64 inList = std::clamp<qint64>(m_scroll->verticalScrollBar()->value() - top, 0, room);
    const qint64 shifted = inList * (total - view) / room;
    return y - inList + shifted;
}

// toContent(0) is the shift at the current scroll position, the same for every y, so subtracting
// it undoes the mapping. In the example above it is 5,000, and 10,100 goes back to 5,100. The
// result is valid only until the next scroll, so rectangles must not be kept.
int ReportCardList::fromContent(qint64 y) const
{
    return int(y - toContent(0));
}

qsizetype ReportCardList::rowAt(int y) const
{
    const qint64 at = toContent(y);
    // Finds the first start beyond the position; the row before it holds the point. With starts 0,
    // 110, 180, position 110 gives row 1. Positions above the list give -1 and those past the end
    // give the row count, both turned away below.
    const auto it = std::upper_bound(m_tops.begin(), m_tops.end(), at);
    const qsizetype i = qsizetype(it - m_tops.begin()) - 1;
    if (i < 0 || i >= m_rows.size())
        return -1;
    // In the gap under a card: none.
    if (at >= m_tops[i + 1] - report_look::cardGap)
        return -1;
    return i;
}

QRect ReportCardList::cardRect(qsizetype i) const
{
    if (i < 0 || i >= m_rows.size())
        return {};
    // The difference of two starts includes the gap, which is not part of the card.
    const int h = int(m_tops[i + 1] - m_tops[i]) - report_look::cardGap;
    return {0, fromContent(m_tops[i]), width(), h};
}

// Works down the card with y in the same steps as heightOf. It is called anew for painting,
// hovering and clicking, so what is drawn and what takes a click can't drift apart.
ReportCardList::Layout ReportCardList::layOut(const ReportCard &card, const QRect &rect) const
{
    Layout l;
    const QRect inner = rect.adjusted(kCardPadH, kCardPadV, -kCardPadH, -kCardPadV);
    int y = inner.top();
    const QFontMetrics code(report_look::font(12 * 4.0 / 3));
    const QFontMetrics body(report_look::font(report_look::bodyText));
    const QFontMetrics strong(report_look::font(report_look::bodyText, theme::weightSemiBold));
    const auto advance = [&](const ReportCard::Line &line) {
        return (line.strong ? strong : body).horizontalAdvance(line.text) + 2;
    };
    // A long code gets at most half the width, so the title keeps some room; text() then elides
    // the code.
    const int codeWidth = card.code.isEmpty()
                              ? 0
                              : std::min(inner.width() / 2, code.horizontalAdvance(card.code) + 2);
    if (!card.code.isEmpty()) {
        l.codeCopy = QRect(inner.right() - kCardCopyIcon + 1, y + (kCardTitle - kCardCopyIcon) / 2, kCardCopyIcon, kCardCopyIcon);
        l.code = QRect(l.codeCopy.left() - 4 - codeWidth, y, codeWidth, kCardTitle);
    }
    int titleEnd = card.code.isEmpty() ? inner.right() : l.code.left() - 8;
    // The code and the badge share the same corner, and the code wins when a card has both.
    if (card.code.isEmpty() && !card.badge.isEmpty()) {
        const QFont font = report_look::font(13 * 4.0 / 3, theme::weightBold);
        const QSize size = card.badgeColour ? pill::sizeFor(font, card.badge, badgeStyle(card.badgeColour))
                                            : QSize(QFontMetrics(font).horizontalAdvance(card.badge) + 2, kCardTitle);
        const int w = std::min(size.width(), inner.width() / 2);
        l.badge = QRect(inner.right() - w + 1, y + (kCardTitle - size.height()) / 2, w, size.height());
        titleEnd = l.badge.left() - 8;
    }
    l.title = QRect(inner.left(), y, titleEnd - inner.left(), kCardTitle);
    y += kCardTitle;
    for (const ReportCard::Line &line : card.lines) {
        y += kCardSpacing;
        // The icon's 20 pixels are taken off before the text is measured, so a long line is
        // shortened and its icon stays within the card.
        const int room = inner.width() - (line.copy.isEmpty() ? 0 : kCardCopyIcon + 6);
        const QRect text(inner.left(), y, std::min(room, advance(line)), kCardLine);
        l.lines << text;
        l.lineCopies << (line.copy.isEmpty()
                             ? QRect()
                             : QRect(text.right() + 6, y + (kCardLine - kCardCopyIcon) / 2, kCardCopyIcon, kCardCopyIcon));
        y += kCardLine;
    }
    if (!card.figures.isEmpty() || card.action) {
        y += kCardSpacing;
        l.rule = y;
        y += kCardRule + kCardSpacing;
        const int actionWidth = card.action ? kCardButtonWidth : 0;
        if (card.action)
            l.action = QRect(inner.right() - kCardButtonWidth + 1, y + (kCardFigures - kCardButtonHeight) / 2,
                             kCardButtonWidth, kCardButtonHeight);
        // Figures end 8 before the button; without a button they may use the full width.
        const int right = inner.right() - (actionWidth ? actionWidth + 8 : 0);
        layFigures(l, card.figures, card.arrange, false, inner.left(), right, y);
        y += kCardFigures;
    }
    if (!card.figuresBelow.isEmpty()) {
        y += kCardSpacing;
        // Passing true puts the last column's figure at the right edge, which paintCard matches by
        // right-aligning its text.
        layFigures(l, card.figuresBelow, card.arrangeBelow, true, inner.left(), inner.right(), y);
        y += kCardFigures;
    }
    if (!card.tail.isEmpty()) {
        y += kCardSpacing;
        const int arrow = card.tailExpand ? kCardArrow + 6 : 0;
        const int copy = card.tailCopy.isEmpty() ? 0 : kCardCopyIcon + 6;
        const int room = inner.width() - arrow - copy;
        int widest = 0;
        for (const ReportCard::Line &line : card.tail) {
            const int w = std::min(room, advance(line));
            // The one copy icon serves all tail lines, so it stands after the widest of them,
            // centred on the block's height at mid.
            widest = std::max(widest, w);
            l.tail << QRect(inner.left(), y, w, kCardLine);
            y += kCardLine;
        }
        const int mid = l.tail.first().top() + (l.tail.last().bottom() - l.tail.first().top()) / 2;
        if (copy)
            l.tailCopy = QRect(inner.left() + widest + 6, mid - kCardCopyIcon / 2, kCardCopyIcon, kCardCopyIcon);
        if (arrow) {
            l.tailToggle = QRect(inner.right() - kCardArrow + 1, mid - kCardArrow / 2, kCardArrow, kCardArrow);
            // Spans the full inner width and therefore also covers tailCopy, which is why the
            // release handler tests the copy icon first.
            l.tailLine = QRect(inner.left(), l.tail.first().top(), inner.width(),
                               l.tail.last().bottom() - l.tail.first().top() + 1);
        }
    }
    return l;
}

QRect ReportCardList::actionRect(qsizetype i) const
{
    return layOut(card(i), cardRect(i)).action;
}

QRect ReportCardList::codeCopyRect(qsizetype i) const
{
    return layOut(card(i), cardRect(i)).codeCopy;
}

QList<QRect> ReportCardList::figureCopyRects(qsizetype i) const
{
    return layOut(card(i), cardRect(i)).figureCopies;
}

QRect ReportCardList::tailToggleRect(qsizetype i) const
{
    return layOut(card(i), cardRect(i)).tailToggle;
}

void ReportCardList::paintCard(QPainter *p, const ReportCard &card, const QRect &rect) const
{
    const Layout l = layOut(card, rect);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    // Moving the edge in by half a pixel puts the 1-wide pen on whole pixels, so the antialiased
    // line stays sharp.
    frame.addRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), report_look::cardRadius,
                         report_look::cardRadius);
    p->setPen(QPen(report_look::color(report_look::divider), 1));
    p->setBrush(report_look::color(report_look::white));
    p->drawPath(frame);

    const auto text = [p](const QRect &r, const QString &s, const QFont &font, const QColor &c,
                          Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
        p->setFont(font);
        p->setPen(c);
        p->drawText(r, align | Qt::TextSingleLine,
                    QFontMetrics(font).elidedText(s, Qt::ElideRight, r.width()));
    };
    // Accepts the empty rectangles that stand for a missing icon and draws nothing for them.
    const auto copyIcon = [p](const QRect &r) {
        if (!r.isEmpty())
            icons::icon(QStringLiteral("content_copy"), report_look::color(report_look::muted), kCardCopyIcon)
                .paint(p, r);
    };
    text(l.title, card.title, report_look::font(report_look::titleText, theme::weightBold),
         report_look::color(report_look::ink));
    if (!card.code.isEmpty()) {
        text(l.code, card.code, report_look::font(12 * 4.0 / 3), report_look::color(report_look::muted),
             Qt::AlignRight | Qt::AlignVCenter);
        copyIcon(l.codeCopy);
    }
    const QFont body = report_look::font(report_look::bodyText);
    const QFont strong = report_look::font(report_look::bodyText, theme::weightSemiBold);
    for (qsizetype i = 0; i < card.lines.size(); ++i) {
        const ReportCard::Line &line = card.lines.at(i);
        text(l.lines.at(i), line.text, line.strong ? strong : body, report_look::color(line.colour));
        copyIcon(l.lineCopies.at(i));
    }
    if (l.rule >= 0) {
        p->setPen(QPen(report_look::color(report_look::divider), 1));
        p->drawLine(QPointF(rect.left() + kCardPadH, l.rule + 0.5), QPointF(rect.right() - kCardPadH, l.rule + 0.5));
        if (!l.action.isEmpty()) {
            const QColor ink = report_look::color(report_look::brand);
            QPainterPath button;
            button.addRoundedRect(QRectF(l.action).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
            p->setPen(QPen(ink, 1));
            p->setBrush(Qt::NoBrush);
            p->drawPath(button);
            // The 26 kept free at the right hold the arrow, which starts 22 before the button's
            // edge.
            text(l.action.adjusted(12, 0, -26, 0), QStringLiteral("Select Action"),
                 report_look::font(report_look::bodyText, theme::weightSemiBold), ink);
            icons::icon(QStringLiteral("arrow_drop_down"), ink, 18)
                .paint(p, QRect(l.action.right() - 22, l.action.center().y() - 9, 18, 18));
        }
    }
    {
        const QFont caption = report_look::font(report_look::captionText);
        const QFont value = report_look::font(report_look::valueText, theme::weightBold);
        // layOut appended both rows to one list in this order, so the joined figures line up with
        // l.figures and l.figureCopies by index.
        const QList<ReportCard::Figure> all = card.figures + card.figuresBelow;
        for (qsizetype i = 0; i < all.size() && i < l.figures.size(); ++i) {
            const ReportCard::Figure &f = all.at(i);
            const QRect r = l.figures.at(i);
            const QRect copy = l.figureCopies.at(i);
            // True just for the last figure of a lower row in columns, which layFigures moved to
            // the right edge. With a copy icon it stays left-aligned, since the icon was placed
            // right after a value drawn from the left.
            const bool right = !copy.isValid() && i == all.size() - 1 && i >= card.figures.size() &&
                               card.arrangeBelow == ReportCard::Arrange::Columns && card.figuresBelow.size() > 1;
            const Qt::Alignment align = (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
            text(QRect(r.left(), r.top() + 2, r.width(), 16), f.caption, caption,
                 report_look::color(report_look::muted), align);
            // With an icon, the value ends 4 before it, so an elided value doesn't run underneath.
            const int valueWidth = copy.isValid() ? copy.left() - 4 - r.left() : r.width();
            text(QRect(r.left(), r.top() + 18, valueWidth, 20), f.value, value, report_look::color(f.colour), align);
            copyIcon(copy);
        }
    }
    if (!l.badge.isEmpty()) {
        const QFont font = report_look::font(13 * 4.0 / 3, theme::weightBold);
        // A colour of 0 means plain text without a pill; layOut makes the same choice when it
        // sizes the badge.
        if (card.badgeColour) {
            p->setFont(font);
            pill::paint(p, l.badge, card.badge, badgeStyle(card.badgeColour));
        } else {
            text(l.badge, card.badge, font, report_look::color(report_look::faint), Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    for (qsizetype i = 0; i < card.tail.size(); ++i) {
        const ReportCard::Line &line = card.tail.at(i);
        text(l.tail.at(i), line.text, line.strong ? strong : body, report_look::color(line.colour));
    }
    copyIcon(l.tailCopy);
    if (!l.tailToggle.isEmpty())
        icons::icon(card.tailExpand == 2 ? QStringLiteral("expand_less") : QStringLiteral("expand_more"),
                    report_look::color(report_look::muted), kCardArrow)
            .paint(p, l.tailToggle);
    p->restore();
}

void ReportCardList::paintEvent(QPaintEvent *event)
{
    m_painted = {0, 0};
    if (m_rows.isEmpty())
        return;
    QPainter painter(this);
    const QRect area = event->rect();
    const qint64 from = toContent(area.top());
    const qint64 to = toContent(area.bottom());
    // The same search as in rowAt, but a position in a gap is fine here: the loop then starts with
    // the card above it, at the cost of one extra card.
    qsizetype i = qsizetype(std::upper_bound(m_tops.begin(), m_tops.end(), from) - m_tops.begin()) - 1;
    i = std::max<qsizetype>(0, i);
    const qsizetype first = i;
    for (; i < m_rows.size() && m_tops[i] <= to; ++i)
        paintCard(&painter, m_builder(m_rows.at(i)), cardRect(i));
    // The end is exclusive: {3, 7} means that rows 3 to 6 were drawn.
    m_painted = {first, i};
}

// Acts on release and returns after the first part that contains the point. Every part tested here
// should also be in isHot, or it works without the hand cursor and its press goes to the page.
void ReportCardList::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    const QPoint at = event->position().toPoint();
    const qsizetype i = rowAt(at.y());
    if (i < 0)
        return;
    const ReportCard c = card(i);
    const Layout l = layOut(c, cardRect(i));
    if (l.codeCopy.contains(at)) {
        copyable_code::copyCodeToClipboard(this, c.code, c.codeLabel);
        return;
    }
    for (qsizetype k = 0; k < l.lineCopies.size(); ++k)
        if (l.lineCopies.at(k).contains(at)) {
            copyable_code::copyCodeToClipboard(this, c.lines.at(k).copy, c.lines.at(k).copyLabel);
            return;
        }
    if (l.tailCopy.contains(at)) {
        copyable_code::copyCodeToClipboard(this, c.tailCopy, c.tailCopyLabel);
        return;
    }
    const QList<ReportCard::Figure> figures = c.figures + c.figuresBelow;
    for (qsizetype k = 0; k < l.figureCopies.size() && k < figures.size(); ++k)
        if (l.figureCopies.at(k).contains(at)) {
            copyable_code::copyCodeToClipboard(this, figures.at(k).copy, figures.at(k).copyLabel);
            return;
        }
    if (l.action.contains(at)) {
        // The point lies one pixel below the button's lower left corner, in screen coordinates,
        // ready for a menu to open there.
        emit actionClicked(i, mapToGlobal(l.action.bottomLeft() + QPoint(0, 1)));
        return;
    }
    if (l.tailToggle.contains(at) || l.tailLine.contains(at))
        emit expandClicked(i);
}

bool ReportCardList::isHot(const QPoint &at) const
{
    const qsizetype i = rowAt(at.y());
    if (i < 0)
        return false;
    const Layout l = layOut(card(i), cardRect(i));
    const auto inAny = [&at](const QList<QRect> &rects) {
        return std::any_of(rects.begin(), rects.end(), [&at](const QRect &r) { return r.contains(at); });
    };
    return l.codeCopy.contains(at) || l.tailCopy.contains(at) || l.action.contains(at) ||
           l.tailToggle.contains(at) || l.tailLine.contains(at) || inAny(l.lineCopies) || inAny(l.figureCopies);
}

void ReportCardList::mousePressEvent(QMouseEvent *event)
{
    // Presses elsewhere go on to the page (its pull to refresh).
    if (event->button() == Qt::LeftButton && isHot(event->position().toPoint()))
        event->accept();
    else
        event->ignore();
}

// Arrives without a button held because the constructor turns mouse tracking on.
void ReportCardList::mouseMoveEvent(QMouseEvent *event)
{
    setCursor(isHot(event->position().toPoint()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(event);
}

// Right-aligned parts and elided text depend on the width, so all cards in sight are drawn again;
// m_tops stays valid because heights don't.
void ReportCardList::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    update();
}
