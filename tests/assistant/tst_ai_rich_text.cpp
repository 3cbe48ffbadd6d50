/*
 * Checks the assistant's rich text in two stages: first the parsing of text into blocks and inline
 * spans, then the labels and tables that the widget builds from it. The parsing tests are tables
 * of input and expected result, with blocks flattened by describe() into short strings that are
 * easy to compare. The widget tests find their labels by object name and read the HTML back
 * through QTextDocument, so they judge the text and formatting a user would see rather than the
 * exact mark-up.
 */
#include "support/norvane_test.h"

#include "features/assistant/widgets/ai_rich_text.h"

#include <QLabel>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

using Block = AiRichText::Block;
using Span = AiRichText::Span;

namespace {

// One line of the block list: kind letter, then its text or cells.
QString describe(const Block &b)
{
    switch (b.kind) {
    case Block::Gap:
        return QStringLiteral("gap");
    case Block::Para:
        // The text is filled in last because each arg() call replaces the lowest place marker
        // left, and a "%1" inside the text would otherwise be taken for one.
        return QStringLiteral("%1 %2 %3").arg(b.bold ? QStringLiteral("h") : QStringLiteral("p")).arg(b.size).arg(b.text);
    case Block::Item:
        return QStringLiteral("i %1 %2 %3").arg(b.marker).arg(b.indent).arg(b.text);
    // Commas separate cells and semicolons separate rows, so a short second row stays visible as
    // "t a,b;c".
    case Block::Table: {
        QStringList rows;
        for (const QStringList &r : b.rows)
            rows.append(r.join(QLatin1Char(',')));
        return QStringLiteral("t ") + rows.join(QLatin1Char(';'));
    }
    }
    // Reached only by a kind that none of the cases above handles.
    return {};
}

QStringList describe(const QList<Block> &blocks)
{
    QStringList out;
    for (const Block &b : blocks)
        out.append(describe(b));
    return out;
}

} // namespace

