// Key functions of the plug-in interfaces, so that their vtables live in this library.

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

namespace platform {

// These destructors are virtual and defined outside their classes. A new interface that declares
// its destructor the same way needs a line here, or its implementations will not link.
FileSaver::~FileSaver() = default;
FileSelector::~FileSelector() = default;
SecureStore::~SecureStore() = default;
TextToSpeech::~TextToSpeech() = default;
// The registry deletes a QtLocation through a pointer to Location, which is why the destructor has
// to be virtual.
Location::~Location() = default;
Permissions::~Permissions() = default;
Printing::~Printing() = default;
ScreenInfo::~ScreenInfo() = default;
Sharing::~Sharing() = default;
SpeechToText::~SpeechToText() = default;
UrlLauncher::~UrlLauncher() = default;
WindowManager::~WindowManager() = default;

} // namespace platform
