/*
 * Checks the texts, visibility and signals of the count bar, the stat strip and the search field
 * without any model or backend. Each widget is given a Figures struct or typed text, and is then
 * read back through its accessors or watched with a QSignalSpy. The expected values are thus rules
 * of display: when a part is hidden, which cells react and which changes are reported.
 */
#include "support/norvane_test.h"

#include "features/lead_list/widgets/lead_list_bars.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QSignalSpy>
#include <QTest>

// The small bars of the lead list screen: what they read for given figures.
class TstLeadListBars : public QObject
{
    Q_OBJECT

private slots:
    void texts()
    {
        using namespace lead_list_bars;
        QCOMPARE(leadCountText(1), QStringLiteral("1 lead"));
        QCOMPARE(leadCountText(0), QStringLiteral("0 leads"));
        // The missing id decides first, so a name given along with it is ignored. With an id but a
        // missing or empty name, the plain word "Campaign" stands in.
        QCOMPARE(campaignLabel(std::nullopt, QStringLiteral("Diwali")),
                 QStringLiteral("All campaigns"));
        QCOMPARE(campaignLabel(7, std::nullopt), QStringLiteral("Campaign"));
        QCOMPARE(campaignLabel(7, QString()), QStringLiteral("Campaign"));
        QCOMPARE(campaignLabel(7, QStringLiteral("Diwali")), QStringLiteral("Diwali"));
        QCOMPARE(callAddress(QStringLiteral("+91 98765 43210")),
                 QStringLiteral("tel:+91 98765 43210"));
    }

    void countBar_data()
    {
        QTest::addColumn<int>("visible");
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("pending");
        QTest::addColumn<bool>("checks");
        QTest::addColumn<bool>("checkOnly");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("of");
        QTest::addColumn<bool>("chip");
        QTest::newRow("all shown") << 3 << 3 << 2 << true << false << "3 leads" << "" << true;
        // The "of" text appears when fewer leads are visible than the source holds: 1 of 3 gives
        // "of 3", 3 of 3 gives an empty text. The chip is hidden here because nothing is pending.
        QTest::newRow("one of three") << 1 << 3 << 0 << true << false << "1 lead" << "of 3" << false;
        QTest::newRow("user never checks") << 3 << 3 << 5 << false << false << "3 leads" << "" << false;
        // In the check view the chip stays even at 0, although the same figure hides it in the
        // normal list.
        QTest::newRow("check view stays with 0") << 0 << 0 << 0 << true << true << "0 leads" << ""
                                                  << true;
    }

    void countBar()
    {
        QFETCH(int, visible);
        QFETCH(int, source);
        QFETCH(int, pending);
        QFETCH(bool, checks);
        QFETCH(bool, checkOnly);
        LeadCountBar bar;
        LeadCountBar::Figures f;
        f.visible = visible;
        f.source = source;
        f.pendingChecks = pending;
        f.fresh = 4;
        f.checksNumbers = checks;
        f.numberCheckOnly = checkOnly;
        bar.setFigures(f);
        QTEST(bar.countText(), "count");
        QTEST(bar.ofText(), "of");
        QTEST(bar.isCheckChipShown(), "chip");
        // The chip's text is kept up to date even in the rows where the chip is hidden.
        QCOMPARE(bar.checkChipText(), QString::number(pending) + QStringLiteral(" To verify"));
        QCOMPARE(bar.newPillText(), QStringLiteral("4 New"));
    }

    void statStrip()
    {
        LeadStatStrip strip;
        QSignalSpy toggled(&strip, &LeadStatStrip::quickFilterToggled);
        LeadStatStrip::Figures f;
        f.open = 12;
        f.hot = 3;
        f.todayFollowUp = 2;
        f.todayMeeting = 1;
        strip.setFigures(f);
        using Cell = std::pair<QString, QString>;
        QCOMPARE(strip.cells(), (QList<Cell>{{"12", "OPEN"}, {"3", "HOT"}, {"2", "TODAY F/U"},
                                             {"1", "TODAY MEETING"}}));
        // The strip has to be shown before its children are measured, because the layout gives
        // them their widths and positions. Children at most one pixel wide are left out, and the
        // remaining four are sorted by x so that the clicks run from left to right.
        strip.show();
        // Only the two "today" cells react.
        const QList<QWidget *> cells = strip.findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        QList<QWidget *> figures;
        for (QWidget *w : cells) {
            if (w->width() > 1)
                figures << w;
        }
        QCOMPARE(figures.size(), 4);
        std::sort(figures.begin(), figures.end(),
                  [](QWidget *a, QWidget *b) { return a->x() < b->x(); });
        for (QWidget *w : figures)
            QTest::mouseClick(w, Qt::LeftButton);
        QCOMPARE(toggled.size(), 2);
        QCOMPARE(toggled.at(0).at(0).toString(), QStringLiteral("today_followup"));
        QCOMPARE(toggled.at(1).at(0).toString(), QStringLiteral("today_meeting"));

        // The earlier figures stay set in f, yet the strip must replace all four cells by the
        // single lost one, which takes its number from visible.
        f.onlyLost = true;
        f.visible = 5;
        strip.setFigures(f);
        QCOMPARE(strip.cells(), (QList<Cell>{{"5", "LOST LEADS"}}));
    }

    void searchFieldClearsAndReports()
    {
        LeadSearchField field(true);
        QSignalSpy edited(&field, &LeadSearchField::textEdited);
        field.show();
        QVERIFY(!field.clearButton()->isVisible());
        QTest::keyClicks(field.lineEdit(), QStringLiteral("asha"));
        // One report for each of the four keys. The clear button adds a fifth with an empty text,
        // and the count is still five after setTextQuietly.
        QCOMPARE(edited.size(), 4);
        QVERIFY(field.clearButton()->isVisible());
        QTest::mouseClick(field.clearButton(), Qt::LeftButton);
        QCOMPARE(field.text(), QString());
        QCOMPARE(edited.last().at(0).toString(), QString());
        QVERIFY(!field.clearButton()->isVisible());
        field.setTextQuietly(QStringLiteral("x")); // from the state: no report
        QCOMPARE(edited.size(), 5);
        QVERIFY(field.clearButton()->isVisible());
    }
};

NORVANE_TEST(TstLeadListBars)
#include "tst_lead_list_bars.moc"
