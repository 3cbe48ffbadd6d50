/*
 * Holds one process-wide slot for each platform facility and hands out references to the object in
 * it. The setters fill the slots through one shared helper that also keeps the list of names in
 * step, and the accessors share another that throws when a slot is empty, so registration has to
 * come before the first lookup. Nothing here takes a lock: registering, clearing and looking up
 * must not overlap across threads.
 */
#include "platform/platform.h"

#include "platform/file_saver.h"
#include "platform/file_selector.h"
#include "platform/location.h"
#include "platform/permissions.h"
#include "platform/printing.h"
#include "platform/screen_info.h"
#include "platform/secure_store.h"
#include "platform/sharing.h"
#include "platform/speech_to_text.h"
#include "platform/text_to_speech.h"
#include "platform/url_launcher.h"
#include "platform/window_manager.h"

#include "platform/desktop_sharing.h"
#include "platform/qt_file_saver.h"
#include "platform/qt_file_selector.h"
#include "platform/qt_location.h"
#include "platform/qt_permissions.h"
#include "platform/qt_printing.h"
#include "platform/qt_screen_info.h"
#include "platform/qt_secure_store.h"
#include "platform/qt_text_to_speech.h"
#include "platform/qt_url_launcher.h"
#include "platform/qt_window_manager.h"
#include "platform/unavailable_speech_to_text.h"

#include <QMainWindow>
#include <stdexcept>

