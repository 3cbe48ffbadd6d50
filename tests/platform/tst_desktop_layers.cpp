/*
 * Drives the desktop platform classes directly and checks what they report when a facility is
 * missing, refuses its input or works. Calls that return a QCoro task are run to their end with
 * waitFor, so a test reads the result in the next statement. Two tests depend on the machine and
 * skip themselves when it has a speech engine or can tell its position. Signal spies are connected
 * before the calls they watch, since a spy records nothing emitted earlier.
 */
#include "support/norvane_test.h"

#include "platform/desktop_sharing.h"
#include "platform/qt_location.h"
#include "platform/qt_printing.h"
#include "platform/qt_text_to_speech.h"
#include "platform/qt_window_manager.h"
#include "platform/unavailable_speech_to_text.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMainWindow>
#include <QSignalSpy>
#include <QSignalSpy>
#include <QTest>

// The desktop implementations of facilities that this computer cannot fully serve: each
// says so clearly instead of pretending.
class TstDesktopLayers : public QObject
{
    Q_OBJECT

private slots:
    void speechToTextIsUnavailable()
    {
        platform::UnavailableSpeechToText stt;
        QSignalSpy ended(&stt, &platform::SpeechToText::listeningEnded);
        QVERIFY(!QCoro::waitFor(stt.initialize()));
        QVERIFY(!stt.isAvailable());
        const auto result = QCoro::waitFor(stt.listen({}));
        QVERIFY(!result.ok);
        QCOMPARE(result.error, QStringLiteral("Voice input is not available on this computer."));
        QVERIFY(!stt.isListening());
        stt.stop();
        // Neither the refused listen nor the stop after it may emit listeningEnded, because no
        // listening ever began.
        QCOMPARE(ended.count(), 0);
    }

    void textToSpeechWithoutEngineFailsAtOnce()
    {
        platform::QtTextToSpeech tts;
        if (tts.isAvailable())
            QSKIP("a speech engine is installed here");
        // speak answers directly instead of through a task, so the refusal has to be in its return
        // value; a finished signal would tell a caller that something had been read aloud.
        QSignalSpy finished(&tts, &platform::TextToSpeech::finished);
        const auto result = tts.speak(QStringLiteral("Namaste"), QStringLiteral("hi-IN"));
        QVERIFY(!result.ok);
        QCOMPARE(result.error, QStringLiteral("Reading aloud is not available on this computer."));
        QVERIFY(!tts.isSpeaking());
        QVERIFY(tts.availableLocales().isEmpty());
        QCOMPARE(finished.count(), 0);
    }

    void locationWithoutFixGivesAClearError()
    {
        platform::QtLocation location;
        QElapsedTimer clock;
        clock.start();
        const auto position =
            QCoro::waitFor(location.currentPosition(std::chrono::milliseconds(1500)));
        if (position.ok)
            QSKIP("this computer has a position fix");
        // The request asks for 1.5 seconds; the bound of 10 seconds leaves room for a slow machine
        // but still catches a wait that ignores the timeout.
        QVERIFY(clock.elapsed() < 10000);
        QVERIFY(position.failure != platform::Location::Failure::None);
        QVERIFY(!position.error.isEmpty());
        QVERIFY(!location.lastKnownPosition().ok);
    }

    void printingRefusesBytesThatAreNoPdf()
    {
        platform::QtPrinting printing;
        const auto printed = QCoro::waitFor(printing.printPdf("not a pdf", QStringLiteral("job")));
        QVERIFY(!printed.ok);
        // A refusal must not look like the user closing a dialog, so cancelled stays false and the
        // error carries the reason.
        QVERIFY(!printed.cancelled);
        QCOMPARE(printed.error, QStringLiteral("The document could not be read."));
        const auto previewed =
            QCoro::waitFor(printing.previewPdf(QByteArray(), QStringLiteral("t")));
        QVERIFY(!previewed.ok);
    }

    void sharingTextCopiesItToTheClipboard()
    {
        platform::DesktopSharing sharing;
        const auto shared = QCoro::waitFor(sharing.shareText(
            QStringLiteral("https://meet.example/x"), QStringLiteral("Meeting link")));
        QVERIFY(shared.ok);
        QCOMPARE(shared.method, platform::Sharing::Method::CopiedToClipboard);
        // Only the text lands on the clipboard, not the title passed beside it. This overwrites
        // whatever the system clipboard held.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("https://meet.example/x"));

        const auto missing =
            QCoro::waitFor(sharing.shareFiles({QStringLiteral("/no/such/file.pdf")}));
        QVERIFY(!missing.ok);
        QVERIFY(!missing.error.isEmpty());
    }

    void windowManagerFollowsTheWindow()
    {
        // Declared before the manager that takes its address, so it is destroyed after it.
        QMainWindow window;
        platform::QtWindowManager manager(&window);
        QSignalSpy resized(&manager, &platform::WindowManager::resized);
        QSignalSpy closing(&manager, &platform::WindowManager::closeRequested);

        QCoro::waitFor(manager.waitUntilReadyToShow());
        manager.maximize();
        manager.show();
        manager.focus();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(manager.isVisible());
        QVERIFY(manager.isMaximized());

        // The window is still maximized from the steps above; it goes back to its normal state
        // first so that the requested bounds can take effect.
        window.setWindowState(Qt::WindowNoState);
        manager.setBounds(QRect(20, 30, 500, 400));
        // The window system may apply a resize later, so this polls. Only the size is compared, as
        // the position may be chosen by the window system.
        QTRY_COMPARE(manager.bounds().size(), QSize(500, 400));
        QVERIFY(!resized.isEmpty());
        QCOMPARE(resized.last().at(0).toSize(), QSize(500, 400));

        window.close();
        QCOMPARE(closing.count(), 1);
    }
};

NORVANE_TEST(TstDesktopLayers)
#include "tst_desktop_layers.moc"
