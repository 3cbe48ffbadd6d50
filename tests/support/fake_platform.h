#pragma once

// Fakes of the twelve platform plug-ins. installFakePlatform() registers a fresh set (the test
// main calls it before any test; a test may call it again for clean fakes); the accessors
// reach the registered fakes and fail with std::logic_error when a test has put something
// else in a fake's place.

namespace norvane::test {

class FakeFileSaver;
class FakeFileSelector;
class FakeSecureStore;
class FakeTextToSpeech;
class FakeLocation;
class FakePermissions;
class FakePrinting;
class FakeScreenInfo;
class FakeSharing;
class FakeSpeechToText;
class FakeUrlLauncher;
class FakeWindowManager;

// Registers a fake of every platform plug-in, in the host's order.
void installFakePlatform();

FakeFileSaver &fakeFileSaver();
FakeFileSelector &fakeFileSelector();
FakeSecureStore &fakeSecureStore();
FakeTextToSpeech &fakeTextToSpeech();
FakeLocation &fakeLocation();
FakePermissions &fakePermissions();
FakePrinting &fakePrinting();
FakeScreenInfo &fakeScreenInfo();
FakeSharing &fakeSharing();
FakeSpeechToText &fakeSpeechToText();
FakeUrlLauncher &fakeUrlLauncher();
FakeWindowManager &fakeWindowManager();

} // namespace norvane::test
