/*
 * Checks three small status widgets: an error message with a Retry button, a label that shortens
 * its text, and a spinner. The error block only emits a signal on Retry; loading again, disabling
 * the button or hiding the block is left to whoever is connected. Its inner parts are found by
 * object name, so those names are part of what is tested. Tests that measure wrapping first wait
 * until the window is exposed, because sizes are settled by then.
 */
#include "support/norvane_test.h"

#include "core/widgets/elided_label.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/spinner.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

class TstStatusWidgets : public QObject
{
    Q_OBJECT

private slots:
    void errorBlockShowsMessageAndAsksForRetry()
    {
        // The tags are there on purpose: they must come out as typed, since a message is not to be
        // read as rich text.
        ErrorRetryBlock block(QStringLiteral("<i>403</i> You don't have permission."));
        block.show();
        auto *message = block.findChild<QLabel *>(QStringLiteral("errorRetryMessage"));
        auto *retry = block.findChild<QPushButton *>(QStringLiteral("errorRetryButton"));
        QVERIFY(message && retry);
        QCOMPARE(block.objectName(), QStringLiteral("errorRetryBlock"));
        QCOMPARE(message->text(), QStringLiteral("<i>403</i> You don't have permission."));
        QCOMPARE(message->textFormat(), Qt::PlainText);
        QCOMPARE(retry->text(), QStringLiteral("Retry"));

        QSignalSpy retried(&block, &ErrorRetryBlock::retryRequested);
        QTest::mouseClick(retry, Qt::LeftButton);
        QCOMPARE(retried.size(), 1);

        block.setMessage(QStringLiteral("Network error"));
        QCOMPARE(message->text(), QStringLiteral("Network error"));
    }

    // The compact form for fields, strips and bars: the message is never cut but wraps within
    // the width it is given (or its cap), Retry stays beside it inside the block, and a running
    // load cannot be retried.
    void compactErrorBlock_data()
    {
        // The two rows force wrapping in different ways: 260 px is too narrow for the sentence,
        // while in 900 px only the cap of 140 breaks it. A cap of 0 means none is set.
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("cap");
        QTest::newRow("narrow field") << 260 << 0;
        QTest::newRow("wide bar, capped") << 900 << 140;
    }

