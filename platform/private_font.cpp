/*
 * Registers a font file with the system and reports success as a bool. register_private_font()
 * picks the route: on Windows it hands over to register_private_font_for_windows(), elsewhere it
 * uses wx and then looks the face up. A missing file, or one whose existence cannot be checked,
 * gives false.
 */
#include "platform/private_font.h"

#include "base/file_io.h"

#include <wx/font.h>
#include <wx/fontenum.h>

#ifdef _WIN32
#include <windows.h>
#endif

namespace kelvaro::platform {

std::string running_platform() {
#if defined(_WIN32)
    return "win32";
#elif defined(__APPLE__)
    return "darwin";
#elif defined(__linux__)
    return "linux";
#else
    return "other";
#endif
}

bool register_private_font_for_windows(const std::filesystem::path& font_path,
                                       const std::optional<std::string>& platform,
                                       const AddFontResourceFunction& add_font_resource) {
    if (platform.value_or(running_platform()) != "win32") return false;
    std::error_code ec;
    if (!std::filesystem::exists(font_path, ec)) return false;
    AddFontResourceFunction add = add_font_resource;
#ifdef _WIN32
    // An empty function is filled in only on Windows; elsewhere it stays empty and the next test
    // returns false.
    if (!add)
        add = [](const std::wstring& path, unsigned flags, void* reserved) {
            return AddFontResourceExW(path.c_str(), flags, reserved);
        };
#endif
    if (!add) return false;
    try {
        return add(font_path.wstring(), PRIVATE_FONT_FLAG, nullptr) != 0;
    } catch (...) {
        return false;
    }
}

bool register_private_font(const std::filesystem::path& font_path, const std::string& face_name) {
    if (running_platform() == "win32") return register_private_font_for_windows(font_path);
    std::error_code ec;
    if (!std::filesystem::exists(font_path, ec)) return false;
#if wxUSE_PRIVATE_FONTS
    if (!wxFont::AddPrivateFont(wxString::FromUTF8(file_io::path_to_utf8(font_path)))) return false;
    // A file can load and still hold another face, so false here does not mean that nothing was
    // added.
    return wxFontEnumerator::IsValidFacename(wxString::FromUTF8(face_name));
#else
    (void)face_name;
    return false;
#endif
}

}  // namespace kelvaro::platform
