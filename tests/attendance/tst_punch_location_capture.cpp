/*
 * Checks how a punch gets its location, in two layers. The first class mostly calls
 * capturePunchLocation and follows each platform answer into a PunchLocation: source, coordinates,
 * accuracy and note. The second calls resolvePunchLocation, which wraps the capture in a loop that
 * shows a prompt when there is no position and tries again or gives up, depending on the answer.
 * Both classes install new fakes before each test, and the tests steer them through fakeLocation()
 * and fakePermissions() before a capture runs.
 */
#include "hrms_client/hr_test_support.h"
#include "support/await.h"
#include "support/fake_location.h"
#include "support/fake_permissions.h"
#include "support/fake_platform.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "features/attendance/services/punch_location_capture.h"
#include "features/attendance/widgets/punch_location_prompt.h"
#include "platform/platform.h"

#include <QDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <stdexcept>

using norvane::test::await;
using norvane::test::fakeLocation;
using norvane::test::FakeLocation;
using norvane::test::fakePermissions;
using Perm = platform::Permissions::Permission;
using Status = platform::Permissions::Status;
using Failure = platform::Location::Failure;

namespace {

// A location layer whose fresh reading throws what the test gives it.
class ThrowingLocation : public FakeLocation
{
public:
    QString what;
    QCoro::Task<Position> currentPosition(std::chrono::milliseconds) override
    {
        throw std::runtime_error(what.toStdString());
        // Not reached, but co_return makes this function a coroutine, so the exception is kept in
        // the task and thrown where the task is awaited, not at the call.
        co_return Position{};
    }
};

} // namespace

// One capture: how each answer of the platform becomes a location with or without coordinates.
class TstPunchLocationCapture : public QObject
{
    Q_OBJECT

private slots:
    void init() { norvane::test::installFakePlatform(); }

    // 100 m is the last accuracy still called GPS. 0, a missing value and NaN are all NETWORK and
    // leave the accuracy unset.
    void freshFixSource_data()
    {
        QTest::addColumn<double>("accuracy"); // -1: not reported
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("accuracyKept");
        QTest::newRow("100 m is GPS") << 100.0 << "GPS" << true;
        QTest::newRow("100.01 m is network") << 100.01 << "NETWORK" << true;
        QTest::newRow("0 is network, dropped") << 0.0 << "NETWORK" << false;
        QTest::newRow("missing is network") << -1.0 << "NETWORK" << false;
        QTest::newRow("NaN is network") << qQNaN() << "NETWORK" << false;
    }
    void freshFixSource()
    {
        QFETCH(double, accuracy);
        QFETCH(QString, source);
        QFETCH(bool, accuracyKept);
        // -1 becomes a missing accuracy. NaN is not below 0, so it reaches the fake as a value and
        // the capture itself has to drop it.
        fakeLocation().nextPosition = FakeLocation::at(
            19.07, 72.87, accuracy < 0 ? std::nullopt : std::optional<double>(accuracy));
        const PunchLocation p = await(capturePunchLocation());
        QVERIFY(p.hasCoordinates());
        QCOMPARE(*p.source, source);
        QCOMPARE(p.accuracy.has_value(), accuracyKept);
        // On success the note is present but empty, not unset.
        QCOMPARE(*p.locationNote, QString());
        QCOMPARE(*p.device, punchDevice());
        QCOMPARE(fakeLocation().lastTimeout, std::chrono::milliseconds(20000));
        if (!accuracyKept)
            QCOMPARE(p.label(), QStringLiteral("Location captured"));
    }

