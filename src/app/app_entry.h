#pragma once

// The one entry point that the `app` library exports and the host calls.

class QMainWindow;

#define NORVANE_APP_ENTRY_SYMBOL "norvane_app_main"

extern "C" {
// Builds the application inside window. argv holds the program's arguments after its own
// name, each as UTF-8, unchanged. Returns 0 when the application started; the host shows the
// window afterwards. Any other value means the application could not be created.
typedef int (*NorvaneAppEntry)(QMainWindow *window, int argc, const char *const *argv);
}
