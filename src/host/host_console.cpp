#include "host_console.h"

#ifdef Q_OS_WIN
#include <cstdio>
#include <io.h>
#include <iostream>
#include <shellapi.h>
#include <windows.h>
#endif

namespace host {

#ifdef Q_OS_WIN
namespace {

void attachDebugConsole()
{
    if (!::AllocConsole())
        return;
    FILE *unused = nullptr;
    if (freopen_s(&unused, "CONOUT$", "w", stdout))
        _dup2(_fileno(stdout), 1);
    if (freopen_s(&unused, "CONOUT$", "w", stderr))
        _dup2(_fileno(stdout), 2);
    std::ios::sync_with_stdio();
}

QByteArray utf8FromUtf16(const wchar_t *text)
{
    if (!text)
        return {};
    const int length = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0,
                                             nullptr, nullptr) -
                       1; // without the terminating zero
    if (length <= 0)
        return {};
    QByteArray out(length, Qt::Uninitialized);
    ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, out.data(), length, nullptr,
                          nullptr);
    return out;
}

} // namespace

void prepareConsole()
{
    if (!::AttachConsole(ATTACH_PARENT_PROCESS) && ::IsDebuggerPresent())
        attachDebugConsole();
}

QByteArrayList commandLineArguments(int, char **)
{
    QByteArrayList out;
    int count = 0;
    wchar_t **args = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!args)
        return out;
    for (int i = 1; i < count; ++i)
        out << utf8FromUtf16(args[i]);
    ::LocalFree(args);
    return out;
}

#else

void prepareConsole() {}

QByteArrayList commandLineArguments(int argc, char **argv)
{
    QByteArrayList out;
    for (int i = 1; i < argc; ++i)
        out << QByteArray(argv[i]);
    return out;
}

#endif

} // namespace host
