#include "platform/user_data_folder.h"

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <random>
#include <string>

#include "platform/executable_folder.h"

namespace fs = std::filesystem;

namespace kelvaro::platform {

namespace {

// Tried, not guessed from permission bits: ACLs, read-only mounts and
// Windows' Program Files all say no only when a file is really made.
bool can_create_file_in(const fs::path& folder) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return false;
    const fs::path probe = folder / (".kelvaro-write-test-" + std::to_string(std::random_device{}()));
    bool made = false;
    {
        std::ofstream out(probe);
        made = static_cast<bool>(out);
    }
    fs::remove(probe, ec);
    return made;
}

fs::path own_data_folder() {
#ifdef _WIN32
    if (const wchar_t* local = _wgetenv(L"LOCALAPPDATA"); local && *local) return fs::path(local) / L"Kelvaro";
    if (const wchar_t* profile = _wgetenv(L"USERPROFILE"); profile && *profile)
        return fs::path(profile) / L"AppData" / L"Local" / L"Kelvaro";
#else
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return fs::path(xdg) / "Kelvaro";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local" / "share" / "Kelvaro";
#endif
    return fs::temp_directory_path() / "Kelvaro";
}

}  // namespace

fs::path user_data_folder(const fs::path& program_folder, const fs::path& fallback) {
    std::error_code ec;
    if (fs::exists(program_folder / INSTALLED_MARKER, ec)) return fallback;
    return can_create_file_in(program_folder) ? program_folder : fallback;
}

fs::path user_data_folder() {
    // Decided once: the folder must not change while the program runs.
    static std::once_flag once;
    static fs::path folder;
    std::call_once(once, [] { folder = user_data_folder(executable_folder(), own_data_folder()); });
    return folder;
}

}  // namespace kelvaro::platform
