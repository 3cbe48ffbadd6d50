/*
 * Runs the asset detail page, and the incident and policy forms reached from the same feature, in
 * a test window against a fake backend. A test first scripts the replies, then opens the page,
 * works its fields and buttons, and reads back the form, the notes on screen and the requests the
 * backend recorded. Replies have to be in place before the page is pushed, since it starts loading
 * then. The window fixture and the test clock outlast a single test, so cleanup() resets both
 * between tests.
 */
#include "assets/asset_test_support.h"
#include "core/utils/date_utils.h"
#include "support/fake_file_selector.h"
#include "support/fake_platform.h"
#include "support/newest_load.h"
#include "support/norvane_test.h"
#include "support/app_look.h"

#include "core/async.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/perf_save_bar.h"
#include "features/assets/screens/asset_detail_screen.h"
#include "features/assets/screens/asset_incident_form.h"
#include "features/assets/screens/asset_policy_screen.h"
#include "features/assets/widgets/asset_controls.h"
#include "features/assets/widgets/asset_photos.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"

#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace norvane::test;
using asset_test::api;
using asset_test::asset;

namespace {

// Two people in different departments, so that picking employee 5 has one right outcome:
// department 3, shown as IT.
const QJsonArray kEmployees{
    QJsonObject{{"id", 5}, {"full_name", "Ravi Kumar"}, {"department", 3}, {"department_name", "IT"}},
    QJsonObject{{"id", 6}, {"full_name", "Asha Rao"}, {"department", 4}, {"department_name", "Sales"}},
};

// Uses the India day, the same clock helper that the warranty test fixes, and not the machine's
// local day. Dates the page fills in by itself are compared with this text.
QString todayText()
{
    return date_utils::todayIst().toString(QStringLiteral("yyyy-MM-dd"));
}

// Ids run from 101 to 100 + n, so photos(9) gives 101 to 109 and its first entry is 101. The
// multipart test relies on that number when it reads the removed photo's id.
QJsonArray photos(int n)
{
    QJsonArray out;
    for (int i = 1; i <= n; ++i)
        out.append(QJsonObject{{"id", 100 + i}, {"image", QStringLiteral("/media/assets/p%1.jpg").arg(i)}});
    return out;
}

// A picked file with JPEG bytes of that size, written under dir.
platform::PickedFile jpeg(const QTemporaryDir &dir, const QString &name, qint64 size, bool image = true)
{
    // The refused kind starts with a GIF signature, so it fails a check of the contents however
    // the file is named.
    QByteArray data("GIF89a");
    if (image) {
        // A real JPEG, padded after its end marker to the size wanted.
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::darkBlue);
        QBuffer buffer(&data);
        // The GIF marker has to go before the encoder writes, so that the bytes begin as a JPEG.
        data.clear();
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "JPG");
    }
    // A size below the encoded picture's length makes the count negative. QByteArray then comes
    // out empty and nothing is added.
    data.append(QByteArray(size - data.size(), 'x'));
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(data);
    f.close();
    // The bytes are handed over in memory as well as on disk. The file at path lasts as long as
    // dir, because QTemporaryDir deletes its folder when it is destroyed.
    return {name, path, size, data};
}

} // namespace

