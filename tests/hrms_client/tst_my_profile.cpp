/*
 * Tests the employee's own profile page at two levels: the plain rules in my_profile are fed JSON
 * records directly, and the screen runs in a window against a fake backend. Both levels start from
 * the same complete record, and cases take keys away or overwrite them. A screen test registers
 * the backend's answers first, then builds and hosts the screen, waits for the load to end, and
 * only then reads texts and figures. The published photo address is static state outside the
 * screen, so it is reset before and after each test.
 */
#include "core/async.h"
#include "core/widgets/loaded_state.h"
#include "hr_test_support.h"
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/loaded_state_phases.h"
#include "support/newest_load.h"
#include "support/norvane_test.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"

#include "core/utils/profile_photo_service.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/snack_bar.h"
#include "features/hrms_client/models/my_profile_record.h"
#include "features/hrms_client/screens/my_profile_screen.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_ui.h"

#include <QJsonObject>
#include <QPushButton>

using namespace norvane::test;

namespace {

const QString kMe = QStringLiteral("/api/hrms/employees/me/");
const QString kPhoto = QStringLiteral("/api/auth/profile-photo/");

// A record with every detail HR asks for.
QJsonObject fullRecord()
{
    // Some values are picked for how they must look on screen: the time part of the birth date has
    // to vanish (14 Feb 1996), the 12-digit account number shows as eight bullets and 9012, and
    // APPROVED keeps the onboarding banner away.
    return QJsonObject{{"full_name", "Meera Iyer"},
                       {"username", "meera@example.com"},
                       {"employee_code", "NV-0142"},
                       {"status_display", "Active"},
                       {"designation_name", "Executive"},
                       {"department_name", "Operations"},
                       {"date_of_joining", "2024-06-03"},
                       {"phone", "+91 98200 14142"},
                       {"address", "Powai, Mumbai"},
                       {"date_of_birth", "1996-02-14T00:00:00"},
                       {"emergency_contact_phone", "+91 90000 00000"},
                       {"bank_account_number", "123456789012"},
                       {"pan_number", "ABCDE1234F"},
                       {"daily_work_hours", 9},
                       {"onboarding_status", "APPROVED"}};
}

// Takes the record by value, so the caller's object keeps its keys. Removing a key stands for a
// field the service did not send, which is a different input from a field sent blank.
QJsonObject without(QJsonObject record, const QStringList &keys)
{
    for (const QString &key : keys)
        record.remove(key);
    return record;
}

} // namespace

// The rules My Profile reads from the record.
class TstMyProfileRecord : public QObject
{
    Q_OBJECT

private slots:
    void gapsAndTheirBanner_data()
    {
        // The names and types here must match the QFETCH calls in the test of the same name,
        // because Qt pairs them at run time.
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<QStringList>("gaps");
        QTest::addColumn<QString>("banner");
        QTest::newRow("complete") << fullRecord() << QStringList() << QString();
        // A single gap is named alone, with no comma and no "and".
        QTest::newRow("PAN alone") << without(fullRecord(), {"pan_number"}) << QStringList{"PAN"}
                                   << "HR does not have your PAN. Send it to them so the record "
                                      "is complete.";
        // Mixes both kinds of gap: address is gone and phone holds only spaces. Both must count,
        // and phone number is listed before address.
        QJsonObject blank = without(fullRecord(), {"address"});
        blank.insert("phone", "   ");
        QTest::newRow("two: blank counts")
            << blank << QStringList{"phone number", "address"}
            << "HR does not have your phone number and address. Send it to them so the record is "
               "complete.";
        // Three gaps are joined with a comma and then "and", with no comma before the "and".
        QTest::newRow("three") << without(fullRecord(), {"date_of_birth", "emergency_contact_phone",
                                                         "bank_account_number"})
                               << QStringList{"date of birth", "emergency contact", "bank account"}
                               << "HR does not have your date of birth, emergency contact and bank "
                                  "account. Send it to them so the record is complete.";
    }

    void gapsAndTheirBanner()
    {
        QFETCH(QJsonObject, record);
        QFETCH(QStringList, gaps);
        QFETCH(QString, banner);
        // The banner below is built from the row's expected gaps, not from this result, so wrong
        // detection and wrong wording fail separately.
        QCOMPARE(my_profile::gaps(record), gaps);
        QCOMPARE(my_profile::gapBanner(gaps), banner);
    }

    void onboardingBanner_data()
    {
        // The column holds a QJsonValue rather than a string so that a row can say "no such key"
        // (Undefined) as well as "empty text".
        QTest::addColumn<QJsonValue>("status");
        QTest::addColumn<QString>("banner"); // the banner's start; empty: none
        QTest::newRow("approved") << QJsonValue("APPROVED") << QString();
        QTest::newRow("empty") << QJsonValue("") << QString();
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << QString();
        QTest::newRow("pending review")
            << QJsonValue("PENDING_REVIEW") << "Your onboarding details are with HR.";
        QTest::newRow("other code") << QJsonValue("DRAFT") << "Your onboarding is not finished.";
    }

