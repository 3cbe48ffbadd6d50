/*
 * Shows the build chip in a real window, lets it ask a fake server for the latest build, and
 * compares its look, label and tooltip with the details dialog opened by a click. The installed
 * build is 42 throughout, so the server's number decides between outdated, current and unknown. A
 * failed request is kept apart from an answer without a usable number, as the dialog words them
 * differently. Replies can also be held back to open the dialog before the answer arrives. The
 * last test calls openDownload directly, without a badge.
 */
#include "support/fake_backend.h"
#include "support/fake_platform.h"
#include "support/fake_url_launcher.h"
#include "support/jwt_fixture.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/api_config.h"
#include "core/navigator.h"
#include "core/session/auth_service.h"
#include "core/session/token_storage.h"
#include "features/auth/widgets/build_badge.h"
#include "features/auth/widgets/download_buttons.h"

#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QVBoxLayout>
#include <QSignalSpy>
#include <QTest>

using norvane::test::child;
using norvane::test::click;

namespace {
const QString kBadgeVersionPath = QStringLiteral("/api/auth/app-version/");
}

// The build chip of the login card and its details dialog.
class TstBuildBadge : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    // Owns the badge through Qt's parent link, so m_badge must not be used once the window has
    // been reset.
    std::unique_ptr<QWidget> m_window;
    BuildBadge *m_badge = nullptr;

    // Shows a new badge; with wait, until the server's answer has been applied or dropped.
    void showBadge(bool wait = true)
    {
        m_window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(m_window.get());
        m_badge = new BuildBadge(m_window.get());
        layout->addWidget(m_badge);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // Waiting suits a reply that comes by itself. A test that holds the reply passes false, as
        // it has to release it first.
        if (wait) {
            QVERIFY(m_backend->waitForReplies("GET", kBadgeVersionPath, 1));
        }
    }

    // Clicks the badge and polls until the named dialog is visible. The result of the wait is
    // dropped, so callers check the pointer: it is null when no such dialog turned up.
    QDialog *openDetails()
    {
        click(m_badge);
        QDialog *dialog = nullptr;
        (void)QTest::qWaitFor([&] {
            dialog = m_window->findChild<QDialog *>(QStringLiteral("buildDetailsDialog"));
            return dialog && dialog->isVisible();
        });
        return dialog;
    }

    QString textOf(QWidget *root, const QString &name) { return child<QLabel>(root, name)->text(); }

