#pragma once
// The braille view font "SimBraille", shipped in data/ and registered for
// this process only (platform/private_font).

#include <filesystem>

namespace kelvaro::font_support {

inline constexpr const char* SIMBRAILLE_FACE_NAME = "SimBraille";

std::filesystem::path get_simbraille_font_path(const std::filesystem::path& base_dir);

// Registers the font at `font_path` for this process; true when its face can
// then be used.
bool register_private_font(const std::filesystem::path& font_path);

}  // namespace kelvaro::font_support
