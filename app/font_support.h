#pragma once
// The braille view font "SimBraille", registered for this process only.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace kelvaro::font_support {

inline constexpr const char* SIMBRAILLE_FACE_NAME = "SimBraille";
inline constexpr unsigned FR_PRIVATE = 16;  // AddFontResourceExW: private to the process

// Signature of AddFontResourceExW: path, flags, reserved -> fonts added.
using AddFontResourceEx = std::function<int(const std::wstring& path, unsigned flags, void* reserved)>;

std::filesystem::path get_simbraille_font_path(const std::filesystem::path& base_dir);

// "win32", "linux", "darwin" or "other".
std::string running_platform();

// Windows: AddFontResourceExW(path, FR_PRIVATE, nullptr). False on any other
// platform, for a missing file, or when the call adds nothing or fails.
bool register_private_font_for_windows(const std::filesystem::path& font_path,
                                       const std::optional<std::string>& platform = std::nullopt,
                                       const AddFontResourceEx& add_font_resource_ex = {});

// The font registered for this process on the running platform: the call
// above on Windows, the toolkit's private font loading elsewhere.
bool register_private_font(const std::filesystem::path& font_path);

}  // namespace kelvaro::font_support
