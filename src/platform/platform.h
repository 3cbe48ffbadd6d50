#pragma once

// The registry of platform plug-ins. The host registers the Qt implementations once at
// start-up, in a fixed order; tests register fakes. The application reaches every facility
// through the accessors below.

#include "platform/platform_export.h"

#include <QStringList>
#include <memory>

class QMainWindow;

namespace platform {

class FileSaver;
class FileSelector;
class SecureStore;
class TextToSpeech;
class Location;
class Permissions;
class Printing;
class ScreenInfo;
class Sharing;
class SpeechToText;
class UrlLauncher;
class WindowManager;

// Registers the twelve Qt implementations in this order: saving files, file selection,
// secure storage, text to speech, location, permissions, printing and PDF preview, screen
// information, sharing, speech to text, URL launching, window management.
NORVANE_PLATFORM_EXPORT void registerPlugins(QMainWindow *window);

// The names of the registered plug-ins in registration order.
NORVANE_PLATFORM_EXPORT QStringList registeredPlugins();

// Removes every registered plug-in (tests).
NORVANE_PLATFORM_EXPORT void clearPlugins();

// Accessors; each fails with std::logic_error when nothing is registered for it.
NORVANE_PLATFORM_EXPORT FileSaver &fileSaver();
NORVANE_PLATFORM_EXPORT FileSelector &fileSelector();
NORVANE_PLATFORM_EXPORT SecureStore &secureStore();
NORVANE_PLATFORM_EXPORT TextToSpeech &textToSpeech();
NORVANE_PLATFORM_EXPORT Location &location();
NORVANE_PLATFORM_EXPORT Permissions &permissions();
NORVANE_PLATFORM_EXPORT Printing &printing();
NORVANE_PLATFORM_EXPORT ScreenInfo &screenInfo();
NORVANE_PLATFORM_EXPORT Sharing &sharing();
NORVANE_PLATFORM_EXPORT SpeechToText &speechToText();
NORVANE_PLATFORM_EXPORT UrlLauncher &urlLauncher();
NORVANE_PLATFORM_EXPORT WindowManager &windowManager();

// Registration; the name is recorded in registeredPlugins().
NORVANE_PLATFORM_EXPORT void setFileSaver(std::unique_ptr<FileSaver> p);
NORVANE_PLATFORM_EXPORT void setFileSelector(std::unique_ptr<FileSelector> p);
NORVANE_PLATFORM_EXPORT void setSecureStore(std::unique_ptr<SecureStore> p);
NORVANE_PLATFORM_EXPORT void setTextToSpeech(std::unique_ptr<TextToSpeech> p);
NORVANE_PLATFORM_EXPORT void setLocation(std::unique_ptr<Location> p);
NORVANE_PLATFORM_EXPORT void setPermissions(std::unique_ptr<Permissions> p);
NORVANE_PLATFORM_EXPORT void setPrinting(std::unique_ptr<Printing> p);
NORVANE_PLATFORM_EXPORT void setScreenInfo(std::unique_ptr<ScreenInfo> p);
NORVANE_PLATFORM_EXPORT void setSharing(std::unique_ptr<Sharing> p);
NORVANE_PLATFORM_EXPORT void setSpeechToText(std::unique_ptr<SpeechToText> p);
NORVANE_PLATFORM_EXPORT void setUrlLauncher(std::unique_ptr<UrlLauncher> p);
NORVANE_PLATFORM_EXPORT void setWindowManager(std::unique_ptr<WindowManager> p);

} // namespace platform