    void failures_data()
    {
        QTest::addColumn<bool>("serviceOn");
        QTest::addColumn<int>("checked");      // Status
        QTest::addColumn<int>("afterRequest"); // Status, -1: unchanged
        QTest::addColumn<int>("failure");      // Failure of the fresh reading, -1: a fix
        QTest::addColumn<bool>("lastKnown");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("note");
        QTest::addColumn<int>("requests");
        const int granted = int(Status::Granted);
        // With the service off the capture ends before permissions come in: none is checked or
        // requested, although the status is set to granted.
        QTest::newRow("service off, nothing asked")
            << false << granted << -1 << -1 << false << "UNAVAILABLE"
            << "Location services are switched off on this device" << 0;
        // Restricted still leads to one request; the answer to it, PermanentlyDenied, decides the
        // note.
        QTest::newRow("undetermined then blocked")
            << true << int(Status::Restricted) << int(Status::PermanentlyDenied) << -1 << false
            << "DENIED"
            << "Location permission is blocked in device settings" << 1;
        QTest::newRow("denied stays denied")
            << true << int(Status::Denied) << int(Status::Denied) << -1 << false << "DENIED"
            << "Location permission was not granted" << 1;
        // Here and in the next row the reading timed out; the last known position makes the
        // difference between LAST_KNOWN and UNAVAILABLE.
        QTest::newRow("time-out uses last known")
            << true << granted << -1 << int(Failure::TimedOut) << true << "LAST_KNOWN"
            << "" << 0;
        QTest::newRow("time-out without last known")
            << true << granted << -1 << int(Failure::TimedOut) << false << "UNAVAILABLE"
            << "Timed out waiting for a location fix" << 0;
        // A last known position is on offer in this row and the next, yet neither uses it: a
        // refused permission or a service switched off ends without coordinates.
        QTest::newRow("refused while reading")
            << true << granted << -1 << int(Failure::PermissionDenied) << true << "DENIED"
            << "Location permission was refused" << 0;
        QTest::newRow("switched off while reading")
            << true << granted << -1 << int(Failure::ServiceDisabled) << true << "UNAVAILABLE"
            << "Location services are switched off on this device" << 0;
        QTest::newRow("platform failure")
            << true << granted << -1 << int(Failure::Unavailable) << false << "UNAVAILABLE"
            << "Location unavailable on this device" << 0;
    }
    void failures()
    {
        QFETCH(bool, serviceOn);
        QFETCH(int, checked);
        QFETCH(int, afterRequest);
        QFETCH(int, failure);
        QFETCH(bool, lastKnown);
        QFETCH(QString, source);
        QFETCH(QString, note);
        QFETCH(int, requests);
        FakeLocation &loc = fakeLocation();
        loc.serviceEnabled = serviceOn;
        fakePermissions().status[Perm::Location] = Status(checked);
        if (afterRequest >= 0)
            fakePermissions().afterRequest[Perm::Location] = Status(afterRequest);
        // The text x appears in none of the expected notes: they follow the kind of failure, not
        // the message that comes with it.
        if (failure >= 0)
            loc.nextPosition = FakeLocation::failing(Failure(failure), QStringLiteral("x"));
        if (lastKnown)
            loc.lastKnown = FakeLocation::at(18.5, 73.8, 40.0);
        const PunchLocation p = await(capturePunchLocation());
        QCOMPARE(*p.source, source);
        QCOMPARE(fakePermissions().requested.size(), requests);
        // 40.0 and 18.5 come from the stored position, not from the failed reading. The note
        // column is not compared for such a row.
        if (source == QLatin1String("LAST_KNOWN")) {
            QVERIFY(p.hasCoordinates());
            QCOMPARE(*p.accuracy, 40.0);
            QCOMPARE(*p.lat, 18.5);
        } else {
            QVERIFY(!p.lat && !p.lng && !p.accuracy);
            QCOMPARE(*p.locationNote, note);
            QCOMPARE(p.label(), note);
        }
        if (!serviceOn)
            QCOMPARE(fakePermissions().checked.size(), 0);
        // All six keys always travel, null where there is nothing.
        const QJsonObject body = p.toPayload();
        QCOMPARE(body.size(), 6);
        if (!p.hasCoordinates())
            QVERIFY(body.value("lat").isNull() && body.value("lng").isNull() &&
                    body.value("accuracy").isNull());
    }

    void unexpectedFailureIsShortened()
    {
        auto throwing = std::make_unique<ThrowingLocation>();
        throwing->what = QString(111, QLatin1Char('a'));
        // Kept before the move, which leaves throwing empty. The platform layer holds the fake
        // from then on, and its text can still be changed between captures.
        ThrowingLocation *raw = throwing.get();
        platform::setLocation(std::move(throwing));
        PunchLocation p = await(capturePunchLocation());
        QCOMPARE(*p.source, QStringLiteral("UNAVAILABLE"));
        // 111 characters are cut to 110 and an ellipsis is added; a text of exactly 110 passes
        // unchanged, as checked below.
        QCOMPARE(*p.locationNote, QString(110, QLatin1Char('a')) + QStringLiteral("…"));
        raw->what = QStringLiteral("  broken \n\t source  ");
        p = await(capturePunchLocation());
        // Blanks at the ends go, and the run of blanks, tab and line break inside becomes one
        // space.
        QCOMPARE(*p.locationNote, QStringLiteral("broken source"));
        QCOMPARE(punch_capture::reasonText(QString(110, QLatin1Char('b'))).size(), 110);
        // A last known position still saves the punch.
        raw->lastKnown = FakeLocation::at(1, 2, 5);
        p = await(capturePunchLocation());
        QCOMPARE(*p.source, QStringLiteral("LAST_KNOWN"));
    }

