#include "support/norvane_test.h"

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
