/*
 * Exercises the account's profile photo: uploading, removing and loading it, the sheet that offers
 * those actions, the avatar that shows it and the enlarged preview. A fake backend answers and
 * records the requests, so a test sets its answers first, acts, then compares what was sent,
 * stored and published. init() builds a new backend, tokens and screen for each test or data row,
 * and cleanup() resets the process-wide state left behind. Tasks start running when called, so
 * sheet tests start one, press an entry, and only then wait for its result.
 */
#include "support/fake_backend.h"
#include "support/fake_file_selector.h"
#include "support/fake_platform.h"
#include "support/jwt_fixture.h"
#include "support/norvane_test.h"
#include <QScopeGuard>
#include "support/widget_helpers.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/net/net.h"
#include "core/session/auth_service.h"
#include "core/session/token_storage.h"
#include "core/utils/profile_photo_service.h"
#include "core/widgets/profile_avatar.h"
#include "core/widgets/profile_photo_dialogs.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/snack_bar.h"

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <qcoro/qcorotask.h>

using norvane::test::fakeFileSelector;

namespace {

// Every pixel has the same colour and PNG is lossless, so tests can sample the drawn picture
// anywhere and compare for exact equality.
QByteArray pngOf(const QColor &color, int side = 40)
{
    QImage img(side, side, QImage::Format_RGB32);
    img.fill(color);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return out;
}

// The error message a task ends with; empty when it succeeds (QCoro::waitFor does not pass
// errors on).
template <typename T> QCoro::Task<QString> failureOf(QCoro::Task<T> task)
{
    // AppError is caught first because its text comes from message(), not what(). A failure whose
    // own text is empty cannot be told from success here, since both give an empty string.
    try {
        co_await std::move(task);
    } catch (const AppError &e) {
        co_return e.message();
    } catch (const std::exception &e) {
        co_return QString::fromUtf8(e.what());
    }
    co_return QString();
}

// grab() draws the widget into an image, and the sample point is taken from the image's size
// rather than the widget's, so it stays in the middle on a scaled display too.
QColor centreOf(QWidget *widget)
{
    const QImage shot = widget->grab().toImage();
    return shot.pixelColor(shot.width() / 2, shot.height() / 2);
}

// A point inside the circle but clear of the fallback letter.
QColor nearTopOf(QWidget *widget)
{
    // On a 40 pixel high grab this is row 6, 14 rows above the middle, where the letter would be
    // drawn.
    const QImage shot = widget->grab().toImage();
    return shot.pixelColor(shot.width() / 2, shot.height() / 6);
}

// Looked up again on each call and null when no preview is open, so tests use it both to reach the
// dialog and to see that it has gone.
QWidget *preview()
{
    return norvane::test::openDialog(QStringLiteral("profilePhotoPreview"));
}

} // namespace

// The picked file, its bytes and the temporary directory are made once and shared by the tests.
// The backend, the screen and the token are replaced by init() before each one.
class TstProfilePhoto : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    // Parent of the avatars made with new and the place where sheets and snack bars open; deleting
    // it deletes its child widgets.
    std::unique_ptr<QWidget> m_screen;
    QTemporaryDir m_dir;
    QString m_token;
    QString m_photoPath;
    QByteArray m_photoBytes;

    // Upload and removal share this address and differ only in the method, POST or DELETE.
    const QString kEndpoint = QStringLiteral("/api/auth/profile-photo/");

    // Reads the copy in TokenStorage, which tests compare with the one AccountPhoto publishes. A
    // missing photo reads as an empty string.
    QString storedPhoto()
    {
        return QCoro::waitFor(TokenStorage::getProfilePhoto()).value_or(QString());
    }

    // Sets what the fake file selector hands over at its next use, so it has to run before the
    // press that opens the selector.
    void pickNext()
    {
        platform::FileSelector::PickedFile file;
        file.name = QStringLiteral("me.png");
        file.path = m_photoPath;
        fakeFileSelector().nextFiles = {file};
    }

    // The sheet now open over the screen (closed ones wait for their deletion).
    SheetHost *openSheet() const
    {
        // A closed sheet is still found among the children until the event loop deletes it, so
        // isOpen() decides, not mere presence.
        for (SheetHost *sheet : m_screen->findChildren<SheetHost *>()) {
            if (sheet->isOpen())
                return sheet;
        }
        return nullptr;
    }

    // Opens the sheet over the screen and clicks the entry named entry (none: dismisses it).
    bool runSheet(const QString &entry)
    {
        // The task runs up to its first suspension inside this call, which is why the sheet can be
        // looked up on the next line without waiting.
        auto task = showProfilePhotoSheet(m_screen.get());
        SheetHost *sheet = openSheet();
        if (!sheet)
            return false;
        if (entry.isEmpty())
            sheet->dismiss();
        else
            norvane::test::click(sheet, entry);
        // Waiting comes after the press or the dismissal; waiting earlier would block, as nothing
        // else in the test would close the sheet.
        return QCoro::waitFor(std::move(task));
    }

    QString snackText() const
    {
        SnackBar *snack = SnackBar::current(m_screen.get());
        return snack ? snack->text() : QString();
    }

