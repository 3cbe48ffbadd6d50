/*
 * Turns marked-up text into a column of widgets: blocks() sorts the lines into gaps, paragraphs,
 * items and tables, and build() makes one widget for each block. Block text then passes through
 * inlineSpans() and spansHtml(), which escapes each piece and adds the markup, to runLabel(),
 * which shows the HTML as it is. The parsing functions are static and touch no widget. A table is
 * a grid of labels over a painted frame, inside an area that scrolls sideways and sets its own
 * height.
 */
#include "features/assistant/widgets/ai_rich_text.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// Makes \s and \d follow Unicode, so the patterns count a no-break space as blank, as
// QChar::isSpace() does.
constexpr auto kUnicode = QRegularExpression::UseUnicodePropertiesOption;

// A row needs a pipe at both ends, so "a | b" stays a paragraph. A match has at least two
// characters, which lets blocks() cut one from each end.
const QRegularExpression &tableRow()
{
    static const QRegularExpression re(QStringLiteral(R"(^\s*\|.*\|\s*$)"), kUnicode);
    return re;
}

// Matches the line under a header, such as "|---|:--:|", with two or more dashes per cell; "|-|-|"
// stays an ordinary row.
const QRegularExpression &tableRule()
{
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*\|?\s*:?-{2,}:?\s*(\|\s*:?-{2,}:?\s*)*\|?\s*$)"), kUnicode);
    return re;
}

// Cuts the end only, including the \r of CRLF text; the start is kept because blocks() measures
// the indent there.
QString rightTrimmed(const QString &s)
{
    qsizetype end = s.size();
    while (end > 0 && s.at(end - 1).isSpace())
        --end;
    return s.left(end);
}

QString cssColor(const QColor &c, qreal alpha = 1.0)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(QString::number(alpha, 'f', 2));
}

QString px(qreal size)
{
    return QString::number(size, 'g', 4) + QStringLiteral("px");
}

// Takes finished HTML, so the caller must have escaped any text in it.
QLabel *runLabel(const QString &html, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setTextFormat(Qt::RichText);
    l->setText(html);
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    l->setOpenExternalLinks(false);
    l->setContextMenuPolicy(Qt::DefaultContextMenu);
    l->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    l->setStyleSheet(QStringLiteral("background: transparent;"));
    return l;
}

constexpr int kCellMax = 260;
const QColor kRule(0xE2, 0xE8, 0xF0);
const QColor kHeaderFill(0xF8, 0xF9, 0xFA);

// The table's frame: rounded border, header fill and the rules between rows, under the cells.
class TableGrid : public QWidget
{
public:
    using QWidget::QWidget;
    QGridLayout *grid = nullptr;
    int rowCount = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        path.addRoundedRect(box, 8, 8);
        // The clip keeps the square fills inside the rounded corners. It is lifted before the
        // border is drawn, or the outer half of that line would be cut off.
        p.setClipPath(path);
        if (grid && rowCount > 0) {
            const QRect head = grid->cellRect(0, 0);
            p.fillRect(QRectF(0, 0, width(), head.bottom() + 1), kHeaderFill);
            p.setPen(Qt::NoPen);
            p.setBrush(kRule);
            for (int r = 1; r < rowCount; ++r) {
                const QRect cell = grid->cellRect(r, 0);
                // The layout's vertical spacing of 1 leaves a free pixel above each row for the
                // rule: with a header from y 1 to 30, row 1 starts at 32 and its rule is at 31.
                p.drawRect(QRectF(0, cell.top() - 1, width(), 1));
            }
        }
        p.setClipping(false);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kRule, 1));
        p.drawRoundedRect(box, 8, 8);
    }
};

// Sideways scrolling only; as tall as the table (and its bar when shown).
class SidewaysScroll : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;
    // Adds the bar's height only when the table is wider than the viewport: a 500 px table gets it
    // in 300 px, not in 600.
    void fit()
    {
        if (!widget())
            return;
        const bool bar = widget()->sizeHint().width() > viewport()->width() && viewport()->width() > 0;
        setFixedHeight(widget()->sizeHint().height() + (bar ? horizontalScrollBar()->sizeHint().height() : 0));
    }
    QSize sizeHint() const override
    {
        // Asks for the table's full width, while minimumSizeHint() accepts 40, so a wide table
        // scrolls and does not force the column wider.
        return widget() ? QSize(widget()->sizeHint().width(), height()) : QScrollArea::sizeHint();
    }
    QSize minimumSizeHint() const override { return {40, height()}; }

protected:
    void resizeEvent(QResizeEvent *e) override
    {
        QScrollArea::resizeEvent(e);
        // Whether the bar is needed depends on the width. The new height may cause another resize,
        // but the same width gives the same height, so it settles.
        fit();
    }
};

} // namespace

AiRichText::AiRichText(const QString &text, const QColor &color, QWidget *parent)
    : QWidget(parent), m_text(text), m_color(color)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_column->setAlignment(Qt::AlignTop);
    build();
}