class TstAssetDetail : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this after each test function and each data row, also when a QVERIFY has
    // returned early, so the next one starts without a window left open.
    void cleanup()
    {
        m_fx.close();
        // A clock left over from the warranty test would make todayText() give 2099-03-10 in the
        // tests that run after it.
        date_utils::setClockForTesting({});
    }

    // Opens the page for a stored asset, or for a new one when id is empty, and gives null if the
    // window or the page can't be had, so callers check the result first. Although it stands among
    // the private slots, Qt Test doesn't run it as a test, because it takes parameters and returns
    // a value.
    AssetDetailScreen *open(FakeBackend &backend, std::optional<qint64> id)
    {
        // This sets a successful employee list on the backend that is passed in, so a test that
        // needs the list to fail has to open the page itself.
        backend.on("GET", api("/employees/"), FakeBackend::json(200, kEmployees));
        if (!asset_test::openWindow(m_fx))
            return nullptr;
        QVariantMap args;
        // The argument is left out altogether for a new asset, rather than sent as zero.
        if (id)
            args.insert(asset_routes::argAssetId, *id);
        auto *screen = m_fx.push<AssetDetailScreen>(asset_routes::detail(), args);
        // Ends when the save bar shows or the page turns out to be read-only. The result is
        // dropped on purpose of the flow: a page whose load failed has no visible bar and is still
        // returned for the test to look at.
        if (screen)
            waitUntil([&] { return screen->saveBar()->isVisible() || !screen->canEdit(); }, 2000);
        return screen;
    }

    // Walks one page through several statuses in a row, because part of what is checked is what a
    // status change clears or fills in from the one before. blocker() gives the first unmet
    // demand, so satisfying one brings up the next.
    void blockersInOrderAndStatusRules()
    {
        auto backend = asset_test::backendWith({asset_test::kEdit});
        // The full asset list tells the assignee picker who already holds something. An empty one
        // means there is nobody to warn about.
        backend->on("GET", api("/assets/"), FakeBackend::json(200, QJsonArray{}));
        auto *screen = open(*backend, std::nullopt);
        QVERIFY(screen);
        QCOMPARE(screen->saveBar()->note(), QStringLiteral("Give the asset a name to save it."));
        QVERIFY(!screen->saveBar()->button()->isEnabled());
        typeText(screen, QStringLiteral("assetNameField"), QStringLiteral("ThinkPad"));
        // With the name given, the same note stops demanding something and turns into a hint about
        // the blank ID.
        QCOMPARE(screen->saveBar()->note(), QStringLiteral("Leave the asset ID blank and the register numbers it."));

        screen->chooseStatus(QStringLiteral("ASSIGNED"));
        QCOMPARE(screen->blocker(), QStringLiteral("Pick who the asset is assigned to."));
        screen->chooseAssignee(5);
        // The test sets no department. It comes from the chosen employee's row: id 5 carries
        // department 3.
        QCOMPARE(screen->form().department, std::optional<qint64>(3));
        QVERIFY(waitForText(screen, QStringLiteral("IT")));
        // The assignee is settled now, so the missing photo is the next thing in the way. The page
        // also says so in a sentence of its own.
        QCOMPARE(screen->blocker(), QStringLiteral("Add at least one photo — an asset can't be assigned without one."));
        QVERIFY(showsText(screen, QStringLiteral("An asset can't be assigned without a photo. Add at least one to save this.")));

        screen->chooseStatus(QStringLiteral("UNDER_REPAIR"));
        QCOMPARE(screen->blocker(), QStringLiteral("Say who the asset was handed to for repair."));
        // Moving to repair fills in today as the day it was sent, and the next check shows that it
        // also lets go of the assignee and department set under ASSIGNED.
        QCOMPARE(screen->form().sentDate, todayText());
        QVERIFY(!screen->form().assignee && !screen->form().department);
        typeText(screen, QStringLiteral("assetVendorField"), QStringLiteral("FixIt"));
        typeText(screen, QStringLiteral("assetCostField"), QStringLiteral("1200"));
        // An empty blocker means that nothing stands in the way of saving.
        QCOMPARE(screen->blocker(), QString());
        // Back to repair from elsewhere empties the repair texts again.
        screen->chooseStatus(QStringLiteral("IN_STOCK"));
        screen->chooseStatus(QStringLiteral("UNDER_REPAIR"));
        QCOMPARE(screen->form().vendor, QString());
        QCOMPARE(screen->form().cost, QString());

        screen->chooseStatus(QStringLiteral("RETURNED"));
        // The return date is filled in on the change of status, as the sent date was for repair.
        QCOMPARE(screen->form().returnDate, todayText());
        // The first argument is IN_STOCK in both calls. What brings REPAIRED into the offer is
        // UNDER_REPAIR as the second one.
        QCOMPARE(asset_form::offeredStatuses("IN_STOCK", "").contains("REPAIRED"), false);
        QCOMPARE(asset_form::offeredStatuses("IN_STOCK", "UNDER_REPAIR").contains("REPAIRED"), true);
    }

    // Under the application's look the Category drop-down's outline starts and ends where
    // the Brand / model field's beside it does.
    void categoryMatchesTheFieldBesideIt()
    {
        // Declared before the window is opened, so the widgets are built under this look, and kept
        // in scope until the picture has been taken.
        const AppLookScope look;
        auto backend = asset_test::backendWith({asset_test::kEdit});
        backend->on("GET", api("/assets/"), FakeBackend::json(200, QJsonArray{}));
        auto *screen = open(*backend, std::nullopt);
        QVERIFY(screen);
        auto *category = screen->findChild<QWidget *>(QStringLiteral("assetCategory"));
        auto *brand = screen->findChild<QWidget *>(QStringLiteral("assetBrandField"));
        QVERIFY(category && brand);
        QTRY_VERIFY(category->isVisible() && brand->isVisible());
        // Gives layout and painting a moment to settle, because the positions read next must match
        // the picture grabbed after them.
        QTest::qWait(50);
        QWidget *page = screen->window();
        // Both rectangles are mapped to the window, since positions relative to different parents
        // could not be compared with each other or with the picture.
        const QRect c(category->mapTo(page, QPoint()), category->size());
        const QRect b(brand->mapTo(page, QPoint()), brand->size());
        QVERIFY(c.top() < b.bottom() && b.top() < c.bottom()); // side by side
        const QImage picture = page->grab().toImage();
        // The picture is in device pixels while the rectangles are in logical ones, so every
        // coordinate is multiplied by this before a pixel is read.
        const qreal ratio = picture.devicePixelRatio();
        // The first and last rows, down a column through the field, that differ from the
        // card around it.
        const auto outline = [&](const QRect &field) {
            // A column three fifths of the way across. A field at left 100 and 200 wide gives 220,
            // or 440 in the picture at a ratio of 2.
            const int x = int((field.left() + field.width() * 3 / 5) * ratio);
            // Both fields are scanned over the same rows, from 3 above the higher top to 3 below
            // the lower bottom. With tops at 100 and 102 the scan starts at 97 for both, so the
            // rows found can be compared directly.
            const int from = int((std::min(c.top(), b.top()) - 3) * ratio);
            const int to = int((std::max(c.bottom(), b.bottom()) + 3) * ratio);
            // The starting pixel lies above both fields and stands for the card's colour. Any
            // other colour further down counts as part of the field.
            const QRgb card = picture.pixel(x, from);
            int first = -1;
            int last = -1;
            for (int y = from; y <= to; ++y)
                if (picture.pixel(x, y) != card) {
                    // first keeps the earliest differing row while last moves on with each one
                    // found, so marks inside the field don't matter. If nothing differs, both stay
                    // at -1.
                    if (first < 0)
                        first = y;
                    last = y;
                }
            return std::pair{first, last};
        };
        const auto brandOutline = outline(b);
        // Without this, two columns in which nothing was drawn would both give -1 and -1 and
        // compare as equal.
        QVERIFY(brandOutline.first >= 0);
        QCOMPARE(outline(c), brandOutline);
    }

    // Text that is no amount blocks the save and sends nothing. A grouped amount is sent as plain
    // digits with two decimals.
    void amountsGoThroughTheMoneyHelper()
    {
        auto backend = asset_test::backendWith({asset_test::kEdit});
        backend->on("GET", api("/assets/"), FakeBackend::json(200, QJsonArray{}));
        backend->on("POST", api("/assets/"), FakeBackend::json(201, QJsonObject{{"id", 9}}));
        auto *screen = open(*backend, std::nullopt);
        QVERIFY(screen);
        typeText(screen, QStringLiteral("assetNameField"), QStringLiteral("Desk"));
        typeText(screen, QStringLiteral("assetValueField"), QStringLiteral("12k"));
        QVERIFY(waitForText(screen, QStringLiteral("Enter the amount in rupees, like 45000 or 45,000.50.")));
        QVERIFY(!screen->saveBar()->button()->isEnabled());
        // Calls save() directly, past the disabled button, to show that the save itself refuses
        // the bad amount too.
        detach(screen->save());
        // There is no event to wait for when nothing should happen, so a mistaken request gets a
        // short while to turn up before the count is read.
        QTest::qWait(50);
        QCOMPARE(backend->requests("POST", api("/assets/")).size(), 0);
        auto *value = findChildWidget<QLineEdit>(screen, "assetValueField");
        value->clear();
        typeText(value, QStringLiteral("45,000"));
        click(screen->saveBar()->button());
        QVERIFY(backend->waitForRequests("POST", api("/assets/"), 1));
        const QJsonObject body = backend->requests("POST", api("/assets/")).first().json().toObject();
        // The comma is dropped and the decimals are added: 45,000 becomes 45000.00.
        QCOMPARE(body.value("asset_value").toString(), QStringLiteral("45000.00"));
        // Fields left alone still go into the body: the repair cost as the text 0, the person and
        // the date as JSON null, and the category as OTHER.
        QCOMPARE(body.value("repair_cost").toString(), QStringLiteral("0"));
        QCOMPARE(body.value("assigned_to"), QJsonValue(QJsonValue::Null));
        QCOMPARE(body.value("return_date"), QJsonValue(QJsonValue::Null));
        QCOMPARE(body.value("category").toString(), QStringLiteral("OTHER"));
        QVERIFY(m_fx.waitForSnack(QStringLiteral("Asset created")));
        // After a successful save the page closes and the route below it is current again.
        QVERIFY(m_fx.waitForRoute(QStringLiteral("/start")));
    }

    // The limit of 10 counts stored and new photos together, so the numbers run 9 + 1 = 10, then 8
    // + 1 = 9 after a stored one is dropped, then 8 + 2 = 10 at the end.
    void photoLimitsAndMultipartSave()
    {
        QTemporaryDir dir;
        auto backend = asset_test::backendWith({asset_test::kEdit});
        backend->on("GET", api("/assets/"), FakeBackend::json(200, QJsonArray{}));
        backend->on("GET", api("/assets/3/"),
                    FakeBackend::json(200, asset(3, "IN_STOCK", QJsonObject{{"photos", photos(9)}})));
        backend->on("PUT", api("/assets/3/"), FakeBackend::json(200, QJsonObject{{"id", 3}}));
        auto *screen = open(*backend, 3);
        QVERIFY(screen);
        QCOMPARE(screen->photoCount(), 9);
        // The first file is exactly 1048576 bytes, the largest size accepted, and takes the tenth
        // place. The other two are turned away for want of room.
        screen->takePhotos({jpeg(dir, "a.jpg", 1048576), jpeg(dir, "b.png", 100), jpeg(dir, "c.jpg", 100)});
        QCOMPARE(screen->newPhotoCount(), 1);
        QVERIFY(m_fx.waitForSnack(QStringLiteral("An asset can carry 10 photos at most.")));
        QVERIFY(!findChildWidget<AssetPhotoAddTile>(screen, "assetPhotoAdd")->isActive());
        // Every refusal met before the limit is named beside the limit's message.
        screen->takePhotos({jpeg(dir, "huge.jpg", 1048577), jpeg(dir, "fake.png", 50, false),
                            jpeg(dir, "d.jpg", 100)});
        QCOMPARE(screen->newPhotoCount(), 1);
        QVERIFY(m_fx.waitForSnack(
            QStringLiteral("“huge.jpg” is larger than 1 MB. “fake.png” is not a JPG, PNG or WEBP "
                           "image. An asset can carry 10 photos at most.")));

        // Removing a stored one frees a place; one byte over 1 MB and a renamed non-image fail.
        screen->dropSavedPhoto(screen->keptPhotos().first().toObject());
        screen->takePhotos({jpeg(dir, "big.jpg", 1048577)});
        QVERIFY(m_fx.waitForSnack(QStringLiteral("“big.jpg” is larger than 1 MB.")));
        // The name ends in an accepted extension, in capitals, so it is the contents that get the
        // file refused.
        screen->takePhotos({jpeg(dir, "fake.JPG", 50, false)});
        QVERIFY(m_fx.waitForSnack(QStringLiteral("“fake.JPG” is not a JPG, PNG or WEBP image.")));
        QCOMPARE(screen->newPhotoCount(), 1);
        // This time the file comes through the add tile and the file selector instead of a direct
        // call. The tile is active again because a place is free, and the extension in capitals is
        // accepted with real JPEG bytes behind it.
        fakeFileSelector().nextFiles = {jpeg(dir, "d.JPG", 2049)};
        click(findChildWidget<QWidget>(screen, "assetPhotoAdd"));
        QVERIFY(waitUntil([&] { return screen->newPhotoCount() == 2; }));
        // The page must ask the selector for the bytes as well as the name.
        QVERIFY(fakeFileSelector().requests.last().readData);

        click(screen->saveBar()->button());
        QVERIFY(backend->waitForRequests("PUT", api("/assets/3/"), 1));
        const RecordedRequest put = backend->requests("PUT", api("/assets/3/")).first();
        // Several parts share the name photos, so they are counted one by one. The 2 are the new
        // files; the 8 stored ones that stay are not sent again.
        int photoParts = 0;
        for (const auto &p : put.parts)
            if (p.name == u"photos")
                ++photoParts;
        QCOMPARE(photoParts, 2);
        // Checked first because the next line reads through the result.
        QVERIFY(put.part("remove_photos"));
        QCOMPARE(put.part("remove_photos")->data, QByteArray("101"));
        QCOMPARE(put.part("status")->data, QByteArray("IN_STOCK"));
        QVERIFY(m_fx.waitForSnack(QStringLiteral("Asset updated")));
    }

    // Finishing a repair takes one dialog, which records the cost and the new place and saves the
    // asset with a PUT, without the page's own save button.
    void repairDoneToStock()
    {
        auto backend = asset_test::backendWith({asset_test::kEdit});
        backend->on("GET", api("/assets/"), FakeBackend::json(200, QJsonArray{}));
        backend->on("GET", api("/assets/4/"),
                    FakeBackend::json(200, asset(4, "UNDER_REPAIR", QJsonObject{{"repair_vendor", "FixIt"},
                                                                                {"repair_sent_date", "2025-01-05"},
                                                                                {"repair_cost", "0"}})));
        backend->on("PUT", api("/assets/4/"), FakeBackend::json(200, QJsonObject{{"id", 4}}));
        auto *screen = open(*backend, 4);
        QVERIFY(screen);
        click(screen, QStringLiteral("assetRepairDone"));
        QDialog *dialog = waitForDialog(QStringLiteral("repairDoneDialog"));
        QVERIFY(dialog);
        // The vendor's name in the sentence comes from the stored record, FixIt.
        QVERIFY(showsText(dialog, QStringLiteral("Back from FixIt. Record the day and the bill, and say where it goes now.")));
        auto *cost = findChildWidget<QLineEdit>(dialog, "repairDoneCost");
        // The spaces are there to be trimmed: the text is sent as 850.00 and takes the place of
        // the stored 0.
        cost->setText(QStringLiteral("  850 "));
        click(dialog, QStringLiteral("wfTab_IN_STOCK"));
        click(qobject_cast<WfFormDialog *>(dialog)->submitButton());
        QVERIFY(backend->waitForRequests("PUT", api("/assets/4/"), 1));
        const QJsonObject body = backend->requests("PUT", api("/assets/4/")).first().json().toObject();
        QCOMPARE(body.value("status").toString(), QStringLiteral("IN_STOCK"));
        // The test leaves the dialog's date alone, so this is its starting value, today in India.
        QCOMPARE(body.value("repair_returned_date").toString(), todayText());
        QCOMPARE(body.value("repair_cost").toString(), QStringLiteral("850.00"));
        // The vendor stays on the record after the asset has gone to stock, while the person, the
        // department and both dates of an assignment are sent as null.
        QCOMPARE(body.value("repair_vendor").toString(), QStringLiteral("FixIt"));
        for (const char *key : {"assigned_to", "department", "issue_date", "return_date"})
            QCOMPARE(body.value(key), QJsonValue(QJsonValue::Null));
    }

    // Holdings that fail to load are told where an assignee is picked, with Retry: never a
    // picker that quietly warns about nobody.
    void failedHoldingsAreTold()
    {
        // The asset itself loads and the list of all assets fails, so the page has to stay usable
        // and tell of the failure in one place. ASSIGNED is the status under which an assignee is
        // picked.
        auto backend = asset_test::backendWith({asset_test::kEdit});
        backend->on("GET", api("/assets/"),
                    FakeBackend::json(500, QJsonObject{{"detail", "Assets are down"}}));
        backend->on("GET", api("/assets/4/"),
                    FakeBackend::json(200, asset(4, "ASSIGNED", QJsonObject{{"assigned_to", 5}})));
        auto *screen = open(*backend, 4);
        QVERIFY(screen);
        QVERIFY(waitUntil([&] { return screen->findChild<QWidget *>("assetHoldingsFailure"); }));
        auto *failure = screen->findChild<QWidget *>("assetHoldingsFailure");
        QVERIFY(waitForText(failure, QStringLiteral("Assets are down")));
        QVERIFY(showsText(failure, QStringLiteral("Who already holds assets could not be loaded")));

        // The good reply has to be set before the click, since Retry asks again at once.
        backend->on("GET", api("/assets/"), FakeBackend::json(200, QJsonArray{}));
        click(failure, QStringLiteral("errorRetryButton"));
        // The count includes the failed first answer, so 2 means that the one to Retry has come
        // in.
        QVERIFY(backend->waitForReplies("GET", api("/assets/"), 2));
        QVERIFY(waitUntil([&] {
            // Looked up afresh on each try, because a reload may delete the block and the earlier
            // pointer would then dangle. Gone and hidden both count as cleared.
            auto *shown = screen->findChild<QWidget *>("assetHoldingsFailure");
            return !shown || !shown->isVisibleTo(screen);
        }));
    }

    // A new asset whose employee list failed tells it where the assignee is picked, with Retry,
    // and the picker is off (it stayed live, a tap saying only "Employee list unavailable");
    // the list that comes on Retry turns it on.
    void failedEmployeeListIsToldWhereTheAssigneeIsPicked()
    {
        auto backend = asset_test::backendWith({asset_test::kEdit});
        backend->on("GET", api("/assets/"), FakeBackend::json(200, QJsonArray{}));
        // The first request gets the failure, and the one that Retry makes gets the list.
        backend->onSequence(
            "GET", api("/employees/"),
            {FakeBackend::json(500, QJsonObject{{"detail", "Directory is offline"}}),
             FakeBackend::json(200, kEmployees)});
        // The page is pushed by hand here because open() would set a successful employee list over
        // the failing one.
        QVERIFY(asset_test::openWindow(m_fx));
        auto *screen = m_fx.push<AssetDetailScreen>(asset_routes::detail(), QVariantMap{});
        QVERIFY(screen);
        QVERIFY(backend->waitForReplies("GET", api("/employees/"), 1));
        // Waits for the load to end before the status is changed, so the picker is judged on the
        // failed answer and not on a load still under way.
        QTRY_VERIFY(!screen->isLoading());
        screen->chooseStatus(QStringLiteral("ASSIGNED"));
        QWidget *failure = nullptr;
        // The lookup is repeated on each try and keeps the widget it found for the checks that
        // follow.
        QTRY_VERIFY(
            (failure = screen->findChild<QWidget *>(QStringLiteral("assetEmployeesFailure"))) &&
            failure->isVisible());
        QCOMPARE(qobject_cast<ErrorRetryBlock *>(failure)->message(),
                 QStringLiteral("Employees could not be loaded: Directory is offline"));
        auto *picker = screen->findChild<QWidget *>(QStringLiteral("assetAssignee"));
        QVERIFY(picker);
        QVERIFY(!picker->isEnabled());

        click(failure, QStringLiteral("errorRetryButton"));
        QVERIFY(backend->waitForReplies("GET", api("/employees/"), 2));
        // Here the block has to be gone, not merely hidden.
        QTRY_VERIFY(!screen->findChild<QWidget *>(QStringLiteral("assetEmployeesFailure")));
        // The picker is fetched again, since the one found before Retry may have been replaced.
        QTRY_VERIFY((picker = screen->findChild<QWidget *>(QStringLiteral("assetAssignee"))) &&
                    picker->isEnabled());
        // Shows that the new list is really in use, as department 3 can be had from its row for
        // employee 5.
        screen->chooseAssignee(5);
        QCOMPARE(screen->form().department, std::optional<qint64>(3));
    }

    // The warranty is over from its India expiry day on, whatever the machine's zone.
    void warrantyIsOverFromItsIndiaDay()
    {
        // Lasts to the end of the test, so the machine's day differs from India's through both
        // cases.
        const norvane::test::MachineZone zone("America/New_York");
        // 04:00 UTC on 10 March 2099 is 09:30 on 10 March in India, still 9 March in New York.
        date_utils::setClockForTesting(
            [] { return QDateTime(QDate(2099, 3, 10), QTime(4, 0), QTimeZone::utc()); });
        // At the fixed moment it is 10 March in India. A warranty ending that day is already over,
        // and one ending on the 11th still shows its date. Going by New York's 9 March, the first
        // case would show a date as well.
        const struct
        {
            const char *expiry;
            const char *shown;
        } cases[] = {
            {"2099-03-10", "Over"},
            {"2099-03-11", "11 Mar 2099"},
        };
        for (const auto &c : cases) {
            auto backend = asset_test::backendWith({asset_test::kEdit});
            backend->on("GET", api("/assets/"), FakeBackend::json(200, QJsonArray{}));
            backend->on("GET", api("/assets/4/"),
                        FakeBackend::json(
                            200, asset(4, "IN_STOCK", QJsonObject{{"warranty_expiry", c.expiry}})));
            auto *screen = open(*backend, 4);
            QVERIFY(screen);
            QLabel *value = nullptr;
            QVERIFY(waitUntil([&] {
                auto *figure = screen->findChild<QWidget *>(QStringLiteral("summaryWarranty"));
                // The label is searched for inside the warranty figure, and value stays null until
                // both have been built.
                value =
                    figure ? figure->findChild<QLabel *>(QStringLiteral("figureValue")) : nullptr;
                return value != nullptr;
            }));
            QCOMPARE(value->text(), QString::fromLatin1(c.shown));
            // Closes this case's window before the next one opens its own with a new backend.
            m_fx.close();
        }
        date_utils::setClockForTesting({});
    }

    // The user can view assets but not change them. The asset is RETURNED and has an incident
    // because those are what would bring up the route button and an incident's delete button for
    // an editor.
    void readOnlyWithoutTheEditRight()
    {
        auto backend = asset_test::backendWith({QStringLiteral("hrms_assets_view")});
        backend->on("GET", api("/assets/"), FakeBackend::json(200, QJsonArray{}));
        backend->on("GET", api("/assets/8/"),
                    FakeBackend::json(200, asset(8, "RETURNED", QJsonObject{{"returned_by_name", "Asha"},
                                                                            {"incidents", QJsonArray{QJsonObject{
                                                                                {"id", 1}, {"incident_type", "DAMAGE"},
                                                                                {"incident_date", "2025-02-02"}}}}})));
        auto *screen = open(*backend, 8);
        QVERIFY(screen);
        QVERIFY(waitForText(screen, QStringLiteral("Handed back")));
        QVERIFY(!screen->canEdit());
        QVERIFY(!screen->saveBar()->isVisible());
        // The delete button exists and is hidden, whereas the route, log and incident delete
        // buttons are not created at all. That is why the checks differ: findChild must give null
        // for those.
        QVERIFY(!findChildWidget(screen, "assetDelete")->isVisible());
        QVERIFY(!screen->findChild<QWidget *>(QStringLiteral("assetRouteButton")));
        QVERIFY(!screen->findChild<QWidget *>(QStringLiteral("assetLogIncident")));
        QVERIFY(!screen->findChild<QWidget *>(QStringLiteral("assetIncidentDelete")));
        QVERIFY(!findChildWidget<AssetPhotoAddTile>(screen, "assetPhotoAdd")->isActive());
        // The name field is read-only, and the facts on the page, such as the incident count, stay
        // readable.
        QVERIFY(findChildWidget<QLineEdit>(screen, "assetNameField")->isReadOnly());
        QVERIFY(showsText(screen, QStringLiteral("1 incident on record")));
    }

    // The server's own sentence is shown to the user as it stands, and the page stays open with
    // its save button live, so the save can be tried again.
    void serverRefusalIsShown()
    {
        auto backend = asset_test::backendWith({asset_test::kEdit});
        backend->on("GET", api("/assets/"), FakeBackend::json(200, QJsonArray{}));
        backend->on("GET", api("/assets/2/"), FakeBackend::json(200, asset(2, "IN_STOCK")));
        backend->on("PUT", api("/assets/2/"),
                    FakeBackend::json(403, QJsonObject{{"detail", "You do not have permission to perform this action."}}));
        auto *screen = open(*backend, 2);
        QVERIFY(screen);
        // Nothing has been changed on the page. A stored asset can be saved as it is.
        click(screen->saveBar()->button());
        QVERIFY(m_fx.waitForSnack(QStringLiteral("You do not have permission to perform this action.")));
        QVERIFY(!m_fx.snackText().contains(QStringLiteral("Exception")));
        QVERIFY(screen->isVisible());
        QVERIFY(screen->saveBar()->button()->isEnabled());
    }

    // Routing is saved by a request of its own and the page then loads the asset again. That load
    // must bring in what changed on the server without wiping what the user has typed and not yet
    // saved.
    void reloadAfterRoutingKeepsEdits()
    {
        auto backend = asset_test::backendWith({asset_test::kEdit});
        backend->on("GET", api("/assets/"), FakeBackend::json(200, QJsonArray{}));
        // The second answer differs from the first in status and has a condition added. The name
        // is the same in both, so the typed one has nothing to give way to.
        backend->onSequence("GET", api("/assets/5/"),
                            {FakeBackend::json(200, asset(5, "RETURNED", QJsonObject{{"notes", "old"}})),
                             FakeBackend::json(200, asset(5, "IN_STOCK", QJsonObject{{"notes", "old"}, {"condition", "FAIR"}}))});
        backend->on("POST", api("/assets/5/route/"), FakeBackend::json(200, QJsonObject{}));
        auto *screen = open(*backend, 5);
        QVERIFY(screen);
        auto *name = findChildWidget<QLineEdit>(screen, "assetNameField");
        // Puts the cursor at the end with nothing selected, so the typed text is added to the
        // stored name: Asset 5 becomes Asset 5 v2.
        name->end(false);
        QTest::keyClicks(name, QStringLiteral(" v2"));
        click(screen, QStringLiteral("assetRouteButton"));
        QWidget *sheet = nullptr;
        QVERIFY(waitUntil([&] { return (sheet = screen->findChild<QWidget *>(QStringLiteral("assetRouteSheet"))); }));
        click(sheet, QStringLiteral("routeSubmit"));
        QVERIFY(backend->waitForRequests("GET", api("/assets/5/"), 2));
        // The second request being recorded doesn't mean that its answer has reached the form, so
        // the status is waited for separately.
        QVERIFY(waitUntil([&] { return screen->form().status == u"IN_STOCK"; }));
        QCOMPARE(screen->form().name, QStringLiteral("Asset 5 v2")); // the edit stays
        QCOMPARE(screen->form().condition, QStringLiteral("FAIR")); // the server's change comes in
    }

    // The page is opened by hand because the asset's reply is held back, and open() would spend
    // its whole wait on a save bar that can't come yet.
    void firstLoadPulsesAndEmptyFieldsReadTheirHints()
    {
        auto backend = asset_test::backendWith({asset_test::kEdit});
        backend->on("GET", api("/assets/"), FakeBackend::json(200, QJsonArray{}));
        backend->on("GET", api("/employees/"), FakeBackend::json(200, kEmployees));
        // The empty tag is needed further down, where the field has to show its hint.
        backend->on("GET", api("/assets/9/"), FakeBackend::json(200, asset(9, "IN_STOCK", {{"asset_tag", ""}})));
        backend->hold("GET", api("/assets/9/"));
        QVERIFY(asset_test::openWindow(m_fx));
        m_fx.pushRoute(asset_routes::detail(), {{asset_routes::argAssetId, 9}});
        // Once the request is held, the page is certain to be in its first load, and the skeleton
        // can be looked at without a race.
        QVERIFY(backend->waitForHeld("GET", api("/assets/9/"), 1));
        auto *screen = qobject_cast<AssetDetailScreen *>(m_fx.nav->currentPage());
        QVERIFY(screen);
        auto *skeleton = screen->findChild<WfSkeletonList *>();
        QVERIFY(skeleton && skeleton->isVisible() && skeleton->isPulsing());
        QCOMPARE(skeleton->rows(), 4);
        backend->release("GET", api("/assets/9/"));
        // The skeleton is hidden after the load and not deleted, so the same pointer can still be
        // asked.
        QVERIFY(waitUntil([&] { return screen->form().status == u"IN_STOCK" && !skeleton->isVisible(); }));

        // an empty field shows its hint without being focused, its label floated above it
        auto *tag = findChildWidget<QLineEdit>(screen, "assetTagField");
        QVERIFY(tag && tag->text().isEmpty() && !tag->hasFocus());
        QCOMPARE(tag->placeholderText(), QStringLiteral("Numbered for you if left blank"));
        auto *label = tag->findChild<QLabel *>(QStringLiteral("fieldLabel"));
        QVERIFY(label && label->isVisible());
        QCOMPARE(label->text(), QStringLiteral("Asset ID"));
    }

    // An older load answering after a newer one leaves the newer record in the form.
    void newestLoadWins()
    {
        // Lets the first load finish before the race, so that the two reloads are the only ones
        // under way in it.
        auto backend = asset_test::backendWith({asset_test::kEdit});
        backend->on("GET", api("/assets/"), FakeBackend::json(200, QJsonArray{}));
        backend->on("GET", api("/assets/6/"), FakeBackend::json(200, asset(6, "IN_STOCK")));
        auto *screen = open(*backend, 6);
        QVERIFY(screen);
        QVERIFY(waitUntil([&] { return !screen->isLoading() && screen->form().status == u"IN_STOCK"; }));
        // The helper gets the older answer, LOST, then the newer one, ASSIGNED, the call that
        // starts a load, and the test for having settled on the newer. It gives an empty text when
        // the newer one stays, and otherwise a text that the next line prints.
        const QString failure = norvane::test::olderAnswerLoses(
            *backend,
            {"GET", api("/assets/6/"), FakeBackend::json(200, asset(6, "LOST")),
             FakeBackend::json(200, asset(6, "ASSIGNED")), [&] { detach(screen->reload()); },
             [&] { return !screen->isLoading() && screen->form().status == u"ASSIGNED"; }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void failedFirstLoadShowsErrorPanel()
    {
        auto backend = asset_test::backendWith({asset_test::kEdit});
        backend->on("GET", api("/assets/"), FakeBackend::json(200, QJsonArray{}));
        // The first load fails and the one after Retry brings the record.
        backend->onSequence("GET", api("/assets/6/"),
                            {FakeBackend::json(500, QJsonObject{{"detail", "Down for a moment"}}),
                             FakeBackend::json(200, asset(6, "LOST"))});
        auto *screen = open(*backend, 6);
        QVERIFY(screen);
        QVERIFY(waitForText(screen, QStringLiteral("Down for a moment")));
        QVERIFY(!screen->saveBar()->isVisible());
        // Sends the panel's retry signal directly, so this checks that the page loads again on it
        // and not the button itself.
        emit findChildWidget<LoadedStateView>(screen, "assetDetailState")->retryRequested();
        QVERIFY(waitUntil([&] { return screen->form().status == u"LOST"; }));
    }

    // Log incident and Upload policy: typed into, going back asks first; Keep editing keeps the
    // page, Discard leaves. Untouched they leave at once.
    void uploadAndIncidentFormsAskBeforeLeaving_data()
    {
        // The rows pair each form with one of its text fields, once typed into and once left
        // alone. The untouched rows show that the guard goes by changes and not merely by the page
        // being open.
        QTest::addColumn<bool>("incident");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("typed");
        QTest::newRow("incident, typed") << true << "incidentExplanation" << true;
        QTest::newRow("incident, untouched") << true << "incidentExplanation" << false;
        QTest::newRow("policy, typed") << false << "policyTitle" << true;
        QTest::newRow("policy, untouched") << false << "policyTitle" << false;
    }
    void uploadAndIncidentFormsAskBeforeLeaving()
    {
        QFETCH(bool, incident);
        QFETCH(QString, field);
        QFETCH(bool, typed);
        auto backend = asset_test::backendWith({asset_test::kEdit});
        QVERIFY(asset_test::openWindow(m_fx));
        // The two pages are different classes, so both pointers are cast to QWidget to give the
        // conditional one type.
        QWidget *form =
            incident
                ? static_cast<QWidget *>(m_fx.push<AssetIncidentFormScreen>(
                      asset_incident::route(), {{asset_incident::argAssetId, 12},
                                                {asset_incident::argEmployees, QVariantList{}}}))
                : static_cast<QWidget *>(
                      m_fx.push<PolicyUploadScreen>(asset_policies::uploadRoute()));
        QVERIFY(form);
        if (typed) {
            auto *input = form->findChild<QWidget *>(field);
            QVERIFY(input);
            input->setFocus();
            QTest::keyClicks(input, QStringLiteral("Screen cracked"));
        }
        m_fx.nav->back();
        if (typed) {
            QDialog *ask = waitForDialog("leaveGuardDialog");
            QVERIFY(ask);
            click(ask, "leaveGuardKeep");
            // The dialog has to be gone before the second try, or the wait further down could find
            // the old one.
            QVERIFY(waitUntil([] { return !openDialog("leaveGuardDialog"); }));
            QTest::qWait(50); // the answer reaches the guard
            QCOMPARE(m_fx.nav->currentPage(), form);
            // Going back again must ask again: keeping the page once doesn't switch the guard off.
            m_fx.nav->back();
            ask = waitForDialog("leaveGuardDialog");
            QVERIFY(ask);
            click(ask, "leaveGuardDiscard");
        }
        QVERIFY(m_fx.waitForRoute(QStringLiteral("/start")));
        // Matters most in the untouched rows, where no question may have been opened at all.
        QVERIFY(!openDialog("leaveGuardDialog"));
    }

    // The date is the one thing this form insists on. The rest goes out with its starting values.
    void incidentFormSendsItsBody()
    {
        auto backend = asset_test::backendWith({asset_test::kEdit});
        backend->on("POST", api("/asset-incidents/"), FakeBackend::json(201, QJsonObject{{"id", 1}}));
        QVERIFY(asset_test::openWindow(m_fx));
        auto *form = m_fx.push<AssetIncidentFormScreen>(asset_incident::route(),
                                                        {{asset_incident::argAssetId, 12}, {asset_incident::argEmployees, QVariantList{}}});
        QVERIFY(form);
        QVERIFY(!form->saveBar()->button()->isEnabled());
        QCOMPARE(form->saveBar()->note(), QStringLiteral("Say when it happened to save the incident."));
        form->setDate(QStringLiteral("2025-03-01"));
        // Sent as 1500.00, while the damage cost, left alone, goes as the text 0.
        typeText(form, QStringLiteral("incidentRecover"), QStringLiteral("1,500"));
        click(form->saveBar()->button());
        QVERIFY(backend->waitForRequests("POST", api("/asset-incidents/"), 1));
        // The whole object is compared, so a key added to or missing from the body fails the test
        // as much as a wrong value does.
        QCOMPARE(backend->requests("POST", api("/asset-incidents/")).first().json().toObject(),
                 (QJsonObject{{"asset", 12}, {"incident_type", "DAMAGE"}, {"incident_date", "2025-03-01"},
                              {"employee_explanation", ""}, {"investigation_status", "OPEN"}, {"damage_cost", "0"},
                              {"recover_amount", "1500.00"}, {"company_decision", "PENDING"}, {"decision_notes", ""},
                              {"payroll_deduction", false}, {"approved_by", QJsonValue::Null}}));
    }

    // Add asset, or a stored asset changed (typed, a photo dropped): going back asks first and
    // Keep editing keeps the page; Discard leaves. Untouched, or typed back as it was, it leaves
    // at once.
    void changedAssetAsksBeforeLeaving_data()
    {
        // The last row sets the rule: what counts is whether the form differs from what was
        // loaded, not whether it was touched.
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("asks");
        QTest::newRow("new, typed") << false << "type" << true;
        QTest::newRow("new, untouched") << false << "" << false;
        QTest::newRow("stored, photo dropped") << true << "photo" << true;
        QTest::newRow("stored, typed back") << true << "typed back" << false;
    }
    void changedAssetAsksBeforeLeaving()
    {
        QFETCH(bool, stored);
        QFETCH(QString, change);
        QFETCH(bool, asks);
        auto backend = asset_test::backendWith({asset_test::kEdit});
        backend->on("GET", api("/assets/"), FakeBackend::json(200, QJsonArray{}));
        backend->on("GET", api("/assets/3/"),
                    FakeBackend::json(200, asset(3, "IN_STOCK", QJsonObject{{"photos", photos(2)}})));
        // An empty id opens the page for a new asset. The stored reply set above is then simply
        // not asked for.
        auto *screen = open(*backend, stored ? std::optional<qint64>(3) : std::nullopt);
        QVERIFY(screen);
        auto *name = findChildWidget<QLineEdit>(screen, "assetNameField");
        QVERIFY(name);
        name->setFocus();
        // With the cursor at the end, the Backspace below takes away the X just typed, and the
        // name is again what was loaded.
        name->end(false);
        if (change == u"type" || change == u"typed back")
            QTest::keyClicks(name, QStringLiteral("X"));
        if (change == u"typed back")
            QTest::keyClick(name, Qt::Key_Backspace);
        // Drops a stored photo without touching a field, so a change outside the text has to count
        // as well.
        if (change == u"photo")
            screen->dropSavedPhoto(screen->keptPhotos().first().toObject());
        m_fx.nav->back();
        if (asks) {
            QDialog *ask = waitForDialog("leaveGuardDialog");
            QVERIFY(ask);
            click(ask, "leaveGuardKeep");
            QVERIFY(waitUntil([] { return !openDialog("leaveGuardDialog"); }));
            QTest::qWait(50); // the answer reaches the guard
            QCOMPARE(m_fx.nav->currentPage(), screen);
            // Keeping the page must keep its contents too. The new asset's name started empty, so
            // X is all that it holds.
            if (change == u"type")
                QCOMPARE(findChildWidget<QLineEdit>(screen, "assetNameField")->text(),
                         QStringLiteral("X"));
            m_fx.nav->back();
            ask = waitForDialog("leaveGuardDialog");
            QVERIFY(ask);
            click(ask, "leaveGuardDiscard");
        }
        QVERIFY(m_fx.waitForRoute(QStringLiteral("/start")));
        QVERIFY(!openDialog("leaveGuardDialog"));
    }

private:
    // One window for the whole class, opened by the tests and closed by cleanup(), so a test must
    // not count on anything from the one before.
    WindowFixture m_fx;
};

// The .moc file is included below because a Q_OBJECT class defined in a .cpp file needs its
// generated code in the same translation unit.
NORVANE_TEST(TstAssetDetail)
#include "tst_asset_detail.moc"