private slots:
    void initTestCase()
    {
        m_photoBytes = pngOf(Qt::blue);
        // The name on disk differs from the picked name me.png, so the filename check in
        // uploadRoundTrip() shows which of the two is sent.
        m_photoPath = m_dir.filePath(QStringLiteral("picked-1"));
        // Leaving the function closes the file and flushes the bytes, so later uploads read the
        // whole picture.
        QFile f(m_photoPath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(m_photoBytes);
    }

    void init()
    {
        norvane::test::installFakePlatform();
        m_backend = std::make_unique<FakeBackend>();
        // Each test has its own backend, so the base address must be set again before a request is
        // made; relative addresses such as /media/p.png depend on it.
        ApiConfig::setBaseUrl(m_backend->baseUrl());
        m_token = norvane::test::makeJwt(3600);
        QCoro::waitFor(TokenStorage::saveAccessToken(m_token));
        QCoro::waitFor(TokenStorage::saveRefreshToken(QStringLiteral("refresh-1")));
        // With a working refresh in place, a test that counts no refresh calls shows that the
        // upload did not ask for one. removeRoundTrip() needs it to get a second token after a
        // 401.
        net::setOnRefreshToken([] { return AuthService::refreshAccessToken(); });
        AccountPhoto::setUrl(std::nullopt);
        m_screen = std::make_unique<QWidget>();
        m_screen->resize(640, 480);
        m_screen->show();
    }

    void cleanup()
    {
        SnackBar::hideAll();
        // A failed check returns early from a test and can leave the preview open, where the next
        // test would find it. Deleting null does nothing, so this also fits tests that opened
        // none.
        delete preview();
        // The screen goes before the published address is cleared below, so its avatars are gone
        // by then, and before the backend they load from.
        m_screen.reset();
        net::setOnRefreshToken({});
        AccountPhoto::setUrl(std::nullopt);
        // This cached token is static and would otherwise outlive the test that saved it.
        TokenStorage::cachedAccessToken.reset();
        m_backend.reset();
    }

    // The photo goes up as the "photo" part with only the bearer header; the answer's address
    // is stored and published with a "v=" query of the upload time.
    void uploadRoundTrip_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("separator");
        QTest::newRow("plain address") << "https://cdn.example/media/p/7.png"
                                       << "?";
        // An address that already has a query must be extended with "&": /media/p/7.png?sig=ab
        // becomes /media/p/7.png?sig=ab&v= followed by the time, with sig kept. A second "?" would
        // fail the comparison.
        QTest::newRow("address with a query") << "/media/p/7.png?sig=ab"
                                              << "&";
    }
    void uploadRoundTrip()
    {
        QFETCH(QString, answer);
        QFETCH(QString, separator);
        m_backend->on("POST", kEndpoint,
                      FakeBackend::json(200, QJsonObject{{"profile_photo", answer}}));
        // Created before the upload so that its one emission is counted.
        QSignalSpy changed(&AccountPhoto::instance(), &AccountPhoto::urlChanged);
        platform::FileSelector::PickedFile file;
        file.name = QStringLiteral("me.png");
        file.path = m_photoPath;

        // The times around the call bracket the stamp. Both ends count as valid, because an upload
        // can finish within the same millisecond.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        const QString published = QCoro::waitFor(AccountPhoto::upload(file));
        const qint64 after = QDateTime::currentMSecsSinceEpoch();

        // The digits cannot be known beforehand, so they are captured here and put back into the
        // expected address below. That comparison then pins everything else, including the
        // separator, which the pattern itself leaves open.
        const auto match =
            QRegularExpression(QStringLiteral("^(.*)[?&]v=(\\d+)$")).match(published);
        QVERIFY2(match.hasMatch(), qPrintable(published));
        QCOMPARE(published, answer + separator + QStringLiteral("v=") + match.captured(2));
        QVERIFY(match.captured(2).toLongLong() >= before &&
                match.captured(2).toLongLong() <= after);
        QCOMPARE(AccountPhoto::url(), std::optional<QString>(published));
        QCOMPARE(storedPhoto(), published);
        // One upload must announce one change, although the address is both stored and published.
        QCOMPARE(changed.count(), 1);

        // The total covers every method and path, so a refresh or a second attempt would show here
        // as well.
        QCOMPARE(m_backend->requestCount(), 1);
        const RecordedRequest got = m_backend->requests().first();
        QCOMPARE(got.header("Authorization"), ("Bearer " + m_token).toUtf8());
        // Only the start is compared, since the multipart type is followed by a boundary
        // parameter.
        QVERIFY(got.header("Content-Type").startsWith("multipart/form-data"));
        QCOMPARE(got.parts.size(), 1);
        QCOMPARE(got.parts.first().name, QStringLiteral("photo"));
        QCOMPARE(got.parts.first().filename, QStringLiteral("me.png"));
        QCOMPARE(got.parts.first().data, m_photoBytes);
    }

    // A refused upload, and an "accepted" one whose answer lacks the new photo, both fail and
    // leave the stored photo as it was.
    void failedUploadKeepsThePhoto_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        const QString missing =
            QStringLiteral("Upload failed: the server did not return the new photo.");
        // Only a usable "error" text reaches the user. In the next row it is null, so the status
        // is named instead and "detail" is not used: 413 gives "Upload failed (413)".
        QTest::newRow("error field")
            << 400 << QByteArray(R"({"error":"File too large"})") << "File too large";
        QTest::newRow("error is null")
            << 413 << QByteArray(R"({"error":null,"detail":"x"})") << "Upload failed (413)";
        QTest::newRow("not JSON") << 500 << QByteArray("<html>oops</html>")
                                  << "Upload failed (500)";
        // A success status is not enough: without a non-empty address there is nothing to publish,
        // so a missing, null or empty profile_photo counts as a failure.
        QTest::newRow("200 without profile_photo") << 200 << QByteArray("{}") << missing;
        QTest::newRow("200 with a null photo")
            << 200 << QByteArray(R"({"profile_photo":null})") << missing;
        QTest::newRow("200 with an empty photo")
            << 200 << QByteArray(R"({"profile_photo":""})") << missing;
        // The empty message does not mean success here. It marks a row where some failure is
        // required but its wording is left open.
        QTest::newRow("201 without a body") << 201 << QByteArray() << "";
    }
    void failedUploadKeepsThePhoto()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        // set() both stores and publishes, so the two checks at the end can tell whether the
        // failed upload touched either copy.
        QCoro::waitFor(AccountPhoto::set(QStringLiteral("/media/old.png?v=1")));
        m_backend->on("POST", kEndpoint, FakeBackend::bytes(status, body, "application/json"));
        platform::FileSelector::PickedFile file;
        file.name = QStringLiteral("me.png");
        file.path = m_photoPath;

        const QString failure = QCoro::waitFor(failureOf(AccountPhoto::upload(file)));
        if (message.isEmpty())
            QVERIFY2(!failure.isEmpty(), "an empty answer was taken as success");
        else
            QCOMPARE(failure, message);
        QCOMPARE(AccountPhoto::url(), std::optional<QString>(QStringLiteral("/media/old.png?v=1")));
        QCOMPARE(storedPhoto(), QStringLiteral("/media/old.png?v=1"));
    }

    // Unlike a removal, an upload answered with 401 is reported at once. The refresh route would
    // succeed if called, so the zero count below shows that no refresh is tried. The body has only
    // "detail", so the message falls back to the status.
    void uploadIsNotResentAfter401()
    {
        m_backend->on("POST", QStringLiteral("/api/auth/refresh/"),
                      FakeBackend::json(200, QJsonObject{{"access", "t2"}}));
        m_backend->on("POST", kEndpoint,
                      FakeBackend::json(401, QJsonObject{{"detail", "expired"}}));
        platform::FileSelector::PickedFile file;
        file.name = QStringLiteral("me.png");
        file.path = m_photoPath;
        QCOMPARE(QCoro::waitFor(failureOf(AccountPhoto::upload(file))),
                 QStringLiteral("Upload failed (401)"));
        QCOMPARE(m_backend->requests("POST", kEndpoint).size(), 1);
        QCOMPARE(m_backend->requests("POST", QStringLiteral("/api/auth/refresh/")).size(), 0);
    }

    // statuses are the answers given to successive DELETE requests, and deletes is how many
    // requests must arrive. In the third row the 401 leads to a refresh that returns t2, and the
    // second DELETE gets 200: two requests and no error message.
    void removeRoundTrip_data()
    {
        QTest::addColumn<QList<int>>("statuses");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("deletes");
        QTest::newRow("200") << QList<int>{200} << "" << 1;
        QTest::newRow("204") << QList<int>{204} << "" << 1;
        QTest::newRow("401, refreshed, resent") << QList<int>{401, 200} << "" << 2;
        QTest::newRow("refused") << QList<int>{403} << "Not allowed" << 1;
    }
    void removeRoundTrip()
    {
        QFETCH(QList<int>, statuses);
        QFETCH(QString, message);
        QFETCH(int, deletes);
        QCoro::waitFor(AccountPhoto::set(QStringLiteral("/media/old.png?v=1")));
        m_backend->on("POST", QStringLiteral("/api/auth/refresh/"),
                      FakeBackend::json(200, QJsonObject{{"access", "t2"}}));
        QList<FakeBackend::Response> answers;
        for (int status : statuses)
            answers << (status == 403
                            ? FakeBackend::json(403, QJsonObject{{"error", "Not allowed"}})
                            : FakeBackend::json(status, QJsonObject{}));
        m_backend->onSequence("DELETE", kEndpoint, answers);

        // Successful rows expect an empty message, which is what failureOf() returns when the task
        // does not throw.
        QCOMPARE(QCoro::waitFor(failureOf(AccountPhoto::remove())), message);
        const auto sent = m_backend->requests("DELETE", kEndpoint);
        QCOMPARE(sent.size(), deletes);
        // Two requests occur only in the refreshed row, so there the last one must carry the new
        // token; the other rows still use the token from init().
        QCOMPARE(sent.last().header("Authorization"),
                 deletes == 2 ? QByteArray("Bearer t2") : ("Bearer " + m_token).toUtf8());
        if (message.isEmpty()) {
            QCOMPARE(AccountPhoto::url(), std::nullopt);
            QCOMPARE(storedPhoto(), QString());
        } else {
            QCOMPARE(storedPhoto(), QStringLiteral("/media/old.png?v=1"));
        }
    }

    // The second half starts with an address already published, so it shows that loading an empty
    // store clears it rather than leaving the old one.
    void loadPublishesTheStoredPhoto()
    {
        QCoro::waitFor(TokenStorage::setProfilePhoto(QStringLiteral("/media/s.png")));
        QCoro::waitFor(AccountPhoto::load());
        QCOMPARE(AccountPhoto::url(), std::optional<QString>(QStringLiteral("/media/s.png")));
        QCoro::waitFor(TokenStorage::setProfilePhoto(std::nullopt));
        QCoro::waitFor(AccountPhoto::load());
        QCOMPARE(AccountPhoto::url(), std::nullopt);
    }

    void sheetEntriesFollowThePhoto()
    {
        // Opens the sheet, notes its button texts, dismisses it and appends the task's result. The
        // last item of the list is therefore the outcome, and "false" means that nothing was
        // changed.
        auto entries = [this] {
            auto task = showProfilePhotoSheet(m_screen.get());
            SheetHost *sheet = openSheet();
            QStringList titles;
            if (sheet) {
                for (auto *b : sheet->findChildren<QPushButton *>())
                    titles << b->text();
                sheet->dismiss();
            }
            titles << (QCoro::waitFor(std::move(task)) ? QStringLiteral("true")
                                                       : QStringLiteral("false"));
            return titles;
        };
        QCOMPARE(entries(),
                 (QStringList{QStringLiteral("Choose a photo"), QStringLiteral("false")}));
        // A published photo changes the wording of the first entry and adds the one for removal.
        AccountPhoto::setUrl(QStringLiteral("/media/p.png"));
        QCOMPARE(entries(), (QStringList{QStringLiteral("Choose a new photo"),
                                         QStringLiteral("Remove photo"), QStringLiteral("false")}));
        QCOMPARE(m_backend->requestCount(), 0);
        QCOMPARE(snackText(), QString());
    }

    void sheetPickCancelledDoesNothing()
    {
        // An empty list stands for a user who closes the file selector without choosing.
        fakeFileSelector().nextFiles = {};
        QVERIFY(!runSheet(QStringLiteral("profilePhotoChoose")));
        // One request proves that the selector was really opened, so the missing upload comes from
        // the cancelled choice and not from a press that did nothing.
        QCOMPARE(fakeFileSelector().requests.size(), 1);
        QVERIFY(fakeFileSelector().requests.first().extensions.contains(QStringLiteral("jpg")));
        QVERIFY(!fakeFileSelector().requests.first().extensions.contains(QStringLiteral("pdf")));
        QCOMPARE(m_backend->requestCount(), 0);
        QCOMPARE(snackText(), QString());
    }

    void sheetUploadOutcomes_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("status");
        // Used three times below: as the sheet's result, as the choice between success and error
        // snack bar, and as whether an address is published afterwards. The last works because
        // init() leaves none published.
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QString>("snack");
        QTest::newRow("updated") << QByteArray(R"({"profile_photo":"/media/n.png"})") << 200 << true
                                 << "Profile photo updated";
        QTest::newRow("answer without the photo")
            << QByteArray("{}") << 200 << false
            << "Upload failed: the server did not return the new photo.";
        // The prefix is cut only for display: the server's "Exception: Bad image" is shown as "Bad
        // image".
        QTest::newRow("error text loses its Exception prefix")
            << QByteArray(R"({"error":"Exception: Bad image"})") << 400 << false << "Bad image";
    }
    void sheetUploadOutcomes()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, status);
        QFETCH(bool, changed);
        QFETCH(QString, snack);
        m_backend->on("POST", kEndpoint, FakeBackend::bytes(status, answer, "application/json"));
        pickNext();
        QCOMPARE(runSheet(QStringLiteral("profilePhotoChoose")), changed);
        QCOMPARE(snackText(), snack);
        SnackBar *bar = SnackBar::current(m_screen.get());
        QVERIFY(bar);
        QCOMPARE(bar->kind(), changed ? SnackBar::Kind::Success : SnackBar::Kind::Error);
        QCOMPARE(AccountPhoto::url().has_value(), changed);
    }

    // An upload without an answer in time is told as not confirmed, never as a failure, and
    // a second press while it runs sends nothing.
    void sheetUploadTimeOutIsNotAFailure()
    {
        m_backend->on("POST", kEndpoint,
                      FakeBackend::bytes(200, R"({"profile_photo":"/media/n.png"})",
                                         "application/json"));
        // The request reaches the backend but its answer is kept back, so the client runs into the
        // idle limit although the server would have accepted the photo.
        m_backend->hold("POST", kEndpoint);
        net::setIdleLimit(std::chrono::milliseconds(300));
        // The limit is shared by the whole process. The guard restores it even when a check below
        // returns early, so later tests do not run with 300 ms.
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        pickNext();
        auto first = showProfilePhotoSheet(m_screen.get());
        SheetHost *sheet = openSheet();
        QVERIFY(sheet);
        norvane::test::click(sheet, QStringLiteral("profilePhotoChoose"));
        // The second press counts as "while it runs" only once the first request has arrived,
        // hence this wait.
        QVERIFY(m_backend->waitForHeld("POST", kEndpoint, 1));
        // The second press gets a file too; without one it would send nothing for the wrong
        // reason.
        pickNext();
        auto second = showProfilePhotoSheet(m_screen.get());
        sheet = openSheet();
        QVERIFY(sheet);
        norvane::test::click(sheet, QStringLiteral("profilePhotoChoose"));
        // Waiting runs the event loop, so the first upload goes on meanwhile. The second task can
        // be awaited first because it does not depend on the held answer.
        QVERIFY(!QCoro::waitFor(std::move(second)));
        QVERIFY(!QCoro::waitFor(std::move(first)));
        QVERIFY2(snackText().contains(QStringLiteral("may or may not have been saved")),
                 qPrintable(snackText()));
        QCOMPARE(SnackBar::current(m_screen.get())->kind(), SnackBar::Kind::Info);
        // Covers both presses: one request in all, and no automatic second attempt after the
        // time-out.
        QCOMPARE(m_backend->requests("POST", kEndpoint).size(), 1);
        m_backend->releaseAll();
    }

    void sheetRemovesThePhoto()
    {
        // The removal entry is offered only while a photo is published, so one is set before the
        // sheet opens.
        QCoro::waitFor(AccountPhoto::set(QStringLiteral("/media/old.png")));
        m_backend->on("DELETE", kEndpoint, FakeBackend::json(200, QJsonObject{}));
        QVERIFY(runSheet(QStringLiteral("profilePhotoRemove")));
        QCOMPARE(snackText(), QStringLiteral("Profile photo removed"));
        QCOMPARE(AccountPhoto::url(), std::nullopt);
    }

    void avatarLetter_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("letter");
        // Leading spaces are skipped and the first letter is made upper case. A name with no
        // letter left after that gives "?", and "émile" gives "É", so the change of case is not
        // limited to ASCII.
        QTest::newRow("name") << "  asha rao "
                              << "A";
        QTest::newRow("only spaces") << "   "
                                     << "?";
        QTest::newRow("empty") << ""
                               << "?";
        QTest::newRow("accented") << "émile"
                                  << "É";
    }
    void avatarLetter()
    {
        QFETCH(QString, name);
        QFETCH(QString, letter);
        ProfileAvatar avatar;
        avatar.setName(name);
        QCOMPARE(avatar.fallbackText(), letter);
        QVERIFY(!avatar.hasPicture());
    }

    // Avatars load the account photo with the bearer token of the backend, a caller's picture
    // wins over it, and signing out clears every avatar at once.
    void avatarsFollowTheAccountPhoto()
    {
        m_backend->on("GET", QStringLiteral("/media/p.png"),
                      FakeBackend::bytes(200, m_photoBytes, "image/png"));
        auto *plain = new ProfileAvatar(m_screen.get());
        plain->setRadius(20);
        auto *withImage = new ProfileAvatar(m_screen.get());
        withImage->setRadius(20);
        // Moved 60 pixels to the right, clear of the first avatar, whose radius is 20.
        withImage->move(60, 0);
        QImage red(10, 10, QImage::Format_RGB32);
        red.fill(Qt::red);
        withImage->setImage(red);
        plain->show();
        withImage->show();

        QSignalSpy loaded(plain, &ProfileAvatar::photoLoaded);
        // The version query is part of the address but not of the route registered above: the
        // backend finds the request by its path alone.
        AccountPhoto::setUrl(m_backend->baseUrl() + QStringLiteral("/media/p.png?v=5"));
        // wait() reports only a signal emitted after it is called, so this relies on the photo
        // arriving through the event loop and not inside setUrl().
        QVERIFY(loaded.wait(5000));
        QVERIFY(plain->hasPicture());
        QCOMPARE(nearTopOf(plain), QColor(Qt::blue));
        QCOMPARE(nearTopOf(withImage), QColor(Qt::red));
        const auto gets = m_backend->requests("GET", QStringLiteral("/media/p.png"));
        QVERIFY(!gets.isEmpty());
        QCOMPARE(gets.first().header("Authorization"), ("Bearer " + m_token).toUtf8());

        AccountPhoto::setUrl(std::nullopt); // what sign-out does
        QVERIFY(!plain->hasPicture());
        // The pixel check goes beyond hasPicture(): the background must really be drawn again
        // where the photo was.
        QCOMPARE(nearTopOf(plain), plain->backgroundColor());
        QCOMPARE(centreOf(withImage), QColor(Qt::red));
    }

    void avatarWithAnUnloadablePhotoStaysPlain()
    {
        m_backend->on("GET", QStringLiteral("/media/gone.png"),
                      FakeBackend::json(404, QJsonObject{}));
        ProfileAvatar avatar(m_screen.get());
        avatar.setName(QStringLiteral("Ravi"));
        // photoLoaded tells that loading has ended, not that it succeeded. It comes after the 404
        // too, which lets the test wait for the outcome and then check that no picture was set.
        QSignalSpy loaded(&avatar, &ProfileAvatar::photoLoaded);
        AccountPhoto::setUrl(QStringLiteral("/media/gone.png"));
        QVERIFY(loaded.wait(5000));
        QVERIFY(!avatar.hasPicture());
        QCOMPARE(avatar.fallbackText(), QStringLiteral("R"));
    }

    void tapOpensThePreviewOnlyWhenAsked_data()
    {
        // The preview needs both the avatar's setting and a published photo; either one alone
        // leaves the tap without effect.
        QTest::addColumn<bool>("previewOnTap");
        QTest::addColumn<bool>("hasPhoto");
        QTest::addColumn<bool>("opens");
        QTest::newRow("not asked") << false << true << false;
        QTest::newRow("asked, no photo") << true << false << false;
        QTest::newRow("asked, photo") << true << true << true;
    }
    void tapOpensThePreviewOnlyWhenAsked()
    {
        QFETCH(bool, previewOnTap);
        QFETCH(bool, hasPhoto);
        QFETCH(bool, opens);
        m_backend->on("GET", QStringLiteral("/media/p.png"),
                      FakeBackend::bytes(200, m_photoBytes, "image/png"));
        // Published before the avatar exists, so the avatar must pick up the current address by
        // itself instead of relying on a change signal.
        if (hasPhoto)
            AccountPhoto::setUrl(QStringLiteral("/media/p.png"));
        auto *avatar = new ProfileAvatar(m_screen.get());
        avatar->setPreviewOnTap(previewOnTap);
        avatar->show();
        QTest::mouseClick(avatar, Qt::LeftButton, {}, avatar->rect().center());
        // The tap opens the preview at once; the photo loads into it.
        QWidget *shown = preview();
        QCOMPARE(shown != nullptr, opens);
        if (!shown)
            return;
        auto *picture =
            norvane::test::child<QWidget>(shown, QStringLiteral("profilePhotoPreviewImage"));
        // The photo arrives after the dialog opens, so the centre is sampled repeatedly until it
        // turns blue or five seconds pass.
        QVERIFY(QTest::qWaitFor([&] { return centreOf(picture) == QColor(Qt::blue); }, 5000));
        norvane::test::click(shown, QStringLiteral("profilePhotoPreviewClose"));
        // The dialog may outlast the click for a moment, so it is looked up again until it is
        // gone.
        QVERIFY(QTest::qWaitFor([] { return !preview(); }, 2000));
    }

    void previewThatCannotLoadSaysSo()
    {
        // Status and content type both claim a picture, so the failure can only come from decoding
        // the body.
        m_backend->on("GET", QStringLiteral("/media/p.png"),
                      FakeBackend::bytes(200, "not an image", "image/png"));
        AccountPhoto::setUrl(QStringLiteral("/media/p.png"));
        auto task = showProfilePhotoPreview(m_screen.get());
        QWidget *shown = norvane::test::waitForDialog(QStringLiteral("profilePhotoPreview"), 2000);
        QVERIFY(shown);
        QVERIFY(norvane::test::waitForText(shown, QStringLiteral("Could not load the photo")));
        norvane::test::click(shown, QStringLiteral("profilePhotoPreviewClose"));
        // Checks that closing the dialog also ends the preview's task, before cleanup() deletes
        // the screen it was given.
        QCoro::waitFor(std::move(task));
    }

    void previewWithoutPhotoDoesNothing()
    {
        // The wait returns although nobody closes anything, which shows that the task ends by
        // itself when there is no photo.
        QCoro::waitFor(showProfilePhotoPreview(m_screen.get()));
        QVERIFY(!preview());
        QCOMPARE(m_backend->requestCount(), 0);
    }
};

NORVANE_TEST(TstProfilePhoto)
#include "tst_profile_photo.moc"
