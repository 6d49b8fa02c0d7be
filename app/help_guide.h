#pragma once
// Where the user guide is: one HTML page per interface language in the
// program folder's help/ (built from docs/guide/ at build time).

#include <filesystem>
#include <string>

namespace kelvaro::help_guide {

inline constexpr const char* FOLDER = "help";

// The guide of `language` ("en", "zh_TW"; any other code as the window
// reads it) below `program_folder`; the English guide when that language
// has none there.
std::filesystem::path guide_path(const std::filesystem::path& program_folder, const std::string& language);

}  // namespace kelvaro::help_guide
