/*
 * Rebuilds the arguments from the wide command line on Windows and copies argv elsewhere; the
 * program's own name is dropped either way.
 */
#include "platform/command_line.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <filesystem>
#endif

namespace kelvaro::platform {

std::vector<std::string> utf8_arguments(int argc, char** argv) {
#ifdef _WIN32
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide) {
        std::vector<std::string> args;
        for (int i = 1; i < count; ++i) {
            // The path does the UTF-16 to UTF-8 conversion; its char8_t text is then copied into a
            // plain string.
            const std::u8string u8 = std::filesystem::path(wide[i]).u8string();
            args.emplace_back(u8.begin(), u8.end());
        }
        LocalFree(wide);
        return args;
    }
#endif
    // Windows also ends up here when the command line could not be split.
    return std::vector<std::string>(argv + 1, argv + argc);
}

void use_binary_standard_streams() {
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    SetConsoleOutputCP(CP_UTF8);
#endif
}

}  // namespace kelvaro::platform
