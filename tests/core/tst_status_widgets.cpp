#include "support/norvane_test.h"

#include "core/widgets/elided_label.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/spinner.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QtTest>

class TstStatusWidgets : public QObject
{
    Q_OBJECT

private slots:
    void errorBlockShowsMessageAndAsksForRetry()
    {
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

    // One line of plain text cut to the width it gets; the whole text stays its size hint.
    void elidedLabel()
    {
        QWidget window;
        auto *label = new ElidedLabel(QStringLiteral("Punched on the wrong vendor\nwrong rate"),
                                      &window);
        window.show();
        QCOMPARE(label->fullText(), QStringLiteral("Punched on the wrong vendor wrong rate"));
        QCOMPARE(label->textFormat(), Qt::PlainText);
        const int whole = label->sizeHint().width();
        label->resize(whole, label->sizeHint().height());
        QVERIFY(!label->isElided());
        QCOMPARE(label->text(), label->fullText());

        label->resize(whole / 2, label->height());
        QVERIFY(label->isElided());
        QVERIFY(label->text().endsWith(QChar(0x2026)));
        QCOMPARE(label->sizeHint().width(), whole);
        QCOMPARE(label->minimumSizeHint().width(), 0);

        label->resize(whole, label->height());
        label->setMaxTextWidth(whole / 3);
        QVERIFY(label->isElided());
        QCOMPARE(label->sizeHint().width(), whole / 3);
        label->setMaxTextWidth(0);
        QVERIFY(!label->isElided());

        label->setFullText(QStringLiteral("<i>x</i>"));
        QCOMPARE(label->text(), QStringLiteral("<i>x</i>"));
    }

    void spinnerRunsOnlyWhileShown()
    {
        QWidget window;
        auto *spinner = new Spinner(&window);
        QVERIFY(!spinner->isSpinning());
        window.show();
        QVERIFY(spinner->isSpinning());
        QCOMPARE(spinner->sizeHint(), QSize(spinner->diameter(), spinner->diameter()));

        window.hide(); // hiding the window stops it too
        QVERIFY(!spinner->isSpinning());
        window.show();
        QVERIFY(spinner->isSpinning());
        spinner->hide();
        QVERIFY(!spinner->isSpinning());
    }
};

NORVANE_TEST(TstStatusWidgets)
#include "tst_status_widgets.moc"