private slots:
    void init()
    {
        norvane::test::installFakePlatform();
        Navigator::setInstance(nullptr);
        m_backend = std::make_unique<FakeBackend>();
        ApiConfig::setBaseUrl(m_backend->baseUrl());
    }

    void cleanup()
    {
        // The window goes first, so the badge is destroyed while the server it talks to still
        // exists.
        m_window.reset();
        m_backend.reset();
    }

    void asksOnceWithoutBearer()
    {
        // With a token stored, the missing Authorization header shows that it was left out on
        // purpose and was not just unavailable.
        QCoro::waitFor(TokenStorage::saveAccessToken(norvane::test::makeJwt(3600)));
        m_backend->on("GET", kBadgeVersionPath,
                      FakeBackend::json(200, QJsonObject{{QStringLiteral("latest_build"), 42}}));
        showBadge();
        // Hiding and showing gives the badge a second show event, which must not start a second
        // request.
        m_badge->hide();
        m_badge->show();
        QCOMPARE(m_backend->pendingReplies("GET", kBadgeVersionPath),
                 0); // showing again asks nothing

        const auto sent = m_backend->requests("GET", kBadgeVersionPath);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].header("Accept"), QByteArray("application/json"));
        QVERIFY(!sent[0].hasHeader("Authorization"));
    }

    void latestBuild_data()
    {
        QTest::addColumn<QJsonValue>("latest");
        QTest::addColumn<int>("look");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("tooltip");
        QTest::addColumn<QString>("latestShown");
        QTest::addColumn<QString>("note");
        const QString outdatedLabel = QStringLiteral("Build 42 - update to 43");
        const QString outdatedTip = QStringLiteral("Build 42 installed - build 43 is live");
        const QString outdatedNote =
            QStringLiteral("You are on an older build. Download and install the latest app.");
        const QString currentTip = QStringLiteral("Build 42 - this is the latest build");
        const QString currentNote = QStringLiteral("You are on the latest build.");
        const QString unknownTip = QStringLiteral("App build 42 (latest build unknown)");
        const QString unsetNote =
            QStringLiteral("The server has not published a latest build number yet, so this build "
                           "could not be compared.");
        // The look travels through the data table as an int, and the test converts the badge's
        // value the same way to compare.
        const int outdated = int(BuildBadge::Look::Outdated);
        const int current = int(BuildBadge::Look::Current);
        const int unknown = int(BuildBadge::Look::Unknown);
        // The number may come as text or as a JSON number; this row and the next expect identical
        // results for 43.
        QTest::newRow("43 as text") << QJsonValue(QStringLiteral("43")) << outdated << outdatedLabel
                                    << outdatedTip << QStringLiteral("Build 43") << outdatedNote;
        QTest::newRow("43 as number") << QJsonValue(43) << outdated << outdatedLabel << outdatedTip
                                      << QStringLiteral("Build 43") << outdatedNote;
        QTest::newRow("42") << QJsonValue(42) << current << QStringLiteral("Build 42") << currentTip
                            << QStringLiteral("Build 42") << currentNote;
        // A server number below the installed 42 still counts as current and offers no update, but
        // the dialog shows the number as published, Build 41.
        QTest::newRow("41") << QJsonValue(QStringLiteral("41")) << current
                            << QStringLiteral("Build 42") << currentTip
                            << QStringLiteral("Build 41") << currentNote;
        // None of these is a positive whole number, so none is compared with 42; 43.5, for one, is
        // not rounded down to 43. They end as unknown, with the dialog saying Not set.
        for (const auto &[name, value] : std::initializer_list<std::pair<const char *, QJsonValue>>{
                 {"zero", QJsonValue(0)},
                 {"negative", QJsonValue(-3)},
                 {"empty text", QJsonValue(QString())},
                 {"fraction", QJsonValue(43.5)},
                 {"not a number", QJsonValue(QStringLiteral("forty"))},
                 {"missing", QJsonValue(QJsonValue::Undefined)}}) {
            QTest::newRow(name) << value << unknown << QStringLiteral("Build 42") << unknownTip
                                << QStringLiteral("Not set") << unsetNote;
        }
    }

    void latestBuild()
    {
        QFETCH(QJsonValue, latest);
        QFETCH(int, look);
        QFETCH(QString, label);
        QFETCH(QString, tooltip);
        QFETCH(QString, latestShown);
        QFETCH(QString, note);
        QJsonObject body;
        // The undefined value stands for a missing key, so the body is then sent as an empty
        // object.
        if (!latest.isUndefined())
            body.insert(QStringLiteral("latest_build"), latest);
        m_backend->on("GET", kBadgeVersionPath, FakeBackend::json(200, body));
        showBadge();

        // Holds for the unusable numbers too: the server did answer, which is why the dialog says
        // Not set and not Checking.
        QVERIFY(m_badge->isAnswered());
        QCOMPARE(int(m_badge->look()), look);
        QCOMPARE(m_badge->text(), label);
        QCOMPARE(m_badge->toolTip(), tooltip);
        QDialog *dialog = openDetails();
        QVERIFY(dialog);
        QCOMPARE(textOf(dialog, QStringLiteral("usingValue")), QStringLiteral("Build 42"));
        QCOMPARE(textOf(dialog, QStringLiteral("latestValue")), latestShown);
        QCOMPARE(textOf(dialog, QStringLiteral("detailsNote")), note);
        // Download buttons belong to the outdated look alone; the current and unknown rows must
        // not find them.
        QCOMPARE(dialog->findChild<QWidget *>(QStringLiteral("downloadButtons")) != nullptr,
                 look == int(BuildBadge::Look::Outdated));
    }

    void unansweredQuestionShowsNoLatestBuild_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("server error") << 500;
        QTest::newRow("not found") << 404;
    }

    void unansweredQuestionShowsNoLatestBuild()
    {
        QFETCH(int, status);
        // The body offers build 50, higher than the installed 42, so the badge would turn outdated
        // if the error status were ignored.
        m_backend->on("GET", kBadgeVersionPath,
                      FakeBackend::json(status, QJsonObject{{QStringLiteral("latest_build"), 50}}));
        showBadge();
        // This flag separates the case from an answer without a usable number, although the look
        // is Unknown in both.
        QVERIFY(!m_badge->isAnswered());
        QCOMPARE(m_badge->look(), BuildBadge::Look::Unknown);
        QDialog *dialog = openDetails();
        QVERIFY(dialog);
        // The dialog keeps its waiting text after a failed request, while the note below it says
        // that the server could not be reached.
        QCOMPARE(textOf(dialog, QStringLiteral("latestValue")), QStringLiteral("Checking..."));
        QCOMPARE(textOf(dialog, QStringLiteral("detailsNote")),
                 QStringLiteral("Could not reach the server to check the live build."));
    }

    void detailsOpenedBeforeTheAnswerStayAsTheyWere()
    {
        m_backend->on("GET", kBadgeVersionPath,
                      FakeBackend::json(200, QJsonObject{{QStringLiteral("latest_build"), 44}}));
        // Has to come before the badge is shown, because showing it sends the question and the
        // reply could otherwise arrive before the dialog opens.
        m_backend->hold("GET", kBadgeVersionPath);
        showBadge(false);
        QDialog *dialog = openDetails();
        QVERIFY(dialog);
        // Makes sure the request has reached the server, so that there is a held reply to release.
        QVERIFY(m_backend->waitForHeld("GET", kBadgeVersionPath, 1));
        m_backend->release("GET", kBadgeVersionPath);
        QVERIFY(QTest::qWaitFor([this] { return m_badge->isAnswered(); }));
        // The badge itself follows the late answer, 44 against 42, while the open dialog keeps the
        // texts it was built with.
        QCOMPARE(m_badge->look(), BuildBadge::Look::Outdated);
        QCOMPARE(textOf(dialog, QStringLiteral("latestValue")), QStringLiteral("Checking..."));
        QCOMPARE(textOf(dialog, QStringLiteral("detailsNote")),
                 QStringLiteral("Could not reach the server to check the live build."));
    }

    void addressesAndReleaseNotes()
    {
        m_backend->on(
            "GET", kBadgeVersionPath,
            FakeBackend::json(
                200,
                QJsonObject{{QStringLiteral("latest_build"), 44},
                            {QStringLiteral("apk_url"), QStringLiteral("https://m.example/a.apk")},
                            {QStringLiteral("win_url"), QJsonValue::Null},
                            {QStringLiteral("release_notes"),
                             QJsonArray{QStringLiteral(" Faster sign-in "), QString(),
                                        QStringLiteral("   "), QStringLiteral("Fixes")}}}));
        showBadge();
        QCOMPARE(m_badge->mobileUrl(), QStringLiteral("https://m.example/a.apk"));
        QCOMPARE(m_badge->desktopUrl(),
                 AuthService::desktopDownloadUrl()); // null keeps the built-in one
        // Four entries become two: the empty one and the one made of blanks are dropped, and the
        // first is trimmed.
        QCOMPARE(m_badge->releaseNotes(),
                 (QStringList{QStringLiteral("Faster sign-in"), QStringLiteral("Fixes")}));

        QDialog *dialog = openDetails();
        QVERIFY(dialog);
        // The heading names the published build 44, not the installed one.
        QCOMPARE(textOf(dialog, QStringLiteral("releaseNotesHeading")),
                 QStringLiteral("What's new in Build 44"));
        QStringList notes;
        // The note labels share one object name, so findChildren collects them all, and the list
        // must match the badge's in content and order.
        for (QLabel *l : dialog->findChildren<QLabel *>(QStringLiteral("releaseNote")))
            notes << l->text();
        QCOMPARE(notes, m_badge->releaseNotes());
        QCOMPARE(
            textOf(dialog, QStringLiteral("recommendNote")),
            QStringLiteral(
                "Your login still works on this build -- updating is recommended, not required."));
        click(dialog, QStringLiteral("downloadAndroidButton"));
        // Comparing the whole list shows that the click opened the server's address, and opened it
        // once.
        QCOMPARE(norvane::test::fakeUrlLauncher().opened,
                 QList<QUrl>{QUrl(QStringLiteral("https://m.example/a.apk"))});
    }

    // The single note is blank, so the cleaned list is empty and the heading is left out. Build 44
    // is still newer than 42, so the download buttons remain.
    void blankReleaseNotesShowNoHeading()
    {
        m_backend->on("GET", kBadgeVersionPath,
                      FakeBackend::json(200, QJsonObject{{QStringLiteral("latest_build"), 44},
                                                         {QStringLiteral("release_notes"),
                                                          QJsonArray{QStringLiteral(" ")}}}));
        showBadge();
        QDialog *dialog = openDetails();
        QVERIFY(dialog);
        QVERIFY(!dialog->findChild<QLabel *>(QStringLiteral("releaseNotesHeading")));
        QVERIFY(dialog->findChild<QWidget *>(QStringLiteral("downloadButtons")));
    }

    // The scheme decides: http and https are passed to the launcher, and the file and javascript
    // rows must open nothing.
    void downloadsOpenOnlyWebAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << QStringLiteral("https://d.example/app.exe") << true;
        QTest::newRow("http") << QStringLiteral("http://d.example/app.apk") << true;
        QTest::newRow("a local program") << QStringLiteral("file:///tmp/app.exe") << false;
        QTest::newRow("script") << QStringLiteral("javascript:alert(1)") << false;
    }

    void downloadsOpenOnlyWebAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, opened);
        openDownload(address);
        // The count relies on a launcher list that is empty when a row starts; init runs before
        // each row and installs the fake platform again.
        QCOMPARE(norvane::test::fakeUrlLauncher().opened.size(), opened ? 1 : 0);
    }
};

NORVANE_TEST(TstBuildBadge)

#include "tst_build_badge.moc"
