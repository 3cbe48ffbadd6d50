/*
 * Checks the small widgets of the plan pages on their own, without a window fixture or a backend.
 * Each is built from a JSON record or a plain value and then asked for the texts it shows, with
 * the odd inputs first in mind: blank names, unknown codes, unreadable dates and missing fields.
 */
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "features/performance/models/pip_ui.h"
#include "features/performance/widgets/pip_pieces.h"

#include <QJsonArray>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace norvane::test;

namespace {

// A running plan with a full set of names and dates. The tests change single keys of it, so each
// difference on the card comes from the key they set.
QJsonObject active(int daysLeft)
{
    return {{"id", 1}, {"status", "ACTIVE"}, {"days_left", daysLeft}, {"employee_name", "Zoya Khan"},
            {"employee_code", "NV-0418"}, {"department_name", "Sales"}, {"start_date", "2025-03-05"},
            {"end_date", "2025-06-04"}};
}

} // namespace

class TstPipPieces : public QObject
{
    Q_OBJECT

private slots:
    void cardChipsAndProgress()
    {
        // Past its end date with a check-in due: only the red days chip speaks.
        QJsonObject late = active(-2);
        late["check_in_overdue"] = true;
        // A reviewer's name of blanks counts as none, so no reviewer chip appears below.
        late["reviewer_name"] = "  ";
        // Three items and no items_met key: the missing count is taken as 0, giving "0 of 3 met".
        late["items"] = QJsonArray{QJsonObject{}, QJsonObject{}, QJsonObject{}};
        late["check_ins"] = QJsonArray{QJsonObject{{"kind", "REVIEW"}, {"progress", "WOBBLY"}}};
        PipCard card(late, {}, true);
        QCOMPARE(card.title(), QStringLiteral("Zoya Khan"));
        QCOMPARE(card.subtitle(), QStringLiteral("NV-0418 · Sales"));
        QCOMPARE(card.chips(), (QStringList{"5 Mar – 4 Jun 2025", "2 days past the end date"}));
        QCOMPARE(card.progressText(), QStringLiteral("0 of 3 met"));
        QCOMPARE(card.progressFill(), 0.0);
        QVERIFY(showsText(&card, "WOBBLY"));
        // A progress code that is not known is shown as it came and gets a fallback tint.
        QCOMPARE(pip_ui::pipProgressTint("WOBBLY").rgba(), QRgb(0xFF94A3B8));

        // On time with a check-in due, a reviewer and an extension.
        QJsonObject due = active(9);
        due["check_in_overdue"] = true;
        due["extended"] = true;
        due["reviewer_name"] = "Meera Iyer";
        due["items"] = QJsonArray{QJsonObject{}, QJsonObject{}};
        due["items_met"] = 1;
        // With false as the last argument the card drops the person: the title is the plan's
        // general name, and the period moves from the chips to the subtitle.
        PipCard mine(due, {}, false);
        QCOMPARE(mine.title(), QStringLiteral("Performance Improvement Plan"));
        QCOMPARE(mine.subtitle(), QStringLiteral("5 Mar – 4 Jun 2025"));
        QCOMPARE(mine.chips(), (QStringList{"9 days left", "Reviewer: Meera Iyer", "Extended", "Check-in overdue"}));
        QCOMPARE(mine.progressText(), QStringLiteral("1 of 2 met"));

        // A draft has no days chip and, without items, no progress line.
        QJsonObject draft = active(9);
        draft["status"] = "DRAFT";
        PipCard quiet(draft, {}, true);
        QCOMPARE(quiet.chips(), QStringList{"5 Mar – 4 Jun 2025"});
        // -1 stands for no progress line at all, unlike the 0.0 above, which is an empty bar.
        QCOMPARE(quiet.progressFill(), -1.0);
    }

    void dateFieldBodyAndTimeline()
    {
        int taps = 0;
        PipDateField field(QStringLiteral("Due by"), QStringLiteral("2025-03-05"), [&] { ++taps; });
        QCOMPARE(field.shownDate(), QStringLiteral("5 Mar 2025"));
        // A text that can't be read as a date is shown unchanged rather than dropped.
        field.setDate(QStringLiteral("soon"));
        QCOMPARE(field.shownDate(), QStringLiteral("soon"));
        field.setDate(std::nullopt);
        QCOMPARE(field.shownDate(), QString());
        field.resize(220, 56);
        field.show();
        QTest::mouseClick(&field, Qt::LeftButton);
        QCOMPARE(taps, 1);

        // The label comes without a parent, so the test has to own it.
        std::unique_ptr<QLabel> blank(pip_ui::body("   "));
        QCOMPARE(blank->text(), QStringLiteral("Nothing written."));

        PipTimelineEntry entry(QJsonObject{{"kind", "EXTENSION"}, {"kind_display", "Extended"}, {"note", ""}});
        entry.show();
        QVERIFY(showsText(&entry, "—"));
        QVERIFY(showsText(&entry, "Nothing written."));
    }
};

NORVANE_TEST(TstPipPieces)
#include "tst_pip_pieces.moc"