class TstAiRichText : public QObject
{
    Q_OBJECT
private slots:
    void lineRules_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("blocks");
        // Empty text still counts as one line, and an empty line is a gap. For the same reason a
        // closing line feed adds a gap in the next row.
        QTest::newRow("empty") << "" << QStringList{"gap"};
        QTest::newRow("ends with a line feed") << "Hi\n" << QStringList{"p 13.5 Hi", "gap"};
        QTest::newRow("blank lines kept") << "a\n\n \nb" << QStringList{"p 13.5 a", "gap", "gap", "p 13.5 b"};
        QTest::newRow("crlf heading") << "## Totals\r\nx" << QStringList{"h 14 Totals", "p 13.5 x"};
        QTest::newRow("heading sizes") << "# A\n## B\n### C" << QStringList{"h 14.5 A", "h 14 B", "h 13.5 C"};
        // A heading takes one to three # signs at the very start of the line, followed by a space.
        // Each of these three lines breaks one of those conditions and stays a paragraph with its
        // signs.
        QTest::newRow("not headings") << "#### Deep\n # Title\n##Title"
                                      << QStringList{"p 13.5 #### Deep", "p 13.5  # Title", "p 13.5 ##Title"};
        // The second value is the indent, counted in leading characters: two spaces give 2, and a
        // single tab gives 1 just as a single space does.
        QTest::newRow("nested bullet") << "  - nested" << QStringList{"i • 2 nested"};
        QTest::newRow("one space bullet") << " - one space" << QStringList{"i • 1 one space"};
        QTest::newRow("tab bullet") << "\t* star" << QStringList{"i • 1 star"};
        // The marker is normalised from "3)" to "3.", and unlike with bullets the two leading
        // spaces do not show up as an indent.
        QTest::newRow("numbered with paren") << "  3) First" << QStringList{"i 3. 0 First"};
        QTest::newRow("decimal is a paragraph") << "1.5 kg" << QStringList{"p 13.5 1.5 kg"};
        QTest::newRow("bold line is no bullet") << "**Note** here" << QStringList{"p 13.5 **Note** here"};
        QTest::newRow("rule first") << "|---|---|\n| a | b |\n| c | d |" << QStringList{"t a,b;c,d"};
        QTest::newRow("rule anywhere dropped") << "| a | b |\n|:--|--:|\n| c | d |\n| --- | --- |"
                                               << QStringList{"t a,b;c,d"};
        // Parsing keeps the short row as it is; the missing cell is added only when the widget is
        // built.
        QTest::newRow("short row") << "| a | b |\n| c |" << QStringList{"t a,b;c"};
        // Rule lines are dropped wherever they stand, so a table made of nothing else yields no
        // block at all, not even a gap.
        QTest::newRow("only rules") << "|---|\n| -- |" << QStringList{};
        QTest::newRow("no outer pipes") << "a | b" << QStringList{"p 13.5 a | b"};
        QTest::newRow("table after paragraph") << "Totals:\n| x |\nafter"
                                               << QStringList{"p 13.5 Totals:", "t x", "p 13.5 after"};
        QTest::newRow("chart fence shown as text") << "```chart\n{\"type\": \"bar\"}\n```"
                                                   << QStringList{"p 13.5 ```chart", "p 13.5 {\"type\": \"bar\"}", "p 13.5 ```"};
    }
    void lineRules()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, blocks);
        QCOMPARE(describe(AiRichText::blocks(text)), blocks);
    }

    void inlineSpans_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<Span>>("spans");
        // Empty text gives one empty plain span rather than an empty list.
        QTest::newRow("empty") << "" << QList<Span>{{Span::Plain, ""}};
        QTest::newRow("unclosed") << "**unclosed" << QList<Span>{{Span::Plain, "**unclosed"}};
        QTest::newRow("two bold") << "**a** and **b**"
                                  << QList<Span>{{Span::Bold, "a"}, {Span::Plain, " and "}, {Span::Bold, "b"}};
        // Whichever mark opens first wins, and the marks inside it stay ordinary characters. Here
        // the code span keeps its asterisks; in the next row the bold span keeps its backticks.
        QTest::newRow("code keeps asterisks") << "`**x**`" << QList<Span>{{Span::Code, "**x**"}};
        QTest::newRow("bold keeps backticks") << "**`x`** y" << QList<Span>{{Span::Bold, "`x`"}, {Span::Plain, " y"}};
        QTest::newRow("single backtick") << "it`s" << QList<Span>{{Span::Plain, "it`s"}};
        QTest::newRow("mixed") << "run **now** with `cmd` ok"
                               << QList<Span>{{Span::Plain, "run "}, {Span::Bold, "now"}, {Span::Plain, " with "},
                                              {Span::Code, "cmd"}, {Span::Plain, " ok"}};
    }
    void inlineSpans()
    {
        QFETCH(QString, text);
        QFETCH(QList<Span>, spans);
        QCOMPARE(AiRichText::inlineSpans(text), spans);
    }

    // The widget: one block per rule, bold and code styled, no mark-up or links left in the runs.
    void buildsStyledBlocks()
    {
        const QColor ink(0xB3, 0x26, 0x1E);
        // The blank line becomes the gap, the three piped lines become one table without its rule,
        // and the link line becomes a paragraph, which gives the five kinds expected below.
        AiRichText view("# Plan\n- **Pay** `INV-1` <b>now</b>\n\n| Name | Amount |\n|---|---|\n| Asha |\n[x](http://e.com)", ink);
        QStringList kinds;
        // Only direct children are visited, in the order they were added, so the list also proves
        // the order of the blocks. Children without the property are passed over.
        for (QObject *c : view.children())
            if (c->property("aiBlock").isValid())
                kinds.append(c->property("aiBlock").toString());
        QCOMPARE(kinds, (QStringList{"heading", "item", "gap", "table", "para"}));

        QLabel *itemRun = nullptr;
        for (QLabel *l : view.findChildren<QLabel *>("aiRun"))
            if (l->parentWidget()->property("aiBlock") == "item")
                itemRun = l;
        QVERIFY(itemRun);
        QTextDocument doc;
        doc.setHtml(itemRun->text());
        // The marks for bold and code are gone, but the typed <b> is still there as text, which
        // shows that it was escaped and not taken as formatting.
        QCOMPARE(doc.toPlainText(), QString("Pay INV-1 <b>now</b>"));
        bool sawBold = false, sawCode = false;
        // Goes through the runs of the first text block, each with a single format. The flags stay
        // false if a run is missing, so the checks after the loop also prove that both were found.
        for (auto it = doc.begin().begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            QCOMPARE(f.foreground().color().rgb(), ink.rgb());
            if (it.fragment().text() == "Pay")
                sawBold = f.fontWeight() == 700;
            if (it.fragment().text() == "INV-1") {
                sawCode = f.fontFamilies().toStringList().contains("monospace");
                QCOMPARE(f.background().color().rgb(), ink.rgb());
                // QColor::rgb() leaves the transparency out, so alpha is checked by itself: 0.08 *
                // 255 is 20.4, rounded to 20.
                QCOMPARE(f.background().color().alpha(), qRound(0.08 * 255));
            }
        }
        QVERIFY(sawBold);
        QVERIFY(sawCode);
        // Links are shown as typed, never as anchors.
        for (QLabel *l : view.findChildren<QLabel *>())
            QVERIFY(!l->text().contains("<a "));

        // The short row is filled with an empty cell; the header is bold.
        const auto headers = view.findChildren<QLabel *>("aiHeaderCell");
        // The one body row has a single cell, "Asha", yet two are expected: the second is the
        // empty one that fills it up to the width of the header.
        const auto cells = view.findChildren<QLabel *>("aiCell");
        QCOMPARE(headers.size(), 2);
        QCOMPARE(cells.size(), 2);
        QTextDocument head;
        head.setHtml(headers.at(0)->text());
        QCOMPARE(head.toPlainText(), QString("Name"));
        QCOMPARE(head.begin().begin().fragment().charFormat().fontWeight(), 700);
        QTextDocument empty;
        empty.setHtml(cells.at(1)->text());
        QCOMPARE(empty.toPlainText(), QString());
    }

    // A long cell wraps at the cell limit; a wide table scrolls sideways inside narrow space.
    void wideTableScrollsSideways()
    {
        // Eighty words of five characters, less the last blank, make 399 characters, far more than
        // fits on one line of a cell.
        const QString longCell = QString("word ").repeated(80).trimmed();
        AiRichText view(QString("| %1 | %1 | %1 |\n| a | b | c |").arg(longCell), QColor(0x1E, 0x29, 0x3B));
        view.resize(300, 400);
        view.show();
        // The widths below mean something only once the window is shown and its layout has run.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Each header cell stops at 280 pixels however long its text is. Three of them need at
        // least 840, which cannot fit into a window 300 wide.
        for (QLabel *l : view.findChildren<QLabel *>("aiHeaderCell"))
            QCOMPARE(l->width(), 260 + 20);
        auto *scroll = view.findChild<QWidget *>("aiTableScroll");
        QVERIFY(scroll);
        QVERIFY(scroll->width() <= 300);
        auto *grid = view.findChild<QWidget *>("aiTable");
        // The grid keeps its full width while the area around it stays within the window, so the
        // table scrolls instead of being squeezed or widening the view.
        QVERIFY(grid->width() > scroll->width());
    }
};
NORVANE_TEST(TstAiRichText)

#include "tst_ai_rich_text.moc"
