/*
 * Drives the open positions card and the open positions board through their public methods and
 * child widgets. The subtitle and card tests need no server: they pass JSON in directly and read
 * back rows, count text, phase and signals. The board test runs against a fake backend, where a
 * first load fails, Retry is clicked and a second answer mixes good and bad items. The card itself
 * asks for nothing; it emits signals for "View all" and Retry, which the tests catch with spies.
 */
#include "support/norvane_test.h"

#include "hrms_home_test.h"

#include "core/widgets/error_retry_block.h"
#include "core/widgets/loaded_state.h"
#include "features/recruitment/models/recruit.h"
#include "features/recruitment/screens/open_positions_board.h"
#include "features/hrms/widgets/open_positions_card.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Ids and titles count from 1, so postings(2) gives id 1 "Role 1" and id 2 "Role 2"; postings(0)
// gives an empty array.
QJsonArray postings(int n)
{
    QJsonArray list;
    for (int i = 0; i < n; ++i)
        list.append(QJsonObject{{"id", i + 1}, {"title", QStringLiteral("Role %1").arg(i + 1)}});
    return list;
}

} // namespace

// The open positions card: rows, count and "View all", and its loading states.
class TstOpenPositions : public QObject
{
    Q_OBJECT

private slots:
    void subtitle_data()
    {
        QTest::addColumn<QJsonObject>("posting");
        QTest::addColumn<QString>("text");
        // A missing department gets a placeholder and missing openings count as 1, but a missing
        // date drops its whole part, separator included.
        QTest::newRow("bare") << QJsonObject{} << "No department • 1 opening";
        QTest::newRow("full") << QJsonObject{{"department_name", "Wealth"},
                                             {"openings", 3},
                                             {"posted_on", "2026-12-02"}}
                              << "Wealth • 3 openings • Posted 2 Dec 2026";
        QTest::newRow("openings as text")
            << QJsonObject{{"openings", "2"}} << "No department • 2 openings";
        // Text that holds no number falls back to 1 opening, not 0, and a date that cannot be
        // parsed is left out rather than shown raw.
        QTest::newRow("unreadable openings and date")
            << QJsonObject{{"openings", "many"}, {"posted_on", "soon"}}
            << "No department • 1 opening";
    }

    void subtitle()
    {
        QFETCH(QJsonObject, posting);
        QFETCH(QString, text);
        QCOMPARE(recruitment_ui::jobPostingSubtitle(posting), text);
    }

    void rowsAndViewAll_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("viewAll");
        QTest::newRow("3") << 3 << 3 << "";
        // Four is the first count past the three-row limit. The button names the total, not the
        // one posting left out.
        QTest::newRow("4") << 4 << 3 << "View all 4";
        QTest::newRow("12") << 12 << 3 << "View all 12";
    }

    void rowsAndViewAll()
    {
        QFETCH(int, count);
        QFETCH(int, rows);
        QFETCH(QString, viewAll);
        OpenPositionsCard card;
        card.setPostings(postings(count));
        QCOMPARE(card.shownRowCount(), rows);
        QCOMPARE(card.countText(), QStringLiteral("%1 open").arg(count));
        // There is no button at all when every posting fits, so the pointer is checked first; a
        // null QString compares equal to the empty text in the data row.
        QCOMPARE(card.viewAllButton() ? card.viewAllButton()->text() : QString(), viewAll);
        if (card.viewAllButton()) {
            QSignalSpy all(&card, &OpenPositionsCard::viewAllRequested);
            card.viewAllButton()->click();
            QCOMPARE(all.size(), 1);
        }
    }

    void emptyHidesButFailureShowsRetry()
    {
        OpenPositionsCard card;
        // A top-level widget that was never shown already reports isHidden(), so without this call
        // the check below would pass whatever setPostings() did.
        card.show();
        card.setPostings({});
        QVERIFY(card.isHidden());

        // Rows are put in first so that the failure has something to clear; it must also bring the
        // hidden card back.
        card.setPostings(postings(2));
        card.setFailed(QStringLiteral("Request failed (500)"));
        QVERIFY(!card.isHidden());
        QCOMPARE(card.state()->phase(), LoadedStateView::Phase::Failed);
        QCOMPARE(card.state()->message(), QStringLiteral("Request failed (500)"));
        // Never the postings of the earlier answer behind the failure.
        QCOMPARE(card.shownRowCount(), 0);
        QVERIFY(card.countText().isEmpty());
        QSignalSpy retry(&card, &OpenPositionsCard::retryRequested);
        norvane::test::click(&card, QStringLiteral("errorRetryButton"));
        QTRY_COMPARE(retry.size(), 1);

        // The second argument is the number of items the caller could not read. It is kept beside
        // the rows and does not add to them: one row, two skipped.
        card.setPostings(postings(1), 2);
        QCOMPARE(card.state()->phase(), LoadedStateView::Phase::Rows);
        QCOMPARE(card.shownRowCount(), 1);
        QCOMPARE(card.state()->skipped(), 2);
    }

    // The board: a failure with Retry, then the readable postings with the others counted.
    void boardFailsWithRetryAndCountsMalformedItems()
    {
        hrms_home_test::Backend b;
        b.start();
        const QString path = hrms_home_test::api("/job-postings/");
        b.backend->on("GET", path, FakeBackend::json(500, QJsonObject{{"detail", "Busy"}}));
        auto *screen = new recruitment::OpenPositionsBoard;
        QVERIFY(b.host(screen));
        QTRY_VERIFY(screen->error().has_value());
        QTRY_COMPARE(screen->state()->phase(), LoadedStateView::Phase::Failed);

        // None of these three values is an object, so with the two postings added below the answer
        // has five items: three skipped and two cards.
        QJsonArray answer{42, "x", QJsonValue()};
        for (const QJsonValue &v : postings(2))
            answer.append(v);
        // The route must change before the click, or Retry would be answered with the 500 again.
        b.backend->on("GET", path, FakeBackend::json(200, answer));
        norvane::test::click(screen->state(), QStringLiteral("errorRetryButton"));
        // Both conditions are needed: before the retry has begun the board may not be loading, but
        // the old error is still set.
        QTRY_VERIFY(!screen->isLoading() && !screen->error());
        QCOMPARE(screen->skipped(), 3);
        QTRY_VERIFY(screen->findChild<QLabel *>("openPositionsSkipped"));
        QCOMPARE(screen->findChild<QLabel *>("openPositionsSkipped")->text(), LoadedStateView::skippedText(3));
        QCOMPARE(screen->findChildren<QWidget *>("positionCard").size(), 2);
        b.stop();
    }

    void untitledPostingStillHasARow()
    {
        OpenPositionsCard card;
        card.setPostings(QJsonArray{QJsonObject{{"id", 9}}});
        QCOMPARE(card.shownRowCount(), 1);
        QCOMPARE(card.findChild<QLabel *>("openPositionTitle")->text(), QString());
    }
};
NORVANE_TEST(TstOpenPositions)

#include "tst_open_positions.moc"
