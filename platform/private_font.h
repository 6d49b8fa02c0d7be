#pragma once
// A font file registered for this process only: AddFontResourceExW with
// FR_PRIVATE on Windows, the toolkit's private font loading elsewhere.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace kelvaro::platform {

// AddFontResourceExW's FR_PRIVATE (a macro of windows.h, hence another name).
inline constexpr unsigned PRIVATE_FONT_FLAG = 16;

// Signature of AddFontResourceExW: path, flags, reserved -> fonts added.
using AddFontResourceFunction = std::function<int(const std::wstring& path, unsigned flags, void* reserved)>;

// "win32", "linux", "darwin" or "other".
std::string running_platform();

// Windows: AddFontResourceExW(path, FR_PRIVATE, nullptr), or `add_font_resource`
// in its place. False on any other platform, for a missing file, or when the
// call adds nothing or fails.
bool register_private_font_for_windows(const std::filesystem::path& font_path,
                                       const std::optional<std::string>& platform = std::nullopt,
                                       const AddFontResourceFunction& add_font_resource = {});

// The call above on Windows; elsewhere wxFont::AddPrivateFont, true when
// `face_name` is then known.
bool register_private_font(const std::filesystem::path& font_path, const std::string& face_name);

}  // namespace kelvaro::platform
