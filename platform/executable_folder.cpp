/*
 * Asks the operating system for the running program's path and drops the file name.
 */
#include "platform/executable_folder.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace kelvaro::platform {

std::filesystem::path executable_folder() {
#ifdef _WIN32
    wchar_t buf[32768];
    const DWORD n = GetModuleFileNameW(nullptr, buf, static_cast<DWORD>(std::size(buf)));
    return std::filesystem::path(std::wstring(buf, n)).parent_path();
#else
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Where the link in /proc cannot be read, the working directory stands in.
    if (ec) return std::filesystem::current_path();
    return exe.parent_path();
#endif
}

}  // namespace kelvaro::platform
