/*
 * Checks the global registry behind accessors such as platform::fileSaver(): the order of its
 * names, the failure when a facility is absent, and replacement. The registry is shared by the
 * whole process, so a test here clears it before filling it or reading it, and cleanup puts the
 * fakes back afterwards. The facility names double as list entries and as the text that identifies
 * a missing plug-in in the exception.
 */
#include "support/fake_platform.h"
#include "support/norvane_test.h"

#include "platform/file_saver.h"
#include "platform/file_selector.h"
#include "platform/location.h"
#include "platform/permissions.h"
#include "platform/platform.h"
#include "platform/printing.h"
#include "platform/qt_secure_store.h"
#include "platform/screen_info.h"
#include "platform/secure_store.h"
#include "platform/sharing.h"
#include "platform/speech_to_text.h"
#include "platform/text_to_speech.h"
#include "platform/unavailable_speech_to_text.h"
#include "platform/url_launcher.h"
#include "platform/window_manager.h"

#include <QMainWindow>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <stdexcept>

class TstPlatformRegistry : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function, also when a check failed and the function
    // returned early, so the next one does not inherit an empty or half-filled registry.
    void cleanup() { norvane::test::installFakePlatform(); }

    void registerPluginsKeepsTheHostOrder()
    {
        QMainWindow window;
        // A plug-in that is registered again keeps its old place in the list, so the registry must
        // be empty for the order below to come from registerPlugins alone.
        platform::clearPlugins();
        platform::registerPlugins(&window);

        const QStringList expected{
            QStringLiteral("saving files"),
            QStringLiteral("file selection dialogs"),
            QStringLiteral("secure credential storage"),
            QStringLiteral("text-to-speech"),
            QStringLiteral("device location"),
            QStringLiteral("permission requests"),
            QStringLiteral("printing and PDF preview"),
            QStringLiteral("screen information"),
            QStringLiteral("sharing"),
            QStringLiteral("speech-to-text"),
            QStringLiteral("URL launching"),
            QStringLiteral("window management"),
        };
        QCOMPARE(platform::registeredPlugins(), expected);

        // The real implementations are in place, and the ones that follow the window see it.
        QVERIFY(dynamic_cast<platform::QtSecureStore *>(&platform::secureStore()));
        // A dynamic_cast of a pointer gives null on a type mismatch, so a fake left in place would
        // fail this check.
        QVERIFY(dynamic_cast<platform::UnavailableSpeechToText *>(&platform::speechToText()));
        // The title and size change after registration, so the manager has to read them from this
        // window when asked and not from a copy taken earlier.
        window.setWindowTitle(QStringLiteral("Norvane test"));
        QCOMPARE(platform::windowManager().title(), QStringLiteral("Norvane test"));
        window.resize(640, 480);
        QCOMPARE(platform::windowManager().bounds().size(), QSize(640, 480));

        // Registering again replaces every plug-in without repeating a name.
        platform::registerPlugins(&window);
        QCOMPARE(platform::registeredPlugins(), expected);
    }

    void accessorsFailNamingTheFacilityWhenEmpty()
    {
        platform::clearPlugins();
        QVERIFY(platform::registeredPlugins().isEmpty());

        // The accessors return different types; wrapping each in a lambda that returns nothing
        // lets one loop call them all.
        const std::vector<std::pair<QString, std::function<void()>>> accessors{
            {QStringLiteral("saving files"), [] { platform::fileSaver(); }},
            {QStringLiteral("file selection dialogs"), [] { platform::fileSelector(); }},
            {QStringLiteral("secure credential storage"), [] { platform::secureStore(); }},
            {QStringLiteral("text-to-speech"), [] { platform::textToSpeech(); }},
            {QStringLiteral("device location"), [] { platform::location(); }},
            {QStringLiteral("permission requests"), [] { platform::permissions(); }},
            {QStringLiteral("printing and PDF preview"), [] { platform::printing(); }},
            {QStringLiteral("screen information"), [] { platform::screenInfo(); }},
            {QStringLiteral("sharing"), [] { platform::sharing(); }},
            {QStringLiteral("speech-to-text"), [] { platform::speechToText(); }},
            {QStringLiteral("URL launching"), [] { platform::urlLauncher(); }},
            {QStringLiteral("window management"), [] { platform::windowManager(); }},
        };
        for (const auto &[name, access] : accessors) {
            try {
                access();
                // Reached only if the accessor returned normally. An exception of a type outside
                // std::logic_error is not caught below and also fails the test.
                QFAIL(qPrintable(name + QStringLiteral(": no exception")));
            } catch (const std::logic_error &e) {
                // The message must contain the facility's own name, so a general "not registered"
                // text would not do.
                QVERIFY2(QString::fromStdString(e.what()).contains(name), e.what());
            }
        }
    }

    void reRegistrationReplacesInPlace()
    {
        platform::clearPlugins();
        platform::setSpeechToText(std::make_unique<platform::UnavailableSpeechToText>());
        platform::setSecureStore(
            std::make_unique<platform::QtSecureStore>(QStringLiteral("first")));
        // Kept only to compare addresses; it must not be dereferenced once the store is replaced.
        // The second store is built while the registry still owns the first, so the two cannot
        // share an address.
        auto *first = &platform::secureStore();
        platform::setSecureStore(
            std::make_unique<platform::QtSecureStore>(QStringLiteral("second")));

        QVERIFY(&platform::secureStore() != first);
        // The secure store was set twice but is listed once, still after speech-to-text.
        QCOMPARE(platform::registeredPlugins(),
                 (QStringList{QStringLiteral("speech-to-text"),
                              QStringLiteral("secure credential storage")}));

        // Setting null unregisters: the name leaves the list and the accessor throws again, as it
        // does for a facility that was never set.
        platform::setSpeechToText(nullptr);
        QCOMPARE(platform::registeredPlugins(),
                 QStringList{QStringLiteral("secure credential storage")});
        QVERIFY_THROWS_EXCEPTION(std::logic_error, platform::speechToText());
    }
};

NORVANE_TEST(TstPlatformRegistry)
#include "tst_platform_registry.moc"
