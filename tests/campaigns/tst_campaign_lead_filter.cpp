/*
 * Checks the campaign lead filter at two levels: the matching rules on plain leads, and the filter
 * dialog opened from a live detail screen. The screen tests register replies for campaign 7, wait
 * for the page to load, open the dialog, click chips or dates, and then read the result from the
 * screen's filter, the recorded requests or the drawn pixels. The role has to be stored and
 * LmsAccess reset before the screen is built. Edits in the dialog reach the screen's filter on
 * Apply, while Cancel leaves it as it was.
 */
#include "campaigns_fixture.h"
#include "support/app_look.h"
#include "support/fake_secure_store.h"
#include "support/norvane_test.h"

#include "core/session/lms_access.h"
#include "core/session/token_storage.h"
#include "core/utils/date_utils.h"
#include "core/widgets/date_range_pick_dialog.h"
#include "features/campaigns/models/campaign_lead_filter.h"
#include "features/campaigns/screens/campaign_detail_screen.h"

#include "support/widget_helpers.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QImage>
#include <QScrollArea>
#include <QDialog>
#include <QPushButton>
#include <QTest>

using namespace campaigns_test;
using namespace norvane::test;

namespace {

// Builds a lead with just the fields these filter tests set. By default it has no creation time
// and no holder, which is how an unassigned lead is expressed.
Lead lead(qint64 id, const QString &status, const QString &createdAt = {},
          std::optional<qint64> holder = std::nullopt)
{
    Lead l;
    l.id = id;
    l.status = status;
    l.createdAt = createdAt;
    l.assignedUserId = holder;
    return l;
}

} // namespace

// The detail's lead filter: closed leads, holders and "Added between" by India day.
class TstCampaignLeadFilter : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;