    // The app's own settings page is tried first. When it does not open, the system location page
    // is requested; in the second call it opens, so the location count stays at 1.
    void settingsFallBackToSystemLocation()
    {
        fakePermissions().appSettingsOpen = false;
        await(openLocationSettings());
        QCOMPARE(fakePermissions().appSettingsRequests, 1);
        QCOMPARE(fakeLocation().settingsRequests, 1);
        fakePermissions().appSettingsOpen = true;
        await(openLocationSettings());
        QCOMPARE(fakeLocation().settingsRequests, 1);
    }
};
NORVANE_TEST(TstPunchLocationCapture)

// The punch loop: the prompt's forms and answers.
class TstPunchLocationLoop : public QObject
{
    Q_OBJECT

private slots:
    void init() { norvane::test::installFakePlatform(); }

    void fixReturnsWithoutAsking()
    {
        auto window = hr_test::hostWindow();
        // Nothing is changed on the new fakes, and they already give a fix, so the task ends
        // without a prompt.
        const auto result = await(resolvePunchLocation(window.get(), QStringLiteral("clock in")));
        QVERIFY(result && result->hasCoordinates());
        QVERIFY(!norvane::test::openDialog(QStringLiteral("missingLocationPrompt")));
    }

    void deniedOffersSettingsThenCapturesAgain()
    {
        auto window = hr_test::hostWindow();
        fakePermissions().status[Perm::Location] = Status::PermanentlyDenied;
        // Started, not awaited: the task cannot end until the prompt below is answered.
        auto pending =
            hr_test::start(resolvePunchLocation(window.get(), QStringLiteral("clock in")));
        QDialog *prompt = norvane::test::waitForDialog(QStringLiteral("missingLocationPrompt"));
        QVERIFY(prompt);
        // The action passed in, clock in, is worked into both the title and the closing sentence.
        QCOMPARE(norvane::test::child<QLabel>(prompt, "punchPromptTitle")->text(),
                 QStringLiteral("Location needed to clock in"));
        QVERIFY(
            norvane::test::showsText(prompt, "Location permission is blocked in device settings"));
        QVERIFY(norvane::test::showsText(prompt, "Allow location for this app, then try again."));
        QVERIFY(norvane::test::showsText(prompt, "You cannot clock in without it."));
        // The permission is granted in the settings; the next pass captures without asking.
        fakePermissions().status[Perm::Location] = Status::Granted;
        // The status is changed before this click, because the next capture may start as soon as
        // the settings call returns.
        norvane::test::click(prompt, QStringLiteral("punchPromptSettings"));
        QTRY_VERIFY(pending->done);
        QVERIFY(pending->value->has_value());
        QCOMPARE(fakePermissions().appSettingsRequests, 1);
    }

    void cancelAndEscapeGiveNothing()
    {
        auto window = hr_test::hostWindow();
        fakeLocation().serviceEnabled = false;
        auto pending =
            hr_test::start(resolvePunchLocation(window.get(), QStringLiteral("clock out")));
        QDialog *prompt = norvane::test::waitForDialog(QStringLiteral("missingLocationPrompt"));
        QVERIFY(prompt);
        // With the service off the prompt has no settings button and asks for another try.
        QVERIFY(!norvane::test::findChildWidget<QPushButton>(prompt, "punchPromptSettings"));
        QVERIFY(norvane::test::showsText(prompt, "Turn location on and try again."));
        // The service is still off, so trying again captures nothing and brings up a second
        // prompt.
        norvane::test::click(prompt, QStringLiteral("punchPromptRetry"));
        prompt = norvane::test::waitForDialog(QStringLiteral("missingLocationPrompt"));
        QVERIFY(prompt);
        QTest::keyClick(prompt, Qt::Key_Escape);
        QTRY_VERIFY(pending->done);
        // Escape ends the loop: the task finishes, but without a location.
        QVERIFY(!pending->value->has_value());
    }

    void hiddenScreenEndsSilently()
    {
        auto window = hr_test::hostWindow();
        fakeLocation().serviceEnabled = false;
        // Hidden before the call. The switched-off service would bring up a prompt in a visible
        // window; here the task ends by itself with no value, so await does not wait for an
        // answer.
        window->hide();
        const auto result = await(resolvePunchLocation(window.get(), QStringLiteral("clock in")));
        QVERIFY(!result);
        QVERIFY(!norvane::test::openDialog(QStringLiteral("missingLocationPrompt")));
    }
};
NORVANE_TEST(TstPunchLocationLoop)

#include "tst_punch_location_capture.moc"