// Walks the matches once, with "at" marking the end of what is already taken. "Due **Friday** now"
// gives Plain "Due ", Bold "Friday", Plain " now". Markers do not nest, and one without a partner
// stays in the plain text.
QList<AiRichText::Span> AiRichText::inlineSpans(const QString &text)
{
    static const QRegularExpression re(QStringLiteral(R"(\*\*(.+?)\*\*|`([^`]+)`)"), kUnicode);
    QList<Span> spans;
    qsizetype at = 0;
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedStart() > at)
            spans.append({Span::Plain, text.mid(at, m.capturedStart() - at)});
        if (m.capturedStart(1) >= 0)
            spans.append({Span::Bold, m.captured(1)});
        else
            spans.append({Span::Code, m.captured(2)});
        at = m.capturedEnd();
    }
    if (at < text.size())
        spans.append({Span::Plain, text.mid(at)});
    if (spans.isEmpty())
        spans.append({Span::Plain, text});
    return spans;
}

QString AiRichText::spansHtml(const QString &text, const QColor &color, qreal size, int weight,
                              qreal lineHeight)
{
    QString body;
    for (const Span &s : inlineSpans(text)) {
        // Escaped before the markup goes around it, so a typed "<b>" shows as text and is not read
        // as a tag.
        const QString t = s.text.toHtmlEscaped();
        switch (s.kind) {
        case Span::Plain:
            body += t;
            break;
        case Span::Bold:
            body += QStringLiteral("<span style=\"font-weight:700\">%1</span>").arg(t);
            break;
        case Span::Code:
            body += QStringLiteral("<span style=\"font-family:monospace; font-size:%1; background-color:%2\">%3</span>")
                        .arg(px(12.5), cssColor(color, 0.08), t);
            break;
        }
    }
    // The body goes in last, because a later arg() would replace a "%1" typed in the text.
    // pre-wrap keeps leading blanks and runs of spaces. A line height of 1.4 becomes 140%.
    return QStringLiteral("<p style=\"margin:0; white-space:pre-wrap; line-height:%1%; color:%2; "
                          "font-size:%3; font-weight:%4\">%5</p>")
        .arg(qRound(lineHeight * 100))
        .arg(color.name(), px(size))
        .arg(weight)
        .arg(body);
}

// Takes the first rule that fits each line: table, blank, heading, bullet, number, otherwise
// paragraph. Lines of text are not joined, so each becomes a block of its own, and empty text
// gives one Gap.
QList<AiRichText::Block> AiRichText::blocks(const QString &text)
{
    static const QString kHeads[] = {QStringLiteral("### "), QStringLiteral("## "), QStringLiteral("# ")};
    static const qreal kHeadSizes[] = {13.5, 14, 14.5};
    QList<Block> out;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = rightTrimmed(lines.at(i));
        if (tableRow().match(line).hasMatch()) {
            QList<QStringList> rows;
            qsizetype j = i;
            for (; j < lines.size(); ++j) {
                const QString l = rightTrimmed(lines.at(j));
                if (!tableRow().match(l).hasMatch())
                    break;
                const QString t = l.trimmed();
                if (tableRule().match(t).hasMatch())
                    continue;
                // Drops the outer pipes before splitting: "| a | b |" gives "a" and "b", and "||"
                // gives one empty cell.
                QStringList cells = t.mid(1, t.size() - 2).split(QLatin1Char('|'));
                for (QString &c : cells)
                    c = c.trimmed();
                rows.append(cells);
            }
            // A run of rule lines alone leaves no rows and adds no block.
            if (!rows.isEmpty()) {
                Block b;
                b.kind = Block::Table;
                b.rows = rows;
                out.append(b);
            }
            // The loop's ++i then lands on the line after the table.
            i = j - 1;
            continue;
        }
        if (line.trimmed().isEmpty()) {
            out.append(Block{Block::Gap});
            continue;
        }
        bool heading = false;
        for (int h = 0; h < 3; ++h) {
            // The space is part of the prefix and leading blanks are not skipped, so "#tag", " #
            // a" and "#### a" stay paragraphs.
            if (line.startsWith(kHeads[h])) {
                Block b;
                b.text = line.mid(kHeads[h].size());
                b.size = kHeadSizes[h];
                b.bold = true;
                out.append(b);
                heading = true;
                break;
            }
        }
        if (heading)
            continue;
        qsizetype lead = 0;
        while (lead < line.size() && line.at(lead).isSpace())
            ++lead;
        const QString rest = line.mid(lead);
        // The blank after the marker is required, so "**Note** this" and "-5" stay paragraphs.
        static const QRegularExpression bulletRe(QStringLiteral(R"(^[-*]\s+(.*))"), kUnicode);
        static const QRegularExpression numberRe(QStringLiteral(R"(^(\d+)[.)]\s+(.*))"), kUnicode);
        if (const auto m = bulletRe.match(rest); m.hasMatch()) {
            Block b;
            b.kind = Block::Item;
            b.marker = QStringLiteral("•");
            b.text = m.captured(1);
            b.indent = int(lead);
            out.append(b);
            continue;
        }
        if (const auto m = numberRe.match(rest); m.hasMatch()) {
            Block b;
            b.kind = Block::Item;
            // The number is kept as written, not counted anew: "2) Call" gets the marker "2.".
            b.marker = m.captured(1) + QLatin1Char('.');
            b.text = m.captured(2);
            out.append(b);
            continue;
        }
        Block b;
        b.text = line;
        out.append(b);
    }
    return out;
}

