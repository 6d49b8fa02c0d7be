/*
 * Tests whether a path survives conversion to the ANSI code page and otherwise tries its short
 * form; if that fails too, the path comes back unchanged, with no sign to the caller.
 */
#include "platform/narrow_path.h"

#ifdef _WIN32
#include <windows.h>

#include <string>
#endif

namespace kelvaro::platform {

#ifdef _WIN32
namespace {

bool fits_code_page(const std::wstring& text) {
    BOOL lossy = FALSE;
    // Without best-fit mapping, a character that would turn into a mere lookalike counts as lossy.
    const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.c_str(), static_cast<int>(text.size()),
                                      nullptr, 0, nullptr, &lossy);
    return n > 0 && !lossy;
}

}  // namespace

std::filesystem::path narrow_path(const std::filesystem::path& path) {
    const std::wstring wide = path.wstring();
    if (fits_code_page(wide)) return path;
    const DWORD size = GetShortPathNameW(wide.c_str(), nullptr, 0);
    if (size == 0) return path;
    std::wstring short_path(size, L'\0');
    const DWORD written = GetShortPathNameW(wide.c_str(), short_path.data(), size);
    // On success the length excludes the terminating null, so it is below size.
    if (written == 0 || written >= size) return path;
    short_path.resize(written);
    return fits_code_page(short_path) ? std::filesystem::path(short_path) : path;
}
#else
std::filesystem::path narrow_path(const std::filesystem::path& path) { return path; }
#endif

}  // namespace kelvaro::platform