private slots:
    void init() { m_backend = signedInBackend(); }
    void cleanup() { m_backend.reset(); }

    void rules()
    {
        // An empty filter is not a pass-all: it counts zero active rules yet still hides CONVERTED
        // and LOST leads.
        const CampaignLeadFilter none;
        QCOMPARE(none.activeCount(), 0);
        QVERIFY(none.matches(lead(1, "NEW")));
        QVERIFY(!none.matches(lead(2, "CONVERTED")));
        QVERIFY(!none.matches(lead(3, "LOST")));

        CampaignLeadFilter lost;
        lost.statuses = {"LOST"};
        // Naming a closed status lifts the default hiding and also reports that closed leads are
        // wanted, which the screen test below sees as closed=1 in the request.
        QVERIFY(lost.wantsClosed());
        QVERIFY(lost.matches(lead(3, "LOST")));
        QVERIFY(!lost.matches(lead(1, "NEW")));

        CampaignLeadFilter held;
        held.holders = {7};
        QVERIFY(held.matches(lead(1, "NEW", {}, 7)));
        // A lead without a holder fails a holder filter instead of slipping through.
        QVERIFY(!held.matches(lead(1, "NEW")));
    }

    // Qt Test runs the slot of the same name once per row. The column names and types must agree
    // with the QFETCH lines there.
    void addedBetweenIsAnIndiaDay_data()
    {
        QTest::addColumn<QString>("createdAt");
        QTest::addColumn<bool>("inside");
        QTest::newRow("23:59 India on the last day") << "2025-03-05T23:59:00+05:30" << true;
        // 20:00 UTC plus 5:30 is 01:30 on 6 March in India, one day past the end.
        QTest::newRow("20:00 UTC is the next India day") << "2025-03-05T20:00:00Z" << false;
        // 18:45 UTC on 2 March plus 5:30 is 00:15 on 3 March in India, so the lead counts although
        // its UTC date is before the range.
        QTest::newRow("18:00 UTC the day before is the first day") << "2025-03-02T18:45:00Z" << true;
        // A creation time that cannot be parsed falls outside a date range.
        QTest::newRow("unreadable") << "soon" << false;
    }
    void addedBetweenIsAnIndiaDay()
    {
        QFETCH(QString, createdAt);
        QFETCH(bool, inside);
        CampaignLeadFilter f;
        f.from = QDate(2025, 3, 3);
        f.to = QDate(2025, 3, 5);
        // Both ends of the range together count as one active rule.
        QCOMPARE(f.activeCount(), 1);
        QCOMPARE(f.matches(lead(1, "NEW", createdAt)), inside);
        QVERIFY(CampaignLeadFilter().matches(lead(1, "NEW", createdAt))); // no date: no rule
    }

    // The chip groups wrap inside the dialog's width; labels are colour circles, ringed and
    // ticked when chosen.
    void groupsWrapAndLabelsAreSwatches()
    {
        fakeSecureStore().values.insert(TokenStorage::kLmsRole, "TL");
        LmsAccess::resetForTesting();
        m_backend->on("GET", detailPath(7), FakeBackend::json(200, detailJson(7, {"", ""})));
        m_backend->on("GET", kCampaignsApi, FakeBackend::json(200, QJsonArray{campaignJson(7, "C", 2)}));
        Campaign c;
        c.id = 7;
        c.name = QStringLiteral("C");
        CampaignDetailScreen screen(c);
        QSignalSpy loaded(&screen, &CampaignDetailScreen::loaded);
        screen.show();
        QVERIFY(loaded.wait(5000));
        click(&screen, "openFilters");
        QDialog *dialog = waitForDialog("leadFilterDialog");
        QVERIFY(dialog);
        auto *scroll = dialog->findChild<QScrollArea *>();
        QVERIFY(scroll);
        // Lets the layout settle before positions and widths are measured.
        QTest::qWait(50);
        const int room = scroll->viewport()->width();
        QVERIFY(room > 400);
        for (const char *name : {"status_LOST", "source_OTHER", "type_INTRODUCER"}) {
            auto *chip = dialog->findChild<QAbstractButton *>(name);
            QVERIFY2(chip, name);
            // The position is taken relative to the scrolled content, so the current scroll offset
            // does not matter. QRect::right() is the last column inside the chip: one at x 300 and
            // 100 wide ends at 399 and fits a room of 400.
            const QRect inBody(chip->mapTo(scroll->widget(), QPoint(0, 0)), chip->size());
            QVERIFY2(inBody.right() < room, name);
        }
        // The first status chip and the last one sit on different lines.
        auto *first = dialog->findChild<QAbstractButton *>("status_NEW");
        auto *last = dialog->findChild<QAbstractButton *>("status_LOST");
        QVERIFY(last->mapTo(dialog, QPoint(0, 0)).y() > first->mapTo(dialog, QPoint(0, 0)).y());

        auto *red = dialog->findChild<QAbstractButton *>("label_RED");
        QVERIFY(red);
        QCOMPARE(red->size(), QSize(28, 28));
        QVERIFY(red->text().isEmpty());
        QImage img = red->grab().toImage();
        const QPoint mid(img.width() / 2, img.height() / 2);
        // rgb() carries alpha in its top byte; the mask drops it so that only the colour is
        // compared.
        QCOMPARE(img.pixelColor(mid).rgb() & 0xFFFFFF, 0xDC2626u);
        red->click();
        img = red->grab().toImage();
        // A ring of #1E293B at the edge, the check in white across the middle.
        const qreal ratio = img.devicePixelRatio();
        // Samples the middle of the top edge, one logical pixel down, scaled to device pixels: at
        // ratio 2 that is (28, 2). The tolerance of 40 allows for smoothing, yet the swatch's own
        // red of 220 is far from the ring's 30.
        const QColor edge = img.pixelColor(QPoint(int(14 * ratio), int(1 * ratio)));
        QVERIFY2(qAbs(edge.red() - 0x1E) < 40 && qAbs(edge.blue() - 0x3B) < 40, qPrintable(edge.name()));
        bool white = false;
        // Scans a row just below the middle for a near-white pixel. The red fill has a lightness
        // of (220 + 38) / 2 = 129, so it cannot pass the 240 threshold.
        for (int x = 0; x < img.width(); ++x)
            white = white || img.pixelColor(x, img.height() / 2 + int(2 * ratio)).lightness() > 240;
        QVERIFY(white);
        click(dialog, "filterApply");
        QVERIFY(waitUntil([&] { return screen.filter().labels == QSet<QString>{QStringLiteral("RED")}; }));
    }

    // Under the application's style sheet a chosen chip stands apart from the others: filled
    // where the others are light.
    void chosenChipStandsOut()
    {
        // Declared before the screen, so it is destroyed after it and the look covers the widgets'
        // whole life.
        const norvane::test::AppLookScope look;
        fakeSecureStore().values.insert(TokenStorage::kLmsRole, "TL");
        LmsAccess::resetForTesting();
        m_backend->on("GET", detailPath(7), FakeBackend::json(200, detailJson(7, {"", ""})));
        m_backend->on("GET", kCampaignsApi, FakeBackend::json(200, QJsonArray{campaignJson(7, "C", 2)}));
        Campaign c;
        c.id = 7;
        c.name = QStringLiteral("C");
        CampaignDetailScreen screen(c);
        QSignalSpy loaded(&screen, &CampaignDetailScreen::loaded);
        // The window's own size: the dialog shows its chips whole, none cut by its scroll.
        screen.resize(1280, 720);
        screen.show();
        QVERIFY(loaded.wait(5000));
        click(&screen, "openFilters");
        QDialog *dialog = waitForDialog("leadFilterDialog");
        QVERIFY(dialog);
        auto *chosen = dialog->findChild<QPushButton *>("status_NEW");
        auto *other = dialog->findChild<QPushButton *>("status_LOST");
        QVERIFY(chosen && other);
        chosen->click();
        QVERIFY(chosen->isChecked() && !other->isChecked());
        // Read off the dialog as drawn, so that a translucent fill shows over what lies under it.
        const QImage drawn = dialog->grab().toImage();
        // Reads one pixel near the chip's left edge at half height, from the picture taken after
        // the click. The chip's position is mapped to the dialog and then scaled by the device
        // pixel ratio.
        const auto fill = [&](QWidget *chip) {
            const QPoint at = chip->mapTo(dialog, QPoint(4, chip->height() / 2));
            return drawn.pixelColor(at * drawn.devicePixelRatio());
        };
        const QColor on = fill(chosen), off = fill(other);
        // The difference is signed: the chosen chip must be the darker one, by more than 80 of
        // 255.
        QVERIFY2(off.lightness() - on.lightness() > 80, qPrintable(on.name() + " / " + off.name()));
        click(dialog, "filterCancel");
    }

    void askingForLostReloadsWithClosedLeads()
    {
        fakeSecureStore().values.insert(TokenStorage::kLmsRole, "TL");
        LmsAccess::resetForTesting();
        m_backend->on("GET", detailPath(7), FakeBackend::json(200, detailJson(7, {"", ""})));
        m_backend->on("GET", kCampaignsApi, FakeBackend::json(200, QJsonArray{campaignJson(7, "C", 2)}));
        Campaign c;
        c.id = 7;
        c.name = QStringLiteral("C");
        CampaignDetailScreen screen(c);
        QSignalSpy loaded(&screen, &CampaignDetailScreen::loaded);
        screen.show();
        QVERIFY(loaded.wait(5000));
        // Cancel changes nothing; Apply with Lost ticked reloads with closed leads.
        click(&screen, "openFilters");
        QDialog *dialog = waitForDialog("leadFilterDialog");
        QVERIFY(dialog);
        dialog->findChild<QPushButton *>("status_LOST")->click();
        click(dialog, "filterCancel");
        // The dialog is opened again under the same name, so the first one has to be gone before
        // the next lookup.
        QVERIFY(waitUntil([&] { return !dialog->isVisible(); }));
        QVERIFY(screen.filter().isEmpty());
        click(&screen, "openFilters");
        dialog = waitForDialog("leadFilterDialog");
        QVERIFY(dialog);
        dialog->findChild<QPushButton *>("status_LOST")->click();
        click(dialog, "filterApply");
        // The spy is reused from the first load; wait() succeeds only on a new signal, so this
        // proves that Apply caused a reload.
        QVERIFY(loaded.wait(5000));
        QCOMPARE(child<QPushButton>(&screen, "openFilters")->text(), QStringLiteral("Filters (1)"));
        const auto sent = m_backend->requests("GET", detailPath(7));
        // The last request is the reload, and comparing the whole query also shows that no other
        // filter is sent to the server.
        QCOMPARE(sent.last().query.toString(), QStringLiteral("closed=1"));
        QVERIFY(screen.shown().isEmpty()); // both leads are NEW

        // "Added between" opens the one range picker; the picked days label the button and
        // the filter, and it starts on them next time.
        click(&screen, "openFilters");
        dialog = waitForDialog("leadFilterDialog");
        QVERIFY(dialog);
        QCOMPARE(child<QPushButton>(dialog, "pickDates")->text(), QStringLiteral("Pick dates"));
        QVERIFY(!child<QPushButton>(dialog, "pickDates")->icon().isNull()); // the date-range icon
        click(dialog, "pickDates");
        auto *picker = qobject_cast<DateRangePickDialog *>(waitForDialog("dateRangePickDialog"));
        QVERIFY(picker);
        QCOMPARE(picker->calendar()->minimumDate(), QDate(2020, 1, 1));
        // The upper limit follows the current year in India, so the expected value is computed
        // rather than fixed.
        QCOMPARE(picker->calendar()->maximumDate(), QDate(date_utils::todayIst().year() + 1, 1, 1));
        QVERIFY(!picker->start().isValid());
        // The first choice sets the start and the second the end. The button then shows
        // day/month/year without leading zeros.
        picker->choose(QDate(2025, 3, 5));
        picker->choose(QDate(2025, 3, 9));
        click(picker, "dateRangeSave");
        QVERIFY(waitUntil([&] { return child<QPushButton>(dialog, "pickDates")->text() == QStringLiteral("5/3/2025 – 9/3/2025"); }));
        // The filter has not been applied yet, so the reopened picker can only get these days from
        // the dialog's own pending state.
        click(dialog, "pickDates");
        picker = qobject_cast<DateRangePickDialog *>(waitForDialog("dateRangePickDialog"));
        QVERIFY(picker);
        QCOMPARE(picker->start(), QDate(2025, 3, 5));
        QCOMPARE(picker->end(), QDate(2025, 3, 9));
        // Cancelling the picker must keep the days chosen earlier; the checks after Apply confirm
        // that they reach the screen's filter.
        click(picker, "dateRangeCancel");
        click(dialog, "filterApply");
        QVERIFY(waitUntil([&] { return screen.filter().from == QDate(2025, 3, 5); }));
        QCOMPARE(screen.filter().to, QDate(2025, 3, 9));
    }
};

NORVANE_TEST(TstCampaignLeadFilter)
#include "tst_campaign_lead_filter.moc"