// Runs once, from the constructor. It only adds to the column, so a second call would show the
// blocks twice.
void AiRichText::build()
{
    for (const Block &b : blocks(m_text)) {
        QWidget *w = nullptr;
        switch (b.kind) {
        case Block::Gap:
            w = new QWidget(this);
            w->setFixedHeight(6);
            w->setProperty("aiBlock", QStringLiteral("gap"));
            break;
        case Block::Para:
            w = para(b.text, b.size, b.bold);
            break;
        case Block::Item:
            w = bullet(b.marker, b.text, b.indent);
            break;
        case Block::Table:
            w = table(b.rows);
            break;
        }
        m_column->addWidget(w);
    }
}

QWidget *AiRichText::para(const QString &text, qreal size, bool bold)
{
    auto *box = new QWidget(this);
    box->setProperty("aiBlock", bold ? QStringLiteral("heading") : QStringLiteral("para"));
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 2);
    QLabel *l = runLabel(spansHtml(text, m_color, size, bold ? 700 : 400, 1.4), box);
    l->setObjectName(QStringLiteral("aiRun"));
    v->addWidget(l);
    return box;
}

QWidget *AiRichText::bullet(const QString &marker, const QString &text, int indent)
{
    auto *row = new QWidget(this);
    row->setProperty("aiBlock", QStringLiteral("item"));
    auto *h = new QHBoxLayout(row);
    // Nesting has a single step: two or more leading blanks shift the item by 14 px, whatever
    // their number.
    h->setContentsMargins(indent >= 2 ? 14 : 0, 1, 0, 3);
    h->setSpacing(0);
    QLabel *m = runLabel(QStringLiteral("<p style=\"margin:0; line-height:140%; color:%1; font-size:%2; font-weight:600\">%3</p>")
                             .arg(m_color.name(), px(13.5), marker.toHtmlEscaped()),
                         row);
    m->setObjectName(QStringLiteral("aiMarker"));
    m->setWordWrap(false);
    m->setFixedWidth(20);
    h->addWidget(m, 0, Qt::AlignTop);
    QLabel *t = runLabel(spansHtml(text, m_color, 13.5, 400, 1.4), row);
    t->setObjectName(QStringLiteral("aiRun"));
    h->addWidget(t, 1, Qt::AlignTop);
    return row;
}

QWidget *AiRichText::table(const QList<QStringList> &rows)
{
    qsizetype columns = 0;
    for (const QStringList &r : rows)
        columns = std::max(columns, r.size());

    auto *outer = new QWidget(this);
    outer->setProperty("aiBlock", QStringLiteral("table"));
    auto *ov = new QVBoxLayout(outer);
    ov->setContentsMargins(0, 6, 0, 6);

    auto *scroll = new SidewaysScroll(outer);
    scroll->setObjectName(QStringLiteral("aiTableScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidgetResizable(false);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));

    auto *grid = new TableGrid;
    grid->setObjectName(QStringLiteral("aiTable"));
    grid->rowCount = int(rows.size());
    auto *g = new QGridLayout(grid);
    grid->grid = g;
    g->setContentsMargins(1, 1, 1, 1);
    g->setHorizontalSpacing(0);
    g->setVerticalSpacing(1);
    g->setSizeConstraint(QLayout::SetFixedSize);
    for (qsizetype r = 0; r < rows.size(); ++r) {
        for (qsizetype c = 0; c < columns; ++c) {
            const QString cell = c < rows.at(r).size() ? rows.at(r).at(c) : QString();
            const QString html = spansHtml(cell, m_color, 12.5, r == 0 ? 700 : 400, 1.3);
            QLabel *l = runLabel(html, grid);
            l->setObjectName(r == 0 ? QStringLiteral("aiHeaderCell") : QStringLiteral("aiCell"));
            l->setContentsMargins(10, 6, 10, 6);
            // As wide as its text, up to the cell's limit; longer text wraps.
            QTextDocument doc;
            // Measures the same HTML with the label's font. A text 80.3 px wide gives 81 + 2, and
            // 103 with the label's side margins; one of 400 px is held to 260 + 20 and wraps.
            doc.setDefaultFont(l->font());
            doc.setDocumentMargin(0);
            doc.setHtml(html);
            const int natural = int(std::ceil(doc.idealWidth())) + 2;
            l->setFixedWidth(std::min(natural, kCellMax) + 20);
            g->addWidget(l, int(r), int(c), Qt::AlignLeading | Qt::AlignTop);
        }
    }
    // The scroll area owns the grid, which was created without a parent, from here on. This must
    // come before fit(), which does nothing without a widget.
    scroll->setWidget(grid);
    grid->adjustSize();
    scroll->fit();
    ov->addWidget(scroll);
    return outer;
}
