#pragma once
// Where the workspace and the dictionaries live: beside the program when
// its folder is writable (the program folder as it is built, or a copy the
// user keeps anywhere); in the user's own data folder when it is not, or
// when the folder was installed (the installers put INSTALLED_MARKER there,
// so that an update or an uninstall never touches the user's documents).

#include <filesystem>

namespace kelvaro::platform {

inline constexpr const char* INSTALLED_MARKER = "kelvaro-installed";

// The program folder when a file can be created in it and it holds no
// INSTALLED_MARKER, else `fallback`.
std::filesystem::path user_data_folder(const std::filesystem::path& program_folder,
                                       const std::filesystem::path& fallback);

// For the running program: its folder, or %LOCALAPPDATA%\Kelvaro on
// Windows and $XDG_DATA_HOME/Kelvaro (~/.local/share/Kelvaro) elsewhere.
std::filesystem::path user_data_folder();

}  // namespace kelvaro::platform