    void compactErrorBlock()
    {
        QFETCH(int, width);
        QFETCH(int, cap);
        const QString text =
            QStringLiteral("<b>503</b> Branches could not be loaded, the service is unavailable");
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *block = new ErrorRetryBlock(ErrorRetryBlock::Style::Compact, text, &window);
        block->setMessageMaxWidth(cap);
        layout->addWidget(block);
        // The stretch takes the spare height of the 200 px window, so the block gets what it asks
        // for and the height checks mean something.
        layout->addStretch(1);
        window.resize(width, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *line = block->findChild<QLabel *>(QStringLiteral("errorRetryMessage"));
        auto *retry = block->findChild<QPushButton *>(QStringLiteral("errorRetryButton"));
        QVERIFY(line && retry);
        QVERIFY(block->findChild<QLabel *>(QStringLiteral("errorRetryIcon")));
        QCOMPARE(block->message(), text);
        QCOMPARE(line->text(), text);
        QCOMPARE(line->textFormat(), Qt::PlainText);
        // The height check that follows sets its limit at one and a half lines. With a line
        // spacing of 16 that is 24, above a single line and below the 32 of two.
        QVERIFY(line->wordWrap());
        // Wrapped over more than one line, and given the height all of its lines need.
        QVERIFY2(line->height() > line->fontMetrics().lineSpacing() * 3 / 2,
                 qPrintable(QString::number(line->height())));
        // Wrapping alone is not enough: a label lower than this would cut off its last lines.
        QVERIFY(line->height() >= line->heightForWidth(line->width()));
        if (cap > 0)
            QVERIFY(line->width() <= cap);
        // A long message must not push the button out over the block's edge, which the 260 px row
        // would show first.
        QVERIFY(block->rect().contains(retry->geometry()));
        QVERIFY(retry->geometry().left() >= line->geometry().right());
        // Icon, message and Retry stay together, whatever room the block is given.
        auto *icon = block->findChild<QLabel *>(QStringLiteral("errorRetryIcon"));
        // With 900 px given and the message capped at 140, much room is left over. It must not
        // open up between the parts, so the gaps are held to 12 px.
        QVERIFY2(line->geometry().left() - icon->geometry().right() <= 12,
                 qPrintable(QString::number(line->geometry().left())));
        QVERIFY2(retry->geometry().left() - line->geometry().right() <= 12,
                 qPrintable(QString::number(retry->geometry().left())));
        // Nor may the button soak up the spare room by growing beyond its natural width.
        QVERIFY(retry->width() <= retry->sizeHint().width());
        QVERIFY(window.rect().contains(block->geometry()));

        QSignalSpy retried(block, &ErrorRetryBlock::retryRequested);
        // A click on a disabled button emits nothing, so a load that is under way is not started
        // twice. Enabling it again brings the signal back on the same connection.
        block->setRetryEnabled(false);
        QTest::mouseClick(retry, Qt::LeftButton);
        QCOMPARE(retried.size(), 0);
        block->setRetryEnabled(true);
        QTest::mouseClick(retry, Qt::LeftButton);
        QCOMPARE(retried.size(), 1);
    }

    // Retry that hides its line leaves the focus in the field being typed in, never on the
    // field after the line (the form would scroll there).
    void retryLeavesTheFocusWhereItWas()
    {
        QWidget form;
        auto *column = new QVBoxLayout(&form);
        auto *typing = new QLineEdit(&form);
        auto *block = new ErrorRetryBlock(ErrorRetryBlock::Style::Compact, "Banks are down", &form);
        auto *after = new QLineEdit(&form);
        column->addWidget(typing);
        column->addWidget(block);
        column->addWidget(after);
        // Disables and hides the block while the button's click is still being handled. When a
        // focused widget is disabled or hidden, Qt passes the focus to the next one in the chain,
        // here the field after the block.
        connect(block, &ErrorRetryBlock::retryRequested, block, [block] {
            block->setRetryEnabled(false);
            block->hide();
        });
        form.show();
        // Exposed would not do here: a widget has the keyboard focus only while its window is
        // active.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        typing->setFocus();
        QTRY_VERIFY(typing->hasFocus());
        QTest::mouseClick(block->findChild<QPushButton *>("errorRetryButton"), Qt::LeftButton);
        // Shows that the handler really ran, so the focus checks are not met by a click that did
        // nothing.
        QVERIFY(block->isHidden());
        QVERIFY(typing->hasFocus());
        QVERIFY(!after->hasFocus());
    }

    // Wrapped under a narrow field: every word of the message on show, plain text, and a
    // later message replaces it; Retry still asks again.
    void compactErrorBlockWrapped()
    {
        const QString text = QStringLiteral("<b>Pincodes</b> could not be loaded: the look-up "
                                            "service is down for maintenance until the evening");
        ErrorRetryBlock block(ErrorRetryBlock::Style::Compact, text);
        // heightForWidth gives -1 for a widget whose height does not depend on its width; the 120
        // stands in for that case.
        block.resize(220, block.heightForWidth(220) > 0 ? block.heightForWidth(220) : 120);
        block.show();
        QVERIFY(QTest::qWaitForWindowExposed(&block));
        // The label that shortens its text must not be used here, or words of the message would be
        // lost.
        QVERIFY(!block.findChild<ElidedLabel *>());
        auto *shown = block.findChild<QLabel *>(QStringLiteral("errorRetryMessage"));
        QVERIFY(shown);
        QCOMPARE(shown->text(), text);
        QCOMPARE(shown->textFormat(), Qt::PlainText);
        QVERIFY(shown->height() >= shown->heightForWidth(shown->width()));
        // Makes sure that the text really needs more than one line at this width; otherwise the
        // check before it would prove little.
        QVERIFY(shown->heightForWidth(shown->width()) > shown->fontMetrics().height());
        block.setMessage(QStringLiteral("Banks could not be loaded"));
        // The same label is read through the old pointer, so setMessage changes its text and does
        // not build a new one.
        QCOMPARE(shown->text(), QStringLiteral("Banks could not be loaded"));
        QSignalSpy retried(&block, &ErrorRetryBlock::retryRequested);
        QTest::mouseClick(block.findChild<QPushButton *>(QStringLiteral("errorRetryButton")),
                          Qt::LeftButton);
        QCOMPARE(retried.size(), 1);
    }

    // The failure line made on first need: nothing before a failure, made and placed once, the
    // same line shown again with the next message and hidden (kept) once nothing fails.
    void failureLineMadeOnFirstNeed()
    {
        QWidget form;
        auto *column = new QVBoxLayout(&form);
        auto *first = new QLabel(QStringLiteral("Templates"), &form);
        auto *last = new QLabel(QStringLiteral("Message"), &form);
        column->addWidget(first);
        column->addWidget(last);
        form.show();
        // Belongs to the caller and is filled in by showLine when the first failure comes. Passing
        // the same variable each time is what lets the line be reused.
        ErrorRetryBlock *line = nullptr;
        int placed = 0;
        int retries = 0;
        // Runs only when a line has just been made. Name, connection and place are set here, so a
        // second run for the same line would connect Retry twice and count each click double.
        const auto place = [&](ErrorRetryBlock *made) {
            ++placed;
            made->setObjectName(QStringLiteral("templatesFailure"));
            connect(made, &ErrorRetryBlock::retryRequested, &form, [&] { ++retries; });
            column->insertWidget(column->indexOf(first) + 1, made);
        };
        // Reads the line at the time of the call, so it may be used only once one has been made.
        const auto shown = [&] {
            return line->findChild<QLabel *>(QStringLiteral("errorRetryMessage"))->text();
        };

        // No failure and no line yet: nothing is made, the callback is not run and null comes
        // back.
        QCOMPARE(ErrorRetryBlock::showLine(line, &form, QString(), place), nullptr);
        QCOMPARE(line, nullptr);
        QCOMPARE(placed, 0);
        QVERIFY(!form.findChild<ErrorRetryBlock *>());

        ErrorRetryBlock *const returned =
            ErrorRetryBlock::showLine(line, &form, QStringLiteral("Server down"), place);
        QCOMPARE(returned, line);
        QVERIFY(line);
        QCOMPARE(placed, 1);
        QCOMPARE(line->parentWidget(), &form);
        QCOMPARE(line->style(), ErrorRetryBlock::Style::Compact);
        // The first label is at 0, so the line goes in at 1 and pushes the last label to 2.
        QCOMPARE(column->indexOf(line), 1);
        QVERIFY(line->isVisible());
        QCOMPARE(shown(), QStringLiteral("Server down"));
        QTest::mouseClick(line->findChild<QPushButton *>(QStringLiteral("errorRetryButton")),
                          Qt::LeftButton);
        QCOMPARE(retries, 1);

        // Remembered to show that later calls keep this very object instead of making another.
        ErrorRetryBlock *const made = line;
        // An empty message hides the line but leaves the pointer set and the line in the layout.
        ErrorRetryBlock::showLine(line, &form, QString(), place);
        QCOMPARE(line, made);
        QVERIFY(line->isHidden());
        ErrorRetryBlock::showLine(line, &form, QStringLiteral("Timed out"), place);
        QCOMPARE(line, made);
        // Still 1 after the second failure, so the connection made on the first one serves again
        // and is not doubled.
        QCOMPARE(placed, 1);
        QVERIFY(line->isVisible());
        QCOMPARE(shown(), QStringLiteral("Timed out"));
        QCOMPARE(form.findChildren<ErrorRetryBlock *>().size(), 1);
    }

    // One line of plain text cut to the width it gets; the whole text stays its size hint.
    void elidedLabel()
    {
        QWidget window;
        auto *label =
            new ElidedLabel(QStringLiteral("Punched on the wrong vendor\nwrong rate"), &window);
        // The label is in no layout, so the sizes set by hand below are not overruled.
        window.show();
        // The line break becomes a blank, which keeps the text on one line.
        QCOMPARE(label->fullText(), QStringLiteral("Punched on the wrong vendor wrong rate"));
        QCOMPARE(label->textFormat(), Qt::PlainText);
        // The width of the uncut text, from which all sizes below are taken, so the test does not
        // depend on the font.
        const int whole = label->sizeHint().width();
        // Exactly the needed width is the edge case: it must still count as fitting.
        label->resize(whole, label->sizeHint().height());
        QVERIFY(!label->isElided());
        QCOMPARE(label->text(), label->fullText());

        QVERIFY(label->toolTip().isEmpty());
        label->resize(whole / 2, label->height());
        QVERIFY(label->isElided());
        // U+2026 is the single ellipsis character, not three dots.
        QVERIFY(label->text().endsWith(QChar(0x2026)));
        QCOMPARE(label->toolTip(), label->fullText()); // a cut text is read whole there
        // The hint must not shrink with the cut text, or a layout would never give the label its
        // room back. The minimum of 0 lets the layout squeeze it in the first place.
        QCOMPARE(label->sizeHint().width(), whole);
        QCOMPARE(label->minimumSizeHint().width(), 0);

        // The widget is wide enough again, so the cut that follows comes from the cap alone.
        label->resize(whole, label->height());
        label->setMaxTextWidth(whole / 3);
        QVERIFY(label->isElided());
        QCOMPARE(label->sizeHint().width(), whole / 3);
        // 0 takes the cap away; the text is whole again without another resize, and its tool tip
        // goes.
        label->setMaxTextWidth(0);
        QVERIFY(!label->isElided());
        QVERIFY(label->toolTip().isEmpty());

        label->setFullText(QStringLiteral("<i>x</i>"));
        QCOMPARE(label->text(), QStringLiteral("<i>x</i>"));
    }

    void spinnerRunsOnlyWhileShown()
    {
        QWidget window;
        auto *spinner = new Spinner(&window);
        // Making the spinner does not start it, as its window is not shown yet.
        QVERIFY(!spinner->isSpinning());
        window.show();
        QVERIFY(spinner->isSpinning());
        QCOMPARE(spinner->sizeHint(), QSize(spinner->diameter(), spinner->diameter()));

        window.hide(); // hiding the window stops it too
        QVERIFY(!spinner->isSpinning());
        // Starts again by itself when the window returns, with no call to the spinner.
        window.show();
        QVERIFY(spinner->isSpinning());
        // The window stays open this time, so the spinner's own hiding is enough to stop it.
        spinner->hide();
        QVERIFY(!spinner->isSpinning());
    }
};

NORVANE_TEST(TstStatusWidgets)
#include "tst_status_widgets.moc"