    void onboardingBanner()
    {
        QFETCH(QJsonValue, status);
        QFETCH(QString, banner);
        QJsonObject record;
        // An undefined status leaves the key out altogether, so the "absent" row reads a record
        // without the field.
        if (!status.isUndefined())
            record.insert("onboarding_status", status);
        const QString shown = my_profile::onboardingBanner(record);
        // Every string starts with the empty string, so startsWith alone would accept an unwanted
        // banner in the rows that expect none. Comparing emptiness first catches that.
        QCOMPARE(shown.isEmpty(), banner.isEmpty());
        QVERIFY2(shown.startsWith(banner), qPrintable(shown));
    }

    // Serving notice turns the pill amber whatever the status; the banner adds what it has.
    void noticeAndStatus()
    {
        // The lower-case status must still give the green of an active employee, so the match
        // ignores case.
        QJsonObject r{{"status_display", "active"}};
        QCOMPARE(my_profile::statusColor(r), QColor::fromRgba(0xFF0E9F6E));
        QVERIFY(my_profile::noticeBanner(r).isEmpty());
        r.insert("status_display", "Probation");
        QCOMPARE(my_profile::statusColor(r), QColor::fromRgba(0xFF64748B));
        r.insert("is_serving_notice", true);
        // Active on its own would give green, so the amber below can come only from the notice
        // flag, which has to be looked at before the status.
        r.insert("status_display", "Active");
        QCOMPARE(my_profile::statusColor(r), QColor::fromRgba(0xFFB45309));
        // With neither a last day nor a day count in the record, the banner is its first sentence
        // alone.
        QCOMPARE(my_profile::noticeBanner(r), QStringLiteral("You are serving notice."));
        r.insert("last_working_day", "2026-01-31");
        // Zero is a real count and must be printed as "0 days to go", not taken for a missing
        // value.
        r.insert("notice_days_remaining", 0);
        QCOMPARE(my_profile::noticeBanner(r),
                 QStringLiteral("You are serving notice. Last working day 31 Jan 2026. 0 days to "
                                "go."));
    }

    void textRules()
    {
        // Only the last four characters stay readable and each one before them becomes a bullet: 4
        // characters give none, 5 give one, 12 give eight.
        QCOMPARE(my_profile::maskAccount("1234"), QStringLiteral("1234"));
        QCOMPARE(my_profile::maskAccount("12345"), QStringLiteral("\u20222345"));
        QCOMPARE(my_profile::maskAccount("123456789012"),
                 QString(8, QChar(0x2022)) + QStringLiteral("9012"));
        QCOMPARE(my_profile::dateText(QJsonValue("2024-06-03T10:00:00Z")),
                 QStringLiteral("3 Jun 2024"));
        // Text that is no date comes back unchanged instead of blank, so the reader still sees
        // what the record holds.
        QCOMPARE(my_profile::dateText(QJsonValue("soon")), QStringLiteral("soon"));
        // Entries are trimmed, empty ones dropped and numbers turned into text, then joined one
        // per line.
        QCOMPARE(my_profile::lines(QJsonArray{" a@x.com ", "", 42}), QStringLiteral("a@x.com\n42"));
        // The three values fit a 1440-wide column centred in the window with a margin of at least
        // 16: (1600 - 1440) / 2 is 80, (1472 - 1440) / 2 is exactly 16, and at 800 the minimum
        // applies.
        QCOMPARE(my_profile::sideMargin(1600), 80);
        QCOMPARE(my_profile::sideMargin(1472), 16);
        QCOMPARE(my_profile::sideMargin(800), 16);
    }
};

// The screen against the fake backend: load, failure with retry, and the photo.
class TstMyProfileScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;

    // Flattens each figure of the strip to "value label", such as "1 gap", in strip order, so that
    // tests can compare whole lists and pick the first or last.
    static QStringList statTexts(const MyProfileScreen &screen)
    {
        QStringList out;
        for (const WfStat &s : screen.stats())
            out << s.value + ' ' + s.label;
        return out;
    }

    // True means only that loading has ended, which a failed load does too. Callers still have to
    // check error() or record() to know how it went.
    static bool loaded(MyProfileScreen *screen)
    {
        return waitUntil([screen] { return !screen->isLoading(); });
    }

