/*
 * Chooses the guide page for a language, falling back to English when that page is not found.
 */
#include "app/help_guide.h"

#include "app/interface_language.h"

namespace kelvaro::help_guide {

std::filesystem::path guide_path(const std::filesystem::path& program_folder, const std::string& language) {
    const std::filesystem::path folder = program_folder / FOLDER;
    std::filesystem::path own = folder / (interface_language::from_setting(language) + ".html");
    std::error_code ec;
    if (std::filesystem::exists(own, ec)) return own;
    // Returned without a check, so the caller must test that it exists.
    return folder / (std::string(interface_language::ENGLISH) + ".html");
}

}  // namespace kelvaro::help_guide
