/*
 * Registers the fakes as the platform plug-ins and gives tests typed access to them. Code under
 * test reaches a fake through its platform interface, while a test uses the matching accessor to
 * script answers and read records on that same object. The full fake headers are included because
 * make_unique and dynamic_cast need complete types, which the forward declarations in the header
 * do not give.
 */
#include "support/fake_platform.h"

#include "support/fake_file_saver.h"
#include "support/fake_file_selector.h"
#include "support/fake_location.h"
#include "support/fake_permissions.h"
#include "support/fake_printing.h"
#include "support/fake_screen_info.h"
#include "support/fake_secure_store.h"
#include "support/fake_sharing.h"
#include "support/fake_speech_to_text.h"
#include "support/fake_text_to_speech.h"
#include "support/fake_url_launcher.h"
#include "support/fake_window_manager.h"

#include "platform/platform.h"

#include <stdexcept>
#include <typeinfo>

namespace norvane::test {
namespace {

// Checks the run-time type on each call, so a plug-in replaced by a test is noticed at the next
// access. A class derived from Fake is accepted as well.
template <typename Fake, typename Interface> Fake &asFake(Interface &plugin)
{
    if (auto *fake = dynamic_cast<Fake *>(&plugin))
        return *fake;
    // The text of typeid().name() depends on the compiler and may be a mangled name.
    throw std::logic_error(std::string("The registered plug-in is not the fake ") +
                           typeid(Fake).name());
}

} // namespace

// Ownership of each fake passes to the platform registry. After a second call the accessors reach
// new objects with default answers and empty records, so fetch references again instead of keeping
// those from before.
void installFakePlatform()
{
    platform::clearPlugins();
    platform::setFileSaver(std::make_unique<FakeFileSaver>());
    platform::setFileSelector(std::make_unique<FakeFileSelector>());
    platform::setSecureStore(std::make_unique<FakeSecureStore>());
    platform::setTextToSpeech(std::make_unique<FakeTextToSpeech>());
    platform::setLocation(std::make_unique<FakeLocation>());
    platform::setPermissions(std::make_unique<FakePermissions>());
    platform::setPrinting(std::make_unique<FakePrinting>());
    platform::setScreenInfo(std::make_unique<FakeScreenInfo>());
    platform::setSharing(std::make_unique<FakeSharing>());
    platform::setSpeechToText(std::make_unique<FakeSpeechToText>());
    platform::setUrlLauncher(std::make_unique<FakeUrlLauncher>());
    platform::setWindowManager(std::make_unique<FakeWindowManager>());
}

// This and the accessors below look the plug-in up anew on each call and hold no pointer of their
// own.
FakeFileSaver &fakeFileSaver()
{
    return asFake<FakeFileSaver>(platform::fileSaver());
}
FakeFileSelector &fakeFileSelector()
{
    return asFake<FakeFileSelector>(platform::fileSelector());
}
FakeSecureStore &fakeSecureStore()
{
    return asFake<FakeSecureStore>(platform::secureStore());
}
FakeTextToSpeech &fakeTextToSpeech()
{
    return asFake<FakeTextToSpeech>(platform::textToSpeech());
}
FakeLocation &fakeLocation()
{
    return asFake<FakeLocation>(platform::location());
}
FakePermissions &fakePermissions()
{
    return asFake<FakePermissions>(platform::permissions());
}
FakePrinting &fakePrinting()
{
    return asFake<FakePrinting>(platform::printing());
}
FakeScreenInfo &fakeScreenInfo()
{
    return asFake<FakeScreenInfo>(platform::screenInfo());
}
FakeSharing &fakeSharing()
{
    return asFake<FakeSharing>(platform::sharing());
}
FakeSpeechToText &fakeSpeechToText()
{
    return asFake<FakeSpeechToText>(platform::speechToText());
}
FakeUrlLauncher &fakeUrlLauncher()
{
    return asFake<FakeUrlLauncher>(platform::urlLauncher());
}
FakeWindowManager &fakeWindowManager()
{
    return asFake<FakeWindowManager>(platform::windowManager());
}

} // namespace norvane::test
