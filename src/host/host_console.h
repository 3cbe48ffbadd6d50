#pragma once

#include <QByteArrayList>

namespace host {

// Takes the console of the parent process, or under a debugger a console of its own
// (Windows); elsewhere the process keeps the standard streams it was started with.
void prepareConsole();

// The program's arguments after its own name, each as UTF-8 bytes, in order. On Windows
// they are split from the process command line by the Windows rules; an argument that is
// not valid UTF-16 becomes an empty text. Elsewhere argv is taken as it is.
QByteArrayList commandLineArguments(int argc, char **argv);

} // namespace host