namespace platform {
namespace {

// Owns the plug-ins. A null slot means that nothing is registered, and names has an entry for
// exactly the filled slots; install and clearPlugins keep it so.
struct Registry
{
    std::unique_ptr<FileSaver> fileSaver;
    std::unique_ptr<FileSelector> fileSelector;
    std::unique_ptr<SecureStore> secureStore;
    std::unique_ptr<TextToSpeech> textToSpeech;
    std::unique_ptr<Location> location;
    std::unique_ptr<Permissions> permissions;
    std::unique_ptr<Printing> printing;
    std::unique_ptr<ScreenInfo> screenInfo;
    std::unique_ptr<Sharing> sharing;
    std::unique_ptr<SpeechToText> speechToText;
    std::unique_ptr<UrlLauncher> urlLauncher;
    std::unique_ptr<WindowManager> windowManager;
    QStringList names;
};

// Built on the first call and destroyed after main has returned, together with the plug-ins still
// in it unless clearPlugins has run before.
Registry &registry()
{
    static Registry r;
    return r;
}

// Facility names, as listed by registeredPlugins().
const QString kFileSaver = QStringLiteral("saving files");
// Each of these strings serves both as the entry in names and in the error text of get, so the
// setter and the accessor of a facility have to pass the same one.
const QString kFileSelector = QStringLiteral("file selection dialogs");
const QString kSecureStore = QStringLiteral("secure credential storage");
const QString kTextToSpeech = QStringLiteral("text-to-speech");
const QString kLocation = QStringLiteral("device location");
const QString kPermissions = QStringLiteral("permission requests");
const QString kPrinting = QStringLiteral("printing and PDF preview");
const QString kScreenInfo = QStringLiteral("screen information");
const QString kSharing = QStringLiteral("sharing");
const QString kSpeechToText = QStringLiteral("speech-to-text");
const QString kUrlLauncher = QStringLiteral("URL launching");
const QString kWindowManager = QStringLiteral("window management");

// A facility keeps the place of its first registration; registering nothing removes it.
template <typename T>
void install(std::unique_ptr<T> &slot, std::unique_ptr<T> plugin, const QString &name)
{
    // The previous plug-in is destroyed here, so references its accessor returned earlier must no
    // longer be used.
    slot = std::move(plugin);
    // With the names A, B, replacing A leaves A, B; passing null for A leaves B; registering A
    // again then gives B, A.
    QStringList &names = registry().names;
    if (!slot)
        names.removeAll(name);
    else if (!names.contains(name))
        names.append(name);
}

// Turns an empty slot into an exception instead of a null dereference. The registry keeps
// ownership; the reference lasts until the slot is set again or cleared.
template <typename T> T &get(const std::unique_ptr<T> &slot, const QString &name)
{
    if (!slot)
        throw std::logic_error(
            QStringLiteral("No platform plug-in is registered for %1.").arg(name).toStdString());
    return *slot;
}

} // namespace

// Goes through the setters rather than the slots, so that names is filled too. A second call
// replaces the twelve objects without listing a name twice.
void registerPlugins(QMainWindow *window)
{
    setFileSaver(std::make_unique<QtFileSaver>(window));
    setFileSelector(std::make_unique<QtFileSelector>(window));
    setSecureStore(std::make_unique<QtSecureStore>());
    setTextToSpeech(std::make_unique<QtTextToSpeech>());
    setLocation(std::make_unique<QtLocation>());
    setPermissions(std::make_unique<QtPermissions>());
    setPrinting(std::make_unique<QtPrinting>(window));
    setScreenInfo(std::make_unique<QtScreenInfo>(window));
    setSharing(std::make_unique<DesktopSharing>());
    // Filling this slot too means that speechToText() returns an object instead of throwing, and
    // that the name is listed.
    setSpeechToText(std::make_unique<UnavailableSpeechToText>());
    // Local files may be opened only from the folders the application writes into.
    setUrlLauncher(std::make_unique<QtUrlLauncher>([]() -> QStringList {
        // The saver is looked up when this callback runs, not at registration, so a saver set
        // later supplies its own folders. With none registered the list is empty.
        if (!registry().fileSaver)
            return {};
        const FileSaver &saver = *registry().fileSaver;
        return {saver.downloadsFolder(), saver.documentsFolder(), saver.temporaryFolder()};
    }));
    setWindowManager(std::make_unique<QtWindowManager>(window));
}

QStringList registeredPlugins()
{
    return registry().names;
}

void clearPlugins()
{
    Registry &r = registry();
    // The window manager and screen information follow the window; they go first.
    r.windowManager.reset();
    r.screenInfo.reset();
    // The launcher goes before the file saver, which its callback asks for the folders.
    r.urlLauncher.reset();
    r.speechToText.reset();
    r.sharing.reset();
    r.printing.reset();
    r.permissions.reset();
    r.location.reset();
    r.textToSpeech.reset();
    r.secureStore.reset();
    r.fileSelector.reset();
    r.fileSaver.reset();
    // Resetting the slots directly bypasses install, so the names have to be dropped separately.
    r.names.clear();
}

FileSaver &fileSaver()
{
    return get(registry().fileSaver, kFileSaver);
}
FileSelector &fileSelector()
{
    return get(registry().fileSelector, kFileSelector);
}
SecureStore &secureStore()
{
    return get(registry().secureStore, kSecureStore);
}
TextToSpeech &textToSpeech()
{
    return get(registry().textToSpeech, kTextToSpeech);
}
// Throws only for an empty slot; whether the device can give a position is a separate question,
// answered by isServiceEnabled() of the returned object.
Location &location()
{
    return get(registry().location, kLocation);
}
Permissions &permissions()
{
    return get(registry().permissions, kPermissions);
}
Printing &printing()
{
    return get(registry().printing, kPrinting);
}
ScreenInfo &screenInfo()
{
    return get(registry().screenInfo, kScreenInfo);
}
Sharing &sharing()
{
    return get(registry().sharing, kSharing);
}
SpeechToText &speechToText()
{
    return get(registry().speechToText, kSpeechToText);
}
UrlLauncher &urlLauncher()
{
    return get(registry().urlLauncher, kUrlLauncher);
}
WindowManager &windowManager()
{
    return get(registry().windowManager, kWindowManager);
}

// Passing null unregisters the saver: fileSaver() then throws, and the launcher's callback returns
// no folders.
void setFileSaver(std::unique_ptr<FileSaver> p)
{
    install(registry().fileSaver, std::move(p), kFileSaver);
}
void setFileSelector(std::unique_ptr<FileSelector> p)
{
    install(registry().fileSelector, std::move(p), kFileSelector);
}
void setSecureStore(std::unique_ptr<SecureStore> p)
{
    install(registry().secureStore, std::move(p), kSecureStore);
}
void setTextToSpeech(std::unique_ptr<TextToSpeech> p)
{
    install(registry().textToSpeech, std::move(p), kTextToSpeech);
}
// Ownership passes through p into the slot, so the caller's pointer is null afterwards.
void setLocation(std::unique_ptr<Location> p)
{
    install(registry().location, std::move(p), kLocation);
}
void setPermissions(std::unique_ptr<Permissions> p)
{
    install(registry().permissions, std::move(p), kPermissions);
}
void setPrinting(std::unique_ptr<Printing> p)
{
    install(registry().printing, std::move(p), kPrinting);
}
void setScreenInfo(std::unique_ptr<ScreenInfo> p)
{
    install(registry().screenInfo, std::move(p), kScreenInfo);
}
void setSharing(std::unique_ptr<Sharing> p)
{
    install(registry().sharing, std::move(p), kSharing);
}
void setSpeechToText(std::unique_ptr<SpeechToText> p)
{
    install(registry().speechToText, std::move(p), kSpeechToText);
}
void setUrlLauncher(std::unique_ptr<UrlLauncher> p)
{
    install(registry().urlLauncher, std::move(p), kUrlLauncher);
}
void setWindowManager(std::unique_ptr<WindowManager> p)
{
    install(registry().windowManager, std::move(p), kWindowManager);
}

} // namespace platform