private slots:
    void init()
    {
        // A new backend for each test also starts the request log afresh, which the tests that
        // count requests depend on.
        m_backend = signedInBackend();
        AccountPhoto::setUrl(std::nullopt);
    }

    void cleanup()
    {
        // Qt runs this even when a QVERIFY has ended the test early, so a failed test does not
        // leave its snack bars or photo to the next one.
        SnackBar::hideAll();
        AccountPhoto::setUrl(std::nullopt);
        m_backend.reset();
    }

    // The record shows with its banners, stats and facts, and its photo is published.
    void loadShowsRecord()
    {
        // Dropping the PAN makes exactly one gap, which must show up twice below: in the banner
        // and as "1 gap" in the strip.
        QJsonObject record = without(fullRecord(), {"pan_number"});
        record.insert("profile_photo", m_backend->baseUrl() + "/media/me.png");
        record.insert("is_serving_notice", true);
        m_backend->on("GET", kMe, FakeBackend::json(200, record));
        auto *screen = new MyProfileScreen;
        auto window = hr_test::hostWindow(screen, {1600, 900});
        QVERIFY(window);
        // These checks come before the wait, while the first load is still running: the view is in
        // its loading phase and the reload button is disabled.
        QVERIFY(screen->isLoading());
        QCOMPARE(child<LoadedStateView>(screen, "myProfileState")->phase(),
                 LoadedStateView::Phase::Loading);
        QVERIFY(!child<QWidget>(screen, "myProfileReload")->isEnabled());
        QVERIFY(loaded(screen));
        QVERIFY(screen->error() == std::nullopt);
        QVERIFY(waitForText(screen, "Meera Iyer"));
        QVERIFY(showsText(screen, "HR does not have your PAN."));
        QVERIFY(showsText(screen, "You are serving notice."));
        // The record's onboarding is APPROVED, so neither onboarding banner may show. Both begin
        // with these two words.
        QVERIFY(!showsText(screen, "Your onboarding"));
        QVERIFY(showsText(screen, "9 hours"));
        QVERIFY(showsText(screen, QString(8, QChar(0x2022)) + "9012"));
        QVERIFY(showsText(screen, "14 Feb 1996"));
        QVERIFY(!showsText(screen, "ABCDE1234F"));
        // Every panel's header square holds its icon.
        const QList<QLabel *> icons = screen->findChildren<QLabel *>("msPanelIcon");
        // The count comes first because the loop below would pass on an empty list.
        QCOMPARE(icons.size(), 5);
        for (QLabel *icon : icons)
            QVERIFY(!icon->pixmap().isNull());
        const QStringList stats = statTexts(*screen);
        QCOMPARE(stats.size(), 3);
        QCOMPARE(stats.first(), QStringLiteral("NV-0142 employee code"));
        QCOMPARE(stats.last(), QStringLiteral("1 gap"));
        // Only the part before "?" is compared, so a query on the published address does not
        // matter. If nothing was published, value_or gives an empty string and the comparison
        // fails cleanly.
        QCOMPARE(AccountPhoto::url().value_or(QString()).section('?', 0, 0),
                 m_backend->baseUrl() + "/media/me.png");
    }

    // A failed first load shows the service's message with a retry, neither a record nor its
    // figures in the strip; the photo is not published.
    void failureAndRetry()
    {
        // The answers are handed out in order: the first load gets the 500 and the retry gets the
        // record.
        m_backend->onSequence(
            "GET", kMe,
            {FakeBackend::json(500, QJsonObject{{"detail", "Exception: Directory down"}}),
             FakeBackend::json(200, fullRecord())});
        auto *screen = new MyProfileScreen;
        auto window = hr_test::hostWindow(screen, {900, 700});
        QVERIFY(window);
        QVERIFY(loaded(screen));
        // The "Exception: " prefix of the service's detail is removed before the message is shown.
        QCOMPARE(screen->error().value_or(QString()), QStringLiteral("Directory down"));
        QVERIFY(!screen->record());
        QVERIFY(!findChildWidget(screen, "myProfileIdentity"));
        QVERIFY(statTexts(*screen).isEmpty());
        // init() cleared the address, so this holds as long as the failed load publishes nothing.
        QVERIFY(!AccountPhoto::url());
        click(screen, "errorRetryButton");
        QVERIFY(waitForText(screen, "Meera Iyer"));
        QVERIFY(!screen->error());
        // Two requests are the first load and the one click. A third would mean that the screen
        // also retries by itself.
        QCOMPARE(m_backend->requests("GET", kMe).size(), 2);
    }

    // A reload runs over the record on show and keeps it as drawn; its failure keeps the record
    // and its figures under the not-current notice; Try again brings it back current.
    void failedReloadKeepsTheRecord()
    {
        m_backend->on("GET", kMe, FakeBackend::json(200, fullRecord()));
        auto *screen = new MyProfileScreen;
        auto window = hr_test::hostWindow(screen, {900, 700});
        QVERIFY(window);
        QVERIFY(waitForText(screen, "Meera Iyer"));
        // The figures are kept for comparison during the failed reload. The check that they are
        // not empty matters, since two empty lists would also compare equal.
        const QStringList stats = statTexts(*screen);
        QVERIFY(!stats.isEmpty());
        auto *state = child<LoadedStateView>(screen, "myProfileState");
        // The helper is given the 503 and then the 200 for the reloads, a way to find the identity
        // card, the click that starts a reload, and the checks to make on the failed state.
        heldReloadKeepsRows(
            *m_backend, "GET", kMe, state,
            [screen] { return findChildWidget(screen, QStringLiteral("myProfileIdentity")); },
            FakeBackend::json(503, QJsonObject{{"detail", "Try later"}}),
            FakeBackend::json(200, fullRecord()), [screen] { click(screen, "myProfileReload"); },
            [&] {
                // Inside this lambda a failing QVERIFY or QCOMPARE returns from the lambda only.
                // The failure is still recorded, but the helper carries on.
                QVERIFY(showsText(screen, "Meera Iyer"));
                QCOMPARE(statTexts(*screen), stats);
                QVERIFY(screen->record());
                // A failed reload differs from a failed first load: error() stays empty because a
                // record is still on show, and the service's message goes to the stale notice
                // instead.
                QVERIFY(!screen->error());
                QCOMPARE(child<QLabel>(screen, "loadedStateStaleMessage")->text(),
                         QStringLiteral("Try later"));
            });
        QVERIFY(showsText(screen, "Meera Iyer"));
    }

    // A reload answered after a newer one changes nothing.
    void newestLoadWins()
    {
        m_backend->on("GET", kMe, FakeBackend::json(200, fullRecord()));
        auto *screen = new MyProfileScreen;
        auto window = hr_test::hostWindow(screen, {1600, 900});
        QVERIFY(loaded(screen));
        // The two records differ only in the employee code, so the code alone tells which answer
        // the screen kept.
        QJsonObject older = fullRecord();
        older.insert("employee_code", "OLD-1");
        QJsonObject newer = fullRecord();
        newer.insert("employee_code", "NEW-2");
        // The helper returns an empty text on success and otherwise a description, which becomes
        // the failure message. Each load is detached because both must be under way at once for
        // their answers to cross.
        const QString failure = norvane::test::olderAnswerLoses(
            *m_backend,
            {"GET", kMe, FakeBackend::json(200, older), FakeBackend::json(200, newer),
             [screen] { detach(screen->load()); },
             [screen] {
                 // record() is tested before it is dereferenced, and loading must have ended as
                 // well, so a half-finished state does not count as settled.
                 return !screen->isLoading() && screen->record() &&
                        screen->record()->value("employee_code").toString() ==
                            QLatin1String("NEW-2");
             }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // "Change photo" opens the photo sheet; removing the photo does not reload the record.
    void changePhotoRemoves()
    {
        QJsonObject record = fullRecord();
        record.insert("profile_photo", m_backend->baseUrl() + "/media/me.png");
        m_backend->on("GET", kMe, FakeBackend::json(200, record));
        m_backend->on("DELETE", kPhoto, FakeBackend::json(204, QJsonObject()));
        auto *screen = new MyProfileScreen;
        auto window = hr_test::hostWindow(screen, {900, 700});
        QVERIFY(window);
        QVERIFY(waitForText(screen, "Meera Iyer"));
        // Confirms that the load published the photo. Without this, the later check that the
        // address is gone could pass with nothing ever removed.
        QVERIFY(AccountPhoto::url());
        click(screen, "myProfileChangePhoto");
        SheetHost *sheet = nullptr;
        // The sheet is searched for from the window, not the screen, and polled until one reports
        // itself open. A host that exists but is closed is not enough to click in.
        QVERIFY(waitUntil([&] {
            for (SheetHost *s : window->findChildren<SheetHost *>())
                if (s->isOpen())
                    sheet = s;
            return sheet != nullptr;
        }));
        click(sheet, "profilePhotoRemove");
        QVERIFY(m_backend->waitForRequests("DELETE", kPhoto, 1));
        // The backend sees the DELETE before the client has handled its answer, so the cleared
        // address needs a wait of its own.
        QVERIFY(waitUntil([] { return !AccountPhoto::url(); }));
        // Counted after the removal has taken effect: the one GET is the first load.
        QCOMPARE(m_backend->requests("GET", kMe).size(), 1);
    }
};

// Both classes declare Q_OBJECT in a .cpp file, so the moc output has to be included at the end,
// after their definitions.
NORVANE_TEST(TstMyProfileRecord)
NORVANE_TEST(TstMyProfileScreen)
#include "tst_my_profile.moc"
