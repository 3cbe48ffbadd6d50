/*
 * Fixes plain and rich text edits to a number of lines and measures, in a shown window, whether
 * exactly that many lines fit. Each data row picks the kind of edit, the line count and whether a
 * style sheet with thicker padding arrives after the height was fixed. The test bounds the
 * viewport from both sides: the last wanted line must end inside it, and one more line must not
 * fit.
 */
#include "support/app_look.h"
#include "support/norvane_test.h"

#include "core/widgets/text_lines.h"

#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

// A text edit fixed to a number of lines shows that many lines of its text under the
// application's look (its field padding and border), set before the edit is shown, and still
// does when a style sheet with more padding reaches it later.
class TstTextLines : public QObject
{
    Q_OBJECT

private slots:
    void showsItsLines_data()
    {
        QTest::addColumn<bool>("plain");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("laterPadding");
        QTest::newRow("plain, two lines") << true << 2 << false;
        QTest::newRow("plain, one line") << true << 1 << false;
        QTest::newRow("rich, three lines") << false << 3 << false;
        QTest::newRow("plain, padding given later") << true << 2 << true;
        QTest::newRow("rich, padding given later") << false << 2 << true;
    }
    void showsItsLines()
    {
        QFETCH(bool, plain);
        QFETCH(int, lines);
        QFETCH(bool, laterPadding);
        // Being declared before window, the scope object outlives it, so the look is held until
        // the widgets are gone.
        const norvane::test::AppLookScope look;
        QWidget window;
        window.resize(500, 400);
        auto *layout = new QVBoxLayout(&window);
        QStringList text;
        // One line more than will be shown: for two lines the edit holds three, so its content
        // never fits by being short.
        for (int i = 1; i <= lines + 1; ++i)
            text << QStringLiteral("Line %1 of the message").arg(i);
        QAbstractScrollArea *edit = nullptr;
        if (plain)
            edit = new QPlainTextEdit(text.join(QLatin1Char('\n')), &window);
        else {
            auto *rich = new QTextEdit(&window);
            rich->setPlainText(text.join(QLatin1Char('\n')));
            edit = rich;
        }
        layout->addWidget(edit);
        layout->addStretch();
        fixTextLines(edit, lines);
        if (laterPadding)
            window.setStyleSheet(QStringLiteral(
                "QPlainTextEdit, QTextEdit { border: 3px solid gray; padding: 24px; }"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Blocks count from 0, so for two lines this finds block 1. The cursor's rectangle is in
        // viewport coordinates and can be compared with the viewport's height directly.
        const auto lastLineBottom = [&] {
            auto *p = qobject_cast<QPlainTextEdit *>(edit);
            auto *r = qobject_cast<QTextEdit *>(edit);
            QTextCursor cursor(p ? p->document()->findBlockByNumber(lines - 1)
                                 : r->document()->findBlockByNumber(lines - 1));
            cursor.movePosition(QTextCursor::EndOfBlock);
            return p ? p->cursorRect(cursor).bottom() : r->cursorRect(cursor).bottom();
        };
        // Upper bound for the viewport: with two lines it must stay below three line spacings.
        const int line = edit->fontMetrics().lineSpacing();
        // Its lines show whole, and no more room is given than they take.
        QTRY_VERIFY2(lastLineBottom() < edit->viewport()->height(),
                     qPrintable(QStringLiteral("line %1 ends at %2 in a viewport %3 high")
                                    .arg(lines)
                                    .arg(lastLineBottom())
                                    .arg(edit->viewport()->height())));
        QVERIFY2(edit->viewport()->height() < (lines + 1) * line,
                 qPrintable(QStringLiteral("viewport %1 for %2 lines of %3")
                                .arg(edit->viewport()->height())
                                .arg(lines)
                                .arg(line)));
        // textLinesHeight is asked again now, so in the rows with later padding the edit must have
        // taken the height that goes with the new style sheet.
        QCOMPARE(edit->height(), textLinesHeight(edit, lines));
    }
};

NORVANE_TEST(TstTextLines)

#include "tst_text_lines.moc"
