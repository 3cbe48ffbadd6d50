/*
 * Requests such as show and setBounds update plain fields and append to calls; the simulate
 * functions emit signals and leave calls alone, so the log holds requests and not played events.
 */
#include "support/fake_window_manager.h"

namespace norvane::test {

void FakeWindowManager::simulateFocus(bool hasFocus)
{
    // Set before the signal, so that a slot asking isFocused() already gets the new value.
    focused = hasFocus;
    emit focusChanged(hasFocus);
}

void FakeWindowManager::simulateResize(const QSize &size)
{
    // setSize keeps the top-left corner where it was.
    windowBounds.setSize(size);
    emit resized(size);
}

void FakeWindowManager::simulateClose()
{
    emit closeRequested();
}

QCoro::Task<> FakeWindowManager::waitUntilReadyToShow()
{
    ++readyWaits;
    // Completes without suspending, so the awaiting code goes straight on.
    co_return;
}

void FakeWindowManager::maximize()
{
    calls << QStringLiteral("maximize");
    maximized = true;
    minimized = false;
}

void FakeWindowManager::show()
{
    calls << QStringLiteral("show");
    visible = true;
}

void FakeWindowManager::focus()
{
    calls << QStringLiteral("focus");
    focused = true;
    minimized = false;
}

void FakeWindowManager::setMinimumSize(const QSize &size)
{
    calls << QStringLiteral("setMinimumSize");
    minimumSize = size;
}

void FakeWindowManager::setBounds(const QRect &bounds)
{
    calls << QStringLiteral("setBounds");
    windowBounds = bounds;
}

} // namespace norvane::test
